// Autosave of a 4096 x 4096 document of ten 32-bit layers, as the GUI thread runs it:
// one pass of steps (each a band of tiles packed on the pool), reported as the longest
// step, the sum of the layer steps and the document XML step, which are the GUI
// thread's; then the finish the controller hands to the pool (committing the pack,
// joining the package); beside it the full save of the same document. A slice of the
// autosave tick is its budget plus at most one step, so the longest GUI-thread step is
// what a frame can lose.
#include "bench_layered_doc.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_save_info.h"
#include "_vazav/qvp/qvp_autosave.h"
#include "zelk/core/pac.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using zelk::CVazavAutoSave;
using zelk::bench::LayeredDoc;
using zelk::bench::NLayeredDoc;
using zelk::bench::ReportLayeredDoc;

double MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_AutosavePass(benchmark::State& state)
{
    NLayeredDoc& doc = LayeredDoc();
    zelk::CVazavUndo undo(doc.engine.get());
    const std::wstring xml = doc.folder + L"/auto_save.qvo", pack = doc.folder + L"/auto_save.qvobin",
                       package = doc.folder + L"/auto_save.qvp";
    double longest = 0, layers = 0, finishXml = 0, commit = 0, merge = 0, steps = 0;
    for (auto _ : state) {
        CVazavAutoSave record;
        record.SetWaits(0, 0);
        record.SetDeferCommit(true);
        undo.BeforePush();
        undo.AfterPush();
        doc.engine->Edit();
        record.NeedProcess(doc.engine.get(), &undo);
        longest = layers = steps = 0;
        for (;;) {
            const auto t0 = std::chrono::steady_clock::now();
            const int r = record.Process(doc.engine.get(), &undo, xml, pack, false);
            const double ms = MsSince(t0);
            if (r == CVazavAutoSave::LayerWritten) {
                longest = std::max(longest, ms);
                layers += ms;
                ++steps;
                continue;
            }
            if (r == CVazavAutoSave::RunStarted) continue;
            if (r != CVazavAutoSave::RunComplete) state.SkipWithError("autosave step failed");
            finishXml = ms;
            break;
        }
        auto t0 = std::chrono::steady_clock::now();
        const auto finished = record.TakeFinishedPack();
        if (!finished || !finished->Save()) state.SkipWithError("pack commit failed");
        commit = MsSince(t0);
        t0 = std::chrono::steady_clock::now();
        if (!record.Merge(xml, pack, package)) state.SkipWithError("merge failed");
        merge = MsSince(t0);
    }
    state.counters["longest_step_ms"] = longest;
    state.counters["layer_steps_ms"] = layers;
    state.counters["steps"] = steps;
    state.counters["xml_step_ms"] = finishXml;
    state.counters["gui_longest_ms"] = std::max(longest, finishXml);
    state.counters["pool_commit_ms"] = commit;
    state.counters["pool_merge_ms"] = merge;
    ReportLayeredDoc(state, package);
}

void BM_SaveFullBeside(benchmark::State& state)
{
    NLayeredDoc& doc = LayeredDoc();
    const std::wstring out = doc.folder + L"/full.qvp";
    for (auto _ : state) {
        doc.engine->LayerAt(3)->Edit();
        zelk::CQVOSaveInfo info;
        if (!zelk::CVazavFileQVP::Save(doc.engine.get(), out, &info)) state.SkipWithError("save failed");
    }
    ReportLayeredDoc(state, out);
}

} // namespace

BENCHMARK(BM_AutosavePass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SaveFullBeside)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
