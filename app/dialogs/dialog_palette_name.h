// The palette colour dialog: a colour's name and its red, green and blue components in
// decimal. The caller fills the fields before running it and reads them back when it
// was accepted; the dialog stores nothing.
//
// This is the dialog's first form: the hexadecimal code field and the samples of the
// previous and the current colour come later.
#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

class DialogPaletteName : public QDialog {
    Q_OBJECT
public:
    explicit DialogPaletteName(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Runs the dialog modally; true when it was accepted.
    bool Run();
    // Replaces what Run does (an empty runner restores the modal loop) and returns the
    // previous runner, so that a test answers in place of the user.
    using TRunner = std::function<bool(DialogPaletteName&)>;
    static TRunner SetRunner(TRunner runner);

    // The name starts as "---"; each component field accepts 0 to 255.
    QLineEdit* m_name = nullptr;
    QLineEdit* m_red = nullptr;
    QLineEdit* m_green = nullptr;
    QLineEdit* m_blue = nullptr;
};
