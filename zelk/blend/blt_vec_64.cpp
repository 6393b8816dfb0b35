// The forms of the colour kernels of 64-bit sources into 64-bit lines.
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt_vec_kernels.h"
#include "zelk/blend/blt_vec_lines.h"

namespace zelk {
namespace detail {

namespace {

using F64 = BltFunc<TBpp64, TBpp64>;

constexpr NBltTable<NCpuChoice<F64>> kForms64 = vec::ColourForms<TBpp64, TBpp64, CBlt64>();

} // namespace

template <>
NCpuChoice<F64> ColourKernelForms<TBpp64, TBpp64>(TBltType type)
{
    return kForms64.Get(type);
}

} // namespace detail
} // namespace zelk
