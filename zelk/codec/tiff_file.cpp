/*
 * Reads an uncompressed little-endian TIFF in two stages: it first checks the header, the
 * directory and every strip against the file's length, then sizes the one output image and copies
 * the rows. The directory loop files entries by tag in an NDirectory, from which Single, Rational
 * and Element fetch values with range checks. The strips are kept as a list of offsets and row
 * counts, so the copying loops need no checks of their own. The resolution is worked out in a
 * local copy and handed over only at the end.
 */
#include "zelk/codec/tiff_file.h"

#include "zelk/codec/read_failure.h"

#include "zelk/codec/apng_decoder.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_bit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zelk {

namespace {

const char* const kDirectoryDamaged = "its directory of tags is damaged";

constexpr uint32_t kMaxSide = 32760;

enum : uint16_t {
    TagWidth = 256,
    TagHeight = 257,
    TagBits = 258,
    TagCompression = 259,
    TagPhotometric = 262,
    TagStripOffsets = 273,
    TagSamples = 277,
    TagRowsPerStrip = 278,
    TagStripByteCounts = 279,
    TagXResolution = 282,
    TagYResolution = 283,
    TagPlanar = 284,
    TagResolutionUnit = 296,
};

enum : uint16_t { TypeShort = 3, TypeLong = 4, TypeRational = 5 };

struct NEntry {
    uint16_t type = 0;
    uint32_t count = 0;
    uint32_t value = 0; // the value field, or the offset of the values
    bool present = false;
};

// Little-endian reads inside the file's bytes; every accessor checks its range.
class NTiffBytes {
public:
    NTiffBytes(const unsigned char* p, uint64_t n) : m_p(p), m_n(n) {}
    // Subtracts instead of adding at and n, so that a huge offset cannot wrap round and pass; the
    // first test keeps m_n - at from going below zero.
    bool Has(uint64_t at, uint64_t n) const { return at <= m_n && n <= m_n - at; }
    // U16, U32 and At read without a test: the caller must have put the range through Has first.
    uint16_t U16(uint64_t at) const { return uint16_t(m_p[at] | m_p[at + 1] << 8); }
    uint32_t U32(uint64_t at) const
    {
        return uint32_t(m_p[at]) | uint32_t(m_p[at + 1]) << 8 | uint32_t(m_p[at + 2]) << 16 |
               uint32_t(m_p[at + 3]) << 24;
    }
    const unsigned char* At(uint64_t at) const { return m_p + at; }

    // Element i of a SHORT or LONG entry, inline when the values fit in four bytes.
    bool Element(const NEntry& e, uint32_t i, uint64_t entryAt, uint32_t& out) const
    {
        const int size = e.type == TypeShort ? 2 : e.type == TypeLong ? 4 : 0;
        if (size == 0 || i >= e.count) return false;
        const uint64_t bytes = uint64_t(e.count) * uint64_t(size);
        // The value field lies 8 bytes into the 12-byte entry. Two SHORTs take 4 bytes and are
        // read there; three take 6, so the field holds their offset instead. The product is taken
        // in 64 bits because a large count would wrap in 32.
        const uint64_t base = bytes <= 4 ? entryAt + 8 : e.value;
        const uint64_t at = base + uint64_t(i) * uint64_t(size);
        if (!Has(at, uint64_t(size))) return false;
        out = size == 2 ? U16(at) : U32(at);
        return true;
    }

private:
    const unsigned char* m_p;
    uint64_t m_n;
};

// Entries by tag, from tag 256 in slot 0 to tag 296 in slot 40. at keeps where each entry stands
// in the file, which Element needs to read values held inside the entry itself.
struct NDirectory {
    NEntry e[TagResolutionUnit + 1 - TagWidth];
    uint64_t at[TagResolutionUnit + 1 - TagWidth] = {};
    const NEntry& operator[](uint16_t tag) const { return e[tag - TagWidth]; }
};

// A missing tag is no error and gives the fallback; false means the tag is there but Element
// cannot read its first value.
bool Single(const NTiffBytes& f, const NDirectory& d, uint16_t tag, uint32_t fallback, uint32_t& out)
{
    const NEntry& e = d[tag];
    if (!e.present) {
        out = fallback;
        return true;
    }
    return f.Element(e, 0, d.at[tag - TagWidth], out);
}

// The resolution of a RATIONAL entry; false when it lies outside the file.
bool Rational(const NTiffBytes& f, const NEntry& e, double& value)
{
    if (!e.present) return true;
    // A RATIONAL takes 8 bytes and never fits the value field, so that field is always an offset.
    // A missing tag or a zero denominator leaves value as the caller set it.
    if (e.type != TypeRational || e.count < 1 || !f.Has(e.value, 8)) return false;
    const uint32_t num = f.U32(e.value), den = f.U32(e.value + 4);
    if (den != 0) value = double(num) / den;
    return true;
}

struct NStrip {
    uint64_t offset;
    int rows;
};

} // namespace

int WholeDpi(double dpi)
{
    // The limit is applied before rounding, so a huge density cannot overflow the int; one that is
    // not a number fails the comparison and gives 0.
    return dpi >= 0.5 ? int(std::lround(std::min(dpi, double(CApngDecoder::MAX_DPI)))) : 0;
}

void SetTiffDensity(double density, uint32_t unit, int& resolution)
{
    if (const int dpi = WholeDpi(unit == 3 ? density * 2.54 : density)) resolution = dpi;
}

bool OpenTiff(CImage32* image32, CImage8* image8, CImage1* image1, int& resolution, int& bits,
              const std::wstring& path, TProgressCallback callback, int maxSide, std::string* why)
{
    bits = 0;
    const auto fail = [&](const std::string& reason) {
        if (why) *why = ReadFailureText("TIFF", reason);
        return false;
    };
    const auto refuse = [&](const char* what) {
        if (why) *why = std::string("TIFF files ") + what + " are not supported.";
        return false;
    };
    CFileRead file;
    if (!file.Open(path)) return fail("the file cannot be opened");
    const NTiffBytes f(file.Buffer(), file.Length());
    if (file.Length() == 0) return fail(kReadEndsEarly);
    const size_t head = size_t(std::min<uint64_t>(file.Length(), 2));
    const bool little = std::memcmp(file.Buffer(), "II", head) == 0;
    if (!little && std::memcmp(file.Buffer(), "MM", head) != 0) return fail(kReadOtherKind);
    if (!f.Has(0, 8)) return fail(kReadEndsEarly);
    if (!little) return refuse("in big-endian byte order");
    if (f.U16(2) != 42) return fail("its header is damaged (it states an unknown version)");
    const uint64_t ifd = f.U32(4);
    if (!f.Has(ifd, 2)) return fail(kReadEndsEarly);
    const uint32_t entries = f.U16(ifd);
    if (!f.Has(ifd + 2, uint64_t(entries) * 12)) return fail(kReadEndsEarly);
    NDirectory d;
    // A tag that occurs twice keeps its last entry. Tags outside the range are skipped, since they
    // have no slot.
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t at = ifd + 2 + uint64_t(i) * 12;
        const uint16_t tag = f.U16(at);
        if (tag < TagWidth || tag > TagResolutionUnit) continue;
        NEntry& e = d.e[tag - TagWidth];
        e.type = f.U16(at + 2);
        e.count = f.U32(at + 4);
        e.value = f.U32(at + 8);
        e.present = true;
        d.at[tag - TagWidth] = at;
    }
    uint32_t width = 0, height = 0, compression = 0, photometric = 0, samples = 0, planar = 0, depth = 0;
    // The fallbacks decide what a missing tag means: no width or height gives 0 and fails below,
    // while the others default to one uncompressed 1-bit sample in a single plane.
    if (!Single(f, d, TagWidth, 0, width) || !Single(f, d, TagHeight, 0, height) ||
        !Single(f, d, TagCompression, 1, compression) || !Single(f, d, TagPhotometric, 0, photometric) ||
        !Single(f, d, TagSamples, 1, samples) || !Single(f, d, TagPlanar, 1, planar) ||
        !Single(f, d, TagBits, 1, depth))
        return fail(kDirectoryDamaged);
    const uint32_t side = uint32_t(std::clamp<int>(maxSide, 1, int(kMaxSide)));
    if (width < 1 || height < 1) return fail(kReadHeaderDamaged);
    if (width > side || height > side) {
        if (why) *why = TooLargeFileText("TIFF", width, height, int(side));
        return false;
    }
    if (compression != 1) return refuse("with compressed pictures");
    if (planar != 1) return refuse("with the colours in separate planes");
    // Every sample of an RGB file must have 8 bits.
    for (uint32_t i = 1; i < d[TagBits].count && i < samples; ++i) {
        uint32_t v = 0;
        if (!f.Element(d[TagBits], i, d.at[TagBits - TagWidth], v)) return fail(kDirectoryDamaged);
        if (v != depth) return refuse("with samples of unlike depths");
    }
    if (samples == 1 && (depth == 1 || depth == 8) && photometric <= 1) bits = int(depth);
    else if (samples == 3 && depth == 8 && photometric == 2) bits = 24;
    else
        return refuse("of this colour kind or depth");
    int res = resolution;
    double xDensity = 0, yDensity = 0;
    uint32_t unit = 2;
    if (!Rational(f, d[TagXResolution], xDensity) || !Rational(f, d[TagYResolution], yDensity) ||
        !Single(f, d, TagResolutionUnit, 2, unit))
        return fail(kDirectoryDamaged);
    SetTiffDensity(xDensity > 0 ? xDensity : yDensity, unit, res);

    uint32_t rowsPerStrip = 0;
    if (!Single(f, d, TagRowsPerStrip, height, rowsPerStrip)) return fail(kDirectoryDamaged);
    // 0 rows per strip becomes 1, and a value past the height, such as 2^32 - 1, becomes the
    // height; this also keeps the sum for stripCount from wrapping.
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
    // Rows start on whole bytes: 10 pixels of 1 bit take 17 / 8 = 2 bytes, and 10 of 24 bits take
    // 30.
    const uint64_t rowBytes = bits == 1 ? (uint64_t(width) + 7) / 8 : uint64_t(width) * uint64_t(bits / 8);
    // Strips may share bytes, but rows cannot come from more bytes than there are:
    // otherwise a small file could fill the largest image from one row.
    if (uint64_t(height) * rowBytes > file.Length()) return fail(kReadEndsEarly);
    // Rounds up: 100 rows in strips of 30 give 129 / 30 = 4 strips, the last with 100 - 90 = 10
    // rows.
    const uint32_t stripCount = (height + rowsPerStrip - 1) / rowsPerStrip;
    const NEntry& offsets = d[TagStripOffsets];
    const NEntry& counts = d[TagStripByteCounts];
    if (!offsets.present || offsets.count < stripCount) return fail(kDirectoryDamaged);
    std::vector<NStrip> strips;
    for (uint32_t s = 0; s < stripCount; ++s) {
        uint32_t offset = 0, count = 0;
        const int rows = int(std::min<uint32_t>(rowsPerStrip, height - s * rowsPerStrip));
        const uint64_t need = uint64_t(rows) * rowBytes;
        if (!f.Element(offsets, s, d.at[TagStripOffsets - TagWidth], offset)) return fail(kDirectoryDamaged);
        if (!f.Has(offset, need)) return fail(kReadEndsEarly);
        if (counts.present && (!f.Element(counts, s, d.at[TagStripByteCounts - TagWidth], count) || count < need))
            return fail(kReadDataDamaged);
        strips.push_back({offset, rows});
    }
    if ((bits == 1 && !image1) || (bits == 8 && !image8) || (bits == 24 && !image32))
        return refuse(bits == 24 ? "in colour" : "in grey or black and white");
    const int w = int(width), h = int(height);
    if (bits == 1 ? !image1->Resize(w, h) : bits == 8 ? !image8->Resize(w, h) : !image32->Resize(w, h))
        return fail(kReadNoMemory);

    // Photometric 1 stores black as 0, while these images hold black as 1 or 255, so its samples
    // are inverted; 0 already matches and is copied as it is.
    const bool invert = photometric == 1;
    int y = 0;
    for (const NStrip& strip : strips) {
        for (int r = 0; r < strip.rows; ++r, ++y) {
            const unsigned char* row = f.At(strip.offset + uint64_t(r) * rowBytes);
            if (bits == 1) {
                for (uint64_t i = 0; i < rowBytes; ++i) {
                    unsigned char b = invert ? uint8_t(~row[i]) : row[i];
                    CBitOp::UpsideDown8(&b);
                    // i * 8 stays below the width, but the last byte may hold padding: at 10
                    // pixels, byte 1 starts at x = 8 and has 6 spare bits.
                    image1->PixelSet8(int(i * 8), y, b);
                }
            } else if (bits == 8) {
                TBpp8* out = image8->PixelAddress(0, y);
                for (int x = 0; x < w; ++x) out[x] = TBpp8{uint8_t(invert ? 255 - row[x] : row[x])};
            } else {
                TBpp32* out = image32->PixelAddress(0, y);
                for (int x = 0; x < w; ++x)
                    out[x] = MakeBpp32(0xFF000000u | uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 |
                                       row[3 * x + 2]);
            }
            CallbackPercent(callback, y + 1, 0, h);
        }
    }
    resolution = res;
    return true;
}

} // namespace zelk
