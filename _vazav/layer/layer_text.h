// The text of a text layer: its balloon and the canvas position of the rendered
// text image. Here is the record the layer owns and the members the layer calls;
// the balloon and its rendering belong to the text layer's own code.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

namespace zelk {

class CVazavLayerText {
public:
    CVazavLayerText() = default;
    CVazavLayerText(const CVazavLayerText&) = delete;
    CVazavLayerText& operator=(const CVazavLayerText&) = delete;

    int OfsX() const { return m_ofsX; }
    int OfsY() const { return m_ofsY; }
    // Offsets are limited as the layer's are.
    void SetOffset(int x, int y);
    void MoveOffset(int dx, int dy);
    // The canvas rectangle the rendered text image covers.
    NRECT Rect(const CImageTile<CImage32>& image) const
    {
        return NRECT(m_ofsX, m_ofsY, image.Width(), image.Height());
    }

    // The balloon and the offset of other.
    void Copy(const CVazavLayerText& other);

private:
    int m_ofsX = 0;
    int m_ofsY = 0;
};

} // namespace zelk
