// The flattened composite and thumbnail readers, and their refusal of damaged files.
#include "zelk/codec/psd_util.h"

#include "tests/zelk/codec/bounded_child.h"
#include "tests/zelk/codec/psd_test_file.h"
#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace zelk::psd_flat_read_test {
namespace {

using test::NPsdFlat;
using test::PsdBytes;

// Builds PSD files in memory from sample planes, writes them to a temporary folder and reads them
// back through the composite, header and thumbnail readers. Expected pixels come from the formulas
// that filled the planes, or from ImageMagick for files it wrote itself. Damaged files are made by
// patching, cutting or rebuilding one good file, and the image passed in must come back unchanged;
// a failed thumbnail read, in contrast, fills the image with a checkerboard. Large pictures are
// opened in a child process so that its peak memory shows whether they were refused before being
// allocated.
PsdBytes Plane(int w, int h, const std::function<uint8_t(int, int)>& f)
{
    PsdBytes p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.push_back(f(x, y));
    return p;
}

struct NFlatCase {
    const char* name;
    NPsdFlat file;
    std::function<uint32_t(int x, int y)> want;
};

std::vector<NFlatCase> FlatCases()
{
    std::vector<NFlatCase> cases;
    // Width and height differ, so exchanging them would show, and the odd width leaves rows that
    // end on no convenient boundary.
    const int w = 13, h = 5;
    // Each channel has its own formula, so swapped planes give wrong pixels. Alpha runs from 0 at
    // the top left to (12 + 4) * 15 = 240 at the bottom right.
    auto R = [](int x, int y) { return uint8_t(x * 17 + y); };
    auto G = [](int x, int y) { return uint8_t(255 - x * 3 - y * 11); };
    auto B = [](int x, int y) { return uint8_t(x ^ (y * 40)); };
    auto A = [](int x, int y) { return uint8_t((x + y) * 15); };
    // Captured by value, here and in the want functions, because these are called after FlatCases
    // has returned and its locals are gone.
    auto rgb = [=](int x, int y) {
        return uint32_t(R(x, y)) << 16 | uint32_t(G(x, y)) << 8 | B(x, y);
    };
    {
        NPsdFlat f;
        f.width = w, f.height = h, f.mode = 3;
        f.planes = {Plane(w, h, R), Plane(w, h, G), Plane(w, h, B)};
        cases.push_back({"RGB without alpha is opaque", f, [=](int x, int y) { return 0xFF000000u | rgb(x, y); }});
        // The case above already holds its own copy of f, so planes added now belong only to the
        // next one. The fourth plane is read as alpha.
        f.planes.push_back(Plane(w, h, A));
        f.planes.push_back(Plane(w, h, [](int, int) { return uint8_t(1); })); // a spot channel: no effect
        cases.push_back({"RGBA", f, [=](int x, int y) { return uint32_t(A(x, y)) << 24 | rgb(x, y); }});
    }
    {
        NPsdFlat f;
        f.width = w, f.height = h, f.mode = 1;
        f.planes = {Plane(w, h, R)};
        // Multiplying by 0x010101 copies the grey value into all three colour bytes: 0x22 becomes
        // 0x222222.
        cases.push_back({"grey", f, [=](int x, int y) { return 0xFF000000u + R(x, y) * 0x010101u; }});
        f.planes.push_back(Plane(w, h, A));
        cases.push_back({"grey with alpha", f,
                         [=](int x, int y) { return uint32_t(A(x, y)) << 24 | R(x, y) * 0x010101u; }});
    }
    {
        // Width 10: two bytes a row, the six trailing bits of the second ignored.
        NPsdFlat f;
        f.width = 10, f.height = 3, f.mode = 0, f.depth = 1;
        // A set bit is black, highest bit first. Row 0 is 0x80 0x7F: pixel 0 is black, pixels 1 to
        // 8 are white, pixel 9 is black, and the remaining ones of 0x7F are padding that must not
        // show.
        f.planes = {{0x80, 0x7F, 0x01, 0xC0, 0xFF, 0xFF}};
        const PsdBytes bits = f.planes[0];
        cases.push_back({"bitmap", f, [=](int x, int y) {
                             const bool set = (bits[size_t(y) * 2 + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
                             return set ? 0xFF000000u : 0xFFFFFFFFu;
                         }});
    }
    {
        NPsdFlat f;
        f.width = w, f.height = h, f.mode = 2;
        // The palette holds 256 reds, then 256 greens, then 256 blues. As 256 * 7 is a multiple of
        // 256, i * 7 alone would give each entry three equal parts; i / 256 sets them apart, so
        // entry 1 is 7, 8, 9 and a mixed-up order is noticed.
        for (int i = 0; i < 768; ++i) f.colorData.push_back(uint8_t(i * 7 + i / 256));
        f.planes = {Plane(w, h, B)};
        const PsdBytes pal = f.colorData;
        cases.push_back({"indexed", f, [=](int x, int y) {
                             const uint8_t v = B(x, y);
                             return 0xFF000000u | uint32_t(pal[v]) << 16 | uint32_t(pal[256 + v]) << 8 |
                                    pal[512 + v];
                         }});
    }
    // The count is taken first because the loop appends to the same list. Each case is copied
    // before push_back, which may move the elements, and comes back with PackBits data and with
    // image resources that the reader has to pass over.
    const size_t n = cases.size();
    for (size_t i = 0; i < n; ++i) {
        NFlatCase c = cases[i];
        c.file.rle = true;
        c.file.resources = {{1005, PsdBytes(16, 0)}, {1000, {1, 2, 3}}}; // an odd block is padded
        cases.push_back(c);
    }
    return cases;
}

TEST(PsdFlatRead, CompositeOfEveryColourMode)
{
    test::CPsdTempDir dir;
    for (const auto& c : FlatCases()) {
        const std::wstring path = dir.Write("f.psd", c.file.Build());
        CImage32 image;
        ASSERT_TRUE(OpenPSD(path, &image)) << c.name << " rle " << c.file.rle;
        ASSERT_EQ(image.Width(), c.file.width);
        ASSERT_EQ(image.Height(), c.file.height);
        for (int y = 0; y < c.file.height; ++y)
            for (int x = 0; x < c.file.width; ++x)
                ASSERT_EQ(image.PixelGet(x, y).argb, c.want(x, y))
                    << c.name << " rle " << c.file.rle << " at " << x << "," << y;
    }
}

TEST(PsdFlatRead, GreyAndBitmapIntoTheirOwnImages)
{
    test::CPsdTempDir dir;
    NPsdFlat grey;
    grey.width = 3, grey.height = 2, grey.mode = 1, grey.rle = true;
    // CImage8 gets the values inverted, 255 minus the file's sample: 0 becomes 255 and 100 becomes
    // 155, as want lists them.
    grey.planes = {{0, 1, 2, 100, 254, 255}};
    CImage8 i8;
    // Starts as 1 x 1 so that a write to the wrong image would show in its width.
    CImage1 i1(1, 1);
    ASSERT_TRUE(OpenPSD(dir.Write("g.psd", grey.Build()), &i8, &i1));
    ASSERT_EQ(i8.Width(), 3);
    const uint8_t want[6] = {255, 254, 253, 155, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(i8.PixelGet(i % 3, i / 3).v, want[i]);
    EXPECT_EQ(i1.Width(), 1) << "only the file's kind is written";

    NPsdFlat bits;
    bits.width = 10, bits.height = 2, bits.mode = 0, bits.depth = 1;
    // Bits are stored as they are in the file, with 1 for black. 0x81 0x40 gives 10000001 and then
    // 01 for the last two pixels; the six low bits of the second byte belong to no pixel, as the
    // 0xFF in row 1 checks.
    bits.planes = {{0x81, 0x40, 0x00, 0xFF}};
    ASSERT_TRUE(OpenPSD(dir.Write("b.psd", bits.Build()), nullptr, &i1));
    ASSERT_EQ(i1.Width(), 10);
    const char* rows[2] = {"1000000101", "0000000011"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(i1.PixelGet(x, y).v, rows[y][x] - '0') << x << "," << y;

    NPsdFlat rgb;
    rgb.width = 2, rgb.height = 1;
    rgb.planes = {{1, 2}, {3, 4}, {5, 6}};
    // A colour file fits neither the grey nor the one-bit image, so this overload must refuse it
    // even though the file itself is sound.
    EXPECT_FALSE(OpenPSD(dir.Write("c.psd", rgb.Build()), &i8, &i1));
}

TEST(PsdFlatRead, ProbesReadOnlyTheHeader)
{
    test::CPsdTempDir dir;
    NPsdFlat f;
    f.mode = 1;
    f.planes = {{7}};
    const std::wstring grey = dir.Write("g.psd", f.Build());
    int kind = 0;
    EXPECT_TRUE(CPSDUtil::CheckPSDHeader(grey, &kind));
    // The kind is the depth of the image that suits the file: 8 for grey here, 32 for RGB below.
    EXPECT_EQ(kind, 8);
    EXPECT_TRUE(CPSDUtil::CheckPSDGray(grey));
    f.mode = 3;
    f.planes = {{1}, {2}, {3}};
    const std::wstring rgb = dir.Write("c.psd", f.Build());
    EXPECT_TRUE(CPSDUtil::CheckPSDHeader(rgb, &kind));
    EXPECT_EQ(kind, 32);
    EXPECT_FALSE(CPSDUtil::CheckPSDGray(rgb));
    EXPECT_FALSE(CPSDUtil::CheckPSDHeader(dir.WFile("missing.psd"), &kind));
}

// Every damaged form is refused and leaves the image as it was.
TEST(PsdFlatRead, DamagedFilesAreRefusedWithTheImageUnchanged)
{
    test::CPsdTempDir dir;
    NPsdFlat base;
    base.width = 6, base.height = 4, base.rle = true;
    base.planes = {PsdBytes(24, 1), PsdBytes(24, 2), PsdBytes(24, 3)};
    const PsdBytes good = base.Build();
    // Overwrites bytes in place, so the length stays the same. The offsets are those of the PSD
    // header: version at 4, channels at 12, height at 14, width at 18, depth at 22, mode at 24,
    // and the colour data length at 26. 0x7531 is 30001, one above the largest side a PSD may
    // have.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        PsdBytes b = good;
        size_t i = at;
        for (uint8_t v : bytes) b[i++] = v;
        return b;
    };
    // For faults that a patch at a fixed offset cannot make: the description is changed and the
    // whole file built again.
    auto withFile = [&](std::function<void(NPsdFlat&)> change) {
        NPsdFlat f = base;
        change(f);
        return f.Build();
    };
    // The 26-byte header is followed by three section lengths of four bytes: colour data,
    // resources and layers. The base file leaves those sections empty, so the compression word is
    // at 38; a base with resources would move it.
    const size_t compressionAt = 26 + 4 + 4 + 4;
    struct Case {
        const char* name;
        PsdBytes bytes;
    } cases[] = {
        {"signature", patched(0, {'8', 'B', 'P', 'B'})},
        {"version 2", patched(4, {0, 2})},
        {"16-bit samples", patched(22, {0, 16})},
        {"32-bit samples", patched(22, {0, 32})},
        {"depth 1 outside bitmap mode", patched(22, {0, 1})},
        {"no channels", patched(12, {0, 0})},
        {"width 0", patched(18, {0, 0, 0, 0})},
        {"height 30001", patched(14, {0, 0, 0x75, 0x31})},
        {"huge width", patched(18, {0x7F, 0xFF, 0xFF, 0xFF})},
        {"CMYK", patched(24, {0, 4})},
        {"unknown mode", patched(24, {0, 9})},
        {"colour data past the end", patched(26, {0, 0x10, 0, 0})},
        {"resources past the end", patched(30, {0xFF, 0xFF, 0xFF, 0xF0})},
        {"layer section past the end", patched(34, {0x7F, 0, 0, 0})},
        {"zip compression", patched(compressionAt, {0, 2})},
        {"a packet past the data", patched(good.size() - 7, {0x80})},
        {"raw data missing", withFile([](NPsdFlat& f) {
             // The header still claims three channels, but only two planes are written: 48 raw
             // bytes where 6 * 4 * 3 = 72 are needed.
             f.rle = false;
             f.planes.pop_back();
             f.channels = 3;
         })},
        // 30000 x 30000 claimed by a file of a few bytes: no plane is allocated.
        {"huge sides, tiny file", [] {
             NPsdFlat f;
             f.width = 30000, f.height = 30000, f.channels = 3;
             return f.Build();
         }()},
    };
    for (const auto& c : cases) {
        const std::wstring path = dir.Write("d.psd", c.bytes);
        CImage32 image(2, 2);
        // A fill colour that none of the planes contains, so even a partly written image would be
        // noticed.
        image.Fill(MakeBpp32(0x12345678));
        EXPECT_FALSE(OpenPSD(path, &image)) << c.name;
        EXPECT_EQ(image.Width(), 2) << c.name;
        EXPECT_EQ(image.PixelGet(1, 1).argb, 0x12345678u) << c.name;
    }
    // Tries each shorter length, from the empty file to one missing its last byte. The asserts
    // stop at the first failure rather than repeat it for the lengths after it.
    for (size_t n = 0; n < good.size(); ++n) {
        const std::wstring path = dir.Write("t.psd", PsdBytes(good.begin(), good.begin() + long(n)));
        CImage32 image(2, 2);
        image.Fill(MakeBpp32(0x12345678));
        ASSERT_FALSE(OpenPSD(path, &image)) << "truncated to " << n;
        ASSERT_EQ(image.PixelGet(0, 0).argb, 0x12345678u);
    }
    // The unpatched file must open; otherwise the refusals above would prove nothing about the
    // damage.
    CImage32 image;
    EXPECT_TRUE(OpenPSD(dir.Write("ok.psd", good), &image));
}

// Lays out a thumbnail resource: a 28-byte header of six 32-bit and two 16-bit fields, then the
// pixel or JPEG bytes. rowBytes is written as given and not checked against w or pixels, which
// lets the cases below state sizes that do not agree.
PsdBytes ThumbBlock(uint32_t format, uint32_t w, uint32_t h, uint32_t rowBytes, const PsdBytes& pixels)
{
    PsdBytes d;
    test::PutU32(d, format);
    test::PutU32(d, w);
    test::PutU32(d, h);
    test::PutU32(d, rowBytes);
    test::PutU32(d, rowBytes * h);
    test::PutU32(d, uint32_t(pixels.size()));
    test::PutU16(d, 24);
    test::PutU16(d, 1);
    test::PutBytes(d, pixels);
    return d;
}

TEST(PsdFlatRead, Thumbnail)
{
    test::CPsdTempDir dir;
    NPsdFlat f;
    f.width = 40, f.height = 30;
    f.planes = {PsdBytes(1200, 0), PsdBytes(1200, 0), PsdBytes(1200, 0)};
    // 2 x 2, rows of 8 bytes (two pad bytes): first byte of a triple is blue.
    const PsdBytes px = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    CImage32 image;
    int w = 0, h = 0;

    f.resources = {{1036, ThumbBlock(0, 2, 2, 8, px)}};
    ASSERT_TRUE(OpenPSDThumb(dir.Write("t.psd", f.Build()), &image, &w, &h, nullptr));
    // The size reported is that of the whole picture, 40 x 30, while the image gets the 2 x 2
    // thumbnail.
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    ASSERT_EQ(image.Width(), 2);
    // Bytes 1, 2, 3 are blue, green, red, which makes 0xFF030201. The next check starts its row at
    // byte 8, past the padding, and reads 10, 11, 12 as 0xFF0C0B0A.
    EXPECT_EQ(image.PixelGet(0, 0).argb, 0xFF030201u);
    EXPECT_EQ(image.PixelGet(1, 1).argb, 0xFF0C0B0Au);

    // JPEG thumbnails go to the caller's decoder with the bytes after the header.
    f.resources = {{1036, ThumbBlock(1, 2, 2, 8, {0xFF, 0xD8, 0xFF})}};
    // Stays -1 if the decoder is never called and becomes -2 if it is given a wrong number of
    // bytes. With the right three bytes it is the second of them, 0xD8, which shows that the data
    // starts just after the header.
    int seen = -1;
    EXPECT_TRUE(OpenPSDThumb(dir.Write("t.psd", f.Build()), &image, &w, &h,
                             [&](CImage32* target, const void* data, int size) {
                                 seen = size == 3 ? static_cast<const uint8_t*>(data)[1] : -2;
                                 target->Resize(1, 1);
                                 return true;
                             }));
    EXPECT_EQ(seen, 0xD8);

    const struct {
        const char* name;
        std::vector<test::NPsdResource> resources;
    } missing[] = {
        {"no thumbnail", {}},
        {"rows past the block", {{1036, ThumbBlock(0, 2, 3, 8, px)}}},
        {"row shorter than its pixels", {{1036, ThumbBlock(0, 3, 2, 8, px)}}},
        {"header cut short", {{1036, PsdBytes(20, 0)}}},
        {"JPEG without a decoder", {{1036, ThumbBlock(1, 2, 2, 8, {1})}}},
    };
    // In turn: no resource 1036 at all; 3 rows of 8 bytes where 16 are present; 3 pixels needing 9
    // bytes in a row of 8; 20 bytes where the header alone takes 28; and JPEG data with a null
    // decoder.
    for (const auto& m : missing) {
        f.resources = m.resources;
        EXPECT_FALSE(OpenPSDThumb(dir.Write("t.psd", f.Build()), &image, &w, &h, nullptr)) << m.name;
        // A failed read returns false but still gives the image something to show, 128 pixels
        // wide. The three samples fit a checkerboard of 16-pixel squares: light at 0,0, darker at
        // 16,0 and light again at 16,16.
        ASSERT_EQ(image.Width(), 128) << m.name;
        EXPECT_EQ(image.PixelGet(0, 0).argb, 0xFFF0F0F0u);
        EXPECT_EQ(image.PixelGet(16, 0).argb, 0xFFD0D0D0u);
        EXPECT_EQ(image.PixelGet(16, 16).argb, 0xFFF0F0F0u);
    }
}

// ImageMagick writes the composite; its own reading of it is the judge. Composites
// with alpha are left out: readers differ in how they take their colours off white.
TEST(PsdFlatRead, CompositeAsImageMagickReadsIt)
{
    if (!test::HaveProgram(test::kMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    test::CPsdTempDir dir;
    const struct {
        const char* name;
        const char* make;
    } cases[] = {
        {"rgb", "-size 37x19 gradient:red-blue -swirl 90"},
        {"grey", "-size 21x9 gradient:white-black -colorspace gray"},
        {"uncompressed", "-seed 3 -size 17x7 plasma:fractal -compress none"},
    };
    for (const auto& c : cases) {
        const std::string psd = dir.File(std::string(c.name) + ".psd");
        bool ok = false;
        test::RunCapture(std::string(test::kMagick) + " " + c.make + " -depth 8 '" + psd + "'", &ok);
        ASSERT_TRUE(ok) << c.name;
        // In ImageMagick's numbering, [0] of a PSD is the flattened composite. rgba:- sends it to
        // standard output as plain bytes, four a pixel.
        const std::string rgba = test::RunCapture(
            std::string(test::kMagick) + " '" + psd + "[0]' -depth 8 rgba:-", &ok);
        ASSERT_TRUE(ok) << c.name;
        CImage32 image;
        ASSERT_TRUE(OpenPSD(dir.WFile(std::string(c.name) + ".psd"), &image)) << c.name;
        // Must hold before the loop, which computes pointers into rgba from our own width and
        // height.
        ASSERT_EQ(rgba.size(), size_t(image.Width()) * image.Height() * 4) << c.name;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(rgba.data()) + (size_t(y) * image.Width() + x) * 4;
                // ImageMagick's bytes come as red, green, blue, alpha and are put together as
                // 0xAARRGGBB to match argb.
                const uint32_t want = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                ASSERT_EQ(image.PixelGet(x, y).argb, want) << c.name << " at " << x << "," << y;
            }
    }
}

// A one-channel grey file of side x side in PackBits, every row runs of one value:
// about 126 bytes a row for a side of 8000.
PsdBytes CompactGrey(int side)
{
    NPsdFlat f;
    f.width = f.height = side, f.mode = 1, f.channels = 1;
    PsdBytes b = f.Build();
    // With no planes given, the built file ends in a compression word and nothing else. It is cut
    // off here so that the PackBits version can be appended in its place.
    b.resize(b.size() - 2); // the empty image data
    PsdBytes row;
    for (int left = side; left > 0; left -= 128) {
        const int n = std::min(left, 128);
        // A PackBits run of n equal bytes is the control byte 1 - n and then the value, with 128
        // as the longest run: -127 for a full run. A side of 8000 takes 62 full runs and one of
        // 64, so 63 packets or 126 bytes a row.
        row.push_back(uint8_t(int8_t(1 - n)));
        row.push_back(0x40);
    }
    // Compression 1 is PackBits. The table of packed row lengths, one 16-bit number a row, has to
    // come before all the rows.
    test::PutU16(b, 1);
    for (int y = 0; y < side; ++y) test::PutU16(b, unsigned(row.size()));
    for (int y = 0; y < side; ++y) test::PutBytes(b, row);
    return b;
}

// A header of a large picture without its data is refused before the picture is
// made; so is a complete file larger than the caller allows, before it is decoded.
TEST(PsdFlatRead, PicturesAreMadeOnlyForDataThatFillsThem)
{
    test::CPsdTempDir dir;
    NPsdFlat header;
    header.width = header.height = 8000, header.channels = 3;
    const PsdBytes bare = header.Build();
    ASSERT_LT(bare.size(), 80u);
    const std::wstring barePath = dir.Write("bare.psd", bare);
    const PsdBytes compact = CompactGrey(8000);
    // About 8000 * (2 + 126) = 1,024,000 bytes, so reading the whole file still stays far below
    // the memory bound checked further down.
    ASSERT_LT(compact.size(), size_t(2) << 20);
    const std::wstring compactPath = dir.Write("grey.psd", compact);
    const struct {
        const char* name;
        std::function<bool()> open;
        bool ok;
    } cases[] = {
        {"header alone",
         [&] {
             CImage32 image;
             return OpenPSD(barePath, &image);
         },
         false},
        {"above the caller's side",
         [&] {
             CImage32 image;
             int res = 0, bits = 0;
             return CVazav::OpenImageExt(image, compactPath, L".psd", res, bits, 100);
         },
         false},
        {"above the side given to the reader",
         [&] {
             CImage32 image;
             // One less than the picture's side, so the limit is tested right at its edge.
             return OpenPSD(compactPath, &image, 7999);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate process gives each case its own peak, unaffected by what this process has
        // allocated before. The lambda passes the result of open back as 1 or 0.
        const test::NChildOutcome r =
            test::RunBoundedChild([&] { return c.open() ? 1 : 0; }, 1024 * test::kChildMiB);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.answer, c.ok ? 1 : 0);
        // An 8000 x 8000 image at four bytes a pixel takes about 244 MiB, and a single grey plane
        // about 61, so a peak under 24 MiB means that neither was made.
        EXPECT_LT(r.peakMiB, 24);
    }
    // The compact file itself is sound: it reads where its side is allowed.
    CImage32 image;
    ASSERT_TRUE(OpenPSD(compactPath, &image));
    // The last pixel comes from the last packet of the last row, so the runs and the row table
    // must all have been followed correctly to reach it.
    EXPECT_EQ(image.PixelGet(7999, 7999).argb, 0xFF404040u);
}

} // namespace
} // namespace zelk::psd_flat_read_test
