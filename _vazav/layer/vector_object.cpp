/*
 * Keeps the value rules of a vector object: the words stored for its kinds, the defaults and
 * ranges of its properties, and the kind groups that decide what an object can do.
 * CVazavVector::Bound runs the property Bound first, then limits the rectangle, rotation and point
 * lists through VectorCoord and VectorTrunc. Fields are open to direct writing, so an out-of-range
 * value stays until Bound is called.
 */
#include "_vazav/layer/vector_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelk {

namespace {

struct NTypeWord {
    TVectorType type;
    const char* word;
};

// VectorNone, VectorReserved4 and VectorStroke have no row, so a stroke gets the empty word and no
// stored word leads back to VectorStroke.
constexpr NTypeWord TYPE_WORDS[] = {
    {VectorRect, "rect"},   {VectorPoly, "poly"},       {VectorEllipse, "ellipse"},
    {VectorFrame, "frame"}, {VectorFrameRect, "frect"}, {VectorImage, "img"},
    {VectorText, "text"},   {VectorLine, "line"},       {VectorComic, "comic"},
    {Vector3D, "3d"},
};

bool OneOf(TVectorType t, std::initializer_list<TVectorType> kinds)
{
    return std::find(kinds.begin(), kinds.end(), t) != kinds.end();
}

double Finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

} // namespace

const char* VectorTypeWord(TVectorType type)
{
    for (const NTypeWord& w : TYPE_WORDS)
        if (w.type == type) return w.word;
    return "";
}

TVectorType VectorTypeFromWord(const std::string& word)
{
    for (const NTypeWord& w : TYPE_WORDS)
        if (word == w.word) return w.type;
    return VectorNone;
}

double VectorCoord(double v)
{
    // Tested first because clamp compares, and every comparison with not-a-number is false, so it
    // would pass straight through. Infinities need no test: they end at the limits.
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, -VECTOR_COORD_MAX, VECTOR_COORD_MAX);
}

// Limiting comes before the cast, since converting a double beyond the int range is undefined.
// -3.7 gives -3 and 1e12 gives 16777216.
int VectorTrunc(double v) { return int(std::trunc(VectorCoord(v))); }

// ---- properties ----

void CVazavVectorProp::Init()
{
    m_type = VectorNone;
    m_visible = true;
    m_name.clear();
    m_color = MakeBpp32(0xFF000000u);
    m_opacity = 255;
    m_aa = false;
    m_evenOdd = false;
    m_lineWidth = 1;
    m_round = false;
    m_roundRate = 1.0;
    m_strokeValue = 0.0;
    m_strokeFlag = true;
    m_imageDpi = 600;
    m_zoomX = m_zoomY = 1.0;
    m_repeatX = m_repeatY = 1;
    m_comic = TComicTemplate();
}

void CVazavVectorProp::Bound()
{
    // 4 lies inside the enum's range, so it needs its own test to be turned into VectorNone.
    if (m_type < VectorNone || m_type > Vector3D || m_type == VectorReserved4) m_type = VectorNone;
    m_lineWidth = std::clamp(m_lineWidth, 0, VECTOR_MAX_LINE_WIDTH);
    m_roundRate = Finite(m_roundRate, 1.0);
    m_strokeValue = Finite(m_strokeValue, 0.0);
    // The image's on-canvas size divides by its resolution.
    m_imageDpi = std::clamp(m_imageDpi, VECTOR_MIN_DPI, VECTOR_MAX_DPI);
    // Finite runs before clamp, so an infinite zoom becomes 1.0, while a finite 5000 becomes 1024.
    m_zoomX = std::clamp(Finite(m_zoomX, 1.0), VECTOR_MIN_ZOOM, VECTOR_MAX_ZOOM);
    m_zoomY = std::clamp(Finite(m_zoomY, 1.0), VECTOR_MIN_ZOOM, VECTOR_MAX_ZOOM);
    // Each repeat is one more drawing of the image.
    m_repeatX = std::clamp(m_repeatX, 1, VECTOR_MAX_REPEAT);
    m_repeatY = std::clamp(m_repeatY, 1, VECTOR_MAX_REPEAT);
}

bool CVazavVectorProp::TypeVertex() const
{
    return OneOf(m_type, {VectorPoly, VectorFrame, VectorStroke, VectorLine});
}

bool CVazavVectorProp::TypeRect() const
{
    return OneOf(m_type, {VectorRect, VectorEllipse, VectorFrameRect, VectorImage, VectorText, Vector3D});
}

bool CVazavVectorProp::TypeFillRect() const
{
    return OneOf(m_type, {VectorRect, VectorEllipse, VectorFrameRect});
}

// TypeVertex without VectorStroke, whose points are CVectorStrokePoint records in a list of their
// own.
bool CVazavVectorProp::TypePolygon() const
{
    return OneOf(m_type, {VectorPoly, VectorFrame, VectorLine});
}

bool CVazavVectorProp::LineWidthEnabled() const
{
    return OneOf(m_type, {VectorFrame, VectorFrameRect, VectorStroke, VectorLine});
}

bool CVazavVectorProp::Fillable() const
{
    return OneOf(m_type, {VectorRect, VectorPoly, VectorEllipse, VectorReserved4, VectorFrame,
                          VectorStroke, VectorLine});
}

bool CVazavVectorProp::Rotable() const { return TypeVertex(); }

bool CVazavVectorProp::MovableVertexRect() const
{
    return OneOf(m_type, {VectorRect, VectorEllipse, VectorFrameRect, Vector3D});
}

// ---- object ----

CVazavVector::CVazavVector()
{
    // The pyramids are bound to the address of this object's own images, so a memberwise copy
    // would leave them tied to the source object.
    m_mip32.Bind(&m_img32);
    m_mip8.Bind(&m_img8);
    m_mip1.Bind(&m_img1);
}

CVazavVector::~CVazavVector() = default;

void CVazavVector::Bound()
{
    m_prop.Bound();
    m_rect.x = VectorTrunc(m_rect.x);
    m_rect.y = VectorTrunc(m_rect.y);
    // A negative size becomes 0. With corner and size both held to 2^24, x + width is at most 2^25
    // and cannot overflow an int.
    m_rect.width = std::clamp(m_rect.width, 0, int(VECTOR_COORD_MAX));
    m_rect.height = std::clamp(m_rect.height, 0, int(VECTOR_COORD_MAX));
    if (!std::isfinite(m_rotation)) m_rotation = 0.0;
    if (m_points.size() > size_t(VECTOR_MAX_POINTS)) m_points.resize(VECTOR_MAX_POINTS);
    for (CVector2<double>& p : m_points) p = {VectorCoord(p.x), VectorCoord(p.y)};
    if (m_strokePoints.size() > size_t(VECTOR_MAX_POINTS)) m_strokePoints.resize(VECTOR_MAX_POINTS);
    // Only the position is limited in size; the value merely has to be finite.
    for (CVectorStrokePoint& p : m_strokePoints)
        p = {VectorCoord(p.x), VectorCoord(p.y), Finite(p.value, 0.0)};
}

} // namespace zelk
