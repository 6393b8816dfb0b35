// The masked colour fills: a colour painted into the current layer, or its mask,
// through a canvas-sized 8-bit coverage image limited by the selection.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "zelk/blend/blt_worker.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/filter/halftone_data.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zelk {

using namespace edit_detail;

namespace {

// The density a colour paints on a one-channel image: white paints nothing, black
// everything; the shape fills take the plain channel average.
TBpp8 AverageDensity(TBpp32 c) { return TBpp8{uint8_t(255 - ARGB2Y2(c))}; }

// The coverage fill cell by cell of the destination: each tile is blended in place
// (no line gathering), an absent tile under one coverage value takes the blended
// colour without being made, and the cells are shared out over the workers. The
// pixels and the tiles made or flattened come out as from the line blit followed by
// flattening the painted cells.
template <class TImage>
class CFillCells : public CBltWorker<CFillCells<TImage>> {
public:
    using P = typename CImageTile<TImage>::PixelType;
    using Kernel = BltFunc<P, TBpp8>;
    static constexpr int N = IMAGE_TILE_SIZE;
    static constexpr int SHIFT = CImageTile<CImage8>::TILE_SHIFT;

    struct Job {
        const CBltInfo<P>* info = nullptr;
        Kernel kernel = nullptr;
        CImageTile<TImage>* image = nullptr;
        const CImageTile<CImage8>* mask = nullptr;
        // Destination pixel (x, y) takes mask pixel (x + ofsX, y + ofsY).
        int ofsX = 0, ofsY = 0;
        // The destination pixels blended, inside the image.
        NRECT area;
    };
    struct Param {
        const Job* job = nullptr;
        int col = 0, row = 0;
    };

    static void Execute(Param* p, int)
    {
        const Job& job = *p->job;
        const NRECT square(p->col * N, p->row * N, N, N);
        const NRECT part = NRECT::And(&square, &job.area);
        if (!RectEmpty(part)) Blend(job, p->col, p->row, part);
        job.image->OptimizeTile(p->col, p->row, true);
    }

private:
    // Whether the mask holds one value v over r (mask coordinates): every cell under
    // it absent or present and flat, all of the same value.
    static bool UniformCoverage(const CImageTile<CImage8>& mask, const NRECT& r, unsigned* v)
    {
        const int c0 = r.x >> SHIFT, c1 = (r.x + r.width - 1) >> SHIFT;
        const int r0 = r.y >> SHIFT, r1 = (r.y + r.height - 1) >> SHIFT;
        bool first = true;
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col) {
                TBpp8 c = mask.TileColor(col, row);
                if (const CImage8* tile = mask.Tile(col, row))
                    if (!tile->IsFlat(&c)) return false;
                if (!first && c.v != *v) return false;
                *v = c.v;
                first = false;
            }
        return true;
    }

    static void Blend(const Job& job, int col, int row, const NRECT& part)
    {
        CImageTile<TImage>& image = *job.image;
        const CImageTile<CImage8>& mask = *job.mask;
        const P flat = image.TileColor(col, row);
        TImage* tile = image.Tile(col, row);
        const bool absent = tile == nullptr;
        unsigned v = 0;
        if (absent && UniformCoverage(mask, NRECT(&part, job.ofsX, job.ofsY), &v)) {
            P out = flat;
            const TBpp8 m{uint8_t(v)};
            job.kernel(job.info, &out, &m, 1);
            if (out == flat) return;
            if (part.width == N && part.height == N) {
                // Every pixel becomes out: the flattening would leave the cell at out.
                TImage::GetCleanColor(&out);
                image.SetTileColor(col, row, out);
                return;
            }
        }
        if (absent && !(tile = image.TileAlloc(col, row))) return;
        TBpp8 run[N];
        const int tx = part.x & (N - 1);
        for (int y = part.y; y < part.y + part.height; ++y) {
            P* dst = tile->PixelAddress(tx, y & (N - 1));
            const int my = y + job.ofsY;
            for (int k = 0; k < part.width;) {
                const int mx = part.x + k + job.ofsX;
                const int n = std::min(part.width - k, N - (mx & (N - 1)));
                const int mc = mx >> SHIFT, mr = my >> SHIFT;
                const TBpp8* m = run;
                if (const CImage8* mt = mask.Tile(mc, mr)) {
                    m = mt->PixelAddress(mx & (N - 1), my & (N - 1));
                } else {
                    // No coverage leaves the pixels alone.
                    const TBpp8 c = mask.TileColor(mc, mr);
                    if (c.v == 0) {
                        k += n;
                        continue;
                    }
                    std::fill(run, run + n, c);
                }
                job.kernel(job.info, dst + k, m, n);
                k += n;
            }
        }
        if (!absent) return;
        // A made tile that came back unchanged is left absent, as the row scatter leaves it.
        for (int y = 0; y < N; ++y)
            if (!zelk::detail::AllEqual(tile->PixelAddress(0, y), size_t(N), flat)) return;
        image.SetTileColor(col, row, flat);
    }
};

template <class TImage>
void FillCells(CImageTile<TImage>& image, int ofsX, int ofsY, const CImageTile<CImage8>& fillMask,
               const NRECT& fillRect, TBltType type, typename CImageTile<TImage>::PixelType value)
{
    using Cells = CFillCells<TImage>;
    using P = typename Cells::P;
    constexpr int N = Cells::N;
    const NRECT painted(&fillRect, -ofsX, -ofsY);
    if (RectEmpty(painted)) return;
    CBltInfo<P> info;
    info.cacheIndex = 0;
    info.type = type;
    info.opacity = typename CBltInfo<P>::TOpacity(TBltOpacity<P>::FULL);
    info.color = value;
    typename Cells::Job job;
    job.info = &info;
    job.kernel = GetBltFunc(&info, static_cast<const TBpp8*>(nullptr));
    job.image = &image;
    job.mask = &fillMask;
    job.ofsX = ofsX;
    job.ofsY = ofsY;
    const NRECT bounds(0, 0, image.Width(), image.Height());
    job.area = NRECT::And(&painted, &bounds);
    // Without a kernel, or a line buffer on either side, the line blit draws nothing;
    // it refuses one image as both sides.
    if (!job.kernel || image.CacheCount() <= 0 || fillMask.CacheCount() <= 0 ||
        static_cast<const void*>(&image) == static_cast<const void*>(&fillMask))
        job.area = NRECT();
    NRECT cells(&painted);
    cells.AlignDiv(N);
    const int c0 = std::max(cells.x, 0), r0 = std::max(cells.y, 0);
    const int c1 = int(std::min<int64_t>(int64_t(cells.x) + cells.width, image.TileCols()));
    const int r1 = int(std::min<int64_t>(int64_t(cells.y) + cells.height, image.TileRows()));
    std::vector<typename Cells::Param> params;
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) params.push_back(typename Cells::Param{&job, col, row});
    if (params.size() < 2 || !NMultiThread()) {
        for (typename Cells::Param& p : params) Cells::Execute(&p, 0);
        return;
    }
    NRun_Once<Cells>(params, 0);
}

// One fill into image (the operand's pixels at offset ofs): the undo step over the
// undo rectangle, the fill mask limited by the selection, the paint, the flattening.
template <class TImage, class TPush>
NRECT FillOperand(CVazavEngine* engine, CImageTile<TImage>& image, int ofsX, int ofsY,
                  CImageTile<CImage8>& fillMask, TBltType type, typename CImageTile<TImage>::PixelType value,
                  TPush push)
{
    CVazavLayer* layer = engine->ActiveLayer();
    CVazavSelect* select = engine->CurrentSelect();
    NRECT fillRect, undoRect;
    CVazavAct::GetFillRect(layer, select, fillMask, fillRect, undoRect);
    push(image, undoRect);
    if (SelectionPresent(select))
        BlitCoverage(fillMask, fillRect.x, fillRect.y, select->Mask(), fillRect, TBltType::Sub_I, TBpp8{255});
    if constexpr (std::is_same<TImage, CImage1>::value) {
        // Bit rows are addressed by bit: the line blit serves them.
        BlitCoverage(image, fillRect.x - ofsX, fillRect.y - ofsY, fillMask, fillRect, type, value);
        const NRECT painted(&fillRect, -ofsX, -ofsY);
        if (!RectEmpty(painted)) image.Optimize(&painted);
    } else {
        FillCells(image, ofsX, ofsY, fillMask, fillRect, type, value);
    }
    return undoRect;
}

template <class TImage>
NRECT FillLayerImage(CVazavEngine* engine, CVazavUndo* undo, const std::string& name,
                     CImageTile<CImage8>& fillMask, CImageTile<TImage>& image, TBltType type,
                     typename CImageTile<TImage>::PixelType value)
{
    CVazavLayer* layer = engine->ActiveLayer();
    const int index = engine->ActiveIndex();
    return FillOperand(engine, image, layer->OfsX(), layer->OfsY(), fillMask, type, value,
                       [&](const CImageTile<TImage>& img, const NRECT& r) {
                           if (undo) undo->PushUndoRect(img, &r, index, name);
                       });
}

// The colour layers' rule: colour 0 erases, alpha protection keeps each pixel's alpha.
TBltType ColourFillType(const CVazavLayer& layer, TBpp32 colour)
{
    if (colour.argb == 0) return TBltType::SubAlpha;
    return layer.ProtectAlpha() ? TBltType::Normal : TBltType::NormalDA;
}

TBltType DensityFillType(TBpp32 colour) { return colour.argb == 0 ? TBltType::Sub : TBltType::Normal; }

bool Ready(CVazavEngine* engine) { return engine && engine->ActiveLayer(); }

template <class T>
typename CImageTile<T>::PixelType PixelAt(const CImageTile<T>& image, int x, int y)
{
    return image.PixelGetAverage(x, y, 0);
}

// One pixel written, its tile made when absent.
template <class T>
void PixelPut(CImageTile<T>& image, int x, int y, typename CImageTile<T>::PixelType c)
{
    if (T* tile = image.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE))
        tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, c);
}

} // namespace

void CVazavAct::GetFillRect(const CVazavLayer* layer, const CVazavSelect* select,
                            const CImageTile<CImage8>& fillMask, NRECT& fillRect, NRECT& undoRect)
{
    fillRect = fillMask.ColoredRect();
    const int ox = layer ? layer->OpOfsX() : 0, oy = layer ? layer->OpOfsY() : 0;
    undoRect = NRECT(&fillRect, -ox, -oy);
    if (SelectionPresent(select)) {
        const NRECT s = select->Mask().ColoredRect();
        const NRECT moved(&s, -ox, -oy);
        undoRect = NRECT::And(&undoRect, &moved);
    }
}

NRECT CVazavAct::Fill64_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine, CVazavUndo* undo,
                         const std::string& name)
{
    if (!Ready(engine)) return NRECT();
    CVazavLayer* layer = engine->ActiveLayer();
    return FillLayerImage(engine, undo, name, fillMask, layer->Img64(), ColourFillType(*layer, colour),
                          Bpp64(colour));
}

NRECT CVazavAct::Fill32_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine, CVazavUndo* undo,
                         const std::string& name)
{
    if (!Ready(engine)) return NRECT();
    CVazavLayer* layer = engine->ActiveLayer();
    return FillLayerImage(engine, undo, name, fillMask, layer->Img32(), ColourFillType(*layer, colour), colour);
}

NRECT CVazavAct::Fill16_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine, CVazavUndo* undo,
                         const std::string& name)
{
    if (!Ready(engine)) return NRECT();
    return FillLayerImage(engine, undo, name, fillMask, engine->ActiveLayer()->Img16(), DensityFillType(colour),
                          Bpp16(AverageDensity(colour)));
}

NRECT CVazavAct::Fill8_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine, CVazavUndo* undo,
                        const std::string& name)
{
    if (!Ready(engine)) return NRECT();
    return FillLayerImage(engine, undo, name, fillMask, engine->ActiveLayer()->Img8(), DensityFillType(colour),
                          AverageDensity(colour));
}

NRECT CVazavAct::Fill1_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine, CVazavUndo* undo,
                        const std::string& name)
{
    if (!Ready(engine)) return NRECT();
    // Dark colours set bits, light ones (and the erasing colour 0) clear them.
    const TBltType type = colour.argb != 0 && ARGB2Y(colour) <= 127 ? TBltType::Or : TBltType::Sub;
    return FillLayerImage(engine, undo, name, fillMask, engine->ActiveLayer()->Img1(), type, TBpp1{1});
}

NRECT CVazavAct::Fill1HT_(TBpp32 colour, CImageTile<CImage8>& fillMask, int lines, int dpi, CVazavEngine* engine,
                          CVazavUndo* undo, const std::string& name)
{
    if (!Ready(engine)) return NRECT();
    CVazavLayer* layer = engine->ActiveLayer();
    CVazavSelect* select = engine->CurrentSelect();
    NRECT fillRect, undoRect;
    GetFillRect(layer, select, fillMask, fillRect, undoRect);
    CImageTile<CImage1> dots;
    CHalftoneData screen;
    if (!dots.Resize(fillMask.Width(), fillMask.Height()) || !screen.Create(HalftoneCircle, double(lines), dpi))
        return NRECT();
    CVazavLayer::UpdateHalftone(screen, dots, fillMask, 0, 0, fillMask.Width(), fillMask.Height(), layer->OfsX(),
                                layer->OfsY());
    if (undo) undo->PushUndoRect(layer->Img1(), &undoRect, engine->ActiveIndex(), name);
    // Here colour 0 counts as black: only the luminance decides.
    const bool set = ARGB2Y(colour) <= 127;
    CImageTile<CImage1>& image = layer->Img1();
    const int ox = layer->OfsX(), oy = layer->OfsY();
    if (SelectionPresent(select)) {
        for (int y = fillRect.y; y < fillRect.y + fillRect.height; ++y)
            for (int x = fillRect.x; x < fillRect.x + fillRect.width; ++x) {
                const int lx = x - ox, ly = y - oy;
                if (lx < 0 || ly < 0 || lx >= image.Width() || ly >= image.Height()) continue;
                if (!PixelAt(dots, x, y).v || PixelAt(select->Mask(), x, y).v < 128) continue;
                if ((PixelAt(image, lx, ly).v != 0) != set) PixelPut(image, lx, ly, TBpp1{uint8_t(set)});
            }
    } else {
        BlitCoverage(image, fillRect.x - ox, fillRect.y - oy, dots, fillRect, set ? TBltType::Or : TBltType::Sub,
                     TBpp1{1});
    }
    const NRECT painted(&fillRect, -ox, -oy);
    if (!RectEmpty(painted)) image.Optimize(&painted);
    return undoRect;
}

NRECT CVazavAct::FillMask_(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine, CVazavUndo* undo,
                           const std::string& name)
{
    if (!Ready(engine) || !engine->ActiveLayer()->HasMask()) return NRECT();
    CVazavLayerMask* mask = engine->ActiveLayer()->Mask();
    const int index = engine->ActiveIndex();
    const NRECT r = FillOperand(engine, mask->Img(), mask->OfsX(), mask->OfsY(), fillMask, DensityFillType(colour),
                                Bpp16(AverageDensity(colour)), [&](const CImageTile<CImage16>& img, const NRECT& u) {
                                    if (undo) undo->PushUndoMaskRect(img, &u, index, name);
                                });
    // The working copy follows the mask where it was painted (mask coordinates).
    engine->UpdateCopyLM(r.x, r.y, r.width, r.height);
    return r;
}

NRECT CVazavAct::FillCurrent(TBpp32 colour, CImageTile<CImage8>& fillMask, CVazavEngine* engine, CVazavUndo* undo,
                             const std::string& name)
{
    if (!Ready(engine)) return NRECT();
    CVazavLayer* layer = engine->ActiveLayer();
    if (layer->OpMask()) return FillMask_(colour, fillMask, engine, undo, name);
    switch (layer->Type()) {
    case Layer64Bpp: return Fill64_(colour, fillMask, engine, undo, name);
    case Layer32Bpp: return Fill32_(colour, fillMask, engine, undo, name);
    case Layer16Bpp: return Fill16_(colour, fillMask, engine, undo, name);
    case Layer8Bpp: return Fill8_(colour, fillMask, engine, undo, name);
    case Layer1Bpp: return Fill1_(colour, fillMask, engine, undo, name);
    default: return NRECT();
    }
}

// ============================================================ masked copies

namespace {

// For every pixel of rect that the mask (read at (x + dx, y + dy)) reaches with at
// least threshold, the target becomes mix(source, target, mask value); a pixel
// that keeps its value makes no tile.
template <class T, class F>
void ApplyWithMask(const NRECT& rect, const CImageTile<T>& source, CImageTile<T>& target,
                   const CImageTile<CImage8>& mask, int dx, int dy, unsigned threshold, F mix)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        if (y < 0 || y >= target.Height() || y + dy < 0 || y + dy >= mask.Height()) continue;
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (x < 0 || x >= target.Width() || x + dx < 0 || x + dx >= mask.Width()) continue;
            const unsigned m = PixelAt(mask, x + dx, y + dy).v;
            if (m < threshold) continue;
            const unsigned t = PixelAt(target, x, y).v;
            const unsigned out = mix(unsigned(PixelAt(source, x, y).v), t, m);
            if (out != t) PixelPut(target, x, y, typename CImageTile<T>::PixelType{uint8_t(out)});
        }
    }
}

} // namespace

void CVazavAct::ApplyWithMask8(const NRECT& rect, const CImageTile<CImage8>& source, CImageTile<CImage8>& target,
                               const CImageTile<CImage8>& mask, int dx, int dy)
{
    ApplyWithMask(rect, source, target, mask, dx, dy, 1, [](unsigned v, unsigned t, unsigned m) {
        return m == 255 ? v : (v * m + (255 - m) * t) / 255;
    });
}

void CVazavAct::ApplyWithMask1(const NRECT& rect, const CImageTile<CImage1>& source, CImageTile<CImage1>& target,
                               const CImageTile<CImage8>& mask, int dx, int dy)
{
    ApplyWithMask(rect, source, target, mask, dx, dy, 128, [](unsigned v, unsigned, unsigned) { return v & 1; });
}

} // namespace zelk
