// Writes a few small, valid packages into the folder named on the command line: the
// starting corpus of the package fuzzer, so that its mutations begin from files that
// reach every reader (layers of each kind, a mask, materials, a vector object).
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/vector_object.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_save_info.h"
#include "tests/fuzz/seed_dots.h"
#include "zelk/core/nstring.h"

#include <cstdio>
#include <string>

namespace {

using namespace zelk;

using fuzz::Dots;

bool Save(CVazavEngine& e, const std::string& folder, const char* name, bool zlib)
{
    CQVOSaveInfo info(zlib, nullptr);
    return CVazavFileQVP::Save(&e, utf8_to_nstring(folder + "/" + name), &info);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_qvp_seed <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    int failed = 0;

    CVazavEngine plain(nullptr, nullptr, nullptr, nullptr);
    plain.Initialize(32, 24);
    failed += !Save(plain, folder, "plain.qvp", true);

    CVazavEngine rich(nullptr, nullptr, nullptr, nullptr);
    rich.Initialize(160, 140);
    CVazavLayer* colour = rich.AddLayer32(nullptr, false, false);
    Dots(colour->Img32(), MakeBpp32(0xFF3080F0u));
    if (CVazavLayerMask* mask = colour->CreateMask(CVazavLayerProp::OpLayer)) Dots(mask->Img(), TBpp16{30000});
    CVazavLayerOverlayProp frame;
    frame.SetFrameRect(4, 4, 60, 40, 2);
    colour->Overlay().AddFrame(frame, true, false);
    CVazavLayer* ink = rich.AddLayer8(nullptr, true, 0);
    Dots(ink->Img8(), TBpp8{180});
    CVazavLayer* line = rich.AddLayer1(nullptr, true);
    Dots(line->Img1(), TBpp1{1});
    CVazavLayer* fine = rich.AddLayer16(nullptr, false, 0);
    Dots(fine->Img16(), TBpp16{0x4000});
    rich.AddLayerFolder(nullptr, false);
    CVazavLayer* vector = rich.AddLayerVector(nullptr, false);
    if (CVazavVector* object = rich.AddVector(vector, 0)) object->Prop().m_type = VectorRect;
    for (int i = 0; i < rich.LayerNum(); ++i) rich.LayerAt(i)->OnUpdate(true);
    failed += !Save(rich, folder, "rich_zlib.qvp", true);
    failed += !Save(rich, folder, "rich_snappy.qvp", false);

    if (failed) std::fprintf(stderr, "make_qvp_seed: %d package(s) not written\n", failed);
    return failed ? 1 : 0;
}
