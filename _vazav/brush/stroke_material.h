// Brush tips: the images of bitmap tips (materials) and the vector shapes of path
// tips. A material keeps its image twice, as colour and as ink density, each with
// a pyramid, since the dab renderer reads whichever suits the target and a level
// close to the dab's size. A brush points at a material set it does not own.
#pragma once

#include "zelk/blend/polygon_fill.h"
#include "zelk/core/bezier_path.h"
#include "zelk/core/image.h"
#include "zelk/core/mipmap_plain.h"

#include <algorithm>
#include <memory>
#include <string>

namespace zelk {

class CStrokeMaterial {
public:
    // 1 x 1 images of 0.
    CStrokeMaterial();
    CStrokeMaterial(const CStrokeMaterial&) = delete;
    CStrokeMaterial& operator=(const CStrokeMaterial&) = delete;

    // The image copied into the colour form, the density form built from it, both
    // pyramids rebuilt. Density is 255 minus the luminance of the pixel laid over
    // opaque white, so a dark opaque pixel inks fully and a transparent one not at
    // all. False, with the fresh 1 x 1 state, when the image is null or cannot be
    // copied.
    bool Set(const CImage32* image, const std::wstring& name, int index);
    bool Set(const CImage32* image, int index) { return Set(image, std::wstring(), index); }

    const std::wstring& FileName() const { return m_fileName; }
    int Index() const { return m_index; }
    // Some pixel of the image has alpha below 255.
    bool Translucent() const { return m_translucent; }

    const CImage32& Image() const { return m_image; }
    const CImage8& Density() const { return m_density; }
    // Level 0 is the image itself, level k (1 ... 10) ceil(side / 2^k).
    const CMipmap<CImage32>& ImageMipmap() const { return m_imageMipmap; }
    const CMipmap<CImage8>& DensityMipmap() const { return m_densityMipmap; }
    int MaxSide() const { return std::max(m_image.Width(), m_image.Height()); }

private:
    void Reset();

    std::wstring m_fileName;
    int m_index = 0;
    bool m_translucent = false;
    CImage32 m_image;
    CMipmap<CImage32> m_imageMipmap;
    CImage8 m_density;
    CMipmap<CImage8> m_densityMipmap;
};

// The tip images of one brush, picked by index. Slot 0 always holds a material.
class CStrokeMaterialMulti {
public:
    static constexpr int SLOT_COUNT = 64;

    CStrokeMaterialMulti();
    CStrokeMaterialMulti(const CStrokeMaterialMulti&) = delete;
    CStrokeMaterialMulti& operator=(const CStrokeMaterialMulti&) = delete;

    // Frees slots 1 ... 63.
    void Clear();
    int Num() const;

    // A new material in the slot; other slot numbers are ignored. False when
    // ignored or when the image could not be taken (the slot then holds an empty
    // material, slot 0 included).
    bool Set(const CImage32* image, const std::wstring& name, int slot, int index);
    bool Set(const CImage32* image, int slot, int index) { return Set(image, std::wstring(), slot, index); }

    // Longer side of the slot's image over the longest of all loaded ones; 1 for a
    // slot outside 0 ... 63 or an empty one.
    double GetZ(int slot) const;

    // Slots outside 0 ... 63 read slot 0, and so do empty ones. scale, when given,
    // receives GetZ of the slot read.
    const CStrokeMaterial* SafeSM(int i, double* scale) const;
    const CStrokeMaterial* SM(int i) const { return SafeSM(i, nullptr); }
    // i modulo the number of loaded materials, resp. of the brush's tips.
    const CStrokeMaterial* SM_Old(int i, double* scale) const;
    const CStrokeMaterial* SM_Unified(int i, double* scale, int tipCount) const;

    const CStrokeMaterial* Slot(int slot) const
    {
        return slot >= 0 && slot < SLOT_COUNT ? m_slots[slot].get() : nullptr;
    }

private:
    std::unique_ptr<CStrokeMaterial> m_slots[SLOT_COUNT];
};

// The shape of a path tip: SVG path data, fitted to the unit square so that the
// dab renderer scales it to the dab size and turns it about (0.5, 0.5).
class CStrokePath {
public:
    CStrokePath() = default;

    // Stores the text and parses it.
    void Set(const std::string& text);
    // Parses the stored text again.
    void Set() { SetBezier(); }
    // Parsed and fitted, or left unparsed with an empty path for an empty text,
    // text that is not path data, or a path without extent.
    bool SetBezier();
    void SetDefault(bool parse);
    void Clear();

    bool Enabled() const { return m_parsed; }
    void SetRule(CPolygonInfo::TRule rule) { m_rule = rule == CPolygonInfo::NON_ZERO ? rule : CPolygonInfo::EVEN_ODD; }
    CPolygonInfo::TRule Rule() const { return m_rule; }
    // "evenOdd", "nonZero"; any other keyword changes nothing.
    const char* RuleString() const { return m_rule == CPolygonInfo::NON_ZERO ? "nonZero" : "evenOdd"; }
    void SetRule(const std::string& keyword);
    const std::string& SVGPath() const { return m_text; }
    CBezierPath& BezierPath() { return m_path; }
    const CBezierPath& BezierPath() const { return m_path; }

    static const char* PathDefault();
    static const char* PathRect();
    static const char* PathDiamond();
    static const char* PathHeart();

private:
    bool m_parsed = false;
    CPolygonInfo::TRule m_rule = CPolygonInfo::EVEN_ODD;
    std::string m_text = PathDefault();
    CBezierPath m_path;
};

} // namespace zelk
