/*
 * Composes the view of a 3D scene and turns mouse input into changes of the camera, the selection
 * and the current object. UpdateView is the centre: it renders picture and shadows into two
 * images, merges them into the view image and adds the rotation tracks. A press records the button
 * and position and then runs OnMouseMove, which applies each further movement relative to the last
 * one until the release clears the drag state. OnResize has to size the images before an update
 * can show anything. Drag and wheel steps grow with the camera distance.
 */
#include "zelk/scene3d/scene3d_view.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/blend/image_blit.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/angle.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/libzelk_sys.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr double kPi = 3.14159265358979323846;

const TBpp32 kBlack = MakeBpp32(0xFF000000u);
const TBpp32 kWhite = MakeBpp32(0xFFFFFFFFu);
const TBpp32 kRed = MakeBpp32(0xFFFF0000u);

// The outline of a w x h rectangle at (x, y): top and bottom rows whole, the sides
// between them, so no corner is drawn twice.
void DrawFrame(CImage32* image, int x, int y, int w, int h, uint8_t opacity)
{
    // A width or height below 2 still puts the far side one pixel away. Drawing a corner twice
    // would show at partial opacity, because the second blend darkens it further.
    const int right = x + (w < 2 ? 1 : w - 1), bottom = y + (h < 2 ? 1 : h - 1);
    DrawLine(image, x, y, right, y, kBlack, opacity);
    DrawLine(image, x, bottom, right, bottom, kBlack, opacity);
    DrawLine(image, x, y + 1, x, bottom - 1, kBlack, opacity);
    DrawLine(image, right, y + 1, right, bottom - 1, kBlack, opacity);
}

bool IsCamera(const CObject3D* o) { return o->kind == Primitive3DCamera; }

// A step from a table of strict upper bounds on |distance|.
template <size_t N>
double Step(double distance, const double (&limits)[N], const double (&steps)[N + 1])
{
    // The limits must ascend, and a distance equal to a limit belongs to the next step: for
    // correctObjectMove 299 gives 0.25 and 300 gives 1. The sign is ignored, and a distance that
    // is not a number takes the last step.
    const double d = std::fabs(distance);
    for (size_t i = 0; i < N; ++i)
        if (d < limits[i]) return steps[i];
    return steps[N];
}

} // namespace

CScene3DView::CScene3DView(CScene3D* s, double mag) : scene(s), uiMag(mag) {}

NRECT CScene3DView::ImgRect(int w, int h) const { return FitRect(w, h, docRect.width, docRect.height); }

void CScene3DView::OnResize(QPainter* painter, int w, int h)
{
    // Picture and shadow must have the same size, since UpdateView uses the picture's width and
    // height to render and copy both.
    const NRECT r = ImgRect(w, h);
    colorImage.Resize(r.width, r.height);
    shadowImage.Resize(r.width, r.height);
    viewImage.Resize(w, h);
    UpdateView(painter);
}

CObject3D* CScene3DView::Current() const
{
    // A non-null result also proves that scene and its list exist, which UpdateView and
    // OnMouseMove rely on without testing again.
    return scene && scene->objects ? scene->objects->Active() : nullptr;
}

void CScene3DView::UpdateView(QPainter* painter)
{
    const CObject3D* current = Current();
    // Without a current object the view image keeps its previous content and is not displayed.
    if (!current) return;
    colorImage.Fill(kWhite);
    if (background) {
        CBltInfo<TBpp32> info;
        info.type = TBltType::NormalDA;
        info.opacity = 255;
        BltRect(&info, colorImage, 0, 0, *background, 0, 0, background->Width(), background->Height());
    }
    // Red is the key colour of the blit below, so every pixel that no shadow covers stays out of
    // the view.
    shadowImage.Fill(kRed);
    scene->SetAim();
    const int w = colorImage.Width(), h = colorImage.Height();
    scene->Rasterlize(&colorImage, &shadowImage, NRECT(0, 0, w, h));

    const int a = PictureX(), b = PictureY();
    FillCheckerAround(a, b, w, h);
    CBltInfo<TBpp32> copy;
    copy.type = TBltType::Copy;
    BltRect(&copy, viewImage, a, b, colorImage, 0, 0, w, h);
    // Shadows are gathered in their own image and blended once, at 16 of 255. Overlapping shadows
    // therefore do not darken the picture twice.
    CBltInfo<TBpp32> key;
    key.type = TBltType::Key;
    key.keyColor = kRed;
    key.opacity = 16;
    BltRect(&key, viewImage, a, b, shadowImage, 0, 0, w, h);
    DrawFrame(&viewImage, a, b, w, h, 128);

    if (mode == ModeRotate && !current->IsStage() && !IsCamera(current)) DrawTracks(current);
    // With no painter the view image is still brought up to date, ready for a later Display.
    if (painter) Display(painter);
}

void CScene3DView::FillCheckerAround(int a, int b, int w, int h)
{
    // Cells of 8 pixels: the checker's size is the period of two cells. Only the
    // bands around the picture are filled; the picture covers the rest.
    const TBpp32 c1 = MakeBpp32(0xFFD0D0D0u), c2 = MakeBpp32(0xFFE8E8E8u);
    const int W = viewImage.Width(), H = viewImage.Height();
    // Clamping to the view, and the far edge to the near one, keeps every band's size from going
    // negative. A picture at b = -10 with h = 120 in a view 100 high gives top 0 and bottom 100,
    // so no band above or below is filled.
    const int top = std::clamp(b, 0, H), bottom = std::clamp(b + h, top, H);
    const int left = std::clamp(a, 0, W), right = std::clamp(a + w, left, W);
    if (top > 0) viewImage.FillChecker(0, 0, W, top, c1, c2, 16, 0, 0);
    if (bottom < H) viewImage.FillChecker(0, bottom, W, H - bottom, c1, c2, 16, 0, 0);
    // The side bands span only the rows between top and bottom, as the corners were filled with
    // the full-width bands.
    if (left > 0) viewImage.FillChecker(0, top, left, bottom - top, c1, c2, 16, 0, 0);
    if (right < W) viewImage.FillChecker(right, top, W - right, bottom - top, c1, c2, 16, 0, 0);
}

void CScene3DView::DrawTracks(const CObject3D* object)
{
    // The order matters: the loop below treats index 1 as the vertical track.
    const NRECT tracks[3] = {RotateTrackX(), RotateTrackY(), RotateTrackZ()};
    for (const NRECT& t : tracks) viewImage.Fill(&t, kWhite, 255);
    // Ticks at the quarters, the middle one longer.
    for (int i = 0; i < 3; ++i) {
        const NRECT& t = tracks[i];
        const bool vertical = i == 1;
        const int q = (vertical ? t.height : t.width) / 4;
        const int offsets[4] = {0, q, 2 * q, 3 * q};
        for (int k = 0; k < 4; ++k) {
            const int len = k == 2 ? 6 : 4;
            if (vertical)
                viewImage.DrawXLine(t.x, t.x + len, t.y + offsets[k], kBlack, 128);
            else
                DrawYLine(viewImage, t.x + offsets[k], t.y, t.y + len, kBlack, 128);
        }
    }
    const NRECT& tx = tracks[0];
    const NRECT& ty = tracks[1];
    const NRECT& tz = tracks[2];
    if (!object->billboard) {
        // The middle of the track is angle zero and its full length one turn. The minus sign
        // mirrors the one in OnMouseMove: with a width of 180, ry of 90 degrees puts the marker 45
        // pixels left of the middle.
        const int x = tx.x + tx.width / 2 - int(tx.width * (Deg(object->ry) / 360.0));
        DrawYLine(viewImage, x, tx.y, tx.y + tx.height - 1, kRed, 255);
    }
    {
        // Here positive angles go down from the middle, matching the unnegated TrackAngle in
        // OnMouseMove.
        const int y = ty.y + ty.height / 2 + int(ty.height * (Deg(object->rx) / 360.0));
        viewImage.DrawXLine(ty.x, ty.x + ty.width - 1, y, kRed, 255);
    }
    {
        const int x = tz.x + tz.width / 2 + int(tz.width * (Deg(object->rz) / 360.0));
        DrawYLine(viewImage, x, tz.y, tz.y + tz.height - 1, kRed, 255);
    }
    for (const NRECT& t : tracks) DrawFrame(&viewImage, t.x, t.y, t.width, t.height, 255);
    // A billboard turns with the camera, never about its own vertical axis.
    if (object->billboard) viewImage.Fill(&tx, kBlack, 64);
}

void CScene3DView::Display(QPainter* painter)
{
    if (painter) viewImage.Display(painter);
}

NRECT CScene3DView::RotateTrackX() const
{
    // Each distance is rounded down on its own, and RotateTrackY uses the same three values, so
    // the tracks still meet when uiMag is fractional. In a view 640 wide at uiMag 1, this track
    // covers x 430 to 610 and the vertical one starts at x 610, y 30.
    const int m10 = int(10 * uiMag), m20 = int(20 * uiMag), m180 = int(180 * uiMag);
    return NRECT(viewImage.Width() - m10 - m20 - m180, m10, m180, m20);
}

NRECT CScene3DView::RotateTrackY() const
{
    const int m10 = int(10 * uiMag), m20 = int(20 * uiMag), m180 = int(180 * uiMag);
    return NRECT(viewImage.Width() - (m10 + m20), m10 + m20, m20, m180);
}

NRECT CScene3DView::RotateTrackZ() const
{
    const int m10 = int(10 * uiMag), m20 = int(20 * uiMag), m180 = int(180 * uiMag);
    return NRECT(m10, viewImage.Height() - m10 - m20, m180, m20);
}

bool CScene3DView::CanRotateX(const CObject3D* o) const
{
    // The letter names the object's own axis, not the track: CanRotateX guards rx, dragged on the
    // vertical track, and CanRotateY guards ry, dragged on the horizontal one at the top.
    return mode == ModeRotate && o && !o->IsStage() && !IsCamera(o);
}

bool CScene3DView::CanRotateY(const CObject3D* o) const { return CanRotateX(o) && !o->billboard; }

bool CScene3DView::CanRotateZ(const CObject3D* o) const { return CanRotateX(o); }

bool CScene3DView::NoKeyDown()
{
    return !IsKeydown(KeyAlt) && !IsKeydown(KeyControl) && !IsKeydown(KeySpace);
}

bool CScene3DView::CameraKeyDown() const
{
    const bool control = IsKeydown(KeyControl);
    // OnMouseMove spells out the same condition for its camera branch, so a change here has to be
    // made there too.
    return ((cameraMode || IsKeydown(KeySpace)) && !control) || (IsKeydown(KeyAlt) && !control);
}

bool CScene3DView::ZoomKeyDown()
{
    return IsKeydown(KeyControl) && (IsKeydown(KeySpace) || IsKeydown(KeyAlt));
}

double CScene3DView::correctAimDist(double d)
{
    // At distance 500 one wheel step is 15 units. The drag table below has the same limits and
    // half the steps, as a drag applies its step on each mouse move.
    static const double limits[] = {10, 30, 100, 400, 600, 800, 2000};
    static const double steps[] = {1, 2, 5, 10, 15, 20, 40, 100};
    return Step(d, limits, steps);
}

double CScene3DView::correctZoomDrag(double d)
{
    static const double limits[] = {10, 30, 100, 400, 600, 800, 2000};
    static const double steps[] = {0.5, 1, 2.5, 5, 7.5, 10, 20, 50};
    return Step(d, limits, steps);
}

double CScene3DView::correctAimMove(double d)
{
    // Units of aim movement per pixel dragged: at distance 100 the step is 1, so ten pixels shift
    // the aim by ten units.
    static const double limits[] = {10, 30, 100, 500, 1000};
    static const double steps[] = {0.1, 0.25, 0.5, 1, 2, 5};
    return Step(d, limits, steps);
}

double CScene3DView::correctObjectMove(double d)
{
    static const double limits[] = {300, 1000, 3000};
    static const double steps[] = {0.25, 1, 2, 5};
    return Step(d, limits, steps);
}

int CScene3DView::ObjectIndex(int x, int y)
{
    if (!scene || !scene->objects) return -1;
    const int w = colorImage.Width(), h = colorImage.Height();
    // Maps the centre of the view to the centre of the picture: in a view 800 wide with a picture
    // 640 wide, x = 80 becomes 0. Positions outside the picture are still tested, so an object
    // reaching past its border can be picked there.
    const int sx = x - viewImage.Width() / 2 + w / 2, sy = y - viewImage.Height() / 2 + h / 2;
    return scene->ObjectIndex(NRECT(0, 0, w, h), sx, sy);
}

void CScene3DView::StepDistance(double delta)
{
    const double d = scene->distance, next = d + delta;
    if (!std::isfinite(next)) return;
    // A step that would reach or cross zero is refused whole rather than shortened, so the camera
    // never passes through its aim: at distance 1 a step of -1 leaves 1. From exactly zero either
    // direction is allowed.
    if (d > 0 && next <= 0) return;
    if (d < 0 && next >= 0) return;
    scene->distance = next;
}

double CScene3DView::TrackAngle(int p, int start, int length)
{
    const int half = length / 2;
    if (half <= 0) return 0.0;
    // The middle of the track gives 0 and its ends -pi and pi. With start 430 and length 180, p =
    // 565 is 45 pixels past the middle, hence pi / 2. The clamp lets a drag run beyond the track
    // and hold the end value.
    const double t = double(p - start - half) / half * kPi;
    return std::clamp(t, -kPi, kPi);
}

void CScene3DView::OnMouseDown(QPainter* painter, int x, int y, TButtonType b)
{
    button = b;
    lastX = x;
    lastY = y;
    pressed = true;
    CObject3D* current = Current();
    if (mode == ModeRotate && current) {
        const NRECT tx = RotateTrackX(), ty = RotateTrackY(), tz = RotateTrackZ();
        if (b == ButtonSecondary) {
            // A right click on a track puts its angle back to zero.
            if (tx.Inside(x, y)) current->ry = 0;
            if (ty.Inside(x, y)) current->rx = 0;
            if (tz.Inside(x, y)) current->rz = 0;
        } else if (b == ButtonPrimary) {
            // The flag is set even for an object that may not turn this way; OnMouseMove then
            // answers MoveRefused.
            if (tx.Inside(x, y)) dragTrackX = true;
            if (ty.Inside(x, y)) dragTrackY = true;
            if (tz.Inside(x, y)) dragTrackZ = true;
        }
    }
    if (mode == ModeSelect && NoKeyDown() && scene && scene->objects) {
        CObjects3DList* list = scene->objects;
        // An empty list has no current index, so -1 stands in and the bounds test below prevents a
        // selection.
        const int cur = list->Count() > 0 ? list->Current() : -1;
        int i = ObjectIndex(x, y);
        if (i != cur) {
            if (i == -1) i = list->StageIndex();
            if (i >= 0 && i < list->Count()) list->SelectOne(i);
        }
    }
    // The last position equals this one, so nothing is dragged yet, but a press on a track turns
    // the object to that angle at once. OnMouseMove looks up the current object afresh and so sees
    // a new selection.
    OnMouseMove(painter, x, y);
}

int CScene3DView::OnMouseMove(QPainter* painter, int x, int y)
{
    CObject3D* o = Current();
    if (!pressed || !o) return MoveNone;
    const int dx = x - lastX, dy = y - lastY;
    int result = MoveNone;

    // A track turns the object about its axis where the object may turn that way;
    // otherwise the drag is refused.
    const auto turn = [&](bool allowed, double* angle, double value) {
        if (!allowed) return int(MoveRefused);
        *angle = value;
        modified = true;
        return int(MoveAngle);
    };
    // Tracks work from the absolute pointer position, not from dx or dy, so the marker stays under
    // the pointer.
    if (dragTrackX) {
        const NRECT t = RotateTrackX();
        result = turn(CanRotateY(o), &o->ry, -TrackAngle(x, t.x, t.width));
    }
    if (dragTrackY) {
        const NRECT t = RotateTrackY();
        result = turn(CanRotateX(o), &o->rx, TrackAngle(y, t.y, t.height));
    }
    if (dragTrackZ) {
        const NRECT t = RotateTrackZ();
        result = turn(CanRotateZ(o), &o->rz, TrackAngle(x, t.x, t.width));
    }

    const bool control = IsKeydown(KeyControl), space = IsKeydown(KeySpace), alt = IsKeydown(KeyAlt);
    // The order of branches decides between overlapping keys: Space or Alt alone moves the camera,
    // together with Control it zooms, and Control alone falls through to moving the object.
    if (((cameraMode || space) && !control) || (alt && !control)) {
        if (button == ButtonPrimary) {
            // A drag of 100 pixels turns the camera by one radian.
            scene->rx -= dy * 0.01;
            scene->ry -= dx * 0.01;
        } else if (button == ButtonSecondary) {
            // The camera's left and up directions, turned by its pitch and then its yaw. Dragging
            // right moves the aim left and dragging down moves it up, so the scene follows the
            // pointer.
            CVector3 r(-1, 0, 0), u(0, 1, 0);
            r.RotateArroundX(scene->rx);
            r.RotateArroundY(scene->ry);
            u.RotateArroundX(scene->rx);
            u.RotateArroundY(scene->ry);
            const double s = correctAimMove(scene->distance);
            r.Mul(dx * s);
            u.Mul(dy * s);
            scene->aim.Add(&r);
            scene->aim.Add(&u);
        }
        modified = true;
    } else if (control && (space || alt)) {
        const double s = correctZoomDrag(scene->distance);
        // Only the direction of the movement counts: each mouse move is one step, however many
        // pixels it covers.
        if (dy > 0) StepDistance(-s);
        if (dy < 0) StepDistance(s);
        modified = true;
    } else if (mode == ModeMove && !IsCamera(o)) {
        if (o->IsStage()) {
            result = MoveRefused;
        } else {
            const double s = correctObjectMove(scene->distance);
            // Turns the screen drag by the camera's yaw so that the object follows the pointer
            // over the ground. With s = 1 a drag of (10, 5) passes (10, -5) at ry = 0 and (5, 10)
            // at ry = 90 degrees.
            const double c = std::cos(scene->ry), n = std::sin(scene->ry);
            if (button == ButtonPrimary)
                o->MovePos((dx * c + dy * n) * s, (dx * n - dy * c) * s);
            else if (button == ButtonSecondary)
                o->MoveY(-dy * s);
            result = MoveObject;
            modified = true;
        }
    }

    if (pressed) UpdateView(painter);
    // Moved on after each event, so that the next dx and dy hold only the new movement and nothing
    // is applied twice.
    lastX = x;
    lastY = y;
    return result;
}

void CScene3DView::OnMouseUp(QPainter*, int, int, TButtonType)
{
    // Any button's release ends the drag. No redraw is needed, as nothing visible changes here.
    pressed = false;
    dragTrackX = dragTrackY = dragTrackZ = false;
}

void CScene3DView::OnWheelDown(QPainter* painter)
{
    // The step follows from the distance before the move, so down does not always undo up: from 28
    // a step up adds 2 and gives 30, and from 30 a step down takes 5 and gives 25.
    StepDistance(-correctAimDist(scene->distance));
    UpdateView(painter);
    modified = true;
}

void CScene3DView::OnWheelUp(QPainter* painter)
{
    StepDistance(correctAimDist(scene->distance));
    UpdateView(painter);
    modified = true;
}

} // namespace zelk
