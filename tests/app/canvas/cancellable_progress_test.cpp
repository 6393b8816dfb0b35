// A cancellable operation as the user meets it, on a driven clock: no dialog in the
// first second, then a modal one whose Cancel makes every later report answer false;
// the central area counts as busy throughout, brackets nest, and a canvas window does
// not close while one runs.
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/widget_central.h"
#include "tests/app/canvas/canvas_fixture.h"

#include <QProgressDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>

namespace canvas_test::cancellable_progress_test {
namespace {

std::atomic<uint64_t> gNow{0};
uint64_t DrivenClock() { return gNow.load(); }

zelk::CCallbackInfo Step(int step, int count)
{
    zelk::CCallbackInfo i;
    i.SetStep(step, count);
    return i;
}

class CancellableProgress : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        gNow = 50000;
        zelk::NSetTickSource(&DrivenClock);
    }
    void TearDown() override
    {
        CCancellableProgress::SetReportHook(nullptr);
        zelk::NSetTickSource(nullptr);
        CanvasFixture::TearDown();
    }
    static void PressCancel(CCancellableProgress& p)
    {
        ASSERT_NE(p.Dialog(), nullptr);
        auto* button = p.Dialog()->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        button->click();
    }
};

TEST_F(CancellableProgress, DialogAppearsAfterASecondAndCancelStopsEveryLaterReport)
{
    ASSERT_EQ(CCancellableProgress::Current(), nullptr);
    {
        CCancellableProgress p(nullptr, "Working");
        EXPECT_TRUE(WidgetCentral::Processing());
        EXPECT_EQ(CCancellableProgress::Current(), &p);
        for (const uint64_t step : {0, 500, 500}) {
            gNow += step;
            EXPECT_TRUE(p.Report(1, 4)) << gNow;
            EXPECT_EQ(p.Dialog(), nullptr) << "not within the first second";
        }
        gNow += 1;
        EXPECT_TRUE(CCancellableProgress::Callback(Step(2, 4)));
        ASSERT_NE(p.Dialog(), nullptr);
        EXPECT_TRUE(p.Dialog()->isVisible());
        EXPECT_TRUE(p.Dialog()->isModal());
        EXPECT_EQ(p.Dialog()->labelText(), "Working");
        EXPECT_EQ(p.Dialog()->maximum(), 4);
        EXPECT_EQ(p.Dialog()->value(), 2);

        PressCancel(p);
        EXPECT_TRUE(p.Cancelled());
        EXPECT_FALSE(p.Report(3, 4));
        EXPECT_FALSE(CCancellableProgress::Callback(Step(4, 4)));
    }
    EXPECT_EQ(CCancellableProgress::Current(), nullptr);
    EXPECT_FALSE(WidgetCentral::Processing());
    EXPECT_TRUE(CCancellableProgress::Callback(Step(1, 2))) << "no bracket: nothing to cancel";
}

// The engine's callback reaches the innermost bracket; Cancel there leaves the outer
// one running.
TEST_F(CancellableProgress, BracketsNestAndTheCallbackReportsToTheInnermost)
{
    CCancellableProgress outer(nullptr, "outer");
    {
        CCancellableProgress inner(nullptr, "inner");
        EXPECT_EQ(CCancellableProgress::Current(), &inner);
        gNow += 2000;
        CCancellableProgress::SetReportHook([](CCancellableProgress& p) { PressCancel(p); });
        EXPECT_FALSE(CCancellableProgress::Callback(Step(1, 2)));
        EXPECT_TRUE(inner.Cancelled());
        CCancellableProgress::SetReportHook(nullptr);
    }
    EXPECT_EQ(CCancellableProgress::Current(), &outer);
    EXPECT_FALSE(outer.Cancelled());
    EXPECT_TRUE(WidgetCentral::Processing());
    EXPECT_TRUE(outer.Report(1, 2));
}

// The operation lets events run, a close request among them: the window stays.
TEST_F(CancellableProgress, CanvasWindowDoesNotCloseWhileAnOperationRuns)
{
    Open(64);
    {
        CCancellableProgress p(window.get(), "Working");
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_TRUE(window->close());
}

} // namespace
} // namespace canvas_test::cancellable_progress_test
