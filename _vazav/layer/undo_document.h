// The document as the undo history and its packed snapshots reach it: the layer
// stack and its current layer, the selections, the working copies, the liquify
// field, the few document settings a step saves, and the property copies a
// snapshot keeps. The document engine implements it; every call means what the
// engine's member of the same name means.
#pragma once

#include "_vazav/layer/rotate_type.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <memory>
#include <vector>

namespace zelk {

class CBrushInfo;
class CVazavAlign;
class CVazavBrushDensity;
class CVazavLayer;
class CVazavLayerHost;
class CVazavSelect;
class CVazavVector;

class CVazavUndoDocument {
public:
    // The most layers a stack holds.
    static constexpr int LAYER_MAX = 1024;

    virtual ~CVazavUndoDocument() = default;

    // ---- the document's settings ----

    // What the document's layers are bound to.
    virtual CVazavLayerHost* LayerHost() = 0;
    virtual void Edit() = 0;
    virtual void PushEditID() = 0;
    virtual void PopEditID() = 0;
    virtual TBpp32 BGColor() const = 0;
    virtual void SetBGColor(TBpp32 c) = 0;
    virtual bool TransparentBG() const = 0;
    virtual void SetTransparentBG(bool on) = 0;
    virtual void SetDpi(int dpi) = 0;
    virtual void AfterDpiChanged() = 0;
    virtual CVazavAlign* Align() const = 0;
    virtual bool Rotate(TRotateType t, TProgressCallback cb) = 0;

    // ---- the layer stack ----

    virtual int LayerNum() const = 0;
    virtual int ActiveIndex() const = 0;
    virtual CVazavLayer* LayerAt(int i) const = 0;
    virtual CVazavLayer* FindLayerByID(int id) = 0;
    virtual CVazavVector* VectorAt(int i, int n) const = 0;
    virtual CVazavLayer* InsertLayer(int pos) = 0;
    virtual void SetLayer(int i, CVazavLayer* layer) = 0;
    // Slot i emptied without deleting its layer, which is returned to the caller.
    virtual CVazavLayer* ReleaseLayer(int i) = 0;
    // Slot i deleted with its layer; false outside the stack.
    virtual bool EraseLayer(int i) = 0;
    // The layer at from moved to to, the layers between shifting by one; false
    // when nothing moved.
    virtual bool MoveLayer(int to, int from) = 0;
    virtual void SetActive() = 0;
    virtual void SetActive(int i) = 0;
    virtual void AddSelected(const std::vector<int>& list) = 0;
    virtual void InitCutState() = 0;
    // After a step that changed the layer at index changed (-1: the stack, or any
    // layer): the onion skin is rendered again when it may show that layer; true when
    // it was.
    virtual bool RefreshOnion(int changed) = 0;

    // ---- selections ----

    virtual int SelectNum() const = 0;
    virtual CVazavSelect* SelectAt(int i) const = 0;
    virtual CVazavSelect* CurrentSelect() const = 0;

    // ---- working copies and brush work buffers ----

    virtual void UpdateCopy() = 0;
    virtual void UpdateCopy(int x, int y, int w, int h) = 0;
    virtual void UpdateCopySelect() = 0;
    virtual void UpdateCopySelect(int x, int y, int w, int h) = 0;
    virtual void UpdateCopyLM() = 0;
    virtual void LayerCopyClear() = 0;
    virtual CVazavBrushDensity& Density() = 0;

    // ---- liquify ----

    virtual CImageTile<CImage64>* LiquifyBuffer() = 0;
    // The field's companion sized to w x h.
    virtual CImageTile<CImage64>* LiquifyCompanion(int w, int h) = 0;
    virtual bool ApplyLiquify(const CBrushInfo* brush, const NRECT* rect, bool record) = 0;
    virtual void ClearLiquifyBuffer() = 0;

    // ---- property copies ----

    // A new document of this one's shape without pixels, sharing its records.
    virtual std::unique_ptr<CVazavUndoDocument> NewShapeCopy() const = 0;
    // This document takes the shape of src, a copy NewShapeCopy made.
    virtual void CopyShape(const CVazavUndoDocument& src) = 0;

protected:
    CVazavUndoDocument() = default;
    CVazavUndoDocument(const CVazavUndoDocument&) = default;
    CVazavUndoDocument& operator=(const CVazavUndoDocument&) = default;
};

} // namespace zelk
