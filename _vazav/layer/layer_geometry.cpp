// A layer's geometry as a whole: sizing, canvas resampling, trimming and rotation.
// Every operation ends in AfterResize, so the pyramids, copies, overlay, effect and
// mask pyramid always match the image; and every operation leaves the layer and
// mask offsets on the tile grid (re-tiling where a scaled or turned offset falls
// between tiles), which the brushes, masked blits and liquify rely on.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/layer_retile.h"
#include "zelk/blend/rot_zoom_tiled.h"
#include "zelk/blend/stretch.h"
#include "zelk/core/memory_short.h"

#include <cmath>

namespace zelk {

using namespace layer_retile;

namespace {

// Area-coverage stretch of one pixel type, tile-parallel; 1-bit by nearest pixel.
bool StretchCover(CImageTile<CImage64>* d, const CImageTile<CImage64>* s, const NRECT& r, TProgressCallback cb)
{
    return Stretch64Tile(d, s, r.x, r.y, r.width, r.height, STRETCH_COVER, cb);
}
bool StretchCover(CImageTile<CImage32>* d, const CImageTile<CImage32>* s, const NRECT& r, TProgressCallback cb)
{
    return Stretch32Tile(d, s, r.x, r.y, r.width, r.height, STRETCH_COVER, cb);
}
bool StretchCover(CImageTile<CImage16>* d, const CImageTile<CImage16>* s, const NRECT& r, TProgressCallback cb)
{
    return Stretch16Tile(d, s, r.x, r.y, r.width, r.height, STRETCH_COVER, cb);
}
bool StretchCover(CImageTile<CImage8>* d, const CImageTile<CImage8>* s, const NRECT& r, TProgressCallback cb)
{
    return Stretch8Tile(d, s, r.x, r.y, r.width, r.height, STRETCH_COVER, cb);
}
bool StretchCover(CImageTile<CImage1>* d, const CImageTile<CImage1>* s, const NRECT& r, TProgressCallback cb)
{
    return Stretch1(d, s, r.x, r.y, r.width, r.height, cb);
}

// round(side x factor), halves away from zero, kept to a valid side.
int ScaledSide(int side, double factor)
{
    const double v = std::round(double(side) * factor);
    if (!(v >= 1.0)) return 1;
    return v > IMAGE_TILE_MAX_SIDE ? IMAGE_TILE_MAX_SIDE : int(v);
}

int ScaledOffset(int ofs, double factor)
{
    const double v = std::trunc(double(ofs) * factor);
    return int(std::clamp(v, double(-LAYER_OFFSET_LIMIT), double(LAYER_OFFSET_LIMIT)));
}

// The image stretched to nw x nh; only the scaled painted tiles are computed. False,
// the image as it was, as ReplaceWhole.
template <class TImage>
bool ResampleImage(CImageTile<TImage>& img, int nw, int nh, TProgressCallback callback)
{
    const int w = img.Width(), h = img.Height();
    return ReplaceWhole(img, nw, nh, [&](CImageTile<TImage>& stretched) {
        const NRECT painted = w > 0 && h > 0 ? img.ColoredRect() : NRECT();
        if (painted.width <= 0 || painted.height <= 0) return true;
        const double rx = double(nw) / w, ry = double(nh) / h;
        const NRECT dst(int(painted.x * rx), int(painted.y * ry), int(painted.width * rx) + 1,
                        int(painted.height * ry) + 1);
        return StretchCover(&stretched, &img, dst, callback);
    });
}

// The image cut to a w x h canvas, its old pixel (0, 0) landing at (dx, dy);
// everything outside is dropped. False, the image as it was, as ReplaceWhole.
template <class TImage>
bool CropImage(CImageTile<TImage>& img, int dx, int dy, int w, int h)
{
    return ReplaceWhole(img, w, h, [&](CImageTile<TImage>& cropped) {
        CBltInfo<typename CImageTile<TImage>::PixelType> info;
        info.type = TBltType::Copy;
        cropped.Blt(&info, dx, dy, img, 0, 0, img.Width(), img.Height());
        return true;
    });
}

// The image turned by angle about its centre into a box of the turned size plus 4
// pixels; (grownW, grownH) receive that box's size before truncation.
template <class TImage>
bool RotateImage(CImageTile<TImage>& img, double angle, TPixelGetFilter filter, TProgressCallback callback,
                 double& grownW, double& grownH)
{
    const int w = img.Width(), h = img.Height();
    NRECT r(0, 0, w, h);
    double rw = w, rh = h;
    MinRotRect(&r, angle, &rw, &rh);
    grownW = rw + 4;
    grownH = rh + 4;
    const int nw = int(std::clamp(std::trunc(grownW), 1.0, double(IMAGE_TILE_MAX_SIDE)));
    const int nh = int(std::clamp(std::trunc(grownH), 1.0, double(IMAGE_TILE_MAX_SIDE)));
    // The blit turns about a source point half a pixel on from its centre argument and
    // counts destination pixels from their corners: turned about the image's true centre,
    // pixel centres land on pixel centres, so right-angle turns move every pixel exactly
    // and two half turns give the image back.
    const double ox = nw / 2 + 0.5 - nw * 0.5, oy = nh / 2 + 0.5 - nh * 0.5;
    return ReplaceWhole(img, nw, nh, [&](CImageTile<TImage>& turned) {
        BltRotZoomTiled(&turned, &img, angle, 1.0, filter, nullptr, 0, 0, nw, nh, w * 0.5 - 0.5,
                        h * 0.5 - 0.5, ox, oy, callback);
        return true;
    });
}

bool RightAngle(double a)
{
    return a == M_PI / 2 || a == -M_PI / 2 || a == M_PI || a == -M_PI;
}

} // namespace

// ---- sizing ----

bool CVazavLayer::Resize(int w, int h)
{
    if (!FitsSide(w) || !FitsSide(h)) return false;
    return PrepareSize(w, h);
}

bool CVazavLayer::ResizeBuffer(int w, int h)
{
    if (!FitsSide(w) || !FitsSide(h)) return false;
    bool ok = m_overlay.Resize(w, h);
    m_overlay.Update();
    return m_effect.Resize(w, h) && ok;
}

bool CVazavLayer::ResizeMipmap()
{
    switch (Type()) {
    case Layer1Bpp: return m_mipmap1.ResizeLevels();
    case Layer8Bpp: {
        const bool ok = m_mipmap8.ResizeLevels();
        SetHalftone(m_prop.m_halftoneType, m_prop.m_halftoneLine, true);
        return ok;
    }
    case Layer16Bpp: return m_mipmap16.ResizeLevels();
    case Layer32Bpp:
    case LayerVector:
    case LayerText:
    case LayerPen: return m_mipmap32.ResizeLevels();
    case Layer64Bpp: return m_mipmap64.ResizeLevels();
    default: return true;
    }
}

void CVazavLayer::AfterResize(int w, int h)
{
    if (FitsSide(w) && FitsSide(h)) {
        m_storedWidth = w;
        m_storedHeight = h;
        m_overlay.Resize(w, h);
        m_overlay.Update();
        m_effect.Resize(w, h);
    }
    ResizeMipmap();
    CopyResize();
    OnUpdate(true);
    if (m_mask) {
        m_mask->ResizeMipmap();
        m_mask->OnUpdate();
    }
}

void CVazavLayer::AdjustSize(int w, int h)
{
    if (OfsOrigin() && Width() == w && Height() == h) return;
    Move(0, 0);
    OnUpdate(true);
}

void CVazavLayer::RetileMask(int canvasW, int canvasH)
{
    if (!m_mask || (m_mask->OfsAligned() && m_mask->OfsX() <= 0 && m_mask->OfsY() <= 0)) return;
    CVazavLayerMask& m = *m_mask;
    int ox = m.OfsX(), oy = m.OfsY(), w = canvasW, h = canvasH;
    if (MoveImage(m.Img(), ox, oy, 0, 0, canvasW, canvasH, w, h,
                  [&m](int nw, int nh) { m.Resize(nw, nh); }) == NMoved::Done)
        m.SetOffset(ox, oy);
}

// ---- resampling ----

bool CVazavLayer::Resample(double sx, double sy, bool direct, TProgressCallback callback)
{
    (void)direct; // always stretched in place
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0) return false;
    // The document takes its new size before it scales its layers; a layer on its own
    // scales the canvas size it holds.
    int canvasW, canvasH;
    CanvasSize(canvasW, canvasH);
    if (!m_core || m_core->Width() <= 0 || m_core->Height() <= 0) {
        canvasW = ScaledSide(canvasW, sx);
        canvasH = ScaledSide(canvasH, sy);
    }
    // Kinds without an image of their own to scale (folders, text) keep the canvas's
    // size they were given, scaled like it.
    int lastW = ScaledSide(m_storedWidth, sx), lastH = ScaledSide(m_storedHeight, sy);

    bool stretched = true;
    const bool raster = ForKindImage([&](auto& img) {
        const int nw = ScaledSide(img.Width(), sx), nh = ScaledSide(img.Height(), sy);
        stretched = ResampleImage(img, nw, nh, callback);
        if (!stretched) return;
        int ox = ScaledOffset(m_prop.m_ofsX, sx), oy = ScaledOffset(m_prop.m_ofsY, sy);
        if (!LayerOffsetAligned(ox) || !LayerOffsetAligned(oy)) {
            int w = canvasW, h = canvasH;
            if (MoveImage(img, ox, oy, 0, 0, canvasW, canvasH, w, h,
                          [&img](int rw, int rh) { img.Resize(rw, rh); }) == NMoved::Short) {
                stretched = false;
                return;
            }
        }
        m_prop.m_ofsX = ox;
        m_prop.m_ofsY = oy;
        lastW = img.Width();
        lastH = img.Height();
    });
    if (!stretched) return false;
    if (!raster) {
        switch (Type()) {
        case LayerText:
            m_text.SetOffset(ScaledOffset(m_text.OfsX(), sx), ScaledOffset(m_text.OfsY(), sy));
            break;
        case LayerPen:
            lastW = ScaledSide(m_img32.Width(), sx);
            lastH = ScaledSide(m_img32.Height(), sy);
            m_img32.Resize(lastW, lastH);
            ResamplePen(sx, sy);
            break;
        case LayerVector: {
            lastW = ScaledSide(m_storedWidth, sx);
            lastH = ScaledSide(m_storedHeight, sy);
            m_img32.Resize(lastW, lastH);
            auto& list = m_vector.List();
            for (int i = 0; i < list.count(); ++i)
                if (CVazavVector* v = list.item(i)) v->Resample(sx, sy, false);
            m_storedWidth = lastW;
            m_storedHeight = lastH;
            OnUpdate(true);
            break;
        }
        default: break;
        }
    }
    if (m_mask) {
        CVazavLayerMask& m = *m_mask;
        if (!ResampleImage(m.Img(), ScaledSide(m.Width(), sx), ScaledSide(m.Height(), sy), callback))
            return false;
        m.SetOffset(ScaledOffset(m.OfsX(), sx), ScaledOffset(m.OfsY(), sy));
        RetileMask(canvasW, canvasH);
        lastW = m.Width();
        lastH = m.Height();
    }
    m_overlay.Resolution(sx, sy);
    AfterResize(lastW, lastH);
    Edit();
    return true;
}

void CVazavLayer::ResampleVector(double sx, double sy, bool selectedOnly, bool flag)
{
    auto& list = m_vector.List();
    for (int i = 0; i < list.count(); ++i) {
        CVazavVector* v = list.item(i);
        if (v && (!selectedOnly || list.selected(i))) v->Resample(sx, sy, flag);
    }
    OnUpdate(true);
}

// ---- trimming ----

bool CVazavLayer::Trim(const NRECT* r, bool crop)
{
    if (!r || !FitsSide(r->width) || !FitsSide(r->height)) return true;
    const int x = r->x, y = r->y, w = r->width, h = r->height;
    // A short image ends the trim: what was done is the document's step to put back.
    bool whole = true;
    if (crop) {
        ForKindImage([&](auto& img) { whole = CropImage(img, m_prop.m_ofsX - x, m_prop.m_ofsY - y, w, h); });
        if (!whole) return false;
        if (TypeBitmap()) m_prop.m_ofsX = m_prop.m_ofsY = 0;
        if (m_mask) {
            if (!CropImage(m_mask->Img(), m_mask->OfsX() - x, m_mask->OfsY() - y, w, h)) return false;
            m_mask->SetOffset(0, 0);
        }
    } else {
        // Content outside the new canvas is kept, so the layer and its mask move
        // whatever the edit operand says.
        int tw = w, th = h;
        ForKindImage([&](auto& img) {
            int ox = m_prop.m_ofsX, oy = m_prop.m_ofsY;
            const NMoved moved =
                MoveImage(img, ox, oy, -x, -y, w, h, tw, th, [&img](int nw, int nh) { img.Resize(nw, nh); });
            whole = moved != NMoved::Short;
            if (moved == NMoved::Done) {
                m_prop.m_ofsX = ox;
                m_prop.m_ofsY = oy;
            }
        });
        if (!whole) return false;
        if (m_mask) {
            CVazavLayerMask& m = *m_mask;
            int ox = m.OfsX(), oy = m.OfsY();
            const NMoved moved =
                MoveImage(m.Img(), ox, oy, -x, -y, w, h, tw, th, [&m](int nw, int nh) { m.Resize(nw, nh); });
            if (moved == NMoved::Short) return false;
            if (moved == NMoved::Done) m.SetOffset(ox, oy);
        }
    }
    switch (Type()) {
    case LayerText: m_text.MoveOffset(-x, -y); break;
    case LayerPen:
        m_img32.Resize(w, h);
        m_storedWidth = w;
        m_storedHeight = h;
        MovePen(-x, -y);
        break;
    case LayerVector: {
        auto& list = m_vector.List();
        for (int i = 0; i < list.count(); ++i) {
            CVazavVector* v = list.item(i);
            if (!v) continue;
            v->MoveOffset(-x, -y);
            v->ResizeThumb();
            v->UpdateThumb();
        }
        m_img32.Resize(w, h);
        m_storedWidth = w;
        m_storedHeight = h;
        OnUpdate(true);
        break;
    }
    default: break;
    }
    m_overlay.Trim(-x, -y, w, h);
    // Only a kept bitmap image may reach beyond the new canvas.
    if (crop || !TypeBitmap())
        AfterResize(w, h);
    else
        AfterResize(Width(), Height());
    Edit();
    return true;
}

// ---- rotation ----

bool CVazavLayer::Rotate(double angle, TPixelGetFilter filter, TProgressCallback callback)
{
    if (IsVector() || !std::isfinite(angle)) return true;
    if (RightAngle(angle)) filter = 0; // right-angle turns copy pixels exactly
    int cw, ch;
    CanvasSize(cw, ch);

    bool whole = true;
    const bool raster = ForKindImage([&](auto& img) {
        const int w = img.Width(), h = img.Height();
        double gw = w, gh = h;
        whole = RotateImage(img, angle, filter, callback, gw, gh);
        if (!whole) return;
        int ox = int(std::clamp(m_prop.m_ofsX - std::trunc((gw - w) * 0.5), double(-LAYER_OFFSET_LIMIT),
                                double(LAYER_OFFSET_LIMIT)));
        int oy = int(std::clamp(m_prop.m_ofsY - std::trunc((gh - h) * 0.5), double(-LAYER_OFFSET_LIMIT),
                                double(LAYER_OFFSET_LIMIT)));
        int tw = cw, th = ch;
        whole = MoveImage(img, ox, oy, 0, 0, cw, ch, tw, th,
                          [&img](int nw, int nh) { img.Resize(nw, nh); }) != NMoved::Short;
        m_prop.m_ofsX = ox;
        m_prop.m_ofsY = oy;
    });
    // A short image ends the turn: what was done is the document's step to put back.
    if (!whole) return false;
    if (raster) filter = 0; // the mask below included
    if (IsText()) {
        double a = m_text.TB().m_angle - angle;
        a = std::remainder(a, 2 * M_PI); // whole turns off, into [-pi, pi]
        m_text.TB().m_angle = a;
        UpdateText();
    }
    if (m_mask) {
        CVazavLayerMask& m = *m_mask;
        const int w = m.Width(), h = m.Height();
        double gw = w, gh = h;
        if (!RotateImage(m.Img(), angle, filter, callback, gw, gh)) return false;
        m.SetOffset(int(m.OfsX() - std::trunc((gw - w) * 0.5)), int(m.OfsY() - std::trunc((gh - h) * 0.5)));
        RetileMask(cw, ch);
    }
    if (raster)
        AfterResize(Width(), Height());
    else if (m_mask)
        AfterResize(m_mask->Width(), m_mask->Height());
    return true;
}

} // namespace zelk
