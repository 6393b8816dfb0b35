/*
 * Each test here dumps small images through CVazavDebugImage, or writes them directly with the
 * SaveBitmap functions, and then checks the resulting BMP files. The checks work at two levels:
 * raw bytes for header fields, file sizes and row padding, and pixels as ImageMagick decodes them.
 * The dump folder, the enabled switch and the running file number are static, so the fixture sets
 * them before a test and resets them after it. Expected names such as 0000_img.bmp depend on that
 * reset and on the order of the dumps within a test.
 */
#include "_vazav/heron/debug_image.h"

#include "zelk/core/dirty_rect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <string>

using namespace zelk;

namespace {

const char* kConvert = "/usr/bin/convert-im6.q16";

using Rgb = std::array<int, 3>;

// Pixels as ImageMagick reads the file back, keyed by (x, y).
std::map<std::pair<int, int>, Rgb> ReadBack(const QString& path)
{
    QProcess p;
    p.start(kConvert, {path, "txt:-"});
    std::map<std::pair<int, int>, Rgb> out;
    // A timeout or a non-zero exit gives an empty map, so callers assert the map's size before
    // using at(), which throws on a missing key.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return out;
    std::istringstream lines(p.readAllStandardOutput().toStdString());
    std::string line;
    while (std::getline(lines, line)) {
        // ImageMagick's text output opens with a header line marked '#'; the other lines hold one
        // pixel each, as in "2,1: (16,32,48)".
        if (line.empty() || line[0] == '#') continue;
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "%d,%d:", &x, &y) != 2) continue;
        const size_t open = line.find('('), close = line.find(')');
        std::istringstream values(line.substr(open + 1, close - open - 1));
        std::vector<int> v;
        for (std::string part; std::getline(values, part, ',');) v.push_back(std::stoi(part));
        // A grey picture may be listed with one value, or two with alpha, instead of three. The
        // first value is then repeated, so 238 becomes {238, 238, 238} and compares like a colour
        // pixel.
        out[{x, y}] = v.size() >= 3 ? Rgb{v[0], v[1], v[2]} : Rgb{v[0], v[0], v[0]};
    }
    return out;
}

// An unreadable file yields an empty array, so the size has to be asserted before bytes are
// indexed.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each byte passes through uint8_t first, because a signed char of 0x80 or more would otherwise be
// sign-extended and spoil the higher bytes. The bytes 46 5C 00 00 give 0x5C46, which is 23622.
uint32_t Le32(const QByteArray& b, int at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

struct DebugDumps : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CVazavDebugImage::g_count = 0;
        // The trailing slash is needed because the file name is appended to the folder text as it
        // stands.
        CVazavDebugImage::SetFolder((dir.path() + "/").toStdWString());
        CVazavDebugImage::SetEnabled(true);
    }
    void TearDown() override
    {
        // This runs before the fixture's temporary directory is destroyed, so the static folder
        // does not go on naming a deleted directory.
        CVazavDebugImage::SetEnabled(false);
        CVazavDebugImage::SetFolder(L"");
        CVazavDebugImage::g_count = 0;
    }
    QString File(const char* name) const { return dir.filePath(name); }
    static void NeedConvert()
    {
        if (!QFileInfo(kConvert).isExecutable()) GTEST_SKIP() << "ImageMagick is not installed";
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(DebugDumps, NothingIsWrittenWhileOffOrWithoutAFolder)
{
    CImage32 im(2, 2);
    CVazavDebugImage::SetEnabled(false);
    EXPECT_FALSE(CVazavDebugImage::Enabled());
    EXPECT_FALSE(CVazavDebugImage::Dump(im, L"img"));
    CVazavDebugImage::SetEnabled(true);
    CVazavDebugImage::SetFolder(L"");
    EXPECT_FALSE(CVazavDebugImage::Dump(im, L"img"));
    // A dump that writes nothing must not use up a file number.
    EXPECT_EQ(CVazavDebugImage::g_count, 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DebugDumps, FileNamesCountAndPad)
{
    const std::wstring folder = CVazavDebugImage::g_folder;
    CImage8 im(1, 1);
    // These take the numbers 0000 to 0003, which is why the named dump after them is 0004.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(CVazavDebugImage::Dump(im));
    ASSERT_TRUE(CVazavDebugImage::Dump(im, L"img"));
    EXPECT_TRUE(QFileInfo::exists(File("0004_img.bmp")));
    EXPECT_TRUE(QFileInfo::exists(File("0000.bmp")));
    CVazavDebugImage::g_count = 9;
    EXPECT_EQ(CVazavDebugImage::DumpPath(L""), folder + L"0009.bmp");
    // Setting the counter directly reaches a number that fills all four digits without writing a
    // thousand files.
    CVazavDebugImage::g_count = 1000;
    ASSERT_TRUE(CVazavDebugImage::Dump(im));
    EXPECT_TRUE(QFileInfo::exists(File("1000.bmp")));
    EXPECT_EQ(CVazavDebugImage::DumpPath(L"cd"), folder + L"1001_cd.bmp");
}

TEST_F(DebugDumps, HeaderOfATenPixel32BitRow)
{
    CImage32 im(10, 1);
    ASSERT_TRUE(SaveBitmap32(im, File("row.bmp").toStdWString(), 600, nullptr));
    const QByteArray b = Bytes(File("row.bmp"));
    // 14 bytes of file header, 40 of info header and 10 pixels of 4 bytes make 94; the pixels
    // therefore start at offset 54.
    ASSERT_EQ(b.size(), 94);
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(Le32(b, 2), 94u);
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), 10u);
    EXPECT_EQ(Le32(b, 22), 1u);
    // The bit count is a 16-bit field, so the upper half of the four bytes read belongs to the
    // next field and is masked off.
    EXPECT_EQ(Le32(b, 28) & 0xffff, 32u);
    EXPECT_EQ(Le32(b, 34), 40u);
    // Resolution is stored in pixels per metre: 600 / 0.0254 is 23622.05, kept as 23622.
    EXPECT_EQ(Le32(b, 38), 23622u);
}

TEST_F(DebugDumps, RowsArePaddedToFourBytes)
{
    struct Case {
        int bits, width;
        int64_t size;
        bool padded;
    };
    // The 1078 bytes ahead of 8-bit pixels are 54 of headers and 256 palette entries of 4 bytes;
    // for 1 bit, two entries give 62. A 1-bit row of 33 pixels needs 5 bytes and is padded to 8,
    // while 3 pixels of 32 bits fill 12 bytes and need no padding.
    for (const Case& c : {Case{8, 3, 1078 + 2 * 4, true}, Case{1, 10, 62 + 2 * 4, true},
                          Case{8, 4, 1078 + 2 * 4, false}, Case{1, 33, 62 + 2 * 8, true},
                          Case{32, 3, 54 + 2 * 12, false}}) {
        // The cases share one file name, so the exact size also shows that a shorter file leaves
        // no tail of the longer one before it.
        const QString path = File("pad.bmp");
        bool ok = false;
        if (c.bits == 8) ok = SaveBitmap8(CImage8(c.width, 2), path.toStdWString(), 72, nullptr);
        else if (c.bits == 1) ok = SaveBitmap1(CImage1(c.width, 2), path.toStdWString(), 72, nullptr);
        else ok = SaveBitmap32(CImage32(c.width, 2), path.toStdWString(), 72, nullptr);
        ASSERT_TRUE(ok) << c.bits << " x " << c.width;
        const QByteArray b = Bytes(path);
        EXPECT_EQ(b.size(), c.size) << c.bits << " x " << c.width;
        EXPECT_EQ(Le32(b, 2), uint32_t(c.size)) << c.bits << " x " << c.width;
        // The padding byte that ends the last row.
        if (c.padded) {
            EXPECT_EQ(b.back(), '\0') << c.bits << " x " << c.width;
        }
    }
}

TEST_F(DebugDumps, AFailedWriteFailsAndLeavesNoFile)
{
    CImage32 im(4, 4);
    const std::wstring missing = (dir.path() + "/no/such/folder/x.bmp").toStdWString();
    EXPECT_FALSE(SaveBitmap32(im, missing, 600, nullptr));
    // A cancelled write is a failed one.
    auto stop = [](CCallbackInfo) { return false; };
    // With the clock fixed far ahead of the last callback time of 0, the progress callback is due
    // at once, even for a 4 x 4 image that is written in no time.
    NSetTickSource([]() -> uint64_t { return 1u << 30; });
    CCallbackInfo::gLastCallbacked = 0;
    const bool saved = SaveBitmap32(im, File("stopped.bmp").toStdWString(), 600, stop);
    NSetTickSource(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(QFileInfo::exists(File("stopped.bmp")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DebugDumps, ImageMagickReadsBackThe32BitPixels)
{
    NeedConvert();
    CImage32 im(3, 2);
    // The values differ between channels and between rows, so swapped red and blue or a picture
    // turned upside down would show. 0xff102030 must read back as {16, 32, 48}.
    const uint32_t px[2][3] = {{0xff102030u, 0xffff0000u, 0xff00ff00u}, {0xff0000ffu, 0xff808080u, 0xfffefdfcu}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) im.PixelAddress(x, y)->argb = px[y][x];
    ASSERT_TRUE(CVazavDebugImage::Dump(im, L"img"));
    const auto read = ReadBack(File("0000_img.bmp"));
    ASSERT_EQ(read.size(), 6u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t c = px[y][x];
            const Rgb want{int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)};
            EXPECT_EQ(read.at({x, y}), want) << x << "," << y;
        }
}

TEST_F(DebugDumps, ImageMagickReadsBackGreyAsCoverageInvertedPlainAndTiled)
{
    NeedConvert();
    CImage8 plain(3, 2);
    CTile8 tiled;
    ASSERT_TRUE(tiled.Resize(3, 2));
    const uint8_t v[2][3] = {{0, 255, 17}, {200, 1, 128}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            plain.PixelAddress(x, y)->v = v[y][x];
            tiled.TileAlloc(0, 0)->PixelAddress(x, y)->v = v[y][x];
        }
    ASSERT_TRUE(CVazavDebugImage::Dump(plain, L"plain"));
    ASSERT_TRUE(CVazavDebugImage::Dump(tiled, L"tiled"));
    for (const char* name : {"0000_plain.bmp", "0001_tiled.bmp"}) {
        const auto read = ReadBack(File(name));
        ASSERT_EQ(read.size(), 6u) << name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // Coverage 0 is written as white and 255 as black; 17 reads back as 238.
                const int g = 255 - v[y][x];
                EXPECT_EQ(read.at({x, y}), (Rgb{g, g, g})) << name << " " << x << "," << y;
            }
    }
}

TEST_F(DebugDumps, ImageMagickReadsBackOneBitInverted)
{
    NeedConvert();
    CImage1 im(10, 2);
    // Only set pixels are written below, so the rest must be cleared first.
    im.Fill(false);
    // Set pixels: a diagonal-ish pattern that crosses the byte boundary.
    auto isSet = [](int x, int y) { return (x * 3 + y) % 4 == 0 || x == 9; };
    // Row 0 sets x = 0, 4, 8 and 9, and row 1 sets 1, 5 and 9, so both rows have a set pixel in
    // their second byte.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            if (isSet(x, y)) im.PixelSet(x, y, TBpp1{1});
    ASSERT_TRUE(CVazavDebugImage::Dump(im, L"mask"));
    const auto read = ReadBack(File("0000_mask.bmp"));
    ASSERT_EQ(read.size(), 20u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) {
            const int g = isSet(x, y) ? 0 : 255;
            EXPECT_EQ(read.at({x, y}), (Rgb{g, g, g})) << x << "," << y;
        }
}

TEST_F(DebugDumps, DirtyTilesShowAsWhiteSquares)
{
    NeedConvert();
    CDirtyRect dirty(256, 130, 128);
    // This small rectangle lies in the second tile of the top row, x 128 to 255 and y 0 to 127,
    // and marks that whole tile.
    dirty.Add(130, 5, 4, 4);
    ASSERT_TRUE(CVazavDebugImage::Dump(dirty, L"cd"));
    const auto read = ReadBack(File("0000_cd.bmp"));
    ASSERT_EQ(read.size(), size_t(256 * 130));
    struct Probe {
        int x, y, grey;
    };
    // The white square is the tile drawn in by two pixels on each side, x 130 to 253 and y 2 to
    // 125. The probes sit on both sides of its edges, in the untouched first tile, and in the
    // two-pixel-high row of tiles at the bottom.
    for (const Probe& p : {Probe{0, 0, 0}, Probe{129, 2, 0}, Probe{130, 2, 255}, Probe{253, 125, 255},
                           Probe{254, 125, 0}, Probe{130, 126, 0}, Probe{60, 60, 0}, Probe{200, 129, 0}})
        EXPECT_EQ(read.at({p.x, p.y}), (Rgb{p.grey, p.grey, p.grey})) << p.x << "," << p.y;
}

TEST_F(DebugDumps, DeepImagesAreWrittenThroughTheirNarrowCopies)
{
    CImage64 deep(5, 3);
    CImage16 grey(5, 3);
    CTile16 tiled;
    ASSERT_TRUE(tiled.Resize(5, 3));
    ASSERT_TRUE(CVazavDebugImage::Dump(deep, L"liq"));
    ASSERT_TRUE(CVazavDebugImage::Dump(grey, L"mask"));
    ASSERT_TRUE(CVazavDebugImage::Dump(tiled, L"copy"));
    // The sizes tell the depth written: 64-bit pixels come out as 32-bit, 5 x 4 = 20 bytes a row,
    // and 16-bit grey as 8-bit with a palette, 5 bytes padded to 8.
    EXPECT_EQ(Bytes(File("0000_liq.bmp")).size(), 54 + 3 * 20);
    EXPECT_EQ(Bytes(File("0001_mask.bmp")).size(), 1078 + 3 * 8);
    EXPECT_EQ(Bytes(File("0002_copy.bmp")).size(), 1078 + 3 * 8);
}
