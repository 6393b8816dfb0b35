// The choice of the pen-pressure interface: three pictures with a radio button each,
// at most one selected, none at first.
#pragma once

#include <QDialog>

#include <array>

class QRadioButton;

class DialogTabletAPI : public QDialog {
    Q_OBJECT
public:
    explicit DialogTabletAPI(QWidget* parent = nullptr);

    // Selects the button of value (1 "PC + Pen Tablet", 2 "Tablet PC", 0 "Touch PC +
    // Pen Tablet"); any other value leaves the selection as it is.
    void SetTabletAPI(int value);
    // The selected button's value, -1 when none is selected.
    int GetTabletAPI() const;

    QSize sizeHint() const override;

    // The buttons left to right, and their values.
    std::array<QRadioButton*, 3> m_buttons{};
    static constexpr std::array<int, 3> VALUES = {1, 2, 0};
};
