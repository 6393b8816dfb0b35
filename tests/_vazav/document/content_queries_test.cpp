// What a document reports about its content: the features its layers use, the
// colour depth and fonts its content needs, its comic pages and vector objects,
// and the memory it holds, each on a small document built for the question.
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

// The alpha byte comes first, so all three are opaque; the half-transparent case in the table
// spells out its own value, 0x80000000.
constexpr uint32_t BLACK = 0xFF000000u, WHITE = 0xFFFFFFFFu, RED = 0xFFFF0000u;

// A layer with an id of its own (ids start at 1), in folder parent (-1: the root).
CVazavLayer* Add(CVazavEngine& e, TLayerType kind, int parent = -1)
{
    CVazavLayer* layer = AddKind(e, kind, L"x");
    if (!layer) return nullptr;
    // The new layer is already counted here, so its id is its index plus one: the first layer gets
    // 1, and the layer at index 2 gets 3. Tests that pass a parent rely on this to work out a
    // folder's id.
    layer->SetID(e.LayerNum());
    layer->SetParentID(parent);
    return layer;
}

CVazavVector* AddObject(CVazavEngine& e, CVazavLayer* layer, TVectorType type, uint32_t colour = BLACK,
                        bool visible = true)
{
    // The current object count is passed as the position, so a new object goes behind those
    // already in the layer. The font test depends on that order.
    CVazavVector* v = e.AddVector(layer, layer->Vector().List().count());
    if (!v) return nullptr;
    v->Prop().m_type = type;
    v->Prop().m_color = MakeBpp32(colour);
    v->Prop().m_visible = visible;
    return v;
}

// ---- features of the layers ----

constexpr unsigned Clip = 1, Mask = 2, VectorLayer = 4, TextLayer = 8, Deep = 16, Halftone = 32, Colored = 64;

// Packs the answers of seven separate queries into one mask. Comparing the whole mask makes a case
// fail for a feature reported by mistake as well as for one that is missing.
unsigned Features(const CVazavEngine& e)
{
    return (e.IncludeClip() ? Clip : 0) | (e.IncludeMask() ? Mask : 0) | (e.IncludeVectorLayer() ? VectorLayer : 0) |
           (e.IncludeTextLayer() ? TextLayer : 0) | (e.Include64bpp() ? Deep : 0) |
           (e.IncludeHalftone() ? Halftone : 0) | (e.IncludeColoredLayer() ? Colored : 0);
}

// One document and its expected answers: build fills an empty engine, features is the exact mask
// from Features(), and usedColor is the depth in bits, 8 or 32 in this table.
struct NContentCase {
    const char* name;
    std::function<void(CVazavEngine&)> build;
    unsigned features;
    int usedColor;
};

// Sets the layer's own colour field and its visibility and draws no pixels, so the answers for
// these cases come from the layer's properties.
void Ink(CVazavEngine& e, TLayerType kind, uint32_t colour, bool visible = true)
{
    CVazavLayer* l = Add(e, kind);
    l->SetColor(MakeBpp32(colour));
    l->SetVisible(visible);
}

// Visibility separates the two columns. Feature bits stay set for a hidden layer, while the colour
// depth looks at what is shown: hidden red ink still gives Colored but needs 8 bits, and a hidden
// 64-bit layer still gives Deep with 8. When adding a case, work out the two values independently.
const NContentCase CONTENT_CASES[] = {
    {"empty document", [](CVazavEngine&) {}, 0, 8},
    {"black 8-bit ink", [](CVazavEngine& e) { Ink(e, Layer8Bpp, BLACK); }, 0, 8},
    {"red 8-bit ink", [](CVazavEngine& e) { Ink(e, Layer8Bpp, RED); }, Colored, 32},
    {"white 1-bit ink", [](CVazavEngine& e) { Ink(e, Layer1Bpp, WHITE); }, 0, 8},
    {"red 1-bit ink", [](CVazavEngine& e) { Ink(e, Layer1Bpp, RED); }, Colored, 32},
    // Half-transparent black is not monochrome.
    {"grey-alpha ink", [](CVazavEngine& e) { Ink(e, Layer8Bpp, 0x80000000u); }, Colored, 32},
    // The 16-bit layer is drawn in its colour like 8-bit ink.
    {"red 16-bit ink", [](CVazavEngine& e) { Ink(e, Layer16Bpp, RED); }, Colored, 32},
    {"black 16-bit ink", [](CVazavEngine& e) { Ink(e, Layer16Bpp, BLACK); }, 0, 8},
    // Visibility plays no part in the colour question of the export dialog.
    {"hidden red ink", [](CVazavEngine& e) { Ink(e, Layer8Bpp, RED, false); }, Colored, 8},
    // A colour layer's own colour field means nothing.
    {"red 32-bit layer", [](CVazavEngine& e) { Ink(e, Layer32Bpp, RED); }, 0, 32},
    {"hidden 32-bit layer", [](CVazavEngine& e) { Ink(e, Layer32Bpp, BLACK, false); }, 0, 8},
    {"64-bit layer", [](CVazavEngine& e) { Ink(e, Layer64Bpp, BLACK); }, Deep, 32},
    {"hidden 64-bit layer", [](CVazavEngine& e) { Ink(e, Layer64Bpp, BLACK, false); }, Deep, 8},
    // Text and pen layers hold 32-bit pixels; text in black or white needs no colour.
    {"black text layer", [](CVazavEngine& e) { Add(e, LayerText); }, TextLayer, 8},
    {"red text layer", [](CVazavEngine& e) { Add(e, LayerText)->Text().TB().m_color = MakeBpp32(RED); },
     TextLayer, 32},
    {"text with a red edge",
     [](CVazavEngine& e) {
         // The text colour keeps its default, which the black text case shows to need 8 bits, so
         // the edge alone raises the depth to 32.
         CTextBalloon& t = Add(e, LayerText)->Text().TB();
         t.m_outerEdgeColor = MakeBpp32(RED);
         t.m_outerEdge = 2;
     },
     TextLayer, 32},
    {"hidden red text layer",
     [](CVazavEngine& e) {
         // The same red text as above needs 32 bits when shown; hiding the layer drops it to 8 but
         // leaves the TextLayer bit.
         CVazavLayer* l = Add(e, LayerText);
         l->Text().TB().m_color = MakeBpp32(RED);
         l->SetVisible(false);
     },
     TextLayer, 8},
    {"pen layer", [](CVazavEngine& e) { Add(e, LayerPen); }, 0, 32},
    {"folder and adjustment", [](CVazavEngine& e) { Add(e, LayerFolder); Add(e, LayerAdjust); }, 0, 8},
    {"clipping layer", [](CVazavEngine& e) { Add(e, Layer1Bpp)->SetClipping(true); }, Clip, 8},
    {"masking layer", [](CVazavEngine& e) { Add(e, Layer8Bpp)->SetMasking(true); }, Mask, 8},
    {"screen tone",
     [](CVazavEngine& e) { Add(e, Layer8Bpp)->SetHalftone(THalftoneType(1), 60, true); }, Halftone, 8},
    {"vector layer, monochrome objects",
     [](CVazavEngine& e) {
         // Black and white objects both count as monochrome, so mixing them in one layer still
         // needs 8 bits.
         CVazavLayer* v = Add(e, LayerVector);
         AddObject(e, v, VectorRect, BLACK);
         AddObject(e, v, VectorText, WHITE);
     },
     VectorLayer, 8},
    {"vector layer, red object",
     [](CVazavEngine& e) { AddObject(e, Add(e, LayerVector), VectorEllipse, RED); }, VectorLayer, 32},
    {"vector layer, hidden red object",
     [](CVazavEngine& e) { AddObject(e, Add(e, LayerVector), VectorEllipse, RED, false); }, VectorLayer, 8},
    {"vector layer, black image object",
     [](CVazavEngine& e) { AddObject(e, Add(e, LayerVector), VectorImage, BLACK); }, VectorLayer, 32},
    {"hidden vector layer, red object",
     [](CVazavEngine& e) {
         // The object itself stays visible; hiding its layer is enough to take its red out of the
         // colour depth.
         CVazavLayer* v = Add(e, LayerVector);
         AddObject(e, v, VectorRect, RED);
         v->SetVisible(false);
     },
     VectorLayer, 8},
};

class ContentQueries : public ::testing::TestWithParam<NContentCase> {};

TEST_P(ContentQueries, FeaturesAndColourDepth)
{
    const NContentCase& c = GetParam();
    NDoc d;
    c.build(d.e);
    EXPECT_EQ(Features(d.e), c.features);
    EXPECT_EQ(d.e.UsedColor(), c.usedColor);
    // The palette is expected to be empty for the whole table, for documents that need 8 bits as
    // well as those that need 32.
    EXPECT_TRUE(d.e.UsedPalette(256).empty());
}

INSTANTIATE_TEST_SUITE_P(Documents, ContentQueries, ::testing::ValuesIn(CONTENT_CASES),
                         [](const ::testing::TestParamInfo<NContentCase>& i) {
                             // Test names may hold only letters, digits and underscores, so other
                             // characters become underscores: "red 8-bit ink" turns into
                             // red_8_bit_ink. Names must still differ after this, because
                             // GoogleTest rejects duplicates, and they should stay plain ASCII,
                             // since isalnum is not defined for negative char values.
                             std::string s;
                             for (const char* p = i.param.name; *p; ++p) s += std::isalnum(*p) ? *p : '_';
                             return s;
                         });

TEST(ContentQuery, ColourDepthChangesWithTheInkColour)
{
    // One document is changed and asked again in place, so an answer remembered from before the
    // change would fail here.
    NDoc d;
    CVazavLayer* ink = Add(d.e, Layer8Bpp);
    ink->SetColor(MakeBpp32(BLACK));
    EXPECT_EQ(d.e.UsedColor(), 8);
    EXPECT_FALSE(d.e.IncludeColoredLayer());
    ink->SetColor(MakeBpp32(RED));
    EXPECT_EQ(d.e.UsedColor(), 32);
    EXPECT_TRUE(d.e.IncludeColoredLayer());
    // Empty or not, a visible colour layer needs colour; hidden, it does not.
    ink->SetColor(MakeBpp32(BLACK));
    CVazavLayer* colour = Add(d.e, Layer32Bpp);
    // No tile is allocated, which proves that the 32 below comes from the layer's kind and not
    // from any pixels.
    EXPECT_EQ(colour->Img32().AllocatedTiles(), 0);
    EXPECT_EQ(d.e.UsedColor(), 32);
    colour->SetVisible(false);
    EXPECT_EQ(d.e.UsedColor(), 8);
}

// ---- hidden layers in folders ----

TEST(ContentQuery, HiddenLayerOfALayerOrOfAFolderRasterContents)
{
    // 0 raster in F2 | 1 vector in F2 | 2 folder F2 in F1 | 3 raster in F1 | 4 folder F1 |
    // 5 empty folder F5 | 6 root raster
    NDoc d;
    CVazavEngine& e = d.e;
    // Parent ids are index plus one: 3 is the folder at index 2 and 5 the folder at index 4.
    // Contents are added before their folder, so at this point the parent id names a layer that
    // does not exist yet.
    Add(e, Layer8Bpp, 3);
    Add(e, LayerVector, 3);
    Add(e, LayerFolder, 5);
    Add(e, Layer32Bpp, 5);
    Add(e, LayerFolder);
    Add(e, LayerFolder);
    Add(e, Layer1Bpp);
    // The lambda below indexes seven expected values by layer number, so a different count must
    // stop the test first.
    ASSERT_EQ(e.LayerNum(), 7);
    // Shows all layers again before hiding the listed ones, so the calls do not build on each
    // other and can be reordered.
    auto hidden = [&](std::initializer_list<int> off, std::vector<bool> want) {
        for (int i = 0; i < e.LayerNum(); ++i) e.LayerAt(i)->SetVisible(true);
        for (int i : off) e.LayerAt(i)->SetVisible(false);
        for (int i = 0; i < e.LayerNum(); ++i) EXPECT_EQ(e.IncludeHiddenLayer(i), want[size_t(i)]) << "layer " << i;
    };
    hidden({}, {false, false, false, false, false, false, false});
    // A hidden vector layer is no hidden raster content of its folders.
    hidden({1}, {false, true, false, false, false, false, false});
    // A raster two folders down counts for both folders.
    hidden({0}, {true, false, true, false, true, false, false});
    // Layer 3 lies directly in F1, so F1 at index 4 reports it while F2 at index 2, its sibling,
    // does not.
    hidden({3}, {false, false, false, true, true, false, false});
    // A hidden folder says nothing about its contents; an empty one holds nothing hidden.
    hidden({2, 4, 5}, {false, false, false, false, false, false, false});
    hidden({6}, {false, false, false, false, false, false, true});
    // Indexes below zero, one past the end and far beyond it are answered with false.
    for (int i : {-1, 7, 1 << 30}) EXPECT_FALSE(e.IncludeHiddenLayer(i)) << i;
}

// ---- pixels beside the canvas ----

TEST(ContentQuery, OutsideCanvasPixelOnlyForOffsetOrResizedRasterLayers)
{
    // A fresh document for each kind keeps an earlier offset layer from answering for the next
    // one. Offsets on either axis and of either sign count.
    for (TLayerType kind : {Layer1Bpp, Layer8Bpp, Layer16Bpp, Layer32Bpp, Layer64Bpp}) {
        NDoc d;
        CVazavLayer* l = Add(d.e, kind);
        EXPECT_FALSE(d.e.HasOutsideCanvasPixel()) << kind;
        l->SetOffset(1, 0);
        EXPECT_TRUE(d.e.HasOutsideCanvasPixel()) << kind;
        l->SetOffset(0, -128);
        EXPECT_TRUE(d.e.HasOutsideCanvasPixel()) << kind;
        // The offset goes back to zero first, so the larger width is the sole reason for the last
        // answer.
        l->SetOffset(0, 0);
        ASSERT_TRUE(l->Initialize(kind, d.e.Width() + 128, d.e.Height(), &d.e));
        EXPECT_TRUE(d.e.HasOutsideCanvasPixel()) << kind;
    }
    // Other kinds are not looked at, offset or not.
    NDoc d;
    // All five kinds share one document, so a single one of them being looked at would turn the
    // final answer true.
    for (TLayerType kind : {LayerFolder, LayerVector, LayerText, LayerPen, LayerAdjust}) {
        CVazavLayer* l = Add(d.e, kind);
        l->SetOffset(5, 7);
        l->Initialize(kind, 16, 16, &d.e);
    }
    EXPECT_FALSE(d.e.HasOutsideCanvasPixel());
}

// ---- vector objects, comic pages and fonts ----

TEST(ContentQuery, VisibleObjectsAndComicPagesCount)
{
    NDoc d;
    CVazavEngine& e = d.e;
    CVazavLayer* shown = Add(e, LayerVector);
    AddObject(e, shown, VectorRect);
    AddObject(e, shown, VectorComic);
    AddObject(e, shown, VectorText, BLACK, false);
    CVazavLayer* hidden = Add(e, LayerVector);
    AddObject(e, hidden, VectorComic);
    AddObject(e, hidden, VectorEllipse);
    hidden->SetVisible(false);
    Add(e, Layer32Bpp);
    // Counted are the rectangle and the comic page of the shown layer; its hidden text and the
    // whole hidden layer are left out.
    EXPECT_EQ(e.VisibleVectorObjectNum(), 2);
    // Comic pages are counted regardless of layer visibility: one of the two sits in the hidden
    // layer.
    EXPECT_EQ(e.ComicTemplateNum(), 2);
    hidden->SetVisible(true);
    // Both objects of the second layer join in, and the text object hidden by its own flag still
    // does not count.
    EXPECT_EQ(e.VisibleVectorObjectNum(), 4);
    NDoc empty;
    EXPECT_EQ(empty.e.VisibleVectorObjectNum(), 0);
    EXPECT_EQ(empty.e.ComicTemplateNum(), 0);
}

TEST(ContentQuery, FontsOfTextObjectsOnceEach)
{
    NDoc d;
    CVazavEngine& e = d.e;
    CVazavLayer* a = Add(e, LayerVector);
    AddObject(e, a, VectorText)->Text().m_family = L"Serif";
    // A rectangle also carries a font family, but the name must not be listed because the object
    // is not text.
    AddObject(e, a, VectorRect)->Text().m_family = L"NotText";
    AddObject(e, a, VectorText, BLACK, false)->Text().m_family = L"Serif";
    CVazavLayer* b = Add(e, LayerVector);
    AddObject(e, b, VectorText)->Text().m_family = L"Sans";
    AddObject(e, b, VectorText)->Text().m_family = L"serif"; // another name: the comparison is exact
    // Hiding the layer must not remove its fonts: Sans and serif are used nowhere else and are
    // still expected.
    b->SetVisible(false);

    std::vector<std::wstring> fonts;
    e.UsedFonts(fonts);
    EXPECT_EQ(fonts, (std::vector<std::wstring>{L"Serif", L"Sans", L"serif"}));
    // The call adds to the list it is given and does not clear it, so repeating it on its own
    // result must leave three names.
    e.UsedFonts(fonts);
    EXPECT_EQ(fonts.size(), 3u);
    // Names already listed stay first and are not added again.
    std::vector<std::wstring> given{L"Sans", L"Mono"};
    e.UsedFonts(given);
    // Mono stays although no object uses it, Sans is not repeated, and the two missing names
    // follow in document order.
    EXPECT_EQ(given, (std::vector<std::wstring>{L"Sans", L"Mono", L"Serif", L"serif"}));
}

// ---- memory ----

TEST(ContentQuery, SizeCountsEveryHeldBufferByItsTiles)
{
    // With tiles 128 pixels on a side, this canvas is 3 by 2 tiles, so (2, 1) is the last valid
    // tile used below.
    NDoc d(300, 200);
    CVazavEngine& e = d.e;
    CVazavLayer* layer = Add(e, Layer32Bpp);
    // The selection, the liquify buffer and a 10 by 10 preview are created before the base is
    // measured, so the steps add only their tiles. The preview's 400 bytes are already in the
    // base, which is why its step subtracts them.
    ASSERT_NE(e.AddSelect(300, 200), nullptr);
    ASSERT_NE(e.LiquifyBuffer(), nullptr);
    ASSERT_TRUE(e.PreviewImage().Resize(10, 10));
    const int64_t base = e.Size();

    const struct {
        const char* what;
        std::function<void()> hold;
        // Growth of Size() caused by this step. A tile costs 128 * 128 pixels at its depth: 131072
        // bytes at 64 bits, 65536 at 32, 2048 at 1 bit. A flat tile stores a colour without a
        // pixel buffer and adds 0; a composite row is 300 pixels of 4 bytes, 1200 in all.
        int64_t bytes;
    } steps[] = {
        {"64-bit working copy tile", [&] { e.CopyImg64().TileAlloc(0, 0); }, 131072},
        {"32-bit working copy tile", [&] { e.CopyImg32().TileAlloc(1, 0); }, 65536},
        {"16-bit working copy tile", [&] { e.CopyImg16().TileAlloc(0, 1); }, 32768},
        {"8-bit working copy tile", [&] { e.CopyImg8().TileAlloc(0, 0); }, 16384},
        {"1-bit working copy tile", [&] { e.CopyImg1().TileAlloc(2, 1); }, 2048},
        {"selection copy tile", [&] { e.CopySelectImg().TileAlloc(0, 0); }, 16384},
        {"mask copy tile", [&] { e.CopyMaskImg().TileAlloc(0, 0); }, 32768},
        {"flat tile", [&] { e.CopyImg32().SetTileColor(2, 1, Argb(255, 1, 2, 3)); }, 0},
        {"composite tile", [&] { e.PixelCache().TileAlloc(1, 1); }, 65536},
        {"composite row", [&] { e.RowCache()[7].reset(new TBpp32[300]); }, 1200},
        {"brush density tile", [&] { e.Density().Density8().TileAlloc(0, 0); }, 16384},
        {"liquify tile", [&] { e.LiquifyBuffer()->TileAlloc(1, 0); }, 131072},
        {"layer tile", [&] { layer->Img32().TileAlloc(0, 0); }, 65536},
        // A band buffer starts as one pixel.
        {"layer's deep folder band", [&] { layer->FolderBuffer64(3)->Resize(300, 128); }, 300 * 128 * 8 - 8},
        {"layer's clip band", [&] { layer->ClipBuffer32(15)->Resize(300, 128); }, 300 * 128 * 4 - 4},
        {"selection tile", [&] { e.CurrentSelect()->Mask().TileAlloc(1, 1); }, 16384},
        {"preview", [&] { e.PreviewImage().Resize(100, 50); }, 20000 - 400},
    };
    // The sum runs over all steps and nothing is released between them, so their order matters
    // where they touch the same buffer, and one wrong size also fails the steps after it.
    int64_t expect = base;
    for (const auto& s : steps) {
        s.hold();
        expect += s.bytes;
        EXPECT_EQ(e.Size(), expect) << s.what;
    }
}

TEST(ContentQuery, MemorySizesPastFourGibibytesDoNotOverflow)
{
    // Only the tile tables of these layers exist: nothing is allocated per pixel.
    NDoc d(64, 48);
    CVazavEngine& e = d.e;
    EXPECT_EQ(e.MaxSizeLayerImg(), 0);
    Add(e, Layer8Bpp);
    // The 64 by 48 canvas still takes one whole 8-bit tile, 128 * 128 bytes.
    EXPECT_EQ(e.MaxSizeLayerImg(), 16384);
    const int side = IMAGE_TILE_MAX_SIDE; // 256 x 256 tiles
    CVazavLayer* colour = e.AppendLayer(nullptr);
    ASSERT_TRUE(colour->Initialize(Layer32Bpp, side, side, &e));
    // Held in 64 bits so that the multiplication by 65536 below is done in 64 bits too; in int it
    // would overflow.
    const int64_t tiles = 256 * 256;
    // Exactly 2^32: the first size a 32-bit count wraps to 0.
    EXPECT_EQ(e.MaxSizeLayerImg(), tiles * 65536);
    EXPECT_EQ(e.MaxSizeLayerImg(), int64_t(1) << 32);
    CVazavLayer* deep = e.AppendLayer(nullptr);
    ASSERT_TRUE(deep->Initialize(Layer64Bpp, side, side, &e));
    // The answer is the size of the largest layer, not a total: 65536 tiles of 131072 bytes make
    // 2^33, and the two smaller layers add nothing.
    EXPECT_EQ(e.MaxSizeLayerImg(), int64_t(1) << 33);
    // Adding the layers' own sizes gives 2^32 + 2^33, so the sum has to be 64-bit as well.
    EXPECT_EQ(colour->MaxSizeImg() + deep->MaxSizeImg(), int64_t(3) << 32);
}

} // namespace
