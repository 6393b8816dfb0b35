// Brush previews drawn through the real stroke engine: the sample path, the size
// cap, the automatic backgrounds and swatches, the tip shapes, and that a preview
// replays exactly for its seed without moving the generator that a stroke on
// another thread draws from.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_preset.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/brush_texture.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/dab/brush_preview.h"
#include "_vazav/document/document_engine.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/random.h"
#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace zelk {
namespace {

// Draws previews into small images and compares chosen pixels with colours and geometry worked out
// by hand. Image makes a zeroed target, a CBrushPreview call paints it, and Px and Same read the
// result back as packed ARGB. Tests that need scatter take their brush from NScatterBrush, and
// CanvasStroke runs a stroke through a full engine to set against previews on another thread. Dark
// mode and the default tip folders are static settings, so a test that changes them sets them back
// before it ends.
constexpr double kPi = 3.14159265358979323846;

uint32_t Px(const CImage32& img, int x, int y) { return img.PixelGet(x, y).argb; }

// Sizes are compared first, so the loop never reads outside the smaller image; the match is exact,
// with no tolerance.
bool Same(const CImage32& a, const CImage32& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (Px(a, x, y) != Px(b, x, y)) return false;
    return true;
}

// The fill gives every pixel the value 0, which lets tests tell an untouched pixel from a painted
// one.
CImage32 Image(int w, int h)
{
    CImage32 img;
    img.Resize(w, h);
    img.Fill(TBpp32{});
    return img;
}

// A particle scatter brush with a tip of the built-in pictures.
struct NScatterBrush {
    // The brush keeps a pointer to a tip held by the store. The store is declared first and so is
    // destroyed last; a copy of this struct would still point into the original's store.
    NScatterBrush()
    {
        CVazavBrushPreset::InitImages();
        CVazavBrushPreset::SetBitmapParticle(&brush, L"particle");
        EXPECT_TRUE(store.LoadBrushTipOld(":/images_brush/bb_particle.png", BrushScatter, 0));
        brush.Stroke0().SetMaterial(&store.Tips(0));
    }
    CVazavBrushResource store;
    CBrushInfo brush;
};

TEST(BrushPreview, SampleStrokeFollowsTheSineAndSwell)
{
    CBrushInfo b;
    b.SetSize(30, true);
    CBrushStroke s;
    CBrushPreview::CreatePreviewStroke(200, 48, &b, &s);
    ASSERT_EQ(s.Num(), 65);
    EXPECT_EQ(s.Info(), &b);
    // The cap is half the image height, 48 / 2 = 24. Called directly, CreatePreviewStroke leaves
    // the capped size in the record, and only the saved size still reads 30.
    EXPECT_EQ(b.Size(), 24);
    EXPECT_EQ(b.SavedSize(), 30);
    for (int k : {0, 8, 16, 32, 40, 64}) {
        const double t = k / 64.0;
        const CStrokePoint& p = *s.Data(k);
        EXPECT_NEAR(p.x, (0.05 + 0.9 * t) * 200, 1e-9) << k;
        // Amplitude min(200 / 4, 48 / 4) = 12 about the centre line 24, rising first.
        EXPECT_NEAR(p.y, 24 - 12 * std::sin(2 * kPi * t), 1e-9) << k;
        // The pressure swells from 0 at both ends to 1 in the middle: k = 16 gives sin(pi / 4),
        // about 0.707, and k = 32 gives sin(pi / 2) = 1.
        EXPECT_NEAR(p.pressure, std::sin((1 - std::abs(k - 32) / 32.0) * kPi / 2), 1e-12) << k;
        EXPECT_NEAR(p.speed, t, 1e-12) << k;
    }
}

TEST(BrushPreview, LargePenIsCappedAtHalfTheHeightAndKeepsItsSize)
{
    CBrushInfo b;
    b.SetPen();
    b.SetStatus(500, false, false, 0);
    CImage32 img = Image(200, 40);
    EXPECT_EQ(CBrushPreview::Draw(&b, &img, 0), "");
    // The cap to 40 / 2 = 20 applies to the drawing alone; after Draw the caller's record still
    // holds 500.
    EXPECT_EQ(b.Size(), 500);
    // At the middle the path crosses the centre line with slope 2 pi A / (0.9 w),
    // so a stroke 20 wide covers 20 * sqrt(1 + slope^2) pixels of the column.
    const double slope = 2 * kPi * 10 / 180.0;
    // The amplitude is 40 / 4 = 10, so the slope is about 0.349 and the expected run about 21.2
    // pixels. The tolerance of 2 below leaves room for the soft edges, which the exact black test
    // does not count.
    const double expected = 20 * std::sqrt(1 + slope * slope);
    int run = 0;
    for (int y = 0; y < 40; ++y) run += Px(img, 100, y) == 0xFF000000u;
    EXPECT_NEAR(run, expected, 2.0);
    // Far from the path the checkerboard shows (cells of 4, white at the origin).
    EXPECT_EQ(Px(img, 4, 0), 0xFFE8E8E8u);
    EXPECT_EQ(Px(img, 0, 0), 0xFFFFFFFFu);
}

TEST(BrushPreview, SameSeedSamePixelsOtherSeedOtherScatter)
{
    NScatterBrush s;
    CImage32 a = Image(200, 60), b = Image(200, 60), c = Image(200, 60);
    CBrushPreview::Draw(&s.brush, &a, 1);
    CBrushPreview::Draw(&s.brush, &b, 1);
    CBrushPreview::Draw(&s.brush, &c, 2);
    int inked = 0;
    // Counts pixels that agree in both images and are darker than the grey checkerboard cell
    // (0xE8). Without this count, two previews with no ink at all would pass as equal.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) inked += Px(a, x, y) != Px(b, x, y) ? 0 : (Px(a, x, y) & 0xFF) < 0xE8;
    EXPECT_GT(inked, 50);
    EXPECT_TRUE(Same(a, b));
    EXPECT_FALSE(Same(a, c));
}

TEST(BrushPreview, PreviewLeavesTheSharedGeneratorAlone)
{
    NScatterBrush s;
    NRandSeed(42);
    CImage32 img = Image(120, 40);
    CBrushPreview::Draw(&s.brush, &img, 7);
    CBrushPreview::DrawForList(&s.brush, &img, 9);
    // A fresh generator with the same seed gives the sequence the shared one must still be at the
    // start of. A single number drawn from it by either preview would shift the values compared
    // below.
    CRandom expected(42);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(NRand(), expected.Next());
}

// A scatter stroke on an engine of its own, drawing from the shared generator as
// a canvas stroke on the brush thread does.
CImage32 CanvasStroke(CBrushInfo& brush, unsigned long seed)
{
    constexpr int W = 160, H = 64;
    CVazavEngineParam param;
    // The engine is declared before the brush that is bound to its layer, copy image and density,
    // so it outlives that brush.
    CVazavEngine engine(param);
    engine.Initialize(W, H, Layer32Bpp);
    CVazavLayer* layer = engine.ActiveLayer();
    engine.UpdateCopy();
    CVazavBrush e;
    e.SetCanvas(W, H, 150, 0, 1);
    e.SetType(brush.Type());
    e.Set32(&engine, &layer->Img32(), &engine.CopyImg32(), nullptr, &engine.Density());
    CBrushStroke stroke;
    stroke.SetInfo(&brush);
    for (int i = 0; i <= 10; ++i) stroke.Add(CStrokePoint(10 + 14 * i, 32 + (i % 3) * 4, 1.0));
    CVazavBrushUpdateInfo update(&brush);
    // Seeded right before Update, so nothing in the setup can use up numbers first. Any other
    // thread drawing from the same generator during Update would change the scatter.
    NRandSeed(seed);
    NRECT rect;
    CDirtyRect dirty(W, H, 128);
    e.Update(&stroke, &update, 0, stroke.Num(), &rect, &dirty);
    // The pixels are copied out because the layer belongs to the local engine and goes away with
    // it.
    CImage32 out = Image(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) out.PixelSetNC(x, y, layer->Img32().PixelGetAverage(x, y, 0));
    return out;
}

TEST(BrushPreview, PreviewOnOneThreadDoesNotMoveAStrokeOnAnother)
{
    CVazavBrushDraw::InstallDrawService();
    // Two separate records with separate tip stores, so the threads have neither in common and a
    // mismatch points to state shared elsewhere.
    NScatterBrush canvas, preview;
    const CImage32 reference = CanvasStroke(canvas.brush, 1234);
    // Drawn before the second thread starts, as the undisturbed picture for seed 5.
    CImage32 soloPreview = Image(160, 48);
    CBrushPreview::Draw(&preview.brush, &soloPreview, 5);

    std::atomic<bool> strokesDone{false};
    std::atomic<int> mismatches{0};
    // The thread only counts its mismatches; the expectations run on the test's own thread after
    // the join.
    std::thread brushThread([&] {
        for (int i = 0; i < 6; ++i)
            if (!Same(CanvasStroke(canvas.brush, 1234), reference)) ++mismatches;
        strokesDone = true;
    });
    int previews = 0, previewMismatches = 0;
    // Previews go on as long as strokes are running, and at least three are drawn even if the
    // strokes finish during the first.
    while (!strokesDone || previews < 3) {
        CImage32 img = Image(160, 48);
        CBrushPreview::Draw(&preview.brush, &img, 5);
        previewMismatches += !Same(img, soloPreview);
        ++previews;
    }
    // The lambda holds references to locals of this test, so the thread must end before they go
    // out of scope; the join also makes the count final.
    brushThread.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(previewMismatches, 0);
}

TEST(BrushPreview, AutomaticBackgrounds)
{
    struct NCase {
        const char* name;
        TBrushType type;
        // Expected pixels at x = 0, 2, 16 of row 0.
        uint32_t at0, at2, at16;
    };
    // The zeros for the pen mean that DrawBG leaves the image untouched; the checkerboard comes
    // from Draw. Sampling at x = 2 catches the fine patterns, and x = 16 the coarser one of
    // liquify.
    const NCase cases[] = {
        {"pen", BrushPen, 0, 0, 0},
        {"eraser", BrushEraser, 0xFFB0B0B0u, 0xFFB0B0B0u, 0xFFB0B0B0u},
        {"blur", BrushBlur, 0xFFFFFFFFu, 0xFF404040u, 0xFFFFFFFFu},
        {"finger", BrushFinger, 0xFFFFFFFFu, 0xFF404040u, 0xFFFFFFFFu},
        {"mix", BrushMix, 0xFFFFFFFFu, 0xFF404040u, 0xFFFFFFFFu},
        {"scatter mix", BrushScatterMix, 0xFFFFFFFFu, 0xFF404040u, 0xFFFFFFFFu},
        {"liquify", BrushLiquify, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFA0A0A0u},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBrushInfo b;
        if (c.type == BrushLiquify) b.SetLiquify();
        else b.SetType(c.type);
        CImage32 img = Image(40, 8);
        CBrushPreview::DrawBG(&b, &img);
        EXPECT_EQ(Px(img, 0, 0), c.at0);
        EXPECT_EQ(Px(img, 2, 0), c.at2);
        EXPECT_EQ(Px(img, 16, 0), c.at16);
    }
    // A unified brush that mixes on its own layer gets stripes two pixels wide.
    CBrushInfo u;
    u.SetUnified();
    u.m_unified.SetDest(CBrushUnified::DestLayer_);
    u.Stroke0().SetMixColor(CBrushUnifiedStroke::MixSmudge_);
    CImage32 img = Image(8, 2);
    CBrushPreview::DrawBG(&u, &img);
    const uint32_t grey = 0xFF808080u, white = 0xFFFFFFFFu;
    // Grey where x / 2 is even: x = 5 gives 2 and is grey, x = 6 gives 3 and is white.
    const uint32_t row[8] = {grey, grey, white, white, grey, grey, white, white};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(img, x, 1), row[x]) << x;
}

TEST(BrushPreview, EraserShowsTheCheckerboardThroughGrey)
{
    CBrushInfo b;
    b.SetEraser();
    b.SetStatus(30, false, false, 0);
    CImage32 img = Image(200, 40);
    CBrushPreview::Draw(&b, &img, 0);
    EXPECT_EQ(Px(img, 199, 39), 0xFFB0B0B0u);
    // Where the path crosses the centre line everything is erased.
    const uint32_t mid = Px(img, 100, 20);
    // Either cell colour passes, so the check does not depend on which cell the pixel falls in.
    EXPECT_TRUE(mid == 0xFFFFFFFFu || mid == 0xFFE8E8E8u) << std::hex << mid;
}

TEST(BrushPreview, ColourSourceSwatches)
{
    // Side and margin of the swatch, which therefore covers pixels 4 to 17 in both directions.
    const int s = 14, m = 4; // interface scale 1
    CBrushInfo specified;
    specified.SetPen();
    specified.SetStatus(10, false, false, 0);
    specified.Stroke0().SetDrawColor(CBrushUnifiedTip::DrawColorSpec_);
    specified.Stroke0().m_colorSpec = MakeBpp32(0xFFFF0000u);
    CImage32 img = Image(200, 40);
    CBrushPreview::Draw(&specified, &img, 0);
    EXPECT_EQ(Px(img, 100, 20), 0xFFFF0000u); // the stroke in the specified colour
    EXPECT_EQ(Px(img, m + s / 2, m + s / 2), 0xFFFF0000u);
    // Black at half opacity over red frames the swatch.
    const TBpp32 frame = img.PixelGet(m, m);
    // Half of 255 is 127.5, so the tolerance accepts rounding either way.
    EXPECT_NEAR(frame.r, 127, 1);
    EXPECT_EQ(frame.g, 0);
    // Pixel (3, 3) is just outside the frame and still shows the white cell at the origin.
    EXPECT_EQ(Px(img, m - 1, m - 1), 0xFFFFFFFFu);
    // Column 18 is the first one past the swatch. The alpha is masked off so that only the colour
    // is compared.
    EXPECT_NE(Px(img, m + s, m + s / 2) & 0xFFFFFF, 0xFF0000u);

    CBrushInfo trans = specified;
    trans.Stroke0().SetDrawColor(CBrushUnifiedTip::DrawColorTrans_);
    // The brush is still of the pen type; drawing with the transparent colour is enough to make it
    // count as an eraser.
    EXPECT_TRUE(CBrushPreview::IsEraser(&trans));
    CBrushPreview::Draw(&trans, &img, 0);
    EXPECT_EQ(Px(img, m, m), 0xFF808080u);
    // Inside the one-pixel frame the swatch has its own checkerboard. Its grey 0xE0 differs from
    // the 0xE8 of the background, so the two cannot be confused.
    EXPECT_EQ(Px(img, m + 1, m + 1), 0xFFFFFFFFu);
    EXPECT_EQ(Px(img, m + 5, m + 1), 0xFFE0E0E0u);
    // The stroke erased the grey background.
    const uint32_t mid = Px(img, 100, 20);
    EXPECT_TRUE(mid == 0xFFFFFFFFu || mid == 0xFFE8E8E8u) << std::hex << mid;

    CBrushInfo unified = specified;
    unified.SetUnified();
    CImage32 plain = Image(60, 30);
    CBrushPreview::DrawDrawColor(&unified, &plain, 0);
    // A unified brush gets no swatch, so the centre pixel keeps the 0 it was created with.
    EXPECT_EQ(Px(plain, m + s / 2, m + s / 2), 0u);
}

TEST(BrushPreview, DarkModeColoursAllButEdgeBrushes)
{
    CVazav::SetDarkMode(true);
    CBrushInfo pen;
    pen.SetPen();
    pen.SetStatus(10, false, false, 0);
    CImage32 img = Image(200, 40);
    CBrushPreview::Draw(&pen, &img, 0);
    EXPECT_EQ(Px(img, 100, 20), 0xFFC0C0C0u);
    EXPECT_EQ(Px(img, 4, 0), 0xFF404040u);
    EXPECT_EQ(Px(img, 0, 0), 0xFF585858u);

    CBrushInfo edge;
    edge.SetEdge2();
    edge.SetStatus(16, false, false, 0);
    CBrushPreview::Draw(&edge, &img, 0);
    int black = 0, light = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            black += Px(img, x, y) == 0xFF000000u;
            // The light ink matches neither dark checkerboard colour, so this counts ink alone. An
            // edge brush must keep its black even in dark mode.
            light += Px(img, x, y) == 0xFFC0C0C0u;
        }
    // Reset before the last checks. No fatal assertion comes earlier in the test, so this line is
    // reached even when an expectation fails.
    CVazav::SetDarkMode(false);
    EXPECT_GT(black, 20);
    EXPECT_EQ(light, 0);
}

TEST(BrushPreview, NothingToDrawGivesEmptyResults)
{
    CImage32 img = Image(32, 16);
    EXPECT_EQ(CBrushPreview::Draw(nullptr, &img, 0), "");
    EXPECT_EQ(Px(img, 0, 0), 0xFFFFFFFFu); // the checkerboard still shows
    EXPECT_EQ(Px(img, 4, 0), 0xFFE8E8E8u);

    CBrushInfo b;
    // An arbitrary marker colour: it must survive both calls, which shows that an index with no
    // stroke to draw does not even clear the image.
    img.Fill(MakeBpp32(0x12345678u));
    EXPECT_EQ(CBrushPreview::DrawUnifiedStroke(&b, &img, 3, 0), "");
    EXPECT_EQ(CBrushPreview::DrawUnifiedStroke(&b, &img, -1, 0), "");
    EXPECT_EQ(Px(img, 5, 5), 0x12345678u);

    CImage32 empty;
    // The old entry shows that the log is cleared even when the image has no pixels to draw on.
    std::vector<std::string> log{"stale"};
    CImageTile<CImage32> tile;
    EXPECT_EQ(CBrushPreview::DrawStroke(&b, &empty, &tile, 0, &log), "");
    EXPECT_TRUE(log.empty());
}

TEST(BrushPreview, OneUnifiedStrokeAloneAtFullOpacity)
{
    CBrushInfo b;
    b.SetUnified();
    b.SetStatus(12, false, false, 0);
    b.m_opacity = 0.3;
    const uint32_t colours[2] = {0xFFFF0000u, 0xFF0000FFu};
    for (int i = 0; i < 2; ++i) {
        CBrushUnifiedStroke& s = b.m_unified.Stroke(i);
        s.SetEnabled(true);
        s.SetDrawColor(CBrushUnifiedTip::DrawColorSpec_);
        s.m_colorSpec = MakeBpp32(colours[i]);
    }
    // Clipped to stroke 0, stroke 1 alone would draw nothing.
    b.m_unified.Stroke(1).SetMerge(CBrushUnifiedStroke::MergeClipping_);
    b.Activate();
    CImage32 img = Image(200, 40);
    EXPECT_EQ(CBrushPreview::DrawUnifiedStroke(&b, &img, 1, 0), "");
    int red = 0, blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            // Only exact matches count, so blended edge pixels are left out. At opacity 0.3 the
            // blue would not match either.
            red += Px(img, x, y) == colours[0];
            blue += Px(img, x, y) == colours[1];
        }
    EXPECT_EQ(red, 0);
    EXPECT_GT(blue, 200); // opaque: the brush's opacity 0.3 is not applied
    EXPECT_EQ(b.m_opacity, 0.3);
    // Stroke 1 is drawn alone without leaving stroke 0 switched off in the caller's record.
    EXPECT_TRUE(b.m_unified.Stroke(0).Enabled());
}

TEST(BrushPreview, ListIconLoadsTheTipIntoItsOwnStore)
{
    CVazavBrushPreset::InitImages();
    // The brush names its tip by file name inside the bitmap folder.
    CVazavBrushResource::SetDefaultFolders(":/images_brush", QString());
    CBrushInfo b;
    CVazavBrushPreset::SetBitmapParticle(&b, L"particle");
    b.Stroke0().TipAlloc(0)->SetType(CBrushUnifiedTip::TypeBmp_);
    b.Stroke0().TipAlloc(0)->SetFile(L"bb_particle.png");
    CImage32 a = Image(150, 30), again = Image(150, 30);
    CBrushPreview::DrawForList(&b, &a, 0);
    CBrushPreview::DrawForList(&b, &again, 0);
    // Reset as soon as both icons are drawn, so that later tests do not look for tips in this
    // folder.
    CVazavBrushResource::SetDefaultFolders(QString(), QString());
    EXPECT_EQ(b.Stroke0().Material(), nullptr); // the caller's record is untouched
    int inked = 0, clear = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 150; ++x) {
            // Any alpha above 0 counts as ink, however faint; of the 150 x 30 = 4500 pixels more
            // than 1000 must stay fully transparent.
            inked += (Px(a, x, y) >> 24) > 0;
            clear += Px(a, x, y) == 0;
        }
    EXPECT_GT(inked, 20);
    EXPECT_GT(clear, 1000); // drawn on transparency, no checkerboard
    EXPECT_TRUE(Same(a, again));
}

TEST(BrushPreview, UnifiedTipShapesSitOnTheCentre)
{
    CBrushInfo b;
    b.SetUnified();
    b.SetStatus(40, false, false, 0);
    const TBpp32 ink = MakeBpp32(0xFF0000FFu);
    const uint32_t white = 0xFFFFFFFFu;
    auto Paper = [&] {
        CImage32 p = Image(40, 40);
        p.Fill(MakeBpp32(white));
        return p;
    };

    // Circle: radius 0.8 of half the full-pressure size.
    CImage32 img = Paper();
    CBrushPreview::DrawUnifiedTip(&b, &img, 0, 0, ink);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const double d = std::hypot(x + 0.5 - 20, y + 0.5 - 20);
            // The radius is 0.8 * 20 = 16. Pixels whose centres lie between 15 and 17 are not
            // checked, since the edge may be blended there.
            if (d < 15) {
                ASSERT_EQ(Px(img, x, y), 0xFF0000FFu) << x << "," << y;
            }
            if (d > 17) {
                ASSERT_EQ(Px(img, x, y), white) << x << "," << y;
            }
        }

    // Bitmap: the first pyramid level that fits, centred.
    CStrokeMaterialMulti set;
    CImage32 square = Image(8, 8);
    square.Fill(MakeBpp32(0xFF000000u));
    set.Set(&square, L"sq", 0, 0);
    b.Stroke0().TipAlloc(0)->SetType(CBrushUnifiedTip::TypeBmp_);
    b.Stroke0().SetMaterial(&set);
    img = Paper();
    CBrushPreview::DrawUnifiedTip(&b, &img, 0, 0, ink);
    for (int y = 16; y < 24; ++y)
        for (int x = 16; x < 24; ++x) {
            // The 8 x 8 tip appears as a 4 x 4 square, from 20 - 2 = 18 up to but not including
            // 22. The loop covers the full 8 x 8 area, so a tip drawn at its original size would
            // fail.
            const bool inside = x >= 18 && x < 22 && y >= 18 && y < 22;
            EXPECT_EQ(Px(img, x, y), inside ? 0xFF0000FFu : white) << x << "," << y;
        }
    // A bitmap tip without a material must draw nothing. Clearing the pointer also matters because
    // the set is declared after the brush and is destroyed before it.
    b.Stroke0().SetMaterial(nullptr);
    img = Paper();
    CBrushPreview::DrawUnifiedTip(&b, &img, 0, 0, ink);
    EXPECT_EQ(Px(img, 20, 20), white);

    // Path: the shape's bounds are centred on the image.
    CBrushUnifiedTip* tip = b.Stroke0().TipAlloc(0);
    tip->SetType(CBrushUnifiedTip::TypePath_);
    tip->m_path.Set("M 0 0 L 10 0 L 10 10 L 0 10 Z");
    ASSERT_TRUE(tip->m_path.Enabled());
    img = Paper();
    CBrushPreview::DrawUnifiedTip(&b, &img, 0, 0, ink);
    // The bounds start inverted, so the first inked pixel sets all four, and x1 stays -1 if
    // nothing was drawn.
    int x0 = 40, x1 = -1, y0 = 40, y1 = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((Px(img, x, y) & 0xFF0000) < 0x800000) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, 0);
    // Both bounds are inclusive, hence the + 1: pixels 4 to 35 would give (4 + 35 + 1) / 2 = 20.
    EXPECT_NEAR((x0 + x1 + 1) / 2.0, 20, 1);
    EXPECT_NEAR((y0 + y1 + 1) / 2.0, 20, 1);
    // The path is only 10 units wide, so a span above 20 shows that it is scaled up rather than
    // drawn in its own units.
    EXPECT_GT(x1 - x0, 20);
}

} // namespace
} // namespace zelk
