// Kernel choice for 8-bit sources: one table index or a short switch per line.
#include "zelk/blend/blt8.h"

#include "zelk/blend/blt_family.h"

namespace zelk {

namespace {

template <typename D>
using Kernel = BltFunc<D, TBpp8>;
template <typename D>
using Table = detail::NBltTable<Kernel<D>>;

// The blend-mode families occupy the types Add ... Inv and AddDA ... InvDA in order.
template <typename D>
constexpr void SetModes(Table<D>& t)
{
    int type = BltIndex(TBltType::Add);
#define ZELK_BLT8_MODE_SLOT(name)                                                            \
    t.Set(BltType(type), &CBlt8::name);                                                      \
    t.Set(BltType(type + BLT_DA_OFFSET), &CBlt8::name##DA);                                  \
    ++type;
    ZELK_BLT_MODES(ZELK_BLT8_MODE_SLOT)
#undef ZELK_BLT8_MODE_SLOT
}

constexpr Table<TBpp64> MakeTable64()
{
    Table<TBpp64> t(&CBlt8::NormalDA);
    SetModes<TBpp64>(t);
    t.Set(TBltType::Normal, &CBlt8::Normal);
    t.Set(TBltType::NormalDA, &CBlt8::NormalDA);
    t.Set(TBltType::SubAlpha, &CBlt8::SubAlpha);
    t.Set(TBltType::SubAlpha_I, &CBlt8::SubAlpha_I);
    t.Set(TBltType::Mix, &CBlt8::Mix);
    t.Set(TBltType::MixPA, &CBlt8::MixPA);
    t.Set(TBltType::Above, &CBlt8::Above);
    t.Set(TBltType::MaxAlpha, &CBlt8::MaxAlpha);
    return t;
}

constexpr Table<TBpp32> MakeTable32()
{
    Table<TBpp32> t(&CBlt8::Normal);
    SetModes<TBpp32>(t);
    t.Set(TBltType::Copy, &CBlt8::Copy);
    t.Set(TBltType::NormalDA, &CBlt8::NormalDA);
    t.Set(TBltType::SubAlpha, &CBlt8::SubAlpha);
    t.Set(TBltType::SubAlpha_I, &CBlt8::SubAlpha_I);
    t.Set(TBltType::SubAlpha2, &CBlt8::SubAlpha2);
    t.Set(TBltType::Normal_I, &CBlt8::Normal_I);
    t.Set(TBltType::ArgbMove, &CBlt8::ArgbMove);
    t.Set(TBltType::Dot, &CBlt8::Dot);
    t.Set(TBltType::DotDA, &CBlt8::DotDA);
    t.Set(TBltType::DotErase, &CBlt8::DotErase);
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
