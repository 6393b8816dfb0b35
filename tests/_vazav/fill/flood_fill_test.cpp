// The scan-line flood fills: the difference tests per pixel type, connectivity,
// limits, the border flag, the area limit of the fast fills, and the fast fill of
// the composite against the per-layer fill on a flattened copy.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/fill/bucket_fill.h"
#include "tests/_vazav/edit/edit_test_canvas.h"

#include <gtest/gtest.h>

#include <random>

namespace zelk {
namespace {

using TMask8 = CImageTile<CImage8>;

template <class T>
void Sized(CImageTile<T>& img, int w, int h)
{
    ASSERT_TRUE(img.Resize(w, h));
}

int MaskAt(const TMask8& m, int x, int y) { return TilePixel(m, x, y).v; }

int MaskCount(const TMask8& m)
{
    int n = 0;
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x) n += MaskAt(m, x, y) != 0;
    return n;
}

TBpp64 P64(int a, int r, int g, int b)
{
    TBpp64 p;
    p.a = uint16_t(a), p.r = uint16_t(r), p.g = uint16_t(g), p.b = uint16_t(b);
    return p;
}

TEST(BucketPixelBreak, ColourPairsAgainstTolerance)
{
    struct Case {
        uint32_t a, b;
        int tol;
        bool differs;
    };
    const Case cases[] = {
        {0xFF102030u, 0xFF102030u, 1, false}, // equal words always match
        {0xFF000000u, 0xFF000001u, 1, true},  // below 2 only equal words match
        {0xFF000000u, 0xFF000001u, 2, false},
        {0xFF000000u, 0xFF0A0A0Au, 10, false}, // channel sum 30 = 3 x 10
        {0xFF000000u, 0xFF0A0A0Au, 9, true},
        {0x00000000u, 0xFFFFFFFFu, 254, true},  // transparent against white: alpha 255 apart
        {0x00000000u, 0xFFFFFFFFu, 255, false}, // both white once laid over white
        {0x00123456u, 0x00FFFFFFu, 2, false},   // any two transparent colours
        {0x80000000u, 0xFF7F7F7Fu, 127, false}, // half black over white is grey 127 or 128
        {0x80000000u, 0xFF7F7F7Fu, 126, true},  // alpha 128 apart
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BucketPixelBreak(MakeBpp32(c.a), MakeBpp32(c.b), c.tol), c.differs)
            << std::hex << c.a << " " << c.b << std::dec << " tol " << c.tol;
        EXPECT_EQ(BucketPixelBreak(MakeBpp32(c.b), MakeBpp32(c.a), c.tol), c.differs);
    }
}

TEST(BucketPixelBreak, SixteenBitChannelsScaleTheTolerance)
{
    struct Case {
        TBpp64 a, b;
        int tol;
        bool differs;
    };
    const Case cases[] = {
        {P64(0xFFFF, 0, 0, 0), P64(0xFFFF, 2560, 2560, 2560), 10, false}, // sum 7680 = 10 x 768
        {P64(0xFFFF, 0, 0, 0), P64(0xFFFF, 2560, 2560, 2560), 9, true},
        {P64(0xFFFF, 0, 0, 0), P64(0xFFFF, 2561, 2560, 2560), 10, true},
        {P64(0, 0, 0, 0), P64(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF), 254, true},
        {P64(0, 100, 200, 300), P64(0, 0xFFFF, 0, 0xFFFF), 2, false},
        {P64(0xFFFF, 5, 5, 5), P64(0xFFFF, 5, 5, 6), 1, true},
        {P64(0xFFFF, 0, 0, 0), P64(0xFFFF - 2559, 0, 0, 0), 10, false}, // alpha 2559 <= 2560
        {P64(0xFFFF, 0, 0, 0), P64(0xFFFF - 2559, 0, 0, 0), 9, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BucketPixelBreak(c.a, c.b, c.tol), c.differs) << "tol " << c.tol << " a " << c.a.argb;
}

TEST(FillBucket, EightBitToleranceAroundTheReference)
{
    // One row 85 .. 115: tolerance 10 around 100 takes 90 .. 110 and nothing else.
    CImageTile<CImage8> src;
    Sized(src, 31, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 31; ++x) test::Poke(src, x, y, TBpp8{uint8_t(y == 1 ? 85 + x : 0)});
    TMask8 mask;
    Sized(mask, 31, 3);
    CBucketResult r;
    ASSERT_TRUE(FillBucket(src, mask, 15, 1, TBpp8{255}, 10, nullptr, r));
    for (int x = 0; x < 31; ++x)
        EXPECT_EQ(MaskAt(mask, x, 1), (85 + x >= 90 && 85 + x <= 110) ? 255 : 0) << x;
    EXPECT_EQ(MaskCount(mask), 21);
    EXPECT_EQ(r.pixelCount, 21);
    EXPECT_FALSE(r.touchedBorder);

    // Tolerance 0 accepts equal values only.
    TMask8 exact;
    Sized(exact, 31, 3);
    CBucketResult r0;
    ASSERT_TRUE(FillBucket(src, exact, 15, 1, TBpp8{255}, 0, nullptr, r0));
    EXPECT_EQ(MaskCount(exact), 1);
}

TEST(FillBucket, SixteenBitToleranceCountsInEightBitSteps)
{
    CImageTile<CImage16> src;
    Sized(src, 5, 1);
    const uint16_t v[5] = {30000 - 2561, 30000 - 2560, 30000, 30000 + 2560, 30000 + 2561};
    for (int x = 0; x < 5; ++x) test::Poke(src, x, 0, TBpp16{v[x]});
    TMask8 mask;
    Sized(mask, 5, 1);
    CBucketResult r;
    ASSERT_TRUE(FillBucket(src, mask, 2, 0, TBpp8{255}, 10, nullptr, r));
    EXPECT_EQ(MaskAt(mask, 0, 0), 0);
    EXPECT_EQ(MaskAt(mask, 1, 0), 255);
    EXPECT_EQ(MaskAt(mask, 3, 0), 255);
    EXPECT_EQ(MaskAt(mask, 4, 0), 0);
}

TEST(FillBucket, OneBitIgnoresTolerance)
{
    CImageTile<CImage1> src;
    Sized(src, 20, 20);
    // A set column at x = 8 splits the image.
    for (int y = 0; y < 20; ++y) test::Poke(src, 8, y, TBpp1{1});
    for (int tol : {0, 1, 254}) {
        TMask8 mask;
        Sized(mask, 20, 20);
        CBucketResult r;
        ASSERT_TRUE(FillBucket(src, mask, 2, 2, TBpp8{255}, tol, nullptr, r));
        EXPECT_EQ(MaskCount(mask), 8 * 20) << tol;
        EXPECT_EQ(MaskAt(mask, 8, 5), 0);
    }
}

TEST(FillBucket, DiagonalsDoNotConnect)
{
    CImageTile<CImage8> src;
    Sized(src, 9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) test::Poke(src, x, y, TBpp8{uint8_t((x + y) % 2 ? 255 : 0)});
    TMask8 mask;
    Sized(mask, 9, 9);
    CBucketResult r;
    ASSERT_TRUE(FillBucket(src, mask, 4, 4, TBpp8{255}, 1, nullptr, r));
    EXPECT_EQ(MaskCount(mask), 1);
    EXPECT_EQ(MaskAt(mask, 4, 4), 255);
    EXPECT_EQ(r.pixelCount, 1);
    EXPECT_FALSE(r.touchedBorder);
}

// A 40 x 30 image, 0 everywhere, a ring of 9 around the square 10..19 x 10..19.
struct NRingImage {
    CImageTile<CImage32> src;
    NRingImage()
    {
        src.Resize(40, 30);
        for (int y = 9; y <= 20; ++y)
            for (int x = 9; x <= 20; ++x)
                if (x == 9 || x == 20 || y == 9 || y == 20) test::Poke(src, x, y, MakeBpp32(0xFF000000u));
    }
};

TEST(FillBucket, BorderFlagLimitsAndMarkedSeeds)
{
    NRingImage img;
    {
        TMask8 mask;
        Sized(mask, 40, 30);
        CBucketResult r;
        ASSERT_TRUE(FillBucket(img.src, mask, 15, 15, TBpp8{255}, 1, nullptr, r));
        EXPECT_EQ(r.pixelCount, 100);
        EXPECT_EQ(MaskCount(mask), 100);
        EXPECT_FALSE(r.touchedBorder);
    }
    {
        TMask8 mask;
        Sized(mask, 40, 30);
        CBucketResult r;
        ASSERT_TRUE(FillBucket(img.src, mask, 2, 2, TBpp8{255}, 1, nullptr, r));
        EXPECT_EQ(r.pixelCount, 40 * 30 - 144);
        EXPECT_TRUE(r.touchedBorder);
    }
    {
        // The limit bounds the region; its edges set no flag.
        const NRECT limit(12, 11, 5, 4);
        TMask8 mask;
        Sized(mask, 40, 30);
        CBucketResult r;
        ASSERT_TRUE(FillBucket(img.src, mask, 13, 12, TBpp8{255}, 1, &limit, r));
        EXPECT_EQ(MaskCount(mask), 20);
        for (int y = 11; y < 15; ++y)
            for (int x = 12; x < 17; ++x) EXPECT_EQ(MaskAt(mask, x, y), 255);
        EXPECT_FALSE(r.touchedBorder);
    }
    {
        // A seed on a marked pixel fills nothing and still succeeds.
        TMask8 mask;
        Sized(mask, 40, 30);
        test::Poke(mask, 15, 15, TBpp8{7});
        CBucketResult r;
        EXPECT_TRUE(FillBucket(img.src, mask, 15, 15, TBpp8{255}, 1, nullptr, r));
        EXPECT_EQ(MaskCount(mask), 1);
        EXPECT_EQ(r.pixelCount, 0);
    }
    {
        TMask8 mask;
        Sized(mask, 40, 30);
        CBucketResult r;
        EXPECT_FALSE(FillBucket(img.src, mask, -1, 3, TBpp8{255}, 1, nullptr, r));
        EXPECT_FALSE(FillBucket(img.src, mask, 40, 3, TBpp8{255}, 1, nullptr, r));
        EXPECT_FALSE(FillBucket(img.src, mask, 3, 30, TBpp8{255}, 1, nullptr, r));
        EXPECT_EQ(MaskCount(mask), 0);
    }
}

TEST(FillBucket, OnePixelImage)
{
    CImageTile<CImage64> src;
    Sized(src, 1, 1);
    TMask8 mask;
    Sized(mask, 1, 1);
    CBucketResult r;
    ASSERT_TRUE(FillBucket(src, mask, 0, 0, TBpp8{255}, 1, nullptr, r));
    EXPECT_EQ(r.pixelCount, 1);
    EXPECT_TRUE(r.touchedBorder);
}

TEST(FillBucket, RegionMatchesAPlainSearchOnNoise)
{
    // Random 8-bit noise of few levels across several tiles: the fill equals a
    // plain four-way search with the same test.
    std::mt19937 rng(7);
    const int W = 300, H = 200;
    CImageTile<CImage8> src;
    Sized(src, W, H);
    std::vector<int> v(size_t(W) * H);
    for (int i = 0; i < W * H; ++i) {
        v[size_t(i)] = (rng() % 10) < 7 ? 50 : 200;
        test::Poke(src, i % W, i / W, TBpp8{uint8_t(v[size_t(i)])});
    }
    v[size_t(100 * W + 150)] = 50;
    test::Poke(src, 150, 100, TBpp8{50});
    TMask8 mask;
    Sized(mask, W, H);
    CBucketResult r;
    ASSERT_TRUE(FillBucket(src, mask, 150, 100, TBpp8{255}, 1, nullptr, r));
    std::vector<char> seen(size_t(W) * H, 0);
    std::vector<int> stack{100 * W + 150};
    seen[size_t(stack[0])] = 1;
    int n = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        ++n;
        const int x = i % W, y = i / W;
        const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& q : nb) {
            if (q[0] < 0 || q[1] < 0 || q[0] >= W || q[1] >= H) continue;
            const int j = q[1] * W + q[0];
            if (seen[size_t(j)] || v[size_t(j)] != 50) continue;
            seen[size_t(j)] = 1;
            stack.push_back(j);
        }
    }
    EXPECT_EQ(r.pixelCount, n);
    int wrong = 0;
    for (int i = 0; i < W * H; ++i) wrong += (MaskAt(mask, i % W, i / W) != 0) != (seen[size_t(i)] != 0);
    EXPECT_EQ(wrong, 0);
}

TEST(NSeedQueue, HoldsOnlyTheFrontier)
{
    // A million seeds through a queue that never waits on more than two: the
    // memory held stays small instead of growing with every seed ever pushed.
    NSeedQueue q(0, 0);
    for (int i = 1; i < 1000000; ++i) {
        q.Push(i, i);
        const NPOS p = q.Take();
        ASSERT_EQ(p.x, i - 1);
    }
    EXPECT_EQ(q.Waiting(), 1u);
    EXPECT_LT(q.Held(), 10000u);
}

TEST(CFillBucketFast, WrapperFillAndAreaLimit)
{
    NRingImage ring;
    CImageTile<CImage8> src;
    Sized(src, 40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) test::Poke(src, x, y, TBpp8{uint8_t(TilePixel(ring.src, x, y).a)});
    {
        CBucketFastWrapper rows(&src);
        TMask8 mask;
        Sized(mask, 40, 30);
        EXPECT_TRUE(CFillBucketFast::_FillBucket(rows, mask, 15, 15, TBpp8{255}, 1, false, nullptr, nullptr));
        EXPECT_EQ(MaskCount(mask), 100);
    }
    {
        // Area limit 1: the first span is written, then the fill stops.
        CBucketFastWrapper rows(&src);
        TMask8 mask;
        Sized(mask, 40, 30);
        const int area = 1;
        EXPECT_FALSE(CFillBucketFast::_FillBucket(rows, mask, 15, 15, TBpp8{255}, 1, false, nullptr, &area));
        EXPECT_EQ(MaskCount(mask), 10);
        for (int x = 10; x < 20; ++x) EXPECT_EQ(MaskAt(mask, x, 15), 255);
    }
    {
        CBucketFastWrapper rows(&src);
        TMask8 mask;
        Sized(mask, 40, 30);
        EXPECT_FALSE(CFillBucketFast::_FillBucket(rows, mask, 40, 0, TBpp8{255}, 1, false, nullptr, nullptr));
        EXPECT_EQ(rows.CacheLine(-1, false), nullptr);
        EXPECT_EQ(rows.CacheLine(30, false), nullptr);
    }
}

TEST(CFillBucketFast, CompositeEqualsTheFillOfAFlattenedCopy)
{
    // Two painted layers over several tiles; the fast fill of the composite and the
    // per-layer fill of the rendered composite give the same region.
    test::NEditCanvas c(Layer32Bpp, 300, 260);
    CVazavLayer* top = c.AddLayer(Layer8Bpp);
    test::NEditCanvas::Paint(top->Img8(), NRECT(60, 0, 4, 260), TBpp8{200});
    std::mt19937 rng(3);
    for (int i = 0; i < 40; ++i) {
        const int x = int(rng() % 280), y = int(rng() % 240);
        test::NEditCanvas::Paint(c.layer->Img32(), NRECT(x, y, 2 + int(rng() % 30), 2),
                                 MakeBpp32(0xFF000000u | rng()));
    }
    for (int y = 0; y < 260; y += 7)
        test::NEditCanvas::Paint(c.layer->Img32(), NRECT(130, y, 3, 3), MakeBpp32(0x80FF0000u));
    CRasterizeOption opt;
    opt.solo = c.doc.SoloMode();
    opt.noHalftone = true;
    opt.bgColor = MakeBpp32(0);
    CImageTile<CImage32> flat;
    Sized(flat, 300, 260);
    ASSERT_TRUE(c.doc.Raster()->Rasterize(&flat, &opt));
    for (int tol : {1, 60}) {
        TMask8 fast, plain;
        Sized(fast, 300, 260);
        Sized(plain, 300, 260);
        ASSERT_TRUE(
            CFillBucketFast::_FillBucket(c.doc, fast, 5, 5, TBpp8{255}, tol, false, nullptr, nullptr));
        c.doc.ClearCache();
        CBucketResult r;
        ASSERT_TRUE(FillBucket(flat, plain, 5, 5, TBpp8{255}, tol, nullptr, r));
        EXPECT_GT(r.pixelCount, 1000);
        int differ = 0;
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 300; ++x) differ += MaskAt(fast, x, y) != MaskAt(plain, x, y);
        EXPECT_EQ(differ, 0) << tol;
    }
}

} // namespace
} // namespace zelk
