// The hooks through which a front end hears that a long operation begins and ends,
// and the progress callback long operations receive. One set per process, used on the
// GUI thread only. Without hooks, a long operation shows only the busy cursor.
#pragma once

#include "zelk/core/libzelk_sys.h"

namespace zelk {

using TBeforeProgressCallback = void (*)(bool);
using TAfterProgressCallback = void (*)();
using TDisableCancelProgressCallback = void (*)();

extern TBeforeProgressCallback g_beforeProgressCallback;
extern TAfterProgressCallback g_afterProgressCallback;
extern TDisableCancelProgressCallback g_disableCancellProgressCallback;
extern TProgressCallback g_vazavCallback;
// The busy-cursor token of the running operation.
extern int g_vazavProgressCur;
// Shift or Control was down when it began.
extern bool g_vazavProgressKeydown;

// Null removes a hook.
void SetBeforeProgressCallback(TBeforeProgressCallback hook);
void SetAfterProgressCallback(TAfterProgressCallback hook);
void SetDisableCancelProgressCallback(TDisableCancelProgressCallback hook);
void SetVazavCallback(TProgressCallback callback);

// Begins the busy cursor, samples Shift and Control, then tells the front end.
void BeforeProgress(bool cancelable);
// Tells the front end, then ends the busy cursor begun by BeforeProgress.
void AfterProgress();
// The running operation can no longer be cancelled.
void DisableCancelProgress();
bool KeyDownOnProgress();
// The registered progress callback; null means no report and no cancel.
TProgressCallback VazavCallback();
inline bool ClipboardIsXML() { return false; }

} // namespace zelk
