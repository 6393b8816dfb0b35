// The floating transform as the canvas view sees it: whether lifted content is being
// moved or transformed, the kind and parameters of the transform, and per lifted
// layer the images it carries, each with its pyramid.
//
// This is the state the display compositor reads. The transform tools fill it; the
// view owns one and reads it without locks, so it must not change while tiles of a
// view update are rendered.
//
// Rotate/zoom: the source rectangle scaled by (zoom x, zoom y), turned by the angle
// (radians, clockwise on screen) about its centre, which moves by the offset; flip
// mirrors the source left to right. Free: four corners in canvas coordinates. Mesh:
// a grid of control points in canvas coordinates, columns x rows.
#pragma once

#include "_vazav/layer/layer_mipmap.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <cmath>
#include <memory>
#include <vector>

namespace zelk {

// The quad of a rotate/zoom transform: source rectangle (x, y, w, h) scaled,
// turned about the centre and placed on it.
struct CRotZoomTransform {
    double cx = 0.0, cy = 0.0;
    double angle = 0.0;
    double sx = 1.0, sy = 1.0;
    bool flip = false;

    // Appends the four corners to quad (which must have room for them), top-left
    // first and clockwise on screen.
    void Export(double x, double y, double w, double h, CTexmapVertex& quad) const
    {
        const double c = std::cos(angle), s = std::sin(angle);
        const double hw = w * 0.5 * sx, hh = h * 0.5 * sy;
        const double dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
        const double u[4] = {x, x + w, x + w, x}, v[4] = {y, y, y + h, y + h};
        for (int k = 0; k < 4; ++k) {
            const int src = flip ? (k ^ 1) : k;
            quad.Add(cx + c * dx[k] - s * dy[k], cy + s * dx[k] + c * dy[k], u[src], v[src]);
        }
    }
};

class CVazavViewFloating {
public:
    enum TType : int { TypeNone = 0, TypeRotZoomKind = 1, TypeFreeKind = 2, TypeMeshKind = 3 };

    // One lifted layer: its pixels of each depth and its mask, each with a pyramid.
    struct Data {
        int layerIndex = -1;
        CImageTile<CImage64> img64;
        CImageTile<CImage32> img32;
        CImageTile<CImage8> img8;
        CImageTile<CImage1> img1;
        CImageTile<CImage16> mask;
        CLayerMipmap64 mm64;
        CLayerMipmap32 mm32;
        CLayerMipmap8 mm8;
        // 8-bit reductions of the 1-bit image.
        CLayerMipmap1 mm1;
        CLayerMipmap16 mmMask;

        Data()
        {
            mm64.Bind(&img64);
            mm32.Bind(&img32);
            mm8.Bind(&img8);
            mm1.Bind(&img1);
            mmMask.Bind(&mask);
        }
        // Level 0 the image itself, 1 .. 10 its reductions; null at other levels.
        CImageTile<CImage64>* Img64(int level) { return Pick(img64, mm64, level); }
        CImageTile<CImage32>* Img32(int level) { return Pick(img32, mm32, level); }
        CImageTile<CImage8>* Img8(int level) { return Pick(img8, mm8, level); }
        CImageTile<CImage16>* Mask(int level) { return Pick(mask, mmMask, level); }
        CImageTile<CImage1>* Img1() { return &img1; }
        CImageTile<CImage8>* Img1Reduced(int level) { return level >= 1 ? mm1.Level(level) : nullptr; }

    private:
        template <class I, class M>
        static I* Pick(I& image, M& mipmap, int level)
        {
            return level == 0 ? &image : mipmap.Level(level);
        }
    };

    CVazavViewFloating() = default;
    CVazavViewFloating(const CVazavViewFloating&) = delete;
    CVazavViewFloating& operator=(const CVazavViewFloating&) = delete;

    // ---- mode and kind ----

    bool TransformMode() const { return m_mode; }
    void SetTransformMode(bool on) { m_mode = on; }
    // Only moved: no turn or zoom anchors, the ants still shown.
    bool MoveOnly() const { return m_moveOnly; }
    void SetMoveOnly(bool on) { m_moveOnly = on; }
    TType Type() const { return m_type; }
    void SetType(TType t) { m_type = t; }
    bool TypeRotZoom() const { return m_type == TypeRotZoomKind; }
    bool TypeFree() const { return m_type == TypeFreeKind; }
    bool TypeMesh() const { return m_type == TypeMeshKind; }

    // ---- lifted layers ----

    // A new record for layer index i, appended.
    Data& AddData(int layerIndex)
    {
        m_data.push_back(std::make_unique<Data>());
        m_data.back()->layerIndex = layerIndex;
        return *m_data.back();
    }
    int DataNum() const { return int(m_data.size()); }
    Data* DataAt(int k) const { return k >= 0 && k < DataNum() ? m_data[size_t(k)].get() : nullptr; }
    // The record of layer index i, -1 for none.
    int IndexByLayerIndex(int i) const
    {
        for (int k = 0; k < DataNum(); ++k)
            if (m_data[size_t(k)]->layerIndex == i) return k;
        return -1;
    }
    void ClearData() { m_data.clear(); }

    // ---- rotate/zoom ----

    // The lifted content's rectangle in canvas pixels.
    const NRECT& SourceRect() const { return m_src; }
    void SetSourceRect(const NRECT& r) { m_src = r; }
    double TransformOfsX_Align() const { return m_ofsX; }
    double TransformOfsY_Align() const { return m_ofsY; }
    void SetTransformOfs(double x, double y)
    {
        m_ofsX = x;
        m_ofsY = y;
    }
    double TransformRot() const { return m_rot; }
    void SetTransformRot(double r) { m_rot = std::isfinite(r) ? r : 0.0; }
    double TransformZoomX() const { return m_zoomX; }
    double TransformZoomY() const { return m_zoomY; }
    void SetTransformZoom(double x, double y)
    {
        m_zoomX = std::isfinite(x) ? x : 1.0;
        m_zoomY = std::isfinite(y) ? y : 1.0;
    }
    bool TransformFlip() const { return m_flip; }
    void SetTransformFlip(bool on) { m_flip = on; }
    // The rotate/zoom parameters in canvas coordinates.
    CRotZoomTransform RotZoom() const
    {
        CRotZoomTransform t;
        t.cx = m_src.x + m_src.width * 0.5 + m_ofsX;
        t.cy = m_src.y + m_src.height * 0.5 + m_ofsY;
        t.angle = m_rot;
        t.sx = m_zoomX;
        t.sy = m_zoomY;
        t.flip = m_flip;
        return t;
    }

    // ---- free ----

    bool Perspective() const { return m_perspective; }
    void SetPerspective(bool on) { m_perspective = on; }
    // Corner k (0 top-left, then clockwise) in canvas coordinates; k outside 0 .. 3
    // reads corner 0.
    CVector2<double> FreeV(int k) const { return m_free[k >= 0 && k < 4 ? k : 0]; }
    void SetFreeV(int k, double x, double y)
    {
        if (k >= 0 && k < 4) m_free[k] = CVector2<double>(x, y);
    }
    // The free corners become those of the current rotate/zoom shape.
    void StoreVertexFree()
    {
        CTexmapVertex quad;
        RotZoom().Export(m_src.x, m_src.y, m_src.width, m_src.height, quad);
        for (int k = 0; k < 4; ++k) SetFreeV(k, quad.vertex[k].x, quad.vertex[k].y);
    }

    // ---- mesh ----

    int MeshColumns() const { return m_cols; }
    int MeshRows() const { return m_rows; }
    // A cols x rows grid (each at least 2, else none) at rest over the source rectangle.
    void ResetMesh(int cols, int rows)
    {
        m_cols = cols >= 2 && rows >= 2 ? cols : 0;
        m_rows = cols >= 2 && rows >= 2 ? rows : 0;
        m_mesh.assign(size_t(m_cols) * size_t(m_rows), CVector2<double>());
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                SetMesh(c, r, m_src.x + double(m_src.width) * c / (m_cols - 1),
                        m_src.y + double(m_src.height) * r / (m_rows - 1));
    }
    // Control point (column, row) in canvas coordinates; (0, 0) outside the grid.
    CVector2<double> Mesh(int c, int r) const
    {
        return InMesh(c, r) ? m_mesh[size_t(r) * size_t(m_cols) + size_t(c)] : CVector2<double>();
    }
    void SetMesh(int c, int r, double x, double y)
    {
        if (InMesh(c, r)) m_mesh[size_t(r) * size_t(m_cols) + size_t(c)] = CVector2<double>(x, y);
    }

private:
    bool InMesh(int c, int r) const { return c >= 0 && r >= 0 && c < m_cols && r < m_rows; }

    bool m_mode = false;
    bool m_moveOnly = false;
    TType m_type = TypeNone;
    std::vector<std::unique_ptr<Data>> m_data;
    NRECT m_src;
    double m_ofsX = 0.0, m_ofsY = 0.0;
    double m_rot = 0.0;
    double m_zoomX = 1.0, m_zoomY = 1.0;
    bool m_flip = false;
    bool m_perspective = false;
    CVector2<double> m_free[4];
    int m_cols = 0, m_rows = 0;
    std::vector<CVector2<double>> m_mesh;
};

} // namespace zelk
