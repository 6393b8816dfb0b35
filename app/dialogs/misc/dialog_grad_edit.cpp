/*
 * Edits a list of gradients owned by the host, either in one modeless editor or in a modal run
 * that applies the current gradient to a canvas. The property panel keeps no gradient pointer:
 * Maker() looks the gradient up by the host's current index on each call. Discrete edits change it
 * in place and end in afterEdit(), which refreshes the controls, the views, the filter preview and
 * the host. Adding, copying, removing and importing end in afterAddRemove() instead.
 * SetGradEditHost() must have supplied the callbacks before there is a list to edit.
 */
#include "app/dialogs/misc/dialog_grad_edit.h"

#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/misc/grad_widgets.h"
#include "app/i18n/trans_main.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_paths.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/file_grad.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds the host's callbacks, empty until SetGradEditHost() replaces them as a set. The code tests
// each before calling it, so without a host there is no list, the index is 0 and edits are
// reported to nobody.
NGradEditHost& Host()
{
    static NGradEditHost host;
    return host;
}

DialogGradEdit* gDialogGrad = nullptr;
// The position is shared by the modeless editor and the filter dialog, since both use the same
// show and hide handlers.
int g_gradEditPosX = 0;
int g_gradEditPosY = 0;
bool g_gradEditPosInit = false;

// This is the host's own vector, not a copy, so changes made through it take effect there at once.
std::vector<zelk::CGradMapMaker>* Grads() { return Host().grads ? Host().grads() : nullptr; }

int CurrentIndex() { return Host().index ? Host().index() : 0; }

void SetCurrentIndex(int i)
{
    if (Host().setIndex) Host().setIndex(i);
}

void Edited()
{
    if (Host().edited) Host().edited();
}

zelk::TBpp32 Fore() { return zelk::HM()->Control()->Color(); }
zelk::TBpp32 Back() { return zelk::HM()->Control()->ColorBG(); }

// A row of widgets with their box-layout stretch factors.
QHBoxLayout* Row(std::initializer_list<std::pair<QWidget*, int>> items)
{
    // The widgets may still have no parent here. Qt gives them one when the row joins a layout
    // that is installed on a widget.
    auto* row = new QHBoxLayout;
    // A null widget stands for a gap: {nullptr, 2} adds an empty stretch of factor 2.
    for (const auto& [w, stretch] : items)
        if (w)
            row->addWidget(w, stretch);
        else
            row->addStretch(stretch);
    return row;
}

QComboBox* Combo(std::initializer_list<int> ids)
{
    auto* combo = new QComboBox;
    for (int id : ids) combo->addItem(Trans_StrMH(id));
    return combo;
}

QString FileFilter() { return Trans_StrMH(3037) + " (*.qvg)"; }

} // namespace

void SetGradEditHost(NGradEditHost host) { Host() = std::move(host); }
const NGradEditHost& GradEditHost() { return Host(); }

// ---- property panel ----

WidgetGradProp::WidgetGradProp(QWidget* parent, DialogGradEdit* owner) : QWidget(parent), m_owner(owner)
{
    auto* v = new QVBoxLayout(this);
    m_name = new QLineEdit;
    v->addLayout(Row({{new QLabel(Str(5)), 2}, {m_name, 4}}));
    // The item order matters: onComboType() passes the index straight to SetType(), and
    // onComboSpread() does the same with SetSpread().
    m_type = Combo({3010, 3011, 3012});
    v->addLayout(Row({{new QLabel(Str(6)), 2}, {m_type, 4}}));
    m_spread = Combo({3031, 3032, 3033});
    v->addLayout(Row({{new QLabel(Str(30)), 2}, {m_spread, 4}}));
    m_hue = new QSlider(Qt::Horizontal);
    m_hue->setRange(0, 360);
    m_hueLabel = new QLabel("0");
    v->addLayout(Row({{new QLabel(Str(29)), 2}, {m_hue, 3}, {m_hueLabel, 1}}));
    m_repeat = new QComboBox;
    // Item i stands for i + 1 repeats, so indices 0 to 31 cover 1 to 32.
    for (int i = 1; i <= 32; ++i) m_repeat->addItem(QString::number(i));
    m_repeat->setMaxVisibleItems(100);
    v->addLayout(Row({{new QLabel(Str(35)), 2}, {m_repeat, 2}, {nullptr, 2}}));
    m_stopBar = new WidgetGradEdit(this, owner);
    v->addWidget(m_stopBar);
    m_anchorAdd = new QPushButton(Str(15));
    m_anchorRemove = new QPushButton(Str(16));
    v->addLayout(Row({{m_anchorAdd, 0}, {m_anchorRemove, 0}}));
    m_invert = new QPushButton(Str(34));
    m_pos = new QLabel("Pos: ");
    v->addLayout(Row({{m_invert, 1}, {m_pos, 1}}));

    m_group = new QGroupBox(Str(20));
    auto* g = new QVBoxLayout(m_group);
    // The buttons must follow the numeric order of the colour types, because updateControl()
    // checks button i when the stop's colorType equals i.
    for (int i = 0; i < 3; ++i) {
        m_radio[i] = new QRadioButton(Str(21 + i));
        g->addWidget(m_radio[i]);
    }
    m_color = new WidgetGradColor(m_group, owner);
    m_applyFore = new QPushButton(Str(36));
    g->addLayout(Row({{m_color, 1}, {m_applyFore, 1}, {nullptr, 1}}));
    m_opacity = new QSlider(Qt::Horizontal);
    m_opacity->setRange(0, 100);
    m_opacityLabel = new QLabel("100 %");
    g->addLayout(Row({{new QLabel(Str(24)), 1}, {m_opacity, 2}, {m_opacityLabel, 1}}));
    m_interp = Combo({3040, 3041, 3042, 3043, 3044, 3045});
    g->addLayout(Row({{new QLabel(Str(25)), 2}, {m_interp, 3}}));
    m_interpAll = new QPushButton(Str(53));
    g->addLayout(Row({{nullptr, 2}, {m_interpAll, 3}}));
    v->addWidget(m_group);
    v->addStretch();
    m_revert = new QPushButton(Str(50));
    m_default = new QPushButton(Str(51));
    v->addLayout(Row({{m_revert, 1}, {m_default, 1}}));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    v->addWidget(m_buttons);
    // The buttons stay hidden until SetFilterMode() shows them; the modeless editor has nothing to
    // accept.
    m_buttons->hide();
    // Named for the tests, which reach the controls as the user does.
    const std::pair<QObject*, const char*> names[] = {
        {m_name, "name"},           {m_type, "shape"},
        {m_spread, "spread"},       {m_hue, "hue"},
        {m_hueLabel, "hueValue"},   {m_repeat, "repeat"},
        {m_anchorAdd, "anchorAdd"}, {m_anchorRemove, "anchorRemove"},
        {m_invert, "invert"},       {m_pos, "position"},
        {m_radio[0], "fore"},       {m_radio[1], "background"},
        {m_radio[2], "specific"},   {m_applyFore, "applyFore"},
        {m_opacity, "opacity"},     {m_opacityLabel, "opacityValue"},
        {m_interp, "interpolate"},  {m_interpAll, "interpolateAll"},
        {m_revert, "revert"},       {m_default, "default"},
    };
    for (const auto& [object, name] : names) object->setObjectName(name);
    // Enter ends an edit in a field; only the OK button (when shown) takes it.
    for (QPushButton* b :
         {m_anchorAdd, m_anchorRemove, m_invert, m_applyFore, m_interpAll, m_revert, m_default})
        b->setAutoDefault(false);

    // The signals chosen here answer the user and stay silent when code calls setText(),
    // setCurrentIndex() or setChecked(), or setValue() on a slider that is not being dragged. That
    // lets updateControl() fill the controls without running the edit slots again.
    connect(m_name, &QLineEdit::textEdited, this, &WidgetGradProp::onEditName);
    connect(m_type, QOverload<int>::of(&QComboBox::activated), this, &WidgetGradProp::onComboType);
    connect(m_spread, QOverload<int>::of(&QComboBox::activated), this, &WidgetGradProp::onComboSpread);
    connect(m_hue, &QSlider::sliderMoved, this, &WidgetGradProp::onSliderHue);
    connect(m_hue, &QSlider::sliderReleased, this, &WidgetGradProp::onSliderHueRelase);
    connect(m_repeat, QOverload<int>::of(&QComboBox::activated), this, &WidgetGradProp::onComboRepeat);
    connect(m_anchorAdd, &QPushButton::clicked, this, &WidgetGradProp::onAnchorAdd);
    connect(m_anchorRemove, &QPushButton::clicked, this, &WidgetGradProp::onAnchorRemove);
    connect(m_invert, &QPushButton::clicked, this, &WidgetGradProp::onAnchorInvert);
    connect(m_radio[0], &QRadioButton::clicked, this, &WidgetGradProp::onRadioFore);
    connect(m_radio[1], &QRadioButton::clicked, this, &WidgetGradProp::onRadioBG);
    connect(m_radio[2], &QRadioButton::clicked, this, &WidgetGradProp::onRadioColor);
    connect(m_applyFore, &QPushButton::clicked, this, &WidgetGradProp::onApplyFore);
    connect(m_opacity, &QSlider::sliderMoved, this, &WidgetGradProp::onSliderOpacity);
    connect(m_opacity, &QSlider::sliderReleased, this, &WidgetGradProp::onSliderOpacityRelase);
    connect(m_interp, QOverload<int>::of(&QComboBox::activated), this, &WidgetGradProp::onComboInterpolate);
    connect(m_interpAll, &QPushButton::clicked, this, &WidgetGradProp::onButtonInterpAll);
    connect(m_revert, &QPushButton::clicked, this, &WidgetGradProp::onButtonRevert);
    connect(m_default, &QPushButton::clicked, this, &WidgetGradProp::onButtonDefault);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &WidgetGradProp::onOk);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &WidgetGradProp::onCancel);
}

QSize WidgetGradProp::sizeHint() const { return QSize(1, zelk::CVazav::MagInt(320)); }

QString WidgetGradProp::Str(int n) { return Trans_StrMH(3000 + n); }

// Null when there is no list or the index lies outside it, so callers test the result.
zelk::CGradMapMaker* WidgetGradProp::Grad() { return m_owner->Maker(); }

// The leading :: selects the helper above; without it this method would call itself endlessly.
void WidgetGradProp::Edited() { ::Edited(); }

zelk::CGradMapMaker::Anchor* WidgetGradProp::ActiveAnchor()
{
    zelk::CGradMapMaker* g = Grad();
    return g ? g->GetAnchor(m_stopBar->ActiveIndex()) : nullptr;
}

void WidgetGradProp::updateControl()
{
    zelk::CGradMapMaker* g = Grad();
    if (!g) return;
    const QString name = QString::fromStdWString(g->GetName());
    // onEditName() gets here on each keystroke, and setText() moves the cursor to the end.
    // Skipping an unchanged name lets the user type in the middle of it.
    if (m_name->text() != name) m_name->setText(name);
    // Clamping keeps a combo from going blank on a value it has no item for; the gradient itself
    // is not changed.
    m_type->setCurrentIndex(std::clamp(g->GetType(), 0, 2));
    m_spread->setCurrentIndex(std::clamp(g->GetSpread(), 0, 2));
    m_hue->setValue(g->GetHue());
    m_hueLabel->setText(QString::number(g->GetHue()));
    // One repeat selects index 0 and 32 selects index 31; a larger count also shows as 32.
    m_repeat->setCurrentIndex(std::clamp(g->GetRepeat() - 1, 0, 31));
    m_revert->setEnabled(g->RevertButtonEnabled());
    m_default->setEnabled(g->DefaultButtonEnabled());
    m_stopBar->repaint();
    const zelk::CGradMapMaker::Anchor* a = ActiveAnchor();
    // The controls above describe the whole gradient and are filled even without an active stop;
    // those below need one.
    if (!a) return;
    updatePosCaption();
    const int active = m_stopBar->ActiveIndex(), last = g->AnchorNum() - 1;
    m_anchorAdd->setEnabled(active != last);
    // With three stops only stop 1 can be removed, and with two stops none can.
    m_anchorRemove->setEnabled(active != 0 && active != last && g->AnchorNum() > 2);
    for (int i = 0; i < 3; ++i) m_radio[i]->setChecked(int(a->colorType) == i);
    m_color->repaint();
    m_applyFore->setEnabled(a->colorType == zelk::CGradMapMaker::COLOR_SPEC);
    // Opacity is held as 0 to 1 and shown as a whole percentage with the fraction cut off: 0.505
    // shows as 50 %.
    const int opacity = int(a->opacity * 100);
    m_opacity->setValue(opacity);
    m_opacityLabel->setText(QString::number(opacity) + " %");
    // Unlike type and spread, the interpolation is not the combo index itself. InterpToIndex()
    // converts it here, and onComboInterpolate() converts it back with IndexToInterp().
    m_interp->setCurrentIndex(InterpToIndex(a->interp));
    m_interp->setEnabled(active != last);
}

void WidgetGradProp::updatePosCaption()
{
    if (const zelk::CGradMapMaker::Anchor* a = ActiveAnchor())
        m_pos->setText(Str(38) + QString::number(int(a->position * 100)) + " %");
}

// Ends an edit that is complete in one step. The gradient must already hold its new value, since
// the controls, the views and the preview are all refreshed from it.
void WidgetGradProp::afterEdit()
{
    updateControl();
    m_owner->repaintAll();
    m_owner->UpdateChild();
    Edited();
}

void WidgetGradProp::InitEdit()
{
    m_type->setEnabled(true);
    m_spread->setEnabled(true);
}

void WidgetGradProp::InitGradmap()
{
    // A disabled combo sends no activated signal, so the user cannot change type or spread during
    // a filter run. InitEdit() enables both again.
    m_type->setEnabled(false);
    m_spread->setEnabled(false);
}

void WidgetGradProp::onEditName(const QString& text)
{
    zelk::CGradMapMaker* g = Grad();
    if (!g) return;
    g->SetName(text.toStdWString());
    // updateControl() also refreshes the revert and default buttons. The repaint and the canvas
    // preview of afterEdit() are left out, so typing a name does not rerun the filter preview.
    updateControl();
    Edited();
}

void WidgetGradProp::onComboType(int index)
{
    if (zelk::CGradMapMaker* g = Grad()) {
        g->SetType(index);
        afterEdit();
    }
}

void WidgetGradProp::onComboSpread(int index)
{
    if (zelk::CGradMapMaker* g = Grad()) {
        g->SetSpread(index);
        afterEdit();
    }
}

void WidgetGradProp::onSliderHue(int value)
{
    zelk::CGradMapMaker* g = Grad();
    if (!g) return;
    // While the slider is dragged only the stop bar and the number follow. The full repaint, the
    // canvas preview and the report to the host wait for the release, so they run once per drag.
    g->SetHue(value);
    m_stopBar->repaint();
    m_hueLabel->setText(QString::number(value));
}

void WidgetGradProp::onSliderHueRelase()
{
    // The value was stored during the drag, so only the delayed work is left.
    m_owner->repaintAll();
    m_owner->UpdateChild();
    Edited();
}

void WidgetGradProp::onComboRepeat(int index)
{
    if (zelk::CGradMapMaker* g = Grad()) {
        g->SetRepeat(index + 1);
        afterEdit();
    }
}

void WidgetGradProp::onAnchorAdd(bool)
{
    zelk::CGradMapMaker* g = Grad();
    if (!g || !ActiveAnchor()) return;
    // A stop can take its colour from the foreground or background, so both current colours are
    // passed along.
    g->AddAnchor(m_stopBar->ActiveIndex(), Fore(), Back());
    afterEdit();
}

void WidgetGradProp::onAnchorRemove(bool)
{
    zelk::CGradMapMaker* g = Grad();
    const int i = m_stopBar->ActiveIndex();
    // The ends and a two-stop gradient keep their stops, as the disabled button says.
    if (!g || !ActiveAnchor() || i == 0 || i == g->AnchorNum() - 1 || g->AnchorNum() <= 2) return;
    // i is below the last index here, so it still names a stop afterwards: removing stop 1 of 0, 1
    // and 2 leaves a stop 1, now the last.
    g->RemoveAnchor(i);
    afterEdit();
}

void WidgetGradProp::onAnchorInvert(bool)
{
    if (zelk::CGradMapMaker* g = Grad()) {
        g->InvertAnchor();
        afterEdit();
    }
}

void WidgetGradProp::onRadio(int type)
{
    zelk::CGradMapMaker::Anchor* a = ActiveAnchor();
    if (!a) return;
    a->colorType = zelk::CGradMapMaker::ColorType(type);
    afterEdit();
}

void WidgetGradProp::onRadioFore(bool) { onRadio(zelk::CGradMapMaker::COLOR_FORE); }
void WidgetGradProp::onRadioBG(bool) { onRadio(zelk::CGradMapMaker::COLOR_BG); }
void WidgetGradProp::onRadioColor(bool) { onRadio(zelk::CGradMapMaker::COLOR_SPEC); }

void WidgetGradProp::onApplyFore(bool)
{
    zelk::CGradMapMaker::Anchor* a = ActiveAnchor();
    if (!a) return;
    a->color = Fore();
    // The colour is stored opaque because a stop's transparency is kept apart, in its opacity
    // field.
    a->color.a = 255;
    afterEdit();
}

void WidgetGradProp::onSliderOpacity(int value)
{
    zelk::CGradMapMaker::Anchor* a = ActiveAnchor();
    if (!a) return;
    // A slider value of 35 is stored as 0.35.
    a->opacity = value / 100.0;
    m_opacityLabel->setText(QString::number(value) + " %");
    m_stopBar->repaint();
}

// Nothing in the hue slider's release step depends on hue, so opacity shares it.
void WidgetGradProp::onSliderOpacityRelase() { onSliderHueRelase(); }

void WidgetGradProp::onComboInterpolate(int index)
{
    zelk::CGradMapMaker::Anchor* a = ActiveAnchor();
    if (!a) return;
    a->interp = zelk::CGradMapMaker::Interp(IndexToInterp(index));
    afterEdit();
}

void WidgetGradProp::onButtonInterpAll(bool)
{
    zelk::CGradMapMaker* g = Grad();
    const zelk::CGradMapMaker::Anchor* a = ActiveAnchor();
    if (!g || !a) return;
    const auto interp = a->interp;
    // The last stop is included, although updateControl() disables the interpolation combo while
    // that stop is active.
    for (auto& each : g->Anchors()) each.interp = interp;
    afterEdit();
}

void WidgetGradProp::onButtonRevert(bool)
{
    if (zelk::CGradMapMaker* g = Grad()) {
        g->Revert();
        afterEdit();
    }
}

void WidgetGradProp::onButtonDefault(bool)
{
    if (zelk::CGradMapMaker* g = Grad()) {
        g->SetAsDefault();
        afterEdit();
    }
}

// Accepting ends exec() with Accepted, which makes RunGradMapFilter() apply the gradient.
void WidgetGradProp::onOk() { m_owner->accept(); }

// Closing a visible dialog rejects it, so exec() returns Rejected and the filter is not applied.
void WidgetGradProp::onCancel() { m_owner->close(); }

// ---- dialog ----

DialogGradEdit::DialogGradEdit(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    m_list = new WidgetGradList(this, this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(20, 20));
    const struct {
        const char* icon;
        int tip;
        void (DialogGradEdit::*slot)();
    } actions[] = {
        {":/images/icon_file", 3055, &DialogGradEdit::onAdd},
        {":/images/icon_copy", 3056, &DialogGradEdit::onDuplicate},
        {":/images/icon_trash", 3057, &DialogGradEdit::onRemove},
        {":/images/grad_export", 3058, &DialogGradEdit::onExport},
        {":/images/grad_import", 3059, &DialogGradEdit::onImport},
    };
    for (int i = 0; i < 5; ++i) {
        // The separator sets the two file actions, export and import, apart from the three that
        // edit the list.
        if (i == 3) m_toolBar->addSeparator();
        m_actions[i] = CreateAction(actions[i].icon, QString(), this, true);
        m_actions[i]->setToolTip(Trans_StrMH(actions[i].tip));
        connect(m_actions[i], &QAction::triggered, this, actions[i].slot);
        m_toolBar->addAction(m_actions[i]);
    }
    left->addWidget(m_list, 99);
    left->addWidget(m_toolBar, 1);
    h->addLayout(left, 2);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    m_prop = new WidgetGradProp(this, this);
    right->addWidget(m_prop, 0);
    h->addLayout(right, 3);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // This has to come after m_list is made, because SetIndex() reaches into its panel.
    ClampIndex();
}

QSize DialogGradEdit::sizeHint() const { return QSize(zelk::CVazav::MagInt(500), 1); }

QString DialogGradEdit::Str(int n) { return Trans_StrMH(3000 + n); }
QString DialogGradEdit::Preset(int n) { return Trans_StrMH(3100 + n); }

void DialogGradEdit::SetCaptionEdit()
{
    setWindowTitle(Str(0));
    m_prop->InitEdit();
}

void DialogGradEdit::SetCaptionGradmap()
{
    setWindowTitle(Str(1));
    m_prop->InitGradmap();
}

void DialogGradEdit::SetFilterMode(WidgetCanvas* canvas)
{
    // The pointer is kept without ownership, so the canvas must outlive the filter run.
    m_canvas = canvas;
    SetCaptionGradmap();
    m_prop->ButtonBox()->show();
    m_filterMode = true;
}

void DialogGradEdit::SetGradMode()
{
    SetCaptionEdit();
    m_prop->ButtonBox()->hide();
    // m_canvas keeps its value, but UpdateChild() tests this flag first, so no preview is drawn in
    // this mode.
    m_filterMode = false;
}

zelk::CGradMapMaker* DialogGradEdit::Maker()
{
    std::vector<zelk::CGradMapMaker>* list = Grads();
    const int i = CurrentIndex();
    // The pointer leads into the host's vector: an insert or erase there can invalidate it, so
    // fetch it again after either.
    return list && i >= 0 && size_t(i) < list->size() ? &(*list)[size_t(i)] : nullptr;
}

void DialogGradEdit::SetIndex(int i)
{
    // The selection is held in two places, the list panel and the host. Changing it through this
    // method keeps them equal.
    m_list->Panel().SetIndex(i);
    SetCurrentIndex(i);
}

void DialogGradEdit::ClampIndex()
{
    std::vector<zelk::CGradMapMaker>* list = Grads();
    const int n = list ? int(list->size()) : 0;
    // With five gradients an index of 7 becomes 4. An empty list gives 0, for which Maker()
    // returns null.
    SetIndex(n == 0 ? 0 : std::clamp(CurrentIndex(), 0, n - 1));
}

void DialogGradEdit::repaintAll()
{
    m_list->doResize();
    repaint();
    m_list->repaint();
    if (Host().updatePreview) Host().updatePreview();
}

WidgetCanvas* DialogGradEdit::Canvas() const
{
    // The canvas given for a filter run takes precedence, so the run stays on it even if another
    // becomes active.
    if (m_canvas) return m_canvas;
    return Host().activeCanvas ? Host().activeCanvas() : nullptr;
}

void DialogGradEdit::UpdateChild()
{
    if (!m_filterMode) return;
    WidgetCanvas* canvas = Canvas();
    if (!canvas || !canvas->Canvas()) return;
    zelk::HeronFilter::GradMap_Preview(canvas->Canvas(), Maker());
    canvas->checkRepaint();
}

void DialogGradEdit::Filter()
{
    WidgetCanvas* canvas = Canvas();
    if (!canvas || !canvas->Canvas()) return;
    const uint64_t start = zelk::NTick();
    {
        const NQtProgressBracket progress;
        zelk::HeronFilter::GradMap(canvas->Canvas(), Maker(), QtProgress);
    }
    if (Host().addBench) Host().addBench("Gradient Map: " + QString::number(zelk::NTick() - start) + " [ms]");
    canvas->onUpdateDirty();
}

void DialogGradEdit::afterAddRemove()
{
    // The index must fit the changed list before updateControl() and the repaints read the current
    // gradient through it.
    ClampIndex();
    m_list->Panel().ClearCache();
    m_prop->updateControl();
    repaintAll();
    Edited();
}

void DialogGradEdit::onAdd()
{
    std::vector<zelk::CGradMapMaker>* list = Grads();
    if (!list) return;
    zelk::CGradMapMaker g;
    g.Init(Str(37).toStdWString(), 0, 0);
    g.SetHasDefault(false);
    // A new gradient runs from opaque black at 0.0 to opaque white at 1.0, with the two stops that
    // onAnchorRemove() treats as the minimum.
    g.AddAnchor(zelk::MakeBpp32(0xFF000000u), 1.0, zelk::CGradMapMaker::INTERP_LINEAR, 0.0);
    g.AddAnchor(zelk::MakeBpp32(0xFFFFFFFFu), 1.0, zelk::CGradMapMaker::INTERP_LINEAR, 1.0);
    // The upper bound is the size, not the size less one, so in an empty list the gradient goes in
    // at 0. Otherwise it takes the selected place and pushes the old entry down.
    const int at = std::clamp(CurrentIndex(), 0, int(list->size()));
    list->insert(list->begin() + at, std::move(g));
    SetIndex(at);
    afterAddRemove();
}

void DialogGradEdit::onDuplicate()
{
    std::vector<zelk::CGradMapMaker>* list = Grads();
    const zelk::CGradMapMaker* current = Maker();
    if (!list || !current) return;
    // current points into the list, and insert() may move the elements, so the gradient is copied
    // first.
    const zelk::CGradMapMaker copy = *current;
    const int at = CurrentIndex();
    list->insert(list->begin() + at, copy);
    SetIndex(at);
    afterAddRemove();
}

void DialogGradEdit::onRemove()
{
    std::vector<zelk::CGradMapMaker>* list = Grads();
    const zelk::CGradMapMaker* current = Maker();
    // The last remaining gradient cannot be removed, so this action never empties the list.
    if (!list || list->size() <= 1 || !current) return;
    NMessage question;
    question.icon = QMessageBox::Question;
    question.parent = this;
    question.text = Str(52) + "\n\n" + QString::fromStdWString(current->GetName());
    question.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    if (ShowMessage(question) != QMessageBox::Ok) return;
    const int i = CurrentIndex();
    list->erase(list->begin() + i);
    // Selects the entry before the removed one: removing 3 selects 2, and removing 0 selects the
    // new first entry.
    SetIndex(std::max(0, i - 1));
    afterAddRemove();
}

void DialogGradEdit::onExport()
{
    const zelk::CGradMapMaker* current = Maker();
    // Working on a copy keeps the gradient usable after the file dialog, whatever has happened to
    // the list meanwhile.
    const zelk::CGradMapMaker g = current ? *current : zelk::CGradMapMaker();
    const QString start = zelk::GetQtDesktopPath() + "/" + QString::fromStdWString(g.ExportFileName());
    const QString path = workaroundGetSaveFileName(this, "Export QVG", start, FileFilter());
    if (path.isEmpty()) return;
    if (!zelk::CVazavFileGrad::ExportQVG(path.toStdWString(), g))
        ShowMessage(QMessageBox::Warning, this, Str(67) + "\n\n" + QDir::toNativeSeparators(path));
}

void DialogGradEdit::onImport()
{
    std::vector<zelk::CGradMapMaker>* list = Grads();
    if (!list) return;
    const QStringList files = workaroundGetOpenFileNames(this, "Import QVG", QString(), FileFilter());
    if (files.isEmpty()) return;
    QStringList failed;
    // A file that fails does not stop the others; the failures are gathered for one warning after
    // the list has been refreshed.
    for (const QString& file : files)
        if (!zelk::CVazavFileGrad::ImportQVG(file.toStdWString(), *list, CurrentIndex()))
            failed << QDir::toNativeSeparators(file);
    afterAddRemove();
    if (!failed.isEmpty())
        ShowMessage(QMessageBox::Warning, this, Trans_StrMain(67) + "\n\n" + failed.join("\n"));
}

// The dialog draws nothing of its own; its child widgets paint themselves.
void DialogGradEdit::paintEvent(QPaintEvent*) {}

void DialogGradEdit::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (g_gradEditPosInit)
        zelk::PlaceDialog(this, g_gradEditPosX, g_gradEditPosY);
    else
        zelk::InitDialogPos(this, Host().mainWindow ? Host().mainWindow() : nullptr);
    // The host's list or index may have changed while the dialog was hidden, so the index is
    // fitted before the controls and the preview read it.
    ClampIndex();
    if (Host().updatePreview) Host().updatePreview();
    m_prop->updateControl();
    UpdateChild();
}

void DialogGradEdit::hideEvent(QHideEvent* e)
{
    // Runs on each hide, so the next dialog to open, editor or filter, takes over this place.
    zelk::KeepDialogPlace(this, g_gradEditPosX, g_gradEditPosY);
    g_gradEditPosInit = true;
    QDialog::hideEvent(e);
}

// ---- the modeless editor ----

DialogGradEdit* GradEditor() { return gDialogGrad; }

void ShowDialogGrad()
{
    if (!gDialogGrad) {
        gDialogGrad = new DialogGradEdit(Host().mainWindow ? Host().mainWindow() : nullptr);
        // The main window takes the editor with it when it closes.
        QObject::connect(gDialogGrad, &QObject::destroyed, [] { gDialogGrad = nullptr; });
        // Set once: changing the flags of a shown window hides it.
        SetModelessDialogStayOnTop(gDialogGrad);
    }
    // The mode is set at each call, not just on creation, so the editor always opens with shape
    // and spread enabled and no OK row.
    gDialogGrad->SetGradMode();
    if (Host().customTool) Host().customTool();
    ShowModelessDialog(gDialogGrad);
}

void HideDialogGrad()
{
    if (gDialogGrad) gDialogGrad->hide();
}

void UpdateDialogGrad()
{
    // A hidden editor can be skipped, since showEvent() fits the index and fills the controls when
    // it next appears.
    if (!DialogGradVisible()) return;
    const int cursor = zelk::BeginWaitCursor();
    gDialogGrad->ClampIndex();
    // The list may be a new one: the controls and the cached rows follow it.
    gDialogGrad->List()->Panel().ClearCache();
    gDialogGrad->Prop()->updateControl();
    gDialogGrad->repaintAll();
    zelk::EndWaitCursor(cursor);
}

bool DialogGradVisible() { return gDialogGrad && gDialogGrad->isVisible(); }

int RunGradMapFilter(WidgetCanvas* canvas)
{
    // The editor and the filter dialog work on the same list and index, so the editor is put away
    // first.
    HideDialogGrad();
    // Zero equals QDialog::Rejected, so a missing canvas looks like a cancelled dialog to the
    // caller.
    if (!canvas) return 0;
    DialogGradEdit dialog(nullptr);
    dialog.SetFilterMode(canvas);
    const int result = dialog.exec();
    // exec() has returned but the dialog object still exists, so Filter() can use its canvas and
    // the current gradient. Cancelling skips this step; edits already made to the gradients stay
    // in the host's list, because the slots write there directly.
    if (result == QDialog::Accepted) dialog.Filter();
    return result;
}
