// What a view tile shows of edits not yet committed: live move offsets, the live
// filter preview's working copies and the floating transform's preview, each
// against the composite of the document with the edit applied.
#include "_vazav/document/engine_raster.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/document/floating_content.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/view/view_test_util.h"
#include "tests/zelk/pixel_test_util.h"
#include "zelk/blend/free_transform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace zelk::test::view_draw_preview_test {
namespace {

// Yields a repeatable pseudo-random colour from the seed and the position alone, so a pattern can
// be painted again identically later. For seed 1 at (0, 0), h is 80, the alpha index is (26 + 0) %
// 6 = 2, giving alpha 128, and the other three bytes wrap modulo 256 to 144, 129 and 245.
TBpp32 Colour(int seed, int x, int y)
{
    // Clear, partly transparent and opaque pixels all occur, so blending is exercised as well as
    // plain copying; 255 fills two of the six slots.
    static const uint8_t alphas[] = {0, 60, 128, 200, 255, 255};
    const unsigned h = unsigned(seed * 73 + x * 29 + y * 113 + 7);
    return Argb(alphas[(h / 3 + unsigned(x)) % 6], uint8_t(h * 37), uint8_t(h * 91 + 17),
                uint8_t(h * 53 + 101));
}

// Writes value(x, y) into every pixel through Poke and nothing more: a caller painting a layer or
// mask still has to call OnUpdate itself where that is wanted.
template <class Img, class F>
void PaintAll(Img& img, F value)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) Poke(img, x, y, value(x, y));
}

// Each test sets up an uncommitted edit, captures it with Shown, then writes the same edit into
// the layer and compares with a reference from Composite. The view state has to be switched off
// between the two steps, and loops must put the layer back before their next pass.
class ViewDrawPreview : public ::testing::Test {
protected:
    // Larger than the 256 x 128 area Shown renders, so no compared pixel lies beyond the canvas.
    static constexpr int CW = 300, CH = 200;
    NViewDoc d{CW, CH, 400, 300};
    CVazavLayer* under = nullptr;
    CVazavLayer* layer = nullptr;

    void SetUp() override
    {
        under = AddKind(d.doc, Layer32Bpp, L"u");
        layer = AddKind(d.doc, Layer32Bpp, L"a");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use both pointers
        // unchecked.
        ASSERT_TRUE(under && layer);
        PaintAll(under->Img32(), [](int x, int y) { return Colour(1, x, y); });
        // The paint ends at x = 150, inside the second tile, so a displaced layer shows at that
        // edge as well as in its pattern.
        PaintAll(layer->Img32(), [](int x, int y) { return x < 150 ? Colour(2, x, y) : MakeBpp32(0); });
        under->OnUpdate(false);
        layer->OnUpdate(false);
        d.doc.SetActive(1);
        d.doc.SetBGColor(MakeBpp32(0xffffffffu));
    }
    // The half-opaque mask over the layer, its values varying.
    CVazavLayerMask* AddMask(CVazavLayerProp::TOperand op)
    {
        CVazavLayerMask* mask = layer->CreateMask(op);
        EXPECT_NE(mask, nullptr);
        // Multiplying by 257 spreads 0 .. 255 over the full 16 bits: 255 becomes 65535, and at
        // (10, 20) the value 110 becomes 28270.
        PaintAll(mask->Img(), [](int x, int y) { return TBpp16{uint16_t(((x * 5 + y * 3) & 255) * 257)}; });
        mask->OnUpdate();
        return mask;
    }
    // Both tiles of the top row, rendered by the view.
    CImage32 Shown()
    {
        CImage32 out;
        EXPECT_TRUE(out.Resize(256, 128));
        // Runs on every call, after the test has set its state and before the first tile is drawn.
        d.view.Draw()->Prepare();
        for (int x : {0, 128}) {
            CImage32 tile;
            EXPECT_TRUE(tile.Resize(128, 128));
            // Level 0 at scale 1.0 makes one tile pixel one canvas pixel, which lets the result be
            // compared with the composite without resampling.
            d.view.Draw()->GetMipmapTile(&tile, NRECT(x, 0, 128, 128), 0, 1.0, 5);
            out.Blt(x, 0, &tile);
        }
        return out;
    }
    // The reference picture: the whole canvas rendered by the document's raster engine instead of
    // the view, over the document's own background colour.
    CImage32 Composite()
    {
        CImage32 img;
        EXPECT_TRUE(img.Resize(CW, CH));
        CRasterizeOption opt;
        opt.SetBGColor(&d.doc);
        EXPECT_TRUE(d.doc.Raster()->Rasterize(&img, &opt, nullptr));
        return img;
    }
    // The layer emptied and src of it floating, filled with a pattern: the floating
    // record, null when it could not be sized.
    CVazavViewFloating::Data* Lift(const NRECT& src, int seed)
    {
        // With the layer empty, whatever appears above the lower layer can only come from the
        // floating image.
        PaintAll(layer->Img32(), [](int, int) { return MakeBpp32(0); });
        layer->OnUpdate(false);
        d.doc.Layers().set_selected(1, true);
        CVazavViewFloating& fl = *d.view.Floating();
        CVazavViewFloating::Data& data = fl.AddData(layer->ID());
        if (!data.img32.Resize(src.width, src.height)) return nullptr;
        PaintAll(data.img32, [seed](int x, int y) { return Colour(seed, x, y); });
        // Both failure returns come before transform mode is switched on, so a null result leaves
        // the view out of it.
        if (!data.mm32.ResizeLevels()) return nullptr;
        fl.SetSourceRect(src);
        fl.SetTransformMode(true);
        return &data;
    }
    // Demands exact equality over the size of shown, so want may be larger but not smaller. Only
    // the first three differing pixels are printed, while the count goes on and is reported at the
    // end.
    static void ExpectSame(const CImage32& shown, const CImage32& want, const std::string& what)
    {
        int wrong = 0;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x)
                if (shown.PixelAddress(x, y)->argb != want.PixelAddress(x, y)->argb && ++wrong <= 3)
                    ADD_FAILURE() << what << " at " << x << "," << y << std::hex << ": got "
                                  << shown.PixelAddress(x, y)->argb << " want "
                                  << want.PixelAddress(x, y)->argb;
        EXPECT_EQ(wrong, 0) << what;
    }
};

TEST_F(ViewDrawPreview, AMoveInProgressShowsItsOperandsAtTheirLiveOffset)
{
    // maskOperand picks what AddMask is given as the operand; layerMoves and maskMoves say which
    // offsets the finished move is expected to change.
    struct Case {
        const char* name;
        bool mask, maskOperand, linked;
        bool layerMoves, maskMoves;
    };
    for (const Case& c : {Case{"no mask", false, false, false, true, false},
                          Case{"image of a masked layer", true, false, false, true, false},
                          Case{"image and linked mask", true, false, true, true, true},
                          Case{"mask alone", true, true, false, false, true}}) {
        layer->RemoveMask();
        if (c.mask) AddMask(c.maskOperand ? CVazavLayerProp::OpMask : CVazavLayerProp::OpLayer);
        layer->SetMaskLinked(c.linked);
        // Fractions that tell rounding from truncation: the expected offset is (5, -3), whereas
        // cutting off -2.6 would give -2.
        layer->SetMoving(5.4, -2.6);
        const CImage32 shown = Shown();

        // The live offset is cleared before the real one is set, so the reference contains the
        // move once.
        layer->SetMoving(0.0, 0.0);
        if (c.layerMoves) layer->SetOffset(5, -3);
        if (c.maskMoves) layer->Mask()->SetOffset(5, -3);
        ExpectSame(shown, Composite(), c.name);
        // Offsets return to zero because the same layer serves the next case; the first case has
        // no mask, hence the check below.
        layer->SetOffset(0, 0);
        if (layer->Mask()) layer->Mask()->SetOffset(0, 0);
    }
}

TEST_F(ViewDrawPreview, TheFilterPreviewShowsItsWorkingCopyOfTheOperand)
{
    CVazavViewFilter& filter = *d.view.Filter();
    for (bool onMask : {false, true}) {
        const std::string what = onMask ? "mask" : "image";
        layer->RemoveMask();
        CVazavLayerMask* mask = AddMask(onMask ? CVazavLayerProp::OpMask : CVazavLayerProp::OpLayer);
        // Drops the previous pass's working copy, so the mask pass does not also find the replaced
        // image.
        filter.WorkClear();
        CVazavViewFilter::Data& work = filter.AddWork(1);
        if (onMask) {
            work.mask16 = std::make_unique<CImageTile<CImage16>>();
            ASSERT_TRUE(work.mask16->Resize(mask->Width(), mask->Height()));
            // A hard edge at x = 100, unlike the ramp in the real mask, makes it plain which of
            // the two was drawn.
            PaintAll(*work.mask16, [](int x, int) { return TBpp16{uint16_t(x < 100 ? 65535 : 0)}; });
        } else {
            work.image32 = std::make_unique<CImageTile<CImage32>>();
            ASSERT_TRUE(work.image32->Resize(CW, CH));
            // Seed 7 covers the whole canvas, including the part right of x = 150 that the layer
            // leaves clear.
            PaintAll(*work.image32, [](int x, int y) { return Colour(7, x, y); });
        }
        // The preview is active only while the tiles are drawn; the reference below must come from
        // the layer's own pixels.
        filter.SetActive(true);
        const CImage32 shown = Shown();
        filter.SetActive(false);

        // The layer itself with the copy in place of what the preview works on.
        if (onMask) {
            ASSERT_TRUE(mask->Img().Copy(*work.mask16));
        } else {
            ASSERT_TRUE(layer->Img32().Copy(*work.image32));
        }
        ExpectSame(shown, Composite(), what);
        // Restores the image that the first pass overwrote, since the mask pass composites it
        // again.
        PaintAll(layer->Img32(), [](int x, int y) { return x < 150 ? Colour(2, x, y) : MakeBpp32(0); });
    }
}

// A lifted 60 x 40 image moved by (10, 5) without turning or scaling, through each
// kind of transform at rest: every one lands it on the pixels of a plain move.
TEST_F(ViewDrawPreview, TheTransformPreviewDrawsTheLiftedImageWhereTheTransformPutsIt)
{
    const NRECT src(20, 30, 60, 40);
    CVazavViewFloating& fl = *d.view.Floating();
    CVazavViewFloating::Data* lifted = Lift(src, 4);
    ASSERT_NE(lifted, nullptr);
    CVazavViewFloating::Data& data = *lifted;
    fl.SetTransformOfs(10, 5);

    struct Case {
        const char* name;
        CVazavViewFloating::TType type;
        bool flip;
    };
    for (const Case& c : {Case{"rotate/zoom", CVazavViewFloating::TypeRotZoomKind, false},
                          Case{"rotate/zoom flipped", CVazavViewFloating::TypeRotZoomKind, true},
                          Case{"free", CVazavViewFloating::TypeFreeKind, false},
                          Case{"mesh", CVazavViewFloating::TypeMeshKind, false}}) {
        fl.SetType(c.type);
        fl.SetTransformFlip(c.flip);
        // The corners run clockwise from the top left and already contain the move: the source
        // spans (20, 30) to (80, 70), so the target spans (30, 35) to (90, 75).
        fl.SetFreeV(0, 30, 35);
        fl.SetFreeV(1, 90, 35);
        fl.SetFreeV(2, 90, 75);
        fl.SetFreeV(3, 30, 75);
        fl.ResetMesh(4, 3);
        // The mesh takes its move from its control points, each shifted by the same (10, 5).
        for (int r = 0; r < fl.MeshRows(); ++r)
            for (int col = 0; col < fl.MeshColumns(); ++col)
                fl.SetMesh(col, r, fl.Mesh(col, r).x + 10, fl.Mesh(col, r).y + 5);
        // Called once type, flip, corners and mesh are all set, and before the tiles are drawn.
        d.view.Draw()->PrepareTransformCache(0);
        const CImage32 shown = Shown();

        fl.SetTransformMode(false);
        // Writes the lifted pixels, alpha included, straight into the emptied layer. When flipped,
        // column 0 takes source column 59.
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
                Poke(layer->Img32(), src.x + 10 + x, src.y + 5 + y,
                     data.img32.PixelGetAverage(c.flip ? src.width - 1 - x : x, y, 0));
        ExpectSame(shown, Composite(), c.name);
        // Empties the layer and re-enters transform mode, so the next case again shows the
        // floating image alone.
        PaintAll(layer->Img32(), [](int, int) { return MakeBpp32(0); });
        fl.SetTransformMode(true);
    }
}

// A perspective free transform and a bent mesh: the preview is what the texture
// mapper draws of the same cells (8 x 8 perspective cells, 8 x 8 per mesh control
// cell) straight into the layer.
TEST_F(ViewDrawPreview, ThePerspectiveAndMeshPreviewsDrawTheirCells)
{
    const NRECT src(20, 30, 60, 40);
    CVazavViewFloating& fl = *d.view.Floating();
    CVazavViewFloating::Data* lifted = Lift(src, 5);
    ASSERT_NE(lifted, nullptr);
    CVazavViewFloating::Data& data = *lifted;
    CTexmapInfo info;
    info.color = layer->Color();
    // The same sampling filter as the view's, because the comparison is exact to the bit.
    info.sampling = d.view.Draw()->TransformFilter();
    for (bool mesh : {false, true}) {
        const std::string what = mesh ? "mesh" : "perspective";
        if (mesh) {
            fl.ResetMesh(3, 3);
            // On an even 3 x 3 lattice over the source these points would be at (50, 50) and (80,
            // 30); moving them bends all four control cells.
            fl.SetMesh(1, 1, 58, 44);
            fl.SetMesh(2, 0, 95, 22);
            fl.SetType(CVazavViewFloating::TypeMeshKind);
        } else {
            // Four unequal sides, listed in the same corner order as the texture coordinates used
            // for the reference below.
            const double q[4][2] = {{40, 20}, {110, 24}, {170, 90}, {10, 80}};
            for (int k = 0; k < 4; ++k) fl.SetFreeV(k, q[k][0], q[k][1]);
            fl.SetType(CVazavViewFloating::TypeFreeKind);
        }
        d.view.Draw()->PrepareTransformCache(0);
        const CImage32 shown = Shown();

        fl.SetTransformMode(false);
        if (mesh) {
            // The grid is indexed row first, whereas Mesh takes the column first. Texture
            // coordinates step evenly over the source, 0, 30, 60 across and 0, 20, 40 down,
            // however the points were moved.
            CTexmapGrid grid(3, std::vector<TTexmapVertex>(3));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    grid[size_t(r)][size_t(c)] = {fl.Mesh(c, r).x, fl.Mesh(c, r).y, src.width * c / 2.0,
                                                  src.height * r / 2.0};
            CFreeTransformMesh cells;
            cells.subdiv = 8;
            cells.Blt(info, &layer->Img32(), &data.img32, grid);
        } else {
            CTexmapVertex corners;
            const double u[4] = {0, 60, 60, 0}, v[4] = {0, 0, 40, 40};
            for (int k = 0; k < 4; ++k) corners.Add(fl.FreeV(k).x, fl.FreeV(k).y, u[k], v[k]);
            CFreeTransformPersp cells;
            // Three halvings give 2 x 2 x 2 = 8 cells along each side.
            cells.depth = 3;
            ASSERT_TRUE(cells.Blt(info, &layer->Img32(), &data.img32, corners));
        }
        layer->OnUpdate(false);
        ExpectSame(shown, Composite(), what);
        PaintAll(layer->Img32(), [](int, int) { return MakeBpp32(0); });
        layer->OnUpdate(false);
        fl.SetTransformMode(true);
    }
}

// While only the mask is transformed the layer shows without it, and the moving
// mask is a grey shape over everything.
TEST_F(ViewDrawPreview, AMaskTransformedAloneShowsAsAGreyShape)
{
    CVazavLayerMask* mask = AddMask(CVazavLayerProp::OpMask);
    // Unlinked, so that the transform concerns the mask and leaves the layer's image in place.
    layer->SetMaskLinked(false);
    d.doc.Layers().set_selected(1, true);
    CVazavViewFloating& fl = *d.view.Floating();
    CVazavViewFloating::Data& data = fl.AddData(layer->ID());
    ASSERT_TRUE(data.mask.Resize(40, 20));
    // Full strength in the left half and about half strength in the right, matching the alphas 255
    // and 128 expected below.
    PaintAll(data.mask, [](int x, int) { return TBpp16{uint16_t(x < 20 ? 65535 : 32768)}; });
    fl.SetSourceRect(NRECT(0, 0, 40, 20));
    // From the origin this puts the shape at x 100 .. 139 and y 50 .. 69, across the seam between
    // the two tiles at x = 128.
    fl.SetTransformOfs(100, 50);
    fl.SetType(CVazavViewFloating::TypeRotZoomKind);
    fl.SetTransformMode(true);
    const CImage32 shown = Shown();

    fl.SetTransformMode(false);
    // The reference is the layer with its mask disabled; the grey shape is then added to it by
    // hand.
    mask->SetEnabled(false);
    const CImage32 want = Composite();
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            uint32_t w = want.PixelAddress(x, y)->argb;
            const bool inShape = x >= 100 && x < 140 && y >= 50 && y < 70;
            if (inShape) {
                // NormalDA of grey at the mask's alpha over an opaque pixel.
                const int a = x < 120 ? 255 : 128;
                uint32_t over = 0xff000000u;
                for (int sh = 0; sh < 24; sh += 8) {
                    // A white channel under alpha 128 becomes 255 + (128 - 255) * 128 / 255 = 192;
                    // under alpha 255 it becomes the grey 128 itself.
                    const int dc = int(w >> sh & 0xff);
                    over |= uint32_t(dc + (0x80 - dc) * a / 255) << sh;
                }
                w = over;
            }
            const uint32_t got = shown.PixelAddress(x, y)->argb;
            bool near = true;
            // One step of difference per channel is accepted, as the integer division here
            // truncates.
            for (int sh = 0; sh < 32; sh += 8)
                near = near && std::abs(int(got >> sh & 0xff) - int(w >> sh & 0xff)) <= 1;
            ASSERT_TRUE(near) << x << "," << y << std::hex << " got " << got << " want " << w;
        }
}

} // namespace
} // namespace zelk::test::view_draw_preview_test
