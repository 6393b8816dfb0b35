// The max raise of the coverage buffers' runs: every 8- or 16-bit value of a run
// that lies below the raise takes it, except (with a cap) values already at the
// cap or above, which stay. The dab kernels raise the inside of each dab this way,
// and where a dab lies over its own earlier dabs nearly every value stays, so the
// run is read a register at a time.
//
// Data contract: RaiseRun gives exactly the scalar rule on every value of the run,
// at every level; the vector levels store the whole run (unchanged values as they
// were), so no other thread may write the run meanwhile.
#pragma once

#include "zelk/core/cpu_features.h"

#include <cstdint>

namespace zelk {
namespace detail {

template <typename T>
using TRaiseRun = void (*)(T* run, int count, T value, bool capped, T cap);

// The rule value by value: run[i] = value where run[i] < value and, when capped,
// run[i] < cap.
template <typename T>
void RaiseRunScalar(T* run, int count, T value, bool capped, T cap)
{
    for (int i = 0; i < count; ++i) {
        const T old = run[i];
        if (value > old && !(capped && old >= cap)) run[i] = value;
    }
}

// The rule at every level; [TCpuLevel::Scalar] is RaiseRunScalar.
const NCpuChoice<TRaiseRun<uint8_t>>& RaiseLevels8();
const NCpuChoice<TRaiseRun<uint16_t>>& RaiseLevels16();

} // namespace detail
} // namespace zelk
