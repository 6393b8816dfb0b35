// Documents reach the engine and leave it only through the facade: a PSD made by an
// outside program opens, the recorded pen stroke draws on it through the brush input
// thread, and what is saved from it reopens with the same pixels. Failed, cancelled
// and refused calls say so and leave the files and the document as they were.
// Pixels are compared through the facade's own flat export, read back with Qt.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/heron/heron_bench.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "bench/stroke_file.h"
#include "tests/zelk/codec/bounded_child.h"
#include "tests/zelk/codec/codec_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace zelk {
namespace {

constexpr int kSide = 4096;
constexpr int kView = 1024;
// The fixture: an opaque blue canvas with a red rectangle, as the outside program draws it.
const QRgb kBlue = qRgb(0x33, 0x66, 0xcc);
const QRgb kRed = qRgb(0xff, 0x00, 0x00);

std::vector<NStrokeEvent> Recorded()
{
    std::vector<NStrokeEvent> out;
    for (const auto& e : bench::LoadRecordedStroke(MH_STROKE_FILE_DEFAULT))
        out.push_back({e.x, e.y, e.pressure});
    return out;
}

CBrushInfo Pen()
{
    CBrushInfo pen;
    pen.SetPen();
    pen.SetSize(24, true);
    return pen;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class FrontDoor : public ::testing::Test {
protected:
    QTemporaryDir dir;

    std::wstring Path(const char* name) const
    {
        return dir.filePath(QString::fromLatin1(name)).toStdWString();
    }
    QString QPath(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The canvas flattened on white through the facade's PNG export, read back.
    QImage Flat(HeronCanvas& canvas, const char* name = "flat.png")
    {
        NHeronExportOptions opaque;
        opaque.transparent = false;
        const NHeronFileResult r = HeronDocument::Export(canvas, Path(name), THeronSaveFormat::Png, opaque);
        EXPECT_TRUE(r.Ok()) << r.message.toStdString();
        return QImage(QPath(name)).convertToFormat(QImage::Format_ARGB32);
    }

    // The blue and red fixture, written by ImageMagick.
    bool MakeFixturePsd(const char* name, int side)
    {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const std::string command =
            "/usr/bin/convert-im6.q16 -size " + size +
            " xc:'#3366cc' -fill '#ff0000' -draw 'rectangle 200,300 1199,899' -depth 8 '" +
            QPath(name).toStdString() + "' 2>/dev/null";
        return std::system(command.c_str()) == 0 && QFile::exists(QPath(name));
    }
};

TEST_F(FrontDoor, APsdOpensTakesTheRecordedStrokeAndEverySaveReopensWithTheSamePixels)
{
    const std::vector<NStrokeEvent> stroke = Recorded();
    ASSERT_GT(stroke.size(), 100u) << "no recorded stroke at " << MH_STROKE_FILE_DEFAULT;
    ASSERT_TRUE(MakeFixturePsd("fixture.psd", kSide));

    NStrokeRoad road(kSide, kSide, kView, kView, Pen());
    NHeronFileResult r = HeronDocument::Open(road.Canvas(), Path("fixture.psd"));
    ASSERT_TRUE(r.Ok()) << r.message.toStdString();
    EXPECT_TRUE(r.damagedLayers.isEmpty());

    const QImage opened = Flat(road.Canvas());
    ASSERT_EQ(opened.size(), QSize(kSide, kSide));
    EXPECT_EQ(opened.pixel(10, 10), kBlue);
    EXPECT_EQ(opened.pixel(200, 300), kRed);
    EXPECT_EQ(opened.pixel(1199, 899), kRed);
    EXPECT_EQ(opened.pixel(1200, 900), kBlue);
    EXPECT_EQ(opened.pixel(4095, 4095), kBlue);

    // Through the brush input thread, as a pen on the window sends it.
    road.Replay(stroke, true);
    const QImage drawn = Flat(road.Canvas(), "drawn.png");
    ASSERT_EQ(drawn.size(), QSize(kSide, kSide));
    // The stroke passes its first sample and leaves the far corner and the rectangle alone.
    const NStrokeEvent first = stroke.front();
    EXPECT_NE(drawn.pixel(int(first.x), int(first.y)), kBlue);
    EXPECT_EQ(drawn.pixel(10, 10), kBlue);
    EXPECT_EQ(drawn.pixel(700, 600), kRed);
    int64_t changed = 0;
    for (int y = 0; y < kSide; y += 4)
        for (int x = 0; x < kSide; x += 4) changed += drawn.pixel(x, y) != opened.pixel(x, y);
    EXPECT_GT(changed, 2000);

    struct NSave {
        const char* name;
        THeronSaveFormat format;
    };
    const NSave saves[] = {{"saved.qvp", THeronSaveFormat::Qvp},
                           {"fast.qvp", THeronSaveFormat::QvpFast},
                           {"saved.psd", THeronSaveFormat::Psd}};
    for (const NSave& s : saves) {
        r = HeronDocument::Save(road.Canvas(), Path(s.name), s.format);
        ASSERT_TRUE(r.Ok()) << s.name << ": " << r.message.toStdString();
    }
    // A second window of the same program opens each file into a document of its own.
    HeronCanvas other(&road.Manager());
    other.OnResize(kView, kView);
    for (const NSave& s : saves) {
        r = HeronDocument::Open(other, Path(s.name));
        ASSERT_TRUE(r.Ok()) << s.name << ": " << r.message.toStdString();
        EXPECT_TRUE(r.damagedLayers.isEmpty()) << s.name;
        EXPECT_TRUE(Flat(other, "reopened.png") == drawn) << s.name;
    }
    // A fast save over the package it came from keeps the pixels too.
    r = HeronDocument::Save(other, Path("saved.psd.qvp"), THeronSaveFormat::Qvp);
    ASSERT_TRUE(r.Ok());
    r = HeronDocument::Save(other, Path("saved.psd.qvp"), THeronSaveFormat::QvpFast);
    ASSERT_TRUE(r.Ok()) << r.message.toStdString();
    r = HeronDocument::Open(road.Canvas(), Path("saved.psd.qvp"));
    ASSERT_TRUE(r.Ok()) << r.message.toStdString();
    EXPECT_TRUE(Flat(road.Canvas(), "again.png") == drawn);
}

// A small saved document, the road's canvas holding it.
class FrontDoorSmall : public FrontDoor {
protected:
    static constexpr int kSmall = 160;
    NStrokeRoad road{kSmall, kSmall, kSmall, kSmall, Pen()};
    QImage before;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(MakeFixturePsd("small.psd", kSmall));
        ASSERT_TRUE(HeronDocument::Open(road.Canvas(), Path("small.psd")).Ok());
        road.Replay({{20, 20, 0.8}, {80, 60, 0.9}, {140, 40, 0.7}}, false);
        ASSERT_TRUE(HeronDocument::Save(road.Canvas(), Path("good.qvp"), THeronSaveFormat::Qvp).Ok());
        before = Flat(road.Canvas(), "before.png");
        ASSERT_EQ(before.size(), QSize(kSmall, kSmall));
    }
    bool Unchanged() { return Flat(road.Canvas(), "after.png") == before; }
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
};

TEST_F(FrontDoorSmall, ADamagedOrMissingFileFailsToOpenAndTheDocumentStays)
{
    const QByteArray good = Bytes(QPath("good.qvp"));
    const QByteArray psd = Bytes(QPath("small.psd"));
    ASSERT_GT(good.size(), 200);
    ASSERT_GT(psd.size(), 200);
    QByteArray hugeXml = good;
    // The header's XML size (bytes 12..15, little-endian) far past the file.
    hugeXml[12] = char(0xff);
    hugeXml[13] = char(0xff);
    hugeXml[14] = char(0xff);
    hugeXml[15] = char(0x70);
    // Every byte of the XML part (its size at bytes 12..15) no XML at all.
    QByteArray badXml = good;
    const uint32_t xmlSize = uint32_t(uint8_t(good[12])) | uint32_t(uint8_t(good[13])) << 8 |
                             uint32_t(uint8_t(good[14])) << 16 | uint32_t(uint8_t(good[15])) << 24;
    ASSERT_LT(20 + qint64(xmlSize), good.size());
    for (uint32_t i = 0; i < xmlSize; ++i) badXml[int(20 + i)] = 'x';
    QByteArray psdHuge = psd;
    // Height and width (bytes 14..21) of 2^31 - 1.
    for (int i = 14; i < 22; ++i) psdHuge[i] = char(i % 4 == 2 ? 0x7f : 0xff);
    struct NDamage {
        const char* name;
        QByteArray bytes;
        THeronFileCode want;
    };
    const NDamage cases[] = {
        {"truncated.qvp", good.left(good.size() / 2), THeronFileCode::ReadFailed},
        {"header.qvp", good.left(19), THeronFileCode::ReadFailed},
        {"sizes.qvp", hugeXml, THeronFileCode::ReadFailed},
        {"xml.qvp", badXml, THeronFileCode::Damaged},
        {"truncated.psd", psd.left(psd.size() / 3), THeronFileCode::ReadFailed},
        {"huge.psd", psdHuge, THeronFileCode::ReadFailed},
        {"empty.png", QByteArray(), THeronFileCode::ReadFailed},
        {"text.png", QByteArray("not a picture at all"), THeronFileCode::ReadFailed},
    };
    for (const NDamage& k : cases) {
        ASSERT_TRUE(WriteBytes(QPath(k.name), k.bytes));
        const NHeronFileResult r = HeronDocument::Open(road.Canvas(), Path(k.name));
        EXPECT_FALSE(r.Ok()) << k.name;
        EXPECT_EQ(r.code, k.want) << k.name;
        if (k.want == THeronFileCode::Damaged) {
            EXPECT_EQ(r.detail, 601) << k.name;
        }
        EXPECT_FALSE(r.message.isEmpty()) << k.name;
        EXPECT_TRUE(Unchanged()) << k.name;
    }
    const NHeronFileResult missing = HeronDocument::Open(road.Canvas(), Path("none.qvp"));
    EXPECT_EQ(missing.code, THeronFileCode::ReadFailed);
    EXPECT_TRUE(Unchanged());
}

TEST_F(FrontDoorSmall, ASaveThatCannotWriteReportsFailureInEveryFormat)
{
    const THeronSaveFormat formats[] = {THeronSaveFormat::Qvp, THeronSaveFormat::QvpFast,
                                        THeronSaveFormat::Psd, THeronSaveFormat::PsdCmyk,
                                        THeronSaveFormat::Png, THeronSaveFormat::Apng};
    const QStringList entries = Entries();
    for (THeronSaveFormat f : formats) {
        const NHeronFileResult r = HeronDocument::Save(road.Canvas(), Path("no-folder/doc.file"), f);
        EXPECT_EQ(r.code, THeronFileCode::WriteFailed) << int(f);
        EXPECT_FALSE(r.message.isEmpty()) << int(f);
    }
    EXPECT_FALSE(QDir(QPath("no-folder")).exists());
    EXPECT_EQ(Entries(), entries);
}

TEST_F(FrontDoorSmall, AFastSaveOntoAnotherDocumentsFileWritesEveryLayer)
{
    // A second document of the same layers, drawn on further, in a file of its own.
    road.Replay({{30, 120, 0.9}, {130, 130, 0.9}}, false);
    ASSERT_TRUE(HeronDocument::Save(road.Canvas(), Path("other.qvp"), THeronSaveFormat::Qvp).Ok());
    ASSERT_FALSE(Flat(road.Canvas(), "other.png") == before);

    // The first document, unchanged since it was opened, fast-saved over the second's file:
    // none of the second's pixels may stand in for its layers.
    HeronCanvas other(&road.Manager());
    other.OnResize(kSmall, kSmall);
    ASSERT_TRUE(HeronDocument::Open(other, Path("good.qvp")).Ok());
    const NHeronFileResult r = HeronDocument::Save(other, Path("other.qvp"), THeronSaveFormat::QvpFast);
    ASSERT_TRUE(r.Ok()) << r.message.toStdString();
    ASSERT_TRUE(HeronDocument::Open(road.Canvas(), Path("other.qvp")).Ok());
    EXPECT_TRUE(Unchanged());
}

TEST_F(FrontDoorSmall, AnExportThroughAHardLinkReachesEveryNameAndKeepsTheMode)
{
    ASSERT_TRUE(WriteBytes(QPath("picture.png"), "the old file"));
    ASSERT_EQ(::chmod(QPath("picture.png").toLocal8Bit().constData(), 0640), 0);
    ASSERT_EQ(
        ::link(QPath("picture.png").toLocal8Bit().constData(), QPath("other.png").toLocal8Bit().constData()),
        0);
    const NHeronFileResult r = HeronDocument::Save(road.Canvas(), Path("picture.png"), THeronSaveFormat::Png);
    ASSERT_TRUE(r.Ok()) << r.message.toStdString();
    struct stat a {
    }, b{};
    ASSERT_EQ(::stat(QPath("picture.png").toLocal8Bit().constData(), &a), 0);
    ASSERT_EQ(::stat(QPath("other.png").toLocal8Bit().constData(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_mode & 07777, 0640u);
    EXPECT_TRUE(QImage(QPath("other.png")).convertToFormat(QImage::Format_ARGB32) == before);
}

TEST_F(FrontDoorSmall, AStoppedExportLeavesTheOldFileAndNoTemporary)
{
    ASSERT_TRUE(WriteBytes(QPath("movie.png"), "the old file"));
    const QStringList entries = Entries();
    int asked = 0;
    const NHeronFileResult r = HeronDocument::Save(road.Canvas(), Path("movie.png"), THeronSaveFormat::Apng,
                                                   [&](int, int) { return ++asked < 1; });
    EXPECT_EQ(r.code, THeronFileCode::Cancelled);
    EXPECT_GE(asked, 1);
    EXPECT_EQ(Bytes(QPath("movie.png")), QByteArray("the old file"));
    EXPECT_EQ(Entries(), entries);

    // Going on to the end writes a one-frame animation whose picture is the canvas.
    const NHeronFileResult done = HeronDocument::Save(road.Canvas(), Path("movie.png"),
                                                      THeronSaveFormat::Apng, [](int, int) { return true; });
    ASSERT_TRUE(done.Ok()) << done.message.toStdString();
    const QImage movie = QImage(QPath("movie.png")).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(movie == before);
}

TEST_F(FrontDoorSmall, EveryCallIsRefusedWhileTheBrushThreadOrAStrokeHoldsTheCanvas)
{
    // The stroke in SetUp ran at once; this one goes through the thread and latches it on.
    road.Replay({{30, 30, 0.5}, {40, 40, 0.5}, {50, 30, 0.5}}, true);
    before = Flat(road.Canvas(), "before.png");
    const QStringList entries = Entries();
    const QByteArray good = Bytes(QPath("good.qvp"));
    auto all = [&]() {
        std::vector<THeronFileCode> codes;
        codes.push_back(HeronDocument::Save(road.Canvas(), Path("good.qvp"), THeronSaveFormat::Qvp).code);
        codes.push_back(HeronDocument::Save(road.Canvas(), Path("new.psd"), THeronSaveFormat::Psd).code);
        codes.push_back(HeronDocument::Open(road.Canvas(), Path("small.psd")).code);
        codes.push_back(HeronDocument::Import(road.Canvas(), Path("before.png")).code);
        int edits = 0;
        const THeronGuard guard = road.Canvas().RunEdit([&](CVazavEditContext&) { ++edits; });
        EXPECT_EQ(guard, THeronGuard::Refused);
        EXPECT_EQ(edits, 0);
        return codes;
    };
    const std::vector<THeronFileCode> refused(4, THeronFileCode::Refused);

    HeronCanvasThread& t = road.Thread();
    t.SetPause(true);
    t.OnTouchPress(60, 60, 0.5, 5, HeronCanvas::TouchMouse);
    ASSERT_TRUE(road.Canvas().GuiRefused());
    EXPECT_EQ(all(), refused);
    t.OnTouchRelease(60, 60, 0, 5, HeronCanvas::TouchMouse);
    t.SetPause(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (t.Processing() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(t.Processing());

    // A button held on the canvas itself, the thread idle.
    road.Canvas().OnTouchPress(70, 70, 0.5, 6, HeronCanvas::TouchMouse);
    ASSERT_TRUE(road.Canvas().MouseDown());
    EXPECT_EQ(all(), refused);
    road.Canvas().OnTouchRelease(70, 70, 0, 6, HeronCanvas::TouchMouse);
    ASSERT_FALSE(road.Canvas().MouseDown());

    EXPECT_EQ(Bytes(QPath("good.qvp")), good);
    EXPECT_EQ(Entries(), entries);
    // Idle: the same calls run.
    EXPECT_TRUE(HeronDocument::Save(road.Canvas(), Path("good.qvp"), THeronSaveFormat::Qvp).Ok());
    EXPECT_EQ(road.Canvas().RunEdit([](CVazavEditContext&) {}), THeronGuard::Done);
}

TEST_F(FrontDoorSmall, AFileCallFromInsideAnotherOnesProgressIsRefused)
{
    HeronCanvas other(&road.Manager());
    other.Initialize(16, 16, Layer32Bpp, 72);
    std::vector<THeronFileCode> inner;
    const NHeronFileResult r =
        HeronDocument::Save(road.Canvas(), Path("outer.png"), THeronSaveFormat::Apng, [&](int, int) {
            inner.push_back(HeronDocument::Save(other, Path("inner.qvp"), THeronSaveFormat::Qvp).code);
            return true;
        });
    ASSERT_TRUE(r.Ok()) << r.message.toStdString();
    ASSERT_FALSE(inner.empty());
    for (THeronFileCode code : inner) EXPECT_EQ(code, THeronFileCode::Refused);
    EXPECT_FALSE(QFile::exists(QPath("inner.qvp")));
    // Once the outer call has ended the road is free again.
    EXPECT_TRUE(HeronDocument::Save(other, Path("inner.qvp"), THeronSaveFormat::Qvp).Ok());
}

TEST_F(FrontDoorSmall, APictureImportsAsANewLayerAtTheTopLeft)
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(qRgb(0x10, 0xa0, 0x20));
    ASSERT_TRUE(picture.save(QPath("patch.png")));
    const NHeronFileResult r = HeronDocument::Import(road.Canvas(), Path("patch.png"));
    ASSERT_TRUE(r.Ok()) << r.message.toStdString();
    const QImage after = Flat(road.Canvas(), "after.png");
    for (int y = 0; y < kSmall; y += 3)
        for (int x = 0; x < kSmall; x += 3) {
            const QRgb want = x < 40 && y < 30 ? qRgb(0x10, 0xa0, 0x20) : before.pixel(x, y);
            ASSERT_EQ(after.pixel(x, y), want) << x << "," << y;
        }
    // One undo step takes it back.
    road.Canvas().OnUndo();
    EXPECT_TRUE(Unchanged());

    ASSERT_TRUE(WriteBytes(QPath("bad.png"), "\x89PNG\r\n\x1a\n broken"));
    EXPECT_EQ(HeronDocument::Import(road.Canvas(), Path("bad.png")).code, THeronFileCode::ReadFailed);
    EXPECT_TRUE(Unchanged());
}

// Layers brought in from a file are an edit of the document like any other: closing it
// afterwards must ask, or they are lost. A package's layers and a picture alike.
TEST_F(FrontDoorSmall, LayersAddedFromAPictureOrAPackageMarkTheDocumentChanged)
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(qRgb(0x10, 0xa0, 0x20));
    ASSERT_TRUE(picture.save(QPath("patch.png")));
    using TAdd = NHeronFileResult (*)(HeronCanvas&, const std::wstring&, const THeronProgress&);
    const struct {
        const char* file;
        TAdd add;
    } cases[] = {{"patch.png", &HeronDocument::Import}, {"good.qvp", &HeronDocument::Append}};
    CVazavEngine& e = *road.Canvas().Core();
    for (const auto& c : cases) {
        // As the window leaves it after a save.
        e.Save();
        const int layers = e.LayerNum();
        const NHeronFileResult r = c.add(road.Canvas(), Path(c.file), {});
        ASSERT_TRUE(r.Ok()) << c.file << ": " << r.message.toStdString();
        EXPECT_GT(e.LayerNum(), layers) << c.file;
        EXPECT_TRUE(e.IsEdit()) << c.file;
    }
}

TEST_F(FrontDoorSmall, OpeningIntoADocumentAnotherWindowShowsIsRefused)
{
    HeronCanvas second(&road.Manager(), road.Canvas().Data());
    const NHeronFileResult r = HeronDocument::Open(second, Path("good.qvp"));
    EXPECT_EQ(r.code, THeronFileCode::Shared);
    EXPECT_TRUE(Unchanged());
}

// ---- pictures of other programs ----

// A valid 6 x 4 PNG of Qt's with a text chunk ahead of the image data, as bytes.
test::NBytes QtPng()
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(qRgb(0x20, 0x80, 0x40));
    image.setText(QStringLiteral("Comment"), QStringLiteral("made by the test"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return test::NBytes(bytes.begin(), bytes.end());
}

// Where the chunk of that type starts (its length field); 0 when there is none.
size_t ChunkAt(const test::NBytes& b, const char* type)
{
    for (size_t at = 8; at + 12 <= b.size();) {
        const uint32_t n =
            uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
        if (std::memcmp(&b[at + 4], type, 4) == 0) return at;
        at += 12 + n;
    }
    return 0;
}

// A byte of a chunk's data changed, its CRC made right again.
test::NBytes WithChunkByte(test::NBytes b, const char* type, size_t offset, uint8_t value)
{
    const size_t at = ChunkAt(b, type);
    const uint32_t n =
        uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    b[at + 8 + offset] = value;
    const uint32_t crc = uint32_t(crc32(0, &b[at + 4], uInt(4 + n)));
    for (int i = 0; i < 4; ++i) b[at + 8 + n + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    return b;
}

// A PNG whose single row filter byte is 5: one IDAT of stored rows.
test::NBytes RowFilterFive()
{
    test::NBytes raw;
    for (int y = 0; y < 2; ++y) {
        raw.push_back(y == 1 ? 5 : 0);
        for (int x = 0; x < 3 * 4; ++x) raw.push_back(uint8_t(x * 20));
    }
    return test::NPngBuilder().Ihdr(3, 2).Idat(test::Deflate(raw)).Iend().bytes;
}

struct NRefusal {
    const char* name;
    test::NBytes bytes;
    THeronFileCode code;
    const char* says;
};

// A picture or PSD that does not open says what failed in its message, the document
// staying as it was: the PNG's own fault, or what of a well-formed PSD is not supported.
TEST_F(FrontDoorSmall, APictureThatDoesNotOpenSaysWhy)
{
    ASSERT_TRUE(MakeFixturePsd("rgb.psd", 8));
    test::NBytes text = QtPng();
    const size_t chunk = ChunkAt(text, "tEXt");
    ASSERT_GT(chunk, 0u);
    ASSERT_LT(chunk, ChunkAt(text, "IDAT"));
    text[chunk + 8] ^= 0x20; // the data changed, its CRC not
    const QByteArray psd = Bytes(QPath("rgb.psd"));
    test::NBytes deep(psd.begin(), psd.end());
    deep[23] = 16;
    test::NBytes lab(psd.begin(), psd.end());
    lab[25] = 9;
    const NRefusal cases[] = {
        {"crc.png", text, THeronFileCode::ReadFailed, "checksum"},
        {"filter.png", WithChunkByte(QtPng(), "IHDR", 11, 1), THeronFileCode::ReadFailed, "header"},
        {"row.png", RowFilterFive(), THeronFileCode::ReadFailed, "row filter"},
        {"empty.png", {}, THeronFileCode::ReadFailed, "empty"},
        {"psd.png", test::NBytes(psd.begin(), psd.end()), THeronFileCode::ReadFailed, "not a PNG file"},
        {"deep.psd", deep, THeronFileCode::Unsupported,
         "PSD files with 16 bits per channel are not supported."},
        {"lab.psd", lab, THeronFileCode::Unsupported, "PSD files in Lab colour are not supported."},
    };
    for (const NRefusal& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(WriteBytes(
            QPath(k.name), QByteArray(reinterpret_cast<const char*>(k.bytes.data()), int(k.bytes.size()))));
        const NHeronFileResult r = HeronDocument::Open(road.Canvas(), Path(k.name));
        EXPECT_EQ(r.code, k.code);
        EXPECT_TRUE(r.message.contains(QString::fromLatin1(k.says))) << r.message.toStdString();
        EXPECT_TRUE(Unchanged());
    }
}

// A JPEG or PNG with an embedded profile opens with that profile as the document's
// RGB profile, and at the resolution it states.
TEST_F(FrontDoorSmall, AnEmbeddedProfileAndResolutionComeWithThePicture)
{
    if (!test::HaveProgram("/usr/bin/python3")) GTEST_SKIP() << "Python is not installed";
    for (const char* name : {"icc.jpg", "icc.png"}) {
        SCOPED_TRACE(name);
        const std::string command = "/usr/bin/python3 -c \"from PIL import Image, ImageCms\n"
                                    "p = ImageCms.ImageCmsProfile(ImageCms.createProfile('sRGB')).tobytes()\n"
                                    "Image.new('RGB', (4, 3), (200, 10, 10)).save('" +
                                    QPath(name).toStdString() +
                                    "', icc_profile=p, dpi=(300, 300))\" 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const NHeronFileResult r = HeronDocument::Open(road.Canvas(), Path(name));
        ASSERT_TRUE(r.Ok()) << r.message.toStdString();
        const CVazavEngine& e = road.Canvas().Engine();
        ASSERT_NE(e.CMS(), nullptr);
        EXPECT_TRUE(e.CMS()->HasProfileRGB());
        EXPECT_EQ(e.Dpi(), 300);
    }
}

// A CMYK PSD cannot be written without a CMYK transform; the answer says so and no
// file is made.
TEST_F(FrontDoorSmall, ACmykSaveWithoutACmykProfileAsksForOne)
{
    const NHeronFileResult r =
        HeronDocument::Save(road.Canvas(), Path("cmyk.psd"), THeronSaveFormat::PsdCmyk);
    EXPECT_EQ(r.code, THeronFileCode::WriteFailed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("CMYK profile"))) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(QPath("cmyk.psd")));
}

// A sound picture that the memory left cannot hold is told as too large for the
// memory, as a document is: it was told as unreadable or larger than any canvas. Each
// open runs in a child whose address space leaves that much room, from too little for
// the decoder up to enough for the picture; whatever fails must say memory.
TEST_F(FrontDoor, ASoundPictureTheMemoryCannotHoldIsToldAsTooLargeForTheMemory)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    ASSERT_TRUE(dir.isValid());
    // Each image of the picture (above 32 MiB) is mapped of its own, never served by
    // the free heap an earlier test left.
    constexpr int kSide = 3072;
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kSide; ++x) row[x] = qRgb(x * 255 / kSide, y * 255 / kSide, (x ^ y) & 255);
    }
    ASSERT_TRUE(picture.save(QPath("sound.png"), "PNG", 1));
    const std::wstring path = Path("sound.png");
    enum : int { kOpened = 0, kToldMemory = 1, kToldOtherwise = 2 };
    int opened = 0, told = 0;
    for (uint64_t room = 8 * test::kChildMiB; room <= 240 * test::kChildMiB; room += 8 * test::kChildMiB) {
        SCOPED_TRACE(room / test::kChildMiB);
        const test::NChildOutcome r = test::RunBoundedChild(
            [&] {
                NSetMultiThread(false);
                HeronManager manager;
                HeronCanvas canvas(&manager);
                const NHeronFileResult result = HeronDocument::Open(canvas, path);
                if (result.Ok()) return int(kOpened);
                const bool memory = result.code == THeronFileCode::OutOfMemory ||
                                    result.message.contains(QStringLiteral("memory"));
                if (!memory) std::fprintf(stderr, "told: %s\n", qPrintable(result.message));
                return memory ? int(kToldMemory) : int(kToldOtherwise);
            },
            room);
        ASSERT_TRUE(r.finished) << "the child died";
        EXPECT_NE(r.answer, int(kToldOtherwise));
        opened += r.answer == kOpened;
        told += r.answer == kToldMemory;
    }
    // The rooms span both sides of what the picture needs.
    EXPECT_GT(opened, 0);
    EXPECT_GT(told, 0);
}

} // namespace
} // namespace zelk
