// The image size dialogs: a new pixel size resamples every layer and selection of the
// document, a new resolution is stored with it, and a change of the resolution alone
// touches no pixel (a small resolution-only step). Width and height are typed in
// pixels, percent, centimetres or inches (see size_field.h); "Constrain Proportions"
// keeps the document's ratio while typing. The centimetres and inches are read at the
// resolution typed in the dialog. OK refuses, naming the range, while a field holds no
// size.
//
// Two classes share the form: DialogCanvasReso2 behind the Edit menu's command, whose
// step is named "Resolution" and whose two stages are timed to the benchmark log, and
// DialogTimeline behind the animation settings, whose size fields take any text and
// which logs nothing. Each keeps its own screen position for the run.
#pragma once

#include "app/dialogs/document/size_field.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QHideEvent;
class QLineEdit;
class QShowEvent;
class WidgetCanvas;

class DialogImageSizeForm : public QDialog {
    Q_OBJECT
public:
    // When width and height are both above 0: the fields show them in pixels and the
    // resolution, and they become the initial and current size. Otherwise nothing.
    void initResolution(int width, int height, int dpi);
    // The size fields in pixels (1 .. 20000, or the document's own side) at the
    // dialog's resolution; kNoSize for a field that holds no size.
    int getWidth() const;
    int getHeight() const;
    // The resolution field: 1 .. 2400, 600 for 0 and anything that is no whole number.
    int getDpi() const;
    void setWidth(int px);
    void setHeight(int px);
    void setDpi(int dpi);
    static QString getFloatStr(double value);
    // One side rewritten from the other by the initial ratio.
    void applyRatioToWidth();
    void applyRatioToHeight();
    static QString Str(int id);
    QSize sizeHint() const override;
    // Closes with OK only when both fields hold a size; otherwise says which sizes are.
    void accept() override;

    QLineEdit* m_editWidth = nullptr;
    QLineEdit* m_editHeight = nullptr;
    QComboBox* m_comboWidth = nullptr;
    QComboBox* m_comboHeight = nullptr;
    QLineEdit* m_editDpi = nullptr;
    QCheckBox* m_keepRatio = nullptr;

public slots:
    void onEditWidth(const QString& text);
    void onEditHeight(const QString& text);
    void onComboWidthUnit(int unit);
    void onComboHeightUnit(int unit);

protected:
    struct NPosition {
        bool& init;
        int& x;
        int& y;
    };
    DialogImageSizeForm(QWidget* parent, NPosition position, bool sizeValidator);
    // The command on canvas: the dialog filled from its document and run; on OK the
    // change applied as one step (named "Resolution" and timed when named), the window
    // laid out again and the panels refreshed.
    void ExecuteOn(WidgetCanvas* canvas, bool named);

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void ApplyRatio(const size_field::CSizeField& from, size_field::CSizeField& to);

    NPosition m_position;
    size_field::CSizeField m_width, m_height;
};

class DialogCanvasReso2 : public DialogImageSizeForm {
    Q_OBJECT
public:
    explicit DialogCanvasReso2(QWidget* parent = nullptr);
    static void Execute(WidgetCanvas* canvas);

    static bool gPosInit;
    static int gPosX, gPosY;
};

class DialogTimeline : public DialogImageSizeForm {
    Q_OBJECT
public:
    explicit DialogTimeline(QWidget* parent = nullptr);
    static void Execute(WidgetCanvas* canvas);

    static bool gPosInit;
    static int gPosX, gPosY;
};

// The document of canvas resampled to width x height at dpi as one step, on the thread
// pool with a progress dialog that may cancel it (the document then as it was, no step
// left). The panels and the window follow; when timed, the step is named "Resolution"
// and its two stages go to the benchmark log (unnamed and untimed otherwise). label is
// the progress dialog's text. True when the document changed.
bool ResampleCanvas(WidgetCanvas* canvas, int width, int height, int dpi, const QString& label, bool timed);
