// Brush textures and tip sets read from native packages, and the texture names in
// the user's language.
#include "_vazav/qvp/file_brush_texture.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_texture.h"
#include "_vazav/brush/stroke_material.h"
#include "_vazav/layer/layer.h"
#include "tests/_vazav/qvp/qvp_test_util.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zelk;
using namespace zelk::test;

namespace {

// Small packages are described layer by layer, saved through a real engine into a temporary folder
// and read back by the texture and tip set loaders. The pixels come from a formula, so a loaded
// texture can be checked against the same formula without a stored image. The loaders are called
// directly at first. The last test goes through a resource store instead, which needs the package
// readers installed beforehand. Those readers are static, so that test clears them when it ends.
constexpr int W = 40, H = 30;

// (x * 7 + y * 13) & 255 over the whole canvas: no two neighbours alike.
uint8_t Pattern(int x, int y) { return uint8_t((x * 7 + y * 13) & 255); }

// Sets one pixel by splitting its position into a tile index (quotient) and a place inside that
// tile (remainder). Coordinates must not be negative, as the remainder would then be negative too.
// A pixel whose tile comes back null is dropped silently, and only a later comparison would show
// it.
template <class T>
void Poke(CImageTile<T>& img, int x, int y, typename CImageTile<T>::PixelType c)
{
    T* tile = img.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
    if (tile) tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, c);
}

// What a layer of the package holds: 'p' the pattern (8-bit), 'c' a colour layer
// with a 3 x 2 block, 'e' an empty 8-bit layer, 'm' a 1-bit layer with one dot.
struct NSpec {
    // A letter other than 'c' and 'm' gives an 8-bit layer, and only 'p' paints one, so a mistyped
    // kind behaves like 'e'.
    char kind;
    std::wstring name;
};

// Layer order in the list is the order the loaders report: the first entry is the one read as a
// texture, and tip indices count from it. The result is an empty string if a layer can't be made.
// A failed save is recorded as a test failure, but the path is still returned.
std::wstring SavePackage(const NTempFolder& tmp, const std::vector<NSpec>& layers, const std::wstring& file)
{
    NEngine e;
    e->Initialize(W, H);
    for (const NSpec& s : layers) {
        CVazavLayer* l = s.kind == 'c' ? e->AddLayer32(nullptr, false, false)
                         : s.kind == 'm' ? e->AddLayer1(nullptr, false)
                                         : e->AddLayer8(nullptr, false, 0);
        // ASSERT_NE can't be used in a function that returns a value, so the check is an EXPECT
        // followed by a return by hand.
        EXPECT_NE(l, nullptr);
        if (!l) return std::wstring();
        l->SetName(s.name);
        if (s.kind == 'p')
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) Poke(l->Img8(), x, y, TBpp8{Pattern(x, y)});
        // Columns 5 to 7 and rows 10 to 11 are filled, which is why the tip made from this layer
        // must measure 3 by 2.
        if (s.kind == 'c')
            for (int y = 10; y < 12; ++y)
                for (int x = 5; x < 8; ++x) Poke(l->Img32(), x, y, MakeBpp32(0xFF336699u));
        if (s.kind == 'm') Poke(l->Img1(), 20, 20, TBpp1{1});
        l->OnUpdate(true);
    }
    for (int i = 0; i < e->LayerNum(); ++i) e->LayerAt(i)->Edit();
    const std::wstring path = tmp.Path(file);
    CQVOSaveInfo info;
    EXPECT_TRUE(CVazavFileQVP::Save(&*e, path, &info)) << info.errorCode;
    return path;
}

// The colour layer behind the 8-bit one must not affect the result, since only the first layer
// decides.
TEST(BrushTexturePackage, AnEightBitFirstLayerIsTheTextureExactly)
{
    NTempFolder tmp;
    const std::wstring path = SavePackage(tmp, {{'p', L"paper"}, {'c', L"colour"}}, L"paper.qvp");
    CImage8 texture;
    ASSERT_TRUE(CVazavFileBrushTexture::Open(path, texture));
    ASSERT_EQ(texture.Width(), W);
    ASSERT_EQ(texture.Height(), H);
    // Mismatches are counted so that a broken reader gives one failure with a number rather than
    // up to 1200 messages, one for each pixel of the 40 x 30 canvas.
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (texture.PixelGet(x, y).v != Pattern(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);

    // Apply gives a stroke of a texture-using type the package's texture.
    CBrushInfo brush;
    brush.SetBitmap();
    brush.Stroke0().m_textureFile = L"paper.qvp";
    CImage8 image, second;
    CVazavFileBrushTexture::Apply(brush, 0, image, second, tmp.dir.path().toStdWString() + L"/");
    // The stroke points at the caller's image instead of holding its own, so the image has to
    // outlive the stroke's use of it.
    EXPECT_EQ(brush.Stroke0().Texture(), &image);
    EXPECT_EQ(image.Width(), W);
}

TEST(BrushTexturePackage, OtherFirstLayersAndDamagedPackagesGiveNoTexture)
{
    NTempFolder tmp;
    // The 8-bit layer in second place must not be picked up as a substitute for the unsuitable
    // first one.
    const std::wstring colour = SavePackage(tmp, {{'c', L"colour"}, {'p', L"paper"}}, L"colour.qvp");
    const std::wstring garbage = tmp.Path(L"garbage.qvp");
    ASSERT_TRUE(WriteBytes(garbage, Bytes(100, 'q')));
    for (const std::wstring& path : {colour, garbage, tmp.Path(L"missing.qvp")}) {
        // The target starts as a 3 x 3 image filled with 9, so a failed Open that resized or
        // overwrote it would be noticed.
        CImage8 texture(3, 3);
        texture.Fill(TBpp8{9});
        EXPECT_FALSE(CVazavFileBrushTexture::Open(path, texture));
        EXPECT_EQ(texture.Width(), 3);
        EXPECT_EQ(texture.PixelGet(1, 1).v, 9);

        CBrushInfo brush;
        brush.SetPen();
        brush.Stroke0().m_textureFile = GetFileName(path);
        CImage8 image, second;
        CVazavFileBrushTexture::Apply(brush, 0, image, second, tmp.dir.path().toStdWString() + L"/");
        EXPECT_EQ(brush.Stroke0().Texture(), nullptr);
    }
    // A type without textures, and a name with a folder part, are not even opened.
    const std::wstring good = SavePackage(tmp, {{'p', L"paper"}}, L"good.qvp");
    for (const std::pair<TBrushType, std::wstring>& c : {std::pair<TBrushType, std::wstring>{BrushBlur, L"good.qvp"},
                                                         {BrushPen, L"../good.qvp"}}) {
        CBrushInfo brush;
        brush.SetType(c.first);
        brush.Stroke0().m_textureFile = c.second;
        CImage8 image, second;
        CVazavFileBrushTexture::Apply(brush, 0, image, second, tmp.dir.path().toStdWString() + L"/sub/");
        EXPECT_EQ(brush.Stroke0().Texture(), nullptr);
    }
}

// The name is looked up in steps: a layer name starting with the user's prefix, then one starting
// with the fallback "en:", then the first layer's name whole. A matched prefix is cut off, but the
// last step keeps it, so asking for "fr:" in the third package gives "de:Erst". Unreadable and
// missing packages give an empty name.
TEST(BrushTexturePackage, NameInTheUsersLanguage)
{
    NTempFolder tmp;
    const std::wstring three =
        SavePackage(tmp, {{'p', L"ja:和紙"}, {'e', L"middle"}, {'e', L"en:Japanese paper"}}, L"three.qvp");
    const std::wstring plain = SavePackage(tmp, {{'p', L"Rough"}, {'e', L"Second"}}, L"plain.qvp");
    // When two layers carry the same prefix the later one wins, so "de:" gives "Zweit".
    const std::wstring twice = SavePackage(tmp, {{'p', L"de:Erst"}, {'e', L"de:Zweit"}}, L"twice.qvp");
    const std::wstring garbage = tmp.Path(L"garbage.qvp");
    ASSERT_TRUE(WriteBytes(garbage, Bytes(64, 'x')));
    struct Case {
        std::wstring path, prefix, expected;
    };
    const Case cases[] = {
        {three, L"ja:", L"和紙"},       {three, L"fr:", L"Japanese paper"}, {three, L"en:", L"Japanese paper"},
        {plain, L"ja:", L"Rough"},       {twice, L"de:", L"Zweit"},         {twice, L"fr:", L"de:Erst"},
        {garbage, L"ja:", L""},          {tmp.Path(L"none.qvp"), L"ja:", L""},
    };
    // A temporary folder of this test's own, which must stay empty.
    QTemporaryDir privateTemp;
    // The value is null when the variable was unset and merely empty when it was set to nothing.
    // The restore at the end depends on that difference.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", privateTemp.path().toLocal8Bit());
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.path + L" " + c.prefix).toStdString());
        EXPECT_EQ(CVazavFileBrushTexture::GetName(c.path, c.prefix, L"en:"), c.expected);
    }
    // Proves that the redirection took effect. Otherwise the empty folder checked next would say
    // nothing about files left behind by GetName.
    EXPECT_EQ(QDir::tempPath(), privateTemp.path());
    EXPECT_TRUE(QDir(privateTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    if (savedTemp.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTemp);
}

// For a bitmap brush each painted layer is cut down to its painted area and the empty one is
// skipped. Index keeps the layer's place in the package, not in the set, so the two tips report 0
// and 2.
TEST(BrushTexturePackage, TipSetsTakeThePaintedLayersInOrder)
{
    NTempFolder tmp;
    const std::wstring path = SavePackage(tmp, {{'c', L"a"}, {'e', L"empty"}, {'m', L"dot"}}, L"tips.qvp");
    CStrokeMaterialMulti set;
    ASSERT_TRUE(LoadBrushMaterialQVP(set, path, BrushBitmap));
    EXPECT_EQ(set.Num(), 2);
    ASSERT_NE(set.SM(0), nullptr);
    EXPECT_EQ(set.SM(0)->Index(), 0);
    EXPECT_EQ(set.SM(0)->Image().Width(), 3);
    EXPECT_EQ(set.SM(0)->Image().Height(), 2);
    EXPECT_EQ(set.SM(1)->Index(), 2);
    EXPECT_EQ(set.SM(1)->Image().Width(), 1);

    // The roller takes every layer whole, the empty one too.
    CStrokeMaterialMulti roller;
    ASSERT_TRUE(LoadBrushMaterialQVP(roller, path, BrushRoller));
    EXPECT_EQ(roller.Num(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(roller.SM(i)->Index(), i);
        EXPECT_EQ(roller.SM(i)->Image().Width(), W);
        EXPECT_EQ(roller.SM(i)->Image().Height(), H);
    }

    // One set goes through two failed loads: a missing file, and a package that opens but has
    // nothing painted in it.
    CStrokeMaterialMulti none;
    EXPECT_FALSE(LoadBrushMaterialQVP(none, tmp.Path(L"missing.qvp"), BrushBitmap));
    const std::wstring blank = SavePackage(tmp, {{'e', L"empty"}}, L"blank.qvp");
    EXPECT_FALSE(LoadBrushMaterialQVP(none, blank, BrushBitmap));
    // Left as it was: the one placeholder a set always holds.
    EXPECT_EQ(none.Num(), 1);
    EXPECT_EQ(none.SM(0)->Image().Width(), 1);
}

TEST(BrushTexturePackage, SeventyLayersLoadSixtyFour)
{
    NTempFolder tmp;
    std::vector<NSpec> layers(70, NSpec{'c', L"tip"});
    const std::wstring path = SavePackage(tmp, layers, L"many.qvp");
    CStrokeMaterialMulti set;
    ASSERT_TRUE(LoadBrushMaterialQVP(set, path, BrushBitmap));
    EXPECT_EQ(set.Num(), CStrokeMaterialMulti::SLOT_COUNT);
    // Slot 63 holding layer 63 shows that the first 64 layers are taken and the last six are left
    // out.
    EXPECT_EQ(set.SM(63)->Index(), 63);
}

TEST(BrushTexturePackage, TheStoreReadsPackagesThroughTheInstalledReaders)
{
    NTempFolder tmp;
    SavePackage(tmp, {{'p', L"paper"}}, L"paper.qvp");
    SavePackage(tmp, {{'c', L"a"}, {'c', L"b"}}, L"tips.qvp");
    // Must come before LoadBrushFiles, as the store reads packages through the installed readers.
    CVazavFileBrushTexture::InstallResourceReaders();
    CVazavBrushResource store;
    store.SetTextureFolder(tmp.dir.path());
    store.SetBitmapFolder(tmp.dir.path());
    CBrushInfo brush;
    brush.SetBitmap();
    brush.Stroke0().m_textureFile = L"paper.qvp";
    brush.Stroke0().Tip(0)->SetFile(L"tips.qvp");
    store.LoadBrushFiles(&brush);
    EXPECT_EQ(store.Texture(0).Width(), W);
    // The expected value is 3 * 7 + 2 * 13 = 47.
    EXPECT_EQ(store.Texture(0).PixelGet(3, 2).v, Pattern(3, 2));
    EXPECT_EQ(store.Tips(0).Num(), 2);
    // Empty readers are put back so that later tests in the same process don't inherit these. The
    // checks above are EXPECTs, which don't leave the test early, so a failed one still reaches
    // this reset.
    CVazavBrushResource::SetTipPackageReader({});
    CVazavBrushResource::SetTextureReader({});
}

} // namespace
