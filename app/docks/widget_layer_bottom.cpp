/*
 * Builds the layer tool bar from a table and turns each click into a command on the layer dock
 * host. A button's slot calls Run(), which does nothing without a host and otherwise ends the
 * floating selection before the command. updatePanel() has to be called again when the document's
 * layers change, because the slots do not refresh the enabled states themselves.
 */
#include "app/docks/widget_layer_bottom.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/docks/layer_dock_host.h"
#include "app/i18n/trans_layer.h"
#include "app/shell/man.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct NButtonEntry {
    const char* icon;
    int tipId;
    void (WidgetLayerBottom::*slot)();
    // A separator goes before the button.
    bool separatorBefore;
};

// The rows must stand in TButton order: the constructor stores row i in m_buttons[i], and the
// other methods look buttons up by enum value. Row 4, the copy icon, is therefore Duplicate; a row
// moved without its enum value would enable or hide the wrong button.
const NButtonEntry kButtons[WidgetLayerBottom::ButtonCount] = {
    {":/images/icon_file", 0, &WidgetLayerBottom::onAdd, false},
    {":/images/icon_8bit", 4, &WidgetLayerBottom::onAdd8, false},
    {":/images/icon_1bit", 5, &WidgetLayerBottom::onAdd1, false},
    {":/images/icon_folder", 6, &WidgetLayerBottom::onAddFolder, false},
    {":/images/icon_copy", 1, &WidgetLayerBottom::onDuplicate, true},
    {":/images/icon_join", 2, &WidgetLayerBottom::onMerge, false},
    {":/images/icon_trash", 3, &WidgetLayerBottom::onRemove, true},
};

// Commits a floating selection, then runs the command.
void Run(void (ILayerDockHost::*command)())
{
    ILayerDockHost* h = LayerDockHost();
    if (!h) return;
    // Ended first so that the command works on the layer with the floating pixels already
    // committed.
    h->endFloating();
    (h->*command)();
}

} // namespace

QString WidgetLayerBottom::Str(int id) { return Trans_StrLayer(id); }

WidgetLayerBottom::WidgetLayerBottom(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_bar = new QToolBar(this);
    const int side = zelk::CVazav::MagInt(20);
    m_bar->setIconSize(QSize(side, side));
    box->addWidget(m_bar);
    for (int i = 0; i < ButtonCount; ++i) {
        const NButtonEntry& entry = kButtons[i];
        if (entry.separatorBefore) m_bar->addSeparator();
        QAction* a = CreateAction(entry.icon, QString(), this);
        a->setStatusTip(Str(entry.tipId));
        connect(a, &QAction::triggered, this, entry.slot);
        m_bar->addAction(a);
        m_buttons[i] = a;
    }
    // Both calls use the m_buttons entries, so they can only follow the loop.
    setComicMode(false);
    updatePanel();
}

// Changes visibility only; updatePanel() goes on setting the enabled state of the two buttons
// while they are hidden.
void WidgetLayerBottom::setComicMode(bool on)
{
    m_buttons[Add8]->setVisible(on);
    m_buttons[Add1]->setVisible(on);
}

void WidgetLayerBottom::updatePanel()
{
    const zelk::HeronCanvas* c = LayerDockCanvas();
    if (!c) {
        for (QAction* a : m_buttons) a->setEnabled(false);
        return;
    }
    const zelk::CVazavEngine& e = c->Engine();
    const bool add = e.CanAddLayer();
    // The adding buttons share one condition, whatever kind of layer they create.
    for (TButton b : {Add, Add8, Add1, AddFolder}) m_buttons[b]->setEnabled(add);
    m_buttons[Duplicate]->setEnabled(e.CanDuplicateLayer());
    m_buttons[Merge]->setEnabled(e.CanMergeDownLayer());
    m_buttons[Remove]->setEnabled(e.CanRemoveLayer());
}

void WidgetLayerBottom::onAdd() { Run(&ILayerDockHost::layerAddARGB); }
void WidgetLayerBottom::onAdd8() { Run(&ILayerDockHost::layerAdd8); }
void WidgetLayerBottom::onAdd1() { Run(&ILayerDockHost::layerAdd1); }
void WidgetLayerBottom::onAddFolder() { Run(&ILayerDockHost::layerAddFolder); }
void WidgetLayerBottom::onAddLM() { Run(&ILayerDockHost::layerAddMask); }
void WidgetLayerBottom::onDuplicate() { Run(&ILayerDockHost::layerDuplicate); }
void WidgetLayerBottom::onMerge() { Run(&ILayerDockHost::layerMerge); }
void WidgetLayerBottom::onRemove() { Run(&ILayerDockHost::layerRemove); }
