/*
 * Picks a colour from a square that runs from white to a hue across and to black downwards, with
 * the hue set on a bar (type 0) or a ring (type 1). Two slots keep their own marker positions; the
 * active slot's colour is read back from the m_square pixel under its marker, so the square must
 * be redrawn first when the hue or slot changes. OnResize builds the images and sets m_laidOut,
 * without which no picker is drawn. Input moves markers and calls RefreshView, and UpdateView
 * composes the view. OnSpoit works backwards, from a colour to the nearest position.
 */
#include "zelk/panel/color_palette.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/line_draw.h"
#include "zelk/blend/plain_circle_fill.h"
#include "zelk/core/angle.h"
#include "zelk/core/blt_info.h"
#include "zelk/panel/vazav_ui.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr double TWO_PI = 2.0 * 3.14159265358979323846;
constexpr TBpp32 WHITE = {0xFFFFFFFFu};
constexpr TBpp32 BLACK = {0xFF000000u};
constexpr TBpp32 RED = {0xFFFF0000u};
constexpr TBpp32 GREY = {0xFF808080u};

TBpp32 Opaque(TBpp32 c)
{
    c.a = 0xFF;
    return c;
}

// Frame thickness of the swatch drawers.
int FrameThickness(double scale) { return scale >= 4.0 ? 4 : scale >= 2.0 ? 2 : 1; }

void FillDisc(CImage32* image, int x, int y, double radius, TBpp32 colour)
{
    CCircleInfo<TBpp32> info;
    info.color = colour;
    info.opacity = 255;
    info.antiAlias = true;
    const CCirclePos pos{double(x), double(y), radius};
    FillCircle(&info, image, &pos);
}

void FillDisc8(CImage8* image, double centre, double radius, uint8_t value)
{
    CCircleInfo<TBpp8> info;
    info.color.v = value;
    info.opacity = 255;
    info.antiAlias = true;
    const CCirclePos pos{centre, centre, radius};
    FillCircle(&info, image, &pos);
}

// An angle in radians taken into 0 ... 2 pi and turned into degrees.
double AngleDegrees(double angle)
{
    if (angle < 0.0) angle += TWO_PI;
    return Deg(angle);
}

double SafeScale(double scale)
{
    // NaN and infinity also become 1; clamp alone would let a NaN through.
    if (!std::isfinite(scale) || scale <= 0.0) return 1.0;
    return std::clamp(scale, 0.1, 8.0);
}

} // namespace

CColorPalette::CColorPalette()
{
    // Nothing reads the slots before a press or OnSpoit has set them; start them as
    // the colours their reset positions show.
    m_color[0] = BLACK;
    m_color[1] = WHITE;
}

// ---------------------------------------------------------------- colours

TBpp32 CColorPalette::HueColor(double degrees)
{
    float h = float(degrees);
    // Both ends of the circle are the same red. Any other value outside 0 ... 360, NaN included,
    // skips the block below and gives opaque black.
    if (h == 360.0f) h = 0.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    if (h >= 0.0f && h < 360.0f) {
        const float q = h / 60.0f;
        // s is the 60 degree sector and f the way through it: 90 gives q = 1.5, s = 1, f = 0.5,
        // hence r = 0.5, g = 1 and the bytes (127, 255, 0).
        const int s = int(std::floor(q));
        const float f = q - float(s);
        switch (s) {
        case 0: r = 1.0f, g = f; break;
        case 1: r = 1.0f - f, g = 1.0f; break;
        case 2: g = 1.0f, b = f; break;
        case 3: g = 1.0f - f, b = 1.0f; break;
        case 4: r = f, b = 1.0f; break;
        case 5: r = 1.0f, b = 1.0f - f; break;
        default: break;
        }
    }
    TBpp32 c;
    c.a = 0xFF;
    c.r = uint8_t(r * 255.0f);
    c.g = uint8_t(g * 255.0f);
    c.b = uint8_t(b * 255.0f);
    return c;
}

float CColorPalette::ColorHue(TBpp32 c)
{
    const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    const float v = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    // Black and greys have no hue and read as 0; returning here also keeps d from being 0 in the
    // division below.
    if (v == 0.0f || (v - mn) / v == 0.0f) return 0.0f;
    const float d = v - mn;
    // (127, 255, 0) has green on top: 2 - 0.498 = 1.502, times 60 about 90 degrees. Red on top
    // with more blue than green comes out negative and is lifted by 360.
    float h = r == v ? (g - b) / d : g == v ? 2.0f + (b - r) / d : 4.0f + (r - g) / d;
    h *= 60.0f;
    if (h < 0.0f) h += 360.0f;
    return h;
}

// ---------------------------------------------------------------- static drawers

void CColorPalette::DrawGrad(TBpp32 hue, CImage32* image)
{
    if (!image) return;
    const int w = image->Width(), h = image->Height();
    // The value ramp divides by h - 1.
    if (w < 1 || h < 2) return;
    for (int y = 0; y < h; ++y) {
        TBpp32* row = image->PixelAddress(0, y);
        if (!row) continue;
        const uint8_t dark = uint8_t(double(y) / double(h - 1) * 255.0);
        TBpp32 c0 = WHITE, c1 = hue;
        c1.a = 0xFF;
        if (y >= 1) {
            PixelSet(&c0, &BLACK, dark);
            PixelSet(&c1, &BLACK, dark);
        }
        if (y == h - 1) c0 = c1 = BLACK;
        if (y == 0) c0 = WHITE;
        row[0] = c0;
        row[w - 1] = c1;
        // The divisor is w, not w - 1: the right column itself is never reached.
        for (int x = 1; x < w - 1; ++x) {
            row[x] = c0;
            PixelSet(&row[x], &c1, uint8_t((255 * x) / w));
        }
    }
    // A one-column square: the white corner is drawn last.
    image->PixelSet(0, 0, WHITE);
}

void CColorPalette::DrawCurrent(CImage32* image, int x, int y, double scale)
{
    if (!image) return;
    scale = SafeScale(scale);
    // Read before any disc is drawn, since the first one covers this pixel.
    const TBpp32 c = image->PixelGet(x, y);
    TBpp32 ring = {0xFFD0D0D0u};
    const int luma = int(ARGB2Y(c));
    // Bright colours get a darker ring: the blend towards GREY runs from 0 at luma 160 to (65025 -
    // 40800) / 95 = 255 at luma 255.
    if (luma >= 160) PixelSet(&ring, &GREY, uint8_t((luma * 255 - 40800) / 95));
    // Largest first: each smaller disc leaves a rim of the one before.
    FillDisc(image, x, y, 7.0 * scale, ring);
    FillDisc(image, x, y, 6.0 * scale, WHITE);
    FillDisc(image, x, y, 4.0 * scale, c);
}

void CColorPalette::DrawForeBG(CImage32* view, TBpp32 foreground, TBpp32 background, int areaSize,
                               int swatchSize, bool highlight, double scale)
{
    if (!view || swatchSize <= 0 || areaSize <= 0) return;
    const int t = FrameThickness(scale);
    const int n = swatchSize, at = areaSize - swatchSize;
    // Drawn first so that the foreground covers it where the two overlap.
    view->Fill(at, at, n, n, background, 255);
    CVazavUI::DrawRings(view, at, at, n, n, t, BLACK, 128);
    view->Fill(0, 0, n, n, foreground);
    if (highlight)
        CVazavUI::DrawRings(view, 0, 0, n, n, 2 * t, RED, 255);
    else
        CVazavUI::DrawRings(view, 0, 0, n, n, t, BLACK, 128);
}

void CColorPalette::DrawChecker(CImage32* image, int inset, bool highlight, double scale)
{
    if (!image) return;
    const int t = FrameThickness(scale);
    const int w = image->Width() - 2 * inset, h = image->Height() - 2 * inset;
    if (w > 0 && h > 0) {
        image->FillChecker(inset, inset, w, h, WHITE, TBpp32{0xFFE0E0E0u}, 8 * t, inset, inset);
        CVazavUI::DrawRings(image, inset, inset, w, h, t, GREY, 255);
    }
    if (highlight && image->Width() > 0 && image->Height() > 0)
        CVazavUI::DrawRings(image, 0, 0, image->Width(), image->Height(), 2 * t, RED, 255);
}

void CColorPalette::DrawColor(CImage32* image, TBpp32 colour, double scale)
{
    if (!image || image->Width() <= 0 || image->Height() <= 0) return;
    image->Fill(colour);
    CVazavUI::DrawRings(image, 0, 0, image->Width(), image->Height(), FrameThickness(scale), BLACK, 128);
}

// ---------------------------------------------------------------- layout

void CColorPalette::Initialize()
{
    m_dragSquare = m_dragHue = false;
    InitColor();
    RefreshView(true);
}

void CColorPalette::InitColor() { ResetSlots(); }

void CColorPalette::SetType(int type)
{
    const int t = std::clamp(type, 0, 1);
    // The images belong to the old layout until the next OnResize.
    if (t != m_type) m_laidOut = false;
    m_type = t;
}

void CColorPalette::ResetSlots()
{
    // Slot 0 starts at the bottom left, which is black, and slot 1 at the top left, which is
    // white. Before a layout the height may be 0, and max keeps the row at 0.
    const int bottom = std::max(0, m_square.Height() - 1);
    m_hueRow[0] = m_hueRow[1] = 0;
    m_squareX[0] = m_squareX[1] = 0;
    m_squareY[0] = bottom;
    m_squareY[1] = 0;
    m_hueAngle[0] = m_hueAngle[1] = 0.0;
    m_active = 0;
}

void CColorPalette::OnResize(int w, int h, double scale)
{
    m_scale = SafeScale(scale);
    if (w <= 0 || h <= 0) return;
    // Cleared until a layout succeeds, so an early return below leaves the palette without a
    // picker rather than with images of the old size.
    m_laidOut = false;
    // A view the display cannot hold gets no picker images of that size either.
    if (!m_view.Resize(w, h)) return;
    const int n = int(20.0 * m_scale);
    if (w - n - BAR_GAP <= 0) return;
    if (m_type == 0)
        LayoutBar(w, h, n);
    else
        LayoutRing(w, h);
    if (!m_laidOut) return;
    // Until the first press or OnSpoit the slots follow the new size, so slot 0 stays on the
    // bottom row as the height changes.
    if (!m_touched) ResetSlots();
    RefreshView(true);
}

void CColorPalette::LayoutBar(int w, int h, int n)
{
    const int sw = w - n - BAR_GAP;
    if (h < 2) return;
    m_squareRect.Set(0, 0, sw, h);
    m_barRect.Set(w - n, 0, n, h);
    m_square.Resize(sw, h);
    m_markedSquare.Resize(sw, h);
    m_hueBar.Resize(n, h);
    m_markedBar.Resize(n, h);
    // Hue falls from 360 at the top: with h = 360, row 90 holds 270 and the last row 1. OnSpoit
    // inverts this formula, so the two must change together.
    for (int i = 0; i < h; ++i) m_hueBar.Fill(0, i, n, 1, HueColor(360.0f - 360.0f * float(i) / float(h)));
    for (int k = 0; k < 2; ++k) {
        m_hueRow[k] = std::clamp(m_hueRow[k], 0, h - 1);
        m_squareY[k] = std::clamp(m_squareY[k], 0, h - 1);
        m_squareX[k] = std::clamp(m_squareX[k], 0, sw - 1);
    }
    m_laidOut = true;
}

void CColorPalette::LayoutRing(int w, int h)
{
    const int s = std::min(w, h);
    const int r = s / 2;
    const int c = std::max(18, s / 10);
    // Dividing by 1.43, a little over the square root of 2, keeps the square's corners inside the
    // hole: s = 200 gives r = 100, c = 20, g = 111, a half diagonal of about 78.5 against an inner
    // radius of 80.
    const int g = int(double(r - c) / 1.43 * 2.0);
    // A ring as wide as its radius leaves no hole for the square.
    if (g < 2) return;
    m_ringMask.Resize(s, s);
    m_ringMask.Fill(TBpp8{0});
    FillDisc8(&m_ringMask, r, r, 255);
    // Drawn second, this disc cuts the hole. The soft edges of both become the ring's alpha
    // further down.
    FillDisc8(&m_ringMask, r, r - c, 0);
    m_square.Resize(g, g);
    m_markedSquare.Resize(g, g);
    m_ringImage.Resize(s, s);
    m_ringImage.Fill(TBpp32{0u});
    const int half = s / 2;
    for (int y = 0; y < s; ++y) {
        const TBpp8* mask = m_ringMask.PixelAddress(0, y);
        TBpp32* row = m_ringImage.PixelAddress(0, y);
        if (!mask || !row) continue;
        for (int x = 0; x < s; ++x) {
            if (mask[x].v == 0) continue;
            // Rows grow downwards, so hue runs clockwise from red at the right, matching the cos
            // and sin in UpdateView.
            row[x] = HueColor(AngleDegrees(Atan3(y - half, x - half)));
            row[x].a = mask[x].v;
        }
    }
    m_squareRect.Set(r - g / 2, r - g / 2, g, g);
    m_laidOut = true;
}

// ---------------------------------------------------------------- drawing

void CColorPalette::RefreshView(bool full)
{
    if (!m_laidOut) return;
    const int a = m_active;
    if (m_type == 0) {
        // For a given size the square depends on the hue alone, so a move inside it needs only a
        // new marker.
        if (full || m_dragHue) DrawGrad(m_hueBar.PixelGet(0, m_hueRow[a]), &m_square);
        // Markers go on copies: m_square has to stay unmarked because GetColorBuffer reads colours
        // from it.
        m_markedSquare.Copy(m_square);
        DrawCurrent(&m_markedSquare, m_squareX[a], m_squareY[a], m_scale);
        m_markedBar.Copy(m_hueBar);
        DrawCurrent(&m_markedBar, m_hueBar.Width() / 2, m_hueRow[a], m_scale);
    } else {
        if (full || m_dragHue) DrawGrad(HueRadToHue(m_hueAngle[a]), &m_square);
        m_markedSquare.Copy(m_square);
    }
}

void CColorPalette::UpdateView(TBpp32 background)
{
    m_view.Fill(background);
    if (!m_laidOut) return;
    const int a = m_active;
    if (m_type == 0) {
        m_view.Blt(m_squareRect.x, m_squareRect.y, &m_markedSquare);
        m_view.Blt(m_barRect.x, m_barRect.y, &m_markedBar);
        return;
    }
    CBltInfo<TBpp32> normal;
    normal.type = TBltType::Normal;
    normal.opacity = 255;
    m_view.Blt(&normal, 0, 0, &m_ringImage);
    const int half = m_ringMask.Width() / 2;
    const int corner = half - m_square.Width() / 2;
    m_view.Blt(corner, corner, &m_markedSquare);
    // The middle of the ring band: for a ring 200 wide, 100 - 10 = 90 pixels from the centre.
    const int q = half - CHW() / 2;
    const double angle = std::isfinite(m_hueAngle[a]) ? m_hueAngle[a] : 0.0;
    DrawCurrent(&m_view, half + int(std::cos(angle) * q), half + int(std::sin(angle) * q), m_scale);
    DrawCurrent(&m_view, corner + m_squareX[a], corner + m_squareY[a], m_scale);
}

// ---------------------------------------------------------------- ring geometry

int CColorPalette::CHW() const { return std::max(18, m_ringMask.Width() / 10); }

double CColorPalette::PosToCircleRad(int x, int y) const
{
    return Atan3(y - m_ringMask.Height() / 2, x - m_ringMask.Width() / 2);
}

// Here x and y are offsets from the centre, whereas PosToCircleRad takes a point of the view.
TBpp32 CColorPalette::PosToCircleHue(int x, int y) const { return HueColor(AngleDegrees(Atan3(y, x))); }

TBpp32 CColorPalette::HueRadToHue(double angle) const
{
    if (!std::isfinite(angle)) angle = 0.0;
    const int r = m_ringMask.Width() / 2;
    // The hue is that of a whole pixel near the outer circle: r = 100 and 1 radian give (54, 84).
    // RefreshView and OnSpoit both go through here, so they agree on the square for an angle.
    const int px = int(r * std::cos(angle)), py = int(r * std::sin(angle));
    return HueColor(AngleDegrees(Atan3(py, px)));
}

// ---------------------------------------------------------------- pointer input

void CColorPalette::OnMouseDown(int x, int y, TButtonType button)
{
    m_touched = true;
    if (!m_laidOut) return;
    if (m_squareRect.Inside(x, y)) m_dragSquare = true;
    if (m_type == 0) {
        if (m_barRect.Inside(x, y)) m_dragHue = true;
    } else {
        const int cx = m_ringMask.Width() / 2, cy = m_ringMask.Height() / 2;
        const double dx = x - cx, dy = y - cy;
        const int d = int(std::sqrt(dx * dx + dy * dy));
        const int c = CHW();
        // For a ring 200 wide this accepts d from 82 to 100, since 100 - 20 + 1 < d < 101.
        if (cx - c + 1 < d && d < cx + 1) m_dragHue = true;
    }
    OnMouseMove(x, y, button);
}

void CColorPalette::OnMouseMove(int x, int y, TButtonType button)
{
    (void)button;
    if (!m_laidOut) return;
    const int a = m_active;
    // Clamping lets a drag go on outside the square, with the marker held at its edge.
    const int lx = std::clamp(x - m_squareRect.x, 0, m_squareRect.width - 1);
    const int ly = std::clamp(y - m_squareRect.y, 0, m_squareRect.height - 1);
    if (m_type == 0) {
        if (m_dragSquare) {
            m_squareX[a] = lx;
            m_squareY[a] = ly;
            RefreshView(false);
        }
        if (m_dragHue) {
            // ly serves the bar too: in this layout square and bar share their top and height.
            m_hueRow[a] = ly;
            RefreshView(true);
        }
    } else {
        if (m_dragHue) {
            m_hueAngle[a] = PosToCircleRad(x, y);
            RefreshView(true);
        }
        if (m_dragSquare) {
            m_squareX[a] = lx;
            m_squareY[a] = ly;
            RefreshView(false);
        }
    }
    ReadSlotColor();
}

void CColorPalette::OnMouseUp(int x, int y, TButtonType button)
{
    (void)x, (void)y, (void)button;
    m_dragSquare = m_dragHue = false;
}

void CColorPalette::ReadSlotColor() { m_color[m_active] = GetColorBuffer(); }

TBpp32 CColorPalette::GetColorBuffer() const
{
    return Opaque(m_square.PixelGet(m_squareX[m_active], m_squareY[m_active]));
}

void CColorPalette::SwapColor()
{
    m_active = 1 - m_active;
    // The other slot may have another hue, so the square is redrawn in full; the stored colours
    // stay as they are.
    RefreshView(true);
}

// ---------------------------------------------------------------- eyedropper

unsigned CColorPalette::SearchSquare(TBpp32 hue, TBpp32 c, int& bestX, int& bestY)
{
    DrawGrad(hue, &m_scratch);
    unsigned best = 0xFFFFFFFFu;
    for (int y = 0; y < m_scratch.Height(); ++y) {
        const TBpp32* row = m_scratch.PixelAddress(0, y);
        if (!row) continue;
        for (int x = 0; x < m_scratch.Width(); ++x) {
            const unsigned d = Distance(row[x], c);
            // Strictly less: among equally close pixels the first in row order wins.
            if (d < best) {
                best = d;
                bestX = x;
                bestY = y;
            }
        }
    }
    return best;
}

void CColorPalette::OnSpoit(TBpp32 c)
{
    m_touched = true;
    const int a = m_active;
    // The slot keeps c exactly, even where the square holds only a near match.
    m_color[a] = c;
    // Before a layout there is no square to search; the owner calls again after
    // each resize.
    if (!m_laidOut) return;
    const float hue = ColorHue(c);
    m_scratch.Resize(m_square.Width(), m_square.Height());
    int bx = m_squareX[a], by = m_squareY[a];
    if (m_type == 0) {
        const int h = m_barRect.height;
        // Inverts the bar's ramp: h = 360 and hue 120 give 360 - 120 - 1 = 239, and row 240, which
        // holds that hue, is tried at k = 1.
        const int row0 = h - int(double(h) * hue / 360.0) - 1;
        unsigned best = 0xFFFFFFFFu;
        int bestRow = m_hueRow[a];
        for (int k = -2; k <= 2; ++k) {
            int r = row0 + k;
            // The bar is a closed circle of hues: for hue 0, row0 is the last row, and k = 1 wraps
            // to row 0, where pure red is.
            if (r < 0) r += h;
            if (r >= h) r -= h;
            int x = 0, y = 0;
            const unsigned d = SearchSquare(m_hueBar.PixelGet(1, r), c, x, y);
            if (d < best) {
                best = d;
                bestRow = r;
                bx = x;
                by = y;
            }
        }
        m_hueRow[a] = std::clamp(bestRow, 0, h - 1);
    } else {
        m_hueAngle[a] = Rad(hue);
        SearchSquare(HueRadToHue(m_hueAngle[a]), c, bx, by);
    }
    m_squareX[a] = bx;
    m_squareY[a] = by;
    RefreshView(true);
}

} // namespace zelk
