// The compositor of a document: renders its layer stack into one image, and the
// entry points that cut the canvas into bands of 128 rows (one row of tiles), run
// them one after another or on the worker pool and copy the bands into plain or
// tiled images of 8, 32 or 64 bits.
//
// Slots. One rendering uses one slot s in -1 .. 15 throughout (-1 is slot 0): in
// every layer the slot's folder and clip buffers and first-use flags, and in every
// tiled image the slot's line buffer. Two renderings may run at the same time only
// with different slots; the parallel entry points use the worker's thread index.
// The document must not change while a rendering runs; no rendering changes it
// beyond the scratch of its own slot.
#pragma once

#include "_vazav/document/raster_option.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"
#include "zelk/core/runner.h"

#include <cstdint>
#include <vector>

namespace zelk {

class CVazavEngine;
class CVazavLayer;

// The clipping groups, bases and drafts of a layer stack as one rendering sees
// them, worked out once for the whole stack. One layer, asBase (-1 for none), is
// seen as neither clipping nor masking nor draft: a folder rendered alone is then
// never clipped to a layer outside it and is drawn even when it is a draft, while
// the document itself is left as it is (bands rendering at the same time see the
// same stack). Siblings are layers with the same parent id.
class CRasterGroups {
public:
    CRasterGroups() = default;
    CRasterGroups(const CVazavEngine& engine, int asBase);

    // Worked out again only when the stack differs from the one it was worked out
    // for in what it reads (layers, ids, parents, clipping, masking, draft, through
    // folders): renderings that follow one another on one stack share the work and
    // allocate nothing.
    void Refresh(const CVazavEngine& engine, int asBase);

    bool Clipping(int i) const { return Has(i, CLIPPING); }
    bool Masking(int i) const { return Has(i, MASKING); }
    // A through folder, or a layer that neither clips nor masks.
    bool Base(int i) const { return Has(i, BASE); }
    // The nearest sibling at or below i that is a base (i itself when it is one):
    // the owner of the clip buffer i draws into; -1 for none.
    int GroupBase(int i) const { return Valid(i) ? m_groupBase[i] : -1; }
    // i neither clips nor masks, and the next sibling above it is no base.
    bool ClipStart(int i) const { return Has(i, CLIP_START); }
    // For a clipping or masking i: the nearest sibling at or below it that is
    // neither (found false and -1 when there is none). Otherwise -1, found true.
    int ClipBaseIndex(int i, bool& found) const;
    // The base whose group i closes: i is a member and no later member of the
    // group follows that is not a through folder. -1 otherwise.
    int MergeClippingIndex(int i) const { return Valid(i) ? m_mergeClip[i] : -1; }
    // i or a folder around it is a draft.
    bool Draft(int i) const { return Has(i, DRAFT); }

private:
    enum : uint8_t {
        CLIPPING = 1,
        MASKING = 2,
        BASE = 4,
        CLIP_START = 8,
        DRAFT = 16,
        // A clipping or masking layer without a plain sibling below it.
        NO_CLIP_BASE = 32
    };

    // What the groups read of one layer.
    struct NKey {
        const CVazavLayer* layer = nullptr;
        int id = 0, parent = 0;
        uint8_t traits = 0;
        bool operator==(const NKey& o) const
        {
            return layer == o.layer && id == o.id && parent == o.parent && traits == o.traits;
        }
    };
    static NKey KeyOf(const CVazavLayer* layer);
    void Build(const CVazavEngine& engine, int asBase);

    bool Valid(int i) const { return i >= 0 && size_t(i) < m_flags.size(); }
    bool Has(int i, uint8_t f) const { return Valid(i) && (m_flags[i] & f) != 0; }

    // The stack the groups were worked out for; asBase -2 before any.
    std::vector<NKey> m_keys;
    int m_asBase = -2;

    std::vector<uint8_t> m_flags;
    std::vector<int> m_groupBase;
    std::vector<int> m_clipBase;
    std::vector<int> m_mergeClip;
};

// The document's queries on clipping groups that the canvas view, the layer list, the
// pixel queries and the PSD writer share with the compositor: ClipBaseIndex and
// MergeClippingIndex of CRasterGroups over the document as it is. i outside the stack
// gives -1 (found true).
int ClipBaseIndex(const CVazavEngine& engine, int i, bool& found);
int MergeClippingIndex(const CVazavEngine& engine, int i);
// The colour of an ink layer when colours are ignored: opaque black for a luminance
// below half, else opaque white.
TBpp32 IgnoredColor(TBpp32 c);
TBpp64 IgnoredColor(TBpp64 c);

// ---- what the compositor asks of the parts that own it ----

// The visible objects of a vector layer, in list order, into a band-sized image
// whose pixel (0, 0) is canvas pixel (-xoff, -yoff), through the slot's line buffers.
void RasterVectorObjects(CVazavLayer& layer, CImageTile<CImage32>& image,
                         const CRasterizeOption& opt, int xoff, int yoff, int slot);

class CVazavEngineRaster {
public:
    static constexpr int BAND = IMAGE_TILE_SIZE;

    explicit CVazavEngineRaster(CVazavEngine* engine) : m_engine(engine) {}
    CVazavEngineRaster(const CVazavEngineRaster&) = delete;
    CVazavEngineRaster& operator=(const CVazavEngineRaster&) = delete;

    CVazavEngine* Engine() const { return m_engine; }

    // ---- the compositor ----

    // Renders one piece of the composite into out32 and/or out64 (either may be null;
    // given both, they have the same size W x H, the 64-bit one's counting): output
    // pixel (ox, oy) shows canvas pixel (ox - xoff, oy + band * H). A null option
    // record means the defaults. A slot outside -1 .. 15 leaves the background alone.
    void RasterizeSlice(CImage32* out32, CImage64* out64, const CRasterizeOption* opt, int band,
                        int xoff, int slot) const;
    void RasterizeSlice(CImage32* out32, CImage64* out64, const CRasterizeOption* opt, int band,
                        int xoff) const
    {
        RasterizeSlice(out32, out64, opt, band, xoff, -1);
    }

    // ---- whole canvas, band by band on the calling thread (slot -1) ----
    //
    // Progress reports band b of H / 128 and never stops the loop; these renderings
    // always finish and answer true, false only for a null target or when a band
    // buffer cannot be had.

    // Tile (col, row) of the canvas into a 128 x 128 image; any other size: nothing.
    void RasterizeTile(CImage32* image, const CRasterizeOption* opt, int col, int row) const;
    // Into a plain image of the canvas size (rows beyond it are clipped away).
    bool Rasterize(CImage32* image, const CRasterizeOption* opt, TProgressCallback progress) const;
    bool Rasterize(CImage64* image, const CRasterizeOption* opt, TProgressCallback progress) const;
    // Into a canvas-sized empty tiled image; uniform tiles are collapsed band by band.
    bool Rasterize(CImageTile<CImage32>* tile, const CRasterizeOption* opt) const;
    bool Rasterize(CImageTile<CImage64>* tile, const CRasterizeOption* opt) const;
    // Only the bands that touch rows y .. y + h (a band's lower edge counts); the
    // 8-bit target receives the ink density of the composite.
    bool Rasterize(CImageTile<CImage32>* tile, const CRasterizeOption* opt, int y, int h,
                   TProgressCallback progress) const;
    bool Rasterize(CImageTile<CImage64>* tile, const CRasterizeOption* opt, int y, int h,
                   TProgressCallback progress) const;
    bool Rasterize(CImageTile<CImage8>* tile, const CRasterizeOption* opt, int y, int h,
                   TProgressCallback progress) const;
    // Band band into a tiled image one band high; whether the canvas reaches the
    // band's top.
    bool RasterizePrint(CImageTile<CImage32>* tile, int band, const CRasterizeOption* opt) const;

    // ---- one folder or layer ----

    // tile becomes canvas-sized and shows: a folder with its contents as the
    // document shows them (its own visibility, mode and opacity applying); a root
    // layer of any kind with its opacity, blend mode and mask over transparency,
    // whatever its visibility; a layer inside a folder its raw pixels at its place
    // (8-, 16- and 1-bit ink in black), kinds without raw pixels leaving it empty.
    // False for a null tile or layer or when the tile cannot be sized.
    bool RasterizeFolder(CImageTile<CImage32>* tile, CVazavLayer* layer) const;
    // A folder alone at full opacity with drafts, raster layers and folders only,
    // for a transform preview; false, tile untouched, for anything but a folder.
    bool RasterizeFolderForTransform(CImageTile<CImage32>* tile, CVazavLayer* folder) const;

    // ---- bucket coverage ----

    // For every tile of target's grid near a painted tile of area (every tile when
    // area is null): 255 where the composite differs from colour beyond the
    // options' tolerance, else 0.
    bool RasterizeBucket(CImageTile<CImage8>* target, const CImageTile<CImage8>* area,
                         const CRasterizeOption* opt, TBpp32 colour) const;

    // ---- the simplified tile compositor ----
    //
    // Layers in order, each tile of a 32-, 16-, 8- or 1-bit layer blended with its
    // merge type, opacity and colour; no folders, clipping, masks, visibility, 64-bit,
    // vector layers or effects.

    void RasterizeTile2(CImage32* image, const CRasterizeOption* opt, int col, int row) const;
    bool Rasterize2(CImageTile<CImage32>* tile, const CRasterizeOption* opt) const;

private:
    // A 32- or 64-bit band image into a tiled target, band by band.
    template <class Img, class Tile>
    bool RasterizeTiled(Tile* tile, const CRasterizeOption* opt, int y, int h, bool ranged,
                        TProgressCallback progress) const;
    template <class Img>
    bool RasterizePlain(Img* image, const CRasterizeOption* opt, TProgressCallback progress) const;

    CVazavEngine* m_engine;
};

// ---- parallel renderings ----
//
// Each band, or each run of whole tile columns of a band, is one work item; a worker
// renders with its thread index as slot and writes only its own item's tiles of the
// targets. Targets are not resized. The
// answer is whether every band was rendered: false when the progress callback
// cancelled (the bands already rendered stay), for a null engine and when a band
// buffer could not be had.

class CRasterFastThread {
public:
    struct Param {
        CImageTile<CImage32>* tile32 = nullptr;
        CImageTile<CImage8>* tile8 = nullptr;
        CVazavEngine* engine = nullptr;
        const CRasterizeOption* opt = nullptr;
        int band = 0;
        // The band's columns x .. x + width - 1; a width of 0 means the whole band.
        int x = 0;
        int width = 0;
        // Set by the worker when the band could not be rendered.
        bool failed = false;
    };

    static void Execute(Param* param, int slot);
    // With the piece image the worker keeps between its items.
    static void Execute(Param* param, int slot, CImage32& image);
    static void Func(void* item);
};

class CRasterBucketFastThread {
public:
    struct Param {
        CImageTile<CImage8>* target = nullptr;
        CVazavEngine* engine = nullptr;
        const CRasterizeOption* opt = nullptr;
        TBpp32 colour = MakeBpp32(0);
        int band = 0;
        bool failed = false;
    };

    static void Execute(Param* param, int slot);
    static void Func(void* item);
};

// The whole canvas in bands into either or both targets (each may be null), a band
// cut into pieces of whole tile columns when there are fewer than a few per worker.
// Without a progress callback exactly NMaxThread() workers run, each over every
// item whose number is its own modulo the worker count.
bool RasterizeFast(CImageTile<CImage32>* tile32, CImageTile<CImage8>* tile8, CVazavEngine* engine,
                   const CRasterizeOption* opt, TProgressCallback progress);
// The folder at layer index index alone at full opacity, as for a transform; tile32
// is made canvas-sized, tile8 must be already. False, nothing drawn, when index is
// no folder.
bool RasterizeFolderForTransformFast(int index, CImageTile<CImage32>* tile32,
                                     CImageTile<CImage8>* tile8, CVazavEngine* engine,
                                     TProgressCallback progress);
// Bucket coverage in bands, only those meeting rows when it is given.
bool RasterizeBucketFast(CImageTile<CImage8>* target, CVazavEngine* engine,
                         const CRasterizeOption* opt, TBpp32 colour, const NRECT* rows,
                         TProgressCallback progress);
// For a rendering that replaces the layers it shows (the merges): one that failed
// (its image or a band of it could not be made) or that memory refused a tile for
// would be a picture holed wherever a tile was missing, so it throws std::bad_alloc
// for the window's warning before anything is replaced.
template <class Img>
void NeedWholeRendering(bool rendered, const CImageTile<Img>& rendering)
{
    if (!rendered || rendering.TilesRefused() != 0) throw std::bad_alloc();
}

// Animation frame k of frames (layer indices) as the exports show it: rendered alone,
// over the base frame (layer index base) when the animation has one. A hidden frame
// gives an empty canvas-sized image; false, image untouched, when k names no layer.
bool RasterOnionSkin(CImageTile<CImage32>& image, CVazavEngine* engine,
                     const std::vector<int>& frames, int k, int base);

} // namespace zelk
