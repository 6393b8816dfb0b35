// The base texts that new layers are named from, by their ids among the engine's texts,
// in the user's language.
#pragma once

#include "zelk/blend/vazav_string.h"

#include <string>

namespace zelk {

enum TLayerNameText : int {
    LayerNameLayer = VazavStrLayer,     // raster, vector, text and pen layers, merged layers
    LayerNameFolder = VazavStrFolder,   // folders
    LayerNameFrame = VazavStrFrame,     // folders made as animation frames
    LayerNameMask = VazavStrMask,       // 8-bit mask layers
    LayerNameStencil = VazavStrStencil, // 8-bit stencil layers
};

inline std::wstring LayerNameText(TLayerNameText id) { return S(TVazavString(id)); }

} // namespace zelk
