// The stroke engine's blit onto its layer: restoring from the stroke-start copy and
// blending the work buffers by depth and brush type, checked pixel by pixel against
// hand-worked blend results; re-blitting, the temporary eraser, colour choices, the
// 1-bit rules, layer offsets off the tile grid, and which types a depth can draw.
#include "_vazav/brush/brush_blit.h"

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/vazav_brush.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace brush_blit_test {

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;

namespace {

constexpr int kW = 256;
constexpr int kH = 128;
constexpr int kTile = IMAGE_TILE_SIZE;

template <class T>
using Tiled = CImageTile<T, IMAGE_TILE_SIZE>;

template <class T>
typename T::PixelType Get(const Tiled<T>& img, int x, int y)
{
    const T* tile = img.Tile(x / kTile, y / kTile);
    return tile ? tile->PixelGet(x % kTile, y % kTile) : img.TileColor(x / kTile, y / kTile);
}

template <class T>
void Set(Tiled<T>& img, int x, int y, typename T::PixelType v)
{
    img.TileAlloc(x / kTile, y / kTile)->PixelSet(x % kTile, y % kTile, v);
}

template <typename P>
uint64_t Raw(P p)
{
    uint64_t v = 0;
    std::memcpy(&v, &p, sizeof(P));
    if constexpr (std::is_same<P, TBpp1>::value) v &= 1;
    return v;
}

template <class T>
std::vector<uint64_t> Pixels(const Tiled<T>& img)
{
    std::vector<uint64_t> out;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) out.push_back(Raw(Get(img, x, y)));
    return out;
}

// Exact floor division, as the kernels' divisions are on products of two values.
uint32_t Div255(uint32_t x) { return x / 255; }
uint64_t Div65535(uint64_t x) { return x / 65535; }

// The layer and its stroke-start copy of one depth.
template <class T>
struct Target {
    Tiled<T> layer, copy;
    Target()
    {
        layer.Resize(kW, kH);
        copy.Resize(kW, kH);
    }
    // The layer and the copy start alike, as at stroke start.
    void Start(typename T::PixelType v)
    {
        layer.Fill(v);
        copy.Fill(v);
    }
};

// One engine over one density set and a target of every depth.
class BrushBlit : public ::testing::Test {
protected:
    BrushBlit() : density(kW, kH) {}
    void TearDown() override { CVazavBrushProgram::m_mode = 0; }

    void Bind(int bits)
    {
        switch (bits) {
        case 64: engine.Set64(nullptr, &t64.layer, &t64.copy, nullptr, &density); break;
        case 32: engine.Set32(nullptr, &t32.layer, &t32.copy, nullptr, &density); break;
        case 16: engine.Set16(nullptr, &t16.layer, &t16.copy, nullptr, &density); break;
        case 8: engine.Set8(nullptr, &t8.layer, &t8.copy, nullptr, &density); break;
        default: engine.Set1(nullptr, &t1.layer, &t1.copy, nullptr, &density); break;
        }
    }
    void Blit(const NRECT& r)
    {
        switch (engine.TargetKind()) {
        case 5: engine.UpdateBlt64(&brush, &info, &r); break;
        case 4: engine.UpdateBlt32(&brush, &info, &r); break;
        case 3: engine.UpdateBlt16(&brush, &info, &r); break;
        case 2: engine.UpdateBlt8(&brush, &info, &r); break;
        default: engine.UpdateBlt1(&brush, &info, &r); break;
        }
    }
    void Blit() { Blit(NRECT(kW, kH)); }
    std::vector<uint64_t> LayerPixels(int bits) const
    {
        switch (bits) {
        case 64: return Pixels(t64.layer);
        case 32: return Pixels(t32.layer);
        case 16: return Pixels(t16.layer);
        case 8: return Pixels(t8.layer);
        default: return Pixels(t1.layer);
        }
    }
    // Every target holds a middle value that any paint or erase changes; 1-bit
    // layers are set in the left tile and clear in the right one.
    void StartNeutral()
    {
        t64.Start(Argb64(65535, 32768, 32768, 32768));
        t32.Start(Argb(255, 128, 128, 128));
        t16.Start(TBpp16{32768});
        t8.Start(TBpp8{128});
        t1.Start(TBpp1{0});
        for (Tiled<CImage1>* img : {&t1.layer, &t1.copy}) img->TileAlloc(0, 0)->Fill(TBpp1{1});
    }
    // Every work buffer full: coverage 255 / 65535, opaque black colours.
    void FillBuffers()
    {
        density.Density8().Fill(TBpp8{255});
        density.UnifiedDensity(0)->Fill(TBpp16{65535});
        density.EdgeA().Fill(TBpp8{255});
        density.EdgeB().Fill(TBpp8{255});
        density.Color32().Fill(Argb(255, 0, 0, 0));
        density.UnifiedColor(0)->Fill(Argb64(65535, 0, 0, 0));
    }
    void SetType(int type)
    {
        engine.SetType(type);
        brush.SetType(TBrushType(type));
    }

    CVazavBrushDensity density;
    CVazavBrush engine;
    CBrushInfo brush;
    CVazavBrushUpdateInfo info;
    Target<CImage64> t64;
    Target<CImage32> t32;
    Target<CImage16> t16;
    Target<CImage8> t8;
    Target<CImage1> t1;
};

// ---- restoring and re-blitting ----

TEST_F(BrushBlit, BlittingTwiceWithoutNewDabsGivesTheFirstResult)
{
    struct Case {
        int bits;
        int type;
        bool tmpEraser;
    };
    const Case cases[] = {{32, BrushPen, false}, {32, BrushAir, false}, {32, BrushEdge, false},
                          {32, BrushEraser, false}, {32, BrushDot, false}, {32, BrushRoller, true},
                          {64, BrushPen, false}, {64, BrushWC, true}, {64, BrushEdge2, false},
                          {16, BrushAir, false}, {8, BrushPen, false}, {8, BrushDot, true},
                          {1, BrushPen, false}, {1, BrushEdge, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("bits " + std::to_string(c.bits) + " type " + std::to_string(c.type));
        StartNeutral();
        density.ClearDensity(true, true);
        // A soft dab across the boundary of the two tiles, coverage rising to the right.
        for (int x = 100; x < 200; ++x)
            for (int y = 20; y < 40; ++y) {
                Set(density.Density8(), x, y, TBpp8{uint8_t(x)});
                Set(*density.UnifiedDensity(0), x, y, TBpp16{uint16_t(x * 300)});
                Set(density.EdgeA(), x, y, TBpp8{uint8_t(x)});
                Set(density.Color32(), x, y, Argb(uint8_t(x), 200, 10, 40));
                Set(*density.UnifiedColor(0), x, y, Argb64(uint16_t(x * 300), 900, 40000, 7));
            }
        // The edge composes in the colour buffers, which start the stroke empty.
        if (c.type == BrushEdge || c.type == BrushEdge2) {
            density.Color32().Clear();
            density.UnifiedColor(0)->Clear();
        }
        Bind(c.bits);
        SetType(c.type);
        engine.SetTmpEraser(c.tmpEraser);
        info.m_color = Argb(255, 20, 30, 40);
        const std::vector<uint64_t> before = LayerPixels(c.bits);
        Blit();
        const std::vector<uint64_t> first = LayerPixels(c.bits);
        EXPECT_NE(first, before);
        Blit();
        EXPECT_EQ(LayerPixels(c.bits), first);
    }
}

TEST_F(BrushBlit, RestoresTheStrokeStartInsideTheRectangleOnly)
{
    t32.Start(Argb(255, 10, 20, 30));
    // Earlier blits of the stroke left paint inside and outside the next rectangle.
    Set(t32.layer, 5, 5, Argb(255, 200, 0, 0));
    Set(t32.layer, 100, 5, Argb(255, 0, 200, 0));
    Bind(32);
    SetType(BrushPen);
    // The dab that made them was taken back (the work buffer is empty).
    Blit(NRECT(0, 0, 64, 64));
    EXPECT_EQ(Get(t32.layer, 5, 5).argb, Argb(255, 10, 20, 30).argb);
    EXPECT_EQ(Get(t32.layer, 100, 5).argb, Argb(255, 0, 200, 0).argb);
}

TEST_F(BrushBlit, EraseThroughTakesTheEraserStepsPlace)
{
    // Erasing through the document is its own step: the eraser step neither restores
    // nor erases the layer itself.
    t32.Start(Argb(255, 10, 20, 30));
    Set(t32.layer, 5, 5, Argb(255, 200, 0, 0));
    FillBuffers();
    Bind(32);
    SetType(BrushEraser);
    brush.m_prop.m_value[0] = 1;
    ASSERT_TRUE(brush.TypeEraseThrough());
    Blit(NRECT(0, 0, 64, 64));
    EXPECT_EQ(Get(t32.layer, 5, 5).argb, Argb(255, 200, 0, 0).argb);
    EXPECT_EQ(Get(t32.layer, 6, 5).argb, Argb(255, 10, 20, 30).argb);

    brush.m_prop.m_value[0] = 0;
    Blit(NRECT(0, 0, 64, 64));
    EXPECT_EQ(Get(t32.layer, 5, 5).argb, 0u);
}

// ---- pen opacity and colour ----

TEST_F(BrushBlit, PenOn32BitBlendsTheDensityAtOpacity127)
{
    t32.Start(Argb(0, 0, 0, 0));
    Set(density.Density8(), 3, 4, TBpp8{255});
    Set(density.Density8(), 5, 4, TBpp8{200});
    Bind(32);
    SetType(BrushPen);
    info.m_opacity = 0.5;
    info.m_color = Argb(255, 255, 0, 0);
    Blit(NRECT(0, 0, 16, 16));
    // An empty pixel takes the colour at alpha coverage x opacity / 255.
    EXPECT_EQ(Get(t32.layer, 3, 4).argb, Argb(127, 255, 0, 0).argb);
    EXPECT_EQ(Get(t32.layer, 5, 4).argb, Argb(uint8_t(Div255(200 * 127)), 255, 0, 0).argb);
    EXPECT_EQ(Get(t32.layer, 4, 4).argb, 0u);
}

TEST_F(BrushBlit, PenOn64BitBlendsTheDensityAtOpacity32767)
{
    t64.Start(Argb64(0, 0, 0, 0));
    Set(*density.UnifiedDensity(0), 3, 4, TBpp16{65535});
    Set(*density.UnifiedDensity(0), 5, 4, TBpp16{40000});
    Bind(64);
    SetType(BrushPen);
    info.m_opacity = 0.5;
    info.m_color = Argb(255, 255, 0, 128);
    Blit(NRECT(0, 0, 16, 16));
    const uint16_t blue = 128 * 257;
    EXPECT_EQ(Get(t64.layer, 3, 4).argb, Argb64(32767, 65535, 0, blue).argb);
    EXPECT_EQ(Get(t64.layer, 5, 4).argb,
              Argb64(uint16_t(Div65535(uint64_t(40000) * 32767)), 65535, 0, blue).argb);
}

TEST_F(BrushBlit, ColourLayersDrawInTheBackgroundWhenTheBrushSaysSo)
{
    t32.Start(Argb(0, 0, 0, 0));
    Set(density.Density8(), 1, 1, TBpp8{255});
    Bind(32);
    SetType(BrushPen);
    info.m_color = Argb(255, 255, 0, 0);
    info.m_colorBG = Argb(255, 0, 0, 255);
    brush.Stroke0().SetDrawColor(CBrushUnifiedTip::DrawColorBG_);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t32.layer, 1, 1).argb, Argb(255, 0, 0, 255).argb);
}

// ---- the temporary eraser ----

TEST_F(BrushBlit, TemporaryEraserTypesByDepth)
{
    // Coverage 100 (x 257 in the 16-bit density) over a pixel of alpha or value 200.
    Set(density.Density8(), 2, 2, TBpp8{100});
    Set(*density.UnifiedDensity(0), 2, 2, TBpp16{100 * 257});
    engine.SetTmpEraser(true);

    t32.Start(Argb(200, 10, 20, 30));
    Bind(32);
    SetType(BrushPen);
    Blit(NRECT(0, 0, 8, 8));
    // SubAlpha: the alpha lowered by the coverage.
    EXPECT_EQ(Get(t32.layer, 2, 2).argb, Argb(100, 10, 20, 30).argb);

    SetType(BrushAir);
    Blit(NRECT(0, 0, 8, 8));
    // SubAlpha2: the alpha lowered by its share 100 / 255.
    EXPECT_EQ(Get(t32.layer, 2, 2).argb, Argb(uint8_t(200 - Div255(100 * 200)), 10, 20, 30).argb);

    t8.Start(TBpp8{200});
    Bind(8);
    SetType(BrushPen);
    Blit(NRECT(0, 0, 8, 8));
    // Sub: the ink lowered by the coverage.
    EXPECT_EQ(Get(t8.layer, 2, 2).v, 100);

    SetType(BrushAir);
    Blit(NRECT(0, 0, 8, 8));
    // Normal towards ink 0 at coverage 100.
    EXPECT_EQ(Get(t8.layer, 2, 2).v, Div255(155 * 200));
}

// ---- edges ----

TEST_F(BrushBlit, EdgeSwapsItsColoursOn32BitLayersOnly)
{
    Set(density.EdgeA(), 1, 1, TBpp8{255});
    Set(density.EdgeB(), 6, 1, TBpp8{255});
    info.m_color = Argb(255, 255, 0, 0);
    info.m_colorBG = Argb(255, 0, 0, 255);
    SetType(BrushEdge);
    brush.m_prop.m_value[1] = 1;

    t32.Start(Argb(0, 0, 0, 0));
    Bind(32);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t32.layer, 1, 1).argb, Argb(255, 0, 0, 255).argb);
    EXPECT_EQ(Get(t32.layer, 6, 1).argb, Argb(255, 255, 0, 0).argb);
    // The colour buffer is scratch: empty again afterwards.
    EXPECT_TRUE(density.Color32().ColoredRect().IsNull());

    t64.Start(Argb64(0, 0, 0, 0));
    Bind(64);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t64.layer, 1, 1).argb, Argb64(65535, 65535, 0, 0).argb);
    EXPECT_EQ(Get(t64.layer, 6, 1).argb, Argb64(65535, 0, 0, 65535).argb);
    EXPECT_TRUE(density.UnifiedColor(0)->ColoredRect().IsNull());

    brush.m_prop.m_value[1] = 0;
    t32.Start(Argb(0, 0, 0, 0));
    Bind(32);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t32.layer, 1, 1).argb, Argb(255, 255, 0, 0).argb);
}

// ---- sources and kernels of single steps ----

TEST_F(BrushBlit, ErasersReadTheirOwnDensity)
{
    // The eraser brush draws into unified density 0, a script eraser into the
    // density buffer.
    Set(density.Density8(), 1, 1, TBpp8{255});
    Set(*density.UnifiedDensity(0), 2, 1, TBpp16{65535});
    t32.Start(Argb(255, 10, 20, 30));
    Bind(32);
    SetType(BrushEraser);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t32.layer, 1, 1).argb, Argb(255, 10, 20, 30).argb);
    EXPECT_EQ(Get(t32.layer, 2, 1).argb, 0u);

    SetType(BrushProgram);
    CVazavBrushProgram::m_mode = 1;
    engine.SetTmpEraser(true);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t32.layer, 1, 1).argb, 0u);
    EXPECT_EQ(Get(t32.layer, 2, 1).argb, Argb(255, 10, 20, 30).argb);
}

TEST_F(BrushBlit, MaskAndInkSteps)
{
    Set(*density.UnifiedDensity(0), 1, 1, TBpp16{32768});
    Set(*density.UnifiedDensity(0), 2, 1, TBpp16{30000});
    info.m_color = Argb(255, 0, 0, 0);

    // Layer mask: the pen paints the colour's density 65535 by the coverage.
    t16.Start(TBpp16{0});
    Bind(16);
    SetType(BrushPen);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t16.layer, 1, 1).v, 32768);
    // The eraser subtracts the coverage.
    t16.Start(TBpp16{40000});
    SetType(BrushEraser);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t16.layer, 2, 1).v, 10000);
    // The airbrush under the temporary eraser paints density 0.
    engine.SetTmpEraser(true);
    SetType(BrushAir);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t16.layer, 1, 1).v, Div65535(uint64_t(65535 - 32768) * 40000));

    // Ink: the eraser lowers the value by its share of the coverage's high byte.
    engine.SetTmpEraser(false);
    t8.Start(TBpp8{200});
    Bind(8);
    SetType(BrushEraser);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t8.layer, 1, 1).v, 200 - Div255(128 * 200));
}

TEST_F(BrushBlit, OneBitDotsEdgesAndAir)
{
    Set(density.Density8(), 1, 1, TBpp8{200});
    Set(density.EdgeA(), 2, 1, TBpp8{255});
    Set(density.EdgeB(), 3, 1, TBpp8{255});
    Set(*density.UnifiedDensity(0), 4, 1, TBpp16{40000});
    info.m_color = Argb(255, 0, 0, 0);
    info.m_colorBG = Argb(255, 255, 255, 255);

    t1.Start(TBpp1{0});
    Bind(1);
    SetType(BrushDot);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t1.layer, 1, 1).v & 1, 1);
    // The airbrush dithers its dabs straight into the bits: its blit neither lays the
    // density on nor brings back the stroke-start copy over what the dabs set.
    SetType(BrushAir);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t1.layer, 4, 1).v & 1, 0);
    EXPECT_EQ(Get(t1.layer, 1, 1).v & 1, 1);

    // The edge sets the bits of its dark first colour and clears those of the light
    // second one.
    t1.Start(TBpp1{1});
    Set(t1.layer, 2, 1, TBpp1{0});
    Set(t1.copy, 2, 1, TBpp1{0});
    SetType(BrushEdge);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t1.layer, 2, 1).v & 1, 1);
    EXPECT_EQ(Get(t1.layer, 3, 1).v & 1, 0);
    EXPECT_EQ(Get(t1.layer, 4, 1).v & 1, 1);

    // A light dot erases.
    info.m_color = Argb(255, 255, 255, 255);
    SetType(BrushDot);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t1.layer, 1, 1).v & 1, 0);
}

TEST_F(BrushBlit, RollerBlendsTheColourBufferAtAnyOffset)
{
    t32.Start(Argb(255, 10, 20, 30));
    Set(density.Color32(), 10, 5, Argb(255, 255, 0, 0));
    Bind(32);
    engine.SetLayerOfs(-64, 0);
    SetType(BrushRoller);
    Blit(NRECT(64, 0, 64, 64));
    EXPECT_EQ(Get(t32.layer, 74, 5).argb, Argb(255, 255, 0, 0).argb);
    EXPECT_EQ(Get(t32.layer, 75, 5).argb, Argb(255, 10, 20, 30).argb);
}

// ---- 1-bit layers ----

TEST_F(BrushBlit, OneBitPenSetsForDarkAndClearsForLightColours)
{
    struct Case {
        uint32_t colour;
        bool tmpEraser;
        uint8_t start;
        uint8_t expected;
    };
    const Case cases[] = {{0xFF000000u, false, 0, 1}, {0xFFFFFFFFu, false, 1, 0}, {0xFF000000u, true, 1, 0},
                          {0xFFFFFFFFu, false, 0, 0}};
    Set(density.Density8(), 3, 3, TBpp8{255});
    SetType(BrushPen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        t1.Start(TBpp1{c.start});
        Bind(1);
        engine.SetTmpEraser(c.tmpEraser);
        info.m_color = MakeBpp32(c.colour);
        Blit(NRECT(0, 0, 8, 8));
        EXPECT_EQ(Get(t1.layer, 3, 3).v & 1, c.expected);
        EXPECT_EQ(Get(t1.layer, 4, 3).v & 1, c.start);
    }
}

TEST_F(BrushBlit, ScriptInDensityModeChangesNothingOnOneBitLayers)
{
    t1.Start(TBpp1{0});
    // A stale bit inside the rectangle shows that not even the restore ran.
    Set(t1.layer, 1, 1, TBpp1{1});
    FillBuffers();
    Bind(1);
    SetType(BrushProgram);
    CVazavBrushProgram::m_mode = 1;
    for (bool tmp : {false, true}) {
        engine.SetTmpEraser(tmp);
        Blit(NRECT(0, 0, 16, 16));
        EXPECT_EQ(Get(t1.layer, 1, 1).v & 1, 1);
        EXPECT_EQ(Get(t1.layer, 2, 1).v & 1, 0);
    }
}

// ---- dots ----

TEST_F(BrushBlit, HardDotOn8BitUsesTheDotKernels)
{
    // Coverage below the dot threshold is no dot; from 128 on it is the whole colour.
    Set(density.Density8(), 1, 1, TBpp8{100});
    Set(density.Density8(), 2, 1, TBpp8{200});
    SetType(BrushDot);
    info.m_aa = false;
    info.m_color = Argb(255, 0, 0, 0);

    t8.Start(TBpp8{50});
    Bind(8);
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t8.layer, 1, 1).v, 50);
    EXPECT_EQ(Get(t8.layer, 2, 1).v, 255);

    engine.SetTmpEraser(true);
    t8.Start(TBpp8{50});
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t8.layer, 1, 1).v, 50);
    EXPECT_EQ(Get(t8.layer, 2, 1).v, 0);

    // Soft dots blend by the coverage instead.
    engine.SetTmpEraser(false);
    info.m_aa = true;
    t8.Start(TBpp8{50});
    Blit(NRECT(0, 0, 8, 8));
    EXPECT_EQ(Get(t8.layer, 1, 1).v, Div255(100 * 255 + 155 * 50));
}

// ---- layer offsets ----

TEST_F(BrushBlit, TiledStepsDrawNothingAtAnOffsetOffTheTileGrid)
{
    t32.Start(Argb(255, 10, 20, 30));
    Set(t32.layer, 70, 5, Argb(255, 200, 0, 0));
    density.Density8().Fill(TBpp8{255});
    info.m_color = Argb(255, 0, 0, 0);
    Bind(32);
    engine.SetLayerOfs(-64, 0);
    SetType(BrushPen);
    Blit(NRECT(64, 0, 64, 64));
    // Only the restore ran.
    EXPECT_EQ(Get(t32.layer, 70, 5).argb, Argb(255, 10, 20, 30).argb);

    // The dot goes through the rectangle blit, which takes any offset: layer pixel
    // (x, y) reads the density at (x - 64, y).
    density.Density8().Fill(TBpp8{0});
    Set(density.Density8(), 10, 5, TBpp8{255});
    SetType(BrushDot);
    Blit(NRECT(64, 0, 64, 64));
    EXPECT_EQ(Get(t32.layer, 74, 5).argb, Argb(255, 0, 0, 0).argb);
    EXPECT_EQ(Get(t32.layer, 10, 5).argb, Argb(255, 10, 20, 30).argb);
}

// Scripts drawing colours reach 8- and 64-bit layers as on 32-bit ones, here over
// a layer of 20 tiles, where the tiled blit spreads over the worker pool.
TEST(BrushBlitWide, ScriptColoursOnInkAndDeepLayers)
{
    constexpr int w = 5 * kTile, h = 4 * kTile;
    CVazavBrushDensity density(w, h);
    CVazavBrush engine;
    CBrushInfo brush;
    CVazavBrushUpdateInfo info;
    engine.SetType(BrushProgram);
    CVazavBrushProgram::m_mode = 0;
    const NRECT all(w, h);
    const int xs[] = {3, 200, 400, 639};
    for (int x : xs) Set(density.Color32(), x, x % h, Argb(255, 255, 0, 0));

    Tiled<CImage8> layer8, copy8;
    layer8.Resize(w, h);
    copy8.Resize(w, h);
    engine.Set8(nullptr, &layer8, &copy8, nullptr, &density);
    engine.UpdateBlt8(&brush, &info, &all);
    // Ink 255 - luminance of red at full weight.
    const uint8_t ink = uint8_t(255 - (19595 * 255) / 65536);
    for (int x : xs) EXPECT_EQ(Get(layer8, x, x % h).v, ink) << x;
    EXPECT_EQ(Get(layer8, 4, 3).v, 0);

    Tiled<CImage64> layer64, copy64;
    layer64.Resize(w, h);
    copy64.Resize(w, h);
    engine.Set64(nullptr, &layer64, &copy64, nullptr, &density);
    engine.UpdateBlt64(&brush, &info, &all);
    // An empty pixel takes the colour widened by << 8, alpha (255 x 65535) >> 8.
    for (int x : xs) EXPECT_EQ(Get(layer64, x, x % h).argb, Argb64(65279, 65280, 0, 0).argb) << x;
    EXPECT_EQ(Get(layer64, 4, 3).argb, 0u);
    CVazavBrushProgram::m_mode = 0;
}

// ---- which types a depth can draw ----

// Types that leave the neutral layer as it is with these buffers: the blur of a
// uniform layer is the layer, the stamp without an offset lays each pixel on itself,
// the pattern brush has no image, the mixing types' working copy is not seeded and
// liquify has no document. On ink layers the watercolour, bitmap and scatter dabs
// ink the layer themselves, and so does the airbrush's dither on 1-bit layers, so
// their blit must leave it as the dabs left it.
bool BuiltElsewhere(int type, int bits)
{
    if (bits == 1 && type == BrushAir) return true;
    if (bits == 8) {
        switch (type) {
        case BrushWC:
        case BrushBitmap:
        case BrushBitmapWC:
        case BrushScatter:
        case BrushScatterWC: return true;
        default: break;
        }
    }
    switch (type) {
    case BrushBlur:
    case BrushFinger:
    case BrushMix:
    case BrushScatterMix:
    case BrushStamp:
    case BrushPattern:
    case BrushLiquify: return true;
    default: return false;
    }
}

TEST_F(BrushBlit, ADepthDrawsExactlyTheTypesItAccepts)
{
    for (int bits : {1, 8, 16, 32, 64})
        for (int type = 0; type < kBrushTypeCount; ++type)
            for (int mode : {0, 1}) {
                if (mode == 1 && type != BrushProgram) continue;
                SCOPED_TRACE("bits " + std::to_string(bits) + " type " + std::to_string(type) + " mode " +
                             std::to_string(mode));
                StartNeutral();
                FillBuffers();
                Bind(bits);
                SetType(type);
                engine.SetTmpEraser(false);
                CVazavBrushProgram::m_mode = mode;
                info.m_color = Argb(255, 0, 0, 0);
                const std::vector<uint64_t> before = LayerPixels(bits);
                Blit();
                const bool changed = LayerPixels(bits) != before;
                // An accepted type draws; a refused one has nothing to draw with, but for
                // scripts on layer masks, which are kept off them although their density
                // mode would draw. Scripts ink 1-bit layers as they draw, not here.
                const bool scriptInk = type == BrushProgram && bits == 1;
                if (CVazavBrush::Drawable(type, bits) && !BuiltElsewhere(type, bits) && !scriptInk) {
                    EXPECT_TRUE(changed);
                } else if (!(type == BrushProgram && bits == 16)) {
                    EXPECT_FALSE(changed);
                }
            }
}

TEST(BrushBlitDrawable, AcceptedTypesByDepth)
{
    struct Case {
        int bits;
        std::vector<int> refused;
    };
    const Case cases[] = {
        {1, {2, 7, 8, 9, 11, 12, 13, 14, 15, 16, 19}},
        {8, {16, 19}},
        {16, {2, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20}},
        {32, {}},
        {64, {4, 7, 16, 17}},
    };
    for (const Case& c : cases)
        for (int type = 0; type < kBrushTypeCount; ++type) {
            bool refused = false;
            for (int r : c.refused) refused = refused || r == type;
            EXPECT_EQ(CVazavBrush::Drawable(type, c.bits), !refused) << c.bits << " bits, type " << type;
        }
    EXPECT_FALSE(CVazavBrush::Drawable(21, 32));
    EXPECT_FALSE(CVazavBrush::Drawable(-1, 32));
    EXPECT_TRUE(CVazavBrush::Drawable(0, 24));
}

// The stroke engine's own test of brush types against depths is to follow the blits;
// enabled once it does.

// ---- predicates ----

TEST_F(BrushBlit, ScriptPredicatesFollowModeAndEraser)
{
    SetType(BrushProgram);
    CVazavBrushProgram::m_mode = 1;
    EXPECT_TRUE(BsPen(engine));
    EXPECT_FALSE(BsEraser(engine));
    engine.SetTmpEraser(true);
    EXPECT_TRUE(BsEraser(engine));
    EXPECT_FALSE(BsPen(engine));
    EXPECT_FALSE(BsColorDensity(engine));
    CVazavBrushProgram::m_mode = 0;
    EXPECT_TRUE(BsColorDensity(engine));
    EXPECT_FALSE(BsEraser(engine));
    SetType(BrushPen);
    EXPECT_FALSE(BsColorDensity(engine));
}

TEST_F(BrushBlit, BltTypeFollowsBlendModeAndProtectedAlpha)
{
    brush.m_blend = BlendNormal;
    EXPECT_EQ(BltType(engine, &brush), TBltType::NormalDA);
    engine.SetProtectAlpha(true);
    EXPECT_EQ(BltType(engine, &brush), TBltType::Normal);
    brush.m_blend = BlendMul;
    EXPECT_EQ(BltType(engine, &brush), TBltType::Mul);
    engine.SetProtectAlpha(false);
    EXPECT_EQ(BltType(engine, &brush), TBltType::MulDA);
}

} // namespace

} // namespace brush_blit_test
