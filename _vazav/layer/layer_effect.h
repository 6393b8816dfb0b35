// A layer's effect settings and, while an effect is on, the layer's pixels with the
// effect applied and that image's pyramid. The only effect is the watercolour edge.
// Here is the record the layer owns and the members the layer calls; computing the
// edge belongs to the effect's own code.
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
    // Clamped to 0 .. 255: the strength is scaled by it as an 8-bit opacity.
    void SetWcAlpha(int alpha);
    // The settings only; the images are not copied.
    void CopyProp(const CVazavLayerEffect* src);

    // The two maps and the result resized to w x h (dropping their tiles), the
    // pyramid levels sized to the result.
    bool Resize(int w, int h);
    // Every tile of the maps, the result and the pyramid levels dropped.
    void Clear();

    // Renders the effect of a 32-bit layer, or of an 8- or 1-bit layer in its colour,
    // over rect (null = the whole image).
    void Update(CImageTile<CImage32>& src, const NRECT* rect);
    void Update(CImageTile<CImage8>& src, const NRECT* rect, TBpp32 colour);
    void Update(CImageTile<CImage1>& src, const NRECT* rect, TBpp32 colour);

    CImageTile<CImage8>& EdgeMap() { return m_edge; }
    CImageTile<CImage32>& Result() { return m_result; }
    const CImageTile<CImage32>& Result() const { return m_result; }
    CLayerMipmap32& ResultMipmap() { return m_resultMipmap; }
    const CLayerMipmap32& ResultMipmap() const { return m_resultMipmap; }

private:
    Property m_prop;
    CImageTile<CImage8> m_edge;
    CImageTile<CImage8> m_scratch;
    CImageTile<CImage32> m_result;
    CLayerMipmap32 m_resultMipmap;
};

} // namespace zelk
