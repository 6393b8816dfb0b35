/*
 * Holds two filter dialogs: one picks a source for each of the four channels, the other sets an x
 * and y offset for chromatic aberration. Both keep their choices in static members, so the next
 * opening starts from the last ones. In the channel dialog the boxes feed the statics, and preview
 * and apply read the statics. In the offset dialog preview and apply read the sliders,
 * UpdateCaption copies them to the statics, and the preview waits for the sliders to settle.
 */
#include "app/dialogs/filter/dialog_filter_channel_op.h"

#include "_vazav/heron/heron_filter.h"
#include "app/dialogs/filter/filter_color_common.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

bool DialogFilterChannelOp::gPosInit = false;
int DialogFilterChannelOp::gPosX = 0;
int DialogFilterChannelOp::gPosY = 0;
int DialogFilterChannelOp::gIndexA = 0;
int DialogFilterChannelOp::gIndexR = 1;
int DialogFilterChannelOp::gIndexG = 2;
int DialogFilterChannelOp::gIndexB = 3;

bool DialogFilterChromaticAbe::gPosInit = false;
int DialogFilterChromaticAbe::gPosX = 0;
int DialogFilterChromaticAbe::gPosY = 0;
int DialogFilterChromaticAbe::gX = 5;
int DialogFilterChromaticAbe::gY = 0;

namespace {

// Has to equal the number of items in each source box: ten fixed ones and two from Str.
constexpr int SOURCE_COUNT = 12;

// The source of each output channel (alpha, red, green, blue) per preset index 1..5.
constexpr int kPresets[6][4] = {
    {0, 1, 2, 3}, {9, 1, 8, 8}, {9, 8, 2, 8}, {9, 8, 8, 3}, {11, 8, 8, 8}, {0, 10, 10, 10},
};

// The constructor passes the channel number as fallback, so a green code of 12 becomes 2, which is
// green itself.
int ValidSource(int code, int fallback) { return code >= 0 && code < SOURCE_COUNT ? code : fallback; }

} // namespace

DialogFilterChannelOp::DialogFilterChannelOp(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(0));
    auto* box = new QVBoxLayout(this);
    static const char* const kLabels[4] = {"A =", "R =", "G =", "B ="};
    int* const statics[4] = {&gIndexA, &gIndexR, &gIndexG, &gIndexB};
    // The position in this list is the source code: 0 to 3 take a channel as it is, 4 to 7 its
    // inverse, 8 is zero and 9 is 255. Preset 1, {9, 1, 8, 8}, thus gives full alpha, keeps red
    // and sets green and blue to 0. A new order here would change what kPresets means.
    QStringList items = {"A", "R", "G", "B", "255 - A", "255 - R", "255 - G", "255 - B", "0", "255"};
    items << Str(1) << Str(2);
    for (int c = 0; c < 4; ++c) {
        *statics[c] = ValidSource(*statics[c], c);
        m_source[c] = new QComboBox(this);
        m_source[c]->addItems(items);
        m_source[c]->setMaxVisibleItems(20);
        m_source[c]->setCurrentIndex(*statics[c]);
        AddPairRow(box, new QLabel(kLabels[c], this), 1, m_source[c], 2);
    }
    auto* reset = new QPushButton(Str(3), this);
    AddPairRow(box, nullptr, 1, reset, 2);
    m_preset = new QComboBox(this);
    m_preset->addItems({"---", Str(10), Str(11), Str(12), Str(13), Str(14)});
    AddPairRow(box, new QLabel(Str(4), this), 1, m_preset, 2);
    AddButtons(box);
    // Connected after the start choices, so building renders nothing.
    for (QComboBox* c : m_source)
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &DialogFilterChannelOp::onComboChanged);
    connect(reset, &QPushButton::clicked, this, &DialogFilterChannelOp::onReset);
    connect(m_preset, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogFilterChannelOp::onComboPreset);
    SetConstructed();
}

QString DialogFilterChannelOp::Str(int id) { return FilterText(300 + id); }

QSize DialogFilterChannelOp::sizeHint() const { return QSize(zelk::CVazav::MagInt(250), 1); }

void DialogFilterChannelOp::Set(int channel, int code)
{
    // The static is written directly because a box that is blocked, or already at code, does not
    // call onComboChanged. Otherwise setCurrentIndex runs that slot, which copies all four boxes
    // and previews. channel must be 0 to 3.
    int* const statics[4] = {&gIndexA, &gIndexR, &gIndexG, &gIndexB};
    *statics[channel] = code;
    m_source[channel]->setCurrentIndex(code);
}

void DialogFilterChannelOp::setA(int code) { Set(0, code); }
void DialogFilterChannelOp::setR(int code) { Set(1, code); }
void DialogFilterChannelOp::setG(int code) { Set(2, code); }
void DialogFilterChannelOp::setB(int code) { Set(3, code); }

void DialogFilterChannelOp::onComboChanged(int)
{
    gIndexA = m_source[0]->currentIndex();
    gIndexR = m_source[1]->currentIndex();
    gIndexG = m_source[2]->currentIndex();
    gIndexB = m_source[3]->currentIndex();
    UpdateChild();
}

void DialogFilterChannelOp::onComboPreset(int index)
{
    // Index 0 is the "---" item and leaves the sources as they are.
    if (index >= 1 && index <= 5)
        for (int c = 0; c < 4; ++c) Set(c, kPresets[index][c]);
    UpdateChild();
}

void DialogFilterChannelOp::onReset(bool)
{
    {
        // One preview for the whole reset, once every box shows its new choice.
        const QSignalBlocker b0(m_source[0]), b1(m_source[1]), b2(m_source[2]), b3(m_source[3]), bp(m_preset);
        for (int c = 0; c < 4; ++c) Set(c, kPresets[0][c]);
        // m_preset is blocked too, or this change would run onComboPreset and preview once more.
        m_preset->setCurrentIndex(0);
    }
    UpdateChild();
}

void DialogFilterChannelOp::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::HeronFilter::ChannelOp_Preview(canvas, gIndexA, gIndexR, gIndexG, gIndexB);
    RepaintCanvas();
}

bool DialogFilterChannelOp::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    // Copied before the run, so the filter works with one fixed set of codes.
    const int a = gIndexA, r = gIndexR, g = gIndexG, b = gIndexB;
    return RunApply("ChannelOp: ", [&](TProgress) { zelk::HeronFilter::ChannelOp(canvas, a, r, g, b); });
}

// ---- chromatic aberration ----

DialogFilterChromaticAbe::DialogFilterChromaticAbe(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(0));
    auto* box = new QVBoxLayout(this);
    auto slider = [this](int value) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setRange(-64, 64);
        s->setValue(value);
        return s;
    };
    // The remembered offsets are set before the signals are connected, so they start no preview
    // here; AfterShow does that.
    m_x = slider(gX);
    m_y = slider(gY);
    // This text stands only until UpdateCaption replaces it with the slider value.
    m_xCaption = new QLabel("100", this);
    m_yCaption = new QLabel("100", this);
    AddSliderRow(box, "X", m_x, m_xCaption);
    AddSliderRow(box, "Y", m_y, m_yCaption);
    AddButtons(box);
    connect(m_x, &QSlider::valueChanged, this, &DialogFilterChromaticAbe::onValueChange);
    connect(m_y, &QSlider::valueChanged, this, &DialogFilterChromaticAbe::onValueChange);
    UseSettle(SETTLE_MS, TIMER_MS);
    SetConstructed();
}

QString DialogFilterChromaticAbe::Str(int id) { return FilterText(400 + id); }

QSize DialogFilterChromaticAbe::sizeHint() const { return QSize(zelk::CVazav::MagInt(250), 1); }

void DialogFilterChromaticAbe::UpdateCaption()
{
    m_xCaption->setText(QString::number(m_x->value()));
    m_yCaption->setText(QString::number(m_y->value()));
    // Stored at each slider move, not on apply, so a dialog closed without applying still passes
    // its offsets on to the next opening.
    gX = m_x->value();
    gY = m_y->value();
}

void DialogFilterChromaticAbe::onValueChange(int)
{
    // The caption follows the slider at once; MarkChanged leaves the slower preview to the settle
    // timer.
    UpdateCaption();
    MarkChanged();
}

void DialogFilterChromaticAbe::AfterShow()
{
    // The start offsets may differ from 0, as the initial 5 and 0 do, so a preview is due before
    // any slider moves.
    UpdateChild();
    UpdateCaption();
}

void DialogFilterChromaticAbe::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::HeronFilter::ChromaticAb_Preview(canvas, m_x->value(), m_y->value());
    RepaintCanvas();
}

bool DialogFilterChromaticAbe::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    const int x = m_x->value(), y = m_y->value();
    // No offset moves nothing, and records no step either.
    if (x == 0 && y == 0) return true;
    return RunApply("ChromaticAbe: ", [&](TProgress) { zelk::HeronFilter::ChromaticAb(canvas, x, y); });
}
