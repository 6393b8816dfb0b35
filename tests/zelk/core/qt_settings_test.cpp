#include "zelk/core/qt_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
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
