// The MP4 export of a canvas window. Frames are drawn one after another on the thread
// pool in batches, each batch under the edit guard; the GUI thread hands every frame to
// the encoder as soon as it is drawn and keeps ffmpeg fed meanwhile. So drawing and
// encoding overlap, and a batch and the encoder's bounded backlog are all that is held
// however long the animation is. The whole export runs in a cancellable progress
// bracket; a failure says so and answers false, and Cancel keeps the old file.
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/dialog_anim_export.h"
#include "app/canvas/ffmpeg_resolver.h"
#include "app/canvas/mp4_encoder.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/i18n/trans_child.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/window_state_manager.h"
#include "zelk/blend/blend_formulas.h"
#include "zelk/core/image.h"
#include "zelk/core/qt_paths.h"

#include <QSemaphore>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <vector>

using namespace canvas_parts;

namespace {

// The frames drawn ahead of the encoder: a batch is at most this many bytes (and at
// least one frame).
constexpr qint64 kBatchBytes = qint64(64) << 20;
constexpr int kBatchFrames = 16;
constexpr int kPumpMs = 5;

// The frame over an opaque colour, pixel by pixel as the image filter composites, in
// one tight pass: the filter's general form costs more than drawing the frame.
void FlattenOver(zelk::CImage32& image, zelk::TBpp32 under)
{
    for (int y = 0; y < image.Height(); ++y) {
        zelk::TBpp32* row = image.PixelAddress(0, y);
        if (!row) return;
        for (int x = 0; x < image.Width(); ++x) {
            zelk::TBpp32 p = under;
            zelk::PixelSet(&p, &row[x], uint8_t(255));
            row[x] = p;
        }
    }
}

bool Failed(const QString& path, const QString& why)
{
    if (!why.isEmpty()) AddDebug(QStringLiteral("MP4 export: ") + why);
    CanvasWarning(nullptr, Trans_StrChild(3) + "\n\n" + path);
    return false;
}

} // namespace

bool WidgetCanvas::fileExportMP4()
{
    // A held stroke or queued brush input refuses the command, as the menus do.
    if (!m_canvas || BrushQueueBusy()) return false;
    const QString caption = Trans_StrMH(2706);
    const QString path =
        workaroundGetSaveFileName(this, caption, zelk::GetQtDesktopPath(), QStringLiteral("MP4 (*.mp4)"));
    if (path.isEmpty()) return false;
    NAnimation a;
    if (!ReadAnimation(*m_canvas, a)) return Failed(path, QStringLiteral("the canvas is busy"));
    DialogMP4 dialog;
    dialog.setFps(a.fps);
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    const int fps = dialog.getFps();
    const NFfmpeg& ffmpeg = CFfmpegResolver::Found();
    if (!ffmpeg.Found()) return Failed(path, QStringLiteral("no ffmpeg with an H.264 encoder"));
    const int count = int(a.frames.size());
    if (count == 0) return Failed(path, QStringLiteral("no frames"));
    const zelk::TBpp32 over = a.transparentBG ? zelk::MakeBpp32(0xFFFFFFFFu) : a.background;

    CCancellableProgress progress(this, caption);
    Mp4Encoder encoder;
    const auto failed = [&] { return progress.Cancelled() ? false : Failed(path, encoder.errorText()); };
    if (!encoder.encode(ffmpeg.program, ffmpeg.encoder, a.width, a.height, fps, count)) return failed();
    // Half the bar for the frames handed over, half for those the encoder reports.
    int sent = 0;
    const Mp4Encoder::TWait wait = [&] { return progress.Report(sent + encoder.progress(), 2 * count); };
    const qint64 frameBytes = std::max<qint64>(1, qint64(a.width) * a.height * 4);
    const int batch = int(std::clamp<qint64>(kBatchBytes / frameBytes, 1, kBatchFrames));
    // Kept from batch to batch: their memory is reused.
    std::vector<zelk::CImage32> images(static_cast<size_t>(batch));
    for (int first = 0; first < count; first += batch) {
        const int n = std::min(batch, count - first);
        std::atomic<bool> go{true};
        std::vector<char> drawn(size_t(n), 0);
        QSemaphore ready;
        bool handed = true;
        const zelk::THeronGuard guard = m_canvas->RunEdit([&](zelk::CVazavEditContext& e) {
            zelk::CVazavEngine* core = e.Core();
            // One frame at a time: each draw already spreads over the pool, and two on
            // one document would share its per-thread caches.
            QFuture<void> drawing = QtConcurrent::run([&, core] {
                for (int i = 0; i < n && go; ++i) {
                    zelk::CImage32& image = images[size_t(i)];
                    drawn[size_t(i)] = RenderAnimationFrame(core, a, first + i, nullptr, image);
                    if (drawn[size_t(i)]) FlattenOver(image, over);
                    ready.release();
                }
            });
            // While the guard holds, each frame goes to the encoder as soon as it is
            // drawn and the encoder is kept fed meanwhile.
            for (int i = 0; i < n && handed; ++i) {
                while (!ready.tryAcquire(1, encoder.backlog() > 0 ? 0 : kPumpMs)) encoder.pump(kPumpMs);
                handed = drawn[size_t(i)] && encoder.appendFrame(images[size_t(i)]);
                sent += handed;
            }
            go = false;
            drawing.waitForFinished();
        });
        if (guard != zelk::THeronGuard::Done || (!handed && encoder.isEncoding())) {
            encoder.cancel();
            return Failed(path, QStringLiteral("frame %1 could not be drawn").arg(first));
        }
        if (!handed || !encoder.waitBacklog(wait)) return failed();
        if (!wait()) {
            encoder.cancel();
            return false;
        }
    }
    if (!encoder.finish(path, wait)) return failed();
    return true;
}
