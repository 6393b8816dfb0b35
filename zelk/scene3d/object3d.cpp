/*
 * Builds an object's vertices and faces from the record of its kind, places the object, and
 * derives a camera's eye point from aim, angles and distance. The primitive setters fill a record,
 * set kind and call Refresh, which discards both lists and builds them again. An imported mesh
 * cannot be rebuilt that way: its lists are the shape, and its record holds bounds, shown size and
 * scale. Placement leaves the vertices alone; it is a matrix, which SetBottom applies to find the
 * lowest corner.
 */
#include "zelk/scene3d/object3d.h"

#include "zelk/core/angle.h"

#include <algorithm>

namespace zelk {

namespace {

// size / extent; an axis of no extent (a flat mesh) keeps its scale 1.
double ScaleFor(double size, double lo, double hi)
{
    const double extent = hi - lo;
    return extent == 0.0 ? 1.0 : size / extent;
}

} // namespace

void CObject3D::Copy(const CObject3D* src)
{
    if (!src || src == this) return;
    kind = src->kind;
    camera = src->camera;
    box = src->box;
    plane = src->plane;
    roof = src->roof;
    stairway = src->stairway;
    obj = src->obj;
    name = src->name;
    position = src->position;
    ry = src->ry;
    rx = src->rx;
    rz = src->rz;
    billboard = src->billboard;
    divlong = src->divlong;
    divshort = src->divshort;
    colour = src->colour;
    visible = src->visible;
    // The builders read the records and the colour, so this has to follow the assignments above.
    Refresh();
    // Refresh empties a mesh; its lists are the object's only copy of the shape.
    if (kind == Primitive3DObj) {
        vertices.Copy(&src->vertices);
        faces.Copy(&src->faces);
    }
}

void CObject3D::Refresh()
{
    vertices.Clear();
    faces.Clear();
    switch (kind) {
    case Primitive3DBox:
        vertices.SetBox(box.x, box.y, box.z, colour);
        faces.SetBox4();
        break;
    case Primitive3DPlaneXZ:
        vertices.SetPlaneXZ(plane.x, plane.z, plane.divx, plane.divz, colour);
        faces.SetPlane4(plane.divx, plane.divz);
        break;
    case Primitive3DRoof:
        vertices.SetRoof(roof.x, roof.y, roof.z, roof.m, colour);
        faces.SetRoof();
        break;
    case Primitive3DStairway:
        vertices.SetStairway(stairway.x, stairway.y, stairway.z, stairway.n, colour);
        faces.SetStairway(stairway.n);
        break;
    default:
        break;
    }
    // Normals are computed from positions, so both lists must be complete here. For a kind without
    // a builder both are empty.
    faces.SetFaceNormal(&vertices);
}

// Refresh chooses the record by kind, so kind is set before the call; the other primitive setters
// keep this order.
void CObject3D::SetBox(double x, double y, double z)
{
    box.x = x;
    box.y = y;
    box.z = z;
    kind = Primitive3DBox;
    Refresh();
}

void CObject3D::SetPlaneXZ(double x, double z, int divx, int divz)
{
    plane.x = x;
    plane.z = z;
    plane.divx = divx;
    plane.divz = divz;
    kind = Primitive3DPlaneXZ;
    Refresh();
}

void CObject3D::SetRoof(double x, double y, double z, double m)
{
    roof.x = x;
    roof.y = y;
    roof.z = z;
    roof.m = m;
    kind = Primitive3DRoof;
    Refresh();
}

void CObject3D::SetStairway(double x, double y, double z, int n)
{
    stairway.x = x;
    stairway.y = y;
    stairway.z = z;
    stairway.n = n;
    kind = Primitive3DStairway;
    Refresh();
}

void CObject3D::SetCamera(const CCamera3D* c)
{
    camera.ax = c->aim.x;
    camera.ay = c->aim.y;
    camera.az = c->aim.z;
    camera.distance = c->distance;
    camera.rx = c->rx;
    camera.ry = c->ry;
    camera.rz = c->rz;
    camera.angle = c->angle;
    camera.defaultCamera = false;
    kind = Primitive3DCamera;
}

void CObject3D::SetObj(const CVertices3D* v, const CMesh3D* f, double x, double y, double z)
{
    vertices.Copy(v);
    faces.Copy(f);
    // The size overload divides by these bounds, so they are measured from the new vertices before
    // it runs.
    vertices.GetBound(&obj.minx, &obj.maxx, &obj.miny, &obj.maxy, &obj.minz, &obj.maxz);
    SetObj(x, y, z);
}

// A mesh reaching from -50 to 50 on X and shown at x = 200 gets sx = 200 / 100 = 2. The vertices
// stay unscaled, so repeated calls do not compound.
void CObject3D::SetObj(double x, double y, double z)
{
    obj.x = x;
    obj.y = y;
    obj.z = z;
    obj.sx = ScaleFor(x, obj.minx, obj.maxx);
    obj.sy = ScaleFor(y, obj.miny, obj.maxy);
    obj.sz = ScaleFor(z, obj.minz, obj.maxz);
    kind = Primitive3DObj;
}

void CObject3D::SetBound(double minx, double maxx, double miny, double maxy, double minz,
                         double maxz)
{
    vertices.Clear();
    faces.Clear();
    vertices.SetBound(minx, maxx, miny, maxy, minz, maxz, colour);
    // SetBound lays its corners in the box's order, which is why the box's faces fit them.
    faces.SetBox4();
    kind = Primitive3DBox;
}

void CObject3D::PlacementMatrix(C44Matrix* out) const
{
    // The position is left out so that SetBottom gets heights relative to it and can solve for
    // position.y directly.
    const CVector3 origin;
    if (kind == Primitive3DObj)
        out->SetRotorMatrixMul(&origin, rx, ry, rz, obj.sx, obj.sy, obj.sz);
    else
        out->SetRotorMatrix(&origin, rx, ry, rz);
}

// A box 100 high turned half over about X has its corners between y = -100 and 0, so h = 0 gives
// position.y = 0 - (-100) = 100. Vertices that no valid face names do not count.
void CObject3D::SetBottom(double h)
{
    C44Matrix m;
    PlacementMatrix(&m);
    const int count = vertices.Count();
    bool found = false;
    double low = 999999999.9;
    for (const CFace3D& f : faces.faces) {
        if (!CMesh3D::FaceValid(f, count)) continue;
        for (int k = 0; k < f.num; ++k) {
            CVector3 p;
            m.Transform(&vertices.Vertex(f.idx[k])->position, &p);
            low = std::min(low, p.y);
            found = true;
        }
    }
    // Without a corner there is no lowest point; the position stays as it was
    // rather than sinking by the search's start value.
    if (found) position.y = h - low;
}

void CCamera3D::Initialize()
{
    ry = 0.0;
    rx = -Rad(30.0);
    rz = 0.0;
    angle = 90.0;
    aim = CVector3();
    distance = 600.0;
    SetAim();
}

// With both angles 0, distance 600 and the aim at the origin, the eye lands at (0, 0, -600). Pitch
// comes before yaw: after a yaw of 90 degrees the direction would lie along X and a turn about X
// would not change it.
void CCamera3D::SetAim()
{
    CVector3 dir(0.0, 0.0, 1.0);
    dir.RotateArroundX(rx);
    dir.RotateArroundY(ry);
    dir.Mul(distance);
    position = aim;
    position.Sub(&dir);
}

void CCamera3D::Set(const TPrimitive3DCamera& r)
{
    rx = r.rx;
    ry = r.ry;
    rz = r.rz;
    angle = r.angle;
    aim.Set(r.ax, r.ay, r.az);
    distance = r.distance;
    SetAim();
}

// Exact comparison works because Set and SetCamera assign the values without arithmetic. The eye
// position is not compared, as it follows from the others.
bool CCamera3D::IsSame(const TPrimitive3DCamera& r) const
{
    return distance == r.distance && rx == r.rx && ry == r.ry && rz == r.rz && aim.x == r.ax &&
           aim.y == r.ay && aim.z == r.az && angle == r.angle;
}

void CCamera3D::Copy(const CCamera3D* c)
{
    if (!c || c == this) return;
    position = c->position;
    ry = c->ry;
    rx = c->rx;
    rz = c->rz;
    angle = c->angle;
    aim = c->aim;
    distance = c->distance;
    SetAim();
}

} // namespace zelk
