// libpng as the yardstick of the document readers: a 32-bit tiled image's pixels as
// an 8-bit RGBA PNG in memory (libpng's default compression and filters), and the
// decode of such a PNG back into rows with libpng's own API. Only with MH_PEER_PNG.
#pragma once

#if MH_PEER_PNG

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zelk::bench {

using PngBytes = std::vector<unsigned char>;

namespace png_detail {

struct NReadCursor {
    const PngBytes* png = nullptr;
    size_t pos = 0;
};

inline void Append(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<PngBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

inline void NoFlush(png_structp) {}

inline void Take(png_structp png, png_bytep data, png_size_t n)
{
    auto* in = static_cast<NReadCursor*>(png_get_io_ptr(png));
    if (in->pos + n > in->png->size()) png_error(png, "short PNG");
    std::memcpy(data, in->png->data() + in->pos, n);
    in->pos += n;
}

} // namespace png_detail

// Empty when libpng fails. Our pixels are 0xAARRGGBB words, blue first in memory.
inline PngBytes EncodePng(const CImageTile<CImage32>& image)
{
    CImage32 plain;
    if (!image.Export(&plain)) return {};
    PngBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, png_detail::Append, png_detail::NoFlush);
    png_set_IHDR(png, info, png_uint_32(plain.Width()), png_uint_32(plain.Height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < plain.Height(); ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(plain.PixelAddress(0, y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Decodes into pixels (width * height * 4 bytes, blue first); false when libpng fails.
// grow(n) gives the n bytes the image is decoded into.
template <class Grow>
bool DecodePngInto(const PngBytes& bytes, Grow&& grow)
{
    png_detail::NReadCursor cursor{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, png_detail::Take);
    png_read_info(png, info);
    png_set_bgr(png);
    const size_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    unsigned char* pixels = grow(w * h * 4);
    rows.resize(h);
    for (size_t y = 0; y < h; ++y) rows[y] = pixels + y * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

inline bool DecodePng(const PngBytes& bytes, std::vector<unsigned char>& pixels)
{
    return DecodePngInto(bytes, [&](size_t n) {
        pixels.resize(n);
        return pixels.data();
    });
}

// Every PNG decoded at once, each on a thread of its own into an image of its own,
// allocated by the decode as a program reading the file allocates it (not cleared
// first); false when libpng fails on one.
inline bool DecodePngsOnThreads(const std::vector<PngBytes>& pngs,
                                std::vector<std::unique_ptr<unsigned char[]>>& pixels)
{
    pixels.resize(pngs.size());
    std::vector<char> ok(pngs.size(), 0);
    std::vector<std::thread> threads;
    threads.reserve(pngs.size());
    for (size_t i = 0; i < pngs.size(); ++i)
        threads.emplace_back([&, i] {
            ok[i] = DecodePngInto(pngs[i], [&](size_t n) {
                pixels[i].reset(new unsigned char[n]);
                return pixels[i].get();
            });
        });
    bool all = true;
    for (size_t i = 0; i < threads.size(); ++i) {
        threads[i].join();
        all = all && ok[i];
    }
    return all;
}

// ours() then peer() in every iteration, so that both see the same machine, after
// between(), untimed, which drops what the last turns made; the iteration time is
// ours, and the counters give the peer's time per iteration (as peerName_ms) and the
// ratio of our total time over the peer's. Each returns false on a failure, which
// ends the run with the error given.
template <class Ours, class Peer, class Between>
void RunInTurnsWithPeer(benchmark::State& state, const char* peerName, Ours&& ours, Peer&& peer,
                        Between&& between)
{
    using Clock = std::chrono::steady_clock;
    double oursTotal = 0, peerTotal = 0;
    for (auto _ : state) {
        between();
        const Clock::time_point t0 = Clock::now();
        if (!ours()) state.SkipWithError("our run failed");
        const Clock::time_point t1 = Clock::now();
        if (!peer()) state.SkipWithError("the peer's run failed");
        const Clock::time_point t2 = Clock::now();
        const double mine = std::chrono::duration<double>(t1 - t0).count();
        oursTotal += mine;
        peerTotal += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(mine);
    }
    const double n = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters[std::string(peerName) + "_ms"] = benchmark::Counter(peerTotal * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(peerTotal > 0 ? oursTotal / peerTotal : 0);
}

} // namespace zelk::bench

#endif
