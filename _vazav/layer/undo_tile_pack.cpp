/*
 * Turns tiles of an image into a stream of records and writes such a stream back. Both Encode
 * overloads reduce their input to a count and a walk over tile cells, and EncodeCells does the
 * writing: it builds the stream in a work buffer and then moves the bytes into m_stream, with
 * m_hasData marking the result as usable. Decode reads m_stream twice through NPackReader, first
 * to check every record and then to apply them, so the second pass can drop the checks. A change
 * to the record layout therefore has to be made in EncodeCells and in Decode's readRecord
 * together.
 */
#include "_vazav/layer/undo_tile_pack.h"

#include "zelk/core/memory_short.h"

#include <snappy.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace zelk {

namespace {

// Smallest record: column, row and kind.
constexpr size_t RECORD_HEAD_BYTES = 12;

// Bounded little-endian reads over the bytes of a stream. Every read checks what
// is left, so a damaged stream can only make a read fail.
class NPackReader {
public:
    NPackReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Take and Word move m_pos only after checking the length, so m_pos stays at or below m_size
    // and this unsigned subtraction cannot wrap.
    size_t Left() const { return m_size - m_pos; }
    bool Word(uint32_t* v)
    {
        if (Left() < 4) return false;
        const uint8_t* p = m_data + m_pos;
        *v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_pos += 4;
        return true;
    }
    // The next n bytes, skipped; null when fewer are left.
    const uint8_t* Take(size_t n)
    {
        if (Left() < n) return nullptr;
        const uint8_t* p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    bool Align4()
    {
        // The outer % 4 turns a full step of 4 into 0: position 13 skips 3 bytes, position 16
        // skips none. Alignment counts from the start of the stream, not from the address of the
        // data.
        const size_t pad = (4 - m_pos % 4) % 4;
        return Take(pad) != nullptr;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

template <class TImage>
struct NTileRows {
    using Tile = typename TImage::ImageType;
    using Traits = detail::NTileTraits<Tile>;
    static constexpr int ROW_BYTES = TImage::TILE_ROW_BYTES;
    static constexpr int ROWS = TImage::TILE;

    // The tile's pixels as one block, when it stores them so.
    static const uint8_t* Block(const Tile* t)
    {
        // Both conditions matter: a block whose rows are wider than ROW_BYTES has gaps between
        // them, and snappy would then read or write the wrong bytes. Null sends the caller through
        // Gather or Scatter instead.
        return t->ConsecutiveMemory() && t->RowBytes() == ROW_BYTES ? Traits::Row(t, 0) : nullptr;
    }
    static uint8_t* Block(Tile* t)
    {
        return t->ConsecutiveMemory() && t->RowBytes() == ROW_BYTES ? Traits::Row(t, 0) : nullptr;
    }
    static void Gather(const Tile* t, uint8_t* out)
    {
        for (int y = 0; y < ROWS; ++y)
            std::memcpy(out + size_t(y) * ROW_BYTES, Traits::Row(t, y), ROW_BYTES);
    }
    static void Scatter(const uint8_t* in, Tile* t)
    {
        for (int y = 0; y < ROWS; ++y)
            std::memcpy(Traits::Row(t, y), in + size_t(y) * ROW_BYTES, ROW_BYTES);
    }
};

// A flat 1-bit colour is one bit; anything else in its byte is damage.
template <class P>
bool ValidFlat(const P&)
{
    return true;
}
// Chosen over the template for 1-bit pixels, because a plain function wins over a template that
// matches equally well.
bool ValidFlat(const TBpp1& c) { return c.v <= 1; }

// The tile bytes plus snappy's worst case for them.
template <class TImage>
size_t ScratchBytes()
{
    // EncodeCells splits this into two areas: the first TILE_BYTES hold gathered rows, the rest
    // receives the compressed output.
    return size_t(CTilePacker<TImage>::TILE_BYTES) +
           snappy::MaxCompressedLength(size_t(CTilePacker<TImage>::TILE_BYTES));
}

} // namespace

// m_mode ends up as one of two values, so EncodeCells can take "not raw" to mean snappy with its
// scratch memory present. m_stream is set here and only ever replaced by another buffer, which
// lets Stream() dereference it unchecked.
template <class TImage>
CTilePacker<TImage>::CTilePacker(int compress)
    : m_mode(compress == ModeRaw ? ModeRaw : ModeSnappy),
      m_stream(std::make_unique<CBitBuffer>(STREAM_STEP))
{
}

// forEachCell must call its argument exactly count times, since the count is written ahead of the
// records and Decode trusts it to find the last one.
template <class TImage>
template <class Cells>
bool CTilePacker<TImage>::EncodeCells(const TImage& src, int64_t count, Cells forEachCell)
{
    using Rows = NTileRows<TImage>;
    // Every record takes at least its head: a count the stream cannot hold is refused.
    if (count < 0 || count > (CBitBuffer::kMaxBytes - 4) / int64_t(RECORD_HEAD_BYTES)) return false;
    CBitBuffer out(ENCODE_STEP);
    std::unique_ptr<uint8_t[]> scratch;
    if (m_mode == ModeSnappy) {
        scratch.reset(new (std::nothrow) uint8_t[ScratchBytes<TImage>()]);
        if (!HadMemory(bool(scratch))) return false;
    }
    const auto writeFlat = [&out](const PixelType& c) {
        out.WriteDWORD(RecordFlat);
        out.WriteBufferByte(&c, int(sizeof(PixelType)));
        out.WriteAlignDWORD(false);
    };
    out.WriteDWORD(uint32_t(count));
    forEachCell([&](int col, int row) {
        PixelType colour = src.DefaultColor();
        const typename TImage::ImageType* tile = nullptr;
        // The casts fold two tests into one: column -1 becomes 4294967295 and fails the comparison
        // just as a column past the right edge does. Such a cell keeps a null tile and the default
        // colour.
        if (unsigned(col) < unsigned(src.TileCols()) && unsigned(row) < unsigned(src.TileRows())) {
            tile = src.Tile(col, row);
            colour = src.TileColor(col, row);
        }
        out.WriteDWORD(uint32_t(col));
        out.WriteDWORD(uint32_t(row));
        // Tested before the mode, so a uniform tile shrinks to its colour in raw mode too. With
        // 1-byte pixels the whole record takes 16 bytes: 12 of head, 1 of colour, 3 of padding.
        if (tile && tile->IsFlat(&colour)) {
            writeFlat(colour);
        } else if (tile && m_mode == ModeRaw) {
            out.WriteDWORD(RecordRaw);
            out.WriteDWORD(uint32_t(TILE_BYTES));
            for (int y = 0; y < TILE; ++y)
                out.WriteBufferByte(Rows::Traits::Row(tile, y), Rows::ROW_BYTES);
            out.WriteAlignDWORD(false);
        } else if (tile) {
            const uint8_t* raw = Rows::Block(tile);
            if (!raw) {
                Rows::Gather(tile, scratch.get());
                raw = scratch.get();
            }
            // The output starts behind the gather area, so it cannot overwrite raw when raw points
            // at the start of scratch.
            char* packed = reinterpret_cast<char*>(scratch.get()) + TILE_BYTES;
            size_t packedBytes = 0;
            snappy::RawCompress(reinterpret_cast<const char*>(raw), size_t(TILE_BYTES), packed,
                                &packedBytes);
            out.WriteDWORD(RecordSnappy);
            out.WriteDWORD(uint32_t(packedBytes));
            out.WriteBufferByte(packed, int(packedBytes));
            out.WriteAlignDWORD(false);
        } else if (colour != PixelType{}) {
            writeFlat(colour);
        } else {
            out.WriteDWORD(RecordEmpty);
        }
    });
    // Cleared before the old stream goes, so a failed copy below leaves no flag pointing at an
    // empty buffer.
    m_hasData = false;
    // A fresh buffer: a stream that once failed to grow refuses every later write.
    m_stream = std::make_unique<CBitBuffer>(STREAM_STEP);
    // Only the bytes written are copied, so the packer does not hold on to the work buffer with
    // its much larger growth step.
    if (out.m_error || !m_stream->WriteBufferByte(out.m_data, out.m_bytePos)) {
        m_stream = std::make_unique<CBitBuffer>(STREAM_STEP);
        // Whoever packs (a step of the history, a layer's snapshot) then refuses its
        // action, which the window tells as a shortage.
        NoteMemoryShort();
        return false;
    }
    m_hasData = true;
    m_defaultColor = src.DefaultColor();
    return true;
}

template <class TImage>
bool CTilePacker<TImage>::Encode(const TImage& src, const NRECT* rect)
{
    NRECT r = rect ? *rect : NRECT(0, 0, src.Width(), src.Height());
    r.AlignDiv(TILE);
    // AlignDiv has turned r from pixels into tiles. The product is taken in 64 bits because two
    // int sides can exceed 32 bits, and an empty rectangle gives 0, matching loops that then make
    // no call.
    const int64_t count =
        r.width > 0 && r.height > 0 ? int64_t(r.width) * int64_t(r.height) : 0;
    return EncodeCells(src, count, [&r](auto&& cell) {
        for (int64_t j = r.y; j < int64_t(r.y) + r.height; ++j)
            for (int64_t i = r.x; i < int64_t(r.x) + r.width; ++i) cell(int(i), int(j));
    });
}

template <class TImage>
bool CTilePacker<TImage>::Encode(const TImage& src, const CDirtyRect& cells)
{
    std::vector<NRECT> rects;
    cells.GetRects(rects);
    // Cells of any unit, as the tiles they cover, each once, in row order.
    std::vector<std::pair<int, int>> tiles;
    for (NRECT r : rects) {
        if (r.width <= 0 || r.height <= 0) continue;
        r.AlignDiv(TILE);
        for (int j = r.y; j < r.y + r.height; ++j)
            for (int i = r.x; i < r.x + r.width; ++i) tiles.emplace_back(j, i);
    }
    if (tiles.empty()) return true;
    // Pairs hold the row first, so plain pair order is row order: column 3 of row 0 sorts before
    // column 0 of row 1. Sorting also brings equal tiles together, which std::unique needs to drop
    // tiles reached from several rectangles.
    std::sort(tiles.begin(), tiles.end());
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
    return EncodeCells(src, int64_t(tiles.size()), [&tiles](auto&& cell) {
        for (const auto& t : tiles) cell(t.second, t.first);
    });
}

template <class TImage>
bool CTilePacker<TImage>::Decode(TImage& dst) const
{
    using Rows = NTileRows<TImage>;
    if (!m_hasData) return true;
    const CBitBuffer& s = *m_stream;
    if (!s.m_data) return false;
    const size_t size = size_t(s.m_writtenBits >> 3);

    // One record's place in the stream; the body is null for empty records.
    struct NRecord {
        uint32_t col = 0, row = 0, kind = RecordEmpty;
        const uint8_t* body = nullptr;
        size_t bytes = 0;
    };
    const auto readRecord = [](NPackReader& in, NRecord* rec) {
        if (!in.Word(&rec->col) || !in.Word(&rec->row) || !in.Word(&rec->kind)) return false;
        rec->body = nullptr;
        rec->bytes = 0;
        uint32_t n = 0;
        switch (rec->kind) {
        case RecordEmpty:
            return true;
        case RecordFlat:
            rec->bytes = sizeof(PixelType);
            break;
        case RecordRaw:
            // Scatter later copies exactly TILE_BYTES from the body without a length, so any other
            // size has to fail here.
            if (!in.Word(&n) || n != uint32_t(TILE_BYTES)) return false;
            rec->bytes = n;
            break;
        case RecordSnappy:
            if (!in.Word(&n)) return false;
            rec->bytes = n;
            break;
        default:
            return false;
        }
        rec->body = in.Take(rec->bytes);
        return rec->body && in.Align4();
    };

    // First pass: the whole stream must be sound before the image is touched.
    NPackReader check(s.m_data, size);
    uint32_t count = 0;
    // Bounds the loop before it starts: with 24 bytes left at most 2 records fit, so a count of 3
    // is refused at once.
    if (!check.Word(&count) || count > check.Left() / RECORD_HEAD_BYTES) return false;
    for (uint32_t k = 0; k < count; ++k) {
        NRecord rec;
        if (!readRecord(check, &rec)) return false;
        const char* body = reinterpret_cast<const char*>(rec.body);
        if (rec.kind == RecordFlat) {
            PixelType c;
            // Copied out rather than read through a cast pointer, as a body is aligned to 4 bytes
            // in the stream while a colour may take 8.
            std::memcpy(&c, rec.body, sizeof c);
            if (!ValidFlat(c)) return false;
        } else if (rec.kind == RecordSnappy) {
            size_t length = 0;
            // The unpacked length must be exactly one tile, because RawUncompress in the second
            // pass takes no output size and writes straight into the tile.
            if (!snappy::GetUncompressedLength(body, rec.bytes, &length) ||
                length != size_t(TILE_BYTES) || !snappy::IsValidCompressedBuffer(body, rec.bytes))
                return false;
        }
    }

    // Second pass: apply. Only a failed allocation can stop it now.
    TImage flat;
    // A one-tile image that carries the colour for empty and flat records. It is made before the
    // loop, so running out of memory here leaves dst untouched.
    if (!flat.Resize(TILE, TILE)) return false;
    std::unique_ptr<uint8_t[]> scratch;
    NPackReader in(s.m_data, size);
    in.Word(&count);
    for (uint32_t k = 0; k < count; ++k) {
        NRecord rec;
        readRecord(in, &rec);
        if (rec.col >= unsigned(dst.TileCols()) || rec.row >= unsigned(dst.TileRows())) continue;
        const int col = int(rec.col), row = int(rec.row);
        if (rec.kind == RecordEmpty || rec.kind == RecordFlat) {
            PixelType c = dst.DefaultColor();
            if (rec.kind == RecordFlat) std::memcpy(&c, rec.body, sizeof c);
            // The cell loses its tile and takes the colour.
            flat.Fill(c);
            dst.CopyTile(col, row, flat, 0, 0);
            continue;
        }
        typename TImage::ImageType* tile = dst.TileAlloc(col, row);
        // Records applied before this point stay in dst.
        if (!tile) return false;
        if (rec.kind == RecordRaw) {
            Rows::Scatter(rec.body, tile);
            continue;
        }
        uint8_t* block = Rows::Block(tile);
        if (!block) {
            // Allocated on the first tile that lacks a usable block and reused for later ones.
            if (!scratch) scratch.reset(new (std::nothrow) uint8_t[size_t(TILE_BYTES)]);
            if (!scratch) return false;
            block = scratch.get();
        }
        snappy::RawUncompress(reinterpret_cast<const char*>(rec.body), rec.bytes,
                              reinterpret_cast<char*>(block));
        // True only when the tile was unpacked into scratch; a tile with its own block already has
        // its pixels.
        if (block == scratch.get()) Rows::Scatter(block, tile);
    }
    return true;
}

// The member definitions live in this file, so each pixel type needs its line here, paired with
// the extern declaration in the header.
template class CTilePacker<CImageTile<CImage64>>;
template class CTilePacker<CImageTile<CImage32>>;
template class CTilePacker<CImageTile<CImage16>>;
template class CTilePacker<CImageTile<CImage8>>;
template class CTilePacker<CImageTile<CImage1>>;

} // namespace zelk
