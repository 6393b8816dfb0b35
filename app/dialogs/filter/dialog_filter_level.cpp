/*
 * Turns the handle positions of two track bars into a level record that feeds both the live
 * preview and the final apply. The bars' callbacks carry no dialog pointer, so they reach the open
 * dialog through gDialogLevel, which the constructor sets and the destructor clears. A handle
 * event refreshes the histogram range, builds a new record with Info(), previews it and repaints.
 * Filter() builds the record the same way and runs it through RunApply.
 */
#include "app/dialogs/filter/dialog_filter_level.h"

#include "_vazav/heron/heron_filter.h"
#include "app/dialogs/filter/widget_histogram.h"
#include "app/dialogs/filter/widget_level_trackbar.h"
#include "app/i18n/trans_filter.h"

#include <QBoxLayout>
#include <QLabel>

#include <cmath>

bool DialogFilterLevel::gPosInit = false;
int DialogFilterLevel::gPosX = 0;
int DialogFilterLevel::gPosY = 0;
DialogFilterLevel* gDialogLevel = nullptr;

namespace {

void AddBarRow(QBoxLayout* box, const QString& label, WidgetLevelTrackbar* bar)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label), 1);
    row->addWidget(bar, 3);
    box->addLayout(row);
}

} // namespace

// A mode other than 1 is treated as 0, so the later tests need to tell only two cases apart.
DialogFilterLevel::DialogFilterLevel(WidgetCanvas* canvas, int mode, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent), m_mode(mode == 1 ? 1 : 0)
{
    gDialogLevel = this;
    auto* box = new QVBoxLayout(this);
    m_histogram = new WidgetHistogram(canvas, this);
    m_input = new WidgetLevelTrackbar(3, this);
    m_output = new WidgetLevelTrackbar(2, this);
    for (WidgetLevelTrackbar* bar : {m_input, m_output})
        bar->m_onPress = bar->m_onRelease = bar->m_onMove = &gLevelTrackChanged;
    box->addWidget(m_histogram);
    AddBarRow(box, Trans_StrFilter(0), m_input);
    // Extracting lines keeps the output range whole: its bar is never placed.
    if (m_mode == 0)
        AddBarRow(box, Trans_StrFilter(1), m_output);
    else
        m_output->hide();
    AddButtons(box);
    setWindowTitle(Trans_StrFilter(m_mode == 0 ? 2 : 3));
    m_histogram->UpdateHist();
    SetConstructed();
}

DialogFilterLevel::~DialogFilterLevel()
{
    // Clears the pointer only if it still refers to this dialog, so one that has since taken it
    // over keeps its callbacks.
    if (gDialogLevel == this) gDialogLevel = nullptr;
}

QString DialogFilterLevel::Str(int id) const { return Trans_StrFilter(id); }

double DialogFilterLevel::Gamma() const
{
    // The + 1 keeps the divisor below at 1 or more when the black and white handles meet.
    const double lo = m_input->Pos(0), mid = m_input->Pos(1), hi1 = m_input->Pos(2) + 1;
    // With the ends at 0 and 255 the centre is 128, so a middle handle at 127, 128 or 129 gives
    // exactly 1.
    if (std::abs(std::trunc((lo + hi1) * 0.5) - std::trunc(mid)) < 2) return 1.0;
    const double t = (mid - lo) / (hi1 - lo);
    // Two straight pieces meet at 1: the lower half covers 0 to 1, the upper half 1 to 5. With the
    // ends at 0 and 255, a middle handle at 64 gives t = 0.25 and gamma 0.5, while 192 gives t =
    // 0.75 and gamma 3.
    return t < 0.5 ? 2 * t : (t - 0.5) * 8 + 1;
}

zelk::CLevelTableInfo DialogFilterLevel::Info() const
{
    zelk::CLevelTableInfo info;
    info.inBlack = m_input->Pos(0) / 255.0;
    info.inMiddle = m_input->Pos(1) / 255.0;
    info.inWhite = m_input->Pos(2) / 255.0;
    info.outBlack = m_output->Pos(0) / 255.0;
    info.outWhite = m_output->Pos(1) / 255.0;
    info.gamma = Gamma();
    return info;
}

void DialogFilterLevel::UpdateHistogramView()
{
    m_histogram->UpdateView(int(m_input->Pos(0)), int(m_input->Pos(2)));
}

void DialogFilterLevel::UpdateChild()
{
    DialogLevelApplyPreview();
    RepaintCanvas();
}

void DialogFilterLevel::AfterShow()
{
    UpdateHistogramView();
    UpdateChild();
}

void DialogFilterLevel::resizeEvent(QResizeEvent* e)
{
    FilterDialogFrame::resizeEvent(e);
    UpdateHistogramView();
}

bool DialogFilterLevel::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    zelk::CLevelTableInfo info = Info();
    const bool lines = m_mode == 1;
    const bool applied = RunApply("Level: ", [&](TProgress progress) {
        if (lines)
            zelk::HeronFilter::LineExt(canvas, &info, progress);
        else
            zelk::HeronFilter::Level(canvas, &info, progress);
    });
    // Repaints whether or not the apply went through; the caller learns the outcome from the
    // return value.
    RepaintCanvas();
    return applied;
}

void DialogLevelApplyPreview()
{
    if (!gDialogLevel) return;
    zelk::HeronCanvas* canvas = gDialogLevel->Heron();
    if (!canvas) return;
    zelk::CLevelTableInfo info = gDialogLevel->Info();
    if (gDialogLevel->Mode() == 1)
        zelk::HeronFilter::LineExt_Preview(canvas, &info);
    else
        zelk::HeronFilter::Level_Preview(canvas, &info);
}

void gLevelTrackChanged()
{
    if (!gDialogLevel) return;
    gDialogLevel->UpdateHistogramView();
    DialogLevelApplyPreview();
    gDialogLevel->RepaintCanvas();
}
