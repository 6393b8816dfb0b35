// The canvas-rotation step (kind 3). A turn or flip loses nothing, so the step
// keeps only which one it was: undo turns the other way (or flips again), redo
// repeats it.
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/layer/undo_document.h"
#include "zelk/core/progress_hooks.h"

#include <utility>

namespace zelk {

namespace {

constexpr int FLAGS_ROTATE = UndoUpdateObjectR | UndoUpdateNaviR | UndoUpdateLayer;

bool KnownRotation(int r) { return r >= UndoRotRight && r <= UndoRotUpsideDown; }

} // namespace

bool CVazavUndo::PushUndoRotate(TUndoRotType type, std::string name)
{
    if (!KnownRotation(type)) return false;
    CUndoData* r = BeforePush();
    r->m_kind = UndoRotate;
    r->m_name = std::move(name);
    r->m_rotation = type;
    AfterPush();
    return true;
}

namespace undo_rotate {

bool CaptureRotate(const CUndoData& undo, CUndoData& redo)
{
    redo.m_rotation = undo.m_rotation;
    return true;
}

int ApplyRotate(int dir, CVazavUndoDocument& e, const CUndoData& record)
{
    const bool undo = dir == 0;
    TRotateType turn;
    switch (record.m_rotation) {
    case UndoRotRight: turn = undo ? RotateLeft : RotateRight; break;
    case UndoRotLeft: turn = undo ? RotateRight : RotateLeft; break;
    case UndoRot180: turn = Rotate180; break;
    case UndoRotMirror: turn = RotateMirror; break;
    case UndoRotUpsideDown: turn = RotateUpsideDown; break;
    default: return 0;
    }
    // Turning every layer of a large canvas takes a while: the front end shows its
    // progress as it does for the turn itself, without a way to stop half-way.
    BeforeProgress(false);
    e.Rotate(turn, VazavCallback());
    AfterProgress();
    e.Edit();
    return FLAGS_ROTATE;
}

} // namespace undo_rotate
} // namespace zelk
