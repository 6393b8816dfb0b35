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
// The engine takes no locks: one thread at a time uses it.
#pragma once

#include "_vazav/document/brush_density.h"
#include "_vazav/document/document_core.h"
#include "_vazav/document/selection.h"
#include "_vazav/layer/layer.h"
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
// snapshots, fast save).
struct CVazavEngineParam {
    CVazavTool* tool = nullptr;
    CVazavControl* control = nullptr;
    CVazavAlign* align = nullptr;
    CVazavSystem* system = nullptr;
};

class CVazavEngine : public CVazavCore {
public:
    static constexpr int LAYER_MAX = 1024;
    static constexpr int SELECT_MAX = 16;
    // What MinLayerID answers for an empty stack.
    static constexpr int NO_MIN_LAYER_ID = 9999999;

    using LayerArray = class_array_sel<CVazavLayer, LAYER_MAX>;

    CVazavEngine(CVazavTool* tool, CVazavControl* control, CVazavAlign* align, CVazavSystem* system);
    explicit CVazavEngine(CVazavEngineParam& param);
    ~CVazavEngine();
    CVazavEngine(const CVazavEngine&) = delete;
    CVazavEngine& operator=(const CVazavEngine&) = delete;

    // ---- sub-objects ----

    CVazavEngineAnimation* Animation() const { return m_animation.get(); }
    CVazavEngineTimeline* Timeline() const { return m_timeline.get(); }
    CVazavEngineMerged* Merged() const { return m_merged.get(); }
    CVazavEngineRaster* Raster() const { return m_raster.get(); }
    CVazavEngineOverlay* Overlay() const { return m_overlay.get(); }
    CVazavEngineCMS* CMS() const { return m_cms.get(); }
    CVazavBrushDensity& Density() { return m_density; }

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

    // Scroll position of this document's layer panel; UI state, never stored.
    int m_layerListScroll = 0;
    // A liquify stroke was drawn and is not committed yet.
    bool m_liquifyPending = false;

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
    int LayerNum() const { return m_layers.count(); }
    // The current index; meaningful only within 0 .. LayerNum() - 1.
    int ActiveIndex() const { return m_layers.current(); }
    // The current layer; null when there is none.
    CVazavLayer* ActiveLayer() const { return m_layers.item(m_layers.current()); }
    // Appends a default layer bound to this document as the current and only
    // selected layer; *index (when given) receives its index. Null when the stack
    // holds LAYER_MAX layers: then only the selection collapses to the current
    // layer.
    CVazavLayer* AppendLayer(int* index);
    // The same, moved to pos (0 .. old count; any other pos leaves it on top).
    CVazavLayer* InsertLayer(int pos);
    // Layer i; null outside the stack.
    CVazavLayer* LayerAt(int i) const { return m_layers.item(i); }
    // Puts layer into slot i without deleting the old one (the caller owns it);
    // the current layer becomes the only selected one. Nothing outside the stack.
    void SetLayer(int i, CVazavLayer* layer);
    // Object n of layer i's vector list; null when either index is out of range.
    CVazavVector* VectorAt(int i, int n) const;
    // The current layer's vector list when it is a vector layer, else null.
    CVazavLayerVector* ActiveVectors() const;
    void ClearLayerEdited();
    void EditAllLayer();
    bool InsideCanvas(int x, int y) const { return x >= 0 && x < Width() && y >= 0 && y < Height(); }
    bool OutsideCanvas(int x, int y) const { return !InsideCanvas(x, y); }

    // ---- layer ids ----

    // The highest id; 0 when there is none or every id is below 0.
    int MaxLayerID() const;
    // The lowest id; NO_MIN_LAYER_ID for an empty stack.
    int MinLayerID() const;
    // The lowest-index layer with the id; null for none and for id -1.
    CVazavLayer* FindLayerByID(int id);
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

    // ---- selection masks ----

    // A new current selection sized to w x h with its pyramid and thumbnail; null,
    // and nothing added, when SELECT_MAX exist.
    CVazavSelect* AddSelect(int w, int h);
    int SelectNum() const { return m_selectNum; }
    CVazavSelect* SelectAt(int i) const { return i >= 0 && i < m_selectNum ? m_selects[i].get() : nullptr; }
    int CurrentSelectIndex() const { return m_selectCurrent; }
    // The selection every edit uses; null when the current index names none.
    CVazavSelect* CurrentSelect() const { return SelectAt(m_selectCurrent); }
    // Deletes every selection.
    void ClearSelect();

    // ---- the current layer ----

    // i clamped into the stack becomes the current and only selected layer; then
    // the after-select hooks and the folders' memory of it.
    void SetActive(int i);
    // i clamped becomes current; a multi-selection that holds it stays.
    void SetActiveTo(int i);
    // The hooks again for the current index (after undo and redo).
    void SetActive();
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
    // The layer of frame entry i: a plain layer itself, a folder's remembered or
    // bottom-most direct child.
    void SetActiveAnime(int i);
    // To the next or previous frame, wrapping; nothing with fewer than two frames.
    void SetActiveNextPrev(bool next);

    // ---- working copies of the active layer ----

    // The per-depth copy rebuilt from the whole active layer.
    void UpdateCopy();
    // The selection copy rebuilt from the current selection's mask.
    void UpdateCopySelect();
    // The mask copy rebuilt from the active layer's mask.
    void UpdateCopyLM();

private:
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
};

} // namespace zelk
