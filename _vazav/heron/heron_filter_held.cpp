// An apply run by a worker thread while the GUI thread keeps its event loop: the
// canvas is held as the brush thread holds it, so every GUI-thread reader that steps
// aside for the brush thread steps aside for the apply too.
#include "_vazav/heron/heron_filter.h"

#include "_vazav/heron/heron_filter_frame.h"

namespace zelk {

namespace heron_filter {

namespace {
thread_local const HeronCanvas* t_held = nullptr;
}

bool HeldByThisThread(const HeronCanvas* canvas) { return canvas && t_held == canvas; }

} // namespace heron_filter

void HeronFilter::HoldForApply(HeronCanvas* canvas, bool on)
{
    if (!canvas) return;
    canvas->ThreadBusy().store(on, std::memory_order_release);
    if (CVazavEngine* core = canvas->Core()) core->SetWorking(on);
}

void HeronFilter::RunHeld(HeronCanvas* canvas, const std::function<void()>& apply)
{
    heron_filter::t_held = canvas;
    // Cleared also when the apply throws (out of memory): the pool thread goes on to
    // other work.
    struct Clear {
        ~Clear() { heron_filter::t_held = nullptr; }
    } clear;
    apply();
}

} // namespace zelk
