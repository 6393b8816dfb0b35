// Building a dialog in Japanese against building it in English, in the same run, over
// the program's main window shown offscreen: the new-canvas dialog, the brush editor and
// the gradient editor. English is what a fresh installation shows (translation off);
// Japanese looks every text up in the catalogue and lays out CJK glyphs. Goal: Japanese
// within 1.2 times English.
//
// Build/dialog/layout: dialog 0 the new-canvas dialog, 1 the brush editor, 2 the gradient
// editor; layout 0 the constructor alone, 1 the constructor and the first layout at the
// dialog's own size (what its first show adds before painting). Each iteration builds
// the dialog once in each language, the order alternating, and destroys it untimed. The
// iteration time is the Japanese build; en_ms, ja_ms and ja_over_en are the counters to
// read.
#include "app/dialogs/brush/dialog_brush_edit.h"
#include "app/dialogs/document/dialog_new.h"
#include "app/dialogs/misc/dialog_grad_edit.h"
#include "app/i18n/translation_manager.h"
#include "app/mainwindow/mainwindow.h"
#include "bench/front_bench_main.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int kEnglish = 0;
constexpr int kJapanese = 1;

// The program's main window, which the dialogs take as their parent.
MainWindow* g_window = nullptr;

std::unique_ptr<QWidget> MakeDialog(int dialog, MainWindow& parent)
{
    switch (dialog) {
    case 0: return std::make_unique<DialogNew>(&parent);
    case 1: return std::make_unique<DialogBrushEdit>(&parent);
    default: {
        // As the Gradient command opens it: the editing mode sets the caption.
        auto d = std::make_unique<DialogGradEdit>(&parent);
        d->SetGradMode();
        return d;
    }
    }
}

void SetLanguage(int language)
{
    Trans()->SetLanguage(zelk::NLanguage(language));
    Trans()->SetDoTranslate(language != kEnglish);
}

// The title and the label and button texts the dialog shows in that language: the two
// languages must differ, or the figures compare English with itself.
QString TextsIn(int dialog, int language, MainWindow& parent)
{
    SetLanguage(language);
    std::unique_ptr<QWidget> w = MakeDialog(dialog, parent);
    QString texts = w->windowTitle();
    for (const QLabel* label : w->findChildren<QLabel*>()) texts += '\n' + label->text();
    for (const QAbstractButton* button : w->findChildren<QAbstractButton*>()) texts += '\n' + button->text();
    return texts;
}

// Nanoseconds to build the dialog in that language; the dialog is destroyed afterwards,
// off the clock.
int64_t TimeBuild(int dialog, bool layOut, int language, MainWindow& parent)
{
    SetLanguage(language);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWidget> w = MakeDialog(dialog, parent);
    if (layOut) {
        w->ensurePolished();
        w->adjustSize();
    }
    const int64_t ns = clock.nsecsElapsed();
    benchmark::DoNotOptimize(w.get());
    w.reset();
    QCoreApplication::processEvents();
    return ns;
}

void Build(benchmark::State& state)
{
    MainWindow& window = *g_window;
    const int dialog = int(state.range(0));
    const bool layOut = state.range(1) != 0;
    const zelk::NLanguage language = Trans()->Language();
    const bool doTranslate = Trans()->DoTranslate();
    // One build of each outside the count: the first one loads fonts and resources.
    const QString english0 = TextsIn(dialog, kEnglish, window);
    const QString japanese0 = TextsIn(dialog, kJapanese, window);
    if (english0 == japanese0) {
        Trans()->SetLanguage(language);
        Trans()->SetDoTranslate(doTranslate);
        state.SkipWithError("the Japanese dialog shows the English texts");
        return;
    }
    int64_t english = 0, japanese = 0;
    bool englishFirst = true;
    for (auto _ : state) {
        if (englishFirst) english += TimeBuild(dialog, layOut, kEnglish, window);
        const int64_t ja = TimeBuild(dialog, layOut, kJapanese, window);
        japanese += ja;
        if (!englishFirst) english += TimeBuild(dialog, layOut, kEnglish, window);
        englishFirst = !englishFirst;
        state.SetIterationTime(double(ja) / 1e9);
    }
    Trans()->SetLanguage(language);
    Trans()->SetDoTranslate(doTranslate);
    const double n = double(state.iterations());
    state.counters["en_ms"] = double(english) / 1e6 / n;
    state.counters["ja_ms"] = double(japanese) / 1e6 / n;
    state.counters["ja_over_en"] = english > 0 ? double(japanese) / double(english) : 0.0;
    static const char* const names[] = {"new canvas", "brush editor", "gradient editor"};
    state.SetLabel(std::string(names[dialog]) + (layOut ? ", laid out" : ""));
}
BENCHMARK(Build)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"dialog", "layout"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunFrontBenchmarks(argc, argv, [](const QString&, MainWindow& window) {
        g_window = &window;
        return 0;
    });
}
