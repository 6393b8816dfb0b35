// The brush-script editor's hot paths, on the offscreen platform.
//
// Rehighlight/lines: one character typed into the middle line of a script of that
// many lines in the editor's document (Sample 4 repeated) and taken out again; the highlighter matches only
// the changed line against its rules. Goal: both edits within one 60 Hz frame (16 ms).
// The peer is a highlighter with an empty highlightBlock on the same document, which
// measures the document's own change handling.
//
// TestRun/kind: the editor's test run, the sample stroke drawn into a preview of the
// editor's size: kind 0 Sample 4 (the pen script, loaded afresh as every run does),
// kind 1 the default pen drawn the same way, the peer.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/dab/brush_preview.h"
#include "app/dialogs/brush/code_editor.h"
#include "app/dialogs/brush/dialog_bs.h"
#include "app/dialogs/brush/highlighter_bs.h"
#include "zelk/core/image_view.h"

#include <QApplication>
#include <QFile>
#include <QSyntaxHighlighter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

void EnsureApplication()
{
    static QApplication* app = nullptr;
    if (app) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_script_editor";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

class EmptyHighlighter : public QSyntaxHighlighter {
public:
    explicit EmptyHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}
    int calls = 0;

protected:
    void highlightBlock(const QString&) override { ++calls; }
};

// The editor's highlighter, counting its lines so that the run shows it worked.
class CountedHighlighter : public HighlighterBS {
public:
    explicit CountedHighlighter(QTextDocument* document) : HighlighterBS(document) {}
    int calls = 0;

protected:
    void highlightBlock(const QString& text) override
    {
        ++calls;
        HighlighterBS::highlightBlock(text);
    }
};

QString LongScript(int lines)
{
    const QStringList sample = DialogBS::SampleText(3).split('\n');
    QStringList text;
    while (text.size() < lines) text << sample;
    return text.mid(0, lines).join('\n');
}

template <class Highlighter>
void Rehighlight(benchmark::State& state)
{
    EnsureApplication();
    const int lines = int(state.range(0));
    // The editor's own document: its layout is what reports the changes.
    CodeEditor editor;
    editor.setLineWrapMode(QPlainTextEdit::NoWrap);
    editor.setPlainText(LongScript(lines));
    QTextDocument& doc = *editor.document();
    Highlighter highlighter(&doc);
    // The first highlighting waits for the event loop; until it ran, edits are not seen.
    QCoreApplication::processEvents();
    // A line with names, a keyword, a string and a comment.
    QTextBlock block = doc.findBlockByNumber(lines / 2);
    QTextCursor cursor(block);
    cursor.insertText("  bs_ellipse(x, y, w, w, 0, 0, 0, 0, a) -- \"dab\" end");
    highlighter.calls = 0;
    for (auto _ : state) {
        cursor.setPosition(block.position() + 2);
        cursor.insertText("x");
        cursor.deletePreviousChar();
    }
    state.counters["lines"] = lines;
    state.counters["highlighted_per_edit"] =
        benchmark::Counter(double(highlighter.calls) / double(2 * std::max<int64_t>(1, state.iterations())));
}

void Rehighlight(benchmark::State& state) { Rehighlight<CountedHighlighter>(state); }
void RehighlightPeer(benchmark::State& state) { Rehighlight<EmptyHighlighter>(state); }

void TestRun(benchmark::State& state)
{
    EnsureApplication();
    QTemporaryDir folder;
    const std::wstring previous = zelk::CBrushScriptState::Folder();
    zelk::CBrushScriptState::SetFolder(folder.path().toStdWString());
    {
        QFile file(folder.filePath(QString::fromStdWString(DialogBS::fn())));
        file.open(QIODevice::WriteOnly);
        file.write(DialogBS::SampleText(3).toUtf8());
    }
    zelk::CBrushInfo brush;
    if (state.range(0) == 0) {
        brush.SetProgram();
        brush.m_prop.m_fileName = DialogBS::fn();
        zelk::CVazavBrushProgram::SetParam(&brush, true, false);
    }
    zelk::CImageView image(400, 120);
    for (auto _ : state) {
        const std::string error = zelk::CBrushPreview::Draw(&brush, &image, 0);
        if (!error.empty()) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image.PixelAddress(200, 60));
    }
    zelk::CBrushScriptState::SetFolder(previous);
}

} // namespace

BENCHMARK(Rehighlight)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RehighlightPeer)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TestRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
