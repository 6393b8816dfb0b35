/*
 * Checks overlay images from storage to drawing: the list that holds up to eight of them, the
 * pixels, offset and pyramid of a single one, and their blending over a piece of the composite.
 * The drawing tests keep a plain list of coloured rectangles in step with the real overlays and
 * work out the wanted pixels from it one at a time. BltOverlay must match that model whatever the
 * piece's offset, background or slot, and must leave the piece alone where no overlay reaches.
 */
#include "_vazav/document/engine_overlay.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/document/pyramid_expect.h"
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt_dispatch.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

using namespace zelk;
using zelk::test::NDoc;
using zelk::test::Peek;
using zelk::test::Poke;

namespace {

CImage32 Plain(int w, int h, uint32_t argb)
{
    CImage32 img(w, h);
    img.Fill(MakeBpp32(argb));
    return img;
}

void ExpectPyramidFits(const COverlayImage& o)
{
    zelk::test::ExpectPyramidFits(o.Mipmap(), o.Img());
}

// ---------------------------------------------------------------- the list

TEST(OverlayList, HoldsEightInOrderAndRefusesTheNinth)
{
    NDoc doc;
    CVazavEngineOverlay& list = *doc.e.Overlay();
    EXPECT_EQ(list.OverlayNum(), 0);
    EXPECT_EQ(list.Overlay(0), nullptr);

    std::vector<COverlayImage*> added;
    const CImage32 src = Plain(3, 2, 0xFF102030u);
    for (int i = 0; i < CVazavEngineOverlay::OVERLAY_MAX; ++i) {
        // Even indices are made empty and odd ones from the image, so added[0] and added[1] below
        // stand for the two kinds.
        COverlayImage* o = i % 2 ? list.AddOverlay(&src) : list.AddOverlay();
        ASSERT_NE(o, nullptr) << i;
        EXPECT_EQ(list.OverlayNum(), i + 1);
        added.push_back(o);
    }
    // Both ways of adding must refuse at the limit, and the eight already there keep their places.
    EXPECT_EQ(list.AddOverlay(), nullptr);
    EXPECT_EQ(list.AddOverlay(&src), nullptr);
    EXPECT_EQ(list.OverlayNum(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(list.Overlay(i), added[size_t(i)]) << i;
    EXPECT_EQ(list.Overlay(8), nullptr);
    EXPECT_EQ(list.Overlay(-1), nullptr);

    // An empty one is 0 x 0 at the origin; one made from an image holds it.
    EXPECT_EQ(added[0]->Img().Width(), 0);
    EXPECT_EQ(added[0]->OfsX(), 0);
    EXPECT_EQ(added[0]->OfsY(), 0);
    ExpectPyramidFits(*added[0]);
    EXPECT_EQ(added[1]->Img().Width(), 3);
    EXPECT_EQ(Peek(added[1]->Img(), 2, 1).argb, 0xFF102030u);

    list.ClearOverlay();
    EXPECT_EQ(list.OverlayNum(), 0);
    EXPECT_EQ(list.Overlay(0), nullptr);
    EXPECT_NE(list.AddOverlay(), nullptr);
    EXPECT_EQ(list.OverlayNum(), 1);
}

TEST(OverlayList, AnImageThatCannotBeTakenAddsNothing)
{
    NDoc doc;
    CVazavEngineOverlay& list = *doc.e.Overlay();
    ASSERT_NE(list.AddOverlay(), nullptr);
    // Wider than any tiled image may be.
    const CImage32 tooWide = Plain(IMAGE_TILE_MAX_SIDE + 1, 1, 0xFFFFFFFFu);
    // One column past the limit fails after an overlay was already added, so the count of 1 below
    // shows that a refused image leaves no half-made entry behind.
    EXPECT_EQ(list.AddOverlay(&tooWide), nullptr);
    EXPECT_EQ(list.AddOverlay(nullptr), nullptr);
    EXPECT_EQ(list.OverlayNum(), 1);
    EXPECT_EQ(list.Overlay(1), nullptr);
}

// ---------------------------------------------------------------- one overlay

// A 300 x 5 image: 2 x 2 blocks of one colour each, so that every level-1 pixel
// is one block's colour, and an empty tile column at the right.
struct Pattern {
    // Pixel (20, 2) gives (20 / 2) % 7 = 3 in red and 2 / 2 = 1 in green, so 0xFF030140. Red
    // repeats every 14 columns, which does not divide 128, so the first two tiles differ and a
    // mix-up between them would show.
    static uint32_t Colour(int x, int y)
    {
        if (x >= 256) return 0;
        return 0xFF000000u | uint32_t((x / 2) % 7) << 16 | uint32_t(y / 2) << 8 | 0x40u;
    }
    static CImage32 Make()
    {
        CImage32 img(300, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 300; ++x) img.PixelSetNC(x, y, MakeBpp32(Colour(x, y)));
        return img;
    }
};

TEST(OverlayImage, SetTakesThePixelsAndRebuildsThePyramid)
{
    COverlayImage o;
    // Set replaces pixels only: this offset must still be there afterwards.
    o.SetOfs(4, 9);
    Poke(o.Img(), 0, 0, MakeBpp32(0xFFFFFFFFu)); // replaced by Set
    const CImage32 src = Pattern::Make();
    ASSERT_TRUE(o.Set(&src));

    ASSERT_EQ(o.Img().Width(), 300);
    ASSERT_EQ(o.Img().Height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(Peek(o.Img(), x, y).argb, Pattern::Colour(x, y)) << x << "," << y;
    // Tile 2 starts at column 256, where the pattern turns fully transparent.
    EXPECT_EQ(o.Img().Tile(2, 0), nullptr) << "an all-empty tile stays absent";
    EXPECT_EQ(o.OfsX(), 4);
    EXPECT_EQ(o.OfsY(), 9);

    ExpectPyramidFits(o);
    const CImageTile<CImage32>& level1 = *o.Mipmap().Level(1);
    // Each level-1 pixel covers a 2 x 2 block of one colour, so its top left pixel tells the
    // result without any rounding. Two rows use up source rows 0 to 3; row 4 has no partner row
    // and is left out.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(Peek(level1, x, y).argb, Pattern::Colour(2 * x, 2 * y)) << x << "," << y;

    // A second, smaller image replaces the first and its pyramid.
    const CImage32 small = Plain(6, 6, 0x80FF0000u);
    ASSERT_TRUE(o.Set(&small));
    EXPECT_EQ(o.Img().Width(), 6);
    EXPECT_EQ(Peek(o.Img(), 0, 0).argb, 0x80FF0000u);
    ExpectPyramidFits(o);
    EXPECT_EQ(Peek(*o.Mipmap().Level(1), 2, 2).argb, 0x80FF0000u);

    // A refused null must leave the previous image whole, seen here at its last pixel.
    EXPECT_FALSE(o.Set(nullptr));
    EXPECT_EQ(Peek(o.Img(), 5, 5).argb, 0x80FF0000u);
}

TEST(OverlayImage, CopyTakesPixelsOffsetsAndAPyramidOfItsOwn)
{
    COverlayImage src;
    const CImage32 pattern = Pattern::Make();
    ASSERT_TRUE(src.Set(&pattern));
    src.SetOfs(3, -7);

    COverlayImage dst;
    // The target first holds a larger image, so tiles or pyramid levels left over from it would
    // show after the copy.
    const CImage32 big = Plain(500, 400, 0xFF00FF00u);
    ASSERT_TRUE(dst.Set(&big));
    ASSERT_TRUE(dst.Copy(&src));

    EXPECT_EQ(dst.OfsX(), 3);
    EXPECT_EQ(dst.OfsY(), -7);
    ASSERT_EQ(dst.Img().Width(), 300);
    ASSERT_EQ(dst.Img().Height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(Peek(dst.Img(), x, y).argb, Pattern::Colour(x, y)) << x << "," << y;
    ExpectPyramidFits(dst);
    EXPECT_EQ(Peek(*dst.Mipmap().Level(1), 10, 1).argb, Pattern::Colour(20, 2));

    // The copy shares nothing with its source.
    Poke(src.Img(), 0, 0, MakeBpp32(0xFF0000FFu));
    // The source's pyramid is rebuilt from the changed pixel, so sharing at either the image or
    // the level below would show up in the copy.
    src.Mipmap().Update();
    EXPECT_EQ(Peek(dst.Img(), 0, 0).argb, Pattern::Colour(0, 0));
    EXPECT_EQ(Peek(*dst.Mipmap().Level(1), 0, 0).argb, Pattern::Colour(0, 0));

    // Copying onto itself must succeed without first emptying the image it is about to read.
    EXPECT_TRUE(dst.Copy(&dst));
    EXPECT_EQ(dst.OfsX(), 3);
    EXPECT_EQ(Peek(dst.Img(), 20, 2).argb, Pattern::Colour(20, 2));
    EXPECT_FALSE(dst.Copy(nullptr));
}

// ---------------------------------------------------------------- over the composite

// The destination-alpha normal blend of a 32-bit pixel at full opacity, from its
// rules: an empty destination takes the source, an opaque source replaces, an opaque
// destination mixes its colour, anything else goes source-over.
TBpp32 OverDA(TBpp32 d, TBpp32 s)
{
    const uint32_t a = s.a, da = d.a;
    // This test comes first, so an empty source over an empty destination gives back the
    // destination with its colour untouched.
    if (a == 0) return d;
    if (da == 0 || a == 255) return s;
    uint8_t* dc[3] = {&d.r, &d.g, &d.b};
    const uint8_t sc[3] = {s.r, s.g, s.b};
    if (da == 255) {
        // Blue at alpha 128 over opaque red gives red 255 * 127 / 255 = 127 and blue 255 * 128 /
        // 255 = 128; the alpha stays 255.
        for (int k = 0; k < 3; ++k) *dc[k] = uint8_t((*dc[k] * (255 - a) + sc[k] * a) / 255);
        return d;
    }
    // t is the resulting alpha times 255, and the weights (255 - a) * da and p add up to it, so a
    // mixed channel stays between its two inputs. Alpha 128 over alpha 96 gives p = 32640 and t =
    // 24480 + 32640 - 12288 = 44832, so the new alpha is 44832 / 255 = 175, rounded down. Neither
    // alpha is 0 here, so t is not 0.
    const uint32_t p = a * 255, t = 255 * da + p - a * da;
    for (int k = 0; k < 3; ++k)
        if (*dc[k] != sc[k]) *dc[k] = uint8_t(((255 - a) * da * *dc[k] + p * sc[k]) / t);
    d.a = uint8_t(t / 255);
    return d;
}

// The 64-bit output goes through the 32-into-64 NormalDA kernel, checked on its own
// with the kernels; here it is applied one pixel at a time as the reference.
TBpp64 OverDA64(TBpp64 d, TBpp32 s)
{
    CBltInfo<TBpp64> info;
    info.type = TBltType::NormalDA;
    Blt(&info, &s, 0, &d, 0, 1);
    return d;
}

// Canvas 300 x 300 with three overlays: 0 an opaque red square, 1 a half-transparent
// blue square that overlaps it, 2 a single opaque green pixel far down the canvas.
class OverlayComposite : public ::testing::Test {
protected:
    static constexpr uint32_t RED = 0xFFFF0000u;
    static constexpr uint32_t BLUE = 0x800000FFu;
    static constexpr uint32_t GREEN = 0xFF00FF00u;

    NDoc doc{300, 300};
    // This refers into doc, so doc must stay declared before it: members are initialised in
    // declaration order.
    CVazavEngineOverlay& list = *doc.e.Overlay();

    struct Piece {
        TBpp32 colour;
        int x, y, w, h;
    };
    // The model of the overlay list, in the same index order; a test that changes one by hand must
    // change the other if it goes on to use Expected.
    std::vector<Piece> pieces;

    void SetUp() override
    {
        // Red covers rows 120 to 149 and so crosses the edge between the 128-row bands 0 and 1.
        // Blue overlaps it in columns 120 to 139, rows 130 to 149, where the drawing order
        // matters.
        Add(RED, 100, 120, 40, 30);
        Add(BLUE, 120, 130, 50, 20);
        Add(GREEN, 250, 290, 1, 1);
    }
    void Add(uint32_t argb, int x, int y, int w, int h)
    {
        const CImage32 img = Plain(w, h, argb);
        COverlayImage* o = list.AddOverlay(&img);
        // A failed ASSERT returns from this function only, which must therefore be void; the piece
        // is then not recorded, so the model still matches the list.
        ASSERT_NE(o, nullptr);
        o->SetOfs(x, y);
        pieces.push_back({MakeBpp32(argb), x, y, w, h});
    }
    // Every piece over canvas pixel (cx, cy), index 0 first.
    template <class P, class F>
    P Expected(P background, int cx, int cy, F over) const
    {
        // Each piece blends over the result of the ones before it, so a later index ends up on
        // top. The right and bottom edges are exclusive.
        P c = background;
        for (const Piece& p : pieces)
            if (cx >= p.x && cx < p.x + p.w && cy >= p.y && cy < p.y + p.h) c = over(c, p.colour);
        return c;
    }
};

// One piece of the canvas to draw into: w x h pixels, starting band * h rows down and -xoff
// columns in.
struct Band {
    const char* what;
    uint32_t background;
    int w, h, band, xoff;
};

TEST_F(OverlayComposite, OverlaysLieOverThePieceInIndexOrderAtTheirOffsets)
{
    const Band bands[] = {
        {"whole width, opaque white", 0xFFFFFFFFu, 300, 128, 1, 0},
        {"whole width, transparent", 0x00000000u, 300, 128, 1, 0},
        {"whole width, half-transparent grey", 0x60808080u, 300, 128, 0, 0},
        {"one tile, right of the origin", 0xFFFFFFFFu, 128, 128, 1, -128},
        {"the last band, past the bottom", 0xFF000000u, 300, 128, 2, 0},
    };
    for (const Band& b : bands) {
        SCOPED_TRACE(b.what);
        CImage32 out = Plain(b.w, b.h, b.background);
        const int yoff = -b.band * b.h;
        // Offsets move the canvas against the piece, so piece pixel (ox, oy) is canvas pixel (ox -
        // xoff, oy - yoff). In band 2 yoff is -256, which puts the green pixel of canvas row 290
        // at row 34; rows from 44 on lie below the 300-row canvas and keep the background.
        list.BltOverlay(&out, nullptr, b.xoff, yoff, -1);
        for (int oy = 0; oy < b.h; ++oy)
            for (int ox = 0; ox < b.w; ++ox) {
                const TBpp32 want =
                    Expected(MakeBpp32(b.background), ox - b.xoff, oy - yoff, OverDA);
                ASSERT_EQ(out.PixelGet(ox, oy).argb, want.argb) << ox << "," << oy;
            }
    }
}

TEST_F(OverlayComposite, BothDepthsAtOnceThroughAnySlot)
{
    const int band = 1, yoff = -128;
    // Drawn without a 64-bit output and with slot -1, this is what the 32-bit output must equal
    // for each slot, also when both depths are drawn in one call.
    CImage32 ref32 = Plain(300, 128, 0x00000000u);
    list.BltOverlay(&ref32, nullptr, 0, yoff, -1);
    for (int slot : {0, 7, 15}) {
        SCOPED_TRACE(slot);
        CImage32 out32 = Plain(300, 128, 0x00000000u);
        CImage64 out64(300, 128);
        // The 64-bit background is opaque while the 32-bit one is transparent, so the two outputs
        // need different blends in the same call and cannot be mixed up unnoticed.
        out64.Fill(MakeBpp64(0xFFFF800040002000ull));
        list.BltOverlay(&out32, &out64, 0, yoff, slot);
        for (int oy = 0; oy < 128; ++oy)
            for (int ox = 0; ox < 300; ++ox) {
                ASSERT_EQ(out32.PixelGet(ox, oy).argb, ref32.PixelGet(ox, oy).argb);
                const TBpp64 want = Expected(MakeBpp64(0xFFFF800040002000ull), ox,
                                             oy + band * 128, OverDA64);
                ASSERT_EQ(out64.PixelGet(ox, oy).argb, want.argb) << ox << "," << oy;
            }
    }
    // Something was drawn at all.
    EXPECT_EQ(ref32.PixelGet(100, 0).argb, RED);
}

TEST_F(OverlayComposite, OverlaysOutsideThePieceOrEmptyChangeNothing)
{
    CImage32 out = Plain(300, 128, 0xFF123456u);
    // The piece of rows 128 .. 255 in the columns right of every overlay.
    list.BltOverlay(&out, nullptr, -300, -128, -1);
    // With no output at all the call must simply return.
    list.BltOverlay(nullptr, nullptr, 0, 0, -1);
    // Positions beyond the int range on either side.
    for (int far : {INT_MAX, INT_MIN}) {
        // An overlay lands at its own offset plus the piece's. Cut to 32 bits, INT_MAX + INT_MAX
        // is -2 and INT_MIN + INT_MIN is 0, which would wrongly bring the overlays into view.
        for (int i = 0; i < list.OverlayNum(); ++i) list.Overlay(i)->SetOfs(far, far);
        list.BltOverlay(&out, nullptr, far, far, -1);
    }
    ASSERT_NE(list.AddOverlay(), nullptr); // 0 x 0
    // The new overlay has index 3, after the three from SetUp, which still sit at INT_MIN. It lies
    // inside the piece, so its empty size alone keeps it from drawing.
    list.Overlay(3)->SetOfs(0, 0);
    list.BltOverlay(&out, nullptr, 0, 0, -1);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(out.PixelGet(x, y).argb, 0xFF123456u) << x << "," << y;
}

TEST_F(OverlayComposite, AnOverlayHangingOverTheEdgeIsClipped)
{
    list.ClearOverlay();
    pieces.clear();
    // The square spans columns -20 to 9 and rows -10 to 19, so the 16 x 16 piece shows it in
    // columns 0 to 9 of each row, with its left, top and bottom cut off.
    Add(RED, -20, -10, 30, 30);
    CImage32 out = Plain(16, 16, 0xFF000000u);
    list.BltOverlay(&out, nullptr, 0, 0, -1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(out.PixelGet(x, y).argb, x < 10 && y < 20 ? RED : 0xFF000000u)
                << x << "," << y;
}

} // namespace
