// The preset choosers: a sample stroke of the chosen preset above a combo of the presets.
// The presets are the brush list's (the plain ones for DialogBrushPreset, the unified
// ones behind "---" for DialogBrushPreset2), handed in by the caller; the dialog fills
// its own record and the caller adds it.
//
// GUI thread only.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "app/shell/brush_manage_dialogs.h"

#include <QDialog>

#include <memory>

class QComboBox;
class WidgetBrushEditPreview;

class DialogBrushPreset : public QDialog {
    Q_OBJECT
public:
    // Renders the default pen.
    DialogBrushPreset(const NBrushPresetChoice& choice, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    zelk::CBrushInfo& Record() { return m_record; }
    QComboBox* Combo() const { return m_combo; }
    WidgetBrushEditPreview* Preview() const { return m_preview; }

public slots:
    void onComboSelect(int n);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Render();

    NBrushPresetChoice m_choice;
    zelk::CBrushInfo m_record;
    WidgetBrushEditPreview* m_preview = nullptr;
    QComboBox* m_combo = nullptr;
};

// The unified-brush presets' chooser.
class DialogBrushPreset2 : public DialogBrushPreset {
    Q_OBJECT
public:
    // After the default pen's preview the record turns unified and is named "Default
    // Pen", so that OK without a choice asks for a unified brush.
    DialogBrushPreset2(const NBrushPresetChoice& choice, QWidget* parent = nullptr);
};

// The chooser the choice asks for: DialogBrushPreset2 for the unified presets.
std::unique_ptr<DialogBrushPreset> MakeBrushPresetDialog(const NBrushPresetChoice& choice);
