// The shape of a 3D scene object: a vertex list and a face list in object
// coordinates, and the builders of the primitives (box, XZ plane, roof, stairway,
// axis-aligned bound). Primitives stand on y = 0 and are centred on the Y axis in
// X and Z, except the stairway, which starts at z = 0 and climbs towards +z.
//
// Winding: a face's normal is (p1 - p0) x (p2 - p1) over its first three corners,
// normalised. Box, roof, stairway and bound faces point out of the solid; XZ plane
// faces have the normal (0, -1, 0).
//
// Faces may come from files and name vertices that do not exist. Such a face (or
// one that is neither a triangle nor a quad) is not valid: every user of faces
// skips it (FaceValid), and DropBadFaces removes them.
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/core/vector3.h"

#include <vector>

namespace zelk {

struct CVertex3D {
    CVector3 position;
    CVector3 normal;
    TBpp32 colour = MakeBpp32(0xFF000000u);
    double s = 0.0;
    double t = 0.0;
};

class CVertices3D {
public:
    std::vector<CVertex3D> vertices;
    // The extent axes: 0 X, 1 Y, 2 Z, -1 none (see AddClose).
    int longAxis = -1;
    int shortAxis = -1;
    int flatAxis = -1;

    int Count() const { return int(vertices.size()); }
    // All vertices gone, the axes -1.
    void Clear();
    // A copy of src's vertices, then AddClose.
    void Copy(const CVertices3D* src);
    // Null outside the list.
    CVertex3D* Vertex(int i);
    const CVertex3D* Vertex(int i) const;

    void Add(const CVertex3D* v);
    // A vertex at the origin, normal (0, 0, 0), opaque black.
    CVertex3D* Add();
    CVertex3D* Add(double x, double y, double z, double nx, double ny, double nz, TBpp32 colour,
                   double s, double t);
    // The normal is the position scaled to length 1 ((0, 0, 0) at the origin).
    CVertex3D* Add(double x, double y, double z, TBpp32 colour, double s, double t);
    // The same in grey 0xFF808080.
    CVertex3D* Add(double x, double y, double z);

    // Recomputes the extent axes: longAxis and shortAxis are the axes of the strictly
    // largest and smallest extent (-1 on a shared one), flatAxis the last axis of
    // extent exactly 0.
    void AddClose();

    // The mean position; (0, 0, 0) for an empty list.
    void GetGravity(double* x, double* y, double* z) const;
    // Bounds on each axis; with no vertices nothing is written.
    void GetBound(double* minx, double* maxx, double* miny, double* maxy, double* minz,
                  double* maxz) const;

    // These change positions only: normals, colours and the axes stay.
    // The farthest vertex from the origin moves to distance len.
    void Normalize(double len);
    void Mul(double sx, double sy, double sz);
    void Move(double dx, double dy, double dz);
    // The mean position subtracted.
    void Center();
    // Mirrored inside the bounding box on the chosen axes.
    void Mirror(bool bx, bool by, bool bz);
    // A quarter turn about each chosen axis, X first, then Y, then Z.
    void Rotate90(bool bx, bool by, bool bz);

    void SetBox(double w, double h, double d, TBpp32 colour);
    // (nx + 1)(nz + 1) grid points, row j = 0 ... nz outer; nothing for a count
    // below 1 or above PLANE_MAX_CELLS.
    void SetPlaneXZ(double w, double d, int nx, int nz, TBpp32 colour);
    // The ridge runs along X at z = (0.5 - m) z.
    void SetRoof(double x, double y, double z, double m, TBpp32 colour);
    // Eight vertices per step of height y and depth z; n is taken to at most
    // STAIRWAY_MAX_STEPS.
    void SetStairway(double x, double y, double z, int n, TBpp32 colour);
    // The box's eight corners for the given bounds, in the box's order.
    void SetBound(double minx, double maxx, double miny, double maxy, double minz, double maxz,
                  TBpp32 colour);

    // Bounds that keep a hostile record from building a mesh without end.
    static constexpr int PLANE_MAX_CELLS = 1024;
    static constexpr int STAIRWAY_MAX_STEPS = 10000;
};

struct CFace3D {
    // 3 or 4 in a valid face; 0 in one made without values.
    int num = 0;
    // In a triangle idx[3] is 0 and plays no part.
    int idx[4] = {0, 0, 0, 0};
    CVector3 normal;
};

class CMesh3D {
public:
    std::vector<CFace3D> faces;

    int Count() const { return int(faces.size()); }
    void Clear() { faces.clear(); }
    void Copy(const CMesh3D* src);
    CFace3D* Face(int i);
    const CFace3D* Face(int i) const;

    CFace3D* Add(const CFace3D* f);
    CFace3D* Add();
    CFace3D* Add(int a, int b, int c);
    CFace3D* Add(int a, int b, int c, int d);

    // Every face builder removes all faces first; the counts must be those given to
    // the vertex builder of the same name.
    void SetBox3();
    void SetBox4();
    void SetPlane4(int nx, int nz);
    void SetRoof();
    void SetStairway(int n);

    // Every valid face's unit normal from the positions in v; an invalid or
    // degenerate face gets (0, 0, 0).
    void SetFaceNormal(const CVertices3D* v);
    // Quads swap their second and fourth corner, triangles their first and third.
    void Inverse();

    // A triangle or quad whose corners all name vertices of a list of count.
    static bool FaceValid(const CFace3D& f, int count);
    // Removes the faces that are not valid for v; the number removed.
    int DropBadFaces(const CVertices3D* v);
};

} // namespace zelk
