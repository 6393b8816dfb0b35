/*
 * Builds a column of buttons from parallel arrays of captions and slots, and runs the callback
 * given at construction when the first one is clicked.
 */
#include "app/dialogs/misc/dialog_debug2.h"

#include "zelk/core/vazav.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

DialogDebug2::DialogDebug2(QWidget* parent, std::function<void()> dump)
    : QDialog(parent), m_dump(std::move(dump))
{
    setContentsMargins(4, 4, 4, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    const char* texts[] = {"Show Img/Copy", "---", "---"};
    void (DialogDebug2::*handlers[])(bool) = {&DialogDebug2::onButton0, &DialogDebug2::onButton1,
                                              &DialogDebug2::onButton2};
    // texts, handlers and m_buttons are matched by index, so another button needs an entry in
    // each.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i] = new QPushButton(texts[i], this);
        layout->addWidget(m_buttons[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, handlers[i]);
    }
    layout->addStretch();
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

QSize DialogDebug2::sizeHint() const { return QSize(zelk::CVazav::MagInt(300), zelk::CVazav::MagInt(500)); }

void DialogDebug2::onButton0(bool)
{
    // Calling an empty std::function throws, so without a callback the click does nothing.
    if (m_dump) m_dump();
}

void DialogDebug2::onButton1(bool) {}
void DialogDebug2::onButton2(bool) {}
