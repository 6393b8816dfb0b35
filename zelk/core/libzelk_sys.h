// Process-wide services of the imaging library: platform flags, the shared
// millisecond clock, key state and key history, key names, the busy cursor, the
// message-box hook, the pen state, the thread settings of the parallel runner and the
// progress reports of long operations.
//
// Key codes are the codes of Qt's key events, passed through unchanged by the front end.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace zelk {

// ---- Platform flags ----

inline bool IsWin32() { return false; }
inline bool IsQt() { return true; }
inline bool IsAndroid() { return false; }
inline bool IsIOS() { return false; }
inline bool IsUnity() { return false; }
inline bool IsWebAssembly() { return false; }

// ---- Time ----

// Milliseconds on the shared clock, which starts at its first reading. Safe from any
// thread.
uint64_t NTick();
// No processor clock counter on this platform.
inline uint64_t NClockCount() { return 0; }

// Replaces the shared clock by another source for every reader (NTick, CAverageTick,
// key history times, the progress throttle); null restores the shared clock. Lets
// tests drive time exactly. The source may be called from any thread.
using TTickSource = uint64_t (*)();
void NSetTickSource(TTickSource source);

// Moving average over the last 10 measured durations.
class CAverageTick {
public:
    void begin();
    void end();
    // Integer mean of the kept durations, 0 when there are none.
    uint64_t ms() const;

private:
    static constexpr size_t kKept = 10;
    std::vector<uint64_t> m_durations;
    uint64_t m_start = 0;
};

// ---- Key state ----
// The keys currently held, as the main window recorded them. Guarded by a lock, so
// the brush thread may ask while the GUI thread records.

void KeyEventDown(int code);
void KeyEventUp(int code);
// False for a code never recorded.
bool IsKeydown(int code);
void KeyEventClear();

// Modifiers asked of the window system directly, named by their macOS virtual key
// codes as the callers pass them. None is not queried and reads as not held.
enum TModifierKey : int {
    MODIFIER_NONE = 0,
    MODIFIER_COMMAND = 55, // Ctrl here
    MODIFIER_SHIFT = 56,
};
bool ModifierKeydown(TModifierKey key);

// Display name of a key code ("Ctrl", "F5", "Home"); empty for letters, digits and
// every code without a name.
std::wstring NKString(int code);

// ---- Key history of one canvas's key handling ----
// A ring of the last 64 presses and releases, each with the set of keys held right
// after it, in the order they were pressed.
class CKeySequence {
public:
    static constexpr int kSize = 64;

    struct Event {
        uint64_t code = 0;
        bool down = false;
        uint64_t time = 0;
    };

    CKeySequence();

    // False, and nothing recorded, for a key already held (a repeat).
    bool OnKeyDown(int code);
    // False, and nothing recorded, for a key that is not held.
    bool OnKeyUp(int code);
    // Forgets the held sets; the event records stay.
    void Clear();

    // Slot of the i-th newest event (0 = newest).
    int Index(int i) const;
    const std::vector<int>& KeyState(int i) const;
    void GetKey(uint64_t* code, bool* down, uint64_t* time, int i) const;

    int KeyDownNum() const;
    bool NoKeydown() const;
    // The held set is exactly {code}.
    bool JustKeydown(int code) const;
    // The held set has as many keys as codes and each of them is among codes.
    bool JustKeydown(const std::vector<int>& codes) const;
    // The newest event releases code and the one before pressed it: a tap. ms gets the
    // time between them.
    bool UniqueDownUp(int code, uint64_t* ms) const;
    // Asks the live key-state table: none of the keys that drive tools is held.
    bool NoKeydownRT() const;

private:
    const std::vector<int>& Newest() const { return m_held[Index(0)]; }
    void Record(int code, bool down, std::vector<int> held);

    std::vector<std::vector<int>> m_held;
    std::vector<Event> m_events;
    int m_next = 0;
};

// ---- Busy cursor ----
// Pairs nest; the busy cursor stays until the outermost pair ends. Nothing happens
// without a QGuiApplication, nor on any thread but the GUI thread.

int BeginWaitCursor();
void EndWaitCursor(int token);

// ---- Message-box hook ----
// Nothing is shown on this platform.
class NDialog {
public:
    enum Type { TYPE_INFORMATION, TYPE_WARNING, TYPE_ERROR, TYPE_QUESTION };
    enum Button { BUTTON_OK, BUTTON_OK_CANCEL, BUTTON_YES_NO, BUTTON_YES_NO_CANCEL };

    static std::wstring gDialogTitle;

    static void SetTitle(const std::wstring& title);
    // An empty title stands for the default title. Always 0.
    static int Show(QPainter* painter, const std::wstring& title, const std::wstring& message,
                    Type type, Button button);
    static int Show(QPainter* painter, const std::wstring& message, Type type, Button button);
};

// ---- Pen state ----
// Altitude 1 is upright, -1 where the canvas does not measure it; azimuth is a
// fraction of a turn.
class CTablet {
public:
    void SetPos(double x, double y, double pressure, double altitude);
    void SetAzimuth(double azimuth);

    // The two proximity bytes of a Wintab-style tablet, both set while the pen hovers
    // in range. No such tablet interface exists here, so they stay false.
    bool proximity = false;
    bool proximityInRange = false;
    // The value a pen stroke point carries beside its pressure.
    double penValue = 0;
    int type = 0;
    double x = 0;
    double y = 0;
    double pressure = 0;
    double altitude = 1.0;
    double azimuth = 0;
};

// ---- Thread settings of the parallel runner ----
// Written from the GUI thread while no job runs; atomic because nested jobs read them
// on pool threads.

constexpr int kMaxThreads = 16;

// 0 = automatic.
extern std::atomic<int> g_maxThread;
// False: every job runs serially on the calling thread.
extern std::atomic<bool> g_multiThread;

// QThread::idealThreadCount(), at least 1, as it was at the first call.
int NProcessorNum();
// The configured count, else the processor count; always 1 to kMaxThreads.
int NMaxThread();
// request when 0 < request < NMaxThread(), else NMaxThread().
int NMaxThread(int request);
// request limited to 1 ... NMaxThread().
int NProperThread(int request);
// Stores min(n, 16), or 0 (automatic) for n <= 0; returns min(n, 16).
int NSetMaxThread(int n);
bool NMaxThreadAuto();
bool NMultiThread();
void NSetMultiThread(bool on);

// ---- Progress reports ----

// Passed by value to every progress callback.
class CCallbackInfo {
public:
    enum Kind { KIND_PERCENT = 0, KIND_STEP = 1, KIND_COUNT = 2 };

    void SetPercent(double p)
    {
        kind = KIND_PERCENT;
        percent = p;
    }
    void SetStep(int s, int n)
    {
        kind = KIND_STEP;
        step = s;
        stepCount = n;
    }
    void SetCount(int n)
    {
        kind = KIND_COUNT;
        count = n;
    }

    int kind = KIND_PERCENT;
    double percent = 0;
    int step = 0;
    int stepCount = 0;
    int count = 0;

    // Clock reading of the last report that reached a callback. Reports from all
    // operations and threads share it.
    static std::atomic<uint64_t> gLastCallbacked;
    // Phase pos of max of a multi-phase operation; max 0 = no phases.
    static std::atomic<int> gPhasePos;
    static std::atomic<int> gPhaseMax;

    // Stores the clock reading in *now (may be null) and answers whether a report is
    // due: at least 100 ms after the last one. A due report is recorded as the last.
    static bool ShouldCallback(uint64_t* now);
    static void SetPhase(int pos, int max);
    static void InitPhase();
};

// A progress callback; false asks the operation to stop.
using TProgressCallback = bool (*)(CCallbackInfo);

// Each returns the callback's answer, or true when no report was made (null callback
// or less than 100 ms since the last report). Callers stop and fail on false.
//
// (value - min) / (max - min) with value clamped to the range; 0 when max == min.
bool CallbackPercent(TProgressCallback callback, int value, int min, int max);
// i / n, not clamped; 0 when n == 0.
bool CallbackPercent(TProgressCallback callback, int i, int n);
bool CallbackPercent(TProgressCallback callback, double percent);
// Step of count; phases do not apply.
bool CallbackStep(TProgressCallback callback, int step, int count);

} // namespace zelk
