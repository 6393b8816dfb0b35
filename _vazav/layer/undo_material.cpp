// The material steps of a layer's overlay: a material added (39), deleted (40),
// moved, stretched or turned (41), and moved in the list (42). A step holds the
// material's kind in value 2, its placement in the reals (or the points of a
// polygon frame), its frame colour and, for the add and the delete, its image.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/layer/undo_document.h"
#include "_vazav/layer/undo_edit.h"

#include <cmath>
#include <memory>
#include <utility>

namespace zelk {

namespace {

// Keeps enough of an overlay material to remove it, make it again, place it or reorder it. The
// pushes record through BeginMaterial, which reads the layer's current material, so the affected
// one has to be current at that moment; only the list move stores plain indexes. Adding and
// deleting mirror each other: one direction erases at the stored index, the other calls Rebuild. A
// placement step instead holds the geometry to set, whatever dir says, and its redo is captured
// from the live material before the undo.
constexpr int FLAGS_MATERIAL = UndoUpdateNaviR | UndoUpdateLayer;
constexpr int FLAGS_PLACE = UndoUpdateNaviR;

using TData = CVazavLayerOverlayData;

std::unique_ptr<CImageTile<CImage32>> CopyTiles(const CImageTile<CImage32>* src)
{
    if (!src) return nullptr;
    auto copy = std::make_unique<CImageTile<CImage32>>();
    // Sized first, because tiles are copied into the cells of an existing grid. Null comes back
    // both for no source and for a failed resize, so a caller that must tell them apart checks the
    // source.
    if (!copy->Resize(src->Width(), src->Height())) return nullptr;
    for (int row = 0; row < src->TileRows(); ++row)
        for (int col = 0; col < src->TileCols(); ++col) copy->CopyTile(col, row, *src);
    return copy;
}

// Kind, colour and geometry of the material m into r.
void SavePlacement(const TData& m, CUndoData& r)
{
    const CVazavLayerOverlayProp& p = m.Prop();
    // The kind is stored because the same reals mean different things for each: reals 0 and 1 are
    // a centre for an image but a corner for a rectangle frame.
    r.m_values[2] = int(m.Kind());
    r.m_color = p.m_color;
    switch (m.Kind()) {
    case TData::KindImage: {
        // Rebuild and Place read these slots by position, so a change of order here has to be made
        // in both of them too.
        const double g[5] = {p.m_cx, p.m_cy, p.m_sx, p.m_sy, p.m_angle};
        std::copy(std::begin(g), std::end(g), std::begin(r.m_reals));
        break;
    }
    case TData::KindFrameRect: {
        const double g[5] = {p.m_x1, p.m_y1, p.m_x2, p.m_y2, double(p.m_lineWidth)};
        std::copy(std::begin(g), std::end(g), std::begin(r.m_reals));
        break;
    }
    case TData::KindFramePoly:
        // A polygon has no fixed number of points, so they go to m_points and the line width takes
        // real 0, not real 4 as for a rectangle.
        r.m_reals[0] = double(p.m_lineWidth);
        r.m_points = p.m_points;
        break;
    }
}

// The reals hold what SavePlacement wrote; a line width is an int again.
int LineWidth(double w) { return std::isfinite(w) ? int(std::trunc(std::fmax(std::fmin(w, 1e6), -1e6))) : 1; }

// The material of the record made again at index (-1 appends).
void Rebuild(CVazavLayerOverlay& m, const CUndoData& r, int index)
{
    CVazavLayerOverlayProp p;
    const double* g = r.m_reals;
    switch (r.m_values[2]) {
    case TData::KindImage: {
        CImage32 plain;
        // An image material cannot be made from its placement alone: without stored pixels, or
        // when they cannot be exported, nothing is added.
        if (!r.m_material || !r.m_material->Export(&plain)) return;
        p.SetImg(g[0], g[1], g[2], g[3], g[4]);
        m.AddImg(index, plain, p, true);
        break;
    }
    case TData::KindFrameRect:
        // LineWidth drops the fraction and clamps to a million either way, as converting an
        // out-of-range double to int is undefined: 2.9 gives 2, 5e9 gives 1000000 and a NaN gives
        // 1.
        p.SetFrameRect(g[0], g[1], g[2], g[3], LineWidth(g[4]));
        p.m_color = r.m_color;
        m.AddFrame(index, p, true, true);
        break;
    case TData::KindFramePoly:
        p.SetFramePoly(r.m_points, LineWidth(g[0]));
        p.m_color = r.m_color;
        m.AddFrame(index, p, false, true);
        break;
    default:
        break;
    }
}

void Place(CVazavLayerOverlay& m, const CUndoData& r)
{
    undo_edit::SelectOnly(m.Materials(), r.m_values[1]);
    TData* d = m.Materials().item(m.Materials().current());
    // The kinds have to agree before anything is written, or the reals of one kind would be read
    // as the geometry of another.
    if (!d || int(d->Kind()) != r.m_values[2]) return;
    const double* g = r.m_reals;
    switch (d->Kind()) {
    case TData::KindImage: d->SetImagePos(g[0], g[1], g[2], g[3], g[4]); break;
    case TData::KindFrameRect:
        d->SetFrameRectPos(g[0], g[1], g[2], g[3], LineWidth(g[4]));
        d->Prop().m_color = r.m_color;
        break;
    case TData::KindFramePoly:
        d->SetFramePolyPos(r.m_points, LineWidth(g[0]));
        d->Prop().m_color = r.m_color;
        break;
    }
}

// Value 0, value 1 and, with a current material, its placement.
CUndoData* BeginMaterial(CVazavUndo& h, int kind, const CVazavLayer* layer, int index,
                         std::string name)
{
    CUndoData* r = h.BeforePush();
    r->m_kind = kind;
    r->m_name = std::move(name);
    r->m_values[0] = index;
    // Value 1 stays -1 when there is no layer or no current material, and no placement is saved
    // then.
    r->m_values[1] = -1;
    if (!layer) return r;
    const CVazavLayerOverlay::TMaterialList& list = layer->Overlay().Materials();
    if (const TData* m = list.item(list.current())) {
        r->m_values[1] = list.current();
        SavePlacement(*m, *r);
    }
    // The record is handed back still open: each caller adds what its kind needs and then has to
    // call AfterPush.
    return r;
}

const TData* Current(const CVazavLayer* layer)
{
    if (!layer) return nullptr;
    const CVazavLayerOverlay::TMaterialList& list = layer->Overlay().Materials();
    return list.item(list.current());
}

} // namespace

bool CVazavUndo::PushUndoMatAdd(const CVazavLayer* layer, int index, const CImageTile<CImage32>* img,
                                std::string name)
{
    // The index and placement come from the current material, so this is called once the new
    // material is in the list and current.
    CUndoData* r = BeginMaterial(*this, UndoMatAdd, layer, index, std::move(name));
    r->m_material = CopyTiles(img);
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoMatDelete(const CVazavLayer* layer, int index, std::string name)
{
    CUndoData* r = BeginMaterial(*this, UndoMatDelete, layer, index, std::move(name));
    const TData* m = Current(layer);
    // Has to run while the material still exists. Only an image needs its pixels kept; a frame is
    // drawn again from its geometry and colour.
    if (m && m->IsImage()) r->m_material = CopyTiles(&m->Img());
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoMatMove(const CVazavLayer* layer, int index, std::string name)
{
    // Saves the placement as it stands, which the undo will set again, so the push comes before
    // the material is moved.
    BeginMaterial(*this, UndoMatMove, layer, index, std::move(name));
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoMatInsert(const CVazavLayer*, int index, int from, int to,
                                   std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoMatInsert;
    r->m_name = std::move(name);
    r->m_values[0] = index;
    r->m_values[1] = from;
    // Value 2 is the target index in this step, not a material kind as in the other three.
    r->m_values[2] = to;
    AfterPush();
    return true;
}

namespace undo_edit {

bool CaptureMaterial(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e)
{
    switch (undo.m_kind) {
    case UndoMatAdd:
        redo.m_color = undo.m_color;
        redo.m_points = undo.m_points;
        redo.m_material = CopyTiles(undo.m_material.get());
        // Having no image to copy is fine, as for a frame; a copy that failed makes the capture
        // fail.
        return !undo.m_material || redo.m_material;
    case UndoMatDelete:
        // The redo of a delete only erases by index, so the image is not copied.
        redo.m_color = undo.m_color;
        return true;
    case UndoMatMove: {
        const CVazavLayer* layer = e.LayerAt(undo.m_values[0]);
        const TData* m = layer ? layer->Overlay().Materials().item(undo.m_values[1]) : nullptr;
        // Takes the placement from after the edit, which the undo is about to overwrite. If the
        // material is gone the capture still succeeds with no placement added.
        if (m) SavePlacement(*m, redo);
        return true;
    }
    default:
        return true;
    }
}

int ApplyMaterial(int dir, CVazavUndoDocument& e, CUndoData& record)
{
    CVazavLayer* layer = e.LayerAt(record.m_values[0]);
    if (!layer) return record.m_kind == UndoMatMove ? FLAGS_PLACE : FLAGS_MATERIAL;
    CVazavLayerOverlay& m = layer->Overlay();
    CVazavLayerOverlay::TMaterialList& list = m.Materials();
    const int index = record.m_values[1];
    int flags = FLAGS_MATERIAL;
    switch (record.m_kind) {
    case UndoMatAdd:
        if (dir == 0) {
            list.erase(index);
        } else {
            // Back at the index it was added at, which is the end when it was appended.
            Rebuild(m, record, index);
        }
        break;
    case UndoMatDelete:
        if (dir == 0) Rebuild(m, record, index);
        else list.erase(index);
        break;
    case UndoMatMove:
        // No dir is passed: undo and redo records each hold the placement to set.
        Place(m, record);
        flags = FLAGS_PLACE;
        break;
    default: {
        const int a = record.m_values[1], b = record.m_values[2];
        const int to = dir == 0 ? a : b;
        // For a material moved from 3 to 1 the undo calls insert(3, 1) and selects 3, and the redo
        // calls insert(1, 3) and selects 1. The selection follows only when the insert succeeds.
        if (list.insert(to, dir == 0 ? b : a)) SelectOnly(list, to);
        break;
    }
    }
    // Runs after the list has its final state, for each of the kinds, so the overlay is updated
    // from the restored materials.
    m.Update();
    layer->Edit();
    e.Edit();
    return flags;
}

} // namespace undo_edit
} // namespace zelk
