// The release of a shape, fill or selection tool commits one edit: a gesture through
// the edit context must leave the document exactly as the edit called directly with
// hand-worked arguments leaves a twin document, record the same undo step, and undo
// back to the document it started from.
#include "tests/_vazav/event/stroke_fixture.h"

#include "_vazav/edit/edit_frame_divide.h"
#include "_vazav/edit/edit_gradient.h"
#include "_vazav/edit/edit_path_pick.h"
#include "_vazav/edit/edit_select.h"
#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/edit/edit_shape_fill.h"
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/fill/bucket_action.h"
#include "_vazav/fill/select_wand.h"
#include "_vazav/layer/layer_vector.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/vector_object.h"
#include "zelk/core/outline_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace zelk::test::gesture_commit_test {

namespace {

// These bits are looked for in the value the release returns, combined with the update::
// constants. They stand apart from the colours and sizes below: a wrong value here fails the flag
// checks without touching the document comparison.
constexpr int32_t kObjectR = 0x80;
constexpr int32_t kChildR = 0x200;
// kFg is the colour a primary button fill is expected to leave and kBg the one for the secondary
// button. Both differ from the white and black that PaintRegions lays down, so a filled pixel
// can't be mistaken for an untouched one.
const TBpp32 kFg = MakeBpp32(0xFF2040C0u);
const TBpp32 kBg = MakeBpp32(0xFF10A030u);
const TBpp32 kWhite = MakeBpp32(0xFFFFFFFFu);
const TBpp32 kBlack = MakeBpp32(0xFF000000u);
// acos(-1) is pi, so this is 30 degrees in radians.
const double kTurn30 = std::acos(-1.0) / 6;

using TPoints = std::vector<CVector2<double>>;

// Tiles are 128 pixels on a side: the shift picks the tile and the mask the pixel within it, so x
// = 130 is pixel 2 of tile 1. If no tile is returned the write is dropped without a word. Nothing
// but the pixel changes, so the caller has to refresh whatever depends on it.
void PixelSet(CImageTile<CImage32>& image, int x, int y, TBpp32 c)
{
    if (CImage32* tile = image.TileAlloc(x >> 7, y >> 7)) tile->PixelSet(x & 127, y & 127, c);
}

// White with black columns at x = 50 and x = 100: three regions side by side.
void PaintRegions(NStrokeCanvas& c)
{
    CImageTile<CImage32>& img = c.layer->Img32();
    img.Fill(kWhite);
    for (int y = 0; y < img.Height(); ++y) {
        PixelSet(img, 50, y, kBlack);
        PixelSet(img, 100, y, kBlack);
    }
    // The pixels went straight into the tiles, past any edit, so the layer's bounds and the
    // document's copy are brought up to date by hand, bounds first, before a gesture works on
    // them.
    c.layer->UpdateBoundRect();
    c.doc.UpdateCopy();
}

// The selection value, 0 where there is no selection at all.
int SelectAt(const NStrokeCanvas& c, int x, int y)
{
    // A missing selection and an all-zero mask both read as 0, so the comparisons built on this
    // function treat the two states as equal.
    const CVazavSelect* s = c.doc.CurrentSelect();
    return s ? s->Mask().PixelGetAverage(x, y, 0).v : 0;
}

// Counts the pixels whose selection values differ. The loop runs over the size of a alone, so both
// canvases must have the same size; the tests get that by building them with the same arguments.
int SelectDiffer(const NStrokeCanvas& a, const NStrokeCanvas& b)
{
    int n = 0;
    for (int y = 0; y < a.doc.Height(); ++y)
        for (int x = 0; x < a.doc.Width(); ++x) n += SelectAt(a, x, y) != SelectAt(b, x, y);
    return n;
}

// A snapshot in row order that can be kept while the canvas changes. Comparing two with == shows
// whether an edit altered the selection and whether undo restored it.
std::vector<int> SelectValues(const NStrokeCanvas& c)
{
    std::vector<int> v;
    for (int y = 0; y < c.doc.Height(); ++y)
        for (int x = 0; x < c.doc.Width(); ++x) v.push_back(SelectAt(c, x, y));
    return v;
}

// A press, a hover and move per client pixel, and the release; the release's flags.
int32_t Drag(NStrokeCanvas& c, double x0, double y0, double x1, double y1, int button = ButtonPrimary)
{
    // Down has already placed the first point, so the moves start at the second. The begin() + 1
    // relies on Segment returning at least one point, also for a click, where both ends coincide.
    const NStrokeCanvas::TPoints points = NStrokeCanvas::Segment(x0, y0, x1, y1);
    c.Down(x0, y0, button);
    c.Moves(NStrokeCanvas::TPoints(points.begin() + 1, points.end()), button);
    // The pointer is put on the exact release point before the button goes up. OnMouseUp is then
    // called on the context itself, because its flags are the result of this function.
    c.ev->OnMouseHover(x1, y1, true);
    return c.ev->OnMouseUp(button, x1, y1, 1.0);
}

// The image rectangle seen on screen, as a turned view hands it on: the press and
// release image points rounded to whole pixels, their screen size, and the image
// point under the screen centre of the drag.
struct NTurnedRect {
    // x and y are the corner of an upright rectangle whose centre is the image point under the
    // middle of the drag. w and h are lengths measured on screen, never negative.
    double x, y, w, h;
};
// Constrained: the shorter screen side takes the longer one's length, its own sign
// kept (zero counting as negative).
void Square(double& a, double& b)
{
    // For example (40, -25) becomes (40, -40), and (3, 8) becomes (8, 8). With equal lengths the
    // second branch runs and leaves a nonzero pair as it was.
    if (std::fabs(a) > std::fabs(b)) b = b > 0 ? std::fabs(a) : -std::fabs(a);
    else a = a > 0 ? std::fabs(b) : -std::fabs(b);
}
// Works out by hand what a turned view should pass to the edit: client points to image, rounding
// there, back to client to measure the size, and the middle to image once more. The view must
// already have the turn that the gesture used.
NTurnedRect TurnedRect(CVazavView& view, double cx0, double cy0, double cx1, double cy1, bool square = false)
{
    double ix0, iy0, ix1, iy1;
    view.ClientToImage(cx0, cy0, ix0, iy0);
    view.ClientToImage(cx1, cy1, ix1, iy1);
    // ceil(v - 0.5) rounds to the nearest whole number with halves going down: 20.5 gives 20, 20.6
    // gives 21 and -0.5 gives -1. A plain round() would send 20.5 to 21 and shift the rectangle by
    // a pixel.
    ix0 = std::ceil(ix0 - 0.5), iy0 = std::ceil(iy0 - 0.5);
    ix1 = std::ceil(ix1 - 0.5), iy1 = std::ceil(iy1 - 0.5);
    double px, py, qx, qy, mx, my;
    view.ImageToClient(ix0, iy0, px, py);
    view.ImageToClient(ix1, iy1, qx, qy);
    // The size is taken from the rounded points, not from the client points passed in, so it can
    // differ slightly from the drag as drawn. Squaring comes before the middle is computed,
    // because it changes where the middle lies.
    double dx = qx - px, dy = qy - py;
    if (square) Square(dx, dy);
    const double w = std::fabs(dx), h = std::fabs(dy);
    // Half of the signed difference is added to the press point, so a constrained rectangle keeps
    // its corner at the press and grows towards the release.
    view.ClientToImage(px + dx / 2, py + dy / 2, mx, my);
    return {mx - w / 2, my - h / 2, w, h};
}

// The common start for a gesture canvas and its twin. A case's own setUp runs afterwards and may
// override these values, as the ellipse case does with the opacity. A selection is added just when
// there is none.
void SetUpCanvas(NStrokeCanvas& c)
{
    if (c.doc.SelectNum() == 0) c.doc.AddSelect(c.doc.Width(), c.doc.Height());
    c.control.SetColor(kFg);
    c.control.SetColorBG(kBg);
    c.control.shapeFill.opacity = 255;
    PaintRegions(c);
}

} // namespace

// Every case gets a fresh pair of canvases, so nothing carries over from one row to the next. A
// new row needs a setUp that is valid on both canvases and an edit whose arguments are worked out
// by hand, not read back from the gesture.
TEST(GestureCommit, EachToolsReleaseMatchesItsEditOnATwin)
{
    struct Case {
        const char* what;
        std::function<void(NStrokeCanvas&)> setUp;
        // The gesture on the canvas; the flags of its release.
        std::function<int32_t(NStrokeCanvas&)> gesture;
        // The edit on the twin; null: nothing may be recorded.
        std::function<void(NStrokeCanvas&)> edit;
        // The check masks the returned flags with this value: further bits pass unnoticed, and 0
        // checks nothing about the flags.
        int32_t flags; // all of these in the release's flags
    };
    const auto fillRect = [](NStrokeCanvas& c) { c.tool.SetFillRect(); };
    const auto selectRect = [](NStrokeCanvas& c) { c.tool.SetSelectRect(); };
    // The returned function runs after this call has ended, so the coordinates are captured by
    // value; a reference would dangle.
    const auto drag = [](double x0, double y0, double x1, double y1, int button = ButtonPrimary) {
        return [=](NStrokeCanvas& c) { return Drag(c, x0, y0, x1, y1, button); };
    };
    const auto brushShape = [](int mode) {
        return [mode](NStrokeCanvas& c) {
            c.tool.SetBrushPen();
            c.control.shapeStrokeMode = mode;
        };
    };
    // Fills both tables with a ramp that is easy to tell from a two-colour gradient: entry 0 is
    // pure blue, and at i = 0x8000 g is 128, giving red 128 and blue 127. g must stay within 255,
    // or it would spill into the alpha byte. The tables are allocated before they are written.
    const auto multiStop = [](NStrokeCanvas& c) {
        c.tool.SetGrad();
        c.control.gradColor = GradColorCustom;
        c.control.gradMap32.Allocate();
        c.control.gradMap64.Allocate();
        for (int i = 0; i < GRAD_TABLE_SIZE; ++i) {
            const uint32_t g = uint32_t(i) >> 8;
            c.control.gradMap32.Table()[i] = MakeBpp32(0xFF000000u | g << 16 | (255 - g));
            c.control.gradMap64.Table()[i] = MakeBpp64(0xFFFF000000000000ull | uint64_t(i) << 32);
        }
    };
    // Selects x and y from 20 up to 50, so the drags that begin at (30, 30) start inside it. The
    // step this may record isn't counted, since the step count is taken after setUp.
    const auto selection = [](NStrokeCanvas& c) {
        c.tool.SetSelectRect();
        EventSelectRect(*c.ev, 20, 20, 30, 30, 30, 30, SelectOpNew);
    };
    const int32_t filled = update::LAYER | kObjectR;
    // The rectangle and ellipse edits take a corner, the signed extent from it, and the same
    // extent without sign: a drag from (70, 80) to (20, 30) gives 70, 80, -50, -50, 50, 50. A null
    // edit means that the gesture must record no step.
    const Case cases[] = {
        {"fill rectangle", fillRect, drag(20, 30, 70, 80),
         [](NStrokeCanvas& t) { EventFillRect(*t.ev, 20, 30, 50, 50, 50, 50, kFg, 255); }, filled},
        {"fill rectangle dragged up and left", fillRect, drag(70, 80, 20, 30),
         [](NStrokeCanvas& t) { EventFillRect(*t.ev, 70, 80, -50, -50, 50, 50, kFg, 255); }, filled},
        {"fill frame rectangle",
         [](NStrokeCanvas& c) {
             c.tool.SetFillFrameRect();
             c.control.shapeFill.lineWidth = 4;
         },
         drag(20, 30, 70, 80),
         [](NStrokeCanvas& t) { EventFillFrameRect(*t.ev, 20, 30, 50, 50, 50, 50, kFg, 255); }, filled},
        {"fill ellipse at the fill opacity",
         [](NStrokeCanvas& c) {
             c.tool.SetFillEllipse();
             c.control.shapeFill.opacity = 120;
         },
         drag(20, 30, 90, 70),
         [](NStrokeCanvas& t) { EventFillEllipse(*t.ev, 20, 30, 70, 40, 70, 40, kFg, 120); }, filled},
        {"fill rectangle from the centre: 10 right, 5 down make 20 x 10 about the press",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             // The press is the middle, so the offset (10, 5) counts both ways: the corner is (60
             // - 10, 50 - 5) = (50, 45) and the size doubles to 20 x 10.
             c.control.shapeFill.dragOption1 = true;
         },
         drag(60, 50, 70, 55),
         [](NStrokeCanvas& t) { EventFillRect(*t.ev, 50, 45, 20, 10, 20, 10, kFg, 255); }, filled},
        {"fill rectangle constrained: (10, -3) becomes (10, -10)",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.control.shapeFill.dragOption2 = true;
         },
         drag(60, 50, 70, 47),
         [](NStrokeCanvas& t) { EventFillRect(*t.ev, 60, 50, 10, -10, 10, 10, kFg, 255); }, filled},
        {"fill rectangle constrained: (0, 5) becomes (-5, 5)",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.control.shapeFill.dragOption2 = true;
         },
         drag(60, 50, 60, 55), [](NStrokeCanvas& t) { EventFillRect(*t.ev, 60, 50, -5, 5, 5, 5, kFg, 255); },
         filled},
        {"fill rectangle on a 30 degree view takes the rectangle seen on screen",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.geo().SetRot(kTurn30);
         },
         drag(60, 50, 100, 75),
         [](NStrokeCanvas& t) {
             // setUp has turned the twin as well, so its view converts the client points just as
             // the gesture's view does.
             const NTurnedRect r = TurnedRect(t.view, 60, 50, 100, 75);
             EventFillRect(*t.ev, r.x, r.y, r.w, r.h, r.w, r.h, kFg, 255);
         },
         filled},
        {"fill rectangle constrained on a 30 degree view squares the rectangle seen on screen",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.control.shapeFill.dragOption2 = true;
             c.geo().SetRot(kTurn30);
         },
         drag(60, 50, 100, 65),
         [](NStrokeCanvas& t) {
             const NTurnedRect r = TurnedRect(t.view, 60, 50, 100, 65, true);
             EventFillRect(*t.ev, r.x, r.y, r.w, r.h, r.w, r.h, kFg, 255);
         },
         filled},
        {"fill rectangle with a key held that the tool does not take fills nothing",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.Press(key::Z);
         },
         drag(20, 30, 70, 80), nullptr, 0},
        {"right button fills with the background colour", fillRect, drag(20, 30, 70, 80, ButtonSecondary),
         [](NStrokeCanvas& t) { EventFillRect(*t.ev, 20, 30, 50, 50, 50, 50, kBg, 255); }, filled},
        {"a fill rectangle click fills nothing", fillRect, drag(20, 30, 20, 30), nullptr, 0},
        {"select rectangle", selectRect, drag(20, 30, 70, 80),
         [](NStrokeCanvas& t) { EventSelectRect(*t.ev, 20, 30, 50, 50, 50, 50, SelectOpNew); }, 0},
        {"select rectangle from pixel middles starts at the pressed pixel's corner", selectRect,
         drag(20.5, 30.5, 70.5, 80.5),
         [](NStrokeCanvas& t) { EventSelectRect(*t.ev, 20, 30, 50, 50, 50, 50, SelectOpNew); }, 0},
        {"fill rectangle from pixel middles dragged up and left", fillRect, drag(70.5, 80.5, 20.5, 30.5),
         [](NStrokeCanvas& t) { EventFillRect(*t.ev, 70, 80, -50, -50, 50, 50, kFg, 255); }, filled},
        {"select ellipse", [](NStrokeCanvas& c) { c.tool.SetSelectEllipse(); }, drag(20, 30, 90, 70),
         [](NStrokeCanvas& t) { EventSelectEllipse(*t.ev, 20, 30, 70, 40, 70, 40, SelectOpNew); }, 0},
        {"select rectangle from the centre",
         [](NStrokeCanvas& c) {
             c.tool.SetSelectRect();
             // The selection tools take this option from control.selection, while the fills above
             // take theirs from control.shapeFill.
             c.control.selection.dragOption1 = true;
         },
         drag(60, 50, 70, 55),
         [](NStrokeCanvas& t) { EventSelectRect(*t.ev, 50, 45, 20, 10, 20, 10, SelectOpNew); }, 0},
        {"select ellipse on a 30 degree view",
         [](NStrokeCanvas& c) {
             c.tool.SetSelectEllipse();
             c.geo().SetRot(kTurn30);
         },
         drag(60, 50, 100, 75),
         [](NStrokeCanvas& t) {
             const NTurnedRect r = TurnedRect(t.view, 60, 50, 100, 75);
             EventSelectEllipse(*t.ev, r.x, r.y, r.w, r.h, r.w, r.h, SelectOpNew);
         },
         0},
        {"right button with the right-button eyedropper on fills nothing",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.settings.SetRightSpoit(true);
         },
         drag(20, 30, 70, 80, ButtonSecondary), nullptr, 0},
        {"right button selects nothing", selectRect, drag(20, 30, 70, 80, ButtonSecondary), nullptr, 0},
        {"brush line between pixel centres", brushShape(1), drag(20, 30, 90, 50),
         [](NStrokeCanvas& t) {
             // The line runs through the middle of the pixel each end lies on: 20 and 20.5 are
             // both on pixel 20 and give 20.5.
             EventFillBrush(*t.ev, {{20.5, 30.5}, {90.5, 50.5}}, false, true);
         },
         0},
        {"brush line from pixel middles keeps them", brushShape(1), drag(20.5, 30.5, 90.5, 50.5),
         [](NStrokeCanvas& t) {
             EventFillBrush(*t.ev, {{20.5, 30.5}, {90.5, 50.5}}, false, true);
         },
         0},
        {"brush line started left of and above the picture starts at the pixel it is on",
         [brushShape](NStrokeCanvas& c) {
             brushShape(1)(c);
             c.geo().SetView(20, 20);
         },
         [](NStrokeCanvas& c) {
             // The client points are derived after setUp has scrolled the view, so the press lands
             // on the intended image point. At -5.5 the pixel is -6 and its middle is -5.5;
             // rounding towards zero would give pixel -5 and start the line at -4.5.
             double x0, y0, x1, y1;
             c.view.ImageToClient(-5.5, -3.5, x0, y0);
             c.view.ImageToClient(90.5, 50.5, x1, y1);
             return Drag(c, x0, y0, x1, y1);
         },
         [](NStrokeCanvas& t) {
             EventFillBrush(*t.ev, {{-5.5, -3.5}, {90.5, 50.5}}, false, true);
         },
         0},
        {"brush line with Shift turns straight, its length kept",
         [brushShape](NStrokeCanvas& c) {
             brushShape(1)(c);
             c.Press(key::Shift);
         },
         drag(20, 30, 90, 33),
         [](NStrokeCanvas& t) {
             // The drag (70, 3) is about 70.06 long. That whole length is laid along x, so the
             // line ends at about 90.56, not at 90.5.
             EventFillBrush(*t.ev, {{20.5, 30.5}, {20.5 + std::sqrt(70.0 * 70 + 3 * 3), 30.5}}, false, true);
         },
         0},
        {"brush rectangle", brushShape(4), drag(90, 70, 20, 30),
         [](NStrokeCanvas& t) {
             // The drag ran from bottom right to top left, yet the path starts at the top left
             // corner. The first corner is repeated to close it, and the coordinates stay whole,
             // without the half pixel of the lines.
             EventFillBrush(*t.ev, {{20, 30}, {90, 30}, {90, 70}, {20, 70}, {20, 30}}, false, false);
         },
         0},
        {"brush ellipse", brushShape(5), drag(20, 30, 90, 70),
         [](NStrokeCanvas& t) {
             CShape s;
             // The centre is the middle of the drag, (20 + 90) / 2 and (30 + 70) / 2. The sizes
             // are the drag's 70 and 40 less one.
             s.Ellipse(55, 50, 69, 39, 0);
             s.CloseVertex();
             EventFillBrush(*t.ev, s.m_vertex, false, false);
         },
         0},
        {"dot pen rectangle: x 10.4 .. 20.5, y 10.6 .. 20.2, dots of 2 outline 11 .. 19 x 12 .. 19",
         [](NStrokeCanvas& c) {
             c.tool.SetBrushDot();
             // Moving each side in by 1, half a dot, gives x 11.4 to 19.5 and y 11.6 to 19.2;
             // rounding with halves down gives the expected 11, 19, 12 and 19.
             c.control.DotInfo().m_prop.m_dotSize = 2;
             c.control.SetBrushInfo(&c.control.DotInfo());
             c.control.shapeStrokeMode = shape_stroke::Rect;
         },
         drag(10.4, 10.6, 20.5, 20.2),
         [](NStrokeCanvas& t) {
             EventFillBrush(*t.ev, {{11, 12}, {19, 12}, {19, 19}, {11, 19}, {11, 12}}, false, false);
         },
         0},
        {"gradient between pixel centres", [](NStrokeCanvas& c) { c.tool.SetGrad(); }, drag(10, 10, 100, 10),
         [](NStrokeCanvas& t) { EventFillGrad(*t.ev, 10.5, 10.5, 100.5, 10.5, nullptr); },
         update::LAYER | update::NAVI | kObjectR | kChildR},
        {"gradient from pixel middles keeps them", [](NStrokeCanvas& c) { c.tool.SetGrad(); },
         drag(10.5, 10.5, 100.5, 40.5),
         [](NStrokeCanvas& t) { EventFillGrad(*t.ev, 10.5, 10.5, 100.5, 40.5, nullptr); },
         update::LAYER | update::NAVI | kObjectR | kChildR},
        {"gradient with Shift turns straight",
         [](NStrokeCanvas& c) {
             c.tool.SetGrad();
             c.Press(key::Shift);
         },
         drag(10, 10, 100, 13),
         [](NStrokeCanvas& t) {
             EventFillGrad(*t.ev, 10.5, 10.5, 10.5 + std::sqrt(90.0 * 90 + 3 * 3), 10.5, nullptr);
         },
         update::LAYER | update::NAVI | kObjectR | kChildR},
        {"multi-stop gradient", multiStop, drag(10, 10, 100, 40),
         [](NStrokeCanvas& t) { EventFillGrad2(*t.ev, 10.5, 10.5, 100.5, 40.5, nullptr); },
         update::LAYER | update::NAVI | kObjectR | kChildR},
        {"gradient with space held draws nothing but still refreshes",
         [](NStrokeCanvas& c) {
             c.tool.SetGrad();
             c.Press(key::Space);
         },
         drag(10, 10, 100, 10), nullptr, update::LAYER | update::NAVI | kObjectR | kChildR},
        {"wand", [](NStrokeCanvas& c) { c.tool.SetSelectWand(); }, drag(20, 60, 20, 60),
         [](NStrokeCanvas& t) { EventSelectWand(*t.ev, 20, 60, SelectOpNew, 0, nullptr); }, 0},
        {"wand at a pixel's middle", [](NStrokeCanvas& c) { c.tool.SetSelectWand(); },
         drag(50.5, 60.5, 50.5, 60.5),
         [](NStrokeCanvas& t) { EventSelectWand(*t.ev, 50, 60, SelectOpNew, 0, nullptr); }, 0},
        {"wand with Shift adds to the selection",
         [](NStrokeCanvas& c) {
             c.tool.SetSelectWand();
             // This selection lies in the right region, far from the click in the left one, so a
             // wand that replaced instead of adding would show up as a difference from the twin.
             EventSelectRect(*c.ev, 120, 20, 20, 20, 20, 20, SelectOpNew);
             c.Press(key::Shift);
         },
         drag(20, 60, 20, 60),
         [](NStrokeCanvas& t) { EventSelectWand(*t.ev, 20, 60, SelectOpAdd, 0, nullptr); }, 0},
        {"wand with space held at the press selects nothing",
         [](NStrokeCanvas& c) {
             c.tool.SetSelectWand();
             c.Press(key::Space);
         },
         drag(20, 60, 20, 60), nullptr, 0},
        {"bucket click", [](NStrokeCanvas& c) { c.tool.SetFillBucket(); }, drag(20, 60, 20, 60),
         [](NStrokeCanvas& t) {
             CImageTile<CImage8> mask;
             mask.Resize(t.doc.Width(), t.doc.Height());
             EventFillBucket(*t.ev, 20, 60, kFg, &mask);
         },
         update::LAYER | update::OBJECT | update::NAVI_R},
        {"bucket at a pixel's middle just left of a black column fills the left region",
         [](NStrokeCanvas& c) { c.tool.SetFillBucket(); }, drag(49.5, 60.5, 49.5, 60.5),
         [](NStrokeCanvas& t) {
             // The fill may start at any point of the left region. Rounded up, 49.5 would be the
             // black column at 50, so the match shows that the gesture rounds down.
             CImageTile<CImage8> mask;
             mask.Resize(t.doc.Width(), t.doc.Height());
             EventFillBucket(*t.ev, 20, 60, kFg, &mask);
         },
         update::LAYER | update::OBJECT | update::NAVI_R},
        {"bucket drag fills each region it crosses once", [](NStrokeCanvas& c) { c.tool.SetFillBucket(); },
         drag(20, 60, 130, 60),
         [](NStrokeCanvas& t) {
             // One mask serves all three calls, as in a single gesture. The points 20, 75 and 130
             // lie in the three regions, and the black columns crossed on the way add no step of
             // their own.
             CImageTile<CImage8> mask;
             mask.Resize(t.doc.Width(), t.doc.Height());
             EventFillBucket(*t.ev, 20, 60, kFg, &mask);
             EventFillBucket(*t.ev, 75, 60, kFg, &mask);
             EventFillBucket(*t.ev, 130, 60, kFg, &mask);
         },
         0},
        {"bucket drag without the drag fill fills the press region at release",
         [](NStrokeCanvas& c) {
             c.tool.SetFillBucket();
             c.control.bucket.mobile = false;
         },
         drag(20, 60, 130, 60),
         [](NStrokeCanvas& t) {
             CImageTile<CImage8> mask;
             mask.Resize(t.doc.Width(), t.doc.Height());
             EventFillBucket(*t.ev, 20, 60, kFg, &mask);
         },
         update::LAYER | update::OBJECT | update::NAVI_R},
        {"a drag inside the selection moves it and does not replace it", selection, drag(30, 30, 45, 40),
         [](NStrokeCanvas& t) { EventSelectMove(*t.ev, 15, 10); }, 0},
        {"a click inside the selection selects the empty rectangle and moves nothing", selection,
         drag(30, 30, 30, 30),
         [](NStrokeCanvas& t) { EventSelectRect(*t.ev, 30, 30, 0, 0, 0, 0, SelectOpNew); }, 0},
    };
    for (const Case& k : cases) {
        // Both canvases are built before any setUp runs, because the constructor clears the key
        // state and would release a key that setUp holds.
        NStrokeCanvas c(Layer32Bpp), twin(Layer32Bpp);
        SetUpCanvas(c);
        SetUpCanvas(twin);
        k.setUp(c);
        k.setUp(twin);
        // The baselines are taken after setUp, so steps and selections made there belong to the
        // starting state and must survive the undo below.
        const int stepsBefore = c.undo.Count();
        CImageTile<CImage32> before;
        before.Copy(c.layer->Img32());
        const std::vector<int> selectBefore = SelectValues(c);

        const int32_t flags = k.gesture(c);
        EXPECT_EQ(flags & k.flags, k.flags) << k.what;
        if (k.edit) k.edit(twin);
        // Keys held by setUp stay down through the gesture and are let go here, ahead of the undo.
        KeyEventClear();
        const int steps = c.undo.Count() - stepsBefore;
        // The count from c serves for the twin too, since both went through the same setup.
        EXPECT_EQ(steps, twin.undo.Count() - stepsBefore) << k.what;
        EXPECT_EQ(steps > 0, bool(k.edit)) << k.what;
        if (steps > 0) {
            EXPECT_STREQ(c.LastStepName(), twin.LastStepName()) << k.what;
            // Without this, a gesture and an edit that both did nothing would agree and pass.
            EXPECT_GT(Differ(c.layer->Img32(), before) + int(SelectValues(c) != selectBefore), 0) << k.what;
        }
        EXPECT_EQ(Differ(c.layer->Img32(), twin.layer->Img32()), 0) << k.what;
        EXPECT_EQ(SelectDiffer(c, twin), 0) << k.what;
        EXPECT_FALSE(c.ev->Mouse()->SelectMoving()) << k.what;

        for (int i = 0; i < steps; ++i) c.Undo();
        EXPECT_EQ(Differ(c.layer->Img32(), before), 0) << k.what;
        EXPECT_TRUE(SelectValues(c) == selectBefore) << k.what;
    }
}

// The bucket fills at release on a click, and nothing while a second pointer is
// down or while another tool is current.
TEST(GestureCommit, TheBucketFillsOnceAtReleaseAndOnlyWithOnePointer)
{
    struct Case {
        const char* what;
        bool bucket, multiPointer;
        int steps;
    };
    const Case cases[] = {
        {"bucket", true, false, 1},
        {"second pointer down", true, true, 0},
        {"another tool", false, false, 0},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        SetUpCanvas(c);
        if (k.bucket) c.tool.SetFillBucket();
        else c.tool.SetSelectPolygon();
        c.ev->Mouse()->SetMultiPointer(k.multiPointer);
        c.Down(20, 60);
        // The pointer stays within three pixels of the press, short of the distance that starts a
        // drag fill, so a step at this point would mean that the bucket fired too early.
        c.Moves({{21, 60}, {22, 61}});
        EXPECT_EQ(c.undo.Count(), 0) << k.what;
        c.Up(22, 61);
        EXPECT_EQ(c.undo.Count(), k.steps) << k.what;
        EXPECT_EQ(c.layer->Img32().PixelGetAverage(20, 60, 0) == kFg, k.steps > 0) << k.what;
        // The middle region must stay white in every row: a fill must not leak across the black
        // column.
        EXPECT_EQ(c.layer->Img32().PixelGetAverage(75, 60, 0) == kWhite, true) << k.what;
    }
}

// The path tool's rubber band picks the vector objects inside it: replaced without
// a key, added to with Shift, toggled with Control. Both objects start selected.
TEST(GestureCommit, ThePathToolsRubberBandPicksObjects)
{
    struct Case {
        const char* what;
        int key; // 0 none
        int mode;
        const char* picked;
    };
    const Case cases[] = {
        {"replace", 0, PathPickReplace, "0"},
        {"add with Shift", key::Shift, PathPickAdd, "0 1"},
        {"toggle with Control", key::Control, PathPickToggle, "1"},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(LayerVector), twin(LayerVector);
        for (NStrokeCanvas* d : {&c, &twin}) {
            d->tool.SetPath();
            // The first frame spans 10 to 40 and lies inside the band from 5 to 60; the second
            // starts at x = 100 and lies outside. So replacing drops object 1, adding keeps both,
            // and toggling deselects object 0.
            d->doc.AddVector(d->layer, 0)->SetFrameRect(10, 10, 30, 30, 1);
            d->doc.AddVector(d->layer, 1)->SetFrameRect(100, 60, 40, 40, 1);
            CVazavLayerVector::TObjectList& list = d->layer->Vector().List();
            list.select_only(1);
            list.set_selected(0, true);
        }
        if (k.key) c.Press(k.key);
        const int32_t flags = Drag(c, 5, 5, 60, 60);
        KeyEventClear();
        EXPECT_EQ(flags & kObjectR, kObjectR) << k.what;
        // The band is passed as a corner and a size, so the drag to (60, 60) becomes 55 x 55.
        EventPathRect(*twin.ev, 5, 5, 55, 55, k.mode);
        auto picked = [](NStrokeCanvas& d) {
            std::string s;
            CVazavLayerVector::TObjectList& list = d.layer->Vector().List();
            for (int i = 0; i < list.count(); ++i)
                if (list.selected(i)) s += (s.empty() ? "" : " ") + std::to_string(i);
            return s;
        };
        EXPECT_EQ(picked(c), picked(twin)) << k.what;
        if (k.picked) {
            EXPECT_EQ(picked(c), k.picked) << k.what;
        }
    }
}

// A press left of the window, over the canvas scrolled out of view, is refused: the
// drag after it fills nothing, however far it goes.
TEST(GestureCommit, ABucketDragAfterARefusedPressFillsNothing)
{
    NStrokeCanvas c(Layer32Bpp);
    SetUpCanvas(c);
    c.tool.SetFillBucket();
    c.geo().SetView(-30, 0);
    double ix = 0, iy = 0;
    c.view.ClientToImage(-5, 60, ix, iy);
    // Makes sure that the press is over the left region of the canvas. Otherwise the test could
    // pass merely because the point missed the picture.
    ASSERT_TRUE(ix >= 0 && ix < 50) << ix;
    c.Down(-5, 60);
    c.Moves(NStrokeCanvas::Segment(0, 60, 100, 60));
    c.Up(100, 60);
    EXPECT_EQ(c.undo.Count(), 0);
    EXPECT_TRUE(c.layer->Img32().PixelGetAverage(int(ix), 60, 0) == kWhite);
}

// Each region a drag fill crosses is filled once, also when the fill leaves its
// colour as it was: what the gesture filled is not filled again.
TEST(GestureCommit, ABucketDragFillsEachRegionOnceWhateverTheColour)
{
    // Filling white with white leaves the pixels as they were, so colour can't tell which regions
    // are done. Three steps are still expected, one for each region.
    for (const TBpp32 colour : {kFg, kWhite}) {
        NStrokeCanvas c(Layer32Bpp);
        SetUpCanvas(c);
        c.control.SetColor(colour);
        c.tool.SetFillBucket();
        Drag(c, 20, 60, 130, 60);
        EXPECT_EQ(c.undo.Count(), 3) << std::hex << colour.argb;
    }
}

// The drag fill starts once the pointer is 10 client pixels from the press, with the
// press region first, and then fills each further region once.
TEST(GestureCommit, TheBucketDragFillStartsTenPixelsOut)
{
    NStrokeCanvas c(Layer32Bpp);
    SetUpCanvas(c);
    c.tool.SetFillBucket();
    c.Down(20, 60);
    // 29.9 is 9.9 pixels from the press and must do nothing; 30 is exactly 10 away and starts the
    // fill.
    c.Moves({{29, 60}, {29.9, 60}});
    EXPECT_EQ(c.undo.Count(), 0);
    c.Moves({{30, 60}});
    EXPECT_EQ(c.undo.Count(), 1);
    EXPECT_TRUE(c.layer->Img32().PixelGetAverage(20, 60, 0) == kFg);
    c.Moves(NStrokeCanvas::Segment(30, 60, 75, 60));
    EXPECT_EQ(c.undo.Count(), 2);
    // Back across the filled regions: nothing more.
    c.Moves(NStrokeCanvas::Segment(75, 60, 10, 60));
    EXPECT_EQ(c.undo.Count(), 2);
    // A click fills at release, but here the drag has already filled, so the release must add no
    // step.
    c.Up(10, 60);
    EXPECT_EQ(c.undo.Count(), 2);
    EXPECT_TRUE(c.layer->Img32().PixelGetAverage(130, 60, 0) == kWhite);
}

// The divide tool cuts the frame under its line as the division called directly.
TEST(GestureCommit, TheDivideLineCutsTheFrameItCrosses)
{
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        // The line the division gets: the drag's end turned straight.
        int ex0, ey0, ex1, ey1;
    };
    // In the second row 4 across and 113 down is about 2 degrees off vertical, so the end's x goes
    // back to 80.
    const Case cases[] = {
        {"vertical", 80, 5, 80, 115, 80, 5, 80, 115},
        {"two degrees off vertical turns straight", 80, 5, 84, 118, 80, 5, 80, 118},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(LayerVector), twin(LayerVector);
        for (NStrokeCanvas* d : {&c, &twin}) {
            d->tool.SetDiv();
            // The frame covers x 10 to 150 and y 10 to 110, so both lines enter above it and leave
            // below it.
            d->doc.AddVector(d->layer, 0)->SetFrameRect(10, 10, 140, 100, 1);
        }
        const int32_t flags = Drag(c, k.x0, k.y0, k.x1, k.y1);
        EXPECT_EQ(flags & (update::LAYER | update::NAVI_R | kObjectR), update::LAYER | update::NAVI_R | kObjectR);
        ASSERT_TRUE(EventDivFrame(*twin.ev, k.ex0, k.ey0, k.ex1, k.ey1, false)) << k.what;
        CVazavLayerVector::TObjectList& got = c.layer->Vector().List();
        CVazavLayerVector::TObjectList& want = twin.layer->Vector().List();
        ASSERT_EQ(got.count(), want.count()) << k.what;
        ASSERT_EQ(got.count(), 2) << k.what;
        for (int i = 0; i < got.count(); ++i) {
            const NRECT a = got.item(i)->Rect(), b = want.item(i)->Rect();
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height) << k.what << i;
        }
        EXPECT_STREQ(c.LastStepName(), twin.LastStepName()) << k.what;
        // The division is one step: a single undo must bring back the one frame.
        c.Undo();
        EXPECT_EQ(c.layer->Vector().List().count(), 1) << k.what;
    }
}

} // namespace zelk::test::gesture_commit_test
