// Every export killed in the middle of its write, as a crash or a power cut would end it:
// a child process exports over an existing file, stops at a chosen moment and is killed
// there. The old file must come through byte for byte, and what the killed write left
// must be a hidden temporary that names its dead process, which the next export into
// that folder clears away.
#include "tests/app/canvas/canvas_test_files.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

namespace {

using canvas_test::Bytes;

// One export and the moment it is killed at. kind names the child's export (its table
// of kinds is the place to add one); pause is "stream" (a progress report while the
// temporary is being written) or "replace" (the finished temporary being flushed,
// before it takes the target's place). The exports that report no progress while
// they write have the replace moment only.
struct NKillCase {
    const char* name;
    const char* kind;
    const char* pause;
    const char* ext;
    // The bytes a complete file of that kind holds at magicAt.
    QByteArray magic;
    int magicAt = 0;
};

const NKillCase kCases[] = {
    {"GifMidStream", "gif", "stream", "gif", QByteArray("GIF89a")},
    {"GifBeforeReplace", "gif", "replace", "gif", QByteArray("GIF89a")},
    {"ApngMidStream", "apng", "stream", "png", QByteArray("\x89PNG\r\n\x1a\n")},
    {"ApngBeforeReplace", "apng", "replace", "png", QByteArray("\x89PNG\r\n\x1a\n")},
    {"PngMidStream", "png", "stream", "png", QByteArray("\x89PNG\r\n\x1a\n")},
    {"PngBeforeReplace", "png", "replace", "png", QByteArray("\x89PNG\r\n\x1a\n")},
    {"CmykPsdBeforeReplace", "cmyk", "replace", "psd", QByteArray("8BPS")},
    {"IcoBeforeReplace", "ico", "replace", "ico", QByteArray("\0\0\1\0", 4)},
    {"Base64MidStream", "base64", "stream", "txt", QByteArray("iVBORw0KGgo")},
    {"Base64BeforeReplace", "base64", "replace", "txt", QByteArray("iVBORw0KGgo")},
    // The video is copied beside the target once the encoder has finished.
    {"Mp4MidCopy", "mp4", "stream", "mp4", QByteArray("ftyp"), 4},
    {"Mp4BeforeReplace", "mp4", "replace", "mp4", QByteArray("ftyp"), 4},
};

void PrintTo(const NKillCase& c, std::ostream* os) { *os << c.name; }

class ExportKill : public ::testing::TestWithParam<NKillCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && folder.isValid());
        target = folder.path() + "/out." + GetParam().ext;
    }

    // The child with per-user folders of its own, out of the target's folder.
    void Start(QProcess& child, const char* pause)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
            const QString path = home.path() + "/" + name;
            QDir().mkpath(path);
            env.insert(name, path);
        }
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(MH_EXPORT_CHILD, {GetParam().kind, target, pause});
        ASSERT_TRUE(child.waitForStarted(10000)) << qPrintable(child.errorString());
    }

    // Reads the child's output until it says it is writing; false when it ended first
    // or took a minute.
    static bool WaitForWriting(QProcess& child, QByteArray& out)
    {
        QElapsedTimer clock;
        clock.start();
        while (!out.contains("writing\n") && clock.elapsed() < 60000) {
            if (child.state() == QProcess::NotRunning) break;
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
        }
        return out.contains("writing\n");
    }

    QStringList Others() const
    {
        QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QFileInfo(target).fileName());
        return names;
    }

    static bool CmykProfiles()
    {
        return QFile::exists("/usr/share/color/icc/ghostscript/default_cmyk.icc") &&
               QFile::exists("/usr/share/color/icc/ghostscript/srgb.icc");
    }

    QTemporaryDir home, folder;
    QString target;
};

TEST_P(ExportKill, KilledMidWriteKeepsTheOldFileAndTheNextExportClearsTheLitter)
{
    const NKillCase& c = GetParam();
    if (std::string(c.kind) == "cmyk" && !CmykProfiles()) GTEST_SKIP() << "no packaged CMYK profile";
    // What the user had: a file of the same name from an earlier day.
    QByteArray old("an earlier export that must survive\n");
    for (int i = 0; i < 5000; ++i) old += char(i * 7 + 3);
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }

    QProcess child;
    Start(child, c.pause);
    QByteArray out;
    const bool writing = WaitForWriting(child, out);
    const qint64 pid = child.processId();
    if (writing) ::kill(pid_t(pid), SIGKILL);
    child.waitForFinished(10000);
    ASSERT_TRUE(writing) << "the child never said it was writing: " << out.toStdString()
                         << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(Bytes(target), old) << "the old file changed";
    // The killed write leaves its temporary: hidden, and named for the dead process, so
    // neither a user nor a file dialog takes it for the export.
    const QRegularExpression litter(QString("^\\.%1\\.mistheron-%2-[0-9a-f]{8}\\.tmp$")
                                        .arg(QRegularExpression::escape(QFileInfo(target).fileName()))
                                        .arg(pid));
    const QStringList left = Others();
    EXPECT_EQ(left.size(), 1) << left.join(",").toStdString();
    for (const QString& name : left) EXPECT_TRUE(litter.match(name).hasMatch()) << name.toStdString();

    // The next export into the folder replaces the file and leaves nothing beside it.
    QProcess again;
    Start(again, "none");
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    EXPECT_EQ(Bytes(target).mid(c.magicAt, c.magic.size()), c.magic)
        << Bytes(target).left(16).toHex().toStdString();
    EXPECT_EQ(Others(), QStringList()) << Others().join(",").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, ExportKill, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NKillCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
