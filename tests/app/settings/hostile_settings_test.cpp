// Settings and list files damaged or made by someone else: each start gives the
// defaults or what read before the damage, says so in one line per refused value (or one
// per file for a list), and never crashes. And a writer killed at any moment leaves each
// file as one whole version, old or new.
#include "_vazav/codec/file_brush_list.h"
#include "app/settings/data_folder.h"
#include "app/settings/list_files.h"
#include "app/shell/message_box.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "tests/app/settings/settings_fixture.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <thread>

using namespace settingstest;

namespace {

zelk::CVazavSystem& System() { return *zelk::HM()->System(); }

QByteArray Noise(int bytes, uint32_t seed)
{
    std::mt19937 random(seed);
    QByteArray out(bytes, '\0');
    for (char& c : out) c = char(random() & 0xff);
    return out;
}

void WriteRaw(const QString& name, const QByteArray& bytes)
{
    QFile f(Data(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ManyEntries(int count, const char* entry)
{
    QByteArray out;
    out.reserve(count * 16);
    for (int i = 0; i < count; ++i) out += "[" + QByteArray::number(i) + "]\n" + entry;
    return out;
}

struct NHostileCase {
    const char* what;
    const char* file;
    std::function<QByteArray()> content;
    std::function<void(MainWindow&)> check;
    int lines;
    // What a box must tell; none when null.
    const char* told = nullptr;
};

class HostileFiles : public ::testing::TestWithParam<NHostileCase> {};

TEST_P(HostileFiles, GiveDefaultsOrWhatReadBeforeTheDamageAndOneLine)
{
    const NHostileCase& c = GetParam();
    const QByteArray bytes = c.content();
    // A list file that does not read whole is kept aside, and the user told.
    opentest::NMessages boxes;
    NStart s([&] { WriteRaw(c.file, bytes); });
    c.check(*s.w);
    const QStringList lines = FileLines();
    EXPECT_EQ(lines.size(), c.lines) << lines.join('\n').toStdString();
    for (const QString& l : lines) EXPECT_TRUE(l.startsWith(c.file)) << l.toStdString();
    if (c.told) EXPECT_TRUE(boxes.texts().contains(c.told)) << boxes.texts().toStdString();
}

const QByteArray kSeventeenMiB = [] {
    QByteArray b = "[env]\nrotate=45\n";
    b += QByteArray(17 << 20, ';');
    return b;
}();

INSTANTIATE_TEST_SUITE_P(
    Table, HostileFiles,
    ::testing::Values(
        NHostileCase{"truncated", "Config.ini",
                     [] { return QByteArray("[env]\nrotate=45\n[view]\ngridUnit="); },
                     [](MainWindow&) {
                         EXPECT_EQ(System().RotateStep(), 45);
                         EXPECT_TRUE(System().Grid().UnitCm());
                     },
                     1},
        NHostileCase{"binary", "Config.ini", [] { return Noise(8192, 7); },
                     [](MainWindow& w) {
                         EXPECT_EQ(System().RotateStep(), 30);
                         EXPECT_FALSE(QUuid(w.Uuid()).isNull());
                     },
                     0},
        NHostileCase{"17 MiB", "Config.ini", [] { return kSeventeenMiB; },
                     [](MainWindow&) { EXPECT_EQ(System().RotateStep(), 30); }, 1},
        NHostileCase{
            "not numbers", "Config.ini",
            [] { return QByteArray("[env]\nrotate=abc\n[view]\ngridCmX=1e999\n[color]\npaletteIndex=3x\n"); },
            [](MainWindow& w) {
                EXPECT_EQ(System().RotateStep(), 30);
                EXPECT_EQ(System().Grid().CmX(), 1.0);
                EXPECT_FALSE(w.Options().Has("color/paletteIndex"));
            },
            3},
        NHostileCase{
            "bad serialised values", "Config.ini",
            [] {
                return QByteArray(
                    "[etc]\ncolorRestore=true\ncolorForeR=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1cjunk)\n"
                    "[anime]\nonionColorPrev=@Variant(\\0\\0\n"
                    "[General]\nuuid=@ByteArray(zzz)\n");
            },
            [](MainWindow& w) {
                EXPECT_EQ(zelk::HM()->Control()->Color().argb, 0xff000000u);
                EXPECT_EQ(System().OnionPrevColor(), 0xffff0000u);
                EXPECT_FALSE(QUuid(w.Uuid()).isNull());
            },
            3},
        // Qt would size the polygon from its count of 2^32 points before reading one.
        NHostileCase{
            "a value whose count sizes it", "Config.ini",
            [] {
                return QByteArray(
                    "[env]\nrotate=45\n[etc]\ncolorForeR=@Variant(\\0\\0\\0G\\xff\\xff\\xff\\xff)\n");
            },
            [](MainWindow&) { EXPECT_EQ(System().RotateStep(), 30); }, 1},
        NHostileCase{"a palette holding a list", "Palette.ini",
                     [] { return QByteArray("[0]\nname=a\nr=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n"); },
                     [](MainWindow& w) { EXPECT_TRUE(w.Palettes().palettes[0].empty()); }, 1},
        NHostileCase{"a million entries", "ColorHistory.ini", [] { return ManyEntries(1000000, "r=1\n"); },
                     [](MainWindow& w) { EXPECT_EQ(w.ColorHistory().size(), size_t(LIST_MAX_ENTRIES)); }, 1},
        NHostileCase{"palette cut in an entry", "Palette.ini",
                     [] { return QByteArray("[0]\nname=a\nr=1\ng=2\nb=3\n[1]\nname=b\nr="); },
                     [](MainWindow& w) {
                         const TPalette& p = w.Palettes().palettes[0];
                         ASSERT_EQ(p.size(), 1u);
                         EXPECT_EQ(p[0].color.argb, 0xff010203u);
                     },
                     1},
        NHostileCase{
            "binary palette", "Palette.ini", [] { return Noise(4096, 11); },
            [](MainWindow& w) { EXPECT_LE(w.Palettes().palettes[0].size(), size_t(LIST_MAX_ENTRIES)); }, 1},
        NHostileCase{
            "sizes that are not numbers", "BrushSize.ini",
            [] { return QByteArray("[0]\nsize=big\n[1]\nsize=5\n[2]\nsize=inf\n[3]\nsize=99999\n"); },
            [](MainWindow& w) { EXPECT_EQ(w.BrushSizes(), (std::vector<double>{5})); }, 1},
        NHostileCase{"more brushes than a list holds", "BrushNew.xml",
                     [] {
                         QByteArray xml = "<Root><Brushes>";
                         for (int i = 0; i <= zelk::CVazavFileBrush::MAX_BRUSHES; ++i) xml += "<Brush/>";
                         return xml + "</Brushes></Root>";
                     },
                     [](MainWindow& w) {
                         EXPECT_EQ(w.BrushList().brushes.size(), size_t(zelk::CVazavFileBrush::MAX_BRUSHES));
                     },
                     1,
                     "BrushNew.xml holds more brushes than a list can. It was kept as BrushNew_unread.xml"},
        NHostileCase{"damaged gradients", "grad.xml", [] { return QByteArray("<Root><Gradients><Gradient"); },
                     [](MainWindow&) {}, 1, "grad.xml as grad_damaged.xml"},
        NHostileCase{"names that leave their folder", "Brush.ini",
                     [] {
                         return QByteArray("[0]\nname=../../x\ntype=bitmap\nbitmapFile=../../../etc/passwd\n"
                                           "textureFile=..\\\\up.png\n");
                     },
                     [](MainWindow& w) {
                         ASSERT_EQ(w.BrushList().brushes.size(), 1u);
                         const zelk::CBrushInfo& b = w.BrushList().brushes[0];
                         const zelk::CBrushUnifiedTip* tip = b.Stroke0().Tip(0);
                         EXPECT_TRUE(!tip || tip->File().find(L"..") == std::wstring::npos);
                         EXPECT_EQ(b.Stroke0().m_textureFile.find(L".."), std::wstring::npos);
                     },
                     1}));

TEST(HostileFiles, AConfigFileTooLargeToReadIsNotSavedOver)
{
    const QByteArray hash = QCryptographicHash::hash(kSeventeenMiB, QCryptographicHash::Sha256);
    opentest::NMessages boxes;
    NStart s([] { WriteRaw("Config.ini", kSeventeenMiB); });
    s.Close();
    EXPECT_TRUE(FileLines().filter("not written").size() == 1) << FileLines().join('\n').toStdString();
    // The session's settings are lost with the kept file: the close says so.
    EXPECT_TRUE(boxes.texts().contains("changes are lost: Config.ini")) << boxes.texts().toStdString();
    QFile f(Data("Config.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), hash);
}

// ---- what is no regular file ----

// A FIFO or a folder where a settings or list file belongs: the start neither waits on it
// nor takes it for a file, the close leaves it as it is, and each says so.
TEST(HostileFiles, WhatIsNoRegularFileIsLeftAsItIsAndSaid)
{
    const char* const names[] = {"Config.ini", "Language.ini", "Palette.ini", "grad.xml", "BrushNew.xml"};
    // What could not be saved says so in a box as well: the settings files, whose
    // session is lost with them, and the brush list.
    const struct {
        const char* what;
        bool fifo;
    } kinds[] = {{"a FIFO", true}, {"a folder", false}};
    for (const char* name : names)
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(name) + " as " + kind.what);
            const QString path = Data(name);
            // The data folder's clean-up takes files only.
            struct NRemove {
                QString path;
                ~NRemove()
                {
                    QDir(path).removeRecursively();
                    QFile::remove(path);
                }
            } remove{path};
            QStringList lines;
            opentest::NMessages boxes;
            {
                NStart s([&] {
                    if (kind.fifo)
                        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                    else
                        ASSERT_TRUE(QDir().mkdir(path));
                });
                s.Close();
                lines = FileLines().filter(name);
            }
            EXPECT_FALSE(lines.isEmpty());
            const bool settingsFile = QString(name) == "Config.ini" || QString(name) == "Language.ini";
            if (settingsFile)
                EXPECT_TRUE(std::any_of(boxes.shown.begin(), boxes.shown.end(), [&](const NMessage& m) {
                    return m.text.contains("changes are lost") && m.text.contains(name);
                })) << boxes.texts().toStdString();
            const QFileInfo after(path);
            EXPECT_EQ(after.isDir(), !kind.fifo);
            if (kind.fifo) {
                struct stat st;
                ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
                EXPECT_TRUE(S_ISFIFO(st.st_mode));
            } else {
                EXPECT_TRUE(QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot));
            }
        }
}

// The start-up marker in a place where someone else put something: a link is taken
// away, not written through (the file it points to keeps its text), a FIFO is never
// opened (its open would wait for a writer for ever) but replaced, and neither counts as
// the marker of an unfinished start; a folder is left alone.
TEST(HostileFiles, TheStartMarkerFollowsNoLinkAndOpensNoPipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString victim = dir.filePath("notes.txt");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("my notes");
    }
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        bool found, markerAfter;
    } cases[] = {
        {"nothing", [](const QString&) {}, false, true},
        {"the marker",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         true, true},
        {"a link to a file", [&](const QString& p) { ASSERT_TRUE(QFile::link(victim, p)); }, false, true},
        {"a dangling link", [&](const QString& p) { ASSERT_TRUE(QFile::link(dir.filePath("gone"), p)); },
         false, true},
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         false, true},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString("marker%1/_Abort.dat").arg(n++));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        c.make(path);
        EXPECT_EQ(RaiseStartMarker(path), c.found);
        const QFileInfo after(path);
        EXPECT_EQ(after.isFile() && !after.isSymLink() && after.size() == 0, c.markerAfter);
        EXPECT_EQ(after.isDir(), !c.markerAfter);
        QFile notes(victim);
        ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
        EXPECT_EQ(notes.readAll(), "my notes");
        if (c.markerAfter) {
            LowerStartMarker(path);
            EXPECT_FALSE(QFileInfo(path).exists());
        }
    }
}

// ---- a palette file the user may not read ----

const char* const kUnreadDir = "MH_UNREAD_PALETTE_DIR";
constexpr uid_t kNobody = 65534;

// Run by the test below as a child, as an ordinary user where the test runs as root
// (root reads a file of mode 000): the sixteen palette slots read as a start reads them
// and written as a close writes them, slot 3 given a colour.
TEST(UnreadablePaletteChild, ReadsAndWritesTheSlots)
{
    const QString dir = qEnvironmentVariable(kUnreadDir);
    if (dir.isEmpty()) GTEST_SKIP() << "runs only as the child of the unreadable palette test";
    if (::geteuid() == 0) {
        ASSERT_EQ(::setgid(kNobody), 0);
        ASSERT_EQ(::setuid(kNobody), 0);
    }
    NPaletteSlots kept;
    for (int slot = 0; slot < PALETTE_SLOTS; ++slot) kept.ReadSlot(PalettePath(dir, slot), slot, nullptr);
    EXPECT_TRUE(kept.palettes[0].empty());
    EXPECT_TRUE(kept.palettes[1].empty());
    zelk::CVazavPalette colour;
    colour.name = L"mine";
    colour.color = zelk::MakeBpp32(0xff336699u);
    kept.palettes[2] = {colour};
    // The files of the empty slots that were never read are left, the others written.
    EXPECT_TRUE(kept.WriteAll(dir));
}

// A palette file the user may not read was never read, so its slot shows empty; the
// close removed the file of an empty slot, and with it the user's colours. It stays,
// and the other slots are written.
TEST(HostileFiles, APaletteFileTheUserMayNotReadIsNeverRemoved)
{
    // Under /tmp, which every user may enter, as the child may run as another user.
    QTemporaryDir dir(QStringLiteral("/tmp/mh-unread-palette-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString folder = dir.path() + "/";
    const QByteArray text = "[0]\nname=MyOwnColour\nr=10\ng=20\nb=30\n";
    for (int slot : {0, 1}) {
        QFile f(PalettePath(folder, slot));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(text), text.size());
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::Permissions()));
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kUnreadDir, folder);
    // The child's own scratch folders, made before it changes user, go where ours go.
    env.insert("TMPDIR", dir.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=UnreadablePaletteChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
    ASSERT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    for (int slot : {0, 1}) {
        QFile f(PalettePath(folder, slot));
        SCOPED_TRACE(f.fileName().toStdString());
        ASSERT_TRUE(f.exists());
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), text);
    }
    const TPalette written = ReadPaletteFile(PalettePath(folder, 2), nullptr);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].name, L"mine");
}

// ---- a writer killed at any moment ----

constexpr int kGenerationKeys = 26;
constexpr int kPaletteEntries = 300;
const char* const kWriterDir = "MH_SETTINGS_WRITER_DIR";

// Run by the test below as a child: rewrites Config.ini and a palette for ever, one
// generation at a time, through the program's own writers.
TEST(SettingsWriterChild, RewritesUntilKilled)
{
    const QString dir = qEnvironmentVariable(kWriterDir);
    if (dir.isEmpty()) GTEST_SKIP() << "runs only as the child of the kill test";
    for (int generation = 1;; ++generation) {
        {
            std::unique_ptr<QSettings> s(zelk::NewSettings(dir + "/Config.ini"));
            for (int k = 0; k < kGenerationKeys; ++k)
                s->setValue(QString("gen/%1").arg(QChar('a' + k)), generation);
            if (!zelk::SyncSettings(s.get())) return;
        }
        TPalette p(kPaletteEntries);
        for (zelk::CVazavPalette& c : p) {
            c.name = QString("g%1").arg(generation).toStdWString();
            c.color = zelk::MakeBpp32(0xff000000u | uint32_t(generation & 0xff));
        }
        if (!WritePaletteFile(dir + "/Palette.ini", p)) return;
        if (generation == 1) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
}

TEST(SettingsWriterKilled, EachFileReadsBackWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(2024);
    int rounds = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kWriterDir, dir.path());
        // What the killed child leaves in its temporary folder stays in ours.
        QDir().mkpath(dir.filePath("tmp"));
        env.insert("TMPDIR", dir.filePath("tmp"));
        child.setProcessEnvironment(env);
        child.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_filter=SettingsWriterChild.RewritesUntilKilled", "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        for (int i = 0; i < 200 && !out.contains("ready\n"); ++i) {
            child.waitForReadyRead(50);
            out += child.readAllStandardOutput();
        }
        if (!out.contains("ready\n")) {
            for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
                std::fprintf(stderr, "%s %lld %s\n", qPrintable(f.fileName()), f.size(),
                             qPrintable(f.lastModified().toString("hh:mm:ss.zzz")));
        }
        ASSERT_TRUE(out.contains("ready\n"))
            << out.toStdString() << child.readAllStandardError().toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        ++rounds;

        std::unique_ptr<QSettings> s(zelk::NewSettings(dir.filePath("Config.ini")));
        ASSERT_EQ(s->status(), QSettings::NoError);
        const int generation = s->value("gen/a").toInt();
        EXPECT_GE(generation, 1);
        for (int k = 0; k < kGenerationKeys; ++k)
            EXPECT_EQ(s->value(QString("gen/%1").arg(QChar('a' + k))).toInt(), generation) << k;
        const TPalette p = ReadPaletteFile(dir.filePath("Palette.ini"), nullptr);
        ASSERT_EQ(p.size(), size_t(kPaletteEntries));
        for (const zelk::CVazavPalette& c : p) {
            EXPECT_EQ(c.name, p[0].name);
            EXPECT_EQ(c.color.argb, p[0].color.argb);
        }
    }
    EXPECT_EQ(rounds, 12);
}

} // namespace
