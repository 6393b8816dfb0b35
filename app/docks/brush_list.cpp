/*
 * Shows a brush list or an eraser list in an engine-drawn view and keeps the stroke control
 * pointed at the selected record. Mouse input goes to the view, which changes the active index;
 * SetCurrentBrush then turns that index into the control's record, loads its tips and textures and
 * tells the docks, the editor and the canvas. The control and the editor hold plain pointers to
 * elements of the list vectors, so code that moves or drops records has to point them elsewhere
 * first or make the brush current again afterwards. The default lists are built from the preset
 * files named here, with presets made in code as the fallback.
 */
#include "app/docks/brush_list.h"

#include "_vazav/brush/vazav_folder.h"
#include "_vazav/codec/file_qvb.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_brush_list.h"
#include "app/settings/brush_list_model.h"
#include "app/shell/brush_edit_access.h"
#include "app/shell/man.h"
#include "zelk/blend/ui_mag.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The position in the table gives both the order in the default list and the catalogue number of
// the name: index 59, 060_blur.qvb, takes text 1060. An entry inserted or moved here therefore
// shifts the names of those after it unless the catalogue shifts too.
const char* const kPresetFiles[WidgetBrushList::PRESET_FILE_COUNT] = {
    "001_4pen.qvb",
    "002_7pen.qvb",
    "003_10pen.qvb",
    "004_15pen.qvb",
    "005_20pen.qvb",
    "006_50pen.qvb",
    "007_pen_np.qvb",
    "008_pen_fade.qvb",
    "009_eraser.qvb",
    "010_analog.qvb",
    "011_let_mag.qvb",
    "012_let_mag2.qvb",
    "013_drawing.qvb",
    "014_ballpoint.qvb",
    "015_marker.qvb",
    "016_marker_tex.qvb",
    "017_fountain.qvb",
    "018_ruling.qvb",
    "019_usuzumi.qvb",
    "020_neon.qvb",
    "021_pencil.qvb",
    "022_pencil_canvas.qvb",
    "023_pencil_sketch.qvb",
    "024_pencil_keito.qvb",
    "025_airbrush.qvb",
    "026_airbrush2.qvb",
    "027_wc.qvb",
    "028_wc_blur.qvb",
    "029_wc_flat.qvb",
    "030_wc_honwari.qvb",
    "031_wc_jinwari.qvb",
    "032_wc_sketch.qvb",
    "033_wc_flat.qvb",
    "034_oil.qvb",
    "035_crayon.qvb",
    "036_oil.qvb",
    "037_flame.qvb",
    "038_flame_mix.qvb",
    "039_wet_acrylic.qvb",
    "040_artpen.qvb",
    "041_acrylic_kasure.qvb",
    "042_acrylic_gata.qvb",
    "043_smoke.qvb",
    "044_hake.qvb",
    "045_jinwari.qvb",
    "046_kasure.qvb",
    "047_grunge1.qvb",
    "048_grunge2.qvb",
    "049_gusha_tex.qvb",
    "050_moco_spo.qvb",
    "051_sabi_roller.qvb",
    "052_particle.qvb",
    "053_splash.qvb",
    "054_neon_sanpu.qvb",
    "055_hinoko.qvb",
    "056_prism.qvb",
    "057_prism_heart.qvb",
    "058_kirakira.qvb",
    "059_kirakira_tegaki.qvb",
    "060_blur.qvb",
    "061_smudge.qvb",
    "062_mix.qvb",
    "063_edge.qvb",
    "064_edge2.qvb",
    "065_edge_np.qvb",
    "066_symm_lr.qvb",
    "067_symm_rot.qvb",
    "068_symm_rot2.qvb",
    "069_kakeami.qvb",
    "070_tenbyou.qvb",
    "071_kusamura.qvb",
    "072_mangafur.qvb",
    "073_fas.qvb",
    "074_fas2.qvb",
    "075_frill.qvb",
    "076_circle.qvb",
    "077_moji.qvb",
    "078_brick_line.qvb",
    "079_lace5.qvb",
    "080_lace7.qvb",
    "081_onpu.qvb",
    "082_bbs.qvb",
    "083_cyber_line.qvb",
    "084_cyber_stamp.qvb",
    "085_cat_foot.qvb",
    "086_dog_foot.qvb",
    "087_goodjob_en.qvb",
    "088_spark.qvb",
    "089_flag.qvb",
    "090_stitch.qvb",
    "091_dot.qvb",
    "092_stripe.qvb",
    "093_keepout.qvb",
    "094_leather.qvb",
    "095_rose.qvb",
    "096_sunflower.qvb",
    "097_ivy.qvb",
    "098_brick_color.qvb",
    "099_big_katsu.qvb",
    "100_mistheron.qvb",
};

// Resource paths, not disk paths; the last part of each becomes the file name in the user's
// texture folder.
const char* const kPresetTextures[] = {
    ":/images_brush/preset_canvas.qvp", ":/images_brush/preset_cloth.qvp",  ":/images_brush/preset_noise.qvp",
    ":/images_brush/preset_noise2.qvp", ":/images_brush/preset_sketch.qvp",
};

// The display name of built-in file i: its catalogue text, or, where the catalogue has
// none, the file's name without its number and extension.
QString PresetFileName(int i, const QString& file)
{
    // Index 0 asks for text 1001, index 99 for text 1100.
    const QString text = Trans_StrBrushList(1001 + i);
    if (!text.isEmpty()) return text;
    // The section runs from the second field to the end, so later underscores stay: 007_pen_np.qvb
    // gives pen_np.
    return QFileInfo(file).completeBaseName().section('_', 1);
}

// Tells by address whether a record is an element of this list. The answer holds until the vector
// next grows or shrinks, since its elements may then move.
bool PointsInto(const zelk::CBrushInfo* p, const NBrushList& list)
{
    // The end address is excluded: it lies one past the last record.
    return !list.brushes.empty() && p >= list.brushes.data() && p < list.brushes.data() + list.brushes.size();
}

} // namespace

// The scroll bar has to exist before SetViewType, which hands it to the view and lays it out. The
// widget starts on its own empty lists; no brush file is read here, only the file names are stored
// for InitListBrushNew.
WidgetBrushList::WidgetBrushList(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_brushScroll = m_eraserScroll = 0;
    SetViewType(0);
    m_view.SetActiveIndex(0);

    InitShellResources();
    zelk::GetQtResource(QStringLiteral(":/images/gear_12.png"), &m_gearIcon);
    m_view.SetIconGear(&m_gearIcon);
    zelk::ApplyUIMag(&m_gearIcon);

    // The menu has no parent, so the unique_ptr frees it. The actions belong to the widget, as
    // adding an action to a QMenu does not pass ownership.
    m_removeMenu = std::make_unique<QMenu>();
    m_actRemove = MakeAction(Trans_StrBrushBottom(2), TBrushListCommand::Remove);
    m_removeMenu->addAction(m_actRemove);
    m_actGroupName = MakeAction(Trans_StrBrushList(8), TBrushListCommand::GroupName);
    m_actGroupDelete = MakeAction(Trans_StrBrushList(9), TBrushListCommand::GroupDelete);
    m_actGroupUpper = MakeAction(Trans_StrBrushList(11), TBrushListCommand::GroupUpper);
    m_actGroupLower = MakeAction(Trans_StrBrushList(12), TBrushListCommand::GroupLower);
    m_actExport = MakeAction(Trans_StrBrushList(31) + "...", TBrushListCommand::Export);
    m_actImport = MakeAction(Trans_StrBrushList(32) + "...", TBrushListCommand::Import);
    m_actConvert = MakeAction(QStringLiteral("Convert To Unified"), TBrushListCommand::Convert);

    connect(m_scrollBar, &QScrollBar::valueChanged, this, &WidgetBrushList::onScroll);
    connect(m_scrollBar, &QScrollBar::sliderReleased, this, &WidgetBrushList::onSliderReleased);

    InitPresetTextures();
    // Ticks about twenty times a second, which sets the speed of the scrolling during a drag in
    // timerEvent.
    m_timerId = startTimer(50);
    for (const char* file : kPresetFiles) m_presetFiles << QString::fromLatin1(file);
}

// Runs before the members are destroyed, so the widget's own lists still exist for the address
// test. A current record from outside both lists is left in place.
WidgetBrushList::~WidgetBrushList()
{
    zelk::CVazavControl* control = zelk::HM()->Control();
    const zelk::CBrushInfo* current = control->Brush().Info();
    if (PointsInto(current, *m_brushes) || PointsInto(current, *m_erasers))
        control->SetBrushInfo(&control->PenInfo());
}

// The action is a child of the widget and lives as long as it does, so it can be put into the
// short-lived context menus again and again.
QAction* WidgetBrushList::MakeAction(const QString& text, TBrushListCommand command)
{
    auto* action = new QAction(text, this);
    connect(action, &QAction::triggered, this, [this, command]() { Command(command); });
    return action;
}

QAction* WidgetBrushList::GroupAction(TBrushListCommand command) const
{
    switch (command) {
    case TBrushListCommand::Remove: return m_actRemove;
    case TBrushListCommand::GroupName: return m_actGroupName;
    case TBrushListCommand::GroupDelete: return m_actGroupDelete;
    case TBrushListCommand::GroupUpper: return m_actGroupUpper;
    case TBrushListCommand::GroupLower: return m_actGroupLower;
    case TBrushListCommand::Export: return m_actExport;
    case TBrushListCommand::Import: return m_actImport;
    case TBrushListCommand::Convert: return m_actConvert;
    }
    return nullptr;
}

void WidgetBrushList::Log(const QString& line) const
{
    if (m_hooks.log) m_hooks.log(line);
}

void WidgetBrushList::Command(TBrushListCommand command)
{
    // Commands handled inside the widget end here; the hook sees just those that ManageCommand
    // turns down.
    if (ManageCommand(command)) return;
    if (!m_hooks.command) {
        qWarning("A brush list command is used before its hook is installed");
        return;
    }
    m_hooks.command(command);
}

void WidgetBrushList::Bind(NBrushList* brushes, NBrushList* erasers)
{
    // A null argument falls back to the widget's own list, so both pointers can be followed
    // without a check.
    m_brushes = brushes ? brushes : &m_ownBrushes;
    m_erasers = erasers ? erasers : &m_ownErasers;
    // The view still holds pointers into the lists bound before; setting the same type again hands
    // it the new ones.
    SetViewType(m_viewType);
}

// ---- layout and lists ----

void WidgetBrushList::OnResize()
{
    const int w = width(), h = height();
    const int barWidth = zelk::CVazav::MagInt(20);
    m_scrollBar->setGeometry(w - barWidth, 0, barWidth, h);
    // The view gets at least one pixel each way: a widget 10 wide with a bar of 20 would otherwise
    // ask for a width of -10.
    m_view.OnResize(std::max(w - m_scrollBar->width(), 1), std::max(h, 1), 0, 0);
    repaint();
}

void WidgetBrushList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    OnResize();
}

void WidgetBrushList::SetViewType(int type)
{
    // Shown() picks the list by this value, so it changes together with the view. The two types
    // pass separate scroll variables, which lets each list keep its place when the user switches
    // between them.
    m_viewType = type;
    if (type == 0)
        m_view.Initialize(m_scrollBar, 0, &m_brushes->brushes, &m_brushes->groups, &m_brushes->active,
                          &m_brushScroll);
    else if (type == 1)
        m_view.Initialize(m_scrollBar, 0, &m_erasers->brushes, &m_erasers->groups, &m_erasers->active,
                          &m_eraserScroll);
    OnResize();
}

void WidgetBrushList::InitListBrushNew(std::vector<zelk::CBrushInfo>& brushes,
                                       std::vector<zelk::CBrushListGroup>& groups)
{
    (void)groups;
    InitListBrushNew(brushes);
}

void WidgetBrushList::InitListEraser(std::vector<zelk::CBrushInfo>& brushes,
                                     std::vector<zelk::CBrushListGroup>& groups)
{
    (void)groups;
    AppendDefaultErasers(brushes);
}

QString WidgetBrushList::PresetFolder() const
{
    // File names are appended directly to this path, so a folder that was set has to end with a
    // slash, as the default does.
    if (!m_presetFolder.isEmpty()) return m_presetFolder;
    return QCoreApplication::applicationDirPath() + "/brush_preset/";
}

// Appends and does not clear: a caller that wants a fresh list empties it first, as RestorePreset
// does. Appending can move the records already there, so nothing may hold a pointer to them
// meanwhile.
void WidgetBrushList::InitListBrushNew(std::vector<zelk::CBrushInfo>& brushes)
{
    const QString folder = PresetFolder();
    Log("dirPath: " + QCoreApplication::applicationDirPath());
    Log("presetPath: " + folder);
    const std::wstring bitmaps = zelk::CVazavFolder::GetBrushBitmap();
    const std::wstring textures = zelk::CVazavFolder::GetBrushTexture();
    for (int i = 0; i < m_presetFiles.size(); ++i) {
        const QString path = folder + m_presetFiles[i];
        if (!QFileInfo::exists(path)) {
            Log("path not found: " + path);
            continue;
        }
        Log("path: " + path);
        // Taken after the check for a missing file, so that the continue above cannot leave the
        // wait cursor on.
        const int cursor = zelk::BeginWaitCursor();
        zelk::CBrushInfo record;
        // A file that does not read adds nothing: a half-read record would draw as
        // something the user never chose.
        if (zelk::CVazavFileQVB::Import(path.toStdWString(), record, bitmaps, textures)) {
            // The name stored in the file is replaced. It is looked up by the position in the file
            // table, not in the list, so a skipped file does not shift the names of those after
            // it.
            record.m_name = PresetFileName(i, m_presetFiles[i]).toStdWString();
            brushes.push_back(record);
            Log("QVB Imported: " + QString::fromStdWString(record.m_name));
        } else {
            Log("QVB not imported: " + path);
        }
        zelk::EndWaitCursor(cursor);
    }
    // Tests the whole list, not just what was read now: a list that came in with records gets no
    // presets even when no file could be read.
    if (brushes.empty()) InitListBrush(brushes);
    OnResize();
}

bool WidgetBrushList::RestorePreset(const std::function<bool()>& save)
{
    const int cursor = zelk::BeginWaitCursor();
    zelk::CVazavControl* control = zelk::HM()->Control();
    // Nothing may point into the lists while they are rebuilt.
    control->SetBrushInfo(&control->PenInfo());
    while (!m_brushes->brushes.empty()) m_brushes->brushes.pop_back();
    InitListBrushNew(m_brushes->brushes);
    while (!m_erasers->brushes.empty()) m_erasers->brushes.pop_back();
    AppendDefaultErasers(m_erasers->brushes);
    // The view is set up again on the rebuilt vectors before an index is selected in them.
    SetViewType(m_viewType);
    m_view.InitCache();
    // An empty list has no entry 0; -1 stands for no selection.
    m_view.SetActiveIndex(Shown().brushes.empty() ? -1 : 0);
    SetCurrentBrush();
    OnResize();
    // Saving comes last, when both lists are complete. Without a save function the result is true;
    // a failed save leaves the rebuilt lists in memory.
    const bool saved = !save || save();
    zelk::EndWaitCursor(cursor);
    return saved;
}

void WidgetBrushList::InitPresetTexture(const QString& path)
{
    const QString folder = QString::fromStdWString(zelk::CVazavFolder::GetBrushTexture());
    if (folder.isEmpty() || !QFileInfo::exists(path)) return;
    // QFile::copy refuses to overwrite, so a texture of that name already in the folder stays as
    // the user has it.
    QFile::copy(path, folder + QFileInfo(path).fileName());
}

void WidgetBrushList::InitPresetTextures()
{
    for (const char* path : kPresetTextures) InitPresetTexture(QString::fromLatin1(path));
}

// ---- the current brush ----

zelk::CBrushInfo* WidgetBrushList::activeBrush() { return zelk::HM()->Control()->BrushInfo(); }

void WidgetBrushList::SetBrush(int index)
{
    NBrushList& list = Shown();
    const int last = int(list.brushes.size()) - 1;
    // With five records, 9 becomes 4 and -3 becomes 0. The empty list is handled apart because
    // std::clamp needs its lower bound not to exceed the upper one, and last is then -1.
    m_view.SetActiveIndex(last < 0 ? -1 : std::clamp(index, 0, last));
    SetCurrentBrush();
}

// Makes the active entry of the shown list the record strokes draw with. It has to be called again
// whenever the active index changes or records move, because the control keeps the address and not
// the index.
void WidgetBrushList::SetCurrentBrush()
{
    NBrushList& list = Shown();
    zelk::HeronManager* hm = zelk::HM();
    zelk::CVazavControl* control = hm->Control();
    // With no record left, the control falls back to the pen record it owns, and the editor is
    // told to let go of its old one.
    if (list.brushes.empty()) {
        control->SetBrushInfo(&control->PenInfo());
        if (m_editDialog) m_editDialog->rebindBrush(nullptr);
        return;
    }
    const int i = list.active;
    // An index of -1 means no selection and goes on to the refresh below with a null record.
    // Another index outside the list, such as 5 with five records, just puts the control back on
    // its own record.
    if (i != -1 && (i < 0 || size_t(i) >= list.brushes.size())) {
        control->SetBrushInfo(&control->PenInfo());
        return;
    }
    // The record's tables and the shared tips are rewritten below: a stroke still
    // drawing with them must end first.
    if (m_hooks.waitBrushIdle && !m_hooks.waitBrushIdle()) {
        Log("SetCurrentBrush: a stroke is still drawing, the brush is kept");
        return;
    }
    const int cursor = zelk::BeginWaitCursor();
    // Stays null when nothing is selected; the editor and the canvas hook below take null in that
    // case.
    zelk::CBrushInfo* e = nullptr;
    if (i == -1) {
        control->SetBrushInfo(&control->PenInfo());
    } else {
        e = MakeListBrushCurrent(list);
        // Unified brushes load their tips and stroke textures in two steps; for the other kinds
        // LoadBrushFiles does the loading.
        if (e->IsUnified()) {
            m_resources.LoadBrushTipUnified(e);
            LoadBrushTexture(e, &m_resources, m_hooks.log);
        } else {
            m_resources.LoadBrushFiles(e);
        }
    }
    // The docks, the editor and the canvas are told after the loading, so that what they show is
    // drawn with the new tips and textures.
    if (m_hooks.refreshBrushDocks) m_hooks.refreshBrushDocks();
    // A visible editor is filled from the record. A hidden one is just pointed at it, so that it
    // does not keep the address of a record that may since have moved.
    if (m_editDialog) {
        if (e && m_editDialog->editorVisible())
            m_editDialog->getBrushInfo(e, true);
        else
            m_editDialog->rebindBrush(e);
    }
    if (m_hooks.showOnCanvas) m_hooks.showOnCanvas(e);
    if (m_hooks.refreshScriptEditor) m_hooks.refreshScriptEditor();
    zelk::EndWaitCursor(cursor);
}

// Stops at the end without wrapping: with five records and entry 4 active, 5 is clamped back to 4.
// From no selection (-1) it goes to entry 0.
void WidgetBrushList::NextBrush()
{
    NBrushList& list = Shown();
    const int last = int(list.brushes.size()) - 1;
    m_view.SetActiveIndex(last < 0 ? -1 : std::clamp(list.active + 1, 0, last));
    SetCurrentBrush();
    repaint();
}

// The counterpart of NextBrush: entry 0 stays at 0, and no selection (-1 - 1 = -2) also ends at 0.
void WidgetBrushList::PrevBrush()
{
    NBrushList& list = Shown();
    const int last = int(list.brushes.size()) - 1;
    m_view.SetActiveIndex(last < 0 ? -1 : std::clamp(list.active - 1, 0, last));
    SetCurrentBrush();
    repaint();
}

void WidgetBrushList::ClearCache()
{
    // Passes the control's current record, so the thumbnails of other brushes are kept.
    m_view.ClearCache(activeBrush());
    Log("ClearCache");
}

// ---- the editor ----

IBrushEditDialog* WidgetBrushList::GetEditDialog()
{
    // The editor is made at first use and kept. GetBrushEdit may give null, which the callers
    // check; the next call then asks again.
    if (!m_editDialog) m_editDialog = GetBrushEdit(this);
    return m_editDialog;
}

bool WidgetBrushList::EditDialogVisible() const { return m_editDialog && m_editDialog->editorVisible(); }

// Opens the editor on the element inside the list, not on a copy, so edits change the list
// directly. Nothing happens on a group header or without a selected record.
void WidgetBrushList::OpenEditDialog()
{
    NBrushList& list = Shown();
    if (list.brushes.empty() || m_view.OnHeader()) return;
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (list.active < 0 || size_t(list.active) >= list.brushes.size()) return;
    if (IBrushEditDialog* editor = GetEditDialog()) {
        editor->getBrushInfo(&list.brushes[size_t(list.active)], true);
        editor->showEditor();
    }
}

// Takes the record from the caller instead of the selection, so neither the active index nor the
// header state matters. An editor already open is filled with the new record and stays open.
void WidgetBrushList::ShowEditDialog(zelk::CBrushInfo* record)
{
    IBrushEditDialog* editor = GetEditDialog();
    if (!editor) return;
    editor->getBrushInfo(record, true);
    if (!editor->editorVisible()) editor->showEditor();
}

void WidgetBrushList::ToggleEditDialog()
{
    IBrushEditDialog* editor = GetEditDialog();
    if (!editor) return;
    // Showing goes through OpenEditDialog and its checks, so with no usable selection the editor
    // stays hidden.
    if (editor->editorVisible())
        editor->hideEditor();
    else
        OpenEditDialog();
}

// ---- events ----

void WidgetBrushList::onScroll(int value)
{
    // When the call comes from the bar itself the value is already set; Qt then emits no second
    // valueChanged, and the slot does not call itself endlessly.
    m_scrollBar->setValue(value);
    m_view.UpdateView(nullptr, false);
    repaint();
}

// The position is saved when the user lets go of the slider, not at the values passed on the way.
void WidgetBrushList::onSliderReleased() { m_view.SaveScrollPos(); }

void WidgetBrushList::paintEvent(QPaintEvent* e)
{
    (void)e;
    ApplyGearColor(m_gearIcon);
    QPainter painter(this);
    m_view.UpdateView(&painter, false);
}

void WidgetBrushList::mousePressEvent(QMouseEvent* e)
{
    // Buttons other than the right one count as primary. The choice is kept for the moves and the
    // release that follow, so a drag is handled throughout as the button that started it.
    m_pressButton = e->button() == Qt::RightButton ? zelk::ButtonSecondary : zelk::ButtonPrimary;
    m_view.OnMouseDown(e->x(), e->y(), m_pressButton);
    // Painted before the brush is made current, because SetCurrentBrush may wait for a stroke and
    // read files; the click shows at once.
    repaint();
    SetCurrentBrush();
}

void WidgetBrushList::mouseMoveEvent(QMouseEvent* e)
{
    m_view.OnMouseMove(e->x(), e->y(), m_pressButton);
    repaint();
}

void WidgetBrushList::mouseReleaseEvent(QMouseEvent* e)
{
    // A drop moves records a stroke may still be drawing with: it waits for the stroke,
    // and is dropped (as a release over nothing) when the stroke goes on.
    if (m_view.Pressed() && m_view.CanDragInsert() && m_hooks.waitBrushIdle && !m_hooks.waitBrushIdle())
        m_view.OnMouseMove(99999, 99999, m_pressButton);
    // A finished drop rearranges the records in here, which is why the wait for the stroke comes
    // before this call.
    const zelk::NBrushListClick r = m_view.OnMouseUp(e->x(), e->y(), m_pressButton);
    repaint();
    // The brush moved: the control follows it to its new place.
    if (r.code == 1) SetCurrentBrush();
    // A right-button release opens the menu whatever the click result was; code 2 opens the editor
    // for the primary button alone.
    if (m_pressButton == zelk::ButtonSecondary)
        ShowContextMenu(e->globalPos());
    else if (r.code == 2)
        OpenEditDialog();
    // The drop or a menu command may have changed the length of the list, so the view and the
    // scroll bar are laid out again.
    OnResize();
}

void WidgetBrushList::ShowContextMenu(const QPoint& global)
{
    // Cleared first, so that a group command cannot act on the group of an earlier menu.
    m_menuGroup = -1;
    QMenu menu;
    if (m_view.OnHeader() && m_view.OnGroupValue() >= 0) {
        m_menuGroup = m_view.OnGroupValue();
        const int groups = int(Shown().groups.size());
        // A group can be deleted only when it holds no brushes.
        m_actGroupDelete->setEnabled(m_view.GetGroup(m_menuGroup).empty());
        // With three groups, the first can only go down, the middle one both ways and the last
        // only up; a single group cannot move.
        m_actGroupUpper->setEnabled(groups >= 2 && m_menuGroup > 0);
        m_actGroupLower->setEnabled(groups >= 2 && m_menuGroup < groups - 1);
        menu.addAction(m_actGroupName);
        menu.addAction(m_actGroupDelete);
        menu.addSeparator();
        menu.addAction(m_actGroupUpper);
        menu.addAction(m_actGroupLower);
    } else {
        // Without the hook the tool counts as not the eraser, and export and import stay
        // available.
        const bool eraser = m_hooks.eraserTool && m_hooks.eraserTool();
        m_actExport->setEnabled(!eraser);
        m_actImport->setEnabled(!eraser);
        const zelk::CBrushInfo* current = activeBrush();
        // Conversion is offered for a record that is neither unified already nor a program. The
        // action is not added to this menu; GroupAction hands it out, with the state set here.
        m_actConvert->setEnabled(current && !current->IsUnified() && !current->IsProgram());
        menu.addAction(m_actExport);
        menu.addAction(m_actImport);
    }
    // Blocks until the menu closes. The menu object goes away on return, while its actions stay
    // with the widget.
    menu.exec(global);
}

void WidgetBrushList::mouseDoubleClickEvent(QMouseEvent* e)
{
    bool header = false;
    const int hit = m_view.GetIndex(e->x(), e->y(), &header);
    if (hit != -1 && !header) {
        OpenEditDialog();
        return;
    }
    // Qt sends the second press of a double click as this event instead of a press, so it is
    // passed on by hand; otherwise quick clicks on a header would lose every second one.
    m_view.OnMouseDown(e->x(), e->y(), zelk::ButtonPrimary);
}

void WidgetBrushList::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    // Coordinates far outside the panel leave the view with nothing under the pointer, so the
    // highlight of the last entry does not remain.
    m_view.OnMouseMove(99999, 99999, zelk::ButtonPrimary);
    repaint();
}

void WidgetBrushList::wheelEvent(QWheelEvent* e)
{
    // An event without movement is dropped, as the test below would take its zero for a downward
    // turn.
    if (e->angleDelta().isNull() && e->pixelDelta().isNull()) return;
    const int step = m_view.HL();
    // Only the direction counts, not the amount: deltas of 120 and 240 both move up by one step.
    // QScrollBar keeps the result within its range.
    m_scrollBar->setValue(m_scrollBar->value() + (e->angleDelta().y() > 0 ? -step : step));
    repaint();
}

void WidgetBrushList::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timerId) return;
    if (m_view.Pressed()) {
        // The cursor is read directly because a pointer held still beyond the edge sends no move
        // events, yet the list has to go on scrolling.
        const QPoint p = mapFromGlobal(QCursor::pos());
        // Ten units per tick make about 200 a second while the pointer is above the widget; below
        // it the bar moves the other way at the same rate.
        if (p.y() < 0) m_scrollBar->setValue(m_scrollBar->value() - 10);
        if (p.y() > height()) m_scrollBar->setValue(m_scrollBar->value() + 10);
    }
    // Repaints only when the view reports a change, so an idle list is not redrawn twenty times a
    // second.
    if (m_view.OnTimer()) repaint();
}
