// The pixels of image and text objects through the package's chunks: one zlib record
// per object named prefix + object index, read back by position, and what the reader
// does when a record is missing, empty or does not fit the element.
#include "tests/_vazav/qvp/vector_xml_test_util.h"

#include "_vazav/qvp/qvp_tile_pack.h"
#include "tests/_vazav/document/document_test_util.h"
#include "zelk/core/libzelk_bit.h"
#include "zelk/core/pac.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

// The row stream is built elsewhere; until it can write, pixel round trips cannot run.
bool RowStreamReady()
{
    CImageTile<CImage8> probe;
    CBitBuffer out(1024);
    return probe.Resize(1, 1) && GetPackedTile_Old(probe, &out);
}

#define REQUIRE_ROW_STREAM()                                                                   \
    if (!RowStreamReady()) GTEST_SKIP() << "the row stream writer is not built in yet"

uint32_t Pixel32(int x, int y) { return 0xFF000000u | uint32_t(x * 7919 + y * 104729) % 0xFFFFFFu; }
uint8_t Pixel8(int x, int y) { return uint8_t(1 + (x * 31 + y * 17) % 255); }
uint8_t Pixel1(int x, int y) { return uint8_t((x * 3 + y) % 5 == 0); }

// img sized to w x h and filled from at.
template <class T>
const CImageTile<T>& Pattern(CImageTile<T>& img, int w, int h,
                             typename CImageTile<T>::PixelType (*at)(int, int))
{
    EXPECT_TRUE(img.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Poke(img, x, y, at(x, y));
    return img;
}

TBpp32 At32(int x, int y) { return MakeBpp32(Pixel32(x, y)); }
TBpp8 At8(int x, int y) { return TBpp8{Pixel8(x, y)}; }
TBpp1 At1(int x, int y) { return TBpp1{Pixel1(x, y)}; }

// Count of pixels that differ from the pattern.
template <class T, class P>
int Differences(const CImageTile<T>& img, P (*at)(int, int))
{
    int n = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const P got = Peek(img, x, y), want = at(x, y);
            n += std::memcmp(&got, &want, sizeof(P)) != 0;
        }
    return n;
}

class VectorXmlPixels : public ::testing::Test {
protected:
    std::wstring PackPath() const { return m_dir.filePath("pack.bin").toStdWString(); }

    // Writes src's objects with chunks under prefix, then reads them into dst.
    void RoundTrip(const std::string& prefix)
    {
        CPackerEncode packer;
        ASSERT_TRUE(packer.Open(PackPath()));
        ASSERT_TRUE(CVazavFileQVOVector::Save(src.layer.get(), m_layer, true, &packer, prefix));
        ASSERT_TRUE(packer.Save());
        ASSERT_TRUE(m_decoder.Open(PackPath()));
        ASSERT_TRUE(CVazavFileQVOVector::Open(dst.layer.get(), &m_layer, &m_decoder, prefix, nullptr,
                                              nullptr));
    }

    // A pack holding the given stored records, opened for reading.
    void Records(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& records)
    {
        CPackerEncode packer;
        ASSERT_TRUE(packer.Open(PackPath()));
        for (const auto& [name, bytes] : records)
            ASSERT_TRUE(packer.AddData(bytes.data(), int(bytes.size()), name.c_str(), kPackerStored));
        ASSERT_TRUE(packer.Save());
        ASSERT_TRUE(m_decoder.Open(PackPath()));
    }

    // One container of "S" elements with these attributes, read with the pack under
    // the prefix "v": element i takes the record v + i.
    bool ReadWithPack(const std::vector<std::string>& elements)
    {
        std::string xml = "<Layer>";
        for (const std::string& attributes : elements) xml += "<S " + attributes + "/>";
        return dst.Read(xml + "</Layer>", &m_decoder, "v") && dst.Count() == int(elements.size());
    }

    QTemporaryDir m_dir;
    CImageTile<CImage32> m_img32;
    CImageTile<CImage8> m_img8;
    CImageTile<CImage1> m_img1;
    NVectorDoc src, dst;
    TiXmlElement m_layer{"Layer"};
    CPackerDecode m_decoder;
};

TEST_F(VectorXmlPixels, ImagesOfEveryDepthComeBackWhole)
{
    REQUIRE_ROW_STREAM();
    CVazavVector* rgb = src.Add();
    ASSERT_TRUE(rgb->SetImg32(Pattern(m_img32, 5, 3, At32), VectorImage));
    rgb->SetOffset(7, -2);
    rgb->Prop().m_imageDpi = 300;
    rgb->Prop().m_zoomX = 0.5;
    rgb->Prop().m_zoomY = 2.25;
    rgb->Prop().m_repeatX = 2;
    rgb->Prop().m_repeatY = 3;
    // Across a tile edge.
    ASSERT_TRUE(src.Add()->SetImg8(Pattern(m_img8, 130, 2, At8), VectorImage));
    src.Add()->SetRect(1, 2, 3, 4);
    ASSERT_TRUE(src.Add()->SetImg1(Pattern(m_img1, 70, 129, At1), VectorImage));

    RoundTrip("layer5vector");
    // The records are named by position, and the elements say so.
    const char* names[] = {"layer5vector0", "layer5vector1", nullptr, "layer5vector3"};
    int i = 0;
    for (const TiXmlElement* s = m_layer.FirstChildElement(); s; s = s->NextSiblingElement(), ++i) {
        TPackerHeader header;
        if (!names[i]) {
            EXPECT_EQ(s->Attribute("bin"), nullptr);
            EXPECT_FALSE(m_decoder.GetHeader("layer5vector2", &header));
            continue;
        }
        ASSERT_NE(s->Attribute("bin"), nullptr);
        EXPECT_STREQ(s->Attribute("bin"), names[i]);
        ASSERT_TRUE(m_decoder.GetHeader(names[i], &header));
        EXPECT_EQ(header.mode, kPackerZlib);
    }

    ASSERT_EQ(dst.Count(), 4);
    const CVazavVector& a = *dst.At(0);
    EXPECT_EQ(a.Prop().m_type, VectorImage);
    EXPECT_EQ(a.ImageDepth(), 32);
    EXPECT_EQ(a.Img32().Width(), 5);
    EXPECT_EQ(a.Img32().Height(), 3);
    EXPECT_EQ(Differences(a.Img32(), At32), 0);
    EXPECT_EQ(a.Rect().x, 7);
    EXPECT_EQ(a.Rect().y, -2);
    EXPECT_EQ(a.Prop().m_imageDpi, 300);
    EXPECT_EQ(a.Prop().m_zoomX, 0.5);
    EXPECT_EQ(a.Prop().m_zoomY, 2.25);
    EXPECT_EQ(a.Prop().m_repeatX, 2);
    EXPECT_EQ(a.Prop().m_repeatY, 3);

    const CVazavVector& b = *dst.At(1);
    EXPECT_EQ(b.ImageDepth(), 8);
    EXPECT_EQ(b.Img8().Width(), 130);
    EXPECT_EQ(Differences(b.Img8(), At8), 0);
    EXPECT_EQ(dst.At(2)->Prop().m_type, VectorRect);
    const CVazavVector& c = *dst.At(3);
    EXPECT_EQ(c.ImageDepth(), 1);
    EXPECT_EQ(c.Img1().Height(), 129);
    EXPECT_EQ(Differences(c.Img1(), At1), 0);
}

TEST_F(VectorXmlPixels, TextKeepsItsStoredPictureAndPlace)
{
    REQUIRE_ROW_STREAM();
    CVazavVector* text = src.Add();
    text->SetText(L"x");
    ASSERT_TRUE(text->SetImg32(Pattern(m_img32, 9, 4, At32), VectorText));
    text->SetOffset(12, 5);
    RoundTrip("layer0vector");
    ASSERT_EQ(dst.Count(), 1);
    const CVazavVector& t = *dst.At(0);
    EXPECT_EQ(t.Prop().m_type, VectorText);
    EXPECT_EQ(t.ImageDepth(), 32);
    EXPECT_EQ(Differences(t.Img32(), At32), 0);
    EXPECT_EQ(t.Rect().x, 12);
    EXPECT_EQ(t.Rect().y, 5);
}

TEST_F(VectorXmlPixels, ASaveWhoseChunkCannotBeWrittenFails)
{
    REQUIRE_ROW_STREAM();
    ASSERT_TRUE(src.Add()->SetImg8(Pattern(m_img8, 4, 4, At8), VectorImage));
    src.Add()->SetRect(1, 1, 1, 1);
    CPackerEncode packer;
    ASSERT_TRUE(packer.Open(PackPath()));
    // Record names hold at most 63 bytes.
    EXPECT_FALSE(CVazavFileQVOVector::Save(src.layer.get(), m_layer, true, &packer, std::string(70, 'n')));
    // The objects are all in the XML all the same, so positions still match.
    EXPECT_EQ(TiChildNum(&m_layer, "S"), 2);
}

// A row stream of an 8-bit image w pixels wide: each row record is the row number and
// the row padded to a multiple of 64 pixels.
std::vector<uint8_t> RowStream8(int w, int rows)
{
    std::vector<uint8_t> out;
    const int padded = (w + 63) / 64 * 64;
    for (int y = 0; y < rows; ++y) {
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(uint32_t(y) >> (8 * k)));
        for (int x = 0; x < padded; ++x) out.push_back(x < w ? Pixel8(x, y) : 0);
    }
    return out;
}

TEST_F(VectorXmlPixels, RecordsFromOtherWritersAreReadByPosition)
{
    REQUIRE_ROW_STREAM();
    Records({{"v0", RowStream8(3, 2)}});
    ASSERT_TRUE(ReadWithPack({"type=\"img\" bin=\"elsewhere\" width=\"3\" height=\"2\" bpp=\"8\" x=\"4\""}));
    const CVazavVector* v = dst.At(0);
    EXPECT_EQ(v->Prop().m_type, VectorImage);
    EXPECT_EQ(Differences(v->Img8(), At8), 0);
    EXPECT_EQ(v->Rect().x, 4);
}

TEST_F(VectorXmlPixels, ImagesThatCannotBeTakenStayEmpty)
{
    Records({{"v0", RowStream8(3, 2)}, {"v1", RowStream8(3, 2)}, {"v2", RowStream8(3, 2)},
             {"v3", RowStream8(3, 2)}, {"v4", RowStream8(3, 2)}, {"v5", {}}, {"v6", RowStream8(3, 2)},
             {"v7", RowStream8(3, 2)}});
    const std::vector<std::string> elements = {
        "type=\"img\" width=\"40000\" height=\"2\" bpp=\"8\"",
        "type=\"img\" width=\"3\" height=\"0\" bpp=\"8\"",
        "type=\"img\" width=\"-3\" height=\"2\" bpp=\"8\"",
        "type=\"img\" width=\"3\" height=\"2\" bpp=\"16\"",
        "type=\"img\" width=\"3\" height=\"2\"",
        "type=\"img\" width=\"3\" height=\"2\" bpp=\"8\"",
        "type=\"img\" width=\"3x\" height=\"2\" bpp=\"8\"",
        "type=\"img\" width=\"3\" height=\"2\" bpp=\" 8\"",
        // No record at all for the ninth element.
        "type=\"img\" width=\"3\" height=\"2\" bpp=\"8\"",
    };
    ASSERT_TRUE(ReadWithPack(elements));
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(dst.At(int(i))->Prop().m_type, VectorNone) << elements[i];
        EXPECT_EQ(dst.At(int(i))->ImageDepth(), 0) << elements[i];
    }
}

} // namespace

#undef REQUIRE_ROW_STREAM
