// Comic panels drawn on a vector layer are walls for every fill that reads the
// canvas: the bucket, the gap-closing bucket, the magic wand with and without gap
// closing and the closed-area lasso fill take exactly the inside of the panel when
// clicked there, on an edited raster layer that holds no line art of its own.
#include "_vazav/fill/bucket_action.h"
#include "_vazav/fill/lasso_fill.h"
#include "_vazav/fill/select_wand.h"
#include "tests/_vazav/fill/fill_test_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace zelk {
namespace vector_frame_walls_test {
namespace {

using test::NFillCanvas;

constexpr int S = 300;
// The panel and its line width: the line is the band of the outline's inner pixels.
const NRECT kPanel(50, 50, 100, 80);
constexpr int kLine = 3;
const TBpp32 kRed = MakeBpp32(0xFFFF0000u);

bool Inside(int x, int y)
{
    return x >= kPanel.x + kLine && x < kPanel.x + kPanel.width - kLine && y >= kPanel.y + kLine &&
           y < kPanel.y + kPanel.height - kLine;
}

struct NWallCase {
    std::string name;
    // Draws the panel on the vector layer.
    std::function<void(CVazavVector&)> panel;
    // Runs the fill with the canvas as reference and answers the canvas-sized map of
    // what it took.
    std::function<std::vector<char>(NFillCanvas&)> fill;
};

void PrintTo(const NWallCase& c, std::ostream* os) { *os << c.name; }

std::vector<char> Painted(NFillCanvas& c, const std::function<void()>& run)
{
    const std::vector<uint64_t> before = c.Snapshot();
    run();
    return test::ChangedOnCanvas(c, before);
}

std::vector<char> Selected(NFillCanvas& c)
{
    std::vector<char> out(size_t(S) * S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) out[size_t(y) * S + size_t(x)] = TilePixel(c.Selection(), x, y).v != 0;
    return out;
}

std::vector<char> Bucket(NFillCanvas& c)
{
    return Painted(c, [&] { EventFillBucket(*c.ev, 100, 90, kRed, nullptr); });
}

std::vector<char> Wand(NFillCanvas& c)
{
    EventSelectWand(*c.ev, 100, 90, SelectOpNew, 0, nullptr);
    return Selected(c);
}

std::vector<char> Lasso(NFillCanvas& c)
{
    NClosedFillOptions& o = c.control.closedFill;
    o.on = true;
    o.options[0] = ClosedTransparentWhite;
    o.options[1] = 0;
    o.switches[0] = false;
    o.switches[1] = true;
    o.values[0] = 1;
    // An outline around the whole panel, a point every two pixels.
    std::vector<CVector2<double>> p;
    for (double x = 30; x < 180; x += 2) p.push_back({x, 30});
    for (double y = 30; y < 160; y += 2) p.push_back({180, y});
    for (double x = 180; x > 30; x -= 2) p.push_back({x, 160});
    for (double y = 160; y > 30; y -= 2) p.push_back({30, y});
    return Painted(c, [&] { EventFillLasso(*c.ev, p, kRed, 255); });
}

void FrameRect(CVazavVector& v) { v.SetFrameRect(kPanel.x, kPanel.y, kPanel.width, kPanel.height, kLine); }
void PolygonalFrame(CVazavVector& v)
{
    const double x0 = kPanel.x, y0 = kPanel.y, x1 = x0 + kPanel.width, y1 = y0 + kPanel.height;
    v.SetFrame({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, kLine);
}

std::vector<NWallCase> Cases()
{
    const std::pair<const char*, std::function<void(CVazavVector&)>> panels[] = {
        {"FrameRect", FrameRect}, {"PolygonalFrame", PolygonalFrame}};
    const std::pair<const char*, std::function<std::vector<char>(NFillCanvas&)>> fills[] = {
        {"Bucket", Bucket},
        {"GapClosingBucket",
         [](NFillCanvas& c) {
             c.control.bucket.gap = 4;
             return Bucket(c);
         }},
        {"Wand", Wand},
        {"GapClosingWand",
         [](NFillCanvas& c) {
             c.control.wand.gap = 4;
             return Wand(c);
         }},
        {"ClosedAreaLasso", Lasso},
    };
    std::vector<NWallCase> v;
    for (const auto& p : panels)
        for (const auto& f : fills) v.push_back({std::string(f.first) + "_" + p.first, p.second, f.second});
    return v;
}

class VectorFrameWalls : public ::testing::TestWithParam<NWallCase> {};

TEST_P(VectorFrameWalls, FillTakesTheInsideOfThePanel)
{
    const NWallCase& k = GetParam();
    NFillCanvas c(test::T32, S, S);
    CVazavLayer* vector = test::AddKind(c.doc, LayerVector, L"panels");
    ASSERT_NE(vector, nullptr);
    CVazavVector* panel = c.doc.AddVector(vector, 0);
    ASSERT_NE(panel, nullptr);
    panel->Prop().m_color = MakeBpp32(0xFF000000u);
    k.panel(*panel);
    vector->OnUpdate(false);
    c.doc.SetActive(0);
    c.doc.UpdateCopy();

    const std::vector<char> got = k.fill(c);
    int wrong = 0, inside = 0;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const bool want = Inside(x, y);
            inside += want;
            if ((got[size_t(y) * S + size_t(x)] != 0) != want && ++wrong <= 3)
                ADD_FAILURE() << "at " << x << "," << y << (want ? " not taken" : " taken");
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(inside, (kPanel.width - 2 * kLine) * (kPanel.height - 2 * kLine));
}

INSTANTIATE_TEST_SUITE_P(, VectorFrameWalls, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace vector_frame_walls_test
} // namespace zelk
