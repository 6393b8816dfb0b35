// The vocabulary every line kernel shares: the blit type, the per-destination
// parameter record and the shapes of the kernel functions.
//
// Data contract: CBltInfo<D> is always typed by the destination pixel type D.
// Opacity is 8-bit (255 = full) for 1-, 8- and 32-bit destinations and 16-bit
// (65535 = full) for 16- and 64-bit destinations. Colours are straight ARGB.
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <cstdint>

// A hot loop is instantiated many times in one file, and the inliner's size limits
// then leave calls per pixel to helpers that belong in the loop. On a kernel or a
// shared line loop this inlines everything it calls (formulas, coverage steps, pixel
// conversions) into it.
#define ZELK_KERNEL_FLATTEN [[gnu::flatten]]

namespace zelk {

class CImage8;
class CAirBrushTable;

// Values 4..26 treat the destination as opaque; 27..49 are the same 23 operations
// honouring the destination alpha (value = plain value + 23); the rest are special
// operations on alpha, masks, keys, bucket masks and dot patterns. Type values outside
// 0..68 are legal and take each kernel pair's default.
enum class TBltType : int {
    Copy = 0, And, Or, Xor, Normal, Add, Add2, Sub, Mul, Div,
    Overlay, Screen, Light, Dark, Diff, Exclusion, Dodge, Burn, DodgeLinear, BurnLinear,
    SoftLight, HardLight, HslHue, HslSaturation, HslColor, HslLuminosity, Inv,
    NormalDA, AddDA, Add2DA, SubDA, MulDA, DivDA, OverlayDA, ScreenDA, LightDA, DarkDA,
    DiffDA, ExclusionDA, DodgeDA, BurnDA, DodgeLinearDA, BurnLinearDA, SoftLightDA,
    HardLightDA, HslHueDA, HslSaturationDA, HslColorDA, HslLuminosityDA, InvDA,
    SubAlpha, SubAlpha_I, SubAlpha2, SubAlpha2_I, Mix, MixPA, Above, Sub_I, Sub2,
    Normal_I, ArgbMove, Key, A_Color, Bucket, MaxAlpha, CopyA, Dot, DotDA, DotErase,
};
constexpr int BLT_TYPE_COUNT = 69;
// Distance from a plain blend-mode type to its destination-alpha twin.
constexpr int BLT_DA_OFFSET = 23;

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

constexpr int BltIndex(TBltType t) { return static_cast<int>(t); }
constexpr TBltType BltType(int v) { return static_cast<TBltType>(v); }

// The opacity width of a destination pixel type.
template <typename D> struct TBltOpacity { using Type = uint8_t; static constexpr unsigned FULL = 255; };
template <> struct TBltOpacity<TBpp16> { using Type = uint16_t; static constexpr unsigned FULL = 65535; };
template <> struct TBltOpacity<TBpp64> { using Type = uint16_t; static constexpr unsigned FULL = 65535; };

struct NBltPoint {
    int x = 0;
    int y = 0;
};

template <typename D>
struct CBltInfo {
    using TOpacity = typename TBltOpacity<D>::Type;

    CBltInfo() { SetDefaultFillColor(color); keyColor = D{}; }

    // Line-cache slot of the images a rectangle blit uses; -1 means none (slot 0).
    int cacheIndex = -1;
    TBltType type = TBltType::Copy;
    TOpacity opacity = TOpacity(TBltOpacity<D>::FULL);
    // Non-zero selects gamma-space blending in the kernels that have a gamma path.
    uint8_t gamma = 0;
    D color;
    D keyColor;
    // A 32-bit colour read as an int: the Bucket kernel's reference colour.
    int refColor = 0;
    // 1 or less means exact comparison.
    int tolerance = 1;
    const CImage8* texture = nullptr;
    // 0 blend towards coverage x texture, 1 subtract inverse texture, 2 multiply.
    int textureMode = 1;
    int textureStrength = 255;
    NBltPoint textureOffset;
    const CAirBrushTable* airBrush = nullptr;
    // Destination position of the line's first pixel (texture and airbrush read it).
    NBltPoint cur;
    // Destination area changed by rectangle blits with this record.
    NRECT changed;

    // The 8-bit opacity with the gamma flag above it, as the 32-bit Normal kernels
    // read it: 256 or more selects the gamma path; the low byte is the opacity.
    unsigned OpacityGamma() const { return unsigned(opacity & 0xFF) | (unsigned(gamma) << 8); }
};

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
