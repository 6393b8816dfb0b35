// Small builders for document tests: an engine without application records, layers
// named by letters, and single pixels written into tiled images.
#pragma once

#include "_vazav/document/document_engine.h"

#include <string>
#include <vector>

namespace zelk::test {

// An engine on its own, sized as Initialize would size it.
struct NDoc {
    CVazavEngine e{nullptr, nullptr, nullptr, nullptr};
    explicit NDoc(int w = 64, int h = 48) { e.OnResize(w, h); }
};

// Appends a layer of a kind at the canvas size, named name.
inline CVazavLayer* AddKind(CVazavEngine& e, TLayerType kind, const std::wstring& name)
{
    int index = -1;
    CVazavLayer* layer = e.AppendLayer(&index);
    if (!layer) return nullptr;
    layer->Initialize(kind, e.Width(), e.Height(), &e);
    layer->SetName(name);
    return layer;
}

// The names of the stack bottom to top, one letter (the name's first) per layer.
inline std::string Order(const CVazavEngine& e)
{
    std::string s;
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer* layer = e.LayerAt(i);
        s += layer && !layer->Name().empty() ? char(layer->Name()[0]) : '?';
    }
    return s;
}

inline std::vector<int> Selected(const CVazavEngine& e) { return e.Layers().select_list(); }

template <class T>
void Poke(CImageTile<T>& img, int x, int y, typename CImageTile<T>::PixelType c)
{
    T* tile = img.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
    if (tile) tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, c);
}

template <class T>
typename CImageTile<T>::PixelType Peek(const CImageTile<T>& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

} // namespace zelk::test
