// The brush editor as the docks reach it. The editor dialog lives beside the docks, so
// neither includes the other: the editor's floor installs a maker here, and the brush
// list asks for its one editor through GetBrushEdit. Asking before a maker is installed
// is reported and gives null.
//
// GUI thread only.
#pragma once

#include <functional>

class QWidget;

namespace zelk {
class CBrushInfo;
}

// What the brush list does with its editor.
class IBrushEditDialog {
public:
    virtual ~IBrushEditDialog() = default;
    // Loads the record into every page; with reset the pages start from their first tab.
    virtual void getBrushInfo(zelk::CBrushInfo* brush, bool reset) = 0;
    virtual bool editorVisible() const = 0;
    virtual void showEditor() = 0;
    virtual void hideEditor() = 0;
    // The list moved or dropped the record being edited (an insert, a delete, a list
    // switch): the editor points at brush from now on, or at nothing when it is null.
    // The pages are not reloaded; the next getBrushInfo does that.
    virtual void rebindBrush(zelk::CBrushInfo* brush) { (void)brush; }
};

// Makes the editor as a modeless child of parent; the parent frees it.
using TBrushEditMaker = std::function<IBrushEditDialog*(QWidget* parent)>;
void InstallBrushEditMaker(TBrushEditMaker maker);
// A new editor from the installed maker; null, with a warning, without one.
IBrushEditDialog* GetBrushEdit(QWidget* parent);
