// The tone operations that rewrite the current layer's pixels in place: flattening
// a colour layer onto white, turning brightness into transparency, and baking an
// ink layer's screen tone into its pixels.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/layer_convert_pixels.h"

namespace zelk {

namespace {

// The plain image's filter on every pixel, one row of tiles at a time with progress
// after each. Every pixel of a flat cell changes alike, so the cell only takes the
// filtered value: the result is that of filtering allocated tiles, without their
// memory.
void FilterByTileRows(CImageTile<CImage32>& image, TFilterType type, TBpp32 colour,
                      TProgressCallback progress)
{
    CImage32 probe(1, 1);
    for (int row = 0; row < image.TileRows(); ++row) {
        for (int col = 0; col < image.TileCols(); ++col) {
            if (CImage32* tile = image.Tile(col, row)) {
                tile->Filter(type, colour);
                continue;
            }
            probe.PixelSet(0, 0, image.TileColor(col, row));
            probe.Filter(type, colour);
            image.SetTileColor(col, row, probe.PixelGet(0, 0));
        }
        CallbackStep(progress, row + 1, image.TileRows());
    }
}

// The tone frame on the current 32-bit layer.
bool FilterCurrent32(CVazavEngine& e, TFilterType type, TBpp32 colour, TProgressCallback progress)
{
    CVazavLayer* layer = e.ActiveLayer();
    if (!layer || !layer->Is32Bpp()) return false;
    layer->Edit();
    e.SetWorking(true);
    FilterByTileRows(layer->Img32(), type, colour, progress);
    convert::OptimizeTiles(layer->Img32());
    e.UpdateCopy();
    layer->ResizeMipmap();
    layer->OnUpdate(true);
    e.SetWorking(false);
    return true;
}

} // namespace

bool CVazavEngine::ConvertLayerDisableAlpha(TProgressCallback progress)
{
    return FilterCurrent32(*this, TFilterType::OverColor, MakeBpp32(0xFFFFFFFFu), progress);
}

bool CVazavEngine::ConvertLayerBright(TBpp32 colour, TProgressCallback progress)
{
    return FilterCurrent32(*this, TFilterType::DarkToAlpha, colour, progress);
}

bool CVazavEngine::ConvertFixHalftone(TProgressCallback progress)
{
    CVazavLayer* layer = ActiveLayer();
    if (!layer || !layer->Is8Bpp() || layer->HalftoneType() == HalftoneNone) return false;
    layer->Edit();
    SetWorking(true);
    // The dots as the layer shows them: the screen stays fixed to the canvas.
    convert::NInk8ScreenBake bake{{&layer->Halftone(), 0, 0}};
    CVazavLayer::GetHalftoneOffset(layer->Halftone(), layer->OfsX(), layer->OfsY(), &bake.dx, &bake.dy);
    CImageTile<CImage8>& image = layer->Img8();
    const bool ok = convert::ConvertPixels(image, image, bake, progress);
    convert::OptimizeTiles(image);
    UpdateCopy();
    layer->SetHalftone(HalftoneNone, layer->HalftoneLine(), true);
    layer->OnUpdate(true);
    SetWorking(false);
    return ok;
}

} // namespace zelk
