// The tiled image's members that run the line kernels of zelk/blend, instantiated
// for the five tile classes.
#include "zelk/core/image_tile.h"

#include "zelk/blend/blt1.h"
#include "zelk/blend/blt16.h"
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/fill_line.h"

#include <algorithm>
#include <cmath>

namespace zelk {

template <class T, int N>
bool CImageTile<T, N>::Fill(const CBltInfo<PixelType>* info, int x, int y, int w, int h)
{
    if (!info || !m_tiles) return false;
    TClipFillInfo fill{x, y, w, h};
    const TClipSize size = ClipSize();
    if (!ClipFillInfo(&size, &fill)) return false;
    LineType* line = CacheMT(0, 0);
    if (!line) return false;
    for (int i = 0; i < fill.height; ++i) {
        const int row = fill.y + i;
        CachePush(line, fill.x, row, fill.width);
        zelk::Fill(info, Kernel(line), fill.x, fill.width);
        CachePop(line, fill.x, row, fill.width);
    }
    return true;
}

template <class T, int N>
bool CImageTile<T, N>::Blt(const CBltInfo<PixelType>* info, int dx, int dy, CImageTile& src,
                           int sx, int sy, int w, int h)
{
    // One image would gather source and destination into the same line buffer.
    if (!info || &src == this || !m_tiles || !src.m_tiles) return false;
    TClipBltInfo clip;
    SetClipBltInfo(&clip, sx, sy, w, h, dx, dy);
    const TClipSize srcSize = src.ClipSize();
    const TClipSize dstSize = ClipSize();
    if (!ClipBltInfo(&srcSize, &dstSize, &clip)) return false;
    LineType* srcLine = src.CacheMT(0, 0);
    LineType* dstLine = CacheMT(0, 0);
    if (!srcLine || !dstLine) return false;
    const BltFunc<PixelType, PixelType> kernel =
        GetBltFunc(info, static_cast<const PixelType*>(nullptr));
    // A type without a kernel of its own may fall back to Copy, which writes the
    // empty source too: such rows must not be skipped.
    CBltInfo<PixelType> copy;
    copy.type = TBltType::Copy;
    const bool skipEmpty = SkipableOp(info->type) &&
                           kernel != GetBltFunc(&copy, static_cast<const PixelType*>(nullptr));
    for (int i = 0; i < clip.height; ++i) {
        const int srcY = clip.srcY + i, dstY = clip.dstY + i;
        if (skipEmpty && !src.IsLineColored(clip.srcX, srcY, clip.width)) continue;
        src.CachePush(srcLine, clip.srcX, srcY, clip.width);
        CachePush(dstLine, clip.dstX, dstY, clip.width);
        zelk::Blt(info, kernel, static_cast<const PixelType*>(Kernel(srcLine)), clip.srcX,
                  Kernel(dstLine), clip.dstX, clip.width);
        CachePop(dstLine, clip.dstX, dstY, clip.width);
    }
    return true;
}

template <class T, int N>
bool CImageTile<T, N>::DrawSpan(int x0, int x1, int y, PixelType c, OpacityType op, TBltType type)
{
    if (unsigned(y) >= unsigned(m_height) || !m_tiles) return false;
    const int lo = std::min(x0, x1), hi = std::max(x0, x1);
    if (hi < 0 || lo >= m_width) return false;
    const int first = std::max(lo, 0);
    const int count = std::min(hi, m_width - 1) - first + 1;
    LineType* line = CacheMT(0, 0);
    if (!line) return false;
    CBltInfo<PixelType> info;
    info.type = type;
    info.color = c;
    info.opacity = op;
    CachePush(line, first, y, count);
    zelk::Fill(&info, Kernel(line), first, count);
    CachePop(line, first, y, count);
    return true;
}

template <class T, int N>
bool CImageTile<T, N>::DrawXLineAA(double x0, double x1, int y, PixelType c, OpacityType op)
{
    if (unsigned(y) >= unsigned(m_height) || !m_tiles) return false;
    if (!std::isfinite(x0) || !std::isfinite(x1)) return false;
    const double lo = std::min(x0, x1), hi = std::max(x0, x1);
    if (hi < 0 || lo >= m_width) return false;
    LineType* line = CacheMT(0, 0);
    if (!line) return false;
    // The pushed span, clipped so that the conversions stay inside the row.
    const int first = int(std::max(lo, -1.0));
    const int last = int(std::min(hi, double(m_width)));
    const int count = last - first + 1;
    CBltInfo<PixelType> info;
    info.type = TBltType::Copy;
    info.color = c;
    info.opacity = op;
    CachePush(line, first, y, count);
    FillAA(&info, Kernel(line), m_width, x0, x1);
    CachePop(line, first, y, count);
    return true;
}

template <class T, int N>
bool CImageTile<T, N>::Copy(const T* plain)
{
    if (!plain || !Resize(plain->Width(), plain->Height())) return false;
    LineType* line = CacheMT(0, 0);
    if (!line) return false;
    CBltInfo<PixelType> info;
    // Onto the cleared, all-zero row Or is an exact copy.
    info.type = TBltType::Or;
    const BltFunc<PixelType, PixelType> kernel =
        GetBltFunc(&info, static_cast<const PixelType*>(nullptr));
    for (int y = 0; y < m_height; ++y) {
        CachePush(line, 0, y, m_width);
        zelk::Blt(&info, kernel, Traits::KernelRow(*plain, y), 0, Kernel(line), 0, m_width);
        CachePop(line, 0, y, m_width);
    }
    return true;
}

#define ZELK_TILE_DRAW(T)                                                                    \
    template bool CImageTile<T>::Fill(const CBltInfo<CImageTile<T>::PixelType>* info, int x,  \
                                      int y, int w, int h);                                  \
    template bool CImageTile<T>::Blt(const CBltInfo<CImageTile<T>::PixelType>* info, int dx,  \
                                     int dy, CImageTile<T>& src, int sx, int sy, int w, int h); \
    template bool CImageTile<T>::DrawSpan(int x0, int x1, int y, CImageTile<T>::PixelType c, \
                                          CImageTile<T>::OpacityType op, TBltType type);     \
    template bool CImageTile<T>::DrawXLineAA(double x0, double x1, int y,                   \
                                             CImageTile<T>::PixelType c,                     \
                                             CImageTile<T>::OpacityType op);                 \
    template bool CImageTile<T>::Copy(const T* plain);

ZELK_TILE_DRAW(CImage1)
ZELK_TILE_DRAW(CImage8)
ZELK_TILE_DRAW(CImage16)
ZELK_TILE_DRAW(CImage32)
ZELK_TILE_DRAW(CImage64)

#undef ZELK_TILE_DRAW

} // namespace zelk
