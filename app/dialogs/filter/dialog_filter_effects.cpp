/*
 * Runs four effect dialogs that share one frame but differ in when they render. Mosaic previews on
 * every change of its box, noise marks the change and leaves the drawing to the settle timer, the
 * swirl controls refresh only the caption, and wave just repaints. In the first three, UpdateChild
 * hands the control values to a preview call of the engine and Filter hands the same values to the
 * final call through RunApply. Statics carry the mosaic size and the noise strength from one
 * opening to the next, while the noise kind and the swirl angle start over.
 */
#include "app/dialogs/filter/dialog_filter_effects.h"

#include "_vazav/heron/heron_filter.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/filter/filter_color_common.h"
#include "zelk/core/angle.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

bool DialogMosaic::gPosInit = false;
int DialogMosaic::gPosX = 0;
int DialogMosaic::gPosY = 0;
// Has to stay within 2..256, the range of the box, since setValue would clamp any other value.
int DialogMosaic::gValue = 16;

bool DialogFilterNoise::gPosInit = false;
int DialogFilterNoise::gPosX = 0;
int DialogFilterNoise::gPosY = 0;
// Kept on the slider's scale of 1..255, not as the fraction that Strength returns.
int DialogFilterNoise::gLastValue = 50;

bool DialogFilterSwirl::gPosInit = false;
int DialogFilterSwirl::gPosX = 0;
int DialogFilterSwirl::gPosY = 0;

bool DialogFilterWave::gPosInit = false;
int DialogFilterWave::gPosX = 0;
int DialogFilterWave::gPosY = 0;

namespace {

constexpr int WIDTH_HINT = 350;
constexpr int TIMER_MS = 100;

// Called once per dialog, before any row is added: the returned layout is installed on the dialog,
// and Qt refuses a second one.
QVBoxLayout* SetUp(QDialog* dialog, const QString& title, bool minimumWidth)
{
    zelk::RemoveQuestion(dialog);
    dialog->setWindowTitle(title);
    if (minimumWidth) dialog->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    return new QVBoxLayout(dialog);
}

} // namespace

// ---- mosaic ----

DialogMosaic::DialogMosaic(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    QVBoxLayout* box = SetUp(this, Str(0), false);
    m_size = new QSpinBox(this);
    m_size->setRange(2, 256);
    m_size->setValue(gValue);
    AddPairRow(box, new QLabel(Str(1), this), 1, m_size, 3);
    AddButtons(box);
    // Connected after setValue, so restoring the size does not start a preview inside the
    // constructor; the first one comes from AfterShow.
    connect(m_size, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogMosaic::onSpinChange);
    SetConstructed();
}

QString DialogMosaic::Str(int id) { return FilterText(900 + id); }

void DialogMosaic::onSpinChange(int) { UpdateChild(); }

void DialogMosaic::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    const int size = m_size->value();
    zelk::HeronFilter::Mosaic_Preview(canvas, size, size, m_mode);
    RepaintCanvas();
}

void DialogMosaic::hideEvent(QHideEvent* e)
{
    // The spin handler does not store the size, so this is where it is kept for the next opening.
    gValue = m_size->value();
    FilterDialogFrame::hideEvent(e);
}

bool DialogMosaic::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    // Read once before RunApply, so size and mode stay fixed while the filter runs.
    const int size = m_size->value(), mode = m_mode;
    return RunApply("Mosai: ", [&](TProgress) { zelk::HeronFilter::Mosaic(canvas, size, size, mode); });
}

// ---- noise ----

DialogFilterNoise::DialogFilterNoise(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    QVBoxLayout* box = SetUp(this, Str(0), true);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(1, 255);
    m_slider->setValue(gLastValue);
    // This text is replaced by updateCaption before the constructor ends.
    m_caption = new QLabel("100", this);
    AddSliderRow(box, Str(1), m_slider, m_caption, 1, 1, 1);
    m_type = new QComboBox(this);
    // The position in this list is passed to the engine as the noise kind, so reordering the
    // entries changes which noise is drawn.
    m_type->addItems({Str(3), Str(4)});
    m_type->setCurrentIndex(0);
    AddPairRow(box, new QLabel(Str(2), this), 1, m_type, 2);
    AddButtons(box);
    connect(m_slider, &QSlider::valueChanged, this, &DialogFilterNoise::onValueChange);
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DialogFilterNoise::onCombo);
    // Needed here because the slider got its value before its signal was connected.
    updateCaption();
    UseSettle(SETTLE_MS, TIMER_MS);
    SetConstructed();
}

QString DialogFilterNoise::Str(int id) { return FilterText(1600 + id); }

QSize DialogFilterNoise::sizeHint() const { return QSize(zelk::CVazav::MagInt(WIDTH_HINT), 1); }

// Slider position 51 gives 0.2 and 255 gives 1.0; the minimum of 1 keeps the result above 0. The
// divisor has to be a double, as integer division would give 0 for every position below 255.
double DialogFilterNoise::Strength() const { return m_slider->value() / 255.0; }

void DialogFilterNoise::updateCaption() { m_caption->setText(QString::number(m_slider->value())); }

void DialogFilterNoise::onValueChange(int value)
{
    updateCaption();
    MarkChanged();
    // Stored on every change, so the strength is remembered whichever way the dialog is closed.
    gLastValue = value;
}

void DialogFilterNoise::onCombo(int) { MarkChanged(); }

void DialogFilterNoise::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::HeronFilter::Noise_Preview(canvas, Strength(), m_type->currentIndex());
    RepaintCanvas();
    // The canvas now matches the controls, so a change that was still waiting needs no second
    // drawing.
    ClearDirty();
}

bool DialogFilterNoise::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    const double strength = Strength();
    const int kind = m_type->currentIndex();
    const bool done =
        RunApply("Noise: ", [&](TProgress) { zelk::HeronFilter::Noise(canvas, strength, kind); });
    // Runs whether or not RunApply succeeded, so the view shows the canvas as the attempt left it.
    RepaintCanvas();
    return done;
}

// ---- swirl ----

DialogFilterSwirl::DialogFilterSwirl(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    QVBoxLayout* box = SetUp(this, Str(0), true);
    m_slider = new QSlider(Qt::Horizontal, this);
    // Two full turns in either direction, in degrees.
    m_slider->setRange(-720, 720);
    m_slider->setValue(0);
    m_caption = new QLabel(this);
    auto* row = new QHBoxLayout;
    row->addWidget(m_slider, 7);
    row->addWidget(m_caption, 1);
    box->addLayout(row);
    AddButtons(box);
    // Only a drag and its release update the caption; OK reads the slider itself.
    connect(m_slider, &QSlider::sliderMoved, this, &DialogFilterSwirl::onSliderMoved);
    connect(m_slider, &QSlider::sliderReleased, this, &DialogFilterSwirl::onSliderReleased);
    updateCaption();
    // The timer runs while shown, but nothing marks the dialog for a settled preview.
    UseSettle(0, TIMER_MS);
    SetConstructed();
}

QString DialogFilterSwirl::Str(int id) { return FilterText(1400 + id); }

QSize DialogFilterSwirl::sizeHint() const { return QSize(zelk::CVazav::MagInt(WIDTH_HINT), 1); }

void DialogFilterSwirl::updateCaption() { m_caption->setText(QString::number(m_slider->value()) + " deg"); }

void DialogFilterSwirl::onSliderMoved(int) { updateCaption(); }

void DialogFilterSwirl::onSliderReleased() { updateCaption(); }

void DialogFilterSwirl::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::HeronFilter::Swirl_Preview(canvas, zelk::Rad(m_slider->value()));
    RepaintCanvas();
}

bool DialogFilterSwirl::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    // The same conversion as in UpdateChild, so the same slider position gives the preview and the
    // result one angle.
    const double angle = zelk::Rad(m_slider->value());
    const bool done = RunApply(QString(), [&](TProgress) { zelk::HeronFilter::Swirl(canvas, angle); });
    RepaintCanvas();
    return done;
}

// ---- wave ----

DialogFilterWave::DialogFilterWave(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    QVBoxLayout* box = SetUp(this, Str(0), true);
    AddButtons(box);
    UseSettle(0, TIMER_MS);
    SetConstructed();
}

QString DialogFilterWave::Str(int id) { return FilterText(1500 + id); }

QSize DialogFilterWave::sizeHint() const { return QSize(zelk::CVazav::MagInt(WIDTH_HINT), 1); }

void DialogFilterWave::UpdateChild()
{
    // Heron() serves only as a check that there is a canvas; no preview is rendered before the
    // repaint.
    if (Heron()) CanvasWindow()->onUpdateDirty();
}
