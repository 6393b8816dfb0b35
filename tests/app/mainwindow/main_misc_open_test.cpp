// Opening documents as a user does, through the one open road: each kind of file, the
// checks before reading, and what a refused or damaged file leaves behind: one message,
// no window, nothing in the recent lists.
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/i18n/trans_main.h"
#include "app/mainwindow/main_misc.h"
#include "app/shell/tablet_application.h"
#include "tests/_vazav/heron/scene3d_documents.h"
#include "tests/app/mainwindow/open_road_fixture.h"
#include "zelk/core/qt_paths.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace {

using namespace opentest;

// ---- the kinds, by extension in any case ----

struct NPictureCase {
    // The extension in this name is what varies: the same JPEG bytes come as .jpg, .JPEG and .jpe.
    const char* name;
    // Handed to WritePicture on its own, so the bytes stay a true PNG, BMP or JPEG whatever the
    // case or spelling of the extension.
    const char* format;
};

// OpenRoad is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class OpenPicture : public OpenRoad, public ::testing::WithParamInterface<NPictureCase> {};

// Follows one successful open through everything it changes: the returned canvas, the window
// count, the active canvas, the engine's size and file name, the title and the recent list.
TEST_P(OpenPicture, OpensAsOneLayerTitledByItsNameAndRecorded)
{
    const QString path = file(GetParam().name);
    ASSERT_TRUE(WritePicture(path, GetParam().format, 0xFF336699u));
    // The second argument asks for the open to be recorded; WithoutRememberNothingIsRecorded
    // passes false and finds both recent lists empty.
    WidgetCanvas* c = MainMisc::OpenImage(path, true);
    ASSERT_NE(c, nullptr) << boxes.texts().toStdString();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().toStdString();
    EXPECT_EQ(windows(), 1u);
    EXPECT_EQ(w->AC(), c);
    EXPECT_EQ(c->Canvas()->Engine().Width(), 20);
    EXPECT_EQ(c->Canvas()->Engine().Height(), 10);
    // The engine keeps the path with native separators, while the recent list below is compared
    // with the path exactly as it was passed in. On Windows the two strings differ.
    EXPECT_EQ(QString::fromStdWString(c->Canvas()->Engine().FileName()), QDir::toNativeSeparators(path));
    EXPECT_EQ(c->windowTitle(), QString(GetParam().name));
    // Must stop the test here when the list is empty, since front() of an empty container is
    // undefined.
    ASSERT_FALSE(zelk::HQ()->m_mruFiles.empty());
    EXPECT_EQ(zelk::HQ()->m_mruFiles.front(), path);
    EXPECT_EQ(w->getOpenFolder(), dir.path());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenPicture,
                         ::testing::Values(NPictureCase{"a.png", "PNG"}, NPictureCase{"b.PNG", "PNG"},
                                           NPictureCase{"c.bmp", "BMP"}, NPictureCase{"d.jpg", "JPEG"},
                                           NPictureCase{"e.JPEG", "JPEG"}, NPictureCase{"f.jpe", "JPEG"}));

TEST_F(OpenRoad, AnEngineWrittenPackageOpensWithTheComposite)
{
    const QString path = file("layers.qvp");
    ASSERT_TRUE(WriteLayeredQvp(path.toStdWString()));
    WidgetCanvas* c = MainMisc::OpenImage(path, true);
    ASSERT_NE(c, nullptr) << boxes.texts().toStdString();
    EXPECT_TRUE(boxes.shown.empty());
    // Four layers show that the package was taken in layer by layer; a flattened picture would
    // give one.
    EXPECT_EQ(c->Canvas()->Engine().LayerNum(), 4);
    // The layer count alone would not notice wrong pixels, so the composite is compared too and
    // not one pixel may differ.
    EXPECT_EQ(Mismatches(Composite(*c->Canvas(), dir, "flat.png")), 0);
    EXPECT_EQ(zelk::HQ()->m_mruFiles.front(), path);
}

// A 4096 x 4096 scene of 64 nested boxes with shadows draws in the editor in about a
// second, but more than the open may draw: the document opens all the same, its scene
// whole in the data and drawn in part, and one warning names the layer.
TEST_F(OpenRoad, ADocumentWhoseSceneIsTooMuchToDrawOpensAndSaysSo)
{
    const QString path = file("scene.qvp");
    {
        // The scene is built on a manager of its own, not on HM(). The inner block destroys the
        // canvas first and then the manager it points to, so both are gone before the file is
        // opened.
        zelk::HeronManager m;
        zelk::HeronCanvas made(&m);
        made.Initialize(4096, 4096, zelk::Layer32Bpp, 72);
        ASSERT_TRUE(zelk::test::AddBoxScene(made, 4096, 64, zelk::CScene3D::DIV_MAX));
        ASSERT_TRUE(zelk::HeronDocument::Save(made, path.toStdWString(), zelk::THeronSaveFormat::Qvp).Ok());
    }
    WidgetCanvas* c = MainMisc::OpenImage(path, true);
    ASSERT_NE(c, nullptr) << boxes.texts().toStdString();
    EXPECT_EQ(windows(), 1u);
    const zelk::CVazavVector* scene = zelk::test::SceneObject(*c->Canvas());
    ASSERT_NE(scene, nullptr);
    // All 64 boxes must be in the data: the limit cuts short the drawing, not the reading.
    EXPECT_EQ(scene->Objects3D()->Count(), 64);
    // A warning here does not mean a refusal: the canvas came back above and the path is still
    // recorded below.
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().toStdString();
    EXPECT_EQ(boxes.shown[0].text,
              zelk::PartlyDrawnText({QString::fromWCharArray(zelk::test::SceneLayerName())}));
    EXPECT_EQ(zelk::HQ()->m_mruFiles.front(), path);
}

TEST_F(OpenRoad, ACapitalExtensionIsTheSameKind)
{
    const QString path = file("LAYERS.QVP");
    ASSERT_TRUE(WriteLayeredQvp(path.toStdWString()));
    WidgetCanvas* c = MainMisc::OpenImage(path, true);
    ASSERT_NE(c, nullptr) << boxes.texts().toStdString();
    EXPECT_EQ(c->Canvas()->Engine().LayerNum(), 4);
}

TEST_F(OpenRoad, APackageDroppedOnTheCentralAreaOpensWithTheComposite)
{
    const QString path = file("dropped.qvp");
    ASSERT_TRUE(WriteLayeredQvp(path.toStdWString()));
    // Both events hold only a pointer to the mime data, so it has to outlive the two sendEvent
    // calls.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first, in the order Qt delivers a real drag; the drop follows at the
    // same point.
    QCoreApplication::sendEvent(w->Central(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->Central(), &drop);
    // A drop hands back no canvas, so the result is read from the window count and then from the
    // active canvas. The count is asserted because AC() is dereferenced next.
    ASSERT_EQ(windows(), 1u) << boxes.texts().toStdString();
    EXPECT_EQ(Mismatches(Composite(*w->AC()->Canvas(), dir, "flat.png")), 0);
}

TEST_F(OpenRoad, WithoutRememberNothingIsRecorded)
{
    const QString path = file("a.png");
    ASSERT_TRUE(WritePicture(path, "PNG", 0xFF102030u));
    ASSERT_NE(MainMisc::OpenImage(path, false), nullptr);
    EXPECT_TRUE(zelk::HQ()->m_mruFiles.empty());
    EXPECT_TRUE(zelk::HQ()->m_mruFolders.empty());
    // Nothing stored: the open dialog starts on the desktop.
    EXPECT_EQ(w->getOpenFolder(), zelk::GetQtDesktopPath());
}

TEST_F(OpenRoad, TheSystemsOpenRequestTakesTheSameRoad)
{
    const QString path = file("request.png");
    ASSERT_TRUE(WritePicture(path, "PNG", 0xFF102030u));
    // This entry returns nothing to check, so the one new window is the proof that the file was
    // opened.
    w->OpenRequested(path);
    EXPECT_EQ(windows(), 1u);
}

// ---- files that open nothing: one message, no window, nothing recorded ----

// A PSD header claiming sides of side pixels, with empty sections after it.
QByteArray HugePsd(quint32 side)
{
    // Builds 38 bytes: the signature, version 1, six reserved zeros, 3 channels, height, width,
    // depth 8, colour mode 3 and three empty section lengths. Lengths are passed explicitly and
    // single bytes as char(...), because a bare 0 could also be taken for a null pointer.
    QByteArray b("8BPS", 4);
    b.append(char(0)).append(char(1)).append(QByteArray(6, '\0'));
    b.append(char(0)).append(char(3));
    // PSD numbers are big-endian. A side of 300000 is 0x000493E0 and must lie in the file as 00 04
    // 93 E0 on any host.
    const quint32 s = qToBigEndian(side);
    // The same four bytes go in twice, once for the height and once for the width.
    b.append(reinterpret_cast<const char*>(&s), 4).append(reinterpret_cast<const char*>(&s), 4);
    b.append(char(0)).append(char(8)).append(char(0)).append(char(3));
    // Three four-byte lengths of zero, one for each section that follows the header.
    b.append(QByteArray(12, '\0'));
    return b;
}

// An animated PNG whose header claims sides of side pixels: HugePng with an animation
// control chunk after the header.
QByteArray HugeApng(quint32 side)
{
    const QByteArray still = HugePng(side);
    // The PNG signature takes 8 bytes; the header chunk takes 12 for its length, type and
    // checksum, and 13 for its data. The cut therefore falls at byte 33, exactly between two
    // chunks.
    const int afterHeader = 8 + 12 + 13;
    // The chunk's eight data bytes are two big-endian numbers: 1 frame and 0 plays, which means
    // endless repetition. It has to stand before the image data for the file to count as animated.
    return still.left(afterHeader) + Chunk("acTL", QByteArray::fromHex("0000000100000000")) +
           still.mid(afterHeader);
}

struct NBadCase {
    // Printed when a check fails, to tell the cases apart; it has no part in the open itself.
    const char* label;
    const char* name;
    // The bytes of the file; null: no file at all.
    std::function<QByteArray(const QString& dir)> bytes;
    // The message's text begins with this catalogue text (0: any one message).
    int text;
    // Separates the two kinds of refusal: in the table below, damaged packages expect Critical and
    // the other cases Warning.
    QMessageBox::Icon icon;
};

class OpenRefused : public OpenRoad, public ::testing::WithParamInterface<NBadCase> {};

TEST_P(OpenRefused, OneMessageNoWindowNoRecentEntry)
{
    const NBadCase& c = GetParam();
    const QString path = file(c.name);
    // An empty std::function tests false, so the "missing" case writes nothing and the path names
    // no file. A function that returns no bytes is different: it leaves an empty file.
    if (c.bytes) {
        ASSERT_TRUE(WriteBytes(path, c.bytes(dir.path())));
    }
    EXPECT_EQ(MainMisc::OpenImage(path, true), nullptr);
    // Asserted, not merely expected, because shown[0] is read right after.
    ASSERT_EQ(boxes.shown.size(), 1u) << c.label << "\n" << boxes.texts().toStdString();
    if (c.text) {
        // Only the beginning is compared, since more text, such as the path, may follow the
        // catalogue text.
        EXPECT_TRUE(boxes.shown[0].text.startsWith(Trans_StrMain(c.text))) << boxes.texts().toStdString();
    }
    EXPECT_EQ(boxes.shown[0].icon, c.icon) << c.label;
    EXPECT_EQ(windows(), 0u) << c.label;
    EXPECT_TRUE(zelk::HQ()->m_mruFiles.empty()) << c.label;
    EXPECT_TRUE(zelk::HQ()->m_mruFolders.empty()) << c.label;
    // A refused open must not leave the manager unable to take another document.
    EXPECT_TRUE(zelk::HM()->CanCreateData());
}

// Writes a real layered package into the test's folder and returns its first half, so the
// beginning is genuine and the data breaks off midway. The size is halved rounding down: 1001
// bytes would give 500. An empty array means the package could not be written.
QByteArray TruncatedQvp(const QString& folder)
{
    const QString whole = folder + "/whole.qvp";
    if (!WriteLayeredQvp(whole.toStdWString())) return QByteArray();
    QFile f(whole);
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    return all.left(all.size() / 2);
}

// Text 0 leaves the wording open; OpenSays checks the exact words for several of these inputs. The
// byte literals with a zero inside carry their length, because QByteArray would otherwise stop at
// the first zero.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenRefused,
    ::testing::Values(NBadCase{"missing", "none.png", nullptr, 51, QMessageBox::Warning},
                      NBadCase{"unknown kind", "a.tif", [](const QString&) { return QByteArray("II*\0", 4); },
                               67, QMessageBox::Warning},
                      NBadCase{"animated extension", "x.apng",
                               [](const QString&) { return QByteArray(40, 'x'); }, 67, QMessageBox::Warning},
                      NBadCase{"truncated package", "cut.qvp", TruncatedQvp, 91, QMessageBox::Critical},
                      NBadCase{"short package", "short.qvp",
                               [](const QString&) { return QByteArray(7, '\0'); }, 91, QMessageBox::Critical},
                      NBadCase{"empty package", "empty.qvp", [](const QString&) { return QByteArray(); }, 91,
                               QMessageBox::Critical},
                      NBadCase{"garbage picture", "noise.jpg",
                               [](const QString&) { return QByteArray(300, '\x5a'); }, 0,
                               QMessageBox::Warning},
                      NBadCase{"empty picture", "empty.png", [](const QString&) { return QByteArray(); }, 0,
                               QMessageBox::Warning},
                      NBadCase{"huge picture", "huge.png", [](const QString&) { return HugePng(100000); }, 0,
                               QMessageBox::Warning},
                      NBadCase{"huge animation", "huge.apng", [](const QString&) { return HugeApng(100000); },
                               0, QMessageBox::Warning},
                      NBadCase{"sideless animation", "flat.png", [](const QString&) { return HugeApng(0); },
                               0, QMessageBox::Warning},
                      NBadCase{"truncated psd", "cut.psd",
                               [](const QString&) { return QByteArray("8BPS\0\1", 6); }, 0,
                               QMessageBox::Warning},
                      NBadCase{"huge psd", "huge.psd", [](const QString&) { return HugePsd(300000); }, 0,
                               QMessageBox::Warning}));

// A package refused before it is read says, below which file, what its header shows.
TEST_F(OpenRoad, ARefusedPackageSaysWhatItsHeaderShows)
{
    // The last member is only the closing sentence; the loop puts the catalogue text with the path
    // and a blank line before it.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"empty.qvp", QByteArray(), "The MistHeron file is empty."},
        {"short.qvp", QByteArray("qvopack\0", 8),
         "The MistHeron file could not be read: the file ends before the picture does."},
        {"text.qvp", QByteArray(300, 'x'),
         "The MistHeron file could not be read: it is not a file of that kind."},
    };
    for (const auto& c : cases) {
        // The list of shown boxes grows over the whole test, so it is emptied before each open;
        // otherwise the count of one would fail from the second case on.
        boxes.shown.clear();
        const QString path = file(c.name);
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        EXPECT_EQ(MainMisc::OpenImage(path, true), nullptr);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        // The reason is looked for in the informative text, below the main text. Both sides become
        // std::string so that a failure prints readably.
        EXPECT_EQ(boxes.shown[0].informative.toStdString(),
                  (Trans_StrMain(92).arg(QDir::toNativeSeparators(path)) + "\n\n" + c.said).toStdString())
            << c.name;
    }
    // Stands outside the table because its bytes need the test's folder. Only the end of the
    // message is compared here.
    const QString cut = file("cut.qvp");
    ASSERT_TRUE(WriteBytes(cut, TruncatedQvp(dir.path())));
    boxes.shown.clear();
    EXPECT_EQ(MainMisc::OpenImage(cut, true), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].informative.endsWith(
        "The MistHeron file could not be read: the file ends before the picture does."))
        << boxes.texts().toStdString();
}

// A BMP header of width x height pixels, 24 bits, without its pixels.
QByteArray WideBmp(qint32 width, qint32 height)
{
    // The result is exactly 54 bytes: a 14-byte file header and a 40-byte info header, with
    // nothing after them.
    QByteArray b("BM", 2);
    // BMP numbers are little-endian: 40000 is 0x00009C40 and is stored as 40 9C 00 00. Each call
    // appends four bytes to b, so the order of the calls is the layout of the file.
    const auto put32 = [&b](qint32 v) {
        const qint32 le = qToLittleEndian(v);
        b.append(reinterpret_cast<const char*>(&le), 4);
    };
    // The file size, which is true for a file that ends with its headers. The second 54 is the
    // offset at which pixels would start.
    put32(54);
    put32(0);
    put32(54);
    // The info header's own size, counted from this field on.
    put32(40);
    put32(width);
    put32(height);
    // Two 16-bit numbers, low byte first: 1 plane and 24 bits a pixel.
    b.append(char(1)).append(char(0)).append(char(24)).append(char(0));
    // The six remaining fields, compression among them; zero there means uncompressed pixels.
    for (int i = 0; i < 6; ++i) put32(0);
    return b;
}

// A still picture too large said "too large" without its size or the limit, which the
// animated road and the package road say; a damaged photo or bitmap said it could not
// be read "or is larger than a canvas can be", a guess where the reader knew.
struct NSaidCase {
    const char* label;
    const char* name;
    // Takes no folder, unlike the function in NBadCase: these bytes are all made in memory.
    std::function<QByteArray()> bytes;
    // The whole message up to the blank line and the path. It may hold a blank line itself, as the
    // .tif case does.
    const char* said;
};

class OpenSays : public OpenRoad, public ::testing::WithParamInterface<NSaidCase> {};

TEST_P(OpenSays, TheMessageSaysWhatIsWrongWithWhichFile)
{
    const NSaidCase& c = GetParam();
    const QString path = file(c.name);
    ASSERT_TRUE(WriteBytes(path, c.bytes()));
    EXPECT_EQ(MainMisc::OpenImage(path, true), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u) << c.label << "\n" << boxes.texts().toStdString();
    // The full text is compared, so any change of wording, numbers or path layout shows up here,
    // where OpenRefused would let it pass.
    EXPECT_EQ(boxes.shown[0].text.toStdString(),
              (QString(c.said) + "\n\n" + QDir::toNativeSeparators(path)).toStdString())
        << c.label;
    EXPECT_EQ(windows(), 0u) << c.label;
}

// 32761 is one more than the longest side of 32760 and pins the limit itself. The 40000 x 30
// bitmap shows that one side too long is enough. The layered picture is held to its own limit of
// 30000. The wide animation gets the size message although .apng is not among the listed endings.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenSays,
    ::testing::Values(
        NSaidCase{
            "wide picture", "wide.png", [] { return HugePng(40000); },
            "The image is too large to open. It is 40000 x 40000 pixels; a canvas has 1 to 32760 pixels "
            "a side."},
        NSaidCase{
            "just past the side", "past.png", [] { return HugePng(32761); },
            "The image is too large to open. It is 32761 x 32761 pixels; a canvas has 1 to 32760 pixels "
            "a side."},
        NSaidCase{"wide bitmap", "wide.bmp", [] { return WideBmp(40000, 30); },
                  "The image is too large to open. It is 40000 x 30 pixels; a canvas has 1 to 32760 pixels "
                  "a side."},
        NSaidCase{"empty photo", "empty.jpg", [] { return QByteArray(); }, "The JPEG file is empty."},
        NSaidCase{"text named as a photo", "notes.jpg", [] { return QByteArray(300, 'x'); },
                  "The JPEG file could not be read: it is not a file of that kind."},
        NSaidCase{"text named as a bitmap", "notes.bmp", [] { return QByteArray(300, 'x'); },
                  "The BMP file could not be read: it is not a file of that kind."},
        NSaidCase{"empty PNG", "empty.png", [] { return QByteArray(); }, "The PNG file is empty."},
        NSaidCase{"text named as a layered picture", "notes.psd", [] { return QByteArray(300, 'x'); },
                  "The PSD file could not be read: it is not a file of that kind."},
        NSaidCase{"layered picture cut in its header", "cut.psd", [] { return QByteArray("8BPS\0\1", 6); },
                  "The PSD file could not be read: the file ends before the picture does."},
        NSaidCase{
            "wide layered picture", "huge.psd", [] { return HugePsd(300000); },
            "The PSD file could not be read: the picture is larger than a canvas can be (it is 300000 x "
            "300000 pixels; a side has 1 to 30000 pixels)."},
        NSaidCase{"a kind not opened", "a.tif", [] { return QByteArray("II*\0", 4); },
                  "Failed to open\n\nFiles ending in .tif are not opened here; the program opens .qvp, .png, "
                  ".jpg, .jpeg, .jpe, .bmp, .gif, .psd files."},
        NSaidCase{
            "wide animation", "wide.apng", [] { return HugeApng(40000); },
            "The image is too large to open. It is 40000 x 40000 pixels; a canvas has 1 to 32760 pixels "
            "a side."}));

TEST_F(OpenRoad, AFolderIsNoFile)
{
    EXPECT_EQ(MainMisc::OpenImage(dir.path(), true), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The native path opens the sentence here, whereas in the other refusals it follows below a
    // blank line.
    EXPECT_EQ(boxes.shown[0].text, QDir::toNativeSeparators(dir.path()) + " is a folder");
    EXPECT_EQ(windows(), 0u);
}

TEST_F(OpenRoad, ThePathInAMessageIsTheNativePath)
{
    // The doubled slash and the ".." are there on purpose: toNativeSeparators only exchanges the
    // separators and tidies nothing, so the message must show the path with both still in it.
    const QString path = dir.path() + "//gone/../none.png";
    MainMisc::OpenImage(path, true);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, Trans_StrMain(51) + "\n\n" + QDir::toNativeSeparators(path));
}

// ---- a file already open ----

QStringList g_qtWarnings;
// Qt takes a plain function pointer as its handler, so the texts have to go to a global list. The
// type is ignored, so debug and info messages are collected as well as warnings.
void CollectQtWarning(QtMsgType, const QMessageLogContext&, const QString& text) { g_qtWarnings << text; }

TEST_F(OpenRoad, AFileAlreadyOpenAsksAndCancelBringsItsWindowForward)
{
    const QString a = file("a.png"), b = file("b.png");
    ASSERT_TRUE(WritePicture(a, "PNG", 0xFF102030u));
    ASSERT_TRUE(WritePicture(b, "PNG", 0xFF302010u));
    WidgetCanvas* first = MainMisc::OpenImage(a, true);
    ASSERT_NE(MainMisc::OpenImage(b, true), nullptr);
    // The second file must be in front now, or finding the first one active after Cancel would
    // prove nothing.
    ASSERT_NE(w->AC(), first);

    // The answer the question box gets, set before the open that asks.
    boxes.answer = QMessageBox::Cancel;
    g_qtWarnings.clear();
    // The handler is swapped for this one open only and put back before any check, so later Qt
    // messages go their usual way.
    const QtMessageHandler previous = qInstallMessageHandler(&CollectQtWarning);
    EXPECT_EQ(MainMisc::OpenImage(a, true), nullptr);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_qtWarnings.isEmpty()) << g_qtWarnings.join('\n').toStdString();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The question shows the path as it was passed in, without the change to native separators
    // seen in the refusals.
    EXPECT_EQ(boxes.shown[0].text, "a.png is already opened, proceed?\n\n" + a);
    EXPECT_EQ(windows(), 2u);
    // Cancel returns null like a refusal, yet it has an effect: the window that already holds the
    // file becomes the active one.
    EXPECT_EQ(w->AC(), first);

    boxes.answer = QMessageBox::Ok;
    WidgetCanvas* again = MainMisc::OpenImage(a, true);
    ASSERT_NE(again, nullptr);
    // After Ok the same file is open twice with separate data, so the second window is no mere
    // view of the first.
    EXPECT_NE(again->Canvas()->Data(), first->Canvas()->Data());
    EXPECT_EQ(windows(), 3u);
}

// ---- no slot left ----

TEST_F(OpenRoad, WithEveryDocumentSlotTakenTheOpenIsRefusedWithAMessage)
{
    const QString path = file("a.png");
    ASSERT_TRUE(WritePicture(path, "PNG", 0xFF102030u));
    // Each canvas made on HM() takes up a document slot. They are created until the manager has
    // none left, so the test does not depend on how many there are.
    std::vector<std::unique_ptr<zelk::HeronCanvas>> taken;
    while (zelk::HM()->CanCreateData()) taken.push_back(std::make_unique<zelk::HeronCanvas>(zelk::HM()));
    EXPECT_EQ(MainMisc::OpenImage(path, true), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(MainWindow::tooManyDocumentsText()));
    EXPECT_EQ(windows(), 0u);
    EXPECT_TRUE(zelk::HQ()->m_mruFiles.empty());
    // Destroying the canvases gives their slots back. The same path then opens, which shows that
    // the full manager was the only reason for the refusal.
    taken.clear();
    EXPECT_NE(MainMisc::OpenImage(path, true), nullptr);
}

// ---- the dialog ----

TEST(OpenDialog, OffersEveryKindFirstAndThenEachAlone)
{
    // Qt separates the dialog's entries with ";;" and starts on the first, so the entry with every
    // extension has to lead.
    EXPECT_EQ(MainMisc::OpenImageFilter(),
              "Images (*.qvp *.png *.jpg *.jpeg *.jpe *.bmp *.gif *.psd);;MistHeron (*.qvp);;PNG (*.png);;"
              "JPEG (*.jpg *.jpeg *.jpe);;Bitmap (*.bmp);;GIF (*.gif);;PSD (*.psd)");
}

} // namespace
