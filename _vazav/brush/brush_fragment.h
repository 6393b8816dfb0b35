// The three records that carry a stroke from the stroke engine into the dab
// renderer: the stroke's drawing context, one dab (a fragment) and the bundle of
// target and work images the engine is bound to while it draws on one layer.
// All are plain values without virtual operations; their pointers are not owned.
#pragma once

#include "_vazav/brush/chunk_list.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <type_traits>
#include <vector>

namespace zelk {

class CBrushInfo;
class CBrushStroke;
class CVazavEngine;

// The drawing context of one stroke, filled by whoever draws (canvas input, brush
// preview, pen layers) before the stroke starts.
class CVazavBrushUpdateInfo {
public:
    CVazavBrushUpdateInfo() = default;
    // Size and opacity from the brush; the other fields keep their defaults.
    explicit CVazavBrushUpdateInfo(const CBrushInfo* brush);

    // Ink density 0..65535 of a colour on single-channel targets: 257 x (255 - luma).
    int ColorFore16() const { return Ink16(m_color); }
    int ColorBG16() const { return Ink16(m_colorBG); }
    TBpp64 ColorFore64() const { return Bpp64(m_color); }
    TBpp64 ColorBG64() const { return Bpp64(m_colorBG); }
    int Alpha8() const { return int(m_opacity * 255.0); }
    int Alpha16() const { return int(m_opacity * 65535.0); }

    TBpp32 m_color = MakeBpp32(0xFF000000u);
    TBpp32 m_colorBG = MakeBpp32(0xFFFFFFFFu);
    // A copy of the engine's temporary-eraser switch for the input layer; the dab
    // functions read the engine's own switch.
    bool m_eraser = false;
    bool m_aa = true;
    // The stroke engine raises pressure to this power when it is not 1.
    double m_pressureGamma = 1.0;
    // Brush diameter in pixels (the dot size for the dot brush).
    double m_size = 1.0;
    // Stroke opacity 0..1.
    double m_opacity = 1.0;

private:
    static int Ink16(TBpp32 c) { return 257 * (255 - int(ARGB2Y(c))); }
};

// One dab. The stroke engine fills one fragment per dab position (repeated per
// scatter particle and per symmetric copy); the dab function of the brush type
// draws it and grows its update rectangle over every pixel it may have touched.
class CVazavBrushFragment {
public:
    CVazavBrushFragment() = default;
    CVazavBrushFragment(CBrushStroke* stroke, CVazavBrushUpdateInfo* info) : m_stroke(stroke), m_info(info) {}

    // Adds the square (trunc(x - r - 2), trunc(y - r - 2), trunc(2r + 4)) on each side.
    // Inline: every circle dab starts here.
    void Update(double x, double y, double r)
    {
        const int side = int(2.0 * r + 4.0);
        const NRECT add(int(x - r - 2.0), int(y - r - 2.0), side, side);
        m_rect.Add(&add);
    }
    // Update with the fragment's own centre and radius; every circle dab starts here.
    void UpdateNormal() { Update(m_x, m_y, m_radius); }
    void Update(int x, int y, int w, int h);
    void Update(const NRECT* r) { m_rect.Add(r); }
    // The bounding box of (ox + trunc(px), oy + trunc(py)) over the points, grown by 2.
    void UpdatePoints(const std::vector<CVector2<double>>& points, int ox, int oy);
    void UpdatePoints(const std::vector<std::vector<CVector2<double>>>& polygons, int ox, int oy);

    void GetUpdate(NRECT* out) const { *out = m_rect; }
    void AddUpdate(NRECT* out) const { out->Add(&m_rect); }
    void AddUpdate(CDirtyRect* dirty) const { dirty->Add(&m_rect); }

    // Clears both outputs, then marks for each fragment the square around its centre
    // pixel reaching trunc(radius) + 2 pixels out on every side.
    static void GetRect(const std::vector<CVazavBrushFragment>& list, CDirtyRect* dirty, NRECT* rect);

    int Opacity8() const { return int(m_opacity * 255.0); }
    int Opacity16() const { return int(m_opacity * 65535.0); }
    int Opacity8(double f) const { return int(f * m_opacity * 255.0); }
    int Opacity16(double f) const { return int(f * m_opacity * 65535.0); }
    int PressAlpha8() const { return int(m_pressOpacity * 255.0); }
    int PressAlpha16() const { return int(m_pressOpacity * 65535.0); }

    // Union of what drawing the fragment touched, in layer coordinates.
    NRECT m_rect;
    CBrushStroke* m_stroke = nullptr;
    CVazavBrushUpdateInfo* m_info = nullptr;
    // Dabs the same unified stroke produced before this one in this stroke.
    int m_serial = 0;
    // The unified stroke 0..2 that listed the dab; other brush types use 0.
    int m_unified = 0;
    // 0 for the dab itself, 1.. for its symmetric copies.
    int m_copy = 0;
    // Only fragments with the flag set are drawn; the particle step may clear it.
    bool m_draw = true;
    // Centre in layer coordinates; the canvas-sized buffers are addressed at this
    // position plus the layer offset.
    double m_x = 0.0;
    double m_y = 0.0;
    // After the pressure factor, clamping, the update info's exponent and the
    // brush's pressure curve.
    double m_pressure = 1.0;
    // The stroke point's speed (0..1), altitude (-1..1) and azimuth (0..1).
    double m_speed = 0.0;
    double m_altitude = 1.0;
    double m_azimuth = 0.25;
    double m_radius = 0.0;
    // From the previous dab of the same unified stroke.
    double m_distance = 1.0;
    // Sub-pixel grid of the coverage test and its steps across and down.
    int m_samples = 5;
    int m_stepX = 1;
    int m_stepY = 1;
    double m_prevX = 0.0;
    double m_prevY = 0.0;
    bool m_first = false;
    // The stroke point that begins the dab's segment, and where on it (0..1).
    int m_index = 0;
    double m_t = 0.0;
    // Dab opacity including the brush opacity, and the part of it from pressure.
    double m_opacity = 1.0;
    double m_pressOpacity = 1.0;
    // Set by the particle step.
    int m_tipIndex = 0;
    double m_rotation = 0.0; // radians
    double m_particleSize = 1.0;
    double m_rand[3] = {0.0, 0.0, 0.0};
};

// A stroke lists hundreds of thousands of fragments, built in the fragment list (or
// held apart for their symmetric copies first) and drawn there: a plain record is
// copied by moves and emptied by resetting a count. Scratch the renderer needs
// lives with the renderer, not in the record.
static_assert(std::is_trivially_copyable<CVazavBrushFragment>::value);
static_assert(std::is_trivially_destructible<CVazavBrushFragment>::value);

// The fragments of one stroke as the engine lists them.
using CVazavFragmentList = CChunkList<CVazavBrushFragment>;

// The target and work images the stroke engine is bound to while it draws on one
// layer. Only the target depth's layer and copy slots are set.
class CVazavBrushBuffer {
public:
    static constexpr int UNIFIED_COUNT = 3;

    CVazavBrushBuffer() = default;
    void Clear() { *this = CVazavBrushBuffer(); }

    CVazavEngine* m_engine = nullptr;
    CImageTile<CImage64>* m_layer64 = nullptr;
    CImageTile<CImage32>* m_layer32 = nullptr;
    CImageTile<CImage16>* m_layer16 = nullptr;
    CImageTile<CImage8>* m_layer8 = nullptr;
    CImageTile<CImage1>* m_layer1 = nullptr;
    // The document's copy of the layer from before the stroke.
    CImageTile<CImage64>* m_copy64 = nullptr;
    CImageTile<CImage32>* m_copy32 = nullptr;
    CImageTile<CImage16>* m_copy16 = nullptr;
    CImageTile<CImage8>* m_copy8 = nullptr;
    CImageTile<CImage1>* m_copy1 = nullptr;
    // Null when nothing is selected.
    CImageTile<CImage8>* m_select = nullptr;
    // The work images of the bound density set.
    CImageTile<CImage8>* m_density8 = nullptr;
    CImageTile<CImage32>* m_color32 = nullptr;
    CImageTile<CImage8>* m_edgeA = nullptr; // outer edge
    CImageTile<CImage8>* m_edgeB = nullptr; // inner edge
    CImageTile<CImage32>* m_blur32 = nullptr;
    CImageTile<CImage8>* m_blur8 = nullptr;
    CImageTile<CImage64>* m_strokeCopy = nullptr;
    // Unified density 0 is the 16-bit density of the plain types.
    CImageTile<CImage16>* m_density16[UNIFIED_COUNT] = {nullptr, nullptr, nullptr};
    CImageTile<CImage64>* m_color64[UNIFIED_COUNT] = {nullptr, nullptr, nullptr};
    CImageTile<CImage16>* m_extra16 = nullptr;
    CImageTile<CImage32>* m_extra32 = nullptr;
    CImageTile<CImage64>* m_extra64 = nullptr;
};

} // namespace zelk
