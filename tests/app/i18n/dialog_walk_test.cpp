// Every dialog, dock panel and bar of tests/data/i18n/dialogs.txt, made offscreen in each
// interface language (Language.ini indexes 1 to 14) over the fixture document and walked:
// no text is empty where English has one, none is left in English where the catalogue
// words that English text in the language, none holds a bare "%1", and every character
// has a glyph.
#include "app/i18n/trans_child.h"
#include "tests/app/i18n/catalogue_topics.h"
#include "tests/app/i18n/dialog_makers.h"
#include "tests/app/i18n/glyph_check.h"
#include "tests/app/i18n/translation_test_util.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphcheck::CollectUnprintable;
using glyphcheck::Describe;

constexpr int kFirstIndex = 1; // English without translation
constexpr int kLastIndex = 14; // hiragana

// Language.ini's index as the main window reads it: 1 is English with translation off,
// 2 to 14 are the languages 1 to 13.
std::pair<int, bool> LanguageOfIndex(int index) { return {index - 1, index != 1}; }

// The class names of the list, in its order; '#' begins a comment.
std::vector<std::string> ListedNames()
{
    QFile file(QStringLiteral(MH_SOURCE_DIR "/tests/data/i18n/dialogs.txt"));
    std::vector<std::string> names;
    if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20)) {
        ADD_FAILURE() << "tests/data/i18n/dialogs.txt cannot be read";
        return names;
    }
    for (const QByteArray& raw : file.readAll().split('\n')) {
        QByteArray line = raw;
        if (const int hash = line.indexOf('#'); hash >= 0) line.truncate(hash);
        line = line.trimmed();
        if (!line.isEmpty()) names.push_back(line.toStdString());
    }
    return names;
}

// A widget made in a language, and the language kept until the widget has gone.
struct NMade {
    std::unique_ptr<NLanguageScope> language;
    std::unique_ptr<QWidget> widget;
};

NMade MakeIn(int index, const NDialogMaker& maker)
{
    NMade made;
    made.language = std::make_unique<NLanguageScope>(index);
    made.widget = maker.make(DialogFixture());
    return made;
}

std::map<std::string, QString> TextsByPath(const QWidget& w)
{
    std::map<std::string, QString> texts;
    for (const NShownWidgetText& t : ShownTexts(w)) texts[t.path] = t.text;
    return texts;
}

// What every listed widget shows in English without translation, made once.
const std::map<std::string, std::map<std::string, QString>>& EnglishTexts()
{
    static std::map<std::string, std::map<std::string, QString>> english;
    if (english.empty())
        for (const NDialogMaker& maker : DialogMakers())
            if (const NMade made = MakeIn(kFirstIndex, maker); made.widget)
                english[maker.name] = TextsByPath(*made.widget);
    return english;
}

// The English texts that language words otherwise under every id of every topic that
// holds them: a widget that shows such a text unchanged in language did not take it from
// the catalogue in that language. A text that some id keeps in English (a word the
// language shares, an id its table lacks) may stay.
std::set<QString> WordedOtherwise(int language)
{
    std::map<QString, bool> allOwn;
    for (const NCatalogueTopic& topic : kCatalogueTopics)
        for (int id = -1; id <= glyphcheck::kLastTopicId; ++id) {
            QString english, own;
            {
                NTransStateGuard state(0, false);
                english = topic.text(id);
            }
            if (english.trimmed().isEmpty()) continue;
            {
                NTransStateGuard state(language, true);
                own = topic.text(id);
            }
            auto [it, fresh] = allOwn.emplace(english, own != english);
            if (!fresh) it->second = it->second && own != english;
        }
    std::set<QString> worded;
    for (const auto& [english, own] : allOwn)
        if (own) worded.insert(english);
    return worded;
}

// Texts a screen shows the same in every language by its own design, not from the
// catalogue: the 3D object panel's confirm button reads "Ok" everywhere, although the
// transform panels word their "Ok" in Chinese. Matched by the end of the widget's path.
bool SameInEveryLanguage(const std::string& path, const QString& text)
{
    static const char* const kOkButton = "Widget3DPanel[0]/QPushButton[0]:text";
    return text == QLatin1String("Ok") && path.size() >= std::strlen(kOkButton) &&
           path.compare(path.size() - std::strlen(kOkButton), std::string::npos, kOkButton) == 0;
}

// What is wrong with the texts a widget shows in a language, given what the same widget
// shows in English by path and the English texts the language words otherwise: one line
// per fault, naming the widget and the path. Characters without a glyph go to missing.
std::vector<std::string> Findings(const std::string& name, const std::map<std::string, QString>& english,
                                  const std::vector<NShownWidgetText>& shown, const std::set<QString>& worded,
                                  std::map<uint, std::string>* missing)
{
    std::vector<std::string> findings;
    for (const NShownWidgetText& t : shown) {
        const std::string where = name + " " + t.path;
        if (t.text.contains(QLatin1String("%1")))
            findings.push_back(where + " holds a bare %1: \"" + t.text.toStdString() + "\"");
        CollectUnprintable(t.text, where, missing);
        const auto e = english.find(t.path);
        if (e == english.end()) continue;
        if (t.text.trimmed().isEmpty() && !e->second.trimmed().isEmpty())
            findings.push_back(where + " is empty; in English \"" + e->second.toStdString() + "\"");
        if (t.text == e->second && worded.count(e->second) && !SameInEveryLanguage(t.path, t.text))
            findings.push_back(where + " shows the English \"" + t.text.toStdString() + "\"");
    }
    return findings;
}

// The fixture's main window goes with the suite, so that later tests make their own alone.
class DialogWalk : public ::testing::Test {
protected:
    static void TearDownTestSuite() { ReleaseDialogFixture(); }
};

TEST_F(DialogWalk, EveryListedNameIsMadeAndEveryMakerIsListed)
{
    const std::vector<std::string> names = ListedNames();
    EXPECT_GT(names.size(), 90u);
    std::set<std::string> listed;
    for (const std::string& name : names) {
        EXPECT_TRUE(listed.insert(name).second) << name << " is listed twice";
        const NDialogMaker* maker = FindDialogMaker(name);
        if (!maker) {
            ADD_FAILURE() << name << " cannot be made";
            continue;
        }
        const NMade made = MakeIn(kFirstIndex, *maker);
        const std::unique_ptr<QWidget>& w = made.widget;
        ASSERT_TRUE(w) << name;
        // A widget that shows no text at all was not built as its command builds it.
        bool shows = false;
        for (const NShownWidgetText& t : ShownTexts(*w)) shows = shows || !t.text.trimmed().isEmpty();
        EXPECT_TRUE(shows) << name << " shows no text";
    }
    for (const NDialogMaker& maker : DialogMakers())
        EXPECT_TRUE(listed.count(maker.name)) << maker.name << " is not listed";
}

// The walk sees what it looks for: a labelled widget's title, tips, combo items, and
// actions of a menu reached through a button.
TEST_F(DialogWalk, TheWalkReadsEveryKindOfText)
{
    const NDialogMaker* maker = FindDialogMaker("DialogText");
    ASSERT_TRUE(maker);
    const NMade made = MakeIn(kFirstIndex, *maker);
    const std::unique_ptr<QWidget>& w = made.widget;
    ASSERT_TRUE(w);
    std::set<std::string> kinds;
    for (const NShownWidgetText& t : ShownTexts(*w)) {
        if (t.text.isEmpty()) continue;
        const size_t colon = t.path.rfind(':');
        std::string kind = t.path.substr(colon + 1);
        kind = kind.substr(0, kind.find('['));
        kinds.insert(kind);
    }
    for (const char* kind : {"title", "text", "item"}) EXPECT_TRUE(kinds.count(kind)) << kind;
}

// The checks see each fault: a title left in English where the language words it, a label
// emptied, a bare placeholder and a character without a glyph; an English text that the
// language keeps (no own wording) passes.
TEST_F(DialogWalk, TheChecksSeeEachFault)
{
    QString stale;
    {
        NTransStateGuard english(0, false);
        stale = Trans_StrChild(0);
    }
    QDialog english;
    english.setWindowTitle(stale);
    (new QLabel(QStringLiteral("Name"), &english))->setObjectName(QStringLiteral("name"));
    (new QLabel(QStringLiteral("px"), &english))->setObjectName(QStringLiteral("unit"));
    const std::map<std::string, QString> base = TextsByPath(english);

    QDialog japanese;
    japanese.setWindowTitle(stale);
    (new QLabel(QString(), &japanese))->setObjectName(QStringLiteral("name"));
    (new QLabel(QStringLiteral("px"), &japanese))->setObjectName(QStringLiteral("unit"));
    (new QLabel(QStringLiteral("%1 \u0378"), &japanese))->setObjectName(QStringLiteral("count"));
    const std::set<QString> worded = WordedOtherwise(1);
    ASSERT_TRUE(worded.count(stale)) << "Japanese words \"" << stale.toStdString() << "\"";
    std::map<uint, std::string> missing;
    const std::vector<std::string> findings = Findings("probe", base, ShownTexts(japanese), worded, &missing);
    std::string all;
    for (const std::string& f : findings) all += "\n  " + f;
    ASSERT_EQ(findings.size(), 3u) << all;
    EXPECT_NE(findings[0].find(":title shows the English"), std::string::npos) << all;
    EXPECT_NE(findings[1].find("/name:text is empty"), std::string::npos) << all;
    EXPECT_NE(findings[2].find("/count:text holds a bare %1"), std::string::npos) << all;
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing.begin()->first, 0x378u);
}

class DialogWalkLanguages : public ::testing::TestWithParam<int> {
protected:
    static void TearDownTestSuite() { ReleaseDialogFixture(); }
};

TEST_P(DialogWalkLanguages, NoEmptyNoLeftOverEnglishNoPlaceholderNoMissingGlyph)
{
    const int index = GetParam();
    const auto [language, translate] = LanguageOfIndex(index);
    const std::set<QString> worded = translate ? WordedOtherwise(language) : std::set<QString>();
    const auto& english = EnglishTexts();
    std::map<uint, std::string> missing;
    for (const NDialogMaker& maker : DialogMakers()) {
        const NMade made = MakeIn(index, maker);
        const std::unique_ptr<QWidget>& w = made.widget;
        ASSERT_TRUE(w) << maker.name;
        const auto found = english.find(maker.name);
        const std::map<std::string, QString> none;
        for (const std::string& finding : Findings(maker.name, found == english.end() ? none : found->second,
                                                   ShownTexts(*w), worded, &missing))
            ADD_FAILURE() << finding;
    }
    EXPECT_TRUE(missing.empty()) << "characters without a glyph:" << Describe(missing);
}

INSTANTIATE_TEST_SUITE_P(DialogWalk, DialogWalkLanguages, ::testing::Range(kFirstIndex, kLastIndex + 1));

} // namespace
