// The animation exports of a canvas window (an animated GIF, an animated PNG) and the
// turning of an animated PNG into an animated GIF. Each runs in a cancellable progress
// bracket and writes beside its target, replacing it only after a complete, checked
// write: a failure says so and answers false, and Cancel keeps the old file.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/dialog_anim_export.h"
#include "app/canvas/gif_pool_runner.h"
#include "app/canvas/gif_writer.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/i18n/trans_child.h"
#include "app/i18n/trans_main.h"
#include "app/shell/window_state_manager.h"
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/apng_encoder.h"
#include "zelk/core/file.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_paths.h"
#include "zelk/core/wait_cursor.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace canvas_parts;

namespace {

using TTiled32 = zelk::CImageTile<zelk::CImage32>;

// An animated PNG to convert may state any canvas up to the format's limit; the
// conversion holds two canvases and the GIF writer's buffer of that size, so larger
// sources are refused before anything is allocated.
constexpr uint64_t kConvertPixelLimit = uint64_t(8192) * 8192;

// Frame k as the exports show it, composited over *over when given. False when the
// canvas is busy or the frame could not be drawn.
bool RenderFrame(zelk::HeronCanvas& canvas, const NAnimation& a, int k, const zelk::TBpp32* over,
                 zelk::CImage32& out)
{
    bool rendered = false;
    const zelk::THeronGuard guard = canvas.RunEdit(
        [&](zelk::CVazavEditContext& e) { rendered = RenderAnimationFrame(e.Core(), a, k, over, out); });
    return guard == zelk::THeronGuard::Done && rendered;
}

bool Failed(const QString& path)
{
    CanvasWarning(nullptr, Trans_StrChild(3) + "\n\n" + path);
    return false;
}

// A GIF animation built in memory, written out only when complete.
class CGifInMemory {
public:
    CGifInMemory() { m_file = open_memstream(&m_data, &m_size); }
    ~CGifInMemory()
    {
        if (m_file && !m_ended) GifEnd(&m_writer);
        std::free(m_data);
    }
    CGifInMemory(const CGifInMemory&) = delete;
    CGifInMemory& operator=(const CGifInMemory&) = delete;

    bool Begin(int width, int height, bool loop)
    {
        if (!m_file) return false;
        // The writer owns the stream from here on, also when it refuses to start.
        std::FILE* file = m_file;
        m_begun =
            GifBegin(&m_writer, file, unsigned(width), unsigned(height), loop ? 1u : 0u, false, nullptr);
        if (!m_begun) m_ended = true;
        // The frames are drawn under the document's guard before they come here; the
        // writer's parts touch nothing of the document, so the pool may take them.
        else
            GifSetRunner(&m_writer, GifPoolRunner());
        return m_begun;
    }
    bool Frame(const zelk::CImage32& image, unsigned delay)
    {
        const std::vector<uint8_t> data = WidgetCanvas::GetGifData(image);
        if (!m_begun || data.empty()) return false;
        // A frame holds at most 65535 hundredths: a longer hold is the same picture again
        // for the rest, not a delay cut to its low 16 bits.
        do {
            const unsigned part = std::min(delay, 65535u);
            if (!GifWriteFrame(&m_writer, reinterpret_cast<const GifRGBA*>(data.data()),
                               unsigned(image.Width()), unsigned(image.Height()), part, 8, false))
                return false;
            delay -= part;
        } while (delay > 0);
        return true;
    }
    // The finished file's bytes; empty when any part failed.
    QByteArray End()
    {
        if (m_ended) return QByteArray();
        m_ended = true;
        if (!GifEnd(&m_writer) || !m_data) return QByteArray();
        return QByteArray(m_data, int(std::min<size_t>(m_size, size_t(INT32_MAX))));
    }

private:
    GifWriter m_writer;
    std::FILE* m_file = nullptr;
    char* m_data = nullptr;
    size_t m_size = 0;
    bool m_begun = false;
    bool m_ended = false;
};

// The file dialog's start: the desktop.
QString AskTarget(QWidget* parent, const QString& caption, const QString& filter)
{
    return workaroundGetSaveFileName(parent, caption, zelk::GetQtDesktopPath(), filter);
}

} // namespace

bool canvas_parts::ReadAnimation(zelk::HeronCanvas& canvas, NAnimation& a)
{
    bool read = false;
    const zelk::THeronGuard guard = canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine* core = e.Core();
        if (!core || !core->Animation()) return;
        a.frames = core->Animation()->GetFrameLayerIndex_Raster(&a.base);
        a.fps = core->Animation()->Fps();
        a.width = core->Width();
        a.height = core->Height();
        a.transparentBG = core->TransparentBG();
        a.background = core->BGColor();
        a.units.clear();
        for (int index : a.frames) {
            const zelk::CVazavLayer* layer =
                index >= 0 && index < core->LayerNum() ? core->LayerAt(index) : nullptr;
            a.units.push_back(layer ? layer->FrameNum() : 1);
        }
        read = true;
    });
    return guard == zelk::THeronGuard::Done && read;
}

bool canvas_parts::RenderAnimationFrame(zelk::CVazavEngine* engine, const NAnimation& a, int k,
                                        const zelk::TBpp32* over, zelk::CImage32& out)
{
    TTiled32 image;
    if (!engine || !zelk::RasterOnionSkin(image, engine, a.frames, k, a.base)) return false;
    if (over && !image.Filter(zelk::TFilterType::OverColor, *over)) return false;
    return image.Export(&out);
}

std::vector<uint8_t> WidgetCanvas::GetGifData(const zelk::CImage32& image)
{
    std::vector<uint8_t> out;
    const int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0) return out;
    out.resize(size_t(w) * size_t(h) * 4);
    uint8_t* p = out.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = image.PixelGet(x, y).argb;
            *p++ = uint8_t(c >> 16);
            *p++ = uint8_t(c >> 8);
            *p++ = uint8_t(c);
            *p++ = uint8_t(c >> 24);
        }
    }
    return out;
}

unsigned WidgetCanvas::GifDelay(int units, int fps)
{
    const double unit = (1.0 / double(fps)) * 100.0;
    const double delay = double(units) * unit;
    return delay > 0.0 ? unsigned(std::trunc(delay)) : 0u;
}

bool WidgetCanvas::fileExportAGIF()
{
    // A held stroke or queued brush input refuses the command, as the menus do.
    if (!m_canvas || BrushQueueBusy()) return false;
    const QString path = AskTarget(this, Trans_StrChild(16), QStringLiteral("Animated GIF (*.gif)"));
    if (path.isEmpty()) return false;
    NAnimation a;
    if (!ReadAnimation(*m_canvas, a)) return Failed(path);
    DialogAGIF dialog;
    dialog.setFps(a.fps);
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    const int fps = dialog.getFps();
    const bool loop = dialog.infiniteLoop();
    const zelk::TBpp32 over = a.transparentBG ? zelk::MakeBpp32(0xFFFFFFFFu) : a.background;

    CCancellableProgress progress(this, Trans_StrChild(16));
    CGifInMemory gif;
    if (!gif.Begin(a.width, a.height, loop)) return Failed(path);
    const int count = int(a.frames.size());
    zelk::CImage32 image;
    for (int k = 0; k < count; ++k) {
        zelk::NWaitCursor wait;
        if (!RenderFrame(*m_canvas, a, k, &over, image) ||
            !gif.Frame(image, GifDelay(a.units[size_t(k)], fps)))
            return Failed(path);
        if (!progress.Report(k + 1, count)) return false;
    }
    const QByteArray bytes = gif.End();
    if (bytes.isEmpty()) return Failed(path);
    if (!WriteReplacing(path, bytes, [&](int done, int total) { return progress.Report(done, total); }))
        return progress.Cancelled() ? false : Failed(path);
    DialogAGIF::gInfiniteLoop = loop;
    return true;
}

bool WidgetCanvas::fileExportAPNG()
{
    // A held stroke or queued brush input refuses the command, as the menus do.
    if (!m_canvas || BrushQueueBusy()) return false;
    const QString path = AskTarget(this, Trans_StrChild(15), QStringLiteral("APNG (*.png)"));
    if (path.isEmpty()) return false;
    NAnimation a;
    if (!ReadAnimation(*m_canvas, a)) return Failed(path);
    DialogAPNG dialog;
    dialog.setFps(a.fps);
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    const int fps = dialog.getFps();
    const bool transparent = dialog.getTransparent();
    const zelk::TBpp32 white = zelk::MakeBpp32(0xFFFFFFFFu);
    // Over white only when the user wants no transparency; an opaque background
    // always shows.
    const zelk::TBpp32* over = !a.transparentBG ? &a.background : transparent ? nullptr : &white;

    CCancellableProgress progress(this, Trans_StrChild(15));
    // An encoder dropped before its Close leaves the old target and no temporary.
    zelk::CApngEncoder encoder;
    if (!encoder.Open(path.toStdWString(), fps, dialog.playCount(), zelk::CApngEncoder::WriteReplace))
        return Failed(path);
    const int count = int(a.frames.size());
    zelk::CImage32 image;
    for (int k = 0; k < count; ++k) {
        zelk::NWaitCursor wait;
        if (!RenderFrame(*m_canvas, a, k, over, image) || !encoder.Add(image, a.units[size_t(k)]))
            return Failed(path);
        if (!progress.Report(k + 1, count)) return false;
    }
    if (!encoder.Close()) return Failed(path);
    DialogAPNG::gTrans = transparent;
    DialogAPNG::gInfiniteLoop = dialog.infiniteLoop();
    DialogAPNG::gLoopCount = dialog.loopCount();
    return true;
}

bool WidgetCanvas::Apng2Gif(const std::wstring& path)
{
    int width = 0, height = 0, frames = 0, plays = 0;
    if (!zelk::CApngDecoder::IsAPNG(path, width, height, frames, plays)) return false;
    const double totalSeconds = zelk::CApngDecoder::TotalSec(path);
    const QString source = QString::fromStdWString(path);
    const QString line1 = Trans_StrChild(25) + "  " + source;
    const QString line2 = QString::number(frames) + " " + Trans_StrChild(23) + "  " +
                          QString::number(totalSeconds, 'f', 1) + " " + Trans_StrChild(24);
    DialogConvertGif dialog(line1, line2);
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    const int seconds = dialog.seconds();
    // The folder ends with its separator already.
    const QString start =
        QString::fromStdWString(zelk::GetFileFolder(path)) + QString::fromStdWString(zelk::GetFileName(path));
    const QString target =
        workaroundGetSaveFileName(nullptr, QString(), start, QStringLiteral("Animation GIF (*.gif)"));
    if (target.isEmpty()) return false;
    return Apng2Gif(path, target.toStdWString(), seconds, totalSeconds);
}

bool WidgetCanvas::Apng2Gif(const std::wstring& source, const std::wstring& target, int seconds,
                            double totalSeconds)
{
    int width = 0, height = 0, frames = 0, plays = 0;
    if (!zelk::CApngDecoder::IsAPNG(source, width, height, frames, plays)) return false;
    const QString sourceText = QString::fromStdWString(source);
    const QString targetText = QString::fromStdWString(target);
    const auto unreadable = [&] {
        CanvasWarning(nullptr, Trans_StrMain(67) + "\n\n" + sourceText);
        return false;
    };
    if (frames <= 0 || width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kConvertPixelLimit)
        return unreadable();
    zelk::CApngDecoder decoder;
    decoder.SetPixelLimit(kConvertPixelLimit);
    if (!decoder.Open(source)) return unreadable();

    CCancellableProgress progress(nullptr, DialogConvertGif::Str(0));
    CGifInMemory gif;
    // The GIF loops endlessly whatever the source's play count.
    if (!gif.Begin(width, height, true)) return Failed(targetText);
    CFrameThinning thinning(seconds, totalSeconds);
    zelk::CImage32 image;
    bool got = false, more = true;
    int index = 0, numerator = 0, denominator = 0, written = 0;
    while (more) {
        // The call that reads the end completes the last frame.
        more = decoder.Decode(image, got, index, numerator, denominator);
        if (!got || !thinning.Next(index == frames - 1 || !more)) continue;
        zelk::NWaitCursor wait;
        // A denominator of 0 stands for hundredths, as the format says.
        const double delay = double(numerator) / double(denominator == 0 ? 100 : denominator) * 100.0;
        // The GIF is written opaque over white: its frames build on the one before,
        // where a pixel a frame clears would keep the earlier colour.
        if (image.Width() != width || image.Height() != height ||
            !image.Filter(0, 0, width, height, zelk::TFilterType::OverColor, zelk::MakeBpp32(0xFFFFFFFFu)) ||
            !gif.Frame(image, unsigned(std::trunc(delay))))
            return decoder.Failed() ? unreadable() : Failed(targetText);
        ++written;
        if (!progress.Report(index, frames)) return false;
    }
    if (decoder.Failed() || written == 0) return unreadable();
    const QByteArray bytes = gif.End();
    if (bytes.isEmpty()) return Failed(targetText);
    if (!WriteReplacing(targetText, bytes, [&](int done, int total) { return progress.Report(done, total); }))
        return progress.Cancelled() ? false : Failed(targetText);
    return true;
}
