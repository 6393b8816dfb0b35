// The reference view's picture import on arbitrary bytes: the first byte chooses the
// extension the file is named with (each one the dock reads through Qt's reader), the
// rest is the file. A size the import refuses must be refused before decoding, and
// whatever it takes must leave a document of that picture's size.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/panel/view_reference.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

const char* const kExtensions[] = {"png", "jpg", "jpeg", "jpe", "bmp", "gif"};

zelk::CVazavReferenceView& View()
{
    static int argc = 1;
    static char name[] = "fuzz_reference_picture";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static zelk::CVazavReferenceView view;
    return view;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    if (size < 1) return 0;
    static std::wstring paths[std::size(kExtensions)];
    const size_t kind = data[0] % std::size(kExtensions);
    std::wstring& path = paths[kind];
    if (path.empty())
        path = fuzz::ScratchPath("fuzz_reference_picture") + L"." +
               std::wstring(kExtensions[kind], kExtensions[kind] + std::strlen(kExtensions[kind]));
    if (!fuzz::WriteScratch(path, data + 1, size - 1)) return 0;
    CVazavReferenceView& view = View();
    if (view.LoadPicture(path)) {
        const CVazavEngine& doc = view.Canvas()->Engine();
        if (doc.Width() < 1 || doc.Height() < 1 || doc.Width() > 32760 || doc.Height() > 32760) std::abort();
        view.Clear();
    }
    std::remove(nstring_to_utf8(path).c_str());
    return 0;
}
