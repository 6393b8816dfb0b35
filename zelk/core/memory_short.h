// The shortages of memory this process went on without, such as a tile an image
// could not make (the blits skip its rows and go on). Whoever speaks to the user (the
// window, after an event) compares the count with what it saw last, so that a
// picture that came out short is told.
#pragma once

#include <atomic>
#include <cstdint>

namespace zelk {

namespace detail {

inline std::atomic<uint64_t>& MemoryShortCount()
{
    static std::atomic<uint64_t> count{0};
    return count;
}

} // namespace detail

// Safe from any thread; nothing is allocated.
inline void NoteMemoryShort() noexcept { detail::MemoryShortCount().fetch_add(1, std::memory_order_relaxed); }
inline uint64_t MemoryShortNoted() noexcept
{
    return detail::MemoryShortCount().load(std::memory_order_relaxed);
}

// got, a buffer or image that memory could not give noted as a shortage: for the
// routines that fail whole when a buffer of theirs is refused, and whose callers then
// tell the user.
inline bool HadMemory(bool got) noexcept
{
    if (!got) NoteMemoryShort();
    return got;
}

} // namespace zelk
