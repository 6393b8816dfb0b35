// The canvas view's side of the edit actions' view calls (NEditViewService).
#pragma once

namespace zelk {

// Installs the view's entries for the edit actions; every edit context calls it as
// it is made. Safe from any thread and idempotent.
void InstallEditViewService();

} // namespace zelk
