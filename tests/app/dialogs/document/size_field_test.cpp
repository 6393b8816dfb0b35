// The size fields' reading and writing: what each text means in each unit, what a
// unit change shows, and that a field the user did not touch keeps its exact pixels.
#include "app/dialogs/document/size_field.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace size_field;

namespace {

TEST(SizeFieldReading, EachTextInEachUnitGivesItsPixelsOrNoSize)
{
    struct NCase {
        const char* text;
        int unit, base, dpi, pixels;
    };
    const NCase cases[] = {
        {"1500", UnitPixel, 1000, 350, 1500},
        {"150", UnitPercent, 1000, 350, 1500},
        {"50", UnitPercent, 1001, 350, 500}, // 50050 / 100 truncated
        {"7.26", UnitCm, 1000, 350, 1000},   // 1000.39
        {"21.0", UnitCm, 1000, 350, 2893},   // truncated, not rounded
        {"7.26", UnitCm, 1000, 700, 2000},   // 2000.79
        {"2.5", UnitInch, 1000, 350, 875},
        // Whole pixels, though the product in binary falls a hair short of them.
        {"0.7", UnitInch, 1000, 350, 245},
        {"0.41", UnitInch, 1000, 300, 123},
        {"6.35", UnitCm, 1000, 96, 240},
        {" 640 ", UnitPixel, 1000, 350, 640},
        {"0001", UnitPixel, 1000, 350, 1},
        // The limits and just past them, in every unit.
        {"1", UnitPixel, 1000, 350, 1},
        {"20000", UnitPixel, 1000, 350, 20000},
        {"20001", UnitPixel, 1000, 350, kNoSize},
        {"100", UnitPercent, 20000, 350, 20000},
        {"101", UnitPercent, 20000, 350, kNoSize},
        {"1", UnitPercent, 50, 350, kNoSize}, // half a pixel
        {"200", UnitCm, 1000, 254, 20000},
        {"200.02", UnitCm, 1000, 254, kNoSize}, // 20001.9
        {"0.01", UnitInch, 1000, 100, 1},
        {"0.009", UnitInch, 1000, 100, kNoSize},
        // What is no size at all.
        {"12.5", UnitPixel, 1000, 350, kNoSize}, // no whole number
        {"12.5", UnitPercent, 1000, 350, kNoSize},
        {"30000", UnitPixel, 1000, 350, kNoSize},
        {"0", UnitPixel, 1000, 350, kNoSize},
        {"0", UnitPercent, 1000, 350, kNoSize},
        {"-5", UnitCm, 1000, 350, kNoSize},
        {"-5", UnitPixel, 1000, 350, kNoSize},
        {"", UnitPixel, 1000, 350, kNoSize},
        {"", UnitInch, 1000, 350, kNoSize},
        {"abc", UnitPercent, 1000, 350, kNoSize},
        {"nan", UnitCm, 1000, 350, kNoSize},
        {"inf", UnitInch, 1000, 350, kNoSize},
        {"1e9", UnitPixel, 1000, 350, kNoSize},
        {"1e9", UnitCm, 1000, 350, kNoSize},
        {"1e308", UnitCm, 1000, 2400, kNoSize}, // the product overflows a double
        {"99999999999", UnitPercent, 20000, 350, kNoSize},
        {"99999999999999999999", UnitPixel, 1000, 350, kNoSize},
        {"99999999999999999999", UnitPercent, 1000, 350, kNoSize},
        {"77", 9, 1000, 350, 77}, // an unknown unit reads pixels
    };
    for (const NCase& c : cases)
        EXPECT_EQ(ReadPixels(QString::fromLatin1(c.text), c.unit, c.base, c.dpi), c.pixels)
            << c.text << " in unit " << c.unit << " at " << c.dpi;
    // A megabyte of digits, as pasted, is far past every limit in every unit.
    const QString digits(1 << 20, QLatin1Char('9'));
    for (int unit : {UnitPixel, UnitPercent, UnitCm, UnitInch})
        EXPECT_EQ(ReadPixels(digits, unit, 1000, 350), kNoSize) << "unit " << unit;
}

TEST(SizeFieldReading, AResolutionIsAWholeNumberWithinItsRangeOrTheDefault)
{
    const std::pair<const char*, int> cases[] = {
        {"350", 350},          {"1", 1},     {"2400", 2400}, {"2401", 2400},
        {"99999999999", 2400}, {"0", 600},   {"-5", 600},    {"72.5", 600},
        {"1e308", 600},        {"nan", 600}, {"", 600},      {"abc", 600}};
    for (const auto& c : cases) EXPECT_EQ(ReadDpi(QString::fromLatin1(c.first)), c.second) << c.first;
}

TEST(SizeFieldWriting, PixelsShowRoundedToTheNearestHundredth)
{
    EXPECT_EQ(PixelsText(1001, UnitCm, 1001, 350), "7.26");
    EXPECT_EQ(PixelsText(1, UnitCm, 1001, 350), "0.01");
    EXPECT_EQ(PixelsText(400, UnitCm, 500, 350), "2.90");
    EXPECT_EQ(PixelsText(1600, UnitInch, 1600, 350), "4.57");
    EXPECT_EQ(PixelsText(1500, UnitPercent, 1000, 350), "150");
    EXPECT_EQ(PixelsText(1001, UnitPercent, 1000, 350), "100");
    EXPECT_EQ(PixelsText(5, UnitCm, 5, 0), "0.00") << "no resolution, no length";
    EXPECT_TRUE(PixelsText(5, 7, 5, 350).isEmpty());
}

struct SizeFieldState : ::testing::Test {
    QLineEdit edit;
    QComboBox units;
    CSizeField field;
    void SetUp() override
    {
        InitUnits(&units);
        field.Bind(&edit, &units);
    }
    void Unit(int u, int dpi)
    {
        units.setCurrentIndex(u);
        field.UnitChosen(u, dpi);
    }
};

// A 1001-pixel side shown in cm reads 7.26, which is 1000 pixels: untouched, the field
// still means 1001; back in pixels it shows 1001 again.
TEST_F(SizeFieldState, AnUntouchedFieldKeepsItsExactPixelsThroughUnitChanges)
{
    field.Start(1001, 350);
    for (int u : {UnitCm, UnitInch, UnitPercent}) {
        Unit(u, 350);
        EXPECT_EQ(field.Pixels(350), 1001) << "unit " << u << " shows " << edit.text().toStdString();
    }
    Unit(UnitCm, 350);
    EXPECT_EQ(edit.text(), "7.26");
    Unit(UnitPixel, 350);
    EXPECT_EQ(edit.text(), "1001");
    EXPECT_EQ(units.count(), 4);
    EXPECT_EQ(units.itemText(1), "%");
}

TEST_F(SizeFieldState, TypedTextIsReadAtTheResolutionAskedFor)
{
    field.Start(1000, 350);
    Unit(UnitCm, 350);
    edit.setText("7.26");
    field.Typed(350);
    EXPECT_EQ(field.Current(), 1000);
    EXPECT_EQ(field.Pixels(700), 2000);
    // A unit change shows the pixels last typed, not the text.
    Unit(UnitInch, 350);
    EXPECT_EQ(edit.text(), "2.86");
}

TEST_F(SizeFieldState, AnUntouchedLengthKeepsItsSizeOnPaperWhenTheResolutionChanges)
{
    field.Start(1500, 350);
    Unit(UnitCm, 350);
    EXPECT_EQ(edit.text(), "10.89");
    EXPECT_EQ(field.Pixels(700), 3000) << "not 3001 from the rounded text";
    EXPECT_EQ(field.Pixels(2400), 10285);
    Unit(UnitPixel, 350);
    EXPECT_EQ(field.Pixels(700), 1500) << "pixels stay pixels";
}

// The document's own side is the field's until the user types, even past what may be
// typed; a side written out of range (a ratio's result) holds no size, and a unit change
// then reads the text shown in the new unit instead of showing a made-up size.
TEST_F(SizeFieldState, OnlyTheDocumentsOwnSideStandsOutsideTheRange)
{
    field.Start(30000, 350);
    EXPECT_EQ(field.Pixels(350), 30000);
    Unit(UnitPercent, 350);
    EXPECT_EQ(edit.text(), "100");
    EXPECT_EQ(field.Pixels(350), 30000);
    edit.setText("100");
    field.Typed(350);
    EXPECT_EQ(field.Pixels(350), kNoSize) << "typed, it must lie in the range";

    field.Start(500, 350);
    field.Written("40000", 40000, 350);
    EXPECT_EQ(field.Pixels(350), kNoSize);
    Unit(UnitPercent, 350);
    EXPECT_EQ(edit.text(), "40000");
    EXPECT_EQ(field.Pixels(350), kNoSize) << "40000 % of 500";
    edit.setText("3");
    Unit(UnitCm, 350);
    EXPECT_EQ(edit.text(), "3");
    EXPECT_EQ(field.Pixels(350), 413) << "3 cm at 350 dpi";
}

TEST_F(SizeFieldState, AnIndexOutsideTheListChangesNothing)
{
    field.Start(640, 72);
    edit.setText("kept");
    field.UnitChosen(-1, 72);
    field.UnitChosen(4, 72);
    EXPECT_EQ(edit.text(), "kept");
    EXPECT_EQ(field.Pixels(72), 640);
}

} // namespace
