// BMP files: the header check (the palette found behind the header's own size,
// grey or colour, refused depths and sizes) and the reading: the library's samples
// open equal to their PNG twins or are refused cleanly, files of every depth and
// coding open as Qt's reader reads them, on the file road and the bounded Qt road
// alike, and a file that stops short of its pixels is refused on both.
#include "tests/zelk/codec/codec_test_util.h"
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/bmp_file.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"

#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::test::bmp_file_test {
namespace {

void Le(NBytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A 2 x 1 BMP with an information header of infoSize bytes and the given palette.
NBytes Bmp(int bitCount, uint32_t infoSize, const std::vector<uint32_t>& palette, uint32_t used, uint32_t compression = 0)
{
    NBytes b{'B', 'M'};
    const uint32_t dataAt = 14 + infoSize + uint32_t(palette.size()) * 4;
    Le(b, dataAt + 8, 4);
    Le(b, 0, 4);
    Le(b, dataAt, 4);
    Le(b, infoSize, 4);
    Le(b, 2, 4);
    Le(b, 1, 4);
    Le(b, 1, 2);
    Le(b, uint32_t(bitCount), 2);
    Le(b, compression, 4);
    Le(b, 8, 4);
    Le(b, 2835, 4);
    Le(b, 2835, 4);
    Le(b, used, 4);
    Le(b, 0, 4);
    b.resize(14 + infoSize, 0);
    for (uint32_t c : palette) Le(b, c, 4); // blue, green, red, reserved
    b.resize(b.size() + 8, 0);
    return b;
}

std::vector<uint32_t> Grey(int n)
{
    std::vector<uint32_t> p;
    for (int i = 0; i < n; ++i) p.push_back(uint32_t(i) * 0x010101u);
    return p;
}

TEST(BmpFile, CheckBitmapHeaderFindsThePaletteBehindTheHeadersOwnSize)
{
    struct NCase {
        const char* what;
        NBytes bytes;
        bool ok;
        int bits;
        bool colour;
    };
    std::vector<uint32_t> colour = Grey(256);
    colour[200] = 0x00FF0000;
    // Behind a 124-byte header; its first 84 bytes past 40 read as a grey palette would not.
    std::vector<uint32_t> v5 = Grey(16);
    v5[15] = 0x00102030;
    const NCase cases[] = {
        {"grey 8-bit", Bmp(8, 40, Grey(256), 0), true, 8, false},
        {"colour 8-bit", Bmp(8, 40, colour, 0), true, 8, true},
        {"grey of 16 used entries", Bmp(8, 40, Grey(16), 16), true, 8, false},
        {"colour behind a 124-byte header", Bmp(8, 124, v5, 16), true, 8, true},
        {"grey behind a 108-byte header", Bmp(8, 108, Grey(4), 4), true, 8, false},
        {"24-bit", Bmp(24, 40, {}, 0), true, 24, false},
        {"1-bit", Bmp(1, 40, {0, 0xFFFFFF}, 2), true, 1, false},
        {"16-bit", Bmp(16, 40, {}, 0), false, 16, false},
        {"run-length 8-bit", Bmp(8, 40, Grey(256), 0, 1), false, 8, false},
        {"palette past the end", Bmp(8, 40, Grey(4), 0), false, 8, false},
        {"300 colours used", Bmp(8, 40, Grey(256), 300), false, 8, false},
        {"core header of 12 bytes", Bmp(8, 12, {}, 0), false, 8, false},
        {"header past the end", Bmp(8, 40, {}, 0), false, 8, false},
    };
    NTempFolder tmp;
    for (const NCase& c : cases) {
        NBytes bytes = c.bytes;
        if (std::string(c.what) == "header past the end") bytes[14] = 0xF0, bytes[17] = 0x7F;
        ASSERT_TRUE(WriteBytes(tmp.Path("a.bmp"), bytes));
        int bits = -1;
        bool compressed = true, palette = true;
        EXPECT_EQ(CheckBitmapHeader(tmp.WPath("a.bmp"), bits, compressed, palette), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(bits, c.bits) << c.what;
            EXPECT_EQ(palette, c.colour) << c.what;
            EXPECT_FALSE(compressed) << c.what;
        }
    }
    NBytes notBmp = Bmp(8, 40, Grey(256), 0);
    notBmp[0] = 'X';
    ASSERT_TRUE(WriteBytes(tmp.Path("x.bmp"), notBmp));
    int bits;
    bool compressed, palette;
    EXPECT_FALSE(CheckBitmapHeader(tmp.WPath("x.bmp"), bits, compressed, palette));
    EXPECT_FALSE(CheckBitmapHeader(tmp.WPath("missing.bmp"), bits, compressed, palette));
}

TEST(BmpFile, SamplesOpenEqualToTheirPngTwins)
{
    const std::string dir = "/usr/share/gocode/src/golang.org/x/image/testdata/";
    int opened = 0;
    for (const char* stem : {"video-001", "yellow_rose-small", "yellow_rose-small-v5", "colormap"}) {
        const std::string bmp = dir + stem + ".bmp", png = dir + stem + ".png";
        if (access(bmp.c_str(), R_OK) != 0) GTEST_SKIP() << bmp << " missing (golang-golang-x-image-dev)";
        std::vector<CImage32> twin;
        ASSERT_TRUE(CApngDecoder::Decode(std::wstring(png.begin(), png.end()), twin)) << png;
        CImage32 image(1, 1);
        image.PixelSet(0, 0, MakeBpp32(0x0BADBEEF));
        int res = 0, bits = 0;
        if (CVazav::OpenImageExt(image, std::wstring(bmp.begin(), bmp.end()), L".bmp", res, bits)) {
            ++opened;
            // The horizontal density the header states (dots per metre at byte 38), as
            // whole dots per inch; 600 when it states none.
            const NBytes b = ReadBytes(bmp);
            ASSERT_GE(b.size(), 42u);
            const uint32_t dpm =
                uint32_t(b[38]) | uint32_t(b[39]) << 8 | uint32_t(b[40]) << 16 | uint32_t(b[41]) << 24;
            EXPECT_EQ(res, dpm == 0 ? 600 : int(dpm * 0.0254 + 0.5)) << stem;
            EXPECT_EQ(Pixels(image), Pixels(twin[0])) << stem;
        } else {
            EXPECT_EQ(Pixels(image), std::vector<uint32_t>{0x0BADBEEF}) << stem << " refused, but not cleanly";
        }
    }
    EXPECT_GE(opened, 2);
}

TEST(BmpFile, DamagedBitmapFailsAndLeavesTheImage)
{
    NTempFolder tmp;
    NBytes b = Bmp(24, 40, {}, 0);
    b.resize(30);
    ASSERT_TRUE(WriteBytes(tmp.Path("t.bmp"), b));
    CImage32 image(3, 3);
    image.Fill(MakeBpp32(0x11223344));
    EXPECT_FALSE(OpenBitmapDIB(image, tmp.WPath("t.bmp")));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.PixelGet(2, 2).argb, 0x11223344u);
}

// A BMP of the given depth and coding: the file header, an information header of
// infoSize bytes (12: the small core header, whose palette entries are 3 bytes),
// the masks, the palette, gap bytes and the pixel bytes as stored.
struct NBmp {
    int bits = 24;
    uint32_t compression = 0;
    int32_t width = 5, height = 3;
    uint32_t infoSize = 40;
    std::vector<uint32_t> masks, palette;
    uint32_t gap = 0;
    NBytes pixels;

    NBytes Bytes() const
    {
        const bool core = infoSize == 12;
        const uint32_t tables = uint32_t(masks.size()) * 4 + uint32_t(palette.size()) * (core ? 3 : 4);
        const uint32_t dataAt = 14 + infoSize + tables + gap;
        NBytes b{'B', 'M'};
        Le(b, dataAt + uint32_t(pixels.size()), 4);
        Le(b, 0, 4);
        Le(b, dataAt, 4);
        Le(b, infoSize, 4);
        if (core) {
            Le(b, uint32_t(width), 2);
            Le(b, uint32_t(height), 2);
            Le(b, 1, 2);
            Le(b, uint32_t(bits), 2);
        } else {
            Le(b, uint32_t(width), 4);
            Le(b, uint32_t(height), 4);
            Le(b, 1, 2);
            Le(b, uint32_t(bits), 2);
            Le(b, compression, 4);
            Le(b, uint32_t(pixels.size()), 4);
            Le(b, 2835, 4);
            Le(b, 2835, 4);
            Le(b, uint32_t(palette.size()), 4);
            Le(b, 0, 4);
            b.resize(14 + infoSize, 0);
        }
        for (uint32_t m : masks) Le(b, m, 4);
        for (uint32_t c : palette) Le(b, c, core ? 3 : 4);
        b.resize(b.size() + gap, 0xEE);
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};

// Rows of stored bytes, each padded to four bytes, filled by a pattern of the row
// and the byte.
NBytes Rows(int bits, int width, int height)
{
    const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    NBytes b;
    for (int y = 0; y < height; ++y)
        for (size_t i = 0; i < stride; ++i) b.push_back(uint8_t(37 * y + 11 * int(i) + 5));
    return b;
}

std::vector<uint32_t> Colours(int n)
{
    std::vector<uint32_t> p;
    for (int i = 0; i < n; ++i) p.push_back((uint32_t(i) * 0x3A1F07u + 0x102030u) & 0xFFFFFFu);
    return p;
}

// The files of every depth and coding the reader takes, each with the pixels it
// must give: empty where Qt's reader is the judge, which 16-bit files do not have
// (its channels fall short of full intensity, which the reading gives).
struct NKind {
    std::string what;
    NBmp bmp;
    std::vector<uint32_t> expected;
    bool asQt = true;
};

std::vector<NKind> Kinds()
{
    std::vector<NKind> k;
    const auto add = [&](const std::string& what, NBmp b, std::vector<uint32_t> expected = {},
                         bool asQt = true) {
        if (b.pixels.empty()) b.pixels = Rows(b.bits, b.width, std::abs(b.height));
        k.push_back(NKind{what, b, expected, asQt});
    };
    add("1-bit", NBmp{1, 0, 13, 3, 40, {}, Colours(2), 0, {}});
    add("4-bit", NBmp{4, 0, 5, 3, 40, {}, Colours(16), 0, {}});
    add("8-bit, 200 colours", NBmp{8, 0, 5, 3, 40, {}, Colours(200), 0, {}});
    add("16-bit 5-5-5", NBmp{16, 0, 5, 3, 40, {}, {}, 0, {}}, {}, false);
    add("16-bit 5-6-5 masks", NBmp{16, 3, 5, 3, 40, {0xF800, 0x07E0, 0x001F}, {}, 0, {}}, {}, false);
    add("24-bit", NBmp{24, 0, 5, 3, 40, {}, {}, 0, {}});
    add("24-bit top-down", NBmp{24, 0, 5, -3, 40, {}, {}, 0, {}});
    add("24-bit, pixels behind a gap", NBmp{24, 0, 5, 3, 40, {}, {}, 6, {}});
    add("24-bit, 108-byte header", NBmp{24, 0, 5, 3, 108, {}, {}, 0, {}});
    add("32-bit", NBmp{32, 0, 5, 3, 40, {}, {}, 0, {}});
    add("32-bit masks", NBmp{32, 3, 5, 3, 40, {0xFF0000, 0xFF00, 0xFF}, {}, 0, {}});
    add("24-bit core header", NBmp{24, 0, 5, 3, 12, {}, {}, 0, {}});
    add("8-bit core header", NBmp{8, 0, 5, 3, 12, {}, Colours(256), 0, {}});
    // Runs, a literal of odd length with its pad byte, a row ended early, a jump and
    // the end of the bitmap: the pixels left out are transparent (Qt leaves them as
    // the memory was).
    const std::vector<uint32_t> c20 = Colours(20);
    const auto o = [](uint32_t c) { return 0xFF000000u | c; };
    const uint32_t n = 0;
    add("8-bit run-length",
        NBmp{8, 1, 7, 4, 40, {}, c20, 0, NBytes{3, 4, 0, 3, 9, 10, 11, 0, 1, 12, 0, 0, 2,
                                                5, 0, 2, 2, 1, 2,  6,  0, 0, 7,  8, 0, 1}},
        {o(c20[8]), o(c20[8]), o(c20[8]), o(c20[8]), o(c20[8]),  o(c20[8]),  o(c20[8]), //
         n,         n,         n,         n,         o(c20[6]),  o(c20[6]),  n,         //
         o(c20[5]), o(c20[5]), n,         n,         n,          n,          n,         //
         o(c20[4]), o(c20[4]), o(c20[4]), o(c20[9]), o(c20[10]), o(c20[11]), o(c20[12])});
    const std::vector<uint32_t> c16 = Colours(16);
    add("4-bit run-length",
        NBmp{4, 2, 7, 3, 40, {}, c16, 0, NBytes{7, 0x12, 0,    0, 0, 5, 0x34, 0x56, 0x70, 0, 0,
                                                0, 2,    0x3B, 0, 2, 2, 0,    2,    0x9A, 0, 1}},
        {o(c16[3]), o(c16[11]), n,         n,         o(c16[9]), o(c16[10]), n, //
         o(c16[3]), o(c16[4]),  o(c16[5]), o(c16[6]), o(c16[7]), n,          n, //
         o(c16[1]), o(c16[2]),  o(c16[1]), o(c16[2]), o(c16[1]), o(c16[2]),  o(c16[1])});
    return k;
}

std::vector<uint32_t> QtPixels(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path), "bmp");
    const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
    std::vector<uint32_t> px;
    for (int y = 0; y < read.height(); ++y)
        for (int x = 0; x < read.width(); ++x) px.push_back(read.pixel(x, y));
    return px;
}

TEST(BmpFile, EveryDepthAndCodingOpensAsQtReadsIt)
{
    NTempFolder tmp;
    for (const NKind& kind : Kinds()) {
        const std::string path = tmp.Path("k.bmp");
        ASSERT_TRUE(WriteBytes(path, kind.bmp.Bytes()));
        CImage32 image;
        ASSERT_TRUE(OpenBitmapDIB(image, tmp.WPath("k.bmp"))) << kind.what;
        EXPECT_EQ(image.Width(), kind.bmp.width) << kind.what;
        EXPECT_EQ(image.Height(), std::abs(kind.bmp.height)) << kind.what;
        if (!kind.expected.empty()) {
            EXPECT_EQ(Pixels(image), kind.expected) << kind.what;
        } else if (kind.asQt) {
            EXPECT_EQ(Pixels(image), QtPixels(path)) << kind.what;
        }
        // The bounded Qt road (layer import, reference, clipboard) reads the same pixels.
        QImageReader reader(QString::fromStdString(path));
        QImage bounded;
        ASSERT_TRUE(ReadQtImageBounded(reader, &bounded)) << kind.what;
        CImage32 viaQt;
        ASSERT_TRUE(GetQtImage(&bounded, &viaQt)) << kind.what;
        EXPECT_EQ(Pixels(viaQt), Pixels(image)) << kind.what;
    }
}

// A file cut anywhere in its pixels opened with rows Qt's reader never wrote, which
// showed whatever the memory held (different at every opening).
TEST(BmpFile, AFileThatStopsShortOfItsPixelsIsRefused)
{
    NTempFolder tmp;
    for (const NKind& kind : Kinds()) {
        const NBmp& bmp = kind.bmp;
        const std::string& what = kind.what;
        const NBytes whole = bmp.Bytes();
        const size_t pixelsAt = whole.size() - bmp.pixels.size();
        for (const size_t cut :
             {pixelsAt, pixelsAt + 1, pixelsAt + bmp.pixels.size() / 2, whole.size() - 1}) {
            NBytes b = whole;
            b.resize(cut);
            ASSERT_TRUE(WriteBytes(tmp.Path("cut.bmp"), b));
            CImage32 image(2, 2);
            image.Fill(MakeBpp32(0x11223344));
            EXPECT_FALSE(OpenBitmapDIB(image, tmp.WPath("cut.bmp"))) << what << " cut at " << cut;
            EXPECT_EQ(Pixels(image), std::vector<uint32_t>(4, 0x11223344u)) << what << " cut at " << cut;
            QImageReader reader(QString::fromStdString(tmp.Path("cut.bmp")));
            QImage read;
            EXPECT_FALSE(ReadQtImageBounded(reader, &read)) << what << " cut at " << cut;
        }
    }
    // A stream of a few bytes may not ask for the largest picture: past 4096 x 4096, a
    // stream byte stands for at most 1024 pixels. A sparse picture below that opens.
    NBmp bomb{8, 1, 20000, 20000, 40, {}, Colours(4), 0, NBytes{2, 1, 0, 1}};
    ASSERT_TRUE(WriteBytes(tmp.Path("bomb.bmp"), bomb.Bytes()));
    CImage32 untouched(2, 2);
    EXPECT_FALSE(OpenBitmapDIB(untouched, tmp.WPath("bomb.bmp")));
    EXPECT_EQ(untouched.Width(), 2);
    NBmp sparse{8, 1, 2048, 2048, 40, {}, Colours(4), 0, NBytes{2, 1, 0, 1}};
    ASSERT_TRUE(WriteBytes(tmp.Path("sparse.bmp"), sparse.Bytes()));
    CImage32 opened;
    ASSERT_TRUE(OpenBitmapDIB(opened, tmp.WPath("sparse.bmp")));
    EXPECT_EQ(opened.PixelGet(0, 2047).argb, 0xFF000000u | sparse.palette[1]);
    EXPECT_EQ(opened.PixelGet(5, 2047).argb, 0u);
    EXPECT_EQ(opened.PixelGet(0, 0).argb, 0u);
    // A run-length stream that ends without its end mark once every row is done is whole.
    NBmp rows{8, 1, 2, 2, 40, {}, Colours(4), 0, NBytes{2, 1, 0, 0, 2, 3, 0, 0}};
    ASSERT_TRUE(WriteBytes(tmp.Path("rows.bmp"), rows.Bytes()));
    CImage32 image;
    ASSERT_TRUE(OpenBitmapDIB(image, tmp.WPath("rows.bmp")));
    EXPECT_EQ(Pixels(image),
              (std::vector<uint32_t>{0xFF000000u | rows.palette[3], 0xFF000000u | rows.palette[3],
                                     0xFF000000u | rows.palette[1], 0xFF000000u | rows.palette[1]}));
}

} // namespace
} // namespace zelk::test::bmp_file_test
