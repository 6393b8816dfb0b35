// The BMP header check and the BMP reading on arbitrary bytes.
#include "tests/fuzz/fuzz_scratch.h"
#include "zelk/codec/bmp_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    const std::wstring& path = fuzz::ScratchPath("fuzz_bmp");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    int bits = 0;
    bool compressed = false, palette = false;
    CheckBitmapHeader(path, bits, compressed, palette);
    CImage32 image;
    OpenBitmapDIB(image, path);
    return 0;
}
