// The parts of the active canvas's document that the menu states read, taken afresh on
// every run. A missing part is null and reads as every flag off. While the brush thread
// holds the document the GUI thread leaves it alone: the entries that depend on it keep
// the states of the last run, which the end of the stroke brings up to date again.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "zelk/core/tile_colored.h"

#include <QAction>
#include <QMenu>

struct NMenuDoc {
    WidgetCanvas* w = nullptr;
    zelk::HeronCanvas* h = nullptr;
    zelk::CVazavEngine* e = nullptr;
    zelk::CVazavEvent* ev = nullptr;
    zelk::CVazavView* view = nullptr;
    zelk::CVazavLayer* layer = nullptr;
    zelk::CVazavSelect* select = nullptr;
    bool held = false;

    explicit NMenuDoc(WidgetCanvas* canvas)
    {
        if (!canvas || !canvas->Canvas() || !canvas->Canvas()->Data()) return;
        w = canvas;
        h = canvas->Canvas();
        e = h->Core();
        ev = h->Event();
        view = h->View();
        if (!e || !ev || !view) {
            w = nullptr;
            return;
        }
        held = h->GuiRefused();
        if (held) return;
        layer = e->ActiveLayer();
        select = e->CurrentSelect();
    }
    explicit operator bool() const { return w != nullptr; }

    bool AntsOn() const { return select && select->Ants().Enabled(); }
    // Whether a tile of the selection mask is allocated or flat with a non-zero value.
    bool SelectionHasTiles() const { return select && zelk::HasColoredTile(select->Mask()); }
    bool LayerBitmap() const { return layer && layer->TypeBitmap(); }
    bool TransformMode() const { return view->Floating() && view->Floating()->TransformMode(); }
};

inline void Enable(QAction* a, bool on) { a->setEnabled(on); }
inline void Enable(QMenu* m, bool on) { m->setEnabled(on); }
template <class... A>
void EnableAll(bool on, A*... items)
{
    (Enable(items, on), ...);
}
inline void Check(QAction* a, bool on) { a->setChecked(on); }
