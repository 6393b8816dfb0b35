// The eyedropper picks from the composited canvas or from the active layer, the Shift
// swap exchanging the two, and averages over a square that stops at the canvas edge.
#include "_vazav/document/floating_content.h"
#include "tests/_vazav/event/stroke_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kStart = 0xFF123456u;

void Put(CImageTile<CImage32>& image, int x, int y, uint32_t argb)
{
    if (CImage32* tile = image.TileAlloc(x >> 7, y >> 7)) tile->PixelSet(x & 127, y & 127, MakeBpp32(argb));
}

// The active layer holds red at (5, 5); a layer above it covers that point with blue,
// so the canvas there is blue and the layer red; (20, 20) is bare paper.
struct NPickCanvas : NStrokeCanvas {
    NPickCanvas() : NStrokeCanvas(Layer32Bpp, 40, 30)
    {
        Put(layer->Img32(), 5, 5, kRed);
        CVazavLayer* top = AddLayer(Layer32Bpp);
        Put(top->Img32(), 5, 5, kBlue);
        doc.SetActive(0);
        doc.UpdateCopy();
        tool.SetViewSpoit();
        control.SetColor(MakeBpp32(kStart));
    }
};

TEST(Eyedropper, SourceSwapAndCanvasEdge)
{
    struct Row {
        const char* what;
        int source;
        bool swap;
        bool transparent;
        int x, y;
        bool can;
        int32_t result;
        uint32_t colour;
    };
    const Row rows[] = {
        {"canvas source picks the composite", 0, false, false, 5, 5, true, 0x1000, kBlue},
        {"canvas source on bare paper", 0, false, false, 20, 20, true, 0x1000, kWhite},
        {"canvas source, Shift picks the layer", 0, true, false, 5, 5, true, 0x1000, kRed},
        {"canvas source, Shift where the layer is empty", 0, true, false, 20, 20, false, 0, kStart},
        {"layer source picks the layer", 1, false, false, 5, 5, true, 0x1000, kRed},
        {"layer source where the layer is empty", 1, false, false, 20, 20, false, 0, kStart},
        {"layer source, Shift picks the canvas", 1, true, false, 5, 5, true, 0x1000, kBlue},
        {"left of the canvas", 0, false, false, -1, 5, false, 0, kStart},
        {"below the canvas", 0, false, false, 5, 30, false, 0, kStart},
        {"right of the canvas, layer source", 1, false, false, 40, 5, false, 0, kStart},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NPickCanvas c;
        c.control.eyedropper.source = r.source;
        c.control.eyedropper.transparent = r.transparent;
        EXPECT_EQ(c.ev->CanSpoit(r.x, r.y, r.swap), r.can);
        EXPECT_EQ(c.ev->DoSpoit(r.x, r.y, r.swap), r.result);
        EXPECT_EQ(c.control.Color().argb, r.colour);
    }
}

TEST(Eyedropper, TransparentOptionReachesOutsideTheCanvas)
{
    for (int source : {0, 1}) {
        SCOPED_TRACE(source);
        NPickCanvas c;
        c.control.eyedropper.source = source;
        c.control.eyedropper.transparent = true;
        EXPECT_TRUE(c.ev->CanSpoit(-3, 4, false));
        EXPECT_EQ(c.ev->DoSpoit(-3, 4, false), 0x1000);
        // Nothing lies there: the pick is the transparent colour.
        EXPECT_TRUE(c.control.Transparent());
    }
}

TEST(Eyedropper, FloatingTransformPicksNothing)
{
    NPickCanvas c;
    c.ev->Floating()->SetTransformMode(true);
    for (bool swap : {false, true}) {
        EXPECT_FALSE(c.ev->CanSpoit(5, 5, swap));
        EXPECT_EQ(c.ev->DoSpoit(5, 5, swap), 0);
    }
    EXPECT_EQ(c.control.Color().argb, kStart);
    c.ev->Floating()->SetTransformMode(false);
}

TEST(Eyedropper, AskingAtThePointerRoundsDown)
{
    NPickCanvas c;
    c.control.eyedropper.source = 1;
    c.ev->OnMouseHover(5.9, 5.2, true);
    EXPECT_TRUE(c.ev->CanSpoit(false));
    c.ev->OnMouseHover(4.9, 5.2, true);
    EXPECT_FALSE(c.ev->CanSpoit(false));
}

TEST(Eyedropper, CornerAverageCountsOnlyPointsOnTheCanvas)
{
    NStrokeCanvas c(Layer32Bpp, 40, 30);
    Put(c.layer->Img32(), 0, 0, 0xFF280000u);  // red 40
    Put(c.layer->Img32(), 1, 0, 0xFF500000u);  // 80
    Put(c.layer->Img32(), 0, 1, 0xFF780000u);  // 120
    Put(c.layer->Img32(), 1, 1, 0xFFA00008u);  // 160, blue 8
    c.doc.UpdateCopy();
    c.control.eyedropper.area = 1;
    // Four opaque points of the nine: red (40 + 80 + 120 + 160) / 4, blue 8 / 4.
    EXPECT_EQ(c.ev->SpoitColorCanvas(0, 0).argb, 0xFF640002u);
    EXPECT_EQ(c.ev->DoSpoit(0, 0, false), 0x1000);
    EXPECT_EQ(c.control.Color().argb, 0xFF640002u);
}

// An object of a vector layer above the active layer is what the canvas shows.
TEST(Eyedropper, CanvasSourceSeesVectorObjects)
{
    NPickCanvas c;
    CVazavLayer* vector = c.AddLayer(LayerVector);
    ASSERT_NE(vector, nullptr);
    CVazavVector* rect = c.doc.AddVector(vector, 0);
    ASSERT_NE(rect, nullptr);
    rect->SetRect(10, 10, 8, 8);
    rect->Prop().m_color = MakeBpp32(kRed);
    vector->OnUpdate(false);
    c.doc.SetActive(0);
    c.doc.UpdateCopy();
    c.control.eyedropper.source = 0;
    EXPECT_EQ(c.ev->DoSpoit(12, 12, false), 0x1000);
    EXPECT_EQ(c.control.Color().argb, kRed);
    EXPECT_EQ(c.ev->DoSpoit(20, 20, false), 0x1000);
    EXPECT_EQ(c.control.Color().argb, kWhite);
}

} // namespace
} // namespace zelk::test
