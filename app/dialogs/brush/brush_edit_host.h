// How the brush editor's pages reach the editor that hosts them. The pages own no
// brush data: after a user change they ask the host to write every control into the
// edited brush (setBrushInfo), or, for a value a page wrote into the brush itself,
// to redraw its previews and mark the brush changed. The editor installs itself as
// the host when it is built; tests install their own. Without a host (and so before
// the editor exists) BrushEditHost() is null and the pages change nothing.
//
// GUI thread only.
#pragma once

namespace zelk {
class CBrushInfo;
}

class IBrushEditHost {
public:
    virtual ~IBrushEditHost() = default;

    // The brush being edited; null before the first load.
    virtual zelk::CBrushInfo* editedBrush() = 0;
    // Every control written into the edited brush, captions and previews redrawn,
    // the revert button enabled, the docks refreshed.
    virtual void setBrushInfo() = 0;
    virtual void updatePreview() = 0;
    virtual void updatePreviewStroke() = 0;
    // The brush differs from the revert copy now.
    virtual void OnValueChanged() = 0;
    // The stroke tab shown on the unified options page, and the current tip of
    // that stroke's page.
    virtual int StrokeIndex() = 0;
    virtual int TipIndex() = 0;
    virtual void SetTipIndex(int index) = 0;
    // Writes into the brush wait for the brush thread: false when a stroke still
    // draws with it, and the page must not write.
    virtual bool brushWritable() = 0;
    // The width, min width and opacity captions from their bars, and the texture
    // page's effect caption (no refresh of the docks).
    virtual void onUpdateCaption() = 0;
    // The editor repaints (the stroke previews show which stroke is current).
    virtual void repaintEditor() = 0;
};

void SetBrushEditHost(IBrushEditHost* host);
IBrushEditHost* BrushEditHost();

// Plain callbacks for the engine-drawn bars and the curve editors of the pages;
// each does nothing without a host.
void gBrushEditCaption(); // the host's onUpdateCaption
void gBrushEditApply();   // the host's setBrushInfo
