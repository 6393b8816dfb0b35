/*
 * Computes how strongly a soft dab covers a pixel by its distance and stores that as a table
 * indexed by squared distance, so that looking up a weight needs no root. CAirBrushTable keeps one
 * table between dabs: Create reuses or refills it and resets the centre, so SetCenter has to
 * follow Create.
 */
#include "zelk/core/airbrush_table.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace zelk {

namespace {

// The taper multiplies by 1 at d = 0.9, by 0.5 at 0.95 and by 0 at 1. Past the rim it turns
// negative, which FillGaussTable clamps to 0.
double Taper(double d, double power, double twoSigma2)
{
    if (power != 1.0) d = std::pow(d, power);
    double v = std::exp(-(d * d) / twoSigma2);
    if (d >= 0.9) v = v * (1 - d) * 10;
    return v;
}

int TruncToInt(double v)
{
    // Casting a double outside the int range is undefined, so the ends and NaN are taken first.
    if (std::isnan(v)) return 0;
    if (!(v > INT_MIN)) return INT_MIN;
    if (!(v < INT_MAX)) return INT_MAX;
    return int(v);
}

} // namespace

double CDistanceTable::Gauss(double d, double power) { return Taper(d, power, 0.1458); }

double CDistanceTable::Gauss2(double d, double power) { return Taper(d, power, 0.22217778); }

double CDistanceTable::BoundRadius(double radius)
{
    // Written so that a radius that is not a number becomes the smallest.
    if (!(radius > MIN_RADIUS)) return MIN_RADIUS;
    return radius < MAX_RADIUS ? radius : MAX_RADIUS;
}

int CDistanceTable::GaussTableSize(double radius)
{
    return int((5 + BoundRadius(radius)) * 4);
}

namespace {

// The GaussTableSize(radius) entries of a table for a bounded radius.
void FillGaussTable(uint64_t* table, double radius, int scale, int kind, double power)
{
    const int count = CDistanceTable::GaussTableSize(radius);
    if (!(power >= 1.0)) power = 1.0;
    if (power > 100.0) power = 100.0;
    // At least 1, because the bounded radius is at least 0.25. With radius 10, div is 40 and entry
    // 10 stands for distance sqrt(10 / 40) = 0.5.
    const int div = int(4 * radius);
    const double full = scale > 0 ? double(scale) : 0.0;
    for (int i = 0; i < count; ++i) {
        const double d = std::sqrt(double(i) / div);
        double v = kind == 0   ? CDistanceTable::Gauss(d, power)
                   : kind == 1 ? CDistanceTable::Gauss2(d, power)
                               : d;
        if (!(v > 0.0)) v = 0.0;
        if (v > 1.0) v = 1.0;
        table[i] = uint64_t(v * full);
    }
}

} // namespace

uint64_t* CDistanceTable::CreateGaussTable(double radius, int scale, int kind, double power)
{
    radius = BoundRadius(radius);
    uint64_t* table = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t) * size_t(GaussTableSize(radius))));
    if (table) FillGaussTable(table, radius, scale, kind, power);
    return table;
}

CAirBrushTable::~CAirBrushTable() { std::free(m_table); }

// The m_built values may stay as they are: without a table Create never takes them as a match.
void CAirBrushTable::Clear()
{
    std::free(m_table);
    m_table = nullptr;
    m_capacity = 0;
    m_tableSize = 0;
    m_indexScale = 0;
    m_centerX = m_centerY = 0.0;
    m_intCenterX = m_intCenterY = 0;
    m_radius = 1.0;
    m_intRadius = 1;
    m_intRadius2 = 1;
}

bool CAirBrushTable::Create(double radius, int scale, int kind, double power)
{
    const double bounded = CDistanceTable::BoundRadius(radius);
    const int count = CDistanceTable::GaussTableSize(bounded);
    const bool built = m_table && m_tableSize == count && bounded == m_builtRadius && scale == m_builtScale &&
                       kind == m_builtKind && power == m_builtPower;
    m_centerX = m_centerY = 0.0;
    m_intCenterX = m_intCenterY = 0;
    if (!built) {
        // Clear runs first, so a failed allocation leaves the object empty; nothing needs copying,
        // because the values are filled in again.
        if (count > m_capacity) {
            Clear();
            m_table = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t) * size_t(count)));
            if (!m_table) return false;
            m_capacity = count;
        }
        FillGaussTable(m_table, bounded, scale, kind, power);
        m_builtRadius = bounded;
        m_builtScale = scale;
        m_builtKind = kind;
        m_builtPower = power;
    }
    m_tableSize = count;
    m_indexScale = int(4 * bounded);
    // The radius is at least 1 because WeightAt divides by its integer part; the index scale still
    // follows the bounded radius.
    m_radius = bounded > 1.0 ? bounded : 1.0;
    m_intRadius = int(m_radius);
    m_intRadius2 = m_intRadius * m_intRadius;
    return true;
}

void CAirBrushTable::SetCenter(double x, double y)
{
    m_centerX = x;
    m_centerY = y;
    m_intCenterX = TruncToInt(x);
    m_intCenterY = TruncToInt(y);
}

} // namespace zelk
