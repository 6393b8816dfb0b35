// The navigation handlers of one canvas view: zoom, fit, scroll, rotate,
// mirror, resize and the marching-ants tick. Each changes the view's geometry
// and then asks the view for the redraw it needs.
#pragma once

namespace zelk {

class CVazavView;

class CVazavViewEvent {
public:
    explicit CVazavViewEvent(CVazavView* view) : m_view(view) {}

    // A mouse button is held on the canvas (set by the mouse handlers, read by the
    // wheel handling and the cursor update).
    bool MouseDown() const { return m_mouseDown; }
    void SetMouseDown(bool down) { m_mouseDown = down; }
    // The pointer's last client position over the canvas, told by every hover.
    void SetMousePos(int x, int y)
    {
        m_mouseX = x;
        m_mouseY = y;
    }
    int MouseX() const { return m_mouseX; }
    int MouseY() const { return m_mouseY; }

    // The window area changed; no redraw.
    void OnResize(int w, int h);
    // Image point (ix, iy) to the window centre (navigator click and drag).
    void OnViewCenter(double ix, double iy);
    // Image point (ix, iy) under client point (x, y), drawn interactively (drag zoom).
    void OnViewMoveNA(double ix, double iy, int x, int y);
    // One zoom step about the window centre.
    void OnZoomIn();
    void OnZoomOut();
    // One zoom step keeping the image point under client point (x, y) there, or
    // about the centre when the settings say so.
    void OnZoomIn(int x, int y);
    void OnZoomOut(int x, int y);
    // The zoom set (clamped to the zoom list) about the window centre.
    void OnZoom(double z);
    // The canvas fitted into the window (right of and below the rulers when they
    // show) and centred; the caller redraws.
    void OnZoomAdjust();
    // The rotation set; final tells that a gesture or key repeat has ended.
    void OnSetRot(double r, bool final);
    // Unturned and unmirrored; the offset stays.
    void OnClearRotMirror();
    // The mirror flipped; the offset stays.
    void OnReverse();
    // One marching-ants step: the selection's outline, moved by (x, y) image
    // pixels, drawn with dash phase `phase` into the overlay and merged. True when
    // it drew; force draws even when the display mode would not.
    bool OnAnts(int phase, int x, int y, bool force);

private:
    // The zoom step about the window centre, the view centre kept on the canvas.
    template <class Change>
    void ZoomAboutCenter(Change change);
    template <class Change>
    void ZoomAboutPoint(int x, int y, Change change);

    CVazavView* m_view;
    bool m_mouseDown = false;
    int m_mouseX = 0;
    int m_mouseY = 0;
};

} // namespace zelk
