// A layer's effect settings and, while an effect is on, the layer's pixels with the
// effect applied and that image's pyramid, which the display shows instead of the
// layer's own 32-bit image. The only effect is the watercolour edge (CWcEdge): the
// rim of painted areas darkened and made more saturated. 8- and 1-bit layers get no
// edge; their result is their pixels rendered in the layer's colour.
//
// Buffers, all sized like the layer: the edge map (strengths kept between updates),
// a scratch map for partial updates, the result image and its pyramid. Kind 0 holds
// no tiles at all.
#pragma once

#include "_vazav/layer/layer_mipmap.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

namespace zelk {

class CVazavLayerEffect {
public:
    enum TEffectType : int {
        EffectNone = 0,
        EffectWcEdge = 1,  // watercolour edge
        EffectWcEdge2 = 2  // strong watercolour edge
    };

    static constexpr int WC_PIXEL_MIN = 1;
    static constexpr int WC_PIXEL_MAX = 10;

    struct Property {
        TEffectType type = EffectNone;
        int wcPixel = 3;   // edge width, 1 .. 10 pixels
        int wcAlpha = 255; // edge opacity, 0 .. 255
    };

    CVazavLayerEffect();
    CVazavLayerEffect(const CVazavLayerEffect&) = delete;
    CVazavLayerEffect& operator=(const CVazavLayerEffect&) = delete;

    const Property& Prop() const { return m_prop; }
    TEffectType Type() const { return m_prop.type; }
    int WcPixel() const { return m_prop.wcPixel; }
    int WcAlpha() const { return m_prop.wcAlpha; }
    bool TypeWc() const { return m_prop.type == EffectWcEdge || m_prop.type == EffectWcEdge2; }
    void SetType(TEffectType type) { m_prop.type = type; }
    // Clamped to 1 .. 10.
    void SetWcPixel(int px);
    // Clamped to 0 .. 255: the strength is scaled by it as an 8-bit opacity, and a
    // document may give any number.
    void SetWcAlpha(int alpha);
    // The settings only; the images are not copied.
    void CopyProp(const CVazavLayerEffect* src);

    // The two maps and the result resized to w x h (dropping their tiles), the
    // pyramid levels sized to the result.
    bool Resize(int w, int h);
    // Every tile of the maps, the result and the pyramid levels dropped.
    void Clear();

    // Renders the effect of a 32-bit layer, or of an 8- or 1-bit layer in its colour,
    // over rect (null = the whole image). Kind 0 clears every buffer. A partial
    // update reads the source and recomputes the edge over rect grown by the edge
    // width + 1, and writes back only rect: strengths outside it stay as they were.
    // A whole update takes the source's size.
    void Update(CImageTile<CImage32>& src, const NRECT* rect);
    void Update(CImageTile<CImage8>& src, const NRECT* rect, TBpp32 colour);
    void Update(CImageTile<CImage1>& src, const NRECT* rect, TBpp32 colour);

    // Bytes held by the allocated tiles of the edge maps, the result and its pyramid.
    int64_t Size() const
    {
        return m_edge.AllocatedBytes() + m_scratch.AllocatedBytes() + m_result.AllocatedBytes() +
               m_resultMipmap.AllocatedBytes();
    }

    CImageTile<CImage8>& EdgeMap() { return m_edge; }
    const CImageTile<CImage8>& EdgeMap() const { return m_edge; }
    CImageTile<CImage32>& Result() { return m_result; }
    const CImageTile<CImage32>& Result() const { return m_result; }
    CLayerMipmap32& ResultMipmap() { return m_resultMipmap; }
    const CLayerMipmap32& ResultMipmap() const { return m_resultMipmap; }

private:
    // The three images and the pyramid levels sized to w x h unless they are already.
    bool FitSize(int w, int h);
    void RebuildMipmap();
    template <class TSource>
    void UpdateColoured(CImageTile<TSource>& src, const NRECT* rect, TBpp32 colour);

    Property m_prop;
    CImageTile<CImage8> m_edge;
    CImageTile<CImage8> m_scratch;
    CImageTile<CImage32> m_result;
    CLayerMipmap32 m_resultMipmap;
};

// An 8- or 1-bit tiled image rendered into a 32-bit one of the same size, tile by
// tile, with the copy kernel and the colour: an 8-bit density becomes the colour
// with that alpha, a set bit the colour and a clear one transparent. Cells whose
// source is absent with flat value 0 become absent in dst. False, and nothing
// changed, when the sizes differ.
bool BltCopyTiled(CImageTile<CImage32>& dst, CImageTile<CImage8>& src, TBpp32 colour);
bool BltCopyTiled(CImageTile<CImage32>& dst, CImageTile<CImage1>& src, TBpp32 colour);

} // namespace zelk
