// Repeat tiles of the traditional Japanese patterns, each drawn into a plain 32-bit
// image in two colours. Every function resizes the image to its tile (the previous
// content is lost), paints the background and draws the motif in the foreground so
// that copies laid edge to edge continue it: a shape crossing the border is drawn
// again at the opposite border or runs off the tile. A background of 0 leaves
// everything outside the motif transparent.
//
// Drawing means: discs through the plain disc filler (5 x 5 samples, destination
// alpha write), polygons with full anti-aliasing (both switches of CPolygonInfo) or
// row anti-aliasing (only the sub-line switch), and 8-bit masks laid over the tile
// with NormalDA in the foreground. The plain rectangles of Sangi, Chidori, Ichimatsu,
// Tatejima and Yokojima overwrite; everything else blends. h is size / 2 truncated.
#pragma once

#include "zelk/core/geometry.h"
#include "zelk/core/image.h"
#include "zelk/core/pixel.h"

#include <vector>

namespace zelk {

class CWagara {
public:
    // The pattern types in the order of the pattern list.
    enum TType : int {
        SEIGAIHA = 0, HISHI_SEIGAIHA, SIPPOU, SIPPOU2, SANGI, YAGASURI, YAGASURI2, UROKO,
        CHIDORI, MIZUTAMA, SURIBITTA, KIKKOU, ICHIMATSU, ASANOHA, TATEWAKU, HUNDOU, SAYAGATA,
        TATEJIMA, YOKOJIMA, TYPE_COUNT
    };

    // The list's pattern type at the list's size: Yagasuri gets size / 2 and Kikkou
    // int(size x 0.5). False for an unknown type.
    static bool Draw(int type, CImage32& image, int size, TBpp32 fg, TBpp32 bg, int density,
                     bool antiAlias);

    static void Seigaiha(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void HishiSeigaiha(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Sippou(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Sippou2(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Sangi(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    // a is the size received; L = 3a, or 4a for the variant.
    static void Yagasuri(CImage32& image, int a, TBpp32 fg, TBpp32 bg, bool variant,
                         bool antiAlias);
    static void Uroko(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Chidori(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    // Dot radius k x size, k = 0.025 below density 5, else min(density, 100) / 200.
    static void Mizutama(CImage32& image, int size, TBpp32 fg, TBpp32 bg, int density,
                         bool antiAlias);
    static void Suribitta(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Kikkou(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Ichimatsu(CImage32& image, int size, TBpp32 fg, TBpp32 bg);
    static void Asanoha(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Tatewaku(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Hundou(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Higaki(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Sayagata(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias);
    static void Tatejima(CImage32& image, int size, TBpp32 fg, TBpp32 bg);
    static void Yokojima(CImage32& image, int size, TBpp32 fg, TBpp32 bg);

    // One wave, six concentric discs of radius r, 5r/6 ... r/6, alternately 255 and 0.
    static void DrawSeigaiha(CImage8& mask, double x, double y, double r, bool antiAlias);
    // The same discs straight into the image in c1, c2, c1, c2, c1, c2.
    static void DrawSeigaiha(CImage32& image, double x, double y, double r, TBpp32 c1, TBpp32 c2,
                             bool antiAlias);
    // The NFrame outline, width wide, of the hexagon of half-width a and
    // half-height 2b about (x, y).
    static void SetKikkou(std::vector<CVector2<double>>& points, double x, double y, double a,
                          double b, double width);
    // The four step vectors of the key fret at unit u.
    static void SayagataUnit(double u, CVector2<double>* d0, CVector2<double>* d1,
                             CVector2<double>* d2, CVector2<double>* d3);
    // p += n x d_k.
    static void GetSayagata(double u, CVector2<double>& p, int k, int n);
    // The same, then p appended to the list.
    static void PushSayagata(double u, std::vector<CVector2<double>>& points,
                             CVector2<double>& p, int k, int n);
    // One motif of the key fret from origin (x, y).
    static void DrawSayagata(double u, CImage32& image, double x, double y, TBpp32 colour,
                             bool antiAlias);
};

} // namespace zelk
