/*
 * Draws noise in two passes: a field maker computes one float per pixel into CNoiseField, then
 * WriteField stretches the field's range over a 256-entry ramp and stores the colours. Cloud runs
 * both and takes the maker as a parameter, so Perlin and value noise share one path for both pixel
 * types. The image is written only after the whole field exists, since the range is unknown until
 * the last row is done.
 */
#include "zelk/effect/perlin_cloud.h"

#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/pixel_sample.h"
#include "zelk/core/geometry.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/random.h"
#include "zelk/effect/effect_tiles.h"
#include "zelk/effect/pixel_effect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace zelk {

namespace {

// The noise values of the work rectangle, row by row, with each row's range.
class CNoiseField {
public:
    // false when the buffers cannot be had, the size held in 64 bits; noted as a
    // shortage for the window to tell.
    bool Init(int w, int h)
    {
        const uint64_t n = uint64_t(w) * uint64_t(h);
        // Two positive ints multiply to less than 2^62, so n cannot wrap; the test bounds the byte
        // count before size_t narrows it.
        if (n > uint64_t(PTRDIFF_MAX) / sizeof(float)) return HadMemory(false);
        m_values.reset(new (std::nothrow) float[size_t(n)]);
        m_low.reset(new (std::nothrow) float[size_t(h)]);
        m_high.reset(new (std::nothrow) float[size_t(h)]);
        m_w = w;
        m_h = h;
        return HadMemory(m_values && m_low && m_high);
    }
    float* Row(int j) const { return m_values.get() + size_t(j) * size_t(m_w); }
    // Row j's values written: their range recorded.
    void Done(int j)
    {
        // Writes only entry j of each range array, so rows may finish in any order or at once
        // without sharing a slot.
        const float* v = Row(j);
        float low = 99999.0f, high = -99999.0f;
        for (int i = 0; i < m_w; ++i) {
            low = std::min(low, v[i]);
            high = std::max(high, v[i]);
        }
        m_low[j] = low;
        m_high[j] = high;
    }
    void Range(float& low, float& high) const
    {
        // Needs at least one row, as the end pointer of an empty array would be read, and Done
        // called for every row, as the arrays start uninitialised.
        low = *std::min_element(m_low.get(), m_low.get() + m_h);
        high = *std::max_element(m_high.get(), m_high.get() + m_h);
    }

private:
    std::unique_ptr<float[]> m_values, m_low, m_high;
    int m_w = 0, m_h = 0;
};

// From the second colour (entry 0) to the first (entry 255), channel by channel.
inline int RampChannel(int first, int second, int i) { return (second * 255 + i * (first - second)) / 255; }

void MakeRamp(TBpp32 first, TBpp32 second, TBpp32* ramp)
{
    // Entry 0 is exactly second and entry 255 exactly first. With first 200 and second 100, entry
    // 128 is (25500 + 12800) / 255 = 150; the numerator is a weighted sum of both and never
    // negative, even when first is the smaller.
    for (int i = 0; i < 256; ++i) {
        ramp[i].r = uint8_t(RampChannel(first.r, second.r, i));
        ramp[i].g = uint8_t(RampChannel(first.g, second.g, i));
        ramp[i].b = uint8_t(RampChannel(first.b, second.b, i));
        ramp[i].a = 255;
    }
}

void MakeRamp(TBpp8 first, TBpp8 second, TBpp8* ramp)
{
    for (int i = 0; i < 256; ++i) ramp[i].v = uint8_t(RampChannel(first.v, second.v, i));
}

inline void Store(TBpp32& p, const TBpp32& c, uint32_t m, bool protect)
{
    if (protect) {
        if (p.a != 0) zelk::PixelSet(&p, &c, uint8_t(m));
    } else {
        PixelStoreDA(&p, c, uint8_t(m));
    }
}

// The flag is unused because these pixels carry no alpha; the parameter lets WriteField call both
// overloads alike.
inline void Store(TBpp8& p, const TBpp8& c, uint32_t m, bool) { p = effect_pixel::Mix(c, p, m); }

// The field normalised into the ramp, written over rect inside the image.
template <class T, class P>
bool WriteField(const CFilterInfo& info, CImageTile<T>& image, const CNoiseField& field, const P* ramp,
                bool protect)
{
    float low = 0, high = 0;
    field.Range(low, high);
    // Dividing by 1 for a flat field avoids 0 / 0, a NaN whose conversion to int is undefined.
    const float range = high - low != 0.0f ? high - low : 1.0f;
    const NRECT& r = info.rect;
    const auto row = [&](int x0, int x1, int y, P* line) {
        // x0 and y are image positions while the field starts at the rectangle's corner: with r.x
        // = -10, image column 0 reads the eleventh value of its row.
        const float* v = field.Row(y - r.y) + (x0 - r.x);
        for (int i = 0; i < x1 - x0; ++i) {
            const uint32_t m = info.mask ? effect_pixel::MaskAt(info, x0 + i, y) : 255;
            if (m == 0) continue;
            // With a range of -40 to 60, the value 10 gives 0.5 * 255.5 = 127.75, entry 127. A
            // factor of 255 would leave the last entry to the maximum alone.
            const int index = std::clamp(int((v[i] - low) / range * 255.5f), 0, 255);
            Store(line[i], ramp[index], m, protect);
        }
    };
    return WriteEffectTiles(image, r, row, nullptr);
}

bool PerlinField(const CFilterInfo& info, const CPerlinNoiseInfo& s, CNoiseField& field)
{
    const int w = info.rect.width, h = info.rect.height;
    if (w <= 0 || h <= 0) return false;
    const int unit = std::min({w, h, 512});
    // unsigned long is 32 or 64 bits wide depending on the platform; cutting the seed first gives
    // the generator the same number on both.
    NRandSeed(static_cast<unsigned long>(uint32_t(s.seed)));
    const int ox = NRand() % 255;
    const int oy = NRand() % 255;
    if (!field.Init(w, h)) return false;
    const double step = 1.0 / unit;
    RunRowBands(
        h, 1,
        [&](int j) {
            float* v = field.Row(j);
            const double y = oy + double(j) / unit;
            // Restarting at ox keeps the rounding of the summed x the same in every row, whichever
            // band draws it.
            double x = ox;
            for (int i = 0; i < w; ++i, x += step)
                v[i] = float(OctavePerlin(x, y, 0, s.octaves, s.persistence, -1, nullptr));
            field.Done(j);
        },
        info.callback);
    return true;
}

// The largest lattice side whose 16.16 coordinates fit an int.
constexpr int64_t kMaxLatticeSide = 32768;

bool ValueField(const CFilterInfo& info, const CValueNoiseInfo& s, CNoiseField& field)
{
    const int w = info.rect.width, h = info.rect.height;
    NRandSeed(s.seed);
    NValueNoisePlan plan;
    if (!PlanValueNoise(w, h, s.octaves, plan)) return false;
    const int n = plan.count;
    // With octaves at 0 or below n is 0: the sums stay 0 and the flat field paints the second
    // colour.
    std::unique_ptr<CImage8[]> lattices(new (std::nothrow) CImage8[size_t(n)]);
    if (!HadMemory(bool(lattices))) return false;
    for (int k = 0; k < n; ++k) {
        CImage8& l = lattices[k];
        const int side = plan.side[k];
        if (!HadMemory(l.Resize(side, side))) return false;
        // The draws stay on this thread in a fixed order, so a seed reproduces its lattices.
        // Values run from 0 to 254.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) l.PixelAddress(x, y)->v = uint8_t(NRand() % 255);
        CallbackStep(info.callback, k, n);
    }
    if (!field.Init(w, h)) return false;
    const CEaseFunction ease = CEaseFunction::Cosine();
    RunRowBands(
        h, 1,
        [&](int j) {
            float* v = field.Row(j);
            for (int i = 0; i < w; ++i) {
                float sum = 0.0f, weight = 1.0f;
                for (int k = 0; k < n; ++k) {
                    // i and j stay below the plan's d, so each product is under 32767 * 65536 =
                    // 2147418112 and fits an int.
                    const int px = int(int64_t(i) * plan.step[k]), py = int(int64_t(j) * plan.step[k]);
                    TBpp8 sample{0};
                    if (s.bicubic) PixelGetBC(&lattices[k], px, py, sample, true);
                    else PixelGetBL(&lattices[k], px, py, sample, &ease, true);
                    // Centring on 128 lets octaves raise or lower the sum: samples 200 and 100 at
                    // persistence 0.5 give 72 - 14 = 58.
                    sum += float(int(sample.v) - 128) * weight;
                    weight *= s.persistence;
                }
                v[i] = sum;
            }
            field.Done(j);
        },
        info.callback);
    return true;
}

template <class T, class P, class Settings, class Field>
bool Cloud(CFilterInfo* info, CImageTile<T>& image, P first, P second, const Settings* s, Field make)
{
    if (!info || !s) return false;
    CNoiseField field;
    if (!make(*info, *s, field)) return false;
    P ramp[256];
    MakeRamp(first, second, ramp);
    return WriteField(*info, image, field, ramp, s->protectAlpha);
}

} // namespace

bool PlanValueNoise(int w, int h, int octaves, NValueNoisePlan& plan)
{
    int64_t d = 1;
    int levels = 1;
    // For 300 x 200 this ends at d = 512 with 10 levels; the sides then start at 2 and double. d
    // is 64-bit because a side above 2^30 needs 2^31.
    while (d < std::max(w, h)) {
        d <<= 1;
        ++levels;
    }
    plan.count = std::max(0, std::min({octaves, levels, int(NValueNoisePlan::MAX_LATTICES)}));
    int64_t side = 2 * (d / CValueNoiseInfo::GetTileSize(int(std::min<int64_t>(d, 1 << 30))));
    // Below d = 128 the tile size exceeds d and the division gives 0.
    if (side == 0) side = 2;
    for (int k = 0; k < plan.count; ++k, side *= 2) {
        // At d = 65536 the first side is 256, so eight octaves end at exactly 32768 and a ninth
        // fails. The plan is then only partly filled and must not be used.
        if (side > kMaxLatticeSide) return false;
        plan.side[k] = int(side);
        // D pixels span the lattice from 0 to side - 1.
        plan.step[k] = int((side - 1) * 65536 / d);
    }
    return true;
}

bool PerlinNoise32(CFilterInfo* info, CImageTile<CImage32>& image, TBpp32 first, TBpp32 second,
                   CPerlinNoiseInfo* settings)
{
    return Cloud(info, image, first, second, settings, PerlinField);
}

bool PerlinNoise8(CFilterInfo* info, CImageTile<CImage8>& image, TBpp8 first, TBpp8 second,
                  CPerlinNoiseInfo* settings)
{
    return Cloud(info, image, first, second, settings, PerlinField);
}

bool ValueNoise32(CFilterInfo* info, CImageTile<CImage32>& image, TBpp32 first, TBpp32 second,
                  CValueNoiseInfo* settings)
{
    // An empty rectangle counts as drawn, and leaving here keeps Range from meeting a field
    // without rows. Null arguments fall through to Cloud, which returns false.
    if (info && settings && (info->rect.width <= 0 || info->rect.height <= 0)) return true;
    return Cloud(info, image, first, second, settings, ValueField);
}

bool ValueNoise8(CFilterInfo* info, CImageTile<CImage8>& image, TBpp8 first, TBpp8 second,
                 CValueNoiseInfo* settings)
{
    if (info && settings && (info->rect.width <= 0 || info->rect.height <= 0)) return true;
    return Cloud(info, image, first, second, settings, ValueField);
}

} // namespace zelk
