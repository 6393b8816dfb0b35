// The document of the save and open benchmarks: 4096 x 4096, ten 32-bit layers of
// painted-looking art, built once per program beside a temporary folder for the
// files written; and the report of a run over it (pixels of the document per
// second, megabytes in the file).
#pragma once

#include "bench_art.h"

#include "_vazav/document/document_engine.h"
#include "zelk/core/file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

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

} // namespace zelk::bench
