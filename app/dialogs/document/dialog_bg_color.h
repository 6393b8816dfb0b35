// The background colour dialog: the program's colour picker over one colour, either a
// canvas's background colour (the colour behind transparent pixels) or the background
// colour of a canvas not yet made. It only collects the colour; the command that opens
// it reads the picker's palette after exec and applies the result itself.
#pragma once

#include "zelk/core/pixel.h"

#include <QDialog>
#include <QString>

class QHideEvent;
class QShowEvent;
class WidgetCanvas;
class WidgetColorBG;

class DialogBgColor : public QDialog {
    Q_OBJECT
public:
    // With a canvas (which may be null) each release on the picker previews the picked
    // colour as that canvas's background while the dialog is open.
    explicit DialogBgColor(WidgetCanvas* canvas, QWidget* parent = nullptr);

    // The colour the picker shows when the dialog is shown; opaque white until set.
    void InitColor(zelk::TBpp32 colour);
    // The colour picked so far (what the picker's palette holds).
    zelk::TBpp32 Color() const;
    WidgetColorBG* Picker() const { return m_picker; }

    // The canvas background command's run on a canvas window: the dialog previews
    // on the canvas while open; afterwards the colour it had is put back and, when
    // accepted with another colour, the picked one is set as one undo step "Change
    // Background Color". The canvas is laid out again in every case. True when the
    // colour changed.
    static bool ExecOnCanvas(WidgetCanvas* canvas);
    // The question of a colour for a canvas not yet made: the dialog without canvas,
    // opened on colour; true and the picked colour in colour when accepted, colour
    // untouched otherwise.
    static bool AskColor(zelk::TBpp32& colour);

    static QString Str(int id);
    QSize sizeHint() const override;

    // Where the dialog was when last hidden, for the run.
    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    WidgetColorBG* m_picker = nullptr;
    zelk::TBpp32 m_color = zelk::MakeBpp32(0xFFFFFFFFu);
};

// Writes colour as the document background of the canvas window, without an undo
// step, and lays the window out again; nothing while the canvas is busy. The live
// preview of the picker.
void SetCanvasBackground(WidgetCanvas* canvas, zelk::TBpp32 colour);
