// Lookups over the parent-id tree of a layer stack: the walk up one layer's chain,
// and tables built once per operation, so that an operation over every layer stays
// O(n log n) whatever the shape of the document: deep nesting, duplicate ids or
// parent ids that form a cycle.
#pragma once

#include "_vazav/layer/layer.h"
#include "zelk/core/class_array.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zelk {

// Layer id to the lowest index holding it.
class CLayerIDIndex {
public:
    template <int N>
    explicit CLayerIDIndex(const class_array_sel<CVazavLayer, N>& layers)
    {
        m_sorted.reserve(size_t(layers.count()));
        for (int i = 0; i < layers.count(); ++i)
            if (const CVazavLayer* layer = layers.item(i)) m_sorted.emplace_back(layer->ID(), i);
        Sort();
    }

    // The lowest index of a layer with the id; -1 for none and for id -1.
    int First(int id) const;

private:
    void Sort();

    std::vector<std::pair<int, int>> m_sorted;
};

// Per layer, the index of the folder its parent id names: -1 at the root, for an
// empty slot and for a parent id that names no layer.
template <int N>
std::vector<int> ParentIndices(const class_array_sel<CVazavLayer, N>& layers, const CLayerIDIndex& ids)
{
    std::vector<int> parent(size_t(layers.count()), -1);
    for (int i = 0; i < layers.count(); ++i)
        if (const CVazavLayer* layer = layers.item(i))
            if (layer->ParentID() != LAYER_PARENT_NONE) parent[i] = ids.First(layer->ParentID());
    return parent;
}

// For every x, whether the walk x, next[x], next[next[x]], ... (ending at -1) meets
// a node with marked set. A walk caught in a cycle without a marked node is false.
std::vector<uint8_t> ReachesMarked(const std::vector<int>& next, const std::vector<uint8_t>& marked);

// For every x, the node where the walk from x ends: the first node with endHere
// set; -1 when the walk reaches next -1 first or is caught in a cycle.
std::vector<int> WalkEnd(const std::vector<int>& next, const std::vector<uint8_t>& endHere);

enum class TChainEnd { Root, Broken, Stopped };

// Visits the folders enclosing layer i, nearest first, until visit returns false.
// Root: the chain reached parent -1; Broken: a parent id named no layer, or the
// walk went round a cycle (it takes at most as many steps as there are layers).
template <class Engine, class Visit>
TChainEnd WalkFolders(const Engine& engine, int i, Visit visit)
{
    const CVazavLayer* layer = engine.LayerAt(i);
    if (!layer) return TChainEnd::Broken;
    int parent = layer->ParentID();
    for (int steps = 0; steps < engine.LayerNum(); ++steps) {
        if (parent == LAYER_PARENT_NONE) return TChainEnd::Root;
        const int p = engine.FindLayerIndexByID(parent);
        if (p < 0) return TChainEnd::Broken;
        if (!visit(p)) return TChainEnd::Stopped;
        parent = engine.LayerAt(p)->ParentID();
    }
    return parent == LAYER_PARENT_NONE ? TChainEnd::Root : TChainEnd::Broken;
}

} // namespace zelk
