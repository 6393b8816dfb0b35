// The shapes of the line kernels and what their tables share: the kernel function
// types, the list of blend-mode operations and the dispatch overloads. The record
// the kernels read is CBltInfo (zelk/core/blt_info.h).
#pragma once

#include "zelk/core/blt_info.h"
#include "zelk/core/pixel.h"

// A hot loop is instantiated many times in one file, and the inliner's size limits
// then leave calls per pixel to helpers that belong in the loop. On a kernel or a
// shared line loop this inlines everything it calls (formulas, coverage steps, pixel
// conversions) into it.
#define ZELK_KERNEL_FLATTEN [[gnu::flatten]]

namespace zelk {

// The 22 blend-mode operations after Normal, in type order (Add = 5 ... Inv = 26); each
// also has its DA twin 23 values higher. X(name) is applied to each name, or with
// ZELK_BLT_MODES_WITH X(a, name).
#define ZELK_BLT_MODES_WITH(X, a)                                                           \
    X(a, Add) X(a, Add2) X(a, Sub) X(a, Mul) X(a, Div) X(a, Overlay) X(a, Screen)           \
    X(a, Light) X(a, Dark) X(a, Diff) X(a, Exclusion) X(a, Dodge) X(a, Burn)                \
    X(a, DodgeLinear) X(a, BurnLinear) X(a, SoftLight) X(a, HardLight) X(a, HslHue)         \
    X(a, HslSaturation) X(a, HslColor) X(a, HslLuminosity) X(a, Inv)
#define ZELK_BLT_MODE_CALL(X, Name) X(Name)
#define ZELK_BLT_MODES(X) ZELK_BLT_MODES_WITH(ZELK_BLT_MODE_CALL, X)

// Kernel shapes. 1-bit lines are addressed by their first byte and a bit index
// (bit x is bit x & 7 of byte x >> 3).
template <typename D, typename S>
struct TBltFunc {
    using Type = void (*)(const CBltInfo<D>* info, D* dst, const S* src, int count);
};
template <typename S>
struct TBltFunc<TBpp1, S> {
    using Type = void (*)(const CBltInfo<TBpp1>* info, TBpp1* dstLine, int dstBit, const S* src,
                          int count);
};
template <typename D>
struct TBltFunc<D, TBpp1> {
    using Type = void (*)(const CBltInfo<D>* info, D* dstLine, int dstIndex, const TBpp1* srcLine,
                          int srcBit, int count);
};
template <>
struct TBltFunc<TBpp1, TBpp1> {
    using Type = void (*)(const CBltInfo<TBpp1>* info, TBpp1* dstLine, int dstBit,
                          const TBpp1* srcLine, int srcBit, int count);
};
template <typename D, typename S>
using BltFunc = typename TBltFunc<D, S>::Type;

// The dispatch overload of the pair (TBppDD destination, S source), placed after the
// kernel class of S: Class::GetFuncDD chooses the kernel. See blt_dispatch.h.
#define ZELK_BLT_DISPATCH(Class, S, DD)                                                      \
    inline BltFunc<TBpp##DD, S> GetBltFunc(const CBltInfo<TBpp##DD>* info, const S*)         \
    {                                                                                        \
        return Class::GetFunc##DD(info);                                                     \
    }

} // namespace zelk
