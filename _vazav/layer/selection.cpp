#include "_vazav/layer/selection.h"

#include "zelk/core/mipmap_tile_path.h"

#include <algorithm>
#include <cstdlib>

namespace zelk {

namespace {

using Mask8 = CImageTile<CImage8>;

// What the mask's cells hold: whether any has a tile, whether any holds a value
// other than 0, and whether all are flat with one value (*flat).
struct NCells {
    bool tile = false;
    bool colored = false;
    bool uniform = true;
    TBpp8 flat{0};
};

NCells Survey(const Mask8& m)
{
    NCells cells;
    bool first = true;
    for (int row = 0; row < m.TileRows(); ++row)
        for (int col = 0; col < m.TileCols(); ++col) {
            const TBpp8 c = m.TileColor(col, row);
            if (m.Tile(col, row)) {
                cells.tile = cells.colored = true;
                cells.uniform = false;
                return cells;
            }
            if (c.v != 0) cells.colored = true;
            if (first) cells.flat = c;
            else if (c != cells.flat) cells.uniform = false;
            first = false;
        }
    return cells;
}

bool SizeAllowed(int w, int h)
{
    return w >= 0 && h >= 0 && w <= IMAGE_TILE_MAX_SIDE && h <= IMAGE_TILE_MAX_SIDE;
}

// ---- area-coverage resampling of an 8-bit tiled image ----
//
// The imaging library's resamplers are not part of this program yet; this is
// their area-coverage form for one 8-bit tiled image onto another, which is all
// a selection needs. Positions and steps are 16.16 fixed point; weights are 8-bit
// fractions of the footprint of a destination pixel on the source.

TBpp8 ReadPixel(const Mask8& m, int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || x >= m.Width() || y >= m.Height()) return TBpp8{0};
    const int col = int(x) >> Mask8::TILE_SHIFT, row = int(y) >> Mask8::TILE_SHIFT;
    if (const CImage8* tile = m.Tile(col, row))
        return *tile->PixelAddress(int(x) & Mask8::TILE_MASK, int(y) & Mask8::TILE_MASK);
    return m.TileColor(col, row);
}

// The area-weighted mean of the source pixels under destination pixel (x, y): a
// pixel the footprint only touches counts 1/255 of a whole one; all of them equal
// give exactly their value; 0 when nothing is covered.
uint8_t CoveredPixel(const Mask8& src, int64_t stepX, int64_t stepY, int x, int y)
{
    const int64_t left = x * stepX, right = left + stepX;
    const int64_t top = y * stepY, bottom = top + stepY;
    const int64_t c0 = left >> 16, r0 = top >> 16;
    const bool pulledX = (right >> 16) >= src.Width(), pulledY = (bottom >> 16) >= src.Height();
    const int64_t c1 = std::min<int64_t>(right >> 16, src.Width() - 1);
    const int64_t r1 = std::min<int64_t>(bottom >> 16, src.Height() - 1);
    if (r0 > r1 || c0 > c1) return 0;
    const uint64_t fl = (left >> 8) & 255, fr = (right >> 8) & 255;
    const uint64_t ft = (top >> 8) & 255, fb = (bottom >> 8) & 255;
    uint64_t weights = 0, sum = 0;
    const uint8_t firstValue = ReadPixel(src, c0, r0).v;
    bool equal = true;
    for (int64_t r = r0; r <= r1; ++r) {
        const uint64_t wr = (r == r0 ? 255 - ft : 255) - (r == r1 && !pulledY ? 255 - fb : 0);
        for (int64_t c = c0; c <= c1; ++c) {
            const uint64_t p = ReadPixel(src, c, r).v;
            if (p != firstValue) equal = false;
            if (r != r0 && r != r1 && c != c0 && c != c1) {
                weights += 65025;
                sum += p * 255;
                continue;
            }
            const uint64_t wc = (c == c0 ? 255 - fl : 255) - (c == c1 && !pulledX ? 255 - fr : 0);
            const uint64_t w = std::max<uint64_t>(wr * wc, 255);
            weights += w;
            sum += (((p * w + 1) >> 8) + p * w + 1) >> 8;
        }
    }
    if (sum == 0) return 0;
    if (equal) return firstValue;
    return uint8_t(std::min<uint64_t>(sum * 255 / weights, 255));
}

// The whole source scaled onto the whole destination, only the destination
// rectangle (x, y, w, h) computed. A destination a whole multiple of the source
// each way takes the nearest pixel instead, which is then exact.
void StretchCoverage(Mask8& dst, const Mask8& src, int x, int y, int w, int h,
                     TProgressCallback progress)
{
    const int dw = dst.Width(), dh = dst.Height(), sw = src.Width(), sh = src.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = int(std::min<int64_t>(int64_t(x) + w, dw));
    const int y1 = int(std::min<int64_t>(int64_t(y) + h, dh));
    if (x1 <= x0 || y1 <= y0) return;
    const bool nearest = dw % sw == 0 && dh % sh == 0;
    const int64_t stepX = int64_t(double(sw) / dw * 65536.0);
    const int64_t stepY = int64_t(double(sh) / dh * 65536.0);
    for (int py = y0; py < y1; ++py) {
        const int row = py >> Mask8::TILE_SHIFT;
        for (int px = x0; px < x1; ++px) {
            const TBpp8 v{nearest ? ReadPixel(src, (stepX / 2 + px * stepX) >> 16,
                                              (stepY / 2 + py * stepY) >> 16).v
                                  : CoveredPixel(src, stepX, stepY, px, py)};
            const int col = px >> Mask8::TILE_SHIFT;
            CImage8* tile = dst.Tile(col, row);
            // An absent cell already showing the value stays absent.
            if (!tile && v == dst.TileColor(col, row)) continue;
            if (!tile) tile = dst.TileAlloc(col, row);
            if (tile) tile->PixelSetNC(px & Mask8::TILE_MASK, py & Mask8::TILE_MASK, v);
        }
        // The resampling runs to its end; the answer is not looked at.
        CallbackPercent(progress, py - y0, y1 - y0);
    }
}

} // namespace

CVazavSelect::CVazavSelect()
{
    m_mipmap.SetSource(&m_mask);
    m_mipmap.Resize();
    m_ants.Set(&m_mipmap);
}

// ====================================================================== queries

CImageTile<CImage8>* CVazavSelect::GetMask()
{
    return const_cast<CImageTile<CImage8>*>(static_cast<const CVazavSelect*>(this)->GetMask());
}

const CImageTile<CImage8>* CVazavSelect::GetMask() const
{
    const NCells cells = Survey(m_mask);
    if (cells.tile) return &m_mask;
    // Flat cells clip nothing only when they are all unselected or all selected.
    if (cells.uniform && (cells.flat.v == 0 || cells.flat.v == 255)) return nullptr;
    return &m_mask;
}

bool CVazavSelect::CanConvertRect() const
{
    return Survey(m_mask).tile && m_kind != TypeRect && m_kind != TypeAll;
}

int64_t CVazavSelect::Size() const
{
    const auto tiles = [](const Mask8& m) {
        int64_t n = 0;
        for (int row = 0; row < m.TileRows(); ++row)
            for (int col = 0; col < m.TileCols(); ++col)
                if (m.Tile(col, row)) ++n;
        return n;
    };
    int64_t n = tiles(m_mask);
    for (int level = 1; level <= CMipmapTile8::LEVEL_COUNT; ++level)
        if (const Mask8* image = m_mipmap.Level(level)) n += tiles(*image);
    return n * TILE_BYTES;
}

// ====================================================================== size and content

bool CVazavSelect::Resize(int w, int h)
{
    const bool ok = m_mask.Resize(w, h);
    const bool levels = m_mipmap.Resize();
    m_ants.Clear();
    m_ants.GetRegionAll(&m_mask);
    return ok && levels;
}

void CVazavSelect::Clear()
{
    m_mask.Clear();
    m_mipmap.Clear();
    m_ants.Clear();
    m_kind = TypeNone;
}

void CVazavSelect::AfterReshape()
{
    m_mipmap.Resize();
    OnUpdate();
    m_ants.Clear();
    m_ants.GetRegionAll(&m_mask);
}

bool CVazavSelect::Resample(int w, int h, TProgressCallback progress)
{
    if (!SizeAllowed(w, h)) return false;
    const NCells cells = Survey(m_mask);
    bool ok = true;
    if (!cells.colored) {
        ok = m_mask.Resize(w, h);
    } else if (cells.uniform) {
        // Every pixel the same (select all): the scaled mask is that value again.
        ok = m_mask.Resize(w, h);
        m_mask.Fill(cells.flat);
    } else {
        const int oldW = m_mask.Width(), oldH = m_mask.Height();
        Mask8 old;
        if (!old.Copy(m_mask)) return false;
        ok = m_mask.Resize(w, h);
        const NRECT r = old.ColoredRect();
        const double sx = double(w) / oldW, sy = double(h) / oldH;
        StretchCoverage(m_mask, old, int(r.x * sx), int(r.y * sy), int(r.width * sx + 1),
                        int(r.height * sy + 1), progress);
    }
    AfterReshape();
    return ok;
}

bool CVazavSelect::Trim(const NRECT* rect)
{
    if (!rect || !SizeAllowed(rect->width, rect->height)) return false;
    const NCells cells = Survey(m_mask);
    const NRECT old(0, 0, m_mask.Width(), m_mask.Height());
    bool ok = true;
    if (!cells.colored) {
        ok = m_mask.Resize(rect->width, rect->height);
    } else if (cells.uniform && old.Inside(rect)) {
        ok = m_mask.Resize(rect->width, rect->height);
        m_mask.Fill(cells.flat);
    } else {
        Mask8 copy;
        if (!copy.Copy(m_mask)) return false;
        ok = m_mask.Resize(rect->width, rect->height);
        // Onto the emptied mask Or places the values unchanged. An offset this far
        // out leaves nothing of the old canvas inside.
        constexpr int FAR = 1 << 30;
        if (std::abs(rect->x) < FAR && std::abs(rect->y) < FAR) {
            CBltInfo<TBpp8> info;
            info.type = TBltType::Or;
            info.opacity = 255;
            m_mask.Blt(&info, -rect->x, -rect->y, copy, 0, 0, copy.Width(), copy.Height());
        }
    }
    AfterReshape();
    return ok;
}

bool CVazavSelect::Copy(const CVazavSelect* other)
{
    if (!other || other == this) return other != nullptr;
    m_owner = other->m_owner;
    bool ok = m_mask.Copy(other->m_mask);
    m_mipmap.Copy(other->m_mipmap);
    ok = m_thumb.Copy(other->m_thumb) && ok;
    m_ants.Copy(other->m_ants);
    m_kind = other->m_kind;
    return ok;
}

// ====================================================================== thumbnail

void CVazavSelect::ResizeThumb()
{
    const NRECT fit = FitRect(THUMB_SIDE, THUMB_SIDE, m_mask.Width(), m_mask.Height());
    m_thumb.Resize(fit.width, fit.height);
}

// ====================================================================== notifications

void CVazavSelect::OnUpdate() { CMipmapBoost::UpdateMT(&m_mipmap); }

void CVazavSelect::OnUpdate(int x, int y, int w, int h)
{
    NRECT r(x, y, w, h);
    r.Align(IMAGE_TILE_SIZE);
    CMipmapBoost::UpdateMT(&m_mipmap, &r);
}

void CVazavSelect::OnUpdate(const NRECT* r)
{
    if (r) OnUpdate(r->x, r->y, r->width, r->height);
}

void CVazavSelect::OnUpdateNew(int x, int y, int w, int h)
{
    m_mipmap.Clear();
    OnUpdate(x, y, w, h);
    ClearThumb();
}

void CVazavSelect::OnUpdateClear()
{
    m_mipmap.Clear();
    ClearThumb();
}

void CVazavSelect::OnUpdateFill()
{
    m_mipmap.FillMipmap(TBpp8{255});
    m_thumb.Fill(TBpp8{255});
}

} // namespace zelk
