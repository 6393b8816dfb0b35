/*
 * Traces the borders between zero and nonzero pixels of a tiled 8-bit mask and draws them as a
 * moving dashed outline. CAnts holds one outline as unit segments, together with its placement and
 * clip. CVazavAnts keeps one CAnts for the full mask and one for each reduced level, and traces a
 * level only when it is first needed. SetPosition chooses the level from the zoom, places it and
 * traces it if its mark is unset; PutRegionFast then draws that level, so it has to come
 * afterwards. When the mask changes, the marks must be dropped through Invalidate or a GetRegion
 * call.
 */
#include "_vazav/layer/ants.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zelk {

namespace {

using Mask8 = CImageTile<CImage8>;
constexpr int TILE = Mask8::TILE;
constexpr int SHIFT = Mask8::TILE_SHIFT;
constexpr double TWO_PI = 6.283185307179586;

// A cell holds something when it has a tile or a flat value other than 0; cells
// outside the grid hold nothing.
bool Holds(const Mask8& m, int col, int row)
{
    if (col < 0 || row < 0 || col >= m.TileCols() || row >= m.TileRows()) return false;
    // An allocated tile counts even if all its pixels are 0. The test reads no pixels, so it can
    // give a needless yes but never misses a border.
    return m.Tile(col, row) || m.TileColor(col, row).v != 0;
}

bool NonZero(const Mask8& m, int x, int y)
{
    // The unsigned casts turn negative coordinates into huge values, so one comparison rejects
    // both ends of the range.
    if (unsigned(x) >= unsigned(m.Width()) || unsigned(y) >= unsigned(m.Height())) return false;
    const int col = x >> SHIFT, row = y >> SHIFT;
    if (const CImage8* tile = m.Tile(col, row))
        return tile->PixelAddress(x & Mask8::TILE_MASK, y & Mask8::TILE_MASK)->v != 0;
    return m.TileColor(col, row).v != 0;
}

// The zero-ness of the TILE pixels from (x, y0) down (y0 a multiple of TILE), or
// from (x0, y) rightwards (x0 a multiple of TILE); 0 outside the image.
void ReadColumn(const Mask8& m, int x, int y0, uint8_t* out)
{
    // Clearing the whole strip first makes pixels beyond the image read as 0. TileEdges depends on
    // this when it asks for column -1 or for a cell that sticks out past the bottom.
    std::fill(out, out + TILE, uint8_t(0));
    if (unsigned(x) >= unsigned(m.Width()) || y0 < 0 || y0 >= m.Height()) return;
    const int n = std::min(TILE, m.Height() - y0);
    const int col = x >> SHIFT, row = y0 >> SHIFT;
    const CImage8* tile = m.Tile(col, row);
    if (!tile) {
        std::fill(out, out + n, uint8_t(m.TileColor(col, row).v != 0));
        return;
    }
    const int lx = x & Mask8::TILE_MASK;
    for (int i = 0; i < n; ++i) out[i] = tile->PixelAddress(lx, i)->v != 0;
}

void ReadRow(const Mask8& m, int x0, int y, uint8_t* out)
{
    std::fill(out, out + TILE, uint8_t(0));
    if (unsigned(y) >= unsigned(m.Height()) || x0 < 0 || x0 >= m.Width()) return;
    const int n = std::min(TILE, m.Width() - x0);
    const int col = x0 >> SHIFT, row = y >> SHIFT;
    const CImage8* tile = m.Tile(col, row);
    if (!tile) {
        std::fill(out, out + n, uint8_t(m.TileColor(col, row).v != 0));
        return;
    }
    const TBpp8* line = tile->PixelAddress(0, y & Mask8::TILE_MASK);
    for (int j = 0; j < n; ++j) out[j] = line[j].v != 0;
}

// Borders inside an allocated tile, where both pixels lie inside the image.
void TileInterior(const CImage8& tile, int x0, int y0, int w, int h, std::vector<TAntsData>& out)
{
    // Row 0 and column 0 are left to TileEdges, which can look into the neighbouring cells. A
    // segment marked true is the left side of its pixel, one marked false is the top side. Only
    // zero or nonzero matters: the values 0, 0, 5, 200 give a single vertical segment, at the
    // third pixel.
    for (int i = 1; i < h; ++i) {
        const TBpp8* line = tile.PixelAddress(0, i);
        const TBpp8* above = tile.PixelAddress(0, i - 1);
        for (int j = 1; j < w; ++j) {
            const bool p = line[j].v != 0;
            if (p != (line[j - 1].v != 0)) out.push_back({x0 + j, y0 + i, true});
            if (p != (above[j].v != 0)) out.push_back({x0 + j, y0 + i, false});
        }
    }
}

// Borders of the tile's left column and top row with the neighbouring cells.
void TileEdges(const Mask8& m, int x0, int y0, std::vector<TAntsData>& out)
{
    uint8_t column[TILE], left[TILE], row[TILE], up[TILE];
    ReadColumn(m, x0, y0, column);
    ReadColumn(m, x0 - 1, y0, left);
    ReadRow(m, x0, y0, row);
    ReadRow(m, x0, y0 - 1, up);
    for (int i = 0; i < TILE; ++i) {
        if (column[i] != left[i]) out.push_back({x0, y0 + i, true});
        // The first pixel has its upper neighbour in the cell above, hence up[0]. This loop also
        // covers the corner pixel, so the row loop below starts at 1.
        if (column[i] != (i == 0 ? up[0] : column[i - 1])) out.push_back({x0, y0 + i, false});
    }
    for (int j = 1; j < TILE; ++j) {
        if (row[j] != row[j - 1]) out.push_back({x0 + j, y0, true});
        if (row[j] != up[j]) out.push_back({x0 + j, y0, false});
    }
}

// Saturates far beyond any image side, so that huge scales convert safely.
int64_t Trunc(double v)
{
    constexpr double LIMIT = 1e15;
    // The negated comparison also catches NaN, which becomes 0. Converting a double that does not
    // fit the integer type is undefined, and the limit leaves ample room for the additions made
    // later.
    if (!(v > -LIMIT)) return v != v ? 0 : int64_t(-LIMIT);
    if (v > LIMIT) return int64_t(LIMIT);
    return int64_t(v);
}

} // namespace

// ====================================================================== one level

void CAnts::SetPosition(int x, int y, double angle, double scale, bool mirror)
{
    m_posX = x;
    m_posY = y;
    // An infinite or NaN angle would survive the reduction to one turn and spoil the sine and
    // cosine, so it is replaced here.
    m_angle = std::isfinite(angle) ? angle : 0.0;
    m_scale = scale;
    m_mirror = mirror;
}

void CAnts::SetClip(int w, int h)
{
    // Only the size changes; an origin set by the four-argument form stays in force.
    m_clipW = w;
    m_clipH = h;
}

void CAnts::SetClip(int x, int y, int w, int h)
{
    m_clipX = x;
    m_clipY = y;
    m_clipW = w;
    m_clipH = h;
}

void CAnts::Copy(const CAnts& other)
{
    if (&other == this) return;
    // Placement and clip are not copied. The image size must travel with the points, because
    // drawing uses it to recognise segments on the far edges.
    m_points = other.m_points;
    m_imageWidth = other.m_imageWidth;
    m_imageHeight = other.m_imageHeight;
}

void CAnts::GetRegion(const Mask8& image)
{
    m_points.clear();
    m_imageWidth = image.Width();
    m_imageHeight = image.Height();
    const NRECT r = image.ColoredRect();
    if (r.IsNull()) return;

    // One cell beyond the coloured area on the right and below, whose left column
    // and top row close the area's far edges.
    const int col0 = r.x >> SHIFT, row0 = r.y >> SHIFT;
    const int col1 = col0 + (r.width >> SHIFT) + 1, row1 = row0 + (r.height >> SHIFT) + 1;
    for (int row = row0; row <= row1; ++row)
        for (int col = col0; col <= col1; ++col) {
            // A cell can be skipped only if its left and upper neighbours are empty too, since
            // their borders with this cell are recorded from here.
            if (!Holds(image, col, row) && !Holds(image, col - 1, row) && !Holds(image, col, row - 1))
                continue;
            const int x0 = col * TILE, y0 = row * TILE;
            if (const CImage8* tile = image.Tile(col, row)) {
                // A tile at the right or bottom may reach past the image; the clipped size keeps
                // its unused pixels out of the comparison.
                const int w = std::min(TILE, m_imageWidth - x0);
                const int h = std::min(TILE, m_imageHeight - y0);
                TileInterior(*tile, x0, y0, w, h, m_points);
            }
            TileEdges(image, x0, y0, m_points);
        }

    const int w = m_imageWidth, h = m_imageHeight;
    // Closes the outline where the mask touches the image's edge. Far segments get the coordinate
    // w or h, one past the last pixel. Some of these may already be in the list, but a repeat
    // paints the same pixels in the same colour.
    for (int x = 0; x < w; ++x) {
        if (NonZero(image, x, 0)) m_points.push_back({x, 0, false});
        if (NonZero(image, x, h - 1)) m_points.push_back({x, h, false});
    }
    for (int y = 0; y < h; ++y) {
        if (NonZero(image, 0, y)) m_points.push_back({0, y, true});
        if (NonZero(image, w - 1, y)) m_points.push_back({w, y, true});
    }
}

void CAnts::PutRegionFast(CImage32* image, int phase, TBpp32 a, TBpp32 b, int ox, int oy)
{
    if (!image || m_points.empty()) return;
    const int iw = image->Width(), ih = image->Height();
    // One row lookup per row, not per pixel: a view image reaches its rows
    // through a virtual accessor.
    std::vector<TBpp32*> rows(size_t(std::max(ih, 0)));
    for (int y = 0; y < ih; ++y) rows[size_t(y)] = image->PixelAddress(0, y);

    // Brings the stored angle into the range from 0 up to one full turn. A single correction is
    // enough for ordinary angles: -1.57 becomes about 4.71.
    if (m_angle < 0) m_angle += TWO_PI;
    else if (m_angle >= TWO_PI) m_angle -= TWO_PI;
    // More than one turn away: the whole remainder, so the degrees below fit an int.
    if (!(m_angle >= 0 && m_angle < TWO_PI)) {
        m_angle = std::fmod(m_angle, TWO_PI);
        if (m_angle < 0) m_angle += TWO_PI;
        if (!(m_angle >= 0 && m_angle < TWO_PI)) m_angle = 0;
    }
    const int degrees = int(m_angle * (360.0 / TWO_PI)) % 360;
    // Near a quarter or three-quarter turn the mask's vertical axis lies along the screen's x, so
    // the dash pattern follows x there and y otherwise.
    const bool alongX = (degrees >= 45 && degrees <= 135) || (degrees > 224 && degrees <= 315);
    const bool turned = m_angle != 0.0;
    const double c = std::cos(m_angle), s = std::sin(m_angle);
    const double scale = m_scale;
    // The pattern repeats every 8 pixels, four in each colour, and 256 is a multiple of 8, so
    // wrapping the phase causes no jump.
    const int ph = phase & 255;
    const int64_t fixedScale = scale <= 1.0 ? Trunc(65536.0 * scale) : 0;
    // One mask pixel covers this many screen pixels along its side. Rounding up, 2.5 to 3, lets
    // neighbouring segments overlap rather than leave gaps.
    const int64_t steps = scale >= 1.0 ? Trunc(std::ceil(scale)) : 1;

    const auto put = [&](int64_t x, int64_t y) {
        if (x < 0 || y < 0 || x >= iw || y >= ih) return;
        TBpp32* line = rows[size_t(y)];
        if (!line) return;
        line[x] = ((ph + (alongX ? x : y)) & 4) ? b : a;
    };
    const auto putTurned = [&](int64_t x, int64_t y, double dx, double dy) {
        if (m_mirror) dx = -dx;
        put(x + Trunc(dx), y + Trunc(dy));
    };

    for (const TAntsData& p : m_points) {
        int64_t v, u;
        if (turned) {
            v = Trunc(p.x * scale * c - p.y * scale * s);
            u = Trunc(p.y * scale * c + p.x * scale * s);
        } else if (scale <= 1.0) {
            v = (fixedScale * p.x) >> 16;
            u = (fixedScale * p.y) >> 16;
        } else {
            v = Trunc(p.x * scale);
            u = Trunc(p.y * scale);
        }
        const int64_t X = int64_t(ox) + m_posX + (m_mirror ? -v : v);
        const int64_t Y = int64_t(oy) + m_posY + u;
        // The clip is tested against the segment's starting point. The sum is made in 64 bits so
        // that a large clip cannot overflow.
        if (X < m_clipX || X >= int64_t(m_clipX) + m_clipW) continue;
        if (Y < m_clipY || Y >= int64_t(m_clipY) + m_clipH) continue;
        // No pixel farther than this from (X, Y) can lie in the image.
        const int64_t n = std::min<int64_t>(steps, std::llabs(X) + std::llabs(Y) + iw + ih + 1);

        if (p.vertical) {
            // The image's right edge is drawn on its last column.
            const int e = p.x == m_imageWidth ? -1 : 0;
            if (scale < 1.0) put(X + e, Y);
            else if (!turned) {
                // Keeps only the steps inside the image's rows: with Y = -3, n = 10 and ih = 5, j
                // runs from 3 to 7 and paints rows 0 to 4.
                const int64_t lo = std::max<int64_t>(0, -Y), hi = std::min<int64_t>(n, ih - Y);
                for (int64_t j = lo; j < hi; ++j) put(X + e, Y + j);
            }
            else
                for (int64_t j = 0; j < n; ++j) putTurned(X, Y, e * c - j * s, j * c + e * s);
        } else {
            const int e = p.y == m_imageHeight ? -1 : 0;
            if (scale < 1.0) put(X, Y + e);
            else if (!turned) {
                // Only the steps that land inside the image's columns.
                const int64_t lo = std::max<int64_t>(0, m_mirror ? X - iw + 1 : -X);
                // When mirrored, the run goes leftwards from X. With X = 5 and iw = 4, k runs from
                // 2 to 5 and paints columns 3 down to 0, if n allows that many.
                const int64_t hi = std::min<int64_t>(n, m_mirror ? X + 1 : iw - X);
                for (int64_t k = lo; k < hi; ++k) put(X + (m_mirror ? -k : k), Y + e);
            }
            else
                for (int64_t k = 0; k < n; ++k) putTurned(X, Y, k * c - e * s, e * c + k * s);
        }
    }
}

// ====================================================================== the cache

bool CVazavAnts::Enabled() const
{
    const Mask8* mask = m_source ? m_source->Source() : nullptr;
    if (!mask) return false;
    for (int row = 0; row < mask->TileRows(); ++row)
        for (int col = 0; col < mask->TileCols(); ++col)
            if (Holds(*mask, col, row)) return true;
    return false;
}

void CVazavAnts::Invalidate()
{
    std::fill(m_computed, m_computed + LEVEL_COUNT, false);
    // With no current level PutRegionFast draws nothing until SetPosition has chosen one and
    // traced it again.
    m_current = -1;
}

void CVazavAnts::GetRegion(const Mask8*) { Invalidate(); }

// The mask and rectangle are not used: any change drops every level, and tracing waits for
// SetPosition, which reads from m_source.
void CVazavAnts::GetRegionRect(const Mask8*, int, int, int, int) { Invalidate(); }

void CVazavAnts::GetRegionAll(const Mask8*) { Invalidate(); }

void CVazavAnts::Clear()
{
    for (CAnts& level : m_levels) level.ClearPoints();
    m_current = -1;
}

void CVazavAnts::Copy(const CVazavAnts& other)
{
    if (&other == this) return;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        m_levels[i].Copy(other.m_levels[i]);
        // An outline copied without its mark would be taken again from this mask,
        // and one copied empty over a mark of this cache would never be.
        m_computed[i] = other.m_computed[i];
    }
}

int CVazavAnts::LevelForZoom(double zoom)
{
    if (!std::isfinite(zoom)) return -1;
    double bound = 0.5;
    // Each level covers one halving of the zoom: above 0.5 is level 0, 0.5 itself and 0.3 are
    // level 1. A zoom too small for the last level gives -1, and no outline is drawn.
    for (int level = 0; level < LEVEL_COUNT; ++level, bound *= 0.5)
        if (zoom > bound) return level;
    return -1;
}

const Mask8* CVazavAnts::LevelImage(int level) const
{
    if (!m_source) return nullptr;
    return level == 0 ? m_source->Source() : m_source->Level(level);
}

bool CVazavAnts::NeedWaitCursor(double zoom)
{
    // This also selects the level, as SetPosition does. A true result means that the outline at
    // this zoom has not been traced yet.
    m_current = LevelForZoom(zoom);
    return m_current >= 0 && !m_computed[m_current];
}

int CVazavAnts::SetPosition(int x, int y, double angle, double zoom, bool mirror)
{
    m_zoom = zoom;
    m_current = LevelForZoom(zoom);
    if (m_current < 0) return 0;
    const int level = m_current;
    CAnts& ants = m_levels[level];
    // Each level halves the mask, so the scale is doubled once per level to keep the size on
    // screen. Zoom 0.3 uses level 1 at scale 0.6.
    ants.SetPosition(x, y, angle, std::ldexp(zoom, level), mirror);
    if (!m_computed[level])
        if (const Mask8* image = LevelImage(level)) {
            ants.GetRegion(*image);
            // Marked only after a real trace; if the source has no image for the level, the next
            // call tries again.
            m_computed[level] = true;
        }
    return level;
}

void CVazavAnts::SetClip(int w, int h)
{
    // Every level gets the clip, so it still holds when a zoom change selects another one.
    for (CAnts& level : m_levels) level.SetClip(w, h);
}

void CVazavAnts::SetClip(int x, int y, int w, int h)
{
    for (CAnts& level : m_levels) level.SetClip(x, y, w, h);
}

void CVazavAnts::PutRegionFast(CImage32* image, int phase, TBpp32 a, TBpp32 b, int ox, int oy)
{
    // The level is validated before it is used as an index, since it can be -1.
    if (ValidLevel(m_current) && m_computed[m_current])
        m_levels[m_current].PutRegionFast(image, phase, a, b, ox, oy);
}

} // namespace zelk
