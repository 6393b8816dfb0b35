// What the colour widgets need of the floors above the shell: the active canvas
// window's colour transform and document, the colour dock's readout, the palette dock
// and the gradient views. The main window installs the entry points once at start;
// any left null is skipped, so a widget without its surroundings only drives its model.
#pragma once

#include "zelk/core/pixel.h"

class WidgetCanvas;

namespace zelk {
class CImage32;
}

struct NColorWidgetHooks {
    // Applies the active canvas window's display colour transform to the image;
    // answers false (image untouched) without an active canvas window.
    bool (*applyActiveCMS)(zelk::CImage32* image) = nullptr;
    // Whether a canvas window is active.
    bool (*hasActiveCanvas)() = nullptr;
    // The colour dock's colour readout shows the current drawing colour again.
    void (*colorInfoChanged)() = nullptr;
    // A colour drag ended: the palette dock's selection, the gradient preview of the
    // tool options and the open gradient editor follow the new drawing colour.
    void (*colorDragEnded)() = nullptr;
    // The current layer's colour of the active canvas window; false without an
    // active canvas window or current layer.
    bool (*currentLayerColor)(zelk::TBpp32* colour) = nullptr;
    // Writes the current layer's colour and redraws the active canvas window; does
    // nothing without either.
    void (*setCurrentLayerColor)(zelk::TBpp32 colour) = nullptr;
    // Writes the document background colour of the canvas window and redraws it.
    void (*setCanvasBGColor)(WidgetCanvas* canvas, zelk::TBpp32 colour) = nullptr;
};

void InstallColorWidgetHooks(const NColorWidgetHooks& hooks);
const NColorWidgetHooks& ColorWidgetHooks();
