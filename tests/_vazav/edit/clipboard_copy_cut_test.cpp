// Copy, merged copy and cut: what reaches the system clipboard (format, size, pixel
// values worked out from the painted values and the selection's values), the copy
// record, and a cut that removes exactly what it copied and is undone exactly.
#include "_vazav/edit/edit_clipboard.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "tests/_vazav/edit/clipboard_test_util.h"

#include <algorithm>
#include <string>

namespace zelk {
namespace {

using test::Argb;
using test::Argb64;
using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

class ClipboardCopy : public test::NClipboardTest {
protected:
    // A layer of the kind, current, with every pixel painted by Value.
    CVazavLayer* Painted(NLayerActionDoc& d, TLayerType kind, const wchar_t* name = L"a", int id = 10)
    {
        CVazavLayer* l = d.Add(kind, name, id);
        for (int y = 0; y < d.e.Height(); ++y)
            for (int x = 0; x < d.e.Width(); ++x) Put(*l, x, y);
        d.e.SetActive(d.e.LayerNum() - 1);
        return l;
    }
    // The painted values, by layer pixel.
    static TBpp32 C32(int x, int y) { return Argb(250, uint8_t(x), uint8_t(y), uint8_t(x ^ y)); }
    static TBpp64 C64(int x, int y)
    {
        return Argb64(65535, uint16_t(x * 257 + 3), uint16_t(y * 200), 0x8080);
    }
    static uint8_t C8(int x, int y) { return uint8_t((x * 7 + y * 3) % 256); }
    static uint16_t C16(int x, int y) { return uint16_t(x * 251 + y * 17); }
    static uint8_t C1(int x, int y) { return uint8_t((x + 2 * y) % 3 == 0); }
    static void Put(CVazavLayer& l, int x, int y)
    {
        switch (l.Type()) {
        case Layer1Bpp: Poke(l.Img1(), x, y, TBpp1{C1(x, y)}); break;
        case Layer8Bpp: Poke(l.Img8(), x, y, TBpp8{C8(x, y)}); break;
        case Layer16Bpp: Poke(l.Img16(), x, y, TBpp16{C16(x, y)}); break;
        case Layer32Bpp: Poke(l.Img32(), x, y, C32(x, y)); break;
        case Layer64Bpp: Poke(l.Img64(), x, y, C64(x, y)); break;
        default: break;
        }
    }
    static void Select(NLayerActionDoc& d, const NRECT& r, uint8_t v)
    {
        CVazavSelect* s = d.e.SelectNum() ? d.e.CurrentSelect() : d.e.AddSelect(d.e.Width(), d.e.Height());
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Poke(s->Mask(), x, y, TBpp8{v});
    }
    static void CopyPos(NLayerActionDoc& d, int& x, int& y) { d.system.GetCopyPos(x, y, &d.e); }
};

// The clipboard's form of each depth over a rectangular selection: the image is the
// rectangle, its pixels those of the layer there, in the depth's form.
TEST_F(ClipboardCopy, SelectionOfEachDepthGivesItsForm)
{
    const NRECT r(10, 20, 100, 50);
    struct Case {
        TLayerType kind;
        QImage::Format format;
    };
    const Case cases[] = {{Layer32Bpp, QImage::Format_ARGB32},
                          {Layer64Bpp, QImage::Format_ARGB32},
                          {Layer8Bpp, QImage::Format_Indexed8},
                          {Layer16Bpp, QImage::Format_Indexed8},
                          {Layer1Bpp, QImage::Format_Mono}};
    for (const Case& c : cases) {
        NLayerActionDoc d;
        Painted(d, c.kind);
        Select(d, r, 255);
        EventCopy(d);
        const QImage q = Clip();
        ASSERT_EQ(q.format(), c.format) << c.kind;
        ASSERT_EQ(q.size(), QSize(100, 50)) << c.kind;
        int x = -1, y = -1;
        CopyPos(d, x, y);
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 20);
        int wrong = 0;
        for (int j = 0; j < 50; ++j)
            for (int i = 0; i < 100; ++i) {
                const int lx = 10 + i, ly = 20 + j;
                switch (c.kind) {
                case Layer32Bpp: wrong += Word(q, i, j) != C32(lx, ly).argb; break;
                case Layer64Bpp: {
                    const TBpp64 v = C64(lx, ly);
                    const uint32_t high = uint32_t(v.a >> 8) << 24 | uint32_t(v.r >> 8) << 16 |
                                          uint32_t(v.g >> 8) << 8 | uint32_t(v.b >> 8);
                    wrong += Word(q, i, j) != high;
                    break;
                }
                case Layer8Bpp: wrong += q.pixelIndex(i, j) != 255 - C8(lx, ly); break;
                case Layer16Bpp: wrong += q.pixelIndex(i, j) != 255 - (C16(lx, ly) >> 8); break;
                case Layer1Bpp: wrong += q.pixelIndex(i, j) != 1 - C1(lx, ly); break;
                default: break;
                }
            }
        EXPECT_EQ(wrong, 0) << "kind " << c.kind;
        if (c.format == QImage::Format_Indexed8) {
            ASSERT_EQ(q.colorCount(), 256);
            EXPECT_EQ(q.color(0), 0xFF000000u);
            EXPECT_EQ(q.color(255), 0xFFFFFFFFu);
            EXPECT_EQ(q.color(9), 0xFF090909u);
        }
    }
}

// Partly selected pixels keep their colour and lose 255 - v of their alpha; a cut
// leaves the other part: alpha - v.
TEST_F(ClipboardCopy, FeatheredSelectionSplitsAlphaBetweenCopyAndCut)
{
    NLayerActionDoc d;
    CVazavLayer* l = Painted(d, Layer32Bpp);
    CVazavSelect* s = d.e.AddSelect(d.e.Width(), d.e.Height());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 60; ++x) Poke(s->Mask(), 30 + x, 40 + y, TBpp8{uint8_t(60 + 2 * x + y)});
    EventCopy(d);
    const QImage copied = Clip();
    ASSERT_EQ(copied.size(), QSize(60, 3));
    ASSERT_EQ(EventCut(d), EDIT_CUT_UPDATE);
    EXPECT_EQ(d.LastStep(), "Cut");
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 60; ++x) {
            const int v = 60 + 2 * x + y;
            const TBpp32 c = C32(30 + x, 40 + y);
            const uint32_t rgb = c.argb & 0xFFFFFFu;
            EXPECT_EQ(Word(copied, x, y), uint32_t(250 - (255 - v)) << 24 | rgb) << x << "," << y;
            EXPECT_EQ(Peek(l->Img32(), 30 + x, 40 + y).argb, uint32_t(250 - v) << 24 | rgb) << x << "," << y;
        }
    // Outside the selection nothing moved.
    EXPECT_EQ(Peek(l->Img32(), 29, 40).argb, C32(29, 40).argb);
    EXPECT_EQ(Peek(l->Img32(), 30, 43).argb, C32(30, 43).argb);
}

// Without a selection a whole layer goes; a layer lying off the canvas to the left is
// cut to its first painted column and reaches the image's right and bottom edges.
TEST_F(ClipboardCopy, WithoutSelectionTheWholeImageOrItsPaintedPart)
{
    for (int offset : {0, -30}) {
        NLayerActionDoc d;
        CVazavLayer* l = d.Add(Layer32Bpp, L"a", 10);
        d.e.SetActive(0);
        const int w = l->Img32().Width(), h = l->Img32().Height();
        for (int y = 0; y < h; y += 7)
            for (int x = 5; x < w; x += 3) Poke(l->Img32(), x, y, C32(x, y));
        l->SetOffset(offset, 0);
        d.system.SetCopyPos(4, 4, &d.e);
        EventCopy(d);
        const QImage q = Clip();
        const int first = offset < 0 ? 5 : 0;
        ASSERT_EQ(q.size(), QSize(w - first, h)) << offset;
        int wrong = 0;
        for (int y = 0; y < q.height(); ++y)
            for (int x = 0; x < q.width(); ++x) wrong += Word(q, x, y) != Peek(l->Img32(), x + first, y).argb;
        EXPECT_EQ(wrong, 0) << offset;
        int x = -1, y = -1;
        CopyPos(d, x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

// The mask as operand goes as grey: the high byte of each 16-bit value, lowered by
// 257 (255 - v) under a partial selection.
TEST_F(ClipboardCopy, MaskOperandGoesAsGrey)
{
    NLayerActionDoc d;
    CVazavLayer* l = Painted(d, Layer32Bpp);
    CVazavLayerMask* mask = l->CreateMask(CVazavLayerProp::OpMask);
    ASSERT_NE(mask, nullptr);
    for (int x = 0; x < 8; ++x) Poke(mask->Img(), 50 + x, 60, TBpp16{uint16_t(8000 * x + 300)});
    Select(d, NRECT(50, 60, 8, 1), 255);
    Poke(d.e.CurrentSelect()->Mask(), 57, 60, TBpp8{200});
    EventCopy(d);
    const QImage q = Clip();
    ASSERT_EQ(q.format(), QImage::Format_Indexed8);
    ASSERT_EQ(q.size(), QSize(8, 1));
    for (int x = 0; x < 8; ++x) {
        int v = 8000 * x + 300;
        if (x == 7) v = std::max(0, v - 257 * 55);
        EXPECT_EQ(q.pixelIndex(x, 0), 255 - (v >> 8)) << x;
    }
}

// Two or more selected layers: their composite, a folder drawn once with its content
// (the selected layer inside it is not drawn again), hidden layers included.
TEST_F(ClipboardCopy, SelectedLayersAreComposited)
{
    NLayerActionDoc d;
    d.Stack("abF");
    d.Into('b', 'F');
    Poke(d.N('a')->Img32(), 3, 4, Argb(255, 200, 0, 0));
    Poke(d.N('b')->Img32(), 9, 4, Argb(128, 0, 0, 255));
    d.N('a')->SetVisible(false);
    d.Select("abF");
    Select(d, NRECT(2, 4, 10, 1), 255);
    EventCopy(d);
    const QImage q = Clip();
    ASSERT_EQ(q.size(), QSize(10, 1));
    EXPECT_EQ(Word(q, 1, 0), 0xFFC80000u);
    // Once over transparency the half-covering pixel keeps its alpha; twice it would
    // come out near 192.
    EXPECT_NEAR(int(Word(q, 7, 0) >> 24), 128, 1);
    EXPECT_EQ(Word(q, 0, 0), 0u);
}

// 64- and 16-bit layers take part in the composite in their clipboard forms: colour
// narrowed to the high bytes, density as coverage of the layer colour by its high byte.
TEST_F(ClipboardCopy, DeepLayersJoinTheComposite)
{
    NLayerActionDoc d;
    CVazavLayer* deep = d.Add(Layer64Bpp, L"a", 10);
    CVazavLayer* density = d.Add(Layer16Bpp, L"b", 11);
    Poke(deep->Img64(), 4, 2, Argb64(65535, 0x1234, 0xABCD, 0x00FF));
    Poke(density->Img16(), 6, 2, TBpp16{0x9A00});
    density->SetColor(Argb(255, 10, 200, 30));
    d.Select("ab");
    Select(d, NRECT(4, 2, 3, 1), 255);
    EventCopy(d);
    const QImage q = Clip();
    ASSERT_EQ(q.size(), QSize(3, 1));
    EXPECT_EQ(Word(q, 0, 0), 0xFF12AB00u);
    EXPECT_EQ(Word(q, 1, 0), 0u);
    EXPECT_EQ(Word(q, 2, 0) & 0xFFFFFFu, 0x0AC81Eu);
    EXPECT_NEAR(int(Word(q, 2, 0) >> 24), 0x9A, 1);
}

// The merged copy: the picture as shown, over transparency even on an opaque white
// background, and only the current layer in solo mode.
TEST_F(ClipboardCopy, MergedCopyIsTransparentAndHonoursSolo)
{
    for (bool solo : {false, true}) {
        NLayerActionDoc d;
        d.Stack("ab");
        d.e.SetBGColor(Argb(255, 255, 255, 255));
        d.e.SetTransparentBG(false);
        Poke(d.N('a')->Img32(), 20, 30, Argb(255, 10, 20, 30));
        Poke(d.N('b')->Img32(), 21, 30, Argb(255, 40, 50, 60));
        d.e.SetActive(d.I('b'));
        d.e.SetSoloMode(solo);
        Select(d, NRECT(20, 30, 3, 1), 255);
        EventCopyCombined(d);
        const QImage q = Clip();
        ASSERT_EQ(q.size(), QSize(3, 1));
        EXPECT_EQ(Word(q, 0, 0), solo ? 0u : 0xFF0A141Eu) << solo;
        EXPECT_EQ(Word(q, 1, 0), 0xFF28323Cu) << solo;
        EXPECT_EQ(Word(q, 2, 0), 0u) << solo;
        int x = -1, y = -1;
        CopyPos(d, x, y);
        EXPECT_EQ(x, 20);
        EXPECT_EQ(y, 30);
        EXPECT_FALSE(d.h.CanUndo());
    }
}

// A kind without pixels to copy leaves the clipboard and the position alone, but the
// record names this document.
TEST_F(ClipboardCopy, KindsWithoutPixelsCopyNothing)
{
    NLayerActionDoc other;
    NLayerActionDoc d;
    d.Add(LayerVector, L"v", 10);
    d.e.SetActive(0);
    d.system.SetCopyPos(7, 8, &other.e);
    QGuiApplication::clipboard()->setText("kept");
    EventCopy(d);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("kept"));
    EXPECT_EQ(d.system.CopySourceNumber(), d.e.DocumentNumber());
    int x = -1, y = -1;
    CopyPos(d, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

// A cut of each depth: the clipboard holds the selected pixels, the layer is empty
// there and unchanged elsewhere, and one undo gives the layer back exactly.
TEST_F(ClipboardCopy, CutOfEachDepthRemovesWhatItCopiedAndUndoes)
{
    const NRECT r(100, 50, 40, 30);
    for (TLayerType kind : test::kRasterKinds) {
        NLayerActionDoc d;
        CVazavLayer* l = Painted(d, kind);
        Select(d, r, 255);
        ASSERT_EQ(EventCut(d), EDIT_CUT_UPDATE) << kind;
        EXPECT_EQ(d.LastStep(), "Cut");
        EXPECT_EQ(Clip().size(), QSize(40, 30)) << kind;
        NLayerActionDoc expect;
        CVazavLayer* painted = Painted(expect, kind);
        int wrong = 0;
        for (int y = 40; y < 90; ++y)
            for (int x = 90; x < 150; ++x) {
                const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                wrong += test::Raw(*l, x, y) != (inside ? 0 : test::Raw(*painted, x, y));
            }
        EXPECT_EQ(wrong, 0) << kind;
        ASSERT_NE(d.UndoOne(), 0);
        int restored = 0;
        for (int y = 40; y < 90; ++y)
            for (int x = 90; x < 150; ++x) restored += test::Raw(*l, x, y) != test::Raw(*painted, x, y);
        EXPECT_EQ(restored, 0) << kind;
    }
}

// The whole-layer cut: with the flag and no selection the layer goes whole and is
// emptied, one step gives it back; without the flag nothing changes, yet the record
// names this document.
TEST_F(ClipboardCopy, CutWithoutSelection)
{
    NLayerActionDoc other;
    NLayerActionDoc d;
    CVazavLayer* l = Painted(d, Layer32Bpp);
    d.system.SetCopyPos(5, 6, &other.e);
    EXPECT_EQ(EventCut(d), 0);
    EXPECT_FALSE(d.h.CanUndo());
    EXPECT_EQ(d.system.CopySourceNumber(), d.e.DocumentNumber());
    EXPECT_EQ(Peek(l->Img32(), 7, 7).argb, C32(7, 7).argb);

    ASSERT_EQ(EventCut(d, true), EDIT_CUT_UPDATE);
    const QImage q = Clip();
    ASSERT_EQ(q.size(), QSize(l->Img32().Width(), l->Img32().Height()));
    EXPECT_EQ(Word(q, 7, 7), C32(7, 7).argb);
    EXPECT_TRUE(l->Img32().ColoredRect().IsNull());
    EXPECT_EQ(d.LastStep(), "Cut");
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_FALSE(d.h.CanUndo());
    int wrong = 0;
    for (int y = 0; y < d.e.Height(); y += 5)
        for (int x = 0; x < d.e.Width(); x += 5) wrong += Peek(l->Img32(), x, y).argb != C32(x, y).argb;
    EXPECT_EQ(wrong, 0);
}

// Layers a cut must not change: text and vector layers (0), a locked or hidden layer.
TEST_F(ClipboardCopy, CutRefusesWhatItCannotChange)
{
    struct Case {
        const char* name;
        TLayerType kind;
        bool locked, hidden;
    };
    const Case cases[] = {{"text", LayerText, false, false},
                          {"vector", LayerVector, false, false},
                          {"folder", LayerFolder, false, false},
                          {"locked", Layer32Bpp, true, false},
                          {"hidden", Layer8Bpp, false, true}};
    for (const Case& c : cases) {
        NLayerActionDoc d;
        CVazavLayer* l = Painted(d, c.kind);
        l->SetLocked(c.locked);
        l->SetVisible(!c.hidden);
        Select(d, NRECT(0, 0, 20, 20), 255);
        const uint64_t before = test::Raw(*l, 3, 3);
        EXPECT_EQ(EventCut(d), 0) << c.name;
        EXPECT_FALSE(d.h.CanUndo()) << c.name;
        EXPECT_EQ(test::Raw(*l, 3, 3), before) << c.name;
    }
}

// A selection mask whose tiles are allocated but hold no selected pixel is no
// selection: the copy is the whole layer, the cut does nothing.
TEST_F(ClipboardCopy, AllZeroSelectionIsNoSelection)
{
    NLayerActionDoc d;
    CVazavLayer* l = Painted(d, Layer32Bpp);
    Select(d, NRECT(5, 5, 3, 3), 255);
    Select(d, NRECT(5, 5, 3, 3), 0);
    ASSERT_FALSE(d.e.CurrentSelect()->Mask().ColoredRect().IsNull());
    EventCopy(d);
    EXPECT_EQ(Clip().size(), QSize(l->Img32().Width(), l->Img32().Height()));
    EXPECT_EQ(EventCut(d), 0);
    EXPECT_FALSE(d.h.CanUndo());
}

} // namespace
} // namespace zelk
