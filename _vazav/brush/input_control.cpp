/*
 * Turns pen pressure and speed into one factor through a curve per source, and varies a colour or
 * an opacity by random amounts. Activate samples the curves of the enabled sources into tables,
 * Get reads those tables, and Deactivate drops them. A curve changed in between reaches its table
 * only through another Activate. Altitude and azimuth can be enabled and tabled, but Get does not
 * use them.
 */
#include "_vazav/brush/input_control.h"

#include "zelk/blend/colour_space.h"
#include "zelk/filter/hue_model.h"

#include <algorithm>

namespace zelk {

CBrushInputControl::CBrushInputControl() { Clear(); }

void CBrushInputControl::Clear()
{
    for (int i = 0; i < SOURCE_COUNT; ++i) {
        m_enabled[i] = false;
        m_curve[i].Clear();
    }
}

void CBrushInputControl::ClearInvert()
{
    Clear();
    Invert();
}

void CBrushInputControl::Invert()
{
    for (CInputOutputCurve& curve : m_curve) curve.Invert();
}

void CBrushInputControl::Activate()
{
    for (int i = 0; i < SOURCE_COUNT; ++i)
        if (m_enabled[i]) m_curve[i].GetCurve16(m_table[i]);
}

void CBrushInputControl::Deactivate()
{
    // Swapping with an empty vector gives the memory back, which clear() would keep as capacity.
    // Get then returns the raw pressure again.
    for (std::vector<double>& table : m_table) std::vector<double>().swap(table);
}

bool CBrushInputControl::Enabled(int source) const
{
    return source >= 0 && source < SOURCE_COUNT && m_enabled[source];
}

void CBrushInputControl::SetEnabled(int source, bool on)
{
    if (source >= 0 && source < SOURCE_COUNT) m_enabled[source] = on;
}

double CBrushInputControl::Lookup(int source, double v) const
{
    const std::vector<double>& table = m_table[Index(source)];
    // Truncates: 0.5 gives 32767.5 and so entry 32767. With an empty table the upper bound would
    // be -1, so the table must be built first.
    const int i = std::clamp(int(v * 65535.0), 0, int(table.size()) - 1);
    return table[size_t(i)] / 65535.0;
}

double CBrushInputControl::Get(double pressure, double speed) const
{
    double f = 1.0;
    if (m_enabled[SourcePressure]) {
        f = pressure;
        // Before Activate the raw pressure is the answer, unclamped.
        if (!TableBuilt(SourcePressure)) return f;
        if (pressure < 0.0 || pressure > 1.0)
            f = 1.0;
        else if (!m_curve[SourcePressure].IsIdentity())
            f = Lookup(SourcePressure, pressure);
    }
    // Speed multiplies what pressure gave: 0.5 and 0.5 on identity curves make 0.25. A speed
    // outside 0..1 leaves the factor alone, while such a pressure counts as 1.
    if (m_enabled[SourceSpeed] && TableBuilt(SourceSpeed) && speed >= 0.0 && speed <= 1.0)
        f *= m_curve[SourceSpeed].IsIdentity() ? speed : Lookup(SourceSpeed, speed);
    return f;
}

void CBrushColorJitter::ForceValue()
{
    for (int* v : {&m_hue, &m_lightness, &m_saturation, &m_alpha}) *v = std::clamp(*v, 0, 100);
}

std::string CBrushInputControl::String(int source)
{
    switch (source) {
    case SourcePressure: return "pressure";
    case SourceSpeed: return "speed";
    case SourceAltitude: return "altitude";
    case SourceAzimuth: return "azimuth";
    default: return std::string();
    }
}

int CBrushInputControl::Source(const std::string& name)
{
    for (int i = 1; i < SOURCE_COUNT; ++i)
        if (name == String(i)) return i;
    // An unknown keyword reads as pressure.
    return SourcePressure;
}

namespace {

struct NHls {
    float h = 0, l = 0, s = 0;
    bool grey = true;
};

NHls ToHls(float r, float g, float b)
{
    NHls out;
    RGB2HLS(r, g, b, &out.h, &out.l, &out.s);
    // Only equal channels give no saturation.
    out.grey = out.s == 0.0f;
    return out;
}

uint16_t ToChannel(double v)
{
    // Adding 0.5 rounds to nearest; 1.0 becomes 65535.5, which still truncates to 65535.
    return uint16_t(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5);
}

// Hue in degrees (0..360), lightness and saturation 0..1 to 16-bit channels.
void HlsToRgb64(float h, float l, float s, TBpp64& c)
{
    if (s == 0.0f) {
        c.r = c.g = c.b = ToChannel(l);
        return;
    }
    const float q = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    c.r = ToChannel(HLSValue(p, q, h + 120.0f));
    c.g = ToChannel(HLSValue(p, q, h));
    c.b = ToChannel(HLSValue(p, q, h - 120.0f));
}

NHls ToHls(const TBpp64& c)
{
    return ToHls(float(c.r) / 65535.0f, float(c.g) / 65535.0f, float(c.b) / 65535.0f);
}

} // namespace

void CBrushColorJitter::ApplyHLS(TBpp64& colour, double r1, double r2) const
{
    if (m_hue > 0) {
        const NHls hls = ToHls(colour);
        // At 50 percent, r1 = 1 turns the hue by 0.5 * 0.5 * 360 = 90 degrees. Up to 100 percent
        // the turn is at most 180, so one wrap is enough.
        float h = hls.h + float((r1 - 0.5) * (m_hue / 100.0) * 360.0);
        if (h > 360.0f)
            h -= 360.0f;
        else if (h < 0.0f)
            h += 360.0f;
        HlsToRgb64(h, hls.l, hls.s, colour);
    }
    if (m_lightness >= 1) {
        // Converted afresh, because the hue step may have rewritten the colour.
        const NHls hls = ToHls(colour);
        const float l = std::clamp(float(hls.l + (r2 - 0.5) * (m_lightness / 100.0) * 2.0), 0.0f, 1.0f);
        if (hls.grey)
            HlsToRgb64(0.0f, l, 0.0f, colour);
        else
            HlsToRgb64(hls.h, l, hls.s, colour);
    }
}

void CBrushColorJitter::ApplyAlpha(int& opacity, double r) const
{
    // An opacity of 200 at 50 percent with r = 0.5 becomes 200 * 0.75 = 150.
    if (m_alpha != 0) opacity = int(opacity * (1.0 - m_alpha / 100.0 * r));
}

} // namespace zelk
