// Pen input mapped into a factor for size, opacity, texture strength and the
// watercolour amounts, and the random colour variation of a stroke or tip.
//
// Table contract: a built lookup table holds 65536 doubles, entry i being the
// curve's output at i / 65535 scaled to 0..65535 (CInputOutputCurve::GetCurve16).
#pragma once

#include "zelk/core/input_output_curve.h"
#include "zelk/core/pixel.h"

#include <string>
#include <vector>

namespace zelk {

class CBrushInputControl {
public:
    enum TSource : int { SourcePressure = 0, SourceSpeed = 1, SourceAltitude = 2, SourceAzimuth = 3 };
    static constexpr int SOURCE_COUNT = 4;
    static constexpr int TABLE_SIZE = 65536;

    CBrushInputControl();

    // Every source off, every curve the rising identity line.
    void Clear();
    // As Clear, with every curve falling from 1 to 0.
    void ClearInvert();
    void Invert();

    // Builds the table of every enabled source; Deactivate frees all four.
    void Activate();
    void Deactivate();

    // The factor from pressure and speed; see the source file for the exact steps.
    double Get(double pressure, double speed) const;

    // Source keywords of brush files: "pressure", "speed", "altitude", "azimuth".
    static std::string String(int source);
    static int Source(const std::string& name);

    // Sources outside 0..3 read as off and ignore writes.
    bool Enabled(int source) const;
    void SetEnabled(int source, bool on);
    CInputOutputCurve& Curve(int source) { return m_curve[Index(source)]; }
    const CInputOutputCurve& Curve(int source) const { return m_curve[Index(source)]; }
    bool TableBuilt(int source) const { return !m_table[Index(source)].empty(); }
    // The table entry at trunc(v * 65535) over 65535; v must lie in 0..1 and the table be built.
    double Lookup(int source, double v) const;

private:
    static int Index(int source) { return source >= 0 && source < SOURCE_COUNT ? source : 0; }

    bool m_enabled[SOURCE_COUNT];
    CInputOutputCurve m_curve[SOURCE_COUNT];
    std::vector<double> m_table[SOURCE_COUNT];
};

// Percentages 0..100 of hue, lightness, saturation and alpha variation.
class CBrushColorJitter {
public:
    void Clear() { *this = CBrushColorJitter(); }
    // Every percentage into 0..100.
    void ForceValue();

    // Hue then lightness jitter on red, green and blue; alpha is kept. r1 and r2
    // are random numbers in 0..1. The saturation percentage is stored but unused.
    void ApplyHLS(TBpp64& colour, double r1, double r2) const;
    // opacity = trunc(opacity * (1 - alpha% / 100 * r)).
    void ApplyAlpha(int& opacity, double r) const;

    int m_hue = 0;
    int m_lightness = 0;
    int m_saturation = 0;
    int m_alpha = 0;
};

} // namespace zelk
