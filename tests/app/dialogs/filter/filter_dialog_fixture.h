// A canvas window and its twin, painted alike, for the filter dialog tables: the
// dialog runs on the window as the Filter command runs it, the twin is filtered by
// the test's own HeronFilter call, and the two layers are compared pixel by pixel.
#pragma once

#include "_vazav/edit/vazav_act.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/view/view_info.h"
#include "app/dialogs/filter/filter_dialog_frame.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "zelk/core/libzelk_sys.h"

#include <QApplication>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace filter_test {

// Every pixel of an image as 64-bit values, row by row.
template <class T>
std::vector<uint64_t> PixelsOf(const zelk::CImageTile<T>& img)
{
    std::vector<uint64_t> v;
    v.reserve(size_t(img.Width()) * size_t(img.Height()));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const auto p = img.PixelGetAverage(x, y, 0);
            uint64_t word = 0;
            static_assert(sizeof(p) <= sizeof(word), "pixel wider than 64 bits");
            std::memcpy(&word, &p, sizeof(p));
            v.push_back(word);
        }
    return v;
}

// The shared clock driven by the test while one lives: NTick answers Now().
class NDrivenClock {
public:
    explicit NDrivenClock(uint64_t start)
    {
        Now() = start;
        zelk::NSetTickSource(&Read);
    }
    ~NDrivenClock() { zelk::NSetTickSource(nullptr); }
    NDrivenClock(const NDrivenClock&) = delete;
    NDrivenClock& operator=(const NDrivenClock&) = delete;
    static std::atomic<uint64_t>& Now()
    {
        static std::atomic<uint64_t> now{0};
        return now;
    }

private:
    static uint64_t Read() { return Now().load(); }
};

class FilterDialogFixture : public canvas_test::CanvasFixture {
protected:
    void TearDown() override
    {
        SetFilterDialogExec(nullptr);
        twin.reset();
        CanvasFixture::TearDown();
    }

    // The window and the twin: side x side of kind, zoom 1 unless zoom is given, with
    // a selection of the upper left quarter when selected.
    void OpenBoth(int side, zelk::TLayerType kind, bool selected, double zoom = 1.0, int viewSide = 0)
    {
        window = MakeWindow(side, viewSide ? viewSide : side, kind);
        twin = MakeWindow(side, viewSide ? viewSide : side, kind);
        ASSERT_TRUE(window && twin);
        for (WidgetCanvas* w : {window.get(), twin.get()}) {
            zelk::HeronCanvas& c = *w->Canvas();
            Paint(*c.Core()->LayerAt(0));
            zelk::CVazavAct::LayerEdit(c.View(), c.Core()->LayerAt(0));
            if (selected) Select(c, side / 2);
            c.View()->Info()->SetZoom(zoom);
            c.OnUpdateView();
        }
    }

    static std::unique_ptr<WidgetCanvas> MakeWindow(int side, int view, zelk::TLayerType kind)
    {
        auto w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        if (!w->HasDocument() || !w->Initialize(side, side, 350, kind)) return nullptr;
        w->resize(view + 20, view + 20);
        w->SetReadyToPaint(true);
        w->show();
        w->onResize();
        w->onViewZoomAdjust();
        return w;
    }

    static void Paint(zelk::CVazavLayer& l)
    {
        for (int y = 0; y < l.Height(); ++y)
            for (int x = 0; x < l.Width(); ++x) {
                const uint32_t r = (x * 7 + y * 3) & 255, g = (x * 5 + 40) & 255, b = (y * 11) & 255;
                if (l.Is32Bpp()) Poke(l.Img32(), x, y, zelk::MakeBpp32(0xFF000000u | r << 16 | g << 8 | b));
                if (l.Is8Bpp()) Poke(l.Img8(), x, y, zelk::TBpp8{uint8_t((x * 3 + y * 5) & 255)});
                if (l.Is64Bpp()) {
                    zelk::TBpp64 p;
                    p.argb = 0xFFFF000000000000ull | uint64_t(r * 257 + x % 7) << 32 |
                             uint64_t(g * 257) << 16 | (b * 257 + y % 5);
                    Poke(l.Img64(), x, y, p);
                }
            }
    }

    template <class T>
    static void Poke(zelk::CImageTile<T>& img, int x, int y, typename zelk::CImageTile<T>::PixelType c)
    {
        T* tile = img.TileAlloc(x / zelk::IMAGE_TILE_SIZE, y / zelk::IMAGE_TILE_SIZE);
        if (tile) tile->PixelSetNC(x % zelk::IMAGE_TILE_SIZE, y % zelk::IMAGE_TILE_SIZE, c);
    }

    static void Select(zelk::HeronCanvas& c, int side)
    {
        zelk::CVazavSelect* s = c.Core()->CurrentSelect();
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) Poke(s->Mask(), x, y, zelk::TBpp8{255});
    }

    // The first layer's pixels.
    static std::vector<uint64_t> Pixels(WidgetCanvas& w)
    {
        zelk::CVazavLayer& l = *w.Canvas()->Core()->LayerAt(0);
        if (l.Is32Bpp()) return PixelsOf(l.Img32());
        if (l.Is8Bpp()) return PixelsOf(l.Img8());
        if (l.Is64Bpp()) return PixelsOf(l.Img64());
        return {};
    }
    // The view's preview copy of the first entry.
    static std::vector<uint64_t> PreviewPixels(WidgetCanvas& w)
    {
        zelk::CVazavViewFilter* work = w.Canvas()->View()->Filter();
        if (!work || work->WorkNum() < 1) return {};
        zelk::CVazavViewFilter::Data& d = *work->WorkAt(0);
        if (d.image32) return PixelsOf(*d.image32);
        if (d.image8) return PixelsOf(*d.image8);
        if (d.image64) return PixelsOf(*d.image64);
        return {};
    }
    static int Steps(WidgetCanvas& w) { return w.Canvas()->Data()->Undo()->Count(); }

    // Runs a registered or given dialog as the Filter command does: filter mode, the
    // run (drive called while the dialog shows; its answer is the dialog's), the end
    // of the preview. The run's result.
    int RunCommand(const TFilterDialogRun& run, std::function<int(FilterDialogFrame&)> drive)
    {
        SetFilterDialogExec([&](FilterDialogFrame& d) {
            d.show();
            QApplication::processEvents();
            return drive(d);
        });
        window->Canvas()->BeginFilterMode(nullptr);
        const int result = run(window.get());
        zelk::HeronFilter::EndModelessPreview(window->Canvas());
        SetFilterDialogExec(nullptr);
        return result;
    }

    std::unique_ptr<WidgetCanvas> twin;
};

} // namespace filter_test
