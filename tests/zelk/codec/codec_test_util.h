// What the image codec tests share: a private temporary folder, outside programs
// run through the shell with their output captured, ImageMagick's RGBA reading of
// a file, and a PNG chunk builder of its own (zlib's compress and crc32) for
// fixtures that the codec under test did not write.
#pragma once

#include "zelk/core/image.h"

#include "tests/zelk/core/file_test_util.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zelk::test {

using NBytes = std::vector<unsigned char>;

inline bool HaveProgram(const char* path) { return access(path, X_OK) == 0; }
inline const char* Magick() { return "/usr/bin/convert-im6.q16"; }

inline std::string SuitePath(const std::string& name)
{
    return "/usr/share/go-1.19/src/image/png/testdata/pngsuite/" + name;
}
inline std::string GoPngTestdata(const std::string& name)
{
    return "/usr/share/go-1.19/src/image/png/testdata/" + name;
}

// The command's standard output; ok false when it could not run or exited non-zero.
inline std::string RunProgram(const std::string& cmd, bool* ok = nullptr)
{
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        if (ok) *ok = false;
        return out;
    }
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int rc = pclose(pipe);
    if (ok) *ok = rc == 0;
    return out;
}

inline NBytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return NBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool WriteBytes(const std::string& path, const NBytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// ImageMagick's pixels of a file as 0xAARRGGBB, 16-bit samples rounded to v / 257.
// The samples are taken as stored: a grey image whose gamma is 1 is not turned
// into sRGB on the way out.
inline bool MagickPixels(const std::string& file, int w, int h, std::vector<uint32_t>& out,
                         const std::string& extra = "")
{
    bool ok = false;
    const std::string raw =
        RunProgram(std::string(Magick()) + " '" + file + "' -set colorspace sRGB " + extra + " -endian MSB -depth 16 rgba:- 2>/dev/null", &ok);
    if (!ok || raw.size() != size_t(w) * size_t(h) * 8) return false;
    out.resize(size_t(w) * size_t(h));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
    auto sample = [&](size_t i) {
        // The 16-bit samples come most significant byte first.
        const unsigned v = unsigned(p[2 * i]) << 8 | p[2 * i + 1];
        return (v + 128) / 257;
    };
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = sample(4 * i + 3) << 24 | sample(4 * i) << 16 | sample(4 * i + 1) << 8 | sample(4 * i + 2);
    return true;
}

// ---- a PNG builder of the tests' own ----

inline void PutU32(NBytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline void PutU16(NBytes& b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

struct NPngBuilder {
    NBytes bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

    NPngBuilder& Chunk(const char* type, const NBytes& data)
    {
        PutU32(bytes, uint32_t(data.size()));
        const size_t start = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        PutU32(bytes, uint32_t(crc32(0, bytes.data() + start, uInt(bytes.size() - start))));
        return *this;
    }
    NPngBuilder& Ihdr(uint32_t w, uint32_t h, int depth = 8, int type = 6, int interlace = 0)
    {
        NBytes d;
        PutU32(d, w);
        PutU32(d, h);
        d.push_back(uint8_t(depth));
        d.push_back(uint8_t(type));
        d.push_back(0);
        d.push_back(0);
        d.push_back(uint8_t(interlace));
        return Chunk("IHDR", d);
    }
    NPngBuilder& Actl(uint32_t frames, uint32_t plays = 0)
    {
        NBytes d;
        PutU32(d, frames);
        PutU32(d, plays);
        return Chunk("acTL", d);
    }
    NPngBuilder& Fctl(uint32_t seq, uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint16_t num, uint16_t den,
                      int dispose = 0, int blend = 0)
    {
        NBytes d;
        for (uint32_t v : {seq, w, h, x, y}) PutU32(d, v);
        PutU16(d, num);
        PutU16(d, den);
        d.push_back(uint8_t(dispose));
        d.push_back(uint8_t(blend));
        return Chunk("fcTL", d);
    }
    NPngBuilder& Idat(const NBytes& z) { return Chunk("IDAT", z); }
    NPngBuilder& Fdat(uint32_t seq, const NBytes& z)
    {
        NBytes d;
        PutU32(d, seq);
        d.insert(d.end(), z.begin(), z.end());
        return Chunk("fdAT", d);
    }
    NPngBuilder& Iend() { return Chunk("IEND", {}); }
};

inline NBytes Deflate(const NBytes& raw)
{
    uLongf n = compressBound(uLong(raw.size()));
    NBytes out(n);
    compress2(out.data(), &n, raw.data(), uLong(raw.size()), 6);
    out.resize(n);
    return out;
}

// Filter-None RGBA rows of 0xAARRGGBB pixels, compressed.
inline NBytes RgbaRows(const std::vector<uint32_t>& px, int w, int h)
{
    NBytes raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
            raw.push_back(uint8_t(p >> 16));
            raw.push_back(uint8_t(p >> 8));
            raw.push_back(uint8_t(p));
            raw.push_back(uint8_t(p >> 24));
        }
    }
    return Deflate(raw);
}

inline std::vector<uint32_t> Pixels(const CImage32& image)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) out.push_back(image.PixelGet(x, y).argb);
    return out;
}

inline CImage32 MakeImage(int w, int h, const std::vector<uint32_t>& px)
{
    CImage32 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.PixelSet(x, y, MakeBpp32(px[size_t(y) * size_t(w) + size_t(x)]));
    return image;
}

} // namespace zelk::test
