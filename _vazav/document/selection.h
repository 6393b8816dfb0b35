// One selection of a document: an 8-bit coverage mask over the canvas (0 not
// selected, 255 selected) with its ten-level pyramid, a small thumbnail and the
// kind of the last selection command. Here are the parts the document itself
// uses; editing, resampling and the marching ants belong to the selection's code.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/mipmap.h"

namespace zelk {

class CVazavEngine;

class CVazavSelect {
public:
    // The thumbnail fits this square with the canvas's aspect.
    static constexpr int THUMB_SIDE = 50;

    CVazavSelect();
    CVazavSelect(const CVazavSelect&) = delete;
    CVazavSelect& operator=(const CVazavSelect&) = delete;

    CVazavEngine* Owner() const { return m_owner; }
    void SetOwner(CVazavEngine* owner) { m_owner = owner; }
    CImageTile<CImage8>& Mask() { return m_mask; }
    const CImageTile<CImage8>& Mask() const { return m_mask; }
    CMipmapTile8& Mipmap() { return m_mipmap; }
    const CMipmapTile8& Mipmap() const { return m_mipmap; }
    CImage8& Thumb() { return m_thumb; }
    const CImage8& Thumb() const { return m_thumb; }
    // 0 none, 1 rectangle, 2 everything, 3 any other shape.
    int Kind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }

    // The mask and the pyramid levels sized to w x h, all empty. False when a size
    // is refused or memory runs out.
    bool Resize(int w, int h);
    // The thumbnail sized to fit THUMB_SIDE x THUMB_SIDE with the mask's aspect.
    void ResizeThumb();
    void ClearThumb() { m_thumb.Fill(TBpp8{0}); }
    // Mask, pyramid, thumbnail and kind of other; the owner stays. False when
    // memory ran out.
    bool Copy(const CVazavSelect* other);

private:
    CVazavEngine* m_owner = nullptr;
    CImageTile<CImage8> m_mask;
    CMipmapTile8 m_mipmap;
    CImage8 m_thumb;
    int m_kind = 0;
};

} // namespace zelk
