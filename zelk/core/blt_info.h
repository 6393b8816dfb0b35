// The parameter record of every blit and fill: the blit type, the opacity width of
// each destination type and the per-destination record CBltInfo. Plain data, so
// that the image classes can take it; the kernels that read it are in zelk/blend.
//
// Data contract: CBltInfo<D> is always typed by the destination pixel type D.
// Opacity is 8-bit (255 = full) for 1-, 8- and 32-bit destinations and 16-bit
// (65535 = full) for 16- and 64-bit destinations. Colours are straight ARGB.
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <cstdint>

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
    // Whether a kernel's result depends on where its line lies: only through cur.
    bool ReadsPosition() const { return texture || airBrush; }
};

} // namespace zelk
