// The edit bracket every document edit action follows, and the steps it ends with.
//
// An action first closes a pending liquify edit (EndLiquify), records its undo
// step before it changes anything, changes pixels, a mask, the selection or vector
// objects, and then calls the matching after-edit step below, which brings every
// derived structure up to date: the layer's pyramids, thumbnails, effect and
// screen tone, the document's working copy of the active layer, mask or selection,
// the view's dirty records and the edited marks of the document, the layer and its
// enclosing folders. The undo replayer calls the layer and mask steps too, after
// it has restored data.
//
// Rectangles given to the layer steps are in layer coordinates (canvas minus the
// layer's offset), to the mask steps in mask coordinates (canvas minus the mask's
// offset); the view is always told canvas rectangles. A null view or layer makes a
// step do only what needs neither.
//
// The masked colour fills paint a colour into the current layer, or its mask,
// through an 8-bit coverage image in canvas coordinates (the fill mask) limited by
// the current selection, and record the undo step for exactly the area that can
// change (see the members).
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <string>
#include <vector>

namespace zelk {

class CVazavEditContext;
class CVazavEngine;
class CVazavLayer;
class CVazavSelect;
class CVazavUndo;
class CVazavVector;
class CVazavView;
class CVazavViewFloating;
class CTexmapVertex;
struct CTexmapInfo;
struct TTexmapVertex;

class CVazavAct {
public:
    CVazavAct() = delete;

    // ---- view ----

    // Every cached tile of the view marked for repaint through the installed view
    // service; without a view or a service, the document's whole composite.
    static void DirtyAll(CVazavView* view, CVazavEngine* engine);

    // ---- layer pixels ----

    // The layer's rectangle rebuilt (pyramid, uniform tiles, effect, screen tone,
    // bounds, thumbnails), the working copy there, the view dirtied at the moved
    // rectangle, the document and the layer with its folders marked edited.
    static void LayerEdit(CVazavView* view, CVazavLayer* layer, int x, int y, int w, int h);
    static void LayerEdit(CVazavView* view, CVazavLayer* layer, const NRECT& r);
    // The whole layer: thumbnails dropped and rebuilt, the whole working copy, the
    // whole view.
    static void LayerEdit(CVazavView* view, CVazavLayer* layer);
    // As the whole-layer step; the working copy only when active is set (it mirrors
    // the active layer only).
    static void LayerEdit(CVazavView* view, CVazavLayer* layer, bool active);
    // After the operand was emptied: its pyramid, effect, thumbnails and screen tone
    // cleared instead of rebuilt.
    static void LayerEditClear(CVazavView* view, CVazavLayer* layer);

    // ---- layer mask (nothing for a layer without one) ----

    static void LayerMaskEdit(CVazavView* view, CVazavLayer* layer, int x, int y, int w, int h);
    static void LayerMaskEdit(CVazavView* view, CVazavLayer* layer, const NRECT& r);
    // Over the mask's whole extent.
    static void LayerMaskEdit(CVazavView* view, CVazavLayer* layer);
    static void LayerMaskEditClear(CVazavView* view, CVazavLayer* layer);

    // ---- selection (neither marks the document edited nor touches a layer) ----

    // Every tile of the mask flattened, the pyramid over the rectangle, the working
    // copy there, the whole view dirtied.
    static void SelectEdit(CVazavView* view, CVazavSelect* select, int x, int y, int w, int h);
    static void SelectEdit(CVazavView* view, CVazavSelect* select, const NRECT& r);
    static void SelectEdit(CVazavView* view, CVazavSelect* select);
    // A selection that replaced the previous one.
    static void SelectEditNew(CVazavView* view, CVazavSelect* select, int x, int y, int w, int h);
    static void SelectEditNew(CVazavView* view, CVazavSelect* select, const NRECT& r);
    // After deselecting; after selecting everything.
    static void SelectEditClear(CVazavView* view, CVazavSelect* select);
    static void SelectEditFill(CVazavView* view, CVazavSelect* select);

    // ---- vector objects ----

    // The view's vector caches, the object (3D re-rendered) and its thumbnail, the
    // layer's rendering and thumbnail, the edited marks, the whole view.
    static void VectorEdit(CVazavEditContext& event, CVazavLayer* layer, CVazavVector* object);
    // Without the 3D re-render; the view dirtied at the canvas rectangle.
    static void VectorEdit(CVazavEditContext& event, CVazavLayer* layer, CVazavVector* object, int x,
                           int y, int w, int h);
    // After the 3D editor changed the current layer's active object.
    static void AfterEdit3D(CVazavEngine* engine);

    // ---- liquify ----

    // Commits a pending liquify edit as one "Liquify Done" step; a second call
    // finds nothing to record. Leaves the liquify-pending flag as it is.
    static void EndLiquify(CVazavEditContext& event);
    // Nothing while the liquify tool is current; else closes a pending liquify
    // edit and clears the pending flag.
    static void EndLiquifyBeforeEdit(CVazavEditContext& event);

    // The layer's tiles inside r (layer coordinates) flattened and the working copy
    // of its depth made equal to them there.
    static void SyncCopy(CVazavEngine* engine, CVazavLayer* layer, const NRECT& r);

    // Installs the layer steps above as the undo replayer's refresh
    // (NUndoRefreshService); idempotent.
    static void InstallUndoRefresh();

    // ---- masked colour fills ----

    // fillRect: the fill mask's coloured rectangle (canvas). undoRect: fillRect in
    // the operand's coordinates, cut to the selection's coloured rectangle when a
    // selection is present.
    static void GetFillRect(const CVazavLayer* layer, const CVazavSelect* select,
                            const CImageTile<CImage8>& fillMask, NRECT& fillRect, NRECT& undoRect);
    // The current layer's image of the member's depth painted with colour through
    // fillMask (which is left limited by the selection); colour word 0 erases. The
    // step is recorded under name; the result is the undo rectangle (layer
    // coordinates), to hand to LayerEdit. Nothing without a current layer.
    static NRECT Fill64_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine,
                         CVazavUndo* undo, const std::string& name);
    static NRECT Fill32_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine,
                         CVazavUndo* undo, const std::string& name);
    // 16-bit density layers by the 8-bit rule at 16 bits.
    static NRECT Fill16_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine,
                         CVazavUndo* undo, const std::string& name);
    static NRECT Fill8_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine,
                        CVazavUndo* undo, const std::string& name);
    static NRECT Fill1_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine,
                        CVazavUndo* undo, const std::string& name);
    // A 1-bit layer painted through a circle-dot screen of the coverage (lines per
    // inch at dpi, fixed to the canvas): dark colours set the screen's dots, light
    // ones clear them; with a selection only where it is 128 or more.
    static NRECT Fill1HT_(TBpp32 colour, CImageTile<CImage8>& fillMask, int lines, int dpi,
                          CVazavEngine* engine, CVazavUndo* undo, const std::string& name);
    // The current layer's mask; the result is in mask coordinates, for LayerMaskEdit.
    static NRECT FillMask_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine,
                           CVazavUndo* undo, const std::string& name);
    // The member for the current layer's depth or operand; nothing for kinds
    // without pixels.
    static NRECT FillCurrent(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine,
                             CVazavUndo* undo, const std::string& name);

    // Masked copies: for every pixel of rect (source and target coordinates) whose
    // mask value at (x + dx, y + dy) is not 0, the target takes the source, mixed
    // by the mask value below 255 (8 bits), or where it is 128 or more (1 bit).
    static void ApplyWithMask8(const NRECT& rect, const CImageTile<CImage8>& source,
                               CImageTile<CImage8>& target, const CImageTile<CImage8>& mask, int dx, int dy);
    static void ApplyWithMask1(const NRECT& rect, const CImageTile<CImage1>& source,
                               CImageTile<CImage1>& target, const CImageTile<CImage8>& mask, int dx, int dy);

    // ---- transform commit per depth ----
    //
    // The lifted source (its pixel (0, 0) the floating rectangle's corner) resampled
    // into the destination of the same depth, info passed to every texel: by the
    // floating content's mesh (subdivisions quads a control cell side), by its four
    // free corners (in perspective when its switch is on and the corners allow it)
    // or by a rotate-zoom that puts the source's centre on (centreX, centreY).
    // With multi-threading on the cells are drawn tile by tile in parallel and
    // progress may stop the run before it starts or between batches of tiles (the
    // tiles drawn so far keep their new content); the serial path draws everything.
    // True when the drawing ran to its end. The 16-bit members serve layer masks.
    static bool Mesh64(CTexmapInfo& info, CImageTile<CImage64>* dest, CImageTile<CImage64>* src,
                       CVazavViewFloating* floating, int subdivisions, TProgressCallback progress);
    static bool Mesh32(CTexmapInfo& info, CImageTile<CImage32>* dest, CImageTile<CImage32>* src,
                       CVazavViewFloating* floating, int subdivisions, TProgressCallback progress);
    static bool Mesh16(CTexmapInfo& info, CImageTile<CImage16>* dest, CImageTile<CImage16>* src,
                       CVazavViewFloating* floating, int subdivisions, TProgressCallback progress);
    static bool Mesh8(CTexmapInfo& info, CImageTile<CImage8>* dest, CImageTile<CImage8>* src,
                      CVazavViewFloating* floating, int subdivisions, TProgressCallback progress);
    static bool Mesh1(CTexmapInfo& info, CImageTile<CImage1>* dest, CImageTile<CImage1>* src,
                      CVazavViewFloating* floating, int subdivisions, TProgressCallback progress);
    static bool FreeTransform64(CTexmapInfo& info, CImageTile<CImage64>* dest, CImageTile<CImage64>* src,
                                CVazavViewFloating* floating, TProgressCallback progress);
    static bool FreeTransform32(CTexmapInfo& info, CImageTile<CImage32>* dest, CImageTile<CImage32>* src,
                                CVazavViewFloating* floating, TProgressCallback progress);
    static bool FreeTransform16(CTexmapInfo& info, CImageTile<CImage16>* dest, CImageTile<CImage16>* src,
                                CVazavViewFloating* floating, TProgressCallback progress);
    static bool FreeTransform8(CTexmapInfo& info, CImageTile<CImage8>* dest, CImageTile<CImage8>* src,
                               CVazavViewFloating* floating, TProgressCallback progress);
    static bool FreeTransform1(CTexmapInfo& info, CImageTile<CImage1>* dest, CImageTile<CImage1>* src,
                               CVazavViewFloating* floating, TProgressCallback progress);
    static bool RotZoom64(CTexmapInfo& info, CImageTile<CImage64>* dest, CImageTile<CImage64>* src,
                          double centreX, double centreY, double angle, double zoomX, double zoomY, bool flip,
                          TProgressCallback progress);
    static bool RotZoom32(CTexmapInfo& info, CImageTile<CImage32>* dest, CImageTile<CImage32>* src,
                          double centreX, double centreY, double angle, double zoomX, double zoomY, bool flip,
                          TProgressCallback progress);
    static bool RotZoom16(CTexmapInfo& info, CImageTile<CImage16>* dest, CImageTile<CImage16>* src,
                          double centreX, double centreY, double angle, double zoomX, double zoomY, bool flip,
                          TProgressCallback progress);
    static bool RotZoom8(CTexmapInfo& info, CImageTile<CImage8>* dest, CImageTile<CImage8>* src,
                         double centreX, double centreY, double angle, double zoomX, double zoomY, bool flip,
                         TProgressCallback progress);
    static bool RotZoom1(CTexmapInfo& info, CImageTile<CImage1>* dest, CImageTile<CImage1>* src,
                         double centreX, double centreY, double angle, double zoomX, double zoomY, bool flip,
                         TProgressCallback progress);
    // The four free corners onto the source rectangle (0, 0, width, height), top-left
    // first and clockwise, the source mirrored left to right when the content is
    // flipped; appended to out.
    static void GetFreeVertex(CTexmapVertex& out, const CVazavViewFloating* floating, int width, int height);
    // The mesh control points with the source divided into equal cells, one row of
    // rows per mesh row; appended to rows.
    static void GetMeshVertex(std::vector<std::vector<TTexmapVertex>>& rows, const CVazavViewFloating* floating,
                              int width, int height);
};

// The filter bracket. Before a filter on the current layer: its pixels the filter
// may change are recorded under name (the mask's coloured rectangle when it has a
// mask, else the whole layer). False when nothing was recorded.
bool EventFilterBefore(CVazavEditContext& event, const std::string& name);
// After it: the layer's tiles flattened and the after-edit step over the
// selection's coloured rectangle, or the whole layer without a selection.
void EventFilterAfter(CVazavEditContext& event);
// A filter on the listed layers: a pending liquify edit closed, the layers recorded
// whole; after it each one's pixels or mask refreshed.
bool EventFilterBefore(CVazavEditContext& event, const std::vector<int>& indexes, const std::string& name);
void EventFilterAfter(CVazavEditContext& event, const std::vector<int>& indexes);

} // namespace zelk
