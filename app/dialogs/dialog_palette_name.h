// The palette colour dialog: a colour's name, its red, green and blue components in
// decimal and the same colour as a six-digit hexadecimal code, with samples of the
// colour as the dialog opened and as it is now. The caller fills the name and the
// component fields before running it and reads them back when it was accepted; the
// dialog stores nothing.
#pragma once

#include <QDialog>
#include <QValidator>

#include <functional>

class QHideEvent;
class QLabel;
class QLineEdit;
class QShowEvent;

// Accepts an empty text and hexadecimal numbers from bottom to top; never answers
// Intermediate, so every other keystroke is refused.
class QHexValidator : public QValidator {
public:
    QHexValidator(int bottom, int top, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    int m_bottom;
    int m_top;
};

// The style of both samples; %1 is the six-digit code.
extern const char* const PALNAME_SAMPLE_STYLE;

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

    // The code of the component fields: six upper-case hexadecimal digits, a field
    // that is no number counting 0.
    QString getNormalizeCssCode() const;
    void setHexColorText();
    // The components of the hexadecimal field (0 when it is empty) into their fields.
    void setRGBColorText();
    void updateColorSample();
    static QString Str(int id);

    // The name starts as "---"; each component field accepts 0 to 255.
    QLineEdit* m_name = nullptr;
    QLineEdit* m_red = nullptr;
    QLineEdit* m_green = nullptr;
    QLineEdit* m_blue = nullptr;
    QLineEdit* m_hex = nullptr;
    QLabel* m_previousCode = nullptr;
    QWidget* m_previousSample = nullptr;
    QLabel* m_currentCode = nullptr;
    QWidget* m_currentSample = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

public slots:
    void accept() override;
    void onTextEdited(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // The sample and its code label showing the code of the component fields.
    void ShowCode(QWidget* sample, QLabel* code);
};
