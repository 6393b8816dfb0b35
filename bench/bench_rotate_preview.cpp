// The rotate dialog's preview: a 260 x 260 layer picture turned bilinearly about its
// centre into the 280 x 280 view image, as every drag step redraws it. pixman's
// bilinear affine composite (OVER, no repeat) of the same picture into a buffer of
// the same size is the peer: each iteration times one blit of each, one after the
// other, and x_pixman is the ratio of the two totals, so that both see the same load.
// range(0): 0 an opaque picture, 1 one with transparent and half-transparent parts (a
// layer drawn on part of the canvas); range(1): the turn in milliradians.
#include "zelk/blend/rot_zoom_view.h"

#include "zelk/core/image_view.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#if MH_PEER_PIXMAN
#include <pixman.h>
#endif

namespace {

constexpr int kSide = 260;
constexpr int kView = kSide + 20;

uint32_t Colour(int x, int y, bool holes)
{
    const uint32_t rgb = uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu;
    if (!holes) return 0xFF000000u | rgb;
    if ((x / 40 + y / 40) % 3 == 0) return 0;
    return ((x + y) % 7 == 0 ? 0x80000000u : 0xFF000000u) | rgb;
}

void BM_RotatePreview(benchmark::State& state)
{
    const bool holes = state.range(0) != 0;
    const double angle = double(state.range(1)) / 1000.0;
    zelk::CImage32 src(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) src.PixelSet(x, y, zelk::MakeBpp32(Colour(x, y, holes)));
    zelk::CImageView view(kView, kView);
    view.FillChecker(zelk::MakeBpp32(0xFFF0F0F0u), zelk::MakeBpp32(0xFFE0E0E0u), 16);
    const zelk::CVector2<double> scale{1.0, 1.0};
    using Clock = std::chrono::steady_clock;
    double ours = 0, peer = 0;

#if MH_PEER_PIXMAN
    // pixman takes premultiplied pixels.
    std::vector<uint32_t> from(size_t(kSide) * kSide), to(size_t(kView) * kView, 0xFFF0F0F0u);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t c = Colour(x, y, holes), a = c >> 24;
            auto pre = [&](int shift) { return ((((c >> shift) & 0xFFu) * a + 127) / 255) << shift; };
            from[size_t(y) * kSide + size_t(x)] = (a << 24) | pre(16) | pre(8) | pre(0);
        }
    pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, from.data(), kSide * 4);
    pixman_image_t* pd = pixman_image_create_bits(PIXMAN_x8r8g8b8, kView, kView, to.data(), kView * 4);
    // Destination to source: turned back by the angle about the two centres.
    const double c = std::cos(-angle), s = std::sin(-angle);
    const double tx = kSide / 2.0 - (c * (kView / 2.0) - s * (kView / 2.0));
    const double ty = kSide / 2.0 - (s * (kView / 2.0) + c * (kView / 2.0));
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(c);
    t.matrix[0][1] = pixman_double_to_fixed(-s);
    t.matrix[0][2] = pixman_double_to_fixed(tx);
    t.matrix[1][0] = pixman_double_to_fixed(s);
    t.matrix[1][1] = pixman_double_to_fixed(c);
    t.matrix[1][2] = pixman_double_to_fixed(ty);
    pixman_image_set_transform(ps, &t);
    pixman_image_set_filter(ps, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(ps, PIXMAN_REPEAT_NONE);
#endif

    for (auto _ : state) {
        const auto t0 = Clock::now();
        zelk::BltRotZoomTiled(&view, &src, angle, 1.0, 1, &scale, 0, 0, kView, kView, kSide / 2, kSide / 2,
                              0.0, 0.0, nullptr);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
#if MH_PEER_PIXMAN
        pixman_image_composite32(PIXMAN_OP_OVER, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, kView, kView);
        benchmark::ClobberMemory();
#endif
        const auto t2 = Clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        ours += seconds;
        peer += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(seconds);
    }
#if MH_PEER_PIXMAN
    pixman_image_unref(ps);
    pixman_image_unref(pd);
    state.counters["x_pixman"] = peer > 0 ? ours / peer : 0;
#endif
    state.SetItemsProcessed(int64_t(state.iterations()) * kView * kView);
}

BENCHMARK(BM_RotatePreview)
    ->Name("RotatePreview/bilinear")
    ->ArgNames({"holes", "mrad"})
    ->Args({0, 300})
    ->Args({0, 1300})
    ->Args({1, 300})
    ->Args({1, 1300})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

} // namespace
