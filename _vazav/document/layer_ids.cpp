// Layer ids, layer names and the queries that follow parent ids.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/layer_tree.h"
#include "zelk/core/string_util.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zelk {

namespace {

constexpr bool ValidLayerID(int64_t id) { return id >= 0 && id <= LAYER_ID_MAX; }

// The smallest value from *candidate up that the ascending list does not hold;
// *candidate and *k move past it.
int NextGap(const std::vector<int>& taken, size_t* k, int* candidate)
{
    for (;;) {
        while (*k < taken.size() && taken[*k] < *candidate) ++*k;
        if (*k < taken.size() && taken[*k] == *candidate) {
            ++*candidate;
            continue;
        }
        return (*candidate)++;
    }
}

} // namespace

int CVazavEngine::MaxLayerID() const
{
    int id = 0;
    for (int i = 0; i < LayerNum(); ++i)
        if (const CVazavLayer* layer = LayerAt(i)) id = std::max(id, layer->ID());
    return id;
}

int CVazavEngine::MinLayerID() const
{
    bool any = false;
    int id = NO_MIN_LAYER_ID;
    for (int i = 0; i < LayerNum(); ++i)
        if (const CVazavLayer* layer = LayerAt(i)) {
            id = any ? std::min(id, layer->ID()) : layer->ID();
            any = true;
        }
    return id;
}

int CVazavEngine::FindLayerIndexByID(int id) const
{
    if (id == LAYER_PARENT_NONE) return -1;
    for (int i = 0; i < LayerNum(); ++i)
        if (const CVazavLayer* layer = LayerAt(i); layer && layer->ID() == id) return i;
    return -1;
}

CVazavLayer* CVazavEngine::FindLayerByID(int id) { return LayerAt(FindLayerIndexByID(id)); }

const CVazavLayer* CVazavEngine::FindLayerByID(int id) const { return LayerAt(FindLayerIndexByID(id)); }

int CVazavEngine::NextLayerID() const
{
    const int top = MaxLayerID();
    if (top < LAYER_ID_MAX) return top + 1;
    std::vector<int> taken;
    for (int i = 0; i < LayerNum(); ++i)
        if (const CVazavLayer* layer = LayerAt(i)) taken.push_back(layer->ID());
    std::sort(taken.begin(), taken.end());
    size_t k = 0;
    int candidate = 0;
    return NextGap(taken, &k, &candidate);
}

// New ids go, each the highest id + 1, to the later holders of every shared id, ids
// taken in the order of their first holders and holders in index order: the order
// in which a scan over all ordered pairs of layers meets the duplicates. One sort
// gives that order. A holder of an id outside the range, the first one included,
// is renumbered in its turn as well.
void CVazavEngine::SanitizeLayerID()
{
    const int n = LayerNum();
    std::vector<std::pair<int, int>> byId; // (id, index)
    for (int i = 0; i < n; ++i)
        if (const CVazavLayer* layer = LayerAt(i)) byId.emplace_back(layer->ID(), i);
    std::sort(byId.begin(), byId.end());

    struct Run {
        int first;
        size_t begin, end;
    };
    std::vector<Run> runs;
    std::vector<int> kept;   // valid ids whose first holder keeps them, ascending
    std::vector<int> shared; // ids held more than once, ascending
    int top = 0;
    for (size_t b = 0; b < byId.size();) {
        size_t e = b + 1;
        while (e < byId.size() && byId[e].first == byId[b].first) ++e;
        const int id = byId[b].first;
        if (ValidLayerID(id)) {
            kept.push_back(id);
            top = std::max(top, id);
        }
        if (e - b > 1 && id != LAYER_PARENT_NONE) shared.push_back(id);
        runs.push_back(Run{byId[b].second, b, e});
        b = e;
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });

    constexpr int UNCHANGED = INT_MIN;
    std::vector<int> newId(size_t(n), UNCHANGED);
    int64_t next = int64_t(top) + 1;
    size_t gapCursor = 0;
    int gapCandidate = 0;
    for (const Run& run : runs)
        for (size_t j = run.begin; j < run.end; ++j) {
            if (j == run.begin && ValidLayerID(byId[j].first)) continue;
            // Once the range is used up, the smallest id nobody keeps.
            newId[byId[j].second] =
                next <= LAYER_ID_MAX ? int(next++) : NextGap(kept, &gapCursor, &gapCandidate);
        }

    // Every layer whose chain, as loaded, meets a layer inside a folder with a
    // shared id moves to the root: which of the holders was meant is unknown.
    const CLayerIDIndex ids(m_layers);
    const std::vector<int> parents = ParentIndices(m_layers, ids);
    std::vector<uint8_t> inShared(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        if (const CVazavLayer* layer = LayerAt(i))
            inShared[i] = std::binary_search(shared.begin(), shared.end(), layer->ParentID());
    const std::vector<uint8_t> toRoot = ReachesMarked(parents, inShared);

    for (int i = 0; i < n; ++i) {
        CVazavLayer* layer = LayerAt(i);
        if (!layer) continue;
        if (toRoot[i]) {
            layer->SetParentID(LAYER_PARENT_NONE);
        } else if (parents[i] >= 0 && newId[parents[i]] != UNCHANGED) {
            // The only holder of an id out of range: its contents follow it.
            layer->SetParentID(newId[parents[i]]);
        }
    }
    for (int i = 0; i < n; ++i)
        if (newId[i] != UNCHANGED) LayerAt(i)->SetID(newId[i]);
}

bool CVazavEngine::AdjustLayerID(CVazavLayer* layer, const CVazavEngine* src,
                                 const CVazavLayer* srcLayer, int base)
{
    if (!layer || !src || !srcLayer) return false;
    int64_t lo = NO_MIN_LAYER_ID, hi = NO_MIN_LAYER_ID;
    bool any = false;
    for (int i = 0; i < src->LayerNum(); ++i)
        if (const CVazavLayer* l = src->LayerAt(i)) {
            lo = any ? std::min<int64_t>(lo, l->ID()) : l->ID();
            hi = any ? std::max<int64_t>(hi, l->ID()) : l->ID();
            any = true;
        }

    const int64_t oldId = layer->ID();
    const int64_t parent = layer->ParentID();
    const bool parentInSrc =
        srcLayer->ParentID() != LAYER_PARENT_NONE && src->FindLayerIndexByID(srcLayer->ParentID()) >= 0;
    // Computed in 64 bits: base and the ids may lie anywhere in their range.
    int64_t newId = int64_t(base) + oldId - lo + 1;
    int64_t newParent = parentInSrc && parent != LAYER_PARENT_NONE ? parent + (newId - oldId)
                                                                   : LAYER_PARENT_NONE;
    if (!ValidLayerID(int64_t(base) + 1) || !ValidLayerID(int64_t(base) + 1 + (hi - lo))) {
        // The shift would leave the range: number by src's layer order instead,
        // which keeps the ids distinct and the folders' contents with them.
        const int at = src->FindLayerIndexByID(int(oldId));
        if (at < 0 || !ValidLayerID(int64_t(base) + src->LayerNum())) return false;
        newId = int64_t(base) + 1 + at;
        if (newParent != LAYER_PARENT_NONE) {
            const int parentAt = src->FindLayerIndexByID(int(parent));
            newParent = parentAt >= 0 ? int64_t(base) + 1 + parentAt : LAYER_PARENT_NONE;
        }
    }
    if (!ValidLayerID(newId)) return false;
    if (newParent != LAYER_PARENT_NONE && !ValidLayerID(newParent)) newParent = LAYER_PARENT_NONE;
    layer->SetID(int(newId));
    layer->SetParentID(int(newParent));
    return true;
}

std::vector<int> CVazavEngine::AffectedLayerIndex() const
{
    const int n = LayerNum();
    // Without any parent link nothing lies inside a folder: the selected layers are all
    // (the common case, asked many times by every menu refresh).
    bool nested = false;
    for (int i = 0; i < n && !nested; ++i)
        if (const CVazavLayer* layer = LayerAt(i)) nested = layer->ParentID() != LAYER_PARENT_NONE;
    if (!nested) {
        std::vector<int> list;
        for (int i = 0; i < n; ++i)
            if (LayerAt(i) && m_layers.selected(i)) list.push_back(i);
        return list;
    }
    std::vector<int> selectedIds;
    for (int i = 0; i < n; ++i)
        if (const CVazavLayer* layer = LayerAt(i); layer && m_layers.selected(i))
            selectedIds.push_back(layer->ID());
    std::sort(selectedIds.begin(), selectedIds.end());

    const CLayerIDIndex ids(m_layers);
    const std::vector<int> parents = ParentIndices(m_layers, ids);
    std::vector<uint8_t> inSelected(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        if (const CVazavLayer* layer = LayerAt(i); layer && layer->ParentID() != LAYER_PARENT_NONE)
            inSelected[i] = std::binary_search(selectedIds.begin(), selectedIds.end(), layer->ParentID());
    const std::vector<uint8_t> inside = ReachesMarked(parents, inSelected);

    std::vector<int> list;
    for (int i = 0; i < n; ++i)
        if (LayerAt(i) && (m_layers.selected(i) || inside[i])) list.push_back(i);
    return list;
}

std::vector<int> CVazavEngine::RootLayerIndices() const
{
    const int n = LayerNum();
    const CLayerIDIndex ids(m_layers);
    const std::vector<int> parents = ParentIndices(m_layers, ids);
    std::vector<uint8_t> atRoot(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        if (const CVazavLayer* layer = LayerAt(i)) atRoot[i] = layer->ParentID() == LAYER_PARENT_NONE;
    return WalkEnd(parents, atRoot);
}

int CVazavEngine::RootLayerIndex(int i) const
{
    if (i < 0 || i >= LayerNum()) return -1;
    return RootLayerIndices()[size_t(i)];
}

std::wstring CVazavEngine::NextLayerName(const std::wstring& base) const
{
    // Only numbers up to count + 1 can be the answer; mark those that are taken.
    const int n = LayerNum();
    std::vector<uint8_t> taken(size_t(n) + 2, 0);
    for (int i = 0; i < n; ++i) {
        const CVazavLayer* layer = LayerAt(i);
        if (!layer) continue;
        const std::wstring& name = layer->Name();
        if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0) continue;
        // The number as the name would be written: digits without a leading zero.
        const size_t digits = name.size() - base.size();
        if (digits > 5 || name[base.size()] == L'0') continue;
        int value = 0;
        bool number = true;
        for (size_t k = base.size(); k < name.size() && number; ++k) {
            number = name[k] >= L'0' && name[k] <= L'9';
            value = value * 10 + int(name[k] - L'0');
        }
        if (number && value <= n + 1) taken[size_t(value)] = 1;
    }
    int m = 1;
    while (taken[size_t(m)]) ++m;
    return base + IntToStringN(m);
}

} // namespace zelk
