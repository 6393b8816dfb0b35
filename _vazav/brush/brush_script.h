// The interpreter that runs brush scripts. Scripts arrive inside brush files, also
// downloaded ones, so the state is restricted: the base, math, string and table
// libraries without dofile, loadfile, newproxy, string.dump and precompiled chunks,
// no io, os or package, of debug only traceback. Every call into a script runs under
// an instruction budget and a time limit, and the state's allocator caps its memory;
// a limit ends the call with a Lua error that the caller handles like any script
// error. Once the budget or the time is spent the error cannot be caught: pcall,
// xpcall and coroutine.resume raise it again, and the work the library does in C
// (pattern matching, sorting, shifting tables) is charged against the budget before
// it runs. Nothing a script does reaches Lua's panic handler: every lookup, call and
// read of a result runs inside one protected call, and no script can make userdata
// or a finaliser.
//
// Script names are bare file names inside the brush-script folder, or a bare name
// under the built-in resource prefix ":/bs/"; anything with a separator or ".." is
// refused. Files are read whole, up to MAX_SCRIPT_BYTES, and compiled under one fixed
// chunk name so that no file text or path reaches an error message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace zelk {

// What bounds every call into a script; process-wide, taken up when a call starts.
struct NScriptLimits {
    // Virtual-machine instructions one call may run, and what its library calls are
    // charged.
    uint64_t instructions = 0;
    // Milliseconds of the shared clock (NTick) one call may take.
    uint64_t milliseconds = 0;
};

// One value a script function returned, read inside the protected call.
struct NScriptValue {
    // Lua's type code (LUA_TNIL, LUA_TNUMBER, ...).
    int type = 0;
    // As lua_tonumber and lua_toboolean read it.
    double number = 0.0;
    bool truth = false;
    // A string, or a number in its string form; hasText is false for other types.
    bool hasText = false;
    std::string text;
};

// What one call of a script function gave.
struct NScriptResult {
    // The results, as many as asked for, on success.
    std::vector<NScriptValue> values;
    std::string error;
    // The global is not a function: nothing ran.
    bool missing = false;
    // A limit ended the call (the state's budget stays spent until the next call).
    bool stopped = false;
};

class CBrushScriptState {
public:
    static constexpr size_t MAX_SCRIPT_BYTES = size_t(1) << 20;
    static constexpr size_t MAX_MEMORY = size_t(64) << 20;
    // Virtual-machine instructions one call may run (about a second of plain Lua).
    static constexpr uint64_t MAX_INSTRUCTIONS = 200000000;
    // Wall-clock time one call may take, for what no instruction count sees.
    static constexpr uint64_t MAX_MILLISECONDS = 3000;
    // The chunk name every script is compiled under.
    static constexpr const char* CHUNK_NAME = "=brush script";
    // Prefix of the built-in scripts.
    static constexpr const char* RESOURCE_PREFIX = ":/bs/";
    // The error texts of the two limits.
    static constexpr const char* TOO_LONG = "script ran too long";
    static constexpr const char* TOO_SLOW = "script ran too long: over its time limit";

    // A new restricted state; null when memory runs out. install, when given, runs
    // inside the same protected call after the libraries are set up (the host
    // functions go in there).
    static lua_State* Open(void (*install)(lua_State* state, void* data) = nullptr, void* data = nullptr);
    static void Close(lua_State* state);

    // Compiles text (not a precompiled chunk) under CHUNK_NAME and runs it; false
    // with the message in error.
    static bool Run(lua_State* state, const std::string& text, std::string* error);
    // Calls the global function name with numeric arguments under a fresh budget
    // and reads `results` values into result. False on a missing function or an
    // error, with the message in result->error. The stack is left empty.
    static bool Call(lua_State* state, const char* name, const double* args, int count, int results,
                     NScriptResult* result);
    // Arms the budget for the next protected call.
    static void ResetBudget(lua_State* state);
    // Whether a limit ended the last call.
    static bool Stopped(lua_State* state);
    // Raises the stop once the running call has passed a limit. Host functions call
    // it before they work: their work in C is out of sight of the hook, and a loop
    // of few instructions could call them for minutes between two of its looks.
    static void CheckLimits(lua_State* state);
    // Bytes the state holds now.
    static size_t MemoryInUse(lua_State* state);

    // The limits calls start with from now on; DefaultLimits() restores them.
    static void SetLimits(const NScriptLimits& limits);
    static NScriptLimits Limits();
    static NScriptLimits DefaultLimits() { return NScriptLimits{MAX_INSTRUCTIONS, MAX_MILLISECONDS}; }

    // Whether a script name from a brush record may be opened.
    static bool ValidName(const std::wstring& name);
    // Reads a script by its name; false with a message for a refused name, a file
    // that cannot be read or one above the size cap.
    static bool ReadScript(const std::wstring& name, std::string* text, std::string* error);

    // The brush-script folder the bare names resolve in (ends in a separator when
    // set); empty until the application sets it.
    static void SetFolder(const std::wstring& folder);
    static std::wstring Folder();
};

// One bound on the calls of an action together, on the calling thread: each call
// still gets a fresh budget, but none runs past the action's time, so a script
// that takes just under its limit each dab cannot hold a preview for hours. The
// preview draws (CBrushPreview) and the declaration queries
// (CVazavBrushProgram::SetParam) open one each; a host that runs several as one
// action opens its own around them, and the inner bounds keep to what it has left.
// Once spent, calls fail at once with TOO_SLOW, as a stopped call does.
class CScriptTimeBound {
public:
    // What a preview may take in all.
    static constexpr uint64_t PREVIEW_MILLISECONDS = 5000;
    // What the declaration queries of one brush may take in all: they run on the
    // window's thread whenever a script brush becomes current or is imported, and
    // answer with constants.
    static constexpr uint64_t DECLARATION_MILLISECONDS = 1000;

    explicit CScriptTimeBound(uint64_t milliseconds = PREVIEW_MILLISECONDS);
    ~CScriptTimeBound();
    CScriptTimeBound(const CScriptTimeBound&) = delete;
    CScriptTimeBound& operator=(const CScriptTimeBound&) = delete;

    // Milliseconds left to the innermost bound of the calling thread; UINT64_MAX
    // when none is open.
    static uint64_t Remaining();
    // Whether a bound is open and its time is spent.
    static bool Spent();

private:
    uint64_t m_outerEnd;
    bool m_outerOpen;
};

} // namespace zelk
