/*
 * A repeating pattern is chosen from a list or a strip of thumbnails, shaped by sliders and
 * colours, and laid over the canvas at an angle. Both ways of choosing meet in Select, which keeps
 * the list, gIndex and the density controls in step. Slider slots store their static value and
 * mark a change, while the other controls call UpdateChild directly. UpdateChild and Filter each
 * build the pattern afresh through Pattern, so both work from the current controls. The strip
 * finds its dialog through gDialogFilterWagara and its highlighted cell through gIndex.
 */
#include "app/dialogs/filter/dialog_filter_wagara.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/heron/heron_manager.h"
#include "app/dialogs/filter/filter_color_common.h"
#include "zelk/blend/line_draw.h"
#include "zelk/blend/stretch.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/rect.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/wagara.h"
#include "zelk/panel/vazav_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

bool DialogFilterWagara::gPosInit = false;
int DialogFilterWagara::gPosX = 0;
int DialogFilterWagara::gPosY = 0;
int DialogFilterWagara::gIndex = 0;
int DialogFilterWagara::gSize = 32;
int DialogFilterWagara::gRot = 0;
int DialogFilterWagara::gDensity = 40;

DialogFilterWagara* gDialogFilterWagara = nullptr;

namespace {

constexpr double kPi = 3.141592653589793;

// Pixels of src placed over dst at (x, y) unblended, clipped to dst.
void CopyInto(zelk::CImage32& dst, const zelk::CImage32& src, int x, int y)
{
    for (int sy = 0; sy < src.Height(); ++sy) {
        const int dy = y + sy;
        // Clipping pixel by pixel allows negative positions, which scrolling relies on: with x =
        // -100, source columns 0 to 99 are skipped and column 100 lands at 0.
        if (dy < 0 || dy >= dst.Height()) continue;
        for (int sx = 0; sx < src.Width(); ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst.Width()) continue;
            *dst.PixelAddressNC(dx, dy) = *src.PixelAddressNC(sx, sy);
        }
    }
}

// The range is set before the value because a new QSlider covers 0 to 99 and would cut a
// remembered size of 300 to 99.
QSlider* Slider(QWidget* parent, int low, int high, int value)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

// One repeat unit into a plain image; false (and unit untouched) for an unknown type.
bool DrawUnit(zelk::CImage32& unit, int type, int size, zelk::TBpp32 fg, zelk::TBpp32 bg, int density,
              bool transparent)
{
    if (type < 0 || type >= DialogFilterWagara::TYPE_COUNT) return false;
    // With transparent set, the background colour is ignored and an all-zero pixel takes its
    // place.
    return zelk::CWagara::Draw(type, unit, size, fg, transparent ? zelk::MakeBpp32(0) : bg, density, true);
}

} // namespace

// ---- the thumbnail strip ----

WidgetWagara::WidgetWagara(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    connect(m_scroll, &QScrollBar::valueChanged, this, &WidgetWagara::onScroll);
    // The strip has to exist before the first resize, since resizeEvent derives the scroll range
    // from its width.
    Generate();
}

int WidgetWagara::Height() { return zelk::CVazav::MagInt(64); }

// The two heights are scaled separately, just as resizeEvent uses them, so the cells and the
// scroll bar fill the widget exactly. The width of 1 leaves the real width to the layout.
QSize WidgetWagara::sizeHint() const { return QSize(1, zelk::CVazav::MagInt(64) + zelk::CVazav::MagInt(20)); }

// Draws each type once into a row of square cells with side c. A unit that can't be drawn or
// scaled leaves its cell in the dark fill colour, and the other cells keep their places, so a
// cell's position still equals its type.
void WidgetWagara::Generate()
{
    const int c = Height();
    const int count = DialogFilterWagara::TYPE_COUNT;
    m_strip.Resize(count * c, c);
    m_strip.Fill(zelk::MakeBpp32(0xFF404040u));
    for (int i = 0; i < count; ++i) {
        zelk::CImage32 unit;
        if (!DrawUnit(unit, i, c, zelk::MakeBpp32(0xFF000000u), zelk::MakeBpp32(0xFFFFFFFFu), 30, false))
            continue;
        if (unit.Width() <= 0 || unit.Height() <= 0) continue;
        // The box is 6 pixels smaller than the cell to leave a margin. With c = 64, a 58 by 58
        // picture in cell 2 starts at 32 + 128 - 29 = 131, three pixels inside the cell that
        // begins at 128.
        const zelk::NRECT fit = zelk::FitRect(c - 6, c - 6, unit.Width(), unit.Height());
        // A very long, thin unit could shrink to zero on one side, so each side is held at 1 or
        // more.
        const int w = std::max(1, fit.width), h = std::max(1, fit.height);
        zelk::CImage32 small(w, h);
        if (!zelk::Stretch(&small, &unit, 0, 0, w, h, zelk::STRETCH_COVER, nullptr)) continue;
        CopyInto(m_strip, small, c / 2 + i * c - w / 2, c / 2 - h / 2);
    }
}

void WidgetWagara::onScroll(int) { update(); }

void WidgetWagara::paintEvent(QPaintEvent*)
{
    const int c = Height();
    const int s = m_scroll->value();
    // The view is taller than the strip and may be wider, so it is cleared first; otherwise old
    // pixels would remain where the strip doesn't reach.
    m_view.Fill(zelk::MakeBpp32(0xFF404040u));
    CopyInto(m_view, m_strip, -s, 0);
    // Left edge of the selected cell after scrolling: type 3 with 64 pixel cells and a scroll of
    // 100 gives 192 - 100 = 92. It may be negative when the cell is partly scrolled out.
    const int x0 = DialogFilterWagara::gIndex * c - s;
    const zelk::TBpp32 hi = zelk::UIColorHighlight3();
    // Two nested rectangles make a frame two pixels thick. For x0 = 92 and c = 64 the outer one
    // spans 92 to 155 and the inner one 93 to 154.
    for (int k = 0; k < 2; ++k) {
        const double l = x0 + k, t = k, r = x0 + c - 1 - k, b = c - 1 - k;
        zelk::DrawLine(&m_view, l, t, r, t, hi, 255);
        zelk::DrawLine(&m_view, r, t, r, b, hi, 255);
        zelk::DrawLine(&m_view, r, b, l, b, hi, 255);
        zelk::DrawLine(&m_view, l, b, l, t, hi, 255);
    }
    QPainter painter(this);
    m_view.Display(&painter, 0, 0);
}

void WidgetWagara::resizeEvent(QResizeEvent*)
{
    const int c = Height();
    m_scroll->setGeometry(0, c, width(), zelk::CVazav::MagInt(20));
    m_view.Resize(width(), height());
    zelk::FitScrollBar(m_scroll, m_strip.Width(), m_view.Width());
}

void WidgetWagara::mousePressEvent(QMouseEvent* e)
{
    // Adding the scroll offset turns the click into a strip position: x = 10 with a scroll of 100
    // is 110, and 110 / 64 selects type 1. A click beyond the last cell gives a number that Select
    // rejects.
    const int type = (int(std::lround(e->localPos().x())) + m_scroll->value()) / Height();
    if (gDialogFilterWagara) gDialogFilterWagara->Select(type);
    update();
}

// ---- the dialog ----

DialogFilterWagara::DialogFilterWagara(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    gDialogFilterWagara = this;
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(50));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);

    m_type = new QComboBox(this);
    for (int t = 0; t < TYPE_COUNT; ++t) m_type->addItem(Str(t));
    m_type->setMaxVisibleItems(30);
    m_type->setCurrentIndex(gIndex >= 0 && gIndex < TYPE_COUNT ? gIndex : 0);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(Str(51), this), 1);
    typeRow->addWidget(m_type, 3);
    box->addLayout(typeRow);

    m_strip = new WidgetWagara(this);
    box->addWidget(m_strip);

    m_size = Slider(this, 8, 512, gSize);
    m_rot = Slider(this, -180, 180, gRot);
    m_density = Slider(this, 0, 100, gDensity);
    m_sizeValue = new QLabel("0", this);
    m_rotValue = new QLabel("0", this);
    m_densityValue = new QLabel("0", this);
    m_densityLabel = new QLabel(Str(56), this);
    AddSliderRow(box, Str(52), m_size, m_sizeValue, 2, 5, 1);
    AddSliderRow(box, Str(57), m_rot, m_rotValue, 2, 5, 1);
    // This row is built by hand because its label is kept as a member, to be greyed out with the
    // slider. The stretch factors 2, 5 and 1 repeat those of the rows above.
    auto* densityRow = new QHBoxLayout;
    densityRow->addWidget(m_densityLabel, 2);
    densityRow->addWidget(m_density, 5);
    densityRow->addWidget(m_densityValue, 1);
    box->addLayout(densityRow);
    // The starting type was set without going through Select, so the density controls need their
    // first state here.
    const bool density = densityEnabled(m_type->currentIndex());
    for (QWidget* w : {static_cast<QWidget*>(m_densityLabel), static_cast<QWidget*>(m_density),
                       static_cast<QWidget*>(m_densityValue)})
        w->setEnabled(density);

    m_transparent = new QCheckBox(Str(53), this);
    box->addWidget(m_transparent);
    auto* exchange = new QPushButton(Str(54), this);
    auto* random = new QPushButton(Str(55), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exchange);
    buttons->addWidget(random);
    box->addLayout(buttons);
    AddButtons(box);

    // Listening to activated rather than to index changes means that setCurrentIndex in Select
    // doesn't lead back into onComboType.
    connect(m_type, QOverload<int>::of(&QComboBox::activated), this, &DialogFilterWagara::onComboType);
    connect(m_size, &QSlider::valueChanged, this, &DialogFilterWagara::onSizeChange);
    connect(m_rot, &QSlider::valueChanged, this, &DialogFilterWagara::onRotChange);
    connect(m_density, &QSlider::valueChanged, this, &DialogFilterWagara::onDensityChange);
    connect(m_transparent, &QCheckBox::clicked, this, &DialogFilterWagara::onCheckTransparent);
    connect(exchange, &QPushButton::clicked, this, &DialogFilterWagara::onButtonExchange);
    connect(random, &QPushButton::clicked, this, &DialogFilterWagara::onButtonRandom);
    updateCaption();
    // Slider changes end in MarkChanged instead of UpdateChild, so their preview depends on this
    // settling setup.
    UseSettle(SETTLE_MS, TIMER_MS);
    SetConstructed();
}

DialogFilterWagara::~DialogFilterWagara()
{
    if (gDialogFilterWagara == this) gDialogFilterWagara = nullptr;
}

QString DialogFilterWagara::Str(int id) { return FilterText(1000 + id); }

QSize DialogFilterWagara::sizeHint() const { return QSize(zelk::CVazav::MagInt(500), 1); }

// The result of DrawUnit is not checked: for a type out of range, out receives the unit just as it
// was constructed.
void DialogFilterWagara::Generate(zelk::CImageTile<zelk::CImage32, 128>& out, int type, int size,
                                  zelk::TBpp32 fg, zelk::TBpp32 bg, int density, bool transparent)
{
    zelk::CImage32 unit;
    DrawUnit(unit, type, size, fg, bg, density, transparent);
    out.Copy(&unit);
}

// Converts degrees to radians, so the slider's -180 to 180 becomes -pi to pi; 90 gives about
// 1.571.
double DialogFilterWagara::getAngle() const { return m_rot->value() / 180.0 * kPi; }

void DialogFilterWagara::Pattern(zelk::CImageTile<zelk::CImage32, 128>& out) const
{
    Generate(out, m_type->currentIndex(), m_size->value(), m_fg, m_bg, m_density->value(),
             m_transparent->isChecked());
}

void DialogFilterWagara::updateCaption()
{
    m_sizeValue->setText(QString::number(m_size->value()));
    m_rotValue->setText(QString::number(m_rot->value()));
    m_densityValue->setText(QString::number(m_density->value()));
}

// An unknown type returns before anything changes. gIndex must be set here because the strip draws
// its frame from it, but repainting the strip is left to the callers.
void DialogFilterWagara::Select(int type)
{
    if (type < 0 || type >= TYPE_COUNT) return;
    m_type->setCurrentIndex(type);
    gIndex = type;
    const bool on = densityEnabled(type);
    m_densityLabel->setEnabled(on);
    m_density->setEnabled(on);
    m_densityValue->setEnabled(on);
    UpdateChild();
}

void DialogFilterWagara::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::CImageTile<zelk::CImage32, 128> pattern;
    Pattern(pattern);
    zelk::HeronFilter::Pattern_Preview(canvas, pattern, getAngle());
    RepaintCanvas();
}

bool DialogFilterWagara::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    zelk::CImageTile<zelk::CImage32, 128> pattern;
    Pattern(pattern);
    const double angle = getAngle();
    // Pattern takes no progress object, so the one supplied is ignored. The tiled image is
    // captured by reference and must outlive the RunApply call.
    return RunApply(QString(), [&](TProgress) { zelk::HeronFilter::Pattern(canvas, pattern, angle); });
}

// The captions follow the slider at once, while the costlier pattern is only marked as due.
void DialogFilterWagara::Changed()
{
    updateCaption();
    MarkChanged();
}

void DialogFilterWagara::onSizeChange(int v)
{
    gSize = v;
    Changed();
}

void DialogFilterWagara::onRotChange(int v)
{
    gRot = v;
    Changed();
}

void DialogFilterWagara::onDensityChange(int v)
{
    gDensity = v;
    Changed();
}

void DialogFilterWagara::onComboType(int i)
{
    Select(i);
    // Select doesn't repaint the strip, so the frame would stay on the old cell without this.
    m_strip->update();
}

void DialogFilterWagara::onCheckTransparent(bool) { UpdateChild(); }

void DialogFilterWagara::onButtonExchange(bool)
{
    // Only the dialog's own copies are swapped; the brush control's colours are not written.
    std::swap(m_fg, m_bg);
    UpdateChild();
}

void DialogFilterWagara::onButtonRandom(bool)
{
    m_fg = zelk::Bpp32Random();
    m_bg = zelk::Bpp32Random();
    UpdateChild();
}

// The colours are taken from the brush control at this point, before the first preview needs them.
// Any exchanged or random colours are replaced whenever this runs again.
void DialogFilterWagara::AfterShow()
{
    const zelk::CVazavControl& control = *zelk::HM()->Control();
    m_fg = control.Color();
    m_bg = control.ColorBG();
    UpdateChild();
}
