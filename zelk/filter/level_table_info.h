// The settings of a levels table, fractions of full scale (0 black, 1 white).
#pragma once

namespace zelk {

struct CLevelTableInfo {
    double inBlack = 0.0;
    // The mid-tone handle the dialog derives the gamma from; tables do not read it.
    double inMiddle = 0.5;
    double inWhite = 1.0;
    double outBlack = 0.0;
    double outWhite = 1.0;
    double gamma = 1.0;
};

} // namespace zelk
