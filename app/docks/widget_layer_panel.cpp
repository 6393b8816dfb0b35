/*
 * Shows the active layer's opacity, blend mode and flags, and turns user input into edits on the
 * active canvas. Each handler fetches canvas, window and host anew, so with no canvas open its
 * edit is skipped. Handlers first settle a pending transform where they need to, then edit through
 * LayerDockEdit, then ask the host for the refreshes that the change calls for. The widgets hold
 * no truth of their own: updatePanel reloads them from the engine. The opacity bar reports through
 * free functions, which reach the panel through a global pointer.
 */
#include "app/docks/widget_layer_panel.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_props.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/layer_dock_host.h"
#include "app/i18n/trans_layer.h"
#include "app/i18n/trans_mh.h"
#include "app/i18n/translation_manager.h"
#include "app/shell/track_bar_widgets.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <cmath>

// The bar's callbacks are plain functions without an object, so they find the panel here. The
// constructor sets it and the destructor clears it, so it can be null.
WidgetLayerPanel* gLayerPanel = nullptr;
// A percentage, not a 0 to 255 alpha. The menu shows it as text, and onActAlphaCustom converts it
// when the entry is chosen.
int WidgetLayerPanel::gAlpha100 = 66;

namespace {

// The blend modes offered, in menu order, with the text ids of their names.
struct NBlendEntry {
    int textId;
    zelk::TBlendMode mode;
};
// Only the text ids fill the combo; CBrushInfo translates between row and mode. The order here
// must therefore agree with Blend2IndexMH and Index2BlendMH, or picking a name would apply another
// mode.
constexpr NBlendEntry kBlendList[] = {
    {310, zelk::BlendNormal},    {311, zelk::BlendMul},        {312, zelk::BlendAdd},
    {330, zelk::BlendSub},       {328, zelk::BlendDiv},        {313, zelk::BlendOverlay},
    {314, zelk::BlendScreen},    {316, zelk::BlendLight},      {317, zelk::BlendDark},
    {318, zelk::BlendDiff},      {329, zelk::BlendExclusion},  {319, zelk::BlendDodge},
    {320, zelk::BlendBurn},      {333, zelk::BlendBurnLinear}, {321, zelk::BlendSoftLight},
    {322, zelk::BlendHardLight}, {323, zelk::BlendHue},        {324, zelk::BlendSaturation},
    {325, zelk::BlendColor},     {326, zelk::BlendLuminosity},
};

QCheckBox* FlagBox(const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setCheckable(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMinimumWidth(zelk::CVazav::MagInt(10));
    return box;
}

// Null both without a canvas and without an active layer, so callers need just one check.
const zelk::CVazavLayer* CurrentLayer(const zelk::HeronCanvas* c)
{
    return c ? c->Engine().ActiveLayer() : nullptr;
}

int SelectedCount(const zelk::CVazavEngine& e) { return int(e.Layers().select_list().size()); }

void MarkDirty()
{
    if (WidgetCanvas* w = LayerDockWindow()) w->onUpdateDirty();
}

// Runs f on the dock host, or does nothing when no host is installed, which spares the callers a
// null check.
template <class F>
void WithHost(F f)
{
    if (ILayerDockHost* h = LayerDockHost()) f(*h);
}

} // namespace

MyLabel::MyLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// The signal goes out on the press, for whichever button, after the base class has handled the
// event.
void MyLabel::mousePressEvent(QMouseEvent* e)
{
    QLabel::mousePressEvent(e);
    emit clicked();
}

// A hook set here receives the filled opacity menu in place of the modal exec, so the caller can
// trigger its actions without blocking.
WidgetLayerPanel::TMenuHook& WidgetLayerPanel::MenuHook()
{
    static TMenuHook hook;
    return hook;
}

// Takes ids relative to 300: Str(31) fetches text 331. The blend names use absolute ids and go to
// Trans_StrLayer directly.
QString WidgetLayerPanel::Str(int id) { return Trans_StrLayer(id + 300); }

// The pointer is cleared only if it still names this panel; one built later may have taken it over
// and must keep it.
WidgetLayerPanel::~WidgetLayerPanel()
{
    if (gLayerPanel == this) gLayerPanel = nullptr;
}

WidgetLayerPanel::WidgetLayerPanel(QWidget* parent) : QWidget(parent)
{
    gLayerPanel = this;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);

    auto* rowAlpha = new QHBoxLayout;
    m_alphaBar = new WidgetTrackbarSimple(this);
    m_alphaBar->m_bar.InitRange(ALPHA_MIN, ALPHA_MAX, ALPHA_MAX);
    m_alphaBar->m_bar.SetMinOp(ALPHA_MIN);
    m_alphaBar->m_bar.SetPosForce(0, ALPHA_MAX);
    // Press and move share the callback that only rewrites the label. The layer is edited on
    // release, so a drag makes one edit instead of one per step.
    m_alphaBar->m_onPress = gLayerAlphaMove;
    m_alphaBar->m_onMove = gLayerAlphaMove;
    m_alphaBar->m_onRelease = gLayerAlphaRelease;
    m_alphaLabel = new MyLabel("100 %", this);
    m_alphaLabel->setCursor(Qt::PointingHandCursor);
    rowAlpha->addWidget(new QLabel(Str(0), this), 2);
    rowAlpha->addWidget(m_alphaBar, 5);
    rowAlpha->addWidget(m_alphaLabel, 1);
    box->addLayout(rowAlpha);

    auto* rowMode = new QHBoxLayout;
    m_modeCombo = new QComboBox(this);
    m_modeCombo->setFocusPolicy(Qt::NoFocus);
    m_modeCombo->setMaxVisibleItems(20);
    rowMode->addWidget(new QLabel(Str(1), this), 2);
    rowMode->addWidget(m_modeCombo, 6);
    box->addLayout(rowMode);

    auto* rowFlags = new QHBoxLayout;
    m_protect = FlagBox(Str(2), this);
    m_clip = FlagBox(Str(3), this);
    m_lock = FlagBox(Str(4), this);
    rowFlags->addWidget(m_protect);
    rowFlags->addWidget(m_clip);
    rowFlags->addWidget(m_lock);
    box->addLayout(rowFlags);

    auto* rowSolo = new QHBoxLayout;
    m_solo = FlagBox(Str(31), this);
    rowSolo->addWidget(m_solo);
    box->addLayout(rowSolo);
    box->addStretch();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // Entries run from 10 % (i = 0) to 100 % (i = 9); onActAlpha repeats the same formula, so the
    // two must change together.
    for (int i = 0; i < 10; ++i) {
        m_actAlpha[i] = new QAction(QString::number((i + 1) * 10) + " %", this);
        connect(m_actAlpha[i], &QAction::triggered, this, [this, i]() { onActAlpha(i); });
    }
    m_actAlphaCustom = new QAction(this);
    m_actAlphaDialog = new QAction(Trans_StrMH(2902), this);
    connect(m_actAlphaCustom, &QAction::triggered, this, &WidgetLayerPanel::onActAlphaCustom);
    connect(m_actAlphaDialog, &QAction::triggered, this, &WidgetLayerPanel::onActAlphaDialog);

    connect(m_alphaLabel, &MyLabel::clicked, this, &WidgetLayerPanel::onLabelAlpha);
    // The boxes use clicked and the combo uses activated, which Qt emits for user actions only.
    // updatePanel can thus set states and rows without starting an edit.
    connect(m_protect, &QCheckBox::clicked, this, &WidgetLayerPanel::onProtect);
    connect(m_clip, &QCheckBox::clicked, this, &WidgetLayerPanel::onClip);
    connect(m_lock, &QCheckBox::clicked, this, &WidgetLayerPanel::onLock);
    connect(m_solo, &QCheckBox::clicked, this, &WidgetLayerPanel::onShowActive);
    connect(m_modeCombo, QOverload<int>::of(&QComboBox::activated), this, &WidgetLayerPanel::modeChange);
    // Must stay last, since it touches the widgets created above.
    updatePanel();
}

void WidgetLayerPanel::addLayerBlend(QComboBox* combo)
{
    for (const NBlendEntry& entry : kBlendList) combo->addItem(QIcon(), Trans_StrLayer(entry.textId));
}

// Rebuilds the list because a folder has one extra row at the top. BlendMul is row 1 for an
// ordinary layer but row 2 for a folder, which is why the index conversions are also told whether
// the layer is a folder.
void WidgetLayerPanel::updateModeCombo(bool noThrough)
{
    m_modeCombo->clear();
    const zelk::CVazavLayer* layer = CurrentLayer(LayerDockCanvas());
    if (!noThrough && layer && layer->IsFolder()) m_modeCombo->addItem(QIcon(), Trans_StrLayer(315));
    addLayerBlend(m_modeCombo);
}

// Reloads every control from the active layer, or disables and blanks them when there is none. It
// does not edit the document.
void WidgetLayerPanel::updatePanel()
{
    const zelk::HeronCanvas* c = LayerDockCanvas();
    const zelk::CVazavLayer* layer = CurrentLayer(c);
    const QList<QCheckBox*> boxes = {m_protect, m_clip, m_lock, m_solo};
    if (!layer) {
        updateModeCombo(true);
        m_modeCombo->setEnabled(false);
        m_modeCombo->setCurrentIndex(0);
        m_alphaBar->setEnabled(false);
        m_alphaBar->m_bar.SetEnabled(false);
        for (QCheckBox* box : boxes) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        m_alphaLabel->setEnabled(false);
        m_alphaLabel->setText(tr("---"));
        update();
        return;
    }
    const zelk::CVazavEngine& e = c->Engine();
    updateModeCombo(false);
    // The mode can be changed only while exactly one layer is selected.
    m_modeCombo->setEnabled(SelectedCount(e) == 1);
    // Has to follow updateModeCombo, which clears the combo and with it the current row.
    m_modeCombo->setCurrentIndex(zelk::CBrushInfo::Blend2IndexMH(layer->Mode(), layer->IsFolder()));
    m_alphaBar->setEnabled(true);
    m_alphaBar->m_bar.SetEnabled(true);
    // The bar stops at ALPHA_MIN while the label below shows the stored alpha, so the two can
    // differ for a layer under that minimum.
    m_alphaBar->m_bar.SetPos(0, std::max<int>(ALPHA_MIN, layer->Alpha()));
    m_protect->setEnabled(layer->Type() == zelk::Layer32Bpp);
    m_protect->setChecked(layer->ProtectAlpha());
    m_clip->setEnabled(e.CanClippingLayer(e.ActiveIndex()));
    m_clip->setChecked(layer->Clipping());
    m_lock->setEnabled(true);
    m_lock->setChecked(layer->Locked());
    m_solo->setEnabled(true);
    m_solo->setChecked(e.SoloMode());
    m_alphaLabel->setEnabled(true);
    m_alphaLabel->setText(CTranslationManager::PercentString255(layer->Alpha()));
    m_alphaBar->update();
    update();
}

void gLayerAlphaMove()
{
    if (!gLayerPanel || !LayerDockCanvas()) return;
    const int alpha = int(gLayerPanel->m_alphaBar->m_bar.Pos(0));
    gLayerPanel->m_alphaLabel->setText(CTranslationManager::PercentString255(alpha));
}

void gLayerAlphaRelease()
{
    if (!gLayerPanel) return;
    // Read before ApplyTransform: should that call lead to updatePanel, the bar would jump back to
    // the layer's stored alpha and the dragged value would be lost.
    const double pos = gLayerPanel->m_alphaBar->m_bar.Pos(0);
    if (WidgetCanvas* w = LayerDockWindow()) w->ApplyTransform();
    if (LayerDockCanvas()) gLayerPanel->setLayerAlpha(int(pos));
}

// Common end of the bar, the menu entries and the dialog; alpha is on the 0 to 255 scale. The
// closing updatePanel reads the layer again, so the controls show the alpha it really has, even if
// the edit did not run.
void WidgetLayerPanel::setLayerAlpha(int alpha)
{
    if (!LayerDockCanvas()) return;
    zelk::NWaitCursor wait;
    LayerDockEdit([alpha](zelk::CVazavEditContext& e) { zelk::EventLayerAlpha(e, alpha); });
    MarkDirty();
    updatePanel();
    WithHost([](ILayerDockHost& h) { h.vazavUpdate(zelk::update::LAYER | zelk::update::NAVI_R); });
}

void WidgetLayerPanel::onLabelAlpha()
{
    // Set at each opening, so a changed gAlpha100 shows up. The actions belong to the panel and
    // outlive this local menu.
    m_actAlphaCustom->setText(QString::number(gAlpha100) + " %");
    QMenu menu(this);
    for (QAction* a : m_actAlpha) menu.addAction(a);
    menu.addSeparator();
    menu.addAction(m_actAlphaCustom);
    menu.addAction(m_actAlphaDialog);
    if (MenuHook())
        MenuHook()(menu);
    else
        menu.exec(QCursor::pos());
}

void WidgetLayerPanel::onActAlpha(int i)
{
    if (WidgetCanvas* w = LayerDockWindow()) w->CancelTransform();
    // Entry i = 4 means 50 percent, which ToAlpha255 brings to the layer's scale.
    if (LayerDockCanvas()) setLayerAlpha(zelk::ToAlpha255((i + 1) * 10));
}

void WidgetLayerPanel::onActAlphaCustom()
{
    if (WidgetCanvas* w = LayerDockWindow()) w->CancelTransform();
    if (LayerDockCanvas()) setLayerAlpha(zelk::ToAlpha255(gAlpha100));
}

void WidgetLayerPanel::onActAlphaDialog()
{
    ILayerDockHost* h = LayerDockHost();
    int alpha = 0;
    // The value counts only if the dialog returns true, and is then clamped: 300 becomes 255.
    if (h && LayerDockCanvas() && h->execLayerOpacity(&alpha)) setLayerAlpha(std::clamp(alpha, 0, 255));
}

void WidgetLayerPanel::modeChange(int index)
{
    WidgetCanvas* w = LayerDockWindow();
    const zelk::CVazavLayer* layer = CurrentLayer(LayerDockCanvas());
    if (!w || !layer) return;
    w->CancelTransform();
    // The row has meaning only together with the folder flag that updateModeCombo used to build
    // the list.
    const zelk::TBlendMode mode = zelk::CBrushInfo::Index2BlendMH(index, layer->IsFolder());
    LayerDockEdit([mode](zelk::CVazavEditContext& e) { zelk::EventLayerBlend(e, mode); });
    MarkDirty();
    WithHost([](ILayerDockHost& h) { h.vazavUpdate(zelk::update::NAVI_R); });
}

// Runs before each flag click: drops a pending transform, then has the host end a floating
// selection, so the flag change does not meet either half done.
void WidgetLayerPanel::BeforeFlag()
{
    if (WidgetCanvas* w = LayerDockWindow()) w->CancelTransform();
    WithHost([](ILayerDockHost& h) { h.endFloating(); });
}

void WidgetLayerPanel::onProtect()
{
    BeforeFlag();
    doProtect(m_protect->isChecked());
}

void WidgetLayerPanel::onClip()
{
    BeforeFlag();
    doClip(m_clip->isChecked());
}

void WidgetLayerPanel::onLock()
{
    BeforeFlag();
    doLock(m_lock->isChecked());
}

void WidgetLayerPanel::onShowActive()
{
    BeforeFlag();
    if (LayerDockCanvas()) LayerDockWindow()->onViewActiveLayer();
}

// The toggles take no state from the caller: the current layer's flag decides, and
// the next updatePanel shows what the engine made of it.
void WidgetLayerPanel::doProtect(bool)
{
    if (!LayerDockEdit([](zelk::CVazavEditContext& e) { zelk::EventLayerProtectAlpha(e); })) return;
    WithHost([](ILayerDockHost& h) { h.updateUndoRedo(); });
}

// Clipping alters the composed picture, so unlike protect and lock this also marks the canvas
// dirty, and only after the edit went through.
void WidgetLayerPanel::doClip(bool)
{
    if (!LayerDockCanvas()) return;
    zelk::NWaitCursor wait;
    if (!LayerDockEdit([](zelk::CVazavEditContext& e) { zelk::EventLayerClipping(e); })) return;
    MarkDirty();
    WithHost([](ILayerDockHost& h) {
        h.updateLayerList();
        h.vazavUpdate(zelk::update::NAVI_R);
    });
}

void WidgetLayerPanel::doLock(bool)
{
    if (!LayerDockEdit([](zelk::CVazavEditContext& e) { zelk::EventLayerLocked(e); })) return;
    WithHost([](ILayerDockHost& h) {
        h.updateLayerList();
        h.updateLayerBottom();
        h.updateUndoRedo();
    });
}

void WidgetLayerPanel::doDraft(bool)
{
    if (!LayerDockEdit([](zelk::CVazavEditContext& e) { zelk::EventLayerDraft(e); })) return;
    WithHost([](ILayerDockHost& h) {
        h.updateLayerList();
        h.updateUndoRedo();
    });
}

// Sets the given state instead of toggling, so repeating a call with the same value leaves the
// layer as it was.
void WidgetLayerPanel::doVisible(bool visible)
{
    const bool done = LayerDockEdit([visible](zelk::CVazavEditContext& e) {
        zelk::NLayerRun run(e);
        if (!run || !run.E().ActiveLayer()) return;
        // With undo for visibility switched on, the record is taken before the change; if that
        // fails, the layer stays untouched. With the setting off, the change is made without a
        // record.
        if (zelk::HM()->System()->UndoLayerVisible() && e.Undo() &&
            !zelk::EventBeforeChangeLayerVisible(&run.E(), e.Undo()))
            return;
        run.E().ActiveLayer()->SetVisible(visible);
        // The file keeps the visibility, so the change counts as an edit.
        run.E().CVazavCore::Edit();
        run.DirtyAll();
    });
    // The lambda returns nothing, so done cannot tell of its early exits; the refresh below then
    // runs with visibility unchanged.
    if (!done) return;
    WithHost([](ILayerDockHost& h) {
        h.vazavUpdate(zelk::update::LAYER | zelk::update::NAVI_R | zelk::update::CHILD_R);
        h.updateUndoRedo();
    });
}
