// Saving and opening a 4096 x 4096 document of ten 32-bit layers in the native package:
// the full save, the fast save after one layer was edited (the other nine copied from
// the previous file), and the open; beside them libpng decoding the same ten layers'
// pixels from PNGs in memory, on one thread and on one thread per layer, and the open
// run in turns with the latter to give their ratio. Files go to a temporary folder; reported as pixels of
// the document per second, milliseconds per operation and megabytes written.
#include "bench_layered_doc.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/file_qvp_fast.h"
#include "_vazav/qvp/qvo_open_info.h"
#include "_vazav/qvp/qvo_save_info.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zelk::CVazavEngine;
using zelk::bench::LayeredDoc;
using zelk::bench::NLayeredDoc;
using zelk::bench::ReportLayeredDoc;
constexpr int kEdited = 3;

// The document saved once as the package the fast save and the open start from.
const std::wstring& SavedPath()
{
    static const std::wstring path = [] {
        NLayeredDoc& doc = LayeredDoc();
        const std::wstring out = doc.folder + L"/doc.qvp";
        zelk::CQVOSaveInfo info;
        zelk::CVazavFileQVP::Save(doc.engine.get(), out, &info);
        return out;
    }();
    return path;
}

void BM_SaveFull(benchmark::State& state)
{
    NLayeredDoc& doc = LayeredDoc();
    const std::wstring out = doc.folder + L"/full.qvp";
    for (auto _ : state) {
        doc.engine->LayerAt(kEdited)->Edit();
        zelk::CQVOSaveInfo info;
        if (!zelk::CVazavFileQVP::Save(doc.engine.get(), out, &info)) state.SkipWithError("save failed");
    }
    ReportLayeredDoc(state, out);
}

void BM_SaveFastOneLayerEdited(benchmark::State& state)
{
    NLayeredDoc& doc = LayeredDoc();
    const std::wstring& path = SavedPath();
    for (auto _ : state) {
        doc.engine->LayerAt(kEdited)->Edit();
        zelk::CVazavFileQVPFast::SaveInfo info;
        std::wstring package;
        if (!zelk::CVazavFileQVPFast::Save(doc.engine.get(), &info, path, doc.folder, package) ||
            !zelk::CVazavFileQVPFast::Commit(doc.engine.get(), package, path))
            state.SkipWithError("fast save failed");
    }
    ReportLayeredDoc(state, path);
}

// One open into a fresh engine, kept in engine.
bool OpenInto(std::unique_ptr<CVazavEngine>& engine, const std::wstring& path)
{
    engine = std::make_unique<CVazavEngine>(nullptr, nullptr, nullptr, nullptr);
    zelk::CQVOOpenInfo info;
    return zelk::CVazavFileQVP::Open(engine.get(), path, nullptr, &info, nullptr);
}

// One open into a fresh engine, dropped again.
bool OpenOnce(const std::wstring& path)
{
    std::unique_ptr<CVazavEngine> engine;
    return OpenInto(engine, path);
}

void BM_Open(benchmark::State& state)
{
    const std::wstring& path = SavedPath();
    for (auto _ : state)
        if (!OpenOnce(path)) state.SkipWithError("open failed");
    ReportLayeredDoc(state, path);
}

#if MH_PEER_PNG
void BM_DecodeLayers_libpng_threads(benchmark::State& state)
{
    const std::vector<zelk::bench::PngBytes>& pngs = zelk::bench::LayeredDocPngs();
    if (pngs.size() != size_t(NLayeredDoc::LAYERS)) state.SkipWithError("not every layer was encoded");
    std::vector<std::unique_ptr<unsigned char[]>> pixels;
    for (auto _ : state) {
        state.PauseTiming();
        pixels.clear();
        state.ResumeTiming();
        if (!zelk::bench::DecodePngsOnThreads(pngs, pixels)) state.SkipWithError("libpng decode failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * NLayeredDoc::PIXELS);
    state.SetLabel("libpng, one thread per layer");
}

// The row the open is held to: the open against libpng decoding the ten layers' PNGs
// on ten threads at once, in turns; ratio is the open's time over libpng's. Each side
// makes its pictures in fresh memory and neither is timed dropping them: the open's
// document and the decoded images are let go between the turns.
void BM_OpenOverLibpngThreads(benchmark::State& state)
{
    const std::wstring& path = SavedPath();
    const std::vector<zelk::bench::PngBytes>& pngs = zelk::bench::LayeredDocPngs();
    if (pngs.size() != size_t(NLayeredDoc::LAYERS)) state.SkipWithError("not every layer was encoded");
    std::unique_ptr<CVazavEngine> engine;
    std::vector<std::unique_ptr<unsigned char[]>> pixels;
    zelk::bench::RunInTurnsWithPeer(
        state, "libpng", [&] { return OpenInto(engine, path); },
        [&] { return zelk::bench::DecodePngsOnThreads(pngs, pixels); },
        [&] {
            engine.reset();
            pixels.clear();
        });
    ReportLayeredDoc(state, path);
}
#endif

} // namespace

BENCHMARK(BM_SaveFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveFastOneLayerEdited)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
#if MH_PEER_PNG
BENCHMARK(zelk::bench::BM_DecodeLayers_libpng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeLayers_libpng_threads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenOverLibpngThreads)
    ->Name("BM_Open_vs_libpng_10_threads")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
#endif
