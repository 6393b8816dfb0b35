// What the colour history and palette dock tests share: the interface at scale 1, the
// drawing colour and the window manager's docks put back after each test, the main
// window's services replaced by recorders (list writers that count and may fail, a
// colour dialog answered by the test, no colour management), every message box
// recorded and answered, and pointer input at a swatch's centre.
#pragma once

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/dock_hooks.h"
#include "app/docks/widget_swatch_list.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace swatchtest {

using zelk::CVazavPalette;
using zelk::MakeBpp32;

inline CVazavPalette Entry(unsigned argb, const wchar_t* name = L"NONAME")
{
    CVazavPalette p;
    p.color = MakeBpp32(argb);
    p.name = name;
    return p;
}

inline std::vector<unsigned> Colours(const std::vector<CVazavPalette>& v)
{
    std::vector<unsigned> out;
    for (const CVazavPalette& p : v) out.push_back(p.color.argb);
    return out;
}

inline unsigned Drawing() { return zelk::HM()->Control()->Color().argb; }
inline void SetDrawing(unsigned argb) { zelk::HM()->Control()->SetColor(MakeBpp32(argb)); }

struct NRecorded {
    int historySaves = 0, paletteSaves = 0;
    bool saveResult = true;
    // What the list held when the writer was called.
    size_t historyAtSave = 0;
    std::vector<CVazavPalette>* history = nullptr;
    std::vector<NPaletteNameRequest> asked;
    // The test's answer to the colour dialog: edits the fields, true to accept.
    std::function<bool(NPaletteNameRequest&)> dialog = [](NPaletteNameRequest&) { return false; };
    std::vector<NMessage> shown;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

inline NRecorded& Recorded()
{
    static NRecorded recorded;
    return recorded;
}

// The colour dialog accepted with these fields typed in.
inline std::function<bool(NPaletteNameRequest&)> Typed(QString name, QString red, QString green, QString blue)
{
    return [=](NPaletteNameRequest& f) {
        f.name = name;
        f.red = red;
        f.green = green;
        f.blue = blue;
        return true;
    };
}

class SwatchDockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mag = zelk::CVazav::UIMag();
        zelk::CVazav::SetUIMag(1.0);
        m_colour = zelk::HM()->Control()->Color();
        m_colourBG = zelk::HM()->Control()->ColorBG();
        m_color = Man()->m_color;
        m_palette = Man()->m_palette;
        m_history = Man()->m_colorHistory;
        Man()->m_color = nullptr;
        Man()->m_palette = nullptr;
        Man()->m_colorHistory = nullptr;
        m_hooks = DockHooks();
        Recorded() = NRecorded();
        NDockHooks h;
        h.colorSwap = [] {};
        h.saveColorHistory = [] {
            NRecorded& r = Recorded();
            ++r.historySaves;
            r.historyAtSave = r.history ? r.history->size() : 0;
            return r.saveResult;
        };
        h.saveColorPalette = [] {
            ++Recorded().paletteSaves;
            return Recorded().saveResult;
        };
        h.activeCMS = []() -> zelk::CVazavEngineCMS* { return nullptr; };
        h.runPaletteName = [](QWidget*, NPaletteNameRequest& fields) {
            Recorded().asked.push_back(fields);
            return Recorded().dialog(fields);
        };
        InstallDockHooks(h);
        m_runner = SetMessageBoxRunner([](const NMessage& m) {
            Recorded().shown.push_back(m);
            return Recorded().answer;
        });
    }
    void TearDown() override
    {
        SetMessageBoxRunner(m_runner);
        InstallDockHooks(m_hooks);
        Man()->m_color = m_color;
        Man()->m_palette = m_palette;
        Man()->m_colorHistory = m_history;
        zelk::HM()->Control()->SetColor(m_colour);
        zelk::HM()->Control()->SetColorBG(m_colourBG);
        zelk::CVazav::SetUIMag(m_mag);
    }

private:
    double m_mag = 1.0;
    zelk::TBpp32 m_colour{}, m_colourBG{};
    WidgetColor* m_color = nullptr;
    WidgetPalette* m_palette = nullptr;
    WidgetColorHistory* m_history = nullptr;
    NDockHooks m_hooks;
    TMessageBoxRunner m_runner;
};

inline void Shown(QWidget& w, int width = 300, int height = 200)
{
    w.show();
    w.resize(width, height);
    QApplication::processEvents();
}

// The grid lays its rows out while it paints: what a hit test needs.
inline QImage Painted(WidgetSwatchList& list)
{
    return list.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

inline QPoint Centre(WidgetSwatchList& list, int i)
{
    const int s = list.View().W();
    const int perRow = std::max(list.View().PerRow(), 1);
    return QPoint(i % perRow * s + s / 2, i / perRow * s + s / 2);
}

inline void Send(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

inline void Press(WidgetSwatchList& list, int i, Qt::MouseButton button = Qt::LeftButton)
{
    Send(list, QEvent::MouseButtonPress, Centre(list, i), button, button);
}

inline void MoveTo(WidgetSwatchList& list, QPoint p, Qt::MouseButtons held = Qt::NoButton)
{
    Send(list, QEvent::MouseMove, p, Qt::NoButton, held);
}

inline void Release(WidgetSwatchList& list, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    Send(list, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
}

inline void Click(WidgetSwatchList& list, int i, Qt::MouseButton button = Qt::LeftButton)
{
    Press(list, i, button);
    Release(list, Centre(list, i), button);
}

// A drag from swatch `from` to the point `to`, with one move on the way.
inline void Drag(WidgetSwatchList& list, int from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    Press(list, from, button);
    MoveTo(list, to, button);
    Release(list, to, button);
}

inline void DoubleClick(WidgetSwatchList& list, int i)
{
    Click(list, i);
    Send(list, QEvent::MouseButtonDblClick, Centre(list, i), Qt::LeftButton, Qt::LeftButton);
    Release(list, Centre(list, i));
}

} // namespace swatchtest
