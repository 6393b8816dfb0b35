// What the tests of the colour, blur and effect filter dialogs share: the remembered
// values put back to their start, the user's gestures, the registered run of a kind,
// and the fixture on a driven clock with 64-bit layers painted too.
#pragma once

#include "app/dialogs/filter/dialog_filter_channel_op.h"
#include "app/dialogs/filter/dialog_filter_color_balance.h"
#include "app/dialogs/filter/dialog_filter_effects.h"
#include "app/dialogs/filter/dialog_filter_gauss.h"
#include "app/dialogs/filter/dialog_filter_wagara.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "tests/_vazav/event/driven_clock.h"
#include "tests/app/dialogs/filter/filter_dialog_fixture.h"

#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace filter_color_test {

using filter_test::FilterDialogFixture;
using zelk::HeronFilter;

using filter_test::FilterDialogFixture;
using zelk::HeronFilter;

inline constexpr double kPi = 3.14159265358979323846;

template <class D>
D& As(FilterDialogFrame& d)
{
    auto* p = dynamic_cast<D*>(&d);
    EXPECT_NE(p, nullptr);
    return *p;
}

// Every remembered value back to its value at the start of a run.
inline void ResetStatics()
{
    DialogFilterChannelOp::gPosInit = false;
    DialogFilterChannelOp::gIndexA = 0;
    DialogFilterChannelOp::gIndexR = 1;
    DialogFilterChannelOp::gIndexG = 2;
    DialogFilterChannelOp::gIndexB = 3;
    DialogFilterChromaticAbe::gPosInit = false;
    DialogFilterChromaticAbe::gX = 5;
    DialogFilterChromaticAbe::gY = 0;
    DialogFilterGauss::gPosInit = false;
    DialogFilterGauss::gLastValue = 0;
    DialogFilterUnsharpMask::gPosInit = false;
    DialogFilterUnsharpMask::gLastValue = 0;
    DialogFilterUnsharpMask::gLastAmount = 100;
    DialogMosaic::gPosInit = false;
    DialogMosaic::gValue = 16;
    DialogFilterNoise::gPosInit = false;
    DialogFilterNoise::gLastValue = 50;
    DialogFilterSwirl::gPosInit = false;
    DialogFilterWave::gPosInit = false;
    DialogFilterColorBalance::gPosInit = false;
    DialogFilterWagara::gPosInit = false;
    DialogFilterWagara::gIndex = 0;
    DialogFilterWagara::gSize = 32;
    DialogFilterWagara::gRot = 0;
    DialogFilterWagara::gDensity = 40;
}

// A slider dragged to value: pressed, moved, released.
inline void Drag(QSlider* s, int value)
{
    s->setSliderDown(true);
    s->setSliderPosition(value);
    s->setSliderDown(false);
}

// A spin box's text replaced by typing (Enter would press the dialog's OK).
inline void Type(QSpinBox* box, const QString& text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

// A click on the strip's cell type, scrolled into view first.
inline void ClickCell(WidgetWagara* strip, int type)
{
    const int c = WidgetWagara::Height();
    strip->ScrollBar()->setValue(std::max(0, type * c - c));
    const int x = type * c + c / 2 - strip->ScrollBar()->value();
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, c / 2));
}

// The pattern unit the engine receives, drawn by hand.
using TUnit = zelk::CImageTile<zelk::CImage32, 128>;
inline void Unit(TUnit& tiled, const std::function<void(zelk::CImage32&)>& draw)
{
    zelk::CImage32 plain;
    draw(plain);
    tiled.Copy(&plain);
}

inline zelk::TBpp32 MainColour() { return zelk::HM()->Control()->Color(); }
inline zelk::TBpp32 GroundColour() { return zelk::HM()->Control()->ColorBG(); }

class FilterColorFixture : public FilterDialogFixture {
protected:
    void SetUp() override
    {
        FilterDialogFixture::SetUp();
        ResetStatics();
    }

    // The second layer kind the fixture does not paint.
    static void Paint64(WidgetCanvas& w)
    {
        zelk::CVazavLayer& l = *w.Canvas()->Core()->LayerAt(0);
        if (!l.Is64Bpp()) return;
        for (int y = 0; y < l.Height(); ++y)
            for (int x = 0; x < l.Width(); ++x) {
                const uint64_t r = uint64_t((x * 1900 + y * 700) & 0xFFFF),
                               g = uint64_t((x * 1300 + 9000) & 0xFFFF), b = uint64_t((y * 2900) & 0xFFFF);
                Poke(l.Img64(), x, y, zelk::MakeBpp64(0xFFFFull << 48 | r << 32 | g << 16 | b));
            }
    }

    void Open(zelk::TLayerType kind, bool selected, double zoom = 1.0)
    {
        OpenBoth(kSide, kind, selected, zoom);
        Paint64(*window);
        Paint64(*twin);
    }

    static TFilterDialogRun Run(TFilterDialog kind)
    {
        return [kind](WidgetCanvas* c) { return RunRegisteredFilterDialog(int(kind), c); };
    }

    // The row's user in the dialog, the settle time passed, the preview copied, then
    // answer.
    int RunUser(TFilterDialog kind, const std::function<void(FilterDialogFrame&)>& user, int answer,
                std::vector<uint64_t>* preview = nullptr)
    {
        return RunCommand(Run(kind), [&](FilterDialogFrame& d) {
            user(d);
            clock.Advance(1000);
            d.SettleTick();
            if (preview) *preview = PreviewPixels(*window);
            return answer;
        });
    }

    static constexpr int kSide = 64;
    zelk::test::NDrivenClock clock;
};

} // namespace filter_color_test
