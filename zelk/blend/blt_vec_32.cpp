// The forms of the colour kernels of 32-bit sources into 32- and 64-bit lines.
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt_vec_kernels.h"
#include "zelk/blend/blt_vec_lines.h"

namespace zelk {
namespace detail {

namespace {

using F32 = BltFunc<TBpp32, TBpp32>;
using F64 = BltFunc<TBpp64, TBpp32>;

constexpr NBltTable<NCpuChoice<F32>> kForms32 = vec::ColourForms<TBpp32, TBpp32, CBlt32>();

constexpr NBltTable<NCpuChoice<F64>> WithShiftedNormalDA(NBltTable<NCpuChoice<F64>> t)
{
    t.Set(TBltType::NormalDA, vec::VectorForms<vec::NShiftedDAOp>());
    return t;
}

constexpr NBltTable<NCpuChoice<F64>> kForms64 =
    WithShiftedNormalDA(vec::ColourForms<TBpp64, TBpp32, CBlt32>());

} // namespace

template <>
NCpuChoice<F32> ColourKernelForms<TBpp32, TBpp32>(TBltType type)
{
    return kForms32.Get(type);
}

template <>
NCpuChoice<F64> ColourKernelForms<TBpp64, TBpp32>(TBltType type)
{
    return kForms64.Get(type);
}

} // namespace detail
} // namespace zelk
