// Writes small gradient lists, QVG files and swatch files with our own writers into
// the folder named on the command line: the starting corpus of the gradient and
// swatch fuzzers ("grad" or "aco" picks which).
#include "zelk/blend/image_services.h"
#include "zelk/codec/file_aco.h"
#include "zelk/core/nstring.h"
#include "zelk/effect/file_grad.h"
#include "zelk/effect/grad_presets.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zelk;

// Writes one list file of four gradients, one list file with no entries, and each gradient again
// in a file of its own. The folder must already exist as far as this code goes, since nothing here
// creates it.
bool Gradients(const std::wstring& folder)
{
    using P = CGradMapPreset;
    std::vector<CGradMapMaker> list = {P::ForeBG(L"a"), P::BarberPole2(L"b"), P::Spectrum(L"c"),
                                       P::FourTone4(L"\u7A7A")};
    // These changes come before the first save, so grad.xml and the single files are written from
    // the same altered entries; entries 0 and 3 stay as their presets made them.
    list[1].SetImportFileName(L"pole.qvg");
    list[2].SetHasDefault(false);
    list[2].SetHue(40);
    bool ok = CVazavFileGrad::SaveList(folder + L"/grad.xml", list);
    std::vector<CGradMapMaker> none;
    ok &= CVazavFileGrad::SaveList(folder + L"/empty.xml", none);
    // The position in the list is the file name, 0.qvg to 3.qvg. With &= the export on the right
    // still runs after an earlier failure, so one bad file does not stop the rest.
    for (size_t i = 0; i < list.size(); ++i)
        ok &= CVazavFileGrad::ExportQVG(folder + L"/" + std::to_wstring(i) + L".qvg", list[i]);
    return ok;
}

bool Swatches(const std::wstring& folder)
{
    std::vector<CVazavPalette> colours;
    bool ok = SaveACO(folder + L"/none.aco", colours);
    // The list grows by one colour per pass and is saved each time, so 1.aco holds the first
    // colour, 3.aco the first three and 5.aco all five.
    for (uint32_t argb : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u, 0xFF010203u}) {
        CVazavPalette c;
        c.color = MakeBpp32(argb);
        colours.push_back(c);
        ok &= SaveACO(folder + L"/" + std::to_wstring(colours.size()) + L".aco", colours);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "grad") != 0 && std::strcmp(argv[1], "aco") != 0)) {
        std::fprintf(stderr, "usage: make_codec_seed grad|aco <folder>\n");
        return 2;
    }
    zelk::InstallImagingServices();
    const std::wstring folder = utf8_to_nstring(argv[2]);
    const bool ok = std::strcmp(argv[1], "grad") == 0 ? Gradients(folder) : Swatches(folder);
    if (!ok) std::fprintf(stderr, "make_codec_seed: a file could not be written\n");
    return ok ? 0 : 1;
}
