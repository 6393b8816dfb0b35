// Exporting a 4096 x 4096 document of ten 32-bit layers as a layered PSD file, with
// PackBits and raw channels; beside it the native package's full save of the same
// document as the yardstick. Reported as pixels of the document per second,
// milliseconds per operation and megabytes written.
#include "bench_layered_doc.h"

#include "_vazav/codec/psd_save.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_save_info.h"

#include <benchmark/benchmark.h>

namespace {

using zelk::bench::LayeredDoc;
using zelk::bench::NLayeredDoc;
using zelk::bench::ReportLayeredDoc;

void SavePSD(benchmark::State& state, bool rle)
{
    NLayeredDoc& doc = LayeredDoc();
    const std::wstring out = doc.folder + (rle ? L"/rle.psd" : L"/raw.psd");
    zelk::CSavePSDInfo info;
    info.rle = rle;
    for (auto _ : state)
        if (!zelk::SavePSD(out, doc.engine.get(), &info, nullptr, nullptr, nullptr)) state.SkipWithError("save failed");
    ReportLayeredDoc(state, out);
}

void BM_SavePSD_PackBits(benchmark::State& state) { SavePSD(state, true); }
void BM_SavePSD_Raw(benchmark::State& state) { SavePSD(state, false); }

void BM_Peer_SaveQVP(benchmark::State& state)
{
    NLayeredDoc& doc = LayeredDoc();
    const std::wstring out = doc.folder + L"/doc.qvp";
    zelk::CQVOSaveInfo info;
    for (auto _ : state) zelk::CVazavFileQVP::Save(doc.engine.get(), out, &info);
    ReportLayeredDoc(state, out);
}

BENCHMARK(BM_SavePSD_PackBits)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SavePSD_Raw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Peer_SaveQVP)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
