// One named colour of a palette group. Colours read from palette files are opaque.
#pragma once

#include "zelk/core/pixel.h"

#include <string>

namespace zelk {

struct CVazavPalette {
    TBpp32 color = MakeBpp32(0xFF000000u);
    std::wstring name;
};

// The name of a colour whose file gives none.
inline const wchar_t* PaletteNoName() { return L"NONAME"; }

} // namespace zelk
