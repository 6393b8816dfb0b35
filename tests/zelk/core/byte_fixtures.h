// Byte payloads for the compression and container tests.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

namespace zelk::test {

using Bytes = std::vector<unsigned char>;

// Bytes from a fixed LCG: incompressible enough to make a zlib stream longer than its input.
inline Bytes Noise(size_t n, uint32_t seed)
{
    Bytes b(n);
    for (auto& v : b) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<unsigned char>(seed >> 24);
    }
    return b;
}

// A repeated text line: compresses well.
inline Bytes Text(size_t n, const std::string& line = "the quick brown fox jumps over the lazy dog 0123456789\n")
{
    Bytes b;
    while (b.size() < n) b.push_back(static_cast<unsigned char>(line[b.size() % line.size()]));
    return b;
}

// The reference stream: Qt's compressed format is a 4-byte big-endian length and then
// the zlib stream.
inline Bytes QtStream(const Bytes& data)
{
    const QByteArray q = qCompress(data.data(), int(data.size()), -1);
    return Bytes(q.begin() + 4, q.end());
}

} // namespace zelk::test
