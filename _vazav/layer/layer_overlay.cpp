/*
 * Renders the placed images and frames of a layer into one layer-sized image and keeps the pyramid
 * of that image in step with it. Changes go to the material list or the placements first; Update
 * then empties the image and paints from index 0 upward, so that a later material covers an
 * earlier one. UpdateMoving is the short path for a drag and leaves the levels it does not touch
 * out of date until the next Update. The point queries walk the list the other way, from the top
 * down, and stop at the first material that answers.
 */
#include "_vazav/layer/layer_overlay.h"

#include "zelk/blend/polygon_fill.h"
#include "zelk/core/outline_shape.h"
#include "zelk/panel/texmap_turned.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

using TPoint = CVector2<double>;
using TTile32 = CImageTile<CImage32>;

// The pyramid level (0 the image itself) that a scale is drawn from, and its
// factor g: the smallest power of one half that the scale still exceeds twice over,
// so that level 1 serves scales up to and including 0.5.
int LevelForScale(double scale, double& g)
{
    // A scale of 0.3 takes one round: it is not above 0.5, so level becomes 1 and g 0.5; it is
    // above 0.25, so the loop ends. Drawing that level at 0.3 / 0.5 = 0.6 gives the wanted size.
    int level = 0;
    g = 1.0;
    double above = 0.5;
    // The comparison is negated so that a NaN scale keeps the loop going, as zero and negative
    // ones do; the level count then ends it at the smallest level.
    while (level < CLayerMipmap32::LEVELS && !(scale > above)) {
        ++level;
        g *= 0.5;
        above *= 0.5;
    }
    return level;
}

// Positions further out than this cannot reach any image and are not drawn.
constexpr double POSITION_LIMIT = 1e9;

bool ToInt(double v, int& out)
{
    // Written as a negated less-than so that NaN is refused too. The test has to come before the
    // cast, because converting a double outside the int range is undefined.
    if (!(std::abs(v) < POSITION_LIMIT)) return false;
    out = int(v);
    return true;
}

// src drawn with its centre at (px, py), turned by angle and scaled by (sx, sy).
void DrawTurned(TTile32& dst, const TTile32& src, double px, double py, double angle, double sx,
                double sy, int sampling)
{
    TexmapTurned(dst, src, px, py, std::cos(angle), std::sin(angle), sx, sy, sampling);
}

} // namespace

CVazavLayerOverlay::CVazavLayerOverlay()
{
    m_mipmap.Bind(&m_image);
    m_mipmap.ResizeLevels();
}

// ====================================================================== adding

CVazavLayerOverlayData* CVazavLayerOverlay::Append(int index)
{
    // The limit is tested before the list is touched, so a full list stays as it is.
    if (!CanAddMaterial()) return nullptr;
    return index < 0 ? m_list.add(nullptr) : m_list.add(index);
}

CVazavLayerOverlayData* CVazavLayerOverlay::AddImg(int index, const CImage32& img,
                                                   const CVazavLayerOverlayProp& p, bool update)
{
    CVazavLayerOverlayData* m = Append(index);
    if (!m) return nullptr;
    if (!m->TakeImage(img)) {
        // The new material is the current one.
        m_list.erase(m_list.current());
        return nullptr;
    }
    m->SetKind(CVazavLayerOverlayData::KindImage);
    m->Prop() = p;
    if (update) Update();
    return m;
}

CVazavLayerOverlayData* CVazavLayerOverlay::AddImg(const CImageTile<CImage32>& img,
                                                   const CVazavLayerOverlayProp& p, bool update)
{
    CImage32 plain;
    // The tiles are flattened into a temporary image, because the overload that does the work
    // takes a plain one.
    if (!img.Export(&plain)) return nullptr;
    return AddImg(-1, plain, p, update);
}

CVazavLayerOverlayData* CVazavLayerOverlay::AddFrame(int index, const CVazavLayerOverlayProp& p, bool rect,
                                                     bool update)
{
    CVazavLayerOverlayData* m = Append(index);
    if (!m) return nullptr;
    m->SetKind(rect ? CVazavLayerOverlayData::KindFrameRect : CVazavLayerOverlayData::KindFramePoly);
    m->Prop() = p;
    if (update) Update();
    return m;
}

// ====================================================================== whole overlay

bool CVazavLayerOverlay::Copy(const CVazavLayerOverlay& other)
{
    // Copying onto itself has to stop here, because the next step empties the list that would be
    // read.
    if (&other == this) return true;
    m_list.clear();
    bool ok = true;
    for (int i = 0; i < other.m_list.count(); ++i) {
        const CVazavLayerOverlayData* src = other.m_list.item(i);
        CVazavLayerOverlayData* m = Append(-1);
        if (!m) {
            // The remaining materials are given up, yet the overlay is still sized and drawn below
            // with those copied so far.
            ok = false;
            break;
        }
        m->SetKind(src->Kind());
        m->Prop() = src->Prop();
        // CopyImage stands left of the && so that it runs for each image even after an earlier one
        // failed.
        if (src->IsImage()) ok = m->CopyImage(*src) && ok;
    }
    ok = Resize(other.m_image.Width(), other.m_image.Height()) && ok;
    Update();
    return ok;
}

bool CVazavLayerOverlay::Resize(int w, int h)
{
    const bool ok = m_image.Resize(w, h);
    // As the left operand, ResizeLevels runs even when the image could not be resized.
    return m_mipmap.ResizeLevels() && ok;
}

void CVazavLayerOverlay::Update()
{
    // Materials are blended over what is already there, so without this a moved one would leave
    // its old picture behind.
    m_image.Clear();
    for (int i = 0; i < m_list.count(); ++i) {
        CVazavLayerOverlayData* m = m_list.item(i);
        if (m->IsImage()) DrawImage(*m);
        else if (m->IsFrame()) DrawFrame(*m);
    }
    // The pyramid is derived from the finished image and therefore comes after the last material.
    m_mipmap.Update();
    m_mipmap.Optimize();
}

void CVazavLayerOverlay::Clear()
{
    m_list.clear();
    Update();
}

bool CVazavLayerOverlay::Trim(int dx, int dy, int w, int h)
{
    for (int i = 0; i < m_list.count(); ++i) {
        CVazavLayerOverlayProp& p = m_list.item(i)->Prop();
        // The fields of every kind are moved without asking for the kind; those a material does
        // not use have no effect on its drawing.
        p.m_cx += dx, p.m_cy += dy;
        p.m_x1 += dx, p.m_y1 += dy, p.m_x2 += dx, p.m_y2 += dy;
        for (TPoint& q : p.m_points) q.x += dx, q.y += dy;
    }
    const bool ok = Resize(w, h);
    Update();
    return ok;
}

bool CVazavLayerOverlay::Resolution(double fx, double fy)
{
    for (int i = 0; i < m_list.count(); ++i) {
        CVazavLayerOverlayData* m = m_list.item(i);
        CVazavLayerOverlayProp& p = m->Prop();
        p.m_cx *= fx, p.m_cy *= fy;
        p.m_x1 *= fx, p.m_y1 *= fy, p.m_x2 *= fx, p.m_y2 *= fy;
        for (TPoint& q : p.m_points) q.x *= fx, q.y *= fy;
        // Only images are drawn with the scales. The line width of a frame is not multiplied, so
        // borders keep their thickness.
        if (m->IsImage()) p.m_sx *= fx, p.m_sy *= fy;
    }
    // Clamped as doubles, so that no factor of a document can overflow the sides.
    const auto side = [](int v, double f) {
        // A width of 100 at factor 0.004 rounds 0.4 to 0 and becomes 1; NaN fails the comparison
        // and gives 1 as well.
        const double s = std::round(v * f);
        return s >= 1 ? int(std::min(s, double(IMAGE_TILE_MAX_SIDE))) : 1;
    };
    const bool ok = Resize(side(m_image.Width(), fx), side(m_image.Height(), fy));
    Update();
    return ok;
}

void CVazavLayerOverlay::UpdateMoving(double zoom)
{
    double g;
    const int level = LevelForScale(zoom, g);
    TTile32* target = level == 0 ? &m_image : m_mipmap.Level(level);
    if (!target) return;
    target->Clear();
    for (int i = 0; i < m_list.count(); ++i) {
        const CVazavLayerOverlayData* m = m_list.item(i);
        if (!m->IsImage()) continue;
        const CVazavLayerOverlayProp& p = m->Prop();
        int px, py;
        // The position is brought to the level's own pixels: at zoom 0.25 the level is 2 and g
        // 0.25, so a centre at (400, 200) is drawn at (100, 50).
        if (!ToInt(p.m_cx * g, px) || !ToInt(p.m_cy * g, py)) continue;
        DrawTurned(*target, m->Img(), px, py, p.m_angle, p.m_sx * g, p.m_sy * g, 0);
    }
    // The level after the drawn one is made from it; after the last level there is none to make.
    if (level == 0) CLayerMipmap32::CreateMipmapFirst(m_mipmap.Level(1), &m_image);
    else if (level < CLayerMipmap32::LEVELS)
        CLayerMipmap32::CreateMipmap(m_mipmap.Level(level + 1), m_mipmap.Level(level));
}

void CVazavLayerOverlay::DrawImage(CVazavLayerOverlayData& m)
{
    const CVazavLayerOverlayProp& p = m.Prop();
    int cx, cy;
    // Rounding down keeps the steps even across zero: 0.5 gives 0 and -0.5 gives -1, where the
    // cast alone would give 0 for both.
    if (!ToInt(std::floor(p.m_cx), cx) || !ToInt(std::floor(p.m_cy), cy)) return;
    if (m.IsNormal()) {
        TTile32& img = m.Img();
        CBltInfo<TBpp32> info;
        info.type = TBltType::NormalDA;
        info.opacity = 255;
        // The halves are integer divisions: with m_cx 10.7 and a width of 5 the left edge is 10 -
        // 2 = 8.
        m_image.Blt(&info, cx - img.Width() / 2, cy - img.Height() / 2, img, 0, 0, img.Width(), img.Height());
        return;
    }
    double g;
    // One level serves both axes and is chosen by the mean: scales 0.4 and 0.2 average 0.3, which
    // gives level 1 and g 0.5.
    const int level = LevelForScale((p.m_sx + p.m_sy) / 2, g);
    const TTile32* source = level == 0 ? &m.Img() : m.Mipmap().Level(level);
    if (!source) return;
    // The level is already smaller by g, so the scales are divided by it: 0.4 and 0.2 at g 0.5
    // become 0.8 and 0.4.
    DrawTurned(m_image, *source, cx, cy, p.m_angle, p.m_sx / g, p.m_sy / g, 1);
}

void CVazavLayerOverlay::DrawFrame(const CVazavLayerOverlayData& m)
{
    const CVazavLayerOverlayProp& p = m.Prop();
    std::vector<TPoint> outline;
    if (m.Kind() == CVazavLayerOverlayData::KindFrameRect)
        outline = {TPoint(p.m_x1, p.m_y1), TPoint(p.m_x2, p.m_y1), TPoint(p.m_x2, p.m_y2), TPoint(p.m_x1, p.m_y2)};
    else outline = p.m_points;
    // Fewer than three points enclose no area, so there is no band to fill.
    if (outline.size() < 3) return;
    // The outline and a second contour the line width inside it: filled even-odd,
    // the band between them is painted.
    CShape2 band;
    band.Frame(outline, p.m_lineWidth, true);
    CPolygonInfo info(false);
    FillPolygon(&info, &m_image, band.m_polylines, p.m_color, 255);
}

// ====================================================================== queries

bool CVazavLayerOverlay::ExistsFrame() const
{
    for (int i = 0; i < m_list.count(); ++i)
        if (m_list.item(i)->IsFrame()) return true;
    return false;
}

bool CVazavLayerOverlay::IsInside(int x, int y, int* index) const
{
    for (int i = m_list.count() - 1; i >= 0; --i)
        if (m_list.item(i)->IsInside(x, y)) {
            if (index) *index = i;
            return true;
        }
    if (index) *index = -1;
    return false;
}

TBpp32 CVazavLayerOverlay::GetPixel(int x, int y, int* index) const
{
    for (int i = m_list.count() - 1; i >= 0; --i) {
        const TBpp32 c = m_list.item(i)->GetPixel(x, y);
        // A fully transparent pixel lets the search go on to the material below, whereas IsInside
        // accepts any point within the outline.
        if (c.a != 0) {
            if (index) *index = i;
            return c;
        }
    }
    if (index) *index = -1;
    return MakeBpp32(0);
}

bool CVazavLayerOverlay::CanResetMul() const
{
    // The count is checked before the lookup, since an empty list has no current material to read.
    const CVazavLayerOverlayData* m = Exists() ? m_list.item(m_list.current()) : nullptr;
    return m && (m->Prop().m_sx != 1.0 || m->Prop().m_sy != 1.0);
}

bool CVazavLayerOverlay::CanResetRot() const
{
    const CVazavLayerOverlayData* m = Exists() ? m_list.item(m_list.current()) : nullptr;
    return m && m->Prop().m_angle != 0.0;
}

void CVazavLayerOverlay::Convert8bpp()
{
    for (int i = 0; i < m_list.count(); ++i) {
        CVazavLayerOverlayData* m = m_list.item(i);
        if (!m->IsImage()) continue;
        TTile32& img = m->Img();
        for (int row = 0; row < img.TileRows(); ++row)
            for (int col = 0; col < img.TileCols(); ++col) img.TileAlloc(col, row);
        img.Filter(TFilterType::Grey, MakeBpp32(0));
        // DrawImage takes small scales from the pyramid, so without the rebuild a shrunk image
        // would still show its former colours.
        m->RebuildMipmap();
    }
}

int64_t CVazavLayerOverlay::Size() const
{
    int64_t bytes = 0;
    for (int i = 0; i < m_list.count(); ++i) bytes += m_list.item(i)->Size();
    return bytes;
}

} // namespace zelk
