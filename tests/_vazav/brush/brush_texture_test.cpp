// Loading tip pictures and paper textures into the brush resource store, from
// real files in a temporary folder: what each kind of file gives, which names and
// files are refused, and what a load leaves in sets it does not touch.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_preset.h"
#include "_vazav/brush/brush_texture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace zelk {
namespace {

class BrushTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("bitmap/sub"));
        ASSERT_TRUE(QDir(root.path()).mkpath("texture"));
        store.SetBitmapFolder(root.path() + "/bitmap");
        store.SetTextureFolder(root.path() + "/texture");
    }
    void TearDown() override
    {
        CVazavBrushResource::SetTipPackageReader({});
        CVazavBrushResource::SetTextureReader({});
    }

    QString Path(const QString& rel) const { return root.path() + "/" + rel; }
    // A picture of w x h in one ARGB colour.
    void WritePicture(const QString& rel, int w, int h, QRgb colour, const char* format = "PNG")
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(Path(rel), format)) << rel.toStdString();
    }
    void WriteBytes(const QString& rel, const QByteArray& bytes)
    {
        QFile f(Path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static bool IsResetTexture(const CImage8& t)
    {
        if (t.Width() != 32 || t.Height() != 32) return false;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (t.PixelGet(x, y).v != 128) return false;
        return true;
    }
    // A pen brush (which takes a texture) naming a texture file for stroke 0.
    static CBrushInfo TextureBrush(const wchar_t* file)
    {
        CBrushInfo b;
        b.SetPen();
        b.Stroke0().m_textureFile = file;
        return b;
    }
    static CBrushInfo BitmapBrush(const std::wstring& file)
    {
        CBrushInfo b;
        b.SetBitmap();
        b.Stroke0().TipAlloc(0)->SetType(CBrushUnifiedTip::TypeBmp_);
        b.Stroke0().TipAlloc(0)->SetFile(file);
        return b;
    }

    QTemporaryDir root;
    CVazavBrushResource store;
};

TEST_F(BrushTextureTest, PngTextureIsAlphaTimesInkOfThePixel)
{
    QImage img(4, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(0, 0, 0, 255));       // opaque black: full
    img.setPixel(1, 0, qRgba(255, 255, 255, 255)); // opaque white: none
    img.setPixel(2, 0, qRgba(0, 0, 0, 0));         // transparent: none
    img.setPixel(3, 0, qRgba(0, 0, 0, 102));       // 40 % black
    ASSERT_TRUE(img.save(Path("texture/paper.png"), "PNG"));
    CBrushInfo b = TextureBrush(L"paper.png");
    b.SetType(BrushUnified);
    store.LoadBrushTextureUnified(&b, 0);

    const CImage8& t = store.Texture(0);
    ASSERT_EQ(t.Width(), 4);
    ASSERT_EQ(t.Height(), 1);
    EXPECT_EQ(t.PixelGet(0, 0).v, 255);
    EXPECT_EQ(t.PixelGet(1, 0).v, 0);
    EXPECT_EQ(t.PixelGet(2, 0).v, 0);
    EXPECT_NEAR(t.PixelGet(3, 0).v, 102, 1);
    EXPECT_EQ(b.Stroke0().Texture(), &store.Texture(0));
    EXPECT_EQ(b.Stroke0().Texture2(), &store.WorkingTexture(0));
}

TEST_F(BrushTextureTest, TextureByExtension)
{
    WritePicture("texture/CAPS.PNG", 8, 6, qRgba(0, 0, 0, 255));
    WritePicture("texture/clear.png", 5, 5, qRgba(0, 0, 0, 0));
    WritePicture("texture/photo.jpg", 8, 8, qRgb(0, 0, 0), "PNG");
    struct NCase {
        const wchar_t* file;
        bool loads;
        int width;
        int value; // of pixel (0, 0)
    };
    const NCase cases[] = {
        {L"CAPS.PNG", true, 8, 255},   // the extension is compared in lower case
        {L"clear.png", true, 5, 0},    // fully transparent paper marks nothing
        {L"photo.jpg", false, 32, 128}, // no texture reader for jpg
        {L"", false, 32, 128},
        {L"missing.png", false, 32, 128},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.file).toStdString());
        CBrushInfo b = TextureBrush(c.file);
        b.SetType(BrushUnified);
        store.LoadBrushTextureUnified(&b, 0);
        EXPECT_EQ(b.Stroke0().Texture() != nullptr, c.loads);
        EXPECT_EQ(store.Texture(0).Width(), c.width);
        EXPECT_EQ(store.Texture(0).PixelGet(0, 0).v, c.value);
        if (!c.loads) {
            EXPECT_TRUE(IsResetTexture(store.Texture(0)));
        }
    }
}

TEST_F(BrushTextureTest, HostileNamesAndFilesAreRefused)
{
    // Real pictures sit where each bad name would lead if it were followed.
    WritePicture("outside.png", 4, 4, qRgba(0, 0, 0, 255));
    WritePicture("texture/good.png", 4, 4, qRgba(0, 0, 0, 255));
    ASSERT_TRUE(QDir(root.path()).mkpath("texture/sub"));
    WritePicture("texture/sub/inner.png", 4, 4, qRgba(0, 0, 0, 255));
    WritePicture("texture/wide.png", CVazavBrushResource::MAX_SIDE + 1, 1, qRgba(0, 0, 0, 255));
    QFile big(Path("texture/big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(CVazavBrushResource::MAX_FILE_BYTES + 1));
    big.close();
    QFile good(Path("texture/good.png"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray png = good.readAll();
    WriteBytes("texture/cut.png", png.left(png.size() / 2));
    WriteBytes("texture/noise.png", QByteArray(300, '\x5a'));
    QByteArray badHeader = png;
    badHeader[18] = char(0x7f); // width of the header chunk far too large
    WriteBytes("texture/header.png", badHeader);

    const wchar_t* names[] = {L"../outside.png", L"sub/inner.png", L"sub\\inner.png", L"..", L".",
                              L"wide.png",       L"big.png",       L"cut.png",        L"noise.png", L"header.png"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
        CBrushInfo b = TextureBrush(name);
        b.SetType(BrushUnified);
        store.LoadBrushTextureUnified(&b, 0);
        EXPECT_EQ(b.Stroke0().Texture(), nullptr);
        EXPECT_TRUE(IsResetTexture(store.Texture(0)));
    }
    // The same store still reads a sound file afterwards.
    CBrushInfo ok = TextureBrush(L"good.png");
    ok.SetType(BrushUnified);
    store.LoadBrushTextureUnified(&ok, 0);
    EXPECT_NE(ok.Stroke0().Texture(), nullptr);

    // Tips follow the same rules.
    CBrushInfo tip = BitmapBrush(L"../outside.png");
    store.LoadBrushFilesOld(&tip);
    EXPECT_EQ(store.Tips(0).SM(0)->Image().Width(), 1);
    EXPECT_FALSE(store.LoadBrushTipOld(Path("texture/wide.png"), BrushBitmap, 0));
    EXPECT_FALSE(store.LoadBrushTipOld(Path("texture/cut.png"), BrushBitmap, 0));
}

TEST(BrushTextureName, BareFileNames)
{
    EXPECT_TRUE(CVazavBrushResource::IsBareFileName(L"tip.png"));
    EXPECT_TRUE(CVazavBrushResource::IsBareFileName(L"a.b.c.png"));
    for (const wchar_t* bad : {L"", L".", L"..", L"../a.png", L"a/b.png", L"a\\b.png", L"/abs.png", L"x..png"})
        EXPECT_FALSE(CVazavBrushResource::IsBareFileName(bad)) << QString::fromWCharArray(bad).toStdString();
    EXPECT_FALSE(CVazavBrushResource::IsBareFileName(std::wstring(L"a\0b.png", 7)));
}

TEST_F(BrushTextureTest, OldStyleTipGoesIntoSlotZero)
{
    WritePicture("bitmap/tip.png", 12, 7, qRgba(0, 0, 0, 255));
    CBrushInfo b = BitmapBrush(L"tip.png");
    store.LoadBrushFilesOld(&b);
    ASSERT_EQ(b.Stroke0().Material(), &store.Tips(0));
    const CStrokeMaterial* m = store.Tips(0).SM(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Image().Width(), 12);
    EXPECT_EQ(m->Image().Height(), 7);
    EXPECT_EQ(m->Density().PixelGet(3, 3).v, 255);

    // A pen uses no tip file: its stroke gets no material.
    CBrushInfo pen = BitmapBrush(L"tip.png");
    pen.SetType(BrushPen);
    store.LoadBrushFilesOld(&pen);
    EXPECT_EQ(pen.Stroke0().Material(), nullptr);
}

TEST_F(BrushTextureTest, PackageTipsDependOnTheBrushKind)
{
    WriteBytes("bitmap/pack.qvp", QByteArray("package"));
    int calls = 0;
    TBrushType seen = BrushPen;
    CVazavBrushResource::SetTipPackageReader([&](CStrokeMaterialMulti& set, const QString&, TBrushType type) {
        ++calls;
        seen = type;
        CImage32 layer;
        layer.Resize(3, 3);
        layer.Fill(MakeBpp32(0xFF000000u));
        for (int i = 0; i < 3; ++i) set.Set(&layer, L"layer", i, i);
        return true;
    });
    // Old style: one slot per layer, and still reported as no single picture.
    CBrushInfo roller = BitmapBrush(L"pack.qvp");
    roller.SetType(BrushRoller);
    EXPECT_FALSE(store.LoadBrushTipOld(Path("bitmap/pack.qvp"), BrushRoller, 0));
    EXPECT_EQ(store.Tips(0).Num(), 3);
    EXPECT_EQ(seen, BrushRoller);
    store.LoadBrushFilesOld(&roller);
    EXPECT_EQ(store.Tips(0).Num(), 3);

    // The same package as a tip of a unified stroke is not read.
    calls = 0;
    CBrushInfo unified = BitmapBrush(L"pack.qvp");
    unified.SetType(BrushUnified);
    store.LoadBrushTipUnified(&unified, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(store.Tips(0).SM(0)->Image().Width(), 1);
}

TEST_F(BrushTextureTest, UnifiedTipsAndWhichSetsALoadTouches)
{
    WritePicture("bitmap/a.png", 6, 6, qRgba(0, 0, 0, 255));
    WritePicture("bitmap/b.png", 9, 4, qRgba(0, 0, 0, 255));
    WritePicture("texture/p.png", 7, 7, qRgba(0, 0, 0, 255));
    CBrushInfo b;
    b.SetType(BrushUnified);
    for (int s = 0; s < 3; ++s) {
        CBrushUnifiedStroke& st = b.m_unified.Stroke(s);
        st.SetEnabled(true);
        st.TipAlloc(0)->SetType(CBrushUnifiedTip::TypeBmp_);
        st.TipAlloc(0)->SetFile(L"a.png");
        st.TipAlloc(1)->SetType(CBrushUnifiedTip::TypeCircle_);
        st.TipAlloc(2)->SetType(CBrushUnifiedTip::TypeBmp_);
        st.TipAlloc(2)->SetFile(s == 2 ? L"b.png" : L"missing.png");
        st.m_textureFile = L"p.png";
    }
    store.LoadBrushFiles2(&b);
    EXPECT_EQ(store.Tips(2).SM(2)->Image().Width(), 9);
    EXPECT_EQ(store.Tips(0).SM(0)->Image().Width(), 6);
    EXPECT_EQ(store.Tips(0).SM(2)->Image().Width(), 1); // missing file: empty slot
    EXPECT_EQ(store.Texture(1).Width(), 7);

    // Stroke 2 off: LoadBrushFiles leaves its set, and textures are not reloaded.
    b.m_unified.Stroke(2).SetEnabled(false);
    b.m_unified.Stroke(2).TipAlloc(2)->SetFile(L"a.png");
    b.m_unified.Stroke(1).m_textureFile = L"none.png";
    store.LoadBrushFiles(&b);
    EXPECT_EQ(store.Tips(2).SM(2)->Image().Width(), 9);
    EXPECT_EQ(store.Texture(1).Width(), 7);
    // Loading every stroke's tips reloads the disabled one too.
    store.LoadBrushTipUnified(&b);
    EXPECT_EQ(store.Tips(2).SM(2)->Image().Width(), 6);
    // LoadBrushFiles2 reloads textures: the missing file resets stroke 1.
    store.LoadBrushFiles2(&b);
    EXPECT_TRUE(IsResetTexture(store.Texture(1)));
    EXPECT_EQ(b.m_unified.Stroke(1).Texture(), nullptr);
}

TEST_F(BrushTextureTest, NativeTextureGoesThroughItsReader)
{
    WriteBytes("texture/preset_canvas.qvp", QByteArray("doc"));
    CBrushInfo air;
    CVazavBrushPreset::SetPencil2(&air, L"pencil");
    // No reader installed: the stroke keeps no texture.
    store.LoadBrushFilesOld(&air);
    EXPECT_EQ(air.Stroke0().Texture(), nullptr);
    CVazavBrushResource::SetTextureReader([](CImage8& t, const QString&) {
        t.Resize(10, 3);
        t.Fill(TBpp8{200});
        return true;
    });
    store.LoadBrushFilesOld(&air);
    ASSERT_EQ(air.Stroke0().Texture(), &store.Texture(0));
    EXPECT_EQ(store.Texture(0).Width(), 10);
    EXPECT_EQ(store.Texture(0).PixelGet(5, 1).v, 200);
    // A reader that hands back an oversized texture is refused.
    CVazavBrushResource::SetTextureReader([](CImage8& t, const QString&) {
        return t.Resize(CVazavBrushResource::MAX_SIDE + 1, 1);
    });
    store.LoadBrushFilesOld(&air);
    EXPECT_EQ(air.Stroke0().Texture(), nullptr);
    EXPECT_TRUE(IsResetTexture(store.Texture(0)));
}

// The texture page of the editor offers PNG textures to old-style brushes and
// shows them; the brush must paint with the same paper when it becomes current
// again (another brush chosen, a restart, its list icon).
TEST_F(BrushTextureTest, OldStyleBrushKeepsItsPngTextureWhenItBecomesCurrent)
{
    WritePicture("texture/stripes.png", 6, 2, qRgba(0, 0, 0, 255));
    WritePicture("texture/PAPER.PNG", 6, 2, qRgba(0, 0, 0, 255));
    WriteBytes("texture/preset_canvas.qvp", QByteArray("doc"));
    // Like the real package reader, it reads nothing out of a PNG.
    CVazavBrushResource::SetTextureReader([](CImage8& t, const QString& path) {
        if (!path.endsWith(".qvp")) return false;
        t.Resize(10, 3);
        t.Fill(TBpp8{200});
        return true;
    });
    struct NCase {
        TBrushType type;
        const wchar_t* file;
        int width; // of the loaded texture; 0: the stroke has none
    };
    const NCase cases[] = {
        {BrushPen, L"stripes.png", 6},     {BrushAir, L"PAPER.PNG", 6},
        {BrushScatter, L"stripes.png", 6}, {BrushPen, L"preset_canvas.qvp", 10},
        {BrushPen, L"missing.png", 0},     {BrushBlur, L"stripes.png", 0}, // a blur takes no texture
    };
    using TLoad = void (CVazavBrushResource::*)(CBrushInfo*);
    for (TLoad load :
         {TLoad(&CVazavBrushResource::LoadBrushFiles), TLoad(&CVazavBrushResource::LoadBrushFiles2),
          TLoad(&CVazavBrushResource::LoadBrushFilesOld)}) {
        for (const NCase& c : cases) {
            SCOPED_TRACE(QString::fromWCharArray(c.file).toStdString() + " type " +
                         std::to_string(int(c.type)));
            CBrushInfo b = TextureBrush(c.file);
            b.SetType(c.type);
            (store.*load)(&b);
            if (c.width == 0) {
                EXPECT_EQ(b.Stroke0().Texture(), nullptr);
                EXPECT_TRUE(IsResetTexture(store.Texture(0)));
                continue;
            }
            ASSERT_EQ(b.Stroke0().Texture(), &store.Texture(0));
            EXPECT_EQ(b.Stroke0().Texture2(), &store.WorkingTexture(0));
            EXPECT_EQ(store.Texture(0).Width(), c.width);
            EXPECT_EQ(store.Texture(0).PixelGet(1, 1).v, c.width == 6 ? 255 : 200);
        }
    }
}

TEST_F(BrushTextureTest, BuiltInTipPicturesLoad)
{
    CVazavBrushPreset::InitImages();
    const char* names[] = {"bb_hirafude_rnd", "bb_leaf",   "bb_leaf2",     "bb_flower",     "bb_particle",
                           "bb_star",         "bb_star2",  "bb_star3",     "bb_stalk",      "bb_stalk2",
                           "bb_stalk3",       "bb_arrow",  "bb_ramen",     "bb_mistheron",  "bb_mistheron2",
                           "bb_mistheron3"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString path = QString(":/images_brush/%1.png").arg(name);
        ASSERT_TRUE(store.LoadBrushTipOld(path, BrushBitmap, 0));
        const CStrokeMaterial* m = store.Tips(0).SM(0);
        ASSERT_GT(m->Image().Width(), 8);
        // Some opaque shape and some clear ground in every picture.
        int inked = 0, clear = 0;
        for (int y = 0; y < m->Image().Height(); ++y)
            for (int x = 0; x < m->Image().Width(); ++x) {
                const int a = m->Image().PixelGet(x, y).a;
                inked += a > 128;
                clear += a == 0;
            }
        EXPECT_GT(inked, 10);
        EXPECT_GT(clear, 10);
    }
}

} // namespace
} // namespace zelk
