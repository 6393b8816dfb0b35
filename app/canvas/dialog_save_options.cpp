/*
 * Builds the option dialogs of a save and the base class that brings them back to their last
 * place. Each dialog hands its own static gPos to DialogPlaced, which holds it by reference, so
 * the position outlives the dialog object and is not shared between the kinds. A caller sets the
 * starting choice, runs the dialog and then reads the controls.
 */
#include "app/canvas/dialog_save_options.h"

#include "_vazav/codec/psd_save.h"
#include "app/canvas/canvas_texts.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/dialog_centre.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

QDialogButtonBox* DialogOkCancel(QDialog* d)
{
    // The dialog owns the box as its parent; the caller still has to add it to a layout.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

// The first show of a run centres the dialog over its parent window (or the main
// window); later shows go back where it was.
void DialogPlaced::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_pos.init) {
        zelk::PlaceDialog(this, m_pos.x, m_pos.y);
        return;
    }
    CentreDialog(this, parentWidget());
}

void DialogPlaced::hideEvent(QHideEvent* e)
{
    zelk::KeepDialogPlace(this, m_pos.x, m_pos.y);
    // Set at the first hide, so until then each show centres the dialog.
    m_pos.init = true;
    QDialog::hideEvent(e);
}

NDialogPos DialogJpeg::gPos;
NDialogPos DialogPng::gPos;
NDialogPos DialogPsd::gPos;

DialogJpeg::DialogJpeg(QWidget* parent) : DialogPlaced(parent, gPos)
{
    setWindowTitle(Str(0));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Str(3), this), 1);
    m_slider = new QSlider(Qt::Horizontal, this);
    // This moves the value from 0 to 5 before the slot is connected, so the caption needs the
    // updateCaption call at the end.
    m_slider->setRange(5, 100);
    row->addWidget(m_slider, 3);
    m_caption = new QLabel(this);
    row->addWidget(m_caption, 1);
    layout->addLayout(row);
    layout->addWidget(new QLabel(Str(4), this));
    layout->addWidget(new QLabel(Str(5), this));
    layout->addWidget(DialogOkCancel(this));
    connect(m_slider, &QSlider::valueChanged, this, &DialogJpeg::onSliderChange);
    resize(zelk::CVazav::MagInt(320), sizeHint().height());
    updateCaption();
}

// Shares one text table with DialogPng: both take their title from 0, then this dialog uses 3 to 5
// and the PNG one 1 and 2.
QString DialogJpeg::Str(int id) { return Trans_StrPng(id); }

void DialogJpeg::initSlider(int quality)
{
    m_slider->setValue(quality);
    // setValue sends no signal when the value stays the same, so the caption is also set directly.
    updateCaption();
}

int DialogJpeg::jpegQuality() const { return m_slider->value(); }
void DialogJpeg::updateCaption() { m_caption->setText(QString::number(m_slider->value())); }
void DialogJpeg::onSliderChange(int) { updateCaption(); }

DialogPng::DialogPng(QWidget* parent) : DialogPlaced(parent, gPos)
{
    setWindowTitle(Str(0));
    auto* layout = new QVBoxLayout(this);
    // Qt makes radio buttons of one parent exclusive, so checking either clears the other.
    m_transparent = new QRadioButton(Str(1), this);
    m_rgb24 = new QRadioButton(Str(2), this);
    layout->addWidget(m_transparent);
    layout->addWidget(m_rgb24);
    layout->addWidget(DialogOkCancel(this));
    m_rgb24->setChecked(true);
}

QString DialogPng::Str(int id) { return Trans_StrPng(id); }

DialogPsd::DialogPsd(QWidget* parent) : DialogPlaced(parent, gPos)
{
    setWindowTitle(Str(0));
    auto* layout = new QVBoxLayout(this);
    m_rgb = new QCheckBox(Str(1), this);
    m_rgb->setChecked(true);
    layout->addWidget(m_rgb);
    layout->addWidget(DialogOkCancel(this));
}

// This dialog's texts start at 1700 in the shared table, so Str(1) is entry 1701.
QString DialogPsd::Str(int id) { return Trans_StrMH(id + 1700); }

bool DialogPsd::NeedRgbOption(const zelk::CVazavEngine* engine)
{
    // Without a document there is nothing to ask, so the answer is false.
    return engine && !zelk::CheckSaveAsLayerIncludedPSD(engine);
}

// Only enables or disables the box. The tick stays, so SaveAsRGB still returns it, true by
// default, when the choice was not offered.
void DialogPsd::UpdateControl(const zelk::CVazavEngine* engine) { m_rgb->setEnabled(NeedRgbOption(engine)); }

bool DialogPsd::SaveAsRGB() const { return m_rgb->isChecked(); }
