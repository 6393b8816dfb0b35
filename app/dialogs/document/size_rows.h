// The width and height rows that the canvas size and image size dialogs share: in rows
// 0 and 1 of grid a label, a field and its unit list each, bound to the dialog's two size
// fields, typing and unit choices reaching the dialog's four slots, and the keyboard
// going from each field to its unit before the next row. D has the members m_editWidth,
// m_editHeight, m_comboWidth, m_comboHeight and the slots onEditWidth, onEditHeight,
// onComboWidthUnit, onComboHeightUnit.
#pragma once

#include "app/dialogs/document/size_field.h"
#include "zelk/core/qt_widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

template <class D>
void AddSizeRows(D* dialog, QGridLayout* grid, const QString& widthLabel, const QString& heightLabel,
                 bool numberValidator, size_field::CSizeField& width, size_field::CSizeField& height)
{
    struct NRow {
        QLineEdit*& edit;
        QComboBox*& units;
        const QString& label;
        size_field::CSizeField& field;
    };
    const NRow rows[] = {{dialog->m_editWidth, dialog->m_comboWidth, widthLabel, width},
                         {dialog->m_editHeight, dialog->m_comboHeight, heightLabel, height}};
    for (int i = 0; i < 2; ++i) {
        const NRow& r = rows[i];
        r.edit = new QLineEdit(dialog);
        r.units = new QComboBox(dialog);
        size_field::InitUnits(r.units);
        if (numberValidator) zelk::SetNumberValidator(r.edit, dialog);
        grid->addWidget(new QLabel(r.label, dialog), i, 0);
        grid->addWidget(r.edit, i, 1);
        grid->addWidget(r.units, i, 2);
        r.field.Bind(r.edit, r.units);
    }
    QWidget::setTabOrder(dialog->m_editWidth, dialog->m_comboWidth);
    QWidget::setTabOrder(dialog->m_comboWidth, dialog->m_editHeight);
    QWidget::setTabOrder(dialog->m_editHeight, dialog->m_comboHeight);
    QObject::connect(dialog->m_editWidth, &QLineEdit::textEdited, dialog, &D::onEditWidth);
    QObject::connect(dialog->m_editHeight, &QLineEdit::textEdited, dialog, &D::onEditHeight);
    QObject::connect(dialog->m_comboWidth, QOverload<int>::of(&QComboBox::currentIndexChanged), dialog,
                     &D::onComboWidthUnit);
    QObject::connect(dialog->m_comboHeight, QOverload<int>::of(&QComboBox::currentIndexChanged), dialog,
                     &D::onComboHeightUnit);
}
