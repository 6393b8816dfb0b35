/*
 * Lets the user edit a text balloon in a dialog and see the result on the canvas meanwhile. A
 * control's signal runs a slot, which stores what later dialogs start from and marks a change; the
 * timer's Tick picks the mark up, and Preview writes the controls into the target through
 * SetStyle. GetStyle goes the other way and fills the controls from a balloon. Remembered values,
 * the text colour and the edge colours are statics shared by successive dialogs. The constructor
 * depends on its order: settings, controls, font list, then signals.
 */
#include "app/dialogs/misc/dialog_text.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/layer_text.h"
#include "_vazav/layer/vector_object.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/canvas_prompt.h"
#include "app/dialogs/document/dialog_frame.h"
#include "app/dialogs/misc/dialog_text_font.h"
#include "app/dialogs/misc/text_color_swatch.h"
#include "app/dialogs/misc/text_font_list.h"
#include "app/i18n/trans_text.h"
#include "app/settings/option_keys.h"
#include "zelk/core/angle.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_text.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"
#include "zelk/panel/text_balloon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextDocument>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

// None chosen yet: the first dialog starts in a family of the interface's script.
int DialogText::gLastFontIndex = -1;
// These statics outlive a dialog: the slots and SetStyle write them, and BuildRows reads them when
// the next dialog is made.
double DialogText::gLastFontSize = 10.0;
int DialogText::gLastFontUnit = 0;
bool DialogText::gLastFontAA = true;
int DialogText::gLastSpacingChar = 0;
int DialogText::gLastSpacingLine = 0;
int DialogText::gLastAlignIndex = 0;
bool DialogText::gLastBold = false;
bool DialogText::gLastItalic = false;
bool DialogText::gLastStrike = false;
// Both are 0 until InitFontList sets white and black for the first dialog.
zelk::TBpp32 DialogText::gEdgeColor[2] = {zelk::MakeBpp32(0), zelk::MakeBpp32(0)};
bool DialogText::g_firstTextDialog = true;
int DialogText::gPosX = 0;
int DialogText::gPosY = 0;
int DialogText::gPosWidth = 0;
int DialogText::gPosHeight = 0;
bool DialogText::gPosInit = false;
// Parallel lists: one index names a family here, its charset in the other list, and its row in
// m_font and in the picker.
std::vector<std::wstring> DialogText::g_fontListName;
std::vector<uint32_t> DialogText::g_fontListCharset;

zelk::TBpp32 gTextColor = zelk::MakeBpp32(0);

namespace {

DialogText* g_textDialog = nullptr;
std::function<COptionRecord*()> g_options;

COptionRecord* Options() { return g_options ? g_options() : nullptr; }

// A function-local static exists from the first call on, so SetRunner works even during another
// file's static initialisation.
DialogText::TRunner& Runner()
{
    static DialogText::TRunner runner;
    return runner;
}

const char* const kFontIndex = "text/fontIndex";
const char* const kFontSize = "text/fontSize";
const char* const kFontUnit = "text/fontUnit";

// A size within what the dialog offers; what is no number becomes the smallest.
double ClampedSize(double size)
{
    // A negated comparison, because comparing NaN gives false: NaN, 0 and 0.4 all become 1 here,
    // while 2000 comes out as 1024 below.
    if (!(size >= 1.0)) return 1.0;
    return std::min(size, double(DialogText::MaxTextSize));
}

} // namespace

DialogText* GetTextDialog() { return g_textDialog; }

// openSettings comes before BuildRows, which puts the remembered size and unit into the controls,
// and InitFontList before a row is chosen. Connect follows the filling, so the starting values run
// no slot and leave no change pending.
DialogText::DialogText(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    g_textDialog = this;
    openSettings();
    BuildRows();
    setWindowTitle(Str(0));
    InitFontList();
    if (gLastFontIndex < 0) gLastFontIndex = DefaultTextFontIndex(g_fontListName, InterfaceWritingSystem());
    for (const std::wstring& name : g_fontListName) m_font->addItem(QString::fromStdWString(name));
    // A remembered row may lie outside the present list, for instance after fonts were removed.
    // Then no row is selected, and SetStyle leaves the balloon's own font alone.
    m_font->setCurrentIndex(gLastFontIndex >= 0 && gLastFontIndex < m_font->count() ? gLastFontIndex : -1);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    updateControl();
    Connect();
    m_timer = startTimer(TICK_MS, Qt::CoarseTimer);
    m_changeTime = 0;
    m_changed = false;
}

DialogText::~DialogText()
{
    // A dialog made later has put itself here, and destroying an older one must not unregister it.
    if (g_textDialog == this) g_textDialog = nullptr;
}

QSize DialogText::sizeHint() const { return QSize(450, 1); }

QString DialogText::Str(int id) { return Trans_StrText(id); }

// Lays the controls out row by row; the numbers given to addWidget are stretch factors that share
// out a row's width. The widgets are children of the dialog, so Qt destroys them with it.
void DialogText::BuildRows()
{
    auto* box = new QVBoxLayout(this);
    auto row = [&]() {
        auto* r = new QHBoxLayout;
        box->addLayout(r);
        return r;
    };
    auto label = [&](const QString& text) { return new QLabel(text, this); };

    QHBoxLayout* r = row();
    m_font = new QComboBox(this);
    m_font->setMaxVisibleItems(30);
    m_fontPreview = new QPushButton(Str(14), this);
    r->addWidget(label(Str(1)), 2);
    r->addWidget(m_font, 5);
    r->addWidget(m_fontPreview, 1);

    r = row();
    m_size = new QComboBox(this);
    m_size->setEditable(true);
    // The default completer would finish a typed "1" as a listed size such as "10".
    m_size->setCompleter(nullptr);
    m_size->setMaxVisibleItems(30);
    for (const char* s : {"3", "6", "8", "10", "12", "14", "18", "24", "30", "36", "48", "60", "72", "96",
                          "128", "196", "256", "512"})
        m_size->addItem(s);
    // Sizes step by half points, so a typed decimal mark (point or comma) must stay in.
    m_size->lineEdit()->setValidator(zelk::NewNumberValidator(1, MaxTextSize, 1, m_size));
    // Format 'g' drops trailing zeros: 10.0 shows as "10" and 10.5 as "10.5".
    m_size->setEditText(QString::number(gLastFontSize, 'g', 6));
    m_minus = new QToolButton(this);
    m_minus->setText("-");
    m_plus = new QToolButton(this);
    m_plus->setText("+");
    m_unit = new QComboBox(this);
    m_unit->addItems({"pt", "pixel"});
    // The row is the stored unit itself, 0 for pt and 1 for pixel, so the clamp keeps a stray
    // value on a real row.
    m_unit->setCurrentIndex(std::clamp(gLastFontUnit, 0, 1));
    m_aa = new QCheckBox(Str(3), this);
    m_aa->setChecked(gLastFontAA);
    r->addWidget(label(Str(2)), 100);
    r->addWidget(m_size, 75);
    r->addWidget(m_minus, 0);
    r->addWidget(m_plus, 0);
    r->addWidget(m_unit, 75);
    r->addWidget(m_aa, 150);

    r = row();
    // The range must be set before the value: a new spin box allows 0 to 99 and would turn a
    // remembered -20 into 0.
    auto spin = [&](int lo, int hi, int value) {
        auto* s = new QSpinBox(this);
        s->setRange(lo, hi);
        s->setValue(value);
        return s;
    };
    m_charSpacing = spin(-512, 512, gLastSpacingChar);
    m_lineSpacing = spin(-512, 512, gLastSpacingLine);
    r->addWidget(label(Str(4)), 4);
    r->addWidget(m_charSpacing, 3);
    r->addWidget(label(QString()), 1);
    r->addWidget(label(Str(5)), 4);
    r->addWidget(m_lineSpacing, 3);
    r->addWidget(label(QString()), 1);

    r = row();
    m_align = new QComboBox(this);
    m_align->addItems({Str(6), Str(7), Str(8)});
    m_align->setCurrentIndex(std::clamp(gLastAlignIndex, 0, 2));
    auto check = [&](int id, bool on) {
        auto* c = new QCheckBox(Str(id), this);
        c->setChecked(on);
        return c;
    };
    m_bold = check(9, gLastBold);
    m_italic = check(10, gLastItalic);
    m_strike = check(11, gLastStrike);
    for (QWidget* w : {static_cast<QWidget*>(m_align), static_cast<QWidget*>(m_bold),
                       static_cast<QWidget*>(m_italic), static_cast<QWidget*>(m_strike)})
        r->addWidget(w, 0);

    r = row();
    m_textColor = new WidgetTextColor(this);
    // The swatch gets the address of the shared colour, so it and SetStyle refer to the same value
    // and nothing has to be copied back.
    m_textColor->m_color = &gTextColor;
    r->addWidget(label(Str(12)), 2);
    r->addWidget(m_textColor, 1);
    r->addStretch(5);

    for (int k = 0; k < 2; ++k) {
        const QString n = k == 0 ? " 1" : " 2";
        r = row();
        // Widths start at 0 in a new dialog although the edge colours are remembered; GetStyle
        // brings in the widths of an existing text.
        m_edgeWidth[k] = spin(0, 32, 0);
        m_edgeLabel[k] = label(Str(17) + n);
        m_edgeColor[k] = new WidgetTextColor(this);
        m_edgeColor[k]->m_color = &gEdgeColor[k];
        // The first edge's row carries the button for onClear, the second the one for onSwap.
        auto* button = new QPushButton(Str(k == 0 ? 20 : 19), this);
        button->setMaximumHeight(zelk::CVazav::MagInt(24));
        (k == 0 ? m_clear : m_swap) = button;
        r->addWidget(label(Str(16) + n), 1);
        r->addWidget(m_edgeWidth[k], 1);
        r->addWidget(label("px"), 1);
        r->addStretch(1);
        r->addWidget(m_edgeLabel[k], 1);
        r->addWidget(m_edgeColor[k], 1);
        r->addWidget(button, 2);
    }

    r = row();
    m_rot = new QSlider(Qt::Horizontal, this);
    m_rot->setRange(-180, 180);
    m_rot->setValue(0);
    m_rotCombo = new QComboBox(this);
    m_rotCombo->setEditable(true);
    // "-" or "1" typed must not become the listed -180 or 135.
    m_rotCombo->setCompleter(nullptr);
    m_rotCombo->addItems({"-180", "-135", "-90", "-45", "0", "45", "90", "135", "180"});
    // Dropping the selection empties the edit, so the text has to be set after it.
    m_rotCombo->setCurrentIndex(-1);
    m_rotCombo->setEditText("0");
    r->addWidget(label(Str(30)), 2);
    r->addWidget(m_rot, 4);
    r->addWidget(m_rotCombo, 1);
    r->addWidget(label(Str(31)), 1);

    m_text = new QPlainTextEdit(this);
    box->addWidget(m_text);
    m_refusal = new QLabel(TooLargeText(), this);
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    box->addWidget(m_refusal);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->addWidget(m_buttons);
}

// The choice of signal decides whether values set by code run a slot. activated and clicked do not
// follow setCurrentIndex and setChecked, so GetStyle can set rows and check boxes quietly.
// editTextChanged and valueChanged do follow changes made by code, so a loaded size or spacing is
// remembered through its slot.
void DialogText::Connect()
{
    // accept is virtual, so OK reaches DialogText::accept and its size check although QDialog's is
    // named here.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_font, QOverload<int>::of(&QComboBox::activated), this, &DialogText::onFontSelect);
    connect(m_fontPreview, &QPushButton::clicked, this, &DialogText::onFontPreview);
    connect(m_size, &QComboBox::editTextChanged, this, &DialogText::onCharSize);
    connect(m_minus, &QToolButton::clicked, this, &DialogText::onSizeMinus);
    connect(m_plus, &QToolButton::clicked, this, &DialogText::onSizePlus);
    connect(m_charSpacing, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogText::onCharSpacing);
    connect(m_lineSpacing, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogText::onLineSpacing);
    for (QSpinBox* s : m_edgeWidth)
        connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogText::onEdge);
    connect(m_clear, &QPushButton::clicked, this, &DialogText::onClear);
    connect(m_swap, &QPushButton::clicked, this, &DialogText::onSwap);
    for (QCheckBox* c : {m_bold, m_italic, m_strike, m_aa})
        connect(c, &QCheckBox::clicked, this, &DialogText::onBoldItalicStrike);
    for (QComboBox* c : {m_align, m_unit})
        connect(c, QOverload<int>::of(&QComboBox::activated), this, &DialogText::onBoldItalicStrike);
    connect(m_text, &QPlainTextEdit::textChanged, this, &DialogText::onBoldItalicStrike);
    connect(m_rot, &QSlider::sliderMoved, this, &DialogText::onSliderRot);
    connect(m_rot, &QSlider::valueChanged, this, &DialogText::onSliderRot);
    connect(m_rot, &QSlider::sliderReleased, this, &DialogText::onSliderRotDone);
    connect(m_rotCombo, QOverload<int>::of(&QComboBox::activated), this, &DialogText::onComboRot);
    connect(m_rotCombo, &QComboBox::editTextChanged, this, &DialogText::onComboRot2);
}

bool DialogText::Run()
{
    // An answer from outside stands for OK pressed, which a text too large cannot pass.
    if (Runner()) return Runner()(*this) && TextFits();
    return exec() == QDialog::Accepted;
}

int DialogText::TargetDpi() const
{
    return m_target.canvas ? m_target.canvas->Engine().Dpi() : zelk::CVazavLayerHost::DEFAULT_DPI;
}

// Measures a temporary balloon filled from the controls, so the target stays untouched. SetStyle
// still updates the remembered alignment and styles on the way.
bool DialogText::TextFits()
{
    zelk::CTextBalloon b;
    SetStyle(b);
    return b.Fit(TargetDpi()) == zelk::CTextBalloon::TFit::Ok;
}

QString DialogText::TooLargeText()
{
    return Str(40).arg(zelk::CTextBalloon::MAX_CHARS).arg(zelk::CTextBalloon::MAX_PIXELS / 1000000);
}

void DialogText::accept()
{
    if (!TextFits()) {
        m_refusal->show();
        CanvasWarning(this, TooLargeText());
        return;
    }
    QDialog::accept();
}

DialogText::TRunner DialogText::SetRunner(TRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}

// ---- settings ----

void DialogText::SetOptions(std::function<COptionRecord*()> options) { g_options = std::move(options); }

void DialogText::openSettings()
{
    const COptionRecord* o = Options();
    if (!o) return;
    // The record holds read values clamped to their rows; absent keys stay as they are.
    gLastFontIndex = o->Int(kFontIndex, gLastFontIndex);
    gLastFontSize = ClampedSize(o->Double(kFontSize, gLastFontSize));
    gLastFontUnit = o->Int(kFontUnit, gLastFontUnit);
}

void DialogText::saveSettings()
{
    COptionRecord* o = Options();
    if (!o) return;
    o->Set(kFontIndex, gLastFontIndex);
    o->Set(kFontSize, gLastFontSize);
    o->Set(kFontUnit, gLastFontUnit);
}

// ---- font list ----

void DialogText::InitFontList()
{
    // UpdateFontList appends, so a second pass would list the families twice, and resetting the
    // edge colours would lose what the user chose in an earlier dialog.
    if (!g_firstTextDialog) return;
    g_firstTextDialog = false;
    UpdateFontList();
    gEdgeColor[0] = zelk::MakeBpp32(0xFFFFFFFFu);
    gEdgeColor[1] = zelk::MakeBpp32(0xFF000000u);
}

void DialogText::UpdateFontList()
{
    // Both lists grow together and keep one length, which lets SetStyle check an index against the
    // names and use it on the charsets too.
    for (const std::wstring& name : TextFontFamilies()) {
        g_fontListName.push_back(name);
        g_fontListCharset.push_back(0);
    }
}

// ---- loading and storing ----

QString DialogText::PlainText() const { return zelk::EditText(*m_text->document()); }

// GetStyle ends each line with a line feed, so the last empty part is no line of its own: "a", a
// blank line and "b" come back as three lines, not four. An empty edit splits into one empty part
// and gives no lines; a lone line feed gives one empty line.
std::vector<std::wstring> DialogText::Lines() const
{
    QStringList parts = PlainText().split('\n', Qt::KeepEmptyParts);
    if (!parts.isEmpty() && parts.back().isEmpty()) parts.removeLast();
    std::vector<std::wstring> lines;
    for (const QString& p : parts) lines.push_back(p.toStdWString());
    return lines;
}

bool DialogText::LinesOK() const { return !PlainText().isEmpty(); }

// Controls not set here keep the remembered values they were built with. The text colour is taken
// afresh from the brush control and replaces what the last text left in gTextColor.
void DialogText::InitStyle(bool antiAlias)
{
    m_text->clear();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_aa->setChecked(antiAlias);
    gTextColor = zelk::HM()->Control()->Color();
    updateControl();
}

// Several setters here emit signals whose slots mark a change with a quiet second. OnChanged2
// comes after them, so the loaded text is due at the next tick instead.
void DialogText::GetStyle(const zelk::CTextBalloon& b)
{
    m_text->clear();
    QString text;
    for (int i = 0; i < b.LineNum(); ++i) text += QString::fromStdWString(b.Line(i)) + "\n";
    m_text->insertPlainText(text);
    m_changed = false;
    // The family name decides the row; when it is not listed, the row stays as it was.
    for (size_t i = 0; i < g_fontListName.size(); ++i)
        if (g_fontListName[i] == b.m_family) {
            m_font->setCurrentIndex(int(i));
            break;
        }
    // A changed size text runs onCharSize, so the loaded size also becomes the one the next dialog
    // starts with.
    SetSizeText(QString::number(b.m_charSize, 'g', 6));
    m_unit->setCurrentIndex(b.m_unit == 0 ? 0 : 1);
    m_charSpacing->setValue(int(b.m_charMargin));
    m_lineSpacing->setValue(int(b.m_lineMargin));
    m_aa->setChecked(b.m_aa);
    m_align->setCurrentIndex(std::clamp(b.m_align, 0, 2));
    m_bold->setChecked(b.m_bold);
    m_italic->setChecked(b.m_italic);
    m_strike->setChecked(b.m_strikeOut);
    gTextColor = b.m_color;
    m_edgeWidth[0]->setValue(b.m_innerEdge);
    m_edgeWidth[1]->setValue(b.m_outerEdge);
    // The colour of an edge without width is not taken over; the shared colour stays ready for
    // when the user gives that edge a width.
    if (b.m_innerEdge > 0) gEdgeColor[0] = b.m_innerEdgeColor;
    if (b.m_outerEdge > 0) gEdgeColor[1] = b.m_outerEdgeColor;
    const double deg = std::isfinite(b.m_angle) ? zelk::Deg(b.m_angle) : 0.0;
    // The clamp keeps the rounded value inside int, however large the balloon's angle is. 1.5708
    // radians becomes 90, and an angle that is not finite has become 0 above.
    const int whole = int(std::lround(std::clamp(deg, -1e6, 1e6)));
    m_rot->setValue(whole);
    m_rotCombo->setCurrentIndex(-1);
    m_rotCombo->setEditText(QString::number(whole));
    OnChanged2();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(LinesOK());
    updateControl();
}

void DialogText::SetStyle(zelk::CTextBalloon& b)
{
    b.ClearLines();
    for (const std::wstring& line : Lines()) b.AddLine(line);
    const int font = m_font->currentIndex();
    // With no row selected the balloon keeps its font and its vertical flag.
    if (font >= 0 && size_t(font) < g_fontListName.size()) {
        const std::wstring& name = g_fontListName[size_t(font)];
        b.SetFont(name, g_fontListCharset[size_t(font)]);
        // A leading "@" is the Windows form of a family name for vertical writing, so the name
        // alone sets or clears the flag.
        b.m_vertical = !name.empty() && name[0] == L'@';
    }
    // An empty or unreadable size counts as 0 and is written as 1.
    b.m_charSize = ClampedSize(SizeValue());
    b.m_unit = m_unit->currentIndex() == 1 ? 1 : 0;
    b.m_charMargin = m_charSpacing->value();
    b.m_lineMargin = m_lineSpacing->value();
    b.m_aa = m_aa->isChecked();
    b.m_align = m_align->currentIndex();
    b.m_bold = m_bold->isChecked();
    b.m_italic = m_italic->isChecked();
    b.m_strikeOut = m_strike->isChecked();
    b.m_color = gTextColor;
    b.m_innerEdge = m_edgeWidth[0]->value();
    b.m_outerEdge = m_edgeWidth[1]->value();
    b.m_innerEdgeColor = gEdgeColor[0];
    b.m_outerEdgeColor = gEdgeColor[1];
    // The slider is the source of the angle, in whole degrees; a typed angle counts once it has
    // moved the slider.
    b.m_angle = zelk::Rad(m_rot->value());
    // These four are remembered here and not in their slots, so a preview or a fit check stores
    // them too.
    gLastAlignIndex = b.m_align;
    gLastBold = b.m_bold;
    gLastItalic = b.m_italic;
    gLastStrike = b.m_strikeOut;
}

// Widths 3 and 0 leave the second width open and swapping off, 0 and 5 do the same, and 0 and 0
// close both.
void DialogText::updateControl()
{
    const int w1 = m_edgeWidth[0]->value(), w2 = m_edgeWidth[1]->value();
    m_edgeLabel[0]->setEnabled(w1 != 0);
    m_edgeLabel[1]->setEnabled(w2 != 0);
    // The second edge goes with the first; one that is still drawn stays at hand, to be
    // changed or cleared, when the first is set to 0.
    m_edgeWidth[1]->setEnabled(w1 != 0 || w2 != 0);
    m_swap->setEnabled(w1 != 0 && w2 != 0);
}

// ---- marks and the preview ----

void DialogText::Mark(bool now)
{
    // The flag now says that the waiting starts now, not that the preview comes now. A change time
    // of 0 lies at the start of the tick count, so Tick takes the quiet second as long past.
    m_changed = true;
    m_changeTime = now ? zelk::NTick() : 0;
}

void DialogText::OnChanged() { Mark(true); }
void DialogText::OnChanged2() { Mark(false); }

void DialogText::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == m_timer) Tick();
}

void DialogText::Tick()
{
    // A tick served while a preview draws waits for it.
    if (CCancellableProgress::Current()) return;
    // A further change moves the due time: changes at ticks 5000 and 5600 lead to one preview, at
    // the first timer tick from 6600 on.
    if (!m_changed || zelk::NTick() - m_changeTime < QUIET_MS) return;
    // Cleared before Preview and not after it: windows answer while a long text is drawn, and a
    // change made then sets the flag again and must survive.
    m_changed = false;
    if (!m_target.canvas) return;
    zelk::NWaitCursor wait;
    if (!Preview()) {
        // The canvas was busy: the change waits for the next tick.
        m_changed = true;
        return;
    }
    if (m_target.refresh) m_target.refresh();
}

// The result depends on the canvas's guard alone. A missing layer, an object that is no text or a
// text too large is not reported through it, so none of these makes Tick try again.
bool DialogText::Preview()
{
    bool fits = true;
    // A long text previews in slices, the windows answering between them.
    CCancellableProgress progress(this, Str(0));
    const zelk::THeronGuard guard = m_target.canvas->RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::NLayerRun run(e);
        if (!run) return;
        zelk::CVazavLayer* layer = run.E().LayerAt(m_target.layer);
        if (!layer) return;
        if (m_target.object < 0 && layer->IsText()) {
            SetStyle(layer->Text().TB());
            // The layer stays where it is while the dialog is open: what lies off the
            // canvas is drawn once the text is accepted.
            fits = layer->UpdateText(true, &CCancellableProgress::Callback) ||
                   layer->Text().TB().Fit(TargetDpi()) == zelk::CTextBalloon::TFit::Ok;
        } else if (m_target.object >= 0 && layer->IsVector()) {
            zelk::CVazavVector* o = layer->Vector().List().item(m_target.object);
            // Leaving before SetStyle keeps other kinds of object untouched.
            if (!o || o->Prop().m_type != zelk::VectorText) return;
            SetStyle(o->Text());
            o->Prop().m_color = gTextColor;
            // A failed UpdateText alone does not bring up the refusal: Fit is then asked whether
            // the size was the cause.
            fits = o->UpdateText() || o->Text().Fit(TargetDpi()) == zelk::CTextBalloon::TFit::Ok;
            layer->UpdateVectorBuffer();
        } else {
            return;
        }
        run.DirtyAll();
    });
    m_refusal->setVisible(!fits);
    return guard == zelk::THeronGuard::Done;
}

// ---- slots ----

double DialogText::SizeValue() const
{
    bool ok = false;
    const double v = m_size->currentText().toDouble(&ok);
    // QString reads "inf" and "nan" as numbers, so a successful conversion is not enough.
    return ok && std::isfinite(v) ? v : 0.0;
}

// Goes through the line edit instead of choosing a row, since a size like 10.5 is in no row. The
// edit's change signal then runs onCharSize.
void DialogText::SetSizeText(const QString& text) { m_size->lineEdit()->setText(text); }

// setCurrentIndex does not emit activated, so the row is remembered and the change marked here, as
// onFontSelect does for a choice in the combo box.
void DialogText::fontSelected(int index)
{
    if (index < 0 || index >= m_font->count()) return;
    m_font->setCurrentIndex(index);
    gLastFontIndex = index;
    OnChanged();
}

void DialogText::onFontSelect(int index)
{
    gLastFontIndex = index;
    OnChanged();
}

void DialogText::onFontPreview(bool)
{
    // The picker's result can be ignored: its list calls fontSelected on this dialog, found
    // through GetTextDialog.
    DialogTextFont picker(nullptr);
    picker.Run();
}

void DialogText::onCharSize()
{
    const double v = SizeValue();
    // What is no size yet (an empty edit while typing) leaves the remembered size.
    if (v > 0) gLastFontSize = ClampedSize(v);
    OnChanged();
}

// In points, steps down by a half up to 20 and by whole units above: 20 gives 19.5, 20.5 gives 19,
// and 1.3 stops at 1. A size of 1 or less, or none, changes nothing.
void DialogText::onSizeMinus()
{
    const double x = SizeValue();
    if (x <= 1) return;
    if (x > 20 || m_unit->currentIndex() == 1)
        SetSizeText(QString::number(std::trunc(x - 1)));
    else
        SetSizeText(QString::number(std::max(1.0, x - 0.5), 'f', 1));
    OnChanged();
}

void DialogText::onSizePlus()
{
    const double x = SizeValue();
    if (x >= MaxTextSize) return;
    if (x >= 19.5 || m_unit->currentIndex() == 1)
        SetSizeText(QString::number(std::min(std::trunc(x + 1), double(MaxTextSize))));
    else
        SetSizeText(QString::number(x + 0.5, 'f', 1));
    OnChanged();
}

void DialogText::onCharSpacing(int value)
{
    gLastSpacingChar = value;
    OnChanged();
}

void DialogText::onLineSpacing(int value)
{
    gLastSpacingLine = value;
    OnChanged();
}

void DialogText::onEdge(int)
{
    updateControl();
    OnChanged();
}

// Setting a box to the 0 it already holds emits nothing, so the closing updateControl and
// OnChanged are needed when just the colours change. No signal follows the colours either, hence
// the explicit repaint of the swatches.
void DialogText::onClear(bool)
{
    gEdgeColor[0] = zelk::MakeBpp32(0xFFFFFFFFu);
    gEdgeColor[1] = zelk::MakeBpp32(0xFF000000u);
    m_edgeWidth[0]->setValue(0);
    m_edgeWidth[1]->setValue(0);
    update();
    for (WidgetTextColor* w : m_edgeColor) w->update();
    updateControl();
    OnChanged();
}

void DialogText::onSwap(bool)
{
    std::swap(gEdgeColor[0], gEdgeColor[1]);
    // Both widths are read before either box is written; otherwise widths 3 and 5 would end as 5
    // and 5.
    const int w1 = m_edgeWidth[0]->value(), w2 = m_edgeWidth[1]->value();
    m_edgeWidth[0]->setValue(w2);
    m_edgeWidth[1]->setValue(w1);
    update();
    for (WidgetTextColor* w : m_edgeColor) w->update();
    updateControl();
    OnChanged();
}

void DialogText::onBoldItalicStrike()
{
    // One slot serves the check boxes, alignment, unit and the text itself, so it also decides
    // whether OK is enabled. Alignment, bold, italic and strike are left for SetStyle to remember.
    gLastFontAA = m_aa->isChecked();
    gLastFontUnit = m_unit->currentIndex();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(LinesOK());
    OnChanged();
}

void DialogText::onSliderRot(int value)
{
    m_rotCombo->setEditText(QString::number(value));
    // Marked after the text is set, because a changed text runs onComboRot2, which asks for the
    // next tick; this later mark gives a dragged slider its quiet second.
    OnChanged();
}

void DialogText::onSliderRotDone() { OnChanged2(); }

// Reads the edit's text and not the row passed in, which is why onComboRot2 can call it with 0.
// Text such as "-" is no number and leaves the slider alone. The exchange with onSliderRot ends
// because setting a value or text that is already there emits nothing.
void DialogText::onComboRot(int)
{
    bool ok = false;
    const int v = m_rotCombo->currentText().toInt(&ok);
    if (!ok) return;
    // Moving the slider runs onSliderRot with its longer wait, so OnChanged2 has to come after it.
    m_rot->setValue(v);
    OnChanged2();
}

void DialogText::onComboRot2(const QString&) { onComboRot(0); }

// ---- position ----

void ShowAtRememberedGeometry(QDialog* dialog, bool init, int x, int y, int width, int height)
{
    if (!init) {
        RestoreDialogPos(dialog, false, 0, 0);
        return;
    }
    zelk::PlaceDialog(dialog, x, y);
    dialog->resize(width, height);
}

// The references are the caller's own statics, so the text dialog and the picker each keep a place
// of their own.
void RememberGeometry(const QDialog* dialog, bool& init, int& x, int& y, int& width, int& height)
{
    zelk::KeepDialogPlace(dialog, x, y);
    width = dialog->geometry().width();
    height = dialog->geometry().height();
    init = true;
}

void DialogText::showEvent(QShowEvent*)
{
    ShowAtRememberedGeometry(this, gPosInit, gPosX, gPosY, gPosWidth, gPosHeight);
}

// Hiding follows OK and Cancel alike, so font, size and unit are saved even when the text is
// discarded.
void DialogText::hideEvent(QHideEvent*)
{
    RememberGeometry(this, gPosInit, gPosX, gPosY, gPosWidth, gPosHeight);
    saveSettings();
}
