// A named, editable gradient: colour stops (anchors) with their easing, the shape
// settings, a saved default of both for Revert, and the file it was imported from.
// It is never drawn directly: Make turns it into a 65536-entry table (grad_map.h).
//
// Table contract (Make): each neighbouring anchor pair (i, i + 1) with
// s = trunc(pos_i * 65535) < e = trunc(pos_i+1 * 65535) writes entries [s, e):
// entry s + k takes left + trunc((right - left) * f(k / (e - s))) per channel, f the
// easing of anchor i. Entry e of the last pair that wrote, and everything after it,
// take that pair's value at t = 1 (the right anchor, or the left one for a flat
// pair), so a table reaches its last colour. Entries before the first pair's s take
// anchor 0's stored colour. Positions outside 0..1 write only inside the table; NaN
// or huge positions write nothing. A hue rotation (degrees, wrapped to 0..359) runs
// on every written entry in single precision; repeat n (1..32) packs n copies.
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/effect/grad_map.h"

#include <string>
#include <vector>

namespace zelk {

class CGradMapMaker {
public:
    // Where an anchor takes its colour from.
    enum ColorType : int { COLOR_FORE = 0, COLOR_BG = 1, COLOR_SPEC = 2 };
    // The easing from an anchor to the next; values above 5 act as linear.
    enum Interp : int {
        INTERP_FLAT = 0,
        INTERP_LINEAR = 1,
        INTERP_SMOOTH50 = 2,
        INTERP_SMOOTH = 3,
        INTERP_CUBIC = 4,
        INTERP_QUINT = 5,
    };

    struct Anchor {
        double position = 0.0;
        ColorType colorType = COLOR_SPEC;
        TBpp32 color = MakeBpp32(0xFF000000u);
        double opacity = 1.0;
        Interp interp = INTERP_LINEAR;
    };

    struct Property {
        std::wstring name;
        TGradType type = 0;
        TGradSpread spread = 0;
        bool aa = true;
        int hue = 0;
        int repeat = 1;
    };

    CGradMapMaker() = default;

    // The current property reset, then named and shaped; the anchors emptied. The
    // default, has-default and the import file name stay.
    void Init(std::wstring name, TGradType type, TGradSpread spread);
    static void InitProperty(Property& p) { p = Property(); }

    void SetName(std::wstring name) { m_property.name = std::move(name); }
    const std::wstring& GetName() const { return m_property.name; }
    void SetType(TGradType t) { m_property.type = t; }
    TGradType GetType() const { return m_property.type; }
    void SetSpread(TGradSpread s) { m_property.spread = s; }
    TGradSpread GetSpread() const { return m_property.spread; }
    void SetAA(bool aa) { m_property.aa = aa; }
    bool GetAA() const { return m_property.aa; }
    void SetHue(int hue) { m_property.hue = hue; }
    int GetHue() const { return m_property.hue; }
    void SetRepeat(int repeat) { m_property.repeat = repeat; }
    int GetRepeat() const { return m_property.repeat; }
    const Property& GetProperty() const { return m_property; }
    const Property& GetPropertySrc() const { return m_propertySrc; }
    void SetProperty(const Property& p) { m_property = p; }
    void SetPropertySrc(const Property& p) { m_propertySrc = p; }

    void SetHasDefault(bool has) { m_hasDefault = has; }
    bool HasDefault() const { return m_hasDefault; }
    void SetImportFileName(std::wstring file) { m_importFileName = std::move(file); }
    const std::wstring& ImportFileName() const { return m_importFileName; }
    // The import file name, else the gradient's name.
    const std::wstring& ExportFileName() const
    {
        return m_importFileName.empty() ? m_property.name : m_importFileName;
    }

    // ---- anchors; an index out of range gives null ----
    int AnchorNum() const { return int(m_anchors.size()); }
    Anchor* GetAnchor(int i) { return At(m_anchors, i); }
    const Anchor* GetAnchor(int i) const { return At(m_anchors, i); }
    int AnchorSrcNum() const { return int(m_anchorsSrc.size()); }
    Anchor* GetAnchorSrc(int i) { return At(m_anchorsSrc, i); }
    const Anchor* GetAnchorSrc(int i) const { return At(m_anchorsSrc, i); }
    std::vector<Anchor>& Anchors() { return m_anchors; }
    std::vector<Anchor>& AnchorsSrc() { return m_anchorsSrc; }
    const std::vector<Anchor>& Anchors() const { return m_anchors; }
    const std::vector<Anchor>& AnchorsSrc() const { return m_anchorsSrc; }

    void AddAnchor(const Anchor& a) { m_anchors.push_back(a); }
    // Colour from the foreground or background; the stored colour is opaque black.
    void AddAnchor(ColorType type, double opacity, Interp interp, double position);
    // A fixed colour.
    void AddAnchor(TBpp32 color, double opacity, Interp interp, double position);
    // A fixed-colour anchor between anchors i and i + 1, at their mean position with
    // the mean of their resolved colours (floored per channel) and opacities and
    // anchor i's easing. Nothing for i outside 0 .. AnchorNum() - 2.
    void AddAnchor(int i, TBpp32 foreground, TBpp32 background);
    void RemoveAnchor(int i);
    // Mirrors the gradient; a flat step keeps its colour on its own side.
    void InvertAnchor();
    // A list of two or more anchors gets its ends at 0 and 1, and after a flat
    // second-to-last anchor the last one stores that anchor's colour; then, when
    // setDefault, SetAsDefault.
    void Close(std::vector<Anchor>& list, bool setDefault);

    // ---- default and change tracking (doubles compared exactly) ----
    void SetAsDefault();
    void Revert();
    bool Changed() const;
    bool RevertButtonEnabled() const { return Changed() && m_hasDefault; }
    bool DefaultButtonEnabled() const { return Changed(); }
    static bool IsSame(const Property& a, const Property& b);
    static bool IsSame(const Anchor& a, const Anchor& b);

    // ---- tables ----
    // t in [0, 1] replaced by its eased value for anchor a's easing.
    void Interpolate(const Anchor* a, double& t) const;
    // The table from the anchors, the property and the two colours (their alpha
    // unused), widened for the 64-bit table. Fewer than two anchors give a grey
    // ramp to the map's full scale. False, map unchanged, when no table can be had.
    bool Make(CGradMap<TBpp32>* map, TBpp32 foreground, TBpp32 background) const;
    bool Make(CGradMap<TBpp64>* map, TBpp32 foreground, TBpp32 background) const;

private:
    template <class V>
    static auto At(V& v, int i) -> decltype(&v[0])
    {
        return i >= 0 && size_t(i) < v.size() ? &v[size_t(i)] : nullptr;
    }

    Property m_property;
    Property m_propertySrc;
    std::vector<Anchor> m_anchors;
    std::vector<Anchor> m_anchorsSrc;
    bool m_hasDefault = true;
    std::wstring m_importFileName;
};

} // namespace zelk
