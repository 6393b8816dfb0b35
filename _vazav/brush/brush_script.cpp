#include "_vazav/brush/brush_script.h"

#include "zelk/core/file.h"

#include <QFile>
#include <QtGlobal>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <lua.hpp>

#include <cstdlib>
#include <cstring>

// The built-in scripts live in the static library; a reference keeps them linked.
static void InitScriptResources() { Q_INIT_RESOURCE(bs); }

namespace zelk {

namespace {

// What the allocator and the count hook of one state share; reached from any of
// its coroutines through the allocator's user data.
struct NLimits {
    size_t used = 0;
    uint64_t instructions = 0;
};

constexpr int HOOK_STEP = 1000;

void* LimitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    NLimits* limits = static_cast<NLimits*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        limits->used -= osize;
        return nullptr;
    }
    // Growing past the cap fails the allocation; Lua turns that into an error.
    if (nsize > osize && limits->used - osize + nsize > CBrushScriptState::MAX_MEMORY) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p) limits->used = limits->used - osize + nsize;
    return p;
}

NLimits* Limits(lua_State* state)
{
    void* ud = nullptr;
    lua_getallocf(state, &ud);
    return static_cast<NLimits*>(ud);
}

void CountHook(lua_State* state, lua_Debug*)
{
    NLimits* limits = Limits(state);
    limits->instructions += HOOK_STEP;
    if (limits->instructions > CBrushScriptState::MAX_INSTRUCTIONS) luaL_error(state, "script ran too long");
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

void Restrict(lua_State* state)
{
    for (const char* name : {"dofile", "loadfile", "require", "module"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
    lua_pushcfunction(state, SafeLoadString);
    lua_setglobal(state, "loadstring");
    lua_pushcfunction(state, SafeLoad);
    lua_setglobal(state, "load");
    // Bytecode out of a function is of no use without a loader for it.
    RemoveField(state, "string", "dump");
    lua_getglobal(state, "string");
    lua_getfield(state, -1, "rep");
    lua_pushcclosure(state, SafeRep, 1);
    lua_setfield(state, -2, "rep");
    lua_pop(state, 1);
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

} // namespace

lua_State* CBrushScriptState::Open()
{
    NLimits* limits = new NLimits;
    lua_State* state = lua_newstate(LimitedAlloc, limits);
    if (!state) {
        delete limits;
        return nullptr;
    }
    OpenLibrary(state, luaopen_base, "");
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(state, luaopen_debug, LUA_DBLIBNAME);
    Restrict(state);
    // New coroutines take the hook with them.
    lua_sethook(state, CountHook, LUA_MASKCOUNT, HOOK_STEP);
    return state;
}

void CBrushScriptState::Close(lua_State* state)
{
    if (!state) return;
    NLimits* limits = Limits(state);
    lua_close(state);
    delete limits;
}

void CBrushScriptState::ResetBudget(lua_State* state)
{
    if (state) Limits(state)->instructions = 0;
}

size_t CBrushScriptState::MemoryInUse(lua_State* state) { return state ? Limits(state)->used : 0; }

namespace {

void TakeError(lua_State* state, std::string* error)
{
    if (error) {
        size_t size = 0;
        const char* message = lua_tolstring(state, -1, &size);
        *error = message ? std::string(message, size) : std::string("script error");
    }
    lua_pop(state, 1);
}

} // namespace

bool CBrushScriptState::Run(lua_State* state, const std::string& text, std::string* error)
{
    if (!state) return false;
    if (Precompiled(text.data(), text.size())) {
        if (error) *error = "precompiled chunks are not accepted";
        return false;
    }
    ResetBudget(state);
    if (luaL_loadbuffer(state, text.data(), text.size(), CHUNK_NAME) != 0 ||
        lua_pcall(state, 0, LUA_MULTRET, 0) != 0) {
        TakeError(state, error);
        lua_settop(state, 0);
        return false;
    }
    lua_settop(state, 0);
    return true;
}

bool CBrushScriptState::Call(lua_State* state, const char* name, const double* args, int count, int results,
                             std::string* error)
{
    if (!state || !lua_checkstack(state, count + 2)) return false;
    lua_getglobal(state, name);
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 1);
        if (error) *error = std::string("the script has no function ") + name;
        return false;
    }
    for (int i = 0; i < count; ++i) lua_pushnumber(state, args[i]);
    ResetBudget(state);
    if (lua_pcall(state, count, results, 0) != 0) {
        TakeError(state, error);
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
    if (!path.startsWith(QLatin1String(RESOURCE_PREFIX))) {
        const std::wstring folder = Folder();
        if (folder.empty()) return fail("no brush-script folder is set");
        path = QString::fromStdWString(folder) + path;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail("script file cannot be read");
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
