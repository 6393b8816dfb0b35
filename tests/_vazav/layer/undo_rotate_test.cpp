// Undo and redo of the whole-canvas steps: a turn or flip is taken back by the
// opposite one, a new canvas size or resampling by the document snapshot, and a
// new resolution draws the screen tones for the resolution it restores.
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"
#include "zelk/core/progress_hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zelk {
namespace {

using test::DocState;
using test::Dots;
using test::Scribble;

// A 300 x 200 document: a layer of each raster kind and a folder holding the
// 1-bit one, a mask on the 64-bit layer, a shaped selection; the 16-bit layer is
// current.
struct NUndoDoc {
    test::NDoc doc{300, 200};
    CVazavEngine& e = doc.e;
    CVazavUndo h{&doc.e};

    NUndoDoc()
    {
        const TLayerType kinds[] = {Layer1Bpp, Layer8Bpp, Layer16Bpp, Layer32Bpp, Layer64Bpp, LayerFolder};
        const wchar_t* names[] = {L"A", L"B", L"C", L"D", L"E", L"F"};
        for (int i = 0; i < 6; ++i) {
            CVazavLayer* l = test::AddKind(e, kinds[i], names[i]);
            EXPECT_TRUE(l && l->SetID(10 + i));
        }
        e.LayerAt(0)->SetParentID(15);
        for (int i = 0; i < 5; ++i) Scribble(*e.LayerAt(i), 20 + 45 * i, 30 + 25 * i, 100 + unsigned(i));
        CVazavLayerMask* mask = e.LayerAt(4)->CreateMask();
        EXPECT_NE(mask, nullptr);
        if (mask) Dots(mask->Img(), 30, 40, TBpp16{40000});
        CVazavSelect* sel = e.AddSelect(300, 200);
        EXPECT_NE(sel, nullptr);
        if (sel) {
            Dots(sel->Mask(), 60, 70, TBpp8{200});
            sel->SetKind(CVazavSelect::TypeShape);
        }
        e.SetActive(2);
    }
    int Apply(int dir, int expectKind)
    {
        int kind = -1;
        const int flags = CVazavUndoAct::UndoRedo(dir, &e, nullptr, &h, &kind);
        EXPECT_EQ(kind, expectKind);
        return flags;
    }
};

TEST(UndoRotate, EachTurnIsUndoneByItsOppositeAndRedoneAgain)
{
    struct NCase {
        TUndoRotType type;
        bool (CVazavEngine::*turn)(TProgressCallback);
    };
    const NCase cases[] = {
        {UndoRotRight, &CVazavEngine::RotateRight},   {UndoRotLeft, &CVazavEngine::RotateLeft},
        {UndoRot180, &CVazavEngine::Rotate180},       {UndoRotMirror, &CVazavEngine::RotateMirror},
        {UndoRotUpsideDown, &CVazavEngine::RotateUpsideDown},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rotation " << c.type);
        NUndoDoc d;
        const std::string before = DocState(d.e);
        ASSERT_TRUE(d.h.PushUndoRotate(c.type, "Rotate"));
        ASSERT_TRUE((d.e.*c.turn)(nullptr));
        const std::string after = DocState(d.e);
        ASSERT_NE(after, before);

        EXPECT_EQ(d.Apply(0, UndoRotate), 0xA1);
        EXPECT_EQ(DocState(d.e), before);
        EXPECT_EQ(d.Apply(1, UndoRotate), 0xA1);
        EXPECT_EQ(DocState(d.e), after);
        d.Apply(0, UndoRotate);
        EXPECT_EQ(DocState(d.e), before);
        EXPECT_EQ(d.h.NextRedo()->m_rotation, c.type);
    }
}

// Undo and redo of a turn tell the front end that a long operation begins and ends
// and hand the turn the progress callback in between; the turn cannot be cancelled.
std::string g_progressLog;

TEST(UndoRotate, UndoAndRedoRunInsideTheProgressHooks)
{
    const TBeforeProgressCallback before = g_beforeProgressCallback;
    const TAfterProgressCallback after = g_afterProgressCallback;
    const TProgressCallback progress = g_vazavCallback;
    SetBeforeProgressCallback([](bool cancelable) { g_progressLog += cancelable ? "B+" : "B"; });
    SetAfterProgressCallback([] { g_progressLog += "A"; });
    SetVazavCallback([](CCallbackInfo) {
        if (g_progressLog.empty() || g_progressLog.back() != 'p') g_progressLog += "p";
        return true;
    });
    NUndoDoc d;
    ASSERT_TRUE(d.h.PushUndoRotate(UndoRotRight, "Rotate"));
    ASSERT_TRUE(d.e.RotateRight(nullptr));
    // Reports are spaced in time: a clock that moves a second a reading makes each due.
    NSetTickSource([] {
        static uint64_t t = 0;
        return t += 1000;
    });
    g_progressLog.clear();
    d.Apply(0, UndoRotate);
    EXPECT_EQ(g_progressLog, "BpA");
    g_progressLog.clear();
    d.Apply(1, UndoRotate);
    EXPECT_EQ(g_progressLog, "BpA");
    NSetTickSource(nullptr);
    SetBeforeProgressCallback(before);
    SetAfterProgressCallback(after);
    SetVazavCallback(progress);
}

TEST(UndoRotate, AnUnknownRotationIsNotRecorded)
{
    NUndoDoc d;
    EXPECT_FALSE(d.h.PushUndoRotate(TUndoRotType(5), "Rotate"));
    EXPECT_FALSE(d.h.PushUndoRotate(TUndoRotType(-1), "Rotate"));
    EXPECT_FALSE(d.h.CanUndo());
}

TEST(UndoRotate, ANewCanvasSizeOrResamplingIsUndoneByTheDocumentSnapshot)
{
    const std::function<void(CVazavEngine&)> edits[] = {
        [](CVazavEngine& e) { e.Resize(400, 120, 4, true, nullptr); },
        [](CVazavEngine& e) { e.Resize(500, 300, 8, false, nullptr); },
        [](CVazavEngine& e) { e.Resample(150, 400, nullptr); },
        [](CVazavEngine& e) {
            const NRECT r(40, 20, 100, 100);
            e.Trim(&r, true, nullptr);
        },
    };
    int n = 0;
    for (const auto& edit : edits) {
        SCOPED_TRACE(n++);
        NUndoDoc d;
        d.e.Guides().push_back({CVazavGuideData::DirVertical, 33.0});
        const std::string before = DocState(d.e);
        ASSERT_TRUE(d.h.PushUndoCore(d.e, "Resize", nullptr));
        edit(d.e);
        const std::string after = DocState(d.e);
        ASSERT_NE(after, before);
        d.Apply(0, UndoCore);
        EXPECT_EQ(DocState(d.e), before);
        d.Apply(1, UndoCore);
        EXPECT_EQ(DocState(d.e), after);
    }
}

TEST(UndoRotate, UndoingAResolutionStepRedrawsTheScreenTones)
{
    NUndoDoc d;
    d.e.SetDpi(600);
    CVazavLayer* ink = d.e.LayerAt(1);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) test::Poke(ink->Img8(), x, y, TBpp8{90});
    ink->SetHalftone(HalftoneCircle, 60, true);
    ink->UpdateHalftone();
    const uint64_t at600 = test::ImageHash(ink->Img1());

    d.e.SetDpi(300);
    ASSERT_TRUE(d.h.PushUndoDpi(600, 300, "Resolution"));
    d.e.AfterDpiChanged();
    const uint64_t at300 = test::ImageHash(ink->Img1());
    ASSERT_NE(at300, at600);

    d.Apply(0, UndoDpi);
    EXPECT_EQ(d.e.Dpi(), 600);
    EXPECT_EQ(test::ImageHash(ink->Img1()), at600);
    d.Apply(1, UndoDpi);
    EXPECT_EQ(d.e.Dpi(), 300);
    EXPECT_EQ(test::ImageHash(ink->Img1()), at300);
}

} // namespace
} // namespace zelk
