// A layer chosen while memory refuses the tiles of its working copy: nothing the user
// has is lost (the copy is made again before the next edit that needs it), so the
// refusal is not noted as a shortage for the window's warning. Opening a large
// picture on a tight machine showed "Failed to allocate memory" over a document
// that had opened whole. The shortage is still told when an edit needs the copy and
// memory still refuses it, and once memory is back the copy mirrors the layer.
//
// Memory runs out for real: each case runs in a forked child whose address space is
// limited and then filled.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/working_copy.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/codec/bounded_child.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/tile_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace zelk {
namespace {

constexpr int kSide = 512;

uint32_t Noise(int x, int y) { return (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) * 2246822519u; }

// Raw noise bytes in every pixel: the copy is compared byte for byte, whatever they mean.
template <class T>
void Paint(CImageTile<T>& img, int x, int y)
{
    typename CImageTile<T>::PixelType c{};
    const uint32_t v = Noise(x, y);
    std::memcpy(&c, &v, sizeof c < sizeof v ? sizeof c : sizeof v);
    test::Poke(img, x, y, c);
}

// A hash of every pixel's bytes.
template <class T>
uint64_t Fold(const CImageTile<T>& img)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const auto c = test::Peek(img, x, y);
            unsigned char bytes[sizeof c];
            std::memcpy(bytes, &c, sizeof c);
            for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
        }
    return h;
}

// What the child answers: the bits of the checks that failed.
enum : int {
    kSetUp = 1,
    kCopyWhole = 2,
    kFalseAlarm = 4,
    kLayerChanged = 8,
    kShortEditUntold = 16,
    kCopyNotMade = 32,
    kCopyWrong = 64
};

int ChooseWhileShort(TLayerType kind)
{
    test::NDoc doc{kSide, kSide};
    CVazavLayer* painted = test::AddKind(doc.e, kind, L"A");
    if (!painted || !test::AddKind(doc.e, kind, L"B")) return kSetUp;
    uint64_t before = 0;
    const bool depth = WithDepthImages(*painted, doc.e, [&before](auto& image, auto&) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) Paint(image, x, y);
        before = Fold(image);
    });
    if (!depth) return kSetUp;
    doc.e.SetActive(1);
    // The pool's kept tiles of either depth would serve the copy without the heap.
    CImageTile<CImage32> drain;
    if (!test::TakeKeptTiles(drain)) return kSetUp;
    CImageTile<CImage8> drain8;
    constexpr int kDrainSide = 8192;
    static_assert(int64_t(kDrainSide) * kDrainSide >= TILE_POOL_BYTES, "holder smaller than the pool");
    const NRECT all(0, 0, kDrainSide, kDrainSide);
    if (!drain8.Resize(kDrainSide, kDrainSide)) return kSetUp;
    drain8.TileAllocRect(&all);
    std::vector<void*> balloon;
    if (!test::ShortOfMemory(balloon, int64_t(16) << 20, 0)) return kSetUp;
    test::FillCrumbs(balloon);
    const uint64_t noted = MemoryShortNoted();
    doc.e.SetActive(0);
    int failed = 0;
    if (doc.e.ActiveLayer() != painted) failed |= kSetUp;
    if (doc.e.CopyWhole()) failed |= kCopyWhole;
    if (MemoryShortNoted() != noted) failed |= kFalseAlarm;
    // An edit that needs the copy while memory still refuses it.
    if (doc.e.CopyReady() || MemoryShortNoted() == noted) failed |= kShortEditUntold;
    test::FreeBalloon(balloon);
    if (!doc.e.CopyReady()) failed |= kCopyNotMade;
    WithDepthImages(*painted, doc.e, [&](auto& image, auto& copy) {
        if (Fold(image) != before) failed |= kLayerChanged;
        if (Fold(copy) != before) failed |= kCopyWrong;
    });
    return failed;
}

struct NKindCase {
    const char* name;
    TLayerType kind;
};

void PrintTo(const NKindCase& c, std::ostream* os) { *os << c.name; }

class WorkingCopyShort : public ::testing::TestWithParam<NKindCase> {};

TEST_P(WorkingCopyShort, ALayerChosenWhileItsCopyIsRefusedIsNotAnAlarm)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    detail::NTileZeroer::WaitIdle(2000);
    const TLayerType kind = GetParam().kind;
    const test::NChildOutcome r =
        test::RunBoundedChild([kind] { return ChooseWhileShort(kind); }, uint64_t(1) << 40);
    ASSERT_TRUE(r.finished) << "the child died";
    EXPECT_EQ(r.answer & kSetUp, 0) << "the document or the heap could not be set up";
    EXPECT_EQ(r.answer & kCopyWhole, 0) << "the copy came out whole: memory ran short too late";
    EXPECT_EQ(r.answer & kFalseAlarm, 0) << "a copy made again later was noted as a shortage";
    EXPECT_EQ(r.answer & kShortEditUntold, 0)
        << "an edit that needed the refused copy was not refused and told";
    EXPECT_EQ(r.answer & kCopyNotMade, 0) << "with memory back the copy was not made";
    EXPECT_EQ(r.answer & kLayerChanged, 0) << "the layer's pixels changed";
    EXPECT_EQ(r.answer & kCopyWrong, 0) << "the copy made again differs from the layer";
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorkingCopyShort,
                         ::testing::Values(NKindCase{"Colour32", Layer32Bpp}, NKindCase{"Grey8", Layer8Bpp}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelk
