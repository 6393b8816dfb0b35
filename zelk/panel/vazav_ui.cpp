/*
 * Picks each palette word by the scheme in force at the call, blends row fills and frames into an
 * engine image, converts stabiliser levels to list indexes and back, and sizes Qt scroll bars.
 * DrawBox only works out a grown rectangle and leaves the lines to DrawRings. Each pair of index
 * maps has to change together, because one undoes the other for the listed levels. Nothing here
 * keeps state between calls.
 */
#include "zelk/panel/vazav_ui.h"

#include "zelk/blend/line_draw.h"
#include "zelk/core/image.h"
#include "zelk/core/vazav.h"

#include <QScrollBar>

#include <algorithm>

namespace zelk {

namespace {

TBpp32 Scheme(uint32_t light, uint32_t dark) { return MakeBpp32(CVazav::DarkMode() ? dark : light); }

} // namespace

TBpp32 CVazavUI::ListBG() { return Scheme(0xFFFFFFFFu, 0xFF5C5C5Cu); }
TBpp32 CVazavUI::ListText() { return Scheme(0xFF000000u, 0xFFFFFFFFu); }
TBpp32 CVazavUI::ListOutside() { return Scheme(0xFF808080u, 0xFF4A4747u); }
TBpp32 CVazavUI::CanvasOutside() { return Scheme(0xFF707070u, 0xFF4A4747u); }
TBpp32 CVazavUI::BrushSizeBG() { return Scheme(0xFFFFFFFFu, 0xFF505050u); }
TBpp32 CVazavUI::BrushSizeMax() { return Scheme(0xFF808080u, 0xFFA0A0A0u); }
TBpp32 CVazavUI::BrushSizeMin() { return Scheme(0xFF000000u, 0xFF707070u); }
TBpp32 CVazavUI::BrushSizeAsterisk() { return Scheme(0xFF404040u, 0xFFC0C0C0u); }
TBpp32 CVazavUI::BrushColorFore() { return Scheme(0xFF000000u, 0xFFC0C0C0u); }
TBpp32 CVazavUI::BrushColorBG() { return Scheme(0xFFFFFFFFu, 0xFF202020u); }
TBpp32 CVazavUI::Checker0() { return Scheme(0xFFFFFFFFu, 0xFF585858u); }
TBpp32 CVazavUI::Checker1() { return Scheme(0xFFE8E8E8u, 0xFF404040u); }

void CVazavUI::ListFillActive(CImage32* image, int x, int y, int w, int h, bool active)
{
    if (image) image->Fill(x, y, w, h, UIColorHighlight(), active ? 196 : 148);
}

void CVazavUI::ListFillHover(CImage32* image, int x, int y, int w, int h)
{
    if (!image) return;
    if (CVazav::DarkMode())
        image->Fill(x, y, w, h, MakeBpp32(0xFFFFFFFFu), 12);
    else
        image->Fill(x, y, w, h, UIColorHighlight(), 24);
}

void CVazavUI::DrawBox(CImage32* image, int x, int y, int w, int h, int grow, TBpp32 colour, int opacity)
{
    const int t = CVazav::MagLineWidth();
    // With t = 2 and grow = 1, a 20 x 20 box at (10, 10) becomes 24 x 24 at (8, 8), so both rings
    // lie just outside the box; grow = 0 puts them just inside its edge.
    const int g = grow * t;
    DrawRings(image, x - g, y - g, w + 2 * g, h + 2 * g, t, colour, opacity);
}

void CVazavUI::DrawRings(CImage32* image, int x, int y, int w, int h, int rings, TBpp32 colour, int opacity)
{
    if (!image) return;
    const auto op = uint8_t(opacity & 0xFF);
    for (int i = 0; i < rings; ++i) {
        const int left = x + i;
        const int top = y + i;
        // The right and bottom ends are the last pixels of the ring, not one past it: w = 10 at x
        // = 0 gives 0 .. 9, and the next ring 1 .. 8.
        const int right = left + std::max(w - 2 * i, 2) - 1;
        const int bottom = top + std::max(h - 2 * i, 2) - 1;
        DrawLine(image, left, top, right, top, colour, op);
        DrawLine(image, left, bottom, right, bottom, colour, op);
        // The sides leave out the corners the rows drew; a ring 2 high has none.
        if (bottom - top > 1) {
            DrawLine(image, left, top + 1, left, bottom - 1, colour, op);
            DrawLine(image, right, top + 1, right, bottom - 1, colour, op);
        }
    }
}

// Both branches give 40 at index 40, and index 41 gives 410 - 360 = 50. Indexes are not clamped.
int CVazavUI::BrushLatencyIndexToValue_Global(int index) { return index <= 40 ? index : 10 * index - 360; }

int CVazavUI::BrushLatencyValueToIndex_Global(int value)
{
    // Integer division picks the step: 50 gives 10 / 10 + 40 = 41.
    return value <= 40 ? value : (value - 40) / 10 + 40;
}

// The extra first entry shifts everything by one against the global map: index 41 is 40 and index
// 42 is 420 - 370 = 50.
int CVazavUI::BrushLatencyIndexToValue_Local(int index) { return index < 42 ? index - 1 : 10 * index - 370; }

int CVazavUI::BrushLatencyValueToIndex_Local(int value)
{
    return value <= 40 ? value + 1 : (value - 40) / 10 + 41;
}

void FitScrollBar(QScrollBar* bar, int count, int rowHeight, int viewHeight)
{
    if (!bar) return;
    // 64-bit: a long list of tall rows must not wrap to a small maximum.
    const long long content = (long long)count * rowHeight;
    // 100 rows of 20 in a view of 300 give a maximum of 1700. Qt pulls the current value back into
    // the range when a shorter list lowers the maximum.
    bar->setMaximum(int(std::clamp<long long>(content - viewHeight, 0, INT32_MAX)));
    bar->setMinimum(0);
    bar->setPageStep(viewHeight);
    bar->setSingleStep(rowHeight);
}

void FitScrollBar(QScrollBar* bar, int contentLength, int viewLength)
{
    if (!bar) return;
    const long long rest = (long long)contentLength - viewLength;
    bar->setMaximum(int(std::clamp<long long>(rest, 0, INT32_MAX)));
    bar->setMinimum(0);
    bar->setPageStep(viewLength);
    bar->setSingleStep(10);
}

int ScrollBarPos(QScrollBar* bar) { return bar ? bar->value() : 0; }

} // namespace zelk
