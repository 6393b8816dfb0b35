/*
 * Feeds the parallel line generator from five sliders and an angle. The round control keeps only
 * the picked point; Angle() derives the direction from it whenever the arrow is painted or
 * GetLineInfo() fills a record. No reference rectangle is involved, so a selection does not
 * influence the values collected here. UpdateChild() previews the record and Filter() applies one
 * built the same way with the same seed.
 */
#include "app/dialogs/filter/dialog_filter_line_ryusen.h"

#include "_vazav/heron/heron_filter.h"
#include "zelk/core/angle.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/comic_lines.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

DialogFilterLineRyusen* gDialogFilterLineRyusen = nullptr;

// Only the direction from the middle matters, not the distance: (0.6, 0.5) and (1.0, 0.5) both
// give angle 0.
double WidgetLineRyusenDir::mMx = 0.5;
double WidgetLineRyusenDir::mMy = 0.5;

int DialogFilterLineRyusen::gLength = 70;
int DialogFilterLineRyusen::gLenran = 20;
int DialogFilterLineRyusen::gWidth = 10;
int DialogFilterLineRyusen::gDensity = 50;
int DialogFilterLineRyusen::gDensran = 0;
int DialogFilterLineRyusen::gSeed = 0;
bool DialogFilterLineRyusen::gPosInit = false;
int DialogFilterLineRyusen::gPosX = 0;
int DialogFilterLineRyusen::gPosY = 0;

// ---- the direction control ----

double WidgetLineRyusenDir::Angle() { return zelk::Atan3(mMy - 0.5, mMx - 0.5); }

// Draws the arrow from Angle() and not from the point itself, so its length stays fixed wherever
// the user clicked.
void WidgetLineRyusenDir::paintEvent(QPaintEvent*)
{
    const int w = width(), h = height();
    const QPointF c(w / 2, h / 2);
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawEllipse(c, 0.45 * w, 0.45 * w);
    // At width 150 the disc's radius is 67.5 and l is 52.5: the tip lies 52.5 from the middle and
    // the tail 26.25 behind it, so the arrow stays inside the disc.
    const double l = 0.35 * w, a = Angle(), cs = std::cos(a), sn = std::sin(a);
    QPolygonF arrow;
    // Each corner is rotated about the origin and then moved to the middle. As y grows downward, a
    // positive angle turns clockwise on screen: at a quarter turn the tip (52.5, 0) becomes (0,
    // 52.5), straight below the middle.
    for (const QPointF& q : {QPointF(-0.5 * l, -0.05 * w), QPointF(l, 0), QPointF(-0.5 * l, 0.05 * w)})
        arrow << QPointF(q.x() * cs - q.y() * sn + c.x(), q.x() * sn + q.y() * cs + c.y());
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

// ---- the dialog ----

DialogFilterLineRyusen::DialogFilterLineRyusen(WidgetCanvas* canvas, QWidget* parent)
    : DialogFilterLine(canvas, NFilterDialogPos{gPosInit, gPosX, gPosY}, 1200, &gSeed, parent)
{
    gDialogFilterLineRyusen = this;
    setWindowTitle(Str(0));
    m_dir = new WidgetLineRyusenDir(this);
    QBoxLayout* right = AddMapColumns(m_dir, Str(8));
    // The first five entries follow the order FillCommon() expects. The defaults repeat the
    // statics' starting values and must match them. Text ids 6 and 7 go to the two buttons, and 8
    // is the caption of the control.
    AddSliders(right,
               {{&gLength, 70, 1, 100, 1, " %"},
                {&gLenran, 20, 0, 100, 2, " %"},
                {&gWidth, 10, 1, 100, 3, " px"},
                {&gDensity, 50, 3, 100, 4, " %"},
                {&gDensran, 0, 0, 100, 5, " %"}},
               6);
    AddButtons(right);
    // Connected before RunLineDialog() calls InitParam(false); setting a slider to the value it
    // already has emits no signal, so that call starts no extra preview.
    ConnectControls();
    SetConstructed();
}

DialogFilterLineRyusen::~DialogFilterLineRyusen()
{
    if (gDialogFilterLineRyusen == this) gDialogFilterLineRyusen = nullptr;
}

QSize DialogFilterLineRyusen::sizeHint() const { return QSize(zelk::CVazav::MagInt(500), 1); }

void DialogFilterLineRyusen::GetLineInfo(zelk::CFilterLineParallel& lines) const
{
    FillCommon(lines);
    lines.direction = WidgetLineRyusenDir::Angle();
}

// The middle gives angle 0, so Reset turns the arrow to the right. The control is repainted here
// because writing the statics does not redraw it.
void DialogFilterLineRyusen::ResetExtra()
{
    WidgetLineRyusenDir::mMx = 0.5;
    WidgetLineRyusenDir::mMy = 0.5;
    m_dir->update();
}

void DialogFilterLineRyusen::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::CFilterLineParallel lines;
    GetLineInfo(lines);
    zelk::HeronFilter::LineParallel_Preview(canvas, lines, Seed());
    RepaintCanvas();
}

bool DialogFilterLineRyusen::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    zelk::CFilterLineParallel lines;
    GetLineInfo(lines);
    // Read once before the run and captured by value, like the record.
    const unsigned long seed = Seed();
    return RunApply("LineRyusen: ", [canvas, lines, seed](TProgress progress) {
        zelk::HeronFilter::LineParallel(canvas, lines, seed, progress);
    });
}
