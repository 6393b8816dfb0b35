// Composites of bands wide enough to be drawn a cell at a time, against the blend
// formulas: layers with empty tiles between painted ones, placed off the tile grid, a
// hidden layer, a folder holding a clipping group and laid on through its own mask, a
// masked layer above, in a canvas whose last band is partial; and the parallel pieces
// against the serial bands.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/layer/layer_mask.h"
#include "tests/_vazav/document/composite_model.h"

#include <gtest/gtest.h>

#include <string>

using namespace zelk;
using namespace zelk::test;

namespace {

// A band of this width is many cells, the last one partial; the second
// band has 12 rows.
constexpr int W = 2100;
constexpr int H = 140;
constexpr int T = IMAGE_TILE_SIZE;

const TBpp32 kBackground = Argb(255, 40, 90, 160);

// Every third tile of a layer's grid (in a pattern moving from tile row to tile row)
// stays empty.
bool Painted(int lx, int ly) { return (lx / T + 2 * (ly / T)) % 3 != 1; }

uint16_t FolderMask(int mx, int my) { return uint16_t(mx * 37 + my * 4099); }
uint16_t TopMask(int mx, int my) { return (mx / T) % 2 ? uint16_t(60000) : uint16_t(mx * 53 + my * 7); }

struct NWideStack : NStack {
    static constexpr int SPARSE_X = 37, SPARSE_Y = -5;
    static constexpr int FOLDER_MASK_X = 300, FOLDER_MASK_Y = 20;
    static constexpr int TOP_MASK_X = -70, TOP_MASK_Y = 3;

    explicit NWideStack(bool wide64) : NStack(W, H)
    {
        sparse = AddSparse(wide64, 1);
        sparse->SetOffset(SPARSE_X, SPARSE_Y);
        sparse->SetAlpha(230);
        CVazavLayer* hidden = AddSparse(wide64, 2);
        hidden->SetVisible(false);

        base = AddSparse(wide64, 3);
        clipped = AddFull(wide64, 4);
        clipped->SetClipping(true);
        clipped->SetMode(BlendMul);
        clipped->SetAlpha(180);
        folder = Folder({base, clipped});
        folder->SetAlpha(200);
        CVazavLayerMask* fm = folder->CreateMask();
        fm->SetOffset(FOLDER_MASK_X, FOLDER_MASK_Y);
        for (int my = 0; my < 100; ++my)
            for (int mx = 0; mx < 1500; ++mx) Poke(fm->Img(), mx, my, TBpp16{FolderMask(mx, my)});

        top = AddFull(wide64, 5);
        top->SetAlpha(150);
        CVazavLayerMask* tm = top->CreateMask();
        tm->SetOffset(TOP_MASK_X, TOP_MASK_Y);
        // Every other mask tile column is left absent.
        for (int my = 0; my < H; ++my)
            for (int mx = 0; mx < W; ++mx)
                if ((mx / T) % 2 == 0)
                    Poke(tm->Img(), mx, my, TBpp16{TopMask(mx, my)});
                else if (mx % T == 0 && my % T == 0)
                    FlatMaskTile(tm->Img(), mx / T, my / T);
    }

    CVazavLayer* AddSparse(bool wide64, int seed)
    {
        CVazavLayer* layer = Add(wide64 ? Layer64Bpp : Layer32Bpp);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (Painted(x, y)) PokeSeed(layer, wide64, seed, x, y);
        return layer;
    }
    CVazavLayer* AddFull(bool wide64, int seed)
    {
        CVazavLayer* layer = Add(wide64 ? Layer64Bpp : Layer32Bpp);
        wide64 ? Paint<TBpp64>(layer, seed) : Paint<TBpp32>(layer, seed);
        return layer;
    }
    static void PokeSeed(CVazavLayer* layer, bool wide64, int seed, int x, int y)
    {
        if (wide64)
            Poke(layer->Img64(), x, y, Pix64(seed, x, y));
        else
            Poke(layer->Img32(), x, y, Pix32(seed, x, y));
    }
    // An absent mask tile of one value.
    static void FlatMaskTile(CImageTile<CImage16>& mask, int col, int row)
    {
        if (CImage16* tile = mask.TileAlloc(col, row)) tile->Fill(TBpp16{60000});
        mask.OptimizeTile(col, row, false);
    }

    template <class P>
    static P Layer(int seed, int lx, int ly, bool sparse)
    {
        if (lx < 0 || ly < 0 || lx >= W || ly >= H || (sparse && !Painted(lx, ly))) return P{};
        return Pix<P>(seed, lx, ly);
    }
    template <class P>
    static P Expected(int x, int y)
    {
        P d = Widen<P>(kBackground);
        Merge(FormulaNormal, d, Layer<P>(1, x - SPARSE_X, y - SPARSE_Y, true), Op<P>(230));

        P group{};
        Merge(FormulaNormal, group, Layer<P>(3, x, y, true), Op<P>(255));
        Clip(FormulaMul, group, Pix<P>(4, x, y), Op<P>(180));
        P buffer{};
        Merge(FormulaNormal, buffer, group, Op<P>(255));
        const int fx = x - FOLDER_MASK_X, fy = y - FOLDER_MASK_Y;
        if (fx >= 0 && fy >= 0 && fx < 1500 && fy < 100) buffer = Masked(buffer, FolderMask(fx, fy));
        Merge(FormulaNormal, d, buffer, Op<P>(200));

        P s = Pix<P>(5, x, y);
        const int tx = x - TOP_MASK_X, ty = y - TOP_MASK_Y;
        if (tx >= 0 && ty >= 0 && tx < W && ty < H) s = Masked(s, TopMask(tx, ty));
        Merge(FormulaNormal, d, s, Op<P>(150));
        return d;
    }

    CVazavLayer* sparse = nullptr;
    CVazavLayer* base = nullptr;
    CVazavLayer* clipped = nullptr;
    CVazavLayer* folder = nullptr;
    CVazavLayer* top = nullptr;
};

template <class Img>
void ExpectModel(const Img& out, const std::string& what)
{
    using P = typename Img::PixelType;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const P want = NWideStack::Expected<P>(x, y), got = out.PixelGet(x, y);
            ASSERT_EQ(got.argb, want.argb)
                << what << " at (" << x << ", " << y << "): got " << Str(got) << " want " << Str(want);
        }
}

template <class P>
class WideBands : public ::testing::Test {
};

using Depths = ::testing::Types<TBpp32, TBpp64>;
TYPED_TEST_SUITE(WideBands, Depths);

TYPED_TEST(WideBands, SparseLayersFoldersAndMasksMatchTheFormulas)
{
    using P = TypeParam;
    NWideStack s(sizeof(P) == 8);
    ExpectModel(s.template Render<P>(Background(kBackground)), "plain");
}

// The parallel rendering cuts bands into pieces of tile columns; the pieces meet
// without a seam.
TEST(WideBandsParallel, PiecesMatchTheSerialRendering)
{
    NWideStack s(false);
    const CRasterizeOption opt = Background(kBackground);
    CImageTile<CImage32> serial, parallel;
    serial.Resize(W, H);
    parallel.Resize(W, H);
    ASSERT_TRUE(s.e.Raster()->Rasterize(&serial, &opt));
    const bool wasAuto = NMaxThreadAuto();
    const int was = NMaxThread();
    for (int threads : {0, 5}) {
        NSetMaxThread(threads);
        parallel.Clear();
        ASSERT_TRUE(RasterizeFast(&parallel, nullptr, &s.e, &opt, nullptr));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(Peek(parallel, x, y).argb, Peek(serial, x, y).argb)
                    << threads << " at " << x << ", " << y;
    }
    NSetMaxThread(wasAuto ? 0 : was);
}

} // namespace
