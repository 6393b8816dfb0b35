// ImageMagick as the judge of the filter tests: images go out as PPM files into a
// private temporary folder, the program filters them, and its 16-bit output is read
// back. Tests skip when the program is not installed.
#pragma once

#include <unistd.h>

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

} // namespace zelk::test
