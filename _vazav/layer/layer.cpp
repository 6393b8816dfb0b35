/*
 * Keeps one layer's pixels, properties, mask and derived images in step with its type. PrepareSize
 * gives every pixel depth the same size, and the type then decides which image Width, Copy,
 * UpdateEffect and UpdateHistogram read, so a change of type alone converts no pixels. Copy works
 * in a fixed order: CopyProp brings the type and records, PrepareSize the size, then come the
 * pixels, the images drawn from them, the mask and last the histogram. Edit raises flags that
 * UpdateHistogram and NeedLayerViewUpdate lower again. Stream ids of removed masks wait in
 * m_finalizedStream until a caller collects them.
 */
#include "_vazav/layer/layer.h"
#include "zelk/core/tile_colored.h"

#include "_vazav/layer/layer_check.h"
#include "_vazav/layer/layer_core.h"
#include "zelk/blend/blt1.h"
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/core/libzelk_sys.h"

#include <algorithm>
#include <new>

namespace zelk {

namespace {

const char* const kSource = "../_vazav/vazav_layer";

bool ValidSide(int v) { return v >= 1 && v <= IMAGE_TILE_MAX_SIDE; }

// Calls add(pixel, count) for every pixel of the image inside its width and height,
// an absent tile once with its flat colour and its pixel count.
template <class TTile, class F>
void ForEachPixel(const TTile& img, F add)
{
    // Tiles in the last row and column may reach past the image, so only their inner part counts:
    // with tiles of 128 and a width of 300, column 2 gives 300 - 256 = 44 pixels per row.
    const int n = TTile::TILE;
    for (int row = 0; row < img.TileRows(); ++row) {
        const int h = std::min(n, img.Height() - row * n);
        for (int col = 0; col < img.TileCols(); ++col) {
            const int w = std::min(n, img.Width() - col * n);
            const auto* tile = img.Tile(col, row);
            if (!tile) {
                // One call stands for the whole cell, so add must multiply by its count; an empty
                // canvas costs one step per tile rather than one per pixel.
                add(img.TileColor(col, row), uint64_t(w) * uint64_t(h));
                continue;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) add(tile->PixelGet(x, y), uint64_t(1));
        }
    }
}

void CountDensity(std::vector<uint64_t>& hist, const CImageTile<CImage8>& img)
{
    // The pixel value is the index itself, so hist needs a bin for each value 0 to 255.
    ForEachPixel(img, [&](TBpp8 p, uint64_t n) { hist[p.v] += n; });
}

// A 16-bit density counted as the 8-bit kind: its high byte.
void CountDensity(std::vector<uint64_t>& hist, const CImageTile<CImage16>& img)
{
    // 0x80FF lands in bin 128 and 0xFFFF in bin 255, so the same bins serve both density kinds.
    ForEachPixel(img, [&](TBpp16 p, uint64_t n) { hist[p.v >> 8] += n; });
}

struct NRgb8 {
    uint8_t a, r, g, b;
};
NRgb8 Channels(TBpp32 p) { return NRgb8{p.a, p.r, p.g, p.b}; }
NRgb8 Channels(TBpp64 p)
{
    // Keeps the high byte of each channel, so 64-bit and 32-bit layers share one set of bins.
    return NRgb8{uint8_t(p.a >> 8), uint8_t(p.r >> 8), uint8_t(p.g >> 8), uint8_t(p.b >> 8)};
}

// Pixels of alpha 0 are not counted; the 64-bit alpha is tested whole.
template <class TTile>
void CountColour(std::vector<uint64_t>& all, std::vector<uint64_t>& r, std::vector<uint64_t>& g,
                 std::vector<uint64_t>& b, const TTile& img)
{
    ForEachPixel(img, [&](typename TTile::PixelType p, uint64_t n) {
        // Tested before Channels narrows the value: a 64-bit alpha of 0x0040 would shrink to 0,
        // yet the pixel is counted.
        if (p.a == 0) return;
        const NRgb8 c = Channels(p);
        // A pixel enters the joint histogram three times, once per channel: r 10, g 10, b 200 adds
        // 2 to bin 10 and 1 to bin 200. Its total is therefore three times that of a single
        // channel.
        all[c.r] += n;
        all[c.g] += n;
        all[c.b] += n;
        r[c.r] += n;
        g[c.g] += n;
        b[c.b] += n;
    });
}

// The image at a histogram depth: 0 the image, L >= 1 pyramid level L.
template <class TTile, class TMipmap>
const TTile* DepthImage(const TTile& img, const TMipmap& mipmap)
{
    // On a reduced level the counts are those of the level's pixels, so histogram totals do not
    // give the layer's area; compare bins with each other instead. The callers test the result for
    // null before counting.
    const int depth = CMipmapStatic<TMipmap::LEVELS>::FitLevel(
        img.Width(), img.Height(), CVazavLayer::HISTOGRAM_FIT, CVazavLayer::HISTOGRAM_FIT);
    return depth == 0 ? &img : mipmap.Level(depth);
}

// src blended into out, shifted by minus the area's origin, through NormalDA at full
// opacity; density and 1-bit sources are painted in the record's opaque black.
template <class TTile>
void BlendInto(CImage32& out, TTile& src, const NRECT& area)
{
    using Pixel = typename TTile::PixelType;
    // The blend works on what out already holds, so the caller sizes out to the area and fills it
    // with 0 first.
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    auto* line = src.CacheMT(0, 0);
    for (int y = 0; y < area.height; ++y) {
        auto* row = src.CachePush(line, area.x, area.y + y, area.width);
        // A row that the source does not deliver leaves its line of out as the caller filled it.
        if (!row) continue;
        Blt(&info, reinterpret_cast<const Pixel*>(row), area.x, out.PixelAddress(0, y), 0,
            area.width);
    }
}

} // namespace

// ======================================================================= construction

CVazavLayer::CVazavLayer()
    : m_hist(HISTOGRAM_BINS, 0), m_histR(HISTOGRAM_BINS, 0), m_histG(HISTOGRAM_BINS, 0),
      m_histB(HISTOGRAM_BINS, 0)
{
    // Each pyramid is bound to its image before ResizeLevels, which takes no size as an argument.
    // The same pairing returns in ResizeImgMipmap: image first, levels after.
    m_mipmap64.Bind(&m_img64);
    m_mipmap32.Bind(&m_img32);
    m_mipmap16.Bind(&m_img16);
    m_mipmap8.Bind(&m_img8);
    m_mipmap1.Bind(&m_img1);
    m_mipmap64.ResizeLevels();
    m_mipmap32.ResizeLevels();
    m_mipmap16.ResizeLevels();
    m_mipmap8.ResizeLevels();
    m_mipmap1.ResizeLevels();
    m_pen.SetParent(this);
}

CVazavLayer::~CVazavLayer()
{
    // An id that RemoveMask notes here disappears with the layer, so a caller that wants the
    // stream ids collected runs FinalizeStreams before destroying it.
    RemoveMask();
}

// ======================================================================= sizing

bool CVazavLayer::Initialize(TLayerType type, int w, int h, CVazavLayerHost* core)
{
    if (!ValidLayerType(type) || !ValidSide(w) || !ValidSide(h)) return false;
    const bool ok = Initialize(w, h, core);
    // Written even when sizing failed, so a false result can come with the new type in place; only
    // a bad type or side leaves the layer untouched. Sizing may run under the old type because it
    // treats all depths alike.
    m_prop.m_type = type;
    UpdateThumb();
    return ok;
}

bool CVazavLayer::Initialize(int w, int h, CVazavLayerHost* core)
{
    if (!ValidSide(w) || !ValidSide(h)) return false;
    m_core = core;
    return PrepareSize(w, h);
}

bool CVazavLayer::PrepareSize(int w, int h)
{
    // Stored before anything else because CopyResize asks Width and Height, which fall back to
    // these fields for pen and vector layers and folders.
    m_storedWidth = w;
    m_storedHeight = h;
    bool ok = ResizeImgMipmap(w, h);
    // The call stands left of && so that it runs even after an earlier failure; with ok first, one
    // failed image would leave the later ones at their old size.
    ok = CopyResize() && ok;
    ok = m_overlay.Resize(w, h) && ok;
    m_overlay.Update();
    ok = m_effect.Resize(w, h) && ok;
    return ok;
}

bool CVazavLayer::ResizeImgMipmap(int w, int h)
{
    // Every depth is resized whatever the type, so SetType finds an image of the right size
    // waiting.
    bool ok = m_img1.Resize(w, h);
    ok = m_mipmap1.ResizeLevels() && ok;
    ok = m_img8.Resize(w, h) && ok;
    ok = m_mipmap8.ResizeLevels() && ok;
    ok = m_img16.Resize(w, h) && ok;
    ok = m_mipmap16.ResizeLevels() && ok;
    ok = m_img32.Resize(w, h) && ok;
    ok = m_mipmap32.ResizeLevels() && ok;
    ok = m_img64.Resize(w, h) && ok;
    ok = m_mipmap64.ResizeLevels() && ok;
    return ok;
}

bool CVazavLayer::CopyResize()
{
    const int w = Width(), h = Height();
    bool ok = m_copy64.Resize(w, h);
    ok = m_copy32.Resize(w, h) && ok;
    ok = m_copy16.Resize(w, h) && ok;
    ok = m_copy8.Resize(w, h) && ok;
    ok = m_copy1.Resize(w, h) && ok;
    m_copyRegion.Resize(w, h, IMAGE_TILE_SIZE, true);
    return ok;
}

int CVazavLayer::Width() const
{
    // Pen and vector layers answer with the stored size although their pixels lie in m_img32; text
    // layers answer with the size of m_img32 itself. Code that resizes m_img32 alone would leave
    // the first two reporting the old size.
    switch (Type()) {
    case Layer1Bpp: return m_img1.Width();
    case Layer8Bpp: return m_img8.Width();
    case Layer16Bpp: return m_img16.Width();
    case Layer32Bpp:
    case LayerText: return m_img32.Width();
    case Layer64Bpp: return m_img64.Width();
    default: return m_storedWidth;
    }
}

int CVazavLayer::Height() const
{
    switch (Type()) {
    case Layer1Bpp: return m_img1.Height();
    case Layer8Bpp: return m_img8.Height();
    case Layer16Bpp: return m_img16.Height();
    case Layer32Bpp:
    case LayerText: return m_img32.Height();
    case Layer64Bpp: return m_img64.Height();
    default: return m_storedHeight;
    }
}

// ======================================================================= copying

void CVazavLayer::SetCore(CVazavLayerHost* core)
{
    m_core = core;
    // The mask received its own core pointer in CreateMask, so it has to follow a change here.
    if (m_mask) m_mask->SetCore(core);
}

void CVazavLayer::CopyProp(const CVazavLayer* src, CVazavLayerHost* core)
{
    if (!src) return;
    SetCore(core);
    // A layer copied onto itself still takes the new core, but must stop here: list.clear() below
    // would empty the very list it is about to read.
    if (src == this) return;
    // The type arrives with the record, so the type tests further down, and those in Copy, already
    // see the source's type.
    m_prop = src->m_prop;
    m_lastSelectedId = src->m_lastSelectedId;
    // Asked through Width and Height because a source with an image of its own type takes its size
    // from there, not from its stored fields.
    m_storedWidth = src->Width();
    m_storedHeight = src->Height();
    m_edited = src->m_edited;
    m_editTime = src->m_editTime;
    m_editId = src->m_editId;
    m_new = src->m_new;
    m_bucketRefId = src->m_bucketRefId;
    m_wandRefId = src->m_wandRefId;
    m_effect.CopyProp(&src->m_effect);
    if (Is8Bpp()) SetHalftone(m_prop.m_halftoneType, m_prop.m_halftoneLine, true);

    if (IsVector()) {
        CVazavLayerVector::TObjectList& list = m_vector.List();
        const CVazavLayerVector::TObjectList& from = src->m_vector.List();
        list.clear();
        for (int i = 0; i < from.count(); ++i) {
            CVazavVector* object = list.add(i);
            // A failed add ends the copying and leaves a shorter list; this is not reported to the
            // caller.
            if (!object) break;
            object->Copy(from.item(i), core);
        }
        // Runs to the new list's count, not the source's, because the loop above may have stopped
        // early.
        for (int i = 0; i < list.count(); ++i) list.set_selected(i, from.selected(i));
    }
    if (IsText()) m_text.Copy(src->m_text);
    if (IsPen()) m_pen.Copy(src->m_pen);

    m_thumb64.Copy(src->m_thumb64);
    m_thumb32.Copy(src->m_thumb32);
    m_thumb16.Copy(src->m_thumb16);
    m_thumb8.Copy(src->m_thumb8);
}

bool CVazavLayer::Copy(const CVazavLayer* src, CVazavLayerHost* core)
{
    if (!src) return false;
    if (src == this) {
        SetCore(core);
        return true;
    }
    // Must come first: both switches below choose by the type it copies.
    CopyProp(src, core);

    bool ok = true;
    // Folders and text layers are not sized here. A folder has the stored size from CopyProp, and
    // a text layer takes its size from the m_img32 copied below.
    switch (Type()) {
    case Layer1Bpp:
    case Layer8Bpp:
    case Layer16Bpp:
    case Layer32Bpp:
    case Layer64Bpp:
    case LayerVector:
    case LayerPen: ok = PrepareSize(src->Width(), src->Height()); break;
    default: break;
    }

    switch (Type()) {
    case Layer64Bpp:
        ok = m_img64.Copy(src->m_img64) && ok;
        ok = m_mipmap64.Copy(src->m_mipmap64) && ok;
        break;
    case Layer32Bpp:
    case LayerPen:
    case LayerVector:
    case LayerText:
        ok = m_img32.Copy(src->m_img32) && ok;
        ok = m_mipmap32.Copy(src->m_mipmap32) && ok;
        // Has to follow the pixel copy, because the effect is worked out from m_img32. Vector and
        // text layers are left out.
        if (Type() != LayerVector && Type() != LayerText && UseEffect()) UpdateEffect(nullptr);
        break;
    case Layer16Bpp:
        ok = m_img16.Copy(src->m_img16) && ok;
        ok = m_mipmap16.Copy(src->m_mipmap16) && ok;
        break;
    case Layer8Bpp:
        ok = m_img8.Copy(src->m_img8) && ok;
        ok = m_mipmap8.Copy(src->m_mipmap8) && ok;
        // CopyProp made the same call while m_img8 was still the old image; repeated now that the
        // copied one is in place.
        SetHalftone(m_prop.m_halftoneType, m_prop.m_halftoneLine, true);
        // The source's m_img1 is not copied for an 8-bit layer; the screen is drawn afresh from
        // the copied densities.
        UpdateHalftone();
        break;
    case Layer1Bpp:
        ok = m_img1.Copy(src->m_img1) && ok;
        ok = m_mipmap1.Copy(src->m_mipmap1) && ok;
        break;
    default: break;
    }

    if (src->m_overlay.Exists()) ok = m_overlay.Copy(src->m_overlay) && ok;

    if (src->m_mask) {
        // CreateMask returns a mask that is already there, so its object is reused and a new one
        // is allocated only when the layer had none.
        CVazavLayerMask* mask = CreateMask(CVazavLayerProp::OpMask);
        ok = mask && mask->Copy(src->m_mask.get()) && ok;
    } else if (m_mask) {
        // Goes through RemoveMask rather than a plain reset so that the mask's stream id is kept
        // for collection.
        RemoveMask();
    }
    // The copied mask may be disabled: edits must not go to it then.
    SetOp(Op());

    // Last, because it counts the images and pyramid levels copied above.
    UpdateHistogram();
    return ok;
}

// ======================================================================= properties

void CVazavLayer::SetProp(const CVazavLayerProp& prop)
{
    // Changes the record only: cells, dots and image sizes stay as they were. New screen settings
    // of an 8-bit layer show once SetHalftone and UpdateHalftone have run.
    m_prop = prop;
    m_prop.Clamp();
}

bool CVazavLayer::SetID(int id)
{
    if (id < 0 || id > LAYER_ID_MAX) return false;
    m_prop.m_id = id;
    return true;
}

bool CVazavLayer::SetParentID(int id)
{
    // LAYER_PARENT_NONE is the lowest value accepted, so a parent can be taken away. Ids out of
    // range are refused and the old one kept, unlike alpha, which is clamped.
    if (id < LAYER_PARENT_NONE || id > LAYER_ID_MAX) return false;
    m_prop.m_parentId = id;
    return true;
}

bool CVazavLayer::SetType(TLayerType type)
{
    if (!ValidLayerType(type)) return false;
    // The pixels of the old type stay in their own image and are not converted; Width, Height and
    // the other type switches read the new type's image from now on.
    m_prop.m_type = type;
    return true;
}

// Clamped before it is narrowed: 300 becomes 255, where a bare cast would wrap to 44.
void CVazavLayer::SetAlpha(int alpha) { m_prop.m_alpha = uint8_t(std::clamp(alpha, 0, 255)); }

void CVazavLayer::SetFrameNum(int n) { m_prop.m_frameNum = std::clamp(n, 1, LAYER_FRAME_NUM_MAX); }

void CVazavLayer::SetAA(TLayerAA aa)
{
    m_prop.m_aa = (aa >= LayerAAEach && aa <= LayerAAOff) ? aa : LayerAAEach;
}

void CVazavLayer::SetOffset(int x, int y)
{
    m_prop.m_ofsX = ClampLayerOffset(x);
    m_prop.m_ofsY = ClampLayerOffset(y);
}

bool CVazavLayer::Base() const
{
    // A folder in through mode counts as a base even when it is marked as clipping or masking.
    if (IsFolder() && ModeThrough()) return true;
    return !ClippingOrMasking();
}

void CVazavLayer::SetOp(TOperand op)
{
    // A request for the mask falls back to the layer when there is no mask or it is disabled. The
    // test is made only at this moment, so after the mask's state changes SetOp has to be called
    // again, as Copy does.
    const bool maskOp = op == CVazavLayerProp::OpMask && m_mask && m_mask->Enabled();
    m_prop.m_op = maskOp ? CVazavLayerProp::OpMask : CVazavLayerProp::OpLayer;
}

void CVazavLayer::OpLinked(bool& layer, bool& mask) const
{
    layer = false;
    mask = false;
    // Without a mask neither the operand nor the link is consulted.
    if (!m_mask) {
        layer = true;
        return;
    }
    if (m_prop.m_op == CVazavLayerProp::OpMask)
        mask = true;
    else
        layer = true;
    // A link widens the choice to both, whichever operand is current; without it exactly one of
    // the two is set.
    if (m_prop.m_maskLinked) layer = mask = true;
}

// ======================================================================= screen tone

void CVazavLayer::SetHalftone(THalftoneType kind, int lines, bool resize)
{
    if (!Is8Bpp()) return;
    m_prop.m_halftoneType = ValidHalftoneType(kind) ? kind : HalftoneNone;
    m_prop.m_halftoneLine = std::max(lines, LAYER_HALFTONE_LINE_MIN);
    // Clears the cells but leaves the dots already drawn in m_img1; UpdateHalftone removes those.
    if (m_prop.m_halftoneType == HalftoneNone) {
        m_halftone.Clear();
        return;
    }
    m_halftone.Create(m_prop.m_halftoneType, m_prop.m_halftoneLine, LayerCoreDpi(m_core));
    // m_img1 holds the drawn screen and must match m_img8 in size. Nothing is drawn here, so
    // UpdateHalftone has to follow.
    if (resize) {
        m_img1.Resize(m_img8.Width(), m_img8.Height());
        m_mipmap1.ResizeLevels();
    }
}

void CVazavLayer::SetHalftone() { SetHalftone(m_prop.m_halftoneType, m_prop.m_halftoneLine, true); }

void CVazavLayer::UpdateHalftone()
{
    if (!Is8Bpp()) return;
    // Cleared before the kind is tested, so switching the screen off also removes its old dots,
    // and dots outside the newly painted area do not linger.
    m_img1.Clear();
    m_mipmap1.Clear();
    if (m_prop.m_halftoneType == HalftoneNone) return;
    const NRECT painted = m_img8.ColoredRect();
    if (painted.IsNull()) return;
    DrawHalftone(painted);
    // After DrawHalftone, since the levels are reduced from the dots it has just put into m_img1.
    m_mipmap1.Update(painted.x, painted.y, painted.width, painted.height, CLayerMipmap1::LEVELS);
}

// ======================================================================= blending, permissions

TBltType CVazavLayer::MergeOp() const
{
    // The flag passed to GetBltType is false here and true in ClipOp, which is why this one looks
    // for AddDA and the other for Add. Lumi changes no other mode.
    const TBltType t = GetBltType(Mode(), false);
    return (t == TBltType::AddDA && Lumi()) ? TBltType::Add2DA : t;
}

TBltType CVazavLayer::ClipOp() const
{
    const TBltType t = GetBltType(Mode(), true);
    return (t == TBltType::Add && Lumi()) ? TBltType::Add2 : t;
}

bool CVazavLayer::SomeTileColored() const
{
    switch (Type()) {
    case Layer1Bpp: return HasColoredTile(m_img1);
    case Layer8Bpp: return HasColoredTile(m_img8);
    case Layer16Bpp: return HasColoredTile(m_img16);
    case Layer32Bpp:
    case LayerPen: return HasColoredTile(m_img32);
    case Layer64Bpp: return HasColoredTile(m_img64);
    // Text and vector layers and folders answer false whatever they hold; Movable decides about
    // them without this method.
    default: return false;
    }
}

bool CVazavLayer::Movable() const
{
    if (Locked()) return false;
    switch (Type()) {
    case Layer16Bpp:
    case LayerFolder:
    // These are movable even when empty, while the types below need at least one coloured tile.
    case LayerText: return true;
    case Layer1Bpp:
    case Layer8Bpp:
    case Layer32Bpp:
    case Layer64Bpp:
    case LayerPen: return SomeTileColored();
    case LayerVector: {
        const CVazavLayerVector::TObjectList& list = m_vector.List();
        for (int i = 0; i < list.count(); ++i) {
            const CVazavVector* object = list.item(i);
            // One object that is selected, visible and movable at once is enough; the others do
            // not block the move.
            if (list.selected(i) && object->Visible() && object->Prop().Movable()) return true;
        }
        return false;
    }
    default: return false;
    }
}

bool CVazavLayer::Rotable() const
{
    if (Locked() || !IsVector()) return false;
    const CVazavLayerVector::TObjectList& list = m_vector.List();
    for (int i = 0; i < list.count(); ++i)
        if (list.selected(i) && list.item(i)->Prop().Rotable()) return true;
    return false;
}

// ======================================================================= state flags

void CVazavLayer::Edit()
{
    m_edited = true;
    m_editTime = NTick();
    // Grows with each edit, so a value remembered earlier shows whether the layer has changed
    // since.
    ++m_editId;
    m_new = false;
    // Only a mark: the recount waits for UpdateHistogram, which keeps frequent edits cheap.
    m_needHistUpdate = true;
    m_needLayerViewUpdate = true;
}

bool CVazavLayer::NeedLayerViewUpdate()
{
    const bool need = m_needLayerViewUpdate;
    // Reading lowers the flag, so a second call returns false until the next Edit. Two independent
    // readers would take the signal from each other.
    m_needLayerViewUpdate = false;
    return need;
}

// ======================================================================= mask

CVazavLayerMask* CVazavLayer::CreateMask() { return CreateMask(CVazavLayerProp::OpMask); }

CVazavLayerMask* CVazavLayer::CreateMask(TOperand op)
{
    // For a mask that already exists op is ignored and the current operand stays.
    if (m_mask) return m_mask.get();
    std::unique_ptr<CVazavLayerMask> mask(new (std::nothrow) CVazavLayerMask);
    if (!mask) return nullptr;
    mask->SetCore(m_core);
    // The mask is built in a local pointer and attached only once it has its size, so a failure
    // leaves the layer without a mask rather than with an unsized one.
    if (!mask->Resize(Width(), Height())) return nullptr;
    m_mask = std::move(mask);
    // After the mask is attached, because SetOp accepts OpMask only when it finds one.
    SetOp(op);
    return m_mask.get();
}

bool CVazavLayer::RemoveMask()
{
    if (!m_mask) return false;
    // Read while the mask still exists; -1 means it has no stream.
    const int64_t id = m_mask->GetVidx();
    if (id != -1) {
        // There is room for one waiting id, so VacuumGarbageStreams has to run between the removal
        // of two masks that both have a stream.
        if (m_finalizedStream != -1) LayerCheckFailed(__func__, kSource, "m_finalizedStream == -1");
        m_finalizedStream = id;
    }
    m_mask.reset();
    // OpMask without a mask would send edits to nothing, so the operand returns to the layer.
    m_prop.m_op = CVazavLayerProp::OpLayer;
    return true;
}

// ======================================================================= derived images

void CVazavLayer::UpdateEffect(const NRECT* rect)
{
    if (!UseEffect()) return;
    switch (Type()) {
    case Layer32Bpp:
    case LayerText:
    case LayerPen: m_effect.Update(m_img32, rect); break;
    // Density and 1-bit pixels carry no colour, so the layer's colour goes along; 32-bit pixels
    // bring their own.
    case Layer8Bpp: m_effect.Update(m_img8, rect, Color()); break;
    case Layer1Bpp: m_effect.Update(m_img1, rect, Color()); break;
    default: break;
    }
}

void CVazavLayer::UpdateHistogram()
{
    m_needHistUpdate = false;
    // Zeroed for every type, so 1-bit, pen, text and vector layers and folders end with empty
    // histograms. Density layers fill only m_hist and leave the three channel histograms at 0.
    for (auto* h : {&m_hist, &m_histR, &m_histG, &m_histB}) h->assign(HISTOGRAM_BINS, 0);
    switch (Type()) {
    case Layer64Bpp:
        if (const auto* img = DepthImage(m_img64, m_mipmap64))
            CountColour(m_hist, m_histR, m_histG, m_histB, *img);
        break;
    case Layer32Bpp:
        if (const auto* img = DepthImage(m_img32, m_mipmap32))
            CountColour(m_hist, m_histR, m_histG, m_histB, *img);
        break;
    case Layer8Bpp:
        if (const auto* img = DepthImage(m_img8, m_mipmap8)) CountDensity(m_hist, *img);
        break;
    case Layer16Bpp:
        if (const auto* img = DepthImage(m_img16, m_mipmap16)) CountDensity(m_hist, *img);
        break;
    default: break;
    }
}

void CVazavLayer::OnUpdatePen()
{
    if (!m_core) return;
    CImageTile<CImage32>* work = LayerCoreImage32(m_core);
    if (!work) return;
    // The strokes go into this layer's m_img32, with an image borrowed from the core as working
    // space; without a core or that image nothing is drawn.
    m_pen.BeginDrawGradually(m_img32, *work, LayerCoreDpi(m_core));
}

bool CVazavLayer::GetMultiBrushImage(CImage32& out, bool trim)
{
    int w = 0, h = 0;
    NRECT detail;
    switch (Type()) {
    case Layer1Bpp:
        w = m_img1.Width(), h = m_img1.Height();
        if (trim) detail = m_img1.ColoredRectDetail();
        break;
    case Layer8Bpp:
        w = m_img8.Width(), h = m_img8.Height();
        if (trim) detail = m_img8.ColoredRectDetail();
        break;
    case Layer32Bpp:
        w = m_img32.Width(), h = m_img32.Height();
        if (trim) detail = m_img32.ColoredRectDetail();
        break;
    default: return false;
    }
    // Trimmed, the result starts at the painted bounds: for bounds at (40, 10) of 20 x 5 it is 20
    // x 5 and its pixel (0, 0) is the layer's (40, 10).
    const NRECT area = trim ? detail : NRECT(w, h);
    if (area.width <= 0 || area.height <= 0) return false;
    // From here on out has changed, even if the method later returns false.
    if (!out.Resize(area.width, area.height)) return false;
    out.Fill(TBpp32{0});
    switch (Type()) {
    case Layer1Bpp: BlendInto(out, m_img1, area); break;
    case Layer8Bpp: BlendInto(out, m_img8, area); break;
    default: BlendInto(out, m_img32, area); break;
    }
    // The painted bounds of tiles that hold only zero are not empty, but nothing
    // was captured.
    if (trim && out.IsFlat(TBpp32{0})) return false;
    return true;
}

// ======================================================================= scratch buffers

CImage32* CVazavLayer::FolderBuffer32(int slot)
{
    // A negative index marks a slot that does not exist and gives null; the other slot methods
    // below follow the same rule. The buffers stay owned by the layer.
    const int i = BufferSlot(slot);
    return i < 0 ? nullptr : &m_folderBuffer32[i];
}

CImage32* CVazavLayer::ClipBuffer32(int slot)
{
    const int i = BufferSlot(slot);
    return i < 0 ? nullptr : &m_clipBuffer32[i];
}

CImage64* CVazavLayer::FolderBuffer64(int slot)
{
    const int i = BufferSlot(slot);
    return i < 0 ? nullptr : &m_folderBuffer64[i];
}

CImage64* CVazavLayer::ClipBuffer64(int slot)
{
    const int i = BufferSlot(slot);
    return i < 0 ? nullptr : &m_clipBuffer64[i];
}

NRECT* CVazavLayer::DirtyRect(int slot)
{
    const int i = BufferSlot(slot);
    return i < 0 ? nullptr : &m_slotDirty[i];
}

// ======================================================================= stream ids

void CVazavLayer::VacuumGarbageStreams(std::set<int64_t>& garbage)
{
    if (m_finalizedStream != -1) garbage.insert(m_finalizedStream);
    // Empties the place for the next removed mask; without this the next RemoveMask would trip its
    // check.
    m_finalizedStream = -1;
}

void CVazavLayer::FinalizeStreams(std::set<int64_t>& garbage)
{
    // Gathers the ids of a removed mask, the present mask and the layer itself. The last two stay
    // in their fields, and as garbage is a set, a second call adds no duplicates.
    VacuumGarbageStreams(garbage);
    if (m_mask && m_mask->GetVidx() != -1) garbage.insert(m_mask->GetVidx());
    if (m_vidx != -1) garbage.insert(m_vidx);
}

} // namespace zelk
