// The blur of the blur brush on a plain block of pixels, by the radius rule of the
// Gaussian filter: a true Gaussian of standard deviation radius while the radius
// truncates to 8 or less (1 at least), otherwise three box passes of half width
// trunc(radius) per direction. Colour pixels are averaged with each colour channel
// weighted by the pixel's alpha (transparent pixels add no colour) and the alpha
// averaged plainly; single-channel pixels plainly. Taps outside the block take no
// part, neither in the sum nor in the weight.
//
// This stands in for the filter library's tiled blur until that is built; its
// callers need only the block form.
#include "_vazav/brush/brush_blit_special.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace zelk {
namespace brush_blit_detail {

namespace {

// Weighted sums of one output pixel.
template <typename P>
struct NBlurSum;

template <>
struct NBlurSum<TBpp8> {
    uint64_t v = 0;
    void Add(TBpp8 p, uint32_t w) { v += uint64_t(p.v) * w; }
    void Remove(TBpp8 p) { v -= p.v; }
    TBpp8 Result(uint64_t weight) const { return TBpp8{uint8_t(weight ? v / weight : 0)}; }
};

template <>
struct NBlurSum<TBpp32> {
    uint64_t a = 0, r = 0, g = 0, b = 0;
    void Add(TBpp32 p, uint32_t w)
    {
        const uint64_t aw = uint64_t(p.a) * w;
        a += aw;
        r += p.r * aw;
        g += p.g * aw;
        b += p.b * aw;
    }
    void Remove(TBpp32 p)
    {
        a -= p.a;
        r -= uint64_t(p.r) * p.a;
        g -= uint64_t(p.g) * p.a;
        b -= uint64_t(p.b) * p.a;
    }
    TBpp32 Result(uint64_t weight) const
    {
        TBpp32 out = MakeBpp32(0);
        if (a == 0 || weight == 0) return out;
        out.a = uint8_t(a / weight);
        out.r = uint8_t(r / a);
        out.g = uint8_t(g / a);
        out.b = uint8_t(b / a);
        return out;
    }
};

// w[0 .. n], w[i] = trunc(exp(-i^2 / (2 sigma^2)) x 64), n = trunc(3 sigma).
std::vector<uint32_t> GaussWeights(double sigma)
{
    const int n = int(3.0 * sigma);
    std::vector<uint32_t> w(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) w[size_t(i)] = uint32_t(std::exp(-(double(i) * i) / (2.0 * sigma * sigma)) * 64.0);
    return w;
}

template <typename P>
void GaussLine(const P* in, P* out, int length, const std::vector<uint32_t>& w)
{
    const int n = int(w.size()) - 1;
    for (int p = 0; p < length; ++p) {
        NBlurSum<P> sum;
        uint64_t weight = 0;
        const int lo = std::max(p - n, 0), hi = std::min(p + n, length - 1);
        for (int q = lo; q <= hi; ++q) {
            const uint32_t wq = w[size_t(std::abs(q - p))];
            sum.Add(in[q], wq);
            weight += wq;
        }
        out[p] = sum.Result(weight);
    }
}

// The running box of half width r: the window holds the line's pixels within r.
template <typename P>
void BoxLine(const P* in, P* out, int length, int r)
{
    NBlurSum<P> sum;
    int count = 0;
    for (int q = 0; q <= std::min(r, length - 1); ++q, ++count) sum.Add(in[q], 1);
    for (int p = 0; p < length; ++p) {
        out[p] = sum.Result(uint64_t(count));
        const int enter = p + r + 1, leave = p - r;
        if (enter < length) {
            sum.Add(in[enter], 1);
            ++count;
        }
        if (leave >= 0) {
            sum.Remove(in[leave]);
            --count;
        }
    }
}

// One line function over every row, then every column of the block.
template <typename P, class LineFn>
void EachLine(std::vector<P>& pixels, int w, int h, bool columns, LineFn line)
{
    const int lines = columns ? w : h, length = columns ? h : w;
    const size_t count = size_t(length);
    std::vector<P> in(count), out(count);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i)
            in[size_t(i)] = pixels[columns ? size_t(i) * size_t(w) + size_t(l) : size_t(l) * size_t(w) + size_t(i)];
        line(in.data(), out.data(), length);
        for (int i = 0; i < length; ++i)
            pixels[columns ? size_t(i) * size_t(w) + size_t(l) : size_t(l) * size_t(w) + size_t(i)] = out[size_t(i)];
    }
}

template <typename P>
void Blur(std::vector<P>& pixels, int w, int h, double radius)
{
    if (w <= 0 || h <= 0 || pixels.size() < size_t(w) * size_t(h) || !std::isfinite(radius)) return;
    const int r = std::max(int(radius), 1);
    for (bool columns : {false, true}) {
        if (r <= 8) {
            const std::vector<uint32_t> weights = GaussWeights(radius);
            EachLine(pixels, w, h, columns, [&](P* in, P* out, int n) { GaussLine(in, out, n, weights); });
        } else {
            EachLine(pixels, w, h, columns, [&](P* in, P* out, int n) {
                // in -> out -> in -> out, three boxes.
                BoxLine(in, out, n, r);
                BoxLine(out, in, n, r);
                BoxLine(in, out, n, r);
            });
        }
    }
}

} // namespace

void BlurBlock(std::vector<TBpp32>& pixels, int w, int h, double radius) { Blur(pixels, w, h, radius); }
void BlurBlock(std::vector<TBpp8>& pixels, int w, int h, double radius) { Blur(pixels, w, h, radius); }

} // namespace brush_blit_detail
} // namespace zelk
