// The text of a text layer or a vector text object: its lines, font and style,
// spacing, alignment, edge colours and widths, vertical flag and rotation, and its
// rendering into a 32-bit image at a resolution.
//
// Sizes (character size, character margin, line margin) are points (unit 0) or
// pixels (any other unit); in pixels they are s / 72 x dpi for points, capped at
// MAX_SIZE_PIXEL, truncated where an integer is needed.
//
// Layout: each line takes its measured height plus the line margin; the block is as
// wide as the widest line (plus half the character size when italic), 3 pixels
// taller, at most MAX_BLOCK a side, with a border of inner + outer edge width on
// every side; lines are aligned left, centred or right within the block. The image
// is the text colour with the glyph coverage as alpha, laid over the inner edge
// colour on the glyphs grown by a disc of the inner width and that over the outer
// edge colour on the glyphs grown by both widths (each where its width is not 0),
// then turned a quarter turn clockwise when vertical, then rotated by the angle
// (clockwise on screen) into the box around it.
//
// A text renders only within stated limits, so that no text costs more time or memory
// than a canvas does: at most MAX_CHARS characters, and a finished image (its border
// and rotation included) of at most MAX_PIXELS pixels. Each line is measured once.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/panel/text_render.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

class CTextBalloon {
public:
    static constexpr double MAX_SIZE_PIXEL = 5000.0;
    static constexpr int MAX_BLOCK = 20000;
    // Edge widths are taken to at most this. They come from documents: far wider
    // than any outline a text is drawn with, and small enough that the border cannot
    // blow up the image.
    static constexpr int MAX_EDGE = 1000;
    static constexpr int64_t MAX_CHARS = 10000;
    static constexpr int64_t MAX_PIXELS = int64_t(4096) * 4096;
    enum class TFit { Ok, TooLong, TooLarge };
    enum TAlign : int { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

    std::wstring m_family;
    uint32_t m_code = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_strikeOut = false;
    bool m_underline = false;
    // The finished image is turned a quarter turn clockwise.
    bool m_vertical = false;
    // 0: the three sizes are points; any other value: pixels.
    int m_unit = 0;
    double m_charSize = 10.0;
    double m_charMargin = 0.0;
    // May be negative: the lines then overlap.
    double m_lineMargin = 0.0;
    int m_align = AlignLeft;
    bool m_aa = true;
    TBpp32 m_color = MakeBpp32(0xFF000000u);
    // Radians, clockwise on screen.
    double m_angle = 0.0;
    TBpp32 m_innerEdgeColor = MakeBpp32(0xFFFFFFFFu);
    TBpp32 m_outerEdgeColor = MakeBpp32(0xFF000000u);
    int m_innerEdge = 0;
    int m_outerEdge = 0;

    CTextBalloon() = default;
    CTextBalloon(const CTextBalloon& other) { Copy(other); }
    CTextBalloon& operator=(const CTextBalloon& other)
    {
        Copy(other);
        return *this;
    }

    void SetFont(const std::wstring& family, uint32_t code)
    {
        m_family = family;
        m_code = code;
    }
    // Every field and line of other.
    void Copy(const CTextBalloon& other);

    int LineNum() const { return int(m_lines.size()); }
    void AddLine(const std::wstring& line) { m_lines.push_back(line); }
    // A copy of line i; empty for an index outside.
    std::wstring Line(int i) const;
    std::wstring FirstLine() const { return Line(0); }
    void ClearLines() { m_lines.clear(); }
    // The inner and outer edge colours and widths exchanged.
    void EdgeSwap();

    double SizeToPixel(double size, int dpi) const;
    // A renderer with the balloon's font and style and its sizes in whole pixels, the
    // colour left black; *lineMargin receives the line margin in whole pixels.
    CTextRender GetTextRender(int dpi, int* lineMargin) const;

    // Whether the balloon renders at dpi within the limits; measures, draws nothing.
    TFit Fit(int dpi) const;
    // Renders the balloon at dpi into image, which takes the size of the text block.
    // False when the image cannot be had, the text lies beyond the limits or progress
    // answered false (the image then as it was). With visible (a rectangle of the
    // image), glyphs that cannot reach it are left out, so that a preview costs what
    // shows; a turned text is drawn whole. progress hears of the lines drawn, at most
    // every PROGRESS_MS while drawing.
    static constexpr int PROGRESS_MS = 10;
    bool UpdateImage(CImage32* image, int dpi, const NRECT* visible = nullptr,
                     TProgressCallback progress = nullptr) const;
    // A 1-bit rendering is not made: the image is left as it is.
    bool UpdateImage(CImage1* image, int dpi) const;

private:
    struct NLayout;
    struct NSlices;
    TFit Measure(CTextRender& r, int lineMargin, NLayout* out, NSlices* slices) const;
    bool DrawLines(CTextRender& r, int lineMargin, const NLayout& layout, CImage32& work,
                   const NRECT* visible, NSlices& slices) const;

    std::vector<std::wstring> m_lines;
};

} // namespace zelk
