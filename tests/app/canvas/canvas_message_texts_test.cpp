// Every message id the front end passes to the canvas-window texts, found in its
// sources, has a text in English and therefore in every language: a box the canvas
// window shows is never empty.
#include "app/canvas/canvas_texts.h"
#include "app/i18n/trans_child.h"
#include "tests/app/i18n/translation_test_util.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

// Reads the front end's sources as plain text, collects the numeric ids given to each text
// function and checks that each id has a text in every language. IdsUsedInApp walks the app folder
// and IdsOfCalls picks the ids out of one file's text. The parameterized test runs once per
// NTopicUse, and a further test holds the two functions to the same wording for ids they share.
// Languages are numbered from 0, English, up to kLanguages - 1.
constexpr int kLanguages = 14;

// The whole-number literals inside the parentheses of each call of name in text, with
// where they were found.
void IdsOfCalls(const QString& text, const QString& name, const QString& file, std::map<int, QString>* ids)
{
    // The word boundaries pass over digits inside a name or a hex literal, such as id2 or 0x1F.
    static const QRegularExpression literal(QStringLiteral("\\b[0-9]+\\b"));
    const QString opening = name + QLatin1Char('(');
    for (int at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, at + 1)) {
        // Skips a longer name that merely ends in this one, such as XTrans_StrChild(.
        if (at > 0 && (text[at - 1].isLetterOrNumber() || text[at - 1] == QLatin1Char('_'))) continue;
        // end starts on the opening parenthesis itself, so depth becomes 1 at once and returns to
        // 0 at its partner. Nested calls stay inside: for f(g(1), 2) the arguments are "g(1), 2"
        // and yield 1 and 2. Both branches of a conditional argument are collected too.
        int depth = 0, end = at + opening.size() - 1;
        for (; end < text.size(); ++end) {
            if (text[end] == QLatin1Char('(')) ++depth;
            if (text[end] == QLatin1Char(')') && --depth == 0) break;
        }
        const QString args = text.mid(at + opening.size(), end - at - opening.size());
        const int line = text.left(at).count(QLatin1Char('\n')) + 1;
        // emplace keeps the first place found for an id; later uses do not replace it.
        for (auto m = literal.globalMatch(args); m.hasNext();)
            ids->emplace(m.next().captured().toInt(), file + ":" + QString::number(line));
    }
}

std::map<int, QString> IdsUsedInApp(const QString& name)
{
    std::map<int, QString> ids;
    QDirIterator it(QStringLiteral(MH_SOURCE_DIR "/app"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        IdsOfCalls(QString::fromUtf8(file.readAll()), name, it.filePath(), &ids);
    }
    return ids;
}

// name is searched for in the sources and text is called with the ids found, so both must mean the
// same function.
struct NTopicUse {
    const char* name;
    std::function<QString(int)> text;
};

class CanvasMessageTexts : public ::testing::TestWithParam<NTopicUse> {};

TEST_P(CanvasMessageTexts, EveryIdTheFrontEndShowsHasAText)
{
    const NTopicUse& topic = GetParam();
    const std::map<int, QString> ids = IdsUsedInApp(QString::fromLatin1(topic.name));
    // Without this, a renamed function or a wrong source folder would leave nothing to loop over
    // and the test would pass.
    ASSERT_FALSE(ids.empty()) << "no call of " << topic.name << " found in the sources";
    for (int language = 0; language < kLanguages; ++language) {
        NTransStateGuard state(language, language != 0);
        for (const auto& [id, where] : ids)
            EXPECT_FALSE(topic.text(id).trimmed().isEmpty())
                << topic.name << "(" << id << ") at " << where.toStdString() << " is empty in language "
                << language;
    }
}

INSTANTIATE_TEST_SUITE_P(Topics, CanvasMessageTexts,
                         ::testing::Values(NTopicUse{"Trans_StrChild", Trans_StrChild},
                                           NTopicUse{"CanvasRefusalText", CanvasRefusalText}),
                         [](const ::testing::TestParamInfo<NTopicUse>& info) {
                             // The function name becomes part of the test's name, so it must be
                             // unique and hold only characters GoogleTest accepts.
                             return std::string(info.param.name);
                         });

// An opened picture's two refusals say the same in both roads that show them.
TEST(CanvasMessageTexts, APictureRefusalReadsTheSameOnEveryRoad)
{
    for (int language = 0; language < kLanguages; ++language) {
        NTransStateGuard state(language, language != 0);
        for (int id : {102, 103})
            EXPECT_EQ(CanvasRefusalText(id), Trans_StrChild(id)) << id << " " << language;
    }
    // The comparison above would also hold if both functions were wrong alike, so the English
    // wording is pinned as well.
    NTransStateGuard english(0, false);
    EXPECT_EQ(Trans_StrChild(102), "The image is too large to open.");
    EXPECT_EQ(Trans_StrChild(103), "Failed to open the file.");
}

} // namespace
