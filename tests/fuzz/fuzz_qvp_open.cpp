// Feeds arbitrary bytes to every reader of a package: the checks, the document
// reader, the thumbnail and the summary. Any crash, hang or sanitizer report is a bug.
#include "_vazav/document/document_engine.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_document_info.h"
#include "_vazav/qvp/qvo_open_info.h"
#include "zelk/core/file.h"
#include "zelk/core/nstring.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    static const std::wstring path = [] {
        // One scratch file of a unique name per run, removed at the end.
        std::string name = nstring_to_utf8(NTempPath()) + "fuzz_qvp_open_XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0) close(fd);
        static const std::string keep = name;
        std::atexit([] { std::remove(keep.c_str()); });
        return utf8_to_nstring(name);
    }();
    FILE* f = NFOpen(path, L"wb");
    if (!f) return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) return 0;

    CVazavFileQVP::IsValidStrict(path);
    CVazavEngine engine(nullptr, nullptr, nullptr, nullptr);
    engine.Initialize(16, 16);
    CQVOOpenInfo info;
    CVazavFileQVP::Open(&engine, path, nullptr, &info, nullptr);
    CImage32 thumb;
    int w = 0, h = 0;
    CVazavFileQVP::OpenThumb(&thumb, path, &w, &h);
    CQVODocumentInfo summary;
    CVazavFileQVP::OpenDocumentInfo(path, &summary);
    return 0;
}
