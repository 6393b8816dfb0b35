// A packed snapshot of one layer, held in memory by the undo history: a property
// copy of the layer (kind, properties, effect settings, vector objects, text, pen
// strokes) plus one packed tile stream per pixel buffer the kind uses, the mask,
// the materials and the stroke-start copy region.
//
// Whole-layer snapshots pack only the coloured rectangle of each image; decoding
// resizes the target first, which empties it, so cells outside that rectangle come
// back empty. A 16-bit layer's image is packed like every other depth.
//
// Encoding fails (false, the snapshot left empty) when a stream cannot be grown;
// decoding checks each stream before it writes it and fails on a damaged one.
#pragma once

#include "_vazav/layer/undo_tile_pack.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <memory>

namespace zelk {

class CVazavLayerHost;
class CVazavLayer;
class CVazavLayerOverlay;

class CVazavLayerPacked {
public:
    static constexpr int DEFAULT_COMPRESS = 2;

    // compress: the storage of every packer made here (0 raw, 2 snappy).
    explicit CVazavLayerPacked(int compress = DEFAULT_COMPRESS);
    ~CVazavLayerPacked();
    CVazavLayerPacked(const CVazavLayerPacked&) = delete;
    CVazavLayerPacked& operator=(const CVazavLayerPacked&) = delete;

    // Drops the property copy, every stream, the materials and the copy region.
    void Clear();
    // Holds a snapshot.
    bool Exists() const { return m_prop != nullptr; }

    // The whole layer: properties, the images of its kind over their coloured
    // rectangles, the mask with its operand, offset and enabled flag, the materials
    // and the copy region. False when memory ran out; the snapshot is then empty.
    bool Encode(const CVazavLayer* layer, CVazavLayerHost* core);
    // layer becomes equal to the snapshot. Nothing for an empty snapshot or a null
    // layer; false when a stream is damaged or the layer cannot take the size.
    bool Decode(CVazavLayer* layer, CVazavLayerHost* core) const;
    // The pixels inside a canvas rectangle: every image of the layer's depth, with
    // withStart its stroke-start copy when that holds something, the mask, the
    // materials and the copy region. No text or pen copy is made.
    bool EncodeRect(const CVazavLayer* layer, CVazavLayerHost* core, const NRECT& rect, bool withStart);
    // Writes such a snapshot back without resizing the layer.
    bool DecodeRect(CVazavLayer* layer, CVazavLayerHost* core) const;

    // Bytes held, for the history's size limit: every stream's capacity, the
    // property copy and the materials.
    uint64_t Size() const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The stream of the image of that many bits (1, 8, 16, 32 or 64) and the mask's;
    // null when none was packed.
    CBitBuffer* ImageStream(int bits) const;
    CBitBuffer* MaskStream() const { return m_mask ? &m_mask->Stream() : nullptr; }

private:
    // One stream per depth: the images, or the stroke-start copies.
    struct NDepths {
        std::unique_ptr<CTilePacker64> p64;
        std::unique_ptr<CTilePacker32> p32;
        std::unique_ptr<CTilePacker16> p16;
        std::unique_ptr<CTilePacker8> p8;
        std::unique_ptr<CTilePacker1> p1;
        void Clear();
        uint64_t Capacity() const;
    };

    // Property copy, materials, copy region and size: what both encoders share.
    bool EncodeCommon(const CVazavLayer* layer, CVazavLayerHost* core);

    int m_compress;
    std::unique_ptr<CVazavLayer> m_prop;
    int m_width = 0;
    int m_height = 0;
    NDepths m_images;
    NDepths m_starts;
    std::unique_ptr<CTilePacker16> m_mask;
    int m_op = 0;
    int m_maskOfsX = 0;
    int m_maskOfsY = 0;
    // A mask re-tiled by a move can be larger than its layer: its size is kept so
    // that no stored tile falls outside the restored mask.
    int m_maskWidth = 0;
    int m_maskHeight = 0;
    bool m_maskEnabled = true;
    std::unique_ptr<CVazavLayerOverlay> m_materials;
    std::unique_ptr<CDirtyRect> m_copyRegion;
};

} // namespace zelk
