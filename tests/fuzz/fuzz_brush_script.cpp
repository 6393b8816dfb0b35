// Feeds one brush script text per input to the script host: the declarations a
// brush record reads (SetParam), then a short stroke on a small layer and the
// stroke's end, under the program's own instruction and time limits. Any crash,
// hang, exit or sanitizer report is a bug.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "zelk/core/file.h"
#include "zelk/core/nstring.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One scratch folder per run holding the script file, removed at the end.
const std::string& Folder()
{
    static const std::string folder = [] {
        std::string name = zelk::nstring_to_utf8(zelk::NTempPath()) + "fuzz_brush_script_XXXXXX";
        if (!mkdtemp(name.data())) return std::string();
        static const std::string keep = name;
        std::atexit([] {
            std::remove((keep + "/fuzz.bs").c_str());
            rmdir(keep.c_str());
        });
        return name;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    static const bool once = [] {
        CVazavBrushDraw::InstallDrawService();
        CBrushScriptState::SetFolder(utf8_to_nstring(Folder()));
        return true;
    }();
    (void)once;
    if (Folder().empty()) return 0;
    FILE* f = std::fopen((Folder() + "/fuzz.bs").c_str(), "wb");
    if (!f) return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) return 0;

    CBrushInfo info;
    info.SetType(BrushProgram);
    info.m_prop.m_fileName = L"fuzz.bs";
    CVazavBrushProgram::SetParam(&info, true, true);
    info.SetSize(8.0, true);

    constexpr int W = 32, H = 32;
    CImageTile<CImage32> layer, copy;
    CVazavBrushDensity density;
    if (!layer.Resize(W, H) || !copy.Resize(W, H) || !density.ResizeDensity(W, H)) return 0;
    CBrushStroke stroke;
    stroke.SetInfo(&info);
    CVazavBrushUpdateInfo update(&info);
    CVazavBrush brush;
    brush.Set32(nullptr, &layer, &copy, nullptr, &density);
    brush.SetCanvas(W, H, 350, 0.0, 1.0);
    brush.SetType(BrushProgram);
    brush.SetSeed(1);
    for (int i = 0; i < 4; ++i) stroke.Add(CStrokePoint(4.0 + 7 * i, 16.0 + (i % 2), 1.0));
    CDirtyRect dirty(W, H, 128);
    NRECT rect;
    brush.Update(&stroke, &update, &rect, &dirty);
    brush.LastProgram(&stroke, &update, 25.0, 16.0, 1.0);
    return 0;
}
