// Layout, repaint, cursors and the brush-size ring of the canvas window.
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/event_handlers.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/overlay_buttons.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/canvas/widget_central.h"
#include "app/shell/heron_loading_animation.h"
#include "app/shell/man.h"
#include "zelk/core/image_view.h"
#include "zelk/core/image_view_dirty.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

using namespace canvas_parts;

extern bool gCanvasButtonRepaint;

namespace {

// The last answer of showBrushSize's button test, kept to notice when the pointer moves onto or
// off an overlay button. It is one value for all canvas windows, not one per window.
bool g_lastShowBrushSize = true;
int g_paintCount = 0;

// One cursor image and the cursor ids that show it. The hot spots are in pixels of the normal-size
// image; MyCursor scales them for the large one.
struct NCursorImage {
    const char* name;
    const char* leftName; // null: one image for both hands
    int hotX, hotY, leftHotX, leftHotY;
    std::initializer_list<int> ids;
};

// No id may stand in two rows, since ImageOf returns the first match. The first name is also the
// key under which LoadCursorMH stores the cursor and updateCursor finds it again.
const NCursorImage kCursorImages[] = {
    {"cursor_brush", "inv_cursor_brush", 0, 0, 7, 0, {13}},
    {"cursor_brush_str", "inv_cursor_brush_str", 0, 0, 7, 0, {14, 15}},
    {"cursor_brush_dis", "inv_cursor_brush_dis", 0, 0, 17, 0, {16}},
    {"cursor_eraser", "inv_cursor_eraser", 1, 1, 12, 1, {3}},
    {"cursor_bucket", nullptr, 4, 23, 0, 0, {8}},
    {"cursor_cross", nullptr, 8, 8, 0, 0, {12}},
    {"cursor_grad", nullptr, 0, 0, 0, 0, {11}},
    {"cursor_move", nullptr, 11, 11, 0, 0, {4, 45}},
    {"cursor_moveselect", nullptr, 11, 11, 0, 0, {46}},
    {"cursor_layer", nullptr, 0, 8, 0, 0, {58}},
    {"cursor_rot", nullptr, 11, 12, 0, 0, {5}},
    {"cursor_div", nullptr, 0, 0, 0, 0, {7}},
    {"cursor_select", nullptr, 0, 0, 0, 0, {21}},
    {"cursor_select_move", nullptr, 0, 0, 0, 0, {22}},
    {"cursor_select_plus", nullptr, 0, 0, 0, 0, {23}},
    {"cursor_select_minus", nullptr, 0, 0, 0, 0, {24}},
    {"cursor_select_and", nullptr, 0, 0, 0, 0, {25}},
    {"cursor_wand", nullptr, 6, 7, 0, 0, {26}},
    {"cursor_wand_plus", nullptr, 6, 7, 0, 0, {27}},
    {"cursor_wand_minus", nullptr, 6, 7, 0, 0, {28}},
    {"cursor_wand_and", nullptr, 6, 7, 0, 0, {29}},
    {"cursor_srope", nullptr, 5, 7, 0, 0, {30}},
    {"cursor_srope_plus", nullptr, 5, 7, 0, 0, {31}},
    {"cursor_srope_minus", nullptr, 5, 7, 0, 0, {32}},
    {"cursor_srope_and", nullptr, 5, 7, 0, 0, {33}},
    {"cursor_spolygon", nullptr, 0, 0, 0, 0, {34}},
    {"cursor_spolygon_plus", nullptr, 0, 0, 0, 0, {35}},
    {"cursor_spolygon_minus", nullptr, 0, 0, 0, 0, {36}},
    {"cursor_spolygon_and", nullptr, 0, 0, 0, 0, {37}},
    {"cursor_sellipse", nullptr, 6, 6, 0, 0, {38}},
    {"cursor_sellipse_plus", nullptr, 6, 6, 0, 0, {39}},
    {"cursor_sellipse_minus", nullptr, 6, 6, 0, 0, {40}},
    {"cursor_sellipse_and", nullptr, 6, 6, 0, 0, {41}},
    {"cursor_spoit", nullptr, 4, 26, 0, 0, {9}},
    {"cursor_zoomin", nullptr, 7, 7, 0, 0, {19}},
    {"cursor_zoomout", nullptr, 7, 7, 0, 0, {20}},
};

// The image row of a cursor id, or null.
const NCursorImage* ImageOf(int id)
{
    for (const NCursorImage& c : kCursorImages)
        for (int i : c.ids)
            if (i == id) return &c;
    return nullptr;
}

// Qt's own shape for a cursor id, the arrow for every id without one. handle is the
// hovered transform handle for id 55; handDown whether the view's hand holds.
Qt::CursorShape StandardShape(int id, int handle, bool handDown, QString& name)
{
    switch (id) {
    case 1: name = "forbidden"; return Qt::ForbiddenCursor;
    case 6: name = "ibeam"; return Qt::IBeamCursor;
    case 17:
    case 18:
        name = handDown ? "closedhand" : "openhand";
        return handDown ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    case 49: name = "sizeall"; return Qt::SizeAllCursor;
    case 53: name = "sizehor"; return Qt::SizeHorCursor;
    case 54: name = "sizever"; return Qt::SizeVerCursor;
    case 55:
        // Handles four apart lie opposite each other and share a resize direction, so 1 and 5 both
        // give the vertical arrows. An index outside 0 to 7 falls through to the plain arrow.
        switch (handle) {
        case 0:
        case 4: name = "sizefdiag"; return Qt::SizeFDiagCursor;
        case 1:
        case 5: name = "sizever"; return Qt::SizeVerCursor;
        case 2:
        case 6: name = "sizebdiag"; return Qt::SizeBDiagCursor;
        case 3:
        case 7: name = "sizehor"; return Qt::SizeHorCursor;
        default: break;
        }
        break;
    default: break;
    }
    // An empty name tells the caller that the id has neither an image nor a shape of its own.
    name.clear();
    return Qt::ArrowCursor;
}

// Halves away from zero, then odd.
int OddDiameter(double d)
{
    // 12.5 rounds to 13 and stays; 12.4 rounds to 12 and becomes 13; 0 becomes 1. An odd diameter
    // has a middle pixel, which is what lets the ring sit exactly on the pointer.
    int n = int(std::lround(d));
    if (n % 2 == 0) ++n;
    return n;
}

// May return null; the callers here test the result before using it.
const zelk::CBrushInfo* ActiveBrush() { return zelk::HM()->Control()->BrushInfo(); }

// The area a ring of diameter d at the pointer may cover, with room for its outline.
zelk::NRECT RingArea(double x, double y, int d)
{
    // For a pointer at 100 and a diameter of 13 the integer half is 6, so the square covers pixels
    // 94 to 106 with 100 in the middle, before it is extended.
    zelk::NRECT r(int(x) - d / 2, int(y) - d / 2, d, d);
    r.Extend(8, 8);
    return r;
}

} // namespace

// Turns a brush size in the document into ring pixels on screen: size 10 at zoom 1.5 gives 15, at
// zoom 1 it gives 11.
int WidgetCanvas::RingDiameter(double brushSize, double zoom) { return OddDiameter(brushSize * zoom); }

// Builds a new cursor that the caller owns, or returns null when the resource image does not load.
QCursor* WidgetCanvas::MyCursor(const QString& name, int hotX, int hotY)
{
    InitShellResources();
    const double mag = zelk::CVazav::UIMag();
    const QString file = ":/images_cursor/" + name + (mag >= 2.0 ? "_x2" : "") + ".png";
    QPixmap pixmap(file);
    if (pixmap.isNull()) return nullptr;
    // The hot spot has to grow with the larger image or the click point drifts from the drawn tip:
    // at a magnification of 2, (11, 12) becomes (22, 24).
    if (mag >= 2.0) {
        hotX = int(hotX * mag);
        hotY = int(hotY * mag);
    }
    return new QCursor(pixmap, hotX, hotY);
}

namespace {

QCursor* CursorOfRow(const NCursorImage& c, bool rightHanded)
{
    // A row without a left-hand image uses its normal image and hot spot for both hands.
    const bool left = !rightHanded && c.leftName;
    const QString name = QString::fromLatin1(left ? c.leftName : c.name);
    return WidgetCanvas::MyCursor(name, left ? c.leftHotX : c.hotX, left ? c.leftHotY : c.hotY);
}

} // namespace

// Makes a fresh cursor on each call, apart from the ones held in m_cursors, so the caller has to
// delete it. Null means the id has no image row or its image did not load.
QCursor* WidgetCanvas::ImageCursorFor(int id, bool rightHanded)
{
    const NCursorImage* row = ImageOf(id);
    return row ? CursorOfRow(*row, rightHanded) : nullptr;
}

void WidgetCanvas::LoadCursorMH()
{
    // The list owns its cursors, so they are freed before it is rebuilt and the function can be
    // called again, for instance after the hand setting changes. A cursor already set on the
    // widget survives, because setCursor keeps its own copy.
    for (auto& c : m_cursors) delete c.second;
    m_cursors.clear();
    // Without a system object the right-handed images are used.
    const bool right = !zelk::HM()->System() || zelk::HM()->System()->RightHanded();
    for (const NCursorImage& c : kCursorImages) {
        // A missing image leaves that id to the arrow.
        if (QCursor* cursor = CursorOfRow(c, right))
            m_cursors.emplace_back(QString::fromLatin1(c.name), cursor);
    }
}

QString WidgetCanvas::CursorNameFor(int id, int handle, bool handDown)
{
    if (const NCursorImage* image = ImageOf(id)) return QString::fromLatin1(image->name);
    QString name;
    StandardShape(id, handle, handDown, name);
    return name;
}

void WidgetCanvas::updateCursor()
{
    if (!m_canvas) return;
    zelk::CVazavEvent* ev = m_canvas->Event();
    const int id = ev->Cursor();
    const bool handDown = m_canvas->View()->Event()->MouseDown();
    // Id 55 is a vertex of the hovered object: its index chooses the resize direction.
    const int handle = ev->Anchor().vertex;
    // Image rows come first, and Qt's standard shapes serve only the ids without a row.
    // CursorNameFor follows the same order, so both give the same name for an id.
    if (const NCursorImage* image = ImageOf(id)) {
        const QString name = QString::fromLatin1(image->name);
        for (auto& c : m_cursors)
            if (c.first == name) {
                setCursor(*c.second);
                m_cursorName = name;
                return;
            }
        // The image is not among the resources: the arrow, named as the image.
        setCursor(Qt::ArrowCursor);
        m_cursorName = name;
        return;
    }
    QString name;
    setCursor(StandardShape(id, handle, handDown, name));
    m_cursorName = name;
}

void WidgetCanvas::resizeEvent(QResizeEvent*) { onResize(); }

// Lays out the scroll bars, the view and the two overlay buttons for the current widget size, then
// repaints. It does nothing while the engine or the canvas thread is busy, and only redisplays the
// view while the central widget is processing.
void WidgetCanvas::onResize()
{
    if (!m_canvas) return;
    zelk::CVazavView* view = m_canvas->View();
    if (m_canvas->Engine().Working()) return;
    if (WidgetCentral::Processing()) {
        view->DisplayView();
        return;
    }
    if (m_thread && m_thread->Processing()) return;
    ICanvasHost* host = CanvasHost();
    int w = width(), h = height();
    // Asked only after the early returns, so a layout refused above does not call
    // takeForceRelayout.
    const bool force = host && host->takeForceRelayout();
    const zelk::CVazavViewFloating* floating = view->Floating();
    // While floating content is being transformed, the view keeps the size of the last normal
    // layout, so it does not change under the transform. The scroll bars below still follow the
    // real widget size, and a forced relayout overrides the hold.
    if (!force && floating && floating->TransformMode()) {
        w = m_viewWidth;
        h = m_viewHeight;
    } else {
        m_viewWidth = w;
        m_viewHeight = h;
    }
    const int s = zelk::CVazav::MagInt(20);
    const int W = width(), H = height();
    m_scrollV->setGeometry(W - s, 0, s, std::max(H - s, 0));
    m_scrollH->setGeometry(0, H - s, W, s);
    // The scroll bar strip is taken off both sides, and the view never gets less than one pixel:
    // with a strip of 20, a width of 800 gives 780 and a width of 15 gives 1.
    view->Event()->OnResize(w > s ? w - s : 1, h > s ? h - s : 1);
    view->InitScrollBar();

    std::vector<zelk::CVazavViewOverlayButton>& buttons = view->OverlayButtons().Buttons();
    if (buttons.size() >= 2) {
        const int w1 = m_iconHeron.Width(), h1 = m_iconHeron.Height();
        const int x = w - 8 - s - w1;
        buttons[0].m_rect = zelk::NRECT(x, 8, w1, h1);
        buttons[0].m_visible = host && host->showHeronButton() && w1 > 0;
        // The second button sits 8 pixels below the first, or takes its place at the top when the
        // first is hidden: with a first icon 32 high its top is at 48, otherwise at 8.
        const int y2 = buttons[0].m_visible ? h1 + 16 : 8;
        buttons[1].m_rect = zelk::NRECT(x, y2, m_iconPixiv.Width(), m_iconPixiv.Height());
        buttons[1].m_visible = host && host->showPixivButton() && m_iconPixiv.Width() > 0;
    }
    onUpdate();
}

void WidgetCanvas::onUpdate()
{
    if (!m_canvas) return;
    AddDebug("onUpdate()");
    m_canvas->OnUpdateView();
    m_canvas->QtCheckRepaint(this);
}

// Unlike onUpdate, this does not call OnUpdateView first; it only lets the canvas check whether a
// repaint is due.
void WidgetCanvas::checkRepaint()
{
    if (m_canvas) m_canvas->QtCheckRepaint(this);
}

void WidgetCanvas::onUpdateDirty()
{
    if (!m_canvas) return;
    AddDebug("onUpdateDirty()");
    m_canvas->OnUpdateViewDirty();
    onUpdate();
}

// repaint() paints the whole widget at once instead of queueing the paint as update() would.
void WidgetCanvas::onUpdateAnts() { repaint(); }

// The slider position passed in is not used, which is why onScrollBarReleased can simply pass 0.
void WidgetCanvas::onScrollBar(int)
{
    if (!m_canvas) return;
    m_canvas->View()->EffectScrollBar();
    onUpdate();
    VazavUpdate(0x10);
}

void WidgetCanvas::onScrollBarReleased() { onScrollBar(0); }

// Although const, this has a side effect: when the pointer has moved onto or off an overlay button
// since the last call, it raises gCanvasButtonRepaint. Transform mode returns before that test, so
// the flag and the remembered state stay as they are during a transform.
bool WidgetCanvas::showBrushSize() const
{
    if (!m_canvas) return false;
    const zelk::CVazavViewFloating* floating = m_canvas->View()->Floating();
    if (floating && floating->TransformMode()) return false;
    zelk::CVazavEvent* ev = m_canvas->Event();
    const zelk::CVazavEventMouse* mouse = ev->Mouse();
    const int px = mouse ? int(mouse->ClientX()) : 0, py = mouse ? int(mouse->ClientY()) : 0;
    const bool off = m_canvas->View()->OverlayButtons().Inside(px, py) == nullptr;
    if (off != g_lastShowBrushSize) {
        gCanvasButtonRepaint = true;
        g_lastShowBrushSize = off;
    }
    if (!off) return false;
    ICanvasHost* host = CanvasHost();
    const zelk::CBrushInfo* brush = ActiveBrush();
    // The null test on brush has to stay ahead of this call, which dereferences it.
    return !m_canvas->MultiTouching() && (host && host->showBrushSizeSetting()) && ev->Brush() &&
           ev->Brush()->Drawable() && zelk::HM()->Tool()->TypeBrush() && m_pointerInside && brush &&
           m_canvas->Engine().CanBrush(brush->TypeEraseThrough(), brush->IsLiquify());
}

void WidgetCanvas::onBrushSize(double size, bool centred)
{
    if (showBrushSize()) onBrushSizeForce(size, centred);
}

// Shows the ring without asking showBrushSize. A centred ring uses the given size and repaints the
// whole view; a ring at the pointer takes its diameter from the active brush and repaints only the
// area it touches.
void WidgetCanvas::onBrushSizeForce(double size, bool centred)
{
    if (!m_canvas) return;
    m_ringCentred = centred;
    m_ringSize = size;
    if (centred) {
        onUpdate();
        return;
    }
    const zelk::CBrushInfo* brush = ActiveBrush();
    const int d = RingDiameter(brush ? brush->Size() : 0, m_canvas->View()->Info()->Zoom());
    const zelk::NRECT r = RingArea(m_lastX, m_lastY, d);
    zelk::NRECT area = r;
    // The old ring's area is joined to the new one, so a single repaint erases the one and draws
    // the other. m_ringRect is set before repaint() because drawBrushSize adds to it during that
    // paint.
    area.Add(&m_ringRect);
    m_ringRect = r;
    repaint(QRect(area.x, area.y, area.width, area.height));
}

void WidgetCanvas::drawBrushSize(QPainter& painter, bool centred)
{
    if (!m_canvas) return;
    const zelk::CVazavView* view = m_canvas->View();
    const double zoom = view->Info()->Zoom();
    int c = 0, x = 0, y = 0;
    if (centred) {
        // The centred ring truncates and is not made odd: size 10 at zoom 1.25 gives 12 here,
        // where the ring at the pointer would give 13.
        c = int(m_ringSize * zoom);
        x = view->ClientWidth() / 2 - c / 2;
        y = view->ClientHeight() / 2 - c / 2;
    } else {
        const zelk::CBrushInfo* brush = ActiveBrush();
        c = RingDiameter(brush ? brush->Size() : 0, zoom);
        x = int(m_lastX) - c / 2;
        y = int(m_lastY) - c / 2;
        // Any paint may draw the ring at the size of now (the zoom or the brush may have
        // changed while the pointer was away): the next move erases what was drawn.
        const zelk::NRECT drawn = RingArea(m_lastX, m_lastY, c);
        m_ringRect.Add(&drawn);
    }
    // A one-pixel pen outlines a rectangle w x h over w + 1 by h + 1 pixels: these sizes
    // put the white circle over the c pixels the dab covers and the dark one just
    // outside, both centred on the pointer's pixel.
    m_lastRing = QRect(x - 1, y - 1, c + 1, c + 1);
    if (c > 0) {
        painter.setPen(QPen(QColor(32, 32, 32, 255), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(m_lastRing);
    }
    // At one or two pixels there is no room for a circle inside the dark one, so only the dark
    // outline is drawn.
    if (c > 2) {
        painter.setPen(QPen(QColor(255, 255, 255, 255), 1));
        painter.drawEllipse(QRect(x, y, c - 1, c - 1));
    }
}

QString WidgetCanvas::debugRect(const QString& label, int x, int y, int w, int h)
{
    return QString::number(g_paintCount) + " : " + label + " ( " + QString::number(x) + ", " +
           QString::number(y) + ", " + QString::number(w) + ", " + QString::number(h) + " )";
}

void WidgetCanvas::paintEventDebug(QPaintEvent* e)
{
    ++g_paintCount;
    ICanvasHost* host = CanvasHost();
    if (!host || !m_canvas) return;
    zelk::NRECT r;
    // A repaint area pending in the canvas is logged as the application's own paint in slot 5;
    // without one, the event's rectangle is logged as a system paint in slot 4.
    if (!m_canvas->NeedRepaint(&r, false)) {
        const QRect q = e->rect();
        host->setDebug(4, debugRect("OS Paint", q.x(), q.y(), q.width(), q.height()));
    } else {
        host->setDebug(5, debugRect("App Paint", r.x, r.y, r.width, r.height));
    }
}

namespace {

// The busy mark is the loading animation's pulse, laid over the view's top left corner.
void DrawNetworkMark(QPainter& painter, const QRect& box, int64_t phaseMs)
{
    zelk::CImage32 frame;
    // An empty box or a frame that cannot be allocated leaves the mark out; the rest of the paint
    // is not affected.
    if (box.width() <= 0 || !frame.Resize(box.width(), box.height())) return;
    zelk::HeronLoadingAnimation::drawLoading2(&frame, static_cast<unsigned long>(phaseMs));
    QImage image(box.width(), box.height(), QImage::Format_ARGB32);
    if (zelk::SetQtImage(&frame, &image, 0)) painter.drawImage(box.topLeft(), image);
}

} // namespace

void WidgetCanvas::paintEvent(QPaintEvent* e)
{
    if (!m_readyToPaint || !m_canvas) return;
    QPainter painter(this);
    paintEventDebug(e);
    // Reset for each paint, so m_lastRing stays a null rectangle unless this paint draws a ring.
    m_lastRing = QRect();
    zelk::CVazavEvent* ev = m_canvas->Event();
    // While the engine works or the event handler waits, only the view's display is drawn, without
    // lines, ring or busy mark. m_ringCentred is not touched here, so a requested centred ring
    // waits for the next full paint.
    if (m_canvas->Engine().Working() || ev->ModeWait()) {
        m_canvas->View()->View()->Display(&painter);
        m_canvas->NeedRepaint(nullptr, true);
        return;
    }
    m_canvas->QtRepaint(&painter, e);
    m_canvas->QtDrawLines(&painter);
    if (showBrushSize()) {
        drawBrushSize(painter, m_ringCentred);
        m_ringCentred = false;
    } else if (m_ringCentred) {
        // A centred ring is drawn even where the pointer ring is not allowed, which is what makes
        // onBrushSizeForce work. The request lasts for one paint, so the next full repaint removes
        // the ring.
        drawBrushSize(painter, true);
        m_ringCentred = false;
    }
    // Drawn last so that it lies over the canvas and the ring. A negative phase means no mark.
    if (m_networkPhase >= 0) DrawNetworkMark(painter, networkMarkRect(), m_networkPhase);
}

void WidgetCanvas::onNetworkAnimation(int64_t phaseMs)
{
    if (phaseMs < 0) {
        // update() only queues the paint, so the phase is already -1 when it runs and the area is
        // redrawn without the mark. Stopping is handled ahead of the busy test below, so a stroke
        // in progress cannot keep the mark alive.
        if (m_networkPhase >= 0) update(networkMarkRect());
        m_networkPhase = -1;
        return;
    }
    // A stroke or an edit in progress keeps the whole view to itself.
    if (!m_canvas || m_canvas->View()->Event()->MouseDown() || m_canvas->Engine().Working()) return;
    m_networkPhase = phaseMs;
    update(networkMarkRect());
}
