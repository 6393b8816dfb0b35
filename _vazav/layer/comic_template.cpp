// Drawing a comic page template over the whole canvas: blue guides for the inner
// frame, the finished page and the bleed with a cross at each page centre, and the
// printer's black crop and centre marks, for one page or a two-page spread.
#include "_vazav/layer/comic_template.h"

#include "_vazav/layer/layer_core.h"
#include "_vazav/layer/vector_render.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/libzelk.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

const TBpp32 GUIDE_BLUE = MakeBpp32(0xFF0040FFu);
constexpr uint8_t GUIDE_OPACITY = 96;
const TBpp32 MARK_BLACK = MakeBpp32(0xFF000000u);
constexpr uint8_t MARK_OPACITY = 255;
constexpr double MARK_LENGTH_CM = 2.0;
constexpr double CROSS_RADIUS_CM = 1.0;
// Far beyond any printed page; keeps lengths a document gives within reach.
constexpr double MAX_PAGE_CM = 1000.0;

double PageCm(double cm) { return std::isfinite(cm) ? std::clamp(cm, 0.0, MAX_PAGE_CM) : 0.0; }

class CComicPainter {
public:
    explicit CComicPainter(CImageTile<CImage32>* target) : m_target(target) {}

    // A border two pixels wide around the box of size w x h centred on (px, py),
    // every pixel drawn once.
    void Guide(double px, double py, double w, double h) const
    {
        const int left = RenderInt(px - w / 2), top = RenderInt(py - h / 2);
        const int wr = RenderInt(w), hr = RenderInt(h);
        const int right = left + (wr < 2 ? 1 : wr - 1), bottom = top + (hr < 2 ? 1 : hr - 1);
        Blue(left, top, right, top);
        Blue(left, bottom, right, bottom);
        if (bottom - top >= 2) {
            Blue(left, top + 1, left, bottom - 1);
            Blue(right, top + 1, right, bottom - 1);
        }
        Blue(left - 1, top - 1, left + wr, top - 1);
        Blue(left - 1, top + hr, left + wr, top + hr);
        Blue(left - 1, top, left - 1, top + hr - 1);
        Blue(left + wr, top, left + wr, top + hr - 1);
    }

    void Cross(double px, double py, double q) const
    {
        const int x = RenderInt(px), y = RenderInt(py);
        for (int yy : {y, y - 1}) Blue(RenderInt(px - q), yy, RenderInt(px + q), yy);
        for (int xx : {x, x - 1}) Blue(xx, RenderInt(py - q), xx, RenderInt(py + q));
    }

    void VerticalMark(double x, double y0, double y1) const
    {
        const int ix = RenderInt(x);
        DrawLineY3(m_target, ix, RenderInt(y0), ix, RenderInt(y1), MARK_BLACK, MARK_OPACITY);
    }
    void HorizontalMark(double y, double x0, double x1) const
    {
        const int iy = RenderInt(y);
        DrawLineX3(m_target, RenderInt(x0), iy, RenderInt(x1), iy, MARK_BLACK, MARK_OPACITY);
    }

    // Four marks at each corner of the bleed box, each from the bleed edge outward:
    // on the bleed line and on the trim line c inside it.
    void CornerMarks(double xl, double xr, double yt, double yb, double c, double len) const
    {
        struct NCorner {
            double x, y, dx, dy;
        };
        const NCorner corners[] = {{xl, yt, -1, -1}, {xr, yt, 1, -1}, {xl, yb, -1, 1}, {xr, yb, 1, 1}};
        for (const NCorner& k : corners) {
            VerticalMark(k.x, k.y, k.y + k.dy * len);
            HorizontalMark(k.y, k.x, k.x + k.dx * len);
            VerticalMark(k.x - k.dx * c, k.y, k.y + k.dy * len);
            HorizontalMark(k.y - k.dy * c, k.x, k.x + k.dx * len);
        }
    }

private:
    void Blue(int x0, int y0, int x1, int y1) const
    {
        DrawLine(m_target, x0, y0, x1, y1, GUIDE_BLUE, GUIDE_OPACITY);
    }

    CImageTile<CImage32>* m_target;
};

} // namespace

void CVazavVector::RenderComic(CImageTile<CImage32>* target, const CRenderVectorInfo& s,
                               int shift) const
{
    const int dpi = std::clamp(LayerCoreDpi(m_core), VECTOR_MIN_DPI, VECTOR_MAX_DPI);
    const auto px = [&](double cm) { return Cm2Pixel(PageCm(cm), dpi) * s.scaleX; };
    const auto py = [&](double cm) { return Cm2Pixel(PageCm(cm), dpi) * s.scaleY; };
    const TComicTemplate& t = m_prop.m_comic;
    const double len = px(MARK_LENGTH_CM), c = px(t.m_cutSize), g = px(t.m_openOffset);
    const double q = px(CROSS_RADIUS_CM);
    const double iw = px(t.m_innerWidth), ih = py(t.m_innerHeight);
    const double ow = px(t.m_outerWidth), oh = py(t.m_outerHeight);
    const double bw = px(t.m_outerWidth + 2 * PageCm(t.m_cutSize));
    const double bh = py(t.m_outerHeight + 2 * PageCm(t.m_cutSize));
    int W = 0, H = 0;
    CanvasSize(W, H);
    const double cx = W * s.scaleX * 0.5 + s.originX;
    const double cy = H * s.scaleY * 0.5 + s.originY + shift;
    const double yt = cy - oh / 2 - c, yb = cy + oh / 2 + c;

    const CComicPainter paint(target);
    auto guides = [&](double pageX) {
        if (s.hideGuides) return;
        paint.Guide(pageX, cy, iw, ih);
        paint.Guide(pageX, cy, ow, oh);
        paint.Guide(pageX, cy, bw, bh);
        paint.Cross(pageX, cy, q);
    };
    auto centreMarks = [&](double pageX) {
        paint.VerticalMark(pageX, yt - len, yt);
        paint.VerticalMark(pageX, yb + len, yb);
    };
    // A spread's pages meet at the canvas centre, g to either side of it.
    const double left = t.m_open ? cx - ow / 2 - g : cx, right = cx + ow / 2 + g;
    const double half = t.m_open ? ow + g : ow / 2;
    const double xl = cx - half - c, xr = cx + half + c;
    guides(left);
    if (t.m_open) guides(right);
    paint.CornerMarks(xl, xr, yt, yb, c, len);
    centreMarks(left);
    if (t.m_open) centreMarks(right);
    paint.HorizontalMark(cy, xl - len, xl);
    paint.HorizontalMark(cy, xr + len, xr);
}

} // namespace zelk
