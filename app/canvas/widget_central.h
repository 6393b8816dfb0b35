// The main window's central area: the canvas windows as tabs of one multi-document
// area, and below it the progress strip of long operations, hidden until an operation
// has run for a second. Files dropped on the area open as documents while slots
// remain, and the user hears how many were left; a double-click with no document open
// asks for one.
//
// Long operations run on the GUI thread between BeforeQtProgress() and
// AfterQtProgress() with QtProgress as their progress callback. The brackets nest: an
// operation inside another (a save that imports, an open that converts) keeps the
// outer one's start time and cursor, and the strip goes only when the outermost ends.
// While any bracket is open, Processing() is true, and code that must not run in the
// middle of an operation (closing the program, timers, a second file command) steps
// aside.
#pragma once

#include "zelk/core/libzelk_sys.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QMdiArea;
class QProgressBar;
class WidgetTransform;
class WidgetTransformMesh;

// The progress strip: one bar, and when the running operation began.
class WidgetProcessing : public QWidget {
    Q_OBJECT

public:
    explicit WidgetProcessing(QWidget* parent = nullptr);

    QProgressBar* Bar() const { return m_bar; }
    uint64_t m_start = 0;
    bool m_busy = false;

private:
    QProgressBar* m_bar = nullptr;
};

class WidgetCentral : public QWidget {
    Q_OBJECT

public:
    // What the area asks of the main window, which lies on a floor above it.
    struct NHost {
        // Opens one dropped file as a document.
        std::function<void(const QString& path)> open;
        // Whether another document may still open (a free document slot).
        std::function<bool()> canOpen;
        // Tells the user that count dropped files were left unopened for want of a slot.
        std::function<void(int count)> notOpened;
        // The open dialog, for a double-click with no document open.
        std::function<void()> openDialog;
        std::function<void(const QString& line)> log;
    };

    explicit WidgetCentral(QWidget* parent = nullptr);
    ~WidgetCentral() override;

    QMdiArea* Area() const { return m_area; }
    WidgetProcessing* Strip() const { return m_strip; }
    void SetHost(NHost host) { m_host = std::move(host); }

    // Whether a long operation runs between its progress brackets.
    static bool Processing();

    // The option panels of a running transform, below the canvas tabs; made hidden.
    // The statics give those of the one central area (null before it is made).
    WidgetTransform* Transform() const { return m_transform; }
    WidgetTransformMesh* TransformMesh() const { return m_transformMesh; }
    static WidgetTransform* TransformPanel();
    static WidgetTransformMesh* MeshPanel();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QMdiArea* m_area = nullptr;
    WidgetProcessing* m_strip = nullptr;
    WidgetTransform* m_transform = nullptr;
    WidgetTransformMesh* m_transformMesh = nullptr;
    NHost m_host;
};

// The progress callback of long operations started from the front end: shows the strip
// once the outermost operation has run for more than a second, sets the bar by the
// report's kind and lets pending events other than user input run, so the windows
// repaint. Never asks the operation to stop.
bool QtProgress(zelk::CCallbackInfo info);
// Opens a bracket (the strip shows at the first report after a second).
void BeforeQtProgress();
// Opens a bracket with the strip shown at once.
void BeforeQtProgressVisible();
// Closes the innermost bracket; an unmatched call does nothing.
void AfterQtProgress();
// The number of open brackets.
int QtProgressDepth();

// A bracket held for a scope, closed however the scope ends: an operation that runs
// out of memory throws past its caller to the application's net, and a bracket left
// open kept every later command, the close and the autosave refused for good.
class NQtProgressBracket {
public:
    explicit NQtProgressBracket(bool visible = false)
    {
        if (visible)
            BeforeQtProgressVisible();
        else
            BeforeQtProgress();
    }
    ~NQtProgressBracket() { Close(); }
    NQtProgressBracket(const NQtProgressBracket&) = delete;
    NQtProgressBracket& operator=(const NQtProgressBracket&) = delete;
    // Closes it before the scope ends.
    void Close()
    {
        if (!m_open) return;
        m_open = false;
        AfterQtProgress();
    }

private:
    bool m_open = true;
};
