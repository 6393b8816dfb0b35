// One object of a 3D scene (a camera viewpoint, box, XZ plane, roof, stairway or
// imported mesh) with the description record of each kind, and the perspective
// camera. Y is up, objects stand on y = 0, lengths are in the scene's unit (shown
// as centimetres), rotations are radians and the camera's field of view degrees.
// The vector-layer file keeps the record fields under their own names.
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/core/vector3.h"
#include "zelk/scene3d/matrix44.h"
#include "zelk/scene3d/mesh3d.h"

#include <string>

namespace zelk {

// The object kinds; 6 is used by nothing but keeps its counter slot.
enum TPrimitive3D : int {
    Primitive3DNone = 0,
    Primitive3DCamera = 1,
    Primitive3DBox = 2,
    Primitive3DPlaneXZ = 3,
    Primitive3DRoof = 4,
    Primitive3DStairway = 5,
    Primitive3DObj = 7,
};

// A saved viewpoint: aim point, distance, angles (radians) and field of view
// (degrees).
struct TPrimitive3DCamera {
    double ax = 0.0, ay = 0.0, az = 0.0;
    double distance = 0.0;
    double rx = 0.0;
    double ry = 0.0;
    double rz = 0.0;
    double angle = 0.0;
    bool defaultCamera = false;
};

struct TPrimitive3DBox {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct TPrimitive3DPlane {
    double x = 0.0, z = 0.0;
    // Mesh cells along X and Z; not saved (the reader sets 1 and 1).
    int divx = 1, divz = 1;
    bool stage = false;
};

// The ridge runs along X at z = (0.5 - m) z, so 0.5 centres it.
struct TPrimitive3DRoof {
    double x = 0.0, y = 0.0, z = 0.0, m = 0.0;
};

// y and z are the height and depth of one step; n steps.
struct TPrimitive3DStairway {
    double x = 0.0, y = 0.0, z = 0.0;
    int n = 0;
};

// An imported mesh: the bounds of its vertices when it was set, the size it is
// shown at and the scale factors size / extent (1 on an axis of no extent).
struct TPrimitive3DObj {
    double minx = 0.0, maxx = 0.0, miny = 0.0, maxy = 0.0, minz = 0.0, maxz = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;
    double sx = 1.0, sy = 1.0, sz = 1.0;
};

class CCamera3D;

class CObject3D {
public:
    TPrimitive3D kind = Primitive3DNone;
    TPrimitive3DCamera camera;
    TPrimitive3DBox box;
    TPrimitive3DPlane plane;
    TPrimitive3DRoof roof;
    TPrimitive3DStairway stairway;
    TPrimitive3DObj obj;
    TBpp32 colour = MakeBpp32(0xFFFF0000u);
    bool visible = true;
    CVertices3D vertices;
    CMesh3D faces;
    std::wstring name;
    CVector3 position;
    double ry = 0.0;
    double rx = 0.0;
    double rz = 0.0;
    // Turns with the camera about the vertical axis (the renderer takes its ry).
    bool billboard = false;
    // Parts the renderer divides a face's longer and shorter edges into.
    int divlong = 1;
    int divshort = 1;

    static TBpp32 ColorDefault() { return MakeBpp32(0xFF40FF40u); }
    static TBpp32 ColorStage() { return MakeBpp32(0xFFD0D0D0u); }

    // Kind, records, name, placement, switches and colour, then Refresh; a mesh's
    // lists are copied after that. Nothing for a null src.
    void Copy(const CObject3D* src);
    // Rebuilds both lists from the record of the kind (empty for a camera, a mesh
    // or no kind) and the face normals.
    void Refresh();

    void SetBox(double x, double y, double z);
    // The stage flag stays as it was.
    void SetPlaneXZ(double x, double z, int divx, int divz);
    void SetRoof(double x, double y, double z, double m);
    void SetStairway(double x, double y, double z, int n);
    // The camera record from c, not the default; the lists are not touched.
    void SetCamera(const CCamera3D* c);
    // Copies the mesh in and shows it at the size x, y, z; no normals are computed.
    void SetObj(const CVertices3D* v, const CMesh3D* f, double x, double y, double z);
    // A new shown size for the mesh already held.
    void SetObj(double x, double y, double z);
    // A box mesh of those bounds in the object's colour, kind box; the box record
    // stays and no normals are computed.
    void SetBound(double minx, double maxx, double miny, double maxy, double minz, double maxz);
    // Moves the object up or down so that its lowest corner lies at height h; an
    // object without a valid face stays where it is.
    void SetBottom(double h);
    void MovePos(double dx, double dz)
    {
        position.x += dx;
        position.z += dz;
    }
    void MoveY(double dy) { position.y += dy; }

    bool IsStage() const { return kind == Primitive3DPlaneXZ && plane.stage; }
    bool CanDelete() const { return !IsStage(); }
    bool CanMove() const { return !IsStage() && kind != Primitive3DCamera; }

    // The placement about the origin, scaled for a mesh, with the object's own ry.
    void PlacementMatrix(C44Matrix* out) const;
};

// The perspective camera. The eye position always follows from aim, distance, rx
// and ry (SetAim); rz rolls the picture. Camera space looks along +z with +y up.
class CCamera3D {
public:
    CVector3 position;
    double ry = 0.0;
    double rx = 0.0;
    double rz = 0.0;
    // Field of view in degrees.
    double angle = 90.0;
    CVector3 aim;
    double distance = 600.0;

    CCamera3D() { Initialize(); }

    // Yaw 0, pitch -30 degrees, no roll, 90 degrees, aim at the origin from 600.
    void Initialize();
    void SetAim();
    void Set(const TPrimitive3DCamera& r);
    // The eight viewing values compared exactly; the default flag is not.
    bool IsSame(const TPrimitive3DCamera& r) const;
    void Copy(const CCamera3D* c);
};

} // namespace zelk
