// The renderer state of one 3D scene: the viewing camera, the object list it
// draws (not owned), the options the document stores (culling, shadowing) and the
// projection of camera-space points into a screen rectangle of a 32-bit image.
//
// Camera space: the eye at the origin looking along +z, x right, y up; points in
// front have z > 0. Screen y runs downwards. The world-to-camera matrix undoes the
// eye position, then ry, then rx; the roll rz is applied on the screen.
//
// The whole-scene render draws a perspective wireframe (no depth buffer: objects
// far to near, later lines over earlier ones): a horizon, each face's edges, the
// division lines of quads, ground shadows into a separate image, and for the
// selected (current) object its axis labels and the screen geometry of its edge
// directions, which the perspective brush guide snaps to.
//
// Hostile scenes: faces naming missing vertices are skipped, non-finite points
// draw nothing, division counts are taken to at most DIV_MAX and every screen
// position is bounded in floating point before it becomes an int.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/rect.h"
#include "zelk/core/vector3.h"
#include "zelk/scene3d/matrix44.h"
#include "zelk/scene3d/object3d.h"
#include "zelk/scene3d/objects3d_list.h"

#include <cstdint>
#include <vector>

namespace zelk {

class CScene3D : public CCamera3D {
public:
    // The list drawn; not owned.
    CObjects3DList* objects = nullptr;
    // Axis-label pictures drawn at edge midpoints of the selected object (key colour
    // opaque blue); not owned, may stay null.
    const CImage32* labelX = nullptr;
    const CImage32* labelY = nullptr;
    const CImage32* labelZ = nullptr;
    // Filled by Rasterlize, in the projection rectangle's coordinates: where pairs
    // of opposite edges of the selected object meet, and the screen directions
    // (radians) of the pairs that stay parallel. Not de-duplicated.
    std::vector<CVector2<double>> vanishingPoints;
    std::vector<double> parallelAngles;
    // Objects other than the selected one drawn faded, with grey shadows (while the
    // perspective guide is active).
    bool fadeUnselected = false;
    double nearZ = 2.0;
    // Skip faces of boxes, roofs and meshes that face away.
    bool culling = false;
    bool shadowing = true;
    // The projection of the last operation: rectangle, pixels per unit (the
    // rectangle's diagonal), cot(angle / 2) and the roll.
    NRECT showRect = NRECT(0, 0, 640, 480);
    double scale = 0.0;
    double focal = 1.0;
    double roll = 0.0;

    // The most division lines across one face; the editor offers no more.
    static constexpr int DIV_MAX = 100;

    // The pixels Rasterlize may touch (a line counts its longer side within the
    // image, a shadow the rows and columns of its box within the image); past it the
    // drawing stops and Rasterlize answers false. A document read from a file asks
    // for no more than its reader allows.
    uint64_t workLimit = UINT64_MAX;
    // What the last Rasterlize touched, up to where it stopped.
    uint64_t WorkDone() const { return m_work; }
    bool WorkStopped() const { return m_stopped; }

    CScene3D() = default;
    CScene3D(const CScene3D&) = delete;
    CScene3D& operator=(const CScene3D&) = delete;

    // The camera (eye recomputed) and the two stored options of other.
    void Copy(const CScene3D* other);
    using CCamera3D::Initialize;
    void Initialize(CObjects3DList* list) { objects = list; }

    void SetShowRect(const NRECT& rect);
    // No near test; a point at z = 0 lands on the rectangle's centre.
    CVector2<double> ToScreen(const CVector3& p) const;
    // Clips the segment against the near plane (a point at nearZ is in front);
    // false when both ends lie behind it.
    bool NearClip(CVector3* a, CVector3* b) const;
    void World2CameraMatrix(C44Matrix* out) const;
    // Billboards take the scene's ry; meshes are scaled by their record.
    void Object2WorldMatrix(const CObject3D* object, C44Matrix* out) const;

    // style 1: one pixel; 2: two pixels across; others nothing. The int is the
    // index of the face being drawn and is not used.
    void DrawLine3D(CImage32* image, int face, const CVector3& a, const CVector3& b,
                    TBpp32 colour, int style) const;
    void DrawLine2D(CImage32* image, int face, const CVector2<double>& p,
                    const CVector2<double>& q, TBpp32 colour, int style) const;
    // count - 1 lines across the quad a0 a1 b1 b0, parallel to a0 b0; every tenth
    // slightly darker.
    void DrawLineDiv(CImage32* image, int face, const CVector3& a0, const CVector3& a1,
                     const CVector3& b0, const CVector3& b1, TBpp32 colour, int count) const;
    // Nothing when a point lies behind the near plane.
    void FillShadow(CImage32* image, const CVector3* points, int n, TBpp32 colour) const;
    // Label index (0 X, 1 Y, 2 Z) at the projected midpoint of a and b.
    void DrawXYZ(CImage32* image, const CVector3& a, const CVector3& b, int index) const;
    // The axis along which a and b differ most (ties to the later axis).
    static int GetAxis(const CVector3& a, const CVector3& b);
    static int OtherAxis(int i, int j);

    // Draws every object into colour and their shadows into shadow (filled by the
    // caller with opaque red, composed afterwards with that key colour); refills the
    // collected lists. False, drawing nothing, without a list or a colour image;
    // false, part drawn, when the drawing would pass workLimit.
    bool Rasterlize(CImage32* colour, CImage32* shadow, const NRECT& rect);
    void RasterlizeObject(CImage32* image, const NRECT& rect, const CObject3D* object,
                          bool selected);
    void RasterlizeShadow(CImage32* image, const NRECT& rect, const CObject3D* object,
                          bool selected);
    // The object whose face of least mean camera depth holds (x, y) strictly inside;
    // the stage when nothing else is hit; -1 for none.
    int ObjectIndex(const NRECT& rect, int x, int y);

private:
    // Adds the pixels a step will touch; false, nothing added, past workLimit.
    bool Spend(uint64_t pixels) const;

    mutable uint64_t m_work = 0;
    mutable bool m_stopped = false;

    // Projection set-up and the world-to-camera matrix, as every operation starts.
    void Begin(const NRECT& rect, C44Matrix* world);
    bool IsSelected(const CObject3D* object) const;
    void CollectDirections(const CVector3* v);
};

} // namespace zelk
