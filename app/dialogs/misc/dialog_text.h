// The text tool dialog: the lines, font, size and unit, anti-aliasing, spacing,
// alignment, style flags, text colour, two edges and the rotation of a text balloon.
// The dialog moves values between its controls and a balloon (GetStyle, SetStyle);
// the caller that opens it records the undo step.
//
// While open it previews on the layer it was opened for (SetTarget): a change waits
// one second without further changes (a colour, a released rotation slider or an
// entered angle: the next tick), then the 100 ms tick writes the dialog into that
// text layer's balloon, or into that vector layer's text object, through the
// canvas's guarded edit entry, and has the canvas redrawn. A text layer's preview
// draws only what lands on the canvas, in slices between which the windows answer. A refused edit (the
// brush thread busy) stays pending for the next tick. The caller's copy of the
// layer takes the preview back.
//
// A text beyond what a text may hold or cover (CTextBalloon's limits at the target's
// resolution) is not previewed: a line under the text says why, and OK answers with
// the same message and keeps the dialog open.
//
// Remembered values start the next dialog; the font index, size and unit are kept
// in the settings record ("text/fontIndex", "text/fontSize", "text/fontUnit"),
// clamped there, the size to 1 .. MaxTextSize.
#pragma once

#include "zelk/core/pixel.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class COptionRecord;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;
class WidgetTextColor;

namespace zelk {
class CTextBalloon;
class HeronCanvas;
} // namespace zelk

class DialogText : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxTextSize = 1024;
    // Milliseconds a change waits without another before the preview applies it.
    static constexpr uint64_t QUIET_MS = 1000;
    static constexpr int TICK_MS = 100;

    explicit DialogText(QWidget* parent = nullptr);
    ~DialogText() override;
    QSize sizeHint() const override;

    // What the preview writes: layer index of canvas, and with object >= 0 that text
    // object of the vector layer. refresh runs after each preview (the canvas
    // redrawn, the panels refreshed). No canvas: the preview applies nothing.
    struct NTarget {
        zelk::HeronCanvas* canvas = nullptr;
        int layer = -1;
        int object = -1;
        std::function<void()> refresh;
    };
    void SetTarget(NTarget target) { m_target = std::move(target); }

    // Runs the dialog modally; true when accepted with a text within the limits.
    bool Run();
    // The dialog's text renders within the limits at the target's resolution.
    bool TextFits();
    // The refusal of a text beyond the limits.
    static QString TooLargeText();
    void accept() override;
    // Replaces what Run does (an empty runner restores the modal loop) and returns the
    // previous runner, so that a test answers in place of the user.
    using TRunner = std::function<bool(DialogText&)>;
    static TRunner SetRunner(TRunner runner);

    // A new text: empty edit, OK disabled, anti-aliasing as given, the foreground
    // colour as text colour.
    void InitStyle(bool antiAlias);
    void GetStyle(const zelk::CTextBalloon& balloon);
    // The dialog into balloon (all its lines replaced); remembers alignment and styles.
    void SetStyle(zelk::CTextBalloon& balloon);
    // The edit holds any text (a line feed alone counts).
    bool LinesOK() const;
    void updateControl();
    // The font picker's row; an index outside the list changes nothing.
    void fontSelected(int index);
    // A change, applied one quiet second later; OnChanged2: at the next tick.
    void OnChanged();
    void OnChanged2();
    // The preview tick (the timer's body): applies a pending change once it is due.
    void Tick();
    bool Pending() const { return m_changed; }
    // The dialog's lines: the plain text split at line feeds, a last empty part dropped.
    std::vector<std::wstring> Lines() const;
    // The edit's text as typed, a line feed between lines (a soft break counts as one).
    QString PlainText() const;

    // Where the settings record the font index, size and unit are read from and kept
    // in is found (it may answer null: nothing is read or kept).
    static void SetOptions(std::function<COptionRecord*()> options);
    static void openSettings();
    static void saveSettings();
    static void InitFontList();
    static void UpdateFontList();
    static QString Str(int id);

    // ---- remembered for the next dialog ----
    static int gLastFontIndex;
    static double gLastFontSize;
    static int gLastFontUnit;
    static bool gLastFontAA;
    static int gLastSpacingChar, gLastSpacingLine;
    static int gLastAlignIndex;
    static bool gLastBold, gLastItalic, gLastStrike;
    static zelk::TBpp32 gEdgeColor[2];
    static bool g_firstTextDialog;
    static int gPosX, gPosY, gPosWidth, gPosHeight;
    static bool gPosInit;
    static std::vector<std::wstring> g_fontListName;
    static std::vector<uint32_t> g_fontListCharset;

    // ---- controls ----
    QComboBox* m_font = nullptr;
    QPushButton* m_fontPreview = nullptr;
    QComboBox* m_size = nullptr;
    QToolButton* m_minus = nullptr;
    QToolButton* m_plus = nullptr;
    QComboBox* m_unit = nullptr;
    QCheckBox* m_aa = nullptr;
    QSpinBox* m_charSpacing = nullptr;
    QSpinBox* m_lineSpacing = nullptr;
    QComboBox* m_align = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_strike = nullptr;
    WidgetTextColor* m_textColor = nullptr;
    QSpinBox* m_edgeWidth[2] = {nullptr, nullptr};
    QLabel* m_edgeLabel[2] = {nullptr, nullptr};
    WidgetTextColor* m_edgeColor[2] = {nullptr, nullptr};
    QPushButton* m_clear = nullptr;
    QPushButton* m_swap = nullptr;
    QSlider* m_rot = nullptr;
    QComboBox* m_rotCombo = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    // Shown while the text lies beyond the limits.
    QLabel* m_refusal = nullptr;

public slots:
    void onFontSelect(int index);
    void onFontPreview(bool);
    void onCharSize();
    void onSizeMinus();
    void onSizePlus();
    void onCharSpacing(int value);
    void onLineSpacing(int value);
    void onEdge(int);
    void onClear(bool);
    void onSwap(bool);
    void onBoldItalicStrike();
    void onSliderRot(int value);
    void onSliderRotDone();
    void onComboRot(int);
    void onComboRot2(const QString&);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void BuildRows();
    void Connect();
    void Mark(bool now);
    // The size text as a number, 0 when it is none.
    double SizeValue() const;
    void SetSizeText(const QString& text);
    // Writes the dialog into the target; false when the canvas refused.
    bool Preview();
    int TargetDpi() const;

    int m_timer = 0;
    uint64_t m_changeTime = 0;
    bool m_changed = false;
    NTarget m_target;
};

// The most recently constructed text dialog (null before the first); the picker and
// the swatches reach the open dialog through it.
DialogText* GetTextDialog();
// The text colour every text dialog shares (0xAARRGGBB).
extern zelk::TBpp32 gTextColor;

// The text dialog and its picker come back where and as large as they were last
// hidden in this run; the first time centred on the main window.
void ShowAtRememberedGeometry(QDialog* dialog, bool init, int x, int y, int width, int height);
void RememberGeometry(const QDialog* dialog, bool& init, int& x, int& y, int& width, int& height);
