// ImageMagick as the judge of the filter tests: images go out as PPM files into a
// private temporary folder, the program filters them, and its 16-bit output is read
// back. Tests skip when the program is not installed.
#pragma once

#include "zelk/core/image_tile.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zelk::test {

inline const char* MagickPath() { return "/usr/bin/convert-im6.q16"; }
inline bool HaveMagick() { return access(MagickPath(), X_OK) == 0; }

// Three channels a pixel, row by row, at maxval 255 or 65535.
struct NRgbImage {
    int w = 0, h = 0, maxval = 255;
    std::vector<uint16_t> v;
    uint16_t& At(int x, int y, int c) { return v[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)]; }
    uint16_t At(int x, int y, int c) const { return v[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)]; }
};

inline NRgbImage MakeRgb(int w, int h, int maxval)
{
    NRgbImage img;
    img.w = w;
    img.h = h;
    img.maxval = maxval;
    img.v.assign(size_t(w) * size_t(h) * 3, 0);
    return img;
}

class CMagickDir {
public:
    CMagickDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mh-filter-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~CMagickDir()
    {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    bool Ok() const { return !m_path.empty(); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    bool Write(const std::string& name, const NRgbImage& img) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out << "P6\n" << img.w << " " << img.h << "\n" << img.maxval << "\n";
        for (uint16_t s : img.v) {
            if (img.maxval > 255) out.put(char(s >> 8));
            out.put(char(s & 0xff));
        }
        return bool(out);
    }

    // A PPM of maxval 65535, as the program writes it with -depth 16.
    bool Read(const std::string& name, NRgbImage& img) const
    {
        std::ifstream in(File(name), std::ios::binary);
        std::string magic;
        int w = 0, h = 0, maxval = 0;
        in >> magic >> w >> h >> maxval;
        in.get();
        if (!in || magic != "P6" || maxval != 65535 || w <= 0 || h <= 0) return false;
        img = MakeRgb(w, h, maxval);
        for (uint16_t& s : img.v) {
            const int hi = in.get(), lo = in.get();
            s = uint16_t((hi << 8) | lo);
        }
        return bool(in);
    }

    // convert <in> <args> -depth 16 <out>, in this folder.
    bool Run(const std::string& in, const std::string& args, const std::string& out) const
    {
        const std::string cmd = std::string(MagickPath()) + " -limit memory 4GiB '" + File(in) + "' " + args +
                                " -depth 16 'PPM:" + File(out) + "' 2>/dev/null";
        return std::system(cmd.c_str()) == 0;
    }

private:
    std::string m_path;
};

// "(2n+1)x1:w[n],...,w[0],...,w[n]" for the given weights, across or (down) "1x(2n+1)".
inline std::string MagickKernel(const std::vector<int>& w, bool down)
{
    const int n = int(w.size()) - 1;
    std::string k = down ? "1x" + std::to_string(2 * n + 1) + ":" : std::to_string(2 * n + 1) + "x1:";
    for (int j = -n; j <= n; ++j) {
        k += std::to_string(w[size_t(j < 0 ? -j : j)]);
        if (j < n) k += ",";
    }
    return "'" + k + "'";
}

// The side of the compared images: small keeps the tests quick.
constexpr int MAGICK_SIDE = 96;

enum class TPattern { Gradient, Edges, Noise };

// Channel c of pixel (x, y) at 8 bits.
inline int PatternValue(TPattern p, int x, int y, int c, uint32_t& seed)
{
    switch (p) {
    case TPattern::Gradient: {
        const int ramps[3] = {x * 255 / (MAGICK_SIDE - 1), y * 255 / (MAGICK_SIDE - 1), (x + y) * 255 / (2 * MAGICK_SIDE - 2)};
        return ramps[c];
    }
    case TPattern::Edges: {
        const bool on = ((x / 7) + (y / 11) + c) % 2 == 0;
        return on ? 230 - 40 * c : 10 + 30 * c;
    }
    case TPattern::Noise:
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 24);
    }
    return 0;
}

inline NRgbImage Pattern(TPattern p, int side, int maxval)
{
    NRgbImage img = MakeRgb(side, side, maxval);
    uint32_t seed = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = PatternValue(p, x, y, c, seed);
                img.At(x, y, c) = uint16_t(maxval > 255 ? v * 257 + (x * 31 + y * 17 + c) % 200 : v);
            }
    return img;
}

template <class T>
void Load(CImageTile<T>& tiled, const NRgbImage& img)
{
    ASSERT_TRUE(tiled.Resize(img.w, img.h));
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            typename CImageTile<T>::PixelType p;
            p.r = decltype(p.r)(img.At(x, y, 0));
            p.g = decltype(p.g)(img.At(x, y, 1));
            p.b = decltype(p.b)(img.At(x, y, 2));
            p.a = decltype(p.a)(img.maxval);
            Put(tiled, x, y, p);
        }
}

template <class P>
int Channel(P p, int c)
{
    return c == 0 ? p.r : c == 1 ? p.g : p.b;
}

struct NRange {
    double lo = 1e9, hi = -1e9;
    void Add(double d)
    {
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
};

// ours - theirs over the pixels at least margin from the border; theirs is 16-bit,
// scaled to ours by scale.
template <class T>
NRange Difference(CImageTile<T>& ours, const NRgbImage& theirs, int margin, double scale)
{
    NRange r;
    for (int y = margin; y < theirs.h - margin; ++y)
        for (int x = margin; x < theirs.w - margin; ++x) {
            const auto p = Get(ours, x, y);
            for (int c = 0; c < 3; ++c) r.Add(Channel(p, c) - theirs.At(x, y, c) / scale);
        }
    return r;
}

// Skips without the program; asks it through a private folder.
class MagickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
        ASSERT_TRUE(dir.Ok());
    }
    // The program's 16-bit answer for in under args.
    void Theirs(const NRgbImage& in, const std::string& args, NRgbImage& out)
    {
        ASSERT_TRUE(dir.Write("in.ppm", in));
        ASSERT_TRUE(dir.Run("in.ppm", args, "out.ppm"));
        ASSERT_TRUE(dir.Read("out.ppm", out));
    }
    CMagickDir dir;
};
template <class P>
class MagickParamTest : public MagickTest, public ::testing::WithParamInterface<P> {};

} // namespace zelk::test
