// The undo history of one document: a ring of STEP_MAX steps, each an undo record
// saved by the edit that pushed it and a redo record saved when that step is
// undone, kept under a byte limit by dropping the oldest steps.
//
// Ring arithmetic, modulo STEP_MAX: the next push writes slot m_position; the
// newest undoable step is slot m_position + m_undone - 1 (m_undone is minus the
// number of steps undone), the next redoable one slot m_position + m_undone.
//
// An edit pushes its step before it changes the document, so the undo record holds
// what the edit destroys. Undo (CVazavUndoAct) first saves the current state of the
// same things into the slot's redo record, then applies the undo record; redo
// applies the redo record. A redo never rebuilds the undo record: it still holds
// the state from before the edit, which is what the next undo of the slot needs.
//
// The history is used by the thread that edits the document and takes no locks.
#pragma once

#include "_vazav/layer/layer_effect.h"
#include "_vazav/layer/layer_packed.h"
#include "_vazav/layer/layer_packed_engine.h"
#include "_vazav/layer/layer_prop.h"
#include "_vazav/layer/pen_object.h"
#include "_vazav/layer/vector_object.h"
#include "_vazav/layer/undo_tile_pack.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelk {

class CVazavUndoDocument;
class CVazavLayer;
class CVazavSelect;

// What a step saved; each kind has one push operation of CVazavUndo.
enum TUndoKind : int {
    UndoCore = 0,                  // PushUndoCore: the whole document
    UndoDpi = 1,                   // PushUndoDpi
    UndoBG = 2,                    // PushUndoBG
    UndoRotate = 3,                // PushUndoRotate
    UndoRect32 = 4,                // PushUndoRect, 32-bit image
    UndoRect8 = 5,                 // PushUndoRect, 8-bit image
    UndoRect1 = 6,                 // PushUndoRect, 1-bit image
    UndoSelectRect = 7,            // PushUndoSelectRect
    UndoRect64 = 8,                // PushUndoRect, 64-bit image
    UndoMaskRect = 9,              // PushUndoMaskRect
    UndoLayer = 10,                // PushUndoLayer
    UndoLayer2 = 11,               // PushUndoLayer2
    UndoLayerSelect = 12,          // PushUndoLayerSelect
    UndoLayerRange = 13,           // PushUndoLayerRange
    UndoLayerIndex = 14,           // PushUndoLayerIndex
    UndoLayerIndexRect = 15,       // PushUndoLayerIndexRect
    UndoLayerLiquify = 16,         // PushUndoLayerLiquify
    UndoLayerLiquifyDone = 17,     // PushUndoLayerLiquifyDone
    UndoLayerAdd = 18,             // PushUndoLayerAdd
    UndoLayerDelete = 19,          // PushUndoLayerDelete
    UndoLayerInsert = 20,          // PushUndoLayerInsert
    UndoLayerInserts = 21,         // PushUndoLayerInserts
    UndoLayerAddLM = 22,           // PushUndoLayerAddLM
    UndoLayerRemoveLM = 23,        // PushUndoLayerRemoveLM
    UndoLayerMerge = 24,           // PushUndoLayerMerge
    UndoLayerProp = 25,            // PushUndoLayerProp
    UndoLayerProps = 26,           // PushUndoLayerProps
    UndoLayerPropLM = 27,          // PushUndoLayerPropLM
    UndoLayerVisibles = 28,        // PushUndoLayerVisibles
    UndoLayerCombineInFolder = 29, // PushUndoLayerCombineInFolder
    UndoLayerMove = 30,            // PushUndoLayerMove
    UndoLayerMoveMany = 31,        // PushUndoLayerMoveMany
    UndoVector = 32,               // PushUndoVector
    UndoVectorAdd = 33,            // PushUndoVectorAdd
    UndoVectorDelete = 34,         // PushUndoVectorDelete
    UndoVectorProp = 35,           // PushUndoVectorProp
    UndoVectorInsert = 36,         // PushUndoVectorInsert
    UndoVectorMoves = 37,          // PushUndoVectorMoves
    UndoVectorRotates = 38,        // PushUndoVectorRotates
    UndoMatAdd = 39,               // PushUndoMatAdd
    UndoMatDelete = 40,            // PushUndoMatDelete
    UndoMatMove = 41,              // PushUndoMatMove
    UndoMatInsert = 42,            // PushUndoMatInsert
    UndoPenRect32 = 43,            // PushUndoPenRect, 32-bit image
    UndoPenRect64 = 44,            // PushUndoPenRect, 64-bit image
    UndoPenMove = 45,              // PushUndoPenMove
};
constexpr int UNDO_KIND_COUNT = 46;

// The kinds that save whole layers or the whole document as packed snapshots: the
// document, layer snapshots, adding, deleting, inserting and merging layers. Every
// other kind saves pixels of a rectangle, a setting, a property or an object.
constexpr bool UndoSnapshotKind(int kind)
{
    return kind == UndoCore || (kind >= UndoLayer && kind <= UndoLayerIndexRect) ||
           (kind >= UndoLayerAdd && kind <= UndoLayerMerge);
}

// The whole-canvas turns of kind 3.
enum TUndoRotType : int {
    UndoRotRight = 0,
    UndoRotLeft = 1,
    UndoRot180 = 2,
    UndoRotMirror = 3,
    UndoRotUpsideDown = 4,
};

// One undo or redo record. The owned parts are null when the kind does not use them.
class CUndoData {
public:
    CUndoData() = default;
    CUndoData(const CUndoData&) = delete;
    CUndoData& operator=(const CUndoData&) = delete;

    // Drops every owned part, the name and the three lists; the kind, rect, values,
    // reals, points, colour, selection kind and rotation stay until overwritten.
    void Clear();

    int m_kind = UndoCore;
    std::string m_name;
    std::unique_ptr<CImageTile<CImage32>> m_material;
    // In the coordinates of the image the step belongs to (layer, mask or selection).
    NRECT m_rect;
    std::unique_ptr<CTilePacker64> m_packer64;
    std::unique_ptr<CTilePacker32> m_packer32;
    std::unique_ptr<CTilePacker16> m_packer16;
    std::unique_ptr<CTilePacker8> m_packer8;
    std::unique_ptr<CTilePacker1> m_packer1;
    // The document or a set of its layers, and up to two single layers.
    std::unique_ptr<CVazavEnginePacked> m_enginePacked;
    std::unique_ptr<CVazavLayerPacked> m_layerPacked;
    std::unique_ptr<CVazavLayerPacked> m_layerPacked2;
    std::unique_ptr<CVazavVector> m_vector;
    std::unique_ptr<CVazavLayerProp> m_layerProp;
    std::unique_ptr<CVazavVectorProp> m_vectorProp;
    std::unique_ptr<CVazavLayerEffect::Property> m_effectProp;
    // The stroke object a pen layer's pixel step (kinds 43, 44) takes back or adds again.
    std::unique_ptr<CPenObject> m_penObject;
    std::vector<CVazavLayerProp> m_propList;
    // Indexes, offsets and flags; value 0 is the layer index of the pixel kinds.
    int m_values[4] = {};
    double m_reals[5] = {};
    std::vector<int> m_list;
    std::vector<int> m_list2;
    std::vector<CVector2<double>> m_points;
    TBpp32 m_color{};
    int m_selectKind = 0;
    int m_rotation = UndoRotRight;
};

class CVazavUndo {
public:
    static constexpr int STEP_MAX = 128;
    static constexpr int DEFAULT_COMPRESS = 2;
    static constexpr int DEFAULT_CUT_SIZE = 0x4000000;
    // Bytes a material image's allocated tile counts for.
    static constexpr uint64_t MATERIAL_TILE_BYTES = 65536;

    explicit CVazavUndo(CVazavUndoDocument* core);
    ~CVazavUndo();
    CVazavUndo(const CVazavUndo&) = delete;
    CVazavUndo& operator=(const CVazavUndo&) = delete;

    // Every record cleared; count, position, undone and step balance 0. The change
    // counter goes on.
    void Clear();

    CVazavUndoDocument* Core() const { return m_core; }
    void SetCore(CVazavUndoDocument* core) { m_core = core; }
    // The storage of every packer made for a step: 0 raw, 2 snappy.
    int Compress() const { return m_compress; }
    void SetCompress(int compress) { m_compress = compress; }
    // The byte limit of the whole history.
    int CutSize() const { return m_cutSize; }
    void SetCutSize(int bytes) { m_cutSize = bytes; }

    int64_t ChangeCounter() const { return m_changeCounter; }
    int Count() const { return m_count; }
    // The autosave compares it with the value it saw at its last save.
    int Position() const { return m_position; }
    int Undone() const { return m_undone; }
    int64_t PushDuration() const { return m_pushDuration; }
    // +1 per push and redo, -1 per undo: a history with a non-zero balance has
    // edited its document.
    int StepBalance() const { return m_stepBalance; }

    bool CanUndo() const { return m_count != 0 && m_count + m_undone != 0; }
    bool CanRedo() const { return m_undone != 0; }
    CUndoData* NextUndo();
    CUndoData* NextRedo();

    // A push: BeforePush drops the steps waiting for redo and returns the cleared
    // record to fill; AfterPush counts it, bumps the document's edit id and applies
    // the size limit.
    CUndoData* BeforePush();
    void AfterPush();
    // Keeps the newest steps whose undo and redo records together stay within the
    // cut size, and always the newest one.
    void CutBySize();

    // Takes the newest step back: its redo record is filled with the state undoing
    // will overwrite, and its undo record returned for applying. Null when nothing
    // can be undone, or when that state could not be saved (then nothing changes).
    CUndoData* PopUndo(CVazavUndoDocument& engine);
    // Takes the next undone step forward and returns its redo record; null when
    // nothing can be redone.
    CUndoData* PopRedo();

    // Bytes held by one record, and by the whole history.
    static uint64_t Size(const CUndoData* record);
    uint64_t Size() const;

    // ---- pixels of a layer image, pushed before the edit changes them ----
    //
    // image holds the layer's pixels from before the edit (the layer's own image or
    // its working copy); rect is in its coordinates; layer is the layer's index.
    // TImage is the tiled image of 64, 32, 16, 8 or 1 bits; a 16-bit layer's step
    // has the 8-bit kind with 16-bit tiles. A null or empty rect, or a dirty map with
    // nothing marked, records nothing and keeps any redo. With a dirty map, the step
    // holds the tiles of the marked cells and its rect is the bound of what changed
    // in them. False when nothing was recorded.
    template <class TImage>
    bool PushUndoRect(const TImage& image, const NRECT* rect, int layer, std::string name);
    template <class TImage>
    bool PushUndoRect(const TImage& image, const CDirtyRect* dirty, int layer, std::string name);

    // ---- snapshot steps: the document, layer snapshots, adding, deleting,
    // inserting and merging layers ----
    //
    // Pushed before the edit unless said otherwise; indexes are stack indexes. Each
    // snapshot is packed before the history is touched: false, with the history
    // and any redo as they were, when memory ran out.

    // The whole document: every layer, the current selection, the alignment guides.
    bool PushUndoCore(CVazavUndoDocument& e, std::string name, TProgressCallback progress);
    // One layer; two layers (a at ia, b at ib).
    bool PushUndoLayer(const CVazavLayer* layer, int index, std::string name);
    bool PushUndoLayer2(const CVazavLayer* a, const CVazavLayer* b, int ia, int ib, std::string name);
    // One layer and the whole mask of the selection sel.
    bool PushUndoLayerSelect(const CVazavLayer* layer, int index, const CVazavSelect* sel,
                             std::string name);
    // Layers first .. last; the listed layers (with withSelect the current
    // selection); the listed layers inside canvas rectangle r (with withStart their
    // stroke-start copies).
    bool PushUndoLayerRange(CVazavUndoDocument& e, int first, int last, std::string name);
    bool PushUndoLayerIndex(CVazavUndoDocument& e, const std::vector<int>& idx, bool withSelect,
                            std::string name);
    bool PushUndoLayerIndexRect(CVazavUndoDocument& e, const std::vector<int>& idx, const NRECT& r,
                                bool withStart, std::string name);
    // After a layer was added at index; active is the current layer to go back to.
    bool PushUndoLayerAdd(int index, int active, std::string name);
    // Before layer at index is deleted.
    bool PushUndoLayerDelete(const CVazavLayer* layer, int index, std::string name);
    // Before the layer at from moves to to; before a block of layers moves.
    bool PushUndoLayerInsert(CVazavUndoDocument& e, int to, int from, std::string name);
    bool PushUndoLayerInserts(CVazavUndoDocument& e, std::string name);
    // After a mask was added to layer index; before layer's mask is removed.
    bool PushUndoLayerAddLM(int index, std::string name);
    bool PushUndoLayerRemoveLM(const CVazavLayer* layer, int index, std::string name);
    // Before upper (at iu) is merged down into lower (at il).
    bool PushUndoLayerMerge(const CVazavLayer* upper, int iu, const CVazavLayer* lower, int il,
                            bool flag, std::string name);

    // ---- edit steps: settings, rectangles of masks, selections and pen layers,
    // liquify, layer properties, vector objects and materials ----
    //
    // Each returns false when nothing was recorded. The rectangle pushes refuse an
    // empty rectangle or dirty map (the selection push records those too); their
    // dirty-map forms hold the marked cells. A step names its layer, selection or
    // object by index; applying a step whose target is gone changes nothing.

    // After the resolution changed.
    bool PushUndoDpi(int oldDpi, int newDpi, std::string name);
    // ---- canvas size and rotation ----
    // A whole-canvas turn or flip (undo_rotate.cpp): only its kind is kept, since
    // the opposite turn gives the document back exactly.
    bool PushUndoRotate(TUndoRotType type, std::string name);
    // The transparent-background flag and the background colour.
    bool PushUndoBG(const CVazavUndoDocument& e, std::string name);
    // The mask of selection slot index; selectKind is the selection's kind before.
    bool PushUndoSelectRect(const CImageTile<CImage8>& mask, const NRECT* rect, int index,
                            int selectKind, std::string name);
    bool PushUndoSelectRect(const CImageTile<CImage8>& mask, const CDirtyRect* dirty, int index,
                            int selectKind, std::string name);
    // The mask image of layer index.
    bool PushUndoMaskRect(const CImageTile<CImage16>& mask, const NRECT* rect, int layer,
                          std::string name);
    bool PushUndoMaskRect(const CImageTile<CImage16>& mask, const CDirtyRect* dirty, int layer,
                          std::string name);
    // Pixels of a pen layer before a stroke that appends one stroke object.
    template <class TImage>
    bool PushUndoPenRect(const TImage& image, const NRECT* rect, int layer, std::string name);
    template <class TImage>
    bool PushUndoPenRect(const TImage& image, const CDirtyRect* dirty, int layer, std::string name);
    // Stroke objects objs of pen layer index moved by (dx, dy).
    bool PushUndoPenMove(int index, double dx, double dy, std::vector<int> objs, std::string name);
    // A liquify dab series over rect (canvas coordinates) of the listed layers:
    // the displacement field before it. The finished form also saves the listed
    // layers inside rect with their stroke-start copies. False when the field or
    // the layers could not be packed (nothing is recorded then).
    bool PushUndoLayerLiquify(CVazavUndoDocument& e, const std::vector<int>& idx, const CImageTile<CImage64>& disp,
                              const NRECT& r, std::string name);
    bool PushUndoLayerLiquifyDone(CVazavUndoDocument& e, const std::vector<int>& idx, const CImageTile<CImage64>& disp,
                                  const NRECT& r, std::string name);

    // A copy of prop and eff, the properties layer index had.
    bool PushUndoLayerProp(int index, const CVazavLayerProp& prop,
                           const CVazavLayerEffect::Property& eff, std::string name);
    // The properties of the listed layers.
    bool PushUndoLayerProps(const CVazavUndoDocument& e, std::vector<int> idx, std::string name);
    // Whether layer index has an enabled mask.
    bool PushUndoLayerPropLM(const CVazavLayer* layer, int index, std::string name);
    // Every layer's visibility.
    bool PushUndoLayerVisibles(const CVazavUndoDocument& e, std::string name);
    // Every layer's properties and the current layer, before layers go into a new folder.
    bool PushUndoLayerCombineInFolder(const CVazavUndoDocument& e, std::string name);
    // Layer index moved by (dx, dy); the layer itself is not read.
    bool PushUndoLayerMove(const CVazavLayer* layer, int index, int dx, int dy, std::string name);
    bool PushUndoLayerMoveMany(std::vector<int> idx, int dx, int dy, std::string name);
    // Each listed layer moved by its own distance: distances holds dx, dy for each
    // index in list order (layers carrying different pending offsets).
    bool PushUndoLayerMoveMany(std::vector<int> idx, std::vector<int> distances, std::string name);

    // A copy of object index of layer before it changes, or before it is deleted.
    bool PushUndoVector(const CVazavVector* obj, int layer, int index, std::string name);
    bool PushUndoVectorDelete(const CVazavVector* obj, int layer, int index, std::string name);
    // After object index was added to layer.
    bool PushUndoVectorAdd(int layer, int index, std::string name);
    bool PushUndoVectorProp(const CVazavVectorProp& prop, int layer, int index, std::string name);
    // Object from moved to to in its list.
    bool PushUndoVectorInsert(int layer, int to, int from, std::string name);
    // The visible selected objects of layer moved by (dx, dy) or turned by angle
    // about (cx, cy).
    bool PushUndoVectorMoves(const CVazavLayer* layer, int index, std::string name, double dx,
                             double dy);
    bool PushUndoVectorRotates(const CVazavLayer* layer, int index, std::string name, double angle,
                               double cx, double cy);

    // Materials of layer index's overlay; the current material is the one meant.
    // After an add (img the added image, or null for a frame).
    bool PushUndoMatAdd(const CVazavLayer* layer, int index, const CImageTile<CImage32>* img,
                        std::string name);
    bool PushUndoMatDelete(const CVazavLayer* layer, int index, std::string name);
    bool PushUndoMatMove(const CVazavLayer* layer, int index, std::string name);
    // Material from moved to to in the list.
    bool PushUndoMatInsert(const CVazavLayer* layer, int index, int from, int to,
                           std::string name);

    // ---- an edit that gave up after recording its step ----

    // Forgets the step pushed last, as if it had never been pushed (the steps that
    // push dropped from redo stay dropped). False, changing nothing, when a step
    // was undone since or the history is empty.
    bool DropNewest();
    // Forgets the steps waiting for redo, as the next push would; an edit that
    // undid its own step to give up leaves no trace of it.
    void DropUndone();

private:
    static int Slot(int64_t i) { return int(((i % STEP_MAX) + STEP_MAX) % STEP_MAX); }
    // Fills the record of a pixel step from a packer already holding its tiles.
    template <class TImage, class TArea>
    bool PushPixels(int kind, const TImage& image, const TArea& area, const NRECT& rect,
                    int layer, std::string name);
    // The redo record's own saved state, by kind; false when it could not be saved.
    bool CaptureRedo(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& engine) const;
    bool CaptureRedoPixels(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& engine) const;
    // The redo capture of the snapshot kinds, and of every other kind but pixels.
    bool CaptureRedoSnapshot(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& engine) const;
    bool CaptureRedoEdit(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& engine) const;
    bool PushLiquify(int kind, CVazavUndoDocument& e, const std::vector<int>& idx, const CImageTile<CImage64>& disp,
                     const NRECT& r, std::string name);

    CVazavUndoDocument* m_core;
    int m_compress = DEFAULT_COMPRESS;
    int m_cutSize = DEFAULT_CUT_SIZE;
    int64_t m_changeCounter = 1;
    CUndoData m_undo[STEP_MAX];
    CUndoData m_redo[STEP_MAX];
    int m_count = 0;
    int m_position = 0;
    int m_undone = 0;
    int64_t m_pushStart = 0;
    int64_t m_pushDuration = 0;
    int m_stepBalance = 0;
};

// ---- canvas size and rotation ----
// The canvas-rotation step's redo capture and application; dir 0 undoes, 1
// redoes. A kind outside TUndoRotType changes nothing.
namespace undo_rotate {
bool CaptureRotate(const CUndoData& undo, CUndoData& redo);
int ApplyRotate(int dir, CVazavUndoDocument& e, const CUndoData& record);
} // namespace undo_rotate

} // namespace zelk
