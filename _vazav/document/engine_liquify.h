// The document's liquify displacement: a canvas-sized 64-bit tiled image whose
// pixels hold each canvas pixel's accumulated displacement as two signed 32-bit
// 16.16 numbers (dx in the low half, dy in the high half; absent tiles mean none),
// with a companion of the same form for closing and undoing a liquify stroke, and
// whether a drawn stroke still waits to be committed.
//
// The liquify dabs write the displacement; after each batch the engine re-renders
// the touched area of every selected, visible, unlocked layer from its stroke-start
// copy through the whole field (CVazavEngine::ApplyLiquify), so every dab resamples
// the pixels as they were before the stroke.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <string>

namespace zelk {

class CVazavEngine;
class CVazavUndo;

class CVazavEngineLiquify {
public:
    // The displacement and its companion, sized to w x h (each side taken into
    // 0 .. IMAGE_TILE_MAX_SIDE); a size change empties them.
    CImageTile<CImage64>* Buffer(int w, int h) { return Fit(m_buffer, w, h); }
    CImageTile<CImage64>* Companion(int w, int h) { return Fit(m_companion, w, h); }
    // Every tile of both freed to the empty value; sizes stay.
    void Clear();
    // Whether any tile of the displacement is allocated or not zero.
    bool HasContent() const;
    // Bytes held by the allocated tiles of both.
    int64_t Size() const { return m_buffer.AllocatedBytes() + m_companion.AllocatedBytes(); }
    // A liquify stroke was drawn and is not committed yet.
    bool Pending() const { return m_pending; }
    void SetPending(bool on) { m_pending = on; }

    // The largest |dx| and |dy| over the allocated tiles of buffer that rect (canvas
    // coordinates) touches, in whole pixels plus one; (1, 1) without any.
    static void LiquifyMax(const CImageTile<CImage64>& buffer, const NRECT& rect, int* mx, int* my);

private:
    static CImageTile<CImage64>* Fit(CImageTile<CImage64>& image, int w, int h);

    CImageTile<CImage64> m_buffer;
    CImageTile<CImage64> m_companion;
    bool m_pending = false;
};

// The end of a liquify stroke that changed strokeRect (canvas coordinates). With
// undo, the finished step is recorded first, while the field and the stroke-start
// copies still hold the stroke: over strokeRect grown by the largest displacement
// inside it, widened to whole tiles and kept on the canvas, for the layers the
// stroke re-rendered. Then the field is emptied and every stroke-start copy
// released (CVazavEngine::ClearLiquifyBuffer), recorded or not. False when nothing
// was recorded.
bool CloseLiquifyStroke(CVazavEngine& e, CVazavUndo* undo, const NRECT& strokeRect, const std::string& name);

} // namespace zelk
