// Tile packs read on several workers: whatever the worker count, the image and the
// answer are what reading the records one after another gives, for sound packs of
// every pixel type and for packs damaged half-way, over an empty image and over one
// that already holds tiles. Whole documents of large layers reopen as saved, and a
// damaged tile in the middle of a large layer names that layer and keeps only the
// tiles stored before it.
#include "_vazav/qvp/qvp_tile_pack.h"

#include "tests/_vazav/layer/tile_test_util.h"
#include "tests/_vazav/qvp/qvp_test_util.h"
#include "tests/_vazav/qvp/qvp_tile_pack_test_util.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

// One signature for all readers, so a test can loop over them. The image must have its size before
// the call, and the bool is the reader's answer.
template <class T>
using TReader = std::function<bool(T&, const Bytes&)>;

// The serial reader, the parallel one at several widths, and the automatic choice.
template <class T>
std::vector<std::pair<std::string, TReader<T>>> Readers()
{
    std::vector<std::pair<std::string, TReader<T>>> readers = {
        {"serial", [](T& i, const Bytes& b) { return ExtractPackedTile2_Old(i, b.data(), int(b.size())); }},
        {"automatic", [](T& i, const Bytes& b) { return ExtractPackedTile2_MT(i, b.data(), int(b.size())); }},
    };
    // One worker runs the parallel code without any concurrency, and 16 is more than the other
    // settings used here. w is captured by value because the lambda outlives the loop.
    for (const int w : {1, 2, 3, 16})
        readers.emplace_back(std::to_string(w) + " workers", [w](T& i, const Bytes& b) {
            return ExtractPackedTile2_Workers(i, b.data(), int(b.size()), w);
        });
    return readers;
}

// The bytes of a present tile, rows top to bottom, as a pack stores them.
template <class T>
Bytes CellBytes(const T& image, int col, int row)
{
    using Traits = detail::NTileTraits<typename T::ImageType>;
    // The buffer starts as zeros and stays so when the cell has no tile of its own, which includes
    // a cell held as a flat colour.
    Bytes out(static_cast<size_t>(T::TILE_BYTES));
    const auto* tile = image.Tile(col, row);
    // Copied row by row through the traits, so the result does not depend on the order in which a
    // tile keeps its rows in memory.
    for (int y = 0; tile && y < T::TILE; ++y)
        std::memcpy(out.data() + size_t(y) * T::TILE_ROW_BYTES, Traits::Row(tile, y), T::TILE_ROW_BYTES);
    return out;
}

// The cell present with those bytes.
template <class T>
void PutCell(T& image, int col, int row, const Bytes& bytes)
{
    using Traits = detail::NTileTraits<typename T::ImageType>;
    // The cell may be empty or flat beforehand, so a real tile is allocated before its rows are
    // written.
    auto* tile = image.TileAlloc(col, row);
    ASSERT_NE(tile, nullptr);
    for (int y = 0; y < T::TILE; ++y)
        std::memcpy(Traits::Row(tile, y), bytes.data() + size_t(y) * T::TILE_ROW_BYTES, T::TILE_ROW_BYTES);
}

// Over the image's grid: patterned tiles, every fifth cell flat in a colour, every
// seventh empty.
template <class T>
void ManyTiles(T& image, unsigned seed)
{
    const int cols = image.TileCols();
    for (int k = 0; k < cols * image.TileRows(); ++k) {
        const int col = k % cols, row = k / cols;
        // The empty cells are tested first, so cell 31, which meets both conditions, stays empty.
        // Seed and index go into the content, so a tile put into the wrong cell shows.
        if (k % 7 == 3) continue;
        if (k % 5 == 1) FlatCell(image, col, row, PixOf<T>(seed + unsigned(k)));
        else PatternTile(image, col, row, seed + unsigned(k));
    }
}

template <class T>
class QvpParallelReadTypes : public ::testing::Test {};
TYPED_TEST_SUITE(QvpParallelReadTypes, TiledTypes);

} // namespace

TYPED_TEST(QvpParallelReadTypes, EveryReaderGivesBackWhatWasPacked)
{
    using T = TypeParam;
    ThreadSettings restore(4);
    // The right and bottom tiles reach past the image.
    T source;
    // 1371 by 891 pixels, or 11 by 7 cells, of which the last column and row are only partly
    // covered by the image.
    ASSERT_TRUE(source.Resize(11 * 128 - 37, 7 * 128 - 5));
    ManyTiles(source, 3);
    for (const bool zlib : {true, false}) {
        bool written = false;
        // The pack is written once for each method and every reader gets the same bytes, so a
        // difference can only come from the reader.
        const Bytes pack = WrittenBytes([&](CFileSeek* f) { return GetPackedTile2_MT(source, f, zlib); }, &written);
        ASSERT_TRUE(written);
        for (const auto& [name, read] : Readers<T>()) {
            SCOPED_TRACE(name + (zlib ? " zlib" : " snappy"));
            T back;
            ASSERT_TRUE(back.Resize(source.Width(), source.Height()));
            EXPECT_TRUE(read(back, pack));
            EXPECT_TRUE(SameImage(source, back));
        }
    }
}

TEST(QvpParallelRead, TransparentPixelsAreClearedAndUniformTilesBecomeFlat)
{
    using T = CImageTile<CImage32>;
    T source;
    // Four cells, of which only the first three get a record; the last one must stay empty.
    ASSERT_TRUE(source.Resize(512, 128));
    // Cell 0: the left half transparent with colour; cell 1: one colour all over.
    PatternTile(source, 0, 0, 1);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) source.Tile(0, 0)->PixelSetNC(x, y, MakeBpp32(0x00123456u));
    // This is a real tile whose pixels happen to be equal, whereas the expected image below has a
    // flat cell in its place.
    SolidTile(source, 1, 0, MakeBpp32(0xFF00FF00u));
    PatternTile(source, 2, 0, 2);
    Bytes pack = Head(3);
    // The records are made by hand from the raw bytes, so the colour under alpha 0 really is in
    // the stream and clearing it falls to the reader.
    for (int col = 0; col < 3; ++col) PutRecord(pack, uint32_t(col), 0, 0, ZlibStream(CellBytes(source, col, 0)));

    T expected;
    ASSERT_TRUE(expected.Resize(512, 128));
    PatternTile(expected, 0, 0, 1);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) expected.Tile(0, 0)->PixelSetNC(x, y, MakeBpp32(0));
    // The reader has to notice that all pixels are equal and store the colour alone.
    FlatCell(expected, 1, 0, MakeBpp32(0xFF00FF00u));
    PatternTile(expected, 2, 0, 2);
    for (const auto& [name, read] : Readers<T>()) {
        SCOPED_TRACE(name);
        T back;
        ASSERT_TRUE(back.Resize(512, 128));
        EXPECT_TRUE(read(back, pack));
        EXPECT_TRUE(SameImage(expected, back));
    }
}

// ---------------------------------------------------------------- damage half-way

namespace {

using T32 = CImageTile<CImage32>;
constexpr int kCols = 12, kRows = 11;
// With 12 columns, record 66 is column 6, row 5. It has 66 of the 132 records before it and 65
// behind it.
constexpr size_t kMiddle = 66;

struct NRecordSpec {
    // The method is 0 for zlib and 1 for snappy; other values are used as damage.
    uint32_t x, y, method;
    Bytes data;
};

// The announced count is separate from the list, so a pack can promise more records than it holds.
Bytes Lay(const std::vector<NRecordSpec>& records, uint32_t count)
{
    Bytes pack = Head(count);
    for (const NRecordSpec& r : records) PutRecord(pack, r.x, r.y, r.method, r.data);
    return pack;
}

// Every cell patterned, packed by hand in row order.
struct NLargePack {
    // Kept next to the records so that the expected images can be built from it without any
    // reader.
    T32 source;
    std::vector<NRecordSpec> records;
    NLargePack()
    {
        source.Resize(kCols * 128, kRows * 128);
        for (int k = 0; k < kCols * kRows; ++k) {
            PatternTile(source, k % kCols, k / kCols, unsigned(k) * 31);
            records.push_back({uint32_t(k % kCols), uint32_t(k / kCols), 0,
                               ZlibStream(CellBytes(source, k % kCols, k / kCols))});
        }
    }
    int Col(size_t k) const { return int(k % kCols); }
    int Row(size_t k) const { return int(k / kCols); }
};

// What the image held before the read: nothing, or tiles and flat colours of its own.
void Held(T32& image, bool filled)
{
    ASSERT_TRUE(image.Resize(kCols * 128, kRows * 128));
    if (!filled) return;
    for (int k = 0; k < kCols * kRows; ++k) {
        // The middle cell 66 is a multiple of 3 and so flat in a filled image. The short-stream
        // case relies on this to decode over a cell without a tile.
        if (k % 3 == 0) FlatCell(image, k % kCols, k / kCols, PixOf<T32>(unsigned(k) + 500));
        else PatternTile(image, k % kCols, k / kCols, unsigned(k) + 1000);
    }
}

} // namespace

TEST(QvpParallelReadDamage, EveryReaderKeepsWhatTheRecordsBeforeTheDamageGave)
{
    ThreadSettings restore(4);
    const NLargePack large;
    const Bytes middleRaw = CellBytes(large.source, large.Col(kMiddle), large.Row(kMiddle));
    // The first 1002 bytes: 250 pixels and the blue and green of the next.
    const Bytes shortRaw(middleRaw.begin(), middleRaw.begin() + 1002);
    // A tile is 128 * 128 * 4 = 65536 bytes, so this stream inflates to one pixel too many.
    Bytes longRaw = middleRaw;
    longRaw.insert(longRaw.end(), 4, 0x33);

    // What the damaged cell ends up with: what the image held, that with the first 1002 bytes
    // replaced, or the whole source tile.
    enum TMiddle { Kept, Short, FromSource };
    struct Case {
        const char* name;
        // Changes the list it is given and returns the finished pack, so the caller passes a fresh
        // copy each time.
        std::function<Bytes(std::vector<NRecordSpec>&)> lay;
        bool ok;
        // How many records, in order, give their cell the source's tile.
        size_t applied;
        TMiddle middle;
    };
    const auto all = [](std::vector<NRecordSpec>& r) { return Lay(r, uint32_t(r.size())); };
    const size_t n = large.records.size();
    // There are two kinds of damage. A corrupt or short zlib stream or an unknown method costs one
    // cell at most, and the read goes on and answers true. A wrong size, a cell outside the grid
    // or a broken layout stops it: the answer is false, and the cells from there on stay as they
    // were.
    const std::vector<Case> cases = {
        {"sound", all, true, n, FromSource},
        {"corrupt stream", [&](auto& r) { r[kMiddle].data = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0x00}; return all(r); },
         true, n, Kept},
        {"inflates past the tile", [&](auto& r) { r[kMiddle].data = ZlibStream(longRaw); return all(r); },
         false, kMiddle, Kept},
        {"short stream", [&](auto& r) { r[kMiddle].data = ZlibStream(shortRaw); return all(r); }, true, n, Short},
        {"snappy of another size",
         [&](auto& r) { r[kMiddle].method = 1; r[kMiddle].data = SnappyBlock(Bytes(1000, 7)); return all(r); },
         false, kMiddle, Kept},
        {"unknown method", [&](auto& r) { r[kMiddle].method = 9; return all(r); }, true, n, Kept},
        {"column outside", [&](auto& r) { r[kMiddle].x = kCols; return all(r); }, false, kMiddle, Kept},
        {"data past the end",
         [&](auto& r) {
             Bytes pack = all(r);
             // The data size is the fourth word of the record, 12 bytes after its start.
             PutLE32(pack, Records(pack)[kMiddle].offset + 12, 0x7FFFFFF0u);
             return pack;
         },
         false, kMiddle, Kept},
        {"cut inside the middle record",
         [&](auto& r) {
             Bytes pack = all(r);
             const TileRecord m = Records(pack)[kMiddle];
             // 16 bytes of record head and half of its data remain, so the record itself can be
             // read but its data runs past the end.
             pack.resize(m.offset + 16 + m.size / 2);
             return pack;
         },
         false, kMiddle, Kept},
        {"more records announced", [&](auto& r) { return Lay(r, uint32_t(r.size() + 1)); }, false, n, FromSource},
    };

    for (const bool filled : {false, true}) {
        T32 held;
        Held(held, filled);
        for (const Case& c : cases) {
            std::vector<NRecordSpec> records = large.records;
            const Bytes pack = c.lay(records);
            // Independently: cells before the damage from the source, the rest as held.
            T32 expected;
            // The expected image starts from what was held, so every cell that no record reaches
            // is already right.
            ASSERT_TRUE(expected.Copy(held));
            for (size_t k = 0; k < n; ++k)
                if (k < c.applied && (k != kMiddle || c.middle == FromSource))
                    expected.CopyTile(large.Col(k), large.Row(k), large.source);
            if (c.middle == Short) {
                Bytes bytes = CellBytes(held, large.Col(kMiddle), large.Row(kMiddle));
                // CellBytes gives zeros for a flat cell, so its colour is spread over all pixels
                // first; the rest of the tile beyond the short data must show it.
                if (!held.Tile(large.Col(kMiddle), large.Row(kMiddle)))
                    for (size_t i = 0; i < bytes.size(); i += 4)
                        PutLE32(bytes, i, held.TileColor(large.Col(kMiddle), large.Row(kMiddle)).argb);
                // Pixel 250 gets blue and green from the stream and keeps red and alpha from the
                // cell. Over an empty image its alpha is 0, so the next step clears it.
                std::copy(shortRaw.begin(), shortRaw.end(), bytes.begin());
                // A pixel left with alpha 0 reads as 0.
                for (size_t i = 0; i < bytes.size(); i += 4)
                    if (bytes[i + 3] == 0) PutLE32(bytes, i, 0);
                PutCell(expected, large.Col(kMiddle), large.Row(kMiddle), bytes);
            }
            for (const auto& [name, read] : Readers<T32>()) {
                SCOPED_TRACE(std::string(c.name) + ", " + name + (filled ? ", over tiles" : ""));
                T32 back;
                // Each reader starts from its own copy of the held image, or the second would find
                // the tiles of the first.
                ASSERT_TRUE(back.Copy(held));
                // The answer matters as much as the image: a caller learns only from it that tiles
                // are absent.
                EXPECT_EQ(read(back, pack), c.ok);
                EXPECT_TRUE(SameImage(expected, back));
            }
        }
    }
}

TEST(QvpParallelReadDamage, ACellNamedTwiceIsDecodedOverWhatItsFirstRecordLeft)
{
    const NLargePack large;
    std::vector<NRecordSpec> records = large.records;
    // The middle record names cell (0, 0) again with a stream that falls short of a
    // tile; cell (6, 5) is left to the image.
    const Bytes raw = CellBytes(large.source, large.Col(kMiddle), large.Row(kMiddle));
    const Bytes part(raw.begin(), raw.begin() + 1002);
    // Records 0 and 66 now share a cell. Workers that decoded them at the same time or in the
    // wrong order would lose one of the two results.
    records[kMiddle] = {0, 0, 0, ZlibStream(part)};
    const Bytes pack = Lay(records, uint32_t(records.size()));
    Bytes first = CellBytes(large.source, 0, 0);
    // The first record's tile with its first 1002 bytes replaced: the second stream goes over the
    // first record's result, not over what the image held.
    std::copy(part.begin(), part.end(), first.begin());
    for (const bool filled : {false, true}) {
        T32 held;
        Held(held, filled);
        T32 expected;
        ASSERT_TRUE(expected.Copy(held));
        for (size_t k = 1; k < records.size(); ++k)
            if (k != kMiddle) expected.CopyTile(large.Col(k), large.Row(k), large.source);
        PutCell(expected, 0, 0, first);
        for (const auto& [name, read] : Readers<T32>()) {
            SCOPED_TRACE(name + (filled ? ", over tiles" : ""));
            T32 back;
            ASSERT_TRUE(back.Copy(held));
            // A cell named twice and a short stream are both accepted, so the answer is true.
            EXPECT_TRUE(read(back, pack));
            EXPECT_TRUE(SameImage(expected, back));
        }
    }
}

// ---------------------------------------------------------------- whole documents

namespace {

// 1536 is 12 * 128, so each layer image is a grid of 144 cells.
constexpr int kDocSide = 1536;

struct NLargeDocument {
    // Declared before path, whose initialiser already calls it; members are set up in the order of
    // their declaration.
    NTempFolder tmp;
    std::wstring path = tmp.Path(L"large.qvp");
    NEngine src;
    // The constructor cannot hold an ASSERT, so it keeps the result here for the tests to assert.
    bool saved = false;

    NLargeDocument()
    {
        src->Initialize(kDocSide, kDocSide);
        for (int i = 0; i < 3; ++i) {
            CVazavLayer* l = src->AddLayer32(nullptr, false, false);
            l->SetName(i == 1 ? L"big" : L"colour " + std::to_wstring(i));
            // The seeds lie further apart than the 144 cells of a layer, so no two layers repeat
            // each other's seeds and a swapped chunk shows.
            ManyTiles(l->Img32(), unsigned(i) * 1000);
            if (i == 2) {
                CVazavLayerMask* mask = l->CreateMask(CVazavLayerProp::OpLayer);
                if (mask && mask->Resize(kDocSide, kDocSide)) ManyTiles(mask->Img(), 77);
            }
        }
        CVazavLayer* deep = src->AddLayer64(nullptr, false, false);
        deep->SetName(L"deep");
        ManyTiles(deep->Img64(), 5000);
        CVazavLayer* ink = src->AddLayer8(nullptr, false, 0);
        ink->SetName(L"ink");
        ManyTiles(ink->Img8(), 9000);
        for (int i = 0; i < src->LayerNum(); ++i) src->LayerAt(i)->Edit();
        CQVOSaveInfo info;
        saved = CVazavFileQVP::Save(&*src, path, &info);
    }
};

// The payload offset of a named chunk in a package, 0 when there is none.
size_t ChunkAt(const Bytes& package, const std::string& name)
{
    // The chunks begin after the 20 header bytes and the XML, whose size is the word at 12.
    size_t at = 20 + WordAt(package, 12);
    while (at + kPackerHeaderSize <= package.size()) {
        const char* stored = reinterpret_cast<const char*>(package.data() + at + 68);
        // The name field has 64 bytes and need not end in a zero when full, so its length is
        // bounded.
        if (name == std::string(stored, strnlen(stored, 64))) return at + kPackerHeaderSize;
        // The word at 12 is the payload size, so this jumps from header to header. 0 can stand for
        // "not found" because no payload starts inside the package header.
        at += kPackerHeaderSize + WordAt(package, at + 12);
    }
    return 0;
}

void ExpectSamePixels(const CVazavLayer& a, const CVazavLayer& b)
{
    SCOPED_TRACE(std::string(a.Name().begin(), a.Name().end()));
    ASSERT_EQ(a.Type(), b.Type());
    // All three image kinds are compared whatever the layer's type, so pixels read into the wrong
    // kind of image are noticed too.
    EXPECT_TRUE(SameImage(a.Img32(), b.Img32()));
    EXPECT_TRUE(SameImage(a.Img64(), b.Img64()));
    EXPECT_TRUE(SameImage(a.Img8(), b.Img8()));
    // Fatal, because the mask of b is used below on the word of a.
    ASSERT_EQ(a.HasMask(), b.HasMask());
    if (a.HasMask()) {
        EXPECT_TRUE(SameImage(a.Mask()->Img(), b.Mask()->Img()));
    }
}

const CVazavLayer* Named(CVazavEngine& e, const std::wstring& name)
{
    for (int i = 0; i < e.LayerNum(); ++i)
        if (e.LayerAt(i)->Name() == name) return e.LayerAt(i);
    // Layer names need not be unique to the engine; the first match counts, and the callers assert
    // against null.
    return nullptr;
}

// Serially, and on one, three and every worker.
const std::vector<std::pair<bool, int>> kThreadSettings = {{false, 0}, {true, 1}, {true, 3}, {true, 0}};

} // namespace

TEST(QvpParallelOpen, ALargeDocumentOpensAsSavedWithAnyWorkerCount)
{
    // Held for the whole test, since the loop below changes thread settings that are shared by the
    // process.
    ThreadSettings restore;
    NLargeDocument doc;
    ASSERT_TRUE(doc.saved);
    for (const auto& [multi, threads] : kThreadSettings) {
        SCOPED_TRACE(std::to_string(multi) + " " + std::to_string(threads));
        NSetMultiThread(multi);
        NSetMaxThread(threads);
        NEngine e;
        CQVOOpenInfo info;
        ASSERT_TRUE(OpenPackage(*e, doc.path, &info));
        // The open can succeed with damaged layers, so the list is checked as well as the answer.
        EXPECT_TRUE(info.missingLayers.empty());
        ASSERT_EQ(e->LayerNum(), doc.src->LayerNum());
        for (int i = 0; i < e->LayerNum(); ++i) ExpectSamePixels(*doc.src->LayerAt(i), *e->LayerAt(i));
    }
}

TEST(QvpParallelOpen, ADamagedTileInTheMiddleOfALargeLayerNamesItAndKeepsTheTilesBefore)
{
    ThreadSettings restore;
    NLargeDocument doc;
    ASSERT_TRUE(doc.saved);
    const CVazavLayer* big = Named(*doc.src, L"big");
    ASSERT_NE(big, nullptr);
    const Bytes package = ReadBytes(doc.path);
    // The chunk name is made from the layer's index in the stack, so the index is looked up by ID
    // and not assumed.
    const std::string chunk = QvoLayerChunk(doc.src->FindLayerIndexByID(big->ID()), "img");
    const size_t at = ChunkAt(package, chunk);
    ASSERT_GT(at, 0u);
    // at points to the payload; one header back and 12 bytes on is the word with its size.
    const uint32_t chunkBytes = WordAt(package, at - kPackerHeaderSize + 12);
    const std::vector<TileRecord> records =
        Records(Bytes(package.begin() + long(at), package.begin() + long(at + chunkBytes)));
    // The 144 cells are 98 patterned, 25 flat and 21 empty, so more than 100 records means that
    // more than the patterned ones are stored.
    ASSERT_GT(records.size(), 100u);
    const size_t middle = records.size() / 2;

    // A snappy method over zlib data states another size; an overlong data size breaks the layout.
    const std::vector<std::pair<const char*, std::pair<size_t, uint32_t>>> damages = {
        {"method", {8, 1}}, {"data size", {12, 0x7FFFFFF0u}}};
    for (const auto& [what, word] : damages) {
        Bytes bad = package;
        // Record offsets count from the start of the chunk's payload, and word.first from the
        // start of the record.
        PutLE32(bad, at + records[middle].offset + word.first, word.second);
        const std::wstring path = doc.tmp.Path(L"bad.qvp");
        ASSERT_TRUE(WriteBytes(path, bad));
        for (const auto& [multi, threads] : kThreadSettings) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(multi) + " " + std::to_string(threads));
            NSetMultiThread(multi);
            NSetMaxThread(threads);
            NEngine e;
            CQVOOpenInfo info;
            // One damaged layer does not make the document unreadable: the open succeeds and the
            // loss is told through missingLayers.
            ASSERT_TRUE(OpenPackage(*e, path, &info));
            EXPECT_EQ(info.missingLayers, std::vector<std::wstring>{L"big"});
            ASSERT_EQ(e->LayerNum(), doc.src->LayerNum());
            for (int i = 0; i < e->LayerNum(); ++i)
                if (e->LayerAt(i)->Name() != L"big") ExpectSamePixels(*doc.src->LayerAt(i), *e->LayerAt(i));
            const CVazavLayer* opened = Named(*e, L"big");
            ASSERT_NE(opened, nullptr);
            T32 expected;
            ASSERT_TRUE(expected.Resize(kDocSide, kDocSide));
            // The cells are taken from the records themselves, so the expected image follows the
            // stored order, whatever that is. The damaged record and all later ones leave their
            // cells empty.
            for (size_t k = 0; k < middle; ++k)
                expected.CopyTile(int(records[k].x), int(records[k].y), big->Img32());
            EXPECT_TRUE(SameImage(expected, opened->Img32()));
        }
    }
}
