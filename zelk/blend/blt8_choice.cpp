// Kernel choice for 8-bit sources: one table index or a short switch per line.
#include "zelk/blend/blt8.h"

#include <array>
#include <cstddef>

namespace zelk {

namespace {

template <typename D>
using Kernel = BltFunc<D, TBpp8>;

// A table over blit types [0, BLT_TYPE_COUNT) with every slot on the default.
template <typename D>
constexpr std::array<Kernel<D>, BLT_TYPE_COUNT> Filled(Kernel<D> fallback)
{
    std::array<Kernel<D>, BLT_TYPE_COUNT> t{};
    for (auto& k : t) k = fallback;
    return t;
}

template <typename D>
constexpr void Set(std::array<Kernel<D>, BLT_TYPE_COUNT>& t, TBltType type, Kernel<D> k)
{
    t[std::size_t(BltIndex(type))] = k;
}

// The blend-mode families occupy the types Add ... Inv and AddDA ... InvDA in order.
template <typename D>
constexpr void SetModes(std::array<Kernel<D>, BLT_TYPE_COUNT>& t)
{
    int type = BltIndex(TBltType::Add);
#define ZELK_BLT8_MODE_SLOT(name)                                                            \
    t[std::size_t(type)] = &CBlt8::name;                                                          \
    t[std::size_t(type + BLT_DA_OFFSET)] = &CBlt8::name##DA;                                      \
    ++type;
    ZELK_BLT_MODES(ZELK_BLT8_MODE_SLOT)
#undef ZELK_BLT8_MODE_SLOT
}

constexpr std::array<Kernel<TBpp64>, BLT_TYPE_COUNT> MakeTable64()
{
    auto t = Filled<TBpp64>(&CBlt8::NormalDA);
    SetModes<TBpp64>(t);
    Set<TBpp64>(t, TBltType::Normal, &CBlt8::Normal);
    Set<TBpp64>(t, TBltType::NormalDA, &CBlt8::NormalDA);
    Set<TBpp64>(t, TBltType::SubAlpha, &CBlt8::SubAlpha);
    Set<TBpp64>(t, TBltType::SubAlpha_I, &CBlt8::SubAlpha_I);
    Set<TBpp64>(t, TBltType::Mix, &CBlt8::Mix);
    Set<TBpp64>(t, TBltType::MixPA, &CBlt8::MixPA);
    Set<TBpp64>(t, TBltType::Above, &CBlt8::Above);
    Set<TBpp64>(t, TBltType::MaxAlpha, &CBlt8::MaxAlpha);
    return t;
}

constexpr std::array<Kernel<TBpp32>, BLT_TYPE_COUNT> MakeTable32()
{
    auto t = Filled<TBpp32>(&CBlt8::Normal);
    SetModes<TBpp32>(t);
    Set<TBpp32>(t, TBltType::Copy, &CBlt8::Copy);
    Set<TBpp32>(t, TBltType::NormalDA, &CBlt8::NormalDA);
    Set<TBpp32>(t, TBltType::SubAlpha, &CBlt8::SubAlpha);
    Set<TBpp32>(t, TBltType::SubAlpha_I, &CBlt8::SubAlpha_I);
    Set<TBpp32>(t, TBltType::SubAlpha2, &CBlt8::SubAlpha2);
    Set<TBpp32>(t, TBltType::Normal_I, &CBlt8::Normal_I);
    Set<TBpp32>(t, TBltType::ArgbMove, &CBlt8::ArgbMove);
    Set<TBpp32>(t, TBltType::Dot, &CBlt8::Dot);
    Set<TBpp32>(t, TBltType::DotDA, &CBlt8::DotDA);
    Set<TBpp32>(t, TBltType::DotErase, &CBlt8::DotErase);
    return t;
}

constexpr auto kTable64 = MakeTable64();
constexpr auto kTable32 = MakeTable32();

template <typename D>
Kernel<D> Lookup(const std::array<Kernel<D>, BLT_TYPE_COUNT>& t, TBltType type, Kernel<D> fallback)
{
    const int i = BltIndex(type);
    return i >= 0 && i < BLT_TYPE_COUNT ? t[std::size_t(i)] : fallback;
}

} // namespace

BltFunc<TBpp64, TBpp8> CBlt8::GetFunc64(const Info64* info)
{
    return Lookup<TBpp64>(kTable64, info->type, &CBlt8::NormalDA);
}

BltFunc<TBpp32, TBpp8> CBlt8::GetFunc32(const Info32* info)
{
    return Lookup<TBpp32>(kTable32, info->type, &CBlt8::Normal);
}

BltFunc<TBpp16, TBpp8> CBlt8::GetFunc16(const Info16* info)
{
    switch (info->type) {
    case TBltType::Normal:
    case TBltType::NormalDA: return &CBlt8::Normal;
    case TBltType::Sub: return &CBlt8::Sub;
    case TBltType::Mix: return &CBlt8::Mix;
    case TBltType::Above: return &CBlt8::Above;
    case TBltType::Sub_I: return &CBlt8::Sub_I;
    case TBltType::Sub2: return &CBlt8::Sub2;
    default: return &CBlt8::Copy;
    }
}

BltFunc<TBpp8, TBpp8> CBlt8::GetFunc8(const Info8* info)
{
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
    switch (info->type) {
    case TBltType::Sub: return &CBlt8::Sub;
    case TBltType::Sub_I: return &CBlt8::Sub_I;
    case TBltType::Dot: return &CBlt8::Dot;
    case TBltType::DotErase: return &CBlt8::DotErase;
    default: return &CBlt8::Or;
    }
}

} // namespace zelk
