/*
 * Draws input/output curves into an image and turns pointer events into edits of their control
 * points. A press must first land near the line; it then takes hold of a control point or inserts
 * one, and moves shift that point until a release or a removal ends the drag. The editor keeps
 * just the area's size and the drag state, while the curve is handed in with each call, so the
 * remembered index has meaning only for the curve that was pressed. The tone curve passes in its
 * selected channel and paints all four.
 */
#include "zelk/panel/curve_editor.h"

#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/geometry.h"
#include "zelk/core/pixel.h"

#include <cmath>
#include <limits>

namespace zelk {

namespace {

const TBpp32 kBlack = MakeBpp32(0xFF000000u);
const TBpp32 kWhite = MakeBpp32(0xFFFFFFFFu);
// Anchors and the curve line are hit within this many 1/256 of the square.
constexpr double kHitPixels = 7.0;

// The distance to the nearest point of the sampled line. The segment test only
// counts feet of perpendiculars inside a segment, so beyond the ends (and outside a
// bend) the nearest sample point is the answer.
double DistanceToLine(const CInputOutputCurve& curve, double x, double y)
{
    // Infinity is below no tolerance, so a curve without samples is never hit.
    if (curve.Samples().empty()) return std::numeric_limits<double>::infinity();
    int segment = -1;
    const double foot = curve.LineDistance(x, y, &segment);
    const double vertex = NearestVertex(curve.Samples(), x, y, nullptr);
    return segment >= 0 && foot < vertex ? foot : vertex;
}

} // namespace

// ---- drawing ----

void CCurveDraw::DrawBG(CImage32* image)
{
    const int w = image->Width();
    const int h = image->Height();
    image->Fill(kWhite);
    DrawLine(image, w / 2, 0, w / 2, h, kBlack, 32);
    DrawLine(image, 0, h / 2, w, h / 2, kBlack, 32);
}

int CCurveDraw::PosY(const std::vector<double>& samples, int px, int w, int h)
{
    // Too few samples give the same row as output 0, just below the image.
    if (w <= 0 || samples.size() < 256) return h;
    // For w = 256, column 128 gives 127.5 and so sample 127. The last column gives 254; sample 255
    // is reached only from px = w on.
    int index = int(double(px) / w * 255);
    index = index < 0 ? 0 : index > 255 ? 255 : index;
    const double r = std::round(samples[size_t(index)]);
    return int((255.0 - r) / 255.0 * h);
}

void CCurveDraw::DrawCurve(CImage32* image, const CInputOutputCurve& curve, TBpp32 colour, int opacity)
{
    std::vector<double> samples;
    curve.GetCurve8(samples);
    const int w = image->Width();
    const int h = image->Height();
    const uint8_t op = uint8_t(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity);
    int prev = 0;
    for (int px = 0; px < w; ++px) {
        const int y = PosY(samples, px, w, h);
        // Starting from the first column's own row keeps a run from being drawn down from row 0.
        if (px == 0) prev = y;
        if (std::abs(y - prev) < 2) {
            image->PixelSet(px, y, colour, op);
        } else {
            // Steep parts stay connected: the run from the previous row to this one.
            const int step = y > prev ? 1 : -1;
            // Starts one past the previous row, which is already painted, and includes y: from 10
            // to 14 it sets rows 11 to 14, from 10 to 7 rows 9 to 7.
            for (int row = prev + step; row != y + step; row += step) image->PixelSet(px, row, colour, op);
        }
        prev = y;
    }
}

void CCurveDraw::DrawAnchor(CImage32* image, const CInputOutputCurve& curve)
{
    const int w = image->Width();
    const int h = image->Height();
    const CPoints& points = curve.Points();
    for (size_t i = 0; i < points.size(); ++i) {
        const int ax = int(w * points[i].x);
        const int ay = h - int(h * points[i].y);
        image->Fill(ax - 3, ay - 3, 6, 6, kBlack);
        if (i == 0 || i + 1 == points.size()) image->Fill(ax - 1, ay - 1, 2, 2, kWhite);
    }
}

// ---- editing ----

void CCurveEdit::Resize(int w, int h)
{
    // Both sides are divisors in the pixel mappings, so neither may be 0.
    m_width = w < 1 ? 1 : w;
    m_height = h < 1 ? 1 : h;
}

void CCurveEdit::OnMouseDown(CInputOutputCurve& curve, int px, int py, int button)
{
    m_pressed = true;
    const double x = PressX(px);
    const double y = PressY(py);
    const double tolerance = kHitPixels / m_width;
    // The tolerance is in curve units and comes from the width alone: in a 256 x 128 area it spans
    // 7 pixels across but 3.5 down. The negated test also turns away a distance that is not a
    // number.
    if (!(DistanceToLine(curve, x, y) < tolerance)) return;
    int i = 0;
    const double d = curve.VertexDistance(x, y, &i);
    if (d < tolerance) {
        if (button == 1) {
            m_dragging = true;
            m_dragIndex = i;
            // Applies the press position at once, so the point jumps to the pointer without
            // waiting for a move; a press outside the unit square can already remove it here.
            OnMouseMove(curve, px, py, button);
        } else if (button == 2 && curve.CanRemove(i)) {
            curve.Remove(i);
        }
        return;
    }
    if (button != 1) return;
    // The new point goes beside point i: with i = 1 at x = 0.5, a press at 0.6 inserts at index 2
    // and one at 0.4 at index 1, pushing the old point up.
    const int at = x > curve.Points()[size_t(i)].x ? i + 1 : i;
    if (!curve.Add(x, y, at)) return;
    m_dragging = true;
    m_dragIndex = at;
    OnMouseMove(curve, px, py, button);
}

void CCurveEdit::OnMouseMove(CInputOutputCurve& curve, int px, int py, int button)
{
    (void)button;
    if (!m_dragging) return;
    const CPoints& points = curve.Points();
    const int count = int(points.size());
    // The owner may have replaced the curve since the press.
    if (m_dragIndex < 0 || m_dragIndex >= count) {
        m_dragging = false;
        return;
    }
    double x = PressX(px);
    double y = PressY(py);
    // Dragging a point out of the square deletes it; one that cannot be removed is clamped to the
    // border below. With the press mapping, py = H gives y = -1/H and is outside, while px = W
    // gives exactly 1 and is still inside.
    if ((x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0) && curve.CanRemove(m_dragIndex)) {
        curve.Remove(m_dragIndex);
        m_dragging = false;
        return;
    }
    x = x < 0.0 ? 0.0 : x > 1.0 ? 1.0 : x;
    y = y < 0.0 ? 0.0 : y > 1.0 ? 1.0 : y;
    const size_t k = size_t(m_dragIndex);
    // Keeps x strictly between the neighbours, as points stay ordered by index: with the left
    // neighbour at 0.5, a drag to 0.4 stops at 0.5001.
    if (m_dragIndex >= 1 && x <= points[k - 1].x) x = points[k - 1].x + 0.0001;
    if (m_dragIndex + 1 < count && x >= points[k + 1].x) x = points[k + 1].x - 0.0001;
    curve.Set(x, y, m_dragIndex);
}

void CCurveEdit::OnMouseUp(CInputOutputCurve& curve, int px, int py, int button)
{
    (void)curve, (void)px, (void)py, (void)button;
    Release();
}

bool CCurveEdit::OnVertex(const CInputOutputCurve& curve, int px, int py, double* distance) const
{
    const double x = double(px) / m_width;
    const double y = 1.0 - double(py) / m_height;
    const double d = curve.VertexDistance(x, y, nullptr) * 256;
    if (distance) *distance = d;
    return d < kHitPixels;
}

bool CCurveEdit::OnLine(const CInputOutputCurve& curve, int px, int py, double* distance) const
{
    const double x = double(px) / m_width;
    const double y = 1.0 - double(py) / m_height;
    const double d = DistanceToLine(curve, x, y) * 256;
    if (distance) *distance = d;
    return d < kHitPixels;
}

// ---- tone curve ----

CToneCurve::CToneCurve() { Init(); }

void CToneCurve::Init()
{
    m_channel = Master;
    for (CInputOutputCurve& c : m_curves) c.Clear();
}

void CToneCurve::ApplyToRGB()
{
    m_curves[Red] = m_curves[Master];
    m_curves[Green] = m_curves[Master];
    m_curves[Blue] = m_curves[Master];
}

void CToneCurve::OnMouseDown(int px, int py, int button) { m_edit.OnMouseDown(Selected(), px, py, button); }

void CToneCurve::OnMouseMove(int px, int py, int button)
{
    // Runs on every move, dragging or not, so while the master is selected, separate edits of red,
    // green and blue are overwritten.
    if (Index(m_channel) == Master) ApplyToRGB();
    m_edit.OnMouseMove(Selected(), px, py, button);
}

void CToneCurve::OnMouseUp(int px, int py, int button)
{
    (void)px, (void)py, (void)button;
    m_edit.Release();
}

void CToneCurve::Draw(CImage32* image) const
{
    static const TBpp32 colours[4] = {MakeBpp32(0xFF000000u), MakeBpp32(0xFFFF0000u), MakeBpp32(0xFF00FF00u),
                                      MakeBpp32(0xFF0000FFu)};
    CCurveDraw::DrawBG(image);
    const int selected = Index(m_channel);
    for (int c = 0; c < 4; ++c)
        CCurveDraw::DrawCurve(image, m_curves[c], colours[c], c == selected ? 255 : 32);
    // Anchors come last, so no curve covers them.
    CCurveDraw::DrawAnchor(image, m_curves[selected]);
}

} // namespace zelk
