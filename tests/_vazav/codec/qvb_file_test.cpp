// The QVB brush file: a brush with its script, tips and textures out and back in,
// the sharing of embedded files, names from the file, and damaged files.
#include "_vazav/codec/file_qvb.h"
#include "tests/_vazav/brush/brush_record_compare.h"
#include "tests/_vazav/brush/brush_record_samples.h"
#include "tests/_vazav/codec/codec_test_util.h"
#include "zelk/core/pac.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace zelk;
using namespace zelk::test;

namespace {

// Writes brushes to QVB containers, reads them back through data folders and compares fields, file
// names, bytes and record order. The containers come either from CVazavFileQVB::Export or, for
// contents it would not make, from WritePack, with Int32 giving the little-endian number records.
// RecordNames and Snapshot look at the container and the folders directly, so the checks do not
// lean on the importer. A failed import must leave both the caller's brush and the folders as they
// were, and many checks come back to that. The permission cases run in a child process that first
// gives up superuser rights, because root is not bound by folder modes.
std::string Int32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char(uint32_t(v) >> (8 * i));
    return s;
}

// A container written record by record, for files our writer would not make.
bool WritePack(const std::wstring& path, const std::vector<std::pair<std::string, std::string>>& records)
{
    // Records land in the order given, and duplicate or missing ones are not checked here. Save is
    // reached only when every record was added.
    CPackerEncode pack;
    if (!pack.Open(path)) return false;
    for (const auto& [name, bytes] : records)
        if (!pack.AddData(bytes.data(), int(bytes.size()), name.c_str(), kPackerStored)) return false;
    return pack.Save();
}

// The record names of a container in file order, read straight from the headers.
std::vector<std::string> RecordNames(const std::wstring& path)
{
    const std::string b = ReadFile(path);
    std::vector<std::string> out;
    size_t at = 0;
    // Each header starts with "PAC ", has its record size at offset 4 and its zero-terminated name
    // at offset 68. The size counts header and payload together, so adding it to the offset lands
    // on the next header.
    while (at + kPackerHeaderSize <= b.size() && b.compare(at, 4, "PAC ") == 0) {
        uint32_t size = 0;
        std::memcpy(&size, b.data() + at + 4, 4);
        out.emplace_back(b.c_str() + at + 68);
        // A size below the header length cannot be a whole record. With 0 the loop would stay on
        // the same header for ever.
        if (size < uint32_t(kPackerHeaderSize)) break;
        at += size;
    }
    return out;
}

// Every file of the data folder with its bytes.
std::vector<std::pair<std::wstring, std::string>> Snapshot(const NDataFolder& d)
{
    // Each entry pairs the full path with the bytes, so comparing two snapshots notices a changed
    // file as well as an added or removed one.
    std::vector<std::pair<std::wstring, std::string>> out;
    for (const std::wstring& folder : {d.bitmap, d.texture, d.script, d.outside})
        for (const std::wstring& n : Names(folder)) out.emplace_back(folder + n, ReadFile(folder + n));
    return out;
}

// A multi-tip brush with its middle stroke off: stroke positions 0 and 1 stand
// for strokes 0 and 2.
CBrushInfo TwoStrokeBrush()
{
    CBrushInfo b;
    b.SetUnified();
    b.m_name = L"two strokes";
    CBrushUnifiedStroke& s0 = b.m_unified.Stroke(0);
    s0.SetEnabled(true);
    s0.Tip(0)->SetType(CBrushUnifiedTip::TypeBmp_);
    s0.Tip(0)->SetFile(L"tip a.png");
    s0.TipAlloc(1)->SetType(CBrushUnifiedTip::TypeBmp_);
    s0.Tip(1)->SetFile(L"tip b.png");
    s0.m_textureFile = L"paper a.png";
    // The gap is the point of this brush: stroke index and position among the enabled strokes
    // differ from here on.
    b.m_unified.Stroke(1).SetEnabled(false);
    CBrushUnifiedStroke& s2 = b.m_unified.Stroke(2);
    s2.SetEnabled(true);
    s2.Tip(0)->SetType(CBrushUnifiedTip::TypeBmp_);
    s2.Tip(0)->SetFile(L"tip c.png");
    s2.m_textureFile = L"paper c.png";
    // A mark to recognise this stroke by after an import, when it no longer sits at index 2.
    s2.m_interval = 0.75;
    return b;
}

// Each file has bytes of its own, so a tip or texture stored under the wrong name shows up. A
// failed ASSERT only returns from this helper: the test is marked failed, but the caller runs on.
void PutFiles(const NDataFolder& d)
{
    ASSERT_TRUE(WriteFile(d.bitmap + L"tip a.png", "AAAA"));
    ASSERT_TRUE(WriteFile(d.bitmap + L"tip b.png", "BBBBBB"));
    ASSERT_TRUE(WriteFile(d.bitmap + L"tip c.png", "C"));
    ASSERT_TRUE(WriteFile(d.texture + L"paper a.png", "paper-a"));
    ASSERT_TRUE(WriteFile(d.texture + L"paper c.png", "paper-c"));
}

TEST(QvbFile, MultiTipBrushTravelsWithItsFilesNumberedByEnabledStroke)
{
    NDataFolder from;
    PutFiles(from);
    const CBrushInfo a = TwoStrokeBrush();
    const std::wstring file = from.Path(L"two.qvb");
    ASSERT_TRUE(CVazavFileQVB::Export(file, a, from.bitmap, from.texture));
    // The first tip and the first texture use the plain record names. Others carry the stroke's
    // position, and tips also their index: tip b is stroke 0, tip 1, hence _ImageFile_0_1_. Tip c
    // belongs to stroke 2, which is the second enabled one, hence _ImageFile_1_0_, and its texture
    // is _TextureFile_1_.
    EXPECT_EQ(RecordNames(file),
              (std::vector<std::string>{"_Version_", "_Property_", "_ImageFile_", "_ImageFile_0_1_",
                                        "_ImageFile_1_0_", "_TextureFile_", "_TextureFile_1_", "_BrushFormat_"}));

    NDataFolder to;
    CBrushInfo b;
    ASSERT_TRUE(CVazavFileQVB::Import(file, b, to.bitmap, to.texture));
    ExpectSameBrush(a, b, false, true);
    EXPECT_EQ(ReadFile(to.bitmap + L"tip a.png"), "AAAA");
    EXPECT_EQ(ReadFile(to.bitmap + L"tip b.png"), "BBBBBB");
    EXPECT_EQ(ReadFile(to.bitmap + L"tip c.png"), "C");
    EXPECT_EQ(ReadFile(to.texture + L"paper a.png"), "paper-a");
    EXPECT_EQ(ReadFile(to.texture + L"paper c.png"), "paper-c");
    // The interval was set on stroke 2 and is read from stroke 1, because the stroke that was off
    // takes no place in the imported brush.
    EXPECT_EQ(b.m_unified.Stroke(1).m_interval, 0.75);
}

// A caller that refuses the brush it read removes what the import stored: the new
// files are named, the shared ones it reused are not, and a failed import names none.
TEST(QvbFile, TheImportNamesTheFilesItStoredAnew)
{
    NDataFolder from;
    PutFiles(from);
    const std::wstring file = from.Path(L"two.qvb");
    ASSERT_TRUE(CVazavFileQVB::Export(file, TwoStrokeBrush(), from.bitmap, from.texture));
    NDataFolder to;
    // The same name with the same bytes as in the container, so the import reuses this file and
    // must not name it as created.
    ASSERT_TRUE(WriteFile(to.bitmap + L"tip a.png", "AAAA"));
    CBrushInfo b;
    // The list starts with a stray entry to show that an import replaces what the caller's list
    // held instead of adding to it.
    std::vector<std::wstring> created{L"left over"};
    ASSERT_TRUE(CVazavFileQVB::Import(file, b, to.bitmap, to.texture, &created));
    // The order in which files are stored is not part of the contract, so the names are sorted
    // before they are compared.
    std::sort(created.begin(), created.end());
    EXPECT_EQ(created, (std::vector<std::wstring>{to.bitmap + L"tip b.png", to.bitmap + L"tip c.png",
                                                  to.texture + L"paper a.png", to.texture + L"paper c.png"}));
    // This is the cleanup a refusing caller would do. Only the tip that was there before may be
    // left; had the list named it, the caller would have deleted a file that other brushes may
    // use.
    for (const std::wstring& path : created) NRemoveFile(path);
    EXPECT_EQ(Names(to.bitmap), std::vector<std::wstring>{L"tip a.png"});
    EXPECT_TRUE(Names(to.texture).empty());

    // The last record is the format number 12345: another number refuses the file.
    std::string bytes = ReadFile(file);
    // Makes sure the last four bytes really are the format number before they are replaced, or the
    // refusal below could have another cause.
    ASSERT_EQ(bytes.substr(bytes.size() - 4), Int32(CVazavFileQVB::FORMAT));
    bytes.replace(bytes.size() - 4, 4, Int32(CVazavFileQVB::FORMAT + 1));
    ASSERT_TRUE(WriteFile(file, bytes));
    EXPECT_FALSE(CVazavFileQVB::Import(file, b, to.bitmap, to.texture, &created));
    // The list still held the four paths of the first import. It must be emptied on failure too,
    // or a caller would remove files this import never stored.
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(Names(to.bitmap), std::vector<std::wstring>{L"tip a.png"});
}

TEST(QvbFile, EveryTypeAndPresetRoundTripsFieldByField)
{
    NDataFolder d;
    // The same file name serves every sample, so from the second one on Export also has to replace
    // an existing container.
    for (const auto& [what, a] : SampleBrushes()) {
        SCOPED_TRACE(what);
        const std::wstring file = d.Path(L"one.qvb");
        ASSERT_TRUE(CVazavFileQVB::Export(file, a, d.bitmap, d.texture));
        CBrushInfo b;
        ASSERT_TRUE(CVazavFileQVB::Import(file, b, d.bitmap, d.texture));
        ExpectSameBrush(a, b, false, true);
    }
}

TEST(QvbFile, ImportedTwiceReusesTipsAndTexturesAndNumbersTheScript)
{
    NDataFolder from;
    ASSERT_TRUE(WriteFile(from.script + L"wave.bs", "function main() end\n"));
    ASSERT_TRUE(WriteFile(from.bitmap + L"leaf.png", "leaf"));
    ASSERT_TRUE(WriteFile(from.texture + L"canvas.png", "canvas"));
    CBrushInfo script;
    script.SetProgram();
    script.m_prop.m_fileName = L"wave.bs";
    CBrushInfo bitmap;
    bitmap.SetBitmap();
    bitmap.Stroke0().Tip(0)->SetFile(L"leaf.png");
    bitmap.Stroke0().m_textureFile = L"canvas.png";
    const std::wstring scriptFile = from.Path(L"s.qvb"), bitmapFile = from.Path(L"b.qvb");
    ASSERT_TRUE(CVazavFileQVB::Export(scriptFile, script, from.bitmap, from.texture));
    ASSERT_TRUE(CVazavFileQVB::Export(bitmapFile, bitmap, from.bitmap, from.texture));

    NDataFolder to;
    // The expected script folder after each round. The second import finds wave.bs taken and
    // stores wave_2.bs although the bytes are equal, while tip and texture with equal bytes are
    // reused under their old names.
    const std::vector<std::wstring> scripts[] = {{L"wave.bs"}, {L"wave.bs", L"wave_2.bs"}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CBrushInfo s, b;
        ASSERT_TRUE(CVazavFileQVB::Import(scriptFile, s, to.bitmap, to.texture));
        ASSERT_TRUE(CVazavFileQVB::Import(bitmapFile, b, to.bitmap, to.texture));
        // The brush must point at the script stored in this round, which is the last name in the
        // list: wave.bs first, then wave_2.bs.
        EXPECT_EQ(s.m_prop.m_fileName, scripts[round].back());
        EXPECT_EQ(Names(to.script), scripts[round]);
        EXPECT_EQ(ReadFile(to.script + scripts[round].back()), "function main() end\n");
        EXPECT_EQ(b.Stroke0().Tip(0)->File(), L"leaf.png");
        EXPECT_EQ(b.Stroke0().m_textureFile, L"canvas.png");
        EXPECT_EQ(Names(to.bitmap), std::vector<std::wstring>{L"leaf.png"});
        EXPECT_EQ(Names(to.texture), std::vector<std::wstring>{L"canvas.png"});
    }
}

TEST(QvbFile, ADifferentFileOfTheSameNameIsStoredBesideUnlessItIsAPreset)
{
    NDataFolder from;
    ASSERT_TRUE(WriteFile(from.bitmap + L"star.png", "new star"));
    ASSERT_TRUE(WriteFile(from.bitmap + L"preset_star.png", "new preset"));
    NDataFolder to;
    // Both names are already taken in the target folder by files with other bytes, so neither can
    // simply be reused as equal.
    ASSERT_TRUE(WriteFile(to.bitmap + L"star.png", "old star"));
    ASSERT_TRUE(WriteFile(to.bitmap + L"preset_star.png", "old preset"));
    for (const wchar_t* name : {L"star.png", L"preset_star.png"}) {
        SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
        CBrushInfo a;
        a.SetScatter();
        a.Stroke0().Tip(0)->SetFile(name);
        const std::wstring file = from.Path(L"x.qvb");
        ASSERT_TRUE(CVazavFileQVB::Export(file, a, from.bitmap, from.texture));
        CBrushInfo b;
        ASSERT_TRUE(CVazavFileQVB::Import(file, b, to.bitmap, to.texture));
        const bool preset = std::wstring(name) == L"preset_star.png";
        // The ordinary tip is stored as star_2.png and the brush is pointed at it. The preset
        // keeps its name, so the brush draws with the file already in the folder and the embedded
        // bytes are dropped.
        EXPECT_EQ(b.Stroke0().Tip(0)->File(), preset ? std::wstring(name) : L"star_2.png");
    }
    EXPECT_EQ(ReadFile(to.bitmap + L"star.png"), "old star");
    EXPECT_EQ(ReadFile(to.bitmap + L"star_2.png"), "new star");
    EXPECT_EQ(ReadFile(to.bitmap + L"preset_star.png"), "old preset");
    // Three files are the two old ones and star_2.png; a preset_star_2.png would make it four.
    EXPECT_EQ(Names(to.bitmap).size(), 3u);
}

TEST(QvbFile, NamesWithFolderPartsTouchNothingOutsideTheFolders)
{
    NDataFolder d;
    ASSERT_TRUE(WriteFile(d.outside + L"secret.png", "secret"));
    // Writing: a name that is no bare file name is never read.
    CBrushInfo a;
    a.SetBitmap();
    a.Stroke0().Tip(0)->SetFile(L"../outside/secret.png");
    a.Stroke0().m_textureFile = L"../outside/secret.png";
    const std::wstring out = d.Path(L"out.qvb");
    ASSERT_TRUE(CVazavFileQVB::Export(out, a, d.bitmap, d.texture));
    // The export still succeeds, but there is no _ImageFile_ or _TextureFile_ record: the bytes
    // outside the folders did not get into the container.
    EXPECT_EQ(RecordNames(out), (std::vector<std::string>{"_Version_", "_Property_", "_BrushFormat_"}));

    // Reading: names with parent steps, folders or separators land inside the folders.
    struct Case {
        const char* name;
        const wchar_t* stored;
    };
    // Only the part after the last separator is kept. The backslash counts as a separator as well,
    // even on systems where it is a legal character in a file name.
    const Case cases[] = {{"../outside/evil.png", L"evil.png"}, {"/tmp/abs.png", L"abs.png"},
                          {"..\\..\\win.png", L"win.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is given to the tip and to the texture, so one pass covers both folders.
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Brush type=\"bitmap\" R=\"5\" "
                                            "alpha=\"1\" file=\"") +
                                c.name + "\" texFile=\"" + c.name + "\"/>";
        const std::wstring in = d.Path(L"in.qvb");
        ASSERT_TRUE(WritePack(in, {{"_Version_", Int32(1)},
                                   {"_Property_", xml},
                                   {"_ImageFile_", "tip bytes"},
                                   {"_TextureFile_", "paper bytes"},
                                   {"_BrushFormat_", Int32(12345)}}));
        CBrushInfo b;
        ASSERT_TRUE(CVazavFileQVB::Import(in, b, d.bitmap, d.texture));
        EXPECT_EQ(b.Stroke0().Tip(0)->File(), c.stored);
        EXPECT_EQ(ReadFile(d.bitmap + c.stored), "tip bytes");
        EXPECT_EQ(ReadFile(d.texture + c.stored), "paper bytes");
    }
    // Looks at the neighbouring folder after all cases, for files added beside secret.png as well
    // as for a change to it.
    EXPECT_EQ(Names(d.outside), std::vector<std::wstring>{L"secret.png"});
    EXPECT_EQ(ReadFile(d.outside + L"secret.png"), "secret");
}

TEST(QvbFile, AScriptThatNeverEndsImportsAtOnceWithoutRunning)
{
    NDataFolder d;
    const std::string xml = "<Brush type=\"program\" R=\"5\" alpha=\"1\" file=\"spin.bs\" option0=\"9\"/>";
    const std::wstring file = d.Path(L"spin.qvb");
    // The endless loop stands at the top level of the script, so even loading it to ask for param1
    // would never come back.
    ASSERT_TRUE(WritePack(file, {{"_Version_", Int32(1)},
                                 {"_Property_", xml},
                                 {"_BrushScript_", "while true do end\nfunction param1() return 'x', 0, 5, 1 end\n"},
                                 {"_BrushFormat_", Int32(12345)}}));
    const auto start = std::chrono::steady_clock::now();
    CBrushInfo b;
    ASSERT_TRUE(CVazavFileQVB::Import(file, b, d.bitmap, d.texture));
    // A run without any limit would hang before this line. The bound catches the other case, a
    // script that is started and then stopped by a timeout.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_EQ(b.m_prop.m_fileName, L"spin.bs");
    // The count and the value 9 from option0 have to be there without param1 ever being called.
    EXPECT_EQ(b.m_prop.m_count, 1);
    EXPECT_EQ(b.m_prop.m_value[0], 9);
    EXPECT_EQ(Names(d.script), std::vector<std::wstring>{L"spin.bs"});
}

TEST(QvbFile, FormatAndVersionRecords)
{
    NDataFolder d;
    const std::string xml = "<Brush type=\"bitmap\" R=\"5\" option0=\"3\" option1=\"4\" option2=\"5\"/>";
    struct Case {
        std::vector<std::pair<std::string, std::string>> records;
        bool ok;
        int version; // -1: not read
    };
    // The version record is forgiving: when it is missing or shorter than four bytes the brush is
    // read as version 0. The format record may be missing, but when present it must be the whole
    // number: 12346 fails, and so do the two bytes 39 30, the low half of 12345. A missing
    // property record, another root element, cut-off XML and a radius that is no number are
    // refused as well.
    const Case cases[] = {
        {{{"_Version_", Int32(1)}, {"_Property_", xml}}, true, 1},
        {{{"_Property_", xml}, {"_BrushFormat_", Int32(12345)}}, true, 0},
        {{{"_Version_", "\x01"}, {"_Property_", xml}}, true, 0},
        {{{"_Version_", Int32(1)}, {"_Property_", xml}, {"_BrushFormat_", Int32(12346)}}, false, -1},
        {{{"_Version_", Int32(1)}, {"_Property_", xml}, {"_BrushFormat_", "\x39\x30"}}, false, -1},
        {{{"_Version_", Int32(1)}, {"_BrushFormat_", Int32(12345)}}, false, -1},
        {{{"_Version_", Int32(1)}, {"_Property_", "<Pen R=\"5\"/>"}}, false, -1},
        {{{"_Version_", Int32(1)}, {"_Property_", "<Brush R=\"5"}}, false, -1},
        {{{"_Version_", Int32(1)}, {"_Property_", "<Brush R=\"five\"/>"}}, false, -1},
    };
    // The expected slot values come from reading the same element directly, once as version 1 and
    // once as version 0.
    CBrushInfo v1, v0;
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    CVazavFileQVB::GetElement(*doc.RootElement(), v1, false, 1);
    CVazavFileQVB::GetElement(*doc.RootElement(), v0, false, 0);
    bool converted = false;
    for (int s = 0; s < CBrushProperty::SLOT_COUNT; ++s) converted |= v1.m_prop.m_value[s] != v0.m_prop.m_value[s];
    // If both versions gave the same slots, the comparison below could not tell which version the
    // import had used.
    ASSERT_TRUE(converted);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::wstring file = d.Path(L"f.qvb");
        ASSERT_TRUE(WritePack(file, cases[i].records));
        CBrushInfo b;
        // A name set beforehand shows whether a failed import has written to the caller's brush.
        b.m_name = L"untouched";
        EXPECT_EQ(CVazavFileQVB::Import(file, b, d.bitmap, d.texture), cases[i].ok);
        if (!cases[i].ok) {
            EXPECT_EQ(b.m_name, L"untouched");
            continue;
        }
        // Refused cases, with version -1, have left the loop body already, so here the version is
        // 1 or 0.
        const CBrushInfo& expected = cases[i].version == 1 ? v1 : v0;
        for (int s = 0; s < CBrushProperty::SLOT_COUNT; ++s) EXPECT_EQ(b.m_prop.m_value[s], expected.m_prop.m_value[s]);
    }
    CBrushInfo b;
    EXPECT_FALSE(CVazavFileQVB::Import(d.Path(L"missing.qvb"), b, d.bitmap, d.texture));
}

TEST(QvbFile, DamagedFilesFailCleanlyAndStoreNothing)
{
    NDataFolder d;
    PutFiles(d);
    ASSERT_TRUE(WriteFile(d.script + L"wave.bs", "function main() end\n"));
    const std::wstring good = d.Path(L"good.qvb");
    ASSERT_TRUE(CVazavFileQVB::Export(good, TwoStrokeBrush(), d.bitmap, d.texture));
    const std::string bytes = ReadFile(good);
    NDataFolder to;
    // Taken before any damaged file is read; each refused import is compared with it.
    const auto before = Snapshot(to);
    const std::wstring bad = d.Path(L"bad.qvb");
    // The records' ends: a file cut there is a sound file of fewer records.
    std::vector<size_t> ends;
    // Walks the undamaged file from header to header. An end is noted after the step, so offset 0
    // is not among the ends and the empty file counts as damaged.
    for (size_t at = 0; at + kPackerHeaderSize <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (size < uint32_t(kPackerHeaderSize)) break;
        at += size;
        ends.push_back(at);
    }
    // The last end must be the file's end, which proves the walk saw every record. The empty case
    // is handled apart because back() on an empty vector is undefined.
    ASSERT_EQ(ends.empty() ? 0 : ends.back(), bytes.size());
    // With mayOpen true either outcome passes, and with false the import must refuse. Whenever it
    // refuses, the brush and the folders must be unchanged.
    auto check = [&](const std::string& damaged, bool mayOpen) {
        ASSERT_TRUE(WriteFile(bad, damaged));
        CBrushInfo b;
        b.m_name = L"untouched";
        const bool opened = CVazavFileQVB::Import(bad, b, to.bitmap, to.texture);
        // Bytes that make no whole record are refused: the records they hide would
        // leave the brush without its script or tips.
        if (!mayOpen) EXPECT_FALSE(opened) << damaged.size() << " bytes";
        if (!opened) {
            EXPECT_EQ(b.m_name, L"untouched");
            EXPECT_EQ(Snapshot(to), before);
        }
        // Clears what an accepted import stored. Otherwise the next refusal would be compared with
        // a snapshot that no longer fits, and later imports would find files to reuse.
        for (const std::wstring& folder : {to.bitmap, to.texture, to.script})
            for (const std::wstring& n : Names(folder)) NRemoveFile(folder + n);
    };
    // Cut anywhere: inside a header, inside a payload, before the last record.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
        check(bytes.substr(0, cut), std::find(ends.begin(), ends.end(), cut) != ends.end());
    // Steps of 7 may miss the record ends, so each of them is cut at on its own.
    for (size_t end : ends) check(bytes.substr(0, end), true);
    check(bytes + "trailing", false);
    // Sizes past the end, negative and huge, in every header.
    for (size_t at = 0; at + kPackerHeaderSize <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        // As signed 32-bit numbers the first two are the largest int and -1, so both readings of a
        // size field are covered.
        for (uint32_t v : {0x7FFFFFFFu, 0xFFFFFFFFu, 0u, 131u}) {
            std::string damaged = bytes;
            for (int field : {4, 12, 16}) {
                // Every copy has a single field of a single header changed, so a failure points at
                // one cause.
                std::string one = damaged;
                std::memcpy(&one[at + size_t(field)], &v, 4);
                // A stored size that is not the record's own hides what follows it.
                check(one, field != 12);
            }
        }
        // The walk goes by the size from the undamaged bytes, not by the values written into the
        // copies.
        if (size < uint32_t(kPackerHeaderSize)) break;
        at += size;
    }
    // A "_Property_" over its cap is refused before it is read.
    CBrushInfo b;
    // The XML is well formed, so syntax gives no ground to refuse it. The text before and after
    // the spaces puts it 9 bytes over the cap.
    ASSERT_TRUE(WritePack(bad, {{"_Property_", "<Brush " + std::string(CVazavFileQVB::MAX_PROPERTY_BYTES, ' ') + "/>"}}));
    EXPECT_FALSE(CVazavFileQVB::Import(bad, b, to.bitmap, to.texture));
    // Nesting past any parser's stack.
    ASSERT_TRUE(WritePack(bad, {{"_Property_", std::string(100000, '<')}}));
    // The import has to come back with a refusal; a parser that went one call deeper for each
    // bracket could run out of stack and end the whole test program.
    EXPECT_FALSE(CVazavFileQVB::Import(bad, b, to.bitmap, to.texture));
}

// The folder refuses new names while the file in it stays writable.
struct NReadOnlyFolder {
    std::wstring folder;
    explicit NReadOnlyFolder(const NDataFolder& d, const std::wstring& f) : folder(f)
    {
        // The root is opened for passing through, so that a child running as another user can
        // reach the folder at all. Mode 0555 then allows listing and reading but no new, renamed
        // or removed entries.
        chmod(QString::fromStdWString(d.root).toLocal8Bit().constData(), 0755);
        chmod(QString::fromStdWString(folder).toLocal8Bit().constData(), 0555);
    }
    // Gives the owner write access again. Declared after the NDataFolder, a lock is destroyed
    // before it, so the folder is writable by the time the NDataFolder goes away.
    ~NReadOnlyFolder() { chmod(QString::fromStdWString(folder).toLocal8Bit().constData(), 0755); }
};

TEST(QvbFile, ExportOntoAReadOnlyFolderKeepsTheOldFile)
{
    NDataFolder d;
    const std::wstring target = d.outside + L"brush.qvb";
    ASSERT_TRUE(WriteFile(target, "old brush file"));
    // Any user may write to the old file itself. An export that wrote straight into it could
    // succeed here and lose the old bytes, which is what the checks below would notice.
    chmod(QString::fromStdWString(target).toLocal8Bit().constData(), 0666);
    NReadOnlyFolder lock(d, d.outside);
    // Results come back as an exit status, because a failed expectation inside the child would not
    // be recorded in this process. 40 means the rights could not be dropped, 1 that the export
    // went through, and 0 is the expected refusal.
    const int status = InChild([&] {
        if (!DropSuperuser()) return 40;
        CBrushInfo a;
        return CVazavFileQVB::Export(target, a, d.bitmap, d.texture) ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(target), "old brush file");
    EXPECT_EQ(Names(d.outside), std::vector<std::wstring>{L"brush.qvb"});
}

TEST(QvbFile, ImportThatCannotStoreAFileFailsAndTakesBackWhatItStored)
{
    NDataFolder from;
    const std::string xml = "<Brush type=\"program\" R=\"5\" file=\"wave.bs\"/>";
    const std::wstring scriptFile = from.outside + L"p.qvb";
    // Packed by hand with only the property and the script; the version and format records may be
    // missing.
    ASSERT_TRUE(WritePack(scriptFile, {{"_Property_", xml}, {"_BrushScript_", "function main() end\n"}}));
    CBrushInfo bitmap;
    bitmap.SetBitmap();
    bitmap.Stroke0().Tip(0)->SetFile(L"leaf.png");
    bitmap.Stroke0().m_textureFile = L"canvas.png";
    ASSERT_TRUE(WriteFile(from.bitmap + L"leaf.png", "leaf"));
    ASSERT_TRUE(WriteFile(from.texture + L"canvas.png", "canvas"));
    const std::wstring tipFile = from.outside + L"t.qvb";
    ASSERT_TRUE(CVazavFileQVB::Export(tipFile, bitmap, from.bitmap, from.texture));
    // The child may run as a user who does not own these folders, and it has to get in to read the
    // two containers. Without this the imports would fail for the wrong reason.
    for (const std::wstring& f : {from.root, from.outside}) chmod(QString::fromStdWString(f).toLocal8Bit().constData(), 0755);

    // Tips may be stored, textures and scripts not: the tip stored first goes again.
    NDataFolder to;
    // Open to everyone, so storing the tip works in the child and the failure comes later, at the
    // texture.
    chmod(QString::fromStdWString(to.bitmap).toLocal8Bit().constData(), 0777);
    NReadOnlyFolder lockTextures(to, to.texture);
    NReadOnlyFolder lockScripts(to, to.script);
    const int status = InChild([&] {
        if (!DropSuperuser()) return 40;
        CBrushInfo a, b;
        a.m_name = L"untouched";
        b.m_name = L"untouched";
        // 1 and 2 tell which import wrongly succeeded, the script brush or the tip brush; 3 means
        // a failed import changed a brush it was given.
        if (CVazavFileQVB::Import(scriptFile, a, to.bitmap, to.texture)) return 1;
        if (CVazavFileQVB::Import(tipFile, b, to.bitmap, to.texture)) return 2;
        return a.m_name == L"untouched" && b.m_name == L"untouched" ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    // The folder was writable, so being empty here means that leaf.png was taken back and not that
    // it could not be stored.
    EXPECT_TRUE(Names(to.bitmap).empty());
    EXPECT_TRUE(Names(to.texture).empty());
    EXPECT_TRUE(Names(to.script).empty());
}

} // namespace
