/*
 * Checks the PAC container, in which CPackerEncode writes named records and CPackerDecode finds
 * them again. A record is a 132-byte header followed by its payload, stored as it is in mode 0 or
 * as a zlib stream in mode 1. The writer leaves the target alone until Save succeeds. The reader
 * gives a whole, consistent record or fails without touching the caller's header. Many tests build
 * files by hand or damage written ones, then use ExpectRecord and ExpectFailure to hold the reader
 * to that rule.
 */
#include "zelk/core/pac.h"
#include "tests/zelk/core/byte_fixtures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zelk;

namespace {

using test::Bytes;
using test::Noise;
using test::QtStream;

Bytes Text(size_t n) { return test::Text(n, "layer 12 mask tile 0 0 128 128 opacity 255\n"); }

// Appends the low byte first whatever the byte order of the machine, so 137 becomes 137, 0, 0, 0.
void Le32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A record header laid out by hand.
Bytes Header(int32_t recordSize, uint32_t mode, int32_t stored, int32_t raw, const std::string& name)
{
    // Field offsets within the header: magic at 0, record size at 4, mode at 8, stored size at 12,
    // raw size at 16, reserved bytes at 20 and name at 68, ending at 132. The damage tests below
    // patch files by these offsets.
    Bytes b = {'P', 'A', 'C', ' '};
    Le32(b, uint32_t(recordSize));
    Le32(b, mode);
    Le32(b, uint32_t(stored));
    Le32(b, uint32_t(raw));
    b.insert(b.end(), 48, 0);
    b.insert(b.end(), name.begin(), name.end());
    // The subtraction is unsigned, so the name may have at most 64 characters.
    b.insert(b.end(), 64 - name.size(), 0);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

// Null data yields an empty vector whatever the size says, so nothing is read through a null
// pointer.
Bytes Payload(const void* data, int size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return data ? Bytes(p, p + size) : Bytes();
}

struct Record {
    std::string name;
    Bytes data;
    unsigned mode;
};

// A header pattern that no successful read would leave behind.
TPackerHeader Sentinel()
{
    TPackerHeader h;
    std::memset(&h, 0xA5, sizeof h);
    return h;
}

// Compares the whole struct byte for byte, so a failed call that filled even one field or part of
// the name is noticed.
bool Untouched(const TPackerHeader& h)
{
    const TPackerHeader s = Sentinel();
    return std::memcmp(&h, &s, sizeof h) == 0;
}

class PacContainer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::wstring Path(const std::string& name) const
    {
        return (m_dir.path() + "/" + QString::fromStdString(name)).toStdWString();
    }
    static QString Q(const std::wstring& s) { return QString::fromStdWString(s); }

    static void Put(const std::wstring& path, const Bytes& bytes)
    {
        // WriteOnly truncates an existing file, so tests can write one path again and again
        // without old bytes remaining at the end.
        QFile f(Q(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
                  qint64(bytes.size()));
    }
    static Bytes Load(const std::wstring& path)
    {
        QFile f(Q(path));
        // Several tests expect an empty file, so one that cannot be opened must not look like one.
        if (!f.open(QIODevice::ReadOnly))
            return Bytes{0xEE}; // never a container's content in these tests
        const QByteArray b = f.readAll();
        return Bytes(b.begin(), b.end());
    }
    // Hidden entries are listed too, so a leftover working file shows up even if its name starts
    // with a dot.
    QStringList Entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static void Write(const std::wstring& path, const std::vector<Record>& records)
    {
        CPackerEncode enc;
        ASSERT_TRUE(enc.Open(path));
        for (const Record& r : records)
            ASSERT_TRUE(enc.AddData(r.data.data(), int(r.data.size()), r.name.c_str(), r.mode))
                << r.name;
        ASSERT_TRUE(enc.Save());
    }

    // Get must either give exactly the record or fail leaving everything untouched.
    static void ExpectRecord(CPackerDecode& dec, const Record& r)
    {
        SCOPED_TRACE(r.name);
        TPackerHeader h = Sentinel();
        void* data = &h; // Get clears it first
        ASSERT_TRUE(dec.Get(r.name.c_str(), &h, &data));
        // A mode 1 record must be as long as the stream QtStream makes from the same data, which
        // ties the writer to those compression settings. Empty data has a stored size of 0 in both
        // modes.
        const int stored = r.mode == 0 ? int(r.data.size()) : int(QtStream(r.data).size());
        EXPECT_EQ(std::memcmp(h.magic, "PAC ", 4), 0);
        EXPECT_EQ(h.mode, r.mode);
        EXPECT_EQ(h.rawSize, int(r.data.size()));
        EXPECT_EQ(h.storedSize, stored);
        // The record size counts the header as well as the payload, so an empty record has 132.
        EXPECT_EQ(h.recordSize, stored + 132);
        EXPECT_EQ(std::string(h.name), r.name);
        if (r.data.empty())
            EXPECT_EQ(data, nullptr);
        else
            EXPECT_EQ(Payload(data, h.rawSize), r.data);
        // The payload belongs to the caller and is released with free, which accepts the null of
        // an empty record.
        std::free(data);
    }
    // A payload that contradicts a sound header is only found out by reading it.
    static void ExpectFailure(CPackerDecode& dec, const char* name, bool headerRefused = true)
    {
        SCOPED_TRACE(name ? name : "(null)");
        TPackerHeader h = Sentinel();
        void* data = &h;
        EXPECT_FALSE(dec.Get(name, &h, &data));
        EXPECT_EQ(data, nullptr);
        // Get must hold the header back until the payload has proved good; filling it earlier
        // would leave a half-valid result after a failure.
        EXPECT_TRUE(Untouched(h));
        // When only the payload is bad, GetHeader succeeds and fills h, so the second untouched
        // check applies to refused headers alone.
        EXPECT_EQ(dec.GetHeader(name, &h), !headerRefused);
        if (headerRefused) {
            EXPECT_TRUE(Untouched(h));
        }
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

// Layout ------------------------------------------------------------------------

TEST_F(PacContainer, RecordsAreLaidOutByteForByte)
{
    const Bytes small = {1, 2, 3, 4, 5};
    const Bytes text = Text(2000);
    const std::wstring path = Path("doc.pac");
    Write(path, {{"layer1", small, 0}, {"mask", text, 1}, {"empty", {}, 0}, {"none", {}, 1}});

    const Bytes file = Load(path);
    // The first header spelled out: magic, 137, mode 0, 5, 5, reserved zeros, "layer1".
    Bytes first = {'P', 'A', 'C', ' ', 137, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0};
    first.insert(first.end(), 48, 0);
    const std::string name = "layer1";
    first.insert(first.end(), name.begin(), name.end());
    // The name field has 64 bytes and "layer1" uses 6, leaving 58 zeros.
    first.insert(first.end(), 58, 0);
    ASSERT_EQ(first.size(), 132u);
    ASSERT_GE(file.size(), 132u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 132), first);

    const Bytes z = QtStream(text);
    const int zs = int(z.size());
    // The file is nothing but records one after another: no file header, no padding and no index
    // at the end. Empty records are just their header, and a mode 1 record without data keeps its
    // mode but stores no stream.
    const Bytes expected =
        Cat({first, small, Header(132 + zs, 1, zs, 2000, "mask"), z, Header(132, 0, 0, 0, "empty"),
             Header(132, 1, 0, 0, "none")});
    EXPECT_EQ(file, expected);
}

TEST_F(PacContainer, RecordsOfBothModesReadBack)
{
    // Four MiB of zeros come near deflate's highest ratio of about 1032 to 1, so the reader's
    // limit on that ratio must still let such a record through.
    const std::vector<Record> records = {
        {"image", Noise(300000, 1), 1}, {"mask", Bytes(4 << 20, 0), 1},
        {"tiny", {7}, 0},               {"text", Text(70000), 0},
        {"blank", {}, 0},               {"blank1", {}, 1},
        {"noise0", Noise(65537, 2), 0}, {"script.lua", Text(1234), 1},
    };
    const std::wstring path = Path("brush.pac");
    Write(path, records);

    CPackerDecode dec;
    ASSERT_TRUE(dec.Open(path));
    EXPECT_EQ(dec.Length(), int(QFileInfo(Q(path)).size()));
    // Every search starts afresh, whatever the previous one left behind.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        ExpectRecord(dec, *it);
    for (const Record& r : records)
        ExpectRecord(dec, r);

    TPackerHeader h = Sentinel();
    ASSERT_TRUE(dec.GetHeader("mask", &h));
    EXPECT_EQ(h.rawSize, 4 << 20);
    EXPECT_EQ(h.storedSize, int(QtStream(records[1].data).size()));

    void* data = nullptr;
    // The static form opens the file itself and takes the container's offset as an argument, so it
    // needs no decoder object.
    ASSERT_TRUE(CPackerDecode::GetDirect(path, 0, "text", &h, &data));
    EXPECT_EQ(Payload(data, h.rawSize), records[3].data);
    std::free(data);
    // An empty payload leaves GetDirect's pointer as it was.
    int marker = 0;
    data = &marker;
    ASSERT_TRUE(CPackerDecode::GetDirect(path, 0, "blank", &h, &data));
    EXPECT_EQ(data, &marker);
}

TEST_F(PacContainer, NamesAreExactBoundedAndFirstWins)
{
    // The field holds 64 bytes including the terminating zero, so 63 characters is the longest
    // name that fits.
    const std::string longest(63, 'n');
    const std::wstring path = Path("names.pac");
    Write(path, {{"Layer", {1}, 0}, {"layer", {2}, 0}, {"dup", {3}, 1}, {"dup", {4}, 0},
                 {longest, {5}, 1}});

    CPackerDecode dec;
    ASSERT_TRUE(dec.Open(path));
    ExpectRecord(dec, {"Layer", {1}, 0});
    ExpectRecord(dec, {"layer", {2}, 0});
    // Two records are called "dup"; the one with payload 3 was written first and is the one
    // returned.
    ExpectRecord(dec, {"dup", {3}, 1});
    ExpectRecord(dec, {longest, {5}, 1});
    ExpectFailure(dec, "LAYER");
    ExpectFailure(dec, "dup ");
    ExpectFailure(dec, "");
    ExpectFailure(dec, (longest + "n").c_str());
    ExpectFailure(dec, nullptr);

    CPackerEncode enc;
    ASSERT_TRUE(enc.Open(path));
    const unsigned char one = 1;
    EXPECT_FALSE(enc.AddData(&one, 1, (longest + "n").c_str(), 0));
    EXPECT_FALSE(enc.AddData(&one, 1, nullptr, 1));
    // A refused argument does not spoil the writer, unlike a failed write. Saving succeeds and
    // replaces the five records with an empty container.
    EXPECT_TRUE(enc.Save());
    EXPECT_TRUE(Load(path).empty()); // refused records wrote nothing

    TPackerHeader h = Sentinel();
    // A name that is too long is noticed only after magic, mode and reserved bytes have been set,
    // so a false result leaves the header partly filled.
    EXPECT_FALSE(CPackerEncode::InitHeader(h, (longest + "n").c_str(), 1));
    EXPECT_EQ(std::memcmp(h.magic, "PAC ", 4), 0);
    EXPECT_EQ(h.mode, 1u);
    EXPECT_EQ(Bytes(h.reserved, h.reserved + 48), Bytes(48, 0));
    EXPECT_EQ(Bytes(h.name, h.name + 64), Bytes(64, 0xA5)); // not written
    ASSERT_TRUE(CPackerEncode::InitHeader(h, "tip", 0));
    EXPECT_EQ(h.mode, 0u);
    // The remainder of the field must be zeroed, or the old 0xA5 bytes would reach the file and
    // the name would not end.
    EXPECT_EQ(Bytes(h.name, h.name + 64), Cat({{'t', 'i', 'p'}, Bytes(61, 0)}));
    EXPECT_EQ(h.storedSize, int32_t(0xA5A5A5A5)); // sizes are the caller's
    EXPECT_EQ(h.rawSize, int32_t(0xA5A5A5A5));
    EXPECT_EQ(h.recordSize, int32_t(0xA5A5A5A5));
}

TEST_F(PacContainer, WriterRefusesBadArguments)
{
    const unsigned char byte = 9;
    CPackerEncode enc;
    EXPECT_FALSE(enc.AddData(&byte, 1, "x", 0)); // not open
    ASSERT_TRUE(enc.Open(Path("args.pac")));
    EXPECT_FALSE(enc.AddData(&byte, 1, "x", 2));
    EXPECT_FALSE(enc.AddData(&byte, -1, "x", 0));
    EXPECT_FALSE(enc.AddData(nullptr, 1, "x", 1));
    // The buffer holds a single byte, so the size must be refused before any data is read.
    EXPECT_FALSE(enc.AddData(&byte, INT_MAX, "x", 1)); // beyond what a reader takes
    EXPECT_TRUE(enc.Save());
    EXPECT_TRUE(Load(Path("args.pac")).empty());
}

// Streamed records -----------------------------------------------------------------

TEST_F(PacContainer, StreamedRecordGetsItsHeaderPatched)
{
    const Bytes a = Text(100);
    const Bytes b1 = Noise(70000, 5), b2 = Noise(999, 6);
    const Bytes c = Text(3000);
    const std::wstring path = Path("tiles.pac");
    {
        CPackerEncode enc;
        ASSERT_TRUE(enc.Open(path));
        ASSERT_TRUE(enc.AddData(a.data(), int(a.size()), "a", 0));
        int offset = -1;
        // Reserves room for a header and hands out the writer's own file, positioned at the
        // payload. The header starts at 132 + 100 = 232, behind record "a", and the payload 132
        // bytes later. The caller writes through this reference and must finish with EndAddData.
        CFileSeek& f = enc.BeginAddData(&offset);
        EXPECT_EQ(offset, 232);
        const uint64_t start = f.Pos();
        ASSERT_TRUE(f.Write(b1.data(), int(b1.size())));
        EXPECT_FALSE(enc.AddData(a.data(), 1, "inside", 0)); // would split the record
        ASSERT_TRUE(f.Write(b2.data(), int(b2.size())));
        const int size = int(f.Pos() - start);
        // Offset and size must agree with what was reserved and written. A refused call leaves the
        // record open, so the correct call further down still succeeds.
        EXPECT_FALSE(enc.EndAddData(offset, size - 1, "tiles")); // not what was written
        EXPECT_FALSE(enc.EndAddData(offset + 1, size, "tiles"));
        EXPECT_FALSE(enc.EndAddData(offset, size, std::string(64, 't').c_str()));
        ASSERT_TRUE(enc.EndAddData(offset, size, "tiles"));
        EXPECT_FALSE(enc.EndAddData(offset, size, "tiles")); // nothing open any more
        // Patching the header means going back in the file; the writer must be at the end again,
        // or this record would overwrite the streamed one.
        ASSERT_TRUE(enc.AddData(c.data(), int(c.size()), "c", 1));
        ASSERT_TRUE(enc.Save());
    }
    const int bs = int(b1.size() + b2.size());
    const Bytes z = QtStream(c);
    // Streamed payloads are stored as they are, so mode is 0 and both sizes are the number of
    // bytes written.
    EXPECT_EQ(Load(path), Cat({Header(232, 0, 100, 100, "a"), a, Header(bs + 132, 0, bs, bs, "tiles"),
                               b1, b2, Header(int(z.size()) + 132, 1, int(z.size()), 3000, "c"), z}));
    CPackerDecode dec;
    ASSERT_TRUE(dec.Open(path));
    ExpectRecord(dec, {"tiles", Cat({b1, b2}), 0});
    ExpectRecord(dec, {"c", c, 1});
}

TEST_F(PacContainer, UnfinishedStreamFailsTheSave)
{
    const std::wstring path = Path("autosave.pac");
    Put(path, {'o', 'l', 'd'});
    const Bytes payload = Text(500);
    // The first variant never ends its record; the second ends only the later of two.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        CPackerEncode enc;
        ASSERT_TRUE(enc.Open(path));
        int offset = -1;
        CFileSeek& f = enc.BeginAddData(&offset);
        f.Write(payload.data(), int(payload.size()));
        if (variant == 1) {
            // A second begin leaves the first zero header in the file for good.
            enc.BeginAddData(&offset);
            EXPECT_TRUE(enc.EndAddData(offset, 0, "second"));
        }
        // A header left as zeros would hide the records behind it, so the save has to fail, keep
        // the old file and remove the working file.
        EXPECT_FALSE(enc.Save());
        EXPECT_EQ(Load(path), (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(Entries(), QStringList{"autosave.pac"});
    }
}

// Offsets ----------------------------------------------------------------------

TEST_F(PacContainer, ContainerBehindOtherData)
{
    const std::wstring plain = Path("plain.pac");
    Write(plain, {{"first", Text(40), 0}, {"second", Text(900), 1}});
    // Four bytes and sixteen more put the container's first header at offset 20, the one offset
    // below that is expected to work.
    const Bytes prefix = Cat({{'Q', 'V', 'P', 0}, Noise(16, 9)});
    const std::wstring path = Path("package.bin");
    Put(path, Cat({prefix, Load(plain)}));

    CPackerDecode dec;
    ASSERT_TRUE(dec.Open(path));
    ExpectFailure(dec, "second"); // offset 0 is no header
    // Besides being off by one, the offsets cover values before the start and past the end. For
    // INT_MAX, adding the header size as an int would overflow.
    const struct {
        int offset;
        bool found;
    } cases[] = {{20, true}, {0, false}, {21, false}, {-1, false}, {-132, false},
                 {INT_MAX, false}, {100000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // One decoder goes through all offsets, so nothing found from an earlier one may answer
        // for the next.
        dec.SetOffset(c.offset);
        if (c.found)
            ExpectRecord(dec, {"second", Text(900), 1});
        else
            ExpectFailure(dec, "second");
        TPackerHeader h = Sentinel();
        int marker = 0;
        void* data = &marker;
        // On failure GetDirect leaves the data pointer as it was, whereas Get sets it to null.
        EXPECT_EQ(CPackerDecode::GetDirect(path, c.offset, "first", &h, &data), c.found);
        if (c.found) {
            EXPECT_EQ(Payload(data, h.rawSize), Text(40));
            std::free(data);
        } else {
            EXPECT_EQ(data, &marker);
            EXPECT_TRUE(Untouched(h));
        }
    }
}

TEST_F(PacContainer, MissingAndEmptyFiles)
{
    CPackerDecode missing;
    // After a failed open the decoder can still be asked: its length is 0 and lookups fail.
    EXPECT_FALSE(missing.Open(Path("nothing.pac")));
    EXPECT_EQ(missing.Length(), 0);
    ExpectFailure(missing, "a");
    TPackerHeader h = Sentinel();
    void* data = nullptr;
    EXPECT_FALSE(CPackerDecode::GetDirect(Path("nothing.pac"), 0, "a", &h, &data));

    Put(Path("empty.pac"), {});
    CPackerDecode empty;
    // An empty file is a container without records, not an error.
    ASSERT_TRUE(empty.Open(Path("empty.pac")));
    EXPECT_EQ(empty.Length(), 0);
    ExpectFailure(empty, "a");
}

// Copies -----------------------------------------------------------------------

TEST_F(PacContainer, CopyKeepsStoredBytesUnderANewName)
{
    const Bytes img = Noise(20000, 4);
    const Bytes raw = Text(777);
    const std::wstring source = Path("old.pac");
    Write(source, {{"layer_3", img, 1}, {"mask_3", raw, 0}, {"gone", {}, 0}});
    const Bytes src = Load(source);
    const int zs = int(QtStream(img).size());

    const std::wstring target = Path("new.pac");
    CPackerDecode dec;
    ASSERT_TRUE(dec.Open(source));
    CFileSeek out;
    ASSERT_TRUE(out.OpenWrite(target));
    // This form of Get copies a record into an open file under another name. The target's order
    // follows the calls, not the source.
    EXPECT_TRUE(dec.Get("mask_3", "m1", &out));
    EXPECT_TRUE(dec.Get("layer_3", "l1", &out));
    EXPECT_TRUE(dec.Get("gone", "g1", &out));
    // Refusals write nothing.
    EXPECT_FALSE(dec.Get("absent", "x", &out));
    EXPECT_FALSE(dec.Get("mask_3", std::string(64, 'm').c_str(), &out));
    EXPECT_FALSE(dec.Get("mask_3", nullptr, &out));
    EXPECT_FALSE(dec.Get("mask_3", "m2", nullptr));
    out.Close();
    // Refused copies must not mark the file as failed, or the three good copies before them would
    // count as lost.
    ASSERT_FALSE(out.WriteFailed());

    // The compressed payload is moved, not inflated and packed again.
    const Bytes zBytes(src.begin() + 132, src.begin() + 132 + zs);
    // The header is written anew with the new name, while mode and sizes come from the source.
    EXPECT_EQ(Load(target), Cat({Header(777 + 132, 0, 777, 777, "m1"), raw,
                                 Header(zs + 132, 1, zs, 20000, "l1"), zBytes,
                                 Header(132, 0, 0, 0, "g1")}));
    CPackerDecode back;
    ASSERT_TRUE(back.Open(target));
    ExpectRecord(back, {"l1", img, 1});
    ExpectRecord(back, {"m1", raw, 0});

    CFileSeek closed;
    EXPECT_FALSE(dec.Get("mask_3", "m1", &closed));
    // A target that cannot be written reports the failed copy.
    CFileSeek readOnly;
    ASSERT_TRUE(readOnly.OpenRead(target));
    EXPECT_FALSE(dec.Get("mask_3", "m1", &readOnly));
    readOnly.Close();
    // Still three headers and two payloads, as the empty record adds none: neither failed copy
    // appended anything.
    EXPECT_EQ(Load(target).size(), size_t(777 + zs + 3 * 132));
}

// Safe saving --------------------------------------------------------------------

TEST_F(PacContainer, TargetChangesOnlyOnSave)
{
    const std::wstring path = Path("doc.pac");
    Put(path, {'o', 'l', 'd'});
    // Group read is set here so that the permissions can be recognised after the save has replaced
    // the content.
    ASSERT_TRUE(QFile::setPermissions(Q(path), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup));
    const Bytes data = Text(50);
    {
        CPackerEncode enc;
        ASSERT_TRUE(enc.Open(path));
        ASSERT_TRUE(enc.AddData(data.data(), 50, "x", 0));
        EXPECT_EQ(Load(path), (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(Entries().size(), 2); // the target and the file being written
    } // dropped without Save
    EXPECT_EQ(Load(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(Entries(), QStringList{"doc.pac"});

    CPackerEncode enc;
    ASSERT_TRUE(enc.Open(path));
    ASSERT_TRUE(enc.AddData(data.data(), 50, "x", 0));
    ASSERT_TRUE(enc.Save());
    EXPECT_EQ(Load(path), Cat({Header(182, 0, 50, 50, "x"), data}));
    EXPECT_EQ(Entries(), QStringList{"doc.pac"});
    // QFile reports the rights of the current user separately from those of the owner, so both
    // sets of flags are expected.
    EXPECT_EQ(QFile::permissions(Q(path)),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ReadGroup);
    // A successful save ends the writer; further records need a new Open.
    EXPECT_FALSE(enc.Save()); // already closed
    EXPECT_FALSE(enc.AddData(data.data(), 50, "y", 0));
}

TEST_F(PacContainer, NewFileGetsTheUsualPermissions)
{
    // A known mask makes the result predictable: 0666 without the bits of 022 is 0644.
    const mode_t mask = umask(022);
    const std::wstring path = Path("fresh.pac");
    CPackerEncode enc;
    ASSERT_TRUE(enc.Open(path));
    EXPECT_TRUE(enc.Save());
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(Q(path)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_TRUE(Load(path).empty());
}

TEST_F(PacContainer, OpenFailuresFailTheSave)
{
    ASSERT_TRUE(QDir(Q(Path(""))).mkdir("folder"));
    // A missing directory, an existing directory and the same one with a trailing slash must fail
    // at Open, before any working file is left behind.
    const std::wstring bad[] = {Path("no/such/dir/a.pac"), Path("folder"), Path("folder/"),
                                std::wstring()};
    for (const std::wstring& path : bad) {
        SCOPED_TRACE(Q(path).toStdString());
        CPackerEncode enc;
        EXPECT_FALSE(enc.Open(path));
        // After a failed open the writer stays usable in the sense that its calls return false, so
        // a caller that checks Save alone still learns of the failure.
        EXPECT_FALSE(enc.AddData("x", 1, "x", 0));
        EXPECT_FALSE(enc.Save());
    }
    EXPECT_EQ(Entries(), QStringList{"folder"});
    EXPECT_TRUE(QDir(Q(Path("folder"))).isEmpty());
}

namespace {

// Caps the size of files this process writes; writes past it fail with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process when the limit is passed. Ignored, the write returns
        // an error instead, which is what the writer must cope with.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Just the soft limit is lowered; with the hard limit unchanged the destructor may raise
        // it again without privileges.
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal gets its old handler back, so no write in between
        // can end the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    bool Ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};

} // namespace

TEST_F(PacContainer, FailedWriteFailsTheSaveAndKeepsTheOldFile)
{
    const std::wstring path = Path("big.pac");
    Put(path, {'o', 'l', 'd'});
    const Bytes big = Noise(200000, 8);
    for (unsigned mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        CPackerEncode enc;
        ASSERT_TRUE(enc.Open(path));
        {
            // The block confines the cap to the writer's calls. At 65536 bytes it stops the
            // 200000-byte record part-way.
            FileSizeLimit limit(65536);
            ASSERT_TRUE(limit.Ok());
            EXPECT_FALSE(enc.AddData(big.data(), int(big.size()), "big", mode));
            // Ten bytes might still fit, but a record after a broken one could not be found by a
            // reader, so the writer refuses everything after a failed write.
            EXPECT_FALSE(enc.AddData(big.data(), 10, "small", 0)); // the failure sticks
            EXPECT_FALSE(enc.Save());
        }
        EXPECT_EQ(Load(path), (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(Entries(), QStringList{"big.pac"});
    }
}

// Damaged containers ---------------------------------------------------------------

namespace {

// The three records of the damage tests: a stored one, a compressed one that is usually the
// target, and a stored one behind it that shows whether the search gets past the damage.
const Bytes kFirst = Text(300);
const Bytes kPacked = Text(5000);
const Bytes kLast = {1, 2, 3};

} // namespace

TEST_F(PacContainer, TruncatedFilesGiveOnlyWholeRecords)
{
    const std::wstring good = Path("good.pac");
    Write(good, {{"first", kFirst, 0}, {"packed", kPacked, 1}, {"last", kLast, 0}});
    const Bytes file = Load(good);
    const size_t end0 = 132 + kFirst.size();
    const size_t end1 = end0 + 132 + QtStream(kPacked).size();
    const size_t end2 = end1 + 132 + kLast.size();
    ASSERT_EQ(file.size(), end2);

    const std::wstring path = Path("cut.pac");
    // Cuts the file at every length short of the whole, so a cut falls inside each header and each
    // payload as well as between records.
    for (size_t n = 0; n < file.size(); ++n) {
        SCOPED_TRACE(n);
        Put(path, Bytes(file.begin(), file.begin() + long(n)));
        CPackerDecode dec;
        ASSERT_TRUE(dec.Open(path));
        // A cut between records leaves a sound container of fewer records.
        EXPECT_EQ(dec.Damaged(), n != 0 && n != end0 && n != end1);
        const Record records[] = {{"first", kFirst, 0}, {"packed", kPacked, 1}, {"last", kLast, 0}};
        const size_t ends[] = {end0, end1, end2};
        for (int i = 0; i < 3; ++i) {
            // A record counts as whole once the cut lies at or beyond its last byte; missing even
            // one byte it must not be returned.
            if (n >= ends[i])
                ExpectRecord(dec, records[i]);
            else
                ExpectFailure(dec, records[i].name.c_str());
        }
    }
}

TEST_F(PacContainer, DamagedHeadersAndPayloadsFailCleanly)
{
    const std::wstring good = Path("good.pac");
    Write(good, {{"first", kFirst, 0}, {"packed", kPacked, 1}, {"last", kLast, 0}});
    const Bytes file = Load(good);
    const size_t at = 132 + kFirst.size(); // the header of "packed"
    const int stored = int(QtStream(kPacked).size());
    // Everything behind the header of "packed": its payload and the whole of "last". A stored size
    // of left + 1 is therefore the first that runs past the file.
    const int left = int(file.size() - at - 132);

    const struct {
        const char* label;
        size_t offset; // within the header of "packed", or beyond for its payload
        std::vector<uint32_t> values;
        bool headerRefused; // or found out only when the payload is read
        // The walk needs a sound magic and stored size to reach the next header. A wrong mode or
        // raw size spoils its own record alone, while a stored size one short makes the walk look
        // for "last" a byte too early.
        bool lastFound;     // whether the search can still step over the damaged record
    } cases[] = {
        {"stored negative", 12, {uint32_t(-1), uint32_t(-132), uint32_t(INT_MIN)}, true, false},
        {"stored beyond the file", 12, {uint32_t(left + 1), uint32_t(INT_MAX)}, true, false},
        {"stored short", 12, {uint32_t(stored - 1)}, false, false},
        {"stored none", 12, {0}, true, false},
        {"raw negative or huge", 16,
         {uint32_t(-1), uint32_t(INT_MIN), uint32_t(INT_MAX), uint32_t(kPackerMaxInflated) + 1},
         true, true},
        {"raw beyond deflate's ratio", 16, {uint32_t(stored) * 1032 + 1}, true, true},
        {"raw lies", 16, {5001, 4999, 1, 0}, false, true},
        {"unknown mode", 8, {2, 3, 0xFFFFFFFF, 0x100}, true, true},
        {"mode 0 with its raw size", 8, {0}, true, true},
        {"magic", 0, {0x00434150, 0x20636170}, true, false},
    };
    const std::wstring path = Path("bad.pac");
    for (const auto& c : cases) {
        for (uint32_t v : c.values) {
            SCOPED_TRACE(std::string(c.label) + " " + std::to_string(v));
            // Each value starts from an intact copy, so damage does not add up.
            Bytes bad = file;
            for (int i = 0; i < 4; ++i)
                bad[at + c.offset + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
            Put(path, bad);
            CPackerDecode dec;
            ASSERT_TRUE(dec.Open(path));
            // Only a header that hides the records after it leaves bytes unaccounted.
            EXPECT_EQ(dec.Damaged(), !c.lastFound);
            ExpectFailure(dec, "packed", c.headerRefused);
            // Records before the damage must be unaffected by it.
            ExpectRecord(dec, {"first", kFirst, 0});
            if (c.lastFound)
                ExpectRecord(dec, {"last", kLast, 0});
            else
                ExpectFailure(dec, "last");

            TPackerHeader h = Sentinel();
            int marker = 0;
            void* data = &marker;
            EXPECT_FALSE(CPackerDecode::GetDirect(path, 0, "packed", &h, &data));
            EXPECT_EQ(data, &marker);
            EXPECT_TRUE(Untouched(h));
        }
    }
}

TEST_F(PacContainer, DamagedStreamsAndNamesFailCleanly)
{
    const std::wstring good = Path("good.pac");
    Write(good, {{"first", kFirst, 0}, {"packed", kPacked, 1}, {"last", kLast, 0}});
    const Bytes file = Load(good);
    const size_t at = 132 + kFirst.size();
    const size_t payload = at + 132;
    const size_t stored = QtStream(kPacked).size();

    const struct {
        const char* label;
        // Here the offset counts from the start of the file, not from a header; 8 is the mode
        // field of the first record.
        size_t offset;
        unsigned char value;
    } cases[] = {
        {"zlib header", payload, 0x00},
        {"deflate block type", payload + 2, 0xFF},
        {"adler trailer", payload + stored - 1, 0x00},
        {"mode 1 over stored bytes", 8, 1}, // "first" now claims to be a zlib stream
    };
    const std::wstring path = Path("bad.pac");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes bad = file;
        // If the byte already has the wanted value it is changed with an exclusive or, so the file
        // is really damaged in each case.
        bad[c.offset] = bad[c.offset] == c.value ? c.value ^ 0x55 : c.value;
        Put(path, bad);
        CPackerDecode dec;
        ASSERT_TRUE(dec.Open(path));
        // The headers are all plausible, so GetHeader succeeds and the fault appears when the
        // stream is inflated. Sizes are intact, which is why "last" is still found.
        ExpectFailure(dec, c.offset == 8 ? "first" : "packed", false);
        ExpectRecord(dec, {"last", kLast, 0});
    }

    // A name field without its terminating zero never matches, and is stepped over.
    Bytes unterminated = file;
    // Offset 68 is the name field, filled here to its last byte so that no zero ends it.
    std::memset(&unterminated[at + 68], 'p', 64);
    Put(path, unterminated);
    CPackerDecode dec;
    ASSERT_TRUE(dec.Open(path));
    ExpectFailure(dec, "packed");
    ExpectFailure(dec, std::string(64, 'p').c_str());
    // Not even the first 63 characters may match, as would happen if the reader cut the field off
    // at its last byte.
    ExpectFailure(dec, std::string(63, 'p').c_str());
    ExpectRecord(dec, {"last", kLast, 0});

    // The record size is never read.
    Bytes recordSize = file;
    std::memset(&recordSize[at + 4], 0xFF, 4);
    Put(path, recordSize);
    CPackerDecode tolerant;
    ASSERT_TRUE(tolerant.Open(path));
    ExpectRecord(tolerant, {"last", kLast, 0});
    TPackerHeader h = Sentinel();
    void* data = nullptr;
    ASSERT_TRUE(tolerant.Get("packed", &h, &data));
    EXPECT_EQ(Payload(data, h.rawSize), kPacked);
    std::free(data);
}

TEST_F(PacContainer, ZlibRecordOfNothingIsCheckedToo)
{
    // Another writer might store zlib's stream of no data; stored bytes that inflate to
    // something contradict a raw size of 0.
    const Bytes emptyStream = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    const Bytes text = QtStream(Text(10));
    const std::wstring path = Path("zero.pac");
    Put(path, Cat({Header(140, 1, 8, 0, "nothing"), emptyStream,
                   Header(132 + int(text.size()), 1, int(text.size()), 0, "liar"), text}));
    CPackerDecode dec;
    ASSERT_TRUE(dec.Open(path));
    TPackerHeader h = Sentinel();
    int marker = 0;
    void* data = &marker;
    // A raw size of 0 does not skip the stream: it is inflated and found to be empty, so Get
    // succeeds with null data. "liar" goes the same way, but its stream yields 10 bytes and the
    // read fails.
    ASSERT_TRUE(dec.Get("nothing", &h, &data));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(h.storedSize, 8);
    EXPECT_EQ(h.rawSize, 0);
    ExpectFailure(dec, "liar", false);
}

// Lookups by name -----------------------------------------------------------------

// A document asks for each of its records by name; one walk of the headers serves them
// all. With a walk per lookup, these lookups read some 800 million headers.
TEST_F(PacContainer, ManyRecordsAreFoundWithoutAWalkPerLookup)
{
    constexpr int kRecords = 40000;
    Bytes file;
    // Each record takes 132 bytes of header and 4 of payload.
    file.reserve(size_t(kRecords) * 136);
    for (int i = 0; i < kRecords; ++i) {
        // The index is spelled out in the payload, so a lookup that returned a neighbour's record
        // would be noticed.
        const Bytes payload = {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 7};
        const Bytes head = Header(136, 0, 4, 4, "r" + std::to_string(i));
        file.insert(file.end(), head.begin(), head.end());
        file.insert(file.end(), payload.begin(), payload.end());
    }
    // A duplicate name after all the others: the first record of a name still wins.
    file = Cat({file, Header(133, 0, 1, 1, "r0"), Bytes{9}});
    const std::wstring path = Path("many.pac");
    Put(path, file);
    CPackerDecode dec;
    ASSERT_TRUE(dec.Open(path));
    const auto start = std::chrono::steady_clock::now();
    // Going backwards asks first for the records furthest from the start, the most costly ones for
    // a search that walks from the front.
    for (int i = kRecords - 1; i >= 0; --i) {
        TPackerHeader h;
        void* data = nullptr;
        ASSERT_TRUE(dec.Get(("r" + std::to_string(i)).c_str(), &h, &data)) << i;
        ASSERT_EQ(Payload(data, h.rawSize), (Bytes{uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 7}));
        std::free(data);
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
    ExpectFailure(dec, "r40000");
    // Another starting offset is another container: its records are found from there.
    dec.SetOffset(136 * (kRecords - 1));
    TPackerHeader h;
    // "r5" lies before the new start, so names remembered from the previous offset have to be
    // forgotten.
    EXPECT_FALSE(dec.GetHeader("r5", &h));
    ASSERT_TRUE(dec.GetHeader("r0", &h));
    // The original "r0" is now out of reach, so the duplicate at the end, with its single byte, is
    // the first of that name.
    EXPECT_EQ(h.storedSize, 1);
    ASSERT_TRUE(dec.GetHeader(("r" + std::to_string(kRecords - 1)).c_str(), &h));
}

// The caller's cap holds before anything is inflated or allocated.
TEST_F(PacContainer, RawSizeAboveTheCallersCapIsRefused)
{
    const Bytes big(1 << 16, 3);
    const std::wstring path = Path("cap.pac");
    Write(path, {{"big", big, kPackerZlib}, {"small", Bytes(10, 4), kPackerStored}});
    // The cap is inclusive: with 65536 raw bytes, 65535 refuses the record and 65536 accepts it.
    for (const auto& [cap, ok] : {std::pair{(1 << 16) - 1, false}, std::pair{1 << 16, true}}) {
        CPackerDecode dec;
        ASSERT_TRUE(dec.Open(path));
        TPackerHeader h = Sentinel();
        void* data = nullptr;
        EXPECT_EQ(dec.Get("big", &h, &data, cap), ok) << cap;
        EXPECT_EQ(data != nullptr, ok);
        if (!ok) {
            EXPECT_TRUE(Untouched(h));
        }
        std::free(data);
        data = nullptr;
        EXPECT_EQ(CPackerDecode::GetDirect(path, 0, "big", &h, &data, cap), ok);
        std::free(data);
        data = nullptr;
        // The cap is compared with the record asked for, not with others in the file; 10 bytes
        // under a cap of 10 pass.
        EXPECT_TRUE(dec.Get("small", &h, &data, 10));
        std::free(data);
    }
}
