// The text of a text layer: its balloon and the canvas position of the rendered
// text image. The layer renders the balloon at the document's resolution into its
// 32-bit image, which is exactly as large as the text (CVazavLayer::UpdateText);
// everyone who places those pixels on the canvas adds the offset, which may lie
// left of or above the canvas.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"
#include "zelk/panel/text_balloon.h"

namespace zelk {

class CVazavLayerText {
public:
    CVazavLayerText() = default;
    CVazavLayerText(const CVazavLayerText&) = delete;
    CVazavLayerText& operator=(const CVazavLayerText&) = delete;

    // The balloon, for editing, rendering, saving and opening.
    CTextBalloon& TB() { return m_balloon; }
    const CTextBalloon& TB() const { return m_balloon; }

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
    CTextBalloon m_balloon;
    int m_ofsX = 0;
    int m_ofsY = 0;
};

} // namespace zelk
