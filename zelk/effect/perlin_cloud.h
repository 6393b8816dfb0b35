// Cloud and sand: the filter context's rectangle filled with octave noise between two
// colours, Perlin (gradient) noise or value noise over random lattices.
//
// Both compute one float per pixel of rect (w x h) first, so that the smallest value
// maps to the second colour and the largest to the first: index = trunc((v - min) /
// (max - min) * 255.5), a flat field (max = min) index 0, into a ramp whose entry i
// is, per channel, (second 255 + i (first - second)) / 255; 32-bit entries are
// opaque. The writes go tile by tile over the part of rect inside the image, with m
// the mask value at the pixel: 32-bit protect alpha blends the colour at m (255
// without a mask) only into pixels that have alpha, keeping it; otherwise the colour
// is stored, or laid over by destination-alpha blending at m under a mask. 8-bit
// stores the value, or mixes it at m. Mask 0 keeps the pixel.
//
// Perlin: S = min(w, h, 512) pixels make one unit of the noise; the generator,
// seeded with the low 32 bits of the seed, gives the field offsets ox, oy (two draws
// mod 255), and v(i, j) = OctavePerlin(ox + i / S, oy + j / S, 0, octaves,
// persistence), the horizontal coordinate summed in steps of 1 / S.
//
// Value noise: D = the smallest power of two >= max(w, h), n = min(octaves,
// log2 D + 1) lattices of side f, 2 f, 4 f, ... (f = 2 D / GetTileSize(D), at least
// 2), each filled row by row with draws mod 255 after seeding with the seed. Pixel
// (i, j) samples lattice k at (i step_k, j step_k) in 16.16, step_k = (f_k - 1)
// 65536 / D, wrapping, bicubic or bilinear through the cosine ease, and sums
// (sample - 128) persistence^k.
//
// Each returns false, with the image unchanged, when a buffer cannot be had (a w x h
// float buffer past the address space included), and Perlin when rect has no area.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/filter/filter_info.h"

#include <cstdint>

namespace zelk {

struct CPerlinNoiseInfo {
    int octaves = 6;
    double persistence = 0.6;
    uint64_t seed = 0; // the low 32 bits seed the generator
    bool protectAlpha = false;

    void SetCloud()
    {
        octaves = 6;
        persistence = 0.6;
    }
    void SetSand()
    {
        octaves = 8;
        persistence = 1.0;
    }
};

struct CValueNoiseInfo {
    uint64_t seed = 0;
    bool bicubic = false; // else bilinear with cosine easing
    bool protectAlpha = false;
    float persistence = 0.5f;
    int octaves = 6;

    void SetCloud()
    {
        persistence = 0.5f;
        octaves = 6;
    }
    void SetSand()
    {
        persistence = 1.0f;
        octaves = 8;
    }
    // The lattice unit for a noise of n pixels: 128 below 256, 256 below 512, else 512.
    static int GetTileSize(int n) { return n < 256 ? 128 : n < 512 ? 256 : 512; }
};

// The lattices of a value noise over w x h pixels: count of them, each one's side and
// 16.16 step; false when a lattice's coordinates would not fit an int.
struct NValueNoisePlan {
    static constexpr int MAX_LATTICES = 32;
    int count = 0;
    int side[MAX_LATTICES] = {};
    int step[MAX_LATTICES] = {};
};
bool PlanValueNoise(int w, int h, int octaves, NValueNoisePlan& plan);

// The noise of settings over info's rectangle, ramped from first to second; false when
// memory refused its buffers, the shortage noted (NoteMemoryShort), or when the
// settings cannot be drawn.
bool PerlinNoise32(CFilterInfo* info, CImageTile<CImage32>& image, TBpp32 first, TBpp32 second,
                   CPerlinNoiseInfo* settings);
bool PerlinNoise8(CFilterInfo* info, CImageTile<CImage8>& image, TBpp8 first, TBpp8 second,
                  CPerlinNoiseInfo* settings);
bool ValueNoise32(CFilterInfo* info, CImageTile<CImage32>& image, TBpp32 first, TBpp32 second,
                  CValueNoiseInfo* settings);
bool ValueNoise8(CFilterInfo* info, CImageTile<CImage8>& image, TBpp8 first, TBpp8 second,
                 CValueNoiseInfo* settings);

} // namespace zelk
