// The clipboard across processes, on a real X display without a screen: a copy is
// read by another program (xclip) as PNG and decoded by ImageMagick to the copied
// pixels; a damaged PNG that another program offers is refused, a sound one pasted.
//
// The display needs a GUI application on the xcb platform, which a process can set
// up only once, so the test starts Xvfb and runs this test binary again as a child
// inside that display (the child case is skipped in every other run).
#include "_vazav/edit/edit_clipboard.h"
#include "_vazav/layer/selection.h"
#include "tests/_vazav/edit/clipboard_test_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <string>

namespace zelk {
namespace {

using test::Argb;
using test::NLayerActionDoc;
using test::Poke;

const char* const kChildVariable = "MH_CLIPBOARD_CHILD";
const char* const kXvfb = "/usr/bin/Xvfb";
const char* const kXclip = "/usr/bin/xclip";
const char* const kMagick = "/usr/bin/convert-im6.q16";

// The event loop runs while the other program talks to our clipboard.
bool RunServing(QProcess& p, const QString& program, const QStringList& args, int ms = 20000)
{
    p.start(program, args);
    if (!p.waitForStarted(5000)) return false;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(10);
    }
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Another program takes the clipboard with the file's bytes as image/png (xclip stays
// in the background serving them until another owner takes over).
bool OfferThroughXclip(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    QProcess p;
    if (!RunServing(p, kXclip, {"-selection", "clipboard", "-t", "image/png", "-i", file})) return false;
    // The owner changes asynchronously, and until our side has seen the change it
    // still offers what the previous owner served: wait until these very bytes come.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard->mimeData();
        if (!clipboard->ownsClipboard() && data && data->hasFormat("image/png") &&
            data->data("image/png") == bytes)
            return true;
        QThread::msleep(20);
    }
    return false;
}

TEST(ClipboardAcrossProcessesChild, CopyReadByXclipAndPastesFromIt)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs only inside the display that ClipboardAcrossProcesses starts";
    ASSERT_NE(test::QtTestGuiApplication(), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Copy a selection; xclip asks for it as PNG, ImageMagick decodes that.
    NLayerActionDoc d;
    CVazavLayer* l = d.Add(Layer32Bpp, L"a", 10);
    d.e.SetActive(0);
    const auto colour = [](int x, int y) {
        return Argb(x % 2 ? 255 : 128, uint8_t(x * 5), uint8_t(y * 9), 77);
    };
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) Poke(l->Img32(), x, y, colour(x, y));
    CVazavSelect* s = d.e.AddSelect(d.e.Width(), d.e.Height());
    for (int y = 20; y < 36; ++y)
        for (int x = 10; x < 40; ++x) Poke(s->Mask(), x, y, TBpp8{255});
    EventCopy(d);
    QProcess reader;
    reader.setStandardOutputFile(dir.filePath("copied.png"));
    ASSERT_TRUE(RunServing(reader, kXclip, {"-selection", "clipboard", "-t", "image/png", "-o"}))
        << reader.readAllStandardError().toStdString();
    const std::vector<uint8_t> pixels = test::MagickPixels(dir.filePath("copied.png").toStdString(), "RGBA");
    ASSERT_EQ(pixels.size(), size_t(30 * 16 * 4));
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x) {
            const TBpp32 c = colour(10 + x, 20 + y);
            const uint8_t* p = &pixels[size_t(y * 30 + x) * 4];
            wrong += p[0] != c.r || p[1] != c.g || p[2] != c.b || p[3] != c.a;
        }
    EXPECT_EQ(wrong, 0);

    // A PNG claiming 100000 x 10 from another program: refused, no layer.
    const QByteArray hostile = test::PngClaiming(100000, 10, qCompress(QByteArray(64, '\0')).mid(4));
    QFile out(dir.filePath("hostile.png"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(hostile);
    out.close();
    ASSERT_TRUE(OfferThroughXclip(out.fileName()));
    EXPECT_EQ(EventPaste(d, nullptr), 0);
    EXPECT_EQ(d.e.LayerNum(), 1);

    // A sound file from the PNG suite is pasted with ImageMagick's values, at the
    // position of this document's last copy: the copy record stays until the next
    // copy here, whatever another program put on the clipboard since.
    const QString good = "/usr/share/go-1.19/src/image/png/testdata/pngsuite/basn6a08.png";
    ASSERT_TRUE(OfferThroughXclip(good));
    ASSERT_EQ(EventPaste(d, nullptr), EDIT_PASTE_UPDATE);
    ASSERT_EQ(d.e.LayerNum(), 2);
    const std::vector<uint8_t> want = test::MagickPixels(good.toStdString(), "RGBA");
    ASSERT_EQ(want.size(), size_t(32 * 32 * 4));
    const CVazavLayer* pasted = d.e.ActiveLayer();
    wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t* p = &want[size_t(y * 32 + x) * 4];
            const uint32_t word = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            wrong += test::Raw(*pasted, 10 + x, 20 + y) != word;
        }
    EXPECT_EQ(wrong, 0);
    // Taking the clipboard back ends the background xclip.
    QGuiApplication::clipboard()->setText("done");
    QCoreApplication::processEvents();
}

TEST(ClipboardAcrossProcesses, XclipAndImageMagickAgreeWithTheCopy)
{
    for (const char* tool : {kXvfb, kXclip, kMagick})
        if (!QFileInfo::exists(tool))
            GTEST_SKIP() << tool << " is missing (packages xvfb, xclip, imagemagick)";
    QProcess xvfb;
    xvfb.start(kXvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
    ASSERT_TRUE(xvfb.waitForStarted(5000));
    QByteArray number;
    QElapsedTimer t;
    t.start();
    while (!number.contains('\n') && t.elapsed() < 15000 && xvfb.state() == QProcess::Running) {
        xvfb.waitForReadyRead(100);
        number += xvfb.readAllStandardOutput();
    }
    ASSERT_TRUE(number.contains('\n'))
        << "Xvfb gave no display: " << xvfb.readAllStandardError().toStdString();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(kChildVariable, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo("/proc/self/exe").canonicalFilePath(),
                {"--gtest_filter=ClipboardAcrossProcessesChild.*"});
    const bool finished = child.waitForFinished(120000);
    const std::string log = child.readAll().toStdString();
    if (!finished) child.kill();
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000)) xvfb.kill();
    ASSERT_TRUE(finished) << log;
    // The child's verdict; its exit code may also carry leak reports of the X
    // libraries, which are not ours to judge here.
    EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
    EXPECT_EQ(log.find("[  FAILED  ]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[  SKIPPED ]"), std::string::npos) << log;
}

} // namespace
} // namespace zelk
