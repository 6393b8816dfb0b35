// File > New to the first paint of its dialog, with every remembered key set, a full
// size history (20 entries) and 50 known colour profiles, offscreen. The peer is a
// plain dialog of three tabs holding as many line edits and combo boxes, built, shown
// and painted the same way in the same run. Reported: milliseconds to the first paint;
// the goal is at most 100 ms.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/color_profiles.h"
#include "_vazav/heron/heron_manager.h"
#include "app/dialogs/document/dialog_new.h"
#include "app/mainwindow/mainwindow.h"
#include "bench/front_bench_main.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

// Times two dialogs from the start of their construction to their first paint, with the same stop
// condition. The callback in main sets gWindow and has Prepare write the profiles, settings and
// size history, all of which both benchmarks rely on being in place. The File > New run goes
// through onFileNew and gets hold of the dialog by a runner installed in DialogNew, while the peer
// builds its dialog itself. Both end in ShowUntilPainted, whose milliseconds they hand on as
// manual time.
MainWindow* gWindow = nullptr;
// Started just before each onFileNew.
QElapsedTimer gClock;

// Stops the clock at the watched widget's first paint.
class FirstPaint : public QObject {
public:
    bool painted = false;
    // The filter sees the event before the widget does, so it only raises the flag and returns
    // false; returning true would swallow the paint.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// The caller's clock is already running, so building the dialog counts too. It is read once the
// event loop has returned, when the paint that raised the flag has been handled.
double ShowUntilPainted(QWidget& w, const QElapsedTimer& clock)
{
    FirstPaint watch;
    w.installEventFilter(&watch);
    w.show();
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    w.removeEventFilter(&watch);
    // Hidden after the reading, so that the cost of hiding stays out of the result.
    w.hide();
    return ms;
}

void BM_FileNewToFirstPaint(benchmark::State& state)
{
    double shown = 0;
    // The runner pumps events only up to the first paint and then answers as a cancelled dialog
    // would. It holds shown by reference, so the old runner must be back before this function
    // returns.
    auto old = DialogNew::SetRunner([&](DialogNew& d) {
        shown = ShowUntilPainted(d, gClock);
        return int(QDialog::Rejected);
    });
    for (auto _ : state) {
        gClock.start();
        gWindow->onFileNew();
        // Manual time is given in seconds: 85 ms becomes 0.085.
        state.SetIterationTime(shown / 1000.0);
    }
    DialogNew::SetRunner(old);
}
BENCHMARK(BM_FileNewToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each round builds 36 line edits and 36 combo boxes over the tabs, plus two boxes of 27 entries
// below them. The widgets are made without a parent; the layouts and the tab widget adopt them, so
// d frees them all at the end of the round, after the time is taken.
void BM_PeerDialogToFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QDialog d(gWindow);
        auto* tabs = new QTabWidget;
        for (int t = 0; t < 3; ++t) {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            for (int i = 0; i < 12; ++i) {
                layout->addWidget(new QLineEdit(QString::number(i)));
                auto* box = new QComboBox;
                box->addItems({"pixel", "cm", "inch"});
                layout->addWidget(box);
            }
            tabs->addTab(page, QString::number(t));
        }
        auto* layout = new QVBoxLayout(&d);
        layout->addWidget(tabs);
        for (int i = 0; i < 2; ++i) {
            auto* box = new QComboBox;
            for (int k = 0; k < 27; ++k) box->addItem(QString("profile %1").arg(k));
            layout->addWidget(box);
        }
        state.SetIterationTime(ShowUntilPainted(d, clock) / 1000.0);
    }
}
BENCHMARK(BM_PeerDialogToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

bool Prepare(const QString& home, MainWindow& w)
{
    // 50 known profiles: copies of a packaged RGB and a packaged CMYK profile.
    const QString folder = home + "/profiles";
    QDir().mkpath(folder);
    zelk::CColorProfiles& profiles = zelk::HM()->Control()->Profiles();
    const QString sources[2] = {"/usr/share/color/icc/ghostscript/srgb.icc",
                                "/usr/share/color/icc/ghostscript/default_cmyk.icc"};
    for (int i = 0; i < 50; ++i) {
        const QString path = folder + QString("/p%1.icc").arg(i);
        // QFile::copy does not overwrite, so home must not hold these files yet. Even i copies the
        // RGB profile and odd i the CMYK one, 25 of each, which is why p0 and p1 can serve as the
        // remembered pair below.
        if (!QFile::copy(sources[i % 2], path)) return false;
        profiles.AddProfile(path.toStdWString());
    }
    // Checks what the profile lists hold, not what was copied, so a profile missing from them ends
    // the setup instead of shortening the lists unnoticed.
    if (profiles.NameRGB().size() + profiles.NameCMYK().size() != 50) return false;

    QSettings& s = *w.mainSettings();
    // Pixel sizes and strings agree: 4092 pixels at 350 dpi are 11.69 inches, and 2893 are 20.99
    // cm, kept as 21.0. Change them together.
    const std::pair<const char*, QVariant> keys[] = {
        {"tabIndex", 0},
        {"profileRGB", folder + "/p0.icc"},
        {"profileCMYK", folder + "/p1.icc"},
        {"width", 2893},
        {"height", 4092},
        {"dpi", 350},
        {"layer", 0},
        {"widthUnit", 1},
        {"heightUnit", 2},
        {"widthStr", "21.0"},
        {"heightStr", "11.69"},
        {"bgIndex", 1},
        {"bgColorR", 10},
        {"bgColorG", 20},
        {"bgColorB", 30},
        {"comicTemplate2", 5},
        {"comicDpi", "600"},
        {"comicNuritashi", "5"},
        {"comicFrameWidth", 16},
        {"comicBgIndex", 1},
        {"comicOuterWidth", "25.7"},
        {"comicOuterHeight", "36.4"},
        {"comicInnerWidth", "21.2"},
        {"comicInnerHeight", "30"},
        {"comicOuterWidthUnit", 1},
        {"comicOuterHeightUnit", 1},
        {"comicInnerWidthUnit", 1},
        {"comicInnerHeightUnit", 1},
        {"animeWidth", 1920},
        {"animeHeight", 1080},
        {"animeDpi", 350},
        {"animeWidthUnit", 0},
        {"animeHeightUnit", 0},
        {"animeWidthStr", "1920"},
        {"animeHeightStr", "1080"},
        {"animeFrame", 24},
        {"animeFps", 24},
        {"animeBgIndex", 1},
    };
    for (const auto& k : keys) s.setValue(QString("newDialog/") + k.first, k.second);
    s.sync();

    QSettings history(w.DataFiles().newHistory, QSettings::IniFormat);
    for (int i = 0; i < 20; ++i) {
        // Groups 0 to 19 hold the sizes 10 x 20 to 29 x 39, so no two entries are equal. Without
        // the matching endGroup the next entry would nest under this one, as 0/1/width.
        history.beginGroup(QString::number(i));
        history.setValue("width", 10 + i);
        history.setValue("height", 20 + i);
        history.setValue("widthUnit", "cm");
        history.setValue("heightUnit", "inch");
        history.setValue("dpi", 350);
        history.endGroup();
    }
    history.sync();
    // Asked after sync(), since a failed write shows in the status only once the file has been
    // written.
    return history.status() == QSettings::NoError;
}

} // namespace

int main(int argc, char** argv)
{
    return RunFrontBenchmarks(argc, argv, [](const QString& home, MainWindow& w) {
        gWindow = &w;
        return Prepare(home, w) ? 0 : 3;
    });
}
