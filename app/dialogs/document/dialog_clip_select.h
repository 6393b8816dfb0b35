// The clipboard choice: when the program's own layer clipboard holds more than one
// plain layer and the system clipboard holds an image as well, pasting and making a
// canvas from the clipboard ask which of the two to use. The last answer is offered
// first the next time in the run.
#pragma once

#include <QDialog>
#include <QString>

class QHideEvent;
class QRadioButton;
class QShowEvent;

class DialogClipSelect : public QDialog {
    Q_OBJECT
public:
    explicit DialogClipSelect(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // 0: the layer clipboard is chosen; 1: the system clipboard.
    int Type() const;
    QRadioButton* Button(int type) const { return type == 0 ? m_own : m_system; }

    static QString Str(int id);

    // The choice checked when the dialog opens, the last one made in the run.
    static int gDefault;
    // Where the dialog was when last hidden, for the run.
    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QRadioButton* m_own = nullptr;
    QRadioButton* m_system = nullptr;
};

// Which clipboard a paste or a new canvas takes.
enum class TClipSource : int { None = -1, Own = 0, System = 1, Ask = 2 };

// What the filled clipboards call for: Ask when both are filled and the layer
// clipboard holds more than one plain layer; else the system clipboard when it is
// filled, the layer clipboard when only it is, None when neither is.
TClipSource ClipboardSource();

// Runs the question modally over parent: 0 the layer clipboard, 1 the system one,
// -1 cancelled.
int AskClipboard(QWidget* parent);
