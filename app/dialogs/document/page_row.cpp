/*
 * Builds row widgets without a parent; the layout that a caller adds a row to takes it over.
 */
#include "app/dialogs/document/page_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

QWidget* PageRow(std::initializer_list<std::pair<QWidget*, int>> parts, int leadingStretch)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (leadingStretch > 0) layout->addStretch(leadingStretch);
    for (const auto& part : parts) layout->addWidget(part.first, part.second);
    return row;
}

QWidget* LabelledRow(const QString& label, std::initializer_list<QWidget*> parts)
{
    // Only a null label gives the stretch; an empty one still makes a QLabel.
    QWidget* row = label.isNull() ? PageRow({}, 1) : PageRow({{new QLabel(label), 1}});
    // The cast holds because PageRow gives its row a QHBoxLayout.
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    for (QWidget* part : parts) layout->addWidget(part, 1);
    return row;
}
