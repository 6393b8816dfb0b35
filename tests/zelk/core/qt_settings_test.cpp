#include "zelk/core/qt_settings.h"

#include "tests/zelk/core/file_test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QRectF>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace zelk;

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Formats numbers with a decimal comma while it lives.
class CommaLocale {
public:
    CommaLocale() : m_saved(QLocale()) { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CommaLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const char* name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(SettingsFile, ValuesRoundTripWithCLocaleNumbersAndUtf8Text)
{
    CommaLocale comma;
    ASSERT_EQ(QLocale().toString(0.5), QString("0,5"));
    const QString path = Path("tool.ini");
    const QString text = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5");
    {
        std::unique_ptr<QSettings> s(NewSettings(path));
        EXPECT_EQ(s->format(), QSettings::IniFormat);
        EXPECT_EQ(s->parent(), nullptr);
        s->setValue("brush/size", 0.5);
        s->setValue("brush/big", 1234567.25);
        s->setValue("brush/count", -42);
        s->setValue("name", text);
        ASSERT_TRUE(SyncSettings(s.get()));
    }

    const QByteArray bytes = FileBytes(path);
    EXPECT_TRUE(bytes.contains("size=0.5")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("big=1234567.25")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("count=-42")) << bytes.constData();
    EXPECT_TRUE(bytes.contains(text.toUtf8())) << bytes.constData();
    EXPECT_FALSE(bytes.contains("0,5"));

    std::unique_ptr<QSettings> s(NewSettings(path));
    EXPECT_EQ(s->status(), QSettings::NoError);
    bool ok = false;
    EXPECT_EQ(s->value("brush/size").toDouble(&ok), 0.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s->value("brush/big").toDouble(&ok), 1234567.25);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s->value("brush/count").toInt(), -42);
    EXPECT_EQ(s->value("name").toString(), text);
}

// Text beyond the first 65536 characters (an emoji in a recent file's name) is two
// UTF-16 units that Qt hands the file's codec one at a time; a file that kept neither
// half would fail its read-back check and the whole file would go unsaved. A hex digit
// or a plain byte after the character must stay itself.
TEST_F(SettingsFile, TextBeyondTheBasicPlaneIsSavedAndReadBack)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xA8");
    const struct {
        const char* key;
        QVariant value;
    } cases[] = {
        {"alone", emoji},
        {"hexAfter", emoji + "a0.png"},
        {"inPath", "/home/u/" + emoji + " draw " + QString::fromUtf8("\xD8\xB1\xD8\xB3\xD9\x85") + ".qvp"},
        {"twoInARow", emoji + emoji + "7"},
        {"inList", QStringList{emoji + "x", "plain", QString::fromUtf8("\xE8\xB5\xA4") + emoji}},
    };
    const QString path = Path("recent.ini");
    {
        std::unique_ptr<QSettings> s(NewSettings(path));
        for (const auto& c : cases) s->setValue(QString("file/") + c.key, c.value);
        ASSERT_TRUE(SyncSettings(s.get()));
    }
    std::unique_ptr<QSettings> s(NewSettings(path));
    EXPECT_EQ(s->status(), QSettings::NoError);
    for (const auto& c : cases) EXPECT_EQ(s->value(QString("file/") + c.key), c.value) << c.key;
    // The file is plain UTF-8 that any other reader takes: the character's four bytes.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.contains("alone=\xF0\x9F\x8E\xA8\n")) << bytes.toStdString();
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
    }
    // Plain UTF-8, as another program writes it, still reads as the character.
    const QString other = Path("other.ini");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[file]\nname=\xF0\x9F\x8E\xA8 \xE8\xB5\xA4\n");
    }
    std::unique_ptr<QSettings> o(NewSettings(other));
    EXPECT_EQ(o->value("file/name").toString(), emoji + " " + QString::fromUtf8("\xE8\xB5\xA4"));
}

TEST_F(SettingsFile, SavingReplacesTheWholeFileAndLeavesNoTemporaryFiles)
{
    const QString path = Path("list.ini");
    {
        std::unique_ptr<QSettings> s(NewSettings(path));
        s->setValue("a", 1);
        s->setValue("b", 2);
        ASSERT_TRUE(SyncSettings(s.get()));
    }
    {
        std::unique_ptr<QSettings> s(NewSettings(path));
        s->remove("a");
        s->setValue("b", 3);
        ASSERT_TRUE(SyncSettings(s.get()));
    }
    std::unique_ptr<QSettings> s(NewSettings(path));
    EXPECT_FALSE(s->contains("a"));
    EXPECT_EQ(s->value("b").toInt(), 3);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.ini"});
}

// The settings read and write a private copy; with the temporary folder unusable (full)
// the copy goes into a private folder beside the file, which is read and saved as ever.
// Refused, the file's lists read as empty, and a palette or a size list was saved so or
// removed at the close.
TEST_F(SettingsFile, WithoutATemporaryFolderTheFileIsReadAndSavedAsEver)
{
    const QString path = Path("list.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[0]\nname=mine\n");
    }
    // A file where the folder should be: nothing can be made below it.
    const QString blocker = Path("not-a-folder");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(blocker));
    {
        QString refusal;
        std::unique_ptr<QSettings> s(NewSettings(path, &refusal));
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        EXPECT_EQ(s->value("0/name").toString(), "mine");
        s->setValue("1/name", "more");
        EXPECT_TRUE(SyncSettings(s.get()));
    }
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    std::unique_ptr<QSettings> s(NewSettings(path));
    EXPECT_EQ(s->value("0/name").toString(), "mine");
    EXPECT_EQ(s->value("1/name").toString(), "more");
    // The private folder went with the settings.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"list.ini", "not-a-folder"}));
}

TEST_F(SettingsFile, FailedSaveIsReported)
{
    // A regular file where the folder should be: nothing can be created below it.
    const QString blocker = Path("not-a-folder");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    std::unique_ptr<QSettings> s(NewSettings(blocker + "/settings.ini"));
    s->setValue("a", 1);
    EXPECT_FALSE(SyncSettings(s.get()));
    EXPECT_EQ(FileBytes(blocker), QByteArray("x"));
    EXPECT_FALSE(SyncSettings(nullptr));
}

TEST_F(SettingsFile, OversizedFileIsNeitherReadNorOverwritten)
{
    const QString path = Path("huge.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[General]\nkey=1\n");
        // Sparse: the size is what counts, not the disc space.
        ASSERT_TRUE(f.resize(SETTINGS_MAX_FILE_BYTES + 1));
    }
    std::unique_ptr<QSettings> s(NewSettings(path));
    EXPECT_FALSE(s->contains("key"));
    s->setValue("other", 2);
    EXPECT_FALSE(SyncSettings(s.get()));
    EXPECT_EQ(QFileInfo(path).size(), SETTINGS_MAX_FILE_BYTES + 1);
    EXPECT_TRUE(FileBytes(path).startsWith("[General]\nkey=1\n"));
}

TEST_F(SettingsFile, FileAtTheLimitIsRead)
{
    const QString path = Path("big.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray head("[General]\nkey=1\n");
        f.write(head);
        f.write(QByteArray(int(SETTINGS_MAX_FILE_BYTES) - head.size(), '\n'));
    }
    ASSERT_EQ(QFileInfo(path).size(), SETTINGS_MAX_FILE_BYTES);
    std::unique_ptr<QSettings> s(NewSettings(path));
    EXPECT_EQ(s->value("key").toInt(), 1);
}

// Each row is one stored value as it stands in a file. Where the row gives a kind, Qt's
// reader on its own reads the value as that kind, which shows the row spells a real binary
// value of the file format and not merely a text the check happens to catch. A list of no
// entries stands for every unbounded kind: Qt sizes a list from its stored count.
TEST_F(SettingsFile, ValuesOfUnboundedKindsRefuseTheWholeFile)
{
    constexpr int UNCHECKED = -1;
    const QByteArray emptyList("\\0\\0\\0\\t\\0\\0\\0\\0)");
    const struct {
        const char* what;
        QByteArray value;
        int kind; // what Qt alone reads, or UNCHECKED where that is unsafe
        bool refused;
    } rows[] = {
        {"a byte of this version", "@Variant(\\0\\0\\0%\\xff)", QMetaType::UChar, false},
        {"a byte numbered as in Qt 4", "@Variant(\\0\\0\\0\\x86\\x10)", QMetaType::UChar, false},
        {"a real", "@Variant(\\0\\0\\0\\x6?\\xf0\\0\\0\\0\\0\\0\\0)", QMetaType::Double, false},
        {"a list", "@Variant(" + emptyList, QMetaType::QVariantList, true},
        {"a list after spaces, quoted", "  \"@Variant(" + emptyList + "\"", QMetaType::QVariantList, true},
        {"the @ as a hex escape", "\\x40Variant(" + emptyList, QMetaType::QVariantList, true},
        {"the @ as a long hex escape", "\\x10040Variant(" + emptyList, QMetaType::QVariantList, true},
        {"the @ as an octal escape", "\\100Variant(" + emptyList, QMetaType::QVariantList, true},
        {"a quote closed inside the prefix", "\"@Va\"  riant(" + emptyList, QMetaType::QVariantList, true},
        {"a line continued inside the prefix", "@Var\\\niant(" + emptyList, QMetaType::QVariantList, true},
        {"unknown escapes inside the prefix", "@V\\za\\xr\\9iant(" + emptyList, QMetaType::QVariantList,
         true},
        {"a byte order mark after a quote", "@\"\"\xef\xbb\xbfVariant(" + emptyList, QMetaType::QVariantList,
         true},
        {"the second entry of a list", "x, @Variant(" + emptyList, QMetaType::QVariantList, true},
        {"a date and time form", "@DateTime(\\0\\0\\0\\t\\0\\0\\0\\0\\0)", QMetaType::QVariantList, true},
        {"a list named as a kind of its own", "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\fQVariantList\\0\\0\\0\\0)",
         QMetaType::QVariantList, true},
        {"a byte named as a kind of its own", "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5uchar\\x10)",
         QMetaType::UChar, false},
        {"a kind of an unknown name", "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x4nope)", QMetaType::UnknownType,
         false},
        {"a name cut short, then a list", "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x40)\nj=@Variant(" + emptyList,
         QMetaType::UnknownType, true},
        {"a value cut at its line's end", "@Variant(\\0\\0\nj=1", QMetaType::QString, false},
        {"the same after a comment holding a quote", "x ;\"\nj=@Variant(\\0\\0\nl=1", QMetaType::QString,
         false},
        {"a quote among the kind's characters", "@Variant(\\0\\0\"\"\\0\\t\\0\\0\\0\\0)", UNCHECKED, true},
        {"a UTF-8 character as the kind's byte", "@Variant(\\0\\0\\0\xc3\x89\\0\\0\\0\\0)", UNCHECKED, true},
        {"a polygon of 2^32 points, from a fuzzer", "@Variant(\\0\\0\\0GB231xff)", UNCHECKED, true},
        {"an escaped @: plain text", "@@Variant(" + emptyList, QMetaType::QString, false},
        {"a prefix inside a text", "\\x40 x@Variant(" + emptyList, QMetaType::QString, false},
        {"a file too short for a kind", "@Variant(\\0\\0", UNCHECKED, false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = Path(("row" + std::to_string(n++) + ".ini").c_str());
        const QByteArray bytes = "[General]\nk=" + row.value + (row.kind == UNCHECKED ? "" : "\n");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        if (row.kind != UNCHECKED) {
            QSettings alone(path, QSettings::IniFormat);
            alone.setIniCodec("UTF-8");
            const QVariant v = alone.value("k");
            const int kind = v.userType() == QMetaType::QVariantList && v.toList().size() == 2
                                 ? v.toList().at(1).userType()
                                 : v.userType();
            EXPECT_EQ(kind, row.kind) << QMetaType::typeName(kind);
        }
        EXPECT_EQ(SettingsFileRefusal(path).isEmpty(), !row.refused)
            << SettingsFileRefusal(path).toStdString();
        std::unique_ptr<QSettings> s(NewSettings(path));
        EXPECT_EQ(s->contains("k"), !row.refused);
        s->setValue("other", 2);
        EXPECT_EQ(SyncSettings(s.get()), !row.refused);
        if (row.refused) {
            EXPECT_EQ(FileBytes(path), bytes);
        }
    }
}

// Every kind the program stores, and more of fixed size, reads back from a file Qt wrote.
TEST_F(SettingsFile, ValuesOfBoundedKindsAreRead)
{
    const QString path = Path("kinds.ini");
    const QVariantMap values = {
        {"byte", QVariant::fromValue<uchar>(200)},
        {"signed", QVariant::fromValue<signed char>(-3)},
        {"short", QVariant::fromValue<short>(-300)},
        {"long", QVariant::fromValue<qint64>(-1)},
        {"real", QVariant::fromValue<float>(0.25f)},
        {"rect", QRectF(0.5, 1, 2, 3)},
        {"point", QPointF(-1, 2)},
        {"bytes", QByteArray("\0\1@Variant(", 12)},
        {"text", QString("@Variant(\\0\\0\\0\\t\\0\\0\\0\\0)")},
        {"char", QChar(0x263a)},
    };
    {
        std::unique_ptr<QSettings> s(NewSettings(path));
        for (auto i = values.begin(); i != values.end(); ++i) s->setValue(i.key(), i.value());
        ASSERT_TRUE(SyncSettings(s.get()));
    }
    ASSERT_TRUE(FileBytes(path).contains("@Variant(")) << FileBytes(path).constData();
    EXPECT_EQ(SettingsFileRefusal(path), QString());
    std::unique_ptr<QSettings> s(NewSettings(path));
    for (auto i = values.begin(); i != values.end(); ++i) {
        SCOPED_TRACE(i.key().toStdString());
        EXPECT_EQ(s->value(i.key()), i.value());
    }
}

// ---- where a save goes, and what it never opens ----

namespace {

// What stands at path itself, a link not followed: 'f' file, 'l' link, 'p' FIFO,
// 'd' folder, 'c' character device, '-' nothing.
char KindAt(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return '-';
    if (S_ISLNK(st.st_mode)) return 'l';
    if (S_ISFIFO(st.st_mode)) return 'p';
    if (S_ISDIR(st.st_mode)) return 'd';
    if (S_ISCHR(st.st_mode)) return 'c';
    return S_ISREG(st.st_mode) ? 'f' : '?';
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void Link(const QString& target, const QString& link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

void Fifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }

const QByteArray kOld = "[a]\nold=1\n";

// Something made at a path, and the kind that must stand there afterwards.
struct NMade {
    const char* what;
    std::function<void(const QString& path)> make;
    char kind;
};

// Saves a=new under the settings file at path, as every caller does.
bool SaveNew(const QString& path)
{
    std::unique_ptr<QSettings> s(NewSettings(path));
    s->setValue("a/new", 7);
    return SyncSettings(s.get());
}

} // namespace

TEST_F(SettingsFile, SavesThroughLinksOntoRegularFilesAndKeepsLinksModesAndInodes)
{
    struct NRow {
        const char* what;
        std::function<void(const QString& dir)> prepare;
        bool saved;
        // The kind of each name afterwards, and the name whose bytes hold the save (or
        // the old bytes when the save was refused), with the other names it must not touch.
        std::vector<std::pair<const char*, char>> kinds;
        const char* holder;
        bool hadOld = true;
        int mode = 0644;
    };
    const NRow rows[] = {
        {"a regular file",
         [](const QString& d) { Put(d + "/Config.ini", kOld); },
         true,
         {{"Config.ini", 'f'}},
         "Config.ini"},
        {"a link to a regular file",
         [](const QString& d) {
             Put(d + "/real.ini", kOld);
             Link("real.ini", d + "/Config.ini");
         },
         true,
         {{"Config.ini", 'l'}, {"real.ini", 'f'}},
         "real.ini"},
        {"a chain of two links",
         [](const QString& d) {
             Put(d + "/real.ini", kOld);
             Link(d + "/real.ini", d + "/mid");
             Link("mid", d + "/Config.ini");
         },
         true,
         {{"Config.ini", 'l'}, {"mid", 'l'}, {"real.ini", 'f'}},
         "real.ini"},
        {"a chain of two links that ends in a missing file",
         [](const QString& d) {
             QDir(d).mkdir("sub");
             Link("absent.ini", d + "/sub/mid");
             Link("sub/mid", d + "/Config.ini");
         },
         true,
         {{"Config.ini", 'l'}, {"sub/mid", 'l'}, {"sub/absent.ini", 'f'}},
         "sub/absent.ini",
         false},
        {"a link to a FIFO",
         [](const QString& d) {
             Fifo(d + "/pipe");
             Link("pipe", d + "/Config.ini");
         },
         false,
         {{"Config.ini", 'l'}, {"pipe", 'p'}},
         nullptr},
        {"a link to a folder",
         [](const QString& d) {
             QDir(d).mkdir("folder");
             Link("folder", d + "/Config.ini");
         },
         false,
         {{"Config.ini", 'l'}, {"folder", 'd'}},
         nullptr},
        {"a link to a link to a FIFO",
         [](const QString& d) {
             Fifo(d + "/pipe");
             Link("pipe", d + "/mid");
             Link("mid", d + "/Config.ini");
         },
         false,
         {{"Config.ini", 'l'}, {"mid", 'l'}, {"pipe", 'p'}},
         nullptr},
        {"a loop of links",
         [](const QString& d) {
             Link("Config.ini", d + "/mid");
             Link("mid", d + "/Config.ini");
         },
         false,
         {{"Config.ini", 'l'}, {"mid", 'l'}},
         nullptr},
        {"a file with a second hard link",
         [](const QString& d) {
             Put(d + "/Config.ini", kOld);
             ASSERT_EQ(::link(QFile::encodeName(d + "/Config.ini").constData(),
                              QFile::encodeName(d + "/other.ini").constData()),
                       0);
         },
         true,
         {{"Config.ini", 'f'}, {"other.ini", 'f'}},
         "other.ini"},
        {"a file of a mode of its own",
         [](const QString& d) {
             Put(d + "/real.ini", kOld);
             ASSERT_EQ(::chmod(QFile::encodeName(d + "/real.ini").constData(), 0604), 0);
             Link("real.ini", d + "/Config.ini");
         },
         true,
         {{"Config.ini", 'l'}, {"real.ini", 'f'}},
         "real.ini",
         true,
         0604},
    };
    const mode_t mask = ::umask(022);
    int n = 0;
    for (const NRow& row : rows) {
        SCOPED_TRACE(row.what);
        const QString dir = Path(("row" + std::to_string(n++)).c_str());
        ASSERT_TRUE(QDir().mkpath(dir));
        row.prepare(dir);
        EXPECT_EQ(SaveNew(dir + "/Config.ini"), row.saved);
        for (const auto& kind : row.kinds)
            EXPECT_EQ(KindAt(dir + "/" + kind.first), kind.second) << kind.first;
        if (row.holder) {
            std::unique_ptr<QSettings> back(NewSettings(dir + "/" + row.holder));
            EXPECT_EQ(back->value("a/new").toInt(), 7);
            EXPECT_EQ(back->value("a/old").toInt(), row.hadOld ? 1 : 0);
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(dir + "/" + row.holder).constData(), &st), 0);
            EXPECT_EQ(int(st.st_mode & 07777), row.mode);
            if (std::string(row.holder) == "other.ini") {
                EXPECT_EQ(st.st_nlink, 2u);
            }
        }
        // Nothing else appears: no temporary or lock is left beside the files.
        QStringList names;
        for (const auto& kind : row.kinds) names << QFileInfo(kind.first).fileName();
        for (const QString& sub : {QString(), QString("/sub")})
            for (const QString& e : QDir(dir + sub).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                              QDir::NoDotAndDotDot))
                EXPECT_TRUE(names.contains(e) || e == "sub") << e.toStdString();
    }
    ::umask(mask);
}

TEST_F(SettingsFile, WhatIsNoRegularFileIsNeitherOpenedNorWrittenOver)
{
    const NMade rows[] = {
        {"a FIFO", [](const QString& p) { Fifo(p); }, 'p'},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, 'd'},
        {"a link to a FIFO",
         [](const QString& p) {
             Fifo(p + ".pipe");
             Link(QFileInfo(p).fileName() + ".pipe", p);
         },
         'l'},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = Path(("row" + std::to_string(n++) + ".ini").c_str());
        row.make(path);
        // A FIFO opened for reading would wait here for a writer that never comes.
        EXPECT_FALSE(SettingsFileRefusal(path).isEmpty());
        QString refusal;
        std::unique_ptr<QSettings> s(NewSettings(path, &refusal));
        EXPECT_FALSE(refusal.isEmpty());
        EXPECT_TRUE(s->allKeys().isEmpty());
        s->setValue("a", 1);
        EXPECT_FALSE(SyncSettings(s.get()));
        s.reset();
        EXPECT_EQ(KindAt(path), row.kind);
        if (row.kind == 'l') {
            EXPECT_EQ(KindAt(path + ".pipe"), 'p');
        }
        if (row.kind == 'd') {
            EXPECT_TRUE(
                QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        }
    }
}

TEST_F(SettingsFile, ALockThatCannotBeTakenSkipsTheSaveWithinASecondOrSo)
{
    const NMade rows[] = {
        {"a folder", [](const QString& l) { ASSERT_TRUE(QDir().mkdir(l)); }, 'd'},
        {"a FIFO", [](const QString& l) { Fifo(l); }, 'p'},
        {"a link to a FIFO",
         [](const QString& l) {
             Fifo(l + ".pipe");
             Link(QFileInfo(l).fileName() + ".pipe", l);
         },
         'l'},
        // Held by a live writer for longer than the save waits.
        {"a live writer's lock", [](const QString&) {}, 'f'},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = Path(("row" + std::to_string(n++) + ".ini").c_str());
        Put(path, kOld);
        const QString lock = path + ".lock";
        row.make(lock);
        QLockFile held(lock);
        if (row.kind == 'f') {
            ASSERT_TRUE(held.tryLock(0));
        }
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(SaveNew(path));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(FileBytes(path), kOld);
        EXPECT_EQ(KindAt(lock), row.kind);
    }
}

TEST_F(SettingsFile, ASaveCutShortByTheFileSizeLimitLeavesTheOldFile)
{
    const QString path = Path("Config.ini");
    Put(path, kOld);
    // The limit applies to every file of the child, its private copy too, as a full disk
    // would; the last write of the copy comes up short without an error.
    const int status = test::InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        std::unique_ptr<QSettings> s(NewSettings(path));
        for (int i = 0; i < 200; ++i) s->setValue(QString("k/key%1").arg(i), QString(50, 'x'));
        return SyncSettings(s.get()) ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(FileBytes(path), kOld);
    // Without the limit the same save is whole.
    std::unique_ptr<QSettings> s(NewSettings(path));
    for (int i = 0; i < 200; ++i) s->setValue(QString("k/key%1").arg(i), QString(50, 'x'));
    ASSERT_TRUE(SyncSettings(s.get()));
    std::unique_ptr<QSettings> back(NewSettings(path));
    EXPECT_EQ(back->allKeys().size(), 201);
    EXPECT_EQ(back->value("k/key199").toString(), QString(50, 'x'));
}

// A change a save could not write (the disk full) is still this program's change at the
// next save: it is written then, not taken back from the older file.
TEST_F(SettingsFile, AChangeAFailedSaveLeftOutIsWrittenByTheNextSave)
{
    const QString path = Path("Config.ini");
    Put(path, kOld);
    const QString value(5000, 'x');
    const int status = test::InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit full{4096, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &full) != 0) return 3;
        std::unique_ptr<QSettings> s(NewSettings(path));
        s->setValue("a/old", value);
        if (SyncSettings(s.get())) return 1;
        const rlimit room{RLIM_INFINITY, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &room) != 0) return 3;
        // A later change, as the program makes them, brings the next save.
        s->setValue("a/later", 2);
        if (!SyncSettings(s.get())) return 2;
        return s->value("a/old").toString() == value ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
    std::unique_ptr<QSettings> back(NewSettings(path));
    EXPECT_EQ(back->value("a/old").toString(), value);
    EXPECT_EQ(back->value("a/later").toInt(), 2);
}

TEST_F(SettingsFile, AFileQtReadsOnlyInPartIsNotWrittenOver)
{
    const QByteArray rows[] = {
        "[a]\nold=1\nthis line has no equals sign\n",
        "[a\nold=1\n",
    };
    int n = 0;
    for (const QByteArray& bytes : rows) {
        SCOPED_TRACE(bytes.constData());
        const QString path = Path(("row" + std::to_string(n++) + ".ini").c_str());
        Put(path, bytes);
        {
            std::unique_ptr<QSettings> s(NewSettings(path));
            s->setValue("a/new", 7);
            EXPECT_FALSE(SyncSettings(s.get()));
            s->setValue("a/other", 8);
        }
        EXPECT_EQ(FileBytes(path), bytes);
    }
}

TEST_F(SettingsFile, ASaveGoesOnWhatAnotherWriterSavedMeanwhile)
{
    const QString path = Path("Config.ini");
    Put(path, kOld);
    std::unique_ptr<QSettings> first(NewSettings(path));
    {
        std::unique_ptr<QSettings> second(NewSettings(path));
        second->setValue("b/second", 2);
        ASSERT_TRUE(SyncSettings(second.get()));
    }
    first->setValue("b/first", 1);
    ASSERT_TRUE(SyncSettings(first.get()));
    EXPECT_EQ(first->value("b/second").toInt(), 2);
    std::unique_ptr<QSettings> back(NewSettings(path));
    EXPECT_EQ(back->value("a/old").toInt(), 1);
    EXPECT_EQ(back->value("b/first").toInt(), 1);
    EXPECT_EQ(back->value("b/second").toInt(), 2);
}

// Two programs on one settings file, each saving every setting it has when it ends: what
// one changed must survive the other's end unless the other changed that setting too.
TEST_F(SettingsFile, ASettingAnotherWriterChangedStaysUnlessThisOneChangedItToo)
{
    struct Case {
        const char* name;
        // What the second program does with its settings, the first having saved meanwhile.
        std::function<void(QSettings&)> second;
        // "b/shown" and "b/gone" as the file holds them afterwards; "" for no value.
        const char* shown;
        const char* gone;
    };
    const std::vector<Case> cases = {
        {"puts back what it read",
         [](QSettings& s) {
             s.setValue("b/shown", false);
             s.setValue("b/gone", 5);
         },
         "true", ""},
        {"changed the setting itself", [](QSettings& s) { s.setValue("b/shown", "later"); }, "later", ""},
        {"removed a setting the other changed", [](QSettings& s) { s.remove("b/shown"); }, "", ""},
        {"saved once between, then puts back what it read",
         [](QSettings& s) {
             s.setValue("c/other", 3);
             ASSERT_TRUE(SyncSettings(&s));
             s.setValue("b/shown", false);
             s.setValue("b/gone", 5);
         },
         "true", ""},
        {"changed it before the other saved, saved after",
         [](QSettings& s) {
             s.setValue("b/shown", "mine");
             s.setValue("b/gone", 6);
         },
         "mine", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("Config.ini");
        Put(path, "[b]\nshown=false\ngone=5\n");
        std::unique_ptr<QSettings> second(NewSettings(path));
        {
            std::unique_ptr<QSettings> first(NewSettings(path));
            first->setValue("b/shown", true);
            first->remove("b/gone");
            ASSERT_TRUE(SyncSettings(first.get()));
        }
        c.second(*second);
        ASSERT_TRUE(SyncSettings(second.get()));
        std::unique_ptr<QSettings> back(NewSettings(path));
        EXPECT_EQ(back->value("b/shown").toString(), QString(c.shown));
        EXPECT_EQ(back->value("b/gone").toString(), QString(c.gone));
        EXPECT_EQ(second->value("b/shown").toString(), QString(c.shown));
    }
}

TEST_F(SettingsFile, DeletingTheSettingsWritesWhatIsPending)
{
    const QString path = Path("Config.ini");
    Put(path + ".real", kOld);
    Link("Config.ini.real", path);
    {
        std::unique_ptr<QSettings> s(NewSettings(path));
        s->setValue("a/new", 7);
    }
    EXPECT_EQ(KindAt(path), 'l');
    std::unique_ptr<QSettings> back(NewSettings(path + ".real"));
    EXPECT_EQ(back->value("a/old").toInt(), 1);
    EXPECT_EQ(back->value("a/new").toInt(), 7);
}

// A stored number is read only when the reader's type holds it: Qt's own reading of a
// text as int keeps the low 32 bits of a larger number, which would turn a huge value
// into a small or negative one.
TEST(SettingReaders, IntegersOutsideTheTypeAreRefusedNotWrapped)
{
    struct NCase {
        QVariant stored;
        bool taken;
        int value;
    };
    const NCase cases[] = {
        {QString("42"), true, 42},
        {QString("-7"), true, -7},
        {QString("2147483647"), true, 2147483647},
        {QString("-2147483648"), true, -2147483647 - 1},
        {QString("2147483648"), false, 0},
        {QString("-2147483649"), false, 0},
        {QString("4294967396"), false, 0},
        {QString("-4294967000"), false, 0},
        {QVariant(qlonglong(4294967298LL)), false, 0},
        {QVariant(qlonglong(-5)), true, -5},
        {QString("12.5"), false, 0},
        {QString("abc"), false, 0},
    };
    for (const NCase& c : cases) {
        int out = 0;
        EXPECT_EQ(SettingInt(c.stored, &out), c.taken) << c.stored.toString().toStdString();
        EXPECT_EQ(out, c.value) << c.stored.toString().toStdString();
    }
}
