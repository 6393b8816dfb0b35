// Seeding the colour-mixing brushes' working copy from the layer: whole cells, once
// per stroke, at the layer offset, widened by the Copy kernels, on layers of every
// depth; the blit writing the working copy back only where it was seeded; and a
// smudge carried across a two-colour boundary reaching the layer.
#include "_vazav/brush/brush_blit_density.h"
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace zelk;

namespace {

constexpr int kTile = IMAGE_TILE_SIZE;

TBpp32 Argb(unsigned a, unsigned r, unsigned g, unsigned b) { return MakeBpp32((a << 24) | (r << 16) | (g << 8) | b); }

TBpp64 Argb64(uint64_t a, uint64_t r, uint64_t g, uint64_t b)
{
    return MakeBpp64((a << 48) | (r << 32) | (g << 16) | b);
}

template <class T>
typename T::PixelType Get(const CImageTile<T>& img, int x, int y)
{
    const T* tile = img.Tile(x / kTile, y / kTile);
    return tile ? tile->PixelGet(x % kTile, y % kTile) : img.TileColor(x / kTile, y / kTile);
}

template <class T>
void Put(CImageTile<T>& img, int x, int y, typename T::PixelType v)
{
    img.TileAlloc(x / kTile, y / kTile)->PixelSet(x % kTile, y % kTile, v);
}

uint64_t Raw(TBpp64 p) { return p.argb; }
uint64_t Raw(TBpp16 p) { return p.v; }

// ---- one entry per layer depth: the seeding call, the working copy it fills and
// what a layer pixel becomes there ----

struct NDepth64 {
    using Layer = CImage64;
    using Work = CImage64;
    static TBpp64 Value(int i) { return Argb64(65535 - i, 1000 + i, 2000, 3000 + 7 * i); }
    static uint64_t Seeded(TBpp64 v) { return v.argb; }
    static CImageTile<Work>& WorkImage(CVazavBrushDensity& d) { return *d.UnifiedColor(0); }
    static void Bind(CVazavBrush& e, CImageTile<Layer>* l, CImageTile<Layer>* c, CVazavBrushDensity* d)
    {
        e.Set64(nullptr, l, c, nullptr, d);
    }
    static bool Add(CVazavBrush& e, const NRECT* r) { return AddDirtyDensity64(e, r); }
};

struct NDepth32 {
    using Layer = CImage32;
    using Work = CImage64;
    static TBpp32 Value(int i) { return Argb(255 - i, 10 + i, 20, 30 + 2 * i); }
    // The Copy kernel widens every channel by << 8.
    static uint64_t Seeded(TBpp32 v) { return Argb64(v.a << 8, v.r << 8, v.g << 8, v.b << 8).argb; }
    static CImageTile<Work>& WorkImage(CVazavBrushDensity& d) { return *d.UnifiedColor(0); }
    static void Bind(CVazavBrush& e, CImageTile<Layer>* l, CImageTile<Layer>* c, CVazavBrushDensity* d)
    {
        e.Set32(nullptr, l, c, nullptr, d);
    }
    static bool Add(CVazavBrush& e, const NRECT* r) { return AddDirtyDensity32(e, r); }
};

struct NDepth16 {
    using Layer = CImage16;
    using Work = CImage16;
    static TBpp16 Value(int i) { return TBpp16{uint16_t(40000 + 3 * i)}; }
    static uint64_t Seeded(TBpp16 v) { return v.v; }
    static CImageTile<Work>& WorkImage(CVazavBrushDensity& d) { return *d.UnifiedDensity(0); }
    static void Bind(CVazavBrush& e, CImageTile<Layer>* l, CImageTile<Layer>* c, CVazavBrushDensity* d)
    {
        e.Set16(nullptr, l, c, nullptr, d);
    }
    static bool Add(CVazavBrush& e, const NRECT* r) { return AddDirtyDensity16(e, r); }
};

struct NDepth8 {
    using Layer = CImage8;
    using Work = CImage16;
    static TBpp8 Value(int i) { return TBpp8{uint8_t(100 + i)}; }
    // The Copy kernel's widening: 256 v, full ink to full scale.
    static uint64_t Seeded(TBpp8 v) { return v.v == 255 ? 65535u : 256u * v.v; }
    static CImageTile<Work>& WorkImage(CVazavBrushDensity& d) { return *d.UnifiedDensity(0); }
    static void Bind(CVazavBrush& e, CImageTile<Layer>* l, CImageTile<Layer>* c, CVazavBrushDensity* d)
    {
        e.Set8(nullptr, l, c, nullptr, d);
    }
    static bool Add(CVazavBrush& e, const NRECT* r) { return AddDirtyDensity8(e, r); }
};

// A 256 x 256 canvas of four cells; the layer may be larger and offset.
template <class D>
class DirtyDensity : public ::testing::Test {
protected:
    static constexpr int W = 2 * kTile;
    static constexpr int H = 2 * kTile;

    void SetUp() override
    {
        ASSERT_TRUE(density.ResizeDensity(W, H));
        Layer(W, H, 0, 0);
    }
    void Layer(int w, int h, int ofsX, int ofsY)
    {
        ASSERT_TRUE(layer.Resize(w, h));
        ASSERT_TRUE(copy.Resize(w, h));
        layer.Fill(D::Value(0));
        D::Bind(engine, &layer, &copy, &density);
        engine.SetLayerOfs(ofsX, ofsY);
        engine.SetCanvas(W, H, 350, 0.0, 1.0);
        engine.DirtyDensity(0)->Resize(W, H, kTile, true);
    }
    uint64_t WorkAt(int x, int y) { return Raw(Get(D::WorkImage(density), x, y)); }
    bool Add(const NRECT& r) { return D::Add(engine, &r); }

    CVazavBrushDensity density;
    CImageTile<typename D::Layer> layer, copy;
    CVazavBrush engine;
};

using Depths = ::testing::Types<NDepth64, NDepth32, NDepth16, NDepth8>;
TYPED_TEST_SUITE(DirtyDensity, Depths);

TYPED_TEST(DirtyDensity, ARectangleSeedsEveryCellItTouchesWholeAndNoOther)
{
    using D = TypeParam;
    Put(this->layer, 200, 10, D::Value(1));
    Put(this->layer, 255, 127, D::Value(2));
    Put(this->layer, 5, 5, D::Value(3));
    // Four pixels inside cell (1, 0).
    EXPECT_TRUE(this->Add(NRECT(130, 2, 4, 4)));
    EXPECT_EQ(this->WorkAt(200, 10), D::Seeded(D::Value(1)));
    EXPECT_EQ(this->WorkAt(255, 127), D::Seeded(D::Value(2)));
    EXPECT_EQ(this->WorkAt(128, 0), D::Seeded(D::Value(0)));
    // Untouched cells keep the empty working copy.
    EXPECT_EQ(this->WorkAt(5, 5), 0u);
    EXPECT_EQ(this->WorkAt(200, 200), 0u);
    EXPECT_EQ(this->WorkAt(0, 255), 0u);

    // Straddling the middle reaches all four.
    EXPECT_TRUE(this->Add(NRECT(127, 127, 2, 2)));
    EXPECT_EQ(this->WorkAt(5, 5), D::Seeded(D::Value(3)));
    EXPECT_EQ(this->WorkAt(255, 255), D::Seeded(D::Value(0)));
    EXPECT_EQ(this->WorkAt(0, 255), D::Seeded(D::Value(0)));
}

TYPED_TEST(DirtyDensity, ACellIsSeededOncePerStrokeUntilTheMarksAreCleared)
{
    using D = TypeParam;
    Put(this->layer, 20, 30, D::Value(1));
    EXPECT_TRUE(this->Add(NRECT(0, 0, 8, 8)));
    // The layer changes (as the blit writes the working copy back); a later dab in
    // the same cell does not read it again.
    Put(this->layer, 20, 30, D::Value(4));
    EXPECT_TRUE(this->Add(NRECT(10, 10, 100, 100)));
    EXPECT_EQ(this->WorkAt(20, 30), D::Seeded(D::Value(1)));

    this->engine.ClearDirtyDensity();
    EXPECT_TRUE(this->Add(NRECT(10, 10, 1, 1)));
    EXPECT_EQ(this->WorkAt(20, 30), D::Seeded(D::Value(4)));
}

TYPED_TEST(DirtyDensity, TheLayerIsReadAtItsOffsetOnTheCanvas)
{
    using D = TypeParam;
    // A 384 x 384 layer whose pixel (128, 128) lies on canvas pixel (0, 0).
    this->Layer(3 * kTile, 3 * kTile, -kTile, -kTile);
    Put(this->layer, 128 + 10, 128 + 20, D::Value(5));
    Put(this->layer, 10, 20, D::Value(6));
    EXPECT_TRUE(this->Add(NRECT(0, 0, 1, 1)));
    EXPECT_EQ(this->WorkAt(10, 20), D::Seeded(D::Value(5)));
    EXPECT_EQ(this->WorkAt(127, 127), D::Seeded(D::Value(0)));
}

TYPED_TEST(DirtyDensity, NothingIsSeededBeyondTheSetOrWithoutImages)
{
    using D = TypeParam;
    // A set sized for a smaller canvas covers cell (0, 0) only: the rest of the rect
    // cannot be vouched for.
    this->engine.DirtyDensity(0)->Resize(kTile, kTile, kTile, true);
    EXPECT_FALSE(this->Add(NRECT(100, 0, 60, 10)));
    EXPECT_EQ(this->WorkAt(0, 0), D::Seeded(D::Value(0)));
    EXPECT_EQ(this->WorkAt(200, 0), 0u);
    // What lies outside the working copy needs no seed.
    EXPECT_TRUE(this->Add(NRECT(-50, -50, 50, 50)));
    EXPECT_TRUE(this->Add(NRECT(0, 0, 0, 0)));

    this->engine.ClearSet(this->engine.TargetKind(), &this->density);
    this->engine.ClearDirtyDensity();
    EXPECT_FALSE(this->Add(NRECT(0, 0, 8, 8)));
    EXPECT_FALSE(this->Add(NRECT(0, 0, 8, 8)));
}

// ---- unified strokes ----

TEST(DirtyDensityUnified, EachUnifiedStrokeHasItsOwnSetAndWorkingCopy)
{
    constexpr int W = 2 * kTile, H = kTile;
    CVazavBrushDensity density(W, H);
    CImageTile<CImage32> layer, copy;
    ASSERT_TRUE(layer.Resize(W, H));
    ASSERT_TRUE(copy.Resize(W, H));
    layer.Fill(Argb(255, 1, 2, 3));
    CImageTile<CImage64> layer64, copy64;
    ASSERT_TRUE(layer64.Resize(W, H));
    ASSERT_TRUE(copy64.Resize(W, H));
    layer64.Fill(Argb64(65535, 4, 5, 6));
    CVazavBrush engine;
    engine.Set32(nullptr, &layer, &copy, nullptr, &density);
    for (int i = 0; i < 4; ++i) engine.DirtyDensity(i)->Resize(W, H, kTile, true);

    const NRECT r(0, 0, 4, 4);
    EXPECT_TRUE(AddDirtyDensity32U(engine, &r, 1));
    EXPECT_EQ(Get(*density.UnifiedColor(1), 0, 0).argb, Argb64(255 << 8, 1 << 8, 2 << 8, 3 << 8).argb);
    EXPECT_EQ(Get(*density.UnifiedColor(0), 0, 0).argb, 0u);
    EXPECT_EQ(Get(*density.UnifiedColor(2), 0, 0).argb, 0u);
    // Set 2 holds the mark of unified stroke 1 only: set 0 still seeds colour 0.
    EXPECT_TRUE(engine.DirtyDensity(2)->Tile(0, 0)->handedOut);
    EXPECT_FALSE(engine.DirtyDensity(0)->Tile(0, 0)->dirty);
    EXPECT_TRUE(AddDirtyDensity32(engine, &r));
    EXPECT_NE(Get(*density.UnifiedColor(0), 0, 0).argb, 0u);

    for (int n : {-1, 3}) EXPECT_FALSE(AddDirtyDensity32U(engine, &r, n)) << n;

    engine.Set64(nullptr, &layer64, &copy64, nullptr, &density);
    const NRECT right(kTile, 0, 1, 1);
    EXPECT_TRUE(AddDirtyDensity64U(engine, &right, 2));
    EXPECT_EQ(Get(*density.UnifiedColor(2), kTile + 5, 5).argb, Argb64(65535, 4, 5, 6).argb);
    EXPECT_EQ(Get(*density.UnifiedColor(2), 5, 5).argb, 0u);

    engine.ClearDirtyDensity();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(engine.DirtyDensity(i)->IsNull()) << i;
}

// A blurring stroke seeds each cell with the layer blurred around it: the blur of
// the whole layer there, since the cell reads beyond the blur's reach.
TEST(DirtyDensityUnified, BlurringStrokesSeedTheBlurredLayer)
{
    constexpr int W = 3 * kTile, H = 2 * kTile;
    CVazavBrushDensity density(W, H);
    CImageTile<CImage32> layer, copy;
    CImageTile<CImage64> wide;
    ASSERT_TRUE(layer.Resize(W, H) && copy.Resize(W, H) && wide.Resize(W, H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const TBpp32 c = (x / 40 + y / 30) % 2 ? Argb(255, 200, 10, 10) : Argb(255, 10, 10, 220);
            Put(layer, x, y, c);
            Put(wide, x, y, Argb64(c.a << 8, c.r << 8, c.g << 8, c.b << 8));
        }
    CFilterInfo info;
    info.Set(wide, nullptr);
    ASSERT_TRUE(GaussBlurBox(&info, wide, 20.0));
    CVazavBrush engine;
    engine.Set32(nullptr, &layer, &copy, nullptr, &density);
    for (int i = 0; i < 4; ++i) engine.DirtyDensity(i)->Resize(W, H, kTile, true);
    const NRECT r(kTile + 3, kTile + 3, 4, 4);
    EXPECT_TRUE(AddDirtyDensity32UG(engine, &r, 0, 20.0));
    const CImageTile<CImage64>& work = *density.UnifiedColor(0);
    for (int y = kTile; y < 2 * kTile; y += 5)
        for (int x = kTile; x < 2 * kTile; x += 5) ASSERT_EQ(Get(work, x, y).argb, Get(wide, x, y).argb) << x << "," << y;
    EXPECT_EQ(Get(work, 5, 5).argb, 0u);
    EXPECT_EQ(Get(work, 2 * kTile + 5, kTile + 5).argb, 0u);
    for (int n : {-1, 3}) EXPECT_FALSE(AddDirtyDensity32UG(engine, &r, n, 20.0)) << n;
}

// ---- the mixing blit writes the working copy back ----

class MixingBlit : public ::testing::Test {
protected:
    static constexpr int W = 2 * kTile;
    static constexpr int H = kTile;

    MixingBlit() : density(W, H) {}
    void SetUp() override
    {
        ASSERT_TRUE(layer.Resize(W, H));
        ASSERT_TRUE(copy.Resize(W, H));
        // Red left of x = 128, blue right of it.
        layer.TileAlloc(0, 0)->Fill(kRed);
        layer.TileAlloc(1, 0)->Fill(kBlue);
        copy.Copy(layer);
        brush.SetType(BrushFinger);
        info = CVazavBrushUpdateInfo(&brush);
        engine.Set32(nullptr, &layer, &copy, nullptr, &density);
        engine.SetCanvas(W, H, 350, 0.0, 1.0);
        engine.SetType(BrushFinger);
        engine.DirtyDensity(0)->Resize(W, H, kTile, true);
    }
    void Blit(const NRECT& r) { engine.UpdateBlt32(&brush, &info, &r); }

    const TBpp32 kRed = Argb(255, 255, 0, 0);
    const TBpp32 kBlue = Argb(255, 0, 0, 255);
    CVazavBrushDensity density;
    CImageTile<CImage32> layer, copy;
    CBrushInfo brush;
    CVazavBrushUpdateInfo info;
    CVazavBrush engine;
};

TEST_F(MixingBlit, ASmudgeAcrossTheBoundaryCarriesColourInTheStrokeDirection)
{
    // A dab at the boundary seeds both cells before it smudges; the smudge (drawn
    // here by hand, as a rightward stroke would) drags red four pixels into the blue.
    const NRECT dab(120, 56, 16, 16);
    ASSERT_TRUE(AddDirtyDensity32(engine, &dab));
    CImageTile<CImage64>& work = *density.UnifiedColor(0);
    for (int y = 60; y < 68; ++y)
        for (int x = 128; x < 132; ++x) Put(work, x, y, Get(work, x - 4, y));

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Blit(dab);
        for (int x : {100, 127, 128, 131}) EXPECT_EQ(Get(layer, x, 64).argb, kRed.argb) << x;
        for (int x : {132, 135, 200}) EXPECT_EQ(Get(layer, x, 64).argb, kBlue.argb) << x;
        // Above the smudge the boundary stays where it was.
        EXPECT_EQ(Get(layer, 129, 58).argb, kBlue.argb);
        EXPECT_EQ(Get(layer, 127, 58).argb, kRed.argb);
        // The next dab in the same cells keeps the smudged working copy.
        ASSERT_TRUE(AddDirtyDensity32(engine, &dab));
    }
}

TEST_F(MixingBlit, WritingBackAnUntouchedSeedRestoresTheLayerExactly)
{
    layer.TileAlloc(0, 0)->PixelSet(3, 4, Argb(77, 12, 200, 99));
    copy.Copy(layer);
    Blit(NRECT(W, H));
    EXPECT_EQ(Get(layer, 3, 4).argb, Argb(77, 12, 200, 99).argb);
    EXPECT_EQ(Get(layer, 60, 60).argb, kRed.argb);
    EXPECT_EQ(Get(layer, 200, 60).argb, kBlue.argb);
}

TEST_F(MixingBlit, AnUnseedableWorkingCopyIsNotWrittenBack)
{
    // Stale paint in the working copy and a set that does not reach the right cell:
    // writing it back would replace the layer with paint nobody seeded.
    density.UnifiedColor(0)->Fill(Argb64(65535, 0, 65535, 0));
    engine.DirtyDensity(0)->Resize(kTile, kTile, kTile, true);
    Blit(NRECT(W, H));
    EXPECT_EQ(Get(layer, 60, 60).argb, kRed.argb);
    EXPECT_EQ(Get(layer, 200, 60).argb, kBlue.argb);
}

// A stand-in finger dab driven by the real stroke engine: at the stroke's first dab it
// sizes the dirty density set to the canvas, seeds the square it reaches (from the
// last dab to this one), then drags the working copy's pixels along by the whole-pixel
// step since the last dab.
void SmudgeDab(CVazavBrush* e, CVazavBrushFragment* f, bool& drawn)
{
    if (f->m_first) e->DirtyDensity(0)->Resize(e->CanvasWidth(), e->CanvasHeight(), kTile, true);
    const int dx = int(std::lround(f->m_x) - std::lround(f->m_prevX));
    const int dy = int(std::lround(f->m_y) - std::lround(f->m_prevY));
    f->UpdateNormal();
    NRECT dab = f->m_rect;
    dab.Move(e->LayerOfsX(), e->LayerOfsY());
    NRECT reach = dab;
    reach.Move(-dx, -dy);
    reach.Add(&dab);
    if (!AddDirtyDensity32(*e, &reach)) return;
    CImageTile<CImage64>& work = *e->Buffer().m_color64[0];
    std::vector<TBpp64> from;
    for (int y = dab.y; y < dab.Bottom(); ++y)
        for (int x = dab.x; x < dab.Right(); ++x) from.push_back(Get(work, x - dx, y - dy));
    size_t i = 0;
    for (int y = dab.y; y < dab.Bottom(); ++y)
        for (int x = dab.x; x < dab.Right(); ++x) Put(work, x, y, from[i++]);
    drawn = true;
}

TFuncDraw SmudgeFunc(int) { return &SmudgeDab; }

TEST_F(MixingBlit, AFingerStrokeThroughTheEngineDragsRedIntoTheBlue)
{
    const NBrushDrawService saved = CVazavBrush::DrawService();
    NBrushDrawService service;
    service.getFuncDraw = &SmudgeFunc;
    CVazavBrush::SetDrawService(service);
    brush.SetSize(10.0, true);
    CBrushStroke stroke;
    stroke.SetInfo(&brush);
    stroke.m_curve = false;
    for (int x = 100; x <= 160; x += 10) stroke.Add(CStrokePoint(x, 64, 1.0));
    CDirtyRect dirty(W, H, kTile);
    NRECT rect;
    const bool drew = engine.Update(&stroke, &info, &rect, &dirty);
    CVazavBrush::SetDrawService(saved);
    ASSERT_TRUE(drew);

    // Along the stroke the red reaches past the boundary; off it the boundary holds.
    for (int x : {110, 128, 140, 150}) EXPECT_EQ(Get(layer, x, 64).argb, kRed.argb) << x;
    for (int x : {140, 150, 200}) EXPECT_EQ(Get(layer, x, 30).argb, kBlue.argb) << x;
    EXPECT_EQ(Get(layer, 120, 30).argb, kRed.argb);
    // The stroke-start copy still holds the layer as it was.
    EXPECT_EQ(Get(copy, 140, 64).argb, kBlue.argb);
}

TEST(MixingBlitGrey, EightBitInkRoundTripsThroughTheSixteenBitCopy)
{
    constexpr int W = kTile, H = kTile;
    CVazavBrushDensity density(W, H);
    CImageTile<CImage8> layer, copy;
    ASSERT_TRUE(layer.Resize(W, H));
    ASSERT_TRUE(copy.Resize(W, H));
    for (int v = 0; v < 256; ++v) Put(layer, v % W, v / W, TBpp8{uint8_t(v)});
    copy.Copy(layer);
    CBrushInfo brush;
    brush.SetType(BrushMix);
    CVazavBrushUpdateInfo info(&brush);
    CVazavBrush engine;
    engine.Set8(nullptr, &layer, &copy, nullptr, &density);
    engine.SetType(BrushMix);
    engine.DirtyDensity(0)->Resize(W, H, kTile, true);
    // Smudge: ink 40 dragged over pixel (0, 5).
    const NRECT all(W, H);
    ASSERT_TRUE(AddDirtyDensity8(engine, &all));
    Put(*density.UnifiedDensity(0), 0, 5, TBpp16{uint16_t(40 * 256)});
    engine.UpdateBlt8(&brush, &info, &all);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(Get(layer, v % W, v / W).v, v) << v;
    EXPECT_EQ(Get(layer, 0, 5).v, 40);
}

} // namespace
