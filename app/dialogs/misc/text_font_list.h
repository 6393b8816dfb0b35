// The font families the text dialog and the settings dialog offer: every family of
// the system's font database in its own order, then, for vertical writing, "@" and
// the name of each family that writes Japanese. An "@" name draws in that family
// with its full-width characters standing upright in a vertical column.
#pragma once

#include <string>
#include <vector>

std::vector<std::wstring> TextFontFamilies();
