// The 3D scene of a vector object in the XML: what the writer puts into the "S"
// element and its children, what the reader makes of elements from other writers or
// hostile files, and scenes that reopen with the picture they had.
#include "qvp_document_compare.h"
#include "qvp_test_util.h"

#include "tests/_vazav/qvp/vector_xml_test_util.h"
#include "zelk/scene3d/objects3d_list.h"
#include "zelk/scene3d/scene3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zelk::test {
namespace {

// -30 degrees in radians, to the last digit.
constexpr const char* MINUS_30_DEGREES = "-0.5235987755982988";
// The reader tests compare -PI / 6 with EXPECT_EQ, so parsing the 16 digits of MINUS_30_DEGREES
// has to give exactly the same double as this division.
constexpr double PI = 3.14159265358979323846;

// The "S" element of the only object of d, written.
struct NWritten {
    // Owns the written tree. s and whatever Child and Object return point into it, so they are
    // valid only as long as this NWritten lives.
    TiXmlElement layer{"Layer"};
    const TiXmlElement* s = nullptr;

    // A constructor cannot use the ASSERT macros, because they return from the function. A failed
    // save is therefore only recorded, s may stay null, and the tests that might trip over that
    // check it themselves.
    explicit NWritten(NVectorDoc& d)
    {
        EXPECT_TRUE(CVazavFileQVOVector::Save(d.layer.get(), layer, true, nullptr, "layer0vector"));
        s = layer.FirstChildElement("S");
    }
    // Null when there is no "S" element or no child of that name, so calls can be chained without
    // a check in between.
    const TiXmlElement* Child(const char* name) const { return s ? s->FirstChildElement(name) : nullptr; }
    // Counts element siblings whatever their tag: Object(4) takes the first child of "Objects" and
    // steps four times. The result is null when i lies past the last one.
    const TiXmlElement* Object(int i) const
    {
        const TiXmlElement* o = Child("Objects") ? Child("Objects")->FirstChildElement() : nullptr;
        for (; o && i > 0; --i) o = o->NextSiblingElement();
        return o;
    }
};

// Direct child elements only, in document order and joined by commas, so one string comparison
// checks names, number and order together. A null element gives an empty string, just like an
// element without children.
std::string ChildNames(const TiXmlElement* e)
{
    std::string s;
    for (const TiXmlElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
        s += std::string(s.empty() ? "" : ",") + c->Value();
    return s;
}

// The scene becomes part of d's layer, which is what NWritten saves later. Tests can go on
// changing it through the returned pointer until they construct the NWritten.
CVazavVector* AddScene(NVectorDoc& d, const wchar_t* name)
{
    CVazavVector* v = d.Add();
    v->Set3D(name);
    return v;
}

TEST(Scene3DXml, ABoxAloneWritesItsExactAttributes)
{
    NVectorDoc d;
    CVazavVector* v = AddScene(d, L"scene");
    CObject3D* box = v->Objects3D()->Add();
    ASSERT_NE(box, nullptr);
    box->SetBox(100, 50, 20);
    box->position = CVector3(10, 0, 5);
    box->name = L"Box1";
    box->colour = MakeBpp32(0xFF336699u);
    // The counters are indexed by kind minus one, since Primitive3DNone has no counter. The order
    // is that of the "ObjectCount" attributes: camera, box, plane, roof, stairway.
    v->Objects3D()->counters[Primitive3DBox - 1] = 1;

    const NWritten w(d);
    ASSERT_NE(w.s, nullptr);
    // The rectangle and both switches are not set by this test, so these are the values of a
    // freshly made scene. Note shadowing=true: a file that lacks the attribute reads back as
    // false.
    EXPECT_EQ(AttributeList(w.s), "aa=false;name=scene;visible=true;alpha=255;type=3d;x=0;y=0;w=640;h=480;"
                                  "culling=false;shadowing=true");
    EXPECT_EQ(ChildNames(w.s), "ObjectCount,Camera,Objects");
    EXPECT_EQ(AttributeList(w.Child("ObjectCount")), "camera=0;box=1;plane=0;roof=0;stairway=0");
    // The camera was not touched either: 600 away, tilted down by 30 degrees, with an angle of 90.
    // The eye position is not written; the reader works it out from these values.
    EXPECT_EQ(AttributeList(w.Child("Camera")),
              std::string("ax=0;ay=0;az=0;distance=600;rx=") + MINUS_30_DEGREES + ";ry=0;rz=0;angle=90");
    EXPECT_EQ(ChildNames(w.Child("Objects")), "Object");
    // The colour 0xFF336699 is written as six hex digits without its alpha byte.
    EXPECT_EQ(AttributeList(w.Object(0)),
              "type=box;x=100;y=50;z=20;px=10;py=0;pz=5;rx=0;ry=0;rz=0;divlong=1;divshort=1;"
              "name=Box1;visible=true;color=336699;billboard=false");
    // The eight corners of a box are not stored, as the reader rebuilds them from x, y and z.
    // FirstChild also finds text and comments, so this is stricter than an empty ChildNames.
    EXPECT_EQ(w.Object(0)->FirstChild(), nullptr);
}

TEST(Scene3DXml, EachKindWritesItsOwnAttributesAndMeshChildren)
{
    NVectorDoc d;
    CVazavVector* v = AddScene(d, L"");
    CObjects3DList& list = *v->Objects3D();
    CCamera3D cam;
    cam.aim = CVector3(1, 2, 3);
    cam.distance = 250;
    cam.rx = 0.5;
    cam.ry = -1.25;
    cam.rz = 0.125;
    cam.angle = 60;
    // Item numbers follow the order of the Add calls, so the objects below are 0 to 4 both in the
    // list and in the written element.
    list.Add()->SetCamera(&cam);
    list.Item(0)->camera.defaultCamera = true;
    list.Add()->SetPlaneXZ(300, 200, 1, 1);
    list.Item(1)->plane.stage = true;
    list.Add()->SetRoof(10, 20, 30, 0.25);
    list.Add()->SetStairway(40, 5, 8, 6);
    // The vertices span 1, 2 and 0.5 while SetObj asks for a size of 10, 20 and 30. The file has
    // to keep both sets of numbers apart: the size in the object's x, y and z, the raw coordinates
    // in its "Vertex" elements.
    CVertices3D verts;
    verts.Add(0, 0, 0);
    verts.Add(1, 0, 0);
    verts.Add(1, 2, 0);
    verts.Add(0, 2, 0.5);
    CMesh3D faces;
    faces.Add(0, 1, 2);
    faces.Add(0, 1, 2, 3);
    list.Add()->SetObj(&verts, &faces, 10, 20, 30);
    CObject3D* mesh = list.Item(4);
    mesh->billboard = true;
    mesh->visible = false;
    mesh->rx = 0.1;
    mesh->divlong = 4;
    mesh->divshort = 3;
    mesh->name = L"M\u00e9sh";

    const NWritten w(d);
    // The attributes that end the list of each kind, cameras included. Only the name varies here,
    // the rest being the values of an object nobody changed.
    const auto tail = [](const char* name) {
        return std::string(";name=") + name + ";visible=true;color=FF0000;billboard=false";
    };
    // The placement part, which a camera does not write. Its divisions are 1 for a constructed
    // object, but a reader that finds them absent takes 0.
    const std::string placed = ";px=0;py=0;pz=0;rx=0;ry=0;rz=0;divlong=1;divshort=1";
    EXPECT_EQ(AttributeList(w.Object(0)),
              "type=camera;ax=1;ay=2;az=3;distance=250;rx=0.5;ry=-1.25;rz=0.125;angle=60;"
              "defaultCamera=true" + tail(""));
    // The two divisions given to SetPlaneXZ do not appear in the file. The reader supplies 1 and 1
    // for them.
    EXPECT_EQ(AttributeList(w.Object(1)), "type=plane_xz;x=300;z=200;stage=true" + placed + tail(""));
    EXPECT_EQ(AttributeList(w.Object(2)), "type=roof;x=10;y=20;z=30;m=0.25" + placed + tail(""));
    EXPECT_EQ(AttributeList(w.Object(3)), "type=stairway;x=40;y=5;z=8;n=6" + placed + tail(""));
    // The name is stored as UTF-8, so U+00E9 becomes the two bytes C3 A9. The escape ends at the s
    // because that is no hex digit; a letter from a to f in its place would be taken into the
    // number.
    EXPECT_EQ(AttributeList(w.Object(4)),
              "type=obj;x=10;y=20;z=30;px=0;py=0;pz=0;rx=0.1;ry=0;rz=0;divlong=4;divshort=3;"
              "name=M\xc3\xa9sh;visible=false;color=FF0000;billboard=true");
    EXPECT_EQ(ChildNames(w.Object(4)), "Vertices,Mesh");
    const TiXmlElement* vertices = w.Object(4)->FirstChildElement("Vertices");
    // The loop visits children of any tag and prints the tag too, so a stray or misnamed element
    // shows up in the string.
    std::string vs;
    for (const TiXmlElement* x = vertices->FirstChildElement(); x; x = x->NextSiblingElement())
        vs += std::string(x->Value()) + "(" + AttributeList(x) + ")";
    // These are the coordinates as added, not scaled to the 10 by 20 by 30 of the object.
    EXPECT_EQ(vs, "Vertex(x=0;y=0;z=0)Vertex(x=1;y=0;z=0)Vertex(x=1;y=2;z=0)Vertex(x=0;y=2;z=0.5)");
    const TiXmlElement* mesh_e = w.Object(4)->FirstChildElement("Mesh");
    std::string fs;
    for (const TiXmlElement* f = mesh_e->FirstChildElement(); f; f = f->NextSiblingElement())
        fs += std::string(f->Value()) + "(" + AttributeList(f) + ")";
    // num decides how many idx attributes follow, so a triangle has no idx3.
    EXPECT_EQ(fs, "Face(num=3;idx0=0;idx1=1;idx2=2)Face(num=4;idx0=0;idx1=1;idx2=2;idx3=3)");
}

// ---- reading ----

// The scene read from one "S" element of type "3d" with the given inner text.
struct NRead {
    // Owns the object that v points to, so v, List() and Object() are usable only while this NRead
    // lives.
    NVectorDoc d;
    CVazavVector* v = nullptr;

    // Both strings go into the XML as they are, without escaping. v is set only if reading gave
    // exactly one object, hence the ASSERT_NE on r.v that the tests make before they use List() or
    // Object(), which dereference it unchecked.
    NRead(const std::string& attributes, const std::string& children)
    {
        const std::string xml = "<Layer><S type=\"3d\" " + attributes + ">" + children + "</S></Layer>";
        EXPECT_TRUE(d.Read(xml));
        if (d.Count() == 1) v = d.At(0);
    }
    CObjects3DList& List() { return *v->Objects3D(); }
    CObject3D& Object(int i) { return *List().Item(i); }
};

std::string Objects(const std::string& inner) { return "<Objects>" + inner + "</Objects>"; }

TEST(Scene3DXmlRead, SceneSwitchesRectangleCountersAndCamera)
{
    NRead r("name=\"s\" x=\"-5.9\" y=\"7\" w=\"320.5\" h=\"200\" culling=\"true\" shadowing=\"false\"",
            "<ObjectCount camera=\"2\" box=\"3\" roof=\"-1\" stairway=\"x\"/>"
            "<Camera ax=\"10\" ay=\"0\" az=\"-20\" distance=\"100\" rx=\"-0.5235987755982988\" "
            "angle=\"45\"/>");
    ASSERT_NE(r.v, nullptr);
    EXPECT_EQ(r.v->Prop().m_type, Vector3D);
    EXPECT_EQ(r.v->Prop().m_name, L"s");
    // Fractions are cut off towards zero: -5.9 gives -5, where rounding down would give -6, and
    // 320.5 gives 320.
    EXPECT_EQ(r.v->Rect().x, -5);
    EXPECT_EQ(r.v->Rect().y, 7);
    EXPECT_EQ(r.v->Rect().width, 320);
    EXPECT_EQ(r.v->Rect().height, 200);
    const CScene3D& scene = r.v->Scene3D();
    EXPECT_TRUE(scene.culling);
    EXPECT_FALSE(scene.shadowing);
    const int* c = r.List().counters;
    EXPECT_EQ(c[0], 2);
    EXPECT_EQ(c[1], 3);
    // The plane counter is absent and the stairway counter is no number, and both read as 0. The
    // negative roof counter is kept as it stands, so code using the counters cannot count on them
    // being at least 0.
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(c[3], -1);
    EXPECT_EQ(c[4], 0);
    EXPECT_EQ(scene.aim.x, 10);
    EXPECT_EQ(scene.aim.z, -20);
    EXPECT_EQ(scene.distance, 100);
    EXPECT_EQ(scene.rx, -PI / 6);
    EXPECT_EQ(scene.ry, 0);
    EXPECT_EQ(scene.rz, 0);
    EXPECT_EQ(scene.angle, 45);
    // The eye recomputed: 100 back from the aim, looking down by 30 degrees.
    EXPECT_NEAR(scene.position.x, 10, 1e-9);
    EXPECT_NEAR(scene.position.y, 50, 1e-9);
    // With cos 30 = 0.866 this is -20 - 86.6, about -106.6. The tolerance is there because the eye
    // is computed with sines and cosines, unlike the parsed values above, which must match
    // exactly.
    EXPECT_NEAR(scene.position.z, -20 - 100 * std::cos(PI / 6), 1e-9);
}

// A missing "Camera" element leaves the new camera as it is, while a "Camera" element that is
// present but lacks an attribute, or has an unusable one, gets 0 for it. The two cases must not be
// merged.
TEST(Scene3DXmlRead, WithoutChildrenOrSizeAnEmptySceneWithANewCamera)
{
    NRead r("", "");
    ASSERT_NE(r.v, nullptr);
    EXPECT_EQ(r.v->Rect().width, 0);
    EXPECT_EQ(r.v->Rect().height, 0);
    EXPECT_EQ(r.List().Count(), 0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(r.List().counters[k], 0);
    const CScene3D& scene = r.v->Scene3D();
    EXPECT_EQ(scene.distance, 600);
    EXPECT_EQ(scene.rx, -PI / 6);
    EXPECT_EQ(scene.ry, 0);
    EXPECT_EQ(scene.angle, 90);
    // 600 * 0.5 puts the eye 300 above the aim, and 600 * 0.866 about 519.6 behind it.
    EXPECT_NEAR(scene.position.y, 600 * std::sin(PI / 6), 1e-9);
    EXPECT_NEAR(scene.position.z, -600 * std::cos(PI / 6), 1e-9);
    EXPECT_FALSE(scene.culling);
    // A new scene has shadowing on, so the reader has to assign the switch even when the attribute
    // is absent.
    EXPECT_FALSE(scene.shadowing);
}

// Covers what a camera object takes from the file and what it leaves alone: color, px and divlong
// are present in the XML but must have no effect.
TEST(Scene3DXmlRead, CameraObjectsFromTheirAttributes)
{
    NRead r("w=\"64\" h=\"48\"",
            Objects("<Object type=\"camera\" ax=\"1\" ay=\"2\" az=\"3\" rx=\"0.25\" ry=\"0.5\" angle=\"70\" "
                    "color=\"00FF00\" defaultCamera=\"true\" px=\"9\" divlong=\"7\" name=\"c\"/>"
                    "<Object type=\"camera\" distance=\"50\" rz=\"0.75\" defaultCamera=\"yes\"/>"));
    ASSERT_NE(r.v, nullptr);
    ASSERT_EQ(r.List().Count(), 2);
    const CObject3D& a = r.Object(0);
    EXPECT_EQ(a.kind, Primitive3DCamera);
    EXPECT_EQ(a.camera.ax, 1);
    EXPECT_EQ(a.camera.ay, 2);
    EXPECT_EQ(a.camera.az, 3);
    EXPECT_EQ(a.camera.distance, 0); // absent, not a new camera's 600
    EXPECT_EQ(a.camera.rx, 0.25);
    EXPECT_EQ(a.camera.ry, 0.5);
    EXPECT_EQ(a.camera.rz, 0);
    EXPECT_EQ(a.camera.angle, 70);
    EXPECT_TRUE(a.camera.defaultCamera);
    EXPECT_EQ(a.name, L"c");
    // A camera keeps its colour and has no placement.
    EXPECT_EQ(a.colour.argb, CObject3D().colour.argb);
    EXPECT_EQ(a.position.x, 0);
    // The file says 7, yet the value stays at the constructed 1.
    EXPECT_EQ(a.divlong, 1);
    const CObject3D& b = r.Object(1);
    EXPECT_EQ(b.camera.distance, 50);
    EXPECT_EQ(b.camera.rz, 0.75);
    // The word "yes" does not switch it on, whereas "true" did for the first camera.
    EXPECT_FALSE(b.camera.defaultCamera);
    // A camera left current gives way to the first object.
    EXPECT_EQ(r.List().Current(), 0);
}

TEST(Scene3DXmlRead, PrimitivesWithPlacementColourAndSwitches)
{
    NRead r("w=\"64\" h=\"48\"",
            Objects("<Object type=\"box\" x=\"100\" y=\"50\" z=\"20\" px=\"10\" py=\"-1\" pz=\"5\" rx=\"0.1\" "
                    "ry=\"0.2\" rz=\"0.3\" divlong=\"4\" divshort=\"2\" name=\"b\" visible=\"false\" "
                    "color=\"80123456\" billboard=\"true\"/>"
                    "<Object type=\"plane_xz\" x=\"300\" z=\"200\" stage=\"true\"/>"
                    "<Object type=\"plane_xz\" x=\"30\" z=\"20\"/>"
                    "<Object type=\"roof\" x=\"10\" y=\"20\" z=\"30\" m=\"0.25\"/>"
                    "<Object type=\"stairway\" x=\"40\" y=\"5\" z=\"8\" n=\"6\"/>"
                    "<Object type=\"teapot\" px=\"3\" color=\"00FF00\"/>"
                    "<Object/>"));
    ASSERT_NE(r.v, nullptr);
    ASSERT_EQ(r.List().Count(), 7);
    const CObject3D& box = r.Object(0);
    EXPECT_EQ(box.kind, Primitive3DBox);
    EXPECT_EQ(box.box.x, 100);
    EXPECT_EQ(box.box.y, 50);
    EXPECT_EQ(box.box.z, 20);
    // The corners come from rebuilding the box out of its size, as the file has no vertices for
    // it.
    EXPECT_EQ(box.vertices.Count(), 8);
    EXPECT_EQ(box.position.x, 10);
    EXPECT_EQ(box.position.y, -1);
    EXPECT_EQ(box.position.z, 5);
    EXPECT_EQ(box.rx, 0.1);
    EXPECT_EQ(box.ry, 0.2);
    EXPECT_EQ(box.rz, 0.3);
    EXPECT_EQ(box.divlong, 4);
    EXPECT_EQ(box.divshort, 2);
    EXPECT_EQ(box.name, L"b");
    EXPECT_FALSE(box.visible);
    EXPECT_TRUE(box.billboard);
    // The leading 80 of the eight digits is dropped and the colour is made opaque.
    EXPECT_EQ(box.colour.argb, 0xFF123456u);

    const CObject3D& stage = r.Object(1);
    EXPECT_EQ(stage.kind, Primitive3DPlaneXZ);
    EXPECT_EQ(stage.plane.x, 300);
    EXPECT_EQ(stage.plane.z, 200);
    EXPECT_EQ(stage.plane.divx, 1);
    EXPECT_EQ(stage.plane.divz, 1);
    EXPECT_TRUE(stage.plane.stage);
    EXPECT_FALSE(r.Object(2).plane.stage);
    // Absent divisions and colour are 0 and black.
    EXPECT_EQ(stage.divlong, 0);
    EXPECT_EQ(stage.colour.argb, 0xFF000000u);
    EXPECT_TRUE(stage.visible);
    EXPECT_FALSE(stage.billboard);

    const CObject3D& roof = r.Object(3);
    EXPECT_EQ(roof.kind, Primitive3DRoof);
    EXPECT_EQ(roof.roof.m, 0.25);
    const CObject3D& stairs = r.Object(4);
    EXPECT_EQ(stairs.kind, Primitive3DStairway);
    EXPECT_EQ(stairs.stairway.n, 6);
    EXPECT_EQ(stairs.stairway.z, 8);

    // Unknown or absent kinds keep the constructed kind, with placement and colour.
    EXPECT_EQ(r.Object(5).kind, Primitive3DNone);
    EXPECT_EQ(r.Object(5).position.x, 3);
    EXPECT_EQ(r.Object(5).colour.argb, 0xFF00FF00u);
    EXPECT_EQ(r.Object(6).kind, Primitive3DNone);
    // The last object read stays current unless it is a camera, as the test before this one shows.
    EXPECT_EQ(r.List().Current(), 6);
}

// Writes each face as its corner count, a colon, the indices and a closing space, for example
// "3:0,1,2 4:3,2,1,0 ". Expected strings need that last space too, and a mesh without faces gives
// an empty string.
std::string FaceList(const CObject3D& o)
{
    std::string s;
    for (const CFace3D& f : o.faces.faces) {
        s += std::to_string(f.num) + ":";
        for (int k = 0; k < f.num; ++k) s += std::to_string(f.idx[k]) + (k + 1 < f.num ? "," : "");
        s += " ";
    }
    return s;
}

// One mesh to read: what labels the failure messages, faces is the XML inside "Mesh", and kept is
// the FaceList text expected for the faces that survive.
struct NMeshCase {
    const char* what;
    const char* faces;
    const char* kept;
};

// All cases use the four vertices of FOUR_VERTICES, so valid indices run from 0 to 3 and idx3="4"
// is the first one outside. In the last case 99999999999 does not fit an int and reads as 0, which
// is why that face is kept as 3:0,1,2 while 1000000, a valid number but no valid index, drops its
// face.
const NMeshCase MESH_CASES[] = {
    {"a triangle and a quad", "<Face num=\"3\" idx0=\"0\" idx1=\"1\" idx2=\"2\"/>"
                              "<Face num=\"4\" idx0=\"3\" idx1=\"2\" idx2=\"1\" idx3=\"0\"/>",
     "3:0,1,2 4:3,2,1,0 "},
    {"a triangle ignores idx3", "<Face num=\"3\" idx0=\"2\" idx1=\"1\" idx2=\"0\" idx3=\"3\"/>", "3:2,1,0 "},
    {"five corners and no count are dropped",
     "<Face num=\"5\" idx0=\"0\" idx1=\"1\" idx2=\"2\" idx3=\"3\"/><Face idx0=\"0\" idx1=\"1\" idx2=\"2\"/>"
     "<Face num=\"2\" idx0=\"0\" idx1=\"1\"/>",
     ""},
    {"a quad without idx3 takes vertex 0", "<Face num=\"4\" idx0=\"1\" idx1=\"2\" idx2=\"3\"/>", "4:1,2,3,0 "},
    {"faces naming vertices outside the list are dropped",
     "<Face num=\"3\" idx0=\"0\" idx1=\"1\" idx2=\"1000000\"/><Face num=\"3\" idx0=\"-1\" idx1=\"1\" idx2=\"2\"/>"
     "<Face num=\"4\" idx0=\"0\" idx1=\"1\" idx2=\"2\" idx3=\"4\"/><Face num=\"3\" idx0=\"1\" idx1=\"2\" idx2=\"3\"/>"
     "<Face num=\"3\" idx0=\"99999999999\" idx1=\"1\" idx2=\"2\"/>",
     "3:1,2,3 3:0,1,2 "},
};

// Absent coordinates read as 0, giving (0,0,0), (10,0,0), (10,10,0) and (0,10,5). Index tests and
// scale tests both depend on these numbers.
const char* FOUR_VERTICES = "<Vertices><Vertex x=\"0\" y=\"0\" z=\"0\"/><Vertex x=\"10\"/>"
                            "<Vertex x=\"10\" y=\"10\"/><Vertex y=\"10\" z=\"5\"/></Vertices>";

TEST(Scene3DXmlRead, MeshFacesAsStoredOrDropped)
{
    for (const NMeshCase& c : MESH_CASES) {
        NRead r("w=\"64\" h=\"48\"",
                Objects(std::string("<Object type=\"obj\" x=\"20\" y=\"20\" z=\"10\">") + FOUR_VERTICES + "<Mesh>" +
                        c.faces + "</Mesh></Object>"));
        ASSERT_NE(r.v, nullptr) << c.what;
        ASSERT_EQ(r.List().Count(), 1) << c.what;
        const CObject3D& o = r.Object(0);
        EXPECT_EQ(o.kind, Primitive3DObj) << c.what;
        EXPECT_EQ(o.vertices.Count(), 4) << c.what;
        EXPECT_EQ(FaceList(o), c.kept) << c.what;
    }
}

TEST(Scene3DXmlRead, MeshVerticesScaleAndMissingLists)
{
    NRead r("w=\"64\" h=\"48\"",
            Objects(std::string("<Object type=\"obj\" x=\"20\" y=\"40\" z=\"10\">") + FOUR_VERTICES +
                    "</Object><Object type=\"obj\" x=\"5\"><Mesh><Face num=\"3\"/></Mesh></Object>"));
    ASSERT_NE(r.v, nullptr);
    ASSERT_EQ(r.List().Count(), 2);
    const CObject3D& o = r.Object(0);
    ASSERT_EQ(o.vertices.Count(), 4);
    // Positions stay as stored. The requested size goes only into the scale factors checked below,
    // so saving again does not scale twice.
    EXPECT_EQ(o.vertices.Vertex(1)->position.x, 10);
    EXPECT_EQ(o.vertices.Vertex(3)->position.y, 10);
    EXPECT_EQ(o.vertices.Vertex(3)->position.z, 5);
    EXPECT_EQ(o.faces.Count(), 0);
    // Extents 10, 10 and 5 shown at 20, 40 and 10.
    EXPECT_EQ(o.obj.sx, 2);
    EXPECT_EQ(o.obj.sy, 4);
    EXPECT_EQ(o.obj.sz, 2);
    // No vertices: the face names none that exists.
    EXPECT_EQ(r.Object(1).vertices.Count(), 0);
    // All three absent indices read as 0, which would be valid if there were at least one vertex.
    // The range check has to compare with the real count, here 0.
    EXPECT_EQ(r.Object(1).faces.Count(), 0);
}

// 1e999 overflows a double, and "nan" and "inf" are no usable numbers, so all of them become 0.
// 1e308 is huge but finite and is kept, so later arithmetic still has to expect it.
TEST(Scene3DXmlRead, NumbersThatAreNotFiniteReadAsAbsent)
{
    NRead r("w=\"64\" h=\"48\"",
            "<Camera distance=\"1e999\" angle=\"nan\" rx=\"inf\" rz=\"-1e308\"/>" +
                Objects("<Object type=\"box\" x=\"1e308\" y=\"-1e308\" z=\"1e999\" px=\"nan\" py=\"1e308\" "
                        "divlong=\"2147483648\"/>"));
    ASSERT_NE(r.v, nullptr);
    const CScene3D& scene = r.v->Scene3D();
    // 0 and not the 600 of a new camera, because the "Camera" element itself is present.
    EXPECT_EQ(scene.distance, 0);
    EXPECT_EQ(scene.angle, 0);
    EXPECT_EQ(scene.rx, 0);
    EXPECT_EQ(scene.rz, -1e308);
    const CObject3D& box = r.Object(0);
    EXPECT_EQ(box.box.x, 1e308);
    EXPECT_EQ(box.box.y, -1e308);
    EXPECT_EQ(box.box.z, 0);
    EXPECT_EQ(box.position.x, 0);
    EXPECT_EQ(box.position.y, 1e308);
    // 2147483648 is one more than the largest 32-bit int, so it reads as absent instead of
    // wrapping round to a negative count.
    EXPECT_EQ(box.divlong, 0);
    // The largest double is about 1.8e308, so merely doubling 1e308 would give infinity. Building
    // the corners must avoid such a step.
    for (const CVertex3D& v : box.vertices.vertices) {
        EXPECT_TRUE(std::isfinite(v.position.x));
        EXPECT_TRUE(std::isfinite(v.position.y));
    }
}

TEST(Scene3DXmlRead, AtMostAFullObjectList)
{
    std::string many;
    // Each box carries its position in the list, counted from 1, as its x. That lets the test tell
    // which boxes were kept.
    for (int i = 0; i < 2000; ++i) many += "<Object type=\"box\" x=\"" + std::to_string(i + 1) + "\" y=\"1\" z=\"1\"/>";
    NRead r("w=\"32\" h=\"32\"", Objects(many));
    ASSERT_NE(r.v, nullptr);
    ASSERT_EQ(r.List().Count(), CObjects3DList::CAPACITY);
    // The box at index CAPACITY - 1 has x equal to CAPACITY, which shows that the first ones are
    // kept in order and the surplus at the end is dropped.
    EXPECT_EQ(r.Object(CObjects3DList::CAPACITY - 1).box.x, CObjects3DList::CAPACITY);
}

// ---- whole scenes ----

// A 10 x 10 x 10 lattice of 1000 vertices with the quads of its six outer sides.
void Lattice(CVertices3D& v, CMesh3D& f)
{
    // The number of a lattice point, with i running fastest: at(3, 2, 1) is (1 * 10 + 2) * 10 + 3
    // = 123. It holds only while the loops below add the vertices with k outermost and i
    // innermost.
    const auto at = [](int i, int j, int k) { return (k * 10 + j) * 10 + i; };
    for (int k = 0; k < 10; ++k)
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i) v.Add(i * 3.5 - 15, j * 4.0, k * 2.25 - 10);
    // 9 x 9 cells on six sides make 486 quads. Opposite sides list their corners in opposite
    // directions, so all six turn the same way as seen from outside; BuildScene switches culling
    // on, which makes that order matter. The 512 inner vertices belong to no face but still have
    // to survive saving.
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b) {
            f.Add(at(a, b, 0), at(a + 1, b, 0), at(a + 1, b + 1, 0), at(a, b + 1, 0));
            f.Add(at(a, b, 9), at(a, b + 1, 9), at(a + 1, b + 1, 9), at(a + 1, b, 9));
            f.Add(at(0, a, b), at(0, a + 1, b), at(0, a + 1, b + 1), at(0, a, b + 1));
            f.Add(at(9, a, b), at(9, a, b + 1), at(9, a + 1, b + 1), at(9, a + 1, b));
            f.Add(at(a, 0, b), at(a, 0, b + 1), at(a + 1, 0, b + 1), at(a + 1, 0, b));
            f.Add(at(a, 9, b), at(a + 1, 9, b), at(a + 1, 9, b + 1), at(a, 9, b + 1));
        }
}

// One object of every kind, every field the file keeps away from its default.
void BuildScene(CVazavVector& v)
{
    // The position is negative in y and the size differs from the 640 x 480 of a new scene, so a
    // rectangle that was not stored would be noticed.
    v.Rect() = NRECT(12, -7, 320, 240);
    CScene3D& scene = v.Scene3D();
    scene.culling = true;
    scene.shadowing = true;
    CObjects3DList& list = *v.Objects3D();
    CCamera3D cam;
    cam.aim = CVector3(0, 40, 0);
    cam.distance = 450;
    cam.rx = -0.35;
    cam.ry = 0.6;
    cam.rz = 0.05;
    cam.angle = 75;
    cam.SetAim();
    list.Add()->SetCamera(&cam);
    list.Item(0)->camera.defaultCamera = true;
    list.Item(0)->name = L"Camera1";
    CObject3D* stage = list.Add();
    stage->colour = CObject3D::ColorStage();
    stage->SetPlaneXZ(600, 600, 1, 1);
    stage->plane.stage = true;
    CObject3D* box = list.Add();
    box->colour = MakeBpp32(0xFF2040C0u);
    box->SetBox(100, 100, 200);
    box->position = CVector3(-120, 0, 40);
    box->ry = 0.3;
    box->divlong = 5;
    box->divshort = 3;
    box->name = L"Box1";
    CObject3D* roof = list.Add();
    roof->colour = MakeBpp32(0xFFC04020u);
    roof->SetRoof(80, 60, 90, 0.3);
    roof->position = CVector3(100, 0, -60);
    roof->billboard = true;
    CObject3D* stairs = list.Add();
    stairs->colour = MakeBpp32(0xFF208020u);
    stairs->SetStairway(60, 12.5, 18, 7);
    stairs->position = CVector3(20, 0, 150);
    stairs->rx = 0.02;
    stairs->rz = -0.01;
    CObject3D* hidden = list.Add();
    // Hidden, so it adds nothing to the picture, but it must still be saved and keep its place in
    // the list.
    hidden->SetBox(10, 10, 10);
    hidden->visible = false;
    CVertices3D verts;
    CMesh3D faces;
    Lattice(verts, faces);
    CObject3D* mesh = list.Add();
    mesh->colour = MakeBpp32(0xFF806040u);
    // The lattice spans 31.5, 36 and 20.25, so the scale in x is 120 / 31.5, which has no exact
    // binary form. ExpectSameObject compares the scales exactly, and they only agree if every
    // extreme coordinate comes back unchanged.
    mesh->SetObj(&verts, &faces, 120, 90, 70);
    mesh->position = CVector3(0, 10, -150);
    mesh->ry = -0.7;
    mesh->divlong = 2;
    mesh->name = L"Lattice";
    // The values 3 to 7 all differ, so two counters swapped on writing or reading would be caught.
    for (int k = 0; k < 5; ++k) list.counters[k] = 3 + k;
    // Comes last because it draws the picture from everything set above, and ExpectSameScene
    // compares that picture. A failure here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(v.Update3D());
}

// Numbers are compared exactly, without a tolerance, so the text in the file must carry enough
// digits to give back the same double. The fields of all kinds are compared for every object;
// those its kind does not use should have their constructed values on both sides.
void ExpectSameObject(const CObject3D& a, const CObject3D& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.visible, b.visible);
    EXPECT_EQ(a.billboard, b.billboard);
    EXPECT_EQ(a.colour.argb, b.colour.argb);
    // A camera's placement and divisions are not written, so there is nothing to compare.
    if (a.kind != Primitive3DCamera) {
        EXPECT_EQ(a.position.x, b.position.x);
        EXPECT_EQ(a.position.y, b.position.y);
        EXPECT_EQ(a.position.z, b.position.z);
        EXPECT_EQ(a.rx, b.rx);
        EXPECT_EQ(a.ry, b.ry);
        EXPECT_EQ(a.rz, b.rz);
        EXPECT_EQ(a.divlong, b.divlong);
        EXPECT_EQ(a.divshort, b.divshort);
    }
    EXPECT_EQ(a.camera.ax, b.camera.ax);
    EXPECT_EQ(a.camera.distance, b.camera.distance);
    EXPECT_EQ(a.camera.rx, b.camera.rx);
    EXPECT_EQ(a.camera.ry, b.camera.ry);
    EXPECT_EQ(a.camera.rz, b.camera.rz);
    EXPECT_EQ(a.camera.angle, b.camera.angle);
    EXPECT_EQ(a.camera.defaultCamera, b.camera.defaultCamera);
    EXPECT_EQ(a.plane.stage, b.plane.stage);
    EXPECT_EQ(a.stairway.n, b.stairway.n);
    EXPECT_EQ(a.roof.m, b.roof.m);
    EXPECT_EQ(a.obj.sx, b.obj.sx);
    EXPECT_EQ(a.obj.sy, b.obj.sy);
    EXPECT_EQ(a.obj.sz, b.obj.sz);
    // Must be an ASSERT: with differing counts the loop below would ask b for vertices it does not
    // have.
    ASSERT_EQ(a.vertices.Count(), b.vertices.Count());
    for (int i = 0; i < a.vertices.Count(); ++i) {
        EXPECT_EQ(a.vertices.Vertex(i)->position.x, b.vertices.Vertex(i)->position.x);
        EXPECT_EQ(a.vertices.Vertex(i)->position.y, b.vertices.Vertex(i)->position.y);
        EXPECT_EQ(a.vertices.Vertex(i)->position.z, b.vertices.Vertex(i)->position.z);
    }
    EXPECT_EQ(FaceList(a), FaceList(b));
}

// a is the scene that was saved and b the one read back. Besides the stored fields this compares
// values the reader has to derive, namely the eye position, the mesh scales and the drawn picture.
void ExpectSameScene(const CVazavVector& a, const CVazavVector& b)
{
    EXPECT_EQ(b.Prop().m_type, Vector3D);
    EXPECT_EQ(b.Rect().x, a.Rect().x);
    EXPECT_EQ(b.Rect().y, a.Rect().y);
    EXPECT_EQ(b.Rect().width, a.Rect().width);
    EXPECT_EQ(b.Rect().height, a.Rect().height);
    const CScene3D& sa = a.Scene3D();
    const CScene3D& sb = b.Scene3D();
    EXPECT_EQ(sb.culling, sa.culling);
    EXPECT_EQ(sb.shadowing, sa.shadowing);
    EXPECT_EQ(sb.distance, sa.distance);
    EXPECT_EQ(sb.rx, sa.rx);
    EXPECT_EQ(sb.position.x, sa.position.x);
    EXPECT_EQ(sb.position.y, sa.position.y);
    EXPECT_EQ(sb.position.z, sa.position.z);
    const CObjects3DList& la = *a.Objects3D();
    const CObjects3DList& lb = *b.Objects3D();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(lb.counters[k], la.counters[k]);
    ASSERT_EQ(lb.Count(), la.Count());
    for (int i = 0; i < la.Count(); ++i) {
        // Adds the object's index to each failure message from ExpectSameObject, which could not
        // be told apart otherwise.
        SCOPED_TRACE(i);
        ExpectSameObject(*la.Item(i), *lb.Item(i));
    }
    EXPECT_EQ(lb.Current(), la.Current());
    ExpectSameImage(a.Img32(), b.Img32());
}

TEST(Scene3DXmlWhole, EveryKindWithALatticeMeshReopensWithTheSamePicture)
{
    NVectorDoc src, dst;
    CVazavVector* v = AddScene(src, L"scene");
    BuildScene(*v);
    // The picture has more than the background in it.
    int drawn = 0;
    // Counts the pixels that are not opaque white, each comparison adding 0 or 1. Without this
    // check two blank pictures would pass as equal; 1000 is a small part of the 320 x 240 = 76800
    // pixels.
    for (int y = 0; y < v->Img32().Height(); ++y)
        for (int x = 0; x < v->Img32().Width(); ++x) drawn += Peek(v->Img32(), x, y).argb != 0xFFFFFFFFu;
    EXPECT_GT(drawn, 1000);
    TiXmlElement layer("Layer");
    ASSERT_TRUE(CVazavFileQVOVector::Save(src.layer.get(), layer, true, nullptr, "layer0vector"));
    // Goes through printed text instead of handing over the element tree, so number formatting,
    // escaping and parsing are part of the test.
    TiXmlPrinter printer;
    layer.Accept(&printer);
    ASSERT_TRUE(dst.Read(printer.CStr()));
    ASSERT_EQ(dst.Count(), 1);
    ExpectSameScene(*v, *dst.At(0));
}

// The same comparison through the engine and a real file on disk, with a default camera and
// rectangle and objects made by the SceneAdd helpers.
TEST(Scene3DXmlWhole, ADefaultSceneReopensThroughAPackage)
{
    NEngine src;
    src->Initialize(300, 200);
    CVazavLayer* layer = src->AddLayerVector(nullptr, false);
    ASSERT_NE(layer, nullptr);
    CVazavVector* v = src->AddVector(layer, 0);
    ASSERT_NE(v, nullptr);
    v->Set3D(L"default");
    CObject3D* stage = SceneAddPlane(v->Objects3D(), CObject3D::ColorStage());
    ASSERT_NE(stage, nullptr);
    stage->plane.stage = true;
    ASSERT_NE(SceneAddBox(v->Objects3D(), CObject3D::ColorDefault()), nullptr);
    v->Objects3D()->counters[Primitive3DBox - 1] = 1;
    ASSERT_TRUE(v->Update3D());
    layer->Vector().SetCount(1);

    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"scene.qvp");
    CQVOSaveInfo info;
    ASSERT_TRUE(CVazavFileQVP::Save(&*src, path, &info)) << "error " << info.errorCode;
    NEngine dst;
    ASSERT_TRUE(OpenPackage(*dst, path));
    const CVazavLayer* back = nullptr;
    // Finds the layer by its type and not by a fixed index, so the test does not depend on which
    // other layers the engine has.
    for (int i = 0; i < dst->LayerNum(); ++i)
        if (dst->LayerAt(i)->IsVector()) back = dst->LayerAt(i);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Vector().List().count(), 1);
    ExpectSameScene(*v, *back->Vector().List().item(0));
}

TEST(Scene3DXmlWhole, HostileScenesOpenAndDraw)
{
    std::string objects;
    // The x coordinates run from -1e308 to 1e308, so their extent of 2e308 is already infinite as
    // a double. Of the three faces the first names vertex 1000000 and the second vertex -1, which
    // leaves only the quad.
    objects += "<Object type=\"obj\" x=\"1e308\" y=\"1e308\" z=\"1e308\"><Vertices>"
               "<Vertex x=\"1e308\" y=\"-1e308\" z=\"1e308\"/><Vertex x=\"-1e308\" y=\"1e308\"/>"
               "<Vertex z=\"-1e308\"/><Vertex x=\"1\"/></Vertices><Mesh>"
               "<Face num=\"3\" idx0=\"0\" idx1=\"1\" idx2=\"1000000\"/>"
               "<Face num=\"4\" idx0=\"-1\" idx1=\"0\" idx2=\"1\" idx3=\"2\"/>"
               "<Face num=\"4\" idx0=\"0\" idx1=\"1\" idx2=\"2\" idx3=\"3\"/></Mesh></Object>";
    // The largest int and a negative number as divisions: neither can be used directly as a loop
    // count or an array size.
    objects += "<Object type=\"box\" x=\"1e308\" y=\"1e308\" z=\"1e308\" px=\"-1e308\" rx=\"1e308\" "
               "divlong=\"2147483647\" divshort=\"-5\"/>";
    // A stairway of 2147483647 steps. Building geometry for each step would exhaust time or memory
    // before the scene opened.
    objects += "<Object type=\"stairway\" x=\"1\" y=\"1\" z=\"1\" n=\"2147483647\"/>";
    objects += "<Object type=\"camera\" distance=\"1e308\" angle=\"179.999\"/>";
    // With the four objects above this makes 2004, more than the list takes, and each roof
    // multiplies sizes whose product overflows, such as 1e300 by 1e308.
    for (int i = 0; i < 2000; ++i) objects += "<Object type=\"roof\" x=\"1e300\" y=\"5\" z=\"5\" m=\"1e308\"/>";
    const std::string layer =
        "<Layer name=\"v\" width=\"64\" height=\"48\" type=\"vector\"><S type=\"3d\" w=\"64\" h=\"48\" "
        "culling=\"true\"><Camera distance=\"1e-300\" angle=\"1e308\" rx=\"1e308\"/><Objects>" +
        objects + "</Objects></S></Layer>";
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"hostile.qvp");
    ASSERT_TRUE(WriteBytes(path, PackageBytes(DocXml(layer), {})));
    NEngine e;
    // Opening has to succeed: such values are to be dropped or borne, not to make the package
    // fail.
    ASSERT_TRUE(OpenPackage(*e, path));
    ASSERT_EQ(e->LayerNum(), 1);
    ASSERT_EQ(e->LayerAt(0)->Vector().List().count(), 1);
    const CVazavVector& v = *e->LayerAt(0)->Vector().List().item(0);
    ASSERT_EQ(v.Objects3D()->Count(), CObjects3DList::CAPACITY);
    EXPECT_EQ(FaceList(*v.Objects3D()->Item(0)), "4:0,1,2,3 ");
    // The test never calls Update3D, so a picture of the right width shows that opening the
    // package also made the image.
    EXPECT_EQ(v.Img32().Width(), 64);
}

} // namespace
} // namespace zelk::test
