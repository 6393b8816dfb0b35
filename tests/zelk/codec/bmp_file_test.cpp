// BMP files: the header check (the palette found behind the header's own size,
// grey or colour, refused depths and sizes) and the reading through Qt: the
// library's samples open equal to their PNG twins or are refused cleanly.
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/bmp_file.h"
#include "zelk/core/vazav.h"
#include "tests/zelk/codec/codec_test_util.h"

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

} // namespace
} // namespace zelk::test::bmp_file_test
