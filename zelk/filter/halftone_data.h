// The screen cells of one screen-tone setting: how an 8-bit ink level (0 no ink,
// 255 full ink) becomes a 1-bit dot pattern that looks like printed tone. Built once
// from a kind, a ruling in lines per inch and a resolution in dots per inch; then it
// answers per pixel and only reads, so any number of tile workers may ask at once
// (nobody may rebuild it meanwhile).
//
// One level cell per level, all s x s with s the rounded screen pitch (at least 2):
//   circle dots   s = dpi / lines / sqrt(2); the cells form a checkerboard of dot
//                 cells (even cell column + row), whose black dots grow from their
//                 centres for levels 1 .. 127, and hole cells, whose white holes
//                 shrink for levels 128 .. 254, so the dots lie on a 45-degree
//                 lattice of pitch dpi / lines and the pattern repeats every 2 cells
//   x lines       s = dpi / lines; rows of the cell fill first (horizontal lines)
//   y lines       the same with columns (vertical lines)
// Levels whose cells hold the same number of ink pixels form a run; inside a run
// the 8 x 8 Bayer order picks, cell by cell, which cells already show the next,
// fuller cell, so a few pixels per cell still show all 256 levels.
#pragma once

#include "zelk/core/image.h"

#include <cstdint>
#include <vector>

namespace zelk {

// Screen kinds; 0 is a layer without a screen.
enum THalftoneType : int {
    HalftoneNone = 0,
    HalftoneCircle = 1, // circle dots
    HalftoneXLine = 2,  // horizontal lines
    HalftoneYLine = 3   // vertical lines
};

constexpr bool ValidHalftoneType(int t) { return t >= HalftoneNone && t <= HalftoneYLine; }

class CHalftoneData {
public:
    static constexpr int LEVELS = 256;
    // The largest cell side built. A resolution far above any print resolution
    // would otherwise ask for cells of gigabytes; 256 holds 1200 dpi at 5 lines.
    static constexpr int CELL_MAX = 256;

    CHalftoneData();
    // An independent copy; when memory runs out the copy is an empty screen of the
    // same kind (Empty() tells).
    CHalftoneData(const CHalftoneData& other) { Copy(&other); }
    CHalftoneData& operator=(const CHalftoneData& other)
    {
        Copy(&other);
        return *this;
    }

    // Makes this screen an exact copy of src: kind, cell size, cells and run tables.
    // False when memory ran out; this screen is then empty, its kind and size copied.
    bool Copy(const CHalftoneData* src);

    // The kind of the last Create (0 after construction), also after Clear.
    THalftoneType Type() const { return m_type; }
    // The level cells' size; 1 x 1 until a screen is built.
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    // The screen's period: the cell size, doubled for the checkerboard of circle dots.
    int PeriodX() const { return m_type == HalftoneCircle ? 2 * m_cellWidth : m_cellWidth; }
    int PeriodY() const { return m_type == HalftoneCircle ? 2 * m_cellHeight : m_cellHeight; }
    // No cells: never built, cleared, or built for kind 0.
    bool Empty() const { return m_cells.empty(); }

    // Drops the cells; kind and cell size stay.
    void Clear();
    // Drops the old cells and builds those of kind for the ruling and resolution.
    // Kind 0 (or any kind outside 1 .. 3) builds nothing. False when memory ran out
    // (the screen is then empty).
    bool Create(THalftoneType kind, double lines, int dpi);

    // The screen's bit at screen position (x, y) for level v: 0 for v <= 0 and 1
    // for v >= 255 everywhere; otherwise from the cells. Without cells, 1 from
    // level 128 on. Negative positions are taken modulo the period.
    uint8_t DitherPixel(int x, int y, int v) const;
    // The bare level cell at (x, y), repeated: no runs and no circle checkerboard.
    // 0 for v <= 0, 1 for v >= 255; without cells, 1 from level 128 on.
    uint8_t Pixel(int x, int y, int v) const;

    // ---- the tables, for tests and for readers of one cell ----

    // The cell of level (0 .. 255); null without cells.
    const CImage1* Cell(int level) const;
    // The run of levels whose cells hold as many ink pixels as level's: its first
    // level and the first level after it (at most 255); and the share of the way
    // through it, 0 .. 63, or -1 when the run holds fewer than two levels.
    int RunStart(int level) const { return m_runStart[Level(level)]; }
    int RunEnd(int level) const { return m_runEnd[Level(level)]; }
    int StepFraction(int level) const { return m_stepFraction[Level(level)]; }
    static int Bayer(int u, int v) { return BAYER[(Mod(v, 8) << 3) + Mod(u, 8)]; }

private:
    static const int BAYER[64];

    static int Level(int v) { return v < 0 ? 0 : (v >= LEVELS ? LEVELS - 1 : v); }
    // The non-negative remainder and the floor quotient.
    static int Mod(int a, int m)
    {
        const int r = a % m;
        return r < 0 ? r + m : r;
    }
    static int Div(int a, int m) { return (a - Mod(a, m)) / m; }

    bool Alloc(int side);
    void CreateCircle(int n);
    bool CreateCircleLarge(int s, std::vector<CImage1>& work);
    void CreateCircleSmall(int s, std::vector<CImage1>& work);
    void CreateLine(int n, bool rows);
    void InterpolateCells();

    bool CellBit(int level, int x, int y) const
    {
        return m_cells[size_t(level)].PixelGet(Mod(x, m_cellWidth), Mod(y, m_cellHeight)).v != 0;
    }
    uint8_t DitherCircle(int x, int y, int level) const;
    uint8_t DitherLine(int x, int y, int level) const;

    THalftoneType m_type = HalftoneNone;
    int m_cellWidth = 1;
    int m_cellHeight = 1;
    int m_runStart[LEVELS] = {};
    int m_runEnd[LEVELS] = {};
    int m_stepFraction[LEVELS] = {};
    std::vector<CImage1> m_cells;
};

inline uint8_t CHalftoneData::DitherPixel(int x, int y, int v) const
{
    if (v <= 0) return 0;
    if (v >= LEVELS - 1) return 1;
    if (m_cells.empty()) return v >= 128 ? 1 : 0;
    return m_type == HalftoneCircle ? DitherCircle(x, y, v) : DitherLine(x, y, v);
}

inline uint8_t CHalftoneData::Pixel(int x, int y, int v) const
{
    if (v <= 0) return 0;
    if (v >= LEVELS - 1) return 1;
    if (m_cells.empty()) return v >= 128 ? 1 : 0;
    return CellBit(v, x, y);
}

inline uint8_t CHalftoneData::DitherLine(int x, int y, int level) const
{
    const int f = m_stepFraction[level];
    if (f <= 0) return CellBit(level, x, y);
    const int b = Bayer(Div(x, m_cellWidth), Div(y, m_cellHeight));
    return CellBit(f >= b ? m_runEnd[level] : m_runStart[level], x, y);
}

// The checkerboard first: a dot cell is full from 128 on, a hole cell clear below.
// Inside a run the Bayer order is read along the lattice of the dot centres.
inline uint8_t CHalftoneData::DitherCircle(int x, int y, int level) const
{
    const int cx = Div(x, m_cellWidth), cy = Div(y, m_cellHeight);
    const int d = cx + cy;
    const bool dotCell = (d & 1) == 0;
    if (dotCell && level >= 128) return 1;
    if (!dotCell && level < 128) return 0;
    const int f = m_stepFraction[level];
    if (f <= 0) return CellBit(level, x, y);
    const int u = cx + Div(d, 2), v = cy - u;
    if (f < Bayer(u, v)) return CellBit(m_runStart[level], x, y);
    const int end = m_runEnd[level];
    if (end == 128 || end == LEVELS - 1) return 1;
    return CellBit(end, x, y);
}

} // namespace zelk
