/*
 * Builds the quads of a texture strip from successive dab centres, picks the tile and mipmap level
 * for a strip cell, and recolours a tile in place. AddPos works on the roller's own m_pos; the
 * other methods are static. For a unified stroke the path runs from Mipmap8 or Mipmap32 through
 * MaterialUnified and TipIndex to the tile, then through MipLevel to the level.
 */
#include "_vazav/brush/brush_roller.h"

#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/brush_unified.h"
#include "_vazav/brush/stroke_material.h"
#include "zelk/blend/colour_space.h"
#include "zelk/core/installed_service.h"
#include "zelk/core/libzelk.h"

#include <atomic>
#include <cmath>

namespace zelk {

namespace {

std::atomic<CVazavBrushRoller::TFuncTipIndex> g_tipIndex{nullptr};
CServiceMark g_tipIndexMark("tip index");

CVector2<double> Unit(double dx, double dy)
{
    const double len = std::hypot(dx, dy);
    // Coinciding centres give the zero vector instead of a division by zero, and the negated test
    // also catches NaN. AddPos then puts both corners of that edge on the centre itself.
    if (!(len > 0.0)) return CVector2<double>(0.0, 0.0);
    return CVector2<double>(dx / len, dy / len);
}

// Division by 255 of a product of two 8-bit values.
inline uint32_t Div255(uint32_t v) { return ((v + 1) + ((v + 1) >> 8)) >> 8; }

// t is the weight of back and must stay within 0 to 255, or 255 - t wraps. With t 51, fore 200 and
// back 100 the sum is 45900 and the result 180.
inline uint8_t Mix(uint32_t t, uint8_t fore, uint8_t back)
{
    return uint8_t(Div255((255 - t) * fore + t * back));
}

} // namespace

void CVazavBrushRoller::SetTipIndexService(TFuncTipIndex func)
{
    g_tipIndex.store(func);
    // The function is stored before the mark; the other way round, a TipIndex call in between
    // could pass the check and still load null.
    g_tipIndexMark.Mark();
}

int CVazavBrushRoller::TipIndex(int n, const CBrushInputControlData& data, unsigned long seed,
                                const CBrushUnifiedStroke& stroke)
{
    if (const TFuncTipIndex f = g_tipIndexMark.Check() ? g_tipIndex.load() : nullptr)
        return f(n, data, seed, stroke);
    // With three tips dab 7 takes tip 1; a negative number or a stroke without tips gives 0.
    const int count = stroke.TipNum();
    return count > 0 && n >= 0 ? n % count : 0;
}

bool CVazavBrushRoller::AddPos(double x, double y, double r, CPoints& quad, double* ratio)
{
    m_pos.emplace_back(x, y);
    if (m_pos.size() < 3) return false;
    // Only the newest three stay, so output lags one centre: for A, B, C, D the third call gives A
    // to B, the fourth B to C, and C to D waits for another centre.
    if (m_pos.size() > 3) m_pos.erase(m_pos.begin(), m_pos.end() - 3);
    const CVector2<double>& p0 = m_pos[0];
    const CVector2<double>& p1 = m_pos[1];
    const CVector2<double>& p2 = m_pos[2];
    if (ratio) *ratio = std::hypot(p1.x - p0.x, p1.y - p0.y) / (2.0 * r);
    const CVector2<double> u = Unit(p1.x - p0.x, p1.y - p0.y);
    const CVector2<double> v = Unit(p2.x - p1.x, p2.y - p1.y);
    // Each normal is its direction turned a quarter. The far edge uses the next segment's normal,
    // which the following quad uses for its near edge, so neighbours share that edge while r stays
    // the same. For centres (0,0), (10,0), (20,0) and r 5 the corners are (0,-5), (10,-5), (10,5),
    // (0,5).
    const CVector2<double> uN(u.y, -u.x), vN(v.y, -v.x);
    quad.emplace_back(p0.x + r * uN.x, p0.y + r * uN.y);
    quad.emplace_back(p1.x + r * vN.x, p1.y + r * vN.y);
    quad.emplace_back(p1.x - r * vN.x, p1.y - r * vN.y);
    quad.emplace_back(p0.x - r * uN.x, p0.y - r * uN.y);
    return true;
}

const CStrokeMaterial* CVazavBrushRoller::MaterialOld(int index, int last, const CBrushInfo* info,
                                                      unsigned long seed)
{
    if (!info) return nullptr;
    const bool random = info->m_prop.Value(5) >= 1;
    int k = random ? NRandHashPosi((unsigned long)index, unsigned(seed)) : index;
    // Without repeating, the strip stays on its last tile.
    if (info->m_prop.Value(4) < 1 && index >= last)
        k = random ? NRandHashPosi((unsigned long)last, unsigned(seed)) : last;
    return info->Stroke0().SM_Old(k, nullptr);
}

const CStrokeMaterial* CVazavBrushRoller::MaterialUnified(int index, const CBrushInputControlData& data,
                                                          const CBrushUnifiedStroke& stroke,
                                                          unsigned long seed)
{
    return stroke.SM_Unified(TipIndex(index, data, seed, stroke), nullptr);
}

int CVazavBrushRoller::MipLevel(double scale, int height, bool useMipmap)
{
    if (!useMipmap || height <= 0) return 0;
    const double x = scale / height;
    if (!(x <= 0.5)) return 0;
    double bound = 0.25;
    // For scale 20 and height 100 x is 0.2: not above 0.25 but above 0.125, so level 2. A value
    // exactly on a bound goes to the next level.
    for (int level = 1; level <= 9; ++level, bound *= 0.5)
        if (x > bound) return level;
    return 10;
}

const CImage8* CVazavBrushRoller::Mipmap8(int index, const CBrushInputControlData& data,
                                          const CBrushUnifiedStroke& stroke, unsigned long seed,
                                          double scale, bool useMipmap)
{
    const CStrokeMaterial* m = MaterialUnified(index, data, stroke, seed);
    if (!m) return nullptr;
    return m->DensityMipmap().Level(MipLevel(scale, m->Density().Height(), useMipmap));
}

const CImage32* CVazavBrushRoller::Mipmap32(int index, const CBrushInputControlData& data,
                                            const CBrushUnifiedStroke& stroke, unsigned long seed,
                                            double scale, bool useMipmap)
{
    const CStrokeMaterial* m = MaterialUnified(index, data, stroke, seed);
    if (!m) return nullptr;
    return m->ImageMipmap().Level(MipLevel(scale, m->Image().Height(), useMipmap));
}

void CVazavBrushRoller::ApplyColor(int index, CImage32* image, const CVazavBrushFragment* fragment,
                                   unsigned long seed)
{
    if (!image || !fragment || !fragment->m_stroke || !fragment->m_info) return;
    const CBrushInfo* info = fragment->m_stroke->Info();
    if (!info) return;
    const int w = image->Width(), h = image->Height();
    if (info->ApplyColor()) {
        const TBpp32 f = fragment->m_info->m_color, b = fragment->m_info->m_colorBG;
        for (int y = 0; y < h; ++y) {
            TBpp32* row = image->PixelAddress(0, y);
            if (!row) continue;
            for (int x = 0; x < w; ++x) {
                TBpp32& p = row[x];
                const uint32_t t = (uint32_t(p.r) + p.g + p.b) / 3;
                p.r = Mix(t, f.r, b.r);
                p.g = Mix(t, f.g, b.g);
                p.b = Mix(t, f.b, b.b);
            }
        }
    }
    if (info->Type() != BrushRoller) return;
    const int hue = info->m_prop.Value(1), randomness = info->m_prop.Value(2);
    if (hue == 0 && randomness == 0) return;
    const int64_t spread = NRandHashPosi((unsigned long)index, unsigned(seed)) % 1800 - 3600;
    // Slot values from a file may be anything: the turn is taken in 64 bits and
    // brought onto one turn of the circle, which changes no hue it leads to.
    int64_t turn64 = int64_t(randomness) * spread / 100 + int64_t(hue) * 36;
    // 3600 units make a full circle, so hue 50 with no randomness turns by 1800. Within -3600 to
    // 7200 the pixel loop brings a hue back by itself, with at most two subtractions or one
    // addition; beyond that the remainder is taken first, which also makes the value fit an int.
    if (turn64 > 7200 || turn64 < -3600) turn64 %= 3600;
    const int turn = int(turn64);
    for (int y = 0; y < h; ++y) {
        TBpp32* row = image->PixelAddress(0, y);
        if (!row) continue;
        for (int x = 0; x < w; ++x) {
            TBpp32& p = row[x];
            // Grey has no hue to turn, so it is left exactly as it was.
            if (p.r == p.g && p.g == p.b) continue;
            int ph, ps, pv;
            RGB2HSV_INT(p, &ph, &ps, &pv);
            int nh = ph + turn;
            for (int i = 0; i < 2 && nh > 3599; ++i) nh -= 3600;
            if (nh < 0) nh += 3600;
            HSV2RGB_INT(nh, ps, pv, &p);
        }
    }
}

} // namespace zelk
