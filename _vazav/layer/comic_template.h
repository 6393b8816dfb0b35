// The page sizes of a comic page template object, in centimetres: the inner frame
// for panels, the finished (trimmed) page, the bleed beyond it on every side and,
// for a two-page spread, half the gap between the pages. The presets are the
// usual comic manuscript pages; the constructor gives the B4 one.
#pragma once

namespace zelk {

struct TComicTemplate {
    TComicTemplate() { SetB4(); }

    // Each preset rewrites all seven fields: a single page with a 0.5 cm bleed.
    void SetB4() { Set(21.2, 30.0, 25.7, 36.4); }
    void SetA4() { Set(18.0, 26.8, 21.0, 29.7); }
    void SetA5() { Set(12.5, 18.0, 14.8, 21.0); }
    void SetB5() { Set(14.9, 21.9, 18.2, 25.7); }

    double m_innerWidth;
    double m_innerHeight;
    double m_outerWidth;
    double m_outerHeight;
    double m_cutSize;
    // A two-page spread.
    bool m_open;
    double m_openOffset;

private:
    void Set(double iw, double ih, double ow, double oh)
    {
        m_innerWidth = iw;
        m_innerHeight = ih;
        m_outerWidth = ow;
        m_outerHeight = oh;
        m_cutSize = 0.5;
        m_open = false;
        m_openOffset = 0.0;
    }
};

} // namespace zelk
