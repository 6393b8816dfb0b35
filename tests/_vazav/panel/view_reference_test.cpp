// The reference view: its empty grey document on a private core, the eyedropper over
// white, the path slots, pictures refused by their stated size before they are decoded,
// PNGs whose transparency key Qt's reader gets wrong read as the canvas reads them,
// native documents through the document road, and navigation that leaves the
// application's own records alone.
#include "_vazav/panel/view_reference.h"

#include "_vazav/brush/brush_align_grid.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "tests/zelk/codec/codec_test_util.h"
#include "tests/zelk/core/qt_test_app.h"
#include "zelk/core/image.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>

#include <cmath>
#include <string>

namespace {

using namespace zelk;

constexpr uint32_t kGrey = 0xFF707070u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct ReferenceViewTest : ::testing::Test {
    void SetUp() override
    {
        test::QtTestApplication();
        ASSERT_TRUE(dir.isValid());
        view.Canvas()->OnResize(200, 200);
    }
    std::wstring File(const char* name) const { return (dir.path() + "/" + name).toStdWString(); }
    const CVazavEngine& Doc() const { return view.Canvas()->Engine(); }
    CVazavEngine& Core() { return *view.Canvas()->Core(); }
    // The client point over the centre of image pixel (ix, iy).
    void ClientOf(int ix, int iy, int& x, int& y) const
    {
        double cx = 0, cy = 0;
        view.Canvas()->View()->ImageToClient(ix + 0.5, iy + 0.5, cx, cy);
        x = int(std::floor(cx));
        y = int(std::floor(cy));
    }

    QTemporaryDir dir;
    CVazavReferenceView view;
};

// A PNG of the signature and an IHDR chunk stating w x h (RGBA, 8 bits) with its CRC,
// then IEND: the header is well formed, the pixels are missing.
QByteArray PngHeaderOnly(uint32_t w, uint32_t h)
{
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray c;
        uchar len[4];
        qToBigEndian<quint32>(quint32(data.size()), len);
        c.append(reinterpret_cast<const char*>(len), 4);
        QByteArray body = QByteArray(type, 4) + data;
        c.append(body);
        uchar crc[4];
        qToBigEndian<quint32>(
            quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc);
        c.append(reinterpret_cast<const char*>(crc), 4);
        return c;
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(w, reinterpret_cast<uchar*>(ihdr.data()));
    qToBigEndian<quint32>(h, reinterpret_cast<uchar*>(ihdr.data()) + 4);
    ihdr[8] = 8;
    ihdr[9] = 6;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", QByteArray());
}

bool WriteBytes(const std::wstring& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdWString(path));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Peak resident memory of the process so far, in KiB.
long PeakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Opaque red, half-transparent red, transparent and opaque blue in a row.
QImage FourPixels()
{
    QImage image(4, 1, QImage::Format_ARGB32);
    const QRgb row[4] = {0xFFFF0000u, 0x80FF0000u, 0x00000000u, 0xFF0000FFu};
    for (int x = 0; x < 4; ++x) image.setPixel(x, 0, row[x]);
    return image;
}

TEST_F(ReferenceViewTest, StartsAsAGreySquareOnItsOwnRecords)
{
    EXPECT_EQ(Doc().Width(), 100);
    EXPECT_EQ(Doc().Height(), 100);
    EXPECT_FALSE(Doc().TransparentBG());
    for (int y : {0, 57, 99})
        for (int x : {0, 31, 99}) EXPECT_EQ(Core().PixelGet(x, y).argb, kGrey) << x << "," << y;
    EXPECT_TRUE(view.Manager().Tool()->IsView());
    EXPECT_FALSE(view.Manager().System()->Grid().Enabled());
    EXPECT_FALSE(view.Manager().System()->Grid().PixelGrid());
    EXPECT_FALSE(view.Manager().System()->Ruler());
    EXPECT_EQ(view.Paths().size(), size_t(CVazavReferenceView::SLOT_COUNT));
    EXPECT_FALSE(view.HasImage());
    EXPECT_EQ(view.ZoomStep(), 1.2);
}

// Each picked pixel is the picture's composite laid over white by hand: a channel c at
// alpha a gives c a / 255 + 255 (255 - a) / 255.
TEST_F(ReferenceViewTest, EyedropperLaysThePictureOverWhite)
{
    const std::wstring png = File("four.png");
    ASSERT_TRUE(FourPixels().save(QString::fromStdWString(png), "PNG"));
    ASSERT_TRUE(view.LoadPicture(png));
    view.SetPath(0, png);
    ASSERT_EQ(Doc().Width(), 4);
    ASSERT_EQ(Doc().Height(), 1);

    struct Case {
        int ix;
        uint32_t want;
    };
    const Case cases[] = {
        {0, 0xFFFF0000u},
        // Green and blue: 255 * 127 / 255 = 127.
        {1, 0xFFFF7F7Fu},
        {2, kWhite},
        {3, 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        ClientOf(c.ix, 0, x, y);
        TBpp32 got = MakeBpp32(0);
        EXPECT_TRUE(view.OnSpoit(got, x, y)) << c.ix;
        EXPECT_EQ(got.argb, c.want) << "pixel " << c.ix;
    }
    // Above the one-row picture, and left of it: outside, white.
    int x = 0, y = 0;
    ClientOf(0, 0, x, y);
    for (const auto& p : {std::pair<int, int>(x, y - 40), std::pair<int, int>(0, 0), {x - 30, y}}) {
        TBpp32 got = MakeBpp32(0);
        EXPECT_FALSE(view.OnSpoit(got, p.first, p.second)) << p.first << "," << p.second;
        EXPECT_EQ(got.argb, kWhite);
    }
}

TEST_F(ReferenceViewTest, EyedropperTakesNothingFromTheEmptyView)
{
    TBpp32 got = MakeBpp32(0);
    EXPECT_FALSE(view.OnSpoit(got, 100, 100));
    EXPECT_EQ(got.argb, kWhite);
}

TEST_F(ReferenceViewTest, ClearEmptiesOnlyTheCurrentSlotAndRestoresTheGreySquare)
{
    const std::wstring png = File("four.png");
    ASSERT_TRUE(FourPixels().save(QString::fromStdWString(png), "PNG"));
    ASSERT_TRUE(view.LoadPicture(png));
    for (int i = 0; i < CVazavReferenceView::SLOT_COUNT; ++i) view.SetPath(i, L"/p/" + std::to_wstring(i));
    view.SetPath(-1, L"/never");
    view.SetPath(CVazavReferenceView::SLOT_COUNT, L"/never");

    view.Clear();
    EXPECT_FALSE(view.HasImage());
    EXPECT_EQ(view.Path(0), L"");
    for (int i = 1; i < CVazavReferenceView::SLOT_COUNT; ++i)
        EXPECT_EQ(view.Path(i), L"/p/" + std::to_wstring(i));
    EXPECT_EQ(view.Path(CVazavReferenceView::SLOT_COUNT), L"");
    EXPECT_EQ(Doc().Width(), 100);
    EXPECT_EQ(Doc().Height(), 100);
    EXPECT_EQ(Core().PixelGet(2, 0).argb, kGrey);
}

// Each file must leave the document as it was, and none may make the process take
// the memory its stated size would need (100000 x 100000 x 4 bytes is 40 GB).
TEST_F(ReferenceViewTest, PicturesOutsideTheSidesOrDamagedAreRefused)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray wide, tall;
    {
        QImage w(32761, 1, QImage::Format_ARGB32), t(1, 32761, QImage::Format_ARGB32);
        w.fill(0xFF00FF00u);
        t.fill(0xFF00FF00u);
        QBuffer wb(&wide), tb(&tall);
        ASSERT_TRUE(wb.open(QIODevice::WriteOnly) && w.save(&wb, "PNG"));
        ASSERT_TRUE(tb.open(QIODevice::WriteOnly) && t.save(&tb, "PNG"));
    }
    QByteArray good;
    {
        QBuffer b(&good);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly) && FourPixels().save(&b, "PNG"));
    }
    const Case cases[] = {
        {"huge.png", PngHeaderOnly(100000, 100000)},
        {"wide.png", wide},
        {"tall.png", tall},
        {"zero.png", PngHeaderOnly(0, 5)},
        {"header_only.png", PngHeaderOnly(4, 1)},
        {"cut.png", good.left(good.size() - 20)},
        {"text.png", QByteArray("not a picture at all")},
        {"empty.jpg", QByteArray()},
    };
    const long before = PeakKiB();
    for (const Case& c : cases) {
        const std::wstring path = File(c.name);
        ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.name;
        EXPECT_FALSE(view.LoadPicture(path)) << c.name;
        EXPECT_EQ(Doc().Width(), 100) << c.name;
        EXPECT_EQ(Core().PixelGet(50, 50).argb, kGrey) << c.name;
    }
    EXPECT_FALSE(view.LoadPicture(File("missing.png")));
    EXPECT_LT(PeakKiB() - before, 64 * 1024) << "KiB taken while refusing";
}

// Each file is two pixels: the left one the file's transparency key, the right one an
// opaque colour of the same high bytes whose 16-bit parts are exact multiples of 257,
// so it has one 8-bit value: a reader that keys on the high bytes alone, or not at
// all, picks something else than white and that colour.
TEST_F(ReferenceViewTest, PngTransparencyKeysReadAsTheCanvasReadsThem)
{
    using test::NBytes;
    using test::NPngBuilder;
    const NBytes rgbKey = {0x13, 0x34, 0x57, 0x78, 0x9A, 0xBC};
    const NBytes rgbNear = {0x13, 0x13, 0x57, 0x57, 0x9A, 0x9A};
    auto rgb16 = [&](int interlace) {
        // Interlaced, the two pixels of one row fall into passes 1 and 6, one each.
        NBytes raw = {0};
        raw.insert(raw.end(), rgbKey.begin(), rgbKey.end());
        if (interlace) raw.push_back(0);
        raw.insert(raw.end(), rgbNear.begin(), rgbNear.end());
        return NPngBuilder()
            .Ihdr(2, 1, 16, 2, interlace)
            .Chunk("tRNS", rgbKey)
            .Idat(test::Deflate(raw))
            .Iend()
            .bytes;
    };
    struct Case {
        const char* name;
        NBytes bytes;
        uint32_t right;
    };
    const Case cases[] = {
        {"rgb16.png", rgb16(0), 0xFF13579Au},
        {"rgb16_interlaced.png", rgb16(1), 0xFF13579Au},
        {"grey16.png",
         NPngBuilder()
             .Ihdr(2, 1, 16, 0)
             .Chunk("tRNS", {0x12, 0x34})
             .Idat(test::Deflate({0, 0x12, 0x34, 0x12, 0x12}))
             .Iend()
             .bytes,
         0xFF121212u},
        {"palette.png",
         NPngBuilder()
             .Ihdr(2, 1, 8, 3)
             .Chunk("PLTE", {0x13, 0x57, 0x9A, 0x13, 0x57, 0x9A})
             .Chunk("tRNS", {0x00})
             .Idat(test::Deflate({0, 0, 1}))
             .Iend()
             .bytes,
         0xFF13579Au},
    };
    for (const Case& c : cases) {
        const std::wstring path = File(c.name);
        ASSERT_TRUE(test::WriteBytes(QString::fromStdWString(path).toStdString(), c.bytes)) << c.name;
        ASSERT_TRUE(view.LoadPicture(path)) << c.name;
        view.SetPath(0, path);
        ASSERT_EQ(Doc().Width(), 2) << c.name;
        const uint32_t want[2] = {kWhite, c.right};
        for (int ix = 0; ix < 2; ++ix) {
            int x = 0, y = 0;
            ClientOf(ix, 0, x, y);
            TBpp32 got = MakeBpp32(0);
            EXPECT_TRUE(view.OnSpoit(got, x, y)) << c.name << " pixel " << ix;
            EXPECT_EQ(got.argb, want[ix]) << c.name << " pixel " << ix;
        }
    }
}

TEST_F(ReferenceViewTest, PictureAtTheLargestSideIsTaken)
{
    QImage edge(32760, 1, QImage::Format_ARGB32);
    edge.fill(0xFF123456u);
    const std::wstring path = File("edge.png");
    ASSERT_TRUE(edge.save(QString::fromStdWString(path), "PNG"));
    ASSERT_TRUE(view.LoadPicture(path));
    EXPECT_EQ(Doc().Width(), 32760);
    EXPECT_EQ(Doc().Height(), 1);
    EXPECT_EQ(Core().PixelGet(32759, 0).argb, 0xFF123456u);
}

TEST_F(ReferenceViewTest, NativeDocumentsComeThroughTheDocumentRoad)
{
    const std::wstring qvp = File("doc.qvp");
    {
        HeronManager other;
        HeronCanvas source(&other);
        source.Initialize(30, 20, 600);
        source.Core()->LayerAt(0)->Img32().Fill(MakeBpp32(0xFF2040A0u));
        source.Core()->LayerAt(0)->OnUpdate(true);
        ASSERT_TRUE(HeronDocument::Save(source, qvp, THeronSaveFormat::Qvp).Ok());
    }
    view.SetRot(1.0);
    ASSERT_TRUE(view.LoadDocument(qvp).Ok());
    EXPECT_EQ(Doc().Width(), 30);
    EXPECT_EQ(Doc().Height(), 20);
    EXPECT_EQ(Core().PixelGet(10, 10).argb, 0xFF2040A0u);
    EXPECT_EQ(view.Rot(), 0.0);

    const std::wstring bad = File("bad.qvp");
    ASSERT_TRUE(WriteBytes(bad, QByteArray(300, 'x')));
    EXPECT_FALSE(view.LoadDocument(bad).Ok());
    EXPECT_EQ(Doc().Width(), 30);
    EXPECT_EQ(Core().PixelGet(10, 10).argb, 0xFF2040A0u);
}

// A picture is shown unturned and fitted into the view: the long side fills it.
TEST_F(ReferenceViewTest, LoadingFitsAndUnturns)
{
    QImage wide(400, 100, QImage::Format_ARGB32);
    wide.fill(0xFF000000u);
    const std::wstring path = File("wide.png");
    ASSERT_TRUE(wide.save(QString::fromStdWString(path), "PNG"));
    view.SetRot(2.0);
    ASSERT_TRUE(view.LoadPicture(path));
    EXPECT_EQ(view.Rot(), 0.0);
    double left = 0, top = 0, right = 0, bottom = 0;
    view.Canvas()->View()->ImageToClient(0, 0, left, top);
    view.Canvas()->View()->ImageToClient(400, 100, right, bottom);
    EXPECT_NEAR(right - left, 200.0, 2.0);
    EXPECT_NEAR(bottom - top, 50.0, 2.0);
    EXPECT_NEAR((left + right) / 2, 100.0, 1.0);
    EXPECT_NEAR((top + bottom) / 2, 100.0, 1.0);
}

// Pan, wheel and zoom steps move this view only: the application's tool, grid and
// wheel option, and its documents, stay as they were.
TEST_F(ReferenceViewTest, NavigationMovesOnlyThisView)
{
    HM()->Tool()->SetBrushPen();
    HM()->System()->Grid().SetEnabled(true);
    HeronData* held[HeronManager::DATA_MAX];
    for (int i = 0; i < HeronManager::DATA_MAX; ++i) held[i] = HM()->Slot(i);
    const std::wstring png = File("four.png");
    ASSERT_TRUE(FourPixels().save(QString::fromStdWString(png), "PNG"));
    ASSERT_TRUE(view.LoadPicture(png));

    double x0 = 0, y0 = 0;
    view.Canvas()->View()->ImageToClient(2, 0.5, x0, y0);
    // A move reports whether the button was down when it came.
    EXPECT_FALSE(view.OnMouseMove(100, 100));
    view.OnMouseDown(100, 100);
    EXPECT_TRUE(view.OnMouseMove(110, 105));
    EXPECT_TRUE(view.OnMouseMove(120, 110));
    view.OnMouseUp(120, 110);
    double x1 = 0, y1 = 0;
    view.Canvas()->View()->ImageToClient(2, 0.5, x1, y1);
    EXPECT_NEAR(x1 - x0, 20.0, 0.5);
    EXPECT_NEAR(y1 - y0, 10.0, 0.5);

    const double zoom = view.Canvas()->View()->Info()->Zoom();
    // As on a canvas, the wheel turned towards the user zooms in, away zooms out, a
    // step per 120 units.
    view.OnMouseWheel(-60);
    EXPECT_EQ(view.Canvas()->View()->Info()->Zoom(), zoom);
    view.OnMouseWheel(-60);
    EXPECT_GT(view.Canvas()->View()->Info()->Zoom(), zoom);
    view.OnMouseWheel(120);
    view.OnMouseWheel(120);
    EXPECT_LT(view.Canvas()->View()->Info()->Zoom(), zoom);
    view.OnZoomIn();
    view.OnZoomIn();
    view.OnZoomIn();
    EXPECT_GT(view.Canvas()->View()->Info()->Zoom(), zoom);
    view.OnZoomInit();
    EXPECT_NEAR(view.Canvas()->View()->Info()->Zoom(), zoom, 1e-9);

    EXPECT_TRUE(HM()->Tool()->IsBrushPen());
    EXPECT_TRUE(HM()->System()->Grid().Enabled());
    EXPECT_TRUE(view.Manager().Tool()->IsView());
    for (int i = 0; i < HeronManager::DATA_MAX; ++i) EXPECT_EQ(HM()->Slot(i), held[i]) << i;
    HM()->System()->Grid().SetEnabled(false);
}

} // namespace
