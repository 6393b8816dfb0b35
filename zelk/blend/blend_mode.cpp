#include "zelk/blend/blend_mode.h"

namespace zelk {

namespace {
const char* const kModeNames[kBlendModeCount] = {
    "through", "normal",    "mul",   "add",        "sub",       "inverse",   "div",
    "overlay", "screen",    "light", "dark",       "diff",      "exclusion", "dodge",
    "burn",    "ldodge",    "lburn", "softlight",  "hardlight", "hue",       "saturation",
    "color",   "luminosity",
};
} // namespace

std::string ModeString(TBlendMode mode)
{
    const unsigned v = unsigned(int(mode));
    return v < unsigned(kBlendModeCount) ? kModeNames[v] : kModeNames[BlendNormal];
}

TBlendMode StringMode(const std::string& name)
{
    for (int v = 0; v < kBlendModeCount; ++v)
        if (name == kModeNames[v]) return TBlendMode(v);
    return BlendNormal;
}

} // namespace zelk
