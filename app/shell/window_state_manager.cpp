#include "app/shell/window_state_manager.h"

#include "app/shell/tablet_application.h"

#include "platform/file_url.h"
#include "platform/native_window.h"

#include <QDataStream>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

const char* const kGeometryKey = "main/geometry2";
const char* const kStateKey = "main/windowState2";

QString SettingsName(const QSettings& settings) { return QFileInfo(settings.fileName()).fileName(); }

// The stored bytes of key; false for a value that is not a byte array, said when
// report is set. A missing key is no fault (the first run has none).
bool StoredBytes(const QSettings& settings, const char* key, QByteArray& bytes, bool report)
{
    const QVariant value = settings.value(key);
    if (value.isNull()) return false;
    if (value.type() != QVariant::ByteArray) {
        if (report)
            qWarning("%s: %s is not a saved window layout, ignored", qPrintable(SettingsName(settings)), key);
        return false;
    }
    bytes = value.toByteArray();
    return true;
}

// Whether a window of rect's size is one the screens can show: at most twice as wide
// and as tall as all of them together (a window may be larger than the screens it is
// on, as it was on screens that are gone). A far larger one cannot be shown: the display
// server has no buffer that large for it, and the first repaint ended the program, at
// every start, since the record was then never written again.
bool FitsTheScreens(const QRect& rect)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return true;
    const QRect desktop = screen->virtualGeometry();
    return rect.width() <= 2 * desktop.width() && rect.height() <= 2 * desktop.height();
}

// The fields of a geometry record as QWidget::saveGeometry writes them (versions 1 to 3).
struct NGeometryRecord {
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal, client;
    qint32 screen = 0, screenWidth = 0;
    quint8 maximized = 0, fullScreen = 0;

    // Whether bytes were read to the end of the fields of their version.
    bool Read(const QByteArray& bytes)
    {
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_4_0);
        stream >> magic >> major >> minor;
        if (stream.status() != QDataStream::Ok || magic != 0x1D9D0CB || major < 1 || major > 3) return false;
        stream >> frame >> normal >> screen >> maximized >> fullScreen;
        if (major > 1) stream >> screenWidth;
        if (major > 2) stream >> client;
        return stream.status() == QDataStream::Ok;
    }

    QByteArray Written() const
    {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_0);
        stream << magic << major << minor << frame << normal << screen << maximized << fullScreen;
        if (major > 1) stream << screenWidth;
        if (major > 2) stream << client;
        return out;
    }
};

// Whether bytes hold a whole geometry record as QWidget::saveGeometry writes it, of a
// window the screens can hold. restoreGeometry itself takes a record cut short after
// its first fields and reads the missing ones as zeros, which leaves a window a pixel
// wide; so it only gets records read here to their end, with real rectangles in them.
// The fields are left in record.
bool WholeGeometryRecord(const QByteArray& bytes, NGeometryRecord& record)
{
    return record.Read(bytes) && record.frame.isValid() && record.normal.isValid() &&
           (record.major < 3 || record.client.isValid()) && FitsTheScreens(record.frame) &&
           FitsTheScreens(record.normal);
}

// Restores bytes, a whole geometry record, into window; otherScreen tells whether the
// record was written on a screen of another width. restoreGeometry refuses such a
// record when the widths differ by more than a quarter, which threw away the place,
// size and maximised state of a window closed on a large monitor and started on a small
// one: the window came up at its default size, hanging over the screen's edge. It is
// restored as if written on the present screen instead.
bool RestoreGeometry(QMainWindow& window, const QByteArray& bytes, bool& otherScreen)
{
    NGeometryRecord record;
    otherScreen = false;
    if (!WholeGeometryRecord(bytes, record)) return false;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* screen = record.screen >= 0 && record.screen < screens.size()
                                ? screens[record.screen]
                                : QGuiApplication::primaryScreen();
    otherScreen = screen && record.major > 1 && record.screenWidth != 0 &&
                  record.screenWidth != screen->geometry().width();
    if (otherScreen) record.screenWidth = screen->geometry().width();
    return window.restoreGeometry(record.Written());
}

// A plain window moved and, down to its smallest size, shrunk to lie within its screen,
// frame and all (restoreGeometry only moves a window that is wholly outside it).
void FitIntoScreen(QMainWindow& window)
{
    const QScreen* screen = window.screen();
    if (!screen || window.isMaximized() || window.isFullScreen()) return;
    const QRect frame = window.frameGeometry(), inside = window.geometry();
    const QRect area = screen->availableGeometry().marginsRemoved(
        QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                 frame.bottom() - inside.bottom()));
    const QSize size = inside.size().boundedTo(area.size()).expandedTo(window.minimumSize());
    const int x = qMax(area.left(), qMin(inside.left(), area.right() + 1 - size.width()));
    const int y = qMax(area.top(), qMin(inside.top(), area.bottom() + 1 - size.height()));
    if (QRect(QPoint(x, y), size) != inside) window.setGeometry(QRect(QPoint(x, y), size));
}

// The record of a window that is flagged maximised without being so (no window manager
// acted on the flag, or the window was resized past it): its place and size as they are
// now, the flag cleared, so that the next start shows it where it was left. Other
// records are kept as written.
QByteArray UnmaximisedRecord(const QByteArray& bytes, const QMainWindow& window)
{
    NGeometryRecord record;
    if (!window.isMaximized() || !WholeGeometryRecord(bytes, record) || record.fullScreen) return bytes;
    const QScreen* screen = window.screen();
    if (!screen || window.frameGeometry() == screen->availableGeometry()) return bytes;
    record.frame = window.frameGeometry();
    record.normal = window.geometry();
    record.client = window.geometry();
    record.maximized = 0;
    return record.Written();
}

} // namespace

WindowStateManager::WindowStateManager(QSettings* settings, QMainWindow* window)
    : QObject(window), m_settings(settings), m_window(window)
{
}

WindowStateManager::~WindowStateManager() { delete m_timer; }

void WindowStateManager::save()
{
    if (!m_settings || !m_window) return;
    m_settings->setValue(kGeometryKey, UnmaximisedRecord(m_window->saveGeometry(), *m_window));
    m_settings->setValue(kStateKey, m_window->saveState(0));
}

void WindowStateManager::restore()
{
    if (m_timer || !m_window) return;
    loadState();
    m_timer = new QTimer();
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_settleMs);
    connect(m_timer, &QTimer::timeout, this, &WindowStateManager::loadState);
    m_window->installEventFilter(this);
    m_timer->start();
}

bool WindowStateManager::eventFilter(QObject* watched, QEvent* e)
{
    if (m_timer && watched == m_window) {
        const QEvent::Type type = e->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) m_timer->start();
    }
    return false;
}

void WindowStateManager::loadState()
{
    // Only the first pass restores the geometry, and only it reports bad values, so
    // each is said once.
    const bool firstPass = !m_timer;
    if (m_settings && m_window) {
        QByteArray geometry, state;
        const bool haveGeometry = StoredBytes(*m_settings, kGeometryKey, geometry, firstPass);
        const bool haveState = StoredBytes(*m_settings, kStateKey, state, firstPass);
        if (haveGeometry && haveState) {
            // A refused value leaves that half of the layout as it was (restoreState
            // puts back what it had when the bytes fail it).
            const QString name = SettingsName(*m_settings);
            if (firstPass && !(RestoreGeometry(*m_window, geometry, m_fitToScreen)))
                qWarning("%s: %s could not be restored", qPrintable(name), kGeometryKey);
            if (!m_window->restoreState(state, 0) && firstPass)
                qWarning("%s: %s could not be restored", qPrintable(name), kStateKey);
        }
    }
    if (firstPass) return;
    m_timer->stop();
    // This may run inside the timer's own signal.
    m_timer->deleteLater();
    m_timer = nullptr;
    if (m_window) m_window->removeEventFilter(this);
    emit restoreFinished();
    // Fitted once the window is shown and what follows the restore has laid it out anew
    // (the docks shown or hidden change its smallest size), its frame known.
    if (m_fitToScreen && m_window) {
        const QPointer<QMainWindow> window = m_window;
        QTimer::singleShot(0, window, [window] {
            if (window) FitIntoScreen(*window);
        });
    }
}

// ---- file dialogs ----

namespace {

QString RunOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    const TabletApplication::CModalHeadroom headroom;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList RunOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter)
{
    const TabletApplication::CModalHeadroom headroom;
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

// The dialog's name for name typed under the chosen filter, left as typed where it names
// a folder (relative names within folder).
QString NameInFolder(const QString& name, const QString& chosenFilter, const QStringList& filters,
                     const QString& folder)
{
    if (name.isEmpty() || QFileInfo(QDir(folder).absoluteFilePath(name)).isDir()) return name;
    return SaveDialogName(name, chosenFilter, filters);
}

// The dialog of this desktop keeps a name as it was typed (its own default suffix is
// dropped as soon as a folder of the path holds a dot), while the writer behind it
// tells the type by the extension or writes the one chosen: the name is mended when the
// dialog is accepted (SaveDialogName), so that the dialog's own question whether to
// replace a file asks about the file that is written.
class CSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QString Chosen(const QString& name) const
    {
        return NameInFolder(name, selectedNameFilter(), nameFilters(), directory().absolutePath());
    }

    void accept() override
    {
        if (QLineEdit* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(Chosen(name->text()));
        QFileDialog::accept();
    }
};

QString RunSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    const TabletApplication::CModalHeadroom headroom;
    CSaveDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QString chosen = dialog.selectedFiles().value(0);
    // A dialog of the desktop's own has no name field of ours to mend.
    return dialog.Chosen(chosen);
}

NFileDialogs& Dialogs()
{
    static NFileDialogs dialogs = DefaultFileDialogs();
    return dialogs;
}

} // namespace

NFileDialogs DefaultFileDialogs()
{
    NFileDialogs dialogs;
    dialogs.getOpenFileName = RunOpenFileName;
    dialogs.getOpenFileNames = RunOpenFileNames;
    dialogs.getSaveFileName = RunSaveFileName;
    return dialogs;
}

NFileDialogs SetFileDialogs(const NFileDialogs& dialogs)
{
    const NFileDialogs previous = Dialogs();
    const NFileDialogs fallback = DefaultFileDialogs();
    NFileDialogs& current = Dialogs();
    current.getOpenFileName = dialogs.getOpenFileName ? dialogs.getOpenFileName : fallback.getOpenFileName;
    current.getOpenFileNames =
        dialogs.getOpenFileNames ? dialogs.getOpenFileNames : fallback.getOpenFileNames;
    current.getSaveFileName = dialogs.getSaveFileName ? dialogs.getSaveFileName : fallback.getSaveFileName;
    return previous;
}

QString workaroundGetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter)
{
    return Dialogs().getOpenFileName(parent, caption, dir, filter);
}

QStringList workaroundGetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter)
{
    return Dialogs().getOpenFileNames(parent, caption, dir, filter);
}

QString workaroundGetSaveFileName(QWidget* parent, const QString& caption, QString dir, const QString& filter)
{
    return Dialogs().getSaveFileName(parent, caption, CutFileExtension(dir), filter);
}

namespace {

// The patterns of a name filter: "PNG (*.png *.apng)" gives "*.png" and "*.apng".
QStringList FilterPatterns(const QString& nameFilter)
{
    const int open = nameFilter.lastIndexOf('('), close = nameFilter.lastIndexOf(')');
    const QString patterns =
        open >= 0 && close > open ? nameFilter.mid(open + 1, close - open - 1) : nameFilter;
    return patterns.split(' ', Qt::SkipEmptyParts);
}

// Extensions one writer takes as the same type.
bool SameType(const QString& a, const QString& b)
{
    static const QStringList jpeg = {"jpg", "jpeg", "jpe"};
    return a.compare(b, Qt::CaseInsensitive) == 0 ||
           (jpeg.contains(a, Qt::CaseInsensitive) && jpeg.contains(b, Qt::CaseInsensitive));
}

// Whether a file named with extension suffix is of a type that one of filters lists.
bool OfferedType(const QString& suffix, const QStringList& filters)
{
    for (const QString& filter : filters)
        for (const QString& pattern : FilterPatterns(filter)) {
            if (pattern == "*" || pattern == "*.*") return true;
            if (pattern.startsWith(QStringLiteral("*.")) && SameType(pattern.mid(2), suffix)) return true;
        }
    return false;
}

} // namespace

QString FilterSuffix(const QString& nameFilter)
{
    const QString first = FilterPatterns(nameFilter).value(0);
    if (!first.startsWith(QStringLiteral("*."))) return QString();
    const QString suffix = first.mid(2);
    for (const QChar c : suffix)
        if (c == '*' || c == '?' || c == '[' || c == '.') return QString();
    return suffix;
}

QString SaveDialogName(const QString& name, const QString& chosenFilter, const QStringList& filters)
{
    const QString suffix = FilterSuffix(chosenFilter);
    if (suffix.isEmpty() || name.isEmpty() || name.endsWith('/')) return name;
    // Where several types are offered the writer follows the extension, so an offered
    // one stays; otherwise it writes the chosen type, whatever the name says.
    const QString typed = QFileInfo(name).suffix();
    if (!typed.isEmpty() && OfferedType(typed, filters)) return name;
    // An animated PNG is a PNG: where PNG is the one type offered, its writer writes it
    // under either name. Save As offers more and knows no ".apng", so it gets ".png".
    if (filters.size() == 1 && suffix.compare("png", Qt::CaseInsensitive) == 0 &&
        typed.compare("apng", Qt::CaseInsensitive) == 0)
        return name;
    return name + '.' + suffix;
}

QString CutFileExtension(const QString& path)
{
    // Leading dots belong to the name (".config", "..").
    int nameStart = path.lastIndexOf('/') + 1;
    while (nameStart < path.size() && path[nameStart] == '.') ++nameStart;
    const int dot = path.lastIndexOf('.');
    if (dot < nameStart) return path;
    return path.left(dot);
}

QUrl workaroundMimeDataUrl(const QUrl& url) { return platform::FilePathUrl(url); }

void workaroundSetResizableWidget(unsigned long long view) { platform::SetWindowResizable(view); }
