/*
 * Holds one process-wide set of callbacks and brackets a long operation with them and the busy
 * cursor. A null callback is skipped, while the cursor and the key sample work without any.
 */
#include "zelk/core/progress_hooks.h"

namespace zelk {

TBeforeProgressCallback g_beforeProgressCallback = nullptr;
TAfterProgressCallback g_afterProgressCallback = nullptr;
TDisableCancelProgressCallback g_disableCancellProgressCallback = nullptr;
TProgressCallback g_vazavCallback = nullptr;
int g_vazavProgressCur = 0;
bool g_vazavProgressKeydown = false;

void SetBeforeProgressCallback(TBeforeProgressCallback hook) { g_beforeProgressCallback = hook; }
void SetAfterProgressCallback(TAfterProgressCallback hook) { g_afterProgressCallback = hook; }
void SetDisableCancelProgressCallback(TDisableCancelProgressCallback hook)
{
    g_disableCancellProgressCallback = hook;
}
void SetVazavCallback(TProgressCallback callback) { g_vazavCallback = callback; }

void BeforeProgress(bool cancelable)
{
    // There is a single slot for the token, so each BeforeProgress needs its AfterProgress before
    // the next begins.
    g_vazavProgressCur = BeginWaitCursor();
    constexpr int shift = 0x01000020, control = 0x01000021;
    // Sampled once: KeyDownOnProgress gives this answer until the next BeforeProgress, even after
    // the keys are released.
    g_vazavProgressKeydown = IsKeydown(shift) || IsKeydown(control);
    if (g_beforeProgressCallback) g_beforeProgressCallback(cancelable);
}

void AfterProgress()
{
    if (g_afterProgressCallback) g_afterProgressCallback();
    EndWaitCursor(g_vazavProgressCur);
}

void DisableCancelProgress()
{
    if (g_disableCancellProgressCallback) g_disableCancellProgressCallback();
}

bool KeyDownOnProgress() { return g_vazavProgressKeydown; }

TProgressCallback VazavCallback() { return g_vazavCallback; }

} // namespace zelk
