// The symmetry setting of strokes: none, a mirror line through the canvas middle,
// rotation about the canvas centre (optionally with mirrored copies), or tiled
// repetition. A stroke is drawn once per copy; StrokeNum tells how many copies
// there are and Apply maps a point into one of them. Copy 0 is the stroke itself
// for every kind but tiles, where every copy is a whole-tile translation.
#pragma once

#include "zelk/core/geometry.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CVazavBrushSymmetry {
public:
    enum { KIND_NONE = 0, KIND_LINE = 1, KIND_ROTATE = 2, KIND_TILE = 3 };
    // Line kinds: mirror left-right about the vertical middle, or top-bottom
    // about the horizontal middle.
    enum { LINE_VERTICAL_AXIS = 0, LINE_HORIZONTAL_AXIS = 1 };
    static constexpr int TILE_NUM_MAX = 16;

    void SetType(int kind) { m_type = kind; }
    int Type() const { return m_type; }
    bool TypeNone() const { return m_type == KIND_NONE; }
    bool TypeLine() const { return m_type == KIND_LINE; }
    bool TypeRotate() const { return m_type == KIND_ROTATE; }
    bool TypeTile() const { return m_type == KIND_TILE; }

    int& LineType() { return m_lineType; }
    const int& LineType() const { return m_lineType; }
    // Kept with the setting; the mapping does not use it.
    CLine& LineBase() { return m_lineBase; }
    const CLine& LineBase() const { return m_lineBase; }
    // Kept with the setting; the mapping does not use them.
    int& RotateType() { return m_rotateType; }
    const int& RotateType() const { return m_rotateType; }
    CVector2<double>& RotateBase() { return m_rotateBase; }
    const CVector2<double>& RotateBase() const { return m_rotateBase; }
    // The number of rotated copies.
    int& RotateNum() { return m_rotateNum; }
    const int& RotateNum() const { return m_rotateNum; }
    // Also a mirrored copy of each rotated copy.
    bool& RotateMirror() { return m_rotateMirror; }
    const bool& RotateMirror() const { return m_rotateMirror; }

    // Tiles across and down, each kept in 1 .. TILE_NUM_MAX.
    void SetTileNum(int across, int down);
    int TileNumX() const { return m_tileX; }
    int TileNumY() const { return m_tileY; }
    // Alternate tile columns shifted by half a tile.
    void SetHalfDrop(bool on) { m_halfDrop = on; }
    bool HalfDrop() const { return m_halfDrop; }

    // The number of copies of a stroke; 0 for a rotation of no copies.
    int StrokeNum() const;

    // Maps (x, y) in place into copy n (0 <= n < StrokeNum()) on a canvas of
    // width x height pixels; origin is the stroke's start point, which picks the
    // tile the stroke belongs to. A copy outside that range leaves the point alone.
    void Apply(double& x, double& y, int n, int width, int height, const CVector2<double>& origin) const;
    void Apply(std::vector<CVector2<double>>& points, int n, int width, int height,
               const CVector2<double>& origin) const;
    void Apply(std::vector<std::vector<CVector2<double>>>& lists, int n, int width, int height,
               const CVector2<double>& origin) const;

private:
    void ApplyLine(double& x, double& y, int width, int height) const;
    void ApplyRotate(double& x, double& y, int n, double cx, double cy) const;
    void ApplyTile(double& x, double& y, int n, int width, int height, const CVector2<double>& origin) const;

    int m_type = KIND_NONE;
    int m_lineType = LINE_VERTICAL_AXIS;
    CLine m_lineBase;
    int m_rotateType = 0;
    CVector2<double> m_rotateBase;
    int m_rotateNum = 2;
    bool m_rotateMirror = false;
    int m_tileX = 2;
    int m_tileY = 2;
    bool m_halfDrop = false;
};

} // namespace zelk
