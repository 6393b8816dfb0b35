// Saving a canvas window's document in each format, read back by outside readers, and
// the failures that must keep the old file and the document as they were.
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "app/canvas/dialog_save_options.h"
#include "app/i18n/trans_child.h"
#include "app/shell/heron_qt.h"
#include "tests/_vazav/heron/thread/tiled_equal.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/canvas/canvas_test_files.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <random>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace canvas_test {
namespace {

bool WriteOld(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("the old file") == 12;
}

class CanvasSave : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }

    // A document of side x side noise, which no format packs small.
    void OpenNoise(int side)
    {
        pen.SetPen();
        zelk::HM()->Control()->SetBrushInfo(&pen);
        window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        zelk::CImage32 image;
        ASSERT_TRUE(image.Resize(side, side));
        std::mt19937 rng(7);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) image.PixelSet(x, y, zelk::MakeBpp32(rng() | 0xFF000000u));
        ASSERT_TRUE(window->Initialize(&image));
        window->resize(side + 20, side + 20);
        window->SetReadyToPaint(true);
        window->show();
        window->onResize();
    }

    QTemporaryDir dir;
};

TEST_F(CanvasSave, FastAndFullNativeSavesReopenEqual)
{
    Open(256);
    Stroke(20, 20, 200, 60);
    const QString fast = Path("fast.qvp"), full = Path("full.qvp");
    ASSERT_TRUE(window->fileSaveTo(fast, true, true));
    EXPECT_EQ(QString::fromStdWString(C().Engine().FileName()), fast);
    Stroke(30, 200, 220, 120);
    host.fast = true;
    host.bench.clear();
    ASSERT_TRUE(window->fileSave());
    EXPECT_TRUE(host.bench.filter("SaveQVPFast: ").size() == 1) << host.bench.join("|").toStdString();
    ASSERT_TRUE(window->fileSaveTo(full, true, false));

    for (const QString& path : {fast, full}) {
        WidgetCanvas back(nullptr, nullptr);
        ASSERT_TRUE(back.InitializeQVP(path.toStdWString())) << path.toStdString();
        ASSERT_EQ(back.Canvas()->Engine().LayerNum(), C().Engine().LayerNum());
        EXPECT_TRUE(zelk::test::TiledEqual(back.Canvas()->Core()->LayerAt(0)->Img32(), Layer().Img32()))
            << path.toStdString();
    }
}

// PNG in both kinds, as pngcheck reads the header and Qt the pixels.
struct NPngCase {
    const char* name;
    bool transparent;
    const char* kind;
    int cornerAlpha;
};

class CanvasSavePng : public CanvasSave, public ::testing::WithParamInterface<NPngCase> {};

TEST_P(CanvasSavePng, WritesTheChosenKind)
{
    const NPngCase k = GetParam();
    Open(64);
    Stroke(10, 30, 50, 30);
    onDialog = [&](QDialog* d) {
        auto* png = qobject_cast<DialogPng*>(d);
        ASSERT_NE(png, nullptr);
        (k.transparent ? png->m_transparent : png->m_rgb24)->setChecked(true);
    };
    const QString path = Path("out.png");
    ASSERT_TRUE(window->fileSaveTo(path, false, true));
    const QString check = RunTool("pngcheck", {"-v", path});
    EXPECT_TRUE(check.contains(QString::fromLatin1(k.kind))) << check.toStdString();
    EXPECT_TRUE(check.contains("No errors")) << check.toStdString();
    QImage back(path);
    ASSERT_EQ(back.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), k.cornerAlpha);
    EXPECT_LT(qGray(back.pixel(30, 30)), 128) << "the stroke is there";
    EXPECT_EQ(window->UnsavedMark(), false);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasSavePng,
                         ::testing::Values(NPngCase{"Rgb24", false, "24-bit RGB", 255},
                                           NPngCase{"Transparent", true, "32-bit RGB+alpha", 0}),
                         [](const ::testing::TestParamInfo<NPngCase>& i) {
                             return std::string(i.param.name);
                         });

// JPEG and BMP as ImageMagick identifies them; the JPEG quality chosen is remembered.
TEST_F(CanvasSave, JpegAndBitmapAreWhatTheirNamesSay)
{
    Open(64);
    Stroke(10, 30, 50, 30);
    onDialog = [](QDialog* d) {
        if (auto* j = qobject_cast<DialogJpeg*>(d)) j->initSlider(61);
    };
    for (const char* ext : {"jpg", "jpeg", "jpe"}) {
        const QString path = Path(QString("out.") + ext);
        ASSERT_TRUE(window->fileSaveTo(path, false, false)) << ext;
        EXPECT_EQ(RunTool("identify-im6.q16", {"-format", "%m %w %h", path}), "JPEG 64 64") << ext;
        EXPECT_EQ(zelk::HQ()->m_jpegQuality, 61);
    }
    const QString bmp = Path("out.bmp");
    ASSERT_TRUE(window->fileSaveTo(bmp, false, false));
    EXPECT_TRUE(RunTool("identify-im6.q16", {"-format", "%m %w %h", bmp})
                    .contains(QRegularExpression("^BMP3? 64 64$")));
    EXPECT_LT(qGray(QImage(bmp).pixel(30, 30)), 128);
    zelk::HQ()->m_jpegQuality = 95;
}

TEST_F(CanvasSave, PsdIsReadBackByAnOutsideReader)
{
    Open(64);
    Stroke(10, 30, 50, 30);
    ASSERT_EQ(C().RunEdit([](zelk::CVazavEditContext& e) { zelk::EventLayerAdd(e, zelk::LayerAdd32Bpp); }),
              zelk::THeronGuard::Done);
    const QString path = Path("out.psd");
    ASSERT_TRUE(window->fileSaveTo(path, false, true));
    const QString out = RunTool("/usr/bin/python3",
                                {"-c",
                                 "import sys\nfrom psd_tools import PSDImage\np=PSDImage.open(sys.argv[1])\n"
                                 "print(p.width, p.height, len(list(p)))",
                                 path});
    EXPECT_EQ(out.trimmed(), "64 64 2") << out.toStdString();
}

// A flat format asks before the layers go; Cancel writes nothing and shows nothing more.
TEST_F(CanvasSave, LayerLossQuestionCancelledWritesNothing)
{
    Open(64);
    ASSERT_EQ(C().RunEdit([](zelk::CVazavEditContext& e) { zelk::EventLayerAdd(e, zelk::LayerAdd32Bpp); }),
              zelk::THeronGuard::Done);
    answers = {QMessageBox::Cancel};
    EXPECT_FALSE(window->fileSaveTo(Path("out.png"), false, true));
    EXPECT_FALSE(QFile::exists(Path("out.png")));
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_TRUE(host.prompts[0].startsWith("Layers cannot be saved"));
}

// .gif opens Save As instead; .tif is not a format a document is saved in.
TEST_F(CanvasSave, GifAsksForAnotherNameAndTifFails)
{
    Open(64);
    WidgetCanvas::SetSavePathForTest(Path("instead.qvp"));
    EXPECT_TRUE(window->fileSaveTo(Path("anim.gif"), false, true));
    EXPECT_FALSE(QFile::exists(Path("anim.gif")));
    EXPECT_TRUE(QFile::exists(Path("instead.qvp")));
    host.prompts.clear();
    EXPECT_FALSE(window->fileSaveTo(Path("pic.tif"), false, true));
    EXPECT_FALSE(QFile::exists(Path("pic.tif")));
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_TRUE(host.prompts[0].startsWith("Failed to save")) << host.prompts[0].toStdString();
    EXPECT_TRUE(host.prompts[0].endsWith(Path("pic.tif")));
}

// Save with date writes a copy: the document keeps its path, its unsaved mark and its
// autosave files; Save As takes the new path and clears both.
TEST_F(CanvasSave, SaveWithDateKeepsTheUnsavedMarkAndAutosave)
{
    Open(64);
    Stroke(10, 30, 50, 30);
    window->SetUnsavedMark(true);
    WidgetCanvas::SetSavePathForTest(Path("2024-03-05_142233.qvp"));
    ASSERT_TRUE(window->fileSaveAsDate());
    EXPECT_TRUE(QFile::exists(Path("2024-03-05_142233.qvp")));
    EXPECT_TRUE(window->UnsavedMark());
    EXPECT_EQ(host.cleans, 0);
    EXPECT_EQ(C().Engine().FileName(), std::wstring(L"Untitled"));
    EXPECT_TRUE(window->IsEdited());

    WidgetCanvas::SetSavePathForTest(Path("named.qvp"));
    ASSERT_TRUE(window->fileSaveAs());
    EXPECT_FALSE(window->UnsavedMark());
    EXPECT_EQ(host.cleans, 1);
    EXPECT_EQ(QString::fromStdWString(C().Engine().FileName()), Path("named.qvp"));
    EXPECT_EQ(host.saveFolder, dir.path());
}

// ---- failures that keep the old file ----

const char* const kFormats[] = {"png", "jpg", "bmp", "qvp", "psd"};

// What a failed save must leave: the old bytes, the history and the edited state.
void ExpectUntouched(WidgetCanvas& w, const QString& path, const QByteArray& old, int steps)
{
    EXPECT_EQ(Bytes(path), old) << path.toStdString();
    EXPECT_EQ(w.Canvas()->Data()->Undo()->Count(), steps);
    EXPECT_TRUE(w.IsEdited());
    EXPECT_EQ(w.Canvas()->Engine().FileName(), std::wstring(L"Untitled"));
}

// A save into a folder that is not there says once what failed and where, in every format:
// no box with a bare writer's code before it.
TEST_F(CanvasSave, AFailedSaveShowsOneMessageNamingThePath)
{
    Open(64);
    Stroke(10, 30, 50, 30);
    for (const char* ext : kFormats) {
        const QString path = Path(QString("missing/doc.") + ext);
        host.prompts.clear();
        EXPECT_FALSE(window->fileSaveTo(path, true, true)) << ext;
        // The options dialogs of the flat formats come first; they are not messages.
        ASSERT_FALSE(host.prompts.isEmpty()) << ext;
        EXPECT_EQ(host.prompts.last(), Trans_StrChild(3) + "\n\n" + path) << ext;
        EXPECT_EQ(host.prompts.filter("Failed").size(), 1) << ext;
        EXPECT_TRUE(host.prompts.filter("Error Code").isEmpty()) << host.prompts.join('|').toStdString();
        ExpectUntouched(*window, path, QByteArray(), 1);
    }
}

TEST_F(CanvasSave, ReadOnlyFolderKeepsTheOldFileAndEveryStep)
{
    NMount fs(Path("ro"), "size=8m");
    if (!fs.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
    Open(128);
    Stroke(10, 30, 100, 30);
    Stroke(10, 60, 100, 90);
    for (const char* ext : kFormats) {
        QFile f(Path(QString("ro/old.") + ext));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    ASSERT_TRUE(fs.ReadOnly());
    for (const char* ext : kFormats) {
        const QString path = Path(QString("ro/old.") + ext);
        host.prompts.clear();
        EXPECT_FALSE(window->fileSaveTo(path, true, true)) << ext;
        ASSERT_FALSE(host.prompts.isEmpty()) << ext;
        EXPECT_TRUE(host.prompts.last().startsWith("Failed to save")) << ext;
        ExpectUntouched(*window, path, "the old file", 2);
    }
    window->onEditUndo();
    window->onEditUndo();
    EXPECT_FALSE(window->IsEdited());
}

TEST_F(CanvasSave, FullFileSystemKeepsTheOldFileAndEveryStep)
{
    NMount fs(Path("full"), "size=64k");
    if (!fs.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
    OpenNoise(300);
    Stroke(10, 30, 100, 30);
    for (const char* ext : kFormats) {
        const QString path = Path(QString("full/old.") + ext);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the old file");
        }
        host.prompts.clear();
        EXPECT_FALSE(window->fileSaveTo(path, true, true)) << ext;
        EXPECT_FALSE(host.prompts.isEmpty()) << ext;
        ExpectUntouched(*window, path, "the old file", 1);
        QFile::remove(path);
    }
}

// The work-space snapshot: the main window's picture under the chosen name, and a write
// that fails told with that name, as every save's failure is, leaving nothing behind.
TEST_F(CanvasSave, TheWorkSpaceSnapshotIsWrittenOrItsFailureTold)
{
    Open(64);
    host.widget = window.get();
    WidgetCanvas::SetSavePathForTest(Path("shot.png"));
    window->fileSaveWorkSpace();
    EXPECT_TRUE(host.prompts.isEmpty()) << host.prompts.join('|').toStdString();
    EXPECT_EQ(QImage(Path("shot.png")).size(), window->grab().size());

    NMount fs(Path("full"), "size=8k");
    if (!fs.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
    fs.FillUp();
    for (const QString& path : {Path("missing/shot.png"), Path("shot.nosuchformat"), Path("full/shot.png")}) {
        WidgetCanvas::SetSavePathForTest(path);
        host.prompts.clear();
        window->fileSaveWorkSpace();
        ASSERT_EQ(host.prompts.size(), 1) << path.toStdString();
        EXPECT_EQ(host.prompts[0], Trans_StrChild(3) + "\n\n" + path);
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    EXPECT_EQ(QDir(Path("full")).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
    host.widget = nullptr;
}

// The saves killed midway run in a program of their own, the test binary started
// afresh: a child forked from this process would have only the forking thread, and
// could inherit a lock that another thread (the allocator's of a thread just ending,
// the tile pool's) held at that moment, and wait on it for ever.
const char* const kChildPath = "MH_CANVAS_SAVE_CHILD_PATH";
const char* const kChildSide = "MH_CANVAS_SAVE_CHILD_SIDE";
// Set: the document gets a stroke, and the program kills itself at the save's first
// report of progress.
const char* const kChildKill = "MH_CANVAS_SAVE_CHILD_KILL";

class CanvasSaveChild : public CanvasSave {};

// Run only by the tests below, as the program they start: saves a document of noise to
// the path it is given, and exits with 3 if nothing ended it first.
TEST_F(CanvasSaveChild, SavesThePathItIsGiven)
{
    const QString path = qEnvironmentVariable(kChildPath);
    if (path.isEmpty()) GTEST_SKIP() << "runs only as the program the kill tests start";
    alarm(60);
    OpenNoise(qEnvironmentVariableIntValue(kChildSide));
    if (qEnvironmentVariableIsSet(kChildKill)) {
        Stroke(10, 30, 100, 30);
        // Killed at the first report of a save under way, before it completes.
        WidgetCanvas::ProgressHook() = [](int done, int total) {
            if (total > 0 && done < total) raise(SIGKILL);
            return true;
        };
    }
    window->fileSaveTo(path, true, true);
    std::fflush(nullptr);
    _exit(3);
}

// Starts the test program as the saving child; its process, or -1. Only exec follows
// the fork, which touches no lock.
pid_t StartSavingChild(const QString& path, int side, bool killItself)
{
    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray filter = "--gtest_filter=CanvasSaveChild.SavesThePathItIsGiven";
    const QByteArray pathVar = QByteArray(kChildPath) + "=" + path.toLocal8Bit();
    const QByteArray sideVar = QByteArray(kChildSide) + "=" + QByteArray::number(side);
    std::vector<QByteArray> vars{pathVar, sideVar};
    if (killItself) vars.push_back(QByteArray(kChildKill) + "=1");
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (QByteArray& v : vars) env.push_back(v.data());
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(filter.constData()), nullptr};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execve(argv[0], argv, env.data());
        _exit(127);
    }
    return child;
}

// A flat save killed midway (the program ends at the first slice written) leaves the
// old file as it was.
TEST_F(CanvasSave, ChildKilledMidWriteKeepsTheOldFile)
{
    for (const char* ext : {"png"}) {
        const QString path = Path(QString("kill.") + ext);
        ASSERT_TRUE(WriteOld(path));
        const pid_t child = StartSavingChild(path, 400, true);
        ASSERT_GE(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << ext << " status " << status;
        EXPECT_EQ(Bytes(path), QByteArray("the old file")) << ext;
    }
}

// The native and PSD writers report too seldom for a test document, so there the
// program is killed from outside once its file appears beside the target.
class CanvasSaveKilled : public CanvasSave, public ::testing::WithParamInterface<const char*> {};

TEST_P(CanvasSaveKilled, WhileItsFileIsWrittenKeepsTheOldFile)
{
    const QString path = Path(QString("kill.") + GetParam());
    ASSERT_TRUE(WriteOld(path));
    const pid_t child = StartSavingChild(path, 2048, false);
    ASSERT_GE(child, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < end) {
        seen = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() > 1;
        if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(seen) << "nothing appeared beside the target";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before it could be killed: " << status;
    EXPECT_EQ(Bytes(path), QByteArray("the old file"));
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasSaveKilled, ::testing::Values("qvp", "psd"));

} // namespace
} // namespace canvas_test
