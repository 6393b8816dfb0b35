/*
 * Builds the dock and turns users' files into brush records. On each route that adds a picture or
 * a script, the file is checked, copied into a brush folder and named in a new record by its bare
 * stored name, and the record is then offered to the list. Pictures are checked before the copy,
 * scripts after it, because a script is run from the script folder; a refusal after the copy
 * deletes the copy again. Reasons for a refusal travel back as text through a QString pointer, and
 * only AddBrushFiles and AddBrushScriptFile show them.
 */
#include "app/docks/widget_brush.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/brush_texture.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/brush/vazav_folder.h"
#include "_vazav/dab/brush_preview.h"
#include "_vazav/qvp/file_brush_texture.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_document_info.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush_bottom.h"
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_brush_list.h"
#include "app/shell/message_box.h"
#include "app/shell/open_check.h"
#include "app/shell/window_state_manager.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QVBoxLayout>

WidgetBrush::WidgetBrush(QWidget* parent) : DockPanel(false, parent), m_list(new WidgetBrushList(this))
{
    m_bottom = new WidgetBrushBottom(this, m_list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    // The stretch factors 100 and 1 give the list nearly all the spare height, so the bar stays
    // about as high as its buttons need.
    layout->addWidget(m_list, 100);
    layout->addWidget(m_bottom, 1);
    setMinimumHeight(zelk::CVazav::MagInt(100));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setAcceptDrops(true);
}

QSize WidgetBrush::sizeHint() const { return QSize(zelk::CVazav::MagInt(240), zelk::CVazav::MagInt(80)); }

void WidgetBrush::resizeEvent(QResizeEvent* e)
{
    DockPanel::resizeEvent(e);
    m_list->OnResize();
}

// The name is set before the checks, so it is filled even when the empty result reports a failure.
// Callers must test the result, not the name.
QString WidgetBrush::CopyInto(const QString& folder, const QString& path, QString& name, int64_t seconds)
{
    const QFileInfo source(path);
    name = source.baseName();
    if (folder.isEmpty() || !source.isFile()) {
        qWarning("%s: no file to store", qPrintable(path));
        return QString();
    }
    // The parts are simply joined, so folder must already end in a separator. At second
    // 1700000000, "ink.soft.png" is stored as "1700000000_ink.soft.png", while name becomes "ink".
    const QString wanted = folder + QString::number(seconds) + "_" + source.fileName();
    const QString target = QString::fromStdWString(zelk::NoDuplicatePath(wanted.toStdWString()));
    // QFile::copy refuses to overwrite, so a target that appears after the free name was chosen
    // makes the copy fail instead of replacing that file.
    if (target.isEmpty() || !QFile::copy(path, target)) {
        qWarning("%s: not stored in %s", qPrintable(source.fileName()), qPrintable(folder));
        return QString();
    }
    // Read back from target, not from wanted, because the free name may differ from the one asked
    // for.
    return QFileInfo(target).fileName();
}

QString WidgetBrush::CopyBrush(const QString& path, QString& name)
{
    return CopyInto(QString::fromStdWString(zelk::CVazavFolder::GetBrushBitmap()), path, name,
                    QDateTime::currentSecsSinceEpoch());
}

QString WidgetBrush::CopyBrushBS(const QString& path, QString& name)
{
    return CopyInto(QString::fromStdWString(zelk::CVazavFolder::GetBrushScript()), path, name,
                    QDateTime::currentSecsSinceEpoch());
}

// The file goes to tip 0 of the first stroke. Without such a tip the file is left unset, while the
// name and the sizes still apply.
void WidgetBrush::InitBitmapBrush(zelk::CBrushInfo& record, const QString& file, const QString& name)
{
    record.SetBitmap();
    if (zelk::CBrushUnifiedTip* tip = record.Stroke0().Tip(0)) tip->SetFile(file.toStdWString());
    record.m_name = name.toStdWString();
    record.SetSizeMin(0.8);
    record.SetSize(70, true);
}

// The script's file name is kept in m_prop, where TestScriptBrush looks for it, and not in a tip
// as for a bitmap brush.
void WidgetBrush::InitProgramBrush(zelk::CBrushInfo& record, const QString& file, const QString& name)
{
    record.SetProgram();
    record.m_prop.m_fileName = file.toStdWString();
    record.m_name = name.toStdWString();
    record.SetSizeMin(0.8);
    record.SetSize(70, true);
}

QString QS(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }

namespace {

// Milliseconds of the shared clock since start.
uint64_t Elapsed(uint64_t start) { return zelk::NTick() - start; }

QString HighLoad() { return Trans_StrBrushBottom(6); }

QString ScriptError(const std::string& error)
{
    return Trans_StrBrushList(7) + "\n\n" + QString::fromUtf8(error.c_str());
}

// Stored copies only ever have bare names inside their folder.
void RemoveStored(const std::wstring& folder, const QString& stored)
{
    // A name with a path in it is left alone, so the removal cannot reach outside the folder. An
    // empty folder would turn the name into one relative to the working directory.
    if (folder.empty() || stored.isEmpty() || !zelk::IsBareFileName(stored.toStdWString())) return;
    if (!QFile::remove(QString::fromStdWString(folder) + stored))
        qWarning("%s: the stored copy could not be removed", qPrintable(stored));
}

// The text ends in the file name, which AddBrushFiles searches for to decide whether it must add
// the path itself.
QString NotStored(const QString& path)
{
    return Trans_StrBrushBottom(32) + "\n\n" + QFileInfo(path).fileName();
}

} // namespace

// The error pointer must not be null; it is written only when the answer is false. A package is
// judged by its header first, so one that is too large is refused before its layers are read.
bool WidgetBrush::ReadsAsPicture(const QString& path, int maxPackageSide, QString* error)
{
    const QString file = QFileInfo(path).fileName();
    if (QFileInfo(path).suffix().toLower() == "qvp") {
        zelk::CQVODocumentInfo info;
        if (!zelk::CVazavFileQVP::OpenDocumentInfo(path.toStdWString(), &info)) {
            *error = WidgetBrush::NotABrushText(path);
            return false;
        }
        // With a bound of 2048, a package of 2048 x 2048 passes and one of 2049 x 100 is refused.
        if (maxPackageSide > 0 && (info.width > maxPackageSide || info.height > maxPackageSide)) {
            *error = Trans_StrBrushBottom(31) + "\n\n" + file;
            return false;
        }
        // A header that reads says nothing of the layers after it, which the brush reads.
        if (!zelk::CVazavFileBrushTexture::Reads(path.toStdWString())) {
            *error = WidgetBrush::NotABrushText(path);
            return false;
        }
        return true;
    }
    // The picture is read as the brush will read it, within the same bounds.
    zelk::CImage32 picture;
    if (!zelk::CVazavBrushResource::OpenPicture(path, picture)) {
        *error = WidgetBrush::NotABrushText(path);
        return false;
    }
    return true;
}

QString WidgetBrush::NotABrushText(const QString& path)
{
    return tr("%1 does not read as a brush.").arg(QFileInfo(path).fileName());
}

QString WidgetBrush::StrokeDrawingText(const QString& path)
{
    return tr("%1 was not added: a stroke is still drawing.").arg(QFileInfo(path).fileName());
}

bool WidgetBrush::TestScriptBrush(zelk::CBrushInfo& record, QString* error)
{
    if (!record.IsProgram()) return true;
    // A name from a file that is no bare name inside the script folder was dropped as
    // it was read: nothing would load, and the runner would have nothing to say.
    if (record.m_prop.m_fileName.empty()) {
        *error = ScriptError(
            QObject::tr("The brush names no script: a script must be a file inside the brush-script folder.")
                .toStdString());
        return false;
    }
    // The first stage only checks the script. The inner block ends the time bound and the wait
    // cursor before any result is looked at.
    zelk::CBrushStroke stroke;
    stroke.SetInfo(&record);
    zelk::CVazavBrush brush;
    bool ok = false;
    uint64_t start = zelk::NTick();
    {
        // Past the limit the script is refused anyway: it is stopped there.
        const zelk::CScriptTimeBound bound(SCRIPT_LOAD_LIMIT_MS + 1);
        zelk::NWaitCursor wait;
        ok = brush.CheckProgram(&stroke);
    }
    // Time is judged before the result, so a script that was stopped for running too long is
    // reported as too heavy and not as a script error. Exactly 1000 ms still passes.
    if (Elapsed(start) > uint64_t(SCRIPT_LOAD_LIMIT_MS)) {
        *error = HighLoad();
        return false;
    }
    if (!ok) {
        *error = ScriptError(brush.ProgramParam().m_error);
        return false;
    }
    // The sample is drawn from a copy, so the temporary size of 50 does not stay on the caller's
    // record.
    zelk::CBrushInfo test = record;
    test.SetSizeTemp(50);
    zelk::CImage32 image(512, 256);
    std::string drawError;
    // The clock starts again for the drawing. Each stage has its own 1000 ms, so a script that
    // takes 900 ms in both passes.
    start = zelk::NTick();
    {
        const zelk::CScriptTimeBound bound(SCRIPT_LOAD_LIMIT_MS + 1);
        zelk::NWaitCursor wait;
        drawError = zelk::CBrushPreview::Draw(&test, &image, 0);
    }
    if (Elapsed(start) > uint64_t(SCRIPT_LOAD_LIMIT_MS)) {
        *error = HighLoad();
        return false;
    }
    // A script that fails on the sample stroke would fail on the canvas too.
    if (!drawError.empty()) {
        *error = ScriptError(drawError);
        return false;
    }
    return true;
}

bool WidgetBrush::AddScriptFile(const QString& path, QString* error)
{
    const QFileInfo source(path);
    // The size is tested before anything is copied; a script of exactly the maximum size is still
    // accepted.
    if (!source.isFile() || source.size() > qint64(zelk::CBrushScriptState::MAX_SCRIPT_BYTES)) {
        *error = ScriptError(QObject::tr("%1 is no brush script of at most %2 bytes.")
                                 .arg(source.fileName())
                                 .arg(zelk::CBrushScriptState::MAX_SCRIPT_BYTES)
                                 .toStdString());
        return false;
    }
    // The script is checked where brushes will run it, under a name of its own in the
    // script folder, and removed again when it is refused.
    QString name;
    const QString stored = CopyBrushBS(path, name);
    if (stored.isEmpty()) {
        *error = NotStored(path);
        return false;
    }
    const std::wstring folder = zelk::CVazavFolder::GetBrushScript();
    // This record serves the test alone. The one for the list is built afresh below, so nothing
    // the test leaves in it reaches the list.
    zelk::CBrushInfo test;
    test.SetProgram();
    test.m_prop.m_fileName = stored.toStdWString();
    if (!TestScriptBrush(test, error)) {
        RemoveStored(folder, stored);
        return false;
    }
    zelk::CBrushInfo record;
    // The base name ends at the first dot, so a file called ".bs" has an empty one and takes its
    // full file name instead.
    InitProgramBrush(record, stored, name.isEmpty() ? source.fileName() : name);
    // A script whose declarations fail or run too long would fail in the editor too.
    const std::string declared = zelk::CVazavBrushProgram::SetParam(&record, true, true);
    if (!declared.empty()) {
        RemoveStored(folder, stored);
        *error = ScriptError(declared);
        return false;
    }
    // The name is looked at again because SetParam was handed the record's address after the name
    // was set.
    if (record.m_name.empty()) record.m_name = source.fileName().toStdWString();
    // The list can still refuse the record here. The copy then goes too, since no brush would
    // refer to it.
    if (!m_list->AddBrush(record)) {
        RemoveStored(folder, stored);
        *error = StrokeDrawingText(path);
        return false;
    }
    return true;
}

// DropRefusal's answer, empty when it has no objection, overwrites the error text and also decides
// the result. A file refused there is not opened by ReadsAsPicture.
bool WidgetBrush::TakesAsTip(const QString& path, QString* error)
{
    *error = DropRefusal(path, {"png", "qvp"});
    return error->isEmpty() && ReadsAsPicture(path, MAX_TIP_SIDE, error);
}

// The picture is checked at its original place, so a file that fails the check leaves no copy to
// remove. After the copy, only a refusal by the list needs the clean-up.
bool WidgetBrush::AddBitmapFile(const QString& path, QString* error)
{
    if (!ReadsAsPicture(path, MAX_TIP_SIDE, error)) return false;
    QString name;
    const QString stored = CopyBrush(path, name);
    if (stored.isEmpty()) {
        *error = NotStored(path);
        return false;
    }
    zelk::CBrushInfo record;
    InitBitmapBrush(record, stored, name.isEmpty() ? QFileInfo(path).fileName() : name);
    if (!m_list->AddBrush(record)) {
        RemoveStored(zelk::CVazavFolder::GetBrushBitmap(), stored);
        *error = StrokeDrawingText(path);
        return false;
    }
    return true;
}

bool WidgetBrush::AddBrushScriptFile(const QString& path)
{
    QString error;
    if (AddScriptFile(path, &error)) return true;
    ShowMessage(QMessageBox::Warning, this, error);
    return false;
}

int WidgetBrush::AddBrushFiles(const QList<QUrl>& urls)
{
    // Called only for the kinds the refusal check lets through.
    const auto addByKind = [this](const QString& path, QString* error) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == "png" || suffix == "qvp") return AddBitmapFile(path, error);
        if (suffix == "qvb") return m_list->ImportBrushFile(path, error) != nullptr;
        return AddScriptFile(path, error);
    };
    int added = 0;
    QStringList refused;
    for (const QUrl& dropped : urls) {
        const QUrl url = workaroundMimeDataUrl(dropped);
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        QString error = DropRefusal(path, {"png", "qvp", "qvb", "bs"});
        // A refused file skips addByKind, which otherwise writes its own reason into the same
        // text, so the branches below handle both cases. With three files of which two are
        // refused, added is 1 and one message holds both reasons, parted by a blank line.
        if (error.isEmpty() && addByKind(path, &error))
            ++added;
        else if (error.contains(QFileInfo(path).fileName()))
            refused << error;
        else // a script's error names no file, and the message may hold several
            refused << error + "\n\n" + QDir::toNativeSeparators(path);
    }
    // Runs once after the loop, and also when no file was added.
    m_list->OnResize();
    if (!refused.isEmpty()) ShowMessage(QMessageBox::Warning, this, refused.join("\n\n"));
    return added;
}

// Every drag is accepted whatever it carries. The kinds are judged on the drop, where a refused
// file can be explained to the user.
void WidgetBrush::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }

void WidgetBrush::dropEvent(QDropEvent* e)
{
    if (const QMimeData* data = e->mimeData()) AddBrushFiles(data->urls());
}
