// The Filter, View and Window command tests' document: the real main window offscreen
// with one canvas window, and a twin document built the same way without a window;
// exact snapshots of a document (every layer's pixels, mask and properties, the
// selection) and the undo step count.
#pragma once

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/dialog_debug.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/tile_size.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace menucmd {

constexpr int W = 80, H = 60;

using opentest::AddLayer;
using opentest::Poke;

// Bottom to top: a 32-bit layer of a colour ramp, an 8-bit layer of a grey ramp, a
// 1-bit layer of a checkerboard; the current layer is the one of kind current.
inline void BuildDocument(zelk::CVazavEngine& e, zelk::TLayerType current)
{
    zelk::CVazavLayer* base = e.LayerAt(0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            Poke(base->Img32(), x, y,
                 zelk::MakeBpp32(0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 4) << 8 | 0x40u));
    zelk::CVazavLayer* grey = AddLayer(e, zelk::Layer8Bpp, L"grey");
    for (int y = 0; y < H; ++y)
        for (int x = 10; x < W; ++x) Poke(grey->Img8(), x, y, zelk::TBpp8{uint8_t(x + y)});
    zelk::CVazavLayer* bits = AddLayer(e, zelk::Layer1Bpp, L"bits");
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (((x / 4) + (y / 4)) % 2 == 0) Poke(bits->Img1(), x, y, zelk::TBpp1{1});
    for (int i = 0; i < e.LayerNum(); ++i)
        if (e.LayerAt(i)->Type() == current) e.SetActive(i);
}

template <class T>
typename zelk::CImageTile<T>::PixelType Peek(const zelk::CImageTile<T>& img, int x, int y)
{
    typename zelk::CImageTile<T>::PixelType a, b, c, d;
    img.PixelGet2x2(x, y, &a, &b, &c, &d);
    return a;
}

// Every pixel of every layer and its main properties, in one list to compare exactly.
inline std::vector<uint64_t> Snapshot(const zelk::CVazavEngine& e)
{
    std::vector<uint64_t> out;
    out.push_back(uint64_t(e.LayerNum()));
    out.push_back(uint64_t(e.ActiveIndex()));
    out.push_back(e.BGColor().argb);
    out.push_back(e.TransparentBG());
    for (int i = 0; i < e.LayerNum(); ++i) {
        zelk::CVazavLayer* l = e.LayerAt(i);
        out.push_back(uint64_t(l->Type()) << 32 | uint64_t(l->Alpha()) << 8 | uint64_t(l->Visible()));
        out.push_back(l->Color().argb);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (l->Is32Bpp()) out.push_back(Peek(l->Img32(), x, y).argb);
                if (l->Is8Bpp()) out.push_back(Peek(l->Img8(), x, y).v);
                if (l->Is1Bpp()) out.push_back(Peek(l->Img1(), x, y).v);
                if (l->Mask()) out.push_back(Peek(l->Mask()->Img(), x, y).v);
            }
    }
    return out;
}

// The main window with one active canvas window on the document, and the debug log
// collecting the refusals.
class NMenuWindow {
public:
    explicit NMenuWindow(zelk::TLayerType current = zelk::Layer32Bpp) : f(1)
    {
        // The edited document closes without being saved; no dialog waits.
        SetCanvasPromptHook([](const NCanvasPrompt& p) -> int {
            return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Rejected) : int(QMessageBox::No);
        });
        debug = CreateDialogDebug();
        debug->SetAddLog(true);
        debug->onClear(false);
        canvas = new WidgetCanvas(nullptr, nullptr);
        EXPECT_TRUE(canvas->Initialize(W, H, 72, zelk::Layer32Bpp));
        BuildDocument(*canvas->Canvas()->Core(), current);
        QMdiSubWindow* sub = f.w->Central()->Area()->addSubWindow(canvas);
        sub->show();
        f.w->Central()->Area()->setActiveSubWindow(sub);
        EXPECT_EQ(f.w->AC(), canvas);
    }
    ~NMenuWindow()
    {
        f.w->Central()->Area()->closeAllSubWindows();
        debug->hide();
        SetCanvasPromptHook(nullptr);
    }
    MainWindow* w() const { return f.w.get(); }
    zelk::HeronCanvas& doc() const { return *canvas->Canvas(); }
    const zelk::CVazavEngine& engine() const { return canvas->Canvas()->Engine(); }
    int steps() const { return canvas->Canvas()->Event()->Undo()->Count(); }
    int logCount(const QString& line) const { return debug->Log().count(line); }
    void holdStroke(bool on) const { canvas->Canvas()->Event()->Brush()->SetStrokeActive(on); }
    void closeCanvas()
    {
        f.w->Central()->Area()->closeAllSubWindows();
        canvas = nullptr;
    }

    NWindow f;
    DialogDebug* debug = nullptr;
    WidgetCanvas* canvas = nullptr;
};

// The same document in a canvas of its own, for the engine action the test runs.
class NTwin {
public:
    explicit NTwin(zelk::TLayerType current = zelk::Layer32Bpp) : window(nullptr, nullptr)
    {
        EXPECT_TRUE(window.Initialize(W, H, 72, zelk::Layer32Bpp));
        BuildDocument(*window.Canvas()->Core(), current);
    }
    zelk::HeronCanvas* canvas() { return window.Canvas(); }
    std::vector<uint64_t> snapshot() const { return Snapshot(window.Canvas()->Engine()); }

    WidgetCanvas window;
};

} // namespace menucmd
