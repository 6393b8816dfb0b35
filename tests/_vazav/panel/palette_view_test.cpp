// The palette swatch grid: its layout, marks and drag ghost at scale 1 and 2 in both
// schemes, the hit test, and picking, reordering and the context-menu request.
#include "_vazav/panel/palette_view.h"

#include "tests/zelk/core/qt_test_app.h"
#include "tests/zelk/panel/hand_image.h"
#include "zelk/core/vazav.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace zelk;

using panel_test::NSchemeGuard;

std::vector<CVazavPalette> Swatches(int n)
{
    std::vector<CVazavPalette> v;
    for (int i = 0; i < n; ++i)
        v.push_back(
            {MakeBpp32(0xFF000000u | uint32_t(0x102030 * (i + 1)) & 0xFFFFFFu), std::wstring(1, L'a' + i)});
    return v;
}

std::vector<uint32_t> Colours(const std::vector<CVazavPalette>& v)
{
    std::vector<uint32_t> out;
    for (const CVazavPalette& p : v) out.push_back(p.color.argb);
    return out;
}

// c at opacity op over the pixel, per channel, rounded.
TBpp32 Over(TBpp32 under, uint32_t colour, int op)
{
    const TBpp32 c = MakeBpp32(colour);
    const auto mix = [&](int u, int v) { return uint8_t(std::lround(u + (v - u) * op / 255.0)); };
    TBpp32 out = under;
    out.r = mix(under.r, c.r);
    out.g = mix(under.g, c.g);
    out.b = mix(under.b, c.b);
    return out;
}

// The expected picture of a panel w x h, written from the layout rules: the
// checkerboard of the scheme with squares of 4 interface pixels, swatches S square
// in rows of perRow, each white with its colour inset by one and a black frame at
// 24; marks of 2 x line-width rings; the drag ghost over a white dim.
struct NExpect {
    int w, h, S, perRow, lineWidth, squares;
    uint32_t checker0, checker1;
    std::vector<TBpp32> px;

    TBpp32& At(int x, int y) { return px[size_t(y * w + x)]; }
    void Build(const std::vector<CVazavPalette>& v)
    {
        px.assign(size_t(w * h), TBpp32{});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                At(x, y) = MakeBpp32(((x / squares) % 2 != (y / squares) % 2) ? checker1 : checker0);
        for (int i = 0; i < int(v.size()); ++i) Swatch(i, v[size_t(i)].color.argb, 0xFF000000u, 24, 1);
    }
    // Swatch i: white edge, colour inside, then rings frame rings of colour at op.
    void Swatch(int i, uint32_t colour, uint32_t frame, int op, int rings)
    {
        const int x0 = i % perRow * S, y0 = i / perRow * S;
        for (int v = 0; v < S; ++v)
            for (int u = 0; u < S; ++u) {
                if (x0 + u >= w || y0 + v >= h) continue;
                const bool edge = u == 0 || v == 0 || u == S - 1 || v == S - 1;
                At(x0 + u, y0 + v) = MakeBpp32(edge ? 0xFFFFFFFFu : colour);
            }
        Rings(i, frame, op, rings);
    }
    void Rings(int i, uint32_t colour, int op, int rings)
    {
        const int x0 = i % perRow * S, y0 = i / perRow * S;
        for (int v = 0; v < S; ++v)
            for (int u = 0; u < S; ++u) {
                const int ring = std::min(std::min(u, S - 1 - u), std::min(v, S - 1 - v));
                if (ring < rings && x0 + u < w && y0 + v < h)
                    At(x0 + u, y0 + v) = Over(At(x0 + u, y0 + v), colour, op);
            }
    }
    void Dim()
    {
        for (TBpp32& p : px) p = Over(p, 0xFFFFFFFFu, 96);
    }
};

void ExpectImage(const CImageView& img, NExpect& e)
{
    ASSERT_EQ(img.Width(), e.w);
    ASSERT_EQ(img.Height(), e.h);
    int bad = 0;
    for (int y = 0; y < e.h && bad < 5; ++y)
        for (int x = 0; x < e.w && bad < 5; ++x) {
            const TBpp32 got = img.PixelGet(x, y), want = e.At(x, y);
            const bool near = std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 &&
                              std::abs(got.b - want.b) <= 1;
            if (!near) {
                ++bad;
                ADD_FAILURE() << "(" << x << ", " << y << ") got " << std::hex << got.argb << " want "
                              << want.argb;
            }
        }
}

struct NScheme {
    double mag;
    bool dark;
    int S, lineWidth, squares;
    uint32_t checker0, checker1;
};

const NScheme kSchemes[] = {
    {1.0, false, 14, 1, 4, 0xFFFFFFFF, 0xFFE8E8E8},
    {1.0, true, 14, 1, 4, 0xFF585858, 0xFF404040},
    {2.0, false, 28, 2, 8, 0xFFFFFFFF, 0xFFE8E8E8},
    {2.0, true, 28, 2, 8, 0xFF585858, 0xFF404040},
};

class PaletteView : public ::testing::Test {
protected:
    void Bind(int n, int w, int h)
    {
        swatches = Swatches(n);
        view.Initialize(nullptr, 0, &swatches);
        view.OnResize(w, h);
        view.UpdateView(nullptr, nullptr);
    }
    std::vector<CVazavPalette> swatches;
    CVazavPaletteView view;
};

TEST_F(PaletteView, GridWithHoverAndActiveMarks)
{
    for (const NScheme& sc : kSchemes) {
        NSchemeGuard guard(sc.mag, sc.dark);
        SCOPED_TRACE(testing::Message() << "scale " << sc.mag << " dark " << sc.dark);
        // Four swatches wide: three to a row, seven swatches in three rows.
        const int w = 4 * sc.S, h = 3 * sc.S + 5;
        Bind(7, w, h);
        ASSERT_EQ(view.W(), sc.S);
        view.SetOnIndex(4);
        view.SetActiveIndex(5);
        view.UpdateView(nullptr, nullptr);
        EXPECT_EQ(view.PerRow(), 3);
        EXPECT_EQ(view.Rows(), 3);
        NExpect e{w, h, sc.S, 3, sc.lineWidth, sc.squares, sc.checker0, sc.checker1, {}};
        e.Build(swatches);
        e.Rings(4, 0xFFFF0000u, 128, 2 * sc.lineWidth);
        e.Rings(5, 0xFFFF0000u, 196, 2 * sc.lineWidth);
        ExpectImage(view.Image(), e);
    }
}

TEST_F(PaletteView, DragGhostOverTheDimmedPanel)
{
    for (const NScheme& sc : kSchemes) {
        NSchemeGuard guard(sc.mag, sc.dark);
        SCOPED_TRACE(testing::Message() << "scale " << sc.mag << " dark " << sc.dark);
        const int w = 4 * sc.S, h = 2 * sc.S;
        Bind(5, w, h);
        const int S = sc.S;
        EXPECT_EQ(view.OnMouseDown(S / 2, S / 2, ButtonPrimary).code, 1);
        view.OnMouseMove(2 * S + S / 2, S + S / 2, ButtonPrimary); // row 1, column 2: past the last swatch
        EXPECT_EQ(view.OnIndexValue(), -1);
        view.OnMouseMove(S + S / 2, S + S / 2, ButtonPrimary); // row 1, column 1: swatch 4
        ASSERT_EQ(view.OnIndexValue(), 4);
        view.UpdateView(nullptr, nullptr);
        NExpect e{w, h, S, 3, sc.lineWidth, sc.squares, sc.checker0, sc.checker1, {}};
        e.Build(swatches);
        e.Rings(4, 0xFFFF0000u, 128, 2 * sc.lineWidth);
        e.Dim();
        e.Swatch(4, swatches[0].color.argb, 0xFF0000FFu, 255, 2 * sc.lineWidth);
        ExpectImage(view.Image(), e);
        // The ring edge is pure blue, the pixel inside the rings the dragged colour.
        EXPECT_EQ(view.Image().PixelGet(S, S + 2 * sc.lineWidth - 1).argb, 0xFF0000FFu);
        EXPECT_EQ(view.Image().PixelGet(S + 2 * sc.lineWidth, S + 2 * sc.lineWidth).argb,
                  swatches[0].color.argb);

        // Locked: no dim and no ghost, only the hover mark.
        view.SetLock(true);
        view.UpdateView(nullptr, nullptr);
        NExpect plain{w, h, S, 3, sc.lineWidth, sc.squares, sc.checker0, sc.checker1, {}};
        plain.Build(swatches);
        plain.Rings(4, 0xFFFF0000u, 128, 2 * sc.lineWidth);
        ExpectImage(view.Image(), plain);
        view.SetLock(false);
        view.OnMouseUp(0, 0, ButtonPrimary);
    }
}

TEST_F(PaletteView, GhostOnThePressedSwatchItselfDoesNotDim)
{
    NSchemeGuard guard(1.0, false);
    Bind(3, 70, 14);
    view.OnMouseDown(20, 5, ButtonPrimary);
    view.OnMouseMove(20, 5, ButtonPrimary);
    view.UpdateView(nullptr, nullptr);
    // Swatch 2 lies undimmed; the ghost of swatch 1 sits on swatch 1 itself.
    EXPECT_EQ(view.Image().PixelGet(28 + 7, 7).argb, swatches[2].color.argb);
    EXPECT_EQ(view.Image().PixelGet(14, 0).argb, 0xFF0000FFu);
}

TEST_F(PaletteView, WidthOfNSwatchesHoldsOneFewer)
{
    for (const double mag : {1.0, 2.0}) {
        NSchemeGuard guard(mag, false);
        const int S = mag == 1.0 ? 14 : 28;
        struct NCase {
            int width, perRow;
        };
        const NCase cases[] = {{3 * S, 2}, {4 * S, 3},     {5 * S, 4}, {5 * S + 1, 5}, {5 * S - 1, 4},
                               {2 * S, 1}, {2 * S + 1, 2}, {S, 1},     {3, 1},         {2 * S - 1, 1}};
        for (const NCase& c : cases) {
            Bind(20, c.width, 100);
            EXPECT_EQ(view.PerRow(), c.perRow) << "width " << c.width << " at " << mag;
            EXPECT_EQ(view.Rows(), (20 + c.perRow - 1) / c.perRow) << "width " << c.width << " at " << mag;
        }
    }
    // Large swatches: 18.2 units, truncated.
    NSchemeGuard guard(1.0, false);
    view.SetShowLarge(true);
    EXPECT_EQ(view.W(), 18);
    CVazav::SetUIMag(2.0);
    EXPECT_EQ(view.W(), 36);
}

TEST_F(PaletteView, HitTest)
{
    NSchemeGuard guard(1.0, false);
    swatches = Swatches(7);
    view.Initialize(nullptr, 5, &swatches);
    view.OnResize(56, 60); // three to a row
    view.UpdateView(nullptr, nullptr);
    struct NCase {
        int x, y, index;
    };
    const NCase cases[] = {
        {0, 5, 0},     {13, 18, 0}, {14, 5, 1},   {41, 5, 2}, {42, 5, -1}, // no fourth column
        {0, 19, 3},    {13, 33, 6}, {14, 33, -1},                          // past the last swatch
        {-13, 19, 3},  // within one swatch left of the edge: column 0
        {-15, 19, -1}, // further left names no swatch of the row before
        {5, 0, 0},     // above the top offset, within one swatch
        {5, 47, -1},   // below the rows
    };
    for (const NCase& c : cases) EXPECT_EQ(view.OnIndex(c.x, c.y), c.index) << c.x << ", " << c.y;

    std::vector<CVazavPalette> none;
    view.Initialize(nullptr, 0, &none);
    view.UpdateView(nullptr, nullptr);
    EXPECT_EQ(view.Rows(), 1);
    EXPECT_EQ(view.OnIndex(0, 0), -1);
    EXPECT_EQ(view.OnIndex(5, 5), -1);
}

TEST_F(PaletteView, ActivePaletteIsNullWithoutAValidActiveSwatch)
{
    NSchemeGuard guard(1.0, false);
    EXPECT_EQ(view.ActivePalette(), nullptr); // nothing bound
    EXPECT_FALSE(view.DeleteEnabled());
    view.SetActiveIndex(0);
    EXPECT_EQ(view.ActivePalette(), nullptr);
    view.EraseActive();

    Bind(4, 70, 30);
    EXPECT_EQ(view.ActivePalette(), nullptr); // none active yet
    view.SetActiveIndex(4);
    EXPECT_EQ(view.ActiveIndex(), -1);
    view.SetActiveIndex(-2);
    EXPECT_EQ(view.ActiveIndex(), -1);
    EXPECT_EQ(view.ActivePalette(), nullptr);

    view.SetActiveIndex(3);
    ASSERT_NE(view.ActivePalette(), nullptr);
    EXPECT_EQ(view.ActivePalette()->name, L"d");
    view.SetActiveIndex(7); // outside: unchanged
    EXPECT_EQ(view.ActiveIndex(), 3);
    // The dock shrank the vector behind the panel's back.
    swatches.resize(2);
    EXPECT_EQ(view.ActivePalette(), nullptr);
    EXPECT_FALSE(view.DeleteEnabled());
    view.UpdateView(nullptr, nullptr); // no mark for a swatch that is gone

    view.SetActiveIndex(1);
    EXPECT_TRUE(view.DeleteEnabled());
    view.EraseActive();
    EXPECT_EQ(swatches.size(), 1u);
    EXPECT_EQ(view.ActivePalette(), nullptr);
    EXPECT_EQ(view.ActiveIndex(), -1);
    EXPECT_EQ(view.OnIndexValue(), -1);
}

TEST_F(PaletteView, ChoosingByColourAndHover)
{
    NSchemeGuard guard(1.0, false);
    Bind(4, 70, 30);
    swatches[3].color = swatches[1].color;
    view.SetColor(swatches[1].color);
    EXPECT_EQ(view.ActiveIndex(), 1); // the first match
    TBpp32 other = swatches[2].color;
    other.a = 0x80; // all 32 bits count
    view.SetColor(other);
    EXPECT_EQ(view.ActiveIndex(), 1);
    view.SetOnIndex(2);
    EXPECT_EQ(view.OnIndexValue(), 2);
    view.SetOnIndex(9);
    EXPECT_EQ(view.OnIndexValue(), 2);
    view.SetOnIndex(-1);
    EXPECT_EQ(view.OnIndexValue(), -1);
    view.SetActiveIndex(2);
    view.ClearIndex();
    EXPECT_EQ(view.ActiveIndex(), -1);
}

TEST_F(PaletteView, PressAndReleaseReorderOrAskForTheMenu)
{
    NSchemeGuard guard(1.0, false);
    struct NCase {
        const char* what;
        bool lock;
        TButtonType button;
        int from, to;
        int downCode, upCode, upIndex;
        std::vector<int> order;
    };
    const NCase cases[] = {
        {"forward drag", false, ButtonPrimary, 0, 2, 1, 1, 2, {1, 2, 0, 3}},
        {"backward drag", false, ButtonPrimary, 3, 1, 1, 1, 1, {0, 3, 1, 2}},
        {"click in place", false, ButtonPrimary, 2, 2, 1, 1, 2, {0, 1, 2, 3}},
        {"secondary click", false, ButtonSecondary, 2, 2, 0, 2, 2, {0, 1, 2, 3}},
        {"secondary drag", false, ButtonSecondary, 0, 3, 0, 1, 3, {1, 2, 3, 0}},
        {"locked drag", true, ButtonPrimary, 0, 2, 1, 0, 0, {0, 1, 2, 3}},
        {"locked secondary click", true, ButtonSecondary, 1, 1, 0, 2, 1, {0, 1, 2, 3}},
        {"middle button", false, ButtonMiddle, 0, 2, 0, 0, 0, {0, 1, 2, 3}},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bind(4, 70, 30); // four to a row
        const std::vector<uint32_t> before = Colours(swatches);
        view.SetLock(c.lock);
        const NPaletteClick down = view.OnMouseDown(c.from * 14 + 3, 3, c.button);
        EXPECT_EQ(down.code, c.downCode);
        if (c.downCode == 1) EXPECT_EQ(down.index, c.from);
        view.OnMouseMove(c.to * 14 + 3, 3, c.button);
        const NPaletteClick up = view.OnMouseUp(0, 0, c.button);
        EXPECT_EQ(up.code, c.upCode);
        EXPECT_EQ(up.index, c.upIndex);
        std::vector<uint32_t> want;
        for (int i : c.order) want.push_back(before[size_t(i)]);
        EXPECT_EQ(Colours(swatches), want);
        // The names travel with their colours.
        EXPECT_EQ(swatches[0].name, std::wstring(1, wchar_t(L'a' + c.order[0])));
        // The press is over: a later release does nothing.
        EXPECT_EQ(view.OnMouseUp(0, 0, c.button).code, 0);
        view.SetLock(false);
    }
}

TEST_F(PaletteView, PressesThatDoNothing)
{
    NSchemeGuard guard(1.0, false);
    Bind(4, 70, 30);
    // Beside every swatch.
    EXPECT_EQ(view.OnMouseDown(60, 3, ButtonPrimary).code, 0);
    EXPECT_EQ(view.OnMouseUp(0, 0, ButtonPrimary).code, 0);
    // The press a double click brings is swallowed, once.
    view.OnDoubleClick();
    EXPECT_EQ(view.OnMouseDown(3, 3, ButtonPrimary).code, 0);
    EXPECT_EQ(view.OnMouseDown(3, 3, ButtonPrimary).code, 1);
    view.OnMouseUp(0, 0, ButtonPrimary);
    // The vector shrank between press and release: nothing moves, nothing breaks.
    view.OnMouseDown(3 * 14 + 3, 3, ButtonPrimary);
    view.OnMouseMove(2 * 14 + 3, 3, ButtonPrimary);
    swatches.resize(2);
    view.UpdateView(nullptr, nullptr);
    EXPECT_EQ(view.OnMouseUp(0, 0, ButtonPrimary).code, 0);
    EXPECT_EQ(swatches.size(), 2u);
}

TEST_F(PaletteView, ScrolledGridAndTheBar)
{
    ASSERT_NE(zelk::test::QtTestApplication(), nullptr);
    NSchemeGuard guard(1.0, false);
    QScrollBar bar;
    swatches = Swatches(20);
    view.Initialize(&bar, 0, &swatches);
    view.OnResize(56, 30); // three to a row, seven rows of 14
    view.UpdateView(nullptr, nullptr);
    view.OnResize(56, 30);
    EXPECT_EQ(view.Rows(), 7);
    EXPECT_EQ(bar.maximum(), 7 * 14 - 30);
    EXPECT_EQ(bar.pageStep(), 30);
    EXPECT_EQ(bar.singleStep(), 14);
    bar.setValue(20);
    EXPECT_EQ(view.BarPos(), 20);
    view.UpdateView(nullptr, nullptr);
    // Scrolled by 20: row 1 (swatches 3 .. 5) starts at y = -6, row 2 at 8.
    EXPECT_EQ(view.OnIndex(3, 0), 3);
    EXPECT_EQ(view.OnIndex(3, 8), 6);
    EXPECT_EQ(view.Image().PixelGet(7, 8 + 7).argb, swatches[6].color.argb);
    EXPECT_EQ(view.Image().PixelGet(7, 0).argb, swatches[3].color.argb);
}

} // namespace
