// The main window's commands on comic-panel materials, one-pixel nudges and the snap
// guides, shared by the option bars and the menus. Each acts on the active canvas
// window and does nothing without one, and each that changes the document refuses
// while the canvas is busy (the refusal is logged by the busy test).
#pragma once

#include "zelk/core/rect.h"

#include <vector>

namespace zelk {
class CVazavComicGuide;
}

namespace MainMisc {

// Moves the current layer (or the floating selection) by (dx, dy): committed at once
// when the move bar commits each drag, else added to the pending move.
void OnLayerMove1px(int dx, int dy);
// Divides the current panel into the rows and columns the user asks for.
void OnLayerMaterialDivide();
// Adds the panel frame the user describes and switches to the divide tool.
void OnLayerMaterialAddKoma();
// Strokes the curve snap guide with the current brush, fading in and out with fade.
void OnSnapDraw(bool fade);
// Saves the current snap guide at the front of the document's list under the name
// the user gives; the list keeps the ten most recent.
void OnSnapSave();

// The frames of a new panel on a width x height canvas at dpi (x, y, width, height):
// position 0 (or a guide that is hidden or has no inner size) one frame a thirtieth
// of the width inside the canvas; 1 the guide's inner frame, 2 its outer frame,
// centred on the canvas or, on a spread, on each page; any other position none.
std::vector<zelk::NRECT> KomaFrames(int width, int height, int dpi, const zelk::CVazavComicGuide& guide,
                                    int position);
// The guide offers a frame position: shown, with an inner size.
bool KomaGuideUsable(const zelk::CVazavComicGuide& guide, int dpi);

} // namespace MainMisc
