#include "_vazav/brush/brush_script.h"

#include "zelk/core/file.h"
#include "zelk/core/libzelk_sys.h"

#include <QFile>
#include <QtGlobal>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <lua.hpp>

#include <locale.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The built-in scripts live in the static library; a reference keeps them linked.
static void InitScriptResources() { Q_INIT_RESOURCE(bs); }

namespace zelk {

namespace {

// What the allocator, the count hook and the guarded library functions of one state
// share; reached from any of its coroutines through the allocator's user data.
struct NLimits {
    size_t used = 0;
    uint64_t instructions = 0;
    uint64_t maxInstructions = CBrushScriptState::MAX_INSTRUCTIONS;
    uint64_t start = 0;
    uint64_t maxMilliseconds = CBrushScriptState::MAX_MILLISECONDS;
    // A call is running: the clock counts.
    bool armed = false;
    // The limit that ended the call; every catch raises it again.
    const char* stop = nullptr;
};

constexpr int HOOK_STEP = 1000;
// Allocations from this size on look at the clock: one instruction may copy a
// large string, and the hook sees instructions only.
constexpr size_t CLOCK_ALLOCATION = size_t(64) << 10;

std::atomic<uint64_t> g_maxInstructions{CBrushScriptState::MAX_INSTRUCTIONS};
std::atomic<uint64_t> g_maxMilliseconds{CBrushScriptState::MAX_MILLISECONDS};

// The end, on the NTick clock, of the innermost CScriptTimeBound of the thread.
thread_local bool t_boundOpen = false;
thread_local uint64_t t_boundEnd = 0;

bool OverTime(const NLimits* limits) { return NTick() - limits->start > limits->maxMilliseconds; }

void* LimitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    NLimits* limits = static_cast<NLimits*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        limits->used -= osize;
        return nullptr;
    }
    if (nsize > osize) {
        // Growing past the cap fails the allocation; Lua turns that into an error.
        if (limits->used - osize + nsize > CBrushScriptState::MAX_MEMORY) return nullptr;
        if (nsize >= CLOCK_ALLOCATION && limits->armed && !limits->stop && OverTime(limits)) {
            limits->stop = CBrushScriptState::TOO_SLOW;
            return nullptr;
        }
    }
    void* p = std::realloc(ptr, nsize);
    if (p) limits->used = limits->used - osize + nsize;
    return p;
}

NLimits* StateLimits(lua_State* state)
{
    void* ud = nullptr;
    lua_getallocf(state, &ud);
    return static_cast<NLimits*>(ud);
}

// Raises the stop once a limit is passed, and again at every later check.
void Check(lua_State* state, NLimits* limits)
{
    if (!limits->stop) {
        if (limits->instructions > limits->maxInstructions) limits->stop = CBrushScriptState::TOO_LONG;
        else if (OverTime(limits)) limits->stop = CBrushScriptState::TOO_SLOW;
    }
    if (limits->stop) luaL_error(state, "%s", limits->stop);
}

void CountHook(lua_State* state, lua_Debug*)
{
    NLimits* limits = StateLimits(state);
    limits->instructions += HOOK_STEP;
    Check(state, limits);
}

// Charges work done in C, in instructions, before it is done: what would pass the
// budget is not started.
void Charge(lua_State* state, double cost)
{
    NLimits* limits = StateLimits(state);
    if (!limits->stop && cost > double(limits->maxInstructions - std::min(limits->maxInstructions, limits->instructions)))
        limits->stop = CBrushScriptState::TOO_LONG;
    if (!limits->stop) limits->instructions += uint64_t(cost);
    Check(state, limits);
}

double Remaining(lua_State* state)
{
    const NLimits* limits = StateLimits(state);
    return double(limits->maxInstructions - std::min(limits->maxInstructions, limits->instructions));
}

// Calls upvalue 1 with the arguments and returns what it returns.
int CallOriginal(lua_State* state)
{
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// pcall, xpcall and coroutine.resume: what they caught is raised again once a
// limit has stopped the call.
int Rethrowing(lua_State* state)
{
    const int n = CallOriginal(state);
    if (const char* stop = StateLimits(state)->stop) return luaL_error(state, "%s", stop);
    return n;
}

// An error raised from the hook leaves hooks off until the protected call that
// catches it: a message handler would run unbounded. Once a limit has stopped the
// call, xpcall's handler passes the message on without running.
int GuardedHandler(lua_State* state)
{
    if (StateLimits(state)->stop) return 1;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

int SafeXpcall(lua_State* state)
{
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_pushcclosure(state, GuardedHandler, 1);
    return Rethrowing(state);
}

// ---- the work of a pattern match ----

// Lua's character classes and sets, as its matcher reads them.
bool ClassMatch(int c, int cl)
{
    bool res = false;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;
    default: return cl == c;
    }
    return std::islower(cl) ? res : !res;
}

// p at the '[', ec at the closing ']'.
bool SetMatch(int c, const char* p, const char* ec)
{
    bool sig = true;
    if (p[1] == '^') {
        sig = false;
        ++p;
    }
    while (++p < ec) {
        const int pc = static_cast<unsigned char>(*p);
        if (pc == '%') {
            ++p;
            if (p < ec && ClassMatch(c, static_cast<unsigned char>(*p))) return sig;
        } else if (p + 2 < ec && p[1] == '-') {
            p += 2;
            if (pc <= c && c <= static_cast<unsigned char>(*p)) return sig;
        } else if (pc == c) {
            return sig;
        }
    }
    return !sig;
}

bool SingleMatch(int c, const char* p, const char* ep)
{
    switch (*p) {
    case '.': return true;
    case '%': return ClassMatch(c, static_cast<unsigned char>(p[1]));
    case '[': return SetMatch(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
    }
}

// Past the single-character class at p; null for a malformed one (the matcher
// then raises its own error).
const char* ClassEnd(const char* p, const char* end)
{
    if (p >= end) return nullptr;
    const char c = *p++;
    if (c == '%') return p < end ? p + 1 : nullptr;
    if (c == '[') {
        if (p < end && *p == '^') ++p;
        do {
            if (p >= end) return nullptr;
            if (*p++ == '%' && p < end) ++p;
        } while (p < end && *p != ']');
        return p < end ? p + 1 : nullptr;
    }
    return p;
}

double LongestRun(const char* s, size_t n, const char* p, const char* ep)
{
    size_t best = 0, run = 0;
    for (size_t i = 0; i < n; ++i) {
        run = SingleMatch(static_cast<unsigned char>(s[i]), p, ep) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return double(best);
}

// An upper bound of the matcher's steps for pattern p on subject s: a try at every
// start (one when anchored), along a try one choice per quantified item (how far
// the item's class runs in the subject, plus one; two for '?'), each path as long
// as the pattern plus a subject scan per balance, back-reference or final greedy
// item. Stops counting once past limit; the scans of the subject count themselves.
double MatchCost(const char* s, size_t n, const char* pattern, size_t m, bool anchor, double limit)
{
    const char* p = pattern;
    const char* const end = pattern + strnlen(pattern, m);
    const double subject = double(n);
    double starts = subject + 1.0;
    if (anchor && p < end && *p == '^') {
        starts = 1.0;
        ++p;
    }
    double paths = 1.0, scans = 0.0, items = 0.0, work = 0.0;
    while (p < end) {
        if (*p == '(') {
            p += p + 1 < end && p[1] == ')' ? 2 : 1;
            continue;
        }
        if (*p == ')' || (*p == '$' && p + 1 == end)) {
            ++p;
            continue;
        }
        items += 1.0;
        if (*p == '%' && p + 1 < end) {
            if (p[1] == 'b') {
                scans += 1.0;
                p += std::min<ptrdiff_t>(4, end - p);
                continue;
            }
            if (p[1] == 'f') {
                const char* e = ClassEnd(p + 2, end);
                if (!e) break;
                p = e;
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(p[1]))) {
                scans += 1.0;
                p += 2;
                continue;
            }
        }
        const char* ep = ClassEnd(p, end);
        if (!ep) break;
        if (ep < end && (*ep == '*' || *ep == '+' || *ep == '-' || *ep == '?')) {
            const char op = *ep;
            const char* rest = ep + 1;
            while (rest < end && *rest == ')') ++rest;
            const bool last = rest == end;
            if (op == '?') {
                paths *= 2.0;
            } else if (!(last && op == '-')) {
                work += subject;
                if (work > limit) return work;
                if (last) scans += 1.0;
                else paths *= LongestRun(s, n, p, ep) + 1.0;
            }
            p = ep + 1;
        } else {
            p = ep;
        }
        if (starts * paths > limit) return starts * paths;
    }
    return work + starts * paths * (items + 1.0 + scans * subject);
}

constexpr const char* SPECIALS = "^$*+?.([%-";

enum EMatch { MATCH_FIND, MATCH_MATCH, MATCH_GMATCH, MATCH_GSUB };

// string.find, match, gmatch and gsub: Lua's matcher backtracks in C, out of sight
// of the hook, so the worst case of a call is charged before it runs. A gmatch
// iterator's calls together do no more than one search of the whole subject.
int GuardedMatch(lua_State* state)
{
    const int kind = int(lua_tointeger(state, lua_upvalueindex(2)));
    size_t n = 0, m = 0;
    const char* s = luaL_checklstring(state, 1, &n);
    const char* p = luaL_checklstring(state, 2, &m);
    const bool plain = kind == MATCH_FIND && (lua_toboolean(state, 4) || !std::strpbrk(p, SPECIALS));
    double cost = 0.0;
    if (plain) cost = m <= n ? (double(n) - double(m) + 1.0) * double(std::max<size_t>(m, 1)) : 1.0;
    else cost = MatchCost(s, n, p, m, kind != MATCH_GMATCH, Remaining(state));
    Charge(state, cost);
    return CallOriginal(state);
}

// table.insert and table.remove shift the list, table.sort sorts it, table.concat
// walks it: charged by its length before they run.
int GuardedList(lua_State* state)
{
    const bool sort = lua_tointeger(state, lua_upvalueindex(2)) != 0;
    const double n = lua_type(state, 1) == LUA_TTABLE ? double(lua_objlen(state, 1)) : 0.0;
    Charge(state, sort ? n * std::log2(n + 2.0) : n);
    return CallOriginal(state);
}

bool Precompiled(const char* data, size_t size) { return size > 0 && data[0] == LUA_SIGNATURE[0]; }

// loadstring(text [, name]) for text only; the name is ignored so that messages
// keep the fixed chunk name.
int SafeLoadString(lua_State* state)
{
    size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    if (Precompiled(text, size)) {
        lua_pushnil(state);
        lua_pushstring(state, "precompiled chunks are not accepted");
        return 2;
    }
    if (luaL_loadbuffer(state, text, size, CBrushScriptState::CHUNK_NAME) != 0) {
        lua_pushnil(state);
        lua_insert(state, -2);
        return 2;
    }
    return 1;
}

// load(reader) gathers the pieces first (the memory cap bounds them), then
// compiles them like loadstring.
int SafeLoad(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TFUNCTION);
    lua_settop(state, 1);
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    for (;;) {
        lua_pushvalue(state, 1);
        lua_call(state, 0, 1);
        if (lua_isnil(state, -1)) {
            lua_pop(state, 1);
            break;
        }
        if (!lua_isstring(state, -1)) return luaL_error(state, "reader function must return a string");
        if (lua_objlen(state, -1) == 0) {
            lua_pop(state, 1);
            break;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    lua_replace(state, 1);
    return SafeLoadString(state);
}

// string.rep of an empty string loops in C without allocating, out of reach of
// both limits; a repetition is refused unless its result fits the memory cap.
int SafeRep(lua_State* state)
{
    size_t size = 0;
    luaL_checklstring(state, 1, &size);
    const lua_Number n = luaL_checknumber(state, 2);
    if (n != n || n > lua_Number(CBrushScriptState::MAX_MEMORY) ||
        (n > 0 && lua_Number(size) * n > lua_Number(CBrushScriptState::MAX_MEMORY)))
        return luaL_error(state, "string.rep: result too large");
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

void OpenLibrary(lua_State* state, lua_CFunction open, const char* name)
{
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

void RemoveField(lua_State* state, const char* table, const char* field)
{
    lua_getglobal(state, table);
    if (lua_istable(state, -1)) {
        lua_pushnil(state);
        lua_setfield(state, -2, field);
    }
    lua_pop(state, 1);
}

// Replaces table[field] (the globals when table is null) by a closure of wrap over
// the original and, when given, a second upvalue.
void Wrap(lua_State* state, const char* table, const char* field, lua_CFunction wrap, int extra = -1)
{
    if (table) lua_getglobal(state, table);
    else lua_pushvalue(state, LUA_GLOBALSINDEX);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    lua_getfield(state, -1, field);
    if (lua_isfunction(state, -1)) {
        int upvalues = 1;
        if (extra >= 0) {
            lua_pushinteger(state, extra);
            upvalues = 2;
        }
        lua_pushcclosure(state, wrap, upvalues);
        lua_setfield(state, -2, field);
    } else {
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}

void Restrict(lua_State* state)
{
    // newproxy makes userdata a script may give a finaliser, and finalisers run
    // with the hook off, also while the state closes.
    for (const char* name : {"dofile", "loadfile", "require", "module", "newproxy"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
    lua_pushcfunction(state, SafeLoadString);
    lua_setglobal(state, "loadstring");
    lua_pushcfunction(state, SafeLoad);
    lua_setglobal(state, "load");
    // Bytecode out of a function is of no use without a loader for it.
    RemoveField(state, "string", "dump");
    Wrap(state, "string", "rep", SafeRep);
    Wrap(state, nullptr, "pcall", Rethrowing);
    Wrap(state, nullptr, "xpcall", SafeXpcall);
    Wrap(state, "coroutine", "resume", Rethrowing);
    Wrap(state, "string", "find", GuardedMatch, MATCH_FIND);
    Wrap(state, "string", "match", GuardedMatch, MATCH_MATCH);
    Wrap(state, "string", "gmatch", GuardedMatch, MATCH_GMATCH);
    Wrap(state, "string", "gfind", GuardedMatch, MATCH_GMATCH);
    Wrap(state, "string", "gsub", GuardedMatch, MATCH_GSUB);
    Wrap(state, "table", "insert", GuardedList, 0);
    Wrap(state, "table", "remove", GuardedList, 0);
    Wrap(state, "table", "concat", GuardedList, 0);
    Wrap(state, "table", "sort", GuardedList, 1);
    // Of the debug library only traceback: the rest reaches the registry, other
    // functions' locals and the hooks.
    lua_getglobal(state, "debug");
    lua_getfield(state, -1, "traceback");
    lua_newtable(state);
    lua_insert(state, -2);
    lua_setfield(state, -2, "traceback");
    lua_setglobal(state, "debug");
    lua_pop(state, 1);
    for (const char* name : {"io", "os", "package"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
}

QMutex g_folderLock;
std::wstring g_folder;

// ---- protected calls ----
// Each runs as one lua_cpcall: a script error anywhere in it, also in a
// metamethod the host's lookups meet, ends there. Their frames hold nothing with a
// destructor, since Lua leaves by a long jump.

struct NOpenData {
    void (*install)(lua_State*, void*);
    void* data;
};

int OpenProtected(lua_State* state)
{
    const NOpenData* d = static_cast<const NOpenData*>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    OpenLibrary(state, luaopen_base, "");
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(state, luaopen_debug, LUA_DBLIBNAME);
    Restrict(state);
    if (d->install) d->install(state, d->data);
    lua_settop(state, 0);
    return 0;
}

struct NRunData {
    const std::string* text;
};

int RunProtected(lua_State* state)
{
    const NRunData* d = static_cast<const NRunData*>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    if (luaL_loadbuffer(state, d->text->data(), d->text->size(), CBrushScriptState::CHUNK_NAME) != 0)
        return lua_error(state);
    lua_call(state, 0, 0);
    return 0;
}

struct NCallData {
    const char* name;
    const double* args;
    int count;
    int results;
    NScriptResult* result;
};

bool AssignText(std::string& out, const char* text, size_t size) noexcept
{
    try {
        out.assign(text, size);
        return true;
    } catch (...) {
        return false;
    }
}

int CallProtected(lua_State* state)
{
    const NCallData* d = static_cast<const NCallData*>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    if (!lua_checkstack(state, d->count + d->results + 2)) return luaL_error(state, "stack overflow");
    lua_getglobal(state, d->name);
    if (!lua_isfunction(state, -1)) {
        d->result->missing = true;
        return 0;
    }
    for (int i = 0; i < d->count; ++i) lua_pushnumber(state, d->args[i]);
    lua_call(state, d->count, d->results);
    for (int i = 0; i < d->results; ++i) {
        const int index = i + 1;
        NScriptValue& v = d->result->values[size_t(i)];
        v.type = lua_type(state, index);
        v.number = lua_tonumber(state, index);
        v.truth = lua_toboolean(state, index) != 0;
        if (v.type == LUA_TSTRING || v.type == LUA_TNUMBER) {
            size_t size = 0;
            // A number becomes its string form here, as a read after the call would.
            const char* text = lua_tolstring(state, index, &size);
            v.hasText = text != nullptr;
            if (text && !AssignText(v.text, text, size)) return luaL_error(state, "not enough memory");
        }
    }
    return 0;
}

// The message a failed protected call left on the stack, read without
// converting it in the state.
std::string ErrorText(lua_State* state)
{
    const NLimits* limits = StateLimits(state);
    std::string text = "script error";
    if (lua_type(state, -1) == LUA_TSTRING) {
        size_t size = 0;
        const char* message = lua_tolstring(state, -1, &size);
        text.assign(message, size);
    } else if (lua_type(state, -1) == LUA_TNUMBER) {
        char number[64];
        std::snprintf(number, sizeof number, LUA_NUMBER_FMT, lua_tonumber(state, -1));
        text = number;
    }
    // A stopped call reports the limit, whatever the script made of the error.
    if (limits->stop && text.find(limits->stop) == std::string::npos) text = limits->stop;
    return text;
}

// The interpreter turns numbers into text and back through the C library, which
// follows the user's LC_NUMERIC: under a comma locale tostring(0.5) gave "0,5" and
// tonumber("0.5") nil, so a script behaved differently from one desktop to the next.
// The calling thread alone reads numbers in the classic notation while a script runs;
// the brush thread and the window's thread run scripts at the same time.
class CClassicNumbers {
public:
    CClassicNumbers()
    {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(0));
        if (classic) m_previous = uselocale(classic);
    }
    ~CClassicNumbers()
    {
        if (m_previous) uselocale(m_previous);
    }
    CClassicNumbers(const CClassicNumbers&) = delete;
    CClassicNumbers& operator=(const CClassicNumbers&) = delete;

private:
    locale_t m_previous = locale_t(0);
};

// Runs f under a fresh budget; false with the message in error.
bool Protected(lua_State* state, lua_CFunction f, void* data, std::string* error)
{
    const CClassicNumbers classicNumbers;
    CBrushScriptState::ResetBudget(state);
    // The action's time is spent: nothing more of the script runs.
    if (CScriptTimeBound::Spent()) {
        NLimits* limits = StateLimits(state);
        limits->stop = CBrushScriptState::TOO_SLOW;
        limits->armed = false;
        if (error) *error = limits->stop;
        lua_settop(state, 0);
        return false;
    }
    const int status = lua_cpcall(state, f, data);
    StateLimits(state)->armed = false;
    if (status != 0) {
        if (error) *error = ErrorText(state);
        lua_settop(state, 0);
        return false;
    }
    lua_settop(state, 0);
    return true;
}

} // namespace

lua_State* CBrushScriptState::Open(void (*install)(lua_State* state, void* data), void* data)
{
    NLimits* limits = new NLimits;
    lua_State* state = lua_newstate(LimitedAlloc, limits);
    if (!state) {
        delete limits;
        return nullptr;
    }
    NOpenData open{install, data};
    if (lua_cpcall(state, OpenProtected, &open) != 0) {
        Close(state);
        return nullptr;
    }
    // New coroutines take the hook with them.
    lua_sethook(state, CountHook, LUA_MASKCOUNT, HOOK_STEP);
    return state;
}

void CBrushScriptState::Close(lua_State* state)
{
    if (!state) return;
    NLimits* limits = StateLimits(state);
    // No finaliser of a script's runs here: scripts can make no userdata.
    lua_close(state);
    delete limits;
}

void CBrushScriptState::ResetBudget(lua_State* state)
{
    if (!state) return;
    NLimits* limits = StateLimits(state);
    limits->instructions = 0;
    limits->maxInstructions = g_maxInstructions.load(std::memory_order_relaxed);
    limits->maxMilliseconds =
        std::min(g_maxMilliseconds.load(std::memory_order_relaxed), CScriptTimeBound::Remaining());
    limits->start = NTick();
    limits->armed = true;
    limits->stop = nullptr;
}

CScriptTimeBound::CScriptTimeBound(uint64_t milliseconds) : m_outerEnd(t_boundEnd), m_outerOpen(t_boundOpen)
{
    const uint64_t now = NTick();
    const uint64_t end = milliseconds > UINT64_MAX - now ? UINT64_MAX : now + milliseconds;
    t_boundEnd = t_boundOpen ? std::min(t_boundEnd, end) : end;
    t_boundOpen = true;
}

CScriptTimeBound::~CScriptTimeBound()
{
    t_boundEnd = m_outerEnd;
    t_boundOpen = m_outerOpen;
}

uint64_t CScriptTimeBound::Remaining()
{
    if (!t_boundOpen) return UINT64_MAX;
    const uint64_t now = NTick();
    return now >= t_boundEnd ? 0 : t_boundEnd - now;
}

bool CScriptTimeBound::Spent() { return t_boundOpen && Remaining() == 0; }

bool CBrushScriptState::Stopped(lua_State* state) { return state && StateLimits(state)->stop; }

void CBrushScriptState::CheckLimits(lua_State* state)
{
    NLimits* limits = StateLimits(state);
    if (limits->armed) Check(state, limits);
}

size_t CBrushScriptState::MemoryInUse(lua_State* state) { return state ? StateLimits(state)->used : 0; }

void CBrushScriptState::SetLimits(const NScriptLimits& limits)
{
    g_maxInstructions.store(limits.instructions, std::memory_order_relaxed);
    g_maxMilliseconds.store(limits.milliseconds, std::memory_order_relaxed);
}

NScriptLimits CBrushScriptState::Limits()
{
    return NScriptLimits{g_maxInstructions.load(std::memory_order_relaxed),
                         g_maxMilliseconds.load(std::memory_order_relaxed)};
}

bool CBrushScriptState::Run(lua_State* state, const std::string& text, std::string* error)
{
    if (!state) return false;
    if (Precompiled(text.data(), text.size())) {
        if (error) *error = "precompiled chunks are not accepted";
        return false;
    }
    NRunData data{&text};
    return Protected(state, RunProtected, &data, error);
}

bool CBrushScriptState::Call(lua_State* state, const char* name, const double* args, int count, int results,
                             NScriptResult* result)
{
    NScriptResult local;
    if (!result) result = &local;
    *result = NScriptResult{};
    if (!state || !name || count < 0 || results < 0) return false;
    result->values.resize(size_t(results));
    NCallData data{name, args, count, results, result};
    const bool ok = Protected(state, CallProtected, &data, &result->error);
    result->stopped = Stopped(state);
    if (ok && result->missing) result->error = std::string("the script has no function ") + name;
    if (!ok || result->missing) {
        result->values.clear();
        return false;
    }
    return true;
}

bool CBrushScriptState::ValidName(const std::wstring& name)
{
    std::wstring bare = name;
    const std::wstring prefix = QString::fromLatin1(RESOURCE_PREFIX).toStdWString();
    if (bare.compare(0, prefix.size(), prefix) == 0) bare = bare.substr(prefix.size());
    return IsBareFileName(bare);
}

bool CBrushScriptState::ReadScript(const std::wstring& name, std::string* text, std::string* error)
{
    auto fail = [error](const char* message) {
        if (error) *error = message;
        return false;
    };
    if (!ValidName(name)) return fail("script name refused: it must be a file name inside the script folder");
    static const bool resources = (InitScriptResources(), true);
    (void)resources;
    QString path = QString::fromStdWString(name);
    const bool resource = path.startsWith(QLatin1String(RESOURCE_PREFIX));
    if (!resource) {
        const std::wstring folder = Folder();
        if (folder.empty()) return fail("no brush-script folder is set");
        path = QString::fromStdWString(folder) + path;
    }
    QFile file(path);
    bool opened = false;
    if (resource) {
        opened = file.open(QIODevice::ReadOnly);
    } else if (FILE* f = NFOpenRegularRead(path.toStdWString())) {
        // Regular files only: the open of a FIFO in the script's place would wait for a
        // writer, and the brush is chosen while the window starts.
        opened = file.open(f, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        if (!opened) std::fclose(f);
    }
    if (!opened) return fail("script file cannot be read");
    if (file.size() > qint64(MAX_SCRIPT_BYTES)) return fail("script file is too large");
    const QByteArray bytes = file.read(qint64(MAX_SCRIPT_BYTES) + 1);
    if (bytes.size() > int(MAX_SCRIPT_BYTES)) return fail("script file is too large");
    if (!file.atEnd() && file.error() != QFileDevice::NoError) return fail("script file cannot be read");
    *text = std::string(bytes.constData(), size_t(bytes.size()));
    return true;
}

void CBrushScriptState::SetFolder(const std::wstring& folder)
{
    QMutexLocker lock(&g_folderLock);
    g_folder = folder;
    if (!g_folder.empty() && g_folder.back() != L'/' && g_folder.back() != L'\\') g_folder += L'/';
}

std::wstring CBrushScriptState::Folder()
{
    QMutexLocker lock(&g_folderLock);
    return g_folder;
}

} // namespace zelk
