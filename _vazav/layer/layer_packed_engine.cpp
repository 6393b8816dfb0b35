/*
 * Packs a document, or a chosen set of its layers, into memory and writes it back. The layer
 * encoders clear the snapshot, take a shape copy of the document and append one packed layer per
 * entry; if one entry fails, everything is dropped again. The layer decoders share one loop and
 * differ in how they map entry k to a layer index. Indexes are not kept in the snapshot, so the
 * caller must hand the matching ones to the decoder. The selection travels as its own 8-bit stream
 * and can also be saved or restored alone.
 */
#include "_vazav/layer/layer_packed_engine.h"

#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo_document.h"

#include <algorithm>
#include <utility>

namespace zelk {

namespace {

// A list longer than any stack could have is a caller's error, not a reason to
// allocate without bound.
int BoundedCount(int64_t n) { return int(std::clamp<int64_t>(n, 0, CVazavUndoDocument::LAYER_MAX)); }

// Counts the layers and selections held by the shape copy. Negative sizes count as 0, since a cast
// to unsigned would turn them into huge totals.
uint64_t EngineBytes(const CVazavUndoDocument& e)
{
    uint64_t bytes = 0;
    for (int i = 0; i < e.LayerNum(); ++i)
        if (const CVazavLayer* layer = e.LayerAt(i)) bytes += uint64_t(std::max<int64_t>(layer->Size(), 0));
    for (int i = 0; i < e.SelectNum(); ++i)
        if (const CVazavSelect* s = e.SelectAt(i)) bytes += uint64_t(std::max<int64_t>(s->Size(), 0));
    return bytes;
}

} // namespace

CVazavEnginePacked::CVazavEnginePacked(int compress) : m_compress(compress) {}

// Defined here, where the document and layer types are complete; the header only declares the
// document type.
CVazavEnginePacked::~CVazavEnginePacked() { Clear(); }

// The layers go before the engine copy whose host they were encoded with. The value in m_align
// stays, but without m_hasAlign nothing reads it.
void CVazavEnginePacked::Clear()
{
    m_layers.clear();
    m_select.reset();
    m_engine.reset();
    m_active = -1;
    m_selectWidth = m_selectHeight = m_selectKind = 0;
    m_hasAlign = false;
}

bool CVazavEnginePacked::Encode(CVazavUndoDocument* e, TProgressCallback progress)
{
    Clear();
    if (!e) return true;
    m_engine = e->NewShapeCopy();
    const int count = e->LayerNum();
    m_active = count == 0 ? -1 : e->ActiveIndex();
    m_layers.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto packed = std::make_unique<CVazavLayerPacked>(m_compress);
        // The host comes from the shape copy this snapshot owns, not from the live document.
        if (!packed->Encode(e->LayerAt(i), m_engine->LayerHost())) {
            Clear();
            return false;
        }
        m_layers.push_back(std::move(packed));
        CallbackStep(progress, i, count);
    }
    if (EncodeSelect(e) < 0) {
        Clear();
        return false;
    }
    if (e->Align()) {
        m_align = *e->Align();
        m_hasAlign = true;
    }
    return true;
}

// Entry k goes to layer index(k). The rect flag must match the encoder: a whole-layer decode
// resizes and so empties its target, which would lose the pixels outside a packed rectangle.
template <class Index>
bool CVazavEnginePacked::DecodeLayers(CVazavUndoDocument* e, Index index, bool rect,
                                      TProgressCallback progress) const
{
    bool ok = true;
    const int count = int(m_layers.size());
    for (int k = 0; k < count; ++k) {
        // A layer no longer there is skipped: the others are still restored.
        if (CVazavLayer* layer = e->LayerAt(index(k))) {
            const CVazavLayerPacked& packed = *m_layers[size_t(k)];
            // The decode stands left of the && so that it still runs after an earlier layer has
            // failed.
            ok = (rect ? packed.DecodeRect(layer, e->LayerHost()) : packed.Decode(layer, e->LayerHost())) && ok;
        }
        CallbackStep(progress, k, count);
    }
    return ok;
}

bool CVazavEnginePacked::Decode(CVazavUndoDocument* e, TProgressCallback progress) const
{
    // Only a snapshot with a selection packer counts as a whole document. One made by EncodeRange
    // has none, so Decode changes nothing and returns true.
    if (!e || !m_engine || !m_select) return true;
    // The stack must have its new shape before layers are looked up in it, and the active index is
    // set last, when the stack is restored.
    e->CopyShape(*m_engine);
    bool ok = DecodeLayers(e, [](int k) { return k; }, false, progress);
    ok = DecodeSelect(e) && ok;
    if (m_hasAlign && e->Align()) *e->Align() = m_align;
    e->SetActive(m_active);
    return ok;
}

bool CVazavEnginePacked::EncodeRange(CVazavUndoDocument* e, int first, int last)
{
    Clear();
    if (!e) return true;
    m_engine = e->NewShapeCopy();
    // Computed in 64 bits so that extreme bounds cannot overflow: first 2 and last 5 give 4
    // entries, while last below first gives none.
    const int count = BoundedCount(int64_t(last) - first + 1);
    for (int k = 0; k < count; ++k) {
        auto packed = std::make_unique<CVazavLayerPacked>(m_compress);
        if (!packed->Encode(e->LayerAt(int(int64_t(first) + k)), m_engine->LayerHost())) {
            Clear();
            return false;
        }
        m_layers.push_back(std::move(packed));
    }
    return true;
}

// Writes entry k to layer first + k. The stack, the active layer and the selection are left as
// they are.
bool CVazavEnginePacked::DecodeRange(CVazavUndoDocument* e, int first) const
{
    if (!e || !m_engine) return true;
    return DecodeLayers(e, [first](int k) { return int(int64_t(first) + k); }, false, nullptr);
}

// Entries follow the order of idx, so the same list has to come back for decoding.
bool CVazavEnginePacked::EncodeIndexed(CVazavUndoDocument* e, const std::vector<int>& idx, bool withSelect)
{
    Clear();
    if (!e) return true;
    m_engine = e->NewShapeCopy();
    const int count = BoundedCount(int64_t(idx.size()));
    for (int k = 0; k < count; ++k) {
        auto packed = std::make_unique<CVazavLayerPacked>(m_compress);
        if (!packed->Encode(e->LayerAt(idx[size_t(k)]), m_engine->LayerHost())) {
            Clear();
            return false;
        }
        m_layers.push_back(std::move(packed));
    }
    if (withSelect && EncodeSelect(e) < 0) {
        Clear();
        return false;
    }
    return true;
}

bool CVazavEnginePacked::DecodeIndexed(CVazavUndoDocument* e, const std::vector<int>& idx) const
{
    if (!e || !m_engine) return true;
    const size_t n = idx.size();
    // A list shorter than the snapshot yields -1 for the surplus: with three packed layers and two
    // indexes, entry 2 is skipped.
    bool ok = DecodeLayers(e, [&idx, n](int k) { return size_t(k) < n ? idx[size_t(k)] : -1; }, false,
                           nullptr);
    // Without a packed selection this step succeeds and changes nothing.
    return DecodeSelect(e) && ok;
}

bool CVazavEnginePacked::EncodeIndexedRect(CVazavUndoDocument* e, const std::vector<int>& idx,
                                           const NRECT& rect, bool withStart)
{
    Clear();
    if (!e) return true;
    m_engine = e->NewShapeCopy();
    const int count = BoundedCount(int64_t(idx.size()));
    for (int k = 0; k < count; ++k) {
        auto packed = std::make_unique<CVazavLayerPacked>(m_compress);
        if (!packed->EncodeRect(e->LayerAt(idx[size_t(k)]), m_engine->LayerHost(), rect, withStart)) {
            Clear();
            return false;
        }
        m_layers.push_back(std::move(packed));
    }
    return true;
}

bool CVazavEnginePacked::DecodeIndexedRect(CVazavUndoDocument* e, const std::vector<int>& idx) const
{
    if (!e || !m_engine) return true;
    const size_t n = idx.size();
    return DecodeLayers(e, [&idx, n](int k) { return size_t(k) < n ? idx[size_t(k)] : -1; }, true,
                        nullptr);
}

// Replaces the selection part alone; layers already packed stay. On failure m_select remains null.
int CVazavEnginePacked::EncodeSelect(CVazavUndoDocument* e)
{
    m_select.reset();
    m_selectWidth = m_selectHeight = m_selectKind = 0;
    if (!e) return 0;
    auto packer = std::make_unique<CTilePacker8>(m_compress);
    if (const CVazavSelect* s = e->CurrentSelect()) {
        const NRECT held = s->Mask().ColoredRect();
        if (!packer->Encode(s->Mask(), &held)) return -1;
        m_selectWidth = s->Mask().Width();
        m_selectHeight = s->Mask().Height();
        m_selectKind = s->Kind();
    }
    // A document without a selection keeps a packer that holds nothing, so that
    // the whole-document form still counts as complete.
    m_select = std::move(packer);
    return m_selectKind;
}

bool CVazavEnginePacked::DecodeSelect(CVazavUndoDocument* e) const
{
    if (!e || !m_select || !m_select->HasData()) return true;
    CVazavSelect* s = e->CurrentSelect();
    if (!s) return true;
    // Resizing empties the mask and sizes the pyramid levels to it.
    if (!s->Resize(m_selectWidth, m_selectHeight)) return false;
    const bool ok = m_select->Decode(s->Mask());
    // The outline region is read from the mask, so it is rebuilt after decoding. This also happens
    // when the stream was damaged, to match whatever the mask now holds.
    s->ResizeThumb();
    s->OnUpdate();
    s->Ants().Clear();
    s->Ants().GetRegion(&s->Mask());
    s->SetKind(m_selectKind);
    return ok;
}

uint64_t CVazavEnginePacked::Size() const
{
    uint64_t bytes = m_engine ? EngineBytes(*m_engine) : 0;
    if (m_select) bytes += uint64_t(m_select->Capacity());
    for (const auto& layer : m_layers) bytes += layer->Size();
    return bytes;
}

} // namespace zelk
