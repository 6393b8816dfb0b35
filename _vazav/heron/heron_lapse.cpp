#include "_vazav/heron/heron_lapse.h"

#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/view/vazav_view.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/stretch.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"

#include <algorithm>

namespace zelk {

namespace {

constexpr int kStretchArea = 3;

} // namespace

HeronLapse::HeronLapse() : m_clock([] { return NTick(); }) {}

HeronLapse::~HeronLapse()
{
    if (m_recording) End();
}

bool HeronLapse::Fail()
{
    m_failed = true;
    m_recording = false;
    CloseWriter();
    return false;
}

// A replacement that failed or took no frame is abandoned, so the old file stays.
void HeronLapse::CloseWriter()
{
    if (m_replacing && (m_failed || !m_haveFrame)) {
        m_writer.Initialize();
        return;
    }
    m_writer.Close();
    DropEmptyFile();
}

// Until the first frame the file holds the PNG signature at most, which no reader
// takes for an image; leaving nothing is clearer to the user than a broken file.
void HeronLapse::DropEmptyFile()
{
    if (m_haveFrame || m_path.empty()) return;
    NRemoveFile(m_path);
    m_path.clear();
}

bool HeronLapse::Begin(const std::wstring& path, int width, int height, int fps, bool followMirror)
{
    // A recording still open is finished first, so its file stays whole.
    if (m_recording) End();
    m_failed = false;
    m_haveFrame = false;
    m_fps = std::max(fps, 1);
    m_followMirror = followMirror;
    m_width = std::clamp(width, 1, MAX_SIDE);
    m_height = std::clamp(height, 1, MAX_SIDE);
    m_lastRendering.Resize(1, 1);
    m_previous.Resize(1, 1);
    m_frame.Resize(m_width, m_height);
    m_lastFrameTime = 0;
    m_renderTime = m_scaleTime = m_diffTime = m_writeTime = 0;
    m_path.clear();
    const bool existed = IsFileExists(path);
    m_replacing = existed;
    if (!m_writer.Open(path, m_fps, 0, existed ? CApngEncoder::WriteReplace : CApngEncoder::WriteDirect)) {
        // A file this start made and could not fill (a full disk) is no recording.
        if (!existed) NRemoveFile(path);
        m_failed = true;
        return false;
    }
    m_path = path;
    m_recording = true;
    return true;
}

bool HeronLapse::Add(HeronCanvas* canvas, bool force, int delay)
{
    const int64_t now = int64_t(m_clock());
    if (!m_recording || !canvas || !canvas->View()) return false;
    if (canvas->View()->TransformInProgress() || (canvas->Event() && canvas->Event()->LayerMoving())) return false;
    if (!force && now - m_lastFrameTime < 1000 / m_fps) return false;

    int64_t start = int64_t(m_clock());
    const CImage32& rendering = canvas->GetViewCache(2 * m_width, 2 * m_height, m_followMirror, true);
    m_renderTime += int64_t(m_clock()) - start;
    if (rendering.Width() < 1 || rendering.Height() < 1) return false;
    if (!force && rendering.Width() == m_lastRendering.Width() && rendering.Height() == m_lastRendering.Height() &&
        rendering.IsSame(&m_lastRendering))
        return false;

    start = int64_t(m_clock());
    const NRECT fit = FitRect(m_width, m_height, rendering.Width(), rendering.Height());
    const int fw = std::max(fit.width, 1), fh = std::max(fit.height, 1);
    CImage32 scaled;
    if (!scaled.Resize(fw, fh) || !Stretch(&scaled, &rendering, 0, 0, fw, fh, kStretchArea, nullptr)) return false;
    m_scaleTime += int64_t(m_clock()) - start;

    m_frame.Fill(MakeBpp32(BACKGROUND));
    CBltInfo<TBpp32> copy;
    BltRect(&copy, m_frame, m_width / 2 - fw / 2, m_height / 2 - fh / 2, scaled, 0, 0, fw, fh);

    NRECT changed(0, 0, m_width, m_height);
    if (m_haveFrame) {
        start = int64_t(m_clock());
        changed = m_frame.DiffRect(&m_previous);
        m_diffTime += int64_t(m_clock()) - start;
        // A new rendering that scales to the same frame writes nothing.
        if (changed.width < 1 || changed.height < 1) {
            m_lastRendering.Copy(&rendering);
            return false;
        }
    }
    start = int64_t(m_clock());
    if (!m_writer.Add(m_frame, changed, delay)) return Fail();
    m_writeTime += int64_t(m_clock()) - start;
    m_haveFrame = true;
    m_lastFrameTime = now;
    m_lastRendering.Copy(&rendering);
    m_previous.Copy(&m_frame);
    return true;
}

bool HeronLapse::End()
{
    if (!m_recording) return false;
    m_recording = false;
    if (!m_haveFrame) {
        CloseWriter();
        return false;
    }
    if (!m_writer.Add(m_frame, m_fps)) return Fail();
    if (!m_writer.Close()) {
        m_failed = true;
        return false;
    }
    return true;
}

} // namespace zelk
