// The engine side of the brush-size palette: a grid of cells, one per entry of the
// size list, each with a disc of that size (capped to the cell) and the size as a
// number. The owning widget hands the list at every resize and paint, forwards the
// pointer position and sets the pressed flag while the primary button is held;
// choosing the hovered size is the widget's job.
//
// Cells are SW() x SH() pixels (40 x 50 interface units), cell k in column
// k mod columns and row k / columns, scrolled by the bound scroll bar's value.
// GUI thread only (text rendering).
#pragma once

#include "zelk/core/image_view.h"

#include <vector>

class QPainter;
class QScrollBar;

namespace zelk {

class CVazavBrushSizeView {
public:
    // Rows shown at most by the one-argument DoResize.
    static constexpr int MAX_ROWS = 20;

    CVazavBrushSizeView() = default;

    // Not owned; null reads as offset 0.
    void Initialize(QScrollBar* bar) { m_bar = bar; }

    static int SW();
    static int SH();
    int BarPos() const;

    // Both images become w x h; as many columns as fit (at least one) and as many rows
    // as the list needs.
    void DoResize(const std::vector<double>& sizes, int w, int h);
    // Images just large enough for the grid, at most MAX_ROWS rows.
    void DoResize(const std::vector<double>& sizes);

    // Paints the grid and shows it at (0, 0); a null painter only paints.
    void UpdateView(QPainter* painter, const std::vector<double>& sizes);

    // The hover index from a widget point; true when it changed. The index is not
    // bounded by the list: cells past its end give indexes at or beyond its length.
    bool SetAct(int x, int y);
    void SetActIndex(int index) { m_act = index; }
    int Act() const { return m_act; }

    void SetPressed(bool on) { m_pressed = on; }
    bool Pressed() const { return m_pressed; }

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    const CImageView& View() const { return m_display; }

    // The cell's label: one decimal for sizes below 100 that are not whole, else the
    // size truncated.
    static std::wstring Label(double size);

private:
    QScrollBar* m_bar = nullptr;
    int m_columns = 5;
    int m_rows = 5;
    CImageView m_work;
    CImageView m_display;
    int m_act = -1;
    bool m_pressed = false;
};

} // namespace zelk
