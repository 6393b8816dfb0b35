/*
 * Checks the state that CVazavCore holds on its own: every core here is built from four null
 * pointers, so no application records take part. The tests cover the values of a new core, which
 * inputs the setters refuse or replace, and how the edit flag and the undo counter move apart. A
 * fixture with one filled and one new core then shows what Copy carries over and what it leaves.
 * The rest covers saving and restoring the preview, sampled key state, and the free function that
 * clamps canvas sides.
 */
#include "_vazav/document/document_core.h"
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

using namespace zelk;

namespace {

TEST(DocumentCore, NewCoreHasTheDocumentDefaults)
{
    const CVazavCore core(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(core.Width(), 10);
    EXPECT_EQ(core.Height(), 10);
    EXPECT_EQ(core.Dpi(), 600);
    EXPECT_EQ(core.CanvasDepth(), 8);
    EXPECT_EQ(core.LayerDepth(), 8);
    EXPECT_EQ(core.BGColor().argb, 0xFFFFFFFFu);
    EXPECT_TRUE(core.TransparentBG());
    EXPECT_FALSE(core.DarkChecker());
    EXPECT_EQ(core.FileName(), L"Untitled");
    EXPECT_FALSE(core.IsEdit());
    EXPECT_EQ(core.EditID(), 0u);
    EXPECT_EQ(core.CopyLayerID(), -1);
    EXPECT_FALSE(core.ShowFrameMargin());
    EXPECT_EQ(core.FrameMargin(), -1);
    EXPECT_DOUBLE_EQ(core.PreviewScale(), 0.25);
}

// An unusable value is replaced, not ignored. Storing 123 first tells the two apart: after
// SetDpi(0) the result must be 600, where a setter that merely refused the input would leave 123.
// 1 is the lowest value kept.
TEST(DocumentCore, DpiBelowOneFallsBackTo600)
{
    struct Case {
        int in, stored;
    } cases[] = {{0, 600}, {-72, 600}, {350, 350}, {1, 1}};
    CVazavCore core(nullptr, nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        core.SetDpi(123);
        core.SetDpi(c.in);
        EXPECT_EQ(core.Dpi(), c.stored) << c.in;
    }
}

// Unlike the resolution, a bad depth leaves the stored one alone. Both depths start each round at
// 16 because the default is 8, so a setter that fell back to the default would be caught: 32 after
// 16 must still read 16.
TEST(DocumentCore, DepthsTakeOnly8And16)
{
    CVazavCore core(nullptr, nullptr, nullptr, nullptr);
    for (int bad : {0, 1, 4, 15, 32, 64, -8}) {
        core.SetCanvasDepth(16);
        core.SetLayerDepth(16);
        core.SetCanvasDepth(bad);
        core.SetLayerDepth(bad);
        EXPECT_EQ(core.CanvasDepth(), 16) << bad;
        EXPECT_EQ(core.LayerDepth(), 16) << bad;
    }
    core.SetLayerDepth(8);
    EXPECT_TRUE(core.LayerDepth8());
    EXPECT_FALSE(core.LayerDepth16());
    core.SetLayerDepth(16);
    EXPECT_TRUE(core.LayerDepth16());
    EXPECT_FALSE(core.LayerDepth8());
    core.SetCanvasDepth(8);
    EXPECT_TRUE(core.CanvasDepth8());
    EXPECT_FALSE(core.CanvasDepth16());
}

// Resize does no clamping, so zero and negative sides reach Width and Height as given. Code that
// needs a usable canvas has to limit the sides beforehand, as ForceCanvasSize does.
TEST(DocumentCore, ResizeStoresTheSizeUnchecked)
{
    CVazavCore core(nullptr, nullptr, nullptr, nullptr);
    core.Resize(0, -5);
    EXPECT_EQ(core.Width(), 0);
    EXPECT_EQ(core.Height(), -5);
}

// The flag answers "differs from the file", the counter "which undo state".
TEST(DocumentCore, EditFlagAndCounterAreIndependent)
{
    CVazavCore core(nullptr, nullptr, nullptr, nullptr);
    core.Edit();
    // Three pushes and one pop take the counter from 0 to 2, and the pop does not lower the flag.
    // Save then clears the flag and leaves the counter at 2.
    for (int i = 0; i < 3; ++i) core.PushEditID();
    core.PopEditID();
    EXPECT_EQ(core.EditID(), 2u);
    EXPECT_TRUE(core.IsEdit());
    core.Save();
    EXPECT_FALSE(core.IsEdit());
    EXPECT_EQ(core.EditID(), 2u);
    // With the flag down after Save, setting the counter to 40 and popping to 39 must not raise it
    // again.
    core.SetEditID(40);
    core.PopEditID();
    EXPECT_EQ(core.EditID(), 39u);
    EXPECT_FALSE(core.IsEdit());
}

TEST(DocumentCore, RevisionAndCreationTimeKeep64Bits)
{
    CVazavCore core(nullptr, nullptr, nullptr, nullptr);
    // This value needs 37 bits, and a 32-bit field would cut it to 0x34567890. The revision starts
    // at the largest 32-bit value, so one increment would wrap to 0 if it were stored any
    // narrower.
    core.SetCreateTime(0x1234567890ull);
    core.SetRev(0xFFFFFFFFull);
    core.IncRev();
    EXPECT_EQ(core.CreateTime(), 0x1234567890ull);
    EXPECT_EQ(core.Rev(), 0x100000000ull);
}

// src is given values that differ from those of a new core, while dst stays new, so a field read
// from dst shows whether Copy wrote it.
class DocumentCoreCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        src.SetFileName(L"/tmp/page.qvp");
        src.Edit();
        src.SetEditID(9);
        src.SetCreateTime(77);
        src.SetRev(5);
        src.Resize(300, 200);
        src.SetDpi(350);
        src.SetCanvasDepth(16);
        src.SetLayerDepth(16);
        src.SetTransparentBG(false);
        src.SetBGColor(MakeBpp32(0xFF102030u));
        src.SetDarkChecker(true);
        src.ComicGuide().m_enabled = true;
        src.ComicGuide().m_outerWidth = 18.2;
        src.ComicGuide().m_innerHeightUnit = CVazavComicGuide::UNIT_INCH;
        CSnapData snap;
        snap.m_kind = 2;
        snap.m_name = L"circle";
        src.Snaps().push_back(snap);
        src.Guides().push_back(CVazavGuideData{CVazavGuideData::DirHorizontal, 12.5});
        src.SetPreviewScale(0.125);
        src.SetCopyLayerID(3);
        src.SetShowFrameMargin(true, 7);
        src.SetMoveShift(true);
    }

    CVazavCore src{nullptr, nullptr, nullptr, nullptr};
    CVazavCore dst{nullptr, nullptr, nullptr, nullptr};
};

// The edit flag and undo counter travel with the description, so a copy of an edited document also
// counts as edited.
TEST_F(DocumentCoreCopy, TakesTheDocumentDescription)
{
    dst.Copy(src);
    EXPECT_EQ(dst.FileName(), L"/tmp/page.qvp");
    EXPECT_TRUE(dst.IsEdit());
    EXPECT_EQ(dst.EditID(), 9u);
    EXPECT_EQ(dst.CreateTime(), 77u);
    EXPECT_EQ(dst.Rev(), 5u);
    EXPECT_EQ(dst.Width(), 300);
    EXPECT_EQ(dst.Height(), 200);
    EXPECT_EQ(dst.Dpi(), 350);
    EXPECT_TRUE(dst.CanvasDepth16());
    EXPECT_TRUE(dst.LayerDepth16());
    EXPECT_FALSE(dst.TransparentBG());
    EXPECT_EQ(dst.BGColor().argb, 0xFF102030u);
    EXPECT_TRUE(dst.ComicGuide().m_enabled);
    EXPECT_DOUBLE_EQ(dst.ComicGuide().m_outerWidth, 18.2);
    EXPECT_EQ(dst.ComicGuide().m_innerHeightUnit, CVazavComicGuide::UNIT_INCH);
    ASSERT_EQ(dst.Snaps().size(), 1u);
    EXPECT_EQ(dst.Snaps()[0].m_name, L"circle");
    ASSERT_EQ(dst.Guides().size(), 1u);
    EXPECT_EQ(dst.Guides()[0].dir, CVazavGuideData::DirHorizontal);
    EXPECT_DOUBLE_EQ(dst.Guides()[0].pos, 12.5);
}

// The expected values are dst's own defaults; src holds others, such as a scale of 0.125 and a
// copy layer of 3.
TEST_F(DocumentCoreCopy, LeavesViewAndTransientStateAlone)
{
    dst.Copy(src);
    EXPECT_FALSE(dst.DarkChecker());
    EXPECT_DOUBLE_EQ(dst.PreviewScale(), 0.25);
    EXPECT_EQ(dst.CopyLayerID(), -1);
    EXPECT_FALSE(dst.ShowFrameMargin());
    EXPECT_FALSE(dst.MoveShift());
}

// A Copy that emptied its lists before reading the source would lose both entries here, and one
// that appended would double them.
TEST_F(DocumentCoreCopy, OntoItselfKeepsSnapsAndGuides)
{
    src.Copy(src);
    EXPECT_EQ(src.Snaps().size(), 1u);
    EXPECT_EQ(src.Guides().size(), 1u);
    EXPECT_EQ(src.Width(), 300);
    EXPECT_TRUE(src.DarkChecker());
}

TEST(DocumentCorePreview, StoreAndRestoreRoundTrip)
{
    CVazavCore core(nullptr, nullptr, nullptr, nullptr);
    // The image and its mip differ in size and colour, so swapping them on the way out or back
    // would fail the checks.
    core.PreviewImage().Resize(4, 3);
    core.PreviewImage().Fill(MakeBpp32(0xFF00FF00u));
    core.SetPreviewMipSize(2, 2);
    core.PreviewMipImage().Fill(MakeBpp32(0xFF0000FFu));
    core.SetPreviewScale(0.5);

    CImage32 image, mip;
    double scale = 0;
    core.StorePreviewCache(image, mip, scale);
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(mip.Width(), 2);
    EXPECT_EQ(mip.PixelGet(1, 1).argb, 0xFF0000FFu);
    EXPECT_DOUBLE_EQ(scale, 0.5);

    // A thumbnail renders through the preview and puts the state back.
    core.PreviewImage().Resize(50, 50);
    core.SetPreviewMipSize(25, 25);
    // The result is dropped; the call makes sure the mip has been fetched at the 25 x 25 size
    // before the restore must bring back the 2 x 2 one.
    core.PreviewMipImage();
    core.SetPreviewScale(0.0625);
    core.RestorePreviewCache(image, mip, scale);
    EXPECT_EQ(core.PreviewImage().Width(), 4);
    EXPECT_EQ(core.PreviewImage().PixelGet(3, 2).argb, 0xFF00FF00u);
    EXPECT_EQ(core.PreviewMipImage().Width(), 2);
    EXPECT_EQ(core.PreviewMipImage().PixelGet(0, 0).argb, 0xFF0000FFu);
    EXPECT_DOUBLE_EQ(core.PreviewScale(), 0.5);
}

// Key events go to state outside the core, so it is cleared on both sides of a test to keep a held
// key from leaking into the next.
class DocumentCoreKeys : public ::testing::Test {
protected:
    void SetUp() override { KeyEventClear(); }
    void TearDown() override { KeyEventClear(); }
};

TEST_F(DocumentCoreKeys, KeyStateIsSampledNotLive)
{
    CVazavCore core(nullptr, nullptr, nullptr, nullptr);
    KeyEventDown(0x01000020); // Shift
    core.UpdateKeyState();
    EXPECT_TRUE(core.ShiftKeyDown());
    EXPECT_FALSE(core.CtrlKeyDown());
    KeyEventUp(0x01000020);
    KeyEventDown(0x01000021); // Control
    EXPECT_TRUE(core.ShiftKeyDown()) << "only UpdateKeyState samples";
    core.UpdateKeyState();
    EXPECT_FALSE(core.ShiftKeyDown());
    EXPECT_TRUE(core.CtrlKeyDown());
}

TEST(CanvasSize, SidesAreForcedInto1To32760)
{
    // The cases sit on both sides of each limit: 32760 stays and 32761 drops to it. Each side is
    // clamped alone, so -5 x 7 becomes 1 x 7.
    struct Case {
        int w, h, ew, eh;
    } cases[] = {{0, 40000, 1, 32760}, {-5, 7, 1, 7},        {32760, 32761, 32760, 32760},
                 {1, 1, 1, 1},         {INT32_MIN, INT32_MAX, 1, 32760}};
    for (const Case& c : cases) {
        // ForceCanvasSize rewrites its arguments in place, so it works on copies and the failure
        // message can still print the input.
        int w = c.w, h = c.h;
        ForceCanvasSize(w, h);
        EXPECT_EQ(w, c.ew) << c.w;
        EXPECT_EQ(h, c.eh) << c.h;
    }
}

} // namespace
