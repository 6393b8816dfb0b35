// A long change of one canvas's document run on Qt's global thread pool while the GUI
// thread keeps handling its events: the canvas is held for the run (refused to the GUI
// thread as while the brush thread works, its repaints showing the view image only),
// a cancellable progress dialog over parent appears after a second, and the view is
// brought up to date afterwards. Every caller of the pool takes this one road.
#pragma once

#include "zelk/core/libzelk_sys.h"

#include <QString>

#include <functional>

class QWidget;

namespace zelk {
class HeronCanvas;
}

enum class THeldRun { Done, Cancelled, Refused };

// Runs work(progress) on the pool as the canvas's holder and waits for it; progress
// answers false once Cancel was pressed. Cancelled: work still ran to its end, and
// undoing what it did is the caller's. Refused, work not run: without a canvas, or while
// the brush thread holds it. What work throws (memory running out) is thrown again on
// the calling thread once the canvas is let go.
THeldRun RunHeldOnPool(zelk::HeronCanvas* canvas, QWidget* parent, const QString& label,
                       const std::function<void(zelk::TProgressCallback)>& work);
