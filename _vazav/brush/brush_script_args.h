// Argument checks of the script host functions. Every function states how many
// arguments it takes; a wrong count, a value that is not a finite number, or one
// outside its range raises a script error naming the function, so that a bad call
// ends the script's call cleanly instead of reaching the drawing code.
//
// Lua raises errors by a long jump: a host function checks all its arguments
// before it makes any object with a destructor, and the drawing code it then calls
// raises none.
#pragma once

#include "_vazav/brush/brush_script.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace zelk {

class CVazavBrush;

namespace script_args {

// Largest coordinate a script may pass: far outside any canvas, small enough for
// every integer conversion.
constexpr double MAX_COORD = 1048576.0;
// Largest side of a work image.
constexpr int MAX_IMAGE_SIDE = 8192;
// Largest shape extent (ellipse sides, average diameter).
constexpr double MAX_EXTENT = 65536.0;
// Points a polygon or segments a Bezier path may collect.
constexpr size_t MAX_POINTS = 65536;

// Bound of a script coordinate where it becomes a pixel position: points moved and
// scaled by a script leave the argument ranges, and far outside any canvas every
// clamped value means the same pixels; rectangles made from them stay inside int.
constexpr double MAX_PIXEL = 536870912.0;

// A script coordinate as a pixel position: clamped (NaN to the low end), then
// truncated toward zero.
inline int ToPixel(double v) { return int(std::min(MAX_PIXEL, std::max(-MAX_PIXEL, v))); }

// The registry key of the engine a state works for.
constexpr const char* BRUSH_KEY = "zelk.brush";

inline CVazavBrush* Brush(lua_State* state)
{
    lua_getfield(state, LUA_REGISTRYINDEX, BRUSH_KEY);
    CVazavBrush* brush = static_cast<CVazavBrush*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    if (!brush) luaL_error(state, "brush script function called outside a stroke");
    return brush;
}

struct NArgs {
    lua_State* state;
    const char* name;

    NArgs(lua_State* s, const char* n, int count) : state(s), name(n)
    {
        const int given = lua_gettop(s);
        if (given != count) luaL_error(s, "%s: %d arguments expected, %d given", n, count, given);
        CBrushScriptState::CheckLimits(s);
    }

    double Num(int i) const
    {
        if (lua_type(state, i) != LUA_TNUMBER) luaL_error(state, "%s: argument %d must be a number", name, i);
        const double v = lua_tonumber(state, i);
        if (!std::isfinite(v)) luaL_error(state, "%s: argument %d is not a finite number", name, i);
        return v;
    }
    double Num(int i, double lo, double hi) const
    {
        const double v = Num(i);
        if (v < lo || v > hi) luaL_error(state, "%s: argument %d out of range", name, i);
        return v;
    }
    double Coord(int i) const { return Num(i, -MAX_COORD, MAX_COORD); }
    // Truncated toward zero.
    int Int(int i, double lo, double hi) const { return int(Num(i, lo, hi)); }
    int Int(int i) const { return Int(i, -2147483647.0, 2147483647.0); }
    int Pos(int i) const { return int(Coord(i)); }
    // The low 8 bits of a colour component.
    int Colour(int i) const { return Int(i) & 255; }
    const char* Str(int i) const
    {
        if (lua_type(state, i) != LUA_TSTRING) luaL_error(state, "%s: argument %d must be a string", name, i);
        return lua_tostring(state, i);
    }
};

// Installs the drawing and work-image functions (the rest of the interface is
// installed beside the dab function).
void RegisterPaint(lua_State* state);

} // namespace script_args
} // namespace zelk
