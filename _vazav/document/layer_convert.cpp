// Converting one layer from its kind to another, and the whole-document conversions.
//
// Every conversion writes the image of the new kind from the image of the old one
// by the pair's pixel rule (layer_convert_pixels.h), and only then switches the
// kind, so a conversion that runs out of memory leaves the layer as it was. Text
// and vector layers are rendered into 32 bits first, whatever the target.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/layer_convert_pixels.h"
#include "zelk/blend/blt_rect.h"

namespace zelk {

namespace {

using namespace convert;

// Releases the images of every depth but the layer's kind.
void ReleaseOtherDepths(CVazavLayer& layer)
{
    for (TLayerType t : {Layer1Bpp, Layer8Bpp, Layer32Bpp, Layer64Bpp})
        if (t != layer.Type()) layer.ClearBuffer(t);
    if (!layer.Is16Bpp()) {
        layer.Img16().Clear();
        layer.Mipmap16().Clear();
    }
}

// The steps after the pixels of the new kind are in place: the layer takes the
// kind, its other images go, and everything derived follows.
template <class Img>
void FinishKind(CVazavEngine& e, CVazavLayer& layer, TLayerType kind, CImageTile<Img>& image)
{
    layer.SetType(kind);
    layer.Edit();
    OptimizeTiles(image);
    ReleaseOtherDepths(layer);
    e.UpdateCopy();
    layer.ResizeMipmap();
    layer.OnUpdate(true);
    if (kind == Layer1Bpp || kind == Layer8Bpp || kind == Layer16Bpp) {
        // Materials of an ink layer are grey like its ink.
        layer.Overlay().Convert8bpp();
        layer.Overlay().Update();
    }
}

// The frame of a pixel conversion from src into dst, the image of kind.
template <class DstImg, class SrcImg, class Rule>
bool Convert(CVazavEngine& e, CVazavLayer& layer, TLayerType kind, CImageTile<DstImg>& dst,
             const CImageTile<SrcImg>& src, const Rule& rule, TProgressCallback progress)
{
    e.SetWorking(true);
    const bool ok = dst.Resize(src.Width(), src.Height()) && ConvertPixels(dst, src, rule, progress);
    if (ok) {
        FinishKind(e, layer, kind, dst);
    } else {
        dst.Clear();
        // An 8-bit layer keeps its screen in the 1-bit image.
        layer.UpdateHalftone();
    }
    e.SetWorking(false);
    return ok;
}

// Text: the rendered text (sized to the text block) placed into a canvas-sized
// image where the text lies.
bool TextTo32(CVazavEngine& e, CVazavLayer& layer)
{
    CImageTile<CImage32> text;
    if (!text.Copy(layer.Img32())) return false;
    e.SetWorking(true);
    if (!layer.Resize(e.Width(), e.Height())) {
        layer.UpdateText();
        e.SetWorking(false);
        return false;
    }
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    info.opacity = 255;
    BltRect(&info, layer.Img32(), layer.Text().OfsX(), layer.Text().OfsY(), text, 0, 0, text.Width(),
            text.Height());
    FinishKind(e, layer, Layer32Bpp, layer.Img32());
    e.SetWorking(false);
    return true;
}

// Vector: every object rendered into a canvas-sized image.
bool VectorTo32(CVazavEngine& e, CVazavLayer& layer)
{
    if (!layer.Img32().Resize(e.Width(), e.Height())) return false;
    e.SetWorking(true);
    layer.Vector().RenderObjects(e.Width(), e.Height(), &layer.Img32(), layer.AA());
    FinishKind(e, layer, Layer32Bpp, layer.Img32());
    e.SetWorking(false);
    return true;
}

// Text and vector layers take the way through 32 bits; true when the layer is now
// a raster layer.
bool Rasterized(CVazavEngine& e, CVazavLayer& layer)
{
    if (layer.IsText() || layer.IsVector()) return e.ConvertLayerTo32bpp(&layer, nullptr);
    return layer.TypeBitmap();
}

// 1 bit to 8- or 16-bit ink: full ink, or with keepTone the darkness of the layer
// colour, which then becomes opaque black since the tone is in the pixels now.
template <class Img>
bool BitsToInk(CVazavEngine& e, CVazavLayer& l, TLayerType kind, CImageTile<Img>& dst, bool keepTone,
               TProgressCallback progress)
{
    using Ink = typename Img::PixelType;
    const unsigned full = InkFull<Ink>();
    const unsigned ink = keepTone ? (255 - ARGB2Y(l.Color())) * (full / 255) : full;
    const bool ok = Convert(e, l, kind, dst, l.Img1(), NBitToInk<Ink>{{}, ink}, progress);
    if (ok && keepTone) l.SetColor(MakeBpp32(0xFF000000u));
    return ok;
}

} // namespace

bool CVazavEngine::ConvertLayerTo32bpp(CVazavLayer* layer, TProgressCallback progress)
{
    if (!layer) return false;
    CVazavLayer& l = *layer;
    CImageTile<CImage32>& dst = l.Img32();
    switch (l.Type()) {
    case Layer1Bpp: return Convert(*this, l, Layer32Bpp, dst, l.Img1(),
                                   NBitToColour32{{}, l.Color()}, progress);
    case Layer8Bpp: return Convert(*this, l, Layer32Bpp, dst, l.Img8(),
                                   NInkToColour32<TBpp8>{{}, l.Color()}, progress);
    case Layer16Bpp: return Convert(*this, l, Layer32Bpp, dst, l.Img16(),
                                    NInkToColour32<TBpp16>{{}, l.Color()}, progress);
    case Layer64Bpp: return Convert(*this, l, Layer32Bpp, dst, l.Img64(), NColour64To32{}, progress);
    case LayerText: return TextTo32(*this, l);
    case LayerVector: return VectorTo32(*this, l);
    default: return false;
    }
}

bool CVazavEngine::ConvertLayerTo64bpp(CVazavLayer* layer, TProgressCallback progress)
{
    if (!layer || layer->Is64Bpp() || !Rasterized(*this, *layer)) return false;
    CVazavLayer& l = *layer;
    CImageTile<CImage64>& dst = l.Img64();
    const TBpp64 colour = Bpp64(l.Color());
    switch (l.Type()) {
    case Layer1Bpp: return Convert(*this, l, Layer64Bpp, dst, l.Img1(), NBitToColour64{{}, colour}, progress);
    case Layer8Bpp: return Convert(*this, l, Layer64Bpp, dst, l.Img8(),
                                   NInkToColour64<TBpp8>{{}, colour}, progress);
    case Layer16Bpp: return Convert(*this, l, Layer64Bpp, dst, l.Img16(),
                                    NInkToColour64<TBpp16>{{}, colour}, progress);
    case Layer32Bpp: return Convert(*this, l, Layer64Bpp, dst, l.Img32(), NColour32To64{}, progress);
    default: return false;
    }
}

bool CVazavEngine::ConvertLayerTo16bpp(CVazavLayer* layer, bool keepTone, TProgressCallback progress)
{
    if (!layer || layer->Is16Bpp() || !Rasterized(*this, *layer)) return false;
    CVazavLayer& l = *layer;
    CImageTile<CImage16>& dst = l.Img16();
    switch (l.Type()) {
    case Layer1Bpp: return BitsToInk(*this, l, Layer16Bpp, dst, keepTone, progress);
    case Layer8Bpp: return Convert(*this, l, Layer16Bpp, dst, l.Img8(), NInk8To16{}, progress);
    case Layer32Bpp: return Convert(*this, l, Layer16Bpp, dst, l.Img32(), NColour32ToInk16{}, progress);
    case Layer64Bpp: return Convert(*this, l, Layer16Bpp, dst, l.Img64(), NColour64ToInk16{}, progress);
    default: return false;
    }
}

bool CVazavEngine::ConvertLayerTo8bpp(CVazavLayer* layer, bool keepTone, TProgressCallback progress)
{
    if (!layer || layer->Is8Bpp() || !Rasterized(*this, *layer)) return false;
    CVazavLayer& l = *layer;
    CImageTile<CImage8>& dst = l.Img8();
    switch (l.Type()) {
    case Layer1Bpp: return BitsToInk(*this, l, Layer8Bpp, dst, keepTone, progress);
    case Layer16Bpp: return Convert(*this, l, Layer8Bpp, dst, l.Img16(), NInk16To8{}, progress);
    case Layer32Bpp: return Convert(*this, l, Layer8Bpp, dst, l.Img32(), NColour32ToInk8{}, progress);
    case Layer64Bpp: return Convert(*this, l, Layer8Bpp, dst, l.Img64(), NColour64ToInk8{}, progress);
    default: return false;
    }
}

bool CVazavEngine::ConvertLayerTo1bpp(CVazavLayer* layer, TProgressCallback progress)
{
    if (!layer || layer->Is1Bpp() || !Rasterized(*this, *layer)) return false;
    CVazavLayer& l = *layer;
    CImageTile<CImage1>& dst = l.Img1();
    switch (l.Type()) {
    case Layer8Bpp:
        // The screen's pattern at the image's own pixel positions.
        if (l.HalftoneType() != HalftoneNone)
            return Convert(*this, l, Layer1Bpp, dst, l.Img8(),
                           NInk8ScreenToBit{{&l.Halftone(), 0, 0}}, progress);
        return Convert(*this, l, Layer1Bpp, dst, l.Img8(), NInk8ToBit{}, progress);
    case Layer16Bpp: return Convert(*this, l, Layer1Bpp, dst, l.Img16(), NInk16ToBit{}, progress);
    case Layer32Bpp: return Convert(*this, l, Layer1Bpp, dst, l.Img32(), NColourToBit<TBpp32>{}, progress);
    case Layer64Bpp: return Convert(*this, l, Layer1Bpp, dst, l.Img64(), NColourToBit<TBpp64>{}, progress);
    default: return false;
    }
}

// ============================================================ whole document

void CVazavEngine::ForceColorLayer32()
{
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i); layer && !layer->IsFolder()) ConvertLayerTo32bpp(layer, nullptr);
}

void CVazavEngine::ForceColorLayer64()
{
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i); layer && !layer->IsFolder()) ConvertLayerTo64bpp(layer, nullptr);
}

void CVazavEngine::ForceGrayLayer()
{
    for (int i = 0; i < LayerNum(); ++i) {
        CVazavLayer* layer = LayerAt(i);
        if (!layer) continue;
        if (layer->Is8Bpp()) {
            layer->SetHalftone(HalftoneNone, 60, true);
            layer->UpdateHalftone();
        } else if (layer->Is1Bpp()) {
            ConvertLayerTo8bpp(layer, false, nullptr);
        } else if (layer->IsVector()) {
            ConvertLayerTo32bpp(layer, nullptr);
        }
    }
}

} // namespace zelk
