/*
 * Maps blend modes to blit types, tells which types may skip empty source pixels, and draws
 * stretched lines into 32-bit destinations. The three BltStr overloads switch on the record's type
 * once per line. The 32-bit source hands the line to the CBltStr32 kernels, while the 8- and 1-bit
 * sources run StrLine, which pairs a reader of the source value with a per-pixel operation.
 */
#include "zelk/blend/blt_dispatch.h"

#include "zelk/blend/blt32.h"
#include "zelk/blend/pixel_blend.h"

namespace zelk {

// A type missing from this list counts as skippable, so a new type that changes pixels under an
// empty source must be added here. SubAlpha_I shows why: source alpha 0 has the complement 255,
// which at full opacity erases the destination alpha completely.
bool SkipableOp(TBltType type)
{
    switch (type) {
    case TBltType::Copy:
    case TBltType::And:
    case TBltType::Mul:
    case TBltType::SubAlpha_I:
    case TBltType::SubAlpha2_I:
    case TBltType::Sub_I:
    case TBltType::Normal_I:
    case TBltType::MaxAlpha: return false;
    default: return true;
    }
}

namespace {

// Indexed by mode - 2 (mul, add, sub, inverse, div, ... luminosity): the order of the
// blend modes, which is not the order of the blit types.
constexpr int FIRST_MODE = 2, MODE_COUNT = 21;
constexpr TBltType g_plainTypes[MODE_COUNT] = {
    TBltType::Mul, TBltType::Add, TBltType::Sub, TBltType::Inv, TBltType::Div,
    TBltType::Overlay, TBltType::Screen, TBltType::Light, TBltType::Dark, TBltType::Diff,
    TBltType::Exclusion, TBltType::Dodge, TBltType::Burn, TBltType::DodgeLinear,
    TBltType::BurnLinear, TBltType::SoftLight, TBltType::HardLight, TBltType::HslHue,
    TBltType::HslSaturation, TBltType::HslColor, TBltType::HslLuminosity,
};
// Must stay parallel to g_plainTypes, since one index serves both tables: mode 2 gives index 0,
// Mul or MulDA, and mode 22 gives index 20, HslLuminosity or HslLuminosityDA.
constexpr TBltType g_daTypes[MODE_COUNT] = {
    TBltType::MulDA, TBltType::AddDA, TBltType::SubDA, TBltType::InvDA, TBltType::DivDA,
    TBltType::OverlayDA, TBltType::ScreenDA, TBltType::LightDA, TBltType::DarkDA,
    TBltType::DiffDA, TBltType::ExclusionDA, TBltType::DodgeDA, TBltType::BurnDA,
    TBltType::DodgeLinearDA, TBltType::BurnLinearDA, TBltType::SoftLightDA,
    TBltType::HardLightDA, TBltType::HslHueDA, TBltType::HslSaturationDA, TBltType::HslColorDA,
    TBltType::HslLuminosityDA,
};
// Catches a changed number of modes only; a changed order compiles and picks wrong types.
static_assert(FIRST_MODE + MODE_COUNT == kBlendModeCount, "one entry per blend mode after normal");

} // namespace

TBltType GetBltType(TBlendMode mode, bool plain)
{
    const int i = int(mode) - FIRST_MODE;
    if (i < 0 || i >= MODE_COUNT) return plain ? TBltType::Normal : TBltType::NormalDA;
    return plain ? g_plainTypes[i] : g_daTypes[i];
}

namespace {

// Fixed-point source index of destination pixel i; wraps like 32-bit integers.
class CStrStep {
public:
    CStrStep(int pos, int step) : m_pos(uint32_t(pos)), m_step(uint32_t(step)) {}
    // The signed shift rounds down, so position -1 gives index -1, not 0. From 0x8000 with step
    // 0x18000 the indices run 0, 2, 3.
    int Index() const { return int32_t(m_pos) >> 16; }
    void Next() { m_pos += m_step; }

private:
    uint32_t m_pos, m_step;
};

// Bit 0 is the lowest bit of the first byte: index 10 reads bit 2 of byte 1.
inline bool BitAt(const TBpp1* line, int bit) { return (line[bit >> 3].v >> (bit & 7)) & 1; }

} // namespace

void BltStr(const CBltInfo<TBpp32>* info, const TBpp32* src, TBpp32* dst, int dstX, int count,
            int srcPos, int, int step)
{
    if (!src || !dst) return;
    switch (info->type) {
    case TBltType::Copy: CBltStr32::Copy(info, dst + dstX, src, count, srcPos, step); break;
    case TBltType::Normal: CBltStr32::Normal(info, dst + dstX, src, count, srcPos, step); break;
    case TBltType::NormalDA: CBltStr32::NormalDA(info, dst + dstX, src, count, srcPos, step); break;
    default: break;
    }
}

namespace {

// One stretched line of source values through op(destination pixel, source value).
template <typename S, typename Read, typename Op>
void StrLine(const S* src, TBpp32* d, int count, CStrStep p, Read read, Op op)
{
    // Indices are not checked against the line's length, so srcPos, step and count must keep each
    // one inside it.
    for (int i = 0; i < count; ++i, p.Next()) op(d[i], read(src, p.Index()));
}

inline uint32_t Value8(const TBpp8* line, int i) { return line[i].v; }

} // namespace

void BltStr(const CBltInfo<TBpp32>* info, const TBpp8* src, TBpp32* dst, int dstX, int count,
            int srcPos, int, int step)
{
    if (!src || !dst) return;
    const TBpp32 c = info->color;
    const uint32_t o = info->opacity;
    TBpp32* d = dst + dstX;
    const CStrStep p(srcPos, step);
    switch (info->type) {
    case TBltType::Copy:
        // Opacity plays no part here, and a value of 0 is still written, as the colour with alpha
        // 0.
        StrLine(src, d, count, p, Value8, [c](TBpp32& px, uint32_t v) {
            px = c;
            px.a = uint8_t(v);
        });
        break;
    case TBltType::Normal:
        StrLine(src, d, count, p, Value8, [c, o](TBpp32& px, uint32_t v) {
            if (v == 0) return;
            const uint32_t w = D8(v * o);
            // Full weight stores the whole pixel, so the destination also takes the colour's
            // alpha.
            if (w == 255) px = c;
            else PixelSet(&px, &c, uint8_t(w));
        });
        break;
    case TBltType::NormalDA:
        StrLine(src, d, count, p, Value8, [c, o](TBpp32& px, uint32_t v) {
            if (v != 0) PixelSetDA(&px, &c, uint8_t(D8(v * o)));
        });
        break;
    default: break;
    }
}

void BltStr(const CBltInfo<TBpp32>* info, const TBpp1* src, TBpp32* dst, int dstX, int count,
            int srcPos, int, int step)
{
    if (!src || !dst) return;
    const TBpp32 c = info->color;
    const uint8_t o = info->opacity;
    TBpp32* d = dst + dstX;
    const CStrStep p(srcPos, step);
    switch (info->type) {
    case TBltType::Copy:
        StrLine(src, d, count, p, BitAt,
                [](TBpp32& px, bool set) { px.argb = set ? 0xFF000000u : 0xFFFFFFFFu; });
        break;
    case TBltType::Normal:
        // A set bit counts as full coverage, so the opacity is the weight without scaling.
        StrLine(src, d, count, p, BitAt, [c, o](TBpp32& px, bool set) {
            if (set) PixelSet(&px, &c, o);
        });
        break;
    case TBltType::NormalDA:
        StrLine(src, d, count, p, BitAt, [c, o](TBpp32& px, bool set) {
            if (set) PixelSetDA(&px, &c, o);
        });
        break;
    default: break;
    }
}

} // namespace zelk
