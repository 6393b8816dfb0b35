#include "_vazav/qvp/qvp_tile_pack.h"

#include "zelk/core/image_tile.h"
#include "zelk/core/zlib_util.h"

#include <libdeflate.h>
#include <snappy.h>

#include <algorithm>
#include <atomic>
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
    // The tile's rows as one block, when it keeps them so; else null.
    template <class Pointer>
    static auto Block(Pointer t) -> decltype(Rows::Row(t, 0))
    {
        return t->ConsecutiveMemory() && t->RowBytes() == ROW_BYTES ? Rows::Row(t, 0) : nullptr;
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
        if (const uint8_t* block = Block(t)) return block;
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

// One record of a tile pack as the layout walk found it: a cell of the grid and its
// data, lying wholly inside the pack.
struct NRecordRef {
    int col = 0;
    int row = 0;
    uint32_t method = 0;
    const unsigned char* data = nullptr;
    int size = 0;
};

// Whole: every announced record is listed. Broken: the pack is damaged after the
// listed records, which a reader still applies before it answers false.
enum class TLayout { Whole, Broken };

// The records of a pack in stored order, each checked against what is left of the
// pack and against the image's grid.
template <class T>
TLayout ListRecords(const T& image, const unsigned char* data, int length,
                    std::vector<NRecordRef>* records)
{
    records->clear();
    if (length == 0) return TLayout::Whole;
    if (length < 0 || !data) return TLayout::Broken;
    if (length >= 4 && Word(data) == 0) return TLayout::Whole;
    if (length < 8) return TLayout::Broken;
    const uint32_t count = Word(data);
    // Tiles of another size would not map onto the grid one to one.
    if (Word(data + 4) != uint32_t(kTilePackTileSize)) return TLayout::Broken;
    // A stated count reserves no more records than the bytes can hold.
    records->reserve(size_t(std::min<int64_t>(count, (int64_t(length) - 8) / kRecordHeadBytes)));
    int64_t pos = 8;
    for (uint32_t i = 0; i < count; ++i) {
        if (length - pos < kRecordHeadBytes) return TLayout::Broken;
        const unsigned char* head = data + pos;
        NRecordRef r;
        r.col = int32_t(Word(head));
        r.row = int32_t(Word(head + 4));
        r.method = Word(head + 8);
        const uint32_t size = Word(head + 12);
        pos += kRecordHeadBytes;
        if (int64_t(size) > length - pos) return TLayout::Broken;
        if (unsigned(r.col) >= unsigned(image.TileCols()) || unsigned(r.row) >= unsigned(image.TileRows()))
            return TLayout::Broken;
        r.data = data + pos;
        r.size = int(size);
        records->push_back(r);
        // The padding after the last record need not be there.
        if (i + 1 == count) return TLayout::Whole;
        pos += (int64_t(size) + 3) / 4 * 4;
        if (pos > length) return TLayout::Broken;
    }
    return TLayout::Whole;
}

// A zlib stream inflated as ZlibDecode does, libdeflate first for speed (about three
// times zlib's): a stream it inflates whole within the room, trailer checked, is one
// zlib gives the same bytes for, and every other answer (damaged, too long) is left to
// zlib, so that a damaged record keeps the length and the error it always had. Only
// hand-made block headers that name more than 286 length or 30 distance codes, or use
// the codes no encoder may, pass here where zlib refuses them. One per worker; without
// a decompressor (no memory for it) every stream goes to zlib.
class NInflater {
public:
    NInflater() : m_decompressor(libdeflate_alloc_decompressor()) {}
    bool Decode(const unsigned char* src, int size, uint8_t* dst, int* n, int capacity)
    {
        size_t used = 0, got = 0;
        if (m_decompressor &&
            libdeflate_zlib_decompress_ex(m_decompressor.get(), src, size_t(size), dst, size_t(capacity),
                                          &used, &got) == LIBDEFLATE_SUCCESS) {
            *n = int(got);
            return true;
        }
        return ZlibDecode(src, size, dst, n, capacity);
    }

private:
    struct NFree {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    std::unique_ptr<libdeflate_decompressor, NFree> m_decompressor;
};

// Inflates one record's data into out, room for a whole tile; *valid gets how many
// leading bytes of out belong to the tile, 0 when the data is unusable and the tile
// keeps what it held. False ends the read: a stream that inflates past the tile, or
// a snappy block stating another size.
template <class T>
bool DecodeRecord(const NRecordRef& r, uint8_t* out, int* valid, NInflater& inflater)
{
    using P = NPack<T>;
    *valid = 0;
    if (r.method == kMethodZlib) {
        int n = 0;
        if (inflater.Decode(r.data, r.size, out, &n, P::TILE_BYTES)) {
            *valid = n;
            return true;
        }
        return n <= P::TILE_BYTES;
    }
    if (r.method == kMethodSnappy) {
        const char* s = reinterpret_cast<const char*>(r.data);
        size_t length = 0;
        if (!snappy::GetUncompressedLength(s, size_t(r.size), &length)) return true;
        if (length != size_t(P::TILE_BYTES)) return false;
        if (snappy::RawUncompress(s, size_t(r.size), reinterpret_cast<char*>(out))) *valid = P::TILE_BYTES;
        return true;
    }
    return true;
}

// One record decoded apart from the image, as the serial reader would leave its cell.
template <class T>
struct NDecodedTile {
    // Null with made set: the cell becomes flat in colour.
    std::unique_ptr<typename T::ImageType> tile;
    typename T::PixelType colour{};
    // False when memory for the tile ran out.
    bool made = false;
    // DecodeRecord's answer.
    bool decoded = false;
    // The data gave less than a whole tile: damaged, though the read goes on.
    bool damaged = false;
};

// The record's tile built from nothing: the data straight into the tile's block, and
// where it falls short, the rest as the cell holds it now. work holds one tile.
template <class T>
NDecodedTile<T> DecodeApart(const T& image, const NRecordRef& r, uint8_t* work, NInflater& inflater,
                            CQvoOpenBudget* budget)
{
    using P = NPack<T>;
    NDecodedTile<T> d;
    const uint64_t cost = CQvoOpenBudget::ReadTileBytes(P::TILE_BYTES);
    if (budget && !budget->Charge(cost)) return d;
    d.tile.reset(new (std::nothrow) typename P::Tile);
    if (!d.tile || !d.tile->Resize(T::TILE, T::TILE)) {
        d.tile.reset();
        return d;
    }
    d.made = true;
    typename P::Tile* t = d.tile.get();
    uint8_t* block = P::Block(t);
    uint8_t* out = block ? block : work;
    int valid = 0;
    d.decoded = DecodeRecord<T>(r, out, &valid, inflater);
    d.damaged = valid < P::TILE_BYTES;
    if (valid < P::TILE_BYTES) {
        if (out != work && valid > 0) std::memcpy(work, out, size_t(valid));
        if (const typename P::Tile* held = image.Tile(r.col, r.row)) t->Copy(held);
        else t->Fill(image.TileColor(r.col, r.row));
        P::Scatter(work, valid, t);
    } else if (out == work) {
        P::Scatter(work, P::TILE_BYTES, t);
    }
    if (T::ReduceTile(t, true, &d.colour)) {
        d.tile.reset();
        if (budget) budget->Refund(cost);
    }
    return d;
}

// Whether some cell is named by two records: the second then decodes over what the
// first left, which only the serial order gives.
template <class T>
bool RepeatsACell(const T& image, const std::vector<NRecordRef>& records)
{
    std::vector<bool> seen(size_t(image.TileCount()), false);
    for (const NRecordRef& r : records) {
        const size_t cell = size_t(r.col) + size_t(r.row) * size_t(image.TileCols());
        if (seen[cell]) return true;
        seen[cell] = true;
    }
    return false;
}

// One worker of a parallel read: takes the next record not yet taken until none is
// left, so that a worker the pool starts late takes fewer, and decodes each into the
// record's own slot of the results.
template <class T>
class CUnpackThread {
public:
    struct Param {
        const T* image = nullptr;
        const std::vector<NRecordRef>* records = nullptr;
        std::vector<NDecodedTile<T>>* results = nullptr;
        std::atomic<size_t>* next = nullptr;
        uint8_t* work = nullptr;
        NInflater* inflater = nullptr;
        CQvoOpenBudget* budget = nullptr;
    };
    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        Param* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
        for (size_t i; (i = p->next->fetch_add(1, std::memory_order_relaxed)) < p->records->size();)
            (*p->results)[i] = DecodeApart(*p->image, (*p->records)[i], p->work, *p->inflater, p->budget);
    }
};

// The decoded records into the image in stored order, up to and with the first that
// failed to decode, as the serial reader applies them; later tiles are dropped.
template <class T>
bool AttachDecoded(T& image, const std::vector<NRecordRef>& records,
                   std::vector<NDecodedTile<T>>& results, int* damaged)
{
    for (size_t i = 0; i < records.size(); ++i) {
        NDecodedTile<T>& d = results[i];
        if (!d.made) return false;
        if (damaged && d.damaged) ++*damaged;
        if (d.tile) image.SetTile(records[i].col, records[i].row, std::move(d.tile));
        else image.SetTileColor(records[i].col, records[i].row, d.colour);
        if (!d.decoded) return false;
    }
    return true;
}

// workers 0: one per worker's share of the listed tiles.
template <class T>
bool ExtractOnWorkers(T& image, const unsigned char* data, int length, int workers, int* damaged,
                      CQvoOpenBudget* budget)
{
    using P = NPack<T>;
    std::vector<NRecordRef> records;
    const TLayout layout = ListRecords(image, data, length, &records);
    if (records.empty()) return layout == TLayout::Whole;
    if (RepeatsACell(image, records)) return ExtractPackedTile2_Old(image, data, length, damaged, budget);
    if (workers <= 0)
        workers = NMultiThread() ? NProperThread(int(std::min<size_t>(records.size() / P::PER_WORKER,
                                                                      size_t(kMaxWorkers))))
                                 : 1;
    const int w = int(std::min<size_t>(size_t(std::clamp(workers, 1, kMaxWorkers)), records.size()));

    std::unique_ptr<uint8_t[]> work[kMaxWorkers];
    std::vector<NInflater> inflaters(static_cast<size_t>(w));
    for (int k = 0; k < w; ++k) {
        work[k].reset(new (std::nothrow) uint8_t[P::TILE_BYTES]);
        if (!work[k]) return false;
    }
    std::vector<NDecodedTile<T>> results(records.size());
    std::atomic<size_t> next{0};
    std::vector<typename CUnpackThread<T>::Param> params(static_cast<size_t>(w));
    for (int k = 0; k < w; ++k) {
        auto& p = params[size_t(k)];
        p.image = &image;
        p.records = &records;
        p.results = &results;
        p.next = &next;
        p.work = work[k].get();
        p.inflater = &inflaters[size_t(k)];
        p.budget = budget;
    }
    NRun<CUnpackThread<T>>(params, w, nullptr);
    return AttachDecoded(image, records, results, damaged) && layout == TLayout::Whole;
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

namespace {

// The records of the listed tiles, packed on workers (1 .. 16) and written in list
// order whatever the scheduling.
template <class T>
bool WriteListed(const T& image, const std::vector<NPOS>& list, CFileSeek* out, bool zlib, int workers)
{
    using P = NPack<T>;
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
    bool ok = true;
    for (int k = 0; k < w; ++k) {
        const CBitBuffer& b = *outputs[size_t(k)];
        if (b.m_bytePos > 0) ok = out->WriteBufferByte(b.m_data, b.m_bytePos) && ok;
        ok = ok && !params[size_t(k)].failed;
    }
    return ok;
}

// The pack's head: the count, and the tile size when there are tiles.
bool WriteHead(CFileSeek* out, size_t count)
{
    if (!out || count > size_t(UINT32_MAX)) return false;
    bool ok = out->WriteDWORD(uint32_t(count));
    if (count > 0) ok = out->WriteDWORD(uint32_t(kTilePackTileSize)) && ok;
    return ok;
}

// A band's workers: a few tiles each, so that a small band is not spread thin.
constexpr int kStreamTilesPerWorker = 4;

template <class T>
class CTilePackStreamOf : public CTilePackStream {
public:
    CTilePackStreamOf(const T& image, std::vector<NPOS> list, bool zlib)
        : m_image(image), m_list(std::move(list)), m_zlib(zlib)
    {
    }
    int64_t Step(CFileSeek* out, int64_t rawBytes) override
    {
        if (Done()) return 0;
        const size_t left = m_list.size() - m_next;
        const size_t n = size_t(std::clamp<int64_t>(rawBytes / NPack<T>::TILE_BYTES, 1, int64_t(left)));
        const std::vector<NPOS> band(m_list.begin() + ptrdiff_t(m_next),
                                     m_list.begin() + ptrdiff_t(m_next + n));
        m_next += n;
        const int workers =
            NMultiThread() ? NProperThread(int(std::min<size_t>(n / kStreamTilesPerWorker, kMaxWorkers))) : 1;
        return WriteListed(m_image, band, out, m_zlib, workers) ? int64_t(n) * NPack<T>::TILE_BYTES : -1;
    }
    bool Done() const override { return m_next >= m_list.size(); }

private:
    const T& m_image;
    const std::vector<NPOS> m_list;
    const bool m_zlib;
    size_t m_next = 0;
};

} // namespace

template <class T>
bool GetPackedTile2_Workers(T& image, CFileSeek* out, bool zlib, int workers)
{
    if (!out) return false;
    const std::vector<NPOS> list = NonEmptyTiles(image);
    if (!WriteHead(out, list.size())) return false;
    return list.empty() || WriteListed(image, list, out, zlib, workers);
}

template <class T>
std::unique_ptr<CTilePackStream> BeginTilePackStream(const T& image, CFileSeek* out, bool zlib)
{
    std::vector<NPOS> list = NonEmptyTiles(image);
    if (!WriteHead(out, list.size())) return nullptr;
    return std::make_unique<CTilePackStreamOf<T>>(image, std::move(list), zlib);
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
bool ExtractPackedTile2_Old(T& image, const unsigned char* data, int length, int* damaged,
                            CQvoOpenBudget* budget)
{
    using P = NPack<T>;
    std::vector<NRecordRef> records;
    const TLayout layout = ListRecords(image, data, length, &records);
    if (records.empty()) return layout == TLayout::Whole;
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[P::TILE_BYTES]);
    if (!work) return false;
    NInflater inflater;
    const uint64_t cost = CQvoOpenBudget::ReadTileBytes(P::TILE_BYTES);
    for (const NRecordRef& r : records) {
        // A cell named again already paid for its tile.
        const bool fresh = image.Tile(r.col, r.row) == nullptr;
        if (budget && fresh && !budget->Charge(cost)) return false;
        typename P::Tile* tile = image.TileAlloc(r.col, r.row);
        if (!tile) return false;
        int valid = 0;
        const bool decoded = DecodeRecord<T>(r, work.get(), &valid, inflater);
        if (damaged && valid < P::TILE_BYTES) ++*damaged;
        P::Scatter(work.get(), valid, tile);
        image.OptimizeTile(r.col, r.row, true);
        if (budget && fresh && image.Tile(r.col, r.row) == nullptr) budget->Refund(cost);
        if (!decoded) return false;
    }
    return layout == TLayout::Whole;
}

template <class T>
bool ExtractPackedTile2_Workers(T& image, const unsigned char* data, int length, int workers)
{
    return ExtractOnWorkers(image, data, length, std::clamp(workers, 1, kMaxWorkers), nullptr, nullptr);
}

template <class T>
bool ExtractPackedTile2_MT(T& image, const unsigned char* data, int length, int* damaged,
                           CQvoOpenBudget* budget)
{
    return ExtractOnWorkers(image, data, length, 0, damaged, budget);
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

#define MH_TILE_PACK_INSTANCES(I)                                                                            \
    template class CGetPackedThread<CImageTile<I>>;                                                          \
    template bool GetPackedTile2_MT(CImageTile<I>&, CFileSeek*, bool);                                       \
    template bool GetPackedTile2_Old(CImageTile<I>&, CFileSeek*, bool);                                      \
    template bool GetPackedTile2_Workers(CImageTile<I>&, CFileSeek*, bool, int);                             \
    template std::unique_ptr<CTilePackStream> BeginTilePackStream(const CImageTile<I>&, CFileSeek*, bool);   \
    template bool ExtractPackedTile2_Old(CImageTile<I>&, const unsigned char*, int, int*, CQvoOpenBudget*);  \
    template bool ExtractPackedTile2_Workers(CImageTile<I>&, const unsigned char*, int, int);                \
    template bool ExtractPackedTile2_MT(CImageTile<I>&, const unsigned char*, int, int*, CQvoOpenBudget*);   \
    template bool GetPackedTile_Old(CImageTile<I>&, CBitBuffer*);                                            \
    template bool ExtractPackedTile_Old(CImageTile<I>&, const unsigned char*, int);
MH_TILE_PACK_INSTANCES(CImage1)
MH_TILE_PACK_INSTANCES(CImage8)
MH_TILE_PACK_INSTANCES(CImage16)
MH_TILE_PACK_INSTANCES(CImage32)
MH_TILE_PACK_INSTANCES(CImage64)

}  // namespace zelk
