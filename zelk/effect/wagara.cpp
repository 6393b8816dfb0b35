/*
 * Draws one repeat of a traditional Japanese pattern in two colours, meant to be laid side by
 * side. Draw picks a builder by type; the builder resizes the caller's image itself, fills it with
 * bg and paints the fg shapes on it. Many shapes reach past the edges, and the part cut off on one
 * side is supplied by another shape on the opposite side. Patterns that have to erase, intersect
 * or subtract shapes are composed in an 8-bit mask first, which MaskBlit then lays over the image
 * in one pass. The size argument is the pattern's unit, not the width of the result.
 */
#include "zelk/effect/wagara.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/blend/plain_circle_fill.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/core/angle.h"
#include "zelk/core/outline_shape.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// The height of an equilateral triangle of side 2; the triangle and hexagon patterns take their
// proportions from it.
constexpr double SQRT3 = 1.7320508075688772;

using TPoints = std::vector<CVector2<double>>;

// The tile at w x h in the background; false when the size cannot be had.
bool Start(CImage32& image, int w, int h, TBpp32 bg)
{
    // A negative size is turned into 0 before it reaches Resize. Builders return on false, before
    // drawing anything.
    if (!image.Resize(std::max(w, 0), std::max(h, 0))) return false;
    image.Fill(bg);
    return true;
}

bool StartMask(CImage8& mask, int w, int h)
{
    if (!mask.Resize(std::max(w, 0), std::max(h, 0))) return false;
    mask.Fill(TBpp8{0});
    return true;
}

// Both anti-alias switches, or only the sub-line one.
CPolygonInfo FullAA(bool aa, bool nonZero)
{
    CPolygonInfo info(aa);
    // With non-zero winding the overlapping parts of a thick outline stay filled; even-odd
    // counting would punch holes where a stroke crosses itself.
    if (nonZero) info.SetNonZero();
    return info;
}
CPolygonInfo RowAA(bool aa, bool nonZero)
{
    CPolygonInfo info;
    info.antiAliasY = aa;
    if (nonZero) info.SetNonZero();
    return info;
}

// info is taken by value because FillPolygon wants a writable pointer, while callers reuse one
// const info for many shapes.
void Poly(CImage32& image, CPolygonInfo info, const TPoints& points, TBpp32 colour,
          uint8_t opacity = 255)
{
    FillPolygon(&info, &image, points, colour, opacity);
}

void Disc(CImage32& image, double x, double y, double r, TBpp32 colour, uint8_t opacity, bool aa)
{
    CCircleInfo<TBpp32> info;
    info.color = colour;
    info.opacity = opacity;
    info.antiAlias = aa;
    info.sampleScale = 5;
    info.destAlpha = true;
    const CCirclePos pos{x, y, r};
    FillCircle(&info, &image, &pos);
}

// At full opacity the value replaces what is there, so a disc of 0 erases earlier ones. Seigaiha
// and Hundou depend on this.
void Disc(CImage8& mask, double x, double y, double r, uint8_t value, bool aa)
{
    CCircleInfo<TBpp8> info;
    info.color = TBpp8{value};
    info.opacity = 255;
    info.antiAlias = aa;
    info.sampleScale = 5;
    info.destAlpha = true;
    const CCirclePos pos{x, y, r};
    FillCircle(&info, &mask, &pos);
}

// The mask as the foreground's coverage over the whole tile.
void MaskBlit(CImage32& image, CImage8& mask, TBpp32 fg)
{
    // Overlaps are settled in the mask beforehand, so the foreground is blended once per pixel and
    // crossing soft edges do not tint the image twice.
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    info.color = fg;
    info.opacity = 255;
    BltRect(&info, image, 0, 0, mask, 0, 0, image.Width(), image.Height());
}

// dst is both the first operand and the result. The area is that of dst, and the callers pass two
// masks of equal size.
void MaskOp(CImage8& dst, CImage8& src, TBltType type)
{
    CBltInfo<TBpp8> info;
    info.type = type;
    info.opacity = 255;
    BltRect(&info, dst, 0, 0, src, 0, 0, dst.Width(), dst.Height());
}

// A thick polyline of the points, width wide.
void Polyline(CImage32& image, const CPolygonInfo& info, const TPoints& points, double width,
              TBpp32 fg)
{
    CShape shape;
    shape.NLine(points, width);
    Poly(image, info, shape.m_vertex, fg);
}

// Callers close the figure in the data by repeating the first point at the end of the list.
void Frame(CImage32& image, const CPolygonInfo& info, const TPoints& points, double width,
           TBpp32 fg)
{
    CShape shape;
    shape.NFrame(points, width);
    Poly(image, info, shape.m_vertex, fg);
}

void Segment(CImage32& image, const CPolygonInfo& info, double x0, double y0, double x1,
             double y1, double r, TBpp32 fg)
{
    CShape shape;
    shape.NLine(x0, y0, r, x1, y1, r);
    Poly(image, info, shape.m_vertex, fg);
}

// With y pointing down, a positive angle turns clockwise on screen: (0, -1) by 60 degrees gives
// about (0.866, -0.5).
CVector2<double> Rotate(const CVector2<double>& p, double deg)
{
    const double a = Rad(deg), c = std::cos(a), s = std::sin(a);
    return CVector2<double>(p.x * c - p.y * s, p.x * s + p.y * c);
}

// A plain cast would cut toward zero; here 2.5 gives 3 and -2.5 gives -3.
int RoundHalfAway(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

} // namespace

// True says that the type is known, not that memory was found, since the builders return nothing.
// An unknown type leaves the image untouched. density reaches Mizutama alone, and Ichimatsu,
// Tatejima and Yokojima take no antiAlias because their edges lie on whole pixels.
bool CWagara::Draw(int type, CImage32& image, int size, TBpp32 fg, TBpp32 bg, int density,
                   bool antiAlias)
{
    switch (type) {
    case SEIGAIHA: Seigaiha(image, size, fg, bg, antiAlias); break;
    case HISHI_SEIGAIHA: HishiSeigaiha(image, size, fg, bg, antiAlias); break;
    case SIPPOU: Sippou(image, size, fg, bg, antiAlias); break;
    case SIPPOU2: Sippou2(image, size, fg, bg, antiAlias); break;
    case SANGI: Sangi(image, size, fg, bg, antiAlias); break;
    case YAGASURI: Yagasuri(image, size / 2, fg, bg, false, antiAlias); break;
    case YAGASURI2: Yagasuri(image, size / 2, fg, bg, true, antiAlias); break;
    case UROKO: Uroko(image, size, fg, bg, antiAlias); break;
    case CHIDORI: Chidori(image, size, fg, bg, antiAlias); break;
    case MIZUTAMA: Mizutama(image, size, fg, bg, density, antiAlias); break;
    case SURIBITTA: Suribitta(image, size, fg, bg, antiAlias); break;
    case KIKKOU: Kikkou(image, int(size * 0.5), fg, bg, antiAlias); break;
    case ICHIMATSU: Ichimatsu(image, size, fg, bg); break;
    case ASANOHA: Asanoha(image, size, fg, bg, antiAlias); break;
    case TATEWAKU: Tatewaku(image, size, fg, bg, antiAlias); break;
    case HUNDOU: Hundou(image, size, fg, bg, antiAlias); break;
    case SAYAGATA: Sayagata(image, size, fg, bg, antiAlias); break;
    case TATEJIMA: Tatejima(image, size, fg, bg); break;
    case YOKOJIMA: Yokojima(image, size, fg, bg); break;
    default: return false;
    }
    return true;
}

// Six discs from large to small, each hiding the middle of the one before, leave three lit bands:
// from r down to 5/6 r, from 4/6 to 3/6 and from 2/6 to 1/6. In the opposite order the largest
// disc would bury the rest. The discs of 0 also wipe out whatever lay below, which lets a later
// fan cover an earlier one.
void CWagara::DrawSeigaiha(CImage8& mask, double x, double y, double r, bool antiAlias)
{
    const double q = r / 6.0;
    for (int i = 6; i >= 1; --i) Disc(mask, x, y, q * i, (i % 2 == 0) ? 255 : 0, antiAlias);
}

// The same nesting painted directly, with c1 for the lit bands and c2 for the gaps, so the gaps
// cover the ground too.
void CWagara::DrawSeigaiha(CImage32& image, double x, double y, double r, TBpp32 c1, TBpp32 c2,
                           bool antiAlias)
{
    const double q = r / 6.0;
    for (int i = 6; i >= 1; --i) Disc(image, x, y, q * i, (i % 2 == 0) ? c1 : c2, 255, antiAlias);
}

void CWagara::Seigaiha(CImage32& image, int s, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    CImage8 mask;
    if (!Start(image, 2 * s, s, bg) || !StartMask(mask, 2 * s, s)) return;
    const int h = s / 2;
    // The rows go from top to bottom because each fan has to hide the lower part of those above
    // it. For s = 60 the tile is 120 x 60 and the centres are (60, 30), (0, 60), (120, 60) and
    // (60, 90); the last is the first one moved down by a tile.
    DrawSeigaiha(mask, s, h, s, antiAlias);
    DrawSeigaiha(mask, 0, 2 * h, s, antiAlias);
    DrawSeigaiha(mask, 2 * s, 2 * h, s, antiAlias);
    DrawSeigaiha(mask, s, s + h, s, antiAlias);
    MaskBlit(image, mask, fg);
}

void CWagara::HishiSeigaiha(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    if (!Start(image, 2 * size, size, bg)) return;
    const double s = size, width = s / 15.0;
    const CPolygonInfo info = FullAA(antiAlias, true);
    // The diamond touches the middle of all four tile edges. All other lines run parallel to its
    // sides, half a pixel down or up per pixel across.
    Frame(image, info, {{s, 0}, {2 * s, s / 2}, {s, s}, {0, s / 2}, {s, 0}}, width, fg);
    // These four lines belong to the lower corners. They start and end outside the tile, so that
    // no stroke end shows in it.
    Polyline(image, info, {{-s / 2, s / 2}, {s, 1.25 * s}}, width, fg);
    Polyline(image, info, {{-s / 2, 0.75 * s}, {s, 1.5 * s}}, width, fg);
    Polyline(image, info, {{2.5 * s, s / 2}, {s, 1.25 * s}}, width, fg);
    Polyline(image, info, {{2.5 * s, 0.75 * s}, {s, 1.5 * s}}, width, fg);
    // Three nested chevrons inside the diamond, with their tips at 1/4, 1/2 and 3/4 of the height
    // and their feet on the diamond's lower sides.
    Polyline(image, info, {{0.25 * s, 0.625 * s}, {s, 0.25 * s}, {1.75 * s, 0.625 * s}}, width, fg);
    Polyline(image, info, {{0.5 * s, 0.75 * s}, {s, 0.5 * s}, {1.5 * s, 0.75 * s}}, width, fg);
    Polyline(image, info, {{0.75 * s, 0.875 * s}, {s, 0.75 * s}, {1.25 * s, 0.875 * s}}, width, fg);
    // Starts on the diamond's upper left side and runs out through the corner: for s = 80 and j =
    // 1 from (20, 30) to (-140, -50). The second loop mirrors this from the upper right side,
    // starting at (100, 10).
    for (int j = 1; j <= 3; ++j) {
        const double x = j * s / 4, y = s / 2 - j * s / 8;
        Polyline(image, info, {{x, y}, {x - 2 * s, y - s}}, width, fg);
    }
    for (int j = 1; j <= 3; ++j) {
        const double x = s + j * s / 4, y = j * s / 8;
        Polyline(image, info, {{x, y}, {x + 2 * s, y - s}}, width, fg);
    }
}

// Multiplying the four corner discs by the centre disc keeps just their overlaps, the four petals.
// For s = 100 all radii are 50, so neighbouring corner discs touch in the middle of an edge and
// the petals meet there. The image is started last and stays as it was if a mask cannot be had.
void CWagara::Sippou(CImage32& image, int s, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    CImage8 a, b;
    if (!StartMask(a, s, s) || !StartMask(b, s, s)) return;
    const int h = s / 2;
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 1; ++x) Disc(a, x * s, y * s, h, 255, antiAlias);
    Disc(b, h, h, h, 255, antiAlias);
    MaskOp(a, b, TBltType::Mul);
    if (!Start(image, s, s, bg)) return;
    MaskBlit(image, a, fg);
}

void CWagara::Sippou2(CImage32& image, int s, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    CImage8 total, ring, hole;
    if (!StartMask(total, s, s)) return;
    const double h = s / 2;
    const double centres[5][2] = {{h, h}, {0, 0}, {double(s), 0}, {0, double(s)}, {double(s), double(s)}};
    for (const auto& c : centres) {
        // Both work masks are cleared for each centre, or the previous ring would be subtracted
        // and added again.
        if (!StartMask(ring, s, s) || !StartMask(hole, s, s)) return;
        Disc(ring, c[0], c[1], 1.07 * h, 255, antiAlias);
        Disc(hole, c[0], c[1], 0.93 * h, 255, antiAlias);
        // The difference of the two discs is a ring: for s = 200, h is 100 and the ring reaches
        // from radius 93 to 107.
        MaskOp(ring, hole, TBltType::Sub);
        MaskOp(total, ring, TBltType::Add);
    }
    if (!Start(image, s, s, bg)) return;
    MaskBlit(image, total, fg);
}

void CWagara::Sangi(CImage32& image, int s, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    CImage32 a, b;
    if (!Start(a, s, s, bg) || !Start(b, s, s, bg)) return;
    // When s is not a multiple of 8, smooth drawing keeps the fractional bar width and uses
    // polygons. Otherwise whole pixels do: for s = 80, u is 10 and k is 5, so the bars cover 5 to
    // 15, 25 to 35, 45 to 55 and 65 to 75, each running from 5 to 75 lengthwise. The half gap at
    // the border makes a full gap with the neighbouring block.
    if (antiAlias && s % 8 != 0) {
        const double u = s / 8.0;
        const CPolygonInfo info = FullAA(true, false);
        for (int i = 0; i < 4; ++i) {
            const double x0 = u / 2, x1 = s - u / 2, y0 = u / 2 + 2 * u * i, y1 = y0 + u;
            Poly(a, info, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, fg);
            Poly(b, info, {{y0, x0}, {y1, x0}, {y1, x1}, {y0, x1}}, fg);
        }
    } else {
        const int u = s / 8, k = u / 2;
        for (int i = 0; i < 4; ++i) {
            a.Fill(k, k + 2 * u * i, s - u, u, fg);
            b.Fill(k + 2 * u * i, k, u, s - u, fg);
        }
    }
    if (!Start(image, 2 * s, 2 * s, bg)) return;
    // The lying bars of a and the standing bars of b alternate like a chequerboard.
    image.Blt(0, 0, &a);
    image.Blt(s, s, &a);
    image.Blt(s, 0, &b);
    image.Blt(0, s, &b);
}

// a is the width of one feather half, b that of the shaft between two halves and L the length of
// one colour. A size of 100 arrives as a = 50, giving b = 10, L = 150 and a tile of 220 x 300;
// variant lengthens L to 4a.
void CWagara::Yagasuri(CImage32& image, int a, TBpp32 fg, TBpp32 bg, bool variant, bool antiAlias)
{
    const int b = a / 5, L = variant ? 4 * a : 3 * a;
    if (!Start(image, 4 * a + 2 * b, 2 * L, bg)) return;
    const CPolygonInfo info = FullAA(antiAlias, false);
    const double A = a, B = b, LL = L;
    // These two triangles are the slanted ends of the feather drawn further down from L to 2L:
    // what would stick out below the tile re-enters at the top.
    Poly(image, info, {{0, 0}, {A, 0}, {A, A}}, fg);
    Poly(image, info, {{A + B, 0}, {2 * A + B, 0}, {A + B, A}}, fg);
    // The shaft takes the colour opposite to the feather beside it. This one is lit from a to a +
    // L, just where the feather's inner edge is not; the right-hand shaft is lit in the remaining
    // rows, hence its two pieces.
    image.Fill(a, a, b, L, fg, 255);
    Poly(image, info, {{0, LL}, {A, LL + A}, {A, 2 * LL}, {0, 2 * LL}}, fg);
    Poly(image, info, {{2 * A + B, LL}, {2 * A + B, 2 * LL}, {A + B, 2 * LL}, {A + B, LL + A}}, fg);
    Poly(image, info, {{2 * A + B, 0}, {3 * A + B, A}, {3 * A + B, LL + A}, {2 * A + B, LL}}, fg);
    Poly(image, info, {{4 * A + 2 * B, 0}, {4 * A + 2 * B, LL}, {3 * A + 2 * B, LL + A}, {3 * A + 2 * B, A}},
         fg);
    image.Fill(3 * a + b, 0, b, a, fg, 255);
    image.Fill(3 * a + b, L + a, b, L - a, fg, 255);
}

// H is the height of two rows of equilateral triangles: size 100 gives H = 173, g = 86 and h = 50.
void CWagara::Uroko(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    const int H = int(size * SQRT3), g = H / 2, h = size / 2;
    if (!Start(image, size, H, bg)) return;
    const CPolygonInfo info = FullAA(antiAlias, false);
    const double s = size;
    Poly(image, info, {{double(h), 0}, {s, double(g)}, {0, double(g)}}, fg);
    // The lower row is shifted by half a triangle, so its triangle is split into two halves at the
    // side edges, which join when tiles are laid side by side.
    Poly(image, info, {{0, double(g)}, {double(h), double(H)}, {0, double(H)}}, fg);
    Poly(image, info, {{s, double(g)}, {s, double(H)}, {double(h), double(H)}}, fg);
}

// Of the four squares the lower left is solid, the upper right stays background and the other two
// carry diagonal stripes. The stripes in those two are in opposite phase: in the upper left the
// corner at (0, 0) stays empty, in the lower right the corner at (size, size) is filled.
void CWagara::Chidori(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    if (!Start(image, 2 * size, 2 * size, bg)) return;
    image.Fill(0, size, size, size, fg);
    const CPolygonInfo info = FullAA(antiAlias, false);
    const double s = size, h = size / 2;
    Poly(image, info, {{h, 0}, {s, 0}, {0, s}, {0, h}}, fg);
    Poly(image, info, {{s, h}, {s, s}, {h, s}}, fg);
    Poly(image, info, {{s, s}, {s + h, s}, {s, s + h}}, fg);
    Poly(image, info, {{2 * s, s}, {2 * s, s + h}, {s + h, 2 * s}, {s, 2 * s}}, fg);
}

void CWagara::Mizutama(CImage32& image, int size, TBpp32 fg, TBpp32 bg, int density,
                       bool antiAlias)
{
    if (!Start(image, size, size, bg)) return;
    // Density is the dot's diameter in percent of the size: 50 at size 100 gives a radius of 25.
    // Values above 100 count as 100, and those below 5 give the same radius as 5, so a dot does
    // not vanish.
    const double k = density < 5 ? 0.025 : std::min(density, 100) / 200.0;
    const double s = size, r = k * s;
    // Each corner receives a quarter of a dot; four tiles meeting there complete it.
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 1; ++x) Disc(image, x * s, y * s, r, fg, 255, antiAlias);
    Disc(image, s / 2, s / 2, r, fg, 255, antiAlias);
}

void CWagara::Suribitta(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    if (!Start(image, size, size, bg)) return;
    const double s = size;
    CShape shape;
    shape.RoundRect(s / 2, s / 2, 0.85 * s, 0.85 * s, 0.0, 0.4);
    // Half opacity, 128 of 255, gives the square a tone between bg and fg, against which the solid
    // dot drawn afterwards stands out.
    Poly(image, FullAA(antiAlias, false), shape.m_vertex, fg, 128);
    Disc(image, s / 2, s / 2, 0.15 * s, fg, 255, antiAlias);
}

// Replaces points with the outline of a hexagon standing on a tip, with a as half its width and b
// as half its upright side. With a = b * SQRT3 all six sides are 2b long.
void CWagara::SetKikkou(std::vector<CVector2<double>>& points, double x, double y, double a,
                        double b, double width)
{
    const TPoints hexagon = {{x - a, y - b}, {x, y - 2 * b}, {x + a, y - b}, {x + a, y + b},
                             {x, y + 2 * b}, {x - a, y + b}, {x - a, y - b}};
    CShape shape;
    shape.NFrame(hexagon, width);
    points = shape.m_vertex;
}

// s is half the requested size: 100 arrives as s = 50, so w is 86 and the tile 172 x 300. The tile
// holds one whole hexagon in the middle and a quarter of one at each corner.
void CWagara::Kikkou(CImage32& image, int s, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    const int w = int(s * SQRT3);
    if (!Start(image, 2 * w, 6 * s, bg)) return;
    const int t = int(0.2 * s);
    const double cx = w, cy = 3.0 * s;
    const CPolygonInfo info = RowAA(antiAlias, true);
    TPoints points;
    SetKikkou(points, cx, cy, w, s, 3 * t);
    Poly(image, info, points, fg);
    // The thin inner hexagons, at 0.7 of the size: one in the middle and one for each corner, cut
    // to a quarter by the tile.
    const double thin[5][2] = {{cx, cy}, {0, 0}, {2 * cx, 0}, {0, 2 * cy}, {2 * cx, 2 * cy}};
    for (const auto& c : thin) {
        SetKikkou(points, c[0], c[1], int(0.7 * w), int(0.7 * s), t);
        Poly(image, info, points, fg);
    }
    // The sides shared by the corner hexagons: from the tip of the middle one across the tile
    // edge, for s = 50 from y = 50 to y = -50. The next line does the same at the bottom.
    Polyline(image, info, {{cx, cy - 2 * s}, {cx, cy - 4 * s}}, 3 * t, fg);
    Polyline(image, info, {{cx, cy + 2 * s}, {cx, cy + 4 * s}}, 3 * t, fg);
}

void CWagara::Ichimatsu(CImage32& image, int s, TBpp32 fg, TBpp32 bg)
{
    if (!Start(image, 2 * s, 2 * s, bg)) return;
    // Two diagonal squares are enough; the other two keep the background.
    image.Fill(0, 0, s, s, fg);
    image.Fill(s, s, s, s, fg);
}

void CWagara::Asanoha(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    const int W = int(2 * size * SQRT3), H = 2 * size;
    if (!Start(image, W, H, bg)) return;
    const double s = size, c = W / 2.0, w = W, hh = H;
    const CPolygonInfo info = RowAA(antiAlias, true);
    const double r = s / 30.0;
    // The uprights run past the bottom edge at 2s, so their ends do not show. Those at 0 and w lie
    // half outside, and neighbouring tiles join the halves into one line.
    Segment(image, info, c, 0, c, 3 * s, r, fg);
    Segment(image, info, 0, 0, 0, 3 * s, r, fg);
    Segment(image, info, w, 0, w, 3 * s, r, fg);
    Segment(image, info, 0, 0, w, hh, r, fg);
    Segment(image, info, 0, hh, w, 0, r, fg);
    // These offsets make the four frames rhombi whose long diagonal joins the tile centre to a
    // corner. For size 100, c is 173, d is 86.5 and e about 28.9, so the upper left one has its
    // other corners near (57.6, 100) and (115.4, 0), and each side is about 115.
    const double d = c * 0.5, e = s * 0.5773502691896258 * 0.5, fw = s / 15.0;
    Frame(image, info, {{c, s}, {d - e, s}, {0, 0}, {d + e, 0}, {c, s}}, fw, fg);
    Frame(image, info, {{c, s}, {c + d + e, s}, {w, 0}, {c + d - e, 0}, {c, s}}, fw, fg);
    Frame(image, info, {{c, s}, {d - e, s}, {0, hh}, {d + e, hh}, {c, s}}, fw, fg);
    Frame(image, info, {{c, s}, {c + d + e, s}, {w, hh}, {c + d - e, hh}, {c, s}}, fw, fg);
}

void CWagara::Tatewaku(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    const int H = int(2.5 * size);
    if (!Start(image, size, H, bg)) return;
    const double s = size, half = s / 16.0;
    for (int y = 0; y < H; ++y) {
        // One full cosine wave over H rows, so the last row leads back into the first. The two
        // lines swing in opposite directions: at the top they are about 0.21 s apart, at half
        // height about 0.79 s, which makes the alternating bulge and waist.
        const double o = std::cos(2.0 * 3.14159265358979323846 * y / H) * s / 7.0;
        for (const double centre : {0.25 * s + o, 0.75 * s - o}) {
            if (antiAlias) image.DrawXLineAA(centre - half, centre + half, y, fg, 255);
            else image.DrawXLine(int(centre - half), int(centre + half), y, fg, 255);
        }
    }
}

void CWagara::Hundou(CImage32& image, int s, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    CImage8 mask;
    if (!Start(image, s, s, bg) || !StartMask(mask, s, s)) return;
    const double r = s / 2.0;
    // The full disc has to come first: the two discs of 0 then bite into it from opposite corners.
    Disc(mask, r, r, r, 255, antiAlias);
    Disc(mask, 0, 0, r, 0, antiAlias);
    Disc(mask, s, s, r, 0, antiAlias);
    MaskBlit(image, mask, fg);
}

// The first two strokes form a V from the upper corners to the middle of the lower edge. The third
// and fourth start halfway along them, at (1.5c, s / 2) and (c / 2, s / 2), and these and the last
// run out past the tile edges.
void CWagara::Higaki(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    const int W = int(2.1 * size);
    if (!Start(image, W, size, bg)) return;
    const double s = size, c = W / 2.0, w = W, r = s / 24.0;
    const CPolygonInfo info = RowAA(antiAlias, true);
    Segment(image, info, c, s, w, 0, r, fg);
    Segment(image, info, c, s, 0, 0, r, fg);
    Segment(image, info, 1.5 * c, s / 2, c / 2, -s / 2, r, fg);
    Segment(image, info, c / 2, s / 2, -c / 2, 1.5 * s, r, fg);
    Segment(image, info, c, 2 * s, w + c, 0, r, fg);
}

// Four unit steps at 30 degrees to the horizontal, each turned from the one before, so the order
// counts: d0 goes up right, d1 down right, d2 down left and d3 up left. d2 is the reverse of d0
// and d3 of d1; for u = 100, d0 is about (86.6, -50).
void CWagara::SayagataUnit(double u, CVector2<double>* d0, CVector2<double>* d1,
                           CVector2<double>* d2, CVector2<double>* d3)
{
    *d0 = Rotate(CVector2<double>(0, -u), 60);
    *d1 = Rotate(*d0, 60);
    *d2 = Rotate(*d1, 120);
    *d3 = Rotate(*d2, 60);
}

// Moves p by n steps in direction k; k & 3 keeps the index within the four directions.
void CWagara::GetSayagata(double u, CVector2<double>& p, int k, int n)
{
    CVector2<double> d[4];
    SayagataUnit(u, &d[0], &d[1], &d[2], &d[3]);
    p.x += n * d[k & 3].x;
    p.y += n * d[k & 3].y;
}

// Moves the pen first and records afterwards, so the starting point has to be in the list already.
void CWagara::PushSayagata(double u, std::vector<CVector2<double>>& points, CVector2<double>& p,
                           int k, int n)
{
    GetSayagata(u, p, k, n);
    points.push_back(p);
}

// Each pair is a direction and a number of steps, tracing the outline of one figure from (x, y).
// The list holds 13 steps each of d1, d2 and d3 but 12 of d0; the polygon's closing edge supplies
// the missing one.
void CWagara::DrawSayagata(double u, CImage32& image, double x, double y, TBpp32 colour,
                           bool antiAlias)
{
    static const int steps[27][2] = {
        {1, 7}, {2, 1}, {3, 1}, {2, 1}, {3, 1}, {0, 1}, {3, 1},
        {2, 7}, {1, 1}, {0, 1}, {1, 1}, {2, 1}, {1, 1}, {2, 1},
        {3, 7}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {2, 1}, {1, 1},
        {0, 7}, {3, 1}, {2, 1}, {3, 1}, {0, 1}, {3, 1}};
    CVector2<double> p(x, y);
    TPoints points{p};
    for (const auto& step : steps) PushSayagata(u, points, p, step[0], step[1]);
    Poly(image, RowAA(antiAlias, true), points, colour);
}

void CWagara::Sayagata(CImage32& image, int size, TBpp32 fg, TBpp32 bg, bool antiAlias)
{
    const double u = size / 4.0;
    CVector2<double> d0, d1, d2, d3;
    SayagataUnit(u, &d0, &d1, &d2, &d3);
    // The repeat is about 8.66 u wide and 10 u high: size 100 gives u = 25 and a tile of 217 x
    // 250. At least 1 pixel is kept, so a size of 0 still gives an image.
    const int W = std::max(1, RoundHalfAway(10 * d0.x)), H = std::max(1, RoundHalfAway(20 * d1.y));
    if (!Start(image, W, H, bg)) return;
    const auto at = [&](double a0, double a1, double a2) {
        return CVector2<double>(a0 * d0.x + a1 * d1.x + a2 * d2.x, a0 * d0.y + a1 * d1.y + a2 * d2.y);
    };
    // In whole tiles the origins come out, up to rounding, at (0, 0), (W, -H/2), (W, 0), (2W,
    // -H/2), (0, H/2), (2W, 0) and (W, H/2). The figures are larger than the tile, so those
    // starting outside it supply the pieces that enter over its edges.
    const CVector2<double> origins[7] = {at(0, 0, 0),  at(10, 0, 0),  at(5, 5, 0),  at(15, 5, 0),
                                         at(15, 5, 20), at(10, 10, 0), at(10, 10, 10)};
    for (const auto& o : origins) DrawSayagata(u, image, o.x, o.y, fg, antiAlias);
}

void CWagara::Tatejima(CImage32& image, int s, TBpp32 fg, TBpp32 bg)
{
    if (!Start(image, s, s, bg)) return;
    // With an odd s the division rounds down and the background stripe is the wider one: s = 5
    // gives 2 columns of fg and 3 of bg.
    image.Fill(0, 0, s / 2, s, fg);
}

void CWagara::Yokojima(CImage32& image, int s, TBpp32 fg, TBpp32 bg)
{
    if (!Start(image, s, s, bg)) return;
    // The same split by rows, with the foreground on top.
    image.Fill(0, 0, s, s / 2, fg);
}

} // namespace zelk
