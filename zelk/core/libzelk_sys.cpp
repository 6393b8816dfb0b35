/*
 * Provides process-wide services: a millisecond clock, key state and key history, the wait cursor,
 * thread limits and throttled progress reports. NTick is the common time source: it times
 * averages, stamps key events and spaces out progress callbacks. Current key state lives in one
 * map behind a mutex, while CKeySequence keeps its own ring of past events. Thread settings and
 * progress phases are atomics, so pool threads can read them without a lock.
 */
#include "zelk/core/libzelk_sys.h"

#include "platform/key_state.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <map>
#include <mutex>

namespace zelk {

// ---- Time ----

namespace {

QElapsedTimer gElapsedTimer;
std::once_flag gElapsedTimerFirst;
std::atomic<TTickSource> g_tickSource{nullptr};

} // namespace

uint64_t NTick()
{
    // The acquire pairs with the release in NSetTickSource, so whatever was set up before a source
    // was installed is visible when it is called. Without a source, time counts from the first
    // call that gets past this line.
    if (TTickSource source = g_tickSource.load(std::memory_order_acquire)) return source();
    // Pool threads report progress too, so the first start must not race.
    std::call_once(gElapsedTimerFirst, [] { gElapsedTimer.start(); });
    return uint64_t(gElapsedTimer.elapsed());
}

void NSetTickSource(TTickSource source)
{
    g_tickSource.store(source, std::memory_order_release);
}

void CAverageTick::begin()
{
    m_start = NTick();
}

void CAverageTick::end()
{
    // Needs a preceding begin() under the same tick source; the difference is unsigned and means
    // nothing between two unrelated clocks.
    m_durations.push_back(NTick() - m_start);
    // Drops the oldest duration, so the average follows the latest kKept measurements.
    if (m_durations.size() > kKept) m_durations.erase(m_durations.begin());
}

uint64_t CAverageTick::ms() const
{
    if (m_durations.empty()) return 0;
    uint64_t sum = 0;
    for (uint64_t d : m_durations) sum += d;
    // Whole-number division: durations of 3 and 4 average to 3.
    return sum / m_durations.size();
}

// ---- Key state ----

namespace {

std::mutex g_keyStateLock;
std::map<int, bool> g_keyState;

} // namespace

void KeyEventDown(int code)
{
    std::lock_guard<std::mutex> lock(g_keyStateLock);
    g_keyState[code] = true;
}

void KeyEventUp(int code)
{
    std::lock_guard<std::mutex> lock(g_keyStateLock);
    // The entry stays in the map as false, and IsKeydown treats it like a code that was never
    // seen.
    g_keyState[code] = false;
}

bool IsKeydown(int code)
{
    std::lock_guard<std::mutex> lock(g_keyStateLock);
    // find instead of operator[], so asking about a key does not add an entry for it.
    auto it = g_keyState.find(code);
    return it != g_keyState.end() && it->second;
}

void KeyEventClear()
{
    std::lock_guard<std::mutex> lock(g_keyStateLock);
    g_keyState.clear();
}

bool ModifierKeydown(TModifierKey key)
{
    if (key == MODIFIER_NONE) return false;
    // Asks the platform directly, so the result does not depend on the events recorded in
    // g_keyState.
    return platform::ModifierKeyDown(int(key));
}

// ---- Key names ----

namespace {

// Qt's key codes of the keys that have a name beyond the plain key enumeration.
constexpr int kKeyMuhenkan = 0x01001122;
constexpr int kKeyPageUp = 0x01000016;
constexpr int kKeyPageDown = 0x01000017;
constexpr int kKeyBackspace = 0x01000003;
constexpr int kKeyPlus = 0x2b;
constexpr int kKeyMinus = 0x2d;
constexpr int kKeyF1 = 0x01000030;

struct KeyName {
    int code;
    const wchar_t* name;
};

constexpr KeyName kKeyNames[] = {
    {kKeyMuhenkan, L"\u7121\u5909\u63db"},
    {32, L"Space"},
    {kKeyPageUp, L"PageUp"},
    {kKeyPageDown, L"PageDown"},
    {kKeyPlus, L"+"},
    {kKeyMinus, L"-"},
    {0x01000000, L"Esc"},
    {0x01000001, L"Tab"},
    {0x01000005, L"Enter"},
    {0x01000006, L"Insert"},
    {0x01000007, L"Delete"},
    {0x01000010, L"Home"},
    {0x01000011, L"End"},
    {0x01000012, L"Left"},
    {0x01000013, L"Up"},
    {0x01000014, L"Right"},
    {0x01000015, L"Down"},
    {0x01000020, L"Shift"},
    {0x01000021, L"Ctrl"},
    {0x01000023, L"Alt"},
    {kKeyBackspace, L"BackSpace"},
};

} // namespace

std::wstring NKString(int code)
{
    // The 24 function keys have consecutive codes, so their names are computed: kKeyF1 + 4 gives
    // F5. A code that is neither here nor in the table, such as a plain letter, yields an empty
    // string.
    if (code >= kKeyF1 && code < kKeyF1 + 24) return L"F" + std::to_wstring(code - kKeyF1 + 1);
    for (const KeyName& k : kKeyNames)
        if (k.code == code) return k.name;
    return std::wstring();
}

// ---- Key history ----

CKeySequence::CKeySequence() : m_held(kSize), m_events(kSize) {}

// Stores one event together with the complete set of keys held after it, in the same slot of both
// rings. Once kSize events are recorded, the oldest slot is overwritten.
void CKeySequence::Record(int code, bool down, std::vector<int> held)
{
    m_events[m_next] = Event{uint64_t(int64_t(code)), down, NTick()};
    m_held[m_next] = std::move(held);
    m_next = (m_next + 1) % kSize;
}

bool CKeySequence::OnKeyDown(int code)
{
    const std::vector<int>& h = Newest();
    // A repeated press of a held key is not recorded and returns false, so no code appears twice
    // in a held list. JustKeydown depends on that.
    if (std::find(h.begin(), h.end(), code) != h.end()) return false;
    std::vector<int> held = h;
    held.push_back(code);
    Record(code, true, std::move(held));
    return true;
}

bool CKeySequence::OnKeyUp(int code)
{
    const std::vector<int>& h = Newest();
    auto it = std::find(h.begin(), h.end(), code);
    // A release without a recorded press leaves the history untouched.
    if (it == h.end()) return false;
    std::vector<int> held = h;
    held.erase(held.begin() + (it - h.begin()));
    Record(code, false, std::move(held));
    return true;
}

void CKeySequence::Clear()
{
    // Every list has to be emptied, not just the first: with m_next at 0, the newest entry is
    // looked up in the last slot.
    for (std::vector<int>& h : m_held) h.clear();
    m_next = 0;
}

int CKeySequence::Index(int i) const
{
    // i counts back from the newest event at 0. With m_next = 0 and i = 0 the remainder is -1,
    // which is moved up to kSize - 1.
    int64_t slot = (int64_t(m_next) - 1 - i) % kSize;
    return int(slot < 0 ? slot + kSize : slot);
}

const std::vector<int>& CKeySequence::KeyState(int i) const
{
    return m_held[Index(i)];
}

void CKeySequence::GetKey(uint64_t* code, bool* down, uint64_t* time, int i) const
{
    const Event& e = m_events[Index(i)];
    if (code) *code = e.code;
    if (down) *down = e.down;
    if (time) *time = e.time;
}

int CKeySequence::KeyDownNum() const
{
    return int(Newest().size());
}

bool CKeySequence::NoKeydown() const
{
    return Newest().empty();
}

bool CKeySequence::JustKeydown(int code) const
{
    const std::vector<int>& h = Newest();
    return h.size() == 1 && h[0] == code;
}

bool CKeySequence::JustKeydown(const std::vector<int>& codes) const
{
    const std::vector<int>& h = Newest();
    // Equal sizes plus a one-way search are enough because held codes are distinct. Order does not
    // matter, and a list that repeats a code never matches.
    if (h.size() != codes.size()) return false;
    for (int c : h)
        if (std::find(codes.begin(), codes.end(), c) == codes.end()) return false;
    return true;
}

bool CKeySequence::UniqueDownUp(int code, uint64_t* ms) const
{
    const Event& up = m_events[Index(0)];
    const Event& down = m_events[Index(1)];
    const uint64_t c = uint64_t(int64_t(code));
    // True when the two latest events are the press and then the release of this key, with no
    // other key event between them. Keys pressed earlier may still be held: tapping Space while
    // Shift is down counts. The code is widened as in Record so that the comparison agrees.
    if (up.down || up.code != c || !down.down || down.code != c) return false;
    if (ms) *ms = up.time - down.time;
    return true;
}

bool CKeySequence::NoKeydownRT() const
{
    // Queries the shared key map rather than this object's history, and only for the keys listed
    // here; F11, for example, is not looked at. Each query takes the lock on its own, so the
    // result is not one snapshot.
    for (int c = 'A'; c <= 'Z'; ++c)
        if (IsKeydown(c)) return false;
    for (int c = '0'; c <= '9'; ++c)
        if (IsKeydown(c)) return false;
    static constexpr int kOthers[] = {
        kKeyBackspace, 0x01000001, 0x0100000b, 0x01000005, 0x01000020, 0x01000021,
        0x01000023,    0x01000000, 32,         0x01000012, 0x01000013, 0x01000014,
        0x01000015,    0x01000006, 0x01000007, kKeyPlus,   kKeyMinus,  kKeyMuhenkan,
        kKeyPageUp,    kKeyPageDown,
    };
    for (int c : kOthers)
        if (IsKeydown(c)) return false;
    for (int n = 0; n < 10; ++n) // F1 to F10
        if (IsKeydown(kKeyF1 + n)) return false;
    return true;
}

// ---- Busy cursor ----

namespace {

// The cursor belongs to the GUI thread; an action run on the brush input thread
// leaves it alone.
bool HaveGuiApplication()
{
    // The cast gives null both without an application object and with a console-only one, where
    // there is no cursor to set.
    const QCoreApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

} // namespace

int BeginWaitCursor()
{
    // Qt keeps override cursors on a stack, so each call must be matched by one EndWaitCursor on
    // the same thread. The returned value carries no information.
    if (HaveGuiApplication()) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    return 0;
}

void EndWaitCursor(int)
{
    if (HaveGuiApplication()) QGuiApplication::restoreOverrideCursor();
}

// ---- Message-box hook ----

std::wstring NDialog::gDialogTitle;

void NDialog::SetTitle(const std::wstring& title)
{
    gDialogTitle = title;
}

// Nothing to show here, so the title (the default one when empty) goes nowhere.
int NDialog::Show(QPainter*, const std::wstring&, const std::wstring&, Type, Button)
{
    return 0;
}

int NDialog::Show(QPainter* painter, const std::wstring& message, Type type, Button button)
{
    return Show(painter, std::wstring(), message, type, button);
}

// ---- Pen state ----

void CTablet::SetPos(double px, double py, double p, double a)
{
    x = px;
    y = py;
    pressure = p;
    altitude = a;
}

void CTablet::SetAzimuth(double a)
{
    azimuth = a;
}

// ---- Thread settings ----

std::atomic<int> g_maxThread{0};
std::atomic<bool> g_multiThread{true};

int NProcessorNum()
{
    // Asked once: the count is read from the system's files, and every parallel
    // job, down to one dab's, asks for it.
    static const int n = std::max(QThread::idealThreadCount(), 1);
    return n;
}

int NMaxThread()
{
    // The global is public, so a stray value must not widen a batch past 16 slots.
    int configured = g_maxThread.load(std::memory_order_relaxed);
    // 0 means automatic. A negative value stored directly in the global ends up as 1 through the
    // clamp.
    int n = configured != 0 ? configured : NProcessorNum();
    return std::clamp(n, 1, kMaxThreads);
}

int NMaxThread(int request)
{
    int max = NMaxThread();
    // A request of 0 or less means no preference and gets the full limit. With a limit of 8,
    // requests of 0, 4 and 12 give 8, 4 and 8; NProperThread gives 1, 4 and 8.
    return request > 0 && request < max ? request : max;
}

int NProperThread(int request)
{
    return std::clamp(request, 1, NMaxThread());
}

int NSetMaxThread(int n)
{
    int capped = std::min(n, kMaxThreads);
    // Zero and negative values switch back to automatic. The return value is then n itself, not
    // the thread count that results.
    g_maxThread.store(n > 0 ? capped : 0, std::memory_order_relaxed);
    return capped;
}

bool NMaxThreadAuto()
{
    return g_maxThread.load(std::memory_order_relaxed) == 0;
}

bool NMultiThread()
{
    // An independent switch: the thread counts above do not take it into account, so callers have
    // to check it themselves.
    return g_multiThread.load(std::memory_order_relaxed);
}

void NSetMultiThread(bool on)
{
    g_multiThread.store(on, std::memory_order_relaxed);
}

// ---- Progress reports ----

std::atomic<uint64_t> CCallbackInfo::gLastCallbacked{0};
std::atomic<int> CCallbackInfo::gPhasePos{0};
std::atomic<int> CCallbackInfo::gPhaseMax{0};

bool CCallbackInfo::ShouldCallback(uint64_t* now)
{
    const uint64_t t = NTick();
    if (now) *now = t;
    uint64_t last = gLastCallbacked.load(std::memory_order_relaxed);
    // Of two threads reporting at once only one wins the slot.
    do {
        // A failed exchange reloads last, so the loop repeats this test against the tick another
        // thread has just stored. now is filled in even when the answer is false.
        if (t - last < 100) return false;
    } while (!gLastCallbacked.compare_exchange_weak(last, t, std::memory_order_relaxed));
    return true;
}

void CCallbackInfo::SetPhase(int pos, int max)
{
    gPhasePos.store(pos, std::memory_order_relaxed);
    gPhaseMax.store(max, std::memory_order_relaxed);
}

void CCallbackInfo::InitPhase()
{
    SetPhase(0, 0);
}

namespace {

bool ReportPercent(TProgressCallback callback, double percent)
{
    const int max = CCallbackInfo::gPhaseMax.load(std::memory_order_relaxed);
    // Maps the percentage of one phase onto the whole job; a max of 0 leaves it unscaled. With 4
    // phases, 50 percent of phase 2 becomes 50 / 4 + 25 * 2 = 62.5.
    if (max != 0) {
        const int pos = CCallbackInfo::gPhasePos.load(std::memory_order_relaxed);
        percent = percent / max + double(100 / max) * pos;
    }
    CCallbackInfo info;
    info.SetPercent(percent);
    return callback(info);
}

} // namespace

bool CallbackPercent(TProgressCallback callback, int value, int min, int max)
{
    // The callback is tested first, so a call without one does not use up the time slot. A skipped
    // report returns true, which means false can only come from the callback itself.
    if (!callback || !CCallbackInfo::ShouldCallback(nullptr)) return true;
    double percent = 0;
    if (max != min) {
        value = std::min(std::max(value, min), max);
        // In double: the int differences may overflow.
        percent = (double(value) - min) / (double(max) - min) * 100;
    }
    return ReportPercent(callback, percent);
}

bool CallbackPercent(TProgressCallback callback, int i, int n)
{
    if (!callback || !CCallbackInfo::ShouldCallback(nullptr)) return true;
    return ReportPercent(callback, n == 0 ? 0.0 : double(i) / n * 100);
}

bool CallbackPercent(TProgressCallback callback, double percent)
{
    if (!callback || !CCallbackInfo::ShouldCallback(nullptr)) return true;
    return ReportPercent(callback, percent);
}

bool CallbackStep(TProgressCallback callback, int step, int count)
{
    if (!callback || !CCallbackInfo::ShouldCallback(nullptr)) return true;
    CCallbackInfo info;
    // Steps are passed on without phase scaling, but they share the time slot with the percentage
    // reports, so one can hold back the other.
    info.SetStep(step, count);
    return callback(info);
}

} // namespace zelk
