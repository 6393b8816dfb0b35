// The settings one brush draws with. Here is the part of the record that the brush
// and colour control sets up for its built-in tools and that the document's
// queries read; size curves, property slots and the unified model belong to the
// brush model's own code.
#pragma once

namespace zelk {

// Stored as an int in brush files and lists.
enum TBrushType : int {
    BrushPen = 0,
    BrushAir = 1,
    BrushWC = 2,
    BrushEraser = 3,
    BrushDot = 4,
    BrushEdge = 5,
    BrushEdge2 = 6,
    BrushBlur = 7,
    BrushFinger = 8,
    BrushMix = 9,
    BrushProgram = 10,
    BrushBitmap = 11,
    BrushBitmapWC = 12,
    BrushScatter = 13,
    BrushScatterWC = 14,
    BrushScatterMix = 15,
    BrushStamp = 16,
    BrushPattern = 17,
    BrushRoller = 18,
    BrushUnified = 19,
    BrushLiquify = 20
};

class CBrushInfo {
public:
    static constexpr double MIN_SIZE = 0.1;
    static constexpr double MAX_SIZE = 2000.0;

    TBrushType Type() const { return m_type; }
    bool IsLiquify() const { return m_type == BrushLiquify; }

    // Type switches of the types without parameter slots.
    void SetPen() { m_type = BrushPen; }
    void SetDot() { m_type = BrushDot; }
    void SetPattern() { m_type = BrushPattern; }
    void SetLiquify() { m_type = BrushLiquify; }

    // Size and saved size, the two pressure switches and the minimum size ratio,
    // stored as given (a preset's values are trusted).
    void SetStatus(double size, bool pressureToSize, bool pressureToOpacity, double minRatio);

    // The size in use and the size the brush returns to, in pixels.
    double Size() const { return m_size; }
    double SavedSize() const { return m_savedSize; }
    double SizeMin() const { return m_sizeMin; }
    bool PressureToSize() const { return m_pressureToSize; }
    bool PressureToOpacity() const { return m_pressureToOpacity; }

private:
    TBrushType m_type = BrushPen;
    double m_size = 10.0;
    double m_savedSize = 10.0;
    double m_sizeMin = 0.0;
    bool m_pressureToSize = false;
    bool m_pressureToOpacity = false;
};

} // namespace zelk
