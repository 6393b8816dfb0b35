// The engine side of the 3D layer editor's drawing area: it renders the scene into
// a picture of the edited object's aspect, centres that picture on a checkerboard
// the size of the widget, draws the rotation tracks of the current object, and turns
// pointer, wheel and key input into changes of the camera and of the current object.
// It holds no widget; the editor forwards its events and shows the picture through
// Display.
//
// The camera's distance never reaches zero or changes sign through the view: a zoom
// step that would take it there is not taken, so the picture cannot turn inside out.
#pragma once

#include "zelk/core/button_type.h"
#include "zelk/core/image_view.h"
#include "zelk/core/rect.h"
#include "zelk/scene3d/scene3d.h"

class QPainter;

namespace zelk {

class CScene3DView {
public:
    // The editor's tools.
    enum TMode : int { ModeSelect = 0, ModeMove = 1, ModeRotate = 2 };
    // What a drag did: nothing from a track or a move, an angle set from a track, the
    // object moved, or the current object refuses the operation.
    enum TMoveResult : int { MoveNone = 0, MoveAngle = 1, MoveObject = 2, MoveRefused = 3 };

    // The keys the view reads through IsKeydown (Qt's codes).
    static constexpr int KeySpace = 0x20;
    static constexpr int KeyControl = 0x01000021;
    static constexpr int KeyAlt = 0x01000023;

    CScene3D* scene;
    double uiMag;
    CImageView viewImage;
    CImage32 colorImage;
    CImage32 shadowImage;
    // A sample of the canvas drawn under the scene; not owned, may be null.
    CImageView* background = nullptr;
    // Its width and height give the aspect of the rendered picture.
    NRECT docRect = NRECT(0, 0, 640, 480);
    bool modified = false;
    bool pressed = false;
    int lastX = 0, lastY = 0;
    TButtonType button = ButtonPrimary;
    bool cameraMode = false;
    bool dragTrackX = false, dragTrackY = false, dragTrackZ = false;
    int mode = ModeSelect;

    CScene3DView(CScene3D* scene, double mag);
    CScene3DView(const CScene3DView&) = delete;
    CScene3DView& operator=(const CScene3DView&) = delete;

    // (0, 0, fw, fh): the largest size of docRect's aspect within w x h.
    NRECT ImgRect(int w, int h) const;
    void OnResize(QPainter* painter, int w, int h);
    // Re-renders and composes; shows the result on a painter. Without a current
    // object the picture keeps its last content.
    void UpdateView(QPainter* painter);
    void Display(QPainter* painter);

    void OnMouseDown(QPainter* painter, int x, int y, TButtonType button);
    int OnMouseMove(QPainter* painter, int x, int y);
    void OnMouseUp(QPainter* painter, int x, int y, TButtonType button);
    void OnWheelDown(QPainter* painter);
    void OnWheelUp(QPainter* painter);

    // The scene's hit test at the scene point of widget (x, y); -1 for none.
    int ObjectIndex(int x, int y);
    NRECT RotateTrackX() const;
    NRECT RotateTrackY() const;
    NRECT RotateTrackZ() const;
    bool CanRotateX(const CObject3D* object) const;
    bool CanRotateY(const CObject3D* object) const;
    bool CanRotateZ(const CObject3D* object) const;

    static bool NoKeyDown();
    bool CameraKeyDown() const;
    static bool ZoomKeyDown();

    static double correctAimDist(double distance);
    static double correctZoomDrag(double distance);
    static double correctAimMove(double distance);
    static double correctObjectMove(double distance);

    // The current object of the scene's list; null without one.
    CObject3D* Current() const;
    // Where the colour picture's corner lies in the view image.
    int PictureX() const { return viewImage.Width() / 2 - colorImage.Width() / 2; }
    int PictureY() const { return viewImage.Height() / 2 - colorImage.Height() / 2; }

private:
    // distance moved by delta, unless that reaches zero or changes its sign.
    void StepDistance(double delta);
    void FillCheckerAround(int a, int b, int w, int h);
    void DrawTracks(const CObject3D* object);
    // A track's angle from a pointer coordinate along it.
    static double TrackAngle(int p, int start, int length);
};

} // namespace zelk
