// Layer mirror and flip: whole layers of every raster kind, a rectangular box, the
// selected part of a shaped selection (colour, density and bit rules), linked and
// operand masks, folders, and which layers the command is offered for.
#include "_vazav/edit/edit_layer_flip.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/vector_object.h"
#include "tests/_vazav/edit/layer_transform_test_util.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;
using test::Raw;

using test::PaintSome;
using test::TPixels;

int CountSet(const CVazavLayer& l, int w, int h)
{
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += Raw(l, x, y) != 0;
    return n;
}

struct NFlipCase {
    TLayerType kind;
    bool mirror;
};

class LayerFlipWhole : public ::testing::TestWithParam<NFlipCase> {};

// Without a selection the whole image turns: x to W - 1 - x (or y to H - 1 - y),
// as one whole-layer step that undo takes back.
TEST_P(LayerFlipWhole, EveryPixelGoesToItsMirrorPlace)
{
    const NFlipCase c = GetParam();
    NLayerActionDoc d(200, 150);
    CVazavLayer* l = d.Add(c.kind, L"a", 10);
    d.e.SetActive(0);
    const int W = l->Width(), H = l->Height();
    const TPixels before = PaintSome(*l, {{0, 0}, {5, 7}, {130, 20}, {199, 149}, {64, 100}});
    const uint64_t hash = test::KindImageHash(*l);
    EXPECT_EQ(c.mirror ? EventLayerMirror(d) : EventLayerUpsideDown(d), EDIT_FLIP_LAYER_UPDATE);
    for (const auto& p : before) {
        const int x = c.mirror ? W - 1 - p.first.first : p.first.first;
        const int y = c.mirror ? p.first.second : H - 1 - p.first.second;
        EXPECT_EQ(Raw(*l, x, y), p.second) << p.first.first << "," << p.first.second;
    }
    EXPECT_EQ(CountSet(*l, W, H), int(before.size()));
    EXPECT_EQ(d.LastKind(), UndoLayer);
    EXPECT_EQ(d.LastStep(), c.mirror ? "Layer Mirror" : "Layer Upside Down");
    d.UndoOne();
    EXPECT_EQ(test::KindImageHash(*l), hash);
}

std::vector<NFlipCase> WholeCases()
{
    std::vector<NFlipCase> cases;
    for (TLayerType k : test::kRasterKinds) {
        cases.push_back({k, true});
        cases.push_back({k, false});
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Kinds, LayerFlipWhole, ::testing::ValuesIn(WholeCases()));

// A rectangular selection turns the box about its own centre and leaves the
// selection alone; the step holds the box's tiles of the layer's depth.
TEST(LayerFlip, RectangleSelectionTurnsTheBoxOnly)
{
    const struct {
        TLayerType kind;
        int undoKind;
    } cases[] = {{Layer64Bpp, UndoRect64}, {Layer32Bpp, UndoRect32}, {Layer8Bpp, UndoRect8}, {Layer1Bpp, UndoRect1}};
    for (const auto& c : cases) {
        for (bool mirror : {true, false}) {
            NLayerActionDoc d(200, 150);
            CVazavLayer* l = d.Add(c.kind, L"a", 10);
            d.e.SetActive(0);
            const NRECT box(40, 30, 20, 10); // x 40..59, y 30..39
            test::SelectShape(d.e, box, [](int, int) { return uint8_t(255); }, CVazavSelect::TypeRect);
            const uint64_t selBefore = test::ImageHash(d.e.CurrentSelect()->Mask());
            const TPixels inside = PaintSome(*l, {{40, 30}, {45, 33}, {59, 39}});
            const TPixels outside = PaintSome(*l, {{39, 30}, {60, 35}, {45, 29}});
            mirror ? EventLayerMirror(d) : EventLayerUpsideDown(d);
            for (const auto& p : inside) {
                const int x = mirror ? 40 + 59 - p.first.first : p.first.first;
                const int y = mirror ? p.first.second : 30 + 39 - p.first.second;
                EXPECT_EQ(Raw(*l, x, y), p.second) << int(c.kind);
            }
            for (const auto& p : outside) EXPECT_EQ(Raw(*l, p.first.first, p.first.second), p.second);
            EXPECT_EQ(test::ImageHash(d.e.CurrentSelect()->Mask()), selBefore);
            EXPECT_EQ(d.LastKind(), c.undoKind);
        }
    }
}

// The 8-bit selected part, worked by hand on one row: selection 255, 128, 128,
// 255 over densities 100, 200, 40, 0. Lifted v * s / 255 = 100, 100, 20, 0; kept
// 0, 100, 20, 0; the lifted part reversed and added: 0, 120, 120, 100. A bitwise Or
// of the parts would give 0, 116, 116, 100 and 0x80 | 0x7F = 0xFF elsewhere.
TEST(LayerFlip, DensitySelectedPartAddsTheTurnedPartBack)
{
    for (TLayerType kind : {Layer8Bpp, Layer16Bpp}) {
        NLayerActionDoc d(64, 32);
        CVazavLayer* l = d.Add(kind, L"a", 10);
        d.e.SetActive(0);
        const uint8_t s[4] = {255, 128, 128, 255};
        test::SelectShape(d.e, NRECT(10, 5, 4, 1), [&](int x, int) { return s[x - 10]; });
        const unsigned v[4] = {100, 200, 40, 0};
        const unsigned scale = kind == Layer16Bpp ? 257 : 1;
        // 16 bits: v x 257 lifted by s x 257 / 65535, floored.
        const auto lift = [&](int k) { return uint64_t(v[k]) * scale * s[k] * scale / (255 * scale); };
        uint64_t want[4];
        for (int k = 0; k < 4; ++k) want[k] = v[k] * scale - lift(k) + lift(3 - k);
        if (kind == Layer8Bpp) {
            ASSERT_EQ(std::vector<uint64_t>(want, want + 4), (std::vector<uint64_t>{0, 120, 120, 100}));
        }
        for (int k = 0; k < 4; ++k) {
            if (kind == Layer16Bpp) Poke(l->Img16(), 10 + k, 5, TBpp16{uint16_t(v[k] * scale)});
            else Poke(l->Img8(), 10 + k, 5, TBpp8{uint8_t(v[k])});
        }
        Poke(l->Img8(), 9, 5, TBpp8{77});
        if (kind == Layer16Bpp) Poke(l->Img16(), 9, 5, TBpp16{77});
        EXPECT_EQ(EventLayerMirror(d), EDIT_FLIP_LAYER_UPDATE);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Raw(*l, 10 + k, 5), want[k]) << int(kind) << " at " << k;
        EXPECT_EQ(Raw(*l, 9, 5), 77u);
        EXPECT_EQ(d.LastKind(), UndoLayerSelect);
    }
}

// A soft ellipse over a uniform 8-bit layer: what leaves a pixel and what comes
// back nearly balance, so the layer stays uniform within 1 (a bitwise Or of the
// parts would push soft pixels up to 255).
TEST(LayerFlip, SoftEllipseKeepsAUniformDensityLayerUniform)
{
    NLayerActionDoc d(120, 90);
    CVazavLayer* l = d.Add(Layer8Bpp, L"a", 10);
    d.e.SetActive(0);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) Poke(l->Img8(), x, y, TBpp8{0x80});
    const NRECT oval(17, 11, 51, 40);
    test::SelectEllipse(d.e, oval);
    EventLayerMirror(d);
    int off = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) off += std::abs(int(Raw(*l, x, y)) - 0x80) > 1;
    EXPECT_EQ(off, 0);
}

// Every raster kind: inside an off-centre soft ellipse the fully selected pixels go to
// their mirror place in the ellipse's box, unselected pixels stay, the selection
// turns with them, and one step takes back layer and selection.
TEST(LayerFlip, ShapedSelectionTurnsOnlyTheSelectedPixels)
{
    for (TLayerType kind : test::kRasterKinds) {
        for (bool mirror : {true, false}) {
            NLayerActionDoc d(160, 120);
            CVazavLayer* l = d.Add(kind, L"a", 10);
            d.e.SetActive(0);
            const NRECT oval(30, 20, 61, 41); // box x 30..90, y 20..60
            test::SelectEllipse(d.e, oval);
            CImageTile<CImage8>& sel = d.e.CurrentSelect()->Mask();
            const NRECT box = sel.ColoredRectDetail();
            // Inside the full core, off the axes; outside the ellipse but inside the box.
            const TPixels in = PaintSome(*l, {{50, 35}, {70, 45}});
            const TPixels out = PaintSome(*l, {{31, 21}, {89, 59}, {10, 10}});
            const uint8_t selAt = Peek(sel, 40, 28).v;
            const uint64_t before = test::KindImageHash(*l) ^ test::ImageHash(sel);
            EXPECT_EQ(mirror ? EventLayerMirror(d) : EventLayerUpsideDown(d), EDIT_FLIP_LAYER_UPDATE);
            const auto turned = [&](int x, int y) {
                return mirror ? std::make_pair(2 * box.x + box.width - 1 - x, y)
                              : std::make_pair(x, 2 * box.y + box.height - 1 - y);
            };
            for (const auto& p : in) {
                const auto t = turned(p.first.first, p.first.second);
                EXPECT_EQ(Raw(*l, t.first, t.second), p.second) << int(kind) << " " << mirror;
                EXPECT_EQ(Raw(*l, p.first.first, p.first.second), 0u);
            }
            for (const auto& p : out) EXPECT_EQ(Raw(*l, p.first.first, p.first.second), p.second);
            const auto t = turned(40, 28);
            EXPECT_EQ(Peek(sel, t.first, t.second).v, selAt);
            EXPECT_EQ(d.LastKind(), UndoLayerSelect);
            d.UndoOne();
            EXPECT_EQ(test::KindImageHash(*l) ^ test::ImageHash(d.e.CurrentSelect()->Mask()), before);
        }
    }
}

// 1-bit: the bits under a selection of 128 or more turn; the turned part is put
// back with Or, so a bit set in it and a bit left outside it both stay set.
TEST(LayerFlip, BitSelectedPartMovesBitsAtHalfSelectionOrMore)
{
    NLayerActionDoc d(64, 32);
    CVazavLayer* l = d.Add(Layer1Bpp, L"a", 10);
    d.e.SetActive(0);
    // Row 4, x 10..15: selection 255 255 100 100 128 255.
    const uint8_t s[6] = {255, 255, 100, 100, 128, 255};
    test::SelectShape(d.e, NRECT(10, 4, 6, 1), [&](int x, int) { return s[x - 10]; });
    for (int x : {10, 12, 13}) Poke(l->Img1(), x, 4, TBpp1{1});
    EventLayerMirror(d);
    // Bit 10 (selected) goes to 15; 12 and 13 (under 100) stay; nothing lands on 10.
    const uint64_t want[6] = {0, 0, 1, 1, 0, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Raw(*l, 10 + k, 4), want[k]) << k;
}

// The flip reaches what an edit of the operand reaches: a linked mask turns with
// the pixels (the 16-bit density rule under a shaped selection), the mask alone
// when it is the operand; the step takes both back.
TEST(LayerFlip, LinkedMaskTurnsWithThePixels)
{
    const struct {
        bool linked;
        CVazavLayerProp::TOperand op;
        bool pixelsTurn, maskTurns;
    } cases[] = {{true, CVazavLayerProp::OpLayer, true, true},
                 {false, CVazavLayerProp::OpLayer, true, false},
                 {false, CVazavLayerProp::OpMask, false, true}};
    for (const auto& c : cases) {
        for (int selection : {CVazavSelect::TypeNone, CVazavSelect::TypeRect, CVazavSelect::TypeShape}) {
            NLayerActionDoc d(128, 64);
            CVazavLayer* l = d.Add(Layer32Bpp, L"a", 10);
            d.e.SetActive(0);
            CVazavLayerMask* mask = l->CreateMask(c.op);
            l->SetMaskLinked(c.linked);
            const NRECT box(20, 10, 30, 12); // x 20..49
            if (selection != CVazavSelect::TypeNone)
                test::SelectShape(d.e, box, [](int, int) { return uint8_t(255); }, selection);
            test::Paint(*l, 22, 15, 9);
            const uint64_t pixel = Raw(*l, 22, 15);
            Poke(mask->Img(), 22, 15, TBpp16{40000});
            const uint64_t before = test::KindImageHash(*l) ^ test::ImageHash(mask->Img());
            EventLayerMirror(d);
            const int tx = selection == CVazavSelect::TypeNone ? 127 - 22 : 20 + 49 - 22;
            EXPECT_EQ(Raw(*l, tx, 15), c.pixelsTurn ? pixel : 0u) << c.linked << " " << selection;
            EXPECT_EQ(Raw(*l, 22, 15), c.pixelsTurn ? 0u : pixel);
            EXPECT_EQ(Peek(mask->Img(), tx, 15).v, c.maskTurns ? 40000 : 0);
            EXPECT_EQ(Peek(mask->Img(), 22, 15).v, c.maskTurns ? 0 : 40000);
            d.UndoOne();
            EXPECT_EQ(test::KindImageHash(*l) ^ test::ImageHash(l->Mask()->Img()), before) << c.linked << " " << selection;
        }
    }
}

// A folder turns every member whole, one range step for all of them; a locked
// member stays; a folder without members records nothing.
TEST(LayerFlip, FolderTurnsItsUnlockedMembers)
{
    NLayerActionDoc d(100, 80);
    const TLayerType kinds[] = {Layer64Bpp, Layer32Bpp, Layer8Bpp, Layer1Bpp, Layer16Bpp};
    const wchar_t* names[] = {L"a", L"b", L"c", L"d", L"e"};
    for (int i = 0; i < 5; ++i) d.Add(kinds[i], names[i], 10 + i);
    CVazavLayer* v = d.Add(LayerVector, L"v", 20);
    CVazavVector* obj = d.e.AddVector(v, 0);
    obj->SetRect(5, 5, 20, 10);
    d.Add(LayerFolder, L"F", 30);
    for (char c : std::string("abcdev")) d.Into(c, 'F');
    d.N('e')->SetLocked(true);
    for (char c : std::string("abcde")) test::Paint(*d.N(c), 3, 4, 11);
    double cx0 = 0, cy0 = 0;
    obj->RegionCenter(cx0, cy0);
    d.Select("F");
    EXPECT_EQ(EventLayerMirror(d), EDIT_MIRROR_FOLDER_UPDATE);
    for (char c : std::string("abcd")) {
        EXPECT_EQ(Raw(*d.N(c), 3, 4), 0u) << c;
        EXPECT_NE(Raw(*d.N(c), d.N(c)->Width() - 1 - 3, 4), 0u) << c;
    }
    EXPECT_NE(Raw(*d.N('e'), 3, 4), 0u);
    double cx1 = 0, cy1 = 0;
    obj->RegionCenter(cx1, cy1);
    EXPECT_NEAR(cx1, 100 - cx0, 1.0);
    EXPECT_EQ(d.LastKind(), UndoLayerRange);
    EXPECT_EQ(d.LastStep(), "Folder Mirror");
    const std::string turned = test::DocState(d.e);
    EXPECT_EQ(EventLayerUpsideDown(d), EDIT_FLIP_FOLDER_UPDATE);
    EXPECT_EQ(d.LastStep(), "Folder Upside Down");
    d.UndoOne();
    EXPECT_EQ(test::DocState(d.e), turned);

    NLayerActionDoc empty;
    empty.Add(LayerFolder, L"F", 10);
    empty.Select("F");
    EXPECT_EQ(EventLayerMirror(empty), EDIT_MIRROR_FOLDER_UPDATE);
    EXPECT_FALSE(empty.h.CanUndo());
}

TEST(LayerFlip, RefusesHiddenAndLockedLayersAndIsOfferedByKind)
{
    for (bool hidden : {true, false}) {
        NLayerActionDoc d;
        CVazavLayer* l = d.Add(Layer32Bpp, L"a", 10);
        d.e.SetActive(0);
        test::Paint(*l, 3, 3, 5);
        hidden ? l->SetVisible(false) : l->SetLocked(true);
        EXPECT_EQ(EventLayerMirror(d), 0);
        EXPECT_NE(Raw(*l, 3, 3), 0u);
        EXPECT_FALSE(d.h.CanUndo());
    }
    const struct {
        TLayerType kind;
        bool selection, offered;
    } cases[] = {{Layer1Bpp, true, true},    {Layer16Bpp, false, true}, {Layer64Bpp, true, true},
                 {LayerVector, true, true},  {LayerFolder, false, true}, {LayerFolder, true, false},
                 {LayerText, false, false},  {LayerPen, false, false}};
    for (const auto& c : cases) {
        NLayerActionDoc d;
        d.Add(c.kind, L"a", 10);
        d.e.SetActive(0);
        if (c.selection) test::SelectShape(d.e, NRECT(5, 5, 4, 4), [](int, int) { return uint8_t(200); });
        EXPECT_EQ(CanEventLayerFlip(d), c.offered) << int(c.kind) << " " << c.selection;
    }
    NLayerActionDoc two;
    two.Stack("ab");
    two.Select("ab");
    EXPECT_FALSE(CanEventLayerFlip(two));
}

} // namespace
} // namespace zelk
