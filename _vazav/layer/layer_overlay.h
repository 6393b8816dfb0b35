// The placed materials of a layer (images and comic frame borders) in drawing order,
// index 0 at the bottom, and the layer-sized 32-bit image, with its pyramid, into
// which they are rendered; the compositor lays that image over the layer's own.
//
// The overlay image is always the result of the last Update (or, during a drag, of
// UpdateMoving at the one level the view shows). Every change of a material is
// followed by Update, by the caller or by the add and trim operations themselves.
//
// Drawing: an unscaled, unrotated image is blended at (floor(cx) - w div 2,
// floor(cy) - h div 2); any other is texture-mapped bilinearly from the pyramid
// level whose factor g is the smallest power of one half above the mean scale, so
// that the mapper shrinks by at most 2. Frames are a band of the line width filled
// even-odd without anti-aliasing in the frame colour.
#pragma once

#include "_vazav/layer/layer_mipmap.h"
#include "_vazav/layer/layer_overlay_data.h"
#include "zelk/core/class_array.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <cstdint>

namespace zelk {

class CVazavLayerOverlay {
public:
    static constexpr int MATERIAL_MAX = 1024;
    using TMaterialList = class_array_sel<CVazavLayerOverlayData, MATERIAL_MAX>;

    CVazavLayerOverlay();
    CVazavLayerOverlay(const CVazavLayerOverlay&) = delete;
    CVazavLayerOverlay& operator=(const CVazavLayerOverlay&) = delete;

    TMaterialList& Materials() { return m_list; }
    const TMaterialList& Materials() const { return m_list; }

    // ---- adding: index -1 appends, another inserts there (outside 0 .. count - 1
    // the material stays last). The new material becomes the current and only
    // selected one. Null, and nothing added, when MATERIAL_MAX are there or memory
    // runs out; with update the overlay is redrawn. ----

    // An image material: a tiled copy of img with its pyramid, placed by p.
    CVazavLayerOverlayData* AddImg(int index, const CImage32& img, const CVazavLayerOverlayProp& p,
                                   bool update);
    CVazavLayerOverlayData* AddImg(const CImage32& img, const CVazavLayerOverlayProp& p, bool update)
    {
        return AddImg(-1, img, p, update);
    }
    CVazavLayerOverlayData* AddImg(const CImageTile<CImage32>& img, const CVazavLayerOverlayProp& p,
                                   bool update);
    // A frame rectangle (rect) or polygon placed by p.
    CVazavLayerOverlayData* AddFrame(int index, const CVazavLayerOverlayProp& p, bool rect, bool update);
    CVazavLayerOverlayData* AddFrame(const CVazavLayerOverlayProp& p, bool rect, bool update)
    {
        return AddFrame(-1, p, rect, update);
    }

    // The materials of other in order, sized like other's overlay, then redrawn.
    // False when memory ran out on the way.
    bool Copy(const CVazavLayerOverlay& other);
    // The overlay image resized (dropping its tiles) and its pyramid levels; no redraw.
    bool Resize(int w, int h);
    // Redraws every material into the emptied overlay image and rebuilds its pyramid.
    void Update();
    // Every material deleted, then redrawn (empty).
    void Clear();
    // Every position moved by (dx, dy), the overlay resized to w x h, redrawn.
    bool Trim(int dx, int dy, int w, int h);
    // Every position and image scale multiplied by (fx, fy), the overlay resized to
    // its size times the factors (rounded, 1 .. canvas limit), redrawn.
    bool Resolution(double fx, double fy);
    // While materials are dragged: only the level the view shows at zoom is
    // redrawn, image materials only, nearest sampling, and only the next smaller
    // level is refreshed from it.
    void UpdateMoving(double zoom);

    // At least one material; at least one frame.
    bool Exists() const { return m_list.count() > 0; }
    bool ExistsFrame() const;
    // The topmost material containing (x, y): true and its index, else false and -1.
    bool IsInside(int x, int y, int* index) const;
    // The colour of the topmost material with a visible pixel at (x, y) and its
    // index; alpha 0 and -1 when there is none.
    TBpp32 GetPixel(int x, int y, int* index) const;
    bool CanAddMaterial() const { return m_list.count() < MATERIAL_MAX; }
    bool CanDeleteMaterial() const { return m_list.count() > 0; }
    // The current material has a scale other than 1, resp. an angle.
    bool CanResetMul() const;
    bool CanResetRot() const;
    // For a layer turned into 8 or 1 bits: every image material made real in every
    // tile and grey (red = green = blue = luminance), its pyramid rebuilt; frames
    // stay and nothing is redrawn.
    void Convert8bpp();
    void Convert1bpp() { Convert8bpp(); }
    // Bytes held by the materials; the overlay image is not counted.
    int64_t Size() const;

    CImageTile<CImage32>& Img() { return m_image; }
    const CImageTile<CImage32>& Img() const { return m_image; }
    CLayerMipmap32& Mipmap() { return m_mipmap; }
    const CLayerMipmap32& Mipmap() const { return m_mipmap; }

private:
    // A new material at index, or null.
    CVazavLayerOverlayData* Append(int index);
    void DrawImage(CVazavLayerOverlayData& m);
    void DrawFrame(const CVazavLayerOverlayData& m);

    CImageTile<CImage32> m_image;
    CLayerMipmap32 m_mipmap;
    TMaterialList m_list;
};

} // namespace zelk
