// Kernel choice for 8-bit sources: one table index or a short switch per line.
#include "zelk/blend/blt8.h"

#include "zelk/blend/blt_family.h"

namespace zelk {

namespace {

template <typename D>
using Kernel = BltFunc<D, TBpp8>;
template <typename D>
using Table = detail::NBltTable<Kernel<D>>;

using K = CBlt8;

// The first argument is the kernel for types without an entry, and the list adds those particular
// to this depth. The names are overloaded by destination, and the Kernel type selects the 64-bit
// overload.
constexpr Table<TBpp64> kTable64 = detail::ColourModeTable<K, Kernel<TBpp64>>(
    &K::NormalDA, {{TBltType::SubAlpha, &K::SubAlpha},
                   {TBltType::SubAlpha_I, &K::SubAlpha_I},
                   {TBltType::Mix, &K::Mix},
                   {TBltType::MixPA, &K::MixPA},
                   {TBltType::Above, &K::Above},
                   {TBltType::MaxAlpha, &K::MaxAlpha}});

// The fallback here is Normal, which keeps the destination's alpha, unlike the 64-bit table's
// NormalDA.
constexpr Table<TBpp32> kTable32 = detail::ColourModeTable<K, Kernel<TBpp32>>(
    &K::Normal, {{TBltType::Copy, &K::Copy},
                 {TBltType::SubAlpha, &K::SubAlpha},
                 {TBltType::SubAlpha_I, &K::SubAlpha_I},
                 {TBltType::SubAlpha2, &K::SubAlpha2},
                 {TBltType::Normal_I, &K::Normal_I},
                 {TBltType::ArgbMove, &K::ArgbMove},
                 {TBltType::Dot, &K::Dot},
                 {TBltType::DotDA, &K::DotDA},
                 {TBltType::DotErase, &K::DotErase}});

} // namespace

// The lookup runs once per line, and the kernel it returns is then called for the whole run of
// pixels.
BltFunc<TBpp64, TBpp8> CBlt8::GetFunc64(const Info64* info) { return kTable64.Get(info->type); }

BltFunc<TBpp32, TBpp8> CBlt8::GetFunc32(const Info32* info) { return kTable32.Get(info->type); }

BltFunc<TBpp16, TBpp8> CBlt8::GetFunc16(const Info16* info)
{
    switch (info->type) {
    // A single channel has no separate alpha to blend, so both types share one kernel.
    case TBltType::Normal:
    case TBltType::NormalDA: return &CBlt8::Normal;
    case TBltType::Sub: return &CBlt8::Sub;
    case TBltType::Mix: return &CBlt8::Mix;
    case TBltType::Above: return &CBlt8::Above;
    case TBltType::Sub_I: return &CBlt8::Sub_I;
    case TBltType::Sub2: return &CBlt8::Sub2;
    // Unlisted types overwrite the destination with the coverage and ignore colour and opacity.
    default: return &CBlt8::Copy;
    }
}

BltFunc<TBpp8, TBpp8> CBlt8::GetFunc8(const Info8* info)
{
    // Mix has no case here, so on an 8-bit mask it ends in Copy, although the 16-bit switch has a
    // kernel for it.
    switch (info->type) {
    case TBltType::And: return &CBlt8::And;
    case TBltType::Or: return &CBlt8::Or;
    case TBltType::Normal:
    case TBltType::NormalDA: return &CBlt8::Normal;
    case TBltType::Add: return &CBlt8::Add;
    case TBltType::Sub: return &CBlt8::Sub;
    case TBltType::Mul: return &CBlt8::Mul;
    case TBltType::Above: return &CBlt8::Above;
    case TBltType::Sub_I: return &CBlt8::Sub_I;
    case TBltType::Sub2: return &CBlt8::Sub2;
    case TBltType::Key: return &CBlt8::Key;
    case TBltType::Dot: return &CBlt8::Dot;
    case TBltType::DotErase: return &CBlt8::DotErase;
    default: return &CBlt8::Copy;
    }
}

BltFunc<TBpp1, TBpp8> CBlt8::GetFunc1(const Info1* info)
{
    // These kernels also take the bit position of the first pixel. Any type not listed, Copy and
    // Normal included, becomes Or, which sets bits and clears none.
    switch (info->type) {
    case TBltType::Sub: return &CBlt8::Sub;
    case TBltType::Sub_I: return &CBlt8::Sub_I;
    case TBltType::Dot: return &CBlt8::Dot;
    case TBltType::DotErase: return &CBlt8::DotErase;
    default: return &CBlt8::Or;
    }
}

} // namespace zelk
