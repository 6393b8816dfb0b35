// The facade manager: document slots and their references, the private clipboard's
// copy and paste, the save reserve and the brush records kept per tool.
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/tool.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/core/qt_test_app.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/qt_clipboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk {
namespace {

TEST(HeronManagerSlots, The33rdDocumentIsRefusedAndAFreedSlotIsReusedLowestFirst)
{
    HeronManager m;
    std::vector<HeronData*> docs;
    for (int i = 0; i < HeronManager::DATA_MAX; ++i) {
        ASSERT_TRUE(m.CanCreateData());
        docs.push_back(m.CreateData());
        ASSERT_NE(docs.back(), nullptr);
        EXPECT_EQ(m.Slot(i), docs.back());
    }
    EXPECT_FALSE(m.CanCreateData());
    EXPECT_EQ(m.CreateData(), nullptr);

    // Slots 7 and 3 freed: the next document takes 3, with one reference.
    m.FreeData(docs[7]);
    m.FreeData(docs[3]);
    HeronData* next = m.CreateData();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(m.Slot(3), next);
    EXPECT_EQ(m.ReferenceCount(next), 1);
    EXPECT_EQ(m.Slot(7), nullptr);
}

TEST(HeronManagerSlots, ADocumentInTwoWindowsLivesUntilItsLastReference)
{
    HeronManager m;
    HeronData* d = m.CreateData();
    EXPECT_EQ(m.ReferenceData(d), d);
    EXPECT_EQ(m.ReferenceCount(d), 2);
    m.FreeData(d);
    EXPECT_EQ(m.ReferenceCount(d), 1);
    EXPECT_EQ(m.Slot(0), d);
    m.FreeData(d);
    EXPECT_EQ(m.Slot(0), nullptr);
    EXPECT_EQ(m.ReferenceCount(d), 0);

    // Documents in no slot are ignored.
    HeronData stray(&m);
    EXPECT_EQ(m.ReferenceData(&stray), nullptr);
    EXPECT_EQ(m.ReferenceCount(&stray), 0);
    m.FreeData(&stray);
    m.FreeData(nullptr);
}

TEST(HeronManagerSlots, CanvasesTakeAndShareSlots)
{
    HeronManager m;
    {
        HeronCanvas a(&m);
        ASSERT_NE(a.Data(), nullptr);
        HeronCanvas b(&m, a.Data());
        EXPECT_EQ(b.Data(), a.Data());
        EXPECT_EQ(m.ReferenceCount(a.Data()), 2);
        EXPECT_NE(a.CanvasID(), b.CanvasID());
    }
    EXPECT_EQ(m.Slot(0), nullptr);
}

// A document whose largest layer ID is 20, with a current layer, and a source
// document holding folder 5 with layer 7 inside, the folder selected.
struct NPasteFixture {
    HeronManager m;
    HeronCanvas source{&m};
    HeronCanvas target{&m};

    NPasteFixture()
    {
        // What an earlier test left on the system clipboard would be pasted by source 0.
        if (test::QtTestGuiApplication()) QGuiApplication::clipboard()->clear();
        target.Initialize(64, 48, Layer32Bpp, 350);
        CVazavEngine& t = *target.Core();
        t.LayerAt(0)->SetID(20);
        int index = -1;
        t.AppendLayer(&index)->Initialize(Layer32Bpp, 64, 48, &t);
        t.LayerAt(1)->SetID(3);
        t.SetActive(0);
        source.Initialize(64, 48, Layer32Bpp, 350);
    }
    // The source's one layer of one colour copied; whether the system clipboard got it.
    bool CopyOneColour()
    {
        source.Core()->LayerAt(0)->Img32().Fill(MakeBpp32(0xff204060u));
        m.EventCopy(&source);
        return m.HasClipboardSystem();
    }
    void MakeFolderPair()
    {
        CVazavEngine& s = *source.Core();
        s.LayerAt(0)->SetID(9);
        int index = -1;
        CVazavLayer* folder = s.AddLayerFolder(&index, false);
        ASSERT_NE(folder, nullptr);
        folder->SetID(5);
        CVazavLayer* inner = s.AppendLayer(&index);
        inner->Initialize(Layer32Bpp, 64, 48, &s);
        inner->SetID(7);
        inner->SetParentID(5);
        s.Layers().select_only(s.FindLayerIndexByID(5));
        s.Layers().set_current(s.FindLayerIndexByID(5));
    }
};

TEST(HeronManagerClipboard, TwoLayersPasteAsIDs21And23InOneUndoableStep)
{
    NPasteFixture f;
    f.MakeFolderPair();
    f.m.EventCopy(&f.source);
    ASSERT_TRUE(f.m.HasClipboardOwn());
    ASSERT_EQ(f.m.Clipboard().Data()->Core()->LayerNum(), 2);
    EXPECT_FALSE(f.m.Clipboard().IsSimpleLayer());

    CVazavEngine& t = *f.target.Core();
    CVazavUndo& undo = *f.target.Data()->Undo();
    const int before = undo.Count();
    EXPECT_EQ(f.m.EventPaste(&f.target, 1), 0xAA0);
    ASSERT_EQ(t.LayerNum(), 4);
    EXPECT_EQ(undo.Count(), before + 1);
    const CVazavLayer* folder = t.LayerAt(2);
    const CVazavLayer* inner = t.LayerAt(3);
    EXPECT_EQ(folder->ID(), 21);
    EXPECT_EQ(inner->ID(), 23);
    EXPECT_EQ(inner->ParentID(), 21);

    // The one step takes both away again.
    f.target.OnUndo();
    EXPECT_EQ(t.LayerNum(), 2);
    EXPECT_EQ(t.LayerAt(0)->ID(), 20);
    EXPECT_EQ(t.LayerAt(1)->ID(), 3);
}

TEST(HeronManagerClipboard, OneLayerPastesAboveTheCurrentAtTheSelectionCorner)
{
    NPasteFixture f;
    CVazavEngine& s = *f.source.Core();
    s.LayerAt(0)->Img32().Fill(MakeBpp32(0xff204060u));
    // The selection: a 10 x 6 block at (40, 30).
    CImage8 block;
    ASSERT_TRUE(block.Resize(10, 6));
    block.Fill(TBpp8{255});
    CBltInfo<TBpp8> info;
    ASSERT_TRUE(BltRect(&info, s.CurrentSelect()->Mask(), 40, 30, block, 0, 0, 10, 6));
    f.m.EventCopy(&f.source);
    ASSERT_TRUE(f.m.Clipboard().IsSimpleLayer());
    EXPECT_EQ(f.m.Clipboard().Origin().x, 40);
    EXPECT_EQ(f.m.Clipboard().Origin().y, 30);

    CVazavEngine& t = *f.target.Core();
    t.LayerAt(0)->SetParentID(-1);
    EXPECT_EQ(f.m.EventPaste(&f.target, 1), 0xAA0);
    ASSERT_EQ(t.LayerNum(), 3);
    const CVazavLayer* pasted = t.LayerAt(1);
    EXPECT_EQ(pasted->ID(), 21);
    EXPECT_EQ(pasted->ParentID(), t.LayerAt(0)->ParentID());
    // The copied block sits 40 right and 30 down of the trimmed copy's origin.
    EXPECT_EQ(pasted->Img32().PixelGetAverage(40, 30, 0).argb, 0xff204060u);
    EXPECT_EQ(pasted->Img32().PixelGetAverage(49, 35, 0).argb, 0xff204060u);
    EXPECT_EQ(pasted->Img32().PixelGetAverage(39, 30, 0).argb >> 24, 0u);
}

// A paste from the layer clipboard is an edit of the target like any other: closing
// it afterwards must ask, or the pasted layers are lost. The source is only read.
TEST(HeronManagerClipboard, APasteOfOneOrSeveralLayersMarksOnlyTheTargetChanged)
{
    for (bool folder : {false, true}) {
        NPasteFixture f;
        if (folder) f.MakeFolderPair();
        CVazavEngine& s = *f.source.Core();
        CVazavEngine& t = *f.target.Core();
        s.Save();
        t.Save();
        f.m.EventCopy(&f.source);
        ASSERT_EQ(f.m.Clipboard().Data()->Core()->LayerNum(), folder ? 2 : 1);
        EXPECT_FALSE(t.IsEdit()) << folder;
        f.m.EventPaste(&f.target, 1);
        EXPECT_EQ(t.LayerNum(), folder ? 4 : 3) << folder;
        EXPECT_TRUE(t.IsEdit()) << folder;
        EXPECT_FALSE(s.IsEdit()) << folder;
    }
}

// A document near its layer limit takes a paste whole or not at all: part of a folder
// or of several layers would pass for the copy. Refused, it is left as it was and the
// caller hears why.
TEST(HeronManagerClipboard, APasteWithoutRoomForEveryLayerLeavesTheDocumentAsItWas)
{
    const struct {
        const char* name;
        bool folder;
        int room;
        bool pasted;
    } cases[] = {
        {"folder pair, room for one", true, 1, false}, {"folder pair, no room", true, 0, false},
        {"folder pair, room for both", true, 2, true}, {"one layer, no room", false, 0, false},
        {"one layer, room for it", false, 1, true},
    };
    for (const auto& c : cases) {
        NPasteFixture f;
        if (c.folder) f.MakeFolderPair();
        f.m.EventCopy(&f.source);
        CVazavEngine& t = *f.target.Core();
        while (t.LayerNum() < CVazavEngine::LAYER_MAX - c.room) {
            int index = -1;
            t.AppendLayer(&index)->Initialize(Layer32Bpp, 64, 48, &t);
        }
        t.SetActive(0);
        t.Save();
        const int before = t.LayerNum(), steps = f.target.Data()->Undo()->Count();
        TClipRead read = TClipRead::Read;
        EXPECT_EQ(f.m.EventPaste(&f.target, 1, &read), 0xAA0) << c.name;
        const int added = c.folder ? 2 : 1;
        EXPECT_EQ(read, c.pasted ? TClipRead::Read : TClipRead::NoRoom) << c.name;
        EXPECT_EQ(t.LayerNum(), c.pasted ? before + added : before) << c.name;
        EXPECT_EQ(f.target.Data()->Undo()->Count(), c.pasted ? steps + 1 : steps) << c.name;
        EXPECT_EQ(t.IsEdit(), c.pasted) << c.name;
        if (!c.pasted) EXPECT_EQ(t.ActiveIndex(), 0) << c.name;
    }
}

// In an animation a pasted frame becomes the current one, and the onion skin must
// show its own neighbours at once: left as it was, it showed the frames around the
// layer that was current before the paste. Target frames: 0 marked at (3, 3), 1
// marked at (5, 5), frame 0 current. One layer lands above frame 0 as the new frame
// 1; a folder with its layer lands on top as frame 2.
TEST(HeronManagerClipboard, APastedFrameIsCurrentWithItsOwnNeighboursInTheOnionSkin)
{
    struct NCase {
        bool folder;
        int frame;      // the pasted frame's number
        int prevMark;   // the mark the previous frame shows
        bool nextEmpty; // no frame above the pasted one
    };
    const NCase cases[] = {{false, 1, 3, false}, {true, 2, 5, true}};
    for (const NCase& c : cases) {
        NPasteFixture f;
        if (c.folder) f.MakeFolderPair();
        CVazavEngine& t = *f.target.Core();
        test::Poke(t.LayerAt(0)->Img32(), 3, 3, MakeBpp32(0xFF000000u));
        test::Poke(t.LayerAt(1)->Img32(), 5, 5, MakeBpp32(0xFF000000u));
        CVazavEngineAnimation& anime = *t.Animation();
        anime.SetEnabled(true);
        t.SetActive(0);
        ASSERT_EQ(test::Peek(anime.Next(), 5, 5).v, 255) << c.folder;
        f.m.EventCopy(&f.source);
        f.m.EventPaste(&f.target, 1);

        EXPECT_EQ(anime.CurrentFrame(), c.frame) << c.folder;
        EXPECT_EQ(anime.FrameIndex(t.RootLayerIndex(t.ActiveIndex())), c.frame) << c.folder;
        const int other = c.prevMark == 3 ? 5 : 3;
        EXPECT_EQ(test::Peek(anime.Prev(), c.prevMark, c.prevMark).v, 255) << c.folder;
        EXPECT_EQ(test::Peek(anime.Prev(), other, other).v, 0) << c.folder;
        if (c.nextEmpty)
            EXPECT_TRUE(anime.Next().ColoredRect().IsNull()) << c.folder;
        else
            EXPECT_EQ(test::Peek(anime.Next(), 5, 5).v, 255) << c.folder; // old frame 1
    }
}

TEST(HeronManagerClipboard, AnEmptySelectionCopiesTheWholeCanvasAndNothingPastesTheSameFlags)
{
    NPasteFixture f;
    EXPECT_TRUE(f.m.Clipboard().IsSimpleLayer());
    CVazavEngine& t = *f.target.Core();
    for (int own : {0, 1, 2}) {
        EXPECT_EQ(f.m.EventPaste(&f.target, own), 0xAA0) << own;
        EXPECT_EQ(t.LayerNum(), 2) << own;
    }
    f.m.EventCopy(&f.source);
    const NRECT& o = f.m.Clipboard().Origin();
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
    EXPECT_EQ(o.width, 64);
    EXPECT_EQ(o.height, 48);
    EXPECT_EQ(f.m.EventPaste(&f.target, 2), 0xAA0);
    EXPECT_EQ(t.LayerNum(), 2);
}

// Source 0 is the system clipboard: the copy puts the current layer's selected
// pixels there beside the private copy, and the paste makes them a new layer.
TEST(HeronManagerClipboard, TheSystemClipboardCarriesTheCopyAndPastesAsALayer)
{
    NPasteFixture f;
    if (const char* why = test::ClipboardUnusable(); why && *why) GTEST_SKIP() << why;
    CVazavEngine& s = *f.source.Core();
    s.SetActive(0);
    CImageTile<CImage32>& img = s.LayerAt(0)->Img32();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) test::Poke(img, x, y, TBpp32{0xff000000u | uint32_t(x << 8 | y)});
    f.m.EventCopy(&f.source);
    EXPECT_TRUE(f.m.HasClipboardSystem());

    CVazavEngine& t = *f.target.Core();
    EXPECT_EQ(f.m.EventPaste(&f.target, 0), 0xAA0);
    ASSERT_EQ(t.LayerNum(), 3);
    const CVazavLayer* pasted = t.ActiveLayer();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Img32().PixelGetAverage(5, 7, 0).argb, 0xff000507u);
    EXPECT_EQ(pasted->Img32().PixelGetAverage(63, 47, 0).argb, 0xff003f2fu);
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(f.m.EventPaste(&f.target, 0), 0xAA0);
    EXPECT_EQ(t.LayerNum(), 3);
}

// The system clipboard's picture needs a layer of its own too: at a full stack the
// caller hears why nothing came.
TEST(HeronManagerClipboard, ThePictureOfTheSystemClipboardIsRefusedAtAFullStack)
{
    NPasteFixture f;
    if (const char* why = test::ClipboardUnusable(); why && *why) GTEST_SKIP() << why;
    ASSERT_TRUE(f.CopyOneColour());
    CVazavEngine& t = *f.target.Core();
    for (int room : {1, 0}) {
        while (t.LayerNum() < CVazavEngine::LAYER_MAX - room) {
            int index = -1;
            t.AppendLayer(&index)->Initialize(Layer32Bpp, 64, 48, &t);
        }
        const int before = t.LayerNum();
        TClipRead read = TClipRead::NoImage;
        f.m.EventPaste(&f.target, 0, &read);
        EXPECT_EQ(read, room ? TClipRead::Read : TClipRead::NoRoom) << room;
        EXPECT_EQ(t.LayerNum(), room ? before + 1 : before) << room;
    }
    QGuiApplication::clipboard()->clear();
}

// A tone layer's screen is not in the picture on the system clipboard, so its copy is
// no simple layer: the user is asked, and the layer clipboard brings the screen along,
// rebuilt for the target's resolution (a tone copied at 300 dpi pasted at 600).
TEST(HeronManagerClipboard, AToneLayerIsNoSimpleLayerAndPastesWithItsScreen)
{
    const struct {
        const char* name;
        THalftoneType kind;
        int lines;
        int cellAt600; // round(600 / lines), over the square root of 2 for dots
    } cases[] = {
        {"no screen", HalftoneNone, 60, 0},
        {"dots, 30 lines", HalftoneCircle, 30, 14},
        {"x lines, 20 lines", HalftoneXLine, 20, 30},
        {"y lines, 40 lines", HalftoneYLine, 40, 15},
    };
    for (const auto& c : cases) {
        NPasteFixture f;
        CVazavEngine& s = *f.source.Core();
        CVazavEngine& t = *f.target.Core();
        s.SetDpi(300);
        t.SetDpi(600);
        const auto addTone = [&c](CVazavEngine& e, int id) {
            int index = e.LayerNum() - 1;
            CVazavLayer* l = e.AppendLayer(&index);
            l->Initialize(Layer8Bpp, 64, 48, &e);
            l->SetID(id);
            l->Img8().Fill(TBpp8{128});
            l->SetHalftone(c.kind, c.lines, true);
            l->UpdateHalftone();
            return l;
        };
        addTone(s, 11);
        s.Layers().select_only(s.FindLayerIndexByID(11));
        s.Layers().set_current(s.FindLayerIndexByID(11));
        f.m.EventCopy(&f.source);
        EXPECT_EQ(f.m.Clipboard().IsSimpleLayer(), c.kind == HalftoneNone) << c.name;
        if (c.kind == HalftoneNone) continue;

        f.m.EventPaste(&f.target, 1);
        ASSERT_EQ(t.LayerNum(), 3) << c.name;
        const CVazavLayer* pasted = t.ActiveLayer();
        EXPECT_EQ(pasted->HalftoneType(), c.kind) << c.name;
        EXPECT_EQ(pasted->HalftoneLine(), c.lines) << c.name;
        EXPECT_EQ(pasted->Halftone().CellWidth(), c.cellAt600) << c.name;
        // Its dots are those of the same tone made in the target.
        const CVazavLayer* fresh = addTone(t, 40);
        int differ = 0, ink = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const int bit = test::Peek(pasted->Img1(), x, y).v & 1;
                differ += bit != (test::Peek(fresh->Img1(), x, y).v & 1);
                ink += bit;
            }
        EXPECT_EQ(differ, 0) << c.name;
        EXPECT_GT(ink, 0) << c.name;
        EXPECT_LT(ink, 64 * 48) << c.name;
    }
}

// On a vector layer the picture becomes one of its objects: a layer whose object list
// is full takes nothing, keeps its history, and the caller hears why.
TEST(HeronManagerClipboard, ThePictureOfTheSystemClipboardIsRefusedByAFullVectorLayer)
{
    NPasteFixture f;
    if (const char* why = test::ClipboardUnusable(); why && *why) GTEST_SKIP() << why;
    ASSERT_TRUE(f.CopyOneColour());
    CVazavEngine& t = *f.target.Core();
    int at = -1;
    CVazavLayer* vector = t.AddLayerVector(&at, false);
    ASSERT_NE(vector, nullptr);
    CVazavUndo& undo = *f.target.Data()->Undo();
    for (int room : {1, 0}) {
        while (vector->Vector().List().count() < CVazavLayerVector::OBJECT_MAX - room)
            ASSERT_NE(t.AddVector(vector, vector->Vector().List().count()), nullptr);
        t.SetActive(at);
        const int layers = t.LayerNum(), steps = undo.Count();
        TClipRead read = TClipRead::NoImage;
        f.m.EventPaste(&f.target, 0, &read);
        EXPECT_EQ(read, room ? TClipRead::Read : TClipRead::NoObjectRoom) << room;
        EXPECT_EQ(vector->Vector().List().count(), CVazavLayerVector::OBJECT_MAX) << room;
        EXPECT_EQ(t.LayerNum(), layers) << room;
        EXPECT_EQ(undo.Count(), room ? steps + 1 : steps) << room;
    }
    QGuiApplication::clipboard()->clear();
}

TEST(HeronManager, TheSaveReserveIsTheLargestLayerImageAndAtLeast64MiB)
{
    HeronManager m;
    unsigned long bytes = 0;
    std::unique_ptr<CVazavEngine> small(m.CreateCore(100, 100, Layer32Bpp, 72));
    EXPECT_TRUE(m.HeapTestForSave(small.get(), &bytes));
    EXPECT_EQ(bytes, 64ul << 20);
    std::unique_ptr<CVazavEngine> big(m.CreateCore(5120, 5120, Layer32Bpp, 72));
    EXPECT_TRUE(m.HeapTestForSave(big.get(), &bytes));
    EXPECT_EQ(bytes, (unsigned long)big->MaxSizeLayerImg());
    EXPECT_GT(bytes, 64ul << 20);
}

TEST(HeronManager, StampLiquifyAndDotPenKeepTheirOwnBrushRecords)
{
    HeronManager m;
    CBrushInfo chosen;
    struct Case {
        int brush;
        CBrushInfo* expected;
    };
    const Case cases[] = {{CVazavTool::BrushPen, &chosen},
                          {CVazavTool::BrushStamp, &m.Control()->StampInfo()},
                          {CVazavTool::BrushLiquify, &m.Control()->LiquifyInfo()},
                          {CVazavTool::BrushDot, &m.Control()->DotInfo()}};
    for (const Case& c : cases) {
        switch (c.brush) {
        case CVazavTool::BrushStamp: m.Tool()->SetBrushStamp(); break;
        case CVazavTool::BrushLiquify: m.Tool()->SetBrushLiquify(); break;
        case CVazavTool::BrushDot: m.Tool()->SetBrushDot(); break;
        default: m.Tool()->SetBrushPen(); break;
        }
        m.SetBrushInfo(&chosen);
        EXPECT_EQ(m.Control()->BrushInfo(), c.expected) << c.brush;
    }
}

TEST(HeronManager, TheProcessManagerIsOneAndReadiesTheRun)
{
    EXPECT_EQ(HM(), GetHeronManager());
    EXPECT_NE(HM()->Tool(), nullptr);
}

} // namespace
} // namespace zelk
