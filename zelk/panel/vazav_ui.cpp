#include "zelk/panel/vazav_ui.h"

namespace zelk {

int CVazavUI::BrushLatencyIndexToValue_Global(int index) { return index <= 40 ? index : 10 * index - 360; }

int CVazavUI::BrushLatencyValueToIndex_Global(int value)
{
    return value <= 40 ? value : (value - 40) / 10 + 40;
}

int CVazavUI::BrushLatencyIndexToValue_Local(int index) { return index < 42 ? index - 1 : 10 * index - 370; }

int CVazavUI::BrushLatencyValueToIndex_Local(int value)
{
    return value <= 40 ? value + 1 : (value - 40) / 10 + 41;
}

} // namespace zelk
