// Showing and editing input/output curves in a W x H pixel area:
// - CCurveDraw draws the background cross, a curve and its anchors;
// - CCurveEdit grabs, adds, moves and removes anchors with the pointer;
// - CToneCurve is the tone-curve filter's model: a master and a red, green and blue
//   curve, one of them selected, edited through one CCurveEdit and drawn together.
//
// Curve space is the unit square with y growing upwards. Pixel mappings:
//   press and drag:  x = px / W, y = (H - 1 - py) / H
//   hover tests:     x = px / W, y = 1 - py / H
//   curve drawing:   column px shows sample trunc(px / W x 255); an output r
//                    (0 .. 255, rounded half away from zero) lies on row
//                    trunc((255 - r) / 255 x H), so 0 falls one row below the image
//   anchors:         (trunc(W x) , H - trunc(H y))
// The press tolerance is 7 / W; the hover tests ask for a distance x 256 below 7,
// so the two agree for a 256-pixel area only.
//
// Buttons are the engine's pointer buttons: 1 the primary, 2 the secondary one.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/input_output_curve.h"

#include <vector>

namespace zelk {

class CCurveDraw {
public:
    // White, with the two centre lines in black at opacity 32.
    static void DrawBG(CImage32* image);
    static void DrawCurve(CImage32* image, const CInputOutputCurve& curve, TBpp32 colour, int opacity);
    // A black 6 x 6 square per control point; the two ends carry a white 2 x 2 mark.
    static void DrawAnchor(CImage32* image, const CInputOutputCurve& curve);
    // The row of the curve at column px; samples holds the 256 outputs.
    static int PosY(const std::vector<double>& samples, int px, int w, int h);
};

class CCurveEdit {
public:
    CCurveEdit() = default;

    // Sides below 1 are taken as 1.
    void Resize(int w, int h);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void OnMouseDown(CInputOutputCurve& curve, int px, int py, int button);
    void OnMouseMove(CInputOutputCurve& curve, int px, int py, int button);
    void OnMouseUp(CInputOutputCurve& curve, int px, int py, int button);

    // Whether the pointer hovers over a control point, resp. the curve line; the
    // distance (in 1/256 of the square) is written when the pointer is not null.
    bool OnVertex(const CInputOutputCurve& curve, int px, int py, double* distance) const;
    bool OnLine(const CInputOutputCurve& curve, int px, int py, double* distance) const;

    bool Pressed() const { return m_pressed; }
    bool Dragging() const { return m_dragging; }
    int DraggedIndex() const { return m_dragIndex; }
    void Release() { m_pressed = m_dragging = false; }

private:
    double PressX(int px) const { return double(px) / m_width; }
    double PressY(int py) const { return double(m_height - 1 - py) / m_height; }

    int m_width = 256;
    int m_height = 256;
    bool m_pressed = false;
    bool m_dragging = false;
    int m_dragIndex = 0;
};

class CToneCurve {
public:
    enum TChannel : int { Master = 0, Red = 1, Green = 2, Blue = 3 };

    CToneCurve();

    // The master selected and all four curves straight.
    void Init();
    void Resize(int w, int h) { m_edit.Resize(w, h); }
    // The master copied into red, green and blue.
    void ApplyToRGB();

    void OnMouseDown(int px, int py, int button);
    void OnMouseMove(int px, int py, int button);
    void OnMouseUp(int px, int py, int button);
    void Draw(CImage32* image) const;

    CInputOutputCurve& Curve(int channel) { return m_curves[Index(channel)]; }
    const CInputOutputCurve& Curve(int channel) const { return m_curves[Index(channel)]; }
    CInputOutputCurve& Selected() { return Curve(m_channel); }
    const CCurveEdit& Edit() const { return m_edit; }

    CInputOutputCurve m_curves[4];
    // Set directly by the owner; a channel outside 0 .. 3 counts as the master.
    int m_channel = Master;

private:
    static int Index(int channel) { return channel >= 0 && channel < 4 ? channel : 0; }

    CCurveEdit m_edit;
};

} // namespace zelk
