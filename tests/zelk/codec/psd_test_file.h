// PSD files built byte by byte for the codec tests, a private temporary folder, an
// outside-program runner, and a PackBits coder of the tests' own (the format's plain
// rule: literal packets of up to 128 bytes), so expectations never come from the
// codec under test.
#pragma once

#include "zelk/core/image_tile.h"

#include "tests/zelk/codec/codec_test_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <type_traits>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zelk::test {

// One pixel of a tiled image through its line buffer, as the codec itself reads it.
template <class TTile>
void TileSet(TTile& tile, int x, int y, typename TTile::PixelType v)
{
    auto* line = tile.CachePush(tile.CacheMT(0, y), 0, y, tile.Width());
    if (!line || x < 0 || x >= tile.Width()) return;
    if constexpr (std::is_same<typename TTile::PixelType, TBpp1>::value) {
        line[x >> 3] = uint8_t((line[x >> 3] & ~(1u << (x & 7))) | ((v.v & 1u) << (x & 7)));
    } else {
        line[x] = v;
    }
    tile.CachePop(line, 0, y, tile.Width());
}

template <class TTile>
typename TTile::PixelType TileGet(const TTile& tile, int x, int y)
{
    typename TTile::PixelType a, b, c, d;
    tile.PixelGet2x2(x, y, &a, &b, &c, &d);
    return a;
}

using PsdBytes = std::vector<uint8_t>;

inline void PutU8(PsdBytes& b, unsigned v) { b.push_back(uint8_t(v)); }
inline void PutText(PsdBytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
inline void PutBytes(PsdBytes& b, const PsdBytes& s) { b.insert(b.end(), s.begin(), s.end()); }

// Literal packets only: the simplest coding any reader must accept.
inline PsdBytes PackLiteral(const uint8_t* p, size_t n)
{
    PsdBytes out;
    for (size_t i = 0; i < n; i += 128) {
        const size_t k = std::min<size_t>(128, n - i);
        out.push_back(uint8_t(k - 1));
        out.insert(out.end(), p + i, p + i + k);
    }
    return out;
}

// Plain PackBits decoding; false on a packet past the input or the output size.
inline bool UnpackPlain(const uint8_t* p, size_t n, size_t want, PsdBytes& out)
{
    size_t i = 0;
    while (i < n && out.size() < want) {
        const int h = int(int8_t(p[i++]));
        if (h >= 0) {
            if (i + size_t(h) + 1 > n) return false;
            out.insert(out.end(), p + i, p + i + h + 1);
            i += size_t(h) + 1;
        } else if (h != -128) {
            if (i >= n) return false;
            out.insert(out.end(), size_t(1 - h), p[i++]);
        }
    }
    return out.size() == want && i == n;
}

struct NPsdResource {
    int id = 0;
    PsdBytes data;
};

// One resource block: "8BIM", id, an empty name padded to even, size, data padded to even.
inline void PutResource(PsdBytes& b, const NPsdResource& r)
{
    PutText(b, "8BIM");
    PutU16(b, unsigned(r.id));
    PutU16(b, 0);
    PutU32(b, uint32_t(r.data.size()));
    PutBytes(b, r.data);
    if (r.data.size() & 1) PutU8(b, 0);
}

// A flattened file: planes hold rowBytes x height bytes each.
struct NPsdFlat {
    int width = 1, height = 1, depth = 8, mode = 3;
    int channels = -1; // -1: the number of planes
    bool rle = false;
    std::vector<PsdBytes> planes;
    PsdBytes colorData;
    std::vector<NPsdResource> resources;
    PsdBytes layerSection;

    int RowBytes() const { return mode == 0 && depth == 1 ? (width + 7) / 8 : width; }

    PsdBytes Build() const
    {
        PsdBytes b;
        PutText(b, "8BPS");
        PutU16(b, 1);
        b.insert(b.end(), 6, 0);
        PutU16(b, unsigned(channels < 0 ? int(planes.size()) : channels));
        PutU32(b, uint32_t(height));
        PutU32(b, uint32_t(width));
        PutU16(b, unsigned(depth));
        PutU16(b, unsigned(mode));
        PutU32(b, uint32_t(colorData.size()));
        PutBytes(b, colorData);
        PsdBytes res;
        for (const auto& r : resources) PutResource(res, r);
        PutU32(b, uint32_t(res.size()));
        PutBytes(b, res);
        PutU32(b, uint32_t(layerSection.size()));
        PutBytes(b, layerSection);
        PutU16(b, rle ? 1 : 0);
        const size_t rb = size_t(RowBytes());
        if (!rle) {
            for (const auto& p : planes) PutBytes(b, p);
            return b;
        }
        std::vector<PsdBytes> rows;
        for (const auto& p : planes)
            for (int y = 0; y < height; ++y) rows.push_back(PackLiteral(p.data() + size_t(y) * rb, rb));
        for (const auto& r : rows) PutU16(b, unsigned(r.size()));
        for (const auto& r : rows) PutBytes(b, r);
        return b;
    }
};

class CPsdTempDir {
public:
    CPsdTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mh-psd-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~CPsdTempDir()
    {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    bool Ok() const { return !m_path.empty(); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    std::wstring WFile(const std::string& name) const
    {
        return std::filesystem::path(File(name)).wstring();
    }
    std::wstring Write(const std::string& name, const PsdBytes& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return WFile(name);
    }
    PsdBytes Read(const std::string& name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        return PsdBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};

inline const char* kMagick = "/usr/bin/convert-im6.q16";
inline const char* kPython = "/usr/bin/python3";

// Runs a shell command and returns its standard output; *ok says whether it exited 0.
inline std::string RunCapture(const std::string& command, bool* ok)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        *ok = false;
        return out;
    }
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    *ok = pclose(p) == 0;
    return out;
}

inline bool HavePsdTools()
{
    bool ok = false;
    RunCapture(std::string(kPython) + " -c 'import psd_tools' 2>/dev/null", &ok);
    return ok;
}

} // namespace zelk::test
