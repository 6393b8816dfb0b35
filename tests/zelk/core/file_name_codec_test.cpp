// File names keep their bytes through QString and std::wstring: every byte string
// decodes and encodes back to itself, valid UTF-8 reads as the characters it spells,
// and with the codec in force the engine's own file calls reach the very file whose
// name is not UTF-8, never one spelt with U+FFFD.
#include "tests/zelk/core/file_test_util.h"
#include "tests/zelk/core/qt_test_app.h"
#include "zelk/core/file.h"
#include "zelk/core/file_name_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

struct NNameCase {
    const char* label;
    QByteArray bytes;
    // Valid UTF-8 outside the escapes: decodes as QString::fromUtf8 does.
    bool utf8;
};

const NNameCase kNames[] = {
    {"ascii", "plain.png", true},
    {"two-byte letters", "\xc3\xbc\xc3\x9f.png", true},
    {"three-byte letters", "\xe7\x94\xbb.qvp", true},
    {"four-byte letter", "\xf0\x9f\x8e\xa8.psd", true},
    {"lone high byte", "a\xff.png", false},
    {"latin-1 name", "caf\xe9.png", false},
    {"cut sequence", "\xe7\x94.png", false},
    {"cut at the end", "name\xe7\x94", false},
    {"overlong slash", "\xc0\xaf.png", false},
    {"encoded surrogate", "\xed\xa0\x80.png", false},
    {"past the last code point", "\xf4\x90\x80\x80.png", false},
    {"stray continuation", "\x80\x80.png", false},
    {"valid spelling of an escape", "\xef\x9e\x80\xef\x9f\xbf.png", false},
    {"mixed", "\xc3\xbc\xff\xe7\x94\xbb\xfe", false},
};

void PrintTo(const NNameCase& c, std::ostream* os) { *os << c.label; }

class FileNameCodec : public ::testing::TestWithParam<NNameCase> {};

TEST_P(FileNameCodec, BytesComeBackAsTheyWent)
{
    const NNameCase& c = GetParam();
    const QString name = DecodeFileNameBytes(c.bytes);
    EXPECT_EQ(EncodeFileName(name), c.bytes) << c.label;
    EXPECT_FALSE(name.contains(QChar(0xFFFD))) << c.label;
    // Through the engine's path type and back.
    const QString wide = QString::fromStdWString(name.toStdWString());
    EXPECT_EQ(EncodeFileName(wide), c.bytes) << c.label;
    if (c.utf8) EXPECT_EQ(name, QString::fromUtf8(c.bytes)) << c.label;
}

// With the codec as the locale's, a file made under those very bytes is found and read
// by its decoded name through Qt and through the engine's own calls, and a save by that
// name replaces that file, not another.
TEST_P(FileNameCodec, TheFileOfThoseBytesIsTheOneOpened)
{
    const NNameCase& c = GetParam();
    QtTestApplication();
    QTextCodec* previous = QTextCodec::codecForLocale();
    ASSERT_TRUE(InstallFileNameCodec());
    NTempFolder tmp;
    const QByteArray path = QFile::encodeName(tmp.dir.path()) + "/" + c.bytes;
    {
        const Bytes seed = {'s', 'e', 'e', 'd'};
        FILE* f = std::fopen(path.constData(), "wb");
        ASSERT_NE(f, nullptr) << c.label;
        std::fwrite(seed.data(), 1, seed.size(), f);
        std::fclose(f);
    }
    const QString name = QFile::decodeName(path);
    EXPECT_EQ(QFile::encodeName(name), path) << c.label;
    EXPECT_TRUE(QFileInfo(name).isFile()) << c.label;
    const std::wstring wide = name.toStdWString();
    EXPECT_EQ(NPathBytes(wide), path.toStdString()) << c.label;
    EXPECT_TRUE(IsFileExists(wide)) << c.label;
    EXPECT_EQ(ReadBytes(wide), (Bytes{'s', 'e', 'e', 'd'})) << c.label;

    const unsigned char update[] = {'n', 'e', 'w'};
    ASSERT_TRUE(NSaveFile(wide, update, sizeof update)) << c.label;
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0) << c.label;
    EXPECT_EQ(st.st_size, 3) << c.label;
    // The folder lists that one name (as the open dialog shows it), and the save made no
    // second name beside it.
    EXPECT_EQ(QDir(tmp.dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFile::decodeName(c.bytes)})
        << c.label;
    QTextCodec::setCodecForLocale(previous);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameCodec, ::testing::ValuesIn(kNames));

} // namespace
} // namespace zelk::test
