/*
 * Fills a column of controls from a brush's declared parameters, reads them back into a brush, and
 * paints the sample image. updateControl is the way in and setParam the way out; in between, user
 * actions reach two slots that refresh the number labels, and only onControlChanged goes on to the
 * dialog. updateControl chooses slider or check box for each row, and updateValueLabel reads that
 * choice back from which one is hidden. setParam goes by the types of the brush it is given, so
 * the controls must have been filled from the same declarations.
 */
#include "app/dialogs/brush/widget_bs_param.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_lua.h"
#include "app/dialogs/brush/dialog_bs.h"
#include "app/i18n/trans_mh.h"
#include "zelk/core/vazav.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>

namespace {

// A row of widgets with their stretches.
QHBoxLayout* Row(std::initializer_list<std::pair<QWidget*, int>> items)
{
    // The layout has no parent yet; the addLayout call that receives it takes ownership.
    auto* row = new QHBoxLayout;
    for (const auto& item : items) row->addWidget(item.first, item.second);
    return row;
}

} // namespace

WidgetBSParam::WidgetBSParam(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto* box = new QVBoxLayout(this);
    m_langLabel = new QLabel(QStringLiteral("---"), this);
    box->addWidget(m_langLabel);
    box->addSpacing(10);
    m_widthCaption = new QLabel(Trans_StrMH(2022), this);
    m_widthSlider = new QSlider(Qt::Horizontal, this);
    m_widthSlider->setRange(1, 200);
    m_widthValue = new QLabel(QStringLiteral("10"), this);
    box->addLayout(Row({{m_widthCaption, 3}, {m_widthSlider, 6}, {m_widthValue, 1}}));
    box->addSpacing(10);
    for (int i = 0; i < ROWS; ++i) {
        m_name[i] = new QLabel(QStringLiteral("AAA"), this);
        m_slider[i] = new QSlider(Qt::Horizontal, this);
        m_check[i] = new QCheckBox(this);
        m_check[i]->hide();
        m_value[i] = new QLabel(QStringLiteral("100"), this);
        // Slider and check box share one place: only one is shown at a time and a hidden widget
        // takes no room, so a row splits 50:45:5 either way.
        box->addLayout(Row({{m_name[i], 50}, {m_slider[i], 45}, {m_check[i], 45}, {m_value[i], 5}}));
    }
    box->addSpacing(10);
    m_logCaption = new QLabel(QStringLiteral("Debug Log (See Sample 5)"), this);
    box->addWidget(m_logCaption);
    m_log = new QPlainTextEdit(this);
    box->addWidget(m_log);

    for (QSlider* slider : std::initializer_list<QSlider*>{m_widthSlider}) {
        // Setting the value of a slider that is not held down emits none of these three signals,
        // so filling the panel from a brush does not start a test run.
        connect(slider, &QSlider::sliderPressed, this, &WidgetBSParam::onControlChanged);
        connect(slider, &QSlider::sliderReleased, this, &WidgetBSParam::onControlChanged);
        connect(slider, &QSlider::sliderMoved, this, &WidgetBSParam::onControlChanging);
    }
    for (int i = 0; i < ROWS; ++i) {
        connect(m_slider[i], &QSlider::sliderPressed, this, &WidgetBSParam::onControlChanged);
        connect(m_slider[i], &QSlider::sliderReleased, this, &WidgetBSParam::onControlChanged);
        connect(m_slider[i], &QSlider::sliderMoved, this, &WidgetBSParam::onControlChanging);
        // clicked rather than toggled, because setChecked in updateControl emits toggled too and
        // would start a test run.
        connect(m_check[i], &QCheckBox::clicked, this, &WidgetBSParam::onControlChanged);
    }
}

void WidgetBSParam::updateControl(zelk::CBrushInfo* brush)
{
    if (!brush) return;
    const std::string& lang = zelk::CVazavBrushProgram::m_lang;
    m_langLabel->setText(QStringLiteral("bs_lang() == \"%1\"")
                             .arg(QString::fromStdString(lang.empty() ? std::string("en") : lang)));
    // Truncated as an int; sizes past the int range only come from a hostile record.
    const double saved = brush->SavedSize();
    // The limits are tested before the cast, so a huge size never reaches int(): 0.4 shows 1, 37.9
    // shows 37, 350 shows 200.
    m_widthSlider->setValue(saved >= 200.0 ? 200 : saved <= 1.0 ? 1 : int(saved));
    const zelk::CBrushProperty& prop = brush->m_prop;
    for (int i = 0; i < ROWS; ++i) {
        // Slots in use come first. With a count of 3, rows 0 to 2 are shown and rows 3 to 9 lose
        // their label, value and both controls.
        const bool used = i < prop.m_count;
        m_name[i]->setVisible(used);
        m_value[i]->setVisible(used);
        if (!used) {
            m_slider[i]->hide();
            m_check[i]->hide();
            continue;
        }
        m_name[i]->setText(QString::fromStdWString(prop.m_label[i]));
        const bool check = prop.TypeCheck(i);
        m_slider[i]->setVisible(!check);
        m_check[i]->setVisible(check);
        if (check) {
            m_check[i]->setChecked(prop.m_value[i] == 1);
        } else {
            // The value first and again last, so that the old range does not cut it.
            m_slider[i]->setValue(prop.m_value[i]);
            m_slider[i]->setMinimum(prop.m_min[i]);
            m_slider[i]->setMaximum(prop.m_max[i]);
            // Old range 0 to 100, new range 200 to 300, value 250: the first call is cut to 100,
            // the new minimum lifts it to 200, and only here does 250 fit.
            m_slider[i]->setValue(prop.m_value[i]);
        }
    }
    // Has to follow the loop, since the labels are filled according to which control the loop left
    // shown.
    updateValueLabel();
}

void WidgetBSParam::updateValueLabel()
{
    // The position: while a drag moves it, the value follows only after sliderMoved.
    m_widthValue->setText(QString::number(m_widthSlider->sliderPosition()));
    for (int i = 0; i < ROWS; ++i) {
        // isHidden asks about the widget itself, so a row that updateControl has shown counts even
        // while the whole panel is not on screen.
        if (!m_slider[i]->isHidden())
            m_value[i]->setText(QString::number(m_slider[i]->sliderPosition()));
        else if (!m_check[i]->isHidden())
            m_value[i]->setText(m_check[i]->isChecked() ? "1" : "0");
    }
}

void WidgetBSParam::setParam(zelk::CBrushInfo* brush)
{
    if (!brush) return;
    brush->SetSize(double(m_widthSlider->value()), false);
    zelk::CBrushProperty& prop = brush->m_prop;
    // Writes all ten slots, including those past the declared count, which take whatever their
    // hidden control holds.
    for (int i = 0; i < ROWS; ++i)
        prop.m_value[i] = prop.TypeCheck(i) ? (m_check[i]->isChecked() ? 1 : 0) : m_slider[i]->value();
}

void WidgetBSParam::enableControl(bool enable)
{
    m_widthCaption->setEnabled(enable);
    m_widthSlider->setEnabled(enable);
    m_widthValue->setEnabled(enable);
    for (int i = 0; i < ROWS; ++i) {
        m_name[i]->setEnabled(enable);
        m_slider[i]->setEnabled(enable);
        m_check[i]->setEnabled(enable);
        m_value[i]->setEnabled(enable);
    }
}

void WidgetBSParam::onControlChanging() { updateValueLabel(); }

void WidgetBSParam::onControlChanged()
{
    updateValueLabel();
    // Without an open editor only the labels change.
    if (DialogBS* dialog = GetDialogBS()) dialog->afterParamChanged();
}

WidgetBS::WidgetBS(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}

QSize WidgetBS::sizeHint() const { return QSize(zelk::CVazav::MagInt(400), zelk::CVazav::MagInt(120)); }

void WidgetBS::OnResize()
{
    // Grey until the next test run draws.
    if (m_img.Resize(width(), height())) m_img.Fill(zelk::MakeBpp32(0xFFE8E8E8u));
    update();
}

void WidgetBS::resizeEvent(QResizeEvent*) { OnResize(); }

void WidgetBS::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_img.Display(&painter);
}
