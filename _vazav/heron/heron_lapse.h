// The time-lapse recorder of one canvas: an animated PNG of fixed-size frames, the
// whole canvas rendered small, fitted with its aspect kept and centred on opaque
// 0xff202020. The first frame is whole; each later one holds only the rectangle
// that changed since the previous frame; End repeats the last picture for one
// second. Frames are skipped rather than queued: at most one per 1000 / fps ms,
// and only when the rendering changed.
//
// The file is complete after every frame (the writer keeps acTL and IEND
// current), so a recording that never reaches End stays readable. A file that
// cannot be created or written ends the recording: Begin, Add or End then answer
// false and Failed() stays true until the next Begin. A recording that ends, or
// fails, before its first frame leaves no file behind.
//
// Called on the GUI thread only (the canvas window's timer and menu commands).
#pragma once

#include "zelk/codec/apng_encoder.h"
#include "zelk/core/image.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zelk {

class HeronCanvas;

class HeronLapse {
public:
    static constexpr int MAX_SIDE = 2048;
    static constexpr uint32_t BACKGROUND = 0xff202020u;

    HeronLapse();
    // Finishes a recording in progress as End does.
    ~HeronLapse();
    HeronLapse(const HeronLapse&) = delete;
    HeronLapse& operator=(const HeronLapse&) = delete;

    // Starts recording into path: sides clamped to 1 ... 2048, fps below 1 taken
    // as 1. False, not recording, when the file cannot be created.
    bool Begin(const std::wstring& path, int width, int height, int fps, bool followMirror);
    // Offers the canvas; true when a frame was written. delay is the frame's delay
    // numerator (its display time is delay / fps seconds).
    bool Add(HeronCanvas* canvas, bool force, int delay);
    bool Add(HeronCanvas* canvas) { return Add(canvas, false, 1); }
    // Writes the last frame once more, lasting one second, and closes the file;
    // true when the finished file is complete. Without a frame written it removes
    // the file and answers false with Failed() false. Not recording afterwards.
    bool End();

    bool Recording() const { return m_recording; }
    bool Failed() const { return m_failed; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Fps() const { return m_fps; }
    int FramesWritten() const { return m_writer.FrameCount(); }
    const CImage32& Frame() const { return m_frame; }

    // Milliseconds spent in each stage since Begin.
    int64_t RenderTime() const { return m_renderTime; }
    int64_t ScaleTime() const { return m_scaleTime; }
    int64_t DiffTime() const { return m_diffTime; }
    int64_t WriteTime() const { return m_writeTime; }

    // The millisecond clock (NTick unless a test drives it).
    void SetClock(std::function<uint64_t()> clock) { m_clock = std::move(clock); }

private:
    bool Fail();
    void CloseWriter();
    void DropEmptyFile();

    CApngEncoder m_writer;
    std::wstring m_path;
    bool m_recording = false;
    CImage32 m_frame;
    CImage32 m_previous;
    CImage32 m_lastRendering;
    int64_t m_lastFrameTime = 0;
    int m_width = 1, m_height = 1;
    int m_fps = 1;
    bool m_followMirror = false;
    int64_t m_renderTime = 0, m_scaleTime = 0, m_diffTime = 0, m_writeTime = 0;
    bool m_failed = false;
    bool m_haveFrame = false;
    // The path held a file before this recording: it is written beside it and
    // renamed over it only by an end with frames.
    bool m_replacing = false;
    std::function<uint64_t()> m_clock;
};

} // namespace zelk
