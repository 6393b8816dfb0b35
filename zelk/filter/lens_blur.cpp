/*
 * Computes the blur line by line from a source copy into a destination copy. For a line, the
 * sampler puts one ring buffer on each row of the disc, fills them at the first pixel and then
 * slides them right by pushing one new pixel per row, so the cost per pixel grows with the disc's
 * height and not its area. Mean turns the summed buffers into a colour and ComputeLine applies the
 * mask. Process takes one line at a time, ProcessMT up to sixteen through NRun; both need a
 * successful Init and resume at m_row.
 */
#include "zelk/filter/lens_blur.h"

#include "zelk/core/circle_misc.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/runner.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

inline double Power(double c, double p) { return p == 2.0 ? c * c : std::pow(c, p); }
inline double Root(double x, double p)
{
    // Sums kept by adding and subtracting may end a hair below 0, where pow with a fractional
    // exponent gives NaN.
    if (x < 0 || 1 / p < 0) return 0;
    return p == 2.0 ? std::sqrt(x) : std::pow(x, 1 / p);
}

// Clamped into the image, as the disc repeats the edge pixels; 0 for an empty image.
TBpp32 ReadClamped(CImageTile<CImage32>& img, int x, int y)
{
    if (img.Width() <= 0 || img.Height() <= 0) return MakeBpp32(0);
    x = std::clamp(x, 0, img.Width() - 1);
    y = std::clamp(y, 0, img.Height() - 1);
    TBpp32 flat;
    const TBpp32* at = img.PixelAddress(x, y, &flat);
    return at ? *at : flat;
}

TBpp32 ReadOrZero(CImageTile<CImage32>& img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) return MakeBpp32(0);
    return ReadClamped(img, x, y);
}

// Whole division by 255 without a divide, for v up to 255 * 255: 65025 gives (65026 + 254) >> 8 =
// 255, and 254 gives 0.
inline uint8_t Div255(unsigned v) { return uint8_t((v + 1 + ((v + 1) >> 8)) >> 8); }

struct NLine {
    CImageTile<CImage32>* src = nullptr;
    CImageTile<CImage32>* dst = nullptr;
    double p = 2.0;
    int y = 0, x0 = 0, width = 0;
    CImageTile<CImage8>* mask = nullptr;
    int maskOfsX = 0, maskOfsY = 0;
};

TBpp32 Mean(const CLensBlurSampler& s, int m, double p)
{
    double sa = 0, sr = 0, sg = 0, sb = 0;
    s.Sum(&sa, &sr, &sg, &sb);
    const double meanA = sa / m;
    TBpp32 out = MakeBpp32(0);
    // A wholly clear disc has no colour to weigh, and the division below would be by 0.
    if (meanA == 0) return out;
    // sum / m / meanA equals sum / sa, the alpha-weighted mean of the powers. Two opaque pixels of
    // 255 and 0 at p = 2 give the root of 32512.5, so 180 where a plain mean gives 127.
    auto channel = [&](double sum) { return uint8_t(std::min(255.0, Root(sum / m / meanA, p))); };
    out.a = uint8_t(std::min(255.0, meanA));
    out.r = channel(sr);
    out.g = channel(sg);
    out.b = channel(sb);
    return out;
}

void ComputeLine(const NLine& l, CLensBlurSampler& sampler)
{
    CImageTile<CImage32>& src = *l.src;
    int m = 0;
    for (int x = l.x0; x < l.x0 + l.width; ++x) {
        const TBpp32 s = ReadOrZero(src, x, l.y);
        // The sampler has to move at every x, even where the mask then skips the pixel, because
        // Next only goes one pixel on from where it stands.
        if (x == l.x0) m = sampler.InitCue(src, x, l.y, l.p);
        else sampler.Next(src, x, l.y, l.p);
        if (m == 0) continue;
        TBpp32 v = Mean(sampler, m, l.p);
        if (l.mask) {
            const int mx = x + l.maskOfsX, my = l.y + l.maskOfsY;
            // Skipped pixels keep the source colour that Init copied into the destination.
            if (mx < 0 || my < 0 || mx >= l.mask->Width() || my >= l.mask->Height()) continue;
            TBpp8 flat;
            const TBpp8* at = l.mask->PixelAddress(mx, my, &flat);
            const unsigned mv = at ? at->v : flat.v;
            if (mv == 0) continue;
            if (mv < 255) {
                v.a = Div255(v.a * mv + s.a * (255 - mv));
                v.r = Div255(v.r * mv + s.r * (255 - mv));
                v.g = Div255(v.g * mv + s.g * (255 - mv));
                v.b = Div255(v.b * mv + s.b * (255 - mv));
            }
        }
        if (x < 0 || l.y < 0 || x >= l.dst->Width() || l.y >= l.dst->Height()) continue;
        TBpp32 flat;
        if (TBpp32* at = l.dst->PixelAddress(x, l.y, &flat)) *at = v;
    }
    sampler.FreeLines();
}

} // namespace

class CLensBlurThread {
public:
    struct Param {
        NLine line;
        CLensBlurSampler sampler;
    };
    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        Param& p = *static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
        ComputeLine(p.line, p.sampler);
    }
};

void CLensBlurRingBuffer::Init(CImageTile<CImage32>& img, int x, int y, int n, double p)
{
    m_n = std::max(n, 1);
    m_a.assign(size_t(m_n), 0);
    m_r.assign(size_t(m_n), 0);
    m_g.assign(size_t(m_n), 0);
    m_b.assign(size_t(m_n), 0);
    m_next = 0;
    m_sa = m_sr = m_sg = m_sb = 0;
    // The buffer starts as zeros, so Push takes nothing out while the row's first n pixels go in.
    for (int k = 0; k < m_n; ++k) Push(ReadClamped(img, x + k, y), p);
    m_next = 0;
}

void CLensBlurRingBuffer::Push(TBpp32 c, double p)
{
    const double a = c.a;
    // m_next is the oldest entry, the leftmost pixel of the row; its share leaves the sums before
    // the new pixel takes its slot. At p = 2 all terms are whole numbers, so the sums pick up no
    // rounding error.
    const size_t i = size_t(m_next);
    m_sa -= m_a[i];
    m_sr -= m_r[i];
    m_sg -= m_g[i];
    m_sb -= m_b[i];
    m_a[i] = a;
    m_r[i] = Power(c.r, p) * a;
    m_g[i] = Power(c.g, p) * a;
    m_b[i] = Power(c.b, p) * a;
    m_sa += m_a[i];
    m_sr += m_r[i];
    m_sg += m_g[i];
    m_sb += m_b[i];
    m_next = (m_next + 1) % m_n;
}

void CLensBlurRingBuffer::AddSum(double& a, double& r, double& g, double& b) const
{
    a += m_sa;
    r += m_sr;
    g += m_sg;
    b += m_sb;
}

void CLensBlurSampler::InitEdge(int r)
{
    m_edge.clear();
    CCircleMisc::GetCircleEdge(m_edge, r);
}

int CLensBlurSampler::InitCue(CImageTile<CImage32>& img, int x, int y, double p)
{
    m_lines.assign(m_edge.size() / 2, CLensBlurRingBuffer());
    int count = 0;
    // Edge entries come in pairs, the left and right end of a disc row relative to its centre,
    // both included: -3 to 3 is 7 pixels.
    for (size_t i = 0; i + 1 < m_edge.size(); i += 2) {
        const NPOS l = m_edge[i], r = m_edge[i + 1];
        const int n = r.x - l.x + 1;
        m_lines[i / 2].Init(img, x + l.x, y + l.y, n, p);
        count += n;
    }
    return count;
}

void CLensBlurSampler::Next(CImageTile<CImage32>& img, int x, int y, double p)
{
    for (size_t i = 0; i + 1 < m_edge.size() && i / 2 < m_lines.size(); i += 2) {
        const NPOS r = m_edge[i + 1];
        // The new pixel is the right end for the new centre x, and Push drops the one left behind,
        // so x must rise by exactly 1 per call.
        m_lines[i / 2].Push(ReadClamped(img, x + r.x, y + r.y), p);
    }
}

void CLensBlurSampler::Sum(double* a, double* r, double* g, double* b) const
{
    double sa = 0, sr = 0, sg = 0, sb = 0;
    for (const CLensBlurRingBuffer& line : m_lines) line.AddSum(sa, sr, sg, sb);
    *a = sa;
    *r = sr;
    *g = sg;
    *b = sb;
}

bool CLensBlur::Init(CFilterInfo* info, CImageTile<CImage32>& layer, int radius, double brightness)
{
    m_info = info ? *info : CFilterInfo();
    m_done = true;
    m_cancelled = false;
    Clear();
    // Both copies whole, every destination tile real: workers then never create one.
    if (!m_src.Copy(layer) || m_src.AllocatedTiles() != layer.AllocatedTiles() || !m_dst.Copy(layer)) {
        Clear();
        return false;
    }
    for (int row = 0; row < m_dst.TileRows(); ++row)
        for (int col = 0; col < m_dst.TileCols(); ++col)
            if (!m_dst.TileAlloc(col, row)) {
                Clear();
                return false;
            }
    m_radius = radius;
    m_p = brightness;
    m_x0 = m_info.rect.x;
    m_y0 = m_info.rect.y;
    m_width = m_info.rect.width;
    m_height = m_info.rect.height;
    m_row = m_y0;
    m_done = false;
    return true;
}

bool CLensBlur::Report(int row)
{
    if (CallbackPercent(m_info.callback, double(row - m_y0) / m_height * 100)) return true;
    // m_row has not moved yet, so another call would compute the same row again, with the same
    // result since the lines never write to m_src.
    m_cancelled = true;
    return false;
}

void CLensBlur::Process(unsigned long budgetMs)
{
    if (m_done) return;
    if (m_height <= 0) {
        m_done = true;
        return;
    }
    CLensBlurSampler sampler;
    sampler.InitEdge(m_radius);
    const uint64_t t0 = NTick();
    for (;;) {
        NLine line{&m_src, &m_dst, m_p, m_row, m_x0, m_width, m_info.mask, m_info.maskOfsX, m_info.maskOfsY};
        ComputeLine(line, sampler);
        if (!Report(m_row)) return;
        if (++m_row >= m_y0 + m_height) {
            m_done = true;
            return;
        }
        if (NTick() - t0 >= budgetMs) return;
    }
}

void CLensBlur::ProcessMT(unsigned long budgetMs)
{
    constexpr int BATCH = 16;
    if (m_done) return;
    if (m_height <= 0) {
        m_done = true;
        return;
    }
    const uint64_t t0 = NTick();
    for (;;) {
        // The last batch may be short: 40 lines run as 16, 16 and 8.
        std::vector<CLensBlurThread::Param> params(size_t(std::min(BATCH, m_y0 + m_height - m_row)));
        for (size_t i = 0; i < params.size(); ++i) {
            params[i].line = NLine{&m_src,       &m_dst,         m_p,           m_row + int(i), m_x0, m_width,
                                   m_info.mask, m_info.maskOfsX, m_info.maskOfsY};
            // Each line needs its own sampler, since the ring buffers change as it slides; the
            // lines write different rows of m_dst.
            params[i].sampler.InitEdge(m_radius);
        }
        NRun<CLensBlurThread>(params);
        if (!Report(m_row)) return;
        m_row += BATCH;
        if (m_row >= m_y0 + m_height) {
            m_done = true;
            return;
        }
        if (NTick() - t0 >= budgetMs) return;
    }
}

void CLensBlur::Clear()
{
    m_src.Clear();
    m_dst.Clear();
}

} // namespace zelk
