// The File menu's environment, brush environment and pen-interface settings.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/misc/dialog_env.h"
#include "app/dialogs/misc/dialog_tablet_api.h"
#include "app/docks/widget_navi.h"
#include "app/docks/widget_reference.h"
#include "app/mainwindow/env_settings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"

#include <utility>

namespace {

// Settings dialogs are filled from live values and, once accepted, written back to them through
// one table of named getter and setter pairs. A command ends the floating edit, builds the table,
// fills its dialog, runs it and applies the rows. The values themselves live in the window's
// members, the engine system, the control record and the objects behind HQ() and HM(). The stylus
// dialog bypasses the table but shares m_tabletChoice with it, and both hand that choice to the
// engine through applyTabletSettings(). Dialogs run through one replaceable function.
int ExecDialog(QDialog& d) { return d.exec(); }
TEnvDialogRunner& Runner()
{
    // Created on first use and kept until the program ends; returning a reference lets
    // SetEnvDialogRunner() replace it in place.
    static TEnvDialogRunner runner = &ExecDialog;
    return runner;
}

zelk::CVazavSystem& Sys() { return *zelk::HM()->System(); }

void Fill(DialogEnvSettings& d, const std::vector<NEnvBinding>& bindings)
{
    // The table covers more names than one dialog need show. A name without a control is skipped
    // here, so the same table serves both DialogEnv and DialogEnvBrush.
    for (const NEnvBinding& b : bindings)
        if (d.Control(b.name)) d.SetValue(b.name, b.get());
}

// Every row back into its setting, in the dialog's row order.
void Apply(const DialogEnvSettings& d, const std::vector<NEnvBinding>& bindings)
{
    // The rows drive the outer loop, so a setting whose row is absent from this dialog keeps its
    // value, and a row without a binding is ignored. Names are compared by their text, not by
    // pointer.
    for (const NEnvRow& row : d.Rows())
        for (const NEnvBinding& b : bindings)
            if (QLatin1String(b.name) == QLatin1String(row.name)) b.set(d.Value(row.name));
}

} // namespace

// Hands back the runner that was in force, so a caller can put it back later. An empty runner
// restores ExecDialog, which keeps the stored function callable.
TEnvDialogRunner SetEnvDialogRunner(TEnvDialogRunner runner)
{
    TEnvDialogRunner before = std::move(Runner());
    Runner() = runner ? std::move(runner) : TEnvDialogRunner(&ExecDialog);
    return before;
}

// The table holds no values: each getter reads the setting when called and each setter writes it
// at once. The lambdas capture this and raw pointers, so the table must not outlive the window or
// the managers; the commands here keep it only as a local.
std::vector<NEnvBinding> MainWindow::envBindings()
{
    using V = const QVariant&;
    zelk::HeronQt* hq = zelk::HQ();
    zelk::HeronManager* hm = zelk::HM();
    zelk::CVazavControl* control = hm->Control();
    return {
        {"env/wheel", [] { return QVariant(Sys().Wheel()); }, [](V v) { Sys().SetWheel(v.toBool()); }},
        {"env/rotate", [] { return QVariant(Sys().RotateStep()); },
         [](V v) { Sys().SetRotateStep(v.toInt()); }},
        {"env/zoomType", [] { return QVariant(Sys().ZoomType()); },
         [](V v) { Sys().SetZoomType(v.toInt()); }},
        {"env/zoomDir", [] { return QVariant(Sys().ZoomDir()); }, [](V v) { Sys().SetZoomDir(v.toInt()); }},
        {"env/initAA", [this] { return QVariant(m_initAA); }, [this](V v) { m_initAA = v.toBool(); }},
        {"env/showNaviRot", [this] { return QVariant(m_showNaviRot); },
         [this](V v) { m_showNaviRot = v.toBool(); }},
        {"env/fullPath", [hq] { return QVariant(hq->m_fullPathTitle); },
         [hq](V v) { hq->m_fullPathTitle = v.toBool(); }},
        {"env/autoSave", [this] { return QVariant(m_autoSave.enabled()); },
         [this](V v) { m_autoSave.setEnabled(v.toBool()); }},
        {"env/showHeronButton", [this] { return QVariant(m_showHeronButton); },
         [this](V v) { m_showHeronButton = v.toBool(); }},
        {"env/showPixivButton", [this] { return QVariant(m_showPixivButton); },
         [this](V v) { m_showPixivButton = v.toBool(); }},
        {"env/multiTouchRotate", [hm] { return QVariant(hm->GetMultiTouchRotate()); },
         [hm](V v) { hm->SetMultiTouchRotate(v.toBool()); }},
        {"env/singleTouchPaint", [hm] { return QVariant(hm->GetSingleTouchPaint()); },
         [hm](V v) { hm->SetSingleTouchPaint(v.toBool()); }},
        {"env/rotateSnap", [] { return QVariant(Sys().RotateSnap()); },
         [](V v) { Sys().SetRotateSnap(v.toBool()); }},
        {"env/undoLayerVisible", [] { return QVariant(Sys().UndoLayerVisible()); },
         [](V v) { Sys().SetUndoLayerVisible(v.toBool()); }},
        {"env/layerFolderType", [] { return QVariant(Sys().LayerFolderType()); },
         [](V v) { Sys().SetLayerFolderType(v.toInt()); }},
        {"env/referenceSync", [hq] { return QVariant(hq->m_referenceSync); },
         [hq](V v) { hq->m_referenceSync = v.toBool(); }},
        // Every value but false keeps the right-handed cursors.
        {"env/rightHanded", [] { return QVariant(Sys().RightHanded()); },
         [](V v) { Sys().SetRightHanded(v.toInt() != 0); }},
        {"env/tabletAPI", [] { return QVariant(Sys().TabletAPI()); },
         [this](V v) {
             // The choice is stored first because applyTabletSettings() reads the member, not the
             // dialog's value.
             m_tabletChoice = v.toInt();
             applyTabletSettings();
         }},
        {"env/wintabPressureStart", [this] { return QVariant(m_wintabPressureStart); },
         [this](V v) { m_wintabPressureStart = v.toBool(); }},
        {"env/brushCoord", [this] { return QVariant(m_brushCoord); },
         [this](V v) { m_brushCoord = v.toInt(); }},
        {"env/rightSpoit", [] { return QVariant(Sys().RightSpoit()); },
         [](V v) { Sys().SetRightSpoit(v.toInt() == 1); }},
        // The workaround switches the engine's low-latency tablet handling off.
        {"env/huion", [this] { return QVariant(m_huion); },
         [this, control](V v) {
             // The same flag makes SetTailMode() return early, so ticking the row also stops the
             // pen's eraser end from switching tools. The two values are opposites: true here
             // leaves lowBrushLatency false.
             m_huion = v.toBool();
             control->lowBrushLatency = !m_huion;
         }},
        {"env/brushPressureGamma", [control] { return QVariant(control->pressureGamma); },
         [control](V v) { control->pressureGamma = v.toDouble(); }},
    };
}

void MainWindow::onFileEnv()
{
    // This comes before the dialog, so the floating edit has ended even when the user then
    // cancels.
    endFloating(true);
    const std::vector<NEnvBinding> bindings = envBindings();
    DialogEnv d;
    Fill(d, bindings);
    // Nothing has been written up to here, so a cancelled dialog leaves every setting as it was.
    if (Runner()(d) != QDialog::Accepted) return;
    // Must be read before Apply() overwrites it; read afterwards, the comparison below would find
    // no change and the canvases would keep their old cursors.
    const bool rightHanded = Sys().RightHanded();
    Apply(d, bindings);
    // Only the active canvas is laid out again, and there may be none.
    if (WidgetCanvas* canvas = AC()) canvas->onResize();
    const std::vector<WidgetCanvas*> children = Children();
    if (Sys().RightHanded() != rightHanded)
        for (WidgetCanvas* child : children) child->LoadCursorMH();
    // Titles follow the full-path switch at once.
    for (WidgetCanvas* child : children) updateCanvasTitle(child);
    // The docks can be absent, hence the tests. The rotation bar is refreshed after Apply(), when
    // m_showNaviRot already has its new value.
    if (m_widgetNavi) m_widgetNavi->refreshRotBar();
    if (m_widgetReference) m_widgetReference->repaint();
}

void MainWindow::onFileEnvBrush()
{
    endFloating(true);
    const std::vector<NEnvBinding> bindings = envBindings();
    DialogEnvBrush d;
    Fill(d, bindings);
    if (Runner()(d) != QDialog::Accepted) return;
    // Unlike onFileEnv(), nothing is refreshed afterwards: the command ends once the values are
    // stored.
    Apply(d, bindings);
}

void MainWindow::onFileStylusAPI()
{
    endFloating(true);
    showDialogTabletAPI();
}

// Runs through the same Runner() as the other two dialogs, so a replaced runner receives this one
// as well.
void MainWindow::showDialogTabletAPI()
{
    DialogTabletAPI d;
    // Shows the window's own choice rather than the engine's value, so a negative choice, which
    // the engine is never given, reaches the dialog unchanged.
    d.SetTabletAPI(m_tabletChoice);
    if (Runner()(d) != QDialog::Accepted) return;
    m_tabletChoice = d.GetTabletAPI();
    applyTabletSettings();
}

// On this system the canvas takes Qt's tablet events whatever the interface says; the
// choice is kept and shown for the run.
void MainWindow::applyTabletSettings()
{
    // Sets the value that stands when no choice was made. With m_tabletChoice at -1 the engine
    // stays at 1; with 0 it gets 1 and then 0, so zero counts as a real choice.
    Sys().SetTabletAPI(1);
    if (m_tabletChoice >= 0) Sys().SetTabletAPI(m_tabletChoice);
}
