// A filter cancelled after its first progress report, serially and on the pool:
// it must answer false and leave a sparse 32-bit layer exactly as it was.
#pragma once

#include "zelk/core/image_tile.h"
#include "zelk/filter/filter_info.h"
#include "tests/zelk/blend/mask_test_util.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>

#include <atomic>

namespace zelk::test {

inline std::atomic<int>& CancelReports()
{
    static std::atomic<int> reports{0};
    return reports;
}
inline bool CancelAfterFirst(CCallbackInfo) { return ++CancelReports() < 2; }

// run(info, layer) runs the filter.
template <class Run>
void ExpectCancelKeepsLayer(int w, int h, Run run)
{
    RunnerSettings settings;
    RunnerSettings::EveryReportDue();
    for (bool parallel : {false, true}) {
        if (parallel) RunnerSettings::Parallel(4);
        else RunnerSettings::Serial();
        CImageTile<CImage32> img, before;
        ASSERT_TRUE(img.Resize(w, h) && before.Resize(w, h));
        for (int y = 0; y < h; y += 5)
            for (int x = 0; x < w; x += 3) {
                Put(img, x, y, MakeBpp32(0xff000000u | uint32_t(x * 977 + y)));
                Put(before, x, y, MakeBpp32(0xff000000u | uint32_t(x * 977 + y)));
            }
        CFilterInfo info;
        info.Set(img, &CancelAfterFirst);
        CancelReports() = 0;
        EXPECT_FALSE(run(&info, img)) << parallel;
        EXPECT_GE(CancelReports().load(), 2) << parallel;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(Get(img, x, y).argb, Get(before, x, y).argb) << x << "," << y;
    }
}

} // namespace zelk::test
