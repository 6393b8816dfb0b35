// Brush scripts written to stop the program: lookups that raise inside the host,
// loops that catch the budget error, matches and library calls that work in C out
// of sight of the hook, time no instruction count sees, finalisers, work images
// past their memory budget and coordinates past the int range. Each must fail its
// brush with a reason, in bounded work, and leave the next brush drawing.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/dab/brush_preview.h"
#include "tests/_vazav/brush/brush_script_hostile_cases.h"
#include "tests/_vazav/brush/brush_script_test_rig.h"
#include "zelk/core/libzelk_sys.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {
namespace {

using namespace hostile;

// A script written into a folder of its own, which becomes the script folder.
class NScriptFile {
public:
    explicit NScriptFile(const std::string& text)
    {
        EXPECT_TRUE(m_dir.isValid());
        QFile file(m_dir.filePath("hostile.bs"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }
    void Use() const { CBrushScriptState::SetFolder(m_dir.path().toStdWString()); }

private:
    QTemporaryDir m_dir;
};

// A stroke of the script; the folder is set after the rig set its own.
struct NHostileStroke : NScriptStroke {
    explicit NHostileStroke(const NScriptFile& file) : NScriptStroke(L"hostile.bs") { file.Use(); }
};

std::string Declare(const NScriptFile& file, CBrushInfo* info)
{
    file.Use();
    info->SetType(BrushProgram);
    info->m_prop.m_fileName = L"hostile.bs";
    return CVazavBrushProgram::SetParam(info, true, true);
}

// The state of the host is not left broken: a well-behaved brush draws next.
void ExpectNextBrushDraws(const std::string& what)
{
    NScriptStroke next(L"paint_rect.bs");
    EXPECT_TRUE(next.Draw()) << what << ": " << next.brush.ProgramParam().m_error;
    EXPECT_EQ(next.Pixel(10, 10).argb, 0xFFFF0000u) << what;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// ---- lookups and reads in the host ----

TEST(HostileScriptTest, RaisingGlobalsTableFailsTheBrushNotTheProgram)
{
    const auto& cases = g_raisingGlobals;
    using NCase = NRaisingGlobals;
    for (const NCase& c : cases) {
        const NScriptFile file(c.script);
        {
            NHostileStroke s(file);
            const bool drawn = s.Draw();
            const std::string error = s.brush.ProgramParam().m_error;
            if (*c.strokeError) {
                EXPECT_TRUE(Has(error, c.strokeError)) << c.script << ": " << error;
            } else {
                EXPECT_TRUE(drawn) << c.script;
                EXPECT_EQ(error, "") << c.script;
                EXPECT_EQ(s.Pixel(1, 1).argb, 0xFF000000u) << c.script;
            }
            s.brush.LastProgram(&s.stroke, &s.update, 56, 32, 1.0);
        }
        CBrushInfo info;
        Declare(file, &info);
        EXPECT_EQ(info.m_prop.m_count, 0) << c.script;
        EXPECT_FALSE(info.m_prop.m_scriptBase) << c.script;
        ExpectNextBrushDraws(c.script);
    }
}

TEST(HostileScriptTest, ResultsAreReadAsBefore)
{
    const NScriptFile file("function param1() return 12, '80', 10.9, '50' end\n"
                           "function param2() return setmetatable({}, {__tostring = error}), 0, 5, 1 end\n"
                           "function use_base() return 0 end\n"
                           "function default_size() return '30', {} end\n"
                           "function default_name() return 7.5 end\n");
    CBrushInfo info;
    EXPECT_EQ(Declare(file, &info), "");
    ASSERT_EQ(info.m_prop.m_count, 2);
    // The numeric label reads in its string form, numeric strings as numbers.
    EXPECT_EQ(info.m_prop.m_label[0], L"12");
    EXPECT_EQ(info.m_prop.m_min[0], 10);
    EXPECT_EQ(info.m_prop.m_max[0], 80);
    EXPECT_EQ(info.m_prop.m_value[0], 50);
    EXPECT_EQ(info.m_prop.m_label[1], L"");
    EXPECT_TRUE(info.m_prop.m_scriptBase);
    EXPECT_DOUBLE_EQ(info.Size(), 30.0);
    EXPECT_DOUBLE_EQ(info.SizeMin(), 0.0);
    EXPECT_EQ(info.m_name, L"7.5");
}

// ---- the budget cannot be caught, and C work is charged ----

// Each of g_budgetEaters is the body of a function; the budget is small and the
// clock stands still.

TEST(HostileScriptTest, SpentBudgetCannotBeCaughtAsStroke)
{
    for (const char* eater : g_budgetEaters) {
        const NDrivenLimits limits(1000000, 1000, 0);
        const NScriptFile file(std::string("function main(x, y, p) bs_debug_log('dab') "
                                           "bs_rect(0, 0, 2, 2, 0, 0, 0, 255) ") +
                               eater + " end");
        NHostileStroke s(file);
        EXPECT_TRUE(s.Draw()) << eater;
        EXPECT_TRUE(Has(s.brush.ProgramParam().m_error, CBrushScriptState::TOO_LONG))
            << eater << ": " << s.brush.ProgramParam().m_error;
        EXPECT_TRUE(s.brush.ProgramParam().m_stopped) << eater;
        // What it drew before the stop reaches the layer; no later dab ran.
        EXPECT_EQ(s.Pixel(1, 1).argb, 0xFF000000u) << eater;
        ASSERT_NE(s.brush.Lua(0), nullptr);
        EXPECT_EQ(s.brush.Lua(0)->m_log.size(), 1u) << eater;
        EXPECT_FALSE(s.brush.LastProgram(&s.stroke, &s.update, 56, 32, 1.0)) << eater;
    }
    ExpectNextBrushDraws("after the budget eaters");
}

TEST(HostileScriptTest, SpentBudgetCannotBeCaughtThroughSetParam)
{
    for (const char* eater : g_budgetEaters) {
        const NDrivenLimits limits(1000000, 1000, 0);
        // In a declaration: the later ones are not asked for.
        {
            const NScriptFile file(std::string("function param1() ") + eater +
                                   " end function param2() return 'b', 0, 10, 5 end "
                                   "function use_base() return true end");
            CBrushInfo info;
            const std::string error = Declare(file, &info);
            EXPECT_TRUE(Has(error, CBrushScriptState::TOO_LONG)) << eater << ": " << error;
            EXPECT_EQ(info.m_prop.m_count, 0) << eater;
            EXPECT_FALSE(info.m_prop.m_scriptBase) << eater;
        }
        // At the top level: the script does not load.
        {
            const NScriptFile file(std::string(eater) + " function param1() return 'a', 0, 10, 5 end");
            CBrushInfo info;
            const std::string error = Declare(file, &info);
            EXPECT_TRUE(Has(error, CBrushScriptState::TOO_LONG)) << eater << ": " << error;
            EXPECT_EQ(info.m_prop.m_count, 0) << eater;
        }
    }
    ExpectNextBrushDraws("after the budget eaters");
}

// Matches and list calls that legitimate scripts make stay within the budget.
TEST(HostileScriptTest, OrdinaryStringAndTableWorkRuns)
{
    const NDrivenLimits limits(CBrushScriptState::MAX_INSTRUCTIONS, 1000, 0);
    lua_State* state = CBrushScriptState::Open();
    ASSERT_NE(state, nullptr);
    std::string error;
    const std::string text = R"(
        local line = string.rep('12,34, 56 ,x y z;', 200)
        local n = 0
        for a, b in line:gmatch('(%d+),(%d+)') do n = n + 1 end
        assert(n == 200, n)
        assert(select(2, line:gsub('%s+', '')) == 800)
        assert(('key = value'):match('^(%w+)%s*=%s*(%w+)$') == 'key')
        assert(line:find(';', 1, true) == 17)
        assert(('[a]'):find('[%]]') == 3 and ('x-y'):match('[%a-]+') == 'x-y')
        assert(('THE (quick) fox'):find('%((%a+)%)') == 5)
        assert(('f(a(b)c)d'):match('%b()') == '(a(b)c)')
        assert(('hello world'):gsub('o', '0') == 'hell0 w0rld')
        assert(('  trim  '):match('^%s*(.-)%s*$') == 'trim')
        local t = {}
        for i = 1, 10000 do table.insert(t, (i * 7919) % 10007) end
        table.sort(t)
        for i = 2, #t do assert(t[i - 1] <= t[i]) end
        assert(#table.concat(t, ','):gsub('[^,]', '') == 9999)
        table.remove(t, 1)
        assert(#t == 9999)
    )";
    EXPECT_TRUE(CBrushScriptState::Run(state, text, &error)) << error;
    // Malformed patterns still give the matcher's own errors.
    EXPECT_FALSE(CBrushScriptState::Run(state, "string.find('abc', '[a')", &error));
    EXPECT_TRUE(Has(error, "malformed pattern")) << error;
    EXPECT_FALSE(CBrushScriptState::Run(state, "string.find('abc', '%')", &error));
    EXPECT_TRUE(Has(error, "malformed pattern")) << error;
    CBrushScriptState::Close(state);
}

// ---- the time limit ----

TEST(HostileScriptTest, TimeLimitStopsWhatNoInstructionCountSees)
{
    const auto& slow = g_slowBodies;
    for (const char* body : slow) {
        // No instruction budget to speak of; the clock moves 50 ms a reading.
        const NDrivenLimits limits(uint64_t(1) << 62, 2000, 50);
        const NScriptFile file(std::string("function main(x, y, p) bs_rect(0, 0, 2, 2, 0, 0, 0, 255) ") + body +
                               " end function param1() " + body + " end");
        {
            NHostileStroke s(file);
            EXPECT_TRUE(s.Draw()) << body;
            EXPECT_TRUE(Has(s.brush.ProgramParam().m_error, CBrushScriptState::TOO_SLOW))
                << body << ": " << s.brush.ProgramParam().m_error;
            EXPECT_EQ(s.Pixel(1, 1).argb, 0xFF000000u) << body;
        }
        CBrushInfo info;
        const std::string error = Declare(file, &info);
        EXPECT_TRUE(Has(error, CBrushScriptState::TOO_SLOW)) << body << ": " << error;
    }
    ExpectNextBrushDraws("after the slow scripts");
}

// Host functions work in C: a loop of few instructions whose calls each fill a
// layer must still stop once its time is spent, not only when the hook next looks.
TEST(HostileScriptTest, HostCallsStopOnceTheTimeIsSpent)
{
    struct Case {
        const char* call;
        bool draws; // a call that only reads leaves the stroke without a drawing
    };
    const Case cases[] = {
        {"bs_rect(0, 0, 2, 2, 0, 0, 0, 255)", true},
        {"bs_ellipse(32, 32, 65536, 65536, 0, 0, 0, 0, 255)", true},
        {"bs_pixel_get(1, 1)", false},
    };
    for (const Case& k : cases) {
        const char* call = k.call;
        // 300 calls read the clock 300 times, 50 ms each: far past the limit of 2000.
        const NDrivenLimits limits(uint64_t(1) << 62, 2000, 50);
        const NScriptFile file(std::string("function main(x, y, p) for i = 1, 300 do bs_debug_log('call') ") +
                               call + " end end");
        NHostileStroke s(file);
        EXPECT_EQ(s.Draw(), k.draws) << call;
        EXPECT_TRUE(Has(s.brush.ProgramParam().m_error, CBrushScriptState::TOO_SLOW))
            << call << ": " << s.brush.ProgramParam().m_error;
        ASSERT_NE(s.brush.Lua(0), nullptr);
        EXPECT_LT(s.brush.Lua(0)->m_log.size(), 100u) << call;
    }
    ExpectNextBrushDraws("after the host-call loops");
}

// ---- finalisers ----

TEST(HostileScriptTest, NoFinaliserOfAScriptRuns)
{
    // Finalisers run with the hook off; closing the state would never end.
    const NScriptFile file(g_finalisers);
    {
        NHostileStroke s(file);
        EXPECT_TRUE(s.Draw());
        EXPECT_EQ(s.brush.ProgramParam().m_error, "");
        EXPECT_EQ(s.Pixel(1, 1).argb, 0xFF000000u);
        s.brush.FreeLua();
    }
    CBrushInfo info;
    EXPECT_EQ(Declare(file, &info), "");
    EXPECT_EQ(info.m_prop.m_count, 1);
    ExpectNextBrushDraws("after the finalisers");
}

// ---- native memory of the work images ----

int64_t WorkImageBytes(CVazavBrush& brush)
{
    int64_t bytes = 0;
    for (const CImageTile<CImage32>& img : brush.ProgramParam().m_images) bytes += img.AllocatedBytes();
    return bytes;
}

TEST(HostileScriptTest, WorkImagesStayInsideTheirBudget)
{
    const auto& hogs = g_imageHogs;
    for (const char* hog : hogs) {
        const NScriptFile file(std::string("function main(x, y, p) bs_rect(0, 0, 2, 2, 0, 0, 0, 255) ") + hog +
                               " end");
        NHostileStroke s(file);
        EXPECT_TRUE(s.Draw({{10, 10}, {20, 10}})) << hog;
        EXPECT_TRUE(Has(s.brush.ProgramParam().m_error, "work images")) << hog << ": " << s.brush.ProgramParam().m_error;
        EXPECT_LE(WorkImageBytes(s.brush), int64_t(CBrushScriptState::MAX_MEMORY)) << hog;
        EXPECT_EQ(s.Pixel(1, 1).argb, 0xFF000000u) << hog;
    }
    // Inside the budget the images work as before.
    const NScriptFile file("function main(x, y, p) bs_img32_resize(3, 8192, 8192) "
                           "bs_img32_fill_rect_copy(3, 0, 0, 1024, 1024, 1, 2, 3, 255) "
                           "bs_img32_copy(4, 3) bs_img32_pixel_set_copy(4, 8000, 8000, 9, 9, 9, 255) end");
    NHostileStroke s(file);
    // Only the work images change: nothing reaches the layer.
    EXPECT_FALSE(s.Draw());
    EXPECT_EQ(s.brush.ProgramParam().m_error, "");
    const CVazavBrushProgramParam& p = s.brush.ProgramParam();
    EXPECT_EQ(p.m_images[4].PixelGetAverage(1023, 1023, 0).argb, 0xFF010203u);
    EXPECT_EQ(p.m_images[4].PixelGetAverage(8000, 8000, 0).argb, 0xFF090909u);
    EXPECT_EQ(WorkImageBytes(s.brush), (2 * 64 + 1) * CImageTile<CImage32>::TILE_BYTES);
    ExpectNextBrushDraws("after the work images");
}

// ---- coordinates past the int range ----

TEST(HostileScriptTest, HugeShapesDrawWhatTheyCover)
{
    struct NCase {
        const char* shape;
        uint32_t pixel;
    };
    // Triangles of corners near ±6.6e10 (the argument ranges allow them) hold the
    // whole layer; moved 3e9 away they hold none of it.
    const NCase cases[] = {
        {"bs_polygon(1e6, 1e6) bs_polygon(-1e6, 1e6) bs_polygon(0, -1e6) bs_polygon_mul(65536, 65536) "
         "bs_fill(255, 0, 0, 255)",
         0xFFFF0000u},
        {"bs_polygon(1e6, 1e6) bs_polygon(-1e6, 1e6) bs_polygon(0, -1e6) bs_polygon_mul(65536, 65536) "
         "bs_polygon_mul(65536, 65536) bs_polygon_rotate(1e-12) bs_fill(255, 0, 0, 255)",
         0xFFFF0000u},
        {"bs_polygon(0, 0) bs_polygon(10, 0) bs_polygon(0, 10) "
         "for i = 1, 3000 do bs_polygon_move(1e6, -1e6) end bs_fill(255, 0, 0, 255)",
         0u},
        {"bs_bezier_begin(1e6, 1e6) bs_bezier_l(-1e6, 1e6) bs_bezier_l(0, -1e6) bs_bezier_mul(65536, 65536) "
         "bs_fill(255, 0, 0, 255)",
         0xFFFF0000u},
        {"bs_bezier_begin(1e6, 1e6) bs_bezier_c(0, 1e6, -1e6, 1e6, -1e6, 1e6) bs_bezier_l(0, -1e6) "
         "bs_bezier_mul(65536, -65536) bs_bezier_mul(1, -1) bs_fill(255, 0, 0, 255)",
         0xFFFF0000u},
        {"bs_bezier_begin(0, 0) bs_bezier_l(10, 0) bs_bezier_l(0, 10) "
         "for i = 1, 3000 do bs_bezier_move(-1e6, 1e6) end bs_fill(255, 0, 0, 255)",
         0u},
        {"bs_ellipse(32, 32, 65536, 60000, 0, 255, 0, 0, 255)", 0xFFFF0000u},
    };
    for (const NCase& c : cases) {
        const NScriptFile file(std::string("function main(x, y, p) ") + c.shape + " end");
        NHostileStroke s(file);
        s.Draw();
        EXPECT_EQ(s.brush.ProgramParam().m_error, "") << c.shape;
        for (const CVector2<int> p : {CVector2<int>(0, 0), CVector2<int>(32, 32), CVector2<int>(63, 63)})
            EXPECT_EQ(s.Pixel(p.x, p.y).argb, c.pixel) << c.shape << " at " << p.x << "," << p.y;
    }
}

// ---- one bound on a preview as a whole ----

// Each dab stays under its own limit; the preview stops once they together pass
// the preview's bound, and so do the declaration queries.
TEST(HostileScriptTest, PreviewAndDeclarationsHaveOneBoundTogether)
{
    // Some tens of instruction hooks a call, each reading of the clock 10 ms on:
    // a few hundred milliseconds a call, under the limit of 1000.
    const char* const slowDab = "local n = 0 for i = 1, 20000 do n = n + i end";
    // The declarations have a smaller bound than a preview: an eighth of that each.
    const char* const slowDeclaration = "local n = 0 for i = 1, 2500 do n = n + i end";
    const NDrivenLimits limits(CBrushScriptState::MAX_INSTRUCTIONS, 1000, 10);
    const NScriptFile file(std::string("function main(x, y, p) bs_debug_log('dab') ") + slowDab +
                           " bs_rect(0, 0, 2, 2, 0, 0, 0, 255) end "
                           "function param1() " +
                           slowDeclaration + " return 'a', 0, 10, 5 end");
    CVazavBrushDraw::InstallDrawService();
    file.Use();
    CBrushInfo info;
    info.SetType(BrushProgram);
    info.SetSize(10.0, true);
    info.m_prop.m_fileName = L"hostile.bs";
    CImage32 image;
    ASSERT_TRUE(image.Resize(200, 60));
    std::vector<std::string> log;
    const uint64_t start = NTick();
    const std::string error = CBrushPreview::Draw(&info, &image, 1, &log);
    const uint64_t spent = NTick() - start;
    EXPECT_TRUE(Has(error, CBrushScriptState::TOO_SLOW)) << error;
    // Several dabs ran, none stopped on its own, and the last ended at the bound.
    EXPECT_GE(log.size(), 3u);
    EXPECT_LE(spent, CScriptTimeBound::PREVIEW_MILLISECONDS + 200);

    // Every declaration query fits its own limit: alone each succeeds.
    {
        const CScriptTimeBound outer(1000000);
        CBrushInfo declared;
        EXPECT_EQ(Declare(file, &declared), "");
        EXPECT_EQ(declared.m_prop.m_count, 1);
    }
    // Ten declarations, each far within a call's limit, pass the declarations' bound together.
    {
        std::string text;
        for (int n = 1; n <= 10; ++n)
            text += "function param" + std::to_string(n) + "() " + slowDeclaration + " " + slowDeclaration +
                    " return 'a', 0, 10, 5 end ";
        const NScriptFile many(text);
        CBrushInfo declared;
        EXPECT_TRUE(Has(Declare(many, &declared), CBrushScriptState::TOO_SLOW));
        EXPECT_GE(declared.m_prop.m_count, 3);
        EXPECT_LT(declared.m_prop.m_count, 10);
    }
    // An outer bound nearly spent leaves the inner ones only what it has.
    {
        const CScriptTimeBound outer(30);
        CBrushInfo declared;
        EXPECT_TRUE(Has(Declare(file, &declared), CBrushScriptState::TOO_SLOW));
        EXPECT_EQ(declared.m_prop.m_count, 0);
        EXPECT_TRUE(CScriptTimeBound::Spent());
    }
    EXPECT_FALSE(CScriptTimeBound::Spent());
    EXPECT_EQ(CScriptTimeBound::Remaining(), UINT64_MAX);
}

// The declarations are read on the window's thread each time a script brush becomes
// current: one query that never returns holds them no longer than their own bound,
// far less than a call may take alone, wherever the script spends its time.
TEST(HostileScriptTest, ASlowDeclarationStopsAtTheDeclarationsBound)
{
    const NDrivenLimits limits(CBrushScriptState::MAX_INSTRUCTIONS, CBrushScriptState::MAX_MILLISECONDS, 10);
    const char* const cases[] = {
        "while true do end function main(x, y, p) end",
        "function param1() while true do end end",
        "function param3() return 'a', 0, 10, 5 end function use_base() while true do end end",
        "function default_size() while true do end end",
        "function default_name() while true do end end",
    };
    for (const char* text : cases) {
        const NScriptFile file(text);
        CBrushInfo declared;
        const uint64_t start = NTick();
        EXPECT_TRUE(Has(Declare(file, &declared), CBrushScriptState::TOO_SLOW)) << text;
        const uint64_t spent = NTick() - start;
        EXPECT_LE(spent, CScriptTimeBound::DECLARATION_MILLISECONDS + 100) << text;
    }
    EXPECT_EQ(CScriptTimeBound::Remaining(), UINT64_MAX);
}

// ---- failing dabs within one stroke ----

// A main that fails is called again at every dab; the time those failing calls
// take is bounded for the stroke as a whole, as one call's is, while cheap
// failures go on being retried and a main that succeeds slowly is not cut.
TEST(HostileScriptTest, FailingDabsOfAStrokeHaveOneCallsTimeTogether)
{
    // A few hundred milliseconds of the driven clock a call, under the limit of 1000.
    const std::string slowDab = "local n = 0 for i = 1, 20000 do n = n + i end";
    const std::vector<CVector2<double>> line = {{8, 32},  {24, 32}, {40, 32}, {56, 32},
                                                {72, 32}, {88, 32}, {104, 32}};
    struct NCase {
        std::string body;
        // How far each reading moves the clock on.
        uint64_t step;
        // Whether the stroke's script ends before the stroke does.
        bool stopped;
    };
    const NCase cases[] = {
        {slowDab + " error('dab failed')", 10, true},
        // Depth runs out in every call: Lua's own error, each one costly.
        {"local function deep(k) return 1 + deep(k + 1) end deep(0)", 2, true},
        {"error('dab failed')", 0, false},
        {slowDab, 10, false},
    };
    for (const NCase& c : cases) {
        const NDrivenLimits limits(CBrushScriptState::MAX_INSTRUCTIONS, 1000, c.step);
        const NScriptFile file(
            "function main(x, y, p) bs_debug_log('dab') bs_rect(0, 0, 2, 2, 0, 0, 0, 255) " + c.body +
            " end");
        NHostileStroke s(file);
        EXPECT_TRUE(s.Draw(line)) << c.body;
        const CVazavBrushProgramParam& p = s.brush.ProgramParam();
        EXPECT_EQ(p.m_stopped, c.stopped) << c.body << ": " << p.m_error;
        ASSERT_NE(s.brush.Lua(0), nullptr);
        const size_t dabs = s.brush.Lua(0)->m_log.size();
        EXPECT_EQ(s.Pixel(1, 1).argb, 0xFF000000u) << c.body;
        if (c.stopped) {
            // Several dabs failed before the bound and the stroke went on without the script,
            // which reports the script's own error, not a limit it never met.
            EXPECT_GE(dabs, 2u) << c.body;
            EXPECT_LE(dabs, 12u) << c.body;
            EXPECT_FALSE(Has(p.m_error, CBrushScriptState::TOO_SLOW)) << c.body << ": " << p.m_error;
            EXPECT_FALSE(s.brush.LastProgram(&s.stroke, &s.update, 104, 32, 1.0)) << c.body;
        } else {
            EXPECT_GT(dabs, 20u) << c.body;
        }
    }
    ExpectNextBrushDraws("after the failing dabs");
}

} // namespace
} // namespace zelk
