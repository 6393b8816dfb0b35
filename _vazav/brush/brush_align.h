// The guide setting shared by every document: the shape snap that moves shape and
// selection points onto a grid or a centimetre / millimetre raster, and the brush
// guide that strokes follow (parallel lines, horizontal / vertical, four-point
// perspective, radial lines, concentric circles, a free curve, 3D perspective, the
// grid), with the guide's geometry and the editing state of its on-canvas handles.
//
// Snapping rule (Snap): both the value and the step are taken in thousandths of a
// pixel, truncated; the value goes down to the multiple of the step below it (toward
// zero for negative values) and up by one step when the remainder is more than half
// a step, then is rounded to a whole pixel. A step below a thousandth of a pixel
// (zero, negative, non-finite) does not snap: the value is only rounded.
#pragma once

#include "_vazav/brush/brush_align_grid.h"
#include "zelk/core/image.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <vector>

namespace zelk {

// Moving and scaling guide points, for the guide and its saved copies alike. An
// origin pushed past the int range (or by a non-finite amount) is held at its bound.
int GuideOrigin(double v);
template <class Points>
void MoveGuidePoints(Points& points, double dx, double dy)
{
    for (CVector2<double>& p : points) {
        p.x += dx;
        p.y += dy;
    }
}
template <class Points>
void MulGuidePoints(Points& points, double sx, double sy)
{
    for (CVector2<double>& p : points) {
        p.x *= sx;
        p.y *= sy;
    }
}

// The icons of the curve guide's on-canvas buttons, one set for the process.
class CVazavAlignImage {
public:
    static CImage32 g_curveCloseImage;
    static CImage32 g_curveUpdownImage;
    static CImage32 g_curveMirrorImage;
    static CImage32 g_curveRotateImage;
};

class CVazavAlign {
public:
    using CPoints = std::vector<CVector2<double>>;

    enum TShape : int { ShapeNone_ = 0, ShapeGrid_ = 1, ShapeCm_ = 2, ShapeMm_ = 3 };
    enum TBrush : int {
        BrushNone_ = 0,
        BrushPara_ = 1,
        BrushXY_ = 2,
        BrushFour_ = 3,
        BrushRadial_ = 4,
        BrushCircle_ = 5,
        BrushCurve_ = 6,
        Brush3D_ = 7,
        BrushGrid_ = 8,
    };

    static constexpr double D_ANGLE = 3.14159265358979323846 / 4.0;

    int Shape() const { return m_shape; }
    void SetShape(int kind) { m_shape = kind; }
    bool ShapeNone() const { return m_shape == ShapeNone_; }
    bool ShapeGrid() const { return m_shape == ShapeGrid_; }
    bool ShapeCm() const { return m_shape == ShapeCm_; }
    bool ShapeMm() const { return m_shape == ShapeMm_; }

    int Brush() const { return m_brush; }
    void SetBrush(int kind) { m_brush = kind; }
    bool BrushNone() const { return m_brush == BrushNone_; }
    bool BrushPara() const { return m_brush == BrushPara_; }
    bool BrushXY() const { return m_brush == BrushXY_; }
    bool BrushFour() const { return m_brush == BrushFour_; }
    bool BrushRadial() const { return m_brush == BrushRadial_; }
    bool BrushCircle() const { return m_brush == BrushCircle_; }
    bool BrushCurve() const { return m_brush == BrushCurve_; }
    bool Brush3D() const { return m_brush == Brush3D_; }
    bool BrushGrid() const { return m_brush == BrushGrid_; }

    // The guide needs a path built at stroke start.
    bool TypeBrushPrecalc() const { return BrushCircle() || BrushCurve(); }
    // The stroke is redrawn whenever its snapping changes.
    bool TypeBrushRedraw() const { return BrushPara() || BrushXY() || Brush3D() || BrushGrid(); }
    // The guide has settings of its own to edit.
    bool TypeBrushSettings() const
    {
        return BrushPara() || BrushFour() || BrushRadial() || BrushCircle() || BrushCurve() || Brush3D();
    }

    void InitVanish();
    void Init3D();

    // ---- curve editing ----
    bool CurveDragging() const;
    void EndCurveDragging();
    void DoneCurveStretch();
    void DoneCurveRotate();
    void DoneCurveBar();
    void RevertCurve();
    // Turned upside down (resp. mirrored left to right) within the curve's own extent;
    // fewer than two points change nothing.
    void CurveUpdown();
    void CurveMirror();
    void SetEllipse(double cx, double cy, double r) { SetEllipse(cx, cy, r, r); }
    // 65 points round the ellipse, the last one closing the loop.
    void SetEllipse(double cx, double cy, double rx, double ry);
    void AfterSetCurveEllipse();
    // A double click ends the curve guide's placement: three or more placed points
    // become the curve, fewer put the curve back as it was. False when fewer.
    bool EndCurvePlacement();
    // A rotation or stretch starts from the curve as it is now.
    void BeginCurveEdit();
    // The mean of the curve as the edit started; false when it has no point.
    bool CurveEditCentre(CVector2<double>& centre) const;
    // The curve as the edit started, turned by angle and scaled by s about c.
    void RotateCurve(const CVector2<double>& c, double s, double angle);
    // The curve as the edit started, scaled by f about c across and / or down; an
    // axis not stretched keeps its coordinates exactly.
    void StretchCurve(const CVector2<double>& c, double f, bool across, bool down);

    // Every guide point, the origin included, moved or scaled.
    void Move(double dx, double dy);
    void Mul(double sx, double sy);

    static double Snap(double value, double step);
    // (x, y) snapped to the grid's steps for its unit; a canvas of w x h pixels at dpi.
    static void SnapGrid(const CVazavGrid* grid, double zoom, int width, int height, int dpi, double x,
                         double y, double* outX, double* outY);
    // Rounded to whole pixels, then snapped as the shape snap kind says; nothing is
    // written without a grid.
    void SnapShape(const CVazavGrid* grid, double zoom, int width, int height, int dpi, double x,
                   double y, double* outX, double* outY) const;

    // ---- fields, in this order ----
    int m_shape = ShapeNone_;
    int m_brush = BrushNone_;
    int m_originX = 10;
    int m_originY = 10;
    CVector2<double> m_four[4];
    int32_t m_vanish[2] = {0, 0};
    int32_t m_vanishSel = 0;
    double m_angle = D_ANGLE;
    // The line a stroke is held to, chosen by its first movement: the crisscross
    // (and grid) guide's 1 vertical, 0 horizontal; the parallel guide's 0 along the
    // angle, 1 across it.
    int32_t m_xyDir = 0;
    int32_t m_paraDir = 0;
    CPoints m_curve;
    CPoints m_curveBase;  // after each finished edit; RevertCurve restores it
    CPoints m_curveStart; // when an edit starts
    bool m_curveClosed = false;
    bool m_curveClosedBase = false;
    uint64_t m_ellipseTick = 0;
    bool m_dragBar = false;
    bool m_dragPoint = false;
    int m_dragIndex = -1;
    bool m_dragRotate = false;
    bool m_dragStretch[3] = {false, false, false};
    bool m_dragEllipse = false;
    int32_t m_select3D[5] = {-1, -1, -1, -1, -1};
    // Rotating about a fixed centre instead of the mean of the curve's points.
    bool m_fixedCenterOn = false;
    CVector2<double> m_fixedCenter;
    // A rotation only turns the curve, whatever the pointer's distance from the centre.
    bool m_rotateNoScale = false;
    // Radians the pointer has swept round the centre since the rotation began.
    double m_rotateAngle = 0.0;
    // The guide itself is being set up on the canvas (the snap settings button); the
    // menu offers the settings and saving only outside it.
    bool m_snapEditing = false;
    // The image point at the view's centre, kept up to date by the menus; the guide
    // overlay places what it draws about the view there.
    int m_refCenterX = 0;
    int m_refCenterY = 0;

    // Written by the canvas overlay each time it draws the curve guide, in client
    // pixels; the pointer handling and the cursor choice hit-test them.
    enum : int { CurveButtonRotate = 0, CurveButtonClose, CurveButtonUpdown, CurveButtonMirror, CURVE_BUTTONS };
    // Also the indexes of m_dragStretch: across, down, both.
    enum : int { CurveStretchRight = 0, CurveStretchBottom, CurveStretchCorner, CURVE_STRETCHES };
    CPoints m_curveStroke;
    NRECT m_curveBarRect;
    NRECT m_curveButtonRect[CURVE_BUTTONS];
    NRECT m_curveStretchRect[CURVE_STRETCHES];
    // What of the curve bar lies under client point (x, y): one of its buttons
    // (CurveButtonRotate .. CurveButtonMirror), CurveBarGrip at or right of the mirror
    // button's right edge, CurveBarElse elsewhere in the bar, -1 outside it.
    enum : int { CurveBarGrip = CURVE_BUTTONS, CurveBarElse };
    int CurveBarHit(int x, int y) const;
    // The stretch handle under client point (x, y), or -1.
    int CurveStretchHit(int x, int y) const;

private:
    void CopyBase() { m_curveBase = m_curve; }
};

} // namespace zelk
