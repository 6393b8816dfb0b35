/*
 * Builds the reduced copies of an untiled image from level 1 upward, each averaged from the level
 * finished just before it but sized from the source. The levels are a snapshot: after the source's
 * pixels or size change, Update must run again before Level gives matching pixels.
 */
#include "zelk/core/mipmap_plain.h"

#include "zelk/core/pixel_average.h"

#include <algorithm>

namespace zelk {

namespace {

TBpp8 Quarter(TBpp8 c)
{
    c.v = uint8_t(c.v / 4);
    return c;
}

// Only alpha is divided, so the colour stays. Lone pixels fade from level to level: alpha 255
// gives 63, 15, 3, then 0.
TBpp32 Quarter(TBpp32 c)
{
    c.a = uint8_t(c.a / 4);
    return c;
}

bool IsZero(TBpp8 c) { return c.v == 0; }
bool IsZero(TBpp32 c) { return c.argb == 0; }

} // namespace

template <class TImage, int COUNT>
CMipmap<TImage, COUNT>::CMipmap()
{
    for (auto& level : m_levels) level = std::make_unique<TImage>();
}

template <class TImage, int COUNT>
const TImage* CMipmap<TImage, COUNT>::Level(int k) const
{
    if (k == 0) return m_source;
    return k >= 1 && k <= COUNT ? m_levels[k - 1].get() : nullptr;
}

template <class TImage, int COUNT>
int CMipmap<TImage, COUNT>::LevelSide(int side, int k)
{
    if (side < 1 || k <= 0) return std::max(side, 1);
    // An int side is below 2^31, so from here on the rounded-up quotient is 1.
    if (k >= 31) return 1;
    // Side 5 gives 3, 2, 1 for k = 1, 2, 3, the same as halving and rounding up step by step. The
    // sum needs 64 bits because side + d - 1 can exceed an int.
    const int64_t d = int64_t(1) << k;
    return int(std::max<int64_t>(1, (int64_t(side) + d - 1) / d));
}

template <class TImage, int COUNT>
bool CMipmap<TImage, COUNT>::Update()
{
    if (!m_source) return false;
    const TImage* above = m_source;
    for (int k = 1; k <= COUNT; ++k) {
        TImage* level = m_levels[k - 1].get();
        // Levels are created only in the constructor, so Update fails once FreeMipmap has run.
        if (!level) return false;
        if (!level->Resize(LevelSide(m_source->Width(), k), LevelSide(m_source->Height(), k)))
            return false;
        CreateMipmap(level, above);
        above = level;
    }
    return true;
}

template <class TImage, int COUNT>
void CMipmap<TImage, COUNT>::FreeMipmap()
{
    for (auto& level : m_levels) level.reset();
}

template <class TImage, int COUNT>
void CMipmap<TImage, COUNT>::CreateMipmap(TImage* dst, const TImage* src)
{
    if (!dst || !src) return;
    dst->Fill(PixelType{});
    const int w = src->Width(), h = src->Height();
    if (w == 1 && h == 1) {
        dst->PixelSet(0, 0, Quarter(src->PixelGet(0, 0)));
        return;
    }
    const int dw = std::min(dst->Width(), (w + 1) / 2);
    const int dh = std::min(dst->Height(), (h + 1) / 2);
    PixelType block[4];
    for (int y = 0; y < dh; ++y) {
        const int y0 = 2 * y, y1 = std::min(y0 + 1, h - 1);
        for (int x = 0; x < dw; ++x) {
            // With w = 5, x = 2 reads column 4 twice instead of a column 5 that does not exist.
            const int x0 = 2 * x, x1 = std::min(x0 + 1, w - 1);
            block[0] = src->PixelGet(x0, y0);
            block[1] = src->PixelGet(x1, y0);
            block[2] = src->PixelGet(x0, y1);
            block[3] = src->PixelGet(x1, y1);
            const PixelType c = PixelGetAverage2x2(block, 2);
            if (!IsZero(c)) dst->PixelSetNC(x, y, c);
        }
    }
}

// Another image type would need its own Quarter and IsZero overloads.
template class CMipmap<CImage32>;
template class CMipmap<CImage8>;

} // namespace zelk
