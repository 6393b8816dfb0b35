// The PNG and APNG reader on arbitrary bytes: the chunk walk frame by frame, the
// all-frames decode, and the quick questions, each with the limits the program
// reads with: a stated size the program would accept is what the fuzzer must survive.
#include "tests/fuzz/fuzz_scratch.h"
#include "zelk/codec/apng_decoder.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    const std::wstring& path = fuzz::ScratchPath("fuzz_png");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    CApngDecoder decoder;
    if (decoder.Open(path)) {
        CImage32 image;
        bool got = false;
        int number = 0, num = 0, den = 0;
        for (int chunks = 0; chunks < 100000 && decoder.Decode(image, got, number, num, den); ++chunks) {}
    }
    std::vector<CImage32> frames;
    CApngDecoder::Decode(path, frames);
    int w, h, n, p;
    CApngDecoder::IsAPNG(path, w, h, n, p);
    CApngDecoder::TotalSec(path);
    return 0;
}
