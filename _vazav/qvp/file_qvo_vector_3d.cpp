// The scene of a 3D object inside its "S" element: the scene switches, the list's
// counters, the scene camera and one "Object" per 3D object, an imported mesh with
// its vertices and faces.
//
// Lengths, angles and positions are written to the last digit, so that a reopened
// scene draws exactly the picture it drew before. A face naming a vertex the mesh
// does not hold is dropped on reading.
#include "_vazav/qvp/file_qvo_vector.h"

#include "_vazav/layer/vector_object.h"
#include "_vazav/qvp/file_qvo_vector_values.h"
#include "_vazav/qvp/qvo_open_budget.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/string_util.h"
#include "zelk/scene3d/objects3d_list.h"
#include "zelk/scene3d/scene3d.h"

#include <tinyxml.h>

#include <algorithm>

namespace zelk {

namespace {

struct NKindWord {
    TPrimitive3D kind;
    const char* type;
};

const NKindWord KIND_WORDS[] = {
    {Primitive3DCamera, "camera"},  {Primitive3DBox, "box"},
    {Primitive3DPlaneXZ, "plane_xz"}, {Primitive3DRoof, "roof"},
    {Primitive3DStairway, "stairway"}, {Primitive3DObj, "obj"},
};

// The kinds whose counters the file keeps, in their attribute order.
const NKindWord COUNTERS[] = {
    {Primitive3DCamera, "camera"},  {Primitive3DBox, "box"}, {Primitive3DPlaneXZ, "plane"},
    {Primitive3DRoof, "roof"}, {Primitive3DStairway, "stairway"},
};

const char* KindWord(TPrimitive3D kind)
{
    for (const NKindWord& k : KIND_WORDS)
        if (k.kind == kind) return k.type;
    return nullptr;
}

TPrimitive3D WordKind(const std::string& type)
{
    for (const NKindWord& k : KIND_WORDS)
        if (type == k.type) return k.kind;
    return Primitive3DNone;
}

int& Counter(CObjects3DList& list, TPrimitive3D kind) { return list.counters[int(kind) - 1]; }

void SetNumber(TiXmlElement& e, const char* name, double v) { e.SetAttribute(name, VectorExact(v).c_str()); }

void SetBool(TiXmlElement& e, const char* name, bool v) { e.SetAttribute(name, BoolToString(v).c_str()); }

double Number(TiXmlElement* e, const char* name)
{
    double v = 0.0;
    ReadVectorNumber(e, name, v);
    return v;
}

int Int(TiXmlElement* e, const char* name)
{
    int v = 0;
    ReadVectorNumber(e, name, v);
    return v;
}

bool Flag(TiXmlElement* e, const char* name) { return Attribute(e, name) == "true"; }

TiXmlElement* Append(TiXmlElement& parent, const char* name)
{
    return parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

// ---- writing ----

void SaveCamera(TiXmlElement& e, double ax, double ay, double az, double distance, double rx,
                double ry, double rz, double angle)
{
    SetNumber(e, "ax", ax);
    SetNumber(e, "ay", ay);
    SetNumber(e, "az", az);
    SetNumber(e, "distance", distance);
    SetNumber(e, "rx", rx);
    SetNumber(e, "ry", ry);
    SetNumber(e, "rz", rz);
    SetNumber(e, "angle", angle);
}

void SaveSize(TiXmlElement& e, double x, double y, double z)
{
    SetNumber(e, "x", x);
    SetNumber(e, "y", y);
    SetNumber(e, "z", z);
}

void SaveMesh(TiXmlElement& e, const CObject3D& o)
{
    TiXmlElement* vertices = Append(e, "Vertices");
    for (const CVertex3D& v : o.vertices.vertices) {
        TiXmlElement* x = Append(*vertices, "Vertex");
        SaveSize(*x, v.position.x, v.position.y, v.position.z);
    }
    TiXmlElement* mesh = Append(e, "Mesh");
    for (const CFace3D& f : o.faces.faces) {
        TiXmlElement* face = Append(*mesh, "Face");
        face->SetAttribute("num", f.num);
        face->SetAttribute("idx0", f.idx[0]);
        face->SetAttribute("idx1", f.idx[1]);
        face->SetAttribute("idx2", f.idx[2]);
        if (f.num == 4) face->SetAttribute("idx3", f.idx[3]);
    }
}

void SaveKind(TiXmlElement& e, const CObject3D& o)
{
    switch (o.kind) {
    case Primitive3DCamera: {
        const TPrimitive3DCamera& c = o.camera;
        SaveCamera(e, c.ax, c.ay, c.az, c.distance, c.rx, c.ry, c.rz, c.angle);
        SetBool(e, "defaultCamera", c.defaultCamera);
        break;
    }
    case Primitive3DBox: SaveSize(e, o.box.x, o.box.y, o.box.z); break;
    case Primitive3DPlaneXZ:
        SetNumber(e, "x", o.plane.x);
        SetNumber(e, "z", o.plane.z);
        SetBool(e, "stage", o.plane.stage);
        break;
    case Primitive3DRoof:
        SaveSize(e, o.roof.x, o.roof.y, o.roof.z);
        SetNumber(e, "m", o.roof.m);
        break;
    case Primitive3DStairway:
        SaveSize(e, o.stairway.x, o.stairway.y, o.stairway.z);
        e.SetAttribute("n", o.stairway.n);
        break;
    case Primitive3DObj:
        SaveSize(e, o.obj.x, o.obj.y, o.obj.z);
        SaveMesh(e, o);
        break;
    default: break;
    }
}

void SaveObject3D(TiXmlElement& e, const CObject3D& o)
{
    if (const char* type = KindWord(o.kind)) e.SetAttribute("type", type);
    SaveKind(e, o);
    if (o.kind != Primitive3DCamera) {
        SetNumber(e, "px", o.position.x);
        SetNumber(e, "py", o.position.y);
        SetNumber(e, "pz", o.position.z);
        SetNumber(e, "rx", o.rx);
        SetNumber(e, "ry", o.ry);
        SetNumber(e, "rz", o.rz);
        e.SetAttribute("divlong", o.divlong);
        e.SetAttribute("divshort", o.divshort);
    }
    SetAttributeUnicode(&e, "name", o.name);
    SetBool(e, "visible", o.visible);
    e.SetAttribute("color", VectorColor(o.colour).c_str());
    SetBool(e, "billboard", o.billboard);
}

// ---- reading ----

// Meshes are held twice: as read and by the object; the drawing transforms them
// again.
constexpr uint64_t MESH_COPIES = 2;

int Children(TiXmlElement* e, const char* list, const char* item)
{
    TiXmlElement* l = e->FirstChildElement(list);
    return l ? TiChildNum(l, item) : 0;
}

// What an "Object" element makes: the object and, for the kinds that grow with the
// file's numbers, its mesh.
uint64_t Object3DBytes(TiXmlElement* e)
{
    uint64_t vertices = 0, faces = 0;
    const std::string type = Attribute(e, "type");
    if (type == "obj") {
        vertices = uint64_t(Children(e, "Vertices", "Vertex"));
        faces = uint64_t(Children(e, "Mesh", "Face"));
    } else if (type == "stairway") {
        const uint64_t steps = uint64_t(std::clamp(Int(e, "n"), 0, CVertices3D::STAIRWAY_MAX_STEPS));
        vertices = 8 * steps;
        faces = 2 * steps;
    }
    return sizeof(CObject3D) + MESH_COPIES * (vertices * sizeof(CVertex3D) + faces * sizeof(CFace3D));
}

// The scene's picture as the object keeps it, and the two flat pictures it is drawn
// into on the way; zero for a rectangle that is not drawn.
void PictureBytes(const NRECT& r, uint64_t& kept, uint64_t& drawing)
{
    kept = drawing = 0;
    if (!Vector3DDrawable(r.width, r.height)) return;
    kept = CQvoOpenBudget::WholeImageBytes(r.width, r.height, sizeof(TBpp32));
    drawing = 2 * uint64_t(r.width) * uint64_t(r.height) * sizeof(TBpp32);
}

void OpenCamera(TiXmlElement* e, CCamera3D& c)
{
    c.aim = CVector3(Number(e, "ax"), Number(e, "ay"), Number(e, "az"));
    c.distance = Number(e, "distance");
    c.rx = Number(e, "rx");
    c.ry = Number(e, "ry");
    ReadVectorNumberIfPresent(e, "rz", c.rz);
    c.angle = Number(e, "angle");
    c.SetAim();
}

// The vertices first, so that each face can be checked against them as it comes.
void OpenMesh(TiXmlElement* e, CObject3D& o)
{
    CVertices3D vertices;
    CMesh3D faces;
    if (TiXmlElement* list = e->FirstChildElement("Vertices"))
        for (TiXmlElement* v = list->FirstChildElement("Vertex"); v; v = v->NextSiblingElement("Vertex"))
            vertices.Add(Number(v, "x"), Number(v, "y"), Number(v, "z"));
    const int count = vertices.Count();
    if (TiXmlElement* list = e->FirstChildElement("Mesh"))
        for (TiXmlElement* f = list->FirstChildElement("Face"); f; f = f->NextSiblingElement("Face")) {
            CFace3D face;
            face.num = Int(f, "num");
            if (face.num != 3 && face.num != 4) continue;
            face.idx[0] = Int(f, "idx0");
            face.idx[1] = Int(f, "idx1");
            face.idx[2] = Int(f, "idx2");
            if (face.num == 4) face.idx[3] = Int(f, "idx3");
            if (CMesh3D::FaceValid(face, count)) faces.Add(&face);
        }
    o.SetObj(&vertices, &faces, Number(e, "x"), Number(e, "y"), Number(e, "z"));
}

void OpenKind(TiXmlElement* e, CObject3D& o, TPrimitive3D kind)
{
    switch (kind) {
    case Primitive3DCamera: {
        CCamera3D c;
        OpenCamera(e, c);
        o.SetCamera(&c);
        o.camera.defaultCamera = Flag(e, "defaultCamera");
        break;
    }
    case Primitive3DBox: o.SetBox(Number(e, "x"), Number(e, "y"), Number(e, "z")); break;
    case Primitive3DPlaneXZ:
        o.SetPlaneXZ(Number(e, "x"), Number(e, "z"), 1, 1);
        ReadVectorBoolIfPresent(e, "stage", o.plane.stage);
        break;
    case Primitive3DRoof:
        o.SetRoof(Number(e, "x"), Number(e, "y"), Number(e, "z"), Number(e, "m"));
        break;
    case Primitive3DStairway:
        o.SetStairway(Number(e, "x"), Number(e, "y"), Number(e, "z"), Int(e, "n"));
        break;
    case Primitive3DObj: OpenMesh(e, o); break;
    default: break;
    }
}

void OpenObject3D(TiXmlElement* e, CObject3D& o)
{
    const TBpp32 colour = HasVectorAttribute(e, "color") ? ReadVectorColor(e, "color")
                                                         : MakeBpp32(0xFF000000u);
    o.name = AttributeUnicode(e, "name");
    ReadVectorBoolIfPresent(e, "visible", o.visible);
    ReadVectorBoolIfPresent(e, "billboard", o.billboard);
    const std::string type = Attribute(e, "type");
    const TPrimitive3D kind = WordKind(type);
    // Cameras keep the colour they were made with; every other object is built in
    // the stored colour, as it was when it was saved.
    if (type != "camera") o.colour = colour;
    OpenKind(e, o, kind);
    if (type == "camera") return;
    o.position = CVector3(Number(e, "px"), Number(e, "py"), Number(e, "pz"));
    o.rx = Number(e, "rx");
    o.ry = Number(e, "ry");
    o.rz = Number(e, "rz");
    o.divlong = Int(e, "divlong");
    o.divshort = Int(e, "divshort");
    o.colour = colour;
}

} // namespace

void CVazavFileQVOVector::Save3D(CVazavVector& v, TiXmlElement& s)
{
    const CScene3D& scene = v.Scene3D();
    s.SetAttribute("type", "3d");
    s.SetAttribute("x", ToString(v.Rect().x).c_str());
    s.SetAttribute("y", ToString(v.Rect().y).c_str());
    s.SetAttribute("w", ToString(v.Rect().width).c_str());
    s.SetAttribute("h", ToString(v.Rect().height).c_str());
    SetBool(s, "culling", scene.culling);
    SetBool(s, "shadowing", scene.shadowing);
    CObjects3DList* list = v.Objects3D();
    TiXmlElement* counts = Append(s, "ObjectCount");
    for (const NKindWord& k : COUNTERS) counts->SetAttribute(k.type, list ? Counter(*list, k.kind) : 0);
    TiXmlElement* camera = Append(s, "Camera");
    SaveCamera(*camera, scene.aim.x, scene.aim.y, scene.aim.z, scene.distance, scene.rx, scene.ry,
               scene.rz, scene.angle);
    TiXmlElement* objects = Append(s, "Objects");
    for (int i = 0; list && i < list->Count(); ++i)
        if (const CObject3D* o = list->Item(i)) SaveObject3D(*Append(*objects, "Object"), *o);
}

void CVazavFileQVOVector::Open3D(CVazavVector& v, TiXmlElement* s, CQvoOpenBudget* budget)
{
    v.Set3D(AttributeUnicode(s, "name"));
    v.Rect() = NRECT(VectorTrunc(Number(s, "x")), VectorTrunc(Number(s, "y")),
                     VectorTrunc(Number(s, "w")), VectorTrunc(Number(s, "h")));
    CScene3D& scene = v.Scene3D();
    scene.culling = Flag(s, "culling");
    scene.shadowing = Flag(s, "shadowing");
    CObjects3DList* list = v.Objects3D();
    if (!list) return;
    if (TiXmlElement* counts = s->FirstChildElement("ObjectCount"))
        for (const NKindWord& k : COUNTERS) Counter(*list, k.kind) = Int(counts, k.type);
    if (TiXmlElement* camera = s->FirstChildElement("Camera")) OpenCamera(camera, scene);
    if (TiXmlElement* objects = s->FirstChildElement("Objects"))
        for (TiXmlElement* e = objects->FirstChildElement("Object"); e; e = e->NextSiblingElement("Object")) {
            if (list->Count() >= CObjects3DList::CAPACITY) break;
            if (!ChargeTo(budget, Object3DBytes(e))) return;
            CObject3D* o = list->Add();
            // A full list takes none of the objects that are left.
            if (!o) break;
            OpenObject3D(e, *o);
        }
    // The selection settles first: the picture shows the labels of the object
    // left current.
    list->AfterEdit();
    uint64_t kept = 0, drawing = 0;
    PictureBytes(v.Rect(), kept, drawing);
    if (!ChargeTo(budget, kept + drawing)) return;
    // The file chooses how many objects and division lines there are to draw; the
    // drawing stops at what the budget leaves for pictures, and the scene opens drawn
    // in part.
    if (budget) scene.workLimit = budget->DrawingLeft();
    v.Update3D();
    if (budget) {
        budget->ChargeDrawing(scene.WorkDone(), scene.WorkStopped());
        // Later edits of the user draw the scene without the file's bound.
        scene.workLimit = UINT64_MAX;
    }
    RefundTo(budget, drawing);
}

} // namespace zelk
