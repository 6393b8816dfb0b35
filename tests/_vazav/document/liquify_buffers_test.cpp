// The document's liquify field at the end of a stroke, the layers a liquify stroke
// reaches, the clearing of the brush work buffers, and the layers' pyramids and
// thumbnails emptied, rebuilt and refreshed all at once.
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int W = 256, H = 128;

TBpp32 Gradient(int x, int y) { return Argb(255, uint8_t(x), uint8_t(y), uint8_t(x ^ y)); }

struct NLiquifyDoc {
    NDoc doc{W, H};
    CVazavLayer* layer = nullptr;
    NLiquifyDoc()
    {
        layer = AddKind(doc.e, Layer32Bpp, L"a");
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) Poke(layer->Img32(), x, y, Gradient(x, y));
        layer->OnUpdate(true);
        doc.e.SetActive(0);
    }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> v;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) v.push_back(Peek(layer->Img32(), x, y).argb);
        return v;
    }
    // The dabs of a stroke: every pixel pulled from dx whole pixels to its right,
    // applied from the layer's stroke-start copy.
    void Dabs(int dx)
    {
        CImageTile<CImage64>& field = *doc.e.LiquifyBuffer();
        TBpp64 d;
        d.argb = uint32_t(int32_t(dx * 65536));
        for (int row = 0; row < field.TileRows(); ++row)
            for (int col = 0; col < field.TileCols(); ++col) field.TileAlloc(col, row)->Fill(d);
        const NRECT r(0, 0, W, H);
        ASSERT_TRUE(doc.e.ApplyLiquify(nullptr, &r, true));
    }
};

TEST(LiquifyClose, TheFinishedStrokeIsRecordedThenTheFieldAndCopiesGo)
{
    NLiquifyDoc d;
    CVazavEngine& e = d.doc.e;
    const std::vector<uint32_t> before = d.Pixels();
    CVazavUndo h(&e);
    const NRECT r(0, 0, W, H);
    // The stroke's start records the field as it was, empty.
    ASSERT_TRUE(h.PushUndoLayerLiquify(e, {0}, *e.LiquifyBuffer(), r, "Liquify"));
    d.Dabs(3);
    const std::vector<uint32_t> after = d.Pixels();
    ASSERT_EQ(after[size_t(10) * W + 20], Gradient(23, 10).argb);
    ASSERT_TRUE(d.layer->CopyExists());

    // The stroke's own rectangle; the step covers the whole tiles it touches.
    EXPECT_TRUE(CloseLiquifyStroke(e, &h, NRECT(20, 30, 200, 40), "Liquify"));
    EXPECT_FALSE(e.Liquify().HasContent());
    EXPECT_EQ(e.LiquifyBuffer()->AllocatedTiles(), 0);
    EXPECT_FALSE(d.layer->CopyExists());
    EXPECT_EQ(d.layer->ImgCopy32().AllocatedTiles(), 0);
    EXPECT_EQ(d.Pixels(), after);

    // Undoing the finished step and then the dabs gives the picture before the
    // stroke; redoing both gives the stroke's result with no field left over.
    int kind = -1;
    CVazavUndoAct::Undo(&e, nullptr, &h, &kind);
    EXPECT_EQ(kind, UndoLayerLiquifyDone);
    EXPECT_EQ(d.Pixels(), after);
    CVazavUndoAct::Undo(&e, nullptr, &h, &kind);
    EXPECT_EQ(kind, UndoLayerLiquify);
    EXPECT_EQ(d.Pixels(), before);
    CVazavUndoAct::Redo(&e, nullptr, &h, &kind);
    CVazavUndoAct::Redo(&e, nullptr, &h, &kind);
    EXPECT_EQ(kind, UndoLayerLiquifyDone);
    EXPECT_EQ(d.Pixels(), after);
    EXPECT_FALSE(e.Liquify().HasContent());
}

TEST(LiquifyClose, WithoutAStepToRecordTheFieldIsClearedAllTheSame)
{
    const struct {
        const char* name;
        bool withUndo;
        NRECT rect;
        std::function<void(CVazavEngine&)> prepare;
    } cases[] = {
        {"no undo history", false, NRECT(0, 0, W, H), [](CVazavEngine&) {}},
        {"empty stroke", true, NRECT(5, 5, 0, 10), [](CVazavEngine&) {}},
        {"stroke beside the canvas", true, NRECT(-500, 0, 100, 50), [](CVazavEngine&) {}},
        {"no layer the stroke reaches", true, NRECT(0, 0, W, H),
         [](CVazavEngine& e) { e.LayerAt(0)->SetLocked(true); }},
    };
    for (const auto& c : cases) {
        NLiquifyDoc d;
        CVazavEngine& e = d.doc.e;
        d.Dabs(2);
        c.prepare(e);
        CVazavUndo h(&e);
        EXPECT_FALSE(CloseLiquifyStroke(e, c.withUndo ? &h : nullptr, c.rect, "Liquify")) << c.name;
        EXPECT_FALSE(h.CanUndo()) << c.name;
        EXPECT_FALSE(e.Liquify().HasContent()) << c.name;
        EXPECT_FALSE(d.layer->CopyExists()) << c.name;
    }
}

// ---- which layers a liquify stroke reaches ----

TEST(LiquifyTargets, SelectedVisibleUnlockedLayersOnly)
{
    NDoc d(W, H);
    CVazavEngine& e = d.e;
    // 0 in folder 3 | 1 in folder 3, hidden | 2 in folder 3, locked | 3 folder | 4 root | 5 root
    for (int i = 0; i < 6; ++i) {
        CVazavLayer* l = AddKind(e, i == 3 ? LayerFolder : Layer32Bpp, L"x");
        l->SetID(i + 1);
        l->SetParentID(i < 3 ? 4 : -1);
    }
    e.LayerAt(1)->SetVisible(false);
    e.LayerAt(2)->SetLocked(true);
    e.SetActive(5);
    EXPECT_EQ(e.LiquifyTargets(), (std::vector<int>{5}));
    // A selected folder takes its contents along; its hidden and locked ones stay out.
    e.AddSelected({3});
    EXPECT_EQ(e.LiquifyTargets(), (std::vector<int>{0, 3, 5}));
    e.LayerAt(5)->SetVisible(false);
    EXPECT_EQ(e.LiquifyTargets(), (std::vector<int>{0, 3}));

    NDoc empty(W, H);
    EXPECT_TRUE(empty.e.LiquifyTargets().empty());
    const NRECT r(0, 0, 10, 10);
    EXPECT_FALSE(empty.e.ApplyLiquify(nullptr, &r, true));
}

TEST(LiquifyTargets, ALayerWhoseContentLiesBesideTheGrownAreaIsSkipped)
{
    NLiquifyDoc d;
    CVazavEngine& e = d.doc.e;
    // Painted only in the right tile: the left tile's stroke, grown by one pixel
    // and widened to whole tiles, does not meet it.
    CVazavLayer* far = AddKind(e, Layer32Bpp, L"far");
    Poke(far->Img32(), 200, 60, Argb(255, 9, 9, 9));
    far->OnUpdate(true);
    e.SetActive(0);
    e.AddSelected({1});
    const NRECT r(10, 10, 20, 20);
    EXPECT_TRUE(e.ApplyLiquify(nullptr, &r, true));
    EXPECT_TRUE(d.layer->CopyExists());
    EXPECT_FALSE(far->CopyExists());
    EXPECT_EQ(Peek(far->Img32(), 200, 60).argb, Argb(255, 9, 9, 9).argb);
}

// ---- brush work buffers ----

TEST(BrushDensityClear, DensityAndBlurBuffersGoStrokeCopiesStay)
{
    for (bool withCopies : {false, true}) {
        NLiquifyDoc d;
        CVazavEngine& e = d.doc.e;
        CVazavBrushDensity& b = e.Density();
        ASSERT_TRUE(b.ResizeGauss(W, H));
        b.Density8().TileAlloc(0, 0);
        b.Color32().TileAlloc(1, 0);
        b.EdgeA().TileAlloc(0, 0);
        b.Extra64().TileAlloc(1, 0);
        b.Blur32().TileAlloc(0, 0);
        b.Blur8().TileAlloc(1, 0);
        b.StrokeCopyA().TileAlloc(0, 0);
        d.layer->CopyAdd(NRECT(0, 0, 10, 10));
        ASSERT_TRUE(d.layer->CopyExists());

        e.ClearBrushDensity(withCopies);
        for (int64_t tiles : {b.Density8().AllocatedTiles(), b.Color32().AllocatedTiles(),
                              b.EdgeA().AllocatedTiles(), b.Extra64().AllocatedTiles(),
                              b.Blur32().AllocatedTiles(), b.Blur8().AllocatedTiles()})
            EXPECT_EQ(tiles, 0) << withCopies;
        EXPECT_EQ(b.Blur32().Width(), W);
        EXPECT_EQ(b.StrokeCopyA().AllocatedTiles(), 1) << withCopies;
        EXPECT_EQ(d.layer->CopyExists(), !withCopies);
    }
}

// ---- pyramids and thumbnails of every layer ----

uint64_t Raw(TBpp8 p) { return p.v; }
uint64_t Raw(TBpp16 p) { return p.v; }
uint64_t Raw(TBpp32 p) { return p.argb; }
uint64_t Raw(TBpp64 p) { return p.argb; }

// Each level's size and, with pixels, a grid of its pixels, for one pyramid.
template <class TMipmap>
std::vector<uint64_t> Levels(const TMipmap& mipmap, bool withPixels)
{
    std::vector<uint64_t> v;
    for (int n = 1; n <= 10; ++n) {
        const auto* level = mipmap.Level(n);
        if (!level) return {};
        v.push_back(uint64_t(level->Width()) << 32 | uint32_t(level->Height()));
        if (!withPixels) continue;
        for (int y = 0; y < std::min(level->Height(), 24); y += 3)
            for (int x = 0; x < std::min(level->Width(), 40); x += 3) v.push_back(Raw(Peek(*level, x, y)));
    }
    return v;
}

template <class F>
void ForPyramids(CVazavLayer& l, F f)
{
    f(l.Mipmap64());
    f(l.Mipmap32());
    f(l.Mipmap16());
    f(l.Mipmap8());
    f(l.Mipmap1());
}

TEST(LayerPyramids, FreedKeepingTheirSizesAndRebuiltAsBefore)
{
    NDoc d(300, 200);
    CVazavEngine& e = d.e;
    const TLayerType kinds[] = {Layer1Bpp, Layer8Bpp, Layer16Bpp, Layer32Bpp, Layer64Bpp};
    for (TLayerType kind : kinds) {
        CVazavLayer* l = AddKind(e, kind, L"k");
        for (int y = 0; y < 200; y += 1)
            for (int x = (y * 7) % 5; x < 300; x += 5) {
                const uint8_t v = uint8_t(x + y);
                Poke(l->Img1(), x, y, TBpp1{1});
                Poke(l->Img8(), x, y, TBpp8{v});
                Poke(l->Img16(), x, y, TBpp16{uint16_t(v * 257)});
                Poke(l->Img32(), x, y, Argb(255, v, 3, 200));
                Poke(l->Img64(), x, y, Argb64(65535, uint16_t(v * 100), 7, 9));
            }
        l->OnUpdate(true);
    }
    struct NState {
        std::vector<std::vector<uint64_t>> sizes, pixels;
    };
    auto capture = [&] {
        NState s;
        for (int i = 0; i < e.LayerNum(); ++i)
            ForPyramids(*e.LayerAt(i), [&](auto& m) {
                s.sizes.push_back(Levels(m, false));
                s.pixels.push_back(Levels(m, true));
            });
        return s;
    };
    const NState built = capture();
    // The pyramid of each layer's own kind holds something before.
    for (int i = 0; i < e.LayerNum(); ++i) EXPECT_GT(e.LayerAt(i)->Size(), 0);

    e.FreeLayerMipmap();
    const NState freed = capture();
    EXPECT_EQ(freed.sizes, built.sizes);
    for (int i = 0; i < e.LayerNum(); ++i) {
        CVazavLayer& l = *e.LayerAt(i);
        ForPyramids(l, [&](auto& m) {
            EXPECT_EQ(m.AllocatedBytes(), 0) << i;
            for (int n = 1; n <= 10; ++n) EXPECT_EQ(Raw(Peek(*m.Level(n), 0, 0)), 0u) << i << " level " << n;
        });
        // The layers' own pixels are untouched.
        EXPECT_EQ(Peek(l.Img32(), 5, 0).argb, Argb(255, 5, 3, 200).argb);
    }

    e.RevertLayerMipmap();
    const NState rebuilt = capture();
    EXPECT_EQ(rebuilt.sizes, built.sizes);
    // Only the pyramid of each layer's kind is rebuilt; it shows what it showed.
    for (int i = 0; i < e.LayerNum(); ++i) {
        // ForPyramids goes 64, 32, 16, 8, 1 bits: kind k's pyramid is the (5 - k)th.
        const size_t k = size_t(i) * 5 + size_t(5 - int(kinds[i]));
        EXPECT_EQ(rebuilt.pixels[k], built.pixels[k]) << "kind " << kinds[i];
    }
}

class LayerThumbsAll : public ::testing::Test {
protected:
    void TearDown() override { CVazavLayer::SetThumbSetting(CVazavLayer::NThumbSetting{}); }
};

TEST_F(LayerThumbsAll, EveryLayerTakesTheNewThumbnailSize)
{
    NDoc d(64, 48);
    CVazavEngine& e = d.e;
    CVazavLayer* colour = AddKind(e, Layer32Bpp, L"c");
    CVazavLayer* ink = AddKind(e, Layer8Bpp, L"i");
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            Poke(colour->Img32(), x, y, Argb(255, 250, 0, 0));
            Poke(ink->Img8(), x, y, TBpp8{200});
        }
    colour->OnUpdate(true);
    ink->OnUpdate(true);
    ASSERT_EQ(colour->Thumb32().Width(), 36);

    CVazavLayer::NThumbSetting s;
    s.boxSide = 20;
    CVazavLayer::SetThumbSetting(s);
    e.ResizeLayerThumb();
    for (CVazavLayer* l : {colour, ink}) {
        EXPECT_EQ(l->Thumb32().Width(), 20);
        EXPECT_EQ(l->Thumb32().Height(), 15);
        EXPECT_EQ(l->Thumb8().Width(), 20);
    }
    EXPECT_EQ(colour->Thumb32().PixelGet(10, 7).argb, Argb(255, 250, 0, 0).argb);
    EXPECT_EQ(ink->Thumb8().PixelGet(10, 7).v, 200);
}

} // namespace
