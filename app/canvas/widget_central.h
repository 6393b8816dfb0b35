// The main window's central area: the canvas windows as tabs of one multi-document
// area. It also answers whether a long operation shows its progress over it, so that
// code that must not run then (closing the program, timers) can step aside.
#pragma once

#include "zelk/core/libzelk_sys.h"

#include <QMdiArea>

class WidgetCentral : public QMdiArea {
    Q_OBJECT

public:
    explicit WidgetCentral(QWidget* parent = nullptr);

    // Whether a long operation runs between its progress bracket.
    static bool Processing();
    // The bracket's depth; nested brackets keep Processing() true until the outermost ends.
    static void BeginProcessing();
    static void EndProcessing();
};

// The progress bracket of a long operation on the GUI thread: busy cursor and overlay
// armed; the callback shows the overlay once the operation has run for a while, sets
// its bar, lets pending events other than user input run and never cancels; the end
// hides the overlay and restores the cursor.
void BeforeQtProgress();
bool QtProgress(zelk::CCallbackInfo info);
void AfterQtProgress();
