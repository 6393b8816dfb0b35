// The cells of the free, perspective and mesh transforms: each transform is cut
// into small four-vertex polygons pairing destination and source points, every one
// drawn by Texmap. The view draws coarse grids, the commit fine ones, both through
// these classes.
//
// Corner polygons list top-left, top-right, bottom-right, bottom-left. Every cell
// lists grid points (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1); cells come row by
// row, left to right.
//
// CFreeTransform: the D x D bilinear grid, every value (x, y, u, v) at (i/D, j/D)
//   ((P2 fx + P3 (1 - fx)) fy) + ((P1 fx + P0 (1 - fx)) (1 - fy)).
// CFreeTransformPersp: 2^depth cells a side by repeated projective halving: the
//   source cell is halved evenly, the destination cell's centre is the crossing of
//   its diagonals and its edge middles lie on the lines from the centre to the two
//   vanishing points (a direction when the opposite edges are within 0.05 degrees
//   of parallel), so the grid is the homography of the source rectangle onto the
//   corners and a parallelogram gives the bilinear grid. Concave, crossed and
//   collapsed corners, and any failed crossing, are refused (false, nothing added).
// CFreeTransformMesh: each control cell a bicubic Catmull-Rom patch of its 4 x 4
//   neighbourhood (points beyond the grid extrapolated as 2E - neighbour), cut into
//   S x S cells whose source runs evenly over the control cell's source rectangle.
#pragma once

#include "zelk/blend/texmap.h"
#include "zelk/core/geometry.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

using CTexmapGrid = std::vector<std::vector<TTexmapVertex>>;

class CFreeTransform {
public:
    int subdiv = 10;

    void SubDivMesh(const CTexmapVertex& corners, int i, int j, double& x, double& y, double& u,
                    double& v) const;
    // Appends subdiv^2 cells; nothing for fewer than four corners.
    void Export(const CTexmapVertex& corners, std::vector<CTexmapVertex>& out) const;
    template <class D, class S>
    void Blt(const CTexmapInfo& info, D* dst, const S* src, const CTexmapVertex& corners) const
    {
        std::vector<CTexmapVertex> cells;
        Export(corners, cells);
        for (const CTexmapVertex& cell : cells) Texmap(&info, dst, src, nullptr, &cell);
    }
};

class CFreeTransformPersp {
public:
    int depth = 3;

    static bool IsConvex(const CTexmapVertex& corners);
    // Appends 2^depth x 2^depth cells (the corners themselves for depth 0); false,
    // adding nothing, when refused.
    bool Export(const CTexmapVertex& corners, std::vector<CTexmapVertex>& out) const;
    // The eight missing points around the cell centre (x, y) of half size h in grids
    // w points wide.
    static bool Interpolate(std::vector<CVector2<double>>& dst, std::vector<CVector2<double>>& src, int w,
                            int x, int y, int h);
    // The projective centre and edge middles of the destination quad.
    static bool SubDivMesh(const CVector2<double>& tl, const CVector2<double>& tr, const CVector2<double>& bl,
                           const CVector2<double>& br, CVector2<double>& centre, CVector2<double>& top,
                           CVector2<double>& bottom, CVector2<double>& left, CVector2<double>& right);
    // A line within 0.05 degrees of vertical made exactly vertical through its
    // second point.
    static void AvoidCollapse(CLine& a, CLine& b);
    template <class D, class S>
    bool Blt(const CTexmapInfo& info, D* dst, const S* src, const CTexmapVertex& corners) const
    {
        std::vector<CTexmapVertex> cells;
        if (!Export(corners, cells)) return false;
        for (const CTexmapVertex& cell : cells) Texmap(&info, dst, src, nullptr, &cell);
        return true;
    }
};

class CFreeTransformMesh {
public:
    int subdiv = 8;

    // The destination of control point (i, j), extrapolated outside the grid; (0, 0)
    // for an empty grid.
    static CVector2<double> Vtx(const CTexmapGrid& grid, int i, int j);
    // The (subdiv + 1)^2 patch points of control cell (a, b) into points, which must
    // be sized so.
    bool CreateMesh(std::vector<std::vector<CVector2<double>>>& points, const CTexmapGrid& grid, int a,
                    int b) const;
    void CreateTexMapVertex(const std::vector<std::vector<CVector2<double>>>& points, const CTexmapGrid& grid,
                            int a, int b, std::vector<CTexmapVertex>& out) const;
    // Empties out, then every control cell's cells; none for fewer than two rows.
    void Export(const CTexmapGrid& grid, std::vector<CTexmapVertex>& out) const;
    template <class D, class S>
    void Blt(const CTexmapInfo& info, D* dst, const S* src, const CTexmapGrid& grid) const
    {
        std::vector<CTexmapVertex> cells;
        Export(grid, cells);
        for (const CTexmapVertex& cell : cells) Texmap(&info, dst, src, nullptr, &cell);
    }
};

} // namespace zelk
