// Texts that a widget composes from a catalogue text and something of its own, read on
// the made widgets in the language that shows them: the text dialog's alignment items and
// the canvas-size dialog's check box in Japanese, the second edge pen, its edge-width
// caption and the canvas eraser, the concentrated-line dialog's aspect caption on either
// side of square, and the "(Global)" qualifier after the pressure caption in French.
#include "_vazav/brush/brush_info.h"
#include "app/dialogs/brush/brush_edit_texts.h"
#include "app/dialogs/brush/dialog_brush_edit.h"
#include "app/dialogs/filter/dialog_filter_line_concent.h"
#include "app/docks/brush_list.h"
#include "app/i18n/trans_env.h"
#include "app/i18n/trans_filter.h"
#include "tests/app/i18n/dialog_makers.h"
#include "tests/app/i18n/translation_test_util.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kJapanese = 1;
constexpr int kFrench = 8;

class ComposedTexts : public ::testing::Test {
protected:
    static void TearDownTestSuite() { ReleaseDialogFixture(); }

    static std::unique_ptr<QWidget> Make(const char* name)
    {
        const NDialogMaker* maker = FindDialogMaker(name);
        if (!maker) {
            ADD_FAILURE() << name << " cannot be made";
            return nullptr;
        }
        return maker->make(DialogFixture());
    }
    // The paths under which w shows text, for the failure message when it is missing.
    static std::string Where(const QWidget& w, const QString& text)
    {
        std::string paths;
        for (const NShownWidgetText& t : ShownTexts(w))
            if (t.text == text) paths += " " + t.path;
        return paths;
    }
    static std::string Everything(const QWidget& w)
    {
        std::string all;
        for (const NShownWidgetText& t : ShownTexts(w))
            if (!t.text.isEmpty()) all += "\n  " + t.path + " \"" + t.text.toStdString() + "\"";
        return all;
    }
};

struct NShownCase {
    int language;
    const char* maker;
    QString text;
    // How the path of the text ends (":item[2]", ":text").
    std::string kind;
};

TEST_F(ComposedTexts, QuotedTextsShowOnTheirDialogs)
{
    const NShownCase cases[] = {
        {kJapanese, "DialogText", QString::fromUtf8("先頭で揃える"), ":item[0]"},
        {kJapanese, "DialogText", QString::fromUtf8("中央で揃える"), ":item[1]"},
        {kJapanese, "DialogText", QString::fromUtf8("末尾で揃える"), ":item[2]"},
        {kJapanese, "DialogCanvasResize", QString::fromUtf8("キャンバス範囲外を削除する"), ":text"},
    };
    for (const NShownCase& c : cases) {
        NTransStateGuard state(c.language, true);
        const std::unique_ptr<QWidget> w = Make(c.maker);
        ASSERT_TRUE(w);
        bool found = false;
        for (const NShownWidgetText& t : ShownTexts(*w))
            found = found || (t.text == c.text && t.path.size() >= c.kind.size() &&
                              t.path.compare(t.path.size() - c.kind.size(), c.kind.size(), c.kind) == 0);
        EXPECT_TRUE(found) << c.maker << " does not show \"" << c.text.toStdString() << "\" as " << c.kind
                           << "; it shows:" << Everything(*w);
    }
}

// The type list of the drawing family holds the edge pen twice, the second with "2".
TEST_F(ComposedTexts, SecondEdgePenAndItsEdgeWidthInJapanese)
{
    NTransStateGuard state(kJapanese, true);
    const std::unique_ptr<QWidget> w = Make("DialogBrushEdit");
    ASSERT_TRUE(w);
    auto* editor = dynamic_cast<DialogBrushEdit*>(w.get());
    ASSERT_TRUE(editor);
    editor->initBrushCombo(DialogBrushEdit::ListOrdinary);
    const QString edgePen2 = QString::fromUtf8("ふちペン") + "2";
    EXPECT_FALSE(Where(*w, edgePen2).empty()) << "no \"" << edgePen2.toStdString() << "\":" << Everything(*w);

    zelk::CBrushInfo brush;
    brush.SetType(zelk::BrushEdge2);
    QLabel owned[10];
    QLabel* labels[10];
    for (int i = 0; i < 10; ++i) labels[i] = &owned[i];
    DialogBrushEdit::ApplyBrushOptionTranslation(brush, labels);
    EXPECT_EQ(labels[0]->text(), QString::fromUtf8("ふち幅") + " (px)");
}

// The built-in names the brush list composes: the second edge pen preset and the canvas
// eraser.
TEST_F(ComposedTexts, BrushListNamesInJapanese)
{
    NTransStateGuard state(kJapanese, true);
    std::vector<QString> names;
    for (int p = 0; p < WidgetBrushList::PRESET_COUNT; ++p) names.push_back(WidgetBrushList::PresetName(p));
    const std::unique_ptr<QWidget> w = Make("WidgetBrushList");
    ASSERT_TRUE(w);
    auto* list = dynamic_cast<WidgetBrushList*>(w.get());
    ASSERT_TRUE(list);
    std::vector<zelk::CBrushInfo> erasers;
    std::vector<zelk::CBrushListGroup> groups;
    list->InitListEraser(erasers, groups);
    for (const zelk::CBrushInfo& e : erasers) names.push_back(QString::fromStdWString(e.m_name));
    for (const QString& expected : {QString::fromUtf8("ふちペン") + "2",
                                    QString::fromUtf8("消しゴム") + QString::fromUtf8(" (キャンバス)")}) {
        bool found = false;
        std::string all;
        for (const QString& n : names) {
            found = found || n == expected;
            all += " \"" + n.toStdString() + "\"";
        }
        EXPECT_TRUE(found) << "no \"" << expected.toStdString() << "\" among" << all;
    }
}

// The caption of the aspect slider: the word alone at 0, and the word, two blanks, the
// magnitude and " %" on either side.
TEST_F(ComposedTexts, AspectCaptionOfTheConcentratedLines)
{
    NTransStateGuard state(kJapanese, true);
    const int before = DialogFilterLineConcent::gAspect;
    const struct {
        int value;
        QString caption;
    } cases[] = {
        {0, Trans_StrFilter(1107)},
        {30, Trans_StrFilter(1108) + "  30 %"},
        {-30, Trans_StrFilter(1109) + "  30 %"},
    };
    for (const auto& c : cases) {
        DialogFilterLineConcent::gAspect = c.value;
        const std::unique_ptr<QWidget> w = Make("DialogFilterLineConcent");
        ASSERT_TRUE(w);
        EXPECT_FALSE(Where(*w, c.caption).empty())
            << "at " << c.value << " no \"" << c.caption.toStdString() << "\":" << Everything(*w);
    }
    DialogFilterLineConcent::gAspect = before;
}

TEST_F(ComposedTexts, GlobalQualifierAfterThePressureCaptionInFrench)
{
    NTransStateGuard state(kFrench, true);
    const std::unique_ptr<QWidget> w = Make("DialogEnvBrush");
    ASSERT_TRUE(w);
    const QString caption = Trans_StrEnv(61) + " (Globaux)";
    EXPECT_FALSE(Where(*w, caption).empty()) << "no \"" << caption.toStdString() << "\":" << Everything(*w);
}

} // namespace
