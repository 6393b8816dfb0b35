// The APNG reader's composition of frames (blend and dispose operations, a default
// image outside the animation), its frame numbers and delays, TotalSec and IsAPNG,
// the palette defaults, ffmpeg's own animations, and hostile animation chunks.
#include "zelk/codec/apng_decoder.h"
#include "tests/zelk/codec/codec_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zelk::test::apng_decode_test {
namespace {

// The tests build PNG files chunk by chunk, write them to a temporary folder and compare what
// CApngDecoder returns with pixels worked out by hand or decoded by ffmpeg. DecodeAll drives the
// chunk-wise Decode and gathers its frames in this struct, while other tests call the static
// functions that take a path. In the built files fcTL and fdAT chunks share one run of sequence
// numbers, which a new case has to continue without a gap unless the gap is what it tests.
struct NFrameOut {
    std::vector<uint32_t> px;
    int number, num, den;
};

// Every frame the one-chunk Decode hands out; ok false when decoding failed.
std::vector<NFrameOut> DecodeAll(const NBytes& bytes, bool& ok)
{
    NTempFolder tmp;
    std::vector<NFrameOut> out;
    ok = WriteBytes(tmp.Path("a.png"), bytes);
    CApngDecoder d;
    ok = ok && d.Open(tmp.WPath("a.png"));
    CImage32 image;
    bool more = ok;
    while (more) {
        bool got = false;
        int n = -1, num = -1, den = -1;
        // One call may consume a chunk without completing a frame, so got decides whether to
        // store. It is checked even when more comes back false, so that a frame delivered by the
        // last call is kept.
        more = d.Decode(image, got, n, num, den);
        if (got) out.push_back({Pixels(image), n, num, den});
    }
    // The loop ends the same way at the end of the file and on an error; only Failed tells them
    // apart.
    ok = ok && !d.Failed();
    return out;
}

std::vector<uint32_t> Solid(int n, uint32_t c) { return std::vector<uint32_t>(size_t(n), c); }

TEST(ApngDecode, StillPngIsOneFrameWithoutDelay)
{
    NPngBuilder b;
    b.Ihdr(2, 1).Idat(RgbaRows({0xFF000001, 0x7F0000FF}, 2, 1)).Iend();
    bool ok = false;
    const auto f = DecodeAll(b.bytes, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].px, (std::vector<uint32_t>{0xFF000001, 0x7F0000FF}));
    EXPECT_EQ(f[0].number, 0);
    EXPECT_EQ(f[0].num, 0);
    EXPECT_EQ(f[0].den, 0);
}

// Straight-alpha source-over of s onto d, rounded to the nearest.
uint32_t Over(uint32_t s, uint32_t d)
{
    // Worked in floating point, apart from the decoder's own arithmetic. 0x80FF8000 over
    // 0xFF2040C0 has red 255 * 0.502 + 32 * 0.498 = 143.9, so 144, and the whole result is
    // 0xFF906060.
    const double sa = (s >> 24) / 255.0, da = (d >> 24) / 255.0;
    const double oa = sa + da * (1 - sa);
    uint32_t out = uint32_t(oa * 255 + 0.5) << 24;
    for (int sh = 0; sh <= 16; sh += 8) {
        const double sc = (s >> sh & 255), dc = (d >> sh & 255);
        // Dividing by the resulting alpha returns to straight colour; with both alphas 0 there is
        // nothing to divide by, so the colour is 0.
        const double c = oa > 0 ? (sc * sa + dc * da * (1 - sa)) / oa : 0;
        out |= uint32_t(c + 0.5) << sh;
    }
    return out;
}

// Allows a difference of 1 in each channel, since the decoder may round differently from Over.
bool Near(uint32_t a, uint32_t b)
{
    for (int sh = 0; sh < 32; sh += 8)
        if (std::abs(int(a >> sh & 255) - int(b >> sh & 255)) > 1) return false;
    return true;
}

TEST(ApngDecode, BlendOverCompositesAndSourceReplaces)
{
    const uint32_t base = 0xFF2040C0, half = 0x80FF8000;
    for (int blend : {0, 1}) {
        NPngBuilder b;
        b.Ihdr(4, 2).Actl(2).Fctl(0, 4, 2, 0, 0, 1, 10).Idat(RgbaRows(Solid(8, base), 4, 2));
        // The second frame is 2 by 1 at (1, 1). On a canvas 4 wide, row 1 starts at index 4, so it
        // covers indices 5 and 6 and the rest must still show the first frame. Blend 0 replaces
        // the pixels, alpha included, and 1 composites them.
        b.Fctl(1, 2, 1, 1, 1, 2, 10, 0, blend).Fdat(2, RgbaRows(Solid(2, half), 2, 1)).Iend();
        bool ok = false;
        const auto f = DecodeAll(b.bytes, ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(f[0].px, Solid(8, base));
        const uint32_t inside = blend ? Over(half, base) : half;
        for (int i = 0; i < 8; ++i) {
            const bool in = i == 5 || i == 6;
            EXPECT_TRUE(Near(f[1].px[size_t(i)], in ? inside : base))
                << "blend " << blend << " pixel " << i << std::hex << " " << f[1].px[size_t(i)];
        }
        EXPECT_EQ(f[1].num, 2);
        EXPECT_EQ(f[1].den, 10);
    }
}

TEST(ApngDecode, DisposeOpsClearOrRestoreTheFramesRectangle)
{
    const uint32_t base = 0xFF0000FF, red = 0xFFFF0000, green = 0xFF00FF00;
    struct NCase {
        int dispose;
        uint32_t underThird; // what frame 3 (a pixel at 0, 0) finds at 1, 0 after frame 2
    };
    // Dispose 0 leaves the red pixel, 1 clears it to transparent black and 2 brings back what was
    // there before frame 2. Frame 3 paints only the other pixel, so this one shows the effect.
    for (const NCase c : {NCase{0, red}, NCase{1, 0x00000000}, NCase{2, base}}) {
        NPngBuilder b;
        b.Ihdr(2, 1).Actl(3).Fctl(0, 2, 1, 0, 0, 1, 1).Idat(RgbaRows(Solid(2, base), 2, 1));
        b.Fctl(1, 1, 1, 1, 0, 1, 1, c.dispose).Fdat(2, RgbaRows({red}, 1, 1));
        b.Fctl(3, 1, 1, 0, 0, 1, 1).Fdat(4, RgbaRows({green}, 1, 1)).Iend();
        bool ok = false;
        const auto f = DecodeAll(b.bytes, ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(f.size(), 3u);
        // The dispose operation acts after its frame is shown, so frame 2 itself looks the same in
        // all three cases.
        EXPECT_EQ(f[1].px, (std::vector<uint32_t>{base, red})) << "dispose " << c.dispose;
        EXPECT_EQ(f[2].px, (std::vector<uint32_t>{green, c.underThird})) << "dispose " << c.dispose;
    }
}

TEST(ApngDecode, DefaultImageOutsideTheAnimationComesFirstAndIsNotItsBackground)
{
    const uint32_t still = 0xFF123456, a = 0x80FFFFFF, bb = 0xFF000000;
    NPngBuilder b;
    // No fcTL precedes the IDAT, so this picture is not part of the animation. The acTL counts
    // only the two frames after it, yet three images come out.
    b.Ihdr(2, 1).Actl(2).Idat(RgbaRows(Solid(2, still), 2, 1));
    b.Fctl(0, 1, 1, 0, 0, 1, 4).Fdat(1, RgbaRows({a}, 1, 1));
    b.Fctl(2, 1, 1, 1, 0, 3, 4).Fdat(3, RgbaRows({bb}, 1, 1)).Iend();
    bool ok = false;
    const auto f = DecodeAll(b.bytes, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].px, Solid(2, still));
    EXPECT_EQ(f[0].den, 0);
    // The second pixel is transparent rather than the still's colour: the animation starts on an
    // empty canvas.
    EXPECT_EQ(f[1].px, (std::vector<uint32_t>{a, 0}));
    EXPECT_EQ(f[2].px, (std::vector<uint32_t>{a, bb}));
    // Numbered 0, 1, 1: the last frame is frame count - 1.
    EXPECT_EQ(f[0].number, 0);
    EXPECT_EQ(f[1].number, 1);
    EXPECT_EQ(f[2].number, 1);
    EXPECT_EQ(f[2].num, 3);
}

TEST(ApngDecode, FramesOfTheAnimationAreNumberedFromZero)
{
    NPngBuilder b;
    // Here an fcTL precedes the IDAT, so the default image is itself frame 0 and the numbers run
    // 0, 1, 2.
    b.Ihdr(1, 1).Actl(3).Fctl(0, 1, 1, 0, 0, 1, 1).Idat(RgbaRows({1}, 1, 1));
    b.Fctl(1, 1, 1, 0, 0, 1, 1).Fdat(2, RgbaRows({2}, 1, 1));
    b.Fctl(3, 1, 1, 0, 0, 1, 1).Fdat(4, RgbaRows({3}, 1, 1)).Iend();
    bool ok = false;
    const auto f = DecodeAll(b.bytes, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(f.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f[size_t(k)].number, k);
}

TEST(ApngDecode, ShortPaletteLeavesTheRestOpaqueBlackAndTrnsSetsAlpha)
{
    NPngBuilder b;
    b.Ihdr(3, 1, 8, 3).Chunk("PLTE", {10, 20, 30, 40, 50, 60}).Chunk("tRNS", {99});
    // The row is written by hand: filter byte 0, then indices 0, 1 and 200. Index 0 takes alpha 99
    // (0x63) from tRNS, index 1 has no tRNS entry and stays opaque, and 200 lies past the two
    // palette entries.
    b.Idat(Deflate({0, 0, 1, 200})).Iend();
    bool ok = false;
    const auto f = DecodeAll(b.bytes, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].px, (std::vector<uint32_t>{0x630A141E, 0xFF28323C, 0xFF000000}));
}

TEST(ApngDecode, TotalSecAndIsApng)
{
    NTempFolder tmp;
    NPngBuilder b;
    b.Ihdr(3, 2).Actl(2, 7).Fctl(0, 3, 2, 0, 0, 1, 10).Idat(RgbaRows(Solid(6, 1), 3, 2));
    b.Fctl(1, 1, 1, 0, 0, 3, 10).Fdat(2, RgbaRows({2}, 1, 1)).Iend();
    ASSERT_TRUE(WriteBytes(tmp.Path("a.png"), b.bytes));
    // The delays are 1/10 and 3/10 of a second, which add up to 0.4.
    EXPECT_DOUBLE_EQ(CApngDecoder::TotalSec(tmp.WPath("a.png")), 0.4);
    int w = 0, h = 0, n = 0, p = 0;
    ASSERT_TRUE(CApngDecoder::IsAPNG(tmp.WPath("a.png"), w, h, n, p));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(p, 7);

    NPngBuilder zero;
    zero.Ihdr(1, 1).Actl(1).Fctl(0, 1, 1, 0, 0, 5, 0).Idat(RgbaRows({1}, 1, 1)).Iend();
    ASSERT_TRUE(WriteBytes(tmp.Path("z.png"), zero.bytes));
    EXPECT_DOUBLE_EQ(CApngDecoder::TotalSec(tmp.WPath("z.png")), 0.05) << "a denominator of 0 counts as 100";

    NPngBuilder still;
    still.Ihdr(1, 1).Idat(RgbaRows({1}, 1, 1)).Iend();
    ASSERT_TRUE(WriteBytes(tmp.Path("s.png"), still.bytes));
    EXPECT_FALSE(CApngDecoder::IsAPNG(tmp.WPath("s.png")));
    EXPECT_EQ(CApngDecoder::TotalSec(tmp.WPath("s.png")), 0.0);

    // Zeros read as chunks of length 0 and no type, twelve bytes each: the walk went on
    // through them (minutes for a large file of the signature and zeros) and found the
    // animation behind. The header must come first, and a chunk type is letters.
    NPngBuilder late;
    late.Ihdr(1, 1).Actl(1).Fctl(0, 1, 1, 0, 0, 5, 0).Idat(RgbaRows({1}, 1, 1)).Iend();
    NBytes zeros = late.bytes;
    // The zeros go in right after the 8-byte signature, where the header belongs; 1200 bytes would
    // read as 100 empty chunks.
    zeros.insert(zeros.begin() + 8, 1200, 0);
    NBytes typeless = late.bytes;
    const uint8_t blank[12] = {0, 0, 0, 0, '1', '2', '3', '4', 0, 0, 0, 0};
    // The IHDR chunk takes 25 bytes (length 4, type 4, data 13, CRC 4), so the blank chunk lands
    // just behind it. Its type is the digits 1234.
    typeless.insert(typeless.begin() + 8 + 25, std::begin(blank), std::end(blank));
    for (const auto& bytes : {zeros, typeless}) {
        ASSERT_TRUE(WriteBytes(tmp.Path("late.png"), bytes));
        EXPECT_FALSE(CApngDecoder::IsAPNG(tmp.WPath("late.png")));
        EXPECT_EQ(CApngDecoder::TotalSec(tmp.WPath("late.png")), 0.0);
    }
}

TEST(ApngDecode, AllFramesDecodeKeepsWithinCountAndMemory)
{
    NTempFolder tmp;
    NPngBuilder b;
    const int n = CApngDecoder::MAX_FRAMES + 3;
    b.Ihdr(4, 4).Actl(uint32_t(n)).Fctl(0, 4, 4, 0, 0, 1, 1).Idat(RgbaRows(Solid(16, 0), 4, 4));
    // Frame 0 used sequence number 0. Each later frame takes two, one for its fcTL and one for its
    // fdAT: 1 and 2, then 3 and 4.
    uint32_t seq = 1;
    for (int k = 1; k < n; ++k) {
        b.Fctl(seq, 1, 1, 0, 0, 1, 1);
        b.Fdat(seq + 1, RgbaRows({uint32_t(k)}, 1, 1));
        seq += 2;
    }
    b.Iend();
    ASSERT_TRUE(WriteBytes(tmp.Path("many.png"), b.bytes));
    std::vector<CImage32> frames;
    // Frames beyond the limit are dropped and the call still succeeds.
    ASSERT_TRUE(CApngDecoder::Decode(tmp.WPath("many.png"), frames));
    EXPECT_EQ(frames.size(), size_t(CApngDecoder::MAX_FRAMES));
    // A 4 by 4 frame takes 64 bytes. The limit is 703, one short of the 704 that eleven frames
    // need. The vector still holds the frames of the call before, so the count also shows that
    // they are replaced.
    ASSERT_TRUE(CApngDecoder::Decode(tmp.WPath("many.png"), frames, 10 * 64 + 63));
    EXPECT_EQ(frames.size(), 10u) << "ten frames of 64 bytes fit";
}

// ffmpeg's animations, some with its own blend and dispose choices, read as ffmpeg reads them.
TEST(ApngDecode, FfmpegAnimationsDecodeToFfmpegsFrames)
{
    if (!HaveProgram("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    NTempFolder tmp;
    const char* sources[] = {"testsrc=size=40x30:rate=5", "testsrc2=size=33x21:rate=5,format=rgba",
                             "life=size=32x32:rate=5:mold=10,format=rgba"};
    for (const char* src : sources) {
        bool ok = false;
        const std::string file = tmp.Path("ff.png");
        RunProgram(std::string("/usr/bin/ffmpeg -v error -y -f lavfi -i '") + src + "' -frames:v 6 -plays 0 -f apng '" +
                file + "'",
            &ok);
        ASSERT_TRUE(ok) << src;
        // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, so the
        // size check below also compares the frame counts.
        const std::string raw =
            RunProgram("/usr/bin/ffmpeg -v error -i '" + file + "' -f rawvideo -pix_fmt bgra -vsync passthrough -", &ok);
        ASSERT_TRUE(ok);
        std::vector<CImage32> frames;
        ASSERT_TRUE(CApngDecoder::Decode(tmp.WPath("ff.png"), frames)) << src;
        ASSERT_FALSE(frames.empty());
        const size_t bytes = size_t(frames[0].Width()) * size_t(frames[0].Height()) * 4;
        ASSERT_EQ(raw.size(), bytes * frames.size()) << src;
        for (size_t k = 0; k < frames.size(); ++k) {
            std::vector<uint32_t> want(bytes / 4);
            // Bytes in the order b, g, r, a load as 0xAARRGGBB words on a little-endian machine,
            // the form Pixels returns.
            std::memcpy(want.data(), raw.data() + k * bytes, bytes);
            EXPECT_EQ(Pixels(frames[k]), want) << src << " frame " << k;
        }
    }
}

struct NBadAnim {
    const char* what;
    NBytes bytes;
};

std::vector<NBadAnim> BadAnimations()
{
    std::vector<NBadAnim> list;
    const NBytes one = RgbaRows({1}, 1, 1), whole = RgbaRows(Solid(4, 1), 2, 2);
    // A valid beginning on a 2 by 2 canvas that promises two frames and uses sequence number 0, so
    // the cases built on it go on from 1.
    auto start = [&](NPngBuilder& b) { b.Ihdr(2, 2).Actl(2).Fctl(0, 2, 2, 0, 0, 1, 1).Idat(whole); };
    {
        NPngBuilder b;
        start(b);
        b.Fctl(1, 1, 1, 2, 0, 1, 1).Fdat(2, one).Iend();
        list.push_back({"frame right of the canvas", b.bytes});
    }
    {
        NPngBuilder b;
        start(b);
        // In 32 bits this offset plus the width 2 wraps to 1, which a plain comparison of the sum
        // with the canvas width would let through.
        b.Fctl(1, 2, 2, 0xFFFFFFFFu, 0, 1, 1).Fdat(2, whole).Iend();
        list.push_back({"offset that wraps", b.bytes});
    }
    {
        NPngBuilder b;
        start(b);
        b.Fctl(1, 0, 1, 0, 0, 1, 1).Fdat(2, one).Iend();
        list.push_back({"frame width 0", b.bytes});
    }
    {
        NPngBuilder b;
        start(b);
        // The data of an fdAT begins with a 4-byte sequence number, which 3 bytes cannot hold.
        b.Fctl(1, 1, 1, 0, 0, 1, 1).Chunk("fdAT", {0, 0, 2}).Iend();
        list.push_back({"fdAT of 3 bytes", b.bytes});
    }
    {
        NPngBuilder b;
        start(b);
        // One byte short of the 26 that an fcTL holds; the acTL case below is likewise one short
        // of 8.
        b.Chunk("fcTL", NBytes(25, 0)).Iend();
        list.push_back({"fcTL of 25 bytes", b.bytes});
    }
    {
        NPngBuilder b;
        b.Ihdr(1, 1).Chunk("acTL", NBytes(7, 0)).Idat(one).Iend();
        list.push_back({"acTL of 7 bytes", b.bytes});
    }
    {
        NPngBuilder b;
        start(b);
        // The fcTL took number 1, so 2 is due here and 5 leaves a gap.
        b.Fctl(1, 1, 1, 0, 0, 1, 1).Fdat(5, one).Iend();
        list.push_back({"fdAT out of sequence", b.bytes});
    }
    {
        NPngBuilder b;
        start(b);
        b.Fdat(1, one).Iend();
        list.push_back({"fdAT without fcTL", b.bytes});
    }
    {
        NPngBuilder b;
        start(b);
        // Dispose operations are defined for 0 to 2 only.
        b.Fctl(1, 1, 1, 0, 0, 1, 1, 3).Fdat(2, one).Iend();
        list.push_back({"dispose op 3", b.bytes});
    }
    {
        NPngBuilder b;
        // An fcTL before the IDAT describes the default image, so it has to cover the full 2 by 2
        // canvas.
        b.Ihdr(2, 2).Actl(1).Fctl(0, 1, 1, 0, 0, 1, 1).Idat(whole).Iend();
        list.push_back({"default-image fcTL smaller than the image", b.bytes});
    }
    {
        NPngBuilder b;
        start(b);
        // The data holds two pixels where the frame has room for one.
        b.Fctl(1, 1, 1, 0, 0, 1, 1).Fdat(2, RgbaRows(Solid(2, 0), 2, 1)).Iend();
        list.push_back({"fdAT data larger than its frame", b.bytes});
    }
    return list;
}

TEST(ApngDecode, HostileAnimationChunksAreRefused)
{
    for (const NBadAnim& a : BadAnimations()) {
        // Starts true, so the expected false has to come from DecodeAll.
        bool ok = true;
        DecodeAll(a.bytes, ok);
        EXPECT_FALSE(ok) << a.what;
    }
}

} // namespace
} // namespace zelk::test::apng_decode_test
