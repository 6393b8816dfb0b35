#include "zelk/core/bezier_path.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

using namespace zelk;

namespace {

using P = CVector2<double>;

// One expected segment: the four x values and the four y values.
struct Seg {
    double x[4];
    double y[4];
};

Seg Line(double x0, double y0, double x1, double y1)
{
    return {{x0, x0, x1, x1}, {y0, y0, y1, y1}};
}

Seg Cubic(P p0, P p1, P p2, P p3)
{
    return {{p0.x, p1.x, p2.x, p3.x}, {p0.y, p1.y, p2.y, p3.y}};
}

// The exact cubic of the quadratic p0, q, p2.
Seg Quad(P p0, P q, P p2)
{
    return Cubic(p0, P(p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y)),
                 P(p2.x + 2.0 / 3.0 * (q.x - p2.x), p2.y + 2.0 / 3.0 * (q.y - p2.y)), p2);
}

void ExpectSegments(const CBezierPath& path, const std::vector<Seg>& want, const std::string& what)
{
    ASSERT_EQ(path.Num(), int(want.size())) << what;
    for (int i = 0; i < path.Num(); ++i) {
        const CBezier* x = path.X(i);
        const CBezier* y = path.Y(i);
        const double gx[4] = {x->P0, x->P1, x->P2, x->P3};
        const double gy[4] = {y->P0, y->P1, y->P2, y->P3};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(gx[k], want[size_t(i)].x[k], 1e-12) << what << " segment " << i << " x" << k;
            EXPECT_NEAR(gy[k], want[size_t(i)].y[k], 1e-12) << what << " segment " << i << " y" << k;
        }
    }
}

std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens = {"stale"};
    CBezierPath::SVG_Parse(text, tokens);
    return tokens;
}

} // namespace

// ---------------------------------------------------------------------------
// Tokens and commands

TEST(SvgPathTokens, NumbersFollowThePathDataGrammar)
{
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V tokens;
    } const cases[] = {
        {"M10,20L 30 40z", {"M", "10", "20", "L", "30", "40", "z"}},
        {"10-5", {"10", "-5"}},
        {"1.5.5", {"1.5", ".5"}},
        {".5-.25", {".5", "-.25"}},
        {"1e3 -2.5E-1 4e+2", {"1e3", "-2.5E-1", "4e+2"}},
        {"1e", {"1", "e"}},          // an exponent needs digits
        {"2e-x", {"2", "e", "-", "x"}},
        {"+5\t\n;7", {"5", "7"}},     // '+' and any other byte separate
        {"-", {"-"}},
        {"1.", {"1."}},
        {"", {}},
        {std::string("M1\0 2", 5), {"M", "1"}}, // the text ends at its first zero byte
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(SvgPathTokens, CommandLetters)
{
    struct Case {
        const char* token;
        CBezierPath::TSVGCommand cmd;
        bool relative;
    } const cases[] = {
        {"M", CBezierPath::SVG_MOVE, false},       {"m", CBezierPath::SVG_MOVE, true},
        {"L", CBezierPath::SVG_LINE, false},       {"l", CBezierPath::SVG_LINE, true},
        {"H", CBezierPath::SVG_HLINE, false},      {"h", CBezierPath::SVG_HLINE, true},
        {"V", CBezierPath::SVG_VLINE, false},      {"v", CBezierPath::SVG_VLINE, true},
        {"C", CBezierPath::SVG_CUBIC, false},      {"c", CBezierPath::SVG_CUBIC, true},
        {"S", CBezierPath::SVG_SMOOTH_CUBIC, false}, {"s", CBezierPath::SVG_SMOOTH_CUBIC, true},
        {"Q", CBezierPath::SVG_QUAD, false},       {"q", CBezierPath::SVG_QUAD, true},
        {"T", CBezierPath::SVG_SMOOTH_QUAD, false}, {"t", CBezierPath::SVG_SMOOTH_QUAD, true},
        {"Z", CBezierPath::SVG_CLOSE, false},      {"z", CBezierPath::SVG_CLOSE, false},
        {"A", CBezierPath::SVG_NONE, false},       {"e", CBezierPath::SVG_NONE, false},
        {"ML", CBezierPath::SVG_NONE, false},      {"", CBezierPath::SVG_NONE, false},
    };
    for (const Case& c : cases) {
        bool relative = !c.relative;
        EXPECT_EQ(CBezierPath::SVG_Command(c.token, relative), c.cmd) << c.token;
        EXPECT_EQ(relative, c.relative) << c.token;
    }
}

// ---------------------------------------------------------------------------
// Reading well-formed data

TEST(SvgPathReader, CommandsBuildTheirSegments)
{
    struct Case {
        const char* text;
        std::vector<Seg> segments;
    } const cases[] = {
        {"M 0 0 L 10 5 L 0 10 L 3 5 Z",
         {Line(0, 0, 10, 5), Line(10, 5, 0, 10), Line(0, 10, 3, 5), Line(3, 5, 0, 0)}},
        {"m 1 1 l 2 0 l 0 2 z", {Line(1, 1, 3, 1), Line(3, 1, 3, 3), Line(3, 3, 1, 1)}},
        // Implicit repeats; pairs after a move-to are line-tos of its kind.
        {"M0 0 L 1 2 3 4", {Line(0, 0, 1, 2), Line(1, 2, 3, 4)}},
        {"M10 10 20 20", {Line(10, 10, 20, 20)}},
        {"m1 1 2 2 1 0", {Line(1, 1, 3, 3), Line(3, 3, 4, 3)}},
        {"M0 0 m 5 5 l 1 0", {Line(5, 5, 6, 5)}},
        {"M1 2 H 5 V 7 h -2 v -3", {Line(1, 2, 5, 2), Line(5, 2, 5, 7), Line(5, 7, 3, 7),
                                    Line(3, 7, 3, 4)}},
        // Number forms: exponents, leading points, signs as separators.
        {"M0 0L1e3 0", {Line(0, 0, 1000, 0)}},
        {"M-2.5E-1,.5L10-5", {Line(-0.25, 0.5, 10, -5)}},
        {"M1.5.5L+2 1e+1", {Line(1.5, 0.5, 2, 10)}},
        {"M0 0 L 1. 2", {Line(0, 0, 1, 2)}},
        // Cubics, absolute and relative, and smooth continuations.
        {"M1 1 C 2 3 4 5 6 7", {Cubic(P(1, 1), P(2, 3), P(4, 5), P(6, 7))}},
        {"M1 1 c 1 2 3 4 5 6", {Cubic(P(1, 1), P(2, 3), P(4, 5), P(6, 7))}},
        {"M0 0 C 1 2 3 4 5 5 S 9 8 10 10",
         {Cubic(P(0, 0), P(1, 2), P(3, 4), P(5, 5)), Cubic(P(5, 5), P(7, 6), P(9, 8), P(10, 10))}},
        {"M0 0 C 1 2 3 4 5 5 s 4 3 5 5",
         {Cubic(P(0, 0), P(1, 2), P(3, 4), P(5, 5)), Cubic(P(5, 5), P(7, 6), P(9, 8), P(10, 10))}},
        // S after anything but a cubic starts at the current point.
        {"M0 0 L 5 5 S 9 8 10 10", {Line(0, 0, 5, 5), Cubic(P(5, 5), P(5, 5), P(9, 8), P(10, 10))}},
        {"M0 0 Q 2 4 4 0 S 6 1 8 0",
         {Quad(P(0, 0), P(2, 4), P(4, 0)), Cubic(P(4, 0), P(4, 0), P(6, 1), P(8, 0))}},
        {"M0 0 C 1 2 3 4 5 5 M 20 20 S 25 25 30 20",
         {Cubic(P(0, 0), P(1, 2), P(3, 4), P(5, 5)), Cubic(P(20, 20), P(20, 20), P(25, 25), P(30, 20))}},
        // Quadratics, raised exactly, and their smooth continuations.
        {"M0 0 Q 3 6 6 0", {Quad(P(0, 0), P(3, 6), P(6, 0))}},
        {"M1 1 q 3 6 6 0", {Quad(P(1, 1), P(4, 7), P(7, 1))}},
        {"M0 0 Q 3 6 6 0 T 12 0", {Quad(P(0, 0), P(3, 6), P(6, 0)), Quad(P(6, 0), P(9, -6), P(12, 0))}},
        {"M0 0 Q 3 6 6 0 t 6 0 t 6 0",
         {Quad(P(0, 0), P(3, 6), P(6, 0)), Quad(P(6, 0), P(9, -6), P(12, 0)),
          Quad(P(12, 0), P(15, 6), P(18, 0))}},
        // T after anything but a quadratic is a straight line, as a quadratic.
        {"M0 0 T 6 3", {Quad(P(0, 0), P(0, 0), P(6, 3))}},
        {"M0 0 C 1 2 3 4 5 5 T 9 9",
         {Cubic(P(0, 0), P(1, 2), P(3, 4), P(5, 5)), Quad(P(5, 5), P(5, 5), P(9, 9))}},
    };
    for (const Case& c : cases) {
        CBezierPath path;
        EXPECT_TRUE(path.SVG_Path(c.text)) << c.text;
        ExpectSegments(path, c.segments, c.text);
    }
}

TEST(SvgPathReader, QuadraticElevationIsExact)
{
    // The cubic must trace the quadratic (1-t)^2 P0 + 2t(1-t) Q + t^2 P2 itself.
    const P p0(-3, 2), q(7, 11), p2(12, -4);
    CBezierPath path;
    ASSERT_TRUE(path.SVG_Path("M -3 2 Q 7 11 12 -4"));
    ASSERT_EQ(path.Num(), 1);
    for (int k = 0; k <= 20; ++k) {
        const double t = k / 20.0, u = 1 - t;
        double x, y;
        path.GetPos(0, t, &x, &y);
        EXPECT_NEAR(x, u * u * p0.x + 2 * t * u * q.x + t * t * p2.x, 1e-12) << t;
        EXPECT_NEAR(y, u * u * p0.y + 2 * t * u * q.y + t * t * p2.y, 1e-12) << t;
    }
    ExpectSegments(path, {Cubic(p0, P(-3 + 2.0 / 3 * 10, 2 + 2.0 / 3 * 9),
                                P(12 + 2.0 / 3 * -5, -4 + 2.0 / 3 * 15), p2)},
                   "elevation");
}

TEST(SvgPathReader, SubPathsAndFlattenedOutline)
{
    CBezierPath path;
    ASSERT_TRUE(path.SVG_Path("M 0 0 L 10 0 L 10 10 L 0 10 Z M 20 20 l 5 0 0 5 z"));
    EXPECT_EQ(path.Num(), 7);
    EXPECT_TRUE(path.ManyPath());
    std::vector<std::vector<P>> parts;
    ASSERT_TRUE(path.ExportVertex(parts));
    ASSERT_EQ(parts.size(), 2u);
    const std::vector<P> square = {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)};
    const std::vector<P> triangle = {P(20, 20), P(25, 20), P(25, 25), P(20, 20)};
    ASSERT_EQ(parts[0].size(), square.size());
    ASSERT_EQ(parts[1].size(), triangle.size());
    for (size_t i = 0; i < square.size(); ++i) {
        EXPECT_EQ(parts[0][i].x, square[i].x);
        EXPECT_EQ(parts[0][i].y, square[i].y);
    }
    for (size_t i = 0; i < triangle.size(); ++i) {
        EXPECT_EQ(parts[1][i].x, triangle[i].x);
        EXPECT_EQ(parts[1][i].y, triangle[i].y);
    }

    ASSERT_TRUE(path.SVG_Path("M 0 0 L 10 0 L 10 10 L 0 10 Z"));
    const FRECT r = path.Rect();
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, 0.0);
    EXPECT_EQ(r.width, 10.0);
    EXPECT_EQ(r.height, 10.0);
    EXPECT_FALSE(path.ManyPath());
}

TEST(SvgPathReader, ReadingResetsThePath)
{
    CBezierPath path;
    path.SetM(50, 50);
    path.AddL(60, 60);
    // Relative data starts from the origin again, not from (60, 60).
    ASSERT_TRUE(path.SVG_Path("m 1 1 l 1 0"));
    ExpectSegments(path, {Line(1, 1, 2, 1)}, "reset");
}

TEST(SvgPathReader, NumbersIgnoreTheUserLocale)
{
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Comma));
    CBezierPath path;
    const bool ok = path.SVG_Path("M 0.5 1.25 L 1000.5 2e-1");
    std::locale::global(saved);
    EXPECT_TRUE(ok);
    ExpectSegments(path, {Line(0.5, 1.25, 1000.5, 0.2)}, "locale");
}

// ---------------------------------------------------------------------------
// Malformed data

TEST(SvgPathReader, MalformedDataFailsAndKeepsEarlierSegments)
{
    struct Case {
        std::string text;
        int segments; // kept from before the fault
    } const cases[] = {
        {"", 0},
        {", ,", 0},
        {"M0 0A5 5 0 0 1 10 10", 0},       // arcs are not supported
        {"M0 0 L1 1 X 2 2", 1},            // unknown letter
        {"M0 0 L 1 1e", 1},                // the 'e' is a letter, not an exponent
        {"M0 0 L 5", 0},                   // incomplete group at the end
        {"M0 0 L 5 M 1 1", 0},             // incomplete group before a letter
        {"M0 0 C 1 2 3 4 5", 0},
        {"M0 0 L M 1 1 L 2 2", 0},         // a command without numbers
        {"M0 0 L 1 1 H", 1},
        {"M", 0},
        {"5 5 M 0 0 L 1 1", 0},            // numbers before any command
        {"M0 0 L 1 1 Z 5 5", 2},           // numbers after a close
        {"M - 5", 0},                      // a lone sign
        {"M0 0 L . 5", 0},                 // a lone point
        {"M0 0 L -. 5", 0},
        {"M0 0 L 1 nan", 0},
        {"M0 0 L inf 0", 0},
        {"M0 0 L 1 1 L 1e400 0", 1},       // out of the double range
        {"M0 0 L 2e9 0", 0},               // beyond the coordinate limit
        {"M0 0 l 6e8 0 l 6e8 0", 1},       // relative steps pass the limit
        {"M0 0 L -1e10 0", 0},
    };
    for (const Case& c : cases) {
        CBezierPath path;
        EXPECT_FALSE(path.SVG_Path(c.text)) << c.text;
        EXPECT_EQ(path.Num(), c.segments) << c.text;
    }
}

TEST(SvgPathReader, HugeInputIsRefusedWithBoundedWork)
{
    CBezierPath path;
    // Longer than the reader takes: refused before any parsing.
    std::string text = "M0 0";
    text.append(CBezierPath::MAX_SVG_TEXT, ' ');
    EXPECT_FALSE(path.SVG_Path(text));
    EXPECT_EQ(path.Num(), 0);

    // More segments than one path may hold: reading stops at the limit.
    text = "M0 0 L";
    for (int i = 0; i <= CBezierPath::MAX_SVG_SEGMENTS; ++i) text += i % 2 ? " 1 1" : " 0 0";
    ASSERT_LE(text.size(), CBezierPath::MAX_SVG_TEXT);
    EXPECT_FALSE(path.SVG_Path(text));
    EXPECT_EQ(path.Num(), CBezierPath::MAX_SVG_SEGMENTS);
    text.resize(text.size() - 4); // one segment fewer: exactly at the limit
    EXPECT_TRUE(path.SVG_Path(text));
    EXPECT_EQ(path.Num(), CBezierPath::MAX_SVG_SEGMENTS);

    // The widest curves the reader accepts still flatten with a bounded step count.
    ASSERT_TRUE(path.SVG_Path("M-1e9 -1e9 C 1e9 -1e9 -1e9 1e9 1e9 1e9"));
    EXPECT_EQ(path.SubdivNum(0), CBezierPath::MAX_SUBDIV);
    std::vector<P> line;
    EXPECT_TRUE(path.ExportVertex(line));
    EXPECT_LE(line.size(), size_t(CBezierPath::MAX_SUBDIV) + 1);
    int segment = -1;
    double t = -1;
    CBezierPath::NearestPos(&path, 0, 0, &segment, &t);
    EXPECT_EQ(segment, 0);
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 1.0);
}
