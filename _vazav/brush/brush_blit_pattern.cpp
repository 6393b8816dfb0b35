// The pattern brush: a tiling image (the first unified stroke's material, or else
// the engine's stamp pattern images) laid into the restored layer by the stroke's
// density. The pattern is read with wrap-around at the layer position, so it stays
// fixed to the layer while the stroke moves over it. One row walk serves the three
// depths; what a pattern pixel means per depth is the pixel function of each.
#include "_vazav/brush/brush_blit_special.h"
#include "_vazav/brush/brush_blit_steps.h"
#include "zelk/blend/dab_span_fill.h"

#include <algorithm>
#include <type_traits>

namespace zelk {

using namespace brush_blit_detail;

namespace {

// Paints a repeating image into a 32, 8 or 1 bit layer, weighted by the engine's 8-bit density
// buffer. Each entry point reads its brush switches once and hands PatternRows a per-pixel
// function. PatternRows picks the images, lets RewriteRows cut the rectangle into spans, gathers
// density and pattern for a span, then calls that function where density is above 0. The three
// functions differ in how brightness or alpha becomes ink, and in what a pattern pixel without ink
// does to the layer. Pixels change in place, so the result depends on what the layer already
// holds.
template <class T>
bool Usable(const T* img)
{
    return img && img->Width() > 0 && img->Height() > 0;
}

// out[0 .. n) := img at (x + i, y), both wrapped into the image.
template <class T>
void GatherLoop(const T& img, int64_t x, int64_t y, int n, typename T::PixelType* out)
{
    const int w = img.Width(), h = img.Height();
    // The second modulo serves negative positions, where % leaves a negative remainder: with h =
    // 10, y = -3 gives -3 + 10 = 7. The size must not be 0, which is why sources pass Usable
    // first.
    const int py = int((y % h + h) % h);
    int px = int((x % w + w) % w);
    if constexpr (std::is_same<T, CImage1>::value) {
        for (int i = 0; i < n; ++i, px = px + 1 == w ? 0 : px + 1) out[i] = img.PixelGet(px, py);
    } else {
        const typename T::PixelType* row = img.PixelAddress(0, py);
        // px starts inside the image and steps back to 0 at w, so an image narrower than the span
        // simply repeats. A null row address yields zero pixels.
        for (int i = 0; i < n; ++i, px = px + 1 == w ? 0 : px + 1) out[i] = row ? row[px] : typename T::PixelType{};
    }
}

// What the brush paints with, and one row span of it.
struct NPatternSource {
    const CImage32* matColour = nullptr;
    const CImage8* matDensity = nullptr;
    // The material's colour image decides where it is translucent.
    bool matUsesColour = false;
    const CImage32* p32 = nullptr;
    const CImage8* p8 = nullptr;
    const CImage1* p1 = nullptr;

    // Borrows the image pointers without owning them, so a source must not outlive the engine's or
    // material's images. A material lacking either usable image falls through to the stamp
    // patterns; its pointers may stay set, so test Material() rather than the pointers.
    NPatternSource(const CVazavBrush& engine, const CBrushInfo* brush)
    {
        if (const CStrokeMaterial* m = brush->Stroke0().SM_Old(0, nullptr)) {
            matColour = &m->Image();
            matDensity = &m->Density();
            matUsesColour = m->Translucent();
            if (Material()) return;
        }
        if (Usable(engine.StampPattern32())) p32 = engine.StampPattern32();
        if (Usable(engine.StampPattern8())) p8 = engine.StampPattern8();
        if (Usable(engine.StampPattern1())) p1 = engine.StampPattern1();
    }
    bool Material() const { return Usable(matColour) && Usable(matDensity); }
    bool Any() const { return Material() || p32 || p8 || p1; }
};

// The arrays start uninitialised and only those whose image exists are filled, so a pixel function
// must check the source before reading one. SPAN is a tile's width, the longest span RewriteRows
// hands out.
struct NPatternRow {
    TBpp8 d[SPAN];
    TBpp32 matColour[SPAN];
    TBpp8 matDensity[SPAN];
    TBpp32 p32[SPAN];
    TBpp8 p8[SPAN];
    TBpp1 p1[SPAN];

    // x and y are plain layer coordinates. Adding the layer offset here, as is done for the
    // density, would shift the pattern against the layer.
    void Gather(const NPatternSource& s, int x, int y, int n)
    {
        if (s.Material()) {
            GatherLoop(*s.matColour, x, y, n, matColour);
            GatherLoop(*s.matDensity, x, y, n, matDensity);
            return;
        }
        if (s.p32) GatherLoop(*s.p32, x, y, n, p32);
        if (s.p8) GatherLoop(*s.p8, x, y, n, p8);
        if (s.p1) GatherLoop(*s.p1, x, y, n, p1);
    }
};

inline TBpp32 OverWhite(TBpp32 c)
{
    TBpp32 w = MakeBpp32(0xFFFFFFFFu);
    PixelSet(&w, &c, 255);
    return w;
}

// D8 of a product of two 8-bit values, as the kernels round it.
inline unsigned Mul255(unsigned t) { return (t + ((t + 1) >> 8) + 1) >> 8; }

// fn(pixel, row, i) for every pixel of rect whose density is not 0.
template <class T, class PixelFn>
bool PatternRows(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect, CImageTile<T>* layer,
                 PixelFn fn)
{
    using P = typename T::PixelType;
    const CImageTile<CImage8>* density = engine.Buffer().m_density8;
    if (!brush || !rect || !layer || !density) return false;
    const NPatternSource source(engine, brush);
    // Without an image there is no ink to lay.
    if (!source.Any()) return false;
    const int ox = engine.LayerOfsX(), oy = engine.LayerOfsY();
    return RewriteRows(*layer, *rect, [&](int x, int y, int n, P* row) {
        NPatternRow s;
        GatherRow(*density, int64_t(x) + ox, int64_t(y) + oy, n, s.d);
        // Leaving early spares the pattern reads and keeps the row unchanged, so an absent tile is
        // not allocated for it.
        if (std::all_of(s.d, s.d + n, [](TBpp8 v) { return v.v == 0; })) return;
        s.Gather(source, x, y, n);
        for (int i = 0; i < n; ++i)
            if (s.d[i].v) fn(row[i], source, s, i);
    });
}

} // namespace

bool PatternBlt32(CVazavBrush& engine, const CBrushInfo* brush, const CVazavBrushUpdateInfo* info,
                  const NRECT* rect)
{
    if (!brush || !info) return false;
    const bool fore = brush->m_prop.Value(0) == 1;
    const bool tone = brush->m_prop.Value(1) == 1;
    const bool erase = engine.TmpEraser();
    const bool protect = engine.ProtectAlpha();
    // This colour shows wherever the pattern supplies only alpha: black unless the foreground
    // switch is on.
    const TBpp32 base = fore ? info->m_color : MakeBpp32(0xFF000000u);
    return PatternRows(engine, brush, rect, engine.Buffer().m_layer32,
                       [&](TBpp32& p, const NPatternSource& src, const NPatternRow& s, int i) {
                           TBpp32 c = base;
                           if (src.Material()) {
                               if (fore) c.a = s.matDensity[i].v;
                               else c = s.matColour[i];
                           } else {
                               if (src.p32) {
                                   // Dark pattern pixels become opaque ink and white ones vanish.
                                   // Laying the pixel over white first makes a translucent one
                                   // count as lighter.
                                   if (fore) c.a = uint8_t(255 - ARGB2Y2(OverWhite(s.p32[i])));
                                   else c = s.p32[i];
                               }
                               // When several stamp images exist, the later ones replace only the
                               // alpha, the 1-bit image last, while a colour taken from the 32-bit
                               // image stays.
                               if (src.p8) c.a = s.p8[i].v;
                               if (src.p1) c.a = s.p1[i].v & 1 ? 255 : 0;
                           }
                           if (tone) {
                               // A tone is black ink whose alpha grows with darkness: alpha 200 at
                               // brightness 55 gives 200 * 200 / 255 = 156. A white colour
                               // therefore lays nothing.
                               const unsigned a = Mul255(unsigned(c.a) * (255u - ARGB2Y(c)));
                               c = MakeBpp32(a << 24);
                           }
                           const unsigned d = s.d[i].v;
                           // The eraser is tested before alpha protection, so it lowers alpha even
                           // on a protected layer.
                           if (erase) {
                               const unsigned amount = unsigned(c.a) * d;
                               // Only alpha falls, the colour stays. Alpha 128 at density 128
                               // takes off 16384 / 255 = 64; products below 255 would take off 0,
                               // and the result stops at 0.
                               if (amount >= 255) p.a = uint8_t(p.a > amount / 255 ? p.a - amount / 255 : 0);
                           } else if (protect) {
                               PixelSet(&p, &c, uint8_t(d));
                           } else {
                               PixelSet_Inline(&p, c, d);
                           }
                       });
}

bool PatternBlt8(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect)
{
    if (!brush) return false;
    const bool tone = brush->m_prop.Value(1) == 1;
    const bool erase = engine.TmpEraser();
    return PatternRows(engine, brush, rect, engine.Buffer().m_layer8,
                       [&](TBpp8& p, const NPatternSource& src, const NPatternRow& s, int i) {
                           unsigned d = s.d[i].v;
                           unsigned f = 0;
                           if (src.Material()) {
                               if (src.matUsesColour) {
                                   const TBpp32 q = s.matColour[i];
                                   f = 255 - ARGB2Y2(q);
                                   // Translucency weakens the stroke instead of lightening the
                                   // ink: alpha 128 at density 255 leaves d = 128.
                                   if (q.a < 255) d = q.a * d / 255;
                               } else {
                                   f = s.matDensity[i].v;
                               }
                           } else {
                               if (src.p32) {
                                   const TBpp32 q = s.p32[i];
                                   // A fully transparent pixel leaves the layer alone, and the
                                   // 8-bit and 1-bit images are not consulted for it.
                                   if (q.a == 0) return;
                                   if (q.a == 255) {
                                       f = 255 - ARGB2Y2(q);
                                   } else {
                                       f = 255 - ARGB2Y2(OverWhite(q));
                                       d = q.a * d / 255;
                                   }
                               }
                               // Replaces the ink value only; a density already reduced by the
                               // 32-bit image's alpha still applies.
                               if (src.p8) f = s.p8[i].v;
                               if (src.p1) f = s.p1[i].v & 1 ? 255 : 0;
                           }
                           if (erase) {
                               if (d * f >= 255) p.v = uint8_t(p.v > d * f / 255 ? p.v - d * f / 255 : 0);
                               return;
                           }
                           // A screen tone darkens what is there, as ink over ink.
                           if (tone) f = 255 - Mul255((255 - f) * (255u - p.v));
                           // Moves the layer towards f by d: f = 200 over 100 at d = 128 gives
                           // (25600 + 12700) / 255 = 150. Without tone, a light pattern pixel can
                           // thus lighten the layer.
                           p.v = d == 255 ? uint8_t(f) : uint8_t((f * d + unsigned(p.v) * (255 - d)) / 255);
                       });
}

bool PatternBlt1(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect)
{
    if (!brush) return false;
    const bool tone = brush->m_prop.Value(1) == 1;
    const bool erase = engine.TmpEraser();
    return PatternRows(engine, brush, rect, engine.Buffer().m_layer1,
                       [&](TBpp1& p, const NPatternSource& src, const NPatternRow& s, int i) {
                           bool bit = false;
                           if (src.Material()) {
                               if (src.matUsesColour) {
                                   const TBpp32 q = s.matColour[i];
                                   if (q.a < 128) return;
                                   // Ink when the channels average below 128, as 3 * 128 = 384: a
                                   // sum of 383 sets the bit, 384 does not.
                                   bit = unsigned(q.r) + q.g + q.b < 384;
                               } else {
                                   bit = s.matDensity[i].v >= 128;
                               }
                           } else {
                               if (src.p32) {
                                   const TBpp32 q = s.p32[i];
                                   if (q.a == 0 && q.r == 0 && q.g == 0 && q.b < 128) return;
                                   bit = unsigned(q.r) + q.g + q.b < 384;
                               }
                               if (src.p8) bit = s.p8[i].v >= 128;
                               if (src.p1) bit = s.p1[i].v & 1;
                           }
                           if (erase) {
                               // Erasing needs a density of at least 128, while drawing below
                               // accepts any density above 0.
                               if (s.d[i].v >= 128 && bit) p.v = 0;
                           } else if (bit || !tone) {
                               // Without tone, clear pattern bits also clear the layer; with tone,
                               // bits are only ever set.
                               p.v = bit ? 1 : 0;
                           }
                       });
}

} // namespace zelk
