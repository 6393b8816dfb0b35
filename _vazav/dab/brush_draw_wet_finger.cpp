// The finger dab: what lay under the previous dab is dragged to the new one. The
// stroke's working copy of the layer (unified colour 0, or unified density 0 for ink
// layers) is seeded from the layer around the previous dab, a snapshot of it is
// taken there, and the new dab blends the snapshot in, offset by the step.
#include "_vazav/brush/brush_blit.h"
#include "_vazav/brush/brush_blit_density.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/dab/brush_draw_wet.h"
#include "_vazav/dab/circle_dab_core.h"
#include "_vazav/layer/layer_type.h"

#include <algorithm>

namespace zelk {

using namespace wet;

namespace {

// The cap of the finger's opacity before it is widened to 16 bits: even a full
// dab leaves some of the pixel, so the smudge never copies outright.
constexpr unsigned FINGER_OPACITY_CAP = 250;

struct NFingerWrite {
    const CImageTile<CImage16>* source;
    int64_t offsetX; // source column minus target column
    int64_t offsetY;

    static uint32_t MaskWeight(uint32_t u, uint32_t m) { return (m * (u + 1)) >> 8; }
    static bool CoverWeight(bool antiAlias, uint32_t f, uint32_t* u)
    {
        if (antiAlias) {
            *u = uint32_t(uint64_t(f) * *u / 255);
            return true;
        }
        return f >= 128;
    }
    void Write(TBpp16* px, int tx, int ty, uint32_t u) const
    {
        const int64_t sx = std::clamp<int64_t>(tx + offsetX, 0, source->Width() - 1);
        const int64_t sy = std::clamp<int64_t>(ty + offsetY, 0, source->Height() - 1);
        const uint64_t s = ReadPixel(*source, sx, sy).v;
        const uint64_t t = uint64_t(65535 - u) * px->v + uint64_t(u) * s;
        px->v = uint16_t((t + 1 + (t >> 16)) >> 16);
    }
};

// A snapshot of area of buffer in an otherwise empty image of its size.
template <class TTiled>
bool Snapshot(TTiled* snapshot, TTiled& buffer, const NRECT& area)
{
    if (!snapshot->Resize(buffer.Width(), buffer.Height())) return false;
    snapshot->Copy(buffer, &area);
    return true;
}

// Opacity 0..250 scaled to 16 bits.
unsigned FingerOpacity(double opacity) { return std::min(Scale(opacity, 255), FINGER_OPACITY_CAP) * 256; }

} // namespace

bool FillCircleFinger(const CCircleInfo<TBpp16>* info, CImageTile<CImage16>* target, const CCirclePos& pos,
                      CMaskTexture<>& mask, const CImageTile<CImage16>* source, int sourceX, int sourceY)
{
    if (!info || !source || source->Width() <= 0 || source->Height() <= 0) return false;
    if (!CircleInRange(pos)) return false;
    NFingerWrite w{source, int64_t(sourceX) - int64_t(pos.x), int64_t(sourceY) - int64_t(pos.y)};
    return WalkDab(*info, target, pos, mask, w);
}

void CVazavBrushDraw::DrawFinger(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NWetDab d;
    if (!Prepare(brush, f, &d)) return;
    f->UpdateNormal();
    if (!std::isfinite(f->m_prevX) || !std::isfinite(f->m_prevY) || std::fabs(f->m_prevX) > CIRCLE_MAX_CENTER ||
        std::fabs(f->m_prevY) > CIRCLE_MAX_CENTER)
        return;
    CVazavBrushBuffer& buf = brush->Buffer();
    const int ofsX = brush->LayerOfsX(), ofsY = brush->LayerOfsY();
    const int px = int(f->m_prevX), py = int(f->m_prevY);
    const NRECT area = ReadRect(px, py, f->m_radius, ofsX, ofsY);
    const double power = 1.0 + 2.0 * d.info->m_prop.Value(0) / 100.0;
    const bool aa = d.update->m_aa;
    const CCirclePos pos = CanvasPos(brush, f);
    CMaskTexture<> mt = CVazavBrushDraw::GetCircleMaskTexture(nullptr, 0, buf.m_select, 0, 0, brush);
    const bool first = f->m_first && brush->IsFirstSymm();
    switch (d.kind) {
    case Layer64Bpp:
    case Layer32Bpp: {
        // 64-bit layers take the 32-bit rule on the same working copy.
        CImageTile<CImage64>* target = buf.m_color64[0];
        if (!target) return;
        if (first) ResetStrokeDirty(brush, target);
        NRECT seed = area;
        if (d.kind == Layer64Bpp) AddDirtyDensity64(*brush, &seed);
        else AddDirtyDensity32(*brush, &seed);
        CImageTile<CImage64> snapshot;
        if (!Snapshot(&snapshot, *target, area)) return;
        auto ci = Record(MakeBpp64(0), FingerOpacity(f->m_opacity), aa, 3, true, power, false);
        ci.smudgeSource = &snapshot;
        ci.smudgeCenter = NPOS(px + ofsX, py + ofsY);
        ci.smudgeKeepAlpha = brush->ProtectAlpha();
        FillCircleTiled(&ci, target, &pos, &mt, nullptr);
        drawn = true;
        break;
    }
    case Layer16Bpp:
    case Layer8Bpp: {
        // 16-bit ink layers take the 8-bit rule at their own depth.
        CImageTile<CImage16>* target = buf.m_density16[0];
        if (!target) return;
        if (first) ResetStrokeDirty(brush, target);
        NRECT seed = area;
        if (d.kind == Layer16Bpp) AddDirtyDensity16(*brush, &seed);
        else AddDirtyDensity8(*brush, &seed);
        CImageTile<CImage16> snapshot;
        if (!Snapshot(&snapshot, *target, area)) return;
        const auto ci = Record(TBpp16{0}, FingerOpacity(f->m_opacity), aa, 3, true, power, false);
        FillCircleFinger(&ci, target, pos, mt, &snapshot, px + ofsX, py + ofsY);
        drawn = true;
        break;
    }
    default:
        break;
    }
}

} // namespace zelk
