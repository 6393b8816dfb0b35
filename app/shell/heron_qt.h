// The front end's service object: the program's identity for Qt, the per-user data
// folder, the options several windows share, the recent-file and recent-folder lists,
// the list of canvas windows, readable names of the update flags, the menu-text
// cleaning and the main window's key feed.
//
// One instance, made by the first HQ() call (the main window's constructor) and never
// destroyed. Everything here runs on the GUI thread.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSettings;
class QStatusBar;
class WidgetCanvas;

namespace zelk {

class HeronCanvas;

class HeronQt {
public:
    // Entries of each recent list.
    static constexpr int MRU_MAX = 8;
    // A stored recent entry longer than this is not a path the program wrote.
    static constexpr int MRU_PATH_MAX = 4096;

    // Sets the identity, switches on the engine's start-up defaults and prepares the
    // data folder with its "tmp" and "debug" subfolders.
    HeronQt();
    HeronQt(const HeronQt&) = delete;
    HeronQt& operator=(const HeronQt&) = delete;

    // Organisation, domain and application names, which also name the standard data
    // location. Every place that needs them calls this.
    static void SetApplicationIdentity();

    // ---- folders: absolute, with a trailing "/" unless said otherwise ----
    // Empty when Qt knows no data location; then no folder is made.
    QString m_dataPath;
    // The user's ICC profiles, without a trailing "/"; made by the settings code.
    QString m_colorProfilePath;
    QString m_tmpPath;
    QString m_debugPath;
    // The marker file of the shared-settings option; nothing assigns it, so the option
    // reads false and cannot be switched on.
    QString m_mhConfigPath;

    // ---- options shared by several windows (restored and stored by the settings code) ----
    int m_transformFilter = 2;
    int m_meshFilter = 2;
    // 0 keeps the centre fixed.
    int m_transformAnchor = 0;
    int m_jpegQuality = 95;
    bool m_shutdown = false;
    bool m_fullPathTitle = false;
    bool m_useMonitorProfile = true;
    bool m_referenceSync = true;
    QString m_statusText;
    bool m_statusPending = false;

    // ---- recent files and folders, most recent first ----
    std::vector<QString> m_mruFiles;
    std::vector<QString> m_mruFolders;
    // The File menu's entries, owned by the main window, which fills and updates them.
    std::array<QAction*, MRU_MAX> m_mruFileActions{};
    std::array<QAction*, MRU_MAX> m_mruFolderActions{};

    // Records an opened or saved file in both lists.
    void AddMRU(QString path);
    // An equal entry (exact comparison) moves to the front, the others keep their
    // order; a new one goes in front and pushes the ninth out.
    void AddMRU_File(QString path);
    // The file's folder, without a trailing "/", by the same rule.
    void AddMRU_Folder(QString path);
    // Appends the stored entries "mru/file0".."mru/file7", then "mru/folder0".. in
    // index order, skipping missing keys. A value that is not a non-empty text of at
    // most MRU_PATH_MAX characters without a NUL is skipped with one warning line; a
    // repeat is dropped.
    void ReadMRU(QSettings* settings);
    // Stores both lists under the same keys and removes every other numbered entry.
    void SaveMRU(QSettings* settings) const;

    // ---- the canvas windows of the central area ----
    // The main window hands over its central area when it makes it.
    void SetCentralArea(QMdiArea* area);
    QMdiArea* CentralArea() const;
    // The canvas windows in creation order; other sub-windows are skipped.
    std::vector<WidgetCanvas*> getCanvasList() const;
    // 1 + the canvas windows before w in creation order that show w's document; for a
    // window not in the list, 1 + all windows of its document.
    int refNumber(WidgetCanvas* w) const;
    // The first sub-window in creation order whose document's file name equals path
    // exactly; null for none, and for an empty path (unsaved documents have no name).
    QMdiSubWindow* checkAlreadyOpen(QString path) const;
    bool hasOpenChild() const;

    // The names of the set update flags, each followed by ", "; bits from 0x200000 up
    // have no name.
    static QString vazavUpdateString(int mask);

    bool UseMhConfig() const;
    // Creates (true) or removes (false) the marker file; nothing without a marker path.
    void SetUseMhConfig(bool on) const;

    // ---- window and status titles ----
    // The canvas window's title: its document's file name, " - " and the path with
    // full-path titles on, " #n" when several windows show the document, and the
    // colour profile's name in "< >" when colour management has one. Set only when
    // it changed.
    void updateWindowTitle(WidgetCanvas* w);
    static QString composeWindowTitle(WidgetCanvas* w, bool fullPath);
    // Recomposes the status line from the active canvas (empty with none); left as it
    // is while a stroke is being drawn. Marks it pending when it changed.
    void updateStatusTitle();
    // Stores a given line (autosave messages) the same way.
    void updateStatusTitle(QString text);
    static QString composeStatusTitle(const HeronCanvas& canvas);
    // Where applyStatusTitle shows the line; the main window hands over its bar,
    // which shows the current line at the next showing.
    void SetStatusBar(QStatusBar* bar);
    // Shows a pending line on the status bar when it is visible; the pending mark
    // goes in either case, so a hidden bar drops the line.
    void applyStatusTitle();

    // ---- menu texts ----
    // Removes the last "(&X)" accelerator mark: "(&", one character and ")", when the
    // last ")" closes exactly that mark. Anything after it stays.
    static QString removeMenuShortcut(QString text);
    // removeMenuShortcut, then the last "..." goes too.
    static QString r4s(QString text);
    static void rMenu(QMenu* menu);
    static void rAction(QAction* action);

    // ---- the main window's key feed ----
    // Where the key feed writes its debug lines: a numbered line of the debug readout,
    // and a line appended to the debug log. Either may be left empty.
    void SetDebugSink(std::function<void(int, const QString&)> setDebug,
                      std::function<void(const QString&)> addDebug);
    // The engine side of the active canvas window, or null; asked when the main
    // window's activation changes.
    void SetActiveCanvasSource(std::function<HeronCanvas*()> activeCanvas);
    // Called first by the main window's event(): records key presses and releases in
    // the global key state, asks for a menu refresh on a press or shortcut override,
    // swallows auto-repeats (consumed), and forgets held keys when the activation
    // changes or Control is released.
    void onMainWindowEvent(bool& refreshMenus, bool& consumed, QEvent* e);

    // ---- colour profiles ----
    // The display profile from the user's profile folder, then the profile list.
    // Called once, near the end of the main window's constructor.
    static void InitColorProfiles();
    // The first "*.icc" file directly in the user's profile folder (the XDG data
    // home's "icc") becomes the display profile; with none, nothing is set.
    static void SetDisplayProfileMac();
    // The engine's profile list, anew: the folders of ColorProfileFolders in order.
    static void EnumColorProfiles();
    // Every "*.icc" file directly in folder (no sub-folders, not folders named so),
    // in listing order; a missing folder adds nothing.
    static void EnumColorProfiles(QString folder);
    // "color/icc" under each system data folder with the folders directly in it,
    // then the data home's "icc", then the program's own profile folder. Folders
    // that do not exist are left out.
    static QStringList ColorProfileFolders(const QStringList& systemDataDirs, const QString& dataHome,
                                           const QString& ownFolder);
    // The same for this desktop's XDG folders and m_colorProfilePath.
    static QStringList ColorProfileFolders();
    static QString UserProfileFolder();

    // ---- the transform of the active canvas window ----
    // mode 0 rotate/zoom, 1 mesh, 2 free. The canvas windows' floor installs the
    // bodies (TransformCommands); a use before that is refused.
    struct NTransformEntries {
        void (*menu)(int mode) = nullptr;
        bool (*begin)(int mode) = nullptr;
        bool (*apply)() = nullptr;
        void (*cancel)() = nullptr;
    };
    static void InstallTransformEntries(const NTransformEntries& entries);
    // A transform in progress is committed, else one of mode begins when allowed.
    void TransformMenu(int mode);
    bool BeginTransform(int mode);
    // True when a changed transform was committed; an unchanged one is cancelled.
    bool ApplyTransform();
    void CancelTransform();

private:
    void SetDebug(int line, const QString& text) const;
    void AddDebug(const QString& text) const;

    QPointer<QMdiArea> m_centralArea;
    QPointer<QStatusBar> m_statusBar;
    std::function<void(int, const QString&)> m_setDebug;
    std::function<void(const QString&)> m_addDebug;
    std::function<HeronCanvas*()> m_activeCanvas;
};

extern HeronQt* gHeronQt;
// The instance, made on the first call.
HeronQt* HQ();
HeronQt* GetHeronQt();

} // namespace zelk
