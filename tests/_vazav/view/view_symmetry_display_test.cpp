// The symmetry guide of every view comes from the one shared display setting, not
// from the brush the view was handed: a view without a brush still shows it, two
// views show the same one, and the tool decides whether it shows at all.
#include "_vazav/brush/symmetry.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace zelk;

namespace {

// A 90 x 80 canvas shown whole at zoom 1 in a 90 x 80 window, one layer, its own tool.
struct NToolDoc {
    CVazavTool tool;
    CVazavSystem settings;
    CVazavEngine doc{&tool, nullptr, nullptr, &settings};
    CVazavView view{&doc};

    NToolDoc()
    {
        settings.SetRuler(false);
        doc.Initialize(90, 80, Layer32Bpp);
        view.Event()->OnResize(90, 80);
        view.Info()->SetZoom(1.0);
        view.Info()->SetRot(0.0);
        view.Info()->SetView(0.0, 0.0);
    }
    // Whether the overlay holds anything along column x (rows 10 .. 69).
    bool ColumnMarked(int x)
    {
        view.UpdateAux();
        const CImage32* aux = view.ViewAux();
        for (int y = 10; y < 70; ++y)
            if (aux->PixelGetNC(x, y).argb == 0) return false;
        return true;
    }
    bool RowMarked(int y)
    {
        view.UpdateAux();
        const CImage32* aux = view.ViewAux();
        for (int x = 10; x < 80; ++x)
            if (aux->PixelGetNC(x, y).argb == 0) return false;
        return true;
    }
    bool Empty()
    {
        view.UpdateAux();
        const CImage32* aux = view.ViewAux();
        for (int y = 0; y < aux->Height(); ++y)
            for (int x = 0; x < aux->Width(); ++x)
                if (aux->PixelGetNC(x, y).argb != 0) return false;
        return true;
    }
};

CVazavBrushSymmetry Line(int lineType)
{
    CVazavBrushSymmetry s;
    s.SetType(CVazavBrushSymmetry::KIND_LINE);
    s.LineType() = lineType;
    return s;
}

class DisplaySymmetry : public ::testing::Test {
protected:
    void TearDown() override { CVazavView::SetDisplaySymmetry(CVazavBrushSymmetry()); }
};

struct NToolCase {
    const char* name;
    std::function<void(CVazavTool&)> select;
    bool shown;
};

TEST_F(DisplaySymmetry, TheToolDecidesWhetherTheSharedSettingShows)
{
    const NToolCase cases[] = {
        {"brush", [](CVazavTool& t) { t.SetBrushPen(); }, true},
        {"eraser", [](CVazavTool& t) { t.SetBrushEraser(); }, true},
        {"rectangle fill", [](CVazavTool& t) { t.SetFillRect(); }, true},
        {"polygon fill", [](CVazavTool& t) { t.SetFillPolygon(); }, true},
        {"bucket", [](CVazavTool& t) { t.SetFillBucket(); }, false},
        {"lasso fill", [](CVazavTool& t) { t.SetFillLasso(); }, false},
        {"hand", [](CVazavTool& t) { t.SetViewMove(); }, false},
        {"selection", [](CVazavTool& t) { t.SetSelectRect(); }, false},
    };
    CVazavView::SetDisplaySymmetry(Line(CVazavBrushSymmetry::LINE_VERTICAL_AXIS));
    for (const NToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        NToolDoc d;
        ASSERT_NE(d.doc.ActiveLayer(), nullptr);
        ASSERT_EQ(d.view.Aux()->Brush(), nullptr);
        c.select(d.tool);
        // The axis through the middle column (45, drawn one pixel left) and its white twin.
        EXPECT_EQ(d.ColumnMarked(44), c.shown);
        EXPECT_EQ(d.ColumnMarked(45), c.shown);
        EXPECT_EQ(d.Empty(), !c.shown);
    }
}

TEST_F(DisplaySymmetry, EveryViewFollowsTheOneSettingAndNoneShowsNothing)
{
    NToolDoc a, b;
    a.tool.SetBrushPen();
    b.tool.SetFillEllipse();
    EXPECT_TRUE(a.Empty());
    EXPECT_TRUE(b.Empty());

    CVazavView::SetDisplaySymmetry(Line(CVazavBrushSymmetry::LINE_HORIZONTAL_AXIS));
    EXPECT_TRUE(a.RowMarked(39));
    EXPECT_TRUE(b.RowMarked(39));
    EXPECT_FALSE(a.ColumnMarked(44));

    CVazavView::SetDisplaySymmetry(Line(CVazavBrushSymmetry::LINE_VERTICAL_AXIS));
    EXPECT_TRUE(a.ColumnMarked(44));
    EXPECT_FALSE(b.RowMarked(39));

    CVazavView::SetDisplaySymmetry(CVazavBrushSymmetry());
    EXPECT_TRUE(a.Empty());
    EXPECT_TRUE(b.Empty());
}

// The setting is copied whole: a reader on another thread sees one setting or the
// other, never a mix of their fields.
TEST_F(DisplaySymmetry, AReaderOnAnotherThreadSeesWholeSettings)
{
    CVazavBrushSymmetry rotate;
    rotate.SetType(CVazavBrushSymmetry::KIND_ROTATE);
    rotate.RotateNum() = 5;
    rotate.RotateMirror() = true;
    const CVazavBrushSymmetry tile = [] {
        CVazavBrushSymmetry s;
        s.SetType(CVazavBrushSymmetry::KIND_TILE);
        s.SetTileNum(3, 4);
        return s;
    }();
    int mixed = 0;
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) CVazavView::SetDisplaySymmetry(i % 2 ? rotate : tile);
    });
    for (int i = 0; i < 20000; ++i) {
        const CVazavBrushSymmetry s = CVazavView::DisplaySymmetry();
        const bool isRotate = s.TypeRotate() && s.RotateNum() == 5 && s.RotateMirror();
        const bool isTile = s.TypeTile() && s.TileNumX() == 3 && s.TileNumY() == 4 && s.RotateNum() == 2;
        const bool isNone = s.TypeNone();
        if (!isRotate && !isTile && !isNone) ++mixed;
    }
    writer.join();
    EXPECT_EQ(mixed, 0);
}

} // namespace
