/*
 * Keeps a packed snapshot of a layer: its properties, overlay materials, copy region, and one
 * compressed stream for each image that its kind uses. Encode and Decode handle the whole layer
 * and restore size and mask as well, while EncodeRect and DecodeRect handle one canvas rectangle
 * and write into the images the layer already has. A snapshot is to be decoded by the partner of
 * the method that made it, since only Encode records the geometry and operand of the mask. A
 * failed encoding ends empty, and decoding an empty snapshot succeeds and changes nothing.
 */
#include "_vazav/layer/layer_packed.h"

#include "_vazav/layer/layer.h"

#include <algorithm>
#include <utility>

namespace zelk {

namespace {

// The stream of a depth.
template <class D> auto& SlotOf(D& d, const CImageTile<CImage64>&) { return d.p64; }
// The image argument serves only to pick the overload by its type. D may be const, as in the
// decoders, and the slot is then read-only.
template <class D> auto& SlotOf(D& d, const CImageTile<CImage32>&) { return d.p32; }
template <class D> auto& SlotOf(D& d, const CImageTile<CImage16>&) { return d.p16; }
template <class D> auto& SlotOf(D& d, const CImageTile<CImage8>&) { return d.p8; }
template <class D> auto& SlotOf(D& d, const CImageTile<CImage1>&) { return d.p1; }

// f(image) on each image that holds the layer's own pixels, or with copies on its
// stroke-start copy. A 16-bit layer counts like the other raster kinds, a text
// layer and a pen layer by their 32-bit image.
template <class Layer, class F>
void ForKindImages(Layer& l, bool copies, F&& f)
{
    // The kind is asked of the layer passed in, which is why both decoders call CopyProp before
    // they come here.
    if (l.Is1Bpp()) f(copies ? l.ImgCopy1() : l.Img1());
    if (l.Is8Bpp()) f(copies ? l.ImgCopy8() : l.Img8());
    if (l.Is16Bpp()) f(copies ? l.ImgCopy16() : l.Img16());
    if (l.TypeBrush32() || l.IsText()) f(copies ? l.ImgCopy32() : l.Img32());
    if (l.TypeBrush64()) f(copies ? l.ImgCopy64() : l.Img64());
}

template <class TImage>
bool Pack(std::unique_ptr<CTilePacker<TImage>>& slot, const TImage& image, const NRECT& rect,
          int compress)
{
    auto packer = std::make_unique<CTilePacker<TImage>>(compress);
    if (!packer->Encode(image, &rect)) return false;
    // The slot is replaced only after the encoding succeeded; on failure it keeps what it had.
    slot = std::move(packer);
    return true;
}

template <class P, class TImage>
bool Unpack(const std::unique_ptr<P>& slot, TImage& image)
{
    // A missing stream counts as success and leaves the image alone, so images that were not
    // stored need no special case in the decoders.
    return !slot || slot->Decode(image);
}

template <class P>
uint64_t CapacityOf(const std::unique_ptr<P>& p)
{
    return p ? uint64_t(p->Capacity()) : 0;
}

// Brings a canvas rectangle into the coordinates of an image lying at offset (dx, dy): x 100 with
// offset 30 becomes 70. The size is kept.
NRECT Moved(NRECT r, int dx, int dy)
{
    r.x -= dx;
    r.y -= dy;
    return r;
}

} // namespace

void CVazavLayerPacked::NDepths::Clear()
{
    p64.reset();
    p32.reset();
    p16.reset();
    p8.reset();
    p1.reset();
}

uint64_t CVazavLayerPacked::NDepths::Capacity() const
{
    return CapacityOf(p64) + CapacityOf(p32) + CapacityOf(p16) + CapacityOf(p8) + CapacityOf(p1);
}

CVazavLayerPacked::CVazavLayerPacked(int compress) : m_compress(compress) {}

CVazavLayerPacked::~CVazavLayerPacked() { Clear(); }

void CVazavLayerPacked::Clear()
{
    // Without m_prop the snapshot counts as empty. The mask's operand, offsets and sizes are not
    // reset here, because they are read only while m_mask is set.
    m_prop.reset();
    m_images.Clear();
    m_starts.Clear();
    m_mask.reset();
    m_materials.reset();
    m_copyRegion.reset();
    m_width = m_height = 0;
}

bool CVazavLayerPacked::EncodeCommon(const CVazavLayer* layer, CVazavLayerHost* core)
{
    m_prop = std::make_unique<CVazavLayer>();
    m_prop->CopyProp(layer, core);
    // No material list is made for an empty overlay; Decode takes its absence as the order to
    // clear the layer's overlay.
    if (layer->Overlay().Exists()) {
        m_materials = std::make_unique<CVazavLayerOverlay>();
        if (!m_materials->Copy(layer->Overlay())) return false;
    }
    m_copyRegion = std::make_unique<CDirtyRect>();
    m_copyRegion->Copy(layer->CopyRegion());
    m_width = layer->Width();
    m_height = layer->Height();
    return true;
}

bool CVazavLayerPacked::Encode(const CVazavLayer* layer, CVazavLayerHost* core)
{
    Clear();
    if (!layer) return true;
    bool ok = EncodeCommon(layer, core);
    ForKindImages(*layer, false, [&](const auto& image) {
        // The left operand stops further packing after the first failure, as the whole snapshot is
        // then dropped anyway. Only the rectangle reported by ColoredRect is packed.
        ok = ok && Pack(SlotOf(m_images, image), image, image.ColoredRect(), m_compress);
    });
    if (const CVazavLayerMask* mask = layer->Mask()) {
        ok = ok && Pack(m_mask, mask->Img(), mask->Img().ColoredRect(), m_compress);
        // These values are needed because Decode may have to create the mask anew and place it.
        m_op = int(layer->Op());
        m_maskOfsX = mask->OfsX();
        m_maskOfsY = mask->OfsY();
        m_maskWidth = mask->Width();
        m_maskHeight = mask->Height();
        m_maskEnabled = mask->Enabled();
    }
    // A snapshot missing a stream would restore a cut layer: none is kept.
    if (!ok) Clear();
    return ok;
}

bool CVazavLayerPacked::Decode(CVazavLayer* layer, CVazavLayerHost* core) const
{
    // An empty snapshot or a missing layer is no error: there is nothing to restore.
    if (!m_prop || !layer) return true;
    layer->CopyProp(m_prop.get(), core);
    // The resize empties every image, copy and the copy region, even at the same size.
    if (!layer->Resize(m_width, m_height)) return false;
    bool ok = true;
    // Here the decoding is the left operand, so the remaining images are still restored after one
    // has failed.
    ForKindImages(*layer, false, [&](auto& image) { ok = Unpack(SlotOf(m_images, image), image) && ok; });
    if (layer->IsVector())
        for (int i = 0; i < layer->Vector().List().count(); ++i)
            if (CVazavVector* object = layer->Vector().List().item(i)) object->Update3D();
    if (m_materials) ok = layer->Overlay().Copy(*m_materials) && ok;
    else layer->Overlay().Clear();
    if (m_mask) {
        if (CVazavLayerMask* mask = layer->CreateMask()) {
            // The mask gets its stored size before its pixels are decoded into it.
            ok = mask->Resize(m_maskWidth, m_maskHeight) && ok;
            ok = m_mask->Decode(mask->Img()) && ok;
            mask->OnUpdate();
            mask->SetOffset(m_maskOfsX, m_maskOfsY);
            // The operand is taken while the mask is still enabled, so that a layer
            // whose disabled mask was the operand comes back as it was.
            mask->SetEnabled(true);
            layer->SetOp(CVazavLayer::TOperand(m_op));
            mask->SetEnabled(m_maskEnabled);
        } else {
            ok = false;
            // The operand is restored even when the mask could not be created.
            layer->SetOp(CVazavLayer::TOperand(m_op));
        }
    } else {
        // The snapshot was taken without a mask, so one added since then has to go.
        layer->RemoveMask();
    }
    layer->SetEdited(true);
    // The copy region can only be restored after the resize above, which empties it.
    if (m_copyRegion) layer->CopyRegion().Copy(*m_copyRegion);
    layer->OnUpdate(true);
    return ok;
}

bool CVazavLayerPacked::EncodeRect(const CVazavLayer* layer, CVazavLayerHost* core, const NRECT& rect,
                                   bool withStart)
{
    Clear();
    if (!layer) return true;
    bool ok = EncodeCommon(layer, core);
    // The rectangle comes in canvas coordinates, and layer and mask have offsets of their own.
    // With x 100, a layer offset of 30 and a mask offset of 10, the layer is packed from 70 and
    // the mask from 90.
    const NRECT r = Moved(rect, layer->OfsX(), layer->OfsY());
    ForKindImages(*layer, false, [&](const auto& image) {
        ok = ok && Pack(SlotOf(m_images, image), image, r, m_compress);
    });
    if (withStart)
        ForKindImages(*layer, true, [&](const auto& copy) {
            const NRECT held = copy.ColoredRect();
            // A start copy without coloured pixels is not stored, which saves its stream; its slot
            // stays null and DecodeRect passes over it.
            if (held.width > 0 && held.height > 0)
                ok = ok && Pack(SlotOf(m_starts, copy), copy, r, m_compress);
        });
    if (const CVazavLayerMask* mask = layer->Mask())
        ok = ok && Pack(m_mask, mask->Img(), Moved(rect, mask->OfsX(), mask->OfsY()), m_compress);
    if (!ok) Clear();
    return ok;
}

bool CVazavLayerPacked::DecodeRect(CVazavLayer* layer, CVazavLayerHost* core) const
{
    if (!m_prop || !layer) return true;
    // Unlike Decode, nothing is resized here, since a resize would empty the images and lose the
    // pixels outside the rectangle.
    layer->CopyProp(m_prop.get(), core);
    bool ok = true;
    ForKindImages(*layer, false, [&](auto& image) { ok = Unpack(SlotOf(m_images, image), image) && ok; });
    ForKindImages(*layer, true, [&](auto& copy) { ok = Unpack(SlotOf(m_starts, copy), copy) && ok; });
    layer->OnUpdate(true);
    // The mask is written only if the layer has one; none is created or removed.
    if (CVazavLayerMask* mask = layer->Mask()) {
        ok = Unpack(m_mask, mask->Img()) && ok;
        mask->OnUpdate();
    }
    if (m_materials) ok = layer->Overlay().Copy(*m_materials) && ok;
    if (m_copyRegion) layer->CopyRegion().Copy(*m_copyRegion);
    return ok;
}

// The pointer belongs to the snapshot and becomes invalid when that is cleared, encoded again or
// destroyed. Although the method is const, the stream can be written through it. Start copies and
// the mask are not reachable here, and an unknown depth gives null.
CBitBuffer* CVazavLayerPacked::ImageStream(int bits) const
{
    switch (bits) {
    case 64: return m_images.p64 ? &m_images.p64->Stream() : nullptr;
    case 32: return m_images.p32 ? &m_images.p32->Stream() : nullptr;
    case 16: return m_images.p16 ? &m_images.p16->Stream() : nullptr;
    case 8: return m_images.p8 ? &m_images.p8->Stream() : nullptr;
    case 1: return m_images.p1 ? &m_images.p1->Stream() : nullptr;
    default: return nullptr;
    }
}

uint64_t CVazavLayerPacked::Size() const
{
    uint64_t bytes = m_images.Capacity() + m_starts.Capacity() + CapacityOf(m_mask);
    // A negative size is raised to 0 first, because converted to unsigned it would become
    // enormous: -1 would count as 18446744073709551615 bytes.
    if (m_prop) bytes += uint64_t(std::max<int64_t>(m_prop->Size(), 0));
    if (m_materials) bytes += uint64_t(std::max<int64_t>(m_materials->Size(), 0));
    return bytes;
}

} // namespace zelk
