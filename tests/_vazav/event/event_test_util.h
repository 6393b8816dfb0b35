// A canvas as the canvas controller builds it: a document bound to the shared tool,
// control, snap guides and settings record, its view, the pen state and the edit
// context. Keys go through the live key state and the context, as the main window
// and the canvas window pass them.
#pragma once

#include "_vazav/brush/brush_align.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"

#include <memory>

namespace zelk::test {

struct NCanvas {
    CVazavSystem settings;
    CVazavTool tool;
    CVazavControl control;
    CVazavAlign align;
    CVazavEngine doc{&tool, &control, &align, &settings};
    CVazavView view{&doc};
    CTablet tablet;
    std::unique_ptr<CVazavEvent> ev;

    NCanvas(int cw, int ch, int w, int h)
    {
        settings.SetRuler(false);
        doc.OnResize(cw, ch);
        view.Event()->OnResize(w, h);
        ev = std::make_unique<CVazavEvent>(&view, nullptr, &control, &tablet);
        KeyEventClear();
    }
    ~NCanvas() { KeyEventClear(); }

    CVazavLayer* AddLayer(TLayerType kind)
    {
        int index = -1;
        CVazavLayer* layer = doc.AppendLayer(&index);
        if (!layer) return nullptr;
        layer->Initialize(kind, doc.Width(), doc.Height(), &doc);
        layer->SetID(doc.LayerNum());
        return layer;
    }
    int32_t Press(int code)
    {
        KeyEventDown(code);
        return ev->OnKeyDown(code);
    }
    int32_t Release(int code)
    {
        KeyEventUp(code);
        return ev->OnKeyUp(code);
    }
    CVazavViewInfo& geo() { return *view.Info(); }
};

} // namespace zelk::test
