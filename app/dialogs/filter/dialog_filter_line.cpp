/*
 * Carries the control flow shared by the line dialogs, from a slider, map or button to the
 * subclass's UpdateChild(). Slider moves only refresh captions and mark a change for the settle
 * timer, while a released slider, a released map point, Reset and a new seed call UpdateChild() at
 * once. Generator values are read from the sliders; the statics behind them only carry positions
 * to the next dialog. A subclass calls AddSliders() before ConnectControls(), which uses the rows
 * and buttons made there.
 */
#include "app/dialogs/filter/dialog_filter_line.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/selection.h"
#include "app/dialogs/filter/filter_slider_row.h"
#include "app/i18n/trans_filter.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/comic_lines.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

// ---- the point picker ----

WidgetLinePointPicker::WidgetLinePointPicker(QWidget* parent, double& mx, double& my)
    : QWidget(parent), m_mx(mx), m_my(my)
{
    // Tracking delivers moves with no button held as well, which is why mouseMoveEvent() tests
    // m_dragging.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetLinePointPicker::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(150), zelk::CVazav::MagInt(150));
}

void WidgetLinePointPicker::updateMousePos(QMouseEvent* e)
{
    // A drag can leave the widget, so the fraction is clamped: at width 150, x = 75 gives 0.5 and
    // x = -10 gives 0. The max() avoids dividing by zero. The result goes through the references
    // straight into the subclass's statics.
    m_mx = std::clamp(double(e->pos().x()) / std::max(1, width()), 0.0, 1.0);
    m_my = std::clamp(double(e->pos().y()) / std::max(1, height()), 0.0, 1.0);
}

void WidgetLinePointPicker::mousePressEvent(QMouseEvent* e)
{
    m_dragging = true;
    updateMousePos(e);
    update();
}

void WidgetLinePointPicker::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging) return;
    updateMousePos(e);
    update();
}

void WidgetLinePointPicker::mouseReleaseEvent(QMouseEvent* e)
{
    m_dragging = false;
    updateMousePos(e);
    update();
    // Emitted after the point is stored, so a connected slot reads the final position. Moves
    // during the drag only redraw the map.
    emit released();
}

// ---- the dialog ----

DialogFilterLine::DialogFilterLine(WidgetCanvas* canvas, NFilterDialogPos pos, int textBase, int* seed,
                                   QWidget* parent)
    : FilterDialogFrame(canvas, pos, parent), m_textBase(textBase), m_seed(seed)
{
    zelk::RemoveQuestion(this);
    UseSettle(SETTLE_MS, PERIOD_MS);
}

QString DialogFilterLine::Str(int id) const { return Trans_StrFilter(m_textBase + id); }

void DialogFilterLine::AddSliders(QBoxLayout* column, const std::vector<NSlider>& sliders, int resetId)
{
    // The order of this list fixes the slider indices that FillCommon() and the subclasses read by
    // number.
    for (const NSlider& s : sliders) {
        // The aspect ratio's caption is wider.
        const bool wide = s.min < 0;
        const NSliderRow row =
            AddSliderRow(column, this, Str(s.textId), s.min, s.max, *s.value, 3, wide ? 6 : 8, wide ? 3 : 1);
        // A placeholder until UpdateCaption() writes the first real text.
        row.value->setText(QStringLiteral("---"));
        m_rows.push_back(NRow{s, row.slider, row.value});
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_reset = new QPushButton(Str(resetId), this);
    m_seedButton = new QPushButton(Str(resetId + 1), this);
    buttons->addWidget(m_reset);
    buttons->addWidget(m_seedButton);
    column->addLayout(buttons);
}

QBoxLayout* DialogFilterLine::AddMapColumns(WidgetLinePointPicker* map, const QString& caption)
{
    // Passing this installs the layout on the dialog, so this can be called only once per dialog.
    // The returned column belongs to that layout.
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(map);
    left->addWidget(new QLabel(caption, this));
    left->addStretch();
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    connect(map, &WidgetLinePointPicker::released, this, [this] { UpdateChild(); });
    return right;
}

void DialogFilterLine::ConnectControls()
{
    for (const NRow& r : m_rows) {
        connect(r.slider, &QSlider::sliderReleased, this, &DialogFilterLine::onSliderRelease);
        connect(r.slider, &QSlider::sliderMoved, this, &DialogFilterLine::onSliderMove);
        // sliderMoved comes only from dragging; valueChanged also covers keys, the wheel and
        // setValue().
        connect(r.slider, &QSlider::valueChanged, this, &DialogFilterLine::onSliderMove);
    }
    connect(m_reset, &QPushButton::pressed, this, &DialogFilterLine::onPushReset);
    connect(m_seedButton, &QPushButton::pressed, this, &DialogFilterLine::onPushSeed);
}

// The statics are written before the sliders are set from them, so both agree afterwards. Once the
// controls are connected, each slider whose value really changes also runs onSliderMove().
void DialogFilterLine::InitParam(bool reset)
{
    BeforeParam();
    if (reset) {
        for (const NRow& r : m_rows) *r.row.value = r.row.start;
        *m_seed = 0;
    }
    for (const NRow& r : m_rows) r.slider->setValue(*r.row.value);
}

QString DialogFilterLine::CaptionText(int i, int value) const
{
    return QString::number(value) + QString::fromLatin1(m_rows.at(size_t(i)).row.unit);
}

void DialogFilterLine::UpdateCaption()
{
    for (int i = 0; i < SliderCount(); ++i) Caption(i)->setText(CaptionText(i, Value(i)));
}

int DialogFilterLine::Value(int i) const { return Slider(i)->value(); }

bool DialogFilterLine::ReferenceRect(zelk::NRECT& r) const
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    const zelk::CVazavEngine& e = canvas->Engine();
    const zelk::CVazavSelect* select = e.CurrentSelect();
    const zelk::CImageTile<zelk::CImage8>* mask = select ? select->GetMask() : nullptr;
    // A selection whose mask has no allocated tile counts as no selection, and the whole canvas is
    // used.
    r = mask && mask->AllocatedTiles() > 0 ? mask->ColoredRectDetail()
                                           : zelk::NRECT(0, 0, e.Width(), e.Height());
    return true;
}

// Relies on the first five sliders being length, length randomness, width, density and density
// randomness, in that order. Percentages become fractions, so 70 gives 0.7; the width stays in
// pixels.
void DialogFilterLine::FillCommon(zelk::CFilterLineBase& lines) const
{
    lines.length = Value(0) / 100.0;
    lines.lengthRandom = Value(1) / 100.0;
    lines.width = Value(2);
    lines.density = Value(3) / 100.0;
    lines.densityRandom = Value(4) / 100.0;
    lines.linesOnly = false;
}

void DialogFilterLine::AfterShow()
{
    UpdateChild();
    UpdateCaption();
}

void DialogFilterLine::onSliderMove(int)
{
    UpdateCaption();
    MarkChanged();
}

void DialogFilterLine::onSliderRelease()
{
    UpdateCaption();
    UpdateChild();
    // All rows are stored, not just the released one, so values changed by key or wheel since the
    // last drag are kept too.
    for (const NRow& r : m_rows) *r.row.value = r.slider->value();
}

void DialogFilterLine::onPushReset()
{
    InitParam(true);
    UpdateCaption();
    // Must come before UpdateChild(), or the preview would still use the old centre or direction.
    ResetExtra();
    UpdateChild();
}

// The seed lies between 0 and 9999 and stays in the class's static, so later previews and the
// apply reuse it until this button or Reset changes it.
void DialogFilterLine::onPushSeed()
{
    *m_seed = int(zelk::NTick() % 10000);
    UpdateChild();
}
