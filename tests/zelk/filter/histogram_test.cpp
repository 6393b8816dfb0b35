// Histograms: counts of the PNG test suite's RGBA images against ImageMagick's
// histogram of the same files, the edge cases of binning and flat tiles, and the
// column-to-bin mapping and bars of the drawings.
#include "zelk/filter/histogram.h"
#include "tests/zelk/filter/filter_test_util.h"
#include "tests/zelk/filter/magick_util.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace zelk::test {
namespace {

using NBins = std::array<unsigned long, 256>;

NBins Zero()
{
    NBins b;
    b.fill(0);
    return b;
}

// The per-channel sums of ImageMagick's colour histogram at 16 bits, by high byte,
// leaving out colours of alpha 0. False when the program cannot be run.
bool MagickChannelSums(const std::string& file, NBins& r, NBins& g, NBins& b)
{
    const std::string cmd =
        std::string(MagickPath()) + " '" + file + "' -depth 16 -format %c histogram:info:- 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return false;
    char line[512];
    int lines = 0;
    while (fgets(line, sizeof line, pipe)) {
        unsigned long n = 0;
        unsigned cr = 0, cg = 0, cb = 0, ca = 0;
        if (sscanf(line, " %lu: (%u,%u,%u,%u)", &n, &cr, &cg, &cb, &ca) != 5) continue;
        ++lines;
        if (ca == 0) continue;
        r[cr >> 8] += n;
        g[cg >> 8] += n;
        b[cb >> 8] += n;
    }
    return pclose(pipe) == 0 && lines > 0;
}

std::string SuiteFile(const char* name)
{
    return std::string("/usr/share/go-1.19/src/image/png/testdata/pngsuite/") + name;
}

class HistogramSuite : public ::testing::TestWithParam<const char*> {};

// Both depths, plain and tiled, per channel and in one array.
TEST_P(HistogramSuite, CountsAreTheChannelSumsOfTheProgramsHistogram)
{
    const std::string file = SuiteFile(GetParam());
    if (!HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    QImage decoded(QString::fromStdString(file));
    if (decoded.isNull()) GTEST_SKIP() << file << " is not installed (package golang-1.19-src)";
    decoded = decoded.convertToFormat(QImage::Format_RGBA64);
    NBins wr = Zero(), wg = Zero(), wb = Zero();
    ASSERT_TRUE(MagickChannelSums(file, wr, wg, wb));
    const int w = decoded.width(), h = decoded.height();
    CImage64 wide(w, h);
    CImage32 narrow(w, h);
    CImageTile<CImage64> wideTiled;
    CImageTile<CImage32> narrowTiled;
    ASSERT_TRUE(wideTiled.Resize(w, h) && narrowTiled.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgba64 q = decoded.pixelColor(x, y).rgba64();
            TBpp64 p;
            p.a = q.alpha();
            p.r = q.red();
            p.g = q.green();
            p.b = q.blue();
            wide.PixelSetNC(x, y, p);
            narrow.PixelSetNC(x, y, Bpp32(p));
            Put(wideTiled, x, y, p);
            Put(narrowTiled, x, y, Bpp32(p));
        }
    const NBins before = Zero();
    NBins all = Zero();
    for (int y = 0; y < 256; ++y) all[size_t(y)] = wr[size_t(y)] + wg[size_t(y)] + wb[size_t(y)];
    auto check = [&](const char* form, auto count3, auto count1) {
        NBins r = before, g = before, b = before, one = before;
        count3(r.data(), g.data(), b.data());
        count1(one.data());
        EXPECT_EQ(r, wr) << form;
        EXPECT_EQ(g, wg) << form;
        EXPECT_EQ(b, wb) << form;
        EXPECT_EQ(one, all) << form;
    };
    check("64 plain", [&](auto* r, auto* g, auto* b) { GetHistBuf(r, g, b, &wide); },
          [&](auto* a) { GetHistBuf(a, &wide); });
    check("32 plain", [&](auto* r, auto* g, auto* b) { GetHistBuf(r, g, b, &narrow); },
          [&](auto* a) { GetHistBuf(a, &narrow); });
    check("64 tiled", [&](auto* r, auto* g, auto* b) { GetHistBuf(r, g, b, &wideTiled); },
          [&](auto* a) { GetHistBuf(a, &wideTiled); });
    check("32 tiled", [&](auto* r, auto* g, auto* b) { GetHistBuf(r, g, b, &narrowTiled); },
          [&](auto* a) { GetHistBuf(a, &narrowTiled); });
}

INSTANTIATE_TEST_SUITE_P(RgbaFiles, HistogramSuite, ::testing::Values("basn6a08.png", "basn6a16.png"));

TEST(Histogram, BinsFlatTilesAndTransparency)
{
    // A 16-bit channel falls into its high byte's bin.
    CImage64 wide(1, 1);
    wide.PixelSetNC(0, 0, MakeBpp64(0xffff12ff00010000ull));
    NBins r = Zero(), g = Zero(), b = Zero(), one = Zero();
    GetHistBuf(r.data(), g.data(), b.data(), &wide);
    GetHistBuf(one.data(), &wide);
    EXPECT_EQ(r[0x12], 1u);
    EXPECT_EQ(g[0], 1u);
    EXPECT_EQ(b[0], 1u);
    EXPECT_EQ(one[0x12], 1u);
    EXPECT_EQ(one[0], 2u);
    // An empty 8-bit tiled image: every pixel of its size in bin 0, added to what was there.
    CImageTile<CImage8> grey;
    ASSERT_TRUE(grey.Resize(200, 100));
    NBins h = Zero();
    h[0] = 5;
    GetHistBuf(h.data(), &grey);
    EXPECT_EQ(h[0], 20005u);
    // A flat tile counts the part of it inside the image; a painted pixel its value.
    grey.TileAlloc(1, 0)->Fill(TBpp8{9});
    grey.OptimizeTile(1, 0, false);
    Put(grey, 3, 4, TBpp8{200});
    h = Zero();
    GetHistBuf(h.data(), &grey);
    EXPECT_EQ(h[9], 72u * 100u);
    EXPECT_EQ(h[200], 1u);
    EXPECT_EQ(h[0], 128u * 100u - 1u);
    // A transparent layer counts nothing; one opaque pixel three bins.
    CImageTile<CImage32> colour;
    ASSERT_TRUE(colour.Resize(300, 200));
    colour.Fill(MakeBpp32(0x00ffffffu));
    one = Zero();
    GetHistBuf(one.data(), &colour);
    EXPECT_EQ(one, Zero());
    Put(colour, 250, 150, MakeBpp32(0xff102030u));
    GetHistBuf(one.data(), &colour);
    NBins want = Zero();
    want[16] = want[32] = want[48] = 1;
    EXPECT_EQ(one, want);
}

TEST(Histogram, TheAllFormClearsOnlyItsCombinedArray)
{
    CImage32 img(2, 1);
    img.PixelSetNC(0, 0, MakeBpp32(0x000a141eu));
    img.PixelSetNC(1, 0, MakeBpp32(0x80ffc864u));
    NBins all = Zero(), r = Zero(), g = Zero(), b = Zero();
    all[77] = 9;
    r[5] = 1;
    double mean = -1;
    GetHistogramAll(&img, all.data(), r.data(), g.data(), b.data(), &mean);
    EXPECT_EQ(all[77], 0u);
    EXPECT_EQ(all[10] + all[20] + all[30] + all[255] + all[200] + all[100], 6u);
    EXPECT_EQ(r[5], 1u);
    EXPECT_EQ(r[10], 1u);
    EXPECT_EQ(r[255], 1u);
    EXPECT_EQ(g[200], 1u);
    EXPECT_EQ(b[30], 1u);
    EXPECT_DOUBLE_EQ(mean, (20.0 + (255 + 200 + 100) / 3.0) / 2.0);
}

// ---------------------------------------------------------------- drawing

// The height of the bar in column x: pixels of colour from the bottom row up.
int Bar(const CImage32& img, int x, uint32_t colour)
{
    int n = 0;
    for (int y = img.Height() - 1; y >= 0 && img.PixelGet(x, y).argb == colour; --y) ++n;
    return n;
}

TEST(HistogramDrawing, ColumnXShowsBinFloorOf256XOverW)
{
    NBins h;
    for (int i = 0; i < 256; ++i) h[size_t(i)] = static_cast<unsigned long>(i + 1);
    for (int w : {100, 256, 300, 77}) {
        CImage32 img(w, 256);
        DrawHistogram(h.data(), &img, 1.0, MakeBpp32(0xffa0a0a0u), MakeBpp32(0xff404040u), 0, 255);
        for (int x = 0; x < w; ++x) {
            // trunc(256 (bin + 1) / 256) rows above the bottom one.
            const int bin = 256 * x / w;
            ASSERT_EQ(Bar(img, x, 0xffa0a0a0u), std::min(256, bin + 2)) << w << " column " << x;
        }
    }
    CImage32 img(100, 50);
    DrawHistogram(h.data(), &img, 1.0, MakeBpp32(0xffa0a0a0u), MakeBpp32(0xff404040u), 0, 255);
    EXPECT_EQ(Bar(img, 0, 0xffa0a0a0u), 1);  // 256 (0 + 1) ... trunc(50 / 256) = 0: the bottom row
    EXPECT_EQ(Bar(img, 99, 0xffa0a0a0u), 50); // bin 253: trunc(50 254 / 256) = 49, clipped at the top
}

TEST(HistogramDrawing, EmptyCountsDrawOnlyBackgroundAndShading)
{
    const NBins zero = Zero();
    CImage32 img(100, 20);
    DrawHistogram(zero.data(), &img, 1.0, MakeBpp32(0xffa0a0a0u), MakeBpp32(0xff404040u), 64, 191);
    for (int x = 0; x < 100; ++x) {
        const int bin = 256 * x / 100;
        const bool shaded = bin < 64 || bin > 191;
        for (int y = 0; y < 20; ++y) {
            const uint32_t c = img.PixelGet(x, y).argb;
            if (shaded) ASSERT_NE(c, 0xff404040u) << x;
            else ASSERT_EQ(c, 0xff404040u) << x;
            ASSERT_EQ(c, img.PixelGet(x, 0).argb) << x << "," << y;
        }
    }
    // Three channels: nothing but the dark background.
    DrawHistogram(zero.data(), zero.data(), zero.data(), &img, 1.0, 0, 255);
    for (int x = 0; x < 100; ++x) ASSERT_EQ(img.PixelGet(x, 19).argb, 0xff404040u);
}

TEST(HistogramDrawing, ThreeChannelsAddTowardsWhite)
{
    NBins r = Zero(), g = Zero(), b = Zero();
    r[0] = 10;                       // red alone in column 0
    r[128] = g[128] = b[128] = 10;   // all three in column 50
    g[253] = 5;                      // half a green bar in column 99
    CImage32 img(100, 40);
    DrawHistogram(r.data(), g.data(), b.data(), &img, 1.0, 0, 255);
    const TBpp32 red = img.PixelGet(0, 39), all = img.PixelGet(50, 39), green = img.PixelGet(99, 39);
    EXPECT_GT(red.r, 0x40);
    EXPECT_EQ(red.g, 0x40);
    EXPECT_EQ(red.b, 0x40);
    EXPECT_EQ(all.r, all.g);
    EXPECT_EQ(all.g, all.b);
    EXPECT_GT(all.r, red.g);
    EXPECT_EQ(green.g, red.r);
    EXPECT_EQ(img.PixelGet(0, 0).argb, red.argb);  // a full bar
    int greenBar = 0;
    for (int y = 0; y < 40; ++y) greenBar += img.PixelGet(99, y).argb == green.argb;
    EXPECT_EQ(greenBar, 20);
    EXPECT_EQ(img.PixelGet(30, 39).argb, 0xff404040u);
}

TEST(HistogramDrawing, TheBinPerColumnFormScalesByLargestOrMean)
{
    NBins h = Zero();
    h[2] = 100;
    h[3] = 50;
    CImage32 img(10, 100);
    img.Fill(MakeBpp32(0xff000000u));
    DrawHistogram(h.data(), 10, &img, MakeBpp32(0xffffffffu), 255, 1);
    EXPECT_EQ(Bar(img, 2, 0xffffffffu), 81); // trunc(100 / 100 x 100 x 0.8) + 1
    EXPECT_EQ(Bar(img, 3, 0xffffffffu), 41);
    EXPECT_EQ(Bar(img, 0, 0xffffffffu), 0);  // empty bins are skipped
    img.Fill(MakeBpp32(0xff000000u));
    DrawHistogram(h.data(), 10, &img, MakeBpp32(0xffffffffu), 255, 0); // mean 15
    EXPECT_EQ(Bar(img, 3, 0xffffffffu), 100);                         // trunc(50 / 15 x 50) + 1, clipped
    img.Fill(MakeBpp32(0xff000000u));
    DrawHistogram(h.data(), 2, &img, MakeBpp32(0xffffffffu), 255, 1); // the first two bins are empty
    DrawHistogram(h.data(), 0, &img, MakeBpp32(0xffffffffu), 255, 1);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Bar(img, x, 0xffffffffu), 0) << x;
}

} // namespace
} // namespace zelk::test
