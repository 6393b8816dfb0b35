// What the plain image classes share: the owned pixel block with its one-pixel
// built-in buffer, and the operations whose behaviour is the same for the 8-, 16-,
// 32- and 64-bit classes (addressing, stores, reads, whole-image fills and tests,
// 2 x 2 reads and the trivial line-cache forms of the tiled image's span code).
//
// Rows follow each other without gaps; pixel (x, y) is element x + y * width of the
// block, indexed in 64 bits. While an image owns no memory its pixel pointer is the
// built-in buffer (1 x 1) or null (after Free).
//
// VIRTUAL_ROWS: the class lets a derived image supply its own rows. Such an image
// keeps the block pointer null, and every access then goes through the class's
// virtual PixelAddress / PixelAddressNC: once per pixel for single-pixel operations,
// once per row for whole-image scans. Plain images with a block never pay for it.
#pragma once

#include "zelk/core/blt_info.h"
#include "zelk/core/image_base.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/pixel.h"
#include "zelk/core/pixel_average.h"
#include "zelk/core/tile_line.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zelk {

namespace detail {

template <typename TPixel>
struct NPlainTraits;
template <>
struct NPlainTraits<TBpp8> {
    using Opacity = uint8_t;
    static constexpr int BYTES = 1;
    static constexpr bool ALPHA = false;
};
template <>
struct NPlainTraits<TBpp16> {
    using Opacity = uint16_t;
    static constexpr int BYTES = 2;
    static constexpr bool ALPHA = false;
};
template <>
struct NPlainTraits<TBpp32> {
    using Opacity = uint8_t;
    static constexpr int BYTES = 4;
    static constexpr bool ALPHA = true;
};
template <>
struct NPlainTraits<TBpp64> {
    using Opacity = uint16_t;
    static constexpr int BYTES = 8;
    static constexpr bool ALPHA = true;
};

// Whether n pixels all equal c bitwise, compared one machine word at a time.
template <typename TPixel>
bool AllEqual(const TPixel* p, size_t n, TPixel c)
{
    static_assert(8 % sizeof(TPixel) == 0, "a word holds whole pixels");
    uint64_t word;
    for (size_t i = 0; i < 8 / sizeof(TPixel); ++i)
        std::memcpy(reinterpret_cast<unsigned char*>(&word) + i * sizeof(TPixel), &c, sizeof(TPixel));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(p);
    const size_t count = n * sizeof(TPixel);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t v;
        std::memcpy(&v, bytes + i, 8);
        if (v != word) return false;
    }
    for (; i < count; i += sizeof(TPixel))
        if (std::memcmp(bytes + i, &c, sizeof(TPixel)) != 0) return false;
    return true;
}

// Whether some of n pixels has alpha 0 with colour bits left (a value that is not
// 0 but below the alpha field's lowest bit). Blocks of a fixed count, each scanned
// whole, let the compiler run the test over whole vectors.
template <typename TPixel>
bool AnyHiddenColour(const TPixel* p, size_t n)
{
    using TWord = decltype(p->argb);
    constexpr TWord below = TWord(~TWord(0)) >> (sizeof(TWord) * 2);
    constexpr size_t BLOCK = 64;
    TWord any = 0;
    size_t i = 0;
    for (; i + BLOCK <= n && !any; i += BLOCK)
        for (size_t k = 0; k < BLOCK; ++k) any |= TWord(TWord(p[i + k].argb - 1) < below);
    for (; i < n; ++i) any |= TWord(TWord(p[i].argb - 1) < below);
    return any != 0;
}

} // namespace detail

// The owned block. TElem is the pixel type, or a byte for the 1-bit class.
template <typename TElem>
class CImageBlock : public CImageBase {
public:
    bool ConsecutiveMemory() const override { return true; }

protected:
    explicit CImageBlock(double bytesPerPixel) : m_pixels(m_builtin)
    {
        SetWidthHeight(1, 1, bytesPerPixel);
    }
    // No memory at all, for images whose rows live elsewhere.
    CImageBlock(double bytesPerPixel, std::nullptr_t) : m_pixels(nullptr)
    {
        SetWidthHeight(1, 1, bytesPerPixel);
    }
    ~CImageBlock() override { FreeBlock(); }

    // Only a block that exists can be kept: after Free the same size is allocated anew.
    bool KeepsSize(int w, int h) const { return m_pixels && w == m_width && h == m_height; }

    void FreeBlock()
    {
        if (m_pixels && m_pixels != m_builtin) std::free(m_pixels);
        m_pixels = nullptr;
    }

    // The second half of Resize, after the old block has been freed: sizes are at
    // least 1. A refused or failed block leaves the 1 x 1 image on the built-in buffer.
    bool AllocateBlock(int w, int h, double bytesPerPixel)
    {
        const int64_t bytes = BlockBytes(w, h, bytesPerPixel);
        void* block = bytes > 0 ? NImageMalloc(size_t(bytes)) : nullptr;
        if (!block) {
            m_pixels = m_builtin;
            SetWidthHeight(1, 1, bytesPerPixel);
            return false;
        }
        m_pixels = static_cast<TElem*>(block);
        SetWidthHeight(w, h, bytesPerPixel);
        return true;
    }

    size_t PixelCount() const { return size_t(m_width) * size_t(m_height); }
    size_t ByteCount() const { return size_t(m_rowBytes) * size_t(m_height); }

    TElem* m_pixels;
    // Room for one pixel of any type.
    TElem m_builtin[8 / sizeof(TElem)] = {};
};

template <typename TPixel, class TImage, bool VIRTUAL_ROWS>
class CImagePlain : public CImageBlock<TPixel> {
    using Traits = detail::NPlainTraits<TPixel>;
    using Block = CImageBlock<TPixel>;

public:
    using PixelType = TPixel;
    using OpacityType = typename Traits::Opacity;

    // ---- single-pixel stores and reads; outside: nothing, resp. 0 ----

    void PixelSet(int x, int y, TPixel c)
    {
        if (TPixel* p = Addr(x, y)) *p = c;
    }
    void PixelSetNC(int x, int y, TPixel c) { *AddrNC(x, y) = c; }

    // Single-channel classes keep the larger, resp. smaller value; colour classes
    // have no such store and do nothing.
    void PixelSetAbove(int x, int y, TPixel c)
    {
        if constexpr (!Traits::ALPHA) {
            if (TPixel* p = Addr(x, y))
                if (c.v > p->v) *p = c;
        } else {
            (void)x, (void)y, (void)c;
        }
    }
    void PixelSetBelow(int x, int y, TPixel c)
    {
        if constexpr (!Traits::ALPHA) {
            if (TPixel* p = Addr(x, y))
                if (c.v < p->v) *p = c;
        } else {
            (void)x, (void)y, (void)c;
        }
    }

    TPixel PixelGet(int x, int y) const
    {
        const TPixel* p = Addr(x, y);
        return p ? *p : TPixel{};
    }
    // A colour of alpha 0 reads as 0.
    TPixel PixelGetZF(int x, int y) const
    {
        TPixel c = PixelGet(x, y);
        GetCleanColor(&c);
        return c;
    }

    // 0 unless the whole block (x .. x + 1, y .. y + 1) lies inside.
    TPixel PixelGetAverage2x2(int x, int y) const
    {
        if (x < 0 || y < 0 || int64_t(x) + 1 >= this->m_width || int64_t(y) + 1 >= this->m_height)
            return TPixel{};
        return Average2x2(x, y, false);
    }
    TPixel PixelGetAverage2x2NC(int x, int y) const { return Average2x2(x, y, true); }

    // ---- whole image ----

    bool IsFlat(TPixel c) const
    {
        return AllRuns([c](const TPixel* p, size_t n) { return detail::AllEqual(p, n, c); });
    }
    // *c receives pixel (0, 0).
    bool IsFlat(TPixel* c) const
    {
        const TPixel* first = Addr(0, 0);
        *c = first ? *first : TPixel{};
        return first && IsFlat(*c);
    }
    // A quick answer for images that are certainly not flat, from four corners.
    bool NeverFlat() const
    {
        const int w = this->m_width, h = this->m_height;
        if (w < 2 || h < 2) return false;
        return PixelGet(0, 0) != PixelGet(w - 1, h - 1) || PixelGet(w - 1, 0) != PixelGet(0, h - 1);
    }

    // Transparent pixels become 0 so that flat tests see them as equal. Nothing for
    // single-channel classes.
    void CleanColor()
    {
        if constexpr (Traits::ALPHA) {
            ForEachRun([](TPixel* p, size_t n) {
                // A stroke's tiles are tidied at its end and almost never hold such a
                // pixel: one read-only pass finds out, so that a clean run is not
                // stored again pixel by pixel.
                if (!detail::AnyHiddenColour(p, n)) return;
                for (size_t i = 0; i < n; ++i)
                    if (p[i].a == 0) p[i].argb = 0;
            });
        }
    }
    static void GetCleanColor(TPixel* c)
    {
        if constexpr (Traits::ALPHA) {
            if (c->a == 0) c->argb = 0;
        } else {
            (void)c;
        }
    }

    // ---- line-cache forms: a plain image's rows are drawn in place ----

    TPixel* CacheMT(int slot, int y)
    {
        (void)slot;
        return Addr(0, y);
    }
    TPixel* CachePush(int n, int y, int w)
    {
        (void)n, (void)w;
        return Addr(0, y);
    }
    TPixel* CachePush(TPixel* buffer, int x, int y, int w)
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

    // ---- copies, fills and blits through the line kernels (image_draw.cpp) ----

    // The source's size, then the whole source through a Copy blit. False when the
    // resize fails (the 1 x 1 image left then gets the source's first pixel).
    bool Copy(const TImage& src) { return Copy(&src); }
    bool Copy(const TImage* src);

    // The record's fill kernel on every row of the clipped rectangle (the whole
    // image); false when nothing remains or info is null.
    bool Fill(const CBltInfo<TPixel>* info, int x, int y, int w, int h);
    bool Fill(const CBltInfo<TPixel>* info);
    // Blended fill: NormalDA for 32 bits, Normal for 8, 16 and 64 bits.
    bool Fill(int x, int y, int w, int h, TPixel c, OpacityType op);
    bool Fill(TPixel c, OpacityType op);
    // Every pixel of the clipped rectangle becomes c.
    bool Fill(int x, int y, int w, int h, TPixel c);
    // Every pixel becomes c.
    void Fill(TPixel c)
    {
        // A colour of one repeated byte (clearing above all) is a byte fill.
        unsigned char bytes[sizeof(TPixel)];
        std::memcpy(bytes, &c, sizeof(TPixel));
        const auto same = [&](unsigned char b) { return b == bytes[0]; };
        if (std::all_of(bytes, bytes + sizeof(TPixel), same)) {
            ForEachRun([&](TPixel* p, size_t n) {
                std::memset(static_cast<void*>(p), bytes[0], n * sizeof(*p));
            });
            return;
        }
        // Whole register stores of the colour, where a pixel-by-pixel fill stores one
        // pixel at a time; in pieces an int counts.
        ForEachRun([c](TPixel* p, size_t n) {
            constexpr size_t kPiece = size_t(1) << 30;
            unsigned char* b = reinterpret_cast<unsigned char*>(p);
            for (size_t left = n * sizeof(TPixel); left > 0;) {
                const size_t k = std::min(left, kPiece);
                FillTileLine(b, int(k), c);
                b += k;
                left -= k;
            }
        });
    }

    // 32 bits: a = the scaled alpha of c; a pixel less opaque than a becomes c with
    // alpha a, others stay. 64 bits: the same, except that a more opaque pixel gets
    // the colour blended in by the inline normal blend at weight a, its alpha kept.
    // 8 and 16 bits: max(pixel, c x op / full). Inline in zelk/blend/image_pixel_blend.h.
    inline void PixelSetAbove(int x, int y, TPixel c, OpacityType op);
    // 64 bits: the kernels' inline mix; nothing for the other classes. Inline in
    // zelk/blend/image_pixel_blend.h.
    inline void PixelSetMix(int x, int y, TPixel c, OpacityType op);

    // The source rectangle (sx, sy, w, h) placed at (dx, dy), clipped against both
    // images, the kernel chosen once and run on every row top to bottom; false when
    // nothing remains or info is null.
    bool Blt(const CBltInfo<TPixel>* info, int dx, int dy, const TImage* src, int sx, int sy,
             int w, int h);
    bool Blt(const CBltInfo<TPixel>* info, int dx, int dy, const TImage* src);
    // Rectangle r of the source onto the same rectangle of this image.
    bool Blt(const CBltInfo<TPixel>* info, const TImage* src, const NRECT* r);
    // The same with a default record (Copy).
    bool Blt(int dx, int dy, const TImage* src, int sx, int sy, int w, int h);
    bool Blt(const TImage* src, const NRECT* r);
    bool Blt(int dx, int dy, const TImage* src);

protected:
    explicit CImagePlain() : Block(Traits::BYTES) {}
    explicit CImagePlain(std::nullptr_t) : Block(Traits::BYTES, nullptr) {}

    TImage& Self() { return static_cast<TImage&>(*this); }
    const TImage& Self() const { return static_cast<const TImage&>(*this); }

    // ---- addressing of the block ----

    ptrdiff_t Index(int x, int y) const { return ptrdiff_t(y) * this->m_width + x; }
    TPixel* BlockAddress(int x, int y) const
    {
        return this->m_pixels && this->Inside(x, y) ? this->m_pixels + Index(x, y) : nullptr;
    }
    TPixel* BlockAddressNC(int x, int y) const { return this->m_pixels + Index(x, y); }

    // The address every operation uses: the block, or the class's own rows.
    TPixel* Addr(int x, int y)
    {
        if constexpr (VIRTUAL_ROWS)
            if (!this->m_pixels) return Self().PixelAddress(x, y);
        return BlockAddress(x, y);
    }
    const TPixel* Addr(int x, int y) const
    {
        if constexpr (VIRTUAL_ROWS)
            if (!this->m_pixels) return Self().PixelAddress(x, y);
        return BlockAddress(x, y);
    }
    TPixel* AddrNC(int x, int y)
    {
        if constexpr (VIRTUAL_ROWS)
            if (!this->m_pixels) return Self().PixelAddressNC(x, y);
        return BlockAddressNC(x, y);
    }
    const TPixel* AddrNC(int x, int y) const
    {
        if constexpr (VIRTUAL_ROWS)
            if (!this->m_pixels) return Self().PixelAddressNC(x, y);
        return BlockAddressNC(x, y);
    }
    TPixel* Row(int y) { return Addr(0, y); }
    const TPixel* Row(int y) const { return Addr(0, y); }

    // The body of every class's Resize; the old block goes through the class's own
    // (for 32 and 64 bits virtual) Free.
    bool ResizeBlock(int w, int h)
    {
        if (this->KeepsSize(w, h)) return true;
        CImageBase::ForceWidthHeight(w, h);
        Self().Free();
        return this->AllocateBlock(w, h, Traits::BYTES);
    }

    // f(run, count) over every pixel: the block as one run, else one run per row.
    template <class F>
    void ForEachRun(F&& f)
    {
        if (this->m_pixels) {
            f(this->m_pixels, this->PixelCount());
            return;
        }
        if constexpr (VIRTUAL_ROWS) {
            for (int y = 0; y < this->m_height; ++y)
                if (TPixel* row = Self().PixelAddress(0, y)) f(row, size_t(this->m_width));
        }
    }
    // True when f holds for every run; false when it fails or there are no pixels.
    template <class F>
    bool AllRuns(F&& f) const
    {
        if (this->m_pixels) return f(static_cast<const TPixel*>(this->m_pixels), this->PixelCount());
        bool any = false;
        if constexpr (VIRTUAL_ROWS) {
            for (int y = 0; y < this->m_height; ++y) {
                const TPixel* row = Self().PixelAddress(0, y);
                if (!row) continue;
                if (!f(row, size_t(this->m_width))) return false;
                any = true;
            }
        }
        return any;
    }

    // ---- shapes the 8- and 32-bit classes offer ----

    // (x, y) wrapped into the image: a mask for power-of-two sizes, else the
    // non-negative remainder.
    TPixel PixelGetLoop(int x, int y) const
    {
        if (this->m_powerOfTwo) {
            x &= this->m_width - 1;
            y &= this->m_height - 1;
        } else {
            x = IMod32(x, unsigned(this->m_width));
            y = IMod32(y, unsigned(this->m_height));
        }
        return PixelGet(x, y);
    }

    // 0 for negative coordinates; the single clamped pixel where the block would
    // leave the image on the right or at the bottom.
    TPixel PixelGetAverage2x2Clamp(int x, int y) const
    {
        if (x < 0 || y < 0) return TPixel{};
        if (int64_t(x) + 1 < this->m_width && int64_t(y) + 1 < this->m_height)
            return Average2x2(x, y, false);
        return PixelGet(std::min(x, this->m_width - 1), std::min(y, this->m_height - 1));
    }

    // Pixels outside read 0.
    void PixelGet2x2(int x, int y, TPixel* a, TPixel* b, TPixel* c, TPixel* d) const
    {
        if (x >= 0 && y >= 0 && int64_t(x) + 1 < this->m_width && int64_t(y) + 1 < this->m_height) {
            const TPixel* top = Addr(x, y);
            const TPixel* bottom = Addr(x, y + 1);
            if (top && bottom) {
                *a = top[0];
                *b = top[1];
                *c = bottom[0];
                *d = bottom[1];
                return;
            }
        }
        *a = PixelGetWide(x, y);
        *b = PixelGetWide(int64_t(x) + 1, y);
        *c = PixelGetWide(x, int64_t(y) + 1);
        *d = PixelGetWide(int64_t(x) + 1, int64_t(y) + 1);
    }
    void PixelGet2x2NC(int x, int y, TPixel* a, TPixel* b, TPixel* c, TPixel* d) const
    {
        const TPixel* top = AddrNC(x, y);
        const TPixel* bottom = AddrNC(x, y + 1);
        *a = top[0];
        *b = top[1];
        *c = bottom[0];
        *d = bottom[1];
    }

private:
    // Neighbours of a pixel at the int limits are outside, not wrapped.
    TPixel PixelGetWide(int64_t x, int64_t y) const
    {
        if (x < 0 || y < 0 || x >= this->m_width || y >= this->m_height) return TPixel{};
        return PixelGet(int(x), int(y));
    }

    // The block's rows are width apart; supplied rows may be further apart.
    TPixel Average2x2(int x, int y, bool unchecked) const
    {
        const TPixel* p = unchecked ? AddrNC(x, y) : Addr(x, y);
        if (!p) return TPixel{};
        ptrdiff_t stride = this->m_width;
        if (!this->m_pixels) {
            const TPixel* below = unchecked ? AddrNC(x, y + 1) : Addr(x, y + 1);
            if (!below) return TPixel{};
            stride = below - p;
        }
        return zelk::PixelGetAverage2x2(p, int(stride));
    }
};

} // namespace zelk
