// Shared parts of the engine-drawn panels. For now the stabiliser maps: the combo
// boxes list stabiliser levels by index, finely up to 40 and then in steps of ten.
#pragma once

namespace zelk {

class CVazavUI {
public:
    // The application-wide stabiliser: index i is the level i up to 40, then
    // 50, 60, ... 100 (index 41 .. 46).
    static int BrushLatencyIndexToValue_Global(int index);
    // A level between the steps of ten falls to the lower step (45 -> index 40).
    static int BrushLatencyValueToIndex_Global(int value);
    // A brush's own stabiliser, whose first entry (index 0) is -1, "the brush has
    // none": index i is the level i - 1 up to 40 (index 41), then 50 .. 100.
    static int BrushLatencyIndexToValue_Local(int index);
    static int BrushLatencyValueToIndex_Local(int value);
};

} // namespace zelk
