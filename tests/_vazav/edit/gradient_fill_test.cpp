// The gradient fills: two-colour values of the linear and radial shapes on the tile
// and the serial routines (worked out from the fixed-point and squared-distance
// formulas by hand), a short drag far out on a wide layer against the same value in
// doubles, full coverage at 16 bits per channel, selection coverage, alpha
// protection, the 1-bit dither path, the multi-stop fill per depth, and cancels and
// refusals that leave layer and history as they were.
#include "_vazav/edit/edit_gradient.h"
#include "tests/_vazav/edit/edit_test_canvas.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace zelk::test::gradient_fill_test {
namespace {

const TBpp32 kBlack = MakeBpp32(0xFF000000u);
const TBpp32 kWhite = MakeBpp32(0xFFFFFFFFu);

// Multithreading set for one test and put back.
struct NThreads {
    bool old = NMultiThread();
    explicit NThreads(bool on) { NSetMultiThread(on); }
    ~NThreads() { NSetMultiThread(old); }
};

CGradParam Param(double x0, double y0, double x1, double y1, int type, int spread)
{
    CGradParam p;
    p.Set(x0, y0, x1, y1, type, spread);
    return p;
}

// Black to white into a fresh w x h 32-bit image; the blue channel of (x, y) is v.
struct NDrawn {
    CImageTile<CImage32> image;
    NDrawn(int w, int h) { image.Resize(w, h); }
    bool Draw(bool tiles, const CGradParam& p, const NRECT& r, int setting = GradColorFgBg,
              const CImageTile<CImage8>* mask = nullptr)
    {
        return tiles ? DrawGradTile(image, mask, r, 0, 0, p, kBlack, kWhite, setting, nullptr)
                     : DrawGrad(image, mask, r, 0, 0, p, kBlack, kWhite, setting, nullptr);
    }
    int V(int x, int y) { return Peek(image, x, y).b; }
};

TEST(GradientFill, TwoColourValuesOnBothPaths)
{
    struct {
        int type, spread;
        int x;
        int parallel, serial;
    } cases[] = {
        // Linear: d = -327 + 655 X, v = d >> 8 clamped (repeat: AND 255).
        {0, 0, 0, 0, 0},     {0, 0, 50, 126, 126}, {0, 0, 100, 254, 254}, {0, 0, 101, 255, 255},
        {0, 0, 127, 255, 255}, {0, 1, 0, 254, 254}, {0, 1, 101, 1, 1},    {0, 2, 0, 2, 2},
        // Radial from (0.5, 0.5), R = 100: pad takes D^2 255 / R^2; the tile path's
        // centre is (0, 0): 2500 * 255 / 10000 = 63; exactly 50.5^2 + .25 -> 62.
        {1, 0, 50, 63, 62},  {1, 1, 50, 127, 126}, {1, 2, 50, 127, 126},
    };
    for (const auto& c : cases) {
        for (bool tiles : {true, false}) {
            NDrawn d(128, 1);
            ASSERT_TRUE(d.Draw(tiles, Param(0.5, 0.5, 100.5, 0.5, c.type, c.spread), NRECT(128, 1)));
            EXPECT_EQ(d.V(c.x, 0), tiles ? c.parallel : c.serial)
                << "type " << c.type << " spread " << c.spread << " x " << c.x << " tiles " << tiles;
            EXPECT_EQ(Peek(d.image, c.x, 0).a, 255);
        }
    }
}

TEST(GradientFill, ShortDragOnAWideLayerMatchesDoubles)
{
    const int w = 32760;
    const double x0 = w - 100 + 0.5, x1 = x0 + 1;
    for (bool tiles : {true, false}) {
        NDrawn d(w, 1);
        ASSERT_TRUE(d.Draw(tiles, Param(x0, 0.5, x1, 0.5, 0, 0), NRECT(w - 256, 0, 256, 1)));
        for (int x = w - 256; x < w; ++x) {
            const double exact = std::clamp((x - x0) / (x1 - x0) * 255.0, 0.0, 255.0);
            ASSERT_NEAR(d.V(x, 0), exact, 1.0) << x;
        }
    }
}

TEST(GradientFill, ZeroLengthAndUnknownShape)
{
    NDrawn d(16, 16);
    EXPECT_FALSE(d.Draw(true, Param(3, 3, 3, 3, 0, 0), NRECT(16, 16)));
    EXPECT_FALSE(d.Draw(false, Param(3, 3, 3, 3, 0, 0), NRECT(16, 16)));
    // Conic is a multi-stop shape only: nothing drawn, success.
    EXPECT_TRUE(d.Draw(true, Param(3, 3, 9, 3, 2, 0), NRECT(16, 16)));
    EXPECT_EQ(Peek(d.image, 5, 5).argb, 0u);
}

TEST(GradientFill, TransparentSettingsLeaveTheFarSideAlone)
{
    for (int setting : {GradColorFg, GradColorTransFg}) {
        NDrawn d(128, 1);
        ASSERT_TRUE(d.Draw(false, Param(20.5, 0.5, 80.5, 0.5, 0, 0), NRECT(128, 1), setting));
        // Setting 1 fades out towards the end, setting 2 in from the start.
        const int untouched = setting == GradColorFg ? 100 : 10;
        const int full = setting == GradColorFg ? 10 : 100;
        EXPECT_EQ(Peek(d.image, untouched, 0).argb, 0u) << setting;
        EXPECT_EQ(Peek(d.image, full, 0).argb, 0xFF000000u) << setting;
    }
}

struct NGradCanvas : NEditCanvas {
    explicit NGradCanvas(TLayerType kind, int w = W, int h = H) : NEditCanvas(kind, w, h)
    {
        control.SetColor(kWhite);
        control.SetColorBG(kWhite);
    }
    CVazavEvent& E() { return *ev; }
};

TEST(GradientFill, FullCoverageAtSixteenBitsIsFullOpacity)
{
    for (bool parallel : {true, false}) {
        NThreads threads(parallel);
        NGradCanvas c(Layer64Bpp);
        c.layer->Img64().Fill(Bpp64(kBlack));
        c.doc.UpdateCopy();
        EventFillGrad(c.E(), 10.5, 10.5, 90.5, 10.5, nullptr);
        const TBpp64 p = Peek(c.layer->Img64(), 40, 40);
        EXPECT_EQ(p.r, 65535);
        EXPECT_EQ(p.g, 65535);
        EXPECT_EQ(p.a, 65535);
        EXPECT_EQ(c.LastName(), "Gradation");
    }
}

TEST(GradientFill, SelectionValueActsAsCoverage)
{
    NGradCanvas c(Layer32Bpp);
    c.layer->Img32().Fill(kBlack);
    c.doc.UpdateCopy();
    c.Select(NRECT(10, 10, 20, 20), 128);
    EventFillGrad(c.E(), 0.5, 0.5, 200.5, 0.5, nullptr);
    // White at opacity fast(128 x 255) = 128 over black.
    EXPECT_NEAR(Peek(c.layer->Img32(), 15, 15).r, 128, 1);
    EXPECT_EQ(Peek(c.layer->Img32(), 40, 40).argb, kBlack.argb);
}

TEST(GradientFill, ProtectedAlphaKeepsTransparentPixels)
{
    NGradCanvas c(Layer32Bpp);
    c.layer->SetProtectAlpha(true);
    NEditCanvas::Paint(c.layer->Img32(), NRECT(0, 0, 50, 50), kBlack);
    c.doc.UpdateCopy();
    EventFillGrad(c.E(), 0.5, 0.5, 200.5, 0.5, nullptr);
    EXPECT_EQ(Peek(c.layer->Img32(), 20, 20).argb, kWhite.argb);
    EXPECT_EQ(Peek(c.layer->Img32(), 60, 60).argb, 0u);
}

TEST(GradientFill, OneBitFillsTheSelectionFromHalfValueOn)
{
    NGradCanvas c(Layer1Bpp);
    c.control.SetColor(kBlack);
    c.control.SetColorBG(kBlack);
    c.Select(NRECT(10, 10, 20, 20), 128);
    c.Select(NRECT(40, 10, 20, 20), 127);
    EventFillGrad(c.E(), 0.5, 0.5, 200.5, 0.5, nullptr);
    // Density 255 sets every dot where the selection reaches 128.
    EXPECT_EQ(Peek(c.layer->Img1(), 15, 15).v, 1);
    EXPECT_EQ(Peek(c.layer->Img1(), 45, 15).v, 0);
    EXPECT_EQ(c.LastName(), "Gradation");
}

TEST(GradientFill, CancelLeavesLayerAndHistoryAsTheyWere)
{
    for (bool parallel : {true, false}) {
        NThreads threads(parallel);
        // 6 x 6 tiles: more than one batch of the runner.
        NGradCanvas c(Layer32Bpp, 700, 700);
        c.layer->Img32().Fill(kBlack);
        c.doc.UpdateCopy();
        for (bool multi : {false, true}) {
            if (multi) {
                c.control.gradColor = GradColorCustom;
                c.control.gradMap32.Allocate();
                for (int i = 0; i < GRAD_TABLE_SIZE; ++i) c.control.gradMap32.Table()[i] = kWhite;
            }
            auto cancel = [](CCallbackInfo) { return false; };
            // The first report is due at once (the last one a second ago).
            CCallbackInfo::gLastCallbacked = NTick() - 1000;
            if (multi) EventFillGrad2(c.E(), 0.5, 0.5, 600.5, 0.5, cancel);
            else EventFillGrad(c.E(), 0.5, 0.5, 600.5, 0.5, cancel);
            EXPECT_FALSE(c.undo.CanUndo()) << parallel << multi;
            EXPECT_EQ(Peek(c.layer->Img32(), 650, 650).argb, kBlack.argb);
            EXPECT_EQ(Peek(c.layer->Img32(), 5, 5).argb, kBlack.argb);
            EXPECT_EQ(Peek(c.doc.CopyImg32(), 650, 650).argb, kBlack.argb);
            EXPECT_FALSE(c.E().Locked());
        }
    }
}

TEST(GradientFill, RefusalsDrawNothing)
{
    struct {
        const char* what;
        void (*set)(NGradCanvas&);
    } cases[] = {
        {"locked", [](NGradCanvas& c) { c.layer->SetLocked(true); }},
        {"hidden", [](NGradCanvas& c) { c.layer->SetVisible(false); }},
        {"lock flag", [](NGradCanvas& c) { c.E().TryLock(); }},
    };
    for (const auto& k : cases) {
        NGradCanvas c(Layer32Bpp);
        k.set(c);
        EventFillGrad(c.E(), 0.5, 0.5, 100.5, 0.5, nullptr);
        EventFillGrad2(c.E(), 0.5, 0.5, 100.5, 0.5, nullptr);
        EXPECT_FALSE(c.undo.CanUndo()) << k.what;
        EXPECT_EQ(Peek(c.layer->Img32(), 50, 5).argb, 0u) << k.what;
    }
    NGradCanvas c(Layer32Bpp);
    EventFillGrad(c.E(), 7.5, 7.5, 7.5, 7.5, nullptr);
    EXPECT_FALSE(c.undo.CanUndo());
}

TEST(GradientFill, LayerOffsetMovesThePointsNotTheSelection)
{
    NGradCanvas c(Layer32Bpp);
    c.control.SetColor(kBlack);
    c.layer->SetOffset(10, 20);
    c.doc.UpdateCopy();
    c.Select(NRECT(30, 40, 10, 10), 255);
    // Canvas (10.5, 20.5) .. (110.5, 20.5) is layer (0.5, 0.5) .. (100.5, 0.5).
    EventFillGrad(c.E(), 10.5, 20.5, 110.5, 20.5, nullptr);
    // Layer (25, 25) is canvas (35, 45): inside the selection, v = (-327 + 25 x 655) >> 8 = 62.
    EXPECT_EQ(Peek(c.layer->Img32(), 25, 25).b, 62);
    EXPECT_EQ(Peek(c.layer->Img32(), 35, 25).argb, 0u);
}

// A grey ramp table: entry i is opaque grey i >> 8.
void Ramp(CVazavControl& control)
{
    control.gradColor = GradColorCustom;
    control.gradMap32.Allocate();
    control.gradMap64.Allocate();
    for (int i = 0; i < GRAD_TABLE_SIZE; ++i) {
        const uint32_t g = uint32_t(i >> 8);
        control.gradMap32.Table()[i] = MakeBpp32(0xFF000000u | g << 16 | g << 8 | g);
        control.gradMap64.Table()[i] = MakeBpp64(0xFFFF000000000000ull | uint64_t(i) << 32 | uint64_t(i) << 16 | i);
    }
    control.gradMap32.m_type = 0;
    control.gradMap32.m_spread = 0;
    control.gradMap32.m_aa = false;
}

TEST(GradientFill, MultiStopPerDepth)
{
    // Linear (0.5, 0.5) .. (100.5, 0.5): column 50 is position trunc(0.495 x 65535) = 32439.
    const int pos = 32439;
    struct {
        TLayerType kind;
        uint64_t want;
    } cases[] = {
        {Layer32Bpp, 0xFF000000u | uint32_t(pos >> 8) * 0x010101u},
        {Layer64Bpp, 0xFFFF000000000000ull | uint64_t(pos) << 32 | uint64_t(pos) << 16 | uint64_t(pos)},
        // Density 255 - luminance of grey 126.
        {Layer8Bpp, uint64_t(255 - (pos >> 8))},
    };
    for (const auto& k : cases) {
        NGradCanvas c(k.kind);
        Ramp(c.control);
        EventFillGrad2(c.E(), 0.5, 0.5, 100.5, 0.5, nullptr);
        uint64_t got = 0;
        if (k.kind == Layer32Bpp) got = Peek(c.layer->Img32(), 50, 7).argb;
        else if (k.kind == Layer64Bpp) got = Peek(c.layer->Img64(), 50, 7).argb;
        else got = Peek(c.layer->Img8(), 50, 7).v;
        EXPECT_NEAR(double(got), double(k.want), k.kind == Layer8Bpp ? 1 : 0) << k.kind;
        EXPECT_EQ(c.LastName(), "Gradation2");
    }
}

TEST(GradientFill, MultiStopAnySelectedValuePaintsFully)
{
    NGradCanvas c(Layer32Bpp);
    Ramp(c.control);
    c.Select(NRECT(0, 0, 20, 20), 1);
    EventFillGrad2(c.E(), 0.5, 0.5, 100.5, 0.5, nullptr);
    EXPECT_EQ(Peek(c.layer->Img32(), 10, 10).a, 255);
    EXPECT_EQ(Peek(c.layer->Img32(), 30, 10).argb, 0u);
}

TEST(GradientFill, MaskOperandTakesBothGradientsAndLeavesThePixels)
{
    for (bool multi : {false, true}) {
        NGradCanvas c(Layer32Bpp);
        CVazavLayerMask* mask = c.layer->CreateMask(CVazavLayerProp::OpMask);
        ASSERT_NE(mask, nullptr);
        c.doc.UpdateCopyLM();
        c.control.SetColor(kBlack);
        c.control.SetColorBG(kBlack);
        if (multi) Ramp(c.control);
        // Without tables the multi-stop fill draws and records nothing.
        EventFillGrad2(c.E(), 0.5, 0.5, 100.5, 0.5, nullptr);
        EXPECT_EQ(c.undo.CanUndo(), multi);
        if (!multi) EventFillGrad(c.E(), 0.5, 0.5, 100.5, 0.5, nullptr);
        // Two-colour: black's density 255 widened at full coverage. Multi-stop: column
        // 200 takes the ramp's white end, which makes mask value 0 over the old 0;
        // column 50 its grey 32439, mask 65535 - 32439 (within the luminance rounding).
        if (multi) {
            EXPECT_NEAR(Peek(mask->Img(), 50, 5).v, 65535 - 32439, 2);
            EXPECT_EQ(Peek(mask->Img(), 200, 5).v, 0);
            EXPECT_EQ(c.LastName(), "Gradation2");
        } else {
            EXPECT_EQ(Peek(mask->Img(), 50, 5).v, 65535);
            EXPECT_EQ(c.LastName(), "Gradation");
        }
        EXPECT_EQ(Peek(c.layer->Img32(), 50, 5).argb, 0u);
    }
}

TEST(GradientFill, OneBitTransparentSettingsNeverClearADot)
{
    for (int setting : {GradColorFg, GradColorTransFg}) {
        NGradCanvas c(Layer1Bpp);
        c.control.SetColor(kWhite); // density 0: adds no dot anywhere
        c.control.gradColor = setting;
        NEditCanvas::Paint(c.layer->Img1(), NRECT(0, 0, 100, 40), TBpp1{1});
        c.doc.UpdateCopy();
        EventFillGrad(c.E(), 0.5, 0.5, 200.5, 0.5, nullptr);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x) ASSERT_EQ(Peek(c.layer->Img1(), x, y).v, 1) << setting;
    }
}

TEST(GradientFill, MultiStopOnOneBitDithersTheResult)
{
    NGradCanvas c(Layer1Bpp);
    Ramp(c.control);
    // Pixels left of the start take black (all dots), right of the end white (none).
    EventFillGrad2(c.E(), 50.5, 0.5, 150.5, 0.5, nullptr);
    EXPECT_EQ(Peek(c.layer->Img1(), 10, 10).v, 1);
    EXPECT_EQ(Peek(c.layer->Img1(), 250, 10).v, 0);
    EXPECT_EQ(c.LastName(), "Gradation2");
}

} // namespace
} // namespace zelk::test::gradient_fill_test
