// The screen cells of one screen-tone setting, as an 8-bit layer with a screen keeps
// them. Only the record the layer holds is here; building the cells and dithering
// belong to the screen-tone service.
#pragma once

namespace zelk {

// Screen kinds; 0 is a layer without a screen.
enum THalftoneType : int {
    HalftoneNone = 0,
    HalftoneCircle = 1, // circle dots
    HalftoneXLine = 2,  // horizontal lines
    HalftoneYLine = 3   // vertical lines
};

constexpr bool ValidHalftoneType(int t) { return t >= HalftoneNone && t <= HalftoneYLine; }

class CHalftoneData {
public:
    CHalftoneData() = default;
    CHalftoneData(const CHalftoneData&) = delete;
    CHalftoneData& operator=(const CHalftoneData&) = delete;

    THalftoneType Type() const { return m_type; }
    // The screen period in pixels; 0 while there are no cells.
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    bool Empty() const { return m_type == HalftoneNone; }

    // Drops the cells: a layer without a screen.
    void Clear();
    // Drops the old cells and builds the cells of kind for the ruling and resolution.
    void Create(THalftoneType kind, double lines, int dpi);

private:
    THalftoneType m_type = HalftoneNone;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
};

} // namespace zelk
