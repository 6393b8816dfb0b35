// The base texts that new layers are named from, by their ids in the message
// catalogue. The catalogue is not there yet: these are its English texts, and
// LayerNameText is the one place that will look them up in the user's language.
#pragma once

#include <string>

namespace zelk {

enum TLayerNameText : int {
    LayerNameLayer = 0,   // raster, vector, text and pen layers, merged layers
    LayerNameFolder = 2,  // folders
    LayerNameFrame = 3,   // folders made as animation frames
    LayerNameMask = 4,    // 8-bit mask layers
    LayerNameStencil = 5, // 8-bit stencil layers
};

inline std::wstring LayerNameText(TLayerNameText id)
{
    switch (id) {
    case LayerNameFolder: return L"Folder";
    case LayerNameFrame: return L"Frame";
    case LayerNameMask: return L"Mask";
    case LayerNameStencil: return L"Stencil";
    default: return L"Layer";
    }
}

} // namespace zelk
