/*
 * Shows one colour in two editable forms, three decimal fields and one hexadecimal field, and
 * keeps them in step as the user types. An edit runs through onTextEdited, which rewrites the
 * other form and then redraws the current sample from the component fields. Those fields have to
 * be filled before the dialog is shown, because showEvent derives the hexadecimal code and both
 * samples from them. On acceptance the hexadecimal field is read back into the components.
 */
#include "app/dialogs/dialog_palette_name.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_palette.h"
#include "app/settings/list_files.h"
#include "zelk/core/qt_text.h"
#include "zelk/core/vazav.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

const char* const PALNAME_SAMPLE_STYLE =
    "background-color: #%1;border-style: solid; border-width: 1px; border-color: #BCBCBC;";

// Static, so the position handed over when one dialog hides is there when the next one is shown.
bool DialogPaletteName::gPosInit = false;
int DialogPaletteName::gPosX = 0;
int DialogPaletteName::gPosY = 0;

namespace {

DialogPaletteName::TRunner& Runner()
{
    // Made at the first call and returned by reference, so that Run and SetRunner work on the same
    // object.
    static DialogPaletteName::TRunner runner;
    return runner;
}

// QIntValidator lets "300" through as a text that might still become valid; a component
// of more than 255 never does, so it is refused at the keystroke.
class NComponentValidator : public QIntValidator {
public:
    explicit NComponentValidator(QObject* parent) : QIntValidator(0, 255, parent) {}
    State validate(QString& input, int& pos) const override
    {
        const State state = QIntValidator::validate(input, pos);
        // An empty text stays Intermediate, so a field can be cleared before a new number is
        // typed.
        if (state != Intermediate || input.isEmpty()) return state;
        bool ok = false;
        const int value = input.toInt(&ok);
        return ok && value >= bottom() && value <= top() ? Acceptable : Invalid;
    }
};

// Pads with zeros on the left: 255 gives "0000ff". The digits are lower case.
QString SixDigits(int value) { return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')); }

} // namespace

QHexValidator::QHexValidator(int bottom, int top, QObject* parent)
    : QValidator(parent), m_bottom(bottom), m_top(top)
{
}

QValidator::State QHexValidator::validate(QString& input, int&) const
{
    if (input.isEmpty()) return Acceptable;
    bool ok = false;
    const int value = input.toInt(&ok, 16);
    // A number too large for an int fails the conversion and is refused like one above m_top.
    if (!ok || value < m_bottom || value > m_top) return Invalid;
    return Acceptable;
}

DialogPaletteName::DialogPaletteName(QWidget* parent) : QDialog(parent)
{
    auto* box = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    m_name = new QLineEdit("---", this);
    // A longer name would not come back from the palette file.
    zelk::SetMaxLengthWhole(m_name, LIST_MAX_NAME);
    nameRow->addWidget(new QLabel(Str(2), this), 1);
    nameRow->addWidget(m_name, 3);
    box->addLayout(nameRow);

    auto* component = new NComponentValidator(this);
    auto* rgbRow = new QHBoxLayout;
    for (auto [label, edit] : {std::pair{"R", &m_red}, std::pair{"G", &m_green}, std::pair{"B", &m_blue}}) {
        *edit = new QLineEdit("0", this);
        (*edit)->setValidator(component);
        rgbRow->addWidget(new QLabel(label, this));
        rgbRow->addWidget(*edit);
    }
    box->addLayout(rgbRow);

    auto* codeRow = new QHBoxLayout;
    codeRow->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_hex = new QLineEdit(this);
    m_hex->setValidator(new QHexValidator(0, 0xFFFFFF, this));
    codeRow->addWidget(new QLabel(QStringLiteral("#"), this));
    codeRow->addWidget(m_hex);
    box->addLayout(codeRow);

    auto* samples = new QGridLayout;
    const auto sampleRow = [&](int row, int caption, QLabel*& code, QWidget*& sample) {
        code = new QLabel(this);
        sample = new QWidget(this);
        // An empty widget has no height of its own; without a minimum the layout could squeeze the
        // sample to nothing.
        sample->setMinimumHeight(zelk::CVazav::MagInt(24));
        samples->addWidget(new QLabel(Str(caption), this), row, 1, 1, 1);
        samples->addWidget(code, row, 2, 1, 1);
        samples->addWidget(sample, row, 3, 1, 1);
    };
    sampleRow(0, 3, m_previousCode, m_previousSample);
    sampleRow(1, 4, m_currentCode, m_currentSample);
    box->addLayout(samples);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogPaletteName::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);

    // textEdited reports the user's typing but not setText, so the two forms can rewrite each
    // other without calling onTextEdited again.
    for (QLineEdit* edit : {m_red, m_green, m_blue, m_hex})
        connect(edit, &QLineEdit::textEdited, this, &DialogPaletteName::onTextEdited);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(Str(0));
}

// The height of 1 leaves the real height to the layout's minimum size.
QSize DialogPaletteName::sizeHint() const { return QSize(zelk::CVazav::MagInt(250), 1); }

QString DialogPaletteName::Str(int id) { return Trans_StrPalette(id + 100); }

bool DialogPaletteName::Run()
{
    // A runner gets the dialog without exec, so showEvent has not filled the hexadecimal field
    // unless the runner shows the dialog itself.
    if (Runner()) return Runner()(*this);
    return exec() == QDialog::Accepted;
}

DialogPaletteName::TRunner DialogPaletteName::SetRunner(TRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}

QString DialogPaletteName::getNormalizeCssCode() const
{
    // The validator keeps the fields within 0 .. 255, but a caller may fill them with
    // anything: each is clamped so that the code stays six digits.
    const auto component = [](const QLineEdit* edit) { return qBound(0, edit->text().toInt(), 255); };
    // Red 255, green 128 and blue 0 make 16711680 + 32768 + 0 = 0xFF8000, hence "FF8000".
    const int v = component(m_red) * 65536 + component(m_green) * 256 + component(m_blue);
    return SixDigits(v).toUpper();
}

void DialogPaletteName::setHexColorText() { m_hex->setText(getNormalizeCssCode()); }

void DialogPaletteName::setRGBColorText()
{
    bool ok = false;
    int value = m_hex->text().toInt(&ok, 16);
    if (!ok || value < 0 || value > 0xFFFFFF) value = 0;
    // Padding first gives each component a fixed place: "F" becomes "00000f", so red and green are
    // 0 and blue is 15.
    const QString code = SixDigits(value);
    m_red->setText(QString::number(code.midRef(0, 2).toInt(nullptr, 16)));
    m_green->setText(QString::number(code.midRef(2, 2).toInt(nullptr, 16)));
    m_blue->setText(QString::number(code.midRef(4, 2).toInt(nullptr, 16)));
}

void DialogPaletteName::ShowCode(QWidget* sample, QLabel* code)
{
    const QString css = getNormalizeCssCode();
    sample->setStyleSheet(QString::fromLatin1(PALNAME_SAMPLE_STYLE).arg(css));
    code->setText(QStringLiteral("#%1").arg(css));
    sample->repaint();
}

void DialogPaletteName::updateColorSample() { ShowCode(m_currentSample, m_currentCode); }

void DialogPaletteName::onTextEdited(const QString&)
{
    // The field being typed in is the source and is not rewritten, which would disturb the cursor.
    const QObject* from = sender();
    if (from == m_red || from == m_green || from == m_blue)
        setHexColorText();
    else
        setRGBColorText();
    updateColorSample();
}

void DialogPaletteName::accept()
{
    // The hexadecimal field has the last word: a component left empty while typing comes back as
    // "0", since its edit had already put 00 into the code.
    setRGBColorText();
    QDialog::accept();
}

void DialogPaletteName::showEvent(QShowEvent*)
{
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    // Values the caller set with setText emitted no textEdited, so the code is brought up to date
    // here. The previous sample is drawn only here; later edits leave it as the colour to compare
    // with.
    setHexColorText();
    ShowCode(m_previousSample, m_previousCode);
    updateColorSample();
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
}

void DialogPaletteName::hideEvent(QHideEvent*) { StoreDialogPos(this, gPosInit, gPosX, gPosY); }
