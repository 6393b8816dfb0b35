// Saving and opening a 4096 x 4096 document of ten 32-bit layers in the native package:
// the full save, the fast save after one layer was edited (the other nine copied from
// the previous file), and the open; beside them libpng decoding the same ten layers'
// pixels from PNGs in memory. Files go to a temporary folder; reported as pixels of
// the document per second, milliseconds per operation and megabytes written.
#include "bench_art.h"
#include "bench_png_peer.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/file_qvp_fast.h"
#include "_vazav/qvp/qvo_open_info.h"
#include "zelk/core/file.h"
#include "zelk/core/image_tile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using zelk::CVazavEngine;
constexpr int kSide = 4096;
constexpr int kLayers = 10;
constexpr int kEdited = 3;

struct NBenchDocument {
    QTemporaryDir dir;
    std::unique_ptr<CVazavEngine> engine = std::make_unique<CVazavEngine>(nullptr, nullptr, nullptr, nullptr);
    std::wstring folder = dir.path().toStdWString();
    std::wstring path = folder + L"/doc.qvp";

    NBenchDocument()
    {
        engine->Initialize(kSide, kSide);
        for (int i = 0; i < kLayers; ++i) zelk::bench::PaintArt(engine->AddLayer32(nullptr, false, false)->Img32(), uint32_t(i + 1));
        zelk::CQVOSaveInfo info;
        zelk::CVazavFileQVP::Save(engine.get(), path, &info);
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

void BM_SaveFull(benchmark::State& state)
{
    NBenchDocument& doc = Document();
    const std::wstring out = doc.folder + L"/full.qvp";
    for (auto _ : state) {
        doc.engine->LayerAt(kEdited)->Edit();
        zelk::CQVOSaveInfo info;
        if (!zelk::CVazavFileQVP::Save(doc.engine.get(), out, &info)) state.SkipWithError("save failed");
    }
    Report(state, out);
}

void BM_SaveFastOneLayerEdited(benchmark::State& state)
{
    NBenchDocument& doc = Document();
    for (auto _ : state) {
        doc.engine->LayerAt(kEdited)->Edit();
        zelk::CVazavFileQVPFast::SaveInfo info;
        std::wstring package;
        if (!zelk::CVazavFileQVPFast::Save(doc.engine.get(), &info, doc.path, doc.folder, package) ||
            !zelk::CVazavFileQVPFast::Commit(doc.engine.get(), package, doc.path))
            state.SkipWithError("fast save failed");
    }
    Report(state, doc.path);
}

void BM_Open(benchmark::State& state)
{
    NBenchDocument& doc = Document();
    for (auto _ : state) {
        CVazavEngine engine(nullptr, nullptr, nullptr, nullptr);
        zelk::CQVOOpenInfo info;
        if (!zelk::CVazavFileQVP::Open(&engine, doc.path, nullptr, &info, nullptr))
            state.SkipWithError("open failed");
    }
    Report(state, doc.path);
}

#if MH_PEER_PNG
// The same layers' pixels as PNGs, encoded once.
const std::vector<zelk::bench::PngBytes>& Pngs()
{
    static const std::vector<zelk::bench::PngBytes> pngs = [] {
        NBenchDocument& doc = Document();
        std::vector<zelk::bench::PngBytes> out;
        for (int i = 0; i < doc.engine->LayerNum(); ++i)
            if (doc.engine->LayerAt(i)->Is32Bpp() && doc.engine->LayerAt(i)->Img32().AllocatedTiles() > 0)
                out.push_back(zelk::bench::EncodePng(doc.engine->LayerAt(i)->Img32()));
        return out;
    }();
    return pngs;
}

void BM_DecodeLayers_libpng(benchmark::State& state)
{
    const std::vector<zelk::bench::PngBytes>& pngs = Pngs();
    if (pngs.size() != size_t(kLayers)) state.SkipWithError("not every layer was encoded");
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        for (const zelk::bench::PngBytes& png : pngs)
            if (!zelk::bench::DecodePng(png, pixels)) state.SkipWithError("libpng decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLayers * kSide * kSide);
    state.SetLabel("libpng");
}
#endif

} // namespace

BENCHMARK(BM_SaveFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveFastOneLayerEdited)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
#if MH_PEER_PNG
BENCHMARK(BM_DecodeLayers_libpng)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
