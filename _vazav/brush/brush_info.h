// The complete parameter record of one brush: type, size, opacity, blend mode,
// pressure response, smoothing and the per-type parameter slots. Lists, files,
// editors, pen-layer stroke objects and the stroke engine copy it freely; the
// images it names are not owned by it.
#pragma once

#include "_vazav/brush/brush_param_type.h"
#include "_vazav/brush/brush_slot.h"
#include "_vazav/brush/brush_unified.h"
#include "_vazav/brush/input_control.h"
#include "_vazav/brush/stroke_post.h"
#include "zelk/blend/blend_mode.h"
#include "zelk/core/pixel.h"

#include <atomic>
#include <cmath>
#include <string>

namespace zelk {

class CBrushInfo {
public:
    // The size a size control gives for one base size and minimum ratio, the
    // control asked once for a walk that sizes every sample. At is what Size and
    // SizeU give, bit for bit: both are built on it.
    class CSizeRule {
    public:
        // realSpeed false reads the speed curve at the middle, as the stroke-wide size does.
        CSizeRule(const CBrushInputControl& control, double base, double m, bool realSpeed);
        double At(double p, double speed) const
        {
            if (m_kind == KindBase) return m_base;
            // Before Activate the raw pressure is the factor.
            if (m_kind == KindRaw) return m_base * (m_min + m_rest * p);
            double f = 1.0;
            if (m_pressure != CurveOff) {
                if (p < 0.0 || p > 1.0)
                    f = 1.0;
                else if (m_pressure == CurveIdentity)
                    f = p;
                else
                    f = m_control->Lookup(CBrushInputControl::SourcePressure, p);
            }
            if (m_speed == SpeedFixed)
                f *= m_speedFactor;
            else if (m_speed != CurveOff && speed >= 0.0 && speed <= 1.0)
                f *= m_speed == CurveIdentity ? speed
                                              : m_control->Lookup(CBrushInputControl::SourceSpeed, speed);
            return m_scale * f + m_offset;
        }

    private:
        enum TKind : int { KindBase, KindRaw, KindCurve };
        enum TCurve : int { CurveOff, CurveIdentity, CurveTable, SpeedFixed };
        const CBrushInputControl* m_control;
        TKind m_kind = KindCurve;
        TCurve m_pressure = CurveOff;
        TCurve m_speed = CurveOff;
        double m_base;
        double m_min;
        double m_rest;
        double m_scale;
        double m_offset;
        double m_speedFactor = 1.0;
    };

    static constexpr double MIN_SIZE = 0.1;
    static constexpr double MAX_SIZE = 2000.0;
    // The longest name a brush read from a file keeps: far beyond what a list shows,
    // and short enough that a list of imported brushes stays within what its file's
    // reader takes.
    static constexpr size_t MAX_NAME = 256;

    // Process-wide counter for unique ids; tells brushes apart while running only.
    static std::atomic<int> g_uniqueID;

    CBrushInfo();

    void Initialize();
    void Copy(const CBrushInfo* other) { *this = *other; }
    void UpdateUniqueID() { m_uniqueID = g_uniqueID.fetch_add(1, std::memory_order_relaxed); }
    int UniqueID() const { return m_uniqueID; }

    TBrushType Type() const { return m_type; }
    bool IsUnified() const { return m_type == BrushUnified; }
    bool IsProgram() const { return m_type == BrushProgram; }
    bool IsLiquify() const { return m_type == BrushLiquify; }
    bool IsEraser() const { return m_type == BrushEraser; }

    // Dispatches 0..19 to the switches below; anything else, liquify included,
    // changes nothing. A switch to the current type keeps its slots.
    void SetType(TBrushType type);
    void SetPen();
    void SetAir();
    void SetWC();
    void SetEraser();
    void SetDot();
    void SetEdge();
    void SetEdge2();
    void SetBlur();
    void SetFinger();
    void SetMix();
    void SetProgram();
    void SetBitmap();
    void SetBitmapWC();
    void SetScatter();
    void SetScatterWC();
    void SetScatterMix();
    void SetStamp();
    void SetPattern();
    void SetRoller();
    void SetUnified();
    void SetLiquify();

    // Slot installers; none changes the slot count or the type, and an index
    // outside 0..9 is skipped.
    void SetDefaultPropRot(int along, int angle, int random, bool randomOn);
    void SetDefaultPropJitter(int colour, int hue, bool on);
    void SetDefaultPropParticle(int strength, int size, int random, bool dense);
    void SetDefaultPropWc(int mix, int refill);

    // Size in use and the size the brush returns to, clamped to MIN_SIZE..MAX_SIZE.
    void SetSize(double size, bool alsoSaved);
    void SetSizeTemp(double size);
    void SetSizeMin(double ratio);
    // Size, saved size, pressure switches and minimum ratio as given (a preset's
    // values are trusted).
    void SetStatus(double size, bool pressureToSize, bool pressureToOpacity, double minRatio);
    void ForceSize();

    double Size() const { return m_size; }
    double Size(double p) const { return Size(m_size, p); }
    double Size(double base, double p) const;
    double SavedSize() const { return m_savedSize; }
    double SizeMin() const { return m_sizeMin; }

    // Size of unified stroke 0..2 at pressure p and speed; SizeU(stroke) at full
    // pressure.
    double SizeU(int stroke, double base, double p, double speed) const;
    double SizeU(int stroke) const;
    // SizeU of the stroke at this base, asked once.
    CSizeRule SizeRuleU(int stroke, double base) const
    {
        return CSizeRule(m_unified.Stroke(stroke).m_sizeControl, base, m_sizeMin, true);
    }

    // The pressure switches of the first unified stroke's size and opacity curves,
    // which every type draws with.
    bool PressureToSize() const { return Stroke0().m_sizeControl.Enabled(CBrushInputControl::SourcePressure); }
    bool PressureToOpacity() const { return Stroke0().m_opacityControl.Enabled(CBrushInputControl::SourcePressure); }
    void SetPressureToSize(bool on) { Stroke0().m_sizeControl.SetEnabled(CBrushInputControl::SourcePressure, on); }
    void SetPressureToOpacity(bool on)
    {
        Stroke0().m_opacityControl.SetEnabled(CBrushInputControl::SourcePressure, on);
    }
    CBrushUnifiedStroke& Stroke0() { return m_unified.Stroke(0); }
    const CBrushUnifiedStroke& Stroke0() const { return m_unified.Stroke(0); }
    // The first tip of the first stroke: its soft edge serves every type.
    bool FirstTipSoftEdge(int stroke = 0) const;

    double Control(double p) const { return Power(p, m_control); }
    double GammaSize(double p) const { return Power(p, m_gammaSize); }
    double GammaOpacity(double p) const { return Power(p, m_gammaOpacity); }
    int Opacity8() const { return int(m_opacity * 255.0); }
    int Opacity16() const { return int(m_opacity * 65535.0); }

    // Densities for drawing onto 16-, 8- and 1-bit layers from the plain average y.
    static int Color16(TBpp32 c);
    static int Color8(TBpp32 c);
    static bool Color1(TBpp32 c);

    // Index in the editor's blend-mode list, 0 for a mode not offered; with the
    // flag pass-through takes index 0 and the others move up by one.
    static int Blend2IndexMH(TBlendMode mode, bool withThrough);
    static TBlendMode Index2BlendMH(int index, bool withThrough);
    static int BlendListCount();

    // Lookup tables of the six curve sets of every unified stroke (the
    // tip-selection curves excepted).
    void Activate();
    void Deactivate();
    bool Active() const { return m_active; }

    // First tip file and texture file of the first stroke and the slot block's
    // file name, joined without separators.
    std::wstring FileNameString() const;

    // Dab spacing as a fraction of the dab size; always above 0.
    static double GetUpdateStep(const CBrushInfo* info, TBrushType type, int stroke);

    bool SoftEdgeEnabled() const;
    bool RedrawEnabled() const { return true; }
    bool DitherEnabled() const;
    bool ExtendType(int stroke) const;
    bool CanKeepEdge() const;
    bool TypeEdge() const { return m_type == BrushEdge || m_type == BrushEdge2; }
    bool UseBitmapFile() const;
    bool UseTextureFile() const;
    bool UseWC() const;
    bool Fading() const;
    bool BlendEnabled() const;
    bool ApplyColor() const;
    bool TypeBitmap() const { return m_type == BrushBitmap || m_type == BrushBitmapWC; }
    bool TypeScatter() const { return m_type >= BrushScatter && m_type <= BrushScatterMix; }
    bool TypeEraseThrough() const;
    bool DrawScatter(int stroke) const;

    std::wstring m_name = L"NONAME";
    int m_group = -1;
    int m_blend = BlendNormal;
    double m_opacity = 1.0;
    int m_interpolation = 0; // 0 application setting, 1 linear, 2 Catmull-Rom
    double m_control = 1.0;
    int m_correction = -1; // smoothing window; -1 the application's setting
    double m_gammaSize = 1.0;
    double m_gammaOpacity = 1.0;
    CBrushProperty m_prop;
    CBrushUnified m_unified;
    // Stroke post-processing: the fade preset, switched off, on a new record.
    CStrokePP m_postProcess;
    // The stamp brush's source: the picked point minus the start of the first stroke
    // after picking it, in pixels.
    int m_stampOfsX = 0;
    int m_stampOfsY = 0;

private:
    static double Power(double p, double e)
    {
        if (p < 0.0) return 0.0;
        return e != 1.0 ? std::pow(p, e) : p;
    }
    // Type and slot count; false when the record already has the type.
    bool Switch(TBrushType type, int slots);

    TBrushType m_type = BrushPen;
    int m_uniqueID = 0;
    bool m_active = false;
    double m_size = 10.0;
    double m_savedSize = 10.0;
    double m_sizeMin = 0.0;
};

} // namespace zelk
