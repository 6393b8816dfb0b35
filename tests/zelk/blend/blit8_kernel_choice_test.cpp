// Kernel choice for 8-bit sources: each destination's own kernels, the types mapped
// onto another kernel, and the default for every other value, -1 and 69 included.
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_dispatch.h"

#include <gtest/gtest.h>

#include <map>

using namespace zelk;

namespace {

// Besides shortening the type, this alias selects overloads: a name such as &CBlt8::Normal exists
// for several destinations, and converting it to Kernel<D> picks the one for D.
template <typename D>
using Kernel = BltFunc<D, TBpp8>;

// Every type from -1 to 69 must choose map[type] when listed, the default otherwise.
template <typename D, typename Choose>
void ExpectChoice(Choose choose, const std::map<int, Kernel<D>>& own, Kernel<D> fallback)
{
    // The range goes one past the highest listed type, 68, and below 0, so values outside the
    // listed ones are seen to reach the fallback too.
    for (int type = -1; type <= 69; ++type) {
        CBltInfo<D> info;
        info.type = BltType(type);
        const auto it = own.find(type);
        const Kernel<D> want = it != own.end() ? it->second : fallback;
        EXPECT_EQ(choose(&info), want) << "type " << type;
        // The dispatch overload makes the same choice.
        EXPECT_EQ(GetBltFunc(&info, static_cast<const TBpp8*>(nullptr)), want) << "type " << type;
    }
}

// The 22 blend modes (Add = 5 ... Inv = 26) and their DA forms (28 ... 49).
template <typename D>
void AddModes(std::map<int, Kernel<D>>& m)
{
    // Position in the array decides the type number, so both lists must keep the enum's order: Mul
    // at index 3 becomes type 8 and MulDA type 31. Each DA form sits 23 above its plain one.
    const Kernel<D> plain[] = {
        &CBlt8::Add, &CBlt8::Add2, &CBlt8::Sub, &CBlt8::Mul, &CBlt8::Div, &CBlt8::Overlay,
        &CBlt8::Screen, &CBlt8::Light, &CBlt8::Dark, &CBlt8::Diff, &CBlt8::Exclusion,
        &CBlt8::Dodge, &CBlt8::Burn, &CBlt8::DodgeLinear, &CBlt8::BurnLinear, &CBlt8::SoftLight,
        &CBlt8::HardLight, &CBlt8::HslHue, &CBlt8::HslSaturation, &CBlt8::HslColor,
        &CBlt8::HslLuminosity, &CBlt8::Inv};
    const Kernel<D> da[] = {
        &CBlt8::AddDA, &CBlt8::Add2DA, &CBlt8::SubDA, &CBlt8::MulDA, &CBlt8::DivDA,
        &CBlt8::OverlayDA, &CBlt8::ScreenDA, &CBlt8::LightDA, &CBlt8::DarkDA, &CBlt8::DiffDA,
        &CBlt8::ExclusionDA, &CBlt8::DodgeDA, &CBlt8::BurnDA, &CBlt8::DodgeLinearDA,
        &CBlt8::BurnLinearDA, &CBlt8::SoftLightDA, &CBlt8::HardLightDA, &CBlt8::HslHueDA,
        &CBlt8::HslSaturationDA, &CBlt8::HslColorDA, &CBlt8::HslLuminosityDA, &CBlt8::InvDA};
    for (int k = 0; k < 22; ++k) {
        m[5 + k] = plain[k];
        m[28 + k] = da[k];
    }
}

} // namespace

TEST(Blit8KernelChoice, Into64BitDefaultsToNormalDA)
{
    std::map<int, Kernel<TBpp64>> own;
    // Copy (0), SubAlpha2 (52) and the dot types (66 to 68) have no entry here, so on a 64-bit
    // destination they paint as NormalDA.
    AddModes<TBpp64>(own);
    own[4] = &CBlt8::Normal;
    own[27] = &CBlt8::NormalDA;
    own[50] = &CBlt8::SubAlpha;
    own[51] = &CBlt8::SubAlpha_I;
    own[54] = &CBlt8::Mix;
    own[55] = &CBlt8::MixPA;
    own[56] = &CBlt8::Above;
    own[64] = &CBlt8::MaxAlpha;
    ExpectChoice<TBpp64>(CBlt8::GetFunc64, own, &CBlt8::NormalDA);
}

TEST(Blit8KernelChoice, Into32BitDefaultsToNormal)
{
    std::map<int, Kernel<TBpp32>> own;
    // Mix, MixPA, Above and MaxAlpha (54 to 56 and 64) are left out on purpose of the check: they
    // must give Normal here, although the 64-bit side has kernels for them.
    AddModes<TBpp32>(own);
    own[0] = &CBlt8::Copy;
    own[4] = &CBlt8::Normal;
    own[27] = &CBlt8::NormalDA;
    own[50] = &CBlt8::SubAlpha;
    own[51] = &CBlt8::SubAlpha_I;
    own[52] = &CBlt8::SubAlpha2;
    own[59] = &CBlt8::Normal_I;
    own[60] = &CBlt8::ArgbMove;
    own[66] = &CBlt8::Dot;
    own[67] = &CBlt8::DotDA;
    own[68] = &CBlt8::DotErase;
    ExpectChoice<TBpp32>(CBlt8::GetFunc32, own, &CBlt8::Normal);
}

TEST(Blit8KernelChoice, Into16BitDefaultsToCopyAndNormalDAIsNormal)
{
    // Of the 22 blend modes just Sub has a kernel of its own; asking for Add or Mul ends in Copy,
    // which overwrites the pixel.
    const std::map<int, Kernel<TBpp16>> own = {
        {0, &CBlt8::Copy},   {4, &CBlt8::Normal}, {7, &CBlt8::Sub},    {27, &CBlt8::Normal},
        {54, &CBlt8::Mix},   {56, &CBlt8::Above}, {57, &CBlt8::Sub_I}, {58, &CBlt8::Sub2}};
    ExpectChoice<TBpp16>(CBlt8::GetFunc16, own, &CBlt8::Copy);
}

TEST(Blit8KernelChoice, Into8BitDefaultsToCopyAndNormalDAIsNormal)
{
    // DotDA (67) is not mapped to Dot, unlike NormalDA to Normal: it falls through to Copy.
    const std::map<int, Kernel<TBpp8>> own = {
        {0, &CBlt8::Copy},   {1, &CBlt8::And},   {2, &CBlt8::Or},     {4, &CBlt8::Normal},
        {5, &CBlt8::Add},    {7, &CBlt8::Sub},   {8, &CBlt8::Mul},    {27, &CBlt8::Normal},
        {56, &CBlt8::Above}, {57, &CBlt8::Sub_I}, {58, &CBlt8::Sub2}, {61, &CBlt8::Key},
        {66, &CBlt8::Dot},   {68, &CBlt8::DotErase}};
    ExpectChoice<TBpp8>(CBlt8::GetFunc8, own, &CBlt8::Copy);
}

TEST(Blit8KernelChoice, Into1BitDefaultsToOr)
{
    // Copy (0) and Normal (4) are unlisted and therefore become Or, which leaves bits that are
    // already set as they are.
    const std::map<int, Kernel<TBpp1>> own = {{2, &CBlt8::Or},
                                              {7, &CBlt8::Sub},
                                              {57, &CBlt8::Sub_I},
                                              {66, &CBlt8::Dot},
                                              {68, &CBlt8::DotErase}};
    ExpectChoice<TBpp1>(CBlt8::GetFunc1, own, &CBlt8::Or);
}

// The line drivers reach these kernels through the dispatch overloads, advancing
// pixel lines by their index and handing a 1-bit destination its bit index.
TEST(Blit8KernelChoice, LineDriversReachTheKernels)
{
    const TBpp8 src[] = {{0}, {255}, {128}, {7}};
    CBltInfo<TBpp32> i32;
    i32.type = TBltType::Copy;
    i32.color.argb = 0xFF102030u;
    TBpp32 d32[4] = {};
    // Source index 1, destination index 2, two pixels: src[1] = 255 goes to d32[2] and src[2] =
    // 128 to d32[3] as alpha 0x80. The untouched d32[1] shows that the start index was honoured.
    Blt(&i32, src, 1, d32, 2, 2);
    EXPECT_EQ(d32[1].argb, 0u);
    EXPECT_EQ(d32[2].argb, 0xFF102030u);
    EXPECT_EQ(d32[3].argb, 0x80102030u);

    CBltInfo<TBpp1> i1;
    i1.type = TBltType::Or;
    TBpp1 line[2] = {{0}, {0}};
    // Bits 9 and 10 are bits 1 and 2 of byte 1, 0x02 | 0x04 = 0x06.
    Blt(&i1, src, 1, line, 9, 2); // bits 9 and 10 of the line
    EXPECT_EQ(line[0].v, 0);
    EXPECT_EQ(line[1].v, 0x06);

    // One pixel: a 1-bit result changes bit 0 only.
    const TBpp1 byte{0xF0};
    // BlendTest returns the result and leaves its const destination alone, so the expected bit
    // shows in the return value: 0xF0 | 0x01.
    EXPECT_EQ(BlendTest(&i1, &byte, &src[1]).v, 0xF1);
    CBltInfo<TBpp8> i8;
    i8.type = TBltType::Mul;
    const TBpp8 d8{200};
    EXPECT_EQ(BlendTest(&i8, &d8, &src[2]).v, 200 * 128 / 255);
}
