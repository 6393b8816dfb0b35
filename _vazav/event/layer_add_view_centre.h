// The canvas view's answer to where a new 3D layer's object goes: the canvas point
// under the middle of the view's window area.
#pragma once

namespace zelk {

// Installs it for the layer creation actions; safe from any thread and idempotent.
void InstallLayerAddViewCentre();

} // namespace zelk
