// The application-wide engine settings record. Here are the fields the document
// engine reads; the full record and its defaults belong to the settings' own code.
#pragma once

#include "_vazav/layer/layer_type.h"

#include <cstdint>
#include <vector>

namespace zelk {

class CVazavSystem {
public:
    CVazavSystem() { SetZoomConstant(); }

    // A stroke drawn through several layers leaves clipping layers out.
    bool ClippingExclusion() const { return m_clippingExclusion; }
    void SetClippingExclusion(bool on) { m_clippingExclusion = on; }

    // 1: new colour layers are 64-bit and new density layers 16-bit.
    int HighDepthLayers() const { return m_highDepthLayers; }
    void SetHighDepthLayers(int v) { m_highDepthLayers = v; }
    TLayerType LayerARGB() const { return m_highDepthLayers == 1 ? Layer64Bpp : Layer32Bpp; }
    TLayerType LayerDensity() const { return m_highDepthLayers == 1 ? Layer16Bpp : Layer8Bpp; }

    // ---- view navigation ----

    // The zoom steps of every view, ascending and never empty.
    const std::vector<double>& ZoomList() const { return m_zoomList; }
    // The built-in steps: powers of two from 1/64 to 64, each followed by 1.33 times
    // it below 1 and 1.5 times it above.
    void SetZoomConstant()
    {
        m_zoomList = {0.015625, 0.02078125, 0.03125, 0.0415625, 0.0625, 0.083125, 0.125,
                      0.16625,  0.25,       0.3325,  0.5,       0.665,  1,        1.5,
                      2,        3,          4,       6,         8,      12,       16,
                      24,       32,         48,      64};
    }
    // Pointer zoom (wheel, click) keeps the view centre instead of the point under the pointer.
    bool ZoomAtCenter() const { return m_zoomAtCenter; }
    void SetZoomAtCenter(bool on) { m_zoomAtCenter = on; }
    // Rulers along the top and left of the canvas window.
    bool Ruler() const { return m_ruler; }
    void SetRuler(bool on) { m_ruler = on; }

    // ---- selection display ----

    // The marching ants round the selection.
    bool SelectOutline() const { return m_selectOutline; }
    void SetSelectOutline(bool on) { m_selectOutline = on; }
    // The selection is being edited as an image (set when a tool is chosen).
    bool SelectEdit() const { return m_selectEdit; }
    void SetSelectEdit(bool on) { m_selectEdit = on; }
    // 1 outside not highlighted, 3 highlighted (2 highlights too).
    int SelectDisplayMode() const { return m_selectDisplayMode; }
    void SetSelectDisplayMode(int mode) { m_selectDisplayMode = mode; }
    // The tint of the selected area while the selection is edited as an image (0xAARRGGBB).
    uint32_t SelectEditColor() const { return m_selectEditColor; }
    int SelectEditAlpha() const { return m_selectEditAlpha; }
    void SetSelectEdit(uint32_t colour, int alpha)
    {
        m_selectEditColor = colour;
        m_selectEditAlpha = alpha;
    }
    // The tint of the unselected area in display modes 2 and 3.
    uint32_t HighlightColor() const { return m_highlightColor; }
    int HighlightAlpha() const { return m_highlightAlpha; }
    void SetHighlight(uint32_t colour, int alpha)
    {
        m_highlightColor = colour;
        m_highlightAlpha = alpha;
    }

    // ---- canvas display ----

    // Around the canvas.
    uint32_t DeskColor() const { return m_deskColor; }
    void SetDeskColor(uint32_t c) { m_deskColor = c; }
    // The two squares under a transparent background, light and dark pairs, and the
    // pattern's period in interface pixels (a power of two).
    uint32_t CheckerColor(bool dark, int k) const { return m_checker[dark ? 1 : 0][k ? 1 : 0]; }
    void SetCheckerColor(bool dark, uint32_t first, uint32_t second)
    {
        m_checker[dark ? 1 : 0][0] = first;
        m_checker[dark ? 1 : 0][1] = second;
    }
    int CheckerPeriod() const { return m_checkerPeriod; }
    void SetCheckerPeriod(int n) { m_checkerPeriod = n; }
    // Onion skin: the silhouettes of the previous and next frames.
    uint32_t OnionPrevColor() const { return m_onionPrev; }
    uint32_t OnionNextColor() const { return m_onionNext; }
    int OnionAlpha() const { return m_onionAlpha; }
    void SetOnion(uint32_t prev, uint32_t next, int alpha)
    {
        m_onionPrev = prev;
        m_onionNext = next;
        m_onionAlpha = alpha;
    }

private:
    bool m_clippingExclusion = false;
    int m_highDepthLayers = 0;
    std::vector<double> m_zoomList;
    bool m_zoomAtCenter = false;
    bool m_ruler = true;
    bool m_selectOutline = true;
    bool m_selectEdit = false;
    int m_selectDisplayMode = 1;
    uint32_t m_selectEditColor = 0xffff0000u;
    int m_selectEditAlpha = 96;
    uint32_t m_highlightColor = 0xff77abd3u;
    int m_highlightAlpha = 128;
    uint32_t m_deskColor = 0xff707070u;
    uint32_t m_checker[2][2] = {{0xfff8f8f8u, 0xffe8e8e8u}, {0xff404040u, 0xff202020u}};
    int m_checkerPeriod = 16;
    uint32_t m_onionPrev = 0xffff0000u;
    uint32_t m_onionNext = 0xff00ff00u;
    int m_onionAlpha = 64;
};

} // namespace zelk
