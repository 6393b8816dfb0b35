// A zlib tile record reads as zlib itself reads its stream, sound or damaged: the tile
// gets the bytes zlib inflates from a stream that ends properly, a stream zlib refuses
// leaves the cell as it was and counts as damaged, and one that inflates past the tile
// ends the read. Judged against zlib's own inflate of the same bytes, for the serial
// reader and the parallel one.
#include "_vazav/qvp/qvp_tile_pack.h"

#include "tests/_vazav/qvp/qvp_tile_pack_test_util.h"
#include "zelk/core/image_tile.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace qvp_tile_inflate_test {
namespace {

using namespace zelk;
using namespace zelk::test;
using Image = CImageTile<CImage32>;
constexpr size_t kTileBytes = size_t(Image::TILE_BYTES);

// Opaque pixels, half the rows noise (many literals, so several deflate blocks) and
// half repeats of rows above (long matches): the reader keeps such a tile as it is.
Bytes OpaqueTile()
{
    Bytes b(kTileBytes);
    uint32_t s = 12345;
    const size_t row = size_t(Image::TILE_ROW_BYTES);
    for (size_t y = 0; y < size_t(Image::TILE); ++y)
        for (size_t x = 0; x < row; ++x) {
            s = s * 1103515245u + 12345u;
            b[y * row + x] = x % 4 == 3 ? 0xFF : (y % 2 && y > 2) ? b[(y - 3) * row + x] : uint8_t(s >> 16);
        }
    return b;
}

// zlib's own answer: whether the stream ends properly, and what it inflates to.
struct NZlibRead {
    bool done = false;
    Bytes out;
};

NZlibRead ZlibRead(const Bytes& stream)
{
    NZlibRead r;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return r;
    Bytes out(4 * kTileBytes);
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = uInt(stream.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    const int ret = inflate(&zs, Z_FINISH);
    r.done = ret == Z_STREAM_END;
    out.resize(zs.total_out);
    r.out = out;
    inflateEnd(&zs);
    return r;
}

// The cell's bytes as the reader should leave them from n inflated bytes over an
// empty cell: whole pixels of what was inflated, the rest (a cut pixel has no alpha)
// transparent, which the reader keeps as zeros.
Bytes ExpectedCell(const Bytes& inflated)
{
    Bytes cell(kTileBytes, 0);
    const size_t whole = inflated.size() / 4 * 4;
    if (whole > 0) std::memcpy(cell.data(), inflated.data(), whole);
    return cell;
}

Bytes CellBytes(const Image& image)
{
    using Traits = detail::NTileTraits<Image::ImageType>;
    Bytes out(kTileBytes, 0);
    const auto* tile = image.Tile(0, 0);
    for (int y = 0; tile && y < Image::TILE; ++y)
        std::memcpy(out.data() + size_t(y) * Image::TILE_ROW_BYTES, Traits::Row(tile, y),
                    Image::TILE_ROW_BYTES);
    return out;
}

struct NCase {
    std::string name;
    Bytes stream;
};

std::vector<NCase> Streams()
{
    const Bytes tile = OpaqueTile();
    const Bytes sound = ZlibStream(tile);
    std::vector<NCase> cases = {{"sound", sound}};
    const auto add = [&](const std::string& name, Bytes b) { cases.push_back({name, std::move(b)}); };
    add("bytes after the trailer", [&] {
        Bytes b = sound;
        b.insert(b.end(), 9, 0x5A);
        return b;
    }());
    for (const size_t n : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(1001), kTileBytes - 1})
        add("stream of " + std::to_string(n) + " bytes",
            ZlibStream(Bytes(tile.begin(), tile.begin() + long(n))));
    for (const size_t extra : {size_t(1), size_t(4), size_t(5000)}) {
        Bytes longer = tile;
        longer.insert(longer.end(), tile.begin(), tile.begin() + long(extra));
        add(std::to_string(extra) + " bytes past the tile", ZlibStream(longer));
    }
    add("stored blocks", [&] {
        uLongf n = compressBound(uLong(kTileBytes));
        Bytes b(n);
        compress2(b.data(), &n, tile.data(), uLong(kTileBytes), 0);
        b.resize(n);
        return b;
    }());
    // Header words zlib refuses: a preset dictionary, a window past 32 KiB, a bad check.
    for (const auto& [name, cmf, flg] :
         {std::tuple{"dictionary flag", 0x78, 0xBB}, std::tuple{"window 64 KiB", 0x88, 0x1C},
          std::tuple{"header check", 0x78, 0x9D}}) {
        Bytes b = sound;
        b[0] = uint8_t(cmf);
        b[1] = uint8_t(flg);
        add(name, b);
    }
    for (size_t at = 0; at < sound.size(); at += sound.size() / 37 + 1)
        add("cut at " + std::to_string(at), Bytes(sound.begin(), sound.begin() + long(at)));
    for (const size_t back : {1, 2, 4, 5})
        add(std::to_string(back) + " bytes short", Bytes(sound.begin(), sound.end() - long(back)));
    for (size_t at = 0; at < sound.size(); at += sound.size() / 53 + 1)
        for (const uint8_t mask : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            Bytes b = sound;
            b[at] ^= mask;
            add("byte " + std::to_string(at) + " ^ " + std::to_string(mask), b);
        }
    for (size_t back = 1; back <= 4; ++back) {
        Bytes b = sound;
        b[b.size() - back] ^= 0x10;
        add("trailer byte " + std::to_string(back) + " from the end", b);
    }
    return cases;
}

using TReader = bool (*)(Image&, const Bytes&, int*);

TEST(QvpTileInflate, EveryZlibRecordReadsAsZlibReadsItsStream)
{
    const std::vector<std::pair<const char*, TReader>> readers = {
        {"serial", [](Image& i, const Bytes& b,
                      int* d) { return ExtractPackedTile2_Old(i, b.data(), int(b.size()), d); }},
        {"parallel", [](Image& i, const Bytes& b,
                        int* d) { return ExtractPackedTile2_MT(i, b.data(), int(b.size()), d); }},
    };
    int sound = 0, refused = 0, tooLong = 0;
    for (const NCase& c : Streams()) {
        SCOPED_TRACE(c.name);
        Bytes pack = Head(1);
        PutRecord(pack, 0, 0, 0, c.stream);
        const NZlibRead z = ZlibRead(c.stream);
        const bool fits = z.done && z.out.size() <= kTileBytes;
        const Bytes expect = fits ? ExpectedCell(z.out) : Bytes(kTileBytes, 0);
        sound += fits;
        refused += !z.done;
        tooLong += z.done && !fits;
        for (const auto& [name, read] : readers) {
            SCOPED_TRACE(name);
            Image image;
            ASSERT_TRUE(image.Resize(256, 128));
            int damaged = 0;
            EXPECT_EQ(read(image, pack, &damaged), !z.done || fits);
            EXPECT_EQ(damaged, fits && z.out.size() == kTileBytes ? 0 : 1);
            EXPECT_EQ(CellBytes(image), expect);
            EXPECT_EQ(image.Tile(1, 0), nullptr);
        }
    }
    // The table reaches every answer.
    EXPECT_GT(sound, 8);
    EXPECT_GT(refused, 100);
    EXPECT_EQ(tooLong, 3);
}

} // namespace
} // namespace qvp_tile_inflate_test
