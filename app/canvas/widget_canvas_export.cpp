// The still-image exports of a canvas window: a flattened PNG, JPEG or BMP, a CMYK PSD,
// a one-image icon and a text file of a PNG's Base64. Each runs in a cancellable
// progress bracket, writes beside its target and replaces it only after a complete,
// checked write; a failed write says so and answers false, and Cancel keeps the old
// file.
#include "_vazav/codec/psd_save.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/dialog_export.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/i18n/trans_child.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/heron_qt.h"
#include "app/shell/window_state_manager.h"
#include "zelk/blend/stretch.h"
#include "zelk/codec/ico_file.h"
#include "zelk/core/file.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/qt_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSettings>

#include <functional>

using namespace canvas_parts;

namespace {

using TTiled32 = zelk::CImageTile<zelk::CImage32>;

// The desktop, "/" and the document's file name without folder and extension.
QString DesktopNamePath(const zelk::CVazavEngine& engine)
{
    const std::wstring name = zelk::ChangeFileExt(zelk::GetFileName(engine.FileName()), L"");
    return zelk::GetQtDesktopPath() + "/" + QString::fromStdWString(name);
}

// The bytes to path, the progress asked between slices.
bool WriteWithProgress(const QString& path, const QByteArray& bytes, CCancellableProgress& progress)
{
    // Report answers false once the user cancels, and that answer stops the write.
    return WriteReplacing(path, bytes, [&](int done, int total) { return progress.Report(done, total); });
}

// The composite drawn under the canvas's edit guard, which keeps the brush thread away.
bool Render(zelk::HeronCanvas& canvas, const std::function<bool(const zelk::CVazavEngineRaster&)>& draw)
{
    // Stays false when the guard refuses the edit, when there is no core or raster, or when the
    // drawing fails or is cancelled. Callers therefore look at their progress first to tell a
    // cancel from a failure.
    bool rendered = false;
    canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        rendered = e.Core() && e.Core()->Raster() && draw(*e.Core()->Raster());
    });
    return rendered;
}

bool Render(zelk::HeronCanvas& canvas, zelk::CImage32& image, const zelk::CRasterizeOption& opt)
{
    // The callback is passed without a progress object, so the caller has to open its
    // CCancellableProgress before it renders.
    return Render(canvas, [&](const zelk::CVazavEngineRaster& r) {
        return r.Rasterize(&image, &opt, &CCancellableProgress::Callback);
    });
}

// The document's own background, no colour management, no black-or-white layers.
zelk::CRasterizeOption PlainOption(const zelk::CVazavEngine& engine)
{
    zelk::CRasterizeOption opt;
    opt.SetBGColor(&engine);
    // An export made in solo mode shows the same layers as the canvas does.
    opt.solo = engine.SoloMode();
    return opt;
}

// path empty: the image failed before a file was chosen.
bool Failed(QWidget* window, const QString& path)
{
    // The answer is false in every case, so a caller can warn and leave in one return statement.
    CanvasWarning(window, path.isEmpty() ? Trans_StrChild(3) : Trans_StrChild(3) + "\n\n" + path);
    return false;
}

QString NoCmykProfileText()
{
    // The folder replaces %1, written with the platform's own separators.
    return QObject::tr("This document has no CMYK colour profile, so \"CMYK Soft Proof\" cannot be "
                       "turned on.\n\nChoose one in the colour management settings of the View menu. "
                       "Where none is listed, install one (the Debian packages icc-profiles-free and "
                       "libgs-common hold one) or copy a CMYK .icc file into\n%1\nand start the program "
                       "again; then turn on \"CMYK Soft Proof\" in the View menu.")
        .arg(QDir::toNativeSeparators(zelk::HeronQt::UserProfileFolder()));
}

bool OutOfMemory(QWidget* window)
{
    CanvasWarning(window, Trans_StrChild(5));
    return false;
}

} // namespace

// Renders the picture, and resizes it if asked, before the file name is chosen, so a failure up to
// there is reported without a path. Encoding and writing follow under a second progress. False
// means cancelled or failed; only a failure shows a message.
bool WidgetCanvas::fileExport()
{
    if (!m_canvas) return false;
    const zelk::CVazavEngine& engine = m_canvas->Engine();
    ICanvasHost* h = Host("export settings");
    // Without a host there are no settings; the dialog gets null, the folder falls back to the
    // desktop and nothing is stored at the end.
    QSettings* settings = h ? h->mainSettings() : nullptr;
    DialogExport dialog(nullptr, settings, engine.IncludeColoredLayer());
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    const int index = dialog.fileFormatIndex();
    // The format chosen here decides the file filter, the pixel format, the writer, and whether
    // white goes under the picture and a JPEG quality is used.
    const NExportFormat& format = ExportFormat(index);
    zelk::CRasterizeOption opt;
    opt.SetBGColor(&engine);
    opt.ignoreColor = dialog.ignoreColor();
    opt.applyCMS = true;
    opt.solo = engine.SoloMode();

    const int width = engine.Width(), height = engine.Height();
    TTiled32 image;
    {
        // This progress lives only to the end of the block, so it is gone before the file dialog
        // opens.
        CCancellableProgress progress(this, Trans_StrMH(103));
        if (!image.Resize(width, height)) return OutOfMemory(this);
        const bool rendered = Render(*m_canvas, [&](const zelk::CVazavEngineRaster& r) {
            return r.Rasterize(&image, &opt, 0, height, &CCancellableProgress::Callback);
        });
        // A cancelled rendering also leaves rendered false, so this test must come first or Cancel
        // would show an error message.
        if (progress.Cancelled()) return false;
        if (!rendered) return Failed(this, QString());
        // Only a transparent document needs the white; an opaque background is already in the
        // rendered picture.
        if (format.overWhite && engine.TransparentBG())
            image.Filter(zelk::TFilterType::OverColor, zelk::MakeBpp32(0xFFFFFFFFu));
        int boxW = 0, boxH = 0;
        if (dialog.getResize(&boxW, &boxH)) {
            const QSize fit = ExportFitSize(width, height, boxW, boxH);
            // When the fitted size equals the document's, the pixels go out untouched by any
            // resampling.
            if (fit != QSize(width, height)) {
                TTiled32 fitted;
                if (!fitted.Resize(fit.width(), fit.height())) return OutOfMemory(this);
                if (!zelk::Stretch(&fitted, &image, 0, 0, fit.width(), fit.height(), zelk::STRETCH_COVER,
                                   &CCancellableProgress::Callback)) {
                    if (progress.Cancelled()) return false;
                    return Failed(this, QString());
                }
                // The result goes back into image, so the steps below need not know whether a
                // resize took place.
                if (!image.Copy(fitted)) return OutOfMemory(this);
            }
        }
        // The last chance to cancel before the file dialog.
        if (!progress.Report(1, 1)) return false;
    }

    QString folder = zelk::GetQtDesktopPath();
    // The folder of the last successful export is preferred; the desktop serves until there is
    // one.
    const QString stored = settings ? settings->value("main/exportFolder").toString() : QString();
    if (!stored.isEmpty()) folder = stored;
    const QString path = workaroundGetSaveFileName(this, Trans_StrMH(103), folder, format.filter);
    if (path.isEmpty()) return false;

    CCancellableProgress progress(this, Trans_StrMH(103));
    QImage picture(image.Width(), image.Height(), format.image);
    // A QImage that gets no memory is a null image of size 0 x 0, which this comparison catches.
    if (picture.width() != image.Width() || picture.height() != image.Height()) return OutOfMemory(this);
    if (!zelk::SetQtImage(&image, &picture, engine.Dpi())) return Failed(this, path);
    bool encoded = false;
    // The picture is encoded in memory first, so an encoder failure is known before the target is
    // touched. Only JPEG passes a quality; -1 is what Qt's image writer takes as its default.
    const QByteArray bytes =
        zelk::EncodeQtImage(picture, format.writer, format.jpeg ? dialog.jpegQuality() : -1, &encoded);
    if (!progress.Report(0, bytes.size())) return false;
    // The write is skipped when the encoding failed. A cancelled write ends silently, any other
    // failure names the path.
    if (!encoded || !WriteWithProgress(path, bytes, progress))
        return progress.Cancelled() ? false : Failed(this, path);
    // Reached only after a complete write, so a cancelled or failed export does not change the
    // remembered folder.
    if (settings) settings->setValue("main/exportFolder", QFileInfo(path).absoluteDir().absolutePath());
    return true;
}

bool WidgetCanvas::fileExportCMYK()
{
    if (!m_canvas) return false;
    zelk::CVazavEngineCMS* cms = m_canvas->Engine().CMS();
    // Without a CMYK profile the soft proof the usual message asks for stays greyed.
    if (!cms || !cms->CanTransformCMYK()) {
        CanvasWarning(this, NoCmykProfileText());
        return false;
    }
    // Colour management and the CMYK soft proof must both be on.
    if (!cms->Enabled() || !cms->CMYKSoftProof()) {
        CanvasWarning(this, Trans_StrChild(9));
        return false;
    }
    const QString path = workaroundGetSaveFileName(this, Trans_StrChild(8), zelk::GetQtDesktopPath(),
                                                   QStringLiteral("PSD (*.psd)"));
    if (path.isEmpty()) return false;
    CCancellableProgress progress(this, Trans_StrChild(8));
    bool saved = false;
    // The file is written inside the edit, so the layers cannot change under the writer. A refused
    // edit leaves saved false and ends as a failure.
    m_canvas->RunEdit([&](zelk::CVazavEditContext& e) {
        saved = e.Core() && zelk::SavePSD_CMYK(path.toStdWString(), e.Core(), nullptr, nullptr,
                                               &CCancellableProgress::Callback);
    });
    if (progress.Cancelled()) return false;
    return saved || Failed(this, path);
}

bool WidgetCanvas::fileExportICO()
{
    if (!m_canvas) return false;
    const zelk::CVazavEngine& engine = m_canvas->Engine();
    // Checked before a name is asked for. A side of exactly ICO_MAX_SIDE still passes.
    if (engine.Width() > zelk::ICO_MAX_SIDE || engine.Height() > zelk::ICO_MAX_SIDE) {
        CanvasWarning(this, Trans_StrChild(17));
        return false;
    }
    const QString path = workaroundGetSaveFileName(this, Trans_StrChild(18), DesktopNamePath(engine),
                                                   QStringLiteral("ICO (*.ico)"));
    if (path.isEmpty()) return false;
    CCancellableProgress progress(this, Trans_StrChild(18));
    zelk::CImage32 image;
    if (!image.Resize(engine.Width(), engine.Height())) return OutOfMemory(this);
    const bool rendered = Render(*m_canvas, image, PlainOption(engine));
    // A cancel during the rendering ends here, before the target is touched. SaveIco gets no
    // callback, so from then on the export runs to its end.
    if (!progress.Report(1, 1)) return false;
    // The order of the operands matters: a failed rendering never reaches SaveIco, and the message
    // appears only when one of the two failed.
    return (rendered && zelk::SaveIco(path.toStdWString(), image)) || Failed(this, path);
}

bool WidgetCanvas::fileExportBase64()
{
    if (!m_canvas) return false;
    const zelk::CVazavEngine& engine = m_canvas->Engine();
    // The export's caption names the Base64 form after the general export caption.
    const QString caption = Trans_StrMH(103) + QStringLiteral(" (Base64 PNG)");
    const QString path = workaroundGetSaveFileName(this, caption, DesktopNamePath(engine),
                                                   QStringLiteral("Base64 PNG (*.txt)"));
    if (path.isEmpty()) return false;
    CCancellableProgress progress(this, caption);
    zelk::CImage32 image;
    // ARGB32 keeps the alpha channel, so transparent parts stay transparent in the PNG.
    QImage picture(engine.Width(), engine.Height(), QImage::Format_ARGB32);
    // Both pictures are checked together: Resize reports a lack of memory itself, while the QImage
    // shows it by a size that does not match.
    if (!image.Resize(engine.Width(), engine.Height()) || picture.width() != engine.Width() ||
        picture.height() != engine.Height()) {
        return OutOfMemory(this);
    }
    const bool rendered = Render(*m_canvas, image, PlainOption(engine));
    if (!progress.Report(0, 1)) return false;
    bool encoded = false;
    // Any failed step, be it rendering, conversion or encoding, leaves encoded false, so one test
    // below covers them all.
    const QByteArray png = rendered && zelk::SetQtImage(&image, &picture, engine.Dpi())
                               ? zelk::EncodeQtImage(picture, "png", -1, &encoded)
                               : QByteArray();
    if (!encoded || png.isEmpty()) return Failed(this, path);
    // Base64 turns every 3 bytes into 4 characters, so a PNG of 3000 bytes gives a text of 4000.
    // The progress counts that text and not the PNG.
    if (!WriteWithProgress(path, png.toBase64(), progress))
        return progress.Cancelled() ? false : Failed(this, path);
    return true;
}
