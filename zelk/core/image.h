// The five plain image classes: one rectangle of pixels of one type in one block of
// memory. They are the tiles of the tiled image, the working buffers of filters,
// brushes and codecs, and the base of the view image.
//
// Coordinates are ints; a pixel is inside for 0 <= x < width and 0 <= y < height.
// Checked operations do nothing, read 0 or answer null outside; NC forms require
// coordinates inside (for the 2 x 2 forms x + 1 and y + 1 too). Opacity is 8-bit
// (255 = full) for the 1-, 8- and 32-bit classes, 16-bit (65535 = full) for the
// 16- and 64-bit classes. The scaled alpha of a colour is D8(alpha * op), resp.
// D16(alpha * op).
//
// Resize to the current size keeps the pixels; any other size leaves them
// uninitialised. A refused or failed allocation leaves a valid 1 x 1 image and
// Resize answers false.
//
// CImage32 and CImage64 reach their rows through virtual accessors so that an
// image with its own storage (the view image) can derive from them. Such a class
// keeps the block pointer null (construct the base with CImage32(nullptr)) and
// overrides all of Free, Resize, PixelAddress and PixelAddressNC.
//
// Spans, blended rectangle fills, blits and filters run the line kernels of
// zelk/blend on the rows in place, through the imaging table the blend floor
// installs (image_service.h); their bodies are in image_draw.cpp. Copy construction
// and assignment are Copy: the source's size, then its rows as they are; Copy and
// the one-colour rectangle store need no kernel (image_plain.cpp). The single-pixel
// stores that blend (marked inline below) use the blend formulas: a file calling
// them includes zelk/blend/image_pixel_blend.h, where they are defined. The column
// lines, the gradient fill and the stretched blits of the 32-bit image are functions
// of the blend floor (zelk/blend/image_blit.h).
#pragma once

#include "zelk/core/blt_info.h"
#include "zelk/core/clip.h"
#include "zelk/core/image_base.h"
#include "zelk/core/image_plain.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <cstdint>

namespace zelk {

// 1-bit mask: rows of ceil(width / 8) bytes; pixel x of row y is bit (x & 7) of
// byte x >> 3, the least significant bit leftmost. The bits beyond the width in a
// row's last byte belong to no pixel: whole-image fills set them and the flatness
// and emptiness tests compare them, single-pixel stores leave them alone.
class CImage1 : public CImageBlock<uint8_t> {
public:
    using PixelType = TBpp1;
    using OpacityType = uint8_t;
    static constexpr double BYTES_PER_PIXEL = 0.125;

    CImage1() : CImageBlock(BYTES_PER_PIXEL) {}
    CImage1(int w, int h) : CImage1() { Resize(w, h); }
    CImage1(const CImage1& other) : CImage1() { Copy(other); }
    CImage1& operator=(const CImage1& other)
    {
        Copy(other);
        return *this;
    }

    bool Resize(int w, int h);
    void Free() { FreeBlock(); }

    // ---- addressing: the byte holding the pixel ----

    uint8_t* PixelAddress(int x, int y) { return m_pixels && Inside(x, y) ? ByteNC(x, y) : nullptr; }
    const uint8_t* PixelAddress(int x, int y) const
    {
        return m_pixels && Inside(x, y) ? ByteNC(x, y) : nullptr;
    }
    // *bit receives x & 7.
    uint8_t* PixelAddress(int x, int y, int* bit)
    {
        *bit = x & 7;
        return PixelAddress(x, y);
    }
    const uint8_t* PixelAddress(int x, int y, int* bit) const
    {
        *bit = x & 7;
        return PixelAddress(x, y);
    }
    uint8_t* PixelAddressY(int y) { return m_pixels && unsigned(y) < unsigned(m_height) ? RowNC(y) : nullptr; }
    const uint8_t* PixelAddressY(int y) const
    {
        return m_pixels && unsigned(y) < unsigned(m_height) ? RowNC(y) : nullptr;
    }

    // ---- line-cache forms: rows are drawn in place. A 1-bit line is handed out as
    // its first byte; LineY gives the same row typed for the kernels. ----

    uint8_t* CacheMT(int slot, int y)
    {
        (void)slot;
        return PixelAddressY(y);
    }
    uint8_t* CachePush(int n, int y, int w)
    {
        (void)n, (void)w;
        return PixelAddressY(y);
    }
    uint8_t* CachePush(uint8_t* buffer, int x, int y, int w)
    {
        (void)x, (void)y, (void)w;
        return buffer;
    }
    bool CachePop(const void* buffer, int x, int y, int w)
    {
        (void)buffer, (void)x, (void)y, (void)w;
        return true;
    }
    bool IsLineColored(int x, int y, int w) const
    {
        (void)x, (void)y, (void)w;
        return true;
    }
    // Row y as a kernel line; null outside.
    TBpp1* LineY(int y) { return reinterpret_cast<TBpp1*>(PixelAddressY(y)); }
    const TBpp1* LineY(int y) const { return reinterpret_cast<const TBpp1*>(PixelAddressY(y)); }

    // ---- single-pixel stores: bit 0 of c ----

    void PixelSet(int x, int y, TBpp1 c)
    {
        if (Inside(x, y) && m_pixels) PixelSetNC(x, y, c);
    }
    void PixelSetNC(int x, int y, TBpp1 c)
    {
        uint8_t* p = ByteNC(x, y);
        const uint8_t mask = uint8_t(1u << (x & 7));
        *p = (c.v & 1) ? uint8_t(*p | mask) : uint8_t(*p & ~mask);
    }
    void PixelSet(int x, int y, TBpp1 c, uint8_t op)
    {
        (void)op;
        PixelSet(x, y, c);
    }
    void PixelSetAbove(int x, int y, TBpp1 c)
    {
        if (c.v & 1) PixelSet(x, y, c);
    }
    void PixelSetBelow(int x, int y, TBpp1 c)
    {
        if (!(c.v & 1)) PixelSet(x, y, c);
    }
    // Coverage of at least one half writes the bit.
    void PixelSetDA(int x, int y, TBpp1 c, uint8_t op)
    {
        if (op >= 128) PixelSet(x, y, c);
    }
    // The whole byte holding pixel x: eight pixels at once.
    void PixelSet8(int x, int y, uint8_t byte)
    {
        if (uint8_t* p = PixelAddress(x, y)) *p = byte;
    }

    // ---- reads ----

    TBpp1 PixelGet(int x, int y) const
    {
        const uint8_t* p = PixelAddress(x, y);
        return TBpp1{uint8_t(p ? (*p >> (x & 7)) & 1 : 0)};
    }
    TBpp1 PixelGetZF(int x, int y) const { return PixelGet(x, y); }
    uint8_t PixelGet8(int x, int y) const
    {
        const uint8_t* p = PixelAddress(x, y);
        return p ? *p : 0;
    }
    // Wrapped by the non-negative remainder.
    TBpp1 PixelGetLoop(int x, int y) const
    {
        return PixelGet(IMod32(x, unsigned(m_width)), IMod32(y, unsigned(m_height)));
    }
    // Coverage of the 2 x 2 block: 64 per set pixel, 255 for four. Pixels outside
    // count as unset; 0 when x is outside (and when y is below the image, where
    // all four are outside).
    TBpp8 PixelGetAverage2x2(int x, int y) const
    {
        if (unsigned(x) >= unsigned(m_width) || y >= m_height) return TBpp8{0};
        return Coverage(PixelGet(x, y).v + PixelGet(x + 1, y).v + PixelGet(x, y + 1).v +
                        PixelGet(x + 1, y + 1).v);
    }
    TBpp8 PixelGetAverage2x2NC(int x, int y) const
    {
        return Coverage(BitNC(x, y) + BitNC(x + 1, y) + BitNC(x, y + 1) + BitNC(x + 1, y + 1));
    }

    // ---- whole image: every byte of the block ----

    void Fill(TBpp1 c) { Fill((c.v & 1) != 0); }
    void Fill(bool set);
    bool NeverFlat() const;
    // Every byte 0xFF for c = 1, 0 for c = 0.
    bool IsFlat(TBpp1 c) const;
    // *c receives bit 0 of the first byte.
    bool IsFlat(TBpp1* c) const;
    bool IsFlat() const
    {
        TBpp1 c;
        return IsFlat(&c);
    }
    bool IsNull() const { return IsFlat(TBpp1{0}); }
    bool IsSame(const CImage1* other) const;
    void CleanColor() {}
    static void GetCleanColor(TBpp1* c) { (void)c; }

    // ---- copies, fills and blits (image_draw.cpp) ----

    // The source's size and every byte of its block, the bits beyond the width
    // included, so that a copy is IsSame with its source. False when the resize
    // fails; the 1 x 1 image left then gets the source's first pixel.
    bool Copy(const CImage1& src) { return Copy(&src); }
    bool Copy(const CImage1* src);
    // Bits of the clipped rectangle set to bit 0 of c.
    bool Fill(int x, int y, int w, int h, TBpp1 c);
    // Blends of a colour with an opacity: no such thing for single bits.
    void PixelSetAbove(int x, int y, TBpp1 c, uint8_t op) { (void)x, (void)y, (void)c, (void)op; }
    void PixelSetMix(int x, int y, TBpp1 c, uint8_t op) { (void)x, (void)y, (void)c, (void)op; }

    // The source rectangle (sx, sy, w, h) placed at (dx, dy), clipped against both
    // images, one kernel line per row; false when nothing remains or info is null.
    bool Blt(const CBltInfo<TBpp1>* info, int dx, int dy, const CImage1* src, int sx, int sy,
             int w, int h);
    bool Blt(const CBltInfo<TBpp1>* info, int dx, int dy, const CImage1* src);
    bool Blt(const CBltInfo<TBpp1>* info, const CImage1* src, const NRECT* r);
    bool Blt(int dx, int dy, const CImage1* src, int sx, int sy, int w, int h);
    bool Blt(const CImage1* src, const NRECT* r);
    bool Blt(int dx, int dy, const CImage1* src);

private:
    uint8_t* RowNC(int y) const { return m_pixels + ptrdiff_t(y) * m_rowBytes; }
    uint8_t* ByteNC(int x, int y) const { return RowNC(y) + (x >> 3); }
    unsigned BitNC(int x, int y) const { return (*ByteNC(x, y) >> (x & 7)) & 1u; }
    static TBpp8 Coverage(unsigned set) { return TBpp8{uint8_t(set >= 4 ? 255 : set * 64)}; }
};

// 8-bit values: masks, coverage, grey.
class CImage8 : public CImagePlain<TBpp8, CImage8, false> {
    using Base = CImagePlain<TBpp8, CImage8, false>;

public:
    CImage8() {}
    CImage8(int w, int h) { Resize(w, h); }
    CImage8(const CImage8& other) : Base() { Copy(other); }
    CImage8& operator=(const CImage8& other)
    {
        Copy(other);
        return *this;
    }

    bool Resize(int w, int h) { return ResizeBlock(w, h); }
    void Free() { FreeBlock(); }

    TBpp8* PixelAddress(int x, int y) { return BlockAddress(x, y); }
    const TBpp8* PixelAddress(int x, int y) const { return BlockAddress(x, y); }

    using Base::PixelSet;
    // A true division by 255, not D8: stored masks carry these values.
    void PixelSet(int x, int y, TBpp8 c, uint8_t op)
    {
        TBpp8* p = PixelAddress(x, y);
        if (!p) return;
        if (op == 255) *p = c;
        else p->v = uint8_t((unsigned(c.v) * op + unsigned(p->v) * (255u - op)) / 255u);
    }
    inline void PixelSetDA(int x, int y, TBpp8 c, uint8_t op);
    inline void PixelSetPA(int x, int y, TBpp8 c, uint8_t op);

    using Base::PixelGet2x2;
    using Base::PixelGet2x2NC;
    using Base::PixelGetAverage2x2Clamp;
    using Base::PixelGetLoop;

    using Base::IsFlat;
    bool IsFlat() const
    {
        TBpp8 c;
        return IsFlat(&c);
    }
    bool IsNull() const { return IsFlat(TBpp8{0}); }
    // Either pointer may be null.
    void MinMax(TBpp8* min, TBpp8* max) const;
    // v := v * f clamped to 0 ... 255 and truncated; NaN gives 0.
    void Mul(double f);

    // Types 0 to 4; false for the others and when the rectangle misses the image.
    bool Filter(int x, int y, int w, int h, TFilterType type, TBpp8 c = TBpp8{0});
    bool Filter(TFilterType type, TBpp8 c = TBpp8{0});

    // ---- spans (image_draw.cpp); false when nothing of the row is drawn ----

    // Normal fill of [min(x0, x1), max(x0, x1)] clipped to the row.
    bool DrawXLine(int x0, int x1, int y, TBpp8 c, uint8_t op);
    // The span between x0 and x1 with anti-aliased ends.
    bool DrawXLineAA(double x0, double x1, int y, TBpp8 c, uint8_t op);
};

// 16-bit values: 16-bit masks and grey.
class CImage16 : public CImagePlain<TBpp16, CImage16, false> {
    using Base = CImagePlain<TBpp16, CImage16, false>;

public:
    CImage16() {}
    CImage16(int w, int h) { Resize(w, h); }
    CImage16(const CImage16& other) : Base() { Copy(other); }
    CImage16& operator=(const CImage16& other)
    {
        Copy(other);
        return *this;
    }

    bool Resize(int w, int h) { return ResizeBlock(w, h); }
    void Free() { FreeBlock(); }

    TBpp16* PixelAddress(int x, int y) { return BlockAddress(x, y); }
    const TBpp16* PixelAddress(int x, int y) const { return BlockAddress(x, y); }

    using Base::PixelSet;
    inline void PixelSet(int x, int y, TBpp16 c, uint16_t op);
    inline void PixelSetDA(int x, int y, TBpp16 c, uint16_t op);
    inline void PixelSetPA(int x, int y, TBpp16 c, uint16_t op);
};

// 32-bit ARGB, straight alpha.
class CImage32 : public CImagePlain<TBpp32, CImage32, true> {
    using Base = CImagePlain<TBpp32, CImage32, true>;

public:
    using BlendFunc = void (*)(TBpp32* dst, const TBpp32* src, uint8_t op);

    CImage32() {}
    // No pixel memory: for a derived image that supplies its own rows. The
    // argument is not used.
    explicit CImage32(void* storage) : Base(nullptr) { (void)storage; }
    CImage32(int w, int h) { Resize(w, h); }
    CImage32(const CImage32& other) : Base() { Copy(other); }
    CImage32& operator=(const CImage32& other)
    {
        Copy(other);
        return *this;
    }
    ~CImage32() override = default;

    virtual void Free() { FreeBlock(); }
    virtual bool Resize(int w, int h) { return ResizeBlock(w, h); }
    virtual TBpp32* PixelAddress(int x, int y) { return BlockAddress(x, y); }
    virtual const TBpp32* PixelAddress(int x, int y) const { return BlockAddress(x, y); }
    virtual TBpp32* PixelAddressNC(int x, int y) { return BlockAddressNC(x, y); }
    virtual const TBpp32* PixelAddressNC(int x, int y) const { return BlockAddressNC(x, y); }

    // ---- single-pixel writes ----

    using Base::PixelSet;
    // Normal colour blend; the pixel's alpha is kept.
    inline void PixelSet(int x, int y, TBpp32 c, uint8_t op);
    // Source-over onto a destination with alpha.
    inline void PixelSetDA(int x, int y, TBpp32 c, uint8_t op);
    // Blends only where the pixel is not transparent, keeping its alpha.
    inline void PixelSetPA(int x, int y, TBpp32 c, uint8_t op);
    inline void PixelSetAdd(int x, int y, TBpp32 c, uint8_t op);
    void PixelSetBlend(BlendFunc fn, int x, int y, TBpp32 c, uint8_t op)
    {
        if (TBpp32* p = Addr(x, y)) fn(p, &c, op);
    }

    // ---- reads ----

    TBpp32 PixelGetNC(int x, int y) const { return *AddrNC(x, y); }
    unsigned PixelGetY(int x, int y) const
    {
        const TBpp32* p = Addr(x, y);
        return p ? ARGB2Y(*p) : 0;
    }
    using Base::PixelGet2x2;
    using Base::PixelGet2x2NC;
    using Base::PixelGetAverage2x2Clamp;
    using Base::PixelGetLoop;

    // ---- checkerboards: period size (a power of two), squares of size / 2, c1 in
    // the square at (ox, oy); false when the rectangle misses the image ----

    bool FillChecker(TBpp32 c1, TBpp32 c2, int size) { return FillChecker(c1, c2, size, 0, 0); }
    bool FillChecker(TBpp32 c1, TBpp32 c2, int size, int ox, int oy)
    {
        return FillChecker(0, 0, m_width, m_height, c1, c2, size, ox, oy);
    }
    bool FillChecker(int x, int y, int w, int h, TBpp32 c1, TBpp32 c2, int size, int ox, int oy);
    // The pattern's colour under the pixel's own alpha.
    bool ReplaceChecker(TBpp32 c1, TBpp32 c2, int size) { return ReplaceChecker(c1, c2, size, 0, 0); }
    bool ReplaceChecker(TBpp32 c1, TBpp32 c2, int size, int ox, int oy)
    {
        return ReplaceChecker(0, 0, m_width, m_height, c1, c2, size, ox, oy);
    }
    bool ReplaceChecker(int x, int y, int w, int h, TBpp32 c1, TBpp32 c2, int size, int ox, int oy);
    // The image composited over the pattern.
    bool MergeChecker(TBpp32 c1, TBpp32 c2, int size) { return MergeChecker(c1, c2, size, 0, 0); }
    bool MergeChecker(TBpp32 c1, TBpp32 c2, int size, int ox, int oy)
    {
        return MergeChecker(0, 0, m_width, m_height, c1, c2, size, ox, oy);
    }
    bool MergeChecker(int x, int y, int w, int h, TBpp32 c1, TBpp32 c2, int size, int ox, int oy);
    // The image flattened onto one colour.
    bool MergeColor(TBpp32 c) { return MergeColor(0, 0, m_width, m_height, c); }
    bool MergeColor(int x, int y, int w, int h, TBpp32 c);

    // ---- per-pixel filters; false for an unknown type or a rectangle that misses ----

    bool Filter(int x, int y, int w, int h, TFilterType type, TBpp32 c);
    bool Filter(TFilterType type, TBpp32 c);

    // Colour channels of pixels with alpha 1 ... 254 times, resp. divided by, alpha / 255.
    void DoPremultipliedAlpha();
    void RevertPremultipliedAlpha();

    // ---- tests ----

    // Every alpha 0.
    bool IsNull() const;
    bool IsSame(const CImage32* other) const;
    // The bounding rectangle of the differing pixels; the whole image for another
    // size; empty when nothing differs.
    NRECT DiffRect(const CImage32* other) const;
    bool IncludeTransparency() const;

    // ---- crop, spans, shapes and fills (image_draw.cpp) ----

    // The image becomes its part inside r; nothing when r is null, has the image's
    // own width and height, or misses the image.
    void Crop(const NRECT* r);

    // NormalDA fill of [min(x0, x1), max(x0, x1)] clipped to the row; false when
    // nothing of the row is drawn.
    bool DrawXLine(int x0, int x1, int y, TBpp32 c, uint8_t op);
    // The span between x0 and x1 with anti-aliased ends.
    bool DrawXLineAA(double x0, double x1, int y, TBpp32 c, uint8_t op);
    // One span per row i of the disc, sampled at i itself (not the row's centre).
    bool FillCircle(double cx, double cy, double r, TBpp32 c, uint8_t op, bool aa);

    using Base::Fill;
    bool Fill(const NRECT* r, TBpp32 c, uint8_t op);
    bool Fill(const NRECT* r, TBpp32 c);

    // f(pixel, px, py) on every pixel of the clipped rectangle, one row at a time;
    // false when the rectangle misses the image.
    template <class F>
    bool ForEachInRect(int x, int y, int w, int h, F f)
    {
        return ForEachRowInRect(x, y, w, h, [&f](TBpp32* p, int px, int py, int width) {
            for (int i = 0; i < width; ++i) f(p[i], px + i, py);
        });
    }
    // f(first pixel, px, py, width) on every row of the clipped rectangle; false when
    // the rectangle misses the image.
    template <class F>
    bool ForEachRowInRect(int x, int y, int w, int h, F f)
    {
        TClipFillInfo fill{x, y, w, h};
        if (!ClipFillInfo(ClipSize(), fill)) return false;
        for (int py = fill.y; py < fill.y + fill.height; ++py)
            if (TBpp32* p = Addr(fill.x, py)) f(p, fill.x, py, fill.width);
        return true;
    }
};

// 64-bit ARGB with 16-bit channels, straight alpha; also holds displacement maps
// (fx in the low, fy in the high 32 bits, signed).
class CImage64 : public CImagePlain<TBpp64, CImage64, true> {
    using Base = CImagePlain<TBpp64, CImage64, true>;

public:
    using BlendFunc = void (*)(TBpp64* dst, const TBpp64* src, uint16_t op);

    CImage64() {}
    CImage64(int w, int h) { Resize(w, h); }
    CImage64(const CImage64& other) : Base() { Copy(other); }
    CImage64& operator=(const CImage64& other)
    {
        Copy(other);
        return *this;
    }
    ~CImage64() override = default;

    virtual void Free() { FreeBlock(); }
    virtual bool Resize(int w, int h) { return ResizeBlock(w, h); }
    virtual TBpp64* PixelAddress(int x, int y) { return BlockAddress(x, y); }
    virtual const TBpp64* PixelAddress(int x, int y) const { return BlockAddress(x, y); }
    virtual TBpp64* PixelAddressNC(int x, int y) { return BlockAddressNC(x, y); }
    virtual const TBpp64* PixelAddressNC(int x, int y) const { return BlockAddressNC(x, y); }

    using Base::PixelSet;
    inline void PixelSet(int x, int y, TBpp64 c, uint16_t op);
    inline void PixelSetDA(int x, int y, TBpp64 c, uint16_t op);
    void PixelSetBlend(BlendFunc fn, int x, int y, TBpp64 c, uint16_t op)
    {
        if (TBpp64* p = Addr(x, y)) fn(p, &c, op);
    }

    // Extremes of the two signed halves over all pixels (all 0 without pixels).
    void MinMaxFxFy(int& minFx, int& maxFx, int& minFy, int& maxFy) const;
    // The largest magnitude of each half; saturates at the int maximum.
    void AbsMaxFxFy(int& fx, int& fy) const;
};

} // namespace zelk
