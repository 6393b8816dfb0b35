/*
 * Turns outline shapes into pixel, line and ellipse commands and keeps them in a mutex-guarded
 * list until a paint collects them. The drawing functions at the end all feed one global list;
 * rectangles become single pixels, while polygons go through the line function edge by edge. Each
 * kind of command has its own vector, so queueing order survives only within a kind. A second
 * global list holds a copy that can be put back.
 */
#include "zelk/core/draw_view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace zelk {

CViewDrawCommand g_viewDrawCommand;
CViewDrawCommand g_viewDrawCommandBackup;
std::atomic<TBpp32> g_viewDrawColor{MakeBpp32(0xFF000000u)};

namespace {

const TBpp32 BLACK = MakeBpp32(0xFF000000u);
const TBpp32 WHITE = MakeBpp32(0xFFFFFFFFu);

// One pixel further, staying at the int limit instead of wrapping.
int Next(int v) { return v == INT_MAX ? v : v + 1; }

// A polygon coordinate truncated toward zero and held inside the int range.
int Truncate(double v)
{
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined. NaN fails both tests and would reach the cast, so callers check IsPoint first;
    // infinities are clamped here.
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

bool IsPoint(const CVector2<double>& p) { return !std::isnan(p.x) && !std::isnan(p.y); }

// The pixels of one rectangle outline pass that lie within the limit.
void OutlinePixels(int64_t x, int64_t y, int64_t w, int64_t h, TBpp32 color)
{
    // Both far edges are inclusive, and the corners are queued by both loops: w = 2, h = 1 gives 3
    // * 2 + 2 * 2 = 10 commands for 6 distinct pixels. The sums are 64-bit, so a rectangle near
    // the int limit cannot wrap.
    constexpr int64_t lim = CViewDraw::LIMIT;
    const auto within = [](int64_t v) { return v >= -lim && v <= lim; };
    const int64_t right = x + w, bottom = y + h;
    for (int64_t px = std::max(x, -lim); px <= std::min(right, lim); ++px) {
        if (within(y)) CViewDraw::Pixel(int(px), int(y), color);
        if (within(bottom)) CViewDraw::Pixel(int(px), int(bottom), color);
    }
    for (int64_t py = std::max(y, -lim); py <= std::min(bottom, lim); ++py) {
        if (within(x)) CViewDraw::Pixel(int(x), int(py), color);
        if (within(right)) CViewDraw::Pixel(int(right), int(py), color);
    }
}

} // namespace

// ---------------------------------------------------------------- the list

CViewDrawCommand& CViewDrawCommand::operator=(const CViewDrawCommand& other)
{
    if (this == &other) return *this;
    // Copied first and stored after, so two lists are never locked together.
    Set(other.Get());
    return *this;
}

void CViewDrawCommand::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists.pixels.clear();
    m_lists.lines.clear();
    m_lists.ellipses.clear();
}

size_t CViewDrawCommand::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lists.Size();
}

void CViewDrawCommand::AddPixel(int x, int y, TBpp32 color)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists.pixels.push_back(Pixel{x, y, color});
}

void CViewDrawCommand::AddLine(int x0, int y0, int x1, int y1, TBpp32 color)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists.lines.push_back(Line{x0, y0, x1, y1, color});
}

void CViewDrawCommand::AddEllipse(int x0, int y0, int x1, int y1, TBpp32 color)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists.ellipses.push_back(Ellipse{x0, y0, x1, y1, color});
}

CViewDrawCommand::Lists CViewDrawCommand::Get() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lists;
}

void CViewDrawCommand::Set(Lists lists)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists = std::move(lists);
}

CViewDrawCommand::Lists CViewDrawCommand::Take()
{
    // Swapping with an empty value keeps the lock short, since no command is copied while other
    // threads wait to add.
    Lists out;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::swap(out, m_lists);
    return out;
}

CViewDrawCommand* ViewDrawCommand() { return &g_viewDrawCommand; }

void ViewDrawCommandPush() { g_viewDrawCommandBackup = g_viewDrawCommand; }

// Replaces the current list, so commands queued since the push are dropped.
void ViewDrawCommandPop() { g_viewDrawCommand = g_viewDrawCommandBackup; }

CViewDrawCommand::Lists ViewDrawCommandTake()
{
    CViewDrawCommand::Lists drawn = g_viewDrawCommand.Take();
    // Runs for an empty list too, which then empties the backup.
    g_viewDrawCommandBackup.Set(drawn);
    return drawn;
}

// ---------------------------------------------------------------- primitives

void CViewDraw::Pixel(int x, int y, TBpp32 color) { g_viewDrawCommand.AddPixel(x, y, color); }

void CViewDraw::Line(int x0, int y0, int x1, int y1)
{
    g_viewDrawCommand.AddLine(x0, y0, x1, y1, BLACK);
    // Widened first, as the difference of two ints can overflow. From (0, 0) to (10, 3), 10 > 3
    // puts the white line at (0, 1) to (10, 4); from (0, 0) to (5, 5) it goes to (1, 0) to (6, 5).
    const bool flat = std::llabs(int64_t(x0) - x1) > std::llabs(int64_t(y0) - y1);
    if (flat) g_viewDrawCommand.AddLine(x0, Next(y0), x1, Next(y1), WHITE);
    else g_viewDrawCommand.AddLine(Next(x0), y0, Next(x1), y1, WHITE);
}

void CViewDraw::Rect(int x, int y, int w, int h)
{
    NRECT::Adjust(x, y, w, h);
    OutlinePixels(int64_t(x) + 1, int64_t(y) + 1, w, h, WHITE);
    OutlinePixels(x, y, w, h, BLACK);
}

void CViewDraw::Ellipse(int x0, int y0, int x1, int y1)
{
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (x0 == x1 || y0 == y1) return;
    g_viewDrawCommand.AddEllipse(x0, y0, x1, y1, WHITE);
    g_viewDrawCommand.AddEllipse(Next(x0), Next(y0), Next(x1), Next(y1), BLACK);
}

void CViewDraw::Polygon(const std::vector<CVector2<double>>& points)
{
    if (points.size() < 2) return;
    g_viewDrawColor.store(WHITE);
    // Line adds its own black and white pair, so each edge yields four commands over the two
    // passes: three points make 2 * 2 * 2 = 8 lines.
    for (int shift = 1; shift >= 0; --shift) {
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const CVector2<double>& a = points[i];
            const CVector2<double>& b = points[i + 1];
            // A NaN point in the middle drops both edges that meet there, leaving a gap.
            if (!IsPoint(a) || !IsPoint(b)) continue;
            int x0 = Truncate(a.x), y0 = Truncate(a.y), x1 = Truncate(b.x), y1 = Truncate(b.y);
            if (shift) {
                x0 = Next(x0), y0 = Next(y0), x1 = Next(x1), y1 = Next(y1);
            }
            Line(x0, y0, x1, y1);
        }
    }
    g_viewDrawColor.store(BLACK);
}

} // namespace zelk
