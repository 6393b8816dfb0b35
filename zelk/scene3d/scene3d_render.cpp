// The whole-scene render and the hit test of CScene3D.
#include "zelk/scene3d/scene3d.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/angle.h"
#include "zelk/core/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zelk {

namespace {

// One value serves three uses: the distance of the horizon point, the sort key that puts stages
// behind everything, and the starting depth in ObjectIndex, where a face must lie nearer than this
// to be hit.
constexpr double FAR_AWAY = 999999999.9;
constexpr double TWO_PI = 2.0 * 3.14159265358979323846;
const TBpp32 BLACK = MakeBpp32(0xFF000000u);
const TBpp32 WHITE = MakeBpp32(0xFFFFFFFFu);

// The face's corners through m; false for a face that is not a valid triangle or
// quad of this object's vertex list.
bool FaceCorners(const CObject3D* object, const CFace3D& f, const C44Matrix& m, CVector3* out)
{
    // FaceValid must come first: the loop trusts f.num to fit the callers' four-corner arrays and
    // f.idx to name existing vertices.
    const CVertices3D& v = object->vertices;
    if (!CMesh3D::FaceValid(f, v.Count())) return false;
    for (int k = 0; k < f.num; ++k) m.Transform(&v.Vertex(f.idx[k])->position, &out[k]);
    return true;
}

double Length(const CVector3& a, const CVector3& b) { return a.Distance(&b); }

// Angles of one direction equal modulo a full turn, within tol.
bool SameAngle(double a, double b, double tol)
{
    // The remainder folds the difference into -pi to pi, so directions of 359.95 and 0 degrees
    // count as 0.05 degrees apart. A difference that is not a number compares false.
    return std::fabs(std::remainder(a - b, TWO_PI)) < tol;
}

double AngleOf(const CVector2<double>& from, const CVector2<double>& to)
{
    return Atan3(to.y - from.y, to.x - from.x);
}

// The faded colour of an object that is not the selected one.
TBpp32 Faded(TBpp32 c, uint8_t opacity)
{
    PixelSet(&c, &WHITE, opacity);
    return c;
}

// Kinds not named here keep their faces whichever way they turn, even with culling on.
bool Culled(const CObject3D* object)
{
    return object->kind == Primitive3DBox || object->kind == Primitive3DRoof ||
           object->kind == Primitive3DObj;
}

// The captured label edges of a selected object: X, Y, Z.
struct NLabels {
    // A second Set for the same axis replaces the first, so an object gets at most one label per
    // axis.
    bool has[3] = {false, false, false};
    CVector3 a[3], b[3];
    void Set(int axis, const CVector3& p, const CVector3& q)
    {
        has[axis] = true;
        a[axis] = p;
        b[axis] = q;
    }
};

// The face numbers are positions in the object's face list, so the labels depend on the order in
// which the faces were built. The caller passes quads only, and v holds their camera-space
// corners.
void CaptureLabels(const CObject3D* object, int face, const CVector3* v, NLabels* labels)
{
    switch (object->kind) {
    case Primitive3DBox:
        if (face == 0) {
            labels->Set(0, v[0], v[1]);
            labels->Set(2, v[1], v[2]);
        } else if (face == 1) {
            labels->Set(1, v[0], v[1]);
        }
        break;
    case Primitive3DPlaneXZ:
        labels->Set(0, v[0], v[1]);
        labels->Set(2, v[1], v[2]);
        break;
    case Primitive3DRoof:
    case Primitive3DStairway:
        if (face == 1) {
            labels->Set(0, v[0], v[1]);
            labels->Set(2, v[1], v[2]);
        }
        break;
    default:
        break;
    }
}

// The division count of a square face from the axis its normal runs along.
int SquareFaceCount(const CObject3D* object, const CFace3D& f)
{
    // A square face has no longer side to choose by, so the proportions of the whole object
    // decide. With Y as the normal, a 10 x 40 x 10 box has Y as its long axis and its square end
    // takes divshort; a 40 x 10 x 40 box has Y as its short axis and takes divlong.
    const CVertices3D& v = object->vertices;
    if (v.flatAxis != -1) return object->divshort;
    // These are the stored object-space positions, not camera-space ones, because GetAxis compares
    // coordinates and a rotated edge would no longer run along one axis.
    const CVector3& p0 = v.Vertex(f.idx[0])->position;
    const CVector3& p1 = v.Vertex(f.idx[1])->position;
    const CVector3& p2 = v.Vertex(f.idx[2])->position;
    const int normal = CScene3D::OtherAxis(CScene3D::GetAxis(p0, p1), CScene3D::GetAxis(p1, p2));
    if (normal == v.longAxis) return object->divshort;
    if (normal == v.shortAxis) return object->divlong;
    return object->divshort;
}

} // namespace

// ToScreen reads the projection fields this sets, so it has to run before any point is projected.
// The object, shadow and hit-test methods each call it themselves and can therefore be used
// without Rasterlize.
void CScene3D::Begin(const NRECT& rect, C44Matrix* world)
{
    SetShowRect(rect);
    World2CameraMatrix(world);
}

bool CScene3D::IsSelected(const CObject3D* object) const
{
    return objects && object && objects->Active() == object;
}

bool CScene3D::Rasterlize(CImage32* colour, CImage32* shadow, const NRECT& rect)
{
    // This return leaves the work tally of the previous run in place. A null shadow image is
    // accepted, since RasterlizeShadow returns at once for it.
    if (!objects || !colour) return false;
    m_work = 0;
    m_stopped = false;
    C44Matrix world;
    Begin(rect, &world);
    vanishingPoints.clear();
    parallelAngles.clear();

    // The horizon, under everything: where the far ground meets the sky.
    const CVector3 far(FAR_AWAY, 0.0, FAR_AWAY);
    CVector3 f;
    world.Transform(&far, &f);
    // Height over depth of a far ground point depends on the pitch but not on the yaw, so one
    // point in a fixed direction is enough. A zero focal or depth puts the horizon at the centre.
    const double yv = focal != 0.0 && f.z != 0.0 ? f.y * (1.0 / (f.z / focal)) : 0.0;
    const double hy = (rect.y + rect.height * 0.5) - yv * scale;
    const double h = colour->Height();
    // The horizon is dropped when more than two image heights away: a 480-pixel image accepts -960
    // up to, but not including, 960. A value that is not a number fails both tests.
    if (hy >= -2.0 * h && hy < 2.0 * h) {
        // Integer halves as the projection centre is known elsewhere, in 64 bits so
        // that no rectangle overflows them.
        const double cx = double(int64_t(rect.x) + rect.width / 2);
        const double cy = double(int64_t(rect.y) + rect.height / 2);
        const double dy = hy - cy, c = std::cos(roll), s = std::sin(roll);
        CVector2<double> end[2];
        // The ends lie two rectangle widths either side of the centre and are then turned by the
        // roll. With width 640 and no roll, x runs from -960 to 1600 and y equals hy at both ends.
        for (int e = 0; e < 2; ++e) {
            const double ex = (e == 0 ? -2.0 : 2.0) * rect.width;
            end[e] = CVector2<double>(cx + ex * c + dy * s, cy - ex * s + dy * c);
        }
        const TBpp32 black = BLACK;
        DrawLine(colour, end[0].x, end[0].y, end[1].x, end[1].y, black, 96);
        // The second line thickens the first, so it is shifted across the main direction: down for
        // a flat horizon, right for a steep one. A shift along the line would mostly overlap it.
        if (std::fabs(end[0].x - end[1].x) > std::fabs(end[0].y - end[1].y))
            DrawLine(colour, end[0].x, end[0].y + 1, end[1].x, end[1].y + 1, black, 96);
        else
            DrawLine(colour, end[0].x + 1, end[0].y, end[1].x + 1, end[1].y, black, 96);
    }

    // Far to near by the camera depth of each origin; stages first. A depth that is
    // not a number sorts last, so the order stays defined.
    struct NKeyed {
        double key;
        const CObject3D* object;
    };
    std::vector<NKeyed> order;
    order.reserve(size_t(objects->Count()));
    for (int i = 0; i < objects->Count(); ++i) {
        const CObject3D* o = objects->Item(i);
        CVector3 p;
        world.Transform(&o->position, &p);
        double key = o->IsStage() ? FAR_AWAY : p.z;
        if (std::isnan(key)) key = -std::numeric_limits<double>::infinity();
        order.push_back({key, o});
    }
    // Equal depths keep their list order, so of two such objects the later one in the list is
    // drawn on top.
    std::stable_sort(order.begin(), order.end(),
                     [](const NKeyed& a, const NKeyed& b) { return a.key > b.key; });

    for (const NKeyed& k : order) {
        const CObject3D* o = k.object;
        const bool selected = IsSelected(o);
        RasterlizeObject(colour, rect, o, selected);
        if (selected && o->kind == Primitive3DObj && o->vertices.Count() > 0) {
            // A selected mesh shows its bounding box with labels and directions.
            double b[6];
            o->vertices.GetBound(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
            CObject3D bound;
            bound.vertices.SetBound(b[0] * o->obj.sx, b[1] * o->obj.sx, b[2] * o->obj.sy,
                                    b[3] * o->obj.sy, b[4] * o->obj.sz, b[5] * o->obj.sz,
                                    MakeBpp32(o->colour.argb | 0xFF000000u));
            bound.faces.SetBox4();
            bound.kind = Primitive3DBox;
            bound.position = o->position;
            bound.rx = o->rx;
            bound.ry = o->ry;
            bound.rz = o->rz;
            bound.billboard = o->billboard;
            bound.colour = MakeBpp32(o->colour.argb | 0xFF000000u);
            // Selected is passed as true outright: IsSelected compares pointers, and this local
            // box is not in the list.
            RasterlizeObject(colour, rect, &bound, true);
        }
        if (shadowing) RasterlizeShadow(shadow, rect, o, selected);
        // The flag is looked at between objects, so an object under way still runs through its
        // remaining faces and its shadow before the loop ends.
        if (m_stopped) return false;
    }
    return true;
}

void CScene3D::RasterlizeObject(CImage32* image, const NRECT& rect, const CObject3D* object,
                                bool selected)
{
    if (!image || !objects || !object || !object->visible || object->kind == Primitive3DCamera)
        return;
    C44Matrix world, model, m;
    Begin(rect, &world);
    Object2WorldMatrix(object, &model);
    // The model matrix acts first and the camera matrix second, so every corner below is in camera
    // space.
    m.GetMul(&model, &world);

    const bool mesh = object->kind == Primitive3DObj;
    const TBpp32 c = !selected && fadeUnselected ? Faded(object->colour, 196) : object->colour;
    NLabels labels;
    for (int i = 0; i < object->faces.Count(); ++i) {
        const CFace3D& f = *object->faces.Face(i);
        CVector3 v[4];
        if (!FaceCorners(object, f, m, v)) continue;
        const int n = f.num;
        // Labels are captured before the culling test, so an edge keeps its label even when its
        // face is turned away and not drawn.
        if (selected && n == 4) CaptureLabels(object, i, v, &labels);

        if (culling && Culled(object)) {
            // Facing is judged after projection, from the winding of the first three corners, so
            // reversing a face's corner order swaps the side that is skipped. A skipped face also
            // adds no division lines or directions.
            const CPoints tri = {ToScreen(v[0]), ToScreen(v[1]), ToScreen(v[2])};
            if (ClockWise(tri) == 1) continue;
        }
        for (int k = 0; k < n; ++k) DrawLine3D(image, i, v[k], v[(k + 1) % n], c, mesh ? 1 : 2);
        if (n != 4 || mesh) continue;

        // The longer of two neighbouring edges gets divlong: edges of 40 and 10 give c01 = divlong
        // and c12 = divshort. The 0.1 margin keeps rounding in the transform from making a square
        // look oblong.
        const double l01 = Length(v[0], v[1]), l12 = Length(v[1], v[2]);
        int c01, c12;
        if (std::fabs(l01 - l12) < 0.1) {
            c01 = c12 = SquareFaceCount(object, f);
        } else if (l12 > l01) {
            c12 = object->divlong;
            c01 = object->divshort;
        } else {
            c01 = object->divlong;
            c12 = object->divshort;
        }
        // The first call splits edge v0 v1 with lines parallel to v0 v3, the second splits v1 v2
        // with lines parallel to v0 v1. A count of 10 gives nine lines, and below 2 there is
        // nothing to divide.
        if (c01 >= 2) DrawLineDiv(image, i, v[0], v[1], v[3], v[2], c, c01);
        if (c12 >= 2) DrawLineDiv(image, i, v[1], v[2], v[0], v[3], c, c12);

        if (selected) CollectDirections(v);
    }
    // Labels wait until all faces are done, so that no later edge or division line crosses them.
    for (int axis = 0; axis < 3; ++axis)
        if (labels.has[axis]) DrawXYZ(image, labels.a[axis], labels.b[axis], axis);
}

// Takes the four camera-space corners of a quad and relies on the projection set by the latest
// Begin. One unusable corner drops the whole quad.
void CScene3D::CollectDirections(const CVector3* v)
{
    // A corner behind the eye projects mirrored: its lines meet nowhere real.
    for (int k = 0; k < 4; ++k)
        if (!(v[k].z >= nearZ)) return;
    CVector2<double> p[4];
    for (int k = 0; k < 4; ++k) {
        p[k] = ToScreen(v[k]);
        if (!std::isfinite(p[k].x) || !std::isfinite(p[k].y)) return;
    }
    const double tol = Rad(0.1);
    // The pairs (P0 P1, P3 P2) and (P1 P2, P0 P3): opposite edges of the quad.
    const int pairs[2][4] = {{0, 1, 3, 2}, {1, 2, 0, 3}};
    for (const auto& q : pairs) {
        const double a = AngleOf(p[q[0]], p[q[1]]);
        // The second edge is tried in both directions, since parallel lines may be traversed
        // oppositely. Edges at 0 and 180.05 degrees match through the reversed one, 0.05 degrees
        // off, and only the first edge's angle is stored.
        if (SameAngle(a, AngleOf(p[q[2]], p[q[3]]), tol) ||
            SameAngle(a, AngleOf(p[q[3]], p[q[2]]), tol)) {
            parallelAngles.push_back(a);
            continue;
        }
        const CLine first(&p[q[0]], &p[q[1]]), second(&p[q[2]], &p[q[3]]);
        CVector2<double> cross;
        if (first.GetCrossPoint(&second, &cross) && std::isfinite(cross.x) &&
            std::isfinite(cross.y))
            vanishingPoints.push_back(cross);
    }
}

void CScene3D::RasterlizeShadow(CImage32* image, const NRECT& rect, const CObject3D* object,
                                bool selected)
{
    if (!image || !objects || !object || !object->visible || object->kind == Primitive3DCamera ||
        object->IsStage())
        return;
    C44Matrix world, model, drop, dropped, m;
    Begin(rect, &world);
    Object2WorldMatrix(object, &model);
    drop.SetShadowMatrix();
    // Flattening must sit between the two transforms: the ground is a plane of the world, so the
    // object is placed first, then dropped, then seen by the camera.
    dropped.GetMul(&model, &drop);
    m.GetMul(&dropped, &world);
    const TBpp32 c = !selected && fadeUnselected ? Faded(BLACK, 128) : BLACK;
    // Culling is not applied here; each valid face adds its own patch to the shadow whichever way
    // it faces.
    for (const CFace3D& f : object->faces.faces) {
        CVector3 v[4];
        if (FaceCorners(object, f, m, v)) FillShadow(image, v, f.num, c);
    }
}

int CScene3D::ObjectIndex(const NRECT& rect, int x, int y)
{
    if (!objects) return -1;
    C44Matrix world;
    Begin(rect, &world);
    const CVector2<double> pick(x, y);
    double best = FAR_AWAY;
    int result = -1;
    for (int i = 0; i < objects->Count(); ++i) {
        const CObject3D* o = objects->Item(i);
        // Stages are left out so that they cannot hide an object standing on them; they come back
        // only as the fallback at the end.
        if (o->kind == Primitive3DCamera || !o->visible || o->IsStage() || o->faces.Count() == 0)
            continue;
        C44Matrix model, m;
        Object2WorldMatrix(o, &model);
        m.GetMul(&model, &world);
        for (const CFace3D& f : o->faces.faces) {
            CVector3 v[4];
            if (!FaceCorners(o, f, m, v)) continue;
            const int n = f.num;
            double d = 0.0;
            for (int k = 0; k < n; ++k) d += v[k].z;
            d = n == 3 ? d / 3.0 : d * 0.25;
            // Written as a negation so that a depth that is not a number is rejected too. At equal
            // depth the object found first keeps the hit.
            if (!(d < best && d >= nearZ)) continue;
            CVector2<double> p[4];
            for (int k = 0; k < n; ++k) p[k] = ToScreen(v[k]);
            int negative = 0, positive = 0;
            for (int k = 0; k < n; ++k) {
                const CVector2<double>& a = p[k];
                const CVector2<double>& b = p[(k + 1) % n];
                // The sign tells on which side of the edge the point lies. For the square (0,0)
                // (10,0) (10,10) (0,10), the point (5,5) gives 50 at each edge and is inside,
                // while (15,5) gives -50 at the second edge and is not.
                const double cross = (a.x - pick.x) * (b.y - a.y) - (a.y - pick.y) * (b.x - a.x);
                negative += cross < 0.0;
                positive += cross > 0.0;
            }
            // Either winding is accepted, so faces seen from behind can be picked even with
            // culling on. A point exactly on an edge gives zero, counts for neither side and
            // misses.
            if (negative == n || positive == n) {
                best = d;
                result = i;
            }
        }
    }
    return result != -1 ? result : objects->StageIndex();
}

} // namespace zelk
