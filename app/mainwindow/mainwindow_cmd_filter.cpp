// The Filter menu: the dialog filters (whose dialogs are reached through their hook),
// the immediate filters and the generated contents, all behind one guard; and the
// gradient bar's choice into the control record.
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "app/mainwindow/panel_refresh.h"
#include "app/shell/man.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/wait_cursor.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <optional>

namespace {

void RunFilterDialog(MainWindow& window, TFilterDialog kind)
{
    WidgetCanvas* canvas = nullptr;
    if (!window.checkBeforeFilter(&canvas) || !canvas->HasDocument()) return;
    const auto& run = MenuDialogHooks().runFilter;
    if (!MenuHookReady(run, "The filter dialog")) return;
    canvas->Canvas()->BeginFilterMode(nullptr);
    if (run(kind, canvas) == 1) window.vazavUpdate(UPDATE_LAYER | UPDATE_NAVI_R);
    window.afterFilter(canvas);
}

// The immediate filters have no dialog and no preview; the generated contents show
// the progress of their long pass.
void RunDirectFilter(MainWindow& window, const std::function<void(zelk::HeronCanvas*)>& filter, bool generate)
{
    WidgetCanvas* canvas = nullptr;
    if (!window.checkBeforeFilter(&canvas) || !canvas->HasDocument()) return;
    {
        const zelk::NWaitCursor wait;
        std::optional<NQtProgressBracket> progress;
        if (generate) progress.emplace();
        filter(canvas->Canvas());
    }
    window.vazavUpdate(generate ? UPDATE_NAVI_R | UPDATE_CHILD_R | UPDATE_LAYER_R
                                : UPDATE_NAVI_R | UPDATE_OBJECT_R | UPDATE_CHILD_R | UPDATE_LAYER_R);
}

} // namespace

bool MainWindow::checkBeforeFilter(WidgetCanvas** canvas)
{
    // Restoring a transform writes the layer, so a busy canvas keeps it too; else it
    // goes, as it would float over the filtered layer.
    if (isMenuForbidden()) return false;
    if (WidgetCanvas* w = AC()) w->CancelTransform();
    endFloating(true);
    QMdiSubWindow* sub = m_central ? m_central->Area()->currentSubWindow() : nullptr;
    WidgetCanvas* w = sub ? qobject_cast<WidgetCanvas*>(sub->widget()) : nullptr;
    *canvas = w;
    return w != nullptr;
}

void MainWindow::afterFilter(WidgetCanvas* canvas)
{
    // The end of the preview only marks the view: the widget is repainted here, or a
    // cancelled preview would stay on screen, and an accepted filter painted while the
    // preview still stood would show the picture from before it, until the pointer
    // next moved over the canvas.
    if (canvas && canvas->HasDocument()) {
        zelk::HeronFilter::EndModelessPreview(canvas->Canvas());
        canvas->checkRepaint();
    }
    zelk::KeyEventClear();
}

void MainWindow::onFilterLevel() { RunFilterDialog(*this, TFilterDialog::Level); }
void MainWindow::onFilterBright() { RunFilterDialog(*this, TFilterDialog::Bright); }
void MainWindow::onFilterHue() { RunFilterDialog(*this, TFilterDialog::Hue); }
void MainWindow::onFilterToneCurve() { RunFilterDialog(*this, TFilterDialog::ToneCurve); }
void MainWindow::onFilterPoster() { RunFilterDialog(*this, TFilterDialog::Poster); }
void MainWindow::onFilterColorBalance() { RunFilterDialog(*this, TFilterDialog::ColorBalance); }
void MainWindow::onFilterChannelOp() { RunFilterDialog(*this, TFilterDialog::ChannelOp); }
void MainWindow::onFilterChromaticAberration() { RunFilterDialog(*this, TFilterDialog::ChromaticAberration); }
void MainWindow::onFilterGauss() { RunFilterDialog(*this, TFilterDialog::Gauss); }
void MainWindow::onFilterMotionBlur() { RunFilterDialog(*this, TFilterDialog::MotionBlur); }
void MainWindow::onFilterLensBlur() { RunFilterDialog(*this, TFilterDialog::LensBlur); }
void MainWindow::onFilterUnsharpMask() { RunFilterDialog(*this, TFilterDialog::UnsharpMask); }
void MainWindow::onFilterMosaic() { RunFilterDialog(*this, TFilterDialog::Mosaic); }
void MainWindow::onFilterExtract() { RunFilterDialog(*this, TFilterDialog::Extract); }
void MainWindow::onFilterSwirl() { RunFilterDialog(*this, TFilterDialog::Swirl); }
void MainWindow::onFilterWave() { RunFilterDialog(*this, TFilterDialog::Wave); }
void MainWindow::onFilterWagara() { RunFilterDialog(*this, TFilterDialog::Wagara); }
void MainWindow::onFilterNoise() { RunFilterDialog(*this, TFilterDialog::Noise); }
void MainWindow::onFilterLineConcent() { RunFilterDialog(*this, TFilterDialog::LineConcent); }
void MainWindow::onFilterLineRyusen() { RunFilterDialog(*this, TFilterDialog::LineRyusen); }
void MainWindow::onFilterLineUrchin() { RunFilterDialog(*this, TFilterDialog::LineUrchin); }

// The gradient editor becomes the map's dialog, so the modeless editor goes first,
// even when the command is then refused.
void MainWindow::onFilterGradMap()
{
    const auto& hide = MenuDialogHooks().hideGradEditor;
    if (MenuHookReady(hide, "The gradient editor")) hide();
    RunFilterDialog(*this, TFilterDialog::GradMap);
}

void MainWindow::onFilterNegaPosi()
{
    RunDirectFilter(
        *this, [](zelk::HeronCanvas* c) { zelk::HeronFilter::NegaPosi(c, nullptr); }, false);
}

void MainWindow::onFilterMonoY()
{
    RunDirectFilter(
        *this, [](zelk::HeronCanvas* c) { zelk::HeronFilter::Mono(c, 0, nullptr); }, false);
}

void MainWindow::onFilterMonoRGB()
{
    RunDirectFilter(
        *this, [](zelk::HeronCanvas* c) { zelk::HeronFilter::Mono(c, 1, nullptr); }, false);
}

void MainWindow::onFilterCloud()
{
    RunDirectFilter(
        *this, [](zelk::HeronCanvas* c) { zelk::HeronFilter::Simple(c, 0, QtProgress); }, true);
}

void MainWindow::onFilterSand()
{
    RunDirectFilter(
        *this, [](zelk::HeronCanvas* c) { zelk::HeronFilter::Simple(c, 1, QtProgress); }, true);
}

// A stroke keeps the copy of the record it started with; the bar is read again by the
// next call once no stroke may read the record.
void MainWindow::updateGradPreview(int)
{
    NOptionBars::NGrad& bar = m_bars.grad;
    if (!bar.type || !bar.shape || !bar.spread) return;
    const bool custom = bar.type->currentIndex() == 3;
    bar.shape->setEnabled(!custom);
    bar.spread->setEnabled(!custom);
    if (!strokeMayRead()) {
        zelk::CVazavControl& control = *zelk::HM()->Control();
        control.gradColor = bar.type->currentIndex();
        control.gradType = bar.shape->currentIndex();
        control.gradSpread = bar.spread->currentIndex();
    }
    if (bar.preview) bar.preview->update();
}
