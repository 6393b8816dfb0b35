// Parallel dabs: the same pixels as the serial driver for every pixel type and every
// option, the automatic choice at radius 256, and the split into row bands.
#include "zelk/blend/circle_fill.h"

#include "tests/zelk/blend/circle_dab_model.h"
#include "tests/zelk/pixel_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using namespace zelk;
using namespace zelk::test;

namespace {

// With tiles of 128 pixels a side this makes 6 x 6 tiles, the last column and row of them cut
// short, and it leaves room for the dabs of radius 256 and more below.
constexpr int kW = 700;
constexpr int kH = 650;

// The table rows fill these members by position, so the order here and in kOptions must stay the
// same.
struct Options {
    const char* name;
    double x, y, r;
    bool antiAlias, airbrush, dither, mask, texture, maxBlend;
};

// The radii are 256 or more, the sizes the automatic fillers hand to the parallel driver. For
// "five rows" the top is kH + 295.2 - 300 = 645.2, so rows 645 to 649 remain, fewer than the eight
// workers the fixture asks for.
const Options kOptions[] = {
    {"plain", 350.2, 330.7, 300.0, true, false, false, false, false, false},
    {"hard", 301.5, 290.25, 256.0, false, false, false, false, false, false},
    {"airbrush", 360.9, 310.1, 280.4, true, true, false, false, false, false},
    {"dither", 350.0, 330.0, 270.3, true, false, true, false, false, false},
    {"masked textured max", 340.6, 320.6, 310.2, true, false, false, true, true, true},
    // Clipped to the last five rows of the image.
    {"five rows", 350.3, kH + 295.2, 300.0, true, false, false, false, false, false},
};

template <typename P>
void Configure(CCircleInfo<P>& ci, const Options& o)
{
    // A fixed seed gives both drivers the same colour. The alpha is then replaced by one that is
    // high but not full, so that the source alpha still counts in the blend.
    Varied(ci.color, 0xC0FFEE11u);
    if constexpr (std::is_same<P, TBpp32>::value) ci.color.a = 240;
    if constexpr (std::is_same<P, TBpp64>::value) ci.color.a = 61000;
    // The opacity is 16 or 8 bits wide depending on the pixel type; both values are partial, so
    // the old pixel keeps a share in an ordinary blend.
    ci.opacity = std::is_same<typename CCircleInfo<P>::TOpacity, uint16_t>::value ? 50000 : 210;
    ci.antiAlias = o.antiAlias;
    ci.airbrush = o.airbrush;
    ci.airbrushPower = 2.0;
    ci.dither = o.dither;
    ci.maxBlend = o.maxBlend;
    ci.destAlpha = true;
}

// The values depend on the position alone, so two calls give equal images, and ExpectSame can work
// out the old value of a pixel without a third image.
template <class TImage>
void Background(CImageTile<TImage>& img)
{
    img.Resize(kW, kH);
    // Every other tile present with varied pixels; the rest absent.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (((x >> 7) + (y >> 7)) % 2 == 0) {
                typename TImage::PixelType p;
                Varied(p, Hash(x, y));
                Set(img, x, y, p);
            }
}

// Runs the two fillers on equal backgrounds with the same dab, mask and texture, then compares the
// whole images. The fillers may be function pointers or the callables below.
template <class TImage, class Fill1, class Fill2>
void ExpectSame(const Options& o, Fill1 serial, Fill2 parallel)
{
    using P = typename TImage::PixelType;
    SCOPED_TRACE(std::string(o.name) + " / " + std::to_string(sizeof(P) * 8) + "-bit");
    CImageTile<TImage> a, b;
    Background(a);
    Background(b);
    CImageTile<CImage8> mask;
    mask.Resize(kW, kH);
    // Sets one pixel in six, so written and unwritten mask values alternate within a tile.
    for (int y = 0; y < kH; y += 3)
        for (int x = 0; x < kW; x += 2) Set(mask, x, y, TBpp8{uint8_t(Hash(x, y))});
    // Neither 13 nor 11 divides the tile side of 128, so the repeat falls differently from one
    // tile to the next.
    CImage8 texture(13, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(Hash(y, x))});
    CMaskTexture<> mt;
    if (o.mask) mt.mask = &mask;
    if (o.texture) mt.texture = &texture;
    CCircleInfo<P> ci;
    Configure(ci, o);
    const CCirclePos pos{o.x, o.y, o.r};
    EXPECT_TRUE(serial(&ci, &a, &pos, &mt));
    EXPECT_TRUE(parallel(&ci, &b, &pos, &mt));
    int differ = 0, changed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const P pa = Get(a, x, y), pb = Get(b, x, y);
            differ += Raw(pa) != Raw(pb);
            P before;
            // This must follow the same tile pattern as Background, or untouched pixels would
            // count as changed.
            if (((x >> 7) + (y >> 7)) % 2 == 0) Varied(before, Hash(x, y));
            else before = P{};
            changed += Raw(pa) != Raw(before);
        }
    EXPECT_EQ(differ, 0);
    // Two fillers that both did nothing would also agree; this rules that out.
    EXPECT_GT(changed, 0);
}

class CircleParallel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An automatic count is kept as 0, and TearDown passes that back in place of the eight set
        // here.
        m_threads = NMaxThreadAuto() ? 0 : NMaxThread();
        // Eight workers even on a small machine.
        NSetMaxThread(8);
        NSetMultiThread(true);
    }
    void TearDown() override { NSetMaxThread(m_threads); }
    int m_threads = 0;
};

// The drivers as callables, chosen by overload on the pixel type.
struct Serial {
    // An overloaded name cannot be deduced as a template argument, so the wrapper puts off the
    // choice until the pointer types are known.
    template <typename... A>
    bool operator()(A... a) const { return FillCircleTile(a...); }
};
struct Parallel {
    template <typename... A>
    bool operator()(A... a) const { return FillCircle_MT(a...); }
};
struct Automatic {
    template <typename... A>
    bool operator()(A... a) const { return FillCircle_Auto(a...); }
};

template <class TImage>
void AllOptions()
{
    for (const Options& o : kOptions) ExpectSame<TImage>(o, Serial(), Parallel());
}

TEST_F(CircleParallel, SameAsSerialForEveryPixelType)
{
    AllOptions<CImage64>();
    AllOptions<CImage32>();
    AllOptions<CImage16>();
    AllOptions<CImage8>();
    AllOptions<CImage1>();
}

TEST_F(CircleParallel, MixSameAsSerial)
{
    for (const Options& o : kOptions)
        ExpectSame<CImage64>(o, &FillCircleMix, &FillCircleMix_MT);
}

// The automatic fillers switch at radius 256; both sides give the serial pixels.
TEST_F(CircleParallel, AutomaticChoiceAtRadius256)
{
    // The limit belongs to the parallel side: 256.0 takes it, 255.99 does not. The pixel
    // comparisons below cannot tell which driver ran, so the choice is checked here on its own.
    const CCirclePos at{256.0, 0, 256.0}, below{256.0, 0, 255.99};
    EXPECT_TRUE(UseFillCircleMT(&at));
    EXPECT_FALSE(UseFillCircleMT(&below));
    for (const double r : {255.99, 256.0}) {
        Options o{"auto", 350.4, 320.2, r, true, false, false, false, false, false};
        ExpectSame<CImage32>(o, Serial(), Automatic());
        ExpectSame<CImage1>(o, Serial(), Automatic());
        ExpectSame<CImage64>(o, &FillCircleMix, &FillCircleMix_Auto);
    }
}

TEST(CircleBands, RowsSplitIntoCeilingBands)
{
    struct Case {
        int height, workers;
        std::vector<int> rows; // per worker
    };
    // The band height is the height over the workers, rounded up. For 17 rows and 8 workers it is
    // 3: five workers take 15 rows, the sixth the last 2, and two get none.
    const Case cases[] = {
        {5, 4, {2, 2, 1, 0}},
        {3, 8, {1, 1, 1, 0, 0, 0, 0, 0}},
        {16, 8, {2, 2, 2, 2, 2, 2, 2, 2}},
        {17, 8, {3, 3, 3, 3, 3, 2, 0, 0}},
        {7, 1, {7}},
    };
    for (const Case& c : cases) {
        int next = 100;
        for (int i = 0; i < c.workers; ++i) {
            int begin, end;
            FillCircleBand(i, c.workers, 100, c.height, &begin, &end);
            EXPECT_EQ(end - begin, c.rows[size_t(i)]) << c.height << "/" << c.workers << " #" << i;
            // Empty bands are passed over, as their begin need not meet the previous end; the
            // others must join without gap or overlap.
            if (end > begin) {
                EXPECT_EQ(begin, next);
                next = end;
            }
        }
        // Catches rows left over at the bottom, which the joins alone would not show.
        EXPECT_EQ(next, 100 + c.height);
    }
}

} // namespace
