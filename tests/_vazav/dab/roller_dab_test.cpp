// The roller brush lays a ribbon of its tip image along the stroke: one diameter
// wide, lagging one dab position behind the pen, in the drawing colour when it
// tints its tips and in the tip's own colours otherwise.
#include "tests/_vazav/dab/roller_dab_test_util.h"

#include "_vazav/brush/stroke_material.h"

#include <gtest/gtest.h>

namespace zelk::roller_dab_test {
namespace {

using test::Measure;
using test::NRibbonStroke;

struct NRollerCase {
    const char* name;
    TLayerType kind;
    uint32_t tipColour;  // the one loaded tip, a solid 12 x 12 square
    bool applyColour;
    double diameter;
    uint32_t foreground;
    uint32_t meanColour; // colour layers only
};

// The 12-pixel tip fills the strip's height but for its blank top and bottom row,
// so the ribbon is 12 / 14 of a diameter wide. On 8-bit layers the foreground is
// black, so the ink is full.
const NRollerCase kRollerCases[] = {
    {"TintedTip32", Layer32Bpp, 0xFF000000u, true, 16.0, 0xFFC02010u, 0xFFC02010u},
    {"OwnColours32", Layer32Bpp, 0xFF2040E0u, false, 16.0, 0xFFC02010u, 0xFF2040E0u},
    {"WideTint32", Layer32Bpp, 0xFF000000u, true, 30.0, 0xFF20A040u, 0xFF20A040u},
    {"TintedTip64", Layer64Bpp, 0xFF000000u, true, 16.0, 0xFFC02010u, 0xFFC02010u},
    {"Density8", Layer8Bpp, 0xFF000000u, true, 16.0, 0xFF000000u, 0},
};

class RollerStroke : public ::testing::TestWithParam<NRollerCase> {
protected:
    template <class Img>
    void DrawOnce(const NRollerCase& c, Img& out)
    {
        test::NDoc doc{test::RW, test::RH};
        CVazavLayer* layer = test::AddKind(doc.e, c.kind, L"A");
        ASSERT_NE(layer, nullptr);
        doc.e.UpdateCopy();
        CImage32 tip(12, 12);
        tip.Fill(MakeBpp32(c.tipColour));
        CStrokeMaterialMulti tips;
        ASSERT_TRUE(tips.Set(&tip, 0, 0));
        NRibbonStroke s(BrushRoller, c.diameter, [&](CBrushInfo& info) {
            info.Stroke0().SetMaterial(&tips);
            info.m_prop.m_value[0] = c.applyColour ? 1 : 0;
        });
        s.update.m_color = MakeBpp32(c.foreground);
        if constexpr (std::is_same<Img, CImageTile<CImage32>>::value) {
            s.brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &s.density);
            ASSERT_TRUE(s.Draw());
            out.Copy(layer->Img32());
        } else if constexpr (std::is_same<Img, CImageTile<CImage64>>::value) {
            s.brush.Set64(&doc.e, &layer->Img64(), &doc.e.CopyImg64(), nullptr, &s.density);
            ASSERT_TRUE(s.Draw());
            out.Copy(layer->Img64());
        } else {
            s.brush.Set8(&doc.e, &layer->Img8(), &doc.e.CopyImg8(), nullptr, &s.density);
            ASSERT_TRUE(s.Draw());
            out.Copy(layer->Img8());
        }
    }

    template <class Img>
    void Check(const NRollerCase& c)
    {
        Img first, second;
        DrawOnce(c, first);
        DrawOnce(c, second);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(test::SamePixels(first, second)) << "same seed, same pixels";
        const test::NRibbonMeasure m = Measure(first);
        EXPECT_NEAR(m.columnCover, c.diameter * 12.0 / 14.0, 0.5);
        EXPECT_NEAR(m.peak, 1.0, 1.5 / 255);
        EXPECT_LE(m.asymmetry, 0.05);
        EXPECT_NEAR(m.centroidY, test::RY, 0.05);
        // The ribbon starts at the first position and stays a position behind the
        // last one: it never runs past the stroke's end.
        EXPECT_GE(m.firstColumn, int(test::RX0) - 2);
        EXPECT_LE(m.lastColumn, int(test::RX1));
        EXPECT_GT(m.lastColumn, int(test::RX1 - 0.25 * (test::RX1 - test::RX0)));
        if (c.meanColour) {
            const TBpp32 want = MakeBpp32(c.meanColour);
            EXPECT_NEAR(m.meanR, want.r, 1.5);
            EXPECT_NEAR(m.meanG, want.g, 1.5);
            EXPECT_NEAR(m.meanB, want.b, 1.5);
        }
    }
};

TEST_P(RollerStroke, RibbonFollowsTheStroke)
{
    const NRollerCase& c = GetParam();
    if (c.kind == Layer32Bpp) Check<CImageTile<CImage32>>(c);
    else if (c.kind == Layer64Bpp) Check<CImageTile<CImage64>>(c);
    else Check<CImageTile<CImage8>>(c);
}

INSTANTIATE_TEST_SUITE_P(Cases, RollerStroke, ::testing::ValuesIn(kRollerCases),
                         [](const ::testing::TestParamInfo<NRollerCase>& i) { return std::string(i.param.name); });

TEST(RollerDab, NoTipSetDrawsNothing)
{
    test::NDoc doc{test::RW, test::RH};
    CVazavLayer* layer = test::AddKind(doc.e, Layer32Bpp, L"A");
    ASSERT_NE(layer, nullptr);
    doc.e.UpdateCopy();
    NRibbonStroke s(BrushRoller, 16.0, nullptr);
    s.brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &s.density);
    EXPECT_FALSE(s.Draw());
    EXPECT_EQ(Measure(layer->Img32()).area, 0.0);
}

// The tip images of the unified roller: a square of side trunc(2r) + 2, or the
// path's proportions at that height.
TEST(RollerTip, CircleAndPathSizes)
{
    CImage8 circle;
    CVazavBrushDraw::GetRollerTipCircle(circle, 10.0, 255, true);
    ASSERT_EQ(circle.Width(), 22);
    ASSERT_EQ(circle.Height(), 22);
    double area = 0.0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x) area += circle.PixelGet(x, y).v / 255.0;
    EXPECT_NEAR(area, 3.14159265 * 100.0, 4.0);
    EXPECT_EQ(circle.PixelGet(11, 11).v, 255);
    EXPECT_EQ(circle.PixelGet(0, 0).v, 0);

    struct NPathCase {
        const char* path;
        double radius;
        int width, height;
    };
    const NPathCase cases[] = {
        {"M 0 0 L 10 0 L 10 10 L 0 10 Z", 10.0, 22, 22},
        {"M 0 0 L 20 0 L 20 10 L 0 10 Z", 10.0, 44, 22},
        {"M 0 0 L 10 0 L 10 20 L 0 20 Z", 4.5, 5, 11},
    };
    for (const NPathCase& c : cases) {
        CStrokePath path;
        path.Set(c.path);
        ASSERT_TRUE(path.Enabled()) << c.path;
        CImage8 tip;
        CVazavBrushDraw::GetRollerTipPath(tip, path, c.radius, 255, true);
        EXPECT_EQ(tip.Width(), c.width) << c.path;
        EXPECT_EQ(tip.Height(), c.height) << c.path;
        // Filled across its middle row.
        EXPECT_GT(tip.PixelGet(c.width / 2, c.height / 2).v, 200) << c.path;
    }
}

double Ink(const CImage8& img)
{
    double sum = 0.0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) sum += img.PixelGet(x, y).v;
    return sum;
}
double Ink(const CImage32& img)
{
    double sum = 0.0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) sum += img.PixelGet(x, y).a;
    return sum;
}

TEST(RollerTip, FlatPathGivesNoTip)
{
    // A path with width but no height parses, but has no proportions to keep.
    CStrokePath path;
    path.Set("M 0 0 L 10 0");
    ASSERT_TRUE(path.Enabled());
    CImage8 tip8;
    CImage32 tip32;
    CVazavBrushDraw::GetRollerTipPath(tip8, path, 10.0, 255, true);
    CVazavBrushDraw::GetRollerTipPath(tip32, path, 10.0, MakeBpp32(0xFF000000u), 255, true);
    EXPECT_EQ(Ink(tip8), 0.0);
    EXPECT_EQ(Ink(tip32), 0.0);
}

TEST(RollerTip, HostileRadiusGivesNoTip)
{
    for (double r : {-1.0, 1e9, std::nan("")}) {
        CImage8 tip;
        CVazavBrushDraw::GetRollerTipCircle(tip, r, 255, true);
        EXPECT_EQ(Ink(tip), 0.0) << r;
        EXPECT_LE(int64_t(tip.Width()) * tip.Height(), 1) << r;
    }
}

} // namespace
} // namespace zelk::roller_dab_test
