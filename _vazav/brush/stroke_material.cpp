/*
 * Turns a tip image into a colour and an ink-density bitmap with a pyramid each, keeps up to 64
 * such materials per set, and parses the outlines of path tips. Lookups by index go through
 * SafeSM, which falls back to slot 0, so the set keeps that slot filled from construction on. A
 * path counts as enabled once SetBezier has parsed and fitted its text.
 */
#include "_vazav/brush/stroke_material.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/core/pixel.h"

#include <algorithm>

namespace zelk {

// ---- CStrokeMaterial ----

CStrokeMaterial::CStrokeMaterial()
{
    // The pyramids are tied to the member images once, here; after that, each change to an image
    // needs an Update, or the pyramid still shows the previous pixels.
    m_imageMipmap.SetSource(&m_image);
    m_densityMipmap.SetSource(&m_density);
    Reset();
}

void CStrokeMaterial::Reset()
{
    m_fileName.clear();
    m_index = 0;
    m_translucent = false;
    m_image.Resize(1, 1);
    m_image.Fill(TBpp32{});
    m_density.Resize(1, 1);
    m_density.Fill(TBpp8{});
    m_imageMipmap.Update();
    m_densityMipmap.Update();
}

bool CStrokeMaterial::Set(const CImage32* image, const std::wstring& name, int index)
{
    // Any failure ends in Reset, so the colour and density images never stay at different sizes.
    if (!image || !m_image.Copy(image) || m_image.Width() != image->Width() ||
        m_image.Height() != image->Height() || !m_density.Resize(image->Width(), image->Height())) {
        Reset();
        return false;
    }
    m_fileName = name;
    m_index = index;
    m_translucent = false;
    const int w = m_image.Width(), h = m_image.Height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const TBpp32 c = m_image.PixelGet(x, y);
            if (c.a < 255) m_translucent = true;
            TBpp32 over;
            // Starting from opaque white makes transparency read as no ink: opaque black gives
            // luminance 0 and density 255, while a fully transparent pixel leaves white and
            // density 0.
            over.argb = 0xFFFFFFFFu;
            PixelSetDA(&over, &c, 255);
            m_density.PixelSetNC(x, y, TBpp8{uint8_t(255 - ARGB2Y(over))});
        }
    }
    if (!m_imageMipmap.Update() || !m_densityMipmap.Update()) {
        Reset();
        return false;
    }
    return true;
}

// ---- CStrokeMaterialMulti ----

CStrokeMaterialMulti::CStrokeMaterialMulti() { m_slots[0] = std::make_unique<CStrokeMaterial>(); }

void CStrokeMaterialMulti::Clear()
{
    // Starts at 1 because SafeSM needs slot 0 as its fallback; the image in slot 0 stays.
    for (int i = 1; i < SLOT_COUNT; ++i) m_slots[i].reset();
}

int CStrokeMaterialMulti::Num() const
{
    int n = 0;
    for (const auto& slot : m_slots) n += slot ? 1 : 0;
    return n;
}

bool CStrokeMaterialMulti::Set(const CImage32* image, const std::wstring& name, int slot, int index)
{
    if (slot < 0 || slot >= SLOT_COUNT) return false;
    // The old material is destroyed before the new image is tried, so pointers obtained earlier
    // for this slot are no longer valid, even when the call fails.
    m_slots[slot] = std::make_unique<CStrokeMaterial>();
    return m_slots[slot]->Set(image, name, index);
}

double CStrokeMaterialMulti::GetZ(int slot) const
{
    const CStrokeMaterial* m = Slot(slot);
    if (!m) return 1.0;
    int longest = 1;
    for (const auto& s : m_slots)
        if (s) longest = std::max(longest, s->MaxSide());
    // With longest sides of 200 and 50 loaded, the slots give 1.0 and 0.25, which keeps the
    // images' relative sizes.
    return double(m->MaxSide()) / double(longest);
}

const CStrokeMaterial* CStrokeMaterialMulti::SafeSM(int i, double* scale) const
{
    if (i < 0 || i >= SLOT_COUNT || !m_slots[i]) i = 0;
    if (scale) *scale = GetZ(i);
    return m_slots[i].get();
}

const CStrokeMaterial* CStrokeMaterialMulti::SM_Old(int i, double* scale) const
{
    const int n = std::max(Num(), 1);
    // The second modulo brings negative indices into range: with n = 3, i = -1 gives -1, then 2.
    return SafeSM(((i % n) + n) % n, scale);
}

const CStrokeMaterial* CStrokeMaterialMulti::SM_Unified(int i, double* scale, int tipCount) const
{
    // A tip count of 0 or less would break the modulo, so at least 1 is used.
    const int n = std::max(tipCount, 1);
    return SafeSM(((i % n) + n) % n, scale);
}

// ---- CStrokePath ----

void CStrokePath::Set(const std::string& text)
{
    Clear();
    m_text = text;
    SetBezier();
}

bool CStrokePath::SetBezier()
{
    m_parsed = false;
    m_path.Clear();
    if (m_text.empty()) return false;
    if (!m_path.SVG_Path(m_text)) {
        // A half-read path would draw a shape nobody wrote.
        m_path.Clear();
        return false;
    }
    const FRECT r = m_path.Rect();
    // One side may be 0, so a straight horizontal or vertical line is accepted. The negated test
    // also rejects a rectangle whose sides are NaN.
    if (m_path.Num() == 0 || !(r.width > 0.0 || r.height > 0.0)) {
        m_path.Clear();
        return false;
    }
    m_path.Fit(0.5, 0.5, 1.0, 1.0);
    m_parsed = true;
    return true;
}

// Without parse the text is stored but Enabled stays false until Set() or SetBezier runs.
void CStrokePath::SetDefault(bool parse)
{
    Clear();
    m_rule = CPolygonInfo::EVEN_ODD;
    m_text = PathDefault();
    if (parse) SetBezier();
}

void CStrokePath::Clear()
{
    // The fill rule is kept, so a new path text is filled by the rule chosen before.
    m_parsed = false;
    m_text.clear();
    m_path.Clear();
}

void CStrokePath::SetRule(const std::string& keyword)
{
    if (keyword == "evenOdd") m_rule = CPolygonInfo::EVEN_ODD;
    else if (keyword == "nonZero") m_rule = CPolygonInfo::NON_ZERO;
}

// The built-in shapes use different coordinate scales, which the fit in SetBezier evens out.
const char* CStrokePath::PathDefault() { return "M 0 0 L 10 5 L 0 10 L 3 5 Z"; }
const char* CStrokePath::PathRect() { return "M 0 0 L 10 0 L 10 10 L 0 10 Z"; }
const char* CStrokePath::PathDiamond() { return "M 10 0 L 30 0 L 40 10 L 20 30 L 0 10 Z"; }
const char* CStrokePath::PathHeart()
{
    return "M380.63,32.196C302.639,33.698,264.47,88.893,256,139.075c-8.47-50.182-46.638-105.378-"
           "124.63-106.879C59.462,30.814,0,86.128,0,187.076c0,129.588,146.582,189.45,246.817,286.25"
           "c3.489,3.371,2.668,3.284,2.668,3.284c1.647,2.031,4.014,3.208,6.504,3.208v0.011c0,0,0.006,"
           "0,0.011,0c0,0,0.006,0,0.011,0v-0.011c2.489,0,4.856-1.177,6.503-3.208c0,0-0.821,0.086,"
           "2.669-3.284C365.418,376.526,512,316.664,512,187.076C512,86.128,452.538,30.814,380.63,32.196z";
}

} // namespace zelk
