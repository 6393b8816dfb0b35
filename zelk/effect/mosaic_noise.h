// Mosaic and noise: two per-pixel effects over the filter context.
//
// Mosaic replaces blocks of blockW x blockH pixels, on a grid anchored at the image's
// (0, 0), by their average over the pixels inside src: colour images weight each
// channel by alpha (S_c = sum c a, S_A = sum a over a > 0; channel S_c / S_A, alpha
// S_A / n, all 0 for S_A = 0), one-channel images take the plain mean. Every block
// touching rect is written whole, and so are one further block row below and one
// further block column to the right. Under a mask, wholeBlocks replaces a block when
// the mean of its mask values is not 0; otherwise each pixel mixes average and src by
// its own mask value m: (avg m + src (255 - m)) / 255 per channel, alpha included.
// Blocks below 1 pixel change nothing.
//
// Noise seeds the program's generator with m_gNoiseSeed and draws in a fixed order,
// row by row, left to right over rect clamped to dst; an offset of range M is
// (r mod M) - M / 2 for a draw r. 32-bit (M = max(1, amount 255)): a pixel of alpha 0
// draws nothing and keeps src; kind 0 adds three offsets to red, green, blue, kind 1
// one offset to all three, other kinds leave the pixel. 16-bit: M = max(1, amount
// 65535); 8-bit: M = max(1, amount 255); values clamped. 1-bit: a bit flips when the
// low byte of its draw is below clamp(amount 255, 1, 128). The mask mixes noisy and
// src as mosaic does (1-bit: positions below 128 or outside the mask keep dst). Draws
// come before the mask test, so the pattern does not depend on the selection, and a
// preview over a rectangle equals the apply there.
//
// Divisions by 255 are exact on 16-bit products too, so 65535 stays 65535 under a
// partial mask. Both run tile by tile on the pool.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/filter/filter_info.h"

#include <cstdint>

namespace zelk {

// The noise seed, 0 at start.
extern uint64_t m_gNoiseSeed;
void NoiseSeed(unsigned long seed);

// false only when a working buffer or a tile could not be had; dst is then unchanged.
bool FilterMosaic(CFilterInfo* info, const CImageTile<CImage64>& src, CImageTile<CImage64>& dst, int blockW,
                  int blockH, int wholeBlocks);
bool FilterMosaic(CFilterInfo* info, const CImageTile<CImage32>& src, CImageTile<CImage32>& dst, int blockW,
                  int blockH, int wholeBlocks);
bool FilterMosaic(CFilterInfo* info, const CImageTile<CImage16>& src, CImageTile<CImage16>& dst, int blockW,
                  int blockH, int wholeBlocks);
bool FilterMosaic(CFilterInfo* info, const CImageTile<CImage8>& src, CImageTile<CImage8>& dst, int blockW,
                  int blockH, int wholeBlocks);

// In place: from a copy of the image into the image.
bool FilterNoise(CFilterInfo* info, CImageTile<CImage32>& image, double amount, int kind);
bool FilterNoise(CFilterInfo* info, const CImageTile<CImage32>& src, CImageTile<CImage32>& dst, double amount,
                 int kind);
bool FilterNoise(CFilterInfo* info, CImageTile<CImage16>& image, double amount);
bool FilterNoise(CFilterInfo* info, const CImageTile<CImage16>& src, CImageTile<CImage16>& dst, double amount);
bool FilterNoise(CFilterInfo* info, CImageTile<CImage8>& image, double amount);
bool FilterNoise(CFilterInfo* info, const CImageTile<CImage8>& src, CImageTile<CImage8>& dst, double amount);
bool FilterNoise(CFilterInfo* info, CImageTile<CImage1>& image, double amount);
bool FilterNoise(CFilterInfo* info, const CImageTile<CImage1>& src, CImageTile<CImage1>& dst, double amount);

} // namespace zelk
