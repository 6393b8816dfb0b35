/*
 * Stores and copies the tool state and answers how the current tool treats input. The setters
 * change the kind and its remembered sub-kind, and the predicates combine the header's kind tests,
 * so they follow the current tool at once. Some also depend on the shape stroke mode of a control
 * passed in by the caller.
 */
#include "_vazav/document/tool.h"

#include "_vazav/document/brush_control.h"

namespace zelk {

void CVazavTool::SetMode(int mode)
{
    switch (m_kind) {
    case KindBrush: m_brush = mode; break;
    case KindFill: m_fill = mode; break;
    case KindPath: m_path = mode; break;
    case KindSelect: m_select = mode; break;
    case KindMove: m_move = mode; break;
    case KindView: m_view = mode; break;
    default: break;
    }
}

int CVazavTool::GetMode(int kind) const
{
    switch (kind) {
    case KindBrush: return m_brush;
    case KindFill: return m_fill;
    case KindPath: return m_path;
    case KindSelect: return m_select;
    case KindMove: return m_move;
    case KindView: return m_view;
    default: return 0;
    }
}

void CVazavTool::Copy(const CVazavTool* other)
{
    if (!other || other == this) return;
    // The whole-record assignment would overwrite the flag, so it is saved first and put back
    // after.
    const bool keep = m_keepEdge;
    *this = *other;
    m_keepEdge = keep;
}

// Without a control the mode counts as freehand, so the brush parts of the three UI predicates
// below come out false.
static int ShapeMode(const CVazavControl* control) { return control ? control->shapeStrokeMode : int(shape_stroke::Freehand); }

bool CVazavTool::UIPolygon(const CVazavControl* control) const
{
    // The stroke mode matters only while the brush is current; the fill and selection polygon
    // tools qualify by themselves.
    const int mode = ShapeMode(control);
    return (IsBrush() && (mode == shape_stroke::Polyline || mode == shape_stroke::Polygon)) || IsFillPolygon() || IsFillLine() || IsFillFrame() ||
           IsSelectPolygon();
}

bool CVazavTool::UICurve(const CVazavControl* control) const { return IsBrush() && ShapeMode(control) == shape_stroke::Curve; }

bool CVazavTool::UIShiftSnap(const CVazavControl* control) const
{
    return IsGrad() || IsViewRuler() || IsDiv() || (IsBrush() && ShapeMode(control) == shape_stroke::Line);
}

bool CVazavTool::UIRect() const
{
    return IsFillRect() || IsFillEllipse() || IsFillFrameRect() || IsSelectRect() || IsSelectEllipse();
}

bool CVazavTool::TypeEdit() const
{
    return IsBrush() || IsFill() || IsPath() || IsMove() || IsText() || IsGrad();
}

bool CVazavTool::TypeBrush() const
{
    // The dot brush is left out, so it gets no stabilizer or brush size either.
    return IsBrushPen() || IsBrushEraser() || IsBrushStamp() || IsBrushLiquify() || IsSelectPen();
}

bool CVazavTool::TypeBrushSymmetry(bool penLayer) const
{
    // Path and move tools count only when the caller says the layer is a pen layer.
    return IsBrush() || (penLayer && (IsPath() || IsMove()));
}

bool CVazavTool::TypeShapeSymmetry() const
{
    return IsFillRect() || IsFillEllipse() || IsFillPolygon() || IsFillLine() || IsFillFrame() ||
           IsFillFrameRect();
}

bool CVazavTool::TypeStabilizer() const { return TypeBrush() || IsFillLasso() || IsSelectLasso(); }

bool CVazavTool::ShapeSnappable() const
{
    // The selection pen is excluded because BrushSnappable covers it, so no tool answers true to
    // both.
    return IsFill() || IsPath() || IsDiv() || IsMove() || IsText() || IsGrad() || (IsSelect() && !IsSelectPen());
}

bool CVazavTool::TypeRound() const
{
    return IsFillRect() || IsFillPolygon() || IsSelectRect() || IsSelectPolygon();
}

bool CVazavTool::TypeCenter() const
{
    return IsFillRect() || IsFillEllipse() || IsSelectRect() || IsSelectEllipse();
}

} // namespace zelk
