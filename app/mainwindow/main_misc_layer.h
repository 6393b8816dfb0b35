// The main window's layer commands that the Layer menu, the layer dock and the option
// bars share: a new layer of a kind, the layer-mask commands and the rotation of the
// current layer by a typed angle. Each acts on the active canvas window, does nothing
// without one, and refuses while the canvas is busy (the busy test logs why).
#pragma once

#include "_vazav/edit/edit_layer_add.h"

namespace MainMisc {

// A layer of kind above the current one, made current; nothing while the document
// holds its most layers or the brush queue holds input. A 3D layer is named
// "3D Perspective".
void OnLayerAdd(zelk::TLayerAddType kind);
// 0 adds a mask to the current layer, 1 removes it, 2 applies it, 3 switches it on or
// off; another value changes nothing but still refreshes. The tests of OnLayerAdd hold.
void OnLayerLM(int operation);
// The current layer turned by the angle the user gives (counter-clockwise on screen for
// a positive angle); 0 does nothing.
void OnLayerRotateDegree();

} // namespace MainMisc
