// The edit context of the edit-action benchmarks: a document with one layer of a
// chosen kind, the current one, and a selection slot; no view and no history.
#pragma once

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/layer/layer.h"

namespace zelk::bench {

struct NBenchEditDoc : CVazavEditContext {
    CVazavSystem settings;
    CVazavTool tool;
    CVazavControl control;
    CVazavEngine doc{&tool, &control, nullptr, &settings};
    CVazavLayer* layer = nullptr;

    NBenchEditDoc(TLayerType kind, int side)
    {
        doc.OnResize(side, side);
        if (doc.SelectNum() == 0) doc.AddSelect(side, side);
        int index = -1;
        layer = doc.AppendLayer(&index);
        layer->Initialize(kind, side, side, &doc);
        doc.SetActive(index);
    }
    CVazavView* View() const override { return nullptr; }
    CVazavEngine* Core() const override { return const_cast<CVazavEngine*>(&doc); }
    CVazavUndo* Undo() const override { return nullptr; }
    CVazavControl* Control() const override { return const_cast<CVazavControl*>(&control); }
    CVazavTool* Tool() const override { return const_cast<CVazavTool*>(&tool); }
    bool MouseButtonHeld() const override { return false; }
};

} // namespace zelk::bench
