// The liquify dab: no colour, only the document's displacement field changes. Each
// covered pixel's displacement moves toward that of a sample point chosen by the
// liquify type (toward or away from the centre, against the push, or turned about
// the centre), read from a snapshot of the field taken before the dab, so the dab
// never reads its own writes. The blit stage then re-renders the layers.
#include "_vazav/dab/brush_draw.h"
#include "_vazav/dab/brush_draw_wet.h"
#include "_vazav/document/document_engine.h"
#include "zelk/blend/circle_tile_kernels.h"

#include <algorithm>
#include <cmath>

namespace zelk {

using namespace wet;

namespace {

struct NLiquifyWrite {
    const CImageTile<CImage64>* snapshot;
    TLiquifyType type;
    int centerX, centerY, radius, strength, dirX, dirY;

    static uint32_t MaskWeight(uint32_t u, uint32_t m) { return D8(u * m); }
    static bool CoverWeight(bool antiAlias, uint32_t f, uint32_t* u)
    {
        if (!antiAlias) {
            if (f < 128) return false;
            f = 255;
        }
        *u = D8(*u * f);
        return true;
    }
    void Write(TBpp64* px, int tx, int ty, uint32_t u) const
    {
        PixelSetLiquify_Inline(snapshot, px, type, tx, centerX, ty, centerY, radius, int(u), strength, dirX, dirY);
    }
};

// A direction component in 1/65536, held inside the int range.
int Fixed16(double v) { return int(std::clamp(v * 65536.0, -2147483647.0, 2147483647.0)); }

} // namespace

bool FillCircleLiquify(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* target, const CCirclePos& pos,
                       CMaskTexture<>& mask)
{
    if (!info || !info->liquifySource || !CircleInRange(pos)) return false;
    double dx = info->liquifyDirX, dy = info->liquifyDirY;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(len)) dx = dy = 0.0;
    else if (len > 0.0) {
        dx /= len;
        dy /= len;
    }
    // The radius is at least one pixel and the strength inside 0 .. 100, so that no
    // divisor of the step is zero or negative.
    NLiquifyWrite w{info->liquifySource,
                    info->liquifyType,
                    int(std::floor(pos.x)),
                    int(std::floor(pos.y)),
                    std::max(1, int(pos.radius)),
                    std::clamp(info->liquifyStrength, 0, 100),
                    Fixed16(dx),
                    Fixed16(dy)};
    return WalkDab(*info, target, pos, mask, w);
}

void CVazavBrushDraw::DrawLiquify(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NWetDab d;
    if (!Prepare(brush, f, &d)) return;
    f->UpdateNormal();
    CVazavEngine* document = brush->Engine();
    CImageTile<CImage64>* field = document ? document->LiquifyBuffer() : nullptr;
    if (!field) return;
    const CCirclePos pos = CanvasPos(brush, f);
    const double r = pos.radius;
    const int left = int(std::floor(pos.x - r)), top = int(std::floor(pos.y - r));
    const NRECT area(left, top, int(std::ceil(pos.x + r)) - left, int(std::ceil(pos.y + r)) - top);
    CImageTile<CImage64> snapshot;
    if (!snapshot.Resize(field->Width(), field->Height())) return;
    snapshot.Sync(*field, &area);
    TBpp64 black;
    SetDefaultFillColor(black);
    auto ci = Record(black, Scale(f->m_opacity, 65535), d.update->m_aa, 5, true, 1.0, d.info->m_prop.m_dither);
    ci.liquifySource = &snapshot;
    ci.liquifyType = TLiquifyType(d.info->m_prop.m_liquify[0]);
    ci.liquifyStrength = d.info->m_prop.m_liquify[1];
    const bool moved = std::isfinite(f->m_prevX) && std::isfinite(f->m_prevY);
    ci.liquifyDirX = moved ? f->m_x - f->m_prevX : 0.0;
    ci.liquifyDirY = moved ? f->m_y - f->m_prevY : 0.0;
    CMaskTexture<> mt = GetCircleMaskTexture(d.info, 0, brush->Buffer().m_select, 0, 0, brush);
    FillCircleLiquify(&ci, field, pos, mt);
    drawn = true;
}

} // namespace zelk
