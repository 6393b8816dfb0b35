// The process-wide blend table: a square-root table for the 8-bit soft light and
// the gamma tables through which the Normal kernels can blend in linear light.
// Entries are truncated, not rounded: stored pixels depend on the exact values.
#pragma once

#include <cstdint>
#include <vector>

namespace zelk {

class CBlendTable {
public:
    // The square-root table, then the gamma tables for 1.8.
    CBlendTable();
    CBlendTable(const CBlendTable&) = delete;
    CBlendTable& operator=(const CBlendTable&) = delete;

    // Rebuilds the four gamma tables for the exponent; the square-root table stays.
    // An exponent that is not finite or not above 0 is refused and changes nothing.
    // Must not run while a blend reads the tables.
    bool SetGamma(double gamma);
    double Gamma() const { return m_gamma; }

    // trunc(sqrt(i / 255) * 255)
    std::vector<uint8_t> sqrtTable;
    // trunc(pow(i / 255, gamma) * 255) and the same with 1 / gamma
    std::vector<uint8_t> gamma8;
    std::vector<uint8_t> gammaInverse8;
    // trunc(pow(i / 65535, gamma) * 65535) and the same with 1 / gamma
    std::vector<uint64_t> gamma16;
    std::vector<uint64_t> gammaInverse16;

private:
    double m_gamma = 0;
};

// Built during static initialisation with gamma 1.8; nothing changes it afterwards.
extern CBlendTable g_blendTbl;
inline CBlendTable& BlendTable() { return g_blendTbl; }

} // namespace zelk
