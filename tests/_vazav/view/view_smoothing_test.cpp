// When the view smooths its rotate-zoom blit, with the settings record's switches.
#include "_vazav/document/engine_settings.h"
#include "_vazav/view/vazav_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zelk::CUpdateViewState;
using zelk::CVazavSystem;
using zelk::CVazavView;

// Without a switch, smoothing needs a zoom other than one or a turn, and a rotation preview or a
// drag at an oblique angle suppresses it. Always lifts that suppression, in the preview row even
// with smooth cleared, but a settled one-to-one picture still stays unsmoothed.
TEST(ViewSmoothing, TheSwitchesOfTheSettingsRecordDecide)
{
    // acos(-1) is pi, so these are 30 and 90 degrees in radians. Both are dragged at zoom 0.7
    // below, and without a switch only the quarter turn stays smooth.
    const double turned = 30.0 * std::acos(-1.0) / 180.0, right = std::acos(-1.0) / 2.0;
    enum TSwitch { None, Never, Always, Both };
    const struct {
        const char* what;
        double mz, rot;
        bool interactive, rotating, smooth;
        TSwitch with;
        bool expected;
    } cases[] = {
        {"zoomed, settled", 0.7, 0.0, false, false, true, None, true},
        {"one to one, unturned", 1.0, 0.0, false, false, true, None, false},
        {"one to one, turned", 1.0, turned, false, false, true, None, true},
        {"turned while dragged", 0.7, turned, true, false, true, None, false},
        {"right angle while dragged", 0.7, right, true, false, true, None, true},
        {"rotation preview", 0.7, 0.0, false, true, true, None, false},
        {"smoothing not allowed", 0.7, 0.0, false, false, false, None, false},
        {"never: zoomed, settled", 0.7, 0.0, false, false, true, Never, false},
        {"never: one to one, turned", 1.0, turned, false, false, true, Never, false},
        {"always: turned while dragged", 0.7, turned, true, false, true, Always, true},
        {"always: rotation preview", 1.0, 0.0, false, true, false, Always, true},
        {"always: settled at one to one", 1.0, 0.0, false, false, true, Always, false},
        {"always wins over never while dragged", 0.7, turned, true, false, true, Both, true},
    };
    for (const auto& c : cases) {
        CVazavSystem system;
        // Both sets the two flags together, which pins their precedence: the last row expects
        // Always to win.
        system.SetNeverSmooth(c.with == Never || c.with == Both);
        system.SetAlwaysSmooth(c.with == Always || c.with == Both);
        CUpdateViewState state;
        state.interactive = c.interactive;
        state.rotating = c.rotating;
        state.smooth = c.smooth;
        EXPECT_EQ(CVazavView::IsAA(c.mz, c.rot, state, &system), c.expected) << c.what;
        // A null record has to act like one with both switches off, so rows that set a switch are
        // not compared here.
        if (c.with == None) EXPECT_EQ(CVazavView::IsAA(c.mz, c.rot, state, nullptr), c.expected) << c.what;
    }
}

} // namespace
