// The program's one main window: its constructor wires the front end together in a fixed
// order, its event overrides decide how start-up finishes (first show), how activation
// and keys reach the active canvas window and how the program shuts down (close, once).
// It is also the sink of the diagnostic lines (debug and benchmark logs) and holds the
// shared network access of the web functions.
//
// Everything here runs on the GUI thread.
#pragma once

#include "app/shell/tablet_application.h"
#include "zelk/effect/grad_map_maker.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QNetworkReply;
class QSettings;
class Ui_MainWindow;
class WidgetCanvas;
class WidgetCentral;

// The files of the per-user data folder, built once at start-up.
struct NDataFiles {
    QString folder;
    QString initialize, config, language, shortcut, grad, abort;
};

class MainWindow : public QMainWindow, public IShellMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui_MainWindow* Ui() const { return m_ui; }
    WidgetCentral* Central() const { return m_central; }
    const NDataFiles& DataFiles() const { return m_files; }
    // The 19 tool actions of the tool bar, in tool order.
    const std::vector<QAction*>& ToolActions() const { return m_toolActions; }

    // The active canvas window (null when none) and every open one in creation order.
    WidgetCanvas* AC() const;
    std::vector<WidgetCanvas*> Children() const;

    void setComicMode(bool on);
    bool ComicMode() const { return m_comicMode; }
    int LanguageIndex() const { return m_languageIndex; }
    std::vector<zelk::CGradMapMaker>& Grads() { return m_grads; }
    int GradsIndex() const { return m_gradsIndex; }

    // Start-up texts. TranslateActions puts the active language's catalogue text on every
    // menu and action that has one (six Brush commands add "..."); a missing text keeps the
    // built-in one. RemoveActionsKakkoMac removes the trailing "(&X)" accelerator from the
    // menus and actions marked for it. sMenu and sAction set a title or text unless it is empty.
    void TranslateActions();
    void RemoveActionsKakkoMac();
    static void sMenu(QMenu* menu, QString text);
    static void sAction(QAction* action, QString text);
    // The main window's own text of id (Trans_StrMain).
    static QString Str(int id);

    // The menu actions connected by name, with the number of connections made.
    int InitConnect();

    // Diagnostic lines: numbered lines into the debug log while it is shown and its box
    // is checked; timing lines into the benchmark log while it is shown.
    void addDebug(QString text);
    void addDebugWM(QString text);
    void addDebug(const std::vector<std::wstring>& lines);
    void addBench(QString text);
    void addBench(const std::vector<std::wstring>& lines);
    void setDebug(int index, QString text);
    void setDebugFps(int index, QString label, unsigned long ms);
    void beginBench();
    void endBench(QString label);
    void updateStautsAutoSave(QString text);
    // The network access shared by the web functions, made on first use.
    void initHttp();
    // Frees what every open canvas window can rebuild; their documents and undo steps stay.
    void heapSecure();

    // What the application object hands on.
    void OpenRequested(const QString& path) override;
    void AddDebug(const QString& line) override;
    void TabletProximity(QTabletEvent* e) override;

public slots:
    void onHelpConfig();
    void replyFinished(QNetworkReply* reply);

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

    // Steps of start-up and shutdown that the front end's later parts fill in; each runs
    // where the constructor, the events and the close handling call it.
    void InitToolbar();
    void InitWidgets();
    void InitShortcut();
    void initSymmetry();
    void updateSnapButton();
    void updateMenus();
    void setSmallIcon(bool small);
    void setWidgetsTabKey(bool on);
    void setWidgetsVisible(bool on);
    void openSettings();
    void saveSettings();

private:
    void initDataFolder();
    void initLanguage();
    void InitAction();
    void InitMRU();
    void loadCurveImages();
    void shutdown();

    Ui_MainWindow* m_ui = nullptr;
    QSettings* m_settings = nullptr;
    QSettings* m_langSettings = nullptr;
    NDataFiles m_files;
    std::vector<zelk::CGradMapMaker> m_grads;
    int m_gradsIndex = 0;
    int m_languageIndex = 0;
    bool m_comicMode = true;
    bool m_initAA = true;
    bool m_showNaviRot = false;
    bool m_huion = false;
    int m_brushCoord = 0;
    bool m_saveQvpFast = true;
    bool m_firstShow = true;
    int m_timerFrequent = 0, m_timerRefresh = 0, m_timerAnts = 0, m_timerScroll = 0, m_timerStart = 0;
    // An impossible value, so that the first refresh tick counts as a canvas switch.
    WidgetCanvas* m_lastActive = reinterpret_cast<WidgetCanvas*>(~uintptr_t(0));
    uint64_t m_antsLast = 0;
    uint64_t m_antsInterval = 150;
    bool m_resizedDuringTransform = false;
    WidgetCentral* m_central = nullptr;
    std::vector<QAction*> m_toolActions;
};

// The main window, from its menus' creation on; null before.
MainWindow* Main();

class DialogDebug;
class DialogBench;
DialogDebug* GetDialogDebug();
DialogBench* GetDialogBench();
// Create the window on first call (child of the main window, "Debug Log" / "Benchmark
// Log", above the main window); every call shows it.
DialogDebug* CreateDialogDebug();
DialogBench* CreateDialogBench();
