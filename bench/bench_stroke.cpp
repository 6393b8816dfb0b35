// A recorded pen stroke replayed through the whole brush road, as live input
// drives it: each new point is added to the stroke and the settled stretch is
// listed, drawn into the work buffers and blitted onto a 4096 x 4096 32-bit layer.
// The default pen at radii 2, 32 and 128. Reported: dabs per second
// ("dabs" as a rate) and the time per segment ("segment", seconds per segment).
//
// The stroke is the whole recorded Lissajous stroke (one event a line: t x y
// pressure); MH_STROKE_FILE names another file. Without a readable stroke the
// benchmark fails rather than measure some other curve.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/document_engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;
std::string StrokePath()
{
    const char* env = std::getenv("MH_STROKE_FILE");
    return env ? std::string(env) : std::string(MH_SOURCE_DIR "/../shared/data/stroke-lissajous-3000.txt");
}

// Every event of the file; empty when it cannot be read or a line is not four numbers.
std::vector<zelk::CStrokePoint> LoadStroke(const std::string& path)
{
    std::vector<zelk::CStrokePoint> points;
    std::ifstream in(path);
    double t, x, y, p;
    while (in >> t >> x >> y >> p) points.emplace_back(x, y, p);
    if (!in.eof()) points.clear();
    return points;
}

void ReplayStroke(benchmark::State& state)
{
    static const std::string path = StrokePath();
    static const std::vector<zelk::CStrokePoint> events = LoadStroke(path);
    if (events.size() < 2) {
        state.SkipWithError(("no recorded stroke in " + path + " (set MH_STROKE_FILE)").c_str());
        return;
    }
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
