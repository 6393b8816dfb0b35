// The canvas view's side of the edit actions' view calls (NEditViewService).
#pragma once

namespace zelk {

// Installs the view's entries for the edit actions; the engine's composition root
// (zelk::InstallEngineServices) calls it at start. Safe from any thread and idempotent.
void InstallEditViewService();

} // namespace zelk
