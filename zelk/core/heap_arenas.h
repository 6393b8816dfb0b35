// Under a limit on the address space, the C library's allocator gives each thread that
// allocates an arena of its own, and each arena keeps at least a 64 MiB reservation
// for the life of the process. With a pool thread per core those reservations take a
// large share of the limit, and what a command that ran short freed stays in them, out
// of reach of the GUI thread that must then show the memory warning.
#pragma once

namespace zelk {

// Caps the allocator's arenas to a few when a limit on the address space is set, and
// leaves them alone otherwise (where reservations cost nothing). Call before other
// threads start; true when the cap was set.
bool FitHeapArenasToAddressLimit();

} // namespace zelk
