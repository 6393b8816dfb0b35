/*
 * Lays out the page for a new animation and translates between its controls and plain numbers. The
 * controls themselves hold the state: setters write into them and getters read them back, bringing
 * typed resolutions and frame counts into range. Both canvas sides are handled by the sides
 * object, which supplies their edits and unit boxes and is handed the current resolution wherever
 * a text or unit has to be interpreted. A change of resolution therefore makes both sides be read
 * again.
 */
#include "app/dialogs/document/widget_new_anime.h"

#include "app/canvas/dialog_onion.h"
#include "app/dialogs/document/new_canvas_number.h"
#include "app/dialogs/document/page_row.h"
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

} // namespace

QString WidgetNewAnime::Str(int id) { return Trans_StrNew(id); }

WidgetNewAnime::WidgetNewAnime(QWidget* parent) : QWidget(parent)
{
    // Build comes before the Edit and UnitBox calls, whose results are used below for the layout
    // and the connections.
    sides.Build(this, QStringLiteral("1600"), QStringLiteral("1200"));
    editWidth = sides.Edit(CCanvasSides::Width);
    editHeight = sides.Edit(CCanvasSides::Height);
    comboWidthUnit = sides.UnitBox(CCanvasSides::Width);
    comboHeightUnit = sides.UnitBox(CCanvasSides::Height);
    // The controls made here have no parent yet; adding their rows to the page's layout makes them
    // children of the page, which then deletes them.
    buttonExchange = new QPushButton(Str(9));
    comboDpi = new QComboBox;
    comboDpi->setEditable(true);
    // Without a completer a typed resolution stays as typed instead of being extended to a listed
    // one.
    comboDpi->setCompleter(nullptr);
    comboDpi->addItems({QStringLiteral("350"), QStringLiteral("600")});
    comboDpi->setEditText(QStringLiteral("350"));
    comboBG = new QComboBox;
    comboBG->addItems({Str(23), Str(29)});
    comboFrame = new QComboBox;
    comboFrame->setEditable(true);
    // "4" frames typed must not become the listed 48.
    comboFrame->setCompleter(nullptr);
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
    layout->addWidget(LabelledRow(Str(0), {editWidth, comboWidthUnit}));
    layout->addWidget(LabelledRow(Str(1), {editHeight, comboHeightUnit}));
    // The null text asks LabelledRow for a stretch in place of a label, which keeps the button in
    // the column of the fields.
    layout->addWidget(LabelledRow(QString(), {buttonExchange}));
    layout->addWidget(LabelledRow(Str(21), {comboDpi, new QLabel(QStringLiteral("dpi"))}));
    layout->addWidget(LabelledRow(Str(22), {comboBG}));
    layout->addWidget(LabelledRow(Str(62), {comboFrame}));
    layout->addWidget(LabelledRow(QString(), {checkCreateFolder}));
    layout->addWidget(LabelledRow(Str(64), {comboFps, new QLabel(QStringLiteral("fps"))}));
    layout->addStretch();

    // The connections come after the start values, so filling the controls runs none of these
    // slots. textEdited reports the user's typing only, so texts written by code do not cause a
    // reread.
    connect(editWidth, &QLineEdit::textEdited, this, &WidgetNewAnime::onWidthKeyUp);
    connect(editHeight, &QLineEdit::textEdited, this, &WidgetNewAnime::onHeightKeyUp);
    // activated is sent for a user's choice and not for setCurrentIndex, so units set by code do
    // not pass through these slots.
    connect(comboWidthUnit, QOverload<int>::of(&QComboBox::activated), this, &WidgetNewAnime::onUnitXChanged);
    connect(comboHeightUnit, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewAnime::onUnitYChanged);
    // Unlike textEdited, editTextChanged is also sent when code changes the text, so setDpi
    // rereads both sides as well.
    connect(comboDpi, &QComboBox::editTextChanged, this, &WidgetNewAnime::onDpiChanged);
    connect(comboDpi, QOverload<int>::of(&QComboBox::activated), this, &WidgetNewAnime::onDpiChanged2);
    connect(buttonExchange, &QPushButton::pressed, this, &WidgetNewAnime::onExchange);
    connect(comboBG, QOverload<int>::of(&QComboBox::activated), this, &WidgetNewAnime::onComboBG);
}

void WidgetNewAnime::setWidth(int px) { sides.SetPx(CCanvasSides::Width, px); }
void WidgetNewAnime::setHeight(int px) { sides.SetPx(CCanvasSides::Height, px); }
void WidgetNewAnime::setDpi(int dpi) { comboDpi->setEditText(QString::number(dpi)); }
// The resolution is read from its box at the moment of the call, so a setDpi has to come earlier
// to count here.
void WidgetNewAnime::setWidthUnit(int u) { sides.SetUnit(CCanvasSides::Width, u, getDpi()); }
void WidgetNewAnime::setHeightUnit(int u) { sides.SetUnit(CCanvasSides::Height, u, getDpi()); }
void WidgetNewAnime::restoreText(int side, const QString& text) { sides.RestoreText(side, text, getDpi()); }
void WidgetNewAnime::setFrame(int n) { comboFrame->setEditText(QString::number(n)); }
void WidgetNewAnime::setFps(int fps) { DialogOnionPlay::SetFps(comboFps, fps); }
void WidgetNewAnime::setBgIndex(int i) { comboBG->setCurrentIndex(i); }
int WidgetNewAnime::getWidthUnit() const { return sides.BoxUnit(CCanvasSides::Width); }
int WidgetNewAnime::getHeightUnit() const { return sides.BoxUnit(CCanvasSides::Height); }
int WidgetNewAnime::getDpi() const { return new_canvas::DpiOf(comboDpi->currentText()); }

int WidgetNewAnime::getFrameNum() const
{
    int n = 0;
    // The text is read rather than the list index, so unlisted counts work: "10" gives 10, while
    // "", "abc" and "0" give 1.
    if (!new_canvas::ParseInt(comboFrame->currentText(), n) || n < 1) return 1;
    return n > kMaxFrames ? kMaxFrames : n;
}

bool WidgetNewAnime::getCreateFolder() const { return checkCreateFolder->isChecked(); }
int WidgetNewAnime::getFps() const { return DialogOnionPlay::GetFps(comboFps->currentIndex()); }
int WidgetNewAnime::getBgIndex() const { return comboBG->currentIndex(); }

void WidgetNewAnime::onWidthKeyUp() { sides.Reread(CCanvasSides::Width, getDpi()); }
void WidgetNewAnime::onHeightKeyUp() { sides.Reread(CCanvasSides::Height, getDpi()); }
void WidgetNewAnime::onUnitXChanged(int u) { sides.UnitChosen(CCanvasSides::Width, u, getDpi()); }
void WidgetNewAnime::onUnitYChanged(int u) { sides.UnitChosen(CCanvasSides::Height, u, getDpi()); }

// The text passed in is ignored because getDpi reads the box itself. Typing 350 digit by digit
// rereads the sides at 3, 35 and then 350 dpi, and an emptied box counts as 1.
void WidgetNewAnime::onDpiChanged(const QString&)
{
    onWidthKeyUp();
    onHeightKeyUp();
}

void WidgetNewAnime::onDpiChanged2(int) { onDpiChanged(QString()); }

void WidgetNewAnime::onExchange() { sides.Exchange(); }

void WidgetNewAnime::onComboBG(int) {}
