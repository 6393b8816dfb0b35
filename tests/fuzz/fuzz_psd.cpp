// Every PSD reader on one input: the flattened composite into each image kind, the
// thumbnail, the image-data check and the layered reader into a document.
#include "_vazav/codec/psd_open.h"
#include "_vazav/document/document_engine.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "zelk/codec/psd_util.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    const std::wstring& path = fuzz::ScratchPath("fuzz_psd");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    CImage32 image;
    OpenPSD(path, &image);
    CImage8 image8;
    CImage1 image1;
    OpenPSD(path, &image8, &image1);
    int w = 0, h = 0;
    OpenPSDThumb(path, &image, &w, &h, nullptr);
    std::vector<std::string> messages;
    IsValidPSD(path, messages);
    CVazavEngine engine(nullptr, nullptr, nullptr, nullptr);
    COpenPSDInfo info;
    OpenPSD(path, &engine, &info, nullptr);
    return 0;
}
