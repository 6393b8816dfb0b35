// Feeds arbitrary bytes to the brush-file import, which stores the embedded files in
// data folders of its own, emptied after every input. Any crash, hang or sanitizer
// report is a bug.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/codec/file_qvb.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    static QTemporaryDir folder;
    static const std::wstring root = [] {
        for (const char* sub : {"bitmap", "texture", "script"}) QDir(folder.path()).mkdir(sub);
        CBrushScriptState::SetFolder(folder.path().toStdWString() + L"/script/");
        return folder.path().toStdWString() + L"/";
    }();
    const std::wstring& path = fuzz::ScratchPath("fuzz_qvb_import");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    CBrushInfo brush;
    CVazavFileQVB::Import(path, brush, root + L"bitmap/", root + L"texture/");
    for (const char* sub : {"bitmap", "texture", "script"}) {
        QDir dir(folder.path() + "/" + sub);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) dir.remove(name);
    }
    return 0;
}
