// The ordered-dither screen: whether an 8-bit ink level (0 no ink, 255 full ink)
// becomes a dot at a pixel when something is written into a 1-bit target. Each kind
// is one screen:
//   0  circle screen tone (CHalftoneData, kind circle) of the stored ruling and
//      resolution, 60 lines at 600 dpi by default: 7 x 7 cells
//   1  fixed threshold: a dot from level 128 on
//   2  the 4 x 4 Bayer order        } a dot where level > min(255, n n entry),
//   3  rows filling one at a time   } entry (x mod n, y mod n) of the n x n table,
//   4  columns filling one at a time} so level 0 never inks and 255 always does
//   other: the table SetSize and Set built, read the same way
// Once built it only reads, so any number of workers may ask at once.
#pragma once

#include "zelk/filter/halftone_data.h"

#include <cstdint>
#include <vector>

namespace zelk {

enum TDither : int {
    DitherScreen = 0,
    DitherThreshold = 1,
    DitherBayer4 = 2,
    DitherRows4 = 3,
    DitherColumns4 = 4
};

class CDither {
public:
    static constexpr int DEFAULT_LINES = 60;
    static constexpr int DEFAULT_RESOLUTION = 600;

    // A ready circle screen of the default ruling.
    CDither() { SetType(DitherScreen); }

    // Stores the kind and builds its screen or table; kind 0 rebuilds the circle
    // screen from the stored ruling every time. False when memory ran out.
    bool SetType(TDither kind);
    TDither Type() const { return m_kind; }
    // Ruling and resolution of the kind-0 screen, used from the next SetType(0).
    void SetHalftoneInfo(int lines, int resolution)
    {
        m_lines = lines;
        m_resolution = resolution;
    }
    int Lines() const { return m_lines; }
    int Resolution() const { return m_resolution; }

    // The table's side: n x n entries, new ones 0. A negative side is 0; false when
    // memory ran out (the table is then empty).
    bool SetSize(int n);
    int Size() const { return m_n; }
    // Entry (x, y) when both lie in 0 .. n - 1; otherwise nothing.
    void Set(int x, int y, unsigned char value)
    {
        if (x >= 0 && y >= 0 && x < m_n && y < m_n) m_table[size_t(x + y * m_n)] = value;
    }
    // Entry (x mod n, y mod n); 0 without a table.
    int Get(int x, int y) const
    {
        return m_n < 1 ? 0 : m_table[size_t(Mod(x, m_n)) + size_t(Mod(y, m_n)) * size_t(m_n)];
    }
    void Clear() { m_table.assign(m_table.size(), 0); }

    // Whether level makes a dot at (x, y); any position, negative ones included.
    // A table kind without a table answers like the fixed threshold.
    bool Exists(int x, int y, unsigned char level) const;

    const CHalftoneData& Screen() const { return m_screen; }

private:
    static int Mod(int a, int m)
    {
        const int r = a % m;
        return r < 0 ? r + m : r;
    }

    int m_n = 0;
    TDither m_kind = DitherScreen;
    std::vector<int> m_table;
    CHalftoneData m_screen;
    int m_lines = DEFAULT_LINES;
    int m_resolution = DEFAULT_RESOLUTION;
};

inline bool CDither::Exists(int x, int y, unsigned char level) const
{
    if (m_kind == DitherScreen) return (m_screen.DitherPixel(x, y, level) & 1) != 0;
    if (m_kind == DitherThreshold || m_n < 1) return level >= 128;
    const int64_t t = int64_t(m_n) * m_n * Get(x, y);
    return level > (t < 255 ? t : 255);
}

} // namespace zelk
