// The run walk of the fast fill over 32-bit rows at the tolerances that compare
// whole words (below 2), one entry per instruction level.
//
// Data contract: from x, walking by step (+1 or -1) up to and including to (x lies
// on the walk's side of to), the first pixel whose word equality with ref is not
// equal; to + step when every pixel up to to keeps it. The vector levels test whole
// registers of words and leave the register that breaks the run to the scalar walk,
// so every level answers as the scalar one does.
#pragma once

#include "zelk/core/cpu_features.h"
#include "zelk/core/pixel.h"

namespace zelk {
namespace detail {

using TWordRunEnd = int (*)(const TBpp32* row, int x, int to, int step, uint32_t ref, bool equal);

int WordRunEndScalar(const TBpp32* row, int x, int to, int step, uint32_t ref, bool equal);
int WordRunEndSse41(const TBpp32* row, int x, int to, int step, uint32_t ref, bool equal);
int WordRunEndAvx2(const TBpp32* row, int x, int to, int step, uint32_t ref, bool equal);

const NCpuChoice<TWordRunEnd>& WordRunEndLevels();

} // namespace detail
} // namespace zelk
