// The roads every Edit, Select and Layer command takes to the active canvas: the
// guard, the transform in progress, and the guarded edit entry of the facade.
#pragma once

#include <functional>

class MainWindow;
class WidgetCanvas;

namespace zelk {
class CVazavEditContext;
}

namespace cmdroad {

// The active canvas window when it holds a document; null otherwise.
WidgetCanvas* Document(MainWindow& w);
// The transform in progress on the active canvas dropped, or committed.
void CancelTransform(MainWindow& w);
void ApplyTransform(MainWindow& w);
// Nothing while the canvas is busy (the busy test logs why); otherwise the transform in
// progress dropped and the floating edit committed, true. The busy test comes first: a
// dropped transform writes the document, which a stroke may be drawing on.
bool Guard(MainWindow& w);
// Runs action on the canvas's edit context through the facade's guarded entry; false
// when it refused (the brush thread took the canvas meanwhile).
bool Edit(WidgetCanvas* canvas, const std::function<void(zelk::CVazavEditContext&)>& action);

} // namespace cmdroad
