/*
 * Keeps a small picture of the canvas, frames the part the view shows and turns drags on it into
 * scrolling or zooming. Pixels pass from the view's mipmaps to the reduced image, from there to
 * the preview, and from the preview to the panel image, where the frame is added. OnResize and
 * Refresh fill the first two stages; UpdateView does only the last, so it shows canvas changes
 * only after one of them has run. The two small images belong to the engine, the panel image and
 * drag state to the navigator.
 */
#include "_vazav/panel/navigator.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_merged.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "_vazav/view/view_mipmap.h"
#include "zelk/blend/image_blit.h"
#include "zelk/blend/line_draw.h"
#include "zelk/blend/stretch.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"
#include "zelk/panel/vazav_ui.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr uint32_t kFrameRed = 0xFFFF0000u;
constexpr uint32_t kFrameWhite = 0xFFFFFFFFu;
// Qt's key codes as the key-state map records them.
constexpr int kKeyControl = 0x01000021;
constexpr int kKeySpace = 0x20;

// Null both for a missing view and for a view without an engine, so callers need a single test.
CVazavEngine* Engine(CVazavView* view) { return view ? view->Core() : nullptr; }

TBpp32 Background(const CVazavEngine& e) { return e.TransparentBG() ? MakeBpp32(kFrameWhite) : e.BGColor(); }

// The n-pixel extent's last offset: n - 1, and 1 for the degenerate sizes, so even a
// tiny frame shows as a two-pixel mark.
int LastOffset(int n) { return n >= 2 ? n - 1 : 1; }

// A one-pixel rectangle outline whose top and bottom lines cover the whole width
// and whose sides fill only the rows between them.
void DrawOutline(CImage32& img, int x0, int y0, int x1, int y1, TBpp32 c, uint8_t op)
{
    DrawLine(&img, x0, y0, x1, y0, c, op);
    DrawLine(&img, x0, y1, x1, y1, c, op);
    if (y1 - y0 < 2) return;
    DrawLine(&img, x0, y0 + 1, x0, y1 - 1, c, op);
    DrawLine(&img, x1, y0 + 1, x1, y1 - 1, c, op);
}

// A two-pixel-thick edge: the line and its copy one pixel across it.
void DrawThickEdge(CImage32& img, double x0, double y0, double x1, double y1, TBpp32 c)
{
    DrawLineAA(&img, x0, y0, 255, x1, y1, 255, c);
    // The copy is shifted across the edge, sideways for a steep one and down for a flat one;
    // shifted along its length it would hardly add thickness.
    const bool steep = std::fabs(y1 - y0) >= std::fabs(x1 - x0);
    const double dx = steep ? 1.0 : 0.0;
    const double dy = steep ? 0.0 : 1.0;
    DrawLineAA(&img, x0 + dx, y0 + dy, 255, x1 + dx, y1 + dy, 255, c);
}

// The reduced image from the view's mipmaps at the preview's scale.
void RenderReduced(CVazavView* view, CVazavEngine& e)
{
    CVazavViewMisc::DrawMipmap(view, &e.PreviewMipImage(), e.PreviewScale(), Background(e));
}

} // namespace

void CVazavNavigator::OnResize(CVazavView* view, int w, int h, bool area, int64_t stamp, bool force)
{
    if (view) h -= m_topOffset;
    // The clamp comes after the offset is taken off, since a panel shorter than the offset would
    // give a negative height.
    m_image.Resize(std::max(w, 1), std::max(h, 1));
    CVazavEngine* e = Engine(view);
    if (!e) return;
    const NRECT fit = FitRect(m_image.Width(), m_image.Height(), e->Width(), e->Height());
    // A very long, thin canvas can fit to less than one pixel on its short side, hence the minimum
    // of 1.
    e->ResizePreview(std::max(fit.width, 1), std::max(fit.height, 1));
    const double scale = e->PreviewScale();
    CImage32& reduced = e->PreviewMipImage();
    // The key is updated only here, when the reduced image is rendered. Refresh is static and
    // leaves it alone. The preview below is refilled either way, as its size may have changed
    // while the key did not.
    if (force || view != m_keyView || scale != m_keyScale || stamp != m_keyStamp) {
        RenderReduced(view, *e);
        m_keyView = view;
        m_keyScale = scale;
        m_keyStamp = stamp;
    }
    Draw(e->PreviewImage(), reduced, area);
    e->Merged()->DirtyRect().SetNull();
}

void CVazavNavigator::OnResize(int width, int height, CVazavView* view)
{
    // The forced render also stores stamp 0 in the key, so a later call with another stamp renders
    // again.
    OnResize(view, width, height, true, 0, true);
}

void CVazavNavigator::Refresh(CVazavView* view)
{
    CVazavEngine* e = Engine(view);
    if (!e) return;
    RenderReduced(view, *e);
    Draw(e->PreviewImage(), e->PreviewMipImage(), true);
    e->Merged()->DirtyRect().SetNull();
}

bool CVazavNavigator::Draw(CImage32& preview, const CImage32& reduced, bool area)
{
    const int w = preview.Width(), h = preview.Height();
    if (w <= 0 || h <= 0 || reduced.Width() <= 0 || reduced.Height() <= 0) return false;
    // The product is taken in 64 bits so that large sizes cannot overflow. A preview of 320 x 320
    // is exactly at the limit and still averaged; 400 x 300 is above it and takes the plain
    // stretch unless area is set.
    if (area || int64_t(w) * h <= AREA_LIMIT)
        return Stretch(&preview, &reduced, 0, 0, w, h, STRETCH_COVER, nullptr);
    return BltImageStr(preview, &reduced);
}

void CVazavNavigator::NaviImgPos(CVazavView* view, int* x, int* y) const
{
    *x = 0;
    *y = 0;
    CVazavEngine* e = Engine(view);
    if (!e) return;
    const CImage32& preview = e->PreviewImage();
    *x = m_image.Width() / 2 - preview.Width() / 2;
    *y = m_image.Height() / 2 - preview.Height() / 2;
}

// The point must be relative to the panel image, with the top offset already removed. Each axis
// has its own scale, because the preview's whole-pixel sizes need not keep the canvas proportions
// exactly. With a canvas 1000 wide, a preview 200 wide and a left edge at 20, x = 70 gives 50 /
// 0.2 = 250. Points beside the preview give values outside the canvas; nothing is clamped.
void CVazavNavigator::ClientToImage(CVazavView* view, double x, double y, double* ix, double* iy) const
{
    *ix = 0;
    *iy = 0;
    CVazavEngine* e = Engine(view);
    if (!e) return;
    int ox, oy;
    NaviImgPos(view, &ox, &oy);
    const CImage32& preview = e->PreviewImage();
    *ix = (x - ox) / (double(preview.Width()) / e->Width());
    *iy = (y - oy) / (double(preview.Height()) / e->Height());
}

// Undoes ClientToImage, but the scaled offset is cut to a whole pixel, so a round trip can lose a
// fraction.
void CVazavNavigator::ImageToClient(CVazavView* view, double ix, double iy, double* x, double* y) const
{
    *x = 0;
    *y = 0;
    CVazavEngine* e = Engine(view);
    if (!e) return;
    int ox, oy;
    NaviImgPos(view, &ox, &oy);
    const CImage32& preview = e->PreviewImage();
    *x = ox + int(double(preview.Width()) / e->Width() * ix);
    *y = oy + int(double(preview.Height()) / e->Height() * iy);
}

void CVazavNavigator::UpdateView(QPainter* painter, CVazavView* view)
{
    CVazavEngine* e = Engine(view);
    // A busy document's preview may be half drawn: the last picture stays as it was.
    if (e && e->Working()) {
        m_image.Display(painter, 0, m_topOffset);
        return;
    }
    // The preview rarely covers the whole panel, and without this fill the previous picture and
    // frame would remain around it.
    m_image.Fill(CVazavUI::ListOutside());
    if (e) {
        int ox, oy;
        NaviImgPos(view, &ox, &oy);
        m_image.Blt(ox, oy, &e->PreviewImage());
        DrawFrame(view, ox, oy);
        // Applied last and to the panel image only: the frame is converted along with the picture,
        // and the engine's preview stays unconverted for the next paint.
        if (CVazavEngineCMS* cms = e->CMS()) cms->TransformAuto(&m_image);
    }
    m_image.Display(painter, 0, m_topOffset);
}

// Dereferences the view and its engine untested; UpdateView calls it only when both exist.
void CVazavNavigator::DrawFrame(CVazavView* view, int ox, int oy)
{
    CVazavEngine& e = *view->Core();
    const CImage32& preview = e.PreviewImage();
    const CVazavViewInfo& info = *view->Info();
    const double z = info.Zoom();
    const double theta = info.Rot();
    const double cw = view->ClientWidth(), ch = view->ClientHeight();
    double cx, cy;
    // Both branches build the frame around this canvas point, the one in the middle of the window.
    view->ClientToImage(cw * 0.5, ch * 0.5, cx, cy);
    const double sx = double(preview.Width()) / e.Width();
    const double sy = double(preview.Height()) / e.Height();

    if (theta != 0.0) {
        // Half the visible size in canvas pixels: a window of 800 x 600 at zoom 2 gives 200 and
        // 150. The corners are turned in canvas space and scaled to the preview afterwards, since
        // sx and sy can differ slightly and scaling first would skew the angle.
        const double a = cw / z * 0.5, b = ch / z * 0.5;
        const double u[4] = {-a, a, a, -a};
        const double v[4] = {-b, -b, b, b};
        const double c = std::cos(theta), s = std::sin(theta);
        double px[4], py[4];
        for (int i = 0; i < 4; ++i) {
            px[i] = (u[i] * c - v[i] * s + cx) * sx + ox;
            py[i] = (v[i] * c + u[i] * s + cy) * sy + oy;
        }
        // White one pixel down and right first, so the red outline reads on any picture.
        for (int pass = 0; pass < 2; ++pass) {
            const double d = pass == 0 ? 1.0 : 0.0;
            const TBpp32 colour = MakeBpp32(pass == 0 ? kFrameWhite : kFrameRed);
            for (int i = 0; i < 4; ++i) {
                // Wraps from corner 3 to corner 0 to close the outline.
                const int j = (i + 1) % 4;
                DrawThickEdge(m_image, px[i] + d, py[i] + d, px[j] + d, py[j] + d, colour);
            }
        }
        return;
    }
    // With the window 800 wide, zoom 2, centre at 500 and sx 0.2, the left edge is 300 on the
    // canvas and 60 on the preview, and the width is 400 * 0.2 = 80.
    const int x0 = ox + int((cx - cw * 0.5 / z) * sx);
    const int y0 = oy + int((cy - ch * 0.5 / z) * sy);
    const int wv = int(cw / z * sx);
    const int hv = int(ch / z * sy);
    // Each pass moves in one pixel on all sides, so the size shrinks by 2 * i: a width of 80 at 60
    // gives 60 to 139, then 61 to 138. The innermost line is a faint white.
    for (int i = 0; i < 3; ++i) {
        const TBpp32 colour = MakeBpp32(i < 2 ? kFrameRed : kFrameWhite);
        const uint8_t op = i < 2 ? 255 : 96;
        DrawOutline(m_image, x0 + i, y0 + i, x0 + i + LastOffset(wv - 2 * i), y0 + i + LastOffset(hv - 2 * i),
                    colour, op);
    }
}

void CVazavNavigator::OnMouseDown(QPainter* painter, CVazavEvent* context, int x, int y, int button)
{
    m_dragging = true;
    CVazavView* view = context ? context->View() : nullptr;
    if (!view) return;
    double cx, cy;
    view->ClientToImage(view->ClientWidth() * 0.5, view->ClientHeight() * 0.5, cx, cy);
    // Zooming uses this centre for the whole drag, so the fixed point does not wander as the view
    // changes.
    m_pressCenterX = int(cx);
    m_pressCenterY = int(cy);
    m_lastX = x;
    m_lastY = y;
    // The press counts as a move: a left press jumps to the point at once, while a zoom press
    // gives 0 steps because the last position was just set.
    OnMouseMove(painter, context, x, y, button);
}

void CVazavNavigator::OnMouseMove(QPainter* painter, CVazavEvent* context, int x, int y, int button)
{
    m_pointerX = x;
    m_pointerY = y;
    CVazavView* view = context ? context->View() : nullptr;
    if (!view || !m_dragging) return;
    const bool zoom = button != 1 || (IsKeydown(kKeyControl) && IsKeydown(kKeySpace));
    if (zoom) {
        // Counted from the previous move, not from the press, so each call passes on only the new
        // part. Moving from y = 120 to 110 gives 10 steps. With a nonzero ZoomDir, leftward motion
        // counts as positive instead.
        const int steps = context->System().ZoomDir() != 0 ? m_lastX - x : m_lastY - y;
        context->OnNaviZoom(m_pressCenterX, m_pressCenterY, steps);
        // The scroll bars are corrected before the redraw, so the frame shows the position the
        // view ends up with.
        view->CorrectScrollBar();
        UpdateView(painter, view);
        m_lastX = x;
        m_lastY = y;
        return;
    }
    double ix, iy;
    // Pointer positions include the top offset, which has to come off here; the zoom branch works
    // with differences, where it cancels out.
    ClientToImage(view, x, y - m_topOffset, &ix, &iy);
    context->OnNaviMouseMove(int(ix), int(iy));
    view->CorrectScrollBar();
    UpdateView(painter, view);
}

void CVazavNavigator::OnMouseUp(QPainter* painter, CVazavEvent* context, int x, int y, int button)
{
    (void)painter;
    (void)x;
    (void)y;
    (void)button;
    // Cleared even without a context, or later moves would still count as a drag. The release
    // position is not stored, so PointerX and PointerY keep the values of the last move.
    m_dragging = false;
    if (context) context->OnNaviMouseUp();
}

} // namespace zelk
