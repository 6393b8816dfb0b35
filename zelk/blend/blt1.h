// Line kernels whose source is a 1-bit line (selections, bitmap layers, bit masks).
//
// Data contract: a set source bit means "painted"; the colour, opacity and operation
// come from the destination's record, which is read only (color and opacity, 16-bit
// for 64-bit destinations, 8-bit otherwise). Colours are straight ARGB. Every kernel
// has the shape (record, destination line, destination index, source line, source
// bit, count): pixel i of the run is destination index + i and source bit
// sourceBit + i, bit x being bit x & 7 of byte x >> 3. A count of 0 or less does
// nothing; positions before index 0 are never touched (the run loses its leading
// part). Destinations: 64, 32, 8 and 1 bits; there is no 16-bit destination.
//
// Where the bit is set, the plain types apply their per-pixel formula PixelSet<Op>
// (p, color, opacity) and leave clear bits alone. The DA types AddDA .. InvDA split
// on the destination alpha: full -> PixelSet<Op>, partial -> PixelSet<Op>DA, zero ->
// p = color with alpha = opacity. Copy writes both ways and SubAlpha_I works where
// the bit is clear. 1-bit destinations are bit runs with a raster operation.
#pragma once

#include "zelk/blend/blt_func.h"

// The blend modes of the plain range Add .. HslLuminosity, in blit-type order; each
// has a DA twin 23 types later. Inv follows them but keeps a 32-bit formula of its own.
#define ZELK_BLT1_BLEND_MODES(X)                                                         \
    X(Add) X(Add2) X(Sub) X(Mul) X(Div) X(Overlay) X(Screen) X(Light) X(Dark) X(Diff)    \
    X(Exclusion) X(Dodge) X(Burn) X(DodgeLinear) X(BurnLinear) X(SoftLight) X(HardLight) \
    X(HslHue) X(HslSaturation) X(HslColor) X(HslLuminosity)

#define ZELK_BLT1_KERNEL(Name, D)                                                        \
    static void Name(const CBltInfo<D>* info, D* dst, int dstIndex, const TBpp1* src,     \
                     int srcBit, int count);
#define ZELK_BLT1_MODE_KERNELS(Mode)                                                     \
    ZELK_BLT1_KERNEL(Mode, TBpp64) ZELK_BLT1_KERNEL(Mode##DA, TBpp64)                    \
    ZELK_BLT1_KERNEL(Mode, TBpp32) ZELK_BLT1_KERNEL(Mode##DA, TBpp32)

namespace zelk {

class CBlt1 {
public:
    // --- 64- and 32-bit destinations: the blend modes and their DA forms ---
    ZELK_BLT1_BLEND_MODES(ZELK_BLT1_MODE_KERNELS)
    ZELK_BLT1_MODE_KERNELS(Inv)
    ZELK_BLT1_MODE_KERNELS(Normal)
    // Where set: alpha lowered by the opacity (to 0 at full).
    ZELK_BLT1_KERNEL(SubAlpha, TBpp64) ZELK_BLT1_KERNEL(SubAlpha, TBpp32)
    // The same where clear.
    ZELK_BLT1_KERNEL(SubAlpha_I, TBpp64) ZELK_BLT1_KERNEL(SubAlpha_I, TBpp32)

    // --- 32-bit destinations only ---
    // p = color where set, transparent black where clear.
    ZELK_BLT1_KERNEL(Copy, TBpp32)
    // p = color where set.
    ZELK_BLT1_KERNEL(Or, TBpp32)
    // Where set, all 32 bits inverted, mixed in by the opacity below full.
    ZELK_BLT1_KERNEL(Xor, TBpp32)

    // --- 8-bit destinations: 255 where set; Copy writes 0 where clear ---
    ZELK_BLT1_KERNEL(Copy, TBpp8)
    ZELK_BLT1_KERNEL(Or, TBpp8)

    // --- 1-bit destinations: source bits combined into the destination bits ---
    static void Copy(const CBltInfo<TBpp1>* info, TBpp1* dst, int dstBit, const TBpp1* src,
                     int srcBit, int count);
    static void And(const CBltInfo<TBpp1>* info, TBpp1* dst, int dstBit, const TBpp1* src,
                    int srcBit, int count);
    static void Or(const CBltInfo<TBpp1>* info, TBpp1* dst, int dstBit, const TBpp1* src,
                   int srcBit, int count);
    static void Xor(const CBltInfo<TBpp1>* info, TBpp1* dst, int dstBit, const TBpp1* src,
                    int srcBit, int count);
    // Clears destination bits under set source bits.
    static void Sub(const CBltInfo<TBpp1>* info, TBpp1* dst, int dstBit, const TBpp1* src,
                    int srcBit, int count);
    // The same as Or.
    static void Above(const CBltInfo<TBpp1>* info, TBpp1* dst, int dstBit, const TBpp1* src,
                      int srcBit, int count);

    // Kernel choice by info->type; a null record takes the default.
    // Types 4..51 have own kernels; default NormalDA.
    static BltFunc<TBpp64, TBpp1> GetFunc64(const CBltInfo<TBpp64>* info);
    // Types 0 and 2..51; default Copy (And included).
    static BltFunc<TBpp32, TBpp1> GetFunc32(const CBltInfo<TBpp32>* info);
    // Or; default Copy.
    static BltFunc<TBpp8, TBpp1> GetFunc8(const CBltInfo<TBpp8>* info);
    // And, Or, Xor, Sub, Above; default Copy.
    static BltFunc<TBpp1, TBpp1> GetFunc1(const CBltInfo<TBpp1>* info);
};

// The dispatch overloads of the source type; see blt_dispatch.h.
ZELK_BLT_DISPATCH(CBlt1, TBpp1, 64)
ZELK_BLT_DISPATCH(CBlt1, TBpp1, 32)
ZELK_BLT_DISPATCH(CBlt1, TBpp1, 8)
ZELK_BLT_DISPATCH(CBlt1, TBpp1, 1)

} // namespace zelk

#undef ZELK_BLT1_MODE_KERNELS
#undef ZELK_BLT1_KERNEL
