// The status line of a canvas as the user reads it: held keys, size in pixels and in
// centimetres at the document's resolution, resolution, zoom truncated, the mirror
// mark and the two captions, three blanks between the parts; and when a composed line
// reaches the status bar.
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk_sys.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NStatusCase {
    int width, height, dpi;
    double zoom;
    bool mirror;
    std::vector<int> keys;
    const char* expected; // up to the captions
};

class StatusLine : public ::testing::TestWithParam<NStatusCase> {};

TEST_P(StatusLine, ReadsAsTheUserSeesIt)
{
    const NStatusCase& c = GetParam();
    zelk::HeronManager manager;
    zelk::HeronCanvas canvas(&manager);
    canvas.Initialize(c.width, c.height, c.dpi);
    canvas.View()->Info()->SetZoom(c.zoom);
    canvas.View()->Info()->SetUseMirror(c.mirror);
    zelk::KeyEventClear();
    for (int k : c.keys) zelk::KeyEventDown(k);
    const QString line = zelk::HeronQt::composeStatusTitle(canvas);
    zelk::KeyEventClear();
    // The captions follow after three blanks each.
    ASSERT_TRUE(line.startsWith(QString(c.expected) + "   ")) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLine,
    ::testing::Values(
        NStatusCase{2480,
                    3508,
                    300,
                    0.5,
                    false,
                    {Qt::Key_Control},
                    "[Ctrl]    2480 * 3508 pixel   (21 * 29.7cm)   300 dpi   50 %"},
        NStatusCase{100, 100, 72, 1.0, false, {}, "100 * 100 pixel   (3.5 * 3.5cm)   72 dpi   100 %"},
        NStatusCase{300, 200, 96, 0.333, false, {}, "300 * 200 pixel   (7.9 * 5.3cm)   96 dpi   33 %"},
        NStatusCase{300, 200, 96, 1.999, false, {}, "300 * 200 pixel   (7.9 * 5.3cm)   96 dpi   199 %"},
        NStatusCase{300, 200, 96, 1.0, true, {}, "300 * 200 pixel   (7.9 * 5.3cm)   96 dpi   100 % (Flip)"},
        NStatusCase{64,
                    64,
                    72,
                    1.0,
                    false,
                    {Qt::Key_Alt, Qt::Key_Space},
                    "[Space] [Alt]    64 * 64 pixel   (2.3 * 2.3cm)   72 dpi   100 %"},
        NStatusCase{64,
                    64,
                    72,
                    1.0,
                    false,
                    {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Space},
                    "[Space] [Ctrl] [Shift] [Alt]    64 * 64 pixel   (2.3 * 2.3cm)   72 dpi   100 %"}));

TEST(StatusBar, APendingLineShowsOnceAndAHiddenBarDropsIt)
{
    QMainWindow window;
    window.statusBar();
    window.show();
    zelk::HeronQt* hq = zelk::HQ();
    hq->SetStatusBar(window.statusBar());
    hq->updateStatusTitle(QString("first"));
    EXPECT_TRUE(hq->m_statusPending);
    hq->applyStatusTitle();
    EXPECT_EQ(window.statusBar()->currentMessage(), QString("first"));
    EXPECT_FALSE(hq->m_statusPending);

    hq->updateStatusTitle(QString("first")); // unchanged: nothing pending
    EXPECT_FALSE(hq->m_statusPending);

    window.statusBar()->hide();
    hq->updateStatusTitle(QString("dropped"));
    hq->applyStatusTitle();
    EXPECT_FALSE(hq->m_statusPending);
    window.statusBar()->show();
    hq->applyStatusTitle();
    EXPECT_NE(window.statusBar()->currentMessage(), QString("dropped"));
    hq->updateStatusTitle(QString("next"));
    hq->applyStatusTitle();
    EXPECT_EQ(window.statusBar()->currentMessage(), QString("next"));
    hq->SetStatusBar(nullptr);
    hq->updateStatusTitle(QString());
    hq->applyStatusTitle();
}

// A button's tip takes the bar's place while the pointer is over it; when the pointer
// leaves, the bar is cleared, and the line must come back at the next showing.
TEST(StatusBar, TheLineComesBackAfterAButtonsTip)
{
    QMainWindow window;
    window.statusBar();
    window.show();
    zelk::HeronQt* hq = zelk::HQ();
    hq->SetStatusBar(window.statusBar());
    hq->updateStatusTitle(QString("line"));
    hq->applyStatusTitle();
    ASSERT_EQ(window.statusBar()->currentMessage(), QString("line"));
    const auto tip = [&](const QString& text) {
        QStatusTipEvent e(text);
        bool refresh = false, consumed = false;
        hq->onMainWindowEvent(refresh, consumed, &e);
        EXPECT_FALSE(consumed);
        QCoreApplication::sendEvent(&window, &e);
    };
    tip("Bucket Tool");
    hq->applyStatusTitle();
    EXPECT_EQ(window.statusBar()->currentMessage(), QString("Bucket Tool")) << "the tip stays while shown";
    tip(QString());
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    hq->applyStatusTitle();
    EXPECT_EQ(window.statusBar()->currentMessage(), QString("line"));
    hq->SetStatusBar(nullptr);
    hq->updateStatusTitle(QString());
    hq->applyStatusTitle();
}

} // namespace
