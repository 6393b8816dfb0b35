#include "app/canvas/gif_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <sys/types.h>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(sizeof(GifRGBA) == 4, "the frame buffers are read four bytes a pixel");

namespace {

constexpr unsigned kMaxSide = 65535; // the format's sizes are 16-bit
constexpr std::uint8_t kLeaf = 0x80;
constexpr int kDictCodes = 4096; // LZW codes are at most 12 bits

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

// The colour tree as the nearest-colour search reads it: twelve bytes a node, a leaf carrying
// its palette colour, so that a search stays within a few cache lines.
struct SearchNode {
    std::uint8_t axisAndLeaf; // as GifKDNode
    std::uint8_t splitValue;
    std::uint8_t paletteIndex;
    GifRGBA colour; // a leaf's
    std::uint16_t left, right;
};

struct SearchTree {
    SearchNode nodes[512];
    GifRGBA colours[256]; // the palette
    int leaves;           // entries 1 .. leaves are the tree's leaves
};

void MakeSearchTree(const GifKDTree& tree, SearchTree& out)
{
    for (int i = 0; i < tree.nodeCount; ++i) {
        const GifKDNode& n = tree.nodes[i];
        SearchNode& s = out.nodes[i];
        s.axisAndLeaf = n.axisAndLeaf;
        s.splitValue = n.splitValue;
        s.paletteIndex = n.paletteIndex;
        s.colour = tree.pal.colors[n.paletteIndex];
        s.left = n.left;
        s.right = n.right;
    }
    std::memcpy(out.colours, tree.pal.colors, sizeof(out.colours));
    out.leaves = tree.queue.count;
}

// The search visits the side of each split that holds the colour first. The other side is
// searched only when its nearest possible colour could beat the best so far: a leaf's colour
// is the rounded mean of pixels on its side of every split above it, so it lies at least as
// far as the box those splits cut, its weighted squared gap on each channel summed, and a
// subtree left out could at best tie, which never replaces the best.
void GifGetClosestPaletteColor(const SearchNode* nodes, int nodeIndex, const int rgb[3], int gap[3],
                               int bound, int& bestIndex, int& bestDiff)
{
    const SearchNode& node = nodes[nodeIndex];
    if (node.axisAndLeaf & kLeaf) {
        const int diff = ColorDistance(rgb[0], rgb[1], rgb[2], node.colour);
        if (diff < bestDiff) {
            bestIndex = node.paletteIndex;
            bestDiff = diff;
        }
        return;
    }
    static constexpr int kWeight[3] = {2, 4, 3};
    const int axis = node.axisAndLeaf & 0x7f;
    const int x = rgb[axis];
    const int s = node.splitValue;
    const bool left = x < s;
    GifGetClosestPaletteColor(nodes, left ? node.left : node.right, rgb, gap, bound, bestIndex, bestDiff);
    const int old = gap[axis];
    const int farGap = left ? s - x : x + 1 - s;
    const int farBound = bound + kWeight[axis] * (farGap * farGap - old * old);
    if (farBound < bestDiff) {
        gap[axis] = farGap;
        GifGetClosestPaletteColor(nodes, left ? node.right : node.left, rgb, gap, farBound, bestIndex,
                                  bestDiff);
        gap[axis] = old;
    }
}

// hint is any palette index. The search answers the first leaf, in the order it visits them,
// of those at the least distance D, whatever bound above D it starts from: no leaf before that
// one comes below the bound or D, so none takes its place, and no subtree on the way to it is
// left out. A colour near the hint's therefore starts the search with a tight bound and the
// same answer as the loosest one.
int ClosestIndex(const SearchTree& tree, int r, int g, int b, int hint)
{
    const int rgb[3] = {r, g, b};
    int bestIndex = 0, bestDiff = ColorDistance(r, g, b, tree.colours[hint]) + 1;
    int gap[3] = {0, 0, 0};
    GifGetClosestPaletteColor(tree.nodes, 0, rgb, gap, 0, bestIndex, bestDiff);
    return bestIndex;
}

// The nearest colour depends on the colour alone, and a frame repeats its colours many times
// over: a direct-mapped cache of answers, one per frame and part of a frame, spares most tree
// searches. A slot holds the index above the colour; 0 marks it empty, as the search never
// answers the transparent index.
class NearestCache {
public:
    static constexpr std::size_t kSlots = std::size_t(1) << 16;
    using Slot = std::uint32_t;
    // The colour cube in cells of 8 values a side.
    static constexpr int kCellShift = 3;
    static constexpr std::size_t kCells = std::size_t(1) << (3 * (8 - kCellShift));

    // slotTable holds kSlots entries of scratch space, cells kCells.
    NearestCache(const SearchTree& tree, Slot* slotTable, std::int32_t* cells)
        : m_tree(tree), m_slots(slotTable), m_cells(cells)
    {
        std::memset(m_slots, 0, kSlots * sizeof(Slot));
        for (std::size_t i = 0; i < kCells; ++i) m_cells[i] = -1;
    }

    int Find(int r, int g, int b)
    {
        const std::uint32_t rgb = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
        Slot& slot = m_slots[(rgb * 2654435761u) >> 16];
        if (slot == 0 || (slot & 0xffffffu) != rgb) {
            m_last = Nearest(r, g, b);
            slot = std::uint32_t(m_last) << 24 | rgb;
        }
        return int(slot >> 24);
    }

private:
    // Every leaf at the least distance from a colour is among its cell's candidates, so one
    // candidate alone at the least distance is the tree's answer too; when several tie, the
    // tree decides which comes first.
    int Nearest(int r, int g, int b)
    {
        const std::size_t cell = std::size_t(r >> kCellShift) << (2 * (8 - kCellShift)) |
                                 std::size_t(g >> kCellShift) << (8 - kCellShift) |
                                 std::size_t(b >> kCellShift);
        if (m_cells[cell] < 0 && !AddCandidates(cell, r, g, b)) return ClosestIndex(m_tree, r, g, b, m_last);
        const std::uint8_t* c = m_pool.data() + m_cells[cell];
        int best = 1 << 30, index = 0, ties = 0;
        for (int k = 1, n = c[0]; k <= n; ++k) {
            const int d = ColorDistance(r, g, b, m_tree.colours[c[k]]);
            if (d < best) {
                best = d;
                index = c[k];
                ties = 0;
            } else if (d == best) {
                ++ties;
            }
        }
        return ties == 0 ? index : ClosestIndex(m_tree, r, g, b, index);
    }

    // The leaves whose nearest possible distance to the cell is within the least farthest
    // distance of any leaf: no other leaf can be the nearest to a colour of the cell. Stored
    // as a count and the indices; false when memory runs out.
    bool AddCandidates(std::size_t cell, int r, int g, int b)
    {
        static constexpr int kWeight[3] = {2, 4, 3};
        const int lo[3] = {r >> kCellShift << kCellShift, g >> kCellShift << kCellShift,
                           b >> kCellShift << kCellShift};
        int nearest[256], farthest = 1 << 30;
        for (int k = 1; k <= m_tree.leaves; ++k) {
            const GifRGBA& p = m_tree.colours[k];
            const int v[3] = {p.r, p.g, p.b};
            int near = 0, far = 0;
            for (int a = 0; a < 3; ++a) {
                const int hi = lo[a] + (1 << kCellShift) - 1;
                const int gap = v[a] < lo[a] ? lo[a] - v[a] : (v[a] > hi ? v[a] - hi : 0);
                const int span = std::max(v[a] - lo[a], hi - v[a]);
                near += kWeight[a] * gap * gap;
                far += kWeight[a] * span * span;
            }
            nearest[k] = near;
            farthest = std::min(farthest, far);
        }
        try {
            const std::size_t at = m_pool.size();
            m_pool.push_back(0);
            for (int k = 1; k <= m_tree.leaves; ++k)
                if (nearest[k] <= farthest) {
                    m_pool.push_back(std::uint8_t(k));
                    ++m_pool[at];
                }
            m_cells[cell] = std::int32_t(at);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    const SearchTree& m_tree;
    Slot* m_slots;
    std::int32_t* m_cells; // by cell: where its candidates begin in m_pool, -1 when not found yet
    std::vector<std::uint8_t> m_pool;
    int m_last = 1; // the answer of the last search, a hint for the next: neighbours are alike
};

// --- parts of a frame for the runner

constexpr int kMaxParts = 16;
// Below this many pixels a part costs more to hand over than to work.
constexpr std::int64_t kPartPixels = std::int64_t(1) << 17;

int PartCount(std::int64_t pixels)
{
    const std::int64_t parts = (pixels + kPartPixels - 1) / kPartPixels;
    return int(parts < 1 ? 1 : (parts > kMaxParts ? kMaxParts : parts));
}

// The number of parts a frame's work is cut into: one without a runner.
int PartsFor(const GifRunner& runner, std::int64_t pixels) { return runner ? PartCount(pixels) : 1; }

// Part k of parts over [first, end), in order and without gaps.
std::int64_t PartStart(std::int64_t first, std::int64_t end, int k, int parts)
{
    return first + (end - first) * k / parts;
}

void RunParts(const GifRunner& runner, int parts, const std::function<void(int)>& task)
{
    if (parts > 1 && runner) {
        runner(parts, task);
        return;
    }
    for (int k = 0; k < parts; ++k) task(k);
}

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
    void Add(const ChannelBounds& other)
    {
        for (int c = 0; c < 3; ++c) {
            lo[c] = GifUI8Min(lo[c], other.lo[c]);
            hi[c] = GifUI8Max(hi[c], other.hi[c]);
        }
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

template <int Axis>
std::uint8_t ChannelOf(const GifRGBA& p)
{
    return Axis == 0 ? p.r : Axis == 1 ? p.g : p.b;
}

std::uint8_t ChannelOf(int axis, const GifRGBA& p) { return axis == 0 ? p.r : axis == 1 ? p.g : p.b; }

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

// The pixels a frame's palette is made from. A split moves a node's pixels from the buffer
// that holds them to the other one, which is faster than swapping them in place, so each
// node's pixels lie in one buffer or the other.
struct PaletteWork {
    GifRGBA* px;
    GifRGBA* spare;
    const GifRunner& runner;
    std::uint8_t inSpare[512]; // by node

    GifRGBA* PixelsOf(int node) const { return inSpare[node] ? spare : px; }
};

template <int Axis>
void AddHistogram(const GifRGBA* px, std::int64_t first, std::int64_t end, std::int64_t* histogram)
{
    for (std::int64_t i = first; i < end; ++i) ++histogram[ChannelOf<Axis>(px[i])];
}

void AddHistogram(int axis, const GifRGBA* px, std::int64_t first, std::int64_t end, std::int64_t* histogram)
{
    if (axis == 0)
        AddHistogram<0>(px, first, end, histogram);
    else if (axis == 1)
        AddHistogram<1>(px, first, end, histogram);
    else
        AddHistogram<2>(px, first, end, histogram);
}

// The median's value of [first, end) from the histogram of its channel, found by counting,
// which is linear whatever the pixels are; the cut lies at the end of the median's run nearer
// to the middle so that equal values stay together.
int MedianSplitValue(const std::int64_t* histogram, std::int64_t first, std::int64_t end)
{
    const std::int64_t mid = first + (end - first) / 2;
    std::int64_t count = 0;
    int v = 0;
    while (first + count + histogram[v] <= mid) count += histogram[v++];
    const std::int64_t lt = first + count;
    const std::int64_t gt = lt + histogram[v];
    if (lt == first) return gt == end ? v : v + 1;
    if (gt == end) return v;
    return mid - lt <= gt - mid ? v : v + 1;
}

// Pixels below value fill to from the front, the others from the back; every pixel is
// written at both ends and only one end moves on, which spares the processor a branch it
// cannot guess. A write at the end that stays falls on a place still to be filled.
template <int Axis>
void SplitPixels(const GifRGBA* from, GifRGBA* to, std::int64_t first, std::int64_t end, int value)
{
    std::int64_t l = first, r = end - 1;
    for (std::int64_t i = first; i < end; ++i) {
        const GifRGBA p = from[i];
        const bool below = ChannelOf<Axis>(p) < value;
        to[l] = p;
        to[r] = p;
        l += below;
        r -= !below;
    }
}

// The split of a node's pixels on its channel, in parts when there are many: each part counts
// its channel's values; with the split value known, each moves its pixels below it to its own
// place in the left run and the others to its place in the right run, taking their bounds on
// the way. Only the order inside each run depends on the parts, and nothing later depends on
// it.
// Where a node's split puts its pixels and the bounds of each side.
struct SplitResult {
    bool done = false;
    int value = 0;
    std::int64_t split = 0;
    ChannelBounds left, right;
};

// Moves the node's pixels to the other buffer, split on its channel: in parts when there
// are many, each part counting its channel's values and then, with the split value known,
// moving its pixels below it to its own place in the left run and the others to its place
// in the right run. Only the order inside each run depends on the parts, and nothing later
// depends on it. A node stays a leaf until its split is applied; until then its pixels are
// where they were, so a split worked out for a leaf that is never split costs nothing else.
SplitResult ComputeSplit(const GifKDNode& node, int index, const PaletteWork& work, const GifRunner& runner)
{
    const int axis = node.axisAndLeaf & 0x7f;
    const std::int64_t first = node.first, end = node.end;
    const GifRGBA* from = work.PixelsOf(index);
    GifRGBA* to = work.inSpare[index] ? work.px : work.spare;
    const int parts = PartsFor(runner, end - first);
    std::int64_t histograms[kMaxParts][256] = {};
    RunParts(runner, parts, [&](int k) {
        AddHistogram(axis, from, PartStart(first, end, k, parts), PartStart(first, end, k + 1, parts),
                     histograms[k]);
    });
    std::int64_t histogram[256] = {};
    for (int k = 0; k < parts; ++k)
        for (int v = 0; v < 256; ++v) histogram[v] += histograms[k][v];
    SplitResult result;
    const int value = result.value = MedianSplitValue(histogram, first, end);

    std::int64_t below[kMaxParts], leftAt[kMaxParts], rightAt[kMaxParts];
    std::int64_t split = first;
    for (int k = 0; k < parts; ++k) {
        below[k] = 0;
        for (int v = 0; v < value; ++v) below[k] += histograms[k][v];
        leftAt[k] = split;
        split += below[k];
    }
    result.split = split;
    std::int64_t right = split;
    for (int k = 0; k < parts; ++k) {
        rightAt[k] = right;
        right += PartStart(first, end, k + 1, parts) - PartStart(first, end, k, parts) - below[k];
    }
    ChannelBounds leftBounds[kMaxParts], rightBounds[kMaxParts];
    RunParts(runner, parts, [&](int k) {
        const std::int64_t start = PartStart(first, end, k, parts),
                           stop = PartStart(first, end, k + 1, parts);
        if (parts == 1) {
            if (axis == 0)
                SplitPixels<0>(from, to, start, stop, value);
            else if (axis == 1)
                SplitPixels<1>(from, to, start, stop, value);
            else
                SplitPixels<2>(from, to, start, stop, value);
        } else {
            GifRGBA* l = to + leftAt[k];
            GifRGBA* r = to + rightAt[k];
            for (std::int64_t i = start; i < stop; ++i) {
                const GifRGBA& p = from[i];
                *(ChannelOf(axis, p) < value ? l++ : r++) = p;
            }
        }
        leftBounds[k] = BoundsOf(to, leftAt[k], leftAt[k] + below[k]);
        rightBounds[k] = BoundsOf(to, rightAt[k], rightAt[k] + stop - start - below[k]);
    });
    for (int k = 0; k < parts; ++k) {
        result.left.Add(leftBounds[k]);
        result.right.Add(rightBounds[k]);
    }
    result.done = true;
    return result;
}

void ApplySplit(GifKDTree& tree, int index, const SplitResult& split, PaletteWork& work)
{
    GifKDNode& node = tree.nodes[index];
    node.splitValue = std::uint8_t(split.value);
    node.axisAndLeaf = std::uint8_t(node.axisAndLeaf & 0x7f);
    const std::int64_t first = node.first, end = node.end;
    const std::uint8_t childrenInSpare = std::uint8_t(!work.inSpare[index]);
    const int leftNode = GifAddNode(tree, first, split.split, split.left);
    const int rightNode = GifAddNode(tree, split.split, end, split.right);
    work.inSpare[leftNode] = work.inSpare[rightNode] = childrenInSpare;
    tree.nodes[index].left = std::uint16_t(leftNode);
    tree.nodes[index].right = std::uint16_t(rightNode);
}

// Splits the leaf on top of the queue until the palette is full. A leaf of many pixels is
// split in parts; the smaller ones are split a batch at a time on the runner: the leaf due
// and the leaves of the highest priority after it, which are next in line, each worked out
// whole by one task and applied when its turn comes, so that the tree and the queue grow
// exactly as when every leaf is split at its turn.
void GifSplitPalette(GifKDTree& tree, PaletteWork& work)
{
    const int maxLeaves = (1 << tree.pal.bitDepth) - 1;
    std::vector<SplitResult> ahead(std::size(tree.nodes));
    const GifRunner none;
    while (tree.queue.count < maxLeaves && tree.queue.items[1].key > 0) {
        const int index = GifHeapPop(tree.queue).value;
        const GifKDNode& node = tree.nodes[index];
        if (!ahead[std::size_t(index)].done) {
            if (!work.runner || PartsFor(work.runner, node.end - node.first) > 1) {
                ahead[std::size_t(index)] = ComputeSplit(node, index, work, work.runner);
            } else {
                // The leaves next in line: the highest priorities in the queue, as many
                // as may still be split.
                std::vector<GifHeapQueue::Item> next;
                for (int i = 1; i <= tree.queue.count; ++i) {
                    const GifHeapQueue::Item& item = tree.queue.items[i];
                    if (item.key > 0 && !ahead[std::size_t(item.value)].done) next.push_back(item);
                }
                const std::size_t room = std::size_t(std::max(0, maxLeaves - tree.queue.count - 2));
                const std::size_t take = std::min({next.size(), std::size_t(kMaxParts - 1), room});
                std::partial_sort(
                    next.begin(), next.begin() + long(take), next.end(),
                    [](const GifHeapQueue::Item& x, const GifHeapQueue::Item& y) { return x.key > y.key; });
                int batch[kMaxParts] = {index};
                int count = 1;
                for (std::size_t i = 0; i < take; ++i) batch[count++] = next[i].value;
                RunParts(work.runner, count, [&](int k) {
                    const int n = batch[k];
                    ahead[std::size_t(n)] = ComputeSplit(tree.nodes[n], n, work, none);
                });
            }
        }
        ApplySplit(tree, index, ahead[std::size_t(index)], work);
    }
}

// Leaves take palette indices 1, 2, ... in the queue's storage order; entry 0 stays the black
// transparent colour. The leaves are independent, so parts take every parts-th leaf.
void GifAverageColors(GifKDTree& tree, const PaletteWork& work)
{
    std::memset(tree.pal.colors, 0, sizeof(tree.pal.colors));
    const int leaves = tree.queue.count;
    const int parts = PartsFor(work.runner, tree.nodes[0].end);
    RunParts(work.runner, parts, [&](int part) {
        for (int k = 1 + part; k <= leaves; k += parts) {
            GifKDNode& node = tree.nodes[tree.queue.items[k].value];
            const GifRGBA* px = work.PixelsOf(tree.queue.items[k].value);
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
    });
}

// Four pixels at a time where the processor compares 16 bytes: a run of unchanged pixels,
// the common case between two frames of an animation, costs one test.
std::int64_t GifPickChangedPixels(const GifRGBA* last, const GifRGBA* image, GifRGBA* work,
                                  std::int64_t first, std::int64_t end)
{
    GifRGBA* out = work;
    std::int64_t i = first;
#if defined(__SSE2__)
    const __m128i colourBytes = _mm_set1_epi32(0x00ffffff);
    for (; i + 4 <= end; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + i));
        const __m128i same =
            _mm_cmpeq_epi32(_mm_and_si128(_mm_xor_si128(a, b), colourBytes), _mm_setzero_si128());
        const int mask = _mm_movemask_ps(_mm_castsi128_ps(same));
        if (mask == 0xf) continue;
        for (int k = 0; k < 4; ++k)
            if (!(mask & (1 << k))) *out++ = image[i + k];
    }
#endif
    for (; i < end; ++i)
        if (!GifRGBEqual(last[i], image[i])) *out++ = image[i];
    return out - work;
}

// Each part gathers its pixels to the front of its own range of the spare buffer, with their
// bounds, and the runs are then copied together in order.
void GifMakePalette(GifKDTree& tree, const GifRGBA* last, const GifRGBA* image, std::int64_t count,
                    int bitDepth, PaletteWork& work)
{
    tree.pal.bitDepth = bitDepth;
    tree.nodeCount = 0;
    tree.queue.count = 0;
    const int parts = PartsFor(work.runner, count);
    const bool gather = last && parts > 1;
    std::int64_t kept[kMaxParts];
    ChannelBounds bounds[kMaxParts];
    RunParts(work.runner, parts, [&](int k) {
        const std::int64_t first = PartStart(0, count, k, parts), end = PartStart(0, count, k + 1, parts);
        GifRGBA* to = (gather ? work.spare : work.px) + first;
        if (last)
            kept[k] = GifPickChangedPixels(last, image, to, first, end);
        else {
            std::memcpy(to, image + first, std::size_t(end - first) * sizeof(GifRGBA));
            kept[k] = end - first;
        }
        bounds[k] = BoundsOf(to, 0, kept[k]);
    });
    std::int64_t n = 0, at[kMaxParts];
    for (int k = 0; k < parts; ++k) {
        at[k] = n;
        n += kept[k];
    }
    if (gather)
        RunParts(work.runner, parts, [&](int k) {
            std::memcpy(work.px + at[k], work.spare + PartStart(0, count, k, parts),
                        std::size_t(kept[k]) * sizeof(GifRGBA));
        });
    ChannelBounds all;
    for (int k = 0; k < parts; ++k) all.Add(bounds[k]);
    GifAddNode(tree, 0, n, all);
    work.inSpare[0] = 0;
    GifSplitPalette(tree, work);
    GifAverageColors(tree, work);
}

// --- mapping pixels to palette indices; out is the frame buffer, also the previous image

void GifThresholdImage(bool hasLast, const GifRGBA* image, GifRGBA* out, std::int64_t first, std::int64_t end,
                       const GifPalette& pal, NearestCache& nearest)
{
    for (std::int64_t i = first; i < end; ++i) {
        const GifRGBA& p = image[i];
        if (hasLast && GifRGBEqual(p, out[i])) {
            out[i].a = 0;
            continue;
        }
        const int index = nearest.Find(p.r, p.g, p.b);
        out[i] = pal.colors[index];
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

// The code table: the code of each string known so far, keyed by the code of the string
// one shorter and the index that follows it. At most 4094 strings are known at a time, so an
// open-addressed table of twice that many slots stays half empty and small enough to live in
// the processor's nearest cache, and clearing it costs little.
class LzwTable {
public:
    LzwTable() { Clear(); }
    void Clear() { std::memset(m_slots, 0, sizeof(m_slots)); }

    // The code of string (prefix, index), or 0 when unknown; where it would go in slot.
    int Find(int prefix, int index, std::uint32_t*& slot)
    {
        const std::uint32_t key = std::uint32_t(prefix) << 8 | std::uint32_t(index);
        std::uint32_t at = (key * 2654435761u) >> (32 - kBits);
        for (;;) {
            std::uint32_t& s = m_slots[at];
            if (s == 0) {
                slot = &s;
                return 0;
            }
            if (s >> 12 == key) return int(s & 0xfff);
            at = (at + 1) & (kSlots - 1);
        }
    }
    // Codes are 1 to 4095: 0 marks an empty slot.
    static void Set(std::uint32_t* slot, int prefix, int index, int code)
    {
        *slot = (std::uint32_t(prefix) << 8 | std::uint32_t(index)) << 12 | std::uint32_t(code);
    }

private:
    static constexpr int kBits = 13;
    static constexpr std::uint32_t kSlots = 1u << kBits;
    std::uint32_t m_slots[kSlots];
};

// The frame's Graphic Control Extension, Image Descriptor, optional local colour table and
// LZW data from the indices in the fourth byte of image.
bool GifWriteLzwImage(GifWriter* writer, const GifRGBA* image, unsigned width, unsigned height,
                      unsigned delay, const GifPalette& pal, bool localTable)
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
    LzwTable table;

    const std::int64_t count = std::int64_t(width) * height;
    int current = image[0].a;
    for (std::int64_t i = 1; i < count; ++i) {
        const int p = image[i].a;
        std::uint32_t* slot = nullptr;
        const int next = table.Find(current, p, slot);
        if (next) {
            current = next;
            continue;
        }
        GifWriteCode(s, std::uint32_t(current), codeSize);
        LzwTable::Set(slot, current, p, ++maxCode);
        if (maxCode >= (1 << codeSize)) ++codeSize;
        if (maxCode == kDictCodes - 1) {
            GifWriteCode(s, std::uint32_t(clearCode), codeSize);
            table.Clear();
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

} // namespace

struct GifScratch {
    std::size_t pixels = 0; // of work and spare
    std::unique_ptr<GifRGBA[]> work, spare;
    int caches = 0; // nearest-colour caches in slotTable and cells
    std::unique_ptr<NearestCache::Slot[]> slotTable;
    std::unique_ptr<std::int32_t[]> cells;
};

namespace {

// The writer's buffers for a frame of the given pixels cut into parts; null when memory runs
// out, with the writer as it was.
GifScratch* ReserveScratch(GifWriter* writer, std::size_t pixels, int parts)
{
    if (!writer->scratch) writer->scratch = new (std::nothrow) GifScratch;
    GifScratch* s = writer->scratch;
    if (!s) return nullptr;
    if (s->pixels < pixels) {
        s->pixels = 0;
        s->work.reset();
        s->spare.reset();
        s->work = Allocate<GifRGBA>(pixels);
        s->spare = Allocate<GifRGBA>(pixels);
        if (!s->work || !s->spare) {
            s->work.reset();
            s->spare.reset();
            return nullptr;
        }
        s->pixels = pixels;
    }
    if (s->caches < parts) {
        s->caches = 0;
        s->slotTable = Allocate<NearestCache::Slot>(NearestCache::kSlots * std::size_t(parts));
        s->cells = Allocate<std::int32_t>(NearestCache::kCells * std::size_t(parts));
        if (!s->slotTable || !s->cells) return nullptr;
        s->caches = parts;
    }
    return s;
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
    delete writer->scratch;
    writer->scratch = nullptr;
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

void GifSetRunner(GifWriter* writer, GifRunner runner)
{
    if (writer) writer->runner = std::move(runner);
}

bool GifWriteFrame(GifWriter* writer, const GifRGBA* image, unsigned width, unsigned height, unsigned delay,
                   int bitDepth, bool dither)
{
    if (!CanWriteFrame(writer, image, width, height) || !ValidBitDepth(bitDepth)) return false;
    const std::int64_t count = std::int64_t(width) * height;
    // Dithering passes its error on from pixel to pixel, so it keeps to one part.
    const int parts = dither ? 1 : PartsFor(writer->runner, count);
    auto error = dither ? AllocateZeroed<std::int32_t>(std::size_t(count) * 4) : nullptr;
    std::unique_ptr<GifKDTree> tree(new (std::nothrow) GifKDTree);
    std::unique_ptr<SearchTree> search(new (std::nothrow) SearchTree);
    GifScratch* scratch = ReserveScratch(writer, std::size_t(count), parts);
    if ((dither && !error) || !tree || !search || !scratch) return false;
    if (!GifHandleSizeChange(writer, width, height)) return false;

    const bool hasLast = !writer->firstFrame && writer->deltaFrames;
    writer->firstFrame = false;
    PaletteWork work{scratch->work.get(), scratch->spare.get(), writer->runner, {}};
    GifMakePalette(*tree, hasLast && !dither ? writer->frameImage : nullptr, image, count, bitDepth, work);
    MakeSearchTree(*tree, *search);
    GifRGBA* out = writer->frameImage;
    RunParts(writer->runner, parts, [&](int k) {
        NearestCache nearest(*search, scratch->slotTable.get() + NearestCache::kSlots * std::size_t(k),
                             scratch->cells.get() + NearestCache::kCells * std::size_t(k));
        if (dither)
            GifDitherImage(hasLast, image, out, width, count, *tree, nearest, error.get());
        else
            GifThresholdImage(hasLast, image, out, PartStart(0, count, k, parts),
                              PartStart(0, count, k + 1, parts), tree->pal, nearest);
    });
    return GifWriteLzwImage(writer, writer->frameImage, width, height, delay, tree->pal, true);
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
    if (!GifHandleSizeChange(writer, width, height)) return false;

    const bool hasLast = !writer->firstFrame && writer->deltaFrames;
    writer->firstFrame = false;
    GifDeltaImage(hasLast, writer->deltaFrames, indices, writer->frameImage, count, *pal);
    return GifWriteLzwImage(writer, writer->frameImage, width, height, delay, *pal, localTable);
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
