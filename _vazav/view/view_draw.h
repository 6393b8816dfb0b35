// The view's compositor: one view tile, a 128 x 128 (or smaller) CImage32 showing
// a canvas rectangle at one mip level, composed from the layers' pyramids.
//
// A tile is the document's layer stack as the document compositor draws it (blend
// modes, folders and their buffers, clipping groups, masking layers, masks, the
// masks of through folders, materials), read from each image's level instead of
// its full resolution, plus what only the screen shows: the live move offsets, the
// floating transform and the live filter preview in place of the images they
// change, the onion skin under the layers, the background or a checkerboard under
// a transparent one, the selection tint and the desk colour beyond the canvas.
// Colour management converts the tile before the checkerboard goes under it.
//
// Output position of canvas x in a tile of rect at scale s: floor((x - rect.x) * s).
// Level 0 reads the full images, level n (1 ... 10) level n of each pyramid; an
// image missing at a level draws nothing.
//
// Threads: GetMipmapTile runs on up to 16 pool workers at once, each with its own
// worker index 0 ... 15 (-1 on the calling thread, which shares index 0's buffers
// and so must not overlap the workers). Everything a render writes besides its
// output is kept per worker index: the layers' folder and group buffers and flags,
// the blits' line buffers and this object's scratch images. Prepare and
// PrepareTransformCache run on the redrawing thread before the workers start.
#pragma once

#include "_vazav/document/engine_raster.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelk {

class CVazavEngine;
class CVazavSystem;
class CVazavView;

class CVazavViewDraw {
public:
    // Worker indexes 0 ... WORKERS - 1 have buffers of their own.
    static constexpr int WORKERS = 16;
    // Transform filter values.
    enum TTransformFilter : int { FilterNearest = 0, FilterBilinear = 1, FilterBicubic = 2 };

    explicit CVazavViewDraw(CVazavView* view);
    ~CVazavViewDraw();
    CVazavViewDraw(const CVazavViewDraw&) = delete;
    CVazavViewDraw& operator=(const CVazavViewDraw&) = delete;

    // ---- one tile ----

    // DrawCanvas, then FillCanvasOuter. out's pixel (0, 0) shows rect's corner;
    // scale is 1 at level 0 and 1 / 2^level below.
    void GetMipmapTile(CImage32* out, const NRECT& rect, int level, double scale, int worker);
    // Background, layers, colour management, checkerboard and selection tint; nothing
    // for a null out, a level outside 0 ... 10 or a worker outside -1 ... 15.
    void DrawCanvas(CImage32* out, const NRECT& rect, int level, double scale, int worker);
    // The desk colour on every output pixel of out (rect drawn at scale) that lies
    // beyond the canvas, all of them for a rectangle wholly outside it.
    void FillCanvasOuter(CImage32* out, const NRECT& rect, double scale) const;
    // Onion skin, the layer stack and the moving masks' preview onto out as it is.
    void DrawLayers(CImage32* out, const NRECT& rect, int level, double scale, int worker);
    // The previous and next frames' silhouettes in their colours, while the
    // document's animation and its onion skin are on.
    void DrawOnion(CImage32* out, const NRECT& rect, int level, double scale, int worker);

    // ---- before the tiles of an update ----

    // The shared state the renders read, brought up to date on the redrawing thread:
    // the enclosing through folders of every layer, the colour transforms, and the
    // free corners of a rotate/zoom transform.
    void Prepare();
    // The mesh-transform quads of the layer images and masks at the level, rebuilt
    // once per full redraw.
    void PrepareTransformCache(int level);

    // ---- transform preview ----

    // The free transform's corners in output coordinates of a tile of rect at scale,
    // paired with the corners of a w x h source (mirrored with the transform's flip).
    void GetFreeVertex(CTexmapVertex& quad, const CVazavViewFloating* floating, int w, int h,
                       double scale, const NRECT& rect) const;
    // The mesh's control grid, rows of columns, destinations in canvas coordinates and
    // sources spread evenly over a w x h source.
    void GetMeshVertex(std::vector<std::vector<TTexmapVertex>>& grid,
                       const CVazavViewFloating* floating, int w, int h) const;
    // Which floating image a layer type is previewed from.
    bool Trans64(TLayerType t) const { return t == Layer64Bpp; }
    bool Trans32(TLayerType t) const { return t == Layer32Bpp || t == LayerFolder || t == LayerPen; }
    bool Trans16(TLayerType t) const { return t == Layer16Bpp; }
    bool Trans8(TLayerType t) const { return t == Layer8Bpp; }
    bool Trans1(TLayerType t) const { return t == Layer1Bpp; }

    // 0 nearest, 1 bilinear, 2 bicubic; other values sample nearest.
    int TransformFilter() const { return m_transformFilter; }
    void SetTransformFilter(int filter) { m_transformFilter = filter; }
    const std::vector<CTexmapVertex>& LayerMeshCache() const { return m_layerMesh; }
    const std::vector<CTexmapVertex>& MaskMeshCache() const { return m_maskMesh; }

    // The settings record of the view's document, or defaults with a hidden grid when
    // it has none: what the canvas and its overlays are drawn by.
    const CVazavSystem& Settings() const;

    // ---- counters ----

    // Tiles rendered since construction (whole or in part), and Prepare calls.
    int RenderCount() const { return m_renders.load(std::memory_order_relaxed); }
    int PrepareCount() const { return m_prepares; }

private:
    // A worker's images, reused from tile to tile.
    struct NScratch {
        CImageTile<CImage32> folder;
        CImageTile<CImage32> transformed;
        CImageTile<CImage16> mask;
        CBltRectMask masks;
        CBltRectMask folderMasks;
        // The clipping groups of the stack this worker's tiles last walked.
        CRasterGroups groups;
    };
    // Where a transformed image lands: the tile and its scale.
    struct NPlace {
        NRECT rect;
        double scale = 1.0;
        int level = 0;
    };
    friend class CViewTileLayers;

    CVazavEngine* Core() const;
    NScratch& Scratch(int worker) { return m_scratch[worker < 0 || worker >= WORKERS ? 0 : worker]; }
    void DrawSelectionTint(CImage32* out, const NRECT& rect, int level, double scale, int worker);

    // The lifted image of a layer type (or the lifted mask) transformed into dst, sized
    // like the output and emptied first; false when the record has no image at the level.
    bool TransformLayer(CImageTile<CImage32>& dst, CVazavViewFloating::Data& data, TLayerType type,
                        TBpp32 colour, const NPlace& place, int w, int h) const;
    bool TransformMask(CImageTile<CImage16>& dst, CVazavViewFloating::Data& data,
                       const NPlace& place, int w, int h) const;
    bool TransformMaskPreview(CImageTile<CImage32>& dst, CVazavViewFloating::Data& data,
                              const NPlace& place, int w, int h) const;
    template <class D>
    bool TransformMaskInto(D& dst, CVazavViewFloating::Data& data, const NPlace& place, int w, int h,
                           TBpp32 colour) const;
    template <class D, class S>
    void Transform(D& dst, const S& src, const CTexmapInfo& info, const NPlace& place,
                   const std::vector<CTexmapVertex>& mesh) const;

    CVazavView* m_view;
    int m_transformFilter = FilterNearest;
    std::vector<CTexmapVertex> m_layerMesh;
    std::vector<CTexmapVertex> m_maskMesh;
    // The level the mesh caches were built for; other levels draw no mesh.
    int m_meshLevel = -1;
    std::unique_ptr<NScratch[]> m_scratch;
    std::atomic<int> m_renders{0};
    int m_prepares = 0;
};

} // namespace zelk
