// The run walk of the fast fill over 32-bit rows: every level against a plain walk
// over a table of walks (both ways, every length around the register widths, every
// break position, rows at every word alignment), and the fill of a composite, whose
// rows take that walk, against the fill of the same pixels through the 8-bit rows,
// which test pixel by pixel: the same spans in the same order, so an area-limited
// fill stops at the same place.
#include "_vazav/fill/bucket_run_vec.h"

#include "_vazav/fill/bucket_fill.h"
#include "tests/_vazav/edit/edit_test_canvas.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace zelk {
namespace bucket_run_vec_test {
namespace {

// The first pixel from x to to (inclusive) whose equality with ref is not equal.
int PlainRunEnd(const TBpp32* row, int x, int to, int step, uint32_t ref, bool equal)
{
    const int count = (to - x) * step + 1;
    for (int k = 0; k < count; ++k)
        if ((row[x + k * step].argb == ref) != equal) return x + k * step;
    return to + step;
}

TEST(WordRunEnd, EveryLevelStopsAtTheFirstBreakOfTheWalk)
{
    constexpr uint32_t ref = 0x80FF7F01u;
    constexpr int kRoom = 100, kFrom = 12; // walks start kFrom in from either end
    int wrong = 0, walks = 0;
    for (TCpuLevel level : {TCpuLevel::Scalar, TCpuLevel::Sse41, TCpuLevel::Avx2}) {
        if (int(level) > int(DetectedCpuLevel())) continue;
        const detail::TWordRunEnd walk = detail::WordRunEndLevels()[level];
        ASSERT_NE(walk, nullptr);
        for (int shift : {0, 1, 3, 7}) {
            std::vector<TBpp32> buffer(size_t(kRoom + 8));
            TBpp32* row = buffer.data() + shift;
            for (bool equal : {true, false}) {
                for (int step : {1, -1}) {
                    const int from = step > 0 ? kFrom : kRoom - 1 - kFrom;
                    for (int length = 1; length <= 70; ++length) {
                        const int to = from + (length - 1) * step;
                        // No break, a break at each pixel of the walk, one just past
                        // either end (never seen), and two breaks.
                        for (int at = -2; at <= length; ++at) {
                            for (int k = 0; k < kRoom; ++k) {
                                // Words that keep the run; a break differs from ref in
                                // one bit, which moves through every byte of the word.
                                const uint32_t other = ref ^ (1u << (k % 32));
                                row[k].argb = equal ? ref : other;
                            }
                            const auto plant = [&](int i) {
                                if (i < 0 || i >= kRoom) return;
                                row[i].argb = equal ? ref ^ (1u << (i % 32)) : ref;
                            };
                            if (at >= 0) plant(from + at * step);
                            if (at == -1) plant(from - step);
                            if (at == length) plant(to + step);
                            if (at >= 0 && at + 5 < length) plant(from + (at + 5) * step);
                            const int want = PlainRunEnd(row, from, to, step, ref, equal);
                            const int got = walk(row, from, to, step, ref, equal);
                            ++walks;
                            if (got != want && ++wrong <= 5)
                                ADD_FAILURE() << CpuLevelName(level) << " equal " << equal << " step " << step
                                              << " length " << length << " break " << at << " shift " << shift
                                              << ": " << got << " for " << want;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << walks;
}

// Random rows of short and long runs of a few words, walked from every start to
// random ends, at every level.
TEST(WordRunEnd, EveryLevelWalksRandomRunsAsThePlainWalk)
{
    std::mt19937 rng(5);
    constexpr int kW = 300;
    std::vector<TBpp32> row(kW);
    const uint32_t words[] = {0u, 0xFFFFFFFFu, 0x00FFFFFFu, 0xFFFFFFFEu};
    for (int k = 0; k < kW;) {
        const int run = 1 + int(rng() % (rng() % 2 ? 4 : 60));
        const uint32_t w = words[rng() % 4];
        for (int i = 0; i < run && k < kW; ++i) row[size_t(k++)].argb = w;
    }
    int wrong = 0;
    for (TCpuLevel level : {TCpuLevel::Sse41, TCpuLevel::Avx2}) {
        if (int(level) > int(DetectedCpuLevel())) continue;
        const detail::TWordRunEnd walk = detail::WordRunEndLevels()[level];
        for (int from = 0; from < kW; ++from)
            for (int trial = 0; trial < 8; ++trial) {
                const int step = trial % 2 ? 1 : -1;
                const int to =
                    step > 0 ? from + int(rng() % unsigned(kW - from)) : int(rng() % unsigned(from + 1));
                const uint32_t ref = words[rng() % 4];
                const bool equal = rng() % 2;
                wrong += walk(row.data(), from, to, step, ref, equal) !=
                         PlainRunEnd(row.data(), from, to, step, ref, equal);
            }
    }
    EXPECT_EQ(wrong, 0);
}

// An 8-bit layer of walls with gaps, blocks of other values and open ground: its
// composite words part exactly where its bytes do (checked), so the fast fill of the
// composite at tolerance 0 and 1 (whole words) and the fast fill of the layer's own
// rows at tolerance 0 must write the same mask, answer the same and, under an area
// limit, stop after the same span.
TEST(WordRunEnd, CompositeFillTakesTheSpansOfThePixelByPixelFill)
{
    constexpr int W = 301, H = 203;
    test::NEditCanvas c(Layer8Bpp, W, H);
    CImageTile<CImage8>& img = c.layer->Img8();
    std::mt19937 rng(9);
    for (int x = 40; x < W; x += 53) {
        test::NEditCanvas::Paint(img, NRECT(x, 0, 2, H), TBpp8{255});
        test::NEditCanvas::Paint(img, NRECT(x, int(rng() % (H - 10)), 2, 3 + int(rng() % 6)), TBpp8{0});
    }
    for (int i = 0; i < 60; ++i)
        test::NEditCanvas::Paint(
            img, NRECT(int(rng() % W), int(rng() % H), 1 + int(rng() % 40), 1 + int(rng() % 3)),
            TBpp8{uint8_t(rng() % 3 ? 90 : 91)});
    c.doc.UpdateCopy();
    // The premise: one word for each byte and one byte for each word.
    std::map<uint8_t, uint32_t> wordOf;
    std::map<uint32_t, uint8_t> byteOf;
    for (int y = 0; y < H; ++y) {
        const TBpp32* line = c.doc.CacheLine(y, false);
        ASSERT_NE(line, nullptr);
        for (int x = 0; x < W; ++x) {
            const uint8_t v = TilePixel(img, x, y).v;
            const uint32_t w = line[x].argb;
            ASSERT_EQ(wordOf.emplace(v, w).first->second, w) << int(v);
            ASSERT_EQ(byteOf.emplace(w, v).first->second, v) << std::hex << w;
        }
    }
    c.doc.ClearCache();
    ASSERT_GE(wordOf.size(), 4u);
    const NRECT box(30, 20, 200, 150);
    const int seeds[][2] = {{5, 5}, {150, 100}, {W - 1, H - 1}, {41, 50}, {100, 0}};
    for (const auto& s : seeds)
        for (const NRECT* limit : {static_cast<const NRECT*>(nullptr), &box})
            for (int area : {0, 1, 900, 6000, 30000})
                for (int tol : {0, 1}) {
                    const int* maxArea = area ? &area : nullptr;
                    CImageTile<CImage8> fast, plain;
                    ASSERT_TRUE(fast.Resize(W, H));
                    ASSERT_TRUE(plain.Resize(W, H));
                    const bool fastOk = CFillBucketFast::_FillBucket(c.doc, fast, s[0], s[1], TBpp8{255}, tol,
                                                                     false, limit, maxArea);
                    c.doc.ClearCache();
                    CBucketFastWrapper rows(&img);
                    const bool plainOk = CFillBucketFast::_FillBucket(rows, plain, s[0], s[1], TBpp8{255}, 0,
                                                                      false, limit, maxArea);
                    EXPECT_EQ(fastOk, plainOk) << s[0] << "," << s[1] << " area " << area << " tol " << tol;
                    int differ = 0, filled = 0;
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x) {
                            differ += TilePixel(fast, x, y).v != TilePixel(plain, x, y).v;
                            filled += TilePixel(plain, x, y).v != 0;
                        }
                    EXPECT_EQ(differ, 0) << s[0] << "," << s[1] << " area " << area << " tol " << tol;
                    const bool inBox = s[0] >= box.x && s[1] >= box.y && s[0] < box.x + box.width &&
                                       s[1] < box.y + box.height;
                    if (!limit || inBox) {
                        EXPECT_GT(filled, 0);
                    }
                }
}

} // namespace
} // namespace bucket_run_vec_test
} // namespace zelk
