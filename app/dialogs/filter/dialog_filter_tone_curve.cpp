/*
 * Turns the curves held by the editor widget into four sample tables and hands them to the
 * ToneCurve16 filter. UpdateChild and Filter both obtain their data from Tables, so preview and
 * result follow the same rules. The channel list decides which curve is being edited, and through
 * that also whether the master curve replaces the colour curves.
 */
#include "app/dialogs/filter/dialog_filter_tone_curve.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/layer/layer.h"
#include "app/dialogs/filter/widget_tone_curve.h"
#include "app/i18n/trans_filter.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>

bool DialogFilterToneCurve::gPosInit = false;
int DialogFilterToneCurve::gPosX = 0;
int DialogFilterToneCurve::gPosY = 0;
DialogFilterToneCurve* gDialogFilterToneCurve = nullptr;

DialogFilterToneCurve::DialogFilterToneCurve(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    gDialogFilterToneCurve = this;
    auto* box = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    m_editor = new WidgetToneCurve(this);
    upper->addWidget(m_editor);
    auto* side = new QVBoxLayout;
    m_combo = new QComboBox(this);
    m_combo->addItems({"RGB", "R", "G", "B"});
    side->addWidget(m_combo);
    m_reset = new QPushButton(Trans_StrFilter(201), this);
    // Focus lands here when the channel list is disabled (an 8-bit layer); Return
    // must still be OK, not a reset of the curve the user drew.
    m_reset->setAutoDefault(false);
    side->addWidget(m_reset);
    side->addStretch();
    upper->addLayout(side);
    upper->addStretch();
    box->addLayout(upper);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so code
    // that moves the list must set m_channel itself, as onReset does.
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &DialogFilterToneCurve::onComboSelect);
    connect(m_reset, &QPushButton::clicked, this, &DialogFilterToneCurve::onReset);
    AddButtons(box);
    setWindowTitle(Trans_StrFilter(200));
    SetConstructed();
}

DialogFilterToneCurve::~DialogFilterToneCurve()
{
    if (gDialogFilterToneCurve == this) gDialogFilterToneCurve = nullptr;
}

QString DialogFilterToneCurve::Str(int id) const { return Trans_StrFilter(200 + id); }

// The list position is used directly as the channel number, so the order RGB, R, G, B must match
// the numbering in CToneCurve. No preview is made here; a switch to RGB reaches the colour tables
// at the next call of Tables.
void DialogFilterToneCurve::onComboSelect(int index)
{
    m_editor->Curves().m_channel = index;
    m_editor->update();
}

void DialogFilterToneCurve::onReset(bool)
{
    m_editor->Curves().Init();
    m_combo->setCurrentIndex(0);
    m_editor->Curves().m_channel = 0;
    m_editor->update();
    UpdateChild();
}

void DialogFilterToneCurve::AfterShow()
{
    // Stays false without a canvas or an active layer, which disables the channel list in those
    // cases too.
    bool colour = false;
    if (zelk::HeronCanvas* canvas = Heron()) {
        const zelk::CVazavLayer* layer = canvas->Engine().ActiveLayer();
        colour = layer && layer->Is32Bpp();
    }
    m_combo->setEnabled(colour);
    UpdateChild();
}

DialogFilterToneCurve::NTables DialogFilterToneCurve::Tables()
{
    // This call can change the editor's curves, not just read them. If the user shapes R and then
    // selects RGB, the next preview or OK overwrites the red curve with the master. With R, G or B
    // selected, the colour curves are sampled as they stand.
    zelk::CToneCurve& curves = m_editor->Curves();
    if (curves.m_channel == zelk::CToneCurve::Master) curves.ApplyToRGB();
    NTables t;
    curves.Curve(zelk::CToneCurve::Master).GetCurve16(t.master);
    curves.Curve(zelk::CToneCurve::Red).GetCurve16(t.r);
    curves.Curve(zelk::CToneCurve::Green).GetCurve16(t.g);
    curves.Curve(zelk::CToneCurve::Blue).GetCurve16(t.b);
    return t;
}

void DialogFilterToneCurve::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    NTables t = Tables();
    zelk::HeronFilter::ToneCurve16_Preview(canvas, t.master.data(), t.r.data(), t.g.data(), t.b.data());
    RepaintCanvas();
}

bool DialogFilterToneCurve::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    NTables t = Tables();
    // The lambda refers to the local tables, so they have to live until RunApply returns.
    return RunApply("ToneCurve: ", [&](TProgress progress) {
        zelk::HeronFilter::ToneCurve16(canvas, t.master.data(), t.r.data(), t.g.data(), t.b.data(), progress);
    });
}
