// The selection commands through their real dialogs, answered as a user answers them:
// the border's placement and width as bands grown and shrunk from the selection's edge,
// grow and shrink of the selection, each OK one undo step that undoes to the document
// byte for byte, Cancel nothing; the values each dialog offers next time; every hostile
// text typed into the distance fields ends inside their ranges.
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "app/canvas/canvas_prompt.h"
#include "app/dialogs/document/dialog_select_width.h"
#include "app/mainwindow/install_colour_selection_dialogs.h"
#include "tests/app/dialogs/dialog_user.h"
#include "tests/app/dialogs/hostile_numbers.h"
#include "tests/app/mainwindow/command_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace {

using namespace cmdfix;

constexpr uint32_t kBorderColour = 0xFF10E040u;

// Any dialog the commands open.
using NUser = NDialogUser<QDialog>;

// The rectangle [x0, x1) x [y0, y1).
struct NBox {
    int x0, y0, x1, y1;
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
NBox Selection(int grow) { return {kSelX - grow, kSelY - grow, kSelX + kSelW + grow, kSelY + kSelH + grow}; }

void SetBorder(QDialog& d, int type, const char* width, bool round)
{
    auto* border = qobject_cast<DialogBorder*>(&d);
    ASSERT_NE(border, nullptr);
    QTest::keyClick(border->m_type, Qt::Key_Home);
    for (int i = 0; i < type; ++i) QTest::keyClick(border->m_type, Qt::Key_Down);
    hostile_numbers::TypeInto(border->m_pixel, width);
    if (border->m_round->isChecked() != round) QTest::mouseClick(border->m_round, Qt::LeftButton);
}

void SetExpand(QDialog& d, const char* width, bool round)
{
    auto* expand = qobject_cast<DialogExpand*>(&d);
    ASSERT_NE(expand, nullptr);
    // The distance has the focus with its text selected: typing replaces it.
    ASSERT_TRUE(expand->m_value->hasFocus() || !expand->isActiveWindow());
    hostile_numbers::TypeInto(expand->m_value, width);
    if (expand->m_round->isChecked() != round) QTest::mouseClick(expand->m_round, Qt::LeftButton);
}

class SelectionDialogs : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // Other tests of the run put stand-ins in their place.
        InstallColourSelectionDialogs();
        DialogExpand::gValue = 1;
        DialogExpand::gRound = false;
        SetDialogBorderDefault(2, 2, true);
    }
    // The selection mask's coverage at (x, y).
    int Coverage(int x, int y) const { return Engine().CurrentSelect()->Mask().PixelGetAverage(x, y, 0).v; }
    uint32_t Pixel(int x, int y) const
    {
        return Engine().LayerAt(kColour)->Img32().PixelGetAverage(x, y, 0).argb;
    }
    NForegroundColour colour{kBorderColour};
};

} // namespace

// Inside, outside and on the boundary are bands from the selection shrunk by the inner
// distance to the selection grown by the outer one: on the boundary, width 5 grows by 3
// and shrinks by 2, width 1 grows by 1 and shrinks by none.
TEST_F(SelectionDialogs, TheBorderFillsTheBandBetweenTheShrunkAndTheGrownSelection)
{
    const struct {
        int type;
        const char* width;
        int grow, shrink;
    } rows[] = {{0, "4", 0, 4}, {1, "4", 4, 0}, {2, "5", 3, 2}, {2, "1", 1, 0}, {1, "128", 128, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("placement ") + std::to_string(row.type) + " width " + row.width);
        std::vector<uint32_t> before;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) before.push_back(Pixel(x, y));
        const NDocSnapshot snap = Snap();
        const int steps = UndoSteps();
        {
            NUser user([&](QDialog& d) { SetBorder(d, row.type, row.width, false); }, true);
            Trigger("action_SelectBorder");
            ASSERT_EQ(user.asked, 1);
        }
        ASSERT_EQ(UndoSteps(), steps + 1);
        const NBox outer = Selection(row.grow), inner = Selection(-row.shrink);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool band = outer.Holds(x, y) && !inner.Holds(x, y);
                const uint32_t want = band ? kBorderColour : before[size_t(y * kWidth + x)];
                if (Pixel(x, y) != want && ++wrong < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " band " << band << " " << std::hex
                                  << Pixel(x, y);
            }
        EXPECT_EQ(wrong, 0);
        Undo();
        EXPECT_TRUE(SameDocument(snap, Snap()));
    }
}

// Round corners keep the straight runs of the band and cut its outer corners.
TEST_F(SelectionDialogs, ARoundBorderCutsTheOuterCorners)
{
    NUser user([&](QDialog& d) { SetBorder(d, 1, "6", true); }, true);
    Trigger("action_SelectBorder");
    const NBox sel = Selection(0);
    EXPECT_EQ(Pixel(sel.x0 + 20, sel.y0 - 3), kBorderColour) << "the top run";
    EXPECT_EQ(Pixel(sel.x0 - 3, sel.y0 + 20), kBorderColour) << "the left run";
    EXPECT_NE(Pixel(sel.x0 - 6, sel.y0 - 6), kBorderColour) << "the outer corner";
}

// Grow and shrink move the selection's edge by the distance typed, one undo step each.
TEST_F(SelectionDialogs, GrowAndShrinkMoveTheEdgeByTheDistanceTyped)
{
    const NDocSnapshot start = Snap();
    const struct {
        const char* action;
        const char* width;
        int edge;
    } rows[] = {{"action_SelectExpand", "3", 3},
                {"action_SelectContract", "2", 1},
                {"action_SelectContract", "9", -8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.action) + " " + row.width);
        const NDocSnapshot before = Snap();
        const int steps = UndoSteps();
        {
            NUser user([&](QDialog& d) { SetExpand(d, row.width, false); }, true);
            Trigger(row.action);
        }
        EXPECT_EQ(UndoSteps(), steps + 1);
        const NBox sel = Selection(row.edge);
        // Along the middle of the top and left edges: inside, then outside.
        const int midX = kSelX + kSelW / 2, midY = kSelY + kSelH / 2;
        EXPECT_EQ(Coverage(midX, sel.y0), 255);
        EXPECT_EQ(Coverage(midX, sel.y0 - 1), 0);
        EXPECT_EQ(Coverage(sel.x0, midY), 255);
        EXPECT_EQ(Coverage(sel.x0 - 1, midY), 0);
        Undo();
        EXPECT_TRUE(SameDocument(before, Snap()));
        Redo();
    }
    for (int i = 0; i < 3; ++i) Undo();
    EXPECT_TRUE(SameDocument(start, Snap()));
}

// Cancel changes nothing; the grow distance typed before a cancel comes back for grow
// and shrink alike, the border width does not.
TEST_F(SelectionDialogs, CancelChangesNothingAndTheDialogsOfferTheirRememberedValues)
{
    const NDocSnapshot before = Snap();
    {
        NUser user([&](QDialog& d) { SetExpand(d, "7", true); }, false);
        Trigger("action_SelectExpand");
    }
    {
        NUser user([&](QDialog& d) { SetBorder(d, 0, "9", false); }, false);
        Trigger("action_SelectBorder");
    }
    EXPECT_TRUE(SameDocument(before, Snap()));
    EXPECT_EQ(UndoSteps(), 0);

    int offered = 0;
    bool round = false;
    {
        NUser user(
            [&](QDialog& d) {
                auto& e = static_cast<DialogExpand&>(d);
                offered = e.m_value->value();
                round = e.m_round->isChecked();
                EXPECT_EQ(e.windowTitle(), "Contract");
            },
            false);
        Trigger("action_SelectContract");
    }
    EXPECT_EQ(offered, 7);
    EXPECT_TRUE(round);

    DialogBorder border;
    EXPECT_EQ(border.windowTitle(), "Draw Selection Border");
    EXPECT_EQ(border.m_type->currentText(), "On Boundary");
    EXPECT_EQ(border.m_pixel->value(), 2);
    EXPECT_TRUE(border.m_round->isChecked());
    // An accepted border is offered next time.
    {
        NUser user([&](QDialog& d) { SetBorder(d, 1, "11", false); }, true);
        Trigger("action_SelectBorder");
    }
    DialogBorder next;
    EXPECT_EQ(next.m_type->currentIndex(), 1);
    EXPECT_EQ(next.m_pixel->value(), 11);
    EXPECT_FALSE(next.m_round->isChecked());
}

TEST(SelectionDialogTexts, FirstUseInARunStartsAtOnePixelAndOnTheBoundary)
{
    DialogExpand::gValue = 1;
    DialogExpand::gRound = false;
    SetDialogBorderDefault(2, 2, true);
    DialogExpand expand;
    EXPECT_EQ(expand.m_value->value(), 1);
    EXPECT_EQ(expand.m_value->minimum(), 1);
    EXPECT_EQ(expand.m_value->maximum(), 100);
    EXPECT_EQ(expand.m_round->text(), "Round a corner");
    DialogBorder border;
    ASSERT_EQ(border.m_type->count(), 3);
    EXPECT_EQ(border.m_type->itemText(0), "Inside");
    EXPECT_EQ(border.m_type->itemText(1), "Outside");
    EXPECT_EQ(border.m_pixel->maximum(), 128);
    EXPECT_EQ(border.m_round->text(), "Round a corner, Keep line width");
}

// Each hostile text typed into a distance field as a user types it: the value read
// afterwards is inside the field's range, and the command applies it or nothing.
TEST_F(SelectionDialogs, HostileTextsInTheDistanceFieldsEndInsideTheirRanges)
{
    for (const char* text : hostile_numbers::Texts()) {
        SCOPED_TRACE(std::string("typed \"") + text + "\"");
        int expandRead = 0, borderRead = 0;
        {
            NUser user(
                [&](QDialog& d) {
                    auto& e = static_cast<DialogExpand&>(d);
                    hostile_numbers::TypeInto(e.m_value, text);
                    e.m_value->interpretText();
                    expandRead = e.m_value->value();
                },
                true);
            Trigger("action_SelectExpand");
        }
        {
            NUser user(
                [&](QDialog& d) {
                    auto& b = static_cast<DialogBorder&>(d);
                    hostile_numbers::TypeInto(b.m_pixel, text);
                    b.m_pixel->interpretText();
                    borderRead = b.m_pixel->value();
                },
                true);
            Trigger("action_SelectBorder");
        }
        EXPECT_GE(expandRead, 1);
        EXPECT_LE(expandRead, 100);
        EXPECT_GE(borderRead, 1);
        EXPECT_LE(borderRead, 128);
        EXPECT_GE(DialogExpand::gValue, 1);
        EXPECT_LE(DialogExpand::gValue, 100);
        EXPECT_GE(gDialogBorderPixel, 1);
        EXPECT_LE(gDialogBorderPixel, 128);
    }
    EXPECT_EQ(UndoSteps(), 2 * int(hostile_numbers::Texts().size()));
}
