// The stroke engine alone, as live input drives it: the default pen, its work
// buffers and one 32-bit layer of a bare document, each event added to the stroke
// and its settled stretch drawn at once, with no pointer rules, pyramid or view.
#pragma once

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"

#include <vector>

namespace zelk::bench {

struct NPenRoad {
    CVazavEngine engine{nullptr, nullptr, nullptr, nullptr};
    CVazavLayer* layer = nullptr;
    CBrushInfo info;
    CVazavBrushDensity density;
    CVazavBrush brush;
    CDirtyRect dirty;

    // A side x side layer; the pen at radius (pixels). keep: whether the brush keeps
    // every pass's fragments, which Dabs() reads; a live stroke keeps only the last.
    NPenRoad(int side, double radius, bool keep = true) : dirty(side, side, 128)
    {
        engine.OnResize(side, side);
        int index = -1;
        layer = engine.AppendLayer(&index);
        layer->Initialize(Layer32Bpp, side, side, &engine);
        engine.UpdateCopy();
        info.SetSize(2.0 * radius, true);
        density.ResizeDensity(side, side);
        brush.SetCanvas(side, side, 600, 0, 1);
        brush.SetType(BrushPen);
        brush.SetKeepStroke(keep);
        brush.Set32(&engine, &layer->Img32(), &engine.CopyImg32(), nullptr, &density);
    }
    void Clear()
    {
        layer->Img32().Clear();
        engine.UpdateCopy();
        density.ClearDensity(true, true);
    }
    // The whole stroke, event by event; ends[i]: the dabs listed once event i is in.
    void Replay(const std::vector<CStrokePoint>& events, std::vector<size_t>* ends)
    {
        Replay(events, ends, [](size_t) {});
    }
    // The same, wait(i) called before event i is added: a replay at the recorded rate
    // sleeps there until the event's time.
    template <class Wait>
    void Replay(const std::vector<CStrokePoint>& events, std::vector<size_t>* ends, Wait&& wait)
    {
        CBrushStroke stroke;
        stroke.SetInfo(&info);
        CVazavBrushUpdateInfo update(&info);
        int done = 0;
        for (size_t i = 0; i < events.size(); ++i) {
            wait(i);
            stroke.Add(events[i]);
            NRECT rect;
            dirty.Clear();
            brush.UpdateCurrent(&stroke, &update, done, &rect, &dirty);
            done = stroke.Num();
            if (ends) ends->push_back(brush.ListedCount(0));
        }
    }
    // Centre, radius and pressure opacity of every dab the last replay drew.
    template <class TDab>
    std::vector<TDab> Dabs() const
    {
        std::vector<TDab> out;
        for (const CVazavBrushFragment& f : brush.FragList(0))
            out.push_back({f.m_x, f.m_y, f.m_radius, f.m_pressOpacity});
        return out;
    }
};

} // namespace zelk::bench
