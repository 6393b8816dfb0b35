/*
 * Checks how change reports on the merged canvas grow one dirty rectangle, which holds until its
 * reader sets it null. A table of report sequences runs through three call forms, with a fresh
 * document for each run, and must give the same box in each form. The other tests follow the
 * rectangle through whole-canvas reports, resets and a canvas resize.
 */
#include "_vazav/document/engine_merged.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/core/rect_expect.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelk;
using rect_expect::SameRect;
using zelk::test::NDoc;

namespace {

// The three ways a caller reports a rectangle.
enum class Form { FourValues, WithFlag, Pointer };

void Report(CVazavEngineMerged& m, Form form, const NRECT& r)
{
    switch (form) {
    case Form::FourValues: m.AddDirty(r.x, r.y, r.width, r.height); break;
    case Form::WithFlag: m.AddDirty(r.x, r.y, r.width, r.height, false); break;
    case Form::Pointer: m.AddDirty(&r, false); break;
    }
}

// The reports are applied in order to a rectangle that starts null.
struct Growth {
    const char* what;
    std::vector<NRECT> reports;
    NRECT expected;
};

const std::vector<Growth>& Growths()
{
    // The box runs from the smallest left and top to the largest right and bottom: {5, 5, 0, 0}
    // with {10, 10, 2, 2} spans 5 to 12 both ways, so 7 x 7. All zeroes means null and adds
    // nothing, so a first report is not stretched to the origin.
    static const std::vector<Growth> cases = {
        {"bounding box of two", {{10, 10, 5, 5}, {0, 0, 2, 2}}, {0, 0, 15, 15}},
        {"a null report changes nothing", {{10, 10, 5, 5}, {0, 0, 0, 0}}, {10, 10, 5, 5}},
        {"null stays null", {{0, 0, 0, 0}}, {0, 0, 0, 0}},
        {"the first report is taken as it is", {{-3, 7, 1, 2}}, {-3, 7, 1, 2}},
        {"an empty rectangle off the origin counts", {{5, 5, 0, 0}, {10, 10, 2, 2}}, {5, 5, 7, 7}},
        {"negative corners", {{-3, -4, 2, 2}, {1, 1, 1, 1}}, {-3, -4, 5, 6}},
        {"inside the box already", {{0, 0, 100, 100}, {10, 20, 5, 5}}, {0, 0, 100, 100}},
        {"three reports", {{50, 0, 1, 1}, {0, 40, 1, 1}, {20, 20, 40, 40}}, {0, 0, 60, 60}},
    };
    return cases;
}

TEST(MergedCanvasDirty, ReportsGrowTheBoundingBoxInEveryForm)
{
    for (Form form : {Form::FourValues, Form::WithFlag, Form::Pointer}) {
        for (const Growth& g : Growths()) {
            SCOPED_TRACE(g.what);
            SCOPED_TRACE(int(form));
            NDoc doc(800, 600);
            CVazavEngineMerged& m = *doc.e.Merged();
            ASSERT_TRUE(m.DirtyRect().IsNull());
            for (const NRECT& r : g.reports) Report(m, form, r);
            EXPECT_TRUE(SameRect(m.DirtyRect(), g.expected));
        }
    }
}

TEST(MergedCanvasDirty, NavigatorCycleOfWholeCanvasReportAndReset)
{
    NDoc doc(800, 600);
    CVazavEngineMerged& m = *doc.e.Merged();
    m.AddDirty();
    EXPECT_TRUE(SameRect(m.DirtyRect(), NRECT(0, 0, 800, 600)));

    // The navigator redraws and resets; nothing is reported until the next change.
    m.DirtyRect().SetNull();
    EXPECT_TRUE(m.DirtyRect().IsNull());
    // A null pointer leaves the rectangle null; it does not stand for the whole canvas as the call
    // without arguments does.
    m.AddDirty(nullptr, true);
    EXPECT_TRUE(m.DirtyRect().IsNull());

    m.AddDirty(700, 500, 200, 200);
    EXPECT_TRUE(SameRect(m.DirtyRect(), NRECT(700, 500, 200, 200)));
    // The previous report was not clipped to the 800 x 600 canvas, so the union ends at 700 + 200
    // = 900 and 500 + 200 = 700.
    m.AddDirty();
    EXPECT_TRUE(SameRect(m.DirtyRect(), NRECT(0, 0, 900, 700)));
}

TEST(MergedCanvasDirty, CanvasResizeKeepsTheReportAndNoMergedCopyExists)
{
    NDoc doc(800, 600);
    CVazavEngineMerged& m = *doc.e.Merged();
    m.AddDirty(10, 10, 5, 5);
    doc.e.OnResize(300, 200);
    EXPECT_TRUE(SameRect(m.DirtyRect(), NRECT(10, 10, 5, 5)));
    EXPECT_FALSE(m.MergedReady());
    EXPECT_EQ(m.Size(), 0);

    // The whole canvas is the new one.
    m.DirtyRect().SetNull();
    m.AddDirty();
    EXPECT_TRUE(SameRect(m.DirtyRect(), NRECT(0, 0, 300, 200)));
}

} // namespace
