#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_overlay.h"
#include "_vazav/document/engine_settings.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::NDoc;
using zelk::test::Order;
using zelk::test::Selected;

namespace {

struct NRow {
    const wchar_t* name;
    TLayerType kind;
    int id;
    int parent;
    bool open = true;
    bool clip = false;
};

// Builds the stack bottom to top and makes layer current the current one.
void Build(CVazavEngine& e, const std::vector<NRow>& rows, int current)
{
    for (const NRow& row : rows) {
        CVazavLayer* layer = zelk::test::AddKind(e, row.kind, row.name);
        ASSERT_NE(layer, nullptr);
        layer->SetID(row.id);
        layer->SetParentID(row.parent);
        layer->SetOpenFolder(row.open);
        layer->SetClipping(row.clip);
    }
    if (current >= 0) e.SetActive(current);
}

bool IdsUnique(const CVazavEngine& e)
{
    std::set<int> ids;
    for (int i = 0; i < e.LayerNum(); ++i) ids.insert(e.LayerAt(i)->ID());
    return int(ids.size()) == e.LayerNum();
}

// Every folder on the chain of layer i is open.
bool ChainOpen(const CVazavEngine& e, int i)
{
    int parent = e.LayerAt(i)->ParentID();
    while (parent != -1) {
        const CVazavLayer* folder = e.FindLayerByID(parent);
        if (!folder) return false;
        if (!folder->OpenFolder()) return false;
        parent = folder->ParentID();
    }
    return true;
}

// ---------------------------------------------------------------- the contexts

enum TContext { Empty, Flat, OpenFolder, EmptyOpenFolder, ClosedFolder, Nested };

std::vector<NRow> Rows(TContext c)
{
    switch (c) {
    case Empty: return {};
    case Flat: return {{L"a", Layer32Bpp, 1, -1}, {L"b", Layer32Bpp, 2, -1}};
    // a and b inside the open folder f; x at the root.
    case OpenFolder:
        return {{L"a", Layer32Bpp, 1, 3}, {L"b", Layer32Bpp, 2, 3}, {L"f", LayerFolder, 3, -1},
                {L"x", Layer32Bpp, 4, -1}};
    case EmptyOpenFolder:
        return {{L"a", Layer32Bpp, 1, -1}, {L"e", LayerFolder, 2, -1}, {L"x", Layer32Bpp, 3, -1}};
    case ClosedFolder:
        return {{L"a", Layer32Bpp, 1, 3}, {L"b", Layer32Bpp, 2, 3}, {L"f", LayerFolder, 3, -1, false},
                {L"x", Layer32Bpp, 4, -1}};
    // a inside the closed folder g, which with b is inside the closed folder f.
    case Nested:
        return {{L"a", Layer32Bpp, 1, 5}, {L"g", LayerFolder, 5, 3, false}, {L"b", Layer32Bpp, 2, 3},
                {L"f", LayerFolder, 3, -1, false}, {L"x", Layer32Bpp, 4, -1}};
    }
    return {};
}

enum TOp { L32, L32Below, L64, L8, L16, L1, Vector, Text, Pen, Adjust, Folder };

CVazavLayer* RunAdd(CVazavEngine& e, TOp op, bool follow, int* pos)
{
    switch (op) {
    case L32: return e.AddLayer32(pos, follow, false);
    case L32Below: return e.AddLayer32(pos, follow, true);
    case L64: return e.AddLayer64(pos, follow, false);
    case L8: return e.AddLayer8(pos, follow, 0);
    case L16: return e.AddLayer16(pos, follow, 0);
    case L1: return e.AddLayer1(pos, follow);
    case Vector: return e.AddLayerVector(pos, follow);
    case Text: return e.AddLayerText(pos, follow);
    case Pen: return e.AddLayerPen(pos, follow);
    case Adjust: return e.AddLayerAdjust(pos, follow);
    case Folder: return e.AddLayerFolder(pos, follow);
    }
    return nullptr;
}

// Where each kind lands. The new layer shows in the order as L (Layer1), F
// (Folder1) or ? (the unnamed adjustment layer).
struct NPlacement {
    TContext context;
    int current;
    TOp op;
    bool follow;
    const char* order;
    int index;
    int parent;
};

const NPlacement kPlacements[] = {
    {Empty, -1, L32, true, "L", 0, -1},
    {Empty, -1, Folder, true, "F", 0, -1},
    {Flat, 1, L32, true, "abL", 2, -1},
    {Flat, 1, L32Below, true, "aLb", 1, -1},
    {Flat, 1, Folder, true, "abF", 2, -1},
    {Flat, 1, Adjust, true, "ab?", 2, -1},
    {Flat, 0, L8, true, "aLb", 1, -1},
    {Flat, 0, L32, false, "aLb", 1, -1},
    // An open folder takes the new layer as its topmost content, even below it.
    {OpenFolder, 2, L32, true, "abLfx", 2, 3},
    {OpenFolder, 2, L32Below, true, "abLfx", 2, 3},
    {OpenFolder, 2, L64, true, "abLfx", 2, 3},
    {OpenFolder, 2, L8, true, "abLfx", 2, 3},
    {OpenFolder, 2, L16, true, "abLfx", 2, 3},
    {OpenFolder, 2, L1, true, "abLfx", 2, 3},
    {OpenFolder, 2, Vector, true, "abLfx", 2, 3},
    {OpenFolder, 2, Text, true, "abLfx", 2, 3},
    {OpenFolder, 2, Pen, true, "abLfx", 2, 3},
    {OpenFolder, 2, Adjust, true, "ab?fx", 2, 3},
    {OpenFolder, 2, Folder, true, "abFfx", 2, 3},
    {OpenFolder, 2, L32, false, "abfLx", 3, -1},
    // An empty open folder takes layers, but a new folder goes beside it.
    {EmptyOpenFolder, 1, L32, true, "aLex", 1, 2},
    {EmptyOpenFolder, 1, Folder, true, "aeFx", 2, -1},
    // A closed folder: directly above it, as its sibling; below it means below
    // its contents as well, so that its block stays whole.
    {ClosedFolder, 2, L32, true, "abfLx", 3, -1},
    {ClosedFolder, 2, Vector, true, "abfLx", 3, -1},
    {ClosedFolder, 2, Folder, true, "abfFx", 3, -1},
    {ClosedFolder, 2, L32Below, true, "Labfx", 0, -1},
    // Inside folders: a sibling of the current layer, every folder around it opened.
    {Nested, 0, L32, true, "aLgbfx", 1, 5},
    {Nested, 0, L32Below, true, "Lagbfx", 0, 5},
    {Nested, 0, Pen, true, "aLgbfx", 1, 5},
    {Nested, 2, L32Below, true, "agLbfx", 2, 3},
    {Nested, 2, Folder, true, "agbFfx", 3, 3},
};

TEST(LayerAdd, EachKindLandsWhereThePlacementTableSays)
{
    for (const NPlacement& c : kPlacements) {
        SCOPED_TRACE(std::string("context ") + std::to_string(c.context) + " op " + std::to_string(c.op) +
                     " current " + std::to_string(c.current) + " follow " + std::to_string(c.follow));
        NDoc d;
        const std::vector<NRow> rows = Rows(c.context);
        Build(d.e, rows, c.current);
        const int before = d.e.LayerNum();
        int highest = 0;
        for (const NRow& row : rows) highest = std::max(highest, row.id);
        int pos = -99;
        CVazavLayer* layer = RunAdd(d.e, c.op, c.follow, &pos);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(d.e.LayerNum(), before + 1);
        EXPECT_EQ(Order(d.e), c.order);
        EXPECT_EQ(d.e.LayerAt(c.index), layer);
        EXPECT_EQ(layer->ParentID(), c.parent);
        // The computed position is the landing index unless the layer was appended.
        if (c.context != Empty) {
            EXPECT_EQ(pos, c.index);
        }
        EXPECT_EQ(d.e.ActiveLayer(), layer);
        EXPECT_EQ(Selected(d.e), std::vector<int>{c.index});
        EXPECT_TRUE(IdsUnique(d.e));
        EXPECT_EQ(layer->ID(), highest + 1);
        EXPECT_TRUE(ChainOpen(d.e, c.index));
        EXPECT_TRUE(d.e.CheckLayerRelation());
    }
}

// Without followFolders the layer goes directly above the current one at the root,
// whatever folder that is in; the document readers set the parents themselves.
TEST(LayerAdd, WithoutFollowFoldersTheLayerGoesToTheRoot)
{
    NDoc d;
    Build(d.e, Rows(Nested), 0);
    int pos = -1;
    CVazavLayer* layer = d.e.AddLayer32(&pos, false, true);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(Order(d.e), "aLgbfx");
    EXPECT_EQ(layer->ParentID(), -1);
    EXPECT_FALSE(d.e.LayerAt(2)->OpenFolder());
}

// ---------------------------------------------------------------- kinds and names

TEST(LayerAdd, EachAddSetsUpItsKind)
{
    struct Case {
        TOp op;
        int density;
        TLayerType kind;
        const wchar_t* name;
        bool masking;
        int maskingType;
    } cases[] = {
        {L32, 0, Layer32Bpp, L"Layer1", false, 0}, {L64, 0, Layer64Bpp, L"Layer1", false, 0},
        {L8, 0, Layer8Bpp, L"Layer1", false, 0},   {L8, 1, Layer8Bpp, L"Mask1", true, 0},
        {L8, 2, Layer8Bpp, L"Stencil1", true, 1},  {L8, 7, Layer8Bpp, L"Layer1", false, 0},
        {L16, 1, Layer16Bpp, L"Layer1", false, 0}, {L16, 2, Layer16Bpp, L"Layer1", false, 0},
        {L1, 0, Layer1Bpp, L"Layer1", false, 0},   {Vector, 0, LayerVector, L"Layer1", false, 0},
        {Text, 0, LayerText, L"Layer1", false, 0}, {Pen, 0, LayerPen, L"Layer1", false, 0},
        {Adjust, 0, LayerAdjust, L"", false, 0},   {Folder, 0, LayerFolder, L"Folder1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.op) * 10 + c.density);
        NDoc d(300, 200);
        Build(d.e, Rows(Flat), 1);
        int pos = 0;
        CVazavLayer* layer = nullptr;
        if (c.op == L8) layer = d.e.AddLayer8(&pos, true, c.density);
        else if (c.op == L16) layer = d.e.AddLayer16(&pos, true, c.density);
        else layer = RunAdd(d.e, c.op, true, &pos);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->Type(), c.kind);
        EXPECT_EQ(layer->Name(), c.name);
        EXPECT_EQ(layer->Masking(), c.masking);
        EXPECT_EQ(layer->MaskingType(), c.maskingType);
        EXPECT_EQ(layer->Mode(), c.kind == LayerFolder ? BlendThrough : BlendNormal);
        EXPECT_EQ(layer->Core(), &d.e);
        if (c.kind != LayerAdjust) {
            EXPECT_EQ(layer->Width(), 300);
            EXPECT_EQ(layer->Height(), 200);
        }
        EXPECT_FALSE(layer->SomeTileColored());
    }
}

// A new 16-bit layer is as empty as every other new layer.
TEST(LayerAdd, A16BitLayerStartsEmpty)
{
    NDoc d(600, 500);
    Build(d.e, Rows(Flat), 1);
    int pos = 0;
    CVazavLayer* layer = d.e.AddLayer16(&pos, true, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->Img16().ColoredRect().IsNull());
    EXPECT_EQ(layer->Img16().Tile(1, 1), nullptr);
    EXPECT_EQ(layer->Img16().TileColor(1, 1).v, 0);
}

TEST(LayerAdd, NamesTakeTheSmallestFreeNumberPerBaseText)
{
    NDoc d;
    Build(d.e, {{L"Layer1", Layer32Bpp, 1, -1}, {L"Layer3", Layer32Bpp, 2, -1}}, 1);
    int pos = 0;
    EXPECT_EQ(d.e.AddLayer32(&pos, true, false)->Name(), L"Layer2");
    EXPECT_EQ(d.e.AddLayerFolder(&pos, true)->Name(), L"Folder1");
    EXPECT_EQ(d.e.AddLayer8(&pos, true, 1)->Name(), L"Mask1");
    EXPECT_EQ(d.e.AddLayerPen(&pos, true)->Name(), L"Layer4");
}

TEST(LayerAdd, IdsAreOneAboveTheHighest)
{
    NDoc d;
    d.e.Initialize(64, 48, Layer32Bpp);
    EXPECT_EQ(d.e.LayerAt(0)->ID(), 0);
    int pos = 0;
    EXPECT_EQ(d.e.AddLayer32(&pos, true, false)->ID(), 1);
    EXPECT_EQ(d.e.NextLayerID(), 2);

    NDoc gap;
    Build(gap.e, {{L"a", Layer32Bpp, 7, -1}, {L"b", Layer32Bpp, 2, -1}}, 0);
    EXPECT_EQ(gap.e.NextLayerID(), 8);
    EXPECT_EQ(gap.e.AddLayer1(&pos, true)->ID(), 8);
    EXPECT_EQ(gap.e.AddLayerAdjust(&pos, true)->ID(), 9);
}

TEST(LayerAdd, ColourAndDensityFollowTheLayerDepth)
{
    for (int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        NDoc d;
        d.e.SetLayerDepth(depth);
        Build(d.e, Rows(Flat), 1);
        int pos = 0;
        EXPECT_EQ(d.e.AddLayerARGB(&pos, true, true)->Type(), depth == 8 ? Layer32Bpp : Layer64Bpp);
        EXPECT_EQ(pos, 1); // insertBelow passed on
        CVazavLayer* ink = d.e.AddLayerDensity(&pos, true, 2);
        EXPECT_EQ(ink->Type(), depth == 8 ? Layer8Bpp : Layer16Bpp);
        EXPECT_EQ(ink->Masking(), depth == 8);
    }
}

TEST(LayerAdd, AnAnimationFrameGetsTheNextFrameBesideIt)
{
    const std::vector<NRow> frames = {{L"c", Layer32Bpp, 3, 1}, {L"f", LayerFolder, 1, -1},
                                      {L"d", Layer32Bpp, 4, 2}, {L"g", LayerFolder, 2, -1}};
    NDoc d;
    Build(d.e, frames, 1);
    d.e.Animation()->SetEnabled(true);
    EXPECT_TRUE(d.e.IsFrame(1));
    EXPECT_FALSE(d.e.IsFrame(0));
    EXPECT_EQ(d.e.FrameNum(), 2);
    int pos = 0;
    CVazavLayer* frame = d.e.AddLayerFolder(&pos, true);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Order(d.e), "cfFdg");
    EXPECT_EQ(frame->Name(), L"Frame 3");
    EXPECT_EQ(frame->ParentID(), -1);
    EXPECT_EQ(d.e.FrameNum(), 3);
    EXPECT_TRUE(d.e.CheckLayerRelation());

    // Without the animation the open folder takes the new folder.
    NDoc plain;
    Build(plain.e, frames, 1);
    EXPECT_FALSE(plain.e.IsFrame(1));
    plain.e.AddLayerFolder(&pos, true);
    EXPECT_EQ(Order(plain.e), "cFfdg");
    EXPECT_EQ(plain.e.LayerAt(1)->ParentID(), 1);
    EXPECT_EQ(plain.e.LayerAt(1)->Name(), L"Folder1");
}

TEST(LayerAdd, AFullStackTakesNoLayer)
{
    NDoc d(8, 8);
    for (int i = 0; i < CVazavEngine::LAYER_MAX; ++i) {
        CVazavLayer* layer = d.e.AppendLayer(nullptr);
        layer->SetID(i);
        layer->SetName(L"x");
    }
    d.e.SetActive(10);
    for (TOp op : {L32, L32Below, L64, L8, L16, L1, Vector, Text, Pen, Adjust, Folder}) {
        SCOPED_TRACE(int(op));
        int pos = -1;
        EXPECT_EQ(RunAdd(d.e, op, true, &pos), nullptr);
        EXPECT_EQ(d.e.LayerNum(), CVazavEngine::LAYER_MAX);
        EXPECT_EQ(pos, op == L32Below ? 10 : 11);
        EXPECT_EQ(d.e.ActiveIndex(), 10);
    }
    EXPECT_EQ(d.e.AddLayerForPSD(Argb(255, 1, 2, 3)), nullptr);
    EXPECT_EQ(d.e.AddLayerImage(0, static_cast<const CImage32*>(nullptr), nullptr, nullptr), nullptr);
    EXPECT_EQ(d.e.AddLayer(0, d.e.LayerAt(0)), nullptr);
    EXPECT_EQ(d.e.LayerNum(), CVazavEngine::LAYER_MAX);
}

// ---------------------------------------------------------------- clipping

TEST(LayerAdd, ANewLayerJoinsTheClippingGroupItLandsIn)
{
    struct Case {
        std::vector<NRow> rows;
        int current;
        bool clip;
    } cases[] = {
        // Between a base and the layer that clips to it.
        {{{L"b", Layer32Bpp, 1, -1}, {L"c", Layer32Bpp, 2, -1, true, true}}, 0, true},
        // Between two clipping layers.
        {{{L"b", Layer32Bpp, 1, -1}, {L"c", Layer32Bpp, 2, -1, true, true}, {L"d", Layer32Bpp, 3, -1, true, true}},
         1, true},
        // On top of the group.
        {{{L"b", Layer32Bpp, 1, -1}, {L"c", Layer32Bpp, 2, -1, true, true}}, 1, false},
        {{{L"b", Layer32Bpp, 1, -1}, {L"c", Layer32Bpp, 2, -1, true, true}, {L"x", Layer32Bpp, 3, -1}}, 1, false},
        // Next to folders.
        {{{L"b", Layer32Bpp, 1, -1}, {L"f", LayerFolder, 2, -1, false, true}}, 0, false},
        {{{L"f", LayerFolder, 1, -1, false}, {L"c", Layer32Bpp, 2, -1, true, true}}, 0, false},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        NDoc d;
        Build(d.e, cases[k].rows, cases[k].current);
        bool clip = !cases[k].clip;
        d.e.GetAddLayerProp(&clip);
        EXPECT_EQ(clip, cases[k].clip);
        int pos = 0;
        CVazavLayer* layer = d.e.AddLayer32(&pos, true, false);
        d.e.ApplyAddLayerProp(layer, clip);
        EXPECT_EQ(layer->Clipping(), cases[k].clip);
    }
    NDoc empty;
    bool clip = true;
    empty.e.GetAddLayerProp(&clip);
    EXPECT_FALSE(clip);
}

// ---------------------------------------------------------------- prepared content

TEST(LayerAdd, ThePsdBackgroundGoesToTheBottom)
{
    NDoc d(200, 130);
    Build(d.e, Rows(Flat), 1);
    CVazavLayer* bg = d.e.AddLayerForPSD(Argb(255, 10, 20, 30));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(Order(d.e), "Bab");
    EXPECT_EQ(bg->Name(), L"BG");
    EXPECT_EQ(bg->Type(), Layer1Bpp);
    EXPECT_EQ(bg->Color().argb, Argb(255, 10, 20, 30).argb);
    EXPECT_EQ(bg->ID(), 3);
    const CImageTile<CImage1>& img = bg->Img1();
    EXPECT_EQ(img.Width(), 200);
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            EXPECT_EQ(img.Tile(col, row), nullptr);
            EXPECT_EQ(img.TileColor(col, row).v, 1);
        }
    EXPECT_EQ(d.e.ActiveLayer(), bg);
}

TEST(LayerAdd, ALayerCopyKeepsItsId)
{
    NDoc d;
    Build(d.e, Rows(Flat), 0);
    NDoc other;
    Build(other.e, {{L"q", Layer8Bpp, 42, 7}}, 0);
    CVazavLayer* copy = d.e.AddLayer(0, other.e.LayerAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Order(d.e), "aqb");
    EXPECT_EQ(copy->ID(), 42);
    EXPECT_EQ(copy->ParentID(), 7);
    EXPECT_EQ(copy->Type(), Layer8Bpp);
    EXPECT_EQ(copy->Core(), &d.e);
    EXPECT_EQ(d.e.AddLayer(0, nullptr), nullptr);
    EXPECT_EQ(d.e.LayerNum(), 3);
}

TEST(LayerAdd, AnImageLayerHoldsTheImageAndItsPyramid)
{
    NDoc d(64, 48);
    Build(d.e, Rows(Flat), 1);
    // One full tile of a colour and one pixel on the next tile.
    CImage32 image(200, 150);
    image.Fill(Argb(0, 0, 0, 0));
    const TBpp32 red = Argb(255, 200, 10, 10);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) image.PixelSetNC(x, y, red);
    image.PixelSetNC(150, 20, Argb(128, 1, 2, 3));

    CVazavLayer* layer = d.e.AddLayerImage(1, &image, nullptr, nullptr);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(Order(d.e), "aLb");
    EXPECT_EQ(layer->Name(), L"Layer1");
    EXPECT_EQ(layer->ID(), 3);
    EXPECT_EQ(layer->Type(), Layer32Bpp);
    EXPECT_EQ(layer->Width(), 200);
    EXPECT_EQ(layer->Height(), 150);
    EXPECT_EQ(zelk::test::Peek(layer->Img32(), 5, 7).argb, red.argb);
    EXPECT_EQ(zelk::test::Peek(layer->Img32(), 150, 20).argb, Argb(128, 1, 2, 3).argb);
    EXPECT_EQ(zelk::test::Peek(layer->Img32(), 151, 20).argb, 0u);
    // Level 1 halves the red tile into red.
    const CImageTile<CImage32>* level = layer->Mipmap32().Level(1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(zelk::test::Peek(*level, 10, 10).argb, red.argb);
    EXPECT_EQ(d.e.ActiveLayer(), layer);
}

TEST(LayerAdd, TheLastImageGivenDecidesTheKind)
{
    NDoc d(64, 48);
    CImage8 ink(30, 20);
    ink.Fill(TBpp8{77});
    CImage1 bits(40, 10);
    bits.Fill(TBpp1{0});
    bits.PixelSetNC(3, 4, TBpp1{1});
    CVazavLayer* layer = d.e.AddLayerImage(0, nullptr, &ink, &bits);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Type(), Layer1Bpp);
    EXPECT_EQ(layer->Width(), 40);
    EXPECT_EQ(zelk::test::Peek(layer->Img1(), 3, 4).v, 1);

    CVazavLayer* only8 = d.e.AddLayerImage(1, nullptr, &ink, nullptr);
    EXPECT_EQ(only8->Type(), Layer8Bpp);
    EXPECT_EQ(only8->Width(), 30);
    EXPECT_EQ(zelk::test::Peek(only8->Img8(), 29, 19).v, 77);

    // With no image the layer is an empty 32-bit layer of the canvas size.
    CVazavLayer* empty = d.e.AddLayerImage(2, static_cast<const CImageTile<CImage32>*>(nullptr), nullptr, nullptr);
    EXPECT_EQ(empty->Type(), Layer32Bpp);
    EXPECT_EQ(empty->Width(), 64);
    EXPECT_EQ(empty->Height(), 48);
    EXPECT_EQ(Order(d.e), "LLL");
    EXPECT_TRUE(IdsUnique(d.e));
}

// ---------------------------------------------------------------- masks and vectors

TEST(LayerAdd, LayerMasksComeAndGoOnTheCurrentLayer)
{
    NDoc d(100, 90);
    Build(d.e, Rows(Flat), 1);
    EXPECT_FALSE(d.e.RemoveLayerLM());
    CVazavLayerMask* mask = d.e.AddLayerLM();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(d.e.LayerAt(1)->Mask(), mask);
    EXPECT_TRUE(d.e.LayerAt(1)->OpMask());
    EXPECT_EQ(mask->Width(), 100);
    EXPECT_EQ(d.e.AddLayerLM(), mask);
    EXPECT_TRUE(d.e.RemoveLayerLM());
    EXPECT_FALSE(d.e.LayerAt(1)->HasMask());
    EXPECT_TRUE(d.e.LayerAt(1)->OpLayer());
    EXPECT_FALSE(d.e.RemoveLayerLM());

    NDoc empty;
    EXPECT_EQ(empty.e.AddLayerLM(), nullptr);
}

TEST(LayerAdd, VectorObjectsGoOnlyIntoThisDocumentsVectorLayers)
{
    NDoc d;
    Build(d.e, {{L"v", LayerVector, 1, -1}, {L"a", Layer32Bpp, 2, -1}}, 0);
    CVazavLayer* vector = d.e.LayerAt(0);
    CVazavVector* first = d.e.AddVector(vector, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Core(), &d.e);
    CVazavVector* front = d.e.AddVector(vector, 0);
    EXPECT_EQ(vector->Vector().List().item(0), front);
    EXPECT_EQ(vector->Vector().List().item(1), first);
    EXPECT_EQ(d.e.AddVector(d.e.LayerAt(1), 0), nullptr);
    EXPECT_EQ(d.e.AddVector(nullptr, 0), nullptr);
    NDoc other;
    Build(other.e, {{L"w", LayerVector, 1, -1}}, 0);
    EXPECT_EQ(d.e.AddVector(other.e.LayerAt(0), 0), nullptr);
    EXPECT_EQ(other.e.LayerAt(0)->Vector().List().count(), 0);

    for (int i = 2; i < 1024; ++i) ASSERT_NE(d.e.AddVector(vector, i), nullptr);
    EXPECT_EQ(d.e.AddVector(vector, 0), nullptr);
}

// ---------------------------------------------------------------- structure queries

TEST(LayerAdd, BelongingFollowsParentIdsNotNeighbours)
{
    NDoc d;
    // x sits inside f's block without belonging to it; y names a missing folder.
    Build(d.e, {{L"a", Layer32Bpp, 1, 5}, {L"x", Layer32Bpp, 9, -1}, {L"g", LayerFolder, 5, 3},
                {L"b", Layer32Bpp, 2, 3}, {L"f", LayerFolder, 3, -1}, {L"y", Layer32Bpp, 4, 77}},
          0);
    EXPECT_EQ(d.e.BelongLayerIndex(4), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(d.e.BelongLayerIndex(2), (std::vector<int>{0}));
    EXPECT_TRUE(d.e.BelongLayerIndex(1).empty());
    EXPECT_TRUE(d.e.BelongLayerIndex(99).empty());

    d.e.LayerAt(2)->SetOpenFolder(false);
    d.e.LayerAt(4)->SetOpenFolder(false);
    d.e.OpenBelongFolder(0);
    EXPECT_TRUE(d.e.LayerAt(2)->OpenFolder());
    EXPECT_TRUE(d.e.LayerAt(4)->OpenFolder());
    d.e.OpenBelongFolder(5); // a missing parent ends the walk
    EXPECT_EQ(d.e.FrameNum(), 2);
}

TEST(LayerAdd, CyclicParentsEndTheWalks)
{
    NDoc d;
    Build(d.e, {{L"p", LayerFolder, 1, 2, false}, {L"q", LayerFolder, 2, 1, false}}, 0);
    EXPECT_EQ(d.e.BelongLayerIndex(0), (std::vector<int>{1}));
    d.e.OpenBelongFolder(0);
    EXPECT_TRUE(d.e.LayerAt(1)->OpenFolder());
    EXPECT_EQ(d.e.FrameNum(), 0);
}

// ---------------------------------------------------------------- resetting

TEST(DocumentInitialize, AResetLeavesOneSelectionAndNoLayer)
{
    NDoc d;
    Build(d.e, Rows(Flat), 1);
    CImage32 image(4, 4);
    image.Fill(Argb(255, 1, 1, 1));
    d.e.Overlay()->AddOverlay(&image);
    d.e.AddSelect(64, 48);
    d.e.ComicGuide().m_visible = true;

    d.e.Initialize(0, 40000);
    EXPECT_EQ(d.e.Width(), 1);
    EXPECT_EQ(d.e.Height(), CANVAS_MAX_SIDE);
    EXPECT_EQ(d.e.LayerNum(), 0);
    EXPECT_EQ(d.e.SelectNum(), 1);
    EXPECT_EQ(d.e.CurrentSelect()->Mask().Width(), 1);
    EXPECT_EQ(d.e.CurrentSelect()->Mask().Height(), CANVAS_MAX_SIDE);
    EXPECT_EQ(d.e.Overlay()->OverlayNum(), 0);
    EXPECT_FALSE(d.e.ComicGuide().m_visible);
}

TEST(DocumentInitialize, OneLayerOfAKind)
{
    for (TLayerType kind : {Layer1Bpp, Layer8Bpp, Layer16Bpp, Layer32Bpp, Layer64Bpp, LayerFolder}) {
        SCOPED_TRACE(int(kind));
        NDoc d;
        Build(d.e, Rows(OpenFolder), 1);
        d.e.Initialize(90, 70, kind);
        ASSERT_EQ(d.e.LayerNum(), 1);
        const CVazavLayer* layer = d.e.LayerAt(0);
        EXPECT_EQ(layer->Type(), kind);
        EXPECT_EQ(layer->ID(), 0);
        EXPECT_EQ(layer->ParentID(), -1);
        EXPECT_EQ(layer->Name(), L"Layer1");
        EXPECT_EQ(layer->Width(), 90);
        EXPECT_EQ(d.e.ActiveLayer(), layer);
        EXPECT_EQ(Selected(d.e), std::vector<int>{0});
        EXPECT_EQ(d.e.SelectNum(), 1);
        EXPECT_EQ(d.e.CopyLayerID(), 0);
    }
    NDoc bad;
    bad.e.Initialize(20, 10, TLayerType(0));
    EXPECT_EQ(bad.e.LayerAt(0)->Type(), Layer32Bpp);
}

TEST(DocumentInitialize, FromTiledImagesOfEachDepth)
{
    NDoc d;
    CImageTile<CImage64> img64;
    img64.Resize(300, 140);
    zelk::test::Poke(img64, 299, 139, zelk::test::Argb64(65535, 1, 2, 3));
    img64.TileAlloc(0, 0)->Fill(zelk::test::Argb64(100, 4, 5, 6));
    d.e.Initialize(&img64);
    EXPECT_EQ(d.e.Width(), 300);
    EXPECT_EQ(d.e.Height(), 140);
    ASSERT_EQ(d.e.LayerNum(), 1);
    CVazavLayer* layer = d.e.LayerAt(0);
    EXPECT_EQ(layer->Type(), Layer64Bpp);
    EXPECT_EQ(zelk::test::Peek(layer->Img64(), 299, 139).a, 65535);
    EXPECT_EQ(zelk::test::Peek(layer->Img64(), 5, 5).a, 100);
    EXPECT_EQ(zelk::test::Peek(layer->Img64(), 200, 5).a, 0);
    EXPECT_EQ(zelk::test::Peek(*layer->Mipmap64().Level(1), 10, 10).a, 100);

    CImageTile<CImage8> img8;
    img8.Resize(50, 60);
    img8.Fill(TBpp8{9});
    d.e.Initialize(&img8);
    EXPECT_EQ(d.e.LayerAt(0)->Type(), Layer8Bpp);
    EXPECT_EQ(zelk::test::Peek(d.e.LayerAt(0)->Img8(), 49, 59).v, 9);

    CImageTile<CImage1> img1;
    img1.Resize(20, 30);
    zelk::test::Poke(img1, 7, 8, TBpp1{1});
    d.e.Initialize(&img1);
    EXPECT_EQ(d.e.LayerAt(0)->Type(), Layer1Bpp);
    EXPECT_EQ(zelk::test::Peek(d.e.LayerAt(0)->Img1(), 7, 8).v, 1);
    EXPECT_EQ(zelk::test::Peek(d.e.LayerAt(0)->Img1(), 8, 8).v, 0);

    d.e.Initialize(static_cast<const CImageTile<CImage32>*>(nullptr));
    EXPECT_EQ(d.e.Width(), 20);
    EXPECT_EQ(d.e.LayerNum(), 1);
}

TEST(DocumentInitialize, FromPlainImages)
{
    NDoc d;
    CImage32 image(130, 5);
    image.Fill(Argb(0, 0, 0, 0));
    image.PixelSetNC(129, 4, Argb(255, 9, 8, 7));
    d.e.Initialize(&image);
    EXPECT_EQ(d.e.Width(), 130);
    EXPECT_EQ(d.e.LayerAt(0)->Type(), Layer32Bpp);
    EXPECT_EQ(zelk::test::Peek(d.e.LayerAt(0)->Img32(), 129, 4).argb, Argb(255, 9, 8, 7).argb);
    EXPECT_EQ(zelk::test::Peek(d.e.LayerAt(0)->Img32(), 128, 4).argb, 0u);
    // Empty rows create no tiles.
    EXPECT_EQ(d.e.LayerAt(0)->Img32().Tile(0, 0), nullptr);

    CImage8 ink(10, 10);
    ink.Fill(TBpp8{200});
    d.e.Initialize(&ink);
    EXPECT_EQ(d.e.LayerAt(0)->Type(), Layer8Bpp);
    EXPECT_EQ(zelk::test::Peek(d.e.LayerAt(0)->Img8(), 9, 9).v, 200);

    CImage1 bits(17, 3);
    bits.Fill(TBpp1{0});
    bits.PixelSetNC(16, 2, TBpp1{1});
    d.e.Initialize(&bits);
    EXPECT_EQ(d.e.LayerAt(0)->Type(), Layer1Bpp);
    EXPECT_EQ(zelk::test::Peek(d.e.LayerAt(0)->Img1(), 16, 2).v, 1);
    EXPECT_EQ(zelk::test::Peek(d.e.LayerAt(0)->Img1(), 15, 2).v, 0);
}

TEST(DocumentInitialize, FromAListOfImages)
{
    class_array<CImage32, CVazavEngine::LAYER_MAX> images;
    for (int k = 0; k < 3; ++k) {
        CImage32* image = images.add();
        image->Resize(40 + k, 30);
        image->Fill(Argb(255, uint8_t(k), 0, 0));
    }
    for (bool inFolders : {false, true}) {
        SCOPED_TRACE(inFolders);
        NDoc d;
        d.e.Initialize(images, inFolders);
        EXPECT_EQ(d.e.Width(), 40);
        EXPECT_EQ(d.e.Height(), 30);
        ASSERT_EQ(d.e.LayerNum(), inFolders ? 6 : 3);
        EXPECT_EQ(Order(d.e), inFolders ? "LFLFLF" : "LLL");
        const int step = inFolders ? 2 : 1;
        for (int k = 0; k < 3; ++k) {
            const CVazavLayer* layer = d.e.LayerAt(k * step);
            EXPECT_EQ(layer->Type(), Layer32Bpp);
            EXPECT_EQ(layer->Width(), 40 + k);
            EXPECT_EQ(zelk::test::Peek(layer->Img32(), 39, 29).r, k);
            if (inFolders) {
                const CVazavLayer* folder = d.e.LayerAt(k * step + 1);
                EXPECT_TRUE(folder->IsFolder());
                EXPECT_EQ(folder->ParentID(), -1);
                EXPECT_EQ(layer->ParentID(), folder->ID());
            }
        }
        EXPECT_TRUE(IdsUnique(d.e));
        EXPECT_TRUE(d.e.CheckLayerRelation());
        EXPECT_EQ(d.e.ActiveIndex(), d.e.LayerNum() - 1);
    }

    class_array<CImage32, CVazavEngine::LAYER_MAX> none;
    NDoc d;
    d.e.Initialize(none, true);
    EXPECT_EQ(d.e.Width(), 320);
    EXPECT_EQ(d.e.Height(), 240);
    ASSERT_EQ(d.e.LayerNum(), 1);
    EXPECT_EQ(d.e.LayerAt(0)->Type(), Layer32Bpp);
    EXPECT_FALSE(d.e.LayerAt(0)->SomeTileColored());
}

TEST(DocumentInitialize, UnsizedSelectionsUpToTheLimit)
{
    NDoc d;
    d.e.Initialize(50, 40);
    for (int k = 1; k < CVazavEngine::SELECT_MAX; ++k) {
        int index = -1;
        CVazavSelect* select = d.e.AddSelect8(&index);
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(index, k);
        EXPECT_EQ(d.e.CurrentSelect(), select);
        EXPECT_EQ(select->Owner(), &d.e);
        EXPECT_EQ(select->Mask().Width(), 0);
    }
    int index = -1;
    EXPECT_EQ(d.e.AddSelect8(&index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(d.e.SelectNum(), CVazavEngine::SELECT_MAX);
}

TEST(LayerInit, TheColourKindOfANewDocumentFollowsTheSettings)
{
    CVazavSystem settings;
    CVazavEngine e(nullptr, nullptr, nullptr, &settings);
    e.InitializeARGB(50, 40);
    ASSERT_EQ(e.LayerNum(), 1);
    EXPECT_EQ(e.LayerAt(0)->Type(), Layer32Bpp);
    settings.SetHighDepthLayers(1);
    e.InitializeARGB(50, 40);
    ASSERT_EQ(e.LayerNum(), 1);
    EXPECT_EQ(e.LayerAt(0)->Type(), Layer64Bpp);
    EXPECT_EQ(e.Width(), 50);
    CVazavEngine plain(nullptr, nullptr, nullptr, nullptr);
    plain.InitializeARGB(10, 10);
    EXPECT_EQ(plain.LayerAt(0)->Type(), Layer32Bpp);
}

} // namespace
