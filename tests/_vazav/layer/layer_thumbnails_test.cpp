/*
 * Checks the small preview images that a layer builds of itself, the images it hands out per zoom
 * level, and the colour picked from it at a point. A typical test initialises a layer, paints into
 * tiles of the image of its kind, runs OnUpdate or UpdateThumb, and compares the thumbnails with
 * values worked out by hand. The thumbnail settings are static and so shared by all layers, which
 * is why the fixture resets them around each test and why SetBox has to run before the update it
 * is meant to affect. Tables of cases carry most of the variation between layer kinds.
 */
#include "_vazav/layer/layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace zelk;

namespace {

// Every test starts from the built-in thumbnail settings and leaves them so.
class LayerThumb : public ::testing::Test {
protected:
    // Later tests rely on this reset: many never call SetBox and expect the 36-pixel box of a
    // default setting.
    void SetUp() override { CVazavLayer::SetThumbSetting(CVazavLayer::NThumbSetting{}); }
    void TearDown() override { CVazavLayer::SetThumbSetting(CVazavLayer::NThumbSetting{}); }
    // Builds the setting from a fresh object, so nothing from an earlier SetBox call survives. It
    // does not refresh existing thumbnails; the tests call UpdateThumb afterwards for that.
    static void SetBox(int side, bool painted)
    {
        CVazavLayer::NThumbSetting s;
        s.boxSide = side;
        s.paintedArea = painted;
        CVazavLayer::SetThumbSetting(s);
    }
};

// All four depths must have the same size, even though at most one of them carries the picture for
// a given kind.
void ExpectThumbSize(const CVazavLayer& layer, int w, int h)
{
    EXPECT_EQ(layer.Thumb64().Width(), w);
    EXPECT_EQ(layer.Thumb32().Width(), w);
    EXPECT_EQ(layer.Thumb16().Width(), w);
    EXPECT_EQ(layer.Thumb8().Width(), w);
    EXPECT_EQ(layer.Thumb64().Height(), h);
    EXPECT_EQ(layer.Thumb32().Height(), h);
    EXPECT_EQ(layer.Thumb16().Height(), h);
    EXPECT_EQ(layer.Thumb8().Height(), h);
}

// ---- sizes ----

struct SizeCase {
    TLayerType type;
    // Layer width and height in pixels, then the side of the square box.
    int w, h, side;
    // Expected thumbnail width and height.
    int tw, th;
};
// The longer side takes the full box and the other is scaled by the same ratio: 1000 x 250 in a
// box of 36 gives 250 * 36 / 1000 = 9 rows. For 1 x 1000 the width would be 0.036, so the lower
// bound of one pixel applies.
const SizeCase kSizes[] = {
    {Layer32Bpp, 1000, 250, 36, 36, 9},  // wide: the box width, height by the aspect
    {Layer32Bpp, 250, 1000, 36, 9, 36},  // tall: the box height
    {Layer8Bpp, 1000, 600, 50, 50, 30},
    {Layer16Bpp, 10, 10, 36, 36, 36},    // small layers are enlarged
    {Layer1Bpp, 600, 1000, 50, 30, 50},
    {Layer64Bpp, 36, 36, 36, 36, 36},
    {Layer32Bpp, 1, 1000, 36, 1, 36},    // thinner than one pixel: one pixel kept
    {LayerFolder, 1000, 250, 36, 36, 9}, // the layer's size, no picture
    {LayerVector, 200, 400, 40, 20, 40},
    {LayerPen, 400, 200, 40, 40, 20},
    {LayerText, 300, 60, 30, 30, 6},     // the rendered text image's size
    {LayerAdjust, 1000, 250, 36, 1, 1},  // nothing to show
};

TEST_F(LayerThumb, SizeIsTheLayerFittedIntoTheBox)
{
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(::testing::Message() << int(c.type) << ": " << c.w << " x " << c.h);
        // The box changes from row to row, so it is set again before each layer is updated.
        SetBox(c.side, false);
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(c.type, c.w, c.h, nullptr));
        layer.UpdateThumb();
        ExpectThumbSize(layer, c.tw, c.th);
    }
}

TEST_F(LayerThumb, LayerWithoutSizeFitsTheWholeBoxAndBoxSideIsBounded)
{
    // With no size there is no aspect ratio to keep, so the thumbnail becomes the full default
    // box, filled with zero.
    CVazavLayer layer; // a 32-bit layer of 0 x 0 pixels
    layer.UpdateThumb();
    ExpectThumbSize(layer, 36, 36);
    EXPECT_TRUE(layer.Thumb32().IsFlat(TBpp32{0}));

    // Out-of-range sides are clamped when the setting is stored, so reading it back already shows
    // the bounded value: -5 becomes 1.
    SetBox(-5, false);
    EXPECT_EQ(CVazavLayer::ThumbSetting().boxSide, 1);
    // The clamp touches only the side; the painted-area switch passed along with it must survive.
    SetBox(1 << 30, true);
    EXPECT_EQ(CVazavLayer::ThumbSetting().boxSide, CVazavLayer::NThumbSetting::BOX_SIDE_MAX);
    EXPECT_TRUE(CVazavLayer::ThumbSetting().paintedArea);
}

// ---- pictures ----

TEST_F(LayerThumb, EmptyLayerGivesAZeroThumbnail)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 1000, 250, nullptr));
    // The thumbnail already has the expected 36 x 9 size and holds a non-zero colour, so the zeros
    // checked below can only come from the update writing them.
    layer.Thumb32().Resize(36, 9);
    layer.Thumb32().Fill(MakeBpp32(0x12345678u));
    // OnUpdate(true) refreshes the thumbnails too, so no UpdateThumb call is needed after it.
    layer.OnUpdate(true);
    ExpectThumbSize(layer, 36, 9);
    EXPECT_TRUE(layer.Thumb32().IsFlat(TBpp32{0}));
}

// A 9 x 9 layer in a 36 x 36 box is a whole multiple: each layer pixel becomes a
// 4 x 4 block of the thumbnail of the layer's kind, 1-bit pixels as 0 or 255.
struct NearestCase {
    TLayerType type;
    // Writes the test value v into one layer pixel, in the form that suits the kind.
    std::function<void(CVazavLayer&, int x, int y, int v)> set;
    // Tells whether one thumbnail pixel holds exactly what set would have stored for v.
    std::function<bool(const CVazavLayer&, int x, int y, int v)> shows;
};

TEST_F(LayerThumb, WholeMultipleRepeatsEachPixelForEveryKind)
{
    // The values must fit every format: v runs from 1 to 81, so v * 251 is at most 20331 and stays
    // within 16 bits. The comparisons are exact, including the half-transparent alpha of the
    // 32-bit case, because repeating pixels must not blend or round.
    const NearestCase cases[] = {
        {Layer1Bpp,
         [](CVazavLayer& l, int x, int y, int v) { l.Img1().TileAlloc(0, 0)->PixelSet(x, y, TBpp1{uint8_t(v & 1)}); },
         [](const CVazavLayer& l, int x, int y, int v) { return l.Thumb8().PixelGet(x, y).v == ((v & 1) ? 255 : 0); }},
        {Layer8Bpp,
         [](CVazavLayer& l, int x, int y, int v) { l.Img8().TileAlloc(0, 0)->PixelSet(x, y, TBpp8{uint8_t(v)}); },
         [](const CVazavLayer& l, int x, int y, int v) { return l.Thumb8().PixelGet(x, y).v == v; }},
        {Layer16Bpp,
         [](CVazavLayer& l, int x, int y, int v) { l.Img16().TileAlloc(0, 0)->PixelSet(x, y, TBpp16{uint16_t(v * 251)}); },
         [](const CVazavLayer& l, int x, int y, int v) { return l.Thumb16().PixelGet(x, y).v == v * 251; }},
        {Layer32Bpp,
         [](CVazavLayer& l, int x, int y, int v) { l.Img32().TileAlloc(0, 0)->PixelSet(x, y, MakeBpp32(0x80000000u | uint32_t(v) << 8)); },
         [](const CVazavLayer& l, int x, int y, int v) { return l.Thumb32().PixelGet(x, y).argb == (0x80000000u | uint32_t(v) << 8); }},
        {LayerPen,
         [](CVazavLayer& l, int x, int y, int v) { l.Img32().TileAlloc(0, 0)->PixelSet(x, y, MakeBpp32(0xFF000000u | uint32_t(v))); },
         [](const CVazavLayer& l, int x, int y, int v) { return l.Thumb32().PixelGet(x, y).argb == (0xFF000000u | uint32_t(v)); }},
        {Layer64Bpp,
         [](CVazavLayer& l, int x, int y, int v) { l.Img64().TileAlloc(0, 0)->PixelSet(x, y, MakeBpp64(0xFFFF000000000000ull | uint64_t(v) << 20)); },
         [](const CVazavLayer& l, int x, int y, int v) { return l.Thumb64().PixelGet(x, y).argb == (0xFFFF000000000000ull | uint64_t(v) << 20); }},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(c.type, 9, 9, nullptr));
        // Each of the 81 pixels gets its own non-zero value, so a shifted or swapped pixel is
        // noticed. In the 1-bit case only the parity counts, which makes a checkerboard.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) c.set(layer, x, y, 1 + x + 9 * y);
        layer.OnUpdate(true);
        ExpectThumbSize(layer, 36, 36);
        // Dividing by 4 maps a thumbnail pixel back to its layer pixel: (35, 7) comes from (8, 1),
        // whose value is 1 + 8 + 9 = 18.
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x)
                ASSERT_TRUE(c.shows(layer, x, y, 1 + x / 4 + 9 * (y / 4))) << x << ", " << y;
    }
}

// A 72 x 72 layer, its left half painted, halved into 36 x 36 by area coverage.
// Thumbnail column 17 covers layer columns 34 and 35 and only touches column 36:
// in rows 2Y .. 2Y + 2 the six painted pixels weigh 65025 (the inner one as
// p * 255, the others through the rounded division) resp. 255, the three unpainted
// ones 255; with p = 255 that is 260607 * 255 / 261375 = 254.
TEST_F(LayerThumb, AreaCoverageWeighsTheFootprintAndTouchedPixels)
{
    struct Case {
        TLayerType type;
        std::function<void(CVazavLayer&, int x, int y)> paint;
        std::function<uint64_t(const CVazavLayer&, int x, int y)> read;
        // Expected value well inside the painted half, and in column 17 where the footprint
        // touches an unpainted column.
        uint64_t inside, edge;
    };
    // The divisor 261375 is the weight of the whole 3 x 3 footprint: four fully covered pixels at
    // 65025 and five merely touched ones at 255, so 260100 + 1275.
    const Case cases[] = {
        {Layer8Bpp, [](CVazavLayer& l, int x, int y) { l.Img8().TileAlloc(0, 0)->PixelSet(x, y, TBpp8{255}); },
         [](const CVazavLayer& l, int x, int y) -> uint64_t { return l.Thumb8().PixelGet(x, y).v; }, 255, 254},
        // 1-bit coverage counts a set pixel by its weight alone: 260610 * 255 / 261375.
        {Layer1Bpp, [](CVazavLayer& l, int x, int y) { l.Img1().TileAlloc(0, 0)->PixelSet(x, y, TBpp1{1}); },
         [](const CVazavLayer& l, int x, int y) -> uint64_t { return l.Thumb8().PixelGet(x, y).v; }, 255, 254},
        // The same sums at p = 65535: 66976003 * 255 / 261375.
        {Layer16Bpp, [](CVazavLayer& l, int x, int y) { l.Img16().TileAlloc(0, 0)->PixelSet(x, y, TBpp16{65535}); },
         [](const CVazavLayer& l, int x, int y) -> uint64_t { return l.Thumb16().PixelGet(x, y).v; }, 65535, 65342},
        // Colour is weighted by alpha: the edge keeps pure red at alpha 254.
        {Layer32Bpp, [](CVazavLayer& l, int x, int y) { l.Img32().TileAlloc(0, 0)->PixelSet(x, y, MakeBpp32(0xFFFF0000u)); },
         [](const CVazavLayer& l, int x, int y) -> uint64_t { return l.Thumb32().PixelGet(x, y).argb; },
         0xFFFF0000u, 0xFEFF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(c.type, 72, 72, nullptr));
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 36; ++x) c.paint(layer, x, y);
        layer.OnUpdate(true);
        ExpectThumbSize(layer, 36, 36);
        // Row 34 covers layer rows 68 and 69 and touches row 70, so its footprint still lies
        // inside the layer and the same sums hold as for rows 0 and 5.
        for (int y : {0, 5, 34}) {
            EXPECT_EQ(c.read(layer, 0, y), c.inside) << y;
            // Column 16 covers layer columns 32 and 33 and touches 34, all painted, so it must
            // show no loss at all.
            EXPECT_EQ(c.read(layer, 16, y), c.inside) << y;
            EXPECT_EQ(c.read(layer, 17, y), c.edge) << y;
            // Column 18 starts at layer column 36, the first unpainted one, so nothing may bleed
            // into it.
            EXPECT_EQ(c.read(layer, 18, y), 0u) << y;
            EXPECT_EQ(c.read(layer, 35, y), 0u) << y;
        }
    }
}

// The thumbnail reads the smallest pyramid level that is at most twice its size:
// a colour planted in that level shows, one planted in the level above does not.
TEST_F(LayerThumb, ReadsThePyramidLevelNearestAboveItsSize)
{
    struct Case {
        TLayerType type;
        // Layer size, and the number of the pyramid level the thumbnail has to read.
        int w, h, level;
    };
    // The limit is 2 * 36 = 72 on the longer side. A width of 1000 halves to 500, 250, 125 and
    // about 62, so level 4 is the first that fits. 73 is just over the limit and needs level 1;
    // 146 gives 73 at level 1, still too large, and so needs level 2.
    const Case cases[] = {
        {Layer32Bpp, 1000, 250, 4}, {Layer32Bpp, 73, 73, 1}, {Layer8Bpp, 146, 146, 2},
        {Layer1Bpp, 73, 73, 1},     {Layer16Bpp, 500, 500, 3}, {Layer64Bpp, 4000, 100, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.type) << ": " << c.w << " x " << c.h);
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(c.type, c.w, c.h, nullptr));
        // Fills one whole level with a colour or with zero. The pyramid of a 1-bit layer holds
        // 8-bit levels, hence TBpp8 in that case.
        auto plant = [&](int n, bool on) {
            switch (c.type) {
            case Layer32Bpp: layer.Mipmap32().Level(n)->Fill(MakeBpp32(on ? 0xFF102030u : 0)); break;
            case Layer8Bpp: layer.Mipmap8().Level(n)->Fill(TBpp8{uint8_t(on ? 77 : 0)}); break;
            case Layer1Bpp: layer.Mipmap1().Level(n)->Fill(TBpp8{uint8_t(on ? 77 : 0)}); break;
            case Layer16Bpp: layer.Mipmap16().Level(n)->Fill(TBpp16{uint16_t(on ? 7777 : 0)}); break;
            default: layer.Mipmap64().Level(n)->Fill(MakeBpp64(on ? 0xFFFF000100020003ull : 0)); break;
            }
        };
        // True only if the entire thumbnail has the planted colour.
        auto shows = [&]() {
            switch (c.type) {
            case Layer32Bpp: return layer.Thumb32().IsFlat(MakeBpp32(0xFF102030u));
            case Layer8Bpp:
            case Layer1Bpp: return layer.Thumb8().IsFlat(TBpp8{77});
            case Layer16Bpp: return layer.Thumb16().IsFlat(TBpp16{7777});
            default: return layer.Thumb64().IsFlat(MakeBpp64(0xFFFF000100020003ull));
            }
        };
        // The colour exists only in the pyramid, not in the layer's own image, so UpdateThumb is
        // called alone and has to take the level as it finds it.
        plant(c.level, true);
        layer.UpdateThumb();
        EXPECT_TRUE(shows());
        plant(c.level, false);
        // The right level is cleared first, so the colour now sits only in a neighbour. For level
        // 1 the neighbour below would be 0, so level 2 is planted instead.
        plant(c.level - 1 > 0 ? c.level - 1 : c.level + 1, true);
        layer.UpdateThumb();
        EXPECT_FALSE(shows());
    }
}

// With the painted-area switch the thumbnail shows only the painted tiles.
TEST_F(LayerThumb, PaintedAreaModeShowsThePaintedTilesOnly)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 1000, 1000, nullptr));
    // Tiles are 128 pixels wide, so tile (2, 3) covers columns 256 to 383 and rows 384 to 511.
    layer.Img32().TileAlloc(2, 3)->Fill(MakeBpp32(0xFF336699u));
    layer.OnUpdate(false);

    SetBox(36, true);
    layer.UpdateThumb();
    // The painted area is a single square tile, so it fills the box in one flat colour.
    ExpectThumbSize(layer, 36, 36);
    EXPECT_TRUE(layer.Thumb32().IsFlat(MakeBpp32(0xFF336699u)));

    // Fitted as a whole, the layer shows the tile only around columns 9 to 13 and rows 13 to 18,
    // so the corner is empty while the thumbnail is not flat zero.
    SetBox(36, false);
    layer.UpdateThumb();
    EXPECT_EQ(layer.Thumb32().PixelGet(0, 0).argb, 0u);
    EXPECT_FALSE(layer.Thumb32().IsFlat(MakeBpp32(0u)));

    // Nothing painted: the whole layer, zero.
    CVazavLayer empty;
    ASSERT_TRUE(empty.Initialize(Layer8Bpp, 1000, 500, nullptr));
    // The switch has to be turned on again here, since the block above left it off.
    SetBox(36, true);
    empty.UpdateThumb();
    ExpectThumbSize(empty, 36, 18);
    EXPECT_TRUE(empty.Thumb8().IsFlat(TBpp8{0}));
}

TEST_F(LayerThumb, GivenImagesOnlyAndStopsWithoutTheKindsImage)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer8Bpp, 9, 9, nullptr));
    layer.Img8().Fill(TBpp8{50});
    layer.OnUpdate(false);
    CImage32 t32;
    CImage8 t8;
    // A marker value, to show that an image not passed in stays untouched.
    t8.Fill(TBpp8{1});
    // The arguments run from 64-bit down to 8-bit, and null skips an image. The 32-bit image is
    // still resized, but the picture of an 8-bit layer belongs in the 8-bit image, which is not
    // given here.
    layer.UpdateThumb(nullptr, &t32, nullptr, nullptr);
    EXPECT_EQ(t32.Width(), 36);
    EXPECT_EQ(t8.Width(), 1);
    EXPECT_TRUE(t8.IsFlat(TBpp8{1}));
    layer.UpdateThumb(nullptr, nullptr, nullptr, &t8);
    EXPECT_EQ(t8.Width(), 36);
    EXPECT_TRUE(t8.IsFlat(TBpp8{50}));
}

TEST_F(LayerThumb, ClearAndKindTests)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 100, 100, nullptr));
    layer.Img32().Fill(MakeBpp32(0xFF0000FFu));
    layer.OnUpdate(true);
    // Makes sure there is a picture to clear, otherwise the zero checks below would prove nothing.
    ASSERT_TRUE(layer.Thumb32().IsFlat(MakeBpp32(0xFF0000FFu)));
    layer.ClearThumb();
    EXPECT_TRUE(layer.Thumb32().IsFlat(TBpp32{0}));
    EXPECT_TRUE(layer.Thumb64().IsFlat(TBpp64{}));
    EXPECT_TRUE(layer.Thumb16().IsFlat(TBpp16{0}));
    EXPECT_TRUE(layer.Thumb8().IsFlat(TBpp8{0}));

    // Kinds 1 .. 10: which thumbnail carries the picture (1 the 1-bit coverage in
    // the 8-bit image, 8, h the 16-bit, 3, 6; - none).
    const char expect[] = "18h36-333-";
    for (int t = 1; t <= 10; ++t) {
        ASSERT_TRUE(layer.SetType(TLayerType(t)));
        // Counts how many of the five tests answer yes. The chain below stops at the first match,
        // so a second yes would go unnoticed without this count.
        const int n = int(layer.TypeThumb64()) + layer.TypeThumb32() + layer.TypeThumb16() +
                      layer.TypeThumb8() + layer.TypeThumb1();
        EXPECT_LE(n, 1) << t;
        const char got = layer.TypeThumb1()    ? '1'
                         : layer.TypeThumb8()  ? '8'
                         : layer.TypeThumb16() ? 'h'
                         : layer.TypeThumb32() ? '3'
                         : layer.TypeThumb64() ? '6'
                                               : '-';
        EXPECT_EQ(got, expect[t - 1]) << t;
    }
}

// ---- level images for display ----

TEST_F(LayerThumb, LevelViewsGiveTheImageOrALevelAndNothingElse)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 300, 300, nullptr));
    // Addresses are compared, not pixels: the view must be the layer's own image and not a copy.
    EXPECT_EQ(layer.Img32View(0), &layer.Img32());
    EXPECT_EQ(layer.Img64View(0), &layer.Img64());
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(layer.Img32View(n), layer.Mipmap32().Level(n));
        EXPECT_EQ(layer.Img64View(n), layer.Mipmap64().Level(n));
    }
    // Any level outside 0 to 10 gives null, so callers have to check the result.
    for (int n : {-1, 11, 1000}) {
        EXPECT_EQ(layer.Img32View(n), nullptr);
        EXPECT_EQ(layer.Img64View(n), nullptr);
    }
    // Once an effect is set, the 32-bit views switch to the effect's result and its pyramid, while
    // the same upper bound on the level still applies.
    layer.Effect().SetType(CVazavLayerEffect::EffectWcEdge);
    EXPECT_EQ(layer.Img32View(0), &layer.Effect().Result());
    EXPECT_EQ(layer.Img32View(3), layer.Effect().ResultMipmap().Level(3));
    EXPECT_EQ(layer.Img32View(11), nullptr);
}

// ---- colour sampling ----

struct SpoitCase {
    const char* what;
    TLayerType type;
    std::function<void(CVazavLayer&)> paint;
    // Canvas position and radius; the sampled square has a side of 2 * radius + 1 pixels.
    int x, y, radius;
    bool transparent;
    // Expected return value; the expected colour is checked even when this is false.
    bool found;
    uint32_t colour;
};

TEST_F(LayerThumb, EyedropperSamplesByKind)
{
    // These helpers split a layer position into a tile and a pixel within it, which holds only for
    // coordinates of zero or more. They capture by value because the returned function outlives
    // the arguments.
    auto px1 = [](int x, int y) {
        return [=](CVazavLayer& l) { l.Img1().TileAlloc(x / 128, y / 128)->PixelSet(x % 128, y % 128, TBpp1{1}); };
    };
    auto px8 = [](int x, int y, int v) {
        return [=](CVazavLayer& l) { l.Img8().TileAlloc(x / 128, y / 128)->PixelSet(x % 128, y % 128, TBpp8{uint8_t(v)}); };
    };
    auto px32 = [](int x, int y, uint32_t c) {
        return [=](CVazavLayer& l) { l.Img32().TileAlloc(x / 128, y / 128)->PixelSet(x % 128, y % 128, MakeBpp32(c)); };
    };
    auto nothing = [](CVazavLayer&) {};
    // In 1-, 8- and 16-bit layers zero means white and larger values are darker: 100 gives 255 -
    // 100 = 155, or 0x9B, and the mean 10 gives 245, or 0xF5. A 16-bit value counts by its high
    // byte, so 100 * 256 + 255 also gives 0x9B. Without the transparent switch the result is
    // opaque, and an empty 32-bit sample reports false with white; with the switch it reports true
    // with zero.
    const SpoitCase cases[] = {
        {"1-bit set", Layer1Bpp, px1(10, 10), 10, 10, 0, false, true, 0xFF000000u},
        {"1-bit clear", Layer1Bpp, px1(10, 10), 11, 10, 0, false, true, 0xFFFFFFFFu},
        {"1-bit clear, transparent", Layer1Bpp, nothing, 11, 10, 0, true, true, 0x00000000u},
        {"1-bit any set in the square", Layer1Bpp, px1(10, 10), 12, 12, 2, false, true, 0xFF000000u},
        {"8-bit zero is white", Layer8Bpp, nothing, 3, 3, 0, false, true, 0xFFFFFFFFu},
        {"8-bit 100", Layer8Bpp, px8(3, 3, 100), 3, 3, 0, false, true, 0xFF9B9B9Bu},
        {"8-bit 100, transparent", Layer8Bpp, px8(3, 3, 100), 3, 3, 0, true, true, 0x009B9B9Bu},
        // 90 / 9 = 10 over the 3 x 3 square.
        {"8-bit mean", Layer8Bpp, px8(5, 5, 90), 6, 6, 1, false, true, 0xFFF5F5F5u},
        {"16-bit as 8-bit", Layer16Bpp,
         [](CVazavLayer& l) { l.Img16().TileAlloc(0, 0)->PixelSet(3, 3, TBpp16{100 * 256 + 255}); }, 3, 3, 0,
         false, true, 0xFF9B9B9Bu},
        {"32-bit empty", Layer32Bpp, nothing, 3, 3, 0, false, false, 0xFFFFFFFFu},
        {"32-bit empty, transparent", Layer32Bpp, nothing, 3, 3, 0, true, true, 0x00000000u},
        {"32-bit colour", Layer32Bpp, px32(3, 3, 0x80102030u), 3, 3, 0, false, true, 0xFF102030u},
        {"32-bit colour, transparent", Layer32Bpp, px32(3, 3, 0x80102030u), 3, 3, 0, true, true, 0x80102030u},
        // Opaque red and half-transparent blue in a 3 x 3 square: alpha sum 383,
        // red 255 * 255 / 383 = 169, blue 255 * 128 / 383 = 85, alpha 383 / 9 = 42.
        {"32-bit alpha-weighted mean",
         Layer32Bpp,
         [](CVazavLayer& l) {
             // The square around (5, 5) with radius 1 spans 4 to 6 both ways, so both pixels lie
             // inside it and the other seven add nothing to the colour.
             l.Img32().TileAlloc(0, 0)->PixelSet(4, 4, MakeBpp32(0xFFFF0000u));
             l.Img32().TileAlloc(0, 0)->PixelSet(5, 5, MakeBpp32(0x800000FFu));
         },
         5, 5, 1, true, true, 0x2AA90055u},
        {"64-bit colour", Layer64Bpp,
         [](CVazavLayer& l) { l.Img64().TileAlloc(0, 0)->PixelSet(3, 3, MakeBpp64(0x80FF10FF20FF30FFull)); }, 3, 3,
         0, false, true, 0xFF102030u},
        {"pen layer samples nothing", LayerPen, px32(3, 3, 0xFF102030u), 3, 3, 0, false, false, 0xFFFFFFFFu},
        {"folder samples nothing", LayerFolder, nothing, 3, 3, 0, true, true, 0x00000000u},
        {"outside the layer", Layer8Bpp, nothing, -50, 9000, 0, false, true, 0xFFFFFFFFu},
    };
    for (const SpoitCase& c : cases) {
        SCOPED_TRACE(c.what);
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(c.type, 300, 300, nullptr));
        c.paint(layer);
        // A marker colour, so the check below shows that Spoit writes the output even when it
        // returns false.
        TBpp32 out = MakeBpp32(0x12345678u);
        EXPECT_EQ(layer.Spoit(c.x, c.y, out, c.radius, c.transparent), c.found);
        EXPECT_EQ(out.argb, c.colour) << std::hex << out.argb;
    }
}

TEST_F(LayerThumb, EyedropperTakesCanvasCoordinates)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 600, 300, nullptr));
    // The layer starts left of and above the canvas origin, so a layer position is the canvas
    // position minus this offset.
    layer.SetOffset(-256, -128);
    // Layer pixel (260, 130), from 2 * 128 + 4 and 128 + 2.
    layer.Img32().TileAlloc(2, 1)->PixelSet(4, 2, MakeBpp32(0xFF445566u));
    TBpp32 out;
    // Canvas (4, 2) maps back to layer (260, 130), the painted pixel.
    EXPECT_TRUE(layer.Spoit(260 - 256, 130 - 128, out, 0, false));
    EXPECT_EQ(out.argb, 0xFF445566u);
    // This canvas point maps to layer (516, 258), which is inside the layer but unpainted, so
    // treating canvas positions as layer positions would fail here.
    EXPECT_FALSE(layer.Spoit(260, 130, out, 0, false));
    // Removing the offset from INT32_MAX gives INT32_MAX + 128, which no longer fits 32 bits; the
    // call still has to report that nothing was found.
    EXPECT_FALSE(layer.Spoit(INT32_MIN, INT32_MAX, out, 5, false));
}

} // namespace
