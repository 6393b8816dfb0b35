#include "app/docks/widget_swatch_list.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/dock_hooks.h"
#include "app/docks/widget_color.h"
#include "app/docks/widget_palette.h"
#include "app/i18n/trans_palette.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "zelk/core/vazav.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int SCROLL_BAR_POINTS = 20;

// The colour dock follows every colour the lists set; it may not exist yet.
void FollowColorDock()
{
    if (Man()->m_color) Man()->m_color->OnSpoit();
}

} // namespace

WidgetSwatchList::WidgetSwatchList(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_view.Initialize(m_bar, 0, nullptr);
    connect(m_bar, &QScrollBar::valueChanged, this, &WidgetSwatchList::onScroll);
}

void WidgetSwatchList::Bind(TSwatches* swatches)
{
    m_swatches = swatches;
    m_view.Initialize(m_bar, 0, swatches);
    m_view.ClearIndex();
    update();
}

void WidgetSwatchList::OnResize()
{
    const int bar = zelk::CVazav::MagInt(SCROLL_BAR_POINTS);
    m_bar->setGeometry(width() - bar, 0, bar, height());
    m_view.OnResize(std::max(width() - bar, 0), height());
    update();
}

void WidgetSwatchList::setActiveIndex(int i)
{
    if (!m_swatches || i < 0 || i >= int(m_swatches->size())) return;
    zelk::HM()->Control()->SetColor((*m_swatches)[size_t(i)].color);
    FollowColorDock();
    m_view.SetActiveIndex(i);
}

void WidgetSwatchList::formUpdate(const zelk::NPaletteClick& result)
{
    if (result.code == 1) setActiveIndex(result.index);
}

int WidgetSwatchList::ChannelFromText(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return 0;
    return int(std::clamp<qlonglong>(v, 0, 255));
}

void WidgetSwatchList::ColorToFields(zelk::TBpp32 colour, NPaletteNameRequest& fields)
{
    fields.red = QString::number(colour.r);
    fields.green = QString::number(colour.g);
    fields.blue = QString::number(colour.b);
}

zelk::TBpp32 WidgetSwatchList::ColorFromFields(const NPaletteNameRequest& fields)
{
    return zelk::MakeBpp32(0xFF000000u | unsigned(ChannelFromText(fields.red)) << 16 |
                           unsigned(ChannelFromText(fields.green)) << 8 |
                           unsigned(ChannelFromText(fields.blue)));
}

bool WidgetSwatchList::AskOkCancel(QWidget* parent, const QString& text, bool warning)
{
    return ShowMessage(warning ? QMessageBox::Warning : QMessageBox::Question, parent, text,
                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void WidgetSwatchList::ReportSave(bool saved, QWidget* parent, const QString& text)
{
    if (m_unsaved.Tell(saved)) ShowMessage(QMessageBox::Warning, parent, text);
}

void WidgetSwatchList::onScroll(int value)
{
    m_bar->setValue(value);
    update();
}

bool WidgetSwatchList::editActive()
{
    zelk::CVazavPalette* entry = m_view.ActivePalette();
    if (!entry) return false;
    NPaletteNameRequest fields;
    fields.title = Trans_StrPalette(101);
    fields.name = QString::fromStdWString(entry->name);
    ColorToFields(entry->color, fields);
    if (!DockRunPaletteName(this, fields)) return false;
    // The dialog ran its own event loop: the entry may be gone since.
    entry = m_view.ActivePalette();
    if (!entry) return false;
    entry->name = fields.name.toStdWString();
    entry->color = ColorFromFields(fields);
    zelk::HM()->Control()->SetColor(entry->color);
    FollowColorDock();
    syncSwatches();
    update();
    return true;
}

void WidgetSwatchList::syncSwatches()
{
    if (Man()->m_palette) Man()->m_palette->syncPalette();
}

void WidgetSwatchList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    OnResize();
}

void WidgetSwatchList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_view.UpdateView(&painter, DockActiveCMS());
    // The grid counts its rows while it paints; the bar follows that count.
    m_view.OnResize(m_view.Image().Width(), m_view.Image().Height());
}

// The grid drops a dragged swatch where the last move hovered. A pen or a touch may
// press and release without a move over the point first, so press and release bring
// their own position to the grid as a move: a tap never drops on a stale hover.
void WidgetSwatchList::mousePressEvent(QMouseEvent* e)
{
    m_button = e->button() == Qt::RightButton ? zelk::ButtonSecondary : zelk::ButtonPrimary;
    m_view.OnMouseMove(e->pos().x(), e->pos().y(), m_button);
    formUpdate(m_view.OnMouseDown(e->pos().x(), e->pos().y(), m_button));
    update();
}

void WidgetSwatchList::mouseMoveEvent(QMouseEvent* e)
{
    m_view.OnMouseMove(e->pos().x(), e->pos().y(), m_button);
    update();
}

void WidgetSwatchList::mouseReleaseEvent(QMouseEvent* e)
{
    m_view.OnMouseMove(e->pos().x(), e->pos().y(), m_button);
    formUpdate(m_view.OnMouseUp(e->pos().x(), e->pos().y(), m_button));
    update();
}

// Qt delivers the second press of a double click as this event alone, so the grid sees
// no press to swallow.
void WidgetSwatchList::mouseDoubleClickEvent(QMouseEvent*) { editActive(); }
