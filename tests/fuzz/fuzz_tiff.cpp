// The TIFF reader on arbitrary bytes, with each output kind present and absent.
#include "tests/fuzz/fuzz_scratch.h"
#include "zelk/codec/tiff_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    const std::wstring& path = fuzz::ScratchPath("fuzz_tiff");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    CImage32 image;
    CImage8 grey;
    CImage1 mono;
    int resolution = 0, bits = 0;
    OpenTiff(&image, &grey, &mono, resolution, bits, path, nullptr);
    OpenTiff(nullptr, nullptr, nullptr, resolution, bits, path, nullptr);
    return 0;
}
