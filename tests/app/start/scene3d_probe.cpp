// The 3D editor test's maker and judge, a process apart from the program:
//   scene3d_probe make <out.qvp>
//       an 800 x 600 document whose top layer is a new 3D layer, saved as a package
//   scene3d_probe check <in.qvp>
//       prints the 3D object's objects ("name kind" per line, then "camera d rx ry")
//       and fails unless its picture as read equals the scene drawn afresh
//   scene3d_probe mag
//       the interface magnification of the display the program would start on
//   scene3d_probe view <in.qvp> <w> <h> <current> <labels dir> <mag> <out.png>
//       the editor's picture of the saved scene as the view model draws it, w x h, with
//       object <current> current (the axis labels read from the folder and scaled to
//       the magnification as the editor scales them)
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/heron/engine_services.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_vector.h"
#include "_vazav/layer/vector_object.h"
#include "zelk/blend/ui_mag.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"
#include "zelk/scene3d/scene3d_view.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QString Arg(char* a) { return QString::fromLocal8Bit(a); }

zelk::CVazavVector* Find3D(zelk::CVazavEngine& e)
{
    for (int i = e.LayerNum() - 1; i >= 0; --i) {
        zelk::CVazavLayer* l = e.LayerAt(i);
        if (!l || !l->IsVector()) continue;
        zelk::CVazavVector* v = l->Vector().List().item(0);
        if (v && v->Prop().m_type == zelk::Vector3D && v->Objects3D()) return v;
    }
    return nullptr;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "scene3d_probe: %s\n", what);
    return 1;
}

zelk::TBpp32 At(zelk::CImageTile<zelk::CImage32>& image, int x, int y)
{
    zelk::TBpp32 colour{};
    const zelk::TBpp32* p = image.PixelAddress(x, y, &colour);
    return p ? *p : colour;
}

bool SamePixels(zelk::CImageTile<zelk::CImage32>& a, zelk::CImageTile<zelk::CImage32>& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (At(a, x, y).argb != At(b, x, y).argb) return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "mag") {
        QGuiApplication screen(argc, argv);
        std::printf("%.17g\n", zelk::CVazav::ScreenUIMag());
        return 0;
    }
    if (argc < 3)
        return Fail("usage: mag | make <out.qvp> | check <in.qvp> | view <in.qvp> <w> <h> <current> <dir> "
                    "<mag> <out>");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    zelk::InstallEngineServices();
    zelk::HeronManager manager;
    zelk::HeronCanvas canvas(&manager);
    const std::string mode = argv[1];
    const std::wstring path = Arg(argv[2]).toStdWString();

    if (mode == "make") {
        canvas.Initialize(800, 600, 72);
        bool added = false;
        canvas.RunEdit([&](zelk::CVazavEditContext& e) { added = zelk::EventLayerAdd(e, zelk::LayerAdd3D); });
        if (!added) return Fail("no 3D layer");
        const zelk::NHeronFileResult saved =
            zelk::HeronDocument::Save(canvas, path, zelk::THeronSaveFormat::Qvp);
        return saved.Ok() ? 0 : Fail("not saved");
    }

    const zelk::NHeronFileResult opened = zelk::HeronDocument::Open(canvas, path);
    if (!opened.Ok()) return Fail("not opened");
    zelk::CVazavVector* v = Find3D(*canvas.Core());
    if (!v) return Fail("no 3D object");
    zelk::CObjects3DList& list = *v->Objects3D();

    if (mode == "check") {
        for (int i = 0; i < list.Count(); ++i)
            std::printf("%ls %d\n", list.Item(i)->name.c_str(), int(list.Item(i)->kind));
        const zelk::CScene3D& s = v->Scene3D();
        std::printf("camera %.6f %.6f %.6f\n", s.distance, s.rx, s.ry);
        zelk::CImageTile<zelk::CImage32> read;
        read.Copy(v->Img32());
        if (!v->Update3D()) return Fail("the scene does not draw");
        return SamePixels(read, v->Img32()) ? 0
                                            : Fail("the layer's picture differs from the scene drawn afresh");
    }

    if (mode == "view" && argc == 9) {
        const int w = std::atoi(argv[3]), h = std::atoi(argv[4]), current = std::atoi(argv[5]);
        if (w < 1 || h < 1 || w > 8000 || h > 8000) return Fail("bad size");
        if (current < 0 || current >= list.Count()) return Fail("no such object");
        list.SelectOne(current);
        zelk::CScene3D scene;
        scene.Initialize(&list);
        scene.Copy(&v->Scene3D());
        zelk::CImage32 labels[3];
        const char* names[3] = {"obj3d_x.png", "obj3d_y.png", "obj3d_z.png"};
        for (int i = 0; i < 3; ++i)
            if (!zelk::GetQtResource(Arg(argv[6]) + "/" + names[i], &labels[i]))
                return Fail("no label picture");
        zelk::CVazav::SetUIMag(std::atof(argv[7]));
        for (zelk::CImage32& label : labels)
            if (!zelk::ApplyUIMagKeyed(&label)) return Fail("label not scaled");
        scene.labelX = &labels[0];
        scene.labelY = &labels[1];
        scene.labelZ = &labels[2];
        zelk::CScene3DView view(&scene, 1.0);
        // The editor fits the object's aspect into its widget; the picture it drew (w x h)
        // depends on that size alone, so the view is made exactly that size.
        view.docRect = zelk::NRECT(0, 0, w, h);
        view.OnResize(nullptr, w, h);
        const QImage* image = view.viewImage.Image();
        if (!image || !image->save(Arg(argv[8]), "PNG")) return Fail("not written");
        std::printf("%d %d %d %d\n", view.PictureX(), view.PictureY(), view.colorImage.Width(),
                    view.colorImage.Height());
        return 0;
    }
    return Fail("unknown mode");
}
