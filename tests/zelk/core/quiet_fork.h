// fork() for tests whose child goes on running the program's code. A child has only
// the thread that forked it, and a lock another thread held at that moment stays held
// in the child for ever. So the pool's threads are ended first (the child starts its
// own) and the tile filler is let finish its tile, so that no thread of ours holds a
// lock at the fork.
#pragma once

#include "zelk/core/tile_pool.h"

#include <QThreadPool>

#include <unistd.h>

#include <cstdio>

namespace zelk::test {

inline pid_t QuietFork()
{
    constexpr int kWaitMs = 30000;
    if (QThreadPool* pool = QThreadPool::globalInstance()) pool->waitForDone(kWaitMs);
    detail::NTileZeroer::WaitIdle(kWaitMs);
    std::fflush(nullptr);
    return fork();
}

} // namespace zelk::test
