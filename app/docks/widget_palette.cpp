/*
 * Shows one group of colour swatches at a time and lets the user switch groups and add, delete or
 * clear swatches, with a label naming the hovered or active one. The list works directly on the
 * groups given to BindGroups(), and until then Group() is null and the commands do nothing. List
 * and dock call each other: the list reports pointer and selection changes to the dock, which
 * reads the list's view to set its buttons and label. The highlight follows the brush colour
 * through syncPalette(), so code that changes swatches or colour calls it afterwards.
 */
#include "app/docks/widget_palette.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/dock_hooks.h"
#include "app/docks/widget_color.h"
#include "app/i18n/trans_palette.h"
#include "app/shell/man.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kNoName = QStringLiteral("---");

} // namespace

// ---- the swatch list of the shown group ----

WidgetPaletteList::WidgetPaletteList(QWidget* parent) : WidgetSwatchList(parent) {}

// Keeps the pointer without copying the groups, so they must outlive the list or be bound again.
// The first group is shown after each binding.
void WidgetPaletteList::BindGroups(NPaletteSlots* groups)
{
    m_groups = groups;
    m_group = 0;
    Bind(Group());
}

WidgetSwatchList::TSwatches* WidgetPaletteList::Group() const
{
    // The index needs no test here, because m_group is only ever set to 0 or to a slot that
    // setActiveGroup() has checked.
    return m_groups ? &m_groups->palettes[size_t(m_group)] : nullptr;
}

void WidgetPaletteList::setActiveIndex(int i)
{
    // An index out of range is ignored and the present highlight stays; -1 does not clear it.
    if (!m_swatches || i < 0 || i >= int(m_swatches->size())) return;
    WidgetSwatchList::setActiveIndex(i);
    dockUpdateControl();
}

void WidgetPaletteList::setActiveGroup(int g)
{
    if (!NPaletteSlots::ValidSlot(g)) return;
    m_group = g;
    // Bind clears both indexes: the highlight is not carried into the other group.
    Bind(Group());
}

QString WidgetPaletteList::GroupName() const { return "#" + QString::number(m_group + 1); }

// Within a dock the dock does the matching, because its button and label must change along with
// the highlight. A list without a dock falls back on the base class.
void WidgetPaletteList::syncSwatches()
{
    if (m_dock)
        m_dock->syncPalette();
    else
        WidgetSwatchList::syncSwatches();
}

void WidgetPaletteList::dockUpdateControl()
{
    if (m_dock) m_dock->updateControl();
}

void WidgetPaletteList::mouseMoveEvent(QMouseEvent* e)
{
    // The base class handles the move first, so the label is refreshed from the state after it.
    WidgetSwatchList::mouseMoveEvent(e);
    dockUpdateControl();
}

void WidgetPaletteList::mouseDoubleClickEvent(QMouseEvent* e) { WidgetSwatchList::mouseDoubleClickEvent(e); }

void WidgetPaletteList::enterEvent(QEvent* e)
{
    WidgetSwatchList::enterEvent(e);
    m_inside = true;
    dockUpdateControl();
}

void WidgetPaletteList::leaveEvent(QEvent* e)
{
    WidgetSwatchList::leaveEvent(e);
    m_inside = false;
    dockUpdateControl();
}

// ---- the dock ----

WidgetPalette::WidgetPalette(QWidget* parent) : DockPanel(false, parent)
{
    setContentsMargins(0, 0, 0, 0);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(0);
    m_list = new WidgetPaletteList(this);
    m_list->SetDock(this);

    m_toolBar = new QToolBar(this);
    const int icon = zelk::CVazav::MagInt(20);
    m_toolBar->setIconSize(QSize(icon, icon));
    m_combo = new QComboBox(m_toolBar);
    for (int g = 0; g < PALETTE_SLOTS; ++g) m_combo->addItem("#" + QString::number(g + 1));
    m_combo->setMinimumWidth(zelk::CVazav::MagInt(40));
    m_combo->setMaxVisibleItems(40);
    m_add = CreateAction(":/images/icon_file", QString(), this, true);
    m_add->setStatusTip(Str(0));
    m_delete = CreateAction(":/images/icon_trash", QString(), this, true);
    m_delete->setStatusTip(Str(1));
    m_label = new QLabel(kNoName, m_toolBar);
    m_label->setMargin(2);
    m_label->setWordWrap(true);
    m_toolBar->addWidget(m_combo);
    m_toolBar->addAction(m_add);
    m_toolBar->addAction(m_delete);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(m_label);

    connect(m_add, &QAction::triggered, this, &WidgetPalette::onAdd);
    connect(m_delete, &QAction::triggered, this, &WidgetPalette::onDelete);
    // Qt emits activated when the user picks an entry, not when code changes the current index, so
    // setting the combo from code does not switch the group.
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &WidgetPalette::onComboSelect);

    box->addWidget(m_list, 100);
    box->addWidget(m_toolBar, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Comes last because it uses the list, both actions and the label.
    updateControl();
}

QSize WidgetPalette::sizeHint() const { return QSize(zelk::CVazav::MagInt(200), zelk::CVazav::MagInt(55)); }

QString WidgetPalette::Str(int id) { return Trans_StrPalette(id); }

// Sets the delete button and the label from the list's view. The hovered swatch's name wins, then
// the active one's, then the placeholder.
void WidgetPalette::updateControl()
{
    const zelk::CVazavPaletteView& view = m_list->View();
    m_add->setEnabled(true);
    m_delete->setEnabled(view.ActiveIndex() >= 0);
    const WidgetSwatchList::TSwatches* group = m_list->Group();
    // A null group counts as empty, so both range tests below fail and named() never dereferences
    // null.
    const int count = group ? int(group->size()) : 0;
    const auto named = [&](int i) { return QString::fromStdWString((*group)[size_t(i)].name); };
    const int hovered = view.OnIndexValue(), active = view.ActiveIndex();
    // The hovered index counts only with the pointer inside the list; an index left over in the
    // view would otherwise hide the active name.
    if (m_list->MouseInside() && hovered >= 0 && hovered < count)
        m_label->setText(named(hovered));
    else if (active >= 0 && active < count)
        m_label->setText(named(active));
    else
        m_label->setText(kNoName);
}

// Highlights the first swatch of the shown group that has the brush colour, or none. With equal
// colours at 2 and 7, 2 is chosen, even if 7 was active before.
void WidgetPalette::syncPalette()
{
    zelk::CVazavPaletteView& view = m_list->View();
    const WidgetSwatchList::TSwatches* group = m_list->Group();
    // The top byte is masked off on both sides, so 0x80FF0000 and 0xFFFF0000 count as the same
    // colour.
    const uint32_t rgb = zelk::HM()->Control()->Color().argb & 0xFFFFFFu;
    int found = -1;
    for (size_t i = 0; group && i < group->size(); ++i)
        if (((*group)[i].color.argb & 0xFFFFFFu) == rgb) {
            found = int(i);
            break;
        }
    if (found >= 0)
        view.SetActiveIndex(found);
    else
        view.ClearIndex();
    updateControl();
    m_list->update();
}

void WidgetPalette::onAdd()
{
    WidgetSwatchList::TSwatches* group = m_list->Group();
    if (!group) return;
    const zelk::TBpp32 colour = zelk::HM()->Control()->Color();
    NPaletteNameRequest fields;
    fields.title = Str(100);
    // The dialog starts from the brush colour, but the entry is built from the fields as the
    // dialog leaves them, so its colour can differ.
    WidgetSwatchList::ColorToFields(colour, fields);
    if (!DockRunPaletteName(this, fields)) return;
    // The dialog ran its own event loop: the shown group may have changed since.
    group = m_list->Group();
    if (!group) return;
    zelk::CVazavPalette entry;
    entry.name = fields.name.toStdWString();
    entry.color = WidgetSwatchList::ColorFromFields(fields);
    // push_back() may move the entries, so pointers to swatches obtained earlier must not be used
    // after it.
    group->push_back(entry);
    m_list->View().SetActiveIndex(int(group->size()) - 1);
    m_list->OnResize();
    // The brush takes the new colour before syncPalette() runs; with the old colour still set, the
    // match would highlight another swatch or none.
    zelk::HM()->Control()->SetColor(entry.color);
    if (Man()->m_color) Man()->m_color->OnSpoit();
    syncPalette();
    updateControl();
    // Saving comes after the change, and nothing here takes the new entry back if it fails.
    m_list->ReportSave(DockSaveColorPalette(), this, tr("The palette could not be saved."));
}

void WidgetPalette::onDelete()
{
    const zelk::CVazavPalette* entry = m_list->View().ActivePalette();
    // Without an active swatch there is nothing to ask about or delete.
    if (!entry) return;
    const QString text = Str(2) + "\n\n" + QString::fromStdWString(entry->name);
    if (!WidgetSwatchList::AskOkCancel(this, text)) return;
    m_list->View().EraseActive();
    m_list->OnResize();
    // The brush keeps its colour after the deletion, so another swatch with the same colour
    // becomes the highlighted one.
    syncPalette();
    m_list->ReportSave(DockSaveColorPalette(), this, tr("The palette could not be saved."));
}

void WidgetPalette::onComboSelect(int g)
{
    m_list->setActiveGroup(g);
    // Switching groups clears the indexes, so this disables the delete button and empties the
    // label of the old name.
    updateControl();
}

void WidgetPalette::afterSelectCombo(int g) { onComboSelect(g); }

bool WidgetPalette::canClearPalette() const
{
    const WidgetSwatchList::TSwatches* group = m_list->Group();
    return group && !group->empty();
}

void WidgetPalette::clearPalette()
{
    WidgetSwatchList::TSwatches* group = m_list->Group();
    if (!group) return;
    // The window the dock sits in: the main window while it is docked.
    if (!WidgetSwatchList::AskOkCancel(window(), Str(3) + "\n\n" + m_list->GroupName(), true)) return;
    group->clear();
    // The indexes must go along with the entries, since they would point past the end of the
    // emptied group.
    m_list->View().ClearIndex();
    m_list->OnResize();
    syncPalette();
}
