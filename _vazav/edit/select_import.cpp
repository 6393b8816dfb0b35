// Selections from layers and colours (see select_import.h).
#include "_vazav/edit/select_import.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_select_common.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace zelk {

using namespace edit_detail;

namespace {

constexpr int TILE = IMAGE_TILE_SIZE;

// Rounds toward minus infinity, so that tiles left of or above the source count.
int FloorDiv(int v, int n) { return v >= 0 ? v / n : -((-v + n - 1) / n); }

// The value of a source pixel and, for colour sources, the luminance weighting.
template <class P>
struct NImportRule;

template <>
struct NImportRule<TBpp64> {
    static int Value(const TBpp64& p) { return p.a >> 8; }
    static int Weight(int m, const TBpp64& p) { return int(uint64_t(m) * (65535u - ARGB2Y(p)) / 65535u); }
};
template <>
struct NImportRule<TBpp32> {
    static int Value(const TBpp32& p) { return p.a; }
    static int Weight(int m, const TBpp32& p) { return int(unsigned(m) * (255u - ARGB2Y(p)) / 255u); }
};
template <>
struct NImportRule<TBpp16> {
    static int Value(const TBpp16& p) { return p.v >> 8; }
    static int Weight(int m, const TBpp16&) { return m; }
};
template <>
struct NImportRule<TBpp8> {
    static int Value(const TBpp8& p) { return p.v; }
    static int Weight(int m, const TBpp8&) { return m; }
};
template <>
struct NImportRule<TBpp1> {
    static int Value(const TBpp1& p) { return p.v ? 255 : 0; }
    static int Weight(int m, const TBpp1&) { return m; }
};

template <class P>
bool IsZero(const P& p)
{
    P zero;
    std::memset(&zero, 0, sizeof zero);
    return std::memcmp(&p, &zero, sizeof p) == 0;
}

// n mask pixels from m take the rule with the source pixels read by at(i).
template <class P, bool WEIGHT, class At>
void Combine(uint8_t* m, int n, bool add, At at)
{
    using R = NImportRule<P>;
    for (int i = 0; i < n; ++i) {
        const P p = at(i);
        int v = R::Value(p);
        if (add) v = std::max(v, int(m[i]));
        if constexpr (WEIGHT) v = R::Weight(v, p);
        m[i] = uint8_t(v);
    }
}

// One mask tile's part (lx0, ly0) .. (lx1, ly1) from source cell (sc, sr), whose
// pixel (0, 0) lies at mask-tile pixel (bx, by).
template <class TSrc, bool WEIGHT>
void ImportPart(CImage8* mt, const CImageTile<TSrc>& src, int sc, int sr, int bx, int by, int lx0, int ly0,
                int lx1, int ly1, bool add)
{
    using P = typename CImageTile<TSrc>::PixelType;
    const TSrc* tile = src.Tile(sc, sr);
    const P flat = src.TileColor(sc, sr);
    const int n = lx1 - lx0;
    for (int ly = ly0; ly < ly1; ++ly) {
        uint8_t* m = &mt->PixelAddress(lx0, ly)->v;
        const int sy = ly - by, sx = lx0 - bx;
        if (!tile) {
            Combine<P, WEIGHT>(m, n, add, [&](int) { return flat; });
        } else if constexpr (std::is_same_v<TSrc, CImage1>) {
            Combine<P, WEIGHT>(m, n, add, [&](int i) { return tile->PixelGet(sx + i, sy); });
        } else {
            const P* s = tile->PixelAddress(sx, sy);
            Combine<P, WEIGHT>(m, n, add, [&](int i) { return s[i]; });
        }
    }
}

// The source with its pixel (0, 0) at mask pixel (ox, oy). Offsets that are whole
// tiles read one source cell per mask tile; others up to four.
template <class TSrc, bool WEIGHT>
void ImportShifted(CImageTile<CImage8>& mask, CImageTile<TSrc>& src, int64_t ox, int64_t oy, bool add)
{
    // A source wholly off the mask touches nothing (and keeps the sums in range).
    if (ox >= mask.Width() || oy >= mask.Height() || ox + src.Width() <= 0 || oy + src.Height() <= 0) return;
    const int x0 = int(ox), y0 = int(oy);
    for (int r = 0; r < mask.TileRows(); ++r) {
        for (int c = 0; c < mask.TileCols(); ++c) {
            // The source pixel under the mask tile's corner, and the cells it spans.
            const int sx0 = c * TILE - x0, sy0 = r * TILE - y0;
            const int sc0 = FloorDiv(sx0, TILE), sc1 = FloorDiv(sx0 + TILE - 1, TILE);
            const int sr0 = FloorDiv(sy0, TILE), sr1 = FloorDiv(sy0 + TILE - 1, TILE);
            bool touched = false;
            for (int sr = sr0; sr <= sr1 && !touched; ++sr)
                for (int sc = sc0; sc <= sc1 && !touched; ++sc)
                    touched = src.Tile(sc, sr) || !IsZero(src.TileColor(sc, sr));
            if (!touched) continue;
            CImage8* mt = mask.TileAlloc(c, r);
            if (!mt) continue;
            for (int sr = sr0; sr <= sr1; ++sr)
                for (int sc = sc0; sc <= sc1; ++sc) {
                    const int bx = sc * TILE - sx0, by = sr * TILE - sy0;
                    ImportPart<TSrc, WEIGHT>(mt, src, sc, sr, bx, by, std::max(bx, 0), std::max(by, 0),
                                             std::min(bx + TILE, TILE), std::min(by + TILE, TILE), add);
                }
        }
    }
}

template <class TSrc>
void ImportColour(CImageTile<CImage8>& mask, CImageTile<TSrc>& src, int64_t ox, int64_t oy, bool add, int mode)
{
    if (mode == 1) ImportShifted<TSrc, true>(mask, src, ox, oy, add);
    else ImportShifted<TSrc, false>(mask, src, ox, oy, add);
}

// The pixels of the layer's operand; false for a kind without importable pixels.
bool ImportLayerPixels(CVazavEngine& e, CVazavLayer& layer, CImageTile<CImage8>& mask, int mode, bool add)
{
    const int ox = layer.OfsX(), oy = layer.OfsY();
    if (layer.IsFolder() || layer.IsVector()) {
        CImageTile<CImage32> canvas;
        if (!canvas.Resize(e.Width(), e.Height())) return false;
        if (layer.IsFolder()) {
            if (!e.Raster() || !e.Raster()->RasterizeFolder(&canvas, &layer)) return false;
        } else {
            layer.Vector().RenderObjects(e.Width(), e.Height(), &canvas, layer.AA());
        }
        CVazavSelectImport::Import(mask, canvas, 0, 0, add, mode);
        return true;
    }
    switch (layer.Type()) {
    case Layer64Bpp: CVazavSelectImport::ImportAt(mask, layer.Img64(), ox, oy, add, mode); return true;
    case Layer32Bpp: CVazavSelectImport::ImportAt(mask, layer.Img32(), ox, oy, add, mode); return true;
    // 16-bit density counts as the 8-bit kind at 16 bits.
    case Layer16Bpp: CVazavSelectImport::ImportAt(mask, layer.Img16(), ox, oy, add); return true;
    case Layer8Bpp: CVazavSelectImport::ImportAt(mask, layer.Img8(), ox, oy, add); return true;
    case Layer1Bpp: CVazavSelectImport::ImportAt(mask, layer.Img1(), ox, oy, add); return true;
    default: return false;
    }
}

} // namespace

#define MH_SELECT_IMPORT_COLOUR(TSrc)                                                                       \
    void CVazavSelectImport::Import(TMask& mask, CImageTile<TSrc>& source, int tx, int ty, bool add, int mode) \
    {                                                                                                       \
        ImportColour(mask, source, int64_t(tx) * TILE, int64_t(ty) * TILE, add, mode);                      \
    }                                                                                                       \
    void CVazavSelectImport::ImportAt(TMask& mask, CImageTile<TSrc>& source, int x, int y, bool add, int mode) \
    {                                                                                                       \
        ImportColour(mask, source, x, y, add, mode);                                                        \
    }
#define MH_SELECT_IMPORT_PLAIN(TSrc)                                                                        \
    void CVazavSelectImport::Import(TMask& mask, CImageTile<TSrc>& source, int tx, int ty, bool add)        \
    {                                                                                                       \
        ImportShifted<TSrc, false>(mask, source, int64_t(tx) * TILE, int64_t(ty) * TILE, add);              \
    }                                                                                                       \
    void CVazavSelectImport::ImportAt(TMask& mask, CImageTile<TSrc>& source, int x, int y, bool add)       \
    {                                                                                                       \
        ImportShifted<TSrc, false>(mask, source, x, y, add);                                                \
    }

MH_SELECT_IMPORT_COLOUR(CImage64)
MH_SELECT_IMPORT_COLOUR(CImage32)
MH_SELECT_IMPORT_PLAIN(CImage16)
MH_SELECT_IMPORT_PLAIN(CImage8)
MH_SELECT_IMPORT_PLAIN(CImage1)

#undef MH_SELECT_IMPORT_COLOUR
#undef MH_SELECT_IMPORT_PLAIN

void EventSelectImportLayer(CVazavEditContext& event, int index, int mode, bool add)
{
    NEditLock lock(event);
    if (!lock) return;
    CVazavSelect* select = BeginSelectCommand(event);
    CVazavEngine* e = event.Core();
    if (!select || index < 0 || index >= e->LayerNum()) return;
    CVazavLayer* layer = e->LayerAt(index);
    if (!layer) return;
    CImageTile<CImage8>& mask = select->Mask();
    PushSelectStep(event, *select, WholeMask(*select), "Select Pixels");
    const NRECT before = mask.ColoredRect();
    if (!add) mask.Clear();
    // A layer or mask at an offset that is no multiple of the tile side is placed
    // at its exact offset; the tile path would move it to the tile boundary.
    if (layer->OpMask()) {
        CVazavLayerMask* m = layer->Mask();
        CVazavSelectImport::ImportAt(mask, m->Img(), m->OfsX(), m->OfsY(), add);
    } else {
        ImportLayerPixels(*e, *layer, mask, mode, add);
    }
    CVazavAct::SelectEdit(event.View(), select, JoinRect(before, mask.ColoredRect()));
    select->Ants().GetRegion(&mask);
    select->SetKind(CVazavSelect::TypeShape);
}

void EventSelectForeColor(CVazavEditContext& event)
{
    NEditLock lock(event);
    if (!lock) return;
    CVazavSelect* select = BeginSelectCommand(event);
    CVazavControl* control = event.Control();
    if (!select || !control) return;
    CVazavEngine* e = event.Core();
    CImageTile<CImage8>& mask = select->Mask();
    PushSelectStep(event, *select, WholeMask(*select), "Select (ForeColor)");
    const TBpp32 fore = control->Color();
    mask.Clear();
    // Tile by tile, so that the composite cache renders each tile once and only the
    // tiles holding a match get pixels.
    const int w = std::min(mask.Width(), e->Width()), h = std::min(mask.Height(), e->Height());
    for (int r = 0; r < mask.TileRows(); ++r)
        for (int c = 0; c < mask.TileCols(); ++c) {
            CImage8* mt = nullptr;
            const int x1 = std::min(w, (c + 1) * TILE), y1 = std::min(h, (r + 1) * TILE);
            for (int y = r * TILE; y < y1; ++y)
                for (int x = c * TILE; x < x1; ++x) {
                    const TBpp32 p = e->PixelGet(x, y);
                    if (p.a != 255 || p.r != fore.r || p.g != fore.g || p.b != fore.b) continue;
                    if (!mt && !(mt = mask.TileAlloc(c, r))) break;
                    mt->PixelAddress(x - c * TILE, y - r * TILE)->v = 255;
                }
        }
    select->OnUpdate();
    // The document's working copy of the mask follows, or a later stroke on the
    // selection would record the mask from before.
    e->UpdateCopySelect();
    select->Ants().GetRegion(&mask);
    select->SetKind(CVazavSelect::TypeShape);
    e->ClearCache();
}

void EventSelectColorGamut(CVazavEditContext&, int, int, int) {}

} // namespace zelk
