// The serial entry points: the canvas cut into bands of 128 rows, each rendered by
// the compositor on the calling thread with slot -1 and copied into the target.
#include "_vazav/document/band_tiles.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/rect_runs.h"

#include <cstdint>
#include <type_traits>

namespace zelk {

namespace {

constexpr int BAND = CVazavEngineRaster::BAND;

// The two overloads let the templates below choose the output by the type of their band image: the
// 32-bit one goes in as out32, the 64-bit one as out64, the other stays null. With an xoff of 0
// column x of the band is column x of the canvas.
void Slice(const CVazavEngineRaster& raster, CImage32& band, const CRasterizeOption* opt, int b)
{
    raster.RasterizeSlice(&band, nullptr, opt, b, 0);
}
void Slice(const CVazavEngineRaster& raster, CImage64& band, const CRasterizeOption* opt, int b)
{
    raster.RasterizeSlice(nullptr, &band, opt, b, 0);
}

// The banded loops number bands 0 .. H / 128, one past the last when H is a multiple
// of 128; such a band lies below the canvas and is reported but not rendered.
bool BandInside(int b, int h) { return int64_t(b) * BAND < h; }

// Some tile of the 3 x 3 block around (col, row) holds something.
bool NearPainted(const CImageTile<CImage8>& area, int col, int row)
{
    // At the border of the grid this asks for column or row -1, so Tile and TileColor must accept
    // cells outside the grid. A cell without a tile still counts as painted when its flat value
    // differs from the default one.
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 1; ++c)
            if (area.Tile(c, r) || area.TileColor(c, r) != area.DefaultColor()) return true;
    return false;
}

} // namespace

// xoff is subtracted from the output column, hence the minus: for col 2 it is -256, and output
// column 0 shows canvas column 256. The row can serve as band number because the image is exactly
// 128 rows high, which the size check ensures.
void CVazavEngineRaster::RasterizeTile(CImage32* image, const CRasterizeOption* opt, int col, int row) const
{
    if (!image || image->Width() != BAND || image->Height() != BAND) return;
    RasterizeSlice(image, nullptr, opt, row, -col * BAND, -1);
}

// One band image serves all bands, so the memory needed beside the target is W x 128 pixels. For a
// canvas 300 rows high, last is 2 and the bands start at rows 0, 128 and 256; the last one brings
// 44 rows of canvas, and its other 84 fall below the image.
template <class Img>
bool CVazavEngineRaster::RasterizePlain(Img* image, const CRasterizeOption* opt,
                                        TProgressCallback progress) const
{
    if (!image || !m_engine) return false;
    const int w = m_engine->Width(), h = m_engine->Height();
    Img band;
    if (!band.Resize(w, BAND)) return false;
    const int last = h / BAND;
    for (int b = 0; b <= last; ++b) {
        if (BandInside(b, h)) {
            Slice(*this, band, opt, b);
            image->Blt(0, b * BAND, &band);
        }
        // Reported outside the condition, so that the progress ends at last of last also for a
        // height such as 256, where band 2 is not rendered.
        CallbackStep(progress, b, last);
    }
    return true;
}

bool CVazavEngineRaster::Rasterize(CImage32* image, const CRasterizeOption* opt,
                                   TProgressCallback progress) const
{
    return RasterizePlain(image, opt, progress);
}

bool CVazavEngineRaster::Rasterize(CImage64* image, const CRasterizeOption* opt,
                                   TProgressCallback progress) const
{
    return RasterizePlain(image, opt, progress);
}

// Into a tiled target the band is laid with Or, a copy onto the empty target; an 8-bit
// target takes the composite's ink density through Copy.
template <class Img, class Tile>
bool CVazavEngineRaster::RasterizeTiled(Tile* tile, const CRasterizeOption* opt, int y, int h,
                                        bool ranged, TProgressCallback progress) const
{
    // The target is not resized here: the caller must have given it the canvas size. Img is the
    // type the composite is rendered in and Tile the type it ends up in, and the two may differ in
    // depth.
    if (!tile || !m_engine) return false;
    const int w = m_engine->Width(), height = m_engine->Height();
    Img band;
    if (!band.Resize(w, BAND)) return false;
    constexpr bool density = std::is_same<typename Tile::PixelType, TBpp8>::value;
    const int last = height / BAND;
    for (int b = 0; b <= last; ++b) {
        // Reported before both tests that skip a band, so the steps run evenly from 0 to last
        // however few bands the range touches.
        if (ranged) CallbackStep(progress, b, last);
        const int64_t top = int64_t(b) * BAND;
        // Both ends are computed in 64 bits so that y + h cannot overflow. With y 128 and h 10,
        // band 1 passes because 128 < 138, and band 0 passes too because its lower edge 0 + 128
        // equals y; band 2 fails as 256 is not below 138.
        if (ranged && !(top < int64_t(y) + h && top + BAND >= y)) continue;
        if (!BandInside(b, height)) continue;
        Slice(*this, band, opt, b);
        CBltInfo<typename Tile::PixelType> info;
        info.type = density ? TBltType::Copy : TBltType::Or;
        LayBand(*tile, info, band, 0, int(top));
    }
    return true;
}

bool CVazavEngineRaster::Rasterize(CImageTile<CImage32>* tile, const CRasterizeOption* opt) const
{
    // With ranged false the y and h of 0 are not looked at and no progress is reported.
    return RasterizeTiled<CImage32>(tile, opt, 0, 0, false, nullptr);
}

bool CVazavEngineRaster::Rasterize(CImageTile<CImage64>* tile, const CRasterizeOption* opt) const
{
    return RasterizeTiled<CImage64>(tile, opt, 0, 0, false, nullptr);
}

bool CVazavEngineRaster::Rasterize(CImageTile<CImage32>* tile, const CRasterizeOption* opt, int y,
                                   int h, TProgressCallback progress) const
{
    return RasterizeTiled<CImage32>(tile, opt, y, h, true, progress);
}

bool CVazavEngineRaster::Rasterize(CImageTile<CImage64>* tile, const CRasterizeOption* opt, int y,
                                   int h, TProgressCallback progress) const
{
    return RasterizeTiled<CImage64>(tile, opt, y, h, true, progress);
}

bool CVazavEngineRaster::Rasterize(CImageTile<CImage8>* tile, const CRasterizeOption* opt, int y,
                                   int h, TProgressCallback progress) const
{
    // The composite is rendered in 32 bits and reduced to 8 only when the band is laid into the
    // target; this is the one combination here where the two depths differ.
    return RasterizeTiled<CImage32>(tile, opt, y, h, true, progress);
}

bool CVazavEngineRaster::RasterizePrint(CImageTile<CImage32>* tile, int band,
                                        const CRasterizeOption* opt) const
{
    // False has two meanings: nothing could be rendered, or the band starts below the canvas. In
    // the second case the tile has been sized and filled all the same. For a height of 256, band 2
    // still answers true, as its top equals the height, and band 3 answers false.
    if (!tile || !m_engine) return false;
    const int w = m_engine->Width();
    CImage32 image;
    if (!tile->Resize(w, BAND) || !image.Resize(w, BAND)) return false;
    RasterizeSlice(&image, nullptr, opt, band, 0);
    CBltInfo<TBpp32> info;
    info.type = TBltType::Copy;
    // The band goes to row 0 whatever its number, since the tile holds just this one band.
    BltRect(&info, *tile, 0, 0, image, 0, 0, w, BAND);
    for (int row = 0; row < tile->TileRows(); ++row)
        for (int col = 0; col < tile->TileCols(); ++col) tile->OptimizeTile(col, row, true);
    return m_engine->Height() >= int64_t(band) * BAND;
}

// ---- one folder or layer ----

bool CVazavEngineRaster::RasterizeFolder(CImageTile<CImage32>* tile, CVazavLayer* layer) const
{
    if (!tile || !layer || !m_engine) return false;
    if (!tile->Resize(m_engine->Width(), m_engine->Height())) return false;
    // A folder, and a root layer (an animation frame), render through the compositor
    // as the document draws them; the layer must be this document's own.
    const bool own = m_engine->LayerAt(m_engine->FindLayerIndexByID(layer->ID())) == layer;
    // The layer is handed on by its id, which the compositor looks up in its own document; a layer
    // of another document with the same id would bring up the wrong one, hence the comparison of
    // pointers above.
    if (own && (layer->IsFolder() || layer->NoParent())) {
        CRasterizeOption opt;
        opt.bgColor = MakeBpp32(0);
        opt.folderID = layer->ID();
        return Rasterize(tile, &opt);
    }
    // A folder that is not this document's own has no pixels to copy: the tile stays as Resize
    // left it, and the answer is still true.
    if (layer->IsFolder()) return true;

    // Any other layer: its own pixels at its place, untouched by its settings.
    CBltInfo<TBpp32> info;
    const int x = layer->OfsX(), y = layer->OfsY();
    // Only the blend type is set. Opacity and colour of info keep their defaults, which is what
    // leaves the layer's own settings out of the result.
    auto put = [&](auto& src, TBltType type, int sx, int sy) {
        info.type = type;
        BltRect(&info, *tile, sx, sy, src, 0, 0, src.Width(), src.Height());
    };
    // IsText is asked before Type32, so a text layer gets the offset of its text added to its own:
    // a layer at x 10 with a text offset of 5 is put at 15. A kind that matches no branch leaves
    // the tile empty.
    if (layer->Is1Bpp()) put(layer->Img1(), TBltType::Or, x, y);
    else if (layer->Is8Bpp()) put(layer->Img8(), TBltType::NormalDA, x, y);
    else if (layer->Is16Bpp()) put(layer->Img16(), TBltType::NormalDA, x, y);
    else if (layer->Is64Bpp()) put(layer->Img64(), TBltType::NormalDA, x, y);
    else if (layer->IsText()) put(layer->Img32(), TBltType::Or, x + layer->Text().OfsX(), y + layer->Text().OfsY());
    else if (layer->Type32()) put(layer->Img32(), TBltType::Or, x, y);
    return true;
}

bool CVazavEngineRaster::RasterizeFolderForTransform(CImageTile<CImage32>* tile, CVazavLayer* folder) const
{
    // The kind is tested before Resize, so that a refused call leaves the tile as it was. Just the
    // id goes on to the compositor, so the folder must belong to this engine's document.
    if (!tile || !folder || !folder->IsFolder() || !m_engine) return false;
    if (!tile->Resize(m_engine->Width(), m_engine->Height())) return false;
    CRasterizeOption opt;
    opt.bgColor = MakeBpp32(0);
    opt.folderID = folder->ID();
    opt.forTransform = true;
    return Rasterize(tile, &opt);
}

// ---- bucket coverage ----

bool CVazavEngineRaster::RasterizeBucket(CImageTile<CImage8>* target, const CImageTile<CImage8>* area,
                                         const CRasterizeOption* opt, TBpp32 colour) const
{
    // One 128 x 128 image is reused for all tiles, each rendered whole and then compared with the
    // colour by the Bucket transfer.
    if (!target || !m_engine) return false;
    CImage32 image;
    if (!image.Resize(BAND, BAND)) return false;
    CBltInfo<TBpp8> info;
    info.type = TBltType::Bucket;
    info.refColor = int(colour.argb);
    info.tolerance = opt ? opt->bucketTolerance : CRasterizeOption().bucketTolerance;
    for (int row = 0; row < target->TileRows(); ++row)
        for (int col = 0; col < target->TileCols(); ++col) {
            // A tile skipped here is not written at all and keeps what target held before.
            if (area && !NearPainted(*area, col, row)) continue;
            RasterizeSlice(&image, nullptr, opt, row, -col * BAND, -1);
            BltRect(&info, *target, col * BAND, row * BAND, image, 0, 0, BAND, BAND);
        }
    return true;
}

// ---- the simplified tile compositor ----

void CVazavEngineRaster::RasterizeTile2(CImage32* image, const CRasterizeOption* opt, int col, int row) const
{
    if (!image || !m_engine || image->Width() != BAND || image->Height() != BAND) return;
    const CRasterizeOption defaults;
    const CRasterizeOption& o = opt ? *opt : defaults;
    // The fill covers the whole image, so earlier contents do not matter. A transparent document
    // wins over the option's background colour.
    image->Fill(m_engine->TransparentBG() ? MakeBpp32(0) : o.bgColor);
    for (int i = 0; i < m_engine->LayerNum(); ++i) {
        CVazavLayer* layer = m_engine->LayerAt(i);
        if (!layer) continue;
        // Made anew for each layer, because the branch for flat 32-bit tiles below overwrites the
        // colour.
        CBltInfo<TBpp32> info;
        info.type = layer->MergeOp();
        info.opacity = layer->Alpha();
        info.color = layer->Color();
        if (o.ignoreColor) info.color = IgnoredColor(info.color);
        // Comes after ignoreColor, so black wins when both options are set.
        if (o.blackInk) info.color = MakeBpp32(0xFF000000u);
        // The layer is shifted by whole tiles: with an offset of 256, canvas column 3 is the
        // layer's column 1.
        const int c = col - layer->OfsX() / BAND, r = row - layer->OfsY() / BAND;
        // A tile absent from the layer stands for its flat value everywhere.
        auto put = [&](auto& img) {
            using Plain = std::remove_reference_t<decltype(*img.Tile(0, 0))>;
            if (Plain* tile = img.Tile(c, r)) {
                BltRect(&info, *image, 0, 0, *tile, 0, 0, BAND, BAND);
            } else if (img.TileColor(c, r) != decltype(img.TileColor(c, r)){}) {
                Plain flat;
                if (!flat.Resize(BAND, BAND)) return;
                flat.Fill(img.TileColor(c, r));
                BltRect(&info, *image, 0, 0, flat, 0, 0, BAND, BAND);
            }
        };
        if (layer->Is32Bpp()) {
            if (CImage32* tile = layer->Img32().Tile(c, r)) {
                image->Blt(&info, 0, 0, tile);
            } else if (layer->Img32().TileColor(c, r).argb != 0) {
                // A flat 32-bit tile needs no temporary image: its value takes the place of the
                // layer's colour, and the fill still applies the layer's merge type and opacity.
                info.color = layer->Img32().TileColor(c, r);
                image->Fill(&info, 0, 0, BAND, BAND);
            }
        } else if (layer->Is8Bpp()) {
            put(layer->Img8());
        } else if (layer->Is16Bpp()) {
            put(layer->Img16());
        } else if (layer->Is1Bpp()) {
            put(layer->Img1());
        }
    }
}

bool CVazavEngineRaster::Rasterize2(CImageTile<CImage32>* tile, const CRasterizeOption* opt) const
{
    if (!tile || !m_engine) return false;
    NRECT grid(m_engine->Width(), m_engine->Height());
    grid.AlignDiv(BAND);
    for (int row = grid.y; row < grid.y + grid.height; ++row)
        for (int col = grid.x; col < grid.x + grid.width; ++col) {
            CImage32* image = tile->TileAlloc(col, row);
            // A tile that cannot be allocated is left out and the loop goes on; the answer stays
            // true.
            if (!image) continue;
            RasterizeTile2(image, opt, col, row);
            // Only a tile that came out wholly 0 is handed to OptimizeTile; one of another uniform
            // colour is left as it is.
            if (image->IsFlat(MakeBpp32(0))) tile->OptimizeTile(col, row, false);
        }
    return true;
}

} // namespace zelk
