// Helpers for the native-format pixel tests: packs written through a real file, little-endian words, the tile records of a pack, packs laid
// out by hand, and the libraries' own compressors and decompressors.
#pragma once

#include "tests/zelk/core/thread_settings_test_util.h"
#include "zelk/core/file.h"

#include <QDir>
#include <QTemporaryDir>

#include <snappy.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zelk::test {

using Bytes = std::vector<uint8_t>;

inline uint32_t WordAt(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

inline void PutWord(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

inline Bytes ReadAll(const std::wstring& path)
{
    Bytes out;
    FILE* f = NFOpen(path, L"rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

// What write(CFileSeek*) puts into a fresh file; *ok receives its result.
template <class F>
Bytes WrittenBytes(F write, bool* ok = nullptr)
{
    QTemporaryDir dir;
    const std::wstring path = QDir(dir.path()).filePath("pack.bin").toStdWString();
    CFileSeek file;
    if (!file.OpenWrite(path)) return {};
    const bool result = write(&file);
    file.Close();
    if (ok) *ok = result && !file.WriteFailed();
    return ReadAll(path);
}

struct TileRecord {
    uint32_t x, y, method, size;
    size_t offset;  // of the record's head, from the pack's start
};

// The records of a well-formed pack, in file order.
inline std::vector<TileRecord> Records(const Bytes& pack)
{
    std::vector<TileRecord> out;
    if (pack.size() < 8) return out;
    const uint32_t n = WordAt(pack, 0);
    size_t at = 8;
    for (uint32_t i = 0; i < n && at + 16 <= pack.size(); ++i) {
        TileRecord r{WordAt(pack, at), WordAt(pack, at + 4), WordAt(pack, at + 8),
                     WordAt(pack, at + 12), at};
        out.push_back(r);
        at += 16 + (r.size + 3) / 4 * 4;
    }
    return out;
}

// raw as a zlib stream and as a raw snappy block, made by the libraries themselves.
inline Bytes ZlibStream(const Bytes& raw)
{
    uLongf n = compressBound(uLong(raw.size()));
    Bytes out(n);
    compress2(out.data(), &n, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION);
    out.resize(n);
    return out;
}

inline Bytes SnappyBlock(const Bytes& raw)
{
    std::string s;
    snappy::Compress(reinterpret_cast<const char*>(raw.data()), raw.size(), &s);
    return Bytes(s.begin(), s.end());
}

// One tile record with its padding, and the pack's head.
inline void PutRecord(Bytes& pack, uint32_t x, uint32_t y, uint32_t method, const Bytes& data)
{
    PutWord(pack, x);
    PutWord(pack, y);
    PutWord(pack, method);
    PutWord(pack, uint32_t(data.size()));
    pack.insert(pack.end(), data.begin(), data.end());
    while (pack.size() % 4) pack.push_back(0);
}

inline Bytes Head(uint32_t count, uint32_t size = 128)
{
    Bytes b;
    PutWord(b, count);
    PutWord(b, size);
    return b;
}

// A record's data decompressed by the libraries themselves; empty on failure.
inline Bytes Inflate(const Bytes& pack, const TileRecord& r, size_t expected)
{
    Bytes out(expected + 16);
    const uint8_t* src = pack.data() + r.offset + 16;
    if (r.method == 0) {
        uLongf n = uLongf(out.size());
        if (uncompress(out.data(), &n, src, uLong(r.size)) != Z_OK) return {};
        out.resize(n);
        return out;
    }
    std::string s;
    if (!snappy::Uncompress(reinterpret_cast<const char*>(src), r.size, &s)) return {};
    return Bytes(s.begin(), s.end());
}

}  // namespace zelk::test
