// Posterization: the number of steps (2..128) in a spin box, previewed at once on
// every change and on show; the last number chosen, also in a cancelled dialog, is
// where the next opening starts.
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"

class QSpinBox;

class DialogFilterPoster : public FilterDialogFrame {
    Q_OBJECT

public:
    static bool gPosInit;
    static int gPosX, gPosY;
    static int gValue;

    DialogFilterPoster(WidgetCanvas* canvas, QWidget* parent);

    bool Filter() override;
    void UpdateChild() override;
    QString Str(int id) const;
    QSpinBox* Spin() const { return m_spin; }

protected:
    void AfterShow() override;

private slots:
    void onSpin(int v);

private:
    QSpinBox* m_spin = nullptr;
};
