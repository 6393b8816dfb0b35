// One placed material of a layer's overlay: an image (a picture pasted as a movable,
// scalable, rotatable object) or a comic frame border (an axis-aligned rectangle or
// a polygon outlined with a line width and colour), with its placement and the
// geometry the material tool, the view's handles and the hit tests use.
//
// Coordinates are canvas pixels. An image is placed by its centre, its scale factors
// and its angle (radians, about the centre; x' = cos dx - sin dy, y' = sin dx + cos dy).
#pragma once

#include "_vazav/layer/layer_mipmap.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <vector>

namespace zelk {

// The placement record of a material; documents and undo steps store it.
struct CVazavLayerOverlayProp {
    // Image: where its centre lies, its scales and its angle.
    double m_cx = 0.0;
    double m_cy = 0.0;
    double m_sx = 1.0;
    double m_sy = 1.0;
    double m_angle = 0.0;
    // Frame rectangle: two opposite corners.
    double m_x1 = 0.0;
    double m_y1 = 0.0;
    double m_x2 = 100.0;
    double m_y2 = 100.0;
    // Frame polygon.
    std::vector<CVector2<double>> m_points;
    // Frame line colour, carried with a flag byte that nothing here reads.
    TBpp32 m_color = MakeBpp32(0xFF000000u);
    uint8_t m_flag = 0;
    int m_lineWidth = 1;

    void SetImg(double cx, double cy, double sx, double sy, double angle);
    void SetFrameRect(double x1, double y1, double x2, double y2, int width);
    void SetFramePoly(const std::vector<CVector2<double>>& points, int width);
    // (x1, y1, x2 - x1, y2 - y1), each value truncated toward zero.
    NRECT Rect() const;
};

class CVazavLayerOverlayData {
public:
    enum TKind : int {
        KindImage = 0,
        KindFrameRect = 1,
        KindFramePoly = 2
    };
    // Bytes counted for each allocated tile.
    static constexpr int64_t TILE_BYTES = 65536;

    CVazavLayerOverlayData();
    CVazavLayerOverlayData(const CVazavLayerOverlayData&) = delete;
    CVazavLayerOverlayData& operator=(const CVazavLayerOverlayData&) = delete;

    TKind Kind() const { return m_kind; }
    void SetKind(TKind kind) { m_kind = kind; }
    bool IsImage() const { return m_kind == KindImage; }
    bool IsFrame() const { return m_kind == KindFrameRect || m_kind == KindFramePoly; }
    CImageTile<CImage32>& Img() { return m_image; }
    const CImageTile<CImage32>& Img() const { return m_image; }
    CLayerMipmap32& Mipmap() { return m_mipmap; }
    const CLayerMipmap32& Mipmap() const { return m_mipmap; }
    CVazavLayerOverlayProp& Prop() { return m_prop; }
    const CVazavLayerOverlayProp& Prop() const { return m_prop; }

    void SetImagePos(double cx, double cy, double sx, double sy, double angle)
    {
        m_prop.SetImg(cx, cy, sx, sy, angle);
    }
    void SetFrameRectPos(double x1, double y1, double x2, double y2, int width)
    {
        m_prop.SetFrameRect(x1, y1, x2, y2, width);
    }
    void SetFramePolyPos(const std::vector<CVector2<double>>& points, int width)
    {
        m_prop.SetFramePoly(points, width);
    }
    // The image becomes a tiled copy of img with its pyramid sized and built. False
    // when memory runs out.
    bool TakeImage(const CImage32& img);
    // The image and pyramid become copies of src's.
    bool CopyImage(const CVazavLayerOverlayData& src);
    // The pyramid sized to the image and rebuilt.
    void RebuildMipmap();

    // ---- geometry ----

    // Four corners clockwise on screen from the top-left before rotation; a frame
    // rectangle's corners (x1, y1), (x2, y1), (x2, y2), (x1, y2); four zero points
    // for a polygon.
    void GetCoordinate(CVector2<double>& p1, CVector2<double>& p2, CVector2<double>& p3,
                       CVector2<double>& p4) const;
    // Eight handles clockwise from the first corner, edge middles between the
    // corners; empty for a polygon.
    std::vector<CVector2<double>> GetCoordinate8() const;
    // The mean of the four corners, of all points for a polygon.
    CVector2<double> GetCenterCoordinate() const;
    // The corner with the largest y, the earlier of equal ones; a polygon's among
    // its first four points.
    CVector2<double> GetBottomCoordinate() const;
    // The scales that put an unrotated image's corner at (x, y); unchanged for an
    // image without pixels.
    void GetMul(double x, double y, double& mx, double& my) const;
    // The image pixel under canvas point (x, y), transparent 0 outside the image.
    TBpp32 GetPixel(double x, double y) const;
    // Inside the four corners (images, rectangles) or the points (polygons).
    bool IsInside(double x, double y) const;
    // Scale 1 x 1 and angle 0.
    bool IsNormal() const;
    // Rectangle: corners ordered, then all four values rounded (halves away from
    // zero); polygon: every point rounded; images: nothing.
    void Align();
    // Bytes held by the allocated tiles of the image and its pyramid levels.
    int64_t Size() const;

private:
    CImageTile<CImage32> m_image;
    CLayerMipmap32 m_mipmap;
    TKind m_kind = KindImage;
    CVazavLayerOverlayProp m_prop;
};

} // namespace zelk
