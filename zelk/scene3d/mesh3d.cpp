/*
 * Builds and edits vertex lists and, separately, the faces that index them. Each shape comes as a
 * pair, one call on the vertices and one on the mesh, which agree only through the order in which
 * vertices are added and through equal cell or step counts. The shape setters clear first, and
 * those for vertices end with AddClose, which classifies the extents. Faces hold plain indexes
 * that are not checked when added; FaceValid tests them later against a vertex count.
 */
#include "zelk/scene3d/mesh3d.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr uint32_t GREY = 0xFF808080u;

// Both halves of a stairway pass their count through this cap, so the faces never refer to steps
// the vertices left out.
int StairSteps(int n) { return std::min(n, CVertices3D::STAIRWAY_MAX_STEPS); }

bool PlaneCellsOk(int nx, int nz)
{
    return nx >= 1 && nz >= 1 && nx <= CVertices3D::PLANE_MAX_CELLS &&
           nz <= CVertices3D::PLANE_MAX_CELLS;
}

} // namespace

void CVertices3D::Clear()
{
    vertices.clear();
    longAxis = shortAxis = flatAxis = -1;
}

void CVertices3D::Copy(const CVertices3D* src)
{
    // Without this test, copying a list onto itself would clear it before reading it. A null
    // source leaves the list empty.
    if (src == this) return;
    Clear();
    if (src) vertices = src->vertices;
    AddClose();
}

CVertex3D* CVertices3D::Vertex(int i)
{
    return i >= 0 && i < Count() ? &vertices[size_t(i)] : nullptr;
}

const CVertex3D* CVertices3D::Vertex(int i) const
{
    return i >= 0 && i < Count() ? &vertices[size_t(i)] : nullptr;
}

void CVertices3D::Add(const CVertex3D* v) { vertices.push_back(*v); }

// The returned pointer goes into the vector's storage, so a later Add may invalidate it.
CVertex3D* CVertices3D::Add()
{
    vertices.emplace_back();
    return &vertices.back();
}

CVertex3D* CVertices3D::Add(double x, double y, double z, double nx, double ny, double nz,
                            TBpp32 colour, double s, double t)
{
    CVertex3D* v = Add();
    v->position.Set(x, y, z);
    v->normal.Set(nx, ny, nz);
    v->colour = colour;
    v->s = s;
    v->t = t;
    return v;
}

CVertex3D* CVertices3D::Add(double x, double y, double z, TBpp32 colour, double s, double t)
{
    // The normal is the direction from the origin to the vertex, as on a sphere around the origin,
    // and not that of a face.
    CVector3 n(x, y, z);
    n.SetSize(1.0);
    return Add(x, y, z, n.x, n.y, n.z, colour, s, t);
}

CVertex3D* CVertices3D::Add(double x, double y, double z)
{
    return Add(x, y, z, MakeBpp32(GREY), 0.0, 0.0);
}

// The comparisons are strict, so a tie names no axis: extents 4, 2, 0 give long 0, short 2 and
// flat 2, while a cube leaves all three at -1. When several extents are exactly 0, the last one is
// taken as flat. Scaling or turning the vertices does not refresh the result; it stays until the
// next AddClose.
void CVertices3D::AddClose()
{
    longAxis = shortAxis = flatAxis = -1;
    double minx, maxx, miny, maxy, minz, maxz;
    if (vertices.empty()) return;
    GetBound(&minx, &maxx, &miny, &maxy, &minz, &maxz);
    const double e[3] = {std::fabs(maxx - minx), std::fabs(maxy - miny), std::fabs(maxz - minz)};
    for (int a = 0; a < 3; ++a) {
        const double p = e[(a + 1) % 3], q = e[(a + 2) % 3];
        if (e[a] > p && e[a] > q) longAxis = a;
        if (e[a] < p && e[a] < q) shortAxis = a;
        if (e[a] == 0.0) flatAxis = a;
    }
}

// The mean counts vertices, not area, so x values 0, 0 and 3 give 1 and not the middle 1.5. Center
// moves this point to the origin.
void CVertices3D::GetGravity(double* x, double* y, double* z) const
{
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (const CVertex3D& v : vertices) {
        sx += v.position.x;
        sy += v.position.y;
        sz += v.position.z;
    }
    // The mean of nothing is the origin, not a division by zero.
    const double n = vertices.empty() ? 1.0 : double(vertices.size());
    *x = sx / n;
    *y = sy / n;
    *z = sz / n;
}

void CVertices3D::GetBound(double* minx, double* maxx, double* miny, double* maxy, double* minz,
                           double* maxz) const
{
    // On an empty list the outputs stay unwritten, so callers test for that before they use them.
    if (vertices.empty()) return;
    CVector3 lo = vertices[0].position, hi = lo;
    for (const CVertex3D& v : vertices) {
        lo.x = std::min(lo.x, v.position.x);
        lo.y = std::min(lo.y, v.position.y);
        lo.z = std::min(lo.z, v.position.z);
        hi.x = std::max(hi.x, v.position.x);
        hi.y = std::max(hi.y, v.position.y);
        hi.z = std::max(hi.z, v.position.z);
    }
    *minx = lo.x;
    *maxx = hi.x;
    *miny = lo.y;
    *maxy = hi.y;
    *minz = lo.z;
    *maxz = hi.z;
}

void CVertices3D::Normalize(double len)
{
    // The scale is set by the vertex farthest from the origin, not by the bounding box: with that
    // one at distance 5 and len 10, all positions double. Vertices that all sit at the origin stay
    // there, which avoids a division by zero.
    double e = 0.0;
    for (const CVertex3D& v : vertices) e = std::max(e, v.position.Size());
    if (e == 0.0) return;
    for (CVertex3D& v : vertices) v.position.Mul(len / e);
}

void CVertices3D::Mul(double sx, double sy, double sz)
{
    for (CVertex3D& v : vertices) {
        v.position.x *= sx;
        v.position.y *= sy;
        v.position.z *= sz;
    }
}

void CVertices3D::Move(double dx, double dy, double dz)
{
    const CVector3 d(dx, dy, dz);
    for (CVertex3D& v : vertices) v.position.Add(&d);
}

void CVertices3D::Center()
{
    if (vertices.empty()) return;
    CVector3 mean;
    GetGravity(&mean.x, &mean.y, &mean.z);
    for (CVertex3D& v : vertices) v.position.Sub(&mean);
}

void CVertices3D::Mirror(bool bx, bool by, bool bz)
{
    if (vertices.empty()) return;
    double minx, maxx, miny, maxy, minz, maxz;
    GetBound(&minx, &maxx, &miny, &maxy, &minz, &maxz);
    for (CVertex3D& v : vertices) {
        // Mirroring inside the bounds keeps the box in place: with x from 2 to 6, a vertex at 3
        // goes to 6 - (3 - 2) = 5. An odd number of mirrored axes reverses the winding of the
        // faces on these vertices, which CMesh3D::Inverse turns back.
        if (bx) v.position.x = maxx - (v.position.x - minx);
        if (by) v.position.y = maxy - (v.position.y - miny);
        if (bz) v.position.z = maxz - (v.position.z - minz);
    }
}

void CVertices3D::Rotate90(bool bx, bool by, bool bz)
{
    // In floating point this cosine is about 6e-17 and not exactly 0, so results can differ from a
    // pure swap of coordinates in the last digits.
    const double k = std::cos(3.14159265358979323846 / 2.0);
    for (CVertex3D& v : vertices) {
        CVector3& p = v.position;
        // The turns run in the order X, Y, Z, each on the result of the one before. About X, +Y
        // goes to +Z, the opposite sense to C44Matrix::SetXRotation; the Y and Z turns match the
        // matrix ones. Both new coordinates are computed before either is stored, since each needs
        // the old pair.
        if (bx) {
            const double y = p.y * k - p.z, z = p.z * k + p.y;
            p.y = y;
            p.z = z;
        }
        if (by) {
            const double x = p.x * k - p.z, z = p.z * k + p.x;
            p.x = x;
            p.z = z;
        }
        if (bz) {
            const double x = p.x * k - p.y, y = p.y * k + p.x;
            p.x = x;
            p.y = y;
        }
    }
}

void CVertices3D::SetBox(double w, double h, double d, TBpp32 colour)
{
    // The box stands on y = 0 and is centred in x and z.
    SetBound(-w / 2, w / 2, 0.0, h, -d / 2, d / 2, colour);
}

void CVertices3D::SetBound(double minx, double maxx, double miny, double maxy, double minz,
                           double maxz, TBpp32 colour)
{
    Clear();
    // SetBox3 and SetBox4 depend on this order: 0 to 3 go round the top, and corner i + 4 lies
    // straight below corner i.
    const double corners[8][3] = {
        {minx, maxy, maxz}, {maxx, maxy, maxz}, {maxx, maxy, minz}, {minx, maxy, minz},
        {minx, miny, maxz}, {maxx, miny, maxz}, {maxx, miny, minz}, {minx, miny, minz},
    };
    for (const auto& c : corners) Add(c[0], c[1], c[2], colour, 0.0, 0.0);
    AddClose();
}

void CVertices3D::SetPlaneXZ(double w, double d, int nx, int nz, TBpp32 colour)
{
    Clear();
    // SetPlane4 applies the same test, so refused counts leave both the vertices and the faces
    // empty.
    if (PlaneCellsOk(nx, nz)) {
        vertices.reserve(size_t(nx + 1) * size_t(nz + 1));
        // Rows run along x, nx + 1 vertices each, so vertex (i, j) has index j * (nx + 1) + i,
        // which SetPlane4 relies on.
        for (int j = 0; j <= nz; ++j)
            for (int i = 0; i <= nx; ++i)
                Add(i * (w / nx) - w / 2, 0.0, j * (d / nz) - d / 2, colour, 0.0, 0.0);
    }
    AddClose();
}

void CVertices3D::SetRoof(double x, double y, double z, double m, TBpp32 colour)
{
    Clear();
    // m slides the ridge across the depth: 0.5 centres it, 0 puts it above the +z/2 edge and 1
    // above the -z/2 edge. With z = 4 and m = 0.25 it lies at z = 1.
    const double r = (0.5 - m) * z;
    Add(-x / 2, y, r, colour, 0.0, 0.0);
    Add(x / 2, y, r, colour, 0.0, 0.0);
    Add(-x / 2, 0.0, -z / 2, colour, 0.0, 0.0);
    Add(x / 2, 0.0, -z / 2, colour, 0.0, 0.0);
    Add(-x / 2, 0.0, z / 2, colour, 0.0, 0.0);
    Add(x / 2, 0.0, z / 2, colour, 0.0, 0.0);
    AddClose();
}

void CVertices3D::SetStairway(double x, double y, double z, int n, TBpp32 colour)
{
    Clear();
    n = StairSteps(n);
    // A negative n converted to size_t would ask for a huge reservation; the loop itself simply
    // does not run.
    if (n > 0) vertices.reserve(size_t(n) * 8);
    for (int k = 0; k < n; ++k) {
        // Each step has eight vertices of its own, four for the riser and four for the tread. With
        // y = 3 and z = 4, step 2 has its riser at z = 8 from height 6 to 9, and its tread at
        // height 9 from z = 8 to 12.
        const double y0 = k * y, y1 = (k + 1) * y, z0 = k * z, z1 = (k + 1) * z;
        Add(-x / 2, y1, z0, colour, 0.0, 0.0);
        Add(x / 2, y1, z0, colour, 0.0, 0.0);
        Add(x / 2, y0, z0, colour, 0.0, 0.0);
        Add(-x / 2, y0, z0, colour, 0.0, 0.0);
        Add(-x / 2, y1, z1, colour, 0.0, 0.0);
        Add(x / 2, y1, z1, colour, 0.0, 0.0);
        Add(x / 2, y1, z0, colour, 0.0, 0.0);
        Add(-x / 2, y1, z0, colour, 0.0, 0.0);
    }
    AddClose();
}

void CMesh3D::Copy(const CMesh3D* src)
{
    if (src == this) return;
    Clear();
    if (src) faces = src->faces;
}

CFace3D* CMesh3D::Face(int i) { return i >= 0 && i < Count() ? &faces[size_t(i)] : nullptr; }

const CFace3D* CMesh3D::Face(int i) const
{
    return i >= 0 && i < Count() ? &faces[size_t(i)] : nullptr;
}

CFace3D* CMesh3D::Add(const CFace3D* f)
{
    faces.push_back(*f);
    return &faces.back();
}

CFace3D* CMesh3D::Add()
{
    faces.emplace_back();
    return &faces.back();
}

CFace3D* CMesh3D::Add(int a, int b, int c)
{
    CFace3D* f = Add();
    f->num = 3;
    f->idx[0] = a;
    f->idx[1] = b;
    f->idx[2] = c;
    return f;
}

CFace3D* CMesh3D::Add(int a, int b, int c, int d)
{
    CFace3D* f = Add(a, b, c);
    f->num = 4;
    f->idx[3] = d;
    return f;
}

void CMesh3D::SetBox3()
{
    Clear();
    // These are the six quads of SetBox4, each split along the diagonal from its first to its
    // third corner. Seen from outside, the corners run counterclockwise.
    static const int tri[12][3] = {{0, 1, 2}, {2, 3, 0}, {1, 5, 6}, {6, 2, 1},
                                   {3, 2, 6}, {6, 7, 3}, {3, 7, 4}, {4, 0, 3},
                                   {1, 0, 4}, {4, 5, 1}, {4, 7, 6}, {6, 5, 4}};
    for (const auto& t : tri) Add(t[0], t[1], t[2]);
}

void CMesh3D::SetBox4()
{
    Clear();
    static const int quad[6][4] = {{0, 1, 2, 3}, {1, 5, 6, 2}, {3, 2, 6, 7},
                                   {3, 7, 4, 0}, {1, 0, 4, 5}, {4, 7, 6, 5}};
    for (const auto& q : quad) Add(q[0], q[1], q[2], q[3]);
}

void CMesh3D::SetPlane4(int nx, int nz)
{
    Clear();
    if (!PlaneCellsOk(nx, nz)) return;
    faces.reserve(size_t(nx) * size_t(nz));
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            // With nx = 3, cell (2, 1) starts at 1 * 4 + 2 = 6 and uses vertices 6, 7, 11 and 10;
            // neighbouring cells share vertices.
            const int a = j * (nx + 1) + i;
            Add(a, a + 1, a + nx + 2, a + nx + 1);
        }
}

void CMesh3D::SetRoof()
{
    Clear();
    // In order: the slope down to -z, the underside, the slope down to +z, then the gable
    // triangles at -x and +x, wound counterclockwise from outside.
    Add(0, 1, 3, 2);
    Add(2, 3, 5, 4);
    Add(1, 0, 4, 5);
    Add(0, 2, 4);
    Add(1, 5, 3);
}

void CMesh3D::SetStairway(int n)
{
    Clear();
    n = StairSteps(n);
    if (n > 0) faces.reserve(size_t(n) * 2);
    for (int k = 0; k < n; ++k) {
        Add(8 * k, 8 * k + 1, 8 * k + 2, 8 * k + 3);
        Add(8 * k + 4, 8 * k + 5, 8 * k + 6, 8 * k + 7);
    }
}

void CMesh3D::SetFaceNormal(const CVertices3D* v)
{
    const int count = v ? v->Count() : 0;
    for (CFace3D& f : faces) {
        // Clearing first leaves a zero normal on faces with bad indexes, and on every face when v
        // is null. A quad takes its normal from its first three corners.
        f.normal = CVector3();
        if (!FaceValid(f, count)) continue;
        f.normal.CrossProduct(&v->Vertex(f.idx[0])->position, &v->Vertex(f.idx[1])->position,
                              &v->Vertex(f.idx[2])->position);
        f.normal.SetSize(1.0);
    }
}

void CMesh3D::Inverse()
{
    for (CFace3D& f : faces) {
        // Swapping one opposite pair reverses the walk round the face: 0, 1, 2, 3 becomes 0, 3, 2,
        // 1. Stored normals are untouched, so SetFaceNormal has to run again to follow the new
        // order.
        if (f.num == 4) std::swap(f.idx[1], f.idx[3]);
        else if (f.num == 3) std::swap(f.idx[0], f.idx[2]);
    }
}

bool CMesh3D::FaceValid(const CFace3D& f, int count)
{
    if (f.num != 3 && f.num != 4) return false;
    // Only the first num entries are read, so a triangle's fourth index does not matter. Repeated
    // indexes pass.
    for (int k = 0; k < f.num; ++k)
        if (f.idx[k] < 0 || f.idx[k] >= count) return false;
    return true;
}

int CMesh3D::DropBadFaces(const CVertices3D* v)
{
    const int count = v ? v->Count() : 0;
    const size_t before = faces.size();
    // The faces that stay keep their order but move down, so face numbers and pointers taken
    // earlier no longer hold. A null v removes them all.
    faces.erase(std::remove_if(faces.begin(), faces.end(),
                               [count](const CFace3D& f) { return !FaceValid(f, count); }),
                faces.end());
    return int(before - faces.size());
}

} // namespace zelk
