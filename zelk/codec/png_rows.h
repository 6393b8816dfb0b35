// The pixel data of one PNG image or APNG frame, fed as it arrives: the zlib
// stream is inflated row by row, each row unfiltered against the row above of
// the same pass and expanded into 32-bit pixels. Only two rows are held, so the
// memory does not grow with the compressed size or the raw size.
//
// Every colour type and bit depth of PNG is expanded, Adam7 interlacing included:
// grey of 1, 2 and 4 bits is scaled to 8 bits (v * 255 / (2^depth - 1)); 16-bit
// samples become v / 257 rounded to the nearest; indexed pixels take the palette
// entry (an index past the palette reads the entry as it was set, by default
// opaque black); the tRNS key of grey and RGB images is compared at the stored
// depth and gives alpha 0. Output pixels are 0xAARRGGBB, straight alpha.
//
// The stream must inflate to exactly the raw size the header states: more data,
// a stream that ends early, a filter type above 4 or a damaged stream fail.
#pragma once

#include "zelk/codec/png_chunk.h"
#include "zelk/core/pixel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zelk {

class CImage32;

// The colours that come from PLTE and tRNS.
struct NPngColours {
    TBpp32 palette[256];
    bool hasKey = false;
    // The transparent grey or R, G, B at the stored depth.
    uint16_t key[3] = {0, 0, 0};

    NPngColours();
};

class CPngRowDecoder {
public:
    CPngRowDecoder();
    ~CPngRowDecoder();
    CPngRowDecoder(const CPngRowDecoder&) = delete;
    CPngRowDecoder& operator=(const CPngRowDecoder&) = delete;

    // The bytes of the filtered rows of a width x height image (Adam7 passes
    // included), in 64 bits; 0 for an invalid depth.
    static uint64_t RawSize(const CApng::TPngHeader& header, uint32_t width, uint32_t height);

    // Readies out for the first row; it must leave out width x height.
    using TPrepare = std::function<bool(CImage32* out)>;

    // Starts an image of width x height into out; the header gives depth, colour
    // type and interlace. out is sized only when the first row has inflated (by
    // prepare when given, else by a plain resize), so a header alone never costs
    // its pixels. False when the depth is invalid. colours must stay valid until
    // Finish.
    bool Begin(const CApng::TPngHeader& header, int width, int height, const NPngColours* colours,
               CImage32* out, TPrepare prepare = nullptr);
    // False once the stream is damaged or holds more than the raw size.
    bool Feed(const unsigned char* data, size_t size);
    // True when every row arrived and the stream ended. Ends the image either way.
    bool Finish();

    static int PaethPredictor(int a, int b, int c);

private:
    void StartPass();
    bool RowDone();
    bool PrepareOut();
    void Expand(const unsigned char* row);
    void End();

    struct NStream;
    std::unique_ptr<NStream> m_stream;
    CApng::TPngHeader m_header;
    const NPngColours* m_colours = nullptr;
    CImage32* m_out = nullptr;
    TPrepare m_prepare;
    bool m_outReady = false;
    int m_width = 0, m_height = 0;
    int m_pass = 0;
    int m_passWidth = 0, m_passHeight = 0, m_passRow = 0;
    size_t m_rowBytes = 0;
    int m_bpp = 1;
    std::vector<unsigned char> m_row, m_prev;
    size_t m_filled = 0;
    bool m_rowsDone = false;
    bool m_ended = false;
    bool m_failed = false;
};

} // namespace zelk
