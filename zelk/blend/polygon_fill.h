// Filling closed polygons by the even-odd or the non-zero winding rule.
//
// Coordinates are doubles in destination pixels, x to the right and y downwards.
// A polygon is one list of points (closed from the last point back to the first)
// or a set of lists filled together, so that an inner list cuts a hole (even-odd,
// or non-zero when it runs the other way).
//
// Sampling. Each pixel row is sampled on horizontal sample lines, at y nudged down
// by 0.00123456789 so that vertices never lie on one. An edge crosses a line when
// the nudged y lies in its closed y range; horizontal edges never cross. Spans
// are the pairs of sorted crossings (even-odd) or the gaps between neighbouring
// crossings where the winding number (+1 for a downward edge) is not 0
// (non-zero); a non-zero span that starts exactly where the previous one ended
// starts at the pixel boundary instead, so that no seam shows. Spans with their
// right end below 0, their left end at or past the width, or equal ends are
// dropped. There is no limit on the number of crossings of a line.
//
// Fast fill (CanFillFast): one sample line at each row's top; a row with an odd
// crossing count stays empty. Spans run from trunc(left + 0.5) to
// trunc(right + 0.5) - 1 (at least the first pixel) through the destination's
// run writer, or with fractional ends when antiAliasX is set.
//
// Oversampled fill: 4 x osaaMag sub-lines per row with antiAliasY, else one at the
// row's centre, drawn into an 8-bit coverage buffer (255 inside). Per pixel the
// mean coverage c of its column then passes, in this order: the falloff
// (c x weight / 255, 0 outside its radius), the hard edge (0 below 128, else 255),
// the opacity, the paper texture (mode 0 blend, 1 subtract, 2 multiply, at the
// texture strength), the mask (0 outside it), and is written by the
// destination-alpha, keep-the-larger or mix write (raster_target.h). With 8-bit
// opacities every division by 255 is (v + 1 + ((v + 1) >> 8)) >> 8; with 16-bit
// opacities the coverage is taken to 0 .. 65535 (x 257) before the opacity step,
// which divides by 65535 likewise, and the texture and mask steps divide exactly.
//
// Rows are processed top to bottom, one row of margin above and below the
// polygon's truncated y range; edges are searched within bands of 16 rows.
// Tiled destinations use their first line buffer: two fills into one tiled image
// must not run at the same time.
#pragma once

#include "zelk/blend/mask_texture.h"
#include "zelk/core/airbrush_table.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CPolygonInfo {
public:
    enum TRule : int { EVEN_ODD = 0, NON_ZERO = 1 };

    // Sub-lines per pixel row of the oversampled fill are 4 x osaaMag (1 .. 4).
    int osaaMag = 1;
    // False: the crossings are computed but nothing is drawn.
    bool fillEnabled = true;
    TRule rule = EVEN_ODD;
    // Partly covered span end pixels.
    bool antiAliasX = false;
    // Several sub-lines per row (the oversampled fill).
    bool antiAliasY = false;
    // Final coverage 0 or 255.
    bool hardEdge = false;
    // Keep-the-larger pixel write.
    bool maxBlend = false;
    // Mix pixel write.
    bool mixBlend = false;
    // Carried for the brush that sets it with mixBlend; the fill does not read it.
    bool extraFlag = false;
    // Radial weight of the coverage; not owned.
    const CAirBrushTable* falloff = nullptr;
    CMaskTexture<> maskTexture;

    CPolygonInfo() = default;
    explicit CPolygonInfo(bool aa) : antiAliasX(aa), antiAliasY(aa) {}

    // Every field but maskTexture back to its default.
    void Init();
    void SetAA(bool aa) { antiAliasX = antiAliasY = aa; }
    int OSAA_Mag() const { return osaaMag; }
    // Taken into 1 .. 4.
    void SetOSAA_Mag(int m) { osaaMag = m <= 0 ? 1 : m > 4 ? 4 : m; }
    void SetEvenOdd() { rule = EVEN_ODD; }
    void SetNonZero() { rule = NON_ZERO; }
    // No oversampling and none of the extras that need the coverage buffer;
    // antiAliasX and hardEdge do not count.
    bool CanFillFast() const;
};

// The edges of a polygon. Each edge points into the caller's point list, which
// must stay unchanged while the set is used.
class CPolySides {
public:
    struct TPolySide {
        const CVector2<double>* from = nullptr;
        const CVector2<double>* to = nullptr;
        // (to.x - from.x) / (to.y - from.y); 0 for a horizontal edge.
        double slope = 0.0;
        // |to.x - from.x| > |to.y - from.y|
        bool xIsLong = false;
        // to.y > from.y: winding +1, else -1.
        bool upper = false;
    };

    int Num() const { return int(m_sides.size()); }
    // Empties the set and keeps its capacity.
    void Clear() { m_sides.clear(); }
    // An edge with only its end points; CalcSideInfo fills in the rest.
    bool Add(const CVector2<double>* from, const CVector2<double>* to);
    void CalcSideInfo();
    // Appends to dst every edge whose closed y range meets [top, top + height]; dst
    // needs CalcSideInfo afterwards.
    void AddInside(CPolySides& dst, double top, double height) const;

    void Get(const CVector2<double>** from, const CVector2<double>** to, double* slope,
             int i) const;
    void Get(const CVector2<double>** from, const CVector2<double>** to, bool* upper,
             int i) const;
    bool Upper(int i) const { return m_sides[size_t(i)].upper; }
    bool XIsLong(int i) const { return m_sides[size_t(i)].xIsLong; }
    // Where edge i crosses the sample line y (nudged down); false for no crossing.
    // xLong is set when the edge is x-long and never cleared.
    bool FindIntersection(int i, double y, double* x, bool& xLong) const;

private:
    std::vector<TPolySide> m_sides;
};

using CPolyPoints = std::vector<CVector2<double>>;

// The fill entry for each destination kind. colour is the destination's pixel;
// opacity 0 .. 255 for 1-, 8- and 32-bit destinations, 0 .. 65535 for 16- and
// 64-bit ones. False for fewer than 3 points, a point that is not a number, a
// polygon wholly above or below the image, or a coverage buffer that cannot be
// had. A set of lists ignores the lists of fewer than 3 points (and those wholly
// above or below the image); with none left it draws nothing and answers true.
// The view image is filled as the CImage32 it is.
bool FillPolygon(CPolygonInfo* info, CImage1* image, const CPolyPoints& points, TBpp1 colour,
                 uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImage1* image, const std::vector<CPolyPoints>& lists,
                 TBpp1 colour, uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImage8* image, const CPolyPoints& points, TBpp8 colour,
                 uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImage8* image, const std::vector<CPolyPoints>& lists,
                 TBpp8 colour, uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImage16* image, const CPolyPoints& points, TBpp16 colour,
                 uint16_t opacity);
bool FillPolygon(CPolygonInfo* info, CImage16* image, const std::vector<CPolyPoints>& lists,
                 TBpp16 colour, uint16_t opacity);
bool FillPolygon(CPolygonInfo* info, CImage32* image, const CPolyPoints& points, TBpp32 colour,
                 uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImage32* image, const std::vector<CPolyPoints>& lists,
                 TBpp32 colour, uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImage64* image, const CPolyPoints& points, TBpp64 colour,
                 uint16_t opacity);
bool FillPolygon(CPolygonInfo* info, CImage64* image, const std::vector<CPolyPoints>& lists,
                 TBpp64 colour, uint16_t opacity);
bool FillPolygon(CPolygonInfo* info, CImageTile<CImage1>* image,
                 const CPolyPoints& points, TBpp1 colour, uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImageTile<CImage1>* image,
                 const std::vector<CPolyPoints>& lists, TBpp1 colour, uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImageTile<CImage8>* image,
                 const CPolyPoints& points, TBpp8 colour, uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImageTile<CImage8>* image,
                 const std::vector<CPolyPoints>& lists, TBpp8 colour, uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImageTile<CImage16>* image,
                 const CPolyPoints& points, TBpp16 colour, uint16_t opacity);
bool FillPolygon(CPolygonInfo* info, CImageTile<CImage16>* image,
                 const std::vector<CPolyPoints>& lists, TBpp16 colour, uint16_t opacity);
bool FillPolygon(CPolygonInfo* info, CImageTile<CImage32>* image,
                 const CPolyPoints& points, TBpp32 colour, uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImageTile<CImage32>* image,
                 const std::vector<CPolyPoints>& lists, TBpp32 colour, uint8_t opacity);
bool FillPolygon(CPolygonInfo* info, CImageTile<CImage64>* image,
                 const CPolyPoints& points, TBpp64 colour, uint16_t opacity);
bool FillPolygon(CPolygonInfo* info, CImageTile<CImage64>* image,
                 const std::vector<CPolyPoints>& lists, TBpp64 colour, uint16_t opacity);

// The four fillers over rows firstRow .. lastRow (none when firstRow > lastRow,
// answering true). Instantiated for the ten destination kinds above.
template <class Image>
bool FillPolygonEO_Fast(const CPolygonInfo* info, Image* image, const CPolySides& sides,
                        typename Image::PixelType colour,
                        typename CBltInfo<typename Image::PixelType>::TOpacity opacity,
                        int firstRow, int lastRow);
template <class Image>
bool FillPolygonNZ_Fast(const CPolygonInfo* info, Image* image, const CPolySides& sides,
                        typename Image::PixelType colour,
                        typename CBltInfo<typename Image::PixelType>::TOpacity opacity,
                        int firstRow, int lastRow);
template <class Image>
bool FillPolygonEO(const CPolygonInfo* info, Image* image, const CPolySides& sides,
                   typename Image::PixelType colour,
                   typename CBltInfo<typename Image::PixelType>::TOpacity opacity, int firstRow,
                   int lastRow);
template <class Image>
bool FillPolygonNZ(const CPolygonInfo* info, Image* image, const CPolySides& sides,
                   typename Image::PixelType colour,
                   typename CBltInfo<typename Image::PixelType>::TOpacity opacity, int firstRow,
                   int lastRow);

} // namespace zelk
