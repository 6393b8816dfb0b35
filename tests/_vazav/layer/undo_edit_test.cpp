/*
 * Takes a fixed list of document edits through undo and redo and compares fingerprints of the
 * document's state. An entry holds an edit that pushes a step and makes the change, the step kind
 * and result flags expected, and sometimes a preparation. Two parameterised tests run over the
 * list: one goes back and forth twice, the other empties the document between the edit and the
 * undo. A fresh document is built for each run, so entries cannot disturb one another.
 */
#include "tests/_vazav/layer/undo_edit_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zelk {
namespace {

using test::Fingerprint;
using test::NEditDoc;
using test::kMasked;
using test::kMaterials;
using test::kPen;
using test::kRaster;
using test::kVectors;

using TEdit = std::function<void(NEditDoc&)>;

// One edit as its command does it: the step pushed, then the change made (or the
// change first, for the kinds that record after it). prepare sets the state the
// command starts from.
struct NEditCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    // The kind the pushed step must carry, and which Undo and Redo must both report.
    int kind;
    // The exact value that Undo and Redo must both return; it is compared as a whole, not bit by
    // bit.
    int flags;
    // Must push exactly one step and change something the fingerprint covers; otherwise the round
    // trip stops at its first assertions.
    TEdit edit;
    // Null when the fixture's own state will do. It runs before the first fingerprint is taken, so
    // undo must come back to the prepared state, and it must not push a step.
    TEdit prepare;
};

// The value depends on the position, so that shifted or swapped pixels show up: with v = 7, pixel
// (100, 0) gets 107 and its right neighbour 108.
void Fill(CImageTile<CImage16>& img, const NRECT& r, uint16_t v)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) test::Poke(img, x, y, TBpp16{uint16_t(v + x + y)});
}

CVazavLayerOverlay::TMaterialList& Materials(NEditDoc& d) { return d.L(kMaterials)->Overlay().Materials(); }

// Sets both the current index and the selected flags, leaving material i as the only one selected.
void SelectMaterial(NEditDoc& d, int i)
{
    auto& list = Materials(d);
    list.set_current(i);
    for (int k = 0; k < list.count(); ++k) list.set_selected(k, k == i);
}

// Relies on a valid current index, which the entries using it set through SelectMaterial in their
// preparation.
CVazavLayerOverlayData* CurrentMaterial(NEditDoc& d) { return Materials(d).item(Materials(d).current()); }

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<NEditCase>& Cases()
{
    static const std::vector<NEditCase> cases = {
        {"Resolution", UndoDpi, 0x200,
         [](NEditDoc& d) {
             const int old = d.e.Dpi();
             d.e.SetDpi(144);
             // Both resolutions are passed as numbers, so this step can be pushed after the
             // change; the old one has to be read before SetDpi.
             d.h.PushUndoDpi(old, 144, "Resolution");
         }, nullptr},
        {"Background", UndoBG, 0x220,
         [](NEditDoc& d) {
             // Gets the document and no old values, so it has to run before the setters below.
             d.h.PushUndoBG(d.e, "Change Background Color");
             d.e.SetTransparentBG(true);
             d.e.SetBGColor(MakeBpp32(0xFF123456u));
         }, nullptr},
        {"SelectionShape", UndoSelectRect, 0x100,
         [](NEditDoc& d) {
             CVazavSelect* s = d.e.SelectAt(0);
             const NRECT r(30, 20, 100, 90);
             // The selection kind is handed over as it was; SetKind comes only after the pixels
             // are changed.
             d.h.PushUndoSelectRect(s->Mask(), &r, 0, s->Kind(), "Select (&Ellipse)");
             // A disc around (80, 65) with radius just under 45: it covers x 36 to 124 and y 21 to
             // 109, which stays inside the rectangle given to the push (x 30 to 129, y 20 to 109).
             for (int y = r.y; y < r.y + r.height; ++y)
                 for (int x = r.x; x < r.x + r.width; ++x)
                     if ((x - 80) * (x - 80) + (y - 65) * (y - 65) < 2000) test::Poke(s->Mask(), x, y, TBpp8{255});
             s->SetKind(CVazavSelect::TypeShape);
         }, nullptr},
        {"MaskPixels", UndoMaskRect, 0x11,
         [](NEditDoc& d) {
             CImageTile<CImage16>& m = d.L(kMasked)->Mask()->Img();
             // The rectangle covers the fixture's diagonal of mask values, from (130, 10) to (159,
             // 39), so undo must bring back old values and not merely clear the area.
             const NRECT r(100, 0, 100, 60);
             d.h.PushUndoMaskRect(m, &r, kMasked, "Brush");
             Fill(m, r, 7);
         }, nullptr},
        {"MaskPixelsByDirtyMap", UndoMaskRect, 0x11,
         [](NEditDoc& d) {
             CImageTile<CImage16>& m = d.L(kMasked)->Mask()->Img();
             // The same kind of step as the entry above, but the area reaches the push as a dirty
             // map on the tile grid instead of a rectangle.
             CDirtyRect dirty(m.Width(), m.Height(), IMAGE_TILE_SIZE);
             const NRECT r(135, 5, 40, 40);
             dirty.Add(&r);
             d.h.PushUndoMaskRect(m, &dirty, kMasked, "Brush");
             Fill(m, r, 11);
         }, nullptr},
        {"PenStroke", UndoPenRect32, 0x11,
         [](NEditDoc& d) {
             // A pen stroke lives in two places, the layer's pixels and its list of objects. The
             // push comes before both changes, and a single undo has to take both back.
             CVazavLayer* p = d.L(kPen);
             const NRECT r(0, 0, 140, 140);
             d.h.PushUndoPenRect(p->Img32(), &r, kPen, "Brush");
             for (int i = 0; i < 50; ++i) test::Poke(p->Img32(), 60 + i, 20 + i, MakeBpp32(0xFF804020u));
             CPenObject o;
             CStrokePoint s;
             s.x = 60;
             s.y = 20;
             o.m_stroke.Data().push_back(s);
             s.x = 110;
             s.y = 70;
             o.m_stroke.Data().push_back(s);
             p->Pen().Objects().push_back(o);
         }, nullptr},
        {"PenObjectsMoved", UndoPenMove, 0x11,
         [](NEditDoc& d) {
             // The step gets the distance and the object indexes, so the move below must use the
             // same ones. Both distances are exact in binary, so moving there and back adds no
             // rounding error of its own.
             d.h.PushUndoPenMove(kPen, 7.5, -2.25, {1}, "Move");
             d.L(kPen)->Pen().Move(std::vector<int>{1}, 7.5, -2.25);
         }, nullptr},
        {"LayerProperty", UndoLayerProp, 0xAA0,
         [](NEditDoc& d) {
             CVazavLayer* l = d.L(kRaster);
             // Layer and effect properties go into one step, so a single undo must restore
             // opacity, blend mode, name and effect together.
             d.h.PushUndoLayerProp(kRaster, l->Prop(), l->Effect().Prop(), "Opacity");
             l->SetAlpha(90);
             l->SetMode(BlendScreen);
             l->SetName(L"Renamed");
             l->Effect().SetType(CVazavLayerEffect::EffectWcEdge);
             l->Effect().SetWcPixel(5);
         }, nullptr},
        {"ListedLayerProperties", UndoLayerProps, 0xAA0,
         [](NEditDoc& d) {
             d.h.PushUndoLayerProps(d.e, {kRaster, kMasked}, "Locked2");
             d.L(kRaster)->SetLocked(true);
             d.L(kMasked)->SetLocked(true);
             d.L(kMasked)->SetColor(MakeBpp32(0xFF0000FFu));
         }, nullptr},
        {"MaskSwitchedOff", UndoLayerPropLM, 0xAA0,
         [](NEditDoc& d) {
             d.h.PushUndoLayerPropLM(d.L(kMasked), kMasked, "Enable LM");
             d.L(kMasked)->Mask()->SetEnabled(false);
         }, nullptr},
        {"Visibility", UndoLayerVisibles, 0xAA0,
         [](NEditDoc& d) {
             d.h.PushUndoLayerVisibles(d.e, "Layer Visible");
             d.L(kRaster)->SetVisible(false);
             d.L(kPen)->SetVisible(false);
         }, nullptr},
        {"CombineInFolder", UndoLayerCombineInFolder, 0xAA0,
         [](NEditDoc& d) {
             d.h.PushUndoLayerCombineInFolder(d.e, "Combine In Folder");
             // The folder goes in at index 2, above the layers at 0 and 1 that become its
             // children; the layers from index 2 up move one higher, and undo must bring them down
             // again. ID 10 is free because the fixture numbers its layers 1 to 5.
             CVazavLayer* f = d.e.InsertLayer(2);
             f->Initialize(LayerFolder, d.e.Width(), d.e.Height(), &d.e);
             f->SetID(10);
             f->SetName(L"F");
             d.L(0)->SetParentID(10);
             d.L(1)->SetParentID(10);
             d.e.SetActive(2);
         }, nullptr},
        {"LayerOffset", UndoLayerMove, 0x21,
         [](NEditDoc& d) {
             d.h.PushUndoLayerMove(d.L(kRaster), kRaster, 37, -5, "Move Layer");
             d.L(kRaster)->Move(37, -5);
         }, nullptr},
        {"ListedLayerOffsets", UndoLayerMoveMany, 0xA1,
         [](NEditDoc& d) {
             d.h.PushUndoLayerMoveMany({kMasked, kVectors}, -12, 9, "Move Layers");
             d.L(kMasked)->Move(-12, 9);
             // On the vector layer the objects are moved one by one, while the masked layer is
             // moved as a whole; the one step has to cover both ways.
             auto& list = d.L(kVectors)->Vector().List();
             for (int i = 0; i < list.count(); ++i) list.item(i)->MoveOffset(-12, 9);
         }, nullptr},
        {"VectorObject", UndoVector, 0xA1,
         [](NEditDoc& d) {
             CVazavVector* o = d.e.VectorAt(kVectors, 1);
             d.h.PushUndoVector(o, kVectors, 1, "Transform (Line)");
             o->SetRect(5, 5, 60, 40);
         }, nullptr},
        {"VectorAdded", UndoVectorAdd, 0x81,
         [](NEditDoc& d) {
             CVazavVector* o = d.e.AddVector(d.L(kVectors), 1);
             o->SetEllipse(70, 60, 50, 30);
             // Names the new object by layer and index only, so it is pushed once the object is in
             // place.
             d.h.PushUndoVectorAdd(kVectors, 1, "Add (Ellipse)");
         },
         // The command adds above the selected object, which its undo reselects.
         [](NEditDoc& d) { d.L(kVectors)->Vector().Select({0}); }},
        {"VectorDeleted", UndoVectorDelete, 0x81,
         [](NEditDoc& d) {
             // Must come before the erase, because it is handed the object itself, which has to be
             // in the list still.
             d.h.PushUndoVectorDelete(d.e.VectorAt(kVectors, 2), kVectors, 2, "Delete");
             d.L(kVectors)->Vector().List().erase(2);
         }, nullptr},
        {"VectorProperties", UndoVectorProp, 0xA1,
         [](NEditDoc& d) {
             CVazavVector* o = d.e.VectorAt(kVectors, 0);
             // Takes the properties as they stand, so it has to precede the assignments below,
             // which write to the same object.
             d.h.PushUndoVectorProp(o->Prop(), kVectors, 0, "Property");
             o->Prop().m_color = MakeBpp32(0xFFAA5500u);
             o->Prop().m_name = L"Renamed";
             o->Prop().m_visible = false;
         }, nullptr},
        {"VectorOrder", UndoVectorInsert, 0xA1,
         [](NEditDoc& d) {
             d.h.PushUndoVectorInsert(kVectors, 0, 2, "Order");
             d.L(kVectors)->Vector().List().insert(0, 2);
         }, nullptr},
        {"VectorsMoved", UndoVectorMoves, 0xA1,
         [](NEditDoc& d) {
             CVazavLayer* l = d.L(kVectors);
             // The step is given fractions while the objects move by 10 and -3. Redo must
             // therefore cut towards zero: rounding would turn 10.7 into 11, and rounding down
             // would turn -3.2 into -4.
             d.h.PushUndoVectorMoves(l, kVectors, "Move Vector", 10.7, -3.2);
             // These are the objects selected in the preparation; the push receives the layer and
             // not a list, so the two must agree.
             for (int i : {0, 2}) l->Vector().List().item(i)->MoveOffset(10, -3);
         },
         [](NEditDoc& d) { d.L(kVectors)->Vector().Select({0, 2}); }},
        {"VectorsTurned", UndoVectorRotates, 0xA1,
         [](NEditDoc& d) {
             CVazavLayer* l = d.L(kVectors);
             // Turning by 0.5 and back can leave tiny differences in the points; the fingerprint
             // rounds coordinates so that these do not count.
             d.h.PushUndoVectorRotates(l, kVectors, "Rotate", 0.5, 50, 40);
             for (int i : {0, 1}) l->Vector().List().item(i)->AddRoting(0.5, 50, 40);
         },
         [](NEditDoc& d) {
             // Polygons: the kinds that turn.
             for (int i : {0, 1})
                 d.e.VectorAt(kVectors, i)->SetPolygon({{10.0 + i, 20.0}, {60.0, 25.0}, {35.0, 70.0 - i}}, false, 0.0);
             d.L(kVectors)->Vector().Select({0, 1});
         }},
        {"FrameMaterialAdded", UndoMatAdd, 0x21,
         [](NEditDoc& d) {
             CVazavLayerOverlayProp p;
             p.SetFrameRect(100, 20, 180, 60, 4);
             p.m_color = MakeBpp32(0xFF0000FFu);
             d.L(kMaterials)->Overlay().AddFrame(p, true, true);
             // Pushed after the material is added. A frame has no picture, so null is passed; the
             // next entry passes its material's image.
             d.h.PushUndoMatAdd(d.L(kMaterials), kMaterials, nullptr, "Add Material (Koma)");
         }, nullptr},
        {"ImageMaterialInserted", UndoMatAdd, 0x21,
         [](NEditDoc& d) {
             CImage32 img;
             img.Resize(140, 5);
             img.Fill(MakeBpp32(0xFF405060u));
             // The only pixel that differs, in the last column and row, so a redo that lost the
             // picture's far corner would be noticed.
             img.PixelSetNC(139, 4, MakeBpp32(0xFFFFFFFFu));
             CVazavLayerOverlayProp p;
             p.SetImg(60, 100, 1.0, 1.0, 0.0);
             CVazavLayerOverlayData* m = d.L(kMaterials)->Overlay().AddImg(1, img, p, true);
             d.h.PushUndoMatAdd(d.L(kMaterials), kMaterials, &m->Img(), "Add Material");
         }, nullptr},
        {"FrameMaterialDeleted", UndoMatDelete, 0x21,
         [](NEditDoc& d) {
             // The push does not name a material, so the preparation selects the one that the
             // erase below removes. Update then brings the overlay image in line with the list,
             // which matters because the fingerprint includes that image.
             d.h.PushUndoMatDelete(d.L(kMaterials), kMaterials, "Delete Material");
             Materials(d).erase(0);
             d.L(kMaterials)->Overlay().Update();
         },
         [](NEditDoc& d) { SelectMaterial(d, 0); }},
        {"ImageMaterialDeleted", UndoMatDelete, 0x21,
         [](NEditDoc& d) {
             d.h.PushUndoMatDelete(d.L(kMaterials), kMaterials, "Delete Material");
             Materials(d).erase(1);
             d.L(kMaterials)->Overlay().Update();
         },
         [](NEditDoc& d) { SelectMaterial(d, 1); }},
        {"FrameMaterialMoved", UndoMatMove, 0x20,
         [](NEditDoc& d) {
             // Has to see the material before its position and colour change; which one is meant
             // comes from the selection made in the preparation.
             d.h.PushUndoMatMove(d.L(kMaterials), kMaterials, "Move Material");
             CurrentMaterial(d)->SetFrameRectPos(20, 30, 70, 90, 2);
             CurrentMaterial(d)->Prop().m_color = MakeBpp32(0xFFFF0000u);
             d.L(kMaterials)->Overlay().Update();
         },
         [](NEditDoc& d) { SelectMaterial(d, 0); }},
        {"ImageMaterialTurned", UndoMatMove, 0x20,
         [](NEditDoc& d) {
             d.h.PushUndoMatMove(d.L(kMaterials), kMaterials, "Rot Material");
             CurrentMaterial(d)->SetImagePos(100, 70, 2.0, 1.5, 0.3);
             d.L(kMaterials)->Overlay().Update();
         },
         [](NEditDoc& d) { SelectMaterial(d, 1); }},
        {"MaterialOrder", UndoMatInsert, 0x21,
         [](NEditDoc& d) {
             d.h.PushUndoMatInsert(d.L(kMaterials), kMaterials, 0, 1, "Order");
             Materials(d).insert(1, 0);
             d.L(kMaterials)->Overlay().Update();
         }, nullptr},
    };
    return cases;
}

class UndoEditRoundTrip : public ::testing::TestWithParam<NEditCase> {};

// Undo must give the fingerprint taken before the edit and redo the one taken after it, so a step
// that restores too little or touches something else fails alike.
TEST_P(UndoEditRoundTrip, UndoRestoresAndRedoReappliesExactly)
{
    const NEditCase& c = GetParam();
    NEditDoc d;
    if (c.prepare) c.prepare(d);
    const std::string before = Fingerprint(d.e);
    c.edit(d);
    const std::string after = Fingerprint(d.e);
    // Without this, an edit that did nothing would pass the comparisons below.
    ASSERT_NE(before, after) << "the edit changed nothing the fingerprint sees";
    // With more than one step on the history, a single Undo would not lead back to the first
    // fingerprint.
    ASSERT_EQ(d.h.Count(), 1);
    ASSERT_EQ(d.h.NextUndo()->m_kind, c.kind);

    // Twice: the second undo rebuilds the redo record from the redone state.
    for (int round = 0; round < 2; ++round) {
        int kind = -1;
        EXPECT_EQ(d.Undo(&kind), c.flags);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(Fingerprint(d.e), before) << "round " << round;
        EXPECT_EQ(d.Redo(&kind), c.flags);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(Fingerprint(d.e), after) << "round " << round;
    }
}

// A step whose layer, selection and objects went without a step of their own
// (a damaged history) changes nothing, either way.
TEST_P(UndoEditRoundTrip, AStepWhoseTargetIsGoneIsSkipped)
{
    const NEditCase& c = GetParam();
    NEditDoc d;
    if (c.prepare) c.prepare(d);
    c.edit(d);
    // Emptied directly and not through the history, so the pushed step stays and now points at
    // layers and a selection that do not exist.
    d.e.Layers().clear();
    d.e.ClearSelect();
    const std::string empty = Fingerprint(d.e);
    int kind = -1;
    // The returned flags are not compared here; what counts is that the kind is reported even when
    // the step has nothing to act on.
    d.Undo(&kind);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(d.e.LayerNum(), 0);
    d.Redo(&kind);
    EXPECT_EQ(kind, c.kind);
    // Resolution and background belong to the document itself, so these two steps still have
    // something to change with the layers gone.
    if (c.kind != UndoDpi && c.kind != UndoBG) {
        EXPECT_EQ(Fingerprint(d.e), empty);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UndoEditRoundTrip, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelk
