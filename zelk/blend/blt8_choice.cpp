// Kernel choice for 8-bit sources: one table index or a short switch per line.
#include "zelk/blend/blt8.h"

#include "zelk/blend/blt_family.h"

namespace zelk {

namespace {

template <typename D>
using Kernel = BltFunc<D, TBpp8>;
template <typename D>
using Table = detail::NBltTable<Kernel<D>>;

constexpr Table<TBpp64> MakeTable64()
{
    using K = CBlt8;
    Table<TBpp64> t(&K::NormalDA);
    ZELK_BLT_MODES(ZELK_BLT_SET_MODE)
    t.Set(TBltType::Normal, &K::Normal);
    t.Set(TBltType::NormalDA, &K::NormalDA);
    t.Set(TBltType::SubAlpha, &K::SubAlpha);
    t.Set(TBltType::SubAlpha_I, &K::SubAlpha_I);
    t.Set(TBltType::Mix, &K::Mix);
    t.Set(TBltType::MixPA, &K::MixPA);
    t.Set(TBltType::Above, &K::Above);
    t.Set(TBltType::MaxAlpha, &K::MaxAlpha);
    return t;
}

constexpr Table<TBpp32> MakeTable32()
{
    using K = CBlt8;
    Table<TBpp32> t(&K::Normal);
    ZELK_BLT_MODES(ZELK_BLT_SET_MODE)
    t.Set(TBltType::Copy, &K::Copy);
    t.Set(TBltType::NormalDA, &K::NormalDA);
    t.Set(TBltType::SubAlpha, &K::SubAlpha);
    t.Set(TBltType::SubAlpha_I, &K::SubAlpha_I);
    t.Set(TBltType::SubAlpha2, &K::SubAlpha2);
    t.Set(TBltType::Normal_I, &K::Normal_I);
    t.Set(TBltType::ArgbMove, &K::ArgbMove);
    t.Set(TBltType::Dot, &K::Dot);
    t.Set(TBltType::DotDA, &K::DotDA);
    t.Set(TBltType::DotErase, &K::DotErase);
    return t;
}

constexpr Table<TBpp64> kTable64 = MakeTable64();
constexpr Table<TBpp32> kTable32 = MakeTable32();

} // namespace

BltFunc<TBpp64, TBpp8> CBlt8::GetFunc64(const Info64* info) { return kTable64.Get(info->type); }

BltFunc<TBpp32, TBpp8> CBlt8::GetFunc32(const Info32* info) { return kTable32.Get(info->type); }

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
