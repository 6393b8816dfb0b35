// The texture fill: a tiled layer of 32, 8 or 1 bit covered with a repeating 32-,
// 8- or 1-bit texture, turned, zoomed, shifted and hue-shifted, through the selection
// mask at an opacity. 32-bit layers take the texture's colours; 8- and 1-bit layers
// its darkness, as a grey level or as dots of the dither screen. One work item per
// 128 x 128 destination tile on the parallel runner.
//
// Mapping (doubles): c = cos(angle), s = sin(-angle), r = 1 / zoom; tx = cX c - cY s,
// ty = cY c + cX s (times scale when scale < 1); in 16.16 fixed point
//   u0 = int((tw / 2 - int(tx r)) 65536), v0 = int((th / 2 - int(ty r)) 65536),
//   du/dx = int(r c 65536), dv/dx = int(r s 65536),
//   du/dy = int((r c k - r s) 65536), dv/dy = int((r s k + r c) 65536), k = cos 90°,
//   texel offset ox = int((oX c - oY s) scale), oy = int((oY c + oX s) scale),
// and layer pixel (X, Y) samples u = u0 + X du/dx + Y du/dy (v alike) shifted by
// (ox, oy) texels. u and v are stepped in 64 bits and, with repeat on, taken modulo
// the texture size x 65536 before sampling, so the texture repeats without a seam at
// any size, angle and zoom.
//
// Per pixel, with m the mask value (255 without a mask; outside the mask or 0: the
// pixel stays) and mul255(p, q) = D8(p q):
//   32-bit texel (alpha 0: the pixel stays): darknessAsAlpha makes it black with alpha
//     mul255(alpha, 255 - Y); the hue is shifted (HLS) unless a cache holds shifted
//     texels. Into 32 bit at mul255(m, opacity) by the normal blend keeping the
//     destination alpha (protectAlpha) or the destination-alpha blend; into 8 bit the
//     value 255 - Y at mul255(mul255(m, alpha), opacity), both forced to 0 or 255 at
//     128 with binarize; into 1 bit, where that opacity reaches 128, the dither dot of
//     level 255 - Y.
//   8-bit texel v (coverage of black; 0 stays), a = mul255(mul255(m, opacity), v): opaque
//     black at a into 32 bit, 255 at a into 8 bit, a dot of level a into 1 bit (never
//     cleared). A 1-bit texture is an 8-bit one of 0 and 255, always sampled nearest.
// Y is ARGB2Y. Smooth sampling is PixelGetAA (PixelGetAALoop with repeat); nearest
// takes texel floor(u / 65536), and without repeat pixels beyond the texture stay.
//
// Tiles are staged: a cancel through the progress callback leaves the layer exactly
// as it was and answers false. A tile that cannot be had stays as it was.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"
#include "zelk/filter/ip_dither.h"

#include <cstdint>
#include <vector>

namespace zelk {

class CFilterTextureInfo {
public:
    int opacity = 255;
    // Degrees; 32-bit textures only.
    double hueShift = 0.0;
    // Factor on the offset; on the centre only when below 1.
    double scale = 1.0;
    // Added to layer coordinates to address the mask.
    int maskOffsetX = 0;
    int maskOffsetY = 0;
    // Texture shift in texels, turned and scaled.
    int offsetX = 0;
    int offsetY = 0;
    // Layer pixels per texel.
    double zoom = 1.0;
    // Radians.
    double angle = 0.0;
    bool smooth = false;
    bool repeat = true;
    // The layer point on which the texture's centre lands.
    int centerX = 0;
    int centerY = 0;
    bool protectAlpha = false;
    bool binarize = false;
    bool darknessAsAlpha = false;
    bool (*progress)(CCallbackInfo) = nullptr;

    CFilterTextureInfo() = default;
};

// One destination tile's work for a texture of pixel image TexImage.
template <class TexImage>
class CFilterTextureThread {
public:
    struct Param {
        int64_t dudx = 0, dvdx = 0;
        // At layer pixel (0, 0).
        int64_t u = 0, v = 0;
        int64_t dudy = 0, dvdy = 0;
        int ox = 0, oy = 0;
        CImage32* dst32 = nullptr;
        CImage8* dst8 = nullptr;
        CImage1* dst1 = nullptr;
        const CImageTile<CImage8>* mask = nullptr;
        int tw = 1, th = 1;
        int tileX = 0, tileY = 0;
        const CDither* dither = nullptr;
        const CFilterTextureInfo* info = nullptr;
        const CImageTile<TexImage>* texture = nullptr;
        // 32-bit textures: shift every sampled texel's hue.
        bool hue = false;
    };
    static void Func(void* param);
};
using CFilterTexture32Thread = CFilterTextureThread<CImage32>;
using CFilterTexture8Thread = CFilterTextureThread<CImage8>;
using CFilterTexture1Thread = CFilterTextureThread<CImage1>;

// Exactly one destination is set; rect is in layer pixels and widened to whole tiles,
// whose every pixel the mask alone limits. The two doubles are not read. False for
// no or several destinations, a zoom that is not positive, a parameter that is not
// finite or a mapping beyond 64-bit reach, and for a cancel; the layer is then as it
// was.
bool FilterTexture32(CImageTile<CImage32>* dst32, CImageTile<CImage8>* dst8,
                     CImageTile<CImage1>* dst1, NRECT& rect, CImageTile<CImage8>* mask,
                     CImageTile<CImage32>* texture, double, double, CFilterTextureInfo* info,
                     CDither& dither);
bool FilterTexture8(CImageTile<CImage32>* dst32, CImageTile<CImage8>* dst8,
                    CImageTile<CImage1>* dst1, NRECT& rect, CImageTile<CImage8>* mask,
                    CImageTile<CImage8>* texture, double, double, CFilterTextureInfo* info,
                    CDither& dither);
bool FilterTexture1(CImageTile<CImage32>* dst32, CImageTile<CImage8>* dst8,
                    CImageTile<CImage1>* dst1, NRECT& rect, CImageTile<CImage8>* mask,
                    CImageTile<CImage1>* texture, double, double, CFilterTextureInfo* info,
                    CDither& dither);

// A hue shift on a texture of more than 65535 pixels: shifted pixel by pixel.
bool IsFillTextureSlow(CImageTile<CImage32>* texture, CFilterTextureInfo* info);
// With a hue shift and fewer than 65536 texels: cache := the shifted texture, true.
bool CreateFilterTextureCache(CImageTile<CImage32>& cache, CImageTile<CImage32>* texture,
                              CFilterTextureInfo* info);
// The mapping for a w x h texture (each at least 1), saturated to int.
void GetFillTextureVar(CFilterTextureInfo* info, double w, double h, int& offsetX, int& offsetY,
                       int& uStart, int& vStart, int& dudx, int& dvdx, int& dudy, int& dvdy);

} // namespace zelk
