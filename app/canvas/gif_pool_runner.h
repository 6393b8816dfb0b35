// The GIF writer's parts on the program's parallel runner: as many tasks as the runner has
// threads, each taking every n-th part, in one batch.
#pragma once

#include "app/canvas/gif_writer.h"
#include "zelk/blend/blt_worker.h"
#include "zelk/core/runner.h"

#include <functional>
#include <vector>

class CGifPoolPart : public zelk::CBltWorker<CGifPoolPart> {
public:
    struct Param {
        const std::function<void(int)>* task;
        int part;
    };
    static void Execute(Param* p, int) { (*p->task)(p->part); }
};

inline GifRunner GifPoolRunner()
{
    return [](int count, const std::function<void(int)>& task) {
        std::vector<CGifPoolPart::Param> parts;
        parts.reserve(std::size_t(count));
        for (int k = 0; k < count; ++k) parts.push_back({&task, k});
        zelk::NRun_Once<CGifPoolPart>(parts, 0);
    };
}
