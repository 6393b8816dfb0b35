// Stand-ins for the snapshot steps, replaced when they are built: nothing pushes these
// kinds yet, so nothing reaches them.
#include "_vazav/layer/undo_act.h"

namespace zelk {

bool CVazavUndo::CaptureRedoSnapshot(const CUndoData&, CUndoData&, CVazavEngine&) const { return true; }

int CVazavUndoAct::ApplySnapshot(int, CVazavEngine*, CVazavView*, CUndoData&) { return 0; }

} // namespace zelk
