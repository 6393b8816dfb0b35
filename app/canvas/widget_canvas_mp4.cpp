// The MP4 export of a canvas window. Frames are drawn in batches on the thread pool,
// under the edit guard, while the GUI thread keeps the encoder fed with the batch
// before; so drawing and encoding overlap, and at most about two batches are held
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
constexpr qint64 kBatchBytes = qint64(192) << 20;
constexpr int kBatchFrames = 16;
constexpr int kPumpMs = 5;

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
    for (int start = 0; start < count; start += batch) {
        const int n = std::min(batch, count - start);
        std::vector<zelk::CImage32> images(static_cast<size_t>(n));
        std::atomic<bool> drawn{true};
        QSemaphore done;
        const zelk::THeronGuard guard = m_canvas->RunEdit([&](zelk::CVazavEditContext& e) {
            zelk::CVazavEngine* core = e.Core();
            // One frame at a time: each draw already spreads over the pool, and two on
            // one document would share its per-thread caches.
            QtConcurrent::run([&, core] {
                for (int i = 0; i < n && drawn; ++i)
                    drawn = RenderAnimationFrame(core, a, start + i, &over, images[size_t(i)]);
                done.release();
            });
            // The guard holds while the pool draws; meanwhile the last batch goes on to
            // the encoder.
            while (!done.tryAcquire(1, encoder.backlog() > 0 ? 0 : kPumpMs)) encoder.pump(kPumpMs);
        });
        if (guard != zelk::THeronGuard::Done || !drawn) {
            encoder.cancel();
            return Failed(path, QStringLiteral("frame %1 could not be drawn").arg(start));
        }
        for (const zelk::CImage32& image : images) {
            if (!encoder.appendFrame(image, wait)) return failed();
            ++sent;
        }
        if (!wait()) {
            encoder.cancel();
            return false;
        }
    }
    if (!encoder.finish(path, wait)) return failed();
    return true;
}
