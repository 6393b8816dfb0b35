/*
 * Recognises and writes the PNG signature and chunk names, and answers which sample layouts are
 * allowed. Names are compared as four raw bytes, so case matters, and the callers must supply that
 * many.
 */
#include "zelk/codec/png_chunk.h"

#include <cstring>

namespace zelk {

namespace {

const unsigned char kSignature[CApng::SIGNATURE_SIZE] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

struct NChunkName {
    const char* name;
    int code;
};

// GetChunkType searches this table from the top and gives ChunkOther for a name not in it, so a
// new chunk needs a code in TChunk and a row here.
const NChunkName kChunks[] = {
    {"IHDR", CApng::ChunkIHDR}, {"IEND", CApng::ChunkIEND}, {"IDAT", CApng::ChunkIDAT},
    {"tRNS", CApng::ChunkTRNS}, {"iCCP", CApng::ChunkICCP}, {"PLTE", CApng::ChunkPLTE},
    {"acTL", CApng::ChunkACTL}, {"fcTL", CApng::ChunkFCTL}, {"fdAT", CApng::ChunkFDAT},
};

} // namespace

bool CApng::CheckPngHeader(const unsigned char* bytes)
{
    return std::memcmp(bytes, kSignature, SIGNATURE_SIZE) == 0;
}

void CApng::SetPngHeader(unsigned char* bytes) { std::memcpy(bytes, kSignature, SIGNATURE_SIZE); }

bool CApng::CheckChunkType(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

void CApng::SetChunkType(unsigned char* type, const char* name) { std::memcpy(type, name, 4); }

int CApng::GetChunkType(const unsigned char* type)
{
    for (const NChunkName& c : kChunks)
        if (CheckChunkType(type, c.name)) return c.code;
    return ChunkOther;
}

bool CApng::ValidDepth(int colorType, int depth)
{
    switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Indexed colour (3) counts one sample, the palette index, although it shows as RGB. Multiplied by
// the depth this gives the bits of a pixel: RGBA at 16 bits has 4 * 16 = 64.
int CApng::Channels(int colorType)
{
    switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

} // namespace zelk
