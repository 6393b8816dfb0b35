// Runs a piece of a test in a forked child whose address space is limited (where the
// build allows it), so that a reader that allocates without bound fails there, not
// on the machine, and reports what the child answered and how much its resident
// memory grew.
#pragma once

#include "tests/zelk/core/quiet_fork.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/tile_pool.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace zelk::test {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer reserves terabytes of address space up front.
constexpr bool kChildAddressLimitWorks = false;
#else
constexpr bool kChildAddressLimitWorks = true;
#endif

constexpr uint64_t kChildMiB = uint64_t(1) << 20;

// A field of /proc/self/status in KiB ("VmSize", "VmRSS", "VmHWM"); -1 when absent.
inline int64_t ChildStatusKiB(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    int64_t value = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            long long v = 0;
            if (std::sscanf(line + n + 1, "%lld", &v) == 1) value = v;
            break;
        }
    std::fclose(f);
    return value;
}

struct NChildOutcome {
    bool finished = false; // false: the child died or could not be started
    int answer = -1;       // what the body returned
    int64_t peakMiB = -1;  // growth of the child's peak resident memory
};

// body runs in the child with room bytes of address space beyond what it maps at
// the fork.
inline NChildOutcome RunBoundedChild(const std::function<int()>& body, uint64_t room)
{
    NChildOutcome out;
    int fds[2];
    if (::pipe(fds) != 0) return out;
    const pid_t pid = QuietFork();
    if (pid == 0) {
        ::close(fds[0]);
        if (kChildAddressLimitWorks) {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = rlim_t(ChildStatusKiB("VmSize") * 1024 + int64_t(room));
            setrlimit(RLIMIT_AS, &limit);
        }
        NChildOutcome r;
        const int64_t before = ChildStatusKiB("VmRSS");
        r.answer = body();
        r.peakMiB = (ChildStatusKiB("VmHWM") - before) / 1024;
        r.finished = true;
        const bool sent = ::write(fds[1], &r, sizeof r) == ssize_t(sizeof r);
        _exit(sent ? 0 : 3);
    }
    ::close(fds[1]);
    NChildOutcome r;
    const bool got = pid > 0 && ::read(fds[0], &r, sizeof r) == ssize_t(sizeof r);
    ::close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (got && WIFEXITED(status) && WEXITSTATUS(status) == 0) out = r;
    return out;
}

// The stack grown beforehand, so that a limit set next leaves it room: a frame that
// could not grow the stack would die of that instead of meeting the shortage.
[[gnu::noinline]] inline void GrowChildStack()
{
    char pad[1 << 20];
    std::memset(pad, 1, sizeof pad);
    asm volatile("" : : "r"(pad) : "memory");
}

// For a body that must meet a real shortage: the address space limited to what the
// child maps now plus margin bytes, then the heap filled with blocks of 64 KiB but for
// freeBlocks of them, which balloon keeps for the caller to free afterwards. False
// when the limit cannot be set or the heap would not fill.
inline bool ShortOfMemory(std::vector<void*>& balloon, int64_t margin, int freeBlocks)
{
    GrowChildStack();
    balloon.reserve(size_t(1) << 16);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(ChildStatusKiB("VmSize") * 1024 + margin);
    if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
    while (balloon.size() < balloon.capacity())
        if (void* p = std::malloc(size_t(64) << 10))
            balloon.push_back(p);
        else
            break;
    if (balloon.size() == balloon.capacity() || balloon.size() < size_t(freeBlocks)) return false;
    for (int k = 0; k < freeBlocks; ++k) {
        std::free(balloon.back());
        balloon.pop_back();
    }
    return true;
}

// After ShortOfMemory: whatever the heap has again (what was freed since) and what it
// keeps below a block's size is taken too, down to the smallest allocation, so that
// the next allocation of any size fails.
inline void FillCrumbs(std::vector<void*>& balloon)
{
    for (size_t size = size_t(64) << 10; size >= 16; size /= 4)
        while (balloon.size() < balloon.capacity())
            if (void* p = std::malloc(size))
                balloon.push_back(p);
            else
                break;
}

// The tiles the pool keeps would serve a shortage without the heap: holder takes them
// all (the pool keeps TILE_POOL_BYTES at most) before the heap is filled. False when
// holder could not be sized.
inline bool TakeKeptTiles(CImageTile<CImage32>& holder)
{
    constexpr int kSide = 4096;
    static_assert(int64_t(kSide) * kSide * 4 >= TILE_POOL_BYTES, "holder smaller than the pool");
    if (!holder.Resize(kSide, kSide)) return false;
    const NRECT all(0, 0, kSide, kSide);
    holder.TileAllocRect(&all);
    return true;
}

inline void FreeBalloon(std::vector<void*>& balloon)
{
    for (void* p : balloon) std::free(p);
    balloon.clear();
}

// For a body whose every allocation from now on must fail: the pool's kept tiles go to
// holder and the heap, to its smallest crumbs, to balloon (FreeBalloon gives it back).
// False when that could not be set up.
inline bool NoMemoryLeft(CImageTile<CImage32>& holder, std::vector<void*>& balloon)
{
    if (!TakeKeptTiles(holder) || !ShortOfMemory(balloon, int64_t(16) << 20, 0)) return false;
    FillCrumbs(balloon);
    return true;
}

} // namespace zelk::test
