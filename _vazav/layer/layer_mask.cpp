// The layer mask and the layer's operations on it: the edit operand, and baking the
// mask into the pixels.
//
// Applying the mask lowers each pixel under mask value m by the amount the
// compositor hides when it draws the layer with the mask, so that the layer looks
// the same before and after (the mask image is blitted at its offset less the
// layer's; pixels outside it stay):
//   64-bit  SubAlpha2  alpha - D16(m alpha); m = 65535 clears the pixel
//   32-bit  SubAlpha2  where m >= 256, c = m >> 8: alpha - D8(c alpha); c = 255
//                      clears the pixel
//   16-bit  Sub2       value - D16(m value): the 8-bit rule at 16 bits
//   8-bit   Sub2       value - D8((m >> 8) value); m >> 8 = 255 clears it
//   1-bit   Sub        the pixel is cleared where m >= 32768
// Other kinds keep their pixels; the mask still goes.
#include "_vazav/layer/layer.h"

#include "_vazav/layer/layer_prop.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/mipmap.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

TBpp16 ReadPixel(const CImageTile<CImage16>& img, int x, int y)
{
    const int col = x >> CImageTile<CImage16>::TILE_SHIFT, row = y >> CImageTile<CImage16>::TILE_SHIFT;
    if (const CImage16* tile = img.Tile(col, row))
        return tile->PixelGet(x & CImageTile<CImage16>::TILE_MASK, y & CImageTile<CImage16>::TILE_MASK);
    return img.TileColor(col, row);
}

// The whole of src resampled into out by area coverage: each pixel the area-weighted
// mean of the source pixels it covers, exactly their value when they are all equal.
void CoverInto(const CImageTile<CImage16>& src, CImage16& out)
{
    const int sw = src.Width(), sh = src.Height(), tw = out.Width(), th = out.Height();
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) return;
    const double kx = double(sw) / tw, ky = double(sh) / th;
    for (int ty = 0; ty < th; ++ty) {
        const double y0 = ty * ky, y1 = (ty + 1) * ky;
        const int sy1 = std::min(sh, int(std::ceil(y1)));
        for (int tx = 0; tx < tw; ++tx) {
            const double x0 = tx * kx, x1 = (tx + 1) * kx;
            const int sx1 = std::min(sw, int(std::ceil(x1)));
            double sum = 0.0, area = 0.0;
            int first = -1;
            bool same = true;
            for (int sy = int(y0); sy < sy1; ++sy) {
                const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < sx1; ++sx) {
                    const double wx = std::min(x1, sx + 1.0) - std::max(x0, double(sx));
                    const int v = ReadPixel(src, sx, sy).v;
                    if (first < 0) first = v;
                    same = same && v == first;
                    sum += wx * wy * v;
                    area += wx * wy;
                }
            }
            int v = 0;
            if (first >= 0) v = same ? first : int(std::min(65535.0, std::floor(sum / area + 0.5)));
            out.PixelSetNC(tx, ty, TBpp16{uint16_t(v)});
        }
    }
}

template <class TTile>
void Bake(TTile& image, CImageTile<CImage16>& mask, int dx, int dy, TBltType type)
{
    CBltInfo<typename TTile::PixelType> info;
    info.type = type;
    BltRect(&info, image, dx, dy, mask, 0, 0, mask.Width(), mask.Height());
}

} // namespace

// ======================================================================= the mask

CVazavLayerMask::CVazavLayerMask()
{
    m_mipmap.Bind(&m_image);
    m_mipmap.ResizeLevels();
}

void CVazavLayerMask::SetOffset(int x, int y)
{
    m_ofsX = ClampLayerOffset(x);
    m_ofsY = ClampLayerOffset(y);
}

bool CVazavLayerMask::OfsAligned() const
{
    return LayerOffsetAligned(m_ofsX) && LayerOffsetAligned(m_ofsY);
}

bool CVazavLayerMask::Resize(int w, int h)
{
    const bool ok = m_image.Resize(w, h);
    m_mipmap.Bind(&m_image);
    const bool levels = m_mipmap.ResizeLevels();
    UpdateThumb();
    return levels && ok;
}

bool CVazavLayerMask::ResizeMipmap()
{
    if (!m_mipmap.Source()) return false;
    return m_mipmap.ResizeLevels();
}

bool CVazavLayerMask::Copy(const CVazavLayerMask* src)
{
    if (!src || src == this) return src != nullptr;
    bool ok = m_image.Copy(src->m_image);
    ok = m_mipmap.ResizeLevels() && ok;
    m_enabled = src->m_enabled;
    m_ofsX = src->m_ofsX;
    m_ofsY = src->m_ofsY;
    OnUpdate();
    return ok;
}

void CVazavLayerMask::Clear()
{
    m_image.Clear();
    m_mipmap.Clear();
}

void CVazavLayerMask::OnUpdate()
{
    m_mipmap.Update();
    m_mipmap.Optimize();
    UpdateThumb();
}

void CVazavLayerMask::OnUpdate(int x, int y, int w, int h)
{
    m_mipmap.Update(x, y, w, h, CLayerMipmap16::LEVELS);
    const NRECT r(x, y, w, h);
    m_mipmap.Optimize(&r);
    UpdateThumb();
}

void CVazavLayerMask::OnUpdate(const NRECT* r)
{
    if (r) OnUpdate(r->x, r->y, r->width, r->height);
}

void CVazavLayerMask::UpdateThumb(CImage16* t)
{
    if (!t) return;
    const int w = Width(), h = Height();
    const NRECT fit = FitRect(THUMB_SIDE, THUMB_SIDE, w, h);
    m_thumb.Resize(std::max(fit.width, 1), std::max(fit.height, 1));
    const int level = CMipmapStatic<CLayerMipmap16::LEVELS>::FitLevel(w, h, t->Width(), t->Height());
    const CImageTile<CImage16>* src = level == 0 ? &m_image : m_mipmap.Level(level);
    if (!src) return;
    if (src->ColoredRect().IsNull()) {
        t->Fill(TBpp16{0});
        return;
    }
    CoverInto(*src, *t);
}

// ======================================================================= the layer's side

int CVazavLayer::OpWidth() const { return OpMask() ? m_mask->Width() : Width(); }

int CVazavLayer::OpHeight() const { return OpMask() ? m_mask->Height() : Height(); }

bool CVazavLayer::ActFillBitmap() const { return OpMask() || TypeBitmap(); }

bool CVazavLayer::ActFillVector() const { return !OpMask() && IsVector(); }

bool CVazavLayer::MergeMask() const { return m_mask && m_mask->Enabled(); }

bool CVazavLayer::ApplyMask()
{
    if (IsVector() || !m_mask) return false;
    CImageTile<CImage16>& mask = m_mask->Img();
    const int dx = m_mask->OfsX() - OfsX(), dy = m_mask->OfsY() - OfsY();
    switch (Type()) {
    case Layer64Bpp: Bake(m_img64, mask, dx, dy, TBltType::SubAlpha2); break;
    case Layer32Bpp: Bake(m_img32, mask, dx, dy, TBltType::SubAlpha2); break;
    case Layer16Bpp: Bake(m_img16, mask, dx, dy, TBltType::Sub2); break;
    case Layer8Bpp: Bake(m_img8, mask, dx, dy, TBltType::Sub2); break;
    case Layer1Bpp: Bake(m_img1, mask, dx, dy, TBltType::Sub); break;
    default: break;
    }
    RemoveMask();
    return true;
}

} // namespace zelk
