// Arbitrary bytes imported as a layer: the first byte picks the file's suffix (the
// pictures Qt reads, or a native package), the rest is the file. The bounded picture
// read and the whole import onto a small canvas must refuse or add a layer; any crash,
// hang, sanitizer report or unbounded allocation is a bug.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/layer_import.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "zelk/core/image.h"
#include "zelk/core/nstring.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kSuffixes[] = {".png", ".jpg", ".bmp", ".gif", ".qvp"};
constexpr int kSuffixCount = int(sizeof(kSuffixes) / sizeof(kSuffixes[0]));

// One scratch file per suffix beside the target's own scratch name, removed at exit.
const std::wstring& Scratch(int suffix)
{
    static std::wstring paths[kSuffixCount];
    static const bool made = [] {
        const std::wstring& base = zelk::fuzz::ScratchPath("fuzz_layer_import");
        for (int i = 0; i < kSuffixCount; ++i) paths[i] = base + zelk::utf8_to_nstring(kSuffixes[i]);
        std::atexit([] {
            for (const std::wstring& p : paths) std::remove(zelk::nstring_to_utf8(p).c_str());
        });
        return true;
    }();
    (void)made;
    return paths[suffix];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int suffix = data[0] % kSuffixCount;
    const std::wstring& path = Scratch(suffix);
    if (!zelk::fuzz::WriteScratch(path, data + 1, size - 1)) return 0;
    const QString file = QString::fromStdWString(path);
    zelk::CImage32 image;
    if (importImage(file, &image) && (image.Width() < 1 || image.Height() < 1)) std::abort();
    zelk::HeronCanvas canvas(zelk::HM());
    if (!canvas.Data()) return 0;
    canvas.Initialize(64, 64, zelk::Layer32Bpp, 72);
    const int before = canvas.Engine().LayerNum();
    const TLayerImport result = ImportAsLayer(canvas, file);
    // Only a successful import may change the stack.
    if (result != TLayerImport::Added && canvas.Engine().LayerNum() != before) std::abort();
    return 0;
}
