/*
 * Counts pixel values into 256 bins and paints bins as bar charts. Each public counting overload
 * pairs a walker, one for plain and one for tiled images, with a small adder that knows the pixel
 * layout, so a new pixel type needs an adder and not another loop. The drawing overloads first
 * find the largest count, scale every bar against a common reference, and clip heights through one
 * helper. No state is kept between calls; the bins belong to the caller.
 */
#include "zelk/filter/histogram.h"

#include "zelk/blend/image_pixel_blend.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

inline unsigned Bin(uint8_t v) { return v; }
// Dropping the low byte maps 0..65535 onto 0..255, so 0x80ff lands in bin 128 and no value can
// index past the array.
inline unsigned Bin(uint16_t v) { return unsigned(v) >> 8; }

// Adds n counts of one pixel; the array pointers may name the same bins.
struct NChannels {
    unsigned long *r, *g, *b;

    template <class P>
    void operator()(const P& c, unsigned long n) const
    {
        if (c.a == 0) return;
        r[Bin(c.r)] += n;
        g[Bin(c.g)] += n;
        b[Bin(c.b)] += n;
    }
};
struct NValues {
    unsigned long* h;
    void operator()(const TBpp8& c, unsigned long n) const { h[c.v] += n; }
};

// The adder is passed by value but holds pointers, so its counts reach the caller's bins. A null
// image leaves the bins as they were.
template <class T, class Add>
void CountPlain(const T* image, Add add)
{
    if (!image) return;
    for (int y = 0; y < image->Height(); ++y) {
        const auto* row = image->PixelAddress(0, y);
        for (int x = 0; x < image->Width(); ++x) add(row[x], 1);
    }
}

template <class T, class Add>
void CountTiled(const CImageTile<T>* image, Add add)
{
    if (!image) return;
    for (int row = 0; row < image->TileRows(); ++row)
        for (int col = 0; col < image->TileCols(); ++col) {
            // Tiles in the last column and row can reach past the image, so only the covered part
            // is counted: with 128-pixel tiles and a width of 300, column 2 gives min(128, 300 -
            // 256) = 44.
            const int w = std::min(IMAGE_TILE_SIZE, image->Width() - col * IMAGE_TILE_SIZE);
            const int h = std::min(IMAGE_TILE_SIZE, image->Height() - row * IMAGE_TILE_SIZE);
            const T* tile = image->Tile(col, row);
            if (!tile) {
                // One call stands for the clipped area, for example 44 x 128 = 5632 pixels. The
                // adder still applies its own alpha test, so a flat colour of alpha 0 adds nothing
                // to colour bins.
                add(image->TileColor(col, row), static_cast<unsigned long>(w) * static_cast<unsigned long>(h));
                continue;
            }
            for (int y = 0; y < h; ++y) {
                const auto* p = tile->PixelAddress(0, y);
                for (int x = 0; x < w; ++x) add(p[x], 1);
            }
        }
}

// trunc(v), held to 0 .. limit; not a number gives 0.
int BarHeight(double v, int limit)
{
    if (!(v > 0.0)) return 0;
    // The comparison comes before the cast because converting a double too large for int is
    // undefined; a huge scale therefore ends at limit.
    return v < double(limit) ? int(v) : limit;
}

// Needs w > 0 and 0 <= x < w, which keeps the result in 0..255. The product is 64-bit so a very
// wide picture cannot overflow it. At w = 512 two columns share a bin; at w = 128 every second bin
// is shown.
int ColumnBin(int x, int w) { return int(256 * int64_t(x) / w); }

// Both bounds are inclusive, so low = high leaves one bin unshaded, and low > high shades every
// column.
void ShadeOutside(CImage32* image, int low, int high)
{
    const int w = image->Width(), h = image->Height();
    for (int x = 0; x < w; ++x) {
        const int bin = ColumnBin(x, w);
        if (bin >= low && bin <= high) continue;
        for (int y = 0; y < h; ++y) image->PixelSet(x, y, MakeBpp32(0xffa0a0a0u), 64);
    }
}

// The test on n matters because max_element returns the end pointer for an empty range, which must
// not be read.
unsigned long Largest(const unsigned long* h, int n) { return n > 0 ? *std::max_element(h, h + n) : 0; }

} // namespace

void GetHistBuf(unsigned long* all, const CImage64* image) { CountPlain(image, NChannels{all, all, all}); }
void GetHistBuf(unsigned long* all, const CImage32* image) { CountPlain(image, NChannels{all, all, all}); }
void GetHistBuf(unsigned long* h, const CImage8* image) { CountPlain(image, NValues{h}); }
void GetHistBuf(unsigned long* r, unsigned long* g, unsigned long* b, const CImage64* image)
{
    CountPlain(image, NChannels{r, g, b});
}
void GetHistBuf(unsigned long* r, unsigned long* g, unsigned long* b, const CImage32* image)
{
    CountPlain(image, NChannels{r, g, b});
}
void GetHistBuf(unsigned long* all, const CImageTile<CImage64>* image) { CountTiled(image, NChannels{all, all, all}); }
void GetHistBuf(unsigned long* all, const CImageTile<CImage32>* image) { CountTiled(image, NChannels{all, all, all}); }
void GetHistBuf(unsigned long* h, const CImageTile<CImage8>* image) { CountTiled(image, NValues{h}); }
void GetHistBuf(unsigned long* r, unsigned long* g, unsigned long* b, const CImageTile<CImage64>* image)
{
    CountTiled(image, NChannels{r, g, b});
}
void GetHistBuf(unsigned long* r, unsigned long* g, unsigned long* b, const CImageTile<CImage32>* image)
{
    CountTiled(image, NChannels{r, g, b});
}

void GetHistogramAll(const CImage32* image, unsigned long* all, unsigned long* r, unsigned long* g,
                     unsigned long* b, double* mean)
{
    std::fill(all, all + 256, 0ul);
    double sum = 0.0;
    int64_t n = 0;
    if (image)
        for (int y = 0; y < image->Height(); ++y) {
            const TBpp32* row = image->PixelAddress(0, y);
            for (int x = 0; x < image->Width(); ++x) {
                const TBpp32 c = row[x];
                ++all[c.r];
                ++all[c.g];
                ++all[c.b];
                ++r[c.r];
                ++g[c.g];
                ++b[c.b];
                // Dividing by 3.0 keeps the fraction, so a pixel of 10, 11, 11 contributes 10.67
                // and not 10.
                sum += (unsigned(c.r) + c.g + c.b) / 3.0;
                ++n;
            }
        }
    if (mean) *mean = n ? sum / double(n) : 0.0;
}

void DrawHistogram(const unsigned long* h, CImage32* image, double scale, TBpp32 colour, TBpp32 background,
                   int low, int high)
{
    if (!h || !image || image->Width() <= 0) return;
    const int w = image->Width(), ht = image->Height();
    const unsigned long m = Largest(h, 256);
    image->Fill(background);
    if (m != 0)
        for (int x = 0; x < w; ++x) {
            const int bar = BarHeight(double(ht) * double(h[ColumnBin(x, w)]) / double(m) * scale, ht);
            // Starting at ht - 1 - bar draws bar + 1 pixels: with ht = 100 and bar = 50, rows 49
            // to 99. A full bar would start at -1, hence the max with 0.
            for (int y = std::max(0, ht - 1 - bar); y < ht; ++y) image->PixelSetNC(x, y, colour);
        }
    // Shading follows the bars so that it tints them together with the background.
    ShadeOutside(image, low, high);
}

void DrawHistogram(const unsigned long* r, const unsigned long* g, const unsigned long* b, CImage32* image,
                   double scale, int low, int high)
{
    if (!r || !g || !b || !image || image->Width() <= 0) return;
    const int w = image->Width(), ht = image->Height();
    // One maximum for all three channels keeps their bar heights comparable.
    const unsigned long m = std::max({Largest(r, 256), Largest(g, 256), Largest(b, 256)});
    image->Fill(MakeBpp32(0xff404040u));
    const struct {
        const unsigned long* bins;
        uint32_t colour;
    } channels[] = {{r, 0xffff0000u}, {g, 0xff00ff00u}, {b, 0xff0000ffu}};
    if (m != 0)
        for (int x = 0; x < w; ++x)
            for (const auto& c : channels) {
                const int bar = BarHeight(double(ht) * double(c.bins[ColumnBin(x, w)]) / double(m) * scale, ht);
                // Exactly bar pixels here, so an empty bin draws nothing; since bar never exceeds
                // ht, y stays at 0 or above.
                for (int y = ht - 1; y >= ht - bar; --y) image->PixelSetAdd(x, y, MakeBpp32(c.colour), 162);
            }
    ShadeOutside(image, low, high);
}

void DrawHistogram(const unsigned long* h, int count, CImage32* image, TBpp32 colour, unsigned char opacity,
                   int mode)
{
    if (!h || !image || count <= 0) return;
    const unsigned long m = Largest(h, count);
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += double(h[i]);
    // The mean runs over all count bins, empty ones included, so sparse data lowers it and raises
    // the bars of mode 0.
    const double mean = sum / count;
    if (m == 0 || mean == 0.0) return;
    const int ht = image->Height();
    for (int x = 0; x < std::min(count, image->Width()); ++x) {
        if (h[x] == 0) continue;
        // In mode 1 the largest bin reaches 80 percent of the height. Any other mode puts an
        // average bin at half height, so bins of twice the mean or more fill the column: ht = 100,
        // mean 20 and count 40 give 100.
        const double l = mode == 1 ? double(h[x]) / double(m) * ht * 0.8 : double(h[x]) / mean * ht * 0.5;
        const int bar = BarHeight(l, ht);
        for (int y = ht - 1; y >= std::max(0, ht - 1 - bar); --y) image->PixelSet(x, y, colour, opacity);
    }
}

} // namespace zelk
