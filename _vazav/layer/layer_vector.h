// The object list of a vector layer: up to 1024 owned objects in drawing order, the
// selection among them and the serial counter for the names of new objects. Here
// are the list and the members the layer calls; rendering and editing belong to the
// vector layer's own code.
#pragma once

#include "_vazav/layer/vector_object.h"
#include "zelk/core/class_array.h"

#include <climits>

namespace zelk {

class CVazavLayerVector {
public:
    using TObjectList = class_array_sel<CVazavVector, 1024>;

    CVazavLayerVector() = default;
    CVazavLayerVector(const CVazavLayerVector&) = delete;
    CVazavLayerVector& operator=(const CVazavLayerVector&) = delete;

    TObjectList& List() { return m_list; }
    const TObjectList& List() const { return m_list; }

    int Count() const { return m_count; }
    // The counter read from a document; negative values become 0.
    void SetCount(int n) { m_count = n < 0 ? 0 : n; }
    // The next serial number; it stays at the int maximum once it gets there.
    int IncCount()
    {
        if (m_count < INT_MAX) ++m_count;
        return m_count;
    }

private:
    TObjectList m_list;
    int m_count = 0;
};

} // namespace zelk
