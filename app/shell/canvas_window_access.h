// How the shell sees the canvas windows of the central area without knowing their
// class: the canvas window lives on a floor above the shell, so the floor that builds
// it installs these entry points, once, at start.
#pragma once

class QWidget;
class WidgetCanvas;

namespace zelk {
class HeronCanvas;
}

struct NCanvasWindowAccess {
    // The canvas window shown by a sub-window's widget, or null for any other widget.
    WidgetCanvas* (*window)(QWidget* w) = nullptr;
    // The engine side of a canvas window; never null for a window that window() gave.
    zelk::HeronCanvas* (*canvas)(WidgetCanvas* c) = nullptr;
    // The canvas window as a widget.
    QWidget* (*widget)(WidgetCanvas* c) = nullptr;
};

void InstallCanvasWindowAccess(const NCanvasWindowAccess& access);
bool CanvasWindowAccessInstalled();
// The installed entry points. A use before they are installed is a fault of the
// program (zelk::CServiceMark): a checked build stops, a release build reports it once
// and gets the empty table, so the caller finds no canvas window.
NCanvasWindowAccess CanvasWindowAccess();
