// One open document: the core's canvas description plus the layer stack with its
// selected flags and current (active) layer, up to 16 selection masks with a
// current one, the caches of the composited canvas, the brush work buffers and six
// owned sub-objects (animation, timeline, merged-canvas tracking, compositor,
// overlays, colour management).
//
// The layer stack runs bottom (index 0) to top. A folder is a layer of kind 6; a
// layer belongs to a folder through its parent id (-1 at the root), and a folder's
// contents lie directly below it as one block. Every layer id is unique within the
// document and lies in 0 .. LAYER_ID_MAX. Invariant of the stack: when it is not
// empty, at least one layer is selected and the current layer is selected.
//
// Walks up a parent chain visit at most as many layers as the stack holds, so
// parent ids that form a cycle (a damaged document) cannot hang them.
//
// The undo history and its snapshots reach the engine through CVazavUndoDocument
// (undo_document.h), which it implements; the overrides are final, so calls made
// through the engine itself stay direct.
//
// The engine takes no locks: one thread at a time uses it.
#pragma once

#include "_vazav/brush/brush_density.h"
#include "_vazav/document/document_core.h"
#include "_vazav/document/document_ui_state.h"
#include "_vazav/document/engine_liquify.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo_document.h"
#include "zelk/core/class_array.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <memory>
#include <string>
#include <vector>

namespace zelk {

class CVazavEngineAnimation;
class CVazavEngineTimeline;
class CVazavEngineMerged;
class CVazavEngineRaster;
class CVazavEngineOverlay;
class CVazavEngineCMS;

// Bits per channel of the colour and ink layers the add-layer command makes.
enum TLayerChannel : int { LayerChannel8 = 0, LayerChannel16 = 1 };

// The four records of a self-contained engine (brush previews, brush textures, undo
// snapshots, fast save). A plain bundle points at records owned elsewhere (or at
// none); one made with Defaults owns default tool, control, alignment and system
// records of its own, built in that order and destroyed in reverse, so an engine
// built from it reads no application setting and touches no open document.
struct CVazavEngineParam {
    enum TDefaults { Defaults };

    CVazavEngineParam();
    explicit CVazavEngineParam(TDefaults);
    ~CVazavEngineParam();
    CVazavEngineParam(const CVazavEngineParam&) = delete;
    CVazavEngineParam& operator=(const CVazavEngineParam&) = delete;

    CVazavTool* tool = nullptr;
    CVazavControl* control = nullptr;
    CVazavAlign* align = nullptr;
    CVazavSystem* system = nullptr;

private:
    std::unique_ptr<CVazavTool> m_tool;
    std::unique_ptr<CVazavControl> m_control;
    std::unique_ptr<CVazavAlign> m_align;
    std::unique_ptr<CVazavSystem> m_system;
};

class CVazavEngine : public CVazavCore, public CVazavUndoDocument {
public:
    static constexpr int SELECT_MAX = 16;
    // What MinLayerID answers for an empty stack.
    static constexpr int NO_MIN_LAYER_ID = 9999999;

    using LayerArray = class_array_sel<CVazavLayer, LAYER_MAX>;

    CVazavEngine(CVazavTool* tool, CVazavControl* control, CVazavAlign* align, CVazavSystem* system);
    explicit CVazavEngine(CVazavEngineParam& param);
    ~CVazavEngine() override;
    CVazavEngine(const CVazavEngine&) = delete;
    CVazavEngine& operator=(const CVazavEngine&) = delete;

    // ---- sub-objects ----

    CVazavEngineAnimation* Animation() const { return m_animation.get(); }
    CVazavEngineTimeline* Timeline() const { return m_timeline.get(); }
    CVazavEngineMerged* Merged() const { return m_merged.get(); }
    CVazavEngineRaster* Raster() const { return m_raster.get(); }
    CVazavEngineOverlay* Overlay() const { return m_overlay.get(); }
    CVazavEngineCMS* CMS() const { return m_cms.get(); }
    CVazavBrushDensity& Density() final { return m_density; }

    // ---- liquify (engine_liquify.cpp) ----

    CVazavEngineLiquify& Liquify() { return m_liquifyData; }
    const CVazavEngineLiquify& Liquify() const { return m_liquifyData; }
    // The displacement field sized to the canvas; null when it cannot be sized.
    CImageTile<CImage64>* LiquifyBuffer() final;
    // Both liquify buffers emptied and every layer's stroke-start copy released.
    void ClearLiquifyBuffer() final;
    // Re-renders rect (current layer's coordinates), grown by the largest
    // displacement around it, in every selected, visible, unlocked layer whose
    // content meets it: from the layer's stroke-start copy through the field, with
    // the brush's sampling filter (the control's liquify brush when null). With
    // record the grown area first joins each layer's copy region. False when no
    // layer was re-rendered.
    bool ApplyLiquify(const CBrushInfo* brush, const NRECT* rect, bool record) final;

    // ---- flags ----

    // A long whole-document operation runs; timers, repaint and autosave leave the
    // document alone meanwhile.
    bool Working() const { return m_working; }
    void SetWorking(bool on) { m_working = on; }
    bool SoloMode() const { return m_soloMode; }
    void SetSoloMode(bool on) { m_soloMode = on; }
    TLayerChannel LC() const { return m_layerChannel; }
    bool LC8() const { return m_layerChannel == LayerChannel8; }
    bool LC16() const { return m_layerChannel == LayerChannel16; }
    void SetLC(TLayerChannel c) { m_layerChannel = c; }
    // 16 bits for the 16- and 64-bit kinds, else 8.
    void SetLC(TLayerType t);

    // What the front end keeps per document; never stored, never copied.
    NDocumentUIState& UIState() { return m_uiState; }
    const NDocumentUIState& UIState() const { return m_uiState; }

    // ---- the rest of the undo history's access (undo_document.h) ----
    //
    // The core's members the history reaches; the same calls as the core's.

    CVazavLayerHost* LayerHost() final { return this; }
    void Edit() final { CVazavCore::Edit(); }
    void PushEditID() final { CVazavCore::PushEditID(); }
    void PopEditID() final { CVazavCore::PopEditID(); }
    TBpp32 BGColor() const final { return CVazavCore::BGColor(); }
    void SetBGColor(TBpp32 c) final { CVazavCore::SetBGColor(c); }
    bool TransparentBG() const final { return CVazavCore::TransparentBG(); }
    void SetTransparentBG(bool on) final { CVazavCore::SetTransparentBG(on); }
    void SetDpi(int dpi) final { CVazavCore::SetDpi(dpi); }
    CVazavAlign* Align() const final { return CVazavCore::Align(); }
    // Through the stack array; see LayerArray's set, erase and insert.
    CVazavLayer* ReleaseLayer(int i) final { return m_layers.set(i, nullptr); }
    bool EraseLayer(int i) final { return m_layers.erase(i); }
    bool MoveLayer(int to, int from) final { return m_layers.insert(to, from); }
    CImageTile<CImage64>* LiquifyCompanion(int w, int h) final { return m_liquifyData.Companion(w, h); }
    // An engine of CopyProp's shape on the same records; CopyShape from another
    // kind of document changes nothing.
    std::unique_ptr<CVazavUndoDocument> NewShapeCopy() const final;
    void CopyShape(const CVazavUndoDocument& src) final;

    // ---- caches and size ----

    // Drops every cached row (the row table stays) and every pixel-cache tile.
    void ClearCache();
    // The canvas size change: each side brought into 1 .. CANVAS_MAX_SIDE, then every
    // canvas-sized buffer resized and emptied. Layers are not resized here.
    void OnResize(int w, int h);
    CImageTile<CImage32>& PixelCache() { return m_pixelCache; }
    // One entry per canvas row, each a cached row of the composite or null.
    std::vector<std::unique_ptr<TBpp32[]>>& RowCache() { return m_rowCache; }
    int RowCount() const { return int(m_rowCache.size()); }
    // A canvas-wide scratch row for when a row cannot be cached.
    TBpp32* FallbackRow() { return m_fallbackRow.empty() ? nullptr : m_fallbackRow.data(); }

    // ---- pixel queries ----

    // dst blended with src by the destination-alpha formula of mode; through and
    // unknown modes leave dst alone.
    void PixelSet(TBlendMode mode, TBpp32* dst, const TBpp32* src, unsigned char opacity) const;
    // A fast flattened colour read from the raster layers directly, over white (the
    // background outside the canvas); groups, masks and effects are not looked at.
    TBpp32 PixelGetBitmap(int x, int y) const;
    // The eyedropper's colour from the composite; with strict, 0 outside the canvas
    // and a transparent spot as it is, else laid over white.
    TBpp32 PixelGetSpoit(int x, int y, bool blackInk, bool hideDraft, bool strict) const;
    // The composite as the bucket fill and the wand see it, and as the protected
    // bucket fill sees it (colours ignored, white background).
    TBpp32 PixelGetBucket(int x, int y);
    TBpp32 PixelGetBucketProtect(int x, int y) const;
    // Appends the layers painted at (x, y), top first; whether hits holds any.
    bool PixelGetExist(int x, int y, bool skipDraft, std::vector<int>& hits);
    // The composite pixel through the composite tile cache; 0 outside the canvas.
    TBpp32 PixelGet(int x, int y);
    // out sized to dst and filled with PixelGetBitmap samples of src.
    void GetOverlay3D(const NRECT& src, const NRECT& dst, CImage32& out) const;
    // Row y of the composite through the row cache, rendered 64 rows at a time;
    // withSelection marks the selected pixels (null without a selection). Null
    // outside the canvas; the fallback row when memory runs out.
    TBpp32* CacheLine(int y, bool withSelection);
    // The preview image sized to w x h and the reduced image to the fitting level.
    void ResizePreview(int w, int h);

    // ---- copying documents ----

    // This engine takes src's shape without pixels: core fields, layer channel,
    // size, as many empty layers and selections as src has.
    void CopyProp(const CVazavEngine& src);
    // A deep copy of src; the layer ids are renumbered so that src's smallest
    // becomes 1, parents shifted alike.
    void Copy(CVazavEngine& src);
    // Renumbers layer, copied from srcLayer of src, into ids above base: by the
    // shift base + 1 - (src's smallest id), or, where that would leave
    // 0 .. LAYER_ID_MAX, by src's layer order. False, with the layer unchanged,
    // when base leaves no room for src's layers.
    static bool AdjustLayerID(CVazavLayer* layer, const CVazavEngine* src,
                              const CVazavLayer* srcLayer, int base);
    // Ascending indices of every selected layer and of every layer inside a
    // selected folder at any depth.
    std::vector<int> AffectedLayerIndex() const;

    // ---- the layer stack ----

    // Moves and erasures go through the array; new layers through AppendLayer or
    // InsertLayer, which bind them to this document.
    LayerArray& Layers() { return m_layers; }
    const LayerArray& Layers() const { return m_layers; }
    int LayerNum() const final { return m_layers.count(); }
    // The current index; meaningful only within 0 .. LayerNum() - 1.
    int ActiveIndex() const final { return m_layers.current(); }
    // The current layer; null when there is none.
    CVazavLayer* ActiveLayer() const { return m_layers.item(m_layers.current()); }
    // Appends a default layer bound to this document as the current and only
    // selected layer; *index (when given) receives its index. Null when the stack
    // holds LAYER_MAX layers: then only the selection collapses to the current
    // layer.
    CVazavLayer* AppendLayer(int* index);
    // The same, moved to pos (0 .. old count; any other pos leaves it on top).
    CVazavLayer* InsertLayer(int pos) final;
    // Layer i; null outside the stack.
    CVazavLayer* LayerAt(int i) const final { return m_layers.item(i); }
    // Puts layer into slot i without deleting the old one (the caller owns it);
    // the current layer becomes the only selected one. Nothing outside the stack.
    void SetLayer(int i, CVazavLayer* layer) final;
    // Object n of layer i's vector list; null when either index is out of range.
    CVazavVector* VectorAt(int i, int n) const final;
    // The current layer's vector list when it is a vector layer, else null.
    CVazavLayerVector* ActiveVectors() const;
    // Clears the cut mark of every object of every vector layer.
    void InitCutState() final;
    void ClearLayerEdited();
    void EditAllLayer();
    bool InsideCanvas(int x, int y) const { return x >= 0 && x < Width() && y >= 0 && y < Height(); }
    bool OutsideCanvas(int x, int y) const { return !InsideCanvas(x, y); }

    // ---- initialising, adding, duplicating and removing layers ----
    //
    // These change the document only: no undo step is recorded and nothing is
    // repainted. After every add or duplicate that succeeds the new layer is the
    // current and only selected one; a full stack (LAYER_MAX layers) makes an add
    // return null and leaves the layers as they were.

    // The document reset to w x h (each side brought into range) with no layer, one
    // empty selection of the canvas size, no overlay image and its comic guide hidden.
    void Initialize(int w, int h);
    // The reset plus one layer of the kind, named by the next free layer name. Its
    // id stays 0. A kind that cannot be sized gives a 32-bit layer.
    void Initialize(int w, int h, TLayerType kind);
    // The same with the colour kind the settings choose (32-bit without settings).
    void InitializeARGB(int w, int h);
    // The reset to the image's size with one layer of its depth holding its tiles
    // (64, 32, 8 or 1 bits: kind 5, 4, 2 or 1). Nothing for a null image.
    void Initialize(const CImageTile<CImage64>* image);
    void Initialize(const CImageTile<CImage32>* image);
    void Initialize(const CImageTile<CImage8>* image);
    void Initialize(const CImageTile<CImage1>* image);
    // The same from a plain image (32, 8 or 1 bits), copied in with a Copy blit.
    void Initialize(CImage32* image);
    void Initialize(CImage8* image);
    void Initialize(CImage1* image);
    // One 32-bit layer per image, bottom to top: the first image gives the canvas
    // size; with inFolders each image's layer gets a folder of its own directly
    // above it. No image gives an empty 320 x 240 document.
    void Initialize(const class_array<CImage32, LAYER_MAX>& images, bool inFolders);
    // The finishing steps for a layer a caller filled itself: its derived images,
    // its histogram, and the hooks of the current layer.
    void AfterInitializeFromImage(CVazavLayer* layer);
    // A new current selection left unsized; *index (when given) its index. Null,
    // and nothing written, when SELECT_MAX exist.
    CVazavSelect* AddSelect8(int* index);
    // This engine becomes a new document of src's size holding src's affected
    // layers, each kept only where src's first selection covers it; the top layer
    // is current. No affected layer gives one empty 32-bit layer.
    void CopySelected(CVazavEngine& src);

    // Where a new layer goes relative to the current one: *position the index it is
    // inserted at (an index past the stack appends it); the folder that becomes its
    // parent is returned, or null at the root. An open folder (with skipEmptyFolder
    // also one with contents) takes the new layer as its topmost content; otherwise
    // the layer becomes the current layer's sibling, directly above it or, with
    // *insertBelow, directly below (below a folder's contents too, so that its block
    // stays whole). Without followFolders only *position is written: directly above
    // the current layer, at the root.
    CVazavLayer* GetAddLayerPosition(bool* inFolder, bool* insertBelow, bool skipEmptyFolder,
                                     bool followFolders, int* position);
    // The set-up of a new raster layer inserted at index position: the kind of bits
    // (1, 8, 16, 32 or 64) at the canvas size, the next id, the next free name (8-bit
    // density 1 a masking "Mask", 2 a masking "Stencil" of masking type 1), current
    // and only selected, and placed in parent with every folder around it opened.
    void AddLayerInit(int bits, int density, CVazavLayer* parent, CVazavLayer* layer, int position);
    CVazavLayer* AddLayer32(int* position, bool followFolders, bool insertBelow);
    CVazavLayer* AddLayer64(int* position, bool followFolders, bool insertBelow);
    // AddLayer32 or AddLayer64 by the document's layer depth; null for another depth.
    CVazavLayer* AddLayerARGB(int* position, bool followFolders, bool insertBelow);
    // density 0 a plain ink layer, 1 a mask layer, 2 a stencil layer; the 16-bit
    // layer is always plain and starts empty.
    CVazavLayer* AddLayer8(int* position, bool followFolders, int density);
    CVazavLayer* AddLayer16(int* position, bool followFolders, int density);
    // AddLayer8 or AddLayer16 by the document's layer depth; null for another depth.
    CVazavLayer* AddLayerDensity(int* position, bool followFolders, int density);
    CVazavLayer* AddLayer1(int* position, bool followFolders);
    CVazavLayer* AddLayerVector(int* position, bool followFolders);
    CVazavLayer* AddLayerText(int* position, bool followFolders);
    CVazavLayer* AddLayerPen(int* position, bool followFolders);
    // An unnamed adjustment layer.
    CVazavLayer* AddLayerAdjust(int* position, bool followFolders);
    // A folder in through mode; an empty open folder gets the new folder beside it.
    // On an animation frame the new folder is the next frame, at the root directly
    // above it, named "Frame" and the number of root layers.
    CVazavLayer* AddLayerFolder(int* position, bool followFolders);
    // A full copy of source (its id included) inserted at index + 1; null for a
    // null source. Made whole or not at all, as InsertCopy.
    CVazavLayer* AddLayer(int index, const CVazavLayer* source);
    // A copy of source (its id included) inserted at pos as InsertLayer places it;
    // null, nothing changed, at a full stack. When memory runs out midway (a table or
    // a tile of the copy) the copy is taken out again, the current layer and the
    // selection as they were, and std::bad_alloc goes on to the caller: a partial
    // copy is its source where its tiles were made and blank elsewhere, and kept it
    // would stand for the source.
    CVazavLayer* InsertCopy(int pos, const CVazavLayer* source);
    // Runs insert(keep), which adds at most count layers (through InsertCopy) and hands
    // each to keep. When it throws, every layer kept is taken out again, the current
    // layer and the selection as they were, and the failure goes on: several copies
    // are made all or none.
    template <class Insert>
    void InsertAllOrNone(size_t count, Insert&& insert)
    {
        const NStackMark mark = StackMark();
        std::vector<const CVazavLayer*> made;
        // Reserved first, so that keeping a layer cannot itself run out of memory.
        made.reserve(count);
        try {
            insert([&](const CVazavLayer* layer) { made.push_back(layer); });
        } catch (...) {
            TakeOutLayers(made, mark);
            throw;
        }
    }
    // A layer inserted at index holding a copy of the given images (any may be
    // null; the last one given decides the kind and the size); with none, an empty
    // 32-bit layer of the canvas size. The images stay the caller's.
    CVazavLayer* AddLayerImage(int index, const CImageTile<CImage32>* img32,
                               const CImageTile<CImage8>* img8, const CImageTile<CImage1>* img1);
    CVazavLayer* AddLayerImage(int index, const CImage32* img32, const CImage8* img8,
                               const CImage1* img1);
    // The background as a fully set 1-bit layer "BG" of colour at the bottom.
    CVazavLayer* AddLayerForPSD(TBpp32 colour);
    // A new default object at index of a vector layer of this document; null for
    // another layer or a full object list.
    CVazavVector* AddVector(CVazavLayer* layer, int index);
    // Asked before an add: whether the new layer joins the clipping group it lands
    // in (the layer above the current one clips, and neither is a folder).
    void GetAddLayerProp(bool* clip) const;
    // Asked after the add with the answer of GetAddLayerProp.
    void ApplyAddLayerProp(CVazavLayer* layer, bool clip);
    // The current layer's mask, created when it has none; null without a current layer.
    CVazavLayerMask* AddLayerLM();
    // Removes the current layer's mask; false when there is none.
    bool RemoveLayerLM();

    // Ascending indices of every layer whose parent chain reaches layer index.
    std::vector<int> BelongLayerIndex(int index) const;
    // Opens every folder on layer index's parent chain.
    void OpenBelongFolder(int index);
    // Layer index is a root folder while the animation is enabled.
    bool IsFrame(int index) const;
    // The number of root layers.
    int FrameNum() const;

    // The current layer is not a folder, or a folder without contents.
    bool CanSimpleDuplicate() const;
    // A copy of the current layer directly above it, with a new id and the same
    // name; *position its index. A folder with contents is copied whole through
    // the block form, and null is returned with *position unwritten.
    CVazavLayer* DuplicateLayer(int* position);
    // Copies of the layers of list (bottom to top, the last the block's top) in
    // one block directly above index top, ids shifted past every id in use so that
    // the block's parent relations hold among the copies; the copy of the last
    // keeps its source's parent.
    void DuplicateLayer(const std::vector<CVazavLayer*>& list, int top);
    // Copies of the affected layers in one block directly above the topmost of
    // them, in its folder; copies of folders keep their copied contents.
    void DuplicateLayerSelected();
    // Removes layer index; a folder goes together with every layer inside it.
    void RemoveLayer(int index);
    // Removes the affected layers; without removeAll nothing when that would leave
    // no layer. Layers whose folder went become root layers.
    void RemoveLayerSelected(bool removeAll);
    void RemoveLayerSelected() { RemoveLayerSelected(false); }

    // ---- layer ids ----

    // The highest id; 0 when there is none or every id is below 0.
    int MaxLayerID() const;
    // The lowest id; NO_MIN_LAYER_ID for an empty stack.
    int MinLayerID() const;
    // The lowest-index layer with the id; null for none and for id -1.
    CVazavLayer* FindLayerByID(int id) final;
    const CVazavLayer* FindLayerByID(int id) const;
    int FindLayerIndexByID(int id) const;
    // The id for a new layer: one above the highest, or, when that would leave
    // 0 .. LAYER_ID_MAX, the smallest id no layer carries.
    int NextLayerID() const;
    // Makes the ids unique and in range again after loading: every second and
    // later holder of an id, and every holder of an id outside 0 .. LAYER_ID_MAX,
    // gets a new id, and every layer inside a folder whose id was shared moves to
    // the root. O(n log n).
    void SanitizeLayerID();

    // base followed by the smallest number from 1 that no layer's name equals.
    std::wstring NextLayerName(const std::wstring& base) const;

    // ---- folders, through folders and clipping groups ----
    //
    // Every index outside the stack gives the empty answer (false, -1, 0, null or
    // an empty list). "Inside folder F" means the layer's parent chain reaches F's id.

    // The folder holding layer i directly; -1 at the root or when the parent id
    // names no layer.
    int FolderIndex(int i) const;
    // Layer i lies inside the folder with id folderID, at any depth.
    bool BelongFolder(int i, int folderID) const;
    bool ExistsParent(int i, int folderID) const { return BelongFolder(i, folderID); }
    // The root-level folder containing the layer with id id, or that layer when it
    // is a root folder; null when none.
    CVazavLayer* FindRootFolderByID(int id);
    // For a folder with contents: *first = its lowest content index, *last = f,
    // true. An empty folder sets *first = -1 and gives false; another layer gives
    // false and writes nothing.
    bool FolderRange(int f, int* first, int* last) const;
    // For any folder: the contiguous block of contents directly below it (f itself
    // when empty) and f; false, writing nothing, for another layer.
    bool FolderRange2(int f, int* first, int* last) const;
    // Layer i or a folder of its chain is a draft.
    bool LayerDraft(int i) const;
    // The union of the painted rectangles of the folder's raster contents on the
    // canvas, at tile precision or exact.
    NRECT FolderRect(int f, bool detail);
    // Layer i and every folder holding it are visible / one of them is locked.
    bool LayerVisible(int i) const;
    bool LayerLocked(int i) const;

    // The nearest enclosing folder of layer i that is not in through mode; -1 when
    // the layer renders into the canvas. The through folders passed on the way,
    // except skip, fold their visibility into *visible and opacity into *alpha.
    int FolderIndexThrough(int i, bool* visible, int* alpha, int skip) const;
    // The through folders layer i renders through, nearest first; only the direct
    // parent with directOnly. Empty for a folder.
    std::vector<CVazavLayer*> GetThroughFolder(int i, bool directOnly);
    // GetThroughFolder of every layer into its cached list, before parallel rendering.
    void CacheThroughFolder(bool directOnly);

    // Layer i neither clips nor masks and the next sibling above it is no base.
    bool ClipBase(int i) const;
    // The base of layer i's clipping group (*base, -1 for none) with its dirty
    // rectangle for the slot and its clip buffer for the slot; null without a base.
    CImage32* ClipBuffer32(int i, NRECT** rect, int* base, int slot);
    CImage64* ClipBuffer64(int i, NRECT** rect, int* base, int slot);
    // The first-use flags of every layer raised for the slot, at each band's start.
    void InitFirstFolder(int slot);
    // The base layer that layer i clips to (the compositor's reading of the groups):
    // -1 with found false for a clipping layer without a base.
    int ClipBaseIndex(int i, bool& found) const;
    // The index at which layer i's clipping group closes; -1 outside one.
    int MergeClippingIndex(int i) const;
    // Opaque black for a colour whose luminance is below half, else opaque white.
    static TBpp32 IgnoredColor(TBpp32 c);
    static TBpp64 IgnoredColor(TBpp64 c);

    // ---- the layer panel ----

    // The number of folders on layer i's chain; *clipOrMask (when given) whether
    // it clips or masks.
    int LayerIndent(int i, bool* clipOrMask) const;
    // Appends, bottom to top, every layer no enclosing folder of which is closed.
    void UILayerList(std::vector<CVazavLayer*>& layers, std::vector<int>& indices);
    bool LayerVisibleUI(int i) const;
    // The row of layer index i in the panel's rows; -1 when not listed.
    int LayerIndexUI(const std::vector<int>& rows, int i) const;
    // The layer index at row pos: 0 above the rows, the layer count below them.
    int LayerIndexAbs(const std::vector<int>& rows, int pos) const;

    // ---- relations ----

    // Layer i's parent names a folder whose block holds layer i (root layers pass).
    bool CheckLayerRelation(int i) const;
    // Every layer passes.
    bool CheckLayerRelation() const;
    // Orphans and layers outside their folder's block become root layers at the
    // top, in their old order, until the whole stack passes.
    void RepairLayerRelation();

    // ---- selected layers and the targets of commands ----
    //
    // "Flagged" is a layer's own selected flag; "selected" is flagged or inside a
    // flagged folder. Lists are ascending layer indices.

    bool ParentSelected(int i) const;
    bool Selected(int i) const;
    bool LayerSelected(int i) const { return i >= 0 && Selected(i); }
    std::vector<int> SelectedIndex() const;
    std::vector<int> SelectedIndexBitmap() const;
    // The layers a conversion to kind t applies to.
    std::vector<int> SelectedIndexConvert(TLayerType t) const;
    // The layers a filter changes.
    std::vector<int> SelectedIndexFilter() const;
    // SelectedIndex without the layers inside another listed layer.
    std::vector<int> SelectedIndexCopy() const;
    // The selected layers; with maskAware only brush kinds and layers with a mask.
    std::vector<int> TransformIndex(bool maskAware);
    // The layers an erase-through stroke over rect (canvas coordinates) reaches.
    std::vector<int> ThroughBrushIndex(const NRECT* rect, bool selectedOnly, bool honourClipSetting) const;
    // 32, 8 or 1: the highest colour class of the selected visible unlocked raster
    // layers; 0 for none.
    int SelectedMaxBpp() const;
    // The canvas rectangle a transform of the selected layers covers.
    NRECT TransformRect(bool detail);
    // Flags every listed index in the stack other than the current one.
    void AddSelected(const std::vector<int>& list) final;
    int LayerNumWithoutFolder() const;
    // The text tool may add text at layer i.
    bool CanAddText(int i) const;
    // The 8-bit masking layer directly above layer, exported as its mask; *type 1
    // for masking type 1, else 0.
    CVazavLayer* GetPsdLayerMask(const CVazavLayer* layer, int* type);
    // Every layer whose bound rectangle meets rect hears of the brush change there.
    void OnUpdateBrush(const NRECT* rect);

    // ---- applying the current layer's mask ----

    // Bakes the current layer's mask into its pixels and removes it, then the
    // layer's update, the after-select hooks and the last-selected memory; false,
    // and nothing changed, without a mask and for a vector layer.
    bool ApplyLayerLM();

    // ---- selection masks ----

    // A new current selection sized to w x h with its pyramid and thumbnail; null,
    // and nothing added, when SELECT_MAX exist.
    CVazavSelect* AddSelect(int w, int h);
    int SelectNum() const final { return m_selectNum; }
    CVazavSelect* SelectAt(int i) const final { return i >= 0 && i < m_selectNum ? m_selects[i].get() : nullptr; }
    int CurrentSelectIndex() const { return m_selectCurrent; }
    // The selection every edit uses; null when the current index names none.
    CVazavSelect* CurrentSelect() const final { return SelectAt(m_selectCurrent); }
    // Deletes every selection.
    void ClearSelect();

    // ---- the current layer ----

    // i clamped into the stack becomes the current and only selected layer; then
    // the after-select hooks and the folders' memory of it.
    void SetActive(int i) final;
    // i clamped becomes current; a multi-selection that holds it stays.
    void SetActiveTo(int i);
    // The hooks again for the current index (after undo and redo).
    void SetActive() final;
    void SetActiveByID(int id);
    // Working copies, brush work buffers and the animation follow layer i.
    void AfterSetActive(int i);
    // The current layer's id into the last-selected memory of every folder around it.
    void SaveLastSelectedLayerID();
    // The root layer containing layer i; -1 outside the stack or when the parent
    // chain breaks (an id that names no layer, or a cycle).
    int RootLayerIndex(int i) const;
    // RootLayerIndex of every layer at once.
    std::vector<int> RootLayerIndices() const;
    // The layer of frame entry i: a plain layer itself, a folder's remembered layer
    // inside it, else its bottom-most direct child, else the folder itself.
    void SetActiveAnime(int i);
    // To the next or previous frame, wrapping; nothing with fewer than two frames.
    void SetActiveNextPrev(bool next);
    bool RefreshOnion(int changed) final;

    // ---- working copies of the active layer ----
    //
    // The core's copies hold the state before a stroke: of the active layer's image
    // of its depth (the per-depth copy), of the current selection's mask and of the
    // active layer's mask. Every edit brings them up to date after it wrote; a
    // stroke restores from them when it is cancelled. Rectangles are in the
    // coordinates of the image they address, not the canvas's. Without what an
    // operation needs (an active layer, a mask, a selection) it does nothing.

    // All five per-depth copies emptied; then, with an active layer, its id
    // recorded and the copy of its depth made equal to its image, tile for tile.
    void UpdateCopy() final;
    // The copies ready for a stroke, whose base and step they are: the per-depth copy
    // made of the active layer when it is another's, and all three made to mirror
    // again when memory left them behind (CopyWhole). False, the stroke not to begin,
    // when memory still refuses; true without an active layer.
    bool CopyReady();
    // The per-depth copy synced over the whole tiles the rectangle touches, or
    // rebuilt when the rectangle is the whole image. While the copy has another
    // size than the image, only the whole rectangle changes it.
    void UpdateCopy(int x, int y, int w, int h) final;
    // The selection copy rebuilt from the current selection's mask (emptied without one).
    void UpdateCopySelect() final;
    // Exactly the rectangle's pixels copied, or the whole copy rebuilt for the
    // whole mask.
    void UpdateCopySelect(int x, int y, int w, int h) final;
    // The mask copy rebuilt from the active layer's mask (emptied without one).
    void UpdateCopyLM() final;
    void UpdateCopyLM(int x, int y, int w, int h);
    // The active layer's image of its depth restored from the per-depth copy, whole
    // or in r, and its derived images refreshed there. Nothing when the copy was
    // taken from another layer.
    void UnsyncCopy();
    void UnsyncCopy(const NRECT* r);
    // The current selection's mask restored in r, and its pyramid there.
    void UnsyncCopySelect(const NRECT* r);
    // The brush work buffers sized to the canvas.
    void ResizeWorkBuffer();

    // Every layer's own stroke-start copies, which strokes that change several
    // layers fill tile by tile: dropped with their list of saved tiles, the list
    // only emptied, or the saved tiles put back into the layers' images.
    void LayerCopyClear() final;
    void LayerCopyDirtyClear();
    void LayerCopyRevert();
    // Some layer has a saved tile listed.
    bool LayerCopyExists() const;

    // ---- canvas size and rotation ----
    //
    // Whole-document geometry. No undo step is recorded and nothing is repainted;
    // the working flag is up while they run, progress is only reported (a cancel
    // does not stop them) and the active layer is applied again afterwards, which
    // refills the working copies and leaves it the only selected layer.

    // Rectangle r of the old canvas becomes the canvas (its sides brought into
    // 1 .. CANVAS_MAX_SIDE first): every layer, selection, guide, snap and the
    // alignment guide move by (-r.x, -r.y). With discard the layer pixels outside
    // the new canvas are dropped, else kept beside it. False for a null r, and, the
    // document part done, when memory refused a layer's image.
    bool Trim(const NRECT* r, bool discard, TProgressCallback cb);
    // The canvas becomes w x h placed by anchor 0 .. 8 (top left, top centre, top
    // right, middle left, centre, ..., bottom right; any other anchor is the top
    // left), then Trim.
    bool Resize(int w, int h, int anchor, bool discard, TProgressCallback cb);
    using CVazavCore::Resize;
    // The top-left corner of that new canvas in old canvas coordinates; nothing is
    // written for an anchor outside 0 .. 8.
    void TrimOffset(int w, int h, int anchor, int* x, int* y) const;
    // Everything scaled to a w x h canvas. The resolution is the caller's. False, the
    // document part done, when a layer could not be scaled (memory, a cancel).
    bool Resample(int w, int h, TProgressCallback cb);
    // After layer got a new size: the brush work buffers to the canvas, the pyramid
    // of the layer's kind to the layer.
    void OnLayerResize(CVazavLayer* layer);
    // After the resolution changed: screen tones and text objects laid out again.
    void AfterDpiChanged() final;
    // Every layer, mask, pen stroke, vector object, material, selection and ruler
    // guide turned or flipped; the quarter turns exchange the canvas sides and those
    // of a single-page comic guide. False, and nothing changed, for another t.
    bool Rotate(TRotateType t, TProgressCallback cb) final;
    bool RotateRight(TProgressCallback cb) { return Rotate(zelk::RotateRight, cb); }
    bool RotateLeft(TProgressCallback cb) { return Rotate(zelk::RotateLeft, cb); }
    bool RotateMirror(TProgressCallback cb) { return Rotate(zelk::RotateMirror, cb); }
    bool RotateUpsideDown(TProgressCallback cb) { return Rotate(zelk::RotateUpsideDown, cb); }
    bool Rotate180(TProgressCallback cb) { return Rotate(zelk::Rotate180, cb); }
    // The layer and every folder around it marked edited.
    void SetLayerEdit(CVazavLayer* layer);

    // ---- capability queries ----
    //
    // Whether an operation is possible, asked by menus, panels and the operations
    // themselves before they start; answered from the layer stack, the current
    // layer, the selected flags and the current selection, changing nothing. No
    // operation may take the stack past LAYER_MAX layers. Without a current layer
    // every query that looks at it is false.

    bool CanAddLayer() const;
    bool CanCombineInFolder() const;
    bool CanAddLayerMask() const;
    bool CanRemoveLayerMask() const;
    bool CanEnableLayerMask() const;
    // A raster layer with an enabled mask.
    bool CanApplyLayerMask() const;
    // Importing a document as layers: room, a root current layer, and no clipping
    // or masking layer directly above it.
    bool CanAddQVP() const;
    // Room for the copies: the current layer (a folder with all its contents), or
    // with several layers selected one copy per selected layer.
    bool CanDuplicateLayer() const;
    // Something is left afterwards, and neither the layer nor a folder around it
    // is locked.
    bool CanRemoveLayer() const;
    // A brush layer with painted tiles, or a folder whose raster contents have any.
    bool HasTransformPixel(const CVazavLayer* layer) const;
    // FolderRect of the current layer; null when it is no folder.
    NRECT FolderRect(bool detail);
    // Some selected, unlocked layer has pixels to transform (pen layers not while
    // a selection exists).
    bool CanBeginTransformLayer() const;
    bool CanLayerToSelect() const;
    bool CanFillLayer() const;
    // There is something to clear on the current operand; never for text.
    bool CanClearLayer() const;
    bool CanClearThroughLayer() const;
    bool CanLayerUpper() const;
    bool CanLayerLower() const;
    // The layer at source (with the other selected layers when several are) may
    // move to sit between the layers at position - 1 and position.
    bool CanLayerInsert(int position, int source) const;
    bool CanMaterialUpper() const;
    bool CanMaterialLower() const;
    bool CanRasterLayer() const;
    // The current layer clips and can be released, or some layer below index below
    // is a base to clip to.
    bool CanClippingLayer(int below) const;
    // The current layer masks, or is an 8-bit layer that does not clip and allow is set.
    bool CanMaskLayer(int allow) const;
    bool CanBrush(bool eraseThrough, bool liquify) const;
    bool CanFill() const;
    bool CanEditCopy() const { return true; }
    bool CanEditCut(bool force) const;

    // ---- merging and conversion ----
    //
    // Like the other layer operations these record no undo step and repaint
    // nothing: the edit actions bracket them (a merge down with PushUndoLayerMerge,
    // a conversion with a snapshot of the layer). Pixel rules exist for the raster
    // kinds 1 to 5, text and vector layers being rendered to 32 bits first; a 16-bit
    // layer converts and merges by the 8-bit ink rules at 16 bits. Pen and
    // adjustment layers are neither converted nor merged: the queries refuse them
    // and the operations change nothing, so no command leaves a layer empty or
    // drops one whose pixels land nowhere. Each operation answers whether it
    // changed the document.

    // The current layer is visible and can be merged into the layer directly below
    // it: same parent, neither locked nor a folder, the lower one a raster layer
    // and the upper one a raster, text or vector layer; onto an ink layer (1, 8 or
    // 16 bits) only with the same blend mode and without clipping or masking.
    bool CanMergeDownLayer() const;
    // Layer index blended into layer index - 1 (converted to that layer's kind
    // first, its opacity, mode, clipping, masking, own enabled mask, materials and
    // effect taking part as the compositor applies them), then erased; the lower
    // layer becomes the current and only selected one and keeps its own settings.
    // False, nothing changed, for an index of 0 or outside the stack, a hidden
    // upper layer and a pair without a pixel rule; the other conditions of
    // CanMergeDownLayer are the caller's.
    bool MergeDownLayer(int index);
    bool MergeDownLayer();
    // Room for one more layer, and the current layer is a visible folder with
    // contents.
    bool CanMergeFolder() const;
    // The current folder and its contents replaced, at the folder's place, by one
    // 32-bit layer holding their rendering, with the folder's name, parent, blend
    // mode (through becomes normal), clipping and masking. False, nothing changed,
    // for a layer that is no visible folder and at a full stack; std::bad_alloc,
    // nothing changed, when memory runs out for any part of the rendering.
    bool MergeFolder();
    // At least two layers are affected (AffectedLayerIndex).
    bool CanMergeSelected() const;
    // The affected layers replaced, where the lowest of them was, by one colour
    // layer of the document's depth (32 or 64 bits) holding their rendering. False,
    // nothing changed, with fewer than two affected layers; std::bad_alloc, nothing
    // changed, when memory runs out for any part of the rendering.
    bool MergeSelected();
    // The number of folders on layer index's parent chain; 0 outside the stack.
    int GetLevel(int index) const;

    // The layer converted to another kind by the pixel rule of the pair; false,
    // nothing changed, when it has that kind already, is null, or has no rule (a
    // folder, a pen or adjustment layer). keepTone: a 1-bit layer's set pixels take
    // the darkness of its colour, which becomes opaque black. Progress after each
    // pixel row; the callback cannot cancel.
    bool ConvertLayerTo32bpp(CVazavLayer* layer, TProgressCallback progress);
    bool ConvertLayerTo64bpp(CVazavLayer* layer, TProgressCallback progress);
    bool ConvertLayerTo16bpp(CVazavLayer* layer, bool keepTone, TProgressCallback progress);
    bool ConvertLayerTo8bpp(CVazavLayer* layer, bool keepTone, TProgressCallback progress);
    bool ConvertLayerTo1bpp(CVazavLayer* layer, TProgressCallback progress);
    // The current 32-bit layer laid over opaque white; false for another layer.
    bool ConvertLayerDisableAlpha(TProgressCallback progress);
    // The current 32-bit layer's brightness turned into transparency: colour c,
    // alpha (255 - Y) (A + 1) >> 8. False for another layer.
    bool ConvertLayerBright(TBpp32 colour, TProgressCallback progress);
    // The current 8-bit layer's screen-tone dots baked into its pixels (255 where a
    // dot is, else 0) and its screen switched off. False for another layer and for
    // one without a screen tone, whose look baking would change.
    bool ConvertFixHalftone(TProgressCallback progress);
    // Every layer but folders to 32 (ForceColorLayer, ForceColorLayer32) or 64
    // bits, bottom to top; layers without a rule stay as they are.
    void ForceColorLayer() { ForceColorLayer32(); }
    void ForceColorLayer32();
    void ForceColorLayer64();
    // 8-bit layers lose their screen tone (60 lines kept), 1-bit layers become
    // 8-bit, vector layers 32-bit.
    void ForceGrayLayer();

    // ---- content queries (engine_content.cpp) ----
    //
    // What the document holds, for the save, export and resize dialogs and the
    // memory readout: one walk over the layer array, nothing changed. A 16-bit
    // layer is an ink layer of finer steps and answers as the 8-bit one does.

    bool IncludeClip() const;
    bool IncludeMask() const;
    bool IncludeVectorLayer() const;
    bool IncludeTextLayer() const;
    bool Include64bpp() const;
    // An 8-bit layer with a screen tone.
    bool IncludeHalftone() const;
    // An ink layer (1, 8 or 16 bits) in a colour other than opaque black or white.
    bool IncludeColoredLayer() const;
    // A layer's own visible flag is off; for a folder, that of a raster layer (kinds
    // 1 to 5) among its contents. False for an empty folder and outside the stack.
    bool IncludeHiddenLayer(int index) const;
    // Visible objects of the visible vector layers.
    int VisibleVectorObjectNum() const;
    // A raster layer (kinds 1 to 5) is offset or not canvas-sized.
    bool HasOutsideCanvasPixel() const;
    // 32 when a visible layer (its own flag) shows colour: a 32- or 64-bit or pen
    // layer, text or an ink layer in a colour that is not monochrome (opaque black
    // or white), or a vector layer with a visible image object or an object in
    // such a colour; else 8.
    int UsedColor() const;
    // No palette is collected: always empty.
    std::vector<TBpp32> UsedPalette(int maxColors) const;
    // Appends the font of every text object of every vector layer, visible or not,
    // that fonts does not yet hold (exact comparison); fonts is not cleared.
    void UsedFonts(std::vector<std::wstring>& fonts) const;
    // Comic page objects in all vector layers, visible or not.
    int ComicTemplateNum() const;
    // Bytes the document holds by allocated tiles and buffers: previews, brush work
    // and liquify buffers, working copies, the composite caches, layers and
    // selections. Flat tiles cost nothing.
    int64_t Size() const;
    // The largest MaxSizeImg of any layer; 0 without layers.
    int64_t MaxSizeLayerImg() const;

    // The brush work buffers and the layers' derived images (engine_liquify.cpp).

    // The layers a liquify stroke re-renders: selected, visible and unlocked by their
    // own flags, ascending. (The stroke's end: CloseLiquifyStroke, engine_liquify.h.)
    std::vector<int> LiquifyTargets() const;
    // The density and blur buffers emptied; withCopies also every layer's
    // stroke-start copy.
    void ClearBrushDensity(bool withCopies);
    // Every pyramid of every layer emptied to its flat value, level sizes kept.
    void FreeLayerMipmap();
    // Every layer's derived images rebuilt whole (pyramids, effect, thumbnails).
    void RevertLayerMipmap();
    // Every layer's thumbnails rebuilt, after the thumbnail size changed.
    void ResizeLayerThumb();

    // ---- end of content queries ----

private:
    // The current layer and the selection flags, for TakeOutLayers.
    struct NStackMark {
        int current = -1;
        std::vector<bool> selected;
    };
    NStackMark StackMark() const;
    // Takes the given layers out of the stack (copies an edit gave up on), then puts
    // the current layer and the selection back as mark saw them.
    void TakeOutLayers(const std::vector<const CVazavLayer*>& layers, const NStackMark& mark);
    void InitConstructor();
    // The layer belongs to this document from now on.
    void BindLayer(CVazavLayer* layer);
    // Every flag cleared, then the invariant: the current layer alone is selected.
    void SelectOnlyCurrent();
    // A new empty selection as the current one; null when SELECT_MAX exist.
    CVazavSelect* AppendSelect();

    bool m_working = false;
    bool m_soloMode = false;
    TLayerChannel m_layerChannel = LayerChannel8;
    LayerArray m_layers;
    std::unique_ptr<CVazavSelect> m_selects[SELECT_MAX];
    int m_selectNum = 0;
    int m_selectCurrent = 0;
    CImageTile<CImage32> m_pixelCache;
    std::vector<std::unique_ptr<TBpp32[]>> m_rowCache;
    std::vector<TBpp32> m_fallbackRow;
    std::unique_ptr<CVazavEngineAnimation> m_animation;
    std::unique_ptr<CVazavEngineTimeline> m_timeline;
    std::unique_ptr<CVazavEngineMerged> m_merged;
    std::unique_ptr<CVazavEngineRaster> m_raster;
    std::unique_ptr<CVazavEngineOverlay> m_overlay;
    std::unique_ptr<CVazavEngineCMS> m_cms;
    CVazavBrushDensity m_density;
    CVazavEngineLiquify m_liquifyData;
    NDocumentUIState m_uiState;
};

} // namespace zelk
