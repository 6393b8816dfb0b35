/*
 * Turns a corner quad or a control grid into a list of small cells, each built from neighbouring
 * points of a finer grid. The bilinear form computes a grid point directly from the four corners.
 * The perspective form fills two point grids, destination and source, by halving from coarse to
 * fine, and builds cells only once every point is known. The mesh form evaluates one patch at a
 * time into a reused buffer and turns it into cells before the next patch overwrites it. The two
 * quad forms append to the caller's list, while the mesh form empties it first.
 */
#include "zelk/blend/free_transform.h"

#include "zelk/core/angle.h"
#include "zelk/core/catmull_rom.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr double TWO_PI = 2.0 * 3.14159265358979323846;

using Points = std::vector<CVector2<double>>;

CVector2<double> Add(const CVector2<double>& a, const CVector2<double>& b) { return {a.x + b.x, a.y + b.y}; }
CVector2<double> Sub(const CVector2<double>& a, const CVector2<double>& b) { return {a.x - b.x, a.y - b.y}; }
CVector2<double> Half(const CVector2<double>& a, const CVector2<double>& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
CVector2<double> P0(const CLine& l) { return {l.x0, l.y0}; }
CVector2<double> P1(const CLine& l) { return {l.x1, l.y1}; }

// Direction of the line from its second point to its first, in [0, 2 pi).
double Direction(const CLine& l)
{
    double a = Atan3(l.y0 - l.y1, l.x0 - l.x1);
    if (a < 0) a += TWO_PI;
    // Needed even after the wrap above: a tiny negative angle plus 2 pi can round to exactly 2 pi,
    // which lies outside the half-open range.
    if (a >= TWO_PI) a -= TWO_PI;
    return a;
}

// Takes the lines by value, so the straightening of near-vertical ones stays local and the
// caller's edges can be used again unchanged.
bool Cross(CLine a, CLine b, CVector2<double>* out)
{
    CFreeTransformPersp::AvoidCollapse(a, b);
    return a.GetCrossPointNew(&b, out);
}

// Where the line from the centre towards the vanishing point of l1 and l2 meets the
// edges e1 and e2. The line runs from the vanishing side, so that straightening it
// keeps it through the centre.
bool Middles(const CVector2<double>& centre, const CLine& l1, const CLine& l2, const CLine& e1,
             const CLine& e2, CVector2<double>* m1, CVector2<double>* m2)
{
    CLine a = l1, b = l2;
    CFreeTransformPersp::AvoidCollapse(a, b);
    CVector2<double> vp;
    if (std::fabs(Deg(Direction(a) - Direction(b))) < 0.05) {
        // Near-parallel edges have no usable crossing, so a point is set off from the centre along
        // the sum of both edge directions; only the direction matters, not the distance. For edges
        // (0,0)-(0,10) and (10,0)-(10,10) with centre (5,5) it is (5,-15), and the line through
        // the centre meets the top edge at (5,0) and the bottom one at (5,10).
        vp = Add(Add(centre, Sub(P0(b), P1(b))), Sub(P0(a), P1(a)));
    } else if (!a.GetCrossPointNew(&b, &vp)) {
        return false;
    }
    const CLine m(vp.x, vp.y, centre.x, centre.y);
    return Cross(m, e1, m1) && Cross(m, e2, m2);
}

} // namespace

// ---- bilinear ----

void CFreeTransform::SubDivMesh(const CTexmapVertex& c, int i, int j, double& x, double& y, double& u,
                                double& v) const
{
    // Needs a non-zero subdiv and four vertices, which Export checks beforehand. With subdiv 10, i
    // = 3 and j = 0, fx is 0.3 and fy is 0, so corners at x = 0 and x = 100 give x = 30.
    const double fx = double(i) / subdiv, fy = double(j) / subdiv;
    const TTexmapVertex* p = c.vertex;
    auto mix = [&](double TTexmapVertex::*f) {
        return ((p[2].*f * fx + p[3].*f * (1 - fx)) * fy) + ((p[1].*f * fx + p[0].*f * (1 - fx)) * (1 - fy));
    };
    x = mix(&TTexmapVertex::x);
    y = mix(&TTexmapVertex::y);
    u = mix(&TTexmapVertex::u);
    v = mix(&TTexmapVertex::v);
}

void CFreeTransform::Export(const CTexmapVertex& corners, std::vector<CTexmapVertex>& out) const
{
    if (corners.Num() < 4 || subdiv <= 0) return;
    for (int j = 0; j < subdiv; ++j)
        for (int i = 0; i < subdiv; ++i) {
            CTexmapVertex cell;
            const int di[4] = {0, 1, 1, 0}, dj[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k) {
                double x, y, u, v;
                // Neighbouring cells compute a shared point from the same (i, j), so their edges
                // coincide exactly and leave no gaps.
                SubDivMesh(corners, i + di[k], j + dj[k], x, y, u, v);
                cell.Add(x, y, u, v);
            }
            out.push_back(cell);
        }
}

// ---- perspective ----

bool CFreeTransformPersp::IsConvex(const CTexmapVertex& corners)
{
    Points p;
    for (int k = 0; k < corners.Num(); ++k) p.emplace_back(corners.vertex[k].x, corners.vertex[k].y);
    // The count is tested first, so Convex is only run on four points; any result of it other than
    // 1 counts as a refusal.
    return corners.Num() == 4 && Convex(p) == 1;
}

void CFreeTransformPersp::AvoidCollapse(CLine& a, CLine& b)
{
    for (CLine* l : {&a, &b}) {
        // Direction covers the full circle, so a vertical line shows up as 90 or 270 degrees
        // depending on the order of its points. Only the first point moves, so callers put the
        // point that must stay fixed second.
        const double d = Deg(Direction(*l));
        if (std::fabs(d - 90) < 0.05 || std::fabs(d - 270) < 0.05) l->x0 = l->x1;
    }
}

bool CFreeTransformPersp::SubDivMesh(const CVector2<double>& tl, const CVector2<double>& tr,
                                     const CVector2<double>& bl, const CVector2<double>& br,
                                     CVector2<double>& centre, CVector2<double>& top, CVector2<double>& bottom,
                                     CVector2<double>& left, CVector2<double>& right)
{
    // The centre comes first because both Middles calls draw their lines through it. The left and
    // right edges give the line that cuts top and bottom, and the other pair the reverse. On false
    // some outputs may already be written and must not be used.
    if (!Cross(CLine(&tl, &br), CLine(&tr, &bl), &centre)) return false;
    const CLine leftEdge(&tl, &bl), rightEdge(&tr, &br), topEdge(&tl, &tr), bottomEdge(&bl, &br);
    return Middles(centre, leftEdge, rightEdge, topEdge, bottomEdge, &top, &bottom) &&
           Middles(centre, topEdge, bottomEdge, leftEdge, rightEdge, &left, &right);
}

bool CFreeTransformPersp::Interpolate(Points& dst, Points& src, int w, int x, int y, int h)
{
    // The corners at (x - h, y - h) to (x + h, y + h) must already be filled in both grids. With w
    // = 9, h = 4 and x = y = 4, c is 40, top 4, left 36, tl 0 and br 80. Cells side by side share
    // an edge middle, and the later one overwrites it.
    const int c = y * w + x, top = c - w * h, bottom = c + w * h, left = c - h, right = c + h;
    const int tl = top - h, tr = top + h, bl = bottom - h, br = bottom + h;
    src[size_t(top)] = Half(src[size_t(tl)], src[size_t(tr)]);
    src[size_t(bottom)] = Half(src[size_t(bl)], src[size_t(br)]);
    src[size_t(left)] = Half(src[size_t(tl)], src[size_t(bl)]);
    src[size_t(right)] = Half(src[size_t(tr)], src[size_t(br)]);
    // Takes x from the top corners and y from the left ones, which is the middle of the cell as
    // long as the source is an upright rectangle.
    src[size_t(c)] = CVector2<double>((src[size_t(tl)].x + src[size_t(tr)].x) / 2,
                                      (src[size_t(tl)].y + src[size_t(bl)].y) / 2);
    return SubDivMesh(dst[size_t(tl)], dst[size_t(tr)], dst[size_t(bl)], dst[size_t(br)], dst[size_t(c)],
                      dst[size_t(top)], dst[size_t(bottom)], dst[size_t(left)], dst[size_t(right)]);
}

bool CFreeTransformPersp::Export(const CTexmapVertex& corners, std::vector<CTexmapVertex>& out) const
{
    if (!IsConvex(corners)) return false;
    // The cap keeps the shift and the grids bounded: at most 4096 cells a side. Depth 3 gives n =
    // 8 and 9 x 9 points.
    const int n = depth <= 0 ? 1 : 1 << std::min(depth, 12);
    const int w = n + 1;
    Points dst(size_t(w) * size_t(w)), src(size_t(w) * size_t(w));
    const TTexmapVertex* q = corners.vertex;
    // Indices of the four corners in the order of the polygon; for w = 9 they are 0, 8, 80 and 72.
    const size_t at[4] = {0, size_t(n), size_t(w) * size_t(w) - 1, size_t(n) * size_t(w)};
    for (int k = 0; k < 4; ++k) {
        dst[at[k]] = CVector2<double>(q[k].x, q[k].y);
        src[at[k]] = CVector2<double>(q[k].u, q[k].v);
    }
    // Coarse to fine is required, since each pass reads corners written by earlier ones. For n =
    // 8, h runs 4, 2, 1 with 1, 2, 4 cells a side, and at h = 2 the centres lie at 2 and 6. For n
    // = 1 no pass runs and the corners form the single cell.
    for (int h = n / 2, cells = 1; h >= 1; h /= 2, cells *= 2)
        for (int r = 0; r < cells; ++r)
            for (int c = 0; c < cells; ++c)
                if (!Interpolate(dst, src, w, h + 2 * h * c, h + 2 * h * r, h)) return false;
    // Starts only after every crossing has succeeded, which is what keeps out untouched on
    // failure.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            CTexmapVertex cell;
            for (const size_t k : {size_t(j * w + i), size_t(j * w + i + 1), size_t((j + 1) * w + i + 1),
                                   size_t((j + 1) * w + i)})
                cell.Add(dst[k].x, dst[k].y, src[k].x, src[k].y);
            out.push_back(cell);
        }
    return true;
}

// ---- mesh ----

CVector2<double> CFreeTransformMesh::Vtx(const CTexmapGrid& grid, int i, int j)
{
    if (grid.empty() || grid[0].empty()) return {};
    const int cols = int(grid[0].size()), rows = int(grid.size());
    const int ci = std::clamp(i, 0, cols - 1), cj = std::clamp(j, 0, rows - 1);
    auto at = [&](int c, int r) {
        // The column is clamped again to this row's own length, because cols is taken from row 0
        // and rows may differ.
        const std::vector<TTexmapVertex>& row = grid[size_t(std::clamp(r, 0, rows - 1))];
        const TTexmapVertex& p = row[size_t(std::clamp(c, 0, int(row.size()) - 1))];
        return CVector2<double>(p.x, p.y);
    };
    const CVector2<double> e = at(ci, cj);
    CVector2<double> out = e;
    // Outside a corner both an i and a j term apply: with e = (0,0), its right neighbour (10,0)
    // and the one below (0,10), point (-1,-1) becomes (-10,-10). With a single column the
    // neighbour clamps to e itself, so the point just repeats.
    if (i < 0) out = Add(out, Sub(e, at(ci + 1, cj)));
    if (i >= cols) out = Add(out, Sub(e, at(ci - 1, cj)));
    if (j < 0) out = Add(out, Sub(e, at(ci, cj + 1)));
    if (j >= rows) out = Add(out, Sub(e, at(ci, cj - 1)));
    return out;
}

bool CFreeTransformMesh::CreateMesh(std::vector<std::vector<CVector2<double>>>& points,
                                    const CTexmapGrid& grid, int a, int b) const
{
    CVector2<double> p[4][4];
    // Columns a - 1 to a + 2 and rows b - 1 to b + 2, so the control cell itself lies between
    // indices 1 and 2 each way.
    for (int m = 0; m < 4; ++m)
        for (int k = 0; k < 4; ++k) p[m][k] = Vtx(grid, a + k - 1, b + m - 1);
    for (int v = 0; v <= subdiv; ++v)
        for (int u = 0; u <= subdiv; ++u) {
            const double t = u * (1.0 / subdiv), s = v * (1.0 / subdiv);
            CVector2<double> q[4];
            // Four curves across at t give one point per row; a fifth curve down through those at
            // s gives the patch point.
            for (int m = 0; m < 4; ++m) q[m] = CCatmullRom::Interp(p[m][0], p[m][1], p[m][2], p[m][3], t);
            points[size_t(v)][size_t(u)] = CCatmullRom::Interp(q[0], q[1], q[2], q[3], s);
        }
    return true;
}

void CFreeTransformMesh::CreateTexMapVertex(const std::vector<std::vector<CVector2<double>>>& points,
                                            const CTexmapGrid& grid, int a, int b,
                                            std::vector<CTexmapVertex>& out) const
{
    if (subdiv <= 0) return;
    const TTexmapVertex& c00 = grid[size_t(b)][size_t(a)];
    // The source rectangle is read from three corners only: u from the top two, v from the left
    // two. With u from 0 to 80 and S = 8, the cells of column 3 span 30 to 40.
    const double x0 = c00.u, x1 = grid[size_t(b)][size_t(a + 1)].u;
    const double y0 = c00.v, y1 = grid[size_t(b + 1)][size_t(a)].v;
    const int S = subdiv;
    for (int k = 0; k < S; ++k)
        for (int i = 0; i < S; ++i) {
            CTexmapVertex cell;
            const int di[4] = {0, 1, 1, 0}, dk[4] = {0, 0, 1, 1};
            for (int n = 0; n < 4; ++n) {
                const CVector2<double>& d = points[size_t(k + dk[n])][size_t(i + di[n])];
                cell.Add(d.x, d.y, x0 + (i + di[n]) * (x1 - x0) / S, y0 + (k + dk[n]) * (y1 - y0) / S);
            }
            out.push_back(cell);
        }
}

void CFreeTransformMesh::Export(const CTexmapGrid& grid, std::vector<CTexmapVertex>& out) const
{
    out.clear();
    if (grid.size() < 2 || subdiv <= 0) return;
    std::vector<std::vector<CVector2<double>>> points(size_t(subdiv) + 1,
                                                      std::vector<CVector2<double>>(size_t(subdiv) + 1));
    for (size_t b = 0; b + 1 < grid.size(); ++b) {
        if (grid[b].size() < 2) continue;
        // Bounding a by both rows guarantees that the control corners CreateTexMapVertex indexes
        // exist; where rows differ in length, the shorter one ends the strip.
        for (size_t a = 0; a + 1 < grid[b].size() && a + 1 < grid[b + 1].size(); ++a)
            if (CreateMesh(points, grid, int(a), int(b)))
                CreateTexMapVertex(points, grid, int(a), int(b), out);
    }
}

} // namespace zelk
