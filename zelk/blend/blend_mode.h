// Layer blend modes and the names under which documents, brush files and the
// brush list settings store them. The names are stored data: renaming one, or
// changing what an unknown name reads as, changes how existing files load.
#pragma once

#include <string>

namespace zelk {

// Held in an int; any value outside 0..22 behaves as normal.
enum TBlendMode : int {
    BlendThrough = 0, // pass-through folders; blends as normal
    BlendNormal = 1,
    BlendMul = 2,
    BlendAdd = 3,
    BlendSub = 4, // destination minus source
    BlendInverse = 5,
    BlendDiv = 6, // destination divided by source
    BlendOverlay = 7,
    BlendScreen = 8,
    BlendLight = 9,
    BlendDark = 10,
    BlendDiff = 11,
    BlendExclusion = 12,
    BlendDodge = 13,
    BlendBurn = 14,
    BlendDodgeLinear = 15,
    BlendBurnLinear = 16,
    BlendSoftLight = 17,
    BlendHardLight = 18,
    BlendHue = 19,
    BlendSaturation = 20,
    BlendColor = 21,
    BlendLuminosity = 22,
};

constexpr int kBlendModeCount = 23;

// The stored name; every value outside 0..22, negative ones included, gives "normal".
std::string ModeString(TBlendMode mode);

// The mode whose stored name equals name byte for byte (case-sensitive, no
// trimming). Any other text, the empty string included, reads as normal.
TBlendMode StringMode(const std::string& name);

// The same lookup for callers that must tell a stored name from anything else:
// false, with *mode untouched, when name is not one of the 23 stored names.
bool ParseBlendMode(const std::string& name, TBlendMode* mode);

} // namespace zelk
