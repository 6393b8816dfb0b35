/*
 * Builds the comic page of the dialog and turns what it shows into a canvas size and a comic
 * guide. Each of the four lengths has a text, a unit box, a stored pixel count and a stored unit;
 * typing refreshes the pixels from the text, while choosing another unit rewrites the text from
 * the pixels. The canvas size is worked out afresh from the texts and unit boxes, not from the
 * stored pixels. Once the document exists, afterInit fills its guide, and AddPanels then reads
 * that guide to place the frames.
 */
#include "app/dialogs/document/widget_new_comic.h"

#include "_vazav/document/comic_guide.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/comic_template.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_overlay.h"
#include "app/dialogs/document/new_canvas_number.h"
#include "app/dialogs/document/page_row.h"
#include "app/dialogs/document/widget_new_standard.h"
#include "app/i18n/trans_new.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/qt_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Returns a new box on each call, disabled with its single entry: the two fields it stands beside
// are read as millimetres, so there is no unit to choose.
QComboBox* MmBox()
{
    auto* box = new QComboBox;
    box->addItem(QStringLiteral("mm"));
    box->setEnabled(false);
    return box;
}

// Both four-panel entries count here; they differ in the cells AddPanels lays out and are
// otherwise treated alike on this page.
bool IsYonkoma(int index)
{
    return index == WidgetNewComic::TemplateYonkoma || index == WidgetNewComic::TemplateYonkomaTitle;
}

// Millimetres typed in a field, in pixels at dpi.
double MmPixels(const QLineEdit* edit, int dpi)
{
    // Dividing by 2.54 converts from inches to centimetres and by 10 to millimetres: 5 mm at 600
    // dpi gives 118.11 pixels. The fraction is kept so that SizePx rounds once, on the whole sum.
    return new_canvas::LengthOrZero(edit->text()) * dpi / 2.54 / 10;
}

} // namespace

QString WidgetNewComic::Str(int id) { return Trans_StrNew(id); }

WidgetNewComic::WidgetNewComic(QWidget* parent) : QWidget(parent)
{
    // The entries stand in the order of TTemplate, since the index is compared with that enum
    // directly. A new entry has to be added at the same place in both.
    comboTemplate = new QComboBox;
    comboTemplate->addItems({QString(), QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("B4"),
                             QStringLiteral("B5"), Str(18), Str(26)});
    comboDpi = new QComboBox;
    comboDpi->setEditable(true);
    // Without a completer a resolution being typed is not filled up to one of the listed values.
    comboDpi->setCompleter(nullptr);
    comboDpi->addItems({QStringLiteral("300"), QStringLiteral("350"), QStringLiteral("600")});
    comboDpi->setEditText(QStringLiteral("600"));
    comboBG = new QComboBox;
    comboBG->addItems({Str(23), Str(29)});

    // The references let one lambda fill the member pointers. The box starts on centimetres, which
    // agrees with the value 1 the stored units have from the header; UnitChanged compares against
    // that stored unit.
    const auto sizeField = [this](const char* text, QLineEdit*& edit, QComboBox*& box) {
        edit = new QLineEdit(QString::fromLatin1(text));
        zelk::SetNumberValidator(edit, this);
        box = new QComboBox;
        WidgetNewStandard::initUnit(box);
        box->setCurrentIndex(WidgetNewStandard::UnitCm);
    };
    sizeField("20", editOuterWidth, comboOuterWidthUnit);
    sizeField("30", editOuterHeight, comboOuterHeightUnit);
    sizeField("15", editInnerWidth, comboInnerWidthUnit);
    sizeField("20", editInnerHeight, comboInnerHeightUnit);
    editNuritashi = new QLineEdit(QStringLiteral("5"));
    zelk::SetNumberValidator(editNuritashi, this);
    spinFrameWidth = new QSpinBox;
    spinFrameWidth->setRange(1, 100);
    spinFrameWidth->setValue(16);
    labelFrameWidthMm = new QLabel;
    checkSpread = new QCheckBox(Str(27));
    editSpineWidth = new QLineEdit(QStringLiteral("0"));
    editSpineWidth->setEnabled(false);
    for (QLineEdit* e :
         {editOuterWidth, editOuterHeight, editInnerWidth, editInnerHeight, editNuritashi, editSpineWidth})
        e->setAttribute(Qt::WA_InputMethodEnabled, false);

    // The pixel counts must match the texts set above at the starting resolution, because a unit
    // change converts from the pixels and not from the text. Changing a default text means
    // changing its number here too.
    const int dpi = getDpi();
    pxOuterWidth = zelk::Cm2PixelI(20, dpi);
    pxOuterHeight = zelk::Cm2PixelI(30, dpi);
    pxInnerWidth = zelk::Cm2PixelI(15, dpi);
    pxInnerHeight = zelk::Cm2PixelI(20, dpi);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(LabelledRow(Str(15), {comboTemplate}));
    layout->addWidget(LabelledRow(Str(21), {comboDpi, new QLabel(QStringLiteral("dpi"))}));
    layout->addWidget(LabelledRow(Str(22), {comboBG}));
    auto* outer = new QGroupBox(Str(12));
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->addWidget(LabelledRow(Str(0), {editOuterWidth, comboOuterWidthUnit}));
    outerLayout->addWidget(LabelledRow(Str(1), {editOuterHeight, comboOuterHeightUnit}));
    layout->addWidget(outer);
    auto* inner = new QGroupBox(Str(13));
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->addWidget(LabelledRow(Str(0), {editInnerWidth, comboInnerWidthUnit}));
    innerLayout->addWidget(LabelledRow(Str(1), {editInnerHeight, comboInnerHeightUnit}));
    layout->addWidget(inner);
    layout->addWidget(LabelledRow(Str(14), {editNuritashi, MmBox()}));
    layout->addWidget(
        LabelledRow(Str(28), {spinFrameWidth, new QLabel(QStringLiteral("px")), labelFrameWidthMm}));
    layout->addWidget(checkSpread);
    layout->addWidget(LabelledRow(Str(30), {editSpineWidth, MmBox()}));
    layout->addStretch();

    // The signals are connected after the starting values are in place, so none of the handlers
    // runs during the set-up; that is why the caption is made by hand at the end.
    connect(comboTemplate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetNewComic::onTemplateSelect);
    // The clicked signal comes from the user, not from setChecked, so a template can untick the
    // box without entering onCheckSpread.
    connect(checkSpread, &QCheckBox::clicked, this, &WidgetNewComic::onCheckSpread);
    connect(spinFrameWidth, QOverload<int>::of(&QSpinBox::valueChanged), this, &WidgetNewComic::onSpin);
    connect(comboDpi, &QComboBox::editTextChanged, this, &WidgetNewComic::onDpiEdited);
    connect(editSpineWidth, &QLineEdit::textEdited, this, &WidgetNewComic::onKeyUp);
    connect(editOuterWidth, &QLineEdit::textEdited, this, &WidgetNewComic::onWidthKeyUp);
    connect(editOuterHeight, &QLineEdit::textEdited, this, &WidgetNewComic::onHeightKeyUp);
    connect(editInnerWidth, &QLineEdit::textEdited, this, &WidgetNewComic::onWidthKeyUp2);
    connect(editInnerHeight, &QLineEdit::textEdited, this, &WidgetNewComic::onHeightKeyUp2);
    // The activated signal is sent for a choice by the user and not for setCurrentIndex. That lets
    // restoreUnit set a box without the text being converted.
    connect(comboOuterWidthUnit, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewComic::onUnitXChanged);
    connect(comboOuterHeightUnit, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewComic::onUnitYChanged);
    connect(comboInnerWidthUnit, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewComic::onUnitXChanged2);
    connect(comboInnerHeightUnit, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewComic::onUnitYChanged2);
    updateCaption();
}

int WidgetNewComic::getDpi() const { return new_canvas::DpiOf(comboDpi->currentText()); }
int WidgetNewComic::getBgIndex() const { return comboBG->currentIndex(); }
void WidgetNewComic::setBgIndex(int i) { comboBG->setCurrentIndex(i); }

// The px and unit pointers lead to the members themselves, so writing through the returned copy
// changes the page. A number other than 0, 1 or 2 means the inner height.
WidgetNewComic::NField WidgetNewComic::Field(int which)
{
    switch (which) {
    case 0: return {editOuterWidth, comboOuterWidthUnit, &pxOuterWidth, &unitOuterWidth};
    case 1: return {editOuterHeight, comboOuterHeightUnit, &pxOuterHeight, &unitOuterHeight};
    case 2: return {editInnerWidth, comboInnerWidthUnit, &pxInnerWidth, &unitInnerWidth};
    default: return {editInnerHeight, comboInnerHeightUnit, &pxInnerHeight, &unitInnerHeight};
    }
}

void WidgetNewComic::restoreUnit(int which, int unit)
{
    NField f = Field(which);
    // The stored unit is read back from the box, so the two agree even if the box did not accept
    // the number.
    f.unitBox->setCurrentIndex(unit);
    *f.unit = f.unitBox->currentIndex();
}

// Reads the text in the stored unit, so that unit has to be right before this runs. A text that is
// no number leaves the old pixel count.
void WidgetNewComic::KeyUp(int which)
{
    NField f = Field(which);
    WidgetNewStandard::getPixel(*f.px, getDpi(), *f.unit, f.edit);
}

void WidgetNewComic::UnitChanged(int which, int u)
{
    NField f = Field(which);
    // Choosing the same unit again must not rewrite the text, which would cut the typed digits to
    // the precision unitChange writes.
    if (u == *f.unit) return;
    // The length passes through the stored pixels: they are written out in the new unit, and the
    // new unit is then remembered for the next KeyUp.
    WidgetNewStandard::unitChange(*f.px, getDpi(), u, f.edit);
    *f.unit = u;
}

void WidgetNewComic::onWidthKeyUp() { KeyUp(0); }
void WidgetNewComic::onHeightKeyUp() { KeyUp(1); }
void WidgetNewComic::onWidthKeyUp2() { KeyUp(2); }
void WidgetNewComic::onHeightKeyUp2() { KeyUp(3); }
void WidgetNewComic::onUnitXChanged(int u) { UnitChanged(0, u); }
void WidgetNewComic::onUnitYChanged(int u) { UnitChanged(1, u); }
void WidgetNewComic::onUnitXChanged2(int u) { UnitChanged(2, u); }
void WidgetNewComic::onUnitYChanged2(int u) { UnitChanged(3, u); }
void WidgetNewComic::onKeyUp(const QString&) {}
void WidgetNewComic::onSpin(int) { updateCaption(); }

// The size fields keep the lengths they show: a new resolution re-reads them, so that a
// later unit change converts 20 cm as 20 cm and not as the pixels of the old resolution.
void WidgetNewComic::onDpiEdited()
{
    updateOuterInner();
    updateCaption();
}

void WidgetNewComic::updateOuterInner()
{
    for (int which = 0; which < 4; ++which) KeyUp(which);
}

void WidgetNewComic::updateControl()
{
    const bool on = IsYonkoma(comboTemplate->currentIndex());
    spinFrameWidth->setEnabled(on);
    labelFrameWidthMm->setEnabled(on);
    updateCaption();
}

void WidgetNewComic::updateCaption()
{
    double d = 0;
    new_canvas::ParseLength(comboDpi->currentText(), d);
    // Centimetres times ten: a 16 pixel line at 600 dpi shows as 0.68 mm.
    const double mm = zelk::Pixel2Cm(spinFrameWidth->value(), int(d)) * 10;
    labelFrameWidthMm->setText(QString::number(mm, 'f', 2) + QStringLiteral(" mm"));
}

void WidgetNewComic::onTemplateSelect(int index)
{
    // Comes before the early return, so that going back to the free entry also disables the line
    // width. The free entry leaves the sizes as they are.
    updateControl();
    if (index == TemplateFree) return;
    zelk::TComicTemplate t;
    switch (index) {
    case TemplateA4: t.SetA4(); break;
    case TemplateA5: t.SetA5(); break;
    case TemplateB5: t.SetB5(); break;
    // B4 and both four-panel entries end here, so the four-panel pages use the B4 measures.
    default: t.SetB4(); break;
    }
    const int d = getDpi();
    const double values[4] = {t.m_outerWidth, t.m_outerHeight, t.m_innerWidth, t.m_innerHeight};
    // Setting a text from code does not send textEdited, so KeyUp does not follow by itself and
    // the pixels are stored here. Six significant digits are shown, without trailing zeros.
    for (int which = 0; which < 4; ++which) {
        NField f = Field(which);
        f.edit->setText(QString::number(values[which], 'g', 6));
        *f.px = zelk::Cm2PixelI(values[which], d);
    }
    // The four-panel layouts are for a single page. Going through onCheckSpread instead would put
    // the template back to the free entry.
    if (IsYonkoma(index)) checkSpread->setChecked(false);
    // The template values are centimetres. The units have to be set before updateOuterInner, which
    // reads the new texts in the stored units; with inches still stored, 20 would be read as 20
    // inches.
    for (int which = 0; which < 4; ++which) restoreUnit(which, WidgetNewStandard::UnitCm);
    editNuritashi->setText(QStringLiteral("5"));
    updateOuterInner();
}

void WidgetNewComic::onCheckSpread()
{
    // A click on the spread box gives up a four-panel template. The change of index calls
    // onTemplateSelect with the free entry, which disables the line width and keeps the sizes.
    if (IsYonkoma(comboTemplate->currentIndex())) comboTemplate->setCurrentIndex(TemplateFree);
    if (checkSpread->isChecked()) {
        editSpineWidth->setText(QStringLiteral("0"));
        editSpineWidth->setEnabled(true);
    } else {
        editSpineWidth->setText(QString());
        editSpineWidth->setEnabled(false);
    }
}

// Takes the unit from the box and keeps the fraction for centimetres and inches: 20 cm at 600 dpi
// is 4724.41. A pixel length loses its fraction, so 100.7 counts as 100.
double WidgetNewComic::SidePx(QLineEdit* edit, QComboBox* unitBox, int dpi) const
{
    const double v = new_canvas::LengthOrZero(edit->text());
    switch (unitBox->currentIndex()) {
    case WidgetNewStandard::UnitPixel: return std::trunc(v);
    case WidgetNewStandard::UnitInch: return v * dpi;
    default: return v * dpi / 2.54;
    }
}

int WidgetNewComic::SizePx(bool width) const
{
    const int d = getDpi();
    double side = width ? SidePx(editOuterWidth, comboOuterWidthUnit, d)
                        : SidePx(editOuterHeight, comboOuterHeightUnit, d);
    // A spread is two pages with the spine between them, and a negative spine counts as zero.
    // Height is not affected.
    if (width && checkSpread->isChecked()) side = std::max(0.0, MmPixels(editSpineWidth, d)) + 2 * side;
    // The bleed is added once at each outer edge, not at the spine. With 20 cm, 5 mm bleed and 600
    // dpi the sum is 4724.41 + 236.22 = 4960.63; as a spread with a 10 mm spine it is 9921.26.
    return new_canvas::RoundPixels(side + 2 * MmPixels(editNuritashi, d));
}

int WidgetNewComic::getWidthPx() const { return SizePx(true); }
int WidgetNewComic::getHeightPx() const { return SizePx(false); }

// The guide is a reference into the engine, so the assignments take effect there directly. Sizes
// go in as typed, each with its unit index, not as pixels.
void WidgetNewComic::afterInit(zelk::CVazavEngine* core)
{
    if (!core) return;
    if (comboBG->currentIndex() == 1) core->SetTransparentBG(false);
    zelk::CVazavComicGuide& g = core->ComicGuide();
    g.Init(core);
    g.m_visible = true;
    g.m_enabled = true;
    g.m_spread = checkSpread->isChecked();
    g.m_outerWidth = new_canvas::LengthOrZero(editOuterWidth->text());
    g.m_outerHeight = new_canvas::LengthOrZero(editOuterHeight->text());
    g.m_innerWidth = new_canvas::LengthOrZero(editInnerWidth->text());
    g.m_innerHeight = new_canvas::LengthOrZero(editInnerHeight->text());
    g.m_innerWidthUnit = comboInnerWidthUnit->currentIndex();
    g.m_innerHeightUnit = comboInnerHeightUnit->currentIndex();
    g.m_outerWidthUnit = comboOuterWidthUnit->currentIndex();
    g.m_outerHeightUnit = comboOuterHeightUnit->currentIndex();
    // The field is in millimetres and the guide takes a tenth of it: 5 becomes 0.5. The spine is
    // treated likewise.
    g.m_bleed = new_canvas::LengthOrZero(editNuritashi->text()) / 10;
    g.m_spineWidth = std::max(0.0, new_canvas::LengthOrZero(editSpineWidth->text()) / 10);
    // Has to stay last, since AddPanels takes the inner size from the guide filled above.
    if (IsYonkoma(comboTemplate->currentIndex())) AddPanels(core);
}

void WidgetNewComic::AddPanels(zelk::CVazavEngine* core)
{
    zelk::CVazavLayer* layer = core->ActiveLayer();
    if (!layer) return;
    const zelk::CVazavComicGuide& g = core->ComicGuide();
    const int d = core->Dpi();
    const double iw = g.InnerWidthPx(d);
    const double ih = g.InnerHeightPx(d);
    // The inner area is centred on the canvas, so equal bleed on opposite sides needs no term of
    // its own.
    const double x0 = core->Width() * 0.5 - iw * 0.5;
    const double y0 = core->Height() * 0.5 - ih * 0.5;
    // The fractions scale one fixed layout to any inner size. For an inner width of 2117 a column
    // is 996 wide, the gutter is 125, and the right column starts at x0 + 1121 and ends on the
    // inner edge.
    const double pw = iw * 996.0 / 2117.0;
    const double xr = ((iw - 2 * pw) + x0) + pw;
    const int lw = spinFrameWidth->value();

    // Top and bottom of each cell of one column, top to bottom.
    std::vector<std::pair<double, double>> cells;
    if (comboTemplate->currentIndex() == TemplateYonkoma) {
        const double ph = ih * 493.0 / 2127.0;
        // The step from one top to the next: height left over by four panels, shared among three
        // gaps, plus a panel. For an inner height of 2127 panels are 493 high, the step is 544.67,
        // and the last panel ends at 2127.
        const double s = (ih - 4 * ph) / 3 + ph;
        double t = y0;
        for (int k = 0; k < 4; ++k, t += s) cells.emplace_back(t, t + ph);
    } else {
        const double th = ih * 140.0 / 2127.0;
        const double ph = ih * 1354.0 / 6381.0;
        // Four gaps here, because the title cell above the panels adds one. For an inner height of
        // 2127: title 140, panels 451.33, gaps 45.42, which together fill the height.
        const double gap = (ih - 4 * ph - th) * 0.25;
        cells.emplace_back(y0, y0 + th);
        double t = th + gap + y0;
        for (int k = 0; k < 4; ++k, t = (gap + ph) + t) cells.emplace_back(t, t + ph);
    }
    zelk::CVazavLayerOverlayProp prop;
    // The left column is added first, each column from top to bottom: eight frames, or ten with
    // the title cells. One prop is reused, its rectangle set anew before each AddFrame.
    for (double left : {x0, xr}) {
        for (const auto& cell : cells) {
            prop.SetFrameRect(left, cell.first, left + pw, cell.second, lw);
            layer->Overlay().AddFrame(0, prop, true, false);
        }
    }
    layer->Overlay().Update();
    layer->SetName(Str(20).toStdWString());
    int index = 0;
    core->AddLayer32(&index, true, false);
}
