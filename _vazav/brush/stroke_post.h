// A brush's settings for reshaping the pressure of a finished stroke: multipliers
// by input kind, fade-in and fade-out, and ink pools at either end. The work
// itself is CStroke::ApplyPostProcess.
#pragma once

#include <string>

namespace zelk {

class CStrokePP {
public:
    enum TFadeFunction : int { FadeLinear = 0, FadeSmooth = 1 };
    enum TInkFunction : int { InkLinear = 0, InkDrop = 1 };

    // Stored in brush files as "pp", "ppStylusMul", ... by the brush record.
    bool m_enabled = false;
    double m_stylusMul = 1.0;
    double m_fingerMul = 1.0;
    double m_fadeIn = 0.5;  // fraction of the stroke length
    double m_fadeOut = 0.5; // fraction of the stroke length
    int m_fadeFunction = FadeSmooth;
    double m_inkInLen = 0.0; // fraction of the stroke length
    double m_inkInAdd = 0.0;
    double m_inkInRandom = 0.0;
    double m_inkOutLen = 0.0; // fraction of the stroke length
    double m_inkOutAdd = 0.0;
    double m_inkOutRandom = 0.0;
    int m_inkFunction = InkDrop;

    // Neutral settings; the enabled switch stays.
    void Clear();
    void SetMul(double stylus, double finger);
    // Lengths clamped to 0..1 and scaled down together when they add up past 1.
    void SetFadeInOut(double in, double out, int function);
    void SetInkPool(double inLen, double inAdd, double inRandom, double outLen, double outAdd,
                    double outRandom, int function);
    // The fade envelope at stroke fraction s times x, in 0..1.
    double GetFade(double s, double x) const;
    double FadeEnvelope(double s) const;

    // Presets; none touches the enabled switch.
    void SetFadeInOutPreset();
    void SetInkPoolPreset();
    void SetDrawingLetterPreset();

    // Keywords of the function kinds, compared exactly; unknown text gives 0.
    static const char* FadeFunction2Str(int function);
    static int Str2FadeFunction(const std::string& s);
    static const char* InkFunction2Str(int function);
    static int Str2InkFunction(const std::string& s);
};

} // namespace zelk
