#include "_vazav/heron/heron_document.h"

#include "_vazav/codec/psd_open.h"
#include "_vazav/codec/psd_save.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/file_qvp_fast.h"
#include "_vazav/qvp/qvo_open_info.h"
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/apng_encoder.h"
#include "zelk/codec/psd_util.h"
#include "zelk/codec/read_failure.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <atomic>
#include <cmath>
#include <memory>
#include <new>

namespace zelk {

namespace {

using Code = THeronFileCode;

NHeronFileResult Result(Code code, const QString& message, int32_t detail = 0)
{
    NHeronFileResult r;
    r.code = code;
    r.message = message;
    r.detail = detail;
    return r;
}

NHeronFileResult Refused()
{
    return Result(Code::Refused,
                  QStringLiteral("The canvas is busy; try again when the stroke or command has ended."));
}

// The readers and writers take a plain function as progress callback, so the
// caller's callback of the one operation in progress is reached through here. The
// operation holds the road for its whole run, which also keeps a second document
// file operation (started from a progress callback, say) from running meanwhile.
class NFileRoad {
public:
    explicit NFileRoad(const THeronProgress& progress) : m_held(!g_busy.exchange(true))
    {
        if (!m_held) return;
        g_progress = progress ? &progress : nullptr;
        g_cancelled = false;
    }
    ~NFileRoad()
    {
        if (!m_held) return;
        g_progress = nullptr;
        g_busy = false;
    }
    NFileRoad(const NFileRoad&) = delete;
    NFileRoad& operator=(const NFileRoad&) = delete;

    explicit operator bool() const { return m_held; }
    // What the readers and writers are given: null without a caller's callback.
    TProgressCallback Callback() const { return g_progress ? &Report : nullptr; }
    // Asks the caller's callback directly (steps the road itself counts).
    bool Step(int done, int total) const
    {
        CCallbackInfo info;
        info.SetStep(done, total);
        return Report(info);
    }
    static bool Cancelled() { return g_cancelled.load(); }

private:
    static bool Report(CCallbackInfo info)
    {
        const THeronProgress* progress = g_progress.load();
        if (!progress) return true;
        bool go = true;
        switch (info.kind) {
        case CCallbackInfo::KIND_STEP: go = (*progress)(info.step, info.stepCount); break;
        case CCallbackInfo::KIND_COUNT: go = (*progress)(info.count, 0); break;
        default: go = (*progress)(int(std::lround(info.percent)), 100); break;
        }
        if (!go) g_cancelled = true;
        return go;
    }

    bool m_held;
    // A flag, not a mutex: the second call usually comes on the thread that holds the road.
    static std::atomic<bool> g_busy;
    static std::atomic<const THeronProgress*> g_progress;
    static std::atomic<bool> g_cancelled;
};

std::atomic<bool> NFileRoad::g_busy{false};
std::atomic<const THeronProgress*> NFileRoad::g_progress{nullptr};
std::atomic<bool> NFileRoad::g_cancelled{false};

// A failure after the progress callback asked to stop is the stop's.
NHeronFileResult Failed(Code code, const QString& message, int32_t detail = 0)
{
    if (NFileRoad::Cancelled())
        return Result(Code::Cancelled, QStringLiteral("Stopped; nothing was changed."));
    return Result(code, message, detail);
}

QString QvoText(int32_t code) { return QString::fromUtf8(QvoErrorText(code)); }

std::wstring Extension(const std::wstring& path) { return GetLower(GetFileExt(path)); }

// Runs body on the canvas's edit context under its guard and the file road;
// Refused when either is held.
NHeronFileResult Guarded(HeronCanvas& canvas, const THeronProgress& progress,
                         const std::function<NHeronFileResult(CVazavEditContext&, const NFileRoad&)>& body)
{
    if (!canvas.Data()) return Result(Code::NoDocument, QStringLiteral("There is no document to work on."));
    NFileRoad road(progress);
    if (!road) return Refused();
    NHeronFileResult result = Refused();
    canvas.RunEdit([&](CVazavEditContext& context) { result = body(context, road); });
    return result;
}

// ---- opening ----

// Why a package did not open, the same whether opened or its layers added: the
// reader's code where it set one, else what its header shows.
NHeronFileResult PackageFailed(const std::wstring& path, int32_t detail)
{
    if (detail == kQvoErrorMemory) return Failed(Code::OutOfMemory, QvoText(detail), detail);
    if (detail == kQvoErrorXml) return Failed(Code::Damaged, QvoText(detail), detail);
    const std::string why = detail == kQvoErrorNone ? CVazavFileQVP::HeaderFailureText(path) : std::string();
    if (why.empty())
        return Failed(Code::ReadFailed, QStringLiteral("The document could not be read."), detail);
    return Failed(Code::ReadFailed, QString::fromStdString(why), detail);
}

NHeronFileResult ReadQvp(CVazavEngine& engine, const std::wstring& path, const NFileRoad& road)
{
    CQVOOpenInfo info;
    if (!CVazavFileQVP::Open(&engine, path, nullptr, &info, road.Callback())) {
        return PackageFailed(path, info.errorCode);
    }
    NHeronFileResult r;
    for (const std::wstring& name : info.missingLayers) r.damagedLayers << QString::fromStdWString(name);
    for (const std::wstring& name : info.skippedLayers) r.skippedLayers << QString::fromStdWString(name);
    for (const std::wstring& name : info.partlyDrawnLayers)
        r.partlyDrawnLayers << QString::fromStdWString(name);
    QStringList notes;
    if (!r.damagedLayers.isEmpty())
        notes << QStringLiteral("The pixels of these layers could not be read and are left empty: %1")
                     .arg(r.damagedLayers.join(QStringLiteral(", ")));
    if (!r.skippedLayers.isEmpty())
        notes << QStringLiteral("These layers could not be read and are left out: %1")
                     .arg(r.skippedLayers.join(QStringLiteral(", ")));
    if (!r.partlyDrawnLayers.isEmpty()) notes << PartlyDrawnText(r.partlyDrawnLayers);
    if (info.storedWidth != engine.Width() || info.storedHeight != engine.Height()) {
        r.cutNote = CutSizeText(info.storedWidth, info.storedHeight, engine.Width(), engine.Height());
        notes << r.cutNote;
    }
    r.message = notes.join(QStringLiteral("\n\n"));
    return r;
}

NHeronFileResult ReadPsd(CVazavEngine& engine, const std::wstring& path, const NFileRoad& road)
{
    COpenPSDInfo info;
    if (!OpenPSD(path, &engine, &info, road.Callback())) {
        if (!info.refusal.empty()) return Failed(Code::Unsupported, QString::fromStdString(info.refusal));
        // A sound file too large for the memory left is no damaged one.
        if (info.errorCode == kPSDErrorMemory)
            return Failed(Code::OutOfMemory, QvoText(info.errorCode), info.errorCode);
        // The file is looked at again for the fault the reader met; a file whose
        // header and sections are sound failed in a layer's channel data.
        std::string why = CPSDUtil::FailureText(path);
        if (why.empty()) why = ReadFailureText("PSD", kReadDataDamaged);
        return Failed(Code::ReadFailed, QString::fromStdString(why));
    }
    return NHeronFileResult();
}

// A picture as one plain 32-bit image, with the resolution it states; why is the
// reader's sentence when it failed and knows the cause.
bool ReadPicture(const std::wstring& path, CImage32& image, int& dpi, std::string& why)
{
    int bits = 0;
    return CVazav::OpenImageExt(image, path, Extension(path), dpi, bits, 32760, &why) && image.Width() > 0 &&
           image.Height() > 0;
}

// Why a picture did not read, the same whether it was to open or to be imported:
// the reader's own sentence, else otherwise.
NHeronFileResult PictureFailed(const std::wstring& path, const std::string& read, const QString& otherwise)
{
    if (!read.empty()) return Failed(Code::ReadFailed, QString::fromStdString(read));
    if (Extension(path) != L".png") return Failed(Code::ReadFailed, otherwise);
    const std::string why = CApngDecoder::FailureText(path);
    // The decoder finds nothing wrong with the file, which was refused for its size
    // if it had one too large: memory ran short, as the other readers tell it.
    if (why.empty()) return Failed(Code::OutOfMemory, QvoText(kQvoErrorMemory), kQvoErrorMemory);
    return Failed(Code::ReadFailed, QString::fromStdString(why));
}

NHeronFileResult ReadImage(CVazavEngine& engine, const std::wstring& path)
{
    CImage32 image;
    int dpi = 0;
    const std::wstring ext = Extension(path);
    std::string read;
    if (!ReadPicture(path, image, dpi, read))
        return PictureFailed(
            path, read, QStringLiteral("The picture could not be read or is larger than a canvas can be."));
    engine.Initialize(&image);
    engine.SetDpi(dpi);
    // The colours are the file's own where it embeds a profile.
    if (CVazavEngineCMS* cms = engine.CMS()) {
        if (ext == L".png")
            cms->OpenProfilePNG(path);
        else if (ext == L".jpg" || ext == L".jpeg" || ext == L".jpe")
            cms->OpenProfileJpeg(path);
    }
    return NHeronFileResult();
}

// ---- writing ----

NHeronFileResult WriteQvp(CVazavEngine& engine, const std::wstring& path, const NFileRoad& road)
{
    CQVOSaveInfo info(road.Callback());
    if (CVazavFileQVP::Save(&engine, path, &info)) {
        engine.SetFileName(path);
        return NHeronFileResult();
    }
    const int32_t detail = info.errorCode;
    return Failed(Code::WriteFailed, detail != kQvoErrorNone ? QvoText(detail) : QvoText(-1), detail);
}

NHeronFileResult WriteQvpFast(CVazavEngine& engine, const std::wstring& path, const NFileRoad& road)
{
    // The fast save takes unchanged layers from the package at path: only the
    // document's own file holds them. Anywhere else every layer is written.
    if (!NSameFile(path, engine.FileName())) return WriteQvp(engine, path, road);
    CVazavFileQVPFast::SaveInfo info;
    info.callback = road.Callback();
    const std::wstring folder = QFileInfo(QString::fromStdWString(path)).absolutePath().toStdWString();
    std::wstring package;
    if (!CVazavFileQVPFast::Save(&engine, &info, path, folder, package))
        return Failed(Code::WriteFailed,
                      QStringLiteral("The document could not be written beside its file."));
    if (!CVazavFileQVPFast::Commit(&engine, package, path)) {
        // Commit leaves the written package where it was; the old file stays the document.
        QFile::remove(QString::fromStdWString(package));
        return Failed(Code::WriteFailed, QvoText(kQvoErrorVerify), kQvoErrorVerify);
    }
    return NHeronFileResult();
}

bool PsdFits(const CVazavEngine& engine)
{
    return engine.Width() <= kPSDSaveMaxSide && engine.Height() <= kPSDSaveMaxSide;
}

NHeronFileResult WritePsd(CVazavEngine& engine, const std::wstring& path, bool cmyk, const NFileRoad& road)
{
    if (!PsdFits(engine))
        return Result(Code::TooLarge,
                      QStringLiteral("A PSD file holds at most %1 pixels a side.").arg(kPSDSaveMaxSide));
    CVazavEngineCMS* cms = engine.CMS();
    // Without a CMYK transform the writer has nothing to convert with; no file is tried.
    if (cmyk && (!cms || !cms->CMYKSoftProof() || !cms->CanTransformCMYK()))
        return Result(
            Code::WriteFailed,
            QStringLiteral("A CMYK PSD file needs a CMYK profile: choose one in the colour settings "
                           "and turn on the CMYK proof first. Nothing was written."));
    CSavePSDInfo info;
    const bool saved = cmyk ? SavePSD_CMYK(path, &engine, nullptr, nullptr, road.Callback())
                            : SavePSD(path, &engine, &info, nullptr, nullptr, road.Callback());
    if (saved) return NHeronFileResult();
    return Failed(Code::WriteFailed,
                  QStringLiteral("The PSD file could not be written; an old file was kept."));
}

CRasterizeOption ExportOption(const NHeronExportOptions& options)
{
    CRasterizeOption opt;
    if (options.transparent) opt.bgColor = MakeBpp32(0);
    opt.ignoreColor = options.ignoreColor;
    return opt;
}

NHeronFileResult WritePng(CVazavEngine& engine, const std::wstring& path, const NHeronExportOptions& options,
                          const NFileRoad& road)
{
    const CRasterizeOption opt = ExportOption(options);
    CImage32 image;
    if (!engine.Raster() || !image.Resize(engine.Width(), engine.Height()) ||
        !engine.Raster()->Rasterize(&image, &opt, road.Callback()))
        return Failed(Code::WriteFailed, QStringLiteral("There was not enough memory to render the canvas."));
    // The renderer cannot stop halfway; a stop asked meanwhile keeps the file from being written.
    if (NFileRoad::Cancelled()) return Failed(Code::Cancelled, QString());
    QImage picture(image.Width(), image.Height(), QImage::Format_ARGB32);
    if (picture.isNull() || !SetQtImage(&image, &picture, engine.Dpi()))
        return Failed(Code::WriteFailed, QStringLiteral("There was not enough memory to render the canvas."));
    // Encoded in memory, then written through the one safe writer every file takes.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG") ||
        !NSaveFile(path, png.constData(), size_t(png.size())))
        return Failed(Code::WriteFailed,
                      QStringLiteral("The PNG file could not be written; an old file was kept."));
    return NHeronFileResult();
}

NHeronFileResult WriteApng(CVazavEngine& engine, const std::wstring& path, const NHeronExportOptions& options,
                           const NFileRoad& road)
{
    const QString failed =
        QStringLiteral("The animated PNG file could not be written; an old file was kept.");
    CVazavEngineAnimation* animation = engine.Animation();
    const bool animated = animation && animation->Enabled() && engine.LayerNum() > 0;
    int base = 0;
    const std::vector<int> frames =
        animated ? animation->GetFrameLayerIndex_Raster(&base) : std::vector<int>();
    const int count = animated ? int(frames.size()) : 1;
    CApngEncoder encoder;
    if (!encoder.Open(path, animated ? animation->Fps() : 1, 0, CApngEncoder::WriteReplace))
        return Failed(Code::WriteFailed, failed);
    const CRasterizeOption opt = ExportOption(options);
    for (int k = 0; k < count; ++k) {
        if (!road.Step(k, count)) {
            // Abandons the temporary file; a close here would put the part written over the target.
            encoder.Initialize();
            return Failed(Code::Cancelled, QString());
        }
        CImageTile<CImage32> tile;
        CImage32 frame;
        bool rendered = false;
        int delay = 1;
        if (animated) {
            rendered = RasterOnionSkin(tile, &engine, frames, k, base) && tile.Export(&frame);
            if (const CVazavLayer* layer = engine.LayerAt(frames[size_t(k)]))
                delay = std::max(1, layer->FrameNum());
        } else {
            rendered = engine.Raster() && frame.Resize(engine.Width(), engine.Height()) &&
                       engine.Raster()->Rasterize(&frame, &opt, nullptr);
        }
        if (!rendered || !encoder.Add(frame, delay)) {
            encoder.Initialize();
            return Failed(Code::WriteFailed, failed);
        }
    }
    if (!encoder.Close()) return Failed(Code::WriteFailed, failed);
    return NHeronFileResult();
}

NHeronFileResult Write(CVazavEngine& engine, const std::wstring& path, THeronSaveFormat format,
                       const NHeronExportOptions& options, const NFileRoad& road)
{
    switch (format) {
    case THeronSaveFormat::Qvp: return WriteQvp(engine, path, road);
    case THeronSaveFormat::QvpFast: return WriteQvpFast(engine, path, road);
    case THeronSaveFormat::Psd: return WritePsd(engine, path, false, road);
    case THeronSaveFormat::PsdCmyk: return WritePsd(engine, path, true, road);
    case THeronSaveFormat::Png: return WritePng(engine, path, options, road);
    case THeronSaveFormat::Apng: return WriteApng(engine, path, options, road);
    }
    return Result(Code::WriteFailed, QStringLiteral("Unknown file format."));
}

NHeronFileResult WriteLocked(CVazavEditContext& context, const std::wstring& path, THeronSaveFormat format,
                             const NHeronExportOptions& options, const NFileRoad& road)
{
    NEditLock lock(context);
    if (!lock) return Refused();
    return Write(*context.Core(), path, format, options, road);
}

} // namespace

NHeronFileResult HeronDocument::Open(HeronCanvas& canvas, const std::wstring& path,
                                     const THeronProgress& progress)
{
    return Guarded(canvas, progress, [&](CVazavEditContext& context, const NFileRoad& road) {
        NEditLock lock(context);
        if (!lock) return Refused();
        HeronManager* manager = canvas.Manager();
        if (manager->ReferenceCount(canvas.Data()) != 1)
            return Result(Code::Shared,
                          QStringLiteral("Another window shows this document; open the file in a new one."));
        // Read into a document of its own: a failed read leaves the canvas's as it was.
        std::unique_ptr<CVazavEngine> fresh(manager->CreateCore());
        const std::wstring ext = Extension(path);
        NHeronFileResult r;
        try {
            r = ext == L".qvp"   ? ReadQvp(*fresh, path, road)
                : ext == L".psd" ? ReadPsd(*fresh, path, road)
                                 : ReadImage(*fresh, path);
        } catch (const std::bad_alloc&) {
            // What the reader made goes with its document, and the user is told that
            // the file needs more memory than is left, as the readers' own budgets say.
            return Failed(Code::OutOfMemory, QvoText(kQvoErrorMemory), kQvoErrorMemory);
        }
        if (!r.Ok()) return r;
        if (r.cutNote.isEmpty()) fresh->SetFileName(path);
        if (!canvas.ReplaceDocument(fresh.get())) return Refused();
        fresh.release();
        return r;
    });
}

NHeronFileResult HeronDocument::Save(HeronCanvas& canvas, const std::wstring& path, THeronSaveFormat format,
                                     const THeronProgress& progress)
{
    return Export(canvas, path, format, NHeronExportOptions(), progress);
}

NHeronFileResult HeronDocument::Export(HeronCanvas& canvas, const std::wstring& path, THeronSaveFormat format,
                                       const NHeronExportOptions& options, const THeronProgress& progress)
{
    return Guarded(canvas, progress, [&](CVazavEditContext& context, const NFileRoad& road) {
        return WriteLocked(context, path, format, options, road);
    });
}

NHeronFileResult HeronDocument::Import(HeronCanvas& canvas, const std::wstring& path,
                                       const THeronProgress& progress)
{
    return Guarded(canvas, progress, [&](CVazavEditContext& context, const NFileRoad&) {
        CImage32 image;
        int dpi = 0;
        std::string read;
        if (!ReadPicture(path, image, dpi, read))
            return PictureFailed(
                path, read,
                QStringLiteral("The picture could not be read or is larger than a layer can be."));
        // The action takes the edit lock itself and records its undo step.
        if (!EventLayerAdd(context, &image, 0, 0, "Import"))
            return Result(
                Code::Refused,
                QStringLiteral("No layer could be added (the stack is full or the canvas is busy)."));
        return NHeronFileResult();
    });
}

NHeronFileResult HeronDocument::Append(HeronCanvas& canvas, const std::wstring& path,
                                       const THeronProgress& progress)
{
    return Guarded(canvas, progress, [&](CVazavEditContext& context, const NFileRoad& road) {
        NLayerRun run(context);
        if (!run) return Refused();
        CVazavEngine& e = run.E();
        if (!e.CanAddQVP())
            return Result(Code::Misplaced,
                          QStringLiteral("The layers cannot be added at this layer position."));
        CVazavUndo* undo = context.Undo();
        if (undo && !undo->PushUndoCore(e, "", nullptr))
            return Result(Code::OutOfMemory,
                          QStringLiteral("There is not enough memory to record the step."));
        CQVOOpenInfo info;
        info.importLayers = true;
        const bool read = CVazavFileQVP::Open(&e, path, nullptr, &info, road.Callback());
        if (!read && undo) {
            // A reader that gave up midway may have added some layers already.
            CVazavUndoAct::Undo(&e, context.View(), undo, nullptr);
            undo->DropUndone();
        }
        run.DirtyAll();
        if (!read) {
            return PackageFailed(path, info.errorCode);
        }
        // The added layers are in no file yet: closing the document must ask.
        e.Edit();
        return NHeronFileResult();
    });
}

QString CutSizeText(int storedWidth, int storedHeight, int width, int height)
{
    return QStringLiteral("The file states a canvas of %1 x %2 pixels; a canvas has 1 to %3 pixels a side. "
                          "It was opened cut to %4 x %5 pixels, as an untitled document, so that saving "
                          "does not write the cut canvas over the file.")
        .arg(storedWidth)
        .arg(storedHeight)
        .arg(CANVAS_MAX_SIDE)
        .arg(width)
        .arg(height);
}

QString PartlyDrawnText(const QStringList& layers)
{
    return QStringLiteral(
               "The 3D scenes of these layers were too much to draw while opening and are drawn in "
               "part; each is drawn whole when it is next edited: %1")
        .arg(layers.join(QStringLiteral(", ")));
}

} // namespace zelk
