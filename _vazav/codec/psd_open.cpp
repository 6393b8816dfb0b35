/*
 * Turns a PSD file into the layers, masks, folders, guides and colour settings of a document
 * engine, and can also check a file without building a document. OpenPSD reads the header, sets up
 * the memory budget and calls Import, which takes the sections in file order: palette, resources,
 * layer records, channel data, composite. ReadRecord fills in a layer's properties, and
 * ReadChannels then decodes the pixels in the same record order, since the channel data follows
 * all the records. Failure travels up as false, with the reason left in COpenPSDInfo or in the
 * budget's exhausted state. The row-wise CMYK conversions at the end share ConvertRows.
 */
#include "_vazav/codec/psd_open.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "zelk/codec/psd_util.h"
#include "zelk/codec/tiff_file.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/libzelk_bit.h"
#include "zelk/core/runner.h"

#include <QString>
#include <QTextCodec>

#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zelk {

namespace {

constexpr int kMaxRecordChannels = 56;

// PSD numbers are stored high byte first. Building them from single bytes needs no alignment and
// does not depend on the host: 01 02 gives 258.
uint16_t BE16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t BE32(const uint8_t* p)
{
    // The casts come before the shifts: a first byte of 0x80 or more would otherwise be shifted
    // into the sign bit of an int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Reads inside [.., end): every read that would pass end fails.
struct NBounded {
    // A reference, so nested readers (section, info, extra) move one common file position and
    // differ only in their end.
    CFileSeek& f;
    uint64_t end;
    bool Bytes(void* p, uint64_t n)
    {
        if (n == 0)
            return true;
        // The bound is tested before the read, so a refused read leaves the position alone. At
        // position 98 with end 100, two bytes pass and four fail. The INT32_MAX test keeps the
        // cast for Read in range.
        return f.Pos() + n <= end && n <= uint64_t(INT32_MAX) && f.Read(p, int(n));
    }
    bool U8(uint8_t* v) { return Bytes(v, 1); }
    bool U16(uint16_t* v)
    {
        uint8_t b[2];
        // The comma expression assigns only after a successful read; on failure *v keeps its
        // value. U32 and S32 work the same way.
        return Bytes(b, 2) && ((*v = BE16(b)), true);
    }
    bool U32(uint32_t* v)
    {
        uint8_t b[4];
        return Bytes(b, 4) && ((*v = BE32(b)), true);
    }
    bool S32(int32_t* v)
    {
        uint32_t u = 0;
        return U32(&u) && ((*v = int32_t(u)), true);
    }
    bool Skip(uint64_t n) { return f.Pos() + n <= end && CPSDUtil::SeekTo(f, f.Pos() + n); }
    // Only the upper bound is tested, so this can also move backwards.
    bool To(uint64_t pos) { return pos <= end && CPSDUtil::SeekTo(f, pos); }
};

struct NChannelInfo {
    uint16_t id = 0;
    uint32_t length = 0;
};

struct NRecord {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::vector<NChannelInfo> channels;
    uint8_t opacity = 255;
    bool clipping = false;
    // Without a mask block the rectangle stays empty and maskDefault stays 255, and ReadChannels
    // then makes no mask.
    int32_t mTop = 0, mLeft = 0, mBottom = 0, mRight = 0;
    uint8_t maskFlags = 0;
    // The mask's value outside its rectangle: 0 hides the layer there, 255 shows it.
    uint8_t maskDefault = 255;
    int marker = 0; // 0 layer, 1 open folder, 2 closed folder, 3 divider
    // Belongs to the engine that added it; the record only points to it.
    CVazavLayer* layer = nullptr;
    // The sides are widened to 64 bits because right - left can overflow 32. Crossed sides (left
    // 10, right 5) give 0, an empty record. More than kPSDMaxSide gives -1, which ReadChannels
    // takes as damage. H, MW and MH follow the same rule.
    int W() const { return std::max<int64_t>(0, int64_t(right) - left) > kPSDMaxSide ? -1 : int(std::max<int64_t>(0, int64_t(right) - left)); }
    int H() const { return std::max<int64_t>(0, int64_t(bottom) - top) > kPSDMaxSide ? -1 : int(std::max<int64_t>(0, int64_t(bottom) - top)); }
    int MW() const { return std::max<int64_t>(0, int64_t(mRight) - mLeft) > kPSDMaxSide ? -1 : int(std::max<int64_t>(0, int64_t(mRight) - mLeft)); }
    int MH() const { return std::max<int64_t>(0, int64_t(mBottom) - mTop) > kPSDMaxSide ? -1 : int(std::max<int64_t>(0, int64_t(mBottom) - mTop)); }
};

std::wstring DecodeShiftJIS(const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForName("Shift-JIS");
    // Without a Shift-JIS codec in Qt the bytes are read as Latin-1, which keeps at least the
    // ASCII part of the name.
    const QString s = codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
    return s.toStdWString();
}

// One record's fields up to the end of its extra data; false for damage.
bool ReadRecord(NBounded& in, CVazavLayer* layer, NRecord& r, bool* lastRecord)
{
    uint16_t count = 0;
    if (!in.S32(&r.top) || !in.S32(&r.left) || !in.S32(&r.bottom) || !in.S32(&r.right) ||
        !in.U16(&count) || count > kMaxRecordChannels)
        return false;
    r.channels.resize(count);
    for (auto& c : r.channels)
        if (!in.U16(&c.id) || !in.U32(&c.length))
            return false;
    uint8_t sig[4], key[4], flags = 0, filler = 0, clip = 0;
    if (!in.Bytes(sig, 4))
        return false;
    // Without the signature nothing after the channel list is read. The record still counts and
    // keeps its default opacity; the caller adds it to its list and stops reading records.
    if (!CPSDUtil::Check8BIM(sig)) {
        *lastRecord = true;
        return true;
    }
    uint32_t extraLength = 0;
    if (!in.Bytes(key, 4) || !in.U8(&r.opacity) || !in.U8(&clip) || !in.U8(&flags) ||
        !in.U8(&filler) || !in.U32(&extraLength))
        return false;
    CPSDMisc::KeyToLayerMode(key, layer);
    // Any value but 1 means no clipping.
    r.clipping = clip == 1;
    // Bit 0 protects the alpha, and bit 1 set means hidden: flags of 3 give a hidden layer with
    // protected alpha.
    layer->SetProtectAlpha(flags & 1);
    layer->SetVisible(!(flags & 2));
    if (extraLength == 0)
        return true;
    // The extra data gets a narrower bound of its own, so no field in it can read into the next
    // record. An extra length that passes the layer info itself is damage.
    NBounded extra{in.f, in.f.Pos() + extraLength};
    if (extra.end > in.end)
        return false;
    uint32_t maskSize = 0;
    if (!extra.U32(&maskSize))
        return false;
    // Taken before the fields are read, so that whatever the block holds beyond them is passed
    // over by To(maskEnd) below.
    const uint64_t maskEnd = in.f.Pos() + maskSize;
    // 18 bytes are four sides of 4 bytes, the default and the flags. A shorter block leaves the
    // record's defaults in place.
    if (maskSize >= 18) {
        if (!extra.S32(&r.mTop) || !extra.S32(&r.mLeft) || !extra.S32(&r.mBottom) || !extra.S32(&r.mRight) ||
            !extra.U8(&r.maskDefault) || !extra.U8(&r.maskFlags))
            return false;
    }
    uint32_t rangesSize = 0;
    if (!extra.To(maskEnd) || !extra.U32(&rangesSize) || !extra.Skip(rangesSize))
        return false;
    uint8_t nameLength = 0;
    if (!extra.U8(&nameLength))
        return false;
    QByteArray name(int(nameLength), '\0');
    if (!extra.Bytes(name.data(), nameLength))
        return false;
    // The name ends at its first NUL, even when the length byte counts more.
    const int nul = name.indexOf('\0');
    if (nul >= 0)
        name.truncate(nul);
    layer->SetName(DecodeShiftJIS(name));
    // Length byte and name together fill a multiple of 4: a name of 5 bytes takes 6, so 2 follow;
    // a name of 3 needs none.
    const int pad = (4 - (1 + nameLength) % 4) % 4;
    extra.Skip(uint64_t(pad));
    // Additional blocks: signature, key, length, data.
    while (in.f.Pos() + 12 <= extra.end) {
        uint8_t head[8];
        uint32_t n = 0;
        // A block whose length passes the extra data ends the walk without failing the record: the
        // seek after the loop goes to the next record all the same.
        if (!extra.Bytes(head, 8) || !extra.U32(&n) || in.f.Pos() + n > extra.end)
            break;
        const uint64_t blockEnd = in.f.Pos() + n;
        // n has been checked against the end of the extra data, so this allocates no more than the
        // record claims to hold.
        std::vector<uint8_t> data(n);
        if (!extra.Bytes(data.data(), n))
            return false;
        if (std::memcmp(head + 4, "luni", 4) == 0 && n >= 4) {
            // The count of UTF-16 units is held in 64 bits, so doubling it cannot wrap. When the
            // block is too short for its count, the Shift-JIS name set above stays.
            const uint64_t units = BE32(data.data());
            if (4 + 2 * units <= n)
                CPSDMisc::SetLayerNameByUnicode(layer, data.data() + 4, int(2 * units));
        } else if (std::memcmp(head + 4, "lsct", 4) == 0 && n >= 4) {
            // Other types leave marker at 0, an ordinary layer.
            const uint32_t type = BE32(data.data());
            if (type >= 1 && type <= 3)
                r.marker = int(type);
            // The longer form has a blend key of its own at offset 8. It is applied after the
            // record's key and so replaces it, unless KeyToLayerMode does not know it.
            if (n >= 12)
                CPSDMisc::KeyToLayerMode(data.data() + 8, layer);
        }
        extra.To(blockEnd);
    }
    // Ends at the declared end however far the blocks got, because the next record starts there.
    return extra.To(extra.end);
}

// What one open may allocate for its layers (see the header).
class NLayerBudget {
public:
    static constexpr uint64_t BASE_BYTES = uint64_t(1) << 30;
    static constexpr int FREE_LAYERS = 16;
    // Two bytes of PackBits give at most 128 bytes of pixels, 64 for each byte of the file. A 1
    // MiB file thus adds 64 MiB to the limit.
    static constexpr uint64_t PACKBITS_RATIO = 64;

    NLayerBudget(uint64_t fileSize, int canvasWidth, int canvasHeight)
        : m_table(TableBytes(canvasWidth, canvasHeight)),
          m_limit(BASE_BYTES + FREE_LAYERS * m_table + fileSize * PACKBITS_RATIO)
    {
    }
    // A layer of the canvas: its tile tables, mipmap tables and their like, about
    // 190 bytes a tile while every tile is empty.
    bool ChargeLayer() { return Charge(m_table); }
    bool ChargePixels(int w, int h, uint64_t pixelBytes)
    {
        // Widened before multiplying, since the product of two sides and a pixel size can pass 32
        // bits. Negative sides must be refused by the caller, as ReadChannels does.
        return Charge(uint64_t(w) * uint64_t(h) * pixelBytes);
    }
    bool Exhausted() const { return m_exhausted; }
    // What the heap refused within the limit ends the open as the limit does.
    void Refused() { m_exhausted = true; }

private:
    static uint64_t TableBytes(int w, int h)
    {
        constexpr int side = CImageTile<CImage32>::TILE;
        // Rounds each side up to whole tiles, and takes an empty side as one pixel, so the
        // smallest canvas is charged 192 + 65536 = 65728 bytes a layer.
        const uint64_t cells =
            uint64_t(std::max(w, 1) + side - 1) / side * (uint64_t(std::max(h, 1) + side - 1) / side);
        return cells * 192 + (64 << 10);
    }
    bool Charge(uint64_t bytes)
    {
        // m_spent never passes m_limit, so the subtraction cannot wrap, whereas m_spent + bytes
        // could. A refusal is lasting: later charges fail too, even small ones, and OpenPSD
        // reports the memory error.
        if (m_exhausted || bytes > m_limit - m_spent)
            m_exhausted = true;
        else
            m_spent += bytes;
        return !m_exhausted;
    }

    // Has to stand before m_limit: members are initialised in the order they are declared, and
    // m_limit is computed from this one.
    uint64_t m_table;
    uint64_t m_limit;
    uint64_t m_spent = 0;
    bool m_exhausted = false;
};

// One channel of a record into a plane: raw or PackBits over w x h. A plane that could
// not be made exhausts the budget: memory ran short, the file is not damaged.
bool ReadChannelPlane(CFileSeek& f, uint64_t channelEnd, CImage8& plane, int w, int h, uint16_t compression,
                      NLayerBudget& budget)
{
    // Clamped to 0 when the position is already past channelEnd; a plain unsigned difference would
    // wrap to a huge number.
    const uint64_t left = channelEnd - std::min(channelEnd, f.Pos());
    // The plane's size is held against the bytes left before it is allocated, so a rectangle the
    // data cannot fill costs no memory.
    if (!CPSDUtil::PlaneFits(uint64_t(w) * uint64_t(h), left, compression == 1))
        return false;
    if (!plane.Resize(w, h)) {
        budget.Refused();
        return false;
    }
    if (compression == 0) {
        // All rows are read as one run from the first pixel, which relies on them lying back to
        // back in a CImage8. Steps of 1 MiB keep the count within the int that Read takes.
        uint8_t* p = reinterpret_cast<uint8_t*>(plane.PixelAddress(0, 0));
        for (int64_t done = 0, all = int64_t(w) * h; done < all;) {
            const int n = int(std::min<int64_t>(all - done, 1 << 20));
            if (!f.Read(p + done, n))
                return false;
            done += n;
        }
        return true;
    }
    std::vector<uint16_t> counts;
    // The table of row counts takes two bytes a row, so its own size is tested before it is read.
    if (uint64_t(h) * 2 > left || !CPSDUtil::ReadRLECounts(f, counts, h))
        return false;
    uint64_t sum = 0;
    for (uint16_t c : counts) sum += c;
    // The packed rows must end within this channel: counts of 10, 12 and 8 need 30 bytes after the
    // table.
    if (f.Pos() + sum > channelEnd)
        return false;
    return CPSDUtil::UnPackRLE(f, plane, int64_t(w) * h, counts, 0);
}

// The working image of a record placed into the layer at (left, top), clipped to it.
void PlaceLayer(CImageTile<CImage32>& work, CVazavLayer* layer, int left, int top, bool opaque,
                bool lumaToAlpha)
{
    CImageTile<CImage32>& dst = layer->Img32();
    const int w = work.Width();
    // With left = -10, w = 100 and a layer 50 wide, columns 0 to 49 are filled, and the source
    // starts at its column 10.
    const int x0 = std::max(0, left);
    const int x1 = std::min(dst.Width(), left + w);
    if (x0 >= x1)
        return;
    for (int y = 0; y < work.Height(); ++y) {
        const int dy = top + y;
        if (dy < 0 || dy >= dst.Height())
            continue;
        TBpp32* src = work.CachePush(work.CacheMT(0, y), 0, y, w);
        TBpp32* line = dst.CachePush(dst.CacheMT(0, dy), x0, dy, x1 - x0);
        if (!src || !line)
            continue;
        if (!opaque && !lumaToAlpha) {
            // The pointers from CachePush are indexed by absolute column, hence line + x0. Without
            // a change of alpha the pixels are copied as they are.
            std::memcpy(line + x0, src + (x0 - left), size_t(x1 - x0) * sizeof(TBpp32));
            dst.CachePop(line, x0, dy, x1 - x0);
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            TBpp32 p = src[x - left];
            if (opaque)
                p.a = 255;
            if (lumaToAlpha && p.a != 0) {
                const unsigned luma = ARGB2Y(p);
                // Brightness turns into transparency and the colour into black. Opaque white ends
                // at alpha 0, opaque black at 255; alpha 200 with luma 51 gives 200 * 204 / 255 =
                // 160.
                p.argb = uint32_t(p.a * (255 - luma) / 255) << 24;
            }
            line[x] = p;
        }
        dst.CachePop(line, x0, dy, x1 - x0);
    }
}

// The channels of one record, read whole, decode side by side on the pool.
class NChannelDecode {
public:
    struct Param {
        const std::vector<uint8_t>* bytes = nullptr;
        uint16_t compression = 0;
        CImage8* plane = nullptr;
        int w = 0, h = 0;
        bool ok = false;
    };
    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        Param& p = *static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
        // Each Param has its own plane and its own ok, so the workers write nothing in common and
        // Decode collects the results afterwards.
        p.ok = CPSDUtil::DecodeChannel(p.bytes->data(), p.bytes->size(), p.compression, *p.plane, p.w, p.h);
    }
};

// The planes of an RGB record, by the byte each fills in a pixel (blue, green, red,
// alpha). A plane the record lacks reads as 0. Interleaving them straight into the
// layer spares a working image and its four read-modify-write passes.
struct NRGBPlanes {
    CImage8 planes[4];
    bool has[4] = {};
    // Channel bytes waiting to be decoded, and where each goes; a channel of no
    // pixel byte of its own decodes into a scratch plane so that it is checked all
    // the same.
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<NChannelDecode::Param> pending;
    std::vector<CImage8> scratch;

    // Only collects the channel's bytes, since the file has one position and must be read in
    // order. True means they were read; whether they decode shows in Decode.
    bool Read(CFileSeek& f, uint64_t end, uint16_t id, uint16_t compression, int w, int h)
    {
        const uint64_t n = end - std::min(end, f.Pos());
        if (n > uint64_t(PTRDIFF_MAX)) return false;
        bytes.emplace_back(size_t(n));
        std::vector<uint8_t>& b = bytes.back();
        for (uint64_t done = 0; done < n;) {
            // Read takes an int, so large channels come in pieces of at most 16 MiB.
            const int k = int(std::min<uint64_t>(n - done, 1 << 24));
            if (!f.Read(b.data() + done, k)) return false;
            done += uint64_t(k);
        }
        NChannelDecode::Param p;
        p.compression = compression;
        p.w = w;
        p.h = h;
        const int slot = Slot(id);
        if (slot >= 0) {
            // A record may list one channel twice. The last one fills the plane, as a
            // reading in order would leave it; the earlier one is decoded into scratch,
            // so that no two decodes write one plane side by side.
            for (NChannelDecode::Param& q : pending)
                if (q.plane == &planes[slot]) q.plane = nullptr;
            has[slot] = true;
        }
        // Null marks a channel that goes to a scratch plane, which Decode assigns once it knows
        // how many are needed.
        p.plane = slot >= 0 ? &planes[slot] : nullptr;
        pending.push_back(p);
        return true;
    }
    bool Decode()
    {
        size_t extra = 0;
        for (const auto& p : pending) extra += p.plane ? 0 : 1;
        // Sized once before any address in it is taken, because growing the vector later would
        // move the planes the Params point to.
        scratch.resize(extra);
        for (size_t i = 0, k = 0; i < pending.size(); ++i) {
            // Set here and not in Read: bytes grows with each channel, which can move its
            // elements. Read adds one entry to both vectors, so the index i pairs them.
            pending[i].bytes = &bytes[i];
            if (!pending[i].plane) pending[i].plane = &scratch[k++];
        }
        NRun<NChannelDecode>(pending);
        bool ok = true;
        for (const auto& p : pending) ok = ok && p.ok;
        // The packed bytes go as soon as the planes are decoded; planes and has stay for
        // PlaceRGBPlanes.
        bytes.clear();
        pending.clear();
        scratch.clear();
        return ok;
    }

    static int Slot(uint16_t id)
    {
        // Channel ids 0, 1 and 2 are red, green and blue, while blue is the lowest byte of a
        // pixel, so red goes to slot 2 and blue to slot 0. Id 65535 is the transparency.
        switch (id) {
        case 0: return 2;
        case 1: return 1;
        case 2: return 0;
        case 65535: return 3;
        default: return -1;
        }
    }
    void Clear()
    {
        // The planes keep their old pixels and memory from record to record; has alone tells
        // whether a plane belongs to the current one.
        for (bool& h : has) h = false;
        bytes.clear();
        pending.clear();
    }
    bool Any() const { return has[0] || has[1] || has[2] || has[3]; }
};

// Rows y0 .. y1 - 1 of the record; slot is the line cache of the calling worker.
void PlaceRGBRows(const NRGBPlanes& in, CImageTile<CImage32>& dst, int left, int top, int w, int y0, int y1,
                  int slot, bool opaque, bool lumaToAlpha)
{
    const int x0 = std::max(0, left);
    const int x1 = std::min(dst.Width(), left + w);
    // Stands in for each channel the record lacks. A missing alpha would so read as fully
    // transparent; alphaOr lifts it to 255 for an opaque record.
    const std::vector<uint8_t> zeros(size_t(w), 0);
    const uint32_t alphaOr = opaque ? 0xFF000000u : 0u;
    for (int y = y0; y < y1; ++y) {
        const int dy = top + y;
        if (dy < 0 || dy >= dst.Height()) continue;
        const uint8_t* s[4];
        for (int i = 0; i < 4; ++i)
            s[i] = (in.has[i] ? reinterpret_cast<const uint8_t*>(in.planes[i].PixelAddress(0, y))
                              : zeros.data()) +
                   (x0 - left);
        // Each worker passes its own slot, so bands running side by side do not share a line
        // cache.
        TBpp32* line = dst.CachePush(dst.CacheMT(slot, dy), x0, dy, x1 - x0);
        if (!line) continue;
        TBpp32* out = line + x0;
        const int n = x1 - x0;
        // Red 16, green 32 and blue 48 of an opaque record give 0xFF102030.
        for (int x = 0; x < n; ++x)
            out[x].argb =
                (uint32_t(s[3][x]) << 24 | uint32_t(s[2][x]) << 16 | uint32_t(s[1][x]) << 8 | s[0][x]) |
                alphaOr;
        if (lumaToAlpha)
            for (int x = 0; x < n; ++x) {
                TBpp32& p = out[x];
                if (p.a == 0) continue;
                const unsigned luma = ARGB2Y(p);
                p.argb = uint32_t(p.a * (255 - luma) / 255) << 24;
            }
        dst.CachePop(line, x0, dy, x1 - x0);
    }
}

// Bands of whole tile rows of the layer, one worker each: no two write one tile.
class NPlaceBands {
public:
    struct Param {
        const NRGBPlanes* in = nullptr;
        CImageTile<CImage32>* dst = nullptr;
        int left = 0, top = 0, w = 0, y0 = 0, y1 = 0;
        bool opaque = false, lumaToAlpha = false;
    };
    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        PlaceRGBRows(*p.in, *p.dst, p.left, p.top, p.w, p.y0, p.y1, thread, p.opaque, p.lumaToAlpha);
    }
};

void PlaceRGBPlanes(const NRGBPlanes& in, CVazavLayer* layer, int left, int top, int w, int h, bool opaque,
                    bool lumaToAlpha)
{
    CImageTile<CImage32>& dst = layer->Img32();
    if (std::max(0, left) >= std::min(dst.Width(), left + w) || h <= 0) return;
    constexpr int side = CImageTile<CImage32>::TILE;
    std::vector<NPlaceBands::Param> bands;
    for (int y0 = 0; y0 < h;) {
        // The band ends where the layer's tile row of its first row ends.
        const int dy = top + y0;
        // Rows above the canvas form one band of their own, because dy / side rounds towards zero
        // for a negative dy. For a side of 128, top = 100 and h = 300 the bands start at rows 0,
        // 28, 156 and 284.
        const int rowEnd = dy < 0 ? -top : (dy / side + 1) * side - top;
        // At least one row a band, so the loop always moves on.
        const int y1 = std::min(h, std::max(y0 + 1, rowEnd));
        bands.push_back({&in, &dst, left, top, w, y0, y1, opaque, lumaToAlpha});
        y0 = y1;
    }
    NRun<NPlaceBands>(bands);
}

void PlaceMask(const CImage8& plane, CVazavLayer* layer, const NRecord& r)
{
    CVazavLayerMask* mask = layer->CreateMask(CVazavLayerProp::OpLayer);
    if (!mask)
        return;
    CImageTile<CImage16>& img = mask->Img();
    // Writers that reveal a part of a layer store only that part, hiding the rest by
    // the default; ours store what the mask hides, over a default that shows.
    if (r.maskDefault != 255) img.Fill(TBpp16{uint16_t((255 - r.maskDefault) * 257)});
    const int x0 = std::max(0, r.mLeft);
    // An empty plane gives no rows here, so the mask keeps its default everywhere.
    const int x1 = std::min(img.Width(), r.mLeft + plane.Width());
    for (int y = 0; y < plane.Height() && x0 < x1; ++y) {
        const int dy = r.mTop + y;
        if (dy < 0 || dy >= img.Height())
            continue;
        TBpp16* line = img.CachePush(img.CacheMT(0, dy), x0, dy, x1 - x0);
        if (!line)
            continue;
        const uint8_t* src = reinterpret_cast<const uint8_t*>(plane.PixelAddress(0, y));
        // The layer mask holds the hidden part in 16 bits, the reverse of the file's 8: 255
        // (shown) becomes 0, 0 becomes 65535, and 200 becomes 55 * 257 = 14135.
        for (int x = x0; x < x1; ++x) line[x].v = uint16_t((255 - src[x - r.mLeft]) * 257);
        img.CachePop(line, x0, dy, x1 - x0);
    }
    mask->ResizeMipmap();
    mask->OnUpdate();
    // The mask is kept with its content and only switched off.
    if (r.maskFlags & 2)
        mask->SetEnabled(false);
}

struct NImport {
    CVazavEngine* engine;
    COpenPSDInfo* info;
    NPSDHeader h;
    // Made by TakeProfile and deleted by OpenPSD. While it is null, CMYK is converted by the plain
    // formula.
    void* transform = nullptr;
    NLayerBudget* budget = nullptr;
    // The indexed file's colours (256 red, 256 green, 256 blue).
    const uint8_t* palette = nullptr;
};

// All channel data of the records, in record order. An image the heap refused ends the
// open as the open's limit does: the file is not damaged, memory is short.
bool ReadChannels(CFileSeek& f, uint64_t infoEnd, NImport& im, std::vector<NRecord>& records,
                  TProgressCallback progress)
{
    int total = 0;
    for (const auto& r : records) total += int(r.channels.size());
    int k = 0;
    const bool cmyk = im.h.mode == 4;
    CImageTile<CImage32> work;
    CImageTile<CImage8> work8;
    CImage8 plane;
    NRGBPlanes planes;
    for (auto& r : records) {
        const int w = r.W(), h = r.H();
        if (w < 0 || h < 0 || r.MW() < 0 || r.MH() < 0)
            return false;
        // The working images are made for the first channel with pixels, so that a
        // record without data costs nothing of its rectangle.
        bool placed = false;
        const int n = int(r.channels.size());
        const bool indexed = im.h.mode == 2;
        // RGB records collect their planes and decode them together. The others go channel by
        // channel through the working image, among them grey records of one or two channels.
        const bool rgb = !cmyk && !indexed && n >= 3;
        bool transparent = false;
        for (const auto& c : r.channels) transparent = transparent || c.id == 65535;
        planes.Clear();
        for (const auto& c : r.channels) {
            CallbackStep(progress, k++, total);
            const uint64_t start = f.Pos();
            const uint64_t end = start + c.length;
            uint16_t compression = 0;
            // The channel length includes the two bytes of the compression code, so less than 2
            // cannot be right.
            if (c.length < 2 || end > infoEnd || !CPSDUtil::ReadU16(f, &compression)) return false;
            // 0 is raw and 1 is PackBits; anything else ends the open with a text for the user.
            if (compression > 1) {
                im.info->refusal = CPSDUtil::UnsupportedCompressionText(compression);
                return false;
            }
            // Id 65534 is the layer's mask. Its data covers the mask's rectangle, not the layer's,
            // so it is read and placed apart from the colour channels.
            if (c.id == 65534) {
                if (r.MW() > 0 && r.MH() > 0 && r.layer) {
                    if (!ReadChannelPlane(f, end, plane, r.MW(), r.MH(), compression, *im.budget))
                        return false;
                    if (!im.budget->ChargePixels(r.MW(), r.MH(), sizeof(TBpp16))) return false;
                    PlaceMask(plane, r.layer, r);
                } else if (r.maskDefault != 255 && r.layer) {
                    // A mask of no rectangle is its default everywhere: one that hides
                    // the whole layer.
                    PlaceMask(CImage8(), r.layer, r);
                }
            } else if (w > 0 && h > 0) {
                if (rgb ? !planes.Read(f, end, c.id, compression, w, h)
                        : !ReadChannelPlane(f, end, plane, w, h, compression, *im.budget))
                    return false;
                if (rgb) {
                    // Charged once a record, at its first channel with pixels, for the pixels the
                    // layer will hold: 1000 x 1000 costs 4,000,000 bytes.
                    if (!placed && !im.budget->ChargePixels(w, h, sizeof(TBpp32))) return false;
                    placed = true;
                } else if (!placed) {
                    if (!im.budget->ChargePixels(w, h, sizeof(TBpp32))) return false;
                    // The four inks fill the 32-bit image, which leaves no byte for the
                    // transparency; that one goes to work8.
                    if (!work.Resize(w, h) || (cmyk && !work8.Resize(w, h))) {
                        im.budget->Refused();
                        return false;
                    }
                    placed = true;
                }
                if (cmyk) {
                    if (n >= 5)
                        CPSDUtil::GetChannel5T(work, work8, plane, c.id);
                    else if (n == 4) // no transparency: C, M, Y, K, opaque
                        CPSDUtil::GetChannel5T(work, work8, plane, c.id);
                } else if (rgb) {
                } else if (indexed) {
                    CPSDUtil::GetChannelIndexT(work, plane, c.id, im.palette);
                } else if (n == 2) {
                    CPSDUtil::GetChannel2T(work, plane, c.id);
                } else {
                    CPSDUtil::GetChannel1T(work, plane);
                }
            }
            // Goes to the declared end whatever was consumed, so channels of an empty rectangle,
            // skipped masks and spare bytes do not put the next channel out of step.
            if (!CPSDUtil::SeekTo(f, end))
                return false;
        }
        // Decoding waits until all channels of the record are read, which lets them run side by
        // side.
        if (rgb && placed && !planes.Decode()) return false;
        if (!r.layer)
            continue;
        if (placed && cmyk) {
            // Four channels are the inks alone, so the alpha image that CMYK2RGB_ICC reads is
            // filled as opaque.
            if (n == 4)
                work8.Fill(TBpp8{255});
            CPSDMisc::CMYK2RGB_ICC(work, work8, im.transform);
        }
        if (placed && rgb)
            PlaceRGBPlanes(planes, r.layer, r.left, r.top, w, h, n == 3, im.info->lumaToAlpha);
        else if (placed)
            PlaceLayer(work, r.layer, r.left, r.top, indexed && !transparent, im.info->lumaToAlpha);
        r.layer->SetAlpha(r.opacity);
        r.layer->SetClipping(r.clipping);
        // OptimizeType runs only when the option asks for it; OnUpdate follows when the option is
        // off or the layer was not converted.
        if (!im.info->optimizeType || !r.layer->OptimizeType())
            r.layer->OnUpdate(true);
        r.layer->SetNeedHistUpdate(true);
    }
    return true;
}

// The composite as the document's only layer.
bool ReadCompositeLayer(CFileSeek& f, uint64_t fileSize, NImport& im, const uint8_t* palette)
{
    CVazavEngine* e = im.engine;
    const NPSDHeader& h = im.h;
    const int kind = h.Kind();
    int pos = 0;
    // Kind 1 becomes a 1-bit layer, kind 8 an 8-bit one, and the rest a 32-bit one; the row loop
    // below branches the same way.
    CVazavLayer* layer = kind == 1   ? e->AddLayer1(&pos, false)
                         : kind == 8 ? e->AddLayer8(&pos, false, 0)
                                     : e->AddLayer32(&pos, false, false);
    if (!layer)
        return false;
    // An ink layer holds the picture's density: the picture is opaque, so it lies on
    // the white ground rather than on a transparent one.
    if (kind != 32) e->SetTransparentBG(false);
    const int w = int(h.width), ht = int(h.height);
    // Up to four planes are read, so that an alpha plane after the colours is
    // checked like them; only the colour planes reach the pixels.
    const int planes = kind != 32 ? 1 : std::min<int>(h.channels, 4);
    const int colourPlanes = h.mode == 4 ? 4 : h.mode == 3 || h.mode == 0 ? 3 : 1;
    // One RGB pixel needs all four inks, so CMYK planes are kept and converted together once
    // reading has ended.
    std::vector<CImage8> kept(h.mode == 4 ? 4 : 0);
    const bool ok = CPSDUtil::ReadCompositePlanes(f, fileSize, h, planes, [&](int c, const CImage8& plane) {
        if (c >= colourPlanes) return true;
        if (h.mode == 4)
            return kept[size_t(c)].Copy(plane);
        for (int y = 0; y < ht; ++y) {
            const uint8_t* src = reinterpret_cast<const uint8_t*>(plane.PixelAddress(0, y));
            if (kind == 1) {
                uint8_t* line = layer->Img1().CachePush(layer->Img1().CacheMT(0, y), 0, y, w);
                if (!line)
                    continue;
                for (int k = 0; k < plane.Width(); ++k) {
                    uint8_t b = src[k];
                    CBitOp::UpsideDown8(&b);
                    line[k] = b;
                }
                layer->Img1().CachePop(line, 0, y, w);
            } else if (kind == 8) {
                TBpp8* line = layer->Img8().CachePush(layer->Img8().CacheMT(0, y), 0, y, w);
                if (!line)
                    continue;
                // The file stores brightness, the layer density: white (255) becomes 0 and black
                // (0) becomes 255.
                for (int x = 0; x < w; ++x) line[x].v = uint8_t(255 - src[x]);
                layer->Img8().CachePop(line, 0, y, w);
            } else {
                TBpp32* line = layer->Img32().CachePush(layer->Img32().CacheMT(0, y), 0, y, w);
                if (!line)
                    continue;
                for (int x = 0; x < w; ++x) {
                    TBpp32& p = line[x];
                    const uint8_t v = src[x];
                    if (h.mode == 2) {
                        // The palette holds its colours one after the other, so index 5 takes
                        // bytes 5, 261 and 517.
                        p.argb = 0xFF000000u | uint32_t(palette[v]) << 16 |
                                 uint32_t(palette[256 + v]) << 8 | palette[512 + v];
                    } else if (h.mode == 1) {
                        // The multiplication copies the grey value into all three colour bytes:
                        // 0x80 gives 0x808080.
                        p.argb = 0xFF000000u | uint32_t(v) * 0x010101u;
                    } else {
                        p.a = 255;
                        // Channel 0, red, goes to byte 2 and channel 2, blue, to byte 0. A pass
                        // writes a single colour byte, so the planes already placed stay.
                        reinterpret_cast<uint8_t*>(&p)[2 - c] = v;
                    }
                }
                layer->Img32().CachePop(line, 0, y, w);
            }
        }
        return true;
    });
    if (ok && h.mode == 4) {
        // A plane that was not delivered counts as no ink, which is 255 in the stored, inverted
        // form.
        for (auto& k : kept)
            if (k.Width() != w) {
                k.Resize(w, ht);
                k.Fill(TBpp8{255});
            }
        CPSDMisc::CMYK2RGB_ICC(kept[0], kept[1], kept[2], kept[3], layer->Img32(), im.transform);
    }
    layer->OnUpdate(true);
    return ok;
}

// Folder roles and parents from the markers, bottom record first.
void SetFolders(std::vector<NRecord>& records)
{
    // Folder types are set for all records first, before the second loop makes any record a child
    // of one.
    for (auto& r : records)
        if (r.layer && (r.marker == 1 || r.marker == 2)) {
            r.layer->SetType(LayerFolder);
            if (r.marker == 2)
                r.layer->SetOpenFolder(false);
        }
    int d = 0;
    const int n = int(records.size());
    for (int i = 0; i < n; ++i) {
        NRecord& r = records[size_t(i)];
        // The count goes down before the parent search, so a folder itself is looked up at the
        // depth outside it.
        if (r.marker == 1 || r.marker == 2)
            --d;
        if (r.marker == 3) {
            ++d;
            continue;
        }
        if (d <= 0 || !r.layer)
            continue;
        // Looks upwards for the record that closes the current level. For divider, layer A, folder
        // F: the divider sets d to 1, A starts with e = 1, F lowers it to 0 = d - 1, and A gets F
        // as its parent. A level that is not closed leaves the parent unset.
        int e = d;
        for (int j = i + 1; j < n; ++j) {
            const int m = records[size_t(j)].marker;
            if (m == 3)
                ++e;
            else if (m == 1 || m == 2)
                --e;
            if (e == d - 1) {
                if (records[size_t(j)].layer)
                    r.layer->SetParentID(records[size_t(j)].layer->ID());
                break;
            }
        }
    }
}

// The profile block: CMYK files get their transform to the display (or sRGB).
void TakeProfile(NImport& im, const std::vector<uint8_t>& data)
{
    CVazavEngineCMS* cms = im.engine->CMS();
    // A profile that is empty or too large is passed over without failing the open.
    if (!cms || data.empty() || data.size() > CVazavEngineCMS::PROFILE_MAX_BYTES)
        return;
    if (im.h.mode == 3) {
        if (cms->OpenProfileRGB(data.data(), (unsigned long)data.size()))
            cms->SetEnabled(true);
        return;
    }
    if (im.h.mode != 4)
        return;
    cmsHPROFILE from = cmsOpenProfileFromMem(data.data(), cmsUInt32Number(data.size()));
    if (!from)
        return;
    const std::wstring display = NDisplayProfilePath();
    CFileRead displayFile;
    // Without a display profile that opens, the conversion goes to sRGB.
    const bool useDisplay = !display.empty() && displayFile.Open(display, CVazavEngineCMS::PROFILE_MAX_BYTES);
    cmsHPROFILE to = useDisplay ? cmsOpenProfileFromMem(displayFile.Buffer(), cmsUInt32Number(displayFile.Length()))
                                : cmsCreate_sRGBProfile();
    // A profile for another colour space gets no transform, because its channels would not match
    // the four bytes a pixel passed in.
    if (to && cmsGetColorSpace(from) == cmsSigCmykData)
        im.transform = cmsCreateTransform(from, TYPE_CMYK_8, to, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    // Little CMS transforms do not need their profiles once made, so both can be closed here.
    if (to)
        cmsCloseProfile(to);
    cmsCloseProfile(from);
    cms->OpenProfileCMYK(data.data(), (unsigned long)data.size());
    if (useDisplay) {
        cms->OpenProfileRGB(displayFile.Buffer(), (unsigned long)displayFile.Length());
        cms->SetEnabled(true);
        cms->SetCMYKSoftProof(true);
    } else if (im.transform) {
        // Bit 2 notes that the file's profile was used without a display profile; bit 1, set in
        // Import, that a CMYK file had no profile.
        im.info->cmykNotes |= 2;
    }
}

bool Import(CFileSeek& f, uint64_t fileSize, NImport& im, TProgressCallback progress)
{
    CVazavEngine* e = im.engine;
    const NPSDHeader& h = im.h;
    e->Initialize(int(h.width), int(h.height));
    uint8_t palette[768];
    // A palette section shorter than 768 bytes leaves the remaining entries at 0.
    std::memset(palette, 0, sizeof palette);
    im.palette = palette;
    uint64_t end = 0;
    if (!CPSDUtil::ReadSection(f, fileSize, &end))
        return false;
    if (h.mode == 2 && end > f.Pos() && !f.Read(palette, int(std::min<uint64_t>(end - f.Pos(), 768))))
        return false;
    if (!CPSDUtil::SeekTo(f, end))
        return false;
    // Stays -1 without its resource; the last layer is then made active.
    int target = -1;
    bool hadProfile = false;
    const bool ok = CPSDUtil::WalkResources(f, fileSize, [&](int id, const std::vector<uint8_t>& d) {
        if (id == 1005 && d.size() >= 16) {
            // Fixed-point dots per inch, of which other writers keep the fraction of a
            // density they had in other units: the nearest whole one, as the pictures take it.
            e->SetDpi(WholeDpi(BE32(&d[0]) / 65536.0));
        } else if (id == 1024 && d.size() == 2) {
            target = BE16(&d[0]);
        } else if (id == 1032 && d.size() >= 16) {
            e->Guides().clear();
            // Five bytes an entry after a head of 16. The stored count is held down to what the
            // block has: 31 bytes give at most 3 guides.
            const uint64_t count = std::min<uint64_t>(BE32(&d[12]), (d.size() - 16) / 5);
            for (uint64_t i = 0; i < count; ++i) {
                CVazavGuideData g;
                // Positions come in 1/32 of a pixel: 3200 stands for 100.
                g.pos = int32_t(BE32(&d[16 + i * 5])) * 0.03125;
                g.dir = d[16 + i * 5 + 4];
                e->Guides().push_back(g);
            }
        } else if (id == 1039) {
            hadProfile = true;
            TakeProfile(im, d);
        }
    });
    if (!ok)
        return false;
    if (h.mode == 4 && !hadProfile)
        im.info->cmykNotes |= 1;
    uint64_t sectionEnd = 0;
    if (!CPSDUtil::ReadSection(f, fileSize, &sectionEnd))
        return false;
    std::vector<NRecord> records;
    bool lastRecord = false;
    if (sectionEnd > f.Pos()) {
        NBounded section{f, sectionEnd};
        uint32_t infoLength = 0;
        if (!section.U32(&infoLength) || f.Pos() + infoLength > sectionEnd)
            return false;
        const uint64_t infoEnd = f.Pos() + infoLength;
        uint16_t raw = 0;
        NBounded info{f, infoEnd};
        if (infoLength > 0 && !info.U16(&raw))
            return false;
        // The count can be stored negative, and only its size matters here: 0xFFFD is -3, so 3
        // records.
        const int count = std::abs(int(int16_t(raw)));
        for (int i = 0; i < count && !lastRecord; ++i) {
            CallbackStep(progress, i, count);
            // Charged before the layer exists, so a large record count runs into the budget rather
            // than into the heap.
            if (!im.budget->ChargeLayer()) return false;
            int pos = 0;
            CVazavLayer* layer = e->AddLayer32(&pos, false, false);
            if (!layer)
                return false;
            NRecord r;
            r.layer = layer;
            if (!ReadRecord(info, layer, r, &lastRecord))
                return false;
            records.push_back(r);
        }
        if (!records.empty()) {
            if (!ReadChannels(f, infoEnd, im, records, progress))
                return false;
        }
        if (!CPSDUtil::SeekTo(f, sectionEnd))
            return false;
    }
    bool complete = false;
    if (records.empty()) {
        uint16_t compression = 0;
        const uint64_t at = f.Pos();
        // Looks ahead at the compression code just to have the refusal text ready, then goes back,
        // because ReadCompositeLayer starts from the same position.
        if (CPSDUtil::ReadU16(f, &compression))
            im.info->refusal = CPSDUtil::UnsupportedCompressionText(compression);
        if (!CPSDUtil::SeekTo(f, at)) return false;
        complete = ReadCompositeLayer(f, fileSize, im, palette);
    } else {
        uint16_t compression = 0;
        // With layers present the composite is not decoded into the document; it is passed over to
        // find out whether the file is complete.
        complete = CPSDUtil::ReadU16(f, &compression) &&
                   CPSDMisc::SeekImageData(f, compression, h.channels, int(h.width), int(h.height), h.Kind());
    }
    // True only when the image data reads through and the file ends exactly there.
    im.info->endMatched = complete && f.Pos() == fileSize;
    // Has to run before the dividers are removed, since it counts the folder depth by them. The
    // removal goes by layer ID because indexes shift with each layer taken out.
    SetFolders(records);
    // Dividers only marked folder ends.
    for (int i = int(records.size()) - 1; i >= 0; --i)
        if (records[size_t(i)].marker == 3)
            e->RemoveLayer(e->FindLayerIndexByID(records[size_t(i)].layer->ID()));
    e->SetActive(target >= 0 ? target : e->LayerNum() - 1);
    // A composite that does not read completely is reported; the layers stay.
    return complete;
}

} // namespace

bool OpenPSD(const std::wstring& path, CVazavEngine* engine, COpenPSDInfo* info,
             TProgressCallback progress)
{
    COpenPSDInfo local;
    if (!info)
        info = &local;
    info->endMatched = false;
    CFileSeek f;
    if (!engine || !f.OpenRead(path))
        return false;
    const uint64_t fileSize = CPSDUtil::FileLength(f);
    NImport im{engine, info, NPSDHeader(), nullptr};
    info->errorCode = 0;
    info->refusal.clear();
    // The header decides before anything of the document changes.
    if (!CPSDUtil::ReadHeader(f, &im.h)) {
        info->refusal = CPSDUtil::UnsupportedHeaderText(path);
        return false;
    }
    NLayerBudget budget(fileSize, int(im.h.width), int(im.h.height));
    im.budget = &budget;
    const bool ok = Import(f, fileSize, im, progress);
    // Tells a shortage of memory from a damaged file, as both come back from Import as false.
    if (budget.Exhausted()) info->errorCode = kPSDErrorMemory;
    // Import returns from many places, so the transform is deleted here, after success and failure
    // alike.
    if (im.transform)
        cmsDeleteTransform(im.transform);
    return ok;
}

bool IsValidPSD(const std::wstring& path, std::vector<std::string>& messages)
{
    CFileSeek f;
    if (!f.OpenRead(path)) {
        messages.push_back("open file failed");
        return false;
    }
    const uint64_t fileSize = CPSDUtil::FileLength(f);
    NPSDHeader h;
    uint16_t compression = 0;
    // Asked first, so a valid but unsupported file gets its own message instead of the general
    // size error.
    const std::string refused = CPSDUtil::UnsupportedHeaderText(path);
    if (!refused.empty()) {
        messages.push_back(refused);
        return false;
    }
    if (!CPSDUtil::ReadHeader(f, &h) || !CPSDUtil::SkipToImageData(f, fileSize, h, nullptr) ||
        !CPSDUtil::ReadU16(f, &compression)) {
        messages.push_back("File size error");
        return false;
    }
    const std::string zip = CPSDUtil::UnsupportedCompressionText(compression);
    if (!zip.empty()) {
        messages.push_back(zip);
        return false;
    }
    if (!CPSDMisc::SeekImageData(f, compression, h.channels, int(h.width), int(h.height), h.Kind()))
        messages.push_back("Unpack RLE failed");
    if (f.Pos() == fileSize)
        return true;
    messages.push_back("File size error");
    return false;
}

// ---- CPSDMisc, reading side ----

void CPSDMisc::KeyToLayerMode(const void* key, CVazavLayer* layer)
{
    // Four bytes are compared, trailing spaces included; the fifth only holds the terminator of
    // the literal.
    static const struct {
        char key[5];
        TBlendMode mode;
    } kModes[] = {
        {"pass", BlendThrough},  {"mul ", BlendMul},        {"lddg", BlendAdd},
        {"fsub", BlendSub},      {"fdiv", BlendDiv},        {"over", BlendOverlay},
        {"scrn", BlendScreen},   {"lite", BlendLight},      {"dark", BlendDark},
        {"diff", BlendDiff},     {"smud", BlendExclusion},  {"div ", BlendDodge},
        {"idiv", BlendBurn},     {"lbrn", BlendBurnLinear}, {"sLit", BlendSoftLight},
        {"hLit", BlendHardLight}, {"hue ", BlendHue},       {"sat ", BlendSaturation},
        {"colr", BlendColor},    {"lum ", BlendLuminosity},
    };
    for (const auto& m : kModes)
        if (std::memcmp(key, m.key, 4) == 0) {
            layer->SetMode(m.mode);
            return;
        }
}

namespace {

uint8_t Plain(uint8_t stored, double x)
{
    // Works out as stored / 255 * x * 255, cut down to a whole number: stored 201 with x = 0.5
    // gives 100. A stored 0, full ink, gives 0.
    return uint8_t((1.0 - (255 - stored) / 255.0) * x * 255.0);
}

// Pixels of one row: source(x, &c, &m, &y, &k, &alpha) gives the stored values.
template <class TSource>
void ConvertRows(CImageTile<CImage32>& tile32, void* transform, TSource source)
{
    const int w = tile32.Width();
    std::vector<uint8_t> in(size_t(w) * 4), out(size_t(w) * 3);
    std::vector<uint8_t> alpha(static_cast<size_t>(w));
    for (int y = 0; y < tile32.Height(); ++y) {
        TBpp32* line = tile32.CachePush(tile32.CacheMT(0, y), 0, y, w);
        if (!line)
            return;
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &in[size_t(x) * 4];
            // The whole row is copied out before anything is written back, because the line can be
            // both the staged CMYK source and the RGB target.
            source(line, x, y, q, &alpha[size_t(x)]);
        }
        if (transform) {
            // TYPE_CMYK_8 counts 255 as full ink, the stored values count it as none, so the row
            // is turned round before the transform.
            for (auto& v : in) v = uint8_t(255 - v);
            cmsDoTransform(transform, in.data(), out.data(), cmsUInt32Number(w));
            for (int x = 0; x < w; ++x)
                line[x].argb = uint32_t(alpha[size_t(x)]) << 24 | uint32_t(out[size_t(x) * 3]) << 16 |
                               uint32_t(out[size_t(x) * 3 + 1]) << 8 | out[size_t(x) * 3 + 2];
        } else {
            for (int x = 0; x < w; ++x) {
                const uint8_t* q = &in[size_t(x) * 4];
                // The share of light the black ink lets through: 1 for a stored 255, 0 for a
                // stored 0, which makes the pixel black.
                const double k = 1.0 - (255 - q[3]) / 255.0;
                line[x].argb = uint32_t(alpha[size_t(x)]) << 24 | uint32_t(Plain(q[0], k)) << 16 |
                               uint32_t(Plain(q[1], k)) << 8 | Plain(q[2], k);
            }
        }
        tile32.CachePop(line, 0, y, w);
    }
}

} // namespace

void CPSDMisc::CMYK2RGB(TBpp32* pixel)
{
    uint8_t* b = reinterpret_cast<uint8_t*>(pixel);
    // All four are taken out first, because the writes below go to the same bytes.
    const uint8_t c = b[3], m = b[1], y = b[0], k = b[2];
    const double x = 1.0 - (255 - k) / 255.0;
    b[0] = Plain(y, x);
    b[1] = Plain(m, x);
    b[2] = Plain(c, x);
}

void CPSDMisc::CMYK2RGB_ICC(CImageTile<CImage32>& tile32, CImageTile<CImage8>& tile8, void* transform)
{
    const int w = tile32.Width();
    // The alpha row is fetched once, when y changes; starting at -1 makes the first row fetch too.
    // Pixels without an alpha row, or beyond its width, become transparent.
    int row = -1;
    const TBpp8* alphaLine = nullptr;
    ConvertRows(tile32, transform, [&](const TBpp32* line, int x, int y, uint8_t* q, uint8_t* a) {
        if (row != y) {
            alphaLine = tile8.CachePush(tile8.CacheMT(0, y), 0, y, w);
            row = y;
        }
        const uint8_t* b = reinterpret_cast<const uint8_t*>(line + x);
        q[0] = b[3], q[1] = b[1], q[2] = b[0], q[3] = b[2];
        *a = alphaLine && x < tile8.Width() ? alphaLine[x].v : 0;
    });
}

void CPSDMisc::CMYK2RGB(CImageTile<CImage32>& tile32, CImageTile<CImage8>& tile8)
{
    CMYK2RGB_ICC(tile32, tile8, nullptr);
}

void CPSDMisc::CMYK2RGB_ICC(const CImage8& c, const CImage8& m, const CImage8& y, const CImage8& k,
                            CImageTile<CImage32>& tile32, void* transform)
{
    ConvertRows(tile32, transform, [&](const TBpp32*, int x, int row, uint8_t* q, uint8_t* a) {
        q[0] = c.PixelGet(x, row).v, q[1] = m.PixelGet(x, row).v;
        q[2] = y.PixelGet(x, row).v, q[3] = k.PixelGet(x, row).v;
        *a = 255;
    });
}

void CPSDMisc::CMYK2RGB(const CImage8& c, const CImage8& m, const CImage8& y, const CImage8& k,
                        CImageTile<CImage32>& tile32)
{
    CMYK2RGB_ICC(c, m, y, k, tile32, nullptr);
}

void CPSDMisc::SetLayerNameByUnicode(CVazavLayer* layer, const uint8_t* bytes, int byteCount)
{
    QString s;
    // Each unit is two bytes, high byte first, so 00 41 is "A"; an odd last byte is ignored.
    // Surrogate pairs go in as two units and are joined by toStdWString.
    for (int i = 0; i + 1 < byteCount; i += 2) s.append(QChar(ushort(BE16(bytes + i))));
    layer->SetName(s.toStdWString());
}

bool CPSDMisc::SeekImageData(CFileSeek& file, int compression, int channels, int width, int height,
                             int kind)
{
    // Bitmap rows are packed eight pixels to a byte and rounded up: a width of 10 takes 2 bytes.
    const int64_t rowBytes = kind == 1 ? (int64_t(width) + 7) / 8 : int64_t(width);
    const uint64_t length = CPSDUtil::FileLength(file);
    if (compression != 1) {
        const uint64_t bytes = uint64_t(rowBytes) * uint64_t(height) * uint64_t(channels);
        if (file.Pos() + bytes > length)
            return CPSDUtil::SeekTo(file, length) && false;
        return CPSDUtil::SeekTo(file, file.Pos() + bytes);
    }
    // The rows are passed by the row-count table: a row may end in no-op packets
    // that a walk by decoded bytes would stop before.
    const uint64_t rows = uint64_t(std::max(channels, 0)) * uint64_t(std::max(height, 0));
    std::vector<uint16_t> counts;
    // The table has one two-byte count for each row of each channel: 3 channels of 100 rows take
    // 600 bytes, which must lie within the file before they are read.
    if (file.Pos() + rows * 2 > length || !CPSDUtil::ReadRLECounts(file, counts, int(rows))) return false;
    return CPSDUtil::SeekRLERows(file, counts, 0, size_t(rows), int(rowBytes));
}

} // namespace zelk
