/*
 * Checks the mapping between blend mode values and their stored names in both directions.
 * ModeString writes a name, StringMode reads one and falls back to normal, and ParseBlendMode also
 * reports whether the name was known. The expected names are literals indexed by mode value, so a
 * renamed or reordered mode fails here.
 */
#include "zelk/blend/blend_mode.h"

#include <gtest/gtest.h>

#include <string>

using namespace zelk;

namespace {
// The stored names in value order; documents and brush files depend on each byte.
const char* const kStored[] = {
    "through", "normal",    "mul",   "add",       "sub",       "inverse",   "div",
    "overlay", "screen",    "light", "dark",      "diff",      "exclusion", "dodge",
    "burn",    "ldodge",    "lburn", "softlight", "hardlight", "hue",       "saturation",
    "color",   "luminosity",
};
} // namespace

TEST(BlendModeNames, EachModeHasItsStoredName)
{
    static_assert(sizeof(kStored) / sizeof(kStored[0]) == kBlendModeCount, "23 modes");
    for (int v = 0; v < kBlendModeCount; ++v) EXPECT_EQ(ModeString(TBlendMode(v)), kStored[v]) << v;
    EXPECT_EQ(ModeString(BlendBurnLinear), "lburn");
    EXPECT_EQ(ModeString(BlendColor), "color");
}

TEST(BlendModeNames, ValuesOutsideTheTableAreWrittenAsNormal)
{
    // 23 is the first value past the table, and the last two are the ends of the int range, so a
    // bounds check that covers one side alone fails.
    for (int v : {23, 24, 1000, -1, -23, int(0x80000000u), 0x7FFFFFFF})
        EXPECT_EQ(ModeString(TBlendMode(v)), "normal") << v;
}

TEST(BlendModeNames, EveryModeReadsBackFromItsName)
{
    for (int v = 0; v < kBlendModeCount; ++v) {
        EXPECT_EQ(int(StringMode(ModeString(TBlendMode(v)))), v);
        EXPECT_EQ(int(StringMode(kStored[v])), v);
    }
}

TEST(BlendModeNames, UnknownNamesAreNotTakenAsAMode)
{
    // None of these is a stored name, so none may select anything but normal.
    const std::string unknown[] = {
        "", "Normal", "MUL", "Lburn", " mul", "mul ", "mul\n", "multiply", "lighten",
        "mu", "mull", std::string("mul\0x", 5), "inv", "hue ", "\xff", "luminosity2",
    };
    // The string with an embedded NUL is built with an explicit length of 5; a comparison that
    // stops at the NUL would take it for "mul".
    for (const std::string& name : unknown) {
        EXPECT_EQ(StringMode(name), BlendNormal) << name;
        // Starts from a mode other than the fallback, so the check after the call shows that a
        // failed parse leaves the output as it was.
        TBlendMode mode = BlendDodge;
        EXPECT_FALSE(ParseBlendMode(name, &mode)) << name;
        EXPECT_EQ(mode, BlendDodge) << name;
    }
    for (int v = 0; v < kBlendModeCount; ++v) {
        TBlendMode mode = BlendNormal;
        EXPECT_TRUE(ParseBlendMode(kStored[v], &mode));
        EXPECT_EQ(int(mode), v);
    }
}
