// The brush list's changes of its own content: inserting a brush record, the ways of
// making a new brush, duplicating and deleting brushes with the clean-up of the files
// no brush names any more, and the brush groups.
//
// The stroke control points into the shown list, and a stroke on the brush thread
// reads that record while it draws: every change that moves or drops records goes
// through ChangeLists, which waits for the thread to run dry first. Every change
// saves both lists at once, groups included.
#include "app/docks/brush_list.h"

#include "_vazav/brush/vazav_folder.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_document_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/brush_dock_hooks.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_brush_bottom.h"
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_brush_list.h"
#include "app/i18n/trans_main.h"
#include "app/shell/brush_edit_access.h"
#include "app/shell/brush_edit_dock.h"
#include "app/shell/brush_manage_dialogs.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "zelk/core/file.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/qt_paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

namespace {

// A canvas larger than this on either side makes no brush.
constexpr int CANVAS_MAX_SIDE = 1024;

void Tell(QWidget* parent, const QString& text) { ShowMessage(QMessageBox::Warning, parent, text); }

// Every tip file name the brush names, in any stroke.
void TipFiles(const zelk::CBrushInfo& brush, std::set<std::wstring>& files)
{
    for (int s = 0; s < zelk::CBrushUnified::STROKE_COUNT; ++s) {
        const zelk::CBrushUnifiedStroke& stroke = brush.m_unified.Stroke(s);
        for (int t = 0; t < stroke.TipNum(); ++t)
            if (!stroke.Tip(t)->File().empty()) files.insert(stroke.Tip(t)->File());
    }
}

bool NamesTip(const std::vector<zelk::CBrushInfo>& list, const std::wstring& file)
{
    for (const zelk::CBrushInfo& b : list) {
        std::set<std::wstring> files;
        TipFiles(b, files);
        if (files.count(file)) return true;
    }
    return false;
}

bool NamesScript(const std::vector<zelk::CBrushInfo>& list, const std::wstring& file)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const zelk::CBrushInfo& b) { return b.m_prop.m_fileName == file; });
}

// Removes folder + name; only a bare name, so a damaged record cannot reach out of its
// folder. A file that will not go is reported.
void RemoveStored(const std::wstring& folder, const std::wstring& name, QWidget* parent)
{
    if (folder.empty() || !zelk::CVazavBrushResource::IsBareFileName(name)) return;
    const QString path = QString::fromStdWString(folder + name);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        Tell(parent, Trans_StrBrushBottom(34) + "\n\n" + QFileInfo(path).fileName());
}

bool ValidIndex(const NBrushList& list, int i) { return i >= 0 && size_t(i) < list.brushes.size(); }

// The canvas's document written to path as a package, and left as it was: the
// package road names the document after the file it wrote and counts its layers as
// saved, which would send the next save to the temporary file and have a fast save
// of the user's own file keep the old pixels of every layer edited since.
zelk::NHeronFileResult SaveCopy(zelk::HeronCanvas& canvas, const QString& path)
{
    std::wstring name;
    std::vector<std::pair<bool, bool>> flags;
    auto layers = [&flags](zelk::CVazavEngine& e, bool restore) {
        for (int i = 0; i < e.LayerNum(); ++i) {
            zelk::CVazavLayer* layer = e.LayerAt(i);
            if (!restore) {
                flags.emplace_back(layer && layer->IsEdited(), layer && layer->IsNew());
            } else if (layer && size_t(i) < flags.size()) {
                layer->SetEdited(flags[size_t(i)].first);
                layer->SetNew(flags[size_t(i)].second);
            }
        }
    };
    const bool read = canvas.RunEdit([&](zelk::CVazavEditContext& context) {
        name = context.Core()->FileName();
        layers(*context.Core(), false);
    }) == zelk::THeronGuard::Done;
    if (!read) return {zelk::THeronFileCode::Refused, Trans_StrBrushBottom(35), 0, {}};
    const zelk::NHeronFileResult written =
        zelk::HeronDocument::Save(canvas, path.toStdWString(), zelk::THeronSaveFormat::Qvp);
    canvas.RunEdit([&](zelk::CVazavEditContext& context) {
        context.Core()->SetFileName(name);
        layers(*context.Core(), true);
    });
    return written;
}

// A copy of the picture or package at path into the brush bitmap folder becomes a
// bitmap brush named by its base name; a copy that fails is told.
void AddStoredBitmap(WidgetBrushList& list, const QString& path)
{
    QString base;
    const QString stored = WidgetBrush::CopyBrush(path, base);
    if (stored.isEmpty()) {
        Tell(&list, Trans_StrBrushBottom(32) + "\n\n" + QFileInfo(path).fileName());
        return;
    }
    list.AddBrushBitmap(stored, base);
}

} // namespace

bool WidgetBrushList::ChangeLists(const std::function<void()>& change)
{
    if (m_hooks.waitBrushIdle && !m_hooks.waitBrushIdle()) {
        Log("ChangeLists: a stroke is still drawing, the list is kept");
        return false;
    }
    zelk::CVazavControl* control = zelk::HM()->Control();
    control->SetBrushInfo(&control->PenInfo());
    if (m_editDialog) m_editDialog->rebindBrush(nullptr);
    change();
    SetCurrentBrush();
    return true;
}

zelk::CBrushInfo* WidgetBrushList::AddBrush(zelk::CBrushInfo& record)
{
    if (record.IsUnified()) return nullptr;
    NBrushList& list = Shown();
    const bool valid = ValidIndex(list, list.active);
    record.m_group = valid ? list.brushes[size_t(list.active)].m_group : -1;
    const int at = valid ? list.active + 1 : int(list.brushes.size());
    const zelk::CBrushInfo copy = record;
    if (!ChangeLists([&] {
            list.brushes.insert(list.brushes.begin() + at, copy);
            m_view.SetActiveIndex(at);
        }))
        return nullptr;
    BrushEditSaveList();
    OnResize();
    if (size_t(at) + 1 == list.brushes.size()) m_view.SetEndScrollbar();
    return &list.brushes[size_t(at)];
}

void WidgetBrushList::AddBrushNormal()
{
    zelk::CBrushInfo record;
    if (zelk::CBrushInfo* e = AddBrush(record)) ShowEditDialog(e);
}

void WidgetBrushList::AddBrushEraser()
{
    zelk::CBrushInfo record;
    record.SetEraser();
    record.m_name = Trans_StrBrushList(3).toStdWString();
    if (zelk::CBrushInfo* e = AddBrush(record)) ShowEditDialog(e);
}

void WidgetBrushList::AddBrushBitmap()
{
    const QString path = workaroundGetOpenFileName(this, QString(), zelk::GetQtDesktopPath(),
                                                   QStringLiteral("PNG/QVP (*.png *.qvp)"));
    if (path.isEmpty()) return;
    // Refused as a drop refuses it: a picture no tip reads from made a brush that drew
    // nothing.
    QString error;
    if (!WidgetBrush::TakesAsTip(path, &error)) {
        Tell(this, error);
        return;
    }
    AddStoredBitmap(*this, path);
}

void WidgetBrushList::AddBrushBitmap(const QString& fileName, const QString& name)
{
    zelk::CBrushInfo record;
    WidgetBrush::InitBitmapBrush(record, fileName, name);
    if (zelk::CBrushInfo* e = AddBrush(record)) ShowEditDialog(e);
}

void WidgetBrushList::AddBrushBitmap(zelk::CImageTile<zelk::CImage32, 128>& image, const QString& name)
{
    const QString folder = QString::fromStdWString(zelk::CVazavFolder::GetBrushBitmap());
    const QString wanted = folder + QString::number(QDateTime::currentSecsSinceEpoch()) + "_canvas.png";
    const QString path = QString::fromStdWString(zelk::NoDuplicatePath(wanted.toStdWString()));
    QImage picture;
    zelk::SetQtImage(&image, &picture, 72);
    if (folder.isEmpty() || !zelk::SaveQtImageFile(picture, path, "PNG")) {
        Tell(this, Trans_StrBrushBottom(32) + "\n\n" + QFileInfo(path).fileName());
        return;
    }
    AddBrushBitmap(QFileInfo(path).fileName(), name);
}

void WidgetBrushList::AddBrushScript()
{
    const QString path = workaroundGetOpenFileName(this, QString(), zelk::GetQtDesktopPath(),
                                                   QStringLiteral("Brush Script (*.bs)"));
    if (path.isEmpty()) return;
    // The dock checks, stores and adds the script; only the dock of this list may.
    WidgetBrush* dock = Man()->m_brush;
    if (dock && dock->List() == this) dock->AddBrushScriptFile(path);
}

void WidgetBrushList::AddBrushCanvas(int mode)
{
    WidgetCanvas* window = BrushDockActiveCanvas();
    zelk::HeronCanvas* canvas = window ? window->Canvas() : nullptr;
    if (!canvas || !canvas->Data()) return;
    const zelk::CVazavEngine& engine = canvas->Engine();
    if (engine.Width() > CANVAS_MAX_SIDE || engine.Height() > CANVAS_MAX_SIDE) {
        Tell(this, Trans_StrBrushList(33));
        return;
    }
    QTemporaryDir dir;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hhmmss"));
    zelk::NHeronFileResult written;
    QString path;
    if (mode == 1) {
        path = dir.filePath(stamp + ".qvp");
        if (dir.isValid()) written = SaveCopy(*canvas, path);
    } else {
        path = dir.filePath(stamp + ".png");
        zelk::NHeronExportOptions options;
        options.transparent = false;
        if (dir.isValid())
            written = zelk::HeronDocument::Export(*canvas, path.toStdWString(), zelk::THeronSaveFormat::Png,
                                                  options);
    }
    if (!dir.isValid() || !written.Ok()) {
        Tell(this,
             Trans_StrBrushBottom(33) + (written.message.isEmpty() ? QString() : "\n\n" + written.message));
        return;
    }
    AddStoredBitmap(*this, path);
}

void WidgetBrushList::AddBrushUnified()
{
    zelk::CBrushInfo record;
    record.SetType(zelk::BrushUnified);
    record.m_name = L"Unified Brush";
    AddBrush(record);
}

namespace {

NBrushPresetChoice PresetChoice(bool unified, zelk::CVazavBrushResource* resources,
                                const std::function<void(const QString&)>& log)
{
    NBrushPresetChoice choice;
    choice.unified = unified;
    if (unified) {
        choice.names << QStringLiteral("---");
        for (int n = 1; n <= 5; ++n) choice.names << WidgetBrushList::PresetNameUnified(n);
        choice.apply = [](zelk::CBrushInfo& record, int n) { WidgetBrushList::SetPresetUnified(&record, n); };
    } else {
        for (int n = 0; n < WidgetBrushList::PRESET_COUNT; ++n)
            choice.names << WidgetBrushList::PresetName(n);
        choice.apply = [](zelk::CBrushInfo& record, int n) { WidgetBrushList::SetPreset(&record, n); };
    }
    choice.loadTexture = [resources, log](zelk::CBrushInfo& record) {
        // The shared textures are what a stroke reads: never while one draws.
        if (BrushEditWaitIdle()) WidgetBrushList::LoadBrushTexture(&record, resources, log);
    };
    return choice;
}

// The chooser's record goes after the active brush; a unified one is told it cannot.
// The lists are saved either way.
void AddChosenPreset(WidgetBrushList& list, bool unified, const std::function<void(const QString&)>& log)
{
    zelk::CBrushInfo record;
    if (!RunBrushPresetDialog(PresetChoice(unified, &list.Resources(), log), record)) {
        // The chooser's previews loaded their textures over the current brush's.
        list.SetCurrentBrush();
        return;
    }
    if (record.IsUnified()) Tell(&list, Trans_StrBrushBottom(30));
    if (!list.AddBrush(record)) list.SetCurrentBrush();
    list.OnResize();
    BrushEditSaveList();
}

} // namespace

void WidgetBrushList::AddBrushPreset() { AddChosenPreset(*this, false, m_hooks.log); }

void WidgetBrushList::AddBrushPresetUnified() { AddChosenPreset(*this, true, m_hooks.log); }

void WidgetBrushList::AddBrushStore() { RunBrushStore(this); }

void WidgetBrushList::AddFolder()
{
    QString name = Trans_StrMain(72);
    if (!RunBrushGroupDialog(name)) return;
    zelk::CBrushListGroup group;
    group.m_expanded = true;
    group.m_name = name.toStdWString();
    Shown().groups.push_back(group);
    OnResize();
    SetCurrentBrush();
    BrushEditSaveList();
}

void WidgetBrushList::DuplicateActiveBrush()
{
    NBrushList& list = Shown();
    const int at = list.active;
    if (!ValidIndex(list, at)) return;
    zelk::CBrushInfo copy = list.brushes[size_t(at)];
    copy.UpdateUniqueID();
    if (!ChangeLists([&] {
            list.brushes.insert(list.brushes.begin() + at, copy);
            m_view.SetActiveIndex(at);
        }))
        return;
    OnResize();
    if (size_t(at) + 2 == list.brushes.size()) m_view.SetEndScrollbar();
    BrushEditSaveList();
}

void WidgetBrushList::DeleteBrush(int index)
{
    NBrushList& list = Shown();
    if (!ValidIndex(list, index)) return;
    const zelk::CBrushInfo& gone = list.brushes[size_t(index)];
    // Its own pictures: every tip of a unified brush, the first tip's of the others
    // (their other tips are left-overs no stroke of theirs draws).
    std::set<std::wstring> tips;
    if (gone.IsUnified()) {
        TipFiles(gone, tips);
    } else if (gone.UseBitmapFile()) {
        const zelk::CBrushUnifiedTip* first = gone.Stroke0().Tip(0);
        if (first && !first->File().empty()) tips.insert(first->File());
    }
    const std::wstring script = gone.IsProgram() ? gone.m_prop.m_fileName : std::wstring();
    if (!ChangeLists([&] {
            list.brushes.erase(list.brushes.begin() + index);
            const int last = int(list.brushes.size()) - 1;
            m_view.SetActiveIndex(last < 0 ? -1 : std::min(index, last));
        }))
        return;
    // A file goes only when no brush of either list names it any more.
    for (const std::wstring& tip : tips)
        if (!NamesTip(m_brushes->brushes, tip) && !NamesTip(m_erasers->brushes, tip))
            RemoveStored(zelk::CVazavFolder::GetBrushBitmap(), tip, this);
    if (!script.empty() && !NamesScript(m_brushes->brushes, script) &&
        !NamesScript(m_erasers->brushes, script))
        RemoveStored(zelk::CVazavFolder::GetBrushScript(), script, this);
    OnResize();
    BrushEditSaveList();
}

void WidgetBrushList::DeleteActiveBrush()
{
    const NBrushList& list = Shown();
    if (ValidIndex(list, list.active)) DeleteBrush(list.active);
}

void WidgetBrushList::onRemove()
{
    WidgetBrush* dock = Man()->m_brush;
    WidgetBrushBottom* bar = dock && dock->List() == this ? dock->findChild<WidgetBrushBottom*>() : nullptr;
    if (bar)
        bar->onRemove();
    else
        WidgetBrushBottom::ConfirmDelete(this, this);
}

// ---- groups ----

bool WidgetBrushList::CanDeleteGroup()
{
    const NBrushList& list = Shown();
    if (m_menuGroup < 0 || size_t(m_menuGroup) >= list.groups.size()) return false;
    return std::none_of(list.brushes.begin(), list.brushes.end(),
                        [this](const zelk::CBrushInfo& b) { return b.m_group == m_menuGroup; });
}

void WidgetBrushList::onMenuGroupName()
{
    NBrushList& list = Shown();
    if (m_menuGroup < 0 || size_t(m_menuGroup) >= list.groups.size()) return;
    QString name = QString::fromStdWString(list.groups[size_t(m_menuGroup)].m_name);
    if (!RunBrushGroupDialog(name)) return;
    list.groups[size_t(m_menuGroup)].m_name = name.toStdWString();
    OnResize();
    SetCurrentBrush();
    BrushEditSaveList();
}

void WidgetBrushList::onMenuGroupDelete()
{
    NBrushList& list = Shown();
    if (!CanDeleteGroup()) return;
    const int group = m_menuGroup;
    if (!ChangeLists([&] {
            for (zelk::CBrushInfo& b : list.brushes)
                if (b.m_group >= group) --b.m_group;
            list.groups.erase(list.groups.begin() + group);
        }))
        return;
    m_menuGroup = -1;
    OnResize();
    BrushEditSaveList();
}

void WidgetBrushList::InsertGroup(int target, int targetShift, int currentShift)
{
    NBrushList& list = Shown();
    const int groups = int(list.groups.size());
    if (target < 0 || target >= groups || m_menuGroup < 0 || m_menuGroup >= groups) return;
    const int current = m_menuGroup;
    if (!ChangeLists([&] {
            for (zelk::CBrushInfo& b : list.brushes) {
                if (b.m_group == target)
                    b.m_group = target + targetShift;
                else if (b.m_group == current)
                    b.m_group = current + currentShift;
            }
            std::swap(list.groups[size_t(target)], list.groups[size_t(current)]);
        }))
        return;
    OnResize();
    BrushEditSaveList();
}

void WidgetBrushList::onMenuGroupUpper()
{
    if (m_menuGroup >= 0) InsertGroup(m_menuGroup - 1, +1, -1);
}

void WidgetBrushList::onMenuGroupLower()
{
    if (m_menuGroup >= 0) InsertGroup(m_menuGroup + 1, -1, +1);
}

bool WidgetBrushList::ManageCommand(TBrushListCommand command)
{
    switch (command) {
    case TBrushListCommand::Remove: onRemove(); return true;
    case TBrushListCommand::GroupName: onMenuGroupName(); return true;
    case TBrushListCommand::GroupDelete: onMenuGroupDelete(); return true;
    case TBrushListCommand::GroupUpper: onMenuGroupUpper(); return true;
    case TBrushListCommand::GroupLower: onMenuGroupLower(); return true;
    default: return false;
    }
}
