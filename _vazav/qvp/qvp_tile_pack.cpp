#include "_vazav/qvp/qvp_tile_pack.h"

#include "zelk/core/image_tile.h"
#include "zelk/core/zlib_util.h"

#include <snappy.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace zelk {

namespace {

constexpr uint32_t kMethodZlib = 0;
constexpr uint32_t kMethodSnappy = 1;
constexpr int kRecordHeadBytes = 16;
constexpr int kMaxWorkers = IMAGE_TILE_CACHE_COUNT;

// What the pack needs to know of one tiled image type.
template <class T>
struct NPack {
    using Tile = typename T::ImageType;
    using Pixel = typename T::PixelType;
    using Rows = detail::NTileTraits<Tile>;
    static constexpr int ROW_BYTES = T::TILE_ROW_BYTES;
    static constexpr int TILE_BYTES = ROW_BYTES * T::TILE;
    // Tiles per worker: one worker per 4 MiB of raw tile data.
    static constexpr int PER_WORKER = int(kTilePackBytesPerWorker / TILE_BYTES);
    // The largest output either compressor gives for one tile.
    static constexpr int SCRATCH_BYTES = 2 * TILE_BYTES;
    static_assert(T::TILE == kTilePackTileSize, "packs hold tiles of the image's own size");

    static bool IsZero(const Pixel& c)
    {
        const Pixel zero{};
        return std::memcmp(&c, &zero, sizeof(Pixel)) == 0;
    }
    static bool NonEmpty(const T& image, int col, int row)
    {
        return image.Tile(col, row) != nullptr || !IsZero(image.TileColor(col, row));
    }
    // The whole tile of flat colour c, as stored.
    static void FillFlat(const Pixel& c, uint8_t* out)
    {
        if constexpr (std::is_same<Pixel, TBpp1>::value) {
            std::memset(out, c.v ? 0xFF : 0x00, TILE_BYTES);
        } else {
            for (int i = 0; i < TILE_BYTES; i += int(sizeof(Pixel)))
                std::memcpy(out + i, &c, sizeof(Pixel));
        }
    }
    // The tile's bytes, rows top to bottom: in place when the tile keeps them as one
    // block, else gathered or expanded into work.
    static const uint8_t* Bytes(const T& image, int col, int row, uint8_t* work)
    {
        const Tile* t = image.Tile(col, row);
        if (!t) {
            FillFlat(image.TileColor(col, row), work);
            return work;
        }
        if (t->ConsecutiveMemory() && t->RowBytes() == ROW_BYTES) return Rows::Row(t, 0);
        for (int y = 0; y < T::TILE; ++y)
            std::memcpy(work + size_t(y) * ROW_BYTES, Rows::Row(t, y), ROW_BYTES);
        return work;
    }
    // The first n bytes of a tile's rows written into the tile.
    static void Scatter(const uint8_t* in, int n, Tile* t)
    {
        for (int y = 0; y < T::TILE && n > 0; ++y) {
            const int k = std::min(n, ROW_BYTES);
            std::memcpy(Rows::Row(t, y), in + size_t(y) * ROW_BYTES, size_t(k));
            n -= k;
        }
    }
    // Bytes of one row-stream row for an image w pixels wide: whole 64-pixel groups.
    static int64_t StreamRowBytes(int w) { return (int64_t(w) + 63) / 64 * 64 * Rows::BITS / 8; }
};

// One tile compressed into out (capacity cap); false when the compressor fails.
bool Compress(const uint8_t* src, int n, bool zlib, uint8_t* out, int cap, int* size)
{
    if (zlib) return ZlibEncode(src, n, out, size, cap) && *size > 0;
    if (snappy::MaxCompressedLength(size_t(n)) > size_t(cap)) return false;
    size_t length = 0;
    snappy::RawCompress(reinterpret_cast<const char*>(src), size_t(n), reinterpret_cast<char*>(out),
                        &length);
    *size = int(length);
    return true;
}

// One tile record; Sink is CFileSeek or CBitBuffer. Records start on a multiple of 4
// and their head is 16 bytes, so padding the data pads the pack.
template <class Sink>
bool PutRecord(Sink& sink, const NPOS& p, bool zlib, const uint8_t* data, int size)
{
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    bool ok = sink.WriteDWORD(uint32_t(p.x));
    ok = sink.WriteDWORD(uint32_t(p.y)) && ok;
    ok = sink.WriteDWORD(zlib ? kMethodZlib : kMethodSnappy) && ok;
    ok = sink.WriteDWORD(uint32_t(size)) && ok;
    ok = sink.WriteBufferByte(data, size) && ok;
    const int pad = (4 - size % 4) % 4;
    if (pad) ok = sink.WriteBufferByte(zeros, pad) && ok;
    return ok;
}

uint32_t Word(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

template <class T>
std::vector<NPOS> NonEmptyTiles(const T& image)
{
    std::vector<NPOS> list;
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col)
            if (NPack<T>::NonEmpty(image, col, row)) list.emplace_back(col, row);
    return list;
}

template <class T>
int64_t CountNonEmpty(const T& image)
{
    int64_t n = 0;
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) n += NPack<T>::NonEmpty(image, col, row);
    return n;
}

// Decodes one record's data into its tile. False ends the read: a stream that
// inflates past the tile, or a snappy block stating another size. A corrupt stream
// leaves the tile as allocated.
template <class T>
bool DecodeTile(typename NPack<T>::Tile* tile, uint32_t method, const unsigned char* src, int size,
                uint8_t* work)
{
    using P = NPack<T>;
    if (method == kMethodZlib) {
        int n = 0;
        if (ZlibDecode(src, size, work, &n, P::TILE_BYTES)) {
            P::Scatter(work, n, tile);
            return true;
        }
        return n <= P::TILE_BYTES;
    }
    if (method == kMethodSnappy) {
        const char* s = reinterpret_cast<const char*>(src);
        size_t length = 0;
        if (!snappy::GetUncompressedLength(s, size_t(size), &length)) return true;
        if (length != size_t(P::TILE_BYTES)) return false;
        if (snappy::RawUncompress(s, size_t(size), reinterpret_cast<char*>(work)))
            P::Scatter(work, P::TILE_BYTES, tile);
        return true;
    }
    return true;
}

template <class T>
void OptimizeAll(T& image)
{
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) image.OptimizeTile(col, row, true);
}

} // namespace

// ---------------------------------------------------------------------- tile pack writers

template <class T>
void CGetPackedThread<T>::Func(void* param)
{
    using P = NPack<T>;
    int thread = 0, threads = 0, id = 0;
    Param* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    const std::vector<NPOS>& list = *p->tiles;
    for (size_t i = size_t(p->first); i < list.size(); i += size_t(p->step)) {
        const NPOS pos = list[i];
        const uint8_t* raw = P::Bytes(*p->image, pos.x, pos.y, p->flat);
        int size = 0;
        if (!Compress(raw, P::TILE_BYTES, p->zlib, p->buffer, p->bufferSize, &size) ||
            !PutRecord(*p->out, pos, p->zlib, p->buffer, size) || p->out->m_error) {
            p->failed = true;
            return;
        }
    }
}

template <class T>
bool GetPackedTile2_Old(T& image, CFileSeek* out, bool zlib)
{
    using P = NPack<T>;
    if (!out) return false;
    const int64_t n = CountNonEmpty(image);
    if (n > int64_t(UINT32_MAX)) return false;
    bool ok = out->WriteDWORD(uint32_t(n));
    if (n == 0) return ok;
    ok = out->WriteDWORD(uint32_t(kTilePackTileSize)) && ok;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[P::SCRATCH_BYTES]);
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[P::TILE_BYTES]);
    if (!scratch || !work) return false;
    for (int row = 0; row < image.TileRows(); ++row) {
        for (int col = 0; col < image.TileCols(); ++col) {
            if (!P::NonEmpty(image, col, row)) continue;
            int size = 0;
            if (!Compress(P::Bytes(image, col, row, work.get()), P::TILE_BYTES, zlib, scratch.get(),
                          P::SCRATCH_BYTES, &size))
                return false;
            ok = PutRecord(*out, NPOS(col, row), zlib, scratch.get(), size) && ok;
        }
    }
    return ok;
}

template <class T>
bool GetPackedTile2_Workers(T& image, CFileSeek* out, bool zlib, int workers)
{
    using P = NPack<T>;
    if (!out) return false;
    const std::vector<NPOS> list = NonEmptyTiles(image);
    if (list.size() > size_t(UINT32_MAX)) return false;
    bool ok = out->WriteDWORD(uint32_t(list.size()));
    if (list.empty()) return ok;
    ok = out->WriteDWORD(uint32_t(kTilePackTileSize)) && ok;

    const int w = std::clamp(workers, 1, kMaxWorkers);
    std::unique_ptr<uint8_t[]> scratch[kMaxWorkers];
    std::unique_ptr<uint8_t[]> flat[kMaxWorkers];
    std::vector<std::unique_ptr<CBitBuffer>> outputs;
    for (int k = 0; k < w; ++k) {
        scratch[k].reset(new (std::nothrow) uint8_t[P::SCRATCH_BYTES]);
        flat[k].reset(new (std::nothrow) uint8_t[P::TILE_BYTES]);
        if (!scratch[k] || !flat[k]) return false;
        outputs.push_back(std::make_unique<CBitBuffer>(1024));
    }

    std::vector<typename CGetPackedThread<T>::Param> params(static_cast<size_t>(w));
    for (int k = 0; k < w; ++k) {
        auto& p = params[size_t(k)];
        p.image = &image;
        p.buffer = scratch[k].get();
        p.bufferSize = P::SCRATCH_BYTES;
        p.tiles = &list;
        p.zlib = zlib;
        p.out = outputs[size_t(k)].get();
        p.first = k;
        p.step = w;
        p.flat = flat[k].get();
    }
    NRun<CGetPackedThread<T>>(params, w, nullptr);

    // Every output is still written, so the record stays as long as announced.
    for (int k = 0; k < w; ++k) {
        const CBitBuffer& b = *outputs[size_t(k)];
        if (b.m_bytePos > 0) ok = out->WriteBufferByte(b.m_data, b.m_bytePos) && ok;
        ok = ok && !params[size_t(k)].failed;
    }
    return ok;
}

template <class T>
bool GetPackedTile2_MT(T& image, CFileSeek* out, bool zlib)
{
    const int64_t n = CountNonEmpty(image);
    const int workers = NProperThread(int(std::min<int64_t>(n / NPack<T>::PER_WORKER, kMaxWorkers)));
    if (workers <= 1 || !NMultiThread()) return GetPackedTile2_Old(image, out, zlib);
    return GetPackedTile2_Workers(image, out, zlib, workers);
}

// ---------------------------------------------------------------------- tile pack reader

template <class T>
bool ExtractPackedTile2_Old(T& image, const unsigned char* data, int length)
{
    using P = NPack<T>;
    if (length == 0) return true;
    if (length < 0 || !data) return false;
    if (length >= 4 && Word(data) == 0) return true;
    if (length < 8) return false;
    const uint32_t count = Word(data);
    // Tiles of another size would not map onto the grid one to one.
    if (Word(data + 4) != uint32_t(kTilePackTileSize)) return false;

    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[P::TILE_BYTES]);
    if (!work) return false;
    int64_t pos = 8;
    for (uint32_t i = 0; i < count; ++i) {
        if (length - pos < kRecordHeadBytes) return false;
        const unsigned char* head = data + pos;
        const int col = int32_t(Word(head));
        const int row = int32_t(Word(head + 4));
        const uint32_t method = Word(head + 8);
        const uint32_t size = Word(head + 12);
        pos += kRecordHeadBytes;
        if (int64_t(size) > length - pos) return false;
        typename P::Tile* tile = image.TileAlloc(col, row);
        if (!tile) return false;
        const bool decoded = DecodeTile<T>(tile, method, data + pos, int(size), work.get());
        image.OptimizeTile(col, row, true);
        if (!decoded) return false;
        // The padding after the last record need not be there.
        if (i + 1 == count) return true;
        pos += (int64_t(size) + 3) / 4 * 4;
        if (pos > length) return false;
    }
    return true;
}

// ---------------------------------------------------------------------- row stream

template <class T>
bool GetPackedTile_Old(T& image, CBitBuffer* out)
{
    if (!out) return false;
    const int w = image.Width();
    const int64_t rowBytes = NPack<T>::StreamRowBytes(w);
    typename T::LineType* line = image.CacheMT(0, 0);
    if (!line || image.TileCount() == 0) return true;
    for (int y = 0; y < image.Height(); ++y) {
        if (!image.IsLineColored(0, y, w)) continue;
        if (!image.CachePush(line, 0, y, w)) continue;
        out->WriteDWORD(uint32_t(y));
        out->WriteBufferByte(line, int(rowBytes));
    }
    return true;
}

template <class T>
bool ExtractPackedTile_Old(T& image, const unsigned char* data, int length)
{
    if (length == 0) return true;
    if (length < 0 || !data) return false;
    const int w = image.Width();
    const int64_t rowBytes = NPack<T>::StreamRowBytes(w);
    typename T::LineType* line = image.CacheMT(0, 0);
    if (!line) return false;
    // Pixels past the stored row stay 0, so no stale bytes reach the edge tiles.
    std::memset(line, 0, size_t(std::max(image.TileCols(), 1)) * T::TILE_ROW_BYTES);
    bool ok = true;
    int64_t pos = 0;
    while (true) {
        if (length - pos < 4 + rowBytes) {
            ok = false;
            break;
        }
        const uint32_t y = Word(data + pos);
        std::memcpy(line, data + pos + 4, size_t(rowBytes));
        if (y < uint32_t(image.Height())) image.CachePop(line, 0, int(y), w);
        pos += 4 + rowBytes;
        if (pos == length) break;
    }
    OptimizeAll(image);
    return ok;
}

#define MH_TILE_PACK_INSTANCES(I)                                                           \
    template class CGetPackedThread<CImageTile<I>>;                                         \
    template bool GetPackedTile2_MT(CImageTile<I>&, CFileSeek*, bool);                      \
    template bool GetPackedTile2_Old(CImageTile<I>&, CFileSeek*, bool);                     \
    template bool GetPackedTile2_Workers(CImageTile<I>&, CFileSeek*, bool, int);            \
    template bool ExtractPackedTile2_Old(CImageTile<I>&, const unsigned char*, int);        \
    template bool GetPackedTile_Old(CImageTile<I>&, CBitBuffer*);                           \
    template bool ExtractPackedTile_Old(CImageTile<I>&, const unsigned char*, int);
MH_TILE_PACK_INSTANCES(CImage1)
MH_TILE_PACK_INSTANCES(CImage8)
MH_TILE_PACK_INSTANCES(CImage16)
MH_TILE_PACK_INSTANCES(CImage32)
MH_TILE_PACK_INSTANCES(CImage64)

}  // namespace zelk
