// One selection of a document: an 8-bit coverage mask over the canvas (0 not
// selected, 255 selected, values between partly selected) with its ten-level
// pyramid for the view at low zoom, a small thumbnail, its marching-ants outline
// and the kind of the last selection command.
//
// The selection commands edit the mask directly and then tell the selection what
// changed through the OnUpdate notifications, which keep the pyramid in step; the
// outline is marked changed by the commands themselves (Ants().GetRegion...).
// A selection takes no locks: one thread uses it at a time.
#pragma once

#include "_vazav/layer/ants.h"

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/mipmap.h"
#include "zelk/core/rect.h"

#include <atomic>
#include <cstdint>

namespace zelk {

class CVazavEngine;

class CVazavSelect {
public:
    // The thumbnail fits this square with the canvas's aspect.
    static constexpr int THUMB_SIDE = 50;
    // Bytes of one 128 x 128 tile of the mask or of a pyramid level.
    static constexpr int64_t TILE_BYTES = int64_t(IMAGE_TILE_SIZE) * IMAGE_TILE_SIZE;

    // What the last selection command left.
    enum TType : int {
        TypeNone = 0,  // nothing selected
        TypeRect = 1,  // one axis-aligned rectangle
        TypeAll = 2,   // the whole canvas
        TypeShape = 3, // any other shape
    };

    // An empty 0 x 0 mask with its pyramid and outline bound to it.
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
    CVazavAnts& Ants() { return m_ants; }
    const CVazavAnts& Ants() const { return m_ants; }
    // A TType value.
    int Kind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }

    // The mask for clipping, or null when it would clip nothing: nothing selected,
    // or every cell flat and fully selected. A mask of flat cells of different
    // values (a tile-aligned rectangle after flattening) still clips.
    CImageTile<CImage8>* GetMask();
    const CImageTile<CImage8>* GetMask() const;
    // Whether turning the selection into its bounding rectangle would change it:
    // some mask tile exists and the kind is neither a rectangle nor everything.
    bool CanConvertRect() const;

    // The mask and the pyramid levels sized to w x h, all empty, the outline to be
    // taken again. False when a size is refused or memory runs out.
    bool Resize(int w, int h);
    // Nothing selected: every tile freed, the pyramid and the outline emptied, kind 0.
    void Clear();
    // The selection scaled to a w x h canvas; its pyramid is rebuilt and its outline
    // taken again. The callback hears the progress by rows; the work is not
    // cancelled. False, and nothing changed, for a size outside 0 ... 32760.
    bool Resample(int w, int h, TProgressCallback progress);
    // The selection cut to a canvas rectangle: the part at (rect.x, rect.y) lands
    // at (0, 0), what lay outside the old canvas is not selected. False, and
    // nothing changed, for a null rectangle or a size outside 0 ... 32760.
    bool Trim(const NRECT* rect);

    // The thumbnail sized to fit THUMB_SIDE x THUMB_SIDE with the mask's aspect.
    void ResizeThumb();
    void ClearThumb() { m_thumb.Fill(TBpp8{0}); }
    // The thumbnail is only ever cleared or filled; there is nothing to redraw.
    void UpdateThumb() {}
    void UpdateThumb(int, int, int, int) {}
    void UpdateThumb(const NRECT*) {}

    // ---- after the mask changed ----

    // The whole pyramid rebuilt.
    void OnUpdate();
    // The pyramid rebuilt over the rectangle grown to whole 128-pixel tiles.
    void OnUpdate(int x, int y, int w, int h);
    void OnUpdate(const NRECT* r);
    // A new selection replaced the old one inside the rectangle: pyramid emptied,
    // then rebuilt over the tile-aligned rectangle; thumbnail cleared.
    void OnUpdateNew(int x, int y, int w, int h);
    // After deselect: pyramid and thumbnail cleared.
    void OnUpdateClear();
    // After select all: every pyramid level and the thumbnail 255.
    void OnUpdateFill();

    // Bytes of the allocated tiles of the mask and of the ten pyramid levels.
    int64_t Size() const;

    // Owner, mask, pyramid, thumbnail, outline and kind of other. False when memory
    // ran out.
    bool Copy(const CVazavSelect* other);

private:
    // The low bits of the mask's cell stamp that a kept survey records.
    static constexpr uint64_t STAMP_BITS = (uint64_t(1) << 48) - 1;

    // The pyramid sized to the mask and rebuilt, the outline to be taken again.
    void AfterReshape();
    // What the mask's cells hold, packed; surveyed again only after they changed.
    uint64_t SurveyWord() const;

    CVazavEngine* m_owner = nullptr;
    CImageTile<CImage8> m_mask;
    CMipmapTile8 m_mipmap;
    CImage8 m_thumb;
    CVazavAnts m_ants;
    int m_kind = TypeNone;
    // The last survey of the mask's cells and the stamp it was taken at; 0 for none.
    mutable std::atomic<uint64_t> m_survey{0};
};

} // namespace zelk
