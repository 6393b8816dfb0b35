#include "_vazav/document/engine_animation.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/document/pyramid_expect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <vector>

using namespace zelk;
using zelk::test::AddKind;
using zelk::test::ExpectPyramidFits;
using zelk::test::NDoc;
using zelk::test::Peek;
using zelk::test::Poke;

namespace {

TEST(AnimationSettings, DefaultsAndFpsRange)
{
    NDoc doc;
    CVazavEngineAnimation& a = *doc.e.Animation();
    EXPECT_FALSE(a.Enabled());
    EXPECT_TRUE(a.ShowNextPrev());
    EXPECT_FALSE(a.BaseLayer());
    EXPECT_FALSE(a.OnionByOpacity());
    EXPECT_EQ(a.Fps(), 24);
    EXPECT_EQ(a.CurrentFrame(), 0);
    for (CImageTile<CImage8>* img : {&a.Prev(), &a.Next()}) {
        EXPECT_EQ(img->Width(), 0);
        EXPECT_EQ(img->Height(), 0);
    }
    ExpectPyramidFits(a.PrevMM(), a.Prev());
    ExpectPyramidFits(a.NextMM(), a.Next());

    const struct {
        int in, out;
    } fps[] = {{0, 1},     {-5, 1},     {INT_MIN, 1}, {1, 1},
               {30, 30},   {120, 120},  {121, 120},   {INT_MAX, 120}};
    for (const auto& f : fps) {
        a.SetFps(f.in);
        EXPECT_EQ(a.Fps(), f.out) << f.in;
    }
}

// Bottom to top: A and B inside folder F, then G; then H, I inside folder K, and L.
// Frames: F (index 2), G (3), K (6), L (7).
class AnimationFrames : public ::testing::Test {
protected:
    NDoc doc;
    CVazavEngine& e = doc.e;
    CVazavEngineAnimation& anime = *e.Animation();

    void SetUp() override
    {
        const struct {
            const wchar_t* name;
            TLayerType kind;
            int id, parent;
        } layers[] = {
            {L"A", Layer32Bpp, 1, 3}, {L"B", Layer8Bpp, 2, 3},  {L"F", LayerFolder, 3, -1},
            {L"G", Layer32Bpp, 4, -1}, {L"H", Layer32Bpp, 5, 7}, {L"I", Layer32Bpp, 6, 7},
            {L"K", LayerFolder, 7, -1}, {L"L", Layer32Bpp, 8, -1},
        };
        for (const auto& l : layers) {
            CVazavLayer* layer = AddKind(e, l.kind, l.name);
            ASSERT_NE(layer, nullptr);
            layer->SetID(l.id);
            layer->SetParentID(l.parent);
        }
    }
};

TEST_F(AnimationFrames, LayersAndFramesMapBothWays)
{
    const int frameOf[] = {0, 0, 0, 1, 2, 2, 2, 3};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(anime.FrameIndex(i), frameOf[i]) << i;
    const int layerOf[] = {2, 3, 6, 7};
    for (int f = 0; f < 4; ++f) EXPECT_EQ(anime.LayerIndex(f), layerOf[f]) << f;
    EXPECT_EQ(anime.LayerIndex(4), -1);
    EXPECT_EQ(anime.LayerIndex(-1), -1);
    EXPECT_EQ(anime.LayerIndex(INT_MIN), -1);
    EXPECT_EQ(anime.GetFrameLayerIndex(), (std::vector<int>{2, 3, 6, 7}));
}

TEST_F(AnimationFrames, ShownLayersFollowTheCurrentFrameAndTheBaseFrame)
{
    // Per layer index 0 .. 7, then one outside the stack.
    const struct {
        int current;
        bool base;
        const char* shown;
    } cases[] = {
        {0, false, "11100000" "0"}, {1, false, "00010000" "0"}, {2, false, "00001110" "0"},
        {2, true, "11101110" "0"},  {0, true, "11100000" "0"},  {3, true, "11100001" "0"},
        {-1, false, "00000000" "1"}, {-1, true, "11100000" "1"},
    };
    for (const auto& c : cases) {
        anime.SetBaseLayer(c.base);
        // The current frame is the frame of a layer; index -1 gives frame -1.
        anime.SetActiveFromLayer(c.current == -1 ? -1 : anime.LayerIndex(c.current));
        ASSERT_EQ(anime.CurrentFrame(), c.current);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(anime.LayerVisible(i), c.shown[i] == '1')
                << "layer " << i << ", frame " << c.current << ", base " << c.base;
    }
}

TEST_F(AnimationFrames, OnionNeighboursLeaveTheBaseFrameOut)
{
    // Per layer index 0 .. 7 and one outside: may the previous / next onion be drawn.
    const struct {
        bool base;
        const char* prev;
        const char* next;
    } cases[] = {
        {false, "11111111" "1", "11111111" "1"},
        {true, "11101111" "1", "00011111" "1"},
    };
    for (const auto& c : cases) {
        anime.SetBaseLayer(c.base);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(anime.RasterPrev(i), c.prev[i] == '1') << i << " base " << c.base;
            EXPECT_EQ(anime.RasterNext(i), c.next[i] == '1') << i << " base " << c.base;
        }
    }
}

TEST_F(AnimationFrames, ExportListTakesTheBaseFrameOut)
{
    int base = -7;
    EXPECT_EQ(anime.GetFrameLayerIndex_Raster(&base), (std::vector<int>{2, 3, 6, 7}));
    EXPECT_EQ(base, 0);
    anime.SetBaseLayer(true);
    EXPECT_EQ(anime.GetFrameLayerIndex_Raster(&base), (std::vector<int>{3, 6, 7}));
    EXPECT_EQ(base, 2);
    EXPECT_EQ(anime.GetFrameLayerIndex_Raster(nullptr), (std::vector<int>{3, 6, 7}));
}

TEST(AnimationFrameList, ASingleFrameIsNeverABase)
{
    NDoc doc;
    CVazavEngineAnimation& anime = *doc.e.Animation();
    anime.SetBaseLayer(true);
    int base = -7;
    EXPECT_TRUE(anime.GetFrameLayerIndex_Raster(&base).empty());
    EXPECT_EQ(base, 0);
    for (int i = 0; i < 5; ++i) AddKind(doc.e, Layer32Bpp, L"x")->SetParentID(9);
    AddKind(doc.e, LayerFolder, L"F")->SetID(9);
    EXPECT_EQ(anime.GetFrameLayerIndex_Raster(&base), std::vector<int>{5});
    EXPECT_EQ(base, 0);
}

TEST(AnimationFrameList, NoLayersMeansNoFrame)
{
    NDoc doc;
    CVazavEngineAnimation& anime = *doc.e.Animation();
    EXPECT_EQ(anime.FrameIndex(0), -1);
    EXPECT_EQ(anime.LayerIndex(0), -1);
    anime.SetActiveFromLayer(0);
    EXPECT_EQ(anime.CurrentFrame(), -1);
    for (int i : {-1, 0, 3}) EXPECT_TRUE(anime.LayerVisible(i)) << i;
    EXPECT_TRUE(anime.GetFrameLayerIndex().empty());
    EXPECT_EQ(anime.NextIndex(), -1);
    EXPECT_EQ(anime.PrevIndex(), -1);
}

// ---------------------------------------------------------------- onion images

// Luminance: s = 19595 R + 38469 G + 7471 B, then (s + 1 + ((s + 1) >> 16)) >> 16, at
// most 255.
unsigned Luma(uint32_t argb)
{
    const uint32_t r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    const uint32_t s = 19595 * r + 38469 * g + 7471 * b;
    const uint32_t y = (s + 1 + ((s + 1) >> 16)) >> 16;
    return y > 255 ? 255 : y;
}
// How dark a pixel is, weighted by its alpha, onto an empty onion image.
unsigned Darkness(uint32_t argb) { return (argb >> 24) * (255 - Luma(argb)) / 255; }

// A rendered frame of 300 x 200: a row of single pixels in tile (0, 0), tile (1, 0)
// filled with one half-transparent dark colour, the rest empty.
class OnionImage : public ::testing::Test {
protected:
    static constexpr uint32_t FLAT = 0x90203040u;
    static constexpr uint32_t PIXELS[] = {0xFFFFFFFFu, 0xFF000000u, 0x80FF0000u,
                                          0x00FFFFFFu, 0xFF808080u, 0x4000FF00u, 0xC01030F0u};
    NDoc doc{300, 200};
    CVazavEngineAnimation& anime = *doc.e.Animation();
    CImageTile<CImage32> frame;
    CImageTile<CImage8> onion;
    CMipmapTile8 pyramid;

    void SetUp() override
    {
        ASSERT_TRUE(frame.Resize(300, 200));
        for (int i = 0; i < int(std::size(PIXELS)); ++i)
            Poke(frame, 10 + i, 20, MakeBpp32(PIXELS[i]));
        ASSERT_NE(frame.TileAlloc(1, 0), nullptr);
        frame.Tile(1, 0)->Fill(MakeBpp32(FLAT));
        // Left over from an earlier frame of another size.
        ASSERT_TRUE(onion.Resize(500, 500));
        Poke(onion, 250, 150, TBpp8{99});
    }

    void Check(unsigned (*value)(uint32_t))
    {
        ASSERT_EQ(onion.Width(), 300);
        ASSERT_EQ(onion.Height(), 200);
        for (int i = 0; i < int(std::size(PIXELS)); ++i)
            EXPECT_EQ(Peek(onion, 10 + i, 20).v, value(PIXELS[i])) << std::hex << PIXELS[i];
        EXPECT_EQ(Peek(onion, 9, 20).v, 0);
        EXPECT_EQ(Peek(onion, 250, 150).v, 0) << "nothing of the earlier frame is left";
        // The uniform tile is one flat value without pixels.
        EXPECT_EQ(onion.Tile(1, 0), nullptr);
        EXPECT_EQ(onion.TileColor(1, 0).v, value(FLAT));
        EXPECT_EQ(onion.Tile(2, 1), nullptr);
        EXPECT_EQ(onion.TileColor(2, 1).v, 0);

        ExpectPyramidFits(pyramid, onion);
        // Level 1 over the flat tile, and the pyramid knows the new pixels.
        EXPECT_EQ(Peek(*pyramid.Level(1), 80, 30).v, value(FLAT));
        EXPECT_EQ(Peek(*pyramid.Level(3), 20, 10).v, value(FLAT));
    }
};

constexpr uint32_t OnionImage::PIXELS[];

TEST_F(OnionImage, RecordsHowDarkTheFrameIs)
{
    anime.OnionFromImage(frame, onion, pyramid);
    Check(Darkness);
}

TEST_F(OnionImage, ByOpacityRecordsWhereTheFrameHasPaint)
{
    anime.SetOnionByOpacity(true);
    anime.OnionFromImage(frame, onion, pyramid);
    Check([](uint32_t argb) { return unsigned(argb >> 24); });
}

TEST_F(OnionImage, AHiddenFrameLeavesAnEmptyImage)
{
    CImageTile<CImage32> hidden;
    anime.OnionFromImage(hidden, onion, pyramid);
    EXPECT_EQ(onion.Width(), 0);
    EXPECT_EQ(onion.Height(), 0);
    ExpectPyramidFits(pyramid, onion);
    EXPECT_EQ(pyramid.Level(1)->Width(), 1);
}

TEST_F(OnionImage, ClearKeepsTheSizeAndEmptiesThePyramid)
{
    anime.OnionFromImage(frame, onion, pyramid);
    ASSERT_NE(Peek(*pyramid.Level(1), 80, 30).v, 0);
    CVazavEngineAnimation::Clear(onion, pyramid);
    EXPECT_EQ(onion.Width(), 300);
    EXPECT_EQ(onion.Height(), 200);
    EXPECT_TRUE(onion.ColoredRect().IsNull());
    ExpectPyramidFits(pyramid, onion);
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(pyramid.Level(k)->ColoredRect().IsNull()) << k;
}

// Frames 0 and 1 of a stack: a colour layer marked black at (3, 3), then a folder
// holding a colour layer; the caller adds frame 2 and numbers the stack.
CVazavLayer* MarkedFrameAndFolderFrame(CVazavEngine& e)
{
    CVazavLayer* f0 = AddKind(e, Layer32Bpp, L"a");
    Poke(f0->Img32(), 3, 3, MakeBpp32(0xFF000000u));
    AddKind(e, Layer32Bpp, L"b");
    return AddKind(e, LayerFolder, L"F");
}

TEST(OnionSkin, NeighbourFramesAreRenderedWhenTheActiveLayerChanges)
{
    // Frames: 0 a colour layer, 1 a folder holding a colour layer, 2 an 8-bit ink layer.
    NDoc doc(40, 30);
    CVazavEngine& e = doc.e;
    CVazavLayer* folder = MarkedFrameAndFolderFrame(e);
    CVazavLayer* inner = e.LayerAt(1);
    CVazavLayer* f2 = AddKind(e, Layer8Bpp, L"c");
    f2->SetColor(MakeBpp32(0xFF000000u));
    Poke(f2->Img8(), 5, 5, TBpp8{200});
    for (int i = 0; i < e.LayerNum(); ++i) e.LayerAt(i)->SetID(i + 1);
    inner->SetParentID(folder->ID());
    CVazavEngineAnimation& anime = *e.Animation();
    anime.SetEnabled(true);

    e.SetActive(1); // the layer inside frame 1
    EXPECT_EQ(anime.Prev().Width(), 40);
    EXPECT_EQ(Peek(anime.Prev(), 3, 3).v, 255); // black is fully dark
    EXPECT_EQ(Peek(anime.Prev(), 4, 3).v, 0);
    // An ink frame is drawn with its colour and coverage, not left blank.
    EXPECT_NEAR(Peek(anime.Next(), 5, 5).v, 200, 1);
    ExpectPyramidFits(anime.NextMM(), anime.Next());

    // A hidden neighbour gives a 0 x 0 image; without a neighbour the image is
    // emptied at its size.
    f2->SetVisible(false);
    e.SetActive(2);
    EXPECT_EQ(anime.Next().Width(), 0);
    EXPECT_EQ(Peek(anime.Prev(), 3, 3).v, 255);
    e.SetActive(0);
    EXPECT_EQ(anime.Prev().Width(), 40);
    EXPECT_TRUE(anime.Prev().ColoredRect().IsNull());
    EXPECT_TRUE(anime.Next().ColoredRect().IsNull()); // frame 1 holds no paint
}

// A frame folder duplicated is followed at once: the copy is current, and its onion
// skin shows the frame it was copied from, which now lies before it.
TEST(OnionSkin, ADuplicatedFrameShowsItsOriginalAsThePreviousFrame)
{
    NDoc doc(40, 30);
    CVazavEngine& e = doc.e;
    AddKind(e, Layer32Bpp, L"a");                      // frame 0, empty
    CVazavLayer* inner = AddKind(e, Layer32Bpp, L"b"); // inside frame 1
    Poke(inner->Img32(), 7, 7, MakeBpp32(0xFF000000u));
    CVazavLayer* folder = AddKind(e, LayerFolder, L"F"); // frame 1
    for (int i = 0; i < e.LayerNum(); ++i) e.LayerAt(i)->SetID(i + 1);
    inner->SetParentID(folder->ID());
    CVazavEngineAnimation& anime = *e.Animation();
    anime.SetEnabled(true);
    e.SetActive(2);
    ASSERT_EQ(Peek(anime.Prev(), 7, 7).v, 0); // frame 0 holds no paint
    e.DuplicateLayer(nullptr);
    ASSERT_EQ(e.LayerNum(), 5);
    ASSERT_TRUE(e.ActiveLayer()->IsFolder());
    EXPECT_EQ(anime.CurrentFrame(), 2);
    EXPECT_EQ(Peek(anime.Prev(), 7, 7).v, 255);
}

// A layer added into the current frame's folder belongs to that frame from the
// start: the onion skin shows the frames around it. Taken for a frame of its own
// while the skin was built, the next-frame image came from the folder itself and
// the real next frame vanished from the canvas. Every kind added follows the
// same placement, so a colour, an 8-bit and a 1-bit add are the cases.
TEST(OnionSkin, ALayerAddedIntoAFrameFolderKeepsThatFramesNeighbours)
{
    using NAdd = CVazavLayer* (*)(CVazavEngine&);
    const NAdd adds[] = {
        [](CVazavEngine& e) { return e.AddLayer32(nullptr, true, false); },
        [](CVazavEngine& e) { return e.AddLayer8(nullptr, true, 0); },
        [](CVazavEngine& e) { return e.AddLayer1(nullptr, true); },
    };
    for (size_t k = 0; k < std::size(adds); ++k) {
        // Frames: 0 marked at (3, 3); 1 an open folder holding one layer; 2 marked at (5, 5).
        NDoc doc(40, 30);
        CVazavEngine& e = doc.e;
        CVazavLayer* folder = MarkedFrameAndFolderFrame(e);
        CVazavLayer* inner = e.LayerAt(1);
        CVazavLayer* f2 = AddKind(e, Layer32Bpp, L"c");
        Poke(f2->Img32(), 5, 5, MakeBpp32(0xFF000000u));
        for (int i = 0; i < e.LayerNum(); ++i) e.LayerAt(i)->SetID(i + 1);
        inner->SetParentID(folder->ID());
        folder->SetOpenFolder(true);
        CVazavEngineAnimation& anime = *e.Animation();
        anime.SetEnabled(true);
        e.SetActive(2);
        ASSERT_EQ(Peek(anime.Next(), 5, 5).v, 255) << k;

        CVazavLayer* added = adds[k](e);
        ASSERT_NE(added, nullptr) << k;
        ASSERT_EQ(added->ParentID(), folder->ID()) << k;
        EXPECT_EQ(anime.CurrentFrame(), 1) << k;
        EXPECT_EQ(Peek(anime.Prev(), 3, 3).v, 255) << k;
        EXPECT_EQ(Peek(anime.Next(), 5, 5).v, 255) << k;
    }
}

} // namespace
