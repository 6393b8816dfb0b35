// The palette swatches drawn as a wrapping grid: pick a swatch, reorder swatches by
// dragging, ask for a swatch's context menu. The palette dock binds it to the current
// palette and the colour-history dock to the colour history; they forward paint,
// pointer and resize events and act on the results.
//
// Swatches are S pixels square, S = 18.2 (large) or 14 interface units, truncated. A
// row holds the swatches whose right neighbour would still end inside the panel, so
// a panel exactly n x S wide holds n - 1 of them. While a drag is under way the panel
// is dimmed and a ghost of the dragged swatch marks the drop place; the lock flag
// forbids reordering.
//
// GUI thread only; the panel reads the bound vector on every call and keeps no
// pointer into it.
#pragma once

#include "_vazav/event/vazav_event.h"
#include "zelk/codec/palette.h"
#include "zelk/core/image_view.h"

#include <vector>

class QPainter;
class QScrollBar;

namespace zelk {

class CVazavEngineCMS;

// What a press or a release asks of the dock: code 1 a swatch was picked (or moved
// to index), code 2 the context menu of the swatch at index; 0 nothing.
struct NPaletteClick {
    int code = 0;
    int index = 0;
};

class CVazavPaletteView {
public:
    // The bindings are not owned; bar and swatches may be null.
    void Initialize(QScrollBar* bar, int topOffset, std::vector<CVazavPalette>* swatches);
    int BarPos() const;
    // The swatch size S in pixels, at least 1.
    int W() const;
    void SetShowLarge(bool on) { m_large = on; }
    bool ShowLarge() const { return m_large; }
    void SetLock(bool on) { m_lock = on; }
    bool Lock() const { return m_lock; }

    void ClearIndex() { m_onIndex = m_activeIndex = -1; }
    // Outside the vector: nothing changes.
    void SetActiveIndex(int i);
    // -1 clears the hover index; an index outside the vector is ignored.
    void SetOnIndex(int i);
    // The first swatch of exactly this colour (all 32 bits) becomes active; none, nothing.
    void SetColor(TBpp32 colour);
    // The active swatch; null while the active index names none.
    CVazavPalette* ActivePalette();
    bool DeleteEnabled() const;
    // Removes the active swatch, when there is one, and clears both indexes.
    void EraseActive();

    // Paints the grid, the marks and a drag's ghost, passes the image through the
    // colour management when one is given, and shows it at (0, top offset).
    void UpdateView(QPainter* painter, CVazavEngineCMS* cms);
    // After a paint: the image takes the size and the bar follows that paint's rows.
    int OnResize(int w, int h);
    // The swatch under a widget point, -1 for none.
    int OnIndex(int x, int y) const;
    NPaletteClick OnMouseDown(int x, int y, TButtonType button);
    int OnMouseMove(int x, int y, TButtonType button);
    // The position is not used: the drop place is the hover swatch of the last move.
    NPaletteClick OnMouseUp(int x, int y, TButtonType button);
    // The press that a double click brings is ignored.
    void OnDoubleClick() { m_swallow = true; }

    int OnIndexValue() const { return m_onIndex; }
    int ActiveIndex() const { return m_activeIndex; }
    int PerRow() const { return m_perRow; }
    int Rows() const { return m_rows; }
    const CImageView& Image() const { return m_image; }

private:
    int Count() const { return m_swatches ? int(m_swatches->size()) : 0; }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    // Top-left corner of swatch i in the image at scroll s (after a layout pass).
    void Place(int i, int s, int& x, int& y) const;
    // The white square with the colour inset by one pixel.
    void DrawSwatch(int x, int y, TBpp32 colour);

    QScrollBar* m_bar = nullptr;
    int m_top = 0;
    bool m_lock = false;
    std::vector<CVazavPalette>* m_swatches = nullptr;
    CImageView m_image;
    TButtonType m_lastButton = ButtonPrimary;
    int m_lastX = 0, m_lastY = 0;
    bool m_pressed = false;
    int m_pressIndex = -1;
    bool m_swallow = false;
    bool m_large = false;
    int m_onIndex = -1;
    int m_activeIndex = -1;
    int m_perRow = 0;
    int m_rows = 1;
};

} // namespace zelk
