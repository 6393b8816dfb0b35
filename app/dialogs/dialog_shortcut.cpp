/*
 * Fills a grid with the commands of the chosen category and writes chord changes back to the
 * shared shortcut table. Grid row r always stands for m_rows[r], a copy of the table's entry, and
 * the button slots use the current row to find it. Each change follows the same path: alter the
 * copy, pass it to Overwrite, then let updateTable read everything again. Restoring the defaults
 * skips the copy and works on the table directly.
 */
#include "app/dialogs/dialog_shortcut.h"

#include "app/dialogs/dialog_shortcut_input.h"
#include "app/i18n/trans_shortcut.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "zelk/core/qt_key_names.h"
#include "zelk/core/vazav.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

DialogShortcut::DialogShortcut(QWidget* parent) : QDialog(parent)
{
    QStringList titles;
    // The position in this list is the category number: GetCurrentList passes the selected row to
    // ShortcutCategoryPrefix, so titles and prefixes must keep the same order.
    for (int row = 0; row < SHORTCUT_CATEGORIES; ++row) titles.push_back(RM(ShortcutCategoryTitle(row)));
    m_model = new QStringListModel(titles, this);
    m_category = new QListView(this);
    m_category->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_category->setModel(m_model);
    m_category->setCurrentIndex(m_model->index(0));

    m_table = new QTableWidget(0, 2, this);
    m_table->setHorizontalHeaderLabels({Str(7), Str(8)});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are picked whole: Tab goes on to the buttons instead of walking the cells.
    m_table->setTabKeyNavigation(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();

    m_edit = new QPushButton(Str(4), this);
    m_clear = new QPushButton(Str(5), this);
    m_init = new QPushButton(Str(6), this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_edit);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_init);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(m_category, 1);
    row->addWidget(m_table, 2);
    row->addLayout(buttons, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(row);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edit, &QPushButton::clicked, this, &DialogShortcut::onEdit);
    connect(m_clear, &QPushButton::clicked, this, &DialogShortcut::onClear);
    connect(m_init, &QPushButton::clicked, this, &DialogShortcut::onInit);
    connect(m_category, &QListView::clicked, this, &DialogShortcut::onCategory);
    connect(m_table, &QTableWidget::clicked, this, &DialogShortcut::onTable);
    connect(m_table, &QTableWidget::currentCellChanged, this, &DialogShortcut::onCellChanged);

    // Comes after the category is selected and the buttons exist, as the refill reads the one and
    // enables or disables the others.
    updateTable();
    setWindowTitle(Str(0));
}

QSize DialogShortcut::sizeHint() const { return QSize(zelk::CVazav::MagInt(700), zelk::CVazav::MagInt(500)); }

QString DialogShortcut::Str(int id) { return Trans_StrShortcut(id); }

QString DialogShortcut::RM(const QString& text) { return zelk::HeronQt::removeMenuShortcut(text); }

void DialogShortcut::GetCurrentList(QList<CShortcutPattern>& list) const
{
    const char* prefix = ShortcutCategoryPrefix(m_category->currentIndex().row());
    CMistHeronShortcut* table = Man()->Shortcut();
    // Without a prefix or a table the list stays as it was, so the grid comes out empty after
    // updateTable's clear.
    if (prefix && table) table->GetCategory(list, QString::fromLatin1(prefix));
}

void DialogShortcut::updateTable()
{
    m_table->setRowCount(0);
    // GetCurrentList appends, so without this the former category's commands would stay in front
    // of the new ones.
    m_rows.clear();
    GetCurrentList(m_rows);
    m_table->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        QString chord = m_rows[r].Text();
        // Changes only the text for display; m_rows keeps the key as the table gave it.
        zelk::ReplaceKeyboardName(chord);
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(column == 0 ? m_rows[r].name : chord);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(r, column, item);
        }
    }
    // A refill leaves no row picked: Edit and Clear wait for the user's next choice.
    m_table->setCurrentCell(-1, -1);
    // Called directly because currentCellChanged is not emitted when no cell was current before,
    // as at the first fill.
    updateButtonState();
}

void DialogShortcut::updateButtonState()
{
    // The row is -1 when nothing is picked. The upper bound covers signals that arrive while the
    // grid and m_rows differ in length during a refill.
    const bool current = m_table->currentRow() >= 0 && m_table->currentRow() < m_rows.size();
    // A greyed button hands the keyboard on to the next one, which would be Initialize:
    // back to the grid instead, where the next row is picked.
    if (!current && (m_edit->hasFocus() || m_clear->hasFocus())) m_table->setFocus();
    m_edit->setEnabled(current);
    m_clear->setEnabled(current);
}

void DialogShortcut::onCategory(const QModelIndex&) { updateTable(); }

void DialogShortcut::onTable(const QModelIndex&) {}

void DialogShortcut::onCellChanged(int, int, int, int) { updateButtonState(); }

int DialogShortcut::RunInput(DialogShortcutInput& input) { return input.exec(); }

void DialogShortcut::onEdit()
{
    const int r = m_table->currentRow();
    const bool valid = r >= 0 && r < m_rows.size();
    const auto input = std::make_unique<DialogShortcutInput>(nullptr);
    // The capture gets the whole entry, so that it knows which command the chord is for when it
    // looks for duplicates or takes a chord over.
    if (valid) input->SetPattern(m_rows[r]);
    const int result = RunInput(*input);
    CMistHeronShortcut* table = Man()->Shortcut();
    // A cancelled capture, a missing row, a chord without a key or a missing table leaves the
    // command as it was.
    if (result != QDialog::Accepted || !valid || input->Pattern().key.isEmpty() || !table) return;
    CShortcutPattern& entry = m_rows[r];
    // Only the chord is copied; the entry's other members stay those of the picked row.
    entry.key = input->Pattern().key;
    entry.ctrl = input->Pattern().ctrl;
    entry.shift = input->Pattern().shift;
    entry.alt = input->Pattern().alt;
    table->Overwrite(&entry);
    // The refill also shows what a takeover in the capture dialog changed in this category. It
    // clears m_rows, so entry must not be used after it.
    updateTable();
}

void DialogShortcut::onClear()
{
    const int r = m_table->currentRow();
    CMistHeronShortcut* table = Man()->Shortcut();
    if (r < 0 || r >= m_rows.size() || !table) return;
    CShortcutPattern& entry = m_rows[r];
    // An empty key with all three modifiers off stands for a command without a chord.
    entry.key.clear();
    entry.ctrl = entry.shift = entry.alt = false;
    table->Overwrite(&entry);
    updateTable();
}

void DialogShortcut::onInit()
{
    NMessage question;
    question.icon = QMessageBox::Question;
    question.parent = this;
    question.text = Str(10);
    question.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::NoButton;
    // Any answer but Ok, closing the box included, keeps the present chords.
    if (ShowMessage(question) != QMessageBox::Ok) return;
    CMistHeronShortcut* table = Man()->Shortcut();
    if (!table) return;
    table->SetDefault();
    updateTable();
}
