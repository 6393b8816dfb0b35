// Pictures that other programs wrote open as those programs read them back: 16-bit
// PNGs with a transparency key, BMPs stored top-down and at 16 bits (with and without
// an alpha mask), and icons with an AND mask or low alpha; and they keep the
// resolution they state. The files are made by ImageMagick, Python's imaging
// library and icoutils at test time, and ImageMagick's reading of each file is the
// expectation.
#include "tests/zelk/codec/codec_test_util.h"
#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zelk::test::image_open_outside_files_test {
namespace {

const char* kPython = "/usr/bin/python3";
const char* kIcotool = "/usr/bin/icotool";

uint32_t LE32(const NBytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void SetLE32(NBytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A bottom-up BMP made top-down: the height negated and the rows reversed.
bool MakeTopDown(const std::string& path)
{
    NBytes b = ReadBytes(path);
    if (b.size() < 54) return false;
    const uint32_t offset = LE32(b, 10);
    const int32_t w = int32_t(LE32(b, 18)), h = int32_t(LE32(b, 22));
    const int bits = b[28] | b[29] << 8;
    const size_t stride = (size_t(w) * size_t(bits) + 31) / 32 * 4;
    if (h <= 0 || offset + stride * size_t(h) > b.size()) return false;
    NBytes rows(b.begin() + offset, b.begin() + long(offset + stride * size_t(h)));
    for (int y = 0; y < h; ++y)
        std::memcpy(&b[offset + stride * size_t(y)], &rows[stride * size_t(h - 1 - y)], stride);
    SetLE32(b, 22, uint32_t(-h));
    return WriteBytes(path, b);
}

// A 5 x 3 RGBA picture with alpha 8, 0, 128, 200 and 255 among its pixels.
std::string PythonRgba(const std::string& png)
{
    return std::string(kPython) +
           " -c \"from PIL import Image\n"
           "im = Image.new('RGBA', (5, 3))\n"
           "px = [(200, 100, 50, 8), (255, 255, 255, 255), (10, 20, 30, 0), (90, 180, 250, 128), "
           "(1, 2, 3, 200)]\n"
           "for y in range(3):\n"
           "    for x in range(5): im.putpixel((x, y), px[(x + y) % 5])\n"
           "im.save('" +
           png + "')\"";
}

struct NOutsideCase {
    const char* name;
    const char* file;
    // Makes the file in the folder given.
    std::function<bool(const std::string& dir)> make;
    const char* program;
    // ImageMagick's name of the picture to compare with ("" for the file itself).
    const char* magickSuffix;
    int w, h;
    // ImageMagick reads a set one-bit alpha as 128 rather than opaque; the bit is
    // compared, not ImageMagick's level.
    bool oneBitAlpha = false;
};

bool RunOk(const std::string& cmd)
{
    bool ok = false;
    RunProgram(cmd + " 2>/dev/null", &ok);
    return ok;
}

std::string Im() { return std::string(Magick()) + " "; }

const NOutsideCase kCases[] = {
    {"16-bit RGB PNG with a transparency key", "t16.png",
     [](const std::string& d) {
         return RunOk(
             Im() +
             "-size 4x2 xc:'#102030' -fill '#fedcba' -draw 'point 1,0' -draw 'point 3,1' -fill '#fedcbb' "
             "-draw 'point 2,1' -transparent '#fedcba' -define png:bit-depth=16 -define png:color-type=2 '" +
             d + "/t16.png'");
     },
     "/usr/bin/convert-im6.q16", "", 4, 2},
    {"top-down 24-bit BMP", "down.bmp",
     [](const std::string& d) {
         return RunOk(Im() + "-size 7x5 gradient:'#ff8000-#0040c0' -rotate 90 -depth 8 BMP3:'" + d +
                      "/down.bmp'") &&
                MakeTopDown(d + "/down.bmp");
     },
     "/usr/bin/convert-im6.q16", "", 5, 7},
    {"16-bit BMP, 5-6-5", "a565.bmp",
     [](const std::string& d) {
         return RunOk(Im() + "-size 6x4 gradient:'#ffffff-#0000ff' -define bmp:subtype=RGB565 '" + d +
                      "/a565.bmp'");
     },
     "/usr/bin/convert-im6.q16", "", 6, 4},
    {"16-bit BMP, 5-5-5", "a555.bmp",
     [](const std::string& d) {
         return RunOk(Im() + "-size 6x4 gradient:'#ffffff-#102030' -define bmp:subtype=RGB555 '" + d +
                      "/a555.bmp'");
     },
     "/usr/bin/convert-im6.q16", "", 6, 4},
    {"16-bit BMP with a one-bit alpha mask", "a1555.bmp",
     [](const std::string& d) {
         return RunOk(Im() + "-size 6x4 gradient:'#ff000000-#2040ffff' -define bmp:subtype=ARGB1555 '" + d +
                      "/a1555.bmp'");
     },
     "/usr/bin/convert-im6.q16", "", 6, 4, true},
    {"32-bit icon with low alpha", "a32.ico",
     [](const std::string& d) {
         return RunOk(PythonRgba(d + "/a.png")) &&
                RunOk(std::string(kIcotool) + " -c -o '" + d + "/a32.ico' '" + d + "/a.png'");
     },
     "/usr/bin/icotool", "[0]", 5, 3},
    {"24-bit icon with an AND mask", "a24.ico",
     [](const std::string& d) {
         return RunOk(PythonRgba(d + "/a.png")) &&
                RunOk(std::string(kIcotool) + " -c -b 24 -o '" + d + "/a24.ico' '" + d + "/a.png'");
     },
     "/usr/bin/icotool", "[0]", 5, 3},
};

void PrintTo(const NOutsideCase& c, std::ostream* os) { *os << c.name; }

class OutsideFiles : public ::testing::TestWithParam<NOutsideCase> {};

TEST_P(OutsideFiles, OpenAsImageMagickReadsThem)
{
    const NOutsideCase& c = GetParam();
    if (!HaveProgram(Magick()) || !HaveProgram(c.program) || !HaveProgram(kPython))
        GTEST_SKIP() << "the outside programs are not installed";
    NTempFolder tmp;
    ASSERT_TRUE(c.make(tmp.dir.path().toStdString()));
    std::vector<uint32_t> expected;
    ASSERT_TRUE(MagickPixels(tmp.Path(c.file) + c.magickSuffix, c.w, c.h, expected));
    if (c.oneBitAlpha)
        for (uint32_t& p : expected) p = (p >> 24 ? 0xFF000000u : 0u) | (p & 0xFFFFFFu);
    CImage32 read;
    int res = 0, bits = 0;
    ASSERT_TRUE(CVazav::OpenImage(read, tmp.WPath(c.file), res, bits));
    ASSERT_EQ(read.Width(), c.w);
    ASSERT_EQ(read.Height(), c.h);
    const std::vector<uint32_t> got = Pixels(read);
    for (size_t i = 0; i < got.size(); ++i) {
        // Under alpha 0 the colour is not part of the picture.
        if ((expected[i] >> 24) == 0 && (got[i] >> 24) == 0) continue;
        EXPECT_EQ(got[i], expected[i]) << "pixel " << i % size_t(c.w) << ", " << i / size_t(c.w);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OutsideFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NOutsideCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

struct NResolutionCase {
    const char* name;
    const char* file;
    // The command that writes the file; %s is its path.
    const char* make;
    int dpi;
};

// The stated density becomes the resolution, whichever unit the file states it in;
// a file that states none (or only an aspect ratio) keeps the program's 600.
TEST(OutsideFilesResolution, TheFilesOwnResolutionIsKept)
{
    if (!HaveProgram(Magick()) || !HaveProgram(kPython))
        GTEST_SKIP() << "the outside programs are not installed";
    const std::string pil = std::string(kPython) + " -c \"from PIL import Image\nImage.new('RGB', (4, 3), "
                                                   "(200, 10, 10)).save('%s', ";
    const NResolutionCase cases[] = {
        {"JPEG in dots per inch", "i.jpg", "-density 300 -units PixelsPerInch", 300},
        {"JPEG in dots per centimetre", "c.jpg", "-density 118 -units PixelsPerCentimeter", 300},
        {"JPEG stating an aspect ratio only", "a.jpg", "", 600},
        {"JPEG of Python imaging", "p.jpg", "pil:dpi=(150, 150))\"", 150},
        // A camera's file: the density only in its EXIF block, in either unit.
        {"JPEG with only EXIF in inches", "e.jpg",
         "pil:exif=(lambda e: e.update({282: 350.0, 296: 2}) or e)(Image.Exif()).tobytes())\n"
         "d = open('%s', 'rb').read()\nopen('%s', 'wb').write(d[:2] + d[4 + (d[4] << 8 | d[5]):])\"",
         350},
        {"JPEG with only EXIF in centimetres", "f.jpg",
         "pil:exif=(lambda e: e.update({282: 137.795, 296: 3}) or e)(Image.Exif()).tobytes())\n"
         "d = open('%s', 'rb').read()\nopen('%s', 'wb').write(d[:2] + d[4 + (d[4] << 8 | d[5]):])\"",
         350},
        {"JPEG of an aspect ratio in JFIF and a density in EXIF", "g.jpg",
         "pil:exif=(lambda e: e.update({282: 300.0, 296: 2}) or e)(Image.Exif()).tobytes())\n"
         "d = bytearray(open('%s', 'rb').read())\nd[13] = 0\nopen('%s', 'wb').write(d)\"",
         300},
        {"24-bit BMP", "b.bmp", "-density 300 -units PixelsPerInch -type truecolor", 300},
        {"16-bit BMP", "s.bmp", "-density 72 -units PixelsPerInch -define bmp:subtype=RGB565", 72},
        {"PNG", "n.png", "-density 300 -units PixelsPerInch", 300},
    };
    NTempFolder tmp;
    for (const NResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp.Path(c.file);
        const std::string make = c.make;
        if (make.rfind("pil:", 0) == 0) {
            std::string program = pil + make.substr(4);
            for (size_t at; (at = program.find("%s")) != std::string::npos;) program.replace(at, 2, path);
            ASSERT_TRUE(RunOk(program));
        } else {
            ASSERT_TRUE(RunOk(Im() + "-size 4x3 xc:'#c80a0a' " + make + " '" + path + "'"));
        }
        CImage32 read;
        int res = 0, bits = 0;
        ASSERT_TRUE(CVazav::OpenImage(read, tmp.WPath(c.file), res, bits));
        EXPECT_EQ(read.Width(), 4);
        EXPECT_EQ(res, c.dpi);
    }
}

// A camera's JPEG names the turn that shows it upright: it opens turned. The stored
// picture is 16 x 8, red on its left half and blue on its right.
TEST(OutsideFilesOrientation, AnOrientedJpegOpensUpright)
{
    if (!HaveProgram(kPython)) GTEST_SKIP() << "Python is not installed";
    struct NCase {
        int orientation, w, h;
        // Two points of the opened picture and whether each is red (else blue).
        int x0, y0;
        bool red0;
        int x1, y1;
        bool red1;
    };
    const NCase cases[] = {
        {1, 16, 8, 2, 4, true, 13, 4, false},
        {3, 16, 8, 2, 4, false, 13, 4, true},
        {6, 8, 16, 4, 2, true, 4, 13, false},
        {8, 8, 16, 4, 2, false, 4, 13, true},
    };
    NTempFolder tmp;
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string path = tmp.Path("o" + std::to_string(c.orientation) + ".jpg");
        ASSERT_TRUE(RunOk(std::string(kPython) +
                          " -c \"from PIL import Image\n"
                          "e = Image.Exif()\ne[0x0112] = " +
                          std::to_string(c.orientation) +
                          "\nim = Image.new('RGB', (16, 8), (255, 0, 0))\n"
                          "im.paste((0, 0, 255), (8, 0, 16, 8))\n"
                          "im.save('" +
                          path + "', exif=e, quality=95)\""));
        CImage32 read;
        int res = 0, bits = 0;
        ASSERT_TRUE(CVazav::OpenImage(read, QString::fromStdString(path).toStdWString(), res, bits));
        ASSERT_EQ(read.Width(), c.w);
        ASSERT_EQ(read.Height(), c.h);
        const auto isRed = [&](int x, int y) {
            const uint32_t p = read.PixelGet(x, y).argb;
            return (p >> 16 & 0xFF) > 200 && (p & 0xFF) < 60;
        };
        EXPECT_EQ(isRed(c.x0, c.y0), c.red0);
        EXPECT_EQ(isRed(c.x1, c.y1), c.red1);
    }
}

// The side limit holds for the readers of every extension before they decode: a
// picture one pixel wider than allowed is refused, one of the allowed size opens.
TEST(OutsideFilesLimit, SidesAreJudgedBeforeDecoding)
{
    if (!HaveProgram(Magick())) GTEST_SKIP() << "ImageMagick is not installed";
    NTempFolder tmp;
    for (const char* name : {"s.bmp", "s.psd", "s.tif", "s.png"}) {
        SCOPED_TRACE(name);
        const std::string path = tmp.Path(name);
        const std::string format = std::string(name).substr(2) == "tif" ? "-compress none " : "";
        ASSERT_TRUE(RunOk(Im() + "-size 9x4 gradient:'#ff0000-#00ff00' -alpha off -depth 8 " + format + "'" +
                          path + "'"));
        CImage32 read(1, 1);
        int res = 0, bits = 0;
        const std::wstring ext = L"." + QString(name + 2).toStdWString();
        EXPECT_FALSE(CVazav::OpenImageExt(read, tmp.WPath(name), ext, res, bits, 8));
        EXPECT_EQ(read.Width(), 1) << "the image stays as it was";
        EXPECT_TRUE(CVazav::OpenImageExt(read, tmp.WPath(name), ext, res, bits, 9));
        EXPECT_EQ(read.Width(), 9);
    }
}

} // namespace
} // namespace zelk::test::image_open_outside_files_test
