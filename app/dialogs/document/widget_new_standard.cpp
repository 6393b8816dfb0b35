/*
 * Builds the standard page and keeps its fields consistent while the user types, picks a
 * ready-made size or changes the resolution. Both lengths live in sides, which holds text, unit
 * and pixels together; the handlers here pass it the current resolution. Typing a size or changing
 * the resolution re-reads the texts and drops the chosen template, while choosing a template
 * writes texts, pixels and units in one go. The signals are picked so that changes made by code do
 * not run back through the handlers for typing.
 */
#include "app/dialogs/document/widget_new_standard.h"

#include "app/dialogs/document/new_canvas_number.h"
#include "app/dialogs/document/page_row.h"
#include "app/dialogs/document/widget_bg.h"
#include "app/i18n/trans_new.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/qt_widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

// Lets the static setBgIndex find a page. Each constructor overwrites it, and a destructor clears
// it only if it points to that same page, so closing an older page leaves a newer one reachable.
WidgetNewStandard* g_newStd = nullptr;

namespace {

// A row of the template table, used both for the caption in the box and for the values put in the
// fields.
struct NPaper {
    // A fixed entry text, or a catalogue text id followed by suffix.
    const char* text;
    // Read only when text is null; rows with a fixed text carry -1.
    int textId;
    const char* suffix;
    // Kept as text so that the field shows it exactly as written, "42.0" and not "42".
    // onTemplateSelect parses the same text for the number.
    const char* width;
    const char* height;
    // A TUnit value: 0 for pixels, 1 for centimetres. The empty entry has -1, which
    // onTemplateSelect never reaches.
    int unit;
};

// Index 0 is the empty entry; the rest are the ready-made sizes.
constexpr NPaper kPapers[] = {
    {"", -1, "", "", "", -1},
    {"A2 (420 * 594 mm)", -1, "", "42.0", "59.4", 1},
    {"A3 (297 * 420 mm)", -1, "", "29.7", "42.0", 1},
    {"A4 (210 * 297 mm)", -1, "", "21.0", "29.7", 1},
    {"A5 (148 * 210 mm)", -1, "", "14.8", "21.0", 1},
    {"A6 (105 * 148 mm)", -1, "", "10.5", "14.8", 1},
    {"B2 (515 * 728 mm)", -1, "", "51.5", "72.8", 1},
    {"B3 (364 * 515 mm)", -1, "", "36.4", "51.5", 1},
    {"B4 (257 * 364 mm)", -1, "", "25.7", "36.4", 1},
    {"B5 (182 * 257 mm)", -1, "", "18.2", "25.7", 1},
    {"B6 (128 * 182 mm)", -1, "", "12.8", "18.2", 1},
    {nullptr, 8, " (100mm * 148mm)", "10.0", "14.8", 1},
    {nullptr, 7, " (x1)", "370", "320", 0},
    {nullptr, 7, " (x2)", "740", "640", 0},
    {nullptr, 7, " (x4)", "1480", "1280", 0},
    {"L (127 * 89 mm)", -1, "", "12.7", "8.9", 1},
    {"2L (178 * 127 mm)", -1, "", "17.8", "12.7", 1},
    {"KG (152 * 102 mm)", -1, "", "15.2", "10.2", 1},
    {nullptr, 41, " (91mm * 55mm)", "9.1", "5.5", 1},
    {nullptr, 42, " (63mm * 88mm)", "6.3", "8.8", 1},
    {nullptr, 43, " (59mm * 86mm)", "5.9", "8.6", 1},
};
// Taken from the table, so the range check in onTemplateSelect follows when rows are added.
constexpr int kPaperCount = int(sizeof(kPapers) / sizeof(kPapers[0]));

} // namespace

QString WidgetNewStandard::Str(int id) { return Trans_StrNew(id); }

WidgetNewStandard::WidgetNewStandard(QWidget* parent, bool comicMode) : QWidget(parent)
{
    g_newStd = this;

    // Comes first because the fields and unit boxes fetched next are those held by sides.
    sides.Build(this, QStringLiteral("1600"), QStringLiteral("1200"));
    QLineEdit* editWidth = WidthEdit();
    QLineEdit* editHeight = HeightEdit();
    QComboBox* comboWidthUnit = WidthUnitBox();
    QComboBox* comboHeightUnit = HeightUnitBox();
    buttonExchange = new QPushButton(Str(9));

    comboTemplate = new QComboBox;
    // Room for all 21 entries at once; Qt's default would show ten and scroll.
    comboTemplate->setMaxVisibleItems(25);
    // The box is filled in table order, so that an index in the box is also the index in kPapers.
    for (const NPaper& paper : kPapers)
        comboTemplate->addItem(paper.text ? QString::fromUtf8(paper.text)
                                          : Str(paper.textId) + QString::fromUtf8(paper.suffix));

    comboDpi = new QComboBox;
    comboDpi->setEditable(true);
    // A typed number stays as typed: completing "6" from the list would make 600.
    comboDpi->setCompleter(nullptr);
    comboDpi->addItems({QStringLiteral("350"), QStringLiteral("600")});
    comboDpi->setEditText(QStringLiteral("350"));

    comboBG = new QComboBox;
    comboBG->addItems({Str(23), Str(24)});
    widgetBG = new WidgetBG;

    // Outside comic mode comboLayer stays null. The layout, the tab order and both initial-layer
    // accessors check for that, and new code that uses the box has to do the same.
    if (comicMode) {
        comboLayer = new QComboBox;
        comboLayer->addItems({Str(4), Str(5)});
    }

    listHistory = new QListView;
    listHistory->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A string list model allows editing, so without this a double click would let the user change
    // a history line in place.
    listHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyModel = new QStringListModel(this);
    buttonDelete = new QPushButton(Str(40));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(PageRow({{new QLabel(Str(0)), 1}, {editWidth, 1}, {comboWidthUnit, 1}}));
    layout->addWidget(PageRow({{new QLabel(Str(1)), 1}, {editHeight, 1}, {comboHeightUnit, 1}}));
    layout->addWidget(PageRow({{buttonExchange, 2}}, 1));
    layout->addWidget(PageRow({{new QLabel(Str(6)), 1}, {comboTemplate, 2}}));
    layout->addWidget(
        PageRow({{new QLabel(Str(21)), 1}, {comboDpi, 1}, {new QLabel(QStringLiteral("dpi")), 1}}));
    layout->addWidget(PageRow({{new QLabel(Str(22)), 4}, {comboBG, 5}, {widgetBG, 3}}));
    if (comboLayer) layout->addWidget(PageRow({{new QLabel(Str(3)), 1}, {comboLayer, 2}}));
    auto* historyLabel = new QLabel(Str(19));
    historyLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(PageRow({{historyLabel, 1}, {listHistory, 2}}));
    layout->addWidget(PageRow({{buttonDelete, 2}}, 1));
    layout->addStretch();

    // The keyboard walks the rows from top to bottom.
    QWidget* order[] = {editWidth, comboWidthUnit, editHeight, comboHeightUnit, buttonExchange, comboTemplate,
                        comboDpi,  comboBG,        comboLayer, listHistory,     buttonDelete};
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        // The layer box is null outside comic mode; skipping it joins its neighbours, so the focus
        // goes from the background box straight to the history list.
        if (!w) continue;
        if (previous) setTabOrder(previous, w);
        previous = w;
    }

    // Runs before the connections: a view has no selection model until it has a model, and the
    // connection to selectionModel() below needs one.
    refreshHistory();

    // The textEdited signal is sent for typing, not for setText. With textChanged, the texts
    // written by onTemplateSelect would come back through SideEdited and reset the template just
    // chosen.
    connect(editWidth, &QLineEdit::textEdited, this, &WidgetNewStandard::onWidthKeyUp);
    connect(editHeight, &QLineEdit::textEdited, this, &WidgetNewStandard::onHeightKeyUp);
    connect(comboWidthUnit, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewStandard::onUnitXChanged);
    connect(comboHeightUnit, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetNewStandard::onUnitYChanged);
    connect(comboDpi, &QComboBox::editTextChanged, this, &WidgetNewStandard::onDpiChanged);
    // Picking the resolution already shown changes no text and sends no editTextChanged; this
    // connection re-reads the sizes in that case too.
    connect(comboDpi, QOverload<int>::of(&QComboBox::activated), this, &WidgetNewStandard::onDpiChanged2);
    // Also fires when SideEdited sets the index to 0; onTemplateSelect ignores that entry, so the
    // typed text survives.
    connect(comboTemplate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetNewStandard::onTemplateSelect);
    connect(buttonExchange, &QPushButton::pressed, this, &WidgetNewStandard::onExchange);
    // Clicking a row that is already selected changes no selection, so this connection lets the
    // same size be taken again. Clicking another row reaches onHistoryClick by both ways, so the
    // handler has to bear running twice for one row.
    connect(listHistory, &QListView::clicked, this, &WidgetNewStandard::onHistoryClick);
    // A row chosen with the keys is taken as a clicked one. The selection, not the
    // current row: focus that arrives by Tab makes the first row current unselected,
    // and must not replace what was typed.
    connect(listHistory->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // The selection is also reported when it is cleared; then there is no row to take.
                if (!selected.indexes().isEmpty()) onHistoryClick(selected.indexes().first());
            });
    connect(comboBG, QOverload<int>::of(&QComboBox::activated), this, &WidgetNewStandard::onComboBG);
    connect(buttonDelete, &QPushButton::pressed, this, &WidgetNewStandard::onHistoryDelete);
    connect(widgetBG, &WidgetBG::colorChosen, this, &WidgetNewStandard::onSwatchColor);
}

WidgetNewStandard::~WidgetNewStandard()
{
    // The static setter must never reach a page that is gone.
    if (g_newStd == this) g_newStd = nullptr;
}

int WidgetNewStandard::getWidthUnit() const { return sides.BoxUnit(CCanvasSides::Width); }
int WidgetNewStandard::getHeightUnit() const { return sides.BoxUnit(CCanvasSides::Height); }
int WidgetNewStandard::getDpi() const { return new_canvas::DpiOf(comboDpi->currentText()); }
// Without the layer box the first kind, index 0, is reported.
int WidgetNewStandard::getInitialLayer() const { return comboLayer ? comboLayer->currentIndex() : 0; }
int WidgetNewStandard::getBgIndex() const { return comboBG->currentIndex(); }
zelk::TBpp32 WidgetNewStandard::BgColor() const { return widgetBG->Color(); }

void WidgetNewStandard::setWidth(int px) { sides.SetPx(CCanvasSides::Width, px); }
void WidgetNewStandard::setHeight(int px) { sides.SetPx(CCanvasSides::Height, px); }
// A changed text sends editTextChanged, so this also re-reads both sizes at the new resolution and
// clears the template choice.
void WidgetNewStandard::setDpi(int dpi) { comboDpi->setEditText(QString::number(dpi)); }

void WidgetNewStandard::setInitialLayer(int i)
{
    if (comboLayer) comboLayer->setCurrentIndex(i);
}

void WidgetNewStandard::setWidthUnit(int u) { sides.SetUnit(CCanvasSides::Width, u, getDpi()); }
void WidgetNewStandard::setHeightUnit(int u) { sides.SetUnit(CCanvasSides::Height, u, getDpi()); }

void WidgetNewStandard::restoreText(int side, const QString& text)
{
    sides.RestoreText(side, text, getDpi());
}

void WidgetNewStandard::setBgIndex(int i)
{
    // A static function has no page of its own, so it goes through the pointer and does nothing
    // when that is null.
    if (g_newStd) g_newStd->comboBG->setCurrentIndex(i);
}

void WidgetNewStandard::SideEdited(int side)
{
    sides.Reread(side, getDpi());
    // The size no longer matches a template.
    comboTemplate->setCurrentIndex(0);
}

void WidgetNewStandard::onWidthKeyUp() { SideEdited(CCanvasSides::Width); }
void WidgetNewStandard::onHeightKeyUp() { SideEdited(CCanvasSides::Height); }
void WidgetNewStandard::onUnitXChanged(int u) { sides.UnitChosen(CCanvasSides::Width, u, getDpi()); }
void WidgetNewStandard::onUnitYChanged(int u) { sides.UnitChosen(CCanvasSides::Height, u, getDpi()); }

// The texts are kept and their pixels made again: 10 cm is about 1378 pixels at 350 dpi and 2362
// at 600. Going through the typing handlers also sets the template to the empty entry.
void WidgetNewStandard::onDpiChanged(const QString&)
{
    onWidthKeyUp();
    onHeightKeyUp();
}

void WidgetNewStandard::onDpiChanged2(int) { onDpiChanged(comboDpi->currentText()); }

void WidgetNewStandard::onTemplateSelect(int i)
{
    // Turns away the empty entry and the -1 a box reports when nothing is chosen.
    if (i < 1 || i >= kPaperCount) return;
    const NPaper& paper = kPapers[i];
    const char* const texts[2] = {paper.width, paper.height};
    for (int side = 0; side < 2; ++side) {
        sides.Edit(side)->setText(QString::fromLatin1(texts[side]));
        // This conversion takes a point as the decimal separator whatever the system language,
        // which is how the table is written.
        const double v = QString::fromLatin1(texts[side]).toDouble();
        // Pixels and unit are stored together with the text. The width of A4, 21.0 cm, is about
        // 2893.7 pixels at 350 dpi before it becomes a whole number; a pixel row such as 370 is
        // taken as it is. A row in inches would need a case of its own here.
        sides.SetStored(side, paper.unit == UnitCm ? zelk::Cm2PixelI(v, getDpi()) : int(v), paper.unit);
    }
}

void WidgetNewStandard::onExchange() { sides.Exchange(); }

void WidgetNewStandard::onComboBG(int) { widgetBG->SetMode(comboBG->currentIndex()); }

// Index 1 is the coloured entry. Setting it from code sends no activated signal, so onComboBG does
// not run and SetMode is not called on the swatch that has just reported a colour.
void WidgetNewStandard::onSwatchColor() { comboBG->setCurrentIndex(1); }
