// The text tool on the real main window, on a 400 x 300 canvas: a text within the
// limits is drawn, one beyond them (too many characters, or too many pixels once drawn
// at the largest size the dialog offers) is refused in the dialog with its reason and
// adds no layer; either way the process's peak memory stays far below what the text
// times its size would take.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_text.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/canvas_text_tool.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/misc/dialog_text.h"
#include "app/mainwindow/install_text_dialogs.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/peak_memory.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/panel/text_balloon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace text_cost_test {
namespace {

std::atomic<uint64_t> g_now{0};
uint64_t TestClock() { return g_now.load(); }

using mh_peak::ResetPeak;
using mh_peak::StatusKiB;

class TextCost : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallTextDialogs();
        zelk::NSetTickSource(&TestClock);
        g_now = 500000;
        SetCanvasPromptHook([this](const NCanvasPrompt& p) {
            if (p.kind == NCanvasPrompt::Warning) m_warnings << p.text;
            return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Rejected) : int(QMessageBox::No);
        });
        m_window = std::make_unique<NWindow>(1);
        m_window->w->resize(900, 700);
        m_window->w->show();
    }
    void TearDown() override
    {
        DialogText::SetRunner(nullptr);
        zelk::NSetTickSource(nullptr);
        zelk::HM()->Tool()->SetBrushPen();
        CloseAll();
        SetCanvasPromptHook(nullptr);
        m_window.reset();
    }
    void CloseAll()
    {
        m_window->w->Central()->Area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    WidgetCanvas* Open(int w, int h, int dpi)
    {
        auto* canvas = new WidgetCanvas(nullptr, nullptr);
        EXPECT_TRUE(canvas->Initialize(w, h, dpi, zelk::Layer32Bpp));
        m_window->w->AfterInitChild(canvas, L"text");
        QCoreApplication::processEvents();
        return canvas;
    }

    std::unique_ptr<NWindow> m_window;
    QStringList m_warnings;
};

TEST_F(TextCost, ATextBeyondTheLimitsIsRefusedAndNoTextTakesMemoryOutOfProportion)
{
    struct NCase {
        const char* name;
        QString text;
        const char* size;
        int dpi;
        bool drawn;
    };
    QString lines;
    for (int i = 0; i < 10000; ++i) lines += "line\n";
    const NCase cases[] = {
        {"a word at the largest size", "Hello", "1024", 350, false},
        {"a word at the largest size, 72 dpi", "Hello", "1024", 72, true},
        {"ten thousand lines at the largest size", lines, "1024", 72, false},
        {"a megabyte at the largest size", QString(1 << 20, QLatin1Char('x')), "1024", 72, false},
        {"a megabyte at the usual size", QString(1 << 20, QLatin1Char('x')), "10", 350, false},
        {"a line at the usual size", "Heron over the water", "10", 350, true},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetCanvas* w = Open(400, 300, c.dpi);
        zelk::HM()->Tool()->SetText();
        bool refusalShown = false;
        DialogText::SetRunner([&](DialogText& d) {
            d.m_size->setEditText(QString::fromLatin1(c.size));
            d.m_text->setPlainText(c.text);
            g_now += DialogText::QUIET_MS;
            d.Tick();
            refusalShown = !d.m_refusal->isHidden();
            return true;
        });
        const int64_t before = StatusKiB("VmRSS:");
        ASSERT_TRUE(ResetPeak());
        ASSERT_TRUE(RunCanvasTextTool(*w, 10, 10, 10, 10));
        const int64_t peakMiB = (StatusKiB("VmHWM:") - before) / 1024;
        const zelk::CVazavEngine& doc = w->Canvas()->Engine();
        EXPECT_LT(peakMiB, 768) << "peak memory grew by " << peakMiB << " MiB";
        EXPECT_EQ(refusalShown, !c.drawn);
        if (c.drawn) {
            ASSERT_EQ(doc.LayerNum(), 2);
            const zelk::CVazavLayer* l = doc.LayerAt(1);
            ASSERT_TRUE(l->IsText());
            EXPECT_GT(l->Img32().Width(), 1);
            EXPECT_LE(int64_t(l->Img32().Width()) * l->Img32().Height(), zelk::CTextBalloon::MAX_PIXELS);
        } else {
            EXPECT_EQ(doc.LayerNum(), 1) << "a refused text adds no layer";
        }
        CloseAll();
    }
}

// The largest text the dialog takes at its usual size (10 pt, plain), in lines of a
// hundred characters; whatever earlier dialogs left behind is reset.
void SetLargestUsualText(DialogText& d)
{
    d.m_size->setEditText("10");
    d.m_unit->setCurrentIndex(0);
    for (QCheckBox* c : {d.m_bold, d.m_italic, d.m_strike}) c->setChecked(false);
    for (QSpinBox* s : {d.m_charSpacing, d.m_lineSpacing, d.m_edgeWidth[0], d.m_edgeWidth[1]}) s->setValue(0);
    d.m_rot->setValue(0);
    QString text;
    for (int i = 0; i < zelk::CTextBalloon::MAX_CHARS / 100; ++i)
        text += QString(100, QLatin1Char('x')) + "\n";
    d.m_text->setPlainText(text);
    EXPECT_TRUE(d.TextFits());
}

// While the accepted text draws, a timer of the window's event loop keeps being served
// within a frame or two; the whole text lands on the layer.
TEST_F(TextCost, TheWindowAnswersWhileALongTextDraws)
{
    WidgetCanvas* w = Open(400, 300, 350);
    zelk::HM()->Tool()->SetText();
    QElapsedTimer clock;
    std::vector<qint64> served;
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] { served.push_back(clock.elapsed()); });
    DialogText::SetRunner([&](DialogText& d) {
        SetLargestUsualText(d);
        ticker.start();
        clock.start();
        return true;
    });
    ASSERT_TRUE(RunCanvasTextTool(*w, 10, 10, 10, 10));
    const qint64 end = clock.elapsed();
    ticker.stop();
    ASSERT_GE(served.size(), 3u) << "no event was served during " << end << " ms of drawing";
    // Between the first and the last event served while the text drew.
    qint64 gap = 0;
    for (size_t i = 1; i < served.size(); ++i) gap = std::max(gap, served[i] - served[i - 1]);
    // The draw yields every few milliseconds; the bound leaves room for a machine busy
    // with other work, and still fails a draw that holds the window for its whole length.
    EXPECT_LT(gap, 250) << "the window went " << gap << " ms without answering (" << end << " ms in all)";
    const zelk::CVazavEngine& doc = w->Canvas()->Engine();
    ASSERT_EQ(doc.LayerNum(), 2);
    // The last line lies far below the 300 pixels of the canvas, and is drawn too.
    const zelk::CVazavLayer* l = doc.LayerAt(1);
    EXPECT_GT(l->Img32().Height(), 300 * 10);
    bool inkAtTheEnd = false;
    for (int y = l->Img32().Height() - 80; y < l->Img32().Height() && !inkAtTheEnd; ++y)
        for (int x = 0; x < 200 && !inkAtTheEnd; ++x) inkAtTheEnd = l->Img32().PixelGetAverage(x, y, 0).a > 0;
    EXPECT_TRUE(inkAtTheEnd);
}

// Cancel on the progress of a long text drops the text: no layer stays, the previous
// layer is current again, and there is nothing to undo.
TEST_F(TextCost, CancelWhileALongTextDrawsAddsNoLayer)
{
    WidgetCanvas* w = Open(400, 300, 350);
    zelk::HM()->Tool()->SetText();
    const int before = w->Canvas()->Engine().ActiveIndex();
    int reports = 0;
    CCancellableProgress::SetReportHook([&](CCancellableProgress& p) {
        ++reports;
        p.Dialog()->cancel();
    });
    DialogText::SetRunner([&](DialogText& d) {
        SetLargestUsualText(d);
        // Once the drawing has begun, its second has passed: the progress shows.
        QTimer::singleShot(0, [] { g_now += 2 * CCancellableProgress::kShowAfterMs; });
        return true;
    });
    ASSERT_TRUE(RunCanvasTextTool(*w, 10, 10, 10, 10));
    CCancellableProgress::SetReportHook(nullptr);
    EXPECT_GE(reports, 1);
    const zelk::CVazavEngine& doc = w->Canvas()->Engine();
    EXPECT_EQ(doc.LayerNum(), 1);
    EXPECT_EQ(doc.ActiveIndex(), before);
    EXPECT_FALSE(w->Canvas()->Data()->Undo()->CanUndo());
}

// OK on a text beyond the limits answers with the reason and keeps the dialog open.
TEST_F(TextCost, OkOnATextBeyondTheLimitsSaysWhyAndStaysOpen)
{
    WidgetCanvas* w = Open(400, 300, 350);
    zelk::HM()->Tool()->SetText();
    bool open = false;
    DialogText::SetRunner([&](DialogText& d) {
        d.m_text->setPlainText(QString(zelk::CTextBalloon::MAX_CHARS + 1, QLatin1Char('x')));
        d.show();
        d.m_buttons->button(QDialogButtonBox::Ok)->click();
        open = d.isVisible();
        d.hide();
        return false;
    });
    m_warnings.clear();
    ASSERT_TRUE(RunCanvasTextTool(*w, 10, 10, 10, 10));
    EXPECT_TRUE(open);
    ASSERT_EQ(m_warnings.size(), 1);
    EXPECT_EQ(m_warnings[0], DialogText::TooLargeText());
    EXPECT_TRUE(m_warnings[0].contains("10000")) << m_warnings[0].toStdString();
    EXPECT_EQ(w->Canvas()->Engine().LayerNum(), 1);
}

} // namespace
} // namespace text_cost_test
