// Opening pictures by extension: PNG with resolution 600 unless it states one, the path's
// own extension in any case, the side limit refused before decoding, and files
// that cannot be read leaving the image as it was.
#include "zelk/codec/apng_encoder.h"
#include "zelk/core/vazav.h"
#include "tests/zelk/codec/codec_test_util.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::test::image_open_test {
namespace {

CImage32 Gradient(int w, int h)
{
    CImage32 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.PixelSet(x, y, MakeBpp32(0xFF000000u | uint32_t(x * 7) << 16 | uint32_t(y * 5)));
    return image;
}

TEST(ImageOpen, PngOpensWithResolution600AndItsPixels)
{
    NTempFolder tmp;
    const CImage32 image = Gradient(20, 9);
    ASSERT_TRUE(CApngEncoder::SavePng(tmp.WPath("A.PNG"), image));
    CImage32 read;
    int res = 0, bits = -7;
    ASSERT_TRUE(CVazav::OpenImage(read, tmp.WPath("A.PNG"), res, bits));
    EXPECT_EQ(res, 600);
    EXPECT_EQ(bits, -7) << "bits is the TIFF reader's";
    EXPECT_EQ(Pixels(read), Pixels(image));
}

// A PNG that states its density in pixels per metre opens at it in whole dots per inch,
// held within the resolutions a document may have.
TEST(ImageOpen, PngOpensAtTheResolutionItStates)
{
    NTempFolder tmp;
    const std::pair<int, int> cases[] = {{13780, 350}, {2835, 72}, {2000000000, 2400}};
    for (const auto& c : cases) {
        QImage picture(6, 4, QImage::Format_ARGB32);
        picture.fill(0xFF204060u);
        picture.setDotsPerMeterX(c.first);
        picture.setDotsPerMeterY(c.first);
        ASSERT_TRUE(picture.save(QString::fromStdString(tmp.Path("d.png")), "PNG"));
        CImage32 read;
        int res = 0, bits = 0;
        ASSERT_TRUE(CVazav::OpenImage(read, tmp.WPath("d.png"), res, bits));
        EXPECT_EQ(res, c.second) << c.first << " pixels per metre";
        EXPECT_EQ(read.Width(), 6);
    }
}

// A flattened PSD written by ImageMagick opens through the PSD reader.
TEST(ImageOpen, PsdOpensItsComposite)
{
    if (!HaveProgram(Magick())) GTEST_SKIP() << "ImageMagick is not installed";
    NTempFolder tmp;
    bool ok = false;
    RunProgram(std::string(Magick()) + " -size 5x3 xc:'#336699' -alpha off -depth 8 '" + tmp.Path("a.psd") + "'", &ok);
    ASSERT_TRUE(ok);
    CImage32 read;
    int res = 0, bits = 0;
    ASSERT_TRUE(CVazav::OpenImageExt(read, tmp.WPath("a.psd"), L".psd", res, bits));
    EXPECT_EQ(Pixels(read), std::vector<uint32_t>(15, 0xFF336699u));
    EXPECT_FALSE(CVazav::OpenImageExt(read, tmp.WPath("a.psd"), L".psd", res, bits, 4)) << "wider than allowed";
}

TEST(ImageOpen, ASideAboveTheLimitIsRefused)
{
    NTempFolder tmp;
    ASSERT_TRUE(CApngEncoder::SavePng(tmp.WPath("w.png"), Gradient(65, 2)));
    CImage32 read(1, 1);
    int res = 0, bits = 0;
    EXPECT_FALSE(CVazav::OpenImageExt(read, tmp.WPath("w.png"), L".png", res, bits, 64));
    EXPECT_TRUE(CVazav::OpenImageExt(read, tmp.WPath("w.png"), L".png", res, bits, 65));
}

TEST(ImageOpen, UnreadableFilesLeaveTheImage)
{
    NTempFolder tmp;
    ASSERT_TRUE(WriteBytes(tmp.Path("junk.png"), NBytes(100, 7)));
    QImage jpeg(8, 8, QImage::Format_RGB32);
    jpeg.fill(Qt::red);
    ASSERT_TRUE(jpeg.save(QString::fromStdString(tmp.Path("named.png")), "JPEG"));
    for (const char* name : {"junk.png", "missing.png", "junk.tif", "junk.bmp", "named.png"}) {
        CImage32 image(2, 2);
        image.Fill(MakeBpp32(0x01020304));
        int res = 0, bits = 0;
        std::string n(name);
        EXPECT_FALSE(CVazav::OpenImageExt(image, tmp.WPath(n), L"." + std::wstring(n.end() - 3, n.end()), res, bits)) << name;
        EXPECT_EQ(image.PixelGet(1, 1).argb, 0x01020304u) << name;
    }
}

// A JPEG or GIF cut short is refused, the image kept, though Qt's readers hand back a
// picture of the same size for it: grey rows where a JPEG's data ends, an interlaced
// GIF's missing rows copied from the rows it has. The whole files open, also with
// bytes after their end.
TEST(ImageOpen, TruncatedJpegAndGifAreRefused)
{
    if (!HaveProgram(Magick())) GTEST_SKIP() << "ImageMagick is not installed";
    NTempFolder tmp;
    const struct {
        const char* name;
        const char* options;
    } files[] = {
        {"a.jpg", "-quality 95"},
        {"p.jpg", "-quality 95 -interlace JPEG"},
        {"a.gif", "-interlace GIF"},
        {"b.gif", "-interlace none"},
    };
    for (const auto& f : files) {
        bool ok = false;
        RunProgram(std::string(Magick()) + " -size 40x30 xc: -seed 4 +noise Random " + f.options + " '" +
                       tmp.Path(f.name) + "'",
                   &ok);
        ASSERT_TRUE(ok) << f.name;
        const NBytes whole = ReadBytes(tmp.Path(f.name));
        ASSERT_GT(whole.size(), 200u) << f.name;
        const std::string ext = std::string(f.name).substr(1);
        const std::wstring wext(ext.begin(), ext.end());
        CImage32 read;
        int res = 0, bits = 0;
        EXPECT_TRUE(CVazav::OpenImageExt(read, tmp.WPath(f.name), wext, res, bits)) << f.name;
        NBytes tail = whole;
        tail.insert(tail.end(), {0x00, 0x11, 0x22});
        ASSERT_TRUE(WriteBytes(tmp.Path("tail") + f.name, tail));
        EXPECT_TRUE(CVazav::OpenImageExt(read, tmp.WPath(std::string("tail") + f.name), wext, res, bits))
            << f.name << " with bytes after its end";
        for (const size_t keep : {whole.size() / 2, whole.size() * 9 / 10, whole.size() - 2}) {
            ASSERT_TRUE(
                WriteBytes(tmp.Path("cut") + f.name, NBytes(whole.begin(), whole.begin() + long(keep))));
            CImage32 image(2, 2);
            image.Fill(MakeBpp32(0x01020304));
            EXPECT_FALSE(CVazav::OpenImageExt(image, tmp.WPath(std::string("cut") + f.name), wext, res, bits))
                << f.name << " cut to " << keep << " of " << whole.size() << " bytes";
            EXPECT_EQ(image.Width(), 2) << f.name;
            EXPECT_EQ(image.PixelGet(1, 1).argb, 0x01020304u) << f.name;
        }
    }
}

} // namespace
} // namespace zelk::test::image_open_test

namespace zelk::test::image_open_test {
namespace {

// What a reader that met the fault says, handed up for the user; the image stays.
NBytes Encoded(const char* format, int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) & 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return NBytes(bytes.begin(), bytes.end());
}

NBytes Cut(NBytes b, size_t keep)
{
    b.resize(keep);
    return b;
}

TEST(ImageOpenWhy, EachFaultIsNamedByTheReaderThatMetIt)
{
    NTempFolder tmp;
    const NBytes text(200, 'x');
    const NBytes jpeg = Encoded("JPEG", 40, 30), bmp = Encoded("BMP", 40, 30);
    ASSERT_GT(jpeg.size(), 400u);
    // One white pixel: screen, two colours, the image and its data, the trailer.
    const NBytes gif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                        0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                        0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    const struct {
        const char* name;
        NBytes bytes;
        const char* said;
    } cases[] = {
        {"empty.jpg", NBytes(), "The JPEG file is empty."},
        {"empty.gif", NBytes(), "The GIF file is empty."},
        {"text.jpg", text, "The JPEG file could not be read: it is not a file of that kind."},
        {"gif.jpeg", gif, "The JPEG file could not be read: it is not a file of that kind."},
        {"text.gif", text, "The GIF file could not be read: it is not a file of that kind."},
        {"text.bmp", text, "The BMP file could not be read: it is not a file of that kind."},
        {"cut.jpg", Cut(jpeg, jpeg.size() - 10),
         "The JPEG file could not be read: the file ends before the picture does."},
        {"cut.gif", Cut(gif, gif.size() - 4),
         "The GIF file could not be read: the file ends before the picture does."},
        {"head.jpg", Cut(jpeg, 4),
         "The JPEG file could not be read: its header is damaged or states no size."},
        {"cut.bmp", Cut(bmp, bmp.size() / 2),
         "The BMP file could not be read: it is damaged or a kind of BMP not read here."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(tmp.Path(c.name), c.bytes)) << c.name;
        const std::string name(c.name);
        const std::string ext = name.substr(name.rfind('.'));
        CImage32 image(2, 2);
        image.Fill(MakeBpp32(0x01020304));
        int res = 0, bits = 0;
        std::string why = "untouched";
        EXPECT_FALSE(CVazav::OpenImageExt(image, tmp.WPath(name), std::wstring(ext.begin(), ext.end()), res,
                                          bits, 32760, &why))
            << c.name;
        EXPECT_EQ(why, c.said) << c.name;
        EXPECT_EQ(image.PixelGet(1, 1).argb, 0x01020304u) << c.name;
    }
}

// A picture that reads leaves why as the caller had it.
TEST(ImageOpenWhy, AReadPictureSaysNothing)
{
    NTempFolder tmp;
    ASSERT_TRUE(WriteBytes(tmp.Path("a.jpg"), Encoded("JPEG", 40, 30)));
    CImage32 image;
    int res = 0, bits = 0;
    std::string why = "kept";
    EXPECT_TRUE(CVazav::OpenImageExt(image, tmp.WPath("a.jpg"), L".jpg", res, bits, 32760, &why));
    EXPECT_EQ(why, "kept");
}

} // namespace
} // namespace zelk::test::image_open_test
