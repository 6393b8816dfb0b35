/*
 * Seven sliders, a centre point and a seed drive the LineUrchin effect. UpdateChild and Filter
 * both gather the slider values through GetLineInfo and pass the same centre and Seed(), so the
 * applied burst is built from the same inputs as the preview. The slider values live in statics
 * handed over by address, which lets them outlast a single dialog.
 */
#include "app/dialogs/filter/dialog_filter_line_urchin.h"

#include "_vazav/heron/heron_filter.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/comic_lines.h"

#include <QBoxLayout>

int DialogFilterLineUrchin::gLength = 50;
int DialogFilterLineUrchin::gLenran = 20;
int DialogFilterLineUrchin::gWidth = 5;
int DialogFilterLineUrchin::gDensity = 30;
int DialogFilterLineUrchin::gDensran = 0;
int DialogFilterLineUrchin::gOfsran = 0;
int DialogFilterLineUrchin::gThick = 50;
int DialogFilterLineUrchin::gSeed = 0;
bool DialogFilterLineUrchin::gPosInit = false;
int DialogFilterLineUrchin::gPosX = 0;
int DialogFilterLineUrchin::gPosY = 0;

DialogFilterLineUrchin::DialogFilterLineUrchin(WidgetCanvas* canvas, QWidget* parent)
    : DialogFilterLine(canvas, NFilterDialogPos{gPosInit, gPosX, gPosY}, 1300, &gSeed, parent)
{
    setWindowTitle(Str(0));
    auto* box = new QVBoxLayout(this);
    AddSliders(box,
               {{&gLength, 50, 1, 100, 1, " %"},
                {&gLenran, 20, 0, 100, 2, " %"},
                {&gWidth, 5, 1, 100, 3, " px"},
                {&gDensity, 30, 3, 100, 4, " %"},
                {&gDensran, 0, 0, 100, 5, " %"},
                {&gOfsran, 0, 0, 100, 6, " %"},
                {&gThick, 50, 0, 100, 7, " %"}},
               8);
    AddButtons(box);
    InitParam(false);
    ConnectControls();
    SetConstructed();
}

QSize DialogFilterLineUrchin::sizeHint() const { return QSize(zelk::CVazav::MagInt(500), 1); }

void DialogFilterLineUrchin::BeforeParam()
{
    // When ReferenceRect yields no rectangle, the centre keeps the value it had, which is 0, 0 for
    // a new dialog.
    zelk::NRECT r;
    if (!ReferenceRect(r)) return;
    m_cx = r.x + r.width / 2;
    m_cy = r.y + r.height / 2;
}

void DialogFilterLineUrchin::GetLineInfo(zelk::CFilterLineUrchin& lines) const
{
    FillCommon(lines);
    // These indices count the rows of the AddSliders list from 0, so 5 is the gOfsran row and 6
    // the gThick row; reordering the list means changing them too. A percentage becomes a
    // fraction: 30 gives 0.3.
    lines.offsetRandom = Value(5) / 100.0;
    lines.fadePosition = Value(6) / 100.0;
}

void DialogFilterLineUrchin::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::CFilterLineUrchin lines;
    GetLineInfo(lines);
    zelk::HeronFilter::LineUrchin_Preview(canvas, lines, m_cx, m_cy, Seed());
    RepaintCanvas();
}

bool DialogFilterLineUrchin::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    zelk::CFilterLineUrchin lines;
    GetLineInfo(lines);
    // Locals are captured by value, so the running filter doesn't read the dialog's members.
    const double cx = m_cx, cy = m_cy;
    const unsigned long seed = Seed();
    return RunApply("LineUrchin: ", [canvas, lines, cx, cy, seed](TProgress progress) {
        zelk::HeronFilter::LineUrchin(canvas, lines, cx, cy, seed, progress);
    });
}
