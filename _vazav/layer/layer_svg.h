// A record every layer carries for a kind that holds no data and has no operations.
#pragma once

namespace zelk {

class CVazavLayerSVG {
public:
    CVazavLayerSVG() = default;
};

} // namespace zelk
