/*
 * Draws and drives three slider controls: one with several handles, one with a single value mapped
 * through a table, and one made of discrete cells. Mouse handlers take positions in the same
 * coordinates as the bar's rectangle, subtract its left edge and turn the rest into a value; a
 * press inside the rectangle starts a drag that lasts until release, even when the pointer leaves
 * the bar. Painting goes into an off-screen view, rebuilt on every output and then copied to the
 * rectangle's corner. Position and range should be set before values, because placing a value uses
 * the limits or the width in force at that moment.
 */
#include "zelk/panel/track_bars.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/line_draw.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/pixel.h"

#include <climits>
#include <cmath>

namespace zelk {

namespace {

const TBpp32 kDisabled = MakeBpp32(0xFFC0C0C0u);
const TBpp32 kFrame = MakeBpp32(0xFF606060u);
const TBpp32 kStepGrey = MakeBpp32(0xFF808080u);
// Arrow images leave this colour out.
const TBpp32 kArrowKey = MakeBpp32(0xFF0000FFu);

// One-pixel ring around the view; the corners are drawn once.
void DrawFrame(CImage32* image)
{
    // The far edges are kept at 1 or more, so a view one pixel wide or high still gets distinct
    // line ends.
    const int r = image->Width() - 1 > 1 ? image->Width() - 1 : 1;
    const int b = image->Height() - 1 > 1 ? image->Height() - 1 : 1;
    DrawLine(image, 0, 0, r, 0, kFrame, 255);
    DrawLine(image, 0, b, r, b, kFrame, 255);
    DrawLine(image, 0, 1, 0, b - 1, kFrame, 255);
    DrawLine(image, r, 1, r, b - 1, kFrame, 255);
}

// A pixel position as an int column; far-off handles stay far off without
// overflowing the conversion.
int Column(double px)
{
    constexpr double kFar = 1 << 24;
    return int(px < -kFar ? -kFar : px > kFar ? kFar : px);
}

// Centres the arrow on px. The left edge is cut to a whole pixel: an arrow 7 wide at px 10 starts
// at 6.5, so at column 6.
void DrawArrow(CImageView* view, const CImage32& arrow, double px, int top)
{
    CBltInfo<TBpp32> info;
    info.type = TBltType::Key;
    info.keyColor = kArrowKey;
    info.opacity = 255;
    view->Blt(&info, Column(px - arrow.Width() / 2.0), top, &arrow);
}

} // namespace

// Fills columns 0 to n - 1 with a gradient and marks column n with the strong colour. A negative n
// paints nothing, not even the marker.
void DrawTrackbarGrad(CImage32* image, int n)
{
    if (!image || n < 0) return;
    const int w = image->Width();
    if (w <= 0) return;
    const TBpp32 light = UIColorHighlight2();
    const TBpp32 strong = UIColorHighlight3();
    const TBpp32 mid = UIColorHighlight();
    const int last = n < w ? n : w;
    for (int y = 0; y < image->Height(); ++y) {
        for (int x = 0; x < last; ++x) {
            image->PixelSet(x, y, light);
            // The blend strength follows the full width, not n, so a column keeps its shade while
            // the handle moves. With w = 200, column 50 gets 255 * 50 / 200 = 63.
            image->PixelSet(x, y, mid, uint8_t(255 * x / w));
        }
        image->PixelSet(n, y, strong);
    }
}

// ---- multi-handle bar ----

CMultiTrackBar::CMultiTrackBar() : m_rect(0, 0, 100, 10) {}

void CMultiTrackBar::InitPos(int x, int y, int w, int h)
{
    m_rect.Set(x, y, w, h);
    m_view.Resize(w, h);
    m_background.Resize(m_view.Width(), m_view.Height());
    m_background.Fill(MakeBpp32(0xFFFFFFFFu));
}

// A non-finite argument or an empty range leaves the old range whole. The lower limit is reset to
// viewMin, so SetMinOp has to come after this call. Handles already added are not clamped again
// here.
void CMultiTrackBar::InitRange(double viewMin, double viewMax, double upperLimit)
{
    if (!std::isfinite(viewMin) || !std::isfinite(viewMax) || !std::isfinite(upperLimit)) return;
    if (viewMin == viewMax) return;
    m_viewMin = viewMin;
    m_viewMax = viewMax;
    m_upper = upperLimit;
    m_lower = viewMin;
}

void CMultiTrackBar::SetMinOp(double lowerLimit)
{
    if (std::isfinite(lowerLimit)) m_lower = lowerLimit;
}

void CMultiTrackBar::UpperLimit(double* v) const
{
    if (*v > m_upper) *v = m_upper;
}

void CMultiTrackBar::LowerLimit(double* v) const
{
    if (*v < m_lower) *v = m_lower;
}

// Any non-finite value, positive infinity included, becomes the lower limit. That limit is also
// applied last, so it wins if the two limits cross.
double CMultiTrackBar::Clamp(double v) const
{
    if (!std::isfinite(v)) return m_lower;
    UpperLimit(&v);
    LowerLimit(&v);
    return v;
}

// Decides where handle i may go. With order kept, a value that reaches or passes a neighbour is
// set back by the gap: between handles at 10 and 30 with gap 1, a request for 35 gives 29, while
// 29.5 stays as it is. The range limits come last.
double CMultiTrackBar::Placed(int i, double v) const
{
    if (m_keepOrder) {
        const size_t k = size_t(i);
        if (i >= 1 && m_handles[k - 1] >= v) v = m_handles[k - 1] + m_gap;
        if (k + 1 < m_handles.size() && v >= m_handles[k + 1]) v = m_handles[k + 1] - m_gap;
    }
    return Clamp(v);
}

void CMultiTrackBar::AddPos(double v) { m_handles.push_back(Clamp(v)); }

double CMultiTrackBar::Pos(int i) const { return ExistsIndex(i) ? m_handles[size_t(i)] : 0.0; }

void CMultiTrackBar::SetPos(int i, double v)
{
    if (ExistsIndex(i)) m_handles[size_t(i)] = Placed(i, v);
}

// Skips the neighbour check but keeps the limits. This matters when several handles are replaced
// in turn: moving 0, 50, 100 to 60, 70, 80 through SetPos would stop the first one at the old 50
// with order kept.
void CMultiTrackBar::SetPosForce(int i, double v)
{
    if (ExistsIndex(i)) m_handles[size_t(i)] = Clamp(v);
}

void CMultiTrackBar::SetMiddle(int m)
{
    // The first and last handles lack a neighbour on one side and are left alone.
    if (m <= 0 || m + 1 >= Count()) return;
    const size_t k = size_t(m);
    m_handles[k] = Placed(m, (m_handles[k - 1] + m_handles[k + 1]) * 0.5);
}

int CMultiTrackBar::Nearest(double v) const
{
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < Count(); ++i) {
        const double d = std::fabs(m_handles[size_t(i)] - v);
        // The strict comparison gives ties to the lowest index, so of several handles on one value
        // the first is picked. Without handles the answer stays -1.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int CMultiTrackBar::NearestIndex(int px) const
{
    double v;
    ViewToValue(px, &v);
    return Nearest(v);
}

// px counts from the bar's left edge. For a range of 0 to 255 over 100 pixels, px 40 gives 102,
// and ValueToView turns 102 back into 40.
void CMultiTrackBar::ViewToValue(double px, double* v) const
{
    // A bar without width has only its left end.
    const int w = m_rect.width;
    *v = w > 0 ? m_viewMin + (m_viewMax - m_viewMin) / w * px : m_viewMin;
}

void CMultiTrackBar::ValueToView(double v, double* px) const
{
    const double range = m_viewMax - m_viewMin;
    *px = range != 0.0 ? (v - m_viewMin) * (m_rect.width / range) : 0.0;
}

// Image and top are added as a pair, so one index serves both lists. Arrow i belongs to handle i.
void CMultiTrackBar::AddArrow(const CImage32& image, int top)
{
    m_arrows.push_back(image);
    m_arrowTops.push_back(top);
}

const CImage32* CMultiTrackBar::ArrowImg(int i) const
{
    return i >= 0 && i < ArrowNum() ? &m_arrows[size_t(i)] : nullptr;
}

void CMultiTrackBar::OnMouseDown(int x, int y)
{
    if (!m_enabled || m_handles.empty() || !m_rect.Inside(x, y)) return;
    double v;
    ViewToValue(x - m_rect.x, &v);
    m_dragging = true;
    // The handle is chosen once per press. Later moves keep to this index even when another handle
    // is nearer to the pointer.
    m_dragIndex = Nearest(v);
    // Runs the move at once, so a click without a drag already brings the handle to the pointer.
    OnMouseMove(x, y);
}

void CMultiTrackBar::OnMouseMove(int x, int y)
{
    (void)y;
    if (!m_enabled || m_handles.empty() || !m_dragging || !ExistsIndex(m_dragIndex)) return;
    double v;
    ViewToValue(x - m_rect.x, &v);
    m_handles[size_t(m_dragIndex)] = Placed(m_dragIndex, v);
}

void CMultiTrackBar::OnMouseUp(int x, int y)
{
    (void)x, (void)y;
    m_dragging = false;
}

void CMultiTrackBar::UpdateView(double scale)
{
    if (!m_enabled) {
        m_view.Fill(kDisabled);
        return;
    }
    m_view.Blt(0, 0, &m_background);
    if (Count() == 1) {
        double px;
        ValueToView(m_handles[0], &px);
        if (ArrowNum() > 0)
            DrawArrow(&m_view, m_arrows[0], px, m_arrowTops[0]);
        else
            DrawTrackbarGrad(&m_view, Column(px));
    } else {
        CPolygonInfo info(true);
        CPolyPoints triangle(3);
        for (int i = 0; i < Count(); ++i) {
            double px;
            ValueToView(m_handles[size_t(i)], &px);
            if (const CImage32* arrow = ArrowImg(i)) {
                DrawArrow(&m_view, *arrow, px, m_arrowTops[size_t(i)]);
                continue;
            }
            // The tip touches the top edge at the handle's position. At scale 2 the base lies at y
            // = 14 and is 12 wide.
            triangle[0] = CVector2<double>(px, 0.0);
            triangle[1] = CVector2<double>(px + 3 * scale, 7 * scale);
            triangle[2] = CVector2<double>(px - 3 * scale, 7 * scale);
            FillPolygon(&info, &m_view, triangle, MakeBpp32(0xFF000000u), 255);
        }
    }
    DrawFrame(&m_view);
}

void CMultiTrackBar::Blt(CImage32* target, double scale)
{
    UpdateView(scale);
    if (target) target->Blt(m_rect.x, m_rect.y, &m_view);
}

void CMultiTrackBar::Display(QPainter* painter, double scale)
{
    UpdateView(scale);
    m_view.Display(painter, m_rect.x, m_rect.y);
}

// ---- single-value bar ----

CSingleTrackBar::CSingleTrackBar() : m_rect(0, 0, 100, 10) {}

void CSingleTrackBar::InitPos(int x, int y, int w, int h)
{
    m_rect.Set(x, y, w, h);
    m_view.Resize(w, h);
    m_background.Resize(m_view.Width(), m_view.Height());
    m_background.Fill(MakeBpp32(0xFFFFFFFFu));
}

// The current value is not raised here; the new minimum counts from the next SetValue.
void CSingleTrackBar::SetMinValue(double v)
{
    if (std::isfinite(v)) m_minValue = v;
}

void CSingleTrackBar::SetValue(double v)
{
    if (!std::isfinite(v) || v < m_minValue) v = m_minValue;
    m_value = v;
    // The handle is a pixel position worked out from the present width. InitPos does not recompute
    // it, so after a resize the value has to be set again to move the handle.
    const double pos = m_table.GetPos(v, m_rect.width);
    m_handle = std::isfinite(pos) ? pos : 0.0;
}

void CSingleTrackBar::TakePointer(int x)
{
    const double px = double(x) - m_rect.x;
    m_handle = px < 0.0 ? 0.0 : px;
    const double v = m_table.GetValue(m_handle, m_rect.width);
    // When the table gives no finite value, the last value stays, though the handle still follows
    // the pointer.
    if (std::isfinite(v)) m_value = v;
    UpdateView();
}

void CSingleTrackBar::OnMouseDown(int x, int y)
{
    if (!m_enabled || !m_rect.Inside(x, y)) return;
    m_dragging = true;
    TakePointer(x);
}

void CSingleTrackBar::OnMouseMove(int x, int y)
{
    (void)y;
    if (m_dragging) TakePointer(x);
}

void CSingleTrackBar::OnMouseUp(int x, int y)
{
    (void)x, (void)y;
    m_dragging = false;
}

void CSingleTrackBar::UpdateView()
{
    if (!m_enabled) {
        m_view.Fill(kDisabled);
        return;
    }
    m_view.Blt(0, 0, &m_background);
    // The handle has no upper bound; columns past the view are not drawn.
    DrawTrackbarGrad(&m_view, Column(m_handle));
    DrawFrame(&m_view);
}

void CSingleTrackBar::Blt(CImage32* target)
{
    UpdateView();
    if (target) target->Blt(m_rect.x, m_rect.y, &m_view);
}

void CSingleTrackBar::Display(QPainter* painter)
{
    UpdateView();
    m_view.Display(painter, m_rect.x, m_rect.y);
}

// ---- step bar ----

CStepTrackBar::CStepTrackBar() : m_rect(0, 0, 100, 10) {}

void CStepTrackBar::InitPos(int x, int y, int w, int h)
{
    m_rect.Set(x, y, w, h);
    m_view.Resize(w, h);
}

void CStepTrackBar::InitRange(int minimum, int maximum, int value)
{
    m_min = minimum;
    m_max = maximum;
    m_value = value;
}

void CStepTrackBar::SetValue(int v)
{
    double d = v;
    if (d < m_min) d = m_min;
    if (d > m_max) d = m_max;
    m_value = d;
}

// Counts the values from minimum to maximum, both included: 0 to 4 gives 5. A maximum below the
// minimum counts as 1, so the result is at least 1.
int CStepTrackBar::Step() const
{
    const double span = std::trunc(m_max - m_min);
    if (span < 0.0) return 1;
    // A span of the whole int range would not fit; no view is that wide anyway.
    if (span >= double(INT_MAX - 1)) return INT_MAX;
    return int(span) + 1;
}

void CStepTrackBar::TakePointer(int x)
{
    const int c = CellWidth();
    double px = double(x) - m_rect.x;
    if (px > m_rect.width) px = m_rect.width;
    // Cells of no width cannot be told apart: the press means the minimum.
    double v = c > 0 ? std::trunc(px / c + m_min) : m_min;
    // The right edge can land one past the last cell: with a range of 1 to 5 and cells of 20 in a
    // width of 100, px 100 gives 6, brought back to 5. Positions left of the bar come back to the
    // minimum.
    if (v < m_min) v = m_min;
    if (v > m_max) v = m_max;
    m_value = v;
    UpdateView();
}

void CStepTrackBar::OnMouseDown(int x, int y)
{
    if (!m_enabled || !m_rect.Inside(x, y)) return;
    m_dragging = true;
    TakePointer(x);
}

void CStepTrackBar::OnMouseMove(int x, int y)
{
    (void)y;
    if (m_enabled && m_dragging) TakePointer(x);
}

void CStepTrackBar::OnMouseUp(int x, int y)
{
    (void)x, (void)y;
    m_dragging = false;
}

void CStepTrackBar::UpdateView()
{
    if (!m_enabled) {
        m_view.Fill(kDisabled);
        return;
    }
    m_view.Fill(kStepGrey);
    const int c = CellWidth();
    // Without cell width only the grey shows (and the loop stays bounded by the view).
    if (c <= 0) return;
    TBpp32 on = UIColorHighlight2();
    const TBpp32 mid = UIColorHighlight();
    // Mixes the two highlight colours about half and half for the filled cells.
    PixelSet(&on, &mid, 128);
    const TBpp32 off = MakeBpp32(0xFFFFFFFFu);
    const int h = m_view.Height() - 2;
    for (double v = std::trunc(m_min); v <= m_max; v += 1.0) {
        // The offset of 1 and the width of c - 2 let the grey show as separators. With c = 20 the
        // cells cover columns 1 to 18 and 21 to 38, leaving 19 and 20 grey.
        const int left = int(std::trunc((v - m_min) * c)) + 1;
        if (left >= m_view.Width()) break;
        // The cell of the current value counts as filled: with minimum 1 and value 3, three cells
        // are lit.
        m_view.Fill(left, 1, c - 2, h, v <= m_value ? on : off, 255);
    }
}

void CStepTrackBar::Display(QPainter* painter)
{
    UpdateView();
    m_view.Display(painter, m_rect.x, m_rect.y);
}

} // namespace zelk
