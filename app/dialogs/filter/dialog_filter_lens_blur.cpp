/*
 * Previews a slow blur in time slices, driven by a timer of its own, and applies it in one run. A
 * control change only stamps the time; once the controls have rested, Tick restarts the job, and
 * each later beat lets UpdateChild compute some more rows until the job reports that it is
 * finished. m_dirty means a restart is due, m_running means there is still something to draw, and
 * a zero m_timerId means no timer exists. Hiding the dialog stops the timer and clears the job.
 */
#include "app/dialogs/filter/dialog_filter_lens_blur.h"

#include "app/dialogs/filter/filter_slider_row.h"
#include "app/i18n/trans_filter.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTimerEvent>

#include <cmath>

bool DialogFilterLensBlur::gPosInit = false;
int DialogFilterLensBlur::gPosX = 0;
int DialogFilterLensBlur::gPosY = 0;
// A slider position rather than a radius; the constructor replaces it as long as gPosInit is
// false.
int DialogFilterLensBlur::gLastRadius = 0;

DialogFilterLensBlur::DialogFilterLensBlur(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, NFilterDialogPos{gPosInit, gPosX, gPosY}, parent)
{
    zelk::RemoveQuestion(this);
    m_mapper.Add(0, 1);
    m_mapper.Add(0.4, 10);
    m_mapper.Add(0.6, 50);
    m_mapper.Add(0.85, 100);
    m_mapper.Add(1, 300);
    // The first opening starts at radius 4.
    if (!gPosInit) gLastRadius = int(m_mapper.GetPos(4, RADIUS_MAX));

    setWindowTitle(Str(0));
    auto* box = new QVBoxLayout(this);
    const NSliderRow radius = AddSliderRow(box, this, Str(1), 0, RADIUS_MAX, gLastRadius, 2, 5, 1);
    const NSliderRow bright = AddSliderRow(box, this, Str(3), 200, 400, 200, 2, 5, 1);
    m_radius = radius.slider;
    m_radiusValue = radius.value;
    m_bright = bright.slider;
    m_brightValue = bright.value;
    AddPreviewBox(box, Str(2));
    AddButtons(box);
    connect(m_radius, &QSlider::valueChanged, this, &DialogFilterLensBlur::onValueChange);
    connect(m_bright, &QSlider::valueChanged, this, &DialogFilterLensBlur::onValueChange);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // The value slots were not connected while the rows were built, so the captions are filled in
    // here, after the scale and both sliders exist.
    updateCaption();
    m_running = false;
    m_showReady = true;
    SetConstructed();
}

DialogFilterLensBlur::~DialogFilterLensBlur() = default;

QString DialogFilterLensBlur::Str(int id) { return Trans_StrFilter(800 + id); }

QSize DialogFilterLensBlur::sizeHint() const { return QSize(zelk::CVazav::MagInt(350), 1); }

double DialogFilterLensBlur::radiusValue() const { return m_mapper.GetValue(m_radius->value(), RADIUS_MAX); }

// The slider's 200..400 stands for a brightness of 2.00 to 4.00.
double DialogFilterLensBlur::brightValue() const { return m_bright->value() / 100.0; }

// The final blur takes a whole radius, while the preview job gets the unrounded one: 3.925 is
// applied as 4.
int DialogFilterLensBlur::appliedRadius() const { return int(std::lround(radiusValue())); }

void DialogFilterLensBlur::updateCaption()
{
    // The scale's values are binary fractions a hair off the decimals they stand for
    // (3.925 comes out as 3.92499...): rounded to the hundredth first.
    const double r = radiusValue();
    // For 3.92499... the sum is a hair below 393 until 1e-9 lifts it over, so floor gives 393 and
    // the caption starts from 3.93 instead of 3.92.
    m_radiusValue->setText(MappedValueCaption(r < 10 ? std::floor(r * 100 + 0.5 + 1e-9) / 100 : r));
    m_brightValue->setText(QString::number(brightValue(), 'f', 2));
}

void DialogFilterLensBlur::onValueChange(int)
{
    updateCaption();
    // Every change restarts the wait, so a continuous drag does not restart the job. Until then
    // the running job goes on with the old values.
    m_lastChange = zelk::NTick();
    m_dirty = true;
    gLastRadius = m_radius->value();
}

void DialogFilterLensBlur::InitProgressPreview()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    m_running = m_job.Start(canvas, radiusValue(), brightValue());
    m_firstSlice = true;
    RepaintCanvas();
}

void DialogFilterLensBlur::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas || !m_running) return;
    if (PreviewOn()) {
        // The first rows after a restart come within a frame's time.
        const unsigned long budget = m_firstSlice ? FIRST_SLICE_MS : SLICE_MS;
        m_firstSlice = false;
        // A finished job ends the drawing, and later beats return at the check above.
        if (m_job.Step(canvas, budget)) m_running = false;
    } else {
        // The job keeps its rows: checking the box again shows them at once.
        zelk::HeronFilter::Original_Preview(canvas);
        m_job.Shown();
        m_running = false;
    }
    RepaintCanvas();
}

void DialogFilterLensBlur::Tick()
{
    if (m_dirty && zelk::NTick() - m_lastChange >= uint64_t(SETTLE_MS)) {
        // Lives only in this block, so the wait cursor covers the restart but not the ordinary
        // slices.
        zelk::NWaitCursor wait;
        InitProgressPreview();
        m_dirty = false;
    }
    UpdateChild();
}

void DialogFilterLensBlur::onPreviewChecked(bool)
{
    // Set even when the job is finished, because UpdateChild would otherwise return before it
    // could switch between preview and original.
    m_running = true;
    UpdateChild();
}

void DialogFilterLensBlur::AfterShow()
{
    // A show event that comes while the timer runs must not start a second one, whose id would
    // overwrite the first and leave it impossible to kill.
    if (m_showReady && !m_timerId) {
        m_timerId = startTimer(PERIOD_MS);
        m_dirty = true;
        m_lastChange = zelk::NTick();
        InitProgressPreview();
    }
    UpdateChild();
}

void DialogFilterLensBlur::hideEvent(QHideEvent* e)
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    // The rows are dropped here, so the next opening begins with a fresh Start in AfterShow.
    m_job.Clear();
    m_running = false;
    FilterDialogFrame::hideEvent(e);
}

void DialogFilterLensBlur::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == m_timerId)
        Tick();
    else
        FilterDialogFrame::timerEvent(e);
}

bool DialogFilterLensBlur::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    // Stopped before the blur is applied, so no Tick can draw a preview slice if events are
    // handled meanwhile. The id is set to 0 so that hideEvent does not kill the timer again.
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    zelk::NWaitCursor wait;
    const int radius = appliedRadius();
    const double brightness = brightValue();
    return RunApply("LensBlur: ", [canvas, radius, brightness](TProgress progress) {
        zelk::HeronFilter::LensBlur(canvas, radius, brightness, progress);
    });
}
