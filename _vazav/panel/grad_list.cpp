/*
 * Draws gradients over a checkerboard and turns pointer input into edits: picking and reordering
 * in a list, moving anchors along a bar. Both pieces need OnResize before they draw, since it
 * sizes their images and, for the list, sets up the row cache. The pointer handlers change only
 * data and state; the picture follows at the next UpdateView. The list edits the vector given to
 * Init in place, while the bar receives its gradient with each call and keeps only anchor indices.
 */
#include "_vazav/panel/grad_list.h"

#include "_vazav/edit/edit_gradient.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/grad_preview.h"
#include "zelk/panel/vazav_ui.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

void FillStripChecker(CImage32& image)
{
    image.FillChecker(MakeBpp32(0xFFFFFFFFu), MakeBpp32(0xFFD0D0D0u), CVazav::MagShift(8));
}

// One-pixel outline of (x0, y0) .. (x1, y1): full top and bottom rows, sides between.
void Outline(CImage32& image, int x0, int y0, int x1, int y1, TBpp32 c)
{
    DrawLine(&image, x0, y0, x1, y0, c, 255);
    DrawLine(&image, x0, y1, x1, y1, c, 255);
    // With fewer than two rows between top and bottom there is nothing left for the sides to
    // cover.
    if (y1 - y0 < 2) return;
    DrawLine(&image, x0, y0 + 1, x0, y1 - 1, c, 255);
    DrawLine(&image, x1, y0 + 1, x1, y1 - 1, c, 255);
}

void FillSquare(CImage32& image, int cx, int cy, int side, TBpp32 c)
{
    // An odd side centres exactly: side 9 covers cx - 4 to cx + 4. An even side reaches one pixel
    // further left and up than right and down.
    image.Fill(cx - side / 2, cy - side / 2, side, side, c);
}

} // namespace

void DrawGradPreview(CImage32& image, CVazavControl* control, const CGradMapMaker& gradient, bool writeTables)
{
    const int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0 || !control) return;
    FillStripChecker(image);
    const int mode = control->gradColor;
    const bool custom = mode == GradColorCustom;
    TGradType type = control->gradType;
    TGradSpread spread = control->gradSpread;
    if (custom) {
        type = gradient.GetType();
        spread = gradient.GetSpread();
    }
    CGradParam param = GradPreviewParam(w, h, type, spread, custom ? gradient.GetAA() : true);
    const TBpp32 fg = control->Color(), bg = control->ColorBG();
    if (custom) {
        // A stroke may be filling with the tool's tables right now: then the chip draws
        // from tables of its own and leaves the tool's for the next paint.
        CGradMap<TBpp32> own;
        CGradMap<TBpp32>& map = writeTables ? control->gradMap32 : own;
        map.m_type = type;
        map.m_spread = spread;
        map.m_aa = gradient.GetAA();
        // If the table cannot be made, the bare checkerboard stays as the picture.
        if (gradient.Make(&map, fg, bg)) DrawGradMap(image, param, map);
        if (writeTables) gradient.Make(&control->gradMap64, fg, bg);
        return;
    }
    CImageTile<CImage32> tiles;
    // The checkerboard goes into the tiles first, so the two-colour gradient is laid over it there
    // and the result copied back. A failure at either step leaves the checkerboard in image.
    if (!tiles.Resize(w, h) || !tiles.Copy(&image)) return;
    const NRECT whole{0, 0, w, h};
    if (DrawGrad(tiles, nullptr, whole, 0, 0, param, fg, bg, mode, nullptr)) tiles.Export(&image);
}

// ---- gradient list ----

int CVazavGradList::RowHeight() { return CVazav::MagInt(30); }

void CVazavGradList::Init(std::vector<CGradMapMaker>* grads, QScrollBar* bar)
{
    m_grads = grads;
    m_bar = bar;
}

int CVazavGradList::Scroll() const { return m_bar ? ScrollBarPos(m_bar) : 0; }

int CVazavGradList::RowAt(int y) const
{
    // Integer division rounds toward zero, so a y slightly above the first row would also give row
    // 0; the separate sign test rejects it. With rows of 30 and a scroll of 45, y = 20 gives 65 /
    // 30, row 2.
    const int r = (y + Scroll()) / RowHeight();
    return y + Scroll() >= 0 && r < Count() ? r : -1;
}

int CVazavGradList::InsertIndex() const { return RowAt(m_y); }

void CVazavGradList::SetIndex(int i)
{
    // Out-of-range values are ignored, including the -1 from RowAt, so a press below the last row
    // keeps the selection.
    if (i >= 0 && i < Count()) m_index = i;
}

void CVazavGradList::OnResize(int w, int h)
{
    m_image.Resize(w, h);
    FitScrollBar(m_bar, Count(), RowHeight(), h);
    // SetCapacity only stores the number; the Resize after it builds the slots and drops the old
    // rows, whose width may no longer fit. A height of 300 with rows of 30 gives 20 slots.
    m_cache.SetCapacity(unsigned(std::max(1, 2 * h / RowHeight())));
    m_cache.Resize();
}

void CVazavGradList::UpdateView(const CVazavControl* control)
{
    const int w = m_image.Width(), h = m_image.Height(), rh = RowHeight(), scroll = Scroll();
    const TBpp32 fg = control ? control->Color() : MakeBpp32(0xFF000000u);
    const TBpp32 bg = control ? control->ColorBG() : MakeBpp32(0xFFFFFFFFu);
    const TBpp32 line = MakeBpp32(0xFF404040u);
    m_image.Fill(MakeBpp32(0xFF808080u));
    CImage32 row(w, rh), dragImage;
    for (int i = 0; i < Count(); ++i) {
        const int y = i * rh - scroll;
        // Rows wholly outside the image are skipped, partly visible ones drawn. With rows of 30
        // and a scroll of 45, row 0 ends at -15 and is skipped, while row 1 starts at -15 and
        // shows its lower half.
        if (y + rh <= 0 || y >= h) continue;
        // The key is the row index alone. After a change to a gradient or to the control's
        // colours, the old picture keeps coming back until ClearCache is called.
        if (!m_cache.GetCache(row, (unsigned long)i)) {
            row.Resize(w, rh);
            const CGradMapMaker& g = (*m_grads)[size_t(i)];
            CGradMap<TBpp32> table;
            CGradParam p;
            // Type 0 runs level through the middle of the row; the other types get the row's
            // opposite corners.
            if (g.GetType() == 0)
                p.Set(0, rh / 2, w, rh / 2, g.GetType(), g.GetSpread());
            else
                p.Set(0, 0, w, rh, g.GetType(), g.GetSpread());
            p.aa = g.GetAA();
            FillStripChecker(row);
            if (g.Make(&table, fg, bg)) DrawGradMap(row, p, table);
            m_cache.SetCache(row, (unsigned long)i);
        }
        m_image.Blt(0, y, &row);
        DrawLine(&m_image, 0, y, w - 1, y, line, 255);
        DrawLine(&m_image, 0, y + rh, w - 1, y + rh, line, 255);
        DrawLine(&m_image, 0, y + 1, 0, y + rh - 1, line, 255);
        DrawLine(&m_image, w - 1, y + 1, w - 1, y + rh - 1, line, 255);
        // A copy is needed because row is reused for the next gradient. A source row scrolled out
        // of sight is never copied, so no picture follows the pointer then.
        if (i == m_dragSource) dragImage.Copy(row);
    }
    if (!m_dragging) {
        const int y = rh * m_index - scroll;
        // Three nested outlines mark the selection, two in the highlight colour and a white one
        // inside, so it stands out against any gradient.
        for (int i = 0; i < 3; ++i)
            Outline(m_image, i, y + i, w - 1 - i, y + rh - i,
                    i < 2 ? UIColorHighlight3() : MakeBpp32(0xFFFFFFFFu));
        return;
    }
    if (dragImage.Width() > 0) {
        CBltInfo<TBpp32> info;
        info.cacheIndex = -1;
        info.type = TBltType::Normal;
        info.opacity = 255;
        m_image.Blt(&info, m_x, m_y - dragImage.Height() / 2, &dragImage);
    }
    const int r = InsertIndex();
    // The line lies on the top edge of the row under the pointer, which is where OnMouseUp
    // inserts: before that row, in either direction.
    CVazav::DrawInsertLine(&m_image, 0, r * rh - scroll, w, UIColorHighlight3());
}

void CVazavGradList::Display(QPainter* painter, int x, int y) { m_image.Display(painter, x, y); }

void CVazavGradList::OnMouseDown(int x, int y)
{
    SetIndex(RowAt(y));
    m_dragSource = m_pressIndex = m_index;
    m_dragging = false;
    m_x = m_pressX = x;
    m_y = m_pressY = y;
}

void CVazavGradList::OnMouseMove(int x, int y)
{
    m_x = x;
    m_y = y;
    // Measured from the press point on every move and only vertically. With rows of 30 the drag
    // starts at 10 pixels, and coming back closer than that turns it off again, so a release there
    // reorders nothing.
    m_dragging = m_dragSource >= 0 && std::abs(y - m_pressY) >= RowHeight() / 3;
}

void CVazavGradList::OnMouseUp(int x, int y)
{
    m_x = x;
    m_y = y;
    // The upper bound matters for an empty list too, where a press still sets the source to index
    // 0.
    if (m_dragging && m_dragSource >= 0 && m_dragSource < Count()) {
        const int r = RowAt(y);
        if (r >= 0 && r != m_dragSource) {
            const CGradMapMaker moved = (*m_grads)[size_t(m_dragSource)];
            m_grads->erase(m_grads->begin() + m_dragSource);
            // Erasing a source above the target shifts the target up by one. Moving row 1 onto row
            // 4 inserts at 3, just before the old row 4; moving row 4 onto row 1 inserts at 1.
            // Dropping on the row directly below therefore changes nothing in the order.
            const int at = m_dragSource < r ? r - 1 : r;
            m_grads->insert(m_grads->begin() + at, moved);
            // Every row between source and target has a new index, so pictures cached by index
            // would appear on the wrong gradients.
            m_cache.Clear();
            m_index = at;
        }
    }
    m_dragSource = -1;
    m_dragging = false;
}

// ---- gradient bar ----

void CVazavGradEdit::OnResize(int w, int h)
{
    // At least one pixel, because a width of 20 or less leaves nothing between the margins.
    m_strip.Resize(std::max(1, w - 2 * MARGIN), h);
    m_image.Resize(w, h);
}

void CVazavGradEdit::UpdateView(QPainter* painter, const CVazavControl* control, CGradMapMaker& gradient,
                                TBpp32 background, int x, int y)
{
    const TBpp32 fg = control ? control->Color() : MakeBpp32(0xFF000000u);
    const TBpp32 bg = control ? control->ColorBG() : MakeBpp32(0xFFFFFFFFu);
    const int sw = m_strip.Width(), sh = m_strip.Height();
    // The bar shows one period whatever the repeat count.
    const int repeat = gradient.GetRepeat();
    // This changes the caller's gradient for a moment; the count must be restored right after
    // Make, whether or not it succeeded.
    gradient.SetRepeat(1);
    CGradMap<TBpp32> table;
    const bool made = gradient.Make(&table, fg, bg);
    gradient.SetRepeat(repeat);
    CGradParam p;
    p.Set(0, sh / 2, sw, sh / 2, 0, 0);
    p.aa = gradient.GetAA();
    FillStripChecker(m_strip);
    if (made) DrawGradMap(m_strip, p, table);
    m_image.Fill(background);
    m_image.Blt(MARGIN, 0, &m_strip);
    const int cy = m_image.Height() / 2;
    for (int k = 0; k < gradient.AnchorNum(); ++k) {
        // NearestIndex repeats this formula, and the two must agree or clicks miss the markers. A
        // strip of 200 puts position 0.5 at x = 110.
        const int cx = int(sw * gradient.GetAnchor(k)->position) + MARGIN;
        FillSquare(m_image, cx, cy, CVazav::MagInt(9), MakeBpp32(0xFF000000u));
        FillSquare(m_image, cx, cy, CVazav::MagInt(5),
                   k == m_selected ? UIColorHighlight3() : MakeBpp32(0xFFFFFFFFu));
    }
    Display(painter, x, y);
}

void CVazavGradEdit::Display(QPainter* painter, int x, int y) { m_image.Display(painter, x, y); }

int CVazavGradEdit::NearestIndex(const CGradMapMaker& gradient, int x, int y) const
{
    const int sw = m_strip.Width(), sh = m_strip.Height();
    for (int k = 0; k < gradient.AnchorNum(); ++k) {
        const double dx = int(sw * gradient.GetAnchor(k)->position) + MARGIN - x;
        const double dy = sh / 2 - y;
        // The distance is cut to a whole number before the test, so with a limit of 7 a point 7.9
        // pixels away still hits.
        if (int(std::sqrt(dx * dx + dy * dy)) <= CVazav::MagDouble(7)) return k;
    }
    return -1;
}

bool CVazavGradEdit::UponAnchor(const CGradMapMaker& gradient, int x, int y, int& index) const
{
    index = NearestIndex(gradient, x, y);
    return index != -1;
}

void CVazavGradEdit::OnMouseDown(const CGradMapMaker& gradient, int x, int y)
{
    const int k = NearestIndex(gradient, x, y);
    // A miss keeps the current selection and starts no drag.
    if (k < 0) return;
    m_selected = k;
    m_dragged = k;
}

void CVazavGradEdit::OnMouseMove(CGradMapMaker& gradient, int x, int /*y*/)
{
    const int n = gradient.AnchorNum();
    if (m_dragged < 0 || m_dragged >= n || m_strip.Width() <= 0) return;
    const double p = std::clamp(double(x - MARGIN) / m_strip.Width(), 0.0, 1.0);
    const CGradMapMaker::Anchor* prev = gradient.GetAnchor(m_dragged - 1);
    const CGradMapMaker::Anchor* next = gradient.GetAnchor(m_dragged + 1);
    // A move that would reach a neighbour is dropped entirely rather than clamped, so the anchor
    // waits at its last accepted position. The null tests cover the ends, which have a neighbour
    // on one side only.
    if ((prev && p <= prev->position) || (next && p >= next->position)) return;
    gradient.GetAnchor(m_dragged)->position = p;
    // An end anchor can be grabbed and given p like the others; these two lines put it straight
    // back.
    gradient.GetAnchor(0)->position = 0.0;
    gradient.GetAnchor(n - 1)->position = 1.0;
}

void CVazavGradEdit::OnMouseUp(const CGradMapMaker&, int, int) { m_dragged = -1; }

// ---- placeholder ----

void CVazavGradCurve::UpdateView(QPainter* painter, const CVazavControl* control, CGradMapMaker&, TBpp32,
                                 int x, int y)
{
    // The colour comes from the control; the gradient and background passed in are not used.
    m_image.Fill(control ? control->ColorBG() : MakeBpp32(0xFFFFFFFFu));
    Display(painter, x, y);
}

void CVazavGradCurve::Display(QPainter* painter, int x, int y) { m_image.Display(painter, x, y); }

void CVazavGradCurve::OnResize(int w, int h) { m_image.Resize(w, h); }

} // namespace zelk
