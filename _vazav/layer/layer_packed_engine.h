// A packed snapshot of a document or of a set of its layers, held in memory by the
// undo history: a property copy of the document (its canvas and the shape of its
// stacks), one packed layer per saved layer, the current selection and the
// alignment-guide settings.
//
// The whole-document form restores the layer stack itself; the range and list
// forms write into the layers found at the stored indexes, which the history's
// own structural steps keep valid. Every index is still checked: a layer that is
// not there is skipped.
#pragma once

#include "_vazav/brush/brush_align.h"
#include "_vazav/layer/layer_packed.h"
#include "_vazav/layer/undo_tile_pack.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelk {

class CVazavUndoDocument;

class CVazavEnginePacked {
public:
    static constexpr int DEFAULT_COMPRESS = 2;

    explicit CVazavEnginePacked(int compress = DEFAULT_COMPRESS);
    ~CVazavEnginePacked();
    CVazavEnginePacked(const CVazavEnginePacked&) = delete;
    CVazavEnginePacked& operator=(const CVazavEnginePacked&) = delete;

    // Drops every packed layer, the selection stream and the engine copy.
    void Clear();

    // Every encoder starts from Clear() and returns false, leaving the snapshot
    // empty, when memory ran out. Progress is reported per layer and cannot cancel.
    bool Encode(CVazavUndoDocument* e, TProgressCallback progress);
    // e's stack replaced by as many layers as were packed, each restored, then the
    // selection, the alignment settings and the current layer. Nothing for an
    // empty snapshot; false when a stream was damaged.
    bool Decode(CVazavUndoDocument* e, TProgressCallback progress) const;
    // Layers first .. last; an index outside e's stack packs nothing for its entry.
    bool EncodeRange(CVazavUndoDocument* e, int first, int last);
    bool DecodeRange(CVazavUndoDocument* e, int first) const;
    // The listed layers, with withSelect the current selection too.
    bool EncodeIndexed(CVazavUndoDocument* e, const std::vector<int>& idx, bool withSelect);
    bool DecodeIndexed(CVazavUndoDocument* e, const std::vector<int>& idx) const;
    // The listed layers inside a canvas rectangle, never the selection.
    bool EncodeIndexedRect(CVazavUndoDocument* e, const std::vector<int>& idx, const NRECT& rect,
                           bool withStart);
    bool DecodeIndexedRect(CVazavUndoDocument* e, const std::vector<int>& idx) const;
    // Only the current selection; the selection's kind, or -1 when memory ran out
    // (nothing is then held for it).
    int EncodeSelect(CVazavUndoDocument* e);
    bool DecodeSelect(CVazavUndoDocument* e) const;

    // Bytes held: the engine copy, every packed layer and the selection stream,
    // for every form.
    uint64_t Size() const;

    int Count() const { return int(m_layers.size()); }
    // Packed layer k; null outside 0 .. Count() - 1.
    CVazavLayerPacked* Layer(int k) const
    {
        return k >= 0 && k < Count() ? m_layers[size_t(k)].get() : nullptr;
    }
    int ActiveLayer() const { return m_active; }

private:
    // Packed layer k decoded into e's layer index(k); false when a stream was damaged.
    template <class Index>
    bool DecodeLayers(CVazavUndoDocument* e, Index index, bool rect, TProgressCallback progress) const;

    int m_compress;
    std::unique_ptr<CVazavUndoDocument> m_engine;
    std::vector<std::unique_ptr<CVazavLayerPacked>> m_layers;
    int m_active = -1;
    std::unique_ptr<CTilePacker8> m_select;
    int m_selectWidth = 0;
    int m_selectHeight = 0;
    int m_selectKind = 0;
    bool m_hasAlign = false;
    CVazavAlign m_align;
};

} // namespace zelk
