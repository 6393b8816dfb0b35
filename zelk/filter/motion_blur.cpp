/*
 * Averages samples along a straight line through a pixel, with weights falling off from the
 * centre, and also runs a Gaussian blur as a job in separate steps. Motion checks the input, gives
 * each tile with content nearby its own parameters and stage tile, runs them through NRun and
 * commits the stage only after a complete run. The workers take their samples from src, so the
 * in-place form first copies the layer. CFilterBlurSep works on its own copies of image and mask:
 * a Prepare call comes first, Execute blurs the copy and Done writes it out.
 */
#include "zelk/filter/motion_blur.h"

#include "zelk/core/runner.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_blur.h"
#include "zelk/filter/tile_stage.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

// The work on one tile: Func fills the tile it is given from src. Workers share only what they
// read, as each has its own tile and weight table.
template <class T>
class CMotionBlurThread {
public:
    using P = typename CImageTile<T>::PixelType;
    static constexpr bool COLOUR = std::is_same<P, TBpp32>::value;
    struct Param {
        int stepX = 0, stepY = 0;
        int n = 0;
        T* tile = nullptr;
        CImageTile<T>* src = nullptr;
        int x = 0, y = 0;
        CImageTile<CImage8>* mask = nullptr;
        int maskOfsX = 0, maskOfsY = 0;
    };

    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        std::vector<uint64_t> w(size_t(p.n) + 1);
        const double spread = 0.33 * p.n;
        // A spread of 0.33 n makes the weights run from 100 at the centre to 1 at k = n, where
        // exp(-4.59) * 100 = 1.01 is cut to 1. So no weight is 0, and n is at least 1, which keeps
        // spread above 0.
        for (int k = 0; k <= p.n; ++k) w[size_t(k)] = uint64_t(std::exp(-double(k) * k / (2 * spread * spread)) * 100);
        CImageTile<T>& src = *p.src;
        for (int j = 0; j < IMAGE_TILE_SIZE; ++j) {
            const int y = p.y + j;
            if (y >= src.Height()) break;
            for (int i = 0; i < IMAGE_TILE_SIZE; ++i) {
                const int x = p.x + i;
                if (x >= src.Width()) break;
                P v = Sample(src, x, y, p, w.data());
                if (p.mask) v = Mix(v, Read(src, x, y), MaskAt(*p.mask, x + p.maskOfsX, y + p.maskOfsY));
                *p.tile->PixelAddress(i, j) = v;
            }
        }
    }

private:
    static P Read(CImageTile<T>& img, int x, int y)
    {
        P flat;
        const P* at = img.PixelAddress(x, y, &flat);
        return at ? *at : flat;
    }
    static unsigned MaskAt(CImageTile<CImage8>& mask, int x, int y)
    {
        if (x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height()) return 0;
        TBpp8 flat;
        const TBpp8* at = mask.PixelAddress(x, y, &flat);
        return at ? at->v : flat.v;
    }
    static P Sample(CImageTile<T>& src, int x, int y, const Param& p, const uint64_t* w)
    {
        uint64_t sw = 0, sb = 0, sr = 0, sg = 0, sbl = 0, sv = 0;
        for (int k = -p.n; k <= p.n; ++k) {
            // Steps are in 16.16 fixed point and the shift rounds down: with stepX = 32768, k = 3
            // lands at x + 1 and k = -3 at x - 2.
            const int sx = x + ((k * p.stepX) >> 16), sy = y + ((k * p.stepY) >> 16);
            // A sample beyond the edge adds no weight either, so the borders do not fade.
            if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
            const P s = Read(src, sx, sy);
            const uint64_t wk = w[k < 0 ? -k : k];
            // Counted before the alpha test below, so that clear samples lower the alpha.
            sw += wk;
            if constexpr (COLOUR) {
                // Colour is weighted by alpha as well: an opaque red and a clear pixel of equal
                // weight give alpha 127 and still red 255.
                const uint64_t b = s.a * wk;
                if (b == 0) continue;
                sb += b;
                sr += s.r * b;
                sg += s.g * b;
                sbl += s.b * b;
            } else {
                sv += s.v * wk;
            }
        }
        P out;
        if constexpr (COLOUR) {
            out.argb = 0;
            if (sw == 0) return out;
            out.a = uint8_t(sb / sw);
            if (sb != 0) {
                out.r = uint8_t(sr / sb);
                out.g = uint8_t(sg / sb);
                out.b = uint8_t(sbl / sb);
            }
        } else {
            out.v = uint8_t(sw ? sv / sw : 0);
        }
        return out;
    }
    static P Mix(P v, P s, unsigned m)
    {
        if (m == 255) return v;
        auto mix = [m](unsigned a, unsigned b) { return uint8_t((a * m + b * (255 - m)) / 255); };
        P out = v;
        if constexpr (COLOUR) {
            out.a = mix(v.a, s.a);
            out.r = mix(v.r, s.r);
            out.g = mix(v.g, s.g);
            out.b = mix(v.b, s.b);
        } else {
            out.v = mix(v.v, s.v);
        }
        return out;
    }
};

// Whether some tile of the (2m + 1)^2 square around (col, row) holds content.
template <class T>
bool NearContent(const CImageTile<T>& img, int col, int row, int m)
{
    for (int r = row - m; r <= row + m; ++r)
        for (int c = col - m; c <= col + m; ++c) {
            if (c < 0 || r < 0 || c >= img.TileCols() || r >= img.TileRows()) continue;
            // A tile that is absent but flat in a colour other than the default counts as content
            // too.
            if (img.Tile(c, r) || !(img.TileColor(c, r) == img.DefaultColor())) return true;
        }
    return false;
}

template <class T>
bool Motion(CFilterInfo* info, CImageTile<T>& src, CImageTile<T>& dst, double distance, double angle)
{
    // Written as !(distance >= 0.5) so that NaN fails too; 0.5 itself gives n = 1, the shortest
    // blur.
    if (!info || !(distance >= 0.5) || !std::isfinite(distance) || !std::isfinite(angle)) return false;
    using Thread = CMotionBlurThread<T>;
    typename Thread::Param base;
    // Half a pixel per step, so n is twice the distance: 10 pixels give n = 20, and 20 * 32768 >>
    // 16 = 10. The cap of 30000 gives 60000 * 32768 = 1966080000, which still fits an int.
    base.stepX = int(std::cos(angle) * 65536 * 0.5);
    base.stepY = int(std::sin(angle) * 65536 * 0.5);
    // Beyond this the 32-bit sample offsets would overflow; no canvas is that wide.
    base.n = int(std::min(distance, 30000.0) * 2.0);
    base.src = &src;
    base.mask = info->mask;
    base.maskOfsX = info->maskOfsX;
    base.maskOfsY = info->maskOfsY;
    int tx = 0, ty = 0, nx = 0, ny = 0;
    GetFilterRange(&info->rect, tx, ty, nx, ny);
    const int m = base.n <= 127 ? 1 : base.n <= 255 ? 2 : 3;
    CTileStage<T> stage;
    if (!stage.Init(dst)) return false;
    std::vector<typename Thread::Param> params;
    for (int row = ty; row < ty + ny; ++row)
        for (int col = tx; col < tx + nx; ++col) {
            if (col < 0 || row < 0 || col >= dst.TileCols() || row >= dst.TileRows()) continue;
            // A tile skipped here keeps what dst holds.
            if (!NearContent(src, col, row, m)) continue;
            typename Thread::Param p = base;
            p.tile = stage.Add(col, row);
            if (!p.tile) return false;
            p.x = col * IMAGE_TILE_SIZE;
            p.y = row * IMAGE_TILE_SIZE;
            params.push_back(p);
        }
    // The pointers are taken only once params is complete, as push_back may move its elements.
    std::vector<void*> items = runner_detail::Pointers(params);
    NRunInfo run(&Thread::Func, info->callback);
    NRun(&run, items);
    if (!items.empty() && run.result != NRunInfo::RESULT_DONE) return false;
    stage.Commit();
    return true;
}

template <class T>
bool MotionInPlace(CFilterInfo* info, CImageTile<T>& layer, double distance, double angle)
{
    // Samples reach into neighbouring tiles, so they must come from pixels the blur has not
    // changed.
    CImageTile<T> copy;
    if (!copy.Copy(layer)) return false;
    return Motion(info, copy, layer, distance, angle);
}

template <class T>
void CopyBack(CImageTile<T>& out, const CImageTile<T>& work)
{
    if (!out.Resize(work.Width(), work.Height())) return;
    for (int row = 0; row < work.TileRows(); ++row)
        for (int col = 0; col < work.TileCols(); ++col) {
            out.CopyTile(col, row, work);
            out.OptimizeTile(col, row, true);
        }
}

} // namespace

bool MotionBlur(CFilterInfo* info, CImageTile<CImage32>& layer, double distance, double angle)
{
    return MotionInPlace(info, layer, distance, angle);
}
bool MotionBlur(CFilterInfo* info, CImageTile<CImage32>& src, CImageTile<CImage32>& dst, double distance,
                double angle)
{
    return Motion(info, src, dst, distance, angle);
}
bool MotionBlur(CFilterInfo* info, CImageTile<CImage8>& layer, double distance, double angle)
{
    return MotionInPlace(info, layer, distance, angle);
}
bool MotionBlur(CFilterInfo* info, CImageTile<CImage8>& src, CImageTile<CImage8>& dst, double distance,
                double angle)
{
    return Motion(info, src, dst, distance, angle);
}

void CFilterBlurSep::PrepareMask(CImageTile<CImage8>& mask, int offsetX, int offsetY)
{
    m_maskOfsX = offsetX;
    m_maskOfsY = offsetY;
    m_mask.reset();
    // A mask with no allocated tiles counts as no mask, so Execute then covers the whole image.
    if (mask.AllocatedTiles() == 0) return;
    m_mask = std::make_unique<CImageTile<CImage8>>();
    if (!m_mask->Copy(mask)) m_mask.reset();
}

void CFilterBlurSep::Prepare8(CImageTile<CImage8>& mask, int offsetX, int offsetY, CImageTile<CImage8>& image)
{
    m_kind = 8;
    PrepareMask(mask, offsetX, offsetY);
    m_work8.Copy(image);
}

void CFilterBlurSep::Prepare32(CImageTile<CImage8>& mask, int offsetX, int offsetY, CImageTile<CImage32>& image)
{
    m_kind = 32;
    PrepareMask(mask, offsetX, offsetY);
    m_work32.Copy(image);
}

bool CFilterBlurSep::Execute(double radius)
{
    CFilterInfo info;
    info.mask = m_mask.get();
    info.maskOfsX = m_maskOfsX;
    info.maskOfsY = m_maskOfsY;
    if (m_kind == 8) info.rect = NRECT(0, 0, m_work8.Width(), m_work8.Height());
    else info.rect = NRECT(0, 0, m_work32.Width(), m_work32.Height());
    if (m_mask) {
        const NRECT c = m_mask->ColoredRect();
        // A mask position is an image position plus the offset, so the mask's coloured rectangle
        // moves back by it: x 50 with offset 20 starts at 30 in the image.
        info.rect = NRECT(c.x - m_maskOfsX, c.y - m_maskOfsY, c.width, c.height);
    }
    if (m_kind == 8) return GaussBlurBox(&info, m_work8, radius);
    if (m_kind == 32) return GaussBlurBox(&info, m_work32, radius);
    return false;
}

void CFilterBlurSep::Done(CImageTile<CImage8>& out8, CImageTile<CImage32>& out32)
{
    // Only the output of the prepared kind is written; the other stays as it was.
    if (m_kind == 8) CopyBack(out8, m_work8);
    if (m_kind == 32) CopyBack(out32, m_work32);
}

} // namespace zelk
