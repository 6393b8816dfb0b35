// The profile readers of image files: the first byte chooses a PNG (iCCP chunk) or a
// JPEG (APP2 segments) read, the rest follows that format's signature, so that
// mutations reach the chunks and segments; a profile found goes on to the colour
// management as a document's RGB profile would.
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/icc_embedded.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    if (size == 0) return 0;
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t kJpeg[] = {0xFF, 0xD8};
    const bool png = (data[0] & 1) == 0;
    std::vector<uint8_t> file;
    if (png) file.assign(kPng, kPng + sizeof kPng);
    else file.assign(kJpeg, kJpeg + sizeof kJpeg);
    file.insert(file.end(), data + 1, data + size);

    const std::wstring& path = fuzz::ScratchPath("fuzz_icc");
    if (!fuzz::WriteScratch(path, file.data(), file.size())) return 0;
    std::vector<unsigned char> profile;
    if (png) ReadPngICCProfile(path, CVazavEngineCMS::PROFILE_MAX_BYTES, profile);
    else ReadJpegICCProfile(path, CVazavEngineCMS::PROFILE_MAX_BYTES, profile);
    CVazavEngineCMS cms;
    if (png) cms.OpenProfilePNG(path);
    else cms.OpenProfileJpeg(path);
    return 0;
}
