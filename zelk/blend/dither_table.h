// The shared table of random thresholds for stochastic dithering: 512 x 512 bytes,
// repeating every 512 pixels in both directions. A rasteriser with its dither
// option on writes a pixel at full strength where its 8-bit strength reaches the
// table value there, and leaves it alone otherwise.
//
// The table is filled from the process-wide generator (NRand), row by row, x inner,
// keeping the low 8 bits of each draw. Update refills it; the first read builds it
// when no Update has run. That first build is guarded, so any number of threads may
// read at once; Update itself must not run while a rasteriser reads (the callers run
// it between strokes on the GUI thread).
#pragma once

#include <atomic>
#include <cstdint>

namespace zelk {

// The table's bytes, row by row; read them through CDitherTable. A fixed array, so
// that building it cannot fail.
extern uint8_t g_ditherTable[512 * 512];
// True until the table has been built once.
extern std::atomic<bool> g_ditherTableFirst;

class CDitherTable {
public:
    static constexpr int SIDE = 512;
    static constexpr int MASK = SIDE - 1;

    // (Re)fills the table from the shared generator.
    static void Update();
    // Builds the table if it never was; a parallel filler calls it before its workers
    // start, so that they only read.
    static void Prepare();
    // The threshold at (x & 511, y & 511), 0 .. 255.
    static int Get(int x, int y) { return Table()[Index(x, y)]; }
    // The built table, SIDE x SIDE bytes row by row, for loops that read it per pixel.
    static const uint8_t* Table()
    {
        if (g_ditherTableFirst.load(std::memory_order_acquire)) Prepare();
        return g_ditherTable;
    }
    static int Index(int x, int y) { return (y & MASK) * SIDE + (x & MASK); }
};

} // namespace zelk
