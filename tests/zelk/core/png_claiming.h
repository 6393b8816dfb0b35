// Hand-made PNG files for the tests of damaged input: chunks with correct CRCs, and a
// file whose header states any size, whatever data follows.
#pragma once

#include <QByteArray>

#include <zlib.h>

#include <cstdint>

namespace zelk::test {

// One chunk: length, type, data, CRC over type and data.
inline QByteArray PngChunk(const char* type, const QByteArray& data)
{
    QByteArray out;
    const auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.append(char((v >> s) & 0xFF));
    };
    be32(uint32_t(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    return out;
}

// A PNG whose header states w x h 8-bit RGBA, with idat (when given) as the data of
// its one IDAT chunk.
inline QByteArray PngClaiming(uint32_t w, uint32_t h, const QByteArray& idat = QByteArray())
{
    QByteArray ihdr;
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr.append(char((v >> s) & 0xFF));
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += PngChunk("IHDR", ihdr);
    if (!idat.isEmpty()) png += PngChunk("IDAT", idat);
    png += PngChunk("IEND", QByteArray());
    return png;
}

} // namespace zelk::test
