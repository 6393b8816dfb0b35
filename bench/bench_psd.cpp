// Exporting a 4096 x 4096 document of ten 32-bit layers as a layered PSD file, with
// PackBits and raw channels; beside it the native package's full save of the same
// document as the yardstick. Reported as pixels of the document per second,
// milliseconds per operation and megabytes written.
#include "bench_art.h"

#include "_vazav/codec/psd_save.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_save_info.h"
#include "zelk/core/file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using zelk::CVazavEngine;
constexpr int kSide = 4096;
constexpr int kLayers = 10;

struct NBenchDocument {
    QTemporaryDir dir;
    std::unique_ptr<CVazavEngine> engine = std::make_unique<CVazavEngine>(nullptr, nullptr, nullptr, nullptr);
    std::wstring folder = dir.path().toStdWString();

    NBenchDocument()
    {
        engine->Initialize(kSide, kSide);
        for (int i = 0; i < kLayers; ++i)
            zelk::bench::PaintArt(engine->AddLayer32(nullptr, false, false)->Img32(), uint32_t(i + 1));
    }
};

NBenchDocument& Document()
{
    static NBenchDocument doc;
    return doc;
}

void Report(benchmark::State& state, const std::wstring& path)
{
    state.counters["MB"] = double(zelk::GetFileSize(path)) / (1 << 20);
    state.SetItemsProcessed(int64_t(state.iterations()) * kLayers * kSide * kSide);
}

void SavePSD(benchmark::State& state, bool rle)
{
    NBenchDocument& doc = Document();
    const std::wstring out = doc.folder + (rle ? L"/rle.psd" : L"/raw.psd");
    zelk::CSavePSDInfo info;
    info.rle = rle;
    for (auto _ : state)
        if (!zelk::SavePSD(out, doc.engine.get(), &info, nullptr, nullptr, nullptr)) state.SkipWithError("save failed");
    Report(state, out);
}

void BM_SavePSD_PackBits(benchmark::State& state) { SavePSD(state, true); }
void BM_SavePSD_Raw(benchmark::State& state) { SavePSD(state, false); }

void BM_Peer_SaveQVP(benchmark::State& state)
{
    NBenchDocument& doc = Document();
    const std::wstring out = doc.folder + L"/doc.qvp";
    zelk::CQVOSaveInfo info;
    for (auto _ : state) zelk::CVazavFileQVP::Save(doc.engine.get(), out, &info);
    Report(state, out);
}

BENCHMARK(BM_SavePSD_PackBits)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SavePSD_Raw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Peer_SaveQVP)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
