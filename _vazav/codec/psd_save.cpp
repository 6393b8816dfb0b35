/*
 * Writes a document as a PSD file, either with its layers or as flat image data, and as a flat
 * CMYK file. SavePSD lists the entries, measures their rectangles and builds all layer records in
 * memory before it opens the output; the channel data then follows in the records' order, and
 * length fields are patched once their sizes are known. NEntry and NSaveJob carry the state
 * between these steps. Both writers share WriteHead for the header and resources, and both end by
 * committing a replacement file, which they skip if a memory shortage was noted on the way.
 */
#include "_vazav/codec/psd_save.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/layer_text.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/codec/psd_util.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_bit.h"
#include "zelk/core/memory_short.h"

#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace zelk {

namespace {

constexpr bool kSwap = true; // PSD numbers are big-endian

// Coordinates may be negative for content left of or above the canvas; the cast keeps the two's
// complement bits, so -5 is stored as FFFFFFFB.
void AddS32(CStringMerge& m, int v) { m.AddDWORD(unsigned(v), kSwap); }

// One image resource: signature, id, length-prefixed name, size and data. The name field, its
// length byte included, and the data are each padded to an even length. "Resolution" takes 1 + 10
// bytes and gets a zero, while "TargetLayer" takes 1 + 11 and gets none. The stored size leaves
// out the data's pad byte, so a reader has to round it up to find the next block.
void AddBlock(CStringMerge& m, int id, const char* name, const void* data, unsigned long size)
{
    m.Add("8BIM");
    m.AddWORD(uint16_t(id), kSwap);
    const unsigned long n = std::strlen(name);
    m.AddBYTE(uint8_t(n));
    m.Add(name, n);
    if ((n + 1) & 1)
        m.AddBYTE(0);
    m.AddDWORD(unsigned(size), kSwap);
    if (size > 0)
        m.Add(data, size);
    if (size & 1)
        m.AddBYTE(0);
}

// The casts keep the low 16 bits; a larger value loses its upper part without notice.
void AddBE16(std::vector<uint8_t>& b, unsigned v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void AddBE32(std::vector<uint8_t>& b, uint32_t v)
{
    AddBE16(b, v >> 16);
    AddBE16(b, v & 0xFFFF);
}

bool WriteBE16(CFileSeek& f, unsigned v)
{
    const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
    return f.Write(b, 2);
}
bool WriteBE32(CFileSeek& f, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return f.Write(b, 4);
}

// Writes a u32 at an earlier position and comes back.
void PatchBE32(CFileSeek& f, uint64_t at, uint32_t v)
{
    // The field must already have been written as a placeholder: the patch overwrites four bytes
    // in place and then returns to the position where writing goes on.
    const uint64_t end = f.Pos();
    CPSDUtil::SeekTo(f, at);
    WriteBE32(f, v);
    CPSDUtil::SeekTo(f, end);
}

void WriteMerge(CFileSeek& f, CStringMerge& m)
{
    if (m.Length() > 0)
        f.Write(m.Buffer(), int(m.Length()));
}

// The u16 code units of a name; a character outside the BMP takes two.
QString NameString(const std::wstring& name) { return QString::fromStdWString(name); }

// A Layer entry is a real layer or a folder, a Divider closes the folder opened above it, and
// Background is the fill record made for a document whose background is not transparent.
enum class TEntry { Layer, Divider, Background };

// layer is null for Divider and Background entries, so code that handles all kinds tests the kind
// or the pointer first. The rectangles and hasMask stay empty until PrepareEntries fills them.
struct NEntry {
    TEntry kind = TEntry::Layer;
    CVazavLayer* layer = nullptr;
    NRECT rect;     // content, in the layer's own coordinates
    NRECT maskRect; // in the mask's own coordinates
    bool hasMask = false;
    // Channel index j runs over red, green, blue, alpha and, when there is a mask, the mask as j =
    // 4. The records, the size check and the channel writer all count with this, so they stay in
    // step.
    int Channels() const { return hasMask ? 5 : 4; }
};

// A vector layer is read through Img32 like a 32-bit one, so this test covers both kinds.
bool TypeWritten32(const CVazavLayer* l) { return l->Type32() || l->IsVector(); }

// Bounds of the coloured pixels, so that a record stores that part and not the whole layer. A
// folder gives an empty rectangle, and its four colour and alpha channels then hold no data.
NRECT ContentRect(CVazavLayer* l)
{
    if (l->IsFolder())
        return NRECT();
    if (l->Is64Bpp())
        return l->Img64().ColoredRectDetail();
    if (TypeWritten32(l))
        return l->Img32().ColoredRectDetail();
    if (l->Is16Bpp())
        return l->Img16().ColoredRectDetail();
    if (l->Is8Bpp())
        return l->Img8().ColoredRectDetail();
    if (l->Is1Bpp())
        return l->Img1().ColoredRectDetail();
    return NRECT();
}

// Whether a layer's channels come from its pixels with its materials drawn over them:
// the plain pixel kinds; folders, vector and text layers keep their own image.
bool ComposedWithMaterials(const CVazavLayer* l)
{
    return l->Overlay().Exists() && (l->Is32Bpp() || l->Is8Bpp() || l->Is1Bpp());
}

// The content rectangle with the materials' own, which lies in canvas coordinates.
NRECT RecordRect(CVazavLayer* l)
{
    NRECT r = ContentRect(l);
    if (!l->IsFolder() && l->Overlay().Exists()) {
        NRECT over = l->Overlay().Img().ColoredRectDetail();
        if (over.width > 0 && over.height > 0) {
            // The materials lie on the canvas and the content in the layer: with a layer offset of
            // 30, material starting at canvas x 100 starts at 70 here.
            over.x -= l->OfsX();
            over.y -= l->OfsY();
            // Without content of its own the layer takes the materials' rectangle alone, so the
            // empty rectangle's origin plays no part in the result.
            if (r.width > 0 && r.height > 0)
                r.Add(&over);
            else
                r = over;
        }
    }
    return r;
}

// The layer's pixels with its materials over them, in the layer's own coordinates.
bool ComposeMaterials(CVazavLayer* l, TBpp32 colour, CImageTile<CImage32>& out)
{
    if (!out.Resize(l->Width(), l->Height())) return false;
    if (l->Is32Bpp()) {
        CImageTile<CImage32>& own = l->Img32();
        for (int row = 0; row < own.TileRows(); ++row)
            for (int col = 0; col < own.TileCols(); ++col) out.CopyTile(col, row, own);
    } else {
        // An 8-bit or 1-bit layer holds no colour of its own, so its pixels are drawn in the given
        // ink into a 32-bit image, over which the materials can then be blended.
        CBltInfo<TBpp32> ink;
        ink.cacheIndex = 0;
        ink.type = TBltType::NormalDA;
        ink.opacity = 255;
        ink.color = colour;
        if (l->Is8Bpp())
            BltRect(&ink, out, 0, 0, l->Img8(), 0, 0, l->Width(), l->Height());
        else
            BltRect(&ink, out, 0, 0, l->Img1(), 0, 0, l->Width(), l->Height());
    }
    CImageTile<CImage32>& over = l->Overlay().Img();
    CBltInfo<TBpp32> blend;
    blend.cacheIndex = 0;
    blend.type = TBltType::NormalDA;
    blend.opacity = 255;
    // The negative offset brings canvas coordinates into the layer's: with an offset of 30, the
    // overlay's column 100 lands in column 70 of out.
    BltRect(&blend, out, -l->OfsX(), -l->OfsY(), over, 0, 0, over.Width(), over.Height());
    return true;
}

// The canvas offset of a layer's pixels, a text layer's text offset included.
void EntryOffset(const NEntry& e, int* x, int* y)
{
    *x = *y = 0;
    if (e.kind != TEntry::Layer)
        return;
    *x = e.layer->OfsX();
    *y = e.layer->OfsY();
    if (e.layer->IsText()) {
        *x += e.layer->Text().OfsX();
        *y += e.layer->Text().OfsY();
    }
}

// The top-down list of layers and folder ends: a folder, its contents, its end.
std::vector<NEntry> LayerOrder(CVazavEngine* engine, bool background)
{
    struct NVisit {
        CVazavLayer* layer;
        int parent;
        int level;
        bool folder;
        int id;
    };
    // Collected bottom first, with the background record, if there is one, at index 0. Its parent
    // of -1 and level 0 make it close all folders still open above it.
    std::vector<NVisit> v;
    if (background)
        v.push_back({nullptr, -1, 0, false, -1});
    for (int i = 0; i < engine->LayerNum(); ++i) {
        CVazavLayer* l = engine->LayerAt(i);
        // Empty slots and layers that answer Masking() get no record.
        if (!l || l->Masking())
            continue;
        v.push_back({l, l->ParentID(), engine->GetLevel(engine->FindLayerIndexByID(l->ID())),
                     l->IsFolder(), l->ID()});
    }
    std::vector<NEntry> list;
    auto markers = [&](int m) {
        for (int i = 0; i < m; ++i) list.push_back({TEntry::Divider, nullptr, NRECT(), NRECT(), false});
    };
    // parent is the parent the next entry has if no folder ends before it, and level is the depth
    // of the entry just handled.
    int parent = -1;
    int level = 0;
    const int n = int(v.size());
    for (int k = n - 1; k >= 0; --k) {
        const NVisit& x = v[size_t(k)];
        // A different parent means that folders ended. Going from a layer at level 2 to one at
        // level 0 gives 2 dividers. The extra 1 is for an empty folder: going from it to its
        // neighbour on the same level gives 0 from the levels, yet its end must still be written.
        if (x.parent != parent)
            markers(level - x.level + (k + 1 < n && v[size_t(k + 1)].folder ? 1 : 0));
        NEntry e;
        e.kind = x.layer ? TEntry::Layer : TEntry::Background;
        e.layer = x.layer;
        list.push_back(e);
        // After a folder, the next entry is expected to be its child; after another layer, a
        // sibling.
        parent = x.folder ? x.id : x.parent;
        level = x.level;
    }
    // Closes what is still open below the last entry: a bottom layer at level 1 needs one divider,
    // an empty bottom folder at level 0 also one.
    if (n > 0)
        markers(level + (v[0].folder ? 1 : 0));
    return list;
}

// Everything one export needs besides the file.
struct NSaveJob {
    CVazavEngine* engine;
    CSavePSDInfo info;
    CImageTile<CImage1> background; // the whole canvas set, for the "BG" record
    TBpp32 bgColour;
};

// The ink for layers that keep a colour beside their pixels, and for the background; 32-bit and
// 64-bit pixels are written without passing here.
TBpp32 InkColour(const NSaveJob& job, TBpp32 c)
{
    return job.info.monoColor ? CVazavEngine::IgnoredColor(c) : c;
}

// composed: the layer with its materials, for a layer that has them, or a vector layer
// as the finished picture shows it.
int WriteLayerChannel(CFileSeek& f, NSaveJob& job, const NEntry& e, int j, CImageTile<CImage32>* composed)
{
    // The answer counts the coded data without the two-byte compression word, which the callers
    // write or add themselves.
    const bool rle = job.info.rle;
    const NRECT& r = e.rect;
    // The mask comes before the test for an empty rectangle, since a folder or an empty layer can
    // still have a mask with content.
    if (j == 4 && e.hasMask) return CPSDUtil::SetChannelMask(f, e.layer->Mask()->Img(), rle, e.maskRect);
    if (e.kind == TEntry::Divider || r.width <= 0 || r.height <= 0)
        return 0;
    if (e.kind == TEntry::Background)
        return CPSDUtil::SetChannel(f, job.background, job.bgColour, j, rle, r);
    CVazavLayer* l = e.layer;
    if (j == 4)
        return 0;
    // A composed image already holds the ink and the materials, so it takes the place of the
    // layer's own pixels whatever their depth.
    if (composed) return CPSDUtil::SetChannel(f, *composed, j, rle, r);
    if (l->Is64Bpp())
        return CPSDUtil::SetChannel(f, l->Img64(), j, rle, r);
    if (TypeWritten32(l))
        return CPSDUtil::SetChannel(f, l->Img32(), j, rle, r);
    const TBpp32 colour = InkColour(job, l->Color());
    if (l->Is16Bpp())
        return CPSDUtil::SetChannel(f, l->Img16(), colour, j, rle, r);
    if (l->Is8Bpp()) {
        // A layer with a halftone type is written from its 1-bit image; with halftoneAsGrey, or
        // without a halftone, from the 8-bit values.
        if (l->HalftoneType() == 0 || job.info.halftoneAsGrey)
            return CPSDUtil::SetChannel(f, l->Img8(), colour, j, rle, r);
        return CPSDUtil::SetChannel(f, l->Img1(), colour, j, rle, r);
    }
    if (l->Is1Bpp())
        return CPSDUtil::SetChannel(f, l->Img1(), colour, j, rle, r);
    return 0;
}

// One layer record; the positions of its channel-length fields go to lengthAt.
void AddRecord(CStringMerge& m, NEntry& e, std::vector<uint64_t>& lengthAt)
{
    CVazavLayer* l = e.layer;
    int ox = 0, oy = 0;
    EntryOffset(e, &ox, &oy);
    if (e.kind == TEntry::Divider)
        e.rect = NRECT();
    const NRECT& r = e.rect;
    // Top, left, bottom, right, with the last two exclusive: x 10 and width 50 at offset 5 give
    // left 15 and right 65.
    AddS32(m, r.y + oy);
    AddS32(m, r.x + ox);
    AddS32(m, r.y + oy + r.height);
    AddS32(m, r.x + ox + r.width);
    const int channels = e.Channels();
    m.AddWORD(uint16_t(channels), kSwap);
    // The ids follow the channel index: the three colours, -1 for transparency and -2 for the user
    // mask. WriteLayerChannel uses the same order, so changing one means changing the other.
    static const int16_t kIds[5] = {0, 1, 2, -1, -2};
    for (int c = 0; c < channels; ++c) {
        m.AddWORD(uint16_t(kIds[c]), kSwap);
        // The position counts from the start of the records, the layer count included;
        // WriteLayerSection adds the file position of that start. The length stays zero until the
        // channel is written.
        lengthAt.push_back(m.Length());
        m.AddDWORD(0, kSwap);
    }
    const char* const key = l ? CPSDMisc::ModeString(l) : "norm";
    m.Add("8BIM");
    m.Add(key, 4);
    m.AddBYTE(l ? l->Alpha() : 255);
    m.AddBYTE(l && l->Clipping() ? 1 : 0);
    // Bit 0 locks transparency and bit 1 hides the layer, so a hidden, locked layer gives 8 + 1 +
    // 2 = 11.
    uint8_t flags = 8;
    if (l && l->ProtectAlpha())
        flags |= 1;
    if (l && !l->Visible())
        flags |= 2;
    m.AddBYTE(flags);
    m.AddBYTE(0);

    // The variable part of the record is built apart because its length is written before it.
    CStringMerge extra;
    if (e.hasMask) {
        CVazavLayerMask* mask = l->Mask();
        const NRECT& mr = e.maskRect;
        // The 20 bytes are the rectangle (16), the default colour, the flags and two bytes of
        // padding. Without a mask the length alone is written, as zero.
        extra.AddDWORD(20, kSwap);
        AddS32(extra, mr.y + mask->OfsY());
        AddS32(extra, mr.x + mask->OfsX());
        AddS32(extra, mr.y + mask->OfsY() + mr.height);
        AddS32(extra, mr.x + mask->OfsX() + mr.width);
        extra.AddBYTE(255);
        // The flag 2 marks a mask that is switched off; its pixels are still stored.
        extra.AddBYTE(mask->Enabled() ? 0 : 2);
        extra.AddWORD(0);
    } else {
        extra.AddDWORD(0, kSwap);
    }
    extra.AddDWORD(0, kSwap); // blending ranges
    const std::wstring name = e.kind == TEntry::Background ? std::wstring(L"BG")
                              : l                          ? l->Name()
                                                           : std::wstring();
    // The name goes in twice: a short one in a legacy encoding that may be cut, then the full name
    // in UTF-16 as an extra block.
    CPSDMisc::SetMBNameToSM(extra, name);
    CPSDMisc::SetUnicodeNameToSM(extra, name, kSwap);
    if (e.kind == TEntry::Divider || (l && l->IsFolder())) {
        // With the blend key: readers take a group's mode from here, and one without
        // it reads as no mode at all.
        extra.Add("8BIMlsct");
        extra.AddDWORD(12, kSwap);
        // 3 is the end of a folder, 1 an open and 2 a closed one. The divider must be tested
        // first, because its layer pointer is null. The 12 bytes counted before are this number,
        // the signature and the blend key.
        extra.AddDWORD(e.kind == TEntry::Divider ? 3u : l->OpenFolder() ? 1u : 2u, kSwap);
        extra.Add("8BIM");
        extra.Add(key, 4);
    }
    m.AddDWORD(unsigned(extra.Length()), kSwap);
    m.Add(extra.Buffer(), (unsigned long)extra.Length());
}

// The rectangles of every entry, in the layer's own coordinates.
void PrepareEntries(NSaveJob& job, std::vector<NEntry>& list)
{
    // Must run before BuildRecords, which writes these rectangles and the channel count derived
    // from hasMask into the records.
    for (NEntry& e : list) {
        if (e.kind == TEntry::Layer)
            e.rect = RecordRect(e.layer);
        else if (e.kind == TEntry::Background)
            e.rect = NRECT(0, 0, job.engine->Width(), job.engine->Height());
        else
            e.rect = NRECT();
        e.hasMask = e.kind == TEntry::Layer && e.layer->HasMask();
        // The mask keeps its own rectangle, which need not match the layer's content.
        if (e.hasMask) e.maskRect = e.layer->Mask()->Img().ColoredRectDetail();
    }
}

// The records after the layer count, bottom first, padded to an even length.
void BuildRecords(std::vector<NEntry>& list, CStringMerge& records, std::vector<uint64_t>& lengthAt,
                  TProgressCallback progress)
{
    records.AddWORD(uint16_t(list.size()), kSwap);
    const int n = int(list.size());
    // Going backwards through the top-down list puts a folder's end before its contents and the
    // folder's own record after them. ForEachChannel goes the same way, and the channel data must
    // match the order of the records.
    for (int i = n - 1; i >= 0; --i) {
        CallbackStep(progress, n - 1 - i, n);
        AddRecord(records, list[size_t(i)], lengthAt);
    }
    if (records.Length() & 1)
        records.AddBYTE(0);
}

// A vector layer as the finished picture shows it, in the layer's own coordinates: its
// own image is the view's, which holds what only guides the drawing (a 3D scene's
// stage, a comic template's lines) and would cover the drawing in every reader that
// composes the layers.
bool RenderVectorFinished(CVazavLayer* l, CImageTile<CImage32>& out)
{
    if (!out.Resize(l->Width(), l->Height())) return false;
    out.Clear();
    CRasterizeOption option;
    // Leaves out what is drawn just for the editing view; the offsets then place the canvas
    // drawing in the layer's coordinates.
    option.viewVector = false;
    RasterVectorObjects(*l, out, option, -l->OfsX(), -l->OfsY(), 0);
    return true;
}

// Calls channel(entry, j, composed) for every channel of every record in file
// order, the composed image made for the records that need it; the sum of what the
// calls answer.
int64_t ForEachChannel(NSaveJob& job, std::vector<NEntry>& list,
                       const std::function<int64_t(const NEntry&, int, CImageTile<CImage32>*)>& channel)
{
    int64_t total = 0;
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const NEntry& e = list[size_t(i)];
        // Made once per entry and freed before the next, so at most one composed layer is held at
        // a time.
        std::unique_ptr<CImageTile<CImage32>> composed;
        if (e.kind == TEntry::Layer && e.rect.width > 0 && e.rect.height > 0 &&
            ComposedWithMaterials(e.layer)) {
            composed = std::make_unique<CImageTile<CImage32>>();
            // If composing fails, the pointer is cleared and the channels come from the layer's
            // own image.
            if (!ComposeMaterials(e.layer, InkColour(job, e.layer->Color()), *composed)) composed.reset();
        } else if (e.kind == TEntry::Layer && e.rect.width > 0 && e.rect.height > 0 && e.layer->IsVector()) {
            composed = std::make_unique<CImageTile<CImage32>>();
            if (!RenderVectorFinished(e.layer, *composed)) composed.reset();
        }
        for (int j = 0; j < e.Channels(); ++j) total += channel(e, j, composed.get());
    }
    return total;
}

// The layer section's length fields are 32 bits: whether the channels of the list
// fit. Raw channels are counted; PackBits ones are bounded (a row never codes to
// more than twice its bytes and two) and, only when that bound does not fit,
// coded without a file to count them.
bool LayerSectionFits(NSaveJob& job, std::vector<NEntry>& list, uint64_t recordBytes)
{
    constexpr uint64_t kLimit = UINT32_MAX;
    const bool rle = job.info.rle;
    // The 16 covers the two length fields, a pad byte and the empty global mask length, 13 bytes
    // together.
    uint64_t bound = recordBytes + 16;
    for (const NEntry& e : list)
        for (int j = 0; j < e.Channels(); ++j) {
            const NRECT& r = j == 4 ? e.maskRect : e.rect;
            const uint64_t w = uint64_t(std::max(r.width, 0)), h = uint64_t(std::max(r.height, 0));
            // Counted in 64 bits so that the products cannot wrap. For a channel 100 wide and 50
            // high, raw data takes 2 + 5000 bytes, while the PackBits bound is 2 + 50 * 2 + 50 *
            // 202 = 10202, with a two-byte length per row.
            bound += 2 + (rle ? h * 2 + h * (2 * w + 2) : w * h);
        }
    // For raw data the bound is the real size but for the few spare bytes, so a failure here is
    // final. With PackBits a bound that is too large proves nothing yet.
    if (bound <= kLimit || !rle) return bound <= kLimit;
    // An unopened file takes no bytes; the channel writers still answer what they
    // would have written.
    CFileSeek none;
    // This runs the whole compression a first time, composed images included, so it costs about as
    // much as writing the channels. The 2 is the compression word.
    const int64_t coded =
        ForEachChannel(job, list, [&](const NEntry& e, int j, CImageTile<CImage32>* composed) {
            return int64_t(2) + WriteLayerChannel(none, job, e, j, composed);
        });
    return recordBytes + 16 + uint64_t(coded) <= kLimit;
}

void WriteLayerSection(CFileSeek& f, NSaveJob& job, std::vector<NEntry>& list, CStringMerge& records,
                       const std::vector<uint64_t>& lengthAt, TProgressCallback progress)
{
    // p0 holds the length of the whole section, p0 + 4 that of the layer info, and the records
    // start at b = p0 + 8. Both lengths are zero until the end.
    const uint64_t p0 = f.Pos();
    WriteBE32(f, 0);
    WriteBE32(f, 0);
    const uint64_t b = f.Pos();
    WriteMerge(f, records);
    size_t k = 0;
    const int total = int(lengthAt.size());
    ForEachChannel(job, list, [&](const NEntry& e, int j, CImageTile<CImage32>* composed) {
        CallbackStep(progress, int(k), total);
        WriteBE16(f, job.info.rle ? 1 : 0);
        const int bytes = WriteLayerChannel(f, job, e, j, composed);
        // A channel's length includes its compression word, so an empty channel has 2. k advances
        // through lengthAt in the order in which AddRecord filled it.
        PatchBE32(f, b + lengthAt[k++], uint32_t(bytes + 2));
        return int64_t(bytes);
    });
    // The layer info is kept to an even length.
    if ((f.Pos() - p0) & 1)
        f.Write("", 1);
    const uint64_t end = f.Pos();
    // Neither length counts its own field. With 1000 bytes of records and channels, end is p0 +
    // 1008 and the layer info is 1000; the four bytes of the global mask length then make the
    // section 1008.
    PatchBE32(f, p0 + 4, uint32_t(end - p0 - 8));
    WriteBE32(f, 0); // no global layer mask
    PatchBE32(f, p0, uint32_t(f.Pos() - p0 - 4));
}

// Header, colour data and the resources of both writers.
void WriteHead(CFileSeek& f, CVazavEngine* engine, int channels, int depth, int mode,
               CImage32* thumbnail, TPSDThumbEncoder encoder, const int* target,
               const std::vector<unsigned char>* profile)
{
    // The fixed header is 26 bytes: signature, version, six reserved zeros, channels, height,
    // width, depth and colour mode. Height comes before width.
    f.Write("8BPS", 4);
    WriteBE16(f, 1);
    f.Write("\0\0\0\0\0\0", 6);
    WriteBE16(f, unsigned(channels));
    WriteBE32(f, uint32_t(engine->Height()));
    WriteBE32(f, uint32_t(engine->Width()));
    WriteBE16(f, unsigned(depth));
    WriteBE16(f, unsigned(mode));
    // No colour mode data, which the colour modes written here do not need.
    WriteBE32(f, 0);
    // The resources are gathered in memory since their total length stands before them. target,
    // thumbnail and profile may each be null, and their resource is then left out.
    CStringMerge res;
    CPSDMisc::SetResolutionResource(res, engine->Dpi(), kSwap);
    if (target)
        CPSDMisc::SetTargetResource(res, *target, kSwap);
    if (thumbnail)
        CPSDMisc::SetThumbResource(res, thumbnail, kSwap, encoder);
    if (!engine->Guides().empty())
        CPSDMisc::SetGuideResource(res, engine, kSwap);
    if (profile)
        CPSDMisc::SetICCResource(res, *profile, kSwap);
    WriteBE32(f, uint32_t(res.Length()));
    WriteMerge(f, res);
}

// The whole composite, as the document's render shows it.
bool RenderComposite(CVazavEngine* engine, CImageTile<CImage32>& image)
{
    if (!image.Resize(engine->Width(), engine->Height()))
        return false;
    CRasterizeOption option;
    option.SetBGColor(engine);
    // False when the rendering did not succeed; the caller then gives up without committing.
    return engine->Raster()->Rasterize(&image, &option);
}

// overWhite: the colour planes are stored over white at each pixel's alpha, as the
// composite of a file with layers is.
int64_t WriteTilePlanes(CFileSeek& f, CImageTile<CImage32>& image, bool rle, int planes,
                        TProgressCallback progress, bool overWhite = false)
{
    // A pixel lies in memory as blue, green, red, alpha, while the planes go out as red, green,
    // blue, alpha; plane 0 therefore takes byte 2.
    static const int kOffset[4] = {2, 1, 0, 3};
    const int w = image.Width();
    const int h = image.Height();
    return CPSDUtil::WritePlanes(f, rle, w, h, planes, [&](int c, int y, uint8_t* bytes) {
        // Reports every 128th row as a percentage over all planes: row 512 of plane 2, with 4
        // planes of 1000 rows, gives 2512 * 100 / 4000 = 62.
        if ((y & 127) == 0)
            CallbackStep(progress, int((int64_t(c) * h + y) * 100 / (int64_t(planes) * h)), 100);
        const TBpp32* line = image.CachePush(image.CacheMT(0, y), 0, y, w);
        if (!line)
            return false;
        for (int x = 0; x < w; ++x) bytes[x] = reinterpret_cast<const uint8_t*>(line + x)[kOffset[c]];
        // The alpha plane is left as it is, and opaque pixels need no change.
        if (overWhite && c < 3)
            for (int x = 0; x < w; ++x)
                if (line[x].a != 255) bytes[x] = CPSDUtil::OverWhite(bytes[x], line[x].a);
        return true;
    });
}

// The flat image data of a single 32-bit, 8-bit or 1-bit layer.
void WriteFlatData(CFileSeek& f, CVazavLayer* l, bool rle, int planes, TProgressCallback progress)
{
    if (TypeWritten32(l)) {
        WriteTilePlanes(f, l->Img32(), rle, planes, progress);
        return;
    }
    if (l->Is8Bpp()) {
        CImageTile<CImage8>& img = l->Img8();
        const int w = img.Width();
        CPSDUtil::WritePlanes(f, rle, w, img.Height(), 1, [&](int, int y, uint8_t* bytes) {
            // The layer stores the amount of ink and the file stores brightness, so 0 becomes 255
            // (white) and 255 becomes 0. A row that cannot be read comes out white.
            const TBpp8* line = img.CachePush(img.CacheMT(0, y), 0, y, w);
            for (int x = 0; x < w; ++x) bytes[x] = uint8_t(255 - (line ? line[x].v : 0));
            return true;
        });
        return;
    }
    CImageTile<CImage1>& img = l->Img1();
    // For 1-bit data a row is counted in bytes, rounded up: 10 pixels take 2 bytes.
    const int rowBytes = (img.Width() + 7) / 8;
    CPSDUtil::WritePlanes(f, rle, rowBytes, img.Height(), 1, [&](int, int y, uint8_t* bytes) {
        const uint8_t* line = img.CachePush(img.CacheMT(0, y), 0, y, img.Width());
        if (!line)
            return false;
        for (int k = 0; k < rowBytes; ++k) {
            uint8_t v = line[k];
            // Must come before the bits are turned round, as the used ones are counted from the
            // low end here: at width 10 the last byte holds 2 pixels and is masked with 3.
            if (k == rowBytes - 1 && (img.Width() & 7))
                v &= uint8_t((1u << (img.Width() & 7)) - 1); // bits past the width stay clear
            CBitOp::UpsideDown8(&v);
            bytes[k] = v;
        }
        return true;
    });
}

bool SizeWritable(const CVazavEngine* engine)
{
    // Tests the pointer first, so both writers may be called with a null engine and answer false.
    return engine && engine->Width() >= 1 && engine->Height() >= 1 &&
           engine->Width() <= kPSDSaveMaxSide && engine->Height() <= kPSDSaveMaxSide;
}

} // namespace

// ---- CPSDMisc ----

const char* CPSDMisc::ModeString(const CVazavLayer* layer)
{
    // Indexed by the blend mode's number, so the table must follow the order of that enumeration.
    // Each key is exactly four characters, trailing spaces included, because AddRecord copies four
    // bytes. Modes 5 and 15 share "norm" with mode 1, so they cannot be told apart in the file.
    static const char* const kKeys[kBlendModeCount] = {
        "pass", "norm", "mul ", "lddg", "fsub", "norm", "fdiv", "over", "scrn", "lite", "dark", "diff",
        "smud", "div ", "idiv", "norm", "lbrn", "sLit", "hLit", "hue ", "sat ", "colr", "lum "};
    const int mode = int(layer->Mode());
    return mode >= 0 && mode < kBlendModeCount ? kKeys[mode] : "norm";
}

// swap has no effect here or in the other resource setters: AddBE16, AddBE32 and AddBlock write
// big-endian whatever it says.
void CPSDMisc::SetResolutionResource(CStringMerge& merge, int dpi, bool swap)
{
    (void)swap;
    std::vector<uint8_t> d;
    // Resolution is 16.16 fixed point, so 350 dpi becomes 350 * 65536 = 22937600. The same value
    // is written for both directions.
    const uint32_t fixed = uint32_t(dpi) << 16;
    AddBE32(d, fixed);
    AddBE16(d, 1);
    AddBE16(d, 2);
    AddBE32(d, fixed);
    AddBE16(d, 1);
    AddBE16(d, 2);
    AddBlock(merge, 1005, "Resolution", d.data(), (unsigned long)d.size());
}

void CPSDMisc::SetTargetResource(CStringMerge& merge, int index, bool swap)
{
    (void)swap;
    std::vector<uint8_t> d;
    // A negative index, which SavePSD passes for a document with neither layers nor background, is
    // stored as 65535.
    AddBE16(d, unsigned(index < 0 ? 65535 : index));
    AddBlock(merge, 1024, "TargetLayer", d.data(), (unsigned long)d.size());
}

void CPSDMisc::SetThumbResource(CStringMerge& merge, CImage32* image, bool swap,
                                TPSDThumbEncoder encoder)
{
    (void)swap;
    const int w = image->Width();
    const int h = image->Height();
    // Rows are padded to four bytes: 101 pixels take 303 bytes and are stored as 304.
    const uint32_t rowBytes = uint32_t((w * 24 + 31) / 32 * 4);
    const uint32_t total = rowBytes * uint32_t(h);
    std::vector<uint8_t> pixels;
    void* encoded = nullptr;
    int encodedSize = 0;
    if (encoder && encoder(image, &encoded, &encodedSize) && encoded && encodedSize > 0) {
        pixels.assign(static_cast<uint8_t*>(encoded), static_cast<uint8_t*>(encoded) + encodedSize);
    } else {
        // Clearing the pointer records that raw pixels were used, which the format field below
        // depends on.
        encoder = nullptr;
        pixels.assign(total, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const TBpp32 p = image->PixelGet(x, y);
                uint8_t* q = &pixels[size_t(y) * rowBytes + size_t(x) * 3];
                q[0] = p.b, q[1] = p.g, q[2] = p.r;
            }
    }
    // The setter owns the encoder's buffer, which must come from malloc. It is freed on both
    // paths, also when the encoder failed but left a buffer.
    std::free(encoded);
    std::vector<uint8_t> d;
    // The fixed part is 28 bytes: format (1 encoded, 0 raw), width, height, padded row size, raw
    // size, stored size, bits per pixel and planes. The raw size is written even when the pixels
    // are encoded.
    AddBE32(d, encoder ? 1 : 0);
    AddBE32(d, uint32_t(w));
    AddBE32(d, uint32_t(h));
    AddBE32(d, rowBytes);
    AddBE32(d, total);
    AddBE32(d, uint32_t(pixels.size()));
    AddBE16(d, 24);
    AddBE16(d, 1);
    d.insert(d.end(), pixels.begin(), pixels.end());
    AddBlock(merge, 1036, "Thumbnail", d.data(), (unsigned long)d.size());
}

void CPSDMisc::SetGuideResource(CStringMerge& merge, const CVazavEngine* engine, bool swap)
{
    (void)swap;
    std::vector<uint8_t> d;
    AddBE32(d, 1);
    AddBE32(d, 576);
    AddBE32(d, 576);
    AddBE32(d, uint32_t(engine->Guides().size()));
    for (const CVazavGuideData& g : engine->Guides()) {
        // Guide positions count in 1/32 of a pixel: 10.5 is stored as 336, and finer fractions are
        // dropped.
        AddBE32(d, uint32_t(int32_t(g.pos * 32.0)));
        d.push_back(uint8_t(g.dir));
    }
    AddBlock(merge, 1032, "Guides", d.data(), (unsigned long)d.size());
}

void CPSDMisc::SetICCResource(CStringMerge& merge, const std::vector<unsigned char>& profile,
                              bool swap)
{
    (void)swap;
    AddBlock(merge, 1039, "ICC Profile", profile.data(), (unsigned long)profile.size());
}

void CPSDMisc::SetMBNameToSM(CStringMerge& merge, const std::wstring& name)
{
    const QString text = NameString(name);
    QTextCodec* codec = QTextCodec::codecForName("Shift-JIS");
    QByteArray bytes;
    // Character by character, so a cut never splits one.
    for (int i = 0; i < text.size();) {
        // A surrogate pair is encoded as one character; its halves have no meaning to the codec on
        // their own.
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        // Without the codec, ASCII is kept and any other character becomes a question mark.
        const QByteArray enc = codec ? codec->fromUnicode(ch)
                                     : (ch.at(0).unicode() < 128 ? ch.toLatin1() : QByteArray("?"));
        // The length is a single byte, so the name stops at the last whole character that fits in
        // 255 bytes.
        if (bytes.size() + enc.size() > 255)
            break;
        bytes += enc;
        i += n;
    }
    merge.AddBYTE(uint8_t(bytes.size()));
    if (!bytes.isEmpty())
        merge.Add(bytes.constData(), (unsigned long)bytes.size());
    // Length byte and text together are padded to a multiple of four: 5 bytes of text make 6 and
    // get two zeros, 3 make 4 and get none.
    for (int pad = (bytes.size() + 1) % 4; pad != 0 && pad < 4; ++pad) merge.AddBYTE(0);
}

void CPSDMisc::SetUnicodeNameToSM(CStringMerge& merge, const std::wstring& name, bool swap)
{
    const QString text = NameString(name);
    const uint32_t units = uint32_t(text.size());
    merge.Add("8BIMluni");
    // The block holds the count and two bytes per unit, with no terminator: "BG" gives 8 bytes.
    // The size is even for any name, so no padding is needed.
    merge.AddDWORD(4 + 2 * units, swap);
    merge.AddDWORD(units, swap);
    for (QChar c : text) merge.AddWORD(c.unicode(), swap);
}

void CPSDMisc::SetMBLayerNameToSM(CStringMerge& merge, const CVazavLayer* layer)
{
    SetMBNameToSM(merge, layer->Name());
}

void CPSDMisc::SetUnicodeLayerNameToSM(CStringMerge& merge, const CVazavLayer* layer, bool swap)
{
    SetUnicodeNameToSM(merge, layer->Name(), swap);
}

// ---- writers ----

bool CheckSaveAsLayerIncludedPSD(const CVazavEngine* engine)
{
    // True means that the file needs a layer section. A document without layers also answers true,
    // so the flat path can rely on there being a layer 0.
    if (engine->LayerNum() != 1)
        return true;
    CVazavLayer* l = engine->LayerAt(0);
    // Only 32-bit, 8-bit and 1-bit pixels have a flat form.
    if (!(TypeWritten32(l) || l->Is8Bpp() || l->Is1Bpp()) || l->IsVector())
        return true;
    if (l->Is32Bpp() && l->Img32().HasTransparentPixel())
        return true;
    // Flat data is the layer's own image written as the canvas, so a layer with materials, a mask,
    // an offset or another size than the canvas must keep its record.
    return l->Overlay().Exists() || l->HasMask() || !l->OfsOrigin() ||
           l->Width() != engine->Width() || l->Height() != engine->Height();
}

bool SavePSD(const std::wstring& path, CVazavEngine* engine, const CSavePSDInfo* info,
             CImage32* thumbnail, TPSDThumbEncoder encoder, TProgressCallback progress)
{
    if (!SizeWritable(engine))
        return false;
    // A tile that memory refused is skipped by the render and the reads, which then give
    // a picture with a hole: a shortage during the save fails it, the old file kept.
    const uint64_t noted = MemoryShortNoted();
    // Without an info the default options apply.
    NSaveJob job{engine, info ? *info : CSavePSDInfo(), {}, MakeBpp32(0)};
    const bool background = !engine->TransparentBG();
    // A visible background needs a record of its own, so such a document is written with layers
    // even if it has one plain layer.
    const bool layered = background || CheckSaveAsLayerIncludedPSD(engine);
    if (background) {
        if (!job.background.Resize(engine->Width(), engine->Height()))
            return false;
        job.background.Fill(TBpp1{1});
        job.bgColour = InkColour(job, engine->BGColor());
        job.bgColour.a = 255;
    }
    // Everything a layered file holds is measured before the file is made: the
    // format cannot hold a layer section of 4 GiB.
    std::vector<NEntry> list;
    CStringMerge records;
    std::vector<uint64_t> lengthAt;
    if (layered) {
        list = LayerOrder(engine, background);
        PrepareEntries(job, list);
        BuildRecords(list, records, lengthAt, progress);
        // Leaving here means that the output has not been opened yet.
        if (!LayerSectionFits(job, list, records.Length())) return false;
    }
    CFileReplace out;
    if (!out.Open(path))
        return false;
    CFileSeek& f = out.File();
    const int current = engine->ActiveIndex();
    // The background record is the bottom layer and, once added, the current one.
    const int target = background ? 0 : engine->LayerNum() == 0 ? -1 : current;
    const CVazavEngineCMS* cms = engine->CMS();
    const std::vector<unsigned char>* profile =
        cms && cms->HasProfileRGB() ? &cms->ProfileDataRGB() : nullptr;
    CVazavLayer* single = layered ? nullptr : engine->LayerAt(0);
    // The default is 8-bit RGB with alpha. A flat 8-bit layer becomes greyscale (mode 1), a 1-bit
    // one a bitmap (mode 0), and noAlpha applies to a flat 32-bit layer alone. WriteFlatData gets
    // the same channel count, which must agree with the header.
    int channels = 4, depth = 8, mode = 3;
    if (single && single->Is8Bpp())
        channels = 1, mode = 1;
    else if (single && single->Is1Bpp())
        channels = 1, depth = 1, mode = 0;
    else if (single && job.info.noAlpha)
        channels = 3;
    WriteHead(f, engine, channels, depth, mode, thumbnail, encoder, &target, profile);
    if (layered) {
        WriteLayerSection(f, job, list, records, lengthAt, progress);
        WriteBE16(f, job.info.rle ? 1 : 0);
        CImageTile<CImage32> composite;
        // The output is open by now, but returning without Commit does not replace the file at
        // path.
        if (!RenderComposite(engine, composite))
            return false;
        WriteTilePlanes(f, composite, job.info.rle, 4, progress, true);
    } else {
        // A section length of zero says that there are no layers; the image data follows directly.
        WriteBE32(f, 0);
        WriteBE16(f, job.info.rle ? 1 : 0);
        WriteFlatData(f, single, job.info.rle, channels, progress);
    }
    engine->ClearCache();
    return MemoryShortNoted() == noted && out.Commit();
}

bool SavePSD_CMYK(const std::wstring& path, CVazavEngine* engine, CImage32* thumbnail,
                  TPSDThumbEncoder encoder, TProgressCallback progress)
{
    if (!SizeWritable(engine) || !engine->CMS())
        return false;
    const uint64_t noted = MemoryShortNoted();
    CVazavEngineCMS* cms = engine->CMS();
    // Without the transform the conversion would leave its output untouched.
    if (!cms->CMYKSoftProof() || !cms->CanTransformCMYK())
        return false;
    const int w = engine->Width();
    const int h = engine->Height();
    CImageTile<CImage32> image;
    std::vector<uint8_t> rgb;
    std::vector<uint16_t> cmyk;
    rgb.resize(size_t(w) * 3);
    cmyk.resize(size_t(w) * 4);
    if (!RenderComposite(engine, image))
        return false;
    // The four planes of the file are all taken by ink, which leaves no place for alpha, so
    // transparent pixels are laid over white before the conversion.
    const bool flatten = engine->TransparentBG();
    // Each pixel's four bytes become its inverted C, M, Y, K (255 = no ink).
    for (int y = 0; y < h; ++y) {
        TBpp32* line = image.CachePush(image.CacheMT(0, y), 0, y, w);
        if (!line)
            return false;
        for (int x = 0; x < w; ++x) {
            TBpp32 p = line[x];
            if (flatten && p.a != 255) {
                p.r = CPSDUtil::OverWhite(p.r, p.a);
                p.g = CPSDUtil::OverWhite(p.g, p.a);
                p.b = CPSDUtil::OverWhite(p.b, p.a);
            }
            rgb[size_t(x) * 3] = p.r;
            rgb[size_t(x) * 3 + 1] = p.g;
            rgb[size_t(x) * 3 + 2] = p.b;
        }
        cms->RGB8_To_CMYK16(rgb.data(), cmyk.data(), w);
        for (int x = 0; x < w; ++x) {
            uint8_t* q = reinterpret_cast<uint8_t*>(line + x);
            // The high byte of the 16-bit ink is inverted: full ink 65535 gives 0, no ink gives
            // 255. The result overwrites the pixel, so from here on the image holds C, M, Y, K and
            // no longer a colour with alpha.
            for (int c = 0; c < 4; ++c) q[c] = uint8_t(255 - (cmyk[size_t(x) * 4 + size_t(c)] >> 8));
        }
        // Hands the changed row back to the image; the plane writer below reads it again from
        // there.
        image.CachePop(line, 0, y, w);
        // A cancel is honoured during the conversion, before the output file is opened.
        if (!CallbackStep(progress, y, h)) {
            engine->ClearCache();
            return false;
        }
    }
    CFileReplace out;
    if (!out.Open(path))
        return false;
    CFileSeek& f = out.File();
    // Four channels of 8 bits in mode 4 (CMYK). There are no layers, so no target layer is given.
    WriteHead(f, engine, 4, 8, 4, thumbnail, encoder, nullptr,
              cms->HasProfileCMYK() ? &cms->ProfileDataCMYK() : nullptr);
    WriteBE32(f, 0);
    WriteBE16(f, 0);
    CPSDUtil::WritePlanes(f, false, w, h, 4, [&](int c, int y, uint8_t* bytes) {
        const TBpp32* line = image.CachePush(image.CacheMT(0, y), 0, y, w);
        if (!line)
            return false;
        // The bytes are already in plane order, so c is used directly, unlike in WriteTilePlanes,
        // where the colours have to be reordered.
        for (int x = 0; x < w; ++x) bytes[x] = reinterpret_cast<const uint8_t*>(line + x)[c];
        return true;
    });
    engine->ClearCache();
    return MemoryShortNoted() == noted && out.Commit();
}

} // namespace zelk
