// The bucket action end to end: on every layer depth and on a layer mask, at
// offsets that are and are not whole tiles, with the canvas and the layer as
// reference, the painted pixels are exactly the region a plain search finds on
// what the canvas shows; expand, anti-aliasing, erase, refusals, selection, undo.
#include "_vazav/fill/bucket_action.h"
#include "tests/_vazav/fill/fill_test_canvas.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::NFillCanvas;

constexpr int W = 400, H = 520;
const TBpp32 kRed = MakeBpp32(0xFFFF0000u);

// A frame 41 x 41 at (20, 10) of the edited image with a spur inside, so that the
// region is no rectangle.
void DrawCells(NFillCanvas& c)
{
    c.InkFrame(NRECT(20, 10, 41, 41));
    c.InkRect(NRECT(30, 10, 1, 25));
    c.doc.UpdateCopy();
}

// One combination to run: the kind of image edited, its offset on the canvas, and what the region
// is searched on, 0 for the canvas and 1 for the layer.
struct NCase {
    int target, ox, oy, reference;
};

class BucketEndToEnd : public ::testing::TestWithParam<NCase> {};

TEST_P(BucketEndToEnd, PaintsThePlainRegionOfWhatTheCanvasShows)
{
    const NCase k = GetParam();
    NFillCanvas c(k.target, W, H, k.ox, k.oy);
    DrawCells(c);
    c.control.bucket.target = k.reference;
    // Position (45, 30) in the edited image, to the right of the spur. Adding the offset turns it
    // into the canvas position that the bucket takes.
    const int sx = k.ox + 45, sy = k.oy + 30;
    const std::vector<uint64_t> shown = k.reference == 0 ? c.Composite() : c.Placed();
    // The expected region is worked out before the fill, on the pixels as they were when clicked;
    // afterwards the paint itself would alter the search.
    const std::vector<char> expect = test::PlainRegion(shown, W, H, sx, sy);
    const std::vector<uint64_t> before = c.Snapshot();
    EventFillBucket(*c.ev, sx, sy, kRed, nullptr);
    const std::vector<char> changed = test::ChangedOnCanvas(c, before);
    int wrong = 0;
    // Counts pixels missed inside the region as well as pixels changed outside it.
    for (size_t i = 0; i < expect.size(); ++i) wrong += (changed[i] != 0) != (expect[i] != 0);
    EXPECT_EQ(wrong, 0);
    // Keeps the comparison from passing on two empty or tiny regions.
    EXPECT_GT(test::Count(expect), 500);
    EXPECT_EQ(c.LastName(), k.target == test::TMask ? "Fill Mask (Bucket)" : "Fill (Bucket)");
    ASSERT_GT(c.Undo(), 0);
    EXPECT_EQ(c.Snapshot(), before);
}

// Each kind of image runs with three offsets and both references, six cases, except the mask,
// which runs with the layer reference only and has three.
std::vector<NCase> Cases()
{
    std::vector<NCase> v;
    const int offsets[3][2] = {{0, 0}, {37, 200}, {128, 256}};
    for (int t = test::T1; t <= test::TMask; ++t)
        for (const auto& o : offsets)
            for (int ref = 0; ref < 2; ++ref) {
                // A hidden-by-mask layer shows nothing on the canvas: only the
                // mask's own values make a region there.
                if (t == test::TMask && ref == 0) continue;
                v.push_back({t, o[0], o[1], ref});
            }
    return v;
}

INSTANTIATE_TEST_SUITE_P(, BucketEndToEnd, ::testing::ValuesIn(Cases()), [](const auto& info) {
    const NCase& k = info.param;
    std::string name = std::string(test::TargetName(k.target)) + "_" + std::to_string(k.ox) + "_" +
                       std::to_string(k.oy) + (k.reference ? "_layer" : "_canvas");
    // Test names may hold only letters, digits and underscores. Kind, offset and reference are all
    // part of the name, which keeps the names distinct.
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
});

TEST(BucketFringe, ExpandAndAntiAliasingChangeOnlyTheFringe)
{
    struct Case {
        int extend;
        bool aa;
    };
    // Expansion is compared with the plain region grown or, for -2, shrunk by the same amount.
    // Anti-aliasing has no single exact result here, so it is held between two bounds.
    for (const Case k : {Case{2, false}, Case{-2, false}, Case{0, true}}) {
        NFillCanvas c(test::T32, W, H, 37, 200);
        DrawCells(c);
        c.control.bucket.expand = k.extend;
        c.control.bucket.antiAlias = k.aa;
        const int sx = 37 + 45, sy = 230;
        const std::vector<char> region = test::PlainRegion(c.Composite(), W, H, sx, sy);
        const std::vector<uint64_t> before = c.Snapshot();
        EventFillBucket(*c.ev, sx, sy, kRed, nullptr);
        const std::vector<char> changed = test::ChangedOnCanvas(c, before);
        if (k.extend != 0) {
            const std::vector<char> expect = test::Grown(region, W, H, k.extend);
            int wrong = 0;
            for (size_t i = 0; i < expect.size(); ++i) wrong += (changed[i] != 0) != (expect[i] != 0);
            EXPECT_EQ(wrong, 0) << k.extend;
        } else {
            // Every region pixel painted; beyond it only a fringe one pixel deep.
            const std::vector<char> ring = test::Grown(region, W, H, 1);
            // Any difference from the old value counts as changed, however faint. The lower limit
            // on the fringe shows that anti-aliasing did something, as a plain fill would meet the
            // first two checks as well.
            int outside = 0, missing = 0, fringe = 0;
            for (size_t i = 0; i < region.size(); ++i) {
                missing += region[i] && !changed[i];
                outside += changed[i] && !ring[i];
                fringe += changed[i] && !region[i];
            }
            EXPECT_EQ(missing, 0);
            EXPECT_EQ(outside, 0);
            EXPECT_GT(fringe, 20);
        }
    }
}

TEST(BucketErase, ClearsInkOnColourInkAndBitLayers)
{
    for (int t : {test::T32, test::T8, test::T1}) {
        NFillCanvas c(t, W, H);
        c.InkRect(NRECT(100, 100, 30, 20));
        c.doc.UpdateCopy();
        c.control.bucket.target = 1;
        c.control.bucket.toggle = true;
        // The colour layer has its alpha protected, and the erase must still bring the alpha of
        // the ink to 0. In the count below a colour pixel is gone once its alpha is 0, whatever
        // colour values remain.
        c.layer->SetProtectAlpha(t == test::T32);
        EventFillBucket(*c.ev, 110, 110, kRed, nullptr);
        int left = 0;
        for (int y = 100; y < 120; ++y)
            for (int x = 100; x < 130; ++x)
                left += c.Get(x, y) != 0 && (t != test::T32 || (c.Get(x, y) >> 24) != 0);
        EXPECT_EQ(left, 0) << test::TargetName(t);
        EXPECT_NE(c.Get(99, 110), 1u);
    }
}

TEST(BucketRefusals, ChangeNothingAndRecordNothing)
{
    struct Case {
        const char* name;
        TLayerType kind;
        bool hidden, locked;
    };
    const Case cases[] = {{"hidden", Layer32Bpp, true, false},
                          {"locked", Layer8Bpp, false, true},
                          {"vector", LayerVector, false, false},
                          {"folder", LayerFolder, false, false}};
    for (const Case& k : cases) {
        test::NEditCanvas c(k.kind, 200, 150);
        // With the skip-black check off, a refusal here must come from the state or the kind of
        // the layer.
        c.control.bucket.protect = false;
        c.layer->SetVisible(!k.hidden);
        c.layer->SetLocked(k.locked);
        const bool raster = c.layer->TypeBitmap();
        // The raster test comes first so that the 32-bit image is never asked of a vector or
        // folder layer.
        const uint64_t before = raster && c.layer->Is32Bpp() ? TilePixel(c.layer->Img32(), 10, 10).argb : 0;
        EventFillBucket(*c.ev, 10, 10, kRed, nullptr);
        EXPECT_EQ(c.LastName(), "") << k.name;
        if (raster && c.layer->Is32Bpp()) {
            EXPECT_EQ(TilePixel(c.layer->Img32(), 10, 10).argb, before);
        }
        if (raster && c.layer->Is8Bpp()) {
            EXPECT_EQ(TilePixel(c.layer->Img8(), 10, 10).v, 0);
        }
    }
}

TEST(BucketRefusals, BlackPointsAndAHeldLock)
{
    // With the skip-black check on and Control up, a click on black fills nothing.
    NFillCanvas c(test::T32, 200, 150);
    c.InkRect(NRECT(10, 10, 20, 20));
    c.doc.UpdateCopy();
    c.control.bucket.protect = true;
    EventFillBucket(*c.ev, 15, 15, kRed, nullptr);
    EXPECT_EQ(c.LastName(), "");
    EXPECT_EQ(c.Get(15, 15), 0xFF000000u);
    // Another action holding the lock: the click is ignored.
    c.control.bucket.protect = false;
    // The test holds the lock itself during the click and must give it back before the last fill.
    ASSERT_TRUE(c.ev->TryLock());
    EventFillBucket(*c.ev, 100, 100, kRed, nullptr);
    c.ev->Unlock();
    EXPECT_EQ(c.LastName(), "");
    EXPECT_EQ(c.Get(100, 100), 0u);
    // The same black pixel is filled once the check is off and the lock is free, which shows that
    // the earlier clicks were stopped by those two and not by the setup.
    EventFillBucket(*c.ev, 15, 15, kRed, nullptr);
    EXPECT_EQ(c.Get(15, 15), 0xFFFF0000u);
}

TEST(BucketSelection, OutsideDoesNothingInsideFillsOnlySelected)
{
    NFillCanvas c(test::T8, W, H);
    c.Select(NRECT(50, 40, 30, 20), 255);
    c.doc.UpdateCopySelect();
    c.control.bucket.target = 1;
    EventFillBucket(*c.ev, 10, 10, kRed, nullptr);
    EXPECT_EQ(c.LastName(), "");
    EXPECT_EQ(c.Get(10, 10), 0u);
    const std::vector<uint64_t> before = c.Snapshot();
    CImageTile<CImage8> press;
    press.Resize(W, H);
    EventFillBucket(*c.ev, 60, 50, kRed, &press);
    const std::vector<char> changed = test::ChangedOnCanvas(c, before);
    // The layer is blank, so without the selection the region would be the whole canvas. Clipping
    // leaves the 600 selected pixels, and the press image gets 255 on those same pixels and 0
    // right beside them.
    EXPECT_EQ(test::Count(changed), 30 * 20);
    for (int y = 40; y < 60; ++y)
        for (int x = 50; x < 80; ++x) {
            EXPECT_EQ(changed[size_t(y) * W + size_t(x)], 1);
            EXPECT_EQ(TilePixel(press, x, y).v, 255);
        }
    EXPECT_EQ(TilePixel(press, 49, 50).v, 0);
}

TEST(BucketPixels, PaintedValuesPerDepth)
{
    // Red has luminance 85: ink layers take 255 - 85 = 170, the 1-bit layer sets
    // its bits (below 128), colour layers the colour itself.
    for (int t : {test::T8, test::T1, test::T32}) {
        NFillCanvas c(t, 200, 150);
        c.control.bucket.target = 1;
        // Nothing is drawn on the layer, so the fill from (5, 5) spreads over all of it and one
        // distant pixel is enough to read the value. The 85 is the mean of 255, 0 and 0.
        EventFillBucket(*c.ev, 5, 5, kRed, nullptr);
        const uint64_t expect = t == test::T8 ? 170 : t == test::T1 ? 1 : 0xFFFF0000u;
        EXPECT_EQ(c.Get(100, 100), expect) << test::TargetName(t);
    }
}

} // namespace
} // namespace zelk
