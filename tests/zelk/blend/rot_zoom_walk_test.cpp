// The rotate-zoom blit over destinations of many blocks, against a pixel-by-pixel
// model of its fixed-point contract: whatever order it walks the destination in, and
// whether it copies runs, every pixel is the one the contract gives. And the reach of
// a source rectangle: the destination pixels that can change when it does.
#include "zelk/blend/rot_zoom.h"

#include "zelk/core/cpu_features.h"
#include "zelk/core/image_view.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace rot_zoom_walk_test {

using namespace zelk;

namespace {

// Unique colours on the right, runs of equal ones on the left, so the smooth blit's
// shortcut for four equal pixels is taken too.
TBpp32 SourceColour(int x, int y)
{
    if (x < 60) return MakeBpp32(0xFF000000u | uint32_t(x / 7 * 40) << 16 | uint32_t(y / 5 * 9) << 8 | 0x33u);
    return MakeBpp32(0xFF000000u | (uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu));
}

template <class Image>
void Paint(Image& img)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) img.PixelSet(x, y, SourceColour(x, y));
}

const uint32_t kUntouched = 0x12345678u;

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The mapping as the header states it, term by term.
struct NModel {
    int64_t u0, v0, ux, vx, uy, vy;
    int sw, sh;

    NModel(int W, int H, int sw_, int sh_, double angle, double scale, double fx, double fy, int cx, int cy)
        : sw(sw_), sh(sh_)
    {
        const double inv = 1.0 / scale, c = std::cos(angle), s = std::sin(angle);
        const double hw = -(W / 2) * fx, hh = -(H / 2) * fy;
        auto fixed = [](double v) { return int64_t(v * 65536.0); };
        ux = fixed(fx * inv * c);
        vx = fixed(fx * inv * s);
        uy = fixed(inv * std::cos(angle + M_PI / 2));
        vy = fixed(inv * std::sin(angle + M_PI / 2));
        u0 = fixed(cx + inv * (c * hw - s * hh)) + ux / 2 + uy / 2;
        v0 = fixed(cy + inv * (hh * c + hw * s)) + vx / 2 + vy / 2;
    }

    // The pixel the blit must leave at (X, Y); was: what it held before.
    uint32_t At(int X, int Y, bool smooth, uint32_t was) const
    {
        const int64_t u = u0 + X * ux + Y * uy, v = v0 + X * vx + Y * vy;
        if (!smooth) {
            const int64_t i = FloorDiv(u, 65536), j = FloorDiv(v, 65536);
            return i >= 0 && j >= 0 && i < sw && j < sh ? SourceColour(int(i), int(j)).argb : was;
        }
        const int64_t su = u - 32768, sv = v - 32768;
        const int64_t i = FloorDiv(su, 65536), j = FloorDiv(sv, 65536);
        if (i < 0 || j < 0 || i >= sw - 1 || j >= sh - 1) return 0;
        const uint32_t p[4] = {SourceColour(int(i), int(j)).argb, SourceColour(int(i) + 1, int(j)).argb,
                               SourceColour(int(i), int(j) + 1).argb,
                               SourceColour(int(i) + 1, int(j) + 1).argb};
        if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3]) return p[0];
        const uint32_t f = uint32_t(FloorDiv(su, 256) & 255), g = uint32_t(FloorDiv(sv, 256) & 255);
        const uint32_t w[4] = {((256 - f) * (255 - g)) >> 8, ((f + 1) * (255 - g)) >> 8, ((256 - f) * g) >> 8,
                               0};
        const uint32_t w11 = 255 - w[0] - w[1] - w[2];
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sum = (p[0] >> shift & 255) * w[0] + (p[1] >> shift & 255) * w[1] +
                                 (p[2] >> shift & 255) * w[2] + (p[3] >> shift & 255) * w11 + 510;
            out |= (sum >> 8 & 255) << shift;
        }
        return out;
    }
};

struct WalkCase {
    const char* name;
    double angle, scale, fx;
    int cx, cy;
};

class RotZoomWalk : public ::testing::TestWithParam<WalkCase> {
protected:
    static constexpr int kSW = 257, kSH = 190, kDW = 300, kDH = 230;
};

TEST_P(RotZoomWalk, EveryPixelOfEveryBlockIsTheContractsOnEveryPath)
{
    const WalkCase& c = GetParam();
    CImage32 plain(kSW, kSH);
    CImageView view(kSW, kSH);
    Paint(plain);
    Paint(view);
    const CVector2<double> factor(c.fx, 1.0);
    const CVector2<double>* f = c.fx == 1.0 ? nullptr : &factor;
    const NModel model(kDW, kDH, kSW, kSH, c.angle, c.scale, c.fx, 1.0, c.cx, c.cy);
    struct Rect {
        int x, y, w, h;
    };
    // The whole; one across block edges; one a pixel wide; one given backwards.
    const Rect rects[] = {{0, 0, kDW, kDH}, {37, 21, 200, 150}, {63, 0, 1, kDH}, {250, 200, -190, -131}};
    const bool multi = NMultiThread();
    NSetMultiThread(true);
    NSetMaxThread(3);
    for (bool smooth : {false, true})
        for (const Rect& r : rects)
            for (int path = 0; path < 6; ++path) {
                // Paths 3 .. 5: the plain source at each level below this processor's.
                const TCpuLevel level = path == 3   ? TCpuLevel::Scalar
                                        : path == 4 ? TCpuLevel::Sse41
                                                    : TCpuLevel::Avx2;
                if (path >= 3 && int(level) > int(DetectedCpuLevel())) continue;
                CImage32 dst(kDW, kDH);
                dst.Fill(MakeBpp32(kUntouched));
                if (path == 0)
                    BltRotZoom32(&dst, &plain, c.angle, c.scale, smooth, f, r.x, r.y, r.w, r.h, c.cx, c.cy);
                if (path == 1)
                    BltRotZoom32MT(&dst, &plain, c.angle, c.scale, smooth, f, r.x, r.y, r.w, r.h, c.cx, c.cy);
                if (path == 2)
                    BltRotZoom32(&dst, &view, c.angle, c.scale, smooth, f, r.x, r.y, r.w, r.h, c.cx, c.cy);
                if (path >= 3)
                    detail::BltRotZoom32AtLevel(level, &dst, &plain, c.angle, c.scale, smooth, f, r.x, r.y,
                                                r.w, r.h, c.cx, c.cy);
                const int x0 = r.w < 0 ? r.x + r.w : r.x, y0 = r.h < 0 ? r.y + r.h : r.y;
                const int x1 = x0 + std::abs(r.w), y1 = y0 + std::abs(r.h);
                for (int Y = 0; Y < kDH; ++Y)
                    for (int X = 0; X < kDW; ++X) {
                        const bool in = X >= x0 && X < x1 && Y >= y0 && Y < y1;
                        const uint32_t want = in ? model.At(X, Y, smooth, kUntouched) : kUntouched;
                        ASSERT_EQ(dst.PixelAddress(X, Y)->argb, want)
                            << c.name << " smooth " << smooth << " rect " << r.x << "," << r.y << " path "
                            << path << " at " << X << "," << Y;
                    }
            }
    NSetMaxThread(0);
    NSetMultiThread(multi);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotZoomWalk,
    ::testing::Values(
        // One source pixel per destination pixel, unturned: the copied runs, the
        // source inside, shifted off to the left and top, and off to the right.
        WalkCase{"unit", 0.0, 1.0, 1.0, 128, 95}, WalkCase{"unit_shifted_up_left", 0.0, 1.0, 1.0, 40, 20},
        WalkCase{"unit_shifted_down_right", 0.0, 1.0, 1.0, 250, 180},
        WalkCase{"unit_mirrored", 0.0, 1.0, -1.0, 128, 95},
        WalkCase{"zoomed_unturned", 0.0, 1.7, 1.0, 128, 95}, WalkCase{"turned", 0.3, 1.1, 1.0, 128, 95},
        WalkCase{"near_quarter", M_PI / 2 - 0.05, 0.9, 1.0, 120, 100},
        WalkCase{"quarter", M_PI / 2, 1.0, 1.0, 128, 95},
        WalkCase{"turned_back_zoomed_out", -1.1, 0.6, 1.0, 100, 90},
        WalkCase{"turned_mirrored_stretched", 2.5, 2.5, -0.8, 130, 80},
        // Turned blocks read a copy of the source box they reach: boxes cut at every
        // edge and corner of the source (the centres put them there), steps that run
        // backwards, boxes just inside and far beyond the copy's room as the zoom
        // shrinks, and boxes holding no pixel pair.
        WalkCase{"steep_centre_top_left", 1.3, 1.1, 1.0, 10, 8},
        WalkCase{"steep_centre_bottom_right", 1.3, 1.1, 1.0, 250, 185},
        WalkCase{"shallow_centre_top_right", 0.3, 1.1, 1.0, 250, 5},
        WalkCase{"shallow_centre_bottom_left", 0.3, 1.1, 1.0, 6, 184},
        WalkCase{"steep_backwards", 1.3 + M_PI, 1.1, 1.0, 128, 95},
        WalkCase{"shallow_backwards", 0.3 + M_PI, 1.1, 1.0, 128, 95},
        WalkCase{"steep_mirrored", 1.3, 1.1, -1.0, 128, 95},
        WalkCase{"steep_box_near_room", 1.3, 0.62, 1.0, 128, 95},
        WalkCase{"shallow_box_near_room", 0.3, 0.55, 1.0, 128, 95},
        WalkCase{"steep_box_beyond_room", 1.3, 0.3, 1.0, 128, 95},
        WalkCase{"shallow_box_beyond_room", -0.3, 0.3, 1.0, 128, 95},
        WalkCase{"steep_zoomed_in_far", 1.3, 40.0, 1.0, 255, 188},
        WalkCase{"shallow_beside_source", 0.3, 1.1, 1.0, 500, -200}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// Changing the source inside a rectangle changes destination pixels only inside its
// reach, and the reach is about the rectangle's image, not the whole destination.
TEST(RotZoomReach, SourceChangesShowOnlyInsideTheReach)
{
    const WalkCase cases[] = {{"unit", 0.0, 1.0, 1.0, 150, 115},
                              {"turned", 0.3, 1.1, 1.0, 128, 95},
                              {"quarter", M_PI / 2, 1.0, -1.0, 128, 95},
                              {"zoomed_out", -2.0, 0.45, 1.0, 90, 70},
                              {"zoomed_in", 0.7, 3.0, 1.0, 128, 95}};
    const NRECT changes[] = {NRECT(0, 0, 1, 1), NRECT(127, 63, 2, 2), NRECT(40, 100, 60, 5),
                             NRECT(250, 180, 7, 10)};
    for (const WalkCase& c : cases)
        for (const NRECT& r : changes)
            for (bool smooth : {false, true}) {
                CImage32 src(257, 190);
                Paint(src);
                CImage32 before(300, 230), after(300, 230);
                before.Fill(MakeBpp32(kUntouched));
                after.Fill(MakeBpp32(kUntouched));
                BltRotZoom32(&before, &src, c.angle, c.scale, smooth, nullptr, c.cx, c.cy);
                for (int y = r.y; y < r.y + r.height; ++y)
                    for (int x = r.x; x < r.x + r.width; ++x)
                        src.PixelSet(x, y, MakeBpp32(0xFF0000FFu ^ uint32_t(x + y)));
                BltRotZoom32(&after, &src, c.angle, c.scale, smooth, nullptr, c.cx, c.cy);
                const NRECT reach = BltRotZoom32Reach(&after, c.angle, c.scale, nullptr, c.cx, c.cy, r);
                int changed = 0;
                for (int Y = 0; Y < 230; ++Y)
                    for (int X = 0; X < 300; ++X) {
                        if (before.PixelAddress(X, Y)->argb == after.PixelAddress(X, Y)->argb) continue;
                        ++changed;
                        ASSERT_TRUE(reach.Inside(X, Y)) << c.name << " change " << r.x << "," << r.y
                                                        << " smooth " << smooth << " at " << X << "," << Y;
                    }
                // Tight enough to pay: the rectangle a pixel wider, imaged, with a few to spare.
                const double side = (std::max(r.width, r.height) + 2) * c.scale * 1.5 + 8;
                EXPECT_LE(reach.width, side) << c.name << " change " << r.x << "," << r.y;
                EXPECT_LE(reach.height, side) << c.name << " change " << r.x << "," << r.y;
                if (changed == 0) continue;
                EXPECT_FALSE(reach.IsNull());
            }
}

TEST(RotZoomReach, NoReachWithoutAMappingOrARectangle)
{
    CImage32 dst(40, 30);
    EXPECT_TRUE(BltRotZoom32Reach(&dst, 0.0, 0.0, nullptr, 20, 15, NRECT(0, 0, 5, 5)).IsNull());
    EXPECT_TRUE(BltRotZoom32Reach(&dst, 0.0, 1.0, nullptr, 20, 15, NRECT(3, 3, 0, 5)).IsNull());
    EXPECT_TRUE(BltRotZoom32Reach(nullptr, 0.0, 1.0, nullptr, 20, 15, NRECT(0, 0, 5, 5)).IsNull());
    // Far beside the destination's image of the source.
    EXPECT_TRUE(BltRotZoom32Reach(&dst, 0.0, 1.0, nullptr, 20, 15, NRECT(500, 500, 5, 5)).IsNull());
}

} // namespace

} // namespace rot_zoom_walk_test
