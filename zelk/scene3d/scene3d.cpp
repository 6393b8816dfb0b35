/*
 * Projects camera-space points into the show rectangle and draws lines, shadows and axis labels
 * there, using the camera this class extends. SetShowRect comes first: it stores the scale, focal
 * factor and roll that ToScreen reads. World2CameraMatrix and Object2WorldMatrix supply the
 * transforms into camera space, NearClip cuts lines at the near plane, and ToScreen then divides
 * by depth. Lines and shadow fills are charged to a shared pixel budget through Spend before they
 * are drawn.
 */
#include "zelk/scene3d/scene3d.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/line_draw.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/core/angle.h"
#include "zelk/core/blt_info.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

bool Finite(const CVector2<double>& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

CVector3 Lerp(const CVector3& a, const CVector3& b, double t)
{
    return CVector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

} // namespace

// The rectangle and the values derived from it are not copied, so the copied angle and rz reach
// the picture with the next SetShowRect.
void CScene3D::Copy(const CScene3D* other)
{
    if (!other || other == this) return;
    CCamera3D::Copy(other);
    culling = other->culling;
    shadowing = other->shadowing;
}

void CScene3D::SetShowRect(const NRECT& rect)
{
    showRect = rect;
    const double s = (rect.height / 10.0) * (rect.height / 10.0) +
                     (rect.width / 10.0) * (rect.width / 10.0);
    // This is the rectangle's diagonal: 800 by 600 gives 10 * sqrt(80 * 80 + 60 * 60) = 1000.
    scale = s > 0.0 ? 10.0 * std::sqrt(s) : s;
    focal = 1.0;
    // The cotangent of half the field of view: 90 degrees gives tan(45) = 1, and a narrower angle
    // gives a larger factor and so a larger picture. An angle outside the open range 0 to 180
    // keeps 1.
    if (angle > 0.0 && angle < 180.0) focal = std::tan(Rad(90.0 - angle * 0.5));
    roll = rz;
}

CVector2<double> CScene3D::ToScreen(const CVector3& p) const
{
    double u = 0.0, v = 0.0;
    if (focal != 0.0 && p.z != 0.0) {
        const double k = 1.0 / (p.z / focal);
        u = p.x * k;
        v = p.y * k;
    }
    if (roll != 0.0) {
        const double c = std::cos(roll), s = std::sin(roll);
        const double ru = u * c - v * s, rv = v * c + u * s;
        u = ru;
        v = rv;
    }
    // v is subtracted because camera space has +y up while image rows count downwards.
    return CVector2<double>(u * scale + (showRect.x + showRect.width * 0.5),
                            (showRect.y + showRect.height * 0.5) - v * scale);
}

bool CScene3D::NearClip(CVector3* a, CVector3* b) const
{
    const bool aIn = a->z >= nearZ, bIn = b->z >= nearZ;
    if (aIn && bIn) return true;
    // Written so that a NaN depth counts as behind.
    if (!aIn && !bIn) return false;
    CVector3* n = aIn ? b : a;
    const CVector3* f = aIn ? a : b;
    // With nearZ 10 and depths 5 and 20, t = 5 / 15, so the near end moves a third of the way. If
    // one depth is NaN, x and y become NaN too and DrawLine2D refuses the line.
    const double t = (nearZ - n->z) / (f->z - n->z);
    n->x += t * (f->x - n->x);
    n->y += t * (f->y - n->y);
    // Assigned rather than interpolated, so rounding cannot leave the point just in front of the
    // plane.
    n->z = nearZ;
    return true;
}

// Undoes the placement in SetAim in reverse: the eye goes to the origin, then yaw is taken back,
// then pitch. Roll is absent because ToScreen applies it to the projected point.
void CScene3D::World2CameraMatrix(C44Matrix* out) const
{
    C44Matrix move, yaw, pitch, turn;
    move.SetMove(-position.x, -position.y, -position.z);
    yaw.SetYRotation(-ry);
    pitch.SetXRotation(-rx);
    turn.GetMul(&yaw, &pitch);
    out->GetMul(&move, &turn);
}

void CScene3D::Object2WorldMatrix(const CObject3D* object, C44Matrix* out) const
{
    // A billboard takes the camera's yaw in place of its own; its pitch and roll remain the
    // object's.
    const double yaw = object->billboard ? ry : object->ry;
    if (object->kind == Primitive3DObj)
        out->SetRotorMatrixMul(&object->position, object->rx, yaw, object->rz, object->obj.sx,
                               object->obj.sy, object->obj.sz);
    else
        out->SetRotorMatrix(&object->position, object->rx, yaw, object->rz);
}

void CScene3D::DrawLine3D(CImage32* image, int face, const CVector3& a, const CVector3& b,
                          TBpp32 colour, int style) const
{
    // NearClip moves the end points in place, so it works on copies.
    CVector3 p = a, q = b;
    if (!NearClip(&p, &q)) return;
    DrawLine2D(image, face, ToScreen(p), ToScreen(q), colour, style);
}

void CScene3D::DrawLine2D(CImage32* image, int, const CVector2<double>& p,
                          const CVector2<double>& q, TBpp32 colour, int style) const
{
    if (!image || (style != 1 && style != 2) || !Finite(p) || !Finite(q)) return;
    // A line steps along its longer side, and never further than the image reaches.
    const double along = std::max(std::fabs(p.x - q.x), std::fabs(p.y - q.y));
    const double reach = double(image->Width()) + double(image->Height());
    if (!Spend(uint64_t(std::min(along, reach) + 2.0) * uint64_t(style))) return;
    DrawLine(image, p.x, p.y, q.x, q.y, colour, 255);
    if (style != 2) return;
    // The second stroke is shifted across the line's run: one row down for a flat line, otherwise
    // one column to the right. Shifted along the run, it would mostly cover the first.
    if (std::fabs(p.x - q.x) > std::fabs(p.y - q.y))
        DrawLine(image, p.x, p.y + 1, q.x, q.y + 1, colour, 255);
    else
        DrawLine(image, p.x + 1, p.y, q.x + 1, q.y, colour, 255);
}

void CScene3D::DrawLineDiv(CImage32* image, int face, const CVector3& a0, const CVector3& a1,
                           const CVector3& b0, const CVector3& b1, TBpp32 colour,
                           int count) const
{
    count = std::min(count, DIV_MAX);
    if (count <= 1) return;
    TBpp32 dark = colour;
    const TBpp32 black = MakeBpp32(0xFF000000u);
    PixelSet(&dark, &black, 32);
    const double step = 1.0 / count;
    for (int i = 1; i < count; ++i) {
        const CVector3 p = Lerp(a0, a1, step * i), q = Lerp(b0, b1, step * i);
        DrawLine3D(image, face, p, q, i % 10 == 0 ? dark : colour, 1);
    }
}

void CScene3D::FillShadow(CImage32* image, const CVector3* points, int n, TBpp32 colour) const
{
    if (!image || n <= 0 || !points) return;
    CPolyPoints screen;
    screen.reserve(size_t(n));
    // Shadows are not clipped here: one corner in front of the near plane drops the whole polygon.
    for (int k = 0; k < n; ++k) {
        // A NaN depth is refused here as well.
        if (!(points[k].z >= nearZ)) return;
        screen.push_back(ToScreen(points[k]));
    }
    double x0 = screen[0].x, x1 = x0, y0 = screen[0].y, y1 = y0;
    for (const CVector2<double>& p : screen) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // The filler walks the rows of the polygon's box within the image.
    const double w =
        std::clamp(x1, 0.0, double(image->Width())) - std::clamp(x0, 0.0, double(image->Width()));
    const double h =
        std::clamp(y1, 0.0, double(image->Height())) - std::clamp(y0, 0.0, double(image->Height()));
    // A box covering 100 by 50 pixels of the image costs 102 * 52 = 5304, whatever the polygon's
    // true area.
    if (!(w >= 0.0 && h >= 0.0) || !Spend((uint64_t(w) + 2) * (uint64_t(h) + 2))) return;
    CPolygonInfo info;
    FillPolygon(&info, image, screen, colour, 255);
}

bool CScene3D::Spend(uint64_t pixels) const
{
    // Comparing with what is left avoids the overflow that m_work + pixels could have. With a
    // limit of 1000 and 900 used, a request for 150 fails, and a later one for 10 fails too
    // because m_stopped stays set.
    if (m_stopped || pixels > workLimit - std::min(workLimit, m_work)) {
        m_stopped = true;
        return false;
    }
    m_work += pixels;
    return true;
}

void CScene3D::DrawXYZ(CImage32* image, const CVector3& a, const CVector3& b, int index) const
{
    const CVector3 m((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5);
    if (!image || !(m.z > nearZ)) return;
    const CImage32* label = index == 0 ? labelX : index == 1 ? labelY : index == 2 ? labelZ : nullptr;
    if (!label) return;
    const CVector2<double> p = ToScreen(m);
    // The label's top left corner goes to the projected midpoint, cut to whole pixels.
    const double x = std::trunc(p.x), y = std::trunc(p.y);
    // Bounded before the conversion: a label that far off touches no pixel.
    if (!(x > -label->Width() && x < image->Width() && y > -label->Height() && y < image->Height()))
        return;
    CBltInfo<TBpp32> info;
    info.type = TBltType::Key;
    info.keyColor = MakeBpp32(0xFF0000FFu);
    info.opacity = 255;
    image->Blt(&info, int(x), int(y), label);
}

// An axis wins only by being strictly longest; a tie for the longest, or two equal points, gives
// 2.
int CScene3D::GetAxis(const CVector3& a, const CVector3& b)
{
    const double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y), dz = std::fabs(a.z - b.z);
    if (dx > dy && dx > dz) return 0;
    if (dy > dx && dy > dz) return 1;
    return 2;
}

// The axis that is neither i nor j, so 0 and 2 give 1. Equal or out-of-range arguments also end at
// 1.
int CScene3D::OtherAxis(int i, int j)
{
    if ((i == 0 && j == 1) || (i == 1 && j == 0)) return 2;
    if ((i == 1 && j == 2) || (i == 2 && j == 1)) return 0;
    return 1;
}

} // namespace zelk
