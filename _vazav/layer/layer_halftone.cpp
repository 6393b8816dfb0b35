// The screen of an 8-bit layer, drawn into its 1-bit image: the 8-bit values stay
// the layer's pixels, the 1-bit image holds the dots or lines they become, which
// the compositor and the display draw. The screen is fixed to the canvas: layer
// pixel (x, y) takes the screen's answer at (x, y) plus the phase of the layer's
// offset.
#include "_vazav/layer/layer.h"

#include "zelk/core/runner.h"

#include <cstdint>
#include <vector>

namespace zelk {

namespace {

constexpr int TILE = IMAGE_TILE_SIZE;

int Phase(int ofs, int period)
{
    if (ofs >= 0 || period <= 0) return 0;
    const int r = int((-int64_t(ofs)) % period);
    return r == 0 ? 0 : period - r;
}

// One 8-bit tile screened into its 1-bit tile; each job writes only its own tile.
class CUpdateHalftoneThread {
public:
    struct Param {
        const CHalftoneData* screen = nullptr;
        CImageTile<CImage1>* out = nullptr;
        const CImage8* tile = nullptr;
        TBpp8 flat{};
        int col = 0;
        int row = 0;
        int ofsX = 0;
        int ofsY = 0;
    };

    static void Func(void* arg)
    {
        int thread = 0, threads = 0, id = 0;
        const Param* p = static_cast<const Param*>(GetParallelFuncParam(arg, thread, threads, id));
        CVazavLayer::UpdateHalftone_Tile(*p->screen, *p->out, p->tile, p->flat, p->col, p->row,
                                         p->ofsX, p->ofsY);
    }
};

// The 1-bit tile of a cell without ink: absent, flat 0.
void DropTile(CImageTile<CImage1>& out, int col, int row)
{
    if (!out.Tile(col, row) && out.TileColor(col, row).v == 0) return;
    if (CImage1* tile = out.TileAlloc(col, row)) {
        tile->Fill(false);
        out.OptimizeTile(col, row, false);
    }
}

} // namespace

void CVazavLayer::GetHalftoneOffset(const CHalftoneData& screen, int ofsX, int ofsY, int* px, int* py)
{
    if (px) *px = Phase(ofsX, screen.PeriodX());
    if (py) *py = Phase(ofsY, screen.PeriodY());
}

void CVazavLayer::UpdateHalftone_Tile(const CHalftoneData& screen, CImageTile<CImage1>& out,
                                      const CImage8* tile, TBpp8 flat, int col, int row, int ofsX,
                                      int ofsY)
{
    CImage1* dst = out.Tile(col, row);
    if (!dst) return;
    if (!tile && (flat.v == 0 || flat.v == 255)) {
        dst->Fill(flat.v == 255);
        return;
    }
    int px = 0, py = 0;
    GetHalftoneOffset(screen, ofsX, ofsY, &px, &py);
    const int x0 = px + col * TILE, y0 = py + row * TILE;
    for (int y = 0; y < TILE; ++y) {
        uint8_t* bits = dst->PixelAddressY(y);
        const TBpp8* values = tile ? tile->PixelAddress(0, y) : nullptr;
        if (!bits || (tile && !values)) continue;
        for (int x = 0; x < TILE; x += 8) {
            uint8_t byte = 0;
            for (int b = 0; b < 8; ++b) {
                const int v = values ? values[x + b].v : flat.v;
                byte = uint8_t(byte | (screen.DitherPixel(x0 + x + b, y0 + y, v) << b));
            }
            bits[x >> 3] = byte;
        }
    }
}

void CVazavLayer::UpdateHalftone(const CHalftoneData& screen, CImageTile<CImage1>& out,
                                 CImageTile<CImage8>& in, int x, int y, int w, int h, int ofsX,
                                 int ofsY)
{
    const NRECT asked(x, y, w, h), image(0, 0, out.Width(), out.Height());
    NRECT r = NRECT::And(&asked, &image);
    if (r.width <= 0 || r.height <= 0) return;
    r.AlignDiv(TILE);
    std::vector<CUpdateHalftoneThread::Param> jobs;
    for (int row = r.y; row < r.y + r.height; ++row)
        for (int col = r.x; col < r.x + r.width; ++col) {
            const CImage8* tile = in.Tile(col, row);
            const TBpp8 flat = in.TileColor(col, row);
            if (!tile && flat.v == 0) {
                DropTile(out, col, row);
                continue;
            }
            if (!out.TileAlloc(col, row)) continue;
            CUpdateHalftoneThread::Param p;
            p.screen = &screen;
            p.out = &out;
            p.tile = tile;
            p.flat = flat;
            p.col = col;
            p.row = row;
            p.ofsX = ofsX;
            p.ofsY = ofsY;
            jobs.push_back(p);
        }
    NRun<CUpdateHalftoneThread>(jobs);
}

void CVazavLayer::UpdateHalftone(int x, int y, int w, int h)
{
    if (!Is8Bpp() || HalftoneType() == HalftoneNone || m_halftone.Empty()) return;
    UpdateHalftone(m_halftone, m_img1, m_img8, x, y, w, h, OfsX(), OfsY());
    m_mipmap1.Update(x, y, w, h, CLayerMipmap1::LEVELS);
}

void CVazavLayer::DrawHalftone(const NRECT& rect)
{
    if (m_halftone.Empty()) return;
    UpdateHalftone(m_halftone, m_img1, m_img8, rect.x, rect.y, rect.width, rect.height, OfsX(), OfsY());
}

} // namespace zelk
