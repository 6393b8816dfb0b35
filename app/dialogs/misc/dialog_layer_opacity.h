// The custom layer opacity in percent, which the layer panel's opacity menu offers
// after its presets. The edit takes whole numbers only, and OK waits until it holds
// one: an empty edit never turns a layer transparent.
#pragma once

#include <QDialog>

class QHideEvent;
class QLineEdit;
class QPushButton;
class QShowEvent;

class DialogLayerOpacity : public QDialog {
    Q_OBJECT
public:
    // Starts with percent (clamped to 0 .. 100).
    explicit DialogLayerOpacity(int percent, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The edit's number clamped to 0 .. 100 (0 while it holds none).
    int Percent() const;
    // Percent() as an opacity 0 .. 255.
    int getAlpha() const;

    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void onEdited();
};
