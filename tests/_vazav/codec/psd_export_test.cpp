// Layered, flat and CMYK PSD export, judged by psd-tools, ImageMagick and transicc,
// and read back by our own layered reader.
#include "_vazav/codec/psd_open.h"
#include "_vazav/codec/psd_save.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/zelk/codec/bounded_child.h"
#include "tests/zelk/codec/psd_test_file.h"
#include "zelk/codec/psd_util.h"
#include "zelk/core/tile_pool.h"

#include <gtest/gtest.h>

#include <QString>

#include <lcms2.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <new>
#include <sstream>

namespace zelk {
namespace {

using test::NDoc;
using test::Peek;
using test::Poke;
using test::PsdBytes;

// The canvas of most documents here. The size is also spelled out in expected texts such as " 40
// 30 4 8 3" and "0,0,40,30", and the painted rectangles assume it, so a change has to touch those
// too.
constexpr int W = 40, H = 30;

// psd-tools' view of a file: one line per layer, bottom first, then the composite.
const char* kDumpScript = R"PY(
import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
print('file', psd.width, psd.height, psd.channels, psd.depth, int(psd.color_mode))
for l in psd.descendants(include_clip=False):
    rec = l._record
    m = l.mask
    mask = 'none' if m is None else '%d,%d,%d,%d,%d' % (m.left, m.top, m.right, m.bottom, int(m.disabled))
    img = l.topil()
    px = '' if img is None else img.convert('RGBA').tobytes().hex()
    name = l.name.encode('utf-16-le', 'surrogatepass').decode('utf-16-le')
    print('layer', repr(name), l.kind, '%d,%d,%d,%d' % tuple(l.bbox), rec.blend_mode.value.decode('latin1').replace(' ', '_'),
          rec.opacity, int(l.visible), int(rec.clipping.value), int(rec.flags.transparency_protected),
          repr(l.parent.name) if l.parent is not psd else '-', mask,
          'none' if l.blend_mode is None else l.blend_mode.value.decode('latin1').replace(' ', '_'), px)
print('composite', psd.topil().convert('RGBA').tobytes().hex())
)PY";

// Two lowercase digits a byte with no separator, the form Python's bytes.hex() prints, so pixel
// data from both sides compares as plain strings: 0x2F gives "2f".
std::string Hex(const std::vector<uint8_t>& b)
{
    static const char* d = "0123456789abcdef";
    std::string s;
    for (uint8_t v : b) s += d[v >> 4], s += d[v & 15];
    return s;
}

// Python's repr of a str, for the names we use (printable, no quotes).
std::string PyRepr(const std::wstring& name) { return "'" + QString::fromStdWString(name).toStdString() + "'"; }

// One "layer" line of the script, kept as text and compared as text. Flags are "0" or "1", a
// missing parent is "-", a missing mask "none", and a mask is left,top,right,bottom,disabled.
struct NDumpLayer {
    // key: the record's blend key; mode: the one a reader takes (a group's from its
    // divider setting).
    std::string name, kind, bbox, key, opacity, visible, clipping, protect, parent, mask, mode, pixels;
};

struct NDump {
    std::string file;
    std::vector<NDumpLayer> layers;
    std::string composite;
};

// Writes the script into the test's folder, runs it on the file and sorts its lines by their first
// word. Layers are appended to out, so each call needs a fresh NDump. False means that the script
// could not be run to its end.
bool Dump(const test::CPsdTempDir& dir, const std::string& psd, NDump* out)
{
    const std::string script = dir.File("psd_dump_layers.py");
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs(kDumpScript, f);
        std::fclose(f);
    }
    bool ok = false;
    const std::string text = test::RunCapture(std::string(test::kPython) + " '" + script + "' '" + psd + "'", &ok);
    if (!ok) return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "file") {
            // Takes the rest of the line together with the space after the tag, which is why the
            // expected strings begin with a space.
            std::getline(ls, out->file);
        } else if (tag == "composite") {
            ls >> out->composite;
        } else if (tag == "layer") {
            NDumpLayer l;
            // Fields are split at white space, so a layer name with a space in it would shift the
            // ones after it; the script turns the spaces of blend keys into underscores for the
            // same reason ("mul " becomes "mul_"). Pixels come last because they may be missing:
            // the extraction then fails and leaves the string empty, and the layer is still kept.
            ls >> l.name >> l.kind >> l.bbox >> l.key >> l.opacity >> l.visible >> l.clipping >> l.protect >>
                l.parent >> l.mask >> l.mode >> l.pixels;
            out->layers.push_back(l);
        }
    }
    return true;
}

// The RGBA bytes psd-tools gives for a layer's rectangle, from our layer.
std::string LayerPixels(CVazavLayer* l, const NRECT& r)
{
    // r is in canvas coordinates, walked row by row.
    std::vector<uint8_t> b;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            TBpp32 p = MakeBpp32(0);
            if (l->Is32Bpp()) {
                // A 32-bit image is addressed relative to the layer's offset: with ink's offset of
                // (5, -2), canvas pixel (8, 2) is image pixel (3, 4). The other kinds are read at
                // the canvas position itself.
                p = Peek(l->Img32(), x - l->OfsX(), y - l->OfsY());
            } else {
                // The single-channel kinds hold coverage, which becomes the alpha of the layer's
                // one colour. A 16-bit value keeps its high byte, so 9300 gives 36, and a set bit
                // gives 255.
                uint8_t a = 0;
                if (l->Is8Bpp()) a = Peek(l->Img8(), x, y).v;
                if (l->Is16Bpp()) a = uint8_t(Peek(l->Img16(), x, y).v >> 8);
                if (l->Is1Bpp()) a = Peek(l->Img1(), x, y).v ? 255 : 0;
                p = l->Color();
                p.a = a;
            }
            b.insert(b.end(), {p.r, p.g, p.b, p.a});
        }
    return Hex(b);
}

// The reference picture: the document rendered by its own rasterizer over its own background
// setting, in the same RGBA hex form as the script's composite line.
std::string OurComposite(CVazavEngine& e)
{
    CImageTile<CImage32> img;
    img.Resize(e.Width(), e.Height());
    CRasterizeOption option;
    option.SetBGColor(&e);
    e.Raster()->Rasterize(&img, &option);
    std::vector<uint8_t> b;
    for (int y = 0; y < e.Height(); ++y)
        for (int x = 0; x < e.Width(); ++x) {
            const TBpp32 p = Peek(img, x, y);
            b.insert(b.end(), {p.r, p.g, p.b, p.a});
        }
    return Hex(b);
}

CVazavLayer* AddLayer(CVazavEngine& e, TLayerType kind, const std::wstring& name)
{
    // The id is asked for before the layer joins the document and then set by hand. NLayered needs
    // it, as it ties a layer to its folder through folder->ID().
    const int id = e.NextLayerID();
    CVazavLayer* l = test::AddKind(e, kind, name);
    l->SetID(id);
    return l;
}

// A document with every kind the layered writer serves. Bottom to top:
// ink (32-bit, offset), name (8-bit, clipping, hidden, locked), bits (1-bit),
// deep (16-bit), masked (32-bit with a disabled mask, inside the folder), folder.
struct NLayered {
    NDoc doc{W, H};
    // These point at layers inside doc and are good for as long as it lives; nothing here deletes
    // them.
    CVazavLayer *ink, *kanji, *bits, *deep, *masked, *folder;

    NLayered()
    {
        CVazavEngine& e = doc.e;
        // With a transparent background no "BG" record is written, so the file has just the six
        // layers. Tests that want the record switch this off again.
        e.SetTransparentBG(true);
        ink = AddLayer(e, Layer32Bpp, L"下書き");
        // Alpha runs from 70 to 160 across the columns, so the layer is partly transparent
        // throughout, which the test of the composite stored over white depends on.
        for (int y = 4; y < 10; ++y)
            for (int x = 3; x < 13; ++x)
                Poke(ink->Img32(), x, y, MakeBpp32(uint32_t(40 + x * 10) << 24 | uint32_t(x * 20) << 16 | uint32_t(y * 9) << 8 | 77));
        // The painted block at (3, 4) of 10 x 6 pixels lands at canvas (8, 2), the rectangle
        // expected in the file.
        ink->SetOffset(5, -2);
        ink->SetMode(BlendMul);
        ink->SetAlpha(200);
        kanji = AddLayer(e, Layer8Bpp, L"\U00020BB7野家");
        kanji->SetColor(MakeBpp32(0xFF2040C0));
        // Values run from 3 to 234, none of them zero, so the twelve pixels all count towards the
        // rectangle: x from 20 to 31, y from 15 to 18, that is 12 x 4.
        for (int i = 0; i < 12; ++i) Poke(kanji->Img8(), 20 + i, 15 + i / 3, TBpp8{uint8_t(i * 21 + 3)});
        kanji->SetClipping(true);
        kanji->SetVisible(false);
        kanji->SetProtectAlpha(true);
        kanji->SetMode(BlendScreen);
        bits = AddLayer(e, Layer1Bpp, L"bits");
        bits->SetColor(MakeBpp32(0xFF00A000));
        // Three diagonals one below the other, which fill the rectangle (30, 2) of 3 x 9 without
        // filling its pixels.
        for (int i = 0; i < 9; ++i) Poke(bits->Img1(), 30 + i % 3, 2 + i, TBpp1{1});
        deep = AddLayer(e, Layer16Bpp, L"deep");
        deep->SetColor(MakeBpp32(0xFF112233));
        // The largest value, 54300, fits 16 bits, and the smallest, 300, still has a high byte of
        // 1, so no pixel turns transparent when cut to 8 bits.
        for (int i = 0; i < 7; ++i) Poke(deep->Img16(), 2 + i, 25, TBpp16{uint16_t(i * 9000 + 300)});
        masked = AddLayer(e, Layer32Bpp, L"masked");
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 30; ++x) Poke(masked->Img32(), x, y, MakeBpp32(0xFF804020u + uint32_t(x)));
        CVazavLayerMask* mask = masked->CreateMask(CVazavLayerProp::OpLayer);
        // Covers x from 12 to 17 in row 11, hence the expected mask box 12,11,18,12. Each value
        // equals (255 - x) * 257, a byte repeated in both halves, so storing 8 bits loses nothing
        // and the round trip can ask for equality.
        for (int x = 12; x < 18; ++x) Poke(mask->Img(), x, 11, TBpp16{uint16_t(65535 - x * 257)});
        // Shows up as the final 1 of the dumped mask, and has to come back as disabled.
        mask->SetEnabled(false);
        folder = AddLayer(e, LayerFolder, L"Folder");
        folder->SetMode(BlendThrough);
        // Possible only now, since the folder is added after its content and its id was not known
        // before. The content lies below its folder in the layer order.
        masked->SetParentID(folder->ID());
        // An index in the middle, so a save that moved the current layer would be noticed.
        e.SetActive(2);
    }
};

class PsdExport : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test's body from running, so the tests on this fixture may
    // call Dump without checking for Python again.
    void SetUp() override
    {
        if (!test::HaveProgram(test::kPython) || !test::HavePsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
    }
    test::CPsdTempDir dir;
};

TEST_F(PsdExport, LayeredFileAsPsdToolsReadsIt)
{
    NLayered d;
    CVazavEngine& e = d.doc.e;
    // Run-length and raw channel data must decode to the same layers, so both runs share one table
    // of expectations.
    for (bool rle : {true, false}) {
        CSavePSDInfo info;
        info.rle = rle;
        ASSERT_TRUE(SavePSD(dir.WFile("l.psd"), &e, &info, nullptr, nullptr, nullptr));
        NDump dump;
        ASSERT_TRUE(Dump(dir, dir.File("l.psd"), &dump));
        // Width, height, channels, depth and colour mode: four channels because of the alpha, and
        // mode 3 for RGB.
        EXPECT_EQ(dump.file, " 40 30 4 8 3");
        std::string names;
        for (const auto& l : dump.layers) names += l.name + " " + l.kind + " " + l.parent + "; ";
        // A folder takes extra divider records in the file. Fatal on a wrong count, because the
        // loop below indexes six entries.
        ASSERT_EQ(dump.layers.size(), 6u) << "folder divider records are not layers: " << names;
        // Follows the reader's order, not the document's: the folder is at index 4 and its content
        // at 5, the other way round in the engine. The file's opacity and flags are compared with
        // the live layers instead of being listed.
        struct Want {
            CVazavLayer* layer;
            const char* kind;
            NRECT rect; // canvas
            const char* key;
            const char* parent;
            const char* mask;
        } want[] = {
            {d.ink, "pixel", NRECT(8, 2, 10, 6), "mul_", "-", "none"},
            {d.kanji, "pixel", NRECT(20, 15, 12, 4), "scrn", "-", "none"},
            {d.bits, "pixel", NRECT(30, 2, 3, 9), "norm", "-", "none"},
            {d.deep, "pixel", NRECT(2, 25, 7, 1), "norm", "-", "none"},
            {d.folder, "group", NRECT(0, 0, 0, 0), "pass", "-", "none"},
            {d.masked, "pixel", NRECT(10, 10, 20, 10), "norm", "'Folder'", "12,11,18,12,1"},
        };
        // psd-tools lists a group before its contents.
        for (size_t i = 0; i < 6; ++i) {
            const Want& w = want[i];
            const NDumpLayer& got = dump.layers[i];
            SCOPED_TRACE(got.name);
            EXPECT_EQ(got.name, PyRepr(w.layer->Name()));
            EXPECT_EQ(got.kind, w.kind);
            std::ostringstream bbox;
            bbox << w.rect.x << "," << w.rect.y << "," << w.rect.x + w.rect.width << "," << w.rect.y + w.rect.height;
            // The folder has no rectangle of its own; psd-tools works out a group's box from its
            // contents, so the zero rectangle in the table is not compared.
            if (w.layer != d.folder) {
                EXPECT_EQ(got.bbox, bbox.str());
            }
            // For a group the two can come from different places in the file, and a writer that
            // set just one of them would make readers disagree on "pass".
            EXPECT_EQ(got.key, w.key);
            EXPECT_EQ(got.mode, w.key);
            EXPECT_EQ(got.opacity, std::to_string(w.layer->Alpha()));
            EXPECT_EQ(got.visible, w.layer->Visible() ? "1" : "0");
            EXPECT_EQ(got.clipping, w.layer->Clipping() ? "1" : "0");
            EXPECT_EQ(got.protect, w.layer->ProtectAlpha() ? "1" : "0");
            EXPECT_EQ(got.parent, w.parent);
            EXPECT_EQ(got.mask, w.mask);
            if (w.layer != d.folder) {
                EXPECT_EQ(got.pixels, LayerPixels(w.layer, w.rect));
            }
        }
    }
    // Saving must leave no divider record behind in the document and must not move the current
    // layer.
    EXPECT_EQ(e.LayerNum(), 6);
    EXPECT_EQ(e.ActiveIndex(), 2);
}

// The stored composite (of an opaque document: readers differ in how they take the
// colours of transparent composites off white) as ImageMagick and psd-tools read it.
TEST_F(PsdExport, CompositeAsImageMagickReadsIt)
{
    if (!test::HaveProgram(test::kMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    NLayered d;
    d.doc.e.SetTransparentBG(false);
    // Opaque, so the stored composite has no partly transparent pixel and needs no slack in the
    // comparison.
    d.doc.e.SetBGColor(MakeBpp32(0xFFE0D0C0));
    ASSERT_TRUE(SavePSD(dir.WFile("c.psd"), &d.doc.e, nullptr, nullptr, nullptr, nullptr));
    bool ok = false;
    // "[0]" picks the merged picture, which ImageMagick gives as the first image of a PSD. The raw
    // rgba output has the byte order of OurComposite, so it can be compared whole.
    const std::string rgba = test::RunCapture(std::string(test::kMagick) + " '" + dir.File("c.psd") + "[0]' -depth 8 rgba:-", &ok);
    ASSERT_TRUE(ok);
    const std::string ours = OurComposite(d.doc.e);
    EXPECT_EQ(Hex(std::vector<uint8_t>(rgba.begin(), rgba.end())), ours);
    NDump dump;
    ASSERT_TRUE(Dump(dir, dir.File("c.psd"), &dump));
    EXPECT_EQ(dump.composite, ours);
    // The six layers and the background record, which comes first because the file lists layers
    // from the bottom.
    ASSERT_EQ(dump.layers.size(), 7u);
    EXPECT_EQ(dump.layers[0].name, "'BG'");
}

// A transparent document's composite is stored over white, as readers of the format
// take it off again: psd-tools and our own composite reader give the document's
// colours back, up to the rounding that a low alpha leaves.
TEST_F(PsdExport, TransparentCompositeIsStoredOverWhite)
{
    NLayered d;
    // Guards the premise: with an opaque background the checks below would pass without taking
    // white off at all.
    ASSERT_TRUE(d.doc.e.TransparentBG());
    ASSERT_TRUE(SavePSD(dir.WFile("t.psd"), &d.doc.e, nullptr, nullptr, nullptr, nullptr));
    const std::string ours = OurComposite(d.doc.e);
    NDump dump;
    ASSERT_TRUE(Dump(dir, dir.File("t.psd"), &dump));
    CImage32 flat;
    ASSERT_TRUE(OpenPSD(dir.WFile("t.psd"), &flat));
    ASSERT_EQ(dump.composite.size(), ours.size());
    // Byte i of a hex string sits at characters 2i and 2i + 1. Pixel i's alpha is therefore byte
    // 4i + 3.
    const auto byte = [](const std::string& hex, size_t i) {
        return std::stoi(hex.substr(i * 2, 2), nullptr, 16);
    };
    int partly = 0;
    for (int i = 0; i < W * H; ++i) {
        const int a = byte(ours, size_t(i) * 4 + 3);
        const TBpp32 back = *flat.PixelAddress(i % W, i / W);
        ASSERT_EQ(byte(dump.composite, size_t(i) * 4 + 3), a) << i;
        ASSERT_EQ(back.a, a) << i;
        // Over white, a fully transparent pixel is stored as plain white and its colour cannot be
        // recovered, so only its alpha was checked.
        if (a == 0) continue;
        partly += a < 255;
        // Taking white off scales by 255 / a, so a rounding error of half a level grows to 255 /
        // (2a), and one level is added for the second rounding. Alpha 70 allows 2 levels, alpha
        // 255 allows 1, alpha 1 allows 128.
        const int slack = 1 + 255 / (2 * a);
        const int theirs[3] = {back.r, back.g, back.b};
        for (int c = 0; c < 3; ++c) {
            const int want = byte(ours, size_t(i) * 4 + size_t(c));
            EXPECT_LE(std::abs(byte(dump.composite, size_t(i) * 4 + size_t(c)) - want), slack)
                << i << " " << c;
            EXPECT_LE(std::abs(theirs[c] - want), slack) << i << " " << c;
        }
    }
    // Keeps the test from passing on opaque and empty pixels alone; the ink layer by itself
    // supplies 60 partly transparent ones.
    EXPECT_GT(partly, 20);
    // Over white and back for every alpha and colour: within the slack, exact when opaque.
    for (unsigned a = 1; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c)
            ASSERT_LE(std::abs(int(CPSDUtil::OffWhite(CPSDUtil::OverWhite(c, a), a)) - int(c)),
                      a == 255 ? 0 : int(1 + 255 / (2 * a)))
                << c << " at " << a;
}

// A 3D scene guides the drawing and is no part of the finished picture: its record
// holds what the picture shows of the layer (nothing here), not the view's opaque
// stage, which would hide the drawing below in every reader that composes layers.
TEST_F(PsdExport, AGuideOnlyVectorLayerCoversNothing)
{
    test::NLayerActionDoc d(W, H);
    CVazavLayer* ink = d.Add(Layer32Bpp, L"ink", 10);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 25; ++x) Poke(ink->Img32(), x, y, MakeBpp32(0xFFFF0000u));
    // The scene is added with the drawing as the current layer, and the checks that follow expect
    // the new layer to be current afterwards.
    d.e.SetActive(0);
    ASSERT_TRUE(EventLayerAdd(d, LayerAdd3D));
    ASSERT_TRUE(d.e.ActiveLayer()->IsVector());
    ASSERT_TRUE(d.e.ActiveLayer()->Img32().HasTransparentPixel() ||
                d.e.ActiveLayer()->Img32().ColoredRectDetail().width > 0)
        << "the view draws the scene's stage into the layer";
    ASSERT_TRUE(SavePSD(dir.WFile("s.psd"), &d.e, nullptr, nullptr, nullptr, nullptr));
    NDump dump;
    ASSERT_TRUE(Dump(dir, dir.File("s.psd"), &dump));
    ASSERT_EQ(dump.layers.size(), 2u);
    // Colour where nothing is seen is no reader's business.
    const auto seen = [](std::string hex) {
        // Works in steps of eight digits, one RGBA pixel, and clears the colour where the alpha
        // digits are "00": "ff000000" becomes "00000000". Pixels with any alpha keep their colour.
        for (size_t i = 0; i + 8 <= hex.size(); i += 8)
            if (hex.compare(i + 6, 2, "00") == 0) hex.replace(i, 6, "000000");
        return hex;
    };
    // Compared inside EXPECT_TRUE, which keeps two strings of 9600 characters out of a failure's
    // output.
    EXPECT_TRUE(seen(dump.composite) == seen(OurComposite(d.e)));
    const std::string& scene = dump.layers[1].pixels;
    // Alpha is the last digit pair of each eight. A record with no pixels at all passes too, since
    // it also covers nothing.
    for (size_t i = 6; i < scene.size(); i += 8)
        EXPECT_EQ(scene.substr(i, 2), "00") << "alpha at pixel " << i / 8;
    // Read back, the layers compose to the same picture.
    NDoc back(W, H);
    COpenPSDInfo info;
    ASSERT_TRUE(OpenPSD(dir.WFile("s.psd"), &back.e, &info, nullptr));
    EXPECT_TRUE(seen(OurComposite(back.e)) == seen(OurComposite(d.e)));
}

// An opaque background is a "BG" record at the bottom, made outside the document.
TEST_F(PsdExport, BackgroundRecordLeavesTheDocumentAlone)
{
    NDoc doc(W, H);
    CVazavEngine& e = doc.e;
    e.SetTransparentBG(false);
    e.SetBGColor(MakeBpp32(0xFF336699));
    CVazavLayer* a = AddLayer(e, Layer32Bpp, L"a");
    Poke(a->Img32(), 1, 1, MakeBpp32(0xFF010203));
    e.SetActive(0);
    ASSERT_TRUE(SavePSD(dir.WFile("b.psd"), &e, nullptr, nullptr, nullptr, nullptr));
    // The background must exist only in the file: the count, the layer's address and the current
    // index are all as before the save.
    EXPECT_EQ(e.LayerNum(), 1);
    EXPECT_EQ(e.LayerAt(0), a);
    EXPECT_EQ(e.ActiveIndex(), 0);
    NDump dump;
    ASSERT_TRUE(Dump(dir, dir.File("b.psd"), &dump));
    ASSERT_EQ(dump.layers.size(), 2u);
    EXPECT_EQ(dump.layers[0].name, "'BG'");
    // The record spans the whole canvas, unlike a drawn layer's record, which is cut to its
    // painted rectangle.
    EXPECT_EQ(dump.layers[0].bbox, "0,0,40,30");
    std::vector<uint8_t> bg;
    // The colour 0xFF336699 in RGBA order, once for each pixel.
    for (int i = 0; i < W * H; ++i) bg.insert(bg.end(), {0x33, 0x66, 0x99, 0xFF});
    EXPECT_EQ(dump.layers[0].pixels, Hex(bg));
    EXPECT_EQ(dump.layers[1].name, "'a'");
}

// A single plain layer is written flat.
TEST_F(PsdExport, FlatFilesOfOneLayer)
{
    // The file strings hold channels, depth and colour mode after the size: noAlpha drops the
    // fourth channel, an 8-bit layer becomes one grey channel in mode 1, and a 1-bit layer a
    // bitmap of depth 1 in mode 0.
    struct Case {
        const char* name;
        TLayerType kind;
        bool noAlpha;
        const char* file;
    } cases[] = {
        {"rgba", Layer32Bpp, false, " 40 30 4 8 3"},
        {"rgb", Layer32Bpp, true, " 40 30 3 8 3"},
        {"grey", Layer8Bpp, false, " 40 30 1 8 1"},
        {"bitmap", Layer1Bpp, false, " 40 30 1 1 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NDoc doc(W, H);
        CVazavEngine& e = doc.e;
        e.SetTransparentBG(true);
        CVazavLayer* l = AddLayer(e, c.kind, L"only");
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Opaque throughout, so the stored colours are the layer's own and the expected
                // alpha is 255 with or without an alpha channel.
                if (c.kind == Layer32Bpp) Poke(l->Img32(), x, y, MakeBpp32(0xFF000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8 | uint32_t(x ^ y)));
                // The sum can pass 255 and wraps, 39 * 6 + 29 = 263 becoming 7. That does no harm,
                // because the expectation is read back from the layer and not computed again.
                if (c.kind == Layer8Bpp) Poke(l->Img8(), x, y, TBpp8{uint8_t(x * 6 + y)});
                if (c.kind == Layer1Bpp && (x * 7 + y * 3) % 5 == 0) Poke(l->Img1(), x, y, TBpp1{1});
            }
        // States that this document takes the flat path; if it did not, the empty layer list
        // expected below would make no sense.
        ASSERT_FALSE(CheckSaveAsLayerIncludedPSD(&e));
        CSavePSDInfo info;
        info.noAlpha = c.noAlpha;
        ASSERT_TRUE(SavePSD(dir.WFile("f.psd"), &e, &info, nullptr, nullptr, nullptr));
        NDump dump;
        ASSERT_TRUE(Dump(dir, dir.File("f.psd"), &dump));
        EXPECT_EQ(dump.file, c.file);
        EXPECT_TRUE(dump.layers.empty());
        std::vector<uint8_t> want;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (c.kind == Layer32Bpp) {
                    const TBpp32 p = Peek(l->Img32(), x, y);
                    want.insert(want.end(), {p.r, p.g, p.b, 255});
                } else if (c.kind == Layer8Bpp) {
                    // The layer holds coverage, the file brightness on white paper, so they are
                    // complements: 234 is stored as 21. A set bit is likewise black.
                    const uint8_t g = uint8_t(255 - Peek(l->Img8(), x, y).v);
                    want.insert(want.end(), {g, g, g, 255});
                } else {
                    const uint8_t g = Peek(l->Img1(), x, y).v ? 0 : 255;
                    want.insert(want.end(), {g, g, g, 255});
                }
            }
        EXPECT_EQ(dump.composite, Hex(want));
    }
}

// Has no need of psd-tools: these tests read the bytes themselves or use our own reader, and so
// run where the fixture above skips.
class PsdExportFile : public ::testing::Test {
protected:
    test::CPsdTempDir dir;
};

// Sides past the format's limit are refused, and a failed write keeps the old file.
TEST_F(PsdExportFile, RefusalsKeepTheOldFile)
{
    const PsdBytes old = {'o', 'l', 'd'};
    const std::wstring path = dir.Write("keep.psd", old);
    // One pixel past the 30000 that a PSD side may have; the height of 4 keeps the document small.
    NDoc big(30001, 4);
    AddLayer(big.e, Layer32Bpp, L"a");
    EXPECT_FALSE(SavePSD(path, &big.e, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(SavePSD_CMYK(path, &big.e, nullptr, nullptr, nullptr));
    EXPECT_EQ(dir.Read("keep.psd"), old);
    NDoc doc(W, H);
    AddLayer(doc.e, Layer32Bpp, L"a");
    EXPECT_FALSE(SavePSD(dir.WFile("no-such-folder/x.psd"), &doc.e, nullptr, nullptr, nullptr, nullptr));
    // A folder in the target's place cannot be replaced: failure, and no temporary left.
    std::filesystem::create_directory(dir.File("taken.psd"));
    EXPECT_FALSE(SavePSD(dir.WFile("taken.psd"), &doc.e, nullptr, nullptr, nullptr, nullptr));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File(""))) files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "only keep.psd";
}

// Names: Shift-JIS cut at a character boundary, UTF-16 counted in code units.
TEST_F(PsdExportFile, NameFields)
{
    // Shift-JIS lengths are limited by the one length byte. 300 two-byte characters would need
    // 600, and 254 is the largest even count up to 255. After 254 letters a two-byte character no
    // longer fits and is dropped whole, not halved. The UTF-16 count has no such limit, and the
    // character past U+FFFF counts as two units.
    struct Case {
        std::wstring name;
        size_t sjisBytes;
        uint32_t units;
    } cases[] = {
        {L"", 0, 0},
        {L"abc", 3, 3},
        {std::wstring(300, L'漢'), 254, 300},
        {std::wstring(254, L'a') + L"漢", 254, 255},
        {L"\U00020BB7", 0, 2},
    };
    for (const auto& c : cases) {
        CStringMerge m;
        CPSDMisc::SetMBNameToSM(m, c.name);
        ASSERT_GE(m.Length(), 1u);
        const uint8_t* b = m.Buffer();
        // Leaves out the name made of the single character that Shift-JIS lacks: what stands in
        // for it is not laid down here, only the padding below.
        if (c.name.size() != 1) {
            EXPECT_EQ(b[0], c.sjisBytes);
        }
        EXPECT_EQ(m.Length() % 4, 0u);
        // The length byte and the text are padded together to a multiple of four: "abc" fills 4
        // bytes exactly, the empty name is padded to 4, and 254 bytes take 256.
        EXPECT_EQ(m.Length(), (1 + b[0] + 3) / 4 * 4);
        CStringMerge u;
        CPSDMisc::SetUnicodeNameToSM(u, c.name, true);
        const uint8_t* p = u.Buffer();
        // Sixteen bytes come before the text: the signature, the key, the block length and the
        // count of units. For "abc" that makes 22 bytes.
        ASSERT_EQ(u.Length(), 16 + 2 * c.units);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 8), "8BIMluni");
        // The count is big-endian and in code units, not characters.
        EXPECT_EQ(uint32_t(p[12] << 24 | p[13] << 16 | p[14] << 8 | p[15]), c.units);
    }
}

// Our reader gives back what our writer stored.
TEST_F(PsdExportFile, LayeredRoundTrip)
{
    NLayered d;
    // 100.5 is a whole number of 32nds of a pixel and returns exactly. 12.34 * 32 is 394.88,
    // stored as 394, so that guide comes back at 12.3125.
    d.doc.e.Guides().push_back({CVazavGuideData::DirHorizontal, 100.5});
    d.doc.e.Guides().push_back({CVazavGuideData::DirVertical, 12.34});
    d.doc.e.SetDpi(350);
    ASSERT_TRUE(SavePSD(dir.WFile("r.psd"), &d.doc.e, nullptr, nullptr, nullptr, nullptr));
    std::vector<std::string> messages;
    EXPECT_TRUE(IsValidPSD(dir.WFile("r.psd"), messages));
    EXPECT_TRUE(messages.empty());
    // Opened into a document of another size, so the width below shows that the reader resized it.
    NDoc back(7, 7);
    COpenPSDInfo info;
    ASSERT_TRUE(OpenPSD(dir.WFile("r.psd"), &back.e, &info, nullptr));
    EXPECT_TRUE(info.endMatched);
    CVazavEngine& e = back.e;
    EXPECT_EQ(e.Width(), W);
    EXPECT_EQ(e.Dpi(), 350);
    ASSERT_EQ(e.Guides().size(), 2u);
    EXPECT_EQ(e.Guides()[0].pos, 100.5);
    EXPECT_EQ(e.Guides()[0].dir, CVazavGuideData::DirHorizontal);
    EXPECT_EQ(e.Guides()[1].pos, 394 / 32.0);
    ASSERT_EQ(e.LayerNum(), 6);
    // Both sides run from the bottom up, with the folder above its content, so equal indices mean
    // the same layer.
    const CVazavLayer* src[6] = {d.ink, d.kanji, d.bits, d.deep, d.masked, d.folder};
    for (int i = 0; i < 6; ++i) {
        CVazavLayer* l = e.LayerAt(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(l->Name(), src[i]->Name());
        EXPECT_EQ(l->Mode(), src[i]->Mode());
        EXPECT_EQ(l->Alpha(), src[i]->Alpha());
        EXPECT_EQ(l->Visible(), src[i]->Visible());
        EXPECT_EQ(l->Clipping(), src[i]->Clipping());
        EXPECT_EQ(l->ProtectAlpha(), src[i]->ProtectAlpha());
        EXPECT_EQ(l->IsFolder(), src[i]->IsFolder());
    }
    // The parent is compared with the id of the folder just read, since ids need not survive the
    // trip; -1 stands for no parent.
    EXPECT_EQ(e.LayerAt(4)->ParentID(), e.LayerAt(5)->ID());
    EXPECT_EQ(e.LayerAt(0)->ParentID(), -1);
    // The 32-bit layer comes back at its canvas place; the 8-bit one as colour and alpha.
    EXPECT_EQ(Peek(e.LayerAt(0)->Img32(), 3 + 5, 4 - 2).argb, Peek(d.ink->Img32(), 3, 4).argb);
    // x = 23 is the fourth painted pixel, in row 15 + 3 / 3 = 16, with coverage 3 * 21 + 3 = 66.
    // The layer's colour returns with that value as its alpha in place of 0xFF.
    EXPECT_EQ(Peek(e.LayerAt(1)->Img32(), 23, 16).argb, 0xFF2040C0u - 0xFF000000u + (uint32_t(3 * 21 + 3) << 24));
    ASSERT_TRUE(e.LayerAt(4)->HasMask());
    EXPECT_FALSE(e.LayerAt(4)->Mask()->Enabled());
    // The mask is stored in 8 bits and widened by 257: 62194 is cut to 242, and 242 * 257 is 62194
    // again. Outside the stored rectangle the mask reads 0.
    EXPECT_EQ(Peek(e.LayerAt(4)->Mask()->Img(), 13, 11).v, uint16_t((65535 - 13 * 257) >> 8) * 257);
    EXPECT_EQ(Peek(e.LayerAt(4)->Mask()->Img(), 5, 5).v, 0);
}

// CMYK planes are the document's transform of the composite, inverted.
TEST_F(PsdExportFile, CmykMatchesTransicc)
{
    const char* profile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    if (!test::HaveProgram("/usr/bin/transicc") || !std::filesystem::exists(profile))
        GTEST_SKIP() << "transicc or the CMYK profile is missing";
    // Row 0 holds the six colours and row 1 stays empty; with two rows a plane is 12 bytes long.
    NDoc doc(6, 2);
    CVazavEngine& e = doc.e;
    e.SetTransparentBG(true);
    CVazavLayer* l = AddLayer(e, Layer32Bpp, L"a");
    const uint32_t colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080, 0xFF123456, 0x00000000};
    for (int x = 0; x < 6; ++x) Poke(l->Img32(), x, 0, MakeBpp32(colours[x]));
    CFileRead icc;
    ASSERT_TRUE(icc.Open(std::filesystem::path(profile).wstring()));
    CVazavEngineCMS* cms = e.CMS();
    ASSERT_TRUE(cms->OpenProfileCMYK(icc.Buffer(), (unsigned long)icc.Length()));
    // The document's RGB profile: sRGB, as transicc's input below.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Little CMS is asked twice: the call without a buffer gives the size, the second one fills a
    // buffer of that size.
    cmsUInt32Number bytes = 0;
    cmsSaveProfileToMem(srgb, nullptr, &bytes);
    std::vector<uint8_t> srgbData(bytes);
    cmsSaveProfileToMem(srgb, srgbData.data(), &bytes);
    cmsCloseProfile(srgb);
    ASSERT_TRUE(cms->OpenProfileRGB(srgbData.data(), bytes));
    cms->InitProfileDispSRGB();
    cms->SetEnabled(true);
    cms->SetCMYKSoftProof(true);
    // Comes after the profiles and both switches, so that the transform used by the save is built
    // from them.
    cms->RefreshTransform();
    ASSERT_TRUE(SavePSD_CMYK(dir.WFile("k.psd"), &e, nullptr, nullptr, nullptr));
    const PsdBytes file = dir.Read("k.psd");
    ASSERT_GE(file.size(), size_t(12 * 4));
    // The merged picture is the last part of a PSD. Four raw planes of 12 bytes make 48, one whole
    // plane after another: ink 2 of pixel 3 is byte 2 * 12 + 3 = 27.
    const uint8_t* planes = file.data() + file.size() - 48;
    for (int x = 0; x < 6; ++x) {
        const uint32_t c = colours[x];
        // A transparent pixel goes over white.
        const int r = (c >> 24) ? int(c >> 16 & 255) : 255, g = (c >> 24) ? int(c >> 8 & 255) : 255,
                  b = (c >> 24) ? int(c & 255) : 255;
        bool ok = false;
        char cmd[400];
        std::snprintf(cmd, sizeof cmd,
                      "printf '%d %d %d\\n' | /usr/bin/transicc -t0 -b -n -i '*sRGB' -o '%s' 2>/dev/null | tail -1",
                      r, g, b, profile);
        std::istringstream in(test::RunCapture(cmd, &ok));
        double v[4] = {0, 0, 0, 0};
        in >> v[0] >> v[1] >> v[2] >> v[3];
        // Testing the stream as well catches a command that ran but did not print four numbers.
        ASSERT_TRUE(ok && in) << cmd;
        // transicc prints ink in percent, while the file stores it inverted: 100 percent is 255
        // levels and is stored as 0. The tolerance of 1.5 levels leaves room for rounding on both
        // sides.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(255 - planes[k * 12 + x], v[k] * 255.0 / 100.0, 1.5) << x << " ink " << k;
    }
}

// The data of the image resource id of a file; empty when it has none.
PsdBytes ResourceData(const PsdBytes& b, int id)
{
    auto be32 = [&](size_t at) {
        return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    };
    // 34 bytes are the 26-byte header and the two length fields that follow it when the colour
    // data is empty.
    if (b.size() < 34) return {};
    // Skips the colour mode data, whose length comes right after the header, and lands on the
    // length of the resource section.
    size_t at = 26 + 4 + be32(26);
    const size_t end = at + 4 + be32(at);
    // Twelve bytes are the smallest block: signature 4, id 2, empty name 2 and size 4. A section
    // that claims to end past the file is not walked.
    for (at += 4; at + 12 <= end && end <= b.size();) {
        const int blockId = int(b[at + 4]) << 8 | b[at + 5];
        const size_t name = b[at + 6];
        size_t data = at + 7 + name;
        // The name's length byte and text are padded to an even count: an empty name takes 2
        // bytes, a name of three characters takes 4 and needs no padding.
        data += (1 + name) & 1;
        const uint32_t size = be32(data);
        if (blockId == id) return PsdBytes(b.begin() + long(data + 4), b.begin() + long(data + 4 + size));
        // Data of odd length is followed by one padding byte that the size does not count.
        at = data + 4 + size + (size & 1);
    }
    return {};
}

// With an opaque background the "BG" record is the current layer the file names.
TEST_F(PsdExportFile, TheBackgroundRecordIsTheTargetLayer)
{
    for (bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque background" : "transparent background");
        NDoc doc(W, H);
        CVazavEngine& e = doc.e;
        e.SetTransparentBG(!opaque);
        for (const wchar_t* name : {L"a", L"b", L"c"})
            Poke(AddLayer(e, Layer32Bpp, name)->Img32(), 1, 1, MakeBpp32(0x80102030));
        e.SetActive(2);
        ASSERT_TRUE(SavePSD(dir.WFile("t.psd"), &e, nullptr, nullptr, nullptr, nullptr));
        // The resource holds the current layer as a two-byte big-endian index into the file's
        // layers. Without a background record that is the document's index 2; with one, the record
        // itself at the bottom, index 0.
        EXPECT_EQ(ResourceData(dir.Read("t.psd"), 1024), (PsdBytes{0, uint8_t(opaque ? 0 : 2)}));
        EXPECT_EQ(e.ActiveIndex(), 2) << "the document keeps its own current layer";
    }
}

// A layer's materials are drawn into its record, whose rectangle takes them in.
TEST_F(PsdExport, MaterialsAreDrawnIntoTheirLayer)
{
    for (TLayerType kind : {Layer32Bpp, Layer8Bpp}) {
        SCOPED_TRACE(kind == Layer32Bpp ? "32-bit" : "8-bit");
        NDoc doc(W, H);
        CVazavEngine& e = doc.e;
        e.SetTransparentBG(true);
        AddLayer(e, Layer32Bpp, L"under");
        CVazavLayer* l = AddLayer(e, kind, L"framed");
        // Matters for the 8-bit layer, whose painted pixel takes this colour in the file.
        l->SetColor(MakeBpp32(0xFF2040C0));
        if (kind == Layer32Bpp)
            Poke(l->Img32(), 2, 3, MakeBpp32(0xFF112233));
        else
            Poke(l->Img8(), 2, 3, TBpp8{255});
        CImage32 green(5, 3);
        green.Fill(MakeBpp32(0xFF00C000));
        CVazavLayerOverlayProp place;
        place.SetImg(20, 12, 1, 1, 0);
        ASSERT_NE(l->Overlay().AddImg(green, place, true), nullptr);
        // What the material covers, read pixel by pixel from the overlay.
        NRECT covered;
        // The first covered pixel replaces the rectangle and later ones widen it, so the start
        // value of covered never enters the result.
        bool any = false;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (Peek(l->Overlay().Img(), x, y).a != 0) {
                    NRECT px(x, y, 1, 1);
                    if (any)
                        covered.Add(&px);
                    else
                        covered = px;
                    any = true;
                }
        ASSERT_TRUE(any);
        // The material must lie to the right of the painted pixel, because the expected rectangle
        // starts at that pixel, (2, 3).
        ASSERT_GT(covered.x, 2);
        ASSERT_TRUE(CheckSaveAsLayerIncludedPSD(&e));
        ASSERT_TRUE(SavePSD(dir.WFile("m.psd"), &e, nullptr, nullptr, nullptr, nullptr));
        NDump dump;
        ASSERT_TRUE(Dump(dir, dir.File("m.psd"), &dump));
        ASSERT_EQ(dump.layers.size(), 2u);
        const NDumpLayer& got = dump.layers[1];
        const int x1 = covered.x + covered.width, y1 = covered.y + covered.height;
        // The record spans the layer's own pixel and the material together, from (2, 3) to the
        // material's far corner.
        EXPECT_EQ(got.bbox, "2,3," + std::to_string(x1) + "," + std::to_string(y1));
        std::vector<uint8_t> want;
        for (int y = 3; y < y1; ++y)
            for (int x = 2; x < x1; ++x) {
                const TBpp32 m = Peek(l->Overlay().Img(), x, y);
                TBpp32 p = MakeBpp32(0);
                if (x == 2 && y == 3) p = kind == Layer32Bpp ? MakeBpp32(0xFF112233) : MakeBpp32(0xFF2040C0);
                // The material lies over the layer's pixels. It was filled opaque, so the expected
                // picture needs no blending.
                if (m.a == 255) p = m;
                want.insert(want.end(), {p.r, p.g, p.b, p.a});
            }
        EXPECT_EQ(got.pixels, Hex(want));
    }
}

// The layer section's lengths are 32 bits: a document whose channels would pass
// 4 GiB is refused before anything is written, and the old file stays.
TEST_F(PsdExportFile, LayerDataTheFormatCannotHoldIsRefusedBeforeWriting)
{
    const PsdBytes old = {'o', 'l', 'd'};
    const std::wstring path = dir.Write("big.psd", old);
    // Runs in a child because the file size limit set there would otherwise stay on the test
    // program, and because a writer that does not refuse may be killed by it.
    const test::NChildOutcome r = test::RunBoundedChild(
        [&] {
            // A writer that starts on such a document is stopped by the file size.
            rlimit size{};
            // 64 MiB, far below the data of a single channel, so writing the document cannot go
            // through unnoticed.
            size.rlim_cur = size.rlim_max = 64 << 20;
            setrlimit(RLIMIT_FSIZE, &size);
            // Two layers whose two corner pixels make them span the whole canvas:
            // four raw channels of 30000 x 30000 bytes each.
            NDoc doc(30000, 30000);
            CVazavEngine& e = doc.e;
            e.SetTransparentBG(true);
            for (const wchar_t* name : {L"a", L"b"}) {
                CVazavLayer* l = AddLayer(e, Layer32Bpp, name);
                // Opposite corners give a rectangle of 900,000,000 pixels with very little
                // painted. One layer's four channels take 3.6 billion bytes and would still fit in
                // 32 bits; two layers make 7.2 billion, past the limit of 4,294,967,296.
                Poke(l->Img32(), 0, 0, MakeBpp32(0xFF0000FF));
                Poke(l->Img32(), 29999, 29999, MakeBpp32(0xFF00FF00));
            }
            CSavePSDInfo info;
            // Raw channels have a size known from the rectangle alone; run-length data of this
            // nearly empty canvas would be far smaller.
            info.rle = false;
            return SavePSD(path, &e, &info, nullptr, nullptr, nullptr) ? 1 : 0;
        },
        uint64_t(2) << 30);
    // Separates a child that was killed while writing from one that answered 0, a clean refusal.
    ASSERT_TRUE(r.finished) << "the child died";
    EXPECT_EQ(r.answer, 0);
    EXPECT_EQ(dir.Read("big.psd"), old);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("")))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary left";
}

// A save whose composite memory cannot hold whole: the render skips the tiles it could
// not make, which left a file whose merged picture was blank from there down, kept as if
// saved. The save now fails and the old file keeps its bytes.
TEST_F(PsdExportFile, ACompositeThatRanShortFailsTheSaveAndKeepsTheOldFile)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    const PsdBytes old = {'o', 'l', 'd'};
    const std::wstring path = dir.Write("short.psd", old);
    // The limit of 1 TiB is far above what this document takes, so the shortage comes from the
    // balloon and strikes during the save, not while the layers are built. The child answers -1
    // when the setup failed, 0 when the save failed and 1 when it reported success.
    const test::NChildOutcome r = test::RunBoundedChild(
        [&] {
            constexpr int kSide = 2048;
            NDoc doc(kSide, kSide);
            CVazavEngine& e = doc.e;
            // Every tile of both layers of its own colour, one pixel apart, so that the
            // composite needs a tile in every cell.
            uint32_t seed = 1;
            for (const wchar_t* name : {L"a", L"b"}) {
                CImageTile<CImage32>& img = AddLayer(e, Layer32Bpp, name)->Img32();
                for (int row = 0; row < img.TileRows(); ++row)
                    for (int col = 0; col < img.TileCols(); ++col) {
                        CImage32* tile = img.TileAlloc(col, row);
                        if (!tile) return -1;
                        // Multiplying by an odd number maps different seeds to different low 24
                        // bits, so no two tiles share a colour. Alpha 0x80 lets the lower layer
                        // show through, so both take part in the composite.
                        tile->Fill(MakeBpp32(0x80000000u | (++seed * 2654435761u & 0xFFFFFFu)));
                        *tile->PixelAddress(row % 7, col % 5) = MakeBpp32(0xFF000000u | seed);
                    }
            }
            // The pool's kept tiles would serve the composite without the heap.
            CImageTile<CImage32> drain;
            // Done after the layers are built and before memory is filled; tiles left in the pool
            // would let the composite succeed and the test prove nothing.
            if (!test::TakeKeptTiles(drain)) return -1;
            std::vector<void*> balloon;
            if (!test::ShortOfMemory(balloon, int64_t(16) << 20, 40)) return -1;
            bool saved = false;
            // Running out of memory may also surface as an exception. That counts as a failed
            // save, with saved still false, and the balloon is released on either path.
            try {
                saved = SavePSD(path, &e, nullptr, nullptr, nullptr, nullptr);
            } catch (const std::bad_alloc&) {
            }
            test::FreeBalloon(balloon);
            return saved ? 1 : 0;
        },
        uint64_t(1) << 40);
    ASSERT_TRUE(r.finished) << "the child died";
    // Catches the -1 of a failed setup, which would otherwise be reported only as a save that went
    // through.
    EXPECT_GE(r.answer, 0) << "the heap could not be filled";
    EXPECT_EQ(r.answer, 0) << "saved although the composite ran short";
    EXPECT_EQ(dir.Read("short.psd"), old);
}

} // namespace
} // namespace zelk
