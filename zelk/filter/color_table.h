// Lookup tables for the colour adjustments: each maps a channel value to its
// adjusted value, so a filter over millions of pixels costs one load per channel.
//
// The table filters run every pixel of the affected tiles of a layer through one
// table per colour channel (red, green, blue) or one table for a single-channel
// layer; alpha is never changed. Without a mask every pixel of a visited tile takes
// its table entries, a transparent one included. Under a mask the result is written
// with weight m: colour layers through the weighted pixel set, which also weighs by
// the pixel's alpha; single channels as (n m + o (full - m)) / full, divided
// exactly. Colour layers skip absent tiles of flat colour 0 and keep their tiles
// allocated; 8- and 16-bit layers transform every tile in range and store uniform
// tiles flat afterwards, so an empty 8-bit tile comes out of a negative flat 255.
// The callback only hears progress: these filters cannot be cancelled.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

struct CFilterInfo;

// Levels as fractions of full scale. The middle is the dialog's mid-tone handle,
// from which it derives the gamma; the table does not read it.
struct CLevelTableInfo {
    double inBlack = 0, inMiddle = 0.5, inWhite = 1, outBlack = 0, outWhite = 1, gamma = 1;
};

class CColorTable {
public:
    static void MakeNegaPosi(unsigned char* t);
    static void MakeNegaPosi(unsigned short* t);
    // x clamped to [in black, in white], u = ((x - black) / (white - black))^(1/gamma),
    // entry trunc(((out white - out black) u + out black) x full), clamped to the
    // channel. A white at or below the black makes a hard step at the black; a gamma
    // that is not positive counts as 1.
    static void MakeLevel(unsigned char* t, const CLevelTableInfo* info);
    static void MakeLevel(unsigned short* t, const CLevelTableInfo* info);
    // steps levels evenly spread over the channel; fewer than 2 count as 2.
    static void MakePoster(unsigned char* t, int steps);
    static void MakePoster(unsigned short* t, int steps);
    // i x percent / 100, at most 255; a negative percent counts as 0.
    static void MakeMul(unsigned char* t, int percent);
    // curve holds one output value per entry in the channel's range; truncated and
    // clamped to it.
    static void MakeCurve(unsigned char* t, const double* curve);
    static void MakeCurve(unsigned short* t, const double* curve);
    // Contrast c scales about the middle value by 1 + 3c / 100 for c > 0 and by
    // (c + 100) / 100 below 0; brightness br is then added (times 256 at 16 bits).
    // Entries are clamped to the channel's range.
    static void MakeBright(unsigned char* t, int brightness, int contrast);
    static void MakeBright(unsigned short* t, int brightness, int contrast);

    // One tile, every pixel, no mask.
    static void Transform(CImage64* tile, const unsigned short* r, const unsigned short* g, const unsigned short* b);
    static void Transform(CImage32* tile, const unsigned char* r, const unsigned char* g, const unsigned char* b);
    static void Transform(CImage16* tile, const unsigned short* t);
    static void Transform(CImage8* tile, const unsigned char* t);
    // One tile under the mask tile lying exactly over it, or, when that is absent
    // (null), under its flat value. A mask tile of another size changes nothing.
    static void Transform(CImage64* tile, const CImage8* maskTile, TBpp8 flat, const unsigned short* r,
                          const unsigned short* g, const unsigned short* b);
    static void Transform(CImage32* tile, const CImage8* maskTile, TBpp8 flat, const unsigned char* r,
                          const unsigned char* g, const unsigned char* b);
    static void Transform(CImage16* tile, const CImage8* maskTile, TBpp8 flat, const unsigned short* t);
    static void Transform(CImage8* tile, const CImage8* maskTile, TBpp8 flat, const unsigned char* t);
};

// One tile whose pixel origin in the layer is (tileX, tileY), under a mask at any
// offset: the pixel (x, y) is weighed by the mask at (x + maskOfsX, y + maskOfsY).
void TableTransform(CImage64* tile, int tileX, int tileY, const CImageTile<CImage8>* mask, int maskOfsX,
                    int maskOfsY, const unsigned short* r, const unsigned short* g, const unsigned short* b);
void TableTransform(CImage32* tile, int tileX, int tileY, const CImageTile<CImage8>* mask, int maskOfsX,
                    int maskOfsY, const unsigned char* r, const unsigned char* g, const unsigned char* b);
void TableTransform(CImage16* tile, int tileX, int tileY, const CImageTile<CImage8>* mask, int maskOfsX,
                    int maskOfsY, const unsigned short* t);
void TableTransform(CImage8* tile, int tileX, int tileY, const CImageTile<CImage8>* mask, int maskOfsX,
                    int maskOfsY, const unsigned char* t);

// The walker: the tiles of the info's rectangle through the tables, under its mask.
void FilterTable(CFilterInfo* info, CImageTile<CImage64>* image, const unsigned short* r, const unsigned short* g,
                 const unsigned short* b);
void FilterTable(CFilterInfo* info, CImageTile<CImage32>* image, const unsigned char* r, const unsigned char* g,
                 const unsigned char* b);
void FilterTable(CFilterInfo* info, CImageTile<CImage16>* image, const unsigned short* t);
void FilterTable(CFilterInfo* info, CImageTile<CImage8>* image, const unsigned char* t);

// Levels per colour channel (red, green, blue), or one for a single channel.
void FilterLevel(CFilterInfo* info, CImageTile<CImage64>* image, const CLevelTableInfo* r,
                 const CLevelTableInfo* g, const CLevelTableInfo* b);
void FilterLevel(CFilterInfo* info, CImageTile<CImage32>* image, const CLevelTableInfo* r,
                 const CLevelTableInfo* g, const CLevelTableInfo* b);
void FilterLevel(CFilterInfo* info, CImageTile<CImage16>* image, const CLevelTableInfo* level);
void FilterLevel(CFilterInfo* info, CImageTile<CImage8>* image, const CLevelTableInfo* level);

void FilterNegaPosi(CFilterInfo* info, CImageTile<CImage64>* image);
void FilterNegaPosi(CFilterInfo* info, CImageTile<CImage32>* image);
void FilterNegaPosi(CFilterInfo* info, CImageTile<CImage16>* image);
void FilterNegaPosi(CFilterInfo* info, CImageTile<CImage8>* image);
// Bits of the info's rectangle inverted; a mask below 128 leaves a bit, at 128 or
// more inverts it. Uniform tiles are stored flat afterwards.
void FilterNegaPosi(CFilterInfo* info, CImageTile<CImage1>* image);

void FilterPoster(CFilterInfo* info, CImageTile<CImage64>* image, int steps);
void FilterPoster(CFilterInfo* info, CImageTile<CImage32>* image, int steps);
void FilterPoster(CFilterInfo* info, CImageTile<CImage8>* image, int steps);

// Each colour channel times its percent.
void FilterMul(CFilterInfo* info, CImageTile<CImage32>* image, int r, int g, int b);

// Curves of 65536 entries for 64-bit layers, of 256 for the others.
void FilterCurve(CFilterInfo* info, CImageTile<CImage64>* image, const double* r, const double* g, const double* b);
void FilterCurve(CFilterInfo* info, CImageTile<CImage32>* image, const double* r, const double* g, const double* b);
void FilterCurve(CFilterInfo* info, CImageTile<CImage8>* image, const double* curve);

void FilterBrightness(CFilterInfo* info, CImageTile<CImage64>* image, int brightness, int contrast);
void FilterBrightness(CFilterInfo* info, CImageTile<CImage32>* image, int brightness, int contrast);
void FilterBrightness(CFilterInfo* info, CImageTile<CImage8>* image, int brightness, int contrast);
// Brightness and contrast of a plain 8-bit image in place, no mask.
void FilterBrightness(CImage8* image, int brightness, int contrast);

// Every non-zero value of an 8-bit mask becomes value; 0 stays.
void FilterHomogen(CFilterInfo* info, CImageTile<CImage8>* image, unsigned char value);

} // namespace zelk
