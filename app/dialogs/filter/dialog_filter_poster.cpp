/*
 * The spin box number goes to Poster_Preview for the canvas and, on Filter, to Poster through
 * RunApply. onSpin and AfterShow both end in UpdateChild, which reads the number from the spin box
 * itself.
 */
#include "app/dialogs/filter/dialog_filter_poster.h"

#include "_vazav/heron/heron_filter.h"
#include "app/i18n/trans_filter.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSpinBox>

bool DialogFilterPoster::gPosInit = false;
int DialogFilterPoster::gPosX = 0;
int DialogFilterPoster::gPosY = 0;
int DialogFilterPoster::gValue = 4;

DialogFilterPoster::DialogFilterPoster(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Trans_StrFilter(1801), this));
    m_spin = new QSpinBox(this);
    // The range must come before the value: a new QSpinBox stops at 99, so a remembered 120 would
    // be cut to 99.
    m_spin->setRange(2, 128);
    m_spin->setValue(gValue);
    row->addWidget(m_spin);
    box->addLayout(row);
    // Connecting after setValue keeps the starting value from causing a preview during
    // construction; AfterShow makes the first one.
    connect(m_spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogFilterPoster::onSpin);
    AddButtons(box);
    setWindowTitle(Trans_StrFilter(1800));
    SetConstructed();
}

QString DialogFilterPoster::Str(int id) const { return Trans_StrFilter(1800 + id); }

void DialogFilterPoster::onSpin(int v)
{
    gValue = v;
    UpdateChild();
}

void DialogFilterPoster::AfterShow() { UpdateChild(); }

void DialogFilterPoster::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::HeronFilter::Poster_Preview(canvas, m_spin->value());
    RepaintCanvas();
}

bool DialogFilterPoster::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    const int steps = m_spin->value();
    return RunApply("Poster: ",
                    [&](TProgress progress) { zelk::HeronFilter::Poster(canvas, steps, progress); });
}
