// The "Layer" elements: which attributes a layer writes and in what order, which
// properties survive a reopen for every kind, the chunk names, the reader's defaults,
// imports with their id shift, and elements that must not become layers.
#include "qvp_test_util.h"

#include "zelk/core/string_util.h"

#include <gtest/gtest.h>

namespace zelk::test::layer_elements_test {
namespace {

// Each call with the same folder gives the same path, so a test can save to it and then open the
// result by calling this again. The folder object must stay alive between the two.
std::wstring Package(NTempFolder& tmp) { return tmp.Path(L"doc.qvp"); }

// Opens a document given only as its XML. The package is built with an empty chunk list, so a
// layer that names a chunk in "bin" finds no pixels. False means that either the write or the open
// failed; when the write fails, the open is not tried.
bool OpenXml(NEngine& e, const std::string& xml, CQVOOpenInfo* info = nullptr)
{
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"x.qvp");
    return WriteBytes(path, PackageBytes(xml, {})) && OpenPackage(*e, path, info);
}

TEST(QvoLayerElements, PlainLayerWritesExactlyTheCommonAttributes)
{
    NEngine e;
    CVazavLayer* layer = e->AddLayer32(nullptr, false, false);
    layer->SetName(L"Plain");
    layer->SetID(7);
    NTempFolder tmp;
    NParsed doc(SaveWithoutPixels(*e, tmp, Package(tmp)));
    TiXmlElement* l = doc.Layer(0);
    // The whole list is compared, so an extra attribute, a lost one and a changed order each fail
    // here. Visibility, locking, clipping and the other properties still at their defaults must
    // add nothing to the element.
    const std::vector<std::string> want = {"name", "width", "height", "mode", "alpha", "id", "parentId", "binType", "bin", "type"};
    EXPECT_EQ(AttributeNames(l), want);
    EXPECT_EQ(Attribute(l, "type"), "32bpp");
    EXPECT_EQ(Attribute(l, "mode"), ModeString(BlendNormal));
    EXPECT_EQ(Attribute(l, "alpha"), "255");
    EXPECT_EQ(Attribute(l, "id"), "7");
    EXPECT_EQ(Attribute(l, "parentId"), "-1");
    EXPECT_EQ(Attribute(l, "binType"), "2");
    EXPECT_EQ(Attribute(l, "bin"), "layer0img");
    EXPECT_EQ(Attribute(doc.Root()->FirstChildElement("Layers"), "active"), "0");
}

// Twelve layers take the position into two digits, where the name is the plain decimal index:
// position 10 gives "layer10img". Folders write a "bin" name too. The active index counts from 0,
// so the last of the twelve is 11.
TEST(QvoLayerElements, ChunkNamesFollowTheStackPosition)
{
    NEngine e;
    for (int i = 0; i < 12; ++i) e->AddLayerFolder(nullptr, false);
    NTempFolder tmp;
    NParsed doc(SaveWithoutPixels(*e, tmp, Package(tmp)));
    EXPECT_EQ(Attribute(doc.Layer(10), "bin"), "layer10img");
    EXPECT_EQ(Attribute(doc.Layer(11), "bin"), "layer11img");
    EXPECT_EQ(Attribute(doc.Root()->FirstChildElement("Layers"), "active"), "11");
}

// Every property a layer element carries, set away from its default on each kind.
struct NKindCase {
    TLayerType kind;
    // The expected text of the "type" attribute. It also forms the name of the test instance, so
    // it must be unique among the cases and hold only letters, digits and underscores.
    const char* type;
};

class QvoLayerKinds : public ::testing::TestWithParam<NKindCase> {};

// A folder comes from the default branch, as would any kind without a case of its own. A kind
// added to the parameter list but not here would therefore be built as a folder and fail the type
// checks.
CVazavLayer* AddOfKind(CVazavEngine& e, TLayerType kind)
{
    switch (kind) {
    case Layer64Bpp: return e.AddLayer64(nullptr, false, false);
    case Layer32Bpp: return e.AddLayer32(nullptr, false, false);
    case Layer16Bpp: return e.AddLayer16(nullptr, false, 0);
    case Layer8Bpp: return e.AddLayer8(nullptr, false, 0);
    case Layer1Bpp: return e.AddLayer1(nullptr, false);
    case LayerText: return e.AddLayerText(nullptr, false);
    case LayerVector: return e.AddLayerVector(nullptr, false);
    case LayerPen: return e.AddLayerPen(nullptr, false);
    default: return e.AddLayerFolder(nullptr, false);
    }
}

TEST_P(QvoLayerKinds, PropertiesSurviveAReopen)
{
    const NKindCase c = GetParam();
    NEngine src;
    // The base layer puts the tested layer at index 1 while its ID is 9, so a mix-up of position
    // and ID shows. It also makes the expected active index 1, which a reader that left it at 0
    // would miss.
    CVazavLayer* base = src->AddLayer32(nullptr, false, false);
    base->SetName(L"base");
    base->SetID(3);
    CVazavLayer* l = AddOfKind(*src, c.kind);
    ASSERT_NE(l, nullptr);
    // The name mixes Latin and Japanese letters that take more than one byte each in UTF-8, so a
    // loss in either direction of the text conversion changes it.
    l->SetName(L"L\u00e4yer \u30ec\u30a4\u30e4\u30fc");
    l->SetID(9);
    // Add mode is needed for the next line: "lumi" is written in add mode only and reads as true
    // when absent. In normal mode the false set below would be lost on reopening.
    l->SetMode(BlendAdd);
    l->SetLumi(false);
    l->SetAlpha(77);
    l->SetVisible(false);
    l->SetProtectAlpha(true);
    l->SetLocked(true);
    l->SetClipping(true);
    l->SetMasking(true);
    l->SetMaskingType(1);
    l->SetDraft(true);
    l->SetFrameNum(4);
    // The properties from here on belong to certain kinds only. Each condition has its twin among
    // the checks after the reopen, and the two must be changed together.
    if (c.kind == LayerFolder) l->SetOpenFolder(false);
    if (c.kind == LayerVector) l->SetAA(LayerAAOff);
    if (c.kind == LayerVector) l->Vector().SetCount(17);
    if (c.kind == Layer32Bpp) {
        l->Effect().SetType(CVazavLayerEffect::EffectWcEdge2);
        l->Effect().SetWcPixel(6);
        l->Effect().SetWcAlpha(90);
    }
    if (TypeLayerColor(c.kind) || c.kind == Layer16Bpp) l->SetColor(MakeBpp32(0xFF123456u));
    if (c.kind == Layer8Bpp) {
        // The values stay clear of what the reader falls back to: an unreadable density gives 10,
        // so 33 can come back only if it was really stored and read.
        l->SetHalftone(HalftoneXLine, 40, true);
        l->Prop().m_halftoneDensityType = 1;
        l->Prop().m_halftoneDensityValue = 33;
    }
    if (c.kind == LayerText) {
        // One negative and one positive offset reveal both a lost sign and swapped axes.
        l->Text().SetOffset(-12, 34);
        l->Text().TB().m_aa = false;
        l->Text().TB().m_color = MakeBpp32(0xFF00AA11u);
    }
    if (TypeBitmap(c.kind)) l->SetOffset(-128, 256);

    NTempFolder tmp;
    // The call has two results: the returned XML text, checked for the type name, and the package
    // file, which is opened below. An empty text counts as a failed save.
    const std::string xml = SaveWithoutPixels(*src, tmp, Package(tmp));
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(Attribute(NParsed(xml).Layer(1), "type"), c.type);
    NEngine e;
    ASSERT_TRUE(OpenPackage(*e, Package(tmp)));
    ASSERT_EQ(e->LayerNum(), 2);
    const CVazavLayer* r = e->LayerAt(1);
    EXPECT_EQ(r->Type(), c.kind);
    EXPECT_EQ(r->Name(), l->Name());
    EXPECT_EQ(r->ID(), 9);
    // -1 stands for a layer outside any folder.
    EXPECT_EQ(r->ParentID(), -1);
    EXPECT_EQ(r->Mode(), BlendAdd);
    EXPECT_FALSE(r->Lumi());
    EXPECT_EQ(r->Alpha(), 77);
    EXPECT_FALSE(r->Visible());
    EXPECT_TRUE(r->ProtectAlpha());
    EXPECT_TRUE(r->Locked());
    EXPECT_TRUE(r->Clipping());
    EXPECT_TRUE(r->Masking());
    EXPECT_EQ(r->MaskingType(), 1);
    EXPECT_TRUE(r->Draft());
    EXPECT_EQ(r->FrameNum(), 4);
    // Layers of an opened document do not count as new, unlike imported ones, which do.
    EXPECT_FALSE(r->IsNew());
    // Only the folder case was closed above; for the other kinds the flag must still have its
    // default, true.
    EXPECT_EQ(r->OpenFolder(), c.kind != LayerFolder);
    if (c.kind == LayerVector) {
        EXPECT_EQ(r->AA(), LayerAAOff);
        EXPECT_EQ(r->Vector().Count(), 17);
    }
    if (c.kind == Layer32Bpp) {
        EXPECT_EQ(r->Effect().Type(), CVazavLayerEffect::EffectWcEdge2);
        EXPECT_EQ(r->Effect().WcPixel(), 6);
        EXPECT_EQ(r->Effect().WcAlpha(), 90);
    }
    if (TypeLayerColor(c.kind) || c.kind == Layer16Bpp) {
        EXPECT_EQ(r->Color().argb, 0xFF123456u);
    }
    if (c.kind == Layer8Bpp) {
        EXPECT_EQ(r->HalftoneType(), HalftoneXLine);
        EXPECT_EQ(r->HalftoneLine(), 40);
        EXPECT_EQ(r->Prop().m_halftoneDensityType, 1);
        EXPECT_EQ(r->Prop().m_halftoneDensityValue, 33);
    }
    if (c.kind == LayerText) {
        EXPECT_EQ(r->Text().OfsX(), -12);
        EXPECT_EQ(r->Text().OfsY(), 34);
        EXPECT_FALSE(r->Text().TB().m_aa);
        EXPECT_EQ(r->Text().TB().m_color.argb, 0xFF00AA11u);
    }
    if (TypeBitmap(c.kind)) {
        EXPECT_EQ(r->OfsX(), -128);
        EXPECT_EQ(r->OfsY(), 256);
    }
    EXPECT_EQ(e->LayerAt(0)->ID(), 3);
    EXPECT_EQ(e->ActiveIndex(), 1);
}

// A type that starts with a digit gets a "k" in front in the instance name: "32bpp" becomes
// "k32bpp", while "text" stays as it is.
INSTANTIATE_TEST_SUITE_P(EveryKind, QvoLayerKinds,
                         ::testing::Values(NKindCase{Layer64Bpp, "64bpp"}, NKindCase{Layer32Bpp, "32bpp"},
                                           NKindCase{Layer16Bpp, "16bpp"}, NKindCase{Layer8Bpp, "8bpp"},
                                           NKindCase{Layer1Bpp, "1bpp"}, NKindCase{LayerText, "text"},
                                           NKindCase{LayerVector, "vector"}, NKindCase{LayerFolder, "folder"},
                                           NKindCase{LayerPen, "pen"}),
                         [](const auto& info) { return std::string(info.param.type[0] >= '0' && info.param.type[0] <= '9' ? "k" : "") + info.param.type; });

TEST(QvoLayerElements, FoldersAndClippingKeepTheirStack)
{
    NEngine src;
    CVazavLayer* folder = src->AddLayerFolder(nullptr, false);
    folder->SetName(L"F");
    CVazavLayer* inner = src->AddLayer32(nullptr, true, false);
    inner->SetName(L"a");
    CVazavLayer* clip = src->AddLayer8(nullptr, true, 0);
    clip->SetName(L"b");
    clip->SetClipping(true);
    // A root layer above the folder's block.
    src->SetActive(src->FindLayerIndexByID(folder->ID()));
    src->AddLayer1(nullptr, false)->SetName(L"c");
    // The source stack must be valid before it is saved; otherwise a broken relation after the
    // reopen could come from this setup and not from the file.
    ASSERT_TRUE(src->CheckLayerRelation());
    NTempFolder tmp;
    ASSERT_FALSE(SaveWithoutPixels(*src, tmp, Package(tmp)).empty());
    NEngine e;
    ASSERT_TRUE(OpenPackage(*e, Package(tmp)));
    ASSERT_EQ(e->LayerNum(), src->LayerNum());
    // The reopened layers are compared with the source and not with constants, because the engine
    // gave out the IDs here.
    for (int i = 0; i < e->LayerNum(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e->LayerAt(i)->Name(), src->LayerAt(i)->Name());
        EXPECT_EQ(e->LayerAt(i)->ID(), src->LayerAt(i)->ID());
        EXPECT_EQ(e->LayerAt(i)->ParentID(), src->LayerAt(i)->ParentID());
        EXPECT_EQ(e->LayerAt(i)->Clipping(), src->LayerAt(i)->Clipping());
    }
    EXPECT_EQ(e->ActiveIndex(), src->ActiveIndex());
    EXPECT_TRUE(e->CheckLayerRelation());
}

TEST(QvoLayerElements, ReaderDefaultsForAbsentAttributes)
{
    NEngine e;
    // The first layer is in add mode without "lumi", the one mode that writes it. The other two
    // carry density values that are present but not numbers.
    ASSERT_TRUE(OpenXml(e, DocXml("<Layer width=\"64\" height=\"48\" mode=\"" + ModeString(BlendAdd) +
                                  "\" type=\"32bpp\"/><Layer width=\"64\" height=\"48\" type=\"8bpp\""
                                  " halftoneDensityType=\"step\" halftoneDensityValue=\"abc\"/>"
                                  "<Layer width=\"64\" height=\"48\" type=\"8bpp\" halftoneDensityType=\"fixed\""
                                  " halftoneDensityValue=\"\"/>")));
    ASSERT_EQ(e->LayerNum(), 3);
    const CVazavLayer* a = e->LayerAt(0);
    EXPECT_TRUE(a->Visible());
    EXPECT_TRUE(a->Lumi());
    EXPECT_EQ(a->Alpha(), 255);
    EXPECT_EQ(a->FrameNum(), 1);
    EXPECT_EQ(a->ParentID(), -1);
    EXPECT_EQ(e->LayerAt(1)->Prop().m_halftoneDensityType, 1);
    // Unreadable text and empty text give different results: "abc" falls back to 10, while ""
    // gives 0.
    EXPECT_EQ(e->LayerAt(1)->Prop().m_halftoneDensityValue, 10);
    EXPECT_EQ(e->LayerAt(2)->Prop().m_halftoneDensityValue, 0);

    // A layer in any mode but add writes no "lumi".
    NEngine src;
    src->AddLayer32(nullptr, false, false)->SetLumi(true);
    CVazavLayer* add = src->AddLayer32(nullptr, false, false);
    add->SetMode(BlendAdd);
    add->SetLumi(true);
    NTempFolder tmp;
    NParsed doc(SaveWithoutPixels(*src, tmp, Package(tmp)));
    // The empty string stands for an absent attribute. Both layers have lumi set to true, so the
    // blend mode alone makes the difference.
    EXPECT_EQ(Attribute(doc.Layer(0), "lumi"), "");
    EXPECT_EQ(Attribute(doc.Layer(1), "lumi"), "true");
}

TEST(QvoLayerElements, ElementsThatMakeNoLayer)
{
    NEngine e;
    CQVOOpenInfo info;
    // The good element comes last, which shows that reading goes on after elements that are passed
    // over and that the open still succeeds.
    ASSERT_TRUE(OpenXml(e,
                        DocXml("<Layer name=\"zero\" width=\"0\" height=\"48\" type=\"32bpp\"/>"
                               "<Layer name=\"unknown\" width=\"64\" height=\"48\" type=\"adjust\"/>"
                               "<Layer name=\"empty\" width=\"64\" height=\"48\" type=\"\"/>"
                               "<Layer name=\"negative\" width=\"-16\" height=\"48\" type=\"8bpp\"/>"
                               "<Layer name=\"kept\" width=\"64\" height=\"48\" type=\"folder\"/>"),
                        &info));
    ASSERT_EQ(e->LayerNum(), 1);
    EXPECT_EQ(e->LayerAt(0)->Name(), L"kept");
    // The two lists differ in meaning: missingLayers names layers that were made but whose pixels
    // were not found, skippedLayers names elements that gave no layer at all.
    EXPECT_TRUE(info.missingLayers.empty());
    // No layer is made, but the document is not whole: each element is named for the user.
    EXPECT_EQ(info.skippedLayers, (std::vector<std::wstring>{L"zero", L"unknown", L"empty", L"negative"}));
    // Times are kept for layers that were made, so five elements give one entry.
    EXPECT_EQ(info.layerTimes.size(), 1u);
}

TEST(QvoLayerElements, HiddenAndMissingPixelsAreReported)
{
    NEngine e;
    CQVOOpenInfo info;
    // Neither chunk exists in the package. The open still succeeds, and by default a hidden layer
    // is reported just like a visible one.
    ASSERT_TRUE(OpenXml(e, DocXml("<Layer name=\"shown\" width=\"64\" height=\"48\" type=\"32bpp\" binType=\"2\" bin=\"layer0img\"/>"
                                  "<Layer name=\"hidden\" visible=\"false\" width=\"64\" height=\"48\" type=\"1bpp\" binType=\"2\" bin=\"layer1img\"/>"),
                        &info));
    EXPECT_EQ(info.missingLayers, (std::vector<std::wstring>{L"shown", L"hidden"}));
    NEngine skip;
    CQVOOpenInfo skipInfo;
    // With this set, the pixels of a hidden layer are not asked for, so their absence is not
    // reported.
    skipInfo.skipHiddenPixels = true;
    ASSERT_TRUE(OpenXml(skip, DocXml("<Layer name=\"hidden\" visible=\"false\" width=\"64\" height=\"48\" type=\"1bpp\" bin=\"layer0img\"/>"),
                        &skipInfo));
    EXPECT_TRUE(skipInfo.missingLayers.empty());
    NEngine none;
    CQVOOpenInfo noPixels;
    // Without pixel loading even a visible layer's absent chunk goes unreported.
    noPixels.loadPixels = false;
    ASSERT_TRUE(OpenXml(none, DocXml("<Layer name=\"a\" width=\"64\" height=\"48\" type=\"32bpp\" bin=\"layer0img\"/>"), &noPixels));
    EXPECT_TRUE(noPixels.missingLayers.empty());
}

TEST(QvoLayerElements, ImportShiftsIdsPastTheDocument)
{
    NEngine e;
    // IDs 0 to 4 are taken, so the next free ID, 5, is the amount by which the import must shift.
    for (int id = 0; id < 5; ++id) e->AddLayer32(nullptr, false, false)->SetID(id);
    ASSERT_EQ(e->NextLayerID(), 5);
    CQVOOpenInfo info;
    info.importLayers = true;
    // The child comes before its folder, so its parentId refers to an element that has not been
    // read yet.
    ASSERT_TRUE(OpenXml(e, DocXml("<Layer name=\"a\" width=\"64\" height=\"48\" type=\"32bpp\" id=\"1\" parentId=\"0\"/>"
                                  "<Layer name=\"F\" width=\"64\" height=\"48\" type=\"folder\" id=\"0\" parentId=\"-1\"/>"),
                        &info));
    ASSERT_EQ(e->LayerNum(), 7);
    const CVazavLayer* a = e->LayerAt(5);
    const CVazavLayer* f = e->LayerAt(6);
    // With a shift of 5, ID 1 becomes 6, and the child's parent 0 becomes 5, matching the folder's
    // new ID. The folder's own parent stays -1: shifted, it would be 4 and point at a layer
    // already in the document.
    EXPECT_EQ(a->ID(), 6);
    EXPECT_EQ(a->ParentID(), 5);
    EXPECT_EQ(f->ID(), 5);
    EXPECT_EQ(f->ParentID(), -1);
    EXPECT_TRUE(a->IsNew());
    EXPECT_EQ(e->ActiveIndex(), 6);
}

TEST(QvoLayerElements, HostileLayerAttributesAreBounded)
{
    NEngine e;
    // Each element breaks different rules: sizes, alpha, frame count, a negative ID and an unknown
    // parent in the first, a far offset in the second, and an ID already used that is also its own
    // parent in the third.
    ASSERT_TRUE(OpenXml(e, DocXml("<Layer name=\"big\" width=\"2147483647\" height=\"99999\" type=\"32bpp\" alpha=\"999\""
                                  " frameNum=\"-4\" id=\"-8\" parentId=\"77\"/>"
                                  "<Layer name=\"twin\" width=\"64\" height=\"48\" type=\"32bpp\" id=\"5\" ofsx=\"2147483000\" ofsy=\"-99\"/>"
                                  "<Layer name=\"twin2\" width=\"64\" height=\"48\" type=\"folder\" id=\"5\" parentId=\"5\"/>")));
    ASSERT_EQ(e->LayerNum(), 3);
    // Orphans move to the top of the stack, so the layers are found by name.
    auto named = [&](const wchar_t* name) -> const CVazavLayer* {
        for (int i = 0; i < e->LayerNum(); ++i)
            if (e->LayerAt(i)->Name() == name) return e->LayerAt(i);
        return nullptr;
    };
    const CVazavLayer* big = named(L"big");
    const CVazavLayer* twin = named(L"twin");
    const CVazavLayer* twin2 = named(L"twin2");
    // The lookup gives null for a name not found, so this must stop the test before the pointers
    // are used.
    ASSERT_TRUE(big && twin && twin2);
    EXPECT_EQ(big->Width(), IMAGE_TILE_MAX_SIDE);
    EXPECT_EQ(big->Height(), IMAGE_TILE_MAX_SIDE);
    EXPECT_EQ(big->Alpha(), 255);
    EXPECT_EQ(big->FrameNum(), 1);
    EXPECT_LE(twin->OfsX(), LAYER_OFFSET_LIMIT);
    // Only the sign is required here; the exact value read for -99 is left open.
    EXPECT_LE(twin->OfsY(), 0);
    // Both elements claim ID 5. One must get another ID, and the test does not fix which.
    EXPECT_NE(twin->ID(), twin2->ID());
    // Whichever layer keeps ID 5, it cannot be the parent: twin is no folder, and twin2 would
    // contain itself.
    EXPECT_EQ(twin2->ParentID(), -1);
    EXPECT_TRUE(e->CheckLayerRelation());
}

TEST(QvoLayerElements, LayerCountIsBoundedByTheStack)
{
    // Fifty elements more than the stack holds, each with its own ID so that duplicates play no
    // part. The open must succeed with a full stack and drop the surplus.
    std::string layers;
    for (int i = 0; i < CVazavEngine::LAYER_MAX + 50; ++i)
        layers += "<Layer width=\"8\" height=\"8\" type=\"folder\" id=\"" + std::to_string(i) + "\"/>";
    NEngine e;
    ASSERT_TRUE(OpenXml(e, DocXml(layers, "width=\"8\" height=\"8\"")));
    EXPECT_EQ(e->LayerNum(), CVazavEngine::LAYER_MAX);
}

} // namespace
} // namespace zelk::test::layer_elements_test
