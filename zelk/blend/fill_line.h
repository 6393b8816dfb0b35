// Fills of one colour into a run of one line: blended fills chosen by blit type and
// spans with anti-aliased ends. The raw tile-row stores are in zelk/core/tile_line.h.
//
// Data contract: the record is read only (type, opacity, color). Opacity is 8-bit
// (255 = full) for 1-, 8- and 32-bit lines, 16-bit (65535 = full) for 16- and
// 64-bit lines. Colours are straight ARGB. x / 255 and x / 65535 are the floor
// divisions D8 and D16. A 1-bit line is packed eight pixels to a byte, bit x being
// bit x & 7 of byte x >> 3; its fills are bit runs and ignore the opacity.
//
// A fill kernel takes (record, line, first pixel x, count) and writes pixels
// x .. x + count - 1; a count of 0 or less does nothing. Pixels before index 0 are
// never written: a run that starts left of the line loses its leading part.
#pragma once

#include "zelk/core/blt_info.h"

namespace zelk {

template <typename D>
using FillFunc = void (*)(const CBltInfo<D>* info, D* line, int x, int count);

// Copy: p = c. Normal: c mixed in by the opacity, exact at full. Above: the larger
// of p and the colour scaled by the opacity.
class CFill8 {
public:
    static void Copy(const CBltInfo<TBpp8>* info, TBpp8* line, int x, int count);
    static void Normal(const CBltInfo<TBpp8>* info, TBpp8* line, int x, int count);
    static void Above(const CBltInfo<TBpp8>* info, TBpp8* line, int x, int count);
    // Normal and NormalDA -> Normal, Above -> Above, everything else -> Copy.
    static FillFunc<TBpp8> GetFunc(const CBltInfo<TBpp8>* info);
};

class CFill16 {
public:
    static void Copy(const CBltInfo<TBpp16>* info, TBpp16* line, int x, int count);
    static void Normal(const CBltInfo<TBpp16>* info, TBpp16* line, int x, int count);
    static void Above(const CBltInfo<TBpp16>* info, TBpp16* line, int x, int count);
    // Normal -> Normal, Above -> Above, everything else (NormalDA too) -> Copy.
    static FillFunc<TBpp16> GetFunc(const CBltInfo<TBpp16>* info);
};

// Normal is PixelSet. The DA kernels split on the destination alpha: opaque pixels
// take the plain formula, partly transparent ones the DA formula, and transparent
// ones become the colour, its alpha scaled by the opacity below full.
class CFill32 {
public:
    static void Copy(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count);
    static void Normal(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count);
    static void NormalDA(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count);
    static void AddDA(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count);
    static void SubDA(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count);
    static void MulDA(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count);
    // Normal, NormalDA, AddDA, SubDA, MulDA -> their kernels, everything else -> Copy.
    static FillFunc<TBpp32> GetFunc(const CBltInfo<TBpp32>* info);
};

class CFill64 {
public:
    static void Copy(const CBltInfo<TBpp64>* info, TBpp64* line, int x, int count);
    static void Normal(const CBltInfo<TBpp64>* info, TBpp64* line, int x, int count);
    static void NormalDA(const CBltInfo<TBpp64>* info, TBpp64* line, int x, int count);
    // Normal, NormalDA -> their kernels, everything else -> Copy.
    static FillFunc<TBpp64> GetFunc(const CBltInfo<TBpp64>* info);
};

// Blends the colour into pixels x .. x + count - 1 with the kernel the record's type
// chooses. 1-bit: Copy and NormalDA set the bits to the colour's bit, And, Or and
// Xor combine them with it, every other type does nothing. A null record or line
// does nothing.
void Fill(const CBltInfo<TBpp1>* info, TBpp1* line, int x, int count);
void Fill(const CBltInfo<TBpp8>* info, TBpp8* line, int x, int count);
void Fill(const CBltInfo<TBpp16>* info, TBpp16* line, int x, int count);
void Fill(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count);
void Fill(const CBltInfo<TBpp64>* info, TBpp64* line, int x, int count);

// Fills the span between x0 and x1 (either order) of a line of length pixels; the
// partly covered end pixels get opacity x coverage / 255, coverage being the covered
// fraction times 255, truncated. Clipped to the line; the blit type plays no part,
// the colour always blends normally. The 1-bit form sets the bits from (int)lo,
// (int)(hi - lo + 1) long, to the colour's bit. Non-numbers do nothing.
void FillAA(const CBltInfo<TBpp1>* info, TBpp1* line, int length, double x0, double x1);
void FillAA(const CBltInfo<TBpp8>* info, TBpp8* line, int length, double x0, double x1);
void FillAA(const CBltInfo<TBpp16>* info, TBpp16* line, int length, double x0, double x1);
void FillAA(const CBltInfo<TBpp32>* info, TBpp32* line, int length, double x0, double x1);
void FillAA(const CBltInfo<TBpp64>* info, TBpp64* line, int length, double x0, double x1);

} // namespace zelk
