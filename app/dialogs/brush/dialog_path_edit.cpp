/*
 * Choosing a preset replaces the text of the box, and Run carries text in and out: it fills the
 * box, lets the installed runner or exec() decide, and joins the lines only after acceptance. The
 * runner is shared by all calls and stays until it is replaced.
 */
#include "app/dialogs/brush/dialog_path_edit.h"

#include "_vazav/brush/stroke_material.h"
#include "zelk/core/qt_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

DialogPathEdit::TRunner& Runner()
{
    // Empty until SetRunner is called, and Run then falls back to exec().
    static DialogPathEdit::TRunner runner;
    return runner;
}

} // namespace

DialogPathEdit::DialogPathEdit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Set SVG path");
    combo = new QComboBox(this);
    for (const char* entry : {"------", "Arrow", "Rect", "Diamond", "Heart"}) combo->addItem(entry);
    pathEdit = new QPlainTextEdit(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(combo);
    layout->addWidget(pathEdit);
    auto* row = new QHBoxLayout;
    row->addWidget(buttons);
    layout->addLayout(row);
    // activated comes only from the user's choice, also when the same entry is chosen again, so an
    // edited preset can be restored.
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, &DialogPathEdit::onCombo);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

DialogPathEdit::~DialogPathEdit() = default;

QString DialogPathEdit::PresetPath(int index)
{
    // The cases follow the order in which the constructor adds the entries.
    switch (index) {
    case 1: return zelk::CStrokePath::PathDefault();
    case 2: return zelk::CStrokePath::PathRect();
    case 3: return zelk::CStrokePath::PathDiamond();
    case 4: return zelk::CStrokePath::PathHeart();
    default: return QString();
    }
}

QString DialogPathEdit::JoinedPath(const QString& text)
{
    // "M0 0", an empty line, "L10" and "5" become "M0 0 L10 5".
    return text.split(QRegularExpression("\r\n|\r|\n"), Qt::SkipEmptyParts).join(' ');
}

void DialogPathEdit::onCombo(int index) { pathEdit->setPlainText(PresetPath(index)); }

void DialogPathEdit::SetRunner(TRunner runner) { Runner() = std::move(runner); }

bool DialogPathEdit::Run(QString& text)
{
    DialogPathEdit dialog;
    dialog.pathEdit->clear();
    dialog.pathEdit->insertPlainText(text);
    const int result = Runner() ? Runner()(dialog) : dialog.exec();
    // 1 is QDialog::Accepted; any other result leaves the caller's text untouched.
    if (result != 1) return false;
    text = JoinedPath(zelk::EditText(*dialog.pathEdit->document()));
    return true;
}
