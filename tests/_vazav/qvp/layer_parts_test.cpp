// The layer parts of a native document: image and mask chunks, the "LayerMask", "Pen"
// and "Material" elements, written into a real container and read back, and what the
// readers make of damaged or missing parts.
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/layer_overlay.h"
#include "_vazav/layer/layer_pen.h"
#include "_vazav/qvp/file_qvo.h"
#include "_vazav/qvp/qvp_tile_pack.h"
#include "tests/_vazav/layer/tile_test_util.h"
#include "zelk/core/pac.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

namespace layer_parts_test {

using namespace zelk;
using namespace zelk::test;

namespace {

// The sides differ, so a swapped width and height cannot go unnoticed. The mask test compares the
// written width with the literal "384", and Paint reaches cell (2, 1), so a change of size has to
// be carried to both.
constexpr int W = 384, H = 256;

// One container per test: written with the encoder, then read with the decoder.
class Container {
public:
    // The path is built from m_dir, which works because m_dir is declared before m_path and
    // members are initialised in declaration order. The encoder is open from here on, so a test
    // can write at once.
    Container() : m_path(QDir(m_dir.path()).filePath("doc.qvobin").toStdWString())
    {
        EXPECT_TRUE(m_encode.Open(m_path));
    }
    CPackerEncode& Encode() { return m_encode; }
    // The first call ends the writing phase: it saves the encoder's container and opens the same
    // path for reading. Later calls only hand back the decoder. Has and Header come through here
    // too, so a test must finish its writes before it uses any of the three.
    CPackerDecode& Decode()
    {
        if (!m_closed) {
            // These are EXPECT rather than ASSERT checks because a fatal gtest assertion needs a
            // function returning void, and this one returns a reference.
            EXPECT_TRUE(m_encode.Save());
            EXPECT_TRUE(m_decode.Open(m_path));
            m_closed = true;
        }
        return m_decode;
    }
    // Absence is an ordinary answer here, so tests can check that nothing was written. Header, by
    // contrast, records a test failure when the name is not found.
    bool Has(const char* name)
    {
        TPackerHeader h{};
        return Decode().GetHeader(name, &h);
    }
    TPackerHeader Header(const char* name)
    {
        TPackerHeader h{};
        EXPECT_TRUE(Decode().GetHeader(name, &h));
        return h;
    }

private:
    // Declared first and so destroyed last: the decoder and encoder are gone before the temporary
    // directory is removed with the file in it.
    QTemporaryDir m_dir;
    std::wstring m_path;
    CPackerEncode m_encode;
    CPackerDecode m_decode;
    bool m_closed = false;
};

// f(image) on the image a layer of that kind keeps its pixels in.
template <class F>
void KindImage(CVazavLayer& layer, F&& f)
{
    // The kind is known only at run time, so a generic callback is compiled for the image type of
    // every branch and must be valid for each of them. The default branch serves Layer32Bpp and
    // also LayerText, whose pixels the round-trip test compares through Img32.
    switch (layer.Type()) {
    case Layer1Bpp: f(layer.Img1()); break;
    case Layer8Bpp: f(layer.Img8()); break;
    case Layer16Bpp: f(layer.Img16()); break;
    case Layer64Bpp: f(layer.Img64()); break;
    default: f(layer.Img32()); break;
    }
}

void Paint(CVazavLayer& layer)
{
    // Only some cells are painted and the rest stay untouched, so a round trip has to bring back
    // both filled and empty areas. The flat cell's value is made through PixOf because the pixel
    // type differs with the image type.
    KindImage(layer, [](auto& image) {
        PatternTile(image, 0, 0, 3);
        PatternTile(image, 2, 1, 4);
        using T = std::decay_t<decltype(image)>;
        FlatCell(image, 1, 1, PixOf<T>(9));
    });
}

std::vector<std::string> AttributeNames(TiXmlElement* e)
{
    std::vector<std::string> out;
    // TinyXML keeps attributes in the order they were added, so comparing this list with an
    // expected vector checks the order of writing as well as which attributes are there.
    for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) out.push_back(a->Name());
    return out;
}

std::string Attr(TiXmlElement* e, const char* name)
{
    // A null element gives the same "(absent)" as a missing attribute, so a lookup that found no
    // element shows up as a failed comparison and not as a crash. An attribute that is present but
    // empty stays distinct from it.
    const char* v = e ? e->Attribute(name) : nullptr;
    return v ? v : "(absent)";
}

// Parses XML text into doc and returns its root element.
TiXmlElement* Parse(TiXmlDocument& doc, const std::string& xml)
{
    // The returned element belongs to doc, so doc must outlive every use of it. The result is null
    // when the text holds no root element.
    doc.Parse(xml.c_str());
    return doc.RootElement();
}

} // namespace

// ---------------------------------------------------------------- image chunks

TEST(QvpLayerChunks, EveryStoredKindRoundTripsInBothEncodings)
{
    struct Case {
        TLayerType kind;
        int binType;
        bool zlib;
    };
    std::vector<Case> cases;
    // Six kinds give 17 cases: two tile packs each, plus a row stream for all but LayerText. The
    // text kind is left out there because saving it with binType 1 writes no chunk, and Header
    // would then fail.
    for (const TLayerType kind : {Layer1Bpp, Layer8Bpp, Layer16Bpp, Layer32Bpp, Layer64Bpp, LayerText}) {
        cases.push_back({kind, 2, true});
        cases.push_back({kind, 2, false});
        if (kind != LayerText) cases.push_back({kind, 1, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " binType " << c.binType
                                          << (c.zlib ? " zlib" : " snappy"));
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(c.kind, W, H, nullptr));
        Paint(layer);
        CQVOSaveInfo info(c.zlib, nullptr);
        Container box;
        EXPECT_TRUE(CVazavFileQVO::SaveLayerBinary(box.Encode(), c.binType, "layer3img", &layer, &info));
        // This closes the container for writing, so it has to follow the save above.
        const TPackerHeader h = box.Header("layer3img");
        // A tile pack is a stored record; a row stream a zlib one.
        EXPECT_EQ(h.mode, c.binType == 2 ? kPackerStored : kPackerZlib);
        // The zlib flag does not show in the record's mode: a tile pack is expected as a stored
        // record with either setting, and its stored and raw sizes are therefore equal.
        if (c.binType == 2) {
            EXPECT_EQ(h.storedSize, h.rawSize);
        }

        CVazavLayer back;
        ASSERT_TRUE(back.Initialize(c.kind, W, H, nullptr));
        EXPECT_TRUE(CVazavFileQVO::OpenLayerBinary(&back, &box.Decode(), c.binType, "layer3img"));
        // The outer callback fixes the image type T and the inner one looks for the image of the
        // same type in the second layer. Both callbacks are compiled for all image types, so the
        // if constexpr is needed to keep the pointer assignment out of the combinations where the
        // types differ.
        KindImage(layer, [&](auto& image) {
            using T = std::decay_t<decltype(image)>;
            T* other = nullptr;
            KindImage(back, [&](auto& i) {
                if constexpr (std::is_same_v<std::decay_t<decltype(i)>, T>) other = &i;
            });
            // A fatal assertion inside the lambda leaves only the lambda, so the loop goes on with
            // the next case.
            ASSERT_NE(other, nullptr);
            EXPECT_TRUE(SameImage(image, *other));
        });
    }
}

TEST(QvpLayerChunks, LayersWithoutStoredPixelsAndSkippedLayersWriteNothing)
{
    Container box;
    // The chunk name carries the numeric value of the kind, for example "kind6", and the list at
    // the end of the test spells these names out. That list has to follow the TLayerType values,
    // since a name that was never used would count as absent too.
    for (const TLayerType kind : {LayerFolder, LayerVector, LayerPen, LayerAdjust}) {
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(kind, W, H, nullptr));
        EXPECT_TRUE(CVazavFileQVO::SaveLayerBinary(box.Encode(), 2, "kind" + std::to_string(kind), &layer,
                                                   nullptr));
    }
    CVazavLayer text;
    ASSERT_TRUE(text.Initialize(LayerText, W, H, nullptr));
    EXPECT_TRUE(CVazavFileQVO::SaveLayerBinary(box.Encode(), 1, "text1", &text, nullptr));

    CVazavLayer painted;
    ASSERT_TRUE(painted.Initialize(Layer32Bpp, W, H, nullptr));
    // The layer gets both pixels and a mask, so when the saves below write nothing, it is the save
    // settings that decide and not a lack of content.
    Paint(painted);
    ASSERT_NE(painted.CreateMask(CVazavLayerProp::OpLayer), nullptr);
    CQVOSaveInfo noPixels;
    noPixels.writePixels = false;
    EXPECT_TRUE(CVazavFileQVO::SaveLayerBinary(box.Encode(), 2, "nopix", &painted, &noPixels));
    EXPECT_TRUE(CVazavFileQVO::SaveMaskBinary(box.Encode(), 2, "nopixmask", &painted, &noPixels));
    // Edited-only saves pass over an unchanged layer, image and mask alike.
    CQVOSaveInfo edited;
    edited.editedOnly = true;
    // Clears the edited state that the edited-only saves look at. Edit() sets it again further
    // down, and the same call with the same settings then writes its chunk.
    painted.SetEdited(false);
    EXPECT_TRUE(CVazavFileQVO::SaveLayerBinary(box.Encode(), 2, "same", &painted, &edited));
    EXPECT_TRUE(CVazavFileQVO::SaveMaskBinary(box.Encode(), 2, "samemask", &painted, &edited));
    painted.Edit();
    EXPECT_TRUE(CVazavFileQVO::SaveLayerBinary(box.Encode(), 2, "changed", &painted, &edited));
    // A mask has only the tile pack.
    EXPECT_TRUE(CVazavFileQVO::SaveMaskBinary(box.Encode(), 1, "rowmask", &painted, nullptr));

    // Every save above returned true, because passing over a layer is not an error. Only a look
    // into the container tells a skipped chunk from a written one. The first Has call closes the
    // container for writing.
    for (const char* name : {"kind6", "kind7", "kind9", "kind10", "text1", "nopix", "nopixmask", "same",
                             "samemask", "rowmask"})
        EXPECT_FALSE(box.Has(name)) << name;
    EXPECT_TRUE(box.Has("changed"));
}

TEST(QvpLayerChunks, ANameTheContainerRefusesFailsTheChunk)
{
    Container box;
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer8Bpp, W, H, nullptr));
    Paint(layer);
    // The layer is valid and painted, so the 64-character name is the one thing that can be
    // refused. The refusal must come back as false, or a document could be saved with a chunk
    // missing and nobody told.
    EXPECT_FALSE(CVazavFileQVO::SaveLayerBinary(box.Encode(), 2, std::string(64, 'n'), &layer, nullptr));
}

TEST(QvpLayerChunks, MissingOrDamagedChunksFailWithoutHarm)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, W, H, nullptr));
    Paint(layer);
    Container box;
    ASSERT_TRUE(CVazavFileQVO::SaveLayerBinary(box.Encode(), 2, "img", &layer, nullptr));
    CVazavLayer back;
    ASSERT_TRUE(back.Initialize(Layer32Bpp, W, H, nullptr));
    EXPECT_FALSE(CVazavFileQVO::OpenLayerBinary(&back, &box.Decode(), 2, "absent"));
    EXPECT_FALSE(CVazavFileQVO::OpenLayerBinary(&back, nullptr, 2, "img"));
    // Checked before the last read, since that one may leave some rows in the image. A missing
    // name and a null decoder must both leave the layer without a coloured pixel.
    EXPECT_EQ(back.Img32().ColoredRect().width, 0);
    // A tile pack read as a row stream: some rows, or none, but no crash.
    CVazavFileQVO::OpenLayerBinary(&back, &box.Decode(), 1, "img");
}

// ---------------------------------------------------------------- "LayerMask"

TEST(QvpLayerMask, AttributesAreWrittenOnlyWhereTheyDifferFromTheDefaults)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, W, H, nullptr));
    CVazavLayerMask* mask = layer.CreateMask(CVazavLayerProp::OpLayer);
    ASSERT_NE(mask, nullptr);
    Container box;
    {
        TiXmlElement element("Layer");
        // One call does two things: it adds a LayerMask child to the element and writes the pixels
        // to the container under the given name. The second save below uses another name because
        // both go into the same container.
        EXPECT_TRUE(CVazavFileQVO::SaveLayerMask(&layer, element, &box.Encode(), "layer0mask", nullptr));
        TiXmlElement* m = element.FirstChildElement("LayerMask");
        ASSERT_NE(m, nullptr);
        // The offsets, link and enabled are left out while the offset is zero and the mask is
        // linked and enabled. The reader fills in the same values when they are missing, so the
        // defaults on the two sides must stay equal.
        EXPECT_EQ(AttributeNames(m), (std::vector<std::string>{"width", "height", "binType", "bin"}));
        EXPECT_EQ(Attr(m, "width"), "384");
        EXPECT_EQ(Attr(m, "binType"), "2");
        EXPECT_EQ(Attr(m, "bin"), "layer0mask");
    }
    mask->SetOffset(5, -3);
    layer.SetMaskLinked(false);
    mask->SetEnabled(false);
    TiXmlElement element("Layer");
    EXPECT_TRUE(CVazavFileQVO::SaveLayerMask(&layer, element, &box.Encode(), "layer1mask", nullptr));
    TiXmlElement* m = element.FirstChildElement("LayerMask");
    EXPECT_EQ(AttributeNames(m), (std::vector<std::string>{"width", "height", "ofsx", "ofsy", "link",
                                                           "enabled", "binType", "bin"}));
    EXPECT_EQ(Attr(m, "ofsy"), "-3");
    EXPECT_EQ(Attr(m, "link"), "false");
    EXPECT_EQ(Attr(m, "enabled"), "false");

    CVazavLayer none;
    ASSERT_TRUE(none.Initialize(Layer32Bpp, W, H, nullptr));
    TiXmlElement empty("Layer");
    // A layer without a mask is a success that leaves the element without children; "x" is only a
    // name passed along.
    EXPECT_TRUE(CVazavFileQVO::SaveLayerMask(&none, empty, &box.Encode(), "x", nullptr));
    EXPECT_EQ(empty.FirstChildElement(), nullptr);
}

TEST(QvpLayerMask, PixelsOffsetAndFlagsRoundTrip)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer8Bpp, W, H, nullptr));
    CVazavLayerMask* mask = layer.CreateMask(CVazavLayerProp::OpLayer);
    ASSERT_NE(mask, nullptr);
    PatternTile(mask->Img(), 1, 0, 7);
    // 40000 needs all 16 bits: cut to 8 bits it would become 64, and taken as a signed 16-bit
    // number it would become -25536, so either loss would break the comparison.
    FlatCell(mask->Img(), 2, 1, TBpp16{40000});
    mask->SetOffset(-12, 30);
    layer.SetMaskLinked(false);
    mask->SetEnabled(false);

    for (const bool zlib : {true, false}) {
        SCOPED_TRACE(zlib);
        // A fresh container for each setting, because one that has been read cannot take further
        // writes, and the chunk name is the same in both rounds.
        Container box;
        CQVOSaveInfo info(zlib, nullptr);
        TiXmlElement element("Layer");
        ASSERT_TRUE(CVazavFileQVO::SaveLayerMask(&layer, element, &box.Encode(), "layer2mask", &info));
        CVazavLayer back;
        ASSERT_TRUE(back.Initialize(Layer8Bpp, W, H, nullptr));
        // The last argument names no chunk in the container, yet the pixels must come back: the
        // reader has to take the name from the element's bin attribute, here "layer2mask".
        CVazavFileQVO::OpenLayerMask(&back, &element, &box.Decode(), "unused");
        ASSERT_TRUE(back.HasMask());
        EXPECT_TRUE(SameImage(mask->Img(), back.Mask()->Img()));
        EXPECT_EQ(back.Mask()->OfsX(), -12);
        EXPECT_EQ(back.Mask()->OfsY(), 30);
        EXPECT_FALSE(back.MaskLinked());
        EXPECT_FALSE(back.Mask()->Enabled());
        // Reading never makes the mask the edit operand.
        EXPECT_TRUE(back.OpLayer());
    }
}

TEST(QvpLayerMask, ElementsWithoutPixelsGiveAnEmptyMaskOfTheStatedSize)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, W, H, nullptr));
    ASSERT_NE(layer.CreateMask(CVazavLayerProp::OpLayer), nullptr);
    PatternTile(layer.Mask()->Img(), 0, 0, 1);
    Container box;
    CQVOSaveInfo noPixels;
    noPixels.writePixels = false;
    TiXmlElement saved("Layer");
    // The element is written in full and its bin attribute names "m0", though no such chunk is
    // stored. The first case below reads such a reference.
    ASSERT_TRUE(CVazavFileQVO::SaveLayerMask(&layer, saved, &box.Encode(), "m0", &noPixels));
    TiXmlElement chunked("Layer");
    ASSERT_TRUE(CVazavFileQVO::SaveLayerMask(&layer, chunked, &box.Encode(), "m1", nullptr));
    EXPECT_EQ(Attr(saved.FirstChildElement("LayerMask"), "bin"), "m0");
    EXPECT_FALSE(box.Has("m0"));

    struct Case {
        const char* name;
        std::string xml;
        int w, h, ofsx;
        bool linked, enabled;
    };
    // Expected values show how bad input is handled. A width of 99999 is cut to 32760 and a height
    // of -4 raised to 1. An offset of "12abc" counts as 0, not 12, and enabled='no' leaves the
    // mask enabled. In the second case chunk "m1" exists, but without binType its pixels are not
    // loaded.
    const std::vector<Case> cases = {
        {"chunk missing", "<Layer><LayerMask width='200' height='100' binType='2' bin='m0'/></Layer>",
         200, 100, 0, true, true},
        {"no binType", "<Layer><LayerMask width='300' height='50' ofsx='7' link='false' bin='m1'/></Layer>",
         300, 50, 7, false, true},
        {"no attributes", "<Layer><LayerMask/></Layer>", 1, 1, 0, true, true},
        {"huge and broken sizes",
         "<Layer><LayerMask width='99999' height='-4' ofsx='12abc' enabled='no' binType='2' bin='none'/></Layer>",
         32760, 1, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiXmlDocument doc;
        CVazavLayer back;
        ASSERT_TRUE(back.Initialize(Layer32Bpp, W, H, nullptr));
        CVazavFileQVO::OpenLayerMask(&back, Parse(doc, c.xml), &box.Decode(), "");
        ASSERT_TRUE(back.HasMask());
        EXPECT_EQ(back.Mask()->Width(), c.w);
        EXPECT_EQ(back.Mask()->Height(), c.h);
        EXPECT_EQ(back.Mask()->OfsX(), c.ofsx);
        EXPECT_EQ(back.MaskLinked(), c.linked);
        EXPECT_EQ(back.Mask()->Enabled(), c.enabled);
        // The stated size alone must not cost memory: even the mask 32760 wide holds no tile until
        // something is drawn.
        EXPECT_EQ(back.Mask()->Img().AllocatedTiles(), 0);
    }
    TiXmlDocument doc;
    CVazavLayer plain;
    ASSERT_TRUE(plain.Initialize(Layer32Bpp, W, H, nullptr));
    CVazavFileQVO::OpenLayerMask(&plain, Parse(doc, "<Layer/>"), &box.Decode(), "");
    // The presence of the element decides: an empty LayerMask gives a 1 by 1 mask, while a layer
    // element without one gives no mask at all.
    EXPECT_FALSE(plain.HasMask());
}

// ---------------------------------------------------------------- "Pen"

namespace {

struct PenPoint {
    double x, y, p;
};

// Builds one stroke by hand and adds it to the layer's pen. The update info is first made from the
// brush, then colour, eraser and antialiasing are set on it. A failed assertion leaves only this
// helper, so the caller checks the number of strokes itself.
void AddPenStroke(CVazavLayer& layer, CVazavBrush& engine, const std::vector<PenPoint>& points,
                  TBpp32 colour, double size, bool eraser, bool aa)
{
    CBrushInfo brush;
    brush.SetType(BrushAir);
    brush.SetSize(size, true);
    brush.m_opacity = 0.5;
    CBrushStroke s;
    s.SetInfo(&brush);
    for (const PenPoint& p : points) s.Data().push_back(CStrokePoint(p.x, p.y, p.p));
    CVazavBrushUpdateInfo u(&brush);
    u.m_color = colour;
    u.m_eraser = eraser;
    u.m_aa = aa;
    engine.SetType(brush.Type());
    ASSERT_TRUE(layer.Pen().Add(s, engine, u));
}

} // namespace

TEST(QvpLayerPen, StrokeObjectsRoundTripThroughTheElement)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(LayerPen, W, H, nullptr));
    CVazavBrush engine;
    AddPenStroke(layer, engine, {{1234.5678, 20, 1.0}, {30.5, 40.25, 0.25}}, MakeBpp32(0xFF102030u), 12.5,
                 false, true);
    AddPenStroke(layer, engine, {{5, 6, 0.5}}, MakeBpp32(0xFFFFFFFFu), 3, true, false);

    TiXmlElement pen("Pen");
    // The writer fills the Pen element it is given, while the reader further down expects the
    // parent and looks for Pen inside it. InsertEndChild stores a copy, so the element must be
    // complete before it is inserted.
    CVazavFileQVO::SaveLayerPen(&layer, pen);
    TiXmlElement* obj = pen.FirstChildElement("Obj");
    ASSERT_NE(obj, nullptr);
    // The eraser attribute is missing because it is false, whereas aa is written here although it
    // is true. The colour 0xFF102030 is split into 16, 32 and 48, and its alpha is not written.
    EXPECT_EQ(AttributeNames(obj), (std::vector<std::string>{"width", "aa", "r", "g", "b"}));
    EXPECT_EQ(Attr(obj, "width"), "12.5");
    EXPECT_EQ(Attr(obj, "r"), "16");
    EXPECT_EQ(Attr(obj, "b"), "48");
    ASSERT_NE(obj->FirstChildElement(), nullptr);
    EXPECT_EQ(std::string(obj->FirstChildElement()->Value()), "Info");
    TiXmlElement* v = obj->FirstChildElement("V");
    // Coordinates are written with six significant digits, so 1234.5678 becomes 1234.57. The check
    // after reading therefore expects the rounded number. Full pressure is the default and is left
    // out.
    EXPECT_EQ(Attr(v, "x"), "1234.57");
    EXPECT_EQ(Attr(v, "p"), "(absent)");
    EXPECT_EQ(Attr(v->NextSiblingElement("V"), "p"), "0.25");
    TiXmlElement* second = obj->NextSiblingElement("Obj");
    EXPECT_EQ(Attr(second, "eraser"), "true");
    EXPECT_EQ(Attr(second, "aa"), "false");

    TiXmlElement element("Layer");
    element.InsertEndChild(pen);
    CVazavLayer back;
    ASSERT_TRUE(back.Initialize(LayerPen, W, H, nullptr));
    CVazavFileQVO::OpenLayerPen(&back, &element);
    ASSERT_EQ(back.Pen().Num(), 2);
    const CPenObject& a = back.Pen().Objects()[0];
    const CPenObject& b = back.Pen().Objects()[1];
    ASSERT_EQ(a.m_stroke.Num(), 2);
    EXPECT_DOUBLE_EQ(a.m_stroke.Data()[0].x, 1234.57);
    EXPECT_DOUBLE_EQ(a.m_stroke.Data()[0].pressure, 1.0);
    EXPECT_DOUBLE_EQ(a.m_stroke.Data()[1].y, 40.25);
    EXPECT_DOUBLE_EQ(a.m_stroke.Data()[1].pressure, 0.25);
    EXPECT_EQ(a.m_info.m_color.argb, 0xFF102030u);
    EXPECT_DOUBLE_EQ(a.m_info.m_size, 12.5);
    // Obj has no attribute for opacity, so this value can only have travelled through the Info
    // child.
    EXPECT_DOUBLE_EQ(a.m_info.m_opacity, 0.5);
    EXPECT_TRUE(a.m_info.m_aa);
    EXPECT_FALSE(a.m_info.m_eraser);
    EXPECT_EQ(a.m_brush.Type(), BrushAir);
    EXPECT_EQ(a.m_brushType, BrushAir);
    EXPECT_DOUBLE_EQ(a.m_brush.Size(), 12.5);
    EXPECT_DOUBLE_EQ(a.m_brush.m_opacity, 0.5);
    EXPECT_TRUE(b.m_info.m_eraser);
    EXPECT_FALSE(b.m_info.m_aa);
    EXPECT_EQ(b.m_info.m_color.argb, 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(b.m_stroke.Data()[0].pressure, 0.5);
}

TEST(QvpLayerPen, ReadValuesAreBoundedAndDefaulted)
{
    struct Case {
        const char* obj;
        double size;
        uint32_t colour;
        int points;
    };
    // Widths are held between 0.1 and 2000, and one that is not a clean number, such as "7px",
    // falls back to 1. Colour channels wrap instead of being clamped: 300 keeps its low byte 44
    // (0x2C), -1 becomes 255 (0xFF) and "x" counts as 0, which gives 0xFF2CFF00.
    const std::vector<Case> cases = {
        {"<Obj width='5000'/>", 2000, 0xFF000000u, 0},
        {"<Obj width='0.01'/>", 0.1, 0xFF000000u, 0},
        {"<Obj width='7px' r='300' g='-1' b='x'><V/><V x='nan' y='1e999' p='2'/></Obj>", 1, 0xFF2CFF00u, 2},
        {"<Obj/>", 1, 0xFF000000u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj);
        TiXmlDocument doc;
        TiXmlElement* layerElement = Parse(doc, std::string("<Layer><Pen>") + c.obj + "</Pen></Layer>");
        CVazavLayer back;
        ASSERT_TRUE(back.Initialize(LayerPen, W, H, nullptr));
        CVazavFileQVO::OpenLayerPen(&back, layerElement);
        ASSERT_EQ(back.Pen().Num(), 1);
        const CPenObject& o = back.Pen().Objects()[0];
        EXPECT_DOUBLE_EQ(o.m_brush.Size(), c.size);
        EXPECT_DOUBLE_EQ(o.m_info.m_size, c.size);
        EXPECT_EQ(o.m_info.m_color.argb, c.colour);
        ASSERT_EQ(o.m_stroke.Num(), c.points);
        // Only the third case has points. One has no attributes at all, the other has "nan", an
        // overflowing 1e999 and a pressure of 2, and each must still end up finite with a pressure
        // from 0 to 1.
        for (const CStrokePoint& p : o.m_stroke.Data()) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_GE(p.pressure, 0.0);
            EXPECT_LE(p.pressure, 1.0);
        }
    }
}

TEST(QvpLayerPen, OnlyABareScriptFileNameIsKept)
{
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"brush.lua", L"brush.lua"}, {"../escape.lua", L""}, {"sub/brush.lua", L""},
        {"/etc/passwd", L""},        {"..", L""},            {"c:\\x.lua", L""},
    };
    for (const auto& [file, kept] : cases) {
        SCOPED_TRACE(file);
        TiXmlDocument doc;
        TiXmlElement* layerElement = Parse(
            doc, "<Layer><Pen><Obj><Info type='program' R='5' alpha='1' file='" + file + "'/></Obj></Pen></Layer>");
        CVazavLayer back;
        ASSERT_TRUE(back.Initialize(LayerPen, W, H, nullptr));
        CVazavFileQVO::OpenLayerPen(&back, layerElement);
        ASSERT_EQ(back.Pen().Num(), 1);
        // Refusing the file name does not change the kind of brush: the stroke stays a program
        // brush in every case. A path is not cut down to its last part either, so "sub/brush.lua"
        // does not turn into "brush.lua".
        EXPECT_EQ(back.Pen().Objects()[0].m_brush.Type(), BrushProgram);
        EXPECT_EQ(back.Pen().Objects()[0].m_brush.m_prop.m_fileName, kept);
    }
}

// ---------------------------------------------------------------- "Material"

TEST(QvpLayerMaterials, FramesAndBitmapsRoundTripWithTheirChunks)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, W, H, nullptr));
    CVazavLayerOverlay& overlay = layer.Overlay();
    CVazavLayerOverlayProp frame;
    frame.SetFrameRect(5.5, 6, 120, 80.25, 3);
    frame.m_color = MakeBpp32(0xFF112233u);
    ASSERT_NE(overlay.AddFrame(frame, true, false), nullptr);
    CImage32 picture(5, 3);
    // Each pixel gets its own value: x * 40 + y runs from 0 to 162, so it fits in the lowest byte,
    // and y stays below 40, so no two pixels share one. A shifted row or swapped axes would show.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) picture.PixelSet(x, y, MakeBpp32(0xFF000000u | uint32_t(x * 40 + y)));
    CVazavLayerOverlayProp place;
    // The position is written as whole numbers with the fraction dropped towards zero: 10.7
    // becomes 10 and -3.2 becomes -3, not -4. Scale and rotation keep their fractions.
    place.SetImg(10.7, -3.2, 2, 0.5, 0.25);
    ASSERT_NE(overlay.AddImg(picture, place, false), nullptr);
    CVazavLayerOverlayProp poly;
    poly.SetFramePoly({{1, 2}, {30, 2}, {15, 40.5}}, 2);
    ASSERT_NE(overlay.AddFrame(poly, false, false), nullptr);
    // A second bitmap after the polygon, so that its index among all materials (3) differs from
    // its index among bitmaps (1), which the chunk names below depend on.
    ASSERT_NE(overlay.AddImg(picture, CVazavLayerOverlayProp(), false), nullptr);

    Container box;
    TiXmlElement element("Layer");
    CVazavFileQVO::SaveLayerOverlay(&layer, element, &box.Encode(), "layer4overlay");
    TiXmlElement* bitmap = element.FirstChildElement("Material")->NextSiblingElement("Material");
    EXPECT_EQ(AttributeNames(bitmap), (std::vector<std::string>{"type", "width", "height", "bpp", "x", "y",
                                                                "mulx", "muly", "rot", "bin"}));
    EXPECT_EQ(Attr(bitmap, "x"), "10");
    EXPECT_EQ(Attr(bitmap, "y"), "-3");
    EXPECT_EQ(Attr(bitmap, "bin"), "layer4overlay1");
    // Chunks carry the material's index among all materials, frames included.
    EXPECT_FALSE(box.Has("layer4overlay0"));
    EXPECT_TRUE(box.Has("layer4overlay1"));
    EXPECT_FALSE(box.Has("layer4overlay2"));
    EXPECT_TRUE(box.Has("layer4overlay3"));
    EXPECT_EQ(box.Header("layer4overlay3").mode, kPackerZlib);

    CVazavLayer back;
    ASSERT_TRUE(back.Initialize(Layer32Bpp, W, H, nullptr));
    CVazavFileQVO::OpenLayerOverlay(&back, &element, &box.Decode(), "layer4overlay");
    const auto& list = back.Overlay().Materials();
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list[0]->Kind(), CVazavLayerOverlayData::KindFrameRect);
    EXPECT_DOUBLE_EQ(list[0]->Prop().m_x1, 5.5);
    EXPECT_DOUBLE_EQ(list[0]->Prop().m_y2, 80.25);
    EXPECT_EQ(list[0]->Prop().m_lineWidth, 3);
    EXPECT_EQ(list[0]->Prop().m_color.argb, 0xFF112233u);
    EXPECT_EQ(list[2]->Kind(), CVazavLayerOverlayData::KindFramePoly);
    ASSERT_EQ(list[2]->Prop().m_points.size(), 3u);
    EXPECT_DOUBLE_EQ(list[2]->Prop().m_points[2].y, 40.5);
    for (const int i : {1, 3}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(list[i]->IsImage());
        ASSERT_EQ(list[i]->Img().Width(), 5);
        ASSERT_EQ(list[i]->Img().Height(), 3);
        CImage32 plain;
        // The material's image has to be exported to a plain image before its pixels can be
        // compared one by one.
        ASSERT_TRUE(list[i]->Img().Export(&plain));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(plain.PixelGet(x, y).argb, 0xFF000000u | uint32_t(x * 40 + y));
    }
    EXPECT_DOUBLE_EQ(list[1]->Prop().m_cx, 10.0);
    EXPECT_DOUBLE_EQ(list[1]->Prop().m_cy, -3.0);
    EXPECT_DOUBLE_EQ(list[1]->Prop().m_sx, 2.0);
    EXPECT_DOUBLE_EQ(list[1]->Prop().m_sy, 0.5);
    EXPECT_DOUBLE_EQ(list[1]->Prop().m_angle, 0.25);
}

TEST(QvpLayerMaterials, ReadingFillsDefaultsSkipsUnknownKindsAndBoundsCounts)
{
    Container box;
    CImageTile<CImage32> picture;
    ASSERT_TRUE(picture.Resize(2, 2));
    SetPixel(picture, 1, 1, MakeBpp32(0xFFABCDEFu));
    CBitBuffer stream(1024);
    GetPackedTile_Old(picture, &stream);
    // The same 2 by 2 picture is stored under two names: "m3" belongs to a bitmap whose stated
    // size is right, "m6" to one that claims 32760 by 32760. The name is the prefix "m" plus the
    // element's index, as these elements have no bin attribute.
    ASSERT_TRUE(box.Encode().AddData(stream.m_data, stream.m_bytePos, "m3", kPackerZlib));
    ASSERT_TRUE(box.Encode().AddData(stream.m_data, stream.m_bytePos, "m6", kPackerZlib));

    TiXmlDocument doc;
    TiXmlElement* element = Parse(doc,
                                  "<Layer>"
                                  "<Material type='frameRect'/>"
                                  "<Material type='framePoly' num='0'/>"
                                  "<Material type='sticker'/>"
                                  "<Material type='bitmap' width='2' height='2'/>"
                                  "<Material type='bitmap' width='640' height='480' x='1e300' mulx='0'/>"
                                  "<Material type='framePoly' num='2000000000' fw='99999999'/>"
                                  "<Material type='bitmap' width='32760' height='32760'/>"
                                  "</Layer>");
    CVazavLayer back;
    ASSERT_TRUE(back.Initialize(Layer32Bpp, W, H, nullptr));
    CVazavFileQVO::OpenLayerOverlay(&back, element, &box.Decode(), "m");
    const auto& list = back.Overlay().Materials();
    // Seven elements give five materials: the polygon with no points (index 1) and the unknown
    // kind (index 2) are dropped. The list entries 0 to 4 therefore stand for elements 0, 3, 4, 5
    // and 6.
    ASSERT_EQ(list.count(), 5);
    // A frame rectangle with nothing set: (0, 0) - (100, 100), width 4, black.
    const CVazavLayerOverlayProp& r = list[0]->Prop();
    EXPECT_EQ(list[0]->Kind(), CVazavLayerOverlayData::KindFrameRect);
    EXPECT_EQ(std::vector<double>({r.m_x1, r.m_y1, r.m_x2, r.m_y2}), std::vector<double>({0, 0, 100, 100}));
    EXPECT_EQ(r.m_lineWidth, 4);
    EXPECT_EQ(r.m_color.argb, 0xFF000000u);
    // The unknown kind still counted: the bitmap after it is chunk m3.
    ASSERT_TRUE(list[1]->IsImage());
    CImage32 plain;
    ASSERT_TRUE(list[1]->Img().Export(&plain));
    EXPECT_EQ(plain.PixelGet(1, 1).argb, 0xFFABCDEFu);
    // Without its chunk a bitmap is one transparent pixel, placed within bounds.
    ASSERT_TRUE(list[2]->IsImage());
    EXPECT_EQ(list[2]->Img().Width(), 1);
    EXPECT_EQ(list[2]->Img().Height(), 1);
    // 1e300 is a finite number, so testing for that alone would not be enough; the bound on its
    // size is the real check. The scale written as 0 must come back as something else.
    EXPECT_TRUE(std::isfinite(list[2]->Prop().m_cx) && std::fabs(list[2]->Prop().m_cx) < 1e8);
    EXPECT_NE(list[2]->Prop().m_sx, 0.0);
    EXPECT_EQ(list[3]->Kind(), CVazavLayerOverlayData::KindFramePoly);
    // The element claims two billion points but lists none, so the count must be bounded before it
    // is used to reserve anything.
    EXPECT_LE(list[3]->Prop().m_points.size(), 65536u);
    EXPECT_LE(list[3]->Prop().m_lineWidth, 4096);
    // A bitmap too large to hold as a plain image is not allocated on the file's word.
    EXPECT_EQ(list[4]->Img().Width(), 1);
}

// Pen strokes saved before the full brush element read as they did: the older
// element's keys, an eraser blend, the pressure switches and the slot values.
TEST(QvpLayerPen, StrokesOfOlderDocumentsStillRead)
{
    TiXmlDocument doc;
    TiXmlElement* layerElement = Parse(
        doc, "<Layer><Pen><Obj width='6' aa='true' r='1' g='2' b='3'><Info type='erase' R='6' curR='4' minR='0.25' "
             "alpha='0.75' control='2' correction='3' pressWidth='true' pressTrans='false' option0='1'/>"
             "<V x='1' y='2' p='0.5'/><V x='9' y='2'/></Obj>"
             "<Obj width='3'><Info type='air' blend='mul' R='3' alpha='1' pressWidth='false' "
             "pressTrans='true'/><V x='4' y='4'/></Obj></Pen></Layer>");
    CVazavLayer back;
    ASSERT_TRUE(back.Initialize(LayerPen, W, H, nullptr));
    CVazavFileQVO::OpenLayerPen(&back, layerElement);
    ASSERT_EQ(back.Pen().Num(), 2);
    const CBrushInfo& eraser = back.Pen().Objects()[0].m_brush;
    EXPECT_EQ(eraser.Type(), BrushEraser);
    // The exact comparisons hold because 6, 0.25 and 0.75 have exact binary forms. R is 6 and curR
    // is 4, so the saved size must not come from curR.
    EXPECT_EQ(eraser.SavedSize(), 6.0);
    EXPECT_EQ(eraser.SizeMin(), 0.25);
    EXPECT_EQ(eraser.m_opacity, 0.75);
    EXPECT_EQ(eraser.m_control, 2.0);
    EXPECT_EQ(eraser.m_correction, 3);
    EXPECT_TRUE(eraser.PressureToSize());
    EXPECT_FALSE(eraser.PressureToOpacity());
    // Fatal, because the next line reads the first slot, which is only meaningful when at least
    // one is counted.
    ASSERT_GE(eraser.m_prop.m_count, 1);
    EXPECT_EQ(eraser.m_prop.m_value[0], 1);
    EXPECT_EQ(back.Pen().Objects()[0].m_stroke.Num(), 2);
    const CBrushInfo& air = back.Pen().Objects()[1].m_brush;
    EXPECT_EQ(air.Type(), BrushAir);
    EXPECT_EQ(air.m_blend, int(StringMode("mul")));
    // Guards the check above: if StringMode did not know "mul" and gave the normal mode, both
    // sides would agree and the loss would go unseen.
    EXPECT_NE(air.m_blend, int(BlendNormal));
    // The pressure switches are set the other way round from the first stroke, where width was on
    // and opacity off, so a reader that ignored them and used fixed values would fail on one of
    // the two.
    EXPECT_TRUE(air.PressureToOpacity());
    EXPECT_EQ(air.m_name, L"");
}

} // namespace layer_parts_test
