/*
 * Edits the texture settings of a brush's first stroke and loads them back into the controls. The
 * combos and the check box write into the stroke at once, after BrushEditWaitIdle(), and then ask
 * for an apply. The effect bar only reports to the host: press and move refresh the caption,
 * release applies, and storeEffect() carries the value into the brush. Combo rows and
 * m_textureFiles run in parallel, so both are filled together.
 */
#include "app/dialogs/brush/page_texture.h"

#include "_vazav/brush/brush_info.h"
#include "app/dialogs/brush/brush_edit_texts.h"
#include "app/dialogs/brush/page_host.h"
#include "app/shell/brush_edit_dock.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A free function, so it can serve as a bar callback; it reaches the editor through the page host
// and does nothing when there is none.
void EffectCaption()
{
    if (IBrushPageHost* host = BrushPageHost()) host->onUpdateCaption();
}

} // namespace

void gBrushEditTextureEffectUp()
{
    if (IBrushPageHost* host = BrushPageHost()) host->setBrushInfo();
}

QString WidgetBrushEditTexture::Str(int id) { return BrushEditStr(id); }

WidgetBrushEditTexture::WidgetBrushEditTexture(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(4, 4, 4, 4);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);

    m_comboTexture = new QComboBox(this);
    m_comboTexture->setMaxVisibleItems(20);
    auto* row1 = new QHBoxLayout();
    row1->addWidget(new QLabel(Str(61), this), 1);
    row1->addWidget(m_comboTexture, 2);
    layout->addLayout(row1);

    m_comboOp = new QComboBox(this);
    // The row number is the stored value: onComboOp() passes it to SetTextureOp() and getTexture()
    // selects by TextureOp(). Reordering the rows would change the meaning of existing brushes.
    m_comboOp->addItems({Str(64), Str(65), Str(64) + "2"});
    auto* row2 = new QHBoxLayout();
    row2->addWidget(new QLabel(Str(62), this), 1);
    row2->addWidget(m_comboOp, 2);
    layout->addLayout(row2);

    m_effectBar = new WidgetTrackbarSimple2(this);
    m_effectLabel = new QLabel(QStringLiteral("100 %"), this);
    auto* row3 = new QHBoxLayout();
    row3->addWidget(new QLabel(Str(63), this), 2);
    row3->addWidget(m_effectBar, 3);
    row3->addWidget(m_effectLabel, 1);
    layout->addLayout(row3);

    m_checkRandom = new QCheckBox(Str(103), this);
    layout->addWidget(m_checkRandom);
    layout->addStretch();
    setLayout(layout);

    zelk::CSingleTrackBar& bar = m_effectBar->m_bar;
    bar.ClearPosValue();
    // Positions 0.0 to 1.0 map to bar values 0 to 100, so the bar works in percent while the
    // stroke's effect is a fraction.
    bar.AddPosValue(0.0, 0.0);
    bar.AddPosValue(1.0, 100.0);
    bar.SetMinValue(0.0);
    bar.SetValue(12.0);
    m_effectBar->m_onPress = EffectCaption;
    m_effectBar->m_onMove = EffectCaption;
    m_effectBar->m_onRelease = gBrushEditTextureEffectUp;

    initTextureCombo();

    // activated() and clicked() come from user actions only. getTexture() can therefore set the
    // controls without writing back to the brush.
    connect(m_comboTexture, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetBrushEditTexture::onComboTexture);
    connect(m_comboOp, QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditTexture::onComboOp);
    connect(m_checkRandom, &QCheckBox::clicked, this, &WidgetBrushEditTexture::onCheckRandom);
}

QSize WidgetBrushEditTexture::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(400), zelk::CVazav::MagInt(50));
}

// Paints nothing of its own; the child controls draw themselves.
void WidgetBrushEditTexture::paintEvent(QPaintEvent*) {}

void WidgetBrushEditTexture::initTextureCombo() { PageFillTextureCombo(m_textureFiles, m_comboTexture); }

void WidgetBrushEditTexture::getTexture(const zelk::CBrushInfo& brush)
{
    const zelk::CBrushUnifiedStroke& stroke = brush.Stroke0();
    const QString file = QString::fromStdWString(stroke.m_textureFile);
    for (size_t i = 0; i < m_textureFiles.size(); ++i) {
        if (m_textureFiles[i] == file) {
            m_comboTexture->setCurrentIndex(int(i));
            break;
        }
    }
    m_comboTexture->setEnabled(brush.UseTextureFile());
    m_comboOp->setCurrentIndex(stroke.TextureOp());
    m_loadedEffect = stroke.TextureEffect();
    m_effectBar->m_bar.SetValue(m_loadedEffect * 100.0);
    // Read back from the bar instead of reusing the number just set, so storeEffect() compares
    // like with like even if the bar adjusts the value.
    m_loadedBar = m_effectBar->m_bar.GetValue();
    m_checkRandom->setChecked(stroke.TextureRandomOfs());
    updateControl();
}

void WidgetBrushEditTexture::storeEffect(zelk::CBrushInfo& brush)
{
    const double v = m_effectBar->m_bar.GetValue();
    // An untouched bar returns the loaded fraction exactly, without a round trip through percent.
    // Loaded at 50 and moved to 70, it stores 0.7.
    if (v != m_loadedBar)
        brush.Stroke0().SetTextureEffect(v / 100.0);
    else
        brush.Stroke0().SetTextureEffect(m_loadedEffect);
    // Only the caption is rounded: a bar value of 12.6 shows "13 %" but is stored as 0.126.
    m_effectLabel->setText(QString::number(std::lround(v)) + " %");
}

void WidgetBrushEditTexture::updateControl()
{
    // Row 0 stands for no texture, so operation and effect are greyed out there.
    const bool on = m_comboTexture->currentIndex() != 0;
    m_comboOp->setEnabled(on);
    m_effectBar->m_bar.SetEnabled(on);
    m_effectBar->update();
    repaint();
}

void WidgetBrushEditTexture::onComboTexture(int index)
{
    if (index < 0 || index >= int(m_textureFiles.size())) return;
    zelk::CBrushInfo* brush = PageEditedBrush();
    if (!brush || !BrushEditWaitIdle()) return;
    brush->Stroke0().m_textureFile = m_textureFiles[size_t(index)].toStdWString();
    // The texture has to follow the new file name before the page is applied and repainted.
    PageLoadBrushTexture(brush);
    PageApplyAndRepaint();
    updateControl();
}

void WidgetBrushEditTexture::onComboOp(int index)
{
    zelk::CBrushInfo* brush = PageEditedBrush();
    if (!brush || !BrushEditWaitIdle()) return;
    brush->Stroke0().SetTextureOp(index);
    PageApplyAndRepaint();
}

void WidgetBrushEditTexture::onCheckRandom(bool checked)
{
    zelk::CBrushInfo* brush = PageEditedBrush();
    if (!brush || !BrushEditWaitIdle()) return;
    brush->Stroke0().SetTextureRandomOfs(checked);
    PageApplyAndRepaint();
}
