// A layered picture, TIFF or icon file that cannot be read is refused with the fault
// the reader met, in the words of the other pictures, the same whether it is opened
// or imported as a layer; the document in hand keeps its layers.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "tests/_vazav/qvp/qvp_test_util.h"
#include "tests/zelk/codec/codec_test_util.h"
#include "tests/zelk/codec/psd_test_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::test {
namespace {

// The vector comes by value, so the caller's fixture stays whole and one sound file can feed many
// cases. A keep beyond the size would pad with zeros instead of cutting, so callers stay below the
// file's length.
NBytes Cut(NBytes b, size_t keep)
{
    b.resize(keep);
    return b;
}

// Overwrites in place, so the length and every later offset stay as they were, and calls can be
// nested to damage two fields. Nothing checks the range: at plus the size of with must not pass
// the end of b.
NBytes Patched(NBytes b, size_t at, const NBytes& with)
{
    std::copy(with.begin(), with.end(), b.begin() + std::ptrdiff_t(at));
    return b;
}

// PSD and PNG fields are stored high byte first, those of the TIFF, icon and package fixtures low
// byte first. A patch in the wrong order would state another number: 40000 is 9C 40 here and 40 9C
// from LE16.
NBytes BE16(unsigned v) { return {uint8_t(v >> 8), uint8_t(v)}; }
NBytes BE32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
NBytes LE16(unsigned v) { return {uint8_t(v), uint8_t(v >> 8)}; }
NBytes LE32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// 4 x 3 RGB, PackBits composite.
NPsdFlat FlatPsd()
{
    NPsdFlat f;
    f.width = 4;
    f.height = 3;
    f.rle = true;
    // Each plane holds 4 * 3 = 12 samples of one value: 0x40, 0x60 and 0x80 for red, green and
    // blue.
    for (int c = 0; c < 3; ++c) f.planes.emplace_back(12, uint8_t(0x40 + 0x20 * c));
    return f;
}

// Where the one layer record's first channel length is, in LayeredPsd's bytes.
constexpr size_t kFirstChannelLength = 26 + 4 + 4 + 4 + 4 + 2 + 16 + 2 + 2;

// The same with one layer over the whole canvas, its four channels raw.
NBytes LayeredPsd()
{
    NPsdFlat f = FlatPsd();
    NBytes info;
    // The layer count. From here the fields must keep this order and width, as kFirstChannelLength
    // adds them up: 26 + 4 * 4 = 42 is this count, 44 the rectangle, 60 the channel count, 62 the
    // first channel's ID and 64 its length.
    PutU16(info, 1);
    // Top, left, bottom, right: rows 0 to 3 and columns 0 to 4, the whole canvas.
    for (uint32_t v : {0u, 0u, 3u, 4u}) PutU32(info, v);
    PutU16(info, 4);
    // Channel -1 is the transparency, 0 to 2 are the colours. Each length counts the 2-byte
    // compression code in front of the 12 samples, so it must agree with what the last loop
    // writes.
    for (int id : {-1, 0, 1, 2}) {
        PutU16(info, uint16_t(int16_t(id)));
        PutU32(info, 2 + 12);
    }
    PutText(info, "8BIMnorm");
    // Opacity, clipping, flags and a filler byte.
    for (unsigned v : {255u, 0u, 0u, 0u}) PutU8(info, v);
    // The size of the extra data that follows: 4 bytes for an empty mask, 4 for empty blending
    // ranges and 8 for the name, which is a length byte, five letters and two zeros that pad it to
    // a multiple of four.
    PutU32(info, 4 + 4 + 8);
    PutU32(info, 0);
    PutU32(info, 0);
    PutU8(info, 5);
    PutText(info, "Layer");
    PutU16(info, 0);
    // The channel data comes after all the records, in the order the record lists them. Code 0
    // means raw samples; the values are 0, 0x30, 0x60 and 0x90, so the transparency channel, being
    // first, is all zero.
    for (int c = 0; c < 4; ++c) {
        PutU16(info, 0);
        info.insert(info.end(), 12, uint8_t(0x30 * c));
    }
    // The layer information goes in behind its own length, which is why it is built apart first.
    // It comes to 132 bytes, an even number as the format wants, so no padding is needed.
    PutU32(f.layerSection, uint32_t(info.size()));
    PutBytes(f.layerSection, info);
    // An empty global layer mask closes the section.
    PutU32(f.layerSection, 0);
    return f.Build();
}

// 2 x 1 uncompressed RGB in one strip.
NBytes SmallTiff()
{
    // Little-endian mark, the number 42 and the offset of the directory, which follows at byte 8.
    NBytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const struct {
        uint16_t tag, type;
        // Tag, type and value, in ascending tag order: width, height, bits, compression, colour
        // kind, strip offset, samples per pixel, strip length. The strip offset is the 8-byte
        // header, the 2-byte entry count, eight entries of 12 bytes and the 4-byte end mark: 110.
        // Adding or moving an entry changes it, and also the patches in Refusals, which find the
        // value of entry n at 10 + 12 * n + 8.
        uint32_t value;
    } e[] = {{256, 3, 2}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 2}, {273, 4, 8 + 2 + 8 * 12 + 4},
             {277, 3, 3}, {279, 4, 6}};
    PutBytes(b, LE16(8));
    for (const auto& x : e) {
        PutBytes(b, LE16(x.tag));
        PutBytes(b, LE16(x.type));
        PutBytes(b, LE32(1));
        // A short value sits in the first two bytes of the four-byte field, which is what a
        // little-endian 32-bit write gives for a small number. LE16 patches can therefore replace
        // it alone.
        PutBytes(b, LE32(x.value));
    }
    // Offset zero: no further directory.
    PutBytes(b, LE32(0));
    for (unsigned v : {10u, 20u, 30u, 40u, 50u, 60u}) PutU8(b, v);
    return b;
}

// An icon whose one entry is image; the directory's sides say 2 x 2 whatever the image
// states, as the reader takes the image's own.
NBytes IcoOf(const NBytes& image)
{
    // Six bytes of file header, with the kind at 2 and the image count at 4, then the start of the
    // 16-byte entry. The entry ends with the image's size at 14 and its offset at 18; the image
    // follows at 6 + 16 = 22. The patches in Refusals rely on these places.
    NBytes b = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0};
    PutBytes(b, LE32(uint32_t(image.size())));
    PutBytes(b, LE32(22));
    PutBytes(b, image);
    return b;
}

// An icon whose one entry is a 2 x 2 PNG.
NBytes SmallIco()
{
    NPngBuilder png;
    png.Ihdr(2, 2).Idat(RgbaRows({0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu}, 2, 2)).Iend();
    return IcoOf(png.bytes);
}

// A PNG entry whose header states width x height; its data is never reached.
NBytes PngIco(uint32_t width, uint32_t height)
{
    NPngBuilder png;
    png.Ihdr(width, height).Idat(RgbaRows({0xFF0000FFu}, 1, 1)).Iend();
    return IcoOf(png.bytes);
}

// A 32-bit bitmap entry stating width x height (its stored height counts the mask's
// rows too): its pixels and mask whole for a small one, a few bytes for a large one.
NBytes DibIco(uint32_t width, uint32_t height)
{
    NBytes dib;
    // The header's size, the width and the doubled height; planes and bit depth follow, and the
    // resize fills the rest of the 40 bytes with zeros, which includes the code for uncompressed
    // pixels.
    for (uint32_t v : {40u, width, 2 * height}) PutBytes(dib, LE32(v));
    PutBytes(dib, LE16(1));
    PutBytes(dib, LE16(32));
    dib.resize(40, 0);
    // Four bytes a pixel, plus a mask of one bit a pixel with rows padded to 32 bits. For 4 x 4
    // that is 64 + 16 = 80 bytes. The 64-bit arithmetic keeps large stated sides from wrapping.
    const uint64_t pixels = uint64_t(width) * 4 * height + (uint64_t(width) + 31) / 32 * 4 * height;
    // At most 4096 bytes are stored, so a bitmap stating 40000 x 5 stays a small file; its refusal
    // has to come from the stated size.
    dib.insert(dib.end(), size_t(std::min<uint64_t>(pixels, 4096)), 0x80);
    return IcoOf(dib);
}

// One damaged file and the exact message expected for it. The name is also the file name on disk,
// and its extension matters: the same plain text is refused as PSD, TIFF or ICO according to it.
struct NRefusal {
    const char* name;
    NBytes bytes;
    std::string said;
    // A layer refused while the composite is sound: imported, the composite is the layer.
    bool compositeReads = false;
};

// Each entry starts from a sound fixture and changes as little as its fault needs, so the message
// can be traced to that one change.
std::vector<NRefusal> Refusals()
{
    const NBytes psd = LayeredPsd(), flat = FlatPsd().Build(), tif = SmallTiff(), ico = SmallIco();
    const NBytes text(200, 'x');
    NPsdFlat zip = FlatPsd();
    // The planes are written raw, then the composite's compression code at byte 38 is changed to
    // 2, which stands for ZIP.
    zip.rle = false;
    const size_t compressionAt = 26 + 4 + 4 + 4;
    const NBytes zipped = Patched(zip.Build(), compressionAt, BE16(2));
    // The first row of the composite claims more bytes than a row has.
    const size_t firstRow = compressionAt + 2 + 9 * 2;
    const std::string psdCut = "The PSD file could not be read: the file ends before the picture does.";
    const std::string tifCut = "The TIFF file could not be read: the file ends before the picture does.";
    const std::string icoCut = "The ICO file could not be read: the file ends before the picture does.";
    // PSD patches aim at the header's version at 4, channel count at 12, width at 18 and depth at
    // 22, and at the layer section's length at 34. Cutting the layered file at 60 ends it just
    // behind the layer's rectangle. In the last entry the directory's size is lowered to 40 + 20
    // to match the cut: the file then holds all the bytes it promises, but only 20 of the 80 the
    // bitmap needs, so the fault is damaged data and not an early end.
    return {
        {"empty.psd", NBytes(), "The PSD file is empty."},
        {"head.psd", Cut(psd, 10), psdCut},
        {"records.psd", Cut(psd, 60), psdCut},
        {"channels.psd", Cut(psd, psd.size() - 40), psdCut},
        {"composite.psd", Cut(flat, flat.size() - 5), psdCut},
        {"text.psd", text, "The PSD file could not be read: it is not a file of that kind."},
        {"tif.psd", tif, "The PSD file could not be read: it is not a file of that kind."},
        {"version.psd", Patched(psd, 4, BE16(7)),
         "The PSD file could not be read: its header is damaged (it states an unknown version)."},
        {"large.psd", Patched(psd, 4, BE16(2)), "PSD files of the large-document version are not supported."},
        {"no width.psd", Patched(psd, 18, BE32(0)),
         "The PSD file could not be read: its header is damaged or states no size."},
        {"wide.psd", Patched(psd, 18, BE32(40000)),
         "The PSD file could not be read: the picture is larger than a canvas can be (it is 40000 x 3 "
         "pixels; "
         "a side has 1 to 30000 pixels)."},
        {"no channels.psd", Patched(psd, 12, BE16(0)),
         "The PSD file could not be read: its header is damaged (it states 0 channels; a file has 1 to 56)."},
        {"depth.psd", Patched(psd, 22, BE16(0)),
         "The PSD file could not be read: its header is damaged (it states an unknown depth or colour "
         "mode)."},
        {"record past end.psd", Patched(psd, kFirstChannelLength, BE32(0x7FFFFF00u)), psdCut, true},
        {"section past end.psd", Patched(psd, 26 + 4 + 4, BE32(0x7FFFFFF0u)), psdCut},
        {"rows.psd", Patched(flat, firstRow, {0x7F}),
         "The PSD file could not be read: the image data is damaged."},
        {"zip.psd", zipped, "PSD files with ZIP-compressed channels are not supported."},
        {"empty.tif", NBytes(), "The TIFF file is empty."},
        {"head.tif", Cut(tif, 6), tifCut},
        {"strip.tif", Cut(tif, tif.size() - 2), tifCut},
        {"text.tif", text, "The TIFF file could not be read: it is not a file of that kind."},
        {"psd.tif", flat, "The TIFF file could not be read: it is not a file of that kind."},
        {"version.tif", Patched(tif, 2, LE16(43)),
         "The TIFF file could not be read: its header is damaged (it states an unknown version)."},
        {"motorola.tif", Patched(tif, 0, {'M', 'M'}),
         "TIFF files in big-endian byte order are not supported."},
        {"wide.tiff", Patched(tif, 10 + 8, LE16(40000)),
         "The TIFF file could not be read: the picture is larger than a canvas can be (it is 40000 x 1 "
         "pixels; "
         "a side has 1 to 32760 pixels)."},
        {"no width.tif", Patched(tif, 10 + 8, LE16(0)),
         "The TIFF file could not be read: its header is damaged or states no size."},
        {"lzw.tif", Patched(tif, 10 + 3 * 12 + 8, LE16(5)),
         "TIFF files with compressed pictures are not supported."},
        {"strip past end.tif", Patched(tif, 10 + 5 * 12 + 8, LE32(0x00FFFFFFu)), tifCut},
        {"empty.ico", NBytes(), "The ICO file is empty."},
        {"head.ico", Cut(ico, 12), icoCut},
        {"image.ico", Cut(ico, ico.size() - 20), icoCut},
        {"text.ico", text, "The ICO file could not be read: it is not a file of that kind."},
        {"kind.ico", Patched(ico, 2, LE16(7)),
         "The ICO file could not be read: it is not a file of that kind."},
        {"none.ico", Patched(ico, 4, LE16(0)), "The ICO file could not be read: it holds no image."},
        {"offset.ico", Patched(ico, 18, LE32(0x7FFFFF00u)), icoCut},
        {"size.cur", Patched(Patched(ico, 2, LE16(2)), 14, LE32(0x7FFFFF00u)),
         "The CUR file could not be read: the file ends before the picture does."},
        {"png data.ico", Patched(ico, 22 + 8 + 8, BE32(0)),
         "The ICO file could not be read: its header is damaged or states no size."},
        {"wide.ico", PngIco(40000, 100),
         "The ICO file could not be read: the picture is larger than a canvas can be (it is 40000 x 100 "
         "pixels; a side has 1 to 32760 pixels)."},
        {"tall.cur", Patched(PngIco(3, 32761), 2, LE16(2)),
         "The CUR file could not be read: the picture is larger than a canvas can be (it is 3 x 32761 "
         "pixels; a side has 1 to 32760 pixels)."},
        {"wide bitmap.ico", DibIco(40000, 5),
         "The ICO file could not be read: the picture is larger than a canvas can be (it is 40000 x 5 "
         "pixels; a side has 1 to 32760 pixels)."},
        {"tall bitmap.ico", DibIco(4, 32761),
         "The ICO file could not be read: the picture is larger than a canvas can be (it is 4 x 32761 "
         "pixels; a side has 1 to 32760 pixels)."},
        {"bitmap rows.ico", Patched(Cut(DibIco(4, 4), 22 + 40 + 20), 14, LE32(40 + 20)),
         "The ICO file could not be read: the image data is damaged."},
    };
}

class RefusedFileMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas.Initialize(8, 6, Layer32Bpp, 72);
        // The count that refused files must leave unchanged.
        layers = canvas.Engine().LayerNum();
    }
    // Declared before the canvas, which is built with its address; members are destroyed in
    // reverse order, so the manager also outlives the canvas.
    HeronManager manager;
    HeronCanvas canvas{&manager};
    int layers = 0;
};

// Each file said the same, whether it was to be imported as a layer or opened as a
// document; the layers in hand stay.
TEST_F(RefusedFileMessage, EachFaultIsNamedTheSameWhenOpenedOrImported)
{
    NTempFolder tmp;
    for (const NRefusal& c : Refusals()) {
        ASSERT_TRUE(WriteBytes(tmp.Path(std::string(c.name)), c.bytes)) << c.name;
        const std::wstring path = tmp.WPath(c.name);
        const NHeronFileResult imported = HeronDocument::Import(canvas, path);
        if (c.compositeReads) {
            EXPECT_TRUE(imported.Ok()) << c.name << ": " << imported.message.toStdString();
            // The import succeeded and changed the stack, so the later cases are measured against
            // the new count.
            layers = canvas.Engine().LayerNum();
        } else {
            EXPECT_FALSE(imported.Ok()) << c.name;
            EXPECT_EQ(imported.message.toStdString(), c.said) << c.name << " imported";
            EXPECT_EQ(canvas.Engine().LayerNum(), layers) << c.name;
        }
        const std::string name(c.name);
        // Only names ending in .psd go on to be opened as documents; the others are tested by
        // import alone. The entry whose composite reads goes on too, and must be refused here
        // although its import went through.
        if (name.substr(name.size() - 4) != ".psd") continue;
        // A new manager and canvas for each file, so nothing from an earlier refused opening can
        // reach the next.
        HeronManager m;
        HeronCanvas fresh(&m);
        const NHeronFileResult opened = HeronDocument::Open(fresh, path);
        EXPECT_FALSE(opened.Ok()) << c.name;
        EXPECT_EQ(opened.message.toStdString(), c.said) << c.name << " opened";
    }
}

// A sound CMYK file is no damaged one: imported as a layer, where only the layered
// reader could convert its colours, it says so; opened as a document it reads.
TEST_F(RefusedFileMessage, ASoundCmykFileImportedAsALayerIsNotCalledDamaged)
{
    NTempFolder tmp;
    NPsdFlat cmyk = FlatPsd();
    cmyk.mode = 4;
    // CMYK needs a fourth plane, again of 12 samples, beside the three that FlatPsd made.
    cmyk.planes.emplace_back(12, uint8_t(0x10));
    ASSERT_TRUE(WriteBytes(tmp.Path(std::string("cmyk.psd")), cmyk.Build()));
    const NHeronFileResult imported = HeronDocument::Import(canvas, tmp.WPath("cmyk.psd"));
    EXPECT_FALSE(imported.Ok());
    EXPECT_EQ(
        imported.message.toStdString(),
        "The PSD file could not be read: its CMYK colours are read only when it is opened as a document.");
    EXPECT_EQ(canvas.Engine().LayerNum(), layers);
    HeronManager m;
    HeronCanvas fresh(&m);
    const NHeronFileResult opened = HeronDocument::Open(fresh, tmp.WPath("cmyk.psd"));
    EXPECT_TRUE(opened.Ok()) << opened.message.toStdString();
}

// The fixtures themselves read, so each refusal above is the damage's.
TEST_F(RefusedFileMessage, TheUndamagedFilesRead)
{
    NTempFolder tmp;
    const struct {
        const char* name;
        NBytes bytes;
    } sound[] = {{"a.psd", LayeredPsd()},
                 {"b.psd", FlatPsd().Build()},
                 {"c.tif", SmallTiff()},
                 {"d.ico", SmallIco()},
                 {"f.ico", DibIco(4, 4)}};
    for (const auto& s : sound) {
        ASSERT_TRUE(WriteBytes(tmp.Path(std::string(s.name)), s.bytes)) << s.name;
        const NHeronFileResult r = HeronDocument::Import(canvas, tmp.WPath(s.name));
        EXPECT_TRUE(r.Ok()) << s.name << ": " << r.message.toStdString();
    }
    // Every one of the five files adds exactly one layer, the layered PSD included, as it holds a
    // single layer record.
    EXPECT_EQ(canvas.Engine().LayerNum(), layers + 5);
    HeronManager m;
    HeronCanvas fresh(&m);
    ASSERT_TRUE(WriteBytes(tmp.Path(std::string("e.psd")), LayeredPsd()));
    const NHeronFileResult opened = HeronDocument::Open(fresh, tmp.WPath("e.psd"));
    EXPECT_TRUE(opened.Ok()) << opened.message.toStdString();
}

// A package whose header keeps it from opening says so, whether opened or its layers
// added to the document in hand, which keeps its layers.
TEST_F(RefusedFileMessage, APackageRefusedByItsHeaderSaysWhy)
{
    NTempFolder tmp;
    // The smallest sound package used here: one folder layer and an empty second argument. Each
    // damaged case but the empty, text and PSD ones is cut or patched from it.
    const NBytes package =
        PackageBytes(DocXml("<Layer name=\"ink\" width=\"64\" height=\"48\" type=\"folder\" "
                            "id=\"1\"/>"),
                     {});
    const std::string cut = "The MistHeron file could not be read: the file ends before the picture does.";
    const std::string header = "The MistHeron file could not be read: its header is damaged.";
    const std::string other = "The MistHeron file could not be read: it is not a file of that kind.";
    const NRefusal cases[] = {
        {"empty.qvp", NBytes(), "The MistHeron file is empty."},
        {"head.qvp", Cut(package, 12), cut},
        {"xml.qvp", Cut(package, 40), cut},
        {"text.qvp", NBytes(200, 'x'), other},
        {"psd.qvp", FlatPsd().Build(), other},
        {"reserved.qvp", Patched(package, 8, LE32(1)), header},
        {"huge.qvp", Patched(package, 16, LE32(0xFFFFFFF0u)), header},
    };
    for (const NRefusal& c : cases) {
        ASSERT_TRUE(WriteBytes(tmp.Path(std::string(c.name)), c.bytes)) << c.name;
        const std::wstring path = tmp.WPath(c.name);
        const NHeronFileResult added = HeronDocument::Append(canvas, path);
        EXPECT_FALSE(added.Ok()) << c.name;
        EXPECT_EQ(added.message.toStdString(), c.said) << c.name << " added";
        EXPECT_EQ(canvas.Engine().LayerNum(), layers) << c.name;
        HeronManager m;
        HeronCanvas fresh(&m);
        const NHeronFileResult opened = HeronDocument::Open(fresh, path);
        EXPECT_FALSE(opened.Ok()) << c.name;
        EXPECT_EQ(opened.message.toStdString(), c.said) << c.name << " opened";
    }
    // The undamaged package is accepted, so the refusals above come from the damage. It goes last
    // because the loop compares the layer count with the one taken in SetUp.
    ASSERT_TRUE(WriteBytes(tmp.Path(std::string("sound.qvp")), package));
    EXPECT_TRUE(HeronDocument::Append(canvas, tmp.WPath("sound.qvp")).Ok());
}

} // namespace
} // namespace zelk::test
