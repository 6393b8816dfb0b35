/*
 * Builds two blur dialogs on a shared base that owns the radius slider, its scale and the preview
 * logic. The constructors work in a fixed order: the base fills the scale, the derived class adds
 * its rows, and FinishBuild connects the radius and closes the layout. Afterwards any slider
 * change goes through onValueChange, which refreshes the captions, marks the preview as due and
 * stores the positions. UpdateChild then asks the derived class for its preview, or shows the
 * original when the preview box is off.
 */
#include "app/dialogs/filter/dialog_filter_gauss.h"

#include "_vazav/heron/heron_filter.h"
#include "app/dialogs/filter/filter_color_common.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

bool DialogFilterGauss::gPosInit = false;
int DialogFilterGauss::gPosX = 0;
int DialogFilterGauss::gPosY = 0;
// A slider position, not a radius. The 0 is never used as a start, because the first opening
// computes a position from the wanted radius.
int DialogFilterGauss::gLastValue = 0;

bool DialogFilterUnsharpMask::gPosInit = false;
int DialogFilterUnsharpMask::gPosX = 0;
int DialogFilterUnsharpMask::gPosY = 0;
int DialogFilterUnsharpMask::gLastValue = 0;
int DialogFilterUnsharpMask::gLastAmount = 100;

DialogFilterRadius::DialogFilterRadius(WidgetCanvas* canvas, NFilterDialogPos pos, double at85, double at100,
                                       QWidget* parent)
    : FilterDialogFrame(canvas, pos, parent)
{
    zelk::RemoveQuestion(this);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_box = new QVBoxLayout(this);
    // Pairs of slider fraction and radius, joined by straight lines: position 100 of 200 is
    // fraction 0.5, halfway between 10 and 50, so the radius is 30. The table has to be filled
    // before BuildRadiusRow looks up a position in it.
    m_table.Add(0.0, 0.5);
    m_table.Add(0.4, 10.0);
    m_table.Add(0.6, 50.0);
    m_table.Add(0.85, at85);
    m_table.Add(1.0, at100);
    UseSettle(SETTLE_MS, TIMER_MS);
}

QSize DialogFilterRadius::sizeHint() const { return QSize(zelk::CVazav::MagInt(350), 1); }

double DialogFilterRadius::radiusValue() const { return m_table.GetValue(m_radius->value(), SLIDER_MAX); }

void DialogFilterRadius::BuildRadiusRow(const QString& label, int& last, double wanted, bool shownBefore)
{
    // Writes through the reference into the static of the calling class. For the blur's wanted
    // radius 4, the fraction is 3.5 / 9.5 * 0.4, about 0.147, or position 29.47; the cast cuts it
    // to 29, which reads back as a radius of about 3.94.
    if (!shownBefore) last = int(m_table.GetPos(wanted, SLIDER_MAX));
    m_radius = new QSlider(Qt::Horizontal, this);
    m_radius->setRange(0, SLIDER_MAX);
    m_radius->setValue(last);
    m_radiusCaption = new QLabel(this);
    AddSliderRow(m_box, label, m_radius, m_radiusCaption);
}

void DialogFilterRadius::FinishBuild(const QString& previewLabel)
{
    AddPreviewBox(m_box, previewLabel);
    AddButtons(m_box);
    connect(m_radius, &QSlider::valueChanged, this, &DialogFilterRadius::onValueChange);
    // A virtual call made while the derived constructor runs, so it reaches that class's override.
    // Every caption the override writes to must exist by now.
    updateCaption();
    SetConstructed();
}

void DialogFilterRadius::updateCaption() { m_radiusCaption->setText(MappedValueCaption(radiusValue())); }

void DialogFilterRadius::onValueChange(int)
{
    updateCaption();
    MarkChanged();
    Remember();
}

void DialogFilterRadius::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    // With the box off the original is drawn, which also removes an earlier preview from the view.
    if (PreviewOn())
        Preview(canvas);
    else
        zelk::HeronFilter::Original_Preview(canvas);
    RepaintCanvas();
    ClearDirty();
}

// ---- Gaussian blur ----

DialogFilterGauss::DialogFilterGauss(WidgetCanvas* canvas, QWidget* parent)
    : DialogFilterRadius(canvas, {gPosInit, gPosX, gPosY}, 150.0, 500.0, parent)
{
    setWindowTitle(Str(0));
    BuildRadiusRow(Str(1), gLastValue, 4.0, gPosInit);
    FinishBuild(Str(2));
}

QString DialogFilterGauss::Str(int id) { return FilterText(600 + id); }

void DialogFilterGauss::Remember() { gLastValue = m_radius->value(); }

void DialogFilterGauss::Preview(zelk::HeronCanvas* canvas)
{
    zelk::HeronFilter::Gauss_Preview(canvas, radiusValue());
}

bool DialogFilterGauss::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    // The final blur gets the same unrounded radius as the preview.
    const double r = radiusValue();
    const bool done =
        RunApply("Gaussian Blur: ", [&](TProgress p) { zelk::HeronFilter::Gauss(canvas, r, p); });
    RepaintCanvas();
    return done;
}

// ---- Unsharp mask ----

DialogFilterUnsharpMask::DialogFilterUnsharpMask(WidgetCanvas* canvas, QWidget* parent)
    : DialogFilterRadius(canvas, {gPosInit, gPosX, gPosY}, 100.0, 300.0, parent)
{
    setWindowTitle(Str(0));
    BuildRadiusRow(Str(1), gLastValue, 1.0, gPosInit);
    m_amount = new QSlider(Qt::Horizontal, this);
    m_amount->setRange(1, 300);
    m_amount->setValue(gLastAmount);
    m_amountCaption = new QLabel(this);
    AddSliderRow(m_box, Str(2), m_amount, m_amountCaption);
    // The amount shares the radius slot, so moving either slider refreshes both captions and
    // stores both positions. FinishBuild has to follow the creation of this row, since its caption
    // update reads the amount.
    connect(m_amount, &QSlider::valueChanged, this, &DialogFilterUnsharpMask::onValueChange);
    FinishBuild(Str(3));
}

QString DialogFilterUnsharpMask::Str(int id) { return FilterText(500 + id); }

int DialogFilterUnsharpMask::amountValue() const { return m_amount->value(); }

void DialogFilterUnsharpMask::updateCaption()
{
    DialogFilterRadius::updateCaption();
    m_amountCaption->setText(QString::number(amountValue()) + " %");
}

void DialogFilterUnsharpMask::Remember()
{
    gLastValue = m_radius->value();
    gLastAmount = m_amount->value();
}

void DialogFilterUnsharpMask::Preview(zelk::HeronCanvas* canvas)
{
    zelk::HeronFilter::UnsharpMask_Preview(canvas, radiusValue(), amountValue());
}

bool DialogFilterUnsharpMask::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    const double r = radiusValue();
    const int amount = amountValue();
    const bool done =
        RunApply("UnsharpMask: ", [&](TProgress p) { zelk::HeronFilter::UnsharpMask(canvas, r, amount, p); });
    RepaintCanvas();
    return done;
}
