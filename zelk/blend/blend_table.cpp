#include "zelk/blend/blend_table.h"

#include <cmath>

namespace zelk {

namespace {
// trunc(pow(i / full, exponent) * full) for i = 0 .. full; entry 0 is 0.
template <typename T>
void BuildPowerTable(std::vector<T>& table, unsigned full, double exponent)
{
    table.assign(size_t(full) + 1, T(0));
    for (unsigned i = 1; i <= full; ++i)
        table[i] = T(std::pow(double(i) / full, exponent) * full);
}
} // namespace

CBlendTable g_blendTbl;

CBlendTable::CBlendTable()
{
    sqrtTable.resize(256);
    for (unsigned i = 0; i < 256; ++i)
        sqrtTable[i] = uint8_t(std::sqrt(double(i) / 255) * 255);
    SetGamma(1.8);
}

bool CBlendTable::SetGamma(double gamma)
{
    // pow(x, gamma) stays within [0, 1] only for a finite positive exponent.
    if (!std::isfinite(gamma) || !(gamma > 0)) return false;
    m_gamma = gamma;
    BuildPowerTable(gamma8, 255, gamma);
    BuildPowerTable(gammaInverse8, 255, 1 / gamma);
    BuildPowerTable(gamma16, 65535, gamma);
    BuildPowerTable(gammaInverse16, 65535, 1 / gamma);
    return true;
}

} // namespace zelk
