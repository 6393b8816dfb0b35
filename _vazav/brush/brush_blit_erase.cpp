// Erasing through the document: one eraser stroke removes its density from every
// eligible layer, not only the one it is bound to. Which layers those are is the
// document's (NBrushDocumentService::eraseThrough); the erase of each is here. Each
// layer keeps its own stroke-start copy of the tiles the stroke has reached, so
// every blit restores the layer from that copy before it erases, exactly as the
// single-layer blits restore from the document's copy of the current layer.
#include "_vazav/brush/brush_blit_steps.h"
#include "_vazav/brush/brush_document.h"

#include <type_traits>

namespace zelk {

using namespace brush_blit_detail;

template <class T>
bool EraseThroughImage(CImageTile<T>& image, const CImageTile<T>& copy, const NRECT& r, int ofsX, int ofsY,
                       const CBrushInfo& brush, const CImageTile<CImage16>& density, const NRECT& source)
{
    using P = typename T::PixelType;
    constexpr bool alpha = std::is_same_v<T, CImage64> || std::is_same_v<T, CImage32>;
    Restore(&image, &copy, r);
    CBltInfo<P> info = Info<P>(alpha ? TBltType::SubAlpha2 : TBltType::Sub);
    if constexpr (std::is_same_v<T, CImage64>) info.opacity = uint16_t(brush.Opacity16());
    else info.opacity = uint8_t(brush.Opacity8());
    return BltRectTiledMT(&info, image, -ofsX, -ofsY, density, &source);
}

template bool EraseThroughImage(CImageTile<CImage64>&, const CImageTile<CImage64>&, const NRECT&, int, int,
                                const CBrushInfo&, const CImageTile<CImage16>&, const NRECT&);
template bool EraseThroughImage(CImageTile<CImage32>&, const CImageTile<CImage32>&, const NRECT&, int, int,
                                const CBrushInfo&, const CImageTile<CImage16>&, const NRECT&);
template bool EraseThroughImage(CImageTile<CImage8>&, const CImageTile<CImage8>&, const NRECT&, int, int,
                                const CBrushInfo&, const CImageTile<CImage16>&, const NRECT&);
template bool EraseThroughImage(CImageTile<CImage1>&, const CImageTile<CImage1>&, const NRECT&, int, int,
                                const CBrushInfo&, const CImageTile<CImage16>&, const NRECT&);

bool UpdateBlt_EraseThrough(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect,
                            CImageTile<CImage16>* density16, CImageTile<CImage64>*)
{
    CVazavEngine* doc = engine.Engine();
    const auto erase = CVazavBrush::DocumentService().eraseThrough;
    if (!doc || !erase || !brush || !rect || !density16) return false;
    // Only erasers and unified brushes erase through.
    if (brush->Type() != BrushEraser && brush->Type() != BrushUnified) return false;
    return erase(doc, brush, *rect, *density16);
}

bool UpdateBlt_EraseThroughOne(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect)
{
    return UpdateBlt_EraseThrough(engine, brush, rect, engine.Buffer().m_density16[0], nullptr);
}

} // namespace zelk
