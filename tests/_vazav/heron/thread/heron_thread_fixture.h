// A private manager and canvas with a brush input thread bound to it, the canvas
// clock driven by the test (and advanced by the worker's passes when asked).
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "zelk/core/libzelk_sys.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace zelk::test {

struct NThreadCanvas {
    HeronManager m;
    std::unique_ptr<HeronCanvas> c;
    HeronCanvasThread t;
    std::atomic<uint64_t> now{100000};
    bool multiThread = NMultiThread();

    NThreadCanvas(int w, int h, bool threaded)
    {
        m.System()->SetRuler(false);
        m.System()->SetEventThread(threaded);
        c = std::make_unique<HeronCanvas>(&m);
        c->SetClock([this] { return now.load(); });
        c->Initialize(w, h, 350);
        c->OnResize(w, h);
        t.Set(c.get());
    }
    ~NThreadCanvas()
    {
        t.Stop();
        NSetMultiThread(multiThread);
    }
    // The brush handler answers for the last press's button: one mouse click with
    // the pen, run at once, readies it; then threaded input goes on.
    void PrimeBrush()
    {
        m.Tool()->SetBrushPen();
        m.System()->SetEventThread(false);
        t.OnTouchPress(1, 1, 1, -1, HeronCanvas::TouchMouse);
        t.OnTouchRelease(1, 1, 0, -1, HeronCanvas::TouchMouse);
        m.System()->SetEventThread(true);
        now += HeronCanvas::MOUSE_BLOCK_MS;
    }
    // Each worker pass takes ms of the driven clock.
    void Throttle(uint64_t ms)
    {
        t.SetPassHook([this, ms] { now += ms; });
    }
    // Waits (a bounded time) until the worker has drained the queue.
    bool Drain(int seconds = 60)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (t.Processing()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

} // namespace zelk::test
