// The gradient readers on one input: as a list file and as a QVG file. A list that
// reads must save and read back whole, with as many gradients.
#include "tests/fuzz/fuzz_scratch.h"
#include "zelk/effect/file_grad.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    const std::wstring& path = fuzz::ScratchPath("fuzz_grad_file");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    // A list that does not read is kept aside under this name; the scratch folder
    // must not fill up with them.
    const std::wstring aside = CVazavFileGrad::DamagedCopyPath(path);

    std::vector<CGradMapMaker> list(1);
    const bool read = CVazavFileGrad::OpenList(path, list);
    NRemoveFile(aside);
    CVazavFileGrad::ImportQVG(path, list, 1);
    if (read) {
        const std::wstring copy = path + L".copy";
        std::vector<CGradMapMaker> back;
        if (CVazavFileGrad::SaveList(copy, list) &&
            (!CVazavFileGrad::OpenList(copy, back) || back.size() != list.size()))
            __builtin_trap();
        NRemoveFile(copy);
    }
    return 0;
}
