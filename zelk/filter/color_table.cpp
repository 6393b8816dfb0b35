#include "zelk/filter/color_table.h"

#include <algorithm>
#include <cstdint>

namespace zelk {

namespace {

double ContrastFactor(int contrast)
{
    if (contrast > 0) return 1.0 + 3.0 * contrast / 100.0;
    if (contrast < 0) return (contrast + 100) / 100.0;
    return 1.0;
}

template <typename T, int64_t MID, int64_t MAX, int64_t BRIGHT_SCALE>
void MakeBrightTable(T* t, int brightness, int contrast)
{
    const double f = ContrastFactor(contrast);
    for (int64_t i = 0; i <= MAX; ++i) {
        const int64_t v = BRIGHT_SCALE * brightness + int64_t((i - MID) * f + MID);
        t[i] = T(std::clamp<int64_t>(v, 0, MAX));
    }
}

} // namespace

void CColorTable::MakeBright(unsigned char* t, int brightness, int contrast)
{
    MakeBrightTable<unsigned char, 128, 255, 1>(t, brightness, contrast);
}

void CColorTable::MakeBright(unsigned short* t, int brightness, int contrast)
{
    MakeBrightTable<unsigned short, 32768, 65535, 256>(t, brightness, contrast);
}

void FilterBrightness(CImage8* image, int brightness, int contrast)
{
    if (!image) return;
    unsigned char t[256];
    CColorTable::MakeBright(t, brightness, contrast);
    const int w = image->Width();
    for (int y = 0; y < image->Height(); ++y)
        if (TBpp8* row = image->PixelAddress(0, y))
            for (int x = 0; x < w; ++x) row[x].v = t[row[x].v];
}

} // namespace zelk
