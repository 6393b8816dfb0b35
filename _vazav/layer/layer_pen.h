// A pen layer: every stroke painted on it kept as an editable stroke object, the
// selection among them, and the layer's 32-bit pixels as a rendering of the objects
// that is made again when objects move or the layer is refreshed. The rendering is
// spread over timer ticks, either object by object with the layer's own brush
// engine (stroke mode) or 128-pixel tile by tile with round dabs in each stroke's
// colour, several tiles at once on the thread pool (tile mode).
//
// Coordinates are canvas pixels (a pen layer lies at the canvas origin). Used by one
// thread at a time; tile mode spreads its tiles over the pool and waits for them.
#pragma once

#include "_vazav/layer/pen_object.h"
#include "_vazav/brush/stroke_material.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelk {

class CVazavBrush;
class CVazavBrushDensity;
class CVazavLayer;

// The tips and texture the pen layer's brushes are bound to while it redraws. It
// belongs to the layer, so a redraw never rebinds the brush the user is painting
// with. Decoding the named files is the brush resource code's: it installs a
// loader; without one the sets stay empty and strokes draw without tip pictures.
class CPenBrushStore {
public:
    using TLoader = void (*)(CPenBrushStore& store, const CBrushInfo& brush);
    static void SetLoader(TLoader loader) { m_loader = loader; }

    CPenBrushStore() = default;
    CPenBrushStore(const CPenBrushStore&) = delete;
    CPenBrushStore& operator=(const CPenBrushStore&) = delete;

    // Empties the tip set and the textures, lets the loader fill them from brush's
    // file names, then Bind(brush).
    void Load(CBrushInfo* brush);
    // The first unified stroke of brush loses its tip set and texture, then takes
    // this store's tip set when its first tip names a file and the texture pair
    // when it names a texture file.
    void Bind(CBrushInfo* brush);

    CStrokeMaterialMulti& Tips() { return m_tips; }
    CImage8& Texture() { return m_texture; }
    CImage8& TextureScaled() { return m_textureScaled; }

private:
    static inline TLoader m_loader = nullptr;
    CStrokeMaterialMulti m_tips;
    CImage8 m_texture;
    CImage8 m_textureScaled;
};

class CVazavLayerPen {
public:
    static constexpr int DEFAULT_DPI = 600;
    static constexpr int TILE = IMAGE_TILE_SIZE;
    // Stroke objects one layer keeps; more are refused.
    static constexpr int MAX_OBJECTS = 1 << 20;
    // Hit tolerance in screen pixels.
    static constexpr double HIT_TOLERANCE = 7.0;
    // Time slice of one object's dabs in stroke mode, and tiles per batch in tile mode.
    static constexpr uint64_t SLICE_MS = 50;
    static constexpr int TILE_BATCH = 64;

    CVazavLayerPen();
    ~CVazavLayerPen();
    CVazavLayerPen(const CVazavLayerPen&) = delete;
    CVazavLayerPen& operator=(const CVazavLayerPen&) = delete;

    // The owning layer; not owned.
    CVazavLayer* Parent() const { return m_parent; }
    void SetParent(CVazavLayer* layer) { m_parent = layer; }

    // ---- objects and selection ----

    // Appends an object drawn live with engine b: brush, brush type, symmetry and
    // seed from the stroke and the engine, the rectangle and dirty map as drawn.
    // False, with nothing added, beyond MAX_OBJECTS or for a stroke without brush.
    bool Add(const CBrushStroke& s, const CVazavBrush& b, const CVazavBrushUpdateInfo& u, const NRECT& r,
             CDirtyRect& d);
    // The same with an empty rectangle and dirty map (objects read from a document).
    bool Add(const CBrushStroke& s, const CVazavBrush& b, const CVazavBrushUpdateInfo& u);
    // Replaces the objects by copies of other's.
    void Copy(const CVazavLayerPen& other);

    int Num() const { return int(m_objects.size()); }
    std::vector<CPenObject>& Objects() { return m_objects; }
    const std::vector<CPenObject>& Objects() const { return m_objects; }

    std::vector<int> SelectedIndexes() const;
    // The first selected index; the last index when none is selected; -1 when empty.
    int SelectedIndex() const;
    // Selects i alone; an invalid i deselects all.
    void SetSelected(int i);
    bool Selected(int i) const;
    int SelectedNum() const;
    void ClearSelect();
    // Mode 0 replaces the selection, 1 adds to it, 2 takes away from it; a rectangle
    // that holds no point selects the object nearest its top-left corner.
    void Select(int x, int y, int w, int h, int mode);
    // The object owning the point nearest (x, y), and that distance; (0, 0) when empty.
    std::pair<int, double> NearestIndex(int x, int y) const;
    // The selected objects' points (truncated), grown by 5 pixels; empty when none.
    NRECT SelectedRect() const;
    NRECT SelectedRectEx() const;

    // ---- moving and transforming ----

    void Move(int i, double dx, double dy);
    void Move(const std::vector<int>& indexes, double dx, double dy);
    void MoveAll(double dx, double dy);
    void MoveSelected(double dx, double dy);
    // Stretches the selected objects by dragging handle 0..7 of r to (x, y); start
    // holds the objects as they were when the drag began.
    void MoveCorner(const std::vector<CPenObject>& start, const NRECT& r, int handle, double x, double y);
    void MoveAnchor() {}
    void TransformMesh() {}
    // Every point times (fx, fy); with brush, the brush sizes by their mean.
    void Resample(double fx, double fy, bool brush);
    // a and b: canvas width and height before the turn.
    void Rotate(TRotateType t, int a, int b);
    void TransformRotZoom(const CRotZoomParam<double>& p, bool all);
    // Each point relative to r, then onto the four corners (top-left, top-right,
    // bottom-right, bottom-left), with perspective or bilinearly.
    void TransformFree(const NRECT& r, const std::vector<CVector2<double>>& corners, bool perspective, bool all);

    // ---- hit tests (canvas pixels; zoom is the view's magnification) ----

    int AboveStroke(double x, double y, double zoom) const;
    int AboveTransform(double x, double y, double zoom) const;
    bool AboveRect(double x, double y) const;

    // ---- progressive redraw ----

    void BeginDrawGradually(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, int dpi);
    // One tick of at most budget milliseconds (the last step may run over).
    void DrawGradually(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, bool& done, uint64_t budget);
    // A whole redraw; the total milliseconds.
    uint64_t DrawOnce(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, int dpi);
    void DrawOnceTile(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, bool& done);

    // A redraw is running.
    bool Drawing() const { return m_drawing; }
    // The start tick while drawing, the total time once finished.
    uint64_t DrawMs() const { return m_drawMs; }
    int Dpi() const { return m_dpi; }
    void SetNeedsRefresh(bool on);
    bool NeedsRefresh() const { return m_needsRefresh; }
    // Tile mode (the default) or stroke mode; the settings' switch for tile-wise
    // pen redraw is handed on here.
    void SetTileMode(bool on) { m_tileMode = on; }
    bool TileMode() const { return m_tileMode; }
    // A layer refresh: every object is computed again and a redraw starts over.
    void Refresh(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, int dpi);

    CDirtyRect MergedDirtyRect(int w, int h) const;
    CDirtyRect MergedDirtyRectSelected(int w, int h) const;
    std::vector<NRECT> MergedDirtyRects(int w, int h) const;
    // Computes the fragments of every object whose rebuild flag is set.
    void UpdateFragments();

    // Tiles redrawn since the layer last passed them on for display.
    CDirtyRect& DisplayMap() { return m_display; }
    // Tiles still to be redrawn in tile mode.
    CDirtyRect& RemainingMap() { return m_remaining; }
    const CDirtyRect& RemainingMap() const { return m_remaining; }
    const CImageTile<CImage32>& WorkImage() const { return m_work; }
    const CImageTile<CImage64>& WorkImage64() const { return m_work64; }
    CPenBrushStore& Store() { return m_store; }

    // One tile of tile mode: the work image's tile composed from every object.
    void DrawTile(const NRECT& tile);

private:
    void InitDraw(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy);
    void Finish(bool& done);
    // One step of the current object; true when the object is finished.
    bool DrawObject(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, CPenObject& object);
    void DrawGraduallyStroke(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, bool& done, uint64_t budget);
    void DrawGraduallyTile(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, bool& done, uint64_t budget);
    // The tiles drawn in parallel (when multithreading is on) or one by one.
    void DrawTiles(const std::vector<NRECT>& tiles);
    void UpdateMoveDirty(int i);
    // The canvas the objects are computed for: the work image's size, else the
    // owning layer's.
    int CanvasWidth() const;
    int CanvasHeight() const;
    void PrepareEngine();
    // Applies f(point) to every point of the selected objects (all of them with all)
    // and marks them for rebuilding.
    template <class F>
    void ForPoints(bool all, F f);

    CVazavLayer* m_parent = nullptr;
    std::vector<CPenObject> m_objects;
    uint64_t m_drawMs = 0;
    CImageTile<CImage32> m_work;
    CImageTile<CImage64> m_work64;
    NRECT m_canvas;
    int m_dpi = DEFAULT_DPI;
    bool m_needsRefresh = true;
    std::unique_ptr<CVazavBrush> m_engine;
    std::unique_ptr<CVazavBrushDensity> m_density;
    CDirtyRect m_display;
    CDirtyRect m_moveCur;
    CDirtyRect m_movePrev;
    CDirtyRect m_remaining;
    std::wstring m_loadedFiles;
    bool m_drawing = false;
    int m_next = 0;
    int m_cursor = 0;
    bool m_tileMode = true;
    CPenBrushStore m_store;
    // What the current object has blitted so far (stroke mode).
    NRECT m_objectDrawn;
};

} // namespace zelk
