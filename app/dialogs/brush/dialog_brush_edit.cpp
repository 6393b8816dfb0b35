/*
 * Moves one brush's settings between the record brushInfo points to and the controls. getBrushInfo
 * fills the controls; setBrushInfo writes the name, checkboxes and pages back and leaves size,
 * minimum size and opacity to onUpdateCaption, which stores them through writeBars. The bars take
 * plain functions as callbacks, so those reach the dialog through gBrushEdit. Work that has to
 * wait leaves a flag behind, and the timer's Tick picks it up: a rested slider, an apply put off
 * by a stroke, a save. Handlers that write to the brush directly ask waitWritable first and call
 * ApplyInfo afterwards, which refreshes the docks and restarts the save delay.
 */
#include "app/dialogs/brush/dialog_brush_edit.h"

#include "app/dialogs/brush/brush_edit_texts.h"
#include "app/dialogs/brush/dialog_path_edit.h"
#include "app/dialogs/brush/page_pp.h"
#include "app/dialogs/brush/page_stroke.h"
#include "app/dialogs/brush/page_texture.h"
#include "app/dialogs/brush/widget_brush_edit_option.h"
#include "app/dialogs/brush/widget_brush_edit_option2.h"
#include "app/dialogs/brush/widget_brush_edit_preview.h"
#include "app/shell/brush_edit_dock.h"
#include "app/shell/man.h"
#include "app/shell/track_bar_widgets.h"
#include "app/shell/widget_brush_gamma.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_text.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/runner.h"
#include "zelk/core/string_util.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>

// The place and size outlive a single showing of the dialog but not the process. showEvent reads
// the numbers only once gPosInit is set, and hideEvent fills in all of them before setting it, so
// the 10 by 10 start size is not applied.
bool DialogBrushEdit::gPosInit = false;
int DialogBrushEdit::gPosX = 0;
int DialogBrushEdit::gPosY = 0;
int DialogBrushEdit::gPosW = 10;
int DialogBrushEdit::gPosH = 10;
// A position, not a page: index 2 is the texture page for an ordinary brush and the scrolled
// m_ppScroll page for a unified one.
int DialogBrushEdit::gLastTab = 0;

namespace {

// Set at the end of the constructor and cleared in the destructor. The free functions below test
// it, because a bar can call back while the dialog is still being built.
DialogBrushEdit* gBrushEdit = nullptr;

// Entries of the ordinary list: type and the values a choice sets.
struct NOrdinaryEntry {
    // Found by OrdinaryIndex when a brush is loaded, and given to SetType when the user picks the
    // entry.
    zelk::TBrushType type;
    bool sizePressure;
    bool opacityPressure;
    // Smallest size as a fraction of the full size, on the scale of SizeMin: 0.8 shows as "80 %".
    double minRatio;
    double opacity;
    // In pixels, the unit shown beside the width box.
    double size;
    // Parameter rows that return to their defaults (-1: none).
    int defaults;
};

// The order is that of the items initBrushCombo adds for ListOrdinary, since onTypeSelect uses the
// combo index directly as an index here. A new type needs its entry at the same position in both.
// The watercolour-like BrushWC row, for example, sets both pressures, a minimum of 50 %, opacity
// 70 %, size 80 and resets two parameter rows.
const NOrdinaryEntry kOrdinary[] = {
    {zelk::BrushPen, true, false, 0.0, 1.0, 10, 0},   {zelk::BrushAir, false, true, 0.8, 0.3, 70, 0},
    {zelk::BrushEraser, true, true, 0.5, 1.0, 20, 0}, {zelk::BrushWC, true, true, 0.5, 0.7, 80, 2},
    {zelk::BrushBlur, true, true, 0.8, 1.0, 50, 1},   {zelk::BrushFinger, true, false, 0.0, 1.0, 50, 0},
    {zelk::BrushEdge, true, false, 0.6, 1.0, 15, 1},  {zelk::BrushEdge2, true, false, 0.6, 1.0, 15, 1},
    {zelk::BrushMix, true, true, 0.6, 0.3, 80, 0},
};

// Parallel to the seven items of ListBitmap in initBrushCombo, index for index.
const zelk::TBrushType kBitmapTypes[] = {zelk::BrushBitmap,    zelk::BrushBitmapWC,   zelk::BrushScatter,
                                         zelk::BrushScatterWC, zelk::BrushScatterMix, zelk::BrushPattern,
                                         zelk::BrushRoller};

int OrdinaryIndex(zelk::TBrushType type)
{
    for (int i = 0; i < int(std::size(kOrdinary)); ++i)
        if (kOrdinary[i].type == type) return i;
    // A type that is not in the table shows as the first entry. This affects the combo only; the
    // brush keeps its type until the user picks an entry.
    return 0;
}

int BitmapIndex(zelk::TBrushType type)
{
    for (int i = 0; i < int(std::size(kBitmapTypes)); ++i)
        if (kBitmapTypes[i] == type) return i;
    return 0;
}

// Halves go away from zero: 12.5 becomes 13 and -12.5 becomes -13.
int RoundHalfAway(double v) { return int(std::lround(v)); }

// Rounds to a whole percent first, so 0.456 reads "46 %".
QString Percent(double fraction) { return QString::number(RoundHalfAway(fraction * 100.0), 'g', 6) + " %"; }

// A bar's callback: the editor notes which bar the user moved, then the caption
// refresh (press, move) or the apply (release).
template <void (DialogBrushEdit::*Touch)(), void (*Then)()>
void BarCallback()
{
    // The touch has to come first: writeBars stores only bars marked as touched, so with the order
    // turned round the first movement after a load would not reach the brush.
    if (gBrushEdit) (gBrushEdit->*Touch)();
    Then();
}

// Whole-percent bar for the minimum size and the opacity. Press and move share one callback, so a
// click that does not drag already refreshes the caption; the release callback is the one that
// applies.
WidgetTrackbarSimple* PercentBar(QWidget* parent, void (*moved)(), void (*released)())
{
    auto* bar = new WidgetTrackbarSimple(parent);
    bar->m_bar.InitRange(0, 100, 100);
    bar->m_bar.SetPosForce(0, 100);
    bar->m_onPress = moved;
    bar->m_onMove = moved;
    bar->m_onRelease = released;
    return bar;
}

QHBoxLayout* Row(std::initializer_list<std::pair<QWidget*, int>> cells)
{
    auto* row = new QHBoxLayout;
    for (const auto& c : cells) row->addWidget(c.first, c.second);
    return row;
}

} // namespace

DialogBrushEdit* BrushEditDialog() { return gBrushEdit; }

void gBrushEditCaption()
{
    if (gBrushEdit) gBrushEdit->onUpdateCaption();
}

// The three release callbacks do the same full apply. setBrushInfo collects the state of all
// controls, so it does not need to know which bar was let go.
void gBrushEditSizeTrackUp()
{
    if (gBrushEdit) gBrushEdit->setBrushInfo();
}

void gBrushEditOpaqueTrackUp()
{
    if (gBrushEdit) gBrushEdit->setBrushInfo();
}

void gBrushEditPressureTrackUp()
{
    if (gBrushEdit) gBrushEdit->setBrushInfo();
}

void InstallBrushEditDialog()
{
    // The constructor registers itself in gBrushEdit, so from the second call on the existing
    // dialog is returned and the parent passed in is ignored.
    InstallBrushEditMaker([](QWidget* parent) -> IBrushEditDialog* {
        if (gBrushEdit) return gBrushEdit;
        return new DialogBrushEdit(parent);
    });
}

// ---------------------------------------------------------------- construction

DialogBrushEdit::DialogBrushEdit(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(9));
    build();
    m_option->initOptionBs();
    // Connected after initOptionBs, so value changes made while the rows are set up do not start
    // the slider delay. Moving a slider only starts that delay; releasing it, or clicking a
    // checkbox, applies at once.
    for (int i = 0; i < WidgetBrushEditOption::ROWS; ++i) {
        connect(m_option->m_slider[i], &QSlider::valueChanged, this, &DialogBrushEdit::onSlideChanged);
        connect(m_option->m_slider[i], &QSlider::sliderReleased, this, &DialogBrushEdit::setBrushInfo);
        connect(m_option->m_check[i], &QCheckBox::clicked, this, &DialogBrushEdit::setBrushInfo);
    }
    initBrushCombo(ListOrdinary);
    // Published only now that the controls exist: the callbacks that go through this pointer use
    // them without further checks.
    gBrushEdit = this;
    SetBrushPageHost(this);
    m_timerId = startTimer(TICK_MS);
}

DialogBrushEdit::~DialogBrushEdit()
{
    if (m_timerId) killTimer(m_timerId);
    // The list saves at shutdown anyway; a pending save is not lost.
    if (gBrushEdit == this) gBrushEdit = nullptr;
    // Only withdraws itself; a host installed by someone else in the meantime stays.
    if (BrushPageHost() == this) SetBrushPageHost(nullptr);
    // The width box loses the focus as the dialog's children go, after this part of the
    // dialog is gone: its end of edit must not reach it.
    if (m_width) m_width->disconnect(this);
}

void DialogBrushEdit::build()
{
    m_preview = new WidgetBrushEditPreview(this);
    for (int s = 0; s < 3; ++s) {
        m_strokePreview[s] = new WidgetBrushEditPreview(this);
        m_strokePreview[s]->previewIndex = s;
        m_strokePreview[s]->hide();
        // StrokeIndex reads m_option2, which is created further down. Storing the lambda is fine,
        // but nothing may call it before that page exists.
        m_strokePreview[s]->m_currentStroke = [this]() { return StrokeIndex(); };
        m_strokePreview[s]->m_strokeClicked = [this](int stroke) {
            // The selected stroke lives in m_option2 alone. The strips ask for it when they paint,
            // so all three are repainted to move the selection from the old one to the new.
            m_option2->SetCurrentStroke(stroke);
            repaint();
            for (WidgetBrushEditPreview* p : m_strokePreview) p->repaint();
        };
    }
    m_name = new QLineEdit(this);
    // A longer name would not come back from the brush list.
    zelk::SetMaxLengthWhole(m_name, int(zelk::CBrushInfo::MAX_NAME));
    m_type = new QComboBox(this);
    m_blend = new QComboBox(this);
    m_blend->setMaxVisibleItems(20);
    BrushEditAddBlendNames(m_blend);
    m_materialLabel = new QLabel(Str(104), this);
    m_material = new QComboBox(this);
    m_material->setMaxVisibleItems(20);
    m_widthBar = new WidgetTrackbarSimple2(this);
    BrushEditInitSizeRange(m_widthBar);
    m_widthBar->m_onPress = BarCallback<&DialogBrushEdit::widthTouched, gBrushEditCaption>;
    m_widthBar->m_onMove = m_widthBar->m_onPress;
    m_widthBar->m_onRelease = BarCallback<&DialogBrushEdit::widthTouched, gBrushEditSizeTrackUp>;
    m_width = new QLineEdit("100", this);
    m_minBar = PercentBar(this, BarCallback<&DialogBrushEdit::minWidthTouched, gBrushEditCaption>,
                          BarCallback<&DialogBrushEdit::minWidthTouched, gBrushEditOpaqueTrackUp>);
    m_minLabel = new QLabel("100 %", this);
    m_opacityBar = PercentBar(this, BarCallback<&DialogBrushEdit::opacityTouched, gBrushEditCaption>,
                              BarCallback<&DialogBrushEdit::opacityTouched, gBrushEditOpaqueTrackUp>);
    m_opacityLabel = new QLabel("100 %", this);
    m_sizePressure = new QCheckBox(Str(7), this);
    m_opacityPressure = new QCheckBox(Str(8), this);
    m_softEdge = new QCheckBox(Str(16), this);

    m_tabs = new QTabWidget(this);
    // The pages are children of the tab widget and are made once. rebuildTabs only takes them out
    // and puts them back, and removing a tab does not delete its page.
    m_option = new WidgetBrushEditOption(m_tabs);
    m_option2 = new WidgetBrushEditOption2(m_tabs);
    m_option2->hide();
    m_option2->m_hooks.brush = [this]() { return brushInfo; };
    m_option2->m_hooks.apply = [this]() { setBrushInfo(); };
    m_option2->m_hooks.writable = [this]() { return waitWritable("stroke swap"); };
    m_option2->m_hooks.strokesChanged = [this]() { updatePreviewStroke(); };
    // The swap has already changed the brush by the time this runs, so the controls are not
    // written back here; only the previews, the revert button and the save delay have to follow.
    m_option2->m_hooks.swapped = [this]() {
        updatePreview();
        updatePreviewStroke();
        OnValueChanged();
        markEdited();
    };
    m_option2->m_hooks.tabChanged = [this]() { repaint(); };
    m_pressure = new WidgetBrushEditPressure(m_tabs);
    m_pressure->gamma->setMouseUpCallback(gBrushEditPressureTrackUp);
    m_texture = new WidgetBrushEditTexture(m_tabs);
    m_ppScroll = new QScrollArea(m_tabs);
    m_ppScroll->setFrameShape(QFrame::NoFrame);
    m_ppScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ppScroll->setContentsMargins(0, 0, 0, 0);
    m_ppScroll->setWidgetResizable(true);
    m_pp = new WidgetBrushEditPP(m_ppScroll);
    m_ppScroll->setWidget(m_pp);
    m_revertButton = new QPushButton(Str(101), this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* left = new QVBoxLayout;
    left->addWidget(m_preview);
    // The stretches of the labelled rows add up to 26, split 6, 15 and 5, so their columns line
    // up. The width row divides its last 5 into 3 for the box and 2 for the unit.
    left->addLayout(Row({{new QLabel(Str(0), this), 6}, {m_name, 15}, {new QLabel(this), 5}}));
    left->addLayout(Row({{new QLabel(Str(1), this), 6}, {m_type, 15}, {new QLabel(this), 5}}));
    left->addLayout(Row({{new QLabel(Str(52), this), 6}, {m_blend, 15}, {new QLabel(this), 5}}));
    left->addLayout(Row({{m_materialLabel, 6}, {m_material, 15}, {new QLabel(this), 5}}));
    left->addLayout(
        Row({{new QLabel(Str(5), this), 6}, {m_widthBar, 15}, {m_width, 3}, {new QLabel("px", this), 2}}));
    left->addLayout(Row({{new QLabel(Str(6), this), 6}, {m_minBar, 15}, {m_minLabel, 5}}));
    left->addLayout(Row({{new QLabel(Str(102), this), 6}, {m_opacityBar, 15}, {m_opacityLabel, 5}}));
    left->addLayout(Row({{m_sizePressure, 1}, {m_opacityPressure, 1}, {m_softEdge, 1}}));
    // Added from the last to the first, which puts stroke 2 at the top and stroke 0 at the bottom.
    for (int s = 2; s >= 0; --s) left->addWidget(m_strokePreview[s]);
    left->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(m_tabs);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_revertButton);
    bottom->addStretch();
    bottom->addWidget(m_buttons);
    right->addLayout(bottom);

    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // textEdited, clicked and activated are sent for user input only. setText, setChecked and
    // setCurrentIndex do not send them, so filling these controls from a brush does not write back
    // into it.
    connect(m_name, &QLineEdit::textEdited, this, &DialogBrushEdit::onBrushName);
    for (QCheckBox* box : {m_sizePressure, m_opacityPressure, m_softEdge})
        connect(box, &QCheckBox::clicked, this, &DialogBrushEdit::setBrushInfo);
    connect(m_type, QOverload<int>::of(&QComboBox::activated), this, &DialogBrushEdit::onTypeSelect);
    connect(m_blend, QOverload<int>::of(&QComboBox::activated), this, &DialogBrushEdit::onBlendSelect);
    connect(m_material, QOverload<int>::of(&QComboBox::activated), this, &DialogBrushEdit::onBmpSelect);
    connect(m_width, &QLineEdit::textEdited, this, &DialogBrushEdit::onEditWidthUp);
    // While typing, "0" may yet become "0.5"; once the box is left it shows the width in use.
    connect(m_width, &QLineEdit::editingFinished, this, [this] {
        if (brushInfo) showWidth();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &DialogBrushEdit::onTabChanged);
    connect(m_revertButton, &QPushButton::clicked, this, &DialogBrushEdit::onRevert);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &DialogBrushEdit::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &DialogBrushEdit::onReject);
}

QString DialogBrushEdit::Str(int id) { return BrushEditStr(id); }

void DialogBrushEdit::ApplyBrushOptionTranslation(const zelk::CBrushInfo& brush, QLabel** labels)
{
    ApplyBrushOptionCaptions(brush, labels);
}

void DialogBrushEdit::initBrushCombo(TTypeList kind)
{
    // Remembered because a combo index means nothing without its list; onTypeSelect chooses its
    // table by this.
    m_typeList = kind;
    m_type->clear();
    switch (kind) {
    case ListOrdinary:
        // Nine items in all with the two below, in the order of kOrdinary.
        for (int id : {2, 3, 4, 13, 10, 30, 33}) m_type->addItem(Str(id));
        m_type->addItem(Str(33) + "2");
        m_type->addItem(Str(48));
        break;
    case ListBitmap:
        // In the order of kBitmapTypes.
        for (int id : {17, 36, 22, 29, 66, 35, 43}) m_type->addItem(Str(id));
        break;
    case ListScript: m_type->addItem(Str(31)); break;
    case ListEraser: m_type->addItem(Str(4)); break;
    case ListUnified: m_type->addItem("Unified"); break;
    }
}

// ---------------------------------------------------------------- loading

void DialogBrushEdit::selectTypeList(const zelk::CBrushInfo& brush)
{
    // The order of the tests decides the list. A unified brush comes first and has no material row
    // here; the eraser tool comes before the brush's own kind, so a bitmap brush used as an eraser
    // gets the one-entry eraser list but still shows its material.
    if (brush.IsUnified()) {
        initBrushCombo(ListUnified);
        m_type->setCurrentIndex(0);
        m_materialLabel->hide();
        m_material->hide();
        return;
    }
    if (BrushEditEraserTool()) {
        initBrushCombo(ListEraser);
        m_type->setCurrentIndex(0);
    } else if (brush.UseBitmapFile()) {
        initBrushCombo(ListBitmap);
        m_type->setCurrentIndex(BitmapIndex(brush.Type()));
    } else if (brush.IsProgram()) {
        initBrushCombo(ListScript);
        m_type->setCurrentIndex(0);
    } else {
        initBrushCombo(ListOrdinary);
        m_type->setCurrentIndex(OrdinaryIndex(brush.Type()));
    }
    m_materialLabel->setVisible(brush.UseBitmapFile());
    m_material->setVisible(brush.UseBitmapFile());
    WidgetBrushEditStroke::UpdateComboMaterial(m_material, m_materialPaths);
    const zelk::CBrushUnifiedTip* tip = brush.Stroke0().Tip(0);
    // A brush without a first tip selects by an empty path.
    WidgetBrushEditStroke::SetActiveMaterialCombo(tip ? tip->m_file : std::wstring(), m_material,
                                                  m_materialPaths);
}

void DialogBrushEdit::rebuildTabs(bool unified)
{
    // Removing and adding tabs changes the current index and so calls onTabChanged. While this
    // flag is set that slot does nothing; otherwise the rebuild would overwrite gLastTab before it
    // is restored below.
    m_rebuilding = true;
    while (m_tabs->count() > 0) m_tabs->removeTab(0);
    if (unified) {
        m_tabs->addTab(m_option2, Str(49));
        m_tabs->addTab(m_pressure, Str(50));
        m_tabs->addTab(m_ppScroll, Str(68));
    } else {
        m_tabs->addTab(m_option, Str(49));
        m_tabs->addTab(m_pressure, Str(50));
        m_tabs->addTab(m_texture, Str(60));
        m_tabs->addTab(m_ppScroll, Str(68));
    }
    // The tab widget shows its own pages; the pages left out must not float over it.
    if (unified) {
        m_option->hide();
        m_texture->hide();
    } else {
        m_option2->hide();
    }
    m_rebuilding = false;
    // With gLastTab 3 and a unified brush of three tabs the test fails and the index is left
    // alone. gLastTab stays 3, so the next ordinary brush with its four tabs opens on its last
    // page again.
    if (gLastTab >= 0 && gLastTab < m_tabs->count()) m_tabs->setCurrentIndex(gLastTab);
}

void DialogBrushEdit::getBrushInfo(zelk::CBrushInfo* brush, bool selectName)
{
    BrushEditLog("DialogBrushEdit::getBrushInfo");
    const uint64_t start = zelk::NTick();
    if (brush) {
        // The record is edited in place, not copied, so it must stay alive until rebindBrush or
        // another load replaces the pointer.
        brushInfo = brush;
        m_revert.Copy(brush);
    } else {
        if (!brushInfo) return;
        // A null brush means restore: the saved copy goes back into the same record, and the
        // controls are then filled from it as in a normal load.
        brushInfo->Copy(&m_revert);
    }
    zelk::CBrushInfo& b = *brushInfo;
    selectTypeList(b);
    rebuildTabs(b.IsUnified());
    if (b.IsUnified())
        m_option2->init(b);
    else
        m_option->init(b);

    m_loadedBlendIndex = zelk::CBrushInfo::Blend2IndexMH(zelk::TBlendMode(b.m_blend), false);
    m_blend->setCurrentIndex(m_loadedBlendIndex);
    m_blend->setEnabled(b.BlendEnabled());
    m_pp->getPP(b.m_postProcess, b.RedrawEnabled());

    const bool unified = b.IsUnified();
    for (QCheckBox* box : {m_sizePressure, m_opacityPressure, m_softEdge}) box->setVisible(!unified);
    if (!unified) {
        m_sizePressure->setChecked(b.PressureToSize());
        m_opacityPressure->setChecked(b.PressureToOpacity());
        m_softEdge->setChecked(b.FirstTipSoftEdge());
        m_softEdge->setEnabled(b.SoftEdgeEnabled());
        m_opacityPressure->setEnabled(!b.IsProgram());
    }

    m_name->setText(QString::fromStdWString(b.m_name));
    // Cleared before the bars are set. The bars hold rounded values, and an untouched bar is not
    // written back: an opacity of 0.456 shows as 46 but stays 0.456 in the brush.
    m_touchedWidth = m_touchedMin = m_touchedOpacity = false;
    m_widthBar->m_bar.SetValue(b.Size());
    m_opacityBar->m_bar.SetPosForce(0, RoundHalfAway(b.m_opacity * 100.0));
    m_minBar->m_bar.SetPosForce(0, RoundHalfAway(b.SizeMin() * 100.0));
    m_pressure->gamma->m_gamma = b.m_control;
    m_pressure->gamma->updateView();
    m_pressure->gamma->repaint();

    // Must come before onUpdateCaption below, which stores the texture page into the brush. In the
    // other order the page's values from the previous brush would land in this one.
    if (!unified) m_texture->getTexture(b);

    updatePreview();
    onUpdateCaption();
    onUpdateCaptionOption();
    updatePreviewStroke();
    if (selectName) {
        m_name->setFocus();
        m_name->selectAll();
    }
    // After the captions and previews, so that the load ends with nothing to revert.
    OnValueInit();
    for (QWidget* w : {static_cast<QWidget*>(m_widthBar), static_cast<QWidget*>(m_minBar),
                       static_cast<QWidget*>(m_opacityBar)})
        w->update();
    BrushEditLog("<- DialogBrushEdit::getBrushInfo (" + QString::number(zelk::NTick() - start) + " ms)");
}

void DialogBrushEdit::rebindBrush(zelk::CBrushInfo* brush)
{
    // Binding the same record again keeps the revert copy and any waiting apply.
    if (brushInfo == brush) return;
    // Only the pointer changes here; the controls go on showing what they did. Null is allowed,
    // and the writing methods then return early.
    brushInfo = brush;
    if (brush) m_revert.Copy(brush);
    // A waiting apply belonged to the record just left, and running it later would write those
    // controls into the new one.
    m_pending = false;
    m_applyDeferred = false;
}

void DialogBrushEdit::showEditor() { ShowModelessDialog(this); }

// ---------------------------------------------------------------- writing

bool DialogBrushEdit::waitWritable(const char* what)
{
    // Being idle after the wait is not enough; the brush must also report that it is not busy.
    // Callers must give up their write when this returns false.
    if (BrushEditWaitIdle() && !BrushEditBrushBusy()) return true;
    BrushEditLog(QString("DialogBrushEdit: a stroke is still drawing, ") + what + " refused");
    return false;
}

void DialogBrushEdit::markEdited()
{
    m_savePending = true;
    // Each edit starts the delay afresh: edits at 0 ms and 2000 ms lead to one save, at about 5000
    // ms.
    m_saveTime = zelk::NTick();
}

void DialogBrushEdit::writeBars()
{
    zelk::CBrushInfo& b = *brushInfo;
    // The caller has checked brushInfo and that no stroke is drawing. Untouched bars are skipped,
    // which keeps the rounding of their display out of the brush.
    if (m_touchedWidth) {
        double v = m_widthBar->m_bar.GetValue();
        // 15.4 on the bar becomes 15, while 14.6 is below the limit and is kept as it is.
        if (v >= SNAP_SIZE) v = RoundHalfAway(v);
        b.SetSize(v, true);
    }
    if (m_touchedMin) b.SetSizeMin(m_minBar->m_bar.Pos(0) / 100.0);
    if (m_touchedOpacity) b.m_opacity = std::clamp(m_opacityBar->m_bar.Pos(0) / 100.0, 0.0, 1.0);
}

void DialogBrushEdit::setBrushInfo()
{
    if (!brushInfo) return;
    // A stroke draws with this record: the apply runs once it is over.
    if (BrushEditBrushBusy()) {
        // Returns before any control is read, so several requests during one stroke end in a
        // single apply with the state the controls have by then. Tick runs it.
        m_applyDeferred = true;
        return;
    }
    // This apply reads the parameter sliders too, so it also settles a slider that was still
    // resting.
    m_applyDeferred = false;
    m_pending = false;
    zelk::CBrushInfo& b = *brushInfo;
    // An empty box keeps the old name.
    if (!m_name->text().isEmpty()) b.m_name = m_name->text().toStdWString();
    // A mode the list does not offer shows as its first entry; left alone, it stays.
    if (m_blend->currentIndex() != m_loadedBlendIndex)
        b.m_blend = zelk::CBrushInfo::Index2BlendMH(m_blend->currentIndex(), false);
    m_blend->setEnabled(b.BlendEnabled());
    const bool unified = b.IsUnified();
    if (!unified) {
        b.SetPressureToSize(m_sizePressure->isChecked());
        b.SetPressureToOpacity(m_opacityPressure->isChecked());
        // The soft edge is kept in the first tip, which a brush need not have.
        if (zelk::CBrushUnifiedTip* tip = b.Stroke0().Tip(0)) tip->m_softEdge = m_softEdge->isChecked();
    }
    b.m_control = m_pressure->gamma->m_gamma;
    m_pp->setPP(b.m_postProcess);
    if (unified) {
        zelk::CBrushUnified& u = b.m_unified;
        u.SetDest(m_option2->GetDest());
        u.SetOrder(m_option2->GetOrder());
        u.SetEraser(m_option2->GetEraser());
        u.SetEraseThrough(m_option2->GetEraseThrough());
        // All three enabled flags are set before any stroke page writes its settings, so no page
        // works with a mix of old and new flags.
        for (int s = 0; s < 3; ++s) u.Stroke(s).SetEnabled(m_option2->GetEnabled(s));
        for (int s = 0; s < 3; ++s) m_option2->Stroke(s)->setBrushUnified(u, s);
    } else {
        zelk::CBrushProperty& prop = b.m_prop;
        // The brush can have fewer parameters than the page has rows, or more; the smaller number
        // keeps both arrays in bounds.
        for (int i = 0; i < std::min(prop.m_count, WidgetBrushEditOption::ROWS); ++i) {
            // A row shows its value as a slider or as a checkbox. If neither is shown, the stored
            // value stays.
            if (m_option->SliderShown(i)) prop.m_value[i] = m_option->m_slider[i]->value();
            if (m_option->CheckShown(i)) prop.m_value[i] = m_option->m_check[i]->isChecked() ? 1 : 0;
        }
    }
    if (b.Active()) b.Activate();
    // More than a caption refresh: this is where size, minimum size, opacity and the texture page
    // are stored, so it has to run before the previews are rendered.
    onUpdateCaption();
    onUpdateCaptionOption();
    updatePreviewAll();
    OnValueChanged();
    ApplyInfo(true);
}

void DialogBrushEdit::ApplyInfo(bool redrawDockPreview)
{
    const uint64_t start = zelk::NTick();
    BrushEditApplyInfo(redrawDockPreview);
    // Static, so it also works without an editor; then only the docks are refreshed and no save is
    // scheduled here.
    if (gBrushEdit) gBrushEdit->markEdited();
    BrushEditLog("ApplyInfo() " + QString::number(zelk::NTick() - start) + " [ms]");
}

// ---------------------------------------------------------------- captions and previews

void DialogBrushEdit::onUpdateCaption()
{
    if (!brushInfo) return;
    zelk::CBrushInfo& b = *brushInfo;
    // While a stroke draws only the captions follow the bars; the release applies.
    if (!BrushEditBrushBusy()) writeBars();
    showWidth();
    // During a stroke writeBars is skipped and the brush still holds the old value, so a touched
    // bar supplies the number itself.
    m_opacityLabel->setText(Percent(m_touchedOpacity ? m_opacityBar->m_bar.Pos(0) / 100.0 : b.m_opacity));
    m_minLabel->setText(Percent(m_touchedMin ? m_minBar->m_bar.Pos(0) / 100.0 : b.SizeMin()));
    // Writes into the brush, hence the same busy test as for the bars. A unified brush is left out
    // because getBrushInfo does not fill the texture page for it.
    if (!b.IsUnified() && !BrushEditBrushBusy()) m_texture->storeEffect(b);
}

void DialogBrushEdit::onUpdateCaptionOption()
{
    if (!brushInfo) return;
    const zelk::CBrushProperty& prop = brushInfo->m_prop;
    // The offset is added for display only: a stored 3 with an offset of 1 reads "4".
    for (int i = 0; i < std::min(prop.m_count, WidgetBrushEditOption::ROWS); ++i)
        m_option->m_value[i]->setText(QString::number(prop.m_value[i] + prop.m_offset[i]));
}

void DialogBrushEdit::onSlideChanged(int)
{
    if (!brushInfo) return;
    const zelk::CBrushProperty& prop = brushInfo->m_prop;
    // Read from the sliders and not from the brush, which does not have the new value until the
    // apply.
    for (int i = 0; i < std::min(prop.m_count, WidgetBrushEditOption::ROWS); ++i)
        m_option->m_value[i]->setText(QString::number(m_option->m_slider[i]->value() + prop.m_offset[i]));
    m_pending = true;
    // Each step restarts the delay, so a drag is applied at the first tick at least 501 ms after
    // the last movement, or at once on release.
    m_pendingTime = zelk::NTick();
}

void DialogBrushEdit::updateOpacityControl()
{
    if (!brushInfo) return;
    // Sets the bar only; the caption and the touched flag are left as they are.
    m_opacityBar->m_bar.SetPosForce(0, RoundHalfAway(brushInfo->m_opacity * 100.0));
    m_opacityBar->repaint();
}

void DialogBrushEdit::updatePreview()
{
    if (brushInfo) m_preview->updateBrushPreview(brushInfo);
}

void DialogBrushEdit::updatePreviewStroke()
{
    if (!brushInfo) return;
    for (int s = 0; s < 3; ++s) {
        const bool enabled = brushInfo->m_unified.Stroke(s).Enabled();
        if (enabled) m_strokePreview[s]->updateBrushPreview(brushInfo);
        // The enabled flags exist in every brush record, but the strips are shown for a unified
        // brush only.
        const bool shown = brushInfo->IsUnified() && enabled;
        m_strokePreview[s]->setVisible(shown);
        if (shown) m_strokePreview[s]->repaint();
    }
}

namespace {

// One strip's sample, rendered on the pool.
struct NPreviewRender {
    // One job: several of them read the same brush at once, so rendering must not change it, while
    // each has a preview of its own to write to.
    struct Param {
        WidgetBrushEditPreview* preview;
        const zelk::CBrushInfo* brush;
    };
    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param* p = static_cast<const Param*>(zelk::GetParallelFuncParam(param, thread, threads, id));
        // Only the sample is rendered here. Work on the widget itself is left to FinishRender on
        // the calling thread.
        p->preview->RenderSample(*p->brush);
    }
};

} // namespace

void DialogBrushEdit::updatePreviewAll()
{
    if (!brushInfo) return;
    // The strips are independent: their samples render side by side.
    const uint64_t start = zelk::NTick();
    // The main preview is always drawn; disabled strokes get no job.
    std::vector<NPreviewRender::Param> jobs = {{m_preview, brushInfo}};
    for (int s = 0; s < 3; ++s)
        if (brushInfo->m_unified.Stroke(s).Enabled()) jobs.push_back({m_strokePreview[s], brushInfo});
    // The jobs are a local vector and FinishRender follows directly, so this relies on NRun
    // returning only when all of them are done.
    zelk::NRun<NPreviewRender>(jobs);
    for (const NPreviewRender::Param& job : jobs) job.preview->FinishRender(*brushInfo, start);
    for (int s = 0; s < 3; ++s) {
        const bool shown = brushInfo->IsUnified() && brushInfo->m_unified.Stroke(s).Enabled();
        m_strokePreview[s]->setVisible(shown);
    }
}

void DialogBrushEdit::OnValueChanged() { m_revertButton->setEnabled(true); }
void DialogBrushEdit::OnValueInit() { m_revertButton->setEnabled(false); }

int DialogBrushEdit::StrokeIndex() const { return m_option2->CurrentStroke(); }
int DialogBrushEdit::TipIndex() const { return m_option2->Stroke(StrokeIndex())->TipIndex(); }
void DialogBrushEdit::SetTipIndex(int tip) { m_option2->Stroke(StrokeIndex())->SetActiveTipIndex(tip); }

void DialogBrushEdit::OnActivate()
{
    // Nothing is read again while the dialog is hidden or the brush has no unified tips to list.
    if (isVisible() && brushInfo && brushInfo->IsUnified()) m_option2->Stroke()->ReloadTipCombo();
}

void DialogBrushEdit::addLayerBlend(QComboBox* combo) { BrushEditAddBlendNames(combo); }
bool DialogBrushEdit::RunPathDialog(QString& text) { return DialogPathEdit::Run(text); }

// ---------------------------------------------------------------- slots

void DialogBrushEdit::onBrushName(QString text)
{
    // Clearing the box to type a new name passes through empty text; the brush keeps its last name
    // meanwhile.
    if (!brushInfo || text.isEmpty()) return;
    if (!waitWritable("name")) return;
    brushInfo->m_name = text.toStdWString();
    ApplyInfo(false);
}

void DialogBrushEdit::onTypeSelect()
{
    if (!brushInfo) return;
    const int i = m_type->currentIndex();
    zelk::CBrushInfo& b = *brushInfo;
    zelk::TBrushType type;
    // Script, eraser and unified lists have one entry and no table, so a choice there falls
    // through to the return.
    if (m_typeList == ListBitmap && i >= 0 && i < int(std::size(kBitmapTypes)))
        type = kBitmapTypes[i];
    else if (m_typeList == ListOrdinary && i >= 0 && i < int(std::size(kOrdinary)))
        type = kOrdinary[i].type;
    else
        return;
    // Picking the current type again must not reset the user's size, opacity and pressure to the
    // table's values.
    if (type == b.Type()) return;
    if (!waitWritable("type change")) {
        // The combo already shows the refused choice; this sets it back to the type the brush
        // still has.
        selectTypeList(b);
        return;
    }
    b.SetType(type);
    // Only the ordinary list brings its own settings. A change between bitmap types keeps size,
    // opacity and pressure.
    if (m_typeList == ListOrdinary) {
        const NOrdinaryEntry& e = kOrdinary[i];
        b.SetPressureToSize(e.sizePressure);
        b.SetPressureToOpacity(e.opacityPressure);
        b.SetSizeMin(e.minRatio);
        b.m_opacity = e.opacity;
        b.SetSize(e.size, true);
        // With defaults 2 rows 0 and 1 are reset and the others keep their values; 0 or less
        // resets none.
        for (int r = 0; r < e.defaults; ++r) b.m_prop.m_value[r] = b.m_prop.m_default[r];
        if (type == zelk::BrushWC)
            if (zelk::CBrushUnifiedTip* tip = b.Stroke0().Tip(0)) tip->m_softEdge = false;
    }
    if (b.Active()) b.Activate();
    // The new type may enable other controls and parameter rows, so all of them are filled again
    // from the brush.
    getBrushInfo(brushInfo, false);
    repaint();
    OnValueChanged();
    ApplyInfo(true);
}

void DialogBrushEdit::onBlendSelect() { setBrushInfo(); }

void DialogBrushEdit::onBmpSelect()
{
    if (!brushInfo) return;
    const int i = m_material->currentIndex();
    if (i < 0 || size_t(i) >= m_materialPaths.size()) return;
    zelk::CBrushUnifiedTip* tip = brushInfo->Stroke0().Tip(0);
    if (!tip) return;
    if (!waitWritable("tip image")) return;
    // No return may be added between here and the end: the override cursor has to be restored
    // exactly once.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    tip->m_file.clear();
    tip->m_file = m_materialPaths[size_t(i)].toStdWString();
    // Loads from the path just stored in the tip, so it comes after the assignment and before the
    // previews.
    BrushEditLoadFiles(brushInfo);
    OnValueChanged();
    ApplyInfo(true);
    updatePreview();
    updatePreviewStroke();
    QApplication::restoreOverrideCursor();
}

void DialogBrushEdit::showWidth()
{
    double width = m_touchedWidth ? m_widthBar->m_bar.GetValue() : brushInfo->Size();
    // The same snapping as in writeBars, so the box shows during a drag the width that will be
    // stored: 20.6 on the bar reads as 21.
    if (m_touchedWidth && width >= SNAP_SIZE) width = RoundHalfAway(width);
    m_width->setText(QString::fromStdString(zelk::DoubleToString(width, 1)));
}

void DialogBrushEdit::onEditWidthUp()
{
    if (!brushInfo) return;
    // Where the desktop writes 12,5 the user types the comma; the classic reader alone
    // saw 12 and then nothing, and the width stayed 12. Leaving the field shows the point.
    bool ok = false;
    double v = zelk::ReadTypedNumber(m_width->text(), &ok);
    // An unfinished or unreadable entry leaves the brush alone, and so does an infinite or NaN
    // result, which clamping would not make usable.
    if (!ok || !std::isfinite(v)) return;
    // Only the upper limit corrects the text at once. A value that is too small is clamped for the
    // brush but stays in the box, so the user can go on typing.
    if (v > zelk::CBrushInfo::MAX_SIZE) m_width->setText(QString::number(zelk::CBrushInfo::MAX_SIZE, 'g', 6));
    v = std::clamp(v, zelk::CBrushInfo::MIN_SIZE, zelk::CBrushInfo::MAX_SIZE);
    if (!waitWritable("width")) return;
    // A typed width is not snapped: 15.5 is stored as 15.5, where the bar would give 16.
    brushInfo->SetSize(v, true);
    // The typed number is now the valid one. With the flag still set, the next writeBars would
    // store the bar's snapped value over it.
    m_touchedWidth = false;
    updatePreview();
    m_widthBar->m_bar.SetValue(v);
    m_widthBar->repaint();
    OnValueChanged();
    ApplyInfo(true);
}

void DialogBrushEdit::onTabChanged(int index)
{
    if (!m_rebuilding) gLastTab = index;
}

void DialogBrushEdit::onRevert(bool)
{
    if (!brushInfo) return;
    if (!waitWritable("revert")) return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Null restores the revert copy; it also leaves the revert button disabled, and ApplyInfo
    // below does not enable it again.
    getBrushInfo(nullptr, true);
    // The restored settings can name other image files than the ones in use.
    BrushEditLoadFiles(brushInfo);
    ApplyInfo(true);
    for (QWidget* w : {static_cast<QWidget*>(m_widthBar), static_cast<QWidget*>(m_minBar),
                       static_cast<QWidget*>(m_opacityBar)})
        w->repaint();
    m_pressure->gamma->m_gamma = brushInfo->m_control;
    m_pressure->gamma->updateView();
    m_pressure->gamma->repaint();
    QApplication::restoreOverrideCursor();
}

// Hides directly and does not go through reject(), which would write the controls into the brush
// as Esc and the close button do.
void DialogBrushEdit::onReject()
{
    onRevert(false);
    hide();
}

void DialogBrushEdit::onCancel(bool) { onReject(); }

void DialogBrushEdit::accept()
{
    // If a stroke is drawing, this only marks the apply as deferred. The timer keeps running while
    // the dialog is hidden, so Tick still completes it.
    setBrushInfo();
    QDialog::accept();
}

void DialogBrushEdit::reject()
{
    setBrushInfo();
    QDialog::reject();
}

// ---------------------------------------------------------------- events

void DialogBrushEdit::timerEvent(QTimerEvent* event)
{
    // Timers of the base class share this handler and must be passed on.
    if (event->timerId() != m_timerId) {
        QDialog::timerEvent(event);
        return;
    }
    Tick();
}

void DialogBrushEdit::Tick()
{
    const uint64_t now = zelk::NTick();
    if (m_pending && now - m_pendingTime >= APPLY_DELAY_MS) {
        m_pending = false;
        // May defer itself when a stroke has begun; the next line or a later tick then takes over.
        setBrushInfo();
    }
    if (m_applyDeferred && !BrushEditBrushBusy()) setBrushInfo();
    // Waits for a deferred apply so that the lists are not written without it. That apply calls
    // markEdited, and the delay starts again from there.
    if (m_savePending && !m_applyDeferred && now - m_saveTime >= SAVE_DELAY_MS) {
        // Cleared before the attempt, so a save that fails is logged once and not repeated on each
        // tick; the next edit schedules another.
        m_savePending = false;
        if (!BrushEditSaveList()) BrushEditLog("DialogBrushEdit: the brush lists could not be saved");
    }
}

void DialogBrushEdit::focusInEvent(QFocusEvent*) {}

void DialogBrushEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // From the second showing on, the dialog returns to where it was hidden, with the size it had.
    if (gPosInit) {
        zelk::PlaceDialog(this, gPosX, gPosY);
        resize(gPosW, gPosH);
        return;
    }
    zelk::InitDialogPos(this, parentWidget() ? parentWidget()->window() : nullptr);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The first showing is at least half the primary screen high: on a screen of 1080 pixels a
        // dialog of 400 is raised to 540, while a taller one is left alone.
        const int half = screen->geometry().height() / 2;
        if (height() < half) resize(width(), half);
    }
}

void DialogBrushEdit::hideEvent(QHideEvent* event)
{
    // Runs for each way of closing, since OK, Cancel, Esc and hideEditor all end in hiding the
    // dialog.
    zelk::KeepDialogPlace(this, gPosX, gPosY);
    gPosW = width();
    gPosH = height();
    gPosInit = true;
    QDialog::hideEvent(event);
}
