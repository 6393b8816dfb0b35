// Overlay draw commands: pixels, lines and ellipses in widget coordinates that the
// input and tool code queues while it handles an event (line, rectangle, ellipse,
// polygon and curve previews, hover and snapping marks) and that the canvas
// painter draws over the canvas on its next paint.
//
// Colours are opaque; only red, green and blue are drawn. Every outlined primitive
// is queued twice, in black and in white one pixel apart, so that it shows on any
// background.
//
// Threads: with threaded input the tools queue from the brush input thread while
// the GUI thread paints, so each command list guards itself with its own lock and
// hands out copies. The painter takes what it draws with ViewDrawCommandTake,
// which empties the list and backs it up in one step, so nothing queued during a
// paint is lost or backed up undrawn.
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace zelk {

class CViewDrawCommand {
public:
    struct Pixel {
        int x;
        int y;
        TBpp32 color;
    };
    // Both end points are drawn.
    struct Line {
        int x0;
        int y0;
        int x1;
        int y1;
        TBpp32 color;
    };
    // Inscribed in the box from (x0, y0) to the exclusive corner (x1, y1).
    struct Ellipse {
        int x0;
        int y0;
        int x1;
        int y1;
        TBpp32 color;
    };
    // The three lists as a value, for walking without the lock.
    struct Lists {
        std::vector<Pixel> pixels;
        std::vector<Line> lines;
        std::vector<Ellipse> ellipses;

        size_t Size() const { return pixels.size() + lines.size() + ellipses.size(); }
    };

    CViewDrawCommand() = default;
    CViewDrawCommand(const CViewDrawCommand& other) : m_lists(other.Get()) {}
    CViewDrawCommand& operator=(const CViewDrawCommand& other);

    void Clear();
    // Pixels + lines + ellipses.
    size_t Size() const;

    void AddPixel(int x, int y, TBpp32 color);
    void AddLine(int x0, int y0, int x1, int y1, TBpp32 color);
    void AddEllipse(int x0, int y0, int x1, int y1, TBpp32 color);

    Lists Get() const;
    void Set(Lists lists);
    // The lists, leaving this one empty.
    Lists Take();

private:
    mutable std::mutex m_mutex;
    Lists m_lists;
};

// Created empty before main.
extern CViewDrawCommand g_viewDrawCommand;
// What was drawn last.
extern CViewDrawCommand g_viewDrawCommandBackup;
// Opaque black at start; the polygon sets it while it queues, nothing reads it.
extern std::atomic<TBpp32> g_viewDrawColor;

CViewDrawCommand* ViewDrawCommand();
// Copies the current list into the backup.
void ViewDrawCommandPush();
// Copies the backup into the current list.
void ViewDrawCommandPop();
// For the paint: the current lists, which become the backup, leaving the current
// list empty.
CViewDrawCommand::Lists ViewDrawCommandTake();

// Queues into the current list.
class CViewDraw {
public:
    // Pixels of an outline further than this from the origin lie beyond any window
    // and are not queued, so a huge rectangle stays a bounded list.
    static constexpr int LIMIT = 32768;

    static void Pixel(int x, int y, TBpp32 color);
    // Black, then white one pixel down (a line more horizontal than vertical) or
    // one pixel right (steep or exactly diagonal).
    static void Line(int x0, int y0, int x1, int y1);
    // The (w + 1) x (h + 1) outline as pixels, white shifted one pixel right and
    // down, then black in place; a negative w or h counts from the other side.
    static void Rect(int x, int y, int w, int h);
    // The box in white, then shifted one pixel right and down in black; nothing for
    // a box of no width or height.
    static void Ellipse(int x0, int y0, int x1, int y1);
    // The open outline through the points, truncated to integers: every edge as a
    // Line shifted one pixel right and down, then every edge in place. Edges with a
    // point that is not a number are left out.
    static void Polygon(const std::vector<CVector2<double>>& points);
};

} // namespace zelk
