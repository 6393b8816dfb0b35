/*
 * Keeps a newest-first list of used colours and shows it as a swatch list over a two-button tool
 * bar. The entries belong to the swatch list; this dock changes them in place through Swatches(),
 * which may be null. After each change the order is the same: fix the active index, let the list
 * relay out, then updateControl() sets the buttons. Clearing is the one change here that also
 * writes the history out.
 */
#include "app/docks/widget_color_history.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/dock_hooks.h"
#include "app/i18n/trans_palette.h"
#include "app/shell/man.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

WidgetColorHistoryList::WidgetColorHistoryList(QWidget* parent) : WidgetSwatchList(parent) {}

void WidgetColorHistoryList::mouseDoubleClickEvent(QMouseEvent* e)
{
    WidgetSwatchList::mouseDoubleClickEvent(e);
}

WidgetColorHistory::WidgetColorHistory(QWidget* parent) : DockPanel(true, parent)
{
    setContentsMargins(0, 0, 0, 0);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(0);
    m_list = new WidgetColorHistoryList(this);
    m_toolBar = new QToolBar(this);
    const int icon = zelk::CVazav::MagInt(20);
    m_toolBar->setIconSize(QSize(icon, icon));
    m_delete = CreateAction(":/images/icon_trash", QString(), this, true);
    m_delete->setStatusTip(Trans_StrPalette(201));
    m_clear = CreateAction(":/images/icon_reset", QString(), this, true);
    m_clear->setStatusTip(Trans_StrPalette(202));
    m_toolBar->addAction(m_delete);
    m_toolBar->addAction(m_clear);
    connect(m_delete, &QAction::triggered, this, &WidgetColorHistory::onDelete);
    connect(m_clear, &QAction::triggered, this, &WidgetColorHistory::onClear);
    box->addWidget(m_list, 100);
    box->addWidget(m_toolBar, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Comes last because it dereferences the list and both actions.
    updateControl();
}

QSize WidgetColorHistory::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(200), zelk::CVazav::MagInt(55));
}

void WidgetColorHistory::onAdd()
{
    WidgetSwatchList::TSwatches* history = m_list->Swatches();
    if (!history) return;
    zelk::CVazavPalette entry;
    entry.color = zelk::HM()->Control()->Color();
    entry.name = zelk::PaletteNoName();
    // A colour used again takes this default name too, since its old entry is erased rather than
    // moved.
    const auto same = std::find_if(history->begin(), history->end(), [&entry](const zelk::CVazavPalette& p) {
        return p.color.argb == entry.color.argb;
    });
    // The match is on the whole argb value, so two colours that differ only in alpha are separate
    // entries. A repeat goes to the front and the count stays the same. With 256 entries and a new
    // colour, index 255 goes and the insert brings the count back to 256.
    if (same != history->end())
        history->erase(same);
    else if (history->size() >= size_t(HISTORY_LIMIT))
        // One entry only: a longer list read from a file shrinks no faster than this.
        history->erase(history->begin() + (HISTORY_LIMIT - 1));
    history->insert(history->begin(), std::move(entry));
    m_list->View().SetActiveIndex(0);
    m_list->OnResize();
    updateControl();
}

void WidgetColorHistory::onDelete()
{
    if (!m_list->View().DeleteEnabled()) return;
    m_list->View().EraseActive();
    m_list->OnResize();
    updateControl();
}

void WidgetColorHistory::onClear()
{
    WidgetSwatchList::TSwatches* history = m_list->Swatches();
    if (!history) return;
    // Cancelling returns before anything is touched.
    if (!WidgetSwatchList::AskOkCancel(this, Trans_StrPalette(200))) return;
    history->clear();
    m_list->View().ClearIndex();
    m_list->OnResize();
    updateControl();
    // The list is already empty on screen when the write is tried; a failure is reported, not
    // rolled back.
    m_list->ReportSave(DockSaveColorHistory(), this, tr("The colour history could not be saved."));
}

void WidgetColorHistory::updateControl()
{
    const bool any = m_list->Swatches() && !m_list->Swatches()->empty();
    m_delete->setEnabled(any);
    m_clear->setEnabled(any);
}
