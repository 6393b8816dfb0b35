// Colour swatch files against bytes laid out by hand: the written layout, the
// component and grey conversions, what is skipped, and damaged or refused files that
// must leave the caller's colours and the old file as they were.
#include "zelk/codec/file_aco.h"

#include "tests/zelk/core/file_test_util.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zelk::test {
namespace {

// Big-endian words.
Bytes Words(std::initializer_list<unsigned> words)
{
    Bytes b;
    for (unsigned w : words) {
        b.push_back(static_cast<unsigned char>(w >> 8));
        b.push_back(static_cast<unsigned char>(w));
    }
    return b;
}

CVazavPalette Colour(uint32_t argb, const wchar_t* name)
{
    CVazavPalette c;
    c.color = MakeBpp32(argb);
    c.name = name;
    return c;
}

class AcoSwatchFile : public ::testing::Test {
protected:
    NTempFolder tmp;
    std::wstring path = tmp.Path(L"swatch.aco");
    // What the reader appends to must survive a refusal.
    std::vector<CVazavPalette> before{Colour(0xFF123456u, L"kept")};
    std::vector<CVazavPalette> colours = before;

    void ExpectUnchanged()
    {
        ASSERT_EQ(colours.size(), before.size());
        EXPECT_EQ(colours[0].color, before[0].color);
        EXPECT_EQ(colours[0].name, before[0].name);
    }
};

TEST_F(AcoSwatchFile, ThreeColoursMakeTheThirtyFourByteFile)
{
    const std::vector<CVazavPalette> three = {Colour(0x80FF0000u, L"red"), Colour(0xFF00FF01u, L"green"),
                                              Colour(0x00123456u, L"")};
    ASSERT_TRUE(SaveACO(path, three));
    // Alpha and names are not stored; each channel sits in the high byte.
    const Bytes expected = Words({1, 3,                         //
                                  0, 0xFF00, 0x0000, 0x0000, 0, //
                                  0, 0x0000, 0xFF00, 0x0100, 0, //
                                  0, 0x1200, 0x3400, 0x5600, 0});
    EXPECT_EQ(expected.size(), 34u);
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(AcoSwatchFile, ComponentsReadFromTheirHighBytesAndGreyFromItsAmount)
{
    struct Case {
        unsigned space, w, x, y;
        uint32_t argb;
    };
    const Case cases[] = {
        {0, 65280, 65535, 257, 0xFFFFFF01u}, // 0xFF00 and 0xFFFF both read 255; 0x0101 reads 1
        {0, 0x00FF, 0x8000, 0x7FFF, 0xFF00807Fu},
        {8, 0, 0, 0, 0xFFFFFFFFu},     // no grey is white
        {8, 5000, 0, 0, 0xFF7F7F7Fu},  // 5000 / 39.0625 = 128 -> 127
        {8, 10000, 0, 0, 0xFF000000u}, // full grey is black
        {8, 39, 0, 0, 0xFFFFFFFFu},    // below one step
        {8, 40, 0, 0, 0xFFFEFEFEu},
        {8, 65535, 0, 0, 0xFF000000u}, // past the range clamps at black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "space " << c.space << " w " << c.w);
        ASSERT_TRUE(WriteBytes(path, Words({1, 1, c.space, c.w, c.x, c.y, 0})));
        std::vector<CVazavPalette> read;
        ASSERT_TRUE(OpenACO(path, read));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].color.argb, c.argb);
        EXPECT_EQ(read[0].name, L"NONAME");
    }
}

TEST_F(AcoSwatchFile, OtherColourSpacesAreSkippedAndColoursAppend)
{
    // HSB, CMYK, Lab and an RGB record between them.
    ASSERT_TRUE(WriteBytes(
        path, Words({1, 4, 1, 1, 2, 3, 0, 2, 9, 9, 9, 9, 0, 0x4000, 0x2000, 0x1000, 0, 7, 5, 5, 5, 5})));
    ASSERT_TRUE(OpenACO(path, colours));
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].name, L"kept");
    EXPECT_EQ(colours[1].color.argb, 0xFF402010u);
}

TEST_F(AcoSwatchFile, CountZeroReadsNoColours)
{
    ASSERT_TRUE(WriteBytes(path, Words({1, 0})));
    EXPECT_TRUE(OpenACO(path, colours));
    ExpectUnchanged();
}

TEST_F(AcoSwatchFile, TheFirstSectionOfATwoSectionFileReads)
{
    // A version 2 section after the first repeats the colours with names.
    Bytes file = Words({1, 1, 0, 0x0A00, 0x0B00, 0x0C00, 0});
    const Bytes second = Words({2, 1, 0, 0x0A00, 0x0B00, 0x0C00, 0, 0, 3, 'a', 'b', 0});
    file.insert(file.end(), second.begin(), second.end());
    ASSERT_TRUE(WriteBytes(path, file));
    std::vector<CVazavPalette> read;
    ASSERT_TRUE(OpenACO(path, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].color.argb, 0xFF0A0B0Cu);
    EXPECT_EQ(read[0].name, L"NONAME");
}

TEST_F(AcoSwatchFile, RefusedFilesAppendNothing)
{
    const Bytes good = Words({1, 3, 0, 1, 2, 3, 0, 8, 100, 0, 0, 0, 0, 4, 5, 6, 0});
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"version 2 only", Words({2, 1, 0, 0x0A00, 0x0B00, 0x0C00, 0, 0, 1, 0})},
        {"version 0", Words({0, 1, 0, 0x0A00, 0x0B00, 0x0C00, 0})},
        {"empty", {}},
        {"one byte", {0}},
        {"huge count, two records", Words({1, 65535, 0, 1, 2, 3, 0, 0, 1, 2, 3, 0})},
    };
    // Every cut short of the last record's last byte.
    for (size_t n = 0; n < good.size(); ++n)
        cases.push_back(
            {"cut to " + std::to_string(n), Bytes(good.begin(), good.begin() + std::ptrdiff_t(n))});
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(WriteBytes(path, bytes));
        EXPECT_FALSE(OpenACO(path, colours));
        ExpectUnchanged();
    }
    ASSERT_TRUE(WriteBytes(path, good));
    EXPECT_TRUE(OpenACO(path, colours));
    EXPECT_EQ(colours.size(), before.size() + 3);
}

TEST_F(AcoSwatchFile, MissingFileOrFolderIsRefused)
{
    for (const std::wstring& p : {tmp.Path(L"none.aco"), tmp.Path(L"")}) {
        EXPECT_FALSE(OpenACO(p, colours));
        ExpectUnchanged();
    }
}

TEST_F(AcoSwatchFile, ColoursRoundTripWithoutAlphaOrNames)
{
    std::vector<CVazavPalette> saved;
    for (uint32_t i = 0; i < 300; ++i) saved.push_back(Colour(i * 0x01F3A7C5u, L"named"));
    ASSERT_TRUE(SaveACO(path, saved));
    std::vector<CVazavPalette> read;
    ASSERT_TRUE(OpenACO(path, read));
    ASSERT_EQ(read.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(read[i].color.argb, saved[i].color.argb | 0xFF000000u) << i;
        EXPECT_EQ(read[i].name, L"NONAME");
    }
}

TEST_F(AcoSwatchFile, MoreColoursThanTheCountHoldsAreRefused)
{
    ASSERT_TRUE(WriteBytes(path, Words({1, 0})));
    std::vector<CVazavPalette> many(ACO_COLOURS_MAX + 1, Colour(0xFF010203u, L""));
    EXPECT_FALSE(SaveACO(path, many));
    EXPECT_EQ(ReadBytes(path), Words({1, 0}));

    many.pop_back();
    ASSERT_TRUE(SaveACO(path, many));
    std::vector<CVazavPalette> read;
    ASSERT_TRUE(OpenACO(path, read));
    EXPECT_EQ(read.size(), ACO_COLOURS_MAX);
    EXPECT_EQ(read.back().color.argb, 0xFF010203u);
}

TEST_F(AcoSwatchFile, SaveOntoAReadOnlyFolderKeepsTheOldFile)
{
    const Bytes old = Words({1, 1, 0, 0x0100, 0x0200, 0x0300, 0});
    ASSERT_TRUE(WriteBytes(path, old));
    // The file itself may be written; only the folder refuses the temporary file.
    ASSERT_EQ(chmod(QFile::encodeName(QString::fromStdWString(path)).constData(), 0666), 0);
    const QByteArray folder = QFile::encodeName(tmp.dir.path());
    ASSERT_EQ(chmod(folder.constData(), 0555), 0);
    const int status = InChild([&] {
        if (!DropSuperuser()) return 40;
        return SaveACO(path, {Colour(0xFFFFFFFFu, L"")}) ? 1 : 0;
    });
    chmod(folder.constData(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(path), old);
}

} // namespace
} // namespace zelk::test
