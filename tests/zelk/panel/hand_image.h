// Hand-drawn expected images for the panel tests: one string per row, one character
// per pixel, each character standing for a colour of the legend; '?' leaves a pixel
// unchecked. The panels run at the interface scales and in both schemes that
// NPanelLook sets, restoring the defaults afterwards.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace panel_test {

// d blended towards s with weight a / 255, channel by channel, as the normal blend
// keeps the destination alpha.
inline uint32_t Mix(uint32_t d, uint32_t s, unsigned a)
{
    uint32_t out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned dc = (d >> shift) & 255, sc = (s >> shift) & 255;
        out |= ((dc * (255 - a) + sc * a) / 255) << shift;
    }
    return out;
}

using NLegend = std::map<char, uint32_t>;

inline ::testing::AssertionResult SameImage(const zelk::CImage32& image, const std::vector<std::string>& rows,
                                            const NLegend& legend)
{
    if (int(rows.size()) != image.Height())
        return ::testing::AssertionFailure() << "height " << image.Height() << " != " << rows.size();
    for (int y = 0; y < image.Height(); ++y) {
        if (int(rows[size_t(y)].size()) != image.Width())
            return ::testing::AssertionFailure() << "row " << y << " width " << image.Width();
        for (int x = 0; x < image.Width(); ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            if (c == '?') continue;
            const uint32_t want = legend.at(c);
            const uint32_t got = image.PixelGet(x, y).argb;
            if (got != want) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d): 0x%08X, expected 0x%08X ('%c')", x, y, got,
                              want, c);
                return ::testing::AssertionFailure() << text;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct NLook {
    double scale;
    bool dark;
};

inline std::string LookName(const ::testing::TestParamInfo<NLook>& info)
{
    return std::string(info.param.scale > 1.5 ? "Scale2" : "Scale1") + (info.param.dark ? "Dark" : "Light");
}

inline const NLook kLooks[] = {{1.0, false}, {1.0, true}, {2.0, false}, {2.0, true}};

// The interface scale and the dark-mode switch while it lives, put back afterwards.
class NSchemeGuard {
public:
    NSchemeGuard(double mag, bool dark)
    {
        zelk::CVazav::SetUIMag(mag);
        zelk::CVazav::SetDarkMode(dark);
    }
    ~NSchemeGuard()
    {
        zelk::CVazav::SetUIMag(1.0);
        zelk::CVazav::SetDarkMode(false);
    }
    NSchemeGuard(const NSchemeGuard&) = delete;
    NSchemeGuard& operator=(const NSchemeGuard&) = delete;
};

// Sets the interface scale and scheme for one test.
class NPanelLook : public ::testing::TestWithParam<NLook> {
protected:
    void SetUp() override { m_look.emplace(GetParam().scale, GetParam().dark); }
    void TearDown() override { m_look.reset(); }
    double Scale() const { return zelk::CVazav::UIMag(); }

private:
    std::optional<NSchemeGuard> m_look;
};

} // namespace panel_test
