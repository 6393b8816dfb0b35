// Brush scripts: the restricted interpreter against hostile scripts, script names,
// argument checks of the host functions, the declaration queries, and scripts
// drawn through the real stroke engine (tests/data/bs and the built-in scripts).
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/vazav_brush.h"
#include "tests/_vazav/brush/brush_script_test_rig.h"
#include "tests/zelk/core/comma_locale.h"
#include "zelk/core/random.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <lua.hpp>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk {
namespace {

// ---- the restricted interpreter ----

class ScriptSandboxTest : public ::testing::Test {
protected:
    // A fatal failure here keeps gtest from running the test body, so no test works on a null
    // state. Register is given the address of the fixture's brush; TearDown closes the state
    // before the fixture's members are destroyed, so the brush outlives the state that refers to
    // it.
    void SetUp() override
    {
        state = CBrushScriptState::Open();
        ASSERT_NE(state, nullptr);
        CVazavBrushProgram::Register(state, &brush);
    }
    void TearDown() override { CBrushScriptState::Close(state); }
    // On failure the reason lands in the shared error member, so a check of that text has to
    // follow the Run it belongs to, before another one fails.
    bool Run(const std::string& text) { return CBrushScriptState::Run(state, text, &error); }

    CVazavBrush brush;
    lua_State* state = nullptr;
    std::string error;
};

TEST_F(ScriptSandboxTest, DangerousLibrariesAndFunctionsAreAbsent)
{
    // Each expression must be nil in the script's world.
    const char* absent[] = {"dofile",         "loadfile",     "io",           "os",           "package",
                            "require",        "module",       "string.dump",  "debug.getregistry",
                            "debug.sethook",  "debug.getinfo", "debug.setmetatable", "newproxy"};
    // The name is pasted into a Lua expression, so a dotted name such as debug.getinfo also needs
    // its table to exist: were debug itself nil, indexing it would raise and the check would fail
    // instead of passing.
    for (const char* name : absent)
        EXPECT_TRUE(Run(std::string("assert(") + name + " == nil)")) << name << ": " << error;
    // What a script may rely on stays.
    EXPECT_TRUE(Run("assert(type(debug.traceback) == 'function' and math.sqrt(16) == 4 and "
                    "string.format('%d', 3) == '3' and table.concat({1, 2}, ',') == '1,2')"))
        << error;
    // Calls reaching the file system or the system fail as calls of nil.
    for (const char* call : {"dofile('/etc/passwd')", "io.open('/etc/passwd')", "os.execute('true')",
                             "debug.getregistry()"}) {
        EXPECT_FALSE(Run(call)) << call;
        // The fragment covers both ways Lua reports this: dofile is nil and cannot be called,
        // while io is nil and cannot even be indexed. In both cases the error comes before
        // anything outside the interpreter is touched.
        EXPECT_NE(error.find("attempt to"), std::string::npos) << call << ": " << error;
    }
}

TEST_F(ScriptSandboxTest, PrecompiledChunksAreRefusedTextChunksLoad)
{
    // LUA_SIGNATURE is the prefix Lua's compiled chunks begin with, by which its loader tells them
    // from source text.
    const std::string binary = std::string(LUA_SIGNATURE) + "Q\x01\x04\x08\x04\x08";
    EXPECT_FALSE(Run(binary));
    EXPECT_NE(error.find("precompiled"), std::string::npos) << error;
    // Handed to loadstring and load from inside a script.
    lua_pushlstring(state, binary.data(), binary.size());
    // This pops the string just pushed, leaving the stack as it was. The global stays in the
    // state, so the two scripts below both find it.
    lua_setglobal(state, "chunk");
    // loadstring does not raise on a refused chunk but returns nil and a message, so the script
    // itself can check both and Run succeeds.
    EXPECT_TRUE(Run("local f, e = loadstring(chunk) assert(f == nil and e:find('precompiled'))")) << error;
    // load calls its reader again and again until it returns nil; the done flag makes it hand over
    // the chunk once and then end the input.
    EXPECT_TRUE(Run("local done = false "
                    "local f = load(function() if done then return nil end done = true return chunk end) "
                    "assert(f == nil)"))
        << error;
    EXPECT_TRUE(Run("assert(loadstring('return 1 + 2')() == 3)")) << error;
}

TEST_F(ScriptSandboxTest, EndlessLoopsAreStopped)
{
    // The loops evade different simple guards: the tail call never grows the stack, the coroutine
    // runs on a Lua thread of its own, where hooks are kept per thread, and the counted loop is
    // finite on paper only.
    for (const char* loop : {"while true do end", "local function f() return f() end f()",
                             "local co = coroutine.wrap(function() while true do end end) co()",
                             "for i = 1, 1e300 do local t = i end"}) {
        EXPECT_FALSE(Run(loop)) << loop;
        EXPECT_NE(error.find("too long"), std::string::npos) << loop << ": " << error;
    }
    // The budget is per call: the state runs again afterwards.
    EXPECT_TRUE(Run("x = 0 for i = 1, 1000 do x = x + i end assert(x == 500500)")) << error;
}

TEST_F(ScriptSandboxTest, HugeAllocationsAreRefused)
{
    // The cases reach for memory or work in different ways: one request of 2^40 bytes, an empty
    // string that needs no memory but asks for 1e15 repetitions, forty doublings that would end at
    // 2^40 bytes, and a table that grows step by step. Only the failure and the memory bound are
    // checked, not the message, so a case may meet whichever limit comes first.
    for (const char* hog : {"local s = string.rep('x', 2^40)", "local s = string.rep('', 1e15)",
                            "local s = 'x' for i = 1, 40 do s = s .. s end",
                            "local t = {} for i = 1, 1e8 do t[i] = i end"}) {
        EXPECT_FALSE(Run(hog)) << hog;
        EXPECT_LE(CBrushScriptState::MemoryInUse(state), CBrushScriptState::MAX_MEMORY);
    }
    // What the failed scripts held was in locals, unreachable by now. A full collection returns
    // that memory, so the small allocation below tests whether the state is still usable rather
    // than how much garbage is left.
    lua_gc(state, LUA_GCCOLLECT, 0);
    EXPECT_TRUE(Run("local s = string.rep('ab', 1000) assert(#s == 2000)")) << error;
}

TEST_F(ScriptSandboxTest, ErrorsNameTheFixedChunkNotTheFile)
{
    EXPECT_FALSE(Run("\n\nerror('boom')"));
    EXPECT_EQ(error, "brush script:3: boom");
}

TEST_F(ScriptSandboxTest, EveryHostFunctionIsInstalled)
{
    // A host function added or removed changes the count, so 86 has to change with it; the second
    // argument of assert puts the actual count into the error. The global n is set before the loop
    // because Lua does not allow new keys to be added to a table while pairs walks it.
    EXPECT_TRUE(Run("n = 0 for k, v in pairs(_G) do "
                    "if type(k) == 'string' and k:sub(1, 3) == 'bs_' and type(v) == 'function' then n = n + 1 end "
                    "end assert(n == 86, n)"))
        << error;
}

// Calls the host must refuse with a script error: wrong counts, wrong types,
// values that are not finite, values far out of range.
TEST_F(ScriptSandboxTest, BadArgumentsRaiseScriptErrors)
{
    struct NCase {
        const char* call;
        const char* message;
    };
    // In Lua 0/0 gives NaN and 1/0 infinity without an error, and NaN compares false with
    // everything, so a plain range test could let it through. bs_rect takes eight arguments; two
    // and nine lie on either side. Lua would turn the 5 given to bs_debug_log into text by itself,
    // but the host insists on a real string.
    const NCase cases[] = {
        {"bs_rect(1, 2)", "arguments expected"},
        {"bs_rect(1, 2, 3, 4, 5, 6, 7, 8, 9)", "arguments expected"},
        {"bs_pixel_set(0/0, 1, 0, 0, 0, 255)", "not a finite number"},
        {"bs_ellipse(1, 1, 1/0, 4, 0, 0, 0, 0, 255)", "not a finite number"},
        {"bs_ellipse(1, 1, -4, 4, 0, 0, 0, 0, 255)", "out of range"},
        {"bs_polygon('a', 1)", "must be a number"},
        {"bs_polygon(1e300, 1)", "out of range"},
        {"bs_img32_resize(0, 100000, 10)", "out of range"},
        {"bs_img32_resize(0, 0/0, 10)", "not a finite number"},
        {"bs_img32_blt_copy(-1, 0, 0, 0, 0, 0, 1e12, 1)", "out of range"},
        {"bs_circle_average(1, 1, 1e9)", "out of range"},
        {"bs_debug_log(5)", "must be a string"},
        {"bs_width(1)", "arguments expected"},
        {"bs_setinterval(0/0)", "not a finite number"},
        {"bs_srand(1e300)", "out of range"},
        {"bs_rotate(1, 2)", "arguments expected"},
    };
    for (const NCase& c : cases) {
        EXPECT_FALSE(Run(c.call)) << c.call;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.call << ": " << error;
    }
}

TEST_F(ScriptSandboxTest, PolygonAndPathRegionsAndQueries)
{
    // Width and height are the largest minus the smallest coordinate, so a single point gives 0
    // and an empty polygon needs -1 to differ from it. Points (5,7) and (9,1) moved by (1,1)
    // become (6,8) and (10,2): x 6, y 2, width 4, height 6. The path's region counts control
    // points, not only the curve: their y runs from -2 to 5, hence height 7.
    EXPECT_TRUE(Run("local x, y, w, h = bs_polygon_region() assert(x == 0 and y == 0 and w == -1 and h == -1) "
                    "bs_polygon(5, 7) x, y, w, h = bs_polygon_region() assert(x == 5 and y == 7 and w == 0 and h == 0) "
                    "bs_polygon(9, 1) bs_polygon_move(1, 1) x, y, w, h = bs_polygon_region() "
                    "assert(x == 6 and y == 2 and w == 4 and h == 6) "
                    "x, y, w, h = bs_bezier_region() assert(w == -1 and h == -1) "
                    "bs_bezier_begin(0, 0) bs_bezier_c(1, 5, 3, -2, 4, 4) x, y, w, h = bs_bezier_region() "
                    "assert(x == 0 and y == -2 and w == 4 and h == 7)"))
        << error;
    // The argument order of bs_atan is x, then y: (0, 2) points straight along y and gives pi / 2.
    // Image indices such as 40 and -3 read as size 1 instead of raising an error.
    EXPECT_TRUE(Run("assert(bs_atan(0, 2) == math.pi / 2 and bs_atan(0, 0) == 0) "
                    "assert(bs_distance(3, 4) == 5 and bs_grand(0, 0) == 0) "
                    "local x, y = bs_base() assert(x == -1 and y == -1) "
                    "assert(bs_img32_width(40) == 1 and bs_img32_height(-3) == 1) "
                    "bs_setinterval(0) assert(true)"))
        << error;
    // The script asked for an interval of 0 and got the floor of 0.01.
    EXPECT_DOUBLE_EQ(CVazavBrushProgram::m_interval, 0.01);
    // The interval is static, shared by the whole process, so it is put back for later tests. The
    // checks above are EXPECTs, which do not leave the function, so this line is reached even when
    // they fail.
    CVazavBrushProgram::m_interval = 0.0;
}

// ---- script names and files ----

TEST(ScriptNamesTest, OnlyBareNamesInsideTheFolderAreOpened)
{
    struct NCase {
        const wchar_t* name;
        bool valid;
    };
    // Two dots in a row are refused wherever they stand, even in x..bs, and a backslash counts as
    // a separator on any platform. The prefix :/bs/ names the scripts built in as Qt resources;
    // another resource folder is refused.
    const NCase cases[] = {
        {L"pen.bs", true},        {L":/bs/marker.bs", true}, {L"../x", false},     {L"..", false},
        {L"a/b.bs", false},       {L"a\\b.bs", false},       {L"/etc/passwd", false}, {L":/bs/../x", false},
        {L":/other/x.bs", false}, {L"", false},              {L"x..bs", false},
    };
    for (const NCase& c : cases) EXPECT_EQ(CBrushScriptState::ValidName(c.name), c.valid) << c.name;

    std::string text, error;
    // ReadScript refuses the bad name itself, so a caller that has not asked ValidName first is
    // covered too.
    EXPECT_FALSE(CBrushScriptState::ReadScript(L"../x", &text, &error));
    EXPECT_NE(error.find("refused"), std::string::npos);
    EXPECT_TRUE(CBrushScriptState::ReadScript(L":/bs/marker.bs", &text, &error)) << error;
}

TEST(ScriptNamesTest, UnreadableOrOversizedFilesFailTheBrush)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile big(dir.filePath("big.bs"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte over the limit. Blanks alone are a valid, empty Lua program, so the size is the
        // only reason to refuse this file.
        big.write(QByteArray(int(CBrushScriptState::MAX_SCRIPT_BYTES) + 1, ' '));
    }
    // A FIFO or a folder in the script's place fails at once: the open of a FIFO would
    // wait for a writer that never comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.bs")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bs"));
    for (const wchar_t* name : {L"missing.bs", L"big.bs", L"../x", L"fifo.bs", L"folder.bs"}) {
        NScriptStroke s(name);
        // The folder has to be set after the stroke is built, since the rig sets its own, and
        // before Draw, which loads the script from it.
        CBrushScriptState::SetFolder(dir.path().toStdWString());
        // The context is not loaded, so no dab is drawn, and the error says why.
        EXPECT_FALSE(s.Draw()) << name;
        // A context exists even though its script did not load; the assertion guards the
        // dereference that follows.
        ASSERT_NE(s.brush.Lua(0), nullptr);
        EXPECT_FALSE(s.brush.Lua(0)->m_loaded) << name;
        EXPECT_FALSE(s.brush.ProgramParam().m_error.empty()) << name;
    }
}

// ---- declarations ----

TEST(ScriptDeclarationsTest, RangesAndDefaultsAreClamped)
{
    CBrushScriptState::SetFolder(DataDir().toStdWString());
    CBrushInfo info;
    info.SetType(BrushProgram);
    info.m_prop.m_fileName = L"declare.bs";
    // The values expected below are what remains after clamping of what declare.bs in the data
    // folder returns, so the two have to change together.
    EXPECT_EQ(CVazavBrushProgram::SetParam(&info, true, true), "");
    EXPECT_EQ(info.m_prop.m_count, 2);
    EXPECT_EQ(info.m_prop.m_label[0], L"Reach");
    EXPECT_EQ(info.m_prop.m_min[0], 10);
    EXPECT_EQ(info.m_prop.m_max[0], 80);
    EXPECT_EQ(info.m_prop.m_value[0], 50);
    EXPECT_EQ(info.m_prop.m_min[1], 0);
    EXPECT_EQ(info.m_prop.m_max[1], 100);
    EXPECT_TRUE(info.m_prop.m_scriptBase);
    EXPECT_DOUBLE_EQ(info.Size(), 2000.0);
    EXPECT_DOUBLE_EQ(info.SizeMin(), 1.0);
    EXPECT_EQ(info.m_name, L"Declared");

    // A script whose top level fails reports its message and declares nothing.
    CBrushInfo broken;
    broken.SetType(BrushProgram);
    broken.m_prop.m_fileName = L"broken.bs";
    // The searched prefix is the fixed chunk name Lua puts before an error raised while the script
    // runs.
    EXPECT_NE(CVazavBrushProgram::SetParam(&broken, true, true).find("brush script:"), std::string::npos);
    EXPECT_EQ(broken.m_prop.m_count, 0);
}

TEST(ScriptDeclarationsTest, AFailedDeclarationCountsAsUndeclaredAndIsToldApart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CBrushScriptState::SetFolder(dir.path().toStdWString());
    struct NCase {
        const char* script;
        int declared;
        const char* told; // in the declaration error; null for none
    };
    // In the fourth case both param2 and param3 fail: the first error is the one told, and the
    // count stays at the one declaration that came before it. The last case fails with an error of
    // Lua's own, not one raised by the script.
    const NCase cases[] = {
        {"function main(x, y, p) return 1 end", 0, nullptr},
        {"function param1() return 'a', 0, 10, 5 end function main(x, y, p) return 1 end", 1, nullptr},
        {"function param1() error('first broke') end function main(x, y, p) return 1 end", 0, "first broke"},
        {"function param1() return 'a', 0, 10, 5 end function param2() error('second broke') end "
         "function param3() error('third broke') end",
         1, "second broke"},
        {"function default_name() return nil .. 'x' end function main(x, y, p) return 1 end", 0,
         "concatenate"},
    };
    for (const NCase& c : cases) {
        QFile f(dir.filePath("case.bs"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.script);
        // Closing flushes the buffered text to the disk before SetParam opens the file by name.
        // The same file is truncated and written anew for the next case.
        f.close();
        CBrushInfo info;
        info.SetType(BrushProgram);
        info.m_prop.m_fileName = L"case.bs";
        // Starting from a text that is not empty shows that SetParam clears the string when no
        // declaration fails.
        std::string told = "stale";
        // The record is as for a script that does not declare it: no error for the query.
        EXPECT_EQ(CVazavBrushProgram::SetParam(&info, true, true, &told), "") << c.script;
        EXPECT_EQ(info.m_prop.m_count, c.declared) << c.script;
        if (c.told)
            EXPECT_NE(told.find(c.told), std::string::npos) << c.script << ": " << told;
        else
            EXPECT_EQ(told, "") << c.script;
    }
}

// A user whose desktop writes 0,5 runs the same scripts as everyone: numbers become text
// and text numbers in the script's own notation, whatever the C library's locale.
TEST_F(ScriptSandboxTest, NumbersAndTextConvertTheSameUnderACommaLocale)
{
    CCommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma locale could be compiled";
    // Run compiles these lines while the comma locale is active, so the literals in the script's
    // source are tested along with the conversions at run time. A conversion that followed the
    // locale would read '1,5' as a number, where nil is required.
    const char* checks[] = {
        "tostring(0.5) == '0.5'",
        "0.25 .. '' == '0.25'",
        "tonumber('0.5') == 0.5",
        "tonumber('1,5') == nil",
        "('2.5') + 0 == 2.5",
        "string.format('%.2f', 0.25) == '0.25'",
        "string.format('%g', 1.5) == '1.5'",
        "tonumber(tostring(12.5)) == 12.5",
    };
    for (const char* check : checks)
        EXPECT_TRUE(Run(std::string("assert(") + check + ")")) << check << ": " << error;
    // A number raised as an error is reported in the same notation.
    EXPECT_FALSE(Run("error(0.5, 0)"));
    // Level 0 in the error call above keeps Lua from adding the position, which it would otherwise
    // do for a number too, so the message is the bare number.
    EXPECT_EQ(error, "0.5");
}

TEST(ScriptDeclarationsTest, FractionalDefaultsGivenAsTextReadTheSameUnderACommaLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CBrushScriptState::SetFolder(dir.path().toStdWString());
    QFile f(dir.filePath("frac.bs"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three conversions are covered: text to number inside the script, the text '0.4' read as a
    // number by the host, and a number joined to text.
    f.write("function default_size() return tonumber('12.5'), '0.4' end\n"
            "function default_name() return 'Size ' .. 12.5 end\n"
            "function main(x, y, p) return 1 end\n");
    f.close();
    CCommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma locale could be compiled";
    CBrushInfo info;
    info.SetType(BrushProgram);
    info.m_prop.m_fileName = L"frac.bs";
    EXPECT_EQ(CVazavBrushProgram::SetParam(&info, true, true), "");
    EXPECT_DOUBLE_EQ(info.Size(), 12.5);
    EXPECT_NEAR(info.SizeMin(), 0.4, 1e-9);
    EXPECT_EQ(info.m_name, L"Size 12.5");
}

// ---- drawing through the stroke engine ----

TEST(ScriptDrawTest, ColourModeRectangleAndPixel)
{
    NScriptStroke s(L"paint_rect.bs");
    ASSERT_TRUE(s.Draw()) << s.brush.ProgramParam().m_error;
    for (int y = 8; y < 15; ++y)
        for (int x = 8; x < 16; ++x) {
            // The rectangle covers x 10 to 13 and y 10 to 12, its right and bottom edges excluded.
            // The scanned window is larger on all four sides, so a shape one pixel too big is
            // noticed.
            const bool inside = x >= 10 && x < 14 && y >= 10 && y < 13;
            EXPECT_EQ(s.Pixel(x, y).argb, inside ? 0xFFFF0000u : 0u) << x << "," << y;
        }
    // Half-transparent blue over nothing keeps its colour at alpha 128.
    EXPECT_EQ(s.Pixel(30, 30).argb, 0x800000FFu);
    EXPECT_EQ(s.Pixel(31, 30).argb, 0u);
}

TEST(ScriptDrawTest, PenModePolygonAndPathWithHole)
{
    NScriptStroke s(L"pen_shapes.bs");
    // The expected ink is this colour, which shows that pen mode takes it from the stroke. It must
    // be set before Draw.
    s.update.m_color = MakeBpp32(0xFF102030u);
    ASSERT_TRUE(s.Draw()) << s.brush.ProgramParam().m_error;
    struct NProbe {
        int x, y;
        bool ink;
    };
    // The second shape is a frame: (26,26), (30,30) and (33,33) lie in its hole and stay empty,
    // while (22,30) and (36,36) on either side of it are inked. (39,39) is still inside and
    // (40,30) already outside.
    const NProbe probes[] = {{4, 4, true},   {11, 11, true},  {12, 8, false}, {3, 8, false},
                             {20, 20, true}, {39, 39, true},  {22, 30, true}, {30, 30, false},
                             {26, 26, false}, {33, 33, false}, {40, 30, false}, {36, 36, true}};
    for (const NProbe& p : probes)
        EXPECT_EQ(s.Pixel(p.x, p.y).argb, p.ink ? 0xFF102030u : 0u) << p.x << "," << p.y;
}

// Direct mode on ink layers: 8 bits take 255 - (R + G + B) / 3 for shapes and
// 255 - luminance for pixels; 1 bit takes ink below the middle grey.
TEST(ScriptDrawTest, DirectModeOnInkLayers)
{
    // The second argument of the rig picks the layer drawn on: 2 for layer8 and, below, 1 for
    // layer1.
    NScriptStroke s8(L"direct_ink.bs", 2);
    ASSERT_TRUE(s8.Draw()) << s8.brush.ProgramParam().m_error;
    NScriptStroke s1(L"direct_ink.bs", 1);
    ASSERT_TRUE(s1.Draw()) << s1.brush.ProgramParam().m_error;
    struct NProbe {
        int x, y;
        int ink8;
        int ink1;
    };
    // The probe at (10,10) tells the two rules apart: pure red gives 255 - 76 = 179 by luminance,
    // but would give 255 - 85 = 170 by the average. An average of 128 leaves ink 127 on 8 bits
    // and, not being below the middle, no ink on 1 bit.
    const NProbe probes[] = {{2, 2, 165, 1}, {4, 4, 165, 1}, {5, 4, 0, 0},   {10, 10, 255 - 76, 1},
                             {11, 10, 0, 0}, {20, 2, 127, 0}, {21, 3, 127, 0}, {22, 3, 0, 0}};
    for (const NProbe& p : probes) {
        EXPECT_EQ(s8.layer8.PixelGetAverage(p.x, p.y, 0).v, p.ink8) << p.x << "," << p.y;
        EXPECT_EQ(s1.layer1.PixelGetAverage(p.x, p.y, 0).v, p.ink1) << p.x << "," << p.y;
    }
}

// A 1-bit layer accepts scripts: in colour and pen mode as in direct mode their
// shapes go straight into the layer, a dark colour (red, luminance 76) setting the
// bits.
TEST(ScriptDrawTest, ColourAndPenModeInkOneBitLayers)
{
    EXPECT_TRUE(CVazavBrush::Drawable(BrushProgram, 1));
    struct NProbe {
        int x, y;
        int ink;
    };
    struct NCase {
        const wchar_t* script;
        std::vector<NProbe> probes;
    };
    const NCase cases[] = {
        {L"paint_rect.bs", {{10, 10, 1}, {13, 12, 1}, {14, 10, 0}, {10, 13, 0}, {9, 11, 0}}},
        {L"pen_shapes.bs", {{4, 4, 1}, {11, 11, 1}, {12, 8, 0}, {20, 20, 1}, {30, 30, 0}, {36, 36, 1}}},
    };
    for (const NCase& c : cases) {
        NScriptStroke s(c.script, 1);
        ASSERT_TRUE(s.Draw()) << s.brush.ProgramParam().m_error;
        for (const NProbe& p : c.probes)
            EXPECT_EQ(s.layer1.PixelGetAverage(p.x, p.y, 0).v, p.ink)
                << QString::fromWCharArray(c.script).toStdString() << " " << p.x << "," << p.y;
    }
}

TEST(ScriptDrawTest, SelectionLimitsShapes)
{
    // The left 10 columns are selected.
    CImageTile<CImage8> select;
    ASSERT_TRUE(select.Resize(W, H));
    CBltInfo<TBpp8> fill;
    fill.type = TBltType::Copy;
    fill.color.v = 255;
    select.Fill(&fill, 0, 0, 10, H);
    // The stroke is handed a pointer to the selection, which is declared first and so outlives it.
    NScriptStroke s(L"masked_rect.bs", 4, &select);
    ASSERT_TRUE(s.Draw()) << s.brush.ProgramParam().m_error;
    for (int x = 0; x < 20; ++x) EXPECT_EQ(s.Pixel(x, 2).a, x < 10 ? 255 : 0) << x;
    // This pixel lies inside the selection, so it is empty because of the script's shape and not
    // because of the mask. (12,20) below is the opposite case: its row is inked at x 8 but lies
    // outside the selection at x 12.
    EXPECT_EQ(s.Pixel(5, 5).a, 0);
    EXPECT_EQ(s.Pixel(8, 20).a, 255);
    EXPECT_EQ(s.Pixel(12, 20).a, 0);
}

TEST(ScriptDrawTest, WorkImageCopiedOntoItselfIsKept)
{
    NScriptStroke s(L"work_image.bs");
    ASSERT_TRUE(s.Draw()) << s.brush.ProgramParam().m_error;
    EXPECT_EQ(s.Pixel(50, 40).argb, 0xFF0000FFu);
    EXPECT_EQ(s.Pixel(51, 40).argb, 0xFF00FF00u);
    EXPECT_EQ(s.Pixel(50, 41).argb, 0xFF00FF00u);
    EXPECT_EQ(s.Pixel(51, 41).argb, 0xFF00FF00u);
    // Cropped to two columns and two rows.
    EXPECT_EQ(s.Pixel(52, 40).argb, 0u);
    EXPECT_EQ(s.Pixel(50, 42).argb, 0u);
}

TEST(ScriptDrawTest, ScriptGeneratorFollowsTheStrokeSeedAlone)
{
    // The extra draws from the shared generator fall between building the stroke and drawing it,
    // so a script generator fed from the shared one would log other numbers.
    auto logged = [](bool drawGlobal) {
        NScriptStroke s(L"rand_log.bs");
        if (drawGlobal)
            for (int i = 0; i < 5; ++i) NRand();
        // It only logs: a stroke that drew nothing reports so.
        EXPECT_FALSE(s.Draw());
        // The lambda returns the log by value, a copy that survives the stroke, which ends with
        // this call.
        return s.brush.Lua(0)->m_log;
    };
    const std::vector<std::string> a = logged(false);
    // Without this check two empty logs would compare equal below and prove nothing.
    ASSERT_EQ(a.size(), 3u);
    // Draws from the shared generator elsewhere do not move the script's.
    EXPECT_EQ(logged(true), a);
}

TEST(ScriptDrawTest, EndlessMainIsStoppedAndTheStrokeGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("loop.bs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("function main(x, y, p) bs_rect(0, 0, 2, 2, 0, 0, 0, 255) while true do end end\n");
    file.close();
    NScriptStroke s(L"loop.bs");
    CBrushScriptState::SetFolder(dir.path().toStdWString());
    EXPECT_TRUE(s.Draw({{10, 10}, {20, 10}}));
    EXPECT_NE(s.brush.ProgramParam().m_error.find("too long"), std::string::npos);
    // What it drew before it was stopped still reaches the layer.
    EXPECT_EQ(s.Pixel(1, 1).argb, 0xFF000000u);
    // Without "last" the stroke's end reports false.
    EXPECT_FALSE(s.brush.LastProgram(&s.stroke, &s.update, 20, 10, 1.0));
}

// ---- the built-in scripts ----

const wchar_t* const g_builtIn[] = {L"marker.bs",   L"moco.bs",    L"symm_x.bs",   L"symm_rot.bs", L"symm_rot2.bs",
                                    L"thorn.bs",    L"kakeami.bs", L"mizutama.bs", L"analog.bs"};

TEST(BuiltInScriptsTest, EachDrawsAStroke)
{
    for (const wchar_t* name : g_builtIn) {
        NScriptStroke s(std::wstring(L":/bs/") + name);
        // The polka dots show only where a dab covers a dot's centre; a dab of the
        // script's own size covers some along this stroke, a small one none.
        s.info.SetSize(std::wstring(name) == L"mizutama.bs" ? 60.0 : 20.0, true);
        // The rig built its update from the info before the size was changed, so it is built again
        // to carry the new size.
        s.update = CVazavBrushUpdateInfo(&s.info);
        std::string text, error;
        ASSERT_TRUE(CBrushScriptState::ReadScript(s.info.m_prop.m_fileName, &text, &error)) << error;
        std::vector<CVector2<double>> points;
        // Nine points from x 12 to 52 in steps of 5, with y alternating between 30 and 31 so the
        // stroke is not quite straight. The last one, (52, 30), is where LastProgram ends the
        // stroke below.
        for (int i = 0; i <= 8; ++i) points.push_back({12.0 + 5 * i, 30.0 + (i % 2)});
        EXPECT_TRUE(s.Draw(points)) << QString::fromWCharArray(name).toStdString();
        EXPECT_EQ(s.brush.ProgramParam().m_error, "") << QString::fromWCharArray(name).toStdString();
        // Draw returning true is not enough here: the layer itself must hold coloured pixels.
        EXPECT_FALSE(s.layer.ColoredRectDetail().IsNull()) << QString::fromWCharArray(name).toStdString();
        s.brush.LastProgram(&s.stroke, &s.update, 52, 30, 1.0);
    }
}

TEST(BuiltInScriptsTest, PassTheLuaCompilerCheck)
{
    const QString luac = QStandardPaths::findExecutable(QStringLiteral("luac5.1"));
    if (luac.isEmpty()) GTEST_SKIP() << "luac5.1 is not installed";
    std::string text, error;
    ASSERT_TRUE(CBrushScriptState::ReadScript(L":/bs/marker.bs", &text, &error)) << error;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const wchar_t* name : g_builtIn) {
        const QString qname = QString::fromWCharArray(name);
        QFile in(":/bs/" + qname);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << qname.toStdString();
        // The script is copied to a real file because luac is a separate process and cannot open a
        // Qt resource path.
        QFile out(dir.filePath(qname));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.readAll());
        out.close();
        QProcess p;
        // With -p luac only parses its input and writes no output file, so the exit code alone
        // tells whether the syntax is valid Lua 5.1.
        p.start(luac, {QStringLiteral("-p"), out.fileName()});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << qname.toStdString() << ": " << p.readAllStandardError().toStdString();
    }
}

} // namespace
} // namespace zelk
