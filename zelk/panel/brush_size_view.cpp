/*
 * Lays out, paints and hit-tests a scrolled grid of brush sizes. Either DoResize fixes the column
 * and row counts that UpdateView paints by, so a list that outgrows them is shown only in part
 * until the next resize. Painting goes to m_work, which is then copied to m_display and shown from
 * there.
 */
#include "zelk/panel/brush_size_view.h"

#include "zelk/blend/plain_circle_fill.h"
#include "zelk/core/pixel.h"
#include "zelk/core/string_util.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/text_render.h"
#include "zelk/panel/vazav_ui.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// Rounds up: 11 sizes in 5 columns give 15 / 5 = 3 rows, and an empty list gives 4 / 5 = 0.
// Columns must be at least 1.
int RowsFor(size_t count, int columns) { return int((count + size_t(columns) - 1) / size_t(columns)); }

} // namespace

int CVazavBrushSizeView::SW() { return CVazav::MagInt(40); }
int CVazavBrushSizeView::SH() { return CVazav::MagInt(50); }
int CVazavBrushSizeView::BarPos() const { return ScrollBarPos(m_bar); }

void CVazavBrushSizeView::DoResize(const std::vector<double>& sizes, int w, int h)
{
    m_work.Resize(w, h);
    m_display.Resize(w, h);
    m_columns = std::max(1, w / SW());
    m_rows = RowsFor(sizes.size(), m_columns);
}

void CVazavBrushSizeView::DoResize(const std::vector<double>& sizes)
{
    if (m_columns <= 0) m_columns = 1;
    // The column count is that of the last layout; at 5 columns the cap of 20 rows leaves room for
    // 100 sizes.
    m_rows = std::min(RowsFor(sizes.size(), m_columns), MAX_ROWS);
    m_work.Resize(SW() * m_columns, SH() * m_rows);
    m_display.Resize(SW() * m_columns, SH() * m_rows);
}

std::wstring CVazavBrushSizeView::Label(double size)
{
    if (size < 100.0 && size != std::floor(size)) return QString::number(size, 'f', 1).toStdWString();
    return IntToStringN(int(size));
}

void CVazavBrushSizeView::UpdateView(QPainter* painter, const std::vector<double>& sizes)
{
    const bool dark = CVazav::DarkMode();
    m_work.Fill(MakeBpp32(dark ? 0xFF4A4747u : 0xFFF0F0F0u));

    const int sw = SW(), sh = SH();
    CCircleInfo<TBpp32> disc;
    disc.color = MakeBpp32(dark ? 0xFFF0F0F0u : 0xFF202020u);
    disc.opacity = 255;
    disc.antiAlias = true;
    disc.destAlpha = true;
    // For a cell 50 high this is 12 in dark mode and 14 otherwise, so discs stop growing at size
    // 24 or 28.
    const int maxRadius = int(sh * (dark ? 0.25 : 0.28));

    CTextRender text;
    text.SetCharSize(CVazav::MagInt(10));
    text.SetColor(MakeBpp32(dark ? 0xFFF0F0F0u : 0xFF404040u));

    const TBpp32 cell = MakeBpp32(dark ? 0xFF5C5C5Cu : 0xFFFFFFFFu);
    const TBpp32 hover = dark ? UIColorHighlight() : UIColorHighlight2();
    const int scroll = BarPos();
    size_t k = 0;
    for (int r = 0; r < m_rows && k < sizes.size(); ++r) {
        for (int c = 0; c < m_columns && k < sizes.size(); ++c, ++k) {
            const int x0 = sw * c, y0 = sh * r - scroll;
            m_work.Fill(x0 + 1, y0 + 1, sw - 2, sh - 2, cell, 255);
            if (int(k) == m_act) m_work.Fill(x0 + 1, y0 + 1, sw - 2, sh - 2, hover, m_pressed ? 255 : 127);
            const double size = sizes[k];
            // The 5 lifts the disc above the label and does not follow the scale.
            const CCirclePos pos{double(x0 + sw / 2), double(y0 + sh / 2 - 5),
                                 std::min(double(maxRadius), size / 2.0)};
            FillCircle(&disc, &m_work, &pos);
            const std::wstring label = Label(size);
            NRECT box;
            // This call fills box, whose width and height the second call needs to centre the
            // label near the cell's bottom.
            text.DrawString(&m_work, label, 0, 0, &box, false);
            text.DrawString(&m_work, label, x0 + sw / 2 - box.width / 2, y0 + sh - 2 - box.height, &box,
                            true);
        }
    }
    m_display.Blt(0, 0, &m_work);
    m_display.Display(painter, 0, 0);
}

bool CVazavBrushSizeView::SetAct(int x, int y)
{
    const int old = m_act;
    const int column = x / SW();
    const int row = (y + BarPos()) / SH();
    m_act = -1;
    // The sign of x is tested because -5 / 40 truncates to column 0. With 40 x 50 cells, 5 columns
    // and a scroll of 30, the point (90, 80) gives column 2, row 110 / 50 = 2 and index 12.
    if (x >= 0 && y >= 0 && column < m_columns) m_act = row * m_columns + column;
    return m_act != old;
}

} // namespace zelk
