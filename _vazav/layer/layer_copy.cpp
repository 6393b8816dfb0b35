// The stroke-start copy: while a stroke that changes several layers (erasing
// through them, liquify) is drawn, each layer keeps the tiles it touched as they
// were before the stroke first reached them. A tile is copied once, when the
// stroke first reaches its cell; a marked cell of the copy region holds, in the
// copy of the layer's depth, the tile as it was before the stroke.
#include "_vazav/layer/layer.h"

namespace zelk {

namespace {

// f(image, copy) on the pair of the layer's depth; false for kinds without one.
// A pen layer draws its strokes into its 32-bit image, which a stroke through
// several layers may change like any other.
template <class F>
bool WithCopyPair(CVazavLayer& layer, F&& f)
{
    switch (layer.Type()) {
    case Layer64Bpp: f(layer.Img64(), layer.ImgCopy64()); return true;
    case Layer32Bpp:
    case LayerPen: f(layer.Img32(), layer.ImgCopy32()); return true;
    case Layer16Bpp: f(layer.Img16(), layer.ImgCopy16()); return true;
    case Layer8Bpp: f(layer.Img8(), layer.ImgCopy8()); return true;
    case Layer1Bpp: f(layer.Img1(), layer.ImgCopy1()); return true;
    default: return false;
    }
}

// The tile of a cell rectangle from the region (whole tiles of 128 pixels).
int CellCol(const NRECT& cell) { return cell.x / IMAGE_TILE_SIZE; }
int CellRow(const NRECT& cell) { return cell.y / IMAGE_TILE_SIZE; }

// Image and copy exchanged on every tile the copy holds something in, through one
// scratch tile. A tile absent in the copy with flat colour 0 was empty before the
// stroke and the stroke can only have erased it: it is left alone.
template <class TTile>
void SwapTiles(TTile& image, TTile& copy)
{
    using Plain = typename TTile::ImageType;
    Plain scratch;
    if (!scratch.Resize(TTile::TILE, TTile::TILE)) return;
    for (const NPOS& p : copy.ColoredTilePos()) {
        Plain* a = image.TileAlloc(p.x, p.y);
        Plain* b = copy.TileAlloc(p.x, p.y);
        if (!a || !b) continue;
        scratch.Copy(a);
        a->Copy(b);
        b->Copy(&scratch);
    }
}

} // namespace

bool CVazavLayer::CopyExists() const { return !m_copyRegion.IsNull(); }

std::vector<NRECT> CVazavLayer::CopyAdd(const NRECT& rect)
{
    std::vector<NRECT> cells;
    m_copyRegion.Add(&rect);
    m_copyRegion.GetRectsOnce(cells);
    WithCopyPair(*this, [&](auto& image, auto& copy) {
        for (const NRECT& cell : cells) {
            if (copy.CopyTile(CellCol(cell), CellRow(cell), image)) continue;
            // Out of the region, so that no revert takes the empty copy for the cell;
            // nothing is allocated on this road, which runs short of memory.
            m_copyRegion.ClearTile(CellCol(cell), CellRow(cell));
            m_copyShort = true;
        }
    });
    return cells;
}

void CVazavLayer::CopyRevert()
{
    if (!CopyExists()) return;
    std::vector<NRECT> cells;
    m_copyRegion.GetRects(cells);
    WithCopyPair(*this, [&](auto& image, auto& copy) {
        for (const NRECT& cell : cells) image.CopyTile(CellCol(cell), CellRow(cell), copy);
    });
    // The list stays: the caller drops the copies with CopyClear.
    const NRECT bound = m_copyRegion.GetRectMin();
    OnUpdate(&bound, true);
}

void CVazavLayer::CopyClear()
{
    m_copy64.Clear();
    m_copy32.Clear();
    m_copy16.Clear();
    m_copy8.Clear();
    m_copy1.Clear();
    m_copyRegion.Clear();
    m_copyShort = false;
}

void CVazavLayer::SwapImgCopy()
{
    WithCopyPair(*this, [](auto& image, auto& copy) { SwapTiles(image, copy); });
}

} // namespace zelk
