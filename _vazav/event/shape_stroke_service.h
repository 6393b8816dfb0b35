// The canvas floor's side of the shape outline's stroke set-up (NShapeStrokeService).
#pragma once

namespace zelk {

// Installs the hand strokes' set-up for shape strokes; the engine's composition root
// (zelk::InstallEngineServices) calls it at start. Safe from any thread and idempotent.
void InstallShapeStrokeService();

} // namespace zelk
