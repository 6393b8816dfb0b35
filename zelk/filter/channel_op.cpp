#include "zelk/filter/channel_op.h"

#include "zelk/filter/filter_info.h"
#include "zelk/filter/tile_walk.h"

namespace zelk {

namespace {

constexpr int SOURCES = 12;

template <class T>
class CFilterChannelOpThread {
public:
    using P = typename CImageTile<T>::PixelType;
    struct Param {
        T* tile = nullptr;
        int a = 0, r = 1, g = 2, b = 3;
    };

    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        using C = decltype(P{}.a);
        constexpr unsigned M = sizeof(C) == 1 ? 255u : 65535u;
        const int sa = Source(p.a, 0), sr = Source(p.r, 1), sg = Source(p.g, 2), sb = Source(p.b, 3);
        for (int y = 0; y < IMAGE_TILE_SIZE; ++y) {
            P* row = p.tile->PixelAddress(0, y);
            for (int x = 0; x < IMAGE_TILE_SIZE; ++x) {
                const P c = row[x];
                const unsigned avg = (unsigned(c.r) + c.g + c.b) / 3;
                const unsigned v[SOURCES] = {c.a,     c.r,     c.g, c.b, M - c.a, M - c.r,
                                             M - c.g, M - c.b, 0,   M,   avg,     M - avg};
                P out;
                out.a = C(v[sa]);
                out.r = C(v[sr]);
                out.g = C(v[sg]);
                out.b = C(v[sb]);
                row[x] = out;
            }
        }
    }

private:
    static int Source(int selector, int own) { return selector >= 0 && selector < SOURCES ? selector : own; }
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
