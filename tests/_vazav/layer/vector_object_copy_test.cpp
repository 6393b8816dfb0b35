/*
 * Checks that Copy makes an independent vector object. A test fills a source, copies it under a
 * host pointer, compares the two, and in several cases then changes the source to see that the
 * copy stays as it was. Points, pixels, pyramid levels, text lines and scene objects must be
 * duplicated. The render time is not carried over, and a scene's picture is left to a later
 * Update3D. The last tests cover a target that already holds content, a copy onto itself and a
 * null source.
 */
#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/vector_object.h"

#include "tests/_vazav/document/pyramid_expect.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vector_object_copy_test {

using namespace zelk;
using namespace zelk::test;

namespace {

// One pixel of a tiled image: the mean of the square of radius 0 around it.
template <class T>
typename CImageTile<T>::PixelType At(const CImageTile<T>& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

// A document the copies are handed: only its identity is looked at, and a scene's
// render asks it whether the 3D guide is active.
struct NHost : CVazavLayerHost {
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    int Dpi() const override { return DEFAULT_DPI; }
    bool MoveShift() const override { return false; }
    bool ShowFrameMargin() const override { return false; }
    int FrameMargin() const override { return 0; }
    NFrameGap FrameGap() const override { return {}; }
    // The reference handed out is to the member below, so it stays valid for as long as the host
    // does.
    CImageTile<CImage32>& CopyImg32() override { return copy; }
    CImageTile<CImage32> copy;
};
NHost g_host;
// The tests compare this address with what Core() returns; the host has static storage, so it
// outlives the objects that point to it.
CVazavLayerHost* const CORE = &g_host;

CImage32 Filled(int w, int h, uint32_t c)
{
    CImage32 img;
    // A non-fatal EXPECT is needed because the ASSERT macros return without a value and do not
    // compile in a function that returns an image.
    EXPECT_TRUE(img.Resize(w, h));
    img.Fill(MakeBpp32(c));
    return img;
}

// The source fields are given values that differ from a new object's, such as opacity 77 against
// 255, so a field that Copy skips shows up as its default.
TEST(VectorCopy, PropertiesGeometryAndThumbnails)
{
    CVazavVector src;
    ASSERT_TRUE(src.SetLine({{1, 2}, {3, 4}, {5, 6}}, true, 0.5, 7));
    src.Prop().m_visible = false;
    src.Prop().m_name = L"line";
    src.Prop().m_color = MakeBpp32(0xFF112233u);
    src.Prop().m_opacity = 77;
    src.Prop().m_comic.m_open = true;
    src.Prop().m_repeatX = 3;
    src.Rect() = NRECT(1, 2, 3, 4);
    src.SetRotation(0.75);
    // A value other than 0 is set here so that the 0 read from the copy proves the time was left
    // behind.
    src.SetRenderTime(99);
    src.ResizeThumb();
    src.UpdateThumb();

    CVazavVector dst;
    dst.Copy(&src, CORE);
    EXPECT_EQ(dst.Core(), CORE);
    EXPECT_EQ(dst.Prop().m_type, VectorLine);
    EXPECT_FALSE(dst.Prop().m_visible);
    EXPECT_EQ(dst.Prop().m_name, L"line");
    EXPECT_EQ(dst.Prop().m_color.argb, 0xFF112233u);
    EXPECT_EQ(dst.Prop().m_opacity, 77);
    EXPECT_EQ(dst.Prop().m_lineWidth, 7);
    EXPECT_TRUE(dst.Prop().m_comic.m_open);
    EXPECT_EQ(dst.Prop().m_repeatX, 3);
    EXPECT_EQ(dst.Rect().width, 3);
    EXPECT_EQ(dst.Rotation(), 0.75);
    // The fatal check guards the index 2 used below.
    ASSERT_EQ(dst.Points().size(), 3u);
    EXPECT_EQ(dst.Points()[2].y, 6.0);
    EXPECT_EQ(dst.Thumb32().Width(), src.Thumb32().Width());
    EXPECT_EQ(dst.Thumb32().Height(), src.Thumb32().Height());
    // The render time and the cache belong to the drawing of one object.
    EXPECT_EQ(dst.RenderTime(), 0u);

    // Independent: changing the source leaves the copy.
    src.Points()[2].y = -1;
    src.Prop().m_name = L"changed";
    EXPECT_EQ(dst.Points()[2].y, 6.0);
    EXPECT_EQ(dst.Prop().m_name, L"line");
}

TEST(VectorCopy, ImageDeepWithPyramidAndSourceData)
{
    CVazavVector src;
    ASSERT_TRUE(src.SetImg32(Filled(200, 140, 0xFF00FF00u), VectorImage));
    // The bytes form no picture and are still accepted under a name ending in .png, so this test
    // treats the source data as opaque.
    const uint8_t data[] = {1, 2, 3, 4};
    ASSERT_TRUE(src.SetImg32Data(data, 4, L"a.png"));

    CVazavVector dst;
    dst.Copy(&src, CORE);
    EXPECT_EQ(dst.ImageDepth(), 32);
    ASSERT_EQ(dst.Img32().Width(), 200);
    EXPECT_EQ(At(dst.Img32(), 150, 100).argb, 0xFF00FF00u);
    ExpectPyramidFits(dst.Mip32(), dst.Img32());
    // Averaging a single colour gives that colour again, so the level can be compared exactly.
    EXPECT_EQ(At(*dst.Mip32().Level(2), 10, 10).argb, 0xFF00FF00u);
    ASSERT_EQ(dst.SourceData().size(), 4u);
    EXPECT_EQ(dst.SourceData()[3], 4);
    EXPECT_EQ(dst.SourceName(), L"a.png");
    EXPECT_EQ(dst.Thumb32().PixelGet(0, 0).argb, 0xFF00FF00u);

    // Replacing the source's image leaves the copy's pixels.
    ASSERT_TRUE(src.SetImg32(Filled(200, 140, 0xFF0000FFu), VectorImage));
    // The source now holds blue pixels; green in both the image and level 2 shows that neither is
    // shared with it.
    EXPECT_EQ(At(dst.Img32(), 150, 100).argb, 0xFF00FF00u);
    EXPECT_EQ(At(*dst.Mip32().Level(2), 10, 10).argb, 0xFF00FF00u);
}

TEST(VectorCopy, TextBalloonDeep)
{
    CVazavVector src;
    CImage8 grey;
    ASSERT_TRUE(grey.Resize(30, 20));
    grey.Fill(TBpp8{200});
    // The text gets its picture straight from an 8-bit image, so no text has to be rendered and
    // the depth to expect is 8 rather than 32.
    ASSERT_TRUE(src.SetImg8(grey, VectorText));
    src.Text().AddLine(L"first");
    src.Text().m_charSize = 33;

    CVazavVector dst;
    dst.Copy(&src, CORE);
    EXPECT_EQ(dst.ImageDepth(), 8);
    EXPECT_EQ(At(dst.Img8(), 29, 19).v, 200);
    ExpectPyramidFits(dst.Mip8(), dst.Img8());
    EXPECT_EQ(dst.Text().FirstLine(), L"first");
    EXPECT_EQ(dst.Text().m_charSize, 33);
    // A text carries no source data.
    EXPECT_TRUE(dst.SourceData().empty());

    // The source ends with one line again, but a different one, so a shared line list would show
    // up as "second" in the copy.
    src.Text().ClearLines();
    src.Text().AddLine(L"second");
    EXPECT_EQ(dst.Text().FirstLine(), L"first");
    EXPECT_EQ(dst.Text().LineNum(), 1);
}

TEST(VectorCopy, SceneListDeepAndImageLeftForUpdate3D)
{
    CVazavVector src;
    src.Set3D(L"s");
    CObject3D* cube = src.Objects3D()->Add();
    ASSERT_NE(cube, nullptr);
    cube->name = L"cube";
    // The box has eight corners, which is the vertex count expected of the copied object below.
    cube->SetBox(1, 1, 1);
    src.Scene3D().fadeUnselected = true;
    ASSERT_TRUE(src.Update3D());
    ASSERT_GT(src.Img32().Width(), 0);

    CVazavVector dst;
    dst.Copy(&src, CORE);
    ASSERT_NE(dst.Objects3D(), nullptr);
    EXPECT_NE(dst.Objects3D(), src.Objects3D());
    // The scene holds a pointer to its list. After a copy it must name the copy's own list, or the
    // copy would draw the source's objects and be left with a dangling pointer once the source is
    // gone.
    EXPECT_EQ(dst.Scene3D().objects, dst.Objects3D());
    ASSERT_EQ(dst.Objects3D()->Count(), 1);
    EXPECT_NE(dst.Objects3D()->Item(0), cube);
    EXPECT_EQ(dst.Objects3D()->Item(0)->name, L"cube");
    EXPECT_EQ(dst.Objects3D()->Item(0)->vertices.Count(), 8);
    EXPECT_EQ(dst.Img32().Width(), 0);

    cube->name = L"sphere";
    // The source now has two objects and a renamed first one, while the copy must keep one object
    // still called "cube".
    src.Objects3D()->Add();
    EXPECT_EQ(dst.Objects3D()->Item(0)->name, L"cube");
    EXPECT_EQ(dst.Objects3D()->Count(), 1);

    ASSERT_TRUE(dst.Update3D());
    // The size comes from the rectangle: Set3D gave the source 640 x 480, and Copy took it over
    // although it left the image empty.
    EXPECT_EQ(dst.Img32().Width(), 640);
    EXPECT_EQ(dst.Img32().Height(), 480);
}

TEST(VectorCopy, NothingOfTheOldContentOutlivesTheCopy)
{
    // The target is loaded with an image, source data, a stroke and a scene, so the plain
    // rectangle copied over it has something of each sort to remove.
    CVazavVector dst;
    ASSERT_TRUE(dst.SetImg32(Filled(50, 50, 0xFF123456u), VectorImage));
    const uint8_t data[] = {9};
    ASSERT_TRUE(dst.SetImg32Data(data, 1, L"old"));
    ASSERT_TRUE(dst.SetStroke({{1, 1, 1}}, 2, 0, true));
    dst.Set3D(L"old scene");

    CVazavVector rect;
    rect.SetRect(1, 2, 3, 4);
    dst.Copy(&rect, nullptr);
    EXPECT_EQ(dst.Prop().m_type, VectorRect);
    EXPECT_EQ(dst.ImageDepth(), 0);
    EXPECT_EQ(dst.Img32().Width(), 0);
    EXPECT_TRUE(dst.SourceData().empty());
    EXPECT_TRUE(dst.StrokePoints().empty());
    EXPECT_EQ(dst.Objects3D(), nullptr);
}

TEST(VectorCopy, OfItselfOnlyTakesTheCore)
{
    CVazavVector v;
    ASSERT_TRUE(v.SetImg32(Filled(20, 10, 0xFF00FF00u), VectorImage));
    ASSERT_TRUE(v.SetPolygon({{1, 1}}, false, 1));
    // A copy that cleared its target first would destroy its own source here, so the image and the
    // point must survive while the core is still replaced.
    v.Copy(&v, CORE);
    EXPECT_EQ(v.Core(), CORE);
    EXPECT_EQ(v.Img32().Width(), 20);
    EXPECT_EQ(v.Points().size(), 1u);
    // A null source likewise leaves the content alone, and the null core is still taken.
    v.Copy(nullptr, nullptr);
    EXPECT_EQ(v.Core(), nullptr);
    EXPECT_EQ(v.Points().size(), 1u);
}

} // namespace

} // namespace vector_object_copy_test
