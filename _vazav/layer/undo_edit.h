// The edit steps of the undo history split by what they save: settings and
// rectangles of selections, masks and pen layers; layer properties and offsets;
// vector objects; materials. Each group gives the redo capture and the
// application of its kinds; undo_edit.cpp dispatches to them.
//
// Every application looks its layer, selection, object or material up by the
// stored index and changes nothing when it is gone, so a history that lost step
// with its document cannot write through a stale index.
#pragma once

#include "_vazav/layer/undo.h"

namespace zelk {

class CVazavLayer;
class CVazavUndoDocument;

namespace undo_edit {

// dir 0 undoes, 1 redoes; the results are the update flags of the kind.
bool CaptureRect(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e, int compress);
int ApplyRect(int dir, CVazavUndoDocument& e, CUndoData& record);

bool CaptureProps(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e);
int ApplyProps(int dir, CVazavUndoDocument& e, CUndoData& record);
// The layer offsets (kinds 30, 31), reached through the two above.
bool CaptureLayerMove(const CUndoData& undo, CUndoData& redo);
int ApplyLayerMove(int dir, CVazavUndoDocument& e, const CUndoData& record);
// A layer's derived images after a step that changes how it looks or where it lies.
void RefreshLook(CVazavUndoDocument& e, CVazavLayer& layer);

bool CaptureVector(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e);
int ApplyVector(int dir, CVazavUndoDocument& e, CUndoData& record);

bool CaptureLiquify(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e, int compress);
int ApplyLiquify(int dir, CVazavUndoDocument& e, CUndoData& record);

bool CaptureMaterial(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e);
int ApplyMaterial(int dir, CVazavUndoDocument& e, CUndoData& record);

// Selecting k in a list: current, the only flagged entry, the selection re-derived;
// nothing for an index outside the list.
template <class TList>
void SelectOnly(TList& list, int k)
{
    if (k < 0 || k >= list.count()) return;
    list.set_current(k);
    for (int i = 0; i < list.count(); ++i) list.set_selected(i, false);
    list.set_selected(k, true);
    list.select_adjust();
}

} // namespace undo_edit
} // namespace zelk
