// The shortcut editor: the command categories, the commands of the chosen category with
// their chords, and buttons to edit a chord, clear it or restore every default. Every
// change goes into the program's one shortcut table at once; whoever runs the editor keeps
// a copy of the table's commands to put back when the editor is cancelled.
#pragma once

#include "app/settings/shortcut_table.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QString>

class DialogShortcutInput;
class QDialogButtonBox;
class QListView;
class QPushButton;
class QStringListModel;
class QTableWidget;

class DialogShortcut : public QDialog {
    Q_OBJECT

public:
    explicit DialogShortcut(QWidget* parent);

    QSize sizeHint() const override;
    static QString Str(int id);
    static QString RM(const QString& text);

    // Appends the commands of the category list's current row.
    void GetCurrentList(QList<CShortcutPattern>& list) const;
    void updateTable();
    void updateButtonState();

    QListView* CategoryList() const { return m_category; }
    QTableWidget* CommandGrid() const { return m_table; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* InitButton() const { return m_init; }

public slots:
    void onCategory(const QModelIndex& idx);
    void onTable(const QModelIndex& idx);
    void onCellChanged(int i0, int i1, int i2, int i3);
    void onEdit();
    void onClear();
    void onInit();

protected:
    // Runs the key capture modally and answers its result; a test answers in place of
    // the user.
    virtual int RunInput(DialogShortcutInput& input);

private:
    QListView* m_category = nullptr;
    QStringListModel* m_model = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_init = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    // The commands the grid shows, one per row, as at its last refill.
    QList<CShortcutPattern> m_rows;
};
