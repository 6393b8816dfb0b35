// Internal consistency checks: invariants no user input reaches. A failed check is
// reported with the function, the source and the condition, and the program goes on.
#pragma once

namespace zelk {

void LayerCheckFailed(const char* function, const char* source, const char* condition);

// How many checks have failed since the program started.
int LayerCheckFailures();

} // namespace zelk
