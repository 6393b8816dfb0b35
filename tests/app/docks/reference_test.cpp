// The reference dock: the empty first start, a picture imported and shown again by the
// next dock, the list file read without being deleted and written slot by slot, "Open
// failed" with the file's name for files it cannot read, which leave the picture shown
// as it was, the buttons' rules, the eyedropper and the right
// drag, the mirror that follows the active canvas, drops and the clipboard.
#include "app/docks/widget_reference.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "zelk/core/qt_settings.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using P = WidgetReferencePanel;

// Read by the activeCanvasMirrored hook at the moment it is called, so a test can change it
// between two paints without installing the hooks again.
bool g_mirrored = false;

// The dock works on process-wide state: the list file at settingsPath(), the message box runner,
// the hooks, the sync option and the drawing colour. SetUp saves or replaces each of these and
// TearDown puts them back, so a test neither sees nor leaves traces of another one.
struct ReferenceDockTest : ::testing::Test {
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs without a folder for its
        // pictures.
        ASSERT_TRUE(dir.isValid());
        // The dock reads its list when it is first shown, so a file left from before would turn an
        // empty start into a remembered one.
        QFile::remove(WidgetReferenceMain::settingsPath());
        // Stands in for the modal box: it answers Ok at once, so a message cannot block the run.
        // Next to the message it notes whether the list file existed at that instant, which could
        // not be told after the import has returned.
        m_runner = SetMessageBoxRunner([this](const NMessage& m) {
            shown.push_back(m);
            listAtMessage.push_back(QFileInfo::exists(WidgetReferenceMain::settingsPath()));
            return QMessageBox::Ok;
        });
        g_mirrored = false;
        NReferenceHooks hooks;
        hooks.activeCanvasMirrored = []() { return g_mirrored; };
        InstallReferenceHooks(hooks);
        m_sync = zelk::HQ()->m_referenceSync;
        m_color = Man()->m_color;
        // No colour dock is registered while a test runs, so a picked colour is checked on the
        // brush control alone.
        Man()->m_color = nullptr;
        m_drawing = zelk::HM()->Control()->Color();
    }
    void TearDown() override
    {
        // The docks go first, while the test's runner and hooks are still installed. Whatever a
        // dock does on being destroyed then meets those, and the list file is removed only after
        // it.
        docks.clear();
        SetMessageBoxRunner(m_runner);
        InstallReferenceHooks(NReferenceHooks());
        zelk::HQ()->m_referenceSync = m_sync;
        Man()->m_color = m_color;
        zelk::HM()->Control()->SetColor(m_drawing);
        QFile::remove(WidgetReferenceMain::settingsPath());
    }

    // A dock as the main window shows it, first shown now.
    WidgetReference& Show()
    {
        // The vector holds pointers, so the reference handed out stays valid when further docks
        // are added. It ends with docks.clear(), which the tests call to play the end of a
        // session.
        docks.push_back(std::make_unique<WidgetReference>());
        WidgetReference& d = *docks.back();
        // A fixed size gives the fit a known shape to work in. Tests that aim at a client point,
        // such as (2, 2) beside the picture, rely on it.
        d.resize(300, 330);
        d.show();
        // Delivers the events that showing has queued, so that callers find the dock laid out and
        // its list already read.
        QApplication::processEvents();
        return d;
    }
    QString Picture(const char* name, const QImage& image)
    {
        // The data is PNG whatever the name says. A failed save is reported with EXPECT, since
        // ASSERT needs a function that returns void.
        const QString path = dir.path() + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString Bytes(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        // Comparing the written count also accepts an empty array, where 0 equals 0. The file is
        // closed when f goes out of scope, so the bytes are on disk before the caller uses the
        // path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }
    static QString Stored(const QString& key)
    {
        // A new settings object is opened for each read. A key that is absent and a key with an
        // empty value both come back as an empty string, so comparing with "" does not tell them
        // apart.
        std::unique_ptr<QSettings> s(zelk::NewSettings(WidgetReferenceMain::settingsPath()));
        return s->value(key).toString();
    }
    static void Store(const std::vector<std::pair<QString, QString>>& values)
    {
        // Values are merged into a list that already exists: keys not named here stay. A test that
        // needs exactly its own keys has to remove the file first.
        std::unique_ptr<QSettings> s(zelk::NewSettings(WidgetReferenceMain::settingsPath()));
        for (const auto& v : values) s->setValue(v.first, v.second);
        // The values have to reach the file before a dock is shown, as the dock reads them through
        // settings of its own.
        ASSERT_TRUE(zelk::SyncSettings(s.get()));
    }
    static std::vector<bool> Enabled(const WidgetReference& d)
    {
        std::vector<bool> out;
        // The position in the result is the button id, which lets it be compared as a whole with
        // kOnlyAdd and kShown.
        for (int id = 0; id < P::BUTTON_COUNT; ++id) out.push_back(d.Panel()->Button(id)->isEnabled());
        return out;
    }
    // The client point over the centre of image pixel (ix, iy) of the dock's view.
    static QPoint At(WidgetReference& d, double ix, double iy)
    {
        double x = 0, y = 0;
        d.Main()->Viewer().Canvas()->View()->ImageToClient(ix + 0.5, iy + 0.5, x, y);
        // Rounds down rather than towards zero: a client coordinate of -0.4 belongs to pixel -1,
        // while a plain int() would give 0.
        return QPoint(int(std::floor(x)), int(std::floor(y)));
    }
    static void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos)
    {
        // Follows Qt's convention: a move names no button of its own and carries the held one in
        // the button state, and a release no longer counts its button as held. sendEvent returns
        // after the widget has handled the event, so callers can check the result on the next
        // line.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Removes the folder and everything in it when destroyed. It is declared before the docks, so
    // it outlives them.
    QTemporaryDir dir;
    std::vector<std::unique_ptr<WidgetReference>> docks;
    std::vector<NMessage> shown;
    // Filled together with shown, so entry i belongs to message i as long as a test clears neither
    // of the two.
    std::vector<bool> listAtMessage;

private:
    // What SetUp found, kept for TearDown to put back.
    TMessageBoxRunner m_runner;
    bool m_sync = true;
    WidgetColor* m_color = nullptr;
    zelk::TBpp32 m_drawing{};
};

// Opaque red, half-transparent red, transparent, opaque blue.
QImage FourPixels()
{
    // This format stores colour and alpha separately, so the half-transparent red keeps its full
    // 0xFF of red. The eyedropper test reads columns 1 and 3.
    QImage image(4, 1, QImage::Format_ARGB32);
    const QRgb row[4] = {0xFFFF0000u, 0x80FF0000u, 0x00000000u, 0xFF0000FFu};
    for (int x = 0; x < 4; ++x) image.setPixel(x, 0, row[x]);
    return image;
}

QImage Solid(int w, int h, QRgb c)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

// One value per button id. A button added to the panel makes the sizes differ, and both this and
// kShown stop matching until they are extended.
const std::vector<bool> kOnlyAdd = {true, false, false, false, false, false, false, false, false, false};
// The one disabled entry, index 7, is ButtonNorot: a freshly imported picture is not turned, so
// there is no rotation to undo.
const std::vector<bool> kShown = {true, true, true, true, true, true, true, false, true, true};

TEST_F(ReferenceDockTest, FirstStartIsEmptyWithOnlyTheAddButton)
{
    WidgetReference& d = Show();
    // The flag is independent of the widget's visibility, since Show() has just made the dock
    // visible.
    EXPECT_TRUE(d.UserHidden()) << "hidden at the very first start";
    EXPECT_FALSE(d.Main()->Viewer().HasImage());
    EXPECT_EQ(Enabled(d), kOnlyAdd);
    EXPECT_FALSE(d.Panel()->RandomAction()->isVisible());
    EXPECT_EQ(d.Main()->cursor().shape(), Qt::ForbiddenCursor);
    // Showing an empty dock must not create a list file.
    EXPECT_FALSE(QFileInfo::exists(WidgetReferenceMain::settingsPath()));
    EXPECT_TRUE(shown.empty());
}

TEST_F(ReferenceDockTest, ImportedPictureIsShownAgainFittedByTheNextDock)
{
    const QString path = Picture("wide.png", Solid(400, 100, 0xFF336699u));
    {
        WidgetReference& first = Show();
        first.Main()->importImageAndInit(path);
        EXPECT_EQ(Enabled(first), kShown);
        // Turned and flipped before closing, so that the checks for rotation 0 and flip off in the
        // next dock prove that only the path is remembered.
        first.Main()->onRight();
        first.Panel()->Button(P::ButtonFlip)->trigger();
        EXPECT_EQ(Stored("path"), path);
        // Destroys the dock that first refers to; the block ends here so that the reference cannot
        // be used afterwards.
        docks.clear();
    }
    WidgetReference& next = Show();
    zelk::CVazavReferenceView& v = next.Main()->Viewer();
    ASSERT_TRUE(v.HasImage());
    EXPECT_EQ(QString::fromStdWString(v.Path(0)), path);
    EXPECT_EQ(v.Canvas()->Engine().Width(), 400);
    EXPECT_EQ(v.Rot(), 0.0);
    EXPECT_FALSE(next.Panel()->isFlipMode());
    // Fitted: the long side spans the view's width but for the fit's margin, centred.
    const int w = next.Main()->width();
    double left = 0, top = 0, right = 0, bottom = 0;
    // Maps the picture's outer corners, not pixel centres, so the difference is the full width
    // shown. In a view 300 wide it has to lie between 291 and 300.
    v.Canvas()->View()->ImageToClient(0, 0, left, top);
    v.Canvas()->View()->ImageToClient(400, 100, right, bottom);
    EXPECT_LE(right - left, w);
    EXPECT_GE(right - left, 0.97 * w);
    EXPECT_NEAR((left + right) / 2, w / 2.0, 1.0);
    EXPECT_NEAR((top + bottom) / 2, next.Main()->height() / 2.0, 1.0);
    EXPECT_EQ(Stored("path"), path) << "the list is kept across the start";
    EXPECT_TRUE(shown.empty());
}

// A remembered picture that no longer reads says so and empties the dock; while it
// says so the list is still on disk, since nothing deletes it before the picture was
// read. Afterwards only the slots still held are stored.
TEST_F(ReferenceDockTest, ListStaysOnDiskUntilTheRememberedPictureWasRead)
{
    const QString broken = Bytes("broken.png", QByteArray("no picture"));
    // Only the picture of the first slot is opened at the start. The path under path3 does not
    // exist either, yet it brings no message and is stored again.
    Store({{"path", broken}, {"path3", "/elsewhere/b.png"}});
    WidgetReference& d = Show();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Open failed");
    // Exactly one message was shown, and the list file existed while it was.
    EXPECT_EQ(listAtMessage, std::vector<bool>{true});
    EXPECT_FALSE(d.Main()->Viewer().HasImage());
    EXPECT_EQ(Stored("path"), "");
    EXPECT_EQ(Stored("path3"), "/elsewhere/b.png");
}

TEST_F(ReferenceDockTest, MissingRememberedPictureStartsEmptyWithoutAMessage)
{
    Store({{"path", dir.path() + "/gone.png"}});
    {
        WidgetReference& d = Show();
        EXPECT_FALSE(d.Main()->Viewer().HasImage());
        EXPECT_EQ(Enabled(d), kOnlyAdd);
        // With its only slot dropped the list has nothing to hold, and the file is removed instead
        // of being left empty.
        EXPECT_FALSE(QFileInfo::exists(WidgetReferenceMain::settingsPath()));
        docks.clear();
    }
    // With another slot held, the list keeps it, and a later import stores both.
    Store({{"path", dir.path() + "/gone.png"}, {"path10", "/kept/z.png"}});
    WidgetReference& d = Show();
    EXPECT_EQ(Stored("path"), "");
    EXPECT_EQ(Stored("path10"), "/kept/z.png");
    const QString path = Picture("a.png", Solid(8, 8, 0xFF00FF00u));
    d.Main()->importImageAndInit(path);
    // The import fills the first slot again and must write the other one back with it, although
    // this dock never opened that picture.
    EXPECT_EQ(Stored("path"), path);
    EXPECT_EQ(Stored("path10"), "/kept/z.png");
    EXPECT_TRUE(shown.empty());
}

TEST_F(ReferenceDockTest, StoredValuesThatAreNoPathsAreSkipped)
{
    // One character over the limit is the shortest path that has to be refused. A valid entry
    // stands on either side of it, so the test also shows that a refused value does not stop the
    // reading.
    const QString path = Picture("a.png", Solid(8, 8, 0xFF00FF00u));
    Store({{"path", path},
           {"path2", QString(WidgetReferenceMain::PATH_MAX_CHARS + 1, 'a')},
           {"path4", "/ok/d.png"}});
    WidgetReference& d = Show();
    const zelk::CVazavReferenceView& v = d.Main()->Viewer();
    EXPECT_TRUE(v.HasImage());
    // Slots count from 0 while keys count from 1, the first without a number: path2 is slot 1 and
    // path4 is slot 3.
    EXPECT_EQ(v.Path(1), L"");
    EXPECT_EQ(v.Path(3), L"/ok/d.png");
}

// Removing the picture must not leave its key behind for the next start to bring back.
TEST_F(ReferenceDockTest, RemovedPictureDoesNotComeBack)
{
    const QString path = Picture("a.png", Solid(8, 8, 0xFF00FF00u));
    Store({{"path", path}, {"path2", "/other/b.png"}});
    {
        WidgetReference& d = Show();
        ASSERT_TRUE(d.Main()->Viewer().HasImage());
        d.Panel()->Button(P::ButtonRemove)->trigger();
        EXPECT_EQ(Enabled(d), kOnlyAdd);
        EXPECT_EQ(Stored("path"), "");
        EXPECT_EQ(Stored("path2"), "/other/b.png");
        docks.clear();
    }
    // A start after the removal: the path still held in path2 must not move up and be shown in
    // place of the removed picture.
    EXPECT_FALSE(Show().Main()->Viewer().HasImage());
    // The last slot removed takes the list with it.
    docks.clear();
    // Store() merges, so without this the path2 entry would stay and keep the list file alive in
    // the last check.
    QFile::remove(WidgetReferenceMain::settingsPath());
    Store({{"path", path}});
    WidgetReference& d = Show();
    d.Main()->onRemove();
    EXPECT_FALSE(QFileInfo::exists(WidgetReferenceMain::settingsPath()));
}

// The box names the file; the picture shown before stays, as does the list naming it,
// panned and zoomed as it was.
TEST_F(ReferenceDockTest, FilesItCannotReadSayOpenFailedAndKeepThePictureShown)
{
    QByteArray png;
    {
        QBuffer b(&png);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly) && Solid(4, 4, 0xFF0000FFu).save(&b, "PNG"));
    }
    // A PNG stating 100000 x 100000: signature, IHDR with its CRC, nothing more.
    ASSERT_GE(png.size(), 33);
    // The 33 bytes are the signature (8), the chunk length (4), its type (4), the header data (13)
    // and the CRC (4). Width therefore starts at 16, height at 20 and the CRC at 29.
    std::array<uchar, 33> head{};
    std::copy(png.constBegin(), png.constBegin() + 33, head.begin());
    qToBigEndian<quint32>(100000, head.data() + 16);
    qToBigEndian<quint32>(100000, head.data() + 20);
    // The CRC covers type and data, 17 bytes from offset 12, and has to be computed after both
    // sizes are changed. With the old one the file would be refused as damaged and its size would
    // never be tested.
    qToBigEndian<quint32>(quint32(crc32(0, head.data() + 12, 17)), head.data() + 29);
    // The length is passed explicitly because the header contains zero bytes, which would end a C
    // string early.
    const QByteArray huge(reinterpret_cast<const char*>(head.data()), int(head.size()));
    // The .txt and .psd files hold a complete PNG, so they are refused for their ending and not
    // for their content. The others fail through their content, down to a file of no bytes.
    const QString cases[] = {
        Bytes("text.png", "plain text"), Bytes("cut.jpg", png.left(40)),
        Bytes("picture.txt", png),       Bytes("picture.psd", png),
        Bytes("huge.png", huge),         Bytes("damaged.qvp", QByteArray(200, '\x01')),
        Bytes("zero.png", QByteArray()),
    };
    const QString good = Picture("good.png", Solid(4, 4, 0xFF00FF00u));
    WidgetReference& d = Show();
    const zelk::CVazavReferenceView& v = d.Main()->Viewer();
    for (const QString& path : cases) {
        // Each round starts from a picture that was just imported, so one case cannot hide behind
        // what the previous one left.
        d.Main()->importImageAndInit(good);
        ASSERT_TRUE(v.HasImage());
        // Moves the zoom away from the fitted value. A failed import that fitted the old picture
        // again would then show up in the exact comparison below.
        d.Main()->onZoomIn();
        const double zoom = v.Canvas()->View()->Info()->Zoom();
        // Leaves only the message of the import that is about to fail to be counted.
        shown.clear();
        d.Main()->importImageAndInit(path);
        ASSERT_EQ(shown.size(), 1u) << qPrintable(path);
        EXPECT_EQ(shown[0].text, "Open failed");
        EXPECT_EQ(shown[0].informative, QDir::toNativeSeparators(path));
        EXPECT_EQ(shown[0].title, "");
        EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(shown[0].parent, d.Main());
        EXPECT_EQ(QString::fromStdWString(v.Path(0)), good) << qPrintable(path);
        EXPECT_EQ(v.Canvas()->Engine().Width(), 4) << qPrintable(path);
        // The width cannot tell the pictures apart, as the PNG in the .txt and .psd files is 4 x 4
        // as well. The colour can: that one is blue, the kept one green.
        EXPECT_EQ(v.Canvas()->Core()->PixelGet(1, 1).argb, 0xFF00FF00u) << qPrintable(path);
        EXPECT_EQ(v.Canvas()->View()->Info()->Zoom(), zoom) << qPrintable(path);
        EXPECT_EQ(Enabled(d), kShown);
        EXPECT_EQ(Stored("path"), good) << qPrintable(path);
    }
    // A file that is not there is skipped silently.
    shown.clear();
    d.Main()->importImageAndInit(good);
    d.Main()->importImageAndInit(dir.path() + "/none.png");
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(d.Main()->Viewer().HasImage());
}

// Angles wrap into 0 ... 2 pi; "no rotation" is offered only while turned.
TEST_F(ReferenceDockTest, RotationStepsAndTheNoRotationButton)
{
    WidgetReference& d = Show();
    d.Main()->importImageAndInit(Picture("a.png", Solid(8, 8, 0xFF00FF00u)));
    zelk::CVazavReferenceView& v = d.Main()->Viewer();
    // One step is pi/12, or 15 degrees, and right is the negative direction: 0 - 15 wraps to 345.
    // The two steps left that follow give 360, which wraps to 0, and then 15.
    d.Panel()->Button(P::ButtonRight)->trigger();
    EXPECT_NEAR(v.Rot(), 2 * M_PI - M_PI / 12, 1e-9);
    EXPECT_TRUE(d.Panel()->Button(P::ButtonNorot)->isEnabled());
    d.Panel()->Button(P::ButtonLeft)->trigger();
    d.Panel()->Button(P::ButtonLeft)->trigger();
    EXPECT_NEAR(v.Rot(), M_PI / 12, 1e-9);
    d.Panel()->Button(P::ButtonNorot)->trigger();
    // Compared exactly, because the button sets the angle to 0 and does not sum steps back to it.
    EXPECT_EQ(v.Rot(), 0.0);
    EXPECT_FALSE(d.Panel()->Button(P::ButtonNorot)->isEnabled());
}

// With the eyedropper on a left click picks on release and does not pan; a right drag
// pans and never picks; outside the picture nothing is picked.
TEST_F(ReferenceDockTest, EyedropperPicksOnLeftReleaseAndRightDragPans)
{
    WidgetReference& d = Show();
    d.Main()->importImageAndInit(Picture("four.png", FourPixels()));
    d.Panel()->Button(P::ButtonSpoit)->trigger();
    ASSERT_TRUE(d.Panel()->isSpoitMode());
    QWidget* w = d.Main();
    EXPECT_EQ(w->cursor().shape(), d.Main()->SpoitCursor().shape());
    // Starts from black, which none of the four pixels would give, so any pick is visible.
    zelk::HM()->Control()->SetColor(zelk::MakeBpp32(0xFF000000u));

    const QPoint half = At(d, 1, 0);
    Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, half);
    // The button goes down and up over the same pixel with a move in between; the view must stay
    // put, or the release would meet another pixel.
    Mouse(w, QEvent::MouseMove, Qt::LeftButton, half + QPoint(5, 5));
    EXPECT_EQ(At(d, 1, 0), half) << "a left drag with the eyedropper does not pan";
    Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, half);
    // Alpha 0x80 is 128 of 255, so white adds 127 (0x7F) to green and blue while red stays at 255.
    EXPECT_EQ(zelk::HM()->Control()->Color().argb, 0xFFFF7F7Fu) << "half-transparent red over white";

    // The picture is four times as wide as it is high and centred in the view, so the top left
    // corner lies beside it.
    Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2));
    Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(2, 2));
    EXPECT_EQ(zelk::HM()->Control()->Color().argb, 0xFFFF7F7Fu) << "outside the picture";

    const QPoint blue = At(d, 3, 0);
    Mouse(w, QEvent::MouseButtonPress, Qt::RightButton, blue);
    EXPECT_TRUE(d.Main()->RightDrag());
    EXPECT_EQ(w->cursor().shape(), Qt::ClosedHandCursor);
    Mouse(w, QEvent::MouseMove, Qt::RightButton, blue + QPoint(0, 30));
    Mouse(w, QEvent::MouseButtonRelease, Qt::RightButton, blue + QPoint(0, 30));
    EXPECT_FALSE(d.Main()->RightDrag());
    // The view follows the pointer one to one: 30 client pixels down move the image point by the
    // same 30.
    EXPECT_EQ(At(d, 3, 0), blue + QPoint(0, 30));
    EXPECT_EQ(zelk::HM()->Control()->Color().argb, 0xFFFF7F7Fu) << "a right drag never picks";

    // The button toggles, so triggering it again switches the eyedropper off and brings back the
    // hand used for panning.
    d.Panel()->Button(P::ButtonSpoit)->trigger();
    EXPECT_EQ(w->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(ReferenceDockTest, MirrorFollowsTheActiveCanvasWhenSynchronised)
{
    WidgetReference& d = Show();
    d.Main()->importImageAndInit(Picture("a.png", Solid(8, 8, 0xFF00FF00u)));
    struct Case {
        bool sync, canvasMirrored, button, shown;
    };
    // With sync on, the picture is mirrored when exactly one of canvas and button is; both
    // together cancel out. With sync off only the button counts, whatever the canvas does.
    const Case cases[] = {
        {true, true, false, true},   {true, true, true, false}, {true, false, true, true},
        {false, true, false, false}, {false, true, true, true}, {true, false, false, false},
    };
    for (const Case& c : cases) {
        zelk::HQ()->m_referenceSync = c.sync;
        g_mirrored = c.canvasMirrored;
        d.Panel()->Button(P::ButtonFlip)->setChecked(c.button);
        // grab() makes the widget paint at once, so the mirror state is read after a paint that
        // has seen the new settings.
        d.Main()->grab();
        EXPECT_EQ(d.Main()->Viewer().UseMirror(), c.shown)
            << "sync " << c.sync << " canvas " << c.canvasMirrored << " button " << c.button;
    }
}

TEST_F(ReferenceDockTest, DroppedFilesAreImportedInTurnAndTheLastStays)
{
    WidgetReference& d = Show();
    // Three different sizes, so the engine's width and height tell which file was loaded last.
    const QString paths[] = {Picture("a.png", Solid(5, 5, 0xFF111111u)),
                             Picture("b.png", Solid(6, 6, 0xFF222222u)),
                             Picture("c.png", Solid(7, 3, 0xFF333333u))};
    QMimeData mime;
    // The web address stands between local files to show that it neither ends the run of imports
    // nor brings up a message.
    mime.setUrls({QUrl::fromLocalFile(paths[0]), QUrl("https://example.invalid/x.png"),
                  QUrl::fromLocalFile(paths[1]), QUrl::fromLocalFile(paths[2])});
    // As a drag does it: the drag enters, then drops.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d.Main(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d.Main(), &drop);
    const zelk::CVazavReferenceView& v = d.Main()->Viewer();
    EXPECT_EQ(QString::fromStdWString(v.Path(0)), paths[2]);
    EXPECT_EQ(v.Canvas()->Engine().Width(), 7);
    EXPECT_EQ(v.Canvas()->Engine().Height(), 3);
    EXPECT_EQ(Stored("path"), paths[2]);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ReferenceDockTest, ClipboardPictureIsSavedInTheDataFolderAndShown)
{
    WidgetReference& d = Show();
    QApplication::clipboard()->clear();
    // The action's state is taken from the clipboard when the menu is prepared, so this has to be
    // called again after each change of the clipboard.
    d.Panel()->prepareAddMenu();
    EXPECT_FALSE(d.Panel()->ClipboardAction()->isEnabled());
    d.Panel()->ClipboardAction()->trigger();
    EXPECT_FALSE(d.Main()->Viewer().HasImage());

    QApplication::clipboard()->setImage(Solid(9, 4, 0xFFAA5500u));
    d.Panel()->prepareAddMenu();
    EXPECT_TRUE(d.Panel()->ClipboardAction()->isEnabled());
    d.Panel()->ClipboardAction()->trigger();
    // A slot holds a path and not pixels, so the clipboard picture needs a file of its own to be
    // remembered by.
    const QString saved = zelk::HQ()->m_dataPath + "reference_clipboard.png";
    EXPECT_EQ(QImage(saved).size(), QSize(9, 4));
    const zelk::CVazavReferenceView& v = d.Main()->Viewer();
    EXPECT_EQ(QString::fromStdWString(v.Path(0)), saved);
    EXPECT_EQ(v.Canvas()->Engine().Width(), 9);
    // The clipboard and this file lie outside the temporary folder, so the test has to clear them
    // itself.
    QApplication::clipboard()->clear();
    QFile::remove(saved);
}

TEST_F(ReferenceDockTest, NamesOfItsFiles)
{
    const QString data = zelk::HQ()->m_dataPath;
    // The names are compared literally because remembered pictures are looked up under them: under
    // another list name a stored list would not be found.
    EXPECT_EQ(WidgetReferenceMain::settingsPath(), data + "Reference.ini");
    EXPECT_EQ(WidgetReferenceMain::downloadPath(1), data + "reference_img.png");
    EXPECT_EQ(WidgetReferenceMain::downloadPath(2), data + "reference_img.gif");
    EXPECT_EQ(WidgetReferenceMain::downloadPath(0), data + "reference_img.jpg");
    EXPECT_EQ(P::Str(0), "Import from File...");
    EXPECT_EQ(P::Str(1), "Import from Clipboard");
}

} // namespace
