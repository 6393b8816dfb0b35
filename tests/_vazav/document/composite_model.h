// The composite of a small stack worked out pixel by pixel from the blend formulas
// (written here with plain floor divisions), and builders for such stacks.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk::test {

template <class P>
struct NFull;
template <>
struct NFull<TBpp32> {
    static constexpr uint64_t V = 255;
};
template <>
struct NFull<TBpp64> {
    static constexpr uint64_t V = 65535;
};

// A 32-bit colour at P's depth, and an 8-bit opacity on P's scale.
template <class P>
P Widen(TBpp32 c)
{
    if constexpr (sizeof(P) == 4) return c;
    else return Bpp64(c);
}

template <class P>
uint64_t Op(int alpha)
{
    return sizeof(P) == 4 ? uint64_t(alpha) : uint64_t(alpha) * 257;
}

enum TFormula { FormulaNormal, FormulaMul };

template <class P>
uint64_t Formula(TFormula f, uint64_t d, uint64_t s)
{
    return f == FormulaNormal ? s : d * s / NFull<P>::V;
}

template <class P, class F>
void ForChannels(P& d, const P& s, F&& f)
{
    d.r = decltype(d.r)(f(d.r, s.r));
    d.g = decltype(d.g)(f(d.g, s.g));
    d.b = decltype(d.b)(f(d.b, s.b));
}

// Keep-alpha form: every channel moves towards F(d, s) by a = sa x op / full; the
// destination alpha stays.
template <class P>
void KeepAlpha(TFormula f, P& d, const P& s, uint64_t op)
{
    const uint64_t full = NFull<P>::V, a = uint64_t(s.a) * op / full;
    if (a == 0) return;
    ForChannels(d, s, [&](uint64_t dc, uint64_t sc) { return (dc * (full - a) + Formula<P>(f, dc, sc) * a) / full; });
}

// The DA form onto a partly transparent destination.
inline void DestinationAlpha(TFormula f, TBpp32& d, const TBpp32& s, uint64_t op)
{
    const uint64_t p = op * s.a, a = p / 255, da = d.a;
    const uint64_t l = 255 * da + p - a * da;
    if (l == 0) return;
    if (f == FormulaNormal) {
        const uint64_t h = (255 - a) * da;
        ForChannels(d, s, [&](uint64_t dc, uint64_t sc) { return dc == sc ? dc : (p * sc + dc * h) / l; });
    } else {
        uint64_t w = (l + 510) >> 8;
        if (da != 255) w = da * w / 255;
        ForChannels(d, s, [&](uint64_t dc, uint64_t sc) {
            const uint64_t fc = Formula<TBpp32>(f, dc, sc);
            const uint64_t blend = a <= 254 ? (dc * (255 - a) + fc * a) / 255 : fc;
            if (w >= 255) return blend;
            const uint64_t over = (dc * (255 - a) * da + p * sc) / l;
            return (blend * w + (255 - w) * over) / 255;
        });
    }
    d.a = uint8_t(l / 255);
}

inline void DestinationAlpha(TFormula f, TBpp64& d, const TBpp64& s, uint64_t op)
{
    const uint64_t p = op * s.a, a = p / 65535, da = d.a;
    const uint64_t ra = (p + 65535 * da - a * da) / 65535;
    if (ra == 0) return;
    if (f == FormulaNormal) {
        const uint64_t h = da * (65535 - a) / 65535;
        ForChannels(d, s, [&](uint64_t dc, uint64_t sc) { return dc == sc ? dc : (h * dc + a * sc) / ra; });
    } else {
        const uint64_t w = da == 65535 ? ra : da * ra / 65535;
        const uint64_t k = (65535 - a) * da / 65535;
        ForChannels(d, s, [&](uint64_t dc, uint64_t sc) {
            const uint64_t blend = (dc * (65535 - a) + Formula<TBpp64>(f, dc, sc) * a) / 65535;
            if (w == 65535) return blend;
            const uint64_t over = (dc * k + a * sc) / ra;
            return (blend * w + over * (65535 - w)) / 65535;
        });
    }
    d.a = uint16_t(ra);
}

// A layer's merge type (the DA twin of its mode) as its kernel runs it: the source
// written scaled where the destination is empty, the keep-alpha form where it is
// opaque, the DA form between.
template <class P>
void Merge(TFormula f, P& d, const P& s, uint64_t op)
{
    const uint64_t full = NFull<P>::V;
    if (s.a == 0) return;
    if (d.a == 0) {
        d = s;
        d.a = decltype(d.a)(uint64_t(s.a) * op / full);
    } else if (d.a == full) {
        KeepAlpha(f, d, s, op);
    } else {
        DestinationAlpha(f, d, s, op);
    }
}

template <class P>
P Merged(TFormula f, P d, const P& s, uint64_t op)
{
    Merge(f, d, s, op);
    return d;
}

// Tiled results keep no colour under alpha 0.
inline TBpp32 Clean(TBpp32 p) { return p.a == 0 ? MakeBpp32(0) : p; }

// A clipping layer's plain type onto its group: the destination alpha stays.
template <class P>
void Clip(TFormula f, P& d, const P& s, uint64_t op)
{
    if (f == FormulaNormal ? (s.a != 0 && d.a != 0) : s.argb != 0) KeepAlpha(f, d, s, op);
}

// A mask layer takes sa x op / full of alpha away; inverted, (full - sa) x op / full.
template <class P>
void SubAlpha(P& d, const P& s, uint64_t op, bool inverse)
{
    const uint64_t full = NFull<P>::V;
    uint64_t a = inverse ? full - s.a : s.a;
    if (a == 0) return;
    a = a * op / full;
    d.a = decltype(d.a)(a == full || d.a <= a ? 0 : d.a - a);
}

// A layer-mask value v lowers the alpha by v / 65535 of itself.
inline TBpp32 Masked(TBpp32 s, uint16_t v)
{
    s.a = uint8_t(s.a - (uint64_t(v >> 8) * s.a) / 255);
    return s;
}
inline TBpp64 Masked(TBpp64 s, uint16_t v)
{
    s.a = uint16_t(s.a - (uint64_t(v) * s.a) / 65535);
    return s;
}

// Varied pixels: every alpha class (empty, faint, half, strong, opaque) and colours
// that differ from pixel to pixel and from layer to layer.
inline TBpp32 Pix32(int seed, int x, int y)
{
    static const uint8_t alphas[] = {0, 1, 60, 128, 200, 254, 255, 255};
    const unsigned h = unsigned(seed * 73 + x * 29 + y * 113 + 7);
    return Argb(alphas[(h / 3 + unsigned(x)) % 8], uint8_t(h * 37), uint8_t(h * 91 + 17),
                uint8_t(h * 53 + 101));
}
inline TBpp64 Pix64(int seed, int x, int y)
{
    static const uint16_t alphas[] = {0, 1, 300, 32768, 50000, 65534, 65535, 65535};
    const unsigned h = unsigned(seed * 73 + x * 29 + y * 113 + 7);
    return Argb64(alphas[(h / 3 + unsigned(x)) % 8], uint16_t(h * 3701), uint16_t(h * 9109 + 17),
                  uint16_t(h * 5303 + 101));
}
template <class P>
P Pix(int seed, int x, int y);
template <>
inline TBpp32 Pix<TBpp32>(int seed, int x, int y) { return Pix32(seed, x, y); }
template <>
inline TBpp64 Pix<TBpp64>(int seed, int x, int y) { return Pix64(seed, x, y); }

// A document and its layers, built bottom to top.
struct NStack {
    NDoc doc;
    CVazavEngine& e = doc.e;

    NStack(int w, int h) : doc(w, h) {}

    CVazavLayer* Add(TLayerType kind)
    {
        const int id = e.NextLayerID();
        CVazavLayer* layer = AddKind(e, kind, L"L");
        if (layer) layer->SetID(id);
        return layer;
    }
    // A folder over layers added before it (its contents lie below it).
    CVazavLayer* Folder(const std::vector<CVazavLayer*>& contents)
    {
        CVazavLayer* folder = Add(LayerFolder);
        for (CVazavLayer* layer : contents) layer->SetParentID(folder->ID());
        return folder;
    }
    // Every pixel of the layer's 32- or 64-bit image from Pix(seed, x, y).
    template <class P>
    void Paint(CVazavLayer* layer, int seed)
    {
        for (int y = 0; y < e.Height(); ++y)
            for (int x = 0; x < e.Width(); ++x) {
                if constexpr (sizeof(P) == 4) Poke(layer->Img32(), x, y, Pix32(seed, x, y));
                else Poke(layer->Img64(), x, y, Pix64(seed, x, y));
            }
    }

    // A colour layer of P's depth painted from Pix(seed, x, y).
    template <class P>
    CVazavLayer* AddPainted(int seed)
    {
        CVazavLayer* layer = Add(sizeof(P) == 4 ? Layer32Bpp : Layer64Bpp);
        Paint<P>(layer, seed);
        return layer;
    }

    CImage32 Render32(const CRasterizeOption& opt)
    {
        CImage32 out;
        out.Resize(e.Width(), e.Height());
        e.Raster()->Rasterize(&out, &opt, nullptr);
        return out;
    }
    CImage64 Render64(const CRasterizeOption& opt)
    {
        CImage64 out;
        out.Resize(e.Width(), e.Height());
        e.Raster()->Rasterize(&out, &opt, nullptr);
        return out;
    }
    template <class P>
    auto Render(const CRasterizeOption& opt)
    {
        if constexpr (sizeof(P) == 4) return Render32(opt);
        else return Render64(opt);
    }
};

inline CRasterizeOption Background(TBpp32 c)
{
    CRasterizeOption opt;
    opt.bgColor = c;
    return opt;
}

inline std::string Str(TBpp32 p)
{
    return "(a " + std::to_string(p.a) + " r " + std::to_string(p.r) + " g " + std::to_string(p.g) +
           " b " + std::to_string(p.b) + ")";
}
inline std::string Str(TBpp64 p)
{
    return "(a " + std::to_string(p.a) + " r " + std::to_string(p.r) + " g " + std::to_string(p.g) +
           " b " + std::to_string(p.b) + ")";
}

} // namespace zelk::test
