// Radial falloff of soft round dabs, as a function of the normalised distance
// (0 = centre, 1 = rim) and as a precomputed table indexed by squared distance.
//
// Table contract: entry i holds the falloff at normalised distance sqrt(i / div),
// div = trunc(4 x radius), scaled to 0..scale (255 for the blit kernels); index div
// is the rim and the table holds 19 entries past it. A pixel at squared distance d2
// from the centre of a table of integer radius r reads entry (4 x d2) / r, and
// nothing (weight 0) once d2 >= r^2.
#pragma once

#include <cstdint>

namespace zelk {

class CDistanceTable {
public:
    // Radii are taken into 0.25 .. MAX_RADIUS: a table never has fewer than 21 or
    // more than 4 x (MAX_RADIUS + 5) entries, and 4 x r^2 stays inside 32-bit ints.
    static constexpr double MIN_RADIUS = 0.25;
    static constexpr double MAX_RADIUS = 16384.0;

    // Gaussian falloff with standard deviation 0.27 (Gauss2: 0.3333) at d^power,
    // tapered linearly from d = 0.9 to 0 at d = 1.
    static double Gauss(double d, double power);
    static double Gauss2(double d, double power);

    // Entry count of the table for a radius: trunc((5 + radius) x 4).
    static int GaussTableSize(double radius);
    // A new table of GaussTableSize(radius) entries, allocated with malloc and
    // released by the caller with free; null when the allocation fails. kind 0 uses
    // Gauss, 1 Gauss2, any other the distance itself. power is taken into 1..100.
    static uint64_t* CreateGaussTable(double radius, int scale, int kind, double power);

    // The radius a table is built for: radius taken into MIN_RADIUS .. MAX_RADIUS.
    static double BoundRadius(double radius);
};

// The falloff table of one dab with its centre, read by the blit kernels through
// the blit record. Owns its table, and keeps it for the next Create: a table held
// across dabs allocates only when it must grow, and builds its values again only
// when the radius, scale, kind or power change.
class CAirBrushTable {
public:
    CAirBrushTable() = default;
    ~CAirBrushTable();
    CAirBrushTable(const CAirBrushTable&) = delete;
    CAirBrushTable& operator=(const CAirBrushTable&) = delete;

    // Frees the table; centre (0, 0), radius 1.
    void Clear();
    // The table for the radius (see CDistanceTable); radius becomes max(1, radius),
    // the centre (0, 0). False, with no table, when it cannot be allocated.
    bool Create(double radius, int scale, int kind, double power);
    // Sub-pixel centre; the integer centre is its truncation, held inside the int range.
    void SetCenter(double x, double y);

    double CenterX() const { return m_centerX; }
    double CenterY() const { return m_centerY; }
    int IntCenterX() const { return m_intCenterX; }
    int IntCenterY() const { return m_intCenterY; }
    double Radius() const { return m_radius; }
    int IntRadius() const { return m_intRadius; }
    int IntRadius2() const { return m_intRadius2; }
    // Null before Create and after a failed one.
    const uint64_t* Table() const { return m_table; }
    int TableSize() const { return m_tableSize; }
    // trunc(4 x the table's radius): the rim's index, at least 1.
    int IndexScale() const { return m_indexScale; }

    // The weight for the pixel (x, y): 0 at squared distance r^2 or more from the
    // integer centre and without a table, else Table()[(4 x d2) / r]. Distances are
    // taken in 64 bits, so pixels far off never wrap into the disc.
    uint64_t WeightAt(int x, int y) const
    {
        if (!m_table) return 0;
        const int64_t dx = int64_t(x) - m_intCenterX;
        const int64_t dy = int64_t(y) - m_intCenterY;
        if (dx <= -m_intRadius || dx >= m_intRadius || dy <= -m_intRadius || dy >= m_intRadius)
            return 0;
        const int64_t d2 = dx * dx + dy * dy;
        if (d2 >= m_intRadius2) return 0;
        return m_table[(4 * d2) / m_intRadius];
    }

private:
    double m_centerX = 0.0;
    double m_centerY = 0.0;
    int m_intCenterX = 0;
    int m_intCenterY = 0;
    double m_radius = 1.0;
    int m_intRadius = 1;
    int m_intRadius2 = 1;
    uint64_t* m_table = nullptr;
    int m_tableSize = 0;
    int m_indexScale = 0;
    // Entries allocated, and what the values were built for.
    int m_capacity = 0;
    double m_builtRadius = 0.0;
    int m_builtScale = 0;
    int m_builtKind = 0;
    double m_builtPower = 0.0;
};

} // namespace zelk
