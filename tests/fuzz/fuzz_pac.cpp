// The record container on its own: lookups by name from a few offsets, payload reads
// with and without a cap, and a record copied into another file and read back.
#include "tests/fuzz/fuzz_scratch.h"
#include "zelk/core/pac.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    const std::wstring& path = fuzz::ScratchPath("fuzz_pac");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    const char* names[] = {"a", "b", "thumb", "layer0img", "layer0mask", "icc_rgb", ""};
    const int offsets[] = {0, 132, int(size / 2)};
    for (int offset : offsets) {
        CPackerDecode decoder;
        if (!decoder.Open(path)) return 0;
        decoder.SetOffset(offset);
        for (const char* name : names) {
            TPackerHeader header;
            void* payload = nullptr;
            decoder.GetHeader(name, &header);
            decoder.Get(name, &header, &payload);
            std::free(payload);
            payload = nullptr;
            decoder.Get(name, &header, &payload, 4096);
            std::free(payload);
            payload = nullptr;
            CPackerDecode::GetDirect(path, offset, name, &header, &payload);
            std::free(payload);
        }
    }
    // A copied record keeps its stored bytes and reads back under its new name.
    const std::wstring copy = path + L".copy";
    {
        CPackerDecode decoder;
        CFileSeek out;
        if (decoder.Open(path) && out.OpenWrite(copy)) decoder.Get("a", "copied", &out);
    }
    CPackerDecode back;
    TPackerHeader header;
    void* payload = nullptr;
    if (back.Open(copy) && back.Get("copied", &header, &payload)) std::free(payload);
    NRemoveFile(copy);
    return 0;
}
