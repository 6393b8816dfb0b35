// Copy, merged copy, cut and paste (see edit_clipboard.h).
#include "_vazav/edit/edit_clipboard.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/undo.h"
#include "zelk/core/qt_clipboard.h"
#include "zelk/core/qt_image.h"

#include <type_traits>

namespace zelk {

using namespace edit_detail;

namespace {

using TTile32 = CImageTile<CImage32>;

template <class P>
constexpr bool IsColour()
{
    return std::is_same_v<P, TBpp64> || std::is_same_v<P, TBpp32>;
}

// The selection's exact bounds (canvas); false when no pixel is selected, also for
// a mask whose allocated tiles hold only zeros.
bool SelectionBounds(const CVazavSelect* select, NRECT& r)
{
    if (!SelectionPresent(select)) return false;
    const CImageTile<CImage8>& mask = select->Mask();
    r = mask.ColoredRectDetail();
    // The detail bounds start at a row holding a selected pixel, or come back
    // unshrunk when there is none: one row tells.
    for (int x = r.x; x < r.x + r.width; ++x)
        if (mask.PixelGetAverage(x, r.y, 0).v != 0) return true;
    return false;
}

// A full-opacity record of the blit type through line cache 0.
template <class P>
CBltInfo<P> Info(TBltType type)
{
    CBltInfo<P> info;
    info.cacheIndex = 0;
    info.type = type;
    info.opacity = typename CBltInfo<P>::TOpacity(TBltOpacity<P>::FULL);
    return info;
}

// out = source (placed at ox, oy on the canvas) inside r, masked by the selection's
// values: colour pixels lose 255 - v of their alpha, the others 255 - v of their
// value (1 bit: cleared below 128).
template <class TImage>
bool CropAndMask(CImageTile<TImage>& out, CImageTile<TImage>& source, int ox, int oy,
                 CImageTile<CImage8>& selection, const NRECT& r)
{
    using P = typename CImageTile<TImage>::PixelType;
    if (!out.Resize(r.width, r.height)) return false;
    CBltInfo<P> copy = Info<P>(TBltType::Copy);
    BltRect(&copy, out, ox - r.x, oy - r.y, source, 0, 0, source.Width(), source.Height());
    BlitCoverage(out, 0, 0, selection, r, IsColour<P>() ? TBltType::SubAlpha_I : TBltType::Sub_I, P{});
    return true;
}

// The image as copied without a selection: where the image lies partly off the
// canvas above or to the left, it is cut to start at its first painted column and
// row, so that the clipboard does not carry the empty margin.
template <class TImage>
bool PutWhole(CImageTile<TImage>& image, int ox, int oy)
{
    if (ox >= 0 && oy >= 0) return SetClipboard(&image);
    const NRECT d = image.ColoredRectDetail();
    CImageTile<TImage> cut;
    if (!cut.Resize(image.Width() - d.x, image.Height() - d.y)) return false;
    using P = typename CImageTile<TImage>::PixelType;
    CBltInfo<P> info = Info<P>(TBltType::Or);
    BltRect(&info, cut, -d.x, -d.y, image, 0, 0, image.Width(), image.Height());
    return SetClipboard(&cut);
}

// One image of a layer or mask (placed at ox, oy) to the clipboard; the copy position
// becomes the selection's corner, or (0, 0) for a whole image.
template <class TImage>
void CopyImage(CVazavSystem* system, CImageTile<TImage>& image, int ox, int oy, CVazavSelect* select,
               bool selected, const NRECT& r)
{
    if (selected) {
        CImageTile<TImage> out;
        if (CropAndMask(out, image, ox, oy, select->Mask(), r)) SetClipboard(&out);
        if (system) system->SetCopyPos(r.x, r.y, nullptr);
    } else {
        PutWhole(image, ox, oy);
        if (system) system->SetCopyPos(0, 0, nullptr);
    }
}

// The high byte of each 16-bit value, as the clipboard's grey form takes it.
bool Narrow16(CImageTile<CImage16>& source, CImageTile<CImage8>& out)
{
    if (!out.Resize(source.Width(), source.Height())) return false;
    CBltInfo<TBpp8> info = Info<TBpp8>(TBltType::Copy);
    BltRect(&info, out, 0, 0, source, 0, 0, source.Width(), source.Height());
    return true;
}

// The selected layers drawn over transparency by their blend modes and opacities,
// whatever their visibility; masks and clipping are not applied.
void DrawSelectedLayers(CVazavEngine& e, TTile32& buffer)
{
    for (int index : e.SelectedIndexCopy()) {
        CVazavLayer* l = e.LayerAt(index);
        if (!l) continue;
        CBltInfo<TBpp32> info = Info<TBpp32>(l->MergeOp());
        info.opacity = l->Alpha();
        const auto drawTile = [&](auto& image, int x, int y) {
            BltRect(&info, buffer, x, y, image, 0, 0, image.Width(), image.Height());
        };
        switch (l->Type()) {
        case LayerText: drawTile(l->Img32(), l->Text().OfsX(), l->Text().OfsY()); break;
        case LayerVector: {
            TTile32 rendered;
            if (!rendered.Resize(e.Width(), e.Height())) break;
            l->Vector().RenderObjects(e.Width(), e.Height(), &rendered, LayerAAEach);
            drawTile(rendered, 0, 0);
            break;
        }
        case Layer64Bpp: drawTile(l->Img64(), l->OfsX(), l->OfsY()); break;
        case Layer32Bpp: drawTile(l->Img32(), l->OfsX(), l->OfsY()); break;
        case Layer16Bpp: {
            CImageTile<CImage8> grey;
            if (!Narrow16(l->Img16(), grey)) break;
            info.color = l->Color();
            drawTile(grey, l->OfsX(), l->OfsY());
            break;
        }
        case Layer8Bpp:
            info.color = l->Color();
            drawTile(l->Img8(), l->OfsX(), l->OfsY());
            break;
        case Layer1Bpp:
            info.color = l->Color();
            drawTile(l->Img1(), l->OfsX(), l->OfsY());
            break;
        case LayerFolder: {
            TTile32 rendered;
            if (e.Raster()->RasterizeFolder(&rendered, l)) drawTile(rendered, 0, 0);
            break;
        }
        default: break;
        }
    }
}

int SelectedCount(const CVazavEngine& e)
{
    int n = 0;
    for (int i = 0; i < e.LayerNum(); ++i) n += e.Layers().selected(i) ? 1 : 0;
    return n;
}

void CopyCurrent(CVazavEngine& e, CVazavSelect* select, bool selected, const NRECT& r)
{
    CVazavSystem* system = e.System();
    CVazavLayer* l = e.ActiveLayer();
    if (!l) return;
    if (l->OpMask()) {
        CVazavLayerMask* mask = l->Mask();
        CopyImage(system, mask->Img(), mask->OfsX(), mask->OfsY(), select, selected, r);
        return;
    }
    if (l->IsText()) {
        SetClipboard(&l->Img32());
        if (system) system->SetCopyPos(0, 0, nullptr);
        return;
    }
    if (l->IsFolder()) {
        TTile32 rendered;
        if (e.Raster()->RasterizeFolder(&rendered, l)) CopyImage(system, rendered, 0, 0, select, selected, r);
        return;
    }
    l->ForKindImage(
        [&](auto& image) { CopyImage(system, image, l->OfsX(), l->OfsY(), select, selected, r); });
}

// The copy record names this document (the position was set, or kept, above).
void RecordSource(CVazavEngine& e, bool withDpi)
{
    CVazavSystem* system = e.System();
    if (!system) return;
    system->SetCopySource(&e);
    if (withDpi) system->SetCopyDpi(e.Dpi());
}

// The selected pixels of image copied, then removed from it; Rl is the selection's
// rectangle in layer coordinates.
template <class TImage>
void CutSelected(CVazavUndo* undo, int index, CImageTile<TImage>& image, int ox, int oy,
                 CImageTile<CImage8>& selection, const NRECT& r, const NRECT& rl)
{
    using P = typename CImageTile<TImage>::PixelType;
    if (undo) undo->PushUndoRect(image, &rl, index, "Cut");
    CImageTile<TImage> out;
    if (CropAndMask(out, image, ox, oy, selection, r)) SetClipboard(&out);
    BlitCoverage(image, rl.x, rl.y, selection, r, IsColour<P>() ? TBltType::SubAlpha : TBltType::Sub, P{});
    image.Optimize(&rl);
}

// The document and its selection as a copy finds them.
struct NCopySource {
    explicit NCopySource(CVazavEditContext& event) : e(event.Core())
    {
        select = e ? e->CurrentSelect() : nullptr;
        selected = SelectionBounds(select, r);
    }
    CVazavEngine* e;
    CVazavSelect* select;
    NRECT r;
    bool selected;
};

} // namespace

void EventCopy(CVazavEditContext& event)
{
    NCopySource c(event);
    CVazavEngine* e = c.e;
    if (!e) return;
    NWaitCursor wait;
    CVazavSelect* select = c.select;
    const NRECT& r = c.r;
    const bool selected = c.selected;
    if (SelectedCount(*e) >= 2) {
        TTile32 buffer;
        if (buffer.Resize(e->Width(), e->Height())) {
            DrawSelectedLayers(*e, buffer);
            CopyImage(e->System(), buffer, 0, 0, select, selected, r);
        }
    } else {
        CopyCurrent(*e, select, selected, r);
    }
    RecordSource(*e, true);
}

void EventCopyCombined(CVazavEditContext& event)
{
    NCopySource c(event);
    CVazavEngine* e = c.e;
    if (!e) return;
    NWaitCursor wait;
    const NRECT& r = c.r;
    CRasterizeOption options;
    options.bgColor = MakeBpp32(0);
    options.ignoreColor = false;
    options.noHalftone = false;
    options.solo = e->SoloMode();
    TTile32 buffer;
    if (buffer.Resize(e->Width(), e->Height())) {
        // Only the bands the selection's rows meet are drawn.
        const bool drawn = c.selected ? e->Raster()->Rasterize(&buffer, &options, r.y, r.height, nullptr)
                                      : e->Raster()->Rasterize(&buffer, &options);
        if (drawn) CopyImage(e->System(), buffer, 0, 0, c.select, c.selected, r);
    }
    RecordSource(*e, true);
}

int EventCut(CVazavEditContext& event, bool wholeLayer)
{
    NEditLock lock(event);
    if (!lock) return 0;
    CVazavEngine* e = event.Core();
    if (!e) return 0;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    CVazavLayer* l = e->ActiveLayer();
    const int index = e->LayerNum() > 0 ? e->ActiveIndex() : -1;
    CVazavSelect* select = e->CurrentSelect();
    NRECT r;
    const bool selected = SelectionBounds(select, r);
    int result = 0;
    if ((selected || wholeLayer) && l && l->TypeBitmap() && !l->HiddenOrLocked()) {
        CVazavSystem* system = e->System();
        const int ox = l->OfsX(), oy = l->OfsY();
        if (selected) {
            const NRECT rl(&r, -ox, -oy);
            if (system) system->SetCopyPos(r.x, r.y, nullptr);
            l->ForKindImage(
                [&](auto& image) { CutSelected(event.Undo(), index, image, ox, oy, select->Mask(), r, rl); });
            CVazavAct::LayerEdit(event.View(), l, rl);
        } else {
            if (system) system->SetCopyPos(0, 0, nullptr);
            if (CVazavUndo* undo = event.Undo()) undo->PushUndoLayer(l, index, "Cut");
            l->ForKindImage([&](auto& image) {
                SetClipboard(&image);
                image.Clear();
            });
            l->OnUpdateClear();
            CVazavAct::LayerEditClear(event.View(), l);
        }
        result = EDIT_CUT_UPDATE;
    }
    RecordSource(*e, false);
    return result;
}

int EventCut(CVazavEditContext& event) { return EventCut(event, false); }

int EventPaste(CVazavEditContext& event, QPainter* painter, TClipRead* read)
{
    (void)painter;
    if (read) *read = TClipRead::NoImage;
    if (!event.Core()) return 0;
    CVazavAct::EndLiquify(event);
    CImage32 colour;
    CImage8 grey;
    CImage1 mono;
    int kind = 0;
    const TClipRead found = ReadClipImage(&colour, &grey, &mono, &kind, QT_IMAGE_MAX_SIDE);
    if (read) *read = found;
    if (found != TClipRead::Read) return 0;
    bool added = false;
    switch (kind) {
    case CLIP_KIND_32: added = EventLayerAdd(event, &colour, "Paste (32bpp)"); break;
    case CLIP_KIND_8: added = EventLayerAdd(event, &grey, "Paste (8bpp)"); break;
    case CLIP_KIND_1: added = EventLayerAdd(event, &mono, "Paste (1bpp)"); break;
    default: return 0;
    }
    // Refused for want of a layer or of room among the current vector layer's objects:
    // the user is told why, as for a picture refused.
    if (!added && ImageObjectListFull(*event.Core())) {
        if (read) *read = TClipRead::NoObjectRoom;
        return 0;
    }
    if (!added && !event.Core()->CanAddLayer()) {
        if (read) *read = TClipRead::NoRoom;
        return 0;
    }
    return EDIT_PASTE_UPDATE;
}

} // namespace zelk
