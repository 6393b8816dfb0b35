// Process-wide engine switches: the blend-gamma switch of the brush and layer blits,
// and the interface scale, by which every
// interface-sized part the engine draws (rulers, handles, margins) is enlarged.
//
// The scale is the screen's device pixel ratio, its logical DPI over 96, so a
// normal screen gives 1.0 and a 192-DPI one 2.0. It is set once at start-up,
// before any view exists, and only read afterwards.
#pragma once

namespace zelk {

class CDirtyRect;

class CVazav {
public:
    // Logical DPI over 96; 1.0 for a DPI that is not a positive finite number.
    static double UIMagForDpi(double logicalDpi);
    // The scale of the primary screen; 1.0 without a GUI application or screen.
    static double ScreenUIMag();

    // Non-finite or non-positive values store 1.0; others are kept within 0.25 ... 16.
    static void SetUIMag(double scale);
    static double UIMag() { return m_uiMag; }
    // n interface pixels at the scale, rounded up.
    static int MagInt(int n);
    static double MagDouble(double v) { return v * m_uiMag; }
    // n doubled once for each of the scales 2, 4 and 8 that the interface reaches.
    static int MagShift(int n)
    {
        return m_uiMag >= 8.0 ? n * 8 : m_uiMag >= 4.0 ? n * 4 : m_uiMag >= 2.0 ? n * 2 : n;
    }

    // How a layer is composed: 3 it opens a clipping group (plain into its group
    // buffer), else 2 a masking layer (alpha taken away in the group buffer), else 1
    // a clipping layer (its clip blend in the group buffer), else 0 merged into its target.
    static int MergeType(bool clipping, bool masking, bool clipBase)
    {
        return clipBase ? 3 : masking ? 2 : clipping ? 1 : 0;
    }

    // Whether blits blend in gamma; copied into the blit records that honour it.
    static bool BlendGamma() { return g_blendGamma; }
    static void SetBlendGamma(bool on) { g_blendGamma = on; }

    static inline bool g_blendGamma = false;

    // Whether a blit follows the dirty cells rather than their bounding rectangle:
    // never while the switch is off; always for several symmetric copies; for one
    // copy only over a bound of more than 16383 pixels whose cells fill less than
    // 51 % of it.
    static bool UseUpdateDirty(const CDirtyRect* dirty, bool single);
    static inline bool g_updateDirty = true;

private:
    static double m_uiMag;
};

} // namespace zelk
