// Values from documents and callers that no later division, loop or allocation
// could take.
#include "_vazav/layer/vector_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vector_object_bounds_test {

using namespace zelk;

namespace {

// Values that ordinary range checks miss or that turn later arithmetic into nonsense.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// CVazavVectorProp::Bound repairs fields in place. Finite numbers outside a range go to its
// nearest end, so a zoom of 1e9 becomes the maximum, while NaN and infinity carry no usable size
// and fall back to a default, 1.0 for zoom and rate. The last row shows that ordinary values pass
// unchanged.
TEST(VectorBounds, PropertiesFromADocument)
{
    // Inputs come first and the expected fields, ending in Out, follow in the same order.
    const struct {
        int dpi, repeatX, repeatY, lineWidth;
        double zoomX, zoomY, rate;
        int dpiOut, repeatXOut, repeatYOut, lineWidthOut;
        double zoomXOut, zoomYOut, rateOut;
    } table[] = {
        {0, 0, 0, -5, 0.0, -1.0, NaN, 1, 1, 1, 0, VECTOR_MIN_ZOOM, VECTOR_MIN_ZOOM, 1.0},
        {-600, -3, 1 << 30, 1 << 30, NaN, Inf, Inf, 1, 1, VECTOR_MAX_REPEAT, VECTOR_MAX_LINE_WIDTH, 1.0,
         1.0, 1.0},
        {1, 1, 1, 1, 1e9, 1e-9, 2.0, 1, 1, 1, 1, VECTOR_MAX_ZOOM, VECTOR_MIN_ZOOM, 2.0},
        {1 << 30, 5, 7, 9, 2.5, 0.5, 0.25, VECTOR_MAX_DPI, 5, 7, 9, 2.5, 0.5, 0.25},
        {350, 1, 1, 1, 1.0, 1.0, 1.0, 350, 1, 1, 1, 1.0, 1.0, 1.0},
    };
    for (const auto& c : table) {
        CVazavVectorProp p;
        p.m_imageDpi = c.dpi;
        p.m_repeatX = c.repeatX;
        p.m_repeatY = c.repeatY;
        p.m_lineWidth = c.lineWidth;
        p.m_zoomX = c.zoomX;
        p.m_zoomY = c.zoomY;
        p.m_roundRate = c.rate;
        // The same for every row: a NaN stroke value becomes 0, unlike the rate, which becomes 1.
        p.m_strokeValue = NaN;
        p.Bound();
        EXPECT_EQ(p.m_imageDpi, c.dpiOut);
        EXPECT_EQ(p.m_repeatX, c.repeatXOut);
        EXPECT_EQ(p.m_repeatY, c.repeatYOut);
        EXPECT_EQ(p.m_lineWidth, c.lineWidthOut);
        EXPECT_EQ(p.m_zoomX, c.zoomXOut);
        EXPECT_EQ(p.m_zoomY, c.zoomYOut);
        EXPECT_EQ(p.m_roundRate, c.rateOut);
        EXPECT_EQ(p.m_strokeValue, 0.0);
    }
    // A kind no document may hold.
    for (int kind : {-1, 4, 13, 1 << 20}) {
        CVazavVectorProp p;
        // The cast imitates a number read from a document. Bound answers with VectorNone instead
        // of picking a nearby kind.
        p.m_type = TVectorType(kind);
        p.Bound();
        EXPECT_EQ(p.m_type, VectorNone) << kind;
    }
}

// CVazavVector::Bound repairs geometry written through the raw accessors. A coordinate that is NaN
// becomes 0 and an infinite one goes to the limit with its sign. A negative width becomes 0, and
// an infinite stroke value becomes 0 rather than a maximum.
TEST(VectorBounds, GeometryFromADocument)
{
    CVazavVector v;
    v.Rect() = NRECT(INT32_MIN, INT32_MAX, -10, INT32_MAX);
    v.SetRotation(NaN);
    v.Points() = {{NaN, Inf}, {-Inf, 3.5}};
    v.StrokePoints() = {{NaN, 1, Inf}};
    v.Bound();
    EXPECT_EQ(v.Rect().x, -int(VECTOR_COORD_MAX));
    EXPECT_EQ(v.Rect().y, int(VECTOR_COORD_MAX));
    EXPECT_EQ(v.Rect().width, 0);
    EXPECT_EQ(v.Rect().height, int(VECTOR_COORD_MAX));
    EXPECT_EQ(v.Rotation(), 0.0);
    EXPECT_EQ(v.Points()[0].x, 0.0);
    EXPECT_EQ(v.Points()[0].y, VECTOR_COORD_MAX);
    EXPECT_EQ(v.Points()[1].x, -VECTOR_COORD_MAX);
    EXPECT_EQ(v.Points()[1].y, 3.5);
    EXPECT_EQ(v.StrokePoints()[0].x, 0.0);
    EXPECT_EQ(v.StrokePoints()[0].value, 0.0);

    // Too long a point list is cut to the limit.
    v.Points().assign(size_t(VECTOR_MAX_POINTS) + 3, CVector2<double>(1, 1));
    v.Bound();
    EXPECT_EQ(v.Points().size(), size_t(VECTOR_MAX_POINTS));
}

// The setters limit their arguments themselves, without a call to Bound. SetRect keeps the sign of
// a size, so a width of minus infinity stays negative at the limit; SetFrameRect turns it positive
// and moves the corner instead, from 0 to minus the limit.
TEST(VectorBounds, ConstructorArguments)
{
    CVazavVector v;
    v.SetRect(NaN, Inf, -Inf, 1e300);
    EXPECT_EQ(v.Rect().x, 0);
    EXPECT_EQ(v.Rect().y, int(VECTOR_COORD_MAX));
    EXPECT_EQ(v.Rect().width, -int(VECTOR_COORD_MAX));
    EXPECT_EQ(v.Rect().height, int(VECTOR_COORD_MAX));

    // The most negative size turns around without overflow.
    v.SetFrameRect(0, 0, -1e300, -Inf, NaN);
    EXPECT_EQ(v.Rect().x, -int(VECTOR_COORD_MAX));
    EXPECT_EQ(v.Rect().width, int(VECTOR_COORD_MAX));
    EXPECT_EQ(v.Rect().height, int(VECTOR_COORD_MAX));
    EXPECT_EQ(v.Prop().m_lineWidth, 0);

    for (double w : {-3.0, 1e12, Inf}) {
        ASSERT_TRUE(v.SetFrame({{0, 0}}, w));
        EXPECT_GE(v.Prop().m_lineWidth, 0);
        EXPECT_LE(v.Prop().m_lineWidth, VECTOR_MAX_LINE_WIDTH);
    }
    // Unusable coordinates are repaired and the call still succeeds; it is the number of points
    // that can make it fail.
    ASSERT_TRUE(v.SetPolygon({{NaN, -Inf}}, true, NaN));
    EXPECT_EQ(v.Points()[0].x, 0.0);
    EXPECT_EQ(v.Points()[0].y, -VECTOR_COORD_MAX);
    EXPECT_EQ(v.Prop().m_roundRate, 1.0);
    ASSERT_TRUE(v.SetStroke({{Inf, NaN, NaN}}, 2, NaN, true));
    EXPECT_EQ(v.StrokePoints()[0].x, VECTOR_COORD_MAX);
    EXPECT_EQ(v.Prop().m_strokeValue, 0.0);

    // Too many points are refused whole, the object unchanged.
    const CVazavVector::TPoints many(size_t(VECTOR_MAX_POINTS) + 1);
    // Unlike Bound, which cuts a long list, the setters reject it. The checks after these calls
    // rely on the one-point stroke set above still being there.
    EXPECT_FALSE(v.SetPolygon(many, false, 1));
    EXPECT_FALSE(v.SetLine(many, false, 1, 1));
    EXPECT_FALSE(v.SetFrame(many, 1));
    EXPECT_FALSE(v.SetStroke(CVazavVector::TStrokePoints(size_t(VECTOR_MAX_POINTS) + 1), 1, 0, true));
    EXPECT_EQ(v.Prop().m_type, VectorStroke);
    EXPECT_EQ(v.StrokePoints().size(), 1u);
}

// Refused content must leave the object as it was: the kind stays VectorNone and the source bytes
// stay empty.
TEST(VectorBounds, ContentRequests)
{
    CVazavVector v;
    CImage32 img;
    ASSERT_TRUE(img.Resize(4, 4));
    // Only images and texts carry pixel content.
    EXPECT_FALSE(v.SetImg32(img, VectorRect));
    EXPECT_FALSE(v.SetImg32(img, TVectorType(99)));
    EXPECT_EQ(v.Prop().m_type, VectorNone);

    // The array holds one byte, so a wrong length has to be refused before anything is copied from
    // it.
    const uint8_t b[] = {1};
    EXPECT_FALSE(v.SetImg32Data(nullptr, 1, L"x"));
    EXPECT_FALSE(v.SetImg32Data(b, -1, L"x"));
    EXPECT_FALSE(v.SetImg32Data(b, VECTOR_MAX_SOURCE_BYTES + 1, L"x"));
    EXPECT_TRUE(v.SourceData().empty());

    // A scene rectangle from a document that no picture can be made of.
    v.Set3D(L"s");
    // Zero width, negative height, one side far too long, and 20000 x 20000, which would need 400
    // million pixels. In each case Update3D reports failure and leaves no picture.
    for (const NRECT& r : {NRECT(0, 0, 0, 480), NRECT(0, 0, 640, -1), NRECT(0, 0, 100000, 2),
                           NRECT(0, 0, 20000, 20000)}) {
        v.Rect() = r;
        EXPECT_FALSE(v.Update3D()) << r.width << "x" << r.height;
        EXPECT_EQ(v.Img32().Width(), 0);
    }
}

// Scaling a 100000 x 1 region into a 40-pixel box gives a height of 0.0004, which must be raised
// to 1. An object with no kind at all gets a valid thumbnail too.
TEST(VectorBounds, ThumbnailsOfEmptyAndExtremeContent)
{
    // An image object without pixels, a sliver and a huge region: thumbnails stay
    // inside the box with no side 0.
    CVazavVector empty;
    CImage32 none;
    empty.SetImg32(none, VectorImage);
    CVazavVector sliver;
    sliver.SetRect(0, 0, 100000, 1);
    CVazavVector huge;
    huge.SetRect(-1e300, -1e300, 1e300, 1e300);
    CVazavVector fresh;
    for (CVazavVector* v : {&empty, &sliver, &huge, &fresh}) {
        // ResizeThumb settles the size before UpdateThumb fills the thumbnail, and the 8-bit one
        // must match the 32-bit one in width.
        v->ResizeThumb();
        v->UpdateThumb();
        EXPECT_GE(v->Thumb32().Width(), 1);
        EXPECT_GE(v->Thumb32().Height(), 1);
        EXPECT_LE(v->Thumb32().Width(), 40);
        EXPECT_LE(v->Thumb32().Height(), 40);
        EXPECT_EQ(v->Thumb8().Width(), v->Thumb32().Width());
    }
}

} // namespace

} // namespace vector_object_bounds_test
