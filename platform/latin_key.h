// The Latin key behind a key of another script. While a Cyrillic or Greek layout is
// active, a letter key reports that script's letter, yet the window system's shortcuts
// still answer to it by the letter or sign the same key carries in the first Latin
// layout the user has set up (the key marked У triggers the command bound to E); with
// no Latin layout set up, by the key's place.
// Whatever records a chord from a key press must read the key the same way.
#pragma once

#include <cstdint>

namespace platform {

// The Qt key code (Qt::Key_A to Qt::Key_Z for letters, the character's own code for a
// digit or a sign) of what the key of this X key code gives without modifiers in the
// first keyboard layout where that is a printable ASCII character; when no layout gives
// one (a Cyrillic, Greek or Hebrew layout alone), what the key at that place gives in the
// US layout. 0 for a key outside the rows of letters, digits and signs, or when no X
// display can be reached.
int LatinKeyOf(std::uint32_t nativeScanCode);

// The Qt key code of what the key of this X key code gives without modifiers in the US
// layout, when no key of the active layout types that character at any level (the
// Hebrew layout has no Q or W, the polytonic Greek one no [ or ]; a letter counts by its
// small form); 0 when the layout has it somewhere, for a key outside those rows, or when
// no X display can be reached.
int UsKeyMissingFromLayout(std::uint32_t nativeScanCode);

} // namespace platform
