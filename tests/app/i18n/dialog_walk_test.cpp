// Every dialog, dock panel and bar of tests/data/i18n/dialogs.txt, made offscreen in each
// interface language (Language.ini indexes 1 to 14) over the fixture document and walked:
// no text is empty where English has one, none is left in English where the catalogue
// words that English text in the language, none holds a bare "%1", and every character
// has a glyph.
#include "tests/app/i18n/catalogue_topics.h"
#include "tests/app/i18n/dialog_makers.h"
#include "tests/app/i18n/glyph_check.h"
#include "tests/app/i18n/translation_test_util.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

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

std::unique_ptr<QWidget> MakeIn(int index, const NDialogMaker& maker)
{
    const auto [language, translate] = LanguageOfIndex(index);
    NTransStateGuard state(language, translate);
    return maker.make(DialogFixture());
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
            if (std::unique_ptr<QWidget> w = MakeIn(kFirstIndex, maker)) english[maker.name] = TextsByPath(*w);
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
        for (int id = -1; id <= 3200; ++id) {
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
        const std::unique_ptr<QWidget> w = MakeIn(kFirstIndex, *maker);
        ASSERT_TRUE(w) << name;
        // A widget that shows no text at all was not built as its command builds it.
        bool shows = false;
        for (const NShownWidgetText& t : ShownTexts(*w)) shows = shows || !t.text.trimmed().isEmpty();
        EXPECT_TRUE(shows) << name << " shows no text";
    }
    for (const NDialogMaker& maker : DialogMakers()) EXPECT_TRUE(listed.count(maker.name)) << maker.name << " is not listed";
}

// The walk sees what it looks for: a labelled widget's title, tips, combo items, and
// actions of a menu reached through a button.
TEST_F(DialogWalk, TheWalkReadsEveryKindOfText)
{
    const NDialogMaker* maker = FindDialogMaker("DialogText");
    ASSERT_TRUE(maker);
    const std::unique_ptr<QWidget> w = MakeIn(kFirstIndex, *maker);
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
        const std::unique_ptr<QWidget> w = MakeIn(index, maker);
        ASSERT_TRUE(w) << maker.name;
        const auto found = english.find(maker.name);
        const std::map<std::string, QString> none;
        const std::map<std::string, QString>& base = found == english.end() ? none : found->second;
        for (const NShownWidgetText& t : ShownTexts(*w)) {
            const std::string where = std::string(maker.name) + " " + t.path;
            EXPECT_FALSE(t.text.contains(QLatin1String("%1"))) << where << ": \"" << t.text.toStdString() << "\"";
            CollectUnprintable(t.text, where, &missing);
            const auto e = base.find(t.path);
            if (e == base.end()) continue;
            EXPECT_FALSE(t.text.trimmed().isEmpty() && !e->second.trimmed().isEmpty())
                << where << " is empty; in English \"" << e->second.toStdString() << "\"";
            EXPECT_FALSE(t.text == e->second && worded.count(e->second))
                << where << " shows the English \"" << t.text.toStdString() << "\"";
        }
        // The widget is gone before the next is made, as when its command ends.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(missing.empty()) << "characters without a glyph:" << Describe(missing);
}

INSTANTIATE_TEST_SUITE_P(Indexes, DialogWalkLanguages, ::testing::Range(kFirstIndex, kLastIndex + 1));

} // namespace
