#include "zelk/core/qt_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRectF>
#include <QTemporaryDir>

#include <memory>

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
