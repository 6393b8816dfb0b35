// The canvas window's two posting buttons and its time-lapse recording: the buttons'
// menus, the commands behind them, and the start and end of a recording.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_lapse.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/canvas_post_hooks.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/canvas_texts.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/man.h"
#include "app/shell/window_state_manager.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

using namespace canvas_parts;

namespace {

// The recording's fixed frame size and rate.
constexpr int kLapseSide = 720;
constexpr int kLapseFps = 15;

// One row of the button menus. text is the id given to Trans_StrMH, and slot takes a bool because
// it is connected to QAction::triggered, which passes the checked state.
struct NPostAction {
    int text;
    const char* icon; // null: no icon
    void (WidgetCanvas::*slot)(bool);
};

// In the order of WidgetCanvas::TPostAction.
const NPostAction kPostActions[] = {
    {30, nullptr, &WidgetCanvas::onActHeronClear},
    {31, ":/images/mistheron24", &WidgetCanvas::onActHeronGetShare},
    {32, ":/images/mistheron24", &WidgetCanvas::onActHeronGetWeb},
    {41, nullptr, &WidgetCanvas::onActHeronWork},
    {42, nullptr, &WidgetCanvas::onActHeronBeginLapse},
    {43, nullptr, &WidgetCanvas::onActHeronEndLapse},
    {34, ":/images/sketch24", &WidgetCanvas::onActHeronPixivShare},
    {35, ":/images/sketch24", &WidgetCanvas::onActHeronPixivWeb},
};
// PostAction() indexes m_actions by the enum value, so a missing or extra row would shift or lose
// commands. The assert checks the number of rows only; two swapped rows still compile, and their
// order has to be kept by hand.
static_assert(sizeof(kPostActions) / sizeof(kPostActions[0]) == WidgetCanvas::PostActionCount,
              "one row per posting action");

} // namespace

// Returns a reference, so a caller can install its own hook by assigning to the result. The hook
// is one static shared by all canvas windows, and while it is empty ShowPostMenu runs the menu
// itself.
WidgetCanvas::TPostMenuHook& WidgetCanvas::PostMenuHook()
{
    static TPostMenuHook hook;
    return hook;
}

void WidgetCanvas::CreatePostActions()
{
    // A second call would append a second set of actions and push the list out of step with the
    // enum, so an already filled list is left as it is.
    if (!m_actions.empty()) return;
    for (const NPostAction& row : kPostActions) {
        const QString text = Trans_StrMH(row.text);
        QAction* a =
            row.icon ? CreateAction(QString::fromLatin1(row.icon), text, this) : new QAction(text, this);
        connect(a, &QAction::triggered, this, row.slot);
        m_actions.push_back(a);
    }
}

QAction* WidgetCanvas::PostAction(TPostAction which) const
{
    // The cast turns a negative value into a very large one, so the single comparison rejects both
    // ends. Before CreatePostActions has run, each value gives null.
    const size_t i = size_t(which);
    return i < m_actions.size() ? m_actions[i] : nullptr;
}

bool WidgetCanvas::CanClearFromButton() const
{
    if (!m_canvas) return false;
    const zelk::CVazavLayer* layer = m_canvas->Engine().ActiveLayer();
    return layer && layer->TypeBitmap() && layer->SomeTileColored();
}

void WidgetCanvas::ShowPostMenu(const std::vector<TPostAction>& items)
{
    QMenu menu(this);
    for (TPostAction item : items) {
        // PostActionCount is no action, so the item lists use it to mark a separator.
        if (item == PostActionCount)
            menu.addSeparator();
        else if (QAction* a = PostAction(item))
            menu.addAction(a);
    }
    const QPoint at = mapToGlobal(QPoint(int(m_lastX), int(m_lastY)));
    // The menu lives on the stack, so a hook may use it only until it returns. The actions belong
    // to the widget and outlive the menu.
    if (PostMenuHook())
        PostMenuHook()(menu, at);
    else
        menu.exec(at);
}

void WidgetCanvas::onHeronButton()
{
    // With the list filled, PostAction cannot return null for the entries below, which are
    // dereferenced unchecked. The enabled states are worked out afresh at each opening, so begin
    // and end are never both available.
    if (m_actions.empty()) return;
    const bool recording = m_lapse->Recording();
    PostAction(ActClear)->setEnabled(CanClearFromButton());
    PostAction(ActBeginLapse)->setEnabled(!recording);
    PostAction(ActEndLapse)->setEnabled(recording);
    ShowPostMenu({ActClear, PostActionCount, ActGalleryShare, ActGalleryWeb, PostActionCount, ActWorkSpace,
                  PostActionCount, ActBeginLapse, ActEndLapse});
}

void WidgetCanvas::onPixivButton()
{
    if (m_actions.empty()) return;
    CanvasSketchToken();
    PostAction(ActSketchShare)->setEnabled(true);
    ShowPostMenu({ActSketchShare, ActSketchWeb});
}

void WidgetCanvas::onActHeronClear(bool) { CanvasLayerClear(); }
void WidgetCanvas::onActHeronGetShare(bool) { CanvasGalleryShare(this); }

void WidgetCanvas::onActHeronGetWeb(bool) { CanvasGalleryWeb(this); }
void WidgetCanvas::onActHeronWork(bool) { fileSaveWorkSpace(); }
void WidgetCanvas::onActHeronBeginLapse(bool) { timeLapseBegin(); }
void WidgetCanvas::onActHeronEndLapse(bool) { timeLapseEnd(); }
void WidgetCanvas::onActHeronPixivShare(bool) { CanvasSketchPost(this); }
void WidgetCanvas::onActHeronPixivWeb(bool) { CanvasSketchWeb(this); }

bool WidgetCanvas::timeLapseBegin()
{
    // Answers true only when a recording has started. A recording already running, a cancelled
    // file dialog and a failed Begin each answer false, and only the failed Begin shows a warning.
    if (!m_canvas || m_lapse->Recording()) return false;
    ICanvasHost* h = Host("time-lapse folder");
    const QString folder = h ? h->getSaveFolder() : QString();
    const QString path =
        workaroundGetSaveFileName(this, Trans_StrChild(21), folder, QStringLiteral("APNG (*.png)"));
    if (path.isEmpty()) return false;
    if (!m_lapse->Begin(QDir::toNativeSeparators(path).toStdWString(), kLapseSide, kLapseSide, kLapseFps,
                        false)) {
        CanvasWarning(this, Trans_StrChild(3) + "\n\n" + path);
        return false;
    }
    m_lapsePath = path;
    // The path and the folder are stored only after Begin has succeeded, so a failed start leaves
    // both as they were.
    if (h) h->setSaveFolder(QFileInfo(path).dir().path());
    return true;
}

// The warning names m_lapsePath, so this has to run before anything else clears that path.
void WidgetCanvas::LapseWriteFailed()
{
    CanvasWarning(this, Trans_StrChild(3) + "\n\n" + m_lapsePath);
    m_lapsePath.clear();
}

void WidgetCanvas::timeLapseEnd()
{
    if (!m_lapse->Recording()) return;
    // The result decides whether a conversion is offered below; the timings are written to the
    // debug log in either case.
    const bool complete = m_lapse->End();
    AddDebug(QStringLiteral("Time-lapse"));
    AddDebug("Cache: " + QString::number(int32_t(m_lapse->RenderTime())) +
             " Stretch: " + QString::number(int32_t(m_lapse->ScaleTime())) +
             " Diff: " + QString::number(int32_t(m_lapse->DiffTime())) +
             " Add: " + QString::number(int32_t(m_lapse->WriteTime())));
    if (!complete) {
        // A recording that never took a frame leaves no file; one whose writes failed
        // leaves what was written, or an old file at the path as it was. Either way
        // there is nothing to convert.
        if (m_lapse->Failed()) LapseWriteFailed();
        // LapseWriteFailed has already cleared the path on a write failure; this covers the
        // recording that ended without one.
        m_lapsePath.clear();
        return;
    }
    // The local copy lets the member be emptied before the question is shown, so no finished
    // recording's path stays behind whatever the answer is.
    const QString path = m_lapsePath;
    m_lapsePath.clear();
    if (CanvasQuestion(this, Trans_StrChild(22), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        Apng2Gif(QDir::toNativeSeparators(path).toStdWString());
}
