// Feeds arbitrary bytes to every reader of a package: the checks, the document
// reader, the thumbnail and the summary. Any crash, hang or sanitizer report is a bug.
#include "tests/fuzz/fuzz_package_readers.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    const std::wstring& path = fuzz::ScratchPath("fuzz_qvp_open");
    if (fuzz::WriteScratch(path, data, size)) fuzz::ReadPackageEveryWay(path, false);
    return 0;
}
