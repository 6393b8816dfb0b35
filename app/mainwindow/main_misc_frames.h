// New images from the active document, which stays as it is: every animation frame as
// a numbered PNG file in a chosen folder, and the flattened document as a new untitled
// canvas window. The File menu's commands call these after their guards.
#pragma once

#include <QString>

#include <functional>

class WidgetCanvas;

namespace MainMisc {

// The folder dialog of the frame export: the chosen folder, or empty for Cancel.
using TFolderChooser = std::function<QString()>;
// Replaces the chooser (an empty one restores the real dialog); returns the previous one.
TFolderChooser SetSerialFolderChooser(TFolderChooser chooser);

// The frames, in order, as files "000.png", "001.png", ... in the chosen folder. An
// existing target stops the export before anything is written; a transparent
// background asks whether it stays transparent. Each file is written beside its
// target and replaces it only when complete; a failed write stops with a warning
// naming the file, and Cancel on the progress stops between frames. The files
// written before either stay.
void OnFileSerial();
// The file name of frame i (from 0): at least three digits, zero-padded.
QString SerialFileName(const QString& folder, int i);

// What the rasterize options dialog answers, and what it starts from (the last
// accepted values, all 0 or false at first).
struct NRasterizeChoice {
    // 0 colour, 1 grey 8 bits, 2 one bit.
    int output = 0;
    bool forceBlackOrWhite = false;
    bool excludeText = false;
    bool noHalftoning = false;
    // The area list's index as shown: 0 canvas, 1 with crop marks, 2 outer frame,
    // 3 inner frame. It counts only while the list is enabled.
    int area = 0;
    // Set before the dialog runs: the comic guide is shown and nothing is selected.
    bool areaEnabled = false;
};
// Runs the rasterize options dialog modally for the canvas on choice; true when the
// user accepted.
using TRasterizeDialog = std::function<bool(WidgetCanvas* canvas, NRasterizeChoice& choice)>;
// Installs the dialog (none is installed until the document dialogs are); returns the
// previous one.
TRasterizeDialog SetRasterizeDialog(TRasterizeDialog dialog);
// The values the next dialog starts from.
NRasterizeChoice& RasterizeDefaults();

// The document flattened by the dialog's options into a new untitled canvas window;
// the source gets no undo step. Without an installed dialog nothing happens (one line
// in the debug log).
void OnFileRasterize();

} // namespace MainMisc
