/*
 * Draws a bound vector of colour swatches as a wrapping grid and turns pointer events into picks,
 * menu requests and reorders. Painting doubles as the layout pass: UpdateView finds how many
 * swatches fit in a row and how many rows there are, and hit testing, placement and the scroll bar
 * use those two numbers until the next paint. A press records its swatch, moves keep the hover
 * swatch current, and the release compares the two to tell a click from a drag. State is kept as
 * indexes, which are checked against the vector's present size before a swatch is read.
 */
#include "_vazav/panel/palette_view.h"

#include "_vazav/document/engine_cms.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <algorithm>

namespace zelk {

namespace {

const TBpp32 kWhite = MakeBpp32(0xFFFFFFFFu);
const TBpp32 kBlack = MakeBpp32(0xFF000000u);
const TBpp32 kRed = MakeBpp32(0xFFFF0000u);
const TBpp32 kBlue = MakeBpp32(0xFF0000FFu);

} // namespace

void CVazavPaletteView::Initialize(QScrollBar* bar, int topOffset, std::vector<CVazavPalette>* swatches)
{
    m_bar = bar;
    m_top = topOffset;
    m_swatches = swatches;
}

int CVazavPaletteView::BarPos() const { return ScrollBarPos(m_bar); }

int CVazavPaletteView::W() const
{
    // At least one pixel, so that the hit test never divides by zero.
    return std::max(int(CVazav::MagDouble(m_large ? 18.2 : 14.0)), 1);
}

void CVazavPaletteView::SetActiveIndex(int i)
{
    if (Valid(i)) m_activeIndex = i;
}

void CVazavPaletteView::SetOnIndex(int i)
{
    if (i == -1 || Valid(i)) m_onIndex = i;
}

void CVazavPaletteView::SetColor(TBpp32 colour)
{
    for (int i = 0; i < Count(); ++i)
        if ((*m_swatches)[size_t(i)].color == colour) {
            m_activeIndex = i;
            return;
        }
}

// The pointer leads into the bound vector, so it must not be kept across an insertion, an erase or
// a reorder.
CVazavPalette* CVazavPaletteView::ActivePalette()
{
    return Valid(m_activeIndex) ? &(*m_swatches)[size_t(m_activeIndex)] : nullptr;
}

bool CVazavPaletteView::DeleteEnabled() const { return Valid(m_activeIndex); }

void CVazavPaletteView::EraseActive()
{
    if (Valid(m_activeIndex)) m_swatches->erase(m_swatches->begin() + m_activeIndex);
    // The erase moves later swatches down by one, so a kept index would name a neighbour.
    ClearIndex();
}

void CVazavPaletteView::Place(int i, int s, int& x, int& y) const
{
    const int S = W();
    // The row length is 0 before the first paint and after painting an empty palette; the clamp
    // keeps the division defined.
    const int perRow = std::max(m_perRow, 1);
    x = i % perRow * S;
    // With 5 a row, S = 14 and s = 10, swatch 7 lands in row 1, column 2, at x 28, y 4.
    y = i / perRow * S - s;
}

void CVazavPaletteView::DrawSwatch(int x, int y, TBpp32 colour)
{
    const int S = W();
    m_image.Fill(x, y, S, S, kWhite);
    m_image.Fill(x + 1, y + 1, S - 2, S - 2, colour);
}

void CVazavPaletteView::UpdateView(QPainter* painter, CVazavEngineCMS* cms)
{
    const int S = W();
    m_image.FillChecker(CVazavUI::Checker0(), CVazavUI::Checker1(), CVazav::MagShift(8));
    const int s = BarPos();
    const int n = Count();
    m_perRow = 0;
    int wraps = 0;
    int x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        DrawSwatch(x, y - s, (*m_swatches)[size_t(i)].color);
        CVazavUI::DrawRings(&m_image, x, y - s, S, S, 1, kBlack, 24);
        x += S;
        if (x + S >= m_image.Width()) {
            // The first wrap fixes the row length. With S = 14 and a width of 70 the wrap comes
            // after swatch 3, giving 4 a row; at 71 it comes one later, giving 5.
            if (m_perRow == 0) m_perRow = i + 1;
            x = 0;
            y += S;
            // A last swatch that fills its row opens no new one: 8 swatches at 4 a row count as 2
            // rows, not 3.
            if (i != n - 1) ++wraps;
        }
    }
    if (m_perRow == 0) m_perRow = n;
    m_rows = wraps + 1;

    const int rings = 2 * CVazav::MagLineWidth();
    if (Valid(m_onIndex)) {
        Place(m_onIndex, s, x, y);
        CVazavUI::DrawRings(&m_image, x, y, S, S, rings, kRed, 128);
    }
    if (Valid(m_activeIndex)) {
        Place(m_activeIndex, s, x, y);
        CVazavUI::DrawRings(&m_image, x, y, S, S, rings, kRed, 196);
    }
    if (m_pressed && Valid(m_onIndex) && Valid(m_pressIndex) && !m_lock) {
        if (m_onIndex != m_pressIndex) m_image.Fill(kWhite, 96);
        Place(m_onIndex, s, x, y);
        DrawSwatch(x, y, (*m_swatches)[size_t(m_pressIndex)].color);
        CVazavUI::DrawRings(&m_image, x, y, S, S, rings, kBlue, 255);
    }

    if (cms) cms->TransformAuto(&m_image);
    m_image.Display(painter, 0, m_top);
}

int CVazavPaletteView::OnResize(int w, int h)
{
    m_image.Resize(w, h);
    if (m_bar) FitScrollBar(m_bar, m_rows, W(), h);
    return 0;
}

int CVazavPaletteView::OnIndex(int x, int y) const
{
    const int S = W();
    // Truncation toward zero puts a point up to one swatch left of (or above) the
    // panel in column (row) 0; anything further out names no swatch, rather than
    // one of the row before.
    const int column = x / S;
    const int row = (y - m_top + BarPos()) / S;
    if (column < 0 || row < 0 || column >= m_perRow || row >= m_rows) return -1;
    const int index = row * m_perRow + column;
    // The last row may be short: 7 swatches at 5 a row give index 8 for row 1, column 3, which
    // names nothing.
    return Valid(index) ? index : -1;
}

NPaletteClick CVazavPaletteView::OnMouseDown(int x, int y, TButtonType button)
{
    m_lastButton = button;
    if (m_swallow) {
        m_swallow = false;
        // Leaving before m_pressed is set keeps the matching release from asking for anything.
        return {};
    }
    const int hit = OnIndex(x, y);
    if (hit == -1) return {};
    if (button != ButtonPrimary && button != ButtonSecondary) return {};
    m_pressed = true;
    m_pressIndex = hit;
    if (button == ButtonPrimary) return {1, hit};
    // A secondary press asks for nothing yet; the menu request comes with the release, if the
    // hover swatch is still the pressed one.
    return {};
}

int CVazavPaletteView::OnMouseMove(int x, int y, TButtonType button)
{
    (void)button;
    m_lastX = x;
    m_lastY = y;
    m_onIndex = OnIndex(x, y);
    return 0;
}

NPaletteClick CVazavPaletteView::OnMouseUp(int x, int y, TButtonType button)
{
    (void)x;
    (void)y;
    (void)button;
    NPaletteClick result;
    // The vector may have changed since the press; both ends must still name swatches.
    if (m_pressed && Valid(m_pressIndex) && Valid(m_onIndex)) {
        const int from = m_pressIndex, to = m_onIndex;
        if (from == to && m_lastButton == ButtonSecondary) {
            result = {2, from};
        } else if (!m_lock) {
            auto& v = *m_swatches;
            // The swatch ends at index to and those between close the gap. From A B C D, 0 to 2
            // gives B C A D and 2 to 0 gives C A B D; with both ends equal the second rotate
            // changes nothing and the result is a plain pick.
            if (from < to)
                std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
            else
                std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
            result = {1, to};
        }
    }
    m_pressed = false;
    m_pressIndex = -1;
    return result;
}

} // namespace zelk
