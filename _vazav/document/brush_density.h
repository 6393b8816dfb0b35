// The canvas-sized work images in which a brush stroke accumulates before it is
// blended onto its layer; one set per document. Here is what the document calls;
// the images themselves belong to the brush engine's code.
#pragma once

namespace zelk {

class CVazavBrushDensity {
public:
    CVazavBrushDensity() = default;
    CVazavBrushDensity(const CVazavBrushDensity&) = delete;
    CVazavBrushDensity& operator=(const CVazavBrushDensity&) = delete;

    // Sizes every work image to the canvas, emptying them.
    void ResizeDensity(int w, int h)
    {
        m_width = w;
        m_height = h;
    }
    // Sizes the two blur work images, emptying them.
    void ResizeGauss(int w, int h)
    {
        m_gaussWidth = w;
        m_gaussHeight = h;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_gaussWidth = 0;
    int m_gaussHeight = 0;
};

} // namespace zelk
