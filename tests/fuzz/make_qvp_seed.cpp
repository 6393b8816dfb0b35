// Writes a few small, valid packages into the folder named on the command line: the
// starting corpus of the package fuzzer, so that its mutations begin from files that
// reach every reader (layers of each kind, a mask, materials, vector objects, text
// properties, a 3D scene with a mesh).
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/engine_services.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/vector_object.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_save_info.h"
#include "tests/fuzz/seed_dots.h"
#include "zelk/core/nstring.h"
#include "zelk/scene3d/objects3d_list.h"

#include <cstdio>
#include <string>

namespace {

using namespace zelk;

using fuzz::Dots;

// Every text property the XML stores, both outlines, and an empty line among the
// lines. Nothing is drawn: the seeds are written without a GUI.
void FillText(CTextBalloon& tb)
{
    tb.SetFont(L"Sans", 0);
    tb.m_unit = 1;
    tb.m_charSize = 12;
    tb.m_charMargin = 0.5;
    tb.m_lineMargin = 1;
    tb.m_bold = tb.m_vertical = true;
    tb.m_align = CTextBalloon::AlignCenter;
    tb.m_angle = 0.5;
    tb.m_innerEdge = 1;
    tb.m_outerEdge = 2;
    tb.AddLine(L"seed");
    tb.AddLine(L"");
    tb.AddLine(L"text");
}

// A camera, the stage, a box and a small mesh (a quad and a triangle).
void FillScene(CVazavVector& v)
{
    v.Set3D(L"seed");
    v.Rect() = NRECT(0, 0, 48, 32);
    CObjects3DList* list = v.Objects3D();
    CCamera3D camera;
    if (CObject3D* o = list->Add()) o->SetCamera(&camera);
    if (CObject3D* o = SceneAddPlane(list, CObject3D::ColorStage())) o->plane.stage = true;
    SceneAddBox(list, CObject3D::ColorDefault());
    CVertices3D vertices;
    vertices.Add(0, 0, 0);
    vertices.Add(10, 0, 0);
    vertices.Add(10, 10, 0);
    vertices.Add(0, 10, 5);
    CMesh3D faces;
    faces.Add(0, 1, 2, 3);
    faces.Add(0, 2, 3);
    if (CObject3D* o = list->Add()) o->SetObj(&vertices, &faces, 40, 40, 20);
    list->counters[Primitive3DBox - 1] = 1;
    v.Update3D();
}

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
    zelk::InstallEngineServices();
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
    if (CVazavVector* object = rich.AddVector(vector, 0)) {
        object->SetText(L"seed");
        FillText(object->Text());
        object->SetOffset(3, 4);
    }
    if (CVazavVector* object = rich.AddVector(vector, 0)) FillScene(*object);
    CVazavLayer* text = rich.AddLayerText(nullptr, false);
    FillText(text->Text().TB());
    text->Text().SetOffset(5, 6);
    for (int i = 0; i < rich.LayerNum(); ++i) rich.LayerAt(i)->OnUpdate(true);
    failed += !Save(rich, folder, "rich_zlib.qvp", true);
    failed += !Save(rich, folder, "rich_snappy.qvp", false);

    if (failed) std::fprintf(stderr, "make_qvp_seed: %d package(s) not written\n", failed);
    return failed ? 1 : 0;
}
