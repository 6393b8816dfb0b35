// The swatch reader; colours that read must save and read back the same.
#include "tests/fuzz/fuzz_scratch.h"
#include "zelk/codec/file_aco.h"

#include <cstdint>
#include <vector>

// Writes the input to a scratch file, reads it, and sends colours that read through a save and a
// second read, comparing the count and each color in order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    const std::wstring& path = fuzz::ScratchPath("fuzz_aco");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    std::vector<CVazavPalette> colours;
    if (!OpenACO(path, colours)) {
        // A failed read must leave the list empty, so callers never see half a palette.
        if (!colours.empty()) __builtin_trap();
        return 0;
    }
    const std::wstring copy = path + L".copy";
    std::vector<CVazavPalette> back;
    if (!SaveACO(copy, colours) || !OpenACO(copy, back) || back.size() != colours.size()) __builtin_trap();
    for (size_t i = 0; i < back.size(); ++i)
        if (back[i].color != colours[i].color) __builtin_trap();
    NRemoveFile(copy);
    return 0;
}
