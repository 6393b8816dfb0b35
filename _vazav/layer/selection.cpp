#include "_vazav/layer/selection.h"

#include "zelk/blend/stretch.h"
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
    // The tile table is read in one plain pass first, since any tile settles the
    // answer, and then only the colours.
    if (m.AllocatedTiles() > 0) {
        cells.tile = cells.colored = true;
        cells.uniform = false;
        return cells;
    }
    const int cols = m.TileCols(), rows = m.TileRows();
    if (cols <= 0 || rows <= 0) return cells;
    cells.flat = m.TileColor(0, 0);
    const uint8_t flat = cells.flat.v;
    bool colored = false, uniform = true;
    if (const TBpp8* colours = m.TileColors()) {
        const int n = m.TileCount();
        for (int i = 0; i < n; ++i) {
            colored |= colours[i].v != 0;
            uniform &= colours[i].v == flat;
        }
    } else {
        colored = flat != 0;
    }
    cells.colored = colored;
    cells.uniform = uniform;
    return cells;
}

// A survey and the mask's cell stamp it was taken at, in one word: the stamp above
// the low 16 bits, the three answers and the flat value below.
uint64_t Pack(const NCells& c, uint64_t stamp)
{
    return stamp << 16 | uint64_t(c.tile) | uint64_t(c.colored) << 1 | uint64_t(c.uniform) << 2 |
           uint64_t(c.flat.v) << 8;
}

NCells Unpack(uint64_t word)
{
    NCells c;
    c.tile = (word & 1) != 0;
    c.colored = (word & 2) != 0;
    c.uniform = (word & 4) != 0;
    c.flat.v = uint8_t(word >> 8);
    return c;
}

bool SizeAllowed(int w, int h)
{
    return w >= 0 && h >= 0 && w <= IMAGE_TILE_MAX_SIDE && h <= IMAGE_TILE_MAX_SIDE;
}

// The whole source scaled onto the whole destination by area coverage, only the
// destination rectangle (x, y, w, h) computed. The resampling runs to its end
// whatever progress answers, so that no half-scaled mask is left: one row at a time,
// with the report after each.
void StretchCoverage(Mask8& dst, const Mask8& src, int x, int y, int w, int h,
                     TProgressCallback progress)
{
    const int y0 = std::max(y, 0);
    const int y1 = int(std::min<int64_t>(int64_t(y) + h, dst.Height()));
    for (int row = y0; row < y1; ++row) {
        Stretch(&dst, &src, x, row, w, 1, STRETCH_COVER, nullptr);
        CallbackPercent(progress, row - y0, y1 - y0);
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

// Asked before every stroke step, while the mask's cells mostly stay as they were:
// the survey is kept until they change. Two threads asking at once at worst both
// survey.
uint64_t CVazavSelect::SurveyWord() const
{
    const uint64_t stamp = m_mask.CellsStamp() & STAMP_BITS;
    const uint64_t kept = m_survey.load(std::memory_order_relaxed);
    if (kept >> 16 == stamp) return kept;
    const uint64_t word = Pack(Survey(m_mask), stamp);
    m_survey.store(word, std::memory_order_relaxed);
    return word;
}

const CImageTile<CImage8>* CVazavSelect::GetMask() const
{
    const NCells cells = Unpack(SurveyWord());
    if (cells.tile) return &m_mask;
    // Flat cells clip nothing only when they are all unselected or all selected.
    if (cells.uniform && (cells.flat.v == 0 || cells.flat.v == 255)) return nullptr;
    return &m_mask;
}

bool CVazavSelect::CanConvertRect() const
{
    return Unpack(SurveyWord()).tile && m_kind != TypeRect && m_kind != TypeAll;
}

int64_t CVazavSelect::Size() const { return m_mask.AllocatedBytes() + m_mipmap.AllocatedBytes(); }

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
    const NCells cells = Unpack(SurveyWord());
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
    const NCells cells = Unpack(SurveyWord());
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
