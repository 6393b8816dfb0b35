// Vector forms of the rotate-zoom blit's bilinear row walk, one entry per
// instruction level.
//
// Data contract: as the smooth lookup of rot_zoom.h, whose results they match bit for
// bit. A head fills lines of count destination pixels each: line l starts at outs[l] (a
// null one is skipped), its first pixel reading (u + l lu, v + l lv) and each next one
// (ux, vx) further, from a sw x sh source of the given row stride. It fills the whole
// blocks (4 pixels at SSE4.1, 8 at AVX2, 16 at AVX-512) of every line and returns how
// many pixels of each line those are; the scalar loop does the rest. It fills none when
// a position of the lines leaves the 32-bit range or the source is too small or too
// large for 32-bit offsets. A block's lines come in one call, so that what the walk
// sets up is set up once for all of them. A transposed job walks the source turned over
// its diagonal (its rows the source's columns), all of the job in the turned source's
// terms, and gives each pixel the source's own lookup: the turned source's right
// neighbour is the source's one below, and the fractions come the other way round.
#pragma once

#include "zelk/core/cpu_features.h"
#include "zelk/core/pixel.h"

#include <cstddef>
#include <cstdint>

namespace zelk {
namespace detail {

// A source box the caller reads next (rows of width pixels from first on, stride
// apart), asked for a few rows at each line the head fills; none where first is null.
struct NRotZoomAhead {
    const TBpp32* first = nullptr;
    ptrdiff_t stride = 0;
    int rows = 0, width = 0;
};

struct NRotZoomLines {
    TBpp32* const* outs = nullptr;
    int lines = 0;
    const TBpp32* base = nullptr;
    ptrdiff_t stride = 0;
    int sw = 0, sh = 0;
    int64_t u = 0, v = 0;   // line 0's first lookup
    int64_t ux = 0, vx = 0; // per pixel
    int64_t lu = 0, lv = 0; // per line
    int count = 0;
    NRotZoomAhead ahead;
    bool transposed = false;
};

using TRotZoomSmoothHead = int (*)(const NRotZoomLines& job);

int RotZoomSmoothSse41(const NRotZoomLines& job);
int RotZoomSmoothAvx2(const NRotZoomLines& job);
int RotZoomSmoothAvx512(const NRotZoomLines& job);

// [TCpuLevel::Scalar] is null: the scalar loop alone.
const NCpuChoice<TRotZoomSmoothHead>& RotZoomSmoothLevels();

// The lines as far as the heads of the level and the levels below it reach, which
// is every pixel of a line as long as the narrowest block: the level's own whole
// blocks, then the rest by the widest head whose block fits the line, its last block
// drawn back over pixels already filled, which it fills alike. A line shorter than
// the level's block is filled by the widest head it holds. Returns how many pixels
// of each line are filled, as a head does; the scalar loop does the rest.
int RotZoomSmoothFill(TCpuLevel level, const NRotZoomLines& job);

// The w x h pixels from first on (rows stride apart) turned over the diagonal into box,
// its row c (h pixels) holding column c: what a transposed job at AVX-512 walks.
void RotZoomTransposeAvx512(const TBpp32* first, ptrdiff_t stride, int w, int h, TBpp32* box);

} // namespace detail
} // namespace zelk
