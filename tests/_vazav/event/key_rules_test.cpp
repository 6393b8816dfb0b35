// Held-key states and key work from real press and release sequences.
#include "tests/_vazav/event/event_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

// One step of a sequence: a key pressed (+) or released (-), then the state expected.
struct NStep {
    int code;
    bool down;
    int state;
};

// A run of steps on one canvas, so each expected state depends on the keys still held from the
// steps before. stamp selects the stamp brush and inside puts the pointer over the canvas, since
// both change what the same keys mean.
struct NSequence {
    const char* what;
    bool stamp;
    bool inside;
    std::vector<NStep> steps;
};

constexpr int Shift = key::Shift, Control = key::Control, Alt = key::Alt, Space = key::Space;

} // namespace

// The state is worked out afresh from the held keys at each change. Releasing Control from
// Space+Control therefore falls back from 6 to 1, and releasing Alt from Alt+Control leaves 13,
// the state of Control alone.
TEST(KeyRules, HeldKeyStatesFollowPressesAndReleases)
{
    const NSequence sequences[] = {
        {"space, control", false, false, {{Space, true, 1}, {Control, true, 6}, {Control, false, 1}, {Space, false, 0}}},
        {"space+alt turns, +control zooms out", false, false,
         {{Space, true, 1}, {Alt, true, 2}, {Control, true, 7}, {Alt, false, 6}}},
        {"alt", false, false, {{Alt, true, 3}, {Alt, false, 0}}},
        {"alt with the stamp", true, false, {{Alt, true, 5}, {Alt, false, 0}}},
        {"alt+shift", false, false, {{Alt, true, 3}, {Shift, true, 4}, {Alt, false, 0}}},
        {"alt+shift with the stamp", true, false, {{Alt, true, 5}, {Shift, true, 0}}},
        {"shift inside", false, true, {{Shift, true, 8}, {Shift, false, 0}}},
        {"shift outside", false, false, {{Shift, true, 0}}},
        {"alt+control, A, control", false, false,
         {{Alt, true, 3}, {Control, true, 10}, {Alt, false, 13}, {Control, false, 0}, {key::A, true, 12}}},
        {"no-conversion key", false, false, {{key::NoConvert, true, 2}, {key::NoConvert, false, 0}}},
        {"shift+z draws neither straight nor erases", false, true, {{Shift, true, 8}, {key::Z, true, 0}}},
    };
    for (const NSequence& seq : sequences) {
        // Some sequences end with keys still held, so each gets a canvas of its own.
        NCanvas c(64, 48, 200, 150);
        if (seq.stamp) c.tool.SetBrushStamp();
        // The hover comes before the keys because Shift gives state 8 with the pointer inside and
        // 0 outside.
        c.ev->OnMouseHover(seq.inside ? 20 : 300, 20, seq.inside);
        for (size_t i = 0; i < seq.steps.size(); ++i) {
            const NStep& s = seq.steps[i];
            s.down ? c.Press(s.code) : c.Release(s.code);
            EXPECT_EQ(c.ev->KeyState(), s.state) << seq.what << ", step " << i;
            // The mouse's hand flags have to follow the state exactly: moving for state 1, turning
            // for state 2, and off in every other state.
            EXPECT_EQ(c.ev->Mouse()->m_handMoveKey, s.state == 1) << seq.what << ", step " << i;
            EXPECT_EQ(c.ev->Mouse()->m_handRotKey, s.state == 2) << seq.what << ", step " << i;
        }
    }
}

// Space alone does not reset the zoom; adding Control enters a zoom state and does. Working the
// state out again with the same keys resets it once more, so the reset belongs to the evaluation
// and not to a change of state.
TEST(KeyRules, ZoomStatesResetTheLastZoomEveryTime)
{
    NCanvas c(64, 48, 200, 150);
    c.Press(Space);
    EXPECT_EQ(c.ev->Mouse()->LastZoomResets(), 0);
    c.Press(Control);
    EXPECT_EQ(c.ev->Mouse()->LastZoomResets(), 1);
    c.ev->ChangeKeyState();
    EXPECT_EQ(c.ev->Mouse()->LastZoomResets(), 2);
}

// A repeated press is refused before the state is worked out again. The reset count shows this: it
// stays at 1, where another evaluation would have made it 2.
TEST(KeyRules, ARepeatChangesNothingAndReturnsZero)
{
    NCanvas c(64, 48, 200, 150);
    c.Press(Space);
    c.Press(Control);
    const int held = c.ev->Keys().KeyDownNum();
    // Index 0 is the key pressed last, so a repeat must not move or duplicate an entry in the
    // list.
    const int newest = c.ev->Keys().Index(0);
    EXPECT_EQ(c.Press(Control), 0);
    EXPECT_EQ(c.ev->KeyState(), 6);
    EXPECT_EQ(c.ev->Keys().KeyDownNum(), held);
    EXPECT_EQ(c.ev->Keys().Index(0), newest);
    EXPECT_EQ(c.ev->Mouse()->LastZoomResets(), 1);
    // A release of a key that is not held is refused alike.
    EXPECT_EQ(c.Release(Alt), 0);
    EXPECT_EQ(c.ev->KeyState(), 6);
}

// Shift gives 1 (add), Control 2 (subtract) and both together 3 (intersect). Alt overrides them:
// with Shift+Alt the operation is 0, and neither moving nor selecting is allowed.
TEST(KeyRules, SelectionOperationsFromHeldKeysAndTouchModifier)
{
    struct Case {
        std::vector<int> keys;
        int op;
        bool add, sub, andOp, movable, selectable;
    };
    const Case cases[] = {
        {{}, 0, false, false, false, true, true},
        {{Shift}, 1, true, false, false, true, true},
        {{Control}, 2, false, true, false, true, true},
        {{Shift, Control}, 3, false, false, true, true, true},
        {{Alt}, 0, false, false, false, false, false},
        {{Shift, Alt}, 0, false, false, false, false, false},
    };
    for (const Case& k : cases) {
        NCanvas c(64, 48, 200, 150);
        for (int code : k.keys) c.Press(code);
        const std::string what = std::to_string(k.keys.size()) + " keys, op " + std::to_string(k.op);
        const CVazavKeyState& rules = *c.ev->KeyRules();
        EXPECT_EQ(c.ev->SelectOp(), k.op) << what;
        EXPECT_EQ(rules.OnSelectAdd(&c.tool), k.add) << what;
        EXPECT_EQ(rules.OnSelectSub(&c.tool), k.sub) << what;
        EXPECT_EQ(rules.OnSelectAnd(&c.tool), k.andOp) << what;
        // A new selection is simply the absence of the other three, so it holds for Alt too, even
        // though selecting is barred there.
        EXPECT_EQ(rules.OnSelectNew(&c.tool), !k.add && !k.sub && !k.andOp) << what;
        EXPECT_EQ(rules.OnMovable(&c.tool), k.movable) << what;
        EXPECT_EQ(c.ev->SelectKeydown(), k.selectable) << what;
    }
    // Without keys the control's own operation stands.
    NCanvas c(64, 48, 200, 150);
    // The held keys take precedence over this setting, which counts when none is down.
    c.control.selection.operation = 2;
    EXPECT_EQ(c.ev->SelectOp(), 2);
    EXPECT_TRUE(c.ev->KeyRules()->CanToolSpoit());
    c.Press(Control);
    EXPECT_TRUE(c.ev->EllipseKeyDown());
    EXPECT_FALSE(c.ev->KeyRules()->CanToolSpoit());
}

TEST(KeyRules, EscapeEmptiesThePolygonPoints)
{
    NCanvas c(64, 48, 200, 150);
    c.ev->PolygonPoints() = {{1, 2}, {3, 4}, {5, 6}};
    // An ordinary key must leave the points alone; it takes Escape to empty them.
    c.Press(Shift);
    EXPECT_EQ(c.ev->PolygonPoints().size(), 3u);
    c.Release(Shift);
    c.ev->SetGuidePlacing(true);
    EXPECT_EQ(c.Press(key::Escape), update::ALIGN);
    EXPECT_TRUE(c.ev->PolygonPoints().empty());
}

TEST(KeyRules, KeysPressedDuringAStrokeFinishTheHandUpdateLater)
{
    NCanvas c(64, 48, 200, 150);
    c.Press(Shift);
    EXPECT_FALSE(c.ev->EndHandUpdatePending());
    // The flag stands in for a real stroke. The same kind of key press that left nothing pending
    // above now has to put the hand update off.
    c.ev->Brush()->SetStrokeActive(true);
    c.Press(Space);
    EXPECT_TRUE(c.ev->EndHandUpdatePending());
}

// The event keeps its own list of held keys beside the live key state. When a release arrives and
// no key is live any more, the whole list is dropped, including keys whose release never came.
TEST(KeyRules, ALostReleaseIsForgottenOnceNoKeyIsLive)
{
    NCanvas c(64, 48, 200, 150);
    c.Press(Alt);
    c.Press(Shift);
    EXPECT_EQ(c.ev->KeyState(), 4);
    // Shift's release went to another window: only the live state saw it.
    KeyEventUp(Shift);
    c.Release(Alt);
    EXPECT_EQ(c.ev->KeyState(), 0);
    // Shift alone can also give state 0, as in the table of sequences, so this is the check that
    // shows the leftover key is gone.
    EXPECT_TRUE(c.ev->NoKeydown());
}

namespace {

// At namespace scope because the clock is handed over as a plain function, which cannot carry a
// variable of its own.
uint64_t g_now = 0;
uint64_t DrivenClock() { return g_now; }

} // namespace

// A tap counts as quick below 200 ms: 199 resets the rotation and 200 does not. Driving the clock
// by hand makes that edge exact and free of real delays.
TEST(KeyRules, AQuickTapOfTheNoConversionKeyResetsTheRotation)
{
    struct Case {
        uint64_t ms;
        bool reset;
    };
    NSetTickSource(&DrivenClock);
    for (const Case& k : {Case{199, true}, Case{200, false}, Case{0, true}, Case{450, false}}) {
        NCanvas c(64, 48, 200, 150);
        // A rotation other than zero, so that a reset can be told from no change.
        c.geo().SetRot(1.0);
        // Set again for each case, so the time between press and release is exactly k.ms.
        g_now = 5000;
        c.Press(key::NoConvert);
        g_now += k.ms;
        const int32_t result = c.Release(key::NoConvert);
        EXPECT_EQ(c.geo().Rot() == 0.0, k.reset) << k.ms;
        EXPECT_EQ((result & update::NAVI) != 0, k.reset) << k.ms;
    }
    // The tick source outlives this test, so the driven clock is taken out again before others
    // read the time.
    NSetTickSource(nullptr);
}

// A refused press returns 0 and is not entered among the held keys, so it cannot take effect later
// when keys are accepted again.
TEST(KeyRules, WaitModeAndABusyBrushThreadRefuseKeys)
{
    NCanvas c(64, 48, 200, 150);
    c.ev->SetMode(CVazavEvent::ModeWait_);
    EXPECT_EQ(c.Press(Space), 0);
    EXPECT_EQ(c.ev->KeyState(), 0);
    EXPECT_TRUE(c.ev->NoKeydown());
    c.ev->SetMode(CVazavEvent::ModeEdit_);
    // The live key state is separate from the event's own list, so it is emptied by hand and the
    // next part begins with no key down.
    KeyEventClear();

    std::atomic<bool> busy{true};
    // The event is given the flag's address, so setting it to false below is noticed without
    // another call.
    c.ev->SetBrushThreadBusy(&busy);
    c.ev->PolygonPoints() = {{1, 1}};
    // Escape would empty the polygon points, so the one that remains shows that the key had no
    // effect.
    EXPECT_EQ(c.Press(key::Escape), 0);
    EXPECT_TRUE(c.ev->NoKeydown());
    EXPECT_EQ(c.ev->PolygonPoints().size(), 1u);
    busy = false;
    KeyEventClear();
    c.Press(Space);
    EXPECT_EQ(c.ev->KeyState(), 1);
}
