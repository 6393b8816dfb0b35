// Colour swatch files (".aco"): the version 1 section only, every number an unsigned
// 16-bit big-endian word.
//
//   offset 0: version (1), offset 2: count, offset 4: count records of 10 bytes:
//   colour space, then components w, x, y, z.
//   RGB (space 0): each 8-bit channel in the high byte of w, x, y; z = 0.
//   Grayscale (space 8, read only): w is the grey amount 0 .. 10000, giving
//   255 - min(255, floor(w / 39.0625)) for red, green and blue.
// Records of other spaces are skipped; names (version 2) are neither written nor read.
#pragma once

#include "zelk/codec/palette.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zelk {

// The count field's limit.
constexpr size_t ACO_COLOURS_MAX = 65535;

// Writes the colours (alpha and names dropped) through a temporary file renamed over
// path. False, an old file kept, when there are more than ACO_COLOURS_MAX colours or
// the write failed.
bool SaveACO(const std::wstring& path, const std::vector<CVazavPalette>& colours);
// Appends the file's RGB and grey colours, opaque and named PaletteNoName(), once the
// whole version 1 section has read. False, nothing appended, when the file cannot be
// read, its version is not 1 or it ends before its count of records.
bool OpenACO(const std::wstring& path, std::vector<CVazavPalette>& colours);

} // namespace zelk
