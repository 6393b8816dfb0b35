// Feeds arbitrary bytes to the brush-list reader. Any crash, hang or sanitizer report
// is a bug.
#include "_vazav/codec/file_brush_list.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    const std::wstring& path = fuzz::ScratchPath("fuzz_brush_list");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    std::vector<CBrushInfo> brushes;
    std::vector<CBrushListGroup> groups;
    int active = 0, scroll = 0;
    CVazavFileBrush::OpenList(path, brushes, groups, active, scroll);
    return 0;
}
