/*
 * Builds a layer's property rows from flags and previews colour and edge changes while the dialog
 * is open. Controls of rows left out stay null, which the setters and getters test for. Colour
 * flows both ways: a typed channel goes through EditChannel and afterEditRGB to the picker and the
 * live handler, while a picked colour goes to the handler at once and to the edits on release. The
 * edge-width bar calls plain functions that find the dialog through a global pointer; its label
 * follows the drag, and the preview waits for the release.
 */
#include "app/dialogs/misc/dialog_layer_prop.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/dialogs/document/size_field.h"
#include "app/dialogs/misc/dialog_layer_colour_pick.h"
#include "app/i18n/trans_layer.h"
#include "app/shell/image_widgets.h"
#include "app/shell/track_bar_widgets.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

DialogLayerProp* gDialogLayerProp = nullptr;
bool DialogLayerProp::gPosInit = false;
int DialogLayerProp::gPosX = 0;
int DialogLayerProp::gPosY = 0;

namespace {

// A label and a control side by side with the given stretches.
QHBoxLayout* Row(QWidget* left, int leftStretch, QWidget* right, int rightStretch)
{
    // The row has no parent yet; the caller's addLayout takes ownership of it.
    auto* row = new QHBoxLayout;
    row->addWidget(left, leftStretch);
    row->addWidget(right, rightStretch);
    return row;
}

// The text as a whole number clamped to lo .. hi; fallback when it is none.
int NumberIn(const QString& text, int lo, int hi, int fallback)
{
    // Digits too many for an int are still a number past one end of the range.
    double n = 0;
    // For 0 .. 255, a 300 that ReadWhole accepts becomes 255. Clamping comes before the cast
    // because converting a double outside int's range is undefined.
    return size_field::ReadWhole(text, n) ? int(std::clamp(n, double(lo), double(hi))) : fallback;
}

} // namespace

void gEffectPxMove()
{
    if (gDialogLayerProp) gDialogLayerProp->effectPxMove();
}

void gEffectPxRelease()
{
    if (gDialogLayerProp) gDialogLayerProp->effectPxRelease();
}

DialogLayerProp::DialogLayerProp(const zelk::CImage32& preview, const NLayerPropRows& rows,
                                 NLayerPropPreview live, QWidget* parent)
    : QDialog(parent), m_live(std::move(live))
{
    zelk::RemoveQuestion(this);
    // The bar's callbacks carry no dialog of their own, so they act on the dialog constructed
    // last.
    gDialogLayerProp = this;
    setWindowTitle(Trans_StrLayer(402));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);

    zelk::CImage32 thumb;
    thumb.Copy(&preview);
    auto* image = new WidgetImage32(&thumb, this);
    image->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->addWidget(image, 0, Qt::AlignCenter);

    m_name = new QLineEdit(this);
    box->addLayout(Row(new QLabel(Trans_StrLayer(400), this), 1, m_name, 2));
    if (rows.colour) BuildColourRow(box);
    if (rows.halftone) BuildHalftoneRows(box);
    if (rows.effect) BuildEffectRows(box);
    // Without this row m_frames stays null, so the opener must test it before reading.
    if (rows.frames) {
        m_frames = new QSpinBox(this);
        m_frames->setRange(1, 9999);
        auto* row = Row(new QLabel(Trans_StrLayer(426), this), 1, m_frames, 1);
        row->addWidget(new QLabel(Trans_StrLayer(427), this), 1);
        box->addLayout(row);
    }
    m_draft = new QCheckBox(Trans_StrLayer(401), this);
    box->addLayout(Row(new QLabel(this), 1, m_draft, 2));
    AddOkCancelRow(this, box);
}

DialogLayerProp::~DialogLayerProp()
{
    // Compared first, so that destroying an older dialog does not cut off a newer one that has
    // taken the pointer.
    if (gDialogLayerProp == this) gDialogLayerProp = nullptr;
}

void DialogLayerProp::BuildColourRow(QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Trans_StrLayer(403), this), 10, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    const int minWidth = int(40 * zelk::CVazav::UIMag());
    // The pairs hold the addresses of the member pointers, so the loop fills m_r, m_g and m_b
    // themselves.
    for (auto [edit, name] : {std::pair{&m_r, "R"}, std::pair{&m_g, "G"}, std::pair{&m_b, "B"}}) {
        *edit = new QLineEdit(this);
        (*edit)->setValidator(new QIntValidator(0, 255, *edit));
        (*edit)->setMinimumWidth(minWidth);
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(name, this));
        line->addWidget(*edit);
        column->addLayout(line);
    }
    column->addStretch();
    row->addLayout(column, 1);
    m_picker = new WidgetColorLayerPick(this);
    row->addWidget(m_picker, 20);
    box->addLayout(row);
    // textChanged also fires for text set by code, which is why ShowRGB blocks the edits' signals.
    connect(m_r, &QLineEdit::textChanged, this, &DialogLayerProp::onEditR);
    connect(m_g, &QLineEdit::textChanged, this, &DialogLayerProp::onEditG);
    connect(m_b, &QLineEdit::textChanged, this, &DialogLayerProp::onEditB);
    m_picker->m_onPick = [this](zelk::TBpp32 c) {
        if (m_live.colour) m_live.colour(c);
    };
    // During a drag the edits keep their old numbers; they take the final colour here.
    m_picker->m_onRelease = [this] { ShowRGB(m_picker->Colour()); };
}

void DialogLayerProp::BuildHalftoneRows(QBoxLayout* box)
{
    m_halftone = new QCheckBox(Trans_StrLayer(425), this);
    box->addLayout(Row(new QLabel(Trans_StrLayer(418), this), 1, m_halftone, 2));
    m_halftoneType = new QComboBox(this);
    // The order matters: indexes 0, 1, 2 stand for kinds 1, 2, 3 in setHalftone and HalftoneType.
    for (int id : {422, 423, 424}) m_halftoneType->addItem(Trans_StrLayer(id));
    box->addLayout(Row(new QLabel(this), 1, m_halftoneType, 2));
    m_halftoneLine = new QComboBox(this);
    m_halftoneLine->setEditable(true);
    // A line count typed stays as typed, not completed to a listed one.
    m_halftoneLine->setCompleter(nullptr);
    for (int n = 10; n <= 80; n += 10) m_halftoneLine->addItem(QString::number(n));
    m_halftoneLine->setCurrentText("50");
    m_halftoneLabel = new QLabel(Trans_StrLayer(420), this);
    auto* row = Row(new QLabel(Trans_StrLayer(419), this), 1, m_halftoneLine, 1);
    row->addWidget(m_halftoneLabel, 1);
    box->addLayout(row);
    // clicked is not emitted by setChecked, so setHalftone refreshes the dependent controls
    // itself.
    connect(m_halftone, &QCheckBox::clicked, this, &DialogLayerProp::onCheckHalftone);
    updateHalftoneControl();
}

void DialogLayerProp::BuildEffectRows(QBoxLayout* box)
{
    m_effect = new QComboBox(this);
    for (int id : {412, 413, 414}) m_effect->addItem(Trans_StrLayer(id));
    box->addLayout(Row(new QLabel(Trans_StrLayer(411), this), 1, m_effect, 2));
    m_wcBar = new WidgetTrackbarStep(this);
    m_wcBar->m_bar.InitRange(1, 10, 1);
    // A press shares the move handler, so the label shows the new width before any drag.
    m_wcBar->m_onPress = &gEffectPxMove;
    m_wcBar->m_onMove = &gEffectPxMove;
    m_wcBar->m_onRelease = &gEffectPxRelease;
    m_wcLabel = new QLabel(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(this), 4);
    row->addWidget(m_wcBar, 7);
    row->addWidget(m_wcLabel, 1);
    box->addLayout(row);
    // activated reports only the user's choices, so setEffect can set the index without starting a
    // preview.
    connect(m_effect, QOverload<int>::of(&QComboBox::activated), this, &DialogLayerProp::onComboEffect);
    updateWcPxControl();
}

QSize DialogLayerProp::sizeHint() const { return QSize(zelk::CVazav::MagInt(300), 1); }

void DialogLayerProp::setHalftone(int type, int lines)
{
    if (!m_halftone) return;
    m_halftone->setChecked(type != 0);
    // Kind 2 selects index 1, which HalftoneType turns back into 2. Kind 0 also selects the first
    // entry, but the unchecked box makes it read as 0.
    m_halftoneType->setCurrentIndex(type == 3 ? 2 : type == 2 ? 1 : 0);
    // Shown unclamped; HalftoneLine applies the limits when the value is read.
    m_halftoneLine->setCurrentText(QString::number(lines));
    updateHalftoneControl();
}

void DialogLayerProp::setEffect(int type, int wcPixel)
{
    if (!m_effect) return;
    m_effect->setCurrentIndex(std::clamp(type, 0, 2));
    // The bar holds the stored width whatever the kind, so that OK with no effect
    // keeps it.
    m_wcPixel = std::clamp(wcPixel, 1, 10);
    m_wcBar->m_bar.SetValue(m_wcPixel);
    updateWcPxControl();
}

void DialogLayerProp::InitColor(zelk::TBpp32 colour)
{
    // Kept even without a colour row, since ForeColor then has no picker to ask.
    m_colour = colour;
    if (!m_picker) return;
    m_picker->Load(colour);
    ShowRGB(colour);
}

zelk::TBpp32 DialogLayerProp::ForeColor() const { return m_picker ? m_picker->Colour() : m_colour; }

int DialogLayerProp::HalftoneType() const
{
    if (!m_halftone || !m_halftone->isChecked()) return 0;
    const int index = m_halftoneType->currentIndex();
    // An index of -1, meaning no entry is selected, counts as no tone.
    return index >= 0 && index <= 2 ? index + 1 : 0;
}

int DialogLayerProp::HalftoneLine() const
{
    if (!m_halftoneLine) return 60;
    // Typed text is limited here: 5 reads as 10, 120 as 100, and text that is no number as 60.
    return NumberIn(m_halftoneLine->currentText(), 10, 100, 60);
}

int DialogLayerProp::EffectType() const { return m_effect ? m_effect->currentIndex() : 0; }

// With the row present the bar's own value is returned, which also holds the stored width while no
// effect is chosen.
int DialogLayerProp::EffectWcPixel() const { return m_wcBar ? int(m_wcBar->m_bar.m_value) : m_wcPixel; }

void DialogLayerProp::EditChannel(const QString& text, int shift)
{
    const uint32_t v = uint32_t(NumberIn(text, 0, 255, 0));
    // Only the byte at shift is replaced and alpha stays: with 0xFF102030, typing 255 for green
    // (shift 8) gives 0xFF10FF30. An emptied edit counts as 0.
    const uint32_t argb = (m_picker->Colour().argb & ~(0xFFu << shift)) | (v << shift);
    afterEditRGB(zelk::MakeBpp32(argb));
}

void DialogLayerProp::onEditR(const QString& text) { EditChannel(text, 16); }
void DialogLayerProp::onEditG(const QString& text) { EditChannel(text, 8); }
void DialogLayerProp::onEditB(const QString& text) { EditChannel(text, 0); }

void DialogLayerProp::afterEditRGB(zelk::TBpp32 colour)
{
    // The edits are not rewritten here, so a half-typed or empty number stays as the user left it.
    m_picker->Load(colour);
    m_picker->UpdateView();
    if (m_live.colour) m_live.colour(colour);
}

void DialogLayerProp::ShowRGB(zelk::TBpp32 colour)
{
    // Unblocked, each changed edit would run EditChannel, reloading the picker and previewing a
    // colour with only some of its channels updated.
    const QSignalBlocker r(m_r), g(m_g), b(m_b);
    m_r->setText(QString::number((colour.argb >> 16) & 0xFF));
    m_g->setText(QString::number((colour.argb >> 8) & 0xFF));
    m_b->setText(QString::number(colour.argb & 0xFF));
}

void DialogLayerProp::onComboEffect()
{
    {
        zelk::NWaitCursor wait;
        // The preview runs inside the inner scope, so the wait cursor object is gone before the
        // width controls are refreshed.
        if (m_live.effect) m_live.effect(m_effect->currentIndex());
    }
    updateWcPxControl();
    repaint();
}

void DialogLayerProp::updateWcPxControl()
{
    if (!m_effect) return;
    const int type = m_effect->currentIndex();
    // Only kinds 1 and 2 use a width; for the others the bar is disabled and the label shows
    // dashes.
    const bool on = type == 1 || type == 2;
    // Returns the bar to the last width set or released.
    if (on) m_wcBar->m_bar.SetValue(m_wcPixel);
    // The inner bar has its own enabled state, which the drag handlers test, so it is set along
    // with the widget's.
    m_wcBar->m_bar.SetEnabled(on);
    m_wcBar->setEnabled(on);
    m_wcLabel->setEnabled(on);
    m_wcLabel->setText(on ? QString::number(m_wcPixel) + " px" : QString("---"));
    m_wcBar->update();
}

void DialogLayerProp::effectPxMove()
{
    // Keeps the dashes in the label when the bar is touched while no effect is chosen.
    if (!m_wcBar || !m_wcBar->m_bar.Enabled()) return;
    m_wcLabel->setText(QString::number(int(m_wcBar->m_bar.m_value)) + " px");
}

void DialogLayerProp::effectPxRelease()
{
    if (!m_wcBar || !m_wcBar->m_bar.Enabled()) return;
    // Stored before the preview, and kept when the kind changes, so updateWcPxControl can show it
    // again. A drag does not alter it until this point.
    m_wcPixel = std::clamp(int(m_wcBar->m_bar.m_value), 1, 10);
    zelk::NWaitCursor wait;
    if (m_live.wcPixel) m_live.wcPixel(m_wcPixel);
}

void DialogLayerProp::onCheckHalftone(bool) { updateHalftoneControl(); }

void DialogLayerProp::updateHalftoneControl()
{
    // Also reached through setHalftone, but the box, combos and label exist only together, so one
    // test covers them.
    if (!m_halftone) return;
    const bool on = m_halftone->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_halftoneType), static_cast<QWidget*>(m_halftoneLine),
                       static_cast<QWidget*>(m_halftoneLabel)})
        w->setEnabled(on);
}

void DialogLayerProp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    m_name->setFocus(Qt::OtherFocusReason);
    // With the whole name selected, typing replaces it at once.
    m_name->selectAll();
}

void DialogLayerProp::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
