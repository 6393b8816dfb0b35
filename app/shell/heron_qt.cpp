/*
 * Prepares the engine defaults and the per-user folders when the single HeronQt is first asked
 * for, then serves the windows from it. The recent lists live in memory between ReadMRU and
 * SaveMRU. The canvas queries go through CanvasEntries, which reads the central area's sub-windows
 * afresh on each call, so no separate list has to be kept in step. The main window passes its
 * events to onMainWindowEvent, which updates the global key state and answers through two flags;
 * the canvas source and the debug sinks are callbacks that may be left empty.
 */
#include "app/shell/heron_qt.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/shell/canvas_window_access.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_paths.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>

#include <algorithm>

namespace zelk {

namespace {

// The debug readout's line for the latest key event.
constexpr int kKeyDebugLine = 7;

// An absolute folder, created with its parents (a failure shows later, when a file in
// it cannot be written), with a trailing "/".
QString PreparedFolder(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDir().mkpath(absolute);
    return absolute + "/";
}

// entry must not refer to an element of list, because erase and insert move the elements; the
// callers here pass strings of their own.
void MoveToFront(std::vector<QString>& list, const QString& entry)
{
    const auto found = std::find(list.begin(), list.end(), entry);
    if (found != list.end()) list.erase(found);
    list.insert(list.begin(), entry);
    if (list.size() > size_t(HeronQt::MRU_MAX)) list.resize(HeronQt::MRU_MAX);
}

void ReadList(QSettings* settings, const QString& prefix, std::vector<QString>& list)
{
    for (int i = 0; i < HeronQt::MRU_MAX; ++i) {
        const QString key = prefix + QString::number(i);
        // Gaps close up on reading: with only file0 and file3 stored, the list gets two entries,
        // and the next save numbers them 0 and 1.
        if (!settings->contains(key)) continue;
        const QVariant value = settings->value(key);
        // toString would also turn a number into text, so only a value stored as a string counts;
        // any other type becomes empty and is refused below.
        const QString text = value.type() == QVariant::String ? value.toString() : QString();
        // No file name holds a NUL, so such a value is damage rather than a path.
        if (text.isEmpty() || text.size() > HeronQt::MRU_PATH_MAX || text.contains(QChar(0))) {
            qWarning("%s: %s is not a path, skipped", qPrintable(QFileInfo(settings->fileName()).fileName()),
                     qPrintable(key));
            continue;
        }
        // A damaged file may list one path twice; the lists never hold it twice.
        if (list.size() < size_t(HeronQt::MRU_MAX) && std::find(list.begin(), list.end(), text) == list.end())
            list.push_back(text);
    }
}

void SaveList(QSettings* settings, const QString& prefix, const std::vector<QString>& list)
{
    // Every other entry of the list goes: one refused at start, or left from a longer
    // list, would otherwise stay in the file for good and come back at the next start.
    for (const QString& key : settings->allKeys()) {
        if (!key.startsWith(prefix)) continue;
        bool number = false;
        const int index = key.midRef(prefix.size()).toInt(&number);
        // Rebuilding the key catches other spellings of a number: "mru/file01" parses as 1 but is
        // not "mru/file1", so it goes. With two entries in the list, "mru/file5" goes as well,
        // since 5 is past the end.
        const bool kept = index >= 0 && size_t(index) < list.size() && key == prefix + QString::number(index);
        // A key whose tail is not a number is left alone, even though it shares the prefix.
        if (number && !kept) settings->remove(key);
    }
    for (size_t i = 0; i < list.size(); ++i) settings->setValue(prefix + QString::number(i), list[i]);
}

} // namespace

HeronQt* gHeronQt = nullptr;

HeronQt* HQ()
{
    // gHeronQt is still null while the constructor runs, so nothing reached from the constructor
    // may call HQ(): that would start building another instance.
    if (!gHeronQt) gHeronQt = new HeronQt();
    return gHeronQt;
}

HeronQt* GetHeronQt() { return HQ(); }

void HeronQt::SetApplicationIdentity()
{
    QCoreApplication::setOrganizationName("MistHeron");
    QCoreApplication::setOrganizationDomain("mistheron.example");
    QCoreApplication::setApplicationName("MistHeron");
}

HeronQt::HeronQt()
{
    // Qt forms its standard data location from these names, so they are set before the data path
    // is asked for below.
    SetApplicationIdentity();

    HeronManager* manager = HM();
    manager->System()->SetShowBrushSize(true);
    CVazav::SetUpdateDirty(true);
    if (CBrushInfo* brush = manager->Control()->Brush().Info()) brush->SetUnified();

    const QString location = GetQtDataPath();
    // PreparedFolder adds a slash even to an empty path, so going on would leave the folder
    // members filled with paths outside any data location.
    if (location.isEmpty()) return;
    m_dataPath = PreparedFolder(location);
    // m_dataPath already ends in a slash here, so the names are appended directly.
    m_colorProfilePath = m_dataPath + "icc_profile";
    m_tmpPath = PreparedFolder(m_dataPath + "tmp");
    m_debugPath = PreparedFolder(m_dataPath + "debug");
}

// ---- recent lists ----

void HeronQt::AddMRU(QString path)
{
    path = QDir::fromNativeSeparators(path);
    AddMRU_File(path);
    AddMRU_Folder(path);
}

void HeronQt::AddMRU_File(QString path) { MoveToFront(m_mruFiles, path); }

void HeronQt::AddMRU_Folder(QString path)
{
    // "/a/b/c.png" is recorded as "/a/b"; a relative path is resolved against the directory
    // current at this moment.
    MoveToFront(m_mruFolders, QFileInfo(path).absoluteDir().absolutePath());
}

void HeronQt::ReadMRU(QSettings* settings)
{
    if (!settings) return;
    ReadList(settings, "mru/file", m_mruFiles);
    ReadList(settings, "mru/folder", m_mruFolders);
}

void HeronQt::SaveMRU(QSettings* settings) const
{
    if (!settings) return;
    SaveList(settings, "mru/file", m_mruFiles);
    SaveList(settings, "mru/folder", m_mruFolders);
}

// ---- canvas windows ----

void HeronQt::SetCentralArea(QMdiArea* area) { m_centralArea = area; }

// The QPointer turns null when the area is destroyed, and the canvas queries then see an empty
// list instead of a dangling pointer.
QMdiArea* HeronQt::CentralArea() const { return m_centralArea.data(); }

namespace {

// The canvas windows of the area in creation order, each with its sub-window.
struct NCanvasEntry {
    QMdiSubWindow* sub;
    WidgetCanvas* window;
    HeronCanvas* canvas;
};

std::vector<NCanvasEntry> CanvasEntries(QMdiArea* area)
{
    std::vector<NCanvasEntry> entries;
    if (!area) return entries;
    const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::CreationOrder);
    // Reading the access table before it is installed counts as a program fault, so an area
    // without sub-windows returns before asking for it.
    if (subs.isEmpty()) return entries;
    const NCanvasWindowAccess access = CanvasWindowAccess();
    // A release build hands out an empty table when nothing is installed; the answer is then "no
    // canvas windows" rather than a call through null.
    if (!access.window || !access.canvas) return entries;
    for (QMdiSubWindow* sub : subs) {
        WidgetCanvas* window = access.window(sub->widget());
        if (window) entries.push_back({sub, window, access.canvas(window)});
    }
    return entries;
}

HeronData* DocumentOf(const HeronCanvas* canvas) { return canvas ? canvas->Data() : nullptr; }

} // namespace

std::vector<WidgetCanvas*> HeronQt::getCanvasList() const
{
    std::vector<WidgetCanvas*> list;
    for (const NCanvasEntry& entry : CanvasEntries(m_centralArea)) list.push_back(entry.window);
    return list;
}

// With windows A, D, B, C in creation order, where D shows another document, B gives 2, and an
// unlisted window on the document of A, B and C gives 4.
int HeronQt::refNumber(WidgetCanvas* w) const
{
    const std::vector<NCanvasEntry> entries = CanvasEntries(m_centralArea);
    const auto self =
        std::find_if(entries.begin(), entries.end(), [w](const NCanvasEntry& e) { return e.window == w; });
    HeronData* document = nullptr;
    if (self != entries.end())
        document = DocumentOf(self->canvas);
    else if (w) {
        // A window outside the area can still have a document, so the table is asked directly.
        // self is then the end of the list, and the count below runs over all entries.
        const NCanvasWindowAccess access = CanvasWindowAccess();
        if (access.canvas) document = DocumentOf(access.canvas(w));
    }
    // A null window, or one without a document, is numbered as a first window.
    if (!document) return 1;
    const int before = int(std::count_if(entries.begin(), self, [document](const NCanvasEntry& e) {
        return DocumentOf(e.canvas) == document;
    }));
    return 1 + before;
}

QMdiSubWindow* HeronQt::checkAlreadyOpen(QString path) const
{
    if (path.isEmpty()) return nullptr;
    for (const NCanvasEntry& entry : CanvasEntries(m_centralArea)) {
        // This test also rules out a null canvas, which the comparison below dereferences.
        if (!DocumentOf(entry.canvas)) continue;
        // Another name of the same file (a link) is as open as the name itself.
        if (NSameFile(entry.canvas->Engine().FileName(), path.toStdWString())) return entry.sub;
    }
    return nullptr;
}

bool HeronQt::hasOpenChild() const { return !CanvasEntries(m_centralArea).empty(); }

// ---- update flags ----

QString HeronQt::vazavUpdateString(int mask)
{
    // Position i names bit 1 << i, so the order carries the meaning and a name must never be
    // inserted or dropped in the middle. A mask of 0x5 gives "LAYER, BRUSHCONTROL, ".
    static const char* const names[] = {
        "LAYER",
        "OBJECT",
        "BRUSHCONTROL",
        "COLOR",
        "NAVI",
        "NAVI_R",
        "ALIGN",
        "OBJECT_R",
        "CHILD",
        "CHILD_R",
        "BRUSHLIST",
        "LAYER_R",
        "COLOR_CHANGE",
        "TOOL",
        "TOOL_R",
        "DISPOSE_CACHE",
        "CONTROL",
        "LAYERACTIVE",
        "CHILD_SCROLL",
        "CHILD_LAYERPREVIEW",
        "BRUSHCONTROLFIXED",
    };
    QString text;
    const unsigned bits = unsigned(mask);
    for (unsigned i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
        if (bits & (1u << i)) text += QString(names[i]) + ", ";
    return text;
}

// ---- shared-settings marker ----

bool HeronQt::UseMhConfig() const
{
    return !m_mhConfigPath.isEmpty() && IsFileExists(m_mhConfigPath.toStdWString());
}

void HeronQt::SetUseMhConfig(bool on) const
{
    if (m_mhConfigPath.isEmpty()) return;
    const std::wstring path = m_mhConfigPath.toStdWString();
    if (!on) {
        NRemoveFile(path);
        return;
    }
    CFileSeek file;
    // Opening for writing and closing at once is enough, because UseMhConfig looks only at whether
    // the file exists.
    if (file.OpenWrite(path)) file.Close();
}

// ---- menu texts ----

QString HeronQt::removeMenuShortcut(QString text)
{
    const int open = text.lastIndexOf("(&");
    const int close = text.lastIndexOf(")");
    // In "File(&F)" the mark opens at 4 and closes at 7, so four characters go and "File" remains.
    // In "Fit(&F) (100%)" the last ")" belongs to something else, and the text stays whole.
    if (open >= 0 && close == open + 3) text.remove(open, 4);
    return text;
}

QString HeronQt::r4s(QString text)
{
    // "Open(&O)..." becomes "Open..." here and "Open" below.
    text = removeMenuShortcut(text);
    const int dots = text.lastIndexOf("...");
    // The last "..." goes wherever it stands, not only at the end of the text.
    if (dots >= 0) text.remove(dots, 3);
    return text;
}

void HeronQt::rMenu(QMenu* menu)
{
    if (!menu) return;
    const QString cleaned = removeMenuShortcut(menu->title());
    if (cleaned != menu->title()) menu->setTitle(cleaned);
}

void HeronQt::rAction(QAction* action)
{
    if (!action) return;
    const QString cleaned = removeMenuShortcut(action->text());
    if (cleaned != action->text()) action->setText(cleaned);
}

// ---- key feed ----

void HeronQt::SetDebugSink(std::function<void(int, const QString&)> setDebug,
                           std::function<void(const QString&)> addDebug)
{
    m_setDebug = std::move(setDebug);
    m_addDebug = std::move(addDebug);
}

void HeronQt::SetActiveCanvasSource(std::function<HeronCanvas*()> activeCanvas)
{
    m_activeCanvas = std::move(activeCanvas);
}

void HeronQt::SetDebug(int line, const QString& text) const
{
    if (m_setDebug) m_setDebug(line, text);
}

void HeronQt::AddDebug(const QString& text) const
{
    if (m_addDebug) m_addDebug(text);
}

void HeronQt::onMainWindowEvent(bool& refreshMenus, bool& consumed, QEvent* e)
{
    // Both answers are reset before the null check, so the caller never reads a value left from an
    // earlier event.
    refreshMenus = false;
    consumed = false;
    if (!e) return;
    switch (e->type()) {
    case QEvent::ActivationChange: {
        // A key released while another window is active sends its release there, so without this
        // it would count as held after the return.
        KeyEventClear();
        HeronCanvas* canvas = m_activeCanvas ? m_activeCanvas() : nullptr;
        // While the brush thread draws, the edit context is the thread's; the mouse-up
        // that ends its stroke forgets the keys no longer held.
        if (canvas && !canvas->GuiRefused()) canvas->Event()->ClearKeyState();
        // The line shows the keys held; a dialog opened by a shortcut stays up long
        // after the keys it took are forgotten.
        updateStatusTitle();
        break;
    }
    case QEvent::StatusTip:
        // The pointer left a button or menu entry whose tip the bar showed in place of
        // the line: the line comes back at the next showing.
        if (static_cast<QStatusTipEvent*>(e)->tip().isEmpty()) m_statusPending = true;
        break;
    case QEvent::ShortcutOverride:
        // Qt sends this event before it tries the shortcuts, so the refresh request reaches the
        // caller ahead of the action a key may trigger.
        refreshMenus = true;
        SetDebug(kKeyDebugLine, "QEvent::ShortcutOverride");
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(e);
        // A repeat is no new press: it leaves the key state, the menus and the debug line as they
        // are.
        if (key->isAutoRepeat()) {
            consumed = true;
            break;
        }
        refreshMenus = true;
        KeyEventDown(key->key());
        SetDebug(kKeyDebugLine, "QEvent::KeyPress: " + QString::number(key->key()));
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(e);
        // On some platforms, X11 among them, a held key repeats as pairs of release and press.
        // Passing such a release on would mark the key as let go while it is still down.
        if (key->isAutoRepeat()) {
            consumed = true;
            break;
        }
        KeyEventUp(key->key());
        if (key->key() == Qt::Key_Control) {
            // Other keys still down at this moment stay forgotten until they are pressed anew,
            // since their repeats are swallowed above.
            KeyEventClear();
            AddDebug("QEvent -> ClearKeyState");
        }
        SetDebug(kKeyDebugLine, "QEvent::KeyRelease: " + QString::number(key->key()));
        break;
    }
    default: break;
    }
}

} // namespace zelk
