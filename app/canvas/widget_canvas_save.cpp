// Saving the canvas window's document: Save, Save As, Save with date and the
// work-space snapshot. Every write goes beside the target and replaces it only when
// complete, so a failure keeps the old file and reports itself.
#include "_vazav/codec/psd_save.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/undo.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvp_autosave.h"
#include "_vazav/view/view_mipmap.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/canvas_texts.h"
#include "app/canvas/dialog_save_options.h"
#include "app/canvas/jpeg_thumbnail.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/canvas/widget_central.h"
#include "app/shell/heron_qt.h"
#include "app/shell/window_state_manager.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/qt_paths.h"
#include "zelk/core/rect.h"
#include "zelk/core/wait_cursor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRadioButton>

#include <algorithm>

using namespace canvas_parts;

namespace {

// While this path is not empty, saveAsPath and dateFileName return it instead of opening a dialog.
// It is static, so all canvas windows share it until SetSavePathForTest sets another.
QString& TestPath()
{
    static QString path;
    return path;
}

// fileSave and saveAsPath compare the engine's file name with this text to recognise a document
// that has no file yet; an empty name counts the same. Translating it here would break the match.
const std::wstring kUntitled = L"Untitled";

// The remembered save folder while it still exists, else the desktop (or the home).
QString SaveFolder()
{
    ICanvasHost* h = CanvasHost();
    const QString folder = h ? h->getSaveFolder() : QString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : zelk::GetQtDesktopPath();
}

// Encoded bytes to the target, asking the progress hook between slices (a test ends a
// write midway there).
bool WriteReplacing(const QString& path, const QByteArray& bytes)
{
    // The qualified name is needed: inside this unnamed namespace the two-argument function hides
    // the shared one, so a plain WriteReplacing would not find the overload that takes a report.
    return canvas_parts::WriteReplacing(path, bytes, [](int done, int total) {
        const WidgetCanvas::TProgressHook& hook = WidgetCanvas::ProgressHook();
        return !hook || hook(done, total);
    });
}

// The PSD writer's progress: the overlay, then the test hook.
bool PsdProgress(zelk::CCallbackInfo info)
{
    // The result of QtProgress, which is true on all its paths, is dropped, so only the hook can
    // turn the answer to false. The hook gets a whole number out of 100.
    QtProgress(info);
    const WidgetCanvas::TProgressHook& hook = WidgetCanvas::ProgressHook();
    return !hook || hook(int(info.percent), 100);
}

} // namespace

bool canvas_parts::WriteReplacing(const QString& path, const QByteArray& bytes,
                                  const std::function<bool(int done, int total)>& report)
{
    zelk::CFileReplace out;
    if (!out.Open(path.toStdWString())) return false;
    const int slice = 1 << 16;
    const int total = bytes.size();
    // 150000 bytes go out as 65536, 65536 and 18928, with report seeing 65536, 131072 and 150000.
    // Empty input skips the loop and report and goes straight to Commit. The early returns all
    // leave before Commit, which is what keeps the old file in place.
    for (int done = 0; done < total; done += slice) {
        const int n = std::min(slice, total - done);
        if (!out.File().Write(bytes.constData() + done, n)) return false;
        if (report && !report(done + n, total)) return false;
    }
    return out.Commit();
}

void WidgetCanvas::SetSavePathForTest(const QString& path) { TestPath() = path; }

QString WidgetCanvas::saveAsFilter()
{
    return QStringLiteral("MistHeron") + " (*.qvp)" + ";;PNG (*.png)" + ";;JPEG (*.jpg)" +
           ";;Bitmap (*.bmp)" + ";;PSD (*.psd)";
}

bool WidgetCanvas::fileSave()
{
    if (!m_canvas) return false;
    const std::wstring path = m_canvas->Engine().FileName();
    // A document without a file goes the Save As way, dialog included. Otherwise the path held by
    // the engine is written directly, and its suffix picks the format in fileSaveTo.
    if (path == kUntitled || path.empty()) return fileSaveAs();
    // After a copy was written the layers' saved marks speak of the copy, not of the
    // document's file: the next save rewrites it whole.
    return fileSaveTo(QString::fromStdWString(path), m_fullSaveNext, true);
}

// A full write is forced because the target may be a different file from the one the layers' saved
// marks describe. On success the document takes over the new path.
bool WidgetCanvas::fileSaveAs()
{
    const QString path = saveAsPath();
    if (path.isEmpty()) return false;
    return fileSaveTo(QDir::toNativeSeparators(path), true, true);
}

bool WidgetCanvas::fileSaveAsDate()
{
    const QString path = dateFileName(saveAsFilter());
    if (path.isEmpty()) return false;
    return fileSaveTo(QDir::toNativeSeparators(path), true, false);
}

QString WidgetCanvas::saveAsPath()
{
    if (!TestPath().isEmpty()) return TestPath();
    const std::wstring name = m_canvas ? m_canvas->Engine().FileName() : kUntitled;
    // A folder alone would be taken by the dialog as the name of the file: a document
    // never saved is proposed under its own name in the save folder.
    const QString suggestion = name == kUntitled || name.empty()
                                   ? SaveFolder() + "/" + QString::fromStdWString(kUntitled)
                                   : QString::fromStdWString(name);
    return workaroundGetSaveFileName(this, Trans_StrChild(2), suggestion, saveAsFilter());
}

QString WidgetCanvas::dateFileName(const QString& filter)
{
    if (!TestPath().isEmpty()) return TestPath();
    const QString suggestion =
        SaveFolder() + "/" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hhmmss"));
    return workaroundGetSaveFileName(this, Trans_StrChild(2), suggestion, filter);
}

void WidgetCanvas::fileSaveWorkSpace()
{
    const QString path = dateFileName(QStringLiteral("PNG (*.png)"));
    if (path.isEmpty()) return;
    ICanvasHost* h = Host("work-space snapshot");
    if (!h || !h->hostWidget()) return;
    const int cursor = zelk::BeginWaitCursor();
    const QImage shot = h->hostWidget()->grab().toImage();
    const QByteArray format = QFileInfo(path).suffix().toLatin1();
    // The suffix chooses the image format, so shot.jpg is passed on as jpg although the filter
    // offers PNG alone; a name without a suffix is written as PNG.
    const bool saved = zelk::SaveQtImageFile(shot, QDir::toNativeSeparators(path),
                                             format.isEmpty() ? "PNG" : format.constData());
    zelk::EndWaitCursor(cursor);
    if (!saved) CanvasWarning(this, Trans_StrChild(3) + "\n\n" + path);
}

// Writes the flattened picture in steps: options dialog, rasterising under the edit guard,
// conversion to a QImage, encoding in memory, then the replacing write. Cancelling a dialog
// returns before anything is drawn or written. m_canvas must be set, which fileSaveTo checks
// first.
int WidgetCanvas::SaveFlat(const QString& path, const QString& ext)
{
    const zelk::CVazavEngine& engine = m_canvas->Engine();
    const bool png = ext == "png", jpeg = ext == "jpg" || ext == "jpeg" || ext == "jpe";
    bool transparent = false;
    int quality = -1;
    if (png) {
        DialogPng dialog(this);
        dialog.m_transparent->setChecked(engine.TransparentBG());
        dialog.m_rgb24->setChecked(!engine.TransparentBG());
        if (CanvasExec(dialog) != QDialog::Accepted) return SaveCancelled;
        transparent = dialog.m_transparent->isChecked();
    } else if (jpeg) {
        DialogJpeg dialog(this);
        dialog.initSlider(zelk::HQ()->m_jpegQuality);
        if (CanvasExec(dialog) != QDialog::Accepted) return SaveCancelled;
        quality = dialog.jpegQuality();
    }

    zelk::CRasterizeOption opt;
    opt.solo = engine.SoloMode();
    opt.applyCMS = true;
    opt.SetBGColor(&engine, zelk::MakeBpp32(0xFFFFFFFFu));
    // Has to follow SetBGColor, so that zero is the background left in opt when the PNG is to be
    // transparent.
    if (png && transparent) opt.bgColor = zelk::MakeBpp32(0);

    zelk::CImage32 image;
    // From here on memory gathers the outcome of allocations and conversions: a failed Resize, a
    // QImage of the wrong size or a failed copy turns it false, skips the later steps and ends in
    // the one message below. A rasteriser failure returns on its own, without that message.
    bool memory = image.Resize(engine.Width(), engine.Height());
    const int cursor = zelk::BeginWaitCursor();
    if (memory) {
        bool rendered = false;
        m_canvas->RunEdit([&](zelk::CVazavEditContext& e) {
            rendered = e.Core() && e.Core()->Raster() && e.Core()->Raster()->Rasterize(&image, &opt, nullptr);
        });
        if (!rendered) {
            zelk::EndWaitCursor(cursor);
            return SaveFailed;
        }
    }
    QImage picture;
    if (memory) {
        const bool rgb24 = png && !transparent;
        picture =
            QImage(image.Width(), image.Height(), rgb24 ? QImage::Format_RGB888 : QImage::Format_ARGB32);
        // QImage reports a failed allocation by being null with zero width and height, so
        // comparing the sizes catches it before any pixels are copied.
        memory = picture.width() == image.Width() && picture.height() == image.Height();
        if (memory)
            memory = rgb24 ? zelk::SetQtImage24(&image, &picture, engine.Dpi())
                           : zelk::SetQtImage(&image, &picture, engine.Dpi());
    }
    if (!memory) {
        zelk::EndWaitCursor(cursor);
        CanvasWarning(this, Trans_StrChild(5));
        // The display caches go, so that a second try may fit.
        if (ICanvasHost* h = CanvasHost()) h->heapSecure();
        return SaveFailed;
    }
    const char* const format = png ? "PNG" : jpeg ? "JPG" : "BMP";
    bool ok = false;
    const QByteArray bytes = zelk::EncodeQtImage(picture, format, jpeg ? quality : -1, &ok);
    if (jpeg) zelk::HQ()->m_jpegQuality = quality;
    ok = ok && WriteReplacing(path, bytes);
    zelk::EndWaitCursor(cursor);
    return ok ? SaveDone : SaveFailed;
}

int WidgetCanvas::SaveQvp(const QString& path, bool forceFull)
{
    const zelk::NWaitCursor wait;
    NQtProgressBracket progress;
    ICanvasHost* h = CanvasHost();
    // The fast format needs three things: no forced full write, a host, and the host's setting for
    // it. A window without a host therefore writes the full format.
    const bool fast = !forceFull && h && h->saveQvpFast();
    const uint64_t start = zelk::NTick();
    const std::wstring target = path.toStdWString();
    zelk::NHeronFileResult r = zelk::HeronDocument::Save(
        *m_canvas, target, fast ? zelk::THeronSaveFormat::QvpFast : zelk::THeronSaveFormat::Qvp,
        &WidgetCanvas::RoadProgress);
    AddBench((fast ? "SaveQVPFast: " : "SaveQVP: ") + QString::number(Ms(start)) + " [ms]");
    progress.Close();
    // The writer's code goes to the log; the user gets the one failure message.
    if (r.detail > 0) AddDebug("SaveQVP: error code " + QString::number(r.detail));
    // Success reported by the writer is not enough: the target is also checked as a qvp. If that
    // fails, fileSaveTo stops before it touches the document's path, unsaved mark or autosave
    // files.
    const bool valid = r.Ok() && zelk::CVazavFileQVP::IsValid(target);
    return valid ? SaveDone : SaveFailed;
}

int WidgetCanvas::SavePsd(const QString& path)
{
    const zelk::CVazavEngine& engine = m_canvas->Engine();
    zelk::CSavePSDInfo info;
    if (DialogPsd::NeedRgbOption(&engine)) {
        DialogPsd dialog(this);
        dialog.UpdateControl(&engine);
        if (CanvasExec(dialog) != QDialog::Accepted) return SaveCancelled;
        info.noAlpha = dialog.SaveAsRGB();
    } else if (engine.IncludeTextLayer()) {
        if (CanvasWarning(this, Trans_StrChild(13), QMessageBox::Ok | QMessageBox::Cancel) ==
            QMessageBox::Cancel)
            return SaveCancelled;
    }
    const zelk::NRECT fit = zelk::FitRect(engine.Width(), engine.Height(), 112, 112);
    zelk::CImage32 thumbnail;
    const zelk::NWaitCursor wait;
    const NQtProgressBracket progress;
    bool saved = false;
    // The canvas's edit guard keeps the brush thread and every other edit away while
    // the writer reads the document; the writer replaces the file only when complete.
    m_canvas->RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine* core = e.Core();
        if (!core) return;
        zelk::CImage32* thumb = nullptr;
        // The thumbnail is optional. If the fitted size is empty, Resize fails or drawing fails,
        // thumb stays null, the JPEG callback is left out with it, and the PSD is written all the
        // same.
        if (fit.width > 0 && fit.height > 0 && thumbnail.Resize(fit.width, fit.height) &&
            zelk::CVazavViewMisc::DrawThumbnail(core, &thumbnail))
            thumb = &thumbnail;
        saved = zelk::SavePSD(path.toStdWString(), core, &info, thumb,
                              thumb ? &zelk::SaveJpegCallback : nullptr, &PsdProgress);
    });
    return saved ? SaveDone : SaveFailed;
}

// The suffix picks the writer; then setDocumentPath decides whether the document moves to the new
// path or the file is a mere copy. A cancelled dialog returns false silently, a failed write
// returns false after a message, and both return before the titles, the recent list and the
// autosave files are updated.
bool WidgetCanvas::fileSaveTo(QString path, bool forceFull, bool setDocumentPath)
{
    if (!m_canvas) return false;
    unsigned long bytes = 0;
    zelk::HM()->HeapTestForSave(&m_canvas->Engine(), &bytes);
    AddDebug("HeapTest: " + QString::number(bytes >> 20) + " MB");
    const QString ext = QFileInfo(path).suffix().toLower();
    // Both are read before a writer runs, because the copy branch puts them back afterwards; read
    // later, they could already reflect the new file.
    const std::wstring oldName = m_canvas->Engine().FileName();
    const bool wasEdited = m_canvas->Engine().IsEdit();
    const bool flat = ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "bmp";
    if (flat && m_canvas->Engine().LayerNum() >= 2 &&
        CanvasQuestion(this, Trans_StrChild(4), QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    // Starts as failed, so that a suffix no branch knows, such as tif, or none at all, writes
    // nothing and ends in the failure message.
    int result = SaveFailed;
    if (flat)
        result = SaveFlat(path, ext);
    else if (ext == "gif")
        return fileSaveAs();
    else if (ext == "qvp")
        result = SaveQvp(path, forceFull);
    else if (ext == "psd")
        result = SavePsd(path);
    if (result == SaveCancelled) return false;
    if (result != SaveDone) {
        CanvasWarning(this, Trans_StrChild(3) + "\n\n" + path);
        return false;
    }
    if (setDocumentPath) {
        m_canvas->RunEdit([&](zelk::CVazavEditContext& e) {
            if (!e.Core()) return;
            e.Core()->SetFileName(path.toStdWString());
            e.Core()->Save();
            const zelk::CVazavUndo* undo = m_canvas->Data() ? m_canvas->Data()->Undo() : nullptr;
            m_savedAwayFromStart = undo && undo->StepBalance() != 0;
        });
        if (ext == "qvp") m_fullSaveNext = false;
    } else {
        // A copy: the document keeps its own path and edited state.
        m_canvas->RunEdit([&](zelk::CVazavEditContext& e) {
            if (!e.Core()) return;
            e.Core()->SetFileName(oldName);
            if (wasEdited) e.Core()->Edit();
        });
        // fileSave hands this flag on as forceFull. After a dated qvp the next plain Save of a qvp
        // document is written in full and clears the flag in the branch above; the one after it
        // may be fast again.
        if (ext == "qvp") m_fullSaveNext = true;
    }
    ICanvasHost* h = CanvasHost();
    if (h) {
        h->updateAllChildTitle();
        // Dated copies update the folder too, so the next dated name is proposed where the last
        // file went.
        h->setSaveFolder(QFileInfo(path).dir().path());
    }
    if (setDocumentPath) {
        zelk::HQ()->AddMRU(path);
        // A dated copy leaves the document as unsaved as it was: its mark and its
        // autosave files stay.
        m_unsavedMark = false;
        if (h) h->autoSaveClean(this);
        m_autoSave->OnSaved();
    }
    return true;
}
