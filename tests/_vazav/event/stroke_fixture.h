// A canvas with an undo history and one layer of a chosen kind, at zoom 1 with the
// canvas's origin at the window's, so client and image pixels coincide. Strokes are
// sent as the canvas controller sends them: a hover before every move.
#pragma once

#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/event/event_test_util.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelk::test {

// Pixels where two images of the same size differ.
template <class TImage>
int Differ(const CImageTile<TImage>& a, const CImageTile<TImage>& b)
{
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += !(a.PixelGetAverage(x, y, 0) == b.PixelGetAverage(x, y, 0));
    return n;
}

struct NStrokeCanvas : NCanvas {
    CVazavUndo undo{&doc};
    CVazavLayer* layer = nullptr;

    explicit NStrokeCanvas(TLayerType kind, int w = 160, int h = 120) : NCanvas(w, h, w, h)
    {
        ev = std::make_unique<CVazavEvent>(&view, &undo, &control, &tablet);
        geo().SetZoom(1.0);
        geo().SetView(0, 0);
        tool.SetBrushPen();
        control.pressure = false;
        layer = AddLayer(kind);
        doc.SetActive(doc.LayerNum() - 1);
        doc.UpdateCopy();
    }
    using TPoints = std::vector<std::pair<double, double>>;

    void Down(double x, double y, int button = ButtonPrimary)
    {
        ev->OnMouseHover(x, y, true);
        ev->OnMouseDown(button, x, y, 1.0);
    }
    void Moves(const TPoints& points, int button = ButtonPrimary)
    {
        for (const auto& p : points) {
            ev->OnMouseHover(p.first, p.second, true);
            ev->OnMouseMove(button, p.first, p.second, 1.0);
        }
    }
    void Up(double x, double y, int button = ButtonPrimary) { ev->OnMouseUp(button, x, y, 1.0); }
    // Press, moves and release along the points (client pixels).
    void Stroke(const TPoints& points, int button = ButtonPrimary)
    {
        Down(points[0].first, points[0].second, button);
        Moves(TPoints(points.begin() + 1, points.end()), button);
        Up(points.back().first, points.back().second, button);
    }
    // The points of a straight drag from (x0, y0) to (x1, y1), one client pixel or
    // less apart, the press first.
    static TPoints Segment(double x0, double y0, double x1, double y1)
    {
        TPoints points;
        const int n = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= n; ++i) points.emplace_back(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
        return points;
    }
    void Line(double x0, double y0, double x1, double y1, int button = ButtonPrimary)
    {
        Stroke(Segment(x0, y0, x1, y1), button);
    }
    const char* LastStepName()
    {
        const CUndoData* step = undo.NextUndo();
        return step ? step->m_name.c_str() : "";
    }
    int Undo() { return CVazavUndoAct::Undo(&doc, &view, &undo, nullptr); }
    // The current brush becomes a script brush running the named script.
    CBrushInfo* UseScript(const wchar_t* file)
    {
        CBrushInfo* brush = control.BrushInfo();
        if (!brush) return nullptr;
        brush->SetType(BrushProgram);
        brush->m_prop.m_fileName = file;
        return brush;
    }
    // Lines equal to line in the log of the brush engine's first script state.
    int ScriptLogCount(const std::string& line)
    {
        const CVazavBrushLua* lua = control.BrushEngine().Lua(0);
        return lua ? int(std::count(lua->m_log.begin(), lua->m_log.end(), line)) : 0;
    }
};

} // namespace zelk::test
