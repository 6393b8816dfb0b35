/*
 * Draws a scrolling list of 3D objects and turns mouse input on it into selection, visibility
 * changes and reordering. The list runs upside down: the top row is the last object, and ObjectAt
 * converts between the two using the scroll position. The mouse handlers store pointer positions
 * relative to the view's offset, and the hit tests, drag target and painting all work from those
 * stored values. OnMouseMove must therefore have run before OnMouseDown, which looks up the object
 * at the hover position. A drag starts on press, is previewed by UpdateView through DragPos, and
 * changes the list in OnMouseUp.
 */
#include "_vazav/panel/view_list3d.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/blend/image_blit.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pixel.h"
#include "zelk/core/string_util.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"
#include "zelk/panel/vazav_ui.h"

#include <QFont>
#include <QPainter>
#include <QScrollBar>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace zelk {

namespace {

constexpr int kKeyControl = 0x01000021;
const TBpp32 kBlack = MakeBpp32(0xFF000000u);
const TBpp32 kWhite = MakeBpp32(0xFFFFFFFFu);

// One-pixel lines along the inside of the rectangle's edges.
void FrameRect(CImage32& image, int x, int y, int w, int h, uint8_t opacity)
{
    // DrawXLine is given its last pixel, not a length, so a width of 20 runs from x to x + 19. The
    // sides leave out the corners, which would otherwise be blended twice at partial opacity.
    if (w <= 0 || h <= 0) return;
    image.DrawXLine(x, x + w - 1, y, kBlack, opacity);
    if (h > 1) image.DrawXLine(x, x + w - 1, y + h - 1, kBlack, opacity);
    if (h > 2) {
        DrawYLine(image, x, y + 1, y + h - 2, kBlack, opacity);
        if (w > 1) DrawYLine(image, x + w - 1, y + 1, y + h - 2, kBlack, opacity);
    }
}

void Put(CImage32& dst, int x, int y, CImage32& src, TBltType type, uint8_t opacity)
{
    CBltInfo<TBpp32> info;
    info.type = type;
    info.opacity = opacity;
    BltRect(&info, dst, x, y, src, 0, 0, src.Width(), src.Height());
}

void DrawLine(QPainter& painter, int pixelSize, int weight, int x, int y, const std::wstring& text)
{
    QFont font = painter.font();
    // Qt rejects pixel sizes of zero or less, so a tiny scale is held at 1. The y passed to
    // drawText below is the text baseline, not its top.
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(weight);
    painter.setFont(font);
    painter.drawText(x, y, QString::fromStdWString(text));
}

bool IsCamera(const CObject3D& o) { return o.kind == Primitive3DCamera; }

std::wstring N(double v) { return DoubleToStringN(v, 2); }

} // namespace

CVazavViewList3D::CVazavViewList3D() = default;

// Hit testing and dragging divide by this height, so it must not reach zero.
int CVazavViewList3D::RowHeight() { return CVazav::MagInt(40); }

int CVazavViewList3D::VisibleWidth() { return CVazav::MagInt(20); }

void CVazavViewList3D::Initialize(QScrollBar* bar, int topOffset)
{
    m_bar = bar;
    m_top = topOffset;
}

void CVazavViewList3D::Initialize(int topOffset) { m_top = topOffset; }

// Without a scroll bar the list behaves as if scrolled to the top.
int CVazavViewList3D::BarPos() const { return m_bar ? m_bar->value() : 0; }

void CVazavViewList3D::OnResize(int w, int h)
{
    m_image.Resize(w, h);
    if (list) FitScrollBar(m_bar, list->count(), RowHeight(), h);
}

// Gives the object under a y in view coordinates, or -1 outside the image, below the last row or
// without a list. With five objects, rows 40 high and a scroll of 20, y 70 falls in row 90 / 40 =
// 2, which is object 4 - 2 = 2.
int CVazavViewList3D::ObjectAt(int y) const
{
    if (!list || y < 0 || y >= m_image.Height()) return -1;
    const int row = (y + BarPos()) / RowHeight(), count = list->count();
    return row >= 0 && row < count ? count - 1 - row : -1;
}

int CVazavViewList3D::CurrentPos() const { return ObjectAt(m_hoverY); }

// Finds the object whose place the drag would take, or -1 while the pointer is over the dragged
// row or less than half a row from the press. It does not check that a drag is running, so
// DropActive and OnMouseUp test m_dragIndex themselves.
int CVazavViewList3D::DragPos() const
{
    if (!list || ObjectAt(m_hoverY) == m_dragIndex) return -1;
    const int rh = RowHeight();
    if (std::abs(m_hoverY - m_pressY) < rh / 2) return -1;
    if (m_hoverY < 0 || m_hoverY >= m_image.Height()) return -1;
    int e = m_hoverY + BarPos();
    // Half a row towards where the drag came from: the drop lands once the pointer
    // is past a row's middle.
    e += m_hoverY < m_pressY ? rh / 2 : -(rh / 2);
    // With rows 40 high, no scroll and a press at y 100 in row 2, a pointer at 130 gives 110 and
    // still row 2, the dragged object itself; at 140 it gives 120 and row 3. Callers must
    // therefore also rule out a target equal to the source.
    const int row = e / rh, count = list->count();
    return row >= 0 && row < count ? count - 1 - row : -1;
}

bool CVazavViewList3D::DropActive() const
{
    if (!list || m_dragIndex == -1) return false;
    const int t = DragPos();
    return t != -1 && t != list->current();
}

std::wstring CVazavViewList3D::KindText(const CObject3D& o)
{
    switch (o.kind) {
    case Primitive3DCamera:
        return std::wstring(o.camera.defaultCamera ? L"*" : L"") + L"Camera [" + N(o.camera.angle) + L" deg]";
    case Primitive3DBox: return L"Box [" + N(o.box.x) + L" x " + N(o.box.y) + L" x " + N(o.box.z) + L" cm]";
    case Primitive3DPlaneXZ: return L"Plane [" + N(o.plane.x) + L" x " + N(o.plane.z) + L" cm]";
    case Primitive3DRoof:
        return L"Roof [" + N(o.roof.x) + L" x " + N(o.roof.y) + L" x " + N(o.roof.z) + L" cm]";
    case Primitive3DStairway:
        return L"Stairway [" + N(o.stairway.x) + L" x " + N(o.stairway.y) + L" x " + N(o.stairway.z) +
               L" cm]";
    case Primitive3DObj: return L"Obj [" + std::to_wstring(o.vertices.Count()) + L" vertices]";
    default: return std::wstring();
    }
}

// Paints one object into a row buffer that UpdateView reuses, so the opening fill must cover what
// the previous row left. The index must be valid, as the item is used unchecked.
void CVazavViewList3D::DrawRow(CImageView* row, int index, int hover, int keyState) const
{
    const CObject3D& o = *list->item(index);
    const bool dark = CVazav::DarkMode(), current = index == list->current();
    const int W = row->Width(), RH = row->Height(), VW = VisibleWidth();
    row->Fill(CVazavUI::ListBG());
    const NRECT right(VW, 0, W - VW, RH);
    if (current) row->Fill(&right, UIColorHighlight(), dark ? 196 : 128);
    if (index == m_hoverIndex && keyState == 0 && m_dragging == 0) row->Fill(&right, UIColorHighlight(), 24);
    FrameRect(*row, 0, 0, VW, RH, 128);
    if (o.visible) {
        const double cx = VW / 2, cy = RH / 2;
        const bool camera = IsCamera(o);
        row->FillCircle(cx, cy, CVazav::MagDouble(5), dark ? kWhite : kBlack,
                        dark     ? 160
                        : camera ? 16
                                 : 64,
                        true);
        row->FillCircle(cx, cy, CVazav::MagDouble(2.5), kWhite, dark ? 160 : camera ? 24 : 96, true);
    }
    // State 1 tints the hovered cell and state 2 all the others, the same split between a plain
    // and a Control press that OnMouseDown makes.
    if ((keyState == 1 && index == hover) || (keyState == 2 && index != hover)) {
        const NRECT cell(0, 0, VW, RH);
        row->Fill(&cell, MakeBpp32(0xFFFF0000u), 12);
    }
    // The painter lives inside this block, so it has finished with the image before FrameRect
    // writes pixels directly.
    if (QImage* image = row->Image()) {
        QPainter painter(image);
        painter.setPen(QColor::fromRgba(dark ? 0xFFFFFFFFu : 0xFF000000u));
        const int x = CVazav::MagInt(8) + VW;
        DrawLine(painter, CVazav::MagInt(12), 50, x, CVazav::MagInt(10) + 5, KindText(o));
        const std::wstring name = (IsCamera(o) && o.camera.defaultCamera ? L"*" : L"") + o.name;
        DrawLine(painter, CVazav::MagInt(14), current ? 75 : 50, x,
                 CVazav::MagInt(18) + CVazav::MagInt(10) + 5, name);
    }
    FrameRect(*row, 0, 0, W, RH, 255);
}

void CVazavViewList3D::UpdateView(QPainter* painter)
{
    m_image.Fill(CVazavUI::ListOutside());
    if (list && list->count() > 0 && m_image.Width() > 0) {
        const int W = m_image.Width(), H = m_image.Height(), RH = RowHeight(), scroll = BarPos();
        const int hover = CurrentPos();
        const bool drop = DropActive();
        const int target = drop ? DragPos() : -1, g = m_dragIndex;
        int keyState = 0;
        // Zero means the pointer is outside the visibility column, 1 that it is inside, and 2 that
        // it is inside with Control held.
        if (m_hoverX >= 0 && m_hoverX < VisibleWidth()) keyState = 1 + (IsKeydown(kKeyControl) ? 1 : 0);
        const int chip = CVazav::MagInt(10);
        CImageView row(W, RH), ghost;
        bool haveGhost = false;
        const int count = list->count();
        for (int r = 0; r < count; ++r) {
            const int index = count - 1 - r, y = r * RH;
            // Skips rows wholly outside the view but keeps partly visible ones: with rows 40 high
            // and a scroll of 50, row 0 ends at -10 and is skipped, while row 1 is drawn from -10.
            if (y - scroll + RH <= 0 || y - scroll >= H) continue;
            DrawRow(&row, index, hover, keyState);
            const bool dragged = drop && index == g;
            // The ghost is copied before the colour square is added, so it goes without one. If
            // the dragged row is scrolled out of view there is no copy, and haveGhost stops an
            // empty ghost from being drawn.
            if (dragged) {
                ghost.Resize(W, RH);
                Put(ghost, 0, 0, row, TBltType::Copy, 255);
                haveGhost = true;
            }
            if (!IsCamera(*list->item(index))) {
                const NRECT frame(W - chip - 6, RH - chip - CVazav::MagInt(5) - 1, chip + 2, chip + 2);
                row.Fill(&frame, MakeBpp32(0xFF808080u));
                const NRECT inner(frame.x + 1, frame.y + 1, chip, chip);
                row.Fill(&inner, list->item(index)->colour);
            }
            // The rows from source to target move 10 pixels towards the dragged row's old end.
            // Higher indexes sit higher up, so dragging object 1 to 3 is an upward move, and rows
            // 1 to 3 shift down.
            int shift = 0;
            if (drop && target > g && index >= g && index <= target) shift = 10;
            if (drop && target < g && index >= target && index <= g) shift = -10;
            if (dragged)
                Put(m_image, 0, y - scroll + shift, row, TBltType::Normal, 64);
            else
                Put(m_image, 0, y - scroll + shift, row, TBltType::Copy, 255);
        }
        if (drop && haveGhost)
            Put(m_image, m_hoverX + 50 - m_pressX, m_hoverY - RH / 2, ghost, TBltType::Copy, 255);
    }
    if (painter) m_image.Display(painter, m_left, m_top);
}

int CVazavViewList3D::OnMouseMove(int x, int y)
{
    m_hoverX = x - m_left;
    m_hoverY = y - m_top;
    m_hoverIndex = ObjectAt(m_hoverY);
    return 0;
}

int CVazavViewList3D::OnMouseDown(int x, int y, TButtonType button)
{
    m_pressX = x - m_left;
    m_pressY = y - m_top;
    m_pressed = true;
    if (m_pressX < 0) return 0;
    // Uses up the flag set by OnDoubleClick, so exactly one press is dropped. The flag stays set
    // if the press lies left of the view, since that returns earlier.
    if (m_swallow) {
        m_swallow = false;
        m_pressed = false;
        return 0;
    }
    const int o = ObjectAt(m_hoverY);
    // A valid index also proves that list is not null, because ObjectAt returns -1 without one;
    // the code below relies on this.
    if (o < 0 || button != ButtonPrimary) return 0;
    if (m_pressX < VisibleWidth()) {
        // Cameras are viewpoints, not drawn: they have nothing to show or hide.
        const bool others = IsKeydown(kKeyControl);
        // A plain press flips the one object and Control flips every other one. Each is inverted
        // rather than set, so a mix of shown and hidden objects stays mixed. Returning afterwards
        // keeps a press in this column from starting a drag.
        for (int i = 0; i < list->count(); ++i) {
            CObject3D* item = list->item(i);
            if (IsCamera(*item) || (others ? i == o : i != o)) continue;
            item->visible = !item->visible;
        }
        return 0;
    }
    if (o != list->current()) {
        NWaitCursor wait;
        list->select_only(o);
        list->select_adjust();
    }
    const CObject3D* item = list->item(o);
    // Runs even when the object was already current, so pressing a camera again brings its view
    // back.
    if (IsCamera(*item) && camera) camera->Set(item->camera);
    m_dragIndex = o;
    m_dragging = 1;
    return 0;
}

int CVazavViewList3D::OnMouseUp(int, int, TButtonType)
{
    // The target must be read before the drag index is cleared below, since DragPos compares
    // against it. A plain click ends here without reordering, because the pointer has not left the
    // dragged row.
    const int t = DragPos(), g = m_dragIndex;
    if (list && t != -1 && g != -1 && t != g) {
        NWaitCursor wait;
        list->insert(t, g);
    }
    m_dragIndex = -1;
    m_dragging = 0;
    m_pressed = false;
    return 0;
}

int CVazavViewList3D::OnDoubleClick()
{
    m_swallow = true;
    if (m_hoverX >= 0 && m_hoverX < VisibleWidth()) {
        // The first click of the pair already toggled the object; this press is the
        // one the swallow flag cancels.
        OnMouseDown(m_hoverX + m_left, m_hoverY + m_top, ButtonPrimary);
        // Tells the caller that no object was opened. The call above adds m_left and m_top back
        // because OnMouseDown subtracts them again.
        return -1;
    }
    return CurrentPos();
}

} // namespace zelk
