// Stand-ins for the edit steps, replaced when they are built: nothing pushes these
// kinds yet, so nothing reaches them.
#include "_vazav/layer/undo_act.h"

namespace zelk {

bool CVazavUndo::CaptureRedoEdit(const CUndoData&, CUndoData&, CVazavEngine&) const { return true; }

int CVazavUndoAct::ApplyEdit(int, CVazavEngine*, CVazavView*, CUndoData&) { return 0; }

} // namespace zelk
