// The Help menu's debug dialog: a column of three buttons, of which the first writes the
// active document's current layer buffers as debug images and opens their folder; the
// other two do nothing. Modeless, one per run.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QPushButton;

class DialogDebug2 : public QDialog {
    Q_OBJECT
public:
    // dump is what "Show Img/Copy" runs.
    DialogDebug2(QWidget* parent, std::function<void()> dump);
    QSize sizeHint() const override;

    std::array<QPushButton*, 3> m_buttons{};

public slots:
    void onButton0(bool);
    void onButton1(bool);
    void onButton2(bool);

private:
    std::function<void()> m_dump;
};
