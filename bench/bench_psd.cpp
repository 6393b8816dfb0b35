// Exporting a 4096 x 4096 document of ten 32-bit layers as a layered PSD file, with
// PackBits and raw channels, and opening those files again; beside them the native
// package's full save of the same document and libpng decoding the same pixels as the
// yardsticks, and the PackBits open and libpng's decode in turns in one benchmark,
// which prints our time over libpng's as its ratio. Reported as pixels of the document
// per second, milliseconds per operation and megabytes written or read.
#include "bench_layered_doc.h"

#include "_vazav/codec/psd_open.h"
#include "_vazav/codec/psd_save.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_save_info.h"

#include <benchmark/benchmark.h>

#include <vector>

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

// Each file is written once, by the first open that needs it.
const std::wstring& SavedPSD(bool rle)
{
    static std::wstring paths[2];
    std::wstring& path = paths[rle ? 1 : 0];
    if (path.empty()) {
        NLayeredDoc& doc = LayeredDoc();
        path = doc.folder + (rle ? L"/open_rle.psd" : L"/open_raw.psd");
        zelk::CSavePSDInfo info;
        info.rle = rle;
        if (!zelk::SavePSD(path, doc.engine.get(), &info, nullptr, nullptr, nullptr)) path.clear();
    }
    return path;
}

bool OpenOnce(const std::wstring& path)
{
    zelk::CVazavEngine engine(nullptr, nullptr, nullptr, nullptr);
    zelk::COpenPSDInfo info;
    return zelk::OpenPSD(path, &engine, &info, nullptr);
}

void OpenPSD(benchmark::State& state, bool rle)
{
    const std::wstring& path = SavedPSD(rle);
    if (path.empty()) state.SkipWithError("save failed");
    for (auto _ : state)
        if (!OpenOnce(path)) state.SkipWithError("open failed");
    ReportLayeredDoc(state, path);
}

void BM_OpenPSD_PackBits(benchmark::State& state) { OpenPSD(state, true); }
void BM_OpenPSD_Raw(benchmark::State& state) { OpenPSD(state, false); }

void BM_Peer_SaveQVP(benchmark::State& state)
{
    NLayeredDoc& doc = LayeredDoc();
    const std::wstring out = doc.folder + L"/doc.qvp";
    zelk::CQVOSaveInfo info;
    for (auto _ : state) zelk::CVazavFileQVP::Save(doc.engine.get(), out, &info);
    ReportLayeredDoc(state, out);
}

#if MH_PEER_PNG
// The row the reader is held to: opening the PackBits file against libpng decoding the
// same layers' pixels, in turns within every iteration so that both see the same
// machine. The ratio counter is ours over libpng's total time; the iteration time is
// ours.
void BM_OpenPSD_PackBits_vs_libpng(benchmark::State& state)
{
    const std::wstring& path = SavedPSD(true);
    const std::vector<zelk::bench::PngBytes>& pngs = zelk::bench::LayeredDocPngs();
    if (path.empty() || pngs.size() != size_t(zelk::bench::NLayeredDoc::LAYERS))
        state.SkipWithError("the files could not be made");
    std::vector<unsigned char> pixels;
    zelk::bench::RunInTurnsWithPeer(
        state, "libpng", [&] { return OpenOnce(path); },
        [&] { return zelk::bench::DecodeLayerPngs(pngs, pixels); }, [] {});
    ReportLayeredDoc(state, path);
}
#endif

BENCHMARK(BM_SavePSD_PackBits)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SavePSD_Raw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Peer_SaveQVP)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenPSD_PackBits)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenPSD_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();
#if MH_PEER_PNG
BENCHMARK(zelk::bench::BM_DecodeLayers_libpng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenPSD_PackBits_vs_libpng)->Unit(benchmark::kMillisecond)->UseManualTime();
#endif

} // namespace
