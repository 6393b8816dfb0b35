/*
 * Edits a selection's mask on small canvases and checks what is derived from it: the clip handed
 * to painting, the pyramid of reduced copies, the outline and the thumbnail. The pyramid reads the
 * mask and the outline reads the pyramid; pixels written straight into the mask reach the pyramid
 * once an update call is made. Rectangle edits run twice, on the selection and on a plain array
 * with the formulas written out, and the two are compared pixel by pixel. A mask cell is 128 x 128
 * and holds either a tile of pixels or one flat value, a difference several tests depend on.
 */
#include "_vazav/layer/selection.h"
#include "tests/_vazav/document/pyramid_expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace selection_mask_test {

using namespace zelk;

namespace {

using Mask8 = CImageTile<CImage8>;

uint8_t At(const Mask8& m, int x, int y) { return m.PixelGetAverage(x, y, 0).v; }

// Writes into the mask without telling the selection, so the pyramid and the outline keep their
// old state until an update call. The touched cell gets a tile even when the value equals its flat
// one. If no tile can be had, the write is dropped silently.
void Poke(Mask8& m, int x, int y, uint8_t v)
{
    if (CImage8* tile = m.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE))
        tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, TBpp8{v});
}

// A flat cell has no tile and is not counted, whatever its value, so 0 can mean an empty mask as
// well as one that is selected throughout.
int AllocatedTiles(const Mask8& m)
{
    int n = 0;
    for (int row = 0; row < m.TileRows(); ++row)
        for (int col = 0; col < m.TileCols(); ++col) n += m.Tile(col, row) != nullptr;
    return n;
}

// The mask as plain values, edited by the same rules written out.
struct NModel {
    int w, h;
    std::vector<uint8_t> v;
    NModel(int w_, int h_) : w(w_), h(h_), v(size_t(w_) * size_t(h_), 0) {}
    // Outside the canvas this reads 0, which the trim checks use as the border of a grown canvas.
    // Ref has no such check and needs coordinates inside.
    uint8_t Get(int x, int y) const
    {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : v[size_t(y) * w + x];
    }
    uint8_t& Ref(int x, int y) { return v[size_t(y) * w + x]; }
    bool In(const NRECT& r, int x, int y) const
    {
        return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
    }
};

enum class TOp { New, Add, Subtract, Intersect };

// How the selection commands combine a rectangle of one value with the mask: a new
// selection is drawn straight into the cleared mask, the others through a shape
// image blended into the whole mask. Then the notification and the outline mark.
void ApplyRect(CVazavSelect& s, TOp op, const NRECT& r, uint8_t value)
{
    Mask8& mask = s.Mask();
    CBltInfo<TBpp8> fill;
    fill.type = TBltType::Copy;
    fill.color = TBpp8{value};
    fill.opacity = 255;
    if (op == TOp::New) {
        // The old content has to go first, since Fill writes only inside the rectangle.
        // OnUpdateNew then does the same for the old pyramid.
        mask.Clear();
        mask.Fill(&fill, r.x, r.y, r.width, r.height);
        s.SetKind(CVazavSelect::TypeRect);
        s.OnUpdateNew(r.x, r.y, r.width, r.height);
        s.Ants().GetRegionRect(&mask, r.x, r.y, r.width, r.height);
        return;
    }
    // The shape is as large as the mask because intersecting must also multiply the pixels outside
    // the rectangle, there by 0. A blend limited to the rectangle would leave them selected.
    Mask8 shape;
    ASSERT_TRUE(shape.Resize(mask.Width(), mask.Height()));
    shape.Fill(&fill, r.x, r.y, r.width, r.height);
    CBltInfo<TBpp8> blend;
    blend.type = op == TOp::Add ? TBltType::Normal
                 : op == TOp::Subtract ? TBltType::Sub
                                       : TBltType::Mul;
    blend.opacity = 255;
    // Taken before the blend, while the mask still shows its old extent. Intersecting clears
    // pixels outside the rectangle, so the bounds of the result alone would miss them and the
    // pyramid would keep their old values.
    NRECT changed = mask.ColoredRect();
    changed.Add(&r);
    mask.Blt(&blend, 0, 0, shape, 0, 0, mask.Width(), mask.Height());
    s.SetKind(CVazavSelect::TypeShape);
    s.OnUpdate(&changed);
    s.Ants().GetRegion(&mask);
}

// The same on the model: s is the shape value at a pixel, m the mask value.
void ApplyRect(NModel& m, TOp op, const NRECT& r, uint8_t value)
{
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            // The sums and products are formed wider than 8 bits and the divisions truncate. For
            // example 200 added over 100 gives 200 + 100 x 55 / 255 = 221, and an addition cannot
            // pass 255. Subtracting stops at 0.
            const unsigned s = m.In(r, x, y) ? value : 0;
            uint8_t& p = m.Ref(x, y);
            switch (op) {
            case TOp::New: p = uint8_t(s); break;
            case TOp::Add: p = uint8_t(s + p * (255 - s) / 255); break;
            case TOp::Subtract: p = uint8_t(p > s ? p - s : 0); break;
            case TOp::Intersect: p = uint8_t(p * s / 255); break;
            }
        }
}

// Level 1 of the pyramid: the 2 x 2 mean of the mask, for the level's pixels that
// lie wholly over the mask.
void ExpectLevelOne(const CVazavSelect& s, const NModel& m, const char* what)
{
    const Mask8* level = s.Mipmap().Level(1);
    ASSERT_NE(level, nullptr);
    int wrong = 0;
    for (int y = 0; y < m.h / 2; ++y)
        for (int x = 0; x < m.w / 2; ++x) {
            const unsigned sum = unsigned(m.Get(2 * x, 2 * y)) + m.Get(2 * x + 1, 2 * y) +
                                 m.Get(2 * x, 2 * y + 1) + m.Get(2 * x + 1, 2 * y + 1);
            // The mismatch is tested first, so wrong counts every bad pixel while only the first
            // three are printed.
            if (At(*level, x, y) != sum / 4 && ++wrong <= 3)
                ADD_FAILURE() << what << ": level 1 at " << x << ", " << y << " is "
                              << int(At(*level, x, y)) << ", expected " << sum / 4;
        }
    EXPECT_EQ(wrong, 0) << what;
}

void ExpectMask(const CVazavSelect& s, const NModel& m, const char* what)
{
    ASSERT_EQ(s.Mask().Width(), m.w) << what;
    ASSERT_EQ(s.Mask().Height(), m.h) << what;
    int wrong = 0;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (At(s.Mask(), x, y) != m.Get(x, y) && ++wrong <= 3)
                ADD_FAILURE() << what << ": mask at " << x << ", " << y << " is "
                              << int(At(s.Mask(), x, y)) << ", expected " << int(m.Get(x, y));
    EXPECT_EQ(wrong, 0) << what;
}

struct NSelect {
    CVazavSelect s;
    NSelect(int w, int h)
    {
        EXPECT_TRUE(s.Resize(w, h));
        s.ResizeThumb();
        s.ClearThumb();
    }
};

// ---------------------------------------------------------------- editing by rectangles

struct NStep {
    TOp op;
    NRECT r;
    uint8_t value;
    const char* what;
};

TEST(SelectionMask, RectangleEditsKeepMaskAndPyramidInStep)
{
    // 300 x 200 spans three by two tiles; the rectangles cross tile borders and
    // reach past every edge of the canvas.
    const NStep steps[] = {
        {TOp::New, NRECT(20, 30, 150, 100), 255, "new"},
        {TOp::Add, NRECT(140, 100, 120, 90), 255, "add across a tile border"},
        {TOp::Subtract, NRECT(60, 60, 40, 200), 255, "subtract past the bottom"},
        {TOp::Intersect, NRECT(0, 40, 280, 120), 255, "intersect"},
        {TOp::Add, NRECT(-30, -20, 50, 40), 255, "add past the top-left corner"},
        {TOp::Subtract, NRECT(400, 10, 30, 30), 255, "subtract wholly outside"},
        {TOp::Add, NRECT(250, 150, 200, 200), 255, "add past the bottom-right corner"},
        {TOp::Intersect, NRECT(-10, -10, 500, 500), 255, "intersect with more than all"},
    };
    NSelect d(300, 200);
    NModel m(300, 200);
    for (const NStep& step : steps) {
        ApplyRect(d.s, step.op, step.r, step.value);
        ApplyRect(m, step.op, step.r, step.value);
        ExpectMask(d.s, m, step.what);
        ExpectLevelOne(d.s, m, step.what);
        EXPECT_EQ(d.s.GetMask(), &d.s.Mask()) << step.what;
        EXPECT_TRUE(d.s.Ants().Enabled()) << step.what;
        // An edit leaves the outline enabled but not yet taken; SetPosition is the call that makes
        // the tests below find points in it.
        EXPECT_FALSE(d.s.Ants().Computed(0)) << step.what;
    }
    EXPECT_EQ(d.s.Kind(), CVazavSelect::TypeShape);
}

TEST(SelectionMask, PartlySelectedValuesCombineByTheirFormulas)
{
    NSelect d(200, 140);
    NModel m(200, 140);
    // Pixel (60, 25) lies in four of these steps: it starts at 100, becomes 200 + 100 x 55 / 255 =
    // 221, then 221 x 128 / 255 = 110, and ends at 110 - 30 = 80.
    const NStep steps[] = {
        {TOp::New, NRECT(10, 10, 150, 100), 100, "new at 100"},
        // 255 over 100 gives 255.
        {TOp::Add, NRECT(0, 0, 40, 40), 255, "add 255"},
        // 255 taken from 100 gives 0.
        {TOp::Subtract, NRECT(120, 60, 60, 60), 255, "subtract 255"},
        {TOp::Add, NRECT(50, 20, 30, 30), 200, "add 200 over 100"},
        {TOp::Add, NRECT(165, 115, 20, 20), 200, "add 200 over nothing"},
        // 200 (and the rest of 100) intersected with 128: 200 * 128 / 255 = 100.
        {TOp::Intersect, NRECT(30, 0, 160, 140), 128, "intersect with 128"},
        {TOp::Subtract, NRECT(60, 25, 10, 10), 30, "subtract 30"},
    };
    for (const NStep& step : steps) {
        ApplyRect(d.s, step.op, step.r, step.value);
        ApplyRect(m, step.op, step.r, step.value);
        ExpectMask(d.s, m, step.what);
        ExpectLevelOne(d.s, m, step.what);
    }
    // This pixel got 200 over nothing and was then intersected with 128. The one at (5, 5) had
    // been raised to 255 but lies left of x = 30, where the intersection begins, so it falls to 0.
    EXPECT_EQ(At(d.s.Mask(), 170, 120), 100);
    EXPECT_EQ(At(d.s.Mask(), 5, 5), 0);
}

TEST(SelectionMask, SubtractingEverythingLeavesNoSelection)
{
    NSelect d(150, 150);
    ApplyRect(d.s, TOp::New, NRECT(10, 10, 50, 50), 255);
    ApplyRect(d.s, TOp::Subtract, NRECT(0, 0, 150, 150), 255);
    const NRECT all(0, 0, 150, 150);
    // Subtracting can leave tiles full of zeros, and an allocated tile counts as a clip even then.
    // Optimize turns uniform tiles into flat cells, which lets GetMask answer that there is no
    // clip.
    d.s.Mask().Optimize(&all);
    EXPECT_EQ(AllocatedTiles(d.s.Mask()), 0);
    EXPECT_EQ(d.s.GetMask(), nullptr);
    EXPECT_FALSE(d.s.Ants().Enabled());
    EXPECT_EQ(At(*d.s.Mipmap().Level(1), 15, 15), 0);
}

// ---------------------------------------------------------------- queries

TEST(SelectionMask, FreshSelectionIsEmpty)
{
    // No Resize is called here. The ten levels exist at 1 x 1 and the sources are connected from
    // construction on, so a level can be asked for before the canvas has a size.
    CVazavSelect s;
    EXPECT_EQ(s.GetMask(), nullptr);
    EXPECT_EQ(s.Size(), 0);
    EXPECT_FALSE(s.CanConvertRect());
    EXPECT_EQ(s.Kind(), CVazavSelect::TypeNone);
    EXPECT_FALSE(s.Ants().Enabled());
    EXPECT_EQ(s.Ants().CurrentLevel(), -1);
    for (int k = 1; k <= 10; ++k) {
        ASSERT_NE(s.Mipmap().Level(k), nullptr);
        EXPECT_EQ(s.Mipmap().Level(k)->Width(), 1) << k;
        EXPECT_EQ(s.Mipmap().Level(k)->Height(), 1) << k;
    }
    EXPECT_EQ(s.Mipmap().Source(), &s.Mask());
    EXPECT_EQ(s.Ants().Source(), &s.Mipmap());
}

TEST(SelectionMask, SelectAllClipsNothingButIsASelection)
{
    NSelect d(1000, 600);
    d.s.Mask().Fill(TBpp8{255});
    d.s.SetKind(CVazavSelect::TypeAll);
    d.s.OnUpdateFill();
    // A null clip is the answer both for nothing selected and for everything selected, since
    // neither limits painting. The outline's Enabled tells the two apart.
    EXPECT_EQ(d.s.GetMask(), nullptr);
    EXPECT_TRUE(d.s.Ants().Enabled());
    EXPECT_FALSE(d.s.CanConvertRect());
    EXPECT_EQ(d.s.Size(), 0);
    for (int k = 1; k <= 10; ++k) {
        const Mask8* level = d.s.Mipmap().Level(k);
        EXPECT_EQ(AllocatedTiles(*level), 0) << k;
        EXPECT_EQ(At(*level, level->Width() - 1, level->Height() - 1), 255) << k;
    }
    for (int y = 0; y < d.s.Thumb().Height(); ++y)
        for (int x = 0; x < d.s.Thumb().Width(); ++x)
            ASSERT_EQ(d.s.Thumb().PixelGet(x, y).v, 255) << x << ", " << y;
}

TEST(SelectionMask, FlatCellsOfDifferentValuesStillClip)
{
    // A tile-aligned rectangle flattened by the selection commands has no tile
    // left, yet painting must stay inside it.
    NSelect d(512, 256);
    CBltInfo<TBpp8> fill;
    fill.type = TBltType::Copy;
    fill.color = TBpp8{255};
    d.s.Mask().Fill(&fill, 128, 0, 256, 128);
    const NRECT all(0, 0, 512, 256);
    // The rectangle is exactly cells 1 and 2 of the top row, so each cell is uniform and loses its
    // tile. GetMask therefore cannot judge by tiles alone but has to compare the flat values.
    d.s.Mask().Optimize(&all);
    ASSERT_EQ(AllocatedTiles(d.s.Mask()), 0);
    EXPECT_EQ(d.s.GetMask(), &d.s.Mask());
    // Uniformly half selected everywhere also clips.
    d.s.Mask().Fill(TBpp8{100});
    EXPECT_EQ(d.s.GetMask(), &d.s.Mask());
    d.s.Mask().Fill(TBpp8{0});
    EXPECT_EQ(d.s.GetMask(), nullptr);
}

// Flat masks only: whether the clip is the mask follows from every cell's value,
// the first and the last cell included.
TEST(SelectionMask, AFlatMaskClipsUnlessEveryCellSelectsNothingOrAll)
{
    // The canvas is 3 x 3 cells: all fills them, then first overwrites cell (0, 0) and last cell
    // (2, 2). A scan that skipped either end would miss the cases where only that cell differs. A
    // single cell of value 1 is enough to clip.
    struct Case {
        uint8_t all, first, last;
        bool clips;
    };
    for (const Case& c :
         {Case{0, 0, 0, false}, Case{255, 255, 255, false}, Case{255, 0, 255, true}, Case{255, 255, 0, true},
          Case{0, 0, 255, true}, Case{0, 1, 0, true}, Case{7, 7, 7, true}}) {
        NSelect d(384, 384);
        d.s.Mask().Fill(TBpp8{c.all});
        CBltInfo<TBpp8> fill;
        fill.type = TBltType::Copy;
        fill.color = TBpp8{c.first};
        d.s.Mask().Fill(&fill, 0, 0, 128, 128);
        fill.color = TBpp8{c.last};
        d.s.Mask().Fill(&fill, 256, 256, 128, 128);
        const NRECT all(0, 0, 384, 384);
        d.s.Mask().Optimize(&all);
        ASSERT_EQ(AllocatedTiles(d.s.Mask()), 0);
        EXPECT_EQ(d.s.GetMask(), c.clips ? &d.s.Mask() : nullptr)
            << int(c.all) << " " << int(c.first) << " " << int(c.last);
    }
}

TEST(SelectionMask, ConvertingToARectangleNeedsATileAndAnotherKind)
{
    NSelect d(300, 200);
    // One allocated tile meets the first condition, so the kind alone decides the cases below.
    // TypeNone converts too; only TypeRect and TypeAll are refused.
    Poke(d.s.Mask(), 40, 40, 255);
    const struct {
        int kind;
        bool can;
    } cases[] = {{CVazavSelect::TypeNone, true},
                 {CVazavSelect::TypeRect, false},
                 {CVazavSelect::TypeAll, false},
                 {CVazavSelect::TypeShape, true}};
    for (const auto& c : cases) {
        d.s.SetKind(c.kind);
        EXPECT_EQ(d.s.CanConvertRect(), c.can) << c.kind;
    }
    d.s.Clear();
    // A kind that can be converted is set again after Clear, so that the missing tile alone
    // explains the refusal.
    d.s.SetKind(CVazavSelect::TypeShape);
    EXPECT_FALSE(d.s.CanConvertRect());
}

TEST(SelectionMask, SizeCountsAllocatedTiles)
{
    NSelect d(300, 200);
    EXPECT_EQ(d.s.Size(), 0);
    Poke(d.s.Mask(), 5, 5, 255);
    Poke(d.s.Mask(), 290, 190, 255);
    // The two pixels lie in cells (0, 0) and (2, 1), each a tile of 128 x 128 pixels at one byte.
    EXPECT_EQ(d.s.Size(), 2 * 16384);
    d.s.Clear();
    EXPECT_EQ(d.s.Size(), 0);
}

TEST(SelectionMask, ClearEmptiesMaskPyramidOutlineAndKind)
{
    NSelect d(300, 200);
    ApplyRect(d.s, TOp::New, NRECT(10, 10, 100, 100), 255);
    // This makes the outline be taken, so that Clear has points to remove; without it the checks
    // on empty points below would prove nothing.
    d.s.Ants().SetPosition(0, 0, 0, 1.0, false);
    ASSERT_FALSE(d.s.Ants().Ants(0)->Points().empty());
    d.s.Clear();
    EXPECT_EQ(AllocatedTiles(d.s.Mask()), 0);
    EXPECT_EQ(At(d.s.Mask(), 50, 50), 0);
    EXPECT_EQ(At(*d.s.Mipmap().Level(1), 25, 25), 0);
    EXPECT_TRUE(d.s.Ants().Ants(0)->Points().empty());
    EXPECT_EQ(d.s.Ants().CurrentLevel(), -1);
    EXPECT_EQ(d.s.Kind(), CVazavSelect::TypeNone);
    EXPECT_EQ(d.s.GetMask(), nullptr);
}

// ---------------------------------------------------------------- notifications

TEST(SelectionMask, RectangleUpdateCoversWholeTilesOnly)
{
    NSelect d(300, 200);
    Poke(d.s.Mask(), 10, 10, 255);
    // A whole 2 x 2 block at even coordinates makes level 1 at (100, 50) exactly 255 instead of a
    // fraction.
    for (int y = 100; y < 102; ++y)
        for (int x = 200; x < 202; ++x) Poke(d.s.Mask(), x, y, 255);
    // Grown to (128, 0, 128, 128): the pixel at (10, 10) stays out of the pyramid.
    d.s.OnUpdate(130, 10, 5, 5);
    EXPECT_EQ(At(*d.s.Mipmap().Level(1), 100, 50), 255);
    EXPECT_EQ(At(*d.s.Mipmap().Level(1), 5, 5), 0);
    d.s.OnUpdate();
    // One pixel of 255 among four gives 255 / 4, truncated to 63.
    EXPECT_EQ(At(*d.s.Mipmap().Level(1), 5, 5), 63);
}

TEST(SelectionMask, NewSelectionDropsTheOldPyramid)
{
    NSelect d(300, 200);
    ApplyRect(d.s, TOp::New, NRECT(0, 0, 40, 40), 255);
    // The value 77 marks old thumbnail content. Pixel (10, 10) stands for the canvas around (60,
    // 60), far from the new rectangle, so it becomes 0 only if the whole thumbnail is renewed.
    d.s.Thumb().Fill(TBpp8{77});
    ASSERT_EQ(At(*d.s.Mipmap().Level(1), 5, 5), 255);
    // The old pixels are gone from the mask; only the new rectangle is rebuilt.
    ApplyRect(d.s, TOp::New, NRECT(200, 100, 20, 20), 255);
    EXPECT_EQ(At(*d.s.Mipmap().Level(1), 5, 5), 0);
    EXPECT_EQ(At(*d.s.Mipmap().Level(1), 105, 55), 255);
    EXPECT_EQ(At(*d.s.Mipmap().Level(2), 52, 27), 255);
    EXPECT_EQ(d.s.Thumb().PixelGet(10, 10).v, 0);
}

TEST(SelectionMask, DeselectClearsPyramidAndThumbnail)
{
    NSelect d(300, 200);
    ApplyRect(d.s, TOp::New, NRECT(0, 0, 300, 200), 255);
    d.s.OnUpdateFill();
    d.s.Clear();
    d.s.OnUpdateClear();
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(At(*d.s.Mipmap().Level(k), 0, 0), 0) << k;
    EXPECT_EQ(d.s.Thumb().PixelGet(0, 0).v, 0);
    EXPECT_EQ(d.s.Thumb().PixelGet(49, 32).v, 0);
}

TEST(SelectionMask, ThumbnailFitsWithTheCanvasAspect)
{
    const struct {
        // The longer side becomes 50 and the other follows the aspect, 600 x 50 / 1000 = 30, but
        // is held at 1 or more: the strip of 32760 x 1 would otherwise get a height of 0.
        int w, h, tw, th;
    } cases[] = {{1000, 600, 50, 30}, {600, 1000, 30, 50}, {64, 64, 50, 50}, {32760, 1, 50, 1}};
    for (const auto& c : cases) {
        CVazavSelect s;
        ASSERT_TRUE(s.Resize(c.w, c.h));
        s.ResizeThumb();
        EXPECT_EQ(s.Thumb().Width(), c.tw) << c.w << " x " << c.h;
        EXPECT_EQ(s.Thumb().Height(), c.th) << c.w << " x " << c.h;
    }
}

// ---------------------------------------------------------------- resample and trim

// Ideal area coverage of a destination pixel over disjoint source rectangles of
// value 255, for a scale of the whole canvas by (fx, fy).
double IdealCoverage(int px, int py, double fx, double fy, const std::vector<NRECT>& rects)
{
    // The length two spans share, held at 0 when they lie apart; two negative lengths would
    // otherwise multiply into a positive area.
    const auto overlap = [](double a0, double a1, double b0, double b1) {
        return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
    };
    // The destination pixel is carried back into source coordinates. At 600 wide fx is 2, so pixel
    // 200 covers 100 to 100.5, wholly inside the square that starts at 100.
    const double l = px / fx, r = (px + 1) / fx, t = py / fy, b = (py + 1) / fy;
    double sum = 0;
    for (const NRECT& q : rects)
        sum += overlap(l, r, q.x, q.x + q.width) / (r - l) * overlap(t, b, q.y, q.y + q.height) / (b - t);
    return 255.0 * sum;
}

TEST(SelectionMask, ResampleScalesTheContent)
{
    const struct {
        int w, h;
        int tolerance;
    } cases[] = {
        // Whole multiples are exact: the square lands at (200, 200), 20 x 20.
        {600, 400, 0},
        // A source pixel the footprint only touches still weighs 1/255 of a whole
        // one, which lowers a footprint of under a pixel by up to 3 %.
        {450, 300, 8},
        {150, 100, 8},
        {211, 97, 8},
    };
    for (const auto& c : cases) {
        NSelect d(300, 200);
        // A square inside, a column along the right edge and half a row along the
        // bottom edge, where the footprints reach past the source.
        const std::vector<NRECT> rects = {NRECT(100, 100, 10, 10), NRECT(299, 0, 1, 200),
                                          NRECT(0, 199, 150, 1)};
        for (const NRECT& q : rects)
            for (int y = q.y; y < q.y + q.height; ++y)
                for (int x = q.x; x < q.x + q.width; ++x) Poke(d.s.Mask(), x, y, 255);
        d.s.SetKind(CVazavSelect::TypeShape);
        ASSERT_TRUE(d.s.Resample(c.w, c.h, nullptr)) << c.w;
        ASSERT_EQ(d.s.Mask().Width(), c.w);
        ASSERT_EQ(d.s.Mask().Height(), c.h);
        const double fx = c.w / 300.0, fy = c.h / 200.0;
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const double ideal = IdealCoverage(x, y, fx, fy, rects);
                // At 150 wide a pixel averages two source columns, so the selected column at the
                // right edge comes out near 127.5. The mismatch is tested first, which keeps the
                // count complete while at most three are printed.
                if (std::abs(At(d.s.Mask(), x, y) - ideal) > c.tolerance && ++wrong <= 3)
                    ADD_FAILURE() << c.w << " x " << c.h << " at " << x << ", " << y << ": "
                                  << int(At(d.s.Mask(), x, y)) << ", ideal " << ideal;
            }
        EXPECT_EQ(wrong, 0) << c.w << " x " << c.h;
        test::ExpectPyramidFits(d.s.Mipmap(), d.s.Mask());
        // The pyramid is rebuilt, the outline is to be taken again.
        EXPECT_EQ(At(*d.s.Mipmap().Level(1), int(105 * fx / 2), int(105 * fy / 2)), 255);
        EXPECT_FALSE(d.s.Ants().Computed(0));
        EXPECT_EQ(d.s.Kind(), CVazavSelect::TypeShape);
    }
}

TEST(SelectionMask, ResampleKeepsEmptyAndFullSelections)
{
    NSelect d(300, 200);
    ASSERT_TRUE(d.s.Resample(90, 70, nullptr));
    EXPECT_EQ(d.s.Mask().Width(), 90);
    EXPECT_EQ(d.s.GetMask(), nullptr);
    EXPECT_FALSE(d.s.Ants().Enabled());

    // Select all is flat cells only; the scaled canvas is still all selected.
    d.s.Mask().Fill(TBpp8{255});
    // There are no tiles to sample, so the flat value has to be carried over to the whole new
    // canvas, its last pixel included, and on into the pyramid.
    ASSERT_TRUE(d.s.Resample(1000, 800, nullptr));
    EXPECT_EQ(AllocatedTiles(d.s.Mask()), 0);
    EXPECT_EQ(At(d.s.Mask(), 0, 0), 255);
    EXPECT_EQ(At(d.s.Mask(), 999, 799), 255);
    EXPECT_TRUE(d.s.Ants().Enabled());
    EXPECT_EQ(At(*d.s.Mipmap().Level(3), 10, 10), 255);
}

bool StopAtOnce(CCallbackInfo) { return false; }

TEST(SelectionMask, ResampleRefusesBadSizesAndRunsToTheEnd)
{
    NSelect d(300, 200);
    Poke(d.s.Mask(), 50, 50, 255);
    EXPECT_FALSE(d.s.Resample(-1, 10, nullptr));
    // One more than 32760, a width that Resize accepts in the thumbnail test. A refused size must
    // leave the mask with its old size and pixels, as checked next.
    EXPECT_FALSE(d.s.Resample(10, 32761, nullptr));
    EXPECT_EQ(d.s.Mask().Width(), 300);
    EXPECT_EQ(At(d.s.Mask(), 50, 50), 255);
    // A callback that asks to stop does not leave half a mask.
    ASSERT_TRUE(d.s.Resample(600, 400, &StopAtOnce));
    // Source pixel (50, 50) doubles to 100 and 101 on both axes, so x = 102 is the first column
    // beyond it.
    EXPECT_EQ(At(d.s.Mask(), 101, 101), 255);
    EXPECT_EQ(At(d.s.Mask(), 102, 101), 0);
}

TEST(SelectionMask, TrimMovesTheKeptPartToTheOrigin)
{
    NSelect d(300, 200);
    NModel m(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if ((x * 7 + y * 13) % 5 != 0) {
                // The values run from 1 to 255, so a written pixel is never mistaken for one of
                // the holes that the condition above leaves in a fifth of the mask. Neighbours
                // differ, which makes a shift by one pixel show.
                const uint8_t v = uint8_t(1 + (x * 3 + y) % 255);
                Poke(d.s.Mask(), x, y, v);
                m.Ref(x, y) = v;
            }
    const NRECT rects[] = {NRECT(50, 50, 100, 100), NRECT(-20, -10, 340, 230), NRECT(0, 0, 300, 200),
                           NRECT(299, 199, 1, 1), NRECT(250, 150, 200, 200), NRECT(400, 400, 20, 20)};
    for (const NRECT& r : rects) {
        NSelect t(300, 200);
        ASSERT_TRUE(t.s.Copy(&d.s));
        ASSERT_TRUE(t.s.Trim(&r));
        NModel want(r.width, r.height);
        // The new origin is (r.x, r.y) on the old canvas. With r at (-20, -10) the old pixel (0,
        // 0) lands at (20, 10), and Get supplies 0 for the border around it.
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) want.Ref(x, y) = m.Get(x + r.x, y + r.y);
        ExpectMask(t.s, want, "trim");
        test::ExpectPyramidFits(t.s.Mipmap(), t.s.Mask());
        ExpectLevelOne(t.s, want, "trim");
        EXPECT_FALSE(t.s.Ants().Computed(0));
    }
}

TEST(SelectionMask, TrimKeepsEmptyAndFullSelections)
{
    NSelect d(300, 200);
    const NRECT inner(10, 20, 100, 50);
    ASSERT_TRUE(d.s.Trim(&inner));
    EXPECT_EQ(d.s.Mask().Width(), 100);
    EXPECT_EQ(d.s.Mask().Height(), 50);
    EXPECT_EQ(d.s.GetMask(), nullptr);

    d.s.Mask().Fill(TBpp8{255});
    const NRECT crop(5, 5, 60, 30);
    ASSERT_TRUE(d.s.Trim(&crop));
    EXPECT_EQ(AllocatedTiles(d.s.Mask()), 0);
    EXPECT_EQ(At(d.s.Mask(), 59, 29), 255);
    EXPECT_TRUE(d.s.Ants().Enabled());

    // Grown beyond the old canvas: the new border is not selected.
    const NRECT grow(-10, -10, 80, 50);
    ASSERT_TRUE(d.s.Trim(&grow));
    NModel want(80, 50);
    // The canvas is 60 x 30 by now. Moving its origin to (-10, -10) puts the selected part at 10
    // to 69 across and 10 to 39 down.
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 70; ++x) want.Ref(x, y) = 255;
    ExpectMask(d.s, want, "grown");
    EXPECT_FALSE(d.s.Trim(nullptr));
    const NRECT bad(0, 0, -5, 10);
    EXPECT_FALSE(d.s.Trim(&bad));
    EXPECT_EQ(d.s.Mask().Width(), 80);
}

// ---------------------------------------------------------------- copy

TEST(SelectionMask, CopyTakesEverythingAndStaysApart)
{
    NSelect a(300, 200);
    ApplyRect(a.s, TOp::New, NRECT(30, 40, 100, 60), 255);
    a.s.Thumb().Fill(TBpp8{9});
    a.s.SetOwner(reinterpret_cast<CVazavEngine*>(&a));
    a.s.Ants().SetPosition(0, 0, 0, 1.0, false);

    CVazavSelect b;
    ASSERT_TRUE(b.Copy(&a.s));
    EXPECT_EQ(b.Owner(), a.s.Owner());
    EXPECT_EQ(b.Kind(), CVazavSelect::TypeRect);
    EXPECT_EQ(b.Mask().Width(), 300);
    EXPECT_EQ(At(b.Mask(), 30, 40), 255);
    EXPECT_EQ(At(b.Mask(), 29, 40), 0);
    EXPECT_EQ(At(*b.Mipmap().Level(1), 20, 25), 255);
    // The copy's pyramid must read its own mask, and its outline its own pyramid. Pointers taken
    // over from the source would follow the source's later changes and dangle once it is gone.
    EXPECT_EQ(b.Mipmap().Source(), &b.Mask());
    EXPECT_EQ(b.Thumb().Width(), 50);
    EXPECT_EQ(b.Thumb().PixelGet(3, 3).v, 9);
    EXPECT_EQ(b.Ants().Ants(0)->Points().size(), a.s.Ants().Ants(0)->Points().size());
    EXPECT_EQ(b.Ants().Source(), &b.Mipmap());

    a.s.Clear();
    a.s.OnUpdateClear();
    EXPECT_EQ(At(b.Mask(), 30, 40), 255);
    EXPECT_EQ(At(*b.Mipmap().Level(1), 20, 25), 255);
    EXPECT_FALSE(b.Copy(nullptr));
    EXPECT_TRUE(b.Copy(&b));
}

} // namespace

// The clip is asked before every stroke step and its answer kept between: each
// change of the mask's cells, by whatever call, is seen at the next question, and
// a question asked twice answers the same.
TEST(SelectionMask, TheClipFollowsEveryChangeOfTheMaskAfterAnAnswer)
{
    NSelect d(384, 256);
    struct Step {
        const char* name;
        void (*apply)(CVazavSelect&);
        bool clips;
        bool convertible;
    };
    // The steps share one selection and each starts from what the last one left, so their order
    // matters. Tiles and values count separately: allocating a tile is enough to clip and to
    // convert, while flat cells that are partly selected or differ in value clip but cannot be
    // converted.
    const Step steps[] = {
        {"fresh", [](CVazavSelect&) {}, false, false},
        {"a pixel", [](CVazavSelect& s) { Poke(s.Mask(), 200, 100, 255); }, true, true},
        {"its tile made flat again",
         [](CVazavSelect& s) {
             // Writing 0 leaves the tile allocated, so Optimize is needed before the mask counts
             // as empty again.
             Poke(s.Mask(), 200, 100, 0);
             const NRECT all(0, 0, 384, 256);
             s.Mask().Optimize(&all);
         },
         false, false},
        {"all selected", [](CVazavSelect& s) { s.Mask().Fill(TBpp8{255}); }, false, false},
        {"one cell unselected", [](CVazavSelect& s) { s.Mask().SetTileColor(2, 1, TBpp8{0}); }, true, false},
        {"that cell selected again", [](CVazavSelect& s) { s.Mask().SetTileColor(2, 1, TBpp8{255}); }, false,
         false},
        {"half selected", [](CVazavSelect& s) { s.Mask().Fill(TBpp8{100}); }, true, false},
        {"copied from an empty one",
         [](CVazavSelect& s) {
             CVazavSelect empty;
             empty.Resize(384, 256);
             s.Copy(&empty);
         },
         false, false},
        {"a tile again", [](CVazavSelect& s) { s.Mask().TileAlloc(0, 0); }, true, true},
        {"cleared", [](CVazavSelect& s) { s.Clear(); }, false, false},
        {"resized with a flat colour",
         [](CVazavSelect& s) {
             // The new size makes 4 x 3 cells, and (3, 2) is the last of them, so a lookup still
             // bound to the old cell count would miss the change.
             s.Resize(500, 300);
             s.Mask().SetTileColor(3, 2, TBpp8{9});
         },
         true, false},
    };
    for (const Step& s : steps) {
        s.apply(d.s);
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(d.s.GetMask() != nullptr, s.clips) << s.name << ", question " << ask;
            // Some steps change the kind, as Clear does. Setting one that converts leaves the
            // tiles as the only thing CanConvertRect depends on here.
            d.s.SetKind(CVazavSelect::TypeShape);
            EXPECT_EQ(d.s.CanConvertRect(), s.convertible) << s.name << ", question " << ask;
        }
    }
}

} // namespace selection_mask_test
