// A large document opened and saved from the menu as the user watches it: the progress
// strip stays away for the first second of the operation's clock, then shows a rising
// bar, the windows keep repainting, and the main window will not close meanwhile.
// The clock is driven: every reading moves it on by a fixed step, so the second passes
// after a known amount of the operation's own work, on any machine.
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "tests/app/mainwindow/open_test_util.h"

#include <QAction>
#include <QFileInfo>
#include <QProgressBar>
#include <QTimer>

#include <atomic>

namespace progress_open_save_test {

namespace {

using namespace opentest;

std::atomic<uint64_t> gNow{0};
// Long enough that every report of the operation passes the 100 ms report throttle.
constexpr uint64_t kStep = 150;
uint64_t SteppingClock() { return gNow.fetch_add(kStep) + kStep; }

// What the user would see at each moment the operation lets events run.
struct NSample {
    uint64_t now;
    bool processing, shown;
    int value, maximum;
};

struct NWatch : QObject {
    MainWindow* window = nullptr;
    std::vector<NSample> samples;
    int paints = 0;
    int closeAttempts = 0, closesAccepted = 0;
    QTimer timer;
    NWatch(MainWindow* w) : window(w)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this]() { Sample(); });
        window->Central()->installEventFilter(this);
        window->Central()->Area()->viewport()->installEventFilter(this);
    }
    void Sample()
    {
        if (!WidgetCentral::Processing()) return;
        WidgetProcessing* strip = window->Central()->Strip();
        samples.push_back(
            {zelk::NTick(), true, !strip->isHidden(), strip->Bar()->value(), strip->Bar()->maximum()});
        if (closeAttempts < 3) {
            ++closeAttempts;
            closesAccepted += window->close() ? 1 : 0;
        }
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && WidgetCentral::Processing()) ++paints;
        return false;
    }
};

// 10 layers of 4096 x 4096, each its own colour.
bool WriteLarge(const std::wstring& path)
{
    zelk::HeronManager m;
    zelk::HeronCanvas c(&m);
    c.Initialize(4096, 4096, zelk::Layer32Bpp, 72);
    zelk::CVazavEngine& e = *c.Core();
    e.LayerAt(0)->Img32().Fill(zelk::MakeBpp32(0xFF000000u));
    for (int i = 1; i < 10; ++i) {
        zelk::CVazavLayer* l = AddLayer(e, zelk::Layer32Bpp, L"layer");
        for (int y = 0; y < 4096; y += 61)
            for (int x = 0; x < 4096; x += 67)
                Poke(l->Img32(), x, y, zelk::MakeBpp32(0xFF000000u | uint32_t(i * 0x111111)));
    }
    return zelk::HeronDocument::Save(c, path, zelk::THeronSaveFormat::Qvp).Ok();
}

void ExpectWatched(const NWatch& watch, uint64_t start, const char* what)
{
    ASSERT_FALSE(watch.samples.empty()) << what;
    bool sawHidden = false, sawShown = false;
    int last = -1;
    for (const NSample& s : watch.samples) {
        // Hidden for the first second; once shown it stays for the operation.
        if (!s.shown) {
            EXPECT_FALSE(sawShown) << what << " at " << s.now - start;
            sawHidden = true;
        } else {
            sawShown = true;
            EXPECT_GT(s.now - start, 1000u) << what;
            EXPECT_GE(s.value, last) << what;
            last = s.value;
        }
    }
    EXPECT_TRUE(sawHidden) << what;
    EXPECT_TRUE(sawShown) << what << ": " << watch.samples.size() << " samples over "
                          << watch.samples.back().now - start << " ms";
    EXPECT_GT(last, 0) << what;
    EXPECT_GT(watch.paints, 0) << what;
    EXPECT_GT(watch.closeAttempts, 0) << what;
    EXPECT_EQ(watch.closesAccepted, 0) << what;
}

TEST(LargeDocumentProgress, OpeningAndSavingShowARisingStripAfterASecondAndRefuseToClose)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("large.qvp"), target = dir.filePath("large-saved.qvp");
    ASSERT_TRUE(WriteLarge(source.toStdWString()));
    NMessages boxes;
    ClearRecent();
    auto w = std::make_unique<MainWindow>();
    w->resize(800, 600);
    w->show();

    gNow = 100000;
    zelk::NSetTickSource(&SteppingClock);
    {
        NWatch watch(w.get());
        watch.timer.start();
        const uint64_t start = zelk::NTick();
        WidgetCanvas* c = MainMisc::OpenImage(source, true);
        watch.timer.stop();
        ASSERT_NE(c, nullptr) << boxes.texts().toStdString();
        EXPECT_EQ(c->Canvas()->Engine().LayerNum(), 10);
        ExpectWatched(watch, start, "open");
    }
    EXPECT_TRUE(w->Central()->Strip()->isHidden());
    {
        NWatch watch(w.get());
        WidgetCanvas::SetSavePathForTest(target);
        watch.timer.start();
        const uint64_t start = zelk::NTick();
        w->Ui()->action_FileSaveAs->trigger();
        watch.timer.stop();
        WidgetCanvas::SetSavePathForTest(QString());
        EXPECT_TRUE(QFileInfo::exists(target)) << boxes.texts().toStdString();
        ExpectWatched(watch, start, "save");
    }
    zelk::NSetTickSource(nullptr);
    EXPECT_FALSE(WidgetCentral::Processing());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().toStdString();
    CloseAll(*w);
    w.reset();
    ClearRecent();
}

} // namespace

} // namespace progress_open_save_test
