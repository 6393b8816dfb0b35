// The menu topics as written down in tests/data/i18n/menu_texts.txt: which ids each
// language covers with a text of its own, and the texts themselves, so that tests compare
// the catalogue with an independent transcription.
#pragma once

#include "app/i18n/trans_menus.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

// The language number of a fixture code ("en", "ja", ..., "hira"), -1 for none.
inline int FixtureLanguage(const QString& code)
{
    // The position is the language number, so the order is fixed: "ko" gives 4, the number the
    // tests hand to NTransStateGuard. A new code goes at the end, with the loop bound below raised
    // to match.
    static const char* const codes[] = {"en", "ja", "zh_Hans", "zh_Hant", "ko", "pt", "es",
                                        "de", "fr", "ru",      "hi",      "bn", "pl", "hira"};
    for (int i = 0; i < 14; ++i)
        if (code == QLatin1String(codes[i])) return i;
    return -1;
}

// "U+0046 U+0069 ...": how a failing text is named, so that blanks and look-alike
// characters show.
inline std::string CodePoints(const QString& text)
{
    std::string out;
    // Going through UCS-4 names a character outside the basic plane once, not as two surrogates.
    // Short values are padded to four digits, so a blank reads U+0020.
    for (uint c : text.toUcs4()) {
        if (!out.empty()) out += ' ';
        out += "U+" + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')).toStdString();
    }
    return out;
}

using TTopicLookup = QString (*)(int);

inline TTopicLookup MenuTopicLookup(const std::string& name)
{
    static const std::map<std::string, TTopicLookup> lookups = {
        {"Trans_StrMenuFile", &Trans_StrMenuFile},   {"Trans_StrMenuEdit", &Trans_StrMenuEdit},
        {"Trans_StrMenuLayer", &Trans_StrMenuLayer}, {"Trans_StrMenuSelect", &Trans_StrMenuSelect},
        {"Trans_StrMenuSnap", &Trans_StrMenuSnap},   {"Trans_StrMenuColor", &Trans_StrMenuColor},
        {"Trans_StrMenuView", &Trans_StrMenuView},   {"Trans_StrMenuAnime", &Trans_StrMenuAnime},
        {"Trans_StrMenuTool", &Trans_StrMenuTool},   {"Trans_StrMenuWindow", &Trans_StrMenuWindow},
        {"Trans_StrMenuHelp", &Trans_StrMenuHelp}};
    // An unknown name gives null instead of throwing, so callers check the pointer before calling
    // through it.
    const auto at = lookups.find(name);
    return at == lookups.end() ? nullptr : at->second;
}

// Load fills both tables, and the const queries read them. They are separate because an id may be
// covered without a written text: Covers is then true while Text is null, and a test can only ask
// that the wording differs from English.
struct NMenuTexts {
    // topic -> language -> id -> text
    std::map<std::string, std::map<int, std::map<int, QString>>> texts;
    // topic -> language -> the ids it covers with its own texts
    std::map<std::string, std::map<int, std::set<int>>> cover;

    // Stops at the first bad line with error set, keeping what was read before it. It expects
    // empty tables, since entries already present count as duplicates.
    bool Load(QString* error)
    {
        QFile file(QStringLiteral(MH_SOURCE_DIR "/tests/data/i18n/menu_texts.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return false;
        }
        // The file is split at line feeds only, so a carriage return stays in the last cell and a
        // text line ending in one is rejected for lacking its closing quote.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QStringList cells = line.split(QLatin1Char('\t'));
            const bool isCover = cells.size() == 4 && cells[0] == QLatin1String("cover");
            // The quotes make leading and trailing blanks of a text visible. The size check keeps
            // a lone quote from passing as both the opening and the closing one.
            const bool isText = cells.size() == 5 && cells[0] == QLatin1String("text") &&
                                cells[4].size() >= 2 && cells[4].startsWith('"') && cells[4].endsWith('"');
            if (!isCover && !isText) {
                *error = QStringLiteral("bad fixture line: ") + line;
                return false;
            }
            const std::string topic = cells[1].toStdString();
            if (isText) {
                // toInt gives 0 on failure, and 0 is a real id, so only the flag tells the two
                // apart.
                bool number = false;
                const int id = cells[3].toInt(&number);
                const int language = FixtureLanguage(cells[2]);
                if (!number || language < 0 || texts[topic][language].count(id)) {
                    *error = QStringLiteral("bad text line: ") + line;
                    return false;
                }
                // Strips just the outer quotes: a cell of 4 characters keeps the 2 from index 1.
                // Quotes inside the text stay as they are.
                texts[topic][language][id] = cells[4].mid(1, cells[4].size() - 2);
                continue;
            }
            std::set<int> ids;
            for (const QString& range : cells[3].split(QLatin1Char(','))) {
                const QStringList ends = range.split(QLatin1Char('-'));
                // A single id is a range of one: "2100-2102" gives three ids, while "19" has no
                // second part and falls back to its first, giving 19 to 19.
                const int first = ends[0].toInt(), last = ends.value(1, ends[0]).toInt();
                for (int id = first; id <= last; ++id) ids.insert(id);
            }
            for (const QString& code : cells[2].split(QLatin1Char(','))) {
                const int language = FixtureLanguage(code);
                // A language gets one cover line per topic. A second is an error and isn't merged,
                // so all its ranges belong in the same cell.
                if (language < 0 || cover[topic].count(language)) {
                    *error = QStringLiteral("bad cover line: ") + line;
                    return false;
                }
                cover[topic][language] = ids;
            }
        }
        return true;
    }

    bool Covers(const std::string& topic, int language, int id) const
    {
        const auto t = cover.find(topic);
        if (t == cover.end()) return false;
        const auto l = t->second.find(language);
        return l != t->second.end() && l->second.count(id);
    }

    // The text written down for the language, or null.
    const QString* Text(const std::string& topic, int language, int id) const
    {
        const auto t = texts.find(topic);
        if (t == texts.end()) return nullptr;
        const auto l = t->second.find(language);
        if (l == t->second.end()) return nullptr;
        const auto i = l->second.find(id);
        // Points into the map, so it is valid only as long as this object and the entry exist.
        return i == l->second.end() ? nullptr : &i->second;
    }

    // Empty for an id without an English text, which is also the answer the tests expect from the
    // catalogue there.
    QString English(const std::string& topic, int id) const
    {
        const QString* text = Text(topic, 0, id);
        return text ? *text : QString();
    }
};

// The transcription, read once for the whole run; a failed read fails the test that asked.
inline const NMenuTexts& LoadedMenuTexts()
{
    static NMenuTexts texts;
    static bool loaded = false;
    // A failed Load leaves the flag false, so the next test that asks runs it again and doesn't
    // silently take incomplete tables.
    if (!loaded) {
        QString error;
        loaded = texts.Load(&error);
        EXPECT_TRUE(loaded) << error.toStdString();
    }
    return texts;
}
