// What the document looks like at one point: the eyedropper, the bucket fill and
// wand views, the layer picker, the composite tile and row caches and the previews.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_raster.h"
#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/mipmap.h"

#include <algorithm>

namespace zelk {

namespace {

// OverWhite copies this colour before blending, because the blend writes into its destination.
const TBpp32 kWhite = MakeBpp32(0xFFFFFFFFu);

// A product of two 0 .. 255 values divided by 255, rounding as the preview does.
uint8_t Div255(uint32_t p) { return uint8_t((p + ((p + 1) >> 8) + 1) >> 8); }

TBpp32 OverWhite(TBpp32 c)
{
    // Flattens c onto opaque white at full opacity, so that a partly transparent colour comes back
    // as it would look on white paper.
    TBpp32 r = kWhite;
    PixelSet(&r, &c, 255);
    return r;
}

template <class Img>
typename Img::PixelType ReadAt(const Img& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

template <class Img>
bool InsideImage(const Img& img, int x, int y)
{
    // Layer coordinates go negative left of or above a layer's offset, and a layer image need not
    // cover the canvas, so callers test here before ReadAt.
    return x >= 0 && y >= 0 && x < img.Width() && y < img.Height();
}

// The one-row rendering the eyedropper and the bucket views share.
TBpp32 RenderedPixel(const CVazavEngine& e, const CRasterizeOption& opt, int x, int y)
{
    // RasterizeSlice counts bands in units of the target image's height. With a one-row image,
    // band y is therefore canvas row y, at the cost of compositing a whole row for one pixel.
    CImage32 row;
    if (!row.Resize(e.Width(), 1)) return MakeBpp32(0);
    e.Raster()->RasterizeSlice(&row, nullptr, &opt, y, 0);
    return x >= 0 && x < row.Width() ? *row.PixelAddress(x, 0) : MakeBpp32(0);
}

} // namespace

// Picks the blend formula for one pixel by layer mode. A mode without a case leaves dst as it was.
void CVazavEngine::PixelSet(TBlendMode mode, TBpp32* dst, const TBpp32* src, unsigned char opacity) const
{
    switch (mode) {
    case BlendNormal: PixelSetDA(dst, src, opacity); break;
    case BlendMul: PixelSetMulDA(dst, src, opacity); break;
    case BlendAdd: PixelSetAddDA(dst, src, opacity); break;
    case BlendSub: PixelSetSubDA(dst, src, opacity); break;
    case BlendInverse: PixelSetInvDA(dst, src, opacity); break;
    case BlendDiv: PixelSetDivDA(dst, src, opacity); break;
    case BlendOverlay: PixelSetOverlayDA(dst, src, opacity); break;
    case BlendScreen: PixelSetScreenDA(dst, src, opacity); break;
    case BlendLight: PixelSetLightDA(dst, src, opacity); break;
    case BlendDark: PixelSetDarkDA(dst, src, opacity); break;
    case BlendDiff: PixelSetDiffDA(dst, src, opacity); break;
    case BlendExclusion: PixelSetExclusionDA(dst, src, opacity); break;
    case BlendDodge: PixelSetDodgeDA(dst, src, opacity); break;
    case BlendBurn: PixelSetBurnDA(dst, src, opacity); break;
    case BlendDodgeLinear: PixelSetDodgeLinearDA(dst, src, opacity); break;
    case BlendBurnLinear: PixelSetBurnLinearDA(dst, src, opacity); break;
    case BlendSoftLight: PixelSetSoftLightDA(dst, src, opacity); break;
    case BlendHardLight: PixelSetHardLightDA(dst, src, opacity); break;
    case BlendHue: PixelSetHslHueDA(dst, src, opacity); break;
    case BlendSaturation: PixelSetHslSaturationDA(dst, src, opacity); break;
    case BlendColor: PixelSetHslColorDA(dst, src, opacity); break;
    case BlendLuminosity: PixelSetHslLuminosityDA(dst, src, opacity); break;
    default: break;
    }
}

// Blends the layers one by one from index 0 upward at a single point, without the rasterizer.
// Masking layers are skipped rather than applied, and text and pen layers fall to the default case
// and add nothing.
TBpp32 CVazavEngine::PixelGetBitmap(int x, int y) const
{
    TBpp32 result = TransparentBG() ? MakeBpp32(0) : BGColor();
    // Outside the canvas the bare background returns without the white flattening, so a
    // transparent document gives 0 here but white over an empty spot inside.
    if (!InsideCanvas(x, y)) return result;
    const bool animating = Animation()->Enabled();
    for (int i = 0; i < LayerNum(); ++i) {
        const CVazavLayer* layer = LayerAt(i);
        if (!layer || !LayerVisible(i) || layer->Masking() || layer->Alpha() == 0) continue;
        if (animating && !Animation()->LayerVisible(i)) continue;
        const int lx = x - layer->OfsX();
        const int ly = y - layer->OfsY();
        const uint32_t alpha = layer->Alpha();
        // For 16-, 8- and 1-bit layers this stays the ink colour and the pixel only sets the
        // opacity; the other types replace it with their own pixel.
        TBpp32 colour = layer->Color();
        uint8_t opacity = 0;
        switch (layer->Type()) {
        case Layer64Bpp:
            // A continue inside the switch moves the loop on to the next layer.
            if (!InsideImage(layer->Img64(), lx, ly)) continue;
            colour = Bpp32(ReadAt(layer->Img64(), lx, ly));
            // Pixel alpha and layer alpha multiply: 128 and 128 give 16384, which Div255 turns
            // into 64. It rounds down, so 1 and 254 give 0 and the layer is skipped below.
            opacity = Div255(colour.a * alpha);
            break;
        case Layer32Bpp:
        case LayerVector:
            // A vector layer is sampled from the image it was last drawn into, whereas
            // PixelGetExist asks its objects.
            if (!InsideImage(layer->Img32(), lx, ly)) continue;
            colour = ReadAt(layer->Img32(), lx, ly);
            opacity = Div255(colour.a * alpha);
            break;
        case Layer8Bpp:
            if (!InsideImage(layer->Img8(), lx, ly)) continue;
            opacity = Div255(ReadAt(layer->Img8(), lx, ly).v * alpha);
            break;
        case Layer16Bpp:
            // Drawn like the 8-bit ink it is composited as.
            if (!InsideImage(layer->Img16(), lx, ly)) continue;
            // Only the high byte counts: 0x8000 becomes 128, and values below 256 become 0.
            opacity = Div255(uint32_t(ReadAt(layer->Img16(), lx, ly).v >> 8) * alpha);
            break;
        case Layer1Bpp:
            if (!InsideImage(layer->Img1(), lx, ly) || !ReadAt(layer->Img1(), lx, ly).v) continue;
            opacity = uint8_t(alpha);
            break;
        default: continue;
        }
        if (colour.a == 0 || opacity == 0) continue;
        PixelSet(layer->Mode(), &result, &colour, opacity);
    }
    return OverWhite(result);
}

// With strict set, a point outside the canvas or with nothing painted returns alpha 0, which lets
// a caller tell "no colour" from white. Without it the result is flattened onto white in either
// case.
TBpp32 CVazavEngine::PixelGetSpoit(int x, int y, bool blackInk, bool hideDraft, bool strict) const
{
    if (strict && !InsideCanvas(x, y)) return MakeBpp32(0);
    CRasterizeOption opt;
    opt.solo = SoloMode();
    // Screen tones are read as grey values, so the picked colour does not depend on whether the
    // point hits a dot.
    opt.noHalftone = true;
    opt.blackInk = blackInk;
    opt.showDraft = !hideDraft;
    opt.SetBGColor(this);
    const TBpp32 c = RenderedPixel(*this, opt, x, y);
    if (c.a != 0 || !strict) return OverWhite(c);
    return c;
}

// Returns the composite unflattened, so empty areas of a transparent document keep alpha 0.
// showDraft stays false, which leaves drafts out.
TBpp32 CVazavEngine::PixelGetBucket(int x, int y)
{
    CRasterizeOption opt;
    opt.solo = SoloMode();
    opt.noHalftone = true;
    opt.SetBGColor(this);
    return RenderedPixel(*this, opt, x, y);
}

// Here ignoreColor reduces 8- and 1-bit ink to black or white. SetBGColor is not called, so the
// background is the default opaque white even in a transparent document.
TBpp32 CVazavEngine::PixelGetBucketProtect(int x, int y) const
{
    CRasterizeOption opt;
    opt.solo = SoloMode();
    opt.noHalftone = true;
    opt.ignoreColor = true;
    return RenderedPixel(*this, opt, x, y);
}

namespace {

// The layer's own paint at canvas (x, y); vector layers answer through their
// objects' renderer, which draws nothing until the vector objects exist.
bool PaintedAt(const CVazavLayer& layer, int x, int y)
{
    const int lx = x - layer.OfsX();
    const int ly = y - layer.OfsY();
    switch (layer.Type()) {
    case Layer64Bpp: return InsideImage(layer.Img64(), lx, ly) && ReadAt(layer.Img64(), lx, ly).a != 0;
    case Layer32Bpp:
    case LayerPen: return InsideImage(layer.Img32(), lx, ly) && ReadAt(layer.Img32(), lx, ly).a != 0;
    // Any nonzero value counts as paint, including those below 256 that PixelGetBitmap shifts down
    // to zero.
    case Layer16Bpp: return InsideImage(layer.Img16(), lx, ly) && ReadAt(layer.Img16(), lx, ly).v != 0;
    case Layer8Bpp: return InsideImage(layer.Img8(), lx, ly) && ReadAt(layer.Img8(), lx, ly).v != 0;
    case Layer1Bpp: return InsideImage(layer.Img1(), lx, ly) && ReadAt(layer.Img1(), lx, ly).v != 0;
    case LayerText: {
        // The text image has an offset of its own inside the layer: with a layer offset of 10 and
        // a text offset of 5, canvas x 20 reads text column 5.
        const int tx = lx - layer.Text().OfsX();
        const int ty = ly - layer.Text().OfsY();
        return InsideImage(layer.Img32(), tx, ty) && ReadAt(layer.Img32(), tx, ty).a != 0;
    }
    default: return false;
    }
}

} // namespace

// Collects the indices of layers with paint at the point, topmost first. It appends to hits
// without clearing it, and the final result tests the whole vector, so pass it in empty.
bool CVazavEngine::PixelGetExist(int x, int y, bool skipDraft, std::vector<int>& hits)
{
    if (!InsideCanvas(x, y)) return false;
    for (int i = LayerNum() - 1; i >= 0; --i) {
        const CVazavLayer* layer = LayerAt(i);
        if (!layer || layer->Alpha() == 0 || !LayerVisible(i)) continue;
        if ((skipDraft && layer->Draft()) || layer->IsFolder() || layer->Masking()) continue;
        bool found = true;
        const int base = ClipBaseIndex(i, found);
        if (!found) continue;
        // A clipped layer shows only where its base has paint, so an unpainted or hidden base
        // rules it out.
        if (base >= 0 && base != i) {
            const CVazavLayer* baseLayer = LayerAt(base);
            if (!baseLayer->Visible() || !PaintedAt(*baseLayer, x, y)) continue;
        }
        const CVazavLayerOverlay& materials = layer->Overlay();
        // The overlay is read at canvas coordinates, without the layer offset. A hit here skips
        // the paint test, so the layer is listed once.
        if (materials.Exists() && InsideImage(materials.Img(), x, y) && ReadAt(materials.Img(), x, y).a != 0) {
            hits.push_back(i);
            continue;
        }
        // A vector layer is asked of its objects, not of the image they were last drawn into.
        const bool painted = layer->IsVector()
                                 ? LayerAt(i)->Vector().ObjectAt(Width(), Height(), x - layer->OfsX(),
                                                                 y - layer->OfsY()) >= 0
                                 : PaintedAt(*layer, x, y);
        if (painted) hits.push_back(i);
    }
    return !hits.empty();
}

// Renders the tile around the point on first use and answers later calls from m_pixelCache. An
// existing tile is returned without checking for edits, so whatever changes the picture must drop
// it first.
TBpp32 CVazavEngine::PixelGet(int x, int y)
{
    if (!InsideCanvas(x, y)) return MakeBpp32(0);
    const int size = IMAGE_TILE_SIZE;
    const int col = x / size;
    const int row = y / size;
    CImage32* tile = m_pixelCache.Tile(col, row);
    if (!tile) {
        tile = m_pixelCache.TileAlloc(col, row);
        // Without a tile buffer the answer is the single colour the cache holds for that tile.
        if (!tile) return m_pixelCache.TileColor(col, row);
        CRasterizeOption opt;
        opt.solo = SoloMode();
        opt.noHalftone = true;
        opt.bgColor = MakeBpp32(0);
        // The tile's height makes row the band index, and the negative x offset brings canvas
        // column col * size to column 0 of the tile.
        Raster()->RasterizeSlice(tile, nullptr, &opt, row, -col * size);
    }
    return *tile->PixelAddress(x % size, y % size);
}

void CVazavEngine::GetOverlay3D(const NRECT& src, const NRECT& dst, CImage32& out) const
{
    if (dst.width <= 0 || dst.height <= 0 || !out.Resize(dst.width, dst.height)) return;
    for (int i = 0; i < dst.height; ++i)
        for (int j = 0; j < dst.width; ++j) {
            // Nearest sampling, multiplying before dividing to keep precision: a source 100 wide
            // shown 50 wide maps j = 10 to src.x + 20. The 64-bit product cannot overflow for int
            // sizes.
            const int64_t sx = src.x + int64_t(j) * src.width / dst.width;
            const int64_t sy = src.y + int64_t(i) * src.height / dst.height;
            *out.PixelAddress(j, i) = PixelGetBitmap(int(sx), int(sy));
        }
}

// Returns one composited row owned by m_rowCache, filling its whole 64-row band on a miss. A
// cached row is returned whatever withSelection says, so both variants share one store and must
// not be mixed between clearings.
TBpp32* CVazavEngine::CacheLine(int y, bool withSelection)
{
    if (y < 0 || y >= Height() || size_t(y) >= m_rowCache.size()) return nullptr;
    if (m_rowCache[size_t(y)]) return m_rowCache[size_t(y)].get();
    constexpr int kBand = 64;
    // Row 200 falls in band 3, which covers rows 192 to 255.
    const int band = y / kBand;
    const int w = Width();
    CImage32 image;
    if (!image.Resize(w, kBand)) return FallbackRow();
    CRasterizeOption opt;
    opt.solo = SoloMode();
    opt.noHalftone = true;
    opt.bgColor = MakeBpp32(0);
    Raster()->RasterizeSlice(&image, nullptr, &opt, band, 0);
    if (withSelection) {
        CVazavSelect* select = CurrentSelect();
        if (!select) return nullptr;
        // Selected pixels move toward grey, so selected and unselected areas never
        // compare equal in a fill.
        CBltInfo<TBpp32> info;
        info.type = TBltType::ArgbMove;
        info.opacity = 255;
        BltRect(&info, image, 0, 0, select->Mask(), 0, band * kBand, w, kBand);
    }
    for (int k = 0; k < kBand; ++k) {
        const int row = band * kBand + k;
        // The last band may reach past the canvas: at height 100, band 1 spans 64 to 127 but only
        // 64 to 99 are stored.
        if (row >= Height()) break;
        std::unique_ptr<TBpp32[]> copy(new (std::nothrow) TBpp32[size_t(w)]);
        // A failed allocation loses just this row; the return below falls back only if it was the
        // requested one.
        if (!copy) continue;
        std::copy(image.PixelAddress(0, k), image.PixelAddress(0, k) + w, copy.get());
        m_rowCache[size_t(row)] = std::move(copy);
    }
    return m_rowCache[size_t(y)] ? m_rowCache[size_t(y)].get() : FallbackRow();
}

void CVazavEngine::ResizePreview(int w, int h)
{
    PreviewImage().Resize(std::max(w, 1), std::max(h, 1));
    // Level k halves the canvas k times: at k = 3 the scale is 0.125 and a 1000 x 600 canvas gives
    // a 125 x 75 preview level. The lower bound of 1 keeps tiny canvases from truncating to zero.
    const int k = CMipmapStatic<10>::FitLevel(Width(), Height(), w, h);
    const double scale = 1.0 / double(1 << k);
    SetPreviewMipSize(std::max(int(Width() * scale), 1), std::max(int(Height() * scale), 1));
    SetPreviewScale(scale);
}

} // namespace zelk
