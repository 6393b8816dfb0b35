// The transform of the selected content on the active canvas window: the Select
// menu's transform commands start, commit or cancel it, and set up the option panel
// of its kind below the canvas tabs. The shell reaches these through the entries
// that InstallTransformCommands gives it (zelk::HeronQt::TransformMenu, ...).
// GUI thread only.
#pragma once

class WidgetCanvas;

namespace zelk {
class CVazavViewFloating;
}

namespace TransformCommands {

// The kinds of transform a command starts.
enum TMode : int { ModeRotZoom = 0, ModeMesh = 1, ModeFree = 2 };

// The canvas window of the central area's current tab (one with a document), or null.
WidgetCanvas* ActiveWindow();
// The interpolation (0 nearest, 1 bilinear, 2 bicubic) the window draws the floating
// content with.
void SetPreviewFilter(WidgetCanvas* w, int index);
// The window's floating transform, or null.
zelk::CVazavViewFloating* FloatingOf(WidgetCanvas* w);

// A transform running on the active window is committed (so a second command ends
// the first instead of switching kind); otherwise one of mode starts when the
// document allows it.
void Menu(int mode);
// Starts a transform of mode on the active window, through the canvas's edit guard,
// and shows its panel. False without an active window or when the canvas refused;
// a mode outside the three starts nothing and answers true.
bool Begin(int mode);
// Commits a changed transform of the active window (true) or cancels an unchanged
// one (false); false without a window or a transform.
bool Apply();
// Cancels the active window's transform, if one runs.
void Cancel();

// Gives the shell the four entries above.
void InstallTransformCommands();

} // namespace TransformCommands
