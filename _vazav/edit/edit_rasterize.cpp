/*
 * Renders the document into the caller's CRasterizeInfo. With a selection the render is cropped
 * and masked; without one, a 32-bit render of the whole canvas goes through the area step, which
 * may enlarge or crop it. Grey and mono are converted from the finished 32-bit image, so the order
 * is render, area, depth. A separate function hands the resolution and guide to the target engine.
 */
#include "_vazav/edit/edit_rasterize.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/edit/edit_blit.h"
#include "_vazav/edit/edit_paint.h"
#include "zelk/core/libzelk.h"

#include <cmath>

namespace zelk {

namespace {

// The render of the canvas inside the selection's bounds, only the bands meeting
// its rows rendered, cleared outside the selection.
template <class TImage>
bool RenderSelected(const CVazavEngine& e, const CRasterizeOption& opt, CImageTile<CImage8>& mask, const NRECT& r,
                    CImageTile<TImage>& result)
{
    // Kept at canvas size so that render and mask share canvas coordinates and shift by the same
    // offset: with bounds starting at (100, 50), canvas pixel (100, 50) lands at (0, 0) of the
    // result.
    CImageTile<TImage> full;
    if (!full.Resize(e.Width(), e.Height())) return false;
    if (!e.Raster()->Rasterize(&full, &opt, r.y, r.height, nullptr)) return false;
    if (!result.Resize(r.width, r.height)) return false;
    edit_detail::BlitWhole(result, -r.x, -r.y, full, TBltType::Copy);
    edit_detail::BlitWhole(result, -r.x, -r.y, mask, TBltType::SubAlpha_I);
    return true;
}

// A frame side in whole pixels, within the canvas limits; 0 when it is no size.
int FrameSide(double px)
{
    // The range is tested before the cast, since casting NaN or a value beyond int is undefined. A
    // side of 1200.7 gives 1200.
    if (!std::isfinite(px) || px < 1.0) return 0;
    return px > double(CANVAS_MAX_SIDE) ? CANVAS_MAX_SIDE : int(px);
}

// The result laid into a new empty image of w x h at (x, y).
bool Reframe(CImageTile<CImage32>& result, int w, int h, int x, int y)
{
    // Copied out first because result is both source and target.
    CImageTile<CImage32> copy;
    if (!copy.Copy(result) || !result.Resize(w, h)) return false;
    edit_detail::BlitWhole(result, x, y, copy, TBltType::Or);
    return true;
}

// True also when the area changes nothing or cannot be applied, the render then staying as it is;
// false means an image could not be had.
bool ApplyArea(const CVazavEngine& e, int area, CImageTile<CImage32>& result)
{
    const int dpi = e.Dpi();
    const CVazavComicGuide& guide = e.ComicGuide();
    if (area == RasterizeWithTombo) {
        const int m = Cm2PixelI(2.0, dpi);
        // The 64-bit sums cannot overflow before the limit test. With m at 200, a 1000 x 800
        // canvas becomes 1400 x 1200 and starts at (200, 200).
        const int64_t w = int64_t(e.Width()) + 2 * int64_t(m), h = int64_t(e.Height()) + 2 * int64_t(m);
        // Beyond the tiled image's side the marks cannot be had; the plain canvas stays.
        if (m < 0 || w > IMAGE_TILE_MAX_SIDE || h > IMAGE_TILE_MAX_SIDE) return true;
        if (!Reframe(result, int(w), int(h), m, m)) return false;
        guide.DrawTombo(result, dpi);
        return true;
    }
    if ((area != RasterizeOuterFrame && area != RasterizeInnerFrame) || guide.m_spread) return true;
    const bool outer = area == RasterizeOuterFrame;
    const int w = FrameSide(outer ? guide.OuterWidthPx(dpi) : guide.InnerWidthPx(dpi));
    const int h = FrameSide(outer ? guide.OuterHeightPx(dpi) : guide.InnerHeightPx(dpi));
    if (w == 0 || h == 0) return true;
    // Centres the canvas in the frame; a negative offset crops. A 1000 wide canvas in an 800 wide
    // frame gets 400 - 500 = -100, losing 100 columns on each side.
    return Reframe(result, w, h, w / 2 - e.Width() / 2, h / 2 - e.Height() / 2);
}

} // namespace

bool EventRasterize(CVazavEditContext& event, CRasterizeInfo* info)
{
    const CVazavEngine* e = event.Core();
    if (!e || !info || !e->Raster()) return false;
    CRasterizeOption opt;
    opt.SetBGColor(e);
    opt.ignoreColor = info->forceBlackOrWhite != 0;
    opt.hideText = info->excludeText != 0;
    opt.noHalftone = info->noHalftoning != 0;
    opt.solo = e->SoloMode();
    const bool deep = info->output == RasterizeColour64;

    CVazavSelect* select = e->CurrentSelect();
    if (edit_detail::SelectionPresent(select)) {
        const NRECT r = select->Mask().ColoredRectDetail();
        // SelectionPresent also accepts an allocated tile that holds only zeros; the detailed
        // bounds are then empty and there is nothing to render.
        if (edit_detail::RectEmpty(r)) return false;
        const bool ok = deep ? RenderSelected(*e, opt, select->Mask(), r, info->result64)
                             : RenderSelected(*e, opt, select->Mask(), r, info->result32);
        if (!ok) return false;
    } else if (deep) {
        if (!info->result64.Resize(e->Width(), e->Height())) return false;
        if (!e->Raster()->Rasterize(&info->result64, &opt)) return false;
    } else {
        if (!info->result32.Resize(e->Width(), e->Height())) return false;
        if (!e->Raster()->Rasterize(&info->result32, &opt)) return false;
        if (!ApplyArea(*e, info->area, info->result32)) return false;
    }
    if (deep) return true;

    CImageTile<CImage32>& colour = info->result32;
    if (info->output == RasterizeGrey) {
        if (!info->result8.Resize(colour.Width(), colour.Height())) return false;
        edit_detail::BlitWhole(info->result8, 0, 0, colour, TBltType::NormalDA);
        colour.Clear();
    } else if (info->output == RasterizeMono) {
        if (!info->result1.Resize(colour.Width(), colour.Height())) return false;
        edit_detail::BlitWhole(info->result1, 0, 0, colour, TBltType::Normal);
        colour.Clear();
    }
    return true;
}

void EventRasterizeFinalize(CVazavEditContext& event, CVazavEngine* target)
{
    const CVazavEngine* source = event.Core();
    if (!source || !target) return;
    target->SetDpi(source->Dpi());
    target->ComicGuide() = source->ComicGuide();
    // Set after the copy, which would otherwise bring over the source's own flag.
    target->ComicGuide().m_visible = false;
}

} // namespace zelk
