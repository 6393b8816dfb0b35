// The view's tile compositor.
#include "_vazav/view/view_draw.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/view/vazav_view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zelk {

namespace {

// Coarser levels than this have no tile (the cache's tiles stop at scale 1/512).
constexpr int LEVEL_MAX = 9;
constexpr int CELL = CVazavEngineRaster::BAND;

} // namespace

void CVazavViewDraw::GetMipmapTile(CImage32* out, const NRECT& rect, int level, double scale,
                                   int worker)
{
    (void)scale; // the level's own scale; the level decides the box size
    if (!out || out->Width() <= 0 || out->Height() <= 0 || rect.width <= 0 || rect.height <= 0) return;
    m_renders.fetch_add(1, std::memory_order_relaxed);
    const TBpp32 desk = MakeBpp32(DESK_COLOR);
    CVazavEngine* core = m_view ? m_view->Core() : nullptr;
    if (!core || !core->Raster() || level < 0 || level > LEVEL_MAX) {
        out->Fill(desk);
        return;
    }
    const int64_t box = int64_t(1) << level;
    const int ow = out->Width(), oh = out->Height();
    const NRECT canvas(0, 0, m_view->CanvasWidth(), m_view->CanvasHeight());
    const int64_t spanW = std::min<int64_t>(int64_t(ow) * box, rect.width);
    const int64_t spanH = std::min<int64_t>(int64_t(oh) * box, rect.height);
    const NRECT want(rect.x, rect.y, int(spanW), int(spanH));
    const NRECT area = NRECT::And(&want, &canvas);

    // Sums per output pixel at the coarser levels; level 0 writes straight through.
    std::vector<uint32_t> sums;
    if (level > 0) sums.assign(size_t(ow) * size_t(oh) * 5u, 0u);

    CRasterizeOption opt;
    opt.SetBGColor(core);
    opt.viewVector = true;
    CImage32 cell;
    if (!area.IsNull() && cell.Resize(CELL, CELL)) {
        const int c0 = area.x / CELL, c1 = (area.x + area.width - 1) / CELL;
        const int r0 = area.y / CELL, r1 = (area.y + area.height - 1) / CELL;
        for (int row = r0; row <= r1; ++row) {
            for (int col = c0; col <= c1; ++col) {
                core->Raster()->RasterizeSlice(&cell, nullptr, &opt, row, -col * CELL, worker);
                const NRECT cr(col * CELL, row * CELL, CELL, CELL);
                const NRECT part = NRECT::And(&cr, &area);
                if (part.IsNull()) continue;
                for (int y = part.y; y < part.y + part.height; ++y) {
                    const TBpp32* src = cell.PixelAddressNC(0, y - cr.y) + (part.x - cr.x);
                    const int oy = int((y - rect.y) / box);
                    if (level == 0) {
                        std::copy(src, src + part.width, out->PixelAddressNC(0, oy) + (part.x - rect.x));
                        continue;
                    }
                    uint32_t* srow = sums.data() + size_t(oy) * size_t(ow) * 5u;
                    for (int x = 0; x < part.width; ++x) {
                        uint32_t* s = srow + size_t((part.x + x - rect.x) / box) * 5u;
                        s[0] += src[x].b;
                        s[1] += src[x].g;
                        s[2] += src[x].r;
                        s[3] += src[x].a;
                        s[4] += 1u;
                    }
                }
            }
        }
    }
    if (level > 0) {
        // Box sums of at most 512 x 512 samples of 8 bits fit 32 bits.
        for (int y = 0; y < oh; ++y) {
            TBpp32* d = out->PixelAddressNC(0, y);
            const uint32_t* srow = sums.data() + size_t(y) * size_t(ow) * 5u;
            for (int x = 0; x < ow; ++x) {
                const uint32_t* s = srow + size_t(x) * 5u;
                if (s[4] == 0) {
                    d[x] = desk;
                    continue;
                }
                const uint32_t n = s[4], h = n / 2;
                d[x].b = uint8_t((s[0] + h) / n);
                d[x].g = uint8_t((s[1] + h) / n);
                d[x].r = uint8_t((s[2] + h) / n);
                d[x].a = uint8_t((s[3] + h) / n);
            }
        }
    }
    FillCanvasOuter(out, rect, scale);
}

void CVazavViewDraw::Prepare()
{
    ++m_prepares;
    CVazavEngine* core = m_view ? m_view->Core() : nullptr;
    if (core) core->CacheThroughFolder(false);
}

void CVazavViewDraw::FillCanvasOuter(CImage32* out, const NRECT& rect, double scale) const
{
    if (!out || out->Width() <= 0 || out->Height() <= 0 || !(scale > 0.0)) return;
    const TBpp32 desk = MakeBpp32(DESK_COLOR);
    const int cw = m_view ? m_view->CanvasWidth() : 0, ch = m_view ? m_view->CanvasHeight() : 0;
    const double inv = 1.0 / scale;
    const int ow = out->Width(), oh = out->Height();
    // An output pixel shows canvas when its first sample does.
    auto inside = [inv](int64_t origin, int o, int side) {
        const int64_t c = origin + int64_t(o * inv);
        return c >= 0 && c < side;
    };
    for (int y = 0; y < oh; ++y) {
        TBpp32* d = out->PixelAddressNC(0, y);
        if (!inside(rect.y, y, ch)) {
            std::fill(d, d + ow, desk);
            continue;
        }
        for (int x = 0; x < ow; ++x)
            if (!inside(rect.x, x, cw)) d[x] = desk;
    }
}

} // namespace zelk
