// The image a brush stroke writes on the current layer and the engine's working copy
// of the same depth, for the stroke handler's passes, steps and restores.
#pragma once

#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/working_copy.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"

#include <type_traits>

namespace zelk {

// f(image, copy) for the layer's image of its depth and its working copy; pen layers
// and folders draw into their 32-bit image, a 16-bit layer into its 16-bit one.
template <class F>
bool WithLayerTarget(CVazavLayer& layer, CVazavEngine& core, F f)
{
    return WithDepthImages(layer, core, f, true);
}

// The stroke engine bound to image and its working copy by their depth.
template <class TImage>
void BindTarget(CVazavBrush& b, CVazavEngine* e, CImageTile<TImage>& image, CImageTile<TImage>& copy,
                CImageTile<CImage8>* select, CVazavBrushDensity* density)
{
    if constexpr (std::is_same_v<TImage, CImage64>) b.Set64(e, &image, &copy, select, density);
    else if constexpr (std::is_same_v<TImage, CImage32>) b.Set32(e, &image, &copy, select, density);
    else if constexpr (std::is_same_v<TImage, CImage16>) b.Set16(e, &image, &copy, select, density);
    else if constexpr (std::is_same_v<TImage, CImage8>) b.Set8(e, &image, &copy, select, density);
    else b.Set1(e, &image, &copy, select, density);
}

template <class TImage>
constexpr int TargetBits(const CImageTile<TImage>&)
{
    return int(sizeof(typename TImage::PixelType)) * 8;
}
constexpr int TargetBits(const CImageTile<CImage1>&) { return 1; }

// The working copy of the target made equal to it when it is not (another size: it
// was taken from another mask or selection, or never).
inline void RefreshTargetCopy(CVazavEngine& core, CVazavLayer& layer, int target)
{
    if (target == 1) {
        const CVazavSelect* select = core.CurrentSelect();
        if (select && (core.CopySelectImg().Width() != select->Mask().Width() ||
                       core.CopySelectImg().Height() != select->Mask().Height()))
            core.UpdateCopySelect();
    } else if (target == 2) {
        const CVazavLayerMask* mask = layer.Mask();
        if (mask && (core.CopyMaskImg().Width() != mask->Img().Width() ||
                     core.CopyMaskImg().Height() != mask->Img().Height()))
            core.UpdateCopyLM();
    }
}

} // namespace zelk
