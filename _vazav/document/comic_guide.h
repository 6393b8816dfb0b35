// The comic page guide of a document: the finished page (outer frame), the inner
// frame, the bleed and the spine of a two-page spread, each size with its unit.
// Every document core embeds one; copying a document copies all its fields.
#pragma once

namespace zelk {

class CVazavComicGuide {
public:
    // Units of the four frame sizes.
    enum TUnit : int { UNIT_PX = 0, UNIT_CM = 1, UNIT_INCH = 2 };

    bool m_visible = false;
    // The document has a guide at all; only then is it written to the file.
    bool m_enabled = false;
    bool m_spread = false;
    // Always centimetres.
    double m_bleed = 0.3;
    double m_spineWidth = 0.0;
    double m_innerWidth = 5.0;
    double m_innerHeight = 5.0;
    // For a spread, the width of one page.
    double m_outerWidth = 10.0;
    double m_outerHeight = 10.0;
    int m_innerWidthUnit = UNIT_CM;
    int m_innerHeightUnit = UNIT_CM;
    int m_outerWidthUnit = UNIT_CM;
    int m_outerHeightUnit = UNIT_CM;
};

} // namespace zelk
