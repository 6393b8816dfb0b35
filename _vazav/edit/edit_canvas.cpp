#include "_vazav/edit/edit_canvas.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/undo.h"

#include <vector>

namespace zelk {

namespace {

// The engine's geometry operations leave the view's record of the canvas stale:
// the whole view is repainted and the document counts as edited.
void Finish(NLayerRun& run)
{
    run.DirtyAll();
    run.E().CVazavCore::Edit();
}

// The layers a draft removal takes: the drafts and everything inside a draft
// folder, at any depth.
std::vector<bool> DraftRemoved(const CVazavEngine& e)
{
    std::vector<bool> removed(size_t(e.LayerNum()), false);
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer* l = e.LayerAt(i);
        if (!l || !l->Draft()) continue;
        removed[size_t(i)] = true;
        if (l->IsFolder())
            for (int j : e.BelongLayerIndex(i))
                if (j >= 0 && j < e.LayerNum()) removed[size_t(j)] = true;
    }
    return removed;
}

// The exact bounds fall back to the coarse ones when no pixel is selected; their
// top row then holds no selected pixel either.
bool AnySelected(const CImageTile<CImage8>& mask, const NRECT& r)
{
    for (int x = r.x; x < r.x + r.width; ++x)
        if (mask.PixelGetAverage(x, r.y, 0).v != 0) return true;
    return false;
}

// Some layer reaches beyond the canvas (content kept beside it by a crop or a
// resize). Turning such a document again after turning it back does not always give
// the same layers, so its turn is recorded whole rather than by its kind.
bool ContentBesideCanvas(const CVazavEngine& e)
{
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer* l = e.LayerAt(i);
        if (l && l->TypeBitmap() &&
            (l->OfsX() != 0 || l->OfsY() != 0 || l->Width() != e.Width() || l->Height() != e.Height()))
            return true;
    }
    return false;
}

// The canvas-wide work done, or, when a layer could not take it (memory ran short, the
// user cancelled), the step taken back: a canvas of the new size holding layers left
// as they were or emptied must not be kept. A shortage thrown goes on to the window's
// warning once the step is back.
template <class FWork>
bool Complete(NLayerRun& run, FWork work)
{
    bool done = false;
    try {
        done = work();
    } catch (...) {
        run.TakeBackStep();
        throw;
    }
    if (!done) {
        run.TakeBackStep();
        return false;
    }
    Finish(run);
    return true;
}

bool Scale(NLayerRun& run, int width, int height, TProgressCallback progress)
{
    return Complete(run, [&] { return run.E().Resample(width, height, progress); });
}

} // namespace

bool EventTrim(CVazavEditContext& event, bool deleteOutside, TProgressCallback progress)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavAct::EndLiquify(event);
    CVazavEngine& e = run.E();
    CVazavSelect* select = e.CurrentSelect();
    if (!select) return false;
    const NRECT r = select->Mask().ColoredRectDetail();
    if (edit_detail::RectEmpty(r) || !AnySelected(select->Mask(), r)) return false;
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Trimming", nullptr); })) return false;
    if (select->Kind() == CVazavSelect::TypeRect) select->Clear();
    return Complete(run, [&] { return e.Trim(&r, deleteOutside, progress); });
}

bool EventRotate(CVazavEditContext& event, TCanvasRotateType kind, TProgressCallback progress)
{
    struct NTurn {
        const char* name;
        bool (CVazavEngine::*turn)(TProgressCallback);
    };
    static const NTurn turns[] = {
        {"Rotate (Right)", &CVazavEngine::RotateRight},   {"Rotate (Left)", &CVazavEngine::RotateLeft},
        {"Rotate (180deg)", &CVazavEngine::Rotate180},     {"Rotate (Mirror)", &CVazavEngine::RotateMirror},
        {"Rotate (Upside Down)", &CVazavEngine::RotateUpsideDown},
    };
    if (int(kind) < 0 || int(kind) > 4) return false;
    NLayerRun run(event);
    if (!run) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    CVazavEngine& e = run.E();
    const NTurn& t = turns[int(kind)];
    const bool whole = ContentBesideCanvas(e);
    if (!run.Record([&](CVazavUndo& u) {
            return whole ? u.PushUndoCore(e, t.name, nullptr) : u.PushUndoRotate(TUndoRotType(int(kind)), t.name);
        }))
        return false;
    (e.*t.turn)(progress);
    Finish(run);
    return true;
}

unsigned long EventCanvasResample(CVazavEditContext& event, int width, int height, int dpi,
                                  unsigned long& undoMs, unsigned long& resampleMs,
                                  TProgressCallback progress, const char* name)
{
    undoMs = 0;
    resampleMs = 0;
    NLayerRun run(event);
    if (!run) return 0;
    CVazavAct::EndLiquify(event);
    CVazavEngine& e = run.E();
    const uint64_t start = NTick();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, name ? name : "", progress); })) return 0;
    e.SetDpi(dpi);
    const uint64_t scaled = NTick();
    undoMs = static_cast<unsigned long>(scaled - start);
    if (!Scale(run, width, height, progress)) return 0;
    resampleMs = static_cast<unsigned long>(NTick() - scaled);
    return resampleMs;
}

bool EventCanvasResample(CVazavEditContext& event, int width, int height, int dpi, TProgressCallback progress)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavAct::EndLiquify(event);
    CVazavEngine& e = run.E();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Resolution", progress); })) return false;
    e.SetDpi(dpi);
    return Scale(run, width, height, progress);
}

bool EventCanvasResize(CVazavEditContext& event, int anchor, int width, int height, bool deleteOutside,
                       TProgressCallback progress)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavAct::EndLiquify(event);
    CVazavEngine& e = run.E();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Resize", progress); })) return false;
    return Complete(run, [&] { return e.Resize(width, height, anchor, deleteOutside, progress); });
}

bool EventCanvasResize(CVazavEditContext& event, const NRECT* rect, bool deleteOutside, TProgressCallback progress)
{
    if (!rect) return false;
    NLayerRun run(event);
    if (!run) return false;
    CVazavAct::EndLiquify(event);
    CVazavEngine& e = run.E();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Resize", nullptr); })) return false;
    return Complete(run, [&] { return e.Trim(rect, deleteOutside, progress); });
}

bool EventDraftDelete(CVazavEditContext& event)
{
    if (!CanEventDraftDelete(event)) return false;
    NLayerRun run(event);
    if (!run) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    CVazavEngine& e = run.E();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Delete Draft", nullptr); })) return false;
    CVazavSystem* system = e.System();
    if (system) system->SetSelectOutline(false);
    for (bool found = true; found;) {
        found = false;
        for (int i = 0; i < e.LayerNum(); ++i) {
            const CVazavLayer* l = e.LayerAt(i);
            if (l && l->Draft()) {
                e.RemoveLayer(i);
                found = true;
                break;
            }
        }
    }
    e.SetActive(e.LayerNum() - 1);
    if (system) system->SetSelectOutline(true);
    Finish(run);
    return true;
}

bool CanEventDraftDelete(const CVazavEditContext& event)
{
    const CVazavEngine* e = event.Core();
    if (!e || e->LayerNum() == 0) return false;
    int drafts = 0, kept = 0;
    const std::vector<bool> removed = DraftRemoved(*e);
    for (int i = 0; i < e->LayerNum(); ++i) {
        if (e->LayerAt(i)->Draft()) ++drafts;
        if (!removed[size_t(i)]) ++kept;
    }
    // A non-draft layer inside a draft folder goes with it: something must stay.
    return drafts >= 1 && kept >= 1;
}

} // namespace zelk
