// The colour picker: its two layouts, the saturation/value square, the markers, the
// swatch drawers, pointer input and the eyedropper. Expected pixels are worked out
// here from the drawing rules (pure hue sectors, the value ramp, the blend
// arithmetic d + (s - d) op / 255 floored), not taken from the picker's output.
#include "zelk/panel/color_palette.h"

#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using zelk::CColorPalette;
using zelk::CImage32;
using zelk::CVazav;
using zelk::TBpp32;

constexpr double PI = 3.14159265358979323846;

TBpp32 C(uint32_t argb)
{
    TBpp32 c;
    c.argb = argb;
    return c;
}

// The opaque-source blend of one channel: (d (255 - op) + s op) / 255, floored.
uint8_t MixChannel(int d, int s, int op) { return uint8_t((d * (255 - op) + s * op) / 255); }
uint32_t Mix(uint32_t d, uint32_t s, int op)
{
    const int dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
    const int sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
    return (d & 0xFF000000u) | (uint32_t(MixChannel(dr, sr, op)) << 16) |
           (uint32_t(MixChannel(dg, sg, op)) << 8) | MixChannel(db, sb, op);
}

// The pure hue of h degrees by its six sectors, in single precision.
uint32_t RefHue(float h)
{
    if (h == 360.0f) h = 0.0f;
    const int s = int(std::floor(h / 60.0f));
    const float f = h / 60.0f - float(s);
    float r = 0, g = 0, b = 0;
    if (s == 0) r = 1, g = f;
    if (s == 1) r = 1 - f, g = 1;
    if (s == 2) g = 1, b = f;
    if (s == 3) g = 1 - f, b = 1;
    if (s == 4) r = f, b = 1;
    if (s == 5) r = 1, b = 1 - f;
    return 0xFF000000u | (uint32_t(r * 255.0f) << 16) | (uint32_t(g * 255.0f) << 8) | uint32_t(b * 255.0f);
}

float RefAngleDegrees(double y, double x)
{
    double a = (x == 0 && y == 0) ? 0.0 : std::atan2(y, x);
    if (a < 0) a += 2 * PI;
    return float(a / (2 * PI) * 360.0);
}

// The square of hue colour hue, w x h: white at the top-left, the hue at the
// top-right, both columns darkened by trunc(y / (h - 1) x 255), the bottom row black,
// and each row mixed from its left to its right pixel at 255 x / w.
std::vector<uint32_t> RefGrad(uint32_t hue, int w, int h)
{
    std::vector<uint32_t> img(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const int op = int(double(y) / (h - 1) * 255.0);
        uint32_t c0 = y ? Mix(0xFFFFFFFFu, 0xFF000000u, op) : 0xFFFFFFFFu;
        uint32_t c1 = y ? Mix(hue, 0xFF000000u, op) : hue;
        if (y == h - 1) c0 = c1 = 0xFF000000u;
        for (int x = 0; x < w; ++x)
            img[size_t(y) * w + x] = x == 0 ? c0 : x == w - 1 ? c1 : Mix(c0, c1, 255 * x / w);
    }
    if (w == 1) img[0] = 0xFFFFFFFFu;
    return img;
}

// The view's pixels that the predicate keeps must equal expected(x, y); reports the
// number of differences and the first one.
void ExpectPixels(const CImage32& img, const std::function<bool(int, int)>& keep,
                  const std::function<uint32_t(int, int)>& expected, const char* what)
{
    int bad = 0, checked = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            if (!keep(x, y)) continue;
            ++checked;
            const uint32_t got = img.PixelGet(x, y).argb, want = expected(x, y);
            if (got != want && bad++ == 0)
                ADD_FAILURE() << what << ": first difference at (" << x << ", " << y << "): " << std::hex
                              << got << " instead of " << want;
        }
    EXPECT_EQ(bad, 0) << what << " (" << checked << " pixels checked)";
    EXPECT_GT(checked, 0) << what;
}

bool Near(int x, int y, int cx, int cy, double r) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r; }

// The interface scale and the dark scheme as the program sets them; put back after.
struct NScheme {
    double scale;
    bool dark;
    uint32_t background;
};
const NScheme kSchemes[] = {
    {1.0, false, 0xFFF0F0F0u}, {1.0, true, 0xFF353535u}, {2.0, false, 0xFFF0F0F0u}, {2.0, true, 0xFF353535u}};

class ColorPickerScheme : public ::testing::TestWithParam<NScheme> {
protected:
    void SetUp() override
    {
        CVazav::SetUIMag(GetParam().scale);
        CVazav::SetDarkMode(GetParam().dark);
    }
    void TearDown() override
    {
        CVazav::SetUIMag(1.0);
        CVazav::SetDarkMode(false);
    }
    // As the owning widget does: set up, lay out at the interface scale, compose.
    static void Show(CColorPalette& p, int type, int w, int h)
    {
        p.Initialize();
        p.SetType(type);
        p.OnResize(w, h, CVazav::UIMag());
        p.UpdateView(C(GetParam().background));
    }
};

// ---------------------------------------------------------------- hues

TEST(ColorPickerHue, PureHueSectors)
{
    const struct {
        double deg;
        uint32_t argb;
    } cases[] = {{0, 0xFFFF0000u},   {30, 0xFFFF7F00u},           {60, 0xFFFFFF00u},      {90, 0xFF7FFF00u},
                 {120, 0xFF00FF00u}, {180, 0xFF00FFFFu},          {240, 0xFF0000FFu},     {270, 0xFF7F00FFu},
                 {300, 0xFFFF00FFu}, {330, 0xFFFF007Fu},          {360, 0xFFFF0000u},     {-1, 0xFF000000u},
                 {400, 0xFF000000u}, {std::nan(""), 0xFF000000u}, {HUGE_VAL, 0xFF000000u}};
    for (const auto& c : cases) EXPECT_EQ(CColorPalette::HueColor(c.deg).argb, c.argb) << c.deg;
}

TEST(ColorPickerHue, HueOfAColourAgreesWithColorsys)
{
    // /usr/bin/python3 colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)[0] * 360.
    const struct {
        uint32_t argb;
        double hue;
    } cases[] = {{0xFFFF0000u, 0.0},      {0xFF808080u, 0.0},      {0xFF80FF40u, 99.8953},
                 {0xFF123456u, 210.0},    {0xFFFF00FFu, 300.0},    {0xFF00FF80u, 150.1176},
                 {0xFFFFFF00u, 60.0},     {0xFF0000FFu, 240.0},    {0xFF7F3F1Fu, 20.0},
                 {0xFFFF0001u, 359.7647}, {0xFF01FF00u, 119.7647}, {0xFF3C8DBCu, 202.0312},
                 {0xFF000000u, 0.0},      {0x00FFFFFFu, 0.0}};
    for (const auto& c : cases) {
        const float h = CColorPalette::ColorHue(C(c.argb));
        EXPECT_TRUE(std::isfinite(h));
        EXPECT_NEAR(h, c.hue, 1.0) << std::hex << c.argb;
    }
}

// ---------------------------------------------------------------- the square

TEST(ColorPickerSquare, DrawGradFollowsTheRamps)
{
    const struct {
        int w, h;
        uint32_t hue;
    } cases[] = {{5, 4, 0xFFFF0000u},
                 {100, 100, 0xFF7FFF00u},
                 {111, 111, 0xFF0000FFu},
                 {1, 2, 0xFFFF0000u},
                 {2, 2, 0xFF00FFFFu}};
    for (const auto& c : cases) {
        CImage32 img(c.w, c.h);
        img.Fill(C(0xFF123456u));
        CColorPalette::DrawGrad(C(c.hue), &img);
        const std::vector<uint32_t> ref = RefGrad(c.hue, c.w, c.h);
        ExpectPixels(
            img, [](int, int) { return true; }, [&](int x, int y) { return ref[size_t(y) * c.w + x]; },
            "square");
    }
    // A hand-worked 5 x 4 red square: the rows darken by 0, 85 and 170.
    CImage32 img(5, 4);
    CColorPalette::DrawGrad(C(0xFFFF0000u), &img);
    EXPECT_EQ(img.PixelGet(0, 1).argb, 0xFFAAAAAAu);
    EXPECT_EQ(img.PixelGet(4, 1).argb, 0xFFAA0000u);
    EXPECT_EQ(img.PixelGet(2, 0).argb, 0xFFFF9999u); // white mixed with red at 102
    EXPECT_EQ(img.PixelGet(3, 3).argb, 0xFF000000u);
}

TEST(ColorPickerSquare, OneRowOrEmptySquareDrawsNothing)
{
    for (const auto& size : {std::pair<int, int>{7, 1}, {1, 1}}) {
        CImage32 img(size.first, size.second);
        img.Fill(C(0xFF123456u));
        CColorPalette::DrawGrad(C(0xFFFF0000u), &img);
        for (int x = 0; x < size.first; ++x) EXPECT_EQ(img.PixelGet(x, 0).argb, 0xFF123456u);
    }
    CColorPalette::DrawGrad(C(0xFFFF0000u), nullptr);
}

// ---------------------------------------------------------------- square-and-bar layout

TEST_P(ColorPickerScheme, SquareAndBarLayoutAt124x100)
{
    const NScheme s = GetParam();
    CColorPalette p;
    Show(p, 0, 124, 100);
    const int n = int(20 * s.scale), sw = 124 - n - 4;
    EXPECT_EQ(p.SquareRect().x, 0);
    EXPECT_EQ(p.SquareRect().width, sw);
    EXPECT_EQ(p.SquareRect().height, 100);
    EXPECT_EQ(p.BarRect().x, 124 - n);
    EXPECT_EQ(p.BarRect().width, n);
    // Slot 0 starts at the black corner with the hue row 0 (red).
    EXPECT_EQ(p.SquareX(), 0);
    EXPECT_EQ(p.SquareY(), 99);
    EXPECT_EQ(p.HuePos(), 0);

    const double markerR = 7 * s.scale + 1.5;
    const std::vector<uint32_t> grad = RefGrad(0xFFFF0000u, sw, 100);
    const CImage32& v = *p.View();
    ExpectPixels(
        v, [&](int x, int y) { return x < sw && !Near(x, y, 0, 99, markerR); },
        [&](int x, int y) { return grad[size_t(y) * sw + x]; }, "square");
    ExpectPixels(
        v, [&](int x, int) { return x >= sw && x < 124 - n; }, [&](int, int) { return s.background; }, "gap");
    ExpectPixels(
        v, [&](int x, int y) { return x >= 124 - n && !Near(x, y, 124 - n + n / 2, 0, markerR); },
        [&](int, int y) { return RefHue(360.0f - 360.0f * float(y) / 100.0f); }, "hue bar");
    // Marker centres take the colour under them: black in the square, red on the bar.
    EXPECT_EQ(v.PixelGet(1, 97).argb, 0xFF000000u);
    EXPECT_EQ(v.PixelGet(124 - n + n / 2, 1).argb, 0xFFFF0000u);
}

TEST_P(ColorPickerScheme, RingLayoutAt200x200)
{
    const NScheme s = GetParam();
    CColorPalette p;
    Show(p, 1, 200, 200);
    // r = 100, ring width 20, square side trunc(80 / 1.43 x 2) = 111 at 100 - 55.
    EXPECT_EQ(p.CHW(), 20);
    EXPECT_EQ(p.SquareRect().x, 45);
    EXPECT_EQ(p.SquareRect().y, 45);
    EXPECT_EQ(p.SquareRect().width, 111);
    EXPECT_EQ(p.SquareRect().height, 111);

    const CImage32& v = *p.View();
    const double markerR = 7 * s.scale + 1.5;
    // Markers: on the ring at hue 0 (100 + 90, 100), in the square at its black corner.
    auto inMarker = [&](int x, int y) {
        return Near(x, y, 190, 100, markerR) || Near(x, y, 45, 155, markerR);
    };
    // Corner distances from the centre decide: all four strictly within the ring band.
    auto cornerRange = [](int x, int y, double& lo, double& hi) {
        lo = 1e9, hi = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const double d = std::hypot(x + i - 100.0, y + j - 100.0);
                lo = std::min(lo, d), hi = std::max(hi, d);
            }
    };
    ExpectPixels(
        v,
        [&](int x, int y) {
            double lo, hi;
            cornerRange(x, y, lo, hi);
            return lo > 80.01 && hi < 99.99 && !inMarker(x, y);
        },
        [&](int x, int y) { return RefHue(RefAngleDegrees(y - 100, x - 100)); }, "ring");
    ExpectPixels(
        v,
        [&](int x, int y) {
            double lo, hi;
            cornerRange(x, y, lo, hi);
            const bool inSquare = x >= 45 && x < 156 && y >= 45 && y < 156;
            return (lo > 100.01 || (hi < 79.99 && !inSquare)) && !inMarker(x, y);
        },
        [&](int, int) { return s.background; }, "outside the ring");
    const std::vector<uint32_t> grad = RefGrad(0xFFFF0000u, 111, 111);
    ExpectPixels(
        v, [&](int x, int y) { return x >= 45 && x < 156 && y >= 45 && y < 156 && !inMarker(x, y); },
        [&](int x, int y) { return grad[size_t(y - 45) * 111 + (x - 45)]; }, "square");
    // Hue 0 right of the centre, growing clockwise: green-yellow below, cyan left.
    EXPECT_EQ(v.PixelGet(100, 190).argb, 0xFF7FFF00u);
    EXPECT_EQ(v.PixelGet(10, 100).argb, 0xFF00FFFFu);
    EXPECT_EQ(v.PixelGet(100, 10).argb, 0xFF7F00FFu);
    EXPECT_EQ(v.PixelGet(45, 45).argb, 0xFFFFFFFFu);
    EXPECT_EQ(v.PixelGet(155, 45).argb, 0xFFFF0000u);
    // The ring's marker centre shows the ring's red.
    EXPECT_EQ(v.PixelGet(190, 100).argb, 0xFFFF0000u);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ColorPickerScheme, ::testing::ValuesIn(kSchemes),
                         [](const ::testing::TestParamInfo<NScheme>& info) {
                             return std::string(info.param.dark ? "Dark" : "Light") + "Scale" +
                                    std::to_string(int(info.param.scale));
                         });

// ---------------------------------------------------------------- too small

TEST(ColorPickerLayout, TooSmallForTheSquareOrRingDrawsNothing)
{
    const uint32_t bg = 0xFFF0F0F0u;
    for (int type : {0, 1}) {
        CColorPalette p;
        p.Initialize();
        p.SetType(type);
        p.OnResize(124, 100, 1.0);
        const int squareW = p.Square().Width();
        // 20 + 4 pixels wide: no room beside the bar; only the view follows.
        p.OnResize(24, 50, 1.0);
        EXPECT_FALSE(p.LaidOut());
        EXPECT_EQ(p.View()->Width(), 24);
        EXPECT_EQ(p.Square().Width(), squareW);
        p.UpdateView(C(bg));
        ExpectPixels(
            *p.View(), [](int, int) { return true; }, [&](int, int) { return bg; }, "too narrow");
        const TBpp32 before = p.GetColor();
        p.OnMouseDown(5, 5, zelk::ButtonPrimary);
        EXPECT_FALSE(p.DraggingSquare() || p.DraggingHue());
        EXPECT_EQ(p.GetColor().argb, before.argb);
        p.OnSpoit(C(0xFF102030u));
        EXPECT_EQ(p.GetColor().argb, 0xFF102030u);
    }
    // A one-row square, a ring as wide as its radius (s = 30: ring 18 > 15), and a
    // view too large to show.
    const struct {
        int type, w, h;
    } cases[] = {{0, 124, 1}, {1, 30, 30}, {1, 36, 36}, {0, 40000, 100}, {1, 100, 40000}};
    for (const auto& c : cases) {
        CColorPalette p;
        p.SetType(c.type);
        p.OnResize(c.w, c.h, 1.0);
        EXPECT_FALSE(p.LaidOut()) << c.type << " " << c.w;
        p.UpdateView(C(bg));
        ExpectPixels(
            *p.View(), [](int, int) { return true; }, [&](int, int) { return bg; }, "too small");
    }
}

TEST(ColorPickerLayout, ScaleThatIsNoNumberCountsAsOne)
{
    for (double scale : {std::nan(""), HUGE_VAL, -2.0, 0.0}) {
        CColorPalette p;
        p.OnResize(124, 100, scale);
        EXPECT_EQ(p.Scale(), 1.0);
        EXPECT_EQ(p.BarRect().width, 20);
        p.OnSpoit(C(0xFF80FF40u));
        EXPECT_TRUE(std::isfinite(p.HueAngle()));
    }
}

TEST(ColorPickerLayout, TypeIsClamped)
{
    CColorPalette p;
    p.SetType(-5);
    EXPECT_EQ(p.Type(), 0);
    p.SetType(7);
    EXPECT_EQ(p.Type(), 1);
}

TEST(ColorPickerLayout, UntouchedResizeResetsTheSlotsTouchedKeepsThem)
{
    CColorPalette p;
    p.OnResize(124, 100, 1.0);
    p.OnMouseDown(50, 20, zelk::ButtonPrimary);
    p.OnMouseUp(50, 20, zelk::ButtonPrimary);
    p.OnResize(124, 60, 1.0);
    EXPECT_EQ(p.SquareX(), 50);
    EXPECT_EQ(p.SquareY(), 20);
    p.OnResize(60, 10, 1.0); // square 36 x 10: clamped into it
    EXPECT_EQ(p.SquareX(), 35);
    EXPECT_EQ(p.SquareY(), 9);

    CColorPalette q;
    q.OnResize(124, 100, 1.0);
    q.SwapForeBG();
    q.OnResize(124, 80, 1.0);
    EXPECT_EQ(q.ActiveSlot(), 0);
    EXPECT_EQ(q.SquareY(), 79);
}

// ---------------------------------------------------------------- pointer input

TEST(ColorPickerPointer, SquareAndBarDrags)
{
    CColorPalette p;
    p.Initialize();
    p.OnResize(124, 100, 1.0);
    const std::vector<uint32_t> red = RefGrad(0xFFFF0000u, 100, 100);

    p.OnMouseDown(30, 40, zelk::ButtonPrimary);
    EXPECT_TRUE(p.DraggingSquare());
    EXPECT_EQ(p.GetColor().argb, red[40 * 100 + 30]);
    p.OnMouseMove(500, -7, zelk::ButtonPrimary); // clamped into the square
    EXPECT_EQ(p.SquareX(), 99);
    EXPECT_EQ(p.SquareY(), 0);
    EXPECT_EQ(p.GetColor().argb, 0xFFFF0000u);
    p.OnMouseUp(0, 0, zelk::ButtonPrimary);
    EXPECT_FALSE(p.DraggingSquare());

    // The gap between square and bar starts nothing, but the colour is read again.
    p.OnMouseDown(102, 40, zelk::ButtonPrimary);
    EXPECT_FALSE(p.DraggingSquare() || p.DraggingHue());
    EXPECT_EQ(p.GetColor().argb, 0xFFFF0000u);
    p.OnMouseUp(0, 0, zelk::ButtonPrimary);

    // The bar: row 25 is hue 270; the square is redrawn for it.
    p.OnMouseDown(110, 25, zelk::ButtonPrimary);
    EXPECT_TRUE(p.DraggingHue());
    EXPECT_EQ(p.HuePos(), 25);
    EXPECT_EQ(p.Square().PixelGet(99, 0).argb, 0xFF7F00FFu);
    EXPECT_EQ(p.GetColor().argb, 0xFF7F00FFu);
}

TEST(ColorPickerPointer, RingHueDragStartsOnlyOnTheRing)
{
    // Centre 100, ring width 20: truncated distances 82 ... 100 start the hue drag.
    const struct {
        int x, y;
        bool hue;
    } cases[] = {{100, 100, false}, {181, 100, false}, {182, 100, true}, {200, 100, true},
                 {201, 100, false}, {100, 18, true},   {100, 19, false}};
    for (const auto& c : cases) {
        CColorPalette p;
        p.SetType(1);
        p.OnResize(200, 200, 1.0);
        p.OnMouseDown(c.x, c.y, zelk::ButtonPrimary);
        EXPECT_EQ(p.DraggingHue(), c.hue) << c.x << ", " << c.y;
    }
}

TEST(ColorPickerPointer, RingDragTurnsTheSquaresHue)
{
    CColorPalette p;
    p.SetType(1);
    p.OnResize(200, 200, 1.0);
    p.OnMouseDown(100, 190, zelk::ButtonPrimary); // straight below: 90 degrees
    ASSERT_TRUE(p.DraggingHue());
    EXPECT_NEAR(p.HueAngle(), PI / 2, 1e-12);
    EXPECT_EQ(p.Square().PixelGet(110, 0).argb, 0xFF7FFF00u);
    p.OnMouseMove(10, 100, zelk::ButtonPrimary); // left: cyan
    EXPECT_EQ(p.Square().PixelGet(110, 0).argb, 0xFF00FFFFu);
    p.OnMouseUp(10, 100, zelk::ButtonPrimary);
    // A square drag in the ring layout reads the redrawn square.
    p.OnMouseDown(45 + 110, 45, zelk::ButtonPrimary);
    EXPECT_TRUE(p.DraggingSquare());
    EXPECT_EQ(p.GetColor().argb, 0xFF00FFFFu);
    EXPECT_EQ(p.HueRadToHue(PI / 2).argb, 0xFF7FFF00u);
    EXPECT_EQ(p.PosToCircleHue(0, 5).argb, 0xFF7FFF00u);
    EXPECT_NEAR(p.PosToCircleRad(100, 0), -PI / 2, 1e-12);
}

// ---------------------------------------------------------------- eyedropper

struct NBest {
    unsigned d = 0xFFFFFFFFu;
    int row = -1, x = -1, y = -1;
};

unsigned Dist(uint32_t a, uint32_t b)
{
    const int dr = int((a >> 16) & 255) - int((b >> 16) & 255),
              dg = int((a >> 8) & 255) - int((b >> 8) & 255), db = int(a & 255) - int(b & 255);
    return unsigned(dr * dr + dg * dg + db * db);
}

// Every pixel of the square of the hue, row by row, the first strictly nearest kept.
void Search(uint32_t hue, int w, int h, uint32_t c, int row, NBest& best)
{
    const std::vector<uint32_t> sq = RefGrad(hue, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned d = Dist(sq[size_t(y) * w + x], c);
            if (d < best.d) best = {d, row, x, y};
        }
}

TEST(ColorPickerEyedropper, SquareAndBarFindsTheNearestColourNearTheHue)
{
    const struct {
        uint32_t argb;
        double hue; // colorsys
    } cases[] = {{0xFFFF0000u, 0.0}, {0xFF808080u, 0.0}, {0xFF80FF40u, 99.8953}, {0x40FF80FFu, 300.0}};
    for (const auto& c : cases) {
        for (int active : {0, 1}) {
            CColorPalette p;
            p.OnResize(124, 100, 1.0);
            if (active) p.SwapForeBG();
            p.OnSpoit(C(c.argb));
            EXPECT_EQ(p.GetColor().argb, c.argb);
            const int row0 = 100 - int(100 * c.hue / 360.0) - 1;
            NBest best;
            for (int k = -2; k <= 2; ++k) {
                const int r = (row0 + k + 100) % 100;
                Search(RefHue(360.0f - 360.0f * float(r) / 100.0f), 100, 100, c.argb, r, best);
            }
            EXPECT_EQ(p.HuePos(), best.row) << std::hex << c.argb;
            EXPECT_EQ(p.SquareX(), best.x) << std::hex << c.argb;
            EXPECT_EQ(p.SquareY(), best.y) << std::hex << c.argb;
            // The marker sits on that colour; the slot keeps the colour given.
            EXPECT_EQ(Dist(p.GetColorBuffer().argb, c.argb), best.d);
            // No hue row at all holds a much better match.
            NBest all;
            for (int r = 0; r < 100; ++r)
                Search(RefHue(360.0f - 360.0f * float(r) / 100.0f), 100, 100, c.argb, r, all);
            EXPECT_LE(best.d, all.d + 64) << std::hex << c.argb;
        }
    }
    // A colour the square holds in every row's left column keeps the first row searched.
    CColorPalette p;
    p.OnResize(124, 100, 1.0);
    p.OnSpoit(C(0xFFFFFFFFu));
    EXPECT_EQ(p.HuePos(), 97);
    EXPECT_EQ(p.SquareX(), 0);
    EXPECT_EQ(p.SquareY(), 0);
    p.OnSpoit(C(0xFF000000u));
    EXPECT_EQ(p.HuePos(), 97);
    EXPECT_EQ(p.SquareX(), 0);
    EXPECT_EQ(p.SquareY(), 99);
}

TEST(ColorPickerEyedropper, RingTakesTheHueAndTheNearestSquareColour)
{
    for (uint32_t argb : {0xFFFF0000u, 0xFF808080u, 0xFF80FF40u}) {
        CColorPalette p;
        p.SetType(1);
        p.OnResize(200, 200, 1.0);
        p.OnSpoit(C(argb));
        EXPECT_EQ(p.GetColor().argb, argb);
        const double angle = CColorPalette::ColorHue(C(argb)) / 360.0 * 2 * PI;
        EXPECT_NEAR(p.HueAngle(), angle, 1e-9);
        // The square's hue is that of the outer ring pixel at the angle.
        const int px = int(100 * std::cos(angle)), py = int(100 * std::sin(angle));
        NBest best;
        Search(RefHue(RefAngleDegrees(py, px)), 111, 111, argb, 0, best);
        EXPECT_EQ(p.SquareX(), best.x) << std::hex << argb;
        EXPECT_EQ(p.SquareY(), best.y) << std::hex << argb;
        if (argb == 0xFFFF0000u) {
            EXPECT_EQ(best.d, 0u);
        }
    }
}

// ---------------------------------------------------------------- markers and swatches

TEST(ColorPickerMarker, DiscsOfRingWhiteAndTheColour)
{
    const struct {
        uint32_t colour, ring;
    } cases[] = {
        {0xFFFF0000u, 0xFFD0D0D0u}, // dark: the plain ring
        {0xFFFFFFFFu, 0xFF808080u}, // luma 255: fully grey
        {0xFFC0C0C0u, 0xFFB5B5B5u}, // luma 192: grey at (192 x 255 - 40800) / 95 = 85
    };
    for (const auto& c : cases) {
        for (double scale : {1.0, 2.0}) {
            CImage32 img(60, 60);
            img.Fill(C(0xFF404040u));
            img.PixelSet(30, 30, C(c.colour));
            CColorPalette::DrawCurrent(&img, 30, 30, scale);
            // Pixels whose corners all lie within radius 4 x scale show the colour.
            EXPECT_EQ(img.PixelGet(31, 31).argb, c.colour);
            EXPECT_EQ(img.PixelGet(28, 28).argb, c.colour);
            // Corners between 4 and 6 (x scale): white.
            const int k = int(scale);
            EXPECT_EQ(img.PixelGet(30 + 4 * k, 30 + 2 * k).argb, 0xFFFFFFFFu) << scale;
            EXPECT_EQ(img.PixelGet(30 + 9 * k, 30).argb, 0xFF404040u);
            EXPECT_EQ(img.PixelGet(30, 30 - 9 * k - 1).argb, 0xFF404040u);
            if (scale == 2.0) {
                EXPECT_EQ(img.PixelGet(42, 31).argb, c.ring) << std::hex << c.colour;
            }
        }
    }
}

// Paints the one-pixel ring at offset k inside (x, y, w, h), each pixel once.
void RefRing(std::vector<uint32_t>& img, int iw, int x, int y, int w, int h, int k, uint32_t colour, int op)
{
    const int l = x + k, t = y + k, ww = std::max(2, w - 2 * k), hh = std::max(2, h - 2 * k);
    for (int py = t; py < t + hh; ++py)
        for (int px = l; px < l + ww; ++px) {
            const bool edge = py == t || py == t + hh - 1 || px == l || px == l + ww - 1;
            if (!edge || px < 0 || py < 0 || px >= iw || size_t(py) * iw + px >= img.size()) continue;
            uint32_t& d = img[size_t(py) * iw + px];
            d = Mix(d, colour, op);
        }
}

TEST(ColorPickerSwatches, CheckerboardFrameAndHighlight)
{
    const struct {
        double scale;
        int inset;
        bool highlight;
        int t;
    } cases[] = {
        {1.0, 0, false, 1}, {1.0, 3, true, 1}, {2.5, 0, false, 2}, {2.5, 5, true, 2}, {4.0, 2, true, 4}};
    for (const auto& c : cases) {
        const int w = 70, h = 50;
        CImage32 img(w, h);
        img.Fill(C(0xFF123456u));
        CColorPalette::DrawChecker(&img, c.inset, c.highlight, c.scale);
        std::vector<uint32_t> ref(size_t(w) * h, 0xFF123456u);
        const int a = c.inset, aw = w - 2 * a, ah = h - 2 * a, half = 4 * c.t;
        for (int y = a; y < a + ah; ++y)
            for (int x = a; x < a + aw; ++x)
                ref[size_t(y) * w + x] = (((y - a) / half + (x - a) / half) % 2) ? 0xFFE0E0E0u : 0xFFFFFFFFu;
        for (int k = 0; k < c.t; ++k) RefRing(ref, w, a, a, aw, ah, k, 0xFF808080u, 255);
        if (c.highlight)
            for (int k = 0; k < 2 * c.t; ++k) RefRing(ref, w, 0, 0, w, h, k, 0xFFFF0000u, 255);
        ExpectPixels(
            img, [](int, int) { return true; }, [&](int x, int y) { return ref[size_t(y) * w + x]; },
            "checker");
    }
    // The two-argument form: no inset, no highlight; squares of 8 pixels at 2.5.
    CImage32 img(40, 40);
    CColorPalette::DrawChecker(&img, 2.5);
    EXPECT_EQ(img.PixelGet(1, 1).argb, 0xFF808080u);
    EXPECT_EQ(img.PixelGet(2, 2).argb, 0xFFFFFFFFu);
    EXPECT_EQ(img.PixelGet(8, 2).argb, 0xFFE0E0E0u);
    EXPECT_EQ(img.PixelGet(8, 8).argb, 0xFFFFFFFFu);
}

TEST(ColorPickerSwatches, ForegroundOverBackground)
{
    const struct {
        double scale;
        bool highlight;
        int t;
    } cases[] = {{1.0, false, 1}, {1.0, true, 1}, {2.0, false, 2}, {2.0, true, 2}};
    const uint32_t fore = 0xFF3366CCu, back = 0xFFCC9933u, bg = 0xFFF0F0F0u;
    for (const auto& c : cases) {
        const int area = 48, n = area / 4 * 3;
        CImage32 img(area, area);
        img.Fill(C(bg));
        CColorPalette::DrawForeBG(&img, C(fore), C(back), area, n, c.highlight, c.scale);
        std::vector<uint32_t> ref(size_t(area) * area, bg);
        const int at = area - n;
        for (int y = at; y < area; ++y)
            for (int x = at; x < area; ++x) ref[size_t(y) * area + x] = back;
        for (int k = 0; k < c.t; ++k) RefRing(ref, area, at, at, n, n, k, 0xFF000000u, 128);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) ref[size_t(y) * area + x] = fore;
        if (c.highlight)
            for (int k = 0; k < 2 * c.t; ++k) RefRing(ref, area, 0, 0, n, n, k, 0xFFFF0000u, 255);
        else
            for (int k = 0; k < c.t; ++k) RefRing(ref, area, 0, 0, n, n, k, 0xFF000000u, 128);
        ExpectPixels(
            img, [](int, int) { return true; }, [&](int x, int y) { return ref[size_t(y) * area + x]; },
            "fore/back");
    }
}

TEST(ColorPickerSwatches, ColourWithTranslucentFrame)
{
    CImage32 img(10, 8);
    CColorPalette::DrawColor(&img, C(0xFF3366CCu), 2.0);
    EXPECT_EQ(img.PixelGet(0, 0).argb, Mix(0xFF3366CCu, 0xFF000000u, 128)); // corner drawn once
    EXPECT_EQ(img.PixelGet(1, 3).argb, Mix(0xFF3366CCu, 0xFF000000u, 128));
    EXPECT_EQ(img.PixelGet(2, 2).argb, 0xFF3366CCu);
    CImage32 tiny(1, 1);
    CColorPalette::DrawColor(&tiny, C(0xFFFFFFFFu), 1.0);
    EXPECT_EQ(tiny.PixelGet(0, 0).argb, Mix(0xFFFFFFFFu, 0xFF000000u, 128));
}

} // namespace
