// What the brush dock tests share: a brush record of the test's own made the one the
// stroke control designates, the docks' surroundings replaced by recorders (the size
// list, the active canvas window, the brush list's repaint and thumbnail cache), the
// window manager's brush docks and the interface scale and scheme put back after each
// test, and a canvas window whose brush thread can be made to look busy.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/brush_dock_hooks.h"
#include "app/shell/man.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brushdocktest {

// A vertical wheel turn of delta units over the widget.
inline void SendWheel(QWidget* w, int delta)
{
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

struct NRecorded {
    int listViews = 0;
    int listCaches = 0;
    int editorOpacity = 0;
    std::vector<double> sizes;
    WidgetCanvas* canvas = nullptr;
    // The size editor's answer: the new list, or none to cancel.
    bool editAccepts = false;
    std::vector<double> edited;
};

class BrushDockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = zelk::HM()->Control()->BrushInfo();
        zelk::HM()->Control()->SetBrushInfo(&m_brush);
        m_brush.SetSize(10.0, true);
        m_man = *Man();
        NBrushDockHooks h;
        h.activeCanvas = [this]() { return m_rec.canvas; };
        h.brushSizes = [this]() { return &m_rec.sizes; };
        h.listUpdateView = [this]() { ++m_rec.listViews; };
        h.listClearCache = [this]() { ++m_rec.listCaches; };
        h.editorOpacityChanged = [this]() { ++m_rec.editorOpacity; };
        h.editBrushSizes = [this](std::vector<double>& sizes) {
            if (m_rec.editAccepts) sizes = m_rec.edited;
            return m_rec.editAccepts;
        };
        InstallBrushDockHooks(h);
    }
    void TearDown() override
    {
        InstallBrushDockHooks(NBrushDockHooks());
        *Man() = m_man;
        zelk::HM()->Control()->SetBrushInfo(m_saved);
        zelk::CVazav::SetUIMag(1.0);
        zelk::CVazav::SetDarkMode(false);
        if (m_window) m_window->Canvas()->ThreadBusy().store(false);
        m_window.reset();
    }

    // A 64 x 64 canvas window made the active one.
    WidgetCanvas* OpenCanvas()
    {
        m_window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        EXPECT_TRUE(m_window->Initialize(64, 64, 72, zelk::Layer32Bpp));
        m_rec.canvas = m_window.get();
        return m_rec.canvas;
    }
    // The brush thread working (or done) on the active canvas.
    void SetBusy(bool busy) { m_window->Canvas()->ThreadBusy().store(busy); }

    zelk::CBrushInfo m_brush;
    NRecorded m_rec;

private:
    zelk::CBrushInfo* m_saved = nullptr;
    CWindowManager m_man;
    std::unique_ptr<WidgetCanvas> m_window;
};

} // namespace brushdocktest
