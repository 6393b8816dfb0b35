/*
 * Exercises process-wide engine settings, the geometry and drawing helpers beside them, the slot
 * profiler and the progress hooks. The settings and the hooks are global state, so the
 * EngineSwitches fixture sets its switches back after each test, while the hook test unsets its
 * callbacks itself. The profiler tests replace the tick source with a hand-driven counter, which
 * makes elapsed times exact instead of dependent on the machine.
 */
#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"
#include "zelk/core/progress_hooks.h"
#include "zelk/core/vazav.h"
#include "zelk/core/vazav_bench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zelk;

namespace {

// The switches are static and outlive a test, so TearDown puts them back to fixed values even when
// an assertion has ended the test early.
struct EngineSwitches : ::testing::Test {
    void TearDown() override
    {
        CVazav::SetUIMag(1.0);
        CVazav::SetDebugLayerID(false);
        CVazav::SetDarkMode(false);
        CVazav::SetUpdateDirty(true);
    }
};

} // namespace

TEST_F(EngineSwitches, MagnificationIsClampedAndDrivesTheSizeHelpers)
{
    struct Case {
        double set, stored;
        int magInt3, magInt10, magShift7, magShift10, lineWidth;
    };
    // The set values 0.05 and 4.0 fall outside the range and are stored as 0.1 and 3.0. Small
    // sizes do not vanish: 3 at 0.1 is 0.3 and still gives 1, and 3 at 1.5 is 4.5 and gives 5.
    // MagShift doubles its argument at 2.0 and also at 3.0, but leaves it alone at 1.5.
    for (const Case& c : {Case{0.05, 0.1, 1, 1, 7, 10, 1}, Case{4.0, 3.0, 9, 30, 14, 20, 3},
                          Case{1.5, 1.5, 5, 15, 7, 10, 1}, Case{2.0, 2.0, 6, 20, 14, 20, 2},
                          Case{1.0, 1.0, 3, 10, 7, 10, 1}}) {
        CVazav::SetUIMag(c.set);
        const std::string what = std::to_string(c.set);
        EXPECT_DOUBLE_EQ(CVazav::UIMag(), c.stored) << what;
        EXPECT_EQ(CVazav::MagInt(3), c.magInt3) << what;
        EXPECT_EQ(CVazav::MagInt(10), c.magInt10) << what;
        EXPECT_EQ(CVazav::MagShift(7), c.magShift7) << what;
        EXPECT_EQ(CVazav::MagShift(10), c.magShift10) << what;
        EXPECT_EQ(CVazav::MagLineWidth(), c.lineWidth) << what;
    }
}

TEST_F(EngineSwitches, SwitchesKeepWhatIsSet)
{
    for (bool on : {true, false}) {
        CVazav::SetDebugLayerID(on);
        // Dark mode gets the opposite value, so a setter that wrote to a neighbouring switch would
        // show up.
        CVazav::SetDarkMode(!on);
        CVazav::SetUpdateDirty(on);
        EXPECT_EQ(CVazav::DebugLayerID(), on);
        EXPECT_EQ(CVazav::DarkMode(), !on);
        EXPECT_EQ(CVazav::UpdateDirty(), on);
    }
}

TEST_F(EngineSwitches, GeometryHelpersTable)
{
    // One value lies below the accepted range and one above it, so both limits are seen, 1 and
    // 32760.
    int w = 0, h = 40000;
    CVazav::ForceResolution(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 32760);

    struct Aspect {
        double w, h, outW, outH;
    };
    // Both sides take the larger magnitude and keep their own signs: (10, -3) becomes (10, -10). A
    // zero side comes out negative here, so (0, 5) becomes (-5, 5).
    for (const Aspect& c : {Aspect{10, -3, 10, -10}, Aspect{0, 5, -5, 5}, Aspect{4, 0, 4, -4},
                            Aspect{-2, 6, -6, 6}, Aspect{3, 3, 3, 3}}) {
        double cw = c.w, ch = c.h;
        CVazav::FixAspect(cw, ch);
        EXPECT_EQ(cw, c.outW) << c.w << "," << c.h;
        EXPECT_EQ(ch, c.outH) << c.w << "," << c.h;
    }

    // A drag to the upper left keeps its area but is described from its other corner: x becomes
    // 100 - 30 = 70 and the width 30.
    double x = 100, y = 50, dw = -30, dh = -20;
    CVazav::AlignDrag(x, y, dw, dh);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(dw, 30);
    EXPECT_EQ(dh, 20);

    // Square first: (-10, 4) becomes (-10, 10), then aligned.
    x = 0, y = 0, dw = -10, dh = 4;
    CVazav::AlignDragBrush(x, y, dw, dh, true);
    EXPECT_EQ(x, -10);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(dw, 10);
    EXPECT_EQ(dh, 10);

    // The first flag decides whether there is a type other than 0; the second and third then
    // select 2 or 3, and 1 remains when neither is set.
    EXPECT_EQ(CVazav::MergeType(true, true, false), 2);
    EXPECT_EQ(CVazav::MergeType(true, false, true), 3);
    EXPECT_EQ(CVazav::MergeType(true, false, false), 1);
    EXPECT_EQ(CVazav::MergeType(false, false, false), 0);
}

TEST_F(EngineSwitches, PartialUpdateNeedsALargeSparseBound)
{
    // 200 x 200 bound, unit 20: cells of 400 pixels, 100 of them in the bound.
    auto dirtyOf = [](int cellsCovered) {
        CDirtyRect d(200, 200, 20);
        // Two opposite corner cells stretch the bound over the full 200 x 200 from the start, so
        // further cells change only the coverage.
        d.Add(0, 0, 20, 20);
        d.Add(180, 180, 20, 20);
        // Counting starts at 2 because two cells are already marked. Index 0 is the first corner
        // and index 99 the last, so for 40 the loop adds cells 2 to 39 and the total is exactly 40
        // of 100.
        for (int i = 2; i < cellsCovered; ++i) d.Add(20 * (i % 10), 20 * (i / 10), 20, 20);
        return d;
    };
    CDirtyRect small(100, 100, 20);
    // Only 200 of 10000 pixels are dirty here, so it is the size of the bound, not its density,
    // that makes the partial update be refused.
    small.Add(0, 0, 10, 10);
    small.Add(90, 90, 10, 10);
    const CDirtyRect sparse = dirtyOf(40), dense = dirtyOf(60);
    ASSERT_EQ(sparse.RectsSumPercent(), 40);
    ASSERT_EQ(dense.RectsSumPercent(), 60);

    CVazav::SetUpdateDirty(true);
    EXPECT_FALSE(CVazav::UseUpdateDirty(&small, true));
    EXPECT_TRUE(CVazav::UseUpdateDirty(&sparse, true));
    EXPECT_FALSE(CVazav::UseUpdateDirty(&dense, true));
    // With false as second argument the density no longer matters: the same 60 percent grid is
    // accepted. The global switch still overrides both forms.
    EXPECT_TRUE(CVazav::UseUpdateDirty(&dense, false));
    CVazav::SetUpdateDirty(false);
    EXPECT_FALSE(CVazav::UseUpdateDirty(&sparse, true));
    EXPECT_FALSE(CVazav::UseUpdateDirty(&sparse, false));
}

TEST_F(EngineSwitches, InsertLineBandsFadeFromTheMiddle)
{
    CImage32 im(4, 20);
    im.Fill(MakeBpp32(0xff000000u), 255);
    CVazav::DrawInsertLine(&im, 0, 10, 4, MakeBpp32(0xffffffffu));
    // White over black at opacity a gives a (rounded) in every channel.
    const int expected[20] = {0, 0, 0, 0, 0, 48, 64, 128, 192, 192, 192, 192, 128, 64, 48, 0, 0, 0, 0, 0};
    for (int y = 0; y < 20; ++y) {
        // White over black gives equal channels, so reading red alone is enough.
        const int red = (im.PixelAddress(2, y)->argb >> 16) & 0xff;
        EXPECT_NEAR(red, expected[y], 1) << "row " << y;
    }
}

// ---- profiler ----

namespace {

// The tick source is a plain function pointer and cannot carry state, so the time lives in a
// global that the tests advance.
uint64_t g_now = 0;
uint64_t DrivenClock() { return g_now; }

// GoogleTest builds a new fixture object for each test, so bench starts fresh. The tick source is
// global and must be taken out again in TearDown.
struct Profiler : ::testing::Test {
    void SetUp() override
    {
        g_now = 1000;
        NSetTickSource(&DrivenClock);
    }
    void TearDown() override { NSetTickSource(nullptr); }
    CVazavBench bench;
};

} // namespace

TEST_F(Profiler, DisabledChangesNothing)
{
    bench.Begin(5);
    g_now += 20;
    bench.End(5);
    bench.Inc(30);
    for (int s = 0; s < CVazavBench::SLOTS; ++s) {
        EXPECT_EQ(bench.Ms(s), 0) << s;
        EXPECT_EQ(bench.Clock(s), 0u) << s;
    }
}

TEST_F(Profiler, BeginEndAddTheExactMillisecondsAndIncCounts)
{
    bench.SetEnabled(true);
    bench.Begin(5);
    g_now += 20;
    bench.End(5);
    // Intervals add up in the slot: 20 and later 13 give 33, while the 7 ticks between End and the
    // next Begin are left out.
    EXPECT_EQ(bench.Ms(5), 20);
    g_now += 7; // not measured
    bench.Begin(5);
    g_now += 13;
    bench.End(5);
    EXPECT_EQ(bench.Ms(5), 33);
    // The platform has no clock counter: only Inc moves the clock slots.
    EXPECT_EQ(bench.Clock(5), 0u);
    for (int i = 0; i < 3; ++i) bench.Inc(30);
    EXPECT_EQ(bench.Ms(30), 3);
    EXPECT_EQ(bench.Clock(30), 3u);
}

TEST_F(Profiler, SlotsOutsideTheRangeReadZeroAndAreIgnored)
{
    bench.SetEnabled(true);
    // Valid slots are 0 to 71, so 72 is the first one past the end. The loop after this one checks
    // that no ignored call spilled into a valid slot.
    for (int slot : {-1, 72, 100, -1000}) {
        bench.Begin(slot);
        g_now += 5;
        bench.End(slot);
        bench.Inc(slot);
        bench.Clear(slot);
        EXPECT_EQ(bench.Ms(slot), 0) << slot;
        EXPECT_EQ(bench.Clock(slot), 0u) << slot;
    }
    for (int s = 0; s < CVazavBench::SLOTS; ++s) EXPECT_EQ(bench.Ms(s), 0) << s;
    bench.Inc(71);
    EXPECT_EQ(bench.Ms(71), 1);
}

TEST_F(Profiler, GroupClearsTouchOnlyTheirSlots)
{
    struct Group {
        void (CVazavBench::*clear)();
        int first, last;
    };
    // The groups follow each other without gap or overlap from 0 to 71. A new slot or a moved
    // boundary has to be carried into this table too.
    const Group groups[] = {{&CVazavBench::ClearUV, 0, 7},       {&CVazavBench::ClearBrush, 8, 12},
                            {&CVazavBench::ClearMB, 13, 19},     {&CVazavBench::ClearMBD, 20, 30},
                            {&CVazavBench::ClearWCE, 31, 35},    {&CVazavBench::ClearPen, 36, 37},
                            {&CVazavBench::ClearQvp, 38, 40},    {&CVazavBench::ClearBucket, 41, 49},
                            {&CVazavBench::ClearFloat, 50, 56},  {&CVazavBench::ClearTrans, 57, 62},
                            {&CVazavBench::ClearLasso, 63, 65},  {&CVazavBench::ClearClosed, 66, 71},
                            {&CVazavBench::ClearAll, 0, 71}};
    bench.SetEnabled(true);
    for (const Group& g : groups) {
        // Each slot holds 1 before the group clear, so a slot cleared by mistake reads 0 and a
        // missed one reads 1.
        for (int s = 0; s < CVazavBench::SLOTS; ++s) bench.Inc(s);
        (bench.*g.clear)();
        for (int s = 0; s < CVazavBench::SLOTS; ++s) {
            const bool cleared = s >= g.first && s <= g.last;
            EXPECT_EQ(bench.Ms(s), cleared ? 0 : 1) << g.first << "-" << g.last << " slot " << s;
        }
        // Inc accumulates, so without this the untouched slots would read 2 in the next round.
        bench.ClearAll();
    }
    EXPECT_EQ(VazavBench(), VazavBench());
    // The shared instance is separate from the fixture's bench, so enabling that one leaves this
    // one disabled.
    EXPECT_FALSE(VazavBench()->Enabled());
}

// ---- progress hooks ----

namespace {

int g_before = 0, g_after = 0, g_disable = 0;
bool g_beforeArg = false;
void Before(bool b)
{
    ++g_before;
    g_beforeArg = b;
}
void After() { ++g_after; }
void Disable() { ++g_disable; }
bool Report(CCallbackInfo) { return true; }

} // namespace

TEST(ProgressHooks, HooksRunWhenSetAndNothingRunsWithout)
{
    // This holds only while no earlier test in the process leaves a callback set, which is why the
    // end of this test unsets its own.
    EXPECT_EQ(VazavCallback(), nullptr);
    EXPECT_FALSE(ClipboardIsXML());
    // Without hooks the pair only begins and ends the busy cursor.
    BeforeProgress(true);
    AfterProgress();
    DisableCancelProgress();

    SetBeforeProgressCallback(&Before);
    SetAfterProgressCallback(&After);
    SetDisableCancelProgressCallback(&Disable);
    SetVazavCallback(&Report);
    g_before = g_after = g_disable = 0;
    KeyEventClear();
    KeyEventDown(0x01000021); // Control
    BeforeProgress(true);
    EXPECT_TRUE(KeyDownOnProgress());
    DisableCancelProgress();
    AfterProgress();
    KeyEventClear();
    BeforeProgress(false);
    EXPECT_FALSE(KeyDownOnProgress());
    AfterProgress();
    EXPECT_EQ(g_before, 2);
    // The flag keeps the argument of the latest call, here the second one with false.
    EXPECT_FALSE(g_beforeArg);
    EXPECT_EQ(g_after, 2);
    EXPECT_EQ(g_disable, 1);
    EXPECT_EQ(VazavCallback(), &Report);

    SetBeforeProgressCallback(nullptr);
    SetAfterProgressCallback(nullptr);
    SetDisableCancelProgressCallback(nullptr);
    SetVazavCallback(nullptr);
    // The pair runs once more without hooks, and the count staying at 2 shows that the old pointer
    // is no longer called.
    BeforeProgress(true);
    AfterProgress();
    EXPECT_EQ(g_before, 2);
    EXPECT_EQ(VazavCallback(), nullptr);
}
