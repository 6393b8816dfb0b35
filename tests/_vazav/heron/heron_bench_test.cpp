// The stroke benchmark's standard runs: every kind draws, reports and leaves the
// profiler as it found it.
#include "_vazav/heron/heron_bench.h"
#include "zelk/core/vazav_bench.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk {
namespace {

// Ellipse(5000, 5000) is centred on (2500, 2500) with a radius of 0.9 * 2500 = 2250. Sample i lies
// at i / 1000 of a turn, so the last one stops at 0.999 and does not repeat the first point.
// Pressure climbs along the same fraction: 0.1 + 0.9 * 0.999 = 0.9991.
TEST(HeronBench, TheEllipseStartsAtTheRightAndStopsOneThousandthShort)
{
    const std::vector<NStrokeEvent> e = HeronBench::Ellipse(5000, 5000);
    ASSERT_EQ(e.size(), 1000u);
    EXPECT_DOUBLE_EQ(e[0].x, 2500 + 0.9 * 2500);
    EXPECT_DOUBLE_EQ(e[0].y, 2500);
    EXPECT_DOUBLE_EQ(e[0].pressure, 0.1);
    EXPECT_NEAR(e[999].pressure, 0.9991, 1e-12);
    const double a = 2 * 3.14159265358979323846 * 0.999;
    EXPECT_NEAR(e[999].x, 2500 + 2250 * std::cos(a), 1e-9);
    EXPECT_NEAR(e[999].y, 2500 + 2250 * std::sin(a), 1e-9);
}

TEST(HeronBench, StrokeTestKindsRunAndAppendTheirReport)
{
    const wchar_t* titles[] = {L"Stroke OldPen (8): ", L"Stroke Unified (16): ", L"Stroke Unified (64): ",
                               L"Stroke Unified (AA Soft): ", L""};
    // Kind 7 pairs with the empty title: a kind without a name of its own still has to run and
    // report.
    const int kinds[] = {0, 1, 2, 3, 7};
    for (int i = 0; i < 5; ++i) {
        const bool enabled = VazavBench()->Enabled();
        std::vector<std::wstring> lines = {L"kept"};
        CImageTile<CImage32> image;
        const int64_t ms = HeronBench::StrokeTest(kinds[i], image, lines);
        EXPECT_GE(ms, 0);
        EXPECT_EQ(VazavBench()->Enabled(), enabled);
        EXPECT_EQ(image.Width(), 5000);
        EXPECT_EQ(image.Height(), 5000);
        // Fatal, since the checks below index into the lines.
        ASSERT_GE(lines.size(), 9u);
        EXPECT_EQ(lines[0], L"kept");
        EXPECT_EQ(lines[1], L"");
        EXPECT_EQ(lines[2], std::wstring(32, L'-'));
        // Each named title ends in a space and the report adds another, so two spaces stand before
        // the number.
        EXPECT_EQ(lines[3], std::wstring(titles[i]) + L" " + std::to_wstring(ms) + L" ms");
        EXPECT_EQ(lines[4], lines[2]);
        EXPECT_EQ(lines[5], L"[Brush]");
        // The counters of both reports are cleared again.
        for (int slot = 0; slot <= 35; ++slot) EXPECT_EQ(VazavBench()->Ms(slot), 0) << slot;
    }
}

} // namespace
} // namespace zelk
