// The parallel runner's side of every blit job (rectangle, tiled, plain-to-tiled and
// rotate-zoom blits): a job class derives from CBltWorker<Job>, declares its work
// item as Job::Param and draws one item in a static Job::Execute(Param*, int thread).
// Func serves NRun (one item per task), FuncOnce serves NRun_Once (a bundle's items
// in ascending order). thread is unique within a batch, so a job may use it as its
// line-cache slot.
#pragma once

#include "zelk/core/runner.h"

#include <cstddef>

namespace zelk {

template <class Job>
class CBltWorker {
public:
    static void Func(void* item)
    {
        int thread, threads, id;
        auto* p = static_cast<typename Job::Param*>(GetParallelFuncParam(item, thread, threads, id));
        Job::Execute(p, thread);
    }
    static void FuncOnce(void* item)
    {
        int thread, threads, id;
        auto* once = static_cast<TParallelOnceParam<typename Job::Param>*>(
            GetParallelFuncParam(item, thread, threads, id));
        for (size_t i : once->indexes) Job::Execute(&(*once->params)[i], thread);
    }
};

} // namespace zelk
