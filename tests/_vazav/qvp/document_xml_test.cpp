// The document XML: the document-level properties a save writes and a reopen
// restores, the bookkeeping of times and revisions, the thumbnail chunk, and the
// reader's rules for absent, repeated and damaged elements.
#include "qvp_test_util.h"

#include "../document/colour_test_files.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Document properties are tested in both directions. Some tests fill an engine, save it and look
// at the written XML, the binary part or a reopened engine; others wrap hand-written XML in a
// package and check what the reader makes of it. Reader tests often set values in the engine
// first, to tell a property that is reset from one that is left alone. The thumbnail test relies
// on the save leaving its binary part beside the package under the same base name.
std::wstring Package(NTempFolder& tmp) { return tmp.Path(L"doc.qvp"); }

// Opens a hand-written XML part with the given chunks into a fresh engine.
bool OpenXml(NEngine& e, const std::string& xml, CQVOOpenInfo* info = nullptr,
             const std::vector<std::pair<std::string, Bytes>>& chunks = {})
{
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"x.qvp");
    // A failed write skips the open, so false can mean either step failed, and info is then left
    // as the caller set it.
    return WriteBytes(path, PackageBytes(xml, chunks)) && OpenPackage(*e, path, info);
}

// Fills in only the kind and the name. The other fields keep the defaults of CSnapData, and each
// test sets those its kind needs.
CSnapData Snap(int kind, const wchar_t* name)
{
    CSnapData s;
    s.m_kind = kind;
    s.m_name = name;
    return s;
}

TEST(QvoDocumentXml, DocumentPropertiesSurviveAReopen)
{
    NEngine src;
    src->Initialize(300, 200);
    src->AddLayer32(nullptr, false, false);
    src->SetDpi(350);
    src->SetBGColor(MakeBpp32(0xFF0A141Eu));
    src->SetTransparentBG(false);
    src->SetDarkChecker(true);

    CSnapData para = Snap(CSnapData::KindPara, L"Parallel \u00e9");
    para.m_angle = 0.75;
    CSnapData radial = Snap(CSnapData::KindRadial, L"Radial");
    radial.m_originX = 120;
    radial.m_originY = -7;
    CSnapData circle = Snap(CSnapData::KindCircle, L"Circle");
    circle.m_originX = 5;
    CSnapData curve = Snap(CSnapData::KindCurve, L"Curve");
    curve.m_closed = true;
    curve.m_points = {{1.5, 2.25}, {30, 40}, {-3, 99.5}};
    CSnapData vanish = Snap(CSnapData::KindFour, L"\u6d88\u5931\u70b9");
    // The points run from (0, 0) to (31.5, -6), so a reader that swapped or repeated points would
    // be caught by the check of the last one.
    for (int i = 0; i < 4; ++i) vanish.m_four[i] = CVector2<double>(i * 10.5, -i * 2.0);
    src->Snaps() = {para, radial, circle, curve, vanish};
    src->Guides() = {{CVazavGuideData::DirVertical, 12.5}, {CVazavGuideData::DirHorizontal, 199}};

    CVazavComicGuide& g = src->ComicGuide();
    g.m_enabled = true;
    g.m_visible = true;
    g.m_spread = true;
    g.m_bleed = 0.5;
    g.m_spineWidth = 1.25;
    g.m_outerWidth = 18.2;
    g.m_outerHeight = 25.7;
    g.m_innerWidth = 15;
    g.m_innerHeight = 22;
    // The outer height's unit is left alone on purpose of comparison: it must come back as
    // centimetres while its neighbours come back as pixels and inches.
    g.m_outerWidthUnit = CVazavComicGuide::UNIT_PX;
    g.m_innerHeightUnit = CVazavComicGuide::UNIT_INCH;

    src->Animation()->SetEnabled(true);
    // The values here differ from what the reader assumes for an absent attribute (shown, 24
    // frames per second), so a property that was never written can't pass by accident.
    src->Animation()->SetShowNextPrev(false);
    src->Animation()->SetBaseLayer(true);
    src->Animation()->SetFps(12);

    CVazavEngineCMS* cms = src->CMS();
    const Bytes rgb = LinearRGBProfile("linear for the package test");
    ASSERT_TRUE(cms->OpenProfileRGB(rgb.data(), rgb.size()));
    const Bytes cmyk = ReadFileBytes(PackagedCMYKProfile());
    // The CMYK profile is optional. If its file can't be read or the engine refuses it, the test
    // goes on and skips only the comparison of its bytes.
    const bool haveCmyk = !cmyk.empty() && cms->OpenProfileCMYK(cmyk.data(), cmyk.size());
    cms->SetEnabled(true);
    cms->SetCMYKSoftProof(true);
    cms->SetBlackPoint(false);
    cms->SetIntent(CVazavEngineCMS::IntentAbsolute);

    NTempFolder tmp;
    // An empty result means the save failed, so the test stops before reopening.
    ASSERT_FALSE(SaveWithoutPixels(*src, tmp, Package(tmp)).empty());
    NEngine e;
    CQVOOpenInfo info;
    ASSERT_TRUE(OpenPackage(*e, Package(tmp), &info));

    EXPECT_EQ(e->Width(), 300);
    EXPECT_EQ(e->Height(), 200);
    EXPECT_EQ(e->Dpi(), 350);
    // The top byte is masked off, so only red, green and blue are compared.
    EXPECT_EQ(e->BGColor().argb & 0xFFFFFFu, 0x0A141Eu);
    EXPECT_FALSE(e->TransparentBG());
    EXPECT_TRUE(e->DarkChecker());

    ASSERT_EQ(e->Snaps().size(), 5u);
    EXPECT_EQ(e->Snaps()[0].m_name, L"Parallel \u00e9");
    EXPECT_DOUBLE_EQ(e->Snaps()[0].m_angle, 0.75);
    EXPECT_EQ(e->Snaps()[1].m_kind, CSnapData::KindRadial);
    EXPECT_EQ(e->Snaps()[1].m_originX, 120);
    EXPECT_EQ(e->Snaps()[1].m_originY, -7);
    EXPECT_EQ(e->Snaps()[2].m_kind, CSnapData::KindCircle);
    EXPECT_EQ(e->Snaps()[2].m_originX, 5);
    EXPECT_TRUE(e->Snaps()[3].m_closed);
    ASSERT_EQ(e->Snaps()[3].m_points.size(), 3u);
    EXPECT_DOUBLE_EQ(e->Snaps()[3].m_points[2].y, 99.5);
    EXPECT_EQ(e->Snaps()[4].m_name, L"\u6d88\u5931\u70b9");
    EXPECT_DOUBLE_EQ(e->Snaps()[4].m_four[3].x, 31.5);
    EXPECT_DOUBLE_EQ(e->Snaps()[4].m_four[3].y, -6.0);

    ASSERT_EQ(e->Guides().size(), 2u);
    EXPECT_EQ(e->Guides()[1].dir, CVazavGuideData::DirHorizontal);
    EXPECT_DOUBLE_EQ(e->Guides()[0].pos, 12.5);

    const CVazavComicGuide& r = e->ComicGuide();
    EXPECT_TRUE(r.m_enabled);
    EXPECT_TRUE(r.m_visible);
    EXPECT_TRUE(r.m_spread);
    EXPECT_DOUBLE_EQ(r.m_bleed, 0.5);
    EXPECT_DOUBLE_EQ(r.m_spineWidth, 1.25);
    EXPECT_DOUBLE_EQ(r.m_outerWidth, 18.2);
    EXPECT_DOUBLE_EQ(r.m_outerHeight, 25.7);
    EXPECT_DOUBLE_EQ(r.m_innerWidth, 15);
    EXPECT_DOUBLE_EQ(r.m_innerHeight, 22);
    EXPECT_EQ(r.m_outerWidthUnit, CVazavComicGuide::UNIT_PX);
    EXPECT_EQ(r.m_outerHeightUnit, CVazavComicGuide::UNIT_CM);
    EXPECT_EQ(r.m_innerHeightUnit, CVazavComicGuide::UNIT_INCH);

    EXPECT_TRUE(e->Animation()->Enabled());
    EXPECT_FALSE(e->Animation()->ShowNextPrev());
    EXPECT_TRUE(e->Animation()->BaseLayer());
    EXPECT_EQ(e->Animation()->Fps(), 12);

    const CVazavEngineCMS* c = e->CMS();
    EXPECT_TRUE(c->Enabled());
    EXPECT_TRUE(c->CMYKSoftProof());
    EXPECT_FALSE(c->BlackPoint());
    EXPECT_EQ(c->Intent(), CVazavEngineCMS::IntentAbsolute);
    EXPECT_EQ(c->ProfileDataRGB(), rgb);
    EXPECT_EQ(c->ProfileNameRGB(), "linear for the package test");
    if (haveCmyk) {
        EXPECT_EQ(c->ProfileDataCMYK(), cmyk);
    }
}

// The first save stamps the creation time into the engine itself, where 0 means not stamped yet,
// and a second save keeps it. The revision grows by one with each save: 41 becomes 42, then 43.
TEST(QvoDocumentXml, SavesStampCreationTimeAndCountRevisions)
{
    NEngine e;
    e->AddLayerFolder(nullptr, false);
    e->SetRev(41);
    ASSERT_EQ(e->CreateTime(), 0u);
    NTempFolder tmp;
    NParsed first(SaveWithoutPixels(*e, tmp, Package(tmp)));
    const uint64_t created = e->CreateTime();
    // Only a lower bound is checked because the value depends on when the test runs.
    EXPECT_GT(created, 1600000000u);
    ASSERT_NE(first.Root(), nullptr);
    EXPECT_EQ(Attribute(first.Root()->FirstChildElement("CreateTime"), "time"), std::to_string(created));
    EXPECT_EQ(Attribute(first.Root()->FirstChildElement("UpdateTime"), "rev"), "42");
    NParsed second(SaveWithoutPixels(*e, tmp, Package(tmp)));
    EXPECT_EQ(Attribute(second.Root()->FirstChildElement("UpdateTime"), "rev"), "43");
    EXPECT_EQ(e->CreateTime(), created);

    NEngine back;
    CQVOOpenInfo info;
    ASSERT_TRUE(OpenPackage(*back, Package(tmp), &info));
    // Opening restores the stored revision without counting it up; only saving does that.
    EXPECT_EQ(back->Rev(), 43u);
    EXPECT_EQ(back->CreateTime(), created);
    EXPECT_EQ(info.createTime, int64_t(created));
    EXPECT_EQ(info.noCreateTime, 0);

    // XML without a creation time still opens, and the reader reports the absence through
    // noCreateTime.
    NEngine bare;
    CQVOOpenInfo bareInfo;
    ASSERT_TRUE(OpenXml(bare, DocXml(""), &bareInfo));
    EXPECT_EQ(bareInfo.noCreateTime, 1);
}

TEST(QvoDocumentXml, ThumbnailFitsTheCanvasIntoTheBoxAndIsTheFirstChunk)
{
    struct Case {
        int w, h, tw, th;
    };
    // The longer side becomes 256 and the other follows in proportion: 1000 x 500 gives 256 x 128.
    // Small canvases are enlarged as well, so 64 x 32 also gives 256 x 128.
    const Case cases[] = {{1000, 500, 256, 128}, {500, 1000, 128, 256}, {256, 256, 256, 256}, {64, 32, 256, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        NEngine e;
        e->Initialize(c.w, c.h);
        e->AddLayerFolder(nullptr, false);
        NTempFolder tmp;
        NParsed doc(SaveWithoutPixels(*e, tmp, Package(tmp)));
        TiXmlElement* thumb = doc.Root() ? doc.Root()->FirstChildElement("Thumb") : nullptr;
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(Attribute(thumb, "width"), std::to_string(c.tw));
        EXPECT_EQ(Attribute(thumb, "height"), std::to_string(c.th));
        EXPECT_EQ(Attribute(thumb, "bin"), "thumb");
        // The binary part starts with the thumbnail record, zlib-compressed.
        const Bytes bin = ReadBytes(tmp.Path(L"doc.qvobin"));
        // Guards the fixed offsets read below, which would run past the end of a shorter file.
        ASSERT_GE(bin.size(), size_t(kPackerHeaderSize));
        EXPECT_EQ(std::string(bin.begin(), bin.begin() + 4), "PAC ");
        EXPECT_EQ(bin[8], 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bin.data()) + 68), "thumb");
        // The four bytes are joined with the lowest first. The last one is cast before shifting
        // because a byte of 128 or more shifted by 24 would not fit a signed int.
        const uint32_t raw = bin[16] | bin[17] << 8 | bin[18] << 16 | uint32_t(bin[19]) << 24;
        // The unpacked size is four bytes per pixel, for example 256 * 128 * 4 = 131072.
        EXPECT_EQ(raw, uint32_t(c.tw * c.th * 4));
    }
}

// Eleven radial snaps are followed by one with vanishing points, so the limit of ten cuts off the
// last two. The points therefore need a document of their own, where six are given and four are
// kept.
TEST(QvoDocumentXml, ReaderKeepsTenSnapsAndFourVanishingPoints)
{
    std::string snaps;
    for (int i = 0; i < 11; ++i) snaps += "<Snap name=\"s" + std::to_string(i) + "\" type=\"radial\" x=\"12.9\" y=\"-3.7\"/>";
    snaps += "<Snap type=\"vanish\">";
    for (int i = 0; i < 6; ++i) snaps += "<point x=\"" + std::to_string(i) + "\" y=\"1\"/>";
    snaps += "</Snap>";
    const std::string xml = "<Qvoapp width=\"10\" height=\"10\"><Snaps>" + snaps +
                            "</Snaps><Snaps><Snap type=\"bogus\"/></Snaps></Qvoapp>";
    NEngine e;
    // A leftover that the open must remove. If it stayed, "s9" would not sit at index 9.
    e->Snaps().push_back(Snap(CSnapData::KindCurve, L"old"));
    ASSERT_TRUE(OpenXml(e, xml));
    ASSERT_EQ(e->Snaps().size(), 10u);
    EXPECT_EQ(e->Snaps()[9].m_name, L"s9");
    // Origins are whole numbers cut towards zero, not rounded: 12.9 becomes 12 and -3.7 becomes
    // -3.
    EXPECT_EQ(e->Snaps()[0].m_originX, 12);
    EXPECT_EQ(e->Snaps()[0].m_originY, -3);

    const std::string vanish = "<Qvoapp width=\"10\" height=\"10\"><Snaps><Snap type=\"vanish\">"
                               "<point x=\"0\" y=\"1\"/><point x=\"1\" y=\"1\"/><point x=\"2\" y=\"1\"/>"
                               "<point x=\"3\" y=\"1\"/><point x=\"4\" y=\"1\"/><point x=\"5\" y=\"1\"/>"
                               "</Snap><Snap type=\"bogus\" rad=\"2\"/></Snaps></Qvoapp>";
    NEngine v;
    ASSERT_TRUE(OpenXml(v, vanish));
    ASSERT_EQ(v->Snaps().size(), 2u);
    EXPECT_EQ(v->Snaps()[0].m_kind, CSnapData::KindFour);
    EXPECT_DOUBLE_EQ(v->Snaps()[0].m_four[3].x, 3.0);
    // An unknown type is not dropped but read as a parallel snap, with its angle taken from "rad".
    EXPECT_EQ(v->Snaps()[1].m_kind, CSnapData::KindPara);
    EXPECT_DOUBLE_EQ(v->Snaps()[1].m_angle, 2.0);

    // A document without the element has no guides left from before.
    NEngine none;
    none->Snaps().push_back(Snap(CSnapData::KindPara, L"old"));
    none->Guides().push_back({});
    ASSERT_TRUE(OpenXml(none, DocXml("")));
    EXPECT_TRUE(none->Snaps().empty());
    EXPECT_TRUE(none->Guides().empty());
}

TEST(QvoDocumentXml, AnimationAndColourSettingsTakeTheirDefaults)
{
    struct Case {
        const char* animation;
        bool enabled;
        int fps;
    };
    // An absent or empty "enabled" falls back to "onionSkin", while an explicit "false" beats it.
    // A rate with trailing letters counts as unreadable, so "12abc" gives 24 and not 12. A rate
    // that is too large is lowered to FPS_MAX.
    const Case cases[] = {
        {"<Animation/>", false, 24},
        {"<Animation onionSkin=\"true\"/>", true, 24},
        {"<Animation enabled=\"\" onionSkin=\"true\" fps=\"30\"/>", true, 30},
        {"<Animation enabled=\"false\" onionSkin=\"true\" fps=\"12abc\"/>", false, 24},
        {"<Animation enabled=\"true\" fps=\"100000\"/>", true, CVazavEngineAnimation::FPS_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        NEngine e;
        ASSERT_TRUE(OpenXml(e, std::string("<Qvoapp width=\"8\" height=\"8\">") + c.animation + "</Qvoapp>"));
        EXPECT_EQ(e->Animation()->Enabled(), c.enabled);
        EXPECT_EQ(e->Animation()->Fps(), c.fps);
        EXPECT_TRUE(e->Animation()->ShowNextPrev());
    }

    NEngine relative;
    ASSERT_TRUE(OpenXml(relative, "<Qvoapp width=\"8\" height=\"8\"><ICCProfiles renderingIntent=\"relative\"/></Qvoapp>"));
    EXPECT_EQ(relative->CMS()->Intent(), CVazavEngineCMS::IntentRelative);
    // Black point compensation is on when the element doesn't mention it.
    EXPECT_TRUE(relative->CMS()->BlackPoint());
    NEngine unknown;
    // Set beforehand to show that the unknown word "vivid" leaves the engine's current intent in
    // place instead of resetting it.
    unknown->CMS()->SetIntent(CVazavEngineCMS::IntentSaturation);
    // The first profile names a chunk that the package doesn't contain, and the second names 300
    // bytes that are no profile. Neither stops the document from opening.
    ASSERT_TRUE(OpenXml(unknown, "<Qvoapp width=\"8\" height=\"8\"><ICCProfiles renderingIntent=\"vivid\" enabled=\"true\">"
                                 "<ICCProfile type=\"rgb\" bin=\"icc_rgb\"/><ICCProfile type=\"rgb\" bin=\"junk\"/>"
                                 "</ICCProfiles></Qvoapp>",
                        nullptr, {{"junk", Bytes(300, 0x5A)}}));
    EXPECT_EQ(unknown->CMS()->Intent(), CVazavEngineCMS::IntentSaturation);
    EXPECT_TRUE(unknown->CMS()->Enabled());
    // A missing chunk and bytes that are no profile leave the slot empty.
    EXPECT_FALSE(unknown->CMS()->HasProfileRGB());
}

// XML without the document's root opened as an empty canvas under the file's name,
// which a save then wrote over the file: it is damaged, as unparsable XML is. A root
// without layers still opens with one empty layer, and an import of layers from a
// package without a root imports none.
TEST(QvoDocumentXml, MissingRootIsDamagedAndARootWithoutLayersGivesOneEmptyLayer)
{
    // The two texts are judged differently. The first has no usable root at all, while the second
    // has one that a parser may or may not reach, depending on how it handles the internal subset.
    const std::string rootless[] = {
        "<?xml version=\"1.0\" ?><Other width=\"5\" height=\"5\"/>",
        // An internal subset, which the parser takes for an unknown node up to its first
        // '>', leaves the real root behind text outside any element.
        "<?xml version=\"1.0\" ?><!DOCTYPE Qvoapp [<!ENTITY n \"Layer1\">]><Qvoapp width=\"5\" "
        "height=\"5\"><Layers><Layer name=\"&n;\" width=\"5\" height=\"5\" "
        "type=\"folder\"/></Layers></Qvoapp>",
    };
    for (const std::string& xml : rootless) {
        SCOPED_TRACE(xml);
        NEngine e;
        e->AddLayer32(nullptr, false, false);
        CQVOOpenInfo info;
        // Either outcome is accepted, but nothing in between: a successful open must show the
        // file's width of 5, and a refusal must report the XML error and leave the engine's canvas
        // and single layer untouched.
        if (OpenXml(e, xml, &info)) {
            // Read whole, the document is the one the file holds.
            EXPECT_EQ(e->Width(), 5);
            continue;
        }
        EXPECT_EQ(info.errorCode, kQvoErrorXml);
        EXPECT_EQ(e->Width(), 64);
        EXPECT_EQ(e->LayerNum(), 1);
    }
    // Here the refusal is required, since the loop above would also let a successful open through.
    NEngine plain;
    CQVOOpenInfo info;
    EXPECT_FALSE(OpenXml(plain, rootless[0], &info));
    EXPECT_EQ(info.errorCode, kQvoErrorXml);

    NEngine e;
    ASSERT_TRUE(OpenXml(e, "<?xml version=\"1.0\" ?><Qvoapp width=\"5\" height=\"6\"/>"));
    EXPECT_EQ(e->Width(), 5);
    EXPECT_EQ(e->Height(), 6);
    ASSERT_EQ(e->LayerNum(), 1);
    EXPECT_EQ(e->LayerAt(0)->Type(), Layer32Bpp);
    // The layer is created for the empty document and becomes the active one, but no tile of it is
    // coloured.
    EXPECT_FALSE(e->LayerAt(0)->SomeTileColored());
    EXPECT_EQ(e->ActiveIndex(), 0);

    NEngine importing;
    importing->AddLayer32(nullptr, false, false);
    CQVOOpenInfo import;
    import.importLayers = true;
    // An import with nothing to import counts as a success, unlike an open of the same text, and
    // the engine keeps its own layer.
    EXPECT_TRUE(OpenXml(importing, rootless[0], &import));
    EXPECT_EQ(importing->LayerNum(), 1);

    NEngine broken;
    // The closing tag doesn't match the open element, so the text can't be parsed.
    EXPECT_FALSE(OpenXml(broken, "<Qvoapp width=\"5\"><Layers></Qvoapp>"));
}

// The engine's own canvas, resolution and guide are set to values that differ from the file's, so
// a property taken over by mistake shows up. Only the layer is added, and it becomes the active
// one.
TEST(QvoDocumentXml, ImportIgnoresTheDocumentProperties)
{
    NEngine e;
    e->AddLayer32(nullptr, false, false);
    e->SetDpi(144);
    e->Guides().push_back({CVazavGuideData::DirVertical, 3});
    CQVOOpenInfo info;
    info.importLayers = true;
    const std::string xml = DocXml("<Layer name=\"imported\" width=\"10\" height=\"10\" type=\"folder\" id=\"0\"/>",
                                   "width=\"10\" height=\"10\" dpi=\"72\"") ;
    // The guide is spliced in just before the layers. The text must contain "<Layers": without it
    // find returns npos, and the second substr would throw.
    const std::string withGuides = xml.substr(0, xml.find("<Layers")) + "<Guides><Guide dir=\"1\" pos=\"5\"/></Guides>" +
                                   xml.substr(xml.find("<Layers"));
    ASSERT_TRUE(OpenXml(e, withGuides, &info));
    EXPECT_EQ(e->Width(), 64);
    EXPECT_EQ(e->Dpi(), 144);
    ASSERT_EQ(e->Guides().size(), 1u);
    // The position is still the engine's 3, and the file's guide at 5 was not added either.
    EXPECT_DOUBLE_EQ(e->Guides()[0].pos, 3.0);
    ASSERT_EQ(e->LayerNum(), 2);
    EXPECT_EQ(e->ActiveLayer()->Name(), L"imported");
    // The missing creation time is reported for an import too.
    EXPECT_EQ(info.noCreateTime, 1);
}

TEST(QvoDocumentXml, DamagedNumbersFallBackAndSizesAreBounded)
{
    struct Case {
        const char* root;
        int w, h, dpi;
        uint32_t bg;
    };
    // A number must be readable as a whole: "12.5" gives the smallest side, 1, rather than 12, and
    // "1e3" gives the default of 600, while "+20" is accepted. Sides are held between 1 and
    // CANVAS_MAX_SIDE. A colour channel keeps only its low eight bits, so 300 becomes 300 - 256 =
    // 44, or 0x2C, and an unreadable or absent channel is 0xFF.
    const Case cases[] = {
        {"width=\"abc\" height=\"\" dpi=\"x\"", 1, 1, 600, 0xFFFFFFu},
        {"width=\"99999999\" height=\"-5\" dpi=\"-3\"", CANVAS_MAX_SIDE, 1, 600, 0xFFFFFFu},
        {"width=\"12.5\" height=\"+20\" dpi=\"1e3\" bgColorR=\"300\" bgColorB=\"zz\"", 1, 20, 600, 0x2CFFFFu},
        {"width=\"40\" height=\"30\" dpi=\"99999999999999999999\" bgColorG=\"0\"", 40, 30, 600, 0xFF00FFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        NEngine e;
        ASSERT_TRUE(OpenXml(e, DocXml("", c.root)));
        EXPECT_EQ(e->Width(), c.w);
        EXPECT_EQ(e->Height(), c.h);
        EXPECT_EQ(e->Dpi(), c.dpi);
        EXPECT_EQ(e->BGColor().argb & 0xFFFFFFu, c.bg);
    }
}

} // namespace
} // namespace zelk::test
