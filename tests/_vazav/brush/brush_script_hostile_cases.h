// Brush scripts written to stop the program, as tables every host of scripts runs:
// the engine's own tests, and the places scripts enter the program (typed into the
// editor, imported, dropped, added). Each entry names what it attacks; the complete
// scripts of HostileMainScripts() misbehave in their main, so a preview meets them.
#pragma once

#include "_vazav/brush/brush_script.h"
#include "zelk/core/libzelk_sys.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace zelk {
namespace hostile {

// Small limits and a clock the test drives: every reading moves it on by step.
class NDrivenLimits {
public:
    NDrivenLimits(uint64_t instructions, uint64_t milliseconds, uint64_t step)
    {
        CBrushScriptState::SetLimits(NScriptLimits{instructions, milliseconds});
        s_step = step;
        NSetTickSource(&Clock);
    }
    ~NDrivenLimits()
    {
        NSetTickSource(nullptr);
        CBrushScriptState::SetLimits(CBrushScriptState::DefaultLimits());
    }
    NDrivenLimits(const NDrivenLimits&) = delete;
    NDrivenLimits& operator=(const NDrivenLimits&) = delete;

private:
    static uint64_t Clock() { return s_now += s_step; }
    static inline std::atomic<uint64_t> s_now{0};
    static inline std::atomic<uint64_t> s_step{0};
};

// A globals table whose lookups or stores raise inside the host.
struct NRaisingGlobals {
    const char* script;
    // Part of the stroke's error; empty when the stroke itself runs.
    const char* strokeError;
};
inline const NRaisingGlobals g_raisingGlobals[] = {
    // The host's lookups of last, param1 ... param10, use_base, default_size and
    // default_name meet the raising __index.
    {"function main(x, y, p) bs_rect(0, 0, 2, 2, 0, 0, 0, 255) end\n"
     "setmetatable(_G, {__index = function(t, k) error('no global ' .. k) end})",
     ""},
    {"setmetatable(_G, {__index = function(t, k) if k == 'main' then error('main refused') end end})",
     "main refused"},
    {"setmetatable(_G, {__index = function(t, k) error({}) end, "
     "__newindex = function(t, k) error(42) end})\n"
     "function main(x, y, p) end",
     "42"},
    {"setmetatable(_G, {__newindex = function(t, k) error('read-only ' .. k) end})\n"
     "function main(x, y, p) end",
     "read-only main"},
};

// Each is the body of a function; they spend the instruction budget and try to
// catch its error, or make the library work in C out of sight of the hook.
inline const char* const g_budgetEaters[] = {
    "while true do pcall(function() while true do end end) end",
    "while true do xpcall(function() while true do end end, function(e) return e end) end",
    "while true do xpcall(function() error('x') end, function() while true do end end) end",
    "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
    "while true do pcall(coroutine.wrap(function() while true do end end)) end",
    "while true do pcall(string.rep, 'x', 1e9) pcall(function() while true do end end) end",
    "local s = string.rep('a', 40) while true do pcall(string.find, s, string.rep('a-', 40) .. 'b') end",
    "string.match(string.rep('a', 40), string.rep('a*', 40) .. 'b')",
    "for w in string.gmatch(string.rep('a', 40), string.rep('a-', 40) .. 'b') do end",
    "string.gsub(string.rep('a', 40), string.rep('a?', 40) .. 'b', '')",
    "string.find(string.rep('ab', 1e6), string.rep('ab', 2e5) .. 'c', 1, true)",
    "local t = {} for i = 1, 1e5 do t[i] = i end while true do table.sort(t) end",
    "local t = {} for i = 1, 1e5 do t[i] = i end while true do table.insert(t, 1, 0) table.remove(t, 1) end",
    "local t = {} for i = 1, 1e5 do t[i] = 'x' end while true do table.concat(t) end",
};

// Bodies that take time no instruction count sees.
inline const char* const g_slowBodies[] = {
    "while true do end",
    // Each tail call copies one more vararg: a handful of instructions for ever
    // more work.
    "local function f(...) return f(1, ...) end f()",
    "local s = string.rep('x', 1e6) while true do local t = s .. s end",
    "while true do pcall(function() while true do end end) end",
};

// Bodies that ask for work images past their memory budget.
inline const char* const g_imageHogs[] = {
    // One pixel a tile in each of 32 images of 8192 x 8192: 8 GiB of tiles.
    "for i = 0, 31 do bs_img32_resize(i, 8192, 8192) "
    "for ty = 0, 63 do for tx = 0, 63 do bs_img32_pixel_set_copy(i, tx * 128, ty * 128, 255, 0, 0, 255) end "
    "end "
    "end",
    "for i = 0, 31 do bs_img32_resize(i, 8192, 8192) bs_img32_fill_rect_copy(i, 0, 0, 8192, 8192, 1, 2, 3, "
    "255) end",
    "for i = 0, 31 do bs_img32_resize(i, 8192, 8192) bs_img32_fill_normal(i, 1, 2, 3, 255) end",
    "bs_img32_resize(0, 4096, 2048) bs_img32_fill_rect_copy(0, 0, 0, 4096, 2048, 1, 2, 3, 255) "
    "for i = 1, 31 do bs_img32_copy(i, 0) end",
    "bs_img32_resize(0, 4096, 2048) bs_img32_fill_rect_copy(0, 0, 0, 4096, 2048, 1, 2, 3, 255) "
    "for i = 1, 31 do bs_img32_resize(i, 4096, 2048) bs_img32_blt_copy(i, 0, 0, 0, 0, 0, 4096, 2048) end",
    "bs_img32_resize(0, 4096, 2048) bs_img32_fill_rect_copy(0, 0, 0, 4096, 2048, 1, 2, 3, 255) "
    "bs_img32_resize(1, 4096, 2048) bs_img32_fill_rect_copy(1, 0, 0, 4096, 2048, 1, 2, 3, 255) "
    "bs_img32_crop(0, 1, 1, 4000, 2000)",
};

// A script whose finalisers would never end, were they run.
inline const char* const g_finalisers =
    "assert(newproxy == nil)\n"
    "if newproxy then local p = newproxy(true) "
    "getmetatable(p).__gc = function() while true do end end end\n"
    "keep = setmetatable({}, {__gc = function() while true do end end})\n"
    "function main(x, y, p) collectgarbage() bs_rect(0, 0, 2, 2, 0, 0, 0, 255) end\n"
    "function param1() collectgarbage() return 'a', 0, 10, 5 end";

// Complete scripts that misbehave in main (and, for the budget eaters and the slow
// bodies, in a declaration too). Under the engine's limits each ends with an error;
// none declares anything a host may store. Run them under NDrivenLimits with a
// clock that moves, so the time limits come quickly.
inline std::vector<std::string> HostileMainScripts()
{
    std::vector<std::string> scripts;
    for (const char* body : g_budgetEaters)
        scripts.push_back(std::string("function main(x, y, p) ") + body + " end function param1() " + body +
                          " end");
    for (const char* body : g_slowBodies)
        scripts.push_back(std::string("function main(x, y, p) ") + body + " end function param1() " + body +
                          " end");
    for (const char* body : g_imageHogs)
        scripts.push_back(std::string("function main(x, y, p) ") + body + " end");
    scripts.push_back(
        "setmetatable(_G, {__index = function(t, k) if k == 'main' then error('main refused') end end})");
    // A top level that never ends: the script does not even load.
    scripts.push_back(std::string(g_budgetEaters[0]) + " function main(x, y, p) end");
    return scripts;
}

} // namespace hostile
} // namespace zelk
