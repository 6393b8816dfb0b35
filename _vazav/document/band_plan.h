// The drawing of one band of the composite at one depth, recorded while the layer
// walk decides it and then run a cell at a time through every step: a tile's width of
// columns and as many rows as fit the cache, so that each layer blends over pixels
// the step before left in cache, and reads its own tiles whole and in order instead
// of a row of every tile in turn.
//
// What makes cells exact: every step works pixel by pixel, and reads a band buffer
// (the output, a folder or a clip buffer) only at the pixels it writes it; layer
// images are only read. A band-buffer source placed off its pixels runs at once,
// after everything recorded before it. Steps keep what they were handed: the images
// must live and keep their sizes until Flush; masks are copied.
#pragma once

#include "zelk/blend/blt_rect.h"
#include "zelk/blend/rect_runs.h"
#include "zelk/core/clip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace zelk {

// Rows of rowBytes each (every band buffer a cell touches, added up) that fit the
// core's share of cache; at least 1.
int BandStripRows(int64_t rowBytes);

// The columns of a cell: one tile's, so that a layer at a tile-aligned place reads
// one tile per cell.
constexpr int BAND_CELL_COLUMNS = IMAGE_TILE_SIZE;

template <class P>
class CBandPlan {
    // The plain image of the band buffers, of pixel P.
    using Band = std::conditional_t<std::is_same<P, TBpp64>::value, CImage64, CImage32>;

public:
    // Every row of dst becomes c.
    template <class Img>
    void Fill(Img& dst, P c)
    {
        NStep& s = Add(&FillRows<Img>, dst);
        s.scratch = &FillScratch;
        s.colour = c;
        s.clip.width = dst.Width();
        s.clip.height = dst.Height();
    }
    // buffer sized like out and transparent, as a folder or clip buffer opens.
    template <class Img>
    void Open(Img* buffer, const Img& out)
    {
        if (!buffer) return;
        buffer->Resize(out.Width(), out.Height());
        Fill(*buffer, P{});
    }
    // BltRect(info, dst, x, y, src, 0, 0, whole src, masks).
    template <class Dst, class Src>
    void Blit(const CBltInfo<P>& info, Dst& dst, int x, int y, Src& src, const CBltRectMask* masks)
    {
        TClipBltInfo clip;
        if (!blt_rect_detail::Prepare(&info, dst, x, y, src, 0, 0, src.Width(), src.Height(), &clip)) return;
        constexpr bool buffer = !blt_rect_detail::NIsTiled<Src>::value;
        const bool offPlace = buffer && (clip.srcY != clip.dstY || clip.srcX != clip.dstX);
        if (offPlace) Flush();
        NStep& s = Add(&BlitRows<Dst, Src>, dst);
        s.src = &src;
        s.info = info;
        s.kernel = reinterpret_cast<void (*)()>(
            GetBltFunc(&info, static_cast<const typename Src::PixelType*>(nullptr)));
        s.clip = clip;
        if (masks) s.masks = *masks;
        if (!buffer && s.masks.Empty() && !info.ReadsPosition()) s.scratch = &BlitScratch<Src>;
        if (offPlace) Flush();
    }
    // The band buffer src at (0, 0) lowered by masks, as BltRect lowers a tiled
    // copy of it. The rows such a copy would pass over as empty are drawn: under the
    // types a folder is laid on with, zeros leave the destination as it is.
    template <class Img>
    void BlitMasked(const CBltInfo<P>& info, Img& dst, Img& src, const CBltRectMask& masks)
    {
        TClipBltInfo clip;
        if (!blt_rect_detail::Prepare(&info, dst, 0, 0, src, 0, 0, src.Width(), src.Height(), &clip)) return;
        NStep& s = Add(&MaskedRows<Img>, dst);
        s.src = &src;
        s.info = info;
        s.kernel = reinterpret_cast<void (*)()>(GetBltFunc(&info, static_cast<const P*>(nullptr)));
        s.clip = clip;
        s.masks = masks;
    }
    // Runs every recorded step cell by cell, then forgets them.
    void Flush()
    {
        NCell all{0, 0, 0, 0};
        for (const NStep& s : m_steps) {
            all.right = std::max(all.right, s.clip.dstX + s.clip.width);
            all.bottom = std::max(all.bottom, s.clip.dstY + s.clip.height);
        }
        const int columns = std::min(BAND_CELL_COLUMNS, all.right);
        const int rows = BandStripRows(int64_t(m_buffers.size()) * columns * int64_t(sizeof(P)));
        Band* band = ScratchBand(columns, std::min(rows, std::max(all.bottom, 1)));
        for (int x = 0; x < all.right; x += columns)
            for (int y = 0; y < all.bottom; y += rows) {
                const NCell cell{x, y, x + columns, y + rows};
                if (band) {
                    RunInScratch(*band, cell, all.bottom);
                    continue;
                }
                for (NStep& s : m_steps) s.rows(s, *this, cell);
            }
        m_steps.clear();
        m_buffers.clear();
    }

private:
    // Destination pixels left <= x < right, top <= y < bottom.
    struct NCell {
        int left, top, right, bottom;
    };

    struct NStep {
        void (*rows)(NStep&, CBandPlan&, const NCell&) = nullptr;
        void* dst = nullptr;
        void* src = nullptr;
        // The kernel chosen when the step was recorded, as its own type in the runner.
        void (*kernel)() = nullptr;
        CBltInfo<P> info;
        TClipBltInfo clip{};
        CBltRectMask masks;
        P colour{};
        // The step's rows of a cell drawn into the cell scratch (see RunInScratch), or
        // null where the step must draw into its buffer.
        void (*scratch)(NStep&, Band&, const NCell&) = nullptr;
    };

    // The one band buffer every step writes, where each step can draw a cell in the
    // scratch and the scratch can be had (columns x rows); else null.
    Band* ScratchBand(int columns, int rows)
    {
        if (m_buffers.size() != 1 || columns != BAND_CELL_COLUMNS) return nullptr;
        for (const NStep& s : m_steps)
            if (!s.scratch) return nullptr;
        if (m_scratch.Width() != columns || m_scratch.Height() != rows) {
            if (!m_scratch.Resize(columns, rows)) {
                m_scratch.Resize(1, 1);
                return nullptr;
            }
        }
        return static_cast<Band*>(m_steps.front().dst);
    }

    // A cell drawn in a buffer of its own one cell wide, whose rows lie one after
    // another as a tile's do: a layer's blit then takes each of its tiles' rows of
    // the cell in one kernel call instead of one a row. The cell is copied in (unless
    // the first step fills it whole) and back out when every step has drawn; rows
    // from reach on, which no step draws, are left where they are (the scratch has
    // no room for them).
    void RunInScratch(Band& band, const NCell& cell, int reach)
    {
        const int right = std::min(cell.right, band.Width());
        const int bottom = std::min({cell.bottom, band.Height(), reach, cell.top + m_scratch.Height()});
        if (cell.left >= right || cell.top >= bottom) return;
        const size_t bytes = size_t(right - cell.left) * sizeof(P);
        const NStep& first = m_steps.front();
        const bool filled = first.rows == &FillRows<Band> && first.clip.dstX <= cell.left &&
                            first.clip.dstY <= cell.top && first.clip.dstX + first.clip.width >= right &&
                            first.clip.dstY + first.clip.height >= bottom;
        for (int y = cell.top; !filled && y < bottom; ++y)
            std::memcpy(static_cast<void*>(m_scratch.PixelAddress(0, y - cell.top)),
                        band.PixelAddress(cell.left, y), bytes);
        for (NStep& s : m_steps) s.scratch(s, m_scratch, cell);
        for (int y = cell.top; y < bottom; ++y)
            std::memcpy(static_cast<void*>(band.PixelAddress(cell.left, y)),
                        m_scratch.PixelAddress(0, y - cell.top), bytes);
    }
    // The clip c of a step (in its buffer's pixels) as the scratch of cell sees it.
    static TClipBltInfo InScratch(TClipBltInfo c, const NCell& cell)
    {
        c.dstX -= cell.left;
        c.dstY -= cell.top;
        return c;
    }
    static void FillScratch(NStep& s, Band& scratch, const NCell& cell)
    {
        FillCell(s, cell, [&](int y, const TClipBltInfo& c) {
            return scratch.PixelAddress(c.dstX - cell.left, y - cell.top);
        });
    }
    template <class Src>
    static void BlitScratch(NStep& s, Band& scratch, const NCell& cell)
    {
        const auto kernel = reinterpret_cast<BltFunc<P, typename Src::PixelType>>(s.kernel);
        TClipBltInfo c;
        if (!InCell(s.clip, cell, c)) return;
        BltRectRows(&s.info, kernel, scratch, *static_cast<Src*>(s.src), InScratch(c, cell), nullptr, 0,
                    cell.bottom - cell.top);
    }

    template <class Img>
    NStep& Add(void (*rows)(NStep&, CBandPlan&, const NCell&), Img& dst)
    {
        // Every buffer a step writes is a Band, which the cell scratch relies on.
        static_assert(std::is_same<Img, Band>::value, "band buffers are the plain image of the plan's pixel");
        if (std::find(m_buffers.begin(), m_buffers.end(), &dst) == m_buffers.end()) m_buffers.push_back(&dst);
        m_steps.emplace_back();
        NStep& s = m_steps.back();
        s.rows = rows;
        s.dst = &dst;
        return s;
    }

    // n pixels of c: zeros by memset, else by copies of what is filled, doubling.
    static void FillRow(P* row, int n, P c)
    {
        if (n <= 0) return;
        if (c == P{}) {
            std::memset(static_cast<void*>(row), 0, size_t(n) * sizeof(P));
            return;
        }
        row[0] = c;
        for (int filled = 1; filled < n; filled *= 2)
            std::memcpy(static_cast<void*>(row + filled), row,
                        size_t(std::min(filled, n - filled)) * sizeof(P));
    }
    // The part of c whose destination lies in the cell's columns; false for none.
    static bool InCell(const TClipBltInfo& c, const NCell& cell, TClipBltInfo& part)
    {
        const int left = std::max(cell.left, c.dstX);
        const int right = int(std::min<int64_t>(cell.right, int64_t(c.dstX) + c.width));
        if (left >= right) return false;
        part = c;
        part.srcX = c.srcX + (left - c.dstX);
        part.dstX = left;
        part.width = right - left;
        return true;
    }
    template <class Img>
    static void FillRows(NStep& s, CBandPlan&, const NCell& cell)
    {
        Img& dst = *static_cast<Img*>(s.dst);
        FillCell(s, cell, [&](int y, const TClipBltInfo& c) {
            P* row = dst.PixelAddress(0, y);
            return row ? row + c.dstX : nullptr;
        });
    }
    // The rows of a fill step in cell, each at at(y, the step's part of the cell): the
    // first row filled is copied into the others whole, one copy a row instead of the
    // doubling's several.
    template <class At>
    static void FillCell(const NStep& s, const NCell& cell, At&& at)
    {
        TClipBltInfo c;
        if (!InCell(s.clip, cell, c)) return;
        const int last = std::min(cell.bottom, c.dstY + c.height);
        const P* filled = nullptr;
        for (int y = std::max(cell.top, c.dstY); y < last; ++y) {
            P* row = at(y, c);
            if (!row) continue;
            if (filled) {
                std::memcpy(static_cast<void*>(row), filled, size_t(c.width) * sizeof(P));
            } else {
                FillRow(row, c.width, s.colour);
                filled = row;
            }
        }
    }
    template <class Dst, class Src>
    static void BlitRows(NStep& s, CBandPlan&, const NCell& cell)
    {
        const auto kernel = reinterpret_cast<BltFunc<P, typename Src::PixelType>>(s.kernel);
        TClipBltInfo c;
        if (!InCell(s.clip, cell, c)) return;
        BltRectRows(&s.info, kernel, *static_cast<Dst*>(s.dst), *static_cast<Src*>(s.src), c, &s.masks,
                    cell.top, cell.bottom);
    }
    template <class Img>
    static void MaskedRows(NStep& s, CBandPlan& plan, const NCell& cell)
    {
        Img& dst = *static_cast<Img*>(s.dst);
        Img& src = *static_cast<Img*>(s.src);
        const auto kernel = reinterpret_cast<BltFunc<P, P>>(s.kernel);
        TClipBltInfo c;
        if (!InCell(s.clip, cell, c)) return;
        std::vector<P>& line = plan.m_line;
        if (line.size() < size_t(src.Width())) line.resize(size_t(src.Width()));
        const int last = std::min(cell.bottom, c.dstY + c.height);
        for (int y = std::max(cell.top, c.dstY); y < last; ++y) {
            const int srcY = c.srcY + (y - c.dstY);
            const P* srcRow = src.PixelAddress(0, srcY);
            P* dstRow = dst.PixelAddress(0, y);
            if (!srcRow || !dstRow) continue;
            std::copy_n(srcRow + c.srcX, c.width, line.data() + c.srcX);
            blt_rect_detail::ApplyMasks(s.masks, line.data(), c.srcX, srcY, c.width);
            s.info.cur.x = c.dstX;
            s.info.cur.y = y;
            zelk::Blt(&s.info, kernel, static_cast<const P*>(line.data()), c.srcX, dstRow, c.dstX, c.width);
        }
    }

    std::vector<NStep> m_steps;
    // The band buffers the steps write.
    std::vector<const void*> m_buffers;
    // One cell of the one band buffer, for RunInScratch.
    Band m_scratch;
    // A row of a masked band buffer.
    std::vector<P> m_line;
};

} // namespace zelk
