// Quarter turns, half turns and flips of a whole tiled image, one template over
// the five pixel types. The whole-canvas rotation turns layer images, masks,
// selections, material images and vector image objects with them.
//
// Contract: pixel (x, y) of a W x H image goes to
//   RotRightTile    (H - 1 - y, x)          result H x W
//   RotLeftTile     (y, W - 1 - x)          result H x W
//   Rot180Tile      (W - 1 - x, H - 1 - y)  result W x H
//   MirrorTile      (W - 1 - x, y)          result W x H
//   UpsideDownTile  (x, H - 1 - y)          result W x H
// Pixels are copied exactly. Absent cells of flat colour 0 are skipped whole, so
// sparse images turn quickly; an absent cell of another colour becomes pixels at
// its new place. The result is not optimised. The two-image forms leave a copy
// of the unturned image in scratch; the one-image forms use a scratch of their own.
// When the scratch cannot be sized the image is left as it was.
//
// Plain images (8 and 32 bit) turn with RotRight, RotLeft and Rot180, the caller's
// temporary keeping the unturned copy: new pixel (j, i) of row i takes old
// (i, H - 1 - j), (W - 1 - i, j) and (W - 1 - j, H - 1 - i) respectively. Mirror and
// UpsideDown reverse the columns, resp. rows, of a rectangle in place, for plain 8-
// and 32-bit and tiled 1-, 8-, 32- and 64-bit images; the rectangle is first clipped
// to the image, and a tiled write equal to an absent tile's flat colour makes no
// tile. The progress callback is told each row (column) and never cancels.
#pragma once

#include "_vazav/layer/rotate_type.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"

#include <algorithm>
#include <vector>

namespace zelk {

namespace canvas_turn {

inline bool QuarterTurn(TRotateType t) { return t == RotateRight || t == RotateLeft; }

template <class T>
void Turn(CImageTile<T>& img, CImageTile<T>& scratch, TRotateType t, TProgressCallback cb)
{
    using Pixel = typename CImageTile<T>::PixelType;
    constexpr int N = CImageTile<T>::TILE;
    constexpr int SHIFT = CImageTile<T>::TILE_SHIFT;
    constexpr int MASK = CImageTile<T>::TILE_MASK;
    if (t < RotateRight || t > Rotate180) return;
    const int W = img.Width(), H = img.Height();
    if (W <= 0 || H <= 0) return;
    if (!scratch.Resize(W, H)) return;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) scratch.CopyTile(col, row, img);
    if (QuarterTurn(t)) {
        if (!img.Resize(H, W)) return;
    }
    // Resize keeps the tables of an unchanged size; every cell must read 0 here.
    img.Clear();
    const Pixel zero{};
    const int rowsAfter = img.TileRows();
    for (int r = 0; r < scratch.TileRows(); ++r) {
        for (int c = 0; c < scratch.TileCols(); ++c) {
            const T* src = scratch.Tile(c, r);
            const Pixel flat = scratch.TileColor(c, r);
            if (!src && flat == zero) continue;
            const int x0 = c * N, y0 = r * N;
            const int xn = std::min(N, W - x0), yn = std::min(N, H - y0);
            int lastCell = -1;
            T* dst = nullptr;
            Pixel dstFlat{};
            for (int y = 0; y < yn; ++y) {
                const int sy = y0 + y;
                for (int x = 0; x < xn; ++x) {
                    const int sx = x0 + x;
                    const Pixel v = src ? src->PixelGet(x, y) : flat;
                    int dx, dy;
                    switch (t) {
                    case RotateRight: dx = H - 1 - sy, dy = sx; break;
                    case RotateLeft: dx = sy, dy = W - 1 - sx; break;
                    case RotateMirror: dx = W - 1 - sx, dy = sy; break;
                    case RotateUpsideDown: dx = sx, dy = H - 1 - sy; break;
                    default: dx = W - 1 - sx, dy = H - 1 - sy; break;
                    }
                    const int dcol = dx >> SHIFT, drow = dy >> SHIFT;
                    const int cell = drow * img.TileCols() + dcol;
                    if (cell != lastCell) {
                        lastCell = cell;
                        dst = img.Tile(dcol, drow);
                        dstFlat = img.TileColor(dcol, drow);
                    }
                    if (!dst) {
                        if (v == dstFlat) continue;
                        dst = img.TileAlloc(dcol, drow);
                        if (!dst) continue; // out of memory: the pixel keeps the flat colour
                    }
                    dst->PixelSetNC(dx & MASK, dy & MASK, v);
                }
            }
        }
        CallbackStep(cb, r, rowsAfter);
    }
}

template <class T>
void Turn(CImageTile<T>& img, TRotateType t, TProgressCallback cb)
{
    CImageTile<T> scratch;
    Turn(img, scratch, t, cb);
}

template <class I>
typename I::PixelType Get(const I& img, int x, int y)
{
    return img.PixelGet(x, y);
}
template <class T>
typename CImageTile<T>::PixelType Get(const CImageTile<T>& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}
// (x, y) lies inside the image.
template <class I>
void Put(I& img, int x, int y, typename I::PixelType v)
{
    img.PixelSetNC(x, y, v);
}
template <class T>
void Put(CImageTile<T>& img, int x, int y, typename CImageTile<T>::PixelType v)
{
    constexpr int SHIFT = CImageTile<T>::TILE_SHIFT, MASK = CImageTile<T>::TILE_MASK;
    T* tile = img.Tile(x >> SHIFT, y >> SHIFT);
    if (!tile) {
        if (v == img.TileColor(x >> SHIFT, y >> SHIFT)) return;
        tile = img.TileAlloc(x >> SHIFT, y >> SHIFT);
        if (!tile) return;
    }
    tile->PixelSetNC(x & MASK, y & MASK, v);
}

template <class I>
void TurnPlain(I* img, I* temp, TRotateType t, TProgressCallback cb)
{
    if (!img || !temp || img == temp || !temp->Copy(*img)) return;
    const int W = temp->Width(), H = temp->Height();
    if (QuarterTurn(t) && !img->Resize(H, W)) return;
    const int rows = img->Height(), cols = img->Width();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const int sx = t == RotateRight ? i : t == RotateLeft ? W - 1 - i : W - 1 - j;
            const int sy = t == RotateRight ? H - 1 - j : t == RotateLeft ? j : H - 1 - i;
            img->PixelSetNC(j, i, temp->PixelGet(sx, sy));
        }
        CallbackPercent(cb, i, rows);
    }
}

// Reverses the rectangle along x (mirror) or y, clipped to the image.
template <class I>
void Reverse(I* img, const NRECT* rect, bool alongX, TProgressCallback cb)
{
    if (!img || !rect) return;
    NRECT r = *rect;
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min<int64_t>(int64_t(r.x) + r.width, img->Width());
    const int y1 = std::min<int64_t>(int64_t(r.y) + r.height, img->Height());
    if (x1 <= x0 || y1 <= y0) return;
    const int lines = alongX ? y1 - y0 : x1 - x0, n = alongX ? x1 - x0 : y1 - y0;
    std::vector<typename I::PixelType> buffer(static_cast<size_t>(n));
    for (int l = 0; l < lines; ++l) {
        for (int k = 0; k < n; ++k)
            buffer[size_t(k)] = alongX ? Get(*img, x0 + k, y0 + l) : Get(*img, x0 + l, y0 + k);
        for (int k = 0; k < n; ++k) {
            const auto v = buffer[size_t(n - 1 - k)];
            if (alongX) Put(*img, x0 + k, y0 + l, v);
            else Put(*img, x0 + l, y0 + k, v);
        }
        CallbackPercent(cb, l, lines);
    }
}

} // namespace canvas_turn

template <class I>
void RotRight(I* img, I* temp, TProgressCallback cb = nullptr)
{
    canvas_turn::TurnPlain(img, temp, RotateRight, cb);
}
template <class I>
void RotLeft(I* img, I* temp, TProgressCallback cb = nullptr)
{
    canvas_turn::TurnPlain(img, temp, RotateLeft, cb);
}
template <class I>
void Rot180(I* img, I* temp, TProgressCallback cb = nullptr)
{
    canvas_turn::TurnPlain(img, temp, Rotate180, cb);
}
template <class I>
void Mirror(I* img, const NRECT* rect, TProgressCallback cb = nullptr)
{
    canvas_turn::Reverse(img, rect, true, cb);
}
template <class I>
void UpsideDown(I* img, const NRECT* rect, TProgressCallback cb = nullptr)
{
    canvas_turn::Reverse(img, rect, false, cb);
}

template <class T>
void RotRightTile(CImageTile<T>& img, CImageTile<T>& scratch, TProgressCallback cb = nullptr)
{
    canvas_turn::Turn(img, scratch, RotateRight, cb);
}
template <class T>
void RotLeftTile(CImageTile<T>& img, CImageTile<T>& scratch, TProgressCallback cb = nullptr)
{
    canvas_turn::Turn(img, scratch, RotateLeft, cb);
}
template <class T>
void Rot180Tile(CImageTile<T>& img, CImageTile<T>& scratch, TProgressCallback cb = nullptr)
{
    canvas_turn::Turn(img, scratch, Rotate180, cb);
}
template <class T>
void RotRightTile(CImageTile<T>& img, TProgressCallback cb = nullptr)
{
    canvas_turn::Turn(img, RotateRight, cb);
}
template <class T>
void RotLeftTile(CImageTile<T>& img, TProgressCallback cb = nullptr)
{
    canvas_turn::Turn(img, RotateLeft, cb);
}
template <class T>
void Rot180Tile(CImageTile<T>& img, TProgressCallback cb = nullptr)
{
    canvas_turn::Turn(img, Rotate180, cb);
}
template <class T>
void MirrorTile(CImageTile<T>& img, TProgressCallback cb = nullptr)
{
    canvas_turn::Turn(img, RotateMirror, cb);
}
template <class T>
void UpsideDownTile(CImageTile<T>& img, TProgressCallback cb = nullptr)
{
    canvas_turn::Turn(img, RotateUpsideDown, cb);
}

} // namespace zelk
