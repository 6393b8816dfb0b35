// The active layer's image of its depth beside the core's working copy of that depth.
#pragma once

#include "_vazav/document/document_core.h"
#include "_vazav/layer/layer.h"

namespace zelk {

// f(layer image, core's working copy) for the images of the layer's depth; false,
// with f not called, for kinds without pixels of their own. A pen layer draws into
// its 32-bit image, and so does a folder when withFolders is set (a stroke that
// erases through a folder's layers).
template <class F>
bool WithDepthImages(CVazavLayer& layer, CVazavCore& core, F f, bool withFolders = false)
{
    if (layer.TypeBrush64()) f(layer.Img64(), core.CopyImg64());
    else if (layer.TypeBrush32() || (withFolders && layer.IsFolder())) f(layer.Img32(), core.CopyImg32());
    else if (layer.Is16Bpp()) f(layer.Img16(), core.CopyImg16());
    else if (layer.Is8Bpp()) f(layer.Img8(), core.CopyImg8());
    else if (layer.Is1Bpp()) f(layer.Img1(), core.CopyImg1());
    else return false;
    return true;
}

} // namespace zelk
