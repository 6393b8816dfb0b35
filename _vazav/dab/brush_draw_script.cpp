// The script brush's dab (one "main" call per dab and copy) and the query, state
// and utility functions of the script interface. The drawing functions live in
// brush_draw_script_paint.cpp.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/brush_script_args.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "zelk/core/libzelk_sys.h"

#include <cmath>

namespace zelk {

using script_args::Brush;
using script_args::NArgs;

namespace {

CVazavBrushProgramParam& Param(lua_State* s) { return Brush(s)->ProgramParam(); }

// The index is zero-based while the script names count from one, so bs_param1 in the table below
// is ParamN<0> and reads m_param[0].
template <int N>
int ParamN(lua_State* s)
{
    NArgs(s, "bs_param", 0);
    lua_pushinteger(s, Param(s).m_param[N]);
    return 1;
}

// The mode lands in a static member of CVazavBrushProgram, so it is shared by all brushes and not
// kept with the one that runs the script. The same goes for the guide and the interval below.
int SetMode(lua_State* s)
{
    const int mode = NArgs(s, "bs_setmode", 1).Int(1);
    Brush(s);
    CVazavBrushProgram::m_mode = mode;
    return 0;
}

int SetGuide(lua_State* s)
{
    const int guide = NArgs(s, "bs_setguide", 1).Int(1);
    Brush(s);
    CVazavBrushProgram::m_guide = guide;
    return 0;
}

int SetInterval(lua_State* s)
{
    const double v = NArgs(s, "bs_setinterval", 1).Num(1);
    Brush(s);
    // Clamps to 0.01..1.0, so 0 becomes 0.01 and 5 becomes 1.0. The argument order matters for
    // NaN: std::max(0.01, NaN) yields its first argument, so the result is 0.01.
    CVazavBrushProgram::m_interval = std::min(1.0, std::max(0.01, v));
    return 0;
}

int Preview(lua_State* s)
{
    NArgs(s, "bs_preview", 0);
    lua_pushboolean(s, CVazavBrushProgram::m_preview);
    return 1;
}

int Lang(lua_State* s)
{
    NArgs(s, "bs_lang", 0);
    // An empty language is reported as "en". Lua copies the string, so the pointer need not
    // outlive the call.
    lua_pushstring(s, CVazavBrushProgram::m_lang.empty() ? "en" : CVazavBrushProgram::m_lang.c_str());
    return 1;
}

// Shared body of the canvas queries. The getter is a plain function pointer, so the lambdas passed
// to it must not capture anything.
int PushNumber(lua_State* s, const char* name, double (*get)(const CVazavBrush&))
{
    NArgs(s, name, 0);
    lua_pushnumber(s, get(*Brush(s)));
    return 1;
}

int CanvasWidth(lua_State* s)
{
    return PushNumber(s, "bs_canvas_width", [](const CVazavBrush& b) { return double(b.CanvasWidth()); });
}
int CanvasHeight(lua_State* s)
{
    return PushNumber(s, "bs_canvas_height", [](const CVazavBrush& b) { return double(b.CanvasHeight()); });
}
int CanvasDpi(lua_State* s)
{
    return PushNumber(s, "bs_canvas_dpi", [](const CVazavBrush& b) { return double(b.CanvasDpi()); });
}
int CanvasAngle(lua_State* s)
{
    return PushNumber(s, "bs_canvas_angle", [](const CVazavBrush& b) { return b.CanvasAngle(); });
}
int CanvasZoom(lua_State* s)
{
    return PushNumber(s, "bs_canvas_zoom", [](const CVazavBrush& b) { return b.CanvasZoom(); });
}

int PushParam(lua_State* s, const char* name, double CVazavBrushProgramParam::*field)
{
    NArgs(s, name, 0);
    lua_pushnumber(s, Param(s).*field);
    return 1;
}

int Width(lua_State* s) { return PushParam(s, "bs_width", &CVazavBrushProgramParam::m_size); }
int WidthMax(lua_State* s) { return PushParam(s, "bs_width_max", &CVazavBrushProgramParam::m_sizeMax); }
int WidthMin(lua_State* s) { return PushParam(s, "bs_width_min", &CVazavBrushProgramParam::m_sizeMin); }
// Both opacity names read the same field, which DrawProgram fills from the brush's own opacity and
// not from the fragment's.
int Opaque(lua_State* s) { return PushParam(s, "bs_opaque", &CVazavBrushProgramParam::m_opacity); }
int Opacity(lua_State* s) { return PushParam(s, "bs_opacity", &CVazavBrushProgramParam::m_opacity); }

int Distance(lua_State* s)
{
    const NArgs a(s, "bs_distance", 2);
    const double dx = a.Num(1), dy = a.Num(2);
    const double d2 = dx * dx + dy * dy;
    // The comparison is false for NaN as well as for zero, so both give 0. An offset of (3, 4)
    // gives 5.
    lua_pushnumber(s, d2 > 0.0 ? std::sqrt(d2) : 0.0);
    return 1;
}

// Takes x before y, the reverse of std::atan2, and returns radians. The x == 0 case is decided by
// hand so that (0, 0) gives 0 even when x is negative zero, where atan2 could return pi. (0, 2)
// gives pi/2 and (-1, 0) gives pi.
int Atan(lua_State* s)
{
    const NArgs a(s, "bs_atan", 2);
    const double x = a.Num(1), y = a.Num(2);
    double r = 0.0;
    if (x == 0.0) r = y > 0.0 ? M_PI / 2 : y < 0.0 ? -M_PI / 2 : 0.0;
    else r = std::atan2(y, x);
    lua_pushnumber(s, r);
    return 1;
}

// Turns (x, y) about the origin by t radians and returns two values: (1, 0) turned by pi/2 becomes
// (0, 1) up to rounding.
int Rotate(lua_State* s)
{
    const NArgs a(s, "bs_rotate", 3);
    const double x = a.Num(1), y = a.Num(2), t = a.Num(3);
    lua_pushnumber(s, x * std::cos(t) - y * std::sin(t));
    lua_pushnumber(s, x * std::sin(t) + y * std::cos(t));
    return 2;
}

int Srand(lua_State* s)
{
    // The bounds are plus and minus 2^53, up to which a double holds every integer exactly; they
    // also lie well inside int64_t, which keeps the cast defined. A fraction is cut off, and a
    // negative seed wraps into the unsigned range.
    const double seed = NArgs(s, "bs_srand", 1).Num(1, -9007199254740992.0, 9007199254740992.0);
    Param(s).m_random.Seed(uint64_t(int64_t(seed)));
    return 0;
}

int Rand(lua_State* s)
{
    NArgs(s, "bs_rand", 0);
    lua_pushinteger(s, Param(s).m_random.Next());
    return 1;
}

// Approximates a normal distribution by summing 48 uniform values centred on zero. Each has
// variance 1/12, so the sum has variance 4 and deviation 2; the factor 0.5 makes spread the
// standard deviation. The result stays within 12 spreads of the mean. One call takes 48 values
// from the generator that bs_rand also uses, so it shifts what later bs_rand calls return.
int Grand(lua_State* s)
{
    const NArgs a(s, "bs_grand", 2);
    const double mean = a.Num(1), spread = a.Num(2);
    CRandom& random = Param(s).m_random;
    double sum = 0.0;
    for (int i = 0; i < 48; ++i) sum += random.NextUnit() - 0.5;
    lua_pushnumber(s, sum * spread * 0.5 + mean);
    return 1;
}

int Ms(lua_State* s)
{
    NArgs(s, "bs_ms", 0);
    lua_pushnumber(s, double(NTick()));
    return 1;
}

int Count(lua_State* s)
{
    NArgs(s, "bs_count", 0);
    lua_pushinteger(s, CVazavBrushProgram::m_count.load());
    return 1;
}

int Base(lua_State* s)
{
    NArgs(s, "bs_base", 0);
    const CVazavBrush* b = Brush(s);
    const CVazavBrushProgramParam& p = Param(s);
    // Only -1 in both coordinates marks an unset base. That pair is passed on without the layer
    // offset, or the script could not recognise it; a set base of 100 with an offset of 30 is
    // reported as 70.
    const bool unset = p.m_baseX == -1.0 && p.m_baseY == -1.0;
    lua_pushnumber(s, unset ? -1.0 : p.m_baseX - b->LayerOfsX());
    lua_pushnumber(s, unset ? -1.0 : p.m_baseY - b->LayerOfsY());
    return 2;
}

int Dir(lua_State* s)
{
    NArgs(s, "bs_dir", 0);
    lua_pushnumber(s, Param(s).m_dirX);
    lua_pushnumber(s, Param(s).m_dirY);
    return 2;
}

int Normal(lua_State* s)
{
    NArgs(s, "bs_normal", 0);
    lua_pushnumber(s, Param(s).m_normalX);
    lua_pushnumber(s, Param(s).m_normalY);
    return 2;
}

int PushRGB(lua_State* s, TBpp32 c)
{
    lua_pushinteger(s, c.r);
    lua_pushinteger(s, c.g);
    lua_pushinteger(s, c.b);
    return 3;
}

int Fore(lua_State* s)
{
    NArgs(s, "bs_fore", 0);
    return PushRGB(s, Param(s).m_color);
}

int Bg(lua_State* s)
{
    NArgs(s, "bs_bg", 0);
    return PushRGB(s, Param(s).m_colorBG);
}

int ForeBg(lua_State* s)
{
    const double t = NArgs(s, "bs_forebg", 1).Num(1);
    const CVazavBrushProgramParam& p = Param(s);
    // The weight is truncated to 0..255, so 0.5 gives 127. The ends are exact: 0 returns the
    // background and 255 the foreground. Mixing background 200 with foreground 100 at 127 gives
    // (25600 + 12700) / 255 = 150.
    const int w = int(std::min(1.0, std::max(0.0, t)) * 255.0) & 255;
    auto mix = [w](int b, int f) { return (b * (255 - w) + f * w) / 255; };
    lua_pushinteger(s, mix(p.m_colorBG.r, p.m_color.r));
    lua_pushinteger(s, mix(p.m_colorBG.g, p.m_color.g));
    lua_pushinteger(s, mix(p.m_colorBG.b, p.m_color.b));
    return 3;
}

// Lines a stroke may log, and bytes a line may hold: the log lives outside the
// script's memory cap.
constexpr size_t MAX_LOG_LINES = 4096;
constexpr size_t MAX_LOG_LINE = 4096;

int DebugLog(lua_State* s)
{
    const char* text = NArgs(s, "bs_debug_log", 1).Str(1);
    // Lines go to the log of state 0 whichever symmetry copy is running, so the line cap is common
    // to all copies. Once it is reached, further lines are dropped without an error to the script.
    CVazavBrushLua* lua = Brush(s)->Lua(0);
    if (lua && lua->m_log.size() < MAX_LOG_LINES) {
        size_t size = 0;
        // The length comes from Lua and not from a terminator, so zero bytes inside the text are
        // kept. The cut at MAX_LOG_LINE counts bytes and may split a multi-byte character.
        lua_tolstring(s, 1, &size);
        lua->m_log.emplace_back(text, std::min(size, MAX_LOG_LINE));
    }
    return 0;
}

int Left(lua_State* s)
{
    const double x = NArgs(s, "bs_left", 1).Coord(1);
    lua_pushnumber(s, x - Brush(s)->LayerOfsX());
    return 1;
}

int Top(lua_State* s)
{
    const double y = NArgs(s, "bs_top", 1).Coord(1);
    lua_pushnumber(s, y - Brush(s)->LayerOfsY());
    return 1;
}

int StrokeLength(lua_State* s)
{
    NArgs(s, "bs_stroke_length", 0);
    lua_pushnumber(s, Brush(s)->FragListLength(0));
    return 1;
}

// The table has no closing null entry because RegisterScript walks it as an array; luaL_setfuncs
// would need one. Each name is repeated in its function's NArgs call, so a rename has to change
// both.
const luaL_Reg g_functions[] = {
    {"bs_param1", ParamN<0>},
    {"bs_param2", ParamN<1>},
    {"bs_param3", ParamN<2>},
    {"bs_param4", ParamN<3>},
    {"bs_param5", ParamN<4>},
    {"bs_param6", ParamN<5>},
    {"bs_param7", ParamN<6>},
    {"bs_param8", ParamN<7>},
    {"bs_param9", ParamN<8>},
    {"bs_param10", ParamN<9>},
    {"bs_setmode", SetMode},
    {"bs_setguide", SetGuide},
    {"bs_setinterval", SetInterval},
    {"bs_preview", Preview},
    {"bs_lang", Lang},
    {"bs_canvas_width", CanvasWidth},
    {"bs_canvas_height", CanvasHeight},
    {"bs_canvas_dpi", CanvasDpi},
    {"bs_canvas_angle", CanvasAngle},
    {"bs_canvas_zoom", CanvasZoom},
    {"bs_width", Width},
    {"bs_width_max", WidthMax},
    {"bs_width_min", WidthMin},
    {"bs_opaque", Opaque},
    {"bs_opacity", Opacity},
    {"bs_distance", Distance},
    {"bs_atan", Atan},
    {"bs_rotate", Rotate},
    {"bs_srand", Srand},
    {"bs_rand", Rand},
    {"bs_grand", Grand},
    {"bs_ms", Ms},
    {"bs_count", Count},
    {"bs_base", Base},
    {"bs_dir", Dir},
    {"bs_normal", Normal},
    {"bs_fore", Fore},
    {"bs_bg", Bg},
    {"bs_forebg", ForeBg},
    {"bs_debug_log", DebugLog},
    {"bs_left", Left},
    {"bs_top", Top},
    {"bs_stroke_length", StrokeLength},
};

} // namespace

void CVazavBrushDraw::RegisterScript(lua_State* state, CVazavBrush* brush)
{
    // The state holds a bare pointer and does not own the brush, so the brush must outlive every
    // script call made through this state.
    lua_pushlightuserdata(state, brush);
    lua_setfield(state, LUA_REGISTRYINDEX, script_args::BRUSH_KEY);
    for (const luaL_Reg& f : g_functions) lua_register(state, f.name, f.func);
    script_args::RegisterPaint(state);
}

// Runs "main" once for the current symmetry copy. All values that the query functions return for
// this dab are written to the shared ProgramParam first, so they have to be in place before the
// call.
void CVazavBrushDraw::DrawProgram(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn)
{
    if (!brush || !fragment || !fragment->m_stroke || !fragment->m_info) return;
    CBrushStroke* stroke = fragment->m_stroke;
    const CBrushInfo* info = stroke->Info();
    if (!info) return;
    CVazavBrushLua* lua = brush->Lua(brush->SymmIndex());
    // The state is set up at the first dab of a stroke, or later if it is absent or not ready. The
    // pointer is fetched again afterwards because the earlier one may be null.
    if (fragment->m_first || !lua || !lua->m_setUp) {
        brush->InitLua(stroke);
        lua = brush->Lua(brush->SymmIndex());
    }
    CVazavBrushProgramParam& p = brush->ProgramParam();
    p.m_sizeMax = info->Size(fragment->m_info->m_size, 1.0);
    p.m_sizeMin = info->Size(fragment->m_info->m_size, 0.0);
    if (!lua || !lua->m_loaded) return;
    CVazavBrushProgram::m_currentBrush = brush;

    CStrokePoint p0, p1;
    if (!stroke->GetInterpolate(fragment->m_index, fragment->m_t, &p0, nullptr)) return;
    // The direction comes from a second point 0.01 further along. Past the end of a segment it
    // moves into the next: t = 0.995 becomes 0.005 at index + 1. With no next segment it is held
    // at 1.0, so a dab at the very end gets two equal points and no direction.
    double t1 = fragment->m_t + 0.01;
    int i1 = fragment->m_index;
    if (t1 >= 1.0 && i1 + 1 < stroke->Num()) {
        ++i1;
        t1 -= 1.0;
    }
    if (!stroke->GetInterpolate(i1, std::min(t1, 1.0), &p1, nullptr)) p1 = p0;
    p0.pressure = std::min(1.0, std::max(0.0, p0.pressure));
    const int copy = brush->SymmIndex();
    // Both points are moved to the symmetry copy before they are subtracted, so the direction
    // follows the copy's own path.
    brush->GetSymmetricPos(copy, p0.x, p0.y);
    brush->GetSymmetricPos(copy, p1.x, p1.y);
    double dx = p1.x - p0.x, dy = p1.y - p0.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Equal points leave the direction and normal at zero instead of dividing by zero into NaN. A
    // step of (3, 4) gives direction (0.6, 0.8) and normal (-0.8, 0.6).
    if (length != 0.0) {
        dx /= length;
        dy /= length;
    }
    p.m_dirX = dx;
    p.m_dirY = dy;
    p.m_normalX = -dy;
    p.m_normalY = dx;
    p.m_color = fragment->m_info->m_color;
    p.m_colorBG = fragment->m_info->m_colorBG;
    p.m_opacity = info->m_opacity;
    p.m_aa = fragment->m_info->m_aa;
    p.m_size = 2.0 * fragment->m_radius;

    // Cleared before the call so that a rectangle left by an earlier dab is not reported for this
    // one. Setting drawn ahead of the call means a "main" that fails halfway still counts as
    // drawn.
    lua->m_rect.SetNull();
    drawn = true;
    const double args[3] = {p0.x, p0.y, p0.pressure};
    NScriptResult result;
    const uint64_t start = NTick();
    if (!CBrushScriptState::Call(lua->m_state, "main", args, 3, 1, &result)) {
        // A failed "main" is called again at the next dab, but what such calls
        // waste together in a stroke is bounded as one call is: a main that recurses
        // until Lua's depth runs out fails each dab just inside its own limits and
        // would hold a stroke of a few hundred dabs for minutes.
        if (!result.stopped) p.m_failedMilliseconds += NTick() - start;
        // A stopped call ends the program at once. Other failures only record the error until
        // their summed time passes the limit; successful calls add nothing to that sum.
        if (result.stopped || p.m_failedMilliseconds > CBrushScriptState::Limits().milliseconds)
            brush->StopProgram(result.error);
        else
            p.m_error = result.error;
    }
    // The first dab's place stands for the dab when the script drew nothing; it goes
    // to the dab's own rectangle only, so a stroke that drew nothing leaves no step and
    // no change behind.
    if (fragment->m_first && lua->m_rect.IsNull()) lua->m_rect = NRECT(int(p0.x), int(p0.y), 1, 1);
    fragment->Update(&lua->m_rect);
}

} // namespace zelk
