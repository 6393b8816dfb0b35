// Files onto the layer list: pictures and native packages become layers as one step
// each, damaged or oversized files are refused with the document as it was, and the
// layer ID editor refuses what would break the stack.
#include "tests/app/docks/layer_dock_test_util.h"
#include "tests/zelk/codec/codec_test_util.h"
#include "tests/zelk/core/pipe_guard.h"
#include "tests/zelk/core/png_claiming.h"

#include "_vazav/heron/heron_document.h"
#include "_vazav/layer/layer_vector.h"
#include "app/dialogs/document/dialog_layer_id.h"
#include "app/docks/layer_drop.h"
#include "app/docks/layer_import.h"
#include "app/i18n/trans_main.h"
#include "zelk/core/vazav.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>

using namespace layerdocktest;

namespace {

// A PNG whose header states width x height and whose data is one empty stream: a
// reader that trusts the header allocates the stated image before it finds out.
QByteArray PngHeaderOnly(uint32_t width, uint32_t height)
{
    return zelk::test::PngClaiming(width, height, QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
}

// The peak of the process's virtual size, in kB.
long VmPeakKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmPeak:" && status >> value) return value;
    }
    return -1;
}

class LayerImportTest : public LayerDockFixture {
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A w x h picture of one colour.
    QString Picture(const QString& name, int w, int h, QRgb colour, const char* format)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // A native package of a canvas with layers named first and second above its own.
    QString Package(const QString& name)
    {
        WidgetCanvas* source = OpenCanvas();
        AddLayer(source, zelk::LayerAdd32Bpp);
        AddLayer(source, zelk::LayerAdd8Bpp);
        Edit(source, [](zelk::CVazavEditContext& e) {
            e.Core()->LayerAt(1)->SetName(L"first");
            e.Core()->LayerAt(2)->SetName(L"second");
        });
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(
            zelk::HeronDocument::Save(C(source), path.toStdWString(), zelk::THeronSaveFormat::Qvp).Ok());
        return path;
    }
    QStringList Names(WidgetCanvas* w)
    {
        QStringList names;
        for (int i = 0; i < E(w).LayerNum(); ++i) names << QString::fromStdWString(E(w).LayerAt(i)->Name());
        return names;
    }

    QTemporaryDir m_dir;
};

TEST_F(LayerImportTest, ThreeDroppedPicturesBecomeThreeNamedLayersInDropOrder)
{
    WidgetCanvas* w = OpenCanvas();
    const QString first = Names(w).first();
    const QList<QUrl> urls = {
        QUrl::fromLocalFile(Picture("red.png", 4, 3, 0xffff0000u, "PNG")),
        QUrl::fromLocalFile(Picture("Half.PNG", 2, 2, 0x800000ffu, "PNG")),
        QUrl::fromLocalFile(Picture("grey.bmp", 5, 5, 0xff808080u, "BMP")),
    };
    QMimeData mime;
    mime.setUrls(urls);
    ASSERT_TRUE(LayerDropAcceptable());
    EXPECT_EQ(LayerDropFiles(nullptr, &mime), 3);
    EXPECT_EQ(Names(w), (QStringList{first, "red.png", "Half.PNG", "grey.bmp"}));
    EXPECT_EQ(E(w).ActiveIndex(), 3);
    EXPECT_EQ(Steps(w), 3);
    EXPECT_TRUE(m_messages.isEmpty());
    // The pixels land at the top left as the files hold them.
    zelk::TBpp32 c;
    ASSERT_TRUE(E(w).LayerAt(1)->Spoit(3, 2, c, 0, true));
    EXPECT_EQ(c.argb, 0xffff0000u);
    c.argb = 0xffffffffu;
    E(w).LayerAt(1)->Spoit(4, 0, c, 0, true);
    EXPECT_EQ(c.a, 0);
    ASSERT_TRUE(E(w).LayerAt(2)->Spoit(1, 1, c, 0, true));
    EXPECT_EQ(c.a, 0x80);
    EXPECT_EQ(c.b, 0xff);
    UndoAll(w);
    EXPECT_EQ(Names(w), QStringList{first});
    // Redo brings the layer back under its file's name.
    ASSERT_NE(C(w).OnRedo(), -1);
    EXPECT_EQ(Names(w), (QStringList{first, "red.png"}));
}

// An unreadable file said only "Open failed"; it says what the document open says of
// the same file, and which file it was.
TEST_F(LayerImportTest, UnreadableFilesSayWhatIsWrongAndLeaveTheDocumentAsItWas)
{
    WidgetCanvas* w = OpenCanvas();
    AddLayer(w, zelk::LayerAdd32Bpp);
    const QByteArray package = [&] {
        QFile f(Package("good.qvp"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    ASSERT_GT(package.size(), 64);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"garbage.png", QByteArray("not a picture at all"),
         "The PNG file could not be read: it is not a PNG file (it lacks the PNG signature)."},
        {"empty.gif", QByteArray(), "The GIF file is empty."},
        {"cut.png", PngHeaderOnly(4, 4).left(30),
         "The PNG file could not be read: the file ends before the picture does."},
        {"garbage.qvp", QByteArray(300, 'x'), nullptr},
        {"half.qvp", package.left(package.size() / 2), nullptr},
        {"header.qvp", package.left(24), nullptr},
    };
    const QStringList before = Describe(E(w));
    const int steps = Steps(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        const QString path = Write(c.name, c.bytes);
        EXPECT_EQ(LayerImportFile(nullptr, path), TLayerImport::ReadFailed);
        ASSERT_EQ(m_messages.size(), 1);
        // A package says what its reader found; the pictures are pinned word for word.
        if (c.said) {
            EXPECT_EQ(m_messages[0].toStdString(),
                      (QString(c.said) + "\n\n" + QDir::toNativeSeparators(path)).toStdString());
        } else {
            EXPECT_TRUE(m_messages[0].endsWith("\n\n" + QDir::toNativeSeparators(path)))
                << m_messages[0].toStdString();
            EXPECT_NE(m_messages[0], "Open failed");
        }
        EXPECT_EQ(Describe(E(w)), before);
        EXPECT_EQ(Steps(w), steps);
        EXPECT_FALSE(C(w).CanRedo());
    }
}

TEST_F(LayerImportTest, OtherSuffixesAddNothingAndSayNothing)
{
    WidgetCanvas* w = OpenCanvas();
    const QString png = Picture("picture.png", 2, 2, 0xff000000u, "PNG");
    const QString renamed = m_dir.filePath("picture.tif");
    ASSERT_TRUE(QFile::copy(png, renamed));
    EXPECT_EQ(LayerImportFile(nullptr, renamed), TLayerImport::Unsupported);
    EXPECT_EQ(LayerImportFile(nullptr, m_dir.filePath("none")), TLayerImport::Unsupported);
    EXPECT_EQ(E(w).LayerNum(), 1);
    EXPECT_TRUE(m_messages.isEmpty());
}

// A path the layer list is handed that names no regular file is never read: one
// message says what it is, and no layer is added (a named pipe would block the read).
TEST_F(LayerImportTest, WhatIsNoRegularFileSaysWhatItIsAndAddsNothing)
{
    WidgetCanvas* w = OpenCanvas();
    const QString pipe = m_dir.filePath("x.png"), folder = m_dir.filePath("album.qvp"),
                  device = m_dir.filePath("null.png"), dangling = m_dir.filePath("gone.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("album.qvp"));
    ASSERT_TRUE(QFile::link("/dev/null", device));
    ASSERT_TRUE(QFile::link(m_dir.filePath("none.png"), dangling));
    const struct {
        QString path;
        QString text;
    } cases[] = {
        {pipe, pipe + " is not a file"},
        {folder, folder + " is a folder"},
        {device, device + " is not a file"},
        {dangling, Trans_StrMain(51) + "\n\n" + dangling},
    };
    for (const auto& c : cases) {
        m_messages.clear();
        zelk::test::NPipeGuard guard(c.path);
        EXPECT_EQ(LayerImportFile(nullptr, c.path), TLayerImport::NotAFile) << c.path.toStdString();
        EXPECT_FALSE(guard.Finish()) << c.path.toStdString() << ": the import blocked on the file";
        EXPECT_EQ(m_messages, QStringList{c.text});
        EXPECT_EQ(E(w).LayerNum(), 1);
    }
}

TEST_F(LayerImportTest, StatedSidesAreCheckedBeforeAnyPixelIsDecoded)
{
    struct Case {
        uint32_t width, height;
        bool accepted;
    };
    const Case cases[] = {
        {100000, 100000, false}, {32761, 1, false}, {1, 32761, false}, {0, 8, false}, {0x80000000u, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const long peak = VmPeakKb();
        zelk::CImage32 image;
        EXPECT_EQ(importImage(Write("stated.png", PngHeaderOnly(c.width, c.height)), &image), c.accepted);
        // A reader that allocated what the header states would have raised the peak by gigabytes.
        EXPECT_LT(VmPeakKb() - peak, 256 * 1024);
    }
    // A real picture one pixel beyond the largest side, which Qt would decode.
    zelk::CImage32 beyond;
    EXPECT_FALSE(importImage(Picture("beyond.png", 32761, 1, 0xff00ff00u, "PNG"), &beyond));
    EXPECT_FALSE(importImage(Picture("beyond.bmp", 1, 32761, 0xff00ff00u, "BMP"), &beyond));
    // The largest side a canvas may have still reads.
    zelk::CImage32 strip;
    ASSERT_TRUE(importImage(Picture("strip.png", 32760, 1, 0xff00ff00u, "PNG"), &strip));
    EXPECT_EQ(strip.Width(), 32760);
    EXPECT_EQ(strip.Height(), 1);
}

// A 16-bit PNG with a transparency key: the key pixel transparent, the colour beside it
// (16-bit parts that are exact multiples of 257) opaque, as File > Open reads them.
TEST_F(LayerImportTest, A16BitPngKeyReadsAsTheCanvasReadsIt)
{
    using zelk::test::NBytes;
    const NBytes key = {0x13, 0x34, 0x57, 0x78, 0x9A, 0xBC}, near = {0x13, 0x13, 0x57, 0x57, 0x9A, 0x9A};
    NBytes raw = {0};
    raw.insert(raw.end(), key.begin(), key.end());
    raw.insert(raw.end(), near.begin(), near.end());
    const NBytes png = zelk::test::NPngBuilder()
                           .Ihdr(2, 1, 16, 2)
                           .Chunk("tRNS", key)
                           .Idat(zelk::test::Deflate(raw))
                           .Iend()
                           .bytes;
    const QString path =
        Write("key16.png", QByteArray(reinterpret_cast<const char*>(png.data()), int(png.size())));
    zelk::CImage32 image;
    ASSERT_TRUE(importImage(path, &image));
    ASSERT_EQ(image.Width(), 2);
    EXPECT_EQ(image.PixelGet(0, 0).a, 0);
    EXPECT_EQ(image.PixelGet(1, 0).argb, 0xFF13579Au);
}

// A camera's JPEG that names a quarter turn to the right (orientation 6) is imported
// upright, as File > Open shows it: 6 x 2 stored, red on the left, becomes 2 x 6 with
// red on top.
TEST_F(LayerImportTest, AnOrientedJpegIsImportedUpright)
{
    QImage stored(6, 2, QImage::Format_RGB32);
    stored.fill(0xff0000ffu);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) stored.setPixel(x, y, 0xffff0000u);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(stored.save(&buffer, "JPEG", 100));
    // After the start marker: an Exif segment whose one entry is the orientation.
    static const char exif[] = "\xFF\xE1\x00\x22"
                               "Exif\0\0"
                               "MM\0\x2A\0\0\0\x08"
                               "\0\x01"
                               "\x01\x12\0\x03\0\0\0\x01\0\x06\0\0"
                               "\0\0\0\0";
    jpeg.insert(2, QByteArray(exif, int(sizeof exif) - 1));
    const QString path = Write("turned.jpg", jpeg);
    zelk::CImage32 imported, opened;
    ASSERT_TRUE(importImage(path, &imported));
    int resolution = 0, bits = 0;
    ASSERT_TRUE(zelk::CVazav::OpenImage(opened, path.toStdWString(), resolution, bits));
    for (const zelk::CImage32* image : {&imported, &opened}) {
        ASSERT_EQ(image->Width(), 2);
        ASSERT_EQ(image->Height(), 6);
        EXPECT_GT(image->PixelGet(1, 0).r, 200);
        EXPECT_GT(image->PixelGet(1, 5).b, 200);
    }
}

TEST_F(LayerImportTest, OversizedPictureAddsNoLayer)
{
    WidgetCanvas* w = OpenCanvas();
    EXPECT_EQ(LayerImportFile(nullptr, Write("huge.png", PngHeaderOnly(100000, 100000))),
              TLayerImport::ReadFailed);
    EXPECT_EQ(E(w).LayerNum(), 1);
    EXPECT_EQ(Steps(w), 0);
}

TEST_F(LayerImportTest, NativePackageJoinsAboveTheCurrentLayerAsOneStep)
{
    const QString path = Package("two.qvp");
    WidgetCanvas* w = OpenCanvas();
    m_host.window = w;
    AddLayer(w, zelk::LayerAdd32Bpp);
    Edit(w, [](zelk::CVazavEditContext& e) { e.Core()->SetActive(0); });
    const QStringList before = Describe(E(w));
    const int steps = Steps(w);
    EXPECT_EQ(LayerImportFile(nullptr, path), TLayerImport::Added);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(E(w).LayerNum(), 5);
    const QStringList names = Names(w);
    EXPECT_TRUE(names.contains("first"));
    EXPECT_TRUE(names.contains("second"));
    EXPECT_EQ(Steps(w), steps + 1);
    EXPECT_EQ(m_host.updates.back(), 0xA20);
    ASSERT_NE(C(w).OnUndo(), -1);
    EXPECT_EQ(Describe(E(w)), before);
}

TEST_F(LayerImportTest, PackageInsideAFolderIsRefusedWithTheWarning)
{
    const QString path = Package("two.qvp");
    WidgetCanvas* w = OpenCanvas();
    m_host.window = w;
    AddLayer(w, zelk::LayerAddFolder);
    Edit(w, [](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine* core = e.Core();
        ASSERT_TRUE(core->LayerAt(0)->SetParentID(core->LayerAt(1)->ID()));
        core->SetActive(0);
    });
    const QStringList before = Describe(E(w));
    const int steps = Steps(w);
    EXPECT_EQ(LayerImportFile(nullptr, path), TLayerImport::Misplaced);
    EXPECT_EQ(m_messages, QStringList{"Cannot add to this layer position"});
    EXPECT_EQ(Describe(E(w)), before);
    EXPECT_EQ(Steps(w), steps);
}

// A document that holds as many layers as it may takes no file: the user hears why,
// in the words a paste uses, and the document and its history stay as they were. With
// room for one more, the same file goes in.
TEST_F(LayerImportTest, AFullDocumentTakesNoFileAndSaysWhy)
{
    const QString picture = Picture("photo.png", 8, 8, 0xff336699u, "PNG");
    const QString package = Package("two.qvp");
    const QString full = LayerImportNoRoomText();
    EXPECT_TRUE(full.endsWith("a document holds at most 1024 layers.")) << full.toStdString();
    const struct {
        const char* what;
        QString path;
        int room;
        TLayerImport result;
    } cases[] = {
        {"picture, full", picture, 0, TLayerImport::Full},
        {"package, full", package, 0, TLayerImport::Full},
        {"picture, room for one", picture, 1, TLayerImport::Added},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WidgetCanvas* w = OpenCanvas();
        m_host.window = w;
        Edit(w, [&](zelk::CVazavEditContext& e) {
            zelk::CVazavEngine* core = e.Core();
            while (core->LayerNum() < zelk::CVazavEngine::LAYER_MAX - c.room) core->AppendLayer(nullptr);
            core->SetActive(0);
        });
        const QStringList before = Describe(E(w));
        const int steps = Steps(w);
        m_messages.clear();
        EXPECT_EQ(LayerImportFile(nullptr, c.path), c.result);
        if (c.result == TLayerImport::Added) {
            EXPECT_TRUE(m_messages.isEmpty());
            EXPECT_EQ(E(w).LayerNum(), zelk::CVazavEngine::LAYER_MAX);
            EXPECT_EQ(Steps(w), steps + 1);
            continue;
        }
        EXPECT_EQ(m_messages, QStringList{full});
        EXPECT_EQ(Describe(E(w)), before);
        EXPECT_EQ(Steps(w), steps);
    }
}

// A picture onto a vector layer whose object list is full is refused with why; with
// room for one object it becomes that object.
TEST_F(LayerImportTest, AFullVectorLayerTakesNoPictureAndSaysWhy)
{
    const QString picture = Picture("photo.png", 8, 8, 0xff336699u, "PNG");
    const QString full = LayerImportNoObjectRoomText();
    EXPECT_TRUE(full.endsWith("a vector layer holds at most 1024 objects.")) << full.toStdString();
    for (int room : {1, 0}) {
        SCOPED_TRACE(room);
        WidgetCanvas* w = OpenCanvas();
        m_host.window = w;
        AddLayer(w, zelk::LayerAddVector);
        Edit(w, [&](zelk::CVazavEditContext& e) {
            zelk::CVazavEngine* core = e.Core();
            zelk::CVazavLayer* vector = core->ActiveLayer();
            while (vector->Vector().List().count() < zelk::CVazavLayerVector::OBJECT_MAX - room)
                ASSERT_NE(core->AddVector(vector, vector->Vector().List().count()), nullptr);
        });
        const int steps = Steps(w);
        m_messages.clear();
        EXPECT_EQ(LayerImportFile(nullptr, picture), room ? TLayerImport::Added : TLayerImport::FullObjects);
        EXPECT_EQ(m_messages, room ? QStringList{} : QStringList{full});
        EXPECT_EQ(E(w).ActiveLayer()->Vector().List().count(), zelk::CVazavLayerVector::OBJECT_MAX);
        EXPECT_EQ(E(w).LayerNum(), 2);
        EXPECT_EQ(Steps(w), room ? steps + 1 : steps);
    }
}

TEST_F(LayerImportTest, PictureOnAVectorLayerBecomesAnObjectAndTheLayerKeepsItsName)
{
    WidgetCanvas* w = OpenCanvas();
    AddLayer(w, zelk::LayerAddVector);
    Edit(w, [](zelk::CVazavEditContext& e) { e.Core()->ActiveLayer()->SetName(L"Inks"); });
    const int layers = E(w).LayerNum();
    EXPECT_FALSE(LayerDropAcceptable());
    EXPECT_EQ(LayerImportFile(nullptr, Picture("photo.png", 8, 8, 0xff336699u, "PNG")), TLayerImport::Added);
    EXPECT_EQ(E(w).LayerNum(), layers);
    EXPECT_EQ(E(w).ActiveLayer()->Vector().List().count(), 1);
    EXPECT_EQ(QString::fromStdWString(E(w).ActiveLayer()->Name()), "Inks");
}

TEST_F(LayerImportTest, NothingIsReadWhileTheBrushThreadWorks)
{
    WidgetCanvas* w = OpenCanvas();
    const QString picture = Picture("p.png", 2, 2, 0xff000000u, "PNG");
    const QString package = Package("two.qvp");
    C(w).ThreadBusy().store(true);
    EXPECT_EQ(LayerImportFile(nullptr, picture), TLayerImport::Refused);
    EXPECT_EQ(LayerImportFile(nullptr, package), TLayerImport::Refused);
    C(w).ThreadBusy().store(false);
    EXPECT_EQ(E(w).LayerNum(), 1);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(LayerImportTest, WithoutACanvasDropsAreRefused)
{
    EXPECT_FALSE(LayerDropAcceptable());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(Picture("p.png", 2, 2, 0xff000000u, "PNG"))});
    EXPECT_EQ(LayerDropFiles(nullptr, &mime), 0);
    EXPECT_EQ(LayerImportFile(nullptr, m_dir.filePath("p.png")), TLayerImport::NoCanvas);
}

class LayerIdEditorTest : public LayerDockFixture {};

TEST_F(LayerIdEditorTest, RefusesNonNumbersDuplicatesAndCycles)
{
    WidgetCanvas* w = OpenCanvas();
    // Bottom to top: a layer, folder B holding it, folder A holding B.
    AddLayer(w, zelk::LayerAddFolder);
    AddLayer(w, zelk::LayerAddFolder);
    int idLayer = 0, idB = 0, idA = 0;
    Edit(w, [&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine* core = e.Core();
        idLayer = core->LayerAt(0)->ID();
        idB = core->LayerAt(1)->ID();
        idA = core->LayerAt(2)->ID();
        ASSERT_TRUE(core->LayerAt(0)->SetParentID(idB));
        ASSERT_TRUE(core->LayerAt(1)->SetParentID(idA));
    });
    struct Case {
        const char* name;
        int current;
        QString id, parent;
        TLayerIdFault fault;
    };
    const Case cases[] = {
        {"letters", 0, "x", QString::number(idB), TLayerIdFault::NotNumber},
        {"empty parent", 0, QString::number(idLayer), "", TLayerIdFault::NotNumber},
        {"duplicate", 0, QString::number(idA), QString::number(idB), TLayerIdFault::IdTaken},
        // A inside B, which lies inside A.
        {"cycle", 2, QString::number(idA), QString::number(idB), TLayerIdFault::ParentNotHolding},
        {"own parent", 1, QString::number(idB), QString::number(idB), TLayerIdFault::ParentNotHolding},
        {"not a folder", 1, QString::number(idB), QString::number(idLayer), TLayerIdFault::ParentNotHolding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetActive(w, c.current);
        const QStringList before = Describe(E(w));
        const int steps = Steps(w);
        EXPECT_EQ(ApplyLayerID(C(w), c.id, c.parent), c.fault);
        EXPECT_EQ(Describe(E(w)), before);
        EXPECT_EQ(Steps(w), steps);
    }
    // A free id is taken as one step that undoes.
    SetActive(w, 0);
    const QStringList before = Describe(E(w));
    EXPECT_EQ(ApplyLayerID(C(w), "77", QString::number(idB)), TLayerIdFault::None);
    EXPECT_EQ(E(w).LayerAt(0)->ID(), 77);
    ASSERT_NE(C(w).OnUndo(), -1);
    EXPECT_EQ(Describe(E(w)), before);
}

} // namespace
