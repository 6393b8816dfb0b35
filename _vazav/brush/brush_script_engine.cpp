// The stroke engine's life cycle of brush scripts: one context per symmetric copy,
// set up at the copy's first dab, the declaration queries, and the stroke's end.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/vazav_brush.h"
#include "zelk/core/nstring.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelk {

// Delegates to move assignment, which closes m_state before taking the other's, so m_state needs a
// defined starting value from its own initializer.
CVazavBrushLua::CVazavBrushLua(CVazavBrushLua&& other) noexcept { *this = std::move(other); }

CVazavBrushLua& CVazavBrushLua::operator=(CVazavBrushLua&& other) noexcept
{
    if (this == &other) return *this;
    CBrushScriptState::Close(m_state);
    m_state = other.m_state;
    // Each Lua state has one owner. If the source kept the pointer, both destructors would close
    // the same state.
    other.m_state = nullptr;
    m_loaded = other.m_loaded;
    m_setUp = other.m_setUp;
    m_rect = other.m_rect;
    m_dirty.Copy(other.m_dirty);
    m_largeUpdate = other.m_largeUpdate;
    m_log = std::move(other.m_log);
    return *this;
}

CVazavBrushLua::~CVazavBrushLua() { CBrushScriptState::Close(m_state); }

CVazavBrushProgramParam::CVazavBrushProgramParam() = default;
CVazavBrushProgramParam::~CVazavBrushProgramParam() = default;

// m_currentBrush is shared by all brushes, so the brush initialised last replaces the one before.
// FreeLua and LastProgram take that into account.
void CVazavBrushProgram::Init(CVazavBrush* brush)
{
    m_currentBrush = brush;
    m_mode = 0;
    m_guide = 0;
    m_interval = 0.0;
}

// Called back while CBrushScriptState::Open builds a context. With no registration function
// installed it adds nothing, but InitLua has already given up in that case.
void CVazavBrushProgram::Register(lua_State* state, CVazavBrush* brush)
{
    if (const auto install = CVazavBrush::DrawService().registerScript) install(state, brush);
}

namespace {

// The rectangles and the log are left as they are; InitLua resets them when it sets the context up
// again. Clearing m_state keeps the destructor from closing it a second time.
void CloseContext(CVazavBrushLua& lua)
{
    CBrushScriptState::Close(lua.m_state);
    lua.m_state = nullptr;
    lua.m_loaded = false;
    lua.m_setUp = false;
    lua.m_largeUpdate = false;
}

} // namespace

// Closes the contexts and drops the work images but leaves m_error, m_stopped and
// m_declarationError alone, because callers of the queries read them after the contexts are gone.
// The entries of m_lua stay and are reused by index.
void CVazavBrush::FreeLua()
{
    for (CVazavBrushLua& lua : m_lua) CloseContext(lua);
    CVazavBrushProgramParam& p = m_programParam;
    p.m_image32.reset();
    p.m_image8.reset();
    p.m_image1.reset();
    // Another brush may have become current since, and its registration must survive.
    if (CVazavBrushProgram::m_currentBrush == this) CVazavBrushProgram::m_currentBrush = nullptr;
}

// Sets up the context of the copy that m_copyIndex names, so SetCopyIndex comes first. Copy 0 also
// frees every context and resets the parameters the copies share; it therefore has to be set up
// before the others, or it would close theirs.
void CVazavBrush::InitLua(CBrushStroke* stroke)
{
    const int w = DestWidth();
    const int h = DestHeight();
    const size_t d = size_t(m_copyIndex);
    CVazavBrushProgramParam& p = m_programParam;
    if (d == 0) {
        FreeLua();
        CVazavBrushProgram::Init(this);
        p.m_size = 1.0;
        p.m_sizeMax = 1.0;
        p.m_sizeMin = 0.5;
        p.m_opacity = 1.0;
        p.m_stopped = false;
        p.m_failedMilliseconds = 0;
        const CBrushInfo* info = stroke ? stroke->Info() : nullptr;
        // Without brush settings, every script parameter reads 0.
        for (int i = 0; i < CVazavBrushProgramParam::PARAM_COUNT; ++i) p.m_param[i] = info ? info->m_prop.Value(i) : 0;
        // The scripts' generator replays with the stroke's seed.
        p.m_random.Seed(m_seed);
        const CVazavBrushBuffer& b = m_buffer;
        auto make8 = [&] {
            p.m_image8 = std::make_unique<CImageTile<CImage8>>();
            // A failed allocation leaves the pointer null, so a non-null image has the full target
            // size.
            if (!p.m_image8->Resize(w, h)) p.m_image8.reset();
        };
        if (m_targetKind == 4) {
            // The 32-bit image is made only when one of these three conditions holds, while the
            // 8-bit image is made regardless of them.
            if (b.m_select || m_protectAlpha || m_tmpEraser) {
                p.m_image32 = std::make_unique<CImageTile<CImage32>>();
                if (!p.m_image32->Resize(w, h)) p.m_image32.reset();
            }
            make8();
        } else if (m_targetKind == 2) {
            make8();
        } else if (m_targetKind == 1) {
            if (b.m_select || m_tmpEraser) {
                p.m_image1 = std::make_unique<CImageTile<CImage1>>();
                if (!p.m_image1->Resize(w, h)) p.m_image1.reset();
            }
            make8();
        }
    }
    if (d >= m_lua.size()) m_lua.resize(d + 1);
    // Taken only after the resize, which may move the contexts and would leave an earlier
    // reference dangling.
    CVazavBrushLua& lua = m_lua[d];
    CloseContext(lua);
    // Set ahead of the early returns: m_setUp says that this copy has been through here, while
    // m_loaded alone says whether its script can be called.
    lua.m_setUp = true;
    lua.m_log.clear();
    lua.m_dirty.Resize(w, h, DIRTY_UNIT, true);
    lua.m_rect.SetNull();
    // A brush a limit stopped stays failed for the rest of the stroke, with its reason.
    if (p.m_stopped) return;
    p.m_error.clear();

    const std::wstring name = stroke && stroke->Info() ? stroke->Info()->m_prop.m_fileName : std::wstring();
    // A brush without a script file is not an error: m_error stays empty and the context simply
    // stays unloaded.
    if (name.empty()) return;
    // Without the renderer's script interface every script would fail on its first call.
    if (!CVazavBrush::DrawService().registerScript) {
        p.m_error = "no brush script host installed";
        return;
    }
    // The lambda captures nothing; the brush travels through the untyped pointer and is cast back
    // to the type passed here.
    lua.m_state = CBrushScriptState::Open(
        [](lua_State* state, void* brush) { CVazavBrushProgram::Register(state, static_cast<CVazavBrush*>(brush)); },
        this);
    if (!lua.m_state) {
        p.m_error = "not enough memory";
        return;
    }
    std::string text;
    // A script that cannot be read fails the brush: its context is not loaded.
    if (!CBrushScriptState::ReadScript(name, &text, &p.m_error)) return;
    // When the run fails the state stays open, and Query can still ask it whether a limit stopped
    // the script.
    lua.m_loaded = CBrushScriptState::Run(lua.m_state, text, &p.m_error);
}

// Unloads every copy but closes no state, since the stop can be reported while a loop is still
// walking m_lua, as in LastProgram. Copies with m_loaded off are skipped there, and m_stopped
// makes InitLua refuse further copies until copy 0 is set up again.
void CVazavBrush::StopProgram(const std::string& reason)
{
    CVazavBrushProgramParam& p = m_programParam;
    p.m_error = reason;
    p.m_stopped = true;
    for (CVazavBrushLua& lua : m_lua) lua.m_loaded = false;
}

// Records an area for the current symmetric copy. LastProgram later transfers what has gathered in
// m_dirty; a null rectangle or a copy without a context is ignored.
void CVazavBrush::AddLuaRect(const NRECT& rect)
{
    CVazavBrushLua* lua = Lua(SymmIndex());
    if (!lua || rect.IsNull()) return;
    lua->m_rect.Add(&rect);
    lua->m_dirty.Add(&rect);
}

void CVazavBrush::AddLuaRect(int x, int y) { AddLuaRect(NRECT(x, y, 1, 1)); }

namespace {

// The query pattern: a fresh context 0, one call, every context closed again. A
// call a limit stopped, or a script that does not load, marks the brush's record.
template <class Read>
bool Query(CVazavBrush& brush, CBrushStroke* stroke, const char* name, const double* args, int count,
           int results, Read read)
{
    // Copy 0 makes InitLua reset the shared state, including m_stopped, so the outcome of one
    // query has to be read before the next begins.
    brush.SetCopyIndex(0);
    brush.InitLua(stroke);
    CVazavBrushLua* lua = brush.Lua(0);
    CVazavBrushProgramParam& p = brush.ProgramParam();
    bool ok = false;
    if (lua && lua->m_loaded) {
        NScriptResult result;
        if (CBrushScriptState::Call(lua->m_state, name, args, count, results, &result)) {
            // The reader must copy what it needs out of the values, as they last only for this
            // block.
            ok = read(result.values);
        } else if (std::string(name) == "main" || result.stopped) {
            p.m_error = result.error;
        } else if (!result.missing && p.m_declarationError.empty()) {
            // Only the first declaration error is kept across queries. A function the script does
            // not define is no error, except for "main", which the branch above handles.
            p.m_declarationError = result.error;
        }
        p.m_stopped = result.stopped;
    } else {
        // Covers a script that was stopped while loading, before any function could be called.
        p.m_stopped = lua && CBrushScriptState::Stopped(lua->m_state);
    }
    brush.FreeLua();
    return ok;
}

int ToInt(const NScriptValue& value)
{
    const double v = value.number;
    // Converting an out-of-range double to int is undefined, so such values give 0, and so does
    // NaN because the comparison is negated. Others are cut toward zero: 2.9 gives 2 and -2.9
    // gives -2.
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return int(v);
}

std::wstring ToText(const NScriptValue& value) { return to_nstring(value.hasText ? value.text : std::string()); }

double Clamp(double v, double lo, double hi) { return std::isnan(v) ? lo : std::min(hi, std::max(lo, v)); }

} // namespace

// Succeeds when the script loads and "main" runs without error with the arguments 0, 0, 1. The
// value it returns is not looked at; the reason for a failure is left in m_error.
bool CVazavBrush::CheckProgram(CBrushStroke* stroke)
{
    const double args[3] = {0.0, 0.0, 1.0};
    return Query(*this, stroke, "main", args, 3, 1, [](const std::vector<NScriptValue>&) { return true; });
}

bool CVazavBrush::GetProgramParam(CBrushStroke* stroke, int n, std::wstring* name, int* minimum, int* maximum,
                                  int* def)
{
    // Any index outside 0..9 is treated as slot 0. Script functions count from one, so slots 0..9
    // ask for "param1" to "param10".
    if (n < 0 || n > 9) n = 0;
    const std::string function = "param" + std::to_string(n + 1);
    return Query(*this, stroke, function.c_str(), nullptr, 0, 4, [&](const std::vector<NScriptValue>& v) {
        int lo = ToInt(v[1]);
        int hi = ToInt(v[2]);
        const int value = ToInt(v[3]);
        // A reversed range is put in order before it is cut to 0..100: a script that returns 120
        // and -5 ends with 0 and 100. The default is passed on uncut.
        if (hi < lo) std::swap(lo, hi);
        lo = std::max(lo, 0);
        hi = std::min(hi, 100);
        if (name) *name = ToText(v[0]);
        if (minimum) *minimum = lo;
        if (maximum) *maximum = hi;
        if (def) *def = value;
        return true;
    });
}

bool CVazavBrush::GetProgramBase(CBrushStroke* stroke, bool* usesBase)
{
    return Query(*this, stroke, "use_base", nullptr, 0, 1, [&](const std::vector<NScriptValue>& v) {
        if (usesBase) *usesBase = v[0].truth;
        return true;
    });
}

// The outputs are written only on success, so a caller's preset values stand when the script has
// no "default_size". SetParam passes the second value on as the minimum size setting.
bool CVazavBrush::GetProgramDefaultSize(CBrushStroke* stroke, double* size, double* opacity)
{
    return Query(*this, stroke, "default_size", nullptr, 0, 2, [&](const std::vector<NScriptValue>& v) {
        if (size) *size = Clamp(v[0].number, CBrushInfo::MIN_SIZE, CBrushInfo::MAX_SIZE);
        if (opacity) *opacity = Clamp(v[1].number, 0.0, 1.0);
        return true;
    });
}

bool CVazavBrush::GetProgramDefaultName(CBrushStroke* stroke, std::wstring* name)
{
    return Query(*this, stroke, "default_name", nullptr, 0, 1, [&](const std::vector<NScriptValue>& v) {
        if (name) *name = ToText(v[0]);
        return true;
    });
}

// Calls "last" once in each loaded copy and transfers what the scripts drew. Returns true if at
// least one copy was called, even if that call failed, but false as soon as the function turns out
// to be missing.
bool CVazavBrush::LastProgram(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, double x, double y,
                              double pressure, NRECT* drawn)
{
    NRECT local;
    if (!drawn) drawn = &local;
    drawn->SetNull();
    if (!stroke || !info || !stroke->Info()) return false;
    // Has to precede the assignments to p below, because InitLua for copy 0 puts its own defaults
    // into the size and opacity fields.
    if (m_firstDraw[0]) {
        SetCopyIndex(0);
        InitLua(stroke);
    }
    const CBrushInfo* brush = stroke->Info();
    CVazavBrushProgramParam& p = m_programParam;
    p.m_color = info->m_color;
    p.m_colorBG = info->m_colorBG;
    p.m_opacity = brush->m_opacity;
    p.m_aa = info->m_aa;
    p.m_size = p.m_sizeMax = brush->Size(1.0);
    p.m_sizeMin = brush->Size(0.0);
    pressure = Clamp(pressure, 0.0, 1.0);
    const double args[3] = {x, y, pressure};
    bool ran = false;
    for (size_t c = 0; c < m_lua.size(); ++c) {
        SetCopyIndex(int(c));
        CVazavBrushLua& lua = m_lua[c];
        if (!lua.m_loaded) continue;
        // Set again before each call, since another brush may have taken the shared pointer in the
        // meantime.
        CVazavBrushProgram::m_currentBrush = this;
        NScriptResult result;
        // Other errors of "last" are dropped: the stroke is over either way.
        if (!CBrushScriptState::Call(lua.m_state, "last", args, 3, 1, &result)) {
            if (result.missing) return false;
            // This copy's changes are still transferred below; the copies after it are skipped
            // because StopProgram unloads them.
            if (result.stopped) StopProgram(result.error);
        }
        ran = true;
        for (const NRECT& r : lua.m_dirty.GetRectsMinChunk(SingleSymm())) {
            BltOne(brush, info, &r);
            drawn->Add(&r);
        }
        // Merged into the stroke's record before the clear, which would otherwise lose these
        // areas.
        m_strokeDirty.Add(&lua.m_dirty);
        lua.m_dirty.Clear();
    }
    m_strokeRect.Add(drawn);
    return ran;
}

// Reads a script's declarations into the brush settings through a temporary stroke and brush, each
// query opening and closing its own context. Returns the load or stop error, empty on success or
// for a brush that is not a script; errors inside declaration functions go to declarationError.
std::string CVazavBrushProgram::SetParam(CBrushInfo* info, bool setValues, bool setName,
                                         std::string* declarationError)
{
    if (declarationError) declarationError->clear();
    if (!info || !info->IsProgram()) return std::string();
    CBrushProperty& prop = info->m_prop;
    prop.m_count = 0;
    CBrushStroke stroke;
    stroke.SetInfo(info);
    CVazavBrush brush;
    brush.SetType(BrushProgram);
    // Up to thirteen queries, each under a budget of its own: together they have one.
    const CScriptTimeBound bound(CScriptTimeBound::DECLARATION_MILLISECONDS);
    std::string result;
    // A script that does not load, or that a limit stopped, declares nothing more:
    // every further query would load it again and meet the same end.
    bool failed = false;
    for (int n = 0; n < CBrushProperty::SLOT_COUNT && !failed; ++n) {
        std::wstring label;
        int lo = 0, hi = 0, def = 0;
        if (brush.GetProgramParam(&stroke, n, &label, &lo, &hi, &def)) {
            prop.m_label[n] = label;
            prop.m_min[n] = lo;
            prop.m_max[n] = hi;
            // Without setValues the present value is kept and only forced into the new range
            // below: 80 becomes 50 if the script now declares 0..50.
            if (setValues) prop.m_value[n] = def;
            ++prop.m_count;
        }
        result = brush.ProgramParam().m_error;
        failed = !result.empty() || brush.ProgramParam().m_stopped;
    }
    prop.ForceValue();
    prop.m_scriptBase = false;
    bool base = false;
    // Looks at the previous query's outcome before the next query resets it, and once something
    // has failed blocks all that follow.
    auto more = [&] {
        if (failed) return false;
        failed = brush.ProgramParam().m_stopped;
        if (failed) result = brush.ProgramParam().m_error;
        return !failed;
    };
    if (more() && brush.GetProgramBase(&stroke, &base)) prop.m_scriptBase = base;
    if (setValues) {
        // These stand, and are applied, when the script declares no size or an earlier query
        // failed.
        double size = 10.0, ratio = 0.0;
        if (more()) brush.GetProgramDefaultSize(&stroke, &size, &ratio);
        info->SetSize(size, true);
        info->SetSizeMin(ratio);
    }
    if (setName) {
        std::wstring name;
        if (more() && brush.GetProgramDefaultName(&stroke, &name) && !name.empty()) info->m_name = name;
    }
    // The last query has no further call of more() after it, so its stop is picked up here.
    if (!failed && brush.ProgramParam().m_stopped) result = brush.ProgramParam().m_error;
    if (declarationError) *declarationError = brush.ProgramParam().m_declarationError;
    return result;
}

} // namespace zelk
