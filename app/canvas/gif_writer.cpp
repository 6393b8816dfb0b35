#include "app/canvas/gif_writer.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <sys/types.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(sizeof(GifRGBA) == 4, "the frame buffers are read four bytes a pixel");

namespace {

constexpr unsigned kMaxSide = 65535; // the format's sizes are 16-bit
constexpr std::uint8_t kLeaf = 0x80;
constexpr int kDictCodes = 4096; // LZW codes are at most 12 bits
constexpr int kDictStride = 256;
constexpr std::size_t kDictEntries = std::size_t(kDictCodes) * kDictStride;

int GifIMax(int a, int b) { return a > b ? a : b; }
int GifIMin(int a, int b) { return a < b ? a : b; }
std::uint8_t GifUI8Max(std::uint8_t a, std::uint8_t b) { return a > b ? a : b; }
std::uint8_t GifUI8Min(std::uint8_t a, std::uint8_t b) { return a < b ? a : b; }

bool GifRGBEqual(const GifRGBA& a, const GifRGBA& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

bool GifPalettesEqual(const GifPalette& a, const GifPalette& b)
{
    if (a.bitDepth != b.bitDepth) return false;
    const int n = 1 << a.bitDepth;
    for (int i = 0; i < n; ++i) {
        const GifRGBA& x = a.colors[i];
        const GifRGBA& y = b.colors[i];
        if (x.r != y.r || x.g != y.g || x.b != y.b || x.a != y.a) return false;
    }
    return true;
}

bool ValidBitDepth(int bitDepth) { return bitDepth >= 1 && bitDepth <= 8; }
bool ValidSide(unsigned side) { return side >= 1 && side <= kMaxSide; }

// Weighted for the eye's greater sensitivity to green; at most 9 * 255^2.
int ColorDistance(int r, int g, int b, const GifRGBA& p)
{
    const int dr = r - p.r, dg = g - p.g, db = b - p.b;
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

void GifBetterColorMatch(const GifPalette& pal, int index, int r, int g, int b, int& bestIndex, int& bestDiff)
{
    const int diff = ColorDistance(r, g, b, pal.colors[index]);
    if (diff < bestDiff) {
        bestIndex = index;
        bestDiff = diff;
    }
}

// Starts from a bound no distance reaches, so the first leaf met always wins; a subtree is
// searched only when its nearest possible colour could beat the best so far.
void GifGetClosestPaletteColor(const GifKDTree& tree, int nodeIndex, const int rgb[3], int& bestIndex,
                               int& bestDiff)
{
    const GifKDNode& node = tree.nodes[nodeIndex];
    if (node.axisAndLeaf & kLeaf) {
        GifBetterColorMatch(tree.pal, node.paletteIndex, rgb[0], rgb[1], rgb[2], bestIndex, bestDiff);
        return;
    }
    const int x = rgb[node.axisAndLeaf & 0x7f];
    const int s = node.splitValue;
    if (x < s) {
        GifGetClosestPaletteColor(tree, node.left, rgb, bestIndex, bestDiff);
        if (2 * (s - x) * (s - x) < bestDiff)
            GifGetClosestPaletteColor(tree, node.right, rgb, bestIndex, bestDiff);
    } else {
        GifGetClosestPaletteColor(tree, node.right, rgb, bestIndex, bestDiff);
        if (2 * (x + 1 - s) * (x + 1 - s) < bestDiff)
            GifGetClosestPaletteColor(tree, node.left, rgb, bestIndex, bestDiff);
    }
}

int ClosestIndex(const GifKDTree& tree, int r, int g, int b)
{
    const int rgb[3] = {r, g, b};
    int bestIndex = 0, bestDiff = 1000000;
    GifGetClosestPaletteColor(tree, 0, rgb, bestIndex, bestDiff);
    return bestIndex;
}

// The nearest colour depends on the colour alone, and a frame repeats its colours many times
// over: a direct-mapped cache of answers, one per frame, spares most tree searches.
class NearestCache {
public:
    static constexpr std::size_t kSlots = std::size_t(1) << 16;
    struct Slot {
        std::uint32_t rgb;
        std::int32_t index; // -1: empty
    };

    // slots holds kSlots entries of scratch space.
    NearestCache(const GifKDTree& tree, Slot* slots) : m_tree(tree), m_slots(slots)
    {
        for (std::size_t i = 0; i < kSlots; ++i) m_slots[i] = {0, -1};
    }

    int Find(int r, int g, int b)
    {
        const std::uint32_t rgb = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
        Slot& slot = m_slots[(rgb * 2654435761u) >> 16];
        if (slot.index < 0 || slot.rgb != rgb) slot = {rgb, ClosestIndex(m_tree, r, g, b)};
        return slot.index;
    }

private:
    const GifKDTree& m_tree;
    Slot* m_slots;
};

// --- the leaf queue: ties keep the earlier item, which decides the palette's order

void GifHeapPush(GifHeapQueue& q, std::int64_t key, std::int32_t value)
{
    int pos = ++q.count;
    while (pos > 1 && q.items[pos / 2].key < key) {
        q.items[pos] = q.items[pos / 2];
        pos /= 2;
    }
    q.items[pos] = {key, value};
}

GifHeapQueue::Item GifHeapPop(GifHeapQueue& q)
{
    const GifHeapQueue::Item top = q.items[1];
    const GifHeapQueue::Item moving = q.items[q.count--];
    int pos = 1;
    for (;;) {
        const int left = 2 * pos;
        if (left > q.count) break;
        int child = left;
        if (left + 1 <= q.count && q.items[left + 1].key > q.items[left].key) child = left + 1;
        if (!(q.items[child].key > moving.key)) break;
        q.items[pos] = q.items[child];
        pos = child;
    }
    if (q.count > 0) q.items[pos] = moving;
    return top;
}

// --- the colour tree

// The smallest and largest value of each channel over a set of pixels.
struct ChannelBounds {
    std::uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};

    void Add(const GifRGBA& p)
    {
        lo[0] = GifUI8Min(lo[0], p.r), hi[0] = GifUI8Max(hi[0], p.r);
        lo[1] = GifUI8Min(lo[1], p.g), hi[1] = GifUI8Max(hi[1], p.g);
        lo[2] = GifUI8Min(lo[2], p.b), hi[2] = GifUI8Max(hi[2], p.b);
    }
};

// A node's priority and split channel from the bounds of its pixels.
void GifEvalNode(GifKDNode& node, const ChannelBounds& bounds)
{
    const std::int64_t count = node.end - node.first;
    const int r0 = bounds.hi[0] - bounds.lo[0], r1 = bounds.hi[1] - bounds.lo[1],
              r2 = bounds.hi[2] - bounds.lo[2];
    node.priority = count > 0 ? count * GifIMax(r0, GifIMax(r1, r2)) : 0;
    // Red needs a strictly largest range; a tie of green and blue goes to green.
    const int axis = (r0 > r1 && r0 > r2) ? 0 : (r2 > r1 ? 2 : 1);
    node.axisAndLeaf = std::uint8_t(kLeaf | axis);
}

int GifAddNode(GifKDTree& tree, std::int64_t first, std::int64_t end, const ChannelBounds& bounds)
{
    const int index = tree.nodeCount++;
    GifKDNode& node = tree.nodes[index];
    node = GifKDNode{};
    node.first = first;
    node.end = end;
    GifEvalNode(node, bounds);
    GifHeapPush(tree.queue, node.priority, index);
    return index;
}

void GifSwapPixels(GifRGBA* px, std::int64_t a, std::int64_t b)
{
    const GifRGBA t = px[a];
    px[a] = px[b];
    px[b] = t;
}

template <int Axis>
std::uint8_t ChannelOf(const GifRGBA& p)
{
    return Axis == 0 ? p.r : Axis == 1 ? p.g : p.b;
}

// Moves the pixels whose channel is below value to the front and answers where they end.
template <int Axis>
std::int64_t GifPartition(GifRGBA* px, std::int64_t first, std::int64_t end, int value)
{
    std::int64_t i = first, j = end - 1;
    for (;;) {
        while (i <= j && ChannelOf<Axis>(px[i]) < value) ++i;
        while (i <= j && ChannelOf<Axis>(px[j]) >= value) --j;
        if (i >= j) return i;
        GifSwapPixels(px, i++, j--);
    }
}

// Every split scans its pixels for these bounds, so four pixels go at a time where the
// processor has 16-byte minimum and maximum.
ChannelBounds BoundsOf(const GifRGBA* px, std::int64_t first, std::int64_t end)
{
    ChannelBounds bounds;
    std::int64_t i = first;
#if defined(__SSE2__)
    if (end - first >= 4) {
        __m128i lo = _mm_set1_epi8(-1), hi = _mm_setzero_si128();
        for (; i + 4 <= end; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
            lo = _mm_min_epu8(lo, v);
            hi = _mm_max_epu8(hi, v);
        }
        GifRGBA lows[4], highs[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lows), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(highs), hi);
        for (int k = 0; k < 4; ++k) {
            bounds.Add(lows[k]);
            bounds.Add(highs[k]);
        }
    }
#endif
    for (; i < end; ++i) bounds.Add(px[i]);
    return bounds;
}

// Finds the median's value by counting, which is linear whatever the pixels are, and cuts at
// the end of the median's run nearer to the middle so that equal values stay together.
template <int Axis>
std::int64_t GifPartitionByMedian(GifRGBA* px, std::int64_t first, std::int64_t end, std::uint8_t& splitValue)
{
    std::int64_t histogram[256] = {};
    for (std::int64_t i = first; i < end; ++i) ++histogram[ChannelOf<Axis>(px[i])];
    const std::int64_t mid = first + (end - first) / 2;
    std::int64_t count = 0;
    int v = 0;
    while (first + count + histogram[v] <= mid) count += histogram[v++];
    const std::int64_t lt = first + count;
    const std::int64_t gt = lt + histogram[v];
    int value;
    if (lt == first)
        value = gt == end ? v : v + 1;
    else if (gt == end)
        value = v;
    else
        value = mid - lt <= gt - mid ? v : v + 1;
    splitValue = std::uint8_t(value);
    return GifPartition<Axis>(px, first, end, value);
}

void GifSplitNode(GifKDTree& tree, int index, GifRGBA* px)
{
    GifKDNode& node = tree.nodes[index];
    const int axis = node.axisAndLeaf & 0x7f;
    const std::int64_t first = node.first, end = node.end;
    std::int64_t split;
    if (axis == 0)
        split = GifPartitionByMedian<0>(px, first, end, node.splitValue);
    else if (axis == 1)
        split = GifPartitionByMedian<1>(px, first, end, node.splitValue);
    else
        split = GifPartitionByMedian<2>(px, first, end, node.splitValue);
    node.axisAndLeaf = std::uint8_t(axis);
    const int left = GifAddNode(tree, first, split, BoundsOf(px, first, split));
    const int right = GifAddNode(tree, split, end, BoundsOf(px, split, end));
    tree.nodes[index].left = std::uint16_t(left);
    tree.nodes[index].right = std::uint16_t(right);
}

void GifSplitPalette(GifKDTree& tree, GifRGBA* px)
{
    const int maxLeaves = (1 << tree.pal.bitDepth) - 1;
    while (tree.queue.count < maxLeaves && tree.queue.items[1].key > 0)
        GifSplitNode(tree, GifHeapPop(tree.queue).value, px);
}

// Leaves take palette indices 1, 2, ... in the queue's storage order; entry 0 stays the black
// transparent colour.
void GifAverageColors(GifKDTree& tree, const GifRGBA* px)
{
    std::memset(tree.pal.colors, 0, sizeof(tree.pal.colors));
    for (int k = 1; k <= tree.queue.count; ++k) {
        GifKDNode& node = tree.nodes[tree.queue.items[k].value];
        node.paletteIndex = std::uint8_t(k);
        const std::int64_t m = node.end - node.first;
        if (m <= 0) continue;
        std::uint64_t sum[3] = {0, 0, 0};
        for (std::int64_t i = node.first; i < node.end; ++i) {
            sum[0] += px[i].r;
            sum[1] += px[i].g;
            sum[2] += px[i].b;
        }
        const std::uint64_t um = std::uint64_t(m);
        GifRGBA& c = tree.pal.colors[k];
        c.r = std::uint8_t((sum[0] + um / 2) / um);
        c.g = std::uint8_t((sum[1] + um / 2) / um);
        c.b = std::uint8_t((sum[2] + um / 2) / um);
    }
}

std::int64_t GifPickChangedPixels(const GifRGBA* last, const GifRGBA* image, GifRGBA* work,
                                  std::int64_t count)
{
    std::int64_t kept = 0;
    for (std::int64_t i = 0; i < count; ++i)
        if (!GifRGBEqual(last[i], image[i])) work[kept++] = image[i];
    return kept;
}

// work holds count pixels of scratch space.
void GifMakePalette(GifKDTree& tree, const GifRGBA* last, const GifRGBA* image, std::int64_t count,
                    int bitDepth, GifRGBA* work)
{
    tree.pal.bitDepth = bitDepth;
    tree.nodeCount = 0;
    tree.queue.count = 0;
    std::int64_t n = count;
    if (last)
        n = GifPickChangedPixels(last, image, work, count);
    else
        std::memcpy(work, image, std::size_t(count) * sizeof(GifRGBA));
    GifAddNode(tree, 0, n, BoundsOf(work, 0, n));
    GifSplitPalette(tree, work);
    GifAverageColors(tree, work);
}

// --- mapping pixels to palette indices; out is the frame buffer, also the previous image

void GifThresholdImage(bool hasLast, const GifRGBA* image, GifRGBA* out, std::int64_t count,
                       const GifKDTree& tree, NearestCache& nearest)
{
    for (std::int64_t i = 0; i < count; ++i) {
        const GifRGBA& p = image[i];
        if (hasLast && GifRGBEqual(p, out[i])) {
            out[i].a = 0;
            continue;
        }
        const int index = nearest.Find(p.r, p.g, p.b);
        out[i] = tree.pal.colors[index];
        out[i].a = std::uint8_t(index);
    }
}

// Error diffusion on linear positions (the row ends are not tested); error holds four sums a
// pixel, zero on entry.
void GifDitherImage(bool hasLast, const GifRGBA* image, GifRGBA* out, std::int64_t width, std::int64_t count,
                    const GifKDTree& tree, NearestCache& nearest, std::int32_t* error)
{
    const std::int64_t shares[4][2] = {{1, 6}, {width - 1, 3}, {width, 4}, {width + 1, 1}};
    for (std::int64_t i = 0; i < count; ++i) {
        const GifRGBA& p = image[i];
        const int channel[3] = {p.r, p.g, p.b};
        int v[3], q[3];
        for (int c = 0; c < 3; ++c) {
            int e = error[4 * i + c];
            e = e < -65536 ? -65536 : (e > 65536 ? 65536 : e);
            v[c] = 256 * channel[c] + e;
            const int candidate = (v[c] + 127) / 256;
            q[c] = candidate < 0 ? 0 : (candidate > 255 ? 255 : candidate);
        }
        if (hasLast && out[i].r == q[0] && out[i].g == q[1] && out[i].b == q[2]) {
            out[i].a = 0;
            continue;
        }
        const int index = nearest.Find(q[0], q[1], q[2]);
        const GifRGBA& chosen = tree.pal.colors[index];
        const int got[3] = {chosen.r, chosen.g, chosen.b};
        for (int c = 0; c < 3; ++c) {
            const int e = v[c] - 256 * got[c];
            for (const auto& share : shares) {
                const std::int64_t j = i + share[0];
                if (j < count) error[4 * j + c] += e * int(share[1]) / 16;
            }
        }
        out[i] = chosen;
        out[i].a = std::uint8_t(index);
    }
}

// Indices of an indexed frame into the frame buffer; with delta frames index 0 becomes the
// visible colour nearest to colour 0, so that 0 means only "unchanged".
void GifDeltaImage(bool hasLast, bool deltaFrames, const unsigned char* indices, GifRGBA* out,
                   std::int64_t count, const GifPalette& pal)
{
    int zero = 0;
    if (deltaFrames) {
        int bestDiff = 1000000;
        const GifRGBA& c0 = pal.colors[0];
        for (int k = 1; k < (1 << pal.bitDepth); ++k)
            GifBetterColorMatch(pal, k, c0.r, c0.g, c0.b, zero, bestDiff);
    }
    for (std::int64_t i = 0; i < count; ++i) {
        const int d = indices[i] == 0 ? zero : indices[i];
        const GifRGBA& c = pal.colors[d];
        if (hasLast && GifRGBEqual(out[i], c)) {
            out[i].a = 0;
            continue;
        }
        out[i] = c;
        out[i].a = std::uint8_t(d);
    }
}

// --- the stream

bool WriteBytes(GifWriter* writer, const void* data, std::size_t size)
{
    if (writer->writeFailed) return false;
    if (std::fwrite(data, 1, size, writer->file) != size) writer->writeFailed = true;
    return !writer->writeFailed;
}

void Put16(std::uint8_t* at, unsigned value)
{
    at[0] = std::uint8_t(value & 0xff);
    at[1] = std::uint8_t((value >> 8) & 0xff);
}

// Writes size bytes at offset and returns to where the stream stood.
bool RewriteAt(GifWriter* writer, std::int64_t offset, const std::uint8_t* data, std::size_t size)
{
    if (writer->writeFailed) return false;
    const off_t back = ftello(writer->file);
    if (back < 0 || fseeko(writer->file, off_t(offset), SEEK_SET) != 0) {
        writer->writeFailed = true;
        return false;
    }
    const bool written = WriteBytes(writer, data, size);
    if (fseeko(writer->file, back, SEEK_SET) != 0) writer->writeFailed = true;
    return written && !writer->writeFailed;
}

// Entry 0 is always written black.
bool GifWritePalette(GifWriter* writer, const GifPalette& pal)
{
    std::uint8_t table[256 * 3] = {};
    const int n = 1 << pal.bitDepth;
    for (int i = 1; i < n; ++i) {
        table[3 * i] = pal.colors[i].r;
        table[3 * i + 1] = pal.colors[i].g;
        table[3 * i + 2] = pal.colors[i].b;
    }
    return WriteBytes(writer, table, std::size_t(n) * 3);
}

struct GifCodeStream {
    GifWriter* writer;
    GifBitStatus bits;
};

bool GifWriteChunk(GifCodeStream& s)
{
    const std::uint8_t length = std::uint8_t(s.bits.chunkIndex);
    s.bits.chunkIndex = 0;
    return WriteBytes(s.writer, &length, 1) && WriteBytes(s.writer, s.bits.chunk, length);
}

// Takes the bits of a code a byte's worth at a time, least significant first.
void GifWriteCode(GifCodeStream& s, std::uint32_t code, int length)
{
    GifBitStatus& b = s.bits;
    while (length > 0) {
        const int take = GifIMin(8 - b.bitIndex, length);
        b.byte = std::uint8_t(b.byte | ((code & ((1u << take) - 1)) << b.bitIndex));
        code >>= take;
        length -= take;
        b.bitIndex = std::uint8_t(b.bitIndex + take);
        if (b.bitIndex == 8) {
            b.chunk[b.chunkIndex++] = b.byte;
            b.byte = 0;
            b.bitIndex = 0;
            if (b.chunkIndex == 255) GifWriteChunk(s);
        }
    }
}

// The frame's Graphic Control Extension, Image Descriptor, optional local colour table and
// LZW data from the indices in the fourth byte of image. dict is the zeroed code table.
bool GifWriteLzwImage(GifWriter* writer, const GifRGBA* image, unsigned width, unsigned height,
                      unsigned delay, const GifPalette& pal, bool localTable, std::uint16_t* dict)
{
    const off_t start = ftello(writer->file);
    if (start < 0) {
        writer->writeFailed = true;
        return false;
    }
    writer->lastFramePos = start;

    const int bitDepth = pal.bitDepth;
    std::uint8_t head[18] = {0x21, 0xF9, 0x04, std::uint8_t(writer->deltaFrames ? 0x05 : 0x09)};
    Put16(head + 4, delay);
    head[6] = 0; // transparent index
    head[7] = 0;
    head[8] = 0x2C;
    Put16(head + 9, 0);
    Put16(head + 11, 0);
    Put16(head + 13, width);
    Put16(head + 15, height);
    head[17] = localTable ? std::uint8_t(0x80 + bitDepth - 1) : 0;
    if (!WriteBytes(writer, head, sizeof(head))) return false;
    if (localTable && !GifWritePalette(writer, pal)) return false;

    // The format's smallest code size is 2, also for two-colour tables.
    const int minCodeSize = GifIMax(2, bitDepth);
    const std::uint8_t minCodeByte = std::uint8_t(minCodeSize);
    if (!WriteBytes(writer, &minCodeByte, 1)) return false;

    const int clearCode = 1 << minCodeSize;
    int codeSize = minCodeSize + 1;
    int maxCode = clearCode + 1;
    GifCodeStream s{writer, {}};
    GifWriteCode(s, std::uint32_t(clearCode), codeSize);

    const std::int64_t count = std::int64_t(width) * height;
    int current = image[0].a;
    for (std::int64_t i = 1; i < count; ++i) {
        const int p = image[i].a;
        std::uint16_t& next = dict[std::size_t(current) * kDictStride + std::size_t(p)];
        if (next) {
            current = next;
            continue;
        }
        GifWriteCode(s, std::uint32_t(current), codeSize);
        next = std::uint16_t(++maxCode);
        if (maxCode >= (1 << codeSize)) ++codeSize;
        if (maxCode == kDictCodes - 1) {
            GifWriteCode(s, std::uint32_t(clearCode), codeSize);
            std::memset(dict, 0, kDictEntries * sizeof(std::uint16_t));
            codeSize = minCodeSize + 1;
            maxCode = clearCode + 1;
        }
        current = p;
    }
    GifWriteCode(s, std::uint32_t(current), codeSize);
    // A reader adds a table entry on the last code as on every other, and reads the clear code
    // after it with the code size that entry brings.
    if (maxCode + 1 >= (1 << codeSize)) ++codeSize;
    GifWriteCode(s, std::uint32_t(clearCode), codeSize);
    GifWriteCode(s, std::uint32_t(clearCode + 1), minCodeSize + 1);

    if (s.bits.bitIndex > 0) {
        s.bits.chunk[s.bits.chunkIndex++] = s.bits.byte;
        s.bits.byte = 0;
        s.bits.bitIndex = 0;
    }
    if (s.bits.chunkIndex > 0) GifWriteChunk(s);
    const std::uint8_t terminator = 0;
    return WriteBytes(writer, &terminator, 1);
}

// Buffers that are written before they are read are left as they come, so that a large
// frame costs no page it does not use.
template <class T>
std::unique_ptr<T[]> Allocate(std::size_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

template <class T>
std::unique_ptr<T[]> AllocateZeroed(std::size_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

// A frame of another size is written whole; one smaller than the frame before makes that
// frame clear to the background, or its edges would stay on screen. Changes nothing when the
// new frame buffer cannot be allocated.
bool GifHandleSizeChange(GifWriter* writer, unsigned width, unsigned height)
{
    const std::int32_t w = std::int32_t(width), h = std::int32_t(height);
    if (w == writer->frameWidth && h == writer->frameHeight) return true;
    GifRGBA* image = new (std::nothrow) GifRGBA[std::size_t(width) * height];
    if (!image) return false;
    if ((w < writer->frameWidth || h < writer->frameHeight) && writer->lastFramePos >= 0) {
        const std::uint8_t restoreToBackground = 0x09;
        RewriteAt(writer, writer->lastFramePos + 3, &restoreToBackground, 1);
    }
    writer->maxWidth = GifIMax(writer->maxWidth, w);
    writer->maxHeight = GifIMax(writer->maxHeight, h);
    writer->frameWidth = w;
    writer->frameHeight = h;
    delete[] writer->frameImage;
    writer->frameImage = image;
    writer->firstFrame = true;
    writer->sizeChanged = true;
    return !writer->writeFailed;
}

bool CanWriteFrame(const GifWriter* writer, const void* pixels, unsigned width, unsigned height)
{
    return writer && writer->file && !writer->writeFailed && pixels && ValidSide(width) && ValidSide(height);
}

void ReleaseBuffers(GifWriter* writer)
{
    delete[] writer->frameImage;
    writer->frameImage = nullptr;
    delete writer->globalPalette;
    writer->globalPalette = nullptr;
}

} // namespace

bool GifBegin(GifWriter* writer, std::FILE* file, unsigned width, unsigned height, unsigned loop,
              bool fullFrames, const GifPalette* palette)
{
    if (!writer) {
        if (file) std::fclose(file);
        return false;
    }
    *writer = GifWriter{};
    if (!file) return false;
    const bool valid =
        ValidSide(width) && ValidSide(height) && (!palette || ValidBitDepth(palette->bitDepth));
    writer->frameImage = valid ? new (std::nothrow) GifRGBA[std::size_t(width) * height] : nullptr;
    if (palette && writer->frameImage) writer->globalPalette = new (std::nothrow) GifPalette(*palette);
    if (!writer->frameImage || (palette && !writer->globalPalette)) {
        ReleaseBuffers(writer);
        std::fclose(file);
        return false;
    }
    writer->file = file;
    writer->firstFrame = true;
    writer->deltaFrames = !fullFrames;
    writer->lastFramePos = -1;
    writer->maxWidth = writer->frameWidth = std::int32_t(width);
    writer->maxHeight = writer->frameHeight = std::int32_t(height);
    writer->sizeChanged = false;

    std::uint8_t head[13] = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(head + 6, width);
    Put16(head + 8, height);
    head[10] = palette ? std::uint8_t(0xF0 + palette->bitDepth - 1) : 0xF0;
    head[11] = 0; // background colour index
    head[12] = 0; // pixel aspect ratio
    bool ok = WriteBytes(writer, head, sizeof(head));
    if (palette) {
        ok = ok && GifWritePalette(writer, *palette);
    } else {
        const std::uint8_t twoBlack[6] = {};
        ok = ok && WriteBytes(writer, twoBlack, sizeof(twoBlack));
    }
    if (loop != 0) {
        const std::uint8_t looping[19] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S',  'C',  'A', 'P',
                                          'E',  '2',  '.',  '0', 3,   1,   0x00, 0x00, 0x00};
        ok = ok && WriteBytes(writer, looping, sizeof(looping));
    }
    if (!ok) {
        ReleaseBuffers(writer);
        std::fclose(file);
        writer->file = nullptr;
    }
    return ok;
}

bool GifWriteFrame(GifWriter* writer, const GifRGBA* image, unsigned width, unsigned height, unsigned delay,
                   int bitDepth, bool dither)
{
    if (!CanWriteFrame(writer, image, width, height) || !ValidBitDepth(bitDepth)) return false;
    const std::int64_t count = std::int64_t(width) * height;
    auto work = Allocate<GifRGBA>(std::size_t(count));
    auto error = dither ? AllocateZeroed<std::int32_t>(std::size_t(count) * 4) : nullptr;
    auto dict = AllocateZeroed<std::uint16_t>(kDictEntries);
    std::unique_ptr<GifKDTree> tree(new (std::nothrow) GifKDTree);
    auto slots = Allocate<NearestCache::Slot>(NearestCache::kSlots);
    if (!work || (dither && !error) || !dict || !tree || !slots) return false;
    if (!GifHandleSizeChange(writer, width, height)) return false;

    const bool hasLast = !writer->firstFrame && writer->deltaFrames;
    writer->firstFrame = false;
    GifMakePalette(*tree, hasLast && !dither ? writer->frameImage : nullptr, image, count, bitDepth,
                   work.get());
    NearestCache nearest(*tree, slots.get());
    if (dither)
        GifDitherImage(hasLast, image, writer->frameImage, width, count, *tree, nearest, error.get());
    else
        GifThresholdImage(hasLast, image, writer->frameImage, count, *tree, nearest);
    return GifWriteLzwImage(writer, writer->frameImage, width, height, delay, tree->pal, true, dict.get());
}

bool GifWriteFrame8(GifWriter* writer, const unsigned char* indices, unsigned width, unsigned height,
                    unsigned delay, const GifPalette* palette)
{
    if (!CanWriteFrame(writer, indices, width, height)) return false;
    const GifPalette* pal = palette ? palette : writer->globalPalette;
    if (!pal || !ValidBitDepth(pal->bitDepth)) return false;
    const bool localTable = !writer->globalPalette || !GifPalettesEqual(*pal, *writer->globalPalette);
    const std::int64_t count = std::int64_t(width) * height;
    const unsigned last = (1u << pal->bitDepth) - 1;
    for (std::int64_t i = 0; i < count; ++i)
        if (indices[i] > last) return false;
    auto dict = AllocateZeroed<std::uint16_t>(kDictEntries);
    if (!dict) return false;
    if (!GifHandleSizeChange(writer, width, height)) return false;

    const bool hasLast = !writer->firstFrame && writer->deltaFrames;
    writer->firstFrame = false;
    GifDeltaImage(hasLast, writer->deltaFrames, indices, writer->frameImage, count, *pal);
    return GifWriteLzwImage(writer, writer->frameImage, width, height, delay, *pal, localTable, dict.get());
}

void GifOverwriteLastDelay(GifWriter* writer, unsigned delay)
{
    if (!writer || !writer->file || writer->lastFramePos < 0) return;
    std::uint8_t bytes[2];
    Put16(bytes, delay);
    RewriteAt(writer, writer->lastFramePos + 4, bytes, sizeof(bytes));
}

bool GifEnd(GifWriter* writer)
{
    if (!writer || !writer->file) return false;
    const std::uint8_t trailer = 0x3B;
    bool ok = WriteBytes(writer, &trailer, 1);
    if (ok && writer->sizeChanged) {
        std::uint8_t screen[4];
        Put16(screen, unsigned(writer->maxWidth));
        Put16(screen + 2, unsigned(writer->maxHeight));
        ok = RewriteAt(writer, 6, screen, sizeof(screen));
    }
    if (std::fclose(writer->file) != 0) ok = false;
    writer->file = nullptr;
    ReleaseBuffers(writer);
    return ok;
}
