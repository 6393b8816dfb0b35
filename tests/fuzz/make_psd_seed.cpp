// Writes small PSD files of our own writer into the folder named on the command line:
// the starting corpus of the PSD fuzzer (layered with a folder, a mask and every
// pixel kind; flat RGB, grey and bitmap; raw and PackBits).
#include "_vazav/codec/psd_save.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/engine_services.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "tests/fuzz/seed_dots.h"
#include "zelk/core/nstring.h"

#include <string>

namespace {

using namespace zelk;

using fuzz::Dots;

// Appends a layer of the given kind and gives it the document's current size, so OnResize must
// come before this call. Returns null when the engine appends nothing.
CVazavLayer* Add(CVazavEngine& e, TLayerType kind)
{
    int index = -1;
    const int id = e.NextLayerID();
    CVazavLayer* l = e.AppendLayer(&index);
    if (l) {
        l->Initialize(kind, e.Width(), e.Height(), &e);
        l->SetID(id);
    }
    return l;
}

bool Save(CVazavEngine& e, const std::string& folder, const char* name, bool rle)
{
    CSavePSDInfo info;
    info.rle = rle;
    return SavePSD(utf8_to_nstring(folder + "/" + name), &e, &info, nullptr, nullptr, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    zelk::InstallEngineServices();
    const std::string folder = argv[1];
    bool ok = true;
    // Each pass writes one layered file and three single-layer ones, eight files in all; the rle
    // or raw part of the name keeps the second pass from overwriting the first.
    for (bool rle : {true, false}) {
        CVazavEngine e(nullptr, nullptr, nullptr, nullptr);
        // The width is no multiple of 8, so a row at one bit per pixel ends inside a byte: 19
        // pixels fill two bytes and 3 bits of a third. The width of 11 below does the same.
        e.OnResize(19, 13);
        e.SetTransparentBG(false);
        Dots(Add(e, Layer32Bpp)->Img32(), MakeBpp32(0x80FF8040));
        Dots(Add(e, Layer8Bpp)->Img8(), TBpp8{200});
        Dots(Add(e, Layer1Bpp)->Img1(), TBpp1{1});
        CVazavLayer* masked = Add(e, Layer32Bpp);
        Dots(masked->Img32(), MakeBpp32(0xFF102030));
        Dots(masked->CreateMask(CVazavLayerProp::OpLayer)->Img(), TBpp16{40000});
        CVazavLayer* group = Add(e, LayerFolder);
        // The folder is linked by its id, which Add has already set, and not by its place in the
        // stack. Only the masked layer goes into it; the three layers before it keep the parent
        // they were made with.
        masked->SetParentID(group->ID());
        ok &= Save(e, folder, rle ? "layered_rle.psd" : "layered_raw.psd", rle);
        // A fresh document for each kind keeps it to a single added layer, and the kind's number
        // in the file name keeps the three files apart.
        for (TLayerType kind : {Layer32Bpp, Layer8Bpp, Layer1Bpp}) {
            CVazavEngine f(nullptr, nullptr, nullptr, nullptr);
            f.OnResize(11, 7);
            f.SetTransparentBG(true);
            CVazavLayer* l = Add(f, kind);
            if (kind == Layer32Bpp) l->Img32().Fill(MakeBpp32(0xFF336699));
            if (kind == Layer8Bpp) Dots(l->Img8(), TBpp8{90});
            if (kind == Layer1Bpp) Dots(l->Img1(), TBpp1{1});
            const std::string name = std::string("flat") + std::to_string(int(kind)) + (rle ? "_rle.psd" : "_raw.psd");
            ok &= Save(f, folder, name.c_str(), rle);
        }
    }
    // A failed save does not end the loops, so the status is 1 if even one file failed, though the
    // others may have been written.
    return ok ? 0 : 1;
}
