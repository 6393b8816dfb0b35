// A canvas with an undo history and one layer of a chosen kind, at zoom 1 with the
// canvas's origin at the window's, so client and image pixels coincide. Strokes are
// sent as the canvas controller sends them: a hover before every move.
#pragma once

#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/event/event_test_util.h"

#include <memory>
#include <utility>
#include <vector>

namespace zelk::test {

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
    // Press, moves and release along the points (client pixels), button 1.
    void Stroke(const std::vector<std::pair<double, double>>& points, int button = ButtonPrimary)
    {
        ev->OnMouseHover(points[0].first, points[0].second, true);
        ev->OnMouseDown(button, points[0].first, points[0].second, 1.0);
        for (size_t i = 1; i < points.size(); ++i) {
            ev->OnMouseHover(points[i].first, points[i].second, true);
            ev->OnMouseMove(button, points[i].first, points[i].second, 1.0);
        }
        ev->OnMouseUp(button, points.back().first, points.back().second, 1.0);
    }
    // A straight drag from (x0, y0) to (x1, y1) in steps of one client pixel or less.
    void Line(double x0, double y0, double x1, double y1, int button = ButtonPrimary)
    {
        std::vector<std::pair<double, double>> points;
        const int n = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= n; ++i) points.emplace_back(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
        Stroke(points, button);
    }
    const char* LastStepName()
    {
        const CUndoData* step = undo.NextUndo();
        return step ? step->m_name.c_str() : "";
    }
    int Undo() { return CVazavUndoAct::Undo(&doc, &view, &undo, nullptr); }
};

} // namespace zelk::test
