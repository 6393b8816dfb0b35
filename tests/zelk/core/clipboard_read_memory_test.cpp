// Reading the clipboard's image when memory runs out: a sound image that the memory left
// could not copy into the engine's image was answered as a failed read, which the paste
// tells as "the image on the clipboard could not be read", and the shortage was never
// noted, so the user took the clipboard for broken. The read now answers that memory ran
// short and notes it for the window's memory warning.
//
// Memory runs out for real: each case runs in a forked child whose address space is
// limited and then filled, so that only a few blocks are left when the read starts.
#include "tests/zelk/codec/bounded_child.h"
#include "tests/zelk/core/qt_test_app.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/qt_clipboard.h"

#include <QClipboard>
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace zelk {
namespace {

constexpr int kSide = 1024;

// What the child answers: the bits of the checks that failed.
enum : int { kNotNoted = 1, kSetUp = 2, kToldUnreadable = 4 };

// The clipboard holds a full-size image of this process, as after a copy.
bool PutImage(QImage::Format format)
{
    QImage q(kSide, kSide, format);
    if (q.isNull()) return false;
    if (format == QImage::Format_Mono) q.setColorTable({0xFF000000u, 0xFFFFFFFFu});
    q.fill(1);
    QGuiApplication::clipboard()->setImage(q);
    return QGuiApplication::clipboard()->image().size() == QSize(kSide, kSide);
}

int ReadShort(QImage::Format format, int freeBlocks)
{
    NSetMultiThread(false);
    if (!PutImage(format)) return kSetUp;
    CImageTile<CImage32> drain;
    if (!test::TakeKeptTiles(drain)) return kSetUp;
    CImage32 colour;
    CImage8 grey;
    CImage1 mono;
    int kind = 0;
    std::vector<void*> balloon;
    if (!test::ShortOfMemory(balloon, int64_t(16) << 20, freeBlocks)) return kSetUp;
    const uint64_t noted = MemoryShortNoted();
    const TClipRead read = ReadClipImage(&colour, &grey, &mono, &kind, 32760);
    const bool told = MemoryShortNoted() != noted;
    test::FreeBalloon(balloon);
    int failed = 0;
    if (!told) failed |= kNotNoted;
    if (read != TClipRead::NoMemory) failed |= kToldUnreadable;
    return failed;
}

struct NReadCase {
    const char* what;
    QImage::Format format;
};

// Room for small things, not for the copy of the image (4 MiB in colour, 1 MiB in grey).
const NReadCase kCases[] = {
    {"colour", QImage::Format_ARGB32},
    {"grey", QImage::Format_Grayscale8},
};

TEST(ClipboardReadMemory, ASoundImageMemoryCannotCopyIsToldAsAShortage)
{
    if (test::ClipboardUnusable()[0]) GTEST_SKIP() << test::ClipboardUnusable();
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    for (const NReadCase& c : kCases)
        for (int freeBlocks : {0, 8}) {
            SCOPED_TRACE(std::string(c.what) + ", free blocks " + std::to_string(freeBlocks));
            const test::NChildOutcome r =
                test::RunBoundedChild([&] { return ReadShort(c.format, freeBlocks); }, uint64_t(1) << 40);
            ASSERT_TRUE(r.finished) << "the child died";
            EXPECT_EQ(r.answer & kSetUp, 0) << "the clipboard or the heap could not be set up";
            EXPECT_EQ(r.answer & kNotNoted, 0) << "the shortage was not noted for the warning";
            EXPECT_EQ(r.answer & kToldUnreadable, 0) << "the shortage was told as an unreadable clipboard";
        }
}

// With memory to spare the same images are read, so that the case above fails for the
// shortage and not for its set-up.
TEST(ClipboardReadMemory, TheImagesAreReadWithMemoryToSpare)
{
    if (test::ClipboardUnusable()[0]) GTEST_SKIP() << test::ClipboardUnusable();
    for (const NReadCase& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PutImage(c.format));
        CImage32 colour;
        CImage8 grey;
        CImage1 mono;
        int kind = 0;
        EXPECT_EQ(ReadClipImage(&colour, &grey, &mono, &kind, 32760), TClipRead::Read);
    }
    QGuiApplication::clipboard()->clear();
}

} // namespace
} // namespace zelk
