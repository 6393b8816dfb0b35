// The main window's side of the settings: Config.ini read at start-up and written at
// close, the start-up layout snapshot, the remembered folders, and the list files with
// the Color menu's palette commands.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/dock_panel.h"
#include "app/docks/widget_color.h"
#include "app/docks/widget_layer_panel.h"
#include "app/docks/widget_navi.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/settings/legacy_brush_list.h"
#include "app/shell/heron_qt.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "app/web/heron_net.h"
#include "zelk/core/qt_paths.h"
#include "zelk/core/qt_settings.h"
#include "zelk/effect/file_grad.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace {

// The ten docks' keys, in the docks' creation order.
const char* const kPanelKeys[] = {"color/visible",        "colorHistory/visible", "palette/visible",
                                  "brushPreview/visible", "brushControl/visible", "brush/visible",
                                  "navi/visible",         "layer/visible",        "reference/visible",
                                  "brushSize/visible"};

// Shifts of 16, 8 and 0 pick red, green and blue: from 0xFF336699, a shift of 16 gives 0x33. The
// cast drops the bits above the channel.
uchar Channel(zelk::TBpp32 c, int shift) { return uchar(c.argb >> shift); }

// F's alpha with the three stored channels, each defaulting to F's own.
zelk::TBpp32 RestoredColour(const COptionRecord& o, zelk::TBpp32 f, const char* r, const char* g,
                            const char* b)
{
    // The mask keeps a stored number outside 0 to 255 from spilling into the neighbouring channel;
    // 300 becomes 44.
    const uint32_t red = uint32_t(o.Int(r, Channel(f, 16))) & 0xff,
                   green = uint32_t(o.Int(g, Channel(f, 8))) & 0xff,
                   blue = uint32_t(o.Int(b, Channel(f, 0))) & 0xff;
    // Stored values of 51, 102 and 153 with an alpha of 0xFF give 0xFF336699.
    return zelk::MakeBpp32((f.argb & 0xff000000u) | red << 16 | green << 8 | blue);
}

QString StoredFolder(const QSettings* s, const char* key)
{
    // Without settings, or with a value that is missing, empty or not a string, the desktop folder
    // is returned, so callers need no check of their own.
    const QVariant v = s ? s->value(key) : QVariant();
    const QString text = v.userType() == QMetaType::QString ? v.toString() : QString();
    return text.isEmpty() ? zelk::GetQtDesktopPath() : text;
}

} // namespace

void MainWindow::settingsLog(const QString& line)
{
    // The line goes in as an argument, not as the format, so a percent sign in a file name or
    // value is printed as it is.
    qWarning("%s", qPrintable(line));
    addDebug(line);
}

// Returns true only for a key that is present and reads as a boolean. A missing key leaves out
// untouched, so callers set it to their default first; a value that cannot be read is also logged.
bool MainWindow::storedBool(const char* key, bool* out)
{
    if (!m_settings || !m_settings->contains(key)) return false;
    const QVariant value = m_settings->value(key);
    if (zelk::SettingBool(value, out)) return true;
    settingsLog(RefusedValueLine(m_files.config, key, zelk::SettingText(value)));
    return false;
}

// The two lists run in parallel: kept[i] is the copy made of files[i]. An empty kept means nothing
// went wrong and shows no message.
void MainWindow::tellKeptLists(const QStringList& files, const QStringList& kept)
{
    if (kept.isEmpty()) return;
    QStringList pairs;
    for (int i = 0; i < kept.size(); ++i)
        pairs << QFileInfo(files[i]).fileName() + " as " + QFileInfo(kept[i]).fileName();
    ShowMessage(QMessageBox::Warning, this,
                "Some list files could not be read whole. They were kept: " + pairs.join(", ") + ".");
}

// ---- Config.ini ----

void MainWindow::openSettings()
{
    {
        // Takes the layout as built, before the saved one is restored; initSettings goes back to
        // it later. Moved below restore(), it would record the user's layout instead.
        const std::unique_ptr<QSettings> init(zelk::NewSettings(m_files.initialize));
        init->setValue("main/geometry2", saveGeometry());
        init->setValue("main/windowState2", saveState(0));
        init->setValue("main/style", "Default");
        if (!zelk::SyncSettings(init.get()))
            settingsLog(QFileInfo(m_files.initialize).fileName() + ": not written");
    }
    // Deleting a null pointer does nothing, so this serves the first call as well as a repeated
    // one.
    delete m_settings;
    QString refusal;
    m_settings = zelk::NewSettings(m_files.config, &refusal);
    if (!refusal.isEmpty())
        settingsLog(QFileInfo(m_files.config).fileName() + ": " + refusal +
                    ", not read; it stays as it is and settings are not saved over it");
    storedBool("main/adjustIconSize", &m_adjustIconSize);

    m_windowState = new WindowStateManager(m_settings, this);
    // Connected before restore() is called, so that the signal is not missed if it is sent during
    // that call.
    connect(m_windowState, &WindowStateManager::restoreFinished, this, &MainWindow::onRestoreFinished);
    m_windowState->restore();

    if (QMenu* styles = findChild<QMenu*>("menu_Style")) {
        const QString style = m_settings->value("main/style", "Default").toString();
        // The first style whose data equals the stored name is checked; an unknown name leaves the
        // marks as they are.
        for (QAction* a : styles->actions())
            if (a->data().toString() == style) {
                a->setChecked(true);
                break;
            }
    }
    // No stored window state means there is no layout to return to, so the window starts
    // maximized; the other state bits are kept.
    if (!m_settings->contains("main/windowState2")) setWindowState(windowState() | Qt::WindowMaximized);
    readOptions();
    // The option bars now hold the saved values; the brush tool starts with them.
    setBrushTool();
}

// Loads the stored values into the option record and hands them out to the window, the brush
// control and the shell. Most reads pass the present value as the default, so a missing key
// changes nothing.
void MainWindow::readOptions()
{
    const TSettingsLog log = [this](const QString& line) { settingsLog(line); };
    COptionRecord& o = m_options;
    // Has to come first: the reads below take their values from this record, not from the settings
    // file.
    o.Read(*m_settings, log);
    zelk::HeronManager* hm = zelk::HM();
    zelk::CVazavControl& control = *hm->Control();
    zelk::HeronQt* hq = zelk::HQ();
    const QString config = m_files.config;
    hm->System()->ReadSettings(*m_settings, [&](const QString& key, const QString& value) {
        settingsLog(RefusedValueLine(config, key, value));
    });

    m_frameWidth = o.Int("tool/frameWidth", m_frameWidth);
    control.eyedropper.ignoreLayerColor =
        o.Bool("tool/spoitIgnoreLayerColor", control.eyedropper.ignoreLayerColor);
    control.eyedropper.ignoreDraft = o.Bool("tool/spoitIgnoreDraft", control.eyedropper.ignoreDraft);
    control.eyedropper.transparent = o.Bool("tool/spoitTransparent", control.eyedropper.transparent);

    // The filter numbers are held at 1 or more; a stored 0 becomes 1.
    hq->m_transformFilter = std::max(1, o.Int("etc/transformFilter", hq->m_transformFilter));
    hq->m_meshFilter = std::max(1, o.Int("etc/meshFilter", hq->m_meshFilter));
    hq->m_transformAnchor = o.Int("etc/transformAnchor", hq->m_transformAnchor);
    QAction* restore = m_ui->action_ColorRestore;
    if (restore) restore->setChecked(o.Bool("etc/colorRestore", restore->isChecked()));
    // The colours come back only if the user asked for it, which is why the menu entry is set from
    // its own key first.
    if (restore && restore->isChecked()) {
        control.SetColor(
            RestoredColour(o, control.Color(), "etc/colorForeR", "etc/colorForeG", "etc/colorForeB"));
        control.SetColorBG(
            RestoredColour(o, control.ColorBG(), "etc/colorBgR", "etc/colorBgG", "etc/colorBgB"));
        // The picker keeps its own marks; without this it would show the black corner
        // of a fresh start beside fields holding the restored colour.
        if (m_widgetColor) m_widgetColor->OnSpoit();
        if (m_palettePanel) m_palettePanel->syncPalette();
    }

    hq->m_jpegQuality = o.Int("env/jpeg", hq->m_jpegQuality);
    m_brushCoord = o.Int("env/brushCoord", m_brushCoord);
    m_initAA = o.Bool("env/initAA", m_initAA);
    m_showNaviRot = o.Bool("env/showNaviRot", m_showNaviRot);
    m_showHeronButton = o.Bool("env/showHeronButton", m_showHeronButton);
    m_showPixivButton = o.Bool("env/showPixivButton", m_showPixivButton);
    if (m_widgetNavi) m_widgetNavi->refreshRotBar();
    // The layer panel's custom opacity, offered beside the ten presets.
    WidgetLayerPanel::gAlpha100 = o.Int("env/layerCustomOpacity", WidgetLayerPanel::gAlpha100);
    hq->m_fullPathTitle = o.Bool("env/fullPath", hq->m_fullPathTitle);
    m_huion = o.Bool("env/huion", m_huion);
    // Derived from the tablet option and not stored itself, so it has to be set again whenever
    // m_huion is read.
    control.lowBrushLatency = !m_huion;
    control.pressureGamma = o.Double("env/brushPressureGamma", control.pressureGamma);
    m_autoSave.setEnabled(o.Bool("env/autoSave", m_autoSave.enabled()));
    hq->m_useMonitorProfile = o.Bool("env/useMonitorProfile", hq->m_useMonitorProfile);
    hq->m_referenceSync = o.Bool("env/referenceSync", hq->m_referenceSync);
    // Anti-aliasing switched on at start-up wins over the stored boxes of the brush,
    // fill, selection and selection pen bars.
    if (m_initAA) {
        // These go into the record before readBarOptions hands it to the bars; set after that
        // call, they would come too late to affect them.
        for (const char* key : {"tool/brushAA", "tool/fillAA", "tool/selectAA", "tool/selectPenAA"})
            o.Set(key, true);
    }
    readBarOptions();
    readDockOptions();
    hm->SetMultiTouchRotate(o.Bool("env/multiTouchRotate", true));
    hm->SetSingleTouchPaint(o.Bool("env/singleTouchPaint", true));

    hq->ReadMRU(m_settings);
    updateMRUActions();
    m_saveQvpFast = o.Bool("tool/saveQvpFast", true);
    if (m_ui->action_HelpFastQVP) m_ui->action_HelpFastQVP->setChecked(m_saveQvpFast);
    m_uuid = o.String("uuid", QString());
    // A new identifier is made only when none is stored. collectOptions puts it in the record, so
    // later starts find the same one once the settings have been saved.
    if (m_uuid.isEmpty()) m_uuid = QUuid::createUuid().toString();
    // The web client: its log, the installation identifier and the two service roots,
    // which stay unset (nothing is sent) until the settings name them.
    HeronNet::SetLog([](const QString& line) {
        if (MainWindow* main = Main()) main->addDebug(line);
    });
    HeronNet::SetInstallationId(m_uuid);
    HeronNet::SetRoots(o.String("web/serviceRoot", QString()), o.String("web/sketchRoot", QString()));
}

// The counterpart of readOptions: gathers the current values into the record, which saveSettings
// then writes. A key has to be spelled the same in both for its value to survive a restart.
void MainWindow::collectOptions()
{
    COptionRecord& o = m_options;
    zelk::HeronManager* hm = zelk::HM();
    const zelk::CVazavControl& control = *hm->Control();
    const zelk::HeronQt* hq = zelk::HQ();
    collectBarOptions();
    collectDockOptions();
    o.Set("tool/frameWidth", m_frameWidth);
    o.Set("tool/spoitIgnoreLayerColor", control.eyedropper.ignoreLayerColor);
    o.Set("tool/spoitIgnoreDraft", control.eyedropper.ignoreDraft);
    o.Set("tool/spoitTransparent", control.eyedropper.transparent);
    o.Set("etc/transformFilter", hq->m_transformFilter);
    o.Set("etc/meshFilter", hq->m_meshFilter);
    o.Set("etc/transformAnchor", hq->m_transformAnchor);
    if (m_ui->action_ColorRestore) o.Set("etc/colorRestore", m_ui->action_ColorRestore->isChecked());
    // The colours are stored as three channels without alpha; RestoredColour takes the alpha from
    // the colour in use at start-up.
    const zelk::TBpp32 f = control.Color(), b = control.ColorBG();
    o.Set("etc/colorForeR", Channel(f, 16));
    o.Set("etc/colorForeG", Channel(f, 8));
    o.Set("etc/colorForeB", Channel(f, 0));
    o.Set("etc/colorBgR", Channel(b, 16));
    o.Set("etc/colorBgG", Channel(b, 8));
    o.Set("etc/colorBgB", Channel(b, 0));
    o.Set("env/jpeg", hq->m_jpegQuality);
    o.Set("env/brushCoord", m_brushCoord);
    o.Set("env/pro", m_comicMode);
    o.Set("env/initAA", m_initAA);
    o.Set("env/showNaviRot", m_showNaviRot);
    o.Set("env/showHeronButton", m_showHeronButton);
    o.Set("env/showPixivButton", m_showPixivButton);
    o.Set("env/layerCustomOpacity", WidgetLayerPanel::gAlpha100);
    o.Set("env/fullPath", hq->m_fullPathTitle);
    o.Set("env/huion", m_huion);
    o.Set("env/brushPressureGamma", control.pressureGamma);
    o.Set("env/autoSave", m_autoSave.enabled());
    o.Set("env/useMonitorProfile", hq->m_useMonitorProfile);
    o.Set("env/referenceSync", hq->m_referenceSync);
    o.Set("env/multiTouchRotate", hm->GetMultiTouchRotate());
    o.Set("env/singleTouchPaint", hm->GetSingleTouchPaint());
    o.Set("tool/saveQvpFast", m_saveQvpFast);
    o.Set("uuid", m_uuid);
}

// The restored layout opens the docks it saved; the stored visibility says which of
// them the user had closed, and restoreWidgetsTabState closes those again.
void MainWindow::onRestoreFinished()
{
    // kPanelKeys and m_dockPanels are read with the same index, so a dock moved in one must be
    // moved in the other, or it takes over another dock's stored visibility.
    for (int i = 0; i < DOCK_COUNT; ++i) {
        bool visible = true;
        // A dock without a readable stored value keeps the state the layout gave it.
        if (m_dockPanels[i] && storedBool(kPanelKeys[i], &visible)) m_dockPanels[i]->SetUserHidden(!visible);
    }
    bool bar = true;
    if (storedBool("statusBar/visible", &bar)) statusBar()->setVisible(bar);
    restoreWidgetsTabState();
    setBrushTool();
}

// Writes the layout first, then the options, the system settings, the autosave settings and the
// recent files. Without a settings object nothing is written.
void MainWindow::saveSettings()
{
    if (!m_settings) return;
    // A minimized window leaves the stored layout, style, dock and status bar values as they were;
    // the options below are saved all the same.
    if (!isMinimized()) {
        if (m_windowState) m_windowState->save();
        if (QMenu* styles = findChild<QMenu*>("menu_Style"))
            for (QAction* a : styles->actions())
                if (a->isChecked()) {
                    m_settings->setValue("main/style", a->data().toString());
                    break;
                }
        // Stores whether the user closed the dock, turned round to mean visible; onRestoreFinished
        // turns it back.
        for (int i = 0; i < DOCK_COUNT; ++i)
            if (m_dockPanels[i]) m_settings->setValue(kPanelKeys[i], !m_dockPanels[i]->UserHidden());
        m_settings->setValue("statusBar/visible", statusBar()->isVisible());
    }
    // The record must be filled before m_options.Write below, or the file would receive the values
    // from start-up.
    collectOptions();
    zelk::HM()->System()->WriteSettings(*m_settings);
    m_options.Write(*m_settings);
    m_autoSave.writeSettings(*m_settings);
    zelk::HQ()->SaveMRU(m_settings);
}

// Returns the window to the layout openSettings recorded at start-up. Options and lists are not
// touched.
void MainWindow::initSettings()
{
    setWidgetsVisible(true);
    {
        const std::unique_ptr<QSettings> init(zelk::NewSettings(m_files.initialize));
        const QVariant geometry = init->value("main/geometry2"), state = init->value("main/windowState2");
        // A missing or foreign value is no byte array and is skipped, so the current geometry or
        // state stays.
        if (geometry.userType() == QMetaType::QByteArray) restoreGeometry(geometry.toByteArray());
        if (state.userType() == QMetaType::QByteArray) restoreState(state.toByteArray(), 0);
    }
    // Comes after the restored geometry, so the window ends up maximized whatever size the
    // snapshot held.
    showMaximized();
    statusBar()->show();
    setBrushTool();
}

// ---- remembered folders ----

QString MainWindow::getSaveFolder() { return StoredFolder(m_settings, "main/saveFolder"); }
// Without a settings object the folder is not remembered; the other folder setters do the same.
void MainWindow::setSaveFolder(const QString& folder)
{
    if (m_settings) m_settings->setValue("main/saveFolder", folder);
}
QString MainWindow::getOpenFolder() const { return StoredFolder(m_settings, "main/openFolder"); }
void MainWindow::setOpenFolder(const QString& folder)
{
    if (m_settings) m_settings->setValue("main/openFolder", folder);
}
QString MainWindow::getOpenLayerFolder() { return StoredFolder(m_settings, "main/openLayerFolder"); }
void MainWindow::setOpenLayerFolder(const QString& folder)
{
    if (m_settings) m_settings->setValue("main/openLayerFolder", folder);
}
QString MainWindow::getBsEditorFolder() const { return StoredFolder(m_settings, "main/bsEditorFolder"); }
void MainWindow::setBsEditorFolder(const QString& folder)
{
    if (m_settings) m_settings->setValue("main/bsEditorFolder", folder);
}
void MainWindow::setSavePath(const QString& path)
{
    // Keeps the folder of a file path: /art/cats/tom.png stores /art/cats. A relative path is
    // first resolved against the current directory.
    setSaveFolder(QFileInfo(path).absoluteDir().absolutePath());
}

// ---- list files ----

void MainWindow::openSettingsBrushSize()
{
    QString kept;
    // m_brushSizesOnDisk remembers what the file is known to hold, so that saveSettingsBrushSize
    // can tell whether anything changed here. It stays empty when the file was set aside as
    // damaged, which makes the next save write.
    m_brushSizes = ReadBrushSizes(
        m_files.brushSize, [this](const QString& line) { settingsLog(line); }, &kept);
    m_brushSizesOnDisk.clear();
    const QFileInfo file(m_files.brushSize);
    if (!kept.isEmpty())
        tellKeptLists({m_files.brushSize}, {kept});
    else if (file.isFile() || !file.exists())
        m_brushSizesOnDisk = m_brushSizes;
}

// Returns true also when there was nothing to write. A file that does not exist is written even if
// the sizes are unchanged.
bool MainWindow::saveSettingsBrushSize()
{
    // Another instance may have written the file since: sizes unchanged here leave it.
    if (!m_brushSizesOnDisk.empty() && m_brushSizes == m_brushSizesOnDisk &&
        QFileInfo(m_files.brushSize).isFile())
        return true;
    const bool ok = WriteBrushSizes(m_files.brushSize, m_brushSizes);
    // The remembered state moves on only after a successful write, so a failed one is tried again
    // at the next save.
    if (ok)
        m_brushSizesOnDisk = m_brushSizes;
    else
        settingsLog(QFileInfo(m_files.brushSize).fileName() + ": not written");
    return ok;
}

// Fills the brush and eraser lists by the same steps: the new list file if there is one, else the
// older format, else the defaults. It also records the text each file is known to hold, for
// saveSettingsBrush to compare with.
void MainWindow::openSettingsBrush()
{
    const TSettingsLog log = [this](const QString& line) { settingsLog(line); };
    auto load = [&](NBrushList& list, std::string& onDisk, const QString& xml, const QString& ini,
                    bool eraser) {
        // Both start out empty, so nothing from an earlier call is mixed in if reading fails.
        list = NBrushList();
        onDisk.clear();
        bool read = false;
        if (QFileInfo::exists(xml)) {
            int scroll = 0;
            std::wstring aside;
            read = zelk::CVazavFileBrush::OpenListOrSetAside(xml.toStdWString(), list.brushes, list.groups,
                                                             list.active, scroll, &aside);
            const QString kept = QFileInfo(QString::fromStdWString(aside)).fileName();
            // Only a list read whole counts as known on disk. The text is built with 0 in place of
            // the scroll position, as in saveSettingsBrush, so that the two can be compared.
            if (read && aside.empty())
                zelk::CVazavFileBrush::ListText(list.brushes, list.groups, list.active, 0, onDisk);
            if (read && !aside.empty()) {
                // More brushes than a list holds: the rest are in the copy, told as a
                // damaged list's copy is.
                log(QFileInfo(xml).fileName() + ": read in part, kept as " + kept);
                ShowMessage(QMessageBox::Warning, this,
                            QFileInfo(xml).fileName() +
                                " holds more brushes than a list can. It was kept as " + kept +
                                " and the first " + QString::number(zelk::CVazavFileBrush::MAX_BRUSHES) +
                                " are used.");
            }
            // Leaves onDisk empty, so the later save has no known text that could match and stand
            // in its way.
            if (!read) {
                log(QFileInfo(xml).fileName() + ": not read" +
                    (aside.empty() ? QString() : ", kept as " + kept));
                // The default list is saved over the file later: the user learns where the
                // old one went.
                if (!aside.empty())
                    ShowMessage(QMessageBox::Warning, this,
                                QFileInfo(xml).fileName() + " could not be read. It was kept as " + kept +
                                    " and the default list is used.");
            }
        } else {
            // The older file is tried only when the new one does not exist. Reading no brushes
            // from it counts as a failure and leads to the defaults.
            read = ReadLegacyBrushList(ini, list.brushes, &list.active, log) > 0;
        }
        if (!read) {
            // Clears whatever a failed read left behind before the defaults go in. Without a list
            // panel there are no defaults, and the list stays empty.
            list = NBrushList();
            if (m_brushListPanel && eraser)
                m_brushListPanel->InitListEraser(list.brushes, list.groups);
            else if (m_brushListPanel)
                m_brushListPanel->InitListBrushNew(list.brushes, list.groups);
        }
        // Without a file, what this window holds is what it would write: a file another
        // instance writes first is left to it (see saveSettingsBrush).
        if (!QFileInfo::exists(xml))
            zelk::CVazavFileBrush::ListText(list.brushes, list.groups, list.active, 0, onDisk);
    };
    load(m_brushList, m_brushListOnDisk, m_files.brushNew, m_files.brush, false);
    load(m_eraserList, m_eraserListOnDisk, m_files.eraserNew, m_files.eraser, true);
    if (!m_brushListPanel) return;
    // The stored index may lie beyond the list: with five brushes, 9 becomes 4. An empty list is
    // handled apart and gives -1, since std::clamp must not be given an upper bound below the
    // lower one.
    const int last = int(m_brushList.brushes.size()) - 1;
    m_brushListPanel->SetBrush(last < 0 ? -1 : std::clamp(m_brushList.active, 0, last));
    m_brushListPanel->OnResize();
}

// The separate group files matter only where no new list file exists, since that one carries its
// own groups. Called before openSettingsBrush the groups would be lost, because that method
// empties both lists first.
void MainWindow::openSettingsBrushGroup()
{
    const TSettingsLog log = [this](const QString& line) { settingsLog(line); };
    if (!QFileInfo::exists(m_files.brushNew)) m_brushList.groups = ReadBrushGroups(m_files.brushGroup, log);
    if (!QFileInfo::exists(m_files.eraserNew))
        m_eraserList.groups = ReadBrushGroups(m_files.eraserGroup, log);
}

bool MainWindow::saveSettingsBrush()
{
    // A list that holds nothing was neither read nor built: its file stays as it is.
    auto save = [](const NBrushList& list, std::string& onDisk, const QString& path) {
        if (list.brushes.empty()) return true;
        std::string text;
        return zelk::CVazavFileBrush::ListText(list.brushes, list.groups, list.active, 0, text) &&
               WriteListText(path, std::move(text), onDisk);
    };
    // The results are taken one by one, so a failure with the brushes does not keep the erasers
    // from being saved.
    const bool brushes = save(m_brushList, m_brushListOnDisk, m_files.brushNew);
    const bool erasers = save(m_eraserList, m_eraserListOnDisk, m_files.eraserNew);
    const bool saved = brushes && erasers;
    if (!saved) settingsLog("Failed to save brush list");
    // Each failure is logged, but whether the user is told as well is left to m_brushListUnsaved,
    // which is informed of successes too.
    if (m_brushListUnsaved.Tell(saved)) ShowMessage(QMessageBox::Warning, this, "Failed to save brush list");
    return saved;
}

// The leading colons reach the free function, which is hidden here by the member of the same name.
QString MainWindow::PalettePath(int slot) const { return ::PalettePath(m_files.folder, slot); }

void MainWindow::openSettingsColorPalette()
{
    const TSettingsLog log = [this](const QString& line) { settingsLog(line); };
    QStringList files, kept;
    for (int slot = 0; slot < PALETTE_SLOTS; ++slot) {
        QString copy;
        m_palettes.ReadSlot(PalettePath(slot), slot, log, &copy);
        // Slots without a kept copy are left out of both lists, which keeps the pairs aligned. The
        // user then gets a single message for all damaged palettes instead of one for each.
        if (copy.isEmpty()) continue;
        files << PalettePath(slot);
        kept << copy;
    }
    if (m_palettePanel) m_palettePanel->syncPalette();
    tellKeptLists(files, kept);
}

// Imports one file into one slot. On failure the slot keeps its palette and the caller, such as
// onColorImportPalette, tells the user.
bool MainWindow::openSettingsColorPalette(const QString& file, int slot)
{
    const bool ok = m_palettes.ImportFile(file, slot, [this](const QString& line) { settingsLog(line); });
    if (!ok) settingsLog(QFileInfo(file).fileName() + ": no colour read, the palette is kept");
    return ok;
}

bool MainWindow::saveSettingsColorPalette(const QString& file, int slot)
{
    // The slot is checked first because it indexes the palettes on the same line; an invalid one
    // counts as a failed write.
    const bool ok =
        NPaletteSlots::ValidSlot(slot) && WritePaletteFile(file, m_palettes.palettes[size_t(slot)]);
    if (!ok) settingsLog(QFileInfo(file).fileName() + ": not written");
    return ok;
}

bool MainWindow::saveSettingsColorPalette()
{
    const bool ok = m_palettes.WriteAll(m_files.folder);
    if (!ok) settingsLog("Palette files: not all written");
    return ok;
}

bool MainWindow::importSettingsACO(const QString& file, int slot)
{
    return m_palettes.ImportACO(file, slot, [this](const QString& line) { settingsLog(line); });
}

bool MainWindow::exportSettingsACO(const QString& file, int slot) { return m_palettes.ExportACO(file, slot); }

void MainWindow::openSettingsColorHistory()
{
    QString kept;
    m_colorHistory = ReadColorHistory(
        m_files.colorHistory, [this](const QString& line) { settingsLog(line); }, &kept);
    if (m_historyPanel) m_historyPanel->updateControl();
    // Reset means the file's contents are not known, which differs from a known empty history.
    // That is why this is an optional, where the brush sizes use an empty list.
    m_colorHistoryOnDisk.reset();
    if (!kept.isEmpty())
        tellKeptLists({m_files.colorHistory}, {kept});
    else
        m_colorHistoryOnDisk = m_colorHistory;
}

// An unchanged empty history returns true even without a file, so none is created just to hold
// nothing.
bool MainWindow::saveSettingsColorHistory()
{
    // Another instance may have written the file since: a history unchanged here leaves
    // it, unless the file it holds has gone.
    if (m_colorHistoryOnDisk && SamePalette(*m_colorHistoryOnDisk, m_colorHistory) &&
        (m_colorHistory.empty() || QFileInfo(m_files.colorHistory).isFile()))
        return true;
    const bool ok = WriteColorHistory(m_files.colorHistory, m_colorHistory);
    // As with the brush sizes, a failed write leaves the known state alone and the next save tries
    // again.
    if (ok)
        m_colorHistoryOnDisk = m_colorHistory;
    else
        settingsLog(QFileInfo(m_files.colorHistory).fileName() + ": not written");
    return ok;
}

// Called after a change to the lists to have them saved a little later.
void MainWindow::listsChanged()
{
    if (!m_listSaveTimer) {
        m_listSaveTimer = new QTimer(this);
        m_listSaveTimer->setSingleShot(true);
        // Covers the sizes, palettes and colour history; the brush and eraser lists are not part
        // of this delayed save and go out through saveListFiles.
        connect(m_listSaveTimer, &QTimer::timeout, this, [this]() {
            saveSettingsBrushSize();
            saveSettingsColorPalette();
            saveSettingsColorHistory();
        });
    }
    // Starting a running timer sets it back to the full delay, so a burst of changes leads to one
    // save after the last of them.
    m_listSaveTimer->start(LIST_SAVE_DELAY_MS);
}

bool MainWindow::listSavePending() const { return m_listSaveTimer && m_listSaveTimer->isActive(); }

// Saves all lists at once and returns the names of those that failed. Each save is tried whatever
// happened to the ones before it.
QStringList MainWindow::saveListFiles()
{
    // The pending save is covered by the calls below, so the timer need not fire again.
    if (m_listSaveTimer) m_listSaveTimer->stop();
    // Its result is not added to the returned names, since saveSettingsBrush reports its own
    // failures.
    saveSettingsBrush();
    QStringList unsaved;
    if (!saveSettingsBrushSize()) unsaved << QFileInfo(m_files.brushSize).fileName();
    if (!saveSettingsColorPalette()) unsaved << "the palette files";
    if (!saveSettingsColorHistory()) unsaved << QFileInfo(m_files.colorHistory).fileName();
    if (!saveGrads()) unsaved << QFileInfo(m_files.grad).fileName();
    return unsaved;
}

// ---- the Color menu's palette files ----

void MainWindow::onColorImportPalette()
{
    const QString path = workaroundGetOpenFileName(this, Str(180), zelk::GetQtDesktopPath(), Str(182));
    // An empty path means no file was chosen, and the command ends without a message; the other
    // three commands do the same.
    if (path.isEmpty()) return;
    if (!openSettingsColorPalette(path, PaletteSlot())) {
        ShowMessage(QMessageBox::Warning, this, tr("Not supported palette format"));
        return;
    }
    // The import changed a slot in memory only; this schedules its palette file to be written.
    listsChanged();
    if (m_palettePanel) m_palettePanel->syncPalette();
}

// Exporting leaves the slots unchanged, so no delayed save is asked for.
void MainWindow::onColorExportPalette()
{
    const QString path = workaroundGetSaveFileName(this, Str(181), getSaveFolder(), Str(182));
    if (path.isEmpty()) return;
    if (!saveSettingsColorPalette(path, PaletteSlot()))
        ShowMessage(QMessageBox::Warning, this, tr("The palette could not be saved."));
}

void MainWindow::onColorImportACO()
{
    const QString path = workaroundGetOpenFileName(this, Str(183), zelk::GetQtDesktopPath(), Str(185));
    if (path.isEmpty()) return;
    // On failure the method returns before the save and the panel update, as no new palette is
    // there to show.
    if (!importSettingsACO(path, PaletteSlot())) {
        ShowMessage(QMessageBox::Warning, this, "Not supported ACO format");
        return;
    }
    listsChanged();
    if (m_palettePanel) m_palettePanel->syncPalette();
}

void MainWindow::onColorExportACO()
{
    const QString path = workaroundGetSaveFileName(this, Str(184), zelk::GetQtDesktopPath(), Str(185));
    if (path.isEmpty()) return;
    if (!exportSettingsACO(path, PaletteSlot())) ShowMessage(QMessageBox::Warning, this, "Save ACO Failed");
}
