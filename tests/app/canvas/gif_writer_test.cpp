// The animated GIF writer: its bytes read back by a small reader of the format written here
// from the format's layout, its palettes and index coding, frames of changing size, delays,
// failures, and whole animations judged by outside GIF readers.
#include "app/canvas/gif_writer.h"

#include "app/canvas/gif_pool_runner.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace gif_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Image = std::vector<GifRGBA>;

// --- a reader of what the writer produces, written from the format's layout

struct Clear {
    int bits;      // code size the clear code was read with
    int dataCodes; // codes other than clear and end since the clear before
};

struct Frame {
    std::size_t gcePos = 0;
    int gcePacked = -1, delay = -1, transparent = -1;
    int x = -1, y = -1, w = 0, h = 0, descPacked = -1;
    Bytes localTable;
    int minCodeSize = -1;
    Bytes data;
    std::vector<std::uint8_t> indices;
    std::vector<Clear> clears;
};

struct GifFile {
    int width = 0, height = 0, screenPacked = -1, background = -1, aspect = -1;
    Bytes globalTable;
    Bytes loopBlock; // the application extension as written, from its introducer on
    std::vector<Frame> frames;
};

int U16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// The standard GIF decoder: entries are added one code behind the encoder, and the code size
// grows when the next free code reaches the current size's limit.
bool DecodeLzw(int minCodeSize, const Bytes& data, std::size_t pixels, Frame& f)
{
    if (minCodeSize < 2 || minCodeSize > 8) return false;
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<int> prefix(4096, -1), suffix(4096, 0), first(4096, 0);
    for (int i = 0; i < clear; ++i) suffix[i] = first[i] = i;
    int size = minCodeSize + 1, next = clear + 2, prev = -1, dataCodes = 0;
    std::size_t bitPos = 0;
    std::vector<int> stack;
    for (;;) {
        if (bitPos + std::size_t(size) > data.size() * 8) return false;
        int code = 0;
        for (int k = 0; k < size; ++k, ++bitPos) code |= ((data[bitPos / 8] >> (bitPos % 8)) & 1) << k;
        if (code == clear) {
            f.clears.push_back({size, dataCodes});
            size = minCodeSize + 1, next = clear + 2, prev = -1, dataCodes = 0;
            continue;
        }
        if (code == end) break;
        ++dataCodes;
        int word;
        if (prev < 0) {
            if (code >= clear) return false;
            word = code;
        } else if (code < next) {
            word = code;
            if (next < 4096) prefix[next] = prev, suffix[next] = first[code], first[next] = first[prev];
        } else if (code == next && next < 4096) {
            prefix[next] = prev, suffix[next] = first[prev], first[next] = first[prev];
            word = code;
        } else {
            return false;
        }
        if (prev >= 0 && next < 4096) {
            ++next;
            if (next == (1 << size) && size < 12) ++size;
        }
        stack.clear();
        for (int c = word; c >= 0; c = c >= clear ? prefix[c] : -1) stack.push_back(suffix[c]);
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) f.indices.push_back(std::uint8_t(*it));
        prev = code;
    }
    return f.indices.size() == pixels;
}

bool SubBlocks(const Bytes& b, std::size_t& pos, Bytes* out)
{
    for (;;) {
        if (pos >= b.size()) return false;
        const std::size_t n = b[pos++];
        if (n == 0) return true;
        if (pos + n > b.size()) return false;
        if (out) out->insert(out->end(), b.begin() + long(pos), b.begin() + long(pos + n));
        pos += n;
    }
}

std::string ParseGif(const Bytes& b, GifFile& g)
{
    if (b.size() < 13 || std::memcmp(b.data(), "GIF89a", 6) != 0) return "no GIF89a header";
    g.width = U16(b, 6), g.height = U16(b, 8);
    g.screenPacked = b[10], g.background = b[11], g.aspect = b[12];
    std::size_t pos = 13;
    if (g.screenPacked & 0x80) {
        const std::size_t n = 3u << ((g.screenPacked & 7) + 1);
        if (pos + n > b.size()) return "short global table";
        g.globalTable.assign(b.begin() + long(pos), b.begin() + long(pos + n));
        pos += n;
    }
    Frame pending;
    while (pos < b.size()) {
        const std::uint8_t kind = b[pos];
        if (kind == 0x3B) return pos + 1 == b.size() ? "" : "bytes after the trailer";
        if (kind == 0x21 && pos + 2 < b.size() && b[pos + 1] == 0xF9) {
            if (pos + 8 > b.size() || b[pos + 2] != 4 || b[pos + 7] != 0) return "bad graphic control";
            pending.gcePos = pos;
            pending.gcePacked = b[pos + 3], pending.delay = U16(b, pos + 4), pending.transparent = b[pos + 6];
            pos += 8;
        } else if (kind == 0x21 && pos + 2 < b.size() && b[pos + 1] == 0xFF) {
            const std::size_t start = pos;
            pos += 2;
            if (pos >= b.size() || b[pos] != 11 || pos + 12 > b.size()) return "bad application block";
            pos += 12;
            if (!SubBlocks(b, pos, nullptr)) return "bad application data";
            g.loopBlock.assign(b.begin() + long(start), b.begin() + long(pos));
        } else if (kind == 0x2C) {
            if (pos + 10 > b.size()) return "short descriptor";
            Frame f = pending;
            pending = Frame();
            f.x = U16(b, pos + 1), f.y = U16(b, pos + 3), f.w = U16(b, pos + 5), f.h = U16(b, pos + 7);
            f.descPacked = b[pos + 9];
            pos += 10;
            if (f.descPacked & 0x80) {
                const std::size_t n = 3u << ((f.descPacked & 7) + 1);
                if (pos + n > b.size()) return "short local table";
                f.localTable.assign(b.begin() + long(pos), b.begin() + long(pos + n));
                pos += n;
            }
            if (pos >= b.size()) return "no code size";
            f.minCodeSize = b[pos++];
            if (!SubBlocks(b, pos, &f.data)) return "bad image data";
            if (!DecodeLzw(f.minCodeSize, f.data, std::size_t(f.w) * std::size_t(f.h), f))
                return "image data does not decode";
            g.frames.push_back(f);
        } else {
            return "unknown block";
        }
    }
    return "no trailer";
}

Bytes ReadAll(const std::string& path)
{
    Bytes b;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) b.insert(b.end(), buf, buf + n);
        std::fclose(f);
    }
    return b;
}

GifRGBA Table(const Bytes& table, int index)
{
    return {table[3 * index], table[3 * index + 1], table[3 * index + 2], 255};
}

bool SameRGB(const GifRGBA& a, const GifRGBA& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Colours k = 0 .. count-1, all distinct, laid out over w x h pixels so that each appears.
Image ManyColours(int w, int h, int count, unsigned seed, int blue = -1)
{
    std::mt19937 rng(seed);
    Image img(std::size_t(w) * h);
    for (std::size_t i = 0; i < img.size(); ++i) {
        const int k = i < std::size_t(count) ? int(i) : int(rng() % unsigned(count));
        img[i] = {std::uint8_t(k * 37), std::uint8_t((k >> 8) * 100 + (k * 11) % 97),
                  std::uint8_t(blue >= 0 ? blue : k % 256), 255};
    }
    std::shuffle(img.begin(), img.end(), rng);
    return img;
}

Image Flat(int w, int h, GifRGBA c) { return Image(std::size_t(w) * h, c); }

// Test names from a case's name: letters and digits kept, the rest '_'.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

class GifFileFixture : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return (m_dir.path() + "/" + name).toStdString(); }
    std::FILE* Open(const std::string& path) const { return std::fopen(path.c_str(), "wb"); }

    // Every frame of the same size and delay, without a global palette.
    bool WriteFrames(const std::string& path, const std::vector<Image>& frames, int w, int h, unsigned loop,
                     bool fullFrames, unsigned delay, int bitDepth, bool dither, GifRunner runner = {})
    {
        GifWriter writer;
        bool ok = GifBegin(&writer, Open(path), unsigned(w), unsigned(h), loop, fullFrames, nullptr);
        GifSetRunner(&writer, std::move(runner));
        for (const Image& f : frames)
            ok = GifWriteFrame(&writer, f.data(), unsigned(w), unsigned(h), delay, bitDepth, dither) && ok;
        return GifEnd(&writer) && ok;
    }

    // Writes the frames as GifWriteFrame does for the exports, then reads the file back.
    GifFile WriteAndParse(const std::vector<Image>& frames, int w, int h, bool fullFrames, int bitDepth = 8,
                          bool dither = false)
    {
        const std::string path = Path("frames.gif");
        EXPECT_TRUE(WriteFrames(path, frames, w, h, 0, fullFrames, 10, bitDepth, dither));
        GifFile g;
        EXPECT_EQ(ParseGif(ReadAll(path), g), "");
        return g;
    }

    QTemporaryDir m_dir;
};

// --- the stream's fixed bytes

using GifWriterStream = GifFileFixture;

TEST_F(GifWriterStream, HeaderScreenLoopBlockAndFrameBlocks)
{
    const Bytes loopBlock = {0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                             'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    for (unsigned loop : {0u, 1u, 7u}) {
        SCOPED_TRACE(loop);
        const std::string path = Path("stream.gif");
        Image img = Flat(300, 2, {9, 8, 7, 255});
        img[1] = {200, 100, 50, 255};
        GifWriter writer;
        ASSERT_TRUE(GifBegin(&writer, Open(path), 300, 2, loop, false, nullptr));
        ASSERT_TRUE(GifWriteFrame(&writer, img.data(), 300, 2, 0x1234, 8, false));
        ASSERT_TRUE(GifEnd(&writer));
        const Bytes b = ReadAll(path);

        const Bytes screen = {'G',  'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0x02, 0x00,
                              0xF0, 0,   0,   0,   0,   0,   0,    0,    0};
        ASSERT_GE(b.size(), screen.size());
        EXPECT_EQ(Bytes(b.begin(), b.begin() + long(screen.size())), screen);
        std::size_t pos = screen.size();
        if (loop != 0) {
            EXPECT_EQ(Bytes(b.begin() + long(pos), b.begin() + long(pos + loopBlock.size())), loopBlock);
            pos += loopBlock.size();
        }
        const Bytes frameHead = {0x21, 0xF9, 0x04, 0x05, 0x34, 0x12, 0x00, 0x00, // graphic control
                                 0x2C, 0,    0,    0,    0,    0x2C, 0x01, 0x02, 0x00, 0x87}; // descriptor
        EXPECT_EQ(Bytes(b.begin() + long(pos), b.begin() + long(pos + frameHead.size())), frameHead);
        pos += frameHead.size();
        EXPECT_EQ(Bytes(b.begin() + long(pos), b.begin() + long(pos + 3)), Bytes(3, 0)) << "entry 0 is black";
        EXPECT_EQ(b[pos + 768], 8) << "minimum code size after a 256-entry table";
        EXPECT_EQ(b.back(), 0x3B);

        GifFile g;
        ASSERT_EQ(ParseGif(b, g), "");
        ASSERT_EQ(g.frames.size(), 1u);
        EXPECT_EQ(g.frames[0].transparent, 0);
        EXPECT_EQ(g.frames[0].clears.size(), 2u) << "a clear code opens and one closes the data";
    }
}

// Delta frames keep the frame before and code its unchanged pixels as index 0; full frames
// clear to the background and code every pixel.
TEST_F(GifWriterStream, DeltaAndFullFrames)
{
    const Image a = ManyColours(16, 8, 40, 1);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        const GifFile g = WriteAndParse({a, a, a}, 16, 8, full);
        ASSERT_EQ(g.frames.size(), 3u);
        for (const Frame& f : g.frames) {
            EXPECT_EQ(f.gcePacked, full ? 0x09 : 0x05);
            EXPECT_EQ(f.descPacked, 0x87);
        }
        for (int k = 1; k < 3; ++k) {
            const auto zeros = std::count(g.frames[k].indices.begin(), g.frames[k].indices.end(), 0);
            EXPECT_EQ(zeros, full ? 0 : 16 * 8) << "frame " << k;
        }
    }
}

// --- palettes and indices

struct PaletteCase {
    const char* name;
    int w, h, bitDepth;
    std::function<std::vector<Image>()> frames;
    // Checks the last frame against the frames it was written from.
    std::function<void(const Frame&, const std::vector<Image>&)> check;
};

void ExpectZeroFrom(const Bytes& table, int from)
{
    for (int k = from; k < int(table.size() / 3); ++k)
        EXPECT_TRUE(SameRGB(Table(table, k), {0, 0, 0, 0})) << "entry " << k << " holds a colour";
}

void ExpectExact(const Frame& f, const Image& img)
{
    for (std::size_t i = 0; i < img.size(); ++i) {
        ASSERT_NE(f.indices[i], 0) << "pixel " << i;
        ASSERT_TRUE(SameRGB(Table(f.localTable, f.indices[i]), img[i])) << "pixel " << i;
    }
}

// One colour: one leaf, index 1 everywhere (also where it is black: index 0 is never a leaf).
PaletteCase FlatCase(const char* name, int w, int h, GifRGBA colour)
{
    return {name,
            w,
            h,
            8,
            [=] { return std::vector<Image>{Flat(w, h, colour)}; },
            [=](const Frame& f, const std::vector<Image>&) {
                EXPECT_EQ(f.indices, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h), 1));
                EXPECT_TRUE(SameRGB(Table(f.localTable, 1), colour));
                ExpectZeroFrom(f.localTable, 2);
            }};
}

// A row of pixels that differ in red only; the table's red column and the indices.
PaletteCase RedRowCase(const char* name, int bitDepth, const Bytes& reds, const Bytes& tableReds,
                       const std::vector<std::uint8_t>& indices)
{
    Image row;
    for (std::uint8_t r : reds) row.push_back({r, 0, 0, 255});
    return {name,
            int(reds.size()),
            1,
            bitDepth,
            [=] { return std::vector<Image>{row}; },
            [=](const Frame& f, const std::vector<Image>&) {
                Bytes red, others;
                for (std::size_t k = 0; k < f.localTable.size() / 3; ++k) {
                    red.push_back(f.localTable[3 * k]);
                    others.push_back(f.localTable[3 * k + 1] | f.localTable[3 * k + 2]);
                }
                EXPECT_EQ(red, tableReds);
                EXPECT_EQ(others, Bytes(others.size(), 0));
                EXPECT_EQ(f.indices, indices);
            }};
}

const PaletteCase kPaletteCases[] = {
    FlatCase("one pixel", 1, 1, {10, 20, 30, 0}),
    FlatCase("one colour", 8, 4, {200, 100, 50, 255}),
    FlatCase("black first frame is not transparent", 4, 4, {0, 0, 0, 0}),
    {"unchanged frame is all transparent", 16, 16, 8,
     [] {
         const Image a = ManyColours(16, 16, 90, 2);
         return std::vector<Image>{a, a};
     },
     [](const Frame& f, const std::vector<Image>&) {
         EXPECT_EQ(f.indices, std::vector<std::uint8_t>(256, 0));
         ExpectZeroFrom(f.localTable, 1); // one empty leaf: black
     }},
    {"only changed pixels make the palette", 16, 16, 8,
     [] {
         const Image a = ManyColours(16, 16, 200, 3);
         Image b = a;
         for (int y = 4; y < 7; ++y)
             for (int x = 2; x < 5; ++x) b[std::size_t(y) * 16 + std::size_t(x)] = {1, 254, 3, 255};
         return std::vector<Image>{a, b};
     },
     [](const Frame& f, const std::vector<Image>&) {
         EXPECT_TRUE(SameRGB(Table(f.localTable, 1), {1, 254, 3, 0}));
         ExpectZeroFrom(f.localTable, 2);
         for (int i = 0; i < 256; ++i) {
             const bool inBlock = i / 16 >= 4 && i / 16 < 7 && i % 16 >= 2 && i % 16 < 5;
             EXPECT_EQ(f.indices[std::size_t(i)], inBlock ? 1 : 0) << "pixel " << i;
         }
     }},
    {"255 colours or fewer are exact", 32, 32, 8,
     [] { return std::vector<Image>{ManyColours(32, 32, 200, 4)}; },
     [](const Frame& f, const std::vector<Image>& frames) {
         ExpectExact(f, frames.back());
         std::set<std::tuple<int, int, int>> entries;
         for (int k = 1; k <= 200; ++k) {
             const GifRGBA c = Table(f.localTable, k);
             entries.insert({c.r, c.g, c.b});
         }
         EXPECT_EQ(entries.size(), 200u) << "each colour has an entry of its own";
         ExpectZeroFrom(f.localTable, 201);
     }},
    {"more than 255 colours fill exactly 255 leaves", 32, 32, 8,
     [] { return std::vector<Image>{ManyColours(32, 32, 300, 5, 7)}; },
     [](const Frame& f, const std::vector<Image>&) {
         // Every pixel has blue 7, so only a leaf without pixels could be black.
         for (int k = 1; k < 256; ++k) EXPECT_EQ(Table(f.localTable, k).b, 7) << "entry " << k;
         for (std::uint8_t i : f.indices) ASSERT_NE(i, 0);
     }},
    // Worked by hand: red has the range; the median cut puts {0, 100} left of 200 and then
    // 0 left of 100; leaves are numbered in the queue's storage order, not by priority.
    RedRowCase("median cut and palette order", 2, {0, 100, 200, 250}, {0, 225, 0, 100}, {2, 3, 1, 1}),
    // The median's run is cut at the end nearer to the middle, the lower end on a tie: {0} and
    // {5, 5, 9} first, then {5, 5} and {9}.
    RedRowCase("median run cut on a tie", 2, {9, 0, 5, 5}, {0, 0, 5, 9}, {3, 1, 2, 2}),
    // Leaves of equal priority: a pushed leaf stays below its equal parent, and a leaf moving
    // down stops at an equal child, so the earlier of equals is split first. Worked by hand
    // through seven leaves.
    RedRowCase("equal priorities split in queue order", 3, {0, 10, 20, 30, 40, 50, 60, 70},
               {0, 45, 30, 70, 20, 60, 0, 10}, {6, 7, 4, 2, 1, 1, 5, 3}),
    RedRowCase("equal halves split the first one first", 2, {0, 10, 20, 30}, {0, 25, 0, 10}, {2, 3, 1, 1}),
    // One leaf at bit depth 1; its colour is the rounded mean.
    {"mean rounds half up", 2, 1, 1,
     [] {
         return std::vector<Image>{{{10, 0, 5, 255}, {11, 3, 5, 255}}};
     },
     [](const Frame& f, const std::vector<Image>&) {
         EXPECT_EQ(f.localTable, (Bytes{0, 0, 0, 11, 2, 5}));
         EXPECT_EQ(f.minCodeSize, 2) << "the format's smallest code size";
     }},
    {"mean rounds below half down", 3, 1, 1,
     [] {
         return std::vector<Image>{{{10, 0, 0, 255}, {10, 0, 0, 255}, {11, 1, 0, 255}}};
     },
     [](const Frame& f, const std::vector<Image>&) {
         EXPECT_EQ(f.localTable, (Bytes{0, 0, 0, 10, 0, 0}));
     }},
};

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

class GifWriterPalette : public GifFileFixture, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(GifWriterPalette, LastFrame)
{
    const PaletteCase& c = GetParam();
    const std::vector<Image> frames = c.frames();
    const GifFile g = WriteAndParse(frames, c.w, c.h, false, c.bitDepth);
    ASSERT_EQ(g.frames.size(), frames.size());
    const Frame& f = g.frames.back();
    ASSERT_EQ(f.localTable.size(), 3u << c.bitDepth);
    EXPECT_EQ(f.descPacked, 0x80 + c.bitDepth - 1);
    c.check(f, frames);
}

INSTANTIATE_TEST_SUITE_P(Cases, GifWriterPalette, ::testing::ValuesIn(kPaletteCases), CaseName<PaletteCase>);

// Large frames are cut into parts for a runner: the parts run at the same time on threads of
// their own, one after another backwards, or on the program's pool, and the file is the one
// written without a runner. The frames have more colours than a palette holds, a changed patch and a repeat,
// so that splits, changed pixels and the nearest-colour search all go through the parts.
TEST_F(GifWriterStream, RunnersWriteTheSameBytes)
{
    const int w = 420, h = 300;
    std::vector<Image> frames{ManyColours(w, h, 6000, 60)};
    frames.push_back(frames[0]);
    for (int y = 40; y < 220; ++y)
        for (int x = 100; x < 380; ++x) frames[1][std::size_t(y) * w + std::size_t(x)].g ^= 0x55;
    frames.push_back(frames[1]);
    const GifRunner threads = [](int count, const std::function<void(int)>& task) {
        std::vector<std::thread> running;
        for (int k = 0; k < count; ++k) running.emplace_back(task, k);
        for (std::thread& t : running) t.join();
    };
    const GifRunner backwards = [](int count, const std::function<void(int)>& task) {
        for (int k = count - 1; k >= 0; --k) task(k);
    };
    const struct {
        const char* name;
        GifRunner runner;
    } runners[] = {{"threads", threads}, {"backwards", backwards}, {"the program's pool", GifPoolRunner()}};
    const struct {
        const char* name;
        bool fullFrames, dither;
        int bitDepth;
    } cases[] = {{"delta frames", false, false, 8},
                 {"full frames", true, false, 8},
                 {"dithered", false, true, 8},
                 {"small palette", false, false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string alone = Path("alone.gif"), parts = Path("parts.gif");
        ASSERT_TRUE(WriteFrames(alone, frames, w, h, 0, c.fullFrames, 5, c.bitDepth, c.dither));
        const Bytes expected = ReadAll(alone);
        for (const auto& r : runners) {
            SCOPED_TRACE(r.name);
            ASSERT_TRUE(WriteFrames(parts, frames, w, h, 0, c.fullFrames, 5, c.bitDepth, c.dither, r.runner));
            EXPECT_TRUE(ReadAll(parts) == expected);
        }
        if (c.dither) continue;
        // Every pixel written takes a nearest entry of its frame's table.
        GifFile g;
        ASSERT_EQ(ParseGif(expected, g), "");
        ASSERT_EQ(g.frames.size(), frames.size());
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const Frame& fr = g.frames[f];
            const int entries = int(fr.localTable.size() / 3);
            for (std::size_t i = 0; i < fr.indices.size(); ++i) {
                if (fr.indices[i] == 0) continue;
                const GifRGBA& p = frames[f][i];
                auto distance = [&](int k) {
                    const GifRGBA e = Table(fr.localTable, k);
                    const int dr = p.r - e.r, dg = p.g - e.g, db = p.b - e.b;
                    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
                };
                int best = distance(1);
                for (int k = 2; k < entries; ++k) best = std::min(best, distance(k));
                ASSERT_EQ(distance(fr.indices[i]), best) << "frame " << f << " pixel " << i;
            }
        }
    }
}

// Error diffusion keeps the average colour of a smooth ramp that three colours cannot show.
TEST_F(GifWriterStream, DitheringKeepsTheAverage)
{
    const int w = 64, h = 64;
    Image ramp(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ramp[std::size_t(y) * w + std::size_t(x)] = {std::uint8_t(x * 4), std::uint8_t(y * 2), 90, 255};
    const GifFile g = WriteAndParse({ramp}, w, h, false, 2, true);
    ASSERT_EQ(g.frames.size(), 1u);
    double sum[2][3] = {};
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        const GifRGBA c = Table(g.frames[0].localTable, g.frames[0].indices[i]);
        sum[0][0] += ramp[i].r, sum[0][1] += ramp[i].g, sum[0][2] += ramp[i].b;
        sum[1][0] += c.r, sum[1][1] += c.g, sum[1][2] += c.b;
    }
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(sum[1][ch] / double(ramp.size()), sum[0][ch] / double(ramp.size()), 3.0)
            << "channel " << ch;
    const std::set<std::uint8_t> used(g.frames[0].indices.begin(), g.frames[0].indices.end());
    EXPECT_EQ(used.size(), 3u) << "diffusion mixes all three colours";
}

// The diffusion followed pixel by pixel against the palette the frame carries: shares of
// 6, 3, 4 and 1 sixteenths to the linear positions i + 1, i + w - 1, i + w and i + w + 1 (no
// row-end test), errors clamped to 65536, each pixel the nearest entry to its corrected colour.
// With more than 255 colours every entry from 1 to 255 is a leaf, so the nearest is the
// nearest of them all; on a tie the writer's choice need only be one of the nearest.
TEST_F(GifWriterStream, DitheringDiffusesTheErrorAsWeighted)
{
    const int w = 37, h = 23;
    Image img(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img[std::size_t(y) * w + std::size_t(x)] = {std::uint8_t(x * 7), std::uint8_t(y * 11),
                                                        std::uint8_t((x * y * 5) % 256), 255};
    const GifFile g = WriteAndParse({img}, w, h, false, 8, true);
    ASSERT_EQ(g.frames.size(), 1u);
    const Frame& f = g.frames[0];
    std::vector<int> error(img.size() * 3, 0);
    for (std::size_t i = 0; i < img.size(); ++i) {
        int v[3], q[3];
        const int channel[3] = {img[i].r, img[i].g, img[i].b};
        for (int c = 0; c < 3; ++c) {
            v[c] = 256 * channel[c] + std::clamp(error[3 * i + std::size_t(c)], -65536, 65536);
            q[c] = std::clamp((v[c] + 127) / 256, 0, 255);
        }
        auto distance = [&](int k) {
            const GifRGBA e = Table(f.localTable, k);
            return 2 * (q[0] - e.r) * (q[0] - e.r) + 4 * (q[1] - e.g) * (q[1] - e.g) +
                   3 * (q[2] - e.b) * (q[2] - e.b);
        };
        int best = 1 << 30;
        for (int k = 1; k < 256; ++k) best = std::min(best, distance(k));
        const int got = f.indices[i];
        ASSERT_NE(got, 0) << "pixel " << i;
        ASSERT_EQ(distance(got), best) << "pixel " << i << " is not the nearest to its corrected colour";
        const GifRGBA e = Table(f.localTable, got);
        const int shown[3] = {e.r, e.g, e.b};
        const std::pair<std::size_t, int> shares[4] = {
            {1, 6}, {std::size_t(w) - 1, 3}, {std::size_t(w), 4}, {std::size_t(w) + 1, 1}};
        for (int c = 0; c < 3; ++c) {
            const int err = v[c] - 256 * shown[c];
            for (const auto& share : shares)
                if (i + share.first < img.size())
                    error[3 * (i + share.first) + std::size_t(c)] += err * share.second / 16;
        }
    }
}

// --- indexed frames and the global palette

TEST_F(GifWriterStream, IndexedFramesUseTheGlobalTableUnlessTheirsDiffers)
{
    GifPalette pal{};
    pal.bitDepth = 4;
    for (int k = 0; k < 16; ++k) pal.colors[k] = {std::uint8_t(k * 16), std::uint8_t(255 - k * 16), 40, 0};
    pal.colors[0] = {10, 10, 10, 0};
    pal.colors[5] = {12, 12, 12, 0}; // nearest to colour 0, tied with 6: the lower wins
    pal.colors[6] = {12, 12, 12, 0};
    GifPalette other = pal;
    other.colors[9].a = 1; // differs in the fourth byte only

    const std::string path = Path("indexed.gif");
    const std::vector<std::uint8_t> idx = {0, 1, 2, 15, 9, 0, 3, 3};
    GifWriter writer;
    ASSERT_TRUE(GifBegin(&writer, Open(path), 4, 2, 1, false, &pal));
    ASSERT_TRUE(GifWriteFrame8(&writer, idx.data(), 4, 2, 5, nullptr));
    ASSERT_TRUE(GifWriteFrame8(&writer, idx.data(), 4, 2, 5, &pal));
    ASSERT_TRUE(GifWriteFrame8(&writer, idx.data(), 4, 2, 5, &other));
    ASSERT_TRUE(GifEnd(&writer));

    GifFile g;
    ASSERT_EQ(ParseGif(ReadAll(path), g), "");
    EXPECT_EQ(g.screenPacked, 0xF3);
    ASSERT_EQ(g.globalTable.size(), 48u);
    EXPECT_EQ(Bytes(g.globalTable.begin(), g.globalTable.begin() + 6), (Bytes{0, 0, 0, 16, 239, 40}));
    ASSERT_EQ(g.frames.size(), 3u);
    EXPECT_EQ(g.frames[0].descPacked, 0x00);
    EXPECT_TRUE(g.frames[0].localTable.empty());
    EXPECT_EQ(g.frames[0].indices, (std::vector<std::uint8_t>{5, 1, 2, 15, 9, 5, 3, 3}));
    EXPECT_EQ(g.frames[1].descPacked, 0x00) << "a palette equal to the global one is not repeated";
    EXPECT_EQ(g.frames[1].indices, std::vector<std::uint8_t>(8, 0)) << "nothing changed";
    EXPECT_EQ(g.frames[2].descPacked, 0x83);
    EXPECT_EQ(g.frames[2].localTable.size(), 48u);
}

// --- the LZW code stream

// Distinct index pairs fill the code table; right after code 4095 is assigned a clear code
// follows at 12 bits, and coding restarts at 9 bits (which the decoding checks).
TEST_F(GifWriterStream, FullCodeTableIsClearedAndCodingRestarts)
{
    GifPalette pal{};
    pal.bitDepth = 8;
    for (int k = 0; k < 256; ++k)
        pal.colors[k] = {std::uint8_t(k), std::uint8_t(k ^ 0x55), std::uint8_t(k * 3), 0};
    const unsigned w = 512, h = 128;
    std::mt19937 rng(11);
    std::vector<std::uint8_t> idx(std::size_t(w) * h);
    for (auto& v : idx) v = std::uint8_t(1 + rng() % 255);

    const std::string path = Path("long.gif");
    GifWriter writer;
    ASSERT_TRUE(GifBegin(&writer, Open(path), w, h, 0, true, nullptr));
    ASSERT_TRUE(GifWriteFrame8(&writer, idx.data(), w, h, 0, &pal));
    ASSERT_TRUE(GifEnd(&writer));

    GifFile g;
    ASSERT_EQ(ParseGif(ReadAll(path), g), "");
    ASSERT_EQ(g.frames.size(), 1u);
    const Frame& f = g.frames[0];
    EXPECT_EQ(f.indices, idx);
    ASSERT_GE(f.clears.size(), 4u);
    EXPECT_EQ(f.clears[0].bits, 9);
    EXPECT_EQ(f.clears[0].dataCodes, 0);
    for (std::size_t k = 1; k + 1 < f.clears.size(); ++k) {
        EXPECT_EQ(f.clears[k].bits, 12) << "clear " << k;
        EXPECT_EQ(f.clears[k].dataCodes, 4095 - 257) << "codes 258 to 4095, one per code written";
    }
}

// A reader adds a table entry on every code but the first after a clear, so the clear code
// that ends the data is read with the size that entry brings: here 255 codes take the table to
// code 511, and the reader reads the last clear with 10 bits.
TEST_F(GifWriterStream, ClosingClearCodeHasTheReadersCodeSize)
{
    GifPalette pal{};
    pal.bitDepth = 8;
    for (const int count : {254, 255, 256}) {
        SCOPED_TRACE(count);
        std::vector<std::uint8_t> idx(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) idx[std::size_t(i)] = std::uint8_t(1 + i % 255);
        const std::string path = Path("closing.gif");
        GifWriter writer;
        ASSERT_TRUE(GifBegin(&writer, Open(path), unsigned(count), 1, 0, true, nullptr));
        ASSERT_TRUE(GifWriteFrame8(&writer, idx.data(), unsigned(count), 1, 0, &pal));
        ASSERT_TRUE(GifEnd(&writer));
        GifFile g;
        ASSERT_EQ(ParseGif(ReadAll(path), g), "");
        ASSERT_EQ(g.frames.size(), 1u);
        EXPECT_EQ(g.frames[0].indices, idx);
        ASSERT_EQ(g.frames[0].clears.size(), 2u);
        EXPECT_EQ(g.frames[0].clears[1].bits, count == 254 ? 9 : 10);
    }
}

// --- frames of changing size

struct SizeCase {
    const char* name;
    int beginW, beginH;
    std::vector<std::pair<int, int>> sizes;
    int screenW, screenH;
    std::vector<int> packed;
};

const SizeCase kSizeCases[] = {
    {"same size", 8, 8, {{8, 8}, {8, 8}}, 8, 8, {0x05, 0x05}},
    {"smaller clears the frame before", 16, 16, {{16, 16}, {8, 8}}, 16, 16, {0x09, 0x05}},
    {"narrower but taller", 16, 8, {{16, 8}, {8, 16}}, 16, 16, {0x09, 0x05}},
    {"larger grows the screen", 8, 8, {{8, 8}, {16, 12}}, 16, 12, {0x05, 0x05}},
    {"first frame smaller than the screen", 16, 16, {{8, 8}}, 16, 16, {0x05}},
    {"back to the size before", 12, 12, {{12, 12}, {6, 6}, {12, 12}}, 12, 12, {0x09, 0x05, 0x05}},
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class GifWriterSize : public GifFileFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(GifWriterSize, ScreenAndDisposal)
{
    const SizeCase& c = GetParam();
    const std::string path = Path("sizes.gif");
    GifWriter writer;
    ASSERT_TRUE(GifBegin(&writer, Open(path), unsigned(c.beginW), unsigned(c.beginH), 0, false, nullptr));
    const Image colours = ManyColours(16, 16, 20, 7);
    for (const auto& s : c.sizes)
        ASSERT_TRUE(
            GifWriteFrame(&writer, colours.data(), unsigned(s.first), unsigned(s.second), 4, 8, false));
    ASSERT_TRUE(GifEnd(&writer));
    GifFile g;
    ASSERT_EQ(ParseGif(ReadAll(path), g), "");
    EXPECT_EQ(g.width, c.screenW);
    EXPECT_EQ(g.height, c.screenH);
    ASSERT_EQ(g.frames.size(), c.sizes.size());
    for (std::size_t k = 0; k < g.frames.size(); ++k) {
        EXPECT_EQ(g.frames[k].gcePacked, c.packed[k]) << "frame " << k;
        EXPECT_EQ(g.frames[k].w, c.sizes[k].first);
        EXPECT_EQ(g.frames[k].h, c.sizes[k].second);
        const bool resized = k == 0 || c.sizes[k] != c.sizes[k - 1];
        if (resized) {
            EXPECT_EQ(std::count(g.frames[k].indices.begin(), g.frames[k].indices.end(), 0), 0)
                << "a frame of a new size is written whole";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GifWriterSize, ::testing::ValuesIn(kSizeCases), CaseName<SizeCase>);

// --- delays

TEST_F(GifWriterStream, LastDelayIsRewrittenInPlace)
{
    const std::string path = Path("delay.gif");
    const Image a = Flat(4, 4, {1, 2, 3, 255}), b = Flat(4, 4, {4, 5, 6, 255});
    GifWriter writer;
    ASSERT_TRUE(GifBegin(&writer, Open(path), 4, 4, 1, false, nullptr));
    GifOverwriteLastDelay(&writer, 99); // before any frame: nothing to change
    ASSERT_TRUE(GifWriteFrame(&writer, a.data(), 4, 4, 10, 8, false));
    ASSERT_TRUE(GifWriteFrame(&writer, b.data(), 4, 4, 20, 8, false));
    GifOverwriteLastDelay(&writer, 0x12345); // the low 16 bits are stored
    ASSERT_TRUE(GifWriteFrame(&writer, a.data(), 4, 4, 30, 8, false));
    ASSERT_TRUE(GifEnd(&writer));
    GifFile g;
    ASSERT_EQ(ParseGif(ReadAll(path), g), "");
    ASSERT_EQ(g.frames.size(), 3u);
    EXPECT_EQ(g.frames[0].delay, 10);
    EXPECT_EQ(g.frames[1].delay, 0x2345);
    EXPECT_EQ(g.frames[2].delay, 30);
}

// --- failures

class GifWriterFailure : public GifFileFixture {};

TEST_F(GifWriterFailure, NoStreamMakesEveryOperationFail)
{
    GifWriter writer;
    const Image a = Flat(2, 2, {1, 1, 1, 1});
    const std::uint8_t idx[4] = {};
    EXPECT_FALSE(GifBegin(&writer, nullptr, 2, 2, 1, false, nullptr));
    EXPECT_FALSE(GifWriteFrame(&writer, a.data(), 2, 2, 1, 8, false));
    EXPECT_FALSE(GifWriteFrame8(&writer, idx, 2, 2, 1, nullptr));
    GifOverwriteLastDelay(&writer, 3);
    EXPECT_FALSE(GifEnd(&writer));
}

// Sizes the format's 16-bit fields cannot hold, and bad palettes, are refused; the writer then
// has closed the stream and holds nothing.
TEST_F(GifWriterFailure, BeginRefusesWhatTheFormatCannotHold)
{
    GifPalette badDepth{};
    badDepth.bitDepth = 9;
    const struct {
        unsigned w, h;
        const GifPalette* pal;
    } cases[] = {
        {0, 1, nullptr}, {1, 0, nullptr}, {65536, 1, nullptr}, {1, 65536, nullptr}, {4, 4, &badDepth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string path = Path("refused.gif");
        GifWriter writer;
        EXPECT_FALSE(GifBegin(&writer, Open(path), c.w, c.h, 0, false, c.pal));
        EXPECT_EQ(writer.file, nullptr);
        EXPECT_FALSE(GifEnd(&writer));
        EXPECT_TRUE(ReadAll(path).empty());
    }
}

// The largest screen the format holds: its frame buffer is reserved but not touched, and a
// small frame on it keeps the screen's size.
TEST_F(GifWriterFailure, LargestScreenCostsNothingUntilUsed)
{
    const std::string path = Path("large.gif");
    const Image dot = Flat(1, 1, {7, 8, 9, 255});
    GifWriter writer;
    if (!GifBegin(&writer, Open(path), 65535, 65535, 0, false, nullptr))
        GTEST_SKIP() << "no address space for a 65535-square frame here";
    ASSERT_TRUE(GifWriteFrame(&writer, dot.data(), 1, 1, 3, 8, false));
    ASSERT_TRUE(GifEnd(&writer));
    GifFile g;
    ASSERT_EQ(ParseGif(ReadAll(path), g), "");
    EXPECT_EQ(g.width, 65535);
    EXPECT_EQ(g.height, 65535);
    ASSERT_EQ(g.frames.size(), 1u);
    EXPECT_EQ(g.frames[0].indices, std::vector<std::uint8_t>{1});
}

TEST_F(GifWriterFailure, RefusedFramesWriteNothingAndLeaveTheWriterAsItWas)
{
    const std::string path = Path("frames.gif");
    const Image a = ManyColours(8, 8, 30, 9);
    GifPalette pal{};
    pal.bitDepth = 2;
    const std::vector<std::uint8_t> pastPalette(64, 4);
    GifWriter writer;
    ASSERT_TRUE(GifBegin(&writer, Open(path), 8, 8, 0, false, nullptr));
    const long before = std::ftell(writer.file);
    EXPECT_FALSE(GifWriteFrame(&writer, a.data(), 8, 8, 1, 0, false));
    EXPECT_FALSE(GifWriteFrame(&writer, a.data(), 8, 8, 1, 9, false));
    EXPECT_FALSE(GifWriteFrame(&writer, a.data(), 8, 8, 1, -1, true));
    EXPECT_FALSE(GifWriteFrame(&writer, nullptr, 8, 8, 1, 8, false));
    EXPECT_FALSE(GifWriteFrame(&writer, a.data(), 0, 8, 1, 8, false));
    EXPECT_FALSE(GifWriteFrame(&writer, a.data(), 8, 65536, 1, 8, false));
    EXPECT_FALSE(GifWriteFrame8(&writer, pastPalette.data(), 8, 8, 1, nullptr)) << "no palette at all";
    EXPECT_FALSE(GifWriteFrame8(&writer, pastPalette.data(), 8, 8, 1, &pal)) << "index past the palette";
    EXPECT_EQ(std::ftell(writer.file), before);
    EXPECT_EQ(writer.lastFramePos, -1);
    ASSERT_TRUE(GifWriteFrame(&writer, a.data(), 8, 8, 1, 8, false));
    ASSERT_TRUE(GifEnd(&writer));
    EXPECT_FALSE(GifEnd(&writer)) << "the writer has no file any more";
    GifFile g;
    ASSERT_EQ(ParseGif(ReadAll(path), g), "");
    ASSERT_EQ(g.frames.size(), 1u);
    EXPECT_EQ(std::count(g.frames[0].indices.begin(), g.frames[0].indices.end(), 0), 0)
        << "still the first frame";
}

// A full disk: the bytes that stay in the stream's buffer fail at the close, larger frames at
// their own writes; neither is reported as written, and nothing is written after a failure.
TEST_F(GifWriterFailure, FailedWritesAreReported)
{
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    {
        const Image small = Flat(4, 4, {5, 5, 5, 255});
        GifWriter writer;
        ASSERT_TRUE(GifBegin(&writer, std::fopen("/dev/full", "wb"), 4, 4, 1, false, nullptr));
        EXPECT_TRUE(GifWriteFrame(&writer, small.data(), 4, 4, 1, 8, false)) << "still in the buffer";
        EXPECT_FALSE(GifEnd(&writer));
        EXPECT_EQ(writer.file, nullptr);
    }
    {
        const Image noise = ManyColours(256, 256, 255, 10);
        GifWriter writer;
        ASSERT_TRUE(GifBegin(&writer, std::fopen("/dev/full", "wb"), 256, 256, 1, false, nullptr));
        EXPECT_FALSE(GifWriteFrame(&writer, noise.data(), 256, 256, 1, 8, false));
        EXPECT_FALSE(GifWriteFrame(&writer, noise.data(), 256, 256, 1, 8, false));
        GifOverwriteLastDelay(&writer, 5);
        EXPECT_FALSE(GifEnd(&writer));
    }
}

// --- outside readers

class GifWriterOutsideReaders : public GifFileFixture {
protected:
    void SetUp() override
    {
        if (!QFile::exists(kSplitter) || !QFile::exists(kConverter))
            GTEST_SKIP() << "GIF readers not installed";
    }

    QByteArray Run(const QString& program, const QStringList& args, bool* ok)
    {
        QProcess p;
        p.start(program, args);
        *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        const QByteArray out = p.readAllStandardOutput();
        if (!*ok) ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return out;
    }

    void ExpectPixels(const QByteArray& rgba, std::size_t offset, const Image& want)
    {
        ASSERT_GE(std::size_t(rgba.size()), offset + want.size() * 4);
        const auto* p = reinterpret_cast<const std::uint8_t*>(rgba.constData()) + offset;
        for (std::size_t i = 0; i < want.size(); ++i, p += 4) {
            const GifRGBA& w = want[i];
            ASSERT_TRUE(p[0] == w.r && p[1] == w.g && p[2] == w.b && p[3] == 255)
                << "pixel " << i << " reads " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ","
                << int(p[3]) << " for " << int(w.r) << "," << int(w.g) << "," << int(w.b);
        }
    }

    // Writes the frames and reads back every frame as shown: composed by the image converter
    // and, when the whole animation has at most 255 colours (what the frame splitter needs to
    // lift the local tables into one), also composed and split by the frame splitter.
    void ExpectFramesComeBack(const std::vector<Image>& frames, int w, int h, bool fullFrames, int bitDepth,
                              bool viaSplitter)
    {
        const std::string path = Path("anim.gif");
        ASSERT_TRUE(WriteFrames(path, frames, w, h, 1, fullFrames, 7, bitDepth, false));
        const QString gif = QString::fromStdString(path);
        const std::size_t frameBytes = std::size_t(w) * std::size_t(h) * 4;

        bool ok = false;
        const QByteArray all = Run(kConverter, {gif, "-coalesce", "-depth", "8", "rgba:-"}, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(std::size_t(all.size()), frameBytes * frames.size());
        for (std::size_t k = 0; k < frames.size(); ++k) {
            SCOPED_TRACE("composed frame " + std::to_string(k));
            ExpectPixels(all, k * frameBytes, frames[k]);
        }
        const QByteArray delays = Run(kConverter, {gif, "-format", "%T ", "info:"}, &ok);
        EXPECT_EQ(delays.trimmed().split(' ').size(), int(frames.size()));
        EXPECT_TRUE(delays.startsWith("7 ")) << delays.toStdString();
        if (!viaSplitter) return;

        const QString flat = m_dir.path() + "/flat.gif", prefix = m_dir.path() + "/part";
        Run(kSplitter, {"--colors=255", gif, "-o", flat}, &ok);
        ASSERT_TRUE(ok);
        Run(kSplitter, {"-U", "--explode", flat, "-o", prefix}, &ok);
        ASSERT_TRUE(ok);
        for (std::size_t k = 0; k < frames.size(); ++k) {
            SCOPED_TRACE("split frame " + std::to_string(k));
            const QString part = prefix + QString(".%1").arg(int(k), 3, 10, QChar('0'));
            const QByteArray rgba = Run(kConverter, {"gif:" + part, "-depth", "8", "rgba:-"}, &ok);
            ASSERT_TRUE(ok);
            ASSERT_EQ(std::size_t(rgba.size()), frameBytes);
            ExpectPixels(rgba, 0, frames[k]);
        }
    }

    static constexpr const char* kSplitter = "/usr/bin/gifsicle";
    static constexpr const char* kConverter = "/usr/bin/convert-im6.q16";
};

// 250 colours in all: a first frame, a changed patch, an unchanged frame, new content and the
// first frame again.
std::vector<Image> ChangingAnimation(int w, int h)
{
    const Image a = ManyColours(w, h, 120, 20);
    Image b = a;
    const Image patch = ManyColours(w, h, 50, 21, 250);
    for (int y = h / 4; y < h / 2; ++y)
        for (int x = w / 3; x < w; ++x) b[std::size_t(y) * w + x] = patch[std::size_t(y) * w + x];
    return {a, b, b, ManyColours(w, h, 80, 22, 200), a};
}

TEST_F(GifWriterOutsideReaders, FramesComeBackExact)
{
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full frames" : "delta frames");
        ExpectFramesComeBack(ChangingAnimation(64, 48), 64, 48, full, 8, true);
    }
}

TEST_F(GifWriterOutsideReaders, EachFrameHasItsOwnColours)
{
    std::vector<Image> frames;
    for (int k = 0; k < 4; ++k) frames.push_back(ManyColours(40, 30, 255, unsigned(50 + k), 60 * k));
    ExpectFramesComeBack(frames, 40, 30, false, 8, false);
}

TEST_F(GifWriterOutsideReaders, SmallBitDepthsComeBackExact)
{
    for (int depth : {1, 2, 4}) {
        SCOPED_TRACE(depth);
        const int colours = (1 << depth) - 1;
        ExpectFramesComeBack({ManyColours(24, 10, colours, 30), ManyColours(24, 10, colours, 31)}, 24, 10,
                             false, depth, true);
    }
}

TEST_F(GifWriterOutsideReaders, LongCodeRunComesBackExact)
{
    ExpectFramesComeBack({ManyColours(256, 256, 255, 40), ManyColours(256, 256, 255, 41)}, 256, 256, false, 8,
                         true);
}

} // namespace
} // namespace gif_test
