// The engine side of every colour picker: a hue-saturation-value picker laid out,
// drawn and hit-tested in one of two layouts, with two colour slots (foreground 0,
// background 1), and the static drawers of the colour swatches of the colour dock
// and the brush preview.
//
// Layouts: type 0 puts the saturation/value square on the left and a vertical hue
// bar, trunc(20 x scale) pixels wide, at the right edge, 4 pixels apart; type 1 puts
// a hue ring into the top-left square of the view, hue 0 right of the centre and
// growing clockwise on screen, with the square centred in its hole. The square of
// hue colour h is white at its top-left, h at its top-right and black along its
// bottom row: saturation grows to the right, value falls downward (DrawGrad).
//
// Pure hues are computed in single precision with saturation and value 1, each
// channel the value x 255 truncated; a hue of 360 counts as 0.
//
// The owning widget calls OnResize on every resize (then, once touched, OnSpoit with
// the current colour), UpdateView before showing View(), and forwards press, move and
// release. A picker too small for its square or ring (a square of fewer than 2 x 2
// pixels, or no room beside the bar) is not laid out: it shows only the background
// and its pointer input changes nothing but the touched flag.
#pragma once

#include "zelk/core/button_type.h"
#include "zelk/core/image.h"
#include "zelk/core/image_view.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

namespace zelk {

class CColorPalette {
public:
    CColorPalette();

    // Clears the drags, resets the slots (black in slot 0, white in slot 1, slot 0
    // active) and redraws.
    void Initialize();
    // The same reset of the slot positions without touching the drags or redrawing.
    void InitColor();
    // 0 or 1 (other values clamped); takes effect at the next OnResize.
    void SetType(int type);
    int Type() const { return m_type; }

    // Lays the picker out for a view of w x h at the UI scale (taken into 0.1 ... 8;
    // a scale that is not a positive number counts as 1).
    void OnResize(int w, int h, double scale);
    // Composes the view over the background colour.
    void UpdateView(TBpp32 background);
    // Redraws the square (when full is set or the hue drag is under way) and the
    // marked images of the active slot.
    void RefreshView(bool full);

    // Pointer input in view pixels; the button is not looked at.
    void OnMouseDown(int x, int y, TButtonType button);
    void OnMouseMove(int x, int y, TButtonType button);
    void OnMouseUp(int x, int y, TButtonType button);

    // Takes a colour from outside: the active slot keeps c exactly (alpha included)
    // while the markers move to the nearest colour the square can show.
    void OnSpoit(TBpp32 c);

    TBpp32 GetColor() const { return m_color[m_active]; }
    // The square's pixel under the active slot, opaque.
    TBpp32 GetColorBuffer() const;
    int HuePos() const { return m_hueRow[m_active]; }
    // The other slot becomes active and is redrawn.
    void SwapColor();
    // The other slot becomes active; nothing is redrawn.
    void SwapForeBG() { m_active = 1 - m_active; }

    // The ring width: the ring mask's width / 10, at least 18.
    int CHW() const;
    // The angle of (x, y) about the ring's centre.
    double PosToCircleRad(int x, int y) const;
    // The pure hue of the direction (x, y).
    TBpp32 PosToCircleHue(int x, int y) const;
    // The pure hue of the outer ring pixel at the angle.
    TBpp32 HueRadToHue(double angle) const;

    // The pure hue of h degrees; black for a hue outside 0 ... 360 or not a number.
    static TBpp32 HueColor(double degrees);
    // The hue of c in degrees, 0 ... 360 (0 for greys).
    static float ColorHue(TBpp32 c);

    // ---- static drawers; t below is 4 from scale 4, 2 from scale 2, else 1 ----

    // The saturation/value square of the hue colour into the whole image; nothing
    // for an image of fewer than 2 rows.
    static void DrawGrad(TBpp32 hue, CImage32* image);
    // A marker at (x, y): discs of 7, 6 and 4 x scale in the ring colour, white and
    // the image's colour at (x, y); the ring darkens toward grey over light colours.
    static void DrawCurrent(CImage32* image, int x, int y, double scale);
    // The background swatch (N x N in the bottom-right corner of an area of C x C),
    // framed in translucent black, under the foreground swatch (N x N at the
    // top-left), framed in red (2t) with the highlight, else in translucent black.
    static void DrawForeBG(CImage32* view, TBpp32 foreground, TBpp32 background, int areaSize, int swatchSize,
                           bool highlight, double scale);
    // A checkerboard of squares 4t wide inside the inset, framed by t grey rings,
    // and with the highlight 2t red rings at the image's edge.
    static void DrawChecker(CImage32* image, int inset, bool highlight, double scale);
    static void DrawChecker(CImage32* image, double scale) { DrawChecker(image, 0, false, scale); }
    // The colour over the whole image, framed by t rings of translucent black.
    static void DrawColor(CImage32* image, TBpp32 colour, double scale);

    // ---- what the owner and its tests read ----

    CImageView* View() { return &m_view; }
    const CImageView* View() const { return &m_view; }
    bool DraggingSquare() const { return m_dragSquare; }
    bool DraggingHue() const { return m_dragHue; }
    bool Touched() const { return m_touched; }
    bool LaidOut() const { return m_laidOut; }
    int ActiveSlot() const { return m_active; }
    double Scale() const { return m_scale; }
    const NRECT& SquareRect() const { return m_squareRect; }
    const NRECT& BarRect() const { return m_barRect; }
    const CImage32& Square() const { return m_square; }
    const CImage32& HueBar() const { return m_hueBar; }
    const CImage8& RingMask() const { return m_ringMask; }
    int SquareX() const { return m_squareX[m_active]; }
    int SquareY() const { return m_squareY[m_active]; }
    double HueAngle() const { return m_hueAngle[m_active]; }

private:
    static constexpr int BAR_GAP = 4;

    void LayoutBar(int w, int h, int n);
    void LayoutRing(int w, int h);
    void ResetSlots();
    // The best match of c in the square of the hue colour, scanned row by row;
    // returns its squared distance.
    unsigned SearchSquare(TBpp32 hue, TBpp32 c, int& bestX, int& bestY);
    void ReadSlotColor();

    int m_active = 0;
    int m_type = 0;
    TBpp32 m_color[2];
    CImageView m_view;
    double m_scale = 1.0;
    CImage32 m_hueBar;
    CImage32 m_square;
    CImage32 m_markedBar;
    CImage32 m_markedSquare;
    CImage8 m_ringMask;
    CImage32 m_ringImage;
    // The nearest-colour search draws its candidate squares here.
    CImage32 m_scratch;
    bool m_touched = false;
    // Whether the last OnResize found room for the square (and the ring).
    bool m_laidOut = false;
    NRECT m_barRect;
    NRECT m_squareRect;
    int m_hueRow[2] = {0, 0};
    int m_squareX[2] = {0, 0};
    int m_squareY[2] = {0, 0};
    double m_hueAngle[2] = {0.0, 0.0};
    bool m_dragSquare = false;
    bool m_dragHue = false;
};

} // namespace zelk
