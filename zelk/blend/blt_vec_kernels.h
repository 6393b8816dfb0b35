// The colour kernels with vector forms and the choice between their forms: Normal,
// NormalDA and the blend modes of the pairs 32 -> 32, 32 -> 64 and 64 -> 64. Every
// form gives the scalar loop's pixels bit for bit; the processor's level picks one,
// once per kernel, and the kernel class's entry (CBlt32::Mul, ...) forwards to it.
#pragma once

#include "zelk/blend/blt_func.h"
#include "zelk/core/cpu_features.h"

namespace zelk {
namespace detail {

// The forms of the kernel of `type` for the pair (D, S): [TCpuLevel::Scalar] is the
// scalar loop, every other level its vector entry, or the scalar loop again where the
// type has none at that level. All null for a type outside Normal, NormalDA and the
// blend modes.
template <typename D, typename S>
NCpuChoice<BltFunc<D, S>> ColourKernelForms(TBltType type);

template <>
NCpuChoice<BltFunc<TBpp32, TBpp32>> ColourKernelForms<TBpp32, TBpp32>(TBltType type);
template <>
NCpuChoice<BltFunc<TBpp64, TBpp32>> ColourKernelForms<TBpp64, TBpp32>(TBltType type);
template <>
NCpuChoice<BltFunc<TBpp64, TBpp64>> ColourKernelForms<TBpp64, TBpp64>(TBltType type);

} // namespace detail
} // namespace zelk

// The kernel Class::Name of the pair (D, S): the form of the running level.
#define ZELK_BLT_DEFINE_CHOSEN(Class, D, S, Name)                                               \
    void Class::Name(const CBltInfo<D>* info, D* dst, const S* src, int count)                  \
    {                                                                                           \
        static const BltFunc<D, S> chosen =                                                     \
            detail::ColourKernelForms<D, S>(TBltType::Name).Pick();                             \
        chosen(info, dst, src, count);                                                          \
    }
