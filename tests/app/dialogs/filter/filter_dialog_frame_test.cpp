// The frame every filter dialog stands on: the registry the Filter commands reach,
// the modal run, position memory per class, the settled preview on a driven clock,
// the preview box, and the long-apply bracket (pool apply with the GUI loop alive,
// progress after a second, Cancel restoring the layer without a step).
#include "app/dialogs/filter/filter_dialog_frame.h"

#include "_vazav/heron/heron_filter_frame.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/widget_central.h"
#include "tests/app/dialogs/filter/filter_dialog_fixture.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/runner.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

namespace {

using filter_test::NDrivenClock;
std::atomic<uint64_t>& gNow = NDrivenClock::Now();

// A dialog on the frame that counts what the frame asks of it.
class ProbeDialog : public FilterDialogFrame {
public:
    static bool gPosInit;
    static int gPosX, gPosY;
    static int gBuilt, gDeleted, gFiltered;

    ProbeDialog(WidgetCanvas* canvas, int settle, QWidget* parent)
        : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
    {
        ++gBuilt;
        auto* box = new QVBoxLayout(this);
        if (settle >= 0) {
            UseSettle(settle, 100);
            AddPreviewBox(box, "Preview");
        }
        AddButtons(box);
        SetConstructed();
    }
    ~ProbeDialog() override { ++gDeleted; }

    bool Filter() override
    {
        ++gFiltered;
        return true;
    }
    void UpdateChild() override { ++renders; }
    bool SettleAllowed() const override { return allowed; }
    void Change() { MarkChanged(); }

    int renders = 0;
    bool allowed = true;
};
bool ProbeDialog::gPosInit = false;
int ProbeDialog::gPosX = 0, ProbeDialog::gPosY = 0;
int ProbeDialog::gBuilt = 0, ProbeDialog::gDeleted = 0, ProbeDialog::gFiltered = 0;

TEST(FilterDialogRegistry, RunsTheRegisteredKindAndAnswersMinusOneOtherwise)
{
    WidgetCanvas* seen = nullptr;
    auto* marker = reinterpret_cast<WidgetCanvas*>(0x10);
    RegisterFilterDialog(9001, [&](WidgetCanvas* c) {
        seen = c;
        return 1;
    });
    EXPECT_EQ(RunRegisteredFilterDialog(9001, marker), 1);
    EXPECT_EQ(seen, marker);
    EXPECT_EQ(RunRegisteredFilterDialog(9002, marker), -1);
    RegisterFilterDialog(9001, [](WidgetCanvas*) { return 0; });
    EXPECT_EQ(RunRegisteredFilterDialog(9001, marker), 0) << "a later registration replaces";
    RegisterFilterDialog(9001, nullptr);
    EXPECT_EQ(RunRegisteredFilterDialog(9001, marker), -1);
}

TEST(FilterDialogRun, AppliesOnlyWhenAcceptedAndAlwaysDeletes)
{
    for (int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        ProbeDialog::gBuilt = ProbeDialog::gDeleted = ProbeDialog::gFiltered = 0;
        bool shown = false;
        SetFilterDialogExec([&](FilterDialogFrame& d) {
            d.show();
            shown = d.isVisible();
            return answer;
        });
        const int result = RunFilterDialog<ProbeDialog>(nullptr, -1);
        SetFilterDialogExec(nullptr);
        EXPECT_TRUE(shown);
        EXPECT_EQ(result, answer == QDialog::Accepted ? 1 : 0);
        EXPECT_EQ(ProbeDialog::gBuilt, 1);
        EXPECT_EQ(ProbeDialog::gDeleted, 1);
        EXPECT_EQ(ProbeDialog::gFiltered, answer == QDialog::Accepted ? 1 : 0);
    }
}

TEST(FilterDialogPosition, ReopensWhereItWasHiddenAfterOkOrCancel)
{
    ProbeDialog::gPosInit = false;
    QPoint expected;
    for (int round = 0; round < 3; ++round) {
        ProbeDialog d(nullptr, -1, nullptr);
        d.show();
        QApplication::processEvents();
        if (round > 0) {
            EXPECT_EQ(d.pos(), expected) << "round " << round;
        }
        expected = QPoint(40 + 30 * round, 50 + 20 * round);
        d.move(expected);
        if (round % 2)
            d.reject();
        else
            d.accept();
        EXPECT_TRUE(ProbeDialog::gPosInit);
        // The place kept is that of the dialog's contents.
        EXPECT_EQ(QPoint(ProbeDialog::gPosX, ProbeDialog::gPosY), d.geometry().topLeft());
    }
}

// The settle check on a driven clock: settle 51 ms, a change at 1000.
TEST(FilterDialogSettle, RendersOnceTheControlsRestedAndOnlyWhenDirtyAndAllowed)
{
    NDrivenClock clock(1000);
    ProbeDialog d(nullptr, 51, nullptr);
    EXPECT_FALSE(d.TimerRunning());
    d.show();
    EXPECT_TRUE(d.TimerRunning());
    EXPECT_EQ(d.TimerPeriodMs(), 100);
    d.Change();
    struct Step {
        uint64_t now;
        int renders;
    } steps[] = {{1000, 0}, {1030, 0}, {1050, 0}, {1051, 1}, {1052, 1}, {2000, 1}};
    for (const Step& s : steps) {
        gNow = s.now;
        d.SettleTick();
        EXPECT_EQ(d.renders, s.renders) << "at " << s.now;
    }
    EXPECT_FALSE(d.Dirty());

    // Moving on keeps it from rendering until it rests again.
    for (uint64_t t = 2000; t < 2500; t += 20) {
        gNow = t;
        d.Change();
        d.SettleTick();
    }
    EXPECT_EQ(d.renders, 1);
    gNow = 2480 + 51;
    d.SettleTick();
    EXPECT_EQ(d.renders, 2);

    // Not allowed: the change stays marked until it is.
    d.allowed = false;
    d.Change();
    gNow += 1000;
    d.SettleTick();
    EXPECT_EQ(d.renders, 2);
    EXPECT_TRUE(d.Dirty());
    d.allowed = true;
    d.SettleTick();
    EXPECT_EQ(d.renders, 3);

    d.hide();
    EXPECT_FALSE(d.TimerRunning()) << "nothing renders once the dialog is hidden";
}

TEST(FilterDialogSettle, TheTimerRendersASettledChange)
{
    NDrivenClock clock(5000);
    ProbeDialog d(nullptr, 51, nullptr);
    d.show();
    d.Change();
    gNow = 5100;
    QElapsedTimer wait;
    wait.start();
    while (d.renders == 0 && wait.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(d.renders, 1);
    d.hide();
}

TEST(FilterDialogPreviewBox, ClickingRendersAtOnceEitherWay)
{
    ProbeDialog d(nullptr, 501, nullptr);
    d.show();
    ASSERT_NE(d.PreviewBox(), nullptr);
    EXPECT_TRUE(d.PreviewOn());
    d.PreviewBox()->click();
    EXPECT_FALSE(d.PreviewOn());
    EXPECT_EQ(d.renders, 1);
    d.PreviewBox()->click();
    EXPECT_TRUE(d.PreviewOn());
    EXPECT_EQ(d.renders, 2);
    d.hide();
}

TEST(FilterDialogCaptions, SignedAndMappedFormats)
{
    struct Case {
        int v;
        const char* text;
    } signedCases[] = {{0, "0"}, {1, "+1"}, {-1, "-1"}, {180, "+180"}, {-100, "-100"}};
    for (const Case& c : signedCases) EXPECT_EQ(SignedCaption(c.v), c.text) << c.v;
    struct Mapped {
        double v;
        const char* text;
    } mapped[] = {{3.94375, "3.94"}, {0.5, "0.50"}, {9.999, "10.00"}, {10, "10"}, {150.7, "150"}};
    for (const Mapped& c : mapped) EXPECT_EQ(MappedValueCaption(c.v), c.text) << c.v;
}

// ---- the apply bracket on a real canvas ----

class FilterApplyBracket : public filter_test::FilterDialogFixture {};

TEST_F(FilterApplyBracket, APoolApplyEqualsTheDirectCallAsOneStepThatUndoes)
{
    for (bool selected : {false, true}) {
        OpenBoth(96, zelk::Layer32Bpp, selected);
        const auto before = Pixels(*window);
        const int steps = Steps(*window);
        ProbeDialog d(window.get(), -1, nullptr);
        d.setWindowTitle("Probe");
        host.bench.clear();
        EXPECT_TRUE(d.RunApply("Probe: ", [&](FilterDialogFrame::TProgress p) {
            zelk::HeronFilter::Gauss(window->Canvas(), 6.5, p);
        }));
        zelk::HeronFilter::Gauss(twin->Canvas(), 6.5, nullptr);
        EXPECT_EQ(Pixels(*window), Pixels(*twin)) << "selected " << selected;
        EXPECT_NE(Pixels(*window), before);
        EXPECT_EQ(Steps(*window), steps + 1);
        ASSERT_EQ(host.bench.size(), 1);
        EXPECT_TRUE(host.bench[0].startsWith("Probe: ") && host.bench[0].endsWith(" [ms]"))
            << host.bench[0].toStdString();
        EXPECT_FALSE(window->Canvas()->GuiRefused());
        EXPECT_FALSE(window->Canvas()->Engine().Working());
        window->onEditUndo();
        EXPECT_EQ(Pixels(*window), before) << "undo gives the layer back byte for byte";
    }
}

TEST_F(FilterApplyBracket, TheWindowShowsTheAppliedLayerOnceTheApplyEnds)
{
    OpenBoth(64, zelk::Layer32Bpp, false);
    ProbeDialog d(window.get(), -1, nullptr);
    EXPECT_TRUE(d.RunApply("Probe: ", [&](FilterDialogFrame::TProgress p) {
        zelk::HeronFilter::NegaPosi(window->Canvas(), p);
    }));
    window->repaint();
    const zelk::CImageTile<zelk::CImage32>& layer = window->Canvas()->Core()->LayerAt(0)->Img32();
    for (int i : {5, 20, 41, 60}) {
        double x, y;
        window->Canvas()->View()->ImageToClient(i + 0.5, i + 0.5, x, y);
        const zelk::TBpp32 shown = window->Canvas()->View()->View()->PixelGet(int(x), int(y));
        EXPECT_EQ(shown.argb | 0xFF000000u, layer.PixelGetAverage(i, i, 0).argb | 0xFF000000u) << i;
    }
}

TEST_F(FilterApplyBracket, WhileTheBrushThreadWorksNothingIsAppliedAndItsFlagStays)
{
    OpenBoth(64, zelk::Layer32Bpp, false);
    const auto before = Pixels(*window);
    const int steps = Steps(*window);
    window->Canvas()->ThreadBusy().store(true);
    ProbeDialog d(window.get(), -1, nullptr);
    bool called = false;
    EXPECT_FALSE(d.RunApply("Probe: ", [&](FilterDialogFrame::TProgress) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(window->Canvas()->GuiRefused()) << "the brush thread keeps its flag";
    window->Canvas()->ThreadBusy().store(false);
    EXPECT_TRUE(Pixels(*window) == before);
    EXPECT_EQ(Steps(*window), steps);
}

// Memory running out in the apply, on the pool thread itself or in a worker of the
// parallel runner it starts: the failure reaches the caller of the bracket, on the GUI
// thread, as a failure of the GUI thread's own work does (which the application's event
// net turns into the memory warning), the canvas let go; without it the pool thread
// ended the program.
TEST_F(FilterApplyBracket, MemoryRunningOutInTheApplyIsThrownToTheCallerWithTheCanvasLetGo)
{
    struct Worker {
        struct Param {
            int index;
        };
        static void Func(void* p)
        {
            int thread, threads, id;
            auto* param = static_cast<Param*>(zelk::GetParallelFuncParam(p, thread, threads, id));
            if (param->index == 3) throw std::bad_alloc();
        }
    };
    OpenBoth(64, zelk::Layer32Bpp, false);
    const auto unchanged = Pixels(*window);
    const int steps = Steps(*window);
    enum TWhere { PoolThread, Runner, MidwayThroughTheLayer };
    for (const TWhere where : {PoolThread, Runner, MidwayThroughTheLayer}) {
        SCOPED_TRACE(where);
        ProbeDialog d(window.get(), -1, nullptr);
        bool threw = false;
        try {
            d.RunApply("Probe: ", [&](FilterDialogFrame::TProgress p) {
                if (where == PoolThread) throw std::bad_alloc();
                if (where == MidwayThroughTheLayer) {
                    zelk::heron_filter::ApplyMany(window->Canvas(), "Probe", p,
                                                  [](const zelk::heron_filter::NDoc&,
                                                     zelk::CVazavLayer& layer, zelk::TProgressCallback) {
                                                      layer.Img32().Fill(zelk::MakeBpp32(0xFF00FF00u));
                                                      throw std::bad_alloc();
                                                  });
                }
                std::vector<Worker::Param> items{{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}};
                zelk::NRun<Worker>(items);
            });
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        EXPECT_TRUE(threw);
        // The layer as before, with no step: what was filtered before the failure is
        // put back.
        EXPECT_EQ(Pixels(*window), unchanged);
        EXPECT_EQ(Steps(*window), steps);
        EXPECT_FALSE(window->Canvas()->GuiRefused());
        EXPECT_FALSE(window->Canvas()->Engine().Working());
    }
    // The bracket serves the next apply.
    const auto before = Pixels(*window);
    ProbeDialog d(window.get(), -1, nullptr);
    EXPECT_TRUE(d.RunApply("Probe: ", [&](FilterDialogFrame::TProgress p) {
        zelk::HeronFilter::NegaPosi(window->Canvas(), p);
    }));
    EXPECT_NE(Pixels(*window), before);
}

// A routine that ran short and went on without what memory refused (a tile, its
// buffers), noting the shortage: its picture is not the one asked for, so the apply
// fails whole, the layer put back with no step, and the shortage stays noted for the
// window's warning. Such an apply closed its dialog as if the filter had been applied.
TEST_F(FilterApplyBracket, ARoutineThatRanShortLeavesTheLayerAsItWasWithNoStep)
{
    OpenBoth(64, zelk::Layer32Bpp, false);
    const auto unchanged = Pixels(*window);
    const int steps = Steps(*window);
    const auto shortRoutine = [](const zelk::heron_filter::NDoc&, zelk::CVazavLayer& layer,
                                 zelk::TProgressCallback) {
        layer.Img32().Fill(zelk::MakeBpp32(0xFF00FF00u));
        zelk::NoteMemoryShort();
    };
    for (const bool many : {true, false}) {
        SCOPED_TRACE(many ? "every target" : "the current layer");
        const uint64_t noted = zelk::MemoryShortNoted();
        if (many)
            zelk::heron_filter::ApplyMany(window->Canvas(), "Probe", nullptr, shortRoutine);
        else
            zelk::heron_filter::ApplyCurrent<zelk::heron_filter::D32>(window->Canvas(), "Probe", nullptr,
                                                                      shortRoutine);
        EXPECT_EQ(Pixels(*window), unchanged);
        EXPECT_EQ(Steps(*window), steps);
        EXPECT_GT(zelk::MemoryShortNoted(), noted);
    }
    // A routine that did not run short still applies.
    zelk::HeronFilter::NegaPosi(window->Canvas(), nullptr);
    EXPECT_NE(Pixels(*window), unchanged);
    EXPECT_EQ(Steps(*window), steps + 1);
}

// A Gaussian of radius 150 on 4096 x 4096: the bracket's dialog shows only after a
// second of the (driven) clock, the window keeps repainting, the GUI thread is kept
// off the document meanwhile, and Cancel gives the layer back with no step.
TEST_F(FilterApplyBracket, ALongApplyShowsProgressAfterASecondAndCancelRestores)
{
    OpenBoth(4096, zelk::Layer32Bpp, false, 1.0, 256);
    const auto before = Pixels(*window);
    const int steps = Steps(*window);
    NDrivenClock clock(100000);

    struct NSeen {
        uint64_t lastWithout = 0, firstWith = 0;
        int ticks = 0, paints = 0, refusedTicks = 0, ticksInside = 0;
    } seen;
    struct PaintCounter : QObject {
        int* paints;
        explicit PaintCounter(int* p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++*paints;
            return false;
        }
    } counter(&seen.paints);
    window->installEventFilter(&counter);

    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++seen.ticks;
        CCancellableProgress* p = CCancellableProgress::Current();
        if (!p) return;
        ++seen.ticksInside;
        // The canvas refused to the GUI thread, its repaint kept to the view image, the
        // timers that read documents stepping aside.
        if (window->Canvas()->GuiRefused() && window->Canvas()->Engine().Working() &&
            WidgetCentral::Processing())
            ++seen.refusedTicks;
        if (p->Dialog()) {
            if (!seen.firstWith) seen.firstWith = gNow;
        } else {
            seen.lastWithout = gNow;
        }
        window->update();
        gNow += 100;
    });
    bool pressed = false;
    CCancellableProgress::SetReportHook([&](CCancellableProgress& p) {
        if (pressed) return;
        pressed = true;
        p.Dialog()->cancel();
    });
    tick.start();
    ProbeDialog d(window.get(), -1, nullptr);
    const bool applied = d.RunApply("Gauss: ", [&](FilterDialogFrame::TProgress p) {
        zelk::HeronFilter::Gauss(window->Canvas(), 150, p);
    });
    tick.stop();
    CCancellableProgress::SetReportHook(nullptr);
    window->removeEventFilter(&counter);

    EXPECT_FALSE(applied);
    EXPECT_TRUE(pressed);
    EXPECT_GT(seen.ticks, 5) << "the GUI loop runs while the pool applies";
    EXPECT_GT(seen.paints, 0) << "the window repaints meanwhile";
    EXPECT_GT(seen.ticksInside, 0);
    EXPECT_EQ(seen.refusedTicks, seen.ticksInside);
    EXPECT_LE(seen.lastWithout - 100000, 1000u) << "no dialog within the first second";
    EXPECT_GT(seen.firstWith - 100000, 1000u);
    EXPECT_FALSE(window->Canvas()->GuiRefused());
    EXPECT_FALSE(window->Canvas()->Engine().Working());
    EXPECT_EQ(Steps(*window), steps) << "a cancelled apply leaves no step";
    EXPECT_TRUE(Pixels(*window) == before) << "Cancel gives the layer back byte for byte";
}

} // namespace
