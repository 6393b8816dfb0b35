// The view's pictures from mip levels: the zoom read as a level, the view-cache
// picture in bands; the pictures themselves are the document's (canvas_picture.h).
#include "_vazav/view/view_mipmap.h"

#include "_vazav/document/canvas_picture.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "zelk/blend/blt_rect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelk {

namespace {

// Stands in for the document's background colour when that is transparent.
constexpr uint32_t CACHE_GREY = 0xfff0f0f0u;

// Layer images only where the zoom is exactly a level's scale.
bool LevelOf(double zoom, int& level, double& scale)
{
    // Zoom 0.25 gives level 2 and true; 0.3 gives level 1 with residual 0.6 and false. The level
    // test is needed too, because level -1 also carries residual 1.
    const NMipInfo mip = CVazavViewInfo::MipInfoOf(zoom);
    level = mip.level;
    scale = mip.scale;
    return mip.level >= 0 && mip.residual == 1.0;
}

// Mirrored left to right in place.
void FlipRows(CImage32& img)
{
    const int w = img.Width();
    // Stopping at w / 2 swaps each pair once; a second swap would undo the first. In a row of 5,
    // columns 0 and 4 and columns 1 and 3 change places and column 2 stays.
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < w / 2; ++x) {
            const TBpp32 left = img.PixelGetNC(x, y);
            img.PixelSetNC(x, y, img.PixelGetNC(w - 1 - x, y));
            img.PixelSetNC(w - 1 - x, y, left);
        }
}

} // namespace

double CVazavViewMisc::GetSuitableMipmapZoom(const CVazavEngine* e, int w, int h)
{
    return CCanvasPicture::SuitableZoom(e, w, h);
}

double CVazavViewMisc::GetSuitableMipmapZoom(CVazavView* view, int w, int h)
{
    return GetSuitableMipmapZoom(view ? view->Core() : nullptr, w, h);
}

// dy is the negated picture row that falls on img's top row, 0 for a whole picture. slot is the
// worker index when bands are drawn in parallel, -1 for a single call on the caller's thread.
void CVazavViewMisc::DrawMipmap(CVazavView* view, CImage32* img, double zoom, TBpp32 bg, bool showSelection,
                                int slot, int dy)
{
    int level = -1;
    double scale = 1.0;
    const bool layers = LevelOf(zoom, level, scale);
    CCanvasPicture::Composite(view ? view->Core() : nullptr, img, level, scale, layers, bg, showSelection, slot,
                              dy, NPictureScope());
}

void CVazavViewMisc::DrawMipmap(CVazavView* view, CImage32* img, double zoom, TBpp32 bg)
{
    DrawMipmap(view, img, zoom, bg, false, -1, 0);
}

void CDrawMipmapTread::Execute(const Param& p, int thread)
{
    CVazavViewMisc::DrawMipmap(p.view, p.image, p.zoom, p.bg, p.showSelection, thread, p.offset);
}

void CDrawMipmapTread::Func(void* param)
{
    int thread, threads, id;
    auto* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    if (p) Execute(*p, thread);
}

// One call may handle several Params: it runs those listed in its bundle's indexes in turn, all
// under the same thread index.
void CDrawMipmapTread::FuncOnce(void* param)
{
    int thread, threads, id;
    auto* bundle = static_cast<ParamOnce*>(GetParallelFuncParam(param, thread, threads, id));
    if (!bundle || !bundle->params) return;
    for (const size_t i : bundle->indexes) Execute((*bundle->params)[i], thread);
}

void CVazavViewMisc::DrawMipmapViewCacheMT(CVazavView* view, CImage32* img, double zoom, TBpp32 bg,
                                           bool showSelection)
{
    if (!view || !img || img->Width() <= 0 || img->Height() <= 0) return;
    const int n = std::clamp(NMaxThread(), 1, 16);
    // Rounded up so the bands cover every row: 100 rows on 8 threads give bands of 13, the last
    // starting at row 91. With 10 rows on 16 threads the height is 1 and the loop stops after 10
    // bands.
    const int h = (img->Height() + n - 1) / n;
    const size_t count = size_t(n);
    // Created at full count before the loop, because the Params keep pointers to the elements and
    // a growing vector would move them.
    std::vector<CImage32> bands(count);
    std::vector<CDrawMipmapTread::Param> params;
    for (int i = 0; i < n && i * h < img->Height(); ++i) {
        if (!bands[size_t(i)].Resize(img->Width(), h)) return;
        CDrawMipmapTread::Param p;
        p.view = view;
        p.image = &bands[size_t(i)];
        p.zoom = zoom;
        p.bg = bg;
        p.showSelection = showSelection;
        // With bands of 13 rows, band 2 gets -26, which brings picture row 26 to its own row 0.
        p.offset = -i * h;
        params.push_back(p);
    }
    // Each worker writes only its own band. The copy below reads them all, so it has to come after
    // the run.
    NRun<CDrawMipmapTread>(params);
    CBltInfo<TBpp32> copy;
    copy.type = TBltType::Copy;
    for (size_t i = 0; i < params.size(); ++i)
        BltRect(&copy, *img, 0, int(i) * h, bands[i], 0, 0, img->Width(), h);
}

bool CVazavViewMisc::GetViewCache(CVazavView* view, CImage32* img, int w, int h, bool mirror, double* scale)
{
    CVazavEngine* e = view ? view->Core() : nullptr;
    if (!e || !img) return false;
    double s = 1.0;
    // Halves until both sides fit, at most 15 times, and never enlarges: 4000 x 3000 into 512 x
    // 512 ends at 1/8, a picture of 500 x 375. Pure halvings keep the residual at 1, so down to
    // 1/512 LevelOf allows the layer images.
    for (int n = 0; n < 15 && (e->Width() * s > w || e->Height() * s > h); ++n) s *= 0.5;
    // Set before the size checks, so the caller gets the scale even when the picture turns out too
    // small.
    if (scale) *scale = s;
    const int cw = int(e->Width() * s), ch = int(e->Height() * s);
    // A long, thin canvas can end here: 10000 x 10 into a width of 200 needs 1/64, which leaves a
    // height of 0.
    if (cw < 2 || ch < 2) return false;
    if (!img->Resize(cw, ch)) return false;
    const TBpp32 bg = e->TransparentBG() ? MakeBpp32(CACHE_GREY) : e->BGColor();
    // The selection is left out while a transform is in progress.
    DrawMipmapViewCacheMT(view, img, s, bg, !view->TransformInProgress());
    // The bands are drawn unmirrored, so the flip is applied once to the joined picture, and only
    // if the caller asks for it and the view is mirrored.
    if (mirror && view->Info()->UseMirror()) FlipRows(*img);
    return true;
}

bool CVazavViewMisc::DrawThumbnail(CVazavEngine* e, CImage32* img) { return CCanvasPicture::Thumbnail(e, img); }

// Follows the same rule as DrawMipmap: layer images are used only when the zoom equals a level's
// scale.
void CVazavViewMisc::DrawMipmapLayer(CVazavView* view, CImage32* img, int layerIndex, double zoom, TBpp32 bg)
{
    int level = -1;
    double scale = 1.0;
    const bool layers = LevelOf(zoom, level, scale);
    CCanvasPicture::Layer(view ? view->Core() : nullptr, img, layerIndex, level, scale, layers, bg);
}

bool CVazavViewMisc::DrawMipmapLayer(CVazavView* view, CImage32* img, int layerIndex)
{
    return CCanvasPicture::LayerFitted(view ? view->Core() : nullptr, img, layerIndex);
}

} // namespace zelk
