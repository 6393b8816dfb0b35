// The multi-tip brush: up to three strokes drawn together, each a list of tips
// (circles, tip images or vector paths) with its own spacing, curves, colour
// source, mixing, scattering, offset, jitter and texture. Every brush record
// carries one; the older brush types read the first stroke's curves, texture and
// first tip's soft edge from it. The images and material sets it points at are
// owned elsewhere (the stroke engine and the preset service keep them alive).
#pragma once

#include "_vazav/brush/input_control.h"
#include "_vazav/brush/stroke_material.h"
#include "zelk/blend/blend_mode.h"
#include "zelk/core/image.h"
#include "zelk/core/pixel.h"

#include <string>
#include <vector>

namespace zelk {

class CBrushUnifiedTip {
public:
    enum TType : int { TypeCircle_ = 0, TypeBmp_ = 1, TypePath_ = 2 };
    enum TDrawColor : int { DrawColorFore_ = 0, DrawColorBG_ = 1, DrawColorSpec_ = 2, DrawColorMat_ = 3, DrawColorTrans_ = 4 };

    CBrushUnifiedTip();

    // Every field back to its default except the path.
    void Clear();
    void ClearRot();
    void ClearFile() { m_file.clear(); }

    void SetType(int type) { m_type = type >= TypeCircle_ && type <= TypePath_ ? type : m_type; }
    // "circle", "bmp", "path"; any other keyword changes nothing.
    void SetType(const std::string& keyword);
    int Type() const { return m_type; }
    std::string TypeString() const;
    bool TypeCircle() const { return m_type == TypeCircle_; }
    bool TypeBmp() const { return m_type == TypeBmp_; }
    bool TypePath() const { return m_type == TypePath_; }

    void SetFile(const std::wstring& file) { m_file = file; }
    const std::wstring& File() const { return m_file; }
    void SetDrawColorStroke(bool on) { m_drawColorStroke = on; }
    bool DrawColorStroke() const { return m_drawColorStroke; }
    void SetDrawColor(int c) { m_drawColor = c >= DrawColorFore_ && c <= DrawColorMat_ ? c : m_drawColor; }
    // "fore", "bg", "spec", "mat"; any other keyword changes nothing.
    void SetDrawColor(const std::string& keyword);
    std::string DrawColorString() const;
    int DrawColor() const { return m_drawColor; }
    bool DrawColorFore() const { return m_drawColor == DrawColorFore_; }
    bool DrawColorBG() const { return m_drawColor == DrawColorBG_; }
    bool DrawColorSpec() const { return m_drawColor == DrawColorSpec_; }
    bool DrawColorMat() const { return m_drawColor == DrawColorMat_; }

    // Every numeric field into its range; readers of outside data end with it.
    void ForceValue();

    int m_type = TypeCircle_;
    std::wstring m_file;
    CStrokePath m_path;
    bool m_drawColorStroke = true;
    int m_drawColor = DrawColorFore_;
    int m_opacityPer = 100;       // 0..100, a factor / 100 in the dab renderer
    int m_mul = 100;              // size percent, 1..1000
    int m_weight = 10;            // random choice weight, 0..1000
    bool m_rotAlong = true;
    double m_rotDeg = 0.0;        // -360..360
    double m_rotRandomPer = 0.0;  // 0..100
    bool m_softEdge = false;
    double m_softEdgeHardness = 1.0; // 0.01..10
    int m_softEdgeMode = 1;       // 0..1
    TBpp32 m_colorSpec;
    CBrushColorJitter m_colorJitter;
};

class CBrushUnifiedStroke {
public:
    enum TMerge : int { MergeNormal_ = 0, MergeClipping_ = 1, MergeMask_ = 2, MergeStencil_ = 3 };
    enum TDraw : int { DrawNormal_ = 0, DrawRoller_ = 1 };
    enum TMixColor : int { MixNone_ = 0, MixWC_ = 1, MixSmudge_ = 2, MixBlur_ = 3 };
    enum TTipIndex : int { TipRepeat = 0, TipPad = 1, TipReflect = 2, TipRandom = 3, TipUnnamed = 4, TipInput = 5 };
    enum TTipOrder : int { TipAscend = 0, TipDescend = 1 };
    enum TTextureOp : int { TextureMul = 0, TextureSub = 1, TextureMul2 = 2 };

    static constexpr double D_WC_AROUND = 70;
    static constexpr double D_WC_BRUSH = 30;
    static constexpr double D_WC_MIX = 70;
    static constexpr double D_WC_WATER = 70;
    static constexpr double D_WC_EXT = 0;
    static constexpr double D_SCATTER_TIMES = 10;
    static constexpr double D_SCATTER_SIZE_PER = 50;
    static constexpr double D_SCATTER_RANDOM_PER = 50;
    static constexpr double D_SCATTER_SPREAD = 1;
    static constexpr double D_SCATTER_POINT_DENSITY_PER = 150;
    static constexpr double D_TEXTURE_EFFECT = 0.5;
    static constexpr double D_INTERVAL_CIRCLE = 0.1;
    static constexpr double D_INTERVAL_BITMAP = 1.0;
    static constexpr double D_INTERVAL_PATH = 1.0;

    static constexpr double MIN_INTERVAL = 0.01;
    static constexpr double MAX_INTERVAL = 10.0;
    // Bounds of the values a brush file can bring: a step's particle count, tip
    // and texture scales and the tip list stay where a dab stays affordable.
    static constexpr double MAX_SCATTER_TIMES = 100.0;
    static constexpr double MAX_TEXTURE_SIZE_MUL = 10.0;
    static constexpr double MIN_TEXTURE_SIZE_MUL = 0.01;
    static constexpr int MAX_TIPS = 64;

    CBrushUnifiedStroke();

    // Every field to its default but the enabled switch; exactly one default tip.
    void Clear();
    // With the flag the texture file and both images are dropped as well.
    void ResetTexture(bool dropFile);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    void SetInput(double pressure, double speed)
    {
        m_inputPressure = pressure;
        m_inputSpeed = speed;
    }
    double InputPressure() const { return m_inputPressure; }
    double InputSpeed() const { return m_inputSpeed; }

    // Mode 2 off, 1 on, 0 the application's choice.
    bool GetAA(bool applicationSetting) const;

    void SetMerge(int m) { m_merge = m >= MergeNormal_ && m <= MergeStencil_ ? m : m_merge; }
    void SetMerge(const std::string& keyword);
    int Merge() const { return m_merge; }
    bool MergeNormal() const { return m_merge == MergeNormal_; }
    bool MergeClipping() const { return m_merge == MergeClipping_; }
    bool MergeMask() const { return m_merge == MergeMask_; }
    bool MergeStencil() const { return m_merge == MergeStencil_; }
    std::string MergeString() const;

    void SetBlend(int mode) { m_blend = mode >= 0 && mode < kBlendModeCount ? mode : int(BlendNormal); }
    int Blend() const { return m_blend; }

    void SetDraw(int d) { m_draw = d == DrawRoller_ ? DrawRoller_ : (d == DrawNormal_ ? DrawNormal_ : m_draw); }
    void SetDraw(const std::string& keyword);
    int Draw() const { return m_draw; }
    bool DrawNormal() const { return m_draw == DrawNormal_; }
    bool DrawRoller() const { return m_draw == DrawRoller_; }
    bool DrawNormalScatter() const { return DrawNormal() && m_scatterEnabled; }
    std::string DrawString() const;

    void SetDrawColor(int c)
    {
        m_drawColor = c >= CBrushUnifiedTip::DrawColorFore_ && c <= CBrushUnifiedTip::DrawColorTrans_ ? c : m_drawColor;
    }
    // "fore", "bg", "spec", "mat", "trans"; any other keyword changes nothing.
    void SetDrawColor(const std::string& keyword);
    int DrawColor() const { return m_drawColor; }
    std::string DrawColorString() const;
    bool DrawColorFore() const { return m_drawColor == CBrushUnifiedTip::DrawColorFore_; }
    bool DrawColorBG() const { return m_drawColor == CBrushUnifiedTip::DrawColorBG_; }
    bool DrawColorSpec() const { return m_drawColor == CBrushUnifiedTip::DrawColorSpec_; }
    bool DrawColorMat() const { return m_drawColor == CBrushUnifiedTip::DrawColorMat_; }
    bool DrawColorTrans() const { return m_drawColor == CBrushUnifiedTip::DrawColorTrans_; }

    void SetMixColor(int m) { m_mixColor = m >= MixNone_ && m <= MixBlur_ ? m : m_mixColor; }
    // "none", "wc", "smudge", "blur"; any other keyword changes nothing.
    void SetMixColor(const std::string& keyword);
    int MixColor() const { return m_mixColor; }
    std::string MixColorString() const;
    bool MixColorNone() const { return m_mixColor == MixNone_; }
    bool MixColorWC() const { return m_mixColor == MixWC_; }
    bool MixColorSmudge() const { return m_mixColor == MixSmudge_; }
    bool MixColorBlur() const { return m_mixColor == MixBlur_; }

    // Clamped to 0.01 .. 10 (a non-finite value keeps the interval).
    void SetInterval(double interval);
    double Interval() const { return m_interval; }
    void SetIntervalPer(int percent) { SetInterval(percent / 100.0); }
    int IntervalPer() const;

    // ---- tips ----
    int TipNum() const { return int(m_tips.size()); }
    // Tip i, appending default tips until it exists; null for i outside 0 .. MAX_TIPS - 1.
    CBrushUnifiedTip* TipAlloc(int i);
    CBrushUnifiedTip* Tip(int i) { return i >= 0 && i < TipNum() ? &m_tips[size_t(i)] : nullptr; }
    const CBrushUnifiedTip* Tip(int i) const { return i >= 0 && i < TipNum() ? &m_tips[size_t(i)] : nullptr; }
    // Refused (false) at MAX_TIPS tips or for a position outside the list.
    bool TipAdd();
    bool TipAdd(int i);
    bool TipDuplicate(int i);
    // The only tip and positions outside the list stay.
    bool TipRemove(int i);
    // Parses every path tip whose path is not parsed yet.
    void TipSetPath();
    const std::vector<CBrushUnifiedTip>& Tips() const { return m_tips; }

    std::string TipIndexString() const;
    void SetTipIndex(const std::string& keyword);
    std::string TipOrderString() const;
    void SetTipOrder(const std::string& keyword);

    // ---- materials (not owned) ----
    void SetMaterial(CStrokeMaterialMulti* set) { m_material = set; }
    CStrokeMaterialMulti* Material() const { return m_material; }
    int MaterialNum() const { return m_material ? m_material->Num() : 0; }
    const CStrokeMaterial* SM(int i) const { return m_material ? m_material->SM(i) : nullptr; }
    const CStrokeMaterial* SM_Unified(int i, double* scale) const
    {
        return m_material ? m_material->SM_Unified(i, scale, TipNum()) : nullptr;
    }
    const CStrokeMaterial* SM_Old(int i, double* scale) const
    {
        return m_material ? m_material->SM_Old(i, scale) : nullptr;
    }

    // ---- texture (images not owned) ----
    void SetTexture(CImage8* texture, CImage8* scaled);
    CImage8* Texture() const { return m_texture; }
    CImage8* Texture2() const { return m_textureScaled; }
    // The scaled copy rebuilt from the texture: size times the multiplier,
    // brightness and contrast, invert. Nothing unless both images are set.
    void UpdateTexture();
    void SetTextureEffect(double e);
    double TextureEffect() const { return m_textureEffect; }
    // The strength at the current inputs through the texture-effect curves, on the
    // 8- and 16-bit scale.
    int TextureEffect8() const;
    int TextureEffect16() const;
    void SetTextureOp(int op) { m_textureOp = op >= TextureMul && op <= TextureMul2 ? op : m_textureOp; }
    int TextureOp() const { return m_textureOp; }
    void SetTextureInvert(bool on) { m_textureInvert = on; }
    bool TextureInvert() const { return m_textureInvert; }
    void SetTextureSizeMul(double m);
    double TextureSizeMul() const { return m_textureSizeMul; }
    void SetTextureRandomOfs(bool on) { m_textureRandomOfs = on; }
    bool TextureRandomOfs() const { return m_textureRandomOfs; }

    bool IsSimpleRoller() const { return TipNum() == 1 && m_tips[0].TypeBmp(); }
    bool IsDrawOnceRoller() const { return false; }
    // The dab needs the stroke's direction.
    bool NeedsDir() const;

    // Every numeric field into its range, the tips included.
    void ForceValue();

    // The six input controls whose tables Activate builds.
    template <class F>
    void ForEachControl(F&& f)
    {
        f(m_sizeControl);
        f(m_opacityControl);
        f(m_wcMixControl);
        f(m_wcWaterControl);
        f(m_wcExtControl);
        f(m_textureEffectControl);
    }

    bool m_enabled = false;
    int m_merge = MergeNormal_;
    int m_blend = BlendNormal;
    int m_draw = DrawNormal_;
    int m_drawColor = CBrushUnifiedTip::DrawColorFore_;
    int m_mixColor = MixNone_;
    double m_interval = D_INTERVAL_CIRCLE;
    std::vector<CBrushUnifiedTip> m_tips;
    CStrokeMaterialMulti* m_material = nullptr;
    double m_inputPressure = 0.0;
    double m_inputSpeed = 0.0;
    double m_opacity = 1.0;                 // 0..1
    bool m_opacityByInterval = false;
    CBrushInputControl m_opacityControl;
    double m_sizeMul = 1.0;                 // 0.01..10
    CBrushInputControl m_sizeControl;
    int m_aa = 0;                           // 0 application, 1 on, 2 off
    int m_aaSoftness = 0;                   // 0..100
    TBpp32 m_colorSpec;
    bool m_prioritizeAA = false;
    double m_ofsXPer = 0.0;                 // -1000..1000
    double m_ofsYPer = 0.0;
    bool m_ofsPressure = false;
    bool m_wcAroundBrush = false;
    int m_wcAround = int(D_WC_AROUND);      // the five 0..100
    int m_wcBrush = int(D_WC_BRUSH);
    int m_wcMix = int(D_WC_MIX);
    int m_wcWater = int(D_WC_WATER);
    int m_wcExt = int(D_WC_EXT);
    CBrushInputControl m_wcMixControl;
    CBrushInputControl m_wcWaterControl;
    CBrushInputControl m_wcExtControl;
    bool m_scatterEnabled = false;
    double m_scatterTimes = D_SCATTER_TIMES;            // 0..MAX_SCATTER_TIMES
    double m_scatterSizePer = D_SCATTER_SIZE_PER;       // 0..1000
    double m_scatterRandomPer = D_SCATTER_RANDOM_PER;   // 0..100
    double m_scatterSpread = D_SCATTER_SPREAD;          // 0..10
    bool m_scatterPoint = false;
    double m_scatterPointDensityPer = D_SCATTER_POINT_DENSITY_PER; // 0..1000
    CBrushColorJitter m_colorJitter;
    double m_pressureMul = 1.0;             // 0..10
    int m_tipIndex = TipRepeat;
    int m_tipOrder = TipAscend;
    CBrushInputControl m_tipControl;
    CImage8* m_texture = nullptr;
    CImage8* m_textureScaled = nullptr;
    std::wstring m_textureFile;
    int m_textureOp = TextureSub;
    double m_textureEffect = D_TEXTURE_EFFECT; // 0..1
    CBrushInputControl m_textureEffectControl;
    bool m_textureInvert = false;
    double m_textureSizeMul = 1.0;
    int m_textureBrightness = 0;            // -100..100
    int m_textureContrast = 0;              // -100..100
    bool m_textureRandomOfs = false;
    double m_scatterCarry = 0.0;
    double m_scatterTotal = 0.0;

private:
    void ResetControls();
};

class CBrushUnified {
public:
    enum TDest : int { DestMono_ = 0, DestColor_ = 1, DestLayer_ = 2 };
    enum TOrder : int { OrderAbove_ = 0, OrderBelow_ = 1 };
    enum TEraseThroughType : int { EraseThroughAll = 0, EraseThroughFolder = 1, EraseThroughSelected = 2 };
    static constexpr int STROKE_COUNT = 3;

    CBrushUnified();
    void Clear();
    void Copy(const CBrushUnified* other) { *this = *other; }

    int Dest() const { return m_dest; }
    void SetDest(int d) { m_dest = d >= DestMono_ && d <= DestLayer_ ? d : m_dest; }
    void SetDest(const std::string& keyword);
    bool DestMono() const { return m_dest == DestMono_; }
    bool DestColor() const { return m_dest == DestColor_; }
    bool DestLayer() const { return m_dest == DestLayer_; }
    std::string DestString() const;

    int Order() const { return m_order; }
    void SetOrder(int o) { m_order = o == OrderBelow_ ? OrderBelow_ : (o == OrderAbove_ ? OrderAbove_ : m_order); }
    void SetOrder(const std::string& keyword);
    bool OrderAbove() const { return m_order == OrderAbove_; }
    bool OrderBelow() const { return m_order == OrderBelow_; }
    std::string OrderString() const;

    bool Eraser() const { return m_eraser; }
    void SetEraser(bool on) { m_eraser = on; }
    bool EraseThrough() const { return m_eraseThrough; }
    void SetEraseThrough(bool on) { m_eraseThrough = on; }
    int EraseThroughType() const { return m_eraseThroughType; }
    void SetEraseThroughType(int t)
    {
        m_eraseThroughType = t >= EraseThroughAll && t <= EraseThroughSelected ? t : m_eraseThroughType;
    }

    // Strokes outside 0..2 read as stroke 0.
    CBrushUnifiedStroke& Stroke(int s) { return m_strokes[Index(s)]; }
    const CBrushUnifiedStroke& Stroke(int s) const { return m_strokes[Index(s)]; }
    int StrokeNum() const;
    // Both indexes clamped to 0..2; only two different enabled strokes swap.
    void ExchangeStroke(int a, int b);

    // What the brush editor offers; s a stroke, t a tip (false outside the list).
    bool DestEnabled() const { return !m_eraser; }
    bool OrderEnabled() const { return !DestLayer() && !m_eraser; }
    bool EraserEnabled() const { return true; }
    bool MixEnabled() const { return DestLayer(); }
    bool MixMixEnabled(int s) const { return DestLayer() && Stroke(s).MixColorWC(); }
    bool MixExtEnabled(int s) const { return MixMixEnabled(s); }
    bool MixWaterEnabled(int s) const { return MixMixEnabled(s) && !Stroke(s).m_prioritizeAA; }
    bool StrokeDrawColorEnabled(int s) const { return Stroke(s).MixColorNone() || Stroke(s).MixColorWC(); }
    bool StrokeSpecColorEnabled(int s) const { return StrokeDrawColorEnabled(s); }
    bool StrokeColorSpecEnabled(int s) const { return Stroke(s).DrawColorSpec(); }
    bool StrokeEnabled(int s) const { return s == 0 || !DestLayer(); }
    bool MergeEnabled(int s) const { return !DestLayer() && StrokeNum() > 1 && s != 0; }
    bool BlendEnabled(int s) const
    {
        return MergeEnabled(s) && (Stroke(s).MergeNormal() || Stroke(s).MergeClipping());
    }
    bool AASoftnessEnabled(int s) const;
    bool IntervalEnabled(int s) const { return Stroke(s).DrawNormal(); }
    bool ScatterEnabled(int s) const { return Stroke(s).DrawNormal(); }
    bool AutoOpacityEnabled(int s) const { return Stroke(s).DrawNormal() && !Stroke(s).m_prioritizeAA; }
    bool ScatterParamEnabled(int s) const { return Stroke(s).DrawNormalScatter(); }
    bool OfsEnabled(int s) const { return s != 0; }
    bool TipIndexOrderEnabled(int s) const { return Stroke(s).TipNum() > 1; }
    bool TipRandWeightEnabled(int s) const { return Stroke(s).m_tipIndex == CBrushUnifiedStroke::TipRandom; }
    bool TipRotateEnabled(int s, int t) const { return TipIs(s, t, [](const CBrushUnifiedTip& x) { return !x.TypeCircle(); }); }
    bool TipMaterialEnabled(int s, int t) const { return TipIs(s, t, [](const CBrushUnifiedTip& x) { return x.TypeBmp(); }); }
    bool TipPathEnabled(int s, int t) const { return TipIs(s, t, [](const CBrushUnifiedTip& x) { return x.TypePath(); }); }
    bool TipColorEnabled(int s, int t) const { return TipIs(s, t, [](const CBrushUnifiedTip& x) { return !x.DrawColorStroke(); }); }
    bool TipColorSpecEnabled(int s, int t) const { return TipIs(s, t, [](const CBrushUnifiedTip& x) { return x.DrawColorSpec(); }); }
    bool TipSoftEdgeEnabled(int s, int t) const { return TipIs(s, t, [](const CBrushUnifiedTip&) { return true; }); }

    void ForceValue();

    int m_dest = DestColor_;
    int m_order = OrderAbove_;
    bool m_eraser = false;
    bool m_eraseThrough = false;
    int m_eraseThroughType = EraseThroughAll;
    CBrushUnifiedStroke m_strokes[STROKE_COUNT];

private:
    static int Index(int s) { return s >= 0 && s < STROKE_COUNT ? s : 0; }
    template <class P>
    bool TipIs(int s, int t, P p) const
    {
        const CBrushUnifiedTip* tip = Stroke(s).Tip(t);
        return tip && p(*tip);
    }
};

} // namespace zelk
