// Shared parts of the engine-drawn panels: the colours of the light and dark
// schemes, the fills and the ring frame of list rows, the stabiliser maps (the combo
// boxes list stabiliser levels by index, finely up to 40 and then in steps of ten),
// and the fitting of a Qt scroll bar to a panel's content.
//
// Every colour reads the process-wide dark-mode flag (CVazav::DarkMode) at each call
// and nothing caches one, so a panel that redraws after the switch shows the other
// scheme. Colours are 0xAARRGGBB words.
#pragma once

#include "zelk/core/pixel.h"

class QScrollBar;

namespace zelk {

class CImage32;

class CVazavUI {
public:
    // ---- colours ----

    // Background, text and the area below or beside the rows of list panels.
    static TBpp32 ListBG();
    static TBpp32 ListText();
    static TBpp32 ListOutside();
    // The area around the canvas in a document window.
    static TBpp32 CanvasOutside();
    // The brush preview: its background and the discs of the largest and smallest size.
    static TBpp32 BrushSizeBG();
    static TBpp32 BrushSizeMax();
    static TBpp32 BrushSizeMin();
    // The asterisk mark of the brush-size palette.
    static TBpp32 BrushSizeAsterisk();
    // Stroke and background of brush thumbnails.
    static TBpp32 BrushColorFore();
    static TBpp32 BrushColorBG();
    // The two squares of transparency checkerboards.
    static TBpp32 Checker0();
    static TBpp32 Checker1();

    // ---- list rows ----

    // The highlight colour blended over the rectangle, stronger (196) when active
    // is set than otherwise (148); the same in both schemes.
    static void ListFillActive(CImage32* image, int x, int y, int w, int h, bool active);
    // The row under the pointer: the highlight at 24 in the light scheme, white at 12
    // in the dark one.
    static void ListFillHover(CImage32* image, int x, int y, int w, int h);
    // A frame t pixels thick, t the interface scale truncated (at least 1), drawn as
    // t one-pixel rings one inside the other around (x, y, w, h) grown by grow * t
    // (a negative grow moves it inwards). Each ring is at least 2 x 2 and draws its
    // corners once, so a translucent frame has no darker corners. The opacity is
    // used as its low byte.
    static void DrawBox(CImage32* image, int x, int y, int w, int h, int grow, TBpp32 colour, int opacity);
    // n one-pixel rings, the first on the edge of (x, y, w, h) and each further one a
    // pixel inside, drawn as DrawBox draws its rings.
    static void DrawRings(CImage32* image, int x, int y, int w, int h, int rings, TBpp32 colour, int opacity);

    // ---- stabiliser maps ----

    // The application-wide stabiliser: index i is the level i up to 40, then
    // 50, 60, ... 100 (index 41 .. 46).
    static int BrushLatencyIndexToValue_Global(int index);
    // A level between the steps of ten falls to the lower step (45 -> index 40).
    static int BrushLatencyValueToIndex_Global(int value);
    // A brush's own stabiliser, whose first entry (index 0) is -1, "the brush has
    // none": index i is the level i - 1 up to 40 (index 41), then 50 .. 100.
    static int BrushLatencyIndexToValue_Local(int index);
    static int BrushLatencyValueToIndex_Local(int value);
};

// A panel of count rows rowHeight high shown viewHeight high: the bar runs from 0 to
// what does not fit (at least 0), a page is the view, a step one row.
void FitScrollBar(QScrollBar* bar, int count, int rowHeight, int viewHeight);
// The same for content of one length shown in a view of another, a step 10 pixels.
void FitScrollBar(QScrollBar* bar, int contentLength, int viewLength);
// The bar's value: the pixel offset of the panel's content.
int ScrollBarPos(QScrollBar* bar);

} // namespace zelk
