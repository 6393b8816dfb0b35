// The pointer buttons handed to the engine-side pointer handlers of the canvases
// and of the engine-drawn panels, which sit below the canvas input code.
#pragma once

namespace zelk {

enum TButtonType : int { ButtonPrimary = 1, ButtonSecondary = 2, ButtonMiddle = 4 };

} // namespace zelk
