// The page sizes a comic page template object keeps, in centimetres. The
// template's presets and its drawing belong to the comic template code; the
// objects hold the record and read whether it is a two-page spread.
#pragma once

namespace zelk {

struct TComicTemplate {
    // The constructor's sizes are the B4 page.
    double m_innerWidth = 21.2;
    double m_innerHeight = 30.0;
    double m_outerWidth = 25.7;
    double m_outerHeight = 36.4;
    double m_cutSize = 0.5;
    // A two-page spread.
    bool m_open = false;
    double m_openOffset = 0.0;
};

} // namespace zelk
