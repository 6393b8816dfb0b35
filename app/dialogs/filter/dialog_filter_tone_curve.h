// The tone curve: a master curve and one per colour channel in a curve editor, a
// channel choice and Reset. The curves are sampled into 16-bit tables; the preview
// follows a release over the editor, a reset and the show. Nothing is remembered
// between openings.
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"

#include <vector>

class QComboBox;
class QPushButton;
class WidgetToneCurve;

class DialogFilterToneCurve : public FilterDialogFrame {
    Q_OBJECT

public:
    static bool gPosInit;
    static int gPosX, gPosY;

    DialogFilterToneCurve(WidgetCanvas* canvas, QWidget* parent);
    ~DialogFilterToneCurve() override;

    bool Filter() override;
    void UpdateChild() override;
    QString Str(int id) const;

    WidgetToneCurve* Editor() const { return m_editor; }
    QComboBox* Channel() const { return m_combo; }
    QPushButton* ResetButton() const { return m_reset; }

    // The master, red, green and blue tables of 65536 samples each, as applied
    // (the master copied into the colours first when it is selected).
    struct NTables {
        std::vector<double> master, r, g, b;
    };
    NTables Tables();

protected:
    void AfterShow() override;

private slots:
    void onComboSelect(int index);
    void onReset(bool);

private:
    WidgetToneCurve* m_editor = nullptr;
    QComboBox* m_combo = nullptr;
    QPushButton* m_reset = nullptr;
};

// The dialog being shown, which the editor asks for a preview; null when none.
extern DialogFilterToneCurve* gDialogFilterToneCurve;
