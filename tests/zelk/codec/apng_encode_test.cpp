// The APNG writer: the exact chunk layout of a still image, a file that is complete
// after every Add, the 8192-byte split of the image data, the outside readers
// (apngdis, ffprobe, ffmpeg) agreeing on our frames and delays, and failed writes
// reported without harm to an old file.
#include "tests/zelk/codec/codec_test_util.h"
#include "tests/zelk/core/quiet_fork.h"
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/apng_encoder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zelk::test::apng_encode_test {
namespace {

// One parsed chunk. A wrong checksum is only recorded in crcOk and does not stop the parse, so a
// test can name the chunk that has it.
struct NChunk {
    std::string type;
    NBytes data;
    bool crcOk = false;
};

// PNG stores integers with the most significant byte first. Each shifted byte is widened to
// uint32_t beforehand, because a byte of 0x80 or more shifted left by 24 as a plain int would
// reach the sign bit. The caller must have four bytes at p.
uint32_t U32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The chunks of a PNG file; ok false when the layout does not add up.
std::vector<NChunk> ParseChunks(const NBytes& png, bool& ok)
{
    static const NBytes sig{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<NChunk> out;
    ok = png.size() >= 8 && std::equal(sig.begin(), sig.end(), png.begin());
    size_t at = 8;
    // The walk goes on to the end of the file and does not stop at IEND, so stray bytes behind it
    // either show up as another chunk or make ok false.
    while (ok && at < png.size()) {
        // Twelve bytes are the least a chunk can take: 4 of length, 4 of type and 4 of checksum
        // around empty data.
        if (at + 12 > png.size()) return ok = false, out;
        const uint32_t n = U32(&png[at]);
        // at is a size_t, so with 64-bit sizes a damaged length near 4 GB makes the sum large
        // instead of wrapping past this check.
        if (at + 12 + n > png.size()) return ok = false, out;
        NChunk c;
        c.type.assign(reinterpret_cast<const char*>(&png[at + 4]), 4);
        c.data.assign(png.begin() + long(at + 8), png.begin() + long(at + 8 + n));
        // The checksum covers the type and the data but not the length, hence 4 + n bytes starting
        // at the type.
        c.crcOk = U32(&png[at + 8 + n]) == uint32_t(crc32(0, &png[at + 4], uInt(4 + n)));
        out.push_back(c);
        at += 12 + n;
    }
    return out;
}

std::vector<std::string> Types(const std::vector<NChunk>& chunks)
{
    std::vector<std::string> t;
    for (const NChunk& c : chunks) t.push_back(c.type);
    return t;
}

// Unpacks a zlib stream that should give expect bytes. The 16 spare bytes let a slightly longer
// result come through and fail the comparison by its size; a still longer or a damaged stream
// gives an empty result.
NBytes Inflate(const NBytes& z, size_t expect)
{
    NBytes out(expect + 16);
    uLongf n = uLongf(out.size());
    if (uncompress(out.data(), &n, z.data(), uLong(z.size())) != Z_OK) return {};
    out.resize(n);
    return out;
}

// The generator's sequence is fixed by the C++ standard, so the same size, seed and opaque flag
// give the same picture again, and tests can rebuild a frame instead of keeping it. Random pixels
// hardly compress, which makes the size of the written data predictable: about 4 bytes a pixel
// plus one filter byte a row.
CImage32 Noise(int w, int h, unsigned seed, bool opaque = false)
{
    std::mt19937 rng(seed);
    CImage32 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.PixelSet(x, y, MakeBpp32(uint32_t(rng()) | (opaque ? 0xFF000000u : 0)));
    return image;
}

TEST(ApngEncode, StillImageIsSignatureIhdrActlFctlIdatIend)
{
    NTempFolder tmp;
    CImage32 one(1, 1);
    one.PixelSet(0, 0, MakeBpp32(0x80112233));
    ASSERT_TRUE(CApngEncoder::SavePng(tmp.WPath("one.png"), one));
    bool ok = false;
    const std::vector<NChunk> c = ParseChunks(ReadBytes(tmp.Path("one.png")), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(Types(c), (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "IEND"}));
    for (const NChunk& k : c) EXPECT_TRUE(k.crcOk) << k.type;
    // Width 1, height 1, 8 bits a channel, colour type 6 (RGB with alpha), then compression,
    // filter and interlace methods 0.
    EXPECT_EQ(c[0].data, (NBytes{0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0}));
    // One frame, and a play count of 0, which in APNG means looping without end.
    EXPECT_EQ(c[1].data, (NBytes{0, 0, 0, 1, 0, 0, 0, 0}));
    // sequence 0, 1 x 1 at 0, 0, delay 1 / 1, dispose 0, blend 0
    EXPECT_EQ(c[2].data, (NBytes{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}));
    // The row is one filter byte (0, none) and then red, green, blue and alpha, so the pixel
    // 0x80112233 ends with its alpha 0x80.
    EXPECT_EQ(Inflate(c[3].data, 5), (NBytes{0, 0x11, 0x22, 0x33, 0x80}));
    EXPECT_TRUE(c[4].data.empty());
}

TEST(ApngEncode, FileIsCompleteAfterEveryAdd)
{
    NTempFolder tmp;
    CApngEncoder enc;
    ASSERT_TRUE(enc.Open(tmp.WPath("a.png"), 15, 0));
    // The rectangles go from the whole canvas to an inner part, then to the single last pixel (39
    // + 1 = 40, 29 + 1 = 30, just inside) and back to the whole.
    const NRECT rects[] = {NRECT(0, 0, 40, 30), NRECT(5, 6, 7, 8), NRECT(39, 29, 1, 1), NRECT(0, 0, 40, 30)};
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(enc.Add(Noise(40, 30, unsigned(k + 1)), rects[k], k + 1));
        bool ok = false;
        // The file is read while the encoder is still open, so Add itself must have brought every
        // byte to the file, the end chunk included.
        const std::vector<NChunk> c = ParseChunks(ReadBytes(tmp.Path("a.png")), ok);
        ASSERT_TRUE(ok) << "after frame " << k;
        ASSERT_EQ(c.back().type, "IEND");
        ASSERT_EQ(c[1].type, "acTL");
        // acTL stands ahead of the image data, so its frame count has to be brought up to date
        // within the file as frames are added.
        EXPECT_EQ(U32(c[1].data.data()), uint32_t(k + 1));
        uint32_t seq = 0;
        int fctl = 0;
        for (const NChunk& ch : c) {
            EXPECT_TRUE(ch.crcOk) << ch.type;
            if (ch.type == "fcTL" || ch.type == "fdAT") {
                // fcTL and fdAT share one running number without gaps, while IDAT carries none.
                // Two frames of one data chunk each give fcTL 0, IDAT, fcTL 1, fdAT 2.
                EXPECT_EQ(U32(ch.data.data()), seq++) << ch.type;
            }
            fctl += ch.type == "fcTL";
        }
        EXPECT_EQ(fctl, k + 1);
        std::vector<CImage32> frames;
        ASSERT_TRUE(CApngDecoder::Decode(tmp.WPath("a.png"), frames));
        EXPECT_EQ(frames.size(), size_t(k + 1));
    }
    EXPECT_TRUE(enc.Close());
}

TEST(ApngEncode, RefusesFramesItCannotPlace)
{
    NTempFolder tmp;
    CApngEncoder enc;
    const CImage32 image = Noise(8, 8, 3);
    EXPECT_FALSE(enc.Add(image, 1)) << "not open";
    ASSERT_TRUE(enc.Open(tmp.WPath("r.png"), 10, 0));
    EXPECT_FALSE(enc.Add(image, NRECT(1, 1, 7, 7), 1)) << "a first frame that is not whole";
    ASSERT_TRUE(enc.Add(image, 1));
    // In order: no width, a right edge at 4 + 5 = 9 on a canvas of 8, a negative left edge, and a
    // bottom edge at 7 + 2 = 9.
    const NRECT bad[] = {NRECT(0, 0, 0, 3), NRECT(4, 4, 5, 1), NRECT(-1, 0, 2, 2), NRECT(0, 7, 1, 2)};
    for (const NRECT& r : bad) EXPECT_FALSE(enc.Add(image, r, 1)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    EXPECT_FALSE(enc.Add(Noise(9, 8, 3), 1)) << "another size";
    // A refused frame is neither counted nor treated as a failed write: the Close below still
    // succeeds.
    EXPECT_EQ(enc.FrameCount(), 1);
    EXPECT_TRUE(enc.Close());
    EXPECT_FALSE(enc.Close()) << "already closed";
}

TEST(ApngEncode, ClosingWithoutFramesLeavesTheSignature)
{
    NTempFolder tmp;
    {
        CApngEncoder enc;
        ASSERT_TRUE(enc.Open(tmp.WPath("e.png"), 10, 0));
        EXPECT_TRUE(enc.Close());
    }
    EXPECT_EQ(ReadBytes(tmp.Path("e.png")).size(), 8u);
}

// Finds, by trying, images whose compressed data is exactly n bytes.
CImage32 ImageOfCompressedSize(size_t n)
{
    // A row of w pixels is 4 * w + 1 bytes before compression, so 2048 pixels make 8193 and the
    // widths tried lie around both wanted sizes. Each width starts as pure noise and is then made
    // easier to compress step by step. An image that was found is at least 1900 wide, which is how
    // the caller tells it from the empty result.
    for (int w = 1900; w < 2100; ++w) {
        CImage32 image = Noise(w, 1, 7);
        for (int zeros = 0; zeros < 200; ++zeros) {
            // The image is kept between rounds, so the zeroed pixels add up from the left: in
            // round 3, pixels 0 to 2 are zero.
            if (zeros) image.PixelSet(zeros - 1, 0, MakeBpp32(0));
            std::vector<unsigned char> z;
            if (!CApngEncoder::Encode(z, image, NRECT(0, 0, w, 1))) return CImage32();
            if (z.size() == n) return image;
            // Once the size has fallen below n, further zeros are not expected to raise it again,
            // so the next width is tried.
            if (z.size() < n) break;
        }
    }
    return CImage32();
}

TEST(ApngEncode, DataIsCutIntoPiecesOf8192Bytes)
{
    NTempFolder tmp;
    for (size_t n : {size_t(8192), size_t(8193)}) {
        const CImage32 image = ImageOfCompressedSize(n);
        ASSERT_GT(image.Width(), 1) << "no image compresses to " << n;
        CApngEncoder enc;
        ASSERT_TRUE(enc.Open(tmp.WPath("s.png"), 10, 0));
        ASSERT_TRUE(enc.Add(image, 1));
        // The same image again gives the same compressed data, so one file shows the cut both in
        // IDAT and in fdAT.
        ASSERT_TRUE(enc.Add(image, 2));
        ASSERT_TRUE(enc.Close());
        bool ok = false;
        const std::vector<NChunk> c = ParseChunks(ReadBytes(tmp.Path("s.png")), ok);
        ASSERT_TRUE(ok);
        std::vector<size_t> idat, fdat;
        for (const NChunk& ch : c) {
            if (ch.type == "IDAT") idat.push_back(ch.data.size());
            if (ch.type == "fdAT") fdat.push_back(ch.data.size());
        }
        if (n == 8192) {
            EXPECT_EQ(idat, (std::vector<size_t>{8192}));
            // Each fdAT begins with its 4-byte sequence number, which does not count towards the
            // 8192 bytes of image data.
            EXPECT_EQ(fdat, (std::vector<size_t>{8196}));
        } else {
            EXPECT_EQ(idat, (std::vector<size_t>{8192, 1}));
            // The one byte left over gets a chunk of its own: 1 byte as IDAT, 4 + 1 = 5 as fdAT.
            EXPECT_EQ(fdat, (std::vector<size_t>{8196, 5}));
        }
        // The second frame's fcTL is sequence 1 and its first fdAT sequence 2.
        std::vector<uint32_t> seqs;
        for (const NChunk& ch : c)
            if (ch.type == "fcTL" || ch.type == "fdAT") seqs.push_back(U32(ch.data.data()));
        ASSERT_GE(seqs.size(), 3u);
        EXPECT_EQ(seqs[1], 1u);
        EXPECT_EQ(seqs[2], 2u);
        std::vector<CImage32> frames;
        ASSERT_TRUE(CApngDecoder::Decode(tmp.WPath("s.png"), frames));
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(Pixels(frames[1]), Pixels(image));
    }
}

// ---- the outside readers ----

struct NWritten {
    std::vector<std::vector<uint32_t>> frames; // the composed canvases
    // Numerators only; frame k is shown for delays[k] / den seconds.
    std::vector<int> delays;
    int w = 0, h = 0, den = 0;
};

// Three kinds of content: whole frames, changed rectangles, and data split at 8192.
NWritten WriteAnimation(const std::wstring& path, int kind)
{
    NWritten out;
    // Noise of 64 x 64 is 64 * (1 + 256) = 16448 bytes before compression and needs several
    // chunks; 48 x 36 is 6948 and fits into one.
    out.w = kind == 2 ? 64 : 48;
    out.h = kind == 2 ? 64 : 36;
    out.den = 12;
    CApngEncoder enc;
    // Failure is told by an empty frames list, so callers check for five frames before using the
    // rest.
    if (!enc.Open(path, out.den, 0)) return out;
    // With opaque pixels the composed canvas is the same whether a rectangle replaces what is
    // below it or is blended over it.
    CImage32 canvas = Noise(out.w, out.h, 11, kind == 1);
    for (int k = 0; k < 5; ++k) {
        NRECT r(0, 0, out.w, out.h);
        if (k > 0 && kind == 1) {
            // The rectangle moves and grows with k and stays on the canvas: the last one, for k =
            // 4, covers columns 12 to 25 and rows 8 to 18.
            r = NRECT(3 * k, 2 * k, 10 + k, 7 + k);
            const CImage32 patch = Noise(out.w, out.h, unsigned(20 + k), true);
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x) canvas.PixelSet(x, y, patch.PixelGet(x, y));
        } else if (k > 0) {
            canvas = Noise(out.w, out.h, unsigned(30 + k));
        }
        // Add gets the whole canvas together with the changed rectangle. The delays 1 to 5 all
        // differ, so frames with swapped or repeated delays would be noticed.
        if (!enc.Add(canvas, r, k + 1)) return NWritten();
        out.frames.push_back(Pixels(canvas));
        out.delays.push_back(k + 1);
    }
    if (!enc.Close()) return NWritten();
    return out;
}

class ApngReaders : public ::testing::TestWithParam<int> {};

TEST_P(ApngReaders, ApngdisGivesOurFramesAndDelays)
{
    if (!HaveProgram("/usr/bin/apngdis") || !HaveProgram(Magick())) GTEST_SKIP() << "apngdis or ImageMagick missing";
    NTempFolder tmp;
    const NWritten w = WriteAnimation(tmp.WPath("anim.png"), GetParam());
    ASSERT_EQ(w.frames.size(), 5u);
    bool ok = false;
    RunProgram("cd '" + tmp.Path("") + "' && /usr/bin/apngdis anim.png f >/dev/null 2>&1", &ok);
    ASSERT_TRUE(ok);
    for (size_t k = 0; k < w.frames.size(); ++k) {
        // apngdis numbers its files from 1, our frames from 0.
        const std::string stem = tmp.Path("f" + std::to_string(k + 1));
        std::vector<uint32_t> px;
        ASSERT_TRUE(MagickPixels(stem + ".png", w.w, w.h, px)) << stem;
        EXPECT_EQ(px, w.frames[k]) << "frame " << k;
        const NBytes txt = ReadBytes(stem + ".txt");
        const std::string text(txt.begin(), txt.end());
        // Only the first line counts, for example delay=1/12 for the first frame. Without a
        // newline, find gives npos and substr takes the whole text.
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  "delay=" + std::to_string(w.delays[k]) + "/" + std::to_string(w.den));
    }
}

TEST_P(ApngReaders, FfmpegCountsAndDecodesOurFrames)
{
    if (!HaveProgram("/usr/bin/ffprobe") || !HaveProgram("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    NTempFolder tmp;
    const NWritten w = WriteAnimation(tmp.WPath("anim.png"), GetParam());
    ASSERT_EQ(w.frames.size(), 5u);
    bool ok = false;
    const std::string count = RunProgram("/usr/bin/ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                  "stream=nb_read_frames -of csv=p=0 '" + tmp.Path("anim.png") + "'", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::stoi(count), 5);
    // The frames last 1/12 to 5/12 of a second; passthrough keeps ffmpeg from repeating or
    // dropping frames to reach a constant rate. Bytes in the order bgra read as 0xAARRGGBB words
    // on a little-endian machine, the form our pixels have.
    const std::string raw = RunProgram("/usr/bin/ffmpeg -v error -i '" + tmp.Path("anim.png") +
                                "' -f rawvideo -pix_fmt bgra -vsync passthrough -", &ok);
    ASSERT_TRUE(ok);
    const size_t frameBytes = size_t(w.w) * size_t(w.h) * 4;
    // Must hold before the loop, which copies five frames out of raw without further checks.
    ASSERT_EQ(raw.size(), frameBytes * 5);
    for (size_t k = 0; k < 5; ++k) {
        std::vector<uint32_t> px(size_t(w.w) * size_t(w.h));
        std::memcpy(px.data(), raw.data() + k * frameBytes, frameBytes);
        EXPECT_EQ(px, w.frames[k]) << "frame " << k;
    }
}

// 0 whole frames, 1 changed rectangles, 2 frames whose data spans several chunks.
INSTANTIATE_TEST_SUITE_P(Kinds, ApngReaders, ::testing::Values(0, 1, 2));

// ---- failed writes ----

// Runs f in a child whose files may not grow beyond limit bytes; its exit status.
template <class F>
int InChildWithFileLimit(rlim_t limit, F f)
{
    const pid_t pid = test::QuietFork();
    if (pid == 0) {
        // By default this signal ends the process when a file would pass the limit. Ignored, it
        // lets the write fail with an error instead, which is what the encoder has to report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        // _exit keeps the child from running the test program's own exit work. Only the result of
        // f comes back, as 0 for true and 1 for false, so a gtest expectation inside f would not
        // reach the parent.
        _exit(f() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, so a crash is not taken for an f that returned false.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ApngEncode, SavePngThatCannotBeWrittenFailsAndKeepsTheOldFile)
{
    NTempFolder tmp;
    const NBytes old(100, 'x');
    ASSERT_TRUE(WriteBytes(tmp.Path("old.png"), old));
    const CImage32 big = Noise(256, 256, 5);
    const std::wstring path = tmp.WPath("old.png");
    // 1 means that SavePng returned false. The noise takes some 262000 bytes, far beyond the limit
    // of 4096.
    EXPECT_EQ(InChildWithFileLimit(4096, [&] { return CApngEncoder::SavePng(path, big); }), 1);
    EXPECT_EQ(ReadBytes(tmp.Path("old.png")), old);
    EXPECT_EQ(QDir(QString::fromStdString(tmp.Path(""))).entryList(QDir::Files).size(), 1) << "a temporary file left";
    // A folder that does not exist.
    EXPECT_FALSE(CApngEncoder::SavePng(tmp.WPath("none/x.png"), big));
    // And when nothing stands in the way, the new file replaces the old one.
    ASSERT_TRUE(CApngEncoder::SavePng(path, big));
    std::vector<CImage32> frames;
    ASSERT_TRUE(CApngDecoder::Decode(path, frames));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Pixels(frames[0]), Pixels(big));
}

TEST(ApngEncode, AReplacementDroppedBeforeItsCloseKeepsTheOldFile)
{
    NTempFolder tmp;
    const NBytes old(100, 'x');
    ASSERT_TRUE(WriteBytes(tmp.Path("old.png"), old));
    {
        // The encoder goes out of scope without Close, so its destructor has to discard the
        // replacement.
        CApngEncoder enc;
        ASSERT_TRUE(enc.Open(tmp.WPath("old.png"), 24, 0, CApngEncoder::WriteReplace));
        ASSERT_TRUE(enc.Add(Noise(16, 16, 3), 1));
    }
    EXPECT_EQ(ReadBytes(tmp.Path("old.png")), old);
    EXPECT_EQ(QDir(QString::fromStdString(tmp.Path(""))).entryList(QDir::Files).size(), 1)
        << "a temporary file left";
    // A file grown in place keeps what it holds when its encoder is dropped.
    {
        CApngEncoder enc;
        ASSERT_TRUE(enc.Open(tmp.WPath("grown.png"), 24, 0));
        ASSERT_TRUE(enc.Add(Noise(16, 16, 4), 1));
    }
    std::vector<CImage32> frames;
    ASSERT_TRUE(CApngDecoder::Decode(tmp.WPath("grown.png"), frames));
    EXPECT_EQ(frames.size(), 1u);
}

TEST(ApngEncode, AddReportsAFailedWrite)
{
    NTempFolder tmp;
    const std::wstring path = tmp.WPath("grow.png");
    const CImage32 big = Noise(64, 64, 9);
    // A 64 x 64 noise frame takes about 16.5 KB, so two fit below 40000 bytes and the third does
    // not. Later calls must remember the failure: Failed is true and Close returns false. Writing
    // all ten frames would mean the limit never took effect, and counts as an error.
    const int status = InChildWithFileLimit(40000, [&] {
        CApngEncoder enc;
        if (!enc.Open(path, 10, 0)) return false;
        for (int k = 0; k < 10; ++k)
            if (!enc.Add(big, k + 1)) return enc.Failed() && !enc.Close() && k > 0;
        return false;
    });
    EXPECT_EQ(status, 0);
}

// A file grown in place whose disk fills up part-way through a frame still holds, whole
// and readable, the frames written before that one.
TEST(ApngEncode, AFrameCutShortLeavesTheFramesBeforeItReadable)
{
    NTempFolder tmp;
    const std::wstring path = tmp.WPath("grow.png");
    const int status = InChildWithFileLimit(40000, [&] {
        CApngEncoder enc;
        if (!enc.Open(path, 10, 0)) return false;
        for (int k = 0; k < 10; ++k)
            if (!enc.Add(Noise(64, 64, unsigned(k + 1)), k + 1)) {
                // The result of Close is left aside here; what matters is the file it leaves,
                // which the parent decodes once the child is gone.
                enc.Close();
                return k > 0;
            }
        return false;
    });
    ASSERT_EQ(status, 0);
    std::vector<CImage32> frames;
    ASSERT_TRUE(CApngDecoder::Decode(path, frames)) << "the file was left cut off";
    ASSERT_FALSE(frames.empty());
    // Every frame was drawn from its own seed, so frame k must equal the noise of seed k + 1; a
    // lost or swapped frame would not match.
    for (size_t k = 0; k < frames.size(); ++k)
        EXPECT_EQ(Pixels(frames[k]), Pixels(Noise(64, 64, unsigned(k + 1)))) << "frame " << k;
    EXPECT_LE(ReadBytes(tmp.Path("grow.png")).size(), size_t(40000));
}

TEST(ApngEncode, InMemoryFileEqualsTheSavedOne)
{
    NTempFolder tmp;
    const CImage32 image = Noise(33, 17, 4);
    std::vector<unsigned char> mem;
    ASSERT_TRUE(CApngEncoder::EncodePng(image, mem));
    ASSERT_TRUE(CApngEncoder::SavePng(tmp.WPath("m.png"), image));
    // Equality byte for byte also means that nothing in the output may depend on the time or the
    // path of writing.
    EXPECT_EQ(NBytes(mem.begin(), mem.end()), ReadBytes(tmp.Path("m.png")));
}

} // namespace
} // namespace zelk::test::apng_encode_test
