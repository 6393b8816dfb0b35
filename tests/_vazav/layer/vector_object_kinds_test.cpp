/*
 * Pins down what each kind of vector object is before anything is drawn: its type word, its
 * property defaults, its answers to the kind predicates and the fields its setter fills in. Most
 * checks run from tables, so a new kind is largely a matter of adding rows. The setters turn
 * fractional rectangle values and line widths into whole numbers by cutting the fraction, while
 * points keep their doubles. Scenes also own an object list, which must stay in step with the
 * pointer kept in the scene.
 */
#include "_vazav/layer/vector_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zelk;

namespace {

// The four checks are non-fatal, so one wrong rectangle reports each of its wrong values at once.
void ExpectRect(const NRECT& r, int x, int y, int w, int h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

// ---- type words ----

TEST(VectorTypeWords, EachKindItsWordAndBack)
{
    const struct {
        TVectorType type;
        const char* word;
    } table[] = {{VectorRect, "rect"},    {VectorPoly, "poly"},   {VectorEllipse, "ellipse"},
                 {VectorFrame, "frame"},  {VectorFrameRect, "frect"}, {VectorImage, "img"},
                 {VectorText, "text"},    {VectorLine, "line"},   {VectorComic, "comic"},
                 {Vector3D, "3d"}};
    for (const auto& c : table) {
        // EXPECT_STREQ compares the characters; comparing the pointers would depend on where the
        // literals are stored.
        EXPECT_STREQ(VectorTypeWord(c.type), c.word);
        EXPECT_EQ(VectorTypeFromWord(c.word), c.type) << c.word;
    }
    // Kinds without a word, and words that are not kinds.
    EXPECT_STREQ(VectorTypeWord(VectorNone), "");
    // A stroke is a real kind that has no word, so it cannot make the round trip: its word is
    // empty, and "stroke" is read as VectorNone below.
    EXPECT_STREQ(VectorTypeWord(VectorStroke), "");
    EXPECT_STREQ(VectorTypeWord(VectorReserved4), "");
    // The match is on the whole word and on case: "Rect" and "rect " with a trailing blank are
    // both refused.
    for (const char* w : {"", "Rect", "RECT", "stroke", "3D", "rect "})
        EXPECT_EQ(VectorTypeFromWord(w), VectorNone) << w;
}

// ---- defaults ----

void ExpectDefaults(const CVazavVectorProp& p)
{
    EXPECT_EQ(p.m_type, VectorNone);
    EXPECT_TRUE(p.m_visible);
    EXPECT_TRUE(p.m_name.empty());
    EXPECT_EQ(p.m_color.argb, 0xFF000000u);
    EXPECT_EQ(p.m_opacity, 255);
    EXPECT_FALSE(p.m_aa);
    EXPECT_FALSE(p.m_evenOdd);
    EXPECT_EQ(p.m_lineWidth, 1);
    EXPECT_FALSE(p.m_round);
    EXPECT_EQ(p.m_roundRate, 1.0);
    EXPECT_EQ(p.m_strokeValue, 0.0);
    EXPECT_TRUE(p.m_strokeFlag);
    EXPECT_EQ(p.m_imageDpi, 600);
    EXPECT_EQ(p.m_zoomX, 1.0);
    EXPECT_EQ(p.m_zoomY, 1.0);
    EXPECT_EQ(p.m_repeatX, 1);
    EXPECT_EQ(p.m_repeatY, 1);
    // Exact comparison of these doubles works because the values are stored as written, with no
    // arithmetic in between.
    EXPECT_EQ(p.m_comic.m_outerWidth, 25.7);
    EXPECT_EQ(p.m_comic.m_outerHeight, 36.4);
    EXPECT_FALSE(p.m_comic.m_open);
}

TEST(VectorProperties, DefaultsFromConstructorAndAgainFromInit)
{
    CVazavVectorProp p;
    ExpectDefaults(p);
    p.m_type = VectorText;
    p.m_visible = false;
    p.m_name = L"x";
    p.m_color = MakeBpp32(0x12345678u);
    p.m_opacity = 3;
    p.m_aa = p.m_evenOdd = p.m_round = true;
    // This flag is true by default, so unlike the three above it has to be set to false to count
    // as changed.
    p.m_strokeFlag = false;
    p.m_lineWidth = 9;
    p.m_roundRate = p.m_strokeValue = p.m_zoomX = p.m_zoomY = 7.5;
    p.m_imageDpi = 72;
    p.m_repeatX = p.m_repeatY = 4;
    p.m_comic.m_open = true;
    p.m_comic.m_outerWidth = 1.0;
    p.Init();
    ExpectDefaults(p);
}

TEST(VectorObject, FreshObjectIsEmpty)
{
    CVazavVector v;
    EXPECT_EQ(v.Prop().m_type, VectorNone);
    EXPECT_EQ(v.Core(), nullptr);
    EXPECT_EQ(v.ImageDepth(), 0);
    EXPECT_TRUE(v.Rect().IsNull());
    EXPECT_TRUE(v.Points().empty());
    EXPECT_TRUE(v.StrokePoints().empty());
    EXPECT_EQ(v.Objects3D(), nullptr);
    EXPECT_EQ(v.Img32().Width(), 0);
    EXPECT_EQ(v.RenderTime(), 0u);
    EXPECT_EQ(v.Rotation(), 0.0);
}

// ---- predicates: one row per kind, the columns in the order of the members ----

TEST(VectorProperties, PredicatesPerKind)
{
    // The kind is kept as a number, so the table also fixes the numeric values of the enumeration:
    // a kind inserted in the middle would shift the rows after it.
    struct Row {
        int kind;
        // vertex, rect, fillRect, polygon, stroke, lineWidth, size, fillable,
        // roundable, movable, rotable, movableVertexRect
        const char* flags;
    };
    // Read each string by column. For kind 5, "100101010110" has ones at 0, 3, 5, 7, 9 and 10:
    // vertex, polygon, lineWidth, fillable, movable and rotable.
    const Row table[] = {
        {0, "000000000100"},  {1, "011000111101"}, {2, "100100011110"}, {3, "011000110101"},
        {4, "000000010100"},  {5, "100101010110"}, {6, "011001100101"}, {7, "010000000100"},
        {8, "010000000100"},  {9, "100011010110"}, {10, "100101010110"}, {11, "000000000000"},
        {12, "010000000101"},
    };
    for (const Row& row : table) {
        CVazavVectorProp p;
        p.m_type = TVectorType(row.kind);
        // The order of these calls has to match the columns of the flag strings, since the two are
        // compared by index alone.
        const bool got[12] = {p.TypeVertex(),       p.TypeRect(),    p.TypeFillRect(),
                              p.TypePolygon(),      p.TypeStroke(),  p.LineWidthEnabled(),
                              p.SizeEnabled(),      p.Fillable(),    p.Roundable(),
                              p.Movable(),          p.Rotable(),     p.MovableVertexRect()};
        // A shorter string would make the loop read past its end, so the length is checked first
        // and fatally.
        ASSERT_EQ(std::strlen(row.flags), 12u);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(got[i], row.flags[i] == '1') << "kind " << row.kind << " predicate " << i;
    }
}

// ---- constructors of a kind ----

TEST(VectorConstructors, RectangleKindsTruncateIntoTheRectangle)
{
    CVazavVector v;
    // Position and size are cut separately: 10.9 becomes 10 and 20.9 becomes 20, which puts the
    // right edge at 30, although 10.9 + 20.9 is 31.8.
    v.SetRect(10.9, 10.9, 20.9, 20.9);
    EXPECT_EQ(v.Prop().m_type, VectorRect);
    ExpectRect(v.Rect(), 10, 10, 20, 20);

    // Cutting goes towards zero, so -3.7 becomes -3, where rounding down would give -4.
    v.SetEllipse(-3.7, 5.2, 7.99, 1.01);
    EXPECT_EQ(v.Prop().m_type, VectorEllipse);
    ExpectRect(v.Rect(), -3, 5, 7, 1);
}

TEST(VectorConstructors, FrameRectangleTurnsNegativeSizesAround)
{
    // A negative size moves the origin back and turns positive: x = 100 with width -40 gives x =
    // 60 and width 40. The last row fixes the order of the steps: -30.5 is cut to -30 first,
    // giving y = 50 - 30 = 20, whereas 50 - 30.5 = 19.5 would be cut to 19.
    const struct {
        double x, y, w, h, width;
        int rx, ry, rw, rh, lw;
    } table[] = {
        {100, 50, -40, -30, 3, 60, 20, 40, 30, 3},
        {100, 50, 40, 30, 2.9, 100, 50, 40, 30, 2},
        {100, 50, -40, 30, 1, 60, 50, 40, 30, 1},
        {100, 50, 40, -30.5, 5, 100, 20, 40, 30, 5},
    };
    for (const auto& c : table) {
        CVazavVector v;
        v.SetFrameRect(c.x, c.y, c.w, c.h, c.width);
        EXPECT_EQ(v.Prop().m_type, VectorFrameRect);
        ExpectRect(v.Rect(), c.rx, c.ry, c.rw, c.rh);
        EXPECT_EQ(v.Prop().m_lineWidth, c.lw);
    }
}

TEST(VectorConstructors, PointKindsCopyPointsAndSetTheirFields)
{
    const CVazavVector::TPoints pts = {{1.5, 2.5}, {10.25, -3.0}, {7.0, 8.0}};
    // One object goes through four kinds in turn, so each setter must also replace what the
    // previous one left; the point count goes from 3 to 2 and back to 3.
    CVazavVector v;
    ASSERT_TRUE(v.SetPolygon(pts, true, 0.25));
    EXPECT_EQ(v.Prop().m_type, VectorPoly);
    ASSERT_EQ(v.Points().size(), 3u);
    EXPECT_EQ(v.Points()[1].x, 10.25);
    EXPECT_EQ(v.Points()[1].y, -3.0);
    EXPECT_TRUE(v.Prop().m_round);
    EXPECT_EQ(v.Prop().m_roundRate, 0.25);

    ASSERT_TRUE(v.SetLine({{0, 0}, {5, 5}}, false, 0.5, 4.8));
    EXPECT_EQ(v.Prop().m_type, VectorLine);
    EXPECT_EQ(v.Points().size(), 2u);
    // The width is cut, not rounded: 4.8 gives 4, as 6.2 gives 6 and 12.7 gives 12 further down.
    EXPECT_EQ(v.Prop().m_lineWidth, 4);
    EXPECT_FALSE(v.Prop().m_round);
    EXPECT_EQ(v.Prop().m_roundRate, 0.5);

    ASSERT_TRUE(v.SetFrame(pts, 6.2));
    EXPECT_EQ(v.Prop().m_type, VectorFrame);
    EXPECT_EQ(v.Points().size(), 3u);
    EXPECT_EQ(v.Prop().m_lineWidth, 6);

    const CVazavVector::TStrokePoints sp = {{1, 2, 0.5}, {3, 4, 0.75}};
    ASSERT_TRUE(v.SetStroke(sp, 12.7, 0.3, false));
    EXPECT_EQ(v.Prop().m_type, VectorStroke);
    // Stroke points live in a list of their own, because each carries a value besides its
    // position.
    ASSERT_EQ(v.StrokePoints().size(), 2u);
    EXPECT_EQ(v.StrokePoints()[1].x, 3.0);
    EXPECT_EQ(v.StrokePoints()[1].value, 0.75);
    EXPECT_EQ(v.Prop().m_lineWidth, 12);
    EXPECT_EQ(v.Prop().m_strokeValue, 0.3);
    EXPECT_FALSE(v.Prop().m_strokeFlag);
}

TEST(VectorConstructors, TextComicAndSceneStoreTheirStringAsName)
{
    CVazavVector text;
    text.SetText(L"Hello");
    EXPECT_EQ(text.Prop().m_type, VectorText);
    EXPECT_EQ(text.Prop().m_name, L"Hello");
    // A new text already reports depth 32 while its image is still empty, so the depth alone does
    // not tell whether there is a picture.
    EXPECT_EQ(text.ImageDepth(), 32);
    EXPECT_EQ(text.Img32().Width(), 0);

    CVazavVector comic;
    comic.SetComic(L"B4 page");
    EXPECT_EQ(comic.Prop().m_type, VectorComic);
    EXPECT_EQ(comic.Prop().m_name, L"B4 page");
    // The comic page has its thumbnail as soon as SetComic returns, without a call to ResizeThumb
    // or UpdateThumb.
    EXPECT_GT(comic.Thumb32().Width(), 0);

    CVazavVector scene;
    scene.Set3D(L"room");
    EXPECT_EQ(scene.Prop().m_type, Vector3D);
    EXPECT_EQ(scene.Prop().m_name, L"room");
    ExpectRect(scene.Rect(), 0, 0, 640, 480);
    ASSERT_NE(scene.Objects3D(), nullptr);
    EXPECT_EQ(scene.Objects3D()->Count(), 0);
    EXPECT_EQ(scene.Scene3D().objects, scene.Objects3D());
}

TEST(VectorConstructors, Set3DReplacesTheObjectList)
{
    CVazavVector scene;
    scene.Set3D(L"a");
    ASSERT_NE(scene.Objects3D()->Add(), nullptr);
    scene.Objects3D()->Item(0)->name = L"cube";
    ASSERT_EQ(scene.Objects3D()->Count(), 1);
    // The old list and its objects go (the leak checker sees any that stays).
    scene.Set3D(L"b");
    ASSERT_NE(scene.Objects3D(), nullptr);
    EXPECT_EQ(scene.Objects3D()->Count(), 0);
    // The scene's pointer has to follow the new list; left as it was, it would refer to the list
    // that the second Set3D removed.
    EXPECT_EQ(scene.Scene3D().objects, scene.Objects3D());
}

} // namespace
