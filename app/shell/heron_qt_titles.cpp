// The canvas windows' titles and the status line of the active canvas.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/i18n/trans_main.h"
#include "app/shell/canvas_window_access.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_key_names.h"

#include <QFileInfo>
#include <QStatusBar>
#include <QWidget>

#include <cmath>

namespace zelk {

namespace {
const QString kSeparator = "   ";

// Centimetres to one decimal, halves away from zero, in the shortest form ("21", "29.7").
QString Centimetres(int pixels, int dpi)
{
    // Scaling by ten before rounding keeps one decimal: 20.997 cm becomes 209.97, rounds to 210
    // and prints as "21".
    const double cm = std::round(Pixel2Cm(pixels, dpi) * 10.0) / 10.0;
    return QString::number(cm, 'g', 6);
}
} // namespace

QString HeronQt::composeWindowTitle(WidgetCanvas* w, bool fullPath)
{
    const NCanvasWindowAccess access = CanvasWindowAccess();
    HeronCanvas* canvas = access.canvas ? access.canvas(w) : nullptr;
    if (!canvas || !canvas->Data()) return QString();
    const CVazavEngine& engine = canvas->Engine();
    const QString path = QString::fromStdWString(engine.FileName());
    QString title = QFileInfo(path).fileName();
    if (fullPath && path != "Untitled") title += " - " + path;
    // The number appears only while the manager counts at least two references to the same data,
    // which tells apart windows on one document.
    if (canvas->Manager() && canvas->Manager()->ReferenceCount(canvas->Data()) >= 2)
        title += " #" + QString::number(HQ()->refNumber(w));
    const CVazavEngineCMS* cms = engine.CMS();
    if (cms && cms->Enabled() && cms->HasProfileRGB()) {
        std::string name = cms->ProfileNameRGB();
        // The CMYK name replaces the RGB one only when soft proofing is on and a CMYK profile
        // exists. Without an RGB profile neither is shown.
        if (cms->CMYKSoftProof() && cms->HasProfileCMYK()) name = cms->ProfileNameCMYK();
        title += " < " + QString::fromStdString(name) + " >";
    }
    return title;
}

void HeronQt::updateWindowTitle(WidgetCanvas* w)
{
    const NCanvasWindowAccess access = CanvasWindowAccess();
    QWidget* widget = access.widget && w ? access.widget(w) : nullptr;
    if (!widget) return;
    const QString title = composeWindowTitle(w, m_fullPathTitle);
    if (widget->windowTitle() != title) widget->setWindowTitle(title);
}

QString HeronQt::composeStatusTitle(const HeronCanvas& canvas)
{
    const CVazavEngine& engine = canvas.Engine();
    const CVazavViewInfo* info = canvas.View() ? canvas.View()->Info() : nullptr;
    QString keys;
    if (IsKeydown(Qt::Key_Space)) keys += "[Space] ";
    if (IsKeydown(Qt::Key_Control)) keys += "[Ctrl] ";
    if (IsKeydown(Qt::Key_Shift)) keys += "[Shift] ";
    if (IsKeydown(Qt::Key_Alt)) keys += "[Alt] ";
    if (!keys.isEmpty()) keys += kSeparator;
    // Runs while the text holds just the key names, so the sizes and captions added later are not
    // subject to the replacement.
    ReplaceKeyboardName(keys);

    const int width = engine.Width(), height = engine.Height(), dpi = engine.Dpi();
    QString text = keys;
    text += QString::number(width) + " * " + QString::number(height) + " pixel" + kSeparator;
    text += "(" + Centimetres(width, dpi) + " * " + Centimetres(height, dpi) + "cm)" + kSeparator;
    text += QString::number(dpi) + " dpi" + kSeparator;
    // Without view information the line reports 100 %. The cast below truncates instead of
    // rounding, so a zoom of 0.666 reads "66 %".
    const double zoom = info ? info->Zoom() : 1.0;
    text += QString::number(static_cast<long long>(zoom * 100.0)) + " %";
    if (info && info->UseMirror()) text += " " + Trans_StrMain(50);
    text += kSeparator;
    const CVazavEvent* event = canvas.Event();
    if (event) {
        text += QString::fromStdWString(event->CaptionCoord()) + kSeparator;
        text += QString::fromStdWString(event->CaptionTool());
    } else {
        text += kSeparator;
    }
    return text;
}

void HeronQt::updateStatusTitle()
{
    HeronCanvas* canvas = m_activeCanvas ? m_activeCanvas() : nullptr;
    QString text;
    if (canvas && canvas->Data()) {
        // During a stroke the line keeps its last text. With no active canvas, or one without
        // data, the empty text goes on and clears the line.
        if (canvas->Brushing()) return;
        text = composeStatusTitle(*canvas);
    }
    updateStatusTitle(text);
}

// Only records the text and marks it pending; applyStatusTitle hands it to the bar. Several
// changes between two ticks thus cost one showMessage, and an unchanged text costs none.
void HeronQt::updateStatusTitle(QString text)
{
    if (text == m_statusText) return;
    m_statusText = text;
    m_statusPending = true;
}

void HeronQt::SetStatusBar(QStatusBar* bar)
{
    // A new bar shows the line at the next tick, whatever an earlier bar showed.
    m_statusBar = bar;
    m_statusPending = true;
}

void HeronQt::applyStatusTitle()
{
    if (!m_statusPending) return;
    // A timeout of 0 keeps the message until another one replaces it or it is cleared.
    if (m_statusBar && m_statusBar->isVisible()) m_statusBar->showMessage(m_statusText, 0);
    m_statusPending = false;
}

} // namespace zelk
