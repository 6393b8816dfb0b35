/*
 * Checks the radial, urchin and parallel line generators by drawing into tiled images and reading
 * the ink back. The lines depend on the random state that NRandSeed sets, so runs are comparable
 * only when each is seeded just before it. Ink does this on a fresh image and returns the pixels
 * row by row, while the three lambdas hide the different Rasterlize signatures. Several tests also
 * count inked pixels, since a comparison of blank images would prove nothing.
 */
#include "zelk/effect/comic_lines.h"

#include "tests/zelk/filter/filter_test_util.h"
#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zelk;
using zelk::test::At;
using zelk::test::Put;

namespace {

using Tile8 = CImageTile<CImage8>;

// The coverage of a run into a fresh w x h 8-bit image, seeded first.
template <class Gen, class Run>
std::vector<int> Ink(int w, int h, unsigned long seed, Gen gen, Run run)
{
    Tile8 img;
    EXPECT_TRUE(img.Resize(w, h));
    // Seeded right before the run: a random number drawn in between would shift all the lines.
    NRandSeed(seed);
    run(gen, img);
    std::vector<int> v(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v[size_t(y) * size_t(w) + size_t(x)] = At(img, x, y).v;
    return v;
}

// The generator is taken by value, so one configured object can be run again from the same
// settings. The layout is a fresh local because Rasterlize gets a pointer to it and may rewrite
// it.
const auto RADIAL = [](CFilterLineRadial g, Tile8& img) {
    NRECT layout(0, 0, img.Width(), img.Height());
    g.Rasterlize(&img, &layout, 1.0, img.Width() / 2.0, img.Height() / 2.0, TBpp8{255});
};
const auto URCHIN = [](CFilterLineUrchin g, Tile8& img) {
    NRECT layout(0, 0, img.Width(), img.Height());
    g.Rasterlize(&img, &layout, 1.0, img.Width() / 2.0, img.Height() / 2.0, TBpp8{255});
};
const auto PARALLEL = [](CFilterLineParallel g, Tile8& img) {
    NRECT layout(0, 0, img.Width(), img.Height());
    g.Rasterlize(&img, &layout, 1.0, TBpp8{255});
};

int Inked(const std::vector<int>& v)
{
    // Partly covered edge pixels count as well: anything above 0 is ink.
    int n = 0;
    for (int p : v) n += p != 0;
    return n;
}

TEST(ComicLines, CountFollowsCircumferenceOverSpacing)
{
    CFilterLineRadial g;
    g.width = 10;
    g.density = 0.5;
    // R = |(500, 500)| = 707.1; 2 pi R / 10 x 0.5 = 222.1.
    EXPECT_EQ(g.Count(NRECT(0, 0, 1000, 1000), 500, 500), 222);
    // At least one line for an empty layout.
    EXPECT_EQ(g.Count(NRECT(0, 0, 0, 0), 0, 0), 1);
}

TEST(ComicLines, BadWidthOrParameterDrawsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case spoils one setting. The last width is positive and finite, but at a radius of 45.3
    // it asks for 2 pi x 45.3 / 1e-300 x 0.5, about 1.4e302 lines, far beyond an int.
    struct Case { double width, density, length; } cases[] = {
        {0, 0.5, 0.5}, {-3, 0.5, 0.5}, {nan, 0.5, 0.5}, {10, inf, 0.5}, {10, 0.5, nan},
        {1e-300, 0.5, 0.5}};
    for (const Case& c : cases) {
        CFilterLineRadial radial;
        CFilterLineUrchin urchin;
        CFilterLineParallel parallel;
        // The settings sit in the common base, so one loop reaches all three; the calls below need
        // the concrete types because their arguments differ.
        for (CFilterLineBase* g : {static_cast<CFilterLineBase*>(&radial),
                                   static_cast<CFilterLineBase*>(&urchin),
                                   static_cast<CFilterLineBase*>(&parallel)}) {
            g->width = c.width;
            g->density = c.density;
            g->length = c.length;
        }
        Tile8 img;
        ASSERT_TRUE(img.Resize(64, 64));
        NRECT layout(0, 0, 64, 64);
        EXPECT_FALSE(radial.Rasterlize(&img, &layout, 1.0, 32, 32, TBpp8{255})) << c.width;
        EXPECT_FALSE(urchin.Rasterlize(&img, &layout, 1.0, 32, 32, TBpp8{255})) << c.width;
        EXPECT_FALSE(parallel.Rasterlize(&img, &layout, 1.0, TBpp8{255})) << c.width;
        // Stronger than blank pixels: a refused run has not even caused a tile to be allocated.
        EXPECT_EQ(img.AllocatedTiles(), 0) << c.width;
    }
}

TEST(ComicLines, SameSeedSameLinesOtherSeedOtherLines)
{
    CFilterLineRadial radial;
    radial.lengthRandom = 0.5;
    radial.densityRandom = 0.8;
    radial.widthRandom = 0.3;
    const auto a = Ink(200, 150, 7, radial, RADIAL), b = Ink(200, 150, 7, radial, RADIAL);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, Ink(200, 150, 8, radial, RADIAL));
    CFilterLineUrchin urchin;
    urchin.offsetRandom = 0.2;
    EXPECT_EQ(Ink(200, 150, 3, urchin, URCHIN), Ink(200, 150, 3, urchin, URCHIN));
    EXPECT_NE(Ink(200, 150, 3, urchin, URCHIN), Ink(200, 150, 4, urchin, URCHIN));
    CFilterLineParallel parallel;
    // No random setting is given here, so the seed has to show through the defaults.
    parallel.direction = 0.7;
    EXPECT_EQ(Ink(200, 150, 3, parallel, PARALLEL), Ink(200, 150, 3, parallel, PARALLEL));
    EXPECT_NE(Ink(200, 150, 3, parallel, PARALLEL), Ink(200, 150, 4, parallel, PARALLEL));
}

// Pixel by pixel inside the clip shrunk by margin.
void ExpectSameInside(const std::vector<int>& a, const std::vector<int>& b, int w, NRECT clip,
                      int margin)
{
    // Both counts guard against an empty pass, where the margin has eaten the whole clip or no
    // line crosses it.
    int checked = 0, inked = 0;
    for (int y = clip.y + margin; y < clip.y + clip.height - margin; ++y)
        for (int x = clip.x + margin; x < clip.x + clip.width - margin; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            ASSERT_EQ(a[i], b[i]) << x << "," << y;
            ++checked;
            inked += a[i] != 0;
        }
    EXPECT_GT(checked, 0);
    EXPECT_GT(inked, 0);
}

// Width 6 with random widening, on a layer at (5, -7).
template <class G>
G Offset()
{
    G g;
    g.width = 6;
    g.widthRandom = 0.2;
    g.offsetX = 5;
    g.offsetY = -7;
    return g;
}

TEST(ComicLines, ClippedRunEqualsFullRunInsideTheClip)
{
    const int w = 300, h = 200;
    // The layer sits at (5, -7): the clip is given in canvas pixels. Top left,
    // where the lines of the default length lie.
    const NRECT canvasClip(15, 3, 80, 60), layerClip(10, 10, 80, 60);
    // Widest half-width: width x (1 + 3 x width randomness), plus a pixel of edge.
    const int margin = int(std::ceil(6 * (1 + 3 * 0.2))) + 1;
    auto radial = Offset<CFilterLineRadial>();
    radial.densityRandom = 0.5;
    radial.lengthRandom = 0.4;
    const auto full = Ink(w, h, 11, radial, RADIAL);
    // Canvas to layer subtracts the offset: 15 - 5 = 10 and 3 - (-7) = 10, which is layerClip.
    // With the same seed, the clipped run must use up random numbers just as the full run does, or
    // the lines inside the clip would come out different.
    radial.clip = canvasClip;
    const auto part = Ink(w, h, 11, radial, RADIAL);
    // The margin is ceil(6 x 1.6) + 1 = 11, so 58 x 38 pixels of the 80 x 60 clip are compared.
    ExpectSameInside(full, part, w, layerClip, margin);
    // Shows that the clip took effect; two full runs would pass the comparison as well.
    EXPECT_LT(Inked(part), Inked(full));

    auto urchin = Offset<CFilterLineUrchin>();
    const auto ufull = Ink(w, h, 11, urchin, URCHIN);
    // Over the ring, up and right of the centre.
    urchin.clip = NRECT(195, 23, 70, 60);
    // The same shift by the layer offset: 195 - 5 = 190 and 23 + 7 = 30.
    ExpectSameInside(ufull, Ink(w, h, 11, urchin, URCHIN), w, NRECT(190, 30, 70, 60), margin);

    auto parallel = Offset<CFilterLineParallel>();
    parallel.direction = 0.4;
    const auto pfull = Ink(w, h, 11, parallel, PARALLEL);
    parallel.clip = canvasClip;
    ExpectSameInside(pfull, Ink(w, h, 11, parallel, PARALLEL), w, layerClip, margin);
}

TEST(ComicLines, RadialLengthOneReachesTheCentreAndZeroInksNothing)
{
    const int w = 200, h = 200;
    CFilterLineRadial g;
    // Without random lengths the bounds below can be exact.
    g.lengthRandom = 0;
    g.length = 1;
    const auto reach = Ink(w, h, 1, g, RADIAL);
    EXPECT_NE(reach[size_t(100) * w + 100], 0);
    g.length = 0;
    EXPECT_EQ(Inked(Ink(w, h, 1, g, RADIAL)), 0);
    // Length 0.5 leaves the inner half of the radius (|(100, 100)| = 141) empty.
    g.length = 0.5;
    // Lines run inwards from radius 141.4, so at half length the ink stops at 70.7. Only distances
    // below 68.7 are checked, which leaves 2 pixels for line ends and soft edges; the 0.5 measures
    // from pixel centres.
    const auto half = Ink(w, h, 1, g, RADIAL);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::hypot(x + 0.5 - 100, y + 0.5 - 100) < 0.5 * 141.4 - 2) {
                ASSERT_EQ(half[size_t(y) * w + x], 0) << x << "," << y;
            }
    EXPECT_GT(Inked(half), 0);
}

TEST(ComicLines, UrchinOfHalfLengthInksOnlyItsRing)
{
    const int w = 400, h = 200;
    CFilterLineUrchin g;
    g.length = 0.5;
    g.lengthRandom = 0;
    g.width = 2;
    const auto ink = Ink(w, h, 5, g, URCHIN);
    // Ellipse of semi-axes 200 and 100 about (200, 100); a line's half-width 2
    // and its edge pixel may reach about 3 / 100 past the ring.
    int ring = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!ink[size_t(y) * w + x]) continue;
            // 1 on the ellipse and 0.5 on the ring's inner edge: pixel (300, 100) gives
            // hypot(0.5025, 0.005), about 0.5025, just inside the ring. Three pixels weigh most
            // along the short axis, 3 / 100, which sets the tolerance of 0.03.
            const double e = std::hypot((x + 0.5 - 200) / 200, (y + 0.5 - 100) / 100);
            ASSERT_GE(e, 0.5 - 0.03) << x << "," << y;
            ASSERT_LE(e, 1.0 + 0.03) << x << "," << y;
            ++ring;
        }
    EXPECT_GT(ring, 1000);
}

TEST(ComicLines, ParallelLinesAtDirectionZeroStartOnOneEdge)
{
    // Layout (100, 100, 200, 100) in a 400 x 300 layer: C = (200, 150),
    // R = |(100, 50)|, every line from x = C.x - R to C.x + R.
    Tile8 img;
    ASSERT_TRUE(img.Resize(400, 300));
    CFilterLineParallel g;
    g.length = 1;
    g.lengthRandom = 0;
    // Without taper and smoothing a line keeps its full width to the end and a pixel is either
    // inked or not, so the ends can be compared exactly.
    g.taper = false;
    g.antiAlias = false;
    g.width = 3;
    NRECT layout(100, 100, 200, 100);
    NRandSeed(2);
    ASSERT_TRUE(g.Rasterlize(&img, &layout, 1.0, TBpp8{255}));
    const double r = std::hypot(100.0, 50.0);
    // r = 111.8, so first = int(88.7) = 88 and last = int(312.3) - 1 = 311: the pixels whose
    // centres lie between 88.2 and 311.8. The lines thus stick out of the layout on both sides.
    const int first = int(200 - r + 0.5), last = int(200 + r + 0.5) - 1;
    int rows = 0;
    for (int y = 0; y < 300; ++y) {
        int lo = -1, hi = -1;
        for (int x = 0; x < 400; ++x)
            if (At(img, x, y).v) {
                // lo keeps the first inked column and hi follows to the last one; -1 marks a row
                // that no line crosses.
                lo = lo < 0 ? x : lo;
                hi = x;
            }
        if (lo < 0) continue;
        ++rows;
        EXPECT_EQ(lo, first) << y;
        EXPECT_EQ(hi, last) << y;
    }
    // The layout is only 100 rows high, so more than 100 inked rows means lines above or below it
    // too.
    EXPECT_GT(rows, 100);
}

TEST(ComicLines, SelectionBoundsBecomeTheLayout)
{
    Tile8 mask;
    ASSERT_TRUE(mask.Resize(300, 300));
    Put(mask, 10, 20, TBpp8{255});
    // The faint value 40 still counts as selected and sets the far corner: 109 - 10 + 1 = 100
    // wide, 69 - 20 + 1 = 50 high. The third pixel lies inside and changes nothing.
    Put(mask, 109, 69, TBpp8{40});
    Put(mask, 50, 30, TBpp8{255});
    Tile8 img;
    ASSERT_TRUE(img.Resize(300, 300));
    NRECT layout(0, 0, 300, 300);
    CFilterLineRadial radial;
    radial.areaMask = &mask;
    radial.Rasterlize(&img, &layout, 1.0, 60, 45, TBpp8{255});
    EXPECT_EQ(layout.x, 10);
    EXPECT_EQ(layout.y, 20);
    EXPECT_EQ(layout.width, 100);
    EXPECT_EQ(layout.height, 50);
    // Reset because the first run has overwritten the layout; otherwise the second check would
    // pass without any work by the parallel generator.
    layout = NRECT(0, 0, 300, 300);
    CFilterLineParallel parallel;
    parallel.areaMask = &mask;
    parallel.Rasterlize(&img, &layout, 1.0, TBpp8{255});
    EXPECT_TRUE(layout.x == 10 && layout.y == 20 && layout.width == 100 && layout.height == 50);
}

TEST(ComicLines, WithoutAntiAliasEveryDepthInksTheSamePixels)
{
    const int w = 260, h = 180;
    CImageTile<CImage32> t32;
    Tile8 t8;
    CImageTile<CImage1> t1;
    ASSERT_TRUE(t32.Resize(w, h) && t8.Resize(w, h) && t1.Resize(w, h));
    CFilterLineRadial g;
    g.antiAlias = false;
    g.densityRandom = 0.5;
    g.lengthRandom = 0.5;
    NRECT layout(0, 0, w, h);
    // One run draws every target set.
    g.target32 = &t32;
    g.colour = MakeBpp32(0xFF000000);
    g.target8 = &t8;
    g.value8 = TBpp8{255};
    NRandSeed(9);
    // The 1-bit image comes in as the argument and the other two through the members, so all three
    // get the same random lines from one seed.
    ASSERT_TRUE(g.Rasterlize(&t1, &layout, 1.0, 100, 80, TBpp1{1}));
    int inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The colour is opaque black, so only alpha tells ink from an untouched pixel.
            const bool a = At(t32, x, y).a != 0, b = At(t8, x, y).v != 0, c = At(t1, x, y).v != 0;
            ASSERT_EQ(a, b) << x << "," << y;
            ASSERT_EQ(a, c) << x << "," << y;
            // Without smoothing there is no partial coverage: an inked 8-bit pixel holds the full
            // 255.
            EXPECT_TRUE(!b || At(t8, x, y).v == 255);
            inked += a;
        }
    EXPECT_GT(inked, 1000);
}

} // namespace
