/*
 * Packs layers and whole documents into byte streams, unpacks them again and compares the result
 * with what was packed. The tests share one course: paint known content, encode, change the live
 * objects or the streams, decode, then compare state strings and single pixels. The layer tests
 * cover full snapshots, snapshots of a rectangle, empty layers and broken streams. The document
 * tests do the same for a three-layer engine with a selection and an align object, which the
 * fixture owns and the engine only points to.
 */
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer_packed.h"
#include "_vazav/layer/layer_packed_engine.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zelk {
namespace {

using test::DocState;
using test::Dots;
using test::LayerState;
using test::Raw;
using test::Scribble;

// A stream replaced by what damage makes of its bytes.
template <class F>
void Damage(CBitBuffer& s, F damage)
{
    // The bytes are copied out before Free, because the stream's own buffer is their source. After
    // the rewrite the stream is exactly as long as the vector that damage left behind.
    std::vector<uint8_t> bytes(s.m_data, s.m_data + s.m_bytePos);
    damage(bytes);
    s.Free();
    s.WriteBufferByte(bytes.data(), int(bytes.size()));
}

bool Same(const NRECT& a, const NRECT& b) { return a.Same(&b); }

// Overwrites four bytes with v, low byte first: 77 at offset 12 stores 77, 0, 0, 0. There is no
// bounds check, so the vector must already hold at + 4 bytes.
void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Layer S of the kind, at a tile offset, with pixels in three cells, properties
// off their defaults, a mask of its own offset as the operand, and a copy region.
CVazavLayer* MakeSource(CVazavEngine& e, TLayerType kind)
{
    CVazavLayer* l = test::AddKind(e, kind, L"S");
    if (!l) return nullptr;
    l->SetID(7);
    // Set before painting, since the points below are canvas positions: (140, 140) becomes layer
    // pixel (12, 12).
    l->SetOffset(128, 128);
    Scribble(*l, 140, 140, 3);
    Scribble(*l, 250, 200, 4);
    l->SetAlpha(90);
    l->SetVisible(false);
    CVazavLayerMask* mask = l->CreateMask(CVazavLayerProp::OpMask);
    if (!mask) return nullptr;
    Dots(mask->Img(), 20, 30, TBpp16{999});
    mask->SetOffset(-128, 0);
    l->CopyAdd(NRECT(0, 0, 10, 10));
    return l;
}

class LayerPackedKinds : public ::testing::TestWithParam<TLayerType> {
protected:
    test::NDoc doc{300, 260};
};

// Decoding into a layer of another kind with other content gives exactly the
// snapshot: the cells it did not pack come back empty.
TEST_P(LayerPackedKinds, DecodeMakesAnotherLayerEqualToTheSnapshot)
{
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CVazavEngine& e = doc.e;
        e.Layers().clear();
        CVazavLayer* src = MakeSource(e, GetParam());
        ASSERT_NE(src, nullptr);
        // The kinds differ for every parameter: a 64-bit source gets an 8-bit target, the others a
        // 64-bit one. Decoding therefore has to change the kind too.
        CVazavLayer* dst = test::AddKind(e, GetParam() == Layer64Bpp ? Layer8Bpp : Layer64Bpp, L"T");
        ASSERT_NE(dst, nullptr);
        Scribble(*dst, 10, 10, 9);
        Scribble(*dst, 200, 100, 10);

        CVazavLayerPacked packed(mode);
        ASSERT_TRUE(packed.Encode(src, &e));
        ASSERT_TRUE(packed.Decode(dst, &e));
        EXPECT_EQ(LayerState(*dst), LayerState(*src));
        EXPECT_TRUE(Same(dst->CopyRegion().GetRectMin(), src->CopyRegion().GetRectMin()));
        EXPECT_TRUE(dst->IsEdited());
        // A painted pixel, read where the paint formula put it.
        EXPECT_EQ(Raw(*dst, 140, 140), Raw(*src, 140, 140));
        // Without this the equality above would also hold if both layers read 0.
        EXPECT_NE(Raw(*dst, 140, 140), 0u);
        // Where only the target had paint.
        EXPECT_EQ(Raw(*dst, 128 + 10, 128 + 10), 0u);
    }
}

// The stroke-start copy of the layer's kind holds something.
bool StartHeld(const CVazavLayer& l)
{
    switch (l.Type()) {
    case Layer1Bpp: return l.ImgCopy1().ColoredRect().width > 0;
    case Layer8Bpp: return l.ImgCopy8().ColoredRect().width > 0;
    case Layer16Bpp: return l.ImgCopy16().ColoredRect().width > 0;
    case Layer32Bpp: return l.ImgCopy32().ColoredRect().width > 0;
    case Layer64Bpp: return l.ImgCopy64().ColoredRect().width > 0;
    default: return false;
    }
}

// Only the pixels inside the rectangle, and the stroke-start copy there, come back;
// the rest of the layer keeps its later content.
TEST_P(LayerPackedKinds, RectSnapshotRestoresOnlyItsTiles)
{
    CVazavEngine& e = doc.e;
    CVazavLayer* l = MakeSource(e, GetParam());
    ASSERT_NE(l, nullptr);
    // The layer sits at (128, 128): this canvas rectangle meets only its cell (0, 0),
    // and the mask's cells of columns 0 to 2 (the mask sits at (-128, 0)).
    const NRECT rect(-100, 0, 260, 200);
    // In layer pixels these are (12, 12) and (122, 72), both in cell (0, 0).
    const int in[][2] = {{140, 140}, {250, 200}};
    // Layer pixel (199, 105) is in cell (1, 0). The rectangle ends at canvas x 160, which is layer
    // x 32, so the snapshot leaves this cell out.
    const int out[2] = {250 + 77, 200 + 33};
    uint64_t before[2];
    for (int i = 0; i < 2; ++i) before[i] = Raw(*l, in[i][0], in[i][1]);
    const uint16_t maskBefore = test::Peek(l->Mask()->Img(), 20 + 63, 30 + 35).v;
    const NRECT region = l->CopyRegion().GetRectMin();
    ASSERT_TRUE(StartHeld(*l));

    CVazavLayerPacked packed;
    ASSERT_TRUE(packed.EncodeRect(l, &e, rect, true));
    Scribble(*l, 140, 140, 55);
    Scribble(*l, 250, 200, 56);
    Dots(l->Mask()->Img(), 20, 30, TBpp16{1});
    l->CopyClear();
    const uint64_t later = Raw(*l, out[0], out[1]);

    ASSERT_TRUE(packed.DecodeRect(l, &e));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Raw(*l, in[i][0], in[i][1]), before[i]) << i;
    EXPECT_EQ(Raw(*l, out[0], out[1]), later);
    EXPECT_EQ(test::Peek(l->Mask()->Img(), 20 + 63, 30 + 35).v, maskBefore);
    EXPECT_TRUE(StartHeld(*l));
    EXPECT_TRUE(Same(l->CopyRegion().GetRectMin(), region));
}

INSTANTIATE_TEST_SUITE_P(RasterKinds, LayerPackedKinds, ::testing::ValuesIn(test::kRasterKinds));

TEST(LayerPacked, AnEmptyLayerPacksToNoRecordsAndEmptiesItsTarget)
{
    test::NDoc doc{300, 200};
    CVazavLayer* empty = test::AddKind(doc.e, Layer32Bpp, L"E");
    CVazavLayer* painted = test::AddKind(doc.e, Layer32Bpp, L"P");
    Scribble(*painted, 100, 100, 1);
    CVazavLayerPacked packed;
    ASSERT_TRUE(packed.Encode(empty, &doc.e));
    const CBitBuffer* s = packed.ImageStream(32);
    ASSERT_NE(s, nullptr);
    // The stream is nothing but its leading count word, and the count is zero. A depth the layer
    // does not use has no stream at all, hence the null for 8.
    ASSERT_EQ(s->m_bytePos, 4);
    EXPECT_EQ(std::memcmp(s->m_data, "\0\0\0\0", 4), 0);
    EXPECT_EQ(packed.ImageStream(8), nullptr);
    ASSERT_TRUE(packed.Decode(painted, &doc.e));
    EXPECT_TRUE(painted->Img32().ColoredRect().IsNull());
    EXPECT_FALSE(painted->HasMask());
}

TEST(LayerPacked, DamagedStreamsFailWithoutCrashing)
{
    // Word 0 of an image stream is the record count. The first record starts at byte 4, with its
    // kind at byte 12 and its length at byte 16. Cutting to 6 bytes keeps the count and two bytes
    // of that record. The last case raises b[0], the low byte of the count, which is the whole
    // count below 256 records.
    const struct {
        const char* what;
        bool mask;
        void (*damage)(std::vector<uint8_t>&);
    } cases[] = {
        {"image cut short", false, [](std::vector<uint8_t>& b) { b.resize(6); }},
        {"image count huge", false, [](std::vector<uint8_t>& b) { PutWord(b, 0, 0xFFFFFFFFu); }},
        {"image record of unknown kind", false, [](std::vector<uint8_t>& b) { PutWord(b, 12, 77); }},
        {"image length past the end", false, [](std::vector<uint8_t>& b) { PutWord(b, 16, 0x7FFFFFF0u); }},
        {"mask emptied", true, [](std::vector<uint8_t>& b) { b.clear(); }},
        {"mask count one too many", true, [](std::vector<uint8_t>& b) { PutWord(b, 0, b[0] + 1u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::NDoc doc{300, 260};
        CVazavLayer* src = MakeSource(doc.e, Layer32Bpp);
        ASSERT_NE(src, nullptr);
        CVazavLayerPacked packed(0);
        ASSERT_TRUE(packed.Encode(src, &doc.e));
        CBitBuffer* s = c.mask ? packed.MaskStream() : packed.ImageStream(32);
        ASSERT_NE(s, nullptr);
        Damage(*s, c.damage);
        CVazavLayer* dst = test::AddKind(doc.e, Layer32Bpp, L"T");
        EXPECT_FALSE(packed.Decode(dst, &doc.e));
    }
}

// ---------------------------------------------------------------- documents

class EnginePacked : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TLayerType kinds[] = {Layer16Bpp, Layer1Bpp, Layer32Bpp};
        for (int i = 0; i < 3; ++i) {
            CVazavLayer* l = test::AddKind(e, kinds[i], std::wstring(1, wchar_t('A' + i)));
            ASSERT_NE(l, nullptr);
            l->SetID(20 + i);
            Scribble(*l, 30 + 60 * i, 40 + 30 * i, unsigned(i) + 1);
        }
        e.LayerAt(2)->CreateMask(CVazavLayerProp::OpLayer);
        Dots(e.LayerAt(2)->Mask()->Img(), 130, 5, TBpp16{65535});
        CVazavSelect* sel = e.AddSelect(e.Width(), e.Height());
        ASSERT_NE(sel, nullptr);
        Dots(sel->Mask(), 140, 100, TBpp8{128});
        sel->SetKind(CVazavSelect::TypeShape);
        e.SetActive(1);
        align.m_shape = CVazavAlign::ShapeMm_;
        align.m_curve = {{1.5, 2.5}, {3.0, 4.0}};
    }
    // Declared before e, which takes its address: members are built in order and destroyed in
    // reverse, so align exists for the engine's whole life.
    CVazavAlign align;
    CVazavEngine e{nullptr, nullptr, &align, nullptr};
    // The comma expression sizes the document while the fixture is built, after e and before
    // SetUp, which reads the width and height for the selection.
    bool sized = (e.OnResize(260, 180), true);
};

TEST_F(EnginePacked, DecodeRebuildsAStackOfAnotherShape)
{
    const std::string before = DocState(e);
    CVazavEnginePacked packed;
    ASSERT_TRUE(packed.Encode(&e, nullptr));
    EXPECT_EQ(packed.Count(), 3);
    EXPECT_EQ(packed.ActiveLayer(), 1);
    // Two layers added and one erased leave four, so decoding has to drop a layer as well as
    // restore the size, the selection and the curve.
    for (int i = 0; i < 2; ++i) test::AddKind(e, Layer64Bpp, L"X");
    e.Layers().erase(0);
    e.CurrentSelect()->Clear();
    e.OnResize(100, 100);
    align.m_shape = CVazavAlign::ShapeNone_;
    align.m_curve.clear();

    ASSERT_TRUE(packed.Decode(&e, nullptr));
    EXPECT_EQ(DocState(e), before);
    EXPECT_EQ(align.m_shape, CVazavAlign::ShapeMm_);
    ASSERT_EQ(align.m_curve.size(), 2u);
    EXPECT_EQ(align.m_curve[1].x, 3.0);

    // And into a different document with more layers than were packed.
    test::NDoc other{50, 50};
    for (int i = 0; i < 5; ++i) test::AddKind(other.e, Layer8Bpp, L"Y");
    other.e.AddSelect(50, 50);
    ASSERT_TRUE(packed.Decode(&other.e, nullptr));
    EXPECT_EQ(DocState(other.e), before);
}

TEST_F(EnginePacked, ADamagedLayerFailsTheDecodeAndTheOthersStillComeBack)
{
    const std::string layerA = LayerState(*e.LayerAt(0));
    const std::string layerC = LayerState(*e.LayerAt(2));
    CVazavEnginePacked packed(0);
    ASSERT_TRUE(packed.Encode(&e, nullptr));
    // Layer 1 is the 1-bit one, so its pixels are in the stream of depth 1.
    CBitBuffer* s = packed.Layer(1)->ImageStream(1);
    ASSERT_NE(s, nullptr);
    Damage(*s, [](std::vector<uint8_t>& b) { PutWord(b, 0, 0x10000000u); });
    EXPECT_EQ(packed.Layer(3), nullptr);
    EXPECT_FALSE(packed.Decode(&e, nullptr));
    // Layer 0 comes before the damaged one and layer 2 after it, so the failure must spoil neither
    // side of the stack.
    EXPECT_EQ(LayerState(*e.LayerAt(0)), layerA);
    EXPECT_EQ(LayerState(*e.LayerAt(2)), layerC);
}

} // namespace
} // namespace zelk
