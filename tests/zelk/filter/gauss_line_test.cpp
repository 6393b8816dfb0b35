// The vector forms of the Gaussian line against the scalar form at every level the
// processor has: several sigmas, lines of one pixel, lengths off the register width,
// lines shorter than the kernel, sub-ranges, transparent and saturated pixels, for
// every pixel type; then whole blurred images against the scalar form run row by row
// and column by column.
#include "zelk/filter/gauss_line.h"

#include "tests/zelk/filter/filter_test_util.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_blur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zelk::test {
namespace {

using gauss_detail::GaussLineLevels;
using gauss_detail::GaussLineScratch;
using gauss_detail::NGaussBoxes;

template <class P>
bool Same(P a, P b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The content of a line: 0 noise; 1 noise with every third pixel transparent and
// runs of zeros; 2 every channel at its maximum; 3 one pixel lit in a dark line.
template <class P>
P Pixel(int content, int i, uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const uint64_t bits = uint64_t(seed) << 32 | (seed * 2654435761u);
    P p;
    if (content == 2)
        std::memset(&p, 0xFF, sizeof p);
    else if (content == 3)
        std::memset(&p, i == 5 ? 0xFF : 0, sizeof p);
    else
        std::memcpy(&p, &bits, sizeof p);
    if (content == 1 && (i % 3 == 0 || (i / 8) % 4 == 1)) {
        if constexpr (sizeof(P) >= 4)
            p.a = 0;
        else
            std::memset(&p, 0, sizeof p);
    }
    return p;
}

template <class P>
class GaussLineLevelsTest : public ::testing::Test {
};

using PixelTypes = ::testing::Types<TBpp8, TBpp16, TBpp32, TBpp64>;
TYPED_TEST_SUITE(GaussLineLevelsTest, PixelTypes);

TYPED_TEST(GaussLineLevelsTest, EveryLevelGivesTheScalarIntegers)
{
    using P = TypeParam;
    // 420 and 700 pass the bound of the 32-bit lanes, where the vector forms hand
    // the line to the scalar one.
    const double sigmas[] = {0.2, 0.5, 1.0, 2.0, 3.7, 10.0, 50.0, 420.0, 700.0};
    const int lengths[] = {1, 2, 3, 7, 8, 9, 15, 17, 31, 33, 64, 100, 301, 1030};
    const auto& levels = GaussLineLevels<P>();
    const auto scalar = levels[TCpuLevel::Scalar];
    for (double sigma : sigmas) {
        int n = 0;
        const std::vector<int> w = GaussTable(sigma, n);
        NGaussBoxes boxes;
        ASSERT_TRUE(boxes.Init(w.data(), n));
        for (int len : lengths)
            for (int content = 0; content < 4; ++content)
                for (int skip : {0, 3}) {
                    // The line [skip, skip + len) inside a buffer with margins either side.
                    const int first = skip, end = skip + len, size = end + 5;
                    uint32_t seed = uint32_t(len * 131 + content * 7 + skip);
                    std::vector<P> in(static_cast<size_t>(size));
                    for (int i = 0; i < size; ++i) in[size_t(i)] = Pixel<P>(content, i - first, seed);
                    P mark;
                    std::memset(&mark, 0x5A, sizeof mark);
                    std::vector<uint64_t> scratch(GaussLineScratch(end, n));
                    std::vector<P> want(size_t(size), mark);
                    scalar(in.data(), want.data(), first, end, boxes, scratch.data());
                    for (int level = 1; level <= int(DetectedCpuLevel()); ++level) {
                        std::vector<P> got(size_t(size), mark);
                        std::fill(scratch.begin(), scratch.end(), 0x77);
                        levels.For(TCpuLevel(level))(in.data(), got.data(), first, end, boxes,
                                                     scratch.data());
                        for (int i = 0; i < size; ++i)
                            ASSERT_TRUE(Same(got[size_t(i)], want[size_t(i)]))
                                << CpuLevelName(TCpuLevel(level)) << " sigma " << sigma << " length " << len
                                << " content " << content << " first " << first << " at " << i;
                    }
                }
    }
}

// A table that is no staircase (a weight rising again) runs the scalar form at every level.
TYPED_TEST(GaussLineLevelsTest, ATableThatRisesAgainStillGivesTheScalarIntegers)
{
    using P = TypeParam;
    const int w[] = {64, 10, 30, 5};
    NGaussBoxes boxes;
    ASSERT_TRUE(boxes.Init(w, 3));
    EXPECT_FALSE(boxes.staircase);
    uint32_t seed = 9;
    std::vector<P> in(40);
    for (int i = 0; i < 40; ++i) in[size_t(i)] = Pixel<P>(1, i, seed);
    std::vector<uint64_t> scratch(GaussLineScratch(40, 3));
    std::vector<P> want(40), got(40);
    GaussLineLevels<P>()[TCpuLevel::Scalar](in.data(), want.data(), 0, 40, boxes, scratch.data());
    GaussLineLevels<P>().Pick()(in.data(), got.data(), 0, 40, boxes, scratch.data());
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(Same(got[size_t(i)], want[size_t(i)])) << i;
}

// Its boxes add back up to the weights: at every tap, the steps of the boxes that reach it.
TEST(GaussLineBoxes, TheBoxesSumToEveryWeight)
{
    for (double sigma : {0.5, 2.0, 10.0, 50.0, 300.0}) {
        int n = 0;
        const std::vector<int> w = GaussTable(sigma, n);
        NGaussBoxes boxes;
        ASSERT_TRUE(boxes.Init(w.data(), n));
        ASSERT_TRUE(boxes.staircase);
        EXPECT_LE(boxes.groupEnd[boxes.groups - 1], NGaussBoxes::MOST);
        uint64_t total = 0;
        for (int j = 0; j <= n; ++j) {
            uint64_t height = 0;
            for (int g = 0, t = 0; g < boxes.groups; ++g)
                for (; t < boxes.groupEnd[g]; ++t)
                    if (boxes.radius[t] >= j) height += boxes.step[g];
            EXPECT_EQ(height, uint64_t(w[size_t(j)])) << sigma << " tap " << j;
            total += uint64_t(w[size_t(j)]) * (j ? 2 : 1);
        }
        EXPECT_EQ(boxes.total, total);
    }
}

// The blur of whole images, at the level the processor runs and on the pool, equals
// the scalar line run across every row and then down every column.
template <class T>
void ExpectScalarBlur(int w, int h, double sigma)
{
    using P = typename CImageTile<T>::PixelType;
    CImageTile<T> img;
    ASSERT_TRUE(img.Resize(w, h));
    uint32_t seed = uint32_t(w * 977 + h);
    std::vector<P> plain(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const P p = Pixel<P>(x % 5 == 0 ? 1 : 0, y, seed);
            plain[size_t(y) * size_t(w) + size_t(x)] = p;
            Put(img, x, y, p);
        }
    int n = 0;
    const std::vector<int> table = GaussTable(sigma, n);
    NGaussBoxes boxes;
    ASSERT_TRUE(boxes.Init(table.data(), n));
    const auto scalar = GaussLineLevels<P>()[TCpuLevel::Scalar];
    std::vector<uint64_t> scratch(GaussLineScratch(std::max(w, h), n));
    std::vector<P> line(size_t(std::max(w, h))), out(line.size());
    auto nonZero = [](const std::vector<P>& v, int len) {
        for (int i = 0; i < len; ++i)
            if (!Same(v[size_t(i)], gauss_detail::ZeroPixel<P>())) return true;
        return false;
    };
    for (int y = 0; y < h; ++y) {
        std::copy(plain.begin() + ptrdiff_t(y) * w, plain.begin() + ptrdiff_t(y + 1) * w, line.begin());
        if (!nonZero(line, w)) continue;
        scalar(line.data(), out.data(), 0, w, boxes, scratch.data());
        std::copy(out.begin(), out.begin() + w, plain.begin() + ptrdiff_t(y) * w);
    }
    // A column left all 0 by the rows writes nothing, so the image keeps its own.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) line[size_t(y)] = plain[size_t(y) * size_t(w) + size_t(x)];
        if (!nonZero(line, h)) {
            for (int y = 0; y < h; ++y) plain[size_t(y) * size_t(w) + size_t(x)] = Get(img, x, y);
            continue;
        }
        scalar(line.data(), out.data(), 0, h, boxes, scratch.data());
        for (int y = 0; y < h; ++y) plain[size_t(y) * size_t(w) + size_t(x)] = out[size_t(y)];
    }
    CFilterInfo info;
    info.rect = NRECT(0, 0, w, h);
    ASSERT_TRUE(GaussBlur(&info, img, sigma));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_TRUE(Same(Get(img, x, y), plain[size_t(y) * size_t(w) + size_t(x)]))
                << w << "x" << h << " sigma " << sigma << " at " << x << "," << y;
}

TEST(GaussLineImages, BlurredImagesEqualTheScalarLinesAcrossAndDown)
{
    struct NCase {
        int w, h;
        double sigma;
    };
    const NCase cases[] = {{1, 1, 2.0},    {1, 9, 10.0},    {13, 1, 50.0}, {67, 5, 2.0},
                           {5, 131, 10.0}, {140, 37, 50.0}, {600, 3, 3.7}};
    for (bool pool : {false, true}) {
        NSetMultiThread(pool);
        for (const NCase& c : cases) {
            ExpectScalarBlur<CImage8>(c.w, c.h, c.sigma);
            ExpectScalarBlur<CImage16>(c.w, c.h, c.sigma);
            ExpectScalarBlur<CImage32>(c.w, c.h, c.sigma);
            ExpectScalarBlur<CImage64>(c.w, c.h, c.sigma);
        }
    }
    NSetMultiThread(true);
}

} // namespace
} // namespace zelk::test
