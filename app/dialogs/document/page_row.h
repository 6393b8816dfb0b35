// One row of a new-canvas page: its controls side by side with their stretch factors,
// without margins, optionally after a stretch.
#pragma once

#include <initializer_list>
#include <utility>

class QWidget;

QWidget* PageRow(std::initializer_list<std::pair<QWidget*, int>> parts, int leadingStretch = 0);

class QString;

// A label (or, for a null text, a stretch) and the parts after it, each of stretch 1.
QWidget* LabelledRow(const QString& label, std::initializer_list<QWidget*> parts);
