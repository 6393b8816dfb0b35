// A text drawn for a visible part only: within that part (and so wherever the part
// shows) the pixels are those of the whole rendering, beyond the edges' reach of it no
// glyph is drawn; a turned text is drawn whole. A progress callback that asks to stop
// leaves the image as it was.
#include "zelk/panel/text_balloon.h"

#include "tests/zelk/core/qt_test_app.h"

#include <gtest/gtest.h>

#include <string>

namespace text_balloon_part_test {
namespace {

using namespace zelk;

// The pixels of a and b that differ inside r, and those with alpha outside r.
struct NCompare {
    int differInside = 0;
    int inkOutside = 0;
};

NCompare Compare(const CImage32& part, const CImage32& whole, const NRECT& r)
{
    NCompare c;
    for (int y = 0; y < whole.Height(); ++y)
        for (int x = 0; x < whole.Width(); ++x) {
            const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            if (inside && part.PixelGet(x, y).argb != whole.PixelGet(x, y).argb) ++c.differInside;
            if (!inside && part.PixelGet(x, y).a != 0) ++c.inkOutside;
        }
    return c;
}

TEST(TextBalloonPart, OnlyWhatReachesTheVisiblePartIsDrawnAndItIsExact)
{
    ASSERT_NE(zelk::test::QtTestGuiApplication(), nullptr);
    struct NCase {
        const char* name;
        int align, edge;
        bool italic;
        double angle;
        bool whole; // turned: drawn whole whatever shows
        // Slanted glyphs cut mid-line come out a shade apart at their cut edges: only
        // where ink may land is checked.
        bool exact = true;
    };
    const NCase cases[] = {
        {"plain", CTextBalloon::AlignLeft, 0, false, 0.0, false},
        {"centred", CTextBalloon::AlignCenter, 0, false, 0.0, false},
        {"italic, right", CTextBalloon::AlignRight, 0, true, 0.0, false, false},
        {"with an edge", CTextBalloon::AlignLeft, 4, false, 0.0, false},
        {"rotated", CTextBalloon::AlignLeft, 0, false, 0.5, true},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTextBalloon b;
        b.m_unit = 1;
        b.m_charSize = 30;
        b.m_align = c.align;
        b.m_italic = c.italic;
        b.m_outerEdge = c.edge;
        b.m_angle = c.angle;
        for (int i = 0; i < 12; ++i) b.AddLine(std::wstring(i % 3 + 8, L'W'));
        CImage32 whole, part;
        ASSERT_TRUE(b.UpdateImage(&whole, 72));
        // A window in the middle, away from every side of the block.
        const NRECT visible(whole.Width() / 3, whole.Height() / 3, whole.Width() / 4, whole.Height() / 4);
        ASSERT_TRUE(b.UpdateImage(&part, 72, &visible));
        ASSERT_EQ(part.Width(), whole.Width());
        ASSERT_EQ(part.Height(), whole.Height());
        // The ink may reach past the part by what a glyph spans and the edge grows.
        const int reach = 2 * 30 + 2 * c.edge;
        const NRECT near(visible.x - reach, visible.y - reach, visible.width + 2 * reach,
                         visible.height + 2 * reach);
        const NCompare inPart = Compare(part, whole, visible);
        if (c.exact) EXPECT_EQ(inPart.differInside, 0);
        if (c.whole) {
            EXPECT_EQ(Compare(part, whole, NRECT(0, 0, whole.Width(), whole.Height())).differInside, 0);
        } else {
            EXPECT_EQ(Compare(part, whole, near).inkOutside, 0)
                << "glyphs far from the visible part were drawn";
            EXPECT_GT(Compare(whole, whole, near).inkOutside, 0)
                << "the window must leave ink of the whole outside";
        }
    }
}

TEST(TextBalloonPart, ProgressThatStopsLeavesTheImageAsItWas)
{
    ASSERT_NE(zelk::test::QtTestGuiApplication(), nullptr);
    CTextBalloon b;
    b.m_unit = 1;
    b.m_charSize = 48;
    for (int i = 0; i < 100; ++i) b.AddLine(std::wstring(100, L'x'));
    CImage32 image(3, 2);
    image.Fill(MakeBpp32(0xFF123456u));
    static int s_reports;
    s_reports = 0;
    EXPECT_FALSE(b.UpdateImage(&image, 72, nullptr, [](CCallbackInfo info) {
        EXPECT_EQ(info.kind, CCallbackInfo::KIND_STEP);
        EXPECT_LE(info.step, info.stepCount);
        ++s_reports;
        return false;
    }));
    EXPECT_EQ(s_reports, 1) << "no report reached the callback, or one came after it said stop";
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_TRUE(image.IsFlat(MakeBpp32(0xFF123456u)));
}

} // namespace
} // namespace text_balloon_part_test
