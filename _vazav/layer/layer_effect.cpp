/*
 * Renders a layer's image into m_result, a 32-bit picture of the source's size: a copy with its
 * edges treated, or an 8-bit or 1-bit source drawn in one colour. For the edge types, strengths
 * are detected in the source, spread by the set width, kept in m_edge and applied to fresh pixels.
 * An update covers the whole image or one rectangle, and m_resultMipmap is then refreshed over the
 * same area. Setting the type to EffectNone makes the next update drop the maps and the result.
 */
#include "_vazav/layer/layer_effect.h"

#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/mipmap_tile_path.h"
#include "zelk/effect/wc_edge.h"

#include <algorithm>

namespace zelk {

namespace {

// Strengths at or below this are not edges: soft alpha slopes inside a wash.
constexpr int EDGE_THRESHOLD = 16;

// Draws cell by cell, pairing tiles by column and row, which is why differing sizes are refused
// before dst is touched.
template <class TSource>
bool CopyTiledColoured(CImageTile<CImage32>& dst, CImageTile<TSource>& src, TBpp32 colour)
{
    using Traits = detail::NTileTraits<TSource>;
    using SrcPixel = typename CImageTile<TSource>::PixelType;
    constexpr int N = IMAGE_TILE_SIZE;
    if (dst.Width() != src.Width() || dst.Height() != src.Height()) return false;
    CBltInfo<TBpp32> info;
    info.type = TBltType::Copy;
    info.color = colour;
    info.opacity = 255;
    const BltFunc<TBpp32, SrcPixel> kernel = GetBltFunc(&info, static_cast<const SrcPixel*>(nullptr));
    // A flat source cell is drawn from one row of its value.
    TSource flatRow(N, 1);
    // Cells left out below stay absent with the default colour.
    dst.Clear();
    for (int row = 0; row < dst.TileRows(); ++row)
        for (int col = 0; col < dst.TileCols(); ++col) {
            const TSource* tile = src.Tile(col, row);
            const SrcPixel flat = src.TileColor(col, row);
            // Only an absent tile of value 0 is skipped. An absent tile of value 255 still covers
            // its whole cell, so it is drawn from flatRow, whose single row serves all N lines.
            if (!tile && flat.v == 0) continue;
            CImage32* out = dst.TileAllocNC(col, row);
            if (!out) continue;
            if (!tile) flatRow.Fill(flat);
            for (int y = 0; y < N; ++y) {
                const SrcPixel* line = tile ? Traits::KernelRow(*tile, y) : Traits::KernelRow(flatRow, 0);
                Blt(&info, kernel, line, 0, out->CImage32::PixelAddressNC(0, y), 0, N);
            }
        }
    return true;
}

} // namespace

bool BltCopyTiled(CImageTile<CImage32>& dst, CImageTile<CImage8>& src, TBpp32 colour)
{
    return CopyTiledColoured(dst, src, colour);
}

bool BltCopyTiled(CImageTile<CImage32>& dst, CImageTile<CImage1>& src, TBpp32 colour)
{
    return CopyTiledColoured(dst, src, colour);
}

CVazavLayerEffect::CVazavLayerEffect()
{
    // ResizeLevels takes no size of its own, so the image has to be bound first.
    m_resultMipmap.Bind(&m_result);
    m_resultMipmap.ResizeLevels();
}

void CVazavLayerEffect::SetWcPixel(int px) { m_prop.wcPixel = std::clamp(px, WC_PIXEL_MIN, WC_PIXEL_MAX); }

void CVazavLayerEffect::SetWcAlpha(int alpha) { m_prop.wcAlpha = std::clamp(alpha, 0, 255); }

void CVazavLayerEffect::CopyProp(const CVazavLayerEffect* src)
{
    if (src) m_prop = src->m_prop;
}

// Each Resize call stands to the left of its && so that it runs even after an earlier one failed;
// the maps are then not left at the old size merely because another could not be resized.
bool CVazavLayerEffect::Resize(int w, int h)
{
    bool ok = m_edge.Resize(w, h);
    ok = m_scratch.Resize(w, h) && ok;
    ok = m_result.Resize(w, h) && ok;
    return m_resultMipmap.ResizeLevels() && ok;
}

void CVazavLayerEffect::Clear()
{
    m_edge.Clear();
    m_scratch.Clear();
    m_result.Clear();
    m_resultMipmap.Clear();
}

// All three images are compared, since a Resize that failed halfway can leave them at different
// sizes; the next call then tries again.
bool CVazavLayerEffect::FitSize(int w, int h)
{
    const bool same = m_result.Width() == w && m_result.Height() == h && m_edge.Width() == w &&
                      m_edge.Height() == h && m_scratch.Width() == w && m_scratch.Height() == h;
    return same || Resize(w, h);
}

void CVazavLayerEffect::RebuildMipmap()
{
    m_resultMipmap.Update();
    m_resultMipmap.Optimize();
}

// The effect is applied to pixels just copied from src, so repeated updates of one place do not
// add up.
void CVazavLayerEffect::Update(CImageTile<CImage32>& src, const NRECT* rect)
{
    if (m_prop.type == EffectNone) {
        Clear();
        return;
    }
    const bool edge = TypeWc();
    const int mode = m_prop.type == EffectWcEdge ? 0 : 1;
    const int width = std::clamp(m_prop.wcPixel, WC_PIXEL_MIN, WC_PIXEL_MAX);
    const int alpha = std::clamp(m_prop.wcAlpha, 0, 255);
    // A rectangle of a source of another size has no place in the maps: the whole
    // image is rendered instead.
    const bool whole = !rect || src.Width() != m_result.Width() || src.Height() != m_result.Height();

    if (whole) {
        if (!FitSize(src.Width(), src.Height())) return;
        if (edge) {
            m_edge.Clear();
            // Before the copy: the detector makes flat opaque tiles real, so that
            // their rim can be darkened in the copy.
            CWcEdge::Get(&src, &m_edge, nullptr, EDGE_THRESHOLD);
            // The detected line counts as the first pixel of the width: width 1 is left unspread,
            // width 3 spreads by 2.
            if (width >= 2) CWcEdge::ExtendBlur8(&m_edge, width - 1, true, nullptr);
        }
        m_result.Copy(src);
        if (edge) CWcEdge::Apply(&m_edge, &m_result, mode, alpha, nullptr);
        RebuildMipmap();
        return;
    }

    const NRECT area(0, 0, m_result.Width(), m_result.Height());
    const NRECT r = NRECT::And(rect, &area);
    // A rectangle wholly outside the image ends here, with the result and its mipmap unchanged.
    if (r.width <= 0 || r.height <= 0) return;
    if (edge) {
        // Grown so that the detector sees the neighbours it reads and strengths
        // spread in from just outside; only r is written back.
        NRECT grown = r;
        // For width 3 the margin is 4: 2 for the spread and 2 more for the detector's neighbours.
        grown.Extend(width + 1, width + 1);
        m_scratch.Clear();
        CWcEdge::Get(&src, &m_scratch, &grown, EDGE_THRESHOLD);
        if (width >= 2) CWcEdge::ExtendBlur8(&m_scratch, width - 1, true, &grown);
        m_edge.Copy(m_scratch, &r);
    }
    m_result.Copy(src, &r);
    if (edge) CWcEdge::Apply(&m_edge, &m_result, mode, alpha, &r);
    CMipmapBoost::Update(&m_resultMipmap, r.x, r.y, r.width, r.height);
}

// Shared by the 8-bit and 1-bit overloads. Width, alpha and the edge maps play no part in the
// pixels; every type but EffectNone gives the same plain colouring.
template <class TSource>
void CVazavLayerEffect::UpdateColoured(CImageTile<TSource>& src, const NRECT* rect, TBpp32 colour)
{
    if (m_prop.type == EffectNone) {
        Clear();
        return;
    }
    if (!rect || src.Width() != m_result.Width() || src.Height() != m_result.Height()) {
        if (!FitSize(src.Width(), src.Height())) return;
        BltCopyTiled(m_result, src, colour);
        RebuildMipmap();
        return;
    }
    const NRECT whole(0, 0, m_result.Width(), m_result.Height());
    const NRECT r = NRECT::And(rect, &whole);
    if (r.width <= 0 || r.height <= 0) return;
    CBltInfo<TBpp32> info;
    info.type = TBltType::Copy;
    info.color = colour;
    info.opacity = 255;
    // Source and destination share coordinates, so r serves as both the place read and the place
    // written.
    BltRect(&info, m_result, r.x, r.y, src, r.x, r.y, r.width, r.height);
    CMipmapBoost::Update(&m_resultMipmap, r.x, r.y, r.width, r.height);
}

void CVazavLayerEffect::Update(CImageTile<CImage8>& src, const NRECT* rect, TBpp32 colour)
{
    UpdateColoured(src, rect, colour);
}

void CVazavLayerEffect::Update(CImageTile<CImage1>& src, const NRECT* rect, TBpp32 colour)
{
    UpdateColoured(src, rect, colour);
}

} // namespace zelk
