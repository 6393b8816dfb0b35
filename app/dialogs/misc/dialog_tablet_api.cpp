/*
 * Shows three pictures with a radio button each and translates between the selected button and its
 * number. Pictures, texts, m_buttons and VALUES are matched by index alone, so a change to the
 * order of one must be made in all four.
 */
#include "app/dialogs/misc/dialog_tablet_api.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/image_widgets.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

DialogTabletAPI::DialogTabletAPI(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Trans_StrMH(3200));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);
    const int m = zelk::CVazav::MagInt(6);
    box->setContentsMargins(m, m, m, m);
    static const char* const pictures[] = {":/images/api_wintab.png", ":/images/api_tabletpc.png",
                                           ":/images/api_touch_wintab.png"};
    static const char* const texts[] = {"PC + Pen Tablet", "Tablet PC", "Touch PC + Pen Tablet"};
    auto* columns = new QHBoxLayout;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto* column = new QVBoxLayout;
        column->addWidget(new WidgetResource(pictures[i], this));
        // One parent for the three: at most one is selected.
        m_buttons[i] = new QRadioButton(texts[i], this);
        column->addWidget(m_buttons[i]);
        columns->addLayout(column);
    }
    box->addLayout(columns);
    // The empty label leaves a blank line between the buttons and the note.
    box->addWidget(new QLabel(this));
    box->addWidget(new QLabel(Trans_StrMH(3201), this));
    AddOkCancelRow(this, box);
}

QSize DialogTabletAPI::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(300), zelk::CVazav::MagInt(200));
}

void DialogTabletAPI::SetTabletAPI(int value)
{
    // The number is not the index: 0 selects the third button, 1 the first. A number such as 5
    // matches none and changes nothing.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (VALUES[i] == value) m_buttons[i]->setChecked(true);
}

int DialogTabletAPI::GetTabletAPI() const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked()) return VALUES[i];
    // 0 is a real answer, the third button's, so having no selection needs a value outside VALUES.
    return -1;
}
