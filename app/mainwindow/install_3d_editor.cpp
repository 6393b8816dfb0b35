/*
 * Connects the layer dock to the 3D dialog through a small adapter and gives the dialog a function
 * that samples the active canvas. Exec loads the object's style and runs the dialog; Store writes
 * the style back as a separate call, so the caller decides whether the object changes.
 */
#include "app/mainwindow/install_3d_editor.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/vector_object.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/layer_property.h"
#include "app/mainwindow/mainwindow.h"
#include "app/scene3d/dialog_3d.h"

namespace {

class Layer3DDialog : public ILayer3DDialog {
public:
    bool Exec(const zelk::CVazavVector& object) override
    {
        Dialog3D* dialog = OpenDialog3D();
        dialog->GetStyle(&object);
        return dialog->exec() == QDialog::Accepted;
    }
    void Store(zelk::CVazavVector& object) override
    {
        if (gDialog3D) gDialog3D->SetStyle(&object);
    }
};

bool SampleActiveCanvas(const zelk::NRECT& src, const zelk::NRECT& dst, zelk::CImage32& out)
{
    // Looked up on every call, so the samples follow the active canvas. Without one the answer is
    // false and out is left as it was.
    WidgetCanvas* window = Main() ? Main()->AC() : nullptr;
    zelk::HeronCanvas* canvas = window ? window->Canvas() : nullptr;
    if (!canvas) return false;
    canvas->Engine().GetOverlay3D(src, dst, out);
    return true;
}

} // namespace

void Install3DEditor()
{
    NLayerDialogs dialogs = InstalledLayerDialogs();
    dialogs.editor3D = []() -> ILayer3DDialog* {
        static Layer3DDialog editor;
        return &editor;
    };
    InstallLayerDialogs(dialogs);
    Dialog3D::SetCanvasSampler(&SampleActiveCanvas);
}
