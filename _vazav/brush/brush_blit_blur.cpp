// The blur brush: the stroke-start copy is blurred around each changed rectangle and
// the layer becomes the copy blended toward the blur by the stroke's density. The
// blend starts from the copy, not from the layer, so it replaces the restore and a
// rectangle can be blurred again with the same result.
#include "_vazav/brush/brush_blit_special.h"
#include "_vazav/brush/brush_blit_steps.h"
#include "zelk/filter/gauss_blur.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace zelk {

using namespace brush_blit_detail;

namespace {

// b x d + c x (255 - d), divided by 255 with the kernels' rounding.
inline uint8_t Mix255(unsigned b, unsigned c, unsigned d)
{
    const unsigned v = b * d + c * (255u - d);
    return uint8_t((v + ((v + 1) >> 8) + 1) >> 8);
}

inline TBpp8 BlendPixel(TBpp8 b, TBpp8 c, unsigned d, bool) { return TBpp8{Mix255(b.v, c.v, d)}; }

inline TBpp32 BlendPixel(TBpp32 b, TBpp32 c, unsigned d, bool protectAlpha)
{
    TBpp32 out;
    out.a = protectAlpha ? c.a : Mix255(b.a, c.a, d);
    // A transparent pixel has no colour of its own to keep.
    if (c.a == 0) {
        out.r = b.r;
        out.g = b.g;
        out.b = b.b;
    } else {
        out.r = Mix255(b.r, c.r, d);
        out.g = Mix255(b.g, c.g, d);
        out.b = Mix255(b.b, c.b, d);
    }
    return out;
}

template <class T>
bool Blend(const CVazavBrush& engine, const NRECT* rect, CImageTile<T>* layer, const CImageTile<T>* blurred,
           const CImageTile<T>* copy, const CImageTile<CImage8>* density)
{
    using P = typename T::PixelType;
    if (!rect || !layer || !blurred || !copy || !density) return false;
    const int ox = engine.LayerOfsX(), oy = engine.LayerOfsY();
    const bool protectAlpha = engine.ProtectAlpha();
    return RewriteRows(*layer, *rect, [&](int x, int y, int n, P* row) {
        P b[SPAN], c[SPAN];
        TBpp8 d[SPAN];
        GatherRow(*blurred, x, y, n, b);
        GatherRow(*copy, x, y, n, c);
        GatherRow(*density, int64_t(x) + ox, int64_t(y) + oy, n, d);
        for (int i = 0; i < n; ++i) row[i] = BlendPixel(b[i], c[i], d[i].v, protectAlpha);
    });
}

template <class T>
bool Blur(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect, CImageTile<T>* layer,
          CImageTile<T>* copy, CImageTile<T>* blurred)
{
    if (!brush || !rect || !layer || !copy || !blurred) return false;
    double radius = 0.5;
    BlurParam(brush, brush->Size() * 0.5, &radius, nullptr);
    // The blur buffer is in layer coordinates, as large as the copy it blurs.
    if ((blurred->Width() != copy->Width() || blurred->Height() != copy->Height()) &&
        !blurred->Resize(copy->Width(), copy->Height()))
        return false;
    const NRECT whole(copy->Width(), copy->Height());
    const NRECT area = NRECT::And(rect, &whole);
    if (area.width <= 0 || area.height <= 0) return false;
    if (!GaussBlurBox(*blurred, area.x, area.y, *copy, &area, radius)) return false;
    return Blend(engine, rect, layer, blurred, copy, engine.Buffer().m_density8);
}

} // namespace

void BlurParam(const CBrushInfo* brush, double halfSize, double* radius, int* margin)
{
    const double lo = halfSize / 300.0, hi = halfSize / 3.0;
    const int amount = brush ? brush->m_prop.Value(0) : 0;
    const double r = std::max(0.5, amount * (hi - lo) / 100.0 + lo);
    if (radius) *radius = r;
    if (margin) *margin = int(3.0 * r + 2.0);
}

bool GaussBlend(const CVazavBrush& engine, const NRECT* rect, CImageTile<CImage32>* layer,
                const CImageTile<CImage32>* blurred, const CImageTile<CImage32>* copy,
                const CImageTile<CImage8>* density)
{
    return Blend(engine, rect, layer, blurred, copy, density);
}

bool GaussBlend(const CVazavBrush& engine, const NRECT* rect, CImageTile<CImage8>* layer,
                const CImageTile<CImage8>* blurred, const CImageTile<CImage8>* copy,
                const CImageTile<CImage8>* density)
{
    return Blend(engine, rect, layer, blurred, copy, density);
}

bool UpdateBlt_Blur32(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect)
{
    CVazavBrushBuffer& b = engine.Buffer();
    return Blur(engine, brush, rect, b.m_layer32, b.m_copy32, b.m_blur32);
}

bool UpdateBlt_Blur8(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect)
{
    CVazavBrushBuffer& b = engine.Buffer();
    return Blur(engine, brush, rect, b.m_layer8, b.m_copy8, b.m_blur8);
}

} // namespace zelk
