#include "app/dialogs/document/widget_new_anime.h"

#include "app/canvas/dialog_onion.h"
#include "app/dialogs/document/new_canvas_number.h"
#include "app/dialogs/document/widget_new_standard.h"
#include "app/i18n/trans_new.h"
#include "zelk/core/qt_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultFps = 8;

QWidget* Row(const QString& label, std::initializer_list<QWidget*> parts)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (label.isNull())
        layout->addStretch(1);
    else
        layout->addWidget(new QLabel(label), 1);
    for (QWidget* part : parts) layout->addWidget(part, 1);
    return row;
}

} // namespace

QString WidgetNewAnime::Str(int id) { return Trans_StrNew(id); }

WidgetNewAnime::WidgetNewAnime(QWidget* parent) : QWidget(parent)
{
    editWidth = new QLineEdit(QStringLiteral("1600"));
    editHeight = new QLineEdit(QStringLiteral("1200"));
    for (QLineEdit* e : {editWidth, editHeight}) {
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
        zelk::SetNumberValidator(e, this);
    }
    comboWidthUnit = new QComboBox;
    comboHeightUnit = new QComboBox;
    WidgetNewStandard::initUnit(comboWidthUnit);
    WidgetNewStandard::initUnit(comboHeightUnit);
    buttonExchange = new QPushButton(Str(9));
    comboDpi = new QComboBox;
    comboDpi->setEditable(true);
    comboDpi->addItems({QStringLiteral("350"), QStringLiteral("600")});
    comboDpi->setEditText(QStringLiteral("350"));
    comboBG = new QComboBox;
    comboBG->addItems({Str(23), Str(29)});
    comboFrame = new QComboBox;
    comboFrame->setEditable(true);
    comboFrame->addItems({QStringLiteral("8"), QStringLiteral("12"), QStringLiteral("24"),
                          QStringLiteral("30"), QStringLiteral("36"), QStringLiteral("48"),
                          QStringLiteral("60")});
    comboFrame->setCurrentIndex(0);
    checkCreateFolder = new QCheckBox(Str(61));
    checkCreateFolder->setChecked(true);
    comboFps = new QComboBox;
    DialogOnionPlay::SetFpsCombo(comboFps);
    DialogOnionPlay::SetFps(comboFps, kDefaultFps);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(Row(Str(0), {editWidth, comboWidthUnit}));
    layout->addWidget(Row(Str(1), {editHeight, comboHeightUnit}));
    layout->addWidget(Row(QString(), {buttonExchange}));
    layout->addWidget(Row(Str(21), {comboDpi, new QLabel(QStringLiteral("dpi"))}));
    layout->addWidget(Row(Str(22), {comboBG}));
    layout->addWidget(Row(Str(62), {comboFrame}));
    layout->addWidget(Row(QString(), {checkCreateFolder}));
    layout->addWidget(Row(Str(64), {comboFps, new QLabel(QStringLiteral("fps"))}));
    layout->addStretch();

    connect(editWidth, &QLineEdit::textEdited, this, &WidgetNewAnime::onWidthKeyUp);
    connect(editHeight, &QLineEdit::textEdited, this, &WidgetNewAnime::onHeightKeyUp);
    connect(comboWidthUnit, QOverload<int>::of(&QComboBox::activated), this, &WidgetNewAnime::onUnitXChanged);
    connect(comboHeightUnit, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewAnime::onUnitYChanged);
    connect(comboDpi, &QComboBox::editTextChanged, this, &WidgetNewAnime::onDpiChanged);
    connect(comboDpi, QOverload<int>::of(&QComboBox::activated), this, &WidgetNewAnime::onDpiChanged2);
    connect(buttonExchange, &QPushButton::pressed, this, &WidgetNewAnime::onExchange);
    connect(comboBG, QOverload<int>::of(&QComboBox::activated), this, &WidgetNewAnime::onComboBG);
}

void WidgetNewAnime::setWidth(int px)
{
    pxWidth = px;
    editWidth->setText(QString::number(px));
}

void WidgetNewAnime::setHeight(int px)
{
    pxHeight = px;
    editHeight->setText(QString::number(px));
}

void WidgetNewAnime::setDpi(int dpi) { comboDpi->setEditText(QString::number(dpi)); }

void WidgetNewAnime::setWidthUnit(int u)
{
    onUnitXChanged(u);
    comboWidthUnit->setCurrentIndex(u);
}

void WidgetNewAnime::setHeightUnit(int u)
{
    onUnitYChanged(u);
    comboHeightUnit->setCurrentIndex(u);
}

void WidgetNewAnime::setFrame(int n) { comboFrame->setEditText(QString::number(n)); }
void WidgetNewAnime::setFps(int fps) { DialogOnionPlay::SetFps(comboFps, fps); }
void WidgetNewAnime::setBgIndex(int i) { comboBG->setCurrentIndex(i); }
int WidgetNewAnime::getWidthUnit() const { return comboWidthUnit->currentIndex(); }
int WidgetNewAnime::getHeightUnit() const { return comboHeightUnit->currentIndex(); }
int WidgetNewAnime::getDpi() const { return new_canvas::DpiOf(comboDpi->currentText()); }

int WidgetNewAnime::getFrameNum() const
{
    int n = 0;
    if (!new_canvas::ParseInt(comboFrame->currentText(), n) || n < 1) return 1;
    return n > kMaxFrames ? kMaxFrames : n;
}

bool WidgetNewAnime::getCreateFolder() const { return checkCreateFolder->isChecked(); }
int WidgetNewAnime::getFps() const { return DialogOnionPlay::GetFps(comboFps->currentIndex()); }
int WidgetNewAnime::getBgIndex() const { return comboBG->currentIndex(); }

void WidgetNewAnime::onWidthKeyUp() { WidgetNewStandard::getPixel(pxWidth, getDpi(), widthUnit, editWidth); }
void WidgetNewAnime::onHeightKeyUp()
{
    WidgetNewStandard::getPixel(pxHeight, getDpi(), heightUnit, editHeight);
}

void WidgetNewAnime::onUnitXChanged(int u)
{
    if (u == widthUnit) return;
    WidgetNewStandard::unitChange(pxWidth, getDpi(), u, editWidth);
    widthUnit = u;
}

void WidgetNewAnime::onUnitYChanged(int u)
{
    if (u == heightUnit) return;
    WidgetNewStandard::unitChange(pxHeight, getDpi(), u, editHeight);
    heightUnit = u;
}

void WidgetNewAnime::onDpiChanged(const QString&)
{
    onWidthKeyUp();
    onHeightKeyUp();
}

void WidgetNewAnime::onDpiChanged2(int) { onDpiChanged(QString()); }

void WidgetNewAnime::onExchange()
{
    const QString text = editWidth->text();
    editWidth->setText(editHeight->text());
    editHeight->setText(text);
    const int box = comboWidthUnit->currentIndex();
    comboWidthUnit->setCurrentIndex(comboHeightUnit->currentIndex());
    comboHeightUnit->setCurrentIndex(box);
    std::swap(pxWidth, pxHeight);
    std::swap(widthUnit, heightUnit);
}

void WidgetNewAnime::onComboBG(int) {}
