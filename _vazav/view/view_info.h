// The geometry of one canvas view: where the canvas sits in the window, its
// zoom, turn and mirror.
//
// The view offset is the displacement of the canvas centre from the window
// centre in window pixels, taken before the turn and the mirror: offset (0, 0)
// always shows the canvas centre in the middle of the window, whatever the
// rotation. The zoom is window pixels per canvas pixel and stays within the
// application's zoom list; the rotation is in radians within [0, 2 pi].
//
// The exact mappings that also turn and mirror live on the view (CVazavView),
// which knows the window and canvas sizes; this record keeps the numbers.
#pragma once

#include <vector>

namespace zelk {

class CVazavView;

// How a zoom is drawn from the mipmaps: tiles of level `level` are rendered at
// `scale` (1 / 2^level) and then scaled by `residual`; scale * residual = zoom.
struct NMipInfo {
    double scale = 1.0;
    double residual = 1.0;
    int level = 0;
};

class CVazavViewInfo {
public:
    static constexpr double PI2 = 6.283185307179586;

    explicit CVazavViewInfo(CVazavView* view) : m_view(view) {}

    // Offset, zoom, rotation and mirror of other; the owning view stays.
    void Copy(const CVazavViewInfo* other);

    double ViewX() const { return m_viewX; }
    double ViewY() const { return m_viewY; }
    double Zoom() const { return m_zoom; }
    double Rot() const { return m_rot; }
    // 1, or -1 when the canvas is shown mirrored on that axis.
    double MirrorX() const { return m_mirrorX; }
    double MirrorY() const { return m_mirrorY; }

    void SetView(double x, double y);
    void AddView(double dx, double dy);
    // A drag of the canvas by (dx, dy) window pixels, turned into offset space.
    void AddViewOnWindow(double dx, double dy);
    // Below zoom 1 the offsets are truncated to whole pixels, so the zoomed-out
    // picture does not shimmer between resampling phases once a drag ends.
    void AlignView();

    // Clamped to the zoom list's first and last entries (a NaN gives the first).
    void SetZoom(double z);
    // To the next entry above / below; a zoom between entries goes to the nearer
    // entry on that side; the ends hold.
    void ZoomIn();
    void ZoomOut();
    // The application's zoom steps; the built-in ones without a settings record.
    const std::vector<double>& ZoomList() const;

    NMipInfo MipInfo() const { return MipInfoOf(m_zoom); }
    // Level 0 above 1/2, level k for 2^-(k+1) < z <= 2^-k (k = 1 ... 9), and
    // level -1 (scale and residual 1) at or below 2^-10.
    static NMipInfo MipInfoOf(double z);
    // The redraw's split of a zoom: tiles laid out at cz, the final blit scales by
    // mz, cz * mz = z. Above 1, cz is the power of two (2 ... 128) at or above z;
    // otherwise cz and mz are the mip scale and residual.
    static void DisplaySplit(double z, double* cz, double* mz);

    // Wrapped into [0, 2 pi]; 2 pi itself stays.
    void SetRot(double r);
    void AddRot(double dr) { SetRot(m_rot + dr); }

    // Turned or mirrored, so the exact mapping differs from the plain one.
    bool UseRM() const { return m_rot != 0.0 || m_mirrorX != 1.0 || m_mirrorY != 1.0; }
    bool UseMirror() const { return m_mirrorX != 1.0; }
    void SetUseMirror(bool on) { m_mirrorX = on ? -1.0 : 1.0; }
    void ReverseMirror() { m_mirrorX = -m_mirrorX; }

    // The mapping without turn and mirror, for where an axis-aligned guess will do.
    void ClientToImageOld(double x, double y, double* ix, double* iy) const;
    void ImageToClientOld(double ix, double iy, double* x, double* y) const;
    // A canvas point scaled by the zoom, shifted by the negative parts of (ox, oy).
    void ImageToCanvas(double ox, double oy, double x, double y, double* px, double* py) const;

private:
    CVazavView* m_view;
    double m_viewX = 0.0;
    double m_viewY = 0.0;
    double m_zoom = 1.0;
    double m_rot = 0.0;
    double m_mirrorX = 1.0;
    double m_mirrorY = 1.0;
};

} // namespace zelk
