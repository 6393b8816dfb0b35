/*
 * Shows a layer's histogram in two steps: UpdateHist() measures the active layer into m_hist, and
 * UpdateView() draws those counts into m_view, which paintEvent() puts on the screen. Measuring
 * draws nothing, so UpdateView() has to follow before new counts show. The mouse handlers only
 * pass presses, moves and releases to the owner's callbacks.
 */
#include "app/dialogs/filter/widget_histogram.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"
#include "zelk/filter/histogram.h"

#include <QPainter>

WidgetHistogram::WidgetHistogram(WidgetCanvas* canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas)
{
    // Each channel starts as 256 zeros, so a drawing made before the first UpdateHist() has full
    // arrays to read.
    for (auto* v : {&m_hist.all, &m_hist.r, &m_hist.g, &m_hist.b}) v->assign(256, 0);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

QSize WidgetHistogram::sizeHint() const { return QSize(1, zelk::CVazav::MagInt(120)); }

void WidgetHistogram::UpdateHist()
{
    // Without a document the earlier counts stay as they are.
    if (!m_canvas || !m_canvas->HasDocument()) return;
    zelk::NWaitCursor wait;
    zelk::HeronFilter::GetHistogram(m_canvas->Canvas(), m_hist);
}

void WidgetHistogram::UpdateView(int low, int high)
{
    // The range is kept because resizeEvent() draws again with it.
    m_low = low;
    m_high = high;
    const zelk::TBpp32 grey = zelk::MakeBpp32(0xFFA0A0A0u);
    const zelk::TBpp32 plain = zelk::MakeBpp32(zelk::CVazav::DarkMode() ? 0xFF404040u : 0xFFFFFFFFu);
    // Stays null without a window, a document or canvas data; the last branch below then fills the
    // plain background.
    const zelk::CVazavLayer* layer = nullptr;
    if (m_canvas && m_canvas->HasDocument() && m_canvas->Canvas()->Data())
        layer = m_canvas->Canvas()->Engine().ActiveLayer();
    if (layer && (layer->IsFolder() || layer->Is32Bpp() || layer->Is64Bpp()))
        zelk::DrawHistogram(m_hist.r.data(), m_hist.g.data(), m_hist.b.data(), &m_view, 1.0, low, high);
    else if (layer && layer->Is8Bpp())
        zelk::DrawHistogram(m_hist.all.data(), &m_view, 1.0, grey, plain, low, high);
    else
        // A kind the histogram does not measure shows the empty background, not what
        // the image held before.
        m_view.Fill(plain);
    update();
}

void WidgetHistogram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_view.Display(&painter);
}

// The image comes back blank at a new size; the dialog may have drawn before this
// widget learnt its size, so the drawing follows here.
void WidgetHistogram::resizeEvent(QResizeEvent*)
{
    m_view.Resize(width(), height());
    UpdateView(m_low, m_high);
}

void WidgetHistogram::mousePressEvent(QMouseEvent*)
{
    update();
    if (m_onPress) m_onPress();
}

void WidgetHistogram::mouseMoveEvent(QMouseEvent*)
{
    update();
    // Mouse tracking is off by default in Qt, so moves arrive only while a button is held.
    if (m_onMove) m_onMove();
}

void WidgetHistogram::mouseReleaseEvent(QMouseEvent*)
{
    update();
    if (m_onRelease) m_onRelease();
}
