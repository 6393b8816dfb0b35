// The integer point of disc rows, tile cells and seeds.
#pragma once

namespace zelk {

struct NPOS {
    int x = 0;
    int y = 0;

    NPOS() = default;
    NPOS(int x_, int y_) : x(x_), y(y_) {}
    bool operator==(const NPOS& o) const { return x == o.x && y == o.y; }
    bool operator!=(const NPOS& o) const { return !(*this == o); }
};

} // namespace zelk
