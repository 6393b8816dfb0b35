/*
 * Changes a document's pixel size, its resolution, or both, from one form shared by two dialogs.
 * ExecuteOn fills the form from the engine, runs it and picks the path: a new pixel size goes to
 * ResampleCanvas, while a new resolution alone is a short edit without a progress run. While
 * typing, each size field updates itself and then, if the ratio is kept, rewrites the other
 * through ApplyRatio. The resolution is read from its text field whenever it is needed, so
 * conversions follow what is typed there. ResampleCanvas does the long work on the thread pool and
 * takes it back when cancelled.
 */
#include "app/dialogs/document/dialog_canvas_reso.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_canvas.h"
#include "_vazav/edit/edit_document_settings.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/canvas_host.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_frame.h"
#include "app/dialogs/document/held_apply.h"
#include "app/dialogs/document/size_rows.h"
#include "app/i18n/trans_size.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace size_field;

bool DialogCanvasReso2::gPosInit = false;
int DialogCanvasReso2::gPosX = 0;
int DialogCanvasReso2::gPosY = 0;
bool DialogTimeline::gPosInit = false;
int DialogTimeline::gPosX = 0;
int DialogTimeline::gPosY = 0;

namespace {

// The update flags of the layer panel and the navigator.
constexpr int32_t kLayerNaviUpdate = 0x820;

// Held to a range no side reaches, so that the text shows a side too large as it is.
int64_t RoundHalfAway(double v)
{
    // NaN passes through no clamp reliably and has no defined conversion to an integer, so it is
    // settled first.
    if (std::isnan(v)) return 0;
    // Halves go away from zero: 12.5 gives 13 and -2.5 gives -3. The clamp comes before the cast,
    // which is undefined for values outside int64_t.
    return int64_t(std::round(std::max(-1.0e9, std::min(1.0e9, v))));
}

} // namespace

DialogImageSizeForm::DialogImageSizeForm(QWidget* parent, NPosition position, bool sizeValidator)
    : QDialog(parent), m_position(position)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(5));
    auto* box = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    box->addLayout(grid);
    AddSizeRows(this, grid, Str(0), Str(1), sizeValidator, m_width, m_height);
    m_editDpi = new QLineEdit(this);
    grid->addWidget(new QLabel(QString(), this), 2, 0);
    grid->addWidget(m_editDpi, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("dpi"), this), 2, 2);
    m_keepRatio = new QCheckBox(Str(4), this);
    m_keepRatio->setChecked(true);
    box->addWidget(m_keepRatio);
    AddOkCancelRow(this, box);
    setTabOrder(m_comboHeight, m_editDpi);
    setTabOrder(m_editDpi, m_keepRatio);
}

QString DialogImageSizeForm::Str(int id) { return Trans_StrReso(id); }

QSize DialogImageSizeForm::sizeHint() const { return QSize(zelk::CVazav::MagInt(280), 1); }

void DialogImageSizeForm::initResolution(int width, int height, int dpi)
{
    if (width <= 0 || height <= 0) return;
    // The resolution goes in first because Start below reads it back through getDpi. That also
    // means a stored resolution of 0 is used as 600.
    setDpi(dpi);
    m_width.Start(width, getDpi());
    m_height.Start(height, getDpi());
}

int DialogImageSizeForm::getWidth() const { return m_width.Pixels(getDpi()); }
int DialogImageSizeForm::getHeight() const { return m_height.Pixels(getDpi()); }
int DialogImageSizeForm::getDpi() const { return ReadDpi(m_editDpi->text()); }

void DialogImageSizeForm::setWidth(int px) { m_width.Written(QString::number(px), px, getDpi()); }
void DialogImageSizeForm::setHeight(int px) { m_height.Written(QString::number(px), px, getDpi()); }
void DialogImageSizeForm::setDpi(int dpi) { m_editDpi->setText(QString::number(dpi)); }

QString DialogImageSizeForm::getFloatStr(double value) { return TwoDecimals(value); }

void DialogImageSizeForm::ApplyRatio(const CSizeField& from, CSizeField& to)
{
    const int r = getDpi();
    const int px = from.Pixels(r);
    // A side that holds no size gives the other nothing to follow.
    if (px == kNoSize) return;
    // The ratio comes from the initial sides, not the current ones, so rounding does not build up
    // while typing. From 4000 x 3000, a width of 2000 gives 2000 * 3000 / 4000 = 1500. The cast to
    // double comes first, which keeps the product from overflowing an int.
    const double exact = double(px) * to.Initial() / from.Initial();
    QString text;
    switch (to.Unit()) {
    case UnitPixel: text = QString::number(RoundHalfAway(exact)); break;
    case UnitPercent:
        // Both in percent: the same percentage, as typed.
        text =
            from.Unit() == UnitPercent ? from.Edit()->text() : PixelsText(px, UnitPercent, from.Initial(), r);
        break;
    // Converted from the unrounded side, so the text does not carry the rounding to whole pixels:
    // 1500 pixels at 600 dpi are 2.5 inches.
    case UnitCm: text = getFloatStr(zelk::Pixel2Cm(exact, r)); break;
    case UnitInch: text = getFloatStr(zelk::Pixel2Inch(exact, r)); break;
    default: return;
    }
    // The text and the pixel side are handed over together. The text may show a side that is out
    // of range, while the side itself passes through SideOrNone; accept then judges what getWidth
    // and getHeight return.
    to.Written(text, SideOrNone(RoundHalfAway(exact)), r);
}

void DialogImageSizeForm::accept()
{
    if (SidesHeld(this, getWidth(), getHeight())) QDialog::accept();
}

void DialogImageSizeForm::applyRatioToWidth() { ApplyRatio(m_height, m_width); }
void DialogImageSizeForm::applyRatioToHeight() { ApplyRatio(m_width, m_height); }

void DialogImageSizeForm::onEditWidth(const QString&)
{
    // Must come before the ratio step, which reads this field's new pixel side.
    m_width.Typed(getDpi());
    if (m_keepRatio->isChecked()) applyRatioToHeight();
}

void DialogImageSizeForm::onEditHeight(const QString&)
{
    m_height.Typed(getDpi());
    if (m_keepRatio->isChecked()) applyRatioToWidth();
}

void DialogImageSizeForm::onComboWidthUnit(int unit) { m_width.UnitChosen(unit, getDpi()); }
void DialogImageSizeForm::onComboHeightUnit(int unit) { m_height.UnitChosen(unit, getDpi()); }

void DialogImageSizeForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The position members are references to the statics of the concrete dialog class, so this
    // shared code keeps a separate place for each dialog.
    RestoreDialogPos(this, m_position.init, m_position.x, m_position.y);
    m_editWidth->setFocus();
    m_editWidth->selectAll();
}

void DialogImageSizeForm::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, m_position.init, m_position.x, m_position.y);
    QDialog::hideEvent(e);
}

void DialogImageSizeForm::ExecuteOn(WidgetCanvas* canvas, bool named)
{
    zelk::HeronCanvas* c = canvas ? canvas->Canvas() : nullptr;
    if (!c) return;
    const int W = c->Engine().Width(), H = c->Engine().Height();
    initResolution(W, H, c->Engine().Dpi());
    if (CanvasExec(*this) != QDialog::Accepted) return;
    const int w = getWidth(), h = getHeight(), r = getDpi();
    if (w == kNoSize || h == kNoSize) return;
    zelk::NWaitCursor wait;
    // A new pixel size takes the resolution along in the same step. With 4000 x 3000 at 600 dpi,
    // typing only 300 dpi skips this branch and no pixel is resampled.
    if (w != W || h != H) {
        ResampleCanvas(canvas, w, h, r, windowTitle(), named);
        return;
    }
    // Remains false if the edit does not run; the window and the title are then left alone.
    bool changed = false;
    c->RunEdit([&](zelk::CVazavEditContext& e) { changed = zelk::EventCanvasDpi(e, r); });
    if (!changed) return;
    canvas->onResize();
    if (ICanvasHost* host = CanvasHost()) host->updateStatusTitle();
}

bool ResampleCanvas(WidgetCanvas* canvas, int width, int height, int dpi, const QString& label, bool timed)
{
    zelk::HeronCanvas* c = canvas ? canvas->Canvas() : nullptr;
    if (!c) return false;
    unsigned long undoMs = 0, executeMs = 0;
    bool changed = false;
    c->RunEdit([&](zelk::CVazavEditContext& e) {
        // A live reference, so the old values are copied out next; comparing them with the engine
        // afterwards tells whether the resample took effect.
        const zelk::CVazavEngine& doc = c->Engine();
        const int W = doc.Width(), H = doc.Height(), D = doc.Dpi();
        // The pool run happens inside RunEdit, so the edit context stays valid for the worker. The
        // lambda writes the two timings by reference, and they are read only after the run has
        // returned.
        const THeldRun run = RunHeldOnPool(c, canvas, label, [&](zelk::TProgressCallback progress) {
            zelk::EventCanvasResample(e, width, height, dpi, undoMs, executeMs, progress,
                                      timed ? "Resolution" : "");
        });
        // The engine's resample runs to its end; a cancel takes its step back.
        const bool resampled = doc.Width() != W || doc.Height() != H || doc.Dpi() != D;
        // Both conditions matter: if nothing was resampled there is no new step, and undoing would
        // take back the user's previous one.
        if (resampled && run == THeldRun::Cancelled) {
            c->UndoStep(false, nullptr);
            // Removes the step just undone, so that a cancelled resample cannot be brought back
            // with redo.
            if (zelk::CVazavUndo* undo = e.Undo()) undo->DropUndone();
            return;
        }
        changed = resampled;
    });
    ICanvasHost* host = CanvasHost();
    if (changed && timed && host) {
        host->addBench("Resolution (Push Undo): " + QString::number(undoMs) + " [ms]");
        host->addBench("Resolution (Execute): " + QString::number(executeMs) + " [ms]");
    }
    // Reached after a cancel or a refused edit as well, so the view and the panels are refreshed
    // whatever the outcome.
    c->View()->SetViewCenter();
    canvas->onResize();
    if (host) {
        host->vazavUpdate(kLayerNaviUpdate);
        host->updateStatusTitle();
    }
    return changed;
}

// The base class binds references to these statics. They outlive each dialog object, which is what
// lets the position last from one run to the next.
DialogCanvasReso2::DialogCanvasReso2(QWidget* parent)
    : DialogImageSizeForm(parent, NPosition{gPosInit, gPosX, gPosY}, true)
{
}

void DialogCanvasReso2::Execute(WidgetCanvas* canvas)
{
    DialogCanvasReso2 dialog(canvas);
    // True names the undo step and logs the timings of a resample.
    dialog.ExecuteOn(canvas, true);
}

DialogTimeline::DialogTimeline(QWidget* parent)
    : DialogImageSizeForm(parent, NPosition{gPosInit, gPosX, gPosY}, false)
{
}

void DialogTimeline::Execute(WidgetCanvas* canvas)
{
    DialogTimeline dialog(canvas);
    dialog.ExecuteOn(canvas, false);
}
