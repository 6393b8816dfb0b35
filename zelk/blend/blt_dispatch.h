// Kernel dispatch and the per-line drivers every blit and fill goes through.
//
// How a kernel is reached. Each kernel header (blt1.h, blt8.h, blt16.h, blt32.h,
// blt64.h, one per source depth S) declares in namespace zelk, after its class, one
// inline overload per destination type D it has kernels for, stamped out by
// ZELK_BLT_DISPATCH (blt_info.h):
//
//     inline BltFunc<D, S> GetBltFunc(const CBltInfo<D>* info, const S*)
//     {
//         return CBltNN::GetFuncDD(info);   // NN = source depth, DD = destination depth
//     }
//
// The pointer only selects the overload; callers pass a typed null. The 22 pairs:
// S = 1 into 64, 32, 8, 1; S = 8 into 64, 32, 16, 8, 1; S = 16 into 64, 32, 16, 8, 1;
// S = 32 into 64, 32, 8, 1; S = 64 into 64, 32, 16, 8. There is no overload, and so no
// kernel, for 1 -> 16, 32 -> 16 and 64 -> 1: such a blit does not compile.
//
// The drivers below are templates over (D, S) and call GetBltFunc unqualified; it is
// found by argument-dependent lookup when they are instantiated. This header needs
// none of the kernel classes: a caller includes it together with the kernel headers
// of the source types it blits from.
//
// Argument shapes (BltFunc in blt_info.h): 1-bit lines are passed as their first byte
// with a bit index, so for a 1-bit side the driver hands the index on as a bit index;
// other lines are advanced by their index. Kernels do nothing for a count of 0 or less.
#pragma once

#include "zelk/blend/blend_mode.h"
#include "zelk/blend/blt_func.h"

namespace zelk {

// True when an empty source pixel (alpha 0, a clear bit, mask value 0) leaves the
// destination unchanged, so empty source lines and tiles may be skipped. False only
// for Copy, And, Mul, SubAlpha_I, SubAlpha2_I, Sub_I, Normal_I and MaxAlpha.
bool SkipableOp(TBltType type);

// The blit type of a layer blend mode: the plain form (destination treated as opaque)
// or the DA form. Modes outside 2..22 give Normal / NormalDA.
TBltType GetBltType(TBlendMode mode, bool plain);

namespace detail {

// Runs a kernel of pair (D, S) on one line in the pair's argument shape.
template <typename D, typename S>
struct NBltLine {
    static void Run(BltFunc<D, S> k, const CBltInfo<D>* info, const S* src, int srcX, D* dst,
                    int dstX, int count)
    {
        k(info, dst + dstX, src + srcX, count);
    }
};
template <typename S>
struct NBltLine<TBpp1, S> {
    static void Run(BltFunc<TBpp1, S> k, const CBltInfo<TBpp1>* info, const S* src, int srcX,
                    TBpp1* dst, int dstX, int count)
    {
        k(info, dst, dstX, src + srcX, count);
    }
};
template <typename D>
struct NBltLine<D, TBpp1> {
    static void Run(BltFunc<D, TBpp1> k, const CBltInfo<D>* info, const TBpp1* src, int srcX,
                    D* dst, int dstX, int count)
    {
        k(info, dst, dstX, src, srcX, count);
    }
};
template <>
struct NBltLine<TBpp1, TBpp1> {
    static void Run(BltFunc<TBpp1, TBpp1> k, const CBltInfo<TBpp1>* info, const TBpp1* src,
                    int srcX, TBpp1* dst, int dstX, int count)
    {
        k(info, dst, dstX, src, srcX, count);
    }
};

} // namespace detail

// One line through a kernel chosen beforehand (once per rectangle): count pixels from
// source pixel srcX onto destination pixel dstX. A null line or kernel does nothing.
template <typename D, typename S>
inline void Blt(const CBltInfo<D>* info, BltFunc<D, S> kernel, const S* src, int srcX, D* dst,
                int dstX, int count)
{
    if (!src || !dst || !kernel || count <= 0) return;
    detail::NBltLine<D, S>::Run(kernel, info, src, srcX, dst, dstX, count);
}

// One line through the kernel GetBltFunc chooses for info.
template <typename D, typename S>
inline void Blt(const CBltInfo<D>* info, const S* src, int srcX, D* dst, int dstX, int count)
{
    if (!src || !dst || count <= 0) return;
    const BltFunc<D, S> kernel = GetBltFunc(info, static_cast<const S*>(nullptr));
    detail::NBltLine<D, S>::Run(kernel, info, src, srcX, dst, dstX, count);
}

// The result of blending one source pixel into a copy of one destination pixel with
// the kernel GetBltFunc chooses; neither input is written. For 1-bit sides pixel 0 is
// bit 0, so a 1-bit result is the destination byte with only bit 0 possibly changed.
// A null destination gives the zero pixel, a null source the destination unchanged.
template <typename D, typename S>
inline D BlendTest(const CBltInfo<D>* info, const D* dst, const S* src)
{
    if (!dst) return D{};
    D out = *dst;
    if (!src) return out;
    const S in = *src;
    const BltFunc<D, S> kernel = GetBltFunc(info, static_cast<const S*>(nullptr));
    detail::NBltLine<D, S>::Run(kernel, info, &in, 0, &out, 0, 1);
    return out;
}

// One stretched (nearest-neighbour) line into a 32-bit line: destination pixel
// dstX + i reads source pixel (srcPos + i * step) >> 16 (signed 16.16, a bit index for
// the 1-bit source). Copy, Normal and NormalDA only; other types and null lines do
// nothing. srcWidth is not read: callers clip first. Only the opacity byte is read.
//  - 32-bit source: the CBltStr32 kernels.
//  - 8-bit source v: Copy writes color with alpha v; Normal mixes color by
//    w = v * o / 255 (w = 255 stores color); NormalDA is PixelSetDA of color by w.
//  - 1-bit source: Copy writes opaque black for a set bit, opaque white for a clear
//    one; Normal / NormalDA put color by PixelSet / PixelSetDA with weight o on set bits.
void BltStr(const CBltInfo<TBpp32>* info, const TBpp32* src, TBpp32* dst, int dstX, int count,
            int srcPos, int srcWidth, int step);
void BltStr(const CBltInfo<TBpp32>* info, const TBpp8* src, TBpp32* dst, int dstX, int count,
            int srcPos, int srcWidth, int step);
void BltStr(const CBltInfo<TBpp32>* info, const TBpp1* src, TBpp32* dst, int dstX, int count,
            int srcPos, int srcWidth, int step);

} // namespace zelk
