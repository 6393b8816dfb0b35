// The lookup rule on a small topic with gaps: the active language's text, else English,
// else nothing; hiragana without Japanese fallback; the found text through QObject's tr.
#include "app/i18n/topic_lookup.h"
#include "tests/app/i18n/translation_test_util.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace topic_lookup_test {

namespace {

// Builds a tiny topic at compile time and tests the lookup rule on it, without depending on the
// wording of real texts. Static assertions first accept this topic and refuse five malformed ones,
// so a broken rule there stops the build. The parameterized test then sets language and switch
// through the guard and compares both lookup functions, one giving the raw hit and one the
// finished QString. The last test installs a translator to see which found texts pass through Qt's
// translation. The ids leave a gap at 3 and 4, so a miss can also fall inside the range.
constexpr NTopicText kEnglish[] = {{1, "One"}, {2, "Two"}, {5, "Five"}, {9, "Nine"}};
// Lacks 2 and 9, which English has, so those two ids show the fallback.
constexpr NTopicText kJapanese[] = {{1, "\xE4\xB8\x80"}, {5, "\xE4\xBA\x94"}};
// Its single id is one that Japanese lacks, so a fallback between the two tables in either
// direction would be noticed.
constexpr NTopicText kHiragana[] = {{2, "\xE3\x81\xAB"}};
constexpr NTopicText kGerman[] = {{9, "Neun"}};
// The language numbers 1, 13, 7 do not ascend, and the topic is still well formed: ids must be
// sorted, languages need not be.
constexpr NTopicLanguage kLanguages[] = {{zelk::NLanguage(1), MakeTopicTable(kJapanese)},
                                         {zelk::NLanguage(13), MakeTopicTable(kHiragana)},
                                         {zelk::NLanguage(7), MakeTopicTable(kGerman)}};
constexpr NTopic kFixture = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kFixture));

// Tables a topic must not be built from.
constexpr NTopicText kUnsorted[] = {{2, "b"}, {1, "a"}};
// In ascending order but with an equal pair: ids have to rise strictly.
constexpr NTopicText kTwice[] = {{1, "a"}, {1, "b"}};
// Sorted and without duplicates, so the negative id is the one thing wrong here.
constexpr NTopicText kNegative[] = {{-1, "a"}, {1, "b"}};
// The table itself is the sound German one; what gets refused is language 10 having a table.
constexpr NTopicLanguage kHindi[] = {{zelk::NLanguage(10), MakeTopicTable(kGerman)}};
// Two different tables for one language would leave it open which one answers.
constexpr NTopicLanguage kJapaneseTwice[] = {{zelk::NLanguage(1), MakeTopicTable(kJapanese)},
                                             {zelk::NLanguage(1), MakeTopicTable(kGerman)}};
static_assert(!TopicIsWellFormed(MakeTopic(MakeTopicTable(kUnsorted))));
static_assert(!TopicIsWellFormed(MakeTopic(MakeTopicTable(kTwice))));
static_assert(!TopicIsWellFormed(MakeTopic(MakeTopicTable(kNegative))));
// The English table passes in the fixture above, so the refusal here and in the next line comes
// from the language list.
static_assert(!TopicIsWellFormed(MakeTopic(MakeTopicTable(kEnglish), kHindi)));
static_assert(!TopicIsWellFormed(MakeTopic(MakeTopicTable(kEnglish), kJapaneseTwice)));

struct NLookupCase {
    const char* what;
    // A plain int, so that numbers outside the languages, such as -1 and 14, can be tried too.
    int language;
    bool doTranslate;
    int id;
    const char* text; // UTF-8; empty: nothing found
    // Compared just for cases with a text; in the others the 0 has no meaning.
    int from;         // the language whose table gave it
};

class TopicLookup : public ::testing::TestWithParam<NLookupCase> {};

TEST_P(TopicLookup, GivesTheActiveLanguageElseEnglishElseNothing)
{
    const NLookupCase& c = GetParam();
    NTransStateGuard state(c.language, c.doTranslate);
    // The raw hit tells which table answered, which the QString below cannot.
    const NTopicHit hit = FindTopicText(kFixture, c.id);
    // For a miss this compares with an empty string; QString's == treats null and empty as equal.
    EXPECT_EQ(TopicText(kFixture, c.id), QString::fromUtf8(c.text)) << c.what;
    // An empty expected text starts with its terminating zero, which selects the check for a null
    // pointer.
    if (*c.text)
        EXPECT_EQ(int(hit.language), c.from) << c.what;
    else
        EXPECT_EQ(hit.text, nullptr) << c.what;
}

// For "only in English", language 1 is asked for id 2: the Japanese table has 1 and 5, so English
// answers "Two" and from is 0. The ids 0 and 10 lie just outside 1 to 9, and the two int limits
// would expose arithmetic on ids that overflows.
INSTANTIATE_TEST_SUITE_P(Fixture, TopicLookup,
                         ::testing::Values(NLookupCase{"Japanese", 1, true, 1, "\xE4\xB8\x80", 1},
                                           NLookupCase{"translation off", 1, false, 1, "One", 0},
                                           NLookupCase{"translation off, hiragana", 13, false, 2, "Two", 0},
                                           NLookupCase{"only in English", 1, true, 2, "Two", 0},
                                           NLookupCase{"English", 0, true, 5, "Five", 0},
                                           NLookupCase{"gap", 1, true, 3, "", 0},
                                           NLookupCase{"gap in English", 0, true, 4, "", 0},
                                           NLookupCase{"before the first", 1, true, 0, "", 0},
                                           NLookupCase{"negative", 1, true, -1, "", 0},
                                           NLookupCase{"lowest int", 0, true, INT_MIN, "", 0},
                                           NLookupCase{"beyond the last", 1, true, 10, "", 0},
                                           NLookupCase{"highest int", 7, true, INT_MAX, "", 0},
                                           NLookupCase{"hiragana", 13, true, 2, "\xE3\x81\xAB", 13},
                                           NLookupCase{"hiragana skips Japanese", 13, true, 1, "One", 0},
                                           NLookupCase{"Japanese skips hiragana", 1, true, 2, "Two", 0},
                                           NLookupCase{"German", 7, true, 9, "Neun", 7},
                                           NLookupCase{"French has no table", 8, true, 9, "Nine", 0},
                                           NLookupCase{"Hindi", 10, true, 1, "One", 0},
                                           NLookupCase{"Bengali", 11, true, 5, "Five", 0},
                                           NLookupCase{"Polish", 12, true, 9, "Nine", 0},
                                           NLookupCase{"number beyond the languages", 14, true, 1, "One", 0},
                                           NLookupCase{"negative number", -1, true, 1, "One", 0}));

// Answers every source text of the QObject context with a marked copy and notes each call.
class NRecordingTranslator : public QTranslator {
public:
    // Keeps copies of the strings, so the record does not depend on the caller's pointers staying
    // valid.
    struct NCall {
        std::string context, source;
        // Noted separately, because a null pointer and an empty string should not look alike in
        // the record.
        bool nullDisambiguation;
        int n;
    };
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override
    {
        // Null pointers are replaced by "", since building a std::string from null is undefined.
        calls.push_back({context ? context : "", source ? source : "", disambiguation == nullptr, n});
        if (context && std::string(context) == "QObject")
            return QStringLiteral("[") + QString::fromUtf8(source) + "]";
        // A null result tells Qt that this translator has no answer, so texts of other contexts
        // stay as they are.
        return QString();
    }
    bool isEmpty() const override { return false; } // Qt installs no empty translator
    // Mutable because translate is const in QTranslator and still has to record.
    mutable std::vector<NCall> calls;
};

TEST(TopicLookup, FoundTextsGoThroughTrOfQObjectAndTheEmptyResultDoesNot)
{
    NTransStateGuard state(1, true);
    NRecordingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Installing a translator sends a language change event, whose handlers may translate texts;
    // the count must start after that.
    translator.calls.clear();
    const QString japanese = TopicText(kFixture, 5);
    const QString english = TopicText(kFixture, 9);
    const QString missing = TopicText(kFixture, 3);
    // Removed before the checks, so that text lookups in later tests do not come back in brackets.
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(japanese, QString::fromUtf8("[\xE4\xBA\x94]"));
    EXPECT_EQ(english, QStringLiteral("[Nine]"));
    EXPECT_TRUE(missing.isEmpty());
    // ASSERT, because the lines below index the first two calls.
    ASSERT_EQ(translator.calls.size(), 2u) << "one call per found text, none for the missing id";
    for (const auto& call : translator.calls) {
        EXPECT_EQ(call.context, "QObject");
        EXPECT_TRUE(call.nullDisambiguation);
        // -1 is tr's default for n and means that no plural form is asked for.
        EXPECT_EQ(call.n, -1);
    }
    // The source handed to tr is the text already found for the language, not the English one.
    EXPECT_EQ(translator.calls[0].source, "\xE4\xBA\x94");
    EXPECT_EQ(translator.calls[1].source, "Nine");
}

} // namespace

} // namespace topic_lookup_test
