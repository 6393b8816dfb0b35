/*
 * Builds the small option dialogs asked before an animation is exported, converted or opened, and
 * thins the frames of a source that has to play in less time. The three rate dialogs each hold a
 * CFpsBox, lay its row out first and read the rate back from the text when asked. Their tick boxes
 * and the loop count start from static members, so a dialog opens with values set earlier in the
 * run. CFrameThinning stands apart from the widgets: it is built once per source and asked once
 * for each frame in order.
 */
#include "app/canvas/dialog_anim_export.h"

#include "app/i18n/trans_mh.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each Str adds its small number to one of these bases, so DialogAGIF's Str(2) looks up text 2702
// and DialogOpenApng's Str(1) text 3401.
constexpr int kRateBase = 2700;
constexpr int kConvertBase = 3300;
constexpr int kOpenBase = 3400;

// Title, Minimum x Preferred sizing and the question-mark removal the rate dialogs share.
void PrepareRateDialog(QDialog* dialog, const QString& title)
{
    zelk::RemoveQuestion(dialog);
    dialog->setWindowTitle(title);
    dialog->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
}

} // namespace

CFpsBox::CFpsBox(QWidget* parent)
{
    // The widgets belong to parent, and the row gets an owner when a dialog adds it to its layout;
    // CFpsBox itself frees nothing.
    m_box = new QComboBox(parent);
    for (const char* rate : {"60", "30", "24", "12", "10", "8", "6", "5", "4", "3", "2", "1"})
        m_box->addItem(QString::fromLatin1(rate));
    m_box->setMaxVisibleItems(20);
    m_box->setCurrentIndex(3);
    m_box->setEditable(true);
    // A rate typed stays as typed, not completed to a listed one.
    m_box->setCompleter(nullptr);
    m_row = new QHBoxLayout;
    m_row->addWidget(m_box);
    m_row->addWidget(new QLabel(QStringLiteral("fps"), parent));
}

int CFpsBox::ParseFps(const QString& text)
{
    // "500" gives 120 and "0" gives 1, while "12.5", an empty text or a number too large for int
    // fails to parse and gives 8.
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? std::clamp(v, kMin, kMax) : kFallback;
}

int CFpsBox::getFps() const { return ParseFps(m_box->currentText()); }

// Not clamped here: the text takes the number as given and getFps clamps it on reading.
void CFpsBox::setFps(int fps) { m_box->setCurrentText(QString::number(fps)); }

bool DialogAGIF::gInfiniteLoop = true;
NDialogPos DialogAGIF::gPos;

DialogAGIF::DialogAGIF() : DialogPlaced(nullptr, gPos), m_fps(this)
{
    PrepareRateDialog(this, Str(2));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_fps.Row());
    m_loop = new QCheckBox(Str(3), this);
    m_loop->setChecked(gInfiniteLoop);
    layout->addWidget(m_loop);
    layout->addWidget(DialogOkCancel(this));
}

QString DialogAGIF::Str(int n) { return Trans_StrMH(kRateBase + n); }
bool DialogAGIF::infiniteLoop() const { return m_loop->isChecked(); }
// The height of 1 is only a floor; the layout's minimum size decides the real height.
QSize DialogAGIF::sizeHint() const { return QSize(zelk::CVazav::MagInt(240), 1); }

bool DialogAPNG::gTrans = false;
bool DialogAPNG::gInfiniteLoop = true;
int DialogAPNG::gLoopCount = 1;
NDialogPos DialogAPNG::gPos;

DialogAPNG::DialogAPNG() : DialogPlaced(nullptr, gPos), m_fps(this)
{
    PrepareRateDialog(this, Str(0));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_fps.Row());
    m_trans = new QCheckBox(Str(1), this);
    m_trans->setChecked(gTrans);
    layout->addWidget(m_trans);
    m_loop = new QCheckBox(Str(3), this);
    m_loop->setChecked(gInfiniteLoop);
    layout->addWidget(m_loop);
    auto* countRow = new QHBoxLayout;
    m_countLabel = new QLabel(Str(4), this);
    m_count = new QSpinBox(this);
    // The range goes first: a new spin box allows 0 to 99, so a count of 100 set before it would
    // be cut to 99.
    m_count->setRange(1, 100);
    m_count->setValue(gLoopCount);
    countRow->addWidget(m_countLabel);
    countRow->addWidget(m_count);
    layout->addLayout(countRow);
    layout->addWidget(DialogOkCancel(this));
    connect(m_loop, &QCheckBox::toggled, this, &DialogAPNG::onInfinite);
    // Called once by hand because toggled fires only on later changes, and the count has to start
    // greyed when the loop box starts ticked.
    onInfinite(m_loop->isChecked());
}

QString DialogAPNG::Str(int n) { return Trans_StrMH(kRateBase + n); }
bool DialogAPNG::getTransparent() const { return m_trans->isChecked(); }
bool DialogAPNG::infiniteLoop() const { return m_loop->isChecked(); }
int DialogAPNG::loopCount() const { return m_count->value(); }
int DialogAPNG::playCount() const { return infiniteLoop() ? 0 : loopCount(); }
QSize DialogAPNG::sizeHint() const { return QSize(zelk::CVazav::MagInt(240), 1); }

void DialogAPNG::onInfinite(bool on)
{
    m_countLabel->setEnabled(!on);
    m_count->setEnabled(!on);
}

NDialogPos DialogMP4::gPos;

DialogMP4::DialogMP4() : DialogPlaced(nullptr, gPos), m_fps(this)
{
    PrepareRateDialog(this, Str(5));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_fps.Row());
    layout->addWidget(DialogOkCancel(this));
}

QString DialogMP4::Str(int n) { return Trans_StrMH(kRateBase + n); }
QSize DialogMP4::sizeHint() const { return QSize(zelk::CVazav::MagInt(240), 1); }

NDialogPos DialogConvertGif::gPos;

DialogConvertGif::DialogConvertGif(const QString& line1, const QString& line2) : DialogPlaced(nullptr, gPos)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(0));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(line1, this));
    layout->addWidget(new QLabel(line2, this));
    layout->addSpacing(10);
    m_fit = new QCheckBox(Str(1), this);
    m_fit->setChecked(true);
    layout->addWidget(m_fit);
    auto* row = new QHBoxLayout;
    m_seconds = new QComboBox(this);
    for (const char* s : {"5", "10", "15", "30", "60"}) m_seconds->addItem(QString::fromLatin1(s));
    m_seconds->setEditable(true);
    // "1" typed must not become the listed 10.
    m_seconds->setCompleter(nullptr);
    m_seconds->setCurrentText(QStringLiteral("10"));
    row->addWidget(m_seconds, 3);
    row->addWidget(new QLabel(Str(2), this), 1);
    row->addStretch(8);
    layout->addLayout(row);
    layout->addWidget(DialogOkCancel(this));
    layout->addStretch();
    connect(m_fit, &QCheckBox::clicked, this, &DialogConvertGif::onCheckShort);
}

QString DialogConvertGif::Str(int n) { return Trans_StrMH(kConvertBase + n); }

int DialogConvertGif::seconds() const
{
    // 0 means no limit, which CFrameThinning takes as keep every frame; an empty field or "1.5"
    // ends the same way.
    if (!m_fit->isChecked()) return 0;
    bool ok = false;
    const int v = m_seconds->currentText().toInt(&ok, 10);
    return ok ? v : 0;
}

QSize DialogConvertGif::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(450), zelk::CVazav::MagInt(100));
}

void DialogConvertGif::onCheckShort(bool on) { m_seconds->setEnabled(on); }

NDialogPos DialogOpenApng::gPos;

DialogOpenApng::DialogOpenApng() : DialogPlaced(nullptr, gPos)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(0));
    auto* layout = new QVBoxLayout(this);
    m_convert = new QRadioButton(Str(1), this);
    m_convert->setChecked(true);
    m_canvas = new QRadioButton(Str(2), this);
    layout->addWidget(m_convert);
    layout->addWidget(m_canvas);
    layout->addWidget(DialogOkCancel(this));
    layout->addStretch();
}

QString DialogOpenApng::Str(int n) { return Trans_StrMH(kOpenBase + n); }

QSize DialogOpenApng::sizeHint() const { return QSize(zelk::CVazav::MagInt(400), zelk::CVazav::MagInt(50)); }

CFrameThinning::CFrameThinning(int seconds, double totalSeconds)
{
    // The ratio stays 0, which keeps every frame, unless the limit is positive and shorter than
    // the source.
    if (seconds > 0 && double(seconds) < totalSeconds) m_ratio = double(seconds) / totalSeconds;
}

bool CFrameThinning::Next(bool last)
{
    // For 5 seconds out of 10 the ratio is 0.5: the first frame is kept on the starting credit of
    // 1.0 and leaves 0.5, the second is dropped and brings it back to 1.0, the third is kept. The
    // last is kept whatever the credit.
    const bool keep = m_ratio == 0.0 || m_credit >= 1.0 || last;
    if (keep) m_credit -= 1.0;
    m_credit += m_ratio;
    return keep;
}
