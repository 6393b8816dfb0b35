// The stroke benchmark: one long pressure-sensitive stroke from pointer input to
// pixels, drawn on a private manager and canvas that share nothing with the user's
// documents and settings.
//
// NStrokeRoad is that private canvas: a manager whose control holds the brush, a
// canvas on it with one 32-bit layer at 350 dpi and its view fitted to the window.
// Stroke sends its standard ellipse through it; the benchmark programs and tests
// replay recorded strokes through it, directly or through a brush input thread.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelk {

class HeronCanvas;
class HeronCanvasThread;
class HeronManager;
class CVazavLayer;

// One pointer event in canvas pixels.
struct NStrokeEvent {
    double x = 0, y = 0, pressure = 0;
};

class NStrokeRoad {
public:
    // brush is copied; the canvas is canvasWidth x canvasHeight with a layer of
    // layerType, the view viewWidth x viewHeight.
    NStrokeRoad(int canvasWidth, int canvasHeight, int viewWidth, int viewHeight, const CBrushInfo& brush,
                TLayerType layerType = Layer32Bpp);
    ~NStrokeRoad();
    NStrokeRoad(const NStrokeRoad&) = delete;
    NStrokeRoad& operator=(const NStrokeRoad&) = delete;

    HeronManager& Manager() { return *m_manager; }
    HeronCanvas& Canvas() { return *m_canvas; }
    CVazavLayer* Layer() const;
    // Threaded input on and a brush input thread bound to the canvas.
    HeronCanvasThread& Thread();

    // Press, moves and release at the events (canvas pixels, sent as client
    // pixels of the view) with pointer id 123 and kind mouse; through the brush
    // input thread when threaded, waiting until it has drained. The update flags.
    // The threaded-input switch follows threaded unless given: with the switch on,
    // the canvas takes pointer events as mouse events (and smooths them so) even
    // when they are sent to it directly.
    int32_t Replay(const std::vector<NStrokeEvent>& events, bool threaded) { return Replay(events, threaded, threaded); }
    int32_t Replay(const std::vector<NStrokeEvent>& events, bool threaded, bool threadSwitch);
    // One event of a stroke as Replay sends it, without a frame or a wait: the
    // update flags of a direct event, 0 for a queued one.
    enum TStep { StepPress, StepMove, StepRelease };
    int32_t Send(const NStrokeEvent& event, TStep step, bool threaded);
    // Frame pacing on (HeronCanvas::SetFramePaced), with frames asked for as a window
    // asks for them: after every `events` events sent (0: not by count) and whenever
    // `ms` milliseconds of the steady clock passed (0: not by time), while sending and
    // while waiting for the thread; one last frame once the stroke is done. Off with
    // both 0.
    void PaceFrames(int events, int ms);
    // Frames asked for during the last replay, the last one included.
    int64_t Frames() const { return m_frames; }
    // Runs before each event reaches the canvas, on the thread that runs it (tests
    // advance a driven clock, so both roads see the same times).
    void SetStepHook(std::function<void()> hook) { m_stepHook = std::move(hook); }

private:
    // A frame when one is due; sent counts the events sent so far.
    void FrameIfDue(size_t sent, std::chrono::steady_clock::time_point& last);
    std::function<void()> m_stepHook;
    int m_frameEvents = 0, m_frameMs = 0;
    int64_t m_frames = 0;
    CBrushInfo m_brush;
    std::unique_ptr<HeronManager> m_manager;
    std::unique_ptr<HeronCanvas> m_canvas;
    std::unique_ptr<HeronCanvasThread> m_thread;
};

class HeronBench {
public:
    // The standard ellipse of 1000 events; milliseconds from the first event to the
    // end of the release. image receives the layer, the line lists the stroke and
    // view reports.
    static int64_t Stroke(int canvasWidth, int canvasHeight, int viewWidth, int viewHeight, CBrushInfo* brush,
                          CImageTile<CImage32>& image, std::vector<std::wstring>& strokeLines,
                          std::vector<std::wstring>& viewLines);
    // Kind 0 pen, 1 unified pen, 2 unified to colour, 3 unified soft anti-aliased,
    // any other the default brush; size 50 on 5000 x 5000. Appends the report.
    static int64_t StrokeTest(int kind, CImageTile<CImage32>& image, std::vector<std::wstring>& lines);
    // The standard ellipse's events for a canvas.
    static std::vector<NStrokeEvent> Ellipse(int canvasWidth, int canvasHeight);
};

} // namespace zelk
