// The packed tile stream: a tile-aligned part of a tiled image in a compact,
// self-contained form, for the undo history and the packed layer snapshots. It is
// only ever kept in memory and read back by this program.
//
// Layout, all numbers unsigned 32-bit little-endian words, every record starting on
// a multiple of 4 bytes, padding bytes 0:
//   N, then N records of
//   column, row, kind
//     kind 255 (flat):  the colour's bytes (1, 1, 2, 4 or 8), padded to 4
//     kind 0 (raw):     L = tile bytes, the tile's rows top first as the tile stores
//                       them, padded
//     kind 2 (snappy):  C, the raw (unframed) snappy block of those L bytes, padded
//     kind 128 (empty): no body
// Every tile is a whole TILE x TILE tile, also at the right and bottom edge.
#pragma once

#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_bit.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <memory>

namespace zelk {

template <class TImage>
class CTilePacker {
public:
    using PixelType = typename TImage::PixelType;

    // How non-uniform tiles are stored; also the kind word of their records.
    enum TMode : int64_t { ModeRaw = 0, ModeSnappy = 2 };
    enum TRecord : uint32_t { RecordRaw = 0, RecordSnappy = 2, RecordEmpty = 128, RecordFlat = 255 };

    static constexpr int TILE = TImage::TILE;
    // The pixel bytes of one tile, L of a raw record.
    static constexpr int TILE_BYTES = TImage::TILE_ROW_BYTES * TImage::TILE;
    // Growth steps of the packer's own stream and of the encoder's work buffer.
    static constexpr int STREAM_STEP = 1024;
    static constexpr int ENCODE_STEP = 0x100000;

    // compress: 0 stores tiles raw; any other value compresses them with snappy.
    explicit CTilePacker(int compress);
    CTilePacker(const CTilePacker&) = delete;
    CTilePacker& operator=(const CTilePacker&) = delete;

    // Packs the tiles covering rect (pixels of src; null = the whole image). Cells
    // outside src's grid are recorded as src's default colour. False, with the
    // packer holding nothing, when memory runs out.
    bool Encode(const TImage& src, const NRECT* rect);
    // Packs the tiles of the cells the dirty map marks, rows top to bottom, columns
    // left to right, each tile once. Nothing marked: true, the packer stays empty.
    bool Encode(const TImage& src, const CDirtyRect& cells);
    // Writes the stream back into dst; cells it does not name stay as they are, and
    // records for cells outside dst's grid are skipped. The whole stream is checked
    // before anything is written: a damaged stream gives false and leaves dst alone.
    // A packer that holds nothing gives true and changes nothing.
    bool Decode(TImage& dst) const;

    bool HasData() const { return m_hasData; }
    int64_t Mode() const { return m_mode; }
    // The stream's bytes as written, and its allocated capacity.
    CBitBuffer& Stream() { return *m_stream; }
    const CBitBuffer& Stream() const { return *m_stream; }
    int64_t Capacity() const { return m_stream->m_capacity; }
    PixelType DefaultColor() const { return m_defaultColor; }

private:
    template <class Cells>
    bool EncodeCells(const TImage& src, int64_t count, Cells forEachCell);

    bool m_hasData = false;
    int64_t m_mode = ModeSnappy;
    std::unique_ptr<CBitBuffer> m_stream;
    PixelType m_defaultColor{};
};

using CTilePacker64 = CTilePacker<CImageTile<CImage64>>;
using CTilePacker32 = CTilePacker<CImageTile<CImage32>>;
using CTilePacker16 = CTilePacker<CImageTile<CImage16>>;
using CTilePacker8 = CTilePacker<CImageTile<CImage8>>;
using CTilePacker1 = CTilePacker<CImageTile<CImage1>>;

extern template class CTilePacker<CImageTile<CImage64>>;
extern template class CTilePacker<CImageTile<CImage32>>;
extern template class CTilePacker<CImageTile<CImage16>>;
extern template class CTilePacker<CImageTile<CImage8>>;
extern template class CTilePacker<CImageTile<CImage1>>;

} // namespace zelk
