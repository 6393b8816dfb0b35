/*
 * Builds the icon bar and the add menu and passes their choices on to a brush list. The add, group
 * and duplicate slots go through Run, which performs one list operation and then refreshes the
 * buttons, the brush control and the preview; deleting takes its own path through ConfirmDelete.
 * The buttons depend on how many brushes the list shows, while the two canvas entries of the menu
 * depend on the active canvas and are brought up to date just before the menu opens. Other docks
 * are reached through Man() and skipped when they are null.
 */
#include "app/docks/widget_brush_bottom.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/brush_dock_hooks.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_brush_control.h"
#include "app/docks/widget_brush_preview.h"
#include "app/i18n/trans_brush_bottom.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A missing list and a list view without brushes both count as 0, which lets updatePanel and
// ConfirmDelete work without null checks of their own on the view.
int ShownCount(WidgetBrushList* list)
{
    const auto* brushes = list ? list->View().List() : nullptr;
    return brushes ? int(brushes->size()) : 0;
}

void RefreshPreview()
{
    if (WidgetBrushPreview* preview = Man()->m_brushPreview) {
        preview->UpdateBrush();
        preview->UpdateView();
    }
}

} // namespace

WidgetBrushBottom::WidgetBrushBottom(QWidget* parent, WidgetBrushList* list) : QWidget(parent), m_list(list)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QToolBar(this);
    const int icon = zelk::CVazav::MagInt(20);
    m_bar->setIconSize(QSize(icon, icon));
    layout->addWidget(m_bar);

    // Makes a bar button whose status tip and tool tip share one text. The slots take no argument,
    // so Qt drops the checked flag that triggered sends.
    auto button = [this](const char* icon, int tip, void (WidgetBrushBottom::*slot)()) {
        QAction* action = CreateAction(QString::fromLatin1(icon), QString(), this, true);
        action->setStatusTip(Str(tip));
        action->setToolTip(Str(tip));
        connect(action, &QAction::triggered, this, slot);
        m_bar->addAction(action);
        return action;
    };
    m_actStore = button(":/images/icon_shop", 21, &WidgetBrushBottom::onAddStore);
    m_bar->addSeparator();
    m_actAdd = button(":/images/icon_file", 0, &WidgetBrushBottom::onAdd);
    m_actFolder = button(":/images/icon_folder", 7, &WidgetBrushBottom::onFolder);
    m_actDuplicate = button(":/images/icon_copy", 1, &WidgetBrushBottom::onDuplicate);
    m_bar->addSeparator();
    m_actRemove = button(":/images/icon_trash", 2, &WidgetBrushBottom::onRemove);

    // These actions are made once and belong to this widget. The menu in onAdd is a passing one
    // that only borrows them, so they outlive it and keep their connections.
    m_menuNormal = MenuAction(0, &WidgetBrushBottom::onAddNormal);
    m_menuBitmap = MenuAction(4, &WidgetBrushBottom::onAddBitmap);
    m_menuCanvasMerged = MenuAction(10, &WidgetBrushBottom::onAddCanvasMerged);
    m_menuCanvasLayer = MenuAction(11, &WidgetBrushBottom::onAddCanvasLayer);
    m_menuScript = MenuAction(5, &WidgetBrushBottom::onAddScript);
    m_menuPreset = MenuAction(20, &WidgetBrushBottom::onAddPreset);
}

QAction* WidgetBrushBottom::MenuAction(int id, void (WidgetBrushBottom::*slot)())
{
    auto* action = new QAction(Str(id) + "...", this);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QString WidgetBrushBottom::Str(int id) { return Trans_StrBrushBottom(id); }

// Without a list given at construction, the dock's list is looked up on each call and not stored,
// so a dock that is created or replaced later is still found. The result may be null.
WidgetBrushList* WidgetBrushBottom::List() const
{
    if (m_list) return m_list;
    WidgetBrush* dock = Man()->m_brush;
    return dock ? dock->List() : nullptr;
}

void WidgetBrushBottom::updatePanel()
{
    const int n = ShownCount(List());
    // With no brush, both duplicating and removing are off; with one, only duplicating is on; from
    // two, both are.
    m_actAdd->setEnabled(true);
    m_actDuplicate->setEnabled(n >= 1);
    // The last brush of a list stays: a list is never emptied from here.
    m_actRemove->setEnabled(n > 1);
}

void WidgetBrushBottom::updateAll()
{
    updatePanel();
    if (WidgetBrushControl* control = Man()->m_brushControl) control->updateControl();
    RefreshPreview();
}

void WidgetBrushBottom::updateMenu()
{
    WidgetCanvas* window = BrushDockActiveCanvas();
    const zelk::HeronCanvas* canvas = window ? window->Canvas() : nullptr;
    const bool open = canvas && canvas->Data();
    m_menuCanvasMerged->setEnabled(open);
    // The layer count is read only when open is true, which also keeps a null canvas from being
    // used. One layer turns this entry off while the merged entry stays on.
    m_menuCanvasLayer->setEnabled(open && canvas->Engine().LayerNum() != 1);
}

void WidgetBrushBottom::onAdd()
{
    // With the eraser tool there is no choice to offer: an eraser is added at once and the menu is
    // skipped.
    if (zelk::HM()->Tool()->IsBrushEraser()) {
        onAddEraser();
        return;
    }
    // Must run before each showing, since the active canvas or its layers may have changed since
    // the last one.
    updateMenu();
    QMenu menu;
    menu.addAction(m_menuNormal);
    menu.addAction(m_menuBitmap);
    menu.addAction(m_menuCanvasMerged);
    menu.addAction(m_menuCanvasLayer);
    menu.addAction(m_menuScript);
    menu.addSeparator();
    menu.addAction(m_menuPreset);
    menu.exec(QCursor::pos());
}

// The refresh happens even when no list was found, so the buttons then show the state of an empty
// list.
void WidgetBrushBottom::Run(const std::function<void(WidgetBrushList&)>& operation)
{
    if (WidgetBrushList* list = List()) operation(*list);
    updateAll();
}

void WidgetBrushBottom::onAddNormal()
{
    Run([](WidgetBrushList& l) { l.AddBrushNormal(); });
}
void WidgetBrushBottom::onAddBitmap()
{
    Run([](WidgetBrushList& l) { l.AddBrushBitmap(); });
}
void WidgetBrushBottom::onAddScript()
{
    Run([](WidgetBrushList& l) { l.AddBrushScript(); });
}
void WidgetBrushBottom::onAddCanvasMerged()
{
    Run([](WidgetBrushList& l) { l.AddBrushCanvas(0); });
}
void WidgetBrushBottom::onAddCanvasLayer()
{
    Run([](WidgetBrushList& l) { l.AddBrushCanvas(1); });
}
void WidgetBrushBottom::onAddUnified()
{
    Run([](WidgetBrushList& l) { l.AddBrushUnified(); });
}
void WidgetBrushBottom::onAddUnifiedPreset()
{
    Run([](WidgetBrushList& l) { l.AddBrushPresetUnified(); });
}
void WidgetBrushBottom::onAddPreset()
{
    Run([](WidgetBrushList& l) { l.AddBrushPreset(); });
}
void WidgetBrushBottom::onAddStore()
{
    Run([](WidgetBrushList& l) { l.AddBrushStore(); });
}
void WidgetBrushBottom::onAddEraser()
{
    Run([](WidgetBrushList& l) { l.AddBrushEraser(); });
}
void WidgetBrushBottom::onFolder()
{
    Run([](WidgetBrushList& l) { l.AddFolder(); });
}
void WidgetBrushBottom::onDuplicate()
{
    Run([](WidgetBrushList& l) { l.DuplicateActiveBrush(); });
}

// Refreshes nothing itself: on true, the caller has to update what it shows, as onRemove does. The
// count test also rules out a null brush vector, so the dereference after it is valid.
bool WidgetBrushBottom::ConfirmDelete(WidgetBrushList* list, QWidget* parent)
{
    if (!list || ShownCount(list) < 2) return false;
    const auto& brushes = *list->View().List();
    const int active = list->View().ActiveIndex();
    // With three brushes, 0 to 2 are valid; a negative index means there is nothing to name in the
    // question.
    if (active < 0 || size_t(active) >= brushes.size()) return false;
    const QString text = Str(3) + "\n\n" + QString::fromStdWString(brushes[size_t(active)].m_name);
    // Any answer other than Ok, such as closing the box, keeps the brush.
    if (ShowMessage(QMessageBox::Question, parent, text, QMessageBox::Ok | QMessageBox::Cancel) !=
        QMessageBox::Ok)
        return false;
    list->DeleteActiveBrush();
    return true;
}

void WidgetBrushBottom::onRemove()
{
    // Does not use Run, because a declined question must end here without a refresh.
    if (!ConfirmDelete(List(), this)) return;
    updatePanel();
    RefreshPreview();
}
