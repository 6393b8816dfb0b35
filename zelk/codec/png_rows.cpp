/*
 * Turns the zlib stream of a PNG image into 32-bit pixels while the compressed bytes arrive. Begin
 * sets up the stream and the first pass, and Feed inflates each piece into a single row buffer. A
 * full row goes through RowDone, which undoes its filter, and Expand, which puts the pixels in
 * their places; StartPass moves on when a pass has all its rows. Finish must be asked at the end,
 * since Feed also returns true while rows are still lacking.
 */
#include "zelk/codec/png_rows.h"

#include "zelk/core/image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zelk {

namespace {

// The first pixel of a pass and the steps between its pixels, across and down.
struct NPass {
    int x0, y0, dx, dy;
};

// Entry 0 is the whole image of a non-interlaced file; 1 ... 7 are the Adam7 passes.
const NPass kPasses[8] = {{0, 0, 1, 1}, {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                          {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Counts the pixels of a pass along one side, rounding up: size 10, start 0, step 8 gives 17 / 8 =
// 2 (pixels 0 and 8). A side that ends before the start gives 0.
int PassExtent(int size, int start, int step) { return size > start ? (size - start + step - 1) / step : 0; }

// Rows are padded to whole bytes: 5 grey pixels of 4 bits are 20 bits, so 3 bytes. The filter byte
// is not counted.
uint64_t RowBytes(uint64_t pixels, int channels, int depth) { return (pixels * channels * depth + 7) / 8; }

// Rounds to the nearest of 256 levels, as 65535 = 255 * 257: 128 gives 0, 129 gives 1 and 65535
// gives 255.
inline uint8_t From16(unsigned v) { return uint8_t((v + 128) / 257); }

inline TBpp32 Argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return MakeBpp32(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b);
}

} // namespace

NPngColours::NPngColours()
{
    // Entries that are not set later stay opaque black, so an index beyond the file's own colours
    // still has a defined colour.
    for (TBpp32& c : palette) c = MakeBpp32(0xFF000000u);
}

struct CPngRowDecoder::NStream {
    z_stream z;
    bool open = false;
};

CPngRowDecoder::CPngRowDecoder() : m_stream(new NStream) {}

CPngRowDecoder::~CPngRowDecoder() { End(); }

// May be called repeatedly: the flag lets inflateEnd run only once for each successful
// inflateInit.
void CPngRowDecoder::End()
{
    if (m_stream->open) inflateEnd(&m_stream->z);
    m_stream->open = false;
}

// The inflated size the image must have, one filter byte per row included; 0 for a depth and
// colour type that do not go together. A plain RGB image of 10 x 2 at 8 bits gives 2 * (1 + 30) =
// 62.
uint64_t CPngRowDecoder::RawSize(const CApng::TPngHeader& header, uint32_t width, uint32_t height)
{
    if (!CApng::ValidDepth(header.colorType, header.depth)) return 0;
    const int channels = CApng::Channels(header.colorType);
    uint64_t total = 0;
    const int first = header.interlace ? 1 : 0, last = header.interlace ? 7 : 0;
    for (int p = first; p <= last; ++p) {
        const int pw = PassExtent(int(width), kPasses[p].x0, kPasses[p].dx);
        const int ph = PassExtent(int(height), kPasses[p].y0, kPasses[p].dy);
        if (pw == 0 || ph == 0) continue;
        total += uint64_t(ph) * (1 + RowBytes(uint64_t(pw), channels, header.depth));
    }
    return total;
}

// Picks the neighbour nearest to a + b - c; ties go to a, then b, an order the decoded bytes
// depend on. With a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b
// is returned.
int CPngRowDecoder::PaethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The colours and out pointers are kept, not copied, and used as rows complete, so both must
// outlive the feeding. A stream still open from before is dropped. The failed mark stays set until
// all is ready, so Feed refuses after a Begin that returned false.
bool CPngRowDecoder::Begin(const CApng::TPngHeader& header, int width, int height, const NPngColours* colours,
                           CImage32* out, TPrepare prepare)
{
    End();
    m_failed = true;
    if (!out || !colours || width < 1 || height < 1 || !CApng::ValidDepth(header.colorType, header.depth))
        return false;
    std::memset(&m_stream->z, 0, sizeof m_stream->z);
    if (inflateInit(&m_stream->z) != Z_OK) return false;
    m_stream->open = true;
    m_header = header;
    m_colours = colours;
    m_out = out;
    m_prepare = std::move(prepare);
    m_outReady = false;
    m_width = width;
    m_height = height;
    const int channels = CApng::Channels(header.colorType);
    // The distance in bytes to the left neighbour for the filters: 6 for 16-bit RGB, and 1 where
    // pixels are smaller than a byte.
    m_bpp = std::max(1, channels * header.depth / 8);
    // Sized for the full width, which no pass exceeds, so the buffers serve all passes.
    m_row.assign(1 + RowBytes(uint64_t(width), channels, header.depth), 0);
    m_prev.assign(m_row.size(), 0);
    // StartPass advances before it looks, so this leads to pass 1 or to entry 0.
    m_pass = header.interlace ? 0 : -1;
    m_rowsDone = false;
    m_ended = false;
    m_failed = false;
    StartPass();
    return true;
}

// Moves to the next pass that holds pixels; all rows are done after the last.
void CPngRowDecoder::StartPass()
{
    const int last = m_header.interlace ? 7 : 0;
    for (;;) {
        ++m_pass;
        if (m_pass > last) {
            m_rowsDone = true;
            return;
        }
        const NPass& p = kPasses[m_pass];
        m_passWidth = PassExtent(m_width, p.x0, p.dx);
        m_passHeight = PassExtent(m_height, p.y0, p.dy);
        // A pass without pixels has no bytes in the stream, not even filter bytes. A 1 x 1
        // interlaced image uses pass 1 alone.
        if (m_passWidth > 0 && m_passHeight > 0) break;
    }
    m_passRow = 0;
    m_rowBytes = 1 + size_t(RowBytes(uint64_t(m_passWidth), CApng::Channels(m_header.colorType), m_header.depth));
    // The first row of each pass is filtered against a row of zeros, not against the pass before.
    std::memset(m_prev.data(), 0, m_rowBytes);
    m_filled = 0;
}

// Pieces may be cut anywhere: m_filled and the zlib state carry a half-finished row to the next
// call.
bool CPngRowDecoder::Feed(const unsigned char* data, size_t size)
{
    if (m_failed || !m_stream->open) return false;
    z_stream& z = m_stream->z;
    // Bytes behind the end of the stream are ignored.
    while (size > 0 && !m_ended) {
        // zlib counts input in a uInt, so a larger piece is taken in portions of at most 1 GiB.
        const uInt take = uInt(std::min<size_t>(size, size_t(1) << 30));
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = take;
        while (z.avail_in > 0 && !m_ended) {
            unsigned char spare;
            // Past the last row nothing more may come out: one spare byte catches it.
            z.next_out = m_rowsDone ? &spare : m_row.data() + m_filled;
            z.avail_out = m_rowsDone ? 1 : uInt(m_rowBytes - m_filled);
            const uInt room = z.avail_out;
            const int rc = inflate(&z, Z_NO_FLUSH);
            const uInt produced = room - z.avail_out;
            // Z_BUF_ERROR only means that no progress was possible, which more input can cure.
            if ((rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) || (m_rowsDone && produced > 0)) {
                m_failed = true;
                return false;
            }
            if (!m_rowsDone) {
                m_filled += produced;
                // RowDone resets m_filled and may change m_rowBytes or set m_rowsDone, so the next
                // turn works out its room afresh.
                if (m_filled == m_rowBytes && !RowDone()) {
                    m_failed = true;
                    return false;
                }
            }
            if (rc == Z_STREAM_END) m_ended = true;
            else if (produced == 0 && rc == Z_BUF_ERROR) break;
        }
        data += take - z.avail_in;
        size -= take - z.avail_in;
        if (z.avail_in > 0) break;
    }
    return true;
}

// Undoes the filter in place from left to right, so row[i - bpp] is already restored when it is
// used. Sums wrap modulo 256 as PNG defines; an unknown filter number fails the stream.
bool CPngRowDecoder::RowDone()
{
    unsigned char* row = m_row.data() + 1;
    const unsigned char* up = m_prev.data() + 1;
    const size_t n = m_rowBytes - 1;
    const int bpp = m_bpp;
    switch (m_row[0]) {
    case 0: break;
    case 1:
        for (size_t i = size_t(bpp); i < n; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
        break;
    case 2:
        for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + up[i]);
        break;
    case 3:
        for (size_t i = 0; i < n; ++i) {
            const int left = i >= size_t(bpp) ? row[i - bpp] : 0;
            // The sum is formed as an int and keeps its ninth bit: 200 and 100 average to 150.
            row[i] = uint8_t(row[i] + ((left + up[i]) >> 1));
        }
        break;
    case 4:
        for (size_t i = 0; i < n; ++i) {
            const bool hasLeft = i >= size_t(bpp);
            const int left = hasLeft ? row[i - bpp] : 0, corner = hasLeft ? up[i - bpp] : 0;
            row[i] = uint8_t(row[i] + PaethPredictor(left, up[i], corner));
        }
        break;
    default: return false;
    }
    // The image is sized only once a first row has been unfiltered, so a stream that fails earlier
    // leaves it untouched.
    if (!m_outReady && !PrepareOut()) return false;
    Expand(row);
    // Has to precede StartPass, which clears m_prev for a new pass and changes m_rowBytes.
    std::memcpy(m_prev.data(), m_row.data(), m_rowBytes);
    m_filled = 0;
    if (++m_passRow == m_passHeight) StartPass();
    return true;
}

// A caller's prepare function may replace the plain resize, but the sides are checked either way,
// since Expand places pixels by m_width and m_height.
bool CPngRowDecoder::PrepareOut()
{
    const bool sized = m_prepare ? m_prepare(m_out) : m_out->Resize(m_width, m_height);
    m_outReady = sized && m_out->Width() == m_width && m_out->Height() == m_height;
    return m_outReady;
}

// One unfiltered row of the current pass into its pixels of the image.
void CPngRowDecoder::Expand(const unsigned char* row)
{
    const NPass& p = kPasses[m_pass < 0 ? 0 : m_pass];
    const int y = p.y0 + m_passRow * p.dy;
    TBpp32* line = m_out->PixelAddress(0, y);
    if (!line) return;
    const int n = m_passWidth, x0 = p.x0, dx = p.dx;
    const int depth = m_header.depth;
    const NPngColours& c = *m_colours;
    const uint16_t* key = c.hasKey ? c.key : nullptr;
    switch (m_header.colorType) {
    case 0:
        if (depth < 8) {
            // Spreads the samples over 0 to 255: at depth 2 the mask is 3 and the scale 85, so 2
            // becomes 170.
            const int mask = (1 << depth) - 1, scale = 255 / mask;
            for (int i = 0; i < n; ++i) {
                const int bit = i * depth;
                // The leftmost pixel sits in the highest bits. At depth 2, pixel 5 starts at bit
                // 10, so byte 1 is shifted right by 4.
                const int v = row[bit >> 3] >> (8 - depth - (bit & 7)) & mask;
                const unsigned a = key && v == key[0] ? 0 : 255;
                line[x0 + i * dx] = Argb(a, v * scale, v * scale, v * scale);
            }
        } else if (depth == 8) {
            for (int i = 0; i < n; ++i) {
                const unsigned v = row[i], a = key && v == key[0] ? 0 : 255;
                line[x0 + i * dx] = Argb(a, v, v, v);
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const unsigned v = unsigned(row[2 * i]) << 8 | row[2 * i + 1];
                // The key is compared with all 16 bits, before From16 merges neighbouring values
                // that are not transparent.
                const unsigned a = key && v == key[0] ? 0 : 255, g = From16(v);
                line[x0 + i * dx] = Argb(a, g, g, g);
            }
        }
        break;
    case 2:
        if (depth == 8) {
            for (int i = 0; i < n; ++i) {
                const unsigned char* s = row + 3 * i;
                const bool keyed = key && s[0] == key[0] && s[1] == key[1] && s[2] == key[2];
                line[x0 + i * dx] = Argb(keyed ? 0 : 255, s[0], s[1], s[2]);
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const unsigned char* s = row + 6 * i;
                const unsigned r = unsigned(s[0]) << 8 | s[1], g = unsigned(s[2]) << 8 | s[3],
                               b = unsigned(s[4]) << 8 | s[5];
                const bool keyed = key && r == key[0] && g == key[1] && b == key[2];
                line[x0 + i * dx] = Argb(keyed ? 0 : 255, From16(r), From16(g), From16(b));
            }
        }
        break;
    case 3: {
        const int mask = (1 << depth) - 1;
        for (int i = 0; i < n; ++i) {
            const int bit = i * depth;
            const int v = depth == 8 ? row[i] : row[bit >> 3] >> (8 - depth - (bit & 7)) & mask;
            line[x0 + i * dx] = c.palette[v];
        }
        break;
    }
    case 4:
        if (depth == 8) {
            for (int i = 0; i < n; ++i) line[x0 + i * dx] = Argb(row[2 * i + 1], row[2 * i], row[2 * i], row[2 * i]);
        } else {
            for (int i = 0; i < n; ++i) {
                const unsigned char* s = row + 4 * i;
                const unsigned g = From16(unsigned(s[0]) << 8 | s[1]);
                line[x0 + i * dx] = Argb(From16(unsigned(s[2]) << 8 | s[3]), g, g, g);
            }
        }
        break;
    case 6:
        if (depth == 8) {
            for (int i = 0; i < n; ++i) {
                const unsigned char* s = row + 4 * i;
                line[x0 + i * dx] = Argb(s[3], s[0], s[1], s[2]);
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const unsigned char* s = row + 8 * i;
                line[x0 + i * dx] = Argb(From16(unsigned(s[6]) << 8 | s[7]), From16(unsigned(s[0]) << 8 | s[1]),
                                         From16(unsigned(s[2]) << 8 | s[3]), From16(unsigned(s[4]) << 8 | s[5]));
            }
        }
        break;
    default: break;
    }
}

// True only when every row came out and zlib reached its end mark, which includes its checksum.
// The stream is closed either way, and Feed refuses until the next Begin.
bool CPngRowDecoder::Finish()
{
    const bool ok = !m_failed && m_stream->open && m_rowsDone && m_ended;
    End();
    m_failed = true;
    return ok;
}

} // namespace zelk
