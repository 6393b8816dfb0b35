// One line of text drawn character by character with Qt's painter and font metrics:
// onto a painter, or into a plain 32-bit image through a black-on-white rendering
// that is turned into the colour with the glyph coverage as alpha. Also measures
// without drawing. Each UTF-32 character is drawn on its own, so there is no kerning
// or shaping across characters.
//
// Boxes: a character's box is (x, y, advance, glyph height) with its top at y, the
// glyph drawn with its top there; a line's box is the union of its characters'
// boxes, each advance widened by a non-negative character margin (a negative margin
// moves the next character left but leaves the boxes their plain advance). An empty
// line is one pixel wide, as high as "A", starting at the baseline.
//
// A family named with a leading "@" is the face without it, written for vertical
// text: its full-width characters (ideographs, kana, hangul, full-width forms) are
// drawn turned a quarter turn anticlockwise in their cells, so that a line turned a
// quarter clockwise shows them upright, one below the other.
//
// Needs a QGuiApplication (fonts); GUI thread only.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_view.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <functional>
#include <string>

class QPainter;
class QRect;

namespace zelk {

class CTextRender {
public:
    static constexpr const wchar_t* DEFAULT_FAMILY = L"MS UI Gothic";

    CTextRender() { Clear(); }
    // The defaults: the family above, code 0, no style, no anti-aliasing, opaque
    // black, size 10, margin 0.
    void Clear();

    void SetBold(bool on) { m_bold = on; }
    void SetItalic(bool on) { m_italic = on; }
    void SetUnderline(bool on) { m_underline = on; }
    void SetStrikeOut(bool on) { m_strikeOut = on; }
    void SetAA(bool on) { m_aa = on; }
    void SetColor(TBpp32 colour) { m_color = colour; }
    // The code is kept with the family; drawing does not use it.
    void SetFont(const std::wstring& family, uint32_t code)
    {
        m_family = family;
        m_code = code;
    }
    // Pixels.
    void SetCharSize(int size) { m_charSize = size; }
    void SetCharMargin(int margin) { m_charMargin = margin; }

    const std::wstring& Family() const { return m_family; }
    uint32_t Code() const { return m_code; }
    bool Bold() const { return m_bold; }
    bool Italic() const { return m_italic; }
    bool Underline() const { return m_underline; }
    bool StrikeOut() const { return m_strikeOut; }
    bool AA() const { return m_aa; }
    TBpp32 Color() const { return m_color; }
    int CharSize() const { return m_charSize; }
    int CharMargin() const { return m_charMargin; }
    // The family is a vertical-writing name ("@" and a face).
    bool Vertical() const { return !m_family.empty() && m_family[0] == L'@'; }

    // The font (pixel size at least 1) and the anti-aliasing hints on the painter.
    void SetStyle(QPainter* painter) const;
    // Nothing is held on the painter between lines.
    void ReleaseStyle(QPainter* painter) const { (void)painter; }
    // The box of an empty line at (x, y).
    NRECT GetBlankLineRect(QPainter* painter, int x, int y) const;
    // Measures one character at (x, y) into *out and, with draw, draws it in the
    // colour; the advance is returned.
    int DrawChar(QPainter* painter, const wchar_t* c, int x, int y, NRECT* out, bool draw) const;
    // Measures a line into *out and, with draw, draws it.
    void DrawString(QPainter* painter, const std::wstring& text, int x, int y, NRECT* out, bool draw) const;
    // Measures a line at (x, y) into *out; with draw (image not null), blends it in
    // the colour's red, green and blue with the glyph coverage as alpha onto image at
    // the box's corner. An italic line gets half the character size more width on the
    // right so that slanted glyphs are not cut; the box does not include it.
    void DrawString(CImage32* image, const std::wstring& text, int x, int y, NRECT* out, bool draw);
    // The same drawing for a line already measured: box is what the measure gave at
    // the point drawn to. With clip (a rectangle of the image) only what lands inside
    // it is drawn, a character whose box (widened as an italic line is) misses it not
    // at all. step runs after each drawn character; false from it stops the line
    // before anything reaches the image, and so does the answer.
    bool DrawMeasured(CImage32* image, const std::wstring& text, const NRECT& box,
                      const NRECT* clip = nullptr, const std::function<bool()>& step = {});
    // The same as onto a painter, through a painter opened on the view's own image and
    // ended before returning; without a view (or its image) the line is only measured.
    void DrawString(CImageView* view, const std::wstring& text, int x, int y, NRECT* out, bool draw);
    // image := the text in the colour on opaque white, sized to its box.
    void DrawString(CImage32& image, const std::wstring& text);

private:
    bool DrawCharsOn(QPainter* painter, const std::wstring& text, const NRECT& box, const QRect& clip,
                     int extra, const std::function<bool()>& step) const;

    std::wstring m_family;
    uint32_t m_code = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    bool m_aa = false;
    TBpp32 m_color = MakeBpp32(0xFF000000u);
    int m_charSize = 10;
    int m_charMargin = 0;
};

} // namespace zelk
