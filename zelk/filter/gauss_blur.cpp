#include "zelk/filter/gauss_blur.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/filter/filter_info.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

// Weighted sums of one output pixel.
template <class P>
struct NAcc {
    int64_t v = 0;
    void Add(P p, int64_t w) { v += int64_t(p.v) * w; }
    P Result(int64_t sw) const
    {
        P out{};
        if (v != 0 && sw > 0) out.v = decltype(out.v)(v / sw);
        return out;
    }
};

template <class P>
struct NColourAcc {
    int64_t a = 0, r = 0, g = 0, b = 0;
    void Add(P p, int64_t w)
    {
        const int64_t aw = int64_t(p.a) * w;
        a += aw;
        r += p.r * aw;
        g += p.g * aw;
        b += p.b * aw;
    }
    P Result(int64_t sw) const
    {
        P out{};
        if (a <= 0 || sw <= 0) return out;
        using C = decltype(out.a);
        out.a = C(a / sw);
        out.r = C(r / a);
        out.g = C(g / a);
        out.b = C(b / a);
        return out;
    }
};
template <>
struct NAcc<TBpp32> : NColourAcc<TBpp32> {};
template <>
struct NAcc<TBpp64> : NColourAcc<TBpp64> {};

template <class P>
bool Zero(P p);
template <>
bool Zero(TBpp8 p) { return p.v == 0; }
template <>
bool Zero(TBpp16 p) { return p.v == 0; }
template <>
bool Zero(TBpp32 p) { return p.argb == 0; }
template <>
bool Zero(TBpp64 p) { return p.argb == 0; }

struct NSpan {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

NSpan Clamped(const NRECT& r, int w, int h)
{
    NSpan s;
    s.x0 = std::clamp(r.x, 0, w);
    s.x1 = int(std::clamp<int64_t>(int64_t(r.x) + r.width, 0, w));
    s.y0 = std::clamp(r.y, 0, h);
    s.y1 = int(std::clamp<int64_t>(int64_t(r.y) + r.height, 0, h));
    return s;
}

// Row y of src within the span into line (indexed by x); false when all zero.
template <class T>
bool ReadRow(CImageTile<T>& src, int y, const NSpan& s, std::vector<typename CImageTile<T>::PixelType>& line)
{
    const auto* row = src.CachePush(src.CacheMT(0, y), s.x0, y, s.x1 - s.x0);
    bool any = false;
    for (int x = s.x0; x < s.x1; ++x) {
        line[size_t(x)] = row ? row[x] : typename CImageTile<T>::PixelType{};
        any = any || !Zero(line[size_t(x)]);
    }
    return any;
}

template <class T>
void WriteRow(CImageTile<T>& dst, int y, const NSpan& s, const std::vector<typename CImageTile<T>::PixelType>& line)
{
    auto* row = dst.CachePush(dst.CacheMT(0, y), s.x0, y, s.x1 - s.x0);
    if (!row) return;
    std::copy(line.begin() + s.x0, line.begin() + s.x1, row + s.x0);
    dst.CachePop(row, s.x0, y, s.x1 - s.x0);
}

// The horizontal kernel pass: weights w[|j|], j = -n .. n, over each row.
template <class T>
void PassX(CImageTile<T>& dst, CImageTile<T>& src, const NSpan& s, const std::vector<int>& w, int n)
{
    using P = typename CImageTile<T>::PixelType;
    std::vector<P> in(size_t(src.Width())), out(size_t(src.Width()));
    for (int y = s.y0; y < s.y1; ++y) {
        if (!ReadRow(src, y, s, in)) continue;
        for (int x = s.x0; x < s.x1; ++x) {
            NAcc<P> acc;
            int64_t sw = 0;
            for (int j = std::max(-n, s.x0 - x); j <= n && x + j < s.x1; ++j) {
                const int wt = w[size_t(std::abs(j))];
                sw += wt;
                acc.Add(in[size_t(x + j)], wt);
            }
            out[size_t(x)] = acc.Result(sw);
        }
        WriteRow(dst, y, s, out);
    }
}

// The vertical kernel pass, row by row: each source row in reach adds its weight
// to every column's sums.
template <class T>
void PassY(CImageTile<T>& dst, CImageTile<T>& src, const NSpan& s, const std::vector<int>& w, int n)
{
    using P = typename CImageTile<T>::PixelType;
    std::vector<P> in(size_t(src.Width())), out(size_t(src.Width()));
    std::vector<NAcc<P>> acc(size_t(src.Width()));
    for (int y = s.y0; y < s.y1; ++y) {
        std::fill(acc.begin(), acc.end(), NAcc<P>());
        int64_t sw = 0;
        bool any = false;
        for (int j = std::max(-n, s.y0 - y); j <= n && y + j < s.y1; ++j) {
            const int wt = w[size_t(std::abs(j))];
            sw += wt;
            if (!ReadRow(src, y + j, s, in)) continue;
            any = true;
            for (int x = s.x0; x < s.x1; ++x) acc[size_t(x)].Add(in[size_t(x)], wt);
        }
        if (!any) continue;
        for (int x = s.x0; x < s.x1; ++x) out[size_t(x)] = acc[size_t(x)].Result(sw);
        WriteRow(dst, y, s, out);
    }
}

// The blurred copy back: through the selection, or over the rectangle.
template <class T>
void Finish(CFilterInfo* info, CImageTile<T>& image, CImageTile<T>& blurred, const NSpan& s)
{
    if (info->mask) {
        MergeWithMask(info, image, blurred);
        return;
    }
    CBltInfo<typename CImageTile<T>::PixelType> copy;
    copy.type = TBltType::Copy;
    BltRect(&copy, image, s.x0, s.y0, blurred, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
}

template <class T>
bool WorkImages(CImageTile<T>& a, CImageTile<T>& b, const CImageTile<T>& like)
{
    return a.Resize(like.Width(), like.Height()) && b.Resize(like.Width(), like.Height());
}

} // namespace

std::vector<int> GaussTable(double sigma, int& n)
{
    n = std::max(0, int(3 * sigma));
    std::vector<int> w(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) w[size_t(i)] = int(std::exp(-(double(i) * i) / (2 * sigma * sigma)) * 64);
    return w;
}

template <class T>
void GaussBlur(CFilterInfo* info, CImageTile<T>& image, double sigma)
{
    if (!info || !(sigma > 0) || !std::isfinite(sigma)) return;
    const NSpan s = Clamped(info->rect, image.Width(), image.Height());
    if (s.Empty()) return;
    // A kernel wider than the image adds only zero-weight reach.
    int n = 0;
    std::vector<int> w = GaussTable(std::min(sigma, double(std::max(image.Width(), image.Height()))), n);
    CImageTile<T> a, b;
    if (!WorkImages(a, b, image)) return;
    PassX(a, image, s, w, n);
    PassY(b, a, s, w, n);
    Finish(info, image, b, s);
}

template <class T>
void GaussBlurBox(CFilterInfo* info, CImageTile<T>& image, double radius)
{
    if (!info || !std::isfinite(radius)) return;
    const int r = radius < 1 ? 1 : int(std::min(radius, 1e6));
    if (r <= 8) {
        GaussBlur(info, image, radius < 1 ? std::max(radius, 1e-3) : radius);
        return;
    }
    const NSpan s = Clamped(info->rect, image.Width(), image.Height());
    if (s.Empty()) return;
    const int half = std::min(r, std::max(image.Width(), image.Height()));
    const std::vector<int> ones(size_t(half) + 1, 1);
    CImageTile<T> a, b;
    if (!WorkImages(a, b, image)) return;
    PassX(a, image, s, ones, half);
    PassX(b, a, s, ones, half);
    PassX(a, b, s, ones, half);
    PassY(b, a, s, ones, half);
    PassY(a, b, s, ones, half);
    PassY(b, a, s, ones, half);
    Finish(info, image, b, s);
}

#define MH_GAUSS_BLUR(T)                                                    \
    template void GaussBlur<T>(CFilterInfo*, CImageTile<T>&, double);       \
    template void GaussBlurBox<T>(CFilterInfo*, CImageTile<T>&, double);
MH_GAUSS_BLUR(CImage8)
MH_GAUSS_BLUR(CImage16)
MH_GAUSS_BLUR(CImage32)
MH_GAUSS_BLUR(CImage64)
#undef MH_GAUSS_BLUR

} // namespace zelk
