// One object of a vector layer: its kind and serialisable properties, its geometry
// (a rectangle or a point list), the pixel content of image and text objects with
// their ten-level pyramids, a text balloon, a 3D scene, two layer-panel thumbnails
// and the outline cache for drawing.
//
// Values from documents and callers are bounded where they enter: coordinates to
// +-VECTOR_COORD_MAX (not-a-number to 0), point lists to VECTOR_MAX_POINTS, line
// widths to 0 .. VECTOR_MAX_LINE_WIDTH, and Bound() brings every field a document
// reader filled in directly into range (resolution, zoom, repeat counts, sizes), so
// that no later division, loop or allocation sees a value it cannot take.
#pragma once

#include "_vazav/layer/comic_template.h"
#include "_vazav/layer/layer_mipmap.h"
#include "_vazav/layer/rotate_type.h"
#include "_vazav/layer/vector_object_cache.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"
#include "zelk/panel/text_balloon.h"
#include "zelk/scene3d/scene3d.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelk {

class CVazavLayerHost;
class CPolygonInfo;

enum TVectorType : int {
    VectorNone = 0,
    VectorRect = 1,
    VectorPoly = 2,
    VectorEllipse = 3,
    // Accepted by Fillable only; nothing creates it.
    VectorReserved4 = 4,
    VectorFrame = 5,
    VectorFrameRect = 6,
    VectorImage = 7,
    VectorText = 8,
    VectorStroke = 9,
    VectorLine = 10,
    VectorComic = 11,
    Vector3D = 12
};

// The word a document stores for a kind; empty for kinds that have none.
const char* VectorTypeWord(TVectorType type);
// The kind of a stored word, compared exactly; VectorNone for a word it does not know.
TVectorType VectorTypeFromWord(const std::string& word);

constexpr double VECTOR_COORD_MAX = double(1 << 24);
constexpr int VECTOR_MAX_POINTS = 1 << 20;
constexpr int VECTOR_MAX_LINE_WIDTH = 32760;
constexpr int VECTOR_MIN_DPI = 1;
constexpr int VECTOR_MAX_DPI = 100000;
constexpr int VECTOR_MAX_REPEAT = 256;
constexpr double VECTOR_MIN_ZOOM = 1.0 / 1024.0;
constexpr double VECTOR_MAX_ZOOM = 1024.0;
// The rendered picture of a 3D scene: sides and pixel count.
constexpr int VECTOR_3D_MAX_SIDE = 32760;
constexpr int64_t VECTOR_3D_MAX_PIXELS = int64_t(1) << 26;
// A scene rectangle of w x h is drawn: no empty side and within both limits.
constexpr bool Vector3DDrawable(int w, int h)
{
    return w > 0 && h > 0 && w <= VECTOR_3D_MAX_SIDE && h <= VECTOR_3D_MAX_SIDE &&
           int64_t(w) * h <= VECTOR_3D_MAX_PIXELS;
}
constexpr int64_t VECTOR_MAX_SOURCE_BYTES = int64_t(1) << 28;

// A canvas coordinate as it goes into the rectangle: truncated, not-a-number as 0,
// at most VECTOR_COORD_MAX either way.
int VectorTrunc(double v);
// A coordinate kept as a double: not-a-number as 0, at most VECTOR_COORD_MAX either way.
double VectorCoord(double v);

struct CVectorStrokePoint {
    double x = 0.0;
    double y = 0.0;
    double value = 0.0;
};

class CVazavVectorProp {
public:
    CVazavVectorProp() { Init(); }

    // Every property back to its default.
    void Init();
    // Every property brought into range: what a document reader calls after
    // filling the fields.
    void Bound();

    bool TypeVertex() const;
    bool TypeRect() const;
    bool TypeFillRect() const;
    bool TypePolygon() const;
    bool TypeStroke() const { return m_type == VectorStroke; }
    bool LineWidthEnabled() const;
    bool SizeEnabled() const { return TypeFillRect(); }
    bool Fillable() const;
    bool Roundable() const { return m_type == VectorRect || m_type == VectorPoly; }
    // Every kind but the comic page template can be moved.
    bool Movable() const { return m_type != VectorComic; }
    bool Rotable() const;
    bool MovableVertexRect() const;

    TVectorType m_type;
    bool m_visible;
    std::wstring m_name;
    TBpp32 m_color;
    uint8_t m_opacity;
    bool m_aa;
    bool m_evenOdd;
    int m_lineWidth;
    bool m_round;
    double m_roundRate;
    double m_strokeValue;
    bool m_strokeFlag;
    int m_imageDpi;
    double m_zoomX, m_zoomY;
    int m_repeatX, m_repeatY;
    TComicTemplate m_comic;
};

class CVazavVector {
public:
    using TPoints = std::vector<CVector2<double>>;
    using TStrokePoints = std::vector<CVectorStrokePoint>;

    CVazavVector();
    ~CVazavVector();
    CVazavVector(const CVazavVector&) = delete;
    CVazavVector& operator=(const CVazavVector&) = delete;

    CVazavLayerHost* Core() const { return m_core; }
    void SetCore(CVazavLayerHost* core) { m_core = core; }
    CVazavVectorProp& Prop() { return m_prop; }
    const CVazavVectorProp& Prop() const { return m_prop; }
    bool Visible() const { return m_prop.m_visible; }
    // Marked by a cut that has not been pasted yet.
    bool Cut() const { return m_cut; }
    void SetCut(bool cut) { m_cut = cut; }

    // ---- geometry ----
    NRECT& Rect() { return m_rect; }
    const NRECT& Rect() const { return m_rect; }
    TPoints& Points() { return m_points; }
    const TPoints& Points() const { return m_points; }
    TStrokePoints& StrokePoints() { return m_strokePoints; }
    const TStrokePoints& StrokePoints() const { return m_strokePoints; }
    double Rotation() const { return m_rotation; }
    void SetRotation(double radians) { m_rotation = radians; }
    // The properties and the geometry brought into range (see the file comment).
    void Bound();

    // ---- content ----
    int ImageDepth() const { return m_depth; }
    CImageTile<CImage32>& Img32() { return m_img32; }
    const CImageTile<CImage32>& Img32() const { return m_img32; }
    CImageTile<CImage8>& Img8() { return m_img8; }
    const CImageTile<CImage8>& Img8() const { return m_img8; }
    CImageTile<CImage1>& Img1() { return m_img1; }
    const CImageTile<CImage1>& Img1() const { return m_img1; }
    const CLayerMipmap32& Mip32() const { return m_mip32; }
    const CLayerMipmap8& Mip8() const { return m_mip8; }
    const CLayerMipmap1& Mip1() const { return m_mip1; }
    const std::vector<uint8_t>& SourceData() const { return m_sourceData; }
    const std::wstring& SourceName() const { return m_sourceName; }
    CTextBalloon& Text() { return m_text; }
    const CTextBalloon& Text() const { return m_text; }
    CObjects3DList* Objects3D() const { return m_objects3D.get(); }
    CScene3D& Scene3D() { return m_scene; }
    const CScene3D& Scene3D() const { return m_scene; }
    CImage32& Thumb32() { return m_thumb32; }
    const CImage32& Thumb32() const { return m_thumb32; }
    CImage8& Thumb8() { return m_thumb8; }
    const CImage8& Thumb8() const { return m_thumb8; }
    CVazavVectorCache& VectorCache() { return m_cache; }
    const CVazavVectorCache& VectorCache() const { return m_cache; }
    // Milliseconds the last drawing took; written by every drawing thread.
    uint64_t RenderTime() const { return m_renderTime.load(std::memory_order_relaxed); }
    void SetRenderTime(uint64_t ms) const { m_renderTime.store(ms, std::memory_order_relaxed); }

    // ---- constructors of a kind ----
    void SetRect(double x, double y, double w, double h);
    void SetEllipse(double x, double y, double w, double h);
    void SetFrameRect(double x, double y, double w, double h, double width);
    // The point constructors refuse (false, nothing changed) more than
    // VECTOR_MAX_POINTS points.
    bool SetPolygon(const TPoints& points, bool rounded, double rate);
    bool SetLine(const TPoints& points, bool rounded, double rate, double width);
    bool SetFrame(const TPoints& points, double width);
    bool SetStroke(const TStrokePoints& points, double width, double value, bool flag);
    // Kind 7 or 8 from an image of that depth; false, and the image left empty, when
    // memory runs out or the kind is neither.
    bool SetImg32(const CImageTile<CImage32>& src, TVectorType type);
    bool SetImg8(const CImageTile<CImage8>& src, TVectorType type);
    bool SetImg1(const CImageTile<CImage1>& src, TVectorType type);
    bool SetImg32(const CImage32& src, TVectorType type);
    bool SetImg8(const CImage8& src, TVectorType type);
    bool SetImg1(const CImage1& src, TVectorType type);
    // The encoded data an image came from, kept and carried along by Copy; false,
    // nothing kept, for a null buffer or more than VECTOR_MAX_SOURCE_BYTES.
    bool SetImg32Data(const uint8_t* bytes, int64_t length, const std::wstring& name);
    void SetText(const std::wstring& text);
    void SetComic(const std::wstring& description);
    void Set3D(const std::wstring& description);

    // Becomes a deep copy of src belonging to core; a copy of itself only takes core.
    void Copy(const CVazavVector* src, CVazavLayerHost* core);

    // ---- content updates ----
    // The balloon rendered at the document's resolution into the object's image;
    // the position stays. False when nothing could be rendered.
    bool UpdateText();
    // The scene rendered into the 32-bit image; false for another kind and for a
    // rectangle with an empty side or beyond VECTOR_3D_MAX_SIDE / _PIXELS.
    bool Update3D();
    // The pyramid of the image of the object's depth rebuilt, then the thumbnails.
    void OnImageUpdate();

    // 8 when the picture is in the 8-bit thumbnail, else 32.
    int ThumbBpp() const;
    void ResizeThumb();
    void UpdateThumb(CImage32* t32, CImage8* t8);
    void UpdateThumb() { UpdateThumb(&m_thumb32, &m_thumb8); }

    // The side of the thumbnail box: 40 scaled by the interface magnification.
    static int ThumbSide();

    // ---- geometry (vector_geometry.cpp) ----
    // Scale factors, moves and angles that are not finite are refused: the object
    // stays as it was. Results are bounded like every coordinate (see the file comment).
    void SetOffset(int x, int y);
    int OfsX() const { return m_rect.x; }
    int OfsY() const { return m_rect.y; }
    void MoveOffset(int dx, int dy);
    // Turns the vertices of the rotatable kinds by angle radians about (cx, cy).
    void AddRoting(double angle, double cx, double cy);
    // The reference points snapped through align->SnapShape(grid, factor, canvas
    // width, canvas height, dpi, x, y, outX, outY); defined in vector_geometry.h.
    template <class TAlign, class TGrid>
    void SnapOffset(TAlign* align, TGrid* grid, double factor, int dpi);
    // Scales by (sx, sy); inPlace keeps the rectangle's corner, and for point kinds
    // the minimum corner of the points. Factors at or below 0 are refused too.
    void Resample(double sx, double sy, bool inPlace);
    // Follow a turn or flip of the whole canvas of the current size.
    void RotRight();
    void RotLeft();
    void Rot180();
    void Mirror();
    void UpsideDown();
    // One of the five, t as the pen layer names them.
    void Turn(TRotateType t);
    bool CanMoveCenter() const { return m_prop.m_type != VectorComic; }
    void MoveCenter();
    static constexpr int RectVertexMax() { return 8; }
    CVector2<double> RectVertex(int i) const;
    NRECT RectVertexRect() const;
    bool SimpleRect() const { return m_rotation == 0.0 && !m_prop.m_round; }
    // The bounding rectangle in canvas pixels; never empty.
    NRECT RegionRect() const;
    void RegionCenter(double& x, double& y) const;

    // ---- drawing (vector_render.cpp, comic_template.cpp) ----
    // The three lists of cache emptied and rebuilt for the object's kind from the
    // settings (defaults when null).
    void GetVectorCache(CVazavVectorCache& cache, const CRenderVectorInfo* settings) const;
    void GetVectorCache(CVazavVectorCache& cache) const { GetVectorCache(cache, nullptr); }
    // Draws the object from a cache built beforehand, every outline moved down by
    // shift, with the line buffers of thread (-1 none). Only reads the object and
    // the cache, so several threads may draw one object into different targets.
    // True when the kind has a drawing and it was run.
    bool RenderObject(CImageTile<CImage32>* target, const CRenderVectorInfo* settings,
                      const CVazavVectorCache& cache, int shift, int thread) const;
    // Rebuilds the object's own cache with settings and draws with thread -1.
    bool RenderObject(CImageTile<CImage32>* target, const CRenderVectorInfo* settings, int shift);
    // The handle points of the object's own cache followed by the midpoint of each
    // neighbouring pair (the last with the first); empty before a drawing built it.
    std::vector<CVector2<double>> Anchor2() const;

private:
    // The canvas size of the core, 0 x 0 without one.
    void CanvasSize(int& w, int& h) const;
    // What the displayed size is of the stored size: zoom times canvas over image
    // resolution for images, 1 for every other kind.
    double DisplayScaleX() const;
    double DisplayScaleY() const;
    // Every point and stroke point mapped through f (x, y in, bounded out).
    void MapPoints(const std::function<CVector2<double>(double, double)>& f);
    void SnapWith(const std::function<void(double, double, double&, double&)>& snap);
    void SetRectKind(TVectorType type, double x, double y, double w, double h);
    template <class TSource, class TTiled>
    bool SetImg(const TSource& src, TVectorType type, int depth, TTiled& img);
    void ClearContent();
    void RebuildPyramid();
    void DrawComicThumb(CImage32* t32) const;
    void Delete3D();
    bool Guide3DActive() const;
    // The drawing of each kind; poly is the polygon fill settings of the object.
    void RenderRect(CImageTile<CImage32>* target, const CVazavVectorCache& cache,
                    CPolygonInfo* poly, int shift) const;
    void RenderEllipse(CImageTile<CImage32>* target, const CVazavVectorCache& cache,
                       CPolygonInfo* poly, int shift) const;
    void RenderPolygon(CImageTile<CImage32>* target, const CVazavVectorCache& cache,
                       CPolygonInfo* poly, int shift) const;
    void RenderLine(CImageTile<CImage32>* target, const CVazavVectorCache& cache,
                    CPolygonInfo* poly, int shift) const;
    void RenderFrame(CImageTile<CImage32>* target, const CRenderVectorInfo& settings,
                     const CVazavVectorCache& cache, CPolygonInfo* poly, int shift) const;
    void RenderImageText(CImageTile<CImage32>* target, const CRenderVectorInfo& settings,
                         const CVazavVectorCache& cache, int shift, int thread) const;
    void Render3D(CImageTile<CImage32>* target, const CRenderVectorInfo& settings, int shift,
                  int thread) const;
    void RenderComic(CImageTile<CImage32>* target, const CRenderVectorInfo& settings,
                     int shift) const;

    CVazavLayerHost* m_core = nullptr;
    CVazavVectorProp m_prop;
    int m_depth = 0;
    CImageTile<CImage32> m_img32;
    CImageTile<CImage8> m_img8;
    CImageTile<CImage1> m_img1;
    CLayerMipmap32 m_mip32;
    CLayerMipmap8 m_mip8;
    CLayerMipmap1 m_mip1;
    std::vector<uint8_t> m_sourceData;
    std::wstring m_sourceName;
    CTextBalloon m_text;
    std::unique_ptr<CObjects3DList> m_objects3D;
    CScene3D m_scene;
    NRECT m_rect;
    TPoints m_points;
    TStrokePoints m_strokePoints;
    CImage32 m_thumb32;
    CImage8 m_thumb8;
    CVazavVectorCache m_cache;
    mutable std::atomic<uint64_t> m_renderTime{0};
    double m_rotation = 0.0;
    bool m_cut = false;
};

} // namespace zelk
