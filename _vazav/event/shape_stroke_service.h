// The canvas floor's side of the shape outline's stroke set-up (NShapeStrokeService).
#pragma once

namespace zelk {

// Installs the hand strokes' set-up for shape strokes; every edit context calls it
// as it is made. Safe from any thread and idempotent.
void InstallShapeStrokeService();

} // namespace zelk
