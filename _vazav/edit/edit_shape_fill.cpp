// Shape fills (see edit_shape_fill.h).
#include "_vazav/edit/edit_shape_fill.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/core/bezier_path.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/outline_shape.h"

#include <cmath>
#include <string>

namespace zelk {

namespace {

using TPoints = std::vector<CVector2<double>>;
using TContours = std::vector<TPoints>;

// The undo step's name, depending on whether the layer's pixels or its mask are being filled.
struct NShapeNames {
    const char* layer;
    const char* mask;
};

// What one action fills with, read once from the control.
struct NShapeSettings {
    NShapeFillOptions options;
    CVazavBrushSymmetry symmetry;
    // Read by EventFillPolygon alone; the other shapes fix their fill rule themselves.
    bool evenOdd = false;
};

NShapeSettings Settings(const CVazavEditContext& event)
{
    NShapeSettings s;
    if (const CVazavControl* control = event.Control()) {
        s.options = control->shapeFill;
        s.symmetry = control->shapeSymmetry;
        s.evenOdd = control->shapeFill.polygonOption;
    }
    return s;
}

double ViewRotation(const CVazavEditContext& event) { return event.ViewRotation(); }

// The mask's polygon fill: anti-aliased coverage, or hard edges cut at half coverage.
CPolygonInfo MaskPolygonInfo(bool antialias, bool nonZero)
{
    // Without SetNonZero the info keeps its even-odd rule, which the frame bands depend on to keep
    // their middle open.
    CPolygonInfo info(true);
    info.hardEdge = !antialias;
    if (nonZero) info.SetNonZero();
    return info;
}

// Copy n of every contour, mapped by the symmetry about the outline's first vertex.
TContours SymmetricCopy(const TContours& outline, const CVazavBrushSymmetry& symmetry, int n, int w, int h)
{
    // Each copy starts from the untouched outline, so the mappings do not pile up from one n to
    // the next. The test also guards outline[0][0], which does not exist for an empty outline.
    TContours copy = outline;
    if (!outline.empty() && !outline[0].empty()) symmetry.Apply(copy, n, w, h, outline[0][0]);
    return copy;
}

// The outline filled into the mask once per copy (copies: the symmetry's count, or 1).
void FillOutline(CImageTile<CImage8>& mask, const TContours& outline, CPolygonInfo& info,
                 const CVazavBrushSymmetry& symmetry, int copies, unsigned char opacity)
{
    // All copies go into one mask before any colour is painted, so the symmetry as a whole makes a
    // single fill and a single undo step. The opacity is written as the mask's value, while the
    // fill itself runs at full strength 255.
    for (int n = 0; n < copies; ++n) {
        const TContours copy = SymmetricCopy(outline, symmetry, n, mask.Width(), mask.Height());
        FillPolygon(&info, &mask, copy, TBpp8{opacity}, 255);
    }
}

// The common frame around one shape. ready tells whether the geometry is usable
// (false: too few points, the list is emptied and nothing else happens); draw fills
// the mask. A point list is emptied once the action got past its refusals.
template <class TDraw>
void ShapeFill(CVazavEditContext& event, const NShapeNames& names, TBpp32 colour, TPoints* points, bool ready,
               TDraw draw)
{
    // Held until the function returns, so the drawing, the painting and the view update all run
    // under the lock flag.
    NEditLock lock(event);
    if (!lock) return;
    CVazavAct::EndLiquify(event);
    // Besides refusing unsuitable layers, this guarantees that the engine and its active layer are
    // not null, which the lines below rely on without testing.
    if (!CanEventFill(event)) return;
    // Tested after the lock and layer refusals, so a list with too few points survives those but
    // is emptied here.
    if (!ready) {
        if (points) points->clear();
        return;
    }
    CVazavEngine* engine = event.Core();
    CVazavLayer* layer = engine->ActiveLayer();
    if (layer->HiddenOrLocked()) return;
    // When this is false nothing is painted, yet the point list is still emptied at the end,
    // unlike after the refusals above.
    if (layer->ActFillBitmap()) {
        CImageTile<CImage8> mask;
        // The mask has the canvas's size, so the shapes can draw in canvas coordinates without an
        // offset. If it cannot be had, no step is recorded.
        if (mask.Resize(engine->Width(), engine->Height())) {
            draw(mask);
            // The layer's current operand picks the fill, the step name and the matching
            // after-edit call together. The rectangle the fill returns is handed on to that call.
            if (layer->OpMask()) {
                const NRECT r = CVazavAct::FillMask_(colour, mask, engine, event.Undo(), names.mask);
                CVazavAct::LayerMaskEdit(event.View(), layer, r);
            } else {
                const NRECT r = CVazavAct::FillCurrent(colour, mask, engine, event.Undo(), names.layer);
                CVazavAct::LayerEdit(event.View(), layer, r);
            }
        }
    }
    // This has to stay last: the draw functions of the point-list actions read the caller's list
    // by reference, and clearing it sooner would leave them nothing to draw.
    if (points) points->clear();
}

// Negative extents folded into the origin.
void AlignDrag(double& x, double& y, double& w, double& h)
{
    // A drag to the left from x = 50 with w = -20 becomes x = 30 with w = 20, covering the same
    // span.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
}

// A closed point list without a last point that repeats the first.
void DropClosingPoint(TPoints& points)
{
    // A repeated first point would add a closing edge of length zero, which has no direction for
    // rounding a corner or offsetting a frame. The comparison is exact, one point at most is
    // removed, and a lone point stays.
    if (points.size() > 1 && points.back().x == points.front().x && points.back().y == points.front().y)
        points.pop_back();
}

// The band of width inside the closed polygon, as the outer and inner contours.
TContours FrameBand(const TPoints& points, double width)
{
    CShape2 frame;
    frame.Frame(points, width, true);
    return frame.m_polylines;
}

void FillFrameBand(CImageTile<CImage8>& mask, const TPoints& points, const NShapeSettings& s, unsigned char opacity)
{
    // Even-odd on purpose: a point in the middle lies inside both the outer and the inner contour,
    // a count of 2, and so stays empty. In the band it lies inside one and is filled.
    CPolygonInfo info = MaskPolygonInfo(s.options.antiAlias, false);
    FillOutline(mask, FrameBand(points, s.options.lineWidth), info, s.symmetry, s.symmetry.StrokeNum(), opacity);
}

} // namespace

bool CanEventFill(const CVazavEditContext& event)
{
    // No engine or no active layer gives false, so callers need not test for either first.
    const CVazavEngine* engine = event.Core();
    const CVazavLayer* layer = engine ? engine->ActiveLayer() : nullptr;
    return layer && TypeBitmapOrFolder(layer->Type());
}

namespace {

// A dragged rectangle normalised, with the settings and the view's rotation.
struct NDrag {
    // x, y, w and h are canvas values with w and h not negative after AlignDrag; sw and sh are the
    // sizes along the view's axes, used together with rot.
    double x, y, w, h, sw, sh, rot;
    NShapeSettings s;
    // The centre is the same point for the canvas rectangle and the turned one, so turned shapes
    // are placed by it instead of by a corner.
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
};

// The frame of the rectangle, ellipse and rectangular-frame actions: draw(mask, drag)
// fills the mask.
template <class TDraw>
void DragFill(CVazavEditContext& event, double x, double y, double w, double h, double sw, double sh,
              const NShapeNames& names, TBpp32 colour, TDraw draw)
{
    // Normalising first lets every draw function take (x, y) as the top left corner, whichever way
    // the user dragged.
    AlignDrag(x, y, w, h);
    const NDrag d{x, y, w, h, sw, sh, ViewRotation(event), Settings(event)};
    // There is no point list to check or empty, hence the null pointer and ready = true. The
    // lambda runs inside ShapeFill, so its references to d and draw are still alive.
    ShapeFill(event, names, colour, nullptr, true, [&](CImageTile<CImage8>& mask) { draw(mask, d); });
}

void FillOne(CImageTile<CImage8>& mask, const TPoints& outline, const NShapeSettings& s, unsigned char opacity)
{
    // The fill rule makes no difference to a rectangle or ellipse, as such an outline never
    // crosses itself.
    CPolygonInfo info = MaskPolygonInfo(s.options.antiAlias, false);
    FillOutline(mask, {outline}, info, s.symmetry, s.symmetry.StrokeNum(), opacity);
}

} // namespace

void EventFillRect(CVazavEditContext& event, double x, double y, double w, double h, double sw, double sh,
                   TBpp32 colour, unsigned char opacity)
{
    DragFill(event, x, y, w, h, sw, sh, {"Fill (Rect)", "Fill Mask (Rect)"}, colour,
             [&](CImageTile<CImage8>& mask, const NDrag& d) {
                 // The shortcut needs all three: no turn, a single copy and square corners.
                 // Anti-aliasing has no effect on this path, since it covers whole pixels.
                 if (d.rot == 0.0 && d.s.symmetry.StrokeNum() == 1 && !d.s.options.roundCorners) {
                     // Whole pixels: the truncated rectangle at full strength.
                     CBltInfo<TBpp8> info;
                     info.cacheIndex = 0;
                     info.type = TBltType::Normal;
                     info.opacity = 255;
                     info.color = TBpp8{opacity};
                     // Each value is truncated by itself: x 10.9 with w 4.9 fills pixels 10 to 13,
                     // and a side shorter than 1 becomes 0.
                     mask.Fill(&info, int(d.x), int(d.y), int(d.w), int(d.h));
                     return;
                 }
                 CShape shape;
                 if (d.s.options.roundCorners) shape.RoundRect(d.cx(), d.cy(), d.sw, d.sh, d.rot, d.s.options.roundness);
                 else shape.Rect(d.cx(), d.cy(), d.sw, d.sh, d.rot);
                 FillOne(mask, shape.m_vertex, d.s, opacity);
             });
}

void EventFillEllipse(CVazavEditContext& event, double x, double y, double w, double h, double sw, double sh,
                      TBpp32 colour, unsigned char opacity)
{
    DragFill(event, x, y, w, h, sw, sh, {"Fill (Ellipse)", "Fill Mask (Ellipse)"}, colour,
             [&](CImageTile<CImage8>& mask, const NDrag& d) {
                 CShape shape;
                 // In a turned view the canvas extents w and h do not describe the shape's own
                 // axes, so the sizes seen in the view are used with the angle.
                 if (d.rot != 0.0) shape.Ellipse(d.cx(), d.cy(), d.sw, d.sh, d.rot);
                 else shape.Ellipse(d.cx(), d.cy(), d.w, d.h, 0.0);
                 FillOne(mask, shape.m_vertex, d.s, opacity);
             });
}

void EventFillFrameRect(CVazavEditContext& event, double x, double y, double w, double h, double sw, double sh,
                        TBpp32 colour, unsigned char opacity)
{
    DragFill(event, x, y, w, h, sw, sh, {"Fill (RectFrame)", "Fill Mask (RectFrame)"}, colour,
             [&](CImageTile<CImage8>& mask, const NDrag& d) {
                 TPoints corners;
                 // The corners go round the rectangle in order without repeating the first, as a
                 // closed frame expects. In a turned view they come from the rotated shape.
                 if (d.rot == 0.0) {
                     corners = {{d.x, d.y}, {d.x + d.w, d.y}, {d.x + d.w, d.y + d.h}, {d.x, d.y + d.h}};
                 } else {
                     CShape shape;
                     shape.Rect(d.cx(), d.cy(), d.sw, d.sh, d.rot);
                     corners = shape.m_vertex;
                 }
                 FillFrameBand(mask, corners, d.s, opacity);
             });
}

void EventFillPolygon(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                      unsigned char opacity, bool antialias)
{
    const NShapeSettings s = Settings(event);
    // The symmetry applies just while the polygon fill tool is active; a call made under another
    // tool, or without one, draws a single copy.
    const bool symmetric = event.Tool() && event.Tool()->IsFillPolygon();
    ShapeFill(event, {"Fill (Polygon)", "Fill Mask (Polygon)"}, colour, &points, points.size() >= 3,
              [&](CImageTile<CImage8>& mask) {
                  // Works on a copy, because the caller's list must stay whole until ShapeFill
                  // empties it.
                  TPoints outline = points;
                  DropClosingPoint(outline);
                  // The size is tested again because the closing point may have gone: A, B, A
                  // passes the check for 3 points but leaves 2 here, too few to round.
                  if (s.options.roundCorners && outline.size() >= 3) {
                      CBezierPath path;
                      path.CreateShape(outline, s.options.roundness);
                      TPoints curve;
                      path.ExportVertex(curve);
                      outline.swap(curve);
                  }
                  // The one shape whose rule the user chooses. In a five-pointed star drawn in one
                  // stroke the centre is wound twice, so non-zero fills it and even-odd leaves it
                  // open.
                  CPolygonInfo info = MaskPolygonInfo(antialias, !s.evenOdd);
                  FillOutline(mask, {outline}, info, s.symmetry, symmetric ? s.symmetry.StrokeNum() : 1, opacity);
              });
}

void EventFillPolygon(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                      unsigned char opacity)
{
    const CVazavControl* control = event.Control();
    // Without a control the edges are hard.
    EventFillPolygon(event, points, colour, opacity, control ? control->shapeFill.antiAlias : false);
}

void EventFillLine(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                   unsigned char opacity)
{
    const NShapeSettings s = Settings(event);
    ShapeFill(event, {"Fill (Line)", "Fill Mask (Line)"}, colour, &points, points.size() >= 2,
              [&](CImageTile<CImage8>& mask) {
                  CShape shape;
                  shape.NLine(points, s.options.lineWidth);
                  // Non-zero, so that a line crossing itself stays solid; even-odd could leave
                  // holes where its own parts overlap.
                  CPolygonInfo info = MaskPolygonInfo(s.options.antiAlias, true);
                  FillOutline(mask, {shape.m_vertex}, info, s.symmetry, s.symmetry.StrokeNum(), opacity);
              });
}

void EventFillFrame(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                    unsigned char opacity)
{
    const NShapeSettings s = Settings(event);
    ShapeFill(event, {"Fill (Frame)", "Fill Mask (Frame)"}, colour, &points, points.size() >= 3,
              [&](CImageTile<CImage8>& mask) {
                  TPoints outline = points;
                  // Dropped before the band is built, so the frame is closed by one real edge from
                  // the last point to the first.
                  DropClosingPoint(outline);
                  FillFrameBand(mask, outline, s, opacity);
              });
}

} // namespace zelk
