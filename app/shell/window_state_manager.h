// The main window's geometry and the arrangement of its docks and toolbars, kept in
// the settings ("main/geometry2", "main/windowState2"), and the small wrappers the
// front end puts between itself and the system's file dialogs and dropped URLs.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMainWindow;
class QSettings;
class QTimer;
class QUrl;
class QWidget;

// Restores in two passes: the geometry and the state at once, then the state again
// once the window has settled, when it has not moved or resized for the settle time.
// The settle timer starts with restore() and restarts at every show, move and resize
// of the window, so the second pass comes even when the window never moves; it ends
// the restore with restoreFinished(), emitted once per restore.
//
// A stored value that is not a byte array, a geometry record cut short, or a value
// the window refuses keeps that half of the layout the window has.
class WindowStateManager : public QObject {
    Q_OBJECT
public:
    static constexpr int SETTLE_MS = 60;

    // Neither is owned; the manager is a child of window.
    WindowStateManager(QSettings* settings, QMainWindow* window);
    ~WindowStateManager() override;

    bool Restoring() const { return m_timer != nullptr; }
    // The quiet time before the second pass; SETTLE_MS unless changed.
    void setSettleInterval(int ms) { m_settleMs = ms; }

    bool eventFilter(QObject* watched, QEvent* e) override;

signals:
    void restoreFinished();

public slots:
    void save();
    // Ignored while a restore is in progress.
    void restore();
    void loadState();

private:
    QSettings* m_settings;
    QMainWindow* m_window;
    QTimer* m_timer = nullptr;
    int m_settleMs = SETTLE_MS;
    // Whether the restored geometry was written on a screen of another width.
    bool m_fitToScreen = false;
};

// ---- file dialogs ----
// Every file dialog of the front end runs through this table, so that a test can answer
// in place of the user. The default table runs QFileDialog with no selected filter and
// no options.
struct NFileDialogs {
    QString (*getOpenFileName)(QWidget* parent, const QString& caption, const QString& dir,
                               const QString& filter) = nullptr;
    QStringList (*getOpenFileNames)(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = nullptr;
    QString (*getSaveFileName)(QWidget* parent, const QString& caption, const QString& dir,
                               const QString& filter) = nullptr;
};
NFileDialogs DefaultFileDialogs();
// Installs dialogs (an empty entry falls back to the default one); returns the table
// that was in force.
NFileDialogs SetFileDialogs(const NFileDialogs& dialogs);

QString workaroundGetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter);
QStringList workaroundGetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter);
// The dialog is proposed dir without the extension of its file name.
QString workaroundGetSaveFileName(QWidget* parent, const QString& caption, QString dir,
                                  const QString& filter);

// The extension that the save dialog adds to a name typed without one under the name
// filter nameFilter ("PNG (*.png *.apng)" gives "png"): that of its first pattern, none
// where the pattern names no plain extension ("*", "*.*", "*.tar.gz").
QString FilterSuffix(const QString& nameFilter);

// The name the save dialog hands back for name typed under the chosen one of the name
// filters it offers: name with the chosen filter's extension added where it has none or
// one that no offered filter lists ("pic.png" under a lone "JPEG (*.jpg)" gives
// "pic.png.jpg"), so that the file is of the type its name says.
QString SaveDialogName(const QString& name, const QString& chosenFilter, const QStringList& filters);

// path without the extension of its last part: from the last "." of the file name on.
// Dots in folder names stay, and so do the leading dots of names like ".config" and "..".
QString CutFileExtension(const QString& path);

// The URL as a path URL of the file it names (see platform/file_url.h).
QUrl workaroundMimeDataUrl(const QUrl& url);
// Makes the native window of a widget (its WId) resizable.
void workaroundSetResizableWidget(unsigned long long view);
