/*
 * Writes and reads colour lists made of a 4-byte header, version 1 and a count, and one 10-byte
 * record per colour, with numbers as big-endian 16-bit words. SaveACO builds the file in memory
 * and saves it in one go; OpenACO turns the records back into colours through ReadRecord. Names
 * are not stored, so colours read back carry PaletteNoName().
 */
#include "zelk/codec/file_aco.h"

#include "zelk/core/file.h"

#include <cstdint>
#include <utility>

namespace zelk {

namespace {

constexpr int HEADER_BYTES = 4;
constexpr int RECORD_BYTES = 10;
constexpr unsigned SPACE_RGB = 0;
constexpr unsigned SPACE_GREY = 8;

void Put16(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

unsigned Get16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }

TBpp32 Opaque(unsigned r, unsigned g, unsigned b) { return MakeBpp32(0xFF000000u | r << 16 | g << 8 | b); }

// False for a record of a colour space that is skipped.
bool ReadRecord(const unsigned char* p, TBpp32& colour)
{
    const unsigned space = Get16(p);
    if (space == SPACE_RGB) {
        // Only the high byte of each component is used, which undoes the shift in SaveACO: red 200
        // is stored as 51200, and p[2] reads 200 again.
        colour = Opaque(p[2], p[4], p[6]);
        return true;
    }
    if (space == SPACE_GREY) {
        // w / 39.0625 = w * 16 / 625 exactly, so the floor needs no floating point.
        const unsigned steps = Get16(p + 2) * 16u / 625u;
        // Larger values give darker greys: 5000 makes 128 steps and grey 127. 10000 makes 256
        // steps, and without the cap the unsigned subtraction would wrap.
        const unsigned grey = 255u - (steps < 255u ? steps : 255u);
        colour = Opaque(grey, grey, grey);
        return true;
    }
    return false;
}

} // namespace

bool SaveACO(const std::wstring& path, const std::vector<CVazavPalette>& colours)
{
    // The header holds the count in 16 bits; a list over the limit is refused before anything is
    // written.
    if (colours.size() > ACO_COLOURS_MAX) return false;
    std::vector<unsigned char> bytes(size_t(HEADER_BYTES) + size_t(RECORD_BYTES) * colours.size());
    Put16(&bytes[0], 1);
    Put16(&bytes[2], unsigned(colours.size()));
    unsigned char* p = bytes.data() + HEADER_BYTES;
    for (const CVazavPalette& c : colours) {
        Put16(p, SPACE_RGB);
        Put16(p + 2, unsigned(c.color.r) << 8);
        Put16(p + 4, unsigned(c.color.g) << 8);
        Put16(p + 6, unsigned(c.color.b) << 8);
        Put16(p + 8, 0);
        p += RECORD_BYTES;
    }
    return NSaveFile(path, bytes.data(), bytes.size());
}

bool OpenACO(const std::wstring& path, std::vector<CVazavPalette>& colours)
{
    CFileSeek file;
    unsigned char header[HEADER_BYTES];
    if (!file.OpenRead(path) || !file.Read(header, HEADER_BYTES) || Get16(header) != 1) return false;
    const unsigned count = Get16(header + 2);
    // At most 65535 records: the buffer stays under 640 KiB whatever the file says.
    std::vector<unsigned char> records(size_t(RECORD_BYTES) * count);
    // A count of 0 skips the read and is a valid, empty list.
    if (count > 0 && !file.Read(records.data(), int(records.size()))) return false;
    // Colours gather here and join the caller's list at the end, behind what it already holds; the
    // failures above return with that list unchanged. Skipped records can make the result shorter
    // than count.
    std::vector<CVazavPalette> read;
    read.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        CVazavPalette c;
        if (!ReadRecord(&records[size_t(i) * RECORD_BYTES], c.color)) continue;
        c.name = PaletteNoName();
        read.push_back(std::move(c));
    }
    colours.insert(colours.end(), read.begin(), read.end());
    return true;
}

} // namespace zelk
