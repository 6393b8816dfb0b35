// The background colour dialog: the colour it opens with, the live preview on a canvas
// and what its run leaves in the document and its history.
#include "app/dialogs/document/dialog_bg_color.h"

#include "app/shell/color_widget_hooks.h"
#include "app/shell/widget_color_picker.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using zelk::MakeBpp32;

// The event is delivered before this returns, so callers can read the picker's new colour on the
// next line.
void Send(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons)
{
    // A move reports no button as its cause, as Qt expects, while the buttons held down travel
    // separately in the buttons argument.
    QMouseEvent e(type, p, w.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// A click at (fx, fy) eighths of the picker's square.
void ClickSquare(WidgetColorBG& picker, int fx, int fy)
{
    const zelk::NRECT& r = picker.Palette().SquareRect();
    // Multiplying before dividing keeps the integer result close: 6 eighths of a 100-pixel side
    // give 75, where dividing first would give 72. Values 0 to 7 stay inside the square; 8 would
    // land one pixel past its edge.
    const QPoint p(r.x + r.width * fx / 8, r.y + r.height * fy / 8);
    Send(picker, QEvent::MouseButtonPress, p, Qt::LeftButton);
    // The button that went up no longer counts as held, hence no buttons here.
    Send(picker, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

TEST(DialogBgColor, OpensWithTheGivenColourOrWhite)
{
    // Where init is false, InitColor is not called and the colour only labels a failure.
    struct Case {
        bool init;
        unsigned colour;
        unsigned expected;
    } cases[] = {
        {false, 0, 0xFFFFFFFFu},
        {true, 0xFFFF0000u, 0xFFFF0000u},
        {true, 0xFF0080C0u, 0xFF0080C0u},
        {true, 0xFF000000u, 0xFF000000u},
    };
    for (const Case& c : cases) {
        DialogBgColor dialog(nullptr);
        if (c.init) dialog.InitColor(MakeBpp32(c.colour));
        dialog.show();
        QApplication::processEvents();
        const zelk::TBpp32 got = dialog.Color();
        EXPECT_EQ(got.argb, c.expected) << std::hex << c.colour;
        // The channels are checked apart from the packed value: 0xFF0080C0 must read as red 0,
        // green 128 and blue 192.
        EXPECT_EQ(got.r, (c.expected >> 16) & 0xFF);
        EXPECT_EQ(got.g, (c.expected >> 8) & 0xFF);
        EXPECT_EQ(got.b, c.expected & 0xFF);
        dialog.hide();
    }
}

TEST(DialogBgColor, TitleSizeAndPositionMemory)
{
    // The remembered place is static and outlives each dialog, so it is reset here to keep earlier
    // tests from deciding where this one opens.
    DialogBgColor::gPosInit = false;
    {
        DialogBgColor dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Background Color");
        EXPECT_EQ(dialog.sizeHint(), QSize(zelk::CVazav::MagInt(100), 1));
        dialog.show();
        QApplication::processEvents();
        dialog.move(123, 87);
        dialog.hide();
    }
    ASSERT_TRUE(DialogBgColor::gPosInit);
    DialogBgColor again(nullptr);
    again.show();
    QApplication::processEvents();
    // The place kept is that of the dialog's contents; its frame is where it was left.
    EXPECT_EQ(again.geometry().topLeft(), QPoint(DialogBgColor::gPosX, DialogBgColor::gPosY));
    EXPECT_EQ(again.pos(), QPoint(123, 87));
    again.hide();
}

TEST(DialogBgColor, AskColorGivesThePickedColourOnlyWhenAccepted)
{
    // The same click is made for both answers, so only the answer can account for a different
    // outcome.
    for (int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        unsigned shown = 0, picked = 0;
        SetCanvasPromptHook([&](const NCanvasPrompt& p) {
            auto* dialog = qobject_cast<DialogBgColor*>(p.dialog);
            if (!dialog) return int(QDialog::Rejected);
            dialog->show();
            QApplication::processEvents();
            shown = dialog->Color().argb;
            ClickSquare(*dialog->Picker(), 2, 5);
            picked = dialog->Color().argb;
            dialog->hide();
            return answer;
        });
        zelk::TBpp32 colour = MakeBpp32(0xFFFF0000u);
        const bool accepted = DialogBgColor::AskColor(colour);
        // The hook refers to locals of this loop pass and must be removed before they go out of
        // scope.
        SetCanvasPromptHook(nullptr);
        EXPECT_EQ(shown, 0xFFFF0000u);
        // Without this check, a click that changed nothing would let the last expectation pass for
        // either answer.
        EXPECT_NE(picked, 0xFFFF0000u);
        EXPECT_EQ(accepted, answer == QDialog::Accepted);
        EXPECT_EQ(colour.argb, accepted ? picked : 0xFFFF0000u);
    }
}

// The canvas background command's run on an open canvas, with the picker driven
// while the dialog is open.
class BgColorOnCanvas : public canvas_test::CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // The whole hook set is saved and only the background setter replaced, so the other hooks
        // keep working and TearDown can put everything back.
        m_hooks = ColorWidgetHooks();
        NColorWidgetHooks h = m_hooks;
        h.setCanvasBGColor = SetCanvasBackground;
        InstallColorWidgetHooks(h);
        Open(64);
        C().Core()->SetBGColor(MakeBpp32(0xFF204060u));
    }
    void TearDown() override
    {
        InstallColorWidgetHooks(m_hooks);
        CanvasFixture::TearDown();
    }

    // Alpha is forced to opaque so that the result compares directly with the 0xFF constants,
    // whatever alpha the engine stores.
    unsigned Background() { return C().Engine().BGColor().argb | 0xFF000000u; }
    int Steps() { return C().Data()->Undo()->Count(); }

    // Runs the command; while open the dialog is shown and clicked at the given
    // points, the background seen after each click kept.
    bool Run(int answer, std::vector<QPoint> clicks)
    {
        previews.clear();
        picked = 0;
        onDialog = [&](QDialog* d) {
            auto* dialog = qobject_cast<DialogBgColor*>(d);
            // A failed assertion leaves only this lambda: Run still continues, with previews empty
            // and picked at 0.
            ASSERT_NE(dialog, nullptr);
            dialog->show();
            QApplication::processEvents();
            for (QPoint f : clicks) {
                ClickSquare(*dialog->Picker(), f.x(), f.y());
                previews.push_back(Background());
            }
            picked = dialog->Color().argb;
            dialog->hide();
        };
        answers.push_back(answer);
        return DialogBgColor::ExecOnCanvas(window.get());
    }

    NColorWidgetHooks m_hooks;
    std::vector<unsigned> previews;
    unsigned picked = 0;
};

TEST_F(BgColorOnCanvas, PreviewsLiveAndCancelRestoresWithoutAStep)
{
    const int steps = Steps();
    EXPECT_FALSE(Run(QDialog::Rejected, {QPoint(6, 2), QPoint(2, 6)}));
    // This must stop the test on failure, as the lines below index both entries.
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_NE(previews[0], 0xFF204060u) << "the canvas shows the picked colour while the dialog is open";
    EXPECT_NE(previews[0], previews[1]);
    // The last preview and the dialog's final colour must agree, so the canvas does not lag behind
    // the picker.
    EXPECT_EQ(previews[1], picked);
    EXPECT_EQ(Background(), 0xFF204060u);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(BgColorOnCanvas, OkSetsThePickedColourAsOneUndoableStep)
{
    const int steps = Steps();
    EXPECT_TRUE(Run(QDialog::Accepted, {QPoint(6, 2)}));
    EXPECT_EQ(Background(), picked);
    EXPECT_NE(picked, 0xFF204060u);
    EXPECT_EQ(Steps(), steps + 1);
    window->onEditUndo();
    EXPECT_EQ(Background(), 0xFF204060u);
    window->onEditRedo();
    EXPECT_EQ(Background(), picked);
}

// Run returns false here although the dialog was accepted: the result tells whether the background
// changed, not which button closed the dialog.
TEST_F(BgColorOnCanvas, OkWithoutAChangeRecordsNothing)
{
    const int steps = Steps();
    EXPECT_FALSE(Run(QDialog::Accepted, {}));
    EXPECT_EQ(picked, 0xFF204060u);
    EXPECT_EQ(Background(), 0xFF204060u);
    EXPECT_EQ(Steps(), steps);
}

} // namespace
