/*
 * Checks which kind and sub-kind a CVazavTool holds after its setters, and what its predicates
 * answer from them. A setter makes a kind current, SetMode changes the sub-kind of the current
 * kind, and GetMode(kind) reads the one remembered for a given kind. The UI predicates also take a
 * CVazavControl, whose shapeStrokeMode decides the answer for a drawing tool.
 */
#include "_vazav/document/tool.h"

#include "_vazav/document/brush_control.h"

#include <gtest/gtest.h>

using namespace zelk;

TEST(Tool, EachKindRemembersItsOwnSubKind)
{
    CVazavTool t;
    EXPECT_TRUE(t.IsBrush());
    EXPECT_TRUE(t.IsBrushPen());
    // The loop starts at -1 on purpose: GetMode answers 0 there too.
    for (int k = -1; k <= 10; ++k) EXPECT_EQ(t.GetMode(k), 0) << k;

    t.SetPath();
    // Selecting another kind and coming back with SetPath must restore sub-kind 2, the delete one,
    // so SetPath does not reset what was remembered.
    t.SetMode(2);
    t.SetSelectRect();
    t.SetPath();
    EXPECT_TRUE(t.IsPathDelete());

    t.SetFillBucket();
    t.SetSelectLasso();
    EXPECT_EQ(t.GetMode(CVazavTool::KindFill), 4);
    EXPECT_EQ(t.GetMode(CVazavTool::KindSelect), 3);
    // A remembered sub-kind of a kind that is not current answers nothing.
    EXPECT_FALSE(t.IsFillBucket());

    // Kinds without sub-kinds ignore SetMode.
    for (auto set : {&CVazavTool::SetText, &CVazavTool::SetDiv, &CVazavTool::SetGrad}) {
        CVazavTool u;
        (u.*set)();
        u.SetMode(3);
        for (int k = 0; k <= 9; ++k) EXPECT_EQ(u.GetMode(k), 0);
    }

    // An unknown sub-kind is stored as given.
    t.SetFillRect();
    t.SetMode(9);
    EXPECT_EQ(t.GetMode(CVazavTool::KindFill), 9);
    // With 9 stored, none of these predicates holds although the kind is still fill, so a chain of
    // them can fall through without a match.
    EXPECT_FALSE(t.IsFillRect() || t.IsFillEllipse() || t.IsFillPolygon() || t.IsFillLine() ||
                 t.IsFillBucket() || t.IsFillFrame() || t.IsFillFrameRect() || t.IsFillLasso());
}

TEST(Tool, CopyKeepsTheKeepEdgeFlag)
{
    CVazavTool a, b;
    a.SetSelectWand();
    // Only b gets the flag, so finding it set after the copy shows that Copy left b's own flag
    // alone while taking over the kind and sub-kind.
    b.SetKeepEdge(true);
    b.Copy(&a);
    EXPECT_TRUE(b.IsSelectWand());
    EXPECT_TRUE(b.KeepEdge());
}

TEST(Tool, BehaviourPredicates)
{
    struct Case {
        void (CVazavTool::*set)();
        bool typeBrush, snappable, symmetry, symmetryPen, shapeSymmetry, spoitable, shapeSnappable;
    };
    // The rows show that the predicates are independent: the dot brush snaps without counting as
    // TypeBrush, and the selection pen counts as TypeBrush without symmetry.
    const Case cases[] = {
        {&CVazavTool::SetBrushPen, true, true, true, true, false, true, false},
        {&CVazavTool::SetBrushDot, false, true, true, true, false, true, false},
        {&CVazavTool::SetBrushStamp, true, true, true, true, false, false, false},
        {&CVazavTool::SetSelectPen, true, true, false, false, false, true, false},
        {&CVazavTool::SetSelectRect, false, false, false, false, false, true, true},
        {&CVazavTool::SetFillRect, false, false, false, false, true, true, true},
        {&CVazavTool::SetFillBucket, false, false, false, false, false, true, true},
        {&CVazavTool::SetFillLasso, false, false, false, false, false, true, true},
        {&CVazavTool::SetPath, false, false, false, true, false, true, true},
        {&CVazavTool::SetMove, false, false, false, true, false, true, true},
        {&CVazavTool::SetViewMove, false, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        CVazavTool t;
        (t.*c.set)();
        SCOPED_TRACE(t.Kind());
        EXPECT_EQ(t.TypeBrush(), c.typeBrush);
        EXPECT_EQ(t.BrushSnappable(), c.snappable);
        EXPECT_EQ(t.TypeBrushSymmetry(false), c.symmetry);
        // Passing true widens the answer: path and move have symmetry only in this form.
        EXPECT_EQ(t.TypeBrushSymmetry(true), c.symmetryPen);
        EXPECT_EQ(t.TypeShapeSymmetry(), c.shapeSymmetry);
        EXPECT_EQ(t.TypeSpoitable(), c.spoitable);
        EXPECT_EQ(t.ShapeSnappable(), c.shapeSnappable);
    }
}

TEST(Tool, ShapeModeRules)
{
    CVazavControl control;
    CVazavTool t;
    control.shapeStrokeMode = shape_stroke::Line;
    EXPECT_TRUE(t.UIShiftSnap(&control));
    EXPECT_FALSE(t.UIPolygon(&control));
    control.shapeStrokeMode = shape_stroke::Polygon;
    EXPECT_FALSE(t.UIShiftSnap(&control));
    EXPECT_TRUE(t.UIPolygon(&control));
    control.shapeStrokeMode = shape_stroke::Curve;
    EXPECT_TRUE(t.UICurve(&control));
    // The control still holds Curve from here on, so the next two answers differ through the tool
    // alone.
    t.SetViewMove();
    EXPECT_FALSE(t.UIShiftSnap(&control));
    t.SetViewRuler();
    EXPECT_TRUE(t.UIShiftSnap(&control));
    t.SetSelectPolygon();
    // A polygon selection is a polygon by its own sub-kind, so no control is needed and null is
    // accepted.
    EXPECT_TRUE(t.UIPolygon(nullptr));
}
