// The engine's own texts before a front end installs its catalogue, and the hand-over
// to an installed text source and back.
#include "zelk/blend/vazav_string.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk {
namespace {

// These tests look up texts and blend mode names through S, first with no source installed and
// then with a fake one. The installed source is shared by the whole process, so the first two
// tests clear it before they look anything up and the last clears it at its end.
TEST(VazavString, EnglishTextsWithoutATextSource)
{
    // The position in the table is the numeric id, so a new id needs its text at the same place.
    // Adjacent literals join into one entry: the three about straight lines, brush size and layer
    // activation are all entry 13.
    const wchar_t* const english[kVazavStringCount] = {
        L"Layer",
        L"Paste",
        L"Folder",
        L"Frame",
        L"Mask",
        L"Stencil",
        L"Rect",
        L"Ellipse",
        L"Polygon",
        L"Line",
        L"Frame",
        L"",
        L"Stroke",
        L"Draw a straight line by holding down Shift, Change a brush size by holding down Ctrl+Alt and "
        L"dragging, "
        L"A+click to activate layer",
        L"Drawing Layer is Hidden",
        L"Drawing Layer is Locked",
        L"Drawing Layer is being Processed",
        L"Brush Type not Compatible with Destination Layer",
        L"[Edge Pen] Draw without overlapping by holding down the Ctrl key",
        L"[Edge Pen] An opaque brush that enables you to draw with an edge",
        L"Add by holding down Shift. Delete by holding down Ctrl.",
        L"Cannot be edited because the layer is locked",
        L"Rotate 15 degrees by holding down Ctrl",
        L"Move Horizontally/Perpendicularly by holding down Shift",
        L"Zoom In by Clicking. ",
        L"Zoom Out by Clicking. ",
        L"Zoom In and Out by dragging up and down.",
        L"Zoom In and Out by dragging left and right.",
        L"Determine a vanishing point with 4 clicks.",
        L"Move snap vertex by Ctrl + drag",
        L"Create ellipse snap by Ctrl + drag",
        L"Divide horizontally and vertically by dragging, divide on angles by holding Shift",
        L"Specify the base point by Ctrl+Click (Canvas)",
        L"Clicking Ctrl and dragging will allow for length to be preserved",
        L"Get canvas color with +Shift",
        L"Get active layer color with +Shift"};
    SetVazavTextSource({});
    for (int id = 0; id < kVazavStringCount; ++id) EXPECT_EQ(S(TVazavString(id)), english[id]) << id;
    // Ids below the range, one past its end and far beyond it give an empty text.
    for (int id : {-1, kVazavStringCount, 1000}) EXPECT_TRUE(S(TVazavString(id)).empty()) << id;
    // This id has no English text, which VazavStringEnglish reports as null.
    EXPECT_EQ(VazavStringEnglish(VazavStrObjectFrameRect), nullptr);
}

TEST(VazavString, EnglishBlendModeNamesWithoutATextSource)
{
    SetVazavTextSource({});
    // Modes 0, 5 and 15 have no English name and come back empty. Mode 15 is BlendDodgeLinear,
    // which the source in the last test does name.
    const wchar_t* const names[kBlendModeCount] = {
        L"",           L"Normal",      L"Multiply",   L"Add",     L"Subtract",    L"",
        L"Divide",     L"Overlay",     L"Screen",     L"Lighten", L"Darken",      L"Difference",
        L"Exclusion",  L"Color Dodge", L"Color Burn", L"",        L"Linear Burn", L"Soft Light",
        L"Hard Light", L"Hue",         L"Saturation", L"Color",   L"Luminosity"};
    for (int mode = 0; mode < kBlendModeCount; ++mode) EXPECT_EQ(S(TBlendMode(mode)), names[mode]) << mode;
    for (int mode : {-1, kBlendModeCount}) EXPECT_TRUE(S(TBlendMode(mode)).empty()) << mode;
}

// The number in the fake text shows which id reached the source.
std::wstring Marked(TVazavString id) { return L"text " + std::to_wstring(int(id)); }
std::wstring MarkedMode(TBlendMode mode) { return L"mode " + std::to_wstring(int(mode)); }

TEST(VazavString, AnInstalledSourceAnswersUntilTakenAway)
{
    NVazavTextSource source;
    source.text = Marked;
    SetVazavTextSource(source);
    EXPECT_EQ(S(VazavStrHintZoomIn), L"text 24");
    EXPECT_EQ(S(BlendMul), L"Multiply") << "a source without blend names leaves them English";
    // The changed source is installed again, so the test does not depend on whether the setter
    // keeps a copy.
    source.blendModeName = MarkedMode;
    SetVazavTextSource(source);
    EXPECT_EQ(S(BlendDodgeLinear), L"mode 15");
    SetVazavTextSource({});
    EXPECT_EQ(S(VazavStrHintZoomIn), L"Zoom In by Clicking. ");
    EXPECT_EQ(S(BlendMul), L"Multiply");
}

} // namespace
} // namespace zelk
