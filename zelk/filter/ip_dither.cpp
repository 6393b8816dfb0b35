/*
 * Builds what Exists later reads: kind 0 passes the stored ruling to CHalftoneData, kinds 2 to 4
 * fill a 4 x 4 table, and other kinds need no building and keep the table already there.
 */
#include "zelk/filter/ip_dither.h"

#include <new>
#include <stdexcept>

namespace zelk {

namespace {

// Row-major 4 x 4 tables of kinds 2 .. 4.
constexpr int BAYER4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

} // namespace

bool CDither::SetType(TDither kind)
{
    m_kind = kind;
    switch (kind) {
    case DitherScreen: return m_screen.Create(HalftoneCircle, m_lines, m_resolution);
    case DitherThreshold: return true;
    case DitherBayer4:
    case DitherRows4:
    case DitherColumns4: break;
    default: return true;
    }
    if (!SetSize(4)) return false;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // At (1, 2) rows give 4 * 2 + 1 = 9 and columns 4 * 1 + 2 = 6; Exists multiplies by
            // 16, so 9 inks from level 145.
            const int v = kind == DitherBayer4 ? BAYER4[y * 4 + x] : kind == DitherRows4 ? 4 * y + x : 4 * x + y;
            Set(x, y, static_cast<unsigned char>(v));
        }
    return true;
}

bool CDither::SetSize(int n)
{
    if (n < 0) n = 0;
    try {
        m_table.resize(size_t(n) * size_t(n), 0);
    } catch (const std::bad_alloc&) {
        m_table.clear();
        m_n = 0;
        return false;
    } catch (const std::length_error&) {
        m_table.clear();
        m_n = 0;
        return false;
    }
    m_n = n;
    return true;
}

} // namespace zelk
