#include "app/dialogs/dialog_shortcut_input.h"

#include "app/i18n/trans_shortcut.h"
#include "app/shell/man.h"
#include "platform/latin_key.h"
#include "zelk/core/qt_key_names.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keys with which Shift belongs to the chord; with the others (the punctuation keys)
// Shift is what makes the character and is not stored.
bool TakesShift(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
           (key >= Qt::Key_F1 && key <= Qt::Key_F24) || key == Qt::Key_Backspace || key == Qt::Key_Return ||
           key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_Up || key == Qt::Key_Down ||
           key == Qt::Key_Left || key == Qt::Key_Right;
}

// Alt with the marked letter of a menu title opens that menu. A command given the same
// chord would leave the key doing neither, as the two then claim it alike.
bool OpensAMenu(const CShortcutPattern& p)
{
    if (!p.alt || p.ctrl || p.shift || p.key.isEmpty()) return false;
    const QKeySequence chord(QStringLiteral("Alt+") + p.key);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* window = qobject_cast<QMainWindow*>(w);
        // menuWidget, not menuBar: asking must not give a window without one a bar.
        const auto* bar = window ? qobject_cast<QMenuBar*>(window->menuWidget()) : nullptr;
        if (!bar) continue;
        for (const QAction* a : bar->actions())
            if (a->isVisible() && QKeySequence::mnemonic(a->text()) == chord) return true;
    }
    return false;
}

} // namespace

DialogShortcutInput::DialogShortcutInput(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    m_prompt = new QLabel(Str(1), this);
    QFont font = m_prompt->font();
    font.setWeight(75);
    font.setPointSize(14);
    m_chord = new QLabel(this);
    m_status = new QLabel(this);
    m_conflict = new QLabel(this);
    for (QLabel* label : {m_prompt, m_chord, m_status, m_conflict}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setFont(font);
    }

    m_picture = new QLabel(this);
    const QPixmap picture(QStringLiteral(":/images/shortcut_image.png"));
    if (!picture.isNull())
        m_picture->setPixmap(picture.scaled(zelk::CVazav::MagInt(picture.width()),
                                            zelk::CVazav::MagInt(picture.height()), Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation));

    m_overwrite = new QPushButton(Str(9), this);
    m_overwrite->hide();
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    // Every key belongs to the chord: no button takes the keyboard focus, so Return,
    // Space or Tab never press or pass over one.
    m_overwrite->setFocusPolicy(Qt::NoFocus);
    for (QAbstractButton* b : m_buttons->buttons()) b->setFocusPolicy(Qt::NoFocus);

    layout->addWidget(m_prompt);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_chord);
    layout->addWidget(m_status);
    layout->addWidget(m_conflict);
    layout->addWidget(m_overwrite, 0, Qt::AlignHCenter);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_overwrite, &QPushButton::clicked, this, &DialogShortcutInput::onOverwirte);

    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(Str(0));
}

QSize DialogShortcutInput::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(400), zelk::CVazav::MagInt(200));
}

QString DialogShortcutInput::Str(int id) { return Trans_StrShortcut(id); }

QString DialogShortcutInput::KeyText(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return QString(QChar('0' + (key - Qt::Key_0)));
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar('A' + (key - Qt::Key_A)));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return "F" + QString::number(key - Qt::Key_F1 + 1);
    switch (key) {
    case Qt::Key_Minus: return "-";
    case Qt::Key_Plus: return "+";
    case Qt::Key_Equal: return "=";
    // Some keyboards report the caret key as code 194; X11 reports the caret's own
    // code for it.
    case Qt::Key_Acircumflex:
    case Qt::Key_AsciiCircum: return "^";
    case Qt::Key_Backslash: return "\\";
    case Qt::Key_At: return "@";
    case Qt::Key_BracketLeft: return "[";
    case Qt::Key_Semicolon: return ";";
    case Qt::Key_Colon: return ":";
    case Qt::Key_BracketRight: return "]";
    case Qt::Key_Comma: return ",";
    case Qt::Key_Period: return ".";
    case Qt::Key_Slash: return "/";
    case Qt::Key_Backspace: return "Backspace";
    case Qt::Key_Return: return "Return";
    case Qt::Key_Insert: return "Insert";
    case Qt::Key_Delete: return "Delete";
    case Qt::Key_Up: return "Up";
    case Qt::Key_Down: return "Down";
    case Qt::Key_Left: return "Left";
    case Qt::Key_Right: return "Right";
    default: return QString();
    }
}

QString DialogShortcutInput::ChordText() const { return m_chord->text(); }
QString DialogShortcutInput::StatusText() const { return m_status->text(); }
QString DialogShortcutInput::ConflictText() const { return m_conflict->text(); }
bool DialogShortcutInput::PictureShown() const { return !m_picture->isHidden(); }
QPushButton* DialogShortcutInput::OkButton() const { return m_buttons->button(QDialogButtonBox::Ok); }

void DialogShortcutInput::keyPressEvent(QKeyEvent* event)
{
    // Not handed to the dialog: Escape and Return are keys of the chord here.
    if (event->isAutoRepeat()) return;
    m_picture->hide();
    if (m_keyCount == 0) {
        m_pattern.key.clear();
        m_pattern.ctrl = m_pattern.shift = m_pattern.alt = false;
        OkButton()->setEnabled(false);
        m_overwrite->hide();
        m_status->clear();
        m_conflict->clear();
    }
    ++m_keyCount;

    int key = event->key();
    // A letter of another script (the Cyrillic layout's) is taken by the Latin key it
    // sits on, as the commands' keys answer to it: the chord recorded is the one the key
    // then triggers. Ctrl already brings the Latin key from the window system.
    if (key > 0xff && KeyText(key).isEmpty())
        if (const int latin = platform::LatinKeyOf(event->nativeScanCode())) key = latin;
    m_pattern.key = KeyText(key);
    const Qt::KeyboardModifiers mods = event->modifiers();
    QString words;
    if (mods & Qt::ControlModifier) {
        words += "Ctrl + ";
        m_pattern.ctrl = true;
    }
    if ((mods & Qt::ShiftModifier) && TakesShift(key)) {
        words += "Shift + ";
        m_pattern.shift = true;
    }
    if (mods & Qt::AltModifier) {
        words += "Alt + ";
        m_pattern.alt = true;
    }
    zelk::ReplaceKeyboardName(words);

    CMistHeronShortcut* table = Man()->Shortcut();
    CShortcutPattern found;
    if (!m_pattern.key.isEmpty() &&
        ((table && table->IsResearved(m_pattern, found)) || OpensAMenu(m_pattern))) {
        m_pattern.key.clear();
        m_chord->setText(words);
        return;
    }
    m_chord->setText(words + m_pattern.key);
    if (m_pattern.key.isEmpty() || !table) return;
    if (table->IsDuplicate(m_pattern, found)) {
        m_status->setText(Str(2));
        m_conflict->setText(found.category + " -> " + found.name);
        OkButton()->setEnabled(false);
        m_overwrite->show();
        m_overwrite->adjustSize();
    } else {
        m_status->setText("OK");
        m_conflict->clear();
        OkButton()->setEnabled(true);
    }
}

void DialogShortcutInput::keyReleaseEvent(QKeyEvent* event)
{
    // A release whose press the dialog never saw (the key that opened it) or a repeated
    // release must not leave the count below 0, else no press would begin a new chord.
    if (event->isAutoRepeat()) return;
    if (m_keyCount > 0) --m_keyCount;
}

void DialogShortcutInput::onOverwirte()
{
    // After a refused chord the button may still show from the press before it; a chord
    // without key is no command's, and taking it over would only clear the other one.
    if (m_pattern.key.isEmpty()) return;
    CMistHeronShortcut* table = Man()->Shortcut();
    if (table) {
        CShortcutPattern found;
        if (table->IsDuplicate(m_pattern, found)) table->Delete(found);
        table->Overwrite(&m_pattern);
    }
    accept();
}
