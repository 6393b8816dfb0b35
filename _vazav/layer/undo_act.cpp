#include "_vazav/layer/undo_act.h"

#include "_vazav/brush/brush_density.h"
#include "_vazav/layer/undo_document.h"
#include "_vazav/layer/undo_refresh.h"
#include "zelk/core/installed_service.h"
#include "zelk/core/libzelk_sys.h"

namespace zelk {

int CVazavUndoAct::UndoRedo(int dir, CVazavUndoDocument* e, CVazavView* v, CVazavUndo* h, int* kind)
{
    if (kind) *kind = -1;
    if (!e || !h || (!h->CanUndo() && !h->CanRedo())) return 0;
    CUndoData* record = dir == 0 ? h->PopUndo(*e) : h->PopRedo();
    // A stroke's work buffers describe the state before the step.
    e->Density().ClearDensity(true, false);
    if (!record) return 0;
    if (kind) *kind = record->m_kind;
    const int flags = Apply(dir, e, v, *record);
    // Whatever the step was, the document has left the state it was in: after a save,
    // closing must ask, or the step's work is lost.
    e->Edit();
    return flags;
}

bool CVazavUndoAct::Revert(CVazavUndoDocument* e, CVazavView* v, CVazavUndo* h)
{
    if (!e || !h || h->CanRedo()) return false;
    CUndoData* record = h->NextUndo();
    if (!record) return false;
    e->Density().ClearDensity(true, false);
    Apply(0, e, v, *record);
    h->DropNewest();
    return true;
}

int CVazavUndoAct::Apply(int dir, CVazavUndoDocument* e, CVazavView* v, CUndoData& record)
{
    const int token = BeginWaitCursor();
    int flags = 0;
    // A pixel step refreshes the view over its own rectangle; every other step
    // stales the whole view.
    bool wholeView = true;
    switch (record.m_kind) {
    case UndoRect64:
    case UndoRect32:
    case UndoRect8:
    case UndoRect1:
        flags = ApplyPixels(e, v, record);
        wholeView = false;
        break;
    default:
        flags =
            UndoSnapshotKind(record.m_kind) ? ApplySnapshot(dir, e, v, record) : ApplyEdit(dir, e, v, record);
        break;
    }
    if (record.m_kind != UndoLayerLiquify && record.m_kind != UndoLayerLiquifyDone) e->LayerCopyClear();
    e->InitCutState();
    // A step on another frame changes what the onion skin shows, wherever it lies.
    if (e->RefreshOnion(wholeView ? -1 : record.m_values[0])) wholeView = true;
    const NUndoRefreshService refresh = UndoRefreshService();
    if (v && wholeView && refresh.viewEdit) refresh.viewEdit(v);
    EndWaitCursor(token);
    return flags;
}

namespace {

CInstalledService<NUndoRefreshService> g_refresh("undo refresh");

} // namespace

void SetUndoRefreshService(const NUndoRefreshService& service) { g_refresh.Set(service); }

NUndoRefreshService UndoRefreshService() { return g_refresh.Get(); }

} // namespace zelk
