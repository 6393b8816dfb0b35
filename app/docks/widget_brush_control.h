// The brush control dock: the current brush's size (a bar whose scale runs past its
// right end up to 2000, and a field), its opacity, its own stabiliser level, its
// anti-aliasing mode and its parameter slots. Every change is written into the record
// the stroke control designates; nothing here saves the lists.
//
// Showing a brush (updateControl) writes nothing: the combos are filled with their
// signals blocked. A change refused because a stroke is reading the record is
// undone on the controls at once.
#pragma once

#include "app/docks/dock_panel.h"

#include <QString>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QValidator;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;
class WidgetTrackbarSimple;
class WidgetTrackbarSimple2;

class WidgetBrushControl : public DockPanel {
    Q_OBJECT
public:
    static constexpr int OPTION_ROWS = 10;
    // Milliseconds a dragged option slider rests before it is applied.
    static constexpr uint64_t OPTION_REST_MS = 500;

    explicit WidgetBrushControl(QWidget* parent = nullptr);
    ~WidgetBrushControl() override;

    QSize sizeHint() const override;

    // Shows the current brush in every control.
    void updateControl();
    void updateOption();
    void updateOptionValueCaption();
    void applyOption();
    // Clamped to 0.1 ... 2000.
    void setBrushSize(double size);
    // The field's text as a number; -1 when it is none.
    double getBrushSize() const;
    // Clamped to 0 ... 100; the bar keeps at least 1.
    void setBrushOpaque(double percent);
    double getBrushOpaque() const;
    void updateListPreview();
    // One size step down or up from the field's value.
    void onWheel(bool down);
    // Called by the main window's 100 ms timer: applies a rested option slider.
    void checkOptionChanged();
    // The clock checkOptionChanged reads (milliseconds); NTick by default.
    void SetClock(uint64_t (*clock)()) { m_clock = clock; }

    // The size scale of every brush-size bar: 0.1 at the left end, 150 at the right
    // end, 2000 at twice the width.
    static void InitBrushSizeTrackbarRange(WidgetTrackbarSimple2* bar);

    WidgetTrackbarSimple2* SizeBar() const { return m_sizeBar; }
    WidgetTrackbarSimple* OpacityBar() const { return m_opacityBar; }
    QLineEdit* SizeEdit() const { return m_sizeEdit; }
    QLabel* OpacityLabel() const { return m_opacityLabel; }
    QComboBox* StabilizerCombo() const { return m_stabilizer; }
    QComboBox* AACombo() const { return m_aa; }
    QLabel* BaseHint() const { return m_baseHint; }
    QScrollArea* OptionArea() const { return m_optionArea; }
    QWidget* OptionPage() const { return m_optionPage; }
    QLabel* OptionName(int i) const { return m_rows[size_t(i)].name; }
    QSlider* OptionSlider(int i) const { return m_rows[size_t(i)].slider; }
    QCheckBox* OptionCheck(int i) const { return m_rows[size_t(i)].check; }
    QLabel* OptionValue(int i) const { return m_rows[size_t(i)].value; }
    bool OptionChanged() const { return m_optionChanged; }

    // The track bars' callbacks.
    static void SizeChanged();
    static void SizeReleased();
    static void OpaqueChanged();
    static void OpaqueReleased();

public slots:
    void increaseBrushSize() { onWheel(false); }
    void decreaseBrushSize() { onWheel(true); }
    void onEditChange();
    void onSlider(int value);
    void onOption();
    void onOption(int value);
    void onStabilizer(int index);
    void onAA(int index);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    struct NOptionRow {
        QLabel* name = nullptr;
        QSlider* slider = nullptr;
        QCheckBox* check = nullptr;
        QLabel* value = nullptr;
    };

    void ShowSize(double size);
    void ShowOpacity(double opacity);

    WidgetTrackbarSimple2* m_sizeBar = nullptr;
    QLineEdit* m_sizeEdit = nullptr;
    QValidator* m_validator = nullptr;
    WidgetTrackbarSimple* m_opacityBar = nullptr;
    QLabel* m_opacityLabel = nullptr;
    QComboBox* m_stabilizer = nullptr;
    QComboBox* m_aa = nullptr;
    QScrollArea* m_optionArea = nullptr;
    QWidget* m_optionPage = nullptr;
    QLabel* m_baseHint = nullptr;
    std::array<NOptionRow, OPTION_ROWS> m_rows;
    bool m_optionChanged = false;
    uint64_t m_lastSlider = 0;
    uint64_t (*m_clock)() = nullptr;
    int m_wheelDelta = 0;
};

// The one bar, set by its constructor and cleared by its destructor.
extern WidgetBrushControl* gBrushControl;
