// The layered reader on files built byte by byte, on files ImageMagick writes and
// psd-tools re-saves, and on damaged files.
#include "_vazav/codec/psd_open.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/codec/bounded_child.h"
#include "tests/zelk/codec/psd_test_file.h"
#include "zelk/codec/psd_util.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <new>
#include <sstream>
#include <vector>

namespace zelk {
namespace {

using test::NDoc;
using test::NPsdFlat;
using test::Peek;
using test::PsdBytes;
using test::PutBytes;
using test::PutText;
using test::PutU16;
using test::PutU32;
using test::PutU8;

struct NRec {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::vector<std::pair<int, PsdBytes>> channels; // id, raw plane
    std::string key = "norm";
    int opacity = 255, clipping = 0, flags = 0;
    std::string name;
    bool extra = true;
    int lsct = 0;
    std::string lsctKey;
    std::u16string luni;
    bool hasLuni = false;
    // A user mask's record fields; its plane is a channel of id -2.
    bool mask = false;
    int mTop = 0, mLeft = 0, mBottom = 0, mRight = 0, maskDefault = 255, maskFlags = 0;
};

PsdBytes LayerSection(const std::vector<NRec>& recs, int storedCount)
{
    PsdBytes info;
    PutU16(info, unsigned(uint16_t(int16_t(storedCount))));
    for (const auto& r : recs) {
        PutU32(info, uint32_t(r.top));
        PutU32(info, uint32_t(r.left));
        PutU32(info, uint32_t(r.bottom));
        PutU32(info, uint32_t(r.right));
        PutU16(info, unsigned(r.channels.size()));
        for (const auto& c : r.channels) {
            PutU16(info, unsigned(uint16_t(int16_t(c.first))));
            PutU32(info, uint32_t(c.second.size() + 2));
        }
        PutText(info, "8BIM");
        PutText(info, r.key);
        PutU8(info, unsigned(r.opacity));
        PutU8(info, unsigned(r.clipping));
        PutU8(info, unsigned(r.flags));
        PutU8(info, 0);
        if (!r.extra) {
            PutU32(info, 0);
            continue;
        }
        PsdBytes extra;
        if (r.mask) {
            PutU32(extra, 20);
            for (int v : {r.mTop, r.mLeft, r.mBottom, r.mRight}) PutU32(extra, uint32_t(v));
            PutU8(extra, unsigned(r.maskDefault));
            PutU8(extra, unsigned(r.maskFlags));
            PutU16(extra, 0);
        } else {
            PutU32(extra, 0);
        }
        PutU32(extra, 0);
        PutU8(extra, unsigned(r.name.size()));
        PutText(extra, r.name);
        for (size_t k = (1 + r.name.size()) % 4; k != 0 && k < 4; ++k) PutU8(extra, 0);
        if (r.hasLuni) {
            PutText(extra, "8BIMluni");
            PutU32(extra, uint32_t(4 + 2 * r.luni.size()));
            PutU32(extra, uint32_t(r.luni.size()));
            for (char16_t u : r.luni) PutU16(extra, u);
        }
        if (r.lsct) {
            PutText(extra, "8BIMlsct");
            PutU32(extra, r.lsctKey.empty() ? 4 : 12);
            PutU32(extra, uint32_t(r.lsct));
            if (!r.lsctKey.empty()) {
                PutText(extra, "8BIM");
                PutText(extra, r.lsctKey);
            }
        }
        PutU32(info, uint32_t(extra.size()));
        PutBytes(info, extra);
    }
    for (const auto& r : recs)
        for (const auto& c : r.channels) {
            PutU16(info, 0);
            PutBytes(info, c.second);
        }
    PsdBytes section;
    PutU32(section, uint32_t(info.size()));
    PutBytes(section, info);
    PutU32(section, 0);
    return section;
}

NPsdFlat Canvas(int w, int h)
{
    NPsdFlat f;
    f.width = w, f.height = h, f.mode = 3;
    f.planes = {PsdBytes(size_t(w * h), 9), PsdBytes(size_t(w * h), 9), PsdBytes(size_t(w * h), 9)};
    return f;
}

NRec Pixel(int top, int left, int w, int h, uint8_t base, int channels = 4)
{
    NRec r;
    r.top = top, r.left = left, r.bottom = top + h, r.right = left + w;
    const int ids[4] = {0, 1, 2, -1};
    for (int c = 0; c < channels; ++c) {
        PsdBytes p;
        for (int i = 0; i < w * h; ++i) p.push_back(uint8_t(base + c * 40 + i));
        r.channels.push_back({ids[c], p});
    }
    return r;
}

NRec Marker(int type, const std::string& name)
{
    NRec r;
    r.lsct = type;
    r.name = name;
    for (int id : {0, 1, 2, -1}) r.channels.push_back({id, {}});
    return r;
}

class PsdImport : public ::testing::Test {
protected:
    bool Open(const PsdBytes& bytes, COpenPSDInfo* info = nullptr)
    {
        COpenPSDInfo local;
        return OpenPSD(dir.Write("i.psd", bytes), &doc.e, info ? info : &local, nullptr);
    }
    test::CPsdTempDir dir;
    NDoc doc{5, 5};
};

std::string Names(const CVazavEngine& e)
{
    std::string s;
    for (int i = 0; i < e.LayerNum(); ++i) s += QString::fromStdWString(e.LayerAt(i)->Name()).toStdString() + " ";
    return s;
}

TEST_F(PsdImport, RecordFieldsAndPlacement)
{
    NPsdFlat f = Canvas(20, 16);
    NRec a = Pixel(-10, 5, 3, 12, 10); // partly above the canvas
    a.name = "alpha";
    a.key = "mul ";
    a.opacity = 128;
    a.clipping = 1;
    a.flags = 3; // locked and hidden
    NRec b = Pixel(2, 2, 2, 2, 100, 3); // no transparency channel: opaque
    b.key = "lbrn";
    b.name = "ignored";
    b.hasLuni = true;
    b.luni = u"\U00020BB7x";
    NRec c = Pixel(0, 0, 1, 1, 7);
    c.extra = false;
    c.key = "zzzz";
    f.layerSection = LayerSection({a, b, c}, -3);
    f.resources = {{1005, {0, 72, 0, 0, 0, 1, 0, 2, 0, 73, 0, 0, 0, 1, 0, 2}},
                   {1024, {0, 0, 0, 1}},
                   {1032, {0, 0, 0, 1, 0, 0, 2, 64, 0, 0, 2, 64, 0, 0, 0, 3,
                           0, 0, 12, 128, 1, 0, 0, 6, 64, 0, 0, 0, 0, 99}}};
    COpenPSDInfo info;
    ASSERT_TRUE(Open(f.Build(), &info));
    EXPECT_TRUE(info.endMatched);
    CVazavEngine& e = doc.e;
    EXPECT_EQ(e.Width(), 20);
    EXPECT_EQ(e.Dpi(), 72);
    ASSERT_EQ(e.Guides().size(), 2u) << "the third guide lies past its block";
    EXPECT_EQ(e.Guides()[0].pos, 100.0);
    EXPECT_EQ(e.Guides()[0].dir, 1);
    EXPECT_EQ(e.Guides()[1].pos, 50.0);
    ASSERT_EQ(e.LayerNum(), 3);
    EXPECT_EQ(e.ActiveIndex(), 2) << "a 4-byte target block is ignored";
    CVazavLayer* la = e.LayerAt(0);
    EXPECT_EQ(la->Name(), L"alpha");
    EXPECT_EQ(la->Mode(), BlendMul);
    EXPECT_EQ(la->Alpha(), 128);
    EXPECT_TRUE(la->Clipping());
    EXPECT_TRUE(la->ProtectAlpha());
    EXPECT_FALSE(la->Visible());
    // Row 10 of the record is canvas row 0; column 1 is canvas column 6.
    const int i = 10 * 3 + 1;
    EXPECT_EQ(Peek(la->Img32(), 6, 0).argb,
              uint32_t(uint8_t(130 + i)) << 24 | uint32_t(uint8_t(10 + i)) << 16 | uint32_t(uint8_t(50 + i)) << 8 | uint8_t(90 + i));
    EXPECT_EQ(Peek(la->Img32(), 5, 2).argb, 0u) << "nothing below the record";
    CVazavLayer* lb = e.LayerAt(1);
    EXPECT_EQ(lb->Name(), std::wstring(L"\U00020BB7x"));
    EXPECT_EQ(lb->Mode(), BlendBurnLinear);
    EXPECT_EQ(Peek(lb->Img32(), 3, 3).a, 255);
    EXPECT_EQ(Peek(lb->Img32(), 4, 4).a, 0);
    CVazavLayer* lc = e.LayerAt(2);
    EXPECT_EQ(lc->Mode(), BlendNormal);
    EXPECT_FALSE(lc->IsFolder());
}

// A record that lists a channel twice: its channels decode side by side, so the
// two must not share a plane. The last one fills the plane, as a reading in order
// leaves it. Opened many times, for a race to show under the thread checkers.
// The resolution block holds fixed-point dots per inch as other writers store a
// fractional density: the document takes the nearest whole one of the horizontal
// value, and a zero or an absurd value leaves a usable resolution.
TEST_F(PsdImport, ResolutionIsTheNearestWholeDotsPerInch)
{
    const struct {
        const char* what;
        uint32_t horizontal, vertical; // 16.16 fixed point
        int dpi;
    } cases[] = {
        {"350", 350u << 16, 350u << 16, 350},
        {"349.99", uint32_t(349.99 * 65536), uint32_t(349.99 * 65536), 350},
        {"299.5", 299u << 16 | 0x8000u, 299u << 16 | 0x8000u, 300},
        {"72.4", uint32_t(72.4 * 65536), uint32_t(72.4 * 65536), 72},
        {"horizontal 350, vertical 300", 350u << 16, 300u << 16, 350},
        {"zero", 0, 0, 600},
        {"the largest", 0xFFFFFFFFu, 0xFFFFFFFFu, 2400},
    };
    for (const auto& c : cases) {
        NPsdFlat f = Canvas(4, 4);
        std::vector<uint8_t> block(16, 0);
        for (int i = 0; i < 4; ++i) {
            block[size_t(i)] = uint8_t(c.horizontal >> (24 - 8 * i));
            block[size_t(8 + i)] = uint8_t(c.vertical >> (24 - 8 * i));
        }
        block[5] = block[13] = 1; // shown in pixels per inch
        f.resources = {{1005, block}};
        doc.e.SetDpi(123);
        ASSERT_TRUE(Open(f.Build())) << c.what;
        EXPECT_EQ(doc.e.Dpi(), c.dpi) << c.what;
    }
}

TEST_F(PsdImport, AChannelListedTwiceFillsItsPlaneOnce)
{
    NPsdFlat f = Canvas(64, 64);
    NRec r = Pixel(0, 0, 64, 64, 10);
    PsdBytes later(size_t(64 * 64), 200);
    r.channels.push_back({0, later}); // red again
    f.layerSection = LayerSection({r}, 1);
    const PsdBytes bytes = f.Build();
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        NDoc fresh{5, 5};
        COpenPSDInfo info;
        ASSERT_TRUE(OpenPSD(dir.Write("twice.psd", bytes), &fresh.e, &info, nullptr));
        ASSERT_EQ(fresh.e.LayerNum(), 1);
        EXPECT_EQ(Peek(fresh.e.LayerAt(0)->Img32(), 7, 9).r, 200);
    }
}

// Dividers close folders: 3, 3, a, F, b, G gives a in F, F and b in G.
// A user mask holds its rectangle and, everywhere else, its default colour: writers that
// reveal a part of a layer store that part over a default of 0, which hides the rest.
TEST_F(PsdImport, UserMaskDefaultColourCoversTheCanvasOutsideItsRectangle)
{
    constexpr uint16_t kShown = 0, kHidden = 65535;
    struct NCase {
        const char* what;
        int side;      // of the mask rectangle at (4, 4); 0 for none
        uint8_t value; // of its plane
        int maskDefault, maskFlags;
        bool hasMask;
        uint16_t inside, outside;
    };
    const NCase cases[] = {
        {"a revealed square", 4, 255, 0, 0, true, kShown, kHidden},
        {"a hidden square", 4, 0, 255, 0, true, kHidden, kShown},
        {"a half-revealed square", 4, 128, 0, 0, true, (255 - 128) * 257, kHidden},
        {"a revealed square, mask off", 4, 255, 0, 2, true, kShown, kHidden},
        {"no rectangle, default hiding", 0, 0, 0, 0, true, kHidden, kHidden},
        {"no rectangle, default showing", 0, 0, 255, 0, false, 0, 0},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        NPsdFlat f = Canvas(20, 16);
        NRec r = Pixel(0, 0, 20, 16, 10);
        r.mask = true;
        r.mTop = r.mLeft = 4;
        r.mBottom = r.mRight = 4 + c.side;
        r.maskDefault = c.maskDefault;
        r.maskFlags = c.maskFlags;
        r.channels.push_back({-2, PsdBytes(size_t(c.side * c.side), c.value)});
        f.layerSection = LayerSection({r}, 1);
        NDoc fresh{5, 5};
        COpenPSDInfo info;
        ASSERT_TRUE(OpenPSD(dir.Write("m.psd", f.Build()), &fresh.e, &info, nullptr));
        CVazavLayer* layer = fresh.e.LayerAt(0);
        ASSERT_EQ(layer->HasMask(), c.hasMask);
        if (!c.hasMask) continue;
        EXPECT_EQ(layer->Mask()->Enabled(), c.maskFlags == 0);
        const CImageTile<CImage16>& m = layer->Mask()->Img();
        EXPECT_EQ(Peek(m, 5, 5).v, c.inside);
        for (const auto& [x, y] : {std::pair{0, 0}, {3, 5}, {8, 5}, {19, 15}})
            EXPECT_EQ(Peek(m, x, y).v, c.outside) << x << "," << y;
    }
}

TEST_F(PsdImport, FoldersFromMarkers)
{
    NPsdFlat f = Canvas(4, 4);
    NRec F = Marker(2, "F"), G = Marker(1, "G");
    G.lsctKey = "pass";
    NRec a = Pixel(0, 0, 1, 1, 1), b = Pixel(1, 1, 1, 1, 2);
    a.name = "a", b.name = "b";
    f.layerSection = LayerSection({Marker(3, ""), Marker(3, ""), a, F, b, G}, 6);
    ASSERT_TRUE(Open(f.Build()));
    CVazavEngine& e = doc.e;
    ASSERT_EQ(Names(e), "a F b G ");
    CVazavLayer *la = e.LayerAt(0), *lF = e.LayerAt(1), *lb = e.LayerAt(2), *lG = e.LayerAt(3);
    EXPECT_TRUE(lF->IsFolder());
    EXPECT_FALSE(lF->OpenFolder());
    EXPECT_TRUE(lG->IsFolder());
    EXPECT_TRUE(lG->OpenFolder());
    EXPECT_EQ(lG->Mode(), BlendThrough);
    EXPECT_EQ(la->ParentID(), lF->ID());
    EXPECT_EQ(lF->ParentID(), lG->ID());
    EXPECT_EQ(lb->ParentID(), lG->ID());
    EXPECT_EQ(lG->ParentID(), -1);
}

TEST_F(PsdImport, CompositeOnlyFiles)
{
    NPsdFlat grey;
    grey.width = 3, grey.height = 1, grey.mode = 1;
    grey.planes = {{0, 100, 255}};
    ASSERT_TRUE(Open(grey.Build()));
    ASSERT_EQ(doc.e.LayerNum(), 1);
    ASSERT_TRUE(doc.e.LayerAt(0)->Is8Bpp());
    EXPECT_EQ(Peek(doc.e.LayerAt(0)->Img8(), 0, 0).v, 255);
    EXPECT_EQ(Peek(doc.e.LayerAt(0)->Img8(), 1, 0).v, 155);
    NPsdFlat bits;
    bits.width = 10, bits.height = 1, bits.mode = 0, bits.depth = 1, bits.rle = true;
    bits.planes = {{0x81, 0x40}};
    ASSERT_TRUE(Open(bits.Build()));
    ASSERT_TRUE(doc.e.LayerAt(0)->Is1Bpp());
    const char* want = "1000000101";
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Peek(doc.e.LayerAt(0)->Img1(), x, 0).v, want[x] - '0') << x;
}

// Refused headers leave the document; damage after that never crashes and ends
// the reading short.
TEST_F(PsdImport, DamagedFiles)
{
    CVazavLayer* before = test::AddKind(doc.e, Layer32Bpp, L"keep");
    NPsdFlat f = Canvas(8, 6);
    NRec a = Pixel(1, 1, 4, 3, 5);
    a.name = "a";
    NRec m = Marker(1, "F");
    f.layerSection = LayerSection({a, m}, 2);
    const PsdBytes good = f.Build();
    for (const auto& patch : std::vector<std::pair<size_t, PsdBytes>>{
             {0, {'8', 'B', 'P', 'X'}}, {22, {0, 16}}, {18, {0, 0, 0x75, 0x31}}, {12, {0, 0}}}) {
        PsdBytes b = good;
        std::copy(patch.second.begin(), patch.second.end(), b.begin() + long(patch.first));
        EXPECT_FALSE(Open(b));
        ASSERT_EQ(doc.e.LayerNum(), 1);
        EXPECT_EQ(doc.e.LayerAt(0), before);
    }
    for (size_t n = 26; n < good.size(); n += 3) {
        COpenPSDInfo info;
        Open(PsdBytes(good.begin(), good.begin() + long(n)), &info);
        EXPECT_FALSE(info.endMatched) << n;
    }
    std::vector<std::string> messages;
    PsdBytes longer = good;
    longer.push_back(0);
    EXPECT_FALSE(IsValidPSD(dir.Write("v.psd", longer), messages));
    EXPECT_EQ(messages, std::vector<std::string>{"File size error"});
    messages.clear();
    EXPECT_FALSE(IsValidPSD(dir.WFile("none.psd"), messages));
    EXPECT_EQ(messages, std::vector<std::string>{"open file failed"});
}

// ImageMagick writes a layered file, psd-tools re-saves it; we read what psd-tools reports.
TEST_F(PsdImport, FilesOfOtherWriters)
{
    if (!test::HaveProgram(test::kMagick) || !test::HavePsdTools()) GTEST_SKIP() << "ImageMagick or psd-tools missing";
    bool ok = false;
    const std::string src = dir.File("im.psd"), out = dir.File("pt.psd");
    test::RunCapture(std::string(test::kMagick) +
                         " -size 30x20 'xc:#fffffe' \\( -size 12x7 gradient:red-blue -alpha set -channel A -evaluate set 70% +channel -set label one -repage +3+4 \\)"
                         " \\( -size 9x9 gradient:yellow-green -set label two -repage +15+8 \\) -depth 8 '" + src + "'",
                     &ok);
    ASSERT_TRUE(ok);
    const char* script =
        "import sys\nfrom psd_tools import PSDImage\np = PSDImage.open(sys.argv[1])\np.save(sys.argv[2])\n"
        "for l in PSDImage.open(sys.argv[2]).descendants():\n"
        "    print(l.name, '%d,%d,%d,%d' % tuple(l.bbox), l.topil().convert('RGBA').tobytes().hex())\n";
    const std::string py = dir.File("resave_and_list.py");
    if (FILE* fp = std::fopen(py.c_str(), "w")) {
        std::fputs(script, fp);
        std::fclose(fp);
    }
    std::istringstream in(test::RunCapture(std::string(test::kPython) + " '" + py + "' '" + src + "' '" + out + "'", &ok));
    ASSERT_TRUE(ok);
    COpenPSDInfo info;
    ASSERT_TRUE(OpenPSD(dir.WFile("pt.psd"), &doc.e, &info, nullptr));
    std::string name, bbox, hex;
    int i = 0;
    while (in >> name >> bbox >> hex) {
        ASSERT_LT(i, doc.e.LayerNum());
        CVazavLayer* l = doc.e.LayerAt(i++);
        EXPECT_EQ(QString::fromStdWString(l->Name()).toStdString(), name);
        int x0, y0, x1, y1;
        ASSERT_EQ(std::sscanf(bbox.c_str(), "%d,%d,%d,%d", &x0, &y0, &x1, &y1), 4);
        std::string ours;
        char buf[9];
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const TBpp32 p = Peek(l->Img32(), x, y);
                std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", p.r, p.g, p.b, p.a);
                ours += buf;
            }
        EXPECT_EQ(ours, hex) << name;
    }
    EXPECT_EQ(i, doc.e.LayerNum());
    EXPECT_GE(i, 2);
}

// ---- files of other writers, reshaped at test time ----

uint32_t BE32At(const PsdBytes& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
unsigned BE16At(const PsdBytes& b, size_t at) { return unsigned(b[at]) << 8 | b[at + 1]; }

// Where the sections of a file start, found by their lengths.
struct NSections {
    size_t layers = 0; // the layer section's length field
    size_t image = 0;  // the compression code of the image data
    bool ok = false;
};

NSections FindSections(const PsdBytes& b)
{
    NSections s;
    size_t at = 26;
    for (int i = 0; i < 2; ++i) {
        if (at + 4 > b.size()) return s;
        at += 4 + BE32At(b, at);
    }
    s.layers = at;
    if (at + 4 > b.size()) return s;
    s.image = at + 4 + BE32At(b, at);
    s.ok = s.image + 2 <= b.size();
    return s;
}

// Every PackBits row of the image data gets a no-op packet (0x80) at its end, its
// count one larger: a form some writers use and every decoder must pass over.
bool AddNoOpToRows(PsdBytes& b)
{
    const NSections s = FindSections(b);
    if (!s.ok || BE16At(b, s.image) != 1) return false;
    const size_t rows = size_t(BE16At(b, 12)) * BE32At(b, 14);
    const size_t counts = s.image + 2, data = counts + rows * 2;
    PsdBytes out(b.begin(), b.begin() + long(counts));
    PsdBytes body;
    size_t at = data;
    for (size_t r = 0; r < rows; ++r) {
        const unsigned n = BE16At(b, counts + r * 2);
        if (at + n > b.size()) return false;
        PutU16(out, n + 1);
        body.insert(body.end(), b.begin() + long(at), b.begin() + long(at + n));
        body.push_back(0x80);
        at += n;
    }
    PutBytes(out, body);
    b = out;
    return true;
}

// The layer records dropped: only the composite is left.
bool DropLayers(PsdBytes& b)
{
    const NSections s = FindSections(b);
    if (!s.ok) return false;
    PsdBytes out(b.begin(), b.begin() + long(s.layers));
    PutU32(out, 0);
    out.insert(out.end(), b.begin() + long(s.image), b.end());
    b = out;
    return true;
}

// ImageMagick's picture of the arguments at 8 bits, written to the folder's file name.
bool MagickWrite(const test::CPsdTempDir& dir, const std::string& make, const std::string& name)
{
    bool ok = false;
    test::RunCapture(std::string(test::kMagick) + " " + make + " -depth 8 '" + dir.File(name) + "'", &ok);
    return ok;
}

// ImageMagick's PSD of the arguments, its layer records dropped when asked.
bool MagickPsd(const test::CPsdTempDir& dir, const std::string& make, bool dropLayers, PsdBytes& bytes)
{
    if (!MagickWrite(dir, make, "made.psd")) return false;
    bytes = dir.Read("made.psd");
    return !dropLayers || DropLayers(bytes);
}

// ImageMagick's RGBA bytes of a file.
std::string MagickRgba(const std::string& path, bool* ok)
{
    return test::RunCapture(std::string(test::kMagick) + " '" + path + "[0]' -depth 8 rgba:- 2>/dev/null",
                            ok);
}

struct NOtherFile {
    const char* name;
    const char* make; // ImageMagick's arguments before the output
    bool noOps, dropLayers;
    int w, h;
    bool compareColour; // the file has no layers once reshaped: its composite is the layer
};

// Opaque and transparent files of ImageMagick in both codings, reshaped as other
// writers store them, open completely; where the composite becomes the document's
// layer its colours are ImageMagick's.
TEST_F(PsdImport, FilesOfOtherWritersReadToTheirEnd)
{
    if (!test::HaveProgram(test::kMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    const NOtherFile cases[] = {
        {"opaque, no-op row ends", "-size 13x6 gradient:red-blue -alpha off -compress RLE", true, false, 13,
         6, true},
        {"layered, no-op row ends", "-size 13x6 gradient:'#ff000080-#00ff00ff' -compress RLE", true, false,
         13, 6, false},
        {"RGBA composite, PackBits", "-size 11x5 gradient:'#ff000080-#0000ffff' -compress RLE", false, true,
         11, 5, true},
        {"RGBA composite, raw", "-size 11x5 gradient:'#ff000080-#0000ffff' -compress none", false, true, 11,
         5, true},
        {"RGBA composite, no-op row ends", "-size 11x5 gradient:'#10203080-#a0b0c0ff' -compress RLE", true,
         true, 11, 5, true},
        {"grey and alpha composite, raw",
         "-size 7x4 gradient:white-black -colorspace gray -alpha set -channel A -evaluate set 50% +channel "
         "-compress none",
         false, true, 7, 4, true},
    };
    for (const NOtherFile& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        PsdBytes bytes;
        ASSERT_TRUE(MagickPsd(dir, c.make, c.dropLayers, bytes));
        if (c.noOps) {
            ASSERT_TRUE(AddNoOpToRows(bytes));
        }
        const std::wstring path = dir.Write("other.psd", bytes);
        std::vector<std::string> messages;
        EXPECT_TRUE(IsValidPSD(path, messages));
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
        NDoc back(3, 3);
        COpenPSDInfo info;
        EXPECT_TRUE(OpenPSD(path, &back.e, &info, nullptr));
        EXPECT_TRUE(info.endMatched);
        EXPECT_EQ(info.errorCode, 0);
        if (!c.compareColour) continue;
        const std::string rgba = MagickRgba(dir.File("other.psd"), &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(rgba.size(), size_t(c.w * c.h * 4));
        ASSERT_EQ(back.e.LayerNum(), 1);
        CVazavLayer* l = back.e.LayerAt(0);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint8_t* q = reinterpret_cast<const uint8_t*>(rgba.data()) + (size_t(y) * c.w + x) * 4;
                const TBpp32 p = Peek(l->Img32(), x, y);
                // The composite is the document's opaque picture; its colours are the file's.
                EXPECT_EQ(p.argb, 0xFF000000u | uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2])
                    << x << "," << y;
            }
    }
}

// The document's picture at (x, y) as the canvas shows it: the composite over white.
uint32_t ShownOnWhite(CVazavEngine& e, int x, int y)
{
    const TBpp32 p = e.PixelGet(x, y);
    auto over = [&](unsigned c) { return (c * p.a + 255u * (255u - p.a) + 127u) / 255u; };
    return 0xFF000000u | over(p.r) << 16 | over(p.g) << 8 | over(p.b);
}

struct NShownFile {
    const char* name;
    const char* make; // ImageMagick's arguments before the output
    bool dropLayers;
    int w, h;
};

// Indexed and greyscale files of ImageMagick, with their layer records and reduced to
// their composite, show the colours of the same picture written as a PNG, read back by
// ImageMagick (which cannot read its own indexed PSD); within 1 of the rounding over
// white.
TEST_F(PsdImport, IndexedAndGreyFilesShowTheColoursTheirWriterReads)
{
    if (!test::HaveProgram(test::kMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    const NShownFile cases[] = {
        {"indexed, opaque palette layer", "-size 12x5 gradient:'#e01020-#2040f0' -type palette", false, 12,
         5},
        {"indexed, composite only", "-size 12x5 gradient:'#e01020-#2040f0' -type palette", true, 12, 5},
        {"indexed, few colours",
         "-size 9x4 xc:'#10a040' -fill '#f0e020' -draw 'rectangle 2,1 5,2' -type palette", false, 9, 4},
        {"grey layer", "-size 10x4 gradient:'#7c7c7c-#c0c0c0' -colorspace gray", false, 10, 4},
        {"grey composite only, no profile",
         "-size 10x4 gradient:'#7c7c7c-#c0c0c0' -colorspace gray +profile '*'", true, 10, 4},
    };
    for (const NShownFile& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        PsdBytes bytes;
        ASSERT_TRUE(MagickPsd(dir, c.make, c.dropLayers, bytes));
        dir.Write("other.psd", bytes);
        ASSERT_TRUE(MagickWrite(dir, c.make, "made.png"));
        const std::string rgba = MagickRgba(dir.File("made.png"), &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(rgba.size(), size_t(c.w * c.h * 4));
        NDoc back(3, 3);
        COpenPSDInfo info;
        ASSERT_TRUE(OpenPSD(dir.WFile("other.psd"), &back.e, &info, nullptr));
        EXPECT_TRUE(info.refusal.empty());
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint8_t* q = reinterpret_cast<const uint8_t*>(rgba.data()) + (size_t(y) * c.w + x) * 4;
                const uint32_t got = ShownOnWhite(back.e, x, y);
                const int d[3] = {int(got >> 16 & 255) - q[0], int(got >> 8 & 255) - q[1],
                                  int(got & 255) - q[2]};
                if (std::abs(d[0]) > 1 || std::abs(d[1]) > 1 || std::abs(d[2]) > 1) {
                    if (wrong++ < 3)
                        ADD_FAILURE() << x << "," << y << ": shown " << std::hex << got << ", written "
                                      << int(q[0]) << " " << int(q[1]) << " " << int(q[2]);
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

struct NRefusedFile {
    const char* name;
    const char* make; // ImageMagick's arguments before the output
    int depth, mode;  // written over the header's fields when not 0
    const char* why;
    bool compositeReadable; // the image data is one the check walks to its end
};

// Well-formed files of a depth, colour mode or compression the readers do not take are
// refused with a sentence that names it, both by the reader and by the check; the
// document stays as it was when the header refuses the file.
TEST_F(PsdImport, UnsupportedFilesAreRefusedWithTheirReason)
{
    if (!test::HaveProgram(test::kMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    const char* kSixteen = "PSD files with 16 bits per channel are not supported.";
    const NRefusedFile cases[] = {
        {"16 bits", "-size 6x3 gradient:red-blue -depth 16", 0, 0, kSixteen, false},
        {"32 bits", "-size 6x3 gradient:red-blue -depth 8", 32, 0,
         "PSD files with 32 bits per channel are not supported.", false},
        {"Lab", "-size 6x3 gradient:red-blue -depth 8", 0, 9, "PSD files in Lab colour are not supported.",
         false},
        {"multichannel", "-size 6x3 gradient:red-blue -depth 8", 0, 7,
         "PSD files in multichannel mode are not supported.", false},
        {"ZIP channels", "-size 6x3 gradient:red-blue -depth 8 -compress zip", 0, 0,
         "PSD files with ZIP-compressed channels are not supported.", true},
    };
    for (const NRefusedFile& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        test::RunCapture(std::string(test::kMagick) + " " + c.make + " '" + dir.File("made.psd") + "'", &ok);
        ASSERT_TRUE(ok);
        PsdBytes bytes = dir.Read("made.psd");
        ASSERT_GT(bytes.size(), 26u);
        if (c.depth) bytes[22] = 0, bytes[23] = uint8_t(c.depth);
        if (c.mode) bytes[24] = 0, bytes[25] = uint8_t(c.mode);
        const std::wstring path = dir.Write("refused.psd", bytes);
        NDoc back(7, 2);
        COpenPSDInfo info;
        EXPECT_FALSE(OpenPSD(path, &back.e, &info, nullptr));
        EXPECT_EQ(info.refusal, c.why);
        if (!c.compositeReadable) {
            EXPECT_EQ(back.e.Width(), 7) << "the header refused the file before the document changed";
        }
        std::vector<std::string> messages;
        EXPECT_EQ(IsValidPSD(path, messages), c.compositeReadable);
        if (!c.compositeReadable) {
            EXPECT_EQ(messages, std::vector<std::string>{c.why});
        }
        CImage32 flat(1, 1);
        if (!c.compositeReadable) {
            EXPECT_FALSE(OpenPSD(path, &flat)) << "the flat reader refuses it too";
        }
    }
}

// ---- what opening may take ----

// count records of the rectangle (0, 0, side, side) without channels on a canvas
// of canvas x canvas.
PsdBytes RecordsWithoutData(int canvas, int count, int side)
{
    NPsdFlat f;
    f.width = f.height = canvas, f.channels = 3;
    std::vector<NRec> recs(static_cast<size_t>(count));
    for (NRec& r : recs) r.bottom = r.right = side, r.extra = false;
    f.layerSection = LayerSection(recs, count);
    return f.Build();
}

TEST(PsdImportBudget, RecordsAskingForMoreThanTheirDataAreRefusedOrCostNothing)
{
    test::CPsdTempDir dir;
    const struct {
        const char* name;
        PsdBytes file;
        int errorCode;
        int layers; // -1: not examined
        int64_t peakMiB;
    } cases[] = {
        // Each layer's tables are charged: the open stops long before memory does.
        {"1000 empty records of the largest canvas", RecordsWithoutData(30000, 1000, 0), kPSDErrorMemory, -1,
         1400},
        // Rectangles without data make no pixels, and place none.
        {"1000 canvas-sized records without channels", RecordsWithoutData(4000, 1000, 4000), 0, 1000, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.file.size(), size_t(250) << 10);
        const std::wstring path = dir.Write("budget.psd", c.file);
        const test::NChildOutcome r = test::RunBoundedChild(
            [&] {
                // Work is bounded too: a reader that walks every pixel of every empty
                // rectangle runs out of processor time here.
                rlimit cpu{};
                cpu.rlim_cur = cpu.rlim_max = 120;
                setrlimit(RLIMIT_CPU, &cpu);
                NDoc doc(3, 3);
                COpenPSDInfo info;
                OpenPSD(path, &doc.e, &info, nullptr);
                // At most 1024 layers: both answers in one number.
                return info.errorCode * 10000 + doc.e.LayerNum();
            },
            uint64_t(2) << 30);
        ASSERT_TRUE(r.finished) << "the child died";
        EXPECT_EQ(r.answer / 10000, c.errorCode);
        if (c.layers >= 0) {
            EXPECT_EQ(r.answer % 10000, c.layers);
        }
        EXPECT_LT(r.peakMiB, c.peakMiB);
    }
}

// A sound file whose layer's plane the heap refuses: memory is short, the file is not
// damaged, and the open says so by the code the front end tells as a shortage (it was
// told "not a valid PSD file", and a good file may then be thrown away).
TEST(PsdImportBudget, APlaneTheHeapRefusesEndsTheOpenAsShortOfMemory)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    constexpr int kSide = 1024;
    NPsdFlat f;
    f.width = f.height = kSide, f.channels = 3;
    NRec r;
    r.bottom = r.right = kSide;
    r.channels = {{0, PsdBytes(size_t(kSide) * kSide, 7)}};
    f.layerSection = LayerSection({r}, 1);
    test::CPsdTempDir dir;
    const std::wstring path = dir.Write("short.psd", f.Build());
    const test::NChildOutcome out = test::RunBoundedChild(
        [&] {
            NDoc doc(3, 3);
            COpenPSDInfo info;
            std::vector<void*> balloon;
            if (!test::ShortOfMemory(balloon, int64_t(8) << 20, 8)) return -1;
            bool opened = true;
            try {
                opened = OpenPSD(path, &doc.e, &info, nullptr);
            } catch (const std::bad_alloc&) {
                test::FreeBalloon(balloon);
                return -2;
            }
            test::FreeBalloon(balloon);
            return opened ? -3 : info.errorCode;
        },
        uint64_t(1) << 40);
    ASSERT_TRUE(out.finished) << "the child died";
    EXPECT_EQ(out.answer, kPSDErrorMemory) << "-1: no shortage made, -2: thrown, -3: opened";
}

} // namespace
} // namespace zelk
