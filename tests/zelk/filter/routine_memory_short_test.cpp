// The Gaussian and the noises when memory refuses their buffers: the routine fails and
// notes the shortage itself, so that whoever applies it puts the layer back and the
// window tells it. Arguments the routine refuses, and runs that went well, note nothing.
//
// Memory runs out for real: each case runs in a forked child whose address space is
// limited and then filled, so that the routine's first allocation fails.
#include "zelk/core/memory_short.h"
#include "zelk/core/tile_pool.h"
#include "zelk/effect/perlin_cloud.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_blur.h"

#include "tests/zelk/codec/bounded_child.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace zelk::routine_memory_short {
namespace {

constexpr int kSide = 600;

// What the child answers: the bits of the checks that failed.
enum : int { kSetUp = 1, kSucceeded = 2, kNotNoted = 4 };

struct NCase {
    const char* name;
    // Runs the routine on a fresh kSide x kSide image, its work rectangle the whole.
    std::function<bool(CFilterInfo&, CImageTile<CImage32>&)> run;
};

bool Gauss(CFilterInfo& info, CImageTile<CImage32>& image, double radius)
{
    return GaussBlurBox(&info, image, radius);
}
bool Perlin(CFilterInfo& info, CImageTile<CImage32>& image)
{
    CPerlinNoiseInfo s;
    s.SetCloud();
    return PerlinNoise32(&info, image, MakeBpp32(0xFF102030u), MakeBpp32(0xFFF0E0D0u), &s);
}
bool Value(CFilterInfo& info, CImageTile<CImage32>& image)
{
    CValueNoiseInfo s;
    s.SetSand();
    return ValueNoise32(&info, image, MakeBpp32(0xFF102030u), MakeBpp32(0xFFF0E0D0u), &s);
}

const NCase kCases[] = {
    {"Gaussian of radius 3", [](CFilterInfo& i, CImageTile<CImage32>& m) { return Gauss(i, m, 3); }},
    {"box blur of radius 40", [](CFilterInfo& i, CImageTile<CImage32>& m) { return Gauss(i, m, 40); }},
    {"Perlin cloud", Perlin},
    {"value noise sand", Value},
};

struct NImage {
    CImageTile<CImage32> image;
    CFilterInfo info;
    bool Make()
    {
        if (!image.Resize(kSide, kSide)) return false;
        for (int y = 0; y < kSide; y += 3)
            if (CImage32* tile = image.TileAlloc(0, y / IMAGE_TILE_SIZE))
                tile->PixelAddress(y % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE)->argb = 0xFF804020u;
        info.Set(image, nullptr);
        const NRECT all(0, 0, kSide, kSide);
        info.SetRect(&all);
        return true;
    }
};

int RunShort(const NCase& c)
{
    NSetMultiThread(false);
    NImage m;
    if (!m.Make()) return kSetUp;
    CImageTile<CImage32> drain;
    std::vector<void*> balloon;
    if (!test::NoMemoryLeft(drain, balloon)) return kSetUp;
    const uint64_t noted = MemoryShortNoted();
    const bool done = c.run(m.info, m.image);
    const bool told = MemoryShortNoted() != noted;
    test::FreeBalloon(balloon);
    return (done ? kSucceeded : 0) | (told ? 0 : kNotNoted);
}

TEST(RoutineMemoryShort, ARoutineWhoseBuffersMemoryRefusedFailsAndNotesTheShortage)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    for (const NCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const test::NChildOutcome r = test::RunBoundedChild([&c] { return RunShort(c); }, uint64_t(1) << 40);
        ASSERT_TRUE(r.finished) << "the child died";
        EXPECT_EQ(r.answer & kSetUp, 0) << "the image or the heap could not be set up";
        EXPECT_EQ(r.answer & kSucceeded, 0) << "the routine said it was done without its buffers";
        EXPECT_EQ(r.answer & kNotNoted, 0) << "the shortage was not noted";
    }
}

// With memory to spare: every routine runs and notes nothing, and a radius the blur
// refuses or a rectangle of no pixels is no shortage.
TEST(RoutineMemoryShort, RunsThatWentWellAndRefusedArgumentsNoteNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct NRefusal {
        const char* name;
        std::function<bool(CFilterInfo&, CImageTile<CImage32>&)> run;
        bool empty;
    };
    const NRefusal refusals[] = {
        {"Gaussian of radius 0", [](CFilterInfo& i, CImageTile<CImage32>& m) { return Gauss(i, m, 0); },
         false},
        {"Gaussian of radius NaN",
         [nan](CFilterInfo& i, CImageTile<CImage32>& m) { return Gauss(i, m, nan); }, false},
        {"Perlin cloud over no pixels", Perlin, true},
        {"value noise over no pixels", Value, true},
    };
    for (const NCase& c : kCases) {
        SCOPED_TRACE(c.name);
        NImage m;
        ASSERT_TRUE(m.Make());
        const uint64_t noted = MemoryShortNoted();
        EXPECT_TRUE(c.run(m.info, m.image));
        EXPECT_EQ(MemoryShortNoted(), noted);
    }
    for (const NRefusal& c : refusals) {
        SCOPED_TRACE(c.name);
        NImage m;
        ASSERT_TRUE(m.Make());
        if (c.empty) {
            const NRECT none(10, 10, 0, 0);
            m.info.SetRect(&none);
        }
        const uint64_t noted = MemoryShortNoted();
        c.run(m.info, m.image);
        EXPECT_EQ(MemoryShortNoted(), noted);
    }
}

} // namespace
} // namespace zelk::routine_memory_short
