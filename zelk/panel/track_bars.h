// The three horizontal track bars the engine draws for Qt widgets, which forward
// resize, paint and pointer events and show the view image:
// - CMultiTrackBar: handles on one value axis, kept in order at a minimum gap,
//   drawn as triangles or arrow images, or as a filled gradient for one handle;
// - CSingleTrackBar: one value read from the handle position through a
//   piecewise-linear table, drawn as a filled gradient;
// - CStepTrackBar: an integer between a minimum and a maximum, drawn as cells.
//
// Rectangles are in the owner widget's coordinates; pointer input is too. A
// disabled bar is a plain 0xFFC0C0C0 area and ignores presses. Values that are
// not finite never reach a handle or a value: they are taken as the lowest
// allowed value. A bar without width (or a step bar narrower than its cells)
// maps every press to its minimum.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_view.h"
#include "zelk/core/linear_mapper.h"
#include "zelk/core/rect.h"

#include <vector>

class QPainter;

namespace zelk {

// The filled part of a bar: columns 0 .. n - 1 run from the light highlight to the
// highlight (the highlight blended in at 255 x column / image width), column n is
// the strong highlight; nothing for a negative n.
void DrawTrackbarGrad(CImage32* image, int n);

class CMultiTrackBar {
public:
    CMultiTrackBar();

    void InitPos(int x, int y, int w, int h);
    // Ignored when the two ends are equal or any argument is not finite.
    void InitRange(double viewMin, double viewMax, double upperLimit);
    void SetMinOp(double lowerLimit);
    void UpperLimit(double* v) const;
    void LowerLimit(double* v) const;

    void AddPos(double v);
    double Pos(int i) const;
    bool ExistsIndex(int i) const { return i >= 0 && i < int(m_handles.size()); }
    int Count() const { return int(m_handles.size()); }
    void SetPos(int i, double v);
    void SetPosForce(int i, double v);
    void SetMiddle(int m);
    // px counted from the view's left edge; -1 without handles.
    int NearestIndex(int px) const;
    void ViewToValue(double px, double* v) const;
    void ValueToView(double v, double* px) const;

    void AddArrow(const CImage32& image, int top);
    const CImage32* ArrowImg(int i) const;
    int ArrowNum() const { return int(m_arrows.size()); }

    void OnMouseDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnMouseUp(int x, int y);

    void UpdateView(double scale);
    void Blt(CImage32* target, double scale);
    void Display(QPainter* painter, double scale);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool Dragging() const { return m_dragging; }
    void SetDragging(bool on) { m_dragging = on; }
    int DraggedIndex() const { return m_dragIndex; }
    const NRECT& Rect() const { return m_rect; }
    const CImageView& View() const { return m_view; }
    CImage32& Background() { return m_background; }

private:
    // Upper limit, then lower limit; a value that is not a number takes the lower.
    double Clamp(double v) const;
    // Kept off the neighbours by the gap while the order is kept, then clamped.
    double Placed(int i, double v) const;
    int Nearest(double v) const;

    CImageView m_view;
    CImage32 m_background;
    bool m_enabled = true;
    NRECT m_rect;
    double m_viewMin = 0.0;
    double m_viewMax = 100.0;
    double m_upper = 100.0;
    double m_lower = 0.0;
    std::vector<double> m_handles;
    std::vector<CImage32> m_arrows;
    std::vector<int> m_arrowTops;
    bool m_dragging = false;
    int m_dragIndex = -1;
    bool m_keepOrder = true;
    double m_gap = 1.0;
};

class CSingleTrackBar {
public:
    CSingleTrackBar();

    void InitPos(int x, int y, int w, int h);
    void ClearPosValue() { m_table.Clear(); }
    void AddPosValue(double position, double value) { m_table.Add(position, value); }
    void SetMinValue(double v);
    void SetValue(double v);
    // SetValue of the stored value, after the size changed.
    void UpdateValue() { SetValue(m_value); }
    double GetValue() const { return m_value; }
    double HandlePos() const { return m_handle; }

    void OnMouseDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnMouseUp(int x, int y);

    void UpdateView();
    void Blt(CImage32* target);
    void Display(QPainter* painter);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool Dragging() const { return m_dragging; }
    void SetDragging(bool on) { m_dragging = on; }
    const NRECT& Rect() const { return m_rect; }
    const CImageView& View() const { return m_view; }
    CImage32& Background() { return m_background; }

private:
    void TakePointer(int x);

    CImageView m_view;
    CImage32 m_background;
    bool m_enabled = true;
    bool m_dragging = false;
    CLinearMapper m_table;
    // Every owner sets its own minimum.
    double m_minValue = 999999.0;
    double m_value = 0.0;
    double m_handle = 0.0;
    NRECT m_rect;
};

class CStepTrackBar {
public:
    CStepTrackBar();

    void InitPos(int x, int y, int w, int h);
    void InitRange(int minimum, int maximum, int value);
    void SetValue(int v);
    // The number of cells, at least 1.
    int Step() const;
    // Pixels per cell; 0 when the view is narrower than its cells.
    int CellWidth() const { return m_view.Width() / Step(); }

    void OnMouseDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnMouseUp(int x, int y);

    void UpdateView();
    void Display(QPainter* painter);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool Dragging() const { return m_dragging; }
    void SetDragging(bool on) { m_dragging = on; }
    const NRECT& Rect() const { return m_rect; }
    const CImageView& View() const { return m_view; }

    // Read directly by the owner.
    double m_value = 0.0;

private:
    void TakePointer(int x);

    CImageView m_view;
    NRECT m_rect;
    bool m_enabled = true;
    bool m_dragging = false;
    double m_min = 0.0;
    double m_max = 0.0;
};

} // namespace zelk
