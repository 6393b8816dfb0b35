// The record of the current tool, one for the whole application and shared by every
// open document. The main window selects tools through the setters; the canvas code
// never compares kind numbers itself but asks the predicates how input is treated.
// Each kind that has sub-kinds remembers its own, so switching kinds forgets nothing.
#pragma once

#include <cstdint>

namespace zelk {

class CVazavControl;

class CVazavTool {
public:
    // Stored values; they must not change.
    enum TKind : int {
        KindBrush = 0,
        KindFill = 1,
        KindNone = 2,
        KindPath = 3,
        KindDiv = 4,
        KindSelect = 5,
        KindMove = 6,
        KindView = 7,
        KindText = 8,
        KindGrad = 9,
    };
    enum TBrush : int { BrushPen = 0, BrushEraser = 1, BrushDot = 2, BrushStamp = 3, BrushLiquify = 4 };
    enum TFill : int {
        FillRect = 0,
        FillEllipse = 1,
        FillPolygon = 2,
        FillLine = 3,
        FillBucket = 4,
        FillFrame = 5,
        FillFrameRect = 6,
        FillLasso = 7,
    };
    enum TPath : int { PathVertex = 0, PathAdd = 1, PathDelete = 2, PathPick = 3 };
    enum TSelect : int {
        SelectRect = 0,
        SelectEllipse = 1,
        SelectPolygon = 2,
        SelectLasso = 3,
        SelectWand = 4,
        SelectPen = 5,
    };
    enum TMove : int { MoveMove = 0, MoveRot = 1 };
    enum TView : int { ViewMove = 0, ViewRot = 1, ViewSpoit = 2, ViewZoomIn = 3, ViewZoomOut = 4, ViewRuler = 5 };

    int Kind() const { return m_kind; }

    // ---- setters: the kind and that kind's sub-kind ----
    void SetBrushPen() { Set(KindBrush, m_brush, BrushPen); }
    void SetBrushEraser() { Set(KindBrush, m_brush, BrushEraser); }
    void SetBrushDot() { Set(KindBrush, m_brush, BrushDot); }
    void SetBrushStamp() { Set(KindBrush, m_brush, BrushStamp); }
    void SetBrushLiquify() { Set(KindBrush, m_brush, BrushLiquify); }
    void SetFillRect() { Set(KindFill, m_fill, FillRect); }
    void SetFillEllipse() { Set(KindFill, m_fill, FillEllipse); }
    void SetFillPolygon() { Set(KindFill, m_fill, FillPolygon); }
    void SetFillLine() { Set(KindFill, m_fill, FillLine); }
    void SetFillBucket() { Set(KindFill, m_fill, FillBucket); }
    void SetFillFrame() { Set(KindFill, m_fill, FillFrame); }
    void SetFillFrameRect() { Set(KindFill, m_fill, FillFrameRect); }
    void SetFillLasso() { Set(KindFill, m_fill, FillLasso); }
    void SetSelectRect() { Set(KindSelect, m_select, SelectRect); }
    void SetSelectEllipse() { Set(KindSelect, m_select, SelectEllipse); }
    void SetSelectPolygon() { Set(KindSelect, m_select, SelectPolygon); }
    void SetSelectLasso() { Set(KindSelect, m_select, SelectLasso); }
    void SetSelectWand() { Set(KindSelect, m_select, SelectWand); }
    void SetSelectPen() { Set(KindSelect, m_select, SelectPen); }
    void SetMove() { Set(KindMove, m_move, MoveMove); }
    void SetRot() { Set(KindMove, m_move, MoveRot); }
    void SetViewMove() { Set(KindView, m_view, ViewMove); }
    void SetViewRot() { Set(KindView, m_view, ViewRot); }
    void SetViewSpoit() { Set(KindView, m_view, ViewSpoit); }
    void SetViewZoomIn() { Set(KindView, m_view, ViewZoomIn); }
    void SetViewZoomOut() { Set(KindView, m_view, ViewZoomOut); }
    void SetViewRuler() { Set(KindView, m_view, ViewRuler); }
    // Kinds without a sub-kind setter; the path kind resumes its last sub-kind.
    void SetPath() { m_kind = KindPath; }
    void SetDiv() { m_kind = KindDiv; }
    void SetText() { m_kind = KindText; }
    void SetGrad() { m_kind = KindGrad; }

    // Stores mode, unchecked, as the sub-kind of the current kind (nothing for kinds
    // without sub-kinds).
    void SetMode(int mode);
    // The remembered sub-kind of kind, current or not; 0 for kinds without one.
    int GetMode(int kind) const;
    // Kind, sub-kinds and touch modifier; the keep-edge flag stays.
    void Copy(const CVazavTool* other);

    // ---- kind predicates ----
    bool IsBrush() const { return m_kind == KindBrush; }
    bool IsFill() const { return m_kind == KindFill; }
    bool IsPath() const { return m_kind == KindPath; }
    bool IsDiv() const { return m_kind == KindDiv; }
    bool IsSelect() const { return m_kind == KindSelect; }
    bool IsMove() const { return m_kind == KindMove; }
    bool IsView() const { return m_kind == KindView; }
    bool IsText() const { return m_kind == KindText; }
    bool IsGrad() const { return m_kind == KindGrad; }

    // ---- sub-kind predicates: the kind is current and its sub-kind matches ----
    bool IsBrushPen() const { return IsBrush() && m_brush == BrushPen; }
    bool IsBrushEraser() const { return IsBrush() && m_brush == BrushEraser; }
    bool IsBrushDot() const { return IsBrush() && m_brush == BrushDot; }
    bool IsBrushStamp() const { return IsBrush() && m_brush == BrushStamp; }
    bool IsBrushLiquify() const { return IsBrush() && m_brush == BrushLiquify; }
    bool IsFillRect() const { return IsFill() && m_fill == FillRect; }
    bool IsFillEllipse() const { return IsFill() && m_fill == FillEllipse; }
    bool IsFillPolygon() const { return IsFill() && m_fill == FillPolygon; }
    bool IsFillLine() const { return IsFill() && m_fill == FillLine; }
    bool IsFillBucket() const { return IsFill() && m_fill == FillBucket; }
    bool IsFillFrame() const { return IsFill() && m_fill == FillFrame; }
    bool IsFillFrameRect() const { return IsFill() && m_fill == FillFrameRect; }
    bool IsFillLasso() const { return IsFill() && m_fill == FillLasso; }
    bool IsPathVertex() const { return IsPath() && m_path == PathVertex; }
    bool IsPathAdd() const { return IsPath() && m_path == PathAdd; }
    bool IsPathDelete() const { return IsPath() && m_path == PathDelete; }
    bool IsPathPick() const { return IsPath() && m_path == PathPick; }
    bool IsSelectRect() const { return IsSelect() && m_select == SelectRect; }
    bool IsSelectEllipse() const { return IsSelect() && m_select == SelectEllipse; }
    bool IsSelectPolygon() const { return IsSelect() && m_select == SelectPolygon; }
    bool IsSelectLasso() const { return IsSelect() && m_select == SelectLasso; }
    bool IsSelectWand() const { return IsSelect() && m_select == SelectWand; }
    bool IsSelectPen() const { return IsSelect() && m_select == SelectPen; }
    bool IsMoveMove() const { return IsMove() && m_move == MoveMove; }
    bool IsMoveRot() const { return IsMove() && m_move == MoveRot; }
    bool IsViewMove() const { return IsView() && m_view == ViewMove; }
    bool IsViewRot() const { return IsView() && m_view == ViewRot; }
    bool IsViewSpoit() const { return IsView() && m_view == ViewSpoit; }
    bool IsViewZoomIn() const { return IsView() && m_view == ViewZoomIn; }
    bool IsViewZoomOut() const { return IsView() && m_view == ViewZoomOut; }
    bool IsViewRuler() const { return IsView() && m_view == ViewRuler; }

    // ---- behaviour predicates ----
    // The three control forms read the brush tool's shape stroke mode of control
    // (0 freehand, 1 line, 2 polyline, 3 polygon, 4 rectangle, 5 ellipse, 6 curve).
    bool UIPolygon(const CVazavControl* control) const;
    bool UICurve(const CVazavControl* control) const;
    bool UIShiftSnap(const CVazavControl* control) const;
    bool UIRect() const;
    bool TypeEdit() const;
    // The selection pen counts as a brush here and in the three below.
    bool TypeBrush() const;
    bool TypeBrushSize() const { return TypeBrush(); }
    bool TypeBrushScript() const { return IsBrushPen() || IsSelectPen(); }
    bool TypeSpoitable() const { return !IsBrushStamp(); }
    bool TypeBrushSymmetry(bool penLayer) const;
    bool TypeShapeSymmetry() const;
    bool TypeStabilizer() const;
    bool BrushSnappable() const { return IsBrush() || IsSelectPen(); }
    bool ShapeSnappable() const;
    bool TypeRound() const;
    bool TypeCenter() const;
    bool TypeAspect() const { return TypeCenter(); }

    // Set while an edge brush stroke keeps its edge.
    bool KeepEdge() const { return m_keepEdge; }
    void SetKeepEdge(bool on) { m_keepEdge = on; }
    // 0 none, 1 Shift, 2 Control, 3 both: counts as held keys in the touch front end.
    int TouchModifier() const { return m_touchModifier; }

private:
    void Set(int kind, int32_t& field, int sub)
    {
        m_kind = kind;
        field = sub;
    }

    bool m_keepEdge = false;
    int32_t m_kind = KindBrush;
    int32_t m_brush = 0;
    int32_t m_fill = 0;
    int32_t m_select = 0;
    int32_t m_path = 0;
    int32_t m_move = 0;
    int32_t m_view = 0;
    int32_t m_touchModifier = 0;
};

} // namespace zelk
