// The main window's central area: the canvas windows as tabs of one multi-document
// area. It also answers whether a long operation shows its progress over it, so that
// code that must not run then (closing the program, timers) can step aside.
#pragma once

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
