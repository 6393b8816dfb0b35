// The brush list's file commands: the current brush out to a brush file, brush files
// in, and the conversion of the current brush to a unified brush.
#include "app/docks/brush_list.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/unified_preset.h"
#include "_vazav/brush/vazav_folder.h"
#include "_vazav/codec/file_qvb.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_brush_preview.h"
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_brush_list.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "zelk/core/file.h"
#include "zelk/core/qt_paths.h"
#include "zelk/core/wait_cursor.h"

#include <QDir>
#include <QFileInfo>

bool WidgetBrushList::RunFileCommand(TBrushListCommand command)
{
    switch (command) {
    case TBrushListCommand::Export: onMenuExport(); return true;
    case TBrushListCommand::Import: onMenuImport(); return true;
    case TBrushListCommand::Convert: onMenuConvert(); return true;
    default: return false;
    }
}

void WidgetBrushList::onMenuExport()
{
    const zelk::CBrushInfo* brush = activeBrush();
    if (!brush) return;
    // The name proposes the file; a separator in it would propose another folder.
    QString name = QString::fromStdWString(brush->m_name);
    name.replace('/', '_');
    const QString path = workaroundGetSaveFileName(
        this, Trans_StrBrushList(31), zelk::GetQtDesktopPath() + "/" + name, Trans_StrBrushList(30));
    if (path.isEmpty()) return;
    if (!zelk::CVazavFileQVB::Export(path.toStdWString(), *brush, zelk::CVazavFolder::GetBrushBitmap(),
                                     zelk::CVazavFolder::GetBrushTexture()))
        ShowMessage(QMessageBox::Warning, this, tr("The brush file could not be written."), QMessageBox::Ok,
                    QDir::toNativeSeparators(path));
}

void WidgetBrushList::onMenuImport()
{
    const QStringList paths = workaroundGetOpenFileNames(this, Trans_StrBrushList(32),
                                                         zelk::GetQtDesktopPath(), Trans_StrBrushList(30));
    if (paths.isEmpty()) return;
    ImportBrushFiles(paths, this);
}

namespace {

// What an import stored for a brush the list does not take goes again.
void RemoveCreated(const std::vector<std::wstring>& created)
{
    for (const std::wstring& path : created) zelk::NRemoveFile(path);
}

bool InFolder(const std::wstring& path, const std::wstring& folder)
{
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
}

// Whether every tip and texture the import stored reads as the brush will read it:
// the container does not say what its embedded files hold, and a brush of a tip
// that is no picture would draw nothing, without a word.
bool EmbeddedFilesRead(const std::vector<std::wstring>& created)
{
    const std::wstring tips = zelk::CVazavFolder::GetBrushBitmap(),
                       textures = zelk::CVazavFolder::GetBrushTexture();
    QString unused;
    for (const std::wstring& path : created) {
        const QString file = QString::fromStdWString(path);
        if (InFolder(path, tips) && !WidgetBrush::ReadsAsPicture(file, WidgetBrush::MAX_TIP_SIDE, &unused))
            return false;
        if (InFolder(path, textures) && !WidgetBrush::ReadsAsPicture(file, 0, &unused)) return false;
    }
    return true;
}

} // namespace

zelk::CBrushInfo* WidgetBrushList::ImportBrushFile(const QString& path, QString* error)
{
    const QString file = QFileInfo(path).fileName();
    zelk::CBrushInfo record;
    std::vector<std::wstring> created;
    bool read = false;
    {
        zelk::NWaitCursor wait;
        read = zelk::CVazavFileQVB::Import(path.toStdWString(), record, zelk::CVazavFolder::GetBrushBitmap(),
                                           zelk::CVazavFolder::GetBrushTexture(), &created);
    }
    QString reason;
    if (!read || !EmbeddedFilesRead(created)) {
        reason = WidgetBrush::NotABrushText(path);
    } else if (record.IsUnified()) {
        reason = Trans_StrBrushBottom(30) + "\n\n" + file;
    } else if (!WidgetBrush::TestScriptBrush(record, &reason)) {
        reason = file + ": " + reason;
    } else if (zelk::CBrushInfo* added = AddBrush(record)) {
        Log("QVB Imported: " + QString::fromStdWString(added->m_name));
        return added;
    } else {
        reason = WidgetBrush::StrokeDrawingText(path);
    }
    RemoveCreated(created);
    Log("QVB not imported: " + path);
    if (error) *error = reason;
    return nullptr;
}

int WidgetBrushList::ImportBrushFiles(const QStringList& paths, QWidget* parent)
{
    int added = 0;
    QStringList refused;
    for (const QString& path : paths) {
        QString error;
        if (ImportBrushFile(path, &error))
            ++added;
        else
            refused << error;
    }
    OnResize();
    if (!refused.isEmpty()) ShowMessage(QMessageBox::Warning, parent, refused.join("\n\n"));
    return added;
}

void WidgetBrushList::onMenuConvert()
{
    zelk::CBrushInfo* brush = activeBrush();
    if (!brush) return;
    // The record is rewritten in place: no stroke may be reading it.
    if (m_hooks.waitBrushIdle && !m_hooks.waitBrushIdle()) {
        Log("onMenuConvert: a stroke is still drawing, the brush is kept");
        return;
    }
    zelk::CUnifiedConvert::Convert(brush);
    m_view.ClearCache(brush);
    OnResize();
    // A unified brush draws with tips and textures of its own: load them.
    SetCurrentBrush();
    if (WidgetBrushPreview* preview = Man()->m_brushPreview) preview->UpdateAll();
}
