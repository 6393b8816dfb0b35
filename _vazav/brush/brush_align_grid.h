// The canvas grid settings as the view draws them and the shape and grid snaps read
// them: whether the grid is on, its unit, its spacing per unit, the subdivisions of a
// cell and the pixel grid of high zooms. One grid lives in the application's settings
// record, so every canvas shows and snaps to the same grid. A plain value type.
#pragma once

#include "zelk/core/libzelk.h"

#include <algorithm>

namespace zelk {

class CVazavGrid {
public:
    enum TUnit : int { UnitPixel_ = 0, UnitCm_ = 1, UnitMm_ = 2, UnitDiv_ = 3, UnitInch_ = 4 };

    void SetGridPixel(int x, int y)
    {
        m_unit = UnitPixel_;
        SetPixelX(x);
        SetPixelY(y);
    }
    void SetGridCm(double x, double y)
    {
        m_unit = UnitCm_;
        SetCmX(x);
        SetCmY(y);
    }
    void SetGridMm(double x, double y)
    {
        m_unit = UnitMm_;
        SetMmX(x);
        SetMmY(y);
    }
    void SetGridInch(double x, double y)
    {
        m_unit = UnitInch_;
        SetInchX(x);
        SetInchY(y);
    }
    void SetGridDiv(int x, int y)
    {
        m_unit = UnitDiv_;
        SetDivX(x);
        SetDivY(y);
    }

    void SetPixelX(int v) { m_pixelX = std::clamp(v, 5, 1000); }
    void SetPixelY(int v) { m_pixelY = std::clamp(v, 5, 1000); }
    void SetCmX(double v) { m_cmX = ClampD(v, 0.1, 100.0); }
    void SetCmY(double v) { m_cmY = ClampD(v, 0.1, 100.0); }
    void SetMmX(double v) { m_mmX = ClampD(v, 1.0, 1000.0); }
    void SetMmY(double v) { m_mmY = ClampD(v, 1.0, 1000.0); }
    void SetInchX(double v) { m_inchX = ClampD(v, 0.1, 100.0); }
    void SetInchY(double v) { m_inchY = ClampD(v, 0.1, 100.0); }
    void SetDivX(int v) { m_divX = std::clamp(v, 1, 100); }
    void SetDivY(int v) { m_divY = std::clamp(v, 1, 100); }
    void SetSubdiv(int v) { m_subdiv = std::clamp(v, 1, 10); }

    void SetUnit(int unit) { m_unit = unit; }
    int Unit() const { return m_unit; }
    bool UnitPixel() const { return m_unit == UnitPixel_; }
    bool UnitCm() const { return m_unit == UnitCm_; }
    bool UnitMm() const { return m_unit == UnitMm_; }
    bool UnitDiv() const { return m_unit == UnitDiv_; }
    bool UnitInch() const { return m_unit == UnitInch_; }

    void SetEnabled(bool on) { m_enabled = on; }
    bool Enabled() const { return m_enabled; }
    // Drawn from PixelGridZoom() up; stronger lines every PixelGridUnit() pixels.
    void SetPixelGrid(bool on) { m_pixelGrid = on; }
    bool PixelGrid() const { return m_pixelGrid; }
    void SetPixelGridUnit(int n) { m_pixelGridUnit = n; }
    int PixelGridUnit() const { return m_pixelGridUnit; }
    void SetPixelGridZoom(double zoom) { m_pixelGridZoom = zoom; }
    double PixelGridZoom() const { return m_pixelGridZoom; }

    int PixelX() const { return m_pixelX; }
    int PixelY() const { return m_pixelY; }
    double CmX() const { return m_cmX; }
    double CmY() const { return m_cmY; }
    double MmX() const { return m_mmX; }
    double MmY() const { return m_mmY; }
    double InchX() const { return m_inchX; }
    double InchY() const { return m_inchY; }
    int DivX() const { return m_divX; }
    int DivY() const { return m_divY; }
    int Subdiv() const { return m_subdiv; }

    // Millimetre lines (and millimetre snapping) are added to a 1 cm grid once a
    // centimetre covers at least 100 screen pixels.
    bool ShowMiliGrid(double zoom, int dpi) const
    {
        if (m_cmX != 1.0 || m_cmY != 1.0) return false;
        return Cm2Pixel(std::min(m_cmX, m_cmY), dpi) * zoom >= 100.0;
    }

private:
    // NaN goes to the low end.
    static double ClampD(double v, double lo, double hi) { return !(v >= lo) ? lo : std::min(v, hi); }

    int m_unit = UnitCm_;
    bool m_enabled = true;
    int m_pixelX = 100, m_pixelY = 100;
    double m_cmX = 1.0, m_cmY = 1.0;
    double m_mmX = 10.0, m_mmY = 10.0;
    double m_inchX = 1.0, m_inchY = 1.0;
    int m_divX = 2, m_divY = 2;
    int m_subdiv = 1;
    bool m_pixelGrid = true;
    int m_pixelGridUnit = 8;
    double m_pixelGridZoom = 6.0;
};

} // namespace zelk
