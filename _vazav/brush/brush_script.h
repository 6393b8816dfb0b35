// The interpreter that runs brush scripts. Scripts arrive inside brush files, also
// downloaded ones, so the state is restricted: the base, math, string and table
// libraries without dofile, loadfile, string.dump and precompiled chunks, no io, os
// or package, of debug only traceback. Every call into a script runs under an
// instruction budget, and the state's allocator caps its memory; either limit ends
// the call with a Lua error that the caller handles like any script error.
//
// Script names are bare file names inside the brush-script folder, or a bare name
// under the built-in resource prefix ":/bs/"; anything with a separator or ".." is
// refused. Files are read whole, up to MAX_SCRIPT_BYTES, and compiled under one fixed
// chunk name so that no file text or path reaches an error message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

namespace zelk {

class CBrushScriptState {
public:
    static constexpr size_t MAX_SCRIPT_BYTES = size_t(1) << 20;
    static constexpr size_t MAX_MEMORY = size_t(64) << 20;
    // Virtual-machine instructions one call may run (about a second of plain Lua).
    static constexpr uint64_t MAX_INSTRUCTIONS = 200000000;
    // The chunk name every script is compiled under.
    static constexpr const char* CHUNK_NAME = "=brush script";
    // Prefix of the built-in scripts.
    static constexpr const char* RESOURCE_PREFIX = ":/bs/";

    // A new restricted state; null when memory runs out.
    static lua_State* Open();
    static void Close(lua_State* state);

    // Compiles text (not a precompiled chunk) under CHUNK_NAME and runs it; false
    // with the message in error.
    static bool Run(lua_State* state, const std::string& text, std::string* error);
    // Calls the global function name with numeric arguments under a fresh budget,
    // leaving `results` values on the stack on success. False with the message in
    // error (nothing left on the stack); a missing function fails too.
    static bool Call(lua_State* state, const char* name, const double* args, int count, int results,
                     std::string* error);
    // Arms the instruction budget for the next protected call.
    static void ResetBudget(lua_State* state);
    // Bytes the state holds now.
    static size_t MemoryInUse(lua_State* state);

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

} // namespace zelk
