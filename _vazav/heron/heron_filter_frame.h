// What every filter row of HeronFilter shares: the canvas taken (or refused while
// the brush thread works), the target list, the apply between the undo brackets
// with its cancel, the preview over the view's work entries, and which images of a
// layer a row reaches. Private to the heron_filter*.cpp files.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_filter.h"
#include "zelk/core/memory_short.h"
#include "zelk/filter/filter_info.h"

#include <string>
#include <vector>

namespace zelk {
namespace heron_filter {

using TProgress = HeronFilter::TProgress;

// The document of a canvas the GUI thread may filter now.
struct NDoc {
    HeronCanvas* canvas = nullptr;
    CVazavEngine* core = nullptr;
    CVazavEvent* event = nullptr;
    CVazavView* view = nullptr;
};
bool Take(HeronCanvas* canvas, NDoc& d);
// Whether the calling thread runs a held apply on canvas (HeronFilter::RunHeld).
bool HeldByThisThread(const HeronCanvas* canvas);

// The layer at index i, null outside the stack.
CVazavLayer* LayerOf(const NDoc& d, int i);

// Which images of a layer a row filters. Pixels are reached when the layer is the
// operand, or whatever the operand with Plain; the 16-bit mask when it is.
enum : unsigned {
    D64 = 1u,
    D32 = 2u,
    D8 = 4u,
    D1 = 8u,
    // 16-bit layers, filtered by the rows that filter the 16-bit mask.
    D16 = 16u,
    DMask = 32u,
    DPlain = 64u,
};

template <unsigned Depths, class F>
void ForLayerImages(CVazavLayer& layer, F&& f)
{
    if ((Depths & DPlain) || layer.OpLayer()) {
        if constexpr ((Depths & D64) != 0)
            if (layer.Is64Bpp()) f(layer.Img64());
        if constexpr ((Depths & D32) != 0)
            if (layer.Is32Bpp()) f(layer.Img32());
        if constexpr ((Depths & D16) != 0)
            if (layer.Is16Bpp()) f(layer.Img16());
        if constexpr ((Depths & D8) != 0)
            if (layer.Is8Bpp()) f(layer.Img8());
        if constexpr ((Depths & D1) != 0)
            if (layer.Is1Bpp()) f(layer.Img1());
    }
    if constexpr ((Depths & DMask) != 0)
        if (layer.OpMask() && layer.Mask()) f(layer.Mask()->Img());
}

// The same over a preview entry's copies. A 1-bit layer previewed at a coarser
// level holds an 8-bit reduction, filtered by the rows that filter 1-bit layers.
template <unsigned Depths, class F>
void ForWorkImages(CVazavLayer& layer, CVazavViewFilter::Data& w, F&& f)
{
    if ((Depths & DPlain) || layer.OpLayer()) {
        if constexpr ((Depths & D64) != 0)
            if (w.image64) f(*w.image64);
        if constexpr ((Depths & D32) != 0)
            if (w.image32) f(*w.image32);
        if constexpr ((Depths & D16) != 0)
            if (w.image16) f(*w.image16);
        if constexpr ((Depths & D8) != 0)
            if (w.image8 && layer.Is8Bpp()) f(*w.image8);
        if constexpr ((Depths & D1) != 0) {
            if (w.image8 && layer.Is1Bpp()) f(*w.image8);
            if (w.image1) f(*w.image1);
        }
    }
    if constexpr ((Depths & DMask) != 0)
        if (layer.OpMask() && w.mask16) f(*w.mask16);
}

// Stands between a routine and the front end's progress function and remembers
// whether that function asked to stop. One apply at a time (the GUI thread's).
class NCancelWatch {
public:
    explicit NCancelWatch(TProgress progress);
    ~NCancelWatch();
    NCancelWatch(const NCancelWatch&) = delete;
    NCancelWatch& operator=(const NCancelWatch&) = delete;
    // What the routines are given: null without a front-end function.
    TProgress Callback() const;
    bool Cancelled() const;
};

// The plain context: layer's own offsets and size, the selection's tiles.
void PlainInfo(CFilterInfo& info, const NDoc& d, CVazavLayer& layer, TProgress progress);
// The operand context (HeronFilter::SetFilterInfo).
void OperandInfo(CFilterInfo& info, const NDoc& d, CVazavLayer& layer, TProgress progress);

// After a cancel: the recorded step undone, so that every target is as before,
// and then forgotten.
void TakeBack(const NDoc& d);

// Whether a shortage was noted since noted was read: a routine that ran short went on
// without what memory refused (a tile, its buffers), so its picture is not the one
// asked for and the apply fails whole, the shortage told by the window.
inline bool RanShort(uint64_t noted) { return MemoryShortNoted() != noted; }

// One step name over every target. f(doc, layer, progress) filters one layer; the
// targets after a cancel are left alone and all of them put back, as they are when f
// throws (memory ran out midway), before the failure goes on to the caller.
template <class F>
void ApplyMany(HeronCanvas* canvas, const std::string& name, TProgress progress, F&& f)
{
    NDoc d;
    if (!Take(canvas, d)) return;
    const std::vector<int> targets = d.core->SelectedIndexFilter();
    NCancelWatch watch(progress);
    const bool recorded = EventFilterBefore(*d.event, targets, name);
    // A change the history could not hold is not made (its packing told the shortage).
    if (!targets.empty() && !recorded) return;
    const uint64_t noted = MemoryShortNoted();
    try {
        for (int i : targets) {
            CVazavLayer* layer = LayerOf(d, i);
            if (!layer) continue;
            f(d, *layer, watch.Callback());
            if (watch.Cancelled()) break;
        }
    } catch (...) {
        TakeBack(d);
        throw;
    }
    if (watch.Cancelled() || RanShort(noted)) {
        TakeBack(d);
        return;
    }
    EventFilterAfter(*d.event, targets);
}

// The current layer alone, recorded only when its depth is one the row lists.
template <unsigned Depths, class F>
void ApplyCurrent(HeronCanvas* canvas, const std::string& name, TProgress progress, F&& f)
{
    NDoc d;
    if (!Take(canvas, d)) return;
    CVazavLayer* layer = LayerOf(d, d.core->ActiveIndex());
    if (!layer) return;
    bool listed = false;
    ForLayerImages<Depths | DPlain>(*layer, [&](auto&) { listed = true; });
    if (!listed) return;
    NCancelWatch watch(progress);
    if (!EventFilterBefore(*d.event, name)) return;
    const uint64_t noted = MemoryShortNoted();
    f(d, *layer, watch.Callback());
    if (watch.Cancelled() || RanShort(noted)) {
        TakeBack(d);
        return;
    }
    EventFilterAfter(*d.event);
}

// Rebuilds the work area for targets (or the current layer when current) and
// calls f(layer, entry, context, scale) per entry with a layer, then repaints.
template <class F>
void PreviewEntries(HeronCanvas* canvas, bool current, F&& f)
{
    NDoc d;
    if (!Take(canvas, d)) return;
    CVazavViewFilter* work = d.view->Filter();
    if (!work) return;
    if (current)
        work->WorkUpdate(CVazavViewFilter::MARGIN);
    else
        work->WorkUpdate(d.core->SelectedIndexFilter(), CVazavViewFilter::MARGIN);
    const double s = work->Scale();
    for (int k = 0; k < work->WorkNum(); ++k) {
        CVazavLayer* layer = LayerOf(d, work->LayerIndex(k));
        if (!layer) continue;
        CFilterInfo info;
        SetFilterInfoPreview(d.view, layer, &info);
        f(*layer, *work->WorkAt(k), info, s);
    }
    canvas->OnUpdateViewDirty();
}

// A multi-layer preview of a row whose routine does not depend on the scale.
template <unsigned Depths, class R>
void PreviewMany(HeronCanvas* canvas, R&& routine)
{
    PreviewEntries(canvas, false,
                   [&](CVazavLayer& layer, CVazavViewFilter::Data& w, CFilterInfo& info, double) {
                       ForWorkImages<Depths>(layer, w, [&](auto& image) { routine(info, image); });
                   });
}

// A multi-layer apply of a row: context by operand or plain form.
template <unsigned Depths, class R>
void ApplyRow(HeronCanvas* canvas, const std::string& name, TProgress progress, bool operand, R&& routine)
{
    ApplyMany(canvas, name, progress, [&](const NDoc& d, CVazavLayer& layer, TProgress callback) {
        CFilterInfo info;
        if (operand)
            OperandInfo(info, d, layer, callback);
        else
            PlainInfo(info, d, layer, callback);
        ForLayerImages<Depths>(layer, [&](auto& image) { routine(info, image); });
    });
}

} // namespace heron_filter
} // namespace zelk
