// A canvas for the fill actions: one layer of a chosen kind (or a 32-bit layer
// whose mask is edited), its edited image read and written as plain words in its
// own coordinates, the composite as the fills see it, and a plain four-way search.
#pragma once

#include "_vazav/document/engine_raster.h"
#include "_vazav/fill/bucket_fill.h"
#include "_vazav/layer/layer_mask.h"
#include "tests/_vazav/edit/edit_test_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace zelk::test {

// 0 .. 4: 1-, 8-, 16-, 32-, 64-bit layers; 5: the mask of a 32-bit layer.
enum TFillTarget : int { T1 = 0, T8, T16, T32, T64, TMask };

inline TLayerType KindOf(int target)
{
    const TLayerType kinds[] = {Layer1Bpp, Layer8Bpp, Layer16Bpp, Layer32Bpp, Layer64Bpp, Layer32Bpp};
    return kinds[target];
}

inline const char* TargetName(int target)
{
    const char* names[] = {"1-bit", "8-bit", "16-bit", "32-bit", "64-bit", "mask"};
    return names[target];
}

struct NFillCanvas : NEditCanvas {
    int target;

    NFillCanvas(int t, int w, int h, int ox = 0, int oy = 0) : NEditCanvas(KindOf(t), w, h), target(t)
    {
        layer->SetOffset(ox, oy);
        if (t == TMask) {
            CVazavLayerMask* m = layer->CreateMask(CVazavLayerProp::OpMask);
            m->SetOffset(ox, oy);
            m->Img().Fill(TBpp16{0});
        }
        control.bucket.protect = false;
        doc.UpdateCopy();
    }
    int OfsX() const { return layer->OpOfsX(); }
    int OfsY() const { return layer->OpOfsY(); }
    int OpW() const { return target == TMask ? layer->Mask()->Width() : layer->Width(); }
    int OpH() const { return target == TMask ? layer->Mask()->Height() : layer->Height(); }

    // The edited image's pixel as a word; 0 outside.
    uint64_t Get(int x, int y) const
    {
        switch (target) {
        case T1: return TilePixel(layer->Img1(), x, y).v;
        case T8: return TilePixel(layer->Img8(), x, y).v;
        case T16: return TilePixel(layer->Img16(), x, y).v;
        case T32: return TilePixel(layer->Img32(), x, y).argb;
        case T64: return TilePixel(layer->Img64(), x, y).argb;
        default: return TilePixel(layer->Mask()->Img(), x, y).v;
        }
    }
    // Line art: full ink of the kind (opaque black for colour).
    void Ink(int x, int y)
    {
        switch (target) {
        case T1: Poke(layer->Img1(), x, y, TBpp1{1}); break;
        case T8: Poke(layer->Img8(), x, y, TBpp8{255}); break;
        case T16: Poke(layer->Img16(), x, y, TBpp16{65535}); break;
        case T32: Poke(layer->Img32(), x, y, MakeBpp32(0xFF000000u)); break;
        case T64: Poke(layer->Img64(), x, y, MakeBpp64(0xFFFF000000000000ull)); break;
        default: Poke(layer->Mask()->Img(), x, y, TBpp16{65535}); break;
        }
    }
    void InkRect(const NRECT& r)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Ink(x, y);
    }
    // The outline of r, one pixel wide.
    void InkFrame(const NRECT& r)
    {
        InkRect(NRECT(r.x, r.y, r.width, 1));
        InkRect(NRECT(r.x, r.y + r.height - 1, r.width, 1));
        InkRect(NRECT(r.x, r.y, 1, r.height));
        InkRect(NRECT(r.x + r.width - 1, r.y, 1, r.height));
    }
    std::vector<uint64_t> Snapshot() const
    {
        std::vector<uint64_t> v(size_t(OpW()) * size_t(OpH()));
        for (int y = 0; y < OpH(); ++y)
            for (int x = 0; x < OpW(); ++x) v[size_t(y) * size_t(OpW()) + size_t(x)] = Get(x, y);
        return v;
    }
    // Canvas-sized words: the edited image placed at its offset (0 outside it).
    std::vector<uint64_t> Placed() const
    {
        const int W = doc.Width(), H = doc.Height();
        std::vector<uint64_t> v(size_t(W) * size_t(H), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) v[size_t(y) * size_t(W) + size_t(x)] = Get(x - OfsX(), y - OfsY());
        return v;
    }
    // The composite as the canvas-reference fills read it.
    std::vector<uint64_t> Composite()
    {
        CRasterizeOption opt;
        opt.solo = doc.SoloMode();
        opt.noHalftone = true;
        opt.bgColor = MakeBpp32(0);
        CImageTile<CImage32> flat;
        flat.Resize(doc.Width(), doc.Height());
        doc.Raster()->Rasterize(&flat, &opt);
        const int W = doc.Width(), H = doc.Height();
        std::vector<uint64_t> v(size_t(W) * size_t(H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) v[size_t(y) * size_t(W) + size_t(x)] = TilePixel(flat, x, y).argb;
        return v;
    }
};

// The four-way connected pixels of w x h words equal to the seed's.
inline std::vector<char> PlainRegion(const std::vector<uint64_t>& v, int w, int h, int sx, int sy)
{
    std::vector<char> in(v.size(), 0);
    const uint64_t ref = v[size_t(sy) * size_t(w) + size_t(sx)];
    std::vector<int> stack{sy * w + sx};
    in[size_t(stack[0])] = 1;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % w, y = i / w;
        const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& q : nb) {
            if (q[0] < 0 || q[1] < 0 || q[0] >= w || q[1] >= h) continue;
            const size_t j = size_t(q[1]) * size_t(w) + size_t(q[0]);
            if (in[j] || v[j] != ref) continue;
            in[j] = 1;
            stack.push_back(int(j));
        }
    }
    return in;
}

// Pixels of the edited image that differ from before, as a canvas-sized map.
inline std::vector<char> ChangedOnCanvas(const NFillCanvas& c, const std::vector<uint64_t>& before)
{
    const int W = c.doc.Width(), H = c.doc.Height();
    std::vector<char> out(size_t(W) * size_t(H), 0);
    for (int y = 0; y < c.OpH(); ++y)
        for (int x = 0; x < c.OpW(); ++x) {
            if (c.Get(x, y) == before[size_t(y) * size_t(c.OpW()) + size_t(x)]) continue;
            const int cx = x + c.OfsX(), cy = y + c.OfsY();
            if (cx >= 0 && cy >= 0 && cx < W && cy < H)
                out[size_t(cy) * size_t(W) + size_t(cx)] = 1;
            else
                out[0] = 2; // a change off the canvas: never expected
        }
    return out;
}

inline int Count(const std::vector<char>& m)
{
    int n = 0;
    for (char c : m) n += c != 0;
    return n;
}

// The region grown (r > 0) or shrunk (r < 0) by a square of side 2|r| + 1.
inline std::vector<char> Grown(const std::vector<char>& m, int w, int h, int r)
{
    std::vector<char> out(m.size(), 0);
    const int a = r < 0 ? -r : r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool any = false, all = true;
            for (int dy = -a; dy <= a; ++dy)
                for (int dx = -a; dx <= a; ++dx) {
                    const int px = x + dx, py = y + dy;
                    const bool v =
                        px >= 0 && py >= 0 && px < w && py < h && m[size_t(py) * size_t(w) + size_t(px)];
                    any = any || v;
                    all = all && v;
                }
            out[size_t(y) * size_t(w) + size_t(x)] = r > 0 ? any : all;
        }
    return out;
}

} // namespace zelk::test
