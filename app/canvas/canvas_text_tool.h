// A click of the text tool on a canvas window: a new text layer at the release
// point, in the foreground colour, and the text dialog over it. The dialog lives
// above the canvas floor and is installed by the composition root; the canvas side
// adds the layer, hands it to the dialog (which previews on it) and turns the answer
// into one undo step "Layer (Add Text)", or, cancelled or without text, takes the
// layer away again and makes the previous layer current. The accepted text is drawn
// whole with a progress whose Cancel also takes the layer away.
#pragma once

#include <functional>
#include <memory>

class WidgetCanvas;

namespace zelk {
class CTextBalloon;
class HeronCanvas;
} // namespace zelk

class ICanvasTextDialog {
public:
    virtual ~ICanvasTextDialog() = default;
    // Runs the dialog for a new text on text layer index of canvas, previewing there
    // and calling refresh after each preview; true when accepted holding text.
    virtual bool Exec(zelk::HeronCanvas& canvas, int index, const std::function<void()>& refresh) = 0;
    // The accepted style and lines into balloon.
    virtual void Store(zelk::CTextBalloon& balloon) = 0;
};

// A maker of a fresh dialog for each click; empty uninstalls.
using TCanvasTextDialogMaker = std::function<std::unique_ptr<ICanvasTextDialog>()>;
void InstallCanvasTextDialog(TCanvasTextDialogMaker maker);

// The click from image point press to image point release. Nothing (false) when the
// tool is not the text tool, Space was held at the press, the document takes no new
// text at either point, the dialog is not installed (reported) or the canvas refused
// the edit; true when a dialog ran.
bool RunCanvasTextTool(WidgetCanvas& window, double pressX, double pressY, double releaseX, double releaseY);
