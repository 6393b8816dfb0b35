/*
 * Feeds the radial line generator from six sliders and a centre point. The map stores the centre
 * as fractions in its statics, and GetLineInfo() turns them into canvas coordinates against the
 * current reference rectangle each time a preview or apply is made. UpdateChild() and Filter()
 * both go through GetLineInfo() and pass the same seed, so they hand the generator matching input.
 * Reset moves the centre back to the middle along with the sliders.
 */
#include "app/dialogs/filter/dialog_filter_line_concent.h"

#include "_vazav/heron/heron_filter.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/comic_lines.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

DialogFilterLineConcent* gDialogFilterLineConcent = nullptr;

double WidgetLineConcentCenter::mMx = 0.5;
double WidgetLineConcentCenter::mMy = 0.5;

// These starting values are repeated as defaults in the constructor's slider list; the two must
// agree, or Reset would give something other than the first opening.
int DialogFilterLineConcent::gLength = 70;
int DialogFilterLineConcent::gLenran = 20;
int DialogFilterLineConcent::gWidth = 10;
int DialogFilterLineConcent::gDensity = 50;
int DialogFilterLineConcent::gDensran = 0;
int DialogFilterLineConcent::gAspect = 0;
int DialogFilterLineConcent::gSeed = 0;
bool DialogFilterLineConcent::gPosInit = false;
int DialogFilterLineConcent::gPosX = 0;
int DialogFilterLineConcent::gPosY = 0;

// ---- the centre map ----

void WidgetLineConcentCenter::paintEvent(QPaintEvent*)
{
    const int w = width(), h = height();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawLine(w / 2, 0, w / 2, h);
    p.drawLine(0, h / 2, w, h / 2);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF at(int(w * mMx), int(h * mMy));
    p.setBrush(Qt::black);
    // The larger black dot is drawn first and the highlight dot over it, which leaves a dark ring
    // that shows on the white map.
    p.drawEllipse(at, zelk::CVazav::MagDouble(5), zelk::CVazav::MagDouble(5));
    p.setBrush(QColor(QRgb(zelk::UIColorHighlight().argb)));
    p.drawEllipse(at, zelk::CVazav::MagDouble(3), zelk::CVazav::MagDouble(3));
}

// ---- the dialog ----

DialogFilterLineConcent::DialogFilterLineConcent(WidgetCanvas* canvas, QWidget* parent)
    : DialogFilterLine(canvas, NFilterDialogPos{gPosInit, gPosX, gPosY}, 1100, &gSeed, parent)
{
    gDialogFilterLineConcent = this;
    setWindowTitle(Str(0));
    m_map = new WidgetLineConcentCenter(this);
    QBoxLayout* right = AddMapColumns(m_map, Str(12));
    // The aspect ratio must stay sixth, since CaptionText() and GetLineInfo() know it as index 5.
    // Its negative minimum also makes AddSliders() choose the wide caption.
    AddSliders(right,
               {{&gLength, 70, 1, 100, 1, " %"},
                {&gLenran, 20, 0, 100, 2, " %"},
                {&gWidth, 10, 1, 100, 3, " px"},
                {&gDensity, 50, 3, 100, 4, " %"},
                {&gDensran, 0, 0, 100, 5, " %"},
                {&gAspect, 0, -100, 100, 6, " %"}},
               10);
    AddButtons(right);
    // Runs before ConnectControls(), so setting the sliders does not yet trigger onSliderMove().
    InitParam(false);
    ConnectControls();
    SetConstructed();
}

DialogFilterLineConcent::~DialogFilterLineConcent()
{
    if (gDialogFilterLineConcent == this) gDialogFilterLineConcent = nullptr;
}

// The height of 1 leaves the real height to the layout's minimum.
QSize DialogFilterLineConcent::sizeHint() const { return QSize(zelk::CVazav::MagInt(600), 1); }

// The sign is shown by the choice of words and the number by its magnitude: -30 gives Str(9)
// followed by 30 %, and 0 has a text of its own without a number.
QString DialogFilterLineConcent::CaptionText(int i, int value) const
{
    if (i != 5) return DialogFilterLine::CaptionText(i, value);
    if (value == 0) return Str(7);
    return (value > 0 ? Str(8) : Str(9)) + QStringLiteral("  ") + QString::number(std::abs(value)) +
           QStringLiteral(" %");
}

void DialogFilterLineConcent::GetLineInfo(zelk::CFilterLineRadial& lines)
{
    FillCommon(lines);
    // The slider's -100 to 100 becomes -0.75 to 0.75; 40 gives 0.3.
    lines.aspect = Value(5) / 100.0 * 0.75;
    zelk::NRECT r;
    if (!ReferenceRect(r)) return;
    // For a selection starting at x = 100 and 200 wide, a fraction of 0.25 puts the centre at 150.
    // Without a canvas the previous centre stays.
    m_cx = r.x + r.width * WidgetLineConcentCenter::mMx;
    m_cy = r.y + r.height * WidgetLineConcentCenter::mMy;
}

void DialogFilterLineConcent::ResetExtra()
{
    WidgetLineConcentCenter::mMx = 0.5;
    WidgetLineConcentCenter::mMy = 0.5;
    m_map->update();
}

void DialogFilterLineConcent::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::CFilterLineRadial lines;
    GetLineInfo(lines);
    zelk::HeronFilter::LineRadial_Preview(canvas, lines, m_cx, m_cy, Seed());
    RepaintCanvas();
}

bool DialogFilterLineConcent::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    zelk::CFilterLineRadial lines;
    GetLineInfo(lines);
    // The lambda takes copies of the centre and seed, so the running job does not read the
    // dialog's members.
    const double cx = m_cx, cy = m_cy;
    const unsigned long seed = Seed();
    return RunApply("LineConcent: ", [canvas, lines, cx, cy, seed](TProgress progress) {
        zelk::HeronFilter::LineRadial(canvas, lines, cx, cy, seed, progress);
    });
}
