/*
 * Checks that an object list keeps its order, current index, selection and default camera in step
 * while objects are added, moved, duplicated, deleted and copied. Letter names let a test compare
 * the whole order as one string. Adding makes the new object current, so a test that needs another
 * one calls SelectOne first, and DeleteActive, Duplicate or AfterEdit then work from there. The
 * scene builders go through the same list, so they also move the current index and return null
 * when the list is full.
 */
#include "zelk/scene3d/objects3d_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelk;

namespace {

// Adds objects named by the letters of names.
void AddNamed(CObjects3DList* list, const std::wstring& names)
{
    // The last letter ends up current, because each Add moves the current index to its new object.
    for (wchar_t c : names) list->Add()->name = std::wstring(1, c);
}

std::wstring Names(const CObjects3DList& list)
{
    std::wstring s;
    // An unnamed object still takes one place as an underscore, so a lost name cannot pass for a
    // missing object.
    for (int i = 0; i < list.Count(); ++i) s += list.Item(i)->name.empty() ? L"_" : list.Item(i)->name;
    return s;
}

std::vector<int> Selected(const CObjects3DList& list) { return list.items.select_list(); }

CObject3D* AddCamera(CObjects3DList* list, const wchar_t* name)
{
    CObject3D* o = list->Add();
    const CCamera3D c;
    o->SetCamera(&c);
    o->name = name;
    return o;
}

} // namespace

TEST(Objects3DList, EmptyListAnswersSafely)
{
    CObjects3DList list;
    EXPECT_EQ(list.DefaultCameraIndex(), -1);
    EXPECT_EQ(list.StageIndex(), -1);
    EXPECT_EQ(list.ObjectNum(Primitive3DBox), 0);
    EXPECT_EQ(list.Active(), nullptr);
    list.DeleteActive();
    list.AfterEdit();
    EXPECT_EQ(list.Count(), 0);
    int index = 77;
    // With nothing to copy, Duplicate adds one plain object instead. It leaves the index argument
    // alone, which the 77 shows.
    CObject3D* o = list.Duplicate(&index);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, Primitive3DNone);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(index, 77);
}

TEST(Objects3DList, AddMakesTheNewObjectCurrentAndOnlySelected)
{
    CObjects3DList list;
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(list.Add(&index), nullptr);
        EXPECT_EQ(index, i);
    }
    EXPECT_EQ(list.Current(), 2);
    // Each Add drops the selection made by the one before, so only index 2 remains of the three.
    EXPECT_EQ(Selected(list), std::vector<int>{2});
}

TEST(Objects3DList, MovesAndErase)
{
    CObjects3DList list;
    AddNamed(&list, L"ABC");
    // The first argument is the destination and the second the source: C goes from 2 to 0, and the
    // current index follows it from 2 to 0.
    EXPECT_TRUE(list.items.insert(0, 2));
    EXPECT_EQ(Names(list), L"CAB");
    EXPECT_EQ(list.Current(), 0);
    EXPECT_TRUE(list.items.insert(2, 0));
    EXPECT_EQ(Names(list), L"ABC");
    // A move onto itself is refused, and so is destination 3 in a list of three, so insert cannot
    // be used to append. A refused move leaves the order as it was.
    EXPECT_FALSE(list.items.insert(2, 2));
    EXPECT_FALSE(list.items.insert(3, 0));
    EXPECT_EQ(Names(list), L"ABC");

    // Deleting the last while it is current leaves the one before it current.
    list.SelectOne(2);
    list.DeleteActive();
    EXPECT_EQ(Names(list), L"AB");
    EXPECT_EQ(list.Current(), 1);
    EXPECT_EQ(Selected(list), std::vector<int>{1});
}

TEST(Objects3DList, DuplicateInsertsACopyAfterTheCurrent)
{
    struct Case {
        int current;
        const wchar_t* want;
        // Duplicating A at 0 in AB gives AAB with the copy at 1. Duplicating B at 1 gives ABB with
        // the copy at 2.
        int index;
    } cases[] = {{0, L"AAB", 1}, {1, L"ABB", 2}};
    for (const Case& c : cases) {
        CObjects3DList list;
        AddNamed(&list, L"AB");
        list.Item(c.current)->SetBox(1, 2, 3);
        list.SelectOne(c.current);
        int index = -1;
        CObject3D* copy = list.Duplicate(&index);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Names(list), c.want);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(list.Current(), c.index);
        EXPECT_EQ(Selected(list), std::vector<int>{c.index});
        // The names cannot tell a copy from its source, so the pointers settle which of the two
        // equal letters is the new object.
        EXPECT_EQ(list.Item(c.index), copy);
        EXPECT_EQ(copy->kind, Primitive3DBox);
        EXPECT_NE(copy, list.Item(c.current));
        // The eight box corners show that the mesh came along, not just the kind.
        EXPECT_EQ(copy->vertices.Count(), 8);
    }
}

TEST(Objects3DList, DefaultCamera)
{
    CObjects3DList list;
    AddCamera(&list, L"1");
    SceneAddBox(&list, CObject3D::ColorDefault());
    AddCamera(&list, L"2");
    AddCamera(&list, L"3");
    // The list now holds camera 1 at index 0, the box at 1, camera 2 at 2 and camera 3 at 3. The
    // deletions below work from the back, so the lower indices keep their meaning.
    list.SetDefaultCamera(2);
    EXPECT_EQ(list.DefaultCameraIndex(), 2);
    // Deleting a camera that is not the default leaves the default where it was.
    list.SelectOne(3);
    list.DeleteActive();
    EXPECT_EQ(list.DefaultCameraIndex(), 2);
    // Deleting the default makes the first remaining camera the default.
    list.SelectOne(2);
    list.DeleteActive();
    EXPECT_EQ(list.DefaultCameraIndex(), 0);
    // The mark is a flag inside the camera object, so it is checked there as well as through the
    // index.
    EXPECT_TRUE(list.Item(0)->camera.defaultCamera);
    // A box index clears the mark everywhere.
    list.SetDefaultCamera(1);
    EXPECT_EQ(list.DefaultCameraIndex(), -1);
    EXPECT_EQ(list.ObjectNum(Primitive3DCamera), 1);
    EXPECT_EQ(list.ObjectNum(Primitive3DBox), 1);
    // A deleted default with no other camera left marks nothing.
    list.SetDefaultCamera(0);
    list.SelectOne(0);
    list.DeleteActive();
    EXPECT_EQ(list.DefaultCameraIndex(), -1);
    EXPECT_EQ(list.Count(), 1);
}

TEST(Objects3DList, AfterEditMovesOffACamera)
{
    CObjects3DList list;
    SceneAddPlane(&list, CObject3D::ColorStage());
    SceneAddBox(&list, CObject3D::ColorDefault());
    AddCamera(&list, L"c");
    // The camera at 2 is current after the adds. AfterEdit moves to the plane at 0 and takes the
    // selection along, while the box selected next may stay current.
    list.AfterEdit();
    EXPECT_EQ(list.Current(), 0);
    EXPECT_EQ(Selected(list), std::vector<int>{0});
    list.SelectOne(1);
    list.AfterEdit();
    EXPECT_EQ(list.Current(), 1);
}

TEST(Objects3DList, FullListRefusesNewObjects)
{
    CObjects3DList list;
    for (int i = 0; i < CObjects3DList::CAPACITY; ++i) ASSERT_NE(list.Add(), nullptr);
    // Marks set before and after SelectOne leave more than the current object selected when the
    // list refuses the next Add.
    list.items.set_selected(5, true);
    list.SelectOne(7);
    list.items.set_selected(3, true);
    EXPECT_EQ(list.Add(), nullptr);
    EXPECT_EQ(list.Count(), CObjects3DList::CAPACITY);
    // The selection shrinks to the current object.
    EXPECT_EQ(Selected(list), std::vector<int>{7});
    int index = -1;
    // A refused Duplicate does not write the index, so callers must test the pointer and not the
    // index.
    EXPECT_EQ(list.Duplicate(&index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(SceneAddBox(&list, CObject3D::ColorDefault()), nullptr);
    EXPECT_EQ(list.Count(), CObjects3DList::CAPACITY);
}

TEST(Objects3DList, CopySharesNothing)
{
    CObjects3DList src;
    CObject3D* stage = SceneAddPlane(&src, CObject3D::ColorStage());
    stage->plane.stage = true;
    stage->name = L"Stage";
    SceneAddBox(&src, CObject3D::ColorDefault())->name = L"Box1";
    CVertices3D v;
    CMesh3D f;
    v.Add(0, 0, 0);
    v.Add(1, 0, 0);
    v.Add(0, 1, 0);
    f.Add(0, 1, 2);
    CObject3D* mesh = src.Add();
    mesh->SetObj(&v, &f, 1, 1, 1);
    mesh->name = L"tri";
    // Distinct values, 10 for slot 0, 11 for slot 1 and so on, would expose counters copied to the
    // wrong slot.
    for (int k = 0; k < CObjects3DList::KINDS; ++k) src.counters[k] = k + 10;
    // The middle object is made current, because the last one would be current after plain adds
    // anyway.
    src.SelectOne(1);

    CObjects3DList dst;
    // The roof must be gone after Copy, which replaces the contents: the count is 3, not 4.
    SceneAddRoof(&dst, CObject3D::ColorDefault());
    dst.Copy(&src);
    ASSERT_EQ(dst.Count(), 3);
    EXPECT_EQ(Names(dst), L"StageBox1tri");
    EXPECT_EQ(dst.Current(), 1);
    EXPECT_EQ(Selected(dst), std::vector<int>{1});
    EXPECT_EQ(dst.StageIndex(), 0);
    for (int k = 0; k < CObjects3DList::KINDS; ++k) EXPECT_EQ(dst.counters[k], k + 10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(dst.Item(i), src.Item(i));
        EXPECT_EQ(dst.Item(i)->kind, src.Item(i)->kind);
        EXPECT_NE(dst.Item(i)->vertices.vertices.data(), src.Item(i)->vertices.vertices.data());
    }
    ASSERT_EQ(dst.Item(2)->faces.Count(), 1);
    // The source is changed after the copy. Shared storage would show 50, 2 and x in the
    // destination instead of 1, 0 and Stage.
    src.Item(2)->vertices.vertices[1].position.x = 50;
    src.Item(2)->faces.faces[0].idx[0] = 2;
    src.Item(0)->name = L"x";
    EXPECT_EQ(dst.Item(2)->vertices.vertices[1].position.x, 1.0);
    EXPECT_EQ(dst.Item(2)->faces.faces[0].idx[0], 0);
    EXPECT_EQ(dst.Item(0)->name, L"Stage");

    // Copying from null empties the list and resets the counters, so slot 1 falls from 11 to 0.
    dst.Copy(nullptr);
    EXPECT_EQ(dst.Count(), 0);
    EXPECT_EQ(dst.counters[1], 0);
}

TEST(Objects3DList, ScenePrimitivesStandOnTheGround)
{
    struct Case {
        CObject3D* (*add)(CObjects3DList*, TBpp32);
        TPrimitive3D kind;
        // Expected highest y of the mesh; the lowest must be 0 for each kind.
        double top;
    } cases[] = {
        {SceneAddBox, Primitive3DBox, 100},
        {SceneAddPlane, Primitive3DPlaneXZ, 0},
        {SceneAddRoof, Primitive3DRoof, 20},
        {SceneAddStairway, Primitive3DStairway, 100},
    };
    CObjects3DList list;
    for (const Case& c : cases) {
        CObject3D* o = c.add(&list, MakeBpp32(0x0040FF40u));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kind, c.kind);
        // The colour passed in has zero alpha, and the builder stores it as opaque: 0x0040FF40
        // becomes 0xFF40FF40.
        EXPECT_EQ(o->colour, MakeBpp32(0xFF40FF40u));
        // The mesh was built in the constructor's colour.
        EXPECT_EQ(o->vertices.vertices[0].colour, MakeBpp32(0xFFFF0000u));
        EXPECT_TRUE(o->name.empty());
        EXPECT_EQ(o->position.y, 0.0);
        double b[6];
        o->vertices.GetBound(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
        // b[2] and b[3] hold the lowest and highest y.
        EXPECT_EQ(b[2], 0.0);
        EXPECT_DOUBLE_EQ(b[3], c.top);
        EXPECT_EQ(list.Active(), o);
        // The list is not cleared between cases, so the expected index grows from 0 to 3.
        EXPECT_EQ(Selected(list), std::vector<int>{list.Count() - 1});
    }
    EXPECT_EQ(SceneAddBox(nullptr, CObject3D::ColorDefault()), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
