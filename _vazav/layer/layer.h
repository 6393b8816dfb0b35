// One layer of a document: its property record, a tiled image of every pixel depth
// with the stroke-start copies and pyramids, thumbnails and histograms, the parts of
// particular kinds (mask, effect, material overlay, vector objects, pen strokes,
// text) and the scratch buffers the compositor uses per parallel render slot.
//
// All five images and pyramids exist for every kind and are sized to the layer; they
// cost only their tile tables until something is drawn. Which image holds a kind's
// pixels: 1 the 1-bit image, 2 the 8-bit image (the 1-bit image then holds the
// rendered screen), 3 the 16-bit image, 4, 7, 8 and 9 the 32-bit image, 5 the 64-bit
// image; folders and adjustment layers have none.
//
// A layer is used by one thread at a time and takes no locks.
#pragma once

#include "zelk/filter/halftone_data.h"
#include "_vazav/layer/layer_adjust.h"
#include "_vazav/layer/layer_effect.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/layer_mipmap.h"
#include "_vazav/layer/layer_overlay.h"
#include "_vazav/layer/layer_pen.h"
#include "_vazav/layer/layer_prop.h"
#include "_vazav/layer/layer_svg.h"
#include "_vazav/layer/layer_text.h"
#include "_vazav/layer/layer_type.h"
#include "_vazav/layer/layer_vector.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zelk {

class CVazavLayerHost;

class CVazavLayer {
public:
    using TOperand = CVazavLayerProp::TOperand;

    // Render slots of one parallel batch.
    static constexpr int RENDER_SLOTS = 16;
    static constexpr int HISTOGRAM_BINS = 256;
    // The histogram reads the first pyramid image whose half fits in this square.
    static constexpr int HISTOGRAM_FIT = 768;

    CVazavLayer();
    ~CVazavLayer();
    CVazavLayer(const CVazavLayer&) = delete;
    CVazavLayer& operator=(const CVazavLayer&) = delete;

    // ---- initialisation and sizing ----

    // Core, stored size, images and pyramids, stroke-start copies, overlay and
    // effect sized to w x h, then the kind and the thumbnails. A size outside
    // 1 .. IMAGE_TILE_MAX_SIDE a side is refused: false, and nothing changes.
    bool Initialize(TLayerType type, int w, int h, CVazavLayerHost* core);
    // The same without the kind and without the thumbnails.
    bool Initialize(int w, int h, CVazavLayerHost* core);
    // The five images resized to w x h (their tiles dropped), each followed by its
    // pyramid's levels. False when a size is refused or memory runs out.
    bool ResizeImgMipmap(int w, int h);
    // The stroke-start copies and the copy region sized to the layer, emptied.
    bool CopyResize();
    // The size of the image of the layer's kind; the stored size for kinds without
    // their own image (folder, vector, pen, adjustment).
    int Width() const;
    int Height() const;

    CVazavLayerHost* Core() const { return m_core; }
    // Binds the layer and its mask to a document without touching anything else.
    void SetCore(CVazavLayerHost* core);

    // ---- copying ----

    // This layer becomes a property copy of src without pixels.
    void CopyProp(const CVazavLayer* src, CVazavLayerHost* core);
    // This layer becomes a full copy of src: properties, pixels, pyramids, overlay,
    // mask and histograms. False when memory ran out on the way.
    bool Copy(const CVazavLayer* src, CVazavLayerHost* core);

    // ---- property record ----

    CVazavLayerProp& Prop() { return m_prop; }
    const CVazavLayerProp& Prop() const { return m_prop; }
    // All thirty fields of prop, brought into range (CVazavLayerProp::Clamp).
    void SetProp(const CVazavLayerProp& prop);

    int ID() const { return m_prop.m_id; }
    // False, and nothing changes, for an id outside 0 .. LAYER_ID_MAX.
    bool SetID(int id);
    int ParentID() const { return m_prop.m_parentId; }
    // False, and nothing changes, for a parent id outside -1 .. LAYER_ID_MAX.
    bool SetParentID(int id);
    TLayerType Type() const { return m_prop.m_type; }
    // Only the kind field: no buffer is converted or resized. False, and nothing
    // changes, for a value outside 1 .. 10.
    bool SetType(TLayerType type);
    TBlendMode Mode() const { return m_prop.m_mode; }
    void SetMode(TBlendMode mode) { m_prop.m_mode = mode; }
    bool Lumi() const { return m_prop.m_lumi; }
    void SetLumi(bool lumi) { m_prop.m_lumi = lumi; }
    bool Visible() const { return m_prop.m_visible; }
    void SetVisible(bool visible) { m_prop.m_visible = visible; }
    uint8_t Alpha() const { return m_prop.m_alpha; }
    // Clamped to 0 .. 255.
    void SetAlpha(int alpha);
    TBpp32 Color() const { return m_prop.m_color; }
    void SetColor(TBpp32 colour) { m_prop.m_color = colour; }
    bool Draft() const { return m_prop.m_draft; }
    void SetDraft(bool draft) { m_prop.m_draft = draft; }
    bool Locked() const { return m_prop.m_locked; }
    void SetLocked(bool locked) { m_prop.m_locked = locked; }
    bool Clipping() const { return m_prop.m_clipping; }
    void SetClipping(bool clipping) { m_prop.m_clipping = clipping; }
    bool ProtectAlpha() const { return m_prop.m_protectAlpha; }
    void SetProtectAlpha(bool protect) { m_prop.m_protectAlpha = protect; }
    int FrameNum() const { return m_prop.m_frameNum; }
    // Clamped to 1 .. LAYER_FRAME_NUM_MAX.
    void SetFrameNum(int n);
    bool OpenFolder() const { return m_prop.m_openFolder; }
    void SetOpenFolder(bool open) { m_prop.m_openFolder = open; }
    bool Masking() const { return m_prop.m_masking; }
    void SetMasking(bool masking) { m_prop.m_masking = masking; }
    int MaskingType() const { return m_prop.m_maskingType; }
    void SetMaskingType(int type) { m_prop.m_maskingType = type; }
    TLayerAA AA() const { return m_prop.m_aa; }
    // A value outside 0 .. 2 is stored as 0 (each object's own setting).
    void SetAA(TLayerAA aa);
    const std::wstring& Name() const { return m_prop.m_name; }
    void SetName(const std::wstring& name) { m_prop.m_name = name; }
    bool MaskLinked() const { return m_prop.m_maskLinked; }
    void SetMaskLinked(bool linked) { m_prop.m_maskLinked = linked; }
    int OfsX() const { return m_prop.m_ofsX; }
    int OfsY() const { return m_prop.m_ofsY; }
    // Each offset limited to +-LAYER_OFFSET_LIMIT.
    void SetOffset(int x, int y);
    THalftoneType HalftoneType() const { return m_prop.m_halftoneType; }
    int HalftoneLine() const { return m_prop.m_halftoneLine; }

    // ---- derived readers ----

    // Folders: the id of the layer last made current inside this folder, -1 for none.
    int LastSelectedID() const { return m_lastSelectedId; }
    void SetLastSelectedID(int id) { m_lastSelectedId = id; }

    bool NoParent() const { return m_prop.m_parentId == LAYER_PARENT_NONE; }
    bool ModeThrough() const { return m_prop.m_mode == BlendThrough; }
    int Alpha16() const { return int(m_prop.m_alpha) * 257; }
    bool HiddenOrLocked() const { return !m_prop.m_visible || m_prop.m_locked; }
    bool ClippingOrMasking() const { return m_prop.m_clipping || m_prop.m_masking; }
    // A through folder, or any other layer that neither clips nor masks.
    bool Base() const;
    bool OfsOrigin() const { return m_prop.m_ofsX == 0 && m_prop.m_ofsY == 0; }
    bool OfsAligned() const
    {
        return LayerOffsetAligned(m_prop.m_ofsX) && LayerOffsetAligned(m_prop.m_ofsY);
    }

    // ---- edit operand ----

    TOperand Op() const { return m_prop.m_op; }
    // Stores op only while an enabled mask exists; otherwise the layer (0).
    void SetOp(TOperand op);
    bool OpLayer() const { return !m_mask || m_prop.m_op == CVazavLayerProp::OpLayer; }
    bool OpMask() const { return m_mask && m_prop.m_op == CVazavLayerProp::OpMask; }
    int OpOfsX() const { return OpMask() ? m_mask->OfsX() : m_prop.m_ofsX; }
    int OpOfsY() const { return OpMask() ? m_mask->OfsY() : m_prop.m_ofsY; }
    // Which operands an edit of the current operand touches.
    void OpLinked(bool& layer, bool& mask) const;

    // ---- screen tone ----

    // 8-bit layers only: stores kind and max(lines, 5); kind 0 drops the screen,
    // another builds its cells at the document resolution and, with resize, sizes
    // the 1-bit image and its pyramid like the 8-bit image.
    void SetHalftone(THalftoneType kind, int lines, bool resize);
    // The stored kind and ruling again, resizing.
    void SetHalftone();
    // 8-bit layers only: the 1-bit image and its pyramid emptied, then the screen
    // drawn over the painted tiles of the 8-bit image.
    void UpdateHalftone();
    CHalftoneData& Halftone() { return m_halftone; }
    const CHalftoneData& Halftone() const { return m_halftone; }

    // ---- stroke-start copy, layer mask operations, screen-tone rendering ----

    // The copy region holds at least one cell.
    bool CopyExists() const;
    // The filling step of a caller about to change rect (layer coordinates): the
    // cells of rect not yet in the copy region are marked and their tiles copied
    // from the image of the layer's depth (kinds 1 to 5, and a pen layer's 32-bit
    // image). Returns those cells.
    std::vector<NRECT> CopyAdd(const NRECT& rect);
    // A cell's tile could not be copied for want of memory since the copy region was
    // last emptied. The copy cannot bring that cell back, so whoever restores from it
    // must leave the layer alone from then on; such a cell is left out of the region,
    // so the revert does not touch it.
    bool CopyShort() const { return m_copyShort; }
    // Every marked tile back from the copy into the image of the layer's depth,
    // then the layer's update; the copy itself stays.
    void CopyRevert();
    // Every tile of the five copies dropped and the copy region emptied.
    void CopyClear();
    // Exchanges image and copy on every tile the copy holds something in; its own
    // inverse. Nothing derived is updated.
    void SwapImgCopy();

    // The size of what edits reach: the mask while it is the operand, else Width()
    // and Height().
    int OpWidth() const;
    int OpHeight() const;
    // Fills paint pixels: the mask is the operand, or the kind is 1 to 5.
    bool ActFillBitmap() const;
    // Fills make vector objects: a vector layer whose mask is not the operand.
    bool ActFillVector() const;
    // A mask exists and is enabled: compositing and merging apply it.
    bool MergeMask() const;
    // Bakes the mask into the pixels by the amount each value hides and removes
    // it (the operand becomes the layer). False, with nothing changed, for a vector
    // layer or without a mask. The caller updates the layer.
    bool ApplyMask();

    // Kind 2 with a screen: the screen drawn into the 1-bit image over the
    // rectangle (layer coordinates), then the 1-bit pyramid over it on all levels.
    void UpdateHalftone(int x, int y, int w, int h);
    void UpdateHalftone(const NRECT& r) { UpdateHalftone(r.x, r.y, r.width, r.height); }
    // The screen of in drawn into out over the tiles the rectangle meets, clipped to
    // out, for a layer at (ofsX, ofsY): painted 8-bit tiles are screened tile by tile
    // in parallel, empty ones drop their 1-bit tile.
    static void UpdateHalftone(const CHalftoneData& screen, CImageTile<CImage1>& out,
                               CImageTile<CImage8>& in, int x, int y, int w, int h, int ofsX,
                               int ofsY);
    // One tile: the 8-bit tile's pixels, or its flat value when tile is null,
    // screened into out's allocated tile (col, row); nothing when that is absent.
    static void UpdateHalftone_Tile(const CHalftoneData& screen, CImageTile<CImage1>& out,
                                    const CImage8* tile, TBpp8 flat, int col, int row, int ofsX,
                                    int ofsY);
    // The screen position of layer pixel 0 for a layer offset, so that the screen
    // stays fixed to the canvas: Period - (-ofs mod Period) for a negative offset
    // not on the period, else 0.
    static void GetHalftoneOffset(const CHalftoneData& screen, int ofsX, int ofsY, int* px,
                                  int* py);

    // ---- kind predicates ----

    bool Is1Bpp() const { return zelk::Is1Bpp(Type()); }
    bool Is8Bpp() const { return zelk::Is8Bpp(Type()); }
    bool Is16Bpp() const { return zelk::Is16Bpp(Type()); }
    bool Is32Bpp() const { return zelk::Is32Bpp(Type()); }
    bool Is64Bpp() const { return zelk::Is64Bpp(Type()); }
    bool IsFolder() const { return zelk::IsFolder(Type()); }
    bool IsVector() const { return zelk::IsVector(Type()); }
    bool IsText() const { return zelk::IsText(Type()); }
    bool IsPen() const { return zelk::IsPen(Type()); }
    bool IsAdjust() const { return zelk::IsAdjust(Type()); }
    bool TypeBitmap() const { return zelk::TypeBitmap(Type()); }
    bool TypeBitmapOrFolder() const { return zelk::TypeBitmapOrFolder(Type()); }
    bool TypeBrush() const { return zelk::TypeBrush(Type()); }
    bool TypeBrush32() const { return zelk::TypeBrush32(Type()); }
    bool TypeBrush64() const { return Is64Bpp(); }
    bool Type64() const { return Is64Bpp(); }
    bool Type32() const { return zelk::Type32(Type()); }
    bool TypeTransform() const { return zelk::TypeTransform(Type()); }
    bool TypeARGB() const { return zelk::TypeARGB(Type()); }
    bool TypeDensity() const { return zelk::TypeDensity(Type()); }
    bool TypeLayerColor() const { return zelk::TypeLayerColor(Type()); }
    bool TypeHalftone() const { return zelk::TypeHalftone(Type()); }
    bool TypeEffect() const { return zelk::TypeEffect(Type()); }
    bool IsPen32() const { return zelk::IsPen32(Type()); }
    bool IsPen64() const { return zelk::IsPen64(Type()); }

    // ---- blending and permissions ----

    // The destination-alpha blit type of the mode; add with lumi gives Add2DA.
    TBltType MergeOp() const;
    // The plain blit type of the mode; add with lumi gives Add2.
    TBltType ClipOp() const;
    // The image of the layer's kind (kinds 1 to 5, and the 32-bit image of a pen
    // layer) has a tile that is allocated or has a non-zero flat colour.
    bool SomeTileColored() const;
    bool Movable() const;
    bool Rotable() const;
    // A pen layer's progressive redraw is running.
    bool Processing() const { return m_pen.Drawing(); }

    // ---- state flags and edit stamp ----

    // Called by every operation that changes the layer's content.
    void Edit();
    bool IsEdited() const { return m_edited; }
    void SetEdited(bool edited)
    {
        m_edited = edited;
        m_new = false;
    }
    uint64_t EditTime() const { return m_editTime; }
    uint64_t EditID() const { return m_editId; }
    bool IsNew() const { return m_new; }
    void SetNew(bool isNew) { m_new = isNew; }
    bool IsEditedOrNew() const { return m_edited || m_new; }
    bool NeedHistUpdate() const { return m_needHistUpdate; }
    void SetNeedHistUpdate(bool need) { m_needHistUpdate = need; }
    // Returns the flag and clears it.
    bool NeedLayerViewUpdate();

    // ---- parts ----

    CVazavLayerOverlay& Overlay() { return m_overlay; }
    const CVazavLayerOverlay& Overlay() const { return m_overlay; }
    CVazavLayerEffect& Effect() { return m_effect; }
    const CVazavLayerEffect& Effect() const { return m_effect; }
    CVazavLayerAdjust& Adjust() { return m_adjust; }
    const CVazavLayerAdjust& Adjust() const { return m_adjust; }
    CVazavLayerSVG& SVG() { return m_svg; }
    const CVazavLayerSVG& SVG() const { return m_svg; }
    CVazavLayerVector& Vector() { return m_vector; }
    const CVazavLayerVector& Vector() const { return m_vector; }
    CVazavLayerText& Text() { return m_text; }
    const CVazavLayerText& Text() const { return m_text; }
    CVazavLayerPen& Pen() { return m_pen; }
    const CVazavLayerPen& Pen() const { return m_pen; }
    bool UseEffect() const { return m_effect.Type() != CVazavLayerEffect::EffectNone; }

    CVazavLayerMask* Mask() const { return m_mask.get(); }
    bool HasMask() const { return m_mask != nullptr; }
    // CreateMask(OpMask).
    CVazavLayerMask* CreateMask();
    // Without a mask: one sized like the layer, its operand op. An existing mask is
    // returned unchanged and the operand is not touched. Null when memory runs out.
    CVazavLayerMask* CreateMask(TOperand op);
    // False without a mask. Otherwise the mask's stream id waits in the finalized
    // stream id, the mask is destroyed and the operand becomes the layer.
    bool RemoveMask();
    // Keeps only the part of the pixels that the document's 8-bit selection sel
    // (canvas coordinates, 255 fully selected) covers: each raster kind loses
    // coverage by 255 minus the selection value, a 1-bit pixel goes where the value
    // is below 128. Pixels outside sel's image stay. Nothing, not even an update,
    // for an empty or null selection or a kind without its own pixels.
    void ApplySelect(CImageTile<CImage8>* sel);
    // The whole layer's derived data rebuilt after its pixels changed: the pyramid
    // of its depth, the effect, the screen tone, the bound rectangle and, with
    // thumbs, the thumbnails.
    void OnUpdate(bool thumbs);

    // ---- derived images ----

    // The effect recomputed over rect (null = everywhere) from the layer's pixels.
    void UpdateEffect(const NRECT* rect);
    // Rebuilds the four thumbnails.
    void UpdateThumb();
    // Zeroes the four histograms and counts the layer's pixels into them.
    void UpdateHistogram();
    // With a core: starts the pen part's progressive redraw into the 32-bit image.
    void OnUpdatePen();
    // Kinds 1, 2 and 4: the painted bounds (trim) or the whole image, as a 32-bit
    // image, 1- and 8-bit pixels in opaque black. False for other kinds and when the
    // area is empty.
    bool GetMultiBrushImage(CImage32& out, bool trim);

    // ---- buffers ----

    // f(image) on the image of a raster kind 1 to 5; false, without a call, for
    // other kinds.
    template <class F>
    bool ForKindImage(F&& f)
    {
        switch (Type()) {
        case Layer64Bpp: f(m_img64); return true;
        case Layer32Bpp: f(m_img32); return true;
        case Layer16Bpp: f(m_img16); return true;
        case Layer8Bpp: f(m_img8); return true;
        case Layer1Bpp: f(m_img1); return true;
        default: return false;
        }
    }
    CImageTile<CImage64>& Img64() { return m_img64; }
    CImageTile<CImage32>& Img32() { return m_img32; }
    CImageTile<CImage16>& Img16() { return m_img16; }
    CImageTile<CImage8>& Img8() { return m_img8; }
    CImageTile<CImage1>& Img1() { return m_img1; }
    const CImageTile<CImage64>& Img64() const { return m_img64; }
    const CImageTile<CImage32>& Img32() const { return m_img32; }
    const CImageTile<CImage16>& Img16() const { return m_img16; }
    const CImageTile<CImage8>& Img8() const { return m_img8; }
    const CImageTile<CImage1>& Img1() const { return m_img1; }

    // Stroke-start copies and the tiles they hold.
    CImageTile<CImage64>& ImgCopy64() { return m_copy64; }
    CImageTile<CImage32>& ImgCopy32() { return m_copy32; }
    CImageTile<CImage16>& ImgCopy16() { return m_copy16; }
    CImageTile<CImage8>& ImgCopy8() { return m_copy8; }
    CImageTile<CImage1>& ImgCopy1() { return m_copy1; }
    const CImageTile<CImage64>& ImgCopy64() const { return m_copy64; }
    const CImageTile<CImage32>& ImgCopy32() const { return m_copy32; }
    const CImageTile<CImage16>& ImgCopy16() const { return m_copy16; }
    const CImageTile<CImage8>& ImgCopy8() const { return m_copy8; }
    const CImageTile<CImage1>& ImgCopy1() const { return m_copy1; }
    CDirtyRect& CopyRegion() { return m_copyRegion; }
    const CDirtyRect& CopyRegion() const { return m_copyRegion; }

    CLayerMipmap64& Mipmap64() { return m_mipmap64; }
    CLayerMipmap32& Mipmap32() { return m_mipmap32; }
    CLayerMipmap16& Mipmap16() { return m_mipmap16; }
    CLayerMipmap8& Mipmap8() { return m_mipmap8; }
    CLayerMipmap1& Mipmap1() { return m_mipmap1; }
    const CLayerMipmap64& Mipmap64() const { return m_mipmap64; }
    const CLayerMipmap32& Mipmap32() const { return m_mipmap32; }
    const CLayerMipmap16& Mipmap16() const { return m_mipmap16; }
    const CLayerMipmap8& Mipmap8() const { return m_mipmap8; }
    const CLayerMipmap1& Mipmap1() const { return m_mipmap1; }

    CImage64& Thumb64() { return m_thumb64; }
    CImage32& Thumb32() { return m_thumb32; }
    CImage16& Thumb16() { return m_thumb16; }
    CImage8& Thumb8() { return m_thumb8; }
    const CImage64& Thumb64() const { return m_thumb64; }
    const CImage32& Thumb32() const { return m_thumb32; }
    const CImage16& Thumb16() const { return m_thumb16; }
    const CImage8& Thumb8() const { return m_thumb8; }

    // Combined, red, green and blue counts, 256 bins each.
    const std::vector<uint64_t>& Histogram() const { return m_hist; }
    const std::vector<uint64_t>& HistogramR() const { return m_histR; }
    const std::vector<uint64_t>& HistogramG() const { return m_histG; }
    const std::vector<uint64_t>& HistogramB() const { return m_histB; }

    // The painted rectangle in layer coordinates at tile precision: the colour
    // kinds and pen layers from their image's tiles, a text layer its rendered
    // text's rectangle, folder, vector and adjustment layers the whole layer.
    NRECT ColoredRectLayer() const;
    // ColoredRectLayer moved by the offset for the raster kinds 1 to 5.
    NRECT ColoredRectCanvas() const;
    // The exact bounds of the non-zero pixels (kinds 1 to 5 and 9), the text
    // rectangle (kind 8), empty otherwise, recomputed into the cache.
    void UpdateColoredRectDetail();
    NRECT ColoredRectDetail();
    const NRECT& ColoredRectDetailCached() const { return m_detailRect; }
    void UpdateBoundRect() { m_boundRect = ColoredRectLayer(); }
    // While a stroke draws: the pyramid of the layer's depth and the effect
    // recomputed over r (layer coordinates); bounds and thumbnails wait for the
    // stroke's end.
    void OnUpdateBrush(const NRECT* r);
    // The same limited to pyramid levels first .. last (the effect only with level 1):
    // a stroke shown at one level keeps the levels down to it current and brings the
    // rest up at its end. The 16-bit and 1-bit pyramids rebuild from level 1 to last.
    // r must hold every layer pixel changed since those levels were last current:
    // the 32-bit pyramid reduces only the level pixels above it again.
    void OnUpdateBrushLevels(const NRECT& r, int first, int last);
    // The same for rectangles that together hold every changed pixel: the 32-bit
    // pyramid reduces each level under all of them in one pass.
    void OnUpdateBrushLevels(const std::vector<NRECT>& rects, int first, int last);

    // ---- size, resampling, trimming and rotation ----

    // Stored size, the five images and pyramids (emptied), copies, overlay and
    // effect to w x h. False for a side outside 1 .. IMAGE_TILE_MAX_SIDE.
    bool Resize(int w, int h);
    // Only the overlay (redrawn) and the effect.
    bool ResizeBuffer(int w, int h);
    // The pyramid of the layer's kind sized to its image (an 8-bit layer's screen
    // rebuilt with it).
    bool ResizeMipmap();
    // After the image took its new size: stored size, overlay, effect, pyramid,
    // copies and the whole update, and the mask's pyramid and thumbnail.
    void AfterResize(int w, int h);
    // Bakes the offset back into a canvas-sized image unless it already is one.
    void AdjustSize(int w, int h);
    // The layer scaled with the canvas by (sx, sy): only the painted tiles are
    // stretched (area coverage), offsets scaled and, where that leaves them off
    // the tile grid, the content re-tiled. direct is always in place. False when memory
    // refused a stretched image or the callback cancelled it: an image not stretched is
    // left as it was, and what the layer did before is its document's step to put back.
    bool Resample(double sx, double sy, bool direct, TProgressCallback callback);
    // Each vector object, or each selected one, resampled by CVazavVector::Resample.
    void ResampleVector(double sx, double sy, bool selectedOnly, bool flag);
    // r (old canvas coordinates) becomes the canvas; with crop what lies outside is
    // dropped, else kept beside the canvas. False when memory refused an image of it: an
    // image not trimmed is left as it was, and what the layer did before is its
    // document's step to put back.
    bool Trim(const NRECT* r, bool crop);
    // Turned by angle (radians) about the image centre into the turned box plus 4
    // pixels, then re-tiled; right-angle turns sample the nearest pixel. Vector
    // layers turn their objects through AddRoting instead. False when memory refused an
    // image of it, as Trim.
    bool Rotate(double angle, TPixelGetFilter filter, TProgressCallback callback);

    // ---- moving ----

    // The pending distance of a dragged move and its reference; nothing is re-tiled.
    void SetMoving(double x, double y);
    void AddMoving(double dx, double dy);
    void FixMoving();
    // The pending distance after the document's shift constraint (the axis whose
    // distance is strictly smaller reads 0 while it is held); the integer readers
    // round half up after the constraint.
    double MovingX() const;
    double MovingY() const;
    int MovingX_Int() const;
    int MovingY_Int() const;
    double MovingFixedX() const;
    double MovingFixedY() const;
    // Vector layers: the selected objects turned by angle (radians) about (cx, cy),
    // their rotation angles advanced by it.
    void AddRoting(double angle, double cx, double cy);
    // The re-tiling geometry for content occupying r (canvas coordinates) after a
    // move: its place (px, py) in the new image, the new offset (0 or a negative
    // multiple of the tile size) and, in and out, the image size, which reaches at
    // least the canvas's right and bottom edges.
    void GetMoveParam(NRECT& r, int& px, int& py, int& ox, int& oy, int& w, int& h) const;
    // Shifts the content by whole pixels: the image of the layer's depth and/or the
    // mask by the operands OpLinked picks, a text balloon, a pen layer's strokes.
    // False, with that image unchanged, when the moved content would need an image
    // beyond the largest side or memory refused the moved image.
    bool Move(int dx, int dy);

    // ---- memory and storage depth ----

    // Bytes held by the allocated tiles of the images, copies and pyramids (a vector
    // layer's objects included), the folder and clipping buffers of every slot, the
    // material overlay and the effect. The mask, thumbnails and pen objects are not
    // counted.
    int64_t Size() const;
    // Bytes the image of the layer's kind would hold with every tile allocated; 0
    // for kinds without their own image.
    int64_t MaxSizeImg() const;
    // Kind 2: OptimizeType8; kind 4: OptimizeType32; false for the others.
    bool OptimizeType();
    // A 32-bit layer of one colour becomes 1-bit when every visible pixel is opaque,
    // else 8-bit holding the alphas; false, with nothing changed, for two colours.
    bool OptimizeType32();
    // An 8-bit layer holding only 0 and 255 becomes 1-bit; false otherwise.
    bool OptimizeType8();
    // Kinds 1 to 5: uniform tiles stored flat, fully transparent pixels zeroed.
    void Optimize();
    // Frees the images of the depths the kind does not use (never the 16-bit one).
    void ClearUnusedBuffer();
    // Kinds 1, 2, 4 and 5: that depth's image emptied and its pyramid cleared.
    void ClearBuffer(TLayerType type);

    // ---- liquify ----

    // Redraws area (canvas coordinates) of a 32-, 8- or 1-bit layer by resampling its
    // stroke-start copy through the displacement field (16.16 dx in the low, dy in
    // the high 32 bits of each canvas pixel). newCells are the copy-region cells
    // marked for this dab; their copy tiles are filled from the image first.
    void OnUpdateLiquify(const std::vector<NRECT>& newCells, CImageTile<CImage64>* field,
                         TPixelGetFilter filter, const NRECT& area);

    // ---- change propagation, thumbnails and colour sampling ----

    // Rectangles are in layer coordinates. The rectangle update: the pyramid of the
    // layer's depth over r with its now uniform level tiles stored flat again, a
    // vector layer rendered whole, the effect over r, the screen tone over r, the
    // bound rectangle and, with thumbs, the thumbnails. A null r changes nothing.
    void OnUpdate(int x, int y, int w, int h, bool thumbs);
    void OnUpdate(const NRECT* r, bool thumbs);
    void OnUpdate(int x, int y, int w, int h) { OnUpdate(x, y, w, h, true); }
    void OnUpdate(const NRECT* r) { OnUpdate(r, true); }
    void OnUpdateBrush(int x, int y, int w, int h);
    // The end of a stroke: the thumbnails catch up.
    void OnUpdateBrushClose();
    // After the edit operand was cleared: the layer's pyramid, effect, thumbnails
    // and screen tone, or the mask's pyramid and thumbnail.
    void OnUpdateClear();
    // A vector layer redrawn while its objects are dragged.
    void OnUpdateVectorMoving() { UpdateVectorBuffer(); }
    // Vector layers only: the 32-bit image emptied, the objects drawn into it at
    // the pending move distance, its pyramid rebuilt.
    void UpdateVectorBuffer();
    // Kinds 1 to 5 and pen layers: some tile of the layer's image that meets r is
    // allocated or has a non-zero flat colour.
    bool IsTileColored(const NRECT& r) const;

    // The application's thumbnail settings: the box side in pixels (interface
    // magnification included) and whether a thumbnail shows only the painted area.
    struct NThumbSetting {
        static constexpr int BOX_SIDE_MIN = 1;
        static constexpr int BOX_SIDE_MAX = 1024;
        int boxSide = 36;
        bool paintedArea = false;
    };
    static NThumbSetting ThumbSetting();
    // The side is clamped to BOX_SIDE_MIN .. BOX_SIDE_MAX.
    static void SetThumbSetting(const NThumbSetting& setting);

    // Sizes the four images to the layer fitted into the thumbnail box and draws
    // the one of the layer's kind from the pyramid level nearest above that size.
    // Null images are not touched; the drawing stops when its image is null.
    void UpdateThumb(CImage64* t64, CImage32* t32, CImage16* t16, CImage8* t8);
    void ClearThumb();
    bool TypeThumb64() const { return Is64Bpp(); }
    bool TypeThumb32() const { return Is32Bpp() || IsVector() || IsText() || IsPen(); }
    bool TypeThumb16() const { return Is16Bpp(); }
    bool TypeThumb8() const { return Is8Bpp(); }
    bool TypeThumb1() const { return Is1Bpp(); }

    // The colour under canvas point (x, y), averaged over the (2 radius + 1)^2
    // square: a 1-bit layer black where set, a density layer white minus the
    // density, a colour layer its colour. out starts as transparent black (with
    // transparent) or opaque white and is opaque unless transparent is set. False
    // when the layer gave no colour (an empty colour pixel, other kinds).
    bool Spoit(int x, int y, TBpp32& out, int radius, bool transparent) const;
    // The 32-bit image (0) or pyramid level (1 .. 10) for display, those of the
    // effect's result while an effect is on; null for any other level.
    CImageTile<CImage32>* Img32View(int level);
    CImageTile<CImage64>* Img64View(int level);

    // Painted bounds and their cached exact form.
    NRECT& BoundRect() { return m_boundRect; }
    const NRECT& BoundRect() const { return m_boundRect; }
    NRECT& DetailRectCache() { return m_detailRect; }
    const NRECT& DetailRectCache() const { return m_detailRect; }

    // The through-mode folders that enclose this layer; not owned.
    std::vector<CVazavLayer*>& ThroughFolders() { return m_throughFolders; }
    const std::vector<CVazavLayer*>& ThroughFolders() const { return m_throughFolders; }

    int BucketRefID() const { return m_bucketRefId; }
    void SetBucketRefID(int id) { m_bucketRefId = id; }
    int WandRefID() const { return m_wandRefId; }
    void SetWandRefID(int id) { m_wandRefId = id; }

    // ---- compositor scratch per render slot ----

    // Slot -1 (single-threaded paths) and other negative slots give entry 0; a slot
    // of RENDER_SLOTS or more gives null.
    CImage32* FolderBuffer32(int slot);
    CImage32* ClipBuffer32(int slot);
    CImage64* FolderBuffer64(int slot);
    CImage64* ClipBuffer64(int slot);
    NRECT* DirtyRect(int slot);
    // Here a slot outside 0 .. 15 means entry 0.
    void SetFirstFolder(bool flag, int slot) { m_firstFolder[FlagSlot(slot)] = flag; }
    bool FirstFolder(int slot) const { return m_firstFolder[FlagSlot(slot)]; }
    void SetFirstClip(bool flag, int slot) { m_firstClip[FlagSlot(slot)] = flag; }
    bool FirstClip(int slot) const { return m_firstClip[FlagSlot(slot)]; }

    // ---- stream ids of an incremental store ----

    int64_t GetVidx() const { return m_vidx; }
    void SetVidx(int64_t id) { m_vidx = id; }
    int64_t FinalizedStream() const { return m_finalizedStream; }
    // The waiting finalized stream id into garbage, then none waits.
    void VacuumGarbageStreams(std::set<int64_t>& garbage);
    // The same, and the mask's and the layer's own stream ids, for a layer that goes.
    void FinalizeStreams(std::set<int64_t>& garbage);

    // ---- text layer: rendering the balloon ----

    // Kind 8: the balloon rendered at the document's resolution (600 dpi without a
    // document) becomes the 32-bit image, exactly as large as the text, with its
    // pyramid, effect, bounds and thumbnails rebuilt; the layer is marked edited.
    // False for other kinds, when the text image cannot be had or progress answered
    // false (the layer then keeps its old image). With canvasOnly, glyphs that cannot
    // reach the canvas are left out (a preview while the layer does not move).
    bool UpdateText(bool canvasOnly = false, TProgressCallback progress = nullptr);

private:
    static int FlagSlot(int slot) { return slot >= 0 && slot < RENDER_SLOTS ? slot : 0; }
    static int BufferSlot(int slot) { return slot < 0 ? 0 : (slot < RENDER_SLOTS ? slot : -1); }

    // The sizes every pixel kind prepares before its pixels are copied.
    // The document's canvas size, the stored size without a document.
    void CanvasSize(int& w, int& h) const;
    bool MoveShiftHeld() const;
    void MovePen(int dx, int dy);
    void ResamplePen(double sx, double sy);
    // The mask re-tiled when its offset is off the grid or positive.
    void RetileMask(int canvasW, int canvasH);
    bool PrepareSize(int w, int h);
    // Draws the screen of an 8-bit layer into the 1-bit image over rect.
    void DrawHalftone(const NRECT& rect);

    CVazavLayerHost* m_core = nullptr;
    CVazavLayerProp m_prop;
    int m_lastSelectedId = -1;
    int64_t m_vidx = -1;
    int64_t m_finalizedStream = -1;
    bool m_firstFolder[RENDER_SLOTS] = {};
    bool m_firstClip[RENDER_SLOTS] = {};
    std::unique_ptr<CVazavLayerMask> m_mask;
    CVazavLayerOverlay m_overlay;
    CVazavLayerEffect m_effect;
    CVazavLayerAdjust m_adjust;
    CVazavLayerVector m_vector;
    CVazavLayerPen m_pen;
    CVazavLayerText m_text;
    CVazavLayerSVG m_svg;

    CImageTile<CImage64> m_img64;
    CImageTile<CImage32> m_img32;
    CImageTile<CImage16> m_img16;
    CImageTile<CImage8> m_img8;
    CImageTile<CImage1> m_img1;

    CImageTile<CImage64> m_copy64;
    CImageTile<CImage32> m_copy32;
    CImageTile<CImage16> m_copy16;
    CImageTile<CImage8> m_copy8;
    CImageTile<CImage1> m_copy1;
    CDirtyRect m_copyRegion;
    bool m_copyShort = false;

    CLayerMipmap64 m_mipmap64;
    CLayerMipmap32 m_mipmap32;
    CLayerMipmap16 m_mipmap16;
    CLayerMipmap8 m_mipmap8;
    CLayerMipmap1 m_mipmap1;

    CImage64 m_thumb64;
    CImage32 m_thumb32;
    CImage16 m_thumb16;
    CImage8 m_thumb8;

    int m_bucketRefId = -1;
    int m_wandRefId = -1;
    CHalftoneData m_halftone;
    int m_storedWidth = 1;
    int m_storedHeight = 1;
    NRECT m_boundRect;
    NRECT m_detailRect;
    std::vector<uint64_t> m_hist;
    std::vector<uint64_t> m_histR;
    std::vector<uint64_t> m_histG;
    std::vector<uint64_t> m_histB;

    bool m_edited = false;
    uint64_t m_editTime = 0;
    uint64_t m_editId = 0;
    bool m_new = true;
    bool m_needHistUpdate = false;
    bool m_needLayerViewUpdate = false;

    std::vector<CVazavLayer*> m_throughFolders;
    CImage32 m_folderBuffer32[RENDER_SLOTS];
    CImage32 m_clipBuffer32[RENDER_SLOTS];
    CImage64 m_folderBuffer64[RENDER_SLOTS];
    CImage64 m_clipBuffer64[RENDER_SLOTS];
    NRECT m_slotDirty[RENDER_SLOTS];
};

} // namespace zelk
