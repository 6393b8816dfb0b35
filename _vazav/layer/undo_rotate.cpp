// The canvas-rotation step (kind 3). A turn or flip loses nothing, so the step
// keeps only which one it was: undo turns the other way (or flips again), redo
// repeats it.
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"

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

int ApplyRotate(int dir, CVazavEngine& e, const CUndoData& record)
{
    const bool undo = dir == 0;
    switch (record.m_rotation) {
    case UndoRotRight: undo ? e.RotateLeft(nullptr) : e.RotateRight(nullptr); break;
    case UndoRotLeft: undo ? e.RotateRight(nullptr) : e.RotateLeft(nullptr); break;
    case UndoRot180: e.Rotate180(nullptr); break;
    case UndoRotMirror: e.RotateMirror(nullptr); break;
    case UndoRotUpsideDown: e.RotateUpsideDown(nullptr); break;
    default: return 0;
    }
    e.Edit();
    return FLAGS_ROTATE;
}

} // namespace undo_rotate
} // namespace zelk
