// Layer pixels in the native format: the tile pack (binType 2) that layer images and masks
// are written as, and the older row stream (binType 1) still used for material bitmaps
// and vector-object images. T is one of the tiled image types CImageTile<CImage1 ...
// CImage64>.
//
// Tile pack, all words unsigned 32-bit little-endian, offsets from the pack's start:
//   tileCount N (0: the pack ends here, 4 bytes), tileSize (always 128), then N records
//   tileX, tileY, method (0 zlib, 1 snappy), dataSize, data, zero padding to a multiple
//   of 4. The data decompresses to the tile's rows top to bottom as the tile stores them
//   (1 bit least significant bit first, 16 and 64 bits little-endian, 32 bits 0xAARRGGBB).
//   Only non-empty tiles are listed (a pixel block, or a flat colour other than 0); a
//   flat tile is written as a full tile of its colour.
// Row stream: records of the row index y and the first ceil(w / 64) * 64 pixels of row y,
//   for every row of a tile row that holds a non-empty tile, ascending, no header.
//
// Readers treat the bytes as hostile: every count, length and position is checked
// against what is left and against the image, and a damaged pack ends the read with
// false, keeping what was decoded before.
#pragma once

#include "_vazav/qvp/qvo_open_budget.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_bit.h"
#include "zelk/core/npos.h"
#include "zelk/core/runner.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelk {

// Edge of a tile in a pack; packs of any other tile size are refused.
constexpr int kTilePackTileSize = 128;
// Uncompressed tile data per worker of a parallel pack, and of a parallel read.
constexpr int64_t kTilePackBytesPerWorker = 4 << 20;

// Writes the tile pack of image at the current position of out; packs on several
// workers when the image holds more than one worker's share of tiles.
template <class T>
bool GetPackedTile2_MT(T& image, CFileSeek* out, bool zlib);
// The single-thread writer: tiles in row-major order.
template <class T>
bool GetPackedTile2_Old(T& image, CFileSeek* out, bool zlib);
// The parallel writer with a given number of workers (1 .. 16): worker k packs the
// listed tiles k, k + workers, ...; the outputs follow each other in worker order, so
// the bytes do not depend on the scheduling.
template <class T>
bool GetPackedTile2_Workers(T& image, CFileSeek* out, bool zlib, int workers);
// A tile pack written over several calls, so that a writer on the GUI thread can stop
// between bands of tiles. The cells to write are listed, and the head written, when
// the stream begins; each listed cell is written as it is when its band comes, so the
// pack holds exactly the records it announced. The image must outlive the stream.
class CTilePackStream {
public:
    virtual ~CTilePackStream() = default;
    // Packs the next listed tiles, about rawBytes of tile data and at least one tile,
    // on several workers when the band holds enough tiles. The tile bytes packed, or
    // -1 when a write failed.
    virtual int64_t Step(CFileSeek* out, int64_t rawBytes) = 0;
    virtual bool Done() const = 0;
};
// Null when the head could not be written or the image holds too many tiles.
template <class T>
std::unique_ptr<CTilePackStream> BeginTilePackStream(const T& image, CFileSeek* out, bool zlib);
// Reads a tile pack of length bytes into image, sized to the stored size beforehand;
// inflates on several workers when the pack holds more than one worker's share of
// tiles. The image and the answer are those of the single-thread reader. *damaged
// (when given) is raised by one for each applied record whose data did not give a
// whole tile, which keeps what its cell held where the data fell short. Each tile
// is charged to budget (when given) before it is made and refunded when it turns out
// flat; a tile the budget has no room for ends the read with false.
template <class T>
bool ExtractPackedTile2_MT(T& image, const unsigned char* data, int length, int* damaged = nullptr,
                           CQvoOpenBudget* budget = nullptr);
// The single-thread reader: each record decoded into its cell in stored order.
template <class T>
bool ExtractPackedTile2_Old(T& image, const unsigned char* data, int length, int* damaged = nullptr,
                            CQvoOpenBudget* budget = nullptr);
// The parallel reader with a given number of workers (1 .. 16): the layout is walked
// and checked first, the workers inflate the records into tiles of their own, and the
// tiles then take their cells in stored order, up to the first that failed. A pack
// naming a cell twice is read by the single-thread reader.
template <class T>
bool ExtractPackedTile2_Workers(T& image, const unsigned char* data, int length, int workers);

// Appends the row stream of image to out; a failure to grow shows in out's error flag.
template <class T>
bool GetPackedTile_Old(T& image, CBitBuffer* out);
// Reads a row stream of length bytes into image, sized beforehand.
template <class T>
bool ExtractPackedTile_Old(T& image, const unsigned char* data, int length);

// One worker of a parallel pack, run through NRun<CGetPackedThread<T>>.
template <class T>
class CGetPackedThread {
public:
    struct Param {
        const T* image = nullptr;
        // Room for one compressed tile: twice the tile bytes.
        unsigned char* buffer = nullptr;
        int bufferSize = 0;
        const std::vector<NPOS>* tiles = nullptr;
        bool zlib = true;
        CBitBuffer* out = nullptr;
        bool failed = false;
        // This worker's first list index and the stride between its tiles.
        int first = 0;
        int step = 1;
        // One tile's bytes, for flat tiles expanded to full tiles.
        unsigned char* flat = nullptr;
    };
    static void Func(void* param);
};

}  // namespace zelk
