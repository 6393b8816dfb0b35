// A recorded pen stroke replayed through the whole brush road, as live input
// drives it: each new point is added to the stroke and the settled stretch is
// listed, drawn into the work buffers and blitted onto a 4096 x 4096 32-bit layer.
// The default pen at radii 2, 32 and 128. Reported: dabs per second
// ("dabs" as a rate) and the time per segment ("segment", seconds per segment).
//
// The stroke is the first 600 events of the recorded Lissajous stroke (one event a
// line: t x y pressure); MH_STROKE_FILE names another file. Without the file the
// same curve is generated.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/document_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr size_t kEvents = 600;

std::vector<zelk::CStrokePoint> LoadStroke()
{
    std::vector<zelk::CStrokePoint> points;
    const char* env = std::getenv("MH_STROKE_FILE");
    std::ifstream in(env ? std::string(env) : std::string(MH_SOURCE_DIR "/../shared/data/stroke-lissajous-3000.txt"));
    double t, x, y, p;
    while (points.size() < kEvents && in >> t >> x >> y >> p) points.emplace_back(x, y, p);
    if (points.size() < kEvents) {
        points.clear();
        for (size_t i = 0; i < kEvents; ++i) {
            const double s = double(i) / 120.0;
            points.emplace_back(2048 + 1500 * std::sin(3 * s + 1.3), 2048 + 1500 * std::sin(2 * s), 0.15 + 0.8 * std::fabs(std::sin(s)));
        }
    }
    return points;
}

void ReplayStroke(benchmark::State& state)
{
    static const std::vector<zelk::CStrokePoint> events = LoadStroke();
    zelk::CVazavBrushDraw::InstallDrawService();
    zelk::CVazavEngine engine{nullptr, nullptr, nullptr, nullptr};
    engine.OnResize(kSide, kSide);
    int index = -1;
    zelk::CVazavLayer* layer = engine.AppendLayer(&index);
    layer->Initialize(zelk::Layer32Bpp, kSide, kSide, &engine);
    engine.UpdateCopy();

    zelk::CBrushInfo info;
    info.SetSize(2.0 * double(state.range(0)), true);
    zelk::CVazavBrushDensity density;
    density.ResizeDensity(kSide, kSide);
    zelk::CVazavBrush brush;
    brush.SetCanvas(kSide, kSide, 600, 0, 1);
    brush.SetType(zelk::BrushPen);
    brush.Set32(&engine, &layer->Img32(), &engine.CopyImg32(), nullptr, &density);
    zelk::CDirtyRect dirty(kSide, kSide, 128);

    int64_t dabs = 0, segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        layer->Img32().Clear();
        engine.UpdateCopy();
        density.ClearDensity(true, true);
        zelk::CBrushStroke stroke;
        stroke.SetInfo(&info);
        zelk::CVazavBrushUpdateInfo update(&info);
        state.ResumeTiming();
        int done = 0;
        for (const zelk::CStrokePoint& p : events) {
            stroke.Add(p);
            zelk::NRECT rect;
            dirty.Clear();
            brush.UpdateCurrent(&stroke, &update, done, &rect, &dirty);
            done = stroke.Num();
            ++segments;
        }
        dabs += int64_t(brush.FragList(0).size());
    }
    state.counters["dabs"] = benchmark::Counter(double(dabs), benchmark::Counter::kIsRate);
    state.counters["segment"] =
        benchmark::Counter(double(segments), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(ReplayStroke)->Arg(2)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
