// Applies steps of a document's undo history: Undo takes the newest step back,
// Redo re-applies the next undone one. Both run UndoRedo, which returns the update
// flags the front end refreshes its panels by.
//
// Runs on the thread that applies canvas input, with the same exclusivity as any
// edit of the document.
#pragma once

#include "_vazav/layer/undo.h"

namespace zelk {

class CVazavUndoDocument;
class CVazavView;

// Bits of the front end's update mask that undo and redo report.
enum TUndoUpdate : int {
    UndoUpdateLayer = 0x1,     // LAYER
    UndoUpdateNavi = 0x10,     // NAVI
    UndoUpdateNaviR = 0x20,    // NAVI_R
    UndoUpdateObjectR = 0x80,  // OBJECT_R
    UndoUpdateChild = 0x100,   // CHILD
    UndoUpdateChildR = 0x200,  // CHILD_R
    UndoUpdateLayerR = 0x800,  // LAYER_R
};

class CVazavUndoAct {
public:
    static int Undo(CVazavUndoDocument* e, CVazavView* v, CVazavUndo* h, int* kind)
    {
        return UndoRedo(0, e, v, h, kind);
    }
    static int Redo(CVazavUndoDocument* e, CVazavView* v, CVazavUndo* h, int* kind)
    {
        return UndoRedo(1, e, v, h, kind);
    }
    // dir 0 undoes, 1 redoes one step. *kind (when given) receives the step kind, -1
    // when nothing was applied; the result is the update flags, 0 when nothing was
    // applied. The brush work buffers are cleared either way.
    static int UndoRedo(int dir, CVazavUndoDocument* e, CVazavView* v, CVazavUndo* h, int* kind);
    // The state the newest step holds put back and the step forgotten, no redo kept: for
    // an edit that failed part way after recording its step, whose half-done document a
    // redo would have to pack with the memory that ran short. False, nothing done, when
    // there is no such step (none, or one undone).
    static bool Revert(CVazavUndoDocument* e, CVazavView* v, CVazavUndo* h);

private:
    // record applied in direction dir, with the refreshes every step needs.
    static int Apply(int dir, CVazavUndoDocument* e, CVazavView* v, CUndoData& record);
    // The pixel steps of a layer image (kinds 4, 5, 6, 8).
    static int ApplyPixels(CVazavUndoDocument* e, CVazavView* v, CUndoData& record);
    // The snapshot kinds, and every other kind but pixels; dir as UndoRedo's.
    static int ApplySnapshot(int dir, CVazavUndoDocument* e, CVazavView* v, CUndoData& record);
    static int ApplyEdit(int dir, CVazavUndoDocument* e, CVazavView* v, CUndoData& record);
};

} // namespace zelk
