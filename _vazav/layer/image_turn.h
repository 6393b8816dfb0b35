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
#pragma once

#include "_vazav/layer/rotate_type.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <algorithm>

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

} // namespace canvas_turn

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
