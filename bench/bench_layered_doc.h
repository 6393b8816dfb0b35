// The document of the save and open benchmarks: 4096 x 4096, ten 32-bit layers of
// painted-looking art, built once per program beside a temporary folder for the
// files written; the report of a run over it (pixels of the document per second,
// megabytes in the file); and, with libpng, the readers' yardstick: libpng decoding
// the same ten layers' pixels from PNGs in memory.
#pragma once

#include "bench_art.h"
#include "bench_png_peer.h"

#include "_vazav/document/document_engine.h"
#include "zelk/core/file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelk::bench {

struct NLayeredDoc {
    static constexpr int SIDE = 4096;
    static constexpr int LAYERS = 10;
    static constexpr int64_t PIXELS = int64_t(LAYERS) * SIDE * SIDE;

    QTemporaryDir dir;
    std::unique_ptr<CVazavEngine> engine = std::make_unique<CVazavEngine>(nullptr, nullptr, nullptr, nullptr);
    std::wstring folder = dir.path().toStdWString();

    NLayeredDoc()
    {
        engine->Initialize(SIDE, SIDE);
        for (int i = 0; i < LAYERS; ++i) PaintArt(engine->AddLayer32(nullptr, false, false)->Img32(), uint32_t(i + 1));
    }
};

inline NLayeredDoc& LayeredDoc()
{
    static NLayeredDoc doc;
    return doc;
}

inline void ReportLayeredDoc(benchmark::State& state, const std::wstring& path)
{
    state.counters["MB"] = double(GetFileSize(path)) / (1 << 20);
    state.SetItemsProcessed(int64_t(state.iterations()) * NLayeredDoc::PIXELS);
}

#if MH_PEER_PNG
// The layers' pixels as PNGs, encoded once.
inline const std::vector<PngBytes>& LayeredDocPngs()
{
    static const std::vector<PngBytes> pngs = [] {
        NLayeredDoc& doc = LayeredDoc();
        std::vector<PngBytes> out;
        for (int i = 0; i < doc.engine->LayerNum(); ++i)
            if (doc.engine->LayerAt(i)->Is32Bpp() && doc.engine->LayerAt(i)->Img32().AllocatedTiles() > 0)
                out.push_back(EncodePng(doc.engine->LayerAt(i)->Img32()));
        return out;
    }();
    return pngs;
}

// One decode of every layer's PNG into pixels; false when libpng fails on one.
inline bool DecodeLayerPngs(const std::vector<PngBytes>& pngs, std::vector<unsigned char>& pixels)
{
    bool ok = true;
    for (const PngBytes& png : pngs) ok = DecodePng(png, pixels) && ok;
    benchmark::DoNotOptimize(pixels.data());
    return ok;
}

inline void BM_DecodeLayers_libpng(benchmark::State& state)
{
    const std::vector<PngBytes>& pngs = LayeredDocPngs();
    if (pngs.size() != size_t(NLayeredDoc::LAYERS)) state.SkipWithError("not every layer was encoded");
    std::vector<unsigned char> pixels;
    for (auto _ : state)
        if (!DecodeLayerPngs(pngs, pixels)) state.SkipWithError("libpng decode failed");
    state.SetItemsProcessed(int64_t(state.iterations()) * NLayeredDoc::PIXELS);
    state.SetLabel("libpng");
}
#endif

} // namespace zelk::bench
