// A gradient's colour lookup table and the geometry of one gradient drawing.
//
// Data contract: a table holds 65536 straight-alpha pixels of T (TBpp32 or
// TBpp64) indexed by a 16-bit gradient position, 0 at the start of the gradient
// and 65535 at its end. The table is filled by CGradMapMaker::Make; every reader
// only looks entries up, so a finished table is shared by worker threads without
// locks.
#pragma once

#include "zelk/core/pixel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace zelk {

// The shape of a drawn gradient: 0 linear (along start -> end), 1 radial (distance
// from the start, 65535 at the end point), 2 conic (angle around the start from the
// end point's direction, a full turn = 65535).
using TGradType = int;
// Positions before the start or past the end: 0 pad (clamped), 1 repeat, 2 reflect.
using TGradSpread = int;

constexpr int GRAD_TABLE_SIZE = 65536;

template <class T>
class CGradMap {
public:
    CGradMap() = default;
    explicit CGradMap(uint64_t fullScale) : m_fullScale(fullScale) {}
    CGradMap(const CGradMap&) = delete;
    CGradMap& operator=(const CGradMap&) = delete;
    ~CGradMap() { Free(); }

    // The table, null until the first Make.
    T* Table() { return m_table; }
    const T* Table() const { return m_table; }
    // The table allocated when it is absent (contents undefined); null when memory runs out.
    T* Allocate()
    {
        if (!m_table) m_table = static_cast<T*>(Alloc()(sizeof(T) * GRAD_TABLE_SIZE));
        return m_table;
    }
    void Free()
    {
        std::free(m_table);
        m_table = nullptr;
    }

    // Table memory comes from this allocator (malloc by default; null restores it). The
    // blocks are released with free, so a replacement must hand out malloc's blocks or
    // none: it lets a caller budget memory, and shows what a failed allocation does.
    using TAlloc = void* (*)(size_t);
    static void SetAllocator(TAlloc alloc) { Alloc() = alloc ? alloc : &std::malloc; }

    // 255 for a 32-bit map, 65535 for a 64-bit one: the white of the grey ramp.
    uint64_t m_fullScale = sizeof(T) == 4 ? 255 : 65535;
    // For the holder's own drawing code; Make does not read them.
    TGradType m_type = 0;
    TGradSpread m_spread = 0;
    bool m_aa = true;

private:
    static TAlloc& Alloc()
    {
        static TAlloc alloc = &std::malloc;
        return alloc;
    }

    T* m_table = nullptr;
};

// One drawn gradient: start and end in the target's pixel coordinates and the
// shape. aa supersamples each pixel's position; protect alpha writes with an
// alpha-keeping operation.
struct CGradParam {
    double startX = 100, startY = 100, endX = 200, endY = 150;
    TGradType type = 0;
    TGradSpread spread = 0;
    bool aa = true;
    bool protectAlpha = false;

    // The flags keep their values.
    void Set(double sx, double sy, double ex, double ey, TGradType t, TGradSpread s)
    {
        startX = sx;
        startY = sy;
        endX = ex;
        endY = ey;
        type = t;
        spread = s;
    }
};

} // namespace zelk
