// The drawing functions of brush scripts: reading the layer, pixels, rectangles,
// discs and ellipses, polygons and Bezier paths, the circle average, the stroke
// reset and the 32 work images.
//
// Where a shape goes (drawing coordinates are the layer's pixels; the canvas-sized
// stroke buffers are addressed at the drawing position plus the layer offset):
//   32-bit layer  colour mode  colour at the opacity, NormalDA, into the stroke colour buffer
//                 direct mode  the same into the layer
//   8-bit layer   colour mode  as on 32 bits: the engine lays the buffer on as ink
//                 direct mode  the ink value 255 - (R + G + B) / 3 into the layer
//                              (the temporary eraser moves it toward paper)
//   32, 8 bits    pen mode     255 at the opacity, keeping the larger, into the stroke density
//   1-bit layer   every mode   ink where the colour is dark, paper where it is light
//                              or under the temporary eraser, into the layer
// Other layer depths and other modes change no pixels; the shape's rectangle still
// goes to the copy's dab rectangle and dirty set. With a selection the shape is
// limited by the mask (the fillers read it at the canvas position).
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/brush_script_args.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/circle_fill.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/polygon_fill.h"

#include <algorithm>
#include <cmath>

namespace zelk {

using script_args::Brush;
using script_args::MAX_EXTENT;
using script_args::MAX_IMAGE_SIDE;
using script_args::MAX_POINTS;
using script_args::NArgs;
using script_args::ToPixel;

namespace {

// Side of a square tile in pixels. x / TILE gives the tile and x % TILE the pixel inside it, which
// holds only for coordinates that are not negative, so the bounds are tested before the division.
constexpr int TILE = IMAGE_TILE_SIZE;

// The image one shape is painted into and how.
struct NTarget {
    // Target() sets at most one of the three image pointers. With all three null the shape changes
    // no pixels, though its rectangle is still recorded.
    CImageTile<CImage32>* img32 = nullptr;
    CImageTile<CImage8>* img8 = nullptr;
    CImageTile<CImage1>* img1 = nullptr;
    // Added to drawing coordinates for this image.
    int ox = 0;
    int oy = 0;
    // img8 is the stroke density (keep the larger) rather than the layer's ink.
    bool density = false;
    // Carried here so that each painter swaps its ink for paper itself, in the way its pixel
    // format needs.
    bool eraser = false;
    // Null when there is no selection. The painters test this pointer to choose between masked and
    // plain drawing.
    const CImageTile<CImage8>* select = nullptr;
    // Where the selection is read relative to this image's pixels.
    int maskX = 0;
    int maskY = 0;

    bool Any() const { return img32 || img8 || img1; }
};

// Turns the current mode and the layer depth into one destination. The answer is worked out again
// for each shape and is not kept, so a change of mode or of buffers is picked up by the next
// drawing call.
NTarget Target(CVazavBrush* b)
{
    NTarget t;
    CVazavBrushBuffer& buf = b->Buffer();
    const int mode = CVazavBrushProgram::m_mode;
    const int kind = b->TargetKind();
    const int lx = b->LayerOfsX(), ly = b->LayerOfsY();
    t.eraser = b->TmpEraser();
    t.select = buf.m_select;
    // Used for the stroke buffers only. Images that belong to the layer keep an offset of 0, since
    // drawing coordinates already are layer pixels.
    auto canvas = [&] {
        t.ox = lx;
        t.oy = ly;
    };
    // The kind is the layer's depth in bytes for 32-bit (4) and 8-bit (2 stands for it here), and
    // 1 for a 1-bit layer. The mode is 0 for colour, 1 for pen and 2 for direct.
    if (kind == 4 || kind == 2) {
        if (mode == 1) {
            t.img8 = buf.m_density8;
            t.density = true;
            canvas();
        } else if (mode == 0) {
            // An 8-bit layer gets here too, so in colour mode its painters run the 32-bit branches
            // and never the ink ones.
            t.img32 = buf.m_color32;
            canvas();
        } else if (mode == 2) {
            if (kind == 4) t.img32 = buf.m_layer32;
            else t.img8 = buf.m_layer8;
        }
    } else if (kind == 1 && mode >= 0 && mode <= 2) {
        // A 1-bit layer has no stroke buffer of its own here: the three modes paint straight into
        // it with a zero offset.
        t.img1 = buf.m_layer1;
    }
    // The selection is canvas-sized: pixels of a layer-sized image read it shifted.
    t.maskX = lx - t.ox;
    t.maskY = ly - t.oy;
    return t;
}

// Packs an opaque colour. Each component must lie in 0 .. 255, as a larger one would run into its
// neighbour's byte. The opacity of a shape travels beside the colour and not in its alpha.
TBpp32 Colour(int r, int g, int b) { return MakeBpp32(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)); }

// Wraps the selection for the fillers. The mask stays null without a selection: FillPolys hands
// the wrapper over even then, while Disc passes a null pointer instead.
CMaskTexture<> Mask(const NTarget& t)
{
    CMaskTexture<> m;
    m.mask = t.select;
    m.maskOffsetX = t.maskX;
    m.maskOffsetY = t.maskY;
    return m;
}

// ---- pixels ----

template <class Img>
auto TileAt(Img* img, int x, int y) -> decltype(img->TileAlloc(0, 0))
{
    // Must come before the division: in C++ -1 / TILE is 0, so a pixel just left of the image
    // would otherwise pick tile 0 with a negative position inside it.
    if (x < 0 || y < 0 || x >= img->Width() || y >= img->Height()) return nullptr;
    return img->TileAlloc(x / TILE, y / TILE);
}

void PixelSet(CVazavBrush* b, int x, int y, TBpp32 c, int a)
{
    // Recorded before anything can return, so the pixel counts as touched even when the mask or a
    // zero opacity keeps it from changing.
    b->AddLuaRect(x, y);
    const NTarget t = Target(b);
    if (t.select) {
        const int m = t.select->PixelGetAverage(x + b->LayerOfsX(), y + b->LayerOfsY(), 0).v;
        if (t.img1) {
            // A 1-bit pixel cannot be partly covered, so the mask acts as a switch: 127 blocks it
            // and 128 lets it through.
            if (m < 128) return;
        } else {
            // Integer form of m * a / 255, rounded down. A full mask keeps the opacity: 255 * 255
            // + 1 = 65026, plus 254 is 65280, and the shift gives 255. A mask of 128 with opacity
            // 255 gives 128.
            const int p = m * a + 1;
            a = (p + (p >> 8)) >> 8;
        }
    }
    const int px = x + t.ox, py = y + t.oy;
    // Handled ahead of the opacity test, so on a 1-bit layer the opacity has no say in whether the
    // pixel is written.
    if (t.img1) {
        if (CImage1* tile = TileAt(t.img1, px, py)) {
            TBpp1 v;
            v.v = uint8_t(!t.eraser && ARGB2Y(c) < 128);
            tile->PixelSet(px % TILE, py % TILE, v);
        }
        return;
    }
    if (a <= 0) return;
    if (t.img32) {
        if (CImage32* tile = TileAt(t.img32, px, py)) tile->PixelSetDA(px % TILE, py % TILE, c, uint8_t(a));
    } else if (t.img8 && t.density) {
        if (CImage8* tile = TileAt(t.img8, px, py)) {
            // Overlapping pixels do not add up: over an old density of 200 an opacity of 120
            // changes nothing, and over 100 it raises the value to 120.
            const int old = tile->PixelGet(px % TILE, py % TILE).v;
            if (a > old) tile->PixelSet(px % TILE, py % TILE, TBpp8{uint8_t(a)});
        }
    } else if (t.img8) {
        if (CImage8* tile = TileAt(t.img8, px, py)) {
            if (t.eraser) tile->PixelSet(px % TILE, py % TILE, TBpp8{0});
            else tile->PixelSet(px % TILE, py % TILE, TBpp8{uint8_t(255 - ARGB2Y(c))}, uint8_t(a));
        }
    }
}

// ---- polygons (also the masked rectangles) ----

using NPolys = std::vector<CPolyPoints>;

// Bounding rectangle in whole pixels with a margin of 2 on each side for softened edges. Points
// from 10 to 20 give a start of 8 and a width of 15, which covers 8 .. 22. An empty list gives a
// default rectangle.
NRECT PointsRect(const CPolyPoints& points)
{
    NRECT r;
    if (points.empty()) return r;
    int x0 = ToPixel(points[0].x), x1 = x0, y0 = ToPixel(points[0].y), y1 = y0;
    for (const CVector2<double>& p : points) {
        x0 = std::min(x0, ToPixel(p.x));
        x1 = std::max(x1, ToPixel(p.x));
        y0 = std::min(y0, ToPixel(p.y));
        y1 = std::max(y1, ToPixel(p.y));
    }
    return NRECT(x0 - 2, y0 - 2, x1 - x0 + 5, y1 - y0 + 5);
}

// Takes the polygons by value because it filters and shifts them in place; the caller's points
// stay in drawing coordinates.
void FillPolys(CVazavBrush* b, NPolys polys, bool evenOdd, TBpp32 c, int a)
{
    // Fewer than three points enclose no area. Dropping such polygons first also keeps their
    // rectangles from being recorded.
    polys.erase(std::remove_if(polys.begin(), polys.end(), [](const CPolyPoints& p) { return p.size() < 3; }),
                polys.end());
    if (polys.empty()) return;
    // Has to run before the shift below, since the copy's rectangle is kept in drawing coordinates
    // and not in those of the target image.
    for (const CPolyPoints& p : polys) b->AddLuaRect(PointsRect(p));
    const NTarget t = Target(b);
    if (!t.Any()) return;
    // From here on the points are in the target image's own pixels, which is also what the mask
    // offsets are relative to.
    for (CPolyPoints& p : polys)
        for (CVector2<double>& v : p) {
            v.x += t.ox;
            v.y += t.oy;
        }
    CPolygonInfo info(b->ProgramParam().m_aa);
    info.rule = evenOdd ? CPolygonInfo::EVEN_ODD : CPolygonInfo::NON_ZERO;
    info.maskTexture = Mask(t);
    const uint8_t op = uint8_t(a);
    if (t.img32) {
        FillPolygon(&info, t.img32, polys, c, op);
    } else if (t.img8 && t.density) {
        // Makes the filler keep the larger density, so polygons that overlap within a stroke do
        // not build up.
        info.maxBlend = true;
        FillPolygon(&info, t.img8, polys, TBpp8{255}, op);
    } else if (t.img8) {
        const int ink = t.eraser ? 0 : CBrushInfo::Color8(c);
        FillPolygon(&info, t.img8, polys, TBpp8{uint8_t(ink)}, op);
    } else if (t.img1) {
        const bool ink = !t.eraser && CBrushInfo::Color1(c);
        FillPolygon(&info, t.img1, polys, TBpp1{uint8_t(ink)}, op);
    }
}

// ---- rectangles ----

void Rect(CVazavBrush* b, int x, int y, int w, int h, TBpp32 c, int a)
{
    // Negative sizes can arrive from scripts. They draw nothing and, unlike a fully masked shape,
    // record no rectangle.
    if (w <= 0 || h <= 0) return;
    const NTarget t = Target(b);
    // The plain Fill calls below are given no mask, so a rectangle under a selection is drawn as a
    // four-point polygon instead.
    if (t.select) {
        // The far corner is added up in double so that x + w cannot overflow an int.
        const double x0 = x, y0 = y, x1 = double(x) + w, y1 = double(y) + h;
        const CPolyPoints square = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        NPolys polys(1, square);
        // The drawn region is the rectangle itself, as unmasked.
        FillPolys(b, polys, false, c, a);
        return;
    }
    b->AddLuaRect(NRECT(x, y, w, h));
    const int px = x + t.ox, py = y + t.oy;
    if (t.img32) {
        CBltInfo<TBpp32> i;
        i.type = TBltType::NormalDA;
        i.color = c;
        i.opacity = uint8_t(a);
        t.img32->Fill(&i, px, py, w, h);
    } else if (t.img8) {
        CBltInfo<TBpp8> i;
        // The same three cases as for the other shapes, expressed as blend types: Above with 255
        // for the density, Sub with 255 to take ink away, and Normal to move toward the ink value
        // of the colour.
        if (t.density) {
            i.type = TBltType::Above;
            i.color.v = 255;
        } else if (t.eraser) {
            i.type = TBltType::Sub;
            i.color.v = 255;
        } else {
            i.type = TBltType::Normal;
            i.color.v = uint8_t(CBrushInfo::Color8(c));
        }
        i.opacity = uint8_t(a);
        t.img8->Fill(&i, px, py, w, h);
    } else if (t.img1) {
        CBltInfo<TBpp1> i;
        i.type = TBltType::Copy;
        // No opacity is set for this format: a covered pixel becomes ink or paper outright.
        i.color.v = uint8_t(!t.eraser && CBrushInfo::Color1(c));
        t.img1->Fill(&i, px, py, w, h);
    }
}

// ---- discs and ellipses ----

template <typename P>
CCircleInfo<P> DiscInfo(CVazavBrush* b, double r, P colour, int opacity)
{
    // Settings shared by the pixel formats; the caller adds what differs, such as maxBlend or
    // destAlpha.
    CCircleInfo<P> info;
    info.color = colour;
    info.opacity = typename CCircleInfo<P>::TOpacity(opacity);
    info.antiAlias = b->ProgramParam().m_aa;
    // Discs with a radius below 5 use a larger sample scale: 4.9 gets 5, while 5.0 already gets 4.
    info.sampleScale = r < 5.0 ? 5 : 4;
    return info;
}

void Disc(CVazavBrush* b, double x, double y, double r, TBpp32 c, int a)
{
    // Written as a negated comparison so that a NaN radius is turned away along with zero and
    // negative ones.
    if (!(r > 0.0)) return;
    // One pixel of margin around the disc. Centre 10 and radius 3 give a start of 6 and a size of
    // 8, so 6 .. 13 is recorded for a disc that spans 7 .. 13.
    b->AddLuaRect(NRECT(int(x - r - 1), int(y - r - 1), int(2 * r + 2), int(2 * r + 2)));
    const NTarget t = Target(b);
    const CCirclePos pos{x + t.ox, y + t.oy, r};
    const CMaskTexture<> mask = Mask(t);
    // Null tells the filler that there is no selection; the mask object itself has to outlive the
    // fill calls below.
    const CMaskTexture<>* m = t.select ? &mask : nullptr;
    if (t.img32) {
        CCircleInfo<TBpp32> info = DiscInfo(b, r, c, a);
        // The 32-bit targets carry their own alpha, which has to be blended together with the
        // colour.
        info.destAlpha = true;
        FillCircleTile(&info, t.img32, &pos, m);
    } else if (t.img8 && t.density) {
        CCircleInfo<TBpp8> info = DiscInfo(b, r, TBpp8{255}, a);
        info.maxBlend = true;
        FillCircleTile(&info, t.img8, &pos, m);
    } else if (t.img8) {
        const int ink = t.eraser ? 0 : CBrushInfo::Color8(c);
        const CCircleInfo<TBpp8> info = DiscInfo(b, r, TBpp8{uint8_t(ink)}, a);
        FillCircleTile(&info, t.img8, &pos, m);
    } else if (t.img1) {
        const bool ink = !t.eraser && CBrushInfo::Color1(c);
        // The opacity is fixed at 255 because a 1-bit pixel is either written or not; the caller's
        // opacity is not used.
        const CCircleInfo<TBpp1> info = DiscInfo(b, r, TBpp1{uint8_t(ink)}, 255);
        FillCircleTile(&info, t.img1, &pos, m);
    }
}

void Ellipse(CVazavBrush* b, double x, double y, double w, double h, double angle, TBpp32 c, int a)
{
    // Equal sides make a circle, for which the angle is irrelevant, so the disc filler takes over
    // with half the side as radius. Circles wider than 2000 pixels stay on the polygon path.
    if (w == h && w <= 2000.0) {
        Disc(b, x, y, w / 2, c, a);
        return;
    }
    // About one vertex for each 8 pixels of the circumference of the larger axis, held between 32
    // and 512. A 400 x 100 ellipse gives 200 * 2 * pi / 8, so 157 vertices; a 40 x 20 one would
    // get 15 and is raised to 32.
    const int n = std::min(512, std::max(32, int(std::max(w, h) / 2 * 2 * M_PI / 8)));
    CPolyPoints points;
    points.reserve(size_t(n));
    const double ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double ex = w / 2 * std::cos(t), ey = h / 2 * std::sin(t);
        // The point is found on the upright ellipse around the origin, then turned by the angle in
        // radians, and only then moved to the centre, so the ellipse turns about its own middle.
        points.push_back({x + ex * ca - ey * sa, y + ex * sa + ey * ca});
    }
    FillPolys(b, NPolys(1, points), false, c, a);
}

// ---- reading ----

struct NRGBA {
    // The default is transparent black, which also serves as the answer when there is nothing to
    // read.
    int r = 0, g = 0, b = 0, a = 0;
};

// The 8-bit and 1-bit layers have no alpha for a script to see, so their pixels are reported as
// opaque.
NRGBA Grey(int v) { return NRGBA{v, v, v, 255}; }

// A pixel of a 32-, 8- or 1-bit image as a script sees it.
template <class Img>
NRGBA ReadPixel(const Img& img, int x, int y);
// Outside the image a 32-bit layer reads as transparent.
template <>
NRGBA ReadPixel(const CImageTile<CImage32>& img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) return NRGBA{};
    const TBpp32 p = img.PixelGetAverage(x, y, 0);
    return NRGBA{p.r, p.g, p.b, p.a};
}
// The layer stores ink while a script expects brightness, so the value is turned round: ink 0
// reads as white 255 and ink 200 as grey 55. Outside the image it is blank paper, hence white and
// not transparent.
template <>
NRGBA ReadPixel(const CImageTile<CImage8>& img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) return Grey(255);
    return Grey(255 - img.PixelGetAverage(x, y, 0).v);
}
// A set bit is ink and reads as black; a clear bit, like anything outside the image, reads as
// white.
template <>
NRGBA ReadPixel(const CImageTile<CImage1>& img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) return Grey(255);
    return Grey(img.PixelGetAverage(x, y, 0).v ? 0 : 255);
}

// Reads the layer image itself in layer coordinates. On 32-bit and 8-bit layers, what a colour or
// pen stroke has put into the stroke buffers is therefore not part of the answer.
NRGBA ReadLayer(const CVazavBrush* b, int x, int y)
{
    const CVazavBrushBuffer& buf = b->Buffer();
    switch (b->TargetKind()) {
    case 4: return buf.m_layer32 ? ReadPixel(*buf.m_layer32, x, y) : NRGBA{};
    case 2: return buf.m_layer8 ? ReadPixel(*buf.m_layer8, x, y) : NRGBA{};
    case 1: return buf.m_layer1 ? ReadPixel(*buf.m_layer1, x, y) : NRGBA{};
    default: return NRGBA{};
    }
}

// Leaves red, green, blue and alpha on the Lua stack in that order. The returned 4 tells Lua how
// many values the call yields, so it must match the pushes.
int PushRGBA(lua_State* s, const NRGBA& c)
{
    lua_pushinteger(s, c.r);
    lua_pushinteger(s, c.g);
    lua_pushinteger(s, c.b);
    lua_pushinteger(s, c.a);
    return 4;
}

int PixelGet(lua_State* s)
{
    const NArgs a(s, "bs_pixel_get", 2);
    const int x = a.Pos(1), y = a.Pos(2);
    return PushRGBA(s, ReadLayer(Brush(s), x, y));
}

// Gives the coverage of a pixel, which differs from the fourth value of bs_pixel_get on layers
// without alpha: blank paper on an 8-bit layer gives 0 here and 255 there. Outside the layer the
// answer is 0.
int PixelGetAlpha(lua_State* s)
{
    const NArgs a(s, "bs_pixel_get_alpha", 2);
    const int x = a.Pos(1), y = a.Pos(2);
    const CVazavBrush* b = Brush(s);
    const CVazavBrushBuffer& buf = b->Buffer();
    int v = 0;
    const bool inside = x >= 0 && y >= 0 && x < b->DestWidth() && y < b->DestHeight();
    if (inside && b->TargetKind() == 4 && buf.m_layer32) v = buf.m_layer32->PixelGetAverage(x, y, 0).a;
    if (inside && b->TargetKind() == 2 && buf.m_layer8) v = buf.m_layer8->PixelGetAverage(x, y, 0).v;
    if (inside && b->TargetKind() == 1 && buf.m_layer1) v = buf.m_layer1->PixelGetAverage(x, y, 0).v ? 255 : 0;
    lua_pushinteger(s, v);
    return 1;
}

// k counts from the active layer, with 0 for the layer being drawn on. An index outside the
// document, or a layer of another depth, reads as transparent black.
NRGBA ReadOtherLayer(const CVazavBrush* b, int x, int y, int k)
{
    if (k == 0) return ReadLayer(b, x, y);
    const CVazavEngine* engine = b->Engine();
    if (!engine) return NRGBA{};
    // Added in 64 bits so that the sum cannot wrap before the range check sees it.
    const int64_t index = int64_t(engine->ActiveIndex()) + k;
    if (index < 0 || index >= engine->LayerNum()) return NRGBA{};
    const CVazavLayer* layer = engine->LayerAt(int(index));
    if (!layer) return NRGBA{};
    // Goes from the drawn layer's pixels to the canvas and from there into the other layer. With x
    // 5, an own offset of 10 and another layer at 3, the pixel read is 12.
    const int lx = x + b->LayerOfsX() - layer->OfsX();
    const int ly = y + b->LayerOfsY() - layer->OfsY();
    if (layer->Is32Bpp()) return ReadPixel(layer->Img32(), lx, ly);
    if (layer->Is8Bpp()) return ReadPixel(layer->Img8(), lx, ly);
    if (layer->Is1Bpp()) return ReadPixel(layer->Img1(), lx, ly);
    return NRGBA{};
}

int PixelGetLayer(lua_State* s)
{
    const NArgs a(s, "bs_pixel_get_layer", 3);
    const int x = a.Pos(1), y = a.Pos(2), k = a.Int(3, -100000.0, 100000.0);
    return PushRGBA(s, ReadOtherLayer(Brush(s), x, y, k));
}

// Averages the layer over a disc. Colours are weighted by alpha while the alpha is a plain mean
// over the visited pixels; on an 8-bit layer the ink takes the place of the alpha.
NRGBA CircleAverage(const CVazavBrush* b, int cx, int cy, int r)
{
    const CVazavBrushBuffer& buf = b->Buffer();
    if (r <= 0) return NRGBA{};
    // Clipping to the layer keeps reads inside it and also leaves outside pixels out of the count,
    // so a disc over the edge is not thinned by the part that hangs out.
    const int x0 = std::max(cx - r, 0), x1 = std::min(cx + r, b->DestWidth() - 1);
    const int y0 = std::max(cy - r, 0), y1 = std::min(cy + r, b->DestHeight() - 1);
    const int64_t r2 = int64_t(r) * r;
    int64_t sr = 0, sg = 0, sb = 0, sa = 0, visited = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int64_t dx = x - cx, dy = y - cy;
            // The rim is included: radius 1 visits the centre and its four direct neighbours. The
            // squares are taken in 64 bits so that large radii do not overflow.
            if (dx * dx + dy * dy > r2) continue;
            ++visited;
            if (b->TargetKind() == 4 && buf.m_layer32) {
                const TBpp32 p = buf.m_layer32->PixelGetAverage(x, y, 0);
                // Weighting by alpha keeps the hidden colour of transparent pixels out of the
                // mean. One opaque red pixel and one clear pixel give red 255 and alpha 127, not a
                // darkened red.
                sr += p.r * p.a;
                sg += p.g * p.a;
                sb += p.b * p.a;
                sa += p.a;
            } else if (b->TargetKind() == 2 && buf.m_layer8) {
                sa += buf.m_layer8->PixelGetAverage(x, y, 0).v;
            }
        }
    // Guards both divisions below, by the summed alpha and by the pixel count. A 1-bit layer adds
    // nothing to the sums, so it ends here as well.
    if (visited == 0 || sa == 0) return NRGBA{};
    if (b->TargetKind() == 2) return NRGBA{0, 0, 0, int(sa / visited)};
    if (b->TargetKind() != 4) return NRGBA{};
    return NRGBA{int(sr / sa), int(sg / sa), int(sb / sa), int(sa / visited)};
}

// The third argument is a diameter. It is halved and cut to a whole number, so 9 gives a radius of
// 4 and anything under 2 gives 0, for which the average is all zeros.
int CircleAverageFn(lua_State* s)
{
    const NArgs a(s, "bs_circle_average", 3);
    const int x = a.Pos(1), y = a.Pos(2);
    // The largest brush: the average visits every pixel of the disc.
    const int r = int(a.Num(3, -MAX_EXTENT, CBrushInfo::MAX_SIZE) / 2);
    return PushRGBA(s, CircleAverage(Brush(s), x, y, r));
}

int RectAverage(lua_State*) { return 0; }

// ---- painting functions ----

int PixelSetFn(lua_State* s)
{
    const NArgs a(s, "bs_pixel_set", 6);
    const int x = a.Pos(1), y = a.Pos(2);
    const TBpp32 c = Colour(a.Colour(3), a.Colour(4), a.Colour(5));
    const int op = a.Colour(6);
    PixelSet(Brush(s), x, y, c, op);
    return 0;
}

// Sizes may be negative up to this point; Rect is what turns them away.
int RectFn(lua_State* s)
{
    const NArgs a(s, "bs_rect", 8);
    const int x = a.Pos(1), y = a.Pos(2), w = a.Int(3, -MAX_EXTENT, MAX_EXTENT), h = a.Int(4, -MAX_EXTENT, MAX_EXTENT);
    const TBpp32 c = Colour(a.Colour(5), a.Colour(6), a.Colour(7));
    const int op = a.Colour(8);
    Rect(Brush(s), x, y, w, h, c, op);
    return 0;
}

// x and y are the centre, w and h the full axes and the angle is in radians.
int EllipseFn(lua_State* s)
{
    const NArgs a(s, "bs_ellipse", 9);
    const double x = a.Coord(1), y = a.Coord(2);
    const double w = a.Num(3, 0.0, MAX_EXTENT), h = a.Num(4, 0.0, MAX_EXTENT), angle = a.Num(5, -1e6, 1e6);
    const TBpp32 c = Colour(a.Colour(6), a.Colour(7), a.Colour(8));
    const int op = a.Colour(9);
    Ellipse(Brush(s), x, y, w, h, angle, c, op);
    return 0;
}

// ---- polygon point list ----

std::vector<CVector2<double>>& Poly(lua_State* s) { return Brush(s)->ProgramParam().m_polygon; }

// Pushes position and size for both region calls. Nothing to measure gives 0, 0, -1, -1, so a
// script can tell an empty list from a single point, whose size is 0, 0.
int PushRegion(lua_State* s, bool empty, double x0, double y0, double x1, double y1)
{
    lua_pushnumber(s, empty ? 0.0 : x0);
    lua_pushnumber(s, empty ? 0.0 : y0);
    lua_pushnumber(s, empty ? -1.0 : x1 - x0);
    lua_pushnumber(s, empty ? -1.0 : y1 - y0);
    return 4;
}

int Polygon(lua_State* s)
{
    const NArgs a(s, "bs_polygon", 2);
    const double x = a.Coord(1), y = a.Coord(2);
    // luaL_error does not return, so the point is not added and the list never grows past
    // MAX_POINTS.
    if (Poly(s).size() >= MAX_POINTS) luaL_error(s, "bs_polygon: too many points");
    Poly(s).push_back({x, y});
    return 0;
}

int PolygonMove(lua_State* s)
{
    const NArgs a(s, "bs_polygon_move", 2);
    const double dx = a.Coord(1), dy = a.Coord(2);
    for (CVector2<double>& p : Poly(s)) {
        p.x += dx;
        p.y += dy;
    }
    return 0;
}

// Shifts the points so that their mean lies at the origin, ready for turning or scaling. It is the
// mean of the vertices and not of the area: the corners (0,0), (4,0), (4,4), (0,4) end up at -2
// and 2, but extra points along one side would pull the centre toward it.
int PolygonMoveCenter(lua_State* s)
{
    NArgs(s, "bs_polygon_move_center", 0);
    std::vector<CVector2<double>>& points = Poly(s);
    // An empty list would make the mean a division by zero.
    if (points.empty()) return 0;
    double mx = 0.0, my = 0.0;
    for (const CVector2<double>& p : points) {
        mx += p.x;
        my += p.y;
    }
    mx /= double(points.size());
    my /= double(points.size());
    for (CVector2<double>& p : points) {
        p.x -= mx;
        p.y -= my;
    }
    return 0;
}

// Turns the points about the origin and not about their own middle; a shape that should turn in
// place has to be centred first. With t = pi / 2 the point (1, 0) goes to (0, 1).
template <class Points>
void RotateAll(Points& points, double t)
{
    const double c = std::cos(t), sn = std::sin(t);
    for (auto& p : points) {
        // Both new coordinates are worked out before either is stored, because each needs the old
        // x and the old y.
        const double x = p.x * c - p.y * sn, y = p.y * c + p.x * sn;
        p.x = x;
        p.y = y;
    }
}

int PolygonRotate(lua_State* s)
{
    const double t = NArgs(s, "bs_polygon_rotate", 1).Num(1, -1e6, 1e6);
    RotateAll(Poly(s), t);
    return 0;
}

// Scales from the origin, so points away from it also move. A negative factor mirrors the shape
// and 0 flattens it.
int PolygonMul(lua_State* s)
{
    const NArgs a(s, "bs_polygon_mul", 2);
    const double sx = a.Num(1, -MAX_EXTENT, MAX_EXTENT), sy = a.Num(2, -MAX_EXTENT, MAX_EXTENT);
    for (CVector2<double>& p : Poly(s)) {
        p.x *= sx;
        p.y *= sy;
    }
    return 0;
}

int PolygonRegion(lua_State* s)
{
    NArgs(s, "bs_polygon_region", 0);
    const std::vector<CVector2<double>>& points = Poly(s);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const CVector2<double>& p = points[i];
        // The first point replaces the starting zeros; otherwise the origin would count as part of
        // each region. (5,5) and (8,9) give 5, 5, 3, 4, the size being a difference of coordinates
        // and not a pixel count.
        x0 = i ? std::min(x0, p.x) : p.x;
        y0 = i ? std::min(y0, p.y) : p.y;
        x1 = i ? std::max(x1, p.x) : p.x;
        y1 = i ? std::max(y1, p.y) : p.y;
    }
    return PushRegion(s, points.empty(), x0, y0, x1, y1);
}

int PolygonClear(lua_State* s)
{
    NArgs(s, "bs_polygon_clear", 0);
    Poly(s).clear();
    return 0;
}

// ---- Bezier path ----

CBezierPath& Path(lua_State* s) { return Brush(s)->ProgramParam().m_bezier; }

// To be called before a segment is added. luaL_error leaves the calling function too, so a full
// path stays as it was.
void CheckPathRoom(lua_State* s, const char* name)
{
    if (size_t(Path(s).Num()) >= MAX_POINTS) luaL_error(s, "%s: too many segments", name);
}

// Throws away the previous path before setting the start point; BezierM sets one and keeps the
// segments already there.
int BezierBegin(lua_State* s)
{
    const NArgs a(s, "bs_bezier_begin", 2);
    const double x = a.Coord(1), y = a.Coord(2);
    Path(s).Clear();
    Path(s).SetM(x, y);
    return 0;
}

int BezierM(lua_State* s)
{
    const NArgs a(s, "bs_bezier_m", 2);
    const double x = a.Coord(1), y = a.Coord(2);
    CheckPathRoom(s, a.name);
    Path(s).SetM(x, y);
    return 0;
}

// The values are gathered before the path is touched, so it changes only once all six have been
// read and there is room.
int BezierC(lua_State* s)
{
    const NArgs a(s, "bs_bezier_c", 6);
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = a.Coord(i + 1);
    CheckPathRoom(s, a.name);
    Path(s).AddC(v[0], v[1], v[2], v[3], v[4], v[5]);
    return 0;
}

int BezierV(lua_State* s)
{
    const NArgs a(s, "bs_bezier_v", 4);
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = a.Coord(i + 1);
    CheckPathRoom(s, a.name);
    Path(s).AddV(v[0], v[1], v[2], v[3]);
    return 0;
}

int BezierY(lua_State* s)
{
    const NArgs a(s, "bs_bezier_y", 4);
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = a.Coord(i + 1);
    CheckPathRoom(s, a.name);
    Path(s).AddY(v[0], v[1], v[2], v[3]);
    return 0;
}

int BezierL(lua_State* s)
{
    const NArgs a(s, "bs_bezier_l", 2);
    const double x = a.Coord(1), y = a.Coord(2);
    CheckPathRoom(s, a.name);
    Path(s).AddL(x, y);
    return 0;
}

// Every control point of every segment through f(x, y).
template <class F>
void EachControl(CBezierPath& path, F f)
{
    // A segment is a pair of one-dimensional curves under one index. The references let f change
    // the points in place. Where two segments meet, the joint is held twice, as P3 of one and P0
    // of the next, so f must treat equal points alike or the path comes apart.
    for (int i = 0; i < path.Num(); ++i) {
        CBezier* bx = path.X(i);
        CBezier* by = path.Y(i);
        double* xs[4] = {&bx->P0, &bx->P1, &bx->P2, &bx->P3};
        double* ys[4] = {&by->P0, &by->P1, &by->P2, &by->P3};
        for (int k = 0; k < 4; ++k) f(*xs[k], *ys[k]);
    }
}

int BezierMove(lua_State* s)
{
    const NArgs a(s, "bs_bezier_move", 2);
    const double dx = a.Coord(1), dy = a.Coord(2);
    EachControl(Path(s), [&](double& x, double& y) {
        x += dx;
        y += dy;
    });
    return 0;
}

// Needs two passes, since no point may move before the mean is complete. The mean is over control
// points, so handles off the curve count, and joints between segments count twice.
int BezierMoveCenter(lua_State* s)
{
    NArgs(s, "bs_bezier_move_center", 0);
    CBezierPath& path = Path(s);
    if (path.Num() == 0) return 0;
    double mx = 0.0, my = 0.0;
    EachControl(path, [&](double& x, double& y) {
        mx += x;
        my += y;
    });
    // Each segment contributes four control points, hence the factor of 4.
    mx /= 4.0 * path.Num();
    my /= 4.0 * path.Num();
    EachControl(path, [&](double& x, double& y) {
        x -= mx;
        y -= my;
    });
    return 0;
}

// Turns about the origin by the same formula as RotateAll; the separate version exists because the
// points are reached through EachControl and not in one list.
int BezierRotate(lua_State* s)
{
    const double t = NArgs(s, "bs_bezier_rotate", 1).Num(1, -1e6, 1e6);
    const double c = std::cos(t), sn = std::sin(t);
    EachControl(Path(s), [&](double& x, double& y) {
        const double nx = x * c - y * sn, ny = y * c + x * sn;
        x = nx;
        y = ny;
    });
    return 0;
}

int BezierMul(lua_State* s)
{
    const NArgs a(s, "bs_bezier_mul", 2);
    const double sx = a.Num(1, -MAX_EXTENT, MAX_EXTENT), sy = a.Num(2, -MAX_EXTENT, MAX_EXTENT);
    EachControl(Path(s), [&](double& x, double& y) {
        x *= sx;
        y *= sy;
    });
    return 0;
}

// Measures the control points, not the curve. A Bezier curve lies within the hull of its control
// points, so the region encloses the curve but may be larger than it.
int BezierRegion(lua_State* s)
{
    NArgs(s, "bs_bezier_region", 0);
    CBezierPath& path = Path(s);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Doubles as the sign of an empty path: with no segments the callback does not run and the
    // flag is still true at the end.
    bool first = true;
    EachControl(path, [&](double& x, double& y) {
        x0 = first ? x : std::min(x0, x);
        y0 = first ? y : std::min(y0, y);
        x1 = first ? x : std::max(x1, x);
        y1 = first ? y : std::max(y1, y);
        first = false;
    });
    return PushRegion(s, first, x0, y0, x1, y1);
}

int BezierClear(lua_State* s)
{
    NArgs(s, "bs_bezier_clear", 0);
    Path(s).Clear();
    return 0;
}

// Paints what the script has gathered and uses it up: first the polygon, then the Bezier path.
// Both may be pending at once, and each is filled on its own, so where they overlap the path is
// painted over the polygon.
void FillAll(CVazavBrush* b, TBpp32 c, int a)
{
    CVazavBrushProgramParam& p = b->ProgramParam();
    if (!p.m_polygon.empty()) {
        // The list goes in as one polygon and is cleared even if it had too few points to be
        // drawn.
        FillPolys(b, NPolys(1, p.m_polygon), false, c, a);
        p.m_polygon.clear();
    }
    if (p.m_bezier.Num() > 0) {
        NPolys lines;
        p.m_bezier.ExportVertex(lines);
        // Several subpaths in one path use the even-odd rule, so a subpath inside another leaves a
        // hole whichever way it runs. A single one uses the non-zero rule.
        FillPolys(b, lines, p.m_bezier.ManyPath(), c, a);
    }
    // Outside the test on purpose of order: a path with a start point but no segments is dropped
    // too and does not leak into the next shape.
    p.m_bezier.Clear();
}

int Fill(lua_State* s)
{
    const NArgs a(s, "bs_fill", 4);
    const TBpp32 c = Colour(a.Colour(1), a.Colour(2), a.Colour(3));
    const int op = a.Colour(4);
    FillAll(Brush(s), c, op);
    return 0;
}

// ---- stroke reset ----

template <class Img>
void Restore(Img* layer, const Img* copy)
{
    // Depths the brush does not use have null images and are passed over, so the caller can go
    // through them all without testing.
    if (layer && copy) layer->Copy(*copy);
}

void Reset(CVazavBrush* b)
{
    // The images are shared by the symmetry copies, so only the first copy puts them back. If
    // later copies did so too, they would wipe what the earlier ones had drawn since.
    if (b->IsFirstSymm()) {
        CVazavBrushBuffer& buf = b->Buffer();
        Restore(buf.m_layer64, buf.m_copy64);
        Restore(buf.m_layer32, buf.m_copy32);
        Restore(buf.m_layer8, buf.m_copy8);
        Restore(buf.m_layer1, buf.m_copy1);
        // The stroke buffers have to go along with the layer; otherwise the discarded stroke would
        // still be laid on afterwards.
        if (buf.m_color32) buf.m_color32->Clear();
        if (buf.m_density8) buf.m_density8->Clear();
        if (buf.m_density16[0]) buf.m_density16[0]->Clear();
        if (buf.m_color64[0]) buf.m_color64[0]->Clear();
    }
    // The rectangle and the dirty set belong to one symmetry copy, so each copy empties its own,
    // whether or not it is the first.
    if (CVazavBrushLua* lua = b->Lua(b->SymmIndex())) {
        lua->m_rect.SetNull();
        lua->m_dirty.Clear();
    }
}

int ResetFn(lua_State* s)
{
    NArgs(s, "bs_reset", 0);
    Reset(Brush(s));
    return 0;
}

// ---- work images ----

// Slot i's image; null for a slot outside 0 .. 31 (the call then does nothing).
CImageTile<CImage32>* Slot(CVazavBrush* b, int i)
{
    return i >= 0 && i < CVazavBrushProgramParam::IMAGE_COUNT ? &b->ProgramParam().m_images[i] : nullptr;
}

// Lets through numbers far outside the slots instead of limiting them to 0 .. 31: Slot turns those
// into null, and the blits need -1 to mean the brush's own layer or destination.
int SlotArg(const NArgs& a, int i) { return a.Int(i, -2147483647.0, 2147483647.0); }

// The 32 work images of a brush share one budget of tile memory, the script
// state's cap: a call whose new tiles (bytes of them) could pass it is refused
// before it allocates.
void ReserveTiles(lua_State* s, const char* name, CVazavBrush* b, int64_t bytes)
{
    // A call that adds no tiles, or gives some back, passes without a look at the total.
    if (bytes <= 0) return;
    int64_t total = 0;
    for (const CImageTile<CImage32>& img : b->ProgramParam().m_images) total += img.AllocatedBytes();
    // The comparison is against what is held now plus the request, so reaching the cap exactly is
    // allowed. luaL_error does not return, and the caller's allocation is not reached.
    if (total + bytes > int64_t(CBrushScriptState::MAX_MEMORY))
        luaL_error(s, "%s: work images over their memory budget", name);
}

// The tiles of img a change of rectangle (x, y, w, h) may add: those it covers
// that hold no pixels yet.
int64_t NewTileBytes(const CImageTile<CImage32>& img, int x, int y, int w, int h)
{
    // Only the part inside the image can gain tiles, so the rest of the rectangle costs nothing.
    // Negative sizes are counted as empty.
    const NRECT bounds(0, 0, img.Width(), img.Height());
    const NRECT want(x, y, std::max(w, 0), std::max(h, 0));
    const NRECT r = NRECT::And(&want, &bounds);
    if (r.width <= 0 || r.height <= 0) return 0;
    int64_t missing = 0;
    // The last row and column come from the last covered pixel, hence the - 1: a rectangle exactly
    // one tile wide and starting at 0 touches column 0 only.
    for (int row = r.y / TILE; row <= (r.y + r.height - 1) / TILE; ++row)
        for (int col = r.x / TILE; col <= (r.x + r.width - 1) / TILE; ++col) missing += !img.Tile(col, row);
    return missing * CImageTile<CImage32>::TILE_BYTES;
}

void ReserveRect(lua_State* s, const char* name, CVazavBrush* b, const CImageTile<CImage32>& img, int x, int y,
                 int w, int h)
{
    ReserveTiles(s, name, b, NewTileBytes(img, x, y, w, h));
}

// Reads four arguments from first on, in the order red, green, blue, alpha, and moves the alpha to
// the top byte.
TBpp32 ColourA(const NArgs& a, int first)
{
    return MakeBpp32(uint32_t(a.Colour(first + 3)) << 24 | uint32_t(a.Colour(first)) << 16 |
                     uint32_t(a.Colour(first + 1)) << 8 | uint32_t(a.Colour(first + 2)));
}

int ImgResize(lua_State* s)
{
    const NArgs a(s, "bs_img32_resize", 3);
    const int slot = SlotArg(a, 1);
    const int w = a.Int(2, 0, MAX_IMAGE_SIDE), h = a.Int(3, 0, MAX_IMAGE_SIDE);
    if (CImageTile<CImage32>* img = Slot(Brush(s), slot)) img->Resize(w, h);
    return 0;
}

int ImgWidth(lua_State* s)
{
    const NArgs a(s, "bs_img32_width", 1);
    const CImageTile<CImage32>* img = Slot(Brush(s), SlotArg(a, 1));
    // A slot that does not exist reports 1, while an existing image reports its true width.
    lua_pushnumber(s, img ? img->Width() : 1);
    return 1;
}

int ImgHeight(lua_State* s)
{
    const NArgs a(s, "bs_img32_height", 1);
    const CImageTile<CImage32>* img = Slot(Brush(s), SlotArg(a, 1));
    lua_pushnumber(s, img ? img->Height() : 1);
    return 1;
}

int ImgCopy(lua_State* s)
{
    const NArgs a(s, "bs_img32_copy", 2);
    const int dst = SlotArg(a, 1), src = SlotArg(a, 2);
    CVazavBrush* b = Brush(s);
    CImageTile<CImage32>* d = Slot(b, dst);
    const CImageTile<CImage32>* from = Slot(b, src);
    // A copy onto itself keeps the image (resizing first would empty it).
    if (!d || !from || d == from) return 0;
    // The target's own tiles are replaced, so only the difference is asked for: copying 10 tiles
    // over an image with 4 asks for 6, and copying a smaller image asks for nothing.
    ReserveTiles(s, a.name, b, from->AllocatedBytes() - d->AllocatedBytes());
    d->Copy(*from);
    return 0;
}

void Crop(CImageTile<CImage32>* img, int x, int y, int w, int h)
{
    if (w == img->Width() && h == img->Height()) return;
    const NRECT bounds(0, 0, img->Width(), img->Height());
    const NRECT want(x, y, std::max(w, 0), std::max(h, 0));
    // The result has the size of the overlap and not the size asked for: cropping a 100 pixel wide
    // image at x 80 with width 50 leaves 20. With no overlap the image becomes 0 x 0.
    const NRECT r = NRECT::And(&want, &bounds);
    CImageTile<CImage32> out;
    // If the new size cannot be set, the image is left as it was.
    if (!out.Resize(std::max(r.width, 0), std::max(r.height, 0))) return;
    if (r.width > 0 && r.height > 0) {
        CBltInfo<TBpp32> copy;
        copy.type = TBltType::Copy;
        // Goes through a separate image because source and target pixels would otherwise overlap
        // while being copied.
        out.Blt(&copy, 0, 0, *img, r.x, r.y, r.width, r.height);
    }
    img->Copy(out);
}

int ImgCrop(lua_State* s)
{
    const NArgs a(s, "bs_img32_crop", 5);
    const int slot = SlotArg(a, 1);
    const int x = a.Pos(2), y = a.Pos(3), w = a.Int(4, -MAX_EXTENT, MAX_EXTENT), h = a.Int(5, -MAX_EXTENT, MAX_EXTENT);
    CVazavBrush* b = Brush(s);
    CImageTile<CImage32>* img = Slot(b, slot);
    if (!img) return 0;
    // The cropped copy is made beside the image before it replaces it: at most
    // one tile for each cell it covers.
    if (w != img->Width() || h != img->Height()) {
        const NRECT bounds(0, 0, img->Width(), img->Height());
        const NRECT want(x, y, std::max(w, 0), std::max(h, 0));
        const NRECT r = NRECT::And(&want, &bounds);
        if (r.width > 0 && r.height > 0) {
            // Rounds up to whole tiles, counted from the corner of the new image: a width of TILE
            // + 1 needs two columns. The full number is asked for, with nothing taken off, because
            // the old image still holds its tiles at that moment.
            const int64_t cells = int64_t((r.width + TILE - 1) / TILE) * ((r.height + TILE - 1) / TILE);
            ReserveTiles(s, a.name, b, cells * CImageTile<CImage32>::TILE_BYTES);
        }
    }
    Crop(img, x, y, w, h);
    return 0;
}

int ImgClear(lua_State* s)
{
    const NArgs a(s, "bs_img32_clear", 1);
    if (CImageTile<CImage32>* img = Slot(Brush(s), SlotArg(a, 1))) img->Fill(MakeBpp32(0));
    return 0;
}

int ImgFillCopy(lua_State* s)
{
    const NArgs a(s, "bs_img32_fill_copy", 5);
    const int slot = SlotArg(a, 1);
    const TBpp32 c = ColourA(a, 2);
    if (CImageTile<CImage32>* img = Slot(Brush(s), slot)) img->Fill(c);
    return 0;
}

void FillRect32(CImageTile<CImage32>* img, TBltType type, TBpp32 c, int x, int y, int w, int h)
{
    CBltInfo<TBpp32> info;
    info.type = type;
    info.color = c;
    img->Fill(&info, x, y, w, h);
}

// Blends over the whole image, so the tiles it lacks are all reserved before the fill may create
// them.
int ImgFillNormal(lua_State* s)
{
    const NArgs a(s, "bs_img32_fill_normal", 5);
    const int slot = SlotArg(a, 1);
    const TBpp32 c = ColourA(a, 2);
    CVazavBrush* b = Brush(s);
    if (CImageTile<CImage32>* img = Slot(b, slot)) {
        ReserveRect(s, a.name, b, *img, 0, 0, img->Width(), img->Height());
        FillRect32(img, TBltType::NormalDA, c, 0, 0, img->Width(), img->Height());
    }
    return 0;
}

// Common body of the copy and normal calls. The name is passed along so that an error carries the
// function the script really called.
int ImgFillRect(lua_State* s, const char* name, TBltType type)
{
    const NArgs a(s, name, 9);
    const int slot = SlotArg(a, 1);
    const int x = a.Pos(2), y = a.Pos(3), w = a.Int(4, -MAX_EXTENT, MAX_EXTENT), h = a.Int(5, -MAX_EXTENT, MAX_EXTENT);
    const TBpp32 c = ColourA(a, 6);
    CVazavBrush* b = Brush(s);
    if (CImageTile<CImage32>* img = Slot(b, slot)) {
        ReserveRect(s, name, b, *img, x, y, w, h);
        FillRect32(img, type, c, x, y, w, h);
    }
    return 0;
}

int ImgFillRectCopy(lua_State* s) { return ImgFillRect(s, "bs_img32_fill_rect_copy", TBltType::Copy); }
int ImgFillRectNormal(lua_State* s) { return ImgFillRect(s, "bs_img32_fill_rect_normal", TBltType::NormalDA); }

int ImgPixelSet(lua_State* s, const char* name, bool blend)
{
    const NArgs a(s, name, 7);
    const int slot = SlotArg(a, 1);
    const int x = a.Pos(2), y = a.Pos(3);
    const TBpp32 c = ColourA(a, 4);
    CVazavBrush* b = Brush(s);
    CImageTile<CImage32>* img = Slot(b, slot);
    // Besides ignoring pixels outside the image, this keeps the tile lookups below within range.
    if (!img || x < 0 || y < 0 || x >= img->Width() || y >= img->Height()) return 0;
    // An absent tile stays absent when the pixel would keep its flat colour.
    if (!blend && !img->Tile(x / TILE, y / TILE) && img->TileColor(x / TILE, y / TILE) == c) return 0;
    // A single pixel can add one tile at most, and none if its tile already exists.
    ReserveRect(s, name, b, *img, x, y, 1, 1);
    if (CImage32* tile = TileAt(img, x, y)) {
        if (blend) tile->PixelSetDA(x % TILE, y % TILE, c, 255);
        else tile->PixelSet(x % TILE, y % TILE, c);
    }
    return 0;
}

int ImgPixelSetCopy(lua_State* s) { return ImgPixelSet(s, "bs_img32_pixel_set_copy", false); }
int ImgPixelSetNormal(lua_State* s) { return ImgPixelSet(s, "bs_img32_pixel_set_normal", true); }

struct NBlt {
    // dst and src are slot numbers, where -1 stands for the brush's drawing destination or for its
    // layer. The coordinates and sizes may be negative.
    int dst, dx, dy, src, sx, sy, w, h;
};

void BltToDest(CVazavBrush* b, const NBlt& r, bool normal)
{
    CVazavBrushBuffer& buf = b->Buffer();
    // The layer can be a source only when it is a 32-bit one, because the blits read 32-bit
    // images.
    CImageTile<CImage32>* src = r.src == -1 ? (b->TargetKind() == 4 ? buf.m_layer32 : nullptr) : Slot(b, r.src);
    if (!src || r.w <= 0 || r.h <= 0) return;
    // Recorded ahead of the tests below, so the area counts as touched even when one of them stops
    // the blit.
    b->AddLuaRect(NRECT(r.dx, r.dy, r.w, r.h));
    if (buf.m_select) return;
    const NTarget t = Target(b);
    const int mode = CVazavBrushProgram::m_mode;
    // The pen mode's normal blit reaches 32-bit layers only.
    if (normal && mode == 1 && b->TargetKind() != 4) return;
    const TBltType type = normal ? TBltType::NormalDA : TBltType::Copy;
    if (t.img32) {
        // In direct mode the layer can be both source and target, and such a blit is skipped.
        if (t.img32 == src) return;
        CBltInfo<TBpp32> info;
        info.type = type;
        BltRect(&info, *t.img32, r.dx + t.ox, r.dy + t.oy, *src, r.sx, r.sy, r.w, r.h);
    } else if (t.img8) {
        CBltInfo<TBpp8> info;
        info.type = type;
        BltRect(&info, *t.img8, r.dx + t.ox, r.dy + t.oy, *src, r.sx, r.sy, r.w, r.h);
    }
}

int ImgBlt(lua_State* s, const char* name, bool normal)
{
    const NArgs a(s, name, 8);
    NBlt r{};
    r.dst = SlotArg(a, 1);
    r.dx = a.Pos(2);
    r.dy = a.Pos(3);
    r.src = SlotArg(a, 4);
    r.sx = a.Pos(5);
    r.sy = a.Pos(6);
    r.w = a.Int(7, -MAX_EXTENT, MAX_EXTENT);
    r.h = a.Int(8, -MAX_EXTENT, MAX_EXTENT);
    CVazavBrush* b = Brush(s);
    // The normal blit takes only work images as its source, whatever the destination.
    if (normal && r.src == -1) return 0;
    // Has to be decided before the slot lookup, which would turn -1 into null and end the call.
    if (r.dst == -1) {
        BltToDest(b, r, normal);
        return 0;
    }
    CImageTile<CImage32>* dst = Slot(b, r.dst);
    // Between work images no layer offset is added: a slot is addressed in its own pixels, and the
    // layer as a source in layer pixels.
    CImageTile<CImage32>* src = r.src == -1 ? (b->TargetKind() == 4 ? b->Buffer().m_layer32 : nullptr) : Slot(b, r.src);
    if (!dst || !src || dst == src) return 0;
    // Asked for only after the images have passed the checks. It counts the whole destination
    // rectangle, even where the source does not reach, so it may ask for more than the blit uses.
    ReserveRect(s, name, b, *dst, r.dx, r.dy, r.w, r.h);
    CBltInfo<TBpp32> info;
    info.type = normal ? TBltType::NormalDA : TBltType::Copy;
    BltRect(&info, *dst, r.dx, r.dy, *src, r.sx, r.sy, r.w, r.h);
    return 0;
}

int ImgBltCopy(lua_State* s) { return ImgBlt(s, "bs_img32_blt_copy", false); }
int ImgBltNormal(lua_State* s) { return ImgBlt(s, "bs_img32_blt_normal", true); }

// Script names and their functions. The handlers repeat the name in their argument checks, so a
// renamed entry needs the same change there. The table has no closing null entry and can only be
// walked by its size.
const luaL_Reg g_paint[] = {
    {"bs_pixel_get", PixelGet},
    {"bs_pixel_get_alpha", PixelGetAlpha},
    {"bs_pixel_get_layer", PixelGetLayer},
    {"bs_pixel_set", PixelSetFn},
    {"bs_rect", RectFn},
    {"bs_ellipse", EllipseFn},
    {"bs_circle_average", CircleAverageFn},
    {"bs_rect_average", RectAverage},
    {"bs_polygon", Polygon},
    {"bs_polygon_move", PolygonMove},
    {"bs_polygon_move_center", PolygonMoveCenter},
    {"bs_polygon_rotate", PolygonRotate},
    {"bs_polygon_mul", PolygonMul},
    {"bs_polygon_region", PolygonRegion},
    {"bs_polygon_clear", PolygonClear},
    {"bs_bezier_begin", BezierBegin},
    {"bs_bezier_m", BezierM},
    {"bs_bezier_c", BezierC},
    {"bs_bezier_v", BezierV},
    {"bs_bezier_y", BezierY},
    {"bs_bezier_l", BezierL},
    {"bs_bezier_move", BezierMove},
    {"bs_bezier_move_center", BezierMoveCenter},
    {"bs_bezier_rotate", BezierRotate},
    {"bs_bezier_mul", BezierMul},
    {"bs_bezier_region", BezierRegion},
    {"bs_bezier_clear", BezierClear},
    {"bs_fill", Fill},
    {"bs_reset", ResetFn},
    {"bs_img32_resize", ImgResize},
    {"bs_img32_width", ImgWidth},
    {"bs_img32_height", ImgHeight},
    {"bs_img32_copy", ImgCopy},
    {"bs_img32_crop", ImgCrop},
    {"bs_img32_clear", ImgClear},
    {"bs_img32_fill_copy", ImgFillCopy},
    {"bs_img32_fill_normal", ImgFillNormal},
    {"bs_img32_fill_rect_copy", ImgFillRectCopy},
    {"bs_img32_fill_rect_normal", ImgFillRectNormal},
    {"bs_img32_pixel_set_copy", ImgPixelSetCopy},
    {"bs_img32_pixel_set_normal", ImgPixelSetNormal},
    {"bs_img32_blt_copy", ImgBltCopy},
    {"bs_img32_blt_normal", ImgBltNormal},
};

} // namespace

// Makes each function a global of the given state. No brush is bound here: the handlers look it up
// from the state on each call, so the same table serves several states.
void script_args::RegisterPaint(lua_State* state)
{
    for (const luaL_Reg& f : g_paint) lua_register(state, f.name, f.func);
}

} // namespace zelk
