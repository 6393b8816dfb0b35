// The package readers past the header check: the input is a package whose header
// sizes are made to agree with its length (the XML size clipped to what follows the
// header, the binary size the rest), so that mutations reach the document XML, the
// layers and the records instead of stopping at a size that does not add up.
#include "tests/fuzz/fuzz_package_readers.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void PutLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint32_t GetLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    constexpr size_t kHeader = size_t(CVazavFileQVP::HEADER_SIZE);
    // Inputs without a header of their own get one, the XML taking the whole body.
    std::vector<uint8_t> package(kHeader, 0);
    std::memcpy(package.data(), "qvopack", 8);
    const bool framed = size >= kHeader && std::memcmp(data, "qvopack", 8) == 0;
    const uint8_t* body = framed ? data + kHeader : data;
    const size_t bodySize = framed ? size - kHeader : size;
    package.insert(package.end(), body, body + bodySize);
    const uint32_t xml = framed ? std::min<uint32_t>(GetLE32(data + 12), uint32_t(bodySize)) : uint32_t(bodySize);
    PutLE32(package.data() + 12, xml);
    PutLE32(package.data() + 16, uint32_t(bodySize - xml));

    const std::wstring& path = fuzz::ScratchPath("fuzz_qvp_package");
    if (fuzz::WriteScratch(path, package.data(), package.size())) fuzz::ReadPackageEveryWay(path, true);
    return 0;
}
