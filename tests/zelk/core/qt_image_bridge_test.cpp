/*
 * Checks the passage of pictures between the engine's 1-, 8-, 16-, 32- and 64-bit images and
 * QImage, in memory, through files and through the clipboard. Colour images keep their channels as
 * far as the target format can hold them, while grey images and masks hold coverage, so black in
 * Qt is full coverage in the engine and values are inverted on the way. Write tests look at the
 * raw QImage first and then read it back, so that two opposite mistakes cannot cancel out. Refusal
 * tests fill the target beforehand and expect it unchanged. The clipboard tests share one
 * system-wide clipboard, which their fixture clears after each test.
 */
#include "zelk/core/qt_clipboard.h"
#include "zelk/core/qt_image.h"

#include "tests/zelk/core/qt_test_app.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace zelk;

namespace {

// The pixel word that a 32- or 24-bit QImage holds, 0xFF alpha for 24 bits.
uint32_t StoredWord(const QImage& image, int x, int y)
{
    // Reads raw memory rather than QImage::pixel(), which would convert premultiplied pixels and
    // hide what was stored. RGB888 has three bytes in the order red, green, blue; other formats
    // passed here must have 32-bit pixels, as the last line reads whole words.
    const uchar* line = image.constScanLine(y);
    if (image.format() == QImage::Format_RGB888)
        return 0xFF000000u | uint32_t(line[3 * x]) << 16 | uint32_t(line[3 * x + 1]) << 8 |
               line[3 * x + 2];
    return reinterpret_cast<const uint32_t*>(line)[x];
}

QVector<QRgb> GreyRamp()
{
    // Entry i is opaque grey i, so an index into this table is also its brightness.
    QVector<QRgb> table;
    for (int i = 0; i < 256; ++i) table.push_back(qRgb(i, i, i));
    return table;
}

// A 3 x 3 image of one colour, to see that a refused read leaves it alone.
template <class TImage, class TPixel>
void Prefill(TImage& image, TPixel c)
{
    // A fatal gtest assertion needs a function returning void, and it leaves only this helper: the
    // calling test carries on after a failure here.
    ASSERT_TRUE(image.Resize(3, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) image.PixelSet(x, y, c);
}

// Set pixels of the 1-bit test pattern: rows of 11 pixels cross a byte boundary.
bool MaskBit(int x, int y) { return (x * 3 + y) % 4 == 0 || x == 10; }

} // namespace

// ---- 32-bit engine images to QImage and back ----

struct ColourFormatCase {
    // Only the format varies between cases. Where it has no alpha, the pixel comes back opaque;
    // where it is premultiplied, colour under zero alpha is lost for good.
    QImage::Format format;
    uint32_t stored[4];   // what the QImage holds
    uint32_t readBack[4]; // what GetQtImage gives back
};

// Empty because each case arrives through GetParam().
class QtImageColourFormats : public ::testing::TestWithParam<ColourFormatCase> {};

// Opaque, a fifth of full alpha, transparent with colour, half alpha.
const uint32_t kColourPixels[4] = {0xFF102030u, 0x33FF6400u, 0x00ABCDEFu, 0x80FFFFFFu};

TEST_P(QtImageColourFormats, WritesEveryPixelAndReadsItBack)
{
    const ColourFormatCase& c = GetParam();
    CImage32 src(2, 2);
    // Pixel i goes to column i % 2 and row i / 2, so index 2 is the start of the second row and a
    // wrong line stride shows up.
    for (int i = 0; i < 4; ++i) src.PixelSet(i % 2, i / 2, MakeBpp32(kColourPixels[i]));

    QImage q(2, 2, c.format);
    ASSERT_TRUE(SetQtImage(&src, &q, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(StoredWord(q, i % 2, i / 2), c.stored[i]) << "pixel " << i;

    // Left without a size: GetQtImage has to give it the dimensions of the QImage, which the next
    // checks confirm.
    CImage32 back;
    ASSERT_TRUE(GetQtImage(&q, &back));
    ASSERT_EQ(back.Width(), 2);
    ASSERT_EQ(back.Height(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back.PixelGet(i % 2, i / 2).argb, c.readBack[i]) << "pixel " << i;
}

// In the premultiplied case 0x33FF6400 is stored as 0x33331400 and comes back by 51 * 255 / 51 =
// 255 and 20 * 255 / 51 = 100. The transparent 0x00ABCDEF is stored as plain zero, so its colour
// cannot return.
INSTANTIATE_TEST_SUITE_P(
    Formats, QtImageColourFormats,
    ::testing::Values(
        ColourFormatCase{QImage::Format_ARGB32,
                         {0xFF102030u, 0x33FF6400u, 0x00ABCDEFu, 0x80FFFFFFu},
                         {0xFF102030u, 0x33FF6400u, 0x00ABCDEFu, 0x80FFFFFFu}},
        ColourFormatCase{QImage::Format_RGB32,
                         {0xFF102030u, 0xFFFF6400u, 0xFFABCDEFu, 0xFFFFFFFFu},
                         {0xFF102030u, 0xFFFF6400u, 0xFFABCDEFu, 0xFFFFFFFFu}},
        // 255 * 51 / 255 = 51, 100 * 51 / 255 = 20, 255 * 128 / 255 = 128: exact both ways.
        ColourFormatCase{QImage::Format_ARGB32_Premultiplied,
                         {0xFF102030u, 0x33331400u, 0x00000000u, 0x80808080u},
                         {0xFF102030u, 0x33FF6400u, 0x00000000u, 0x80FFFFFFu}},
        ColourFormatCase{QImage::Format_RGB888,
                         {0xFF102030u, 0xFFFF6400u, 0xFFABCDEFu, 0xFFFFFFFFu},
                         {0xFF102030u, 0xFFFF6400u, 0xFFABCDEFu, 0xFFFFFFFFu}}));

TEST(QtImageWrite, SixtyFourBitPixelsNarrowByTheHighByte)
{
    CImage64 src(2, 1);
    // Each 16-bit channel is cut, not rounded: 0xFFFF, 0x1234, 0xABCD, 0x00FF become FF, 12, AB,
    // 00. Rounding would turn the last one into 01.
    src.PixelSet(0, 0, MakeBpp64(0xFFFF1234ABCD00FFull));
    src.PixelSet(1, 0, MakeBpp64(0x80FF00FFFF000100ull));
    QImage q(2, 1, QImage::Format_ARGB32);
    ASSERT_TRUE(SetQtImage(&src, &q, 0));
    EXPECT_EQ(StoredWord(q, 0, 0), 0xFF12AB00u);
    EXPECT_EQ(StoredWord(q, 1, 0), 0x8000FF01u);

    CImage32 back;
    ASSERT_TRUE(GetQtImage(&q, &back));
    EXPECT_EQ(back.PixelGet(0, 0).argb, 0xFF12AB00u);
    EXPECT_EQ(back.PixelGet(1, 0).argb, 0x8000FF01u);
}

TEST(QtImageWrite, ResolutionIsSetOnlyForAPositiveDpi)
{
    struct Case {
        int dpi;
        int dotsPerMetre;
    };
    // 72 x 39.37 = 2834.6, 300 x 39.37 = 11811.02; 1000 is what the QImage had before.
    const Case cases[] = {{72, 2835}, {300, 11811}, {1, 39}, {0, 1000}, {-1, 1000}};
    CImage32 src(1, 1);
    for (const Case& c : cases) {
        QImage q(1, 1, QImage::Format_ARGB32);
        // A known starting resolution tells "left alone" apart from "set": the cases with dpi 0
        // and -1 must still read 1000, while dpi 1 becomes 39.37 rounded to 39.
        q.setDotsPerMeterX(1000);
        q.setDotsPerMeterY(1000);
        ASSERT_TRUE(SetQtImage(&src, &q, c.dpi));
        EXPECT_EQ(q.dotsPerMeterX(), c.dotsPerMetre) << "dpi " << c.dpi;
        EXPECT_EQ(q.dotsPerMeterY(), c.dotsPerMetre) << "dpi " << c.dpi;
    }
}

TEST(QtImageWrite, OtherSizeOrUnexpectedFormatWritesNothing)
{
    CImage32 src(2, 2);
    src.Fill(MakeBpp32(0xFF112233u));
    CImage8 grey(2, 2);
    grey.Fill(TBpp8{9});
    CImage1 mask(2, 2);
    mask.Fill(true);

    // The writer is held as a function so that overloads for different engine depths, and
    // SetQtImage24, can go through one loop. The lambdas refer to the images above, which must
    // outlive the table.
    struct Case {
        const char* name;
        QImage image;
        std::function<bool(QImage*)> write;
    };
    std::vector<Case> cases;
    // The first two cases differ from the 2 x 2 source in one dimension only, each in a format its
    // writer could otherwise fill. The remaining three have the right size but a format that does
    // not suit the source depth.
    cases.push_back({"wider", QImage(3, 2, QImage::Format_ARGB32),
                     [&](QImage* q) { return SetQtImage(&src, q, 72); }});
    cases.push_back({"taller 24-bit", QImage(2, 3, QImage::Format_RGB888),
                     [&](QImage* q) { return SetQtImage24(&src, q, 72); }});
    cases.push_back({"indexed for colour", QImage(2, 2, QImage::Format_Indexed8),
                     [&](QImage* q) { return SetQtImage(&src, q, 72); }});
    cases.push_back({"colour for grey", QImage(2, 2, QImage::Format_ARGB32),
                     [&](QImage* q) { return SetQtImage(&grey, q, 72); }});
    cases.push_back({"grey for a mask", QImage(2, 2, QImage::Format_Grayscale8),
                     [&](QImage* q) { return SetQtImage(&mask, q, 72); }});
    for (Case& c : cases) {
        // A new QImage has undefined pixels, so it is given a content that the later comparison
        // can rely on.
        c.image.fill(0);
        c.image.setDotsPerMeterX(1000);
        // copy() takes the pixels into a buffer of their own; a write into the image under test
        // cannot reach this one.
        const QImage before = c.image.copy();
        EXPECT_FALSE(c.write(&c.image)) << c.name;
        EXPECT_EQ(c.image, before) << c.name;
        // The writers were called with 72 dpi, which would have given 2835, so 1000 shows that a
        // refusal comes before the resolution is touched too.
        EXPECT_EQ(c.image.dotsPerMeterX(), 1000) << c.name;
    }
}

// ---- 8-, 16- and 1-bit engine images ----

// The checked image file writer: the picture whole at the path, or false with an old
// file there byte for byte as it was and no temporary left beside it.
TEST(QtImageFile, WritesThePictureOrLeavesTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 40));
    const QString path = dir.filePath("p.png");
    ASSERT_TRUE(zelk::SaveQtImageFile(picture, path, "PNG"));
    // The loader picks its own pixel format, hence the conversion before comparing. Alpha 40
    // survives because PNG stores colour without multiplying it by alpha.
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_ARGB32), picture);

    const QByteArray old = "the old file";
    // Two ways to fail: a format with no writer, where an old file exists, and a folder that does
    // not exist, where no file can be made.
    struct {
        const char* name;
        const char* format;
    } refused[] = {{"old.png", "NOSUCHFORMAT"}, {"missing/old.png", "PNG"}};
    for (const auto& r : refused) {
        const QString target = dir.filePath(r.name);
        QFile f(target);
        // In the missing folder this open fails, so nothing is written and the read further down
        // is skipped as well. The handle is closed before saving so that the old bytes are on
        // disk.
        if (f.open(QIODevice::WriteOnly)) f.write(old), f.close();
        EXPECT_FALSE(zelk::SaveQtImageFile(picture, target, r.format)) << r.name;
        if (f.open(QIODevice::ReadOnly)) EXPECT_EQ(f.readAll(), old) << r.name;
    }
    EXPECT_FALSE(zelk::SaveQtImageFile(picture, QString(), "PNG"));
    // Hidden files are listed too, since a leftover temporary might have a name starting with a
    // dot. This also catches a vanished old.png, for which the read in the loop would merely be
    // skipped. The list is sorted by name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"old.png", "p.png"}));
}

TEST(QtImageGrey, EightBitValuesBecomeInvertedIndexesAndComeBack)
{
    // Both ends of the range, their neighbours and middle values: 0 has to be stored as 255 and
    // 200 as 55.
    const uint8_t values[6] = {0, 255, 1, 128, 200, 77};
    CImage8 src(3, 2);
    for (int i = 0; i < 6; ++i) src.PixelSet(i % 3, i / 3, TBpp8{values[i]});

    for (QImage::Format format : {QImage::Format_Indexed8, QImage::Format_Grayscale8}) {
        QImage q(3, 2, format);
        // Indexed8 gets its brightness from the table, so it needs the ramp before the way back
        // can work; Grayscale8 has no table.
        if (format == QImage::Format_Indexed8) q.setColorTable(GreyRamp());
        ASSERT_TRUE(SetQtImage(&src, &q, 0));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(q.constScanLine(i / 3)[i % 3], 255 - values[i]) << "format " << format;

        CImage8 back;
        ASSERT_TRUE(GetQtImage(&q, &back));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(back.PixelGet(i % 3, i / 3).v, values[i]) << "format " << format;
    }
}

TEST(QtImageGrey, SixteenBitValuesGoOutByTheirHighByte)
{
    // 256 and 255 lie on either side of a high-byte step and give 1 and 0; 0x8000 and 0x80FF share
    // the high byte 128. Reading back goes into 8 bits, so the low byte is not recoverable.
    const uint16_t values[6] = {0, 65535, 256, 255, 0x8000, 0x80FF};
    const uint8_t high[6] = {0, 255, 1, 0, 128, 128};
    CImage16 src(3, 2);
    for (int i = 0; i < 6; ++i) src.PixelSet(i % 3, i / 3, TBpp16{values[i]});

    QImage q(3, 2, QImage::Format_Indexed8);
    q.setColorTable(GreyRamp());
    ASSERT_TRUE(SetQtImage(&src, &q, 0));
    CImage8 back;
    ASSERT_TRUE(GetQtImage(&q, &back));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(q.constScanLine(i / 3)[i % 3], 255 - high[i]) << "pixel " << i;
        EXPECT_EQ(back.PixelGet(i % 3, i / 3).v, high[i]) << "pixel " << i;
    }
}

TEST(QtImageMask, SetBitsBecomeIndexZeroAndComeBackAfterInversion)
{
    // Eleven pixels take one full byte and three bits of the next. Column 10 is set in every row,
    // so dropping the second byte is noticed.
    CImage1 src(11, 3);
    src.Fill(false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 11; ++x) src.PixelSet(x, y, TBpp1{uint8_t(MaskBit(x, y))});

    // The two formats number the bits of a byte from opposite ends. pixelIndex() hides that, so
    // one expectation serves both: pixel (0, 0) is set and must have index 0.
    for (QImage::Format format : {QImage::Format_Mono, QImage::Format_MonoLSB}) {
        QImage q(11, 3, format);
        ASSERT_TRUE(SetQtImage(&src, &q, 0));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                EXPECT_EQ(q.pixelIndex(x, y), MaskBit(x, y) ? 0 : 1) << x << "," << y;

        // The reader takes indexes as bits; a caller inverts to get the set pixels back.
        q.invertPixels();
        // After the inversion the set pixels have index 1, which GetQtImage copies as bit 1
        // without looking at colours. GetClipImage, tested below, does go by the colour table.
        CImage1 back;
        ASSERT_TRUE(GetQtImage(&q, &back));
        ASSERT_EQ(back.Width(), 11);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                EXPECT_EQ(back.PixelGet(x, y).v, MaskBit(x, y) ? 1 : 0) << x << "," << y;
    }
}

// ---- QImages of other formats into the engine ----

struct ReadCase {
    // Also used by the clipboard tests. make builds a fresh image when called, and the length of
    // expected doubles as the required width.
    const char* name;
    std::function<QImage()> make;
    std::vector<uint32_t> expected; // row 0, left to right
};

TEST(QtImageRead, EveryFormatKeepsItsColours)
{
    std::vector<ReadCase> cases;
    cases.push_back({"RGB888",
                     [] {
                         QImage q(2, 1, QImage::Format_RGB888);
                         const uchar bytes[6] = {0x10, 0x20, 0x30, 0xFF, 0x00, 0x80};
                         // Two pixels fill 6 bytes; QImage pads each line to a multiple of four,
                         // so the line has room for 8.
                         std::memcpy(q.scanLine(0), bytes, 6);
                         return q;
                     },
                     {0xFF102030u, 0xFFFF0080u}});
    // 5-6-5 channels widen by repeating their top bits: 16 -> 132, 32 (6 bits) -> 130.
    cases.push_back({"RGB16",
                     [] {
                         QImage q(4, 1, QImage::Format_RGB16);
                         // Pure red, green and blue, then a grey: 0x8410 splits into 16, 32 and
                         // 16. Red widens to 16 * 8 + 16 / 4 = 132 and green to 32 * 4 + 32 / 16 =
                         // 130, so the result is not quite neutral.
                         const uint16_t words[4] = {0xF800, 0x07E0, 0x001F, 0x8410};
                         std::memcpy(q.scanLine(0), words, 8);
                         return q;
                     },
                     {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF848284u}});
    cases.push_back({"indexed colour",
                     [] {
                         QImage q(3, 1, QImage::Format_Indexed8);
                         // The half-transparent middle entry shows that alpha in the table reaches
                         // the pixels, and the shuffled indexes show that the table is really
                         // looked up.
                         q.setColorTable({0xFF102030u, 0x80405060u, 0xFFC0FFEEu});
                         q.scanLine(0)[0] = 2;
                         q.scanLine(0)[1] = 0;
                         q.scanLine(0)[2] = 1;
                         return q;
                     },
                     {0xFFC0FFEEu, 0xFF102030u, 0x80405060u}});
    cases.push_back({"grey",
                     [] {
                         QImage q(2, 1, QImage::Format_Grayscale8);
                         q.scanLine(0)[0] = 0;
                         q.scanLine(0)[1] = 200;
                         return q;
                     },
                     {0xFF000000u, 0xFFC8C8C8u}});
    cases.push_back({"byte-ordered RGBA",
                     [] {
                         QImage q(1, 1, QImage::Format_RGBA8888);
                         // This format is defined by byte order in memory, red first and alpha
                         // last, so the word must be put together as 0x40102030 on a machine of
                         // either endianness.
                         const uchar bytes[4] = {0x10, 0x20, 0x30, 0x40};
                         std::memcpy(q.scanLine(0), bytes, 4);
                         return q;
                     },
                     {0x40102030u}});
    cases.push_back({"mono, index 0 black",
                     [] {
                         QImage q(3, 1, QImage::Format_Mono);
                         q.setColorTable({0xFF000000u, 0xFFFFFFFFu});
                         q.scanLine(0)[0] = 0x40; // 0 1 0, leftmost pixel in the top bit
                         return q;
                     },
                     {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u}});
    for (const ReadCase& c : cases) {
        QImage q = c.make();
        CImage32 dst;
        ASSERT_TRUE(GetQtImage(&q, &dst)) << c.name;
        ASSERT_EQ(dst.Width(), int(c.expected.size())) << c.name;
        ASSERT_EQ(dst.Height(), 1) << c.name;
        for (size_t x = 0; x < c.expected.size(); ++x)
            EXPECT_EQ(dst.PixelGet(int(x), 0).argb, c.expected[x]) << c.name << " pixel " << x;
    }
}

TEST(QtImageRead, EightBitImagesGiveInkCoverage)
{
    // Rec. 601 luminance of (100, 150, 200): 29.9 + 88.05 + 22.8 = 140.75 -> 140.
    QImage indexed(5, 1, QImage::Format_Indexed8);
    // Coverage is 255 minus luminance, so the third entry gives 255 - 140 = 115. Its alpha of 0
    // must play no part.
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgba(100, 150, 200, 0)});
    const uchar indexes[5] = {0, 1, 2, 3, 255}; // 3 and 255 lie beyond the table: black
    std::memcpy(indexed.scanLine(0), indexes, 5);

    // With no table the index itself counts as brightness: 30 gives 255 - 30 = 225.
    QImage untabled(3, 1, QImage::Format_Indexed8);
    const uchar ramp[3] = {0, 30, 255};
    std::memcpy(untabled.scanLine(0), ramp, 3);

    QImage grey(3, 1, QImage::Format_Grayscale8);
    std::memcpy(grey.scanLine(0), ramp, 3);

    // Alpha is coverage already, so these bytes pass through without inversion, unlike the same
    // ramp in the two grey images.
    QImage alpha(3, 1, QImage::Format_Alpha8);
    std::memcpy(alpha.scanLine(0), ramp, 3);

    struct Case {
        const char* name;
        QImage* image;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"indexed with table", &indexed, {255, 0, 115, 255, 255}},
        {"indexed without table", &untabled, {255, 225, 0}},
        {"grey", &grey, {255, 225, 0}},
        {"alpha", &alpha, {0, 30, 255}},
    };
    for (const Case& c : cases) {
        CImage8 dst;
        ASSERT_TRUE(GetQtImage(c.image, &dst)) << c.name;
        ASSERT_EQ(dst.Width(), int(c.expected.size())) << c.name;
        for (size_t x = 0; x < c.expected.size(); ++x)
            EXPECT_EQ(dst.PixelGet(int(x), 0).v, c.expected[x]) << c.name << " pixel " << x;
    }
}

TEST(QtImageRead, UnsupportedDepthsAndSizesAreRefusedWithoutChange)
{
    QImage null;
    QImage colour(2, 2, QImage::Format_ARGB32);
    QImage grey(2, 2, QImage::Format_Indexed8);
    // One pixel over the limit, in width or height, with a side of 1 in the other direction to
    // keep the image small. Each goes to a depth that would otherwise accept its format, so only
    // the size can cause the refusal.
    QImage tooWide(QT_IMAGE_MAX_SIDE + 1, 1, QImage::Format_ARGB32);
    QImage tooTallGrey(1, QT_IMAGE_MAX_SIDE + 1, QImage::Format_Grayscale8);
    QImage tooWideMono(QT_IMAGE_MAX_SIDE + 1, 1, QImage::Format_Mono);
    for (QImage* q : {&colour, &grey, &tooWide, &tooTallGrey, &tooWideMono}) q->fill(0);

    struct Case {
        const char* name;
        QImage* image;
        int depth; // engine image read into
    };
    const Case cases[] = {
        {"null into 32", &null, 32},        {"null into 8", &null, 8},
        {"null into 1", &null, 1},          {"32-bit into 8", &colour, 8},
        {"32-bit into 1", &colour, 1},      {"indexed into 1", &grey, 1},
        {"too wide into 32", &tooWide, 32}, {"too tall into 8", &tooTallGrey, 8},
        {"too wide into 1", &tooWideMono, 1},
    };
    for (const Case& c : cases) {
        CImage32 c32;
        CImage8 c8;
        CImage1 c1;
        // All three targets are filled although one is used per case, and checked below by width
        // and far corner, so a resize as well as a pixel write would be noticed.
        Prefill(c32, MakeBpp32(0xFF445566u));
        Prefill(c8, TBpp8{44});
        Prefill(c1, TBpp1{1});
        // Starts as true so that a case with a depth not handled below fails instead of passing
        // without a call.
        bool ok = true;
        if (c.depth == 32) ok = GetQtImage(c.image, &c32);
        if (c.depth == 8) ok = GetQtImage(c.image, &c8);
        if (c.depth == 1) ok = GetQtImage(c.image, &c1);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(c32.Width(), 3) << c.name;
        EXPECT_EQ(c32.PixelGet(2, 2).argb, 0xFF445566u) << c.name;
        EXPECT_EQ(c8.Width(), 3) << c.name;
        EXPECT_EQ(c8.PixelGet(2, 2).v, 44) << c.name;
        EXPECT_EQ(c1.Width(), 3) << c.name;
        EXPECT_EQ(c1.PixelGet(2, 2).v, 1) << c.name;
    }
}

TEST(QtImageRead, LargestAcceptedSide)
{
    // The limit itself is allowed; together with the refusals at one more this pins the comparison
    // on both sides. The last pixel is checked to show that the whole line was copied.
    QImage q(QT_IMAGE_MAX_SIDE, 1, QImage::Format_ARGB32);
    q.fill(0xFF010203u);
    CImage32 dst;
    ASSERT_TRUE(GetQtImage(&q, &dst));
    EXPECT_EQ(dst.Width(), QT_IMAGE_MAX_SIDE);
    EXPECT_EQ(dst.PixelGet(QT_IMAGE_MAX_SIDE - 1, 0).argb, 0xFF010203u);
}

TEST(QtImageRead, ResourceFileIsLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage q(3, 2, QImage::Format_ARGB32);
    q.fill(0x80102030u);
    // One differing pixel in the last column and row reveals a picture read flipped or shifted.
    q.setPixel(2, 1, 0xFFFFFFFFu);
    const QString path = dir.filePath("picture.png");
    ASSERT_TRUE(q.save(path, "PNG"));

    CImage32 dst;
    ASSERT_TRUE(GetQtResource(path, &dst));
    ASSERT_EQ(dst.Width(), 3);
    ASSERT_EQ(dst.Height(), 2);
    EXPECT_EQ(dst.PixelGet(0, 0).argb, 0x80102030u);
    EXPECT_EQ(dst.PixelGet(2, 1).argb, 0xFFFFFFFFu);

    EXPECT_FALSE(GetQtResource(dir.filePath("missing.png"), &dst));
    // A failed load must keep the picture from the earlier successful one.
    EXPECT_EQ(dst.Width(), 3);
}

TEST(QtImageRead, ExtensionsOpenedWithQt)
{
    struct Case {
        const char* ext;
        bool supported;
    };
    // Case is ignored, but the extension must come without its dot: "png" is accepted and ".png"
    // is not. An empty extension is refused.
    const Case cases[] = {{"jpg", true},  {"JPG", true}, {"jpeg", true}, {"Jpe", true},
                          {"png", true},  {"bmp", true}, {"gif", true},  {"tif", false},
                          {"psd", false}, {"", false},   {".png", false}};
    for (const Case& c : cases) EXPECT_EQ(QtSupportImageExt(c.ext), c.supported) << c.ext;
}

// ---- Clipboard ----

class QtClipboardImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests below may use the
        // clipboard without asking again.
        const std::string unusable = test::ClipboardUnusable();
        if (!unusable.empty()) GTEST_SKIP() << unusable;
    }
    void TearDown() override
    {
        // TearDown runs even after a skip, when there may be no application;
        // QGuiApplication::clipboard() needs one.
        if (QGuiApplication* app = test::QtTestGuiApplication()) {
            (void)app;
            // Keeps one test's data from being found by the next, and drops data objects that a
            // test handed over.
            QGuiApplication::clipboard()->clear();
        }
    }
    static QImage ClipboardImage() { return QGuiApplication::clipboard()->image(); }
    static void Put(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }
};

TEST_F(QtClipboardImages, ColourImagesRoundTrip)
{
    CImage32 c32(2, 1);
    c32.PixelSet(0, 0, MakeBpp32(0x80102030u));
    // Fully transparent white keeps its colour only if the image is not premultiplied on its way
    // through the clipboard.
    c32.PixelSet(1, 0, MakeBpp32(0x00FFFFFFu));
    CImage64 c64(2, 1);
    c64.PixelSet(0, 0, MakeBpp64(0xFFFF1234ABCD00FFull));
    c64.PixelSet(1, 0, MakeBpp64(0x0100020003000400ull));

    struct Case {
        const char* name;
        std::function<bool()> put;
        uint32_t expected[2];
    };
    const Case cases[] = {
        {"32-bit", [&] { return SetClipboard(&c32); }, {0x80102030u, 0x00FFFFFFu}},
        {"64-bit", [&] { return SetClipboard(&c64); }, {0xFF12AB00u, 0x01020304u}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.put()) << c.name;
        EXPECT_TRUE(ClipboardIsImage()) << c.name;
        const QImage q = ClipboardImage();
        ASSERT_EQ(q.format(), QImage::Format_ARGB32) << c.name;
        CImage32 c32out;
        CImage8 c8out;
        CImage1 c1out;
        int kind = 0;
        // This overload takes one target per depth, and kind tells which of them holds the
        // picture; the others are not looked at here.
        ASSERT_TRUE(GetClipImage(&c32out, &c8out, &c1out, &kind)) << c.name;
        EXPECT_EQ(kind, CLIP_KIND_32) << c.name;
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(StoredWord(q, x, 0), c.expected[x]) << c.name;
            EXPECT_EQ(c32out.PixelGet(x, 0).argb, c.expected[x]) << c.name;
        }
    }
}

TEST_F(QtClipboardImages, GreyImagesRoundTripAsCoverage)
{
    CImage8 c8(3, 1);
    c8.PixelSet(0, 0, TBpp8{255});
    c8.PixelSet(1, 0, TBpp8{0});
    c8.PixelSet(2, 0, TBpp8{77});
    CImage16 c16(3, 1);
    c16.PixelSet(0, 0, TBpp16{65535});
    c16.PixelSet(1, 0, TBpp16{255});
    // The high byte 0x4D is 77, so this pixel must match the 8-bit one and one set of expectations
    // serves both passes: index 255 - 77 = 178.
    c16.PixelSet(2, 0, TBpp16{0x4DFF});

    for (bool sixteen : {false, true}) {
        ASSERT_TRUE(sixteen ? SetClipboard(&c16) : SetClipboard(&c8));
        const QImage q = ClipboardImage();
        ASSERT_EQ(q.format(), QImage::Format_Indexed8);
        ASSERT_EQ(q.colorCount(), 256);
        // The table must be a ramp from black to white, so that other programs see full coverage,
        // stored as index 0, as black.
        EXPECT_EQ(q.color(0), 0xFF000000u);
        EXPECT_EQ(q.color(255), 0xFFFFFFFFu);
        EXPECT_EQ(q.color(100), 0xFF646464u);
        const uint8_t indexes[3] = {0, 255, 178};
        for (int x = 0; x < 3; ++x) EXPECT_EQ(q.pixelIndex(x, 0), indexes[x]) << "sixteen " << sixteen;

        CImage32 c32out;
        CImage8 c8out;
        CImage1 c1out;
        int kind = 0;
        ASSERT_TRUE(GetClipImage(&c32out, &c8out, &c1out, &kind));
        EXPECT_EQ(kind, CLIP_KIND_8);
        const uint8_t values[3] = {255, 0, 77};
        for (int x = 0; x < 3; ++x) EXPECT_EQ(c8out.PixelGet(x, 0).v, values[x]) << "sixteen " << sixteen;

        // Into 32 bits coverage becomes black with that alpha.
        CImage32 dst;
        // The overload with a single 32-bit target still reports the kind found on the clipboard,
        // not the depth delivered. Coverage 77 becomes 0x4D000000, and zero coverage a wholly
        // transparent pixel.
        ASSERT_TRUE(GetClipImage(&dst, &kind));
        EXPECT_EQ(kind, CLIP_KIND_8);
        const uint32_t words[3] = {0xFF000000u, 0x00000000u, 0x4D000000u};
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.PixelGet(x, 0).argb, words[x]) << "sixteen " << sixteen;
    }
}

TEST_F(QtClipboardImages, MasksRoundTrip)
{
    CImage1 mask(11, 2);
    mask.Fill(false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 11; ++x) mask.PixelSet(x, y, TBpp1{uint8_t(MaskBit(x, y))});
    ASSERT_TRUE(SetClipboard(&mask));
    const QImage q = ClipboardImage();
    ASSERT_EQ(q.format(), QImage::Format_Mono);
    // Index 0 stands for set pixels, so it has to be black. In row 1, x = 1 gives (3 + 1) % 4 = 0,
    // a set pixel, which is stored as index 0.
    EXPECT_EQ(q.color(0), 0xFF000000u);
    for (int x = 0; x < 11; ++x) EXPECT_EQ(q.pixelIndex(x, 1), MaskBit(x, 1) ? 0 : 1) << x;

    CImage32 c32out;
    CImage8 c8out;
    CImage1 c1out;
    int kind = 0;
    ASSERT_TRUE(GetClipImage(&c32out, &c8out, &c1out, &kind));
    EXPECT_EQ(kind, CLIP_KIND_1);
    ASSERT_EQ(c1out.Width(), 11);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 11; ++x) EXPECT_EQ(c1out.PixelGet(x, y).v, MaskBit(x, y) ? 1 : 0);

    CImage32 dst;
    ASSERT_TRUE(GetClipImage(&dst, &kind));
    EXPECT_EQ(kind, CLIP_KIND_1);
    // A mask pixel has no partial coverage, so it turns into either opaque black or zero.
    for (int x = 0; x < 11; ++x)
        EXPECT_EQ(dst.PixelGet(x, 0).argb, MaskBit(x, 0) ? 0xFF000000u : 0u) << x;
}

TEST_F(QtClipboardImages, MonoWithWhiteIndexZeroStillSetsTheBlackPixels)
{
    QImage q(3, 1, QImage::Format_Mono);
    // The table is the reverse of the one the engine writes: here index 1 is black. Reading by
    // index, as for the engine's own masks, would give 1 0 1 instead of the expected 0 1 0.
    q.setColorTable({0xFFFFFFFFu, 0xFF000000u});
    q.scanLine(0)[0] = 0x40; // indexes 0 1 0: white black white
    Put(q);
    CImage32 c32;
    CImage8 c8;
    CImage1 c1;
    int kind = 0;
    ASSERT_TRUE(GetClipImage(&c32, &c8, &c1, &kind));
    EXPECT_EQ(kind, CLIP_KIND_1);
    EXPECT_EQ(c1.PixelGet(0, 0).v, 0);
    EXPECT_EQ(c1.PixelGet(1, 0).v, 1);
    EXPECT_EQ(c1.PixelGet(2, 0).v, 0);
}

TEST_F(QtClipboardImages, ImagesFromOtherProgramsKeepTheirColours)
{
    std::vector<ReadCase> cases;
    cases.push_back({"RGB888",
                     [] {
                         QImage q(2, 1, QImage::Format_RGB888);
                         const uchar bytes[6] = {0x10, 0x20, 0x30, 0xFF, 0x00, 0x80};
                         std::memcpy(q.scanLine(0), bytes, 6);
                         return q;
                     },
                     {0xFF102030u, 0xFFFF0080u}});
    cases.push_back({"RGB16",
                     [] {
                         QImage q(2, 1, QImage::Format_RGB16);
                         const uint16_t words[2] = {0xF800, 0x8410};
                         std::memcpy(q.scanLine(0), words, 4);
                         return q;
                     },
                     {0xFFFF0000u, 0xFF848284u}});
    cases.push_back({"indexed colour",
                     [] {
                         QImage q(2, 1, QImage::Format_Indexed8);
                         q.setColorTable({0xFF102030u, 0xFFC0FFEEu});
                         q.scanLine(0)[0] = 1;
                         q.scanLine(0)[1] = 0;
                         return q;
                     },
                     {0xFFC0FFEEu, 0xFF102030u}});
    cases.push_back({"indexed grey with alpha",
                     [] {
                         QImage q(1, 1, QImage::Format_Indexed8);
                         // Grey but half transparent: one coverage value could not hold both
                         // brightness and alpha, so it must arrive as 32-bit colour 0x80323232. An
                         // opaque grey table is read as 8-bit, as the next test shows.
                         q.setColorTable({qRgba(50, 50, 50, 128)});
                         q.scanLine(0)[0] = 0;
                         return q;
                     },
                     {0x80323232u}});
    cases.push_back({"premultiplied",
                     [] {
                         QImage q(2, 1, QImage::Format_ARGB32_Premultiplied);
                         // The premultiplied words are undone on reading: with alpha 51, green 20
                         // becomes 20 * 255 / 51 = 100, or 0x64.
                         reinterpret_cast<uint32_t*>(q.scanLine(0))[0] = 0x33331400u;
                         reinterpret_cast<uint32_t*>(q.scanLine(0))[1] = 0x80808080u;
                         return q;
                     },
                     {0x33FF6400u, 0x80FFFFFFu}});
    for (const ReadCase& c : cases) {
        Put(c.make());
        CImage32 dst;
        int kind = 0;
        ASSERT_TRUE(GetClipImage(&dst, &kind)) << c.name;
        EXPECT_EQ(kind, CLIP_KIND_32) << c.name;
        ASSERT_EQ(dst.Width(), int(c.expected.size())) << c.name;
        for (size_t x = 0; x < c.expected.size(); ++x)
            EXPECT_EQ(dst.PixelGet(int(x), 0).argb, c.expected[x]) << c.name << " pixel " << x;
    }
}

TEST_F(QtClipboardImages, GreyImagesFromOtherProgramsAreCoverage)
{
    QImage grey8(2, 1, QImage::Format_Grayscale8);
    grey8.scanLine(0)[0] = 0;
    grey8.scanLine(0)[1] = 200;
    QImage grey16(2, 1, QImage::Format_Grayscale16);
    // In 16 bits white is 0xFFFF and gives coverage 0, while black gives 255, the same inversion
    // as for 8 bits.
    reinterpret_cast<uint16_t*>(grey16.scanLine(0))[0] = 0xFFFF;
    reinterpret_cast<uint16_t*>(grey16.scanLine(0))[1] = 0;
    QImage greyTable(2, 1, QImage::Format_Indexed8);
    // Neither entry is pure black or white, so coverage has to come from the table: 255 - 10 = 245
    // and 255 - 250 = 5. Using the indexes 0 and 1 would give 255 and 254.
    greyTable.setColorTable({qRgb(10, 10, 10), qRgb(250, 250, 250)});
    greyTable.scanLine(0)[0] = 0;
    greyTable.scanLine(0)[1] = 1;

    struct Case {
        const char* name;
        QImage* image;
        uint8_t expected[2];
    };
    const Case cases[] = {
        {"8-bit grey", &grey8, {255, 55}},
        {"16-bit grey", &grey16, {0, 255}},
        {"grey table", &greyTable, {245, 5}},
    };
    for (const Case& c : cases) {
        Put(*c.image);
        CImage32 c32;
        CImage8 c8;
        CImage1 c1;
        int kind = 0;
        ASSERT_TRUE(GetClipImage(&c32, &c8, &c1, &kind)) << c.name;
        EXPECT_EQ(kind, CLIP_KIND_8) << c.name;
        ASSERT_EQ(c8.Width(), 2) << c.name;
        for (int x = 0; x < 2; ++x) EXPECT_EQ(c8.PixelGet(x, 0).v, c.expected[x]) << c.name;
    }
}

// Data that counts how often its formats are asked for, as another program's clipboard
// is asked through the display server, each time at the owner's pace.
class NCountingMime : public QMimeData {
public:
    // The counter belongs to the test and is only pointed at, so it must outlive the time the
    // clipboard holds this object.
    explicit NCountingMime(int* asked) : m_asked(asked) {}
    QStringList formats() const override
    {
        // formats() is const, but the count sits behind a pointer and can still be raised.
        ++*m_asked;
        return QMimeData::formats();
    }

private:
    int* m_asked;
};

// The menus ask before every key: the owner is asked once for each change of its data,
// and a change is seen at the next question.
TEST_F(QtClipboardImages, TheOwnerIsAskedOnceForEachChange)
{
    int asked = 0;
    // Allocated with new because setMimeData() hands ownership to the clipboard, which deletes the
    // object when its data is replaced.
    auto* png = new NCountingMime(&asked);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QImage(2, 2, QImage::Format_ARGB32).save(&buffer, "PNG"));
    png->setData("image/png", bytes);
    QGuiApplication::clipboard()->setMimeData(png);
    EXPECT_TRUE(ClipboardIsImage());
    // How many formats() calls one question costs is left open; it only has to be above zero, and
    // a hundred more questions must not add to it.
    const int once = asked;
    EXPECT_GT(once, 0);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(ClipboardIsImage());
    EXPECT_EQ(asked, once);

    // A counter of its own keeps calls on the new data apart from those on the old.
    int askedText = 0;
    auto* text = new NCountingMime(&askedText);
    text->setText("words");
    QGuiApplication::clipboard()->setMimeData(text);
    EXPECT_FALSE(ClipboardIsImage());
    EXPECT_FALSE(ClipboardIsImage());
    // Two questions cost no more than the single first one did for the picture, so "not an image"
    // has to be remembered just like "image".
    EXPECT_EQ(askedText, once);
    // After a remembered "no" the answer must turn to "yes", which fails if the stored answer is
    // not dropped when the clipboard changes.
    Put(QImage(3, 3, QImage::Format_ARGB32));
    EXPECT_TRUE(ClipboardIsImage());
}

TEST_F(QtClipboardImages, NothingToReadLeavesTheImagesAlone)
{
    CImage32 dst;
    Prefill(dst, MakeBpp32(0xFF445566u));
    // A value apart from the expected kinds, checked after the three refusals, so a write by one
    // of them is seen at the end.
    int kind = 77;

    SetClipboardEmpty();
    EXPECT_FALSE(ClipboardIsImage());
    EXPECT_FALSE(GetClipImage(&dst, &kind));

    QGuiApplication::clipboard()->setText("not a picture");
    EXPECT_TRUE(ClipboardIsText());
    EXPECT_FALSE(ClipboardIsImage());
    EXPECT_FALSE(GetClipImage(&dst, &kind));

    // This one is an image, but one pixel wider than the limit, so the refusal comes from the size
    // and not from a lack of picture data.
    Put(QImage(QT_IMAGE_MAX_SIDE + 1, 1, QImage::Format_ARGB32));
    EXPECT_FALSE(GetClipImage(&dst, &kind));

    EXPECT_EQ(kind, 77);
    EXPECT_EQ(dst.Width(), 3);
    EXPECT_EQ(dst.PixelGet(1, 1).argb, 0xFF445566u);
}

TEST_F(QtClipboardImages, RefusedWritesLeaveTheClipboardAlone)
{
    QGuiApplication::clipboard()->setText("kept");
    // Text passed as std::string is refused, and the check below makes sure that "kept" was not
    // replaced by it or cleared first.
    EXPECT_FALSE(SetClipboard(std::string("text")));
    // The casts choose the overload, since a bare nullptr would fit several of them. A null image
    // must be turned down before the clipboard is emptied.
    EXPECT_FALSE(SetClipboard(static_cast<CImage32*>(nullptr)));
    EXPECT_FALSE(SetClipboard(static_cast<CImage64*>(nullptr)));
    EXPECT_FALSE(SetClipboard(static_cast<CImage16*>(nullptr)));
    EXPECT_FALSE(SetClipboard(static_cast<CImage8*>(nullptr)));
    EXPECT_FALSE(SetClipboard(static_cast<CImage1*>(nullptr)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("kept"));
    // Null arguments are refused by the pair of Own functions too, and afterwards no bitmap counts
    // as locally clipped.
    EXPECT_FALSE(SetClipboardOwn(nullptr, nullptr, true));
    EXPECT_FALSE(GetClipboardOwn(nullptr, nullptr));
    EXPECT_FALSE(IsLocalClippedBitmap());
}
