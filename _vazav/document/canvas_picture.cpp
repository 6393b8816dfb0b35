#include "_vazav/document/canvas_picture.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/level_composite.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/mipmap_level.h"
#include "_vazav/layer/selection.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/stretch.h"

#include <algorithm>
#include <climits>

namespace zelk {

namespace {

constexpr uint32_t THUMB_WHITE = 0xffffffffu;

// A picture's scratch, made before the sink that draws with it.
struct NPictureScratch {
    CBltRectMask masks;
    CImageTile<CImage32> folderCopy;
};

// The whole canvas at one level into one plain image, or one layer's preview scope.
class CPictureComposite final : private NPictureScratch, public CLevelComposite {
public:
    CPictureComposite(CVazavEngine& e, CImage32& img, int level, double scale, int slot, int dy,
                      const NPictureScope& scope)
        : CLevelComposite(img, level, Place(scale, dy), slot, NPictureScratch::masks,
                          NPictureScratch::folderCopy),
          m_e(e), m_scope(scope)
    {
    }

    void Run() { CLayerWalk(m_e, Params(), *this).Run(); }

private:
    static NLevelPlace Place(double scale, int dy)
    {
        NLevelPlace p;
        p.scale = scale;
        p.dy = dy;
        return p;
    }
    bool Preview() const { return m_scope.layer >= 0; }
    NLayerWalkParams Params() const
    {
        NLayerWalkParams p;
        p.slot = m_slot;
        p.asBase = m_scope.layer;
        // A previewed pass-through folder's own switches do not act on its contents.
        p.throughSkip = Preview() ? m_scope.layer : -1;
        p.last = Preview() ? m_scope.layer : INT_MAX;
        p.screens = false;
        p.effectOnBare = true;
        p.masks = !Preview();
        p.moving = Preview() ? TWalkMoving::All : TWalkMoving::None;
        return p;
    }

    // A preview ends at its layer, so a folder around it would never blend its
    // buffer anywhere: the previewed layer draws into the picture itself, and so
    // does anything whose folder lies outside the previewed one.
    bool IntoFolder(int i, int f) const override
    {
        return !Preview() || (i != m_scope.layer && m_scope.folder &&
                              (f == m_scope.layer || m_e.BelongFolder(f, m_scope.folderID)));
    }
    bool Shown(const NLayerStep& s, bool visible) const override
    {
        if (!Preview()) return visible;
        if (s.index == m_scope.layer) return true;
        if (!m_scope.folder) return false;
        return s.L().IsFolder() ? visible : visible && m_e.BelongFolder(s.index, m_scope.folderID);
    }
    // The previewed layer (or folder) merges straight into the picture: a group it
    // would open is never closed within the preview.
    bool Straight(int i) const override { return Preview() && (!m_scope.folder || i == m_scope.layer); }

    CVazavEngine& m_e;
    const NPictureScope m_scope;
};

void DrawSelection(CVazavEngine& e, CImage32& img, int level, int slot, int dy)
{
    CVazavSelect* sel = e.CurrentSelect();
    if (!sel || !MaskSelectsAny(sel->Mask())) return;
    static const CVazavSystem defaults;
    const CVazavSystem& set = e.System() ? *e.System() : defaults;
    const bool edit = set.SelectEdit();
    const int mode = set.SelectDisplayMode();
    const bool highlight = (mode == 2 || mode == 3) && !edit;
    if (!edit && !highlight) return;
    CImageTile<CImage8>* image = MipmapAtLevel(sel->Mask(), sel->Mipmap(), level);
    if (!image) return;
    CBltInfo<TBpp32> info;
    info.cacheIndex = slot;
    info.type = highlight ? TBltType::Normal_I : TBltType::Normal;
    info.color = MakeBpp32(highlight ? set.HighlightColor() : set.SelectEditColor());
    info.opacity = uint8_t(std::clamp(highlight ? set.HighlightAlpha() : set.SelectEditAlpha(), 0, 255));
    BltRect(&info, img, 0, dy, *image, 0, 0, image->Width(), image->Height());
}

// The canvas at scale s into a temporary image of the fitted size, area-resampled
// into img; false when the fitted size is under 2 pixels.
template <class Draw>
bool Fitted(const CVazavEngine& e, CImage32* img, TBpp32 bg, Draw draw)
{
    if (!img || img->Width() <= 0 || img->Height() <= 0) return false;
    const double s = CCanvasPicture::SuitableZoom(&e, img->Width(), img->Height());
    const int w = int(e.Width() * s), h = int(e.Height() * s);
    if (w < 2 || h < 2) {
        img->Fill(bg);
        return false;
    }
    CImage32 temp;
    if (!temp.Resize(w, h)) return false;
    draw(&temp, s, CCanvasPicture::LevelOfScale(s));
    return Stretch(img, &temp, 0, 0, img->Width(), img->Height(), STRETCH_COVER, nullptr);
}

} // namespace

double CCanvasPicture::SuitableZoom(const CVazavEngine* e, int w, int h)
{
    if (!e) return 1.0;
    const double cw = e->Width(), ch = e->Height();
    double s = 1.0;
    // Bounded: at 1/2^15 any canvas is under one pixel.
    for (int n = 0; n < 15 && (cw * s > w || ch * s > h); ++n) s *= 0.5;
    return std::min(2 * s, 1.0);
}

int CCanvasPicture::LevelOfScale(double s)
{
    double scale = 1.0;
    for (int level = 0; level <= 9; ++level, scale *= 0.5)
        if (s == scale) return level;
    return -1;
}

void CCanvasPicture::Composite(CVazavEngine* e, CImage32* img, int level, double scale, bool layers, TBpp32 bg,
                               bool showSelection, int slot, int dy, const NPictureScope& scope)
{
    if (!e || !img || img->Width() <= 0 || img->Height() <= 0) return;
    if (slot < -1 || slot >= 16) slot = -1;
    const bool transparent = e->TransparentBG();
    img->Fill(transparent ? MakeBpp32(0) : bg);
    if (layers) CPictureComposite(*e, *img, level, scale, slot, dy, scope).Run();
    if (transparent) img->MergeColor(bg);
    if (showSelection && level >= 0) DrawSelection(*e, *img, level, slot, dy);
}

bool CCanvasPicture::Thumbnail(CVazavEngine* e, CImage32* img)
{
    if (!e) return false;
    const TBpp32 bg = e->TransparentBG() ? MakeBpp32(THUMB_WHITE) : e->BGColor();
    return Fitted(*e, img, bg, [&](CImage32* temp, double s, int level) {
        Composite(e, temp, level, s, level >= 0, bg, false, -1, 0, NPictureScope());
    });
}

void CCanvasPicture::Layer(CVazavEngine* e, CImage32* img, int layerIndex, int level, double scale, bool layers,
                           TBpp32 bg)
{
    if (!e || !img) return;
    CVazavLayer* layer = layerIndex >= 0 && layerIndex < e->LayerNum() ? e->LayerAt(layerIndex) : nullptr;
    if (!layer) {
        // Nothing of a layer that is not there: the background alone.
        Composite(e, img, level, scale, false, bg, false, -1, 0, NPictureScope());
        return;
    }
    NPictureScope scope;
    scope.layer = layerIndex;
    scope.folder = layer->IsFolder();
    scope.folderID = layer->ID();
    Composite(e, img, level, scale, layers, bg, false, -1, 0, scope);
}

bool CCanvasPicture::LayerFitted(CVazavEngine* e, CImage32* img, int layerIndex)
{
    if (!e) return false;
    return Fitted(*e, img, MakeBpp32(THUMB_WHITE), [&](CImage32* temp, double s, int level) {
        Layer(e, temp, layerIndex, level, s, level >= 0, MakeBpp32(THUMB_WHITE));
    });
}

} // namespace zelk
