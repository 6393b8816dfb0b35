#include "zelk/filter/channel_op.h"

#include "zelk/filter/filter_info.h"
#include "zelk/filter/tile_walk.h"

#include <cstdint>

namespace zelk {

namespace {

constexpr int SOURCES = 12;

// Each output channel reads one channel field out of the pixel word or out of a
// word holding only the average (whose field above it is 0), and flips it with M
// for the inverses: M - v is v ^ M for a full-width channel. So a pixel costs
// shifts and masks in registers, whatever the selectors.
struct NChannelSource {
    bool average = false;
    int shift = 0;
    uint64_t flip = 0;
};

template <class T>
class CFilterChannelOpThread {
public:
    using P = typename CImageTile<T>::PixelType;
    using C = decltype(P{}.a);
    static constexpr int BITS = 8 * int(sizeof(C));
    static constexpr uint64_t M = (uint64_t(1) << BITS) - 1;

    struct Param {
        T* tile = nullptr;
        int a = 0, r = 1, g = 2, b = 3;
    };

    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        const NChannelSource sa = Source(p.a, 3), sr = Source(p.r, 2), sg = Source(p.g, 1), sb = Source(p.b, 0);
        for (int y = 0; y < IMAGE_TILE_SIZE; ++y) {
            P* row = p.tile->PixelAddress(0, y);
            for (int x = 0; x < IMAGE_TILE_SIZE; ++x) {
                const uint64_t word = row[x].argb;
                const uint64_t average = (uint64_t(row[x].r) + row[x].g + row[x].b) / 3;
                const uint64_t out = Field(sa, word, average) << (3 * BITS) | Field(sr, word, average) << (2 * BITS) |
                                     Field(sg, word, average) << BITS | Field(sb, word, average);
                row[x].argb = decltype(row[x].argb)(out);
            }
        }
    }

private:
    static uint64_t Field(const NChannelSource& s, uint64_t word, uint64_t average)
    {
        return (((s.average ? average : word) >> s.shift) & M) ^ s.flip;
    }
    // own: the output channel's field, 3 alpha .. 0 blue.
    static NChannelSource Source(int selector, int own)
    {
        if (selector < 0 || selector >= SOURCES) selector = 3 - own;
        NChannelSource s;
        s.flip = (selector >= 4 && selector <= 7) || selector == 9 || selector == 11 ? M : 0;
        if (selector < 8) {
            s.shift = (3 - selector % 4) * BITS;
        } else {
            s.average = true;
            s.shift = selector <= 9 ? BITS : 0;
        }
        return s;
    }
};

template <class T>
bool ChannelOp(CFilterInfo* info, CImageTile<T>* layer, int a, int r, int g, int b)
{
    if (!info || !layer) return false;
    using Thread = CFilterChannelOpThread<T>;
    return RunStagedTiles<Thread>(*info, *layer,
                                  [&](T* tile, int, int) { return typename Thread::Param{tile, a, r, g, b}; });
}

} // namespace

bool FilterChannelOp(CFilterInfo* info, CImageTile<CImage32>* layer, int a, int r, int g, int b)
{
    return ChannelOp(info, layer, a, r, g, b);
}
bool FilterChannelOp(CFilterInfo* info, CImageTile<CImage64>* layer, int a, int r, int g, int b)
{
    return ChannelOp(info, layer, a, r, g, b);
}

} // namespace zelk
