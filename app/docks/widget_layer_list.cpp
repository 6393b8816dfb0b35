/*
 * Shows the active canvas's layers as rows and turns pointer, wheel, drop and menu input into
 * layer edits. The row model does the hit testing and drawing; this widget feeds it coordinates
 * and passes on the update flags it gives back. Edits made here go through Run(), which may be
 * refused, and a refresh normally follows only when the edit was done. The canvas is looked up
 * anew on each use, so nothing here holds on to a closed document. Services of the rest of the
 * program are reached through hooks that must be installed before the list is used.
 */
#include "app/docks/widget_layer_list.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_merge.h"
#include "_vazav/edit/edit_layer_props.h"
#include "_vazav/edit/select_import.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/i18n/trans_layer.h"
#include "app/shell/man.h"
#include "zelk/blend/ui_mag.h"
#include "zelk/core/button_type.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QAction>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

namespace {

// One set shared by all lists. Hooks tested with Installed() are expected and warn when empty;
// those tested directly, such as addBench and endFloating, are optional and skipped in silence.
NLayerListHooks g_hooks;

// A template so that hooks of different signatures can share one test. An empty hook logs a
// warning and gives false, and the caller then skips the call instead of invoking an empty
// function.
template <class F>
bool Installed(const F& hook, const char* name)
{
    if (hook) return true;
    qWarning("Layer list service used before it was installed: %s", name);
    return false;
}

// Used for the debug log only; an unlisted value gives an empty text, so the log line ends after
// its label.
const char* DestName(int type)
{
    switch (type) {
    case zelk::CVazavViewLayer::DEST_TOP: return "DEST_TOP";
    case zelk::CVazavViewLayer::DEST_CENTER: return "DEST_CENTER";
    case zelk::CVazavViewLayer::DEST_BOTTOM_ABOVE: return "DEST_BOTTOM_ABOVE";
    case zelk::CVazavViewLayer::DEST_BOTTOM_BELOW: return "DEST_BOTTOM_BELOW";
    default: return "";
    }
}

// Halves go away from zero: 10.5 becomes 11 and -0.5 becomes -1.
int Round(double v) { return int(std::lround(v)); }

} // namespace

// Replaces the whole set, so a hook left empty in the new record is gone even if it was installed
// before.
void InstallLayerListHooks(const NLayerListHooks& hooks) { g_hooks = hooks; }
const NLayerListHooks& LayerListHooks() { return g_hooks; }

WidgetLayerList::WidgetLayerList(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setFocusPolicy(Qt::NoFocus);
    connect(m_bar, &QScrollBar::valueChanged, this, &WidgetLayerList::onScroll);
    connect(m_bar, &QScrollBar::sliderMoved, this, &WidgetLayerList::onSliderMoved);
    m_model.Initialize(m_bar, 0);

    InitShellResources();
    zelk::GetQtResource(":/images/layer_lock.png", &m_lock);
    zelk::GetQtResource(":/images/layer_draft.png", &m_draft);
    zelk::GetQtResource(":/images/layer_clip.png", &m_clip);
    zelk::GetQtResource(":/images/layer_link_on.png", &m_pinOn);
    zelk::GetQtResource(":/images/layer_link_off.png", &m_pinOff);
    zelk::GetQtResource(":/images/folder_41_open.png", &m_folderOpen);
    zelk::GetQtResource(":/images/folder_41_close.png", &m_folderClose);
    // The gear is the one icon scaled here, and it is handed to the model only if it has a size,
    // so a failed load leaves the model without one.
    if (zelk::GetQtResource(":/images/gear_18.png", &m_gear)) zelk::ApplyUIMag(&m_gear);
    m_model.SetLockIcon(m_lock);
    m_model.SetDraftIcon(m_draft);
    m_model.SetClipIcon(m_clip);
    m_model.SetPinIcon(&m_pinOn, 0);
    m_model.SetPinIcon(&m_pinOff, 1);
    m_model.SetFolderIcon(m_folderOpen, 0);
    m_model.SetFolderIcon(m_folderClose, 1);
    if (m_gear.Width() > 0 && m_gear.Height() > 0) m_model.SetGearIcon(&m_gear);
    // Drives the scrolling during a row drag; timerEvent() returns at once while no row is
    // dragged.
    m_timer = startTimer(50, Qt::CoarseTimer);

    // The actions are children of the list, so they outlive the temporary menus they are added to.
    auto action = [this](const QString& text, void (WidgetLayerList::*slot)()) {
        QAction* a = new QAction(text, this);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_fore2Lc = action(Trans_StrLayer(100), &WidgetLayerList::onMenuFore2Lc);
    m_lc2Fore = action(Trans_StrLayer(101), &WidgetLayerList::onMenuLc2Fore);
    m_combine = action(Trans_StrLayer(104), &WidgetLayerList::onMenuCombineInFolder);
    m_mergeFolder = action(Trans_StrLayer(110), &WidgetLayerList::onMenuMergeFolder);
    m_mergeSelected = action(Trans_StrLayer(111), &WidgetLayerList::onMenuMergeSelected);
    m_importSelection = action(Trans_StrLayer(105), &WidgetLayerList::onMenuImportAsSelection);
    m_importSelectionAdd = action(Trans_StrLayer(106), &WidgetLayerList::onMenuImportAsSelectionAdd);
    m_importImage = action(Trans_StrLayer(107), &WidgetLayerList::onMenuImportImageFile);
    m_textToImage = action(Trans_StrLayer(109), &WidgetLayerList::onMenuTextToImage);
    m_editID = action("Edit Layer ID...", &WidgetLayerList::onMenuEditID);
}

// ---- the active canvas ----

WidgetCanvas* WidgetLayerList::Canvas() const
{
    if (!Installed(g_hooks.activeCanvas, "active canvas")) return nullptr;
    WidgetCanvas* c = g_hooks.activeCanvas();
    // Null stands for "nothing to work on", whether no canvas is active, it has no document or its
    // data is absent. Heron(), View() and Run() all build on this test.
    return c && c->HasDocument() && c->Canvas()->Data() ? c : nullptr;
}

zelk::HeronCanvas* WidgetLayerList::Heron() const
{
    WidgetCanvas* c = Canvas();
    return c ? c->Canvas() : nullptr;
}

zelk::CVazavView* WidgetLayerList::View() const
{
    zelk::HeronCanvas* h = Heron();
    return h ? h->View() : nullptr;
}

// Without a canvas the list is not busy, so input on an empty list still reaches the model.
bool WidgetLayerList::Busy() const
{
    WidgetCanvas* c = Canvas();
    if (!c) return false;
    return (c->Thread() && c->Thread()->Processing()) || c->Canvas()->GuiRefused();
}

// True only if the edit was carried out. False covers both a missing document and a refusal;
// values that f would have set through its captures then keep what the caller gave them.
bool WidgetLayerList::Run(const std::function<void(zelk::CVazavEditContext&)>& f)
{
    zelk::HeronCanvas* h = Heron();
    return h && h->RunEdit(f) == zelk::THeronGuard::Done;
}

void WidgetLayerList::Refresh(int32_t flags)
{
    if (Installed(g_hooks.vazavUpdate, "refresh")) g_hooks.vazavUpdate(flags);
}

// ---- pointer ----

void WidgetLayerList::mousePress(int x, int y, int button)
{
    // Done before the edit starts, so a transform in progress is dropped even if the press is then
    // refused.
    if (WidgetCanvas* c = Canvas()) c->CancelTransform();
    QElapsedTimer clock;
    clock.start();
    int32_t flags = 0;
    zelk::CVazavViewLayerEvent record;
    if (Heron()) {
        // Refused while a stroke or a button on the canvas holds the document.
        if (!Run([&](zelk::CVazavEditContext& event) {
                // The move comes first to bring the model's current row up to the press position,
                // as the press need not follow a move event to the same point.
                m_model.OnMouseMove(event.View(), x, y);
                flags = m_model.OnMouseDown(nullptr, &event, x, y, button, &record);
                const int token = zelk::BeginWaitCursor();
                // The model only describes the requested change in the record; it is applied here,
                // within the same edit.
                zelk::CVazavViewLayer::ApplyRequest(event, record);
                zelk::EndWaitCursor(token);
            }))
            return;
    } else {
        m_model.OnMouseDown(nullptr, nullptr, x, y, button, &record);
    }
    if (g_hooks.addBench) g_hooks.addBench("OnMouseDown: " + QString::number(clock.elapsed()) + " ms");
    repaint();
    Refresh(flags);
    // Sent whatever the model answered, so a press that gives flags of 0 still causes this
    // refresh.
    Refresh(0x820);
    if (Installed(g_hooks.updatePanels, "layer panels")) g_hooks.updatePanels();
}

void WidgetLayerList::mousePressEvent(QMouseEvent* e)
{
    // Stands before the busy test, so a floating selection is ended even when the press itself is
    // then ignored.
    if (g_hooks.endFloating) g_hooks.endFloating();
    if (Busy()) return;
    // Forgets the layer of an earlier menu, so that a press without a document leaves no old index
    // behind.
    m_menuLayer = -1;
    const int x = Round(e->localPos().x()), y = Round(e->localPos().y());
    if (e->button() == Qt::LeftButton) {
        const int token = zelk::BeginWaitCursor();
        // Emptied before the press so that the lines reported below belong to this press alone.
        zelk::HeronCanvas::ClearViewBenchResult();
        mousePress(x, y, zelk::ButtonPrimary);
        if (Heron() && g_hooks.addBench) {
            for (const std::wstring& line : zelk::HeronCanvas::GetViewBenchResult())
                g_hooks.addBench(QString::fromStdWString(line));
            g_hooks.addBench(QString());
        }
        // Takes the token from this handler's own begin; mousePress() opens and closes a second
        // wait cursor in between.
        zelk::EndWaitCursor(token);
    } else if (e->button() == Qt::RightButton) {
        const int token = zelk::BeginWaitCursor();
        mousePress(x, y, zelk::ButtonSecondary);
        // The press made the clicked layer current unless several are selected; the
        // menu is for the current layer either way.
        if (zelk::HeronCanvas* h = Heron())
            m_menuLayer = h->Engine().LayerNum() > 0 ? h->Engine().ActiveIndex() : -1;
        zelk::EndWaitCursor(token);
    }
}

void WidgetLayerList::mouseReleaseEvent(QMouseEvent* e)
{
    if (Busy()) return;
    const int x = Round(e->localPos().x()), y = Round(e->localPos().y());
    int32_t flags = 0;
    if (e->button() == Qt::LeftButton) {
        zelk::CVazavViewLayerEvent record;
        const bool ran = Run([&](zelk::CVazavEditContext& event) {
            flags = m_model.OnMouseUp(nullptr, &event, x, y, zelk::ButtonPrimary, &record);
        });
        // A refused release still ends the drag, without a change.
        if (!ran) m_model.OnMouseUp(nullptr, nullptr, x, y, zelk::ButtonPrimary, &record);
        repaint();
        // The popup and the drop follow-up wait until Run() has returned, so neither happens while
        // the edit is still open.
        if (record.kind == 3) PropPopup(record.layer);
        if (record.kind == 8) {
            if (g_hooks.resetOnionCache) g_hooks.resetOnionCache();
            LogDrop();
        }
    } else if (e->button() == Qt::RightButton) {
        // The states are worked out just before the popup, from the document as the press left it.
        EnableMenu();
        // The menu lives on the stack, so the runMenu hook must be finished with it when it
        // returns.
        QMenu menu(this);
        menu.addAction(m_fore2Lc);
        menu.addAction(m_lc2Fore);
        menu.addSeparator();
        menu.addAction(m_combine);
        menu.addSeparator();
        menu.addAction(m_mergeFolder);
        menu.addAction(m_mergeSelected);
        menu.addSeparator();
        menu.addAction(m_importSelection);
        menu.addAction(m_importSelectionAdd);
        menu.addSeparator();
        menu.addAction(m_importImage);
        menu.addSeparator();
        menu.addAction(m_textToImage);
        if (zelk::CVazav::DebugLayerID()) {
            menu.addSeparator();
            menu.addAction(m_editID);
        }
        if (Installed(g_hooks.runMenu, "context menu")) g_hooks.runMenu(&menu, e->globalPos());
    }
    if (WidgetCanvas* c = Canvas())
        if (flags & zelk::CVazavViewLayer::UPDATE_CHILD) c->onUpdateDirty();
    // One flag is always added, so the refresh goes out even after a right-button release, where
    // flags is still 0.
    Refresh(flags | zelk::CVazavViewLayer::UPDATE_NAVI_R);
    updateCursor();
    if (Installed(g_hooks.updatePanels, "layer panels")) g_hooks.updatePanels();
}

void WidgetLayerList::LogDrop()
{
    if (!g_hooks.addDebug) return;
    g_hooks.addDebug("m_debugInsertSrc: " + QString::number(m_model.m_debugInsertSrc));
    g_hooks.addDebug("m_debugInsertDest: " + QString::number(m_model.m_debugInsertDest));
    g_hooks.addDebug(QString("m_debugInsertDestType: ") + DestName(m_model.m_debugInsertDestType));
    g_hooks.addDebug("m_debugInsertParent: " + QString::number(m_model.m_debugInsertParent));
}

void WidgetLayerList::mouseMoveEvent(QMouseEvent* e)
{
    if (Busy()) return;
    const int x = Round(e->localPos().x()), y = Round(e->localPos().y());
    int32_t flags = 0;
    // Only a visibility drag needs an edit. Plain hovering reads the view directly, which may be
    // null, and so is not held up by the edit guard.
    if (m_model.VisibleDrag() && Heron()) {
        // Painting visibility across rows changes the document.
        Run([&](zelk::CVazavEditContext& event) { flags = m_model.OnMouseMove(event.View(), x, y); });
    } else {
        flags = m_model.OnMouseMove(View(), x, y);
    }
    if (flags) Refresh(flags);
    updateCursor();
    repaint();
}

void WidgetLayerList::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    // A point far outside the widget takes the hover off the rows. It is not sent during a
    // visibility drag, which would otherwise see a jump to that point.
    if (!m_model.VisibleDrag()) m_model.OnMouseMove(View(), 99999, 99999);
    update();
}

// Qt sends this event in place of the second press. Over the icons at the left of a row it is
// therefore treated as an ordinary press, so two quick clicks count as two; to the right of them
// it opens the properties.
void WidgetLayerList::mouseDoubleClickEvent(QMouseEvent* e)
{
    zelk::CVazavView* view = View();
    if (!view || Busy()) return;
    m_model.OnMouseMove(view, Round(e->localPos().x()), Round(e->localPos().y()));
    const int pos = m_model.CurrentPos(view);
    const int index = pos == -1 ? -1 : m_model.AbsIndex(view, pos);
    // Heron() cannot be null here, because view came from it.
    const zelk::CVazavEngine& engine = Heron()->Engine();
    const zelk::CVazavLayer* layer = engine.LayerAt(index);
    if (pos == -1 || !layer) return;
    // Adds up the icon area on the left, which widens with the row's contents. A clipped folder at
    // level 2 gives three times VISIBLE_W plus CLIP_W plus FOLDER_W, and the properties open from
    // that x onwards.
    int w = zelk::CVazavViewLayer::VISIBLE_W();
    if (layer->ClippingOrMasking()) w += zelk::CVazavViewLayer::CLIP_W();
    w += zelk::CVazavViewLayer::VISIBLE_W() * engine.GetLevel(index);
    if (layer->IsFolder()) w += zelk::CVazavViewLayer::FOLDER_W();
    const int x = Round(e->localPos().x());
    if (x >= w)
        PropPopup(index);
    else
        mousePress(x, Round(e->localPos().y()), zelk::ButtonPrimary);
}

void WidgetLayerList::wheelEvent(QWheelEvent* e)
{
    // Events without any delta are dropped, since the test below would take their 0 for a downward
    // step.
    if (e->angleDelta().isNull() && e->pixelDelta().isNull()) return;
    const int h = zelk::CVazavViewLayer::H();
    // One row per event, however large the delta: an upward 120 and an upward 240 both subtract H.
    m_bar->setValue(m_bar->value() + (e->angleDelta().y() > 0 ? -h : h));
    repaint();
}

// While a row is dragged above or below the widget, each 50 ms tick moves the bar by 15, roughly
// 300 pixels a second. The pointer is polled because a resting mouse sends no move events; the
// scroll bar itself stops at the ends of its range.
void WidgetLayerList::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timer || m_model.DragSource() == -1) return;
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (p.y() < 0)
        m_bar->setValue(m_bar->value() - 15);
    else if (p.y() > height())
        m_bar->setValue(m_bar->value() + 15);
}

// ---- view ----

void WidgetLayerList::onScroll(int value)
{
    // Lets other callers scroll the list too. When the call comes from the bar's own signal the
    // value is unchanged, so Qt emits nothing and there is no loop.
    m_bar->setValue(value);
    update();
}

// Qt emits sliderMoved only when the user drags the handle, so wheel and drag scrolling do not
// write this position into the document's UI state.
void WidgetLayerList::onSliderMoved(int value)
{
    Run([&](zelk::CVazavEditContext& event) { event.Core()->UIState().layerListScroll = value; });
}

void WidgetLayerList::paintEvent(QPaintEvent* e)
{
    (void)e;
    // The colour is reapplied before each paint, and skipped if the icon failed to load.
    if (m_gear.Width() > 0) ApplyGearColor(m_gear);
    QPainter painter(this);
    m_model.UpdateView(&painter, View());
}

void WidgetLayerList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    OnResize();
}

// Needed after a change in the number of layers as well as in size, because the bar's range is
// fitted to the row count here. The rows get the width left of the bar: with a widget of 260 and a
// bar of 20 they get 240. Without a document the bar is fitted to 0 rows.
void WidgetLayerList::OnResize()
{
    const int barW = zelk::CVazav::MagInt(20);
    m_bar->setGeometry(width() - barW, 0, barW, height());
    zelk::HeronCanvas* h = Heron();
    zelk::FitScrollBar(m_bar, h ? h->Engine().LayerNum() : 0, zelk::CVazavViewLayer::H(), height());
    m_model.OnResize(nullptr, View(), width() - barW, height());
    update();
}

void WidgetLayerList::UpdateView() { update(); }

void WidgetLayerList::ShowActiveCenter()
{
    zelk::HeronCanvas* h = Heron();
    if (h && m_bar->isEnabled()) {
        const int count = h->Engine().LayerNum();
        const int current = count > 0 ? h->Engine().ActiveIndex() : -1;
        const int H = zelk::CVazavViewLayer::H();
        // The highest index is the top row, so the index is counted back from the end. With 10
        // layers, layer 3 current, H of 40 and a view of 200, the row's middle is at 6 * 40 + 20 =
        // 260, and taking off half the view gives 160.
        m_bar->setValue((count - 1 - current) * H + H / 2 - m_model.Image().Height() / 2);
    }
    update();
}

void WidgetLayerList::updateCursor()
{
    setCursor(m_model.InsertPossible() ? Qt::DragMoveCursor : Qt::ArrowCursor);
}

void WidgetLayerList::PropPopup(int index)
{
    if (Installed(g_hooks.propPopup, "layer properties")) g_hooks.propPopup(index);
}

void WidgetLayerList::PropPopupVector(int layerIndex, int objectIndex)
{
    if (Installed(g_hooks.propPopupVector, "text object properties"))
        g_hooks.propPopupVector(layerIndex, objectIndex);
}

void WidgetLayerList::ImportAsLayer(const QString& path)
{
    if (Installed(g_hooks.importAsLayer, "import as layer")) g_hooks.importAsLayer(path);
}

void WidgetLayerList::OnKeyDown()
{
    m_model.OnKeyDown(View());
    update();
}

void WidgetLayerList::OnKeyUp()
{
    m_model.OnKeyUp();
    update();
}

void WidgetLayerList::dragEnterEvent(QDragEnterEvent* e)
{
    // URLs of any kind are let in here; dropEvent() picks out the local files and leaves the drop
    // unaccepted if there are none.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void WidgetLayerList::dropEvent(QDropEvent* e)
{
    QStringList files;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    if (files.isEmpty()) return;
    e->acceptProposedAction();
    if (Installed(g_hooks.dropFiles, "dropped files")) g_hooks.dropFiles(files);
}

// ---- context menu ----

const zelk::CVazavLayer* WidgetLayerList::MenuLayerPtr() const
{
    // Resolved from the index at each call, so no layer pointer is kept across edits that could
    // delete the layer.
    zelk::HeronCanvas* h = Heron();
    return h ? h->Engine().LayerAt(m_menuLayer) : nullptr;
}

// Each entry is off without a document. The two colour entries and the text entry look at the
// layer the menu was opened for; most others ask the engine what it can do now.
void WidgetLayerList::EnableMenu()
{
    zelk::HeronCanvas* h = Heron();
    const zelk::CVazavLayer* layer = MenuLayerPtr();
    const bool bits = layer && (layer->Is1Bpp() || layer->Is8Bpp());
    m_fore2Lc->setEnabled(bits);
    m_lc2Fore->setEnabled(bits);
    m_combine->setEnabled(h && h->Engine().CanCombineInFolder());
    m_mergeFolder->setEnabled(h && h->Engine().CanMergeFolder());
    m_mergeSelected->setEnabled(h && h->Engine().CanMergeSelected());
    m_importSelection->setEnabled(h && h->Engine().CanLayerToSelect());
    m_importSelectionAdd->setEnabled(h && h->Engine().CanLayerToSelect());
    m_importImage->setEnabled(h && h->Engine().CanAddLayer());
    m_textToImage->setEnabled(layer && layer->IsText());
    m_editID->setEnabled(h != nullptr);
}

QList<QAction*> WidgetLayerList::MenuActions()
{
    EnableMenu();
    // Same order as the popup built in mouseReleaseEvent(), without the separators; an entry added
    // there has to be added here as well.
    QList<QAction*> list{m_fore2Lc,
                         m_lc2Fore,
                         m_combine,
                         m_mergeFolder,
                         m_mergeSelected,
                         m_importSelection,
                         m_importSelectionAdd,
                         m_importImage,
                         m_textToImage};
    if (zelk::CVazav::DebugLayerID()) list.append(m_editID);
    return list;
}

// Runs one edit, timed for the bench log, and refreshes with the given flags. A refused edit
// neither logs nor refreshes; once the edit has run the refresh follows, whatever the action
// returned.
void WidgetLayerList::RunMenuEdit(bool (*action)(zelk::CVazavEditContext&), int32_t flags, const char* label)
{
    QElapsedTimer clock;
    clock.start();
    if (!Run([&](zelk::CVazavEditContext& event) { action(event); })) return;
    if (g_hooks.addBench) {
        g_hooks.addBench(QString(label) + QString::number(clock.elapsed()) + " ms");
        // Only the callers that pass 0x221, the two merges, also log how long the undo push took.
        if (flags == 0x221) {
            g_hooks.addBench("PushUndo: " + QString::number(Heron()->Data()->Undo()->PushDuration()) +
                             " [ms]");
            g_hooks.addBench(QString());
        }
    }
    Refresh(flags);
}

void WidgetLayerList::onMenuFore2Lc()
{
    if (m_menuLayer == -1 || !Heron()) return;
    if (Run([](zelk::CVazavEditContext& event) { zelk::EventLayerApplyForeColor(event); })) Refresh(0x221);
}

void WidgetLayerList::onMenuLc2Fore()
{
    const zelk::CVazavLayer* layer = MenuLayerPtr();
    if (!layer) return;
    // Changes the shared drawing colour and not the document, so it needs no edit and no list
    // refresh; the colour dock is told through its hook instead.
    zelk::HM()->Control()->SetColor(layer->Color());
    if (Installed(g_hooks.colourChanged, "colour dock")) g_hooks.colourChanged();
}

void WidgetLayerList::onMenuCombineInFolder()
{
    RunMenuEdit(zelk::EventLayerCombineInFolder, 0x121, "CombineInFolder: ");
}

void WidgetLayerList::onMenuMergeFolder()
{
    RunMenuEdit(zelk::EventLayerMergeFolder, 0x221, "MergeFolder: ");
}

void WidgetLayerList::onMenuMergeSelected()
{
    RunMenuEdit(zelk::EventLayerMergeSelected, 0x221, "MergeSelected: ");
}

void WidgetLayerList::onMenuImportAsSelection()
{
    if (Run([](zelk::CVazavEditContext& event) {
            // The active index is read inside the edit, from the same document state that the
            // import works on.
            zelk::EventSelectImportLayer(event, event.Core()->ActiveIndex(), 0, false);
        }))
        Refresh(0x121);
}

void WidgetLayerList::onMenuImportAsSelectionAdd()
{
    if (Run([](zelk::CVazavEditContext& event) {
            zelk::EventSelectImportLayer(event, event.Core()->ActiveIndex(), 0, true);
        }))
        Refresh(0x121);
}

void WidgetLayerList::onMenuImportImageFile()
{
    // The hook is called outside Run(), as are the text and layer id hooks below, so this list
    // holds no edit open while they work.
    if (Heron() && Installed(g_hooks.openAsLayer, "open as layer")) g_hooks.openAsLayer();
}

void WidgetLayerList::onMenuTextToImage()
{
    if (Heron() && Installed(g_hooks.convertTextLayer, "text to image")) g_hooks.convertTextLayer();
}

void WidgetLayerList::onMenuEditID()
{
    if (!Heron() || !Installed(g_hooks.editLayerID, "layer id editor")) return;
    g_hooks.editLayerID();
    // The rows show the ids, and nothing else repaints the list after the editor.
    Refresh(zelk::CVazavViewLayer::UPDATE_LAYER);
}
