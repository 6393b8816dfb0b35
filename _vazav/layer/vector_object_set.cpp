// The constructors of each kind and the deep copy.
#include "_vazav/layer/vector_object.h"
#include "_vazav/layer/vector_geometry.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// Loads a vector object with the data of one kind, or makes it a deep copy of another object. The
// setters bound or replace unusable numbers before storing them, and those that take point lists
// refuse an overlong list before changing a field. The image setters share one template that
// empties the old content first, and Copy does the same before it takes over the images, 3D scene
// and points of the source.
int LineWidth(double width)
{
    // A NaN passes through clamp unchanged, and its conversion to int is undefined, so it leaves
    // here as 0. Infinity becomes the maximum, -3 becomes 0 and 2.9 becomes 2.
    if (std::isnan(width)) return 0;
    return int(std::trunc(std::clamp(width, 0.0, double(VECTOR_MAX_LINE_WIDTH))));
}

// Replaces NaN and the infinities with 1.0. Finite rates pass unchanged, negative ones included.
double Rate(double rate) { return std::isfinite(rate) ? rate : 1.0; }

CVazavVector::TPoints BoundedPoints(const CVazavVector::TPoints& points)
{
    CVazavVector::TPoints out;
    out.reserve(points.size());
    for (const CVector2<double>& p : points) out.emplace_back(VectorCoord(p.x), VectorCoord(p.y));
    return out;
}

// SetImg accepts just these two kinds, the ones whose images RenderImageText draws.
bool ContentKind(TVectorType type) { return type == VectorImage || type == VectorText; }

// The tiled image of a depth becomes a tile-by-tile copy of a tiled or plain source.
template <class TTiled, class TSource>
bool CopyImage(TTiled& to, const TSource& from)
{
    // A failed copy leaves an empty image, not stale or partial pixels, and the false result goes
    // back to the caller.
    if (to.Copy(&from)) return true;
    to.Resize(0, 0);
    return false;
}

// For a tiled source of the same pixel type, overload resolution prefers this more specialised
// template.
template <class T>
bool CopyImage(CImageTile<T>& to, const CImageTile<T>& from)
{
    if (to.Copy(from)) return true;
    to.Resize(0, 0);
    return false;
}

} // namespace

void CVazavVector::SetRectKind(TVectorType type, double x, double y, double w, double h)
{
    m_prop.m_type = type;
    m_rect = NRECT(VectorTrunc(x), VectorTrunc(y), VectorTrunc(w), VectorTrunc(h));
}

void CVazavVector::SetRect(double x, double y, double w, double h) { SetRectKind(VectorRect, x, y, w, h); }

void CVazavVector::SetEllipse(double x, double y, double w, double h)
{
    SetRectKind(VectorEllipse, x, y, w, h);
}

void CVazavVector::SetFrameRect(double x, double y, double w, double h, double width)
{
    SetRectKind(VectorFrameRect, x, y, w, h);
    // A rectangle dragged up or left still starts at its top-left corner.
    NRECT::Adjust(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
    m_prop.m_lineWidth = LineWidth(width);
}

bool CVazavVector::SetPolygon(const TPoints& points, bool rounded, double rate)
{
    // Checked before the first assignment, so a refused list leaves the object as it was. SetLine
    // relies on this.
    if (points.size() > size_t(VECTOR_MAX_POINTS)) return false;
    m_prop.m_type = VectorPoly;
    m_points = BoundedPoints(points);
    m_prop.m_round = rounded;
    m_prop.m_roundRate = Rate(rate);
    return true;
}

bool CVazavVector::SetLine(const TPoints& points, bool rounded, double rate, double width)
{
    if (!SetPolygon(points, rounded, rate)) return false;
    // Must follow SetPolygon, which has just set the polygon type.
    m_prop.m_type = VectorLine;
    m_prop.m_lineWidth = LineWidth(width);
    return true;
}

bool CVazavVector::SetFrame(const TPoints& points, double width)
{
    if (points.size() > size_t(VECTOR_MAX_POINTS)) return false;
    m_prop.m_type = VectorFrame;
    m_points = BoundedPoints(points);
    m_prop.m_lineWidth = LineWidth(width);
    return true;
}

// Values that are not finite become 0.0 here, unlike rates, which fall back to 1.0.
bool CVazavVector::SetStroke(const TStrokePoints& points, double width, double value, bool flag)
{
    if (points.size() > size_t(VECTOR_MAX_POINTS)) return false;
    m_prop.m_type = VectorStroke;
    m_strokePoints.clear();
    m_strokePoints.reserve(points.size());
    for (const CVectorStrokePoint& p : points)
        m_strokePoints.push_back({VectorCoord(p.x), VectorCoord(p.y), std::isfinite(p.value) ? p.value : 0.0});
    m_prop.m_lineWidth = LineWidth(width);
    m_prop.m_strokeValue = std::isfinite(value) ? value : 0.0;
    m_prop.m_strokeFlag = flag;
    return true;
}

// One body for the six image constructors: the image of the source's depth takes
// the source, the other two are emptied.
template <class TSource, class TTiled>
bool CVazavVector::SetImg(const TSource& src, TVectorType type, int depth, TTiled& img)
{
    // Tested before ClearContent, so a wrong kind keeps the present content.
    if (!ContentKind(type)) return false;
    ClearContent();
    m_prop.m_type = type;
    m_depth = depth;
    const bool ok = CopyImage(img, src);
    // Sized from the stored image, so after a failed copy the rectangle is 0 by 0, although type
    // and depth have changed.
    m_rect = NRECT(0, 0, img.Width(), img.Height());
    OnImageUpdate();
    return ok;
}

bool CVazavVector::SetImg32(const CImageTile<CImage32>& src, TVectorType type) { return SetImg(src, type, 32, m_img32); }
bool CVazavVector::SetImg8(const CImageTile<CImage8>& src, TVectorType type) { return SetImg(src, type, 8, m_img8); }
bool CVazavVector::SetImg1(const CImageTile<CImage1>& src, TVectorType type) { return SetImg(src, type, 1, m_img1); }
bool CVazavVector::SetImg32(const CImage32& src, TVectorType type) { return SetImg(src, type, 32, m_img32); }
bool CVazavVector::SetImg8(const CImage8& src, TVectorType type) { return SetImg(src, type, 8, m_img8); }
bool CVazavVector::SetImg1(const CImage1& src, TVectorType type) { return SetImg(src, type, 1, m_img1); }

bool CVazavVector::SetImg32Data(const uint8_t* bytes, int64_t length, const std::wstring& name)
{
    // A null pointer is refused even with length 0. A valid pointer with length 0 stores empty
    // data, which Copy treats as no source.
    if (!bytes || length < 0 || length > VECTOR_MAX_SOURCE_BYTES) return false;
    m_sourceData.assign(bytes, bytes + length);
    m_sourceName = name;
    return true;
}

void CVazavVector::SetText(const std::wstring& text)
{
    m_prop.m_type = VectorText;
    m_prop.m_name = text;
    m_depth = 32;
}

void CVazavVector::SetComic(const std::wstring& description)
{
    m_prop.m_type = VectorComic;
    m_prop.m_name = description;
    OnImageUpdate();
}

void CVazavVector::Delete3D()
{
    // The scene gets a null list before the list is freed, so it is not left pointing at destroyed
    // objects.
    m_scene.Initialize(nullptr);
    m_objects3D.reset();
}

void CVazavVector::Set3D(const std::wstring& description)
{
    m_prop.m_type = Vector3D;
    m_prop.m_name = description;
    m_rect = NRECT(0, 0, 640, 480);
    // Goes before the new list is assigned, because that assignment would free the old list while
    // the scene still had it.
    Delete3D();
    m_objects3D = std::make_unique<CObjects3DList>();
    m_scene.Initialize(m_objects3D.get());
}

void CVazavVector::ClearContent()
{
    // Depth 0 matches no branch in RenderImageText, so an emptied object draws no image.
    m_depth = 0;
    m_img32.Resize(0, 0);
    m_img8.Resize(0, 0);
    m_img1.Resize(0, 0);
    m_mip32.ResizeLevels(0, 0);
    m_mip8.ResizeLevels(0, 0);
    m_mip1.ResizeLevels(0, 0);
}

void CVazavVector::Copy(const CVazavVector* src, CVazavLayerHost* core)
{
    m_core = core;
    // The host is taken over even when there is nothing to copy. Copying onto itself must stop
    // here, or ClearContent would wipe the source.
    if (!src || src == this) return;
    const TVectorType type = src->m_prop.m_type;
    m_prop = src->m_prop;
    m_rotation = src->m_rotation;
    m_rect = src->m_rect;

    // Nothing of what this object held before outlives the copy.
    ClearContent();
    m_sourceData.clear();
    m_sourceName.clear();
    Delete3D();

    if (type == VectorText || type == VectorImage) {
        if (type == VectorText) m_text.Copy(src->m_text);
        m_depth = src->m_depth;
        if (m_depth == 32) CopyImage(m_img32, src->m_img32);
        if (m_depth == 8) CopyImage(m_img8, src->m_img8);
        if (m_depth == 1) CopyImage(m_img1, src->m_img1);
        // Comes after the image copy, so the reduced levels belong to the new pixels.
        RebuildPyramid();
        if (type == VectorImage && !src->m_sourceData.empty()) {
            m_sourceData = src->m_sourceData;
            m_sourceName = src->m_sourceName;
        }
    }
    if (type == Vector3D) {
        m_objects3D = std::make_unique<CObjects3DList>();
        if (src->m_objects3D) m_objects3D->Copy(src->m_objects3D.get());
        m_scene.Copy(&src->m_scene);
        // Done last, so the scene ends up on this object's own list whatever Copy carried over.
        m_scene.Initialize(m_objects3D.get());
    }
    m_points = src->m_points;
    if (type == VectorStroke) m_strokePoints = src->m_strokePoints;
    else m_strokePoints.clear();
    m_thumb32.Copy(src->m_thumb32);
    m_thumb8.Copy(src->m_thumb8);
}

} // namespace zelk
