// One object of a vector layer and its serialisable properties. Here are the fields
// and members the layer calls; the objects' kinds, geometry and drawing belong to
// the vector objects' own code.
#pragma once

namespace zelk {

class CVazavCore;

enum TVectorType : int {
    VectorNone = 0,
    VectorRect = 1,
    VectorPoly = 2,
    VectorEllipse = 3,
    VectorFrame = 5,
    VectorFrameRect = 6,
    VectorImage = 7,
    VectorText = 8,
    VectorStroke = 9,
    VectorLine = 10,
    VectorComic = 11,
    Vector3D = 12
};

class CVazavVectorProp {
public:
    // Every kind but the comic page template can be moved.
    bool Movable() const { return m_type != VectorComic; }
    bool Rotable() const
    {
        return m_type == VectorPoly || m_type == VectorFrame || m_type == VectorStroke ||
               m_type == VectorLine;
    }

    TVectorType m_type = VectorNone;
    bool m_visible = true;
};

class CVazavVector {
public:
    CVazavVector() = default;
    CVazavVector(const CVazavVector&) = delete;
    CVazavVector& operator=(const CVazavVector&) = delete;

    CVazavCore* Core() const { return m_core; }
    CVazavVectorProp& Prop() { return m_prop; }
    const CVazavVectorProp& Prop() const { return m_prop; }
    bool Visible() const { return m_prop.m_visible; }
    // Marked by a cut that has not been pasted yet.
    bool Cut() const { return m_cut; }
    void SetCut(bool cut) { m_cut = cut; }

    // Becomes a copy of src belonging to core.
    void Copy(const CVazavVector* src, CVazavCore* core);

private:
    CVazavCore* m_core = nullptr;
    CVazavVectorProp m_prop;
    bool m_cut = false;
};

} // namespace zelk
