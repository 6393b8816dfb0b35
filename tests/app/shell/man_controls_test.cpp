// The small shared controls: the gear's recolouring, the gradient chip's picture and
// press, the clickable label, the option bars' slider and the stay-on-top dialogs.
#include "app/shell/man.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/grad_map_maker.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class ScaleAndScheme : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mag = zelk::CVazav::UIMag();
        m_dark = zelk::CVazav::DarkMode();
        zelk::CVazav::SetUIMag(1.0);
    }
    void TearDown() override
    {
        zelk::CVazav::SetUIMag(m_mag);
        zelk::CVazav::SetDarkMode(m_dark);
    }

private:
    double m_mag = 1.0;
    bool m_dark = false;
};

using GearColour = ScaleAndScheme;

TEST_F(GearColour, KeepsAlphaAndTakesTheSchemeGrey)
{
    const uint32_t input[] = {0x00000000u, 0x00FFFFFFu, 0xFF123456u, 0x80FF0000u, 0x01ABCDEFu, 0xFFFFFFFFu};
    struct Case {
        bool dark;
        uint32_t grey;
    };
    for (const Case c : {Case{false, 0x808080u}, Case{true, 0xDCDCDCu}}) {
        SCOPED_TRACE(c.dark);
        zelk::CVazav::SetDarkMode(c.dark);
        zelk::CImage32 image(3, 2);
        for (int i = 0; i < 6; ++i) *image.PixelAddress(i % 3, i / 3) = zelk::MakeBpp32(input[i]);
        ApplyGearColor(image);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(image.PixelGet(i % 3, i / 3).argb, (input[i] & 0xFF000000u) | c.grey) << i;
    }
}

// A gradient of one opaque colour, so the chip's background is known everywhere.
zelk::CGradMapMaker FlatGradient(uint32_t argb)
{
    zelk::CGradMapMaker g;
    g.Init(L"flat", 0, 0);
    g.SetAA(false);
    g.AddAnchor(zelk::MakeBpp32(argb), 1.0, zelk::CGradMapMaker::INTERP_LINEAR, 0.0);
    g.AddAnchor(zelk::MakeBpp32(argb), 1.0, zelk::CGradMapMaker::INTERP_LINEAR, 1.0);
    return g;
}

using GradChip = ScaleAndScheme;

TEST_F(GradChip, GearSitsAtTheRightEdgeVerticallyCentred)
{
    zelk::CVazav::SetDarkMode(false);
    const zelk::CGradMapMaker red = FlatGradient(0xFFFF0000u);
    // The chip shows the gradient itself in the tool's Custom colour mode.
    zelk::CVazavControl* control = zelk::HM()->Control();
    const int mode = control->gradColor;
    control->gradColor = 3;
    const std::shared_ptr<void> restore(nullptr, [control, mode](void*) { control->gradColor = mode; });
    WidgetGrad chip;
    EXPECT_EQ(chip.sizeHint(), QSize(120, 24));
    ASSERT_EQ(chip.Gear().Width(), 12);
    ASSERT_EQ(chip.Gear().Height(), 12);
    chip.SetGradientSource([&red] { return &red; });
    chip.resize(120, 24);
    const QImage shown = chip.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(120, 24));

    // The gear picture read on its own: 0x80 grey at each pixel's alpha over red.
    const QImage gear = QImage(":/images/gear_12.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(gear.size(), QSize(12, 12));
    int gearPixels = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x) {
            const QRgb p = shown.pixel(x, y);
            ASSERT_EQ(qAlpha(p), 255);
            const bool inGear = x >= 108 && y >= 6 && y < 18;
            const int a = inGear ? qAlpha(gear.pixel(x - 108, y - 6)) : 0;
            if (a == 0) {
                ASSERT_EQ(p, 0xFFFF0000u) << x << "," << y;
                continue;
            }
            ++gearPixels;
            const int r = 255 + (0x80 - 255) * a / 255, gb = 0x80 * a / 255;
            EXPECT_LE(std::abs(qRed(p) - r), 2) << x << "," << y;
            EXPECT_LE(std::abs(qGreen(p) - gb), 2) << x << "," << y;
            EXPECT_LE(std::abs(qBlue(p) - gb), 2) << x << "," << y;
        }
    EXPECT_GT(gearPixels, 40);
}

TEST_F(GradChip, DarkGearIsLighterGrey)
{
    zelk::CVazav::SetDarkMode(true);
    WidgetGrad chip;
    const QImage gear = QImage(":/images/gear_12.png").convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const zelk::TBpp32 p = chip.Gear().PixelGet(x, y);
            EXPECT_EQ(p.a, qAlpha(gear.pixel(x, y)));
            EXPECT_EQ(p.argb & 0xFFFFFFu, 0xDCDCDCu);
        }
}

TEST_F(GradChip, GearFollowsMagnificationAndSizeHintScales)
{
    zelk::CVazav::SetUIMag(2.0);
    WidgetGrad chip;
    EXPECT_EQ(chip.sizeHint(), QSize(240, 48));
    EXPECT_EQ(chip.Gear().Width(), 24);
    EXPECT_EQ(chip.Gear().Height(), 24);
}

TEST_F(GradChip, WithoutGradientOnlyTheGearIsDrawn)
{
    WidgetGrad chip;
    chip.SetGradientSource([] { return static_cast<const zelk::CGradMapMaker*>(nullptr); });
    chip.resize(120, 24);
    const QImage shown = chip.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The blank picture is opaque black; the gear's middle is drawn over it.
    EXPECT_EQ(shown.pixel(10, 10), 0xFF000000u);
    const QImage gear = QImage(":/images/gear_12.png").convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (qAlpha(gear.pixel(x, y)) == 255) {
                EXPECT_EQ(shown.pixel(108 + x, 6 + y), 0xFF808080u);
            }
}

TEST_F(GradChip, EveryPressOpensTheEditor)
{
    WidgetGrad chip;
    chip.resize(120, 24);
    int opened = 0;
    chip.SetEditorOpener([&opened] { ++opened; });
    QTest::mousePress(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mousePress(&chip, Qt::RightButton, Qt::NoModifier, QPoint(110, 10));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(chip.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(chip.contentsMargins(), QMargins(4, 4, 4, 4));
    EXPECT_EQ(chip.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(chip.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
}

TEST(ClickableLabelPress, OneClickPerPressOfAnyButtonNoneOnRelease)
{
    ClickableLabel label;
    label.resize(40, 20);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy spy(&label, &ClickableLabel::clicked);
    int expected = 0;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(&label, button, Qt::NoModifier, QPoint(3, 3));
        EXPECT_EQ(spy.count(), ++expected);
        QTest::mouseRelease(&label, button, Qt::NoModifier, QPoint(3, 3));
        EXPECT_EQ(spy.count(), expected);
    }
}

TEST(StayOnTop, AddsTheHintAndKeepsEveryOtherFlag)
{
    QDialog dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                          Qt::WindowCloseButtonHint);
    // The flags as the dialog holds them (Qt may add hints that go with these).
    const Qt::WindowFlags before = dialog.windowFlags();
    ASSERT_FALSE(before & Qt::WindowStaysOnTopHint);
    SetModelessDialogStayOnTop(&dialog);
    EXPECT_EQ(dialog.windowFlags(), before | Qt::WindowStaysOnTopHint);
    SetModelessDialogStayOnTop(&dialog);
    EXPECT_EQ(dialog.windowFlags(), before | Qt::WindowStaysOnTopHint);
    SetModelessDialogStayOnTop(nullptr);
}

// A window kept above the others would cover the program's own modal boxes as well (a
// question asked while it is open could not be seen): while a modal window blocks the
// dialog, its window gives up the hint, and takes it back once the modal window has gone.
// The dialog's own flags keep the hint throughout.
TEST(StayOnTop, GivesWayToAModalWindowWhileItIsOpen)
{
    // A dialog with contents, as the program's tool windows are.
    QDialog tool;
    new QLabel("contents", &tool);
    SetModelessDialogStayOnTop(&tool);
    SetModelessDialogStayOnTop(&tool);
    tool.show();
    ASSERT_NE(tool.windowHandle(), nullptr);
    EXPECT_TRUE(tool.windowHandle()->flags() & Qt::WindowStaysOnTopHint);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QDialog question;
        question.setModal(true);
        question.show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(tool.windowHandle()->flags() & Qt::WindowStaysOnTopHint) << "while the question is open";
        EXPECT_TRUE(tool.windowFlags() & Qt::WindowStaysOnTopHint);
        question.hide();
        QCoreApplication::processEvents();
        EXPECT_TRUE(tool.windowHandle()->flags() & Qt::WindowStaysOnTopHint) << "after the question";
    }
}

using SliderAlpha = ScaleAndScheme;

TEST_F(SliderAlpha, PreferredSizeFollowsMagnification)
{
    QSliderAlpha slider;
    EXPECT_EQ(slider.parent(), nullptr);
    EXPECT_EQ(slider.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(slider.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(slider.sizeHint(), QSize(100, 12));
    zelk::CVazav::SetUIMag(1.5);
    EXPECT_EQ(slider.sizeHint(), QSize(150, 18));
}

} // namespace
