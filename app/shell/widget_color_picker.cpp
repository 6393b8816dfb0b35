/*
 * Connects colour palette models to the places their colours go: the brush control, a canvas
 * background or the current layer. Mouse events pass through the shared Forward methods into
 * m_palette, and each picker then writes out GetColor() at its own moments: the dock picker while
 * dragging, the layer picker on each mouse event, the background picker on release. Painting has
 * the model redraw its view before showing it. The rest of the program is reached through the one
 * table g_hooks, and each hook is tested before its call. The swatch stands apart, with its own
 * image, colour and callback.
 */
#include "app/shell/widget_color_picker.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/shell/color_widget_hooks.h"
#include "zelk/core/vazav.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using zelk::CVazav;
using zelk::TBpp32;

namespace {

NColorWidgetHooks g_hooks;

// Rounds halves away from zero: 10.5 gives 11 and -0.5 gives -1, as can happen when a drag leaves
// the widget.
int RoundPos(double v) { return int(std::lround(v)); }

// A hook that is not installed counts as no active canvas, so the layer picker then neither reads
// nor writes a colour.
bool HasActiveCanvas() { return g_hooks.hasActiveCanvas && g_hooks.hasActiveCanvas(); }

void ApplyActiveCMS(zelk::CImage32* image)
{
    if (g_hooks.applyActiveCMS) g_hooks.applyActiveCMS(image);
}

void ColorInfoChanged()
{
    if (g_hooks.colorInfoChanged) g_hooks.colorInfoChanged();
}

} // namespace

// Replaces the whole table: a hook left null in the argument is switched off, not kept from an
// earlier call.
void InstallColorWidgetHooks(const NColorWidgetHooks& hooks) { g_hooks = hooks; }
const NColorWidgetHooks& ColorWidgetHooks() { return g_hooks; }

// ---- shared forwarding ----

WidgetColorPaletteHost::WidgetColorPaletteHost(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    m_palette.Initialize();
}

QSize WidgetColorPaletteHost::sizeHint() const { return QSize(CVazav::MagInt(128), CVazav::MagInt(100)); }

// Every call passes the primary button, whichever was used: the model drags alike.
void WidgetColorPaletteHost::ForwardPress(QMouseEvent* e)
{
    m_palette.OnMouseDown(RoundPos(e->localPos().x()), RoundPos(e->localPos().y()), zelk::ButtonPrimary);
    repaint();
}

void WidgetColorPaletteHost::ForwardMove(QMouseEvent* e)
{
    m_palette.OnMouseMove(RoundPos(e->localPos().x()), RoundPos(e->localPos().y()), zelk::ButtonPrimary);
    repaint();
}

bool WidgetColorPaletteHost::ForwardRelease()
{
    // Read before OnMouseUp; asked afterwards, the dock picker would take each release for one
    // without a drag and skip its last write and colorDragEnded.
    const bool dragging = Dragging();
    m_palette.OnMouseUp(0, 0, zelk::ButtonPrimary);
    repaint();
    return dragging;
}

void WidgetColorPaletteHost::ForwardResize() { m_palette.OnResize(width(), height(), CVazav::UIMag()); }

void WidgetColorPaletteHost::RedrawModel()
{
    // Looked up at each repaint, so a changed window colour shows without further notice.
    const QColor window = palette().brush(QPalette::Window).color();
    m_palette.UpdateView(zelk::MakeBpp32(window.rgba()));
}

// ---- the colour dock's picker ----

WidgetColorPicker::WidgetColorPicker(QWidget* parent) : WidgetColorPaletteHost(parent)
{
    m_palette.SetType(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
}

void WidgetColorPicker::SetType(int type)
{
    m_palette.SetType(type);
    // The widget's size has not changed, so Qt sends no resize event; the model is given its size
    // again here for the new type.
    OnResize();
    repaint();
}

void WidgetColorPicker::OnSpoit()
{
    m_palette.OnSpoit(zelk::HM()->Control()->Color());
    repaint();
}

void WidgetColorPicker::UpdateView() { repaint(); }

void WidgetColorPicker::OnResize()
{
    ForwardResize();
    // A touched model takes its colour afresh from the brush control after the new layout;
    // otherwise only the colour info is told.
    if (m_palette.Touched()) {
        m_palette.OnSpoit(zelk::HM()->Control()->Color());
        repaint();
    } else {
        ColorInfoChanged();
    }
}

// The drawing colour follows the drag live; the stroke in progress keeps the colour
// it copied at its start, so a write here never changes paint already under way.
void WidgetColorPicker::WriteColor()
{
    zelk::HM()->Control()->SetColor(m_palette.GetColor());
    repaint();
    ColorInfoChanged();
}

void WidgetColorPicker::mousePressEvent(QMouseEvent* e)
{
    ForwardPress(e);
    // A press that starts neither a square nor a hue drag leaves the drawing colour alone.
    if (Dragging()) WriteColor();
}

void WidgetColorPicker::mouseMoveEvent(QMouseEvent* e)
{
    ForwardMove(e);
    if (Dragging()) WriteColor();
}

// The palette dock and the gradient views follow only when the drag ends: they are
// slower to redraw than the picker.
void WidgetColorPicker::mouseReleaseEvent(QMouseEvent*)
{
    if (!ForwardRelease()) return;
    // Written before the hook runs, so that whatever redraws there finds the final colour in the
    // brush control.
    WriteColor();
    if (g_hooks.colorDragEnded) g_hooks.colorDragEnded();
}

void WidgetColorPicker::paintEvent(QPaintEvent*)
{
    RedrawModel();
    // The hook works on the view that is displayed next, so the model must be redrawn first at
    // each paint; otherwise the correction would be applied on top of an already corrected image.
    ApplyActiveCMS(m_palette.View());
    QPainter painter(this);
    m_palette.View()->Display(&painter, 0, 0);
}

void WidgetColorPicker::resizeEvent(QResizeEvent*) { OnResize(); }

// ---- the background-colour dialog's picker ----

WidgetColorBG::WidgetColorBG(WidgetCanvas* canvas, QWidget* parent)
    : WidgetColorPaletteHost(parent), m_canvas(canvas)
{
    m_palette.SetType(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WidgetColorBG::UpdateView() { repaint(); }

void WidgetColorBG::OnSpoit()
{
    // Repaints only; unlike the other pickers' OnSpoit, it gives the model no new colour.
    if (HasActiveCanvas()) repaint();
}

void WidgetColorBG::mousePressEvent(QMouseEvent* e) { ForwardPress(e); }
void WidgetColorBG::mouseMoveEvent(QMouseEvent* e) { ForwardMove(e); }

void WidgetColorBG::mouseReleaseEvent(QMouseEvent*)
{
    ForwardRelease();
    // The canvas gets its colour here alone, once per release and whether or not a drag was under
    // way; during the drag only the picker changes.
    if (m_canvas && g_hooks.setCanvasBGColor) g_hooks.setCanvasBGColor(m_canvas, m_palette.GetColor());
}

void WidgetColorBG::paintEvent(QPaintEvent*)
{
    RedrawModel();
    QPainter painter(this);
    const zelk::NRECT& r = m_palette.SquareRect();
    m_palette.View()->Display(&painter, r.x, r.y);
}

void WidgetColorBG::resizeEvent(QResizeEvent*)
{
    ForwardResize();
    if (m_palette.Touched() && HasActiveCanvas()) repaint();
}

// ---- the layer property dialogs' picker ----

WidgetColorLayer::WidgetColorLayer(QWidget* parent) : WidgetColorPaletteHost(parent)
{
    m_palette.SetType(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WidgetColorLayer::UpdateView() { repaint(); }

void WidgetColorLayer::OnSpoit()
{
    if (!HasActiveCanvas() || !g_hooks.currentLayerColor) return;
    TBpp32 colour;
    // On a false answer the local colour may be unset, so it is not used and the palette keeps
    // what it had.
    if (!g_hooks.currentLayerColor(&colour)) return;
    m_palette.OnSpoit(colour);
    repaint();
}

void WidgetColorLayer::WriteLayerColor()
{
    if (HasActiveCanvas() && g_hooks.setCurrentLayerColor) g_hooks.setCurrentLayerColor(m_palette.GetColor());
}

void WidgetColorLayer::mousePressEvent(QMouseEvent* e)
{
    ForwardPress(e);
    WriteLayerColor();
}

void WidgetColorLayer::mouseMoveEvent(QMouseEvent* e)
{
    ForwardMove(e);
    WriteLayerColor();
}

void WidgetColorLayer::mouseReleaseEvent(QMouseEvent*)
{
    ForwardRelease();
    // The layer is written before the callback, so the owner can read the final colour from it.
    WriteLayerColor();
    if (m_callback) m_callback();
}

void WidgetColorLayer::paintEvent(QPaintEvent*)
{
    RedrawModel();
    ApplyActiveCMS(m_palette.View());
    QPainter painter(this);
    const zelk::NRECT& r = m_palette.SquareRect();
    m_palette.View()->Display(&painter, r.x, r.y);
}

void WidgetColorLayer::resizeEvent(QResizeEvent*)
{
    ForwardResize();
    // Goes through OnSpoit, so the colour comes from the layer again, and without an active canvas
    // nothing is reread.
    if (m_palette.Touched()) OnSpoit();
}

// ---- the colour swatch ----

namespace {

bool RunSystemColorDialog(unsigned* colour)
{
    // No parent: the dialog is shown over whichever window holds the swatch.
    QColorDialog dialog(QColor::fromRgba(*colour));
    // A cancel returns before the write, leaving the caller's colour untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    *colour = dialog.selectedColor().rgba();
    return true;
}

} // namespace

bool (*WidgetColorSelector::s_runDialog)(unsigned* colour) = RunSystemColorDialog;

WidgetColorSelector::WidgetColorSelector(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetColorSelector::sizeHint() const { return QSize(CVazav::MagInt(24), CVazav::MagInt(24)); }

void WidgetColorSelector::mousePressEvent(QMouseEvent*)
{
    if (!m_enabled) return;
    // The dialog works on a copy; m_color changes only when the run answers true, even if the
    // replaced function wrote to its argument before refusing.
    unsigned colour = m_color;
    if (s_runDialog && s_runDialog(&colour)) m_color = colour;
    repaint();
    // Also after a cancel, so the owner can refresh from the unchanged colour.
    if (m_callback) m_callback(m_color, m_user);
}

// QWidget's own handlers would ignore these events and pass them to the parent; the empty ones
// keep them at the swatch.
void WidgetColorSelector::mouseReleaseEvent(QMouseEvent*) {}
void WidgetColorSelector::mouseMoveEvent(QMouseEvent*) {}

void WidgetColorSelector::enterEvent(QEvent*)
{
    // m_enabled is the swatch's own flag, apart from QWidget's enabled state. It is read on
    // entering, so a change under a resting pointer shows in the cursor at the next entry.
    setCursor(m_enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void WidgetColorSelector::leaveEvent(QEvent*) { setCursor(Qt::ArrowCursor); }

void WidgetColorSelector::Redraw()
{
    const TBpp32 grey = zelk::MakeBpp32(0xff808080u);
    const int w = m_image.Width(), h = m_image.Height();
    const zelk::NRECT all(0, 0, w, h);
    m_image.Fill(&all, grey);
    if (!m_enabled) return;
    // The two grey one-pixel rings stay; the colour fills what lies inside them.
    const zelk::NRECT inside(2, 2, w - 4, h - 4);
    // An image of 24 by 24 gets a 20 by 20 colour field at 2, 2; one of 4 pixels or less in either
    // direction stays all grey.
    if (inside.width > 0 && inside.height > 0) m_image.Fill(&inside, zelk::MakeBpp32(m_color));
}

void WidgetColorSelector::paintEvent(QPaintEvent*)
{
    // Drawn afresh at each paint because m_color and m_enabled are public and set without a
    // setter; the owner needs only to ask for an update.
    Redraw();
    QPainter painter(this);
    m_image.Display(&painter, 0, 0);
}

void WidgetColorSelector::resizeEvent(QResizeEvent*) { m_image.Resize(width(), height()); }
