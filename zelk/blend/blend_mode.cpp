/*
 * Translates blend modes to and from their stored names through one table indexed by mode value.
 */
#include "zelk/blend/blend_mode.h"

namespace zelk {

namespace {
// Order must follow the TBlendMode values: entry 2, "mul", is BlendMul.
const char* const kModeNames[kBlendModeCount] = {
    "through", "normal",    "mul",   "add",        "sub",       "inverse",   "div",
    "overlay", "screen",    "light", "dark",       "diff",      "exclusion", "dodge",
    "burn",    "ldodge",    "lburn", "softlight",  "hardlight", "hue",       "saturation",
    "color",   "luminosity",
};
} // namespace

std::string ModeString(TBlendMode mode)
{
    // As unsigned, -1 becomes a huge value, so one comparison rejects negatives too.
    const unsigned v = unsigned(int(mode));
    return v < unsigned(kBlendModeCount) ? kModeNames[v] : kModeNames[BlendNormal];
}

bool ParseBlendMode(const std::string& name, TBlendMode* mode)
{
    for (int v = 0; v < kBlendModeCount; ++v) {
        if (name == kModeNames[v]) {
            *mode = TBlendMode(v);
            return true;
        }
    }
    return false;
}

TBlendMode StringMode(const std::string& name)
{
    // Preset because a failed parse leaves mode untouched.
    TBlendMode mode = BlendNormal;
    ParseBlendMode(name, &mode);
    return mode;
}

} // namespace zelk
