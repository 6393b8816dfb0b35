// The pieces of the PNG file layout that the APNG writer and reader share: the
// eight-byte signature, chunk type names and their codes, and the stored IHDR.
// Every multi-byte number in a PNG file is big-endian.
#pragma once

#include <cstdint>

namespace zelk {

class CApng {
public:
    enum TChunk : int {
        ChunkOther = -1,
        ChunkIHDR = 1,
        ChunkIEND = 2,
        ChunkIDAT = 3,
        ChunkTRNS = 4,
        ChunkICCP = 5,
        ChunkPLTE = 6,
        ChunkACTL = 10,
        ChunkFCTL = 11,
        ChunkFDAT = 12,
    };

    // IHDR as stored; width and height in host order once read.
    struct TPngHeader {
        uint32_t width = 0;
        uint32_t height = 0;
        uint8_t depth = 0;
        uint8_t colorType = 0;
        uint8_t compression = 0;
        uint8_t filter = 0;
        uint8_t interlace = 0;
    };

    static constexpr int SIGNATURE_SIZE = 8;
    // The most pixels a side of an image may have here.
    static constexpr uint32_t MAX_SIDE = 32760;

    static bool CheckPngHeader(const unsigned char* bytes);
    static void SetPngHeader(unsigned char* bytes);
    static bool CheckChunkType(const unsigned char* type, const char* name);
    static void SetChunkType(unsigned char* type, const char* name);
    static int GetChunkType(const unsigned char* type);

    static uint32_t ReadU32(const unsigned char* p)
    {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    static uint16_t ReadU16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
    static void WriteU32(unsigned char* p, uint32_t v)
    {
        p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
    }
    static void WriteU16(unsigned char* p, uint16_t v) { p[0] = uint8_t(v >> 8), p[1] = uint8_t(v); }

    // Whether depth and colour type form one of the combinations PNG allows
    // (grey 1/2/4/8/16, RGB 8/16, indexed 1/2/4/8, grey-alpha and RGBA 8/16).
    static bool ValidDepth(int colorType, int depth);
    // Samples per pixel of a colour type; 0 for an unknown type.
    static int Channels(int colorType);
};

} // namespace zelk
