// The stroke-start pick-up of colour-mixing brushes: the layer's mean colour under a
// square of one brush radius around the first point, blended into the drawing colour
// by the brush's mixing strength.
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"

#include <cstdint>

namespace zelk {

namespace {

// Points along each side of the sample square.
constexpr int AVERAGE_GRID = 17;

// How much of the picked colour enters the paint: 1 less the brush's dilution slot
// for the watercolour types, all of it for the others.
double PickStrength(const CBrushInfo& brush)
{
    switch (brush.Type()) {
    case BrushScatterWC: return 1.0 - brush.m_prop.Value(7) / 100.0;
    case BrushBitmapWC: return 1.0 - brush.m_prop.Value(5) / 100.0;
    case BrushWC: return 1.0 - brush.m_prop.Value(1) / 100.0;
    default: return 1.0;
    }
}

// The pixel under a point, its coordinates truncated toward zero; false outside the
// image. The test runs on the doubles so that no out-of-range value is converted.
template <class T>
bool Sample(const CImageTile<T>& tiles, const CVector2<double>& p, typename T::PixelType& out)
{
    if (!(p.x > -1.0 && p.x < tiles.Width() && p.y > -1.0 && p.y < tiles.Height())) return false;
    out = tiles.PixelGetAverage(int(p.x), int(p.y), 0);
    return true;
}

// Alpha-weighted mean colour with the mean alpha; points outside are transparent.
template <class T>
typename T::PixelType AverageColour(const CImageTile<T>& tiles, const std::vector<CVector2<double>>& points)
{
    using P = typename T::PixelType;
    using C = decltype(P{}.r);
    P out{};
    if (points.empty()) return out;
    uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
    for (const CVector2<double>& p : points) {
        P c{};
        if (!Sample(tiles, p, c)) continue;
        sa += c.a;
        sr += uint64_t(c.r) * c.a;
        sg += uint64_t(c.g) * c.a;
        sb += uint64_t(c.b) * c.a;
    }
    if (sa == 0) return out;
    out.r = C(sr / sa);
    out.g = C(sg / sa);
    out.b = C(sb / sa);
    out.a = C(sa / points.size());
    return out;
}

} // namespace

TBpp64 CVazavBrush::PixelGetAverage(const CImageTile<CImage64>& tiles, const std::vector<CVector2<double>>& points)
{
    return AverageColour(tiles, points);
}

TBpp32 CVazavBrush::PixelGetAverage(const CImageTile<CImage32>& tiles, const std::vector<CVector2<double>>& points)
{
    return AverageColour(tiles, points);
}

TBpp8 CVazavBrush::PixelGetAverage(const CImageTile<CImage8>& tiles, const std::vector<CVector2<double>>& points)
{
    if (points.empty()) return TBpp8{0};
    uint64_t sum = 0;
    for (const CVector2<double>& p : points) {
        TBpp8 v{0};
        if (Sample(tiles, p, v)) sum += v.v;
    }
    return TBpp8{uint8_t(sum / points.size())};
}

void CVazavBrush::SetAveragePos(std::vector<CVector2<double>>& points, double x, double y, double w)
{
    const int steps = AVERAGE_GRID - 1;
    for (int j = 0; j <= steps; ++j) {
        const double py = y - w / 2.0 + j * w / steps;
        for (int i = 0; i <= steps; ++i) points.emplace_back(x - w / 2.0 + i * w / steps, py);
    }
}

void CVazavBrush::InitWC(int copy, CBrushStroke* stroke, CVazavBrushUpdateInfo* info, const CStrokePoint& point)
{
    CVazavBrushWC* wc = WC(copy);
    const CBrushInfo* brush = stroke ? stroke->Info() : nullptr;
    if (!wc || !brush || !info) return;
    const double k = PickStrength(*brush);
    // Half the size: a square one radius wide around the point.
    std::vector<CVector2<double>> points;
    points.reserve(AVERAGE_GRID * AVERAGE_GRID);
    SetAveragePos(points, point.x, point.y, brush->Size() / 2.0);
    // Without bound layer tiles the brush picks up nothing, as over an empty layer.
    switch (m_targetKind) {
    case 5: {
        const TBpp64 a = m_buffer.m_layer64 ? PixelGetAverage(*m_buffer.m_layer64, points) : MakeBpp64(0);
        wc->Initialize64(a, info->ColorFore64(), k, 1.0);
        break;
    }
    case 4: {
        const TBpp32 a = m_buffer.m_layer32 ? PixelGetAverage(*m_buffer.m_layer32, points) : MakeBpp32(0);
        wc->Initialize32(a, info->m_color, k, 1.0);
        break;
    }
    case 2: {
        TBpp32 pick = MakeBpp32(0);
        if (m_buffer.m_layer8) pick.r = PixelGetAverage(*m_buffer.m_layer8, points).v;
        wc->Initialize8(pick, info->m_color, k, 1.0);
        break;
    }
    default:
        // Masks and 1-bit layers carry no paint.
        break;
    }
}

} // namespace zelk
