/*
 * Turns a drag line, a point or a grid request into smaller frames. The entry points look at the
 * kind of the current layer and go on to a vector or a material routine; each takes an editable
 * layer, works out the gap in pixels, then the new shapes, and only then changes anything. Line
 * cuts pass through FindCuts, which accepts or refuses a frame, and then StraightCut or
 * SplitOutline, which build the two parts. One NLayerStep is shared by all cuts of a call, so it
 * has to be taken before the first frame is touched, and the Finish functions run once after the
 * last change.
 */
#include "_vazav/edit/edit_frame_divide.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/undo.h"
#include "zelk/core/geometry.h"
#include "zelk/core/libzelk.h"

#include <cmath>
#include <cstdlib>

namespace zelk {

namespace {

using TPoint = CVector2<double>;

// ---- gaps ----

struct NGaps {
    // Used when the dividing line is mostly vertical, and between the columns of a grid.
    int h = 0; // between parts side by side
    // Used when the dividing line is mostly horizontal, and between the rows of a grid.
    int v = 0; // between parts one above the other
};

// A value not in pixels is in millimetres; the factor 0.1 makes centimetres of it for the
// conversion. At 350 dpi a gap of 5 is 0.5 cm, or 68 pixels. A negative result counts as no gap,
// since the cuts below would make the parts overlap.
int GapPixels(int value, bool pixels, int dpi)
{
    const int g = pixels ? value : Cm2PixelI(value * 0.1, dpi);
    return g < 0 ? 0 : g;
}

// The control carried by the event wins over the engine's own, so an action can run with other
// tool options than the current ones. The answer may still be null; the callers test it.
CVazavControl* ControlOf(const CVazavEditContext& event, const CVazavEngine& e)
{
    return event.Control() ? event.Control() : e.Control();
}

// The divide tool's gaps, each with its own unit.
NGaps ToolGaps(const CVazavEditContext& event, const CVazavEngine& e)
{
    // Without a control the default options stand, so a pair of gaps comes out in every case.
    NFrameDivideOptions o;
    if (const CVazavControl* c = ControlOf(event, e)) o = c->frameDivide;
    return {GapPixels(o.gapX, o.unitX == 0, e.Dpi()), GapPixels(o.gapY, o.unitY == 0, e.Dpi())};
}

// The settings' gaps, unless the divide tool is told to use its own; those are
// pixels when asPixels.
NGaps ObjectGaps(const CVazavEditContext& event, const CVazavEngine& e, bool toolAsPixels)
{
    // The tool's own gaps apply when its flag is off; with the flag on, or without a control, the
    // settings decide. With toolAsPixels the tool's units are ignored: a value of 5 is 5 pixels
    // even if the unit says millimetres.
    const CVazavControl* c = ControlOf(event, e);
    if (c && !c->frameDivide.on) {
        if (!toolAsPixels) return ToolGaps(event, e);
        return {std::max(0, c->frameDivide.gapX), std::max(0, c->frameDivide.gapY)};
    }
    const CVazavSystem* s = e.System();
    // Stands in for an engine without settings, so the gaps below can be read in one way. It is
    // built once and only read.
    static const CVazavSystem defaults;
    if (!s) s = &defaults;
    const int h = s->FrameGapX(), v = s->FrameGapY();
    const bool pixels = s->FrameGapPixels();
    return {GapPixels(h, pixels, e.Dpi()), GapPixels(v, pixels, e.Dpi())};
}

// ---- the cut of one outline by a line ----

// Where the line crosses edge `edge`, and the two points on that edge half the gap
// away from the line on either side (minus towards the edge's start).
struct NCut {
    // Edge k runs from outline point k to point k + 1, the last edge back to point 0.
    int edge = -1;
    TPoint at, minus, plus;
};

// Clockwise on screen from the top left corner, so edge 0 is the top, 1 the right side, 2 the
// bottom and 3 the left side. The part that keeps point 0 is therefore the left or the upper one
// in a straight cut.
std::vector<TPoint> RectOutline(const NRECT& r)
{
    const double x = r.x, y = r.y, w = r.width, h = r.height;
    return {TPoint(x, y), TPoint(x + w, y), TPoint(x + w, y + h), TPoint(x, y + h)};
}

// True when the line crosses exactly two edges and both offset points of each lie
// on their edge: each part's cut edge then runs parallel to the line at distance
// half, on either side, whatever the outline's orientation.
bool FindCuts(const std::vector<TPoint>& outline, const CLine& line, double half, NCut (&cuts)[2])
{
    const size_t n = outline.size();
    // Fewer than three points enclose nothing, and a line without length has no direction to
    // measure the angles against; both mean no cut.
    if (n < 3) return false;
    double lx = line.x1 - line.x0, ly = line.y1 - line.y0;
    const double ll = std::hypot(lx, ly);
    if (ll == 0.0) return false;
    lx /= ll;
    ly /= ll;
    int found = 0;
    for (size_t k = 0; k < n; ++k) {
        const TPoint& a = outline[k];
        const TPoint& b = outline[(k + 1) % n];
        double ex = b.x - a.x, ey = b.y - a.y;
        const double el = std::hypot(ex, ey);
        // Doubled points make an edge without length, which would divide by zero below; it is
        // passed over and its neighbours still count.
        if (el == 0.0 || !std::isfinite(el)) continue;
        CLine edge;
        edge.Set(a.x, a.y, b.x, b.y);
        TPoint c;
        // The crossing must lie on the drag itself as well as on the edge. A drag that ends inside
        // a frame crosses one edge only and leaves the frame whole.
        if (!line.GetCrossPointNew(&edge, &c) || !line.Between(&c) || !edge.Between(&c)) continue;
        ex /= el;
        ey /= el;
        // half is measured square to the line, but the points move along the edge, so the way
        // grows as the edge leans towards the line: half 3 on an edge at 30 degrees gives 3 / 0.5
        // = 6. The clamp keeps rounding from handing acos a value beyond 1, which would give NaN.
        const double sine = std::sin(std::acos(std::fmax(-1.0, std::fmin(1.0, lx * ex + ly * ey))));
        const double d = sine == 0.0 ? half : half / sine;
        const TPoint minus(c.x - d * ex, c.y - d * ey), plus(c.x + d * ex, c.y + d * ey);
        // A crossing too near a corner has no room for the gap on its edge and is not counted,
        // which leaves the frame without its two cuts.
        if (!edge.Between(&minus) || !edge.Between(&plus)) continue;
        // A third usable crossing, possible on a concave outline, would make more than two parts,
        // so the frame is refused.
        if (found == 2) return false;
        cuts[found++] = NCut{int(k), c, minus, plus};
    }
    return found == 2;
}

// The two parts of a cut outline: the first keeps the outline's first point.
void SplitOutline(const std::vector<TPoint>& outline, const NCut (&cuts)[2], std::vector<TPoint>& first,
                  std::vector<TPoint>& second)
{
    // FindCuts walks the edges in order, so e0 is less than e1; the iterator ranges below rely on
    // it. For a rectangle cut on edges 0 and 2 the first part is p0, minus, plus, p3 and the
    // second plus, p1, p2, minus, where each minus and plus belongs to its own cut.
    const int e0 = cuts[0].edge, e1 = cuts[1].edge, n = int(outline.size());
    first.assign(outline.begin(), outline.begin() + e0 + 1);
    first.push_back(cuts[0].minus);
    first.push_back(cuts[1].plus);
    // Empty when the second cut is on the last edge, since that edge returns to point 0, which the
    // part already has.
    first.insert(first.end(), outline.begin() + e1 + 1, outline.begin() + n);
    second.clear();
    second.push_back(cuts[0].plus);
    second.insert(second.end(), outline.begin() + e0 + 1, outline.begin() + e1 + 1);
    second.push_back(cuts[1].minus);
}

// An exact diagonal counts as horizontal, so it takes the vertical gap.
bool MostlyVertical(int x0, int y0, int x1, int y1) { return std::abs(x0 - x1) < std::abs(y0 - y1); }

// A straight cut of a rectangle, (x, y, w, h) split at c along the line's direction:
// the kept part ends at c - half, the new part starts at c + half - odd.
struct NStraight {
    // Both keep the outer borders of the old rectangle; only the sides along the cut move.
    NRECT kept, added;
};
// With a gap of 5, half is 3 and odd is 1: a cut at 100 ends the kept part at 97 and starts the
// new one at 102. With a gap of 4, half is 2 and odd 0, giving 98 and 102. Taking off odd is what
// makes up for rounding half upwards.
NStraight StraightCut(const NRECT& r, bool vertical, const TPoint& c, int half, int odd)
{
    NStraight s{r, r};
    if (vertical) {
        const int cx = int(std::trunc(c.x));
        s.kept.width = cx - half - r.x;
        s.added.x = cx + half - odd;
        // Measured back from the old far border, so that border stays where it was.
        s.added.width = r.x + r.width - s.added.x;
    } else {
        const int cy = int(std::trunc(c.y));
        s.kept.height = cy - half - r.y;
        s.added.y = cy + half - odd;
        s.added.height = r.y + r.height - s.added.y;
    }
    return s;
}

// ---- the layer at hand ----

CVazavLayer* EditableLayer(const NLayerRun& run)
{
    // The run is tested first, because its engine is only asked for once it holds.
    if (!run) return nullptr;
    CVazavLayer* l = run.E().ActiveLayer();
    return l && !l->Locked() ? l : nullptr;
}

// The current layer when a frame action of this kind may change it (a vector layer
// for frame objects, a raster layer for frame materials), a pending liquify edit
// closed.
CVazavLayer* FrameLayer(CVazavEditContext& event, const NLayerRun& run, bool vector)
{
    // The checks come before EndLiquify, so a refused action leaves a pending liquify edit open.
    // An accepted one closes it before the layer step is recorded, which keeps the two edits
    // apart.
    CVazavLayer* layer = EditableLayer(run);
    if (!layer || (vector ? !layer->IsVector() : !layer->TypeBitmap())) return nullptr;
    CVazavAct::EndLiquify(event);
    return layer;
}

// The whole-layer step, once per division.
struct NLayerStep {
    // The step refers to the caller's run and must not outlive it.
    const NLayerRun& run;
    CVazavLayer* layer;
    const char* name;
    bool recorded = false;
    // Called before each change but records only the first time, so a line that crosses no frame
    // leaves no step behind and one that cuts ten frames leaves a single one. On false the caller
    // must change nothing.
    bool Take()
    {
        if (recorded) return true;
        const int index = run.E().ActiveIndex();
        recorded = run.Record([&](CVazavUndo& u) { return u.PushUndoLayer(layer, index, name); });
        return recorded;
    }
};

// Called once after all frames of the layer are reshaped, not for each frame.
void FinishVector(CVazavEditContext& event, CVazavLayer* layer) { CVazavAct::VectorEdit(event, layer, nullptr); }

// The overlay is brought up to date before the layer and the document are marked as edited and the
// view is made dirty.
void FinishMaterials(const NLayerRun& run, CVazavLayer* layer)
{
    layer->Overlay().Update();
    layer->Edit();
    // The qualified name calls the base class's Edit directly, even where CVazavEngine has one of
    // its own.
    run.E().CVazavCore::Edit();
    run.DirtyAll();
}

// Needed after each new shape: the thumb is given its size first, then its content.
void RefreshThumb(CVazavVector* o)
{
    o->ResizeThumb();
    o->UpdateThumb();
}

// A copy of frame at list position index (the frame moves up by one), or at the end
// for index -1; null when the list is full.
CVazavVector* CopyFrame(CVazavEngine& e, CVazavLayer* layer, const CVazavVector* frame, int index)
{
    // The new object starts as a full copy, so it has the frame's properties, and the caller then
    // gives it its own shape. Inserting shifts list positions, so callers go on with the object
    // pointers they hold and do not look the frame up by index again.
    CVazavLayerVector::TObjectList& list = layer->Vector().List();
    CVazavVector* o = e.AddVector(layer, index < 0 ? list.count() : index);
    if (o) o->Copy(frame, frame->Core());
    return o;
}

// Walks the frames from the lowest index, cuts each one that FindCuts accepts, lets the old object
// become the first part and appends the second. A frame that cannot be cut is skipped; a full list
// or a failed step ends the walk, and the cuts already made remain.
bool DivideVectorFrames(CVazavEditContext& event, int x0, int y0, int x1, int y1, bool noGap)
{
    NLayerRun run(event);
    CVazavLayer* layer = FrameLayer(event, run, true);
    if (!layer) return false;
    CVazavEngine& e = run.E();
    const NGaps gaps = ObjectGaps(event, e, false);
    const bool vertical = MostlyVertical(x0, y0, x1, y1);
    const int g = vertical ? gaps.h : gaps.v;
    // Rounded up so that both halves together cover an odd gap; a gap of 5 gives 3, and odd then
    // takes one pixel back in a straight cut.
    const int half = noGap ? 0 : (g + 1) / 2;
    const int odd = noGap ? 0 : g % 2;
    CLine line;
    line.Set(x0, y0, x1, y1);
    CVazavLayerVector::TObjectList& list = layer->Vector().List();
    NLayerStep step{run, layer, "Div Frame"};
    // Fixed before the loop: the new parts go to the end of the list, and would otherwise be
    // visited and perhaps cut again by the same line.
    const int count = list.count();
    for (int i = 0; i < count; ++i) {
        CVazavVector* o = list.item(i);
        if (!o) continue;
        const TVectorType kind = o->Prop().m_type;
        if (kind != VectorFrame && kind != VectorFrameRect) continue;
        const std::vector<TPoint> outline = kind == VectorFrameRect ? RectOutline(o->Rect()) : o->Points();
        NCut cuts[2];
        // Tested before the step is taken, so frames the line misses cost nothing.
        if (!FindCuts(outline, line, half, cuts)) continue;
        // The other part must be made, or the frame would lose it.
        if (list.count() >= list.capacity() || !step.Take()) break;
        CVazavVector* added = CopyFrame(e, layer, o, -1);
        if (!added) break;
        const double lw = o->Prop().m_lineWidth;
        // Only when both crossings share the coordinate across the cut can the parts stay
        // rectangles. A slightly slanted line turns them into polygons with a slanted edge.
        const bool straight = kind == VectorFrameRect && (vertical ? cuts[0].at.x == cuts[1].at.x
                                                                  : cuts[0].at.y == cuts[1].at.y);
        if (straight) {
            const NStraight s = StraightCut(o->Rect(), vertical, cuts[0].at, half, odd);
            o->SetFrameRect(s.kept.x, s.kept.y, s.kept.width, s.kept.height, lw);
            added->SetFrameRect(s.added.x, s.added.y, s.added.width, s.added.height, lw);
        } else {
            std::vector<TPoint> first, second;
            SplitOutline(outline, cuts, first, second);
            o->SetFrame(first, lw);
            added->SetFrame(second, lw);
        }
        RefreshThumb(o);
        RefreshThumb(added);
    }
    // Runs after an early break too, since frames before it may have changed.
    if (step.recorded) FinishVector(event, layer);
    return step.recorded;
}

// Works as DivideVectorFrames does, on the overlay's materials, with the gaps always from the
// divide tool.
bool DivideMaterialFrames(CVazavEditContext& event, int x0, int y0, int x1, int y1)
{
    NLayerRun run(event);
    CVazavLayer* layer = FrameLayer(event, run, false);
    if (!layer) return false;
    CVazavEngine& e = run.E();
    const NGaps gaps = ToolGaps(event, e);
    const bool vertical = MostlyVertical(x0, y0, x1, y1);
    const int g = vertical ? gaps.h : gaps.v;
    const int half = (g + 1) / 2;
    CLine line;
    line.Set(x0, y0, x1, y1);
    CVazavLayerOverlay& overlay = layer->Overlay();
    CVazavLayerOverlay::TMaterialList& list = overlay.Materials();
    NLayerStep step{run, layer, "Div Frame (Material)"};
    // As with vector frames, materials added during the loop are not visited.
    const int count = list.count();
    for (int i = 0; i < count; ++i) {
        CVazavLayerOverlayData* m = list.item(i);
        if (!m || !m->IsFrame()) continue;
        const bool rect = m->Kind() == CVazavLayerOverlayData::KindFrameRect;
        const NRECT r = m->Prop().Rect();
        const std::vector<TPoint> outline = rect ? RectOutline(r) : m->Prop().m_points;
        NCut cuts[2];
        if (!FindCuts(outline, line, half, cuts)) continue;
        if (!overlay.CanAddMaterial() || !step.Take()) break;
        CVazavLayerOverlayProp p;
        // The new material starts from default properties, not as a copy, so the colour and the
        // line width are carried over by hand.
        p.m_color = m->Prop().m_color;
        const int lw = m->Prop().m_lineWidth;
        const bool straight = rect && (vertical ? cuts[0].at.x == cuts[1].at.x : cuts[0].at.y == cuts[1].at.y);
        if (straight) {
            const NStraight s = StraightCut(r, vertical, cuts[0].at, half, g % 2);
            // Materials take two corners, not a size, hence position plus width and height; the
            // sum is made in doubles.
            m->SetFrameRectPos(s.kept.x, s.kept.y, double(s.kept.x) + s.kept.width,
                               double(s.kept.y) + s.kept.height, lw);
            p.SetFrameRect(s.added.x, s.added.y, double(s.added.x) + s.added.width,
                           double(s.added.y) + s.added.height, lw);
            overlay.AddFrame(p, true, false);
        } else {
            std::vector<TPoint> first, second;
            SplitOutline(outline, cuts, first, second);
            // A rectangle cut at a slant is a rectangle no more, so its kind changes before it
            // gets the points.
            m->SetKind(CVazavLayerOverlayData::KindFramePoly);
            m->SetFramePolyPos(first, lw);
            m->Align();
            p.SetFramePoly(second, lw);
            if (CVazavLayerOverlayData* added = overlay.AddFrame(p, false, false)) added->Align();
        }
    }
    if (step.recorded) FinishMaterials(run, layer);
    return step.recorded;
}

// Only rectangular frames count; a polygon under the point is passed over, and where rectangles
// overlap the lowest index wins.
int FrameAt(const CVazavLayer& layer, int x, int y)
{
    const CVazavLayerVector::TObjectList& list = layer.Vector().List();
    for (int i = 0; i < list.count(); ++i) {
        const CVazavVector* o = list.item(i);
        if (o && o->Prop().m_type == VectorFrameRect && o->Rect().Inside(x, y)) return i;
    }
    return -1;
}

// The cells of a grid over r: false when a count is below 1 or a cell would be empty.
bool GridCells(const NRECT& r, int rows, int columns, int gapX, int gapY, std::vector<NRECT>& cells)
{
    if (rows < 1 || columns < 1) return false;
    // In 64 bits, as count times gap may exceed an int. Width 100 with 3 columns and gap 5 gives
    // (100 - 10) / 3 = 30, so the cells start at 0, 35 and 70.
    const int64_t cw = (int64_t(r.width) - int64_t(columns - 1) * gapX) / columns;
    const int64_t ch = (int64_t(r.height) - int64_t(rows - 1) * gapY) / rows;
    if (cw <= 0 || ch <= 0) return false;
    cells.clear();
    // Row by row from the top left; the callers count on cell 0 being the one for the old frame.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            cells.emplace_back(int(r.x + j * (cw + gapX)), int(r.y + i * (ch + gapY)), int(cw), int(ch));
    return true;
}

// The cells are worked out and the room for them checked before the step is taken, so a refusal
// changes nothing.
bool GridVector(CVazavEditContext& event, int x, int y, int rows, int columns, int gapX, int gapY, bool pixels)
{
    NLayerRun run(event);
    CVazavLayer* layer = FrameLayer(event, run, true);
    if (!layer) return false;
    CVazavEngine& e = run.E();
    const int index = FrameAt(*layer, x, y);
    if (index < 0) return false;
    CVazavLayerVector::TObjectList& list = layer->Vector().List();
    CVazavVector* frame = list.item(index);
    std::vector<NRECT> cells;
    if (!GridCells(frame->Rect(), rows, columns, GapPixels(gapX, pixels, e.Dpi()), GapPixels(gapY, pixels, e.Dpi()),
                   cells))
        return false;
    // One less than the cells, because the old frame itself becomes cell 0.
    if (int64_t(list.count()) + int64_t(cells.size()) - 1 > list.capacity()) return false;
    NLayerStep step{run, layer, "Div Frame (Vector)"};
    if (!step.Take()) return false;
    const double lw = frame->Prop().m_lineWidth;
    for (size_t c = 1; c < cells.size(); ++c) {
        // Each at the frame's first place: the frame stays above all its cells, which
        // lie in reverse order of creation.
        CVazavVector* cell = CopyFrame(e, layer, frame, index);
        if (!cell) break;
        cell->SetFrameRect(cells[c].x, cells[c].y, cells[c].width, cells[c].height, lw);
        RefreshThumb(cell);
    }
    // Uses the pointer kept from before the insertions; by now position index holds the cell made
    // last.
    frame->SetFrameRect(cells[0].x, cells[0].y, cells[0].width, cells[0].height, lw);
    RefreshThumb(frame);
    FinishVector(event, layer);
    return true;
}

// Divides the list's current material, whatever the point of the event. It must be a rectangle, as
// polygons have no rows and columns.
bool GridMaterial(CVazavEditContext& event, int rows, int columns)
{
    NLayerRun run(event);
    CVazavLayer* layer = FrameLayer(event, run, false);
    if (!layer) return false;
    CVazavLayerOverlay& overlay = layer->Overlay();
    CVazavLayerOverlay::TMaterialList& list = overlay.Materials();
    const int index = list.current();
    CVazavLayerOverlayData* m = list.item(index);
    if (!m || m->Kind() != CVazavLayerOverlayData::KindFrameRect) return false;
    const NGaps gaps = ToolGaps(event, run.E());
    std::vector<NRECT> cells;
    if (!GridCells(m->Prop().Rect(), rows, columns, gaps.h, gaps.v, cells)) return false;
    // The same room check as in GridVector, against the overlay's own limit.
    if (int64_t(list.count()) + int64_t(cells.size()) - 1 > CVazavLayerOverlay::MATERIAL_MAX) return false;
    NLayerStep step{run, layer, "Div Frame (Vector)"};
    if (!step.Take()) return false;
    const int lw = m->Prop().m_lineWidth;
    for (size_t c = 1; c < cells.size(); ++c) {
        const NRECT& r = cells[c];
        CVazavLayerOverlayProp p;
        p.SetFrameRect(r.x, r.y, double(r.x) + r.width, double(r.y) + r.height, lw);
        p.m_color = m->Prop().m_color;
        if (!overlay.AddFrame(index, p, true, false)) break;
    }
    const NRECT& r = cells[0];
    m->SetFrameRectPos(r.x, r.y, double(r.x) + r.width, double(r.y) + r.height, lw);
    FinishMaterials(run, layer);
    return true;
}

} // namespace

bool EventDivFrame(CVazavEditContext& event, int x0, int y0, int x1, int y1, bool noGap)
{
    // A drag without length has no direction and is refused before any lock or liquify edit is
    // touched.
    if (x0 == x1 && y0 == y1) return false;
    const CVazavEngine* e = event.Core();
    const CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    if (!layer) return false;
    if (layer->IsVector()) return DivideVectorFrames(event, x0, y0, x1, y1, noGap);
    return DivideMaterialFrames(event, x0, y0, x1, y1);
}

// A pure query: it takes no run, closes no liquify edit and records nothing. index may be null
// when only the answer matters.
bool CanEventDivFrameRect(CVazavEditContext& event, int x, int y, int* index)
{
    const CVazavEngine* e = event.Core();
    const CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    const int found = layer && layer->IsVector() ? FrameAt(*layer, x, y) : -1;
    if (index) *index = found;
    return found >= 0;
}

// Splits without FindCuts: the point gives the cut position directly, and the parts are always
// rectangles.
bool EventDivFrameRect(CVazavEditContext& event, int x, int y, bool horizontalCut)
{
    NLayerRun run(event);
    CVazavLayer* layer = FrameLayer(event, run, true);
    if (!layer) return false;
    CVazavEngine& e = run.E();
    const int index = FrameAt(*layer, x, y);
    if (index < 0) return false;
    CVazavLayerVector::TObjectList& list = layer->Vector().List();
    if (list.count() >= list.capacity()) return false;
    CVazavVector* frame = list.item(index);
    // The tool's gaps are taken as pixels here whatever their unit, unlike in a cut by a line.
    const NGaps gaps = ObjectGaps(event, e, true);
    const int g = horizontalCut ? gaps.v : gaps.h;
    // Half on each side, the odd pixel on the kept part's side: the parts lie
    // exactly the gap apart.
    const int half = g / 2, odd = g % 2;
    const int lw = frame->Prop().m_lineWidth;
    const NRECT r = frame->Rect();
    const int from = horizontalCut ? r.y : r.x, size = horizontalCut ? r.height : r.width;
    const int at = horizontalCut ? y : x;
    // A point close to either border is refused: with line width 3 and half 2, it must lie more
    // than 8 pixels from both sides along the cut direction.
    if (!((at - from) - half > 2 * lw && (from + size - at) - half > 2 * lw)) return false;
    NLayerStep step{run, layer, "Div Frame"};
    if (!step.Take()) return false;
    // Inserted at the frame's own place, so the new part lies just below the frame, which moves up
    // by one. The copy is made while the frame still has its old shape.
    CVazavVector* added = CopyFrame(e, layer, frame, index);
    if (!added) return false;
    NRECT kept = r, other = r;
    if (horizontalCut) {
        // With a gap of 5 and y = 100 the kept part ends at 97 and the other starts at 102.
        kept.height = y - r.y - odd - half;
        other.y = y + half;
        other.height = r.y + r.height - y - half;
    } else {
        kept.width = x - r.x - odd - half;
        other.x = x + half;
        other.width = r.x + r.width - x - half;
    }
    frame->SetFrameRect(kept.x, kept.y, kept.width, kept.height, lw);
    added->SetFrameRect(other.x, other.y, other.width, other.height, lw);
    RefreshThumb(frame);
    RefreshThumb(added);
    FinishVector(event, layer);
    return true;
}

// On a layer that is not a vector layer the point and the three gap arguments are not used.
bool EventDivFrameRectN(CVazavEditContext& event, int x, int y, int rows, int columns, int gapX, int gapY,
                        int gapsInPixels)
{
    const CVazavEngine* e = event.Core();
    const CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    if (!layer) return false;
    if (layer->IsVector()) return GridVector(event, x, y, rows, columns, gapX, gapY, gapsInPixels != 0);
    return GridMaterial(event, rows, columns);
}

} // namespace zelk
