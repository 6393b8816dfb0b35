// The content updates of image, text and 3D objects, and the thumbnails.
#include "_vazav/layer/layer_core.h"
#include "_vazav/layer/vector_object.h"
#include "zelk/blend/stretch.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/line_draw.h"

#include <algorithm>

namespace zelk {

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t OVERLAY_KEY = 0xFFFF0000u;
constexpr uint8_t OVERLAY_OPACITY = 16;
constexpr uint8_t PAGE_ICON_OPACITY = 64;

// The whole source scaled onto the whole thumbnail by area coverage.
template <class TSource, class TThumb>
void StretchThumb(const TSource& src, TThumb* thumb)
{
    // UpdateThumb hands its pointers on unchecked for image and text objects, so a caller wanting
    // one thumbnail may pass null for the other.
    if (!thumb) return;
    const int w = thumb->Width(), h = thumb->Height();
    // The pixel type is known at compile time, so 1-bit sources take the call that widens them to
    // 8 bits and the other branch is not instantiated for them.
    if constexpr (std::is_same<typename TSource::PixelType, TBpp1>::value)
        Stretch1to8(thumb, &src, 0, 0, w, h, STRETCH_COVER, nullptr);
    else
        Stretch(thumb, &src, 0, 0, w, h, STRETCH_COVER, nullptr);
}

// A page outline with inset d in the area x0 .. x0 + a - 1 of a thumbnail h high.
void DrawPageOutline(CImage32* t, int x0, int a, int h, int d)
{
    const TBpp32 ink = MakeBpp32(0xFF000000u);
    const int left = x0 + d, top = d;
    // An area too narrow for the inset still gets two separate columns. With a = 9 and d = 4 the
    // plain formula puts right on left, at x0 + 4; this gives x0 + 5. A 28 x 40 page with d = 4
    // runs from (4, 4) to (23, 35).
    const int right = a - 2 * d < 2 ? x0 + d + 1 : x0 + a - 1 - d;
    const int bottom = h - 2 * d < 2 ? d + 1 : h - 1 - d;
    DrawLine(t, left, top, right, top, ink, PAGE_ICON_OPACITY);
    DrawLine(t, left, bottom, right, bottom, ink, PAGE_ICON_OPACITY);
    // Sides only where there is a pixel between the top and bottom edges, so no
    // pixel is inked twice.
    if (bottom - top < 2) return;
    DrawLine(t, left, top + 1, left, bottom - 1, ink, PAGE_ICON_OPACITY);
    DrawLine(t, right, top + 1, right, bottom - 1, ink, PAGE_ICON_OPACITY);
}

} // namespace

// Only the pyramid matching m_depth is touched; at depth 0, before an image is set, nothing
// happens. Levels are sized before Update fills them.
void CVazavVector::RebuildPyramid()
{
    if (m_depth == 32) {
        m_mip32.ResizeLevels();
        m_mip32.Update();
    } else if (m_depth == 8) {
        m_mip8.ResizeLevels();
        m_mip8.Update();
    } else if (m_depth == 1) {
        m_mip1.ResizeLevels();
        m_mip1.Update();
    }
}

void CVazavVector::OnImageUpdate()
{
    RebuildPyramid();
    // Must precede UpdateThumb, which scales to whatever size the thumbnails already have.
    ResizeThumb();
    UpdateThumb();
}

bool CVazavVector::UpdateText()
{
    // Taken before the SetImg calls and put back on success and failure alike, so new text never
    // shifts the object.
    const int x = m_rect.x, y = m_rect.y;
    const int dpi = std::clamp(LayerCoreDpi(m_core), VECTOR_MIN_DPI, VECTOR_MAX_DPI);
    bool done = false;
    // One bit per pixel is tried only for plain text: no smoothing, no edges and no turn. SetImg1
    // runs only if the rendering succeeded, and a failure of either falls through to the colour
    // path.
    if (!m_prop.m_aa && m_text.m_innerEdge == 0 && m_text.m_outerEdge == 0 && m_text.m_angle == 0.0) {
        CImage1 mono;
        done = m_text.UpdateImage(&mono, dpi) && SetImg1(mono, VectorText);
    }
    // Where no 1-bit rendering is had, the text is rendered in colour instead, so it
    // is never left without an image.
    if (!done) {
        m_text.m_color = m_prop.m_color;
        m_text.m_aa = m_prop.m_aa;
        CImage32 colour;
        done = m_text.UpdateImage(&colour, dpi) && SetImg32(colour, VectorText);
    }
    m_rect.x = x;
    m_rect.y = y;
    ResizeThumb();
    UpdateThumb();
    return done;
}

bool CVazavVector::Update3D()
{
    if (m_prop.m_type != Vector3D) return false;
    const int w = m_rect.width, h = m_rect.height;
    if (!Vector3DDrawable(w, h)) return false;
    CImage32 picture, overlay;
    // Returning here or earlier leaves the previous picture and thumbnails in place, unlike a
    // failed copy further down, which empties the image.
    if (!picture.Resize(w, h) || !overlay.Resize(w, h)) return false;
    picture.Fill(MakeBpp32(WHITE));
    overlay.Fill(MakeBpp32(OVERLAY_KEY));
    m_scene.fadeUnselected = Guide3DActive();
    m_scene.Rasterlize(&picture, &overlay, NRECT(0, 0, w, h));
    // Guide lines show faintly over the scene; the key colour marks where none fell.
    CBltInfo<TBpp32> info;
    info.type = TBltType::Key;
    info.keyColor = MakeBpp32(OVERLAY_KEY);
    info.opacity = OVERLAY_OPACITY;
    BltRect(&info, picture, 0, 0, overlay, 0, 0, w, h);
    if (!m_img32.Copy(&picture)) {
        m_img32.Resize(0, 0);
        return false;
    }
    ResizeThumb();
    UpdateThumb();
    return true;
}

int CVazavVector::ThumbBpp() const
{
    const bool content = m_prop.m_type == VectorImage || m_prop.m_type == VectorText;
    // 1-bit content counts as 8 because its thumbnail is stretched into the 8-bit one.
    return content && (m_depth == 8 || m_depth == 1) ? 8 : 32;
}

void CVazavVector::ResizeThumb()
{
    const int s = ThumbSide();
    int cw, ch;
    const TVectorType type = m_prop.m_type;
    if (type == VectorImage || type == VectorText) {
        cw = m_depth == 8 ? m_img8.Width() : m_depth == 1 ? m_img1.Width() : m_img32.Width();
        ch = m_depth == 8 ? m_img8.Height() : m_depth == 1 ? m_img1.Height() : m_img32.Height();
    } else if (type == VectorComic) {
        // A single page is upright and a spread lies on its side, both with the short side at 0.7
        // of the box.
        const int shortSide = int(s * 0.7);
        cw = m_prop.m_comic.m_open ? s : shortSide;
        ch = m_prop.m_comic.m_open ? shortSide : s;
    } else {
        const NRECT r = RegionRect();
        cw = r.width;
        ch = r.height;
    }
    // An empty content still gets a square thumbnail, and no side falls to 0.
    if (cw <= 0 || ch <= 0) cw = ch = 1;
    const NRECT fit = FitRect(s, s, cw, ch);
    const int tw = std::clamp(fit.width, 1, s), th = std::clamp(fit.height, 1, s);
    m_thumb32.Resize(tw, th);
    m_thumb8.Resize(tw, th);
    m_thumb32.Fill(MakeBpp32(WHITE));
    m_thumb8.Fill(TBpp8{0});
}

void CVazavVector::DrawComicThumb(CImage32* t32) const
{
    t32->Fill(MakeBpp32(WHITE));
    const int w = t32->Width(), h = t32->Height();
    if (!m_prop.m_comic.m_open) {
        DrawPageOutline(t32, 0, w, h, 4);
        DrawPageOutline(t32, 0, w, h, 8);
        return;
    }
    // Each page of a spread takes half the width. At 40 x 28, c is 20 and the outer outlines span
    // columns 3 to 16 and 23 to 36, with the fold line at 20.
    const int c = w / 2;
    for (int x0 : {0, c}) {
        DrawPageOutline(t32, x0, c, h, 3);
        DrawPageOutline(t32, x0, c, h, 6);
    }
    DrawLine(t32, c, 0, c, h, MakeBpp32(0xFF000000u), PAGE_ICON_OPACITY);
}

void CVazavVector::UpdateThumb(CImage32* t32, CImage8* t8)
{
    const TVectorType type = m_prop.m_type;
    if (type == VectorImage || type == VectorText) {
        if (m_depth == 32) StretchThumb(m_img32, t32);
        else if (m_depth == 8) StretchThumb(m_img8, t8);
        else if (m_depth == 1) StretchThumb(m_img1, t8);
        return;
    }
    if (!t32) return;
    if (type == Vector3D) {
        // Until Update3D has produced a picture, the thumbnail keeps what it held, which is plain
        // white after ResizeThumb.
        if (m_img32.Width() > 0 && m_img32.Height() > 0) StretchThumb(m_img32, t32);
        return;
    }
    if (type == VectorComic) {
        DrawComicThumb(t32);
        return;
    }
    const NRECT r = RegionRect();
    // A margin of an eighth on each side keeps outlines off the thumbnail's edge; integer division
    // gives sides under 8 pixels none.
    const int ex = r.width / 8, ey = r.height / 8;
    const double wx = double(r.x) - ex, wy = double(r.y) - ey;
    const double ww = double(r.width) + 2.0 * ex, wh = double(r.height) + 2.0 * ey;
    t32->Fill(MakeBpp32(0));
    if (ww <= 0 || wh <= 0 || t32->Width() <= 0 || t32->Height() <= 0) return;
    CRenderVectorInfo info;
    // Maps the widened region onto the whole thumbnail. A region of 80 x 40 at (10, 20) widens to
    // 100 x 50 at (0, 15); on a 40 x 20 thumbnail the scale is 0.4 and the origin (0, -6), so the
    // corner (10, 20) lands on (4, 2).
    info.scaleX = t32->Width() / ww;
    info.scaleY = t32->Height() / wh;
    info.originX = -wx * info.scaleX;
    info.originY = -wy * info.scaleY;
    info.aa = LayerAAOn;
    // A local cache, because the object's own holds outlines in the target pixels of its last
    // canvas drawing and its handles are read by Anchor2.
    CVazavVectorCache cache;
    GetVectorCache(cache, &info);
    CImageTile<CImage32> scratch;
    // RenderObject draws only into tiled images, hence the scratch and the export. If memory runs
    // out, the thumbnail stays cleared to 0.
    if (!scratch.Resize(t32->Width(), t32->Height())) return;
    RenderObject(&scratch, &info, cache, 0, -1);
    scratch.Export(t32);
}

} // namespace zelk
