// The navigator: a small picture of the whole canvas with a frame around the part the
// document window shows, at its zoom and rotation. A left drag moves the window's view
// to the point under the pointer; a drag with another button (or the left one while
// Control and Space are held) zooms about the view centre at the press, one percent
// per pixel.
//
// The picture is not composited here: the document keeps two small images, a reduced
// rendering at a power-of-two scale taken from the view's mipmaps and the preview
// fitted to the panel. The navigator sizes them, renders the reduced image only when
// the view, its scale or the caller's stamp changed (or when asked), and refills the
// preview from it: by area averaging up to AREA_LIMIT preview pixels or on request,
// else by a plain nearest-neighbour stretch.
//
// Panel coordinates have their origin at the top of the picture; the widget shows the
// picture TopOffset() rows down, and pointer positions are in widget coordinates.
//
// GUI thread only.
#pragma once

#include "_vazav/heron/heron_touch.h"
#include "zelk/core/image_view.h"

#include <cstdint>

class QPainter;

namespace zelk {

class CVazavEvent;
class CVazavView;

class CVazavNavigator : public IMobileNavigator {
public:
    // Previews of more pixels than this are refilled by the plain stretch unless area
    // averaging is asked for.
    static constexpr int64_t AREA_LIMIT = 102400;

    CVazavNavigator() = default;
    CVazavNavigator(const CVazavNavigator&) = delete;
    CVazavNavigator& operator=(const CVazavNavigator&) = delete;

    void Initialize(int topOffset) { m_topOffset = topOffset; }
    int TopOffset() const { return m_topOffset; }

    // The panel becomes w x h (less the top offset with a view); with a view the
    // document's preview is fitted into it and refilled, the reduced image rendered
    // again when the cache key (view, scale, stamp) changed or force is set, and the
    // document's merged dirty rectangle emptied.
    void OnResize(CVazavView* view, int w, int h, bool area, int64_t stamp, bool force);
    // The touch shell's resize: area averaging, always rendered again.
    void OnResize(int width, int height, CVazavView* view) override;

    // Draws the panel (the preview centred, the view frame, the display profile) and
    // shows it at (0, top offset) with painter (null: draws only). While the document
    // is busy the last picture is shown again, unchanged.
    void UpdateView(QPainter* painter, CVazavView* view);

    // The dirty check's redraw: the view's document renders its reduced image again at
    // the preview's scale, refills the preview by area averaging and empties its
    // merged dirty rectangle. Nothing without a document.
    static void Refresh(CVazavView* view);
    // Refills preview from reduced: area averaging up to AREA_LIMIT pixels or with
    // area, else the nearest-neighbour stretch. False when nothing was drawn.
    static bool Draw(CImage32& preview, const CImage32& reduced, bool area);

    // Panel point to canvas point and back; (0, 0) without a view.
    void ClientToImage(CVazavView* view, double x, double y, double* ix, double* iy) const;
    void ImageToClient(CVazavView* view, double ix, double iy, double* x, double* y) const;
    // The preview's top-left corner in the panel; (0, 0) without a view.
    void NaviImgPos(CVazavView* view, int* x, int* y) const;

    // Button: 1 left, 2 right, 4 middle; during moves the button of the press, 0 while
    // none is held. Without a context only the positions and the drag flag change.
    void OnMouseDown(QPainter* painter, CVazavEvent* context, int x, int y, int button);
    void OnMouseMove(QPainter* painter, CVazavEvent* context, int x, int y, int button);
    void OnMouseUp(QPainter* painter, CVazavEvent* context, int x, int y, int button);

    CImageView& Image() { return m_image; }
    const CImageView& Image() const { return m_image; }
    bool Dragging() const { return m_dragging; }
    int PointerX() const { return m_pointerX; }
    int PointerY() const { return m_pointerY; }

private:
    void DrawFrame(CVazavView* view, int ox, int oy);

    int m_topOffset = 0;
    CImageView m_image;
    int m_pressCenterX = 0;
    int m_pressCenterY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_pointerX = 0;
    int m_pointerY = 0;
    bool m_dragging = false;
    // The reduced image's key; 0.9 is no power-of-two scale, so the first resize renders.
    CVazavView* m_keyView = nullptr;
    double m_keyScale = 0.9;
    int64_t m_keyStamp = 0;
};

} // namespace zelk
