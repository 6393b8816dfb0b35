#include "app/mainwindow/mainwindow.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_lua.h"
#include "_vazav/dab/brush_preview.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/brush/dialog_brush_edit.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_layer.h"
#include "app/docks/widget_layer_list.h"
#include "app/i18n/translation_manager.h"
#include "app/i18n/ui_font.h"
#include "app/i18n/ui_language_choice.h"
#include "app/mainwindow/brush_dock_services.h"
#include "app/mainwindow/install_script_editor.h"
#include "app/mainwindow/layer_dock_services.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/mainwindow_brush_list.h"
#include "app/mainwindow/panel_refresh.h"
#include "app/mainwindow/text_entry_keys.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/settings/shortcut_table.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/ui_mag.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/qt_settings.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/file_grad.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QTranslator>
#include <QUrl>

#include <vector>

namespace {
MainWindow* gMainWindow = nullptr;
}

MainWindow* Main() { return gMainWindow; }

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    m_ui = new Ui_MainWindow;
    m_ui->setupUi(this);
    gMainWindow = this;

    zelk::SetUseOldPixelAdd(true);
    zelk::CBrushPreview::SetType(0);
    setContextMenuPolicy(Qt::NoContextMenu);

    zelk::HeronQt::SetApplicationIdentity();
    initDataFolder();
    initLanguage();
    if (m_languageIndex != 1 && int(Trans()->Language()) != 0) TranslateActions();
    MainMisc::TranslateShortcut();
    zelk::CVazavBrushProgram::m_lang = Trans()->LocaleStr().toStdString();

    auto* qtTranslator = new QTranslator(this);
    if (Trans()->LoadQtCatalogue(qtTranslator))
        QCoreApplication::installTranslator(qtTranslator);
    else
        delete qtTranslator;
    RemoveActionsKakkoMac();

    m_central = new WidgetCentral(this);
    setCentralWidget(m_central);
    WidgetCentral::NHost central;
    central.open = [](const QString& path) { MainMisc::OpenImage(path, true); };
    central.canOpen = []() { return zelk::HM()->CanCreateData(); };
    central.notOpened = [](int count) { MainMisc::TellNotOpened(count); };
    central.openDialog = [this]() { onFileOpen(); };
    central.log = [this](const QString& line) { addDebug(line); };
    m_central->SetHost(central);
    SetCanvasHost(this);
    zelk::HeronQt* hq = zelk::HQ();
    hq->SetCentralArea(m_central->Area());
    hq->SetStatusBar(statusBar());
    hq->SetDebugSink([this](int line, const QString& text) { setDebug(line, text); },
                     [this](const QString& text) { addDebug(text); });
    hq->SetActiveCanvasSource([this]() -> zelk::HeronCanvas* {
        WidgetCanvas* w = AC();
        return w ? w->Canvas() : nullptr;
    });

    InitAction();
    InitToolbar();
    openSettingsBrushSize();
    InitWidgets();
    InitMRU();
    InitConnect();

    Man()->Init(this, m_widgetNavi, m_widgetLayer, m_widgetBrush, m_widgetBrushControl, m_widgetBrushPreview,
                m_widgetBrushSize, m_widgetColor, m_widgetColorHistory, m_widgetPalette, m_central,
                m_widgetReference);

    zelk::HeronManager* hm = zelk::HM();
    hm->SetMistHeronDefault();
    zelk::CVazavSystem* system = hm->System();
    system->SetThumbSize(int(system->ThumbSize() * zelk::CVazav::UIMag()));
    system->SetAnchorSize(system->AnchorSize() * zelk::CVazav::UIMag());
    hm->Control()->lowBrushLatency = true;

    setComicMode(true);
    WidgetBrushList* brushList = m_widgetBrush->List();
    brushList->Bind(&m_brushList, &m_eraserList);
    NBrushListHooks brushHooks;
    brushHooks.showOnCanvas = [this](const zelk::CBrushInfo* brush) {
        WidgetCanvas* w = AC();
        if (!w || !w->Canvas() || !w->Canvas()->View()) return;
        w->Canvas()->View()->SetCurrentBrush(brush);
        w->onUpdate();
    };
    brushHooks.waitBrushIdle = [this]() { return WaitBrushThreadIdle(this); };
    brushHooks.refreshBrushDocks = [this]() { vazavUpdate(UPDATE_BRUSHCONTROLFIXED); };
    brushHooks.log = [this](const QString& line) { addDebug(line); };
    brushHooks.eraserTool = []() { return zelk::HM()->Tool()->IsBrushEraser(); };
    brushHooks.refreshScriptEditor = &RefreshScriptEditor;
    brushHooks.command = [brushList](TBrushListCommand command) { brushList->RunFileCommand(command); };
    brushList->SetHooks(brushHooks);
    SetBrushListPanel(brushList);
    SetBrushListSource(MakeBrushListMenuSource(brushList));
    openSettings();
    openSettingsBrush();
    openSettingsBrushGroup();
    openSettingsColorPalette();
    openSettingsColorHistory();
    readAutoSaveSettings();
    if (CMistHeronShortcut* table = Man()->Shortcut())
        table->Open(m_files.shortcut, [this](const QString& line) { settingsLog(line); });
    ClearShortcut();
    InitShortcut();

    openGrads();
    updateSnapButton();
    initSymmetry();
    loadCurveImages();

    for (QToolBar* bar : findChildren<QToolBar*>())
        if (bar->layout()) bar->layout()->setSpacing(0);
    zelk::HeronQt::InitColorProfiles();
}

MainWindow::~MainWindow()
{
    if (CanvasHost() == this) SetCanvasHost(nullptr);
    releaseDocks();
    if (gMainWindow == this) gMainWindow = nullptr;
    zelk::HM()->SetAutosaveNumberTaken(nullptr);
    delete m_ui;
    delete m_windowState;
    m_windowState = nullptr;
    delete m_settings;
    delete m_langSettings;
}

// The data folder's files under the names every run uses, its brush folders, and the
// start-up marker: found, it means the last start never finished, and the folder is
// shown to the user.
void MainWindow::initDataFolder()
{
    zelk::HeronQt* hq = zelk::HQ();
    m_files = DataFilesIn(hq->m_dataPath);
    PrepareBrushFolders(m_files, hq->m_colorProfilePath);
    RemoveKilledWrites(m_files);
    initAutoSave();
    // Unasked, the folder is only tried: a box about a missing file browser would stand
    // before the window and the recovery questions.
    if (RaiseStartMarker(m_files.abort)) {
        const int cursor = zelk::BeginWaitCursor();
        zelk::OpenUrlExternally(QUrl::fromLocalFile(hq->m_dataPath));
        zelk::EndWaitCursor(cursor);
    }
}

void MainWindow::removeAbortMarker() { LowerStartMarker(m_files.abort); }

void MainWindow::initLanguage()
{
    m_langSettings = zelk::NewSettings(m_files.language);
    const QVariant stored = m_langSettings->value(kUiLanguageIndexKey);
    const NUiLanguageChoice choice = ChooseUiLanguage(stored, QLocale());
    ApplyUiLanguage(choice, *Trans());
    ApplyUiFont(Trans()->Language(), Trans()->DoTranslate());
    // A value that chose nothing is not kept: the index written back is automatic.
    bool number = false;
    const int index = stored.toString().trimmed().toInt(&number);
    m_languageIndex = number && index >= 0 && index <= 14 ? index : 0;
    if (choice.RetitlesEditMenu()) m_ui->menu_Edit->setTitle(" Edit");
}

void MainWindow::loadCurveImages()
{
    struct NCurve {
        const char* path;
        zelk::CImage32* image;
    };
    const NCurve curves[] = {
        {":/images/curve_close.png", &zelk::CVazavAlignImage::g_curveCloseImage},
        {":/images/curve_mirror.png", &zelk::CVazavAlignImage::g_curveMirrorImage},
        {":/images/curve_updown.png", &zelk::CVazavAlignImage::g_curveUpdownImage},
        {":/images/curve_rotate.png", &zelk::CVazavAlignImage::g_curveRotateImage},
    };
    for (const NCurve& c : curves) {
        zelk::CImage32 image;
        if (!zelk::GetQtResource(c.path, &image)) continue;
        zelk::ApplyUIMag(&image);
        *c.image = image;
    }
}

void MainWindow::setComicMode(bool on)
{
    m_comicMode = on;
    m_ui->menu_LayerConvert->setEnabled(true);
    m_ui->action_LayerAdd8->setVisible(on);
    m_ui->action_LayerAdd1->setVisible(on);
    LayerDockSetComicMode(on);
}

WidgetCanvas* MainWindow::AC() const
{
    if (!m_central) return nullptr;
    QMdiSubWindow* sub = m_central->Area()->currentSubWindow();
    return sub ? qobject_cast<WidgetCanvas*>(sub->widget()) : nullptr;
}

std::vector<WidgetCanvas*> MainWindow::Children() const { return zelk::HQ()->getCanvasList(); }

void MainWindow::onHelpConfig()
{
    zelk::OpenUrlOrShowWhere(QUrl::fromLocalFile(zelk::HQ()->m_dataPath), this);
}

void MainWindow::OpenRequested(const QString& path) { MainMisc::OpenImage(path, true); }

void MainWindow::AddDebug(const QString& line) { addDebug(line); }

void MainWindow::TabletProximity(QTabletEvent* e)
{
    if (WidgetCanvas* w = AC()) w->onTabletProximity(e);
}

void MainWindow::MemoryShort() { ShowMessage(QMessageBox::Warning, this, Man()->m_memoryWarning); }

void MainWindow::DropDisplayCaches() { heapSecure(); }

bool MainWindow::OperationRunning() const { return QtProgressDepth() > 0; }

bool MainWindow::event(QEvent* e)
{
    bool refreshMenus = false, consumed = false;
    // The keys held are forgotten when the keyboard goes elsewhere (another program, a
    // dialog, a floating dock), where their releases go. Coming back they stay: the keys
    // pressed in a floating dock came here, and a Space held after a click in one still
    // pans when the click on the canvas makes this window active.
    const bool keysStay = e->type() == QEvent::ActivationChange && QApplication::activeWindow() == this;
    if (!keysStay) zelk::HQ()->onMainWindowEvent(refreshMenus, consumed, e);
    if (consumed) return true;
    if (refreshMenus) updateMenus();
    return QMainWindow::event(e);
}

void MainWindow::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    // Tip files added meanwhile show in the brush editor's tip list.
    if (DialogBrushEdit* editor = BrushEditDialog(); editor && isActiveWindow()) editor->OnActivate();
    WidgetCanvas* w = AC();
    if (!w || !w->Canvas()) return;
    if (isActiveWindow())
        w->Canvas()->OnActivate();
    else
        w->Canvas()->OnDeactivate();
}

// The layer list follows the keys too: a held Ctrl changes what a click on a row takes.
// A key that a dock or bar field lets through is the field's, not the canvas's: Return
// and Escape, which a field passes on so that a dialog's default button works, end its
// edit and hand the keys back, and never apply or cancel the canvas's transform or clear
// its clicked points.
void MainWindow::keyPressEvent(QKeyEvent* e)
{
    if (QWidget* field = FocusedTextEntry()) {
        const int key = e->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) field->clearFocus();
    } else if (WidgetCanvas* w = AC()) {
        w->onKeyPress(e);
    }
    if (m_widgetLayer) m_widgetLayer->List()->OnKeyDown();
}

void MainWindow::keyReleaseEvent(QKeyEvent* e)
{
    if (WidgetCanvas* w = AC(); w && !FocusedTextEntry()) w->onKeyRelease(e);
    if (m_widgetLayer) m_widgetLayer->List()->OnKeyUp();
}

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    setSmallIcon(e->size().width() < 800);
    // The canvas keeps its view size while a transform is open; a new window size is
    // the one reason to lay it out again. Its own resize has already run by now.
    WidgetCanvas* w = AC();
    if (!w || !w->Canvas() || !w->Canvas()->Data()) return;
    const zelk::CVazavViewFloating* floating = w->Canvas()->View()->Floating();
    if (!floating || !floating->TransformMode()) return;
    m_resizedDuringTransform = true;
    w->onResize();
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!m_firstShow) return;
    m_firstShow = false;
    m_antsInterval = 150;
    m_antsLast = 0;
    m_timerFrequent = startTimer(50, Qt::CoarseTimer);
    m_timerRefresh = startTimer(200, Qt::CoarseTimer);
    m_timerAnts = startTimer(100, Qt::CoarseTimer);
    m_timerScroll = startTimer(80, Qt::CoarseTimer);
    m_timerStart = startTimer(500, Qt::CoarseTimer);
    m_gradsIndex = 0;
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    if (WidgetCentral::Processing()) {
        e->ignore();
        return;
    }
    e->accept();
    // One document by one, up to the first whose question is cancelled: the quit is off
    // then, and no further question may be answered as if it were still on.
    std::vector<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow* child : m_central->Area()->subWindowList()) children.emplace_back(child);
    for (const QPointer<QMdiSubWindow>& child : children) {
        if (child && !child->close()) break;
    }
    if (zelk::HQ()->hasOpenChild()) {
        e->ignore();
        return;
    }
    zelk::HeronQt* hq = zelk::HQ();
    if (hq->m_shutdown) return;
    hq->m_shutdown = true;
    shutdown();
}

// Runs once per process, after every canvas window has closed.
void MainWindow::shutdown()
{
    for (int* id : {&m_timerFrequent, &m_timerRefresh, &m_timerAnts, &m_timerScroll}) {
        if (*id) killTimer(*id);
        *id = 0;
    }
    const int cursor = zelk::BeginWaitCursor();
    // The saved layout holds every dock; each dock's own visibility is written apart.
    setWidgetsTabKey(true);
    setWidgetsVisible(true);
    saveSettings();
    setWidgetsTabKey(false);
    // What this close could not write is lost with the program, so it is told (the brush
    // lists tell of themselves). A file kept because it did not read is not written on
    // purpose, but this session's changes are lost with it all the same, and the line
    // the start logged about it is no place a user looks.
    QStringList unsaved;
    const auto sync = [&](QSettings* settings, const QString& file) {
        if (!settings || zelk::SyncSettings(settings)) return;
        settingsLog(QFileInfo(file).fileName() + ": not written");
        unsaved << QFileInfo(file).fileName();
    };
    sync(m_settings, m_files.config);
    unsaved << saveListFiles();
    if (m_langSettings) {
        m_langSettings->setValue("language/index", m_languageIndex);
        sync(m_langSettings, m_files.language);
    }
    if (!unsaved.isEmpty())
        ShowMessage(QMessageBox::Warning, this,
                    "Some settings could not be saved, and their changes are lost: " + unsaved.join(", ") +
                        ".");
    // Deleting writes what is pending; the pointers are cleared so that nothing later
    // (a second close, the destructor) touches them again.
    delete m_langSettings;
    m_langSettings = nullptr;
    delete m_windowState;
    m_windowState = nullptr;
    delete m_settings;
    m_settings = nullptr;
    zelk::NRemoveFile(m_files.initialize.toStdWString());
    zelk::EndWaitCursor(cursor);
}
