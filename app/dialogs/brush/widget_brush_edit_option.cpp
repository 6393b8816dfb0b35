/*
 * Shows a brush's numeric properties as rows that are built once and refilled for each brush. Each
 * row holds both a slider and a check box, and init() decides by the property's maximum which one
 * is visible. SliderShown() and CheckShown() report that choice, so a reader knows which control
 * holds the value.
 */
#include "app/dialogs/brush/widget_brush_edit_option.h"

#include "_vazav/brush/brush_info.h"
#include "app/dialogs/brush/brush_edit_texts.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

WidgetBrushEditOption::WidgetBrushEditOption(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}

QSize WidgetBrushEditOption::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(400), zelk::CVazav::MagInt(50));
}

void WidgetBrushEditOption::initOptionBs()
{
    // The layout pointer marks the rows as built; a second call would otherwise create them again.
    if (m_layout) return;
    m_layout = new QVBoxLayout;
    m_empty = new QLabel(BrushEditStr(51), this);
    m_layout->addWidget(m_empty);
    for (int i = 0; i < ROWS; ++i) {
        m_row[i] = new QHBoxLayout;
        m_name[i] = new QLabel("Test", this);
        m_slider[i] = new QSlider(Qt::Horizontal, this);
        m_check[i] = new QCheckBox(this);
        m_value[i] = new QLabel("100", this);
        m_row[i]->addWidget(m_name[i], 3);
        m_row[i]->addWidget(m_slider[i], 6);
        m_row[i]->addWidget(m_check[i], 6);
        m_row[i]->addWidget(m_value[i], 1);
        m_layout->addLayout(m_row[i]);
    }
    m_layout->addStretch();
    setLayout(m_layout);
}

bool WidgetBrushEditOption::SliderShown(int i) const
{
    // isHidden() tells whether the control itself was hidden. isVisible() would also be false
    // whenever the page is not on screen. Rows not yet built and indexes outside the range give
    // false.
    return i >= 0 && i < ROWS && m_slider[i] && !m_slider[i]->isHidden();
}

bool WidgetBrushEditOption::CheckShown(int i) const
{
    return i >= 0 && i < ROWS && m_check[i] && !m_check[i]->isHidden();
}

void WidgetBrushEditOption::init(zelk::CBrushInfo& brush)
{
    if (!m_layout) initOptionBs();
    const zelk::CBrushProperty& prop = brush.m_prop;
    // The clamp keeps a bad count inside the row arrays. A count of 3 fills rows 0 to 2 and hides
    // the rest; 0 shows the empty label instead.
    const int n = std::clamp(prop.m_count, 0, ROWS);
    m_empty->setVisible(n == 0);
    const bool materials = brush.Stroke0().MaterialNum() > 1;
    for (int i = 0; i < ROWS; ++i) {
        const bool used = i < n;
        m_name[i]->setVisible(used);
        m_row[i]->setEnabled(used);
        if (!used) {
            m_slider[i]->hide();
            m_check[i]->hide();
            m_value[i]->hide();
            continue;
        }
        const int max = prop.m_max[i];
        // A maximum of 5 gives a slider with its caption, a maximum of 1 a check box.
        m_slider[i]->setVisible(max > 1);
        m_check[i]->setVisible(max < 2);
        m_value[i]->setVisible(max > 1);
        m_name[i]->setText(QString::fromStdWString(prop.m_label[i]));
        m_name[i]->setToolTip(QString());
        m_value[i]->setText(QString::number(prop.m_value[i]));
        // Filling the rows is not a user change: the editor's slots stay quiet.
        const QSignalBlocker quietSlider(m_slider[i]);
        const QSignalBlocker quietCheck(m_check[i]);
        // The range goes in before the value, because QSlider clamps a value to the range it has
        // at that moment, which is still the previous brush's.
        m_slider[i]->setRange(prop.m_min[i], max);
        m_slider[i]->setValue(prop.m_value[i]);
        m_check[i]->setChecked(prop.m_value[i] == 1);
        // A property marked as needing materials can be changed only if the first stroke has more
        // than one.
        const bool enabled = !prop.m_needMaterials[i] || materials;
        m_name[i]->setEnabled(enabled);
        m_check[i]->setEnabled(enabled);
        m_slider[i]->setEnabled(enabled);
    }
    // Runs after the loop, which sets the label texts and clears the tooltips and would overwrite
    // anything done earlier.
    ApplyBrushOptionCaptions(brush, m_name);
    adjustSize();
}
