// Copying layers within the stack, removing them, and copying the selected ones
// into a document of their own.
//
// A folder is always taken together with exactly the layers whose parent chain
// reaches it, found by parent ids, never as a run of neighbours assumed to be its
// block: in a document whose relations are damaged the two differ, and removing or
// copying the neighbours would take unrelated layers along.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/layer_tree.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <utility>

namespace zelk {

namespace {

// The position in list of the first layer carrying each id.
class CListIDs {
public:
    explicit CListIDs(const std::vector<CVazavLayer*>& list)
    {
        for (size_t j = 0; j < list.size(); ++j) m_sorted.emplace_back(list[j]->ID(), int(j));
        std::sort(m_sorted.begin(), m_sorted.end());
    }
    // -1 when no layer of the list carries id.
    int Find(int id) const
    {
        const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), std::make_pair(id, INT_MIN));
        return it != m_sorted.end() && it->first == id ? it->second : -1;
    }

private:
    std::vector<std::pair<int, int>> m_sorted;
};

// n ids no layer carries: upward from the highest id in use and, once the id range
// is used up, the lowest free ones.
std::vector<int> FreshIDs(const CVazavEngine& e, size_t n)
{
    std::vector<int> ids;
    const int top = e.MaxLayerID();
    for (int64_t id = int64_t(top) + 1; id <= LAYER_ID_MAX && ids.size() < n; ++id) ids.push_back(int(id));
    std::vector<int> taken;
    for (int i = 0; i < e.LayerNum(); ++i) taken.push_back(e.LayerAt(i)->ID());
    std::sort(taken.begin(), taken.end());
    size_t k = 0;
    for (int id = 0; ids.size() < n && id <= top; ++id) {
        while (k < taken.size() && taken[k] < id) ++k;
        if (k == taken.size() || taken[k] != id) ids.push_back(id);
    }
    return ids;
}

// Copy j of sources (bottom to top) goes to top + 1 + j with ids[j] and parents[j];
// at a full stack it and the copies after it are not made. The insertions leave the
// last copy current and the only one selected.
// When memory runs out for one of them, none stays (as InsertCopy).
void InsertCopies(CVazavEngine& e, const std::vector<CVazavLayer*>& sources, int top,
                  const std::vector<int>& ids, const std::vector<int>& parents)
{
    e.InsertAllOrNone(sources.size(), [&](auto&& keep) {
        for (size_t j = 0; j < sources.size(); ++j) {
            CVazavLayer* copy = e.InsertCopy(top + 1 + int(j), sources[j]);
            if (!copy) return;
            keep(copy);
            copy->SetID(ids[j]);
            copy->SetParentID(parents[j]);
            copy->SetEdited(true);
        }
    });
}

std::vector<CVazavLayer*> LayersAt(const CVazavEngine& e, const std::vector<int>& indices)
{
    std::vector<CVazavLayer*> list;
    list.reserve(indices.size());
    for (int i : indices) list.push_back(e.LayerAt(i));
    return list;
}

// Every layer whose parent id names no layer moves to the root.
void RootOrphans(CVazavEngine& e)
{
    const CLayerIDIndex ids(e.Layers());
    for (int i = 0; i < e.LayerNum(); ++i) {
        CVazavLayer* layer = e.LayerAt(i);
        if (layer->ParentID() != LAYER_PARENT_NONE && ids.First(layer->ParentID()) < 0)
            layer->SetParentID(LAYER_PARENT_NONE);
    }
}

} // namespace

// ================================================================ duplicating

CVazavLayer* CVazavEngine::InsertCopy(int pos, const CVazavLayer* source)
{
    const NStackMark mark = StackMark();
    CVazavLayer* copy = InsertLayer(pos);
    if (!copy) return nullptr;
    try {
        if (!copy->Copy(source, this)) throw std::bad_alloc();
    } catch (...) {
        TakeOutLayers({copy}, mark);
        throw;
    }
    return copy;
}

CVazavEngine::NStackMark CVazavEngine::StackMark() const
{
    NStackMark mark;
    mark.current = LayerNum() > 0 ? ActiveIndex() : -1;
    for (int i = 0; i < LayerNum(); ++i) mark.selected.push_back(m_layers.selected(i));
    return mark;
}

void CVazavEngine::TakeOutLayers(const std::vector<const CVazavLayer*>& layers, const NStackMark& mark)
{
    for (int i = LayerNum() - 1; i >= 0; --i)
        if (std::find(layers.begin(), layers.end(), LayerAt(i)) != layers.end()) m_layers.erase(i);
    if (LayerNum() == 0) return;
    m_layers.set_current(std::clamp(mark.current, 0, LayerNum() - 1));
    for (int i = 0; i < LayerNum(); ++i)
        m_layers.set_selected(i, i < int(mark.selected.size()) && mark.selected[size_t(i)]);
    m_layers.select_adjust();
    SetActive();
}

bool CVazavEngine::CanSimpleDuplicate() const
{
    const CVazavLayer* layer = ActiveLayer();
    return layer && (!layer->IsFolder() || BelongLayerIndex(ActiveIndex()).empty());
}

CVazavLayer* CVazavEngine::DuplicateLayer(int* position)
{
    const CVazavLayer* source = ActiveLayer();
    if (!source) return nullptr;
    const int current = ActiveIndex();
    if (!CanSimpleDuplicate()) {
        // The contents bottom to top, then the folder, copied above the highest of them.
        std::vector<int> block = BelongLayerIndex(current);
        const int top = std::max(current, block.back());
        block.push_back(current);
        DuplicateLayer(LayersAt(*this, block), top);
        // The hooks follow the folder copy that is now current, as for a single copy:
        // the working copies, and the frame and onion skin of an animation.
        SetActive(ActiveIndex());
        return nullptr;
    }
    CVazavLayer* copy = InsertCopy(current + 1, source);
    if (!copy) return nullptr;
    if (position) *position = current + 1;
    copy->SetID(NextLayerID());
    copy->UpdateHistogram();
    copy->SetEdited(true);
    SetActive(ActiveIndex());
    return copy;
}

// The ids move by one offset past the highest id in use, so the copies' relations
// mirror the sources'. Should that leave the id range, fresh ids are taken instead
// and the parents follow them through the same mapping.
void CVazavEngine::DuplicateLayer(const std::vector<CVazavLayer*>& list, int top)
{
    if (list.empty() || std::find(list.begin(), list.end(), nullptr) != list.end()) return;
    int minID = INT_MAX, maxID = INT_MIN;
    for (const CVazavLayer* layer : list) {
        minID = std::min(minID, layer->ID());
        maxID = std::max(maxID, layer->ID());
    }
    const int64_t offset = int64_t(MaxLayerID()) + 1 - minID;
    std::vector<int> ids;
    if (int64_t(maxID) + offset <= LAYER_ID_MAX) {
        for (const CVazavLayer* layer : list) ids.push_back(int(layer->ID() + offset));
    } else {
        ids = FreshIDs(*this, list.size());
    }
    const CListIDs positions(list);
    std::vector<int> parents;
    for (size_t j = 0; j < list.size(); ++j) {
        const int parent = list[j]->ParentID();
        const int l = j + 1 < list.size() ? positions.Find(parent) : -1;
        parents.push_back(l >= 0 ? ids[l] : parent);
    }
    InsertCopies(*this, list, top, ids, parents);
}

void CVazavEngine::DuplicateLayerSelected()
{
    const std::vector<int> affected = AffectedLayerIndex();
    if (affected.empty()) return;
    const std::vector<CVazavLayer*> sources = LayersAt(*this, affected);
    const int top = affected.back();
    const int topParent = LayerAt(top)->ParentID();
    const std::vector<int> ids = FreshIDs(*this, sources.size());
    const CListIDs positions(sources);
    std::vector<int> parents;
    for (const CVazavLayer* source : sources) {
        const int l = positions.Find(source->ParentID());
        parents.push_back(l >= 0 ? ids[l] : topParent);
    }
    InsertCopies(*this, sources, top, ids, parents);
    SetActive(ActiveIndex());
}

// ================================================================ removing

void CVazavEngine::RemoveLayer(int index)
{
    const CVazavLayer* layer = LayerAt(index);
    if (!layer) return;
    std::vector<int> doomed;
    if (layer->IsFolder()) doomed = BelongLayerIndex(index);
    doomed.push_back(index);
    std::sort(doomed.begin(), doomed.end());
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) m_layers.erase(*it);
    if (LayerNum() > 0) SetActive(ActiveIndex());
}

void CVazavEngine::RemoveLayerSelected(bool removeAll)
{
    const std::vector<int> affected = AffectedLayerIndex();
    if (!removeAll && int(affected.size()) == LayerNum()) return;
    for (auto it = affected.rbegin(); it != affected.rend(); ++it) m_layers.erase(*it);
    if (LayerNum() == 0) return;
    RootOrphans(*this);
    SetActive(ActiveIndex());
}

// ================================================================ copying the selection

void CVazavEngine::CopySelected(CVazavEngine& src)
{
    if (&src == this) return;
    CVazavCore::Copy(src);
    Initialize(src.Width(), src.Height());
    CVazavSelect* select = src.SelectAt(0);
    CImageTile<CImage8>* mask = select ? &select->Mask() : nullptr;
    for (int i : src.AffectedLayerIndex()) {
        CVazavLayer* layer = AppendLayer(nullptr);
        if (!layer) break;
        // A partial copy would be pasted as if it were whole.
        if (!layer->Copy(src.LayerAt(i), this)) throw std::bad_alloc();
        layer->ApplySelect(mask);
    }
    if (LayerNum() == 0) Initialize(src.Width(), src.Height(), Layer32Bpp);
    // A copied layer whose folder was not copied is a root layer of the new document.
    RootOrphans(*this);
    ClearSelect();
    AddSelect(Width(), Height());
    // With a selection the new document is its bounding box.
    if (mask) {
        const NRECT bounds = mask->ColoredRectDetail();
        if (!bounds.IsNull()) Trim(&bounds, true, nullptr);
    }
    SetActive(LayerNum() - 1);
}

} // namespace zelk
