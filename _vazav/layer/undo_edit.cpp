// The edit steps' dispatch, and the settings steps: resolution (1), background (2)
// and moved stroke objects of a pen layer (45).
#include "_vazav/layer/undo_edit.h"

#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/layer/undo_document.h"

#include <utility>

namespace zelk {

namespace {

// Routes each edit step by its kind: CaptureRedoEdit fills the redo record and ApplyEdit carries a
// step out, both handing the grouped kinds to undo_edit and undo_rotate while resolution,
// background and pen moves are handled here. The pushes fill their record between BeforePush and
// AfterPush. The background capture reads the live document, so it has to run before the undo
// changes it. Resolution and background records hold the value to set and ignore dir, while a pen
// move holds a distance whose sign dir chooses.
constexpr int FLAGS_DPI = UndoUpdateChildR;
constexpr int FLAGS_BG = UndoUpdateChildR | UndoUpdateNaviR;
constexpr int FLAGS_PEN_MOVE = UndoUpdateNavi | UndoUpdateLayer;

bool IsRectKind(int kind)
{
    return kind == UndoSelectRect || kind == UndoMaskRect || kind == UndoPenRect32 ||
           kind == UndoPenRect64;
}

// The range tests lean on the order of the enum: a new kind placed between two ends is routed to
// that group by both the capture and the application.
bool IsPropKind(int kind) { return kind >= UndoLayerProp && kind <= UndoLayerMoveMany; }
bool IsVectorKind(int kind) { return kind >= UndoVector && kind <= UndoVectorRotates; }
bool IsMaterialKind(int kind) { return kind >= UndoMatAdd && kind <= UndoMatInsert; }
bool IsLiquifyKind(int kind) { return kind == UndoLayerLiquify || kind == UndoLayerLiquifyDone; }

void SaveBackground(const CVazavUndoDocument& e, CUndoData& r)
{
    const TBpp32 c = e.BGColor();
    r.m_values[0] = e.TransparentBG() ? 1 : 0;
    r.m_values[1] = c.r;
    r.m_values[2] = c.g;
    r.m_values[3] = c.b;
}

int ApplyBackground(CVazavUndoDocument& e, const CUndoData& r)
{
    // Starting from the present colour keeps whatever the record does not store. The masks cut
    // each slot to a byte, so 300 would become 44.
    TBpp32 c = e.BGColor();
    c.r = uint8_t(r.m_values[1] & 0xFF);
    c.g = uint8_t(r.m_values[2] & 0xFF);
    c.b = uint8_t(r.m_values[3] & 0xFF);
    e.SetTransparentBG(r.m_values[0] == 1);
    e.SetBGColor(c);
    e.Edit();
    return FLAGS_BG;
}

int ApplyPenMove(int dir, CVazavUndoDocument& e, const CUndoData& r)
{
    CVazavLayer* layer = e.LayerAt(r.m_values[0]);
    if (!layer || !layer->IsPen()) return FLAGS_PEN_MOVE;
    // The record keeps the distance of the original move: a step of 12, -3 is undone by moving
    // -12, 3 and redone by moving 12, -3.
    const double sign = dir == 0 ? -1.0 : 1.0;
    // Move itself ignores indexes outside the layer's objects.
    layer->Pen().Move(r.m_list, sign * r.m_reals[0], sign * r.m_reals[1]);
    layer->OnUpdatePen();
    layer->Edit();
    e.Edit();
    return FLAGS_PEN_MOVE;
}

} // namespace

bool CVazavUndo::PushUndoDpi(int oldDpi, int newDpi, std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoDpi;
    r->m_name = std::move(name);
    // Slot 0 is what an application sets and slot 1 waits for the redo: for a change from 72 to
    // 300 the undo sets 72, and CaptureRedoEdit puts 300 into slot 0 of the redo record.
    r->m_values[0] = oldDpi;
    r->m_values[1] = newDpi;
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoBG(const CVazavUndoDocument& e, std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoBG;
    r->m_name = std::move(name);
    // Reads the background as it is now, so the push has to come before the change it is meant to
    // undo.
    SaveBackground(e, *r);
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoPenMove(int index, double dx, double dy, std::vector<int> objs,
                                 std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoPenMove;
    r->m_name = std::move(name);
    r->m_values[0] = index;
    r->m_reals[0] = dx;
    r->m_reals[1] = dy;
    r->m_list = std::move(objs);
    AfterPush();
    return true;
}

bool CVazavUndo::CaptureRedoEdit(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e) const
{
    const int kind = undo.m_kind;
    if (kind == UndoDpi) {
        redo.m_values[0] = undo.m_values[1];
        return true;
    }
    if (kind == UndoBG) {
        SaveBackground(e, redo);
        return true;
    }
    if (kind == UndoPenMove) {
        redo.m_list = undo.m_list;
        return true;
    }
    if (IsRectKind(kind)) return undo_edit::CaptureRect(undo, redo, e, m_compress);
    if (IsPropKind(kind)) return undo_edit::CaptureProps(undo, redo, e);
    if (IsVectorKind(kind)) return undo_edit::CaptureVector(undo, redo, e);
    if (IsMaterialKind(kind)) return undo_edit::CaptureMaterial(undo, redo, e);
    if (IsLiquifyKind(kind)) return undo_edit::CaptureLiquify(undo, redo, e, m_compress);
    if (kind == UndoRotate) return undo_rotate::CaptureRotate(undo, redo);
    // A kind that no test above matches counts as captured with nothing added; ApplyEdit answers
    // such a kind with 0, no update flags.
    return true;
}

int CVazavUndoAct::ApplyEdit(int dir, CVazavUndoDocument* e, CVazavView* v, CUndoData& record)
{
    // The canvas view redraws itself from the flags once a view is bound here.
    (void)v;
    const int kind = record.m_kind;
    if (kind == UndoDpi) {
        e->SetDpi(record.m_values[0]);
        e->AfterDpiChanged();
        e->Edit();
        return FLAGS_DPI;
    }
    if (kind == UndoBG) return ApplyBackground(*e, record);
    if (kind == UndoRotate) return undo_rotate::ApplyRotate(dir, *e, record);
    if (kind == UndoPenMove) return ApplyPenMove(dir, *e, record);
    if (IsRectKind(kind)) return undo_edit::ApplyRect(dir, *e, record);
    if (IsPropKind(kind)) return undo_edit::ApplyProps(dir, *e, record);
    if (IsVectorKind(kind)) return undo_edit::ApplyVector(dir, *e, record);
    if (IsMaterialKind(kind)) return undo_edit::ApplyMaterial(dir, *e, record);
    if (IsLiquifyKind(kind)) return undo_edit::ApplyLiquify(dir, *e, record);
    return 0;
}

} // namespace zelk
