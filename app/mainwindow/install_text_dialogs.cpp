/*
 * Supplies the text dialog in two forms: for text that exists in the layer list, and for a new
 * text layer of the canvas text tool. In both, Exec gives the dialog a target and runs it, and
 * Store later copies the chosen style into a balloon. The dialog is a member, so its contents
 * outlive Exec and Store can still read them. The two forms differ in their starting style, in who
 * redraws the canvas and in what counts as accepted.
 */
#include "app/mainwindow/install_text_dialogs.h"

#include "app/canvas/canvas_text_tool.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/misc/dialog_text.h"
#include "app/docks/layer_property.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/option_bars.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include <memory>

namespace {

// The panels after a preview; the canvas window is redrawn by whoever knows it.
void RefreshPanels()
{
    if (MainWindow* m = Main()) m->vazavUpdate(0x800);
}

// The layer list's dialog on a text layer or a vector layer's text object.
class LayerTextDialog : public ILayerTextDialog {
public:
    explicit LayerTextDialog(QWidget* parent) : m_dialog(parent) {}
    bool Exec(zelk::HeronCanvas& canvas, int index, int object, const zelk::CTextBalloon& balloon) override
    {
        // The dialog takes over the balloon's present style before it has a target, so it starts
        // from the existing text.
        m_dialog.GetStyle(balloon);
        DialogText::NTarget target;
        target.canvas = &canvas;
        target.layer = index;
        target.object = object;
        // The callback holds the canvas by reference, so the canvas must outlive the dialog's use
        // of this target.
        target.refresh = [&canvas] {
            MainWindow* m = Main();
            WidgetCanvas* w = m ? m->AC() : nullptr;
            // Only a window that shows the edited canvas is redrawn, but the panels are refreshed
            // in either case.
            if (w && w->Canvas() == &canvas) w->onUpdateDirty();
            RefreshPanels();
        };
        m_dialog.SetTarget(std::move(target));
        return m_dialog.Run();
    }
    // Writes the dialog's style into the balloon. It is meant to follow an Exec that returned
    // true, as the dialog otherwise holds a style the user did not accept.
    void Store(zelk::CTextBalloon& balloon) override { m_dialog.SetStyle(balloon); }

private:
    DialogText m_dialog;
};

// The text tool's dialog on the new text layer.
class NewTextDialog : public ICanvasTextDialog {
public:
    NewTextDialog() : m_dialog(nullptr)
    {
        const MainWindow* m = Main();
        // The option bar's box may be missing, as may the main window; anti-aliasing then starts
        // switched on.
        const QCheckBox* aa = m ? m->Bars().text.antiAlias : nullptr;
        m_dialog.InitStyle(aa ? aa->isChecked() : true);
        m_dialog.m_text->setFocus();
    }
    bool Exec(zelk::HeronCanvas& canvas, int index, const std::function<void()>& refresh) override
    {
        DialogText::NTarget target;
        target.canvas = &canvas;
        target.layer = index;
        // The caller's refresh is copied into the target, as the reference may not last as long.
        // It may be empty, so it is tested before the call.
        target.refresh = [refresh] {
            if (refresh) refresh();
            RefreshPanels();
        };
        m_dialog.SetTarget(std::move(target));
        // LinesOK is asked only after the dialog was accepted, and an accepted dialog still counts
        // as cancelled when it says no.
        return m_dialog.Run() && m_dialog.LinesOK();
    }
    void Store(zelk::CTextBalloon& balloon) override { m_dialog.SetStyle(balloon); }

private:
    DialogText m_dialog;
};

} // namespace

void InstallTextDialogs()
{
    auto d = InstalledLayerDialogs();
    d.text = [](QWidget* parent) { return std::make_unique<LayerTextDialog>(parent); };
    InstallLayerDialogs(d);
    InstallCanvasTextDialog([] { return std::make_unique<NewTextDialog>(); });
    // The options are fetched through a function at each use, so installation does not depend on
    // the main window being there yet. The result is null without one.
    DialogText::SetOptions([]() -> COptionRecord* {
        MainWindow* m = Main();
        return m ? &m->Options() : nullptr;
    });
}
