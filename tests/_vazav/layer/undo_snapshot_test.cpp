#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelk {
namespace {

using test::DocState;
using test::Dots;
using test::Scribble;

// A 300 x 200 document: A 32-bit, B 8-bit, C 16-bit at (128, 0), D 64-bit with a
// mask of its own offset and the mask as operand, E 1-bit inside folder F; D is
// current; a shaped selection.
class UndoSnapshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TLayerType kinds[] = {Layer32Bpp, Layer8Bpp, Layer16Bpp, Layer64Bpp, Layer1Bpp, LayerFolder};
        const wchar_t* names[] = {L"A", L"B", L"C", L"D", L"E", L"F"};
        for (int i = 0; i < 6; ++i) {
            CVazavLayer* l = test::AddKind(e, kinds[i], names[i]);
            ASSERT_NE(l, nullptr);
            ASSERT_TRUE(l->SetID(10 + i));
        }
        e.LayerAt(4)->SetParentID(15);
        e.LayerAt(2)->SetOffset(128, 0);
        for (int i = 0; i < 5; ++i) Scribble(*e.LayerAt(i), 20 + 40 * i, 30 + 25 * i, 100 + unsigned(i));
        Scribble(*e.LayerAt(3), 140, 150, 7);
        CVazavLayerMask* mask = e.LayerAt(3)->CreateMask(CVazavLayerProp::OpMask);
        ASSERT_NE(mask, nullptr);
        Dots(mask->Img(), 30, 40, TBpp16{40000});
        mask->SetOffset(-128, 128);
        CVazavSelect* sel = e.AddSelect(300, 200);
        ASSERT_NE(sel, nullptr);
        Dots(sel->Mask(), 60, 70, TBpp8{200});
        sel->SetKind(CVazavSelect::TypeShape);
        e.SetActive(3);
    }
    int Undo()
    {
        int kind = -1;
        const int flags = CVazavUndoAct::Undo(&e, nullptr, &h, &kind);
        EXPECT_NE(kind, -1);
        return flags;
    }
    int Redo()
    {
        int kind = -1;
        const int flags = CVazavUndoAct::Redo(&e, nullptr, &h, &kind);
        EXPECT_NE(kind, -1);
        return flags;
    }
    test::NDoc doc{300, 200};
    CVazavEngine& e = doc.e;
    CVazavUndo h{&doc.e};
};

using Act = std::function<bool(CVazavUndo&, CVazavEngine&)>;

struct NCase {
    const char* name;
    int kind;
    int flags;
    // Runs before the first look at the document (the state a command starts from).
    std::function<void(CVazavEngine&)> prepare;
    // The push and the edit it records, in the order the command makes them.
    Act act;
};

const NCase kCases[] = {
    {"whole document", UndoCore, 0xAA0, nullptr,
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoCore(e, "Resize", nullptr);
         e.Layers().erase(1);
         Scribble(*e.LayerAt(0), 150, 100, 9);
         e.LayerAt(2)->RemoveMask();
         Dots(e.CurrentSelect()->Mask(), 5, 5, TBpp8{255});
         e.CurrentSelect()->SetKind(CVazavSelect::TypeAll);
         e.SetActive(0);
         return ok;
     }},
    {"two layers", UndoLayer2, 0x8A0, nullptr,
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoLayer2(e.LayerAt(0), e.LayerAt(3), 0, 3, "Transform");
         Scribble(*e.LayerAt(0), 200, 10, 3);
         e.LayerAt(0)->SetOffset(-128, 0);
         e.LayerAt(3)->RemoveMask();
         e.LayerAt(3)->SetAlpha(12);
         return ok;
     }},
    {"layer and selection", UndoLayerSelect, 0x8A0, nullptr,
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoLayerSelect(e.LayerAt(2), 2, e.CurrentSelect(), "Cut");
         Scribble(*e.LayerAt(2), 140, 20, 5);
         Dots(e.CurrentSelect()->Mask(), 100, 10, TBpp8{9});
         return ok;
     }},
    {"range of layers", UndoLayerRange, 0xAA0, nullptr,
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoLayerRange(e, 1, 3, "Folder Mirror");
         for (int i = 1; i <= 3; ++i) Scribble(*e.LayerAt(i), 150, 120, 50 + unsigned(i));
         Dots(e.LayerAt(3)->Mask()->Img(), 200, 10, TBpp16{1});
         return ok;
     }},
    {"listed layers with the selection", UndoLayerIndex, 0xAA0, nullptr,
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoLayerIndex(e, {0, 3}, true, "Clear (Many)");
         Scribble(*e.LayerAt(0), 10, 150, 70);
         e.LayerAt(3)->SetName(L"Dee");
         e.LayerAt(3)->Mask()->SetEnabled(false);
         Dots(e.CurrentSelect()->Mask(), 0, 0, TBpp8{1});
         e.CurrentSelect()->SetKind(CVazavSelect::TypeRect);
         return ok;
     }},
    {"listed layers inside a rectangle", UndoLayerIndexRect, 0xAA0, nullptr,
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoLayerIndexRect(e, {0, 2}, NRECT(0, 0, 256, 128), false, "Brushes");
         // Only inside the rectangle; C's part of it starts at its offset.
         Scribble(*e.LayerAt(0), 5, 5, 80);
         Scribble(*e.LayerAt(2), 135, 40, 81);
         return ok;
     }},
    {"layer added", UndoLayerAdd, 0x8A0, nullptr,
     [](CVazavUndo& h, CVazavEngine& e) {
         const int before = e.ActiveIndex();
         CVazavLayer* l = e.InsertLayer(2);
         l->Initialize(Layer32Bpp, e.Width(), e.Height(), &e);
         l->SetName(L"N");
         l->SetID(30);
         Scribble(*l, 90, 90, 90);
         return h.PushUndoLayerAdd(2, before, "Layer Add (32bpp)");
     }},
    // The current layer deleted as the command deletes it: the layer above takes its
    // place as current, and a redo must leave that one current too.
    {"layer deleted", UndoLayerDelete, 0x8A0, [](CVazavEngine& e) { e.SetActive(3); },
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoLayerDelete(e.LayerAt(3), 3, "Layer (Delete)");
         e.RemoveLayer(3);
         return ok;
     }},
    {"layer moved in the stack", UndoLayerInsert, 0x820, nullptr,
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoLayerInsert(e, 0, 3, "Layer (Insert)");
         e.Layers().insert(0, 3);
         e.LayerAt(0)->SetParentID(15);
         return ok;
     }},
    {"block of layers moved", UndoLayerInserts, 0x820, nullptr,
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoLayerInserts(e, "Layer (Inserts)");
         e.Layers().insert(0, 4);
         e.Layers().insert(5, 1);
         e.LayerAt(0)->SetParentID(-1);
         e.LayerAt(3)->SetParentID(15);
         e.SetActive(5);
         return ok;
     }},
    {"mask added", UndoLayerAddLM, 0x8A0, nullptr,
     [](CVazavUndo& h, CVazavEngine& e) {
         e.LayerAt(1)->CreateMask();
         return h.PushUndoLayerAddLM(1, "Layer Mask");
     }},
    // A disabled mask that is still the operand.
    {"mask removed", UndoLayerRemoveLM, 0x8A0,
     [](CVazavEngine& e) { e.LayerAt(3)->Mask()->SetEnabled(false); },
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoLayerRemoveLM(e.LayerAt(3), 3, "Remove Mask");
         e.LayerAt(3)->RemoveMask();
         return ok;
     }},
    {"merge down", UndoLayerMerge, 0x820, [](CVazavEngine& e) { e.SetActive(2); },
     [](CVazavUndo& h, CVazavEngine& e) {
         const bool ok = h.PushUndoLayerMerge(e.LayerAt(2), 2, e.LayerAt(1), 1, true, "Merge Down");
         Scribble(*e.LayerAt(1), 130, 60, 33);
         e.Layers().erase(2);
         e.SetActive(1);
         return ok;
     }},
};

class UndoSnapshotKinds : public UndoSnapshot, public ::testing::WithParamInterface<NCase> {};

TEST_P(UndoSnapshotKinds, UndoRestoresAndRedoReappliesExactly)
{
    const NCase& c = GetParam();
    if (c.prepare) c.prepare(e);
    const std::string before = DocState(e);
    ASSERT_TRUE(c.act(h, e));
    const std::string after = DocState(e);
    ASSERT_NE(before, after) << "the edit must change the document";
    ASSERT_EQ(h.NextUndo()->m_kind, c.kind);

    EXPECT_EQ(Undo(), c.flags);
    EXPECT_EQ(DocState(e), before);
    EXPECT_EQ(Redo(), c.flags);
    EXPECT_EQ(DocState(e), after);
    // The undo record still holds the state from before the edit.
    Undo();
    EXPECT_EQ(DocState(e), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UndoSnapshotKinds, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// One layer of every depth: pixels, mask, offset and properties come back.
TEST_F(UndoSnapshot, OneLayerOfEveryDepthComesBack)
{
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        CVazavLayer* l = e.LayerAt(i);
        if (!l->HasMask()) l->CreateMask(CVazavLayerProp::OpLayer);
        Dots(l->Mask()->Img(), 10 + i, 100, TBpp16{uint16_t(1000 + i)});
        const std::string before = DocState(e);
        ASSERT_TRUE(h.PushUndoLayer(l, i, "Layer Mirror"));
        Scribble(*l, 60, 60, 200 + unsigned(i));
        l->SetAlpha(77);
        l->SetOffset(l->OfsX() + 128, 128);
        l->RemoveMask();
        const std::string after = DocState(e);
        ASSERT_NE(before, after);
        EXPECT_EQ(Undo(), 0x8A0);
        EXPECT_EQ(DocState(e), before);
        EXPECT_EQ(Redo(), 0x8A0);
        EXPECT_EQ(DocState(e), after);
    }
}

// A history that fell out of step with its document: the steps name layers that
// are not there, and undo and redo change nothing instead of failing.
TEST_F(UndoSnapshot, StepsNamingMissingLayersAreSkipped)
{
    const std::vector<Act> pushes = {
        [](CVazavUndo& h, CVazavEngine& e) { return h.PushUndoLayer(e.LayerAt(0), 40, "x"); },
        [](CVazavUndo& h, CVazavEngine& e) { return h.PushUndoLayer2(e.LayerAt(0), e.LayerAt(1), 40, -3, "x"); },
        [](CVazavUndo& h, CVazavEngine& e) { return h.PushUndoLayerSelect(e.LayerAt(0), 40, e.CurrentSelect(), "x"); },
        [](CVazavUndo& h, CVazavEngine& e) { return h.PushUndoLayerRange(e, 40, 45, "x"); },
        [](CVazavUndo& h, CVazavEngine& e) { return h.PushUndoLayerIndex(e, {40, -1}, false, "x"); },
        [](CVazavUndo& h, CVazavEngine& e) { return h.PushUndoLayerIndexRect(e, {40}, NRECT(0, 0, 9, 9), true, "x"); },
        [](CVazavUndo& h, CVazavEngine&) { return h.PushUndoLayerAdd(40, 3, "x"); },
        [](CVazavUndo& h, CVazavEngine& e) { return h.PushUndoLayerDelete(e.LayerAt(0), 40, "x"); },
        [](CVazavUndo& h, CVazavEngine& e) { return h.PushUndoLayerInsert(e, 40, 0, "x"); },
        [](CVazavUndo& h, CVazavEngine&) { return h.PushUndoLayerAddLM(40, "x"); },
        [](CVazavUndo& h, CVazavEngine& e) { return h.PushUndoLayerRemoveLM(e.LayerAt(3), 40, "x"); },
        [](CVazavUndo& h, CVazavEngine& e) { return h.PushUndoLayerMerge(e.LayerAt(0), 40, e.LayerAt(1), 41, false, "x"); },
    };
    const std::string before = DocState(e);
    for (size_t i = 0; i < pushes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(pushes[i](h, e));
        Undo();
        EXPECT_EQ(DocState(e), before);
        Redo();
        EXPECT_EQ(DocState(e), before);
    }
}

// A snapshot whose stream was damaged after the push: undo goes through without
// a crash and the other layers of the step are still restored.
TEST_F(UndoSnapshot, DamagedSnapshotStreamDoesNotStopTheUndo)
{
    ASSERT_TRUE(h.PushUndoLayerRange(e, 0, 1, "Folder Mirror"));
    const std::string layerB = test::LayerState(*e.LayerAt(1));
    Scribble(*e.LayerAt(0), 150, 150, 1);
    Scribble(*e.LayerAt(1), 150, 150, 2);
    CBitBuffer* s = h.NextUndo()->m_enginePacked->Layer(0)->ImageStream(32);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(s->m_bytePos, 4);
    s->m_data[0] = 0xFF, s->m_data[1] = 0xFF, s->m_data[2] = 0xFF, s->m_data[3] = 0x7F;
    EXPECT_EQ(Undo(), 0xAA0);
    EXPECT_EQ(test::LayerState(*e.LayerAt(1)), layerB);
}

// Every stream of a snapshot counts toward the history's limit: the images of
// each depth, the masks and the selection, in the range forms too.
TEST_F(UndoSnapshot, SnapshotsCountEveryStreamTowardTheLimit)
{
    h.SetCompress(0);
    // Raw tiles of 128 x 128 pixels: A one 32-bit tile, B two 8-bit, C one 16-bit,
    // D two 64-bit and one 16-bit mask tile, E two 1-bit tiles.
    const uint64_t px = uint64_t(IMAGE_TILE_SIZE) * IMAGE_TILE_SIZE;
    const uint64_t least[] = {4 * px, 2 * px, 2 * px, 16 * px + 2 * px, 2 * (px / 8)};
    uint64_t sum = 0;
    for (int i = 0; i < 5; ++i) {
        h.Clear();
        ASSERT_TRUE(h.PushUndoLayer(e.LayerAt(i), i, "x"));
        EXPECT_GE(h.Size(), least[i]) << i;
        sum += least[i];
    }
    h.Clear();
    ASSERT_TRUE(h.PushUndoLayerRange(e, 0, 5, "x"));
    EXPECT_GE(h.Size(), sum);
    h.Clear();
    ASSERT_TRUE(h.PushUndoCore(e, "x", nullptr));
    // And the selection's one 8-bit tile.
    EXPECT_GE(h.Size(), sum + px);

    // Under a limit of about one such step the snapshot steps are cut like any other.
    h.Clear();
    h.SetCutSize(int(sum + px));
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(h.PushUndoCore(e, "x", nullptr));
    EXPECT_EQ(h.Count(), 1);
}

// Undo of a whole-document step rebuilds a stack whose layer count changed since.
TEST_F(UndoSnapshot, WholeDocumentComesBackAfterLayersWereAddedAndRemoved)
{
    const std::string before = DocState(e);
    ASSERT_TRUE(h.PushUndoCore(e, "Resize", nullptr));
    for (int i = 0; i < 3; ++i) test::AddKind(e, Layer8Bpp, L"X");
    e.Layers().erase(0);
    e.OnResize(400, 100);
    EXPECT_EQ(Undo(), 0xAA0);
    EXPECT_EQ(DocState(e), before);
}

// Where the document is saved is not part of what a step changes: a Save As between
// the step and its undo must still be where the next save goes.
TEST_F(UndoSnapshot, WholeDocumentStepKeepsTheFileSavedToSinceThen)
{
    e.SetFileName(L"/pictures/opened.png");
    ASSERT_TRUE(h.PushUndoCore(e, "Resolution", nullptr));
    e.OnResize(150, 100);
    e.SetFileName(L"/pictures/saved.qvp");
    Undo();
    EXPECT_EQ(e.Width(), 300);
    EXPECT_EQ(e.FileName(), L"/pictures/saved.qvp");
    e.SetFileName(L"/pictures/saved again.qvp");
    Redo();
    EXPECT_EQ(e.Width(), 150);
    EXPECT_EQ(e.FileName(), L"/pictures/saved again.qvp");
}

} // namespace
} // namespace zelk
