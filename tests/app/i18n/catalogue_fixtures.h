// The catalogue as written down from its description in tests/data/i18n (never from the
// catalogue's sources): which ids each language holds per topic (coverage_<name>.txt) and
// texts quoted exactly (texts_<name>.txt). See tests/data/i18n/README.txt for the formats.
#pragma once

#include "tests/app/i18n/menu_texts_fixture.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <map>
#include <set>
#include <string>

struct NCoverage {
    std::set<int> english;
    std::map<int, std::set<int>> own;  // by language
    std::map<int, std::set<int>> same; // own entries in English wording, by language
    std::map<int, size_t> counts;      // the described number of ids, by language (0: English)

    const std::set<int>& Ids(int language) const
    {
        static const std::set<int> none;
        if (language == 0) return english;
        const auto at = own.find(language);
        return at == own.end() ? none : at->second;
    }
};

inline QString CatalogueFixturePath(const char* kind, const QString& name)
{
    return QStringLiteral(MH_SOURCE_DIR "/tests/data/i18n/%1_%2.txt").arg(QLatin1String(kind), name);
}

// "a-b" and "n" tokens; "english" stands for the English ids, "except" removes what follows.
inline bool ParseCoverageIds(const QStringList& tokens, const std::set<int>& english, std::set<int>* ids)
{
    bool removing = false;
    for (const QString& token : tokens) {
        if (token == "english") {
            ids->insert(english.begin(), english.end());
            continue;
        }
        if (token == "except") {
            removing = true;
            continue;
        }
        const QStringList ends = token.split('-');
        bool ok1 = false, ok2 = ends.size() == 1;
        const int first = ends[0].toInt(&ok1);
        const int last = ends.size() == 2 ? ends[1].toInt(&ok2) : first;
        if (!ok1 || !ok2 || ends.size() > 2 || last < first || last - first > 100000) return false;
        for (int id = first; id <= last; ++id) removing ? void(ids->erase(id)) : void(ids->insert(id));
    }
    return true;
}

// Also checks every "count" line against the ids read, so that a slip in the transcription
// of a block shows as a wrong count.
inline bool LoadCoverage(const QString& name, NCoverage* coverage, QString* error)
{
    QFile file(CatalogueFixturePath("coverage", name));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.fileName() + ": cannot be read";
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        *error = QStringLiteral("%1:%2: bad line").arg(file.fileName()).arg(lineNumber);
        if (words.isEmpty() || words[0].startsWith('#')) continue;
        if (words[0] == "english") {
            if (!ParseCoverageIds(words.mid(1), {}, &coverage->english)) return false;
        } else if (words[0] == "same") {
            if (words.size() < 3 || !ParseCoverageIds(words.mid(2), {}, &coverage->same[words[1].toInt()]))
                return false;
        } else if (words[0] == "count") {
            bool ok1 = false, ok2 = false;
            if (words.size() != 3) return false;
            const int language = words[1].toInt(&ok1);
            const int count = words[2].toInt(&ok2);
            if (!ok1 || !ok2 || language < 0 || count < 0) return false;
            coverage->counts[language] = size_t(count);
        } else {
            const int equals = words.indexOf("=");
            if (equals < 1) return false;
            std::set<int> ids;
            if (!ParseCoverageIds(words.mid(equals + 1), coverage->english, &ids)) return false;
            for (int i = 0; i < equals; ++i) coverage->own[words[i].toInt()] = ids;
        }
    }
    for (const auto& [language, count] : coverage->counts)
        if (coverage->Ids(language).size() != count) {
            *error = QStringLiteral("%1: language %2 holds %3 ids, described %4")
                         .arg(file.fileName())
                         .arg(language)
                         .arg(coverage->Ids(language).size())
                         .arg(count);
            return false;
        }
    error->clear();
    return true;
}

struct NQuotedText {
    int language;
    int id;
    QString text;
    int line;
};

// texts_<name>.txt: "<language code>\t<id>\t\"<text>\"" a line; '#' starts a comment line.
inline bool LoadQuotedTexts(const QString& name, std::vector<NQuotedText>* texts, QString* error)
{
    QFile file(CatalogueFixturePath("texts", name));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.fileName() + ": cannot be read";
        return false;
    }
    int lineNumber = 0;
    std::set<std::pair<int, int>> seen;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        bool number = false;
        const int language = cells.size() == 3 ? FixtureLanguage(cells[0]) : -1;
        const int id = cells.size() == 3 ? cells[1].toInt(&number) : 0;
        if (language < 0 || !number || cells[2].size() < 2 || !cells[2].startsWith('"') ||
            !cells[2].endsWith('"') || !seen.insert({language, id}).second) {
            *error = QStringLiteral("%1:%2: bad line").arg(file.fileName()).arg(lineNumber);
            return false;
        }
        texts->push_back({language, id, cells[2].mid(1, cells[2].size() - 2), lineNumber});
    }
    return true;
}

// Empty when equal; else where the two first differ and both as code points.
inline std::string TextMismatch(const QString& found, const QString& expected)
{
    const QVector<uint> a = found.toUcs4(), b = expected.toUcs4();
    if (a == b) return std::string();
    int at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "first difference at code point " + std::to_string(at) + "\n  found:    " + CodePoints(found) +
           "\n  expected: " + CodePoints(expected);
}
