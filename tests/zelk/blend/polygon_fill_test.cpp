// Polygon fills: which pixels a polygon covers under each rule and filler, on every
// destination kind, checked against hand-worked pixel sets.
#include "zelk/blend/polygon_fill.h"

#include "tests/zelk/blend/line_polygon_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;
using zelk::test::MakeEmpty;
using zelk::test::PixelAt;
using zelk::test::PresentTiles;
using zelk::test::Raw;

namespace {

using Points = CPolyPoints;

// The full colour and opacity of each destination kind.
template <typename P>
struct Ink;
template <>
struct Ink<TBpp1> {
    static TBpp1 Colour() { return TBpp1{1}; }
    static uint8_t Full() { return 255; }
};
template <>
struct Ink<TBpp8> {
    static TBpp8 Colour() { return TBpp8{255}; }
    static uint8_t Full() { return 255; }
};
template <>
struct Ink<TBpp16> {
    static TBpp16 Colour() { return TBpp16{65535}; }
    static uint16_t Full() { return 65535; }
};
template <>
struct Ink<TBpp32> {
    static TBpp32 Colour() { return Argb(255, 200, 100, 50); }
    static uint8_t Full() { return 255; }
};
template <>
struct Ink<TBpp64> {
    static TBpp64 Colour() { return Argb64(65535, 900, 40000, 7); }
    static uint16_t Full() { return 65535; }
};

// How a fill is set up: the filler it ends in.
struct FillSetup {
    const char* what;
    std::function<void(CPolygonInfo&)> apply;
};

// An 8-bit mask of 255 everywhere: it changes no coverage but forces the
// oversampled filler with its destination-alpha write.
const CImageTile<CImage8>& OpenMask()
{
    static CImageTile<CImage8>* mask = [] {
        auto* m = new CImageTile<CImage8>;
        m->Resize(1024, 1024);
        m->Fill(TBpp8{255});
        return m;
    }();
    return *mask;
}

const std::vector<FillSetup>& WholePixelSetups()
{
    static const std::vector<FillSetup> setups = {
        {"fast", [](CPolygonInfo&) {}},
        {"one sub-line, destination alpha",
         [](CPolygonInfo& i) { i.maskTexture.mask = &OpenMask(); }},
        {"one sub-line, keep the larger", [](CPolygonInfo& i) { i.maxBlend = true; }},
    };
    return setups;
}

// Rows of pixel ranges [first, last]; rows not listed are empty.
struct RowRuns {
    int row;
    std::vector<std::pair<int, int>> runs;
};

template <class I>
void ExpectRows(const I& img, const std::vector<RowRuns>& rows, const std::string& what)
{
    using P = typename I::PixelType;
    for (int y = 0; y < img.Height(); ++y) {
        const RowRuns* listed = nullptr;
        for (const RowRuns& r : rows)
            if (r.row == y) listed = &r;
        for (int x = 0; x < img.Width(); ++x) {
            bool on = false;
            if (listed)
                for (const auto& run : listed->runs) on |= x >= run.first && x <= run.second;
            const P want = on ? Ink<P>::Colour() : P{};
            ASSERT_EQ(Raw(PixelAt(img, x, y)), Raw(want)) << what << " at " << x << ", " << y;
        }
    }
}

template <class I>
class PolygonKinds : public ::testing::Test {};

using Kinds = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64, CImageTile<CImage1>,
                               CImageTile<CImage8>, CImageTile<CImage16>, CImageTile<CImage32>,
                               CImageTile<CImage64>>;
TYPED_TEST_SUITE(PolygonKinds, Kinds);

} // namespace

TYPED_TEST(PolygonKinds, RectangleCoversRowsByTheirTopEdge)
{
    using P = typename TypeParam::PixelType;
    // Sample lines lie at each row's top: row 4's lies below the bottom edge. Span
    // ends round: trunc(2.3 + 0.5) = 2 .. trunc(5.7 + 0.5) - 1 = 5.
    const Points rect = {{2.3, 1.0}, {5.7, 1.0}, {5.7, 4.0}, {2.3, 4.0}};
    const std::vector<RowRuns> want = {{1, {{2, 5}}}, {2, {{2, 5}}}, {3, {{2, 5}}}};
    for (const FillSetup& s : WholePixelSetups()) {
        for (bool nonZero : {false, true}) {
            TypeParam img;
            MakeEmpty(img, 9, 6);
            CPolygonInfo info;
            s.apply(info);
            if (nonZero) info.SetNonZero();
            EXPECT_TRUE(FillPolygon(&info, &img, rect, Ink<P>::Colour(), Ink<P>::Full())) << s.what;
            ExpectRows(img, want, std::string(s.what) + (nonZero ? " non-zero" : " even-odd"));
        }
    }
}

TYPED_TEST(PolygonKinds, DiamondVerticesOnSampleLines)
{
    using P = typename TypeParam::PixelType;
    // Side vertices join an edge above to one below: one crossing each. The top
    // vertex gives a span of 0.0024 that still paints its pixel; the bottom vertex
    // lies above its row's sample line and gives nothing.
    const Points diamond = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    const std::vector<RowRuns> want = {
        {0, {{5, 5}}}, {1, {{4, 5}}}, {2, {{3, 6}}}, {3, {{2, 7}}}, {4, {{1, 8}}},
        {5, {{0, 9}}}, {6, {{1, 8}}}, {7, {{2, 7}}}, {8, {{3, 6}}}, {9, {{4, 5}}},
    };
    TypeParam img;
    MakeEmpty(img, 12, 12);
    CPolygonInfo info;
    EXPECT_TRUE(FillPolygon(&info, &img, diamond, Ink<P>::Colour(), Ink<P>::Full()));
    ExpectRows(img, want, "diamond");
}

// ---- winding rules ----

namespace {

// A five-pointed star drawn as one self-crossing list around (50, 50), radius 40.
Points Star()
{
    Points p;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 5; ++k) {
        const double a = -pi / 2 + k * 4 * pi / 5;
        p.push_back({50 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
    }
    return p;
}

const std::vector<FillSetup>& RuleSetups()
{
    static const std::vector<FillSetup> setups = {
        {"fast", [](CPolygonInfo&) {}},
        {"oversampled", [](CPolygonInfo& i) { i.SetAA(true); }},
        {"oversampled x 4", [](CPolygonInfo& i) { i.SetAA(true); i.SetOSAA_Mag(4); }},
    };
    return setups;
}

} // namespace

TEST(PolygonRules, StarCentreByEvenOddAndNonZero)
{
    // The inner pentagon (radius 15.3) lies inside two windings of the outline: even-odd
    // leaves it empty, non-zero fills it. The top tip spans y 10 .. 37.6 and is 9
    // pixels wide at y 25; (50, 75) lies between the two lower tips.
    struct Probe {
        int x, y;
        int evenOdd, nonZero;
    };
    const Probe probes[] = {
        {50, 50, 0, 255}, {45, 52, 0, 255}, {50, 25, 255, 255}, {20, 40, 255, 255},
        {70, 78, 255, 255}, {10, 10, 0, 0},  {50, 75, 0, 0},     {50, 5, 0, 0},
    };
    for (const FillSetup& s : RuleSetups())
        for (bool nonZero : {false, true}) {
            CImage8 img(100, 100);
            img.Fill(TBpp8{0});
            CPolygonInfo info;
            s.apply(info);
            if (nonZero) info.SetNonZero();
            EXPECT_TRUE(FillPolygon(&info, &img, Star(), TBpp8{255}, 255));
            for (const Probe& p : probes)
                EXPECT_EQ(img.PixelGet(p.x, p.y).v, nonZero ? p.nonZero : p.evenOdd)
                    << s.what << (nonZero ? " non-zero" : " even-odd") << " at " << p.x << ", "
                    << p.y;
        }
}

TEST(PolygonRules, OverlappingSquaresAsOneSet)
{
    const Points a = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    const Points sameWay = {{20, 20}, {40, 20}, {40, 40}, {20, 40}};
    const Points otherWay = {{20, 20}, {20, 40}, {40, 40}, {40, 20}};
    struct Case {
        const char* what;
        bool nonZero;
        const Points* second;
        int overlap;
    };
    const Case cases[] = {
        {"even-odd, same way", false, &sameWay, 0},
        {"even-odd, other way", false, &otherWay, 0},
        {"non-zero, same way", true, &sameWay, 255},
        {"non-zero, other way", true, &otherWay, 0},
    };
    for (const FillSetup& s : RuleSetups())
        for (const Case& c : cases) {
            CImageTile<CImage8> img;
            MakeEmpty(img, 50, 50);
            CPolygonInfo info;
            s.apply(info);
            if (c.nonZero) info.SetNonZero();
            const std::vector<Points> lists = {a, *c.second};
            EXPECT_TRUE(FillPolygon(&info, &img, lists, TBpp8{255}, 255));
            const std::string what = std::string(s.what) + ", " + c.what;
            EXPECT_EQ(PixelAt(img, 25, 25).v, c.overlap) << what;
            EXPECT_EQ(PixelAt(img, 15, 15).v, 255) << what;
            EXPECT_EQ(PixelAt(img, 35, 35).v, 255) << what;
            EXPECT_EQ(PixelAt(img, 5, 5).v, 0) << what;
            EXPECT_EQ(PixelAt(img, 35, 15).v, 0) << what;
        }
}

TEST(PolygonRules, NonZeroSpansMeetWithoutSeam)
{
    // Two rectangles running the same way give the crossings 5 (+1), 10.4 (+1),
    // 15 (-1), 20 (-1) on rows 1 and 2. The span 10.4 .. 15 starts where 5 .. 10.4
    // ended, so it starts at 10.0 and pixel 10 ends fully covered. Even-odd leaves
    // the overlap empty and pixel 10 with its partial 0.4 coverage, trunc(0.4 x 255).
    const Points left = {{5, 1}, {15, 1}, {15, 3}, {5, 3}};
    const Points right = {{10.4, 1}, {20, 1}, {20, 3}, {10.4, 3}};
    for (bool nonZero : {true, false}) {
        CImage8 img(24, 4);
        img.Fill(TBpp8{0});
        CPolygonInfo info;
        info.antiAliasX = true;
        if (nonZero) info.SetNonZero();
        ASSERT_TRUE(info.CanFillFast());
        EXPECT_TRUE(FillPolygon(&info, &img, std::vector<Points>{left, right}, TBpp8{255}, 255));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 24; ++x) {
                int want = 0;
                if (y == 1 || y == 2) {
                    if (nonZero) want = x >= 5 && x <= 19 ? 255 : 0;
                    else if ((x >= 5 && x <= 9) || (x >= 15 && x <= 19)) want = 255;
                    else if (x == 10) want = 102;
                }
                EXPECT_EQ(img.PixelGet(x, y).v, want)
                    << (nonZero ? "non-zero" : "even-odd") << " at " << x << ", " << y;
            }
    }
}

// ---- many crossings on one line ----

namespace {

// A comb of 300 teeth: tooth k covers x 2k .. 2k + 1 from y 2 down to the back at
// y 6 .. 10, so that each of rows 2 .. 5 has 600 crossings.
Points Comb()
{
    Points p = {{0, 10}};
    for (int k = 0; k < 300; ++k) {
        p.push_back({2.0 * k, 2});
        p.push_back({2.0 * k + 1, 2});
        if (k < 299) {
            p.push_back({2.0 * k + 1, 6});
            p.push_back({2.0 * k + 2, 6});
        }
    }
    p.push_back({599, 10});
    return p;
}

} // namespace

TEST(PolygonCrossings, MoreThan256OnOneLineFillCompletely)
{
    const Points comb = Comb();
    for (const FillSetup& s : RuleSetups())
        for (bool nonZero : {false, true}) {
            CImageTile<CImage8> img;
            MakeEmpty(img, 610, 12);
            CPolygonInfo info;
            s.apply(info);
            if (nonZero) info.SetNonZero();
            const std::string what = std::string(s.what) + (nonZero ? " non-zero" : " even-odd");
            // Whole-pixel span ends, so that every tooth is exactly its pixel 2k.
            info.antiAliasX = false;
            EXPECT_TRUE(FillPolygon(&info, &img, comb, TBpp8{255}, 255)) << what;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 610; ++x) {
                    bool on = false;
                    if (y >= 2 && y <= 5) on = x % 2 == 0 && x <= 598;
                    if (y >= 6 && y <= 9) on = x <= 598;
                    ASSERT_EQ(PixelAt(img, x, y).v, on ? 255 : 0)
                        << what << " at " << x << ", " << y;
                }
        }
}

// ---- the entry's bounds and refusals ----

TEST(PolygonEntry, RefusalsAndWhatStillCounts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Points points;
        bool result;
        bool drawsRow0;
    };
    const std::vector<Case> cases = {
        {"two points", {{0, 0}, {5, 5}}, false, false},
        {"wholly below", {{0, 8}, {5, 8}, {5, 12}}, false, false},
        {"wholly above", {{0, -1}, {5, -1}, {5, -6}}, false, false},
        // Bounds are truncated toward zero, so y = -0.5 counts as row 0.
        {"reaching to -0.5", {{0, -0.5}, {5, -0.5}, {5, -3}}, true, false},
        {"not a number", {{0, 0}, {5, nan}, {5, 5}}, false, false},
        {"infinite", {{0, 0}, {std::numeric_limits<double>::infinity(), 0}, {5, 5}}, false, false},
        {"reaching into row 0", {{0, -3}, {6, -3}, {6, 0.5}, {0, 0.5}}, true, true},
    };
    for (const Case& c : cases) {
        CImage8 img(8, 8);
        img.Fill(TBpp8{0});
        CPolygonInfo info;
        EXPECT_EQ(FillPolygon(&info, &img, c.points, TBpp8{255}, 255), c.result) << c.what;
        EXPECT_EQ(img.PixelGet(2, 0).v, c.drawsRow0 ? 255 : 0) << c.what;
        EXPECT_EQ(img.PixelGet(2, 4).v, 0) << c.what;
    }
    CImage8 img(8, 8);
    CPolygonInfo info;
    EXPECT_FALSE(FillPolygon(nullptr, &img, Points{{0, 0}, {5, 0}, {5, 5}}, TBpp8{255}, 255));
    EXPECT_FALSE(FillPolygon(&info, static_cast<CImage8*>(nullptr), Points{{0, 0}, {5, 0}, {5, 5}},
                             TBpp8{255}, 255));
}

TEST(PolygonEntry, SetsIgnoreShortAndOutsideLists)
{
    CImage8 img(8, 8);
    img.Fill(TBpp8{0});
    CPolygonInfo info;
    // Nothing left to fill: drawn nothing, and that is no failure.
    EXPECT_TRUE(FillPolygon(&info, &img, std::vector<Points>{}, TBpp8{255}, 255));
    const std::vector<Points> unusable = {{{0, 0}, {3, 3}}, {{0, 20}, {4, 20}, {4, 30}}};
    EXPECT_TRUE(FillPolygon(&info, &img, unusable, TBpp8{255}, 255));
    EXPECT_TRUE(img.IsNull());
    // A usable list among them is filled.
    EXPECT_TRUE(FillPolygon(&info, &img,
                            std::vector<Points>{{{0, 0}, {3, 3}}, {{1, 1}, {4, 1}, {4, 4}, {1, 4}}},
                            TBpp8{255}, 255));
    EXPECT_EQ(img.PixelGet(2, 2).v, 255);
    EXPECT_EQ(img.PixelGet(5, 2).v, 0);
}

TEST(PolygonEntry, FillDisabledDrawsNothing)
{
    const Points tri = {{0, 0}, {7, 0}, {0, 7}};
    for (const FillSetup& s : RuleSetups()) {
        CImageTile<CImage8> img;
        MakeEmpty(img, 8, 8);
        CPolygonInfo info;
        s.apply(info);
        info.fillEnabled = false;
        EXPECT_TRUE(FillPolygon(&info, &img, tri, TBpp8{255}, 255)) << s.what;
        EXPECT_EQ(PresentTiles(img), 0) << s.what;
    }
}

TEST(PolygonSettings, DefaultsAndTheFastPathChoice)
{
    CPolygonInfo info;
    EXPECT_EQ(info.OSAA_Mag(), 1);
    EXPECT_TRUE(info.fillEnabled);
    EXPECT_EQ(info.rule, CPolygonInfo::EVEN_ODD);
    EXPECT_TRUE(info.CanFillFast());
    info.SetOSAA_Mag(0);
    EXPECT_EQ(info.OSAA_Mag(), 1);
    info.SetOSAA_Mag(7);
    EXPECT_EQ(info.OSAA_Mag(), 4);
    info.SetOSAA_Mag(3);
    EXPECT_EQ(info.OSAA_Mag(), 3);

    CAirBrushTable table;
    CImage8 texture(2, 2);
    const std::vector<std::pair<const char*, std::function<void(CPolygonInfo&)>>> changes = {
        {"antiAliasX", [](CPolygonInfo& i) { i.antiAliasX = true; }},
        {"hardEdge", [](CPolygonInfo& i) { i.hardEdge = true; }},
        {"antiAliasY", [](CPolygonInfo& i) { i.antiAliasY = true; }},
        {"maxBlend", [](CPolygonInfo& i) { i.maxBlend = true; }},
        {"mixBlend", [](CPolygonInfo& i) { i.mixBlend = true; }},
        {"falloff", [&table](CPolygonInfo& i) { i.falloff = &table; }},
        {"mask", [](CPolygonInfo& i) { i.maskTexture.mask = &OpenMask(); }},
        {"texture", [&texture](CPolygonInfo& i) { i.maskTexture.texture = &texture; }},
    };
    for (size_t k = 0; k < changes.size(); ++k) {
        CPolygonInfo changed;
        changes[k].second(changed);
        EXPECT_EQ(changed.CanFillFast(), k < 2) << changes[k].first;
    }

    CPolygonInfo aa(true);
    EXPECT_TRUE(aa.antiAliasX && aa.antiAliasY);
    aa.maskTexture.mask = &OpenMask();
    aa.falloff = &table;
    aa.SetNonZero();
    aa.Init();
    EXPECT_FALSE(aa.antiAliasX || aa.antiAliasY);
    EXPECT_EQ(aa.falloff, nullptr);
    EXPECT_EQ(aa.rule, CPolygonInfo::EVEN_ODD);
    // The mask and texture record belongs to the caller and stays.
    EXPECT_EQ(aa.maskTexture.mask, &OpenMask());
}

TEST(PolygonEntry, ExtremeCoordinatesFillWhatLiesInside)
{
    const double big = 1e300;
    // A triangle far larger than the image covers all of it.
    const Points huge = {{-1e12, -1e12}, {1e12, -1e12}, {0, 1e12}};
    // Edges whose slopes overflow to infinity.
    const Points steep = {{-big, 5}, {big, 5.5}, {3, big}};
    const Points widest = {{-1.7e308, 2}, {1.7e308, 2}, {1.7e308, 9}, {-1.7e308, 9}};
    for (const FillSetup& s : RuleSetups())
        for (bool nonZero : {false, true}) {
            const std::string what = std::string(s.what) + (nonZero ? " non-zero" : " even-odd");
            CImageTile<CImage8> img;
            MakeEmpty(img, 20, 20);
            CPolygonInfo info;
            s.apply(info);
            if (nonZero) info.SetNonZero();
            EXPECT_TRUE(FillPolygon(&info, &img, huge, TBpp8{255}, 255)) << what;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) ASSERT_EQ(PixelAt(img, x, y).v, 255) << what;

            CImage32 plain(20, 20);
            plain.Fill(MakeBpp32(0));
            FillPolygon(&info, &plain, steep, Argb(255, 1, 2, 3), 255);
            EXPECT_TRUE(FillPolygon(&info, &plain, widest, Argb(255, 1, 2, 3), 255)) << what;
            EXPECT_EQ(plain.PixelGet(10, 5).a, 255) << what;
        }
}

// ---- the edge set and the fillers called directly ----

TEST(PolygonSides, EdgeInfoBandsAndCrossings)
{
    const Points p = {{0, 0}, {8, 4}, {2, 4}, {2, 20}};
    CPolySides sides;
    EXPECT_TRUE(sides.Add(&p[0], &p[1]));  // down and x-long
    EXPECT_TRUE(sides.Add(&p[1], &p[2]));  // horizontal
    EXPECT_TRUE(sides.Add(&p[3], &p[2]));  // up, vertical
    sides.CalcSideInfo();
    ASSERT_EQ(sides.Num(), 3);
    const CVector2<double>* from;
    const CVector2<double>* to;
    double slope;
    sides.Get(&from, &to, &slope, 0);
    EXPECT_EQ(from, &p[0]);
    EXPECT_EQ(to, &p[1]);
    EXPECT_EQ(slope, 2.0);
    EXPECT_TRUE(sides.Upper(0) && sides.XIsLong(0));
    EXPECT_FALSE(sides.Upper(1) || sides.Upper(2) || sides.XIsLong(2));

    bool xLong = false;
    double x = -1;
    // Nudged below the vertex at y = 4: the first edge ends there, the third goes on.
    EXPECT_FALSE(sides.FindIntersection(0, 4.0, &x, xLong));
    EXPECT_TRUE(xLong);
    EXPECT_TRUE(sides.FindIntersection(0, 1.0, &x, xLong));
    EXPECT_DOUBLE_EQ(x, 2 * (1.0 + 0.00123456789));
    EXPECT_FALSE(sides.FindIntersection(1, 4.0, &x, xLong));
    xLong = false;
    EXPECT_TRUE(sides.FindIntersection(2, 4.0, &x, xLong));
    EXPECT_EQ(x, 2.0);
    EXPECT_FALSE(xLong);

    // Closed ranges against the closed band [16, 32]: only the third edge.
    CPolySides band;
    sides.AddInside(band, 16, 16);
    ASSERT_EQ(band.Num(), 1);
    bool upper = true;
    band.Get(&from, &to, &upper, 0);
    EXPECT_EQ(from, &p[3]);
    band.Clear();
    sides.AddInside(band, 4, 0);
    EXPECT_EQ(band.Num(), 3);
}

TEST(PolygonSides, FillersTakeAnyRowRange)
{
    const Points square = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    CPolySides sides;
    for (size_t i = 0; i < square.size(); ++i) sides.Add(&square[i], &square[(i + 1) % 4]);
    CPolygonInfo info;
    using Tiled8 = CImageTile<CImage8>;
    using F = bool (*)(const CPolygonInfo*, Tiled8*, const CPolySides&, TBpp8, uint8_t, int, int);
    const F fillers[4] = {FillPolygonEO_Fast<Tiled8>, FillPolygonNZ_Fast<Tiled8>,
                          FillPolygonEO<Tiled8>, FillPolygonNZ<Tiled8>};
    for (int filler = 0; filler < 4; ++filler) {
        Tiled8 img;
        MakeEmpty(img, 8, 8);
        EXPECT_TRUE(fillers[filler](&info, &img, sides, TBpp8{255}, 255, 5, 4));
        EXPECT_EQ(PresentTiles(img), 0);
        EXPECT_TRUE(fillers[filler](&info, &img, sides, TBpp8{255}, 255,
                                    std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max()));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(PixelAt(img, x, y).v, x >= 1 && x <= 4 && y >= 1 && y <= 4 ? 255 : 0)
                    << filler << " at " << x << ", " << y;
    }
}
