// Bitmap and scatter particles: whole strokes through the engine on small layers
// (area, colour, symmetry about the stroke axis, replay from a seed), the particle
// geometry, the selection cut and the hue jitter.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/stroke_material.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/dab/brush_draw_test_util.h"
#include "tests/_vazav/document/document_test_util.h"
#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zelk::particle_dab_test {
namespace {

constexpr int W = 256, H = 128;
constexpr double X0 = 40, X1 = 200, Y = 64.0;
const TBpp32 kFore = MakeBpp32(0xFFC02010u);

template <class Img>
typename Img::PixelType Pix(const Img& img, int x, int y)
{
    const int col = x / Img::TILE, row = y / Img::TILE;
    const auto* tile = img.Tile(col, row);
    return tile ? tile->PixelGet(x % Img::TILE, y % Img::TILE) : img.TileColor(col, row);
}

// Coverage 0..1 and the colour channels on the 8-bit scale, for both colour depths.
struct NPixel {
    double a;
    double r, g, b;
};
NPixel Read(const CImageTile<CImage32>& img, int x, int y)
{
    const TBpp32 p = Pix(img, x, y);
    return {p.a / 255.0, double(p.r), double(p.g), double(p.b)};
}
NPixel Read(const CImageTile<CImage64>& img, int x, int y)
{
    const TBpp64 p = Pix(img, x, y);
    return {p.a / 65535.0, p.r / 257.0, p.g / 257.0, p.b / 257.0};
}

// A solid black square tip: its density is full everywhere.
CImage32 SquareTip(int w, int h)
{
    CImage32 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.PixelSetNC(x, y, MakeBpp32(0xFF000000u));
    return img;
}

struct NParticleStroke {
    NParticleStroke(TBrushType type, double diameter, bool withTip = true)
    {
        CVazavBrushDraw::InstallDrawService();
        info.SetType(type);
        info.SetSize(diameter, true);
        if (withTip) {
            const CImage32 tip = SquareTip(32, 32);
            materials.Set(&tip, 0, 0);
            info.m_unified.Stroke(0).SetMaterial(&materials);
        }
        stroke.SetInfo(&info);
        for (int i = 0; i <= 8; ++i) stroke.Add(CStrokePoint(X0 + (X1 - X0) * i / 8, Y, 1.0));
        update = CVazavBrushUpdateInfo(&info);
        update.m_color = kFore;
        density.ResizeDensity(W, H);
        brush.SetCanvas(W, H, 600, 0, 1);
        brush.SetType(type);
    }
    void SetSlot(int i, int v) { info.m_prop.m_value[i] = v; }
    bool Draw(unsigned long seed)
    {
        NRandSeed(seed);
        CDirtyRect dirty(W, H, 128);
        NRECT rect;
        return brush.Update(&stroke, &update, &rect, &dirty);
    }

    CStrokeMaterialMulti materials;
    CBrushInfo info;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo update;
    CVazavBrushDensity density;
    CVazavBrush brush;
};

void Bind(NParticleStroke& s, test::NDoc& doc, CVazavLayer* layer, TLayerType kind)
{
    if (kind == Layer64Bpp) s.brush.Set64(&doc.e, &layer->Img64(), &doc.e.CopyImg64(), nullptr, &s.density);
    else s.brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &s.density);
}

struct NStrokeCase {
    const char* name;
    TBrushType type;
    TLayerType kind;
    double diameter;
    // Expected painted area as a share of the band |y - Y| < diameter / 2 over the
    // stroke's length, with its tolerance.
    double bandShare;
    double bandTolerance;
    // How far from the axis paint may reach.
    double reach;
    // How far the centre of the paint may lie from the axis (the particle corner is
    // truncated to whole pixels), and the largest share by which the areas above
    // and below the axis may differ.
    double centreTolerance;
    double asymmetry;
};

struct NMeasure {
    double area = 0;       // summed coverage
    double above = 0;      // rows above the axis
    double below = 0;
    double farthest = 0;   // distance of the farthest painted pixel centre from the axis
    double moment = 0;     // coverage times the signed distance from the axis
    double r = 0, g = 0, b = 0;
    int opaque = 0;        // fully covered pixels, whose colour is summed
    std::vector<uint64_t> hash;
};

template <class Img>
NMeasure Measure(const Img& img)
{
    NMeasure m;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const NPixel p = Read(img, x, y);
            m.hash.push_back(uint64_t(p.a * 65535) ^ (uint64_t(p.r * 257) << 16) ^ (uint64_t(p.g) << 32) ^
                             (uint64_t(p.b) << 48));
            if (p.a <= 0) continue;
            m.area += p.a;
            const double d = y + 0.5 - Y;
            (d < 0 ? m.above : m.below) += p.a;
            m.moment += p.a * d;
            m.farthest = std::max(m.farthest, std::fabs(d));
            if (p.a >= 1.0) {
                m.r += p.r, m.g += p.g, m.b += p.b;
                ++m.opaque;
            }
        }
    return m;
}

template <class Img>
NMeasure StrokeOnce(const NStrokeCase& c, Img& (*image)(CVazavLayer&), unsigned long seed)
{
    test::NDoc doc{W, H};
    CVazavLayer* layer = test::AddKind(doc.e, c.kind, L"A");
    EXPECT_NE(layer, nullptr);
    if (!layer) return {};
    doc.e.UpdateCopy();
    NParticleStroke s(c.type, c.diameter);
    if (c.type == BrushScatter) {
        s.SetSlot(7, 0); // no colour jitter: the paint is the foreground
        s.SetSlot(8, 0);
    }
    Bind(s, doc, layer, c.kind);
    EXPECT_TRUE(s.Draw(seed));
    return Measure(image(*layer));
}

CImageTile<CImage32>& Img32(CVazavLayer& l) { return l.Img32(); }
CImageTile<CImage64>& Img64(CVazavLayer& l) { return l.Img64(); }

class ParticleStroke : public ::testing::TestWithParam<NStrokeCase> {};

template <class Img>
void CheckStroke(const NStrokeCase& c, Img& (*image)(CVazavLayer&))
{
    const NMeasure m = StrokeOnce(c, image, 1234);
    const double band = (X1 - X0) * c.diameter;
    EXPECT_NEAR(m.area / band, c.bandShare, c.bandTolerance);
    EXPECT_LE(m.farthest, c.reach);
    EXPECT_NEAR(m.moment / m.area, 0.0, c.centreTolerance);
    EXPECT_LE(std::fabs(m.above - m.below) / m.area, c.asymmetry);
    ASSERT_GT(m.opaque, 0);
    // Wherever a particle covers fully, the pixel is the foreground.
    EXPECT_NEAR(m.r / m.opaque, kFore.r, 0.6);
    EXPECT_NEAR(m.g / m.opaque, kFore.g, 0.6);
    EXPECT_NEAR(m.b / m.opaque, kFore.b, 0.6);
    // The same seed gives the same pixels.
    const NMeasure again = StrokeOnce(c, image, 1234);
    EXPECT_EQ(m.hash, again.hash);
}

TEST_P(ParticleStroke, AreaColourAndSymmetryFollowTheParameters)
{
    const NStrokeCase& c = GetParam();
    if (c.kind == Layer64Bpp) CheckStroke(c, &Img64);
    else CheckStroke(c, &Img32);
}

// A bitmap stroke lays unturned squares of the diameter edge to edge: a band one
// diameter high over the length plus one square (the first waits for the
// direction), so the share is about (L + d) / L, and a one-row shift at most.
// Scatter at strength 20 lays 121 x 0.2 / 30 = 0.81 particles per pixel of
// length, each about 8 pixels a side (30 % of the diameter, less up to a fifth
// at random): some 1.45 layers of paint over the 36 pixels the particles can
// reach, so about 1 - e^-1.45 = 0.77 of that width, 0.92 of the band, less the
// partly covered rims. Nothing lies beyond the radius plus a turned particle's
// half diagonal.
const NStrokeCase kStrokeCases[] = {
    {"Bitmap32", BrushBitmap, Layer32Bpp, 20, (160.0 + 20.0) / 160.0, 0.12, 11.5, 1.0, 0.11},
    {"Bitmap64", BrushBitmap, Layer64Bpp, 20, (160.0 + 20.0) / 160.0, 0.12, 11.5, 1.0, 0.11},
    {"Scatter32", BrushScatter, Layer32Bpp, 30, 0.85, 0.15, 15 + 9 * 0.71 + 2, 1.5, 0.15},
    {"Scatter64", BrushScatter, Layer64Bpp, 30, 0.85, 0.15, 15 + 9 * 0.71 + 2, 1.5, 0.15},
    // Over an empty layer the watercolour variants pick up nothing, so they lay the
    // same particles in the drawing colour.
    {"BitmapWC32", BrushBitmapWC, Layer32Bpp, 20, (160.0 + 20.0) / 160.0, 0.12, 11.5, 1.0, 0.11},
    {"BitmapWC64", BrushBitmapWC, Layer64Bpp, 20, (160.0 + 20.0) / 160.0, 0.12, 11.5, 1.0, 0.11},
};
INSTANTIATE_TEST_SUITE_P(Types, ParticleStroke, ::testing::ValuesIn(kStrokeCases),
                         [](const ::testing::TestParamInfo<NStrokeCase>& i) { return std::string(i.param.name); });

// Scatter watercolour spreads its particles by its own slots; over an empty layer
// it too paints only the drawing colour, the same for the same seed.
TEST(ParticleStrokeMix, ScatterWatercolourPaintsItsPaintOverAnEmptyLayer)
{
    const NStrokeCase c{"ScatterWC32", BrushScatterWC, Layer32Bpp, 30, 0, 0, 0, 0, 0};
    const NMeasure m = StrokeOnce(c, &Img32, 77);
    ASSERT_GT(m.opaque, 0);
    EXPECT_NEAR(m.r / m.opaque, kFore.r, 0.6);
    EXPECT_NEAR(m.g / m.opaque, kFore.g, 0.6);
    EXPECT_NEAR(m.b / m.opaque, kFore.b, 0.6);
    EXPECT_EQ(m.hash, StrokeOnce(c, &Img32, 77).hash);
}

// Scatter mix paints each particle with the average colour under it: over one
// colour it changes nothing, across a boundary it carries colour both ways.
TEST(ParticleStrokeMix, ScatterMixPaintsTheColourUnderItself)
{
    test::NDoc doc{W, H};
    CVazavLayer* layer = test::AddKind(doc.e, Layer32Bpp, L"A");
    ASSERT_NE(layer, nullptr);
    const TBpp32 red = MakeBpp32(0xFFFF0000u), blue = MakeBpp32(0xFF0000FFu);
    const int mid = (X0 + X1) / 2;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) test::Poke(layer->Img32(), x, y, x < mid ? red : blue);
    doc.e.UpdateCopy();
    NParticleStroke s(BrushScatterMix, 30);
    Bind(s, doc, layer, Layer32Bpp);
    ASSERT_TRUE(s.Draw(99));
    int mixed = 0, foreign = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const TBpp32 p = test::Peek(layer->Img32(), x, y);
            if (p.a != 255) ++foreign;
            if (p.g != 0) ++foreign; // only red and blue are under the stroke
            if (x >= mid && p.r > 0) ++mixed;
        }
    EXPECT_EQ(foreign, 0);
    EXPECT_GT(mixed, 0) << "red carried into the blue half";
    // Far from the boundary each half keeps its colour.
    EXPECT_EQ(test::Peek(layer->Img32(), X0 - 20, Y).argb, red.argb);
    EXPECT_EQ(test::Peek(layer->Img32(), X1 + 20, Y).argb, blue.argb);
}

TEST(ParticleStrokeSeed, ScatterDiffersWithTheSeed)
{
    const NStrokeCase c = kStrokeCases[2];
    EXPECT_NE(StrokeOnce(c, &Img32, 1).hash, StrokeOnce(c, &Img32, 2).hash);
}

TEST(ParticleStrokeSeed, WithoutATipNothingIsDrawn)
{
    for (TBrushType type : {BrushBitmap, BrushScatter}) {
        test::NDoc doc{W, H};
        CVazavLayer* layer = test::AddKind(doc.e, Layer32Bpp, L"A");
        ASSERT_NE(layer, nullptr);
        doc.e.UpdateCopy();
        NParticleStroke s(type, 20, false);
        Bind(s, doc, layer, Layer32Bpp);
        s.Draw(5);
        EXPECT_EQ(Measure(layer->Img32()).area, 0.0) << type;
    }
}

// ---- particle geometry ----

struct NRectCase {
    int tipW, tipH;
    double size; // particle size: equal to the tip's longer side gives scale 1
    double x, y;
    int wantW, wantH, wantX, wantY;
};

TEST(ParticleGeometry, SidesAreEvenWithAMarginAndTheCornerTruncates)
{
    const NRectCase cases[] = {
        // A 5 x 6 box becomes 8 x 8; x = trunc(10.3 - 4 - 0.5) = 5.
        {5, 6, 6, 10.3, 20.0, 8, 8, 5, 15},
        // 6 wide: 6 + 2 = 8 as well; an even side takes no extra pixel.
        {6, 4, 6, 10.3, 20.0, 8, 6, 5, 16},
        // Half size from a 20 x 10 tip: 10 x 5 -> 12 x 8.
        {20, 10, 10, 50.0, 50.0, 12, 8, 43, 45},
    };
    for (const NRectCase& c : cases) {
        CStrokeMaterialMulti materials;
        const CImage32 tip = SquareTip(c.tipW, c.tipH);
        materials.Set(&tip, 0, 0);
        CBrushInfo info;
        info.SetType(BrushBitmap);
        info.m_unified.Stroke(0).SetMaterial(&materials);
        CBrushStroke stroke;
        stroke.SetInfo(&info);
        CVazavBrushFragment f(&stroke, nullptr);
        f.m_x = c.x;
        f.m_y = c.y;
        f.m_particleSize = c.size;
        f.m_rotation = 0;
        CVazavBrushDraw::CParticle p;
        ASSERT_TRUE(CVazavBrushDraw::GetParticle(&info, 0, &f, nullptr, true, &p, true, true));
        EXPECT_EQ(p.width, c.wantW) << c.tipW << "x" << c.tipH;
        EXPECT_EQ(p.height, c.wantH) << c.tipW << "x" << c.tipH;
        EXPECT_EQ(p.x, c.wantX);
        EXPECT_EQ(p.y, c.wantY);
        EXPECT_EQ(p.maskX, -c.wantX);
        // Only the rectangle was asked for.
        EXPECT_EQ(p.mask, nullptr);
        EXPECT_EQ(p.color, nullptr);
        // Rendered, the full-density square fills the inside of the particle.
        ASSERT_TRUE(CVazavBrushDraw::GetParticle(&info, 0, &f, nullptr, true, &p, false, true));
        ASSERT_NE(p.mask, nullptr);
        EXPECT_EQ(p.mask->PixelGet(p.width / 2, p.height / 2).v, 255);
        EXPECT_EQ(p.mask->PixelGet(0, 0).v, 0);
    }
}

TEST(ParticleGeometry, TheSelectionCutsTheParticle)
{
    CStrokeMaterialMulti materials;
    const CImage32 tip = SquareTip(16, 16);
    materials.Set(&tip, 0, 0);
    CBrushInfo info;
    info.SetType(BrushBitmap);
    info.m_unified.Stroke(0).SetMaterial(&materials);
    CBrushStroke stroke;
    stroke.SetInfo(&info);
    CVazavBrushFragment f(&stroke, nullptr);
    f.m_x = 40.5;
    f.m_y = 40.5;
    f.m_particleSize = 16;
    // Selected: the left half of the canvas only, at layer offset (3, 0).
    CImageTile<CImage8> select;
    select.Resize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 43; ++x) select.TileAlloc(x / 128, y / 128)->PixelSetNC(x % 128, y % 128, TBpp8{255});
    CVazavBrushDensity density(W, H);
    CImageTile<CImage32> layer, copy;
    layer.Resize(W, H);
    copy.Resize(W, H);
    CVazavBrush brush;
    brush.Set32(nullptr, &layer, &copy, &select, &density);
    brush.SetLayerOfs(3, 0);
    CVazavBrushDraw::CParticle whole, p;
    ASSERT_TRUE(CVazavBrushDraw::GetParticle(&info, 0, &f, &brush, true, &whole, false, true));
    ASSERT_TRUE(CVazavBrushDraw::GetParticle(&info, 0, &f, &brush, true, &p, false, true));
    CVazavBrushDraw::ApplyMask(&brush, &p);
    int kept = 0, cut = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int canvasX = p.x + x + 3;
            const int want = canvasX < 43 ? whole.mask->PixelGet(x, y).v : 0;
            EXPECT_EQ(p.mask->PixelGet(x, y).v, want) << x << "," << y;
            if (whole.mask->PixelGet(x, y).v == 255) (canvasX < 43 ? kept : cut) += 1;
        }
    // The dab straddles the selection's edge.
    EXPECT_GT(kept, 0);
    EXPECT_GT(cut, 0);
}


// ---- 8- and 1-bit layers: the particle goes straight into the layer ----

class ParticleOwnTiles : public test::BrushDrawFixture {
protected:
    ParticleOwnTiles()
    {
        const CImage32 tip = SquareTip(16, 16);
        materials.Set(&tip, 0, 0);
        info.SetType(BrushBitmap);
        info.m_unified.Stroke(0).SetMaterial(&materials);
    }
    bool DrawAt(double x, double y, double opacity)
    {
        CVazavBrushFragment f = Dab(x, y, 8);
        f.m_particleSize = 16;
        f.m_opacity = opacity;
        return Draw(&CVazavBrushDraw::DrawBitmap, f);
    }
    int At8(int x, int y) const { return Pix(layer8, x, y).v; }
    int At1(int x, int y) const { return Pix(layer1, x, y).v & 1; }
    CStrokeMaterialMulti materials;
};

TEST_F(ParticleOwnTiles, EightBitLayersTakeTheInkOfTheColour)
{
    struct NCase {
        uint32_t colour;
        double opacity;
        bool eraser;
        int before, want; // the layer's value inside the particle, before and after
    } const cases[] = {
        {0xFF000000u, 1.0, false, 0, 255},
        {0xFF000000u, 0.5, false, 0, 127},
        {0xFFFFFFFFu, 1.0, false, 200, 0},  // white paints no ink: it covers with 0
        {0xFF000000u, 1.0, true, 200, 0},   // the temporary eraser takes ink away
    };
    Bind(Layer8Bpp);
    for (const NCase& c : cases) {
        layer8.Fill(TBpp8{uint8_t(c.before)});
        update.m_color = MakeBpp32(c.colour);
        brush.SetTmpEraser(c.eraser);
        ASSERT_TRUE(DrawAt(100.5, 100.5, c.opacity));
        for (int y = 96; y < 105; ++y)
            for (int x = 96; x < 105; ++x) EXPECT_NEAR(At8(x, y), c.want, 1) << c.colour << " " << c.opacity;
        EXPECT_EQ(At8(120, 100), c.before);
    }
    brush.SetTmpEraser(false);
}

TEST_F(ParticleOwnTiles, OneBitLayersSetOrClearByTheColour)
{
    Bind(Layer1Bpp);
    for (uint32_t colour : {0xFF000000u, 0xFFFFFFFFu}) {
        const bool dark = colour == 0xFF000000u;
        layer1.Fill(TBpp1{uint8_t(dark ? 0 : 1)});
        update.m_color = MakeBpp32(colour);
        ASSERT_TRUE(DrawAt(50.5, 50.5, 1.0));
        for (int y = 46; y < 55; ++y)
            for (int x = 46; x < 55; ++x) EXPECT_EQ(At1(x, y), dark ? 1 : 0) << colour;
        EXPECT_EQ(At1(70, 50), dark ? 0 : 1);
    }
}

TEST_F(ParticleOwnTiles, SixtyFourBitLayersDrawIntoTheStrokeBuffer)
{
    for (int kind : {Layer32Bpp, Layer64Bpp}) {
        Bind(kind);
        density.ClearDensity(true, true);
        update.m_color = kFore;
        ASSERT_TRUE(DrawAt(60.5, 60.5, 1.0)) << kind;
        const TBpp64 p = Pix(*brush.Buffer().m_color64[0], 60, 60);
        EXPECT_EQ(p.a, 65535) << kind;
        EXPECT_EQ(p.r, 257 * kFore.r) << kind;
    }
}

// ---- hue jitter ----

// Hue in degrees, -180 .. 180 off red, of a fully saturated colour.
double HueOffRed(const TBpp32& c)
{
    const double r = c.r, g = c.g, b = c.b;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    double h = 0;
    if (hi == r) h = 60.0 * (g - b) / d;
    else if (hi == g) h = 60.0 * ((b - r) / d + 2.0);
    else h = 60.0 * ((r - g) / d + 4.0);
    return h > 180.0 ? h - 360.0 : h;
}

TEST(ParticleHueJitter, GreyStaysButDrawsOneNumberColoursTurnWithinRange)
{
    // Grey: unchanged, yet the generator moved on by exactly one draw.
    NRandSeed(99);
    TBpp32 grey = MakeBpp32(0x80606060u);
    CVazavBrushDraw::ApplyHueJitter(&grey, 50);
    const int afterGrey = NRand();
    NRandSeed(99);
    FRand();
    EXPECT_EQ(NRand(), afterGrey);
    EXPECT_EQ(grey.argb, 0x80606060u);

    // A pure red turned by at most +-amount / 2 percent of the circle keeps its
    // alpha, value and saturation: one channel stays 255, one 0.
    for (int amount : {10, 50, 100}) {
        for (unsigned long seed = 1; seed < 40; ++seed) {
            NRandSeed(seed);
            TBpp32 c = MakeBpp32(0x7FFF0000u);
            CVazavBrushDraw::ApplyHueJitter(&c, amount);
            EXPECT_EQ(c.a, 0x7F);
            const int hi = std::max({int(c.r), int(c.g), int(c.b)});
            const int lo = std::min({int(c.r), int(c.g), int(c.b)});
            EXPECT_EQ(hi, 255);
            EXPECT_EQ(lo, 0);
            const double hue = HueOffRed(c);
            EXPECT_LE(std::fabs(hue), amount * 360 / 200 + 1.5) << amount << " " << seed;
        }
    }
    TBpp32 c = MakeBpp32(0xFF00FF00u);
    CVazavBrushDraw::ApplyHueJitter(&c, 0);
    EXPECT_EQ(c.argb, 0xFF00FF00u);
}

// ---- the particle step ----

struct NParamRig {
    explicit NParamRig(TBrushType type, int tips = 1)
    {
        info.SetType(type);
        for (int i = 0; i < tips; ++i) {
            const CImage32 tip = SquareTip(8 + i, 8);
            materials.Set(&tip, i, i);
        }
        info.m_unified.Stroke(0).SetMaterial(&materials);
        stroke.SetInfo(&info);
    }
    CVazavBrushFragment Fragment(int serial, double dx, double dy)
    {
        CVazavBrushFragment f(&stroke, nullptr);
        f.m_x = 100;
        f.m_y = 50;
        f.m_prevX = 100 - dx;
        f.m_prevY = 50 - dy;
        f.m_radius = 10;
        f.m_serial = serial;
        CVazavBrushDraw::GetParticleParam(&info, &brush, &f);
        return f;
    }
    CStrokeMaterialMulti materials;
    CBrushInfo info;
    CBrushStroke stroke;
    CVazavBrush brush;
};

TEST(ParticleStep, BitmapRotationComesFromTheAngleAndTheDirection)
{
    constexpr double kPi = 3.14159265358979323846;
    struct NCase {
        int along, angle;
        double dx, dy;
        double want;
    } const cases[] = {
        {0, 50, 1, 0, 0.0},
        {0, 75, 1, 0, -kPi / 2},     // (75 - 50) / -50 x pi
        {0, 0, 1, 1, kPi},           // (0 - 50) / -50 x pi
        {1, 50, 0, 1, -kPi / 2},     // turned against a stroke going down
        {1, 50, -1, 0, -kPi},
        {1, 75, 1, 1, -kPi / 2 - kPi / 4},
    };
    for (const NCase& c : cases) {
        NParamRig rig(BrushBitmap);
        rig.info.m_prop.m_value[1] = c.along;
        rig.info.m_prop.m_value[2] = c.angle;
        rig.info.m_prop.m_value[3] = 0;
        rig.info.m_prop.m_value[7] = 0;
        const CVazavBrushFragment f = rig.Fragment(0, c.dx, c.dy);
        EXPECT_NEAR(f.m_rotation, c.want, 1e-12) << c.along << " " << c.angle;
        EXPECT_EQ(f.m_particleSize, 20.0);
        EXPECT_EQ(f.m_x, 100.0);
    }
}

TEST(ParticleStep, BitmapTipsGoInTurnOrAtRandom)
{
    NParamRig rig(BrushBitmap, 3);
    for (int serial = 0; serial < 9; ++serial) EXPECT_EQ(rig.Fragment(serial, 1, 0).m_tipIndex, serial % 3);
    rig.info.m_prop.m_value[8] = 1;
    NRandSeed(3);
    int seen[3] = {0, 0, 0};
    for (int serial = 0; serial < 60; ++serial) {
        const int tip = rig.Fragment(0, 1, 0).m_tipIndex;
        ASSERT_GE(tip, 0);
        ASSERT_LT(tip, 3);
        ++seen[tip];
    }
    for (int n : seen) EXPECT_GT(n, 5);
}

TEST(ParticleStep, ScatterSizeAndOffsetStayWithinTheirRanges)
{
    NParamRig rig(BrushScatter, 2);
    rig.info.m_prop.m_value[1] = 50;  // half the diameter
    rig.info.m_prop.m_value[2] = 100; // size times 0 .. 1
    NRandSeed(11);
    double sumDistance = 0, minSize = 1e9, maxSize = 0;
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i) {
        const CVazavBrushFragment f = rig.Fragment(i, 1, 0);
        const double d = std::hypot(f.m_x - 100, f.m_y - 50);
        ASSERT_LE(d, 10.0 + 1e-9);
        sumDistance += d;
        minSize = std::min(minSize, f.m_particleSize);
        maxSize = std::max(maxSize, f.m_particleSize);
        ASSERT_GE(f.m_tipIndex, 0);
        ASSERT_LT(f.m_tipIndex, 2);
    }
    EXPECT_GE(minSize, 0.0);
    EXPECT_LE(maxSize, 10.0);
    EXPECT_LT(minSize, 1.0);
    EXPECT_GT(maxSize, 9.0);
    // The distance is uniform in 0 .. radius: its mean is half the radius.
    EXPECT_NEAR(sumDistance / kCount, 5.0, 0.3);
}

TEST(ParticleStep, DirectionIsNeededByTheSlotThatTurnsAlong)
{
    struct NCase {
        TBrushType type;
        int slot;
        int value;
        bool follow;
        bool want;
    } const cases[] = {
        {BrushBitmap, 1, 1, true, true},  {BrushBitmap, 1, 0, true, false}, {BrushBitmap, 1, 1, false, false},
        {BrushScatter, 3, 1, true, true}, {BrushScatter, 3, 0, true, false}, {BrushScatterMix, 3, 1, true, true},
        {BrushPen, 0, 0, true, false},    {BrushProgram, 0, 0, false, true},
    };
    for (const NCase& c : cases) {
        CBrushInfo info;
        info.SetType(c.type);
        if (c.type != BrushPen && c.type != BrushProgram) info.m_prop.m_value[c.slot] = c.value;
        CVazavBrush brush;
        brush.SetFollowDir(c.follow);
        EXPECT_EQ(CVazavBrushDraw::NeedsDir(&info, &brush, 0), c.want) << c.type << " " << c.value;
    }
}

} // namespace
} // namespace zelk::particle_dab_test
