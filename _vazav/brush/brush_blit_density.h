// Seeding of the colour-mixing brushes' working copy from the layer. A mixing dab
// smudges the layer's own pixels inside a canvas-sized copy that the blit writes
// back; each 128-pixel cell of the copy must hold the layer's pixels before a dab or
// the write-back uses it.
//
// Every call takes a rectangle in canvas coordinates and marks the cells it touches
// in one of the engine's dirty density sets (CVazavBrush::DirtyDensity: set 0 for
// the plain types, n + 1 for unified stroke n; the dab renderer sizes them to the
// canvas with 128-pixel cells at stroke start). Cells the set had not handed out
// before are copied whole, through the Copy kernel and at the layer offset, from the
// bound layer tiles of the named depth into the working copy:
//   64, 32 bits  -> unified colour 0 (32-bit pixels widened to 16 bits per channel)
//   16, 8 bits   -> unified density 0 (8-bit values widened to 16 bits)
//   64U, 32U     -> unified colour n of unified stroke n
// A cell is seeded once until CVazavBrush::ClearDirtyDensity, so what the write-back
// puts on the layer never comes back into the working copy.
//
// The answer is true when every cell of rect inside the working copy holds the
// layer's pixels, the condition for writing the working copy back. It is false, and
// the cells that cannot be vouched for stay as they were, when a cell lies outside
// the set (a set never sized to the canvas) or the layer tiles or the working copy
// are not bound.
//
// The 64-, 32- and 8-bit forms are declared with the other blit steps
// (brush_blit.h).
#pragma once

#include "_vazav/brush/brush_blit.h"

namespace zelk {

bool AddDirtyDensity16(CVazavBrush& engine, const NRECT* rect);
// n is the unified stroke 0..2; false for any other.
bool AddDirtyDensity64U(CVazavBrush& engine, const NRECT* rect, int n);
bool AddDirtyDensity32U(CVazavBrush& engine, const NRECT* rect, int n);

} // namespace zelk
