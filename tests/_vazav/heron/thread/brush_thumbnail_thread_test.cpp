// Brush list thumbnails drawn on the thread pool while the list keeps painting, brushes
// change and their thumbnails are dropped: every task works on its own copy and image,
// and what the list finally shows is each brush's icon as it is now.
#include "_vazav/dab/brush_preview.h"
#include "_vazav/panel/brush_list_view.h"
#include "tests/zelk/core/qt_test_app.h"
#include "zelk/core/vazav.h"

#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zelk;

TEST(BrushThumbnailThreads, ChangedBrushesEndWithTheirCurrentIcon)
{
    test::QtTestApplication();
    CVazav::SetUIMag(1.0);
    std::vector<CBrushInfo> brushes(24);
    const TBrushType types[] = {BrushPen, BrushAir, BrushWC, BrushEraser, BrushBlur, BrushMix};
    for (size_t i = 0; i < brushes.size(); ++i) {
        brushes[i].SetType(types[i % 6]);
        brushes[i].SetSize(3 + double(i), true);
    }
    std::vector<CBrushListGroup> groups;
    int active = 0, scroll = 0;
    {
        CVazavBrushListView view;
        view.SetMode(1);
        view.Initialize(0, &brushes, &groups, &active, &scroll);
        view.OnResize(300, 24 * view.HL(), 0, 0);
        for (int round = 0; round < 20; ++round) {
            view.UpdateView(nullptr, false);
            view.OnTimer();
            // A brush changes under a thumbnail that may be drawing.
            CBrushInfo& b = brushes[size_t(round % 24)];
            b.SetSize(b.Size() + 1, true);
            view.ClearCache(&b);
        }
        int tries = 0;
        bool all = false;
        while (!all && tries++ < 3000) {
            view.UpdateView(nullptr, false);
            view.OnTimer();
            all = view.PendingThumbnails() == 0;
            for (const CBrushInfo& b : brushes) all = all && view.GetCache(&b, nullptr, false, nullptr);
            if (!all) QThread::msleep(2);
        }
        ASSERT_TRUE(all);
        for (const CBrushInfo& b : brushes) {
            CImage32 want(view.ThumbWidth(), view.HL());
            want.Fill(MakeBpp32(0u));
            CBrushPreview::DrawForList(&b, &want, 0);
            EXPECT_TRUE(view.GetCache(&b, nullptr, false, nullptr)->IsSame(&want)) << b.Size();
        }
        // Tasks still under way when the list goes are waited for.
        view.ClearCache();
        view.UpdateView(nullptr, false);
        view.OnTimer();
    }
}

} // namespace
