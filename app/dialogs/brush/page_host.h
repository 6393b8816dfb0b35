// What the brush editor's pages need of the editor that hosts them. The pages hold no
// brush: every action reads the brush being edited from the host and asks the host
// to write the pages back into it. The editor dialog installs itself here when it is
// built, before it builds its pages (the stroke page fills its blend combo from the
// host); the plain-function callbacks of the small page widgets (curve editors, colour
// swatches, track bars) reach it through BrushPageHost(). The brush-thread wait comes
// from the dock services (app/shell/brush_edit_dock.h), and so do, unless the host
// says otherwise, the shared brush resources, texture loads and the debug log.
//
// GUI thread only.
#pragma once

#include <QString>

#include <vector>

class QComboBox;

namespace zelk {
class CBrushInfo;
class CVazavBrushResource;
} // namespace zelk

class IBrushPageHost {
public:
    virtual ~IBrushPageHost() = default;

    // The brush being edited; null before the first load.
    virtual zelk::CBrushInfo* EditedBrush() = 0;
    // Writes every page into the edited brush (a unified brush: each stroke page's
    // setBrushUnified; every brush: the post-processing page's setPP), refreshes the
    // previews and the dock. Waits for the brush thread like every write.
    virtual void setBrushInfo() = 0;
    // Repaints the whole editor at once, so that drags follow the pointer.
    virtual void repaintEditor() = 0;
    // Redraws the whole-brush preview and the stroke previews.
    virtual void updatePreviewAll() = 0;
    // The editor's live caption refresh (width, opacity, and the texture page's
    // storeEffect) while a track bar is dragged.
    virtual void onUpdateCaption() = 0;

    // The stroke tab shown on the unified options page, the current tip of its
    // stroke page, and selecting a tip there.
    virtual int StrokeIndex() const = 0;
    virtual int TipIndex() const = 0;
    virtual void SetTipIndex(int tip) = 0;

    // The shared tip and texture images the brush draws with; by default the dock's.
    virtual zelk::CVazavBrushResource* Resources();
    // Loads the textures of the brush's strokes into Resources(); by default the dock does.
    virtual void LoadBrushTexture(zelk::CBrushInfo* brush);
    // Fills combo and its parallel file list from the texture folder of Resources():
    // entry 0 is "---" with the empty name.
    virtual void InitTextureCombo(std::vector<QString>& files, QComboBox* combo,
                                  const QString& languagePrefix);
    // One line of the debug log; by default the dock's log.
    virtual void addDebug(const QString& line);

    // Adds the brush blend-mode names to combo, in the order of the blend index.
    virtual void addLayerBlend(QComboBox* combo) = 0;
    // Runs the path dialog modally over text; true with text replaced when accepted.
    virtual bool RunPathDialog(QString& text) = 0;
};

// The installed host; null before one is installed or after it was removed.
IBrushPageHost* BrushPageHost();
// The editor installs itself at construction and removes itself (null) when destroyed.
void SetBrushPageHost(IBrushPageHost* host);

// Helpers the pages share; each does nothing without a host (or brush).
zelk::CBrushInfo* PageEditedBrush();
// The host applies, then repaints the editor.
void PageApplyAndRepaint();
// The texture combo and its parallel list of texture file names (no folder, as brush
// records name them): entry 0 is "---" with the empty name.
void PageFillTextureCombo(std::vector<QString>& files, QComboBox* combo);
// The host's resources, texture load and log, or the dock's without a host.
zelk::CVazavBrushResource* PageResources();
void PageLoadBrushTexture(zelk::CBrushInfo* brush);
void PageLog(const QString& line);
