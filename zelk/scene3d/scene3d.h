// The 3D reference scene a vector object carries: its object list and the scene
// that binds a camera to that list. Only what the vector objects rely on is here:
// the list copies deeply and owns its objects; the scene copies, binds to a list,
// knows whether the perspective guide is on, and draws into a picture and an
// overlay. Meshes are not drawn yet: Rasterlize leaves both images as filled, so
// the overlay keeps its key colour wherever no guide line falls.
#pragma once

#include "zelk/core/class_array.h"
#include "zelk/core/image.h"
#include "zelk/core/rect.h"

#include <string>
#include <vector>

namespace zelk {

// One object of a scene: its name, its mesh (triangle indices) and its vertices.
struct CObject3D {
    std::wstring m_name;
    std::vector<int> m_mesh;
    std::vector<float> m_vertices;
};

class CObjects3DList {
public:
    static constexpr int CAPACITY = 1024;

    CObjects3DList() = default;
    CObjects3DList(const CObjects3DList&) = delete;
    CObjects3DList& operator=(const CObjects3DList&) = delete;

    int Count() const { return m_objects.count(); }
    CObject3D* Item(int i) const { return m_objects.item(i); }
    // A new empty object at the end; null when the list is full.
    CObject3D* Add() { return m_objects.add(); }
    // Every object of other copied, the objects held before deleted first.
    void Copy(const CObjects3DList& other);

private:
    class_array<CObject3D, CAPACITY> m_objects;
};

class CScene3D {
public:
    CScene3D() = default;
    CScene3D(const CScene3D&) = delete;
    CScene3D& operator=(const CScene3D&) = delete;

    // The camera and drawing state of other; the list binding stays.
    void Copy(const CScene3D& other);
    // Binds the scene to list (not owned; may be null).
    void Initialize(CObjects3DList* list) { m_list = list; }
    CObjects3DList* List() const { return m_list; }

    bool GuideActive() const { return m_guide; }
    void SetGuideActive(bool on) { m_guide = on; }

    // Draws the scene into picture and its guide lines into overlay within rect.
    // Nothing is drawn yet; true when both images are at least rect's size.
    bool Rasterlize(CImage32* picture, CImage32* overlay, const NRECT& rect) const;

private:
    CObjects3DList* m_list = nullptr;
    bool m_guide = false;
};

} // namespace zelk
